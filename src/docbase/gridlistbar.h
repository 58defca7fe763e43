#pragma once
// The buttons every period list puts beside its grid: the grid export with
// the name of the last exported file and "&Deschide" to open it, the print
// of the grid, and the saved grid layouts.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::docbase {

struct GridListBarSpec {
    QString printTitle; // the print-out's title (the window's component name)
    QString layoutName; // name of the saved layouts; empty: no layouts button
    QString layoutCaption = QStringLiteral("Salvare/Restaurare Mod Prezentare Grid");
    QString lastFileCaption = QStringLiteral("Ultimul Fisier Exportat:");
    QString printCaption = QStringLiteral("Print");
    // The print button prints the grid, is there and does nothing (a list
    // without a print layout), or is absent.
    enum class PrintButton { PrintsGrid, Inert, Absent };
    PrintButton print = PrintButton::PrintsGrid;
};

class GridListBar : public QWidget {
    Q_OBJECT
public:
    GridListBar(grid::DataGrid* grid, GridListBarSpec spec, QWidget* parent);

    QPushButton* btnExportGrid = nullptr;
    QPushButton* btnDeschide = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnGridStyle = nullptr;
    QLabel* lblUltimulFisier = nullptr;

    // Each throws what it refuses with (the buttons report it).
    void ExportGrid();
    void Deschide();
    // The grid on A4 pages, as a PDF handed to the print spooler; returns the file.
    QString Print();
    void GridStyle();

    // Opens `file` with the shell; a failure raises the message of the shell's code.
    static void deschideFisier(const QString& file);

private:
    grid::DataGrid* m_grid; // not owned
    GridListBarSpec m_spec;
};

} // namespace yrk::docbase
