/*
 * Keeps a statement's rows in memory for screens to browse, filter, sort and edit, and writes
 * changed records back to one table. A row id of zero or more points into the server's result, a
 * negative one into m_local; m_rows orders the ids and m_visible lists the positions a filter lets
 * through. Field reads go through currentValue() and field writes through setCurrentValue() into
 * m_buffer, which post() writes in a transaction and then stores as a local row. A detail dataset
 * listens to its master's signals and reads again when its link values change.
 */
#include "dataset.h"
#include "typedtext.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <limits>

namespace yrk::db {

namespace {

// The server's type number for numeric. buildFields() takes precision and scale from columns of
// this type alone, because the type modifier of another type has another meaning.
constexpr unsigned int kNumericOid = 1700;

// A number of the server's own range (double precision, a numeric without a
// precision) goes into the books' totals, which hold numeric(15,2): 13
// digits before the decimal point.
constexpr double kBooksLimit = 1e13;

// A write of one record is bounded in all, the lock wait within it by the
// session's own bound.
constexpr int kWriteTimeoutMs = 30000;

// One indicator is shared by the datasets of the program. It is returned by reference so that
// setWaitIndicator() can replace it, and it may be empty, hence the tests in WriteWait.
std::function<void(bool)>& waitIndicator()
{
    static std::function<void(bool)> indicator;
    return indicator;
}

// Tells the screen a write is waiting on the server, for as long as it lives.
class WriteWait {
public:
    WriteWait()
    {
        if (waitIndicator())
            waitIndicator()(true);
    }
    // Runs on an exception too, so a refused write also takes the waiting sign off the screen.
    ~WriteWait()
    {
        if (waitIndicator())
            waitIndicator()(false);
    }
    // A copy would report the end of the wait a second time, so copying is ruled out.
    WriteWait(const WriteWait&) = delete;
    WriteWait& operator=(const WriteWait&) = delete;
};

// The write's transaction: a record written alone gets one of its own with
// the write's time bound; inside a caller's transaction it is a savepoint
// and the caller's bound holds.
void boundWrite(Connection& conn, bool outermost)
{
    // "set local" lasts until the transaction ends. Sent inside a caller's transaction it would
    // change the bound for the caller's later statements as well, so only the outermost write
    // sends it.
    if (outermost)
        conn.execSoon(QStringLiteral("set local statement_timeout = %1").arg(kWriteTimeoutMs));
}

// The dataset whose rows are being read again, while its reset is told.
const Dataset* g_rereading = nullptr;

} // namespace

void Dataset::setWaitIndicator(std::function<void(bool)> indicator)
{
    waitIndicator() = std::move(indicator);
}

int Dataset::writeTimeoutMs()
{
    return kWriteTimeoutMs;
}

// ---------------------------------------------------------------- Field

QVariant Field::value() const
{
    // A field stores no value itself. What is read depends on the dataset's state: the row being
    // calculated, the edit buffer or the stored current row.
    return m_ds->currentValue(m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

// Gives a form independent of the screen's date format, where displayText() gives the one for
// reading. Null becomes an empty string, so a caller that must tell the two apart asks isNull().
QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        // The shortest digits that read back as the same double: 0.1 gives "0.1", without the tail
        // of its binary form.
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int Field::asInt() const
{
    const QVariant v = value();
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    // Null reads as 0.
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    return v.toInt();
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

double Field::asDouble() const
{
    return value().toDouble();
}

bool Field::asBool() const
{
    const QVariant v = value();
    // Text is compared by hand because QVariant::toBool() takes any text but an empty one, "0" and
    // "false" as true, so the server's "f" would come out true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1");
    }
    return v.toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // The time of day is dropped; asDateTime() goes the other way and puts a bare date at
    // midnight.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QString Field::displayText() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    // Only dates differ from asString(): 5 March 2024 shows as 05.03.2024 here and as 2024-03-05
    // there.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    default:
        return asString();
    }
}

void Field::setValue(const QVariant& v)
{
    m_ds->setCurrentValue(*this, v);
}

// The value from before the edit. In Edit it comes from m_original, a new record has none and
// gives null, and while browsing the old value and the current one are the same.
QVariant Field::oldValue() const
{
    if (m_ds->m_state == Dataset::Edit && m_index >= 0 && size_t(m_index) < m_ds->m_original.size())
        return m_ds->m_original[size_t(m_index)];
    if (m_ds->m_state == Dataset::Insert)
        return {};
    return value();
}

// ---------------------------------------------------------------- helpers

static bool isNullVariant(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Turns a value from a box, an import or code into the type the field stores, so that later
// comparisons and parameters meet one type per column. Null stays null, and a value that cannot be
// read raises a UserError that quotes it and names the field.
static QVariant coerce(const QVariant& v, FieldType type, const QString& fieldName)
{
    if (isNullVariant(v))
        return {};
    auto bad = [&] {
        return UserError(QStringLiteral("'%1' nu este o valoare valida pentru campul %2").arg(v.toString(), fieldName));
    };
    const bool isText = v.typeId() == QMetaType::QString;
    switch (type) {
    case FieldType::Integer: {
        // An emptied box means null, not zero. The numeric and date cases below keep the same
        // rule, while the text case keeps empty text as it is.
        if (isText && v.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        const int i = isText ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
        // A value that is not text and that Qt will not turn into an int directly gets a second
        // try as a double.
        if (!ok && !isText && v.canConvert<double>()) {
            const double d = v.toDouble();
            // Checked before the rounding and the cast, whose results are not defined for
            // infinities, NaN or a number past the int range.
            if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<int>::max()))
                throw bad();
            return QVariant(int(std::llround(d)));
        }
        if (!ok)
            throw bad();
        return QVariant(i);
    }
    case FieldType::LargeInt: {
        if (isText && v.toString().trimmed().isEmpty())
            return {};
        bool ok = false;
        const qlonglong i = isText ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
        // Whole numbers only for text: "12" is taken, "12,5" is refused rather than cut.
        if (!ok)
            throw bad();
        return QVariant(i);
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        // typed, pasted or imported: one reading, finite numbers only
        if (isText) {
            if (v.toString().trimmed().isEmpty())
                return {};
            const std::optional<double> d = readNumber(v.toString());
            if (!d)
                throw bad();
            return QVariant(*d);
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Infinity and NaN are refused here, before they can reach a total or a column.
        if (!ok || !std::isfinite(d))
            throw bad();
        return QVariant(d);
    }
    case FieldType::Boolean:
        // Text never fails here: the listed words mean true and anything else, empty text
        // included, means false. So "da" gives true and "nu" gives false.
        if (isText) {
            const QString s = v.toString().trimmed().toLower();
            return QVariant(s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1")
                            || s == QLatin1String("da"));
        }
        return QVariant(v.toBool());
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v;
        // A date and time put into a date field loses its time of day instead of being refused.
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        const QDate d = readDate(s);
        if (!d.isValid())
            throw bad();
        return QVariant(d);
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        // The formats are tried from the machine-written ones to the typed ones, and the first
        // that reads the whole text wins. "05.03.2024 14:30:00" fails the two ISO forms and is
        // read by the third.
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (!dt.isValid()) {
            // A date typed without a time counts as its midnight: "05.03.2024" becomes 5 March
            // 2024, 00:00:00.
            const QDate d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            throw bad();
        return QVariant(dt);
    }
    case FieldType::String:
    case FieldType::Memo:
        // Dates and doubles are written in the same form as Field::asString(), so a text field
        // filled from another field holds what that field's text shows.
        if (v.typeId() == QMetaType::QDate)
            return QVariant(v.toDate().toString(Qt::ISODate));
        if (v.typeId() == QMetaType::Double)
            return QVariant(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
        return QVariant(v.toString());
    default:
        return v;
    }
}

// Equality as the edit and the refresh need it: two nulls are equal, and a null differs from any
// value, zero and empty text included.
static bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = isNullVariant(a), nb = isNullVariant(b);
    if (na || nb)
        return na == nb;
    // One double is enough to compare as numbers, so an integer 5 equals a 5.0 and does not count
    // as a change.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return a.toDouble() == b.toDouble();
    return a == b;
}

// The order used by sort(): nulls come before values. The type of the first value decides how both
// are read, so the two should come from the same column.
static int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = isNullVariant(a), nb = isNullVariant(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        // Whole numbers are compared as doubles too, which lets a number sought in locate() be of
        // another numeric type than the column.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Bool:
        return int(a.toBool()) - int(b.toBool());
    case QMetaType::QDate:
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    case QMetaType::QDateTime:
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    default:
        // Text follows the order of the user's locale rather than that of the character codes.
        return QString::localeAwareCompare(a.toString(), b.toString());
    }
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection* conn, QObject* parent) : QObject(parent), m_conn(conn) {}

Dataset::~Dataset() = default;

void Dataset::setConnection(Connection* conn)
{
    m_conn = conn;
}

void Dataset::setSql(const QString& sql)
{
    // The rows held belong to the old statement, so they go before it changes. An edit in progress
    // is dropped by close(), not saved.
    if (isOpen())
        close();
    m_sql = sql;
}

// Takes effect at the next read; rows already held stay as they are. The dataset is returned so
// that calls can be chained.
Dataset& Dataset::setParam(const QString& name, const QVariant& value, ParamType type)
{
    m_params.set(name, value, type);
    return *this;
}

void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    m_updateTable = table;
    m_keyFields = keyFields;
    // An open dataset writes to the new table from its next post: a table set
    // after the opening must not leave every edit unsaved without a word.
    if (m_resultCols > 0)
        mapTableColumns();
}

// Which column of the update table each result column writes: by origin
// when the statement reads the table, else by name; none for the others.
void Dataset::mapTableColumns()
{
    // Zero means there is no table to write. tableColumnOf() then answers with an empty name for
    // each column, and the writing code skips fields without a table column.
    unsigned int tableOid = 0;
    QStringList tableCols;
    if (!m_updateTable.isEmpty() && m_conn) {
        tableOid = m_conn->tableOid(m_updateTable);
        tableCols = m_conn->tableColumns(m_updateTable);
    }
    // Once one column is known to come from the table, names are no longer trusted for the rest: a
    // joined table's column with the same name must not be written into this table.
    bool anyFromTable = false;
    for (int i = 0; i < m_resultCols; ++i)
        if (tableOid && m_result.columnTable(i) == tableOid)
            anyFromTable = true;
    for (const auto& f : m_fields) {
        if (f->m_calculated || f->m_index < 0 || f->m_index >= m_resultCols)
            continue;
        f->m_tableColumn = tableColumnOf(f->m_index, tableOid, tableCols, anyFromTable);
    }
}

// The order of declaration gives the positions: with 5 result columns the first calculated field
// gets index 5 and the second 6, both set by buildFields().
void Dataset::addCalculatedField(const QString& name, FieldType type)
{
    m_calcDecl.emplace_back(name, type);
    if (!findField(name)) {
        auto f = std::make_unique<Field>();
        f->m_ds = this;
        f->m_name = name;
        f->m_type = type;
        f->m_calculated = true;
        f->readOnly = false;
        m_fields.push_back(std::move(f));
    }
}

// Names are matched without regard to case, and the first field of that name wins. The pointer
// belongs to the dataset and ends with the field, which buildFields() may drop when a new
// statement no longer returns it.
Field* Dataset::findField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::field(const QString& name) const
{
    if (Field* f = findField(name)) {
        // Asked for while closed: the screen configures it for the next open,
        // so the next statement must return it.
        if (!isOpen())
            f->m_fromResult = false;
        return *f;
    }
    if (!isOpen()) {
        // Configured before the first open (captions, events, formats): the
        // field must then be present in the result.
        auto* self = const_cast<Dataset*>(this);
        // The field has no column yet. buildFields() finds it by name at the opening and fills in
        // index and type, keeping whatever was configured on it in between.
        auto f = std::make_unique<Field>();
        f->m_ds = self;
        f->m_name = name;
        Field& ref = *f;
        self->m_fields.push_back(std::move(f));
        return ref;
    }
    throw DbError(QStringLiteral("%1: campul '%2' nu exista").arg(objectName(), name));
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->m_name;
    return names;
}

// Replaces an existing caption, where addFieldCaption() leaves it alone. The caption is a function
// that fieldCaption() calls each time, so its text may change while the dataset lives.
void Dataset::setFieldCaption(const QString& name, std::function<QString()> caption)
{
    m_captions[name.toLower()] = std::move(caption);
}

void Dataset::addFieldCaption(const QString& name, std::function<QString()> caption)
{
    m_captions.try_emplace(name.toLower(), std::move(caption));
}

// Gives a field another caption for as long as the object lives, for messages raised while the
// value comes from a differently labelled box. An empty caption lifts the override instead. The
// earlier one is remembered, so scopes for the same field may nest if they end in reverse order.
Dataset::WritingAs::WritingAs(Dataset& ds, const QString& field, const QString& caption)
    : m_ds(ds), m_key(field.toLower())
{
    if (const auto it = ds.m_writingAs.find(m_key); it != ds.m_writingAs.end())
        m_previous = it->second;
    if (caption.isEmpty())
        ds.m_writingAs.erase(m_key);
    else
        ds.m_writingAs[m_key] = caption;
}

Dataset::WritingAs::~WritingAs()
{
    if (m_previous)
        m_ds.m_writingAs[m_key] = *m_previous;
    else
        m_ds.m_writingAs.erase(m_key);
}

// Looks from the most specific to the most general: the caption of a WritingAs scope, the
// registered function if it returns text, the field's display label, and at last the name itself.
QString Dataset::fieldCaption(const QString& name) const
{
    if (const auto it = m_writingAs.find(name.toLower()); it != m_writingAs.end())
        return it->second;
    if (const auto it = m_captions.find(name.toLower()); it != m_captions.end() && it->second)
        if (QString c = it->second(); !c.isEmpty())
            return c;
    if (const Field* f = findField(name); f && !f->displayLabel.isEmpty())
        return f->displayLabel;
    return name;
}

QString Dataset::tableColumnOf(int i, unsigned int tableOid, const QStringList& tableCols, bool anyFromTable) const
{
    if (!tableOid)
        return {};
    // By origin a renamed column still finds its place: "select c as d" writes column c although
    // the field is called d.
    if (anyFromTable) {
        if (m_result.columnTable(i) == tableOid) {
            // Column numbers start at 1, so number 3 is tableCols[2]. Zero and negative numbers
            // name no ordinary column, and such a result column is not written.
            const int attnum = m_result.columnTableColumn(i);
            if (attnum > 0 && attnum <= tableCols.size())
                return tableCols[attnum - 1];
        }
        return {};
    }
    const QString name = m_result.columnName(i);
    for (const QString& c : tableCols)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// Makes the field list fit the result just stored: first the statement's columns in their order,
// then the calculated fields. Field objects are reused by name, so event handlers, labels and
// pointers held by screens survive a refresh.
void Dataset::buildFields()
{
    std::vector<std::unique_ptr<Field>> old;
    old.swap(m_fields);
    auto takeOld = [&](const QString& name) -> std::unique_ptr<Field> {
        // A field taken leaves an empty slot and cannot be taken twice. If a statement returns two
        // columns of one name, the second gets a field of its own, and findField() keeps finding
        // the first.
        for (auto& f : old)
            if (f && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return {};
    };

    for (int i = 0; i < m_resultCols; ++i) {
        const QString name = m_result.columnName(i);
        std::unique_ptr<Field> f = takeOld(name);
        if (!f) {
            f = std::make_unique<Field>();
            f->m_name = name;
            f->m_fromResult = true;
        }
        f->m_ds = this;
        f->m_index = i;
        f->m_type = m_result.columnType(i);
        f->m_size = m_result.columnSize(i);
        // numeric(p, s) carries p and s in its type modifier: p in the high
        // half, s in the low one, both after the varlena header's 4 bytes.
        f->m_precision = 0;
        f->m_scale = -1;
        if (m_result.columnOid(i) == kNumericOid && m_result.columnModifier(i) >= 4) {
            // For numeric(15,2) the modifier is 983046. Less 4 it is 983042, whose high half is 15
            // and whose low bits are 2. Without a modifier the precision stays 0 and the scale -1,
            // which magnitudeLimit() reads as a number of no declared size.
            const int mod = m_result.columnModifier(i) - 4;
            f->m_precision = (mod >> 16) & 0xffff;
            f->m_scale = mod & 0x7ff;
        }
        f->m_calculated = false;
        m_fields.push_back(std::move(f));
    }
    int k = 0;
    for (const auto& [name, type] : m_calcDecl) {
        std::unique_ptr<Field> f = takeOld(name);
        if (!f) {
            f = std::make_unique<Field>();
            f->m_name = name;
        }
        f->m_ds = this;
        f->m_index = m_resultCols + k++;
        f->m_type = type;
        f->m_calculated = true;
        // A calculated field may reuse an object that once stood for a table column. Clearing the
        // name keeps it out of the writes.
        f->m_tableColumn.clear();
        m_fields.push_back(std::move(f));
    }
    mapTableColumns();
    // A field configured in advance that the statement does not return is a
    // fault of the statement, as with a declared field list. A field an
    // earlier statement brought and nobody configured simply goes with it,
    // so one dataset can run the statements of several lists in turn.
    for (auto& f : old) {
        if (f && !f->m_fromResult)
            throw DbError(QStringLiteral("%1: campul '%2' nu exista").arg(objectName(), f->m_name));
    }
    for (const QString& d : m_declaredFields)
        if (!findField(d))
            throw DbError(QStringLiteral("%1: campul '%2' nu exista").arg(objectName(), d));
}

// Opening an open dataset does nothing; refresh() is the call that reads again.
void Dataset::open()
{
    if (isOpen())
        return;
    open(fetch());
}

Result Dataset::fetch() const
{
    if (!m_conn)
        throw DbError(QStringLiteral("%1: setul de date nu are conexiune").arg(objectName()));
    return m_conn->read(m_sql, m_params);
}

// Takes rows already read, so a result can be fetched separately or, in masterChanged(), made
// without asking the server. The fields are built first, because that is the step that refuses an
// unfit statement.
void Dataset::open(Result r)
{
    if (isOpen())
        return;
    ++m_reads;
    m_result = r;
    m_resultCols = r.columnCount();
    try {
        buildFields();
    } catch (...) {
        // The dataset stays closed after a refused statement, without a half-accepted result
        // behind it.
        m_result = Result();
        m_resultCols = 0;
        throw;
    }
    const int n = r.rowCount();
    m_rows.resize(size_t(n));
    // At the start a row's id is its number in the result. Sorting, inserting and saving change
    // this list and leave the result untouched.
    for (int i = 0; i < n; ++i)
        m_rows[size_t(i)] = i;
    m_local.clear();
    // One empty entry for each result row, filled by ensureCalc() when a calculated value is first
    // asked for.
    m_calcResult.assign(m_calcDecl.empty() ? 0 : size_t(n), {});
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_insertRaw = -1;
    rebuildVisible();
    // The state and the cursor are set before the signals, so that a listener already finds an
    // open dataset on its first row.
    setState(Browse);
    m_cur = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit reset();
    emit opened();
    if (afterOpen)
        afterOpen(*this);
    // Forced, as the index was assigned above and would not count as a move; details and
    // afterScroll must hear of the first record. m_cur is read again here, so a record chosen in
    // afterOpen is kept.
    setCursor(m_cur, true);
}

// Drops the rows and any unsaved edit without posting; callers that want it saved settle it first,
// as masterChanged() does. The fields stay, with their settings, for the next opening.
void Dataset::close()
{
    if (!isOpen())
        return;
    if (beforeClose)
        beforeClose(*this);
    m_result = Result();
    m_rows.clear();
    m_local.clear();
    m_visible.clear();
    m_calcResult.clear();
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_insertRaw = -1;
    m_cur = -1;
    m_eof = m_bof = true;
    // Comes after the clearing, so listeners to the state and to the reset find no rows.
    setState(Inactive);
    emit reset();
    emit closedSignal();
}

// Reads the stored values and not the buffer. A key field missing from the result is skipped,
// which is why refresh() compares the lengths of two keys before their values.
QVariantList Dataset::keyValues(RowId id) const
{
    QVariantList values;
    for (const QString& k : m_keyFields)
        if (Field* f = findField(k))
            values << storedValue(id, f->m_index);
    return values;
}

void Dataset::refresh()
{
    if (!isOpen()) {
        open();
        return;
    }
    // Saved before the read, so that the fresh rows already contain the edit.
    settleEdit();
    refresh(fetch());
}

void Dataset::settleEdit()
{
    if (isEditing()) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Dataset::refresh(Result r)
{
    if (!isOpen()) {
        open(std::move(r));
        return;
    }
    settleEdit();
    // The row is remembered by its key, because row ids lose their meaning once the result is
    // replaced and m_local emptied.
    QVariantList key;
    const int oldRec = m_cur;
    if (m_cur >= 0 && !m_keyFields.isEmpty())
        key = keyValues(rowIdAt(m_cur));
    ++m_reads;
    m_result = r;
    m_resultCols = r.columnCount();
    buildFields();
    const int n = r.rowCount();
    m_rows.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_rows[size_t(i)] = i;
    m_local.clear();
    m_calcResult.assign(m_calcDecl.empty() ? 0 : size_t(n), {});
    rebuildVisible();
    // The cursor is placed before anyone hears of the new rows: the row it
    // stood on may be gone (deleted by another step, or a new row never
    // stored), and what follows the reset (a detail reading its master)
    // reads the row found again, the one that took its place, or none.
    int target = -1;
    if (!key.isEmpty()) {
        for (int row = 0; row < recordCount() && target < 0; ++row) {
            const QVariantList k = keyValues(rowIdAt(row));
            bool eq = k.size() == key.size();
            for (int i = 0; eq && i < k.size(); ++i)
                eq = sameValue(k[i], key[i]);
            if (eq)
                target = row;
        }
    }
    // The key is gone, so the cursor stays at its old index, or on the last row if there are now
    // fewer: index 5 with 4 rows left gives 3, and with none left gives -1.
    if (target < 0)
        target = std::min(oldRec, recordCount() - 1);
    if (target < 0 && recordCount() > 0)
        target = 0;
    m_cur = target;
    m_bof = target <= 0;
    m_eof = recordCount() == 0;
    {
        // Its details hear the reset as a reading again: the step that wrote
        // the master may have written their rows too.
        const QScopedValueRollback reading(g_rereading, static_cast<const Dataset*>(this));
        emit reset();
    }
    setCursor(target, true);
}

std::pair<QString, Params> Dataset::rowStatement(const QStringList& fields, const QVariantList& values) const
{
    // The dataset's own statement narrowed to the key: a row its conditions
    // no longer let through is not read.
    QString inner = m_sql.trimmed();
    // A semicolon would end the statement inside the brackets put around it below.
    while (inner.endsWith(u';'))
        inner.chop(1);
    // The inner statement still refers to its own parameters, so they travel along with the key's.
    Params params = m_params;
    QStringList where;
    for (int i = 0; i < fields.size() && i < values.size(); ++i) {
        const QString name = QStringLiteral("yrk_cheie_%1").arg(i);
        where << QStringLiteral("yrk_rand.%1 = :%2").arg(m_conn ? m_conn->quoteIdentifier(fields[i]) : fields[i], name);
        params.set(name, values[i]);
    }
    // The line break before the closing bracket keeps it out of a "--" comment that may end the
    // inner statement. For one key field the condition compares that column with the parameter
    // yrk_cheie_0.
    return {QStringLiteral("select * from (%1\n) yrk_rand where %2").arg(inner, where.join(QStringLiteral(" and "))),
            params};
}

// Reads one record again by key and fits it into the rows held, without a full read. The answer
// tells what became of it: None means nothing was touched, Absent that neither the server nor the
// dataset has it.
Dataset::RowChange Dataset::refreshRow(const QStringList& fields, const QVariantList& values)
{
    checkActive();
    if (isEditing() || fields.isEmpty() || fields.size() != values.size())
        return RowChange::None;
    std::vector<int> cols;
    for (const QString& name : fields) {
        const Field& f = field(name);
        if (f.m_calculated)
            return RowChange::None;
        cols.push_back(f.m_index);
    }
    const auto [sql, params] = rowStatement(fields, values);
    const Result r = m_conn->read(sql, params);
    // More than one row means the fields do not single out a record, and another number of columns
    // means the row would not fit the fields. Both leave the rows as they are.
    if (r.columnCount() != m_resultCols || r.rowCount() > 1)
        return RowChange::None;
    ++m_reads;
    int found = -1;
    // Searches the rows behind the filter as well, since a hidden record also has to be brought up
    // to date.
    for (int raw = 0; raw < int(m_rows.size()) && found < 0; ++raw) {
        bool eq = true;
        for (size_t k = 0; eq && k < cols.size(); ++k)
            eq = sameValue(storedValue(m_rows[size_t(raw)], cols[k]), values[int(k)]);
        if (eq)
            found = raw;
    }
    // Turns a position in m_rows into the one on the screen, with -1 for a row the filter hides.
    // Without a filter the two are the same.
    const auto visibleOf = [this](int raw) {
        if (!m_filter)
            return raw;
        const auto it = std::find(m_visible.begin(), m_visible.end(), raw);
        return it == m_visible.end() ? -1 : int(it - m_visible.begin());
    };
    if (r.rowCount() == 0) {
        if (found < 0)
            return RowChange::Absent;
        const int row = visibleOf(found);
        const int current = m_cur;
        if (row >= 0) {
            removeVisibleRow(row);
            // No row has the index -2, so setCursor() sees a move and signals even if the index
            // stays the same while another record now stands there.
            m_cur = -2;
            // Removing a row above the cursor moves its record up by one: on index 5 with row 2
            // removed, index 4 is the same record. If the current row itself went, the next one
            // takes its place, or the last.
            setCursor(std::min(current > row ? current - 1 : current, recordCount() - 1));
        } else {
            // A hidden row leaves nothing to redraw, but the positions after it move down by one
            // and m_visible has to follow.
            m_rows.erase(m_rows.begin() + found);
            for (int& v : m_visible)
                if (v > found)
                    --v;
        }
        m_eof = recordCount() == 0;
        m_bof = m_cur <= 0;
        return RowChange::Removed;
    }
    std::vector<QVariant> row(static_cast<size_t>(m_resultCols + int(m_calcDecl.size())));
    for (int c = 0; c < m_resultCols; ++c)
        row[size_t(c)] = r.value(0, c);
    if (!m_calcDecl.empty())
        runCalc(row);
    if (found >= 0) {
        // The fresh values become a local row, because the result cannot be changed in place. The
        // position in m_rows stays the same.
        m_rows[size_t(found)] = newLocalRow(std::move(row));
        const int visibleBefore = visibleOf(found);
        if (m_filter) {
            // the row's values may move it into or out of the filter
            const int current = m_cur;
            rebuildVisible();
            const int visibleNow = visibleOf(found);
            // The record has entered or left the view, so the positions of other rows may have
            // shifted. A full reset is sent instead of a change to one row.
            if (visibleBefore != visibleNow) {
                emit reset();
                m_cur = -2;
                setCursor(std::min(std::max(current, 0), recordCount() - 1));
                return RowChange::Changed;
            }
        }
        if (visibleBefore >= 0)
            emit rowChanged(visibleBefore);
        return RowChange::Changed;
    }
    // a row that entered the statement's conditions goes last; the views
    // hear of it before it counts
    const int raw = int(m_rows.size());
    const RowId id = newLocalRow(std::move(row));
    m_rows.push_back(id);
    // The filter looks a row up by its position in m_rows, so the row is put there for the length
    // of the test and taken out again before the views are told.
    const bool shown = !m_filter || m_filter(*this, raw);
    m_rows.pop_back();
    if (!shown) {
        m_rows.push_back(id);
        return RowChange::Inserted;
    }
    const int visible = recordCount();
    emit rowAboutToBeInserted(visible);
    m_rows.push_back(id);
    if (m_filter)
        m_visible.push_back(raw);
    emit rowInserted(visible);
    // The dataset was without a current row, so the new one becomes current.
    if (m_cur < 0)
        setCursor(0);
    m_eof = false;
    return RowChange::Inserted;
}

int Dataset::recordCount() const
{
    return int(m_filter ? m_visible.size() : m_rows.size());
}

// The caller must pass a row between 0 and recordCount() - 1; nothing is checked here.
int Dataset::rawIndex(int visibleRow) const
{
    return m_filter ? m_visible[size_t(visibleRow)] : visibleRow;
}

void Dataset::rebuildVisible()
{
    // Has to run after a change of the filter or of the order of m_rows, since m_visible holds
    // positions and not ids. They are gathered in rising order, so the view keeps the order of
    // m_rows.
    m_visible.clear();
    if (!m_filter)
        return;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_filter(*this, i))
            m_visible.push_back(i);
}

void Dataset::setFilter(RowFilter filter)
{
    const RowId currentId = (isOpen() && m_cur >= 0) ? rowIdAt(m_cur) : 0;
    // Zero is a real row id, the first row of the result, so a separate flag tells whether there
    // was a current row.
    const bool hadCurrent = isOpen() && m_cur >= 0;
    if (isOpen())
        checkBrowseMode();
    m_filter = std::move(filter);
    if (!isOpen())
        return;
    rebuildVisible();
    int target = recordCount() > 0 ? 0 : -1;
    if (hadCurrent)
        for (int row = 0; row < recordCount(); ++row)
            if (rowIdAt(row) == currentId) {
                target = row;
                break;
            }
    // placed before the reset is heard: the old index may be past the rows
    m_cur = target;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit reset();
    setCursor(target, true);
}

// Takes a position in m_rows, the same number a filter receives, and so also reads rows that are
// not visible. An edit in progress is not seen here.
QVariant Dataset::rawValue(int rawRow, int col) const
{
    return storedValue(m_rows[size_t(rawRow)], col);
}

void Dataset::sort(const std::vector<SortKey>& keys)
{
    if (!isOpen())
        return;
    // Settled before the id is taken, because post() gives an edited result row a new, local id.
    checkBrowseMode();
    const RowId currentId = m_cur >= 0 ? rowIdAt(m_cur) : 0;
    const bool hadCurrent = m_cur >= 0;
    // The keys are compared in turn and the first difference decides. Rows equal in all keys keep
    // their earlier order, so sorting by one column and then by another keeps the first order
    // within equal values.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](RowId a, RowId b) {
        for (const SortKey& k : keys) {
            const int c = compareValues(storedValue(a, k.column), storedValue(b, k.column));
            // Descending turns the whole comparison round, nulls included: they stand first in a
            // rising sort and last in a falling one.
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    // The positions in m_visible refer to the order before the sort.
    rebuildVisible();
    int target = recordCount() > 0 ? 0 : -1;
    if (hadCurrent)
        for (int row = 0; row < recordCount(); ++row)
            if (rowIdAt(row) == currentId) {
                target = row;
                break;
            }
    m_cur = target;
    emit reset();
    setCursor(target, true);
}

// ---------------------------------------------------------------- values

void Dataset::runCalc(std::vector<QVariant>& values) const
{
    if (!onCalcFields)
        return;
    auto* self = const_cast<Dataset*>(this);
    // While m_calcTarget is set, field reads and writes inside onCalcFields go to the given row
    // instead of the current record. The earlier target is put back on both ways out, so a
    // calculation may start within another and a failed one does not leave reads redirected.
    std::vector<QVariant>* saved = m_calcTarget;
    m_calcTarget = &values;
    try {
        onCalcFields(*self);
    } catch (...) {
        m_calcTarget = saved;
        throw;
    }
    m_calcTarget = saved;
}

void Dataset::ensureCalc(RowId id) const
{
    // Local rows carry their calculated values with them, so only result rows need this cache.
    if (id < 0 || m_calcDecl.empty())
        return;
    auto& cache = m_calcResult[size_t(id)];
    // A filled entry is final for this reading. The cache is thrown away when open() or refresh()
    // takes a new result.
    if (!cache.empty())
        return;
    std::vector<QVariant> values(size_t(m_resultCols + int(m_calcDecl.size())));
    for (int c = 0; c < m_resultCols; ++c)
        values[size_t(c)] = m_result.value(id, c);
    runCalc(values);
    // Only the calculated part is kept; the other columns can still be read from the result.
    cache.assign(values.begin() + m_resultCols, values.end());
}

QVariant Dataset::storedValue(RowId id, int col) const
{
    // Local ids count down from -1, so id -1 is m_local[0] and id -3 is m_local[2]. Such a row
    // holds the result's columns followed by the calculated ones, and one index serves both.
    if (id < 0)
        return m_local[size_t(-id - 1)][size_t(col)];
    if (col < m_resultCols)
        return m_result.value(id, col);
    ensureCalc(id);
    return m_calcResult[size_t(id)][size_t(col - m_resultCols)];
}

std::vector<QVariant> Dataset::rowValues(RowId id) const
{
    const int total = m_resultCols + int(m_calcDecl.size());
    if (id < 0)
        return m_local[size_t(-id - 1)];
    std::vector<QVariant> v(static_cast<size_t>(total));
    for (int c = 0; c < total; ++c)
        v[size_t(c)] = storedValue(id, c);
    return v;
}

QVariant Dataset::currentValue(int col) const
{
    if (col < 0)
        return {};
    // The order matters: a calculation may run for a row other than the one being edited, so its
    // target comes before the buffer.
    if (m_calcTarget)
        return (*m_calcTarget)[size_t(col)];
    if (isEditing())
        return m_buffer[size_t(col)];
    if (!isOpen() || m_cur < 0 || m_cur >= recordCount())
        return {};
    return storedValue(rowIdAt(m_cur), col);
}

QVariant Dataset::valueAt(int row, int col) const
{
    if (row < 0 || row >= recordCount() || col < 0)
        return {};
    // The row being edited shows what was typed, while the other rows show what is stored.
    if (isEditing() && row == m_cur)
        return m_buffer[size_t(col)];
    return storedValue(rowIdAt(row), col);
}

bool Dataset::isNullAt(int row, int col) const
{
    return isNullVariant(valueAt(row, col));
}

QString Dataset::textAt(int row, int col) const
{
    // An untouched result column gives the server's own text, so a numeric value keeps its digits
    // instead of passing through a double. Edited rows, local rows and calculated columns have no
    // such text and are formatted below.
    if (row >= 0 && row < recordCount() && col >= 0 && col < m_resultCols && !(isEditing() && row == m_cur)) {
        const RowId id = rowIdAt(row);
        if (id >= 0)
            return m_result.text(id, col);
    }
    const QVariant v = valueAt(row, col);
    if (isNullVariant(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

double Field::magnitudeLimit() const
{
    if (m_type != FieldType::Float && m_type != FieldType::Numeric)
        return std::numeric_limits<double>::infinity();
    // numeric(15,2) leaves 13 digits before the point, a limit of 1e13; numeric(4,2) leaves 2, a
    // limit of 100. The number itself must stay below the limit.
    if (m_precision > 0)
        return std::pow(10.0, m_precision - std::max(0, m_scale));
    return kBooksLimit;
}

// A value goes into its column whole or not at all: a number past what the
// column (or, for a number of the server's own range, the books' totals)
// holds, and a text longer than its column, are refused naming the field,
// before anything is written.
void refuseUnholdable(const Field& f, const QVariant& typed, const QVariant& value, const QString& caption)
{
    if (isNullVariant(value))
        return;
    if (f.type() == FieldType::Float || f.type() == FieldType::Numeric) {
        const double limit = f.magnitudeLimit();
        double d = value.toDouble();
        if (f.scale() >= 0) {
            // the server keeps the column's decimals: 99.999 in numeric(4,2) is 100.00
            const double unit = std::pow(10.0, f.scale());
            // 99.999 times 100 is 9999.9, which rounds to 10000 and gives back 100. That reaches
            // the limit of numeric(4,2) and is refused, although the typed number was below it.
            d = std::round(d * unit) / unit;
        }
        if (std::abs(d) >= limit) {
            // Turns the limit back into a count of digits for the message: 100 gives 2 and 1e13
            // gives 13.
            const int digits = int(std::lround(std::log10(limit)));
            throw UserError(QStringLiteral("Valoarea %1 nu incape in campul %2: sunt admise numere de cel mult %3 "
                                           "cifre inainte de virgula.")
                                .arg(typed.toString().trimmed(), caption)
                                .arg(digits));
        }
        return;
    }
    if (f.type() == FieldType::String && f.size() > 0) {
        const qsizetype length = value.toString().toUcs4().size(); // characters, as the server counts them
        if (length > f.size())
            throw UserError(QStringLiteral("%1 nu poate depasi %2 caractere!").arg(caption).arg(f.size()));
    }
}

// Inside a calculation the value goes straight into the row being calculated, without events,
// limits or a change of state. Outside it the value is converted, checked, put into the buffer and
// announced, and a record that was only being read goes into edit by itself.
void Dataset::setCurrentValue(Field& f, const QVariant& v)
{
    if (m_calcTarget) {
        (*m_calcTarget)[size_t(f.m_index)] = coerce(v, f.m_type, fieldCaption(f.m_name));
        return;
    }
    checkActive();
    if (f.m_index < 0)
        throw DbError(QStringLiteral("%1: campul '%2' nu exista").arg(objectName(), f.m_name));
    if (f.readOnly && !f.m_calculated)
        throw UserError(QStringLiteral("Campul '%1' nu poate fi modificat").arg(fieldCaption(f.m_name)));
    // a value refused here leaves the record as it was, not in edit
    const QVariant coerced = coerce(v, f.m_type, fieldCaption(f.m_name));
    refuseUnholdable(f, v, coerced, fieldCaption(f.m_name));
    if (!isEditing())
        edit();
    QVariant& slot = m_buffer[size_t(f.m_index)];
    const QVariant previous = slot;
    slot = coerced;
    if (f.onValidate) {
        try {
            // The handler reads the new value through the field, which is why it is stored first.
            // If the handler throws, the old value is put back, and the record stays in edit.
            f.onValidate(f);
        } catch (...) {
            slot = previous;
            throw;
        }
    }
    m_modified = true;
    if (f.onChange)
        f.onChange(f);
    // Calculated fields depend on the others, so they are worked out again after onChange, which
    // may have set further fields.
    if (!m_calcDecl.empty() && onCalcFields && !f.m_calculated)
        runCalc(m_buffer);
    if (m_cur >= 0)
        emit rowChanged(m_cur);
}

// ---------------------------------------------------------------- cursor

void Dataset::checkActive() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("%1: setul de date este inchis").arg(objectName()));
}

// Ends an edit before the dataset does something else: a changed record is saved, an untouched one
// is cancelled. If post() refuses, its exception also stops the move, sort or insert that asked
// for this.
void Dataset::checkBrowseMode()
{
    checkActive();
    if (isEditing()) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Dataset::setState(State s)
{
    // Setting the same state again is silent. Details rely on the signal for Browse to follow
    // their master after a save or a cancel.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(int(s));
}

void Dataset::setCursor(int row, bool forceScroll)
{
    const bool moved = row != m_cur;
    // Set before the signal, so that listeners read the new record.
    m_cur = row;
    if (moved || forceScroll) {
        // One action: what those who follow the row read twice is read once.
        const Connection::ActionScope action(m_conn);
        emit currentChanged(m_cur);
        if (afterScroll)
            afterScroll(*this);
    }
}

void Dataset::first()
{
    checkBrowseMode();
    // On a first row that is already current nothing is signalled; only the flags change.
    setCursor(recordCount() > 0 ? 0 : -1);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void Dataset::last()
{
    checkBrowseMode();
    setCursor(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void Dataset::next()
{
    checkBrowseMode();
    // On the last row the cursor stays where it is and m_eof is raised, so a loop that runs until
    // the end handles the last record before it stops.
    if (m_cur + 1 < recordCount()) {
        setCursor(m_cur + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void Dataset::prior()
{
    checkBrowseMode();
    if (m_cur > 0) {
        setCursor(m_cur - 1);
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = false;
}

void Dataset::moveBy(int delta)
{
    checkBrowseMode();
    // Keeps the target within the rows, while the flags tell that the move asked for more. From
    // index 2 of 4 rows, a move by 5 ends on index 3 with m_eof set.
    const int target = std::clamp(m_cur + delta, 0, std::max(0, recordCount() - 1));
    if (recordCount() == 0)
        return;
    m_bof = m_cur + delta < 0;
    m_eof = m_cur + delta >= recordCount();
    setCursor(target);
}

void Dataset::setRecNo(int recNo)
{
    checkBrowseMode();
    if (recordCount() == 0)
        return;
    // Record numbers start at 1, indexes at 0; a number outside the rows goes to the nearest end.
    const int target = std::clamp(recNo - 1, 0, recordCount() - 1);
    m_bof = m_eof = false;
    setCursor(target);
}

// Finds the first visible record, from the top, in which each field matches, and moves there.
// Without a match the cursor stays where it is and the result is false. The options for case and
// for a partial key concern text only.
bool Dataset::locate(const QStringList& fields, const QVariantList& values, int options)
{
    checkBrowseMode();
    std::vector<int> cols;
    for (const QString& name : fields)
        cols.push_back(field(name).m_index);
    const bool ci = options & int(LocateOption::CaseInsensitive);
    const bool partial = options & int(LocateOption::PartialKey);
    for (int row = 0; row < recordCount(); ++row) {
        bool ok = true;
        for (size_t i = 0; ok && i < cols.size(); ++i) {
            const QVariant have = valueAt(row, cols[i]);
            // A field without a given value looks for null, and null matches nothing but null.
            const QVariant want = i < size_t(values.size()) ? values[int(i)] : QVariant();
            if (isNullVariant(want) || isNullVariant(have)) {
                ok = isNullVariant(want) && isNullVariant(have);
            } else if (have.typeId() == QMetaType::QString || want.typeId() == QMetaType::QString) {
                const QString a = have.toString(), b = want.toString();
                const auto cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                ok = partial ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
                // Text sought in a column of another type is compared once more by value: "012"
                // differs from the text of the number 12, but read as an integer it is the same.
                if (!ok && have.typeId() != QMetaType::QString)
                    ok = sameValue(have, coerce(want, fieldAt(cols[i]).m_type, QString()));
            } else {
                ok = compareValues(have, want) == 0;
            }
        }
        if (ok) {
            setCursor(row);
            m_eof = m_bof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- editing

void Dataset::checkWritable() const
{
    checkActive();
    if (m_readOnly)
        throw DbError(QStringLiteral("%1: setul de date nu poate fi modificat").arg(objectName()));
}

Dataset::RowId Dataset::newLocalRow(std::vector<QVariant> values)
{
    // Nothing is removed from m_local while the rows are held, as that would change the ids of
    // later rows. It is emptied when the rows are read again or closed.
    m_local.push_back(std::move(values));
    return -int(m_local.size());
}

void Dataset::edit()
{
    checkWritable();
    if (isEditing())
        return;
    // With no record to edit, editing starts a new one, so typing into an empty dataset works.
    if (recordCount() == 0) {
        insert();
        return;
    }
    // Runs before anything has changed, so a handler that throws keeps the record out of edit.
    if (beforeEdit)
        beforeEdit(*this);
    m_buffer = rowValues(rowIdAt(m_cur));
    // The copy has three uses: finding the changed columns, finding the row by its old key, and
    // checking that nobody else has changed it.
    m_original = m_buffer;
    m_modified = false;
    setState(Edit);
}

void Dataset::insert()
{
    checkWritable();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    const int visRow = std::max(0, m_cur);
    // The new record goes in front of the current one. When no row is visible it goes to the end
    // of m_rows, behind whatever the filter hides.
    const int raw = recordCount() == 0 ? int(m_rows.size()) : rawIndex(visRow);
    startNewRecord(visRow, raw);
}

void Dataset::append()
{
    checkWritable();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    startNewRecord(recordCount(), int(m_rows.size()));
}

// A new record is a visible placeholder row from the start, so that views show
// it where it is being typed; cancel removes it again.
void Dataset::startNewRecord(int visRow, int raw)
{
    const int total = m_resultCols + int(m_calcDecl.size());
    emit rowAboutToBeInserted(visRow);
    const RowId id = newLocalRow(std::vector<QVariant>(size_t(total)));
    m_rows.insert(m_rows.begin() + raw, id);
    if (m_filter) {
        // Positions from the new row on move up by one. With m_visible 1, 3, 4 and a new row at
        // raw 3, visible row 1, the list becomes 1, 4, 5 and then 1, 3, 4, 5.
        for (int& v : m_visible)
            if (v >= raw)
                ++v;
        m_visible.insert(m_visible.begin() + visRow, raw);
    }
    // Kept for post(), which has to replace this very placeholder.
    m_insertRaw = raw;
    m_buffer.assign(size_t(total), QVariant());
    m_original = m_buffer;
    setState(Insert);
    emit rowInserted(visRow);
    m_cur = visRow;
    // The link fields are filled from the master first, so that onNewRecord and the calculation
    // can already use them.
    if (m_master && m_master->isOpen() && m_master->currentRow() >= 0) {
        for (const MasterLink& l : m_links)
            if (!l.detailField.isEmpty())
                if (Field* f = findField(l.detailField))
                    m_buffer[size_t(f->m_index)] = coerce(m_master->value(l.masterField), f->m_type, f->m_name);
    }
    if (onNewRecord)
        onNewRecord(*this);
    if (!m_calcDecl.empty())
        runCalc(m_buffer);
    // Default values do not count as typing: a new record left untouched is cancelled on the next
    // move, not saved.
    m_modified = false;
    emit currentChanged(m_cur);
    emit rowChanged(m_cur);
    m_eof = m_bof = false;
}

QString Dataset::qualifiedTable() const
{
    // A plain name, with or without a schema, goes into the statement as it is. Quoting "a.b" as
    // one identifier would name a table with a dot in its name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (plain.match(m_updateTable).hasMatch())
        return m_updateTable;
    return m_conn->quoteIdentifier(m_updateTable);
}

void Dataset::acceptReturned(const Result& r, int /*row*/)
{
    if (r.rowCount() == 0)
        return;
    // Brings what the server settled, such as a generated key, a default or a rounded number, into
    // the buffer that post() then stores as the row. A column not returned keeps its typed value.
    for (auto& f : m_fields) {
        if (f->m_calculated || f->m_tableColumn.isEmpty())
            continue;
        const int c = r.columnIndex(f->m_tableColumn);
        if (c >= 0)
            m_buffer[size_t(f->m_index)] = r.value(0, c);
    }
}

static const QString kChangedByAnotherUser = QStringLiteral(
    "Documentul a fost modificat de alt utilizator dupa ce l-ati citit: salvarea a fost refuzata si nimic nu s-a "
    "scris. Valorile tastate de dumneavoastra au ramas pe ecran; apasati Anulare, apoi Reimprospatare, pentru a "
    "vedea documentul asa cum l-a salvat celalalt utilizator.");

static QString whereKey(const QStringList& cols, const std::vector<QVariant>& values, Connection* conn, Params& params,
                        int& n)
{
    QStringList parts;
    for (size_t i = 0; i < size_t(cols.size()); ++i) {
        const QString col = conn->quoteIdentifier(cols[int(i)]);
        // In SQL "= null" is never true, so a null key part needs its own test.
        if (isNullVariant(values[i])) {
            parts << col + QStringLiteral(" is null");
        } else {
            // The counter is shared with the caller's other parameters, which keeps the numbering
            // in one sequence. After v0 and v1 of an update, a one-column key is k2 and the first
            // compared value o3.
            const QString p = QStringLiteral("k%1").arg(n++);
            params.set(p, values[i]);
            parts << col + QStringLiteral(" = :") + p;
        }
    }
    return parts.join(QStringLiteral(" and "));
}

// The columns this save writes must still hold what this dataset read (or
// last wrote) there: a value another session stored in the meantime is not
// overwritten. Only the written columns are compared: totals and rests that
// the server keeps on the row move under the clerk's own saves of other rows
// (its lines), and a column nobody writes here loses nothing. Numbers are
// compared as read (a double), so a numeric column's digits past a double's
// do not refuse a save.
static QString unchangedSince(const std::vector<const Field*>& written, const std::vector<QVariant>& original,
                              Connection* conn, Params& params, int& n)
{
    // Each part begins with " and ", as the text is appended to a key condition that is never
    // empty here: writeUpdate() refuses a dataset without key fields.
    QString where;
    for (const Field* f : written) {
        const QVariant& was = original[size_t(f->index())];
        const QString col = conn->quoteIdentifier(f->tableColumn());
        if (isNullVariant(was)) {
            where += QStringLiteral(" and %1 is null").arg(col);
            continue;
        }
        const QString p = QStringLiteral("o%1").arg(n++);
        if (was.typeId() == QMetaType::Double || was.typeId() == QMetaType::Float) {
            params.set(p, was, ParamType::Float8);
            where += QStringLiteral(" and %1::float8 = :%2").arg(col, p);
        } else if (was.typeId() == QMetaType::QDateTime) {
            // read to the millisecond
            params.set(p, was);
            where += QStringLiteral(" and abs(extract(epoch from %1 - :%2)) < 0.001").arg(col, p);
        } else {
            params.set(p, was);
            where += QStringLiteral(" and %1 = :%2").arg(col, p);
        }
    }
    return where;
}

void Dataset::writeInsert()
{
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("%1: nu este definita tabela de actualizat").arg(objectName()));
    QStringList cols, values;
    Params params;
    int n = 0;
    for (const auto& f : m_fields) {
        if (f->m_calculated || f->m_tableColumn.isEmpty())
            continue;
        const QVariant& v = m_buffer[size_t(f->m_index)];
        // Columns without a value are left out of the statement, so that the server's defaults
        // apply. Sending null would override them.
        if (isNullVariant(v))
            continue;
        const QString p = QStringLiteral("v%1").arg(n++);
        cols << m_conn->quoteIdentifier(f->m_tableColumn);
        values << u':' + p;
        params.set(p, v);
    }
    // A record with no value at all still has to become a row, and an empty column list is not
    // valid SQL.
    QString sql = cols.isEmpty()
                      ? QStringLiteral("insert into %1 default values returning *").arg(qualifiedTable())
                      : QStringLiteral("insert into %1 (%2) values (%3) returning *")
                            .arg(qualifiedTable(), cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    const Result r = m_conn->exec(sql, params);
    acceptReturned(r, m_cur);
}

void Dataset::writeUpdate()
{
    if (m_updateTable.isEmpty() || m_keyFields.isEmpty())
        throw DbError(QStringLiteral("%1: nu este definita tabela de actualizat sau cheia ei").arg(objectName()));
    // the columns of the table whose values the edit changed
    std::vector<const Field*> written;
    for (const auto& f : m_fields)
        if (!f->m_calculated && !f->m_tableColumn.isEmpty()
            && !sameValue(m_buffer[size_t(f->m_index)], m_original[size_t(f->m_index)]))
            written.push_back(f.get());
    // Nothing to write is not an error; post() goes on as after a write.
    if (written.empty())
        return;
    QStringList sets;
    Params params;
    int n = 0;
    for (const Field* f : written) {
        const QString p = QStringLiteral("v%1").arg(n++);
        sets << m_conn->quoteIdentifier(f->m_tableColumn) + QStringLiteral(" = :") + p;
        params.set(p, m_buffer[size_t(f->m_index)]);
    }
    QStringList keyCols;
    std::vector<QVariant> keyVals;
    for (const QString& k : m_keyFields) {
        Field& f = field(k);
        keyCols << (f.m_tableColumn.isEmpty() ? f.m_name : f.m_tableColumn);
        // The key as it was read, not as typed: when the key itself is edited, the row still
        // stands under the old one.
        keyVals.push_back(m_original[size_t(f.m_index)]);
    }
    // The second query below gets parameters of its own, holding the key alone, since the update's
    // set also has the new and the compared values.
    Params keyParams;
    int keyN = 0;
    const QString keyWhere = whereKey(keyCols, keyVals, m_conn, keyParams, keyN);
    const QString where =
        whereKey(keyCols, keyVals, m_conn, params, n) + unchangedSince(written, m_original, m_conn, params, n);
    const QString sql = QStringLiteral("update %1 set %2 where %3 returning *")
                            .arg(qualifiedTable(), sets.join(QStringLiteral(", ")), where);
    const Result r = m_conn->exec(sql, params);
    // Say column c was read as 10, another session stored 12 and this edit writes 11. The update
    // asks for the key and c = 10, finds nothing, and the query by key alone tells a changed row
    // from a deleted one.
    if (r.affectedRows() == 0) {
        // The row is there with other values: another session wrote it after
        // this one read it. The clerk's values stay in the record being
        // edited, to be compared with the stored ones after a reload.
        const Result still =
            m_conn->exec(QStringLiteral("select 1 from %1 where %2").arg(qualifiedTable(), keyWhere), keyParams);
        if (still.rowCount() > 0)
            throw UserError(kChangedByAnotherUser);
        throw DbError(goneMessage());
    }
    if (m_refreshAfterPost) {
        acceptReturned(r, m_cur);
        return;
    }
    // What the server stored of the written columns (a price rounded to the
    // column's decimals), so that the clerk's next save of them compares
    // with the stored values, not with the typed ones.
    for (const Field* f : written)
        if (const int c = r.columnIndex(f->m_tableColumn); c >= 0)
            m_buffer[size_t(f->m_index)] = r.value(0, c);
}

void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    // One action: whatever its events read twice is read once.
    const Connection::ActionScope action(m_conn);
    // The handler may still fill in fields, so the test for required ones comes after it.
    if (beforePost)
        beforePost(*this);
    for (const auto& f : m_fields)
        if (f->required && !f->m_calculated && isNullVariant(m_buffer[size_t(f->m_index)]))
            throw UserError(QStringLiteral("Campul '%1' trebuie completat").arg(fieldCaption(f->m_name)));
    if (!m_conn)
        throw DbError(QStringLiteral("%1: setul de date nu are conexiune").arg(objectName()));
    // A failure anywhere in the write leaves the record as it was typed.
    const std::vector<QVariant> typed = m_buffer;
    const std::vector<QVariant> original = m_original;
    try {
        const WriteWait wait;
        // Asked before the transaction below is opened, while the depth still tells whether the
        // caller has one.
        const bool outermost = m_conn->transactionDepth() == 0;
        Transaction tx(*m_conn);
        boundWrite(*m_conn, outermost);
        if (m_state == Insert)
            writeInsert();
        else
            writeUpdate();
        // Runs inside the transaction with the row already written, so a check that throws
        // prevents the commit.
        if (checkWritten)
            checkWritten(*this);
        tx.commit();
    } catch (DbError& e) {
        // The server's values may already have replaced typed ones in the buffer when a later step
        // fails.
        m_buffer = typed;
        m_original = original;
        // the server names columns: the clerk reads the boxes' labels
        QHash<QString, QString> captions;
        for (const auto& f : m_fields)
            if (f->belongsToUpdateTable())
                captions.insert(f->m_tableColumn, fieldCaption(f->m_name));
        e.setCaptions(std::move(captions));
        // A subject given closer to the failure is kept.
        if (e.subject().isEmpty())
            e.setSubject(subject());
        throw;
    } catch (...) {
        m_buffer = typed;
        m_original = original;
        throw;
    }
    // Worked out again, as the server may have returned other values than those typed.
    if (!m_calcDecl.empty())
        runCalc(m_buffer);
    // A new record is found by its placeholder, an edited one by the cursor. The filter is not
    // applied again here, so a saved record stays visible until the visible rows are next rebuilt.
    const int raw = m_state == Insert ? m_insertRaw : rawIndex(m_cur);
    const RowId id = m_rows[size_t(raw)];
    // A local row is overwritten in place and keeps its id. A result row cannot be written, so its
    // place in m_rows now points to a new local row.
    if (id < 0)
        m_local[size_t(-id - 1)] = m_buffer;
    else
        m_rows[size_t(raw)] = newLocalRow(m_buffer);
    // While the state says editing, reads of the current record index into m_buffer, so nothing
    // may read a field or send a signal between this line and the change to Browse.
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_insertRaw = -1;
    // Details hear this and read the master's link fields, so the saved row must already be in its
    // place.
    setState(Browse);
    emit rowChanged(m_cur);
    if (afterPost)
        afterPost(*this);
    emit posted();
}

// Takes the row out of the lists and tells the views before and after. The cursor is left alone,
// and each caller places it afterwards.
void Dataset::removeVisibleRow(int row)
{
    const int raw = rawIndex(row);
    emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + raw);
    if (m_filter) {
        m_visible.erase(m_visible.begin() + row);
        // With m_visible 1, 3, 4 and visible row 1 removed, raw 3 goes and the rest becomes 1, 3.
        for (int& v : m_visible)
            if (v > raw)
                --v;
    }
    emit rowRemoved(row);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    // Remembered before the state changes: a new record's placeholder has to go, while an edited
    // row only shows its stored values again.
    const bool wasInsert = m_state == Insert;
    m_buffer.clear();
    m_original.clear();
    m_modified = false;
    m_insertRaw = -1;
    setState(Browse);
    if (wasInsert) {
        const int row = m_cur;
        removeVisibleRow(row);
        m_cur = -2;
        // The row that followed moves up to this index. If the placeholder was last, say index 3
        // with 3 rows left, the cursor goes to index 2.
        setCursor(std::min(row, recordCount() - 1));
        m_eof = recordCount() == 0;
        m_bof = m_cur <= 0;
    } else {
        emit rowChanged(m_cur);
    }
    if (afterCancel)
        afterCancel(*this);
}

QString Dataset::goneMessage() const
{
    const QString what = subject();
    return what.isEmpty()
               ? QStringLiteral("Inregistrarea nu mai exista: a fost modificata sau stearsa de alt utilizator. Nu s-a "
                                "scris nimic.")
               : QStringLiteral("Inregistrarea din %1 nu mai exista: a fost modificata sau stearsa de alt utilizator. "
                                "Nu s-a scris nimic.")
                     .arg(what);
}

void Dataset::deleteRecord()
{
    checkWritable();
    // A new record has not reached the server, so dropping its placeholder is all there is to do.
    if (m_state == Insert) {
        cancel();
        return;
    }
    // Unsaved changes are dropped, since the record goes anyway and its key is read from the
    // stored values.
    if (isEditing())
        cancel();
    if (recordCount() == 0)
        throw DbError(QStringLiteral("%1: nu exista nicio inregistrare de sters").arg(objectName()));
    const Connection::ActionScope action(m_conn);
    if (beforeDelete)
        beforeDelete(*this);
    if (m_updateTable.isEmpty() || m_keyFields.isEmpty())
        throw DbError(QStringLiteral("%1: nu este definita tabela de actualizat sau cheia ei").arg(objectName()));
    const RowId id = rowIdAt(m_cur);
    QStringList keyCols;
    std::vector<QVariant> keyVals;
    for (const QString& k : m_keyFields) {
        Field& f = field(k);
        keyCols << (f.m_tableColumn.isEmpty() ? f.m_name : f.m_tableColumn);
        keyVals.push_back(storedValue(id, f.m_index));
    }
    Params params;
    int n = 0;
    const QString where = whereKey(keyCols, keyVals, m_conn, params, n);
    try {
        const WriteWait wait;
        const bool outermost = m_conn->transactionDepth() == 0;
        Transaction tx(*m_conn);
        boundWrite(*m_conn, outermost);
        const Result r = m_conn->exec(QStringLiteral("delete from %1 where %2").arg(qualifiedTable(), where), params);
        // No row matched the key, so the record is reported as gone and stays in the list; it
        // leaves the screen only after the commit.
        if (r.affectedRows() == 0)
            throw DbError(goneMessage());
        if (checkWritten)
            checkWritten(*this);
        tx.commit();
    } catch (DbError& e) {
        if (e.subject().isEmpty())
            e.setSubject(subject());
        throw;
    }
    const int row = m_cur;
    removeVisibleRow(row);
    m_cur = -2;
    setCursor(std::min(row, recordCount() - 1));
    m_eof = recordCount() == 0;
    m_bof = m_cur <= 0;
    if (afterDelete)
        afterDelete(*this);
}

// ---------------------------------------------------------------- master-detail

void Dataset::setMaster(Dataset* master, const std::vector<MasterLink>& links)
{
    // Without this a dataset given another master would go on following the first one too.
    for (const auto& c : m_masterConnections)
        disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    m_links = links;
    if (!master)
        return;
    if (!master->m_details.contains(this))
        master->m_details << this;
    // Three signals cover the ways a master's record can change: a move, new rows, and the end of
    // an edit, when the link values may be different.
    m_masterConnections << connect(master, &Dataset::currentChanged, this, [this](int) { masterChanged(); });
    m_masterConnections << connect(master, &Dataset::reset, this, [this] { masterChanged(); });
    m_masterConnections << connect(master, &Dataset::stateChanged, this, [this](int s) {
        if (s == Browse)
            masterChanged();
    });
    // A master already on a record is followed from now on, not from its
    // next move.
    masterChanged();
}

bool Dataset::hasOpenDetails() const
{
    // A detail stays in its former master's list after it changes master, so each entry is checked
    // for still following this one, and for still existing.
    return std::any_of(m_details.begin(), m_details.end(),
                       [this](const QPointer<Dataset>& d) { return d && d->m_master == this && d->isOpen(); });
}

void Dataset::masterChanged()
{
    // A master read again from the database may have been written by a step
    // that wrote this detail too (a payment, a generation): the detail is
    // read again even for the same record.
    const bool reread = m_master && g_rereading == m_master;
    // A master record being edited keeps its detail until it is saved; a new
    // one has no detail rows yet, and its detail shows none (not the rows of
    // the record the master stood on before).
    if (!m_master || m_master->state() == Edit)
        return;
    Params next = m_params;
    const bool masterHasRow = m_master->isOpen() && m_master->currentRow() >= 0;
    for (const MasterLink& l : m_links)
        next.set(l.param, masterHasRow ? m_master->value(l.masterField) : QVariant(),
                 m_params.find(l.param) ? m_params.find(l.param)->type : ParamType::Auto);
    // Compares the link values already in use with the master's present ones. A parameter that was
    // not set before counts as different, so the first link leads to a read.
    bool same = true;
    for (const MasterLink& l : m_links)
        if (!sameValue(next.value(l.param), m_params.value(l.param)) || !m_params.contains(l.param))
            same = false;
    // Stored even while the detail is closed, so that its next opening uses the master's present
    // record.
    m_params = next;
    if (!isOpen())
        return;
    // The same record needs no new read unless the master itself was read again. A detail being
    // edited is left alone then, so that its typed values are not disturbed.
    if (same) {
        if (reread && !isEditing())
            refresh();
        return;
    }
    if (isEditing()) {
        if (m_modified)
            post();
        else
            cancel();
    }
    // A master without a row links to no key: the detail has no row, and
    // keeps its columns without asking the server.
    const Result none = masterHasRow ? Result() : m_result.withoutRows();
    // The empty result above has to be taken first, as closing drops m_result and with it the
    // columns.
    close();
    if (none.isValid())
        open(none);
    else
        open();
}

// Text made of spaces does not count as empty, and neither do zero and false.
bool isEmptyValue(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The dataset is returned closed and belongs to the parent, which deletes it as Qt does with child
// objects. The name matters, as it opens the error messages raised here.
Dataset* newDataset(Connection* conn, QObject* parent, const char* name, const QString& sql, bool readOnly)
{
    auto* ds = new Dataset(conn, parent);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(sql);
    ds->setReadOnly(readOnly);
    return ds;
}

// Numbers run on from the highest one: 1, 2 and 5 give 6, and gaps are not filled. Only visible
// rows count, the record being edited with its typed value. With no rows, no numbers or no such
// field the answer is 1.
int nextNumber(const Dataset& ds, const QString& field)
{
    const Field* f = ds.findField(field);
    int max = 0;
    if (f)
        for (int row = 0; row < ds.recordCount(); ++row) {
            const QVariant v = ds.valueAt(row, f->index());
            if (v.isValid() && !v.isNull())
                max = std::max(max, v.toInt());
        }
    return max + 1;
}

} // namespace yrk::db
