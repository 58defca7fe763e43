#pragma once

namespace yrk::core {

// Registers the screens of the application core with the form registry. The
// main menu itself is made by start-up, not through the registry.
void registerForms();

} // namespace yrk::core
