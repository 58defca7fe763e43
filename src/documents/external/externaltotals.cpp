#include "externaltotals.h"

#include <cmath>

namespace yrk::documents::external {

RestExtern restExtern(const invoices::HeaderValues& h)
{
    RestExtern r;
    r.valDimin = h.valMonDiminNegru - h.valMonDiminRosu;
    r.valRest = h.valMon + h.valMonInc - h.valMonPl - h.valMonDiminNegru + h.valMonDiminRosu;
    return r;
}

double restDVI(double valMon, double valComSum)
{
    return std::round((valMon - valComSum) * 10000.0) / 10000.0;
}

} // namespace yrk::documents::external
