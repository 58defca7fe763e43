#pragma once
// The Excel-export report forms of the report launcher: a report's rows in
// a grid, a period that "Cauta" writes into data_list before it reopens the
// rows, and "Export Grid" / "&Deschide". One shape: each form is an
// ExportExcelSpec; TfrmExportExcelViewDeclaratieIntrastat adds the month and
// its detail window.

#include "analysisframe/analysisform.h"
#include "platform/ui/shellmessage.h"
#include "reports/optionaldateedit.h"
#include "reports/raportnoutables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace yrk::reports {

// Which data_list columns "Cauta" writes, from the start and end dates.
enum class PeriodPattern { None, P, A, J, B, R, E };
// How a showing fills the dates (from the launcher's).
enum class ShowRule { None, L, LT, M, D, E, O };

struct ExportExcelSpec {
    QString className;
    QString title;              // cxLabel3; empty: no title
    QString sql;                // the list, next to its parameters
    bool gridConnection = true; // pgConnGrid; else pgConn
    PeriodPattern pattern = PeriodPattern::P;
    ShowRule show = ShowRule::L;
    bool dateChecks = false;    // refuse an empty visible date
    bool transaction = false;   // the period committed before the list reads it
    bool accountPrefix = false; // "ContSintetic" into pContS, followed by "%"
    bool closeOnClose = false;
    bool closeOnCreate = false;
    bool research = false; // "Cauta" builds the research tables for its dates first
    QString layoutKey;     // the saved grid layouts; empty: no button
    // The launcher's code of the journal the form exports: its rows are the
    // journal's and its columns those of the journal's layout
    // (launcherqueries.h), a column of amounts by rate one column per rate
    // of the rows; `sql` and `sums` are not used.
    QString journal;
    QStringList sums; // amount columns summed in the footer
    QStringList groupBy;
    // Makes a member whose form departs from the family's (unset: the
    // family's form).
    std::function<ui::Form*(const ExportExcelSpec&)> make;
    // The export pair: most members say "Export Grid" and start with an
    // empty label; the wording of the shell's result 31 differs by member.
    QString exportCaption = QStringLiteral("Export Grid");
    QString initialLabel;
    ui::ShellWording wording = ui::ShellWording::A;
};

// Builds the research balance and its detail (abalanta_cercetare_final,
// abal_cercetare_det) for a period: o_incdtp_balanta_cercetare.
void buildResearchBalance(const QDate& start, const QDate& end);

// The data_list columns of a pattern and the date each takes.
QList<std::pair<QString, DateRule>> patternColumns(PeriodPattern pattern);

const QList<ExportExcelSpec>& exportExcelSpecs();
const ExportExcelSpec* exportExcelSpec(const QString& className);

class TfrmExportExcel : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmExportExcel(ExportExcelSpec spec, QWidget* parent = nullptr);

    const ExportExcelSpec& excelSpec() const { return m_excel; }
    // The launcher hands its dates over before showing (the Intrastat form).
    void setDates(const QDate& start, const QDate& end);
    // What a showing does with the dates (the launcher's, the month, today)
    // and the rows (read again where the form opens with its list). Run
    // again for a form already open when the launcher exports once more, so
    // that the dates on screen and the rows below them are of the period
    // just asked for.
    void takeShowingPeriod();

    db::Dataset* dsList = nullptr;           // owned (child)
    OptionalDateEdit* dataInceput = nullptr; // cxDateEdit1
    OptionalDateEdit* dataSfarsit = nullptr; // cxDateEdit2
    QLineEdit* cxTextEdit1 = nullptr;        // "ContSintetic"; account-prefix members only
    QLabel* cxLabel3 = nullptr;              // the title

protected:
    void runSearch() override;
    void formShow() override;

    // Writes the period of the pattern; in a transaction for the members
    // that have one, so that nothing stays open when the write fails.
    void writePeriod(PeriodPattern pattern);

private:
    // Opens a journal's rows with the columns of its layout.
    void openJournal();

    ExportExcelSpec m_excel;
};

class TfrmExportExcelViewDeclaratieIntrastat : public TfrmExportExcel {
    Q_OBJECT
public:
    explicit TfrmExportExcelViewDeclaratieIntrastat(QWidget* parent = nullptr);
    QPushButton* btnDetalii = nullptr; // "Detalii intrastat la curs NIR"
    void detalii();

protected:
    void runSearch() override;
};

// Registers every member with the form registry.
void registerExportExcelForms();

} // namespace yrk::reports
