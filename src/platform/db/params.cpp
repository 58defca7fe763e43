/*
 * Keeps a statement's named values in order and prepares both halves of a bound call: the SQL text
 * and the values. Params holds name, value and type entries in a plain list that set() keeps free
 * of repeated names and find() searches. translateParams() scans the SQL once, copies quoted and
 * commented stretches whole, and numbers the names it meets elsewhere. Its names list gives the
 * order in which values must be bound, so entry 0 belongs to $1 whatever the order in Params.
 * toWire() then turns one value into text plus a type number, or into a null marker.
 */
#include "params.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace yrk::db {

Params::Params(std::initializer_list<std::pair<QString, QVariant>> init)
{
    for (const auto& [name, value] : init)
        set(name, value);
}

Params& Params::set(const QString& name, const QVariant& value, ParamType type)
{
    for (auto& p : m_items) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            // A later call that leaves the type at Auto keeps the type declared earlier: after
            // Int4, setting only a new value still sends Int4.
            if (type != ParamType::Auto || p.type == ParamType::Auto)
                p.type = type;
            return *this;
        }
    }
    m_items.push_back(Param{name, value, type});
    return *this;
}

Params& Params::setNull(const QString& name, ParamType type)
{
    return set(name, QVariant(), type);
}

// The pointer leads into m_items, so it holds only until the next set() that appends or a clear().
const Param* Params::find(const QString& name) const
{
    for (const auto& p : m_items)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool Params::contains(const QString& name) const
{
    return find(name) != nullptr;
}

// An absent name and a stored null both give a null QVariant; contains() tells them apart.
QVariant Params::value(const QString& name) const
{
    const Param* p = find(name);
    return p ? p->value : QVariant();
}

static bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

static bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Each pass either copies one whole token or writes one character, then moves i past it, so a
// colon inside a quoted or commented token never reaches the parameter branch. For example "a = :x
// or b = :Y or c = :X" becomes "a = $1 or b = $2 or c = $1", with names x and Y.
TranslatedSql translateParams(const QString& sql)
{
    TranslatedSql out;
    QString& r = out.sql;
    r.reserve(sql.size() + 16);
    QHash<QString, int> numbers;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // string literal, with the E'' form honouring backslash escapes
        if (c == u'\'') {
            // The E counts as a prefix only when it stands alone. In nume'...' it ends a longer
            // word, so backslashes there stay ordinary characters.
            const bool backslashEscapes =
                i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') && (i < 2 || !isIdentChar(sql[i - 2]));
            int j = i + 1;
            while (j < n) {
                if (backslashEscapes && sql[j] == u'\\') {
                    // Skips the escaped character too, so \' does not close the literal. This can
                    // carry j past n when the text ends in a backslash; the min() below brings it
                    // back.
                    j += 2;
                    continue;
                }
                if (sql[j] == u'\'') {
                    // A doubled quote is a quote inside the literal, not its end.
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Steps over the closing quote; an unterminated literal runs to the end of the text.
            j = std::min(j + 1, n);
            r += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'"') {
            // A doubled "" belongs to the name, so the search resumes after the pair. With no
            // closing quote the rest of the text is copied.
            int j = sql.indexOf(u'"', i + 1);
            while (j >= 0 && j + 1 < n && sql[j + 1] == u'"')
                j = sql.indexOf(u'"', j + 2);
            j = j < 0 ? n : j + 1;
            r += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline is left for the next pass, which copies it as an ordinary character.
            int j = sql.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            r += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == u'/' && j + 1 < n && sql[j + 1] == u'*') {
                    ++depth;
                    j += 2;
                } else if (sql[j] == u'*' && j + 1 < n && sql[j + 1] == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            r += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // A dollar right after an identifier character belongs to that identifier, as in a$b, and
        // opens no quote.
        if (c == u'$' && (i == 0 || !isIdentChar(sql[i - 1]))) {
            // dollar quote: $tag$ ... $tag$ (a tag never starts with a digit)
            int j = i + 1;
            if (j < n && (sql[j] == u'$' || isIdentStart(sql[j]))) {
                while (j < n && sql[j] != u'$' && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                    ++j;
                if (j < n && sql[j] == u'$') {
                    // The tag includes both dollars, "$$" at its shortest, and the body ends at
                    // the next identical tag. Other tags inside it, such as $x$ within $f$ ...
                    // $f$, are plain content.
                    const QString tag = sql.mid(i, j - i + 1);
                    int end = sql.indexOf(tag, j + 1);
                    end = end < 0 ? n : end + int(tag.size());
                    r += QStringView(sql).mid(i, end - i);
                    i = end;
                    continue;
                }
            }
            r += c;
            ++i;
            continue;
        }
        if (c == u':') {
            // Both colons are consumed together; otherwise the second one in x::date would start a
            // parameter called date.
            if (i + 1 < n && sql[i + 1] == u':') {
                r += QStringLiteral("::");
                i += 2;
                continue;
            }
            if (i + 1 < n && sql[i + 1] == u'=') { // assignment, not a parameter
                r += QStringLiteral(":=");
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(sql[i + 1])) {
                int j = i + 1;
                while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                // Numbers are looked up in lower case, matching the case-insensitive names of
                // Params, while names keeps the first spelling.
                const QString key = name.toLower();
                auto it = numbers.find(key);
                int num;
                if (it == numbers.end()) {
                    out.names << name;
                    // Taken after the append, so numbering starts at 1 and names[num - 1] is
                    // always the name behind $num.
                    num = int(out.names.size());
                    numbers.insert(key, num);
                } else {
                    num = it.value();
                }
                r += u'$';
                r += QString::number(num);
                i = j;
                continue;
            }
        }
        // A colon not followed by a letter or underscore also ends here, as in the slice [1:2].
        r += c;
        ++i;
    }
    return out;
}

// Writes the fewest digits that read back as the same double, so 0.1 travels as "0.1".
static QByteArray formatDouble(double d)
{
    return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

// The declared type fixes the oid first; the value's own Qt type then decides the text, and for
// Auto dates, moments and byte arrays supplies the oid as well.
WireValue toWire(const QVariant& v, ParamType type)
{
    WireValue w;
    switch (type) {
    case ParamType::Auto:
        w.oid = 0;
        break;
    case ParamType::Text:
        w.oid = 25;
        break;
    case ParamType::Int4:
        w.oid = 23;
        break;
    case ParamType::Int8:
        w.oid = 20;
        break;
    case ParamType::Float8:
        w.oid = 701;
        break;
    case ParamType::Numeric:
        w.oid = 1700;
        break;
    case ParamType::Bool:
        w.oid = 16;
        break;
    case ParamType::Date:
        w.oid = 1082;
        break;
    case ParamType::Timestamp:
        w.oid = 1114;
        break;
    case ParamType::Bytea:
        w.oid = 17;
        break;
    }
    // An invalid date or moment is an empty value, not the empty text the
    // server would refuse.
    if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
        || (v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid())) {
        // The oid chosen above stays, so a null with a declared type still tells the server its
        // type.
        w.isNull = true;
        return w;
    }
    w.isNull = false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        w.text = v.toBool() ? "t" : "f";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        w.text = formatDouble(v.toDouble());
        break;
    case QMetaType::QDate:
        w.text = v.toDate().toString(Qt::ISODate).toUtf8();
        if (type == ParamType::Auto)
            w.oid = 1082;
        break;
    case QMetaType::QDateTime: {
        // The text carries no zone offset: the clock reading held by the value is sent as it
        // stands. Declared as Date, it loses its time of day, so 2024-03-05 14:30 goes as
        // "2024-03-05".
        const QDateTime dt = v.toDateTime();
        if (type == ParamType::Date)
            w.text = dt.date().toString(Qt::ISODate).toUtf8();
        else
            w.text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        if (type == ParamType::Auto)
            w.oid = 1114;
        break;
    }
    case QMetaType::QTime:
        w.text = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
        break;
    case QMetaType::QByteArray:
        // PostgreSQL's hex input form for bytea: the bytes 01 FF become \x01ff.
        w.text = "\\x" + v.toByteArray().toHex();
        if (type == ParamType::Auto)
            w.oid = 17;
        break;
    default:
        // A string declared as Date is passed on unchanged for the server to read; other
        // convertible values go through QDate to get the ISO form.
        if (type == ParamType::Date && v.canConvert<QDate>() && v.typeId() != QMetaType::QString)
            w.text = v.toDate().toString(Qt::ISODate).toUtf8();
        else
            w.text = v.toString().toUtf8();
        break;
    }
    return w;
}

} // namespace yrk::db
