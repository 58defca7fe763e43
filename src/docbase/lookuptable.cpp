#include "lookuptable.h"

#include "nomenclatures/chooser.h"

namespace yrk::docbase {

QString lookupChooser(const LookupTable& table, const QString& field)
{
    const auto it = table.find(field);
    return it == table.end() ? QString() : it->second.chooser;
}

std::optional<QVariantMap> chooseSupplier(db::Dataset& header)
{
    auto row = nomenclatures::choose(QStringLiteral("TfrmPartener"),
                                     {{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}});
    if (!row)
        return std::nullopt;
    header.edit();
    header.setValue(QStringLiteral("partener"), row->value(QStringLiteral("partener")));
    return row;
}

bool runLookup(const LookupTable& table, const QString& field, db::Dataset& ds, const QVariantMap& context)
{
    const auto it = table.find(field);
    if (it == table.end())
        return false;
    const auto row = nomenclatures::choose(it->second.chooser, context);
    if (!row)
        return false;
    ds.edit();
    for (const FieldCopy& c : it->second.copy) {
        const QVariant v = row->value(c.from);
        if (c.ifEmpty && (!db::isEmptyValue(ds.value(c.to)) || db::isEmptyValue(v)))
            continue;
        ds.setValue(c.to, v);
    }
    return true;
}

void copyFilled(db::Dataset& ds, const QVariantMap& row,
                std::initializer_list<std::pair<const char*, const char*>> fromTo)
{
    for (const auto& [from, to] : fromTo) {
        const QVariant v = row.value(QString::fromLatin1(from));
        if (!db::isEmptyValue(v))
            ds.setValue(QString::fromLatin1(to), v);
    }
}

QVariantMap currentRow(const db::Dataset& ds)
{
    QVariantMap m;
    for (const QString& f : ds.fieldNames())
        m.insert(f, ds.value(f));
    return m;
}

} // namespace yrk::docbase
