#pragma once
// The rounding and number forms of the payment boxes. What is left to pay on
// an invoice is docbase's (resttopay.h): the payment screens ask
// restNeachitat, restPropus or restReglare there.

#include "core/helpers.h"

#include <QString>

namespace yrk::payments {

using core::roundHalfEven;

// An amount in the general form of the payment boxes: up to 15 significant
// digits, no thousands separator, no trailing zeros, the locale's decimal
// separator.
QString formatGeneral(double v);

// A payment box read back: the locale's decimal separator (a point is taken
// too). Raises db::UserError naming the text when it is not a number.
double parseAmount(const QString& text);

} // namespace yrk::payments
