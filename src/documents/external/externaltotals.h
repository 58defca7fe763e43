#pragma once
// The arithmetic of the customs declarations: what is left to pay, read from
// the header values the database keeps. The rest of an external invoice is
// docbase::soldNeacoperit: neither the scheduled amounts nor the VAT of a
// reverse-charge invoice are taken off there (the settlement does that).

#include "invoices/invoicetotals.h"

namespace yrk::documents::external {

inline const QString kTipDocFactFE = QStringLiteral("FactFE");
inline const QString kTipDocDVI = QStringLiteral("DVI");

// The rest of a customs declaration: its taxes less what was paid on it,
// rounded to 4 decimals; the import VAT is no part of it.
double restDVI(double valMon, double valComSum);

} // namespace yrk::documents::external
