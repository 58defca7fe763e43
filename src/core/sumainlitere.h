#pragma once
// An amount written out in Romanian words for printed receipts: the words of
// each group run together, then the currency and the two decimals
// (125.50 Lei: "osutadouazecisicinci Lei 50 %").

#include <QString>

namespace yrk::core {

// The amount's integer part in words (nothing for zero), " ", the currency,
// " ", the two decimals and " %". Positive amounts up to 2 147 483 647.
QString fncSumaInLitere(double suma, const QString& moneda);

// The words of one group of three digits ("112"); `ordin` 1 is the units
// group, 2 thousands, 3 millions, 4 billions.
QString fncGrupInLitere(const QString& grup, int ordin);

// The same words under the name the invoice print-outs use for them.
inline QString ScrieSumaInLitere(double suma, const QString& moneda)
{
    return fncSumaInLitere(suma, moneda);
}

} // namespace yrk::core
