#pragma once
// Small steps several partner screens share.

#include <QString>
#include <QVariantMap>
#include <optional>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::partener {

// "ExportGrid": the grid export dialog (Tfrm_Export_Grid) for `grid`; the
// file written, or empty when the dialog was cancelled.
QString exportaGrid(grid::DataGrid* grid);

// "Deschide": opens the exported file with the desktop's opener and tells the
// user when that fails. Does nothing for an empty name.
void deschideFisierExportat(const QString& fisier);

// The sales agents: the issuer chooser showing only the issuers that are
// agents, its usual list restored afterwards whatever the answer.
std::optional<QVariantMap> alegeComisionar();

// The partner named in a chooser context ("partener", any case); null when absent.
QVariant partenerDinContext(const QVariantMap& context);

} // namespace yrk::nomenclatures::partener

namespace yrk::db {
class Dataset;
}

namespace yrk::nomenclatures::partener {

// Writes every record of the open dataset `ds` to a workbook named
// `fileName` (".xlsx" added when missing): one sheet, one column per field
// headed by its name. Returns the file written; failures reach the caller.
QString dsouToExcel(db::Dataset& ds, const QString& fileName);

// The kind of a failure as the export messages name it ("XlsxError",
// "DbError", ...).
QString numeClasaEroare(const std::exception& e);

} // namespace yrk::nomenclatures::partener
