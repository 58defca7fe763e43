/*
 * Turns a field name into a chooser call and copies the chosen row into a dataset's record. An
 * editor's table starts as a selection from the shared one, with its own entries laid over it by
 * lookupsOf(). runHeaderLookup() adds the context that depends on the header and hands over to
 * runLookup(), which shows the chooser and writes the fields. The supplier functions and the copy
 * helpers work without a table, for lookups that need the chosen row itself. The writers that
 * start from a chosen row put the record into edit only once there is one, so a cancelled chooser
 * leaves it as it was.
 */
#include "lookuptable.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/ui/services.h"

namespace yrk::docbase {

// The table is built on the first call and the same object is returned afterwards. lookupsOf()
// copies entries out of it, so an editor's own lookups never alter the shared ones.
const LookupTable& commonLookups()
{
    // For a chooser column named like the record's field: one("TfrmUm", "um") copies um into um.
    // Entries whose names differ, such as magazie into magazie_sursa, are written out in full.
    const auto one = [](const char* chooser, const char* field) {
        return Lookup{QString::fromLatin1(chooser), {{QString::fromLatin1(field), QString::fromLatin1(field)}}};
    };
    // Shared by conts and conta: choosing from either box replaces all three fields, so they come
    // from the same row.
    const Lookup account = {QStringLiteral("TfrmConta"),
                            {{"conts", "conts"}, {"conta", "conta"}, {"gr_chelt_ven_postc", "gr_chelt_ven_postc"}}};
    static const LookupTable m = {
        {QStringLiteral("magazie_sursa"), {QStringLiteral("TfrmMagazie"), {{"magazie", "magazie_sursa"}}}},
        {QStringLiteral("magazie"), one("TfrmMagazie", "magazie")},
        {QStringLiteral("partener_punct_lucru"), one("TfrmPartenerPunctLucru", "partener_punct_lucru")},
        {QStringLiteral("eu_punct_lucru"), one("TfrmEu_punct_lucru", "eu_punct_lucru")},
        {QStringLiteral("emitent"), one("TfrmEmitenti", "emitent")},
        {QStringLiteral("gr_doc"), one("TfrmGrDoc", "gr_doc")},
        {QStringLiteral("mod_livrare_marfa"), one("TfrmModLivrareMarfa", "mod_livrare_marfa")},
        {QStringLiteral("transport"), one("TfrmDiscountAlteTransport", "transport")},
        {QStringLiteral("com_int"), {QStringLiteral("TfrmCom_int"), {{"com_int", "com_int"}, {"loc", "loc"}}}},
        {QStringLiteral("loc"), one("TfrmLoc", "loc")},
        {QStringLiteral("activitate"), one("TfrmActivitate", "activitate")},
        {QStringLiteral("detaliu_articol"), one("TfrmDetaliu_articol", "detaliu_articol")},
        {QStringLiteral("um"), one("TfrmUm", "um")},
        {QStringLiteral("proc_tva"), one("TfrmTVA", "proc_tva")},
        {QStringLiteral("proc_tva_inclus"), {QStringLiteral("TfrmTVA"), {{"proc_tva", "proc_tva_inclus"}}}},
        {QStringLiteral("conts"), account},
        {QStringLiteral("conta"), account},
        {QStringLiteral("gr_chelt_ven_postc"), one("TfrmGr_Chelt_Ven_Postc", "gr_chelt_ven_postc")},
        // a cost object fills what the line does not say yet
        {QStringLiteral("nr_obiect"),
         {QStringLiteral("TfrmObiect_urm_chelt"),
          {{"nr_obiect", "nr_obiect"},
           {"loc", "loc", true},
           {"com_int", "com_int", true},
           {"gr_chelt_ven_postc", "gr_chelt_ven_postc", true}}}},
        {QStringLiteral("tip_tratare_tva"), one("TfrmTipTratareTVA", "tip_tratare_tva")},
        {QStringLiteral("tip_deductibilitate"), one("TfrmTip_deductibilitate", "tip_deductibilitate")},
        {QStringLiteral("acciza_id"), one("TfrmAcciza", "acciza_id")},
        {QStringLiteral("lot"), {QStringLiteral("TfrmBilete"), {{"ticket", "lot"}}}},
        {QStringLiteral("col_jurnal_v"), one("TfrmCol_jurnal_c", "col_jurnal_v")},
        {QStringLiteral("capitol_bugetar"), one("Tfrmcapitol_bugetar", "capitol_bugetar")},
    };
    return m;
}

// Meant for the `own` argument of lookupsOf() under "loc", where it replaces the common entry that
// copies loc alone.
Lookup positionLoc()
{
    return {QStringLiteral("TfrmLoc"), {{"loc", "loc"}, {"com_int", "com_int", true}}};
}

LookupTable lookupsOf(std::initializer_list<const char*> fields, const LookupTable& own)
{
    LookupTable t;
    for (const char* f : fields) {
        const QString field = QString::fromLatin1(f);
        const auto it = commonLookups().find(field);
        // A name missing from the common table stops a debug build here. With asserts compiled out
        // the field is skipped and gets no lookup.
        Q_ASSERT_X(it != commonLookups().end(), "lookupsOf", f);
        if (it != commonLookups().end())
            t.emplace(field, it->second);
    }
    // An own entry replaces the common one whole; their copies are not merged. It may also add a
    // field that `fields` does not list.
    for (const auto& [field, l] : own)
        t.insert_or_assign(field, l);
    return t;
}

std::map<QString, QString> choosersOf(const LookupTable& table)
{
    std::map<QString, QString> m;
    for (const auto& [field, l] : table)
        m.emplace(field, l.chooser);
    return m;
}

QString lookupChooser(const LookupTable& table, const QString& field)
{
    const auto it = table.find(field);
    return it == table.end() ? QString() : it->second.chooser;
}

bool runHeaderLookup(const LookupTable& table, const QString& field, db::Dataset& header)
{
    // Checked before the chooser opens. The caller gets the same false as for a cancelled chooser,
    // the message having been shown already.
    if (field == QLatin1String("eu_punct_lucru") && !core::gSchimbarePunctLucru) {
        ui::dialogs().information(kMesajPunctLucru);
        return false;
    }
    QVariantMap context;
    // These values are read from the header at each call, so the chooser follows a partner or
    // document type changed since the last one.
    if (field == QLatin1String("partener_punct_lucru"))
        context.insert(QStringLiteral("vPartener"), header.value(QStringLiteral("partener")));
    else if (field == QLatin1String("tip_doc_fel"))
        context.insert(QStringLiteral("vTipDoc"), header.value(QStringLiteral("tip_doc")));
    return runLookup(table, field, header, context);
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

std::optional<QVariantMap> chooseSupplierWithCurrency(db::Dataset& header)
{
    auto row = chooseSupplier(header);
    // The header is already in edit here, put there by chooseSupplier(). A supplier without a
    // default currency leaves moneda as it stands, and the row is returned either way.
    if (row && !db::isEmptyValue(row->value(QStringLiteral("moneda_default"))))
        header.setValue(QStringLiteral("moneda"), row->value(QStringLiteral("moneda_default")));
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
        // With ifEmpty, a line whose loc is filled keeps it, and an empty chooser value is not
        // written. Without the flag the chooser's value goes in even when empty, clearing what the
        // field held.
        if (c.ifEmpty && (!db::isEmptyValue(ds.value(c.to)) || db::isEmptyValue(v)))
            continue;
        ds.setValue(c.to, v);
    }
    return true;
}

bool takeRow(const std::optional<QVariantMap>& row, db::Dataset& ds,
             std::initializer_list<std::pair<const char*, const char*>> fromTo)
{
    if (!row)
        return false;
    ds.edit();
    // Every pair is written, empty values included; copyFilled() is the variant that skips them.
    for (const auto& [from, to] : fromTo)
        ds.setValue(QString::fromLatin1(to), row->value(QString::fromLatin1(from)));
    return true;
}

// Unlike takeRow(), this does not call edit() itself, so putting the record into edit is left to
// the caller.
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
