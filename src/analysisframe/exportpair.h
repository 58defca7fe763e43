#pragma once
// The pair of buttons that export a grid to a file and open the last file
// exported, with the label that remembers that file for the life of the
// window. Analysis forms and the editors that export a grid share it.

#include "platform/ui/services.h"
#include "platform/ui/shellmessage.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::analysisframe {

struct ExportPairSpec {
    QString exportButton = QStringLiteral("cxButton1"); // "E&xportGrid"
    QString openButton = QStringLiteral("cxButton2");   // "&Deschide"
    QString exportCaption = QStringLiteral("E&xportGrid");
    ui::ShellWording wording = ui::ShellWording::A; // how result 31 is worded
    // The label's text before the first export: a few blanks in most
    // windows, "--" in some. It names no file, so "&Deschide" does nothing
    // with it.
    QString initialLabel = QStringLiteral("   ");
};

class ExportPair : public QObject {
    Q_OBJECT
public:
    // Builds the buttons and the labels into `row` (widgets parented to
    // `owner`). `grid` is what the export writes (not owned).
    ExportPair(const ExportPairSpec& spec, grid::DataGrid* grid, QWidget* owner, QBoxLayout* row);

    QPushButton* exportButton = nullptr;
    QPushButton* openButton = nullptr;
    QLabel* lblExportString = nullptr; // the file exported last from this window

    // "E&xportGrid": the shared export dialog on the grid; the label takes
    // the written file only when the dialog ends with OK.
    void exportGrid();
    // "&Deschide": the shell opens the label's file; a failing result is
    // raised as a UserError with its message. The label's first text is no
    // file.
    void open();

private:
    ExportPairSpec m_spec;
    QPointer<grid::DataGrid> m_grid;
};

} // namespace yrk::analysisframe
