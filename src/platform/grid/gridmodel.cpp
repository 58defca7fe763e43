/*
 * Shows a dataset as a table or, when grouped, as a tree of groups, records and group footers. Its
 * centre is m_order, which lists dataset rows in view order; a "position" is an index into it,
 * m_pos is the reverse map, and groups are ranges of positions. rebuildRows() derives all of this
 * in one pass: filter, sort, group, positions, summaries. Dataset signals patch single inserts and
 * removals into these lists without filtering or sorting again, and edits go back through
 * setData(). Changes to the structure must sit between the matching begin and end calls of the Qt
 * model.
 */
#include "platform/grid/gridmodel.h"

#include "platform/grid/formatfloat.h"

#include "platform/db/error.h"
#include "platform/db/typedtext.h"

#include <QCollator>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace yrk::grid {

using db::FieldType;

namespace {

bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float || t == FieldType::Numeric;
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown;
}

std::optional<double> toNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        // Text may use a decimal comma: "12,5" becomes "12.5". With a thousands point, "1.234,5"
        // becomes "1.234.5", which does not parse and gives nullopt.
        QString s = v.toString().trimmed();
        s.replace(u',', u'.');
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    return std::nullopt;
}

std::optional<QDateTime> toMoment(const QVariant& v)
{
    // A plain date stands for its midnight, so dates and date-times can be compared with each
    // other.
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    // The whole text must fit a mask. The date-only masks come first and reject text with a time
    // part, which then reaches the date-time masks.
    for (const char* fmt : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(fmt));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    for (const char* fmt : {"dd.MM.yyyy HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<bool> toBool(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    // Besides the usual spellings, the Romanian words for yes and no are accepted.
    if (s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1") || s == QLatin1String("da"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("f") || s == QLatin1String("0") || s == QLatin1String("nu"))
        return false;
    if (v.canConvert<int>())
        return v.toInt() != 0;
    return std::nullopt;
}

// Result of comparing for an operator: -1, 0, 1.
bool verdict(FilterOperator op, int c)
{
    // Each ordering operator only looks at the sign of the comparison. Pattern and null operators
    // fall to the default; acceptsRow() settles them before it gets here.
    switch (op) {
    case FilterOperator::Equal:
        return c == 0;
    case FilterOperator::NotEqual:
        return c != 0;
    case FilterOperator::Less:
        return c < 0;
    case FilterOperator::LessEqual:
        return c <= 0;
    case FilterOperator::Greater:
        return c > 0;
    case FilterOperator::GreaterEqual:
        return c >= 0;
    default:
        return false;
    }
}

template <class T> int cmp(const T& a, const T& b)
{
    // Needs only "<", so it serves numbers, strings and moments alike.
    return a < b ? -1 : (b < a ? 1 : 0);
}

QCollator& collator()
{
    // Built once, on first use, and shared by all models. It asks for Romanian order without
    // regard to case; where the platform honours that, "ana" and "Ana" compare equal and fall into
    // the same group.
    static QCollator c = [] {
        QCollator k(QLocale(QLocale::Romanian, QLocale::Romania));
        k.setCaseSensitivity(Qt::CaseInsensitive);
        return k;
    }();
    return c;
}

} // namespace

// ---------------------------------------------------------------- aggregates

void GridModel::Agg::add(double v)
{
    // The first value sets both limits. Otherwise the starting contents of min and max would take
    // part, and a zero there would be reported as the minimum of 5 and 8.
    if (count == 0) {
        min = max = v;
    } else {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    sum += v;
    ++count;
}

void GridModel::Agg::merge(const Agg& o)
{
    // An empty side must not take part, since its min and max are not real values. An empty target
    // copies the other side whole for the same reason.
    if (o.count == 0)
        return;
    if (count == 0) {
        *this = o;
        return;
    }
    sum += o.sum;
    count += o.count;
    min = std::min(min, o.min);
    max = std::max(max, o.max);
}

// ---------------------------------------------------------------- construction

GridModel::GridModel(db::Dataset* ds, QObject* parent) : QAbstractItemModel(parent), m_ds(ds)
{
    // The "about to" and "done" signals work in pairs: the first opens a model change that the
    // second closes, so neither may be connected without the other.
    connect(ds, &db::Dataset::reset, this, &GridModel::onReset);
    connect(ds, &db::Dataset::rowChanged, this, &GridModel::onRowChanged);
    connect(ds, &db::Dataset::rowAboutToBeInserted, this, &GridModel::onAboutToInsert);
    connect(ds, &db::Dataset::rowInserted, this, &GridModel::onInserted);
    connect(ds, &db::Dataset::rowAboutToBeRemoved, this, &GridModel::onAboutToRemove);
    connect(ds, &db::Dataset::rowRemoved, this, &GridModel::onRemoved);
    // Must come before rebuildRows(), which finds its sort fields through m_fieldIdx.
    resolveFields();
    rebuildRows();
}

GridModel::~GridModel() = default;

void GridModel::resolveFields()
{
    // Runs parallel to m_columns. A column whose field is not found, or any column while the
    // dataset is closed, keeps -1 and shows no value.
    m_fieldIdx.assign(m_columns.size(), -1);
    if (!m_ds || !m_ds->isOpen())
        return;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (const db::Field* f = m_ds->findField(m_columns[c].field))
            m_fieldIdx[c] = f->index();
}

void GridModel::setColumns(const std::vector<ColumnSpec>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Both lists hold column numbers of the old column list, which would point at the wrong
    // columns in the new one.
    m_sortKeys.clear();
    m_groupColumns.clear();
    resolveFields();
    rebuildRows();
    endResetModel();
}

int GridModel::addColumn(const ColumnSpec& spec)
{
    // New columns go to the end only, so the column numbers kept in the sort keys and group
    // columns stay right.
    const int c = int(m_columns.size());
    beginInsertColumns({}, c, c);
    m_columns.push_back(spec);
    // m_fieldIdx has to grow together with m_columns; the lookup below then fills in its last
    // element.
    m_fieldIdx.push_back(-1);
    if (m_ds && m_ds->isOpen())
        if (const db::Field* f = m_ds->findField(spec.field))
            m_fieldIdx.back() = f->index();
    endInsertColumns();
    return c;
}

int GridModel::columnOfField(const QString& field) const
{
    // When two columns show the same field, the first one is returned.
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

int GridModel::fieldIndex(int column) const
{
    return column >= 0 && size_t(column) < m_fieldIdx.size() ? m_fieldIdx[size_t(column)] : -1;
}

const db::Field* GridModel::field(int column) const
{
    const int fi = fieldIndex(column);
    // The stored index dates from the last resolveFields(), so it is checked against the dataset's
    // present field count before use.
    return fi >= 0 && m_ds && fi < m_ds->fieldCount() ? &m_ds->fieldAt(fi) : nullptr;
}

bool GridModel::isCheckColumn(int column) const
{
    const db::Field* f = field(column);
    // The column must be a valid number: unlike field(), the access to m_columns is not checked.
    // The same holds for caption(), alignment() and formatValue().
    return m_columns[size_t(column)].kind == ColumnSpec::CheckBox || (f && f->type() == FieldType::Boolean);
}

bool GridModel::isNumericColumn(int column) const
{
    const db::Field* f = field(column);
    return f && isNumericType(f->type());
}

QString GridModel::caption(int column) const
{
    const ColumnSpec& s = m_columns[size_t(column)];
    // The column's own caption wins, then the field's label, then the field name, so a heading is
    // empty only when all three are.
    if (!s.caption.isEmpty())
        return s.caption;
    if (const db::Field* f = field(column); f && !f->displayLabel.isEmpty())
        return f->displayLabel;
    return s.field;
}

Qt::Alignment GridModel::alignment(int column) const
{
    const ColumnSpec& s = m_columns[size_t(column)];
    // An explicit alignment sets the horizontal side and vertical centring is added to it. Without
    // one, numbers go right, check boxes to the centre and the rest left.
    if (s.alignment)
        return s.alignment | Qt::AlignVCenter;
    if (isCheckColumn(column))
        return Qt::AlignCenter;
    return (isNumericColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// ---------------------------------------------------------------- values

QVariant GridModel::value(int dsRow, int column) const
{
    const int fi = fieldIndex(column);
    // The result for a column without a field looks like a null value to the callers.
    if (fi < 0 || !m_ds)
        return {};
    return m_ds->valueAt(dsRow, fi);
}

QString GridModel::formatValue(int column, const QVariant& v) const
{
    if (isNullValue(v))
        return {};
    const db::Field* f = field(column);
    const ColumnSpec& spec = m_columns[size_t(column)];
    const FieldType type = f ? f->type() : FieldType::Unknown;
    const QString& mask = spec.displayFormat;
    // The branch follows the type of the value itself, not that of the field. Where a mask
    // applies, the column's comes first, then the field's, then a fixed default.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (!mask.isEmpty())
            return formatFloat(mask, v.toDouble());
        if (f && !f->displayFormat.isEmpty())
            return formatFloat(f->displayFormat, v.toDouble());
        if (v.typeId() == QMetaType::Double)
            return formatFloat(QString(), v.toDouble());
        return v.toString();
    case QMetaType::QDate:
        if (!mask.isEmpty())
            return formatDate(mask, v.toDate());
        // The two kinds of mask are not interchangeable: a column mask goes through formatDate(),
        // a field mask straight to QDate.
        if (f && !f->displayFormat.isEmpty())
            return v.toDate().toString(f->displayFormat); // fields carry Qt masks
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        if (!mask.isEmpty())
            return formatDateTime(mask, v.toDateTime());
        if (f && !f->displayFormat.isEmpty())
            return v.toDateTime().toString(f->displayFormat);
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Bytes in a field of any other type are taken to be UTF-8 text.
        return type == FieldType::Bytes ? QStringLiteral("(bytes)") : QString::fromUtf8(v.toByteArray());
    default: {
        QString s = v.toString();
        if (s.contains(u'\n') || s.contains(u'\r')) {
            // Cells show one line. The pair "\r\n" has to go first, or each such break would leave
            // two spaces instead of one.
            s.replace(QLatin1String("\r\n"), QLatin1String(" "));
            s.replace(u'\n', u' ');
            s.replace(u'\r', u' ');
        }
        return s;
    }
    }
}

QString GridModel::displayText(int dsRow, int column) const
{
    return formatValue(column, value(dsRow, column));
}

// ---------------------------------------------------------------- filter

void GridModel::compileFilter()
{
    // Turns each enabled condition into a form that acceptsRow() can apply without parsing the
    // value again for every record. An empty list with m_filterBlocksAll unset means that
    // everything passes.
    m_compiled.clear();
    m_filterBlocksAll = false;
    if (!m_filter.filters() || !m_ds || !m_ds->isOpen())
        return;
    for (const auto& e : m_filter.entries()) {
        const FilterCondition& c = e.condition;
        if (!c.enabled)
            continue;
        // The field is looked up in the dataset, not among the columns, so a condition may use a
        // field the grid does not show; its column is then -1.
        const db::Field* f = m_ds->findField(c.field);
        if (!f) {
            // A condition on a column that is not there lets nothing through.
            m_filterBlocksAll = true;
            return;
        }
        Compiled k;
        k.op = c.op;
        k.fieldIdx = f->index();
        k.column = columnOfField(c.field);
        k.type = f->type();
        k.valueNull = isNullValue(c.value);
        // Kept whatever the type, as it serves as the pattern for LIKE and as the fallback when
        // the value cannot be converted: "abc" on an integer field leaves num empty and is
        // compared as text.
        k.text = c.value.toString();
        if (!k.valueNull) {
            // At most one of num, flag and moment is filled, chosen by the field's type;
            // acceptsRow() relies on that when it picks its comparison.
            if (isNumericType(k.type))
                k.num = toNumber(c.value);
            else if (k.type == FieldType::Boolean)
                k.flag = toBool(c.value);
            else if (k.type == FieldType::Date || k.type == FieldType::DateTime)
                k.moment = toMoment(c.value);
        }
        m_compiled.push_back(std::move(k));
    }
}

bool GridModel::acceptsRow(int dsRow) const
{
    // Works on the result of the last compileFilter(). The conditions are joined by AND, so the
    // first one that fails ends the test.
    if (m_filterBlocksAll)
        return false;
    const bool ci = m_filter.caseInsensitive();
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const Compiled& c : m_compiled) {
        const QVariant have = m_ds->valueAt(dsRow, c.fieldIdx);
        const bool haveNull = isNullValue(have);
        switch (c.op) {
        case FilterOperator::IsNull:
            if (!haveNull)
                return false;
            continue;
        case FilterOperator::IsNotNull:
            if (haveNull)
                return false;
            continue;
        case FilterOperator::Like:
        case FilterOperator::NotLike: {
            // As in SQL, a null matches no pattern.
            if (haveNull)
                return false;
            // Text columns match on their value, the others on what the
            // grid shows.
            QString text;
            if (isTextType(c.type))
                text = have.toString();
            else if (c.column >= 0)
                text = formatValue(c.column, have);
            else if (have.typeId() == QMetaType::QDate)
                text = have.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            else
                text = have.toString();
            // Both operators share one test: the match must equal what the operator wants. For
            // "ana" and "a%" the match is true, which passes "like" and fails "not like".
            if (likeMatch(text, c.text, ci) != (c.op == FilterOperator::Like))
                return false;
            continue;
        }
        default:
            break;
        }
        // A null on either side satisfies only "= null" and "<> value".
        if (haveNull || c.valueNull) {
            // With a null record and the value 5, "<>" passes while "=" and "<" fail. With nulls
            // on both sides "=" passes and "<>" fails.
            const bool equal = haveNull && c.valueNull;
            const bool ok = c.op == FilterOperator::Equal ? equal : (c.op == FilterOperator::NotEqual ? !equal : false);
            if (!ok)
                return false;
            continue;
        }
        // The typed comparison goes first; when the condition has no typed value, or the record's
        // value gives no moment, the texts are compared instead.
        int r = 0;
        bool compared = false;
        if (c.num) {
            r = cmp(have.toDouble(), *c.num);
            compared = true;
        } else if (c.flag) {
            r = cmp(int(have.toBool()), int(*c.flag));
            compared = true;
        } else if (c.moment) {
            if (const auto h = toMoment(have)) {
                // A date in the condition means midnight, so a record at 05.03.2024 14:00 compares
                // as greater than 05.03.2024, not as equal.
                r = cmp(*h, *c.moment);
                compared = true;
            }
        }
        if (!compared)
            r = have.toString().compare(c.text, cs);
        if (!verdict(c.op, r))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- rows

void GridModel::rebuild()
{
    // For changes that can move, add or drop rows. rebuildRows() announces nothing itself, so the
    // reset has to be wrapped around it.
    beginResetModel();
    resolveFields();
    rebuildRows();
    endResetModel();
}

void GridModel::rebuildRows()
{
    // Starts from nothing on each call, so it can follow any change of data, columns, filter,
    // sorting or grouping. Field indexes must be resolved by then, and once views are attached the
    // caller must have begun a model reset.
    m_order.clear();
    m_groups.clear();
    m_rootChildren.clear();
    m_leafGroups.clear();
    m_groupedEnd = 0;
    // Positions noted for a pending insert or removal refer to the order just thrown away.
    m_pendingInsertPos = -1;
    m_pendingRemovePos = -1;
    const int n = m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
    m_order.reserve(size_t(n));
    compileFilter();
    // Has to be tested before the compiled list: a blocking condition stops compilation early,
    // possibly with an empty list, which would otherwise let every record in.
    if (m_filterBlocksAll) {
        // nothing passes
    } else if (!m_compiled.empty()) {
        for (int r = 0; r < n; ++r)
            if (acceptsRow(r))
                m_order.push_back(r);
    } else {
        m_order.resize(size_t(n));
        std::iota(m_order.begin(), m_order.end(), 0);
    }

    // Sort keys: the group columns first (groups are runs of equal keys),
    // then the sort columns.
    struct Key {
        int column;
        int fieldIdx;
        bool descending;
    };
    std::vector<Key> keys;
    // A group column takes its direction from a sort key on the same column, else ascending.
    // Grouping by column 2 with sort keys 5 ascending and 2 descending gives the keys 2
    // descending, 5 ascending.
    for (int g : m_groupColumns) {
        Qt::SortOrder order = Qt::AscendingOrder;
        for (const SortKey& s : m_sortKeys)
            if (s.column == g)
                order = s.order;
        keys.push_back({g, fieldIndex(g), order == Qt::DescendingOrder});
    }
    for (const SortKey& s : m_sortKeys) {
        // Already present among the group keys, where its direction was taken over.
        if (std::find(m_groupColumns.begin(), m_groupColumns.end(), s.column) != m_groupColumns.end())
            continue;
        keys.push_back({s.column, fieldIndex(s.column), s.order == Qt::DescendingOrder});
    }
    // A column without a field has nothing to compare, and fieldAt() below would be asked for
    // index -1.
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Key& k) { return k.fieldIdx < 0; }), keys.end());

    const size_t count = m_order.size();
    // Extracted keys, by slot (the record's place before sorting).
    struct KeyValues {
        enum Kind { Number, Text, Moment, Other } kind = Other;
        std::vector<char> isNull;
        std::vector<double> numbers;
        std::vector<std::optional<QCollatorSortKey>> texts;
        std::vector<qint64> moments;
        std::vector<QString> others;
    };
    // One set of values per key, of which only the vector matching its kind is sized. Each value
    // is read from the dataset once, so that the many comparisons of the sort touch plain arrays.
    std::vector<KeyValues> kv(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        KeyValues& v = kv[k];
        const db::Field& f = m_ds->fieldAt(keys[k].fieldIdx);
        const FieldType t = f.type();
        // Booleans sort as the numbers 0 and 1. Types outside the first three kinds are compared
        // by their plain text.
        v.kind = isNumericType(t) || t == FieldType::Boolean          ? KeyValues::Number
                 : (t == FieldType::Date || t == FieldType::DateTime) ? KeyValues::Moment
                 : isTextType(t)                                      ? KeyValues::Text
                                                                      : KeyValues::Other;
        v.isNull.resize(count);
        switch (v.kind) {
        case KeyValues::Number:
            v.numbers.resize(count);
            break;
        case KeyValues::Moment:
            v.moments.resize(count);
            break;
        case KeyValues::Text:
            v.texts.resize(count);
            break;
        case KeyValues::Other:
            v.others.resize(count);
            break;
        }
        QCollator& coll = collator();
        for (size_t i = 0; i < count; ++i) {
            const QVariant val = m_ds->valueAt(m_order[i], keys[k].fieldIdx);
            if (isNullValue(val)) {
                // The slot in the value vector keeps its default; a text slot stays without a key,
                // so the flag must be checked before the value is used.
                v.isNull[i] = 1;
                continue;
            }
            switch (v.kind) {
            case KeyValues::Number:
                v.numbers[i] = val.typeId() == QMetaType::Bool ? double(val.toBool()) : val.toDouble();
                break;
            case KeyValues::Moment:
                // Puts dates and date-times on one scale of milliseconds counted in Julian days.
                // 2440588 is the Julian day of 1 January 1970, so 2 January 1970 gives 2440589
                // days as a date, and the same as midnight UTC: one day after the epoch plus
                // 2440588.
                v.moments[i] = val.typeId() == QMetaType::QDate
                                   ? val.toDate().toJulianDay() * 86400000LL
                                   : val.toDateTime().toMSecsSinceEpoch() + 2440588LL * 86400000LL;
                break;
            case KeyValues::Text:
                // One collation key per record instead of one collation per
                // comparison.
                v.texts[i].emplace(coll.sortKey(val.toString()));
                break;
            case KeyValues::Other:
                v.others[i] = val.toString();
                break;
            }
        }
    }
    // Compares two slots, not two dataset rows, on one key and always in ascending sense; the
    // caller applies the direction. Nulls come before all values and equal each other, so a
    // descending key puts them last and grouping gathers them in one group.
    auto compareSlot = [&](size_t k, int a, int b) -> int {
        const KeyValues& v = kv[k];
        const bool na = v.isNull[size_t(a)], nb = v.isNull[size_t(b)];
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        switch (v.kind) {
        case KeyValues::Number:
            return cmp(v.numbers[size_t(a)], v.numbers[size_t(b)]);
        case KeyValues::Moment:
            return cmp(v.moments[size_t(a)], v.moments[size_t(b)]);
        case KeyValues::Text: {
            // Reduced to -1, 0 or 1, as only the sign of a sort key comparison means anything.
            const int c = v.texts[size_t(a)]->compare(*v.texts[size_t(b)]);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case KeyValues::Other:
            return cmp(v.others[size_t(a)], v.others[size_t(b)]);
        }
        return 0;
    };
    // Slot numbers are sorted instead of m_order because the extracted values are stored by slot
    // and do not move. The grouping below reads neighbours through the same list.
    std::vector<int> slotOrder(count);
    std::iota(slotOrder.begin(), slotOrder.end(), 0);
    if (!keys.empty()) {
        // The sort is stable, so records equal on all keys keep their dataset order. For such a
        // pair the function must return false both ways, as a strict ordering requires.
        std::stable_sort(slotOrder.begin(), slotOrder.end(), [&](int a, int b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const int c = compareSlot(k, a, b);
                if (c != 0)
                    return keys[k].descending ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<int> sorted(count);
        // Translates slots back to dataset rows: with m_order 0, 2, 5 and slot order 2, 0, 1 the
        // result is 5, 0, 2.
        for (size_t i = 0; i < count; ++i)
            sorted[i] = m_order[size_t(slotOrder[i])];
        m_order.swap(sorted);
    }

    // Groups: runs of equal keys, level by level.
    const int depth = int(std::min(m_groupColumns.size(), keys.size()));
    if (isGrouped() && depth > 0) {
        const bool footers = footersNeeded();
        std::vector<int> open(size_t(depth), -1); // the group being filled at each level
        // The reference may point into m_groups and is good only until that vector grows.
        auto childrenOf = [&](int g) -> std::vector<Child>& {
            return g < 0 ? m_rootChildren : m_groups[size_t(g)].children;
        };
        // Ends a group just before endPos. Its footer becomes the next sibling of the group, not a
        // child of it, so the children list of a deepest-level group stays empty; childAt(),
        // index() and rowCount() recognise such groups by that.
        auto closeGroup = [&](int g, int endPos) {
            Group& grp = m_groups[size_t(g)];
            grp.end = endPos;
            if (footers) {
                std::vector<Child>& siblings = childrenOf(grp.parent);
                grp.footerRow = int(siblings.size());
                siblings.push_back({Child::Footer, g});
            }
        };
        for (size_t i = 0; i < count; ++i) {
            // For the keys (A,1), (A,1), (A,2), (B,2) the start levels are 0, 2, 1, 0. The second
            // record joins the open groups, the third opens only a new inner group, and the fourth
            // opens both, although its inner key equals the one before.
            int startLevel = depth; // first level where this record starts a new group
            if (i == 0) {
                startLevel = 0;
            } else {
                for (int l = 0; l < depth; ++l)
                    if (compareSlot(size_t(l), slotOrder[i - 1], slotOrder[i]) != 0) {
                        startLevel = l;
                        break;
                    }
            }
            if (startLevel == depth)
                continue;
            // Inner groups close before outer ones, and all of them before the new group is added,
            // so each footer lands directly behind its own group.
            for (int l = depth - 1; l >= startLevel; --l)
                if (open[size_t(l)] >= 0) {
                    closeGroup(open[size_t(l)], int(i));
                    open[size_t(l)] = -1;
                }
            for (int l = startLevel; l < depth; ++l) {
                Group g;
                g.parent = l == 0 ? -1 : open[size_t(l - 1)];
                g.level = l;
                g.begin = int(i);
                const int id = int(m_groups.size());
                // The parent's child list is updated before the new group is pushed, since
                // push_back() may move m_groups and leave this reference dangling. The id is the
                // index the group is about to get.
                std::vector<Child>& siblings = childrenOf(g.parent);
                g.row = int(siblings.size());
                siblings.push_back({Child::Group, id});
                m_groups.push_back(std::move(g));
                open[size_t(l)] = id;
                // Collected in order of position, so their begin values rise; indexOfPosition()
                // needs that for its binary search.
                if (l == depth - 1)
                    m_leafGroups.push_back(id);
            }
        }
        // No further record follows to close the last groups, so they end at the record count.
        for (int l = depth - 1; l >= 0; --l)
            if (open[size_t(l)] >= 0)
                closeGroup(open[size_t(l)], int(count));
        // Positions from here on belong to records inserted after the rebuild, which hang directly
        // under the root until the next one.
        m_groupedEnd = int(count);
    }
    rebuildPositions();
    computeSummaries();
}

void GridModel::rebuildPositions()
{
    const int n = m_ds && m_ds->isOpen() ? m_ds->recordCount() : 0;
    // Dataset rows that the filter left out keep -1. For the order 5, 0, 2 the entry for row 5 is
    // 0, for row 0 it is 1 and for row 2 it is 2.
    m_pos.assign(size_t(n), -1);
    for (size_t i = 0; i < m_order.size(); ++i)
        if (m_order[i] < n)
            m_pos[size_t(m_order[i])] = int(i);
}

bool GridModel::footersNeeded() const
{
    // The tree gets footer rows for every mode except Hidden; the difference between the other two
    // modes does not change the model.
    return isGrouped() && m_groupFooterMode != GroupFooterMode::Hidden && hasGroupFooterSummaries();
}

void GridModel::setSortKeys(const std::vector<SortKey>& keys)
{
    beginResetModel();
    m_sortKeys = keys;
    rebuildRows();
    endResetModel();
}

void GridModel::setGroupColumns(const std::vector<int>& columns)
{
    configure(m_sortKeys, columns);
}

void GridModel::configure(const std::vector<SortKey>& keys, const std::vector<int>& groupColumns)
{
    beginResetModel();
    m_sortKeys.clear();
    for (const SortKey& k : keys)
        if (k.column >= 0 && size_t(k.column) < m_columns.size())
            m_sortKeys.push_back(k);
    m_groupColumns.clear();
    // Numbers outside the column list are dropped, and a repeated column counts once, at the level
    // where it first appears.
    for (int c : groupColumns)
        if (c >= 0 && size_t(c) < m_columns.size()
            && std::find(m_groupColumns.begin(), m_groupColumns.end(), c) == m_groupColumns.end())
            m_groupColumns.push_back(c);
    rebuildRows();
    endResetModel();
}

void GridModel::settle()
{
    // Ends a pending edit: a changed record is posted, an untouched one cancelled. Either may make
    // the dataset signal row changes, so row numbers taken before the call need to be looked up
    // again.
    if (!m_ds || !m_ds->isEditing())
        return;
    if (m_ds->isModified())
        m_ds->post();
    else
        m_ds->cancel();
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // A column number outside the list, such as -1, removes the sorting.
    if (column < 0 || size_t(column) >= m_columns.size())
        setSortKeys({});
    else
        setSortKeys({{column, order}});
}

void GridModel::setGroupFooterMode(GroupFooterMode mode)
{
    // Footers are rows of the tree, so the rows are rebuilt when they appear or disappear, and
    // left alone otherwise.
    const bool before = footersNeeded();
    m_groupFooterMode = mode;
    if (before != footersNeeded())
        rebuild();
}

// ---------------------------------------------------------------- summaries

void GridModel::setSummaries(const std::vector<SummarySpec>& summaries)
{
    const bool before = footersNeeded();
    m_summaries = summaries;
    // A rebuild computes the summaries as its last step and its reset refreshes the views. Without
    // one, the values are computed here and announced by their own signal.
    if (before != footersNeeded()) {
        rebuild();
    } else {
        computeSummaries();
        emit summariesChanged();
    }
}

bool GridModel::hasFooterSummaries() const
{
    return std::any_of(m_summaries.begin(), m_summaries.end(),
                       [](const SummarySpec& s) { return s.position == SummarySpec::Footer; });
}

bool GridModel::hasGroupFooterSummaries() const
{
    return std::any_of(m_summaries.begin(), m_summaries.end(),
                       [](const SummarySpec& s) { return s.position == SummarySpec::GroupFooter; });
}

double GridModel::numericValue(int dsRow, int fieldIdx, bool& isNull) const
{
    const QVariant v = m_ds->valueAt(dsRow, fieldIdx);
    isNull = isNullValue(v);
    if (isNull)
        return 0;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value that is not null but cannot be read as a number counts as 0, so it still raises the
    // count.
    return ok ? d : 0;
}

void GridModel::computeSummaries()
{
    // Clears the request, so a timer still waiting from scheduleSummaries() finds nothing left to
    // do.
    m_summariesPending = false;
    const size_t ns = m_summaries.size();
    // Sized before the early return, so the aggregate lists match m_summaries by index even when
    // the dataset is closed.
    m_footerAggs.assign(ns, Agg{});
    for (Group& g : m_groups)
        g.aggs.assign(ns, Agg{});
    if (!m_ds || !m_ds->isOpen() || ns == 0)
        return;
    for (size_t s = 0; s < ns; ++s) {
        const db::Field* f = m_ds->findField(m_summaries[s].field);
        if (!f)
            continue;
        const int fi = f->index();
        const bool numeric = isNumericType(f->type()) || f->type() == FieldType::Boolean;
        auto addRow = [&](Agg& a, int dsRow) {
            bool isNull = false;
            // Fields that are not numeric add 0 for each value that is not null, which is enough
            // for counting them.
            const double v = numeric ? numericValue(dsRow, fi, isNull) : 0;
            if (!numeric)
                isNull = isNullValue(m_ds->valueAt(dsRow, fi));
            if (!isNull)
                a.add(v);
        };
        if (m_summaries[s].position == SummarySpec::Footer) {
            // Runs over every position, so records inserted under the root since the last rebuild
            // are in the grid total although they belong to no group.
            for (int dsRow : m_order)
                addRow(m_footerAggs[s], dsRow);
        } else {
            // Only the deepest groups read records. Outer groups are merged from their children,
            // so leaf sums of 10 and 5 give the parent 15 without reading anything twice.
            for (int g : m_leafGroups) {
                Group& grp = m_groups[size_t(g)];
                for (int p = grp.begin; p < grp.end; ++p)
                    addRow(grp.aggs[s], m_order[size_t(p)]);
            }
            // Parents come before their children in m_groups.
            for (size_t g = m_groups.size(); g-- > 0;)
                if (m_groups[g].parent >= 0)
                    m_groups[size_t(m_groups[g].parent)].aggs[s].merge(m_groups[g].aggs[s]);
        }
    }
}

void GridModel::scheduleSummaries()
{
    // Many row changes in one pass of the event loop lead to one computation. The timer has this
    // model as its context, so it does not fire once the model is gone.
    if (m_summaries.empty() || m_summariesPending)
        return;
    m_summariesPending = true;
    QTimer::singleShot(0, this, [this] {
        // The summaries were computed by another path in the meantime, so the work and the signal
        // are skipped.
        if (!m_summariesPending)
            return;
        computeSummaries();
        emit summariesChanged();
    });
}

int GridModel::summaryIndex(int column, SummarySpec::Position pos) const
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return -1;
    // The first summary of the column at that position is the one shown; further ones on the same
    // field are still computed but not found here.
    for (size_t s = 0; s < m_summaries.size(); ++s)
        if (m_summaries[s].position == pos
            && m_summaries[s].field.compare(m_columns[size_t(column)].field, Qt::CaseInsensitive) == 0)
            return int(s);
    return -1;
}

QVariant GridModel::summaryValue(const SummarySpec& s, const Agg& a) const
{
    // Over no values, count and sum are still meaningful, while minimum, maximum and average
    // return an invalid value that summaryText() shows as empty. This also avoids dividing by
    // zero.
    switch (s.kind) {
    case SummaryKind::Count:
        return a.count;
    case SummaryKind::Sum:
        return a.sum;
    case SummaryKind::Min:
        return a.count ? QVariant(a.min) : QVariant();
    case SummaryKind::Max:
        return a.count ? QVariant(a.max) : QVariant();
    case SummaryKind::Average:
        return a.count ? QVariant(a.sum / a.count) : QVariant();
    }
    return {};
}

QString GridModel::summaryText(const SummarySpec& s, const Agg& a) const
{
    const QVariant v = summaryValue(s, a);
    if (!v.isValid())
        return {};
    // The summary's own mask wins. A count without one is shown as a plain whole number, without
    // the column's mask, which would give three records decimals under a money format.
    if (!s.format.isEmpty())
        return formatFloat(s.format, v.toDouble());
    if (s.kind == SummaryKind::Count)
        return QString::number(a.count);
    const int col = columnOfField(s.field);
    if (col >= 0 && !m_columns[size_t(col)].displayFormat.isEmpty())
        return formatFloat(m_columns[size_t(col)].displayFormat, v.toDouble());
    return formatFloat(QString(), v.toDouble());
}

QString GridModel::footerText(int column) const
{
    const int s = summaryIndex(column, SummarySpec::Footer);
    return s < 0 ? QString() : summaryText(m_summaries[size_t(s)], m_footerAggs[size_t(s)]);
}

QVariant GridModel::footerValue(int column) const
{
    const int s = summaryIndex(column, SummarySpec::Footer);
    return s < 0 ? QVariant() : summaryValue(m_summaries[size_t(s)], m_footerAggs[size_t(s)]);
}

// ---------------------------------------------------------------- mapping

GridModel::Child GridModel::childAt(const QModelIndex& index) const
{
    // The internal id names the parent: 0 is the root, and anything else is the parent's index in
    // m_groups plus one, so children of group 0 carry 1.
    const quintptr id = index.internalId();
    const int row = index.row();
    if (id == 0) {
        // Without groups the row is the position itself. This includes a grouped grid with no
        // records, which has no group nodes.
        if (!isGrouped() || m_groups.empty())
            return {Child::Leaf, row};
        return m_rootChildren[size_t(row)];
    }
    const Group& g = m_groups[size_t(id - 1)];
    // A deepest-level group lists no children; its rows are offsets into its range of positions,
    // so row 2 of a group beginning at 7 is position 9.
    if (g.children.empty())
        return {Child::Leaf, g.begin + row};
    return g.children[size_t(row)];
}

int GridModel::positionOfDatasetRow(int dsRow) const
{
    return dsRow >= 0 && size_t(dsRow) < m_pos.size() ? m_pos[size_t(dsRow)] : -1;
}

QModelIndex GridModel::indexOfPosition(int position, int column) const
{
    if (position < 0 || size_t(position) >= m_order.size())
        return {};
    if (!isGrouped() || m_groups.empty())
        return createIndex(position, column, quintptr(0));
    // Records added after the last rebuild are in no group, so they are searched for among the
    // root's children.
    if (position >= m_groupedEnd) {
        for (size_t r = 0; r < m_rootChildren.size(); ++r)
            if (m_rootChildren[r].kind == Child::Leaf && m_rootChildren[r].index == position)
                return createIndex(int(r), column, quintptr(0));
        return {};
    }
    // Finds the first deepest-level group that begins after the position; the one before it holds
    // the record. With groups beginning at 0, 3 and 7, position 4 belongs to the group at 3 and is
    // its row 1.
    const auto it = std::upper_bound(m_leafGroups.begin(), m_leafGroups.end(), position,
                                     [this](int pos, int g) { return pos < m_groups[size_t(g)].begin; });
    if (it == m_leafGroups.begin())
        return {};
    const int g = *(it - 1);
    return createIndex(position - m_groups[size_t(g)].begin, column, quintptr(g + 1));
}

QModelIndex GridModel::indexOfDatasetRow(int dsRow, int column) const
{
    return indexOfPosition(positionOfDatasetRow(dsRow), column);
}

GridModel::NodeKind GridModel::kind(const QModelIndex& index) const
{
    if (!index.isValid())
        return NodeKind::Data;
    switch (childAt(index).kind) {
    case Child::Group:
        return NodeKind::Group;
    case Child::Footer:
        return NodeKind::GroupFooter;
    default:
        return NodeKind::Data;
    }
}

int GridModel::position(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    const Child c = childAt(index);
    // Groups and footers have no position of their own and give -1, which datasetRow() passes on.
    return c.kind == Child::Leaf ? c.index : -1;
}

int GridModel::datasetRow(const QModelIndex& index) const
{
    const int p = position(index);
    return p < 0 || size_t(p) >= m_order.size() ? -1 : m_order[size_t(p)];
}

int GridModel::groupLevel(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    const Child c = childAt(index);
    // A record lies one level below its group, and at level 0 directly under the root. A footer
    // has the level of the group it closes.
    if (c.kind == Child::Leaf)
        return index.internalId() == 0 ? 0 : m_groups[size_t(index.internalId() - 1)].level + 1;
    return m_groups[size_t(c.index)].level;
}

QString GridModel::groupText(const QModelIndex& index) const
{
    const Child c = childAt(index);
    if (c.kind != Child::Group)
        return {};
    const Group& g = m_groups[size_t(c.index)];
    // All records of a group compare equal on its column, so the first one supplies the text.
    const int column = m_groupColumns[size_t(g.level)];
    return caption(column) + QStringLiteral(" : ") + displayText(m_order[size_t(g.begin)], column);
}

QVariantList GridModel::groupPath(const QModelIndex& index) const
{
    QVariantList path;
    const Child c = childAt(index);
    if (c.kind == Child::Leaf)
        return path;
    // Climbs from the group to the root and prepends each key, so the path starts with the
    // outermost group. A footer gives the path of its group. Since it holds values instead of
    // indexes, the path can be looked up again after a model reset.
    for (int g = c.index; g >= 0; g = m_groups[size_t(g)].parent) {
        const Group& grp = m_groups[size_t(g)];
        path.prepend(value(m_order[size_t(grp.begin)], m_groupColumns[size_t(grp.level)]));
    }
    return path;
}

QModelIndex GridModel::indexOfGroupPath(const QVariantList& path) const
{
    QModelIndex parent;
    // Descends one level per key and compares it with the raw value of each group's first record.
    // A key that is not found gives an invalid index, and so does an empty path, since the search
    // starts at the root.
    for (const QVariant& key : path) {
        const int rows = rowCount(parent);
        QModelIndex found;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = index(r, 0, parent);
            const Child c = childAt(i);
            if (c.kind != Child::Group)
                continue;
            const Group& g = m_groups[size_t(c.index)];
            if (value(m_order[size_t(g.begin)], m_groupColumns[size_t(g.level)]) == key) {
                found = i;
                break;
            }
        }
        if (!found.isValid())
            return {};
        parent = found;
    }
    return parent;
}

std::pair<int, int> GridModel::groupRange(const QModelIndex& index) const
{
    const Child c = childAt(index);
    // The range is half open: a record at position 4 gives 4 to 5, and a group or its footer gives
    // the group's whole range.
    if (c.kind == Child::Leaf)
        return {c.index, c.index + 1};
    const Group& g = m_groups[size_t(c.index)];
    return {g.begin, g.end};
}

QString GridModel::groupFooterText(const QModelIndex& index, int column) const
{
    const Child c = childAt(index);
    // Accepts the group row as well as its footer row, as both carry the group's index.
    if (c.kind == Child::Leaf)
        return {};
    const int s = summaryIndex(column, SummarySpec::GroupFooter);
    return s < 0 ? QString() : summaryText(m_summaries[size_t(s)], m_groups[size_t(c.index)].aggs[size_t(s)]);
}

QVariant GridModel::groupFooterValue(const QModelIndex& index, int column) const
{
    const Child c = childAt(index);
    if (c.kind == Child::Leaf)
        return {};
    const int s = summaryIndex(column, SummarySpec::GroupFooter);
    return s < 0 ? QVariant() : summaryValue(m_summaries[size_t(s)], m_groups[size_t(c.index)].aggs[size_t(s)]);
}

// ---------------------------------------------------------------- QAbstractItemModel

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= int(m_columns.size()))
        return {};
    if (!parent.isValid()) {
        // Must count root rows exactly as rowCount() does, and the count for groups below must
        // agree in the same way.
        const size_t n = isGrouped() && !m_groups.empty() ? m_rootChildren.size() : m_order.size();
        return size_t(row) < n ? createIndex(row, column, quintptr(0)) : QModelIndex();
    }
    const Child c = childAt(parent);
    if (c.kind != Child::Group)
        return {};
    const Group& g = m_groups[size_t(c.index)];
    const int n = g.children.empty() ? g.end - g.begin : int(g.children.size());
    // The group's index plus one goes into the child, which is how childAt() and parent() find
    // their way back.
    return row < n ? createIndex(row, column, quintptr(c.index + 1)) : QModelIndex();
}

QModelIndex GridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    const Group& g = m_groups[size_t(child.internalId() - 1)];
    // The parent is always given in column 0. For an outermost group g.parent is -1, so the id
    // becomes 0, the mark for a child of the root.
    return createIndex(g.row, 0, quintptr(g.parent + 1));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(isGrouped() && !m_groups.empty() ? m_rootChildren.size() : m_order.size());
    // Following the Qt convention, only column 0 has children.
    if (parent.column() != 0)
        return 0;
    const Child c = childAt(parent);
    if (c.kind != Child::Group)
        return 0;
    const Group& g = m_groups[size_t(c.index)];
    return g.children.empty() ? g.end - g.begin : int(g.children.size());
}

int GridModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

bool GridModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    return parent.column() == 0 && childAt(parent).kind == Child::Group;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const int col = index.column();
    const Child c = childAt(index);
    // Group and footer rows are answered completely here, so the code below can rely on c.index
    // being a position.
    if (c.kind != Child::Leaf) {
        switch (role) {
        case Qt::DisplayRole:
            // The caption and key appear once, in column 0; the other cells of a group row are
            // empty.
            if (c.kind == Child::Group)
                return col == 0 ? groupText(index) : QString();
            return groupFooterText(index, col);
        case Qt::TextAlignmentRole:
            return int(alignment(col));
        case NodeKindRole:
            return int(c.kind == Child::Group ? NodeKind::Group : NodeKind::GroupFooter);
        case DatasetRowRole:
            return -1;
        case GroupLevelRole:
            return m_groups[size_t(c.index)].level;
        default:
            return {};
        }
    }
    if (size_t(c.index) >= m_order.size())
        return {};
    const int dsRow = m_order[size_t(c.index)];
    switch (role) {
    case Qt::DisplayRole:
        // Check columns show their state through CheckStateRole, so no "True" or "False" is drawn
        // beside the box.
        if (isCheckColumn(col))
            return {};
        return displayText(dsRow, col);
    case Qt::EditRole: {
        const QVariant v = value(dsRow, col);
        if (isCheckColumn(col))
            return v;
        if (v.typeId() == QMetaType::Double) {
            // The editor gets the shortest digits that give the same number back, without the
            // display mask. Under a mask with two decimals 12.3456 is still edited in full, so
            // opening and closing the editor loses no digits.
            QString s = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
            s.replace(u'.', formatSettings().decimalSeparator);
            return s;
        }
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        // A null is edited as an empty string, not as an invalid value.
        return isNullValue(v) ? QVariant(QString()) : QVariant(v.toString());
    }
    case Qt::CheckStateRole:
        // A null shows as an unchecked box.
        if (isCheckColumn(col))
            return value(dsRow, col).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return int(alignment(col));
    case DatasetRowRole:
        return dsRow;
    case NodeKindRole:
        return int(NodeKind::Data);
    case GroupLevelRole:
        return groupLevel(index);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

bool GridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size()
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // The text becomes the column's own caption and so takes precedence in caption(); an empty
    // text brings the field's label or name back.
    m_columns[size_t(section)].caption = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (childAt(index).kind != Child::Leaf)
        return fl;
    // Tells views that they need not ask records for children.
    fl |= Qt::ItemNeverHasChildren;
    const int col = index.column();
    const db::Field* f = field(col);
    // Everything must agree: the dataset and the field accept writes, the column is not read-only,
    // and the field belongs to the updated table or is calculated. A column without a field is
    // never writable.
    const bool writable = m_ds && !m_ds->isReadOnly() && f && !f->readOnly && !m_columns[size_t(col)].readOnly
                          && (f->belongsToUpdateTable() || f->isCalculated());
    // Check columns are toggled in place and get no text editor.
    if (writable)
        fl |= isCheckColumn(col) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int dsRow = datasetRow(index);
    const int fi = fieldIndex(index.column());
    if (dsRow < 0 || fi < 0 || !m_ds)
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // Throws db::UserError for text that does not suit the field. It runs before the record is
    // changed or left, so a refused entry leaves the dataset as it was.
    if (v.typeId() == QMetaType::QString)
        refuseUnreadable(index.column(), v.toString());
    if (m_ds->currentRow() != dsRow) {
        // Settling a pending record elsewhere may drop it and shift the rows.
        const QPersistentModelIndex target(index);
        settle();
        const int row = datasetRow(target);
        if (row < 0)
            return false;
        // Record numbers start at 1, dataset rows at 0.
        m_ds->setRecNo(row + 1);
    }
    // what the write refuses names the column as its heading reads
    const db::Dataset::WritingAs named(*m_ds, m_ds->fieldAt(fi).name(), caption(index.column()));
    m_ds->fieldAt(fi).setValue(v);
    return true;
}

void GridModel::refuseUnreadable(int column, const QString& text) const
{
    const db::Field* f = field(column);
    const QString t = text.trimmed();
    // Empty text is not checked, since it stands for clearing the cell.
    if (!f || t.isEmpty())
        return;
    bool ok = true;
    // Only whether the text can be read matters here; the parsed values are discarded. 3000000000
    // fails for Integer, which must fit 32 bits, and passes for LargeInt.
    switch (f->type()) {
    case db::FieldType::Integer:
        t.toInt(&ok);
        break;
    case db::FieldType::LargeInt:
        t.toLongLong(&ok);
        break;
    case db::FieldType::Float:
    case db::FieldType::Numeric:
        ok = db::readNumber(t).has_value();
        break;
    case db::FieldType::Date:
        ok = db::readDate(t).isValid();
        break;
    default:
        break;
    }
    if (!ok)
        throw db::UserError(
            QStringLiteral("'%1' nu este o valoare valida pentru campul %2").arg(text, caption(column)));
    // What the column cannot hold is refused in the cell, by the column's caption.
    const bool number = f->type() == db::FieldType::Float || f->type() == db::FieldType::Numeric;
    // A number the column would show as 0 (0,0000001 under three decimals)
    // is refused: the clerk would read nothing where something is kept.
    if (number) {
        // The dereference is sound because the check above has thrown for any text of a number
        // field that readNumber() rejects.
        const double d = *db::readNumber(t);
        // The number is formatted as the cell would show it and then read back. A shown text that
        // cannot be read back as a number does not lead to a refusal.
        const QString shown = formatValue(column, d);
        if (const std::optional<double> back = db::readNumber(shown); d != 0 && back && *back == 0)
            throw db::UserError(QStringLiteral("'%1' este mai mic decat arata campul %2 (s-ar vedea %3)")
                                    .arg(text, caption(column), shown.trimmed()));
    }
    db::refuseUnholdable(*f, text, number ? QVariant(*db::readNumber(t)) : QVariant(text), caption(column));
}

// ---------------------------------------------------------------- dataset signals

void GridModel::onReset()
{
    beginResetModel();
    // The dataset may have come back with other fields, so the indexes are looked up again before
    // the rows are built.
    resolveFields();
    rebuildRows();
    endResetModel();
}

void GridModel::onRowChanged(int dsRow)
{
    const int p = positionOfDatasetRow(dsRow);
    // A record hidden by the filter has no position, so no cell is refreshed. A visible one keeps
    // its place even if the new value would sort, group or filter it differently; that waits for
    // the next rebuild.
    if (p >= 0 && !m_columns.empty()) {
        const QModelIndex first = indexOfPosition(p, 0);
        if (first.isValid())
            emit dataChanged(first, first.siblingAtColumn(int(m_columns.size()) - 1));
    }
    scheduleSummaries();
}

void GridModel::onAboutToInsert(int dsRow)
{
    const int n = m_ds->recordCount(); // before the insert
    int pos;
    if (isGrouped() && !m_groups.empty()) {
        // The new record has no group yet, so it goes behind the last root row instead of into the
        // tree.
        pos = int(m_order.size());
        beginInsertRows({}, int(m_rootChildren.size()), int(m_rootChildren.size()));
    } else {
        // The record goes in front of the one that now has this row number, or at the end when it
        // is appended or that neighbour is filtered out.
        pos = dsRow >= n ? int(m_order.size()) : positionOfDatasetRow(dsRow);
        if (pos < 0)
            pos = int(m_order.size());
        beginInsertRows({}, pos, pos);
    }
    // Keeps the place for onInserted(), as the row numbers will have shifted by then. The record
    // is shown there without being tested by the filter.
    m_pendingInsertPos = pos;
}

void GridModel::onInserted(int dsRow)
{
    if (m_pendingInsertPos < 0)
        return;
    // Rows at or after the new one move up before it is inserted. With the order 2, 0, 1 and a new
    // row 1 at position 2, the result is 3, 0, 1, 2.
    for (int& r : m_order)
        if (r >= dsRow)
            ++r;
    m_order.insert(m_order.begin() + m_pendingInsertPos, dsRow);
    if (isGrouped() && !m_groups.empty())
        m_rootChildren.push_back({Child::Leaf, m_pendingInsertPos});
    m_pendingInsertPos = -1;
    // Must be done before endInsertRows(), after which views may ask for the new row.
    rebuildPositions();
    endInsertRows();
    scheduleSummaries();
}

void GridModel::onAboutToRemove(int dsRow)
{
    m_pendingRemoveRebuild = false;
    m_pendingRemovePos = positionOfDatasetRow(dsRow);
    // The record is filtered out, so no row disappears and no removal is begun; onRemoved() still
    // renumbers the others.
    if (m_pendingRemovePos < 0)
        return;
    if (isGrouped() && !m_groups.empty()) {
        if (m_pendingRemovePos < m_groupedEnd) {
            // A record inside a group: the groups are rebuilt afterwards.
            m_pendingRemoveRebuild = true;
            // Left open on purpose: onRemoved() ends the reset once the dataset has dropped the
            // record.
            beginResetModel();
            return;
        }
        for (size_t r = 0; r < m_rootChildren.size(); ++r)
            if (m_rootChildren[r].kind == Child::Leaf && m_rootChildren[r].index == m_pendingRemovePos) {
                beginRemoveRows({}, int(r), int(r));
                return;
            }
        m_pendingRemoveRebuild = true;
        beginResetModel();
        return;
    }
    beginRemoveRows({}, m_pendingRemovePos, m_pendingRemovePos);
}

void GridModel::onRemoved(int dsRow)
{
    const int pos = m_pendingRemovePos;
    // Cleared first, so that nothing refers to the old position once the lists change.
    m_pendingRemovePos = -1;
    if (m_pendingRemoveRebuild) {
        m_pendingRemoveRebuild = false;
        // All lists are derived afresh from the shortened dataset, so none of the patching below
        // is needed.
        resolveFields();
        rebuildRows();
        endResetModel();
        return;
    }
    if (pos >= 0)
        m_order.erase(m_order.begin() + pos);
    // Also needed when the removed record was hidden, because the rows behind it have moved. After
    // row 1 goes, the order 3, 0, 2 becomes 2, 0, 1.
    for (int& r : m_order)
        if (r > dsRow)
            --r;
    // Only a record behind m_groupedEnd gets here in a grouped grid, so the group ranges lie
    // before it and stay valid.
    if (pos >= 0 && isGrouped() && !m_groups.empty()) {
        for (size_t r = 0; r < m_rootChildren.size(); ++r)
            if (m_rootChildren[r].kind == Child::Leaf && m_rootChildren[r].index == pos) {
                m_rootChildren.erase(m_rootChildren.begin() + qsizetype(r));
                break;
            }
        // The remaining loose records store positions, and those behind the removed one have moved
        // down by one.
        for (Child& c : m_rootChildren)
            if (c.kind == Child::Leaf && c.index > pos)
                --c.index;
    }
    rebuildPositions();
    // Matches the begin call, which was made only when the record had a position.
    if (pos >= 0)
        endRemoveRows();
    scheduleSummaries();
}

} // namespace yrk::grid
