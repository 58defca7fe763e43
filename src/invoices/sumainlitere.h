#pragma once
// An amount in Romanian words, as printed invoices state it: the integer
// part spelled without blanks (billions, millions, thousands, units), then a
// blank, the currency, a blank, the two decimal digits and " %".
//   ScrieSumaInLitere(1234.5, "Lei") == "omiedouasutetreizecisipatru Lei 50 %"

#include <QString>

namespace yrk::invoices {

QString ScrieSumaInLitere(double suma, const QString& moneda);

} // namespace yrk::invoices
