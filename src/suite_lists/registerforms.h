#pragma once

namespace yrk::suite_lists {

// Registers the suite's list forms under their class names.
void registerForms();

} // namespace yrk::suite_lists
