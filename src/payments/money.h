#pragma once
// Amounts of an invoice as the payment and settlement screens see them: the
// rest to pay and the rounding and number forms of the payment boxes.

#include "core/helpers.h"

#include <QString>

namespace yrk::db {
class Dataset;
}

namespace yrk::payments {

using core::roundHalfEven;

// The figures of an invoice header that decide what is left to pay, all in
// the invoice's currency.
struct InvoiceFigures {
    QString tipDocFel;
    double valMon = 0;
    double valMonTva = 0;
    double valMonPl = 0;
    double valMonPlPreviz = 0;
    double valMonInc = 0;
    double valMonDiminNegru = 0;
    double valMonDiminRosu = 0;

    // From the current record of a `doc` header (missing values count 0).
    static InvoiceFigures fromHeader(const db::Dataset& header);
};

inline const QString kTaxareInversa = QStringLiteral("Taxare Inversa");

// What the editor's payment menus test: value + collected − paid − black
// reductions + red reductions, less the VAT of a reverse-charge invoice
// (whose VAT the buyer pays to the state, not to the supplier). Unrounded.
double restDePlata(const InvoiceFigures& f);

// What a payment generator proposes: the same rest rounded to cents (ties to
// even), the reverse-charge VAT rounded and taken off after.
double restPropus(const InvoiceFigures& f);

// The regularisation's rest: as restPropus, less the planned payments too,
// rounded once more after the VAT step.
double restReglare(const InvoiceFigures& f);

// An amount in the general form of the payment boxes: up to 15 significant
// digits, no thousands separator, no trailing zeros, the locale's decimal
// separator.
QString formatGeneral(double v);

// A payment box read back: the locale's decimal separator (a point is taken
// too). Raises db::UserError naming the text when it is not a number.
double parseAmount(const QString& text);

} // namespace yrk::payments
