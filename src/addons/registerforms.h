#pragma once

namespace yrk::addons {

// Registers the shop and publisher windows with the form registry.
void registerForms();

} // namespace yrk::addons
