/*
 * Gives two small forms that fill gaps in the article data in bulk. The first works in two steps
 * over one session table: a search rebuilds apret_nir from the receipt lines and shows it in a
 * grid, then the correction copies prices from that same table into articol, so the search has to
 * come first. The second form has a single button that leaves the whole job to a server function.
 * The statements run on core::pgConn(), and the button handlers run inside core::runReported.
 */
#include "addons/retailcorrections.h"

#include "analysisframe/analysisform.h"
#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::addons {

namespace {

// The receipt lines of stockable articles without a retail price whose
// receipt price could serve as one: a table of this session only, so that
// another user's search does not change the lines this user corrects from.
const char* const kSqlRefacereAPretNir = R"(
drop table if exists pg_temp.apret_nir;
create temp table apret_nir as
select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol, doc_poz.pret,
       doc_poz.cant, doc_poz.pret_mon, doc_poz.proc_tva, doc_poz.adaos, articol.pret_vanz_lei, articol.pret_amanunt
  from doc_poz
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.tip_doc = 'NIR' and articol.da_nu_stocabil
   and coalesce(doc_poz.pret_mon, 0) <> 0
   and coalesce(articol.pret_amanunt, 0) = 0;
)";
const char* const kSqlAPretNir = R"(select * from apret_nir order by articol)";
// Both price conditions are tested again at the update, so an article priced since the search is
// passed over. With a receipt pret_mon of 12.50, an article whose pret_amanunt is null or 0 ends
// at 12.50, while one set to 15 in the meantime keeps 15.
const char* const kSqlCorectarePreturi = R"(
update articol set pret_amanunt = apret_nir.pret_mon
  from apret_nir
 where articol.articol = apret_nir.articol
   and coalesce(articol.pret_amanunt, 0) = 0
   and coalesce(apret_nir.pret_mon, 0) <> 0
)";
const char* const kSqlCorectareCoduri = R"(SELECT o_corectare_cod_bare_varu(:pemitent))";

} // namespace

TfrmCorectarePreturiVanzareLipsa::TfrmCorectarePreturiVanzareLipsa(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCorectarePreturiVanzareLipsa"));
    setWindowTitle(QStringLiteral("Corectare preturi de vanzare lipsa"));
    // The dataset must use the same connection as the script that creates apret_nir, because a
    // temporary table is visible to its own session only. It is not opened here: the table does
    // not exist before the first search.
    dsAPretNir = db::newDataset(core::pgConn(), this, "dsAPretNir", QString::fromLatin1(kSqlAPretNir), true);

    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnCauta = new QPushButton(QStringLiteral("Cauta"), this);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    btnCorectare = new QPushButton(QStringLiteral("Corectare preturi vanzare lipsa"), this);
    btnCorectare->setObjectName(QStringLiteral("btnCorectare"));
    top->addWidget(btnCauta);
    top->addWidget(btnCorectare);
    top->addStretch(1);
    l->addLayout(top);
    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { cauta(); }); });
    connect(btnCorectare, &QPushButton::clicked, this, [this] { core::runReported([this] { corecteaza(); }); });

    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsAPretNir);
    grid::GridDescription d;
    for (const auto& [f, c] :
         std::initializer_list<std::pair<const char*, const char*>>{{"data_doc", "DataDoc"},
                                                                    {"tip_doc", "TipDoc"},
                                                                    {"nr_doc", "NrDoc"},
                                                                    {"scv", "Scv"},
                                                                    {"articol", "Articol"},
                                                                    {"pret", "Pret"},
                                                                    {"cant", "Cant"},
                                                                    {"pret_mon", "RetMon"},
                                                                    {"proc_tva", "%TVA"},
                                                                    {"adaos", "Adaos"},
                                                                    {"pret_vanz_lei", "PretVanzLei"},
                                                                    {"pret_amanunt", "PretAmanunt"}})
        d.columns.push_back(grid::column(f, c));
    d.options.editable = false;
    d.options.filterRow = true;
    cxGrid1->setup(d);
    l->addWidget(cxGrid1, 1);
    resize(1000, 600);
}

void TfrmCorectarePreturiVanzareLipsa::cauta()
{
    ui::WaitCursor wait;
    // The dataset is closed first because the script below drops the table it reads from.
    dsAPretNir->close();
    {
        // PostgreSQL treats drop and create table as part of the transaction, so the old table
        // gives way to the new one at the commit. The block ends before the dataset is opened on
        // the new rows.
        db::Transaction tx(*core::pgConn());
        core::pgConn()->execRaw(QString::fromLatin1(kSqlRefacereAPretNir));
        tx.commit();
    }
    dsAPretNir->open();
}

// Works on the whole of apret_nir as the last search left it: a filter typed in the grid's filter
// row hides lines from view but does not narrow the update. If exec throws, the message is
// skipped.
void TfrmCorectarePreturiVanzareLipsa::corecteaza()
{
    core::pgConn()->exec(QString::fromLatin1(kSqlCorectarePreturi));
    ui::dialogs().information(QStringLiteral("Preturile au fost actualizate"));
}

void TfrmCorectarePreturiVanzareLipsa::formClose()
{
    dsAPretNir->close();
}

TfrmCorectareCodurideBareLipsa::TfrmCorectareCodurideBareLipsa(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCorectareCodurideBareLipsa"));
    setWindowTitle(QStringLiteral("Corectare coduri de bare lipsa"));
    auto* l = new QVBoxLayout(this);
    btnCorecteaza = new QPushButton(QStringLiteral("Corecteaza coduri de bare lipsa"), this);
    btnCorecteaza->setObjectName(QStringLiteral("btnCorecteaza"));
    l->addWidget(btnCorecteaza);
    connect(btnCorecteaza, &QPushButton::clicked, this, [this] { core::runReported([this] { corecteaza(); }); });
    resize(360, 120);
}

void TfrmCorectareCodurideBareLipsa::corecteaza()
{
    {
        // The inner block ends the wait cursor before the message box waits for the user.
        ui::WaitCursor wait;
        core::pgConn()->exec(QString::fromLatin1(kSqlCorectareCoduri), {{QStringLiteral("pemitent"), core::gEmitent}});
    }
    ui::dialogs().information(QStringLiteral("OK"));
}

} // namespace yrk::addons
