#pragma once
#include <QString>

class QPagedPaintDevice;

namespace yrk::grid {

class DataGrid;

// Prints the grid as the user sees it (visible columns in view order, the
// filter, sort and grouping, collapsed groups collapsed, totals) on A4 pages:
// portrait, or landscape when the columns do not fit; narrowed to the page
// width when even landscape is too narrow. The column headers repeat on
// every page, which carries its number at the bottom.
void printGrid(const DataGrid& grid, QPagedPaintDevice& device, const QString& title = {});

// The same into a PDF file; raises ExportError when the file cannot be
// written.
void printGridToPdf(const DataGrid& grid, const QString& path, const QString& title = {});

} // namespace yrk::grid
