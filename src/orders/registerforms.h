#pragma once

namespace yrk::orders {

// The order editors, their lists and choosers (by class name, for the menu
// and the other screens) and the actions the order editors list.
void registerForms();

} // namespace yrk::orders
