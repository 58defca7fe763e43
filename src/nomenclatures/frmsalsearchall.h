#pragma once
#include "platform/db/params.h"
#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace yrk::db {
class Dataset;
class Params;
} // namespace yrk::db
namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures {

// The rows of any SELECT statement a caller hands over, in a grid built from
// the result: searched on the server by one of a list of key columns and
// filtered on the loaded rows by a prefix.
class TfrmSalSearchAll : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmSalSearchAll(QWidget* parent = nullptr);

    // Set by the caller before showing the window.
    QString Sql;           // the statement listed (may carry its own ORDER BY)
    db::Params SqlParams;  // values of the statement's own parameters, bound, never pasted
    QString sKeys;         // comma-separated key columns offered for search and filter
    bool ShowOpen = false; // list every row at once; otherwise start empty

    db::Dataset* dsSearch() const { return m_ds; }     // owned
    grid::DataGrid* cxGrid1() const { return m_grid; } // owned
    QComboBox* cbKey() const { return m_cbKey; }
    QComboBox* cbKeyF() const { return m_cbKeyF; }
    QComboBox* cbCautaOpt() const { return m_cbCautaOpt; }
    QCheckBox* cbCaseSensitive() const { return m_caseSensitive; }
    QLineEdit* edCauta() const { return m_edCauta; }
    QLineEdit* edFiltru() const { return m_edFiltru; }
    QPushButton* btnOk() const { return m_ok; }

    // Enter in the search box, or the search image.
    void search();

protected:
    void formShow() override;
    void formActivate() override;

private:
    void openList();
    void applyFilter();
    void fitWindow();
    // Runs `sql` in the list; on failure shows why and puts back the rows
    // shown before.
    bool runList(const QString& sql, const db::Params& params);

    db::Dataset* m_ds = nullptr;
    grid::DataGrid* m_grid = nullptr;
    QComboBox* m_cbKey = nullptr;
    QComboBox* m_cbKeyF = nullptr;
    QComboBox* m_cbCautaOpt = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QLineEdit* m_edCauta = nullptr;
    QLineEdit* m_edFiltru = nullptr;
    QToolButton* m_searchImage = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace yrk::nomenclatures
