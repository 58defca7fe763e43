#pragma once

namespace yrk::documents {

// The generation and link dialogs and the editor actions that open them.
void registerForms();

} // namespace yrk::documents
