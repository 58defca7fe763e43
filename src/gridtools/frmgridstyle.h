#pragma once
// Saved grid layouts: the window that lists the layouts of one grid (table
// grid_style) and saves the grid's arrangement into the current row or
// restores it from there, and the restore of the issuer's latest layout that
// two screens do when they open.

#include "platform/grid/gridfilter.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace yrk::db {
class Connection;
class Dataset;
} // namespace yrk::db

namespace yrk::grid {
class DataGrid;
}

namespace yrk::gridtools {

class TfrmGridStyle : public ui::Form {
    Q_OBJECT
    // For callers that reach the window through the form registry.
    Q_PROPERTY(QString v_grid_name MEMBER v_grid_name)
    Q_PROPERTY(QObject* v_grid READ vGridObject WRITE setVGridObject)

public:
    explicit TfrmGridStyle(QWidget* parent = nullptr);
    ~TfrmGridStyle() override;

    // Set by the caller before showing the window.
    QString v_grid_name;             // name of the grid the layouts belong to
    QPointer<grid::DataGrid> v_grid; // the grid saved from and restored into (not owned)

    // Shows the window for the layouts of `grid` under `gridName`. The list
    // is read for that grid each time, also when the window is already open
    // on another grid's list.
    void afiseaza(const QString& gridName, grid::DataGrid* grid);

    // The company connection; the data module's pgConn unless set (tests).
    void setConnection(db::Connection* conn);
    db::Connection* connection() const;

    db::Dataset* ds_style = nullptr;    // the layouts of v_grid_name (owned)
    db::Dataset* dsStyleUser = nullptr; // the issuer's latest layout of a grid (owned)

    // Controls.
    QLabel* lblGrid = nullptr;             // "Grid"
    QLabel* lblGridName = nullptr;         // the grid name
    grid::DataGrid* gridStiluri = nullptr; // the list of layouts
    QGroupBox* rgFiltru = nullptr;         // " Filtru "
    QRadioButton* rbActive = nullptr;      // "active"
    QRadioButton* rbInactive = nullptr;    // "inactive"
    QRadioButton* rbToate = nullptr;       // "toate"
    QPushButton* btnSalveaza = nullptr;
    QPushButton* btnRestaureaza = nullptr;

    // "Salveaza": the grid's arrangement into the current row (a new row
    // when the list is empty). Raises the ownership refusal.
    void Salveaza();
    // "Restaureaza": the current row's layout into the grid, converting a
    // row that has only the older text form.
    void Restaureaza();
    // " Filtru ": 0 active, 1 inactive, 2 toate.
    void FiltruClick(int index);

    static const QString kMesajModificare;  // "Nu puteti modifica o inregistare creata de alt emitent!"
    static const QString kMesajStergere;    // "Nu puteti sterge o inregistare creata de alt emitent!"
    static const QString kMesajStilInvalid; // "Style invalid!"

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    QObject* vGridObject() const;
    void setVGridObject(QObject* g);
    // Reads the list of v_grid_name and ties the buttons to v_grid.
    void citesteLista();
    bool aplicaStil(grid::DataGrid* g, const QByteArray& bytes);

    db::Connection* m_conn = nullptr;
    grid::FilterHandle m_filtru = 0;
    // What the list was read for. The public fields may be set again later
    // (a screen restoring its latest layout sets them without showing the
    // window); the buttons act on the list shown, never on another grid's.
    QString m_gridLista;
    QPointer<grid::DataGrid> m_vGridLista;
};

// The one instance, created on first use and kept until exit.
inline TfrmGridStyle* frmGridStyle = nullptr;
TfrmGridStyle* creazaFrmGridStyle();

// What the layout buttons of the screens do: the window for `gridName` and
// `grid`, shown without waiting, its list read for that grid.
void afiseazaStiluriGrid(const QString& gridName, grid::DataGrid* grid);

// Which stored form of the latest layout a screen restores.
enum class SursaStil {
    Bytea, // grid_style_bytea; nothing happens when the issuer saved none
    Text,  // grid_style_string; "Nu aveti creat Style implicit la ArticolUpdate!" when there is none
};

// Restores into `grid` the layout the issuer (gEmitent) saved last for
// `gridName` (of several saved on that day, any one), with the group footers
// always visible. The row is never converted. Returns true when a layout was
// applied.
bool restaurareUltimulStil(const QString& gridName, grid::DataGrid* grid, SursaStil sursa);

} // namespace yrk::gridtools
