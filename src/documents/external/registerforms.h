#pragma once

namespace yrk::documents::external {

// The external invoice and customs declaration screens and their actions.
void registerForms();

} // namespace yrk::documents::external
