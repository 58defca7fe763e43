#pragma once
// The arithmetic of the external invoices and customs declarations: what is
// left to pay, read from the header values the database keeps. Pure
// functions, so the rules are checked without a screen.

#include "invoices/invoicetotals.h"

namespace yrk::documents::external {

inline const QString kTipDocFactFE = QStringLiteral("FactFE");
inline const QString kTipDocDVI = QStringLiteral("DVI");

// The rest of an external invoice: value + collected − paid − black
// reductions + red reductions. Neither the scheduled amounts nor the VAT of
// a reverse-charge invoice are taken off here (the settlement does that).
struct RestExtern {
    double valDimin = 0; // black − red reductions
    double valRest = 0;
};
RestExtern restExtern(const docbase::InvoiceFigures& h);

// The rest of a customs declaration: its taxes less what was paid on it,
// rounded to 4 decimals; the import VAT is no part of it.
double restDVI(double valMon, double valComSum);

} // namespace yrk::documents::external
