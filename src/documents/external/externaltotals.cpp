#include "externaltotals.h"

#include <cmath>

namespace yrk::documents::external {

RestExtern restExtern(const docbase::InvoiceFigures& h)
{
    RestExtern r;
    r.valDimin = h.valMonDiminNegru - h.valMonDiminRosu;
    r.valRest = docbase::soldNeacoperit(h);
    return r;
}

double restDVI(double valMon, double valComSum)
{
    return std::round((valMon - valComSum) * 10000.0) / 10000.0;
}

} // namespace yrk::documents::external
