#pragma once
// The grid export dialog and the saved grid layouts of the application core,
// as the invoice screens use them.

#include <QString>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoices {

// Shows the export dialog for `grid` modally; the written file's name after
// OK, empty otherwise.
QString exportGridToFile(grid::DataGrid* grid);

// Shows the saved-layouts window for `grid` under the layout name `name`
// (not modal).
void showGridLayouts(const QString& name, grid::DataGrid* grid);

} // namespace yrk::invoices
