#pragma once

namespace yrk::reports {

// Registers the report catalogue and the supplier list forms with the form
// registry under their class names. The program calls it once at start-up.
void registerForms();

} // namespace yrk::reports
