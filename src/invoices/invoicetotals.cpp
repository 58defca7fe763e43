#include "invoicetotals.h"

#include "docbase/resttopay.h"
#include "nomenclatures/articol/preturiarticol.h"
#include "platform/db/dataset.h"

#include <cmath>

namespace yrk::invoices {

namespace {

double num(const db::Dataset& ds, const char* name)
{
    const db::Field* f = ds.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asDouble() : 0;
}

} // namespace

HeaderValues HeaderValues::fromDataset(const db::Dataset& ds)
{
    HeaderValues h;
    if (const db::Field* f = ds.findField(QStringLiteral("tip_doc_fel")))
        h.tipDocFel = f->asString();
    h.valMon = num(ds, "val_mon");
    h.valMonTva = num(ds, "val_mon_tva");
    h.valMonMarfa = num(ds, "val_mon_marfa");
    h.valMonPl = num(ds, "val_mon_pl");
    h.valMonInc = num(ds, "val_mon_inc");
    h.valMonPlPreviz = num(ds, "val_mon_pl_previz");
    h.valMonIncPreviz = num(ds, "val_mon_inc_previz");
    h.valMonDiminNegru = num(ds, "val_mon_dimin_negru");
    h.valMonDiminRosu = num(ds, "val_mon_dimin_rosu");
    return h;
}

PositionSums PositionSums::fromDataset(const db::Dataset& ds)
{
    PositionSums s;
    s.docSum = num(ds, "doc_sum");
    s.tvaSum = num(ds, "tva_sum");
    s.tvaSumInvers = num(ds, "tva_sum_invers");
    s.marfaSum = num(ds, "marfa_sum");
    return s;
}

double restDePlata(const HeaderValues& h)
{
    docbase::InvoiceFigures f;
    f.tipDocFel = h.tipDocFel;
    f.valMon = h.valMon;
    f.valMonTva = h.valMonTva;
    f.valMonMarfa = h.valMonMarfa;
    f.valMonPl = h.valMonPl;
    f.valMonInc = h.valMonInc;
    f.valMonPlPreviz = h.valMonPlPreviz;
    f.valMonIncPreviz = h.valMonIncPreviz;
    f.valMonDiminNegru = h.valMonDiminNegru;
    f.valMonDiminRosu = h.valMonDiminRosu;
    return docbase::restDePlata(f);
}

Totals calcValFact(const HeaderValues& h, const PositionSums& s)
{
    Totals t;
    t.difDocCalc = h.valMon - s.docSum;
    t.difMarfaCalc = h.valMonMarfa - s.marfaSum;
    t.difTvaCalc = h.valMonTva - s.tvaSum;
    t.valDimin = h.valMonDiminNegru - h.valMonDiminRosu;
    t.valIncpl = h.valMonPl - h.valMonInc + h.valMonPlPreviz - h.valMonIncPreviz;
    t.valRest = restDePlata(h);
    return t;
}

bool pretDinValPoz(double valPoz, double cant, double& pret)
{
    if (valPoz == 0 || cant == 0 || std::isnan(valPoz) || std::isnan(cant))
        return false;
    pret = nomenclatures::articol::rotunjire(valPoz / cant, 5);
    return true;
}

int zileIntre(const QDate& a, const QDate& b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    return int(std::llabs(a.daysTo(b)));
}

} // namespace yrk::invoices
