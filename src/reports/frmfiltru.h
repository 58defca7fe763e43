#pragma once
// The filter dialogs of the report launcher: a key of one nomenclature moved
// between an available list and a selected list, handed back on "OK" as the
// comma-separated SQL literals of the selected keys, in key order. The two
// lists are temporary tables of the company connection's session, so a
// selection survives closing and reopening the dialog; "Requery" starts
// again from the nomenclature. Ten dialogs, one shape: each is a FilterSpec.

#include "platform/ui/form.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::reports {

struct FilterSpec {
    QString className;        // "TfrmFiltruPartener"
    QString availableLabel;   // " Parteneri Disponibili "
    QString selectedLabel;    // " Parteneri Selectati "
    QString source;           // the nomenclature table
    QStringList columns;      // key columns first, then the rest; "discontinued" last
    QStringList keys;         // the key, in its order
    QString availableFilter;  // "where ..." on the source, or empty
    QString table;            // available table; the selected one adds "_sel"
    QString aggregateField;   // "part_sel"
    QString aggregate;        // the expression aggregated per selected row
    QString resultField;      // "vParteneriSelectati"
    bool multiSelect = false; // ">" and "<" move every selected row
};

// The ten dialogs.
const QList<FilterSpec>& filterSpecs();
const FilterSpec* filterSpec(const QString& className);

class TfrmFiltru : public ui::Form {
    Q_OBJECT
public:
    // Runs the build script: both tables made afresh on the company
    // connection.
    explicit TfrmFiltru(FilterSpec spec, QWidget* parent = nullptr);

    QString formName() const override { return m_spec.className; }
    const FilterSpec& spec() const { return m_spec; }
    // What the last "OK" handed back.
    QString result() const { return m_result; }

    // ">" and "<": the focused row (every selected row for the accounts),
    // moved from one table to the other.
    void adauga();
    void scoate();
    // "OK": the aggregate of the selection into the result field.
    void ok();
    // "Requery": both tables rebuilt, the selection emptied.
    void requery();

    db::Dataset* dsTemp = nullptr;    // owned (child)
    db::Dataset* dsTempSel = nullptr; // owned (child)
    grid::DataGrid* gridDisponibile = nullptr;
    grid::DataGrid* gridSelectate = nullptr;
    QPushButton* btnAdauga = nullptr;
    QPushButton* btnScoate = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnRequery = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void build();
    void move(grid::DataGrid* from, const QString& fromTable, const QString& toTable);
    QString selectedTable() const { return m_spec.table + QStringLiteral("_sel"); }

    FilterSpec m_spec;
    QString m_result;
};

} // namespace yrk::reports
