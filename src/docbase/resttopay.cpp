#include "resttopay.h"

#include "core/helpers.h"
#include "platform/db/dataset.h"

namespace yrk::docbase {

using core::roundHalfEven;

namespace {

// The value of the lines of the dataset's current document, with their VAT,
// at cents; 0 for a document not yet saved.
double valoarePozitii(const db::Dataset& ds)
{
    db::Connection* conn = ds.connection();
    const db::Field* data = ds.findField(QStringLiteral("data_doc"));
    const db::Field* tip = ds.findField(QStringLiteral("tip_doc"));
    const db::Field* nr = ds.findField(QStringLiteral("nr_doc"));
    if (!conn || !data || !tip || !nr || data->isNull() || tip->isNull() || nr->isNull())
        return 0;
    return conn
        ->scalar(QStringLiteral("select o_doc_valoare_pozitii(:d, :t, :n)"),
                 db::Params()
                     .set(QStringLiteral("d"), data->asDate())
                     .set(QStringLiteral("t"), tip->asString())
                     .set(QStringLiteral("n"), nr->asString()))
        .toDouble();
}

} // namespace

InvoiceFigures InvoiceFigures::fromDataset(const db::Dataset& ds)
{
    auto num = [&](const char* name) {
        const db::Field* f = ds.findField(QString::fromLatin1(name));
        return f && !f->isNull() ? f->asDouble() : 0.0;
    };
    InvoiceFigures f;
    if (const db::Field* fel = ds.findField(QStringLiteral("tip_doc_fel")))
        f.tipDocFel = fel->asString();
    f.valMon = num("val_mon");
    f.valMonTastat = f.valMon;
    // A header without a value is worth its lines, as the database reads it
    // for every rest (o_doc_valoare_pozitii). A list that reads many headers
    // carries that value as val_mon_pozitii; an editor's header does not, and
    // its lines may have changed since it was read: the database says it.
    const db::Field* valMon = ds.findField(QStringLiteral("val_mon"));
    if (!valMon || valMon->isNull()) {
        if (ds.findField(QStringLiteral("val_mon_pozitii")))
            f.valMon = num("val_mon_pozitii");
        else
            f.valMon = valoarePozitii(ds);
    }
    f.valMonTva = num("val_mon_tva");
    f.valMonMarfa = num("val_mon_marfa");
    f.valMonPl = num("val_mon_pl");
    f.valMonInc = num("val_mon_inc");
    f.valMonPlPreviz = num("val_mon_pl_previz");
    f.valMonIncPreviz = num("val_mon_inc_previz");
    f.valMonDiminNegru = num("val_mon_dimin_negru");
    f.valMonDiminRosu = num("val_mon_dimin_rosu");
    return f;
}

double soldNeacoperit(const InvoiceFigures& f)
{
    return f.valMon + f.valMonInc - f.valMonPl - f.valMonDiminNegru + f.valMonDiminRosu;
}

double restNeachitat(const InvoiceFigures& f)
{
    double rest = soldNeacoperit(f);
    if (f.tipDocFel == kTaxareInversa)
        rest -= f.valMonTva;
    return rest;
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
    double rest = roundHalfEven(soldNeacoperit(f), 2);
    if (f.tipDocFel == kTaxareInversa)
        rest -= roundHalfEven(f.valMonTva, 2);
    return rest;
}

double restReglare(const InvoiceFigures& f)
{
    double rest = roundHalfEven(soldNeacoperit(f) - f.valMonPlPreviz, 2);
    if (f.tipDocFel == kTaxareInversa)
        rest = roundHalfEven(rest - f.valMonTva, 2);
    return rest;
}

} // namespace yrk::docbase
