/*
 * Lets the user tick shipment weeks and then prints or exports the order lines of those weeks. The
 * ticks live in a temporary table that is rebuilt each time the form is shown and dropped when it
 * closes; the grid edits that table, and the query for the order lines reads the ticked weeks back
 * from it on the server. Accepting therefore posts a pending tick first, then requeries the lines
 * and passes them to the workbook export or to the report. The table belongs to one database
 * session, so the datasets and the create and drop statements have to share a connection.
 */
#include "reports/frmcomf_select.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::reports {

namespace {

// The constant columns add nothing to distinct, so there is one row per pair of week and shipment
// date. A week shipped on two dates gets two rows, and ticking either one selects all orders of
// that week, since dsdoc compares the week alone. Orders without a week are left out, and every
// row starts unticked.
const QString kCreate = QStringLiteral(
    R"(create temp table temp_comf_listare as select distinct scr_gar as week, cast(false as bool) as da_nu_listare, cast(null as varchar(15)) as nr_doc, data_expediere as data_incarcare from doc where tip_doc='Cmd_F' and scr_gar is not null order by data_expediere desc)");

} // namespace

TfrmComF_select::TfrmComF_select(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmComF_select"));
    setWindowTitle(QStringLiteral("Comenzi furnizori pe saptamani"));
    // The form can be built without the data module, but formShow() dereferences both the module
    // and its connection, so they must exist by then.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    dsTemp_comf_list = new db::Dataset(conn, this);
    dsTemp_comf_list->setObjectName(QStringLiteral("dsTemp_comf_list"));
    dsTemp_comf_list->setSql(QStringLiteral(R"(select * from  temp_comf_listare)"));
    // Week and date together identify a row, as distinct made the pair unique; the week alone may
    // occur more than once.
    dsTemp_comf_list->setUpdateTable(QStringLiteral("temp_comf_listare"),
                                     {QStringLiteral("week"), QStringLiteral("data_incarcare")});
    dsdoc = new db::Dataset(conn, this);
    dsdoc->setObjectName(QStringLiteral("dsdoc"));
    dsdoc->setReadOnly(true);
    // The inner join gives one row per order line, so an order without lines does not appear. With
    // no week ticked the subquery is empty and so is the result.
    dsdoc->setSql(QStringLiteral(
        R"(select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener as furnizor, doc.cine_preda as proiectant, doc.titular_contract as referent, doc.transport_nr, doc.scr_gar as week, doc.titular_contract, doc.data_expediere as data_incarcare, doc.data_scutire as data_proforma, doc.nr_aprobare_scutire as nr_proforma, doc.data_sf as data_acceptare, doc.data_incep as data_modificare, doc.data_inchidere, doc.data_lichidare_dvi as data_livrare, doc_poz.scv, doc_poz.articol, doc_poz.cant, doc_poz.um from doc join doc_poz on doc_poz.data_doc = doc.data_doc and doc_poz.tip_doc = doc.tip_doc and doc_poz.nr_doc = doc.nr_doc where doc.tip_doc='Cmd_F' and doc.scr_gar in (select week from temp_comf_listare where da_nu_listare) order by week, furnizor, data_doc, tip_doc, nr_doc, scv)"));
    dseu = new db::Dataset(conn, this);
    dseu->setObjectName(QStringLiteral("dseu"));
    dseu->setReadOnly(true);
    dseu->setSql(QStringLiteral(R"(select * from eu)"));

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setDataset(dsTemp_comf_list);
    std::vector<grid::ColumnSpec> columns{grid::column("week", "Saptamana"),
                                          grid::column("data_incarcare", "Data incarcare"),
                                          grid::column("da_nu_listare", "Listare", grid::ColumnSpec::CheckBox)};
    // These two columns are the key used to write a tick back, so the tick is the one column left
    // open to editing. The indexes follow the order of the list above.
    columns[0].readOnly = true;
    columns[1].readOnly = true;
    grid->setColumns(columns);
    auto* navigator = new grid::Navigator(grid, this);
    navigator->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next, grid::Navigator::Last,
                           grid::Navigator::Edit, grid::Navigator::Post, grid::Navigator::Cancel});
    chbxls = new QCheckBox(QStringLiteral("Export Excel"), this);
    chbxls->setObjectName(QStringLiteral("chbxls"));
    lblexport = new QLabel(QStringLiteral("Asteptati, se exporta datele ..."), this);
    lblexport->setObjectName(QStringLiteral("lblexport"));
    lblexport->setVisible(false);
    btnAccepta = new QPushButton(QStringLiteral("Accepta"), this);
    btnAccepta->setObjectName(QStringLiteral("btnAccepta"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnAccepta, &QPushButton::clicked, this, &TfrmComF_select::accepta);
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ui::ModalResult::Cancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chbxls);
    buttons->addWidget(lblexport);
    buttons->addStretch();
    buttons->addWidget(btnAccepta);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(grid, 1);
    main->addWidget(navigator);
    main->addLayout(buttons);
    resize(480, 420);
}

void TfrmComF_select::formShow()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    dsTemp_comf_list->close();
    // A table left by a close without printing is replaced, not met.
    dropSelection();
    conn.exec(kCreate);
    dsTemp_comf_list->open();
    // Editing starts at once so that the first row can be ticked without pressing the navigator's
    // edit button. An empty table has no row to edit.
    if (!dsTemp_comf_list->isEmpty())
        dsTemp_comf_list->edit();
}

void TfrmComF_select::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmComF_select::formClose()
{
    ui::runReported([this] {
        dsTemp_comf_list->close();
        dropSelection();
    });
}

void TfrmComF_select::dropSelection()
{
    // The pg_temp prefix limits the drop to this session's temporary table, so a permanent table
    // of the same name is not touched. With "if exists" the call also works when nothing was
    // created yet.
    core::dmYRK->conYRK->exec(QStringLiteral(R"(drop table if exists pg_temp.temp_comf_listare)"));
}

void TfrmComF_select::accepta()
{
    ui::runReported([this] { run(); });
    setModalResult(ui::ModalResult::Ok);
    if (!isModal())
        close();
}

void TfrmComF_select::run()
{
    // The order query reads the ticks from the table, so one still pending in the dataset would be
    // missed.
    if (dsTemp_comf_list->isEditing())
        dsTemp_comf_list->post();
    const QString folder = QDir::currentPath();
    // Runs on every way out, including the early return after an export and an exception. It puts
    // back the working folder noted above, in case the export or the report changed it. Being
    // declared before the report object, it closes the datasets after that object is gone.
    const auto finalStep = qScopeGuard([&] {
        dsdoc->close();
        dseu->close();
        QDir::setCurrent(folder);
    });
    if (chbxls->isChecked()) {
        listbase::exportToWorkbook(
            this, dsdoc,
            [this] {
                dsdoc->requery();
                return true;
            },
            lblexport);
        return;
    }
    ui::WaitCursor wait;
    dsdoc->requery();
    dseu->requery();
    report::ReportRun run(QStringLiteral("rpt_yrk\\RvListare_CmdF.rav"));
    run.setDataConnection(QStringLiteral("RvConEu"), dseu);
    // Both connection names have to match those used inside the report file.
    run.setDataConnection(QStringLiteral("RvConDoc"), dsdoc);
    run.execute(QStringLiteral("Report1"));
}

} // namespace yrk::reports
