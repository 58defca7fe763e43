#pragma once

namespace yrk::importers {

// The importer windows (by class name, for the menu and the editors) and
// the import actions of the document editors.
void registerForms();

} // namespace yrk::importers
