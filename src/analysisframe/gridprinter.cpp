/*
 * Keeps one grid printer for the whole process and supplies two implementations, one that asks
 * through the print dialog and one that writes a PDF. The access functions work on the same shared
 * pointer, which gets the dialog version on first use.
 */
#include "analysisframe/gridprinter.h"

#include "platform/grid/gridprint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace yrk::analysisframe {

namespace {

class DialogGridPrinter : public GridPrinter {
public:
    bool print(const grid::DataGrid& grid, const QString& title) override
    {
        QPrinter printer(QPrinter::HighResolution);
        // A4 with half-inch margins.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
        printer.setDocName(title);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        grid::printGrid(grid, printer, title);
        return true;
    }
};

std::shared_ptr<GridPrinter>& slot()
{
    static std::shared_ptr<GridPrinter> s;
    return s;
}

} // namespace

GridPrinter& gridPrinter()
{
    // Tested at every request, so a null installed earlier turns into the dialog printer here.
    if (!slot())
        slot() = std::make_shared<DialogGridPrinter>();
    return *slot();
}

void setGridPrinter(std::shared_ptr<GridPrinter> printer)
{
    // A reference taken earlier from gridPrinter() stays valid only while something still owns
    // that printer.
    slot() = std::move(printer);
}

std::shared_ptr<GridPrinter> installedGridPrinter()
{
    // Called for its side effect: it fills an empty slot, so the pointer returned is not null.
    gridPrinter();
    return slot();
}

bool PdfGridPrinter::print(const grid::DataGrid& grid, const QString& title)
{
    grid::printGridToPdf(grid, m_path, title);
    return true;
}

} // namespace yrk::analysisframe
