#pragma once

namespace yrk::app {

// Every subsystem's screens and document actions, registered once: the
// program calls it before start-up, the tests before they open a screen.
void registerAllForms();

} // namespace yrk::app
