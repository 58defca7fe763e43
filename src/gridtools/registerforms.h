#pragma once

namespace yrk::gridtools {

// Registers Tfrm_Export_Grid and TfrmGridStyle with the form registry; the
// instance the registry creates is the one global of each.
void registerForms();

} // namespace yrk::gridtools
