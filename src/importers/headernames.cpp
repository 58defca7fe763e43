/*
 * Turns the header row of an imported sheet into checked column names. columnNames drops the empty
 * cells at the end, passes each remaining text through normaliseHeader and throws at the first
 * name that fails a check, giving the column's sheet letter. The checks after normalising work on
 * the resulting name, so headers that differ only in case or punctuation can collide.
 */
#include "headernames.h"

#include "platform/db/error.h"

#include <QSet>

namespace yrk::importers {

namespace {

// Words PostgreSQL refuses as a column name unless quoted; a staging column
// with such a name would trip every server function that reads it unquoted.
const QSet<QString>& reservedWords()
{
    // Built on the first call and kept for the life of the program, so later lookups only read it.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w :
             {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "binary",
              "both", "case", "cast", "check", "collate", "collation", "column", "concurrently", "constraint", "create",
              "cross", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
              "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end",
              "except", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group", "having",
              "ilike", "in", "initially", "inner", "intersect", "into", "is", "isnull", "join", "lateral", "leading",
              "left", "like", "limit", "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset",
              "on", "only", "or", "order", "outer", "overlaps", "placing", "primary", "references", "returning",
              "right", "select", "session_user", "similar", "some", "symmetric", "system_user", "table", "tablesample",
              "then", "to", "trailing", "true", "union", "unique", "user", "using", "variadic", "verbose", "when",
              "where", "window", "with",
              // system columns every table already has
              "oid", "tableoid", "xmin", "xmax", "cmin", "cmax", "ctid"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// A letter (of any alphabet) or "_" first, then letters, digits 0-9 and "_".
bool isPlainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // The loop sees UTF-16 units, so a letter stored as a surrogate pair is refused.
        if (c == u'_' || (c.isLetter() && !c.isSurrogate()))
            continue;
        // A digit is accepted only after the first place: "pret_2024" passes and "2024_pret" does
        // not.
        if (i > 0 && c >= u'0' && c <= u'9')
            continue;
        return false;
    }
    return true;
}

QString shown(const QString& name)
{
    // A name long enough to fill the message box is cut in the message.
    return name.size() > 80 ? name.left(80) + QStringLiteral("...") : name;
}

} // namespace

// "Pret unitar (lei)" becomes "pret_unitar_lei". Neighbouring underscores are not merged: "Nr.
// crt" gives "nr__crt" with DotsToUnderscores and "nr_crt" with DotsRemoved. With Common the full
// stop stays, and columnNames then refuses the name.
QString normaliseHeader(const QString& text, HeaderVariant variant)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        // Here continue moves on to the next character, while break leads to the lowering below,
        // which appends the character.
        switch (c.unicode()) {
        case u' ':
        case u',':
            s += u'_';
            continue;
        case u'-':
        case u'(':
        case u')':
        case u'%':
            continue;
        case u'.':
            if (variant == HeaderVariant::DotsRemoved)
                continue;
            if (variant == HeaderVariant::DotsToUnderscores) {
                s += u'_';
                continue;
            }
            break;
        case u'/':
            if (variant == HeaderVariant::SlashesToUnderscores) {
                s += u'_';
                continue;
            }
            break;
        default:
            break;
        }
        // Only A-Z are lowered; a capital with a diacritic stays as it is, so it differs from its
        // small form in the check for repeats.
        if (c >= u'A' && c <= u'Z')
            s += QChar(c.unicode() + 32);
        else
            s += c;
    }
    return s;
}

// Counts in base 26 without a zero digit, hence the c - 1 in both steps. Column 27 starts with c =
// 28: 27 % 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A", so the result is "AB".
QString columnLetter(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// The comparison is exact and the words are in lower case, so "select" is found and "Select" is
// not; pass a name already normalised.
bool isReservedWord(const QString& name)
{
    return reservedWords().contains(name);
}

QStringList columnNames(const QVariantList& header, HeaderVariant variant)
{
    // Only the empty cells at the end are dropped. One between filled cells stays and is refused
    // in the loop, so the position of a name in the result equals its column in the sheet.
    qsizetype count = header.size();
    while (count > 0 && (header.at(count - 1).isNull() || header.at(count - 1).toString().isEmpty()))
        --count;
    if (count == 0)
        throw db::UserError(QStringLiteral("Primul rand al fisierului (capul de tabel) nu are nicio coloana!"));
    if (count > kMaxColumns)
        throw db::UserError(
            QStringLiteral("Capul de tabel are %1 coloane; se pot importa cel mult %2!").arg(count).arg(kMaxColumns));
    QStringList names;
    names.reserve(count);
    QHash<QString, int> seen;
    for (int c = 0; c < int(count); ++c) {
        const QString letter = columnLetter(c);
        const QVariant& cell = header.at(c);
        const QString text = cell.isNull() ? QString() : cell.toString();
        if (text.isEmpty())
            throw db::UserError(QStringLiteral("Coloana %1 din capul de tabel nu are nume!").arg(letter));
        const QString name = normaliseHeader(text, variant);
        // A header can have text and still give no name: "(%)" loses all its characters.
        if (name.isEmpty())
            throw db::UserError(QStringLiteral("Coloana %1 din capul de tabel (%2) nu da niciun nume de coloana!")
                                    .arg(letter, shown(text)));
        // Measured in UTF-8 bytes, not characters: 32 letters of two bytes each make 64 and are
        // refused. PostgreSQL would cut a longer name, and two long names could then become one.
        if (name.toUtf8().size() > kMaxNameBytes)
            throw db::UserError(QStringLiteral("Coloana %1 din capul de tabel are un nume prea lung: %2 (cel mult %3 "
                                               "caractere)!")
                                    .arg(letter, shown(name))
                                    .arg(kMaxNameBytes));
        if (!isPlainName(name))
            throw db::UserError(QStringLiteral("Coloana %1 din capul de tabel nu are un nume valid: %2 (sunt permise "
                                               "litere, cifre si _, fara cifra la inceput)!")
                                    .arg(letter, shown(name)));
        if (isReservedWord(name))
            throw db::UserError(
                QStringLiteral("Coloana %1 din capul de tabel are un nume rezervat: %2!").arg(letter, name));
        // The map holds the column where each name was first met, so "Pret" in A and "pret" in C
        // are reported together as columns A and C.
        if (const auto it = seen.constFind(name); it != seen.constEnd())
            throw db::UserError(QStringLiteral("Coloanele %1 si %2 din capul de tabel au acelasi nume: %3!")
                                    .arg(columnLetter(it.value()), letter, name));
        seen.insert(name, c);
        names << name;
    }
    return names;
}

} // namespace yrk::importers
