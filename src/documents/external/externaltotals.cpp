/*
 * Computes what is still owed on a customs declaration from two amounts.
 */
#include "externaltotals.h"

#include <cmath>

namespace yrk::documents::external {

double restDVI(double valMon, double valComSum)
{
    return std::round((valMon - valComSum) * 10000.0) / 10000.0;
}

} // namespace yrk::documents::external
