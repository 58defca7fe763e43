#include "invoicetotals.h"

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

PositionSums PositionSums::fromDataset(const db::Dataset& ds)
{
    PositionSums s;
    s.docSum = num(ds, "doc_sum");
    s.tvaSum = num(ds, "tva_sum");
    s.tvaSumInvers = num(ds, "tva_sum_invers");
    s.marfaSum = num(ds, "marfa_sum");
    return s;
}

Totals calcValFact(const docbase::InvoiceFigures& h, const PositionSums& s)
{
    Totals t;
    // The clerk compares the total typed on the header with the lines: a
    // header without one shows the whole of its lines as the difference,
    // though it owes them.
    t.difDocCalc = h.valMonTastat - s.docSum;
    t.difMarfaCalc = h.valMonMarfa - s.marfaSum;
    t.difTvaCalc = h.valMonTva - s.tvaSum;
    t.valDimin = h.reduceriNete();
    t.valIncpl = h.valMonPl - h.valMonInc + h.valMonPlPreviz - h.valMonIncPreviz;
    t.valRest = docbase::restDePlata(h);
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
