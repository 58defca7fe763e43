#pragma once
// The grid export dialog: writes a grid, as the user sees it, to an Excel,
// HTML, text, XML or CSV file chosen in a save dialog, while a bar moves on
// the dialog's panel.

#include "platform/grid/gridexport.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::gridtools {

class Tfrm_Export_Grid : public ui::Form {
    Q_OBJECT
    // For callers that reach the dialog through the form registry.
    Q_PROPERTY(QObject* ExpGrid READ expGridObject WRITE setExpGridObject)
    Q_PROPERTY(QString sFileName MEMBER sFileName)

public:
    explicit Tfrm_Export_Grid(QWidget* parent = nullptr);
    ~Tfrm_Export_Grid() override;

    // The grid to export; set by the caller before every show (not owned).
    QPointer<grid::DataGrid> ExpGrid;
    // After a successful export: the file written (the chosen name with the
    // format's extension). Empty when the save dialog was cancelled; the
    // chosen name as typed after a failed export.
    QString sFileName;

    // Controls.
    QFrame* pnlProgres = nullptr;     // carries the moving bar
    QGroupBox* grpExport = nullptr;   // " Export "
    QGroupBox* rgTipFisier = nullptr; // " Tip Fisier "
    QRadioButton* rbExcel = nullptr;
    QRadioButton* rbHtml = nullptr;
    QRadioButton* rbText = nullptr;
    QRadioButton* rbXml = nullptr;
    QRadioButton* rbCsv = nullptr;
    QCheckBox* cbExpandat = nullptr;   // "Expandat"
    QPushButton* btnExporta = nullptr; // "E&xporta"

    grid::ExportFormat formatAles() const;
    void setFormatAles(grid::ExportFormat format);

    // "E&xporta".
    void btnExportaClick();

protected:
    void formShow() override;

private:
    QObject* expGridObject() const;
    void setExpGridObject(QObject* grid);
};

// The one instance, created on first use and kept until exit.
inline Tfrm_Export_Grid* frm_Export_Grid = nullptr;
Tfrm_Export_Grid* creazaFrmExportGrid();

// What the export buttons of the screens do: hands `grid` to the dialog and
// shows it modally; the name of the file written when it ends with OK,
// empty otherwise.
QString exportaGrid(grid::DataGrid* grid);

} // namespace yrk::gridtools
