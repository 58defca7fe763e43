/*
 * Corrects a flag on partners in two steps. cauta passes the chosen period to a server function
 * and then shows the rows of corectie_pj; modifica clears the flag in partener for the rows
 * selected in the grid, through the connection and not through the read-only dataset. Both buttons
 * run inside core::runReported, which receives the exceptions the two methods let out. The dataset
 * is first opened by cauta, so the grid has no rows before the first search.
 */
#include "nomenclatures/partener/frmcorectaredanupersoanajuridica.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::partener {

namespace {

// The select carries no period: the two dates reach the server only through the function below,
// which is why cauta calls it before reading this.
const QString kSqlCorectiePJ = QStringLiteral(R"(select * from corectie_pj)");
const QString kSqlCorectare = QStringLiteral(R"(select o_corectare_da_nu_persoana_juridica(:pdata_incep, :pdata_sf))");
// Works in one direction only: the flag is set to false, not toggled, so running it twice on the
// same partner changes nothing more.
const QString kSqlPgSQL1 =
    QStringLiteral(R"(update partener set da_nu_persoana_juridica=false where partener =:partener;)");

} // namespace

TfrmCorectareDaNuPersoanaJuridica::TfrmCorectareDaNuPersoanaJuridica(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCorectareDaNuPersoanaJuridica"));
    setWindowTitle(QStringLiteral("Corectare da_nu_persoana_juridica"));
    resize(700, 500);
    dsCorectiePJ = new db::Dataset(core::dmYRK->pgConn, this);
    dsCorectiePJ->setObjectName(QStringLiteral("dsCorectiePJ"));
    dsCorectiePJ->setSql(kSqlCorectiePJ);
    dsCorectiePJ->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    auto* perioada = new QGroupBox(QStringLiteral("Perioada"), this);
    auto* hp = new QHBoxLayout(perioada);
    m_inceput = ui::dateBox(perioada, "cxDateEditInceput");
    m_sfarsit = ui::dateBox(perioada, "cxDateEditSfarsit");
    for (QDateEdit* d : {m_inceput, m_sfarsit})
        hp->addWidget(d);
    auto* cautaB = new QPushButton(QStringLiteral("Cauta"), perioada);
    connect(cautaB, &QPushButton::clicked, this, [this] { core::runReported([this] { cauta(); }); });
    hp->addWidget(cautaB);
    layout->addWidget(perioada);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    grid::GridDescription d;
    for (const char* f : {"partener", "cod_cci", "da_nu_persoana_juridica"}) {
        grid::ColumnSpec c;
        c.field = QString::fromLatin1(f);
        d.columns.push_back(c);
    }
    d.options.editable = false;
    // modifica works on the grid's selection, so this is what lets several partners be corrected
    // in one go.
    d.options.multiSelect = true;
    d.options.filterRow = true;
    m_grid->setDataset(dsCorectiePJ);
    m_grid->setup(d);
    layout->addWidget(m_grid, 1);

    auto* modificaB = new QPushButton(QStringLiteral("Modifica"), this);
    connect(modificaB, &QPushButton::clicked, this, [this] { core::runReported([this] { modifica(); }); });
    layout->addWidget(modificaB);
}

void TfrmCorectareDaNuPersoanaJuridica::formShow()
{
    // Showing the window sets the period again, from the accounting start date to today, and
    // replaces dates typed earlier.
    m_inceput->setDate(core::gDataCoContabilitate);
    m_sfarsit->setDate(ui::clock().today());
}

void TfrmCorectareDaNuPersoanaJuridica::cauta()
{
    ui::WaitCursor wait;
    try {
        core::dmYRK->pgConn->exec(kSqlCorectare,
                                  db::Params()
                                      .set(QStringLiteral("pdata_incep"), m_inceput->date(), db::ParamType::Date)
                                      .set(QStringLiteral("pdata_sf"), m_sfarsit->date(), db::ParamType::Date));
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(QStringLiteral("Eroare"), e));
    }
    if (dsCorectiePJ->isOpen())
        dsCorectiePJ->refresh();
    else
        dsCorectiePJ->open();
}

void TfrmCorectareDaNuPersoanaJuridica::modifica()
{
    if (!ui::dialogs().question(
            QStringLiteral("Sigur doriti updatarea da_nu_persoana_juridica la randurile selectate?")))
        return;
    // Declared outside the block so that the text outlives it; the end of the block removes the
    // wait cursor before the dialog appears.
    QString eroare;
    {
        ui::WaitCursor wait;
        // Each row is its own statement: rows done before a failure stay done.
        for (int row : m_grid->selectedDatasetRows()) {
            // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. With nothing
            // selected the loop does not run and no partner is touched.
            dsCorectiePJ->setRecNo(row + 1);
            const QString partener = dsCorectiePJ->field(QStringLiteral("partener")).asString();
            try {
                core::dmYRK->pgConn->exec(kSqlPgSQL1,
                                          db::Params().set(QStringLiteral("partener"), partener, db::ParamType::Text));
            } catch (const db::DbError& e) {
                // Keeps the name of the partner that failed, then leaves the loop, so the rows
                // after it are not attempted.
                eroare = db::userMessage(QStringLiteral("Eroare:  ") + partener, e);
                break;
            }
        }
    }
    ui::dialogs().information(QStringLiteral("S-a updatat da_nu_persoana_juridica pentru partenerii selectati!"));
    if (dsCorectiePJ->isOpen())
        dsCorectiePJ->refresh();
    // Thrown last, so that the refresh above still takes place; the button's runReported receives
    // it.
    if (!eroare.isEmpty())
        throw db::UserError(eroare);
}

} // namespace yrk::nomenclatures::partener
