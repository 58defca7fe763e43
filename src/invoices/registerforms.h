#pragma once

namespace yrk::invoices {

// Registers the screens of the internal supplier invoices with the form
// registry under their class names. The program calls it once at start-up.
void registerForms();

} // namespace yrk::invoices
