#pragma once

namespace yrk::nomenclatures::eu {

// Registers the own-company form ("TfrmEu") with the form registry.
void registerForms();

} // namespace yrk::nomenclatures::eu
