/*
 * Turns a grid layout into JSON bytes and back. Enumerations travel as short names looked up in
 * the tables below, and condition values travel with a type tag, so both directions must agree on
 * the same words. Reading checks the format name and version first, then fills a fresh layout
 * section by section. Absent sections and most absent keys fall back to defaults, while an unknown
 * operator, an unknown summary kind or a column without a field makes the whole read fail, so the
 * caller never gets a half-filled layout.
 */
#include "platform/grid/gridlayout.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace yrk::grid {

namespace {

const QString kFormat = QStringLiteral("yrk-grid-layout");
// Reading refuses a higher number than this and accepts equal or lower ones, so raise it when
// older readers could no longer understand the text.
constexpr int kVersion = 1;

struct OpName {
    FilterOperator op;
    const char* name;
};
// Used for writing and reading. The names are stored in saved layouts: renaming one makes layouts
// that hold the old name fail as an unknown operator, and a new operator needs a row here to
// survive a round trip.
constexpr OpName kOps[] = {
    {FilterOperator::Equal, "eq"},          {FilterOperator::NotEqual, "ne"},     {FilterOperator::Less, "lt"},
    {FilterOperator::LessEqual, "le"},      {FilterOperator::Greater, "gt"},      {FilterOperator::GreaterEqual, "ge"},
    {FilterOperator::Like, "like"},         {FilterOperator::NotLike, "notlike"}, {FilterOperator::IsNull, "null"},
    {FilterOperator::IsNotNull, "notnull"},
};

struct KindName {
    SummaryKind kind;
    const char* name;
};
// Same rule as for the operators: a name missing here is written as empty text, which the reader
// refuses.
constexpr KindName kKinds[] = {
    {SummaryKind::Sum, "sum"}, {SummaryKind::Count, "count"}, {SummaryKind::Min, "min"},
    {SummaryKind::Max, "max"}, {SummaryKind::Average, "avg"},
};

QString opName(FilterOperator op)
{
    for (const auto& o : kOps)
        if (o.op == op)
            return QString::fromLatin1(o.name);
    return {};
}

// Values keep their type, so that a condition on a Boolean or a date
// compares the same way after a restore.
QJsonObject valueToJson(const QVariant& v)
{
    QJsonObject o;
    // Invalid and typed null values are both written as "null" with no value key, and both come
    // back as an invalid QVariant.
    if (!v.isValid() || v.isNull()) {
        o[QStringLiteral("type")] = QStringLiteral("null");
        return o;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        o[QStringLiteral("type")] = QStringLiteral("bool");
        o[QStringLiteral("value")] = v.toBool();
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        o[QStringLiteral("type")] = QStringLiteral("int");
        // Written as text because a JSON number held as a double is exact only up to 2^53;
        // 9007199254740993 would lose its last digit. All the integer types come back as a 64-bit
        // integer.
        o[QStringLiteral("value")] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double:
        o[QStringLiteral("type")] = QStringLiteral("number");
        o[QStringLiteral("value")] = v.toDouble();
        break;
    case QMetaType::QDate:
        o[QStringLiteral("type")] = QStringLiteral("date");
        o[QStringLiteral("value")] = v.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::QDateTime:
        o[QStringLiteral("type")] = QStringLiteral("datetime");
        // The variant with milliseconds is needed on both sides, or an equality condition on a
        // moment with a fraction of a second would change.
        o[QStringLiteral("value")] = v.toDateTime().toString(Qt::ISODateWithMs);
        break;
    default:
        // Other types are reduced to their text and come back as strings, so a type that must keep
        // its comparison needs its own tag here and in valueFromJson().
        o[QStringLiteral("type")] = QStringLiteral("string");
        o[QStringLiteral("value")] = v.toString();
        break;
    }
    return o;
}

QVariant valueFromJson(const QJsonObject& o)
{
    // A missing or unknown tag matches no branch below and ends as an invalid QVariant, which the
    // filter treats as null.
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonValue v = o.value(QStringLiteral("value"));
    if (type == QLatin1String("bool"))
        return v.toBool();
    if (type == QLatin1String("int"))
        return v.toString().toLongLong();
    if (type == QLatin1String("number"))
        return v.toDouble();
    if (type == QLatin1String("date"))
        return QDate::fromString(v.toString(), Qt::ISODate);
    if (type == QLatin1String("datetime"))
        return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (type == QLatin1String("string"))
        return v.toString();
    return {};
}

QString footerModeName(GroupFooterMode m)
{
    switch (m) {
    case GroupFooterMode::Hidden:
        return QStringLiteral("hidden");
    case GroupFooterMode::Always:
        return QStringLiteral("always");
    // Covers WhenExpanded; fromBytes() likewise reads any name it does not recognise as that mode.
    default:
        return QStringLiteral("expanded");
    }
}

} // namespace

QByteArray GridLayout::toBytes() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = kVersion;
    QJsonArray cols;
    // The array order carries the view order; no separate position is stored.
    for (const Column& c : columns)
        cols.append(QJsonObject{{QStringLiteral("field"), c.field},
                                {QStringLiteral("visible"), c.visible},
                                {QStringLiteral("width"), c.width}});
    root[QStringLiteral("columns")] = cols;
    QJsonArray sorts;
    for (const Sort& s : sort)
        sorts.append(QJsonObject{{QStringLiteral("field"), s.field}, {QStringLiteral("descending"), s.descending}});
    root[QStringLiteral("sort")] = sorts;
    root[QStringLiteral("groups")] = QJsonArray::fromStringList(groups);
    QJsonArray conds;
    for (const FilterCondition& c : filter)
        conds.append(QJsonObject{{QStringLiteral("field"), c.field},
                                 {QStringLiteral("op"), opName(c.op)},
                                 {QStringLiteral("value"), valueToJson(c.value)},
                                 {QStringLiteral("display"), c.displayText},
                                 {QStringLiteral("enabled"), c.enabled}});
    root[QStringLiteral("filter")] = QJsonObject{{QStringLiteral("active"), filterActive},
                                                 {QStringLiteral("caseInsensitive"), filterCaseInsensitive},
                                                 {QStringLiteral("conditions"), conds}};
    QJsonArray sums;
    // The kind is found by walking the table, and the position is reduced to two words, of which
    // the reader looks only for "group".
    for (const SummarySpec& s : summaries) {
        QString kind;
        for (const auto& k : kKinds)
            if (k.kind == s.kind)
                kind = QString::fromLatin1(k.name);
        sums.append(
            QJsonObject{{QStringLiteral("field"), s.field},
                        {QStringLiteral("kind"), kind},
                        {QStringLiteral("format"), s.format},
                        {QStringLiteral("position"),
                         s.position == SummarySpec::Footer ? QStringLiteral("footer") : QStringLiteral("group")}});
    }
    root[QStringLiteral("summaries")] = sums;
    root[QStringLiteral("groupFooters")] = footerModeName(groupFooters);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<GridLayout> GridLayout::fromBytes(const QByteArray& bytes, QString* error)
{
    // Gives every refusal one exit: it fills in the reason when the caller wants one and returns
    // nullopt.
    auto fail = [&](const QString& why) -> std::optional<GridLayout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    // Two failures meet here. Broken JSON reports the parser's message, while valid JSON with
    // another root, such as "[]", has no parse error and reports "not an object".
    if (doc.isNull() || !doc.isObject())
        return fail(pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not an object"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return fail(QStringLiteral("not a grid layout"));
    // A missing version reads as 0 and is accepted.
    if (root.value(QStringLiteral("version")).toInt() > kVersion)
        return fail(QStringLiteral("layout written by a newer version"));

    GridLayout l;
    // An absent or mistyped section yields an empty array here and in the loops below, so it
    // simply adds nothing.
    for (const QJsonValue& v : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString field = o.value(QStringLiteral("field")).toString();
        if (field.isEmpty())
            return fail(QStringLiteral("column without a field"));
        // A column without a "visible" key counts as shown, and one without a width gets 0.
        l.columns.push_back(
            {field, o.value(QStringLiteral("visible")).toBool(true), o.value(QStringLiteral("width")).toInt()});
    }
    for (const QJsonValue& v : root.value(QStringLiteral("sort")).toArray()) {
        const QJsonObject o = v.toObject();
        l.sort.push_back({o.value(QStringLiteral("field")).toString(), o.value(QStringLiteral("descending")).toBool()});
    }
    for (const QJsonValue& v : root.value(QStringLiteral("groups")).toArray())
        l.groups << v.toString();
    const QJsonObject f = root.value(QStringLiteral("filter")).toObject();
    l.filterActive = f.value(QStringLiteral("active")).toBool(true);
    l.filterCaseInsensitive = f.value(QStringLiteral("caseInsensitive")).toBool();
    for (const QJsonValue& v : f.value(QStringLiteral("conditions")).toArray()) {
        const QJsonObject o = v.toObject();
        FilterCondition c;
        c.field = o.value(QStringLiteral("field")).toString();
        const QString op = o.value(QStringLiteral("op")).toString();
        // A new condition starts out as Equal, so without this flag an unknown operator would
        // silently turn into "=". Names are compared exactly, including case.
        bool known = false;
        for (const auto& k : kOps)
            if (op == QLatin1String(k.name)) {
                c.op = k.op;
                known = true;
            }
        if (!known)
            return fail(QStringLiteral("unknown filter operator %1").arg(op));
        // A condition without a value object gets an invalid value, as toObject() then gives an
        // empty object.
        c.value = valueFromJson(o.value(QStringLiteral("value")).toObject());
        c.displayText = o.value(QStringLiteral("display")).toString();
        c.enabled = o.value(QStringLiteral("enabled")).toBool(true);
        l.filter.push_back(c);
    }
    for (const QJsonValue& v : root.value(QStringLiteral("summaries")).toArray()) {
        const QJsonObject o = v.toObject();
        SummarySpec s;
        s.field = o.value(QStringLiteral("field")).toString();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        // As with operators, an unknown kind stops the read instead of leaving the default kind in
        // place.
        bool known = false;
        for (const auto& k : kKinds)
            if (kind == QLatin1String(k.name)) {
                s.kind = k.kind;
                known = true;
            }
        if (!known)
            return fail(QStringLiteral("unknown summary kind %1").arg(kind));
        s.format = o.value(QStringLiteral("format")).toString();
        // Everything except "group", including a missing key, is read as the grid footer.
        s.position = o.value(QStringLiteral("position")).toString() == QLatin1String("group") ? SummarySpec::GroupFooter
                                                                                              : SummarySpec::Footer;
        l.summaries.push_back(s);
    }
    const QString gf = root.value(QStringLiteral("groupFooters")).toString();
    l.groupFooters = gf == QLatin1String("hidden")   ? GroupFooterMode::Hidden
                     : gf == QLatin1String("always") ? GroupFooterMode::Always
                                                     : GroupFooterMode::WhenExpanded;
    return l;
}

} // namespace yrk::grid
