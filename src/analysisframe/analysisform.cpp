/*
 * Builds an analysis window from its description and leads its actions through fixed steps. The
 * constructor creates only the controls the description asks for; pointers to the others stay
 * null, which the methods test. A member class creates its dataset and passes it to setResult,
 * which binds it to the grid and enrols it in m_results, the list closed with the window. A second
 * list, m_edited, holds datasets whose unsaved rows block a search, a close or a change of record.
 * The search button reaches the member's runSearch through search(), after that check.
 */
#include "analysisframe/analysisform.h"

#include "analysisframe/gridprinter.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "gridtools/frmgridstyle.h"
#include "platform/db/dataset.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace yrk::analysisframe {

void openOrRefresh(db::Dataset* ds)
{
    if (ds->isOpen())
        ds->refresh();
    else
        ds->open();
}

AnalysisForm::AnalysisForm(AnalysisSpec spec, QWidget* parent) : ui::Form(parent), m_spec(std::move(spec))
{
    // mid(1) cuts the first character whatever it is, so className needs its leading letter:
    // "TfrmRestIncPlCrt" gives "frmRestIncPlCrt". print() uses this name as the title.
    setObjectName(m_spec.className.mid(1));
    setWindowTitle(m_spec.caption);
    m_body = new QVBoxLayout(this);
    m_top = new QHBoxLayout;
    m_body->addLayout(m_top);

    if (m_spec.period.rule != PeriodSpec::None) {
        auto* g = new QGroupBox(m_spec.period.group, this);
        g->setObjectName(QStringLiteral("grpPerioada"));
        auto* gl = new QHBoxLayout(g);
        cxDateEdit1 = ui::dateBox(g, "cxDateEdit1");
        cxDateEdit2 = ui::dateBox(g, "cxDateEdit2");
        gl->addWidget(new QLabel(m_spec.period.startCaption, g));
        gl->addWidget(cxDateEdit1);
        gl->addWidget(new QLabel(m_spec.period.endCaption, g));
        gl->addWidget(cxDateEdit2);
        m_top->addWidget(g);
        if (m_spec.period.rule == PeriodSpec::Manual)
            for (QDateEdit* d : {cxDateEdit1, cxDateEdit2}) {
                // Lowered first, so that 01.01.1900 lies inside the range the box accepts.
                d->setMinimumDate(QDate(1899, 12, 30));
                d->setDate(QDate(1900, 1, 1));
            }
    }
    if (!m_spec.search.objectName.isEmpty()) {
        if (m_spec.search.caption.isEmpty()) {
            searchImage = new QToolButton(this);
            searchImage->setObjectName(m_spec.search.objectName);
            searchImage->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            searchImage->setIconSize(QSize(32, 32));
            searchImage->setToolTip(QStringLiteral("cauta"));
            connect(searchImage, &QToolButton::clicked, this, [this] { core::runReported([this] { search(); }); });
            m_top->addWidget(searchImage);
        } else {
            searchButton = new QPushButton(m_spec.search.caption, this);
            searchButton->setObjectName(m_spec.search.objectName);
            connect(searchButton, &QPushButton::clicked, this, [this] { core::runReported([this] { search(); }); });
            m_top->addWidget(searchButton);
        }
    }
    // The stretch keeps the controls to the left; a member that inserts at index 0, as
    // QueryAnalysis does with its date, lands before them.
    m_top->addStretch(1);

    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    m_body->addWidget(cxGrid1, 1);

    m_buttons = new QHBoxLayout;
    if (m_spec.exportButtons) {
        exportPair = new ExportPair(m_spec.exportPair, cxGrid1, this, m_buttons);
        lblExportString = exportPair->lblExportString;
    }
    if (!m_spec.printButton.isEmpty()) {
        printButton = new QPushButton(QStringLiteral("PRINT"), this);
        printButton->setObjectName(m_spec.printButton);
        connect(printButton, &QPushButton::clicked, this, [this] { core::runReported([this] { print(); }); });
        // ExportPair has already put four widgets in the row: export, open, caption and label.
        // Index 2 sets PRINT right after the open button; without the pair the row is still empty
        // and it goes first.
        m_buttons->insertWidget(exportPair ? 2 : 0, printButton);
    }
    if (!m_spec.gridStyleName.isEmpty()) {
        layoutButton = new QPushButton(m_spec.layoutCaption, this);
        layoutButton->setObjectName(m_spec.layoutButton);
        connect(layoutButton, &QPushButton::clicked, this, [this] { core::runReported([this] { showLayouts(); }); });
        m_buttons->addWidget(layoutButton);
    }
    m_body->addLayout(m_buttons);
    resize(1200, 700);
}

AnalysisForm::~AnalysisForm() = default;

QDate AnalysisForm::periodStart() const
{
    return cxDateEdit1 ? cxDateEdit1->date() : QDate();
}
QDate AnalysisForm::periodEnd() const
{
    return cxDateEdit2 ? cxDateEdit2->date() : QDate();
}

void AnalysisForm::setPeriod(const QDate& start, const QDate& end)
{
    if (cxDateEdit1)
        cxDateEdit1->setDate(start);
    if (cxDateEdit2)
        cxDateEdit2->setDate(end);
}

// Works on a copy of the described grid, so the options forced here override the description
// without changing m_spec. It may run again for the same dataset, as setResultColumns does, since
// addResultDataset ignores one it already holds.
void AnalysisForm::setResult(db::Dataset* ds)
{
    cxGrid1->setDataset(ds);
    grid::GridDescription d = m_spec.grid;
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    if (!m_spec.groupBy.isEmpty())
        d.options.groupFooters = grid::GroupFooterMode::Always;
    // Totals need the footer to be seen; without any, the description's own setting stands.
    if (!d.summaries.empty())
        d.options.footer = true;
    cxGrid1->setup(d);
    if (!m_spec.groupBy.isEmpty())
        cxGrid1->setGrouping(m_spec.groupBy);
    addResultDataset(ds);
}

// Needs an earlier setResult, because the dataset is taken back from the grid. The new columns
// replace those in m_spec, and the whole grid is set up again from it.
void AnalysisForm::setResultColumns(std::vector<grid::ColumnSpec> columns, std::vector<grid::SummarySpec> summaries)
{
    m_spec.grid.columns = std::move(columns);
    m_spec.grid.summaries = std::move(summaries);
    setResult(cxGrid1->dataset());
}

void AnalysisForm::addResultDataset(db::Dataset* ds)
{
    if (std::find(m_results.begin(), m_results.end(), ds) == m_results.end())
        m_results.push_back(ds);
}

void AnalysisForm::exportGrid()
{
    if (exportPair)
        exportPair->exportGrid();
}

void AnalysisForm::openExport()
{
    if (exportPair)
        exportPair->open();
}

void AnalysisForm::showLayouts()
{
    gridtools::afiseazaStiluriGrid(m_spec.gridStyleName, cxGrid1);
}

void AnalysisForm::print()
{
    commitTyping();
    gridPrinter().print(*cxGrid1, objectName());
}

void AnalysisForm::guardEdits(db::Dataset* ds)
{
    if (std::find(m_edited.begin(), m_edited.end(), ds) == m_edited.end())
        m_edited.push_back(ds);
}

// Only an edited dataset that is `records` itself, or has it as direct master, can hold the move
// back; otherwise the answer is yes at once, with no typing committed and no message. Once one
// matches, an unsaved row in any guarded dataset refuses.
bool AnalysisForm::mayLeaveRecord(const db::Dataset& records)
{
    const bool kept = std::any_of(m_edited.begin(), m_edited.end(), [&records](const db::Dataset* ds) {
        return ds == &records || ds->master() == &records;
    });
    return !kept || !refusedForUnsavedEdits();
}

bool AnalysisForm::refusedForUnsavedEdits()
{
    // Committed before the loop, so that text still in an open cell reaches its dataset and
    // isEditing can see it. The first dataset found editing ends the loop, giving one message at
    // most.
    commitTyping();
    for (const db::Dataset* ds : m_edited) {
        if (ds->isEditing()) {
            ui::dialogs().information(m_spec.unsavedEdits);
            return true;
        }
    }
    return false;
}

bool AnalysisForm::formCloseQuery()
{
    return !refusedForUnsavedEdits();
}

void AnalysisForm::search()
{
    // Asked before the hourglass goes up, so the message does not appear under it.
    if (refusedForUnsavedEdits())
        return;
    if (m_spec.search.waitCursor) {
        // Lives until the end of this branch, so it covers runSearch and is destroyed even when
        // that throws.
        ui::WaitCursor wait;
        runSearch();
    } else {
        runSearch();
    }
}

void AnalysisForm::formShow()
{
    if (m_spec.period.rule == PeriodSpec::CurrentMonth) {
        const QDate today = ui::clock().today();
        const QDate first(today.year(), today.month(), 1);
        // The last day is one month on, one day back: for 14.02.2024 the first is 01.02, then
        // 01.03, then 29.02.2024. Each showing sets both dates anew, over whatever the user had
        // chosen.
        setPeriod(first, first.addMonths(1).addDays(-1));
    }
}

void AnalysisForm::formActivate()
{
    if (m_spec.translateOnActivation)
        core::traducereLaActivare(this);
}

// Closes what setResult or addResultDataset enrolled; a dataset known only to guardEdits stays
// open.
void AnalysisForm::formClose()
{
    if (!m_spec.closeDatasetsOnClose)
        return;
    for (db::Dataset* ds : m_results)
        ds->close();
}

} // namespace yrk::analysisframe
