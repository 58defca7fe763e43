#pragma once
// Printing a grid as a report: the print dialog first, then the grid as the
// user sees it on A4 under a title. Replaceable, so that a test prints into
// a PDF file instead of asking for a printer.

#include <QString>
#include <memory>

namespace yrk::grid {
class DataGrid;
}

namespace yrk::analysisframe {

class GridPrinter {
public:
    virtual ~GridPrinter() = default;
    // Returns false when the user cancelled the print dialog.
    virtual bool print(const grid::DataGrid& grid, const QString& title) = 0;
};

// The installed printer (the print dialog and the system's printers unless
// replaced). Installing nullptr brings the default back.
GridPrinter& gridPrinter();
void setGridPrinter(std::shared_ptr<GridPrinter> printer);
std::shared_ptr<GridPrinter> installedGridPrinter();

// Prints into one PDF file, without a dialog.
class PdfGridPrinter : public GridPrinter {
public:
    explicit PdfGridPrinter(QString path) : m_path(std::move(path)) {}
    bool print(const grid::DataGrid& grid, const QString& title) override;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace yrk::analysisframe
