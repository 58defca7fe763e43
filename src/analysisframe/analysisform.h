#pragma once
// The analysis form: a period or a search at the top, a read-only grid over
// a query of the company database, and the shared buttons that export the
// grid, open the last export, print the grid and keep its layouts. Every
// analysis is an AnalysisSpec handed to this class; a member class holds its
// datasets and what its search does, nothing of the frame.

#include "analysisframe/exportpair.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"

#include <QString>
#include <QStringList>
#include <vector>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace yrk::db {
class Dataset;
}

namespace yrk::analysisframe {

// The period a member asks for, and what a showing puts into it.
struct PeriodSpec {
    // Manual: the boxes start on 01.01.1900 (no date yet) and a showing
    // leaves them to the member.
    enum Rule { None, CurrentMonth, Manual };
    Rule rule = None;
    QString group = QStringLiteral(" Perioada ");
    QString startCaption = QStringLiteral("Data de inceput");
    QString endCaption = QStringLiteral("Data de sfarsit");
};

// The search control: a button with a caption, or the magnifier image with
// the hint "cauta" (empty caption).
struct SearchSpec {
    QString objectName;     // "cxButton3", "Image1"
    QString caption;        // "Cautare"; empty: the magnifier
    bool waitCursor = true; // the hourglass while it runs
};

struct AnalysisSpec {
    QString className; // "TfrmAnalizaAdaosuri"; the window's object name drops the "T"
    QString caption;
    ExportPairSpec exportPair;
    bool exportButtons = true;
    // The saved layouts; empty name: no layout button.
    QString layoutButton = QStringLiteral("cxButton5");
    QString layoutCaption = QStringLiteral("Salvare/Restaurare Mod Prezentare Grid");
    QString gridStyleName;
    // "PRINT"; empty: no print button.
    QString printButton;
    SearchSpec search;
    PeriodSpec period;
    // The result grid cxGrid1: columns, footers, options. The frame makes
    // it read-only with a filter row.
    grid::GridDescription grid;
    // Grouping on (usually hidden) columns, with the group footers always
    // shown.
    QStringList groupBy;
    bool translateOnActivation = false;
    // Closing the window closes the result datasets, so that the next
    // search reads fresh rows.
    bool closeDatasetsOnClose = false;
    // What a search or closing the window answers while a row the clerk
    // edits in the window (guardEdits) is typed and not saved: reading the
    // rows again or closing would drop it. The row stays as typed.
    QString unsavedEdits;
};

class AnalysisForm : public ui::Form {
    Q_OBJECT
public:
    explicit AnalysisForm(AnalysisSpec spec, QWidget* parent = nullptr);
    ~AnalysisForm() override;

    QString formName() const override { return m_spec.className; }
    const AnalysisSpec& spec() const { return m_spec; }

    grid::DataGrid* cxGrid1 = nullptr;
    ExportPair* exportPair = nullptr;    // nullptr without export buttons
    QLabel* lblExportString = nullptr;   // the last export of this window
    QDateEdit* cxDateEdit1 = nullptr;    // period start, when the member has one
    QDateEdit* cxDateEdit2 = nullptr;    // period end
    QPushButton* searchButton = nullptr; // a captioned search
    QToolButton* searchImage = nullptr;  // the magnifier
    QPushButton* layoutButton = nullptr;
    QPushButton* printButton = nullptr;

    QDate periodStart() const;
    QDate periodEnd() const;
    void setPeriod(const QDate& start, const QDate& end);

    // The frame's actions, callable from code; each raises what it refuses.
    void exportGrid();
    void openExport();
    void showLayouts();
    // "PRINT": cxGrid1 titled with the window's object name, a cell still
    // open printed as typed.
    void print();
    // The member's search, under the hourglass when its description asks for it.
    void search();

    // A row typed and not saved in a dataset the clerk edits (guardEdits)
    // keeps the record it is, or it follows, where it is: said as a search
    // says it.
    bool mayLeaveRecord(const db::Dataset& records) override;

protected:
    // What the member's search does.
    virtual void runSearch() = 0;

    // Binds cxGrid1 to the member's result and sets it up as described.
    void setResult(db::Dataset* ds);
    // The result's columns and totals, for a member whose columns are known
    // only once it has read its rows (a column per VAT rate of the period).
    void setResultColumns(std::vector<grid::ColumnSpec> columns, std::vector<grid::SummarySpec> summaries);
    // A dataset closed with the window (closeDatasetsOnClose).
    void addResultDataset(db::Dataset* ds);
    // A dataset the clerk edits in the window: a search or closing refuses
    // with unsavedEdits while it holds a row typed and not saved.
    void guardEdits(db::Dataset* ds);

    // Room for what a member adds: the row above the grid (beside the period
    // and the search), the column of the window, the row of frame buttons.
    QHBoxLayout* topRow() const { return m_top; }
    QVBoxLayout* body() const { return m_body; }
    QHBoxLayout* buttonRow() const { return m_buttons; }

    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    // Whether an edited dataset holds an unsaved row, text still typed in a
    // cell counting as one; says so when it does.
    bool refusedForUnsavedEdits();

    AnalysisSpec m_spec;
    QHBoxLayout* m_top = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    std::vector<db::Dataset*> m_results; // not owned (children of the member)
    std::vector<db::Dataset*> m_edited;  // not owned (children of the member)
};

// Opens a closed dataset, re-reads an open one.
void openOrRefresh(db::Dataset* ds);

} // namespace yrk::analysisframe
