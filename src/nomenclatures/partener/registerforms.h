#pragma once

namespace yrk::nomenclatures::partener {

// Registers the partner screens with the form registry: the list and
// picker, the detail form, its satellites and the small partner tools.
void registerForms();

} // namespace yrk::nomenclatures::partener
