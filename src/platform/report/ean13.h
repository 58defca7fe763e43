#pragma once
// EAN-13 bar codes as the label sheets draw them.

#include <QString>

namespace yrk::report {

// The check digit of the first twelve digits; -1 when `twelve` is not twelve
// digits.
int ean13CheckDigit(const QString& twelve);

// The 95 modules of the code ('1' a bar, '0' a space), guards included, for
// twelve digits (the check digit is added) or thirteen with a right check
// digit. Empty for anything else, so that a wrong code is never drawn as a
// readable one.
QString ean13Modules(const QString& code);

// The thirteen digits `ean13Modules` encodes, empty when it encodes nothing.
QString ean13Digits(const QString& code);

} // namespace yrk::report
