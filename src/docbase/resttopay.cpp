#include "resttopay.h"

#include "core/helpers.h"
#include "platform/db/dataset.h"

namespace yrk::docbase {

using core::roundHalfEven;

namespace {

double num(const db::Dataset& ds, const char* name)
{
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asDouble() : 0.0;
}

// A column of the current record; null when empty or absent.
QVariant valoare(const db::Dataset& ds, const char* name)
{
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->value() : QVariant();
}

// What the database says of the dataset's current document: the value of
// its lines with their VAT, at cents, and the VAT of its header its
// supplier is not owed, for the header as it stands (a kind or a value
// typed and not yet saved counts) and the lines as saved. Nothing without a
// connection, nor without a record (a list being opened, not yet on its
// first row): there is no document to ask about.
struct DinBaza {
    double valoarePozitii = 0;
    double tvaNedatorata = 0;
};

DinBaza dinBaza(const db::Dataset& ds, std::optional<InvoiceFigures::Answer>* kept = nullptr)
{
    db::Connection* conn = ds.connection();
    if (!conn || !ds.isOpen() || (ds.currentRow() < 0 && !ds.isEditing()))
        return {};
    const auto [sql, params] = InvoiceFigures::databaseRead(ds);
    QVariantList askedFor;
    for (const db::Param& p : params.items())
        askedFor << p.value;
    if (kept && *kept && (*kept)->askedFor == askedFor && (*kept)->writes == conn->writeGeneration()
        && (*kept)->reads == ds.readCount())
        return {(*kept)->valoarePozitii, (*kept)->tvaNedatorata};
    // a read: asked again within one action (every signal of a header
    // that changed), it is answered once
    const db::Result r = conn->read(sql, params);
    DinBaza baza;
    if (r.rowCount() > 0)
        baza = {r.value(0, 0).toDouble(), r.value(0, 1).toDouble()};
    if (kept)
        *kept = InvoiceFigures::Answer{askedFor, conn->writeGeneration(), ds.readCount(), baza.valoarePozitii,
                                       baza.tvaNedatorata};
    return baza;
}

} // namespace

bool InvoiceFigures::asksDatabase(const db::Dataset& ds)
{
    const db::Field* valMon = ds.findField(QStringLiteral("val_mon"));
    const bool faraValoare = !valMon || valMon->isNull();
    const bool listaPozitii = ds.findField(QStringLiteral("val_mon_pozitii")) != nullptr;
    const bool listaTva = ds.findField(QStringLiteral("tva_nedatorata")) != nullptr;
    return !listaTva || (faraValoare && !listaPozitii);
}

std::pair<QString, db::Params> InvoiceFigures::databaseRead(const db::Dataset& ds)
{
    return databaseRead(ds, -1);
}

std::pair<QString, db::Params> InvoiceFigures::databaseRead(const db::Dataset& ds, int row)
{
    // a column of the current record (row -1), or of the row as read
    const auto valoare = [&](const char* name) -> QVariant {
        if (row < 0 || row == ds.currentRow())
            return docbase::valoare(ds, name);
        const db::Field* f = ds.findField(QString::fromLatin1(name));
        const QVariant v = f ? ds.valueAt(row, f->index()) : QVariant();
        return v.isNull() ? QVariant() : v;
    };
    return {QStringLiteral(R"(
select coalesce(o_doc_valoare_pozitii(:d, :t, :n), 0),
       o_doc_tva_nedatorata(:d, :t, :n, :fel, :trat, :vm, :vt)
)"),
            db::Params()
                .set(QStringLiteral("d"), valoare("data_doc"), db::ParamType::Date)
                .set(QStringLiteral("t"), valoare("tip_doc"), db::ParamType::Text)
                .set(QStringLiteral("n"), valoare("nr_doc"), db::ParamType::Text)
                .set(QStringLiteral("fel"), valoare("tip_doc_fel"), db::ParamType::Text)
                .set(QStringLiteral("trat"), valoare("tip_tratare_tva"), db::ParamType::Text)
                .set(QStringLiteral("vm"), valoare("val_mon"), db::ParamType::Float8)
                .set(QStringLiteral("vt"), valoare("val_mon_tva"), db::ParamType::Float8)};
}

InvoiceFigures InvoiceFigures::fromDataset(const db::Dataset& ds)
{
    std::optional<Answer> none;
    return figures(ds, none, false);
}

InvoiceFigures InvoiceFigures::fromDataset(const db::Dataset& ds, std::optional<Answer>& kept)
{
    return figures(ds, kept, true);
}

InvoiceFigures InvoiceFigures::figures(const db::Dataset& ds, std::optional<Answer>& kept, bool header)
{
    InvoiceFigures f;
    f.valMon = num(ds, "val_mon");
    f.valMonTastat = f.valMon;
    // A header without a value is worth its lines, as the database reads it
    // for every rest (o_doc_valoare_pozitii), and owes what the database
    // says of its VAT (o_doc_tva_nedatorata). A list that reads many headers
    // carries both, as val_mon_pozitii and tva_nedatorata
    // (view_doc_tva_nedatorata); an editor's header asks, whatever the list
    // it stands in carries: it may be typed, and its lines may have changed
    // since the list was read.
    const db::Field* valMon = ds.findField(QStringLiteral("val_mon"));
    const bool faraValoare = !valMon || valMon->isNull();
    const bool listaPozitii = !header && ds.findField(QStringLiteral("val_mon_pozitii")) != nullptr;
    const bool listaTva = !header && ds.findField(QStringLiteral("tva_nedatorata")) != nullptr;
    DinBaza baza;
    if (header || asksDatabase(ds))
        baza = dinBaza(ds, &kept);
    if (faraValoare)
        f.valMon = listaPozitii ? num(ds, "val_mon_pozitii") : baza.valoarePozitii;
    f.tvaNedatorata = listaTva ? num(ds, "tva_nedatorata") : baza.tvaNedatorata;
    f.valMonTva = num(ds, "val_mon_tva");
    f.valMonMarfa = num(ds, "val_mon_marfa");
    f.valMonPl = num(ds, "val_mon_pl");
    f.valMonInc = num(ds, "val_mon_inc");
    f.valMonPlPreviz = num(ds, "val_mon_pl_previz");
    f.valMonIncPreviz = num(ds, "val_mon_inc_previz");
    f.valMonDiminNegru = num(ds, "val_mon_dimin_negru");
    f.valMonDiminRosu = num(ds, "val_mon_dimin_rosu");
    return f;
}

double soldNeacoperit(const InvoiceFigures& f)
{
    return f.valMon + f.valMonInc - f.valMonPl - f.valMonDiminNegru + f.valMonDiminRosu;
}

double restNeachitat(const InvoiceFigures& f)
{
    return soldNeacoperit(f) - f.tvaNedatorata;
}

double restDePlata(const InvoiceFigures& f)
{
    return restNeachitat(f) - f.valMonPlPreviz + f.valMonIncPreviz;
}

double restInEditor(const InvoiceFigures& f, double restMonCom, double valoareSalvata, bool valMonTyped)
{
    const double valoare = valMonTyped ? f.valMon : valoareSalvata;
    return restMonCom + (valoare - valoareSalvata) - f.valMonPlPreviz + f.valMonIncPreviz;
}

double restPropus(const InvoiceFigures& f)
{
    return roundHalfEven(soldNeacoperit(f), 2) - roundHalfEven(f.tvaNedatorata, 2);
}

double restReglare(const InvoiceFigures& f)
{
    return roundHalfEven(roundHalfEven(soldNeacoperit(f) - f.valMonPlPreviz, 2) - f.tvaNedatorata, 2);
}

} // namespace yrk::docbase
