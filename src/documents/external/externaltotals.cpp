#include "externaltotals.h"

#include "docbase/resttopay.h"

#include <cmath>

namespace yrk::documents::external {

RestExtern restExtern(const invoices::HeaderValues& h)
{
    RestExtern r;
    r.valDimin = h.valMonDiminNegru - h.valMonDiminRosu;
    docbase::InvoiceFigures f;
    f.valMon = h.valMon;
    f.valMonPl = h.valMonPl;
    f.valMonInc = h.valMonInc;
    f.valMonDiminNegru = h.valMonDiminNegru;
    f.valMonDiminRosu = h.valMonDiminRosu;
    r.valRest = docbase::soldNeacoperit(f);
    return r;
}

double restDVI(double valMon, double valComSum)
{
    return std::round((valMon - valComSum) * 10000.0) / 10000.0;
}

} // namespace yrk::documents::external
