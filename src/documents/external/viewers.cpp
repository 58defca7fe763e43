/*
 * Builds the read-only windows that open beside the external invoices. Two of them share one base
 * form, which owns a dataset, a grid and a position label, and differ only in statement and
 * columns; follow() ties such a list to a document header and query() fetches its rows, also each
 * time the form is shown. The third window stands alone: it takes a start date from its caller,
 * waits for its search button, and lists the invoices from that date on with the documents created
 * from them.
 */
#include "viewers.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "docbase/documenteditorform.h"
#include "docbase/gridlistbar.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents::external {

namespace {

// Turns pairs of field and caption into grid columns, in the order given, and marks each of them
// read-only. Both kinds of window here build their columns through it.
std::vector<grid::ColumnSpec> columns(const std::vector<std::pair<const char*, const char*>>& cols)
{
    std::vector<grid::ColumnSpec> out;
    for (const auto& [field, caption] : cols) {
        grid::ColumnSpec c = grid::column(field, caption);
        c.readOnly = true;
        out.push_back(c);
    }
    return out;
}

} // namespace

ViewerForm::ViewerForm(const QString& title, const char* datasetName, const QString& sql,
                       const std::vector<std::pair<const char*, const char*>>& cols, QWidget* parent)
    : ui::Form(parent)
{
    setWindowTitle(title);
    // Without the data module the dataset gets a null connection instead of a null pointer being
    // followed.
    m_list = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    m_list->setObjectName(QString::fromLatin1(datasetName));
    m_list->setSql(sql);
    m_list->setReadOnly(true);
    // The statement given by the derived form must use these three parameters. They start as null,
    // and in SQL a comparison with null matches no row, so a query before follow() has tied the
    // list to a header finds nothing.
    for (const char* p : {"data_doc", "tip_doc", "nr_doc"})
        m_list->setParam(QString::fromLatin1(p), QVariant());

    auto* l = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnQuery = new QPushButton(QStringLiteral("Query"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    connect(btnQuery, &QPushButton::clicked, this, [this] { core::runReported([this] { query(); }); });
    lblInreg = new QLabel(this);
    lblInreg->setObjectName(QStringLiteral("lblInreg"));
    bar->addWidget(btnQuery);
    bar->addWidget(lblInreg, 1);
    l->addLayout(bar);
    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setDataset(m_list);
    m_grid->setColumns(columns(cols));
    l->addWidget(m_grid, 1);
    // With record 3 of 12 the label reads "Inreg.3 din 12"; a closed list shows zeros, without
    // being asked for its position or count.
    auto showPosition = [this] {
        lblInreg->setText(QStringLiteral("Inreg.") + QString::number(m_list->isOpen() ? m_list->recNo() : 0)
                          + QStringLiteral(" din ") + QString::number(m_list->isOpen() ? m_list->recordCount() : 0));
    };
    // Both signals are needed: a move changes the record number, while a reset can change the
    // count as well.
    connect(m_list, &db::Dataset::currentChanged, this, showPosition);
    connect(m_list, &db::Dataset::reset, this, showPosition);
}

void ViewerForm::follow(db::Dataset* header)
{
    // Closed before the link changes, so that rows fetched for another header do not stay in the
    // grid. The rows of the new one come with query().
    m_list->close();
    m_list->setMaster(header, docbase::keyLink());
}

void ViewerForm::query()
{
    docbase::openOrRefresh(m_list);
}

void ViewerForm::formShow()
{
    query();
}

void ViewerForm::formActivate()
{
    core::traducereLaActivare(this);
}

// Looks up doc_creare by its source key, the three columns ending in "_sursa", which are matched
// with the key of the header followed. The plain key columns name the created document.
TfrmDoc_creat::TfrmDoc_creat(QWidget* parent)
    : ViewerForm(QStringLiteral("Documente create"), "dsDoc_creat", QStringLiteral(R"(
select * from doc_creare
 where data_doc_sursa = :data_doc and tip_doc_sursa = :tip_doc and nr_doc_sursa = :nr_doc
 order by data_doc, tip_doc, nr_doc
)"),
                 {{"data_doc_sursa", "DataDocSursa"},
                  {"tip_doc_sursa", "TipDocSursa"},
                  {"nr_doc_sursa", "NrDocSursa"},
                  {"data_doc", "DataDoc"},
                  {"tip_doc", "TipDoc"},
                  {"nr_doc", "NrDoc"}},
                 parent)
{
    setObjectName(QStringLiteral("frmDoc_creat"));
}

// A position is listed when at least one of its two flags is true; coalesce makes a null flag
// count as false. The left join keeps a position whose article is not found, which then depends on
// its own flag alone.
TfrmDoc_poz_Marfa::TfrmDoc_poz_Marfa(QWidget* parent)
    : ViewerForm(QStringLiteral("Pozitii de marfa"), "dsDoc_poz_Marfa", QStringLiteral(R"(
select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol,
       doc_poz.da_nu_repartizabil_marfa, articol.da_nu_stocabil
  from doc_poz
  join doc on doc.data_doc = doc_poz.data_doc and doc.tip_doc = doc_poz.tip_doc and doc.nr_doc = doc_poz.nr_doc
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
   and (coalesce(doc_poz.da_nu_repartizabil_marfa, false) or coalesce(articol.da_nu_stocabil, false))
 order by doc_poz.scv
)"),
                 {{"data_doc", "DataDoc"},
                  {"tip_doc", "TipDoc"},
                  {"nr_doc", "NrDoc"},
                  {"scv", "Scv"},
                  {"articol", "Articol"},
                  {"da_nu_repartizabil_marfa", "RepartizabilMarfa"},
                  {"da_nu_stocabil", "Stocabil"}},
                 parent)
{
    setObjectName(QStringLiteral("frmDoc_poz_Marfa"));
}

TfrmFactFE_DVIasociat::TfrmFactFE_DVIasociat(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFactFE_DVIasociat"));
    setWindowTitle(QStringLiteral("FactFE - DVI asociat"));
    dsFactFEDVI = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsFactFEDVI->setObjectName(QStringLiteral("dsFactFEDVI"));
    dsFactFEDVI->setReadOnly(true);
    // The left join keeps invoices from which nothing was created: such an invoice gives one row
    // with an empty nr_dvi, and one with two created documents gives two rows. Ordering by
    // c.nr_doc last keeps the rows of one invoice together. The start date itself is included.
    dsFactFEDVI->setSql(QStringLiteral(R"(
select doc.*, c.nr_doc as nr_dvi
  from doc
  left join (select * from doc_creare where tip_doc_sursa = 'FactFE') c
    on c.data_doc_sursa = doc.data_doc and c.tip_doc_sursa = doc.tip_doc and c.nr_doc_sursa = doc.nr_doc
 where doc.tip_doc = 'FactFE' and doc.data_doc >= :pDataS
 order by doc.data_doc, doc.tip_doc, doc.nr_doc, c.nr_doc
)"));
    auto* l = new QVBoxLayout(this);
    auto* per = new QGroupBox(QStringLiteral(" Perioada de analizat "), this);
    auto* pl = new QHBoxLayout(per);
    pl->addWidget(new QLabel(QStringLiteral("De la"), per));
    DeLa = ui::dateBox(per, "DeLa");
    pl->addWidget(DeLa);
    btnCauta = new QPushButton(QStringLiteral("Cauta"), per);
    btnCauta->setObjectName(QStringLiteral("btnCauta"));
    btnCauta->setDefault(true);
    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    pl->addWidget(btnCauta);
    // The member grid has the name of the namespace, but C++ ignores variables when it looks up a
    // name before "::", so grid::DataGrid still means the class.
    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsFactFEDVI);
    auto* bar = new QHBoxLayout;
    bar->addWidget(per);
    // "PRINT" does nothing: the list has no print layout.
    docbase::GridListBarSpec spec{objectName(), {}};
    // The spec above has taken objectName(), so the object name must be set earlier in this
    // constructor.
    spec.printCaption = QStringLiteral("PRINT");
    spec.lastFileCaption = QStringLiteral("Ultimul fisier exportat:");
    spec.print = docbase::GridListBarSpec::PrintButton::Inert;
    exportBar = new docbase::GridListBar(grid, spec, this);
    bar->addWidget(exportBar, 1);
    l->addLayout(bar);
    grid::GridDescription d;
    d.columns = columns({{"data_doc", "data_doc"},
                         {"tip_doc", "tip_doc"},
                         {"nr_doc", "nr_doc"},
                         {"partener", "partener"},
                         {"moneda", "moneda"},
                         {"val_mon", "val_mon"},
                         {"conts_doc", "conts_doc"},
                         {"conta_doc", "conta_doc"},
                         {"data_scadenta", "data_scadenta"},
                         {"data_export", "data_export"},
                         {"data_import", "data_import"},
                         {"da_nu_validat_contabil", "da_nu_validat_contabil"},
                         {"nr_dvi", "nr_dvi"}});
    // The grid refuses edits, new rows and deletions, in step with the read-only dataset it shows.
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.footer = true;
    d.options.navigator = true;
    d.summaries = {{QStringLiteral("nr_doc"), grid::SummaryKind::Count},
                   {QStringLiteral("val_mon"), grid::SummaryKind::Sum, QStringLiteral("#,##0.00")}};
    grid->setup(d);
    // Moves and refresh only: the list is not edited.
    grid->navigator()->setButtons({grid::Navigator::First, grid::Navigator::Prior, grid::Navigator::Next,
                                   grid::Navigator::Last, grid::Navigator::Refresh});
    l->addWidget(grid, 1);
}

void TfrmFactFE_DVIasociat::formShow()
{
    // Only the date is set here; no rows are fetched until Cauta() runs. Each showing puts the
    // caller's date back over one typed earlier, or today's date when no caller has given a valid
    // one.
    DeLa->setDate(dataInitiala.isValid() ? dataInitiala : ui::clock().today());
}

void TfrmFactFE_DVIasociat::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmFactFE_DVIasociat::Cauta()
{
    ui::WaitCursor wait;
    // The parameter is bound before either branch, so an open list is run again with the new date
    // and a closed one starts with it.
    dsFactFEDVI->setParam(QStringLiteral("pDataS"), DeLa->date(), db::ParamType::Date);
    if (dsFactFEDVI->isOpen())
        dsFactFEDVI->requery();
    else
        dsFactFEDVI->open();
}

} // namespace yrk::documents::external
