/*
 * Wraps a libpq result and turns its text-format cells into Qt values. Result::value() checks the
 * position and the null flag, then passes the cell's bytes and its column's oid to convertText(),
 * which picks the conversion through fieldTypeForOid(). Types without a conversion of their own
 * stay strings, and intervals are reworded in Romanian on the way. A Result built without a
 * pg_result reports no rows and no columns, so loops over it simply do not run.
 */
#include "result.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <libpq-fe.h>

namespace yrk::db {

namespace {
// PostgreSQL's fixed numbers for its built-in types, as PQftype reports them.
enum Oid : unsigned int {
    BOOLOID = 16,
    BYTEAOID = 17,
    CHAROID = 18,
    NAMEOID = 19,
    INT8OID = 20,
    INT2OID = 21,
    INT4OID = 23,
    TEXTOID = 25,
    OIDOID = 26,
    JSONOID = 114,
    XMLOID = 142,
    FLOAT4OID = 700,
    FLOAT8OID = 701,
    MONEYOID = 790,
    BPCHAROID = 1042,
    VARCHAROID = 1043,
    DATEOID = 1082,
    TIMEOID = 1083,
    TIMESTAMPOID = 1114,
    TIMESTAMPTZOID = 1184,
    INTERVALOID = 1186,
    NUMERICOID = 1700,
    JSONBOID = 3802
};

// "21" takes "de" before its noun in Romanian, "19" does not.
QString counted(qlonglong n, const char* one, const char* many)
{
    // Only the choice of wording uses the absolute value; the sign is still printed, so -1 gives
    // "-1 zi".
    const qlonglong a = n < 0 ? -n : n;
    if (a == 1)
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(one));
    // The last two digits decide above one hundred: 101 has tail 1 and gives "101 zile", while 100
    // and 120 give "100 de zile" and "120 de zile".
    const qlonglong tail = a % 100;
    const bool de = a >= 20 && (tail == 0 || tail >= 20);
    return QStringLiteral("%1 %2%3").arg(n).arg(de ? QStringLiteral("de ") : QString(), QLatin1String(many));
}
} // namespace

// Reads the words in pairs of number and unit and copies whatever forms no such pair: "1 year 2
// mons 25 days 04:05:06" becomes "1 an 2 luni 25 de zile 04:05:06".
QString romanianInterval(const QString& serverText)
{
    const QStringList words = serverText.split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        bool isNumber = false;
        const qlonglong n = words[i].toLongLong(&isNumber);
        // Stays empty for a word that is no number or has nothing after it, so no prefix below
        // matches and the word is copied.
        const QString unit = isNumber && i + 1 < words.size() ? words[i + 1] : QString();
        const char* one = nullptr;
        const char* many = nullptr;
        if (unit.startsWith(QLatin1String("year"))) {
            one = "an";
            many = "ani";
        } else if (unit.startsWith(QLatin1String("mon"))) {
            one = "luna";
            many = "luni";
        } else if (unit.startsWith(QLatin1String("day"))) {
            one = "zi";
            many = "zile";
        }
        if (one) {
            out << counted(n, one, many);
            // Steps over the unit, which was consumed together with its number.
            ++i;
        } else {
            out << words[i]; // the hours, "00:00:00"
        }
    }
    return out.join(u' ');
}

FieldType fieldTypeForOid(unsigned int oid)
{
    switch (oid) {
    case BOOLOID:
        return FieldType::Boolean;
    case INT2OID:
    case INT4OID:
        return FieldType::Integer;
    case INT8OID:
    // An oid is an unsigned 32-bit number, so its upper half would not fit a signed int.
    case OIDOID:
        return FieldType::LargeInt;
    case FLOAT4OID:
    case FLOAT8OID:
        return FieldType::Float;
    case NUMERICOID:
    case MONEYOID:
        return FieldType::Numeric;
    case DATEOID:
        return FieldType::Date;
    case TIMESTAMPOID:
    case TIMESTAMPTZOID:
        return FieldType::DateTime;
    case TIMEOID:
        return FieldType::Time;
    case BYTEAOID:
        return FieldType::Bytes;
    case TEXTOID:
    case JSONOID:
    case JSONBOID:
    case XMLOID:
        return FieldType::Memo;
    case CHAROID:
    case NAMEOID:
    case BPCHAROID:
    case VARCHAROID:
        return FieldType::String;
    // Enums, arrays, intervals and other unlisted types are carried as text.
    default:
        return FieldType::String;
    }
}

// Expects the server's text format and a cell that is not null; value() filters nulls out
// beforehand. The numeric branches read the caller's buffer in place through fromRawData, which is
// enough because the number is finished before returning.
QVariant convertText(const char* text, int length, unsigned int oid)
{
    switch (fieldTypeForOid(oid)) {
    case FieldType::Boolean:
        return QVariant(length > 0 && (text[0] == 't' || text[0] == 'T'));
    case FieldType::Integer:
        return QVariant(QByteArray::fromRawData(text, length).toInt());
    case FieldType::LargeInt:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case FieldType::Float:
    // A numeric becomes a double, which holds about 15 significant digits; text() gives the digits
    // as the server sent them.
    case FieldType::Numeric: {
        if (oid == MONEYOID) {
            // Copied rather than wrapped, because the separators are removed from it: "$1,234.50"
            // is read as 1234.5.
            QByteArray b(text, length);
            b.replace(",", "").replace("$", "");
            return QVariant(b.toDouble());
        }
        const QByteArray b = QByteArray::fromRawData(text, length);
        if (b == "NaN")
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        return QVariant(b.toDouble());
    }
    case FieldType::Date:
        return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case FieldType::DateTime: {
        QString s = QString::fromLatin1(text, length);
        QDateTime dt;
        // The server may shorten an offset to whole hours, "+02", so ":00" is added when the sign
        // stands third from the end. An offset such as "+05:30" has a colon there and is left
        // alone. The moment is then shown in local time.
        if (oid == TIMESTAMPTZOID) {
            dt = QDateTime::fromString(
                s.size() > 3 && (s[s.size() - 3] == u'+' || s[s.size() - 3] == u'-') ? s + QStringLiteral(":00") : s,
                Qt::ISODateWithMs);
            if (dt.isValid())
                dt = dt.toLocalTime();
        } else {
            dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        }
        // Second attempt with the first 19 characters, the date and time down to whole seconds,
        // dropping any fraction or offset. If that fails too, the value is an invalid QDateTime.
        if (!dt.isValid())
            dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QVariant(dt);
    }
    case FieldType::Time: {
        const QString s = QString::fromLatin1(text, length);
        QTime t = QTime::fromString(s, Qt::ISODateWithMs);
        if (!t.isValid())
            t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
        return QVariant(t);
    }
    case FieldType::Bytes: {
        // Hex output starts with \x and is decoded by Qt; anything else is taken as the older
        // escape format and left to libpq.
        if (length >= 2 && text[0] == '\\' && text[1] == 'x')
            return QVariant(QByteArray::fromHex(QByteArray::fromRawData(text + 2, length - 2)));
        size_t n = 0;
        // Reads up to the terminating zero, not to length, so the text must be zero-terminated, as
        // PQgetvalue's is. The buffer belongs to libpq: its bytes are copied into b before
        // PQfreemem releases it.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray b(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(b);
    }
    default:
        // an interval is shown as the server words it, in the clerk's language
        if (oid == INTERVALOID)
            return QVariant(romanianInterval(QString::fromLatin1(text, length)));
        return QVariant(QString::fromUtf8(text, length));
    }
}

// Takes ownership of res: PQclear runs through the deleter, so the caller must not clear it as
// well. PQclear accepts a null pointer.
Result::Result(pg_result* res) : m_res(res, [](pg_result* r) { PQclear(r); }) {}

// Copies the column descriptions without the rows into a separate pg_result, so names and types
// outlive the original data.
Result Result::withoutRows() const
{
    return m_res ? Result(PQcopyResult(m_res.get(), PG_COPYRES_ATTRS)) : Result();
}

int Result::rowCount() const
{
    return m_res ? PQntuples(m_res.get()) : 0;
}

int Result::columnCount() const
{
    return m_res ? PQnfields(m_res.get()) : 0;
}

QString Result::columnName(int col) const
{
    return QString::fromUtf8(PQfname(m_res.get(), col));
}

// With repeated column names the first one wins. The -1 for an unknown name can go straight to
// value(), which answers it with an empty QVariant.
int Result::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

unsigned int Result::columnOid(int col) const
{
    return PQftype(m_res.get(), col);
}

int Result::columnModifier(int col) const
{
    return PQfmod(m_res.get(), col);
}

// Zero when the column is an expression rather than a plain table column.
unsigned int Result::columnTable(int col) const
{
    return PQftable(m_res.get(), col);
}

// Table columns count from 1, unlike the result's own columns, which count from 0.
int Result::columnTableColumn(int col) const
{
    return PQftablecol(m_res.get(), col);
}

// The type modifier of varchar and char is the declared length plus 4, so varchar(50) reports 54
// and gives 50. Without a declared length it is -1, and the answer is 0, as for other types.
int Result::columnSize(int col) const
{
    const unsigned int oid = columnOid(col);
    if (oid == VARCHAROID || oid == BPCHAROID) {
        const int mod = columnModifier(col);
        return mod > 4 ? mod - 4 : 0;
    }
    return 0;
}

bool Result::isNull(int row, int col) const
{
    return PQgetisnull(m_res.get(), row, col) != 0;
}

// An SQL null gives a null QString; isEmpty() alone does not tell it from an empty text.
QString Result::text(int row, int col) const
{
    if (isNull(row, col))
        return {};
    return QString::fromUtf8(PQgetvalue(m_res.get(), row, col), PQgetlength(m_res.get(), row, col));
}

QVariant Result::value(int row, int col) const
{
    if (!m_res || row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return {};
    // Must come before the conversion: libpq hands out an empty string for a null, which would
    // turn into 0 or false.
    if (PQgetisnull(m_res.get(), row, col))
        return {};
    return convertText(PQgetvalue(m_res.get(), row, col), PQgetlength(m_res.get(), row, col), columnOid(col));
}

QVariant Result::value(int row, const QString& column) const
{
    return value(row, columnIndex(column));
}

long Result::affectedRows() const
{
    if (!m_res)
        return 0;
    // libpq reports the count as text, empty for commands that have none, and toLong() reads that
    // as 0.
    return QByteArray(PQcmdTuples(m_res.get())).toLong();
}

} // namespace yrk::db
