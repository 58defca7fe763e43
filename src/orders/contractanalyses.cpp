/*
 * Feeds three analysis screens, each made of an SQL text, a grid description handed to the
 * AnalysisForm base and datasets created in the constructor. A search on the two screens that
 * depend on a period first writes it into data_list, which their queries join, and only then opens
 * or refreshes the data. The contract analysis chains three datasets, contract to line to invoice
 * line, so they are opened in that order. The screen of contracts with files uses no period and
 * hands the current row's file to documents::deschideAtasament.
 */
#include "contractanalyses.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "docbase/linelinks.h"
#include "documents/frmcontinut_doc.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;

namespace {

// Each contract once, its value beside what it has left to invoice; the
// newest first.
const char* const kContracte = R"(
select v.data_doc, v.tip_doc, v.nr_doc, v.partener, v.moneda, v.curs, v.eu_punct_lucru, v.emitent, v.curs_initial,
       v.val_poz_contr, v.val_poz_contr_lei, sum(v.rest_contr) as rest_contr, sum(v.rest_contr_lei) as rest_contr_lei
  from view_rest_contracte_furnizor v
 cross join data_list dl
 where v.data_doc >= dl.data_incep
 group by v.data_doc, v.tip_doc, v.nr_doc, v.partener, v.moneda, v.curs, v.eu_punct_lucru, v.emitent, v.curs_initial,
          v.val_poz_contr, v.val_poz_contr_lei
 order by v.data_doc desc, v.tip_doc, v.nr_doc
)";

// The three parameters form the document key and come from the current row of dsDoc, to which the
// constructor ties this dataset. The line value is computed by the database function o_linie_baza,
// the same one kLiniiFactura uses, so both detail grids value a line alike.
const char* const kLinii = R"(
select data_doc, tip_doc, nr_doc, scv, articol, cant, pret, o_linie_baza(cant, pret) as valoare
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)";

// A document in Lei that keeps a reference currency shows its value in
// that currency at its own reference rate; any other shows none.
const char* const kLiniiFactura = R"(
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.cant, p.pret, o_linie_baza(p.cant, p.pret) as valoare, d.moneda,
       case when d.moneda = 'Lei' and d.moneda_ref <> 'Lei' then d.moneda_ref end as moneda_ref,
       case when d.moneda = 'Lei' and d.moneda_ref <> 'Lei' then d.curs_ref end as curs_ref,
       case when d.moneda = 'Lei' and d.moneda_ref <> 'Lei'
            then (p.cant * p.pret / nullif(d.curs_ref, 0))::numeric(18,2) end as valoare_moneda
  from doc_poz p
  left join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
 where p.data_doc_initial = :data_doc and p.tip_doc_initial = :tip_doc and p.nr_doc_initial = :nr_doc
   and p.scv_initial = :scv
 order by p.data_doc, p.tip_doc, p.nr_doc, p.scv
)";

// The left join keeps contracts that have no file: one with three files gives three rows, each
// repeating the contract's own value, and one with none gives a single row whose file columns are
// null. The constant text fills the cells of the ellipsis column. The file bytes in continut have
// no grid column but must stay in the select, because Vizualizeaza() reads them from the current
// row.
const char* const kContracteCuFisiere = R"(
select d.data_doc, d.tip_doc, d.nr_doc, d.tip_doc_fel, d.partener, d.partener_persoana_contact, d.moneda, d.val_mon,
       d.obs_txt, d.data_anulare, d.data_inchidere, t.data_text, t.descriere, t.extensie, t.continut,
       'Vizualizeaza'::text as vizualizeaza
  from doc d
  left join doc_text t on t.data_doc = d.data_doc and t.tip_doc = d.tip_doc and t.nr_doc = d.nr_doc
 where d.tip_doc = 'Contr_F'
 order by d.data_doc, d.tip_doc, d.nr_doc, t.data_text, t.id_doc_text
)";

// Partners with a services contract still running: each of their services
// contracts beside their internal invoices of the period (none: once).
const char* const kServicii = R"(
select distinct c.partener as partener_contract, c.tip_doc_fel, f.data_doc, f.tip_doc, f.nr_doc, f.moneda, f.val_mon,
       c.data_inchidere
  from doc c
 cross join data_list dl
  left join doc f on f.partener = c.partener and f.tip_doc = 'FactFI'
                 and f.data_doc between dl.data_incep and dl.data_sf
 where c.tip_doc = 'Contr_F' and c.tip_doc_fel = 'ServiciiPer'
   and c.partener in (select a.partener from doc a
                       where a.tip_doc = 'Contr_F' and a.tip_doc_fel = 'ServiciiPer'
                         and a.data_anulare is null and a.data_inchidere is null)
 order by partener_contract, f.data_doc
)";

const QString kSuma = QStringLiteral("#,##0.00");

// Without a caption the field name itself becomes the heading, so c("moneda") is headed moneda.
grid::ColumnSpec c(const char* field, const char* caption = nullptr)
{
    return grid::column(field, caption ? caption : field);
}

// An amount, shown with two decimals.
grid::ColumnSpec suma(const char* field, const char* caption = nullptr)
{
    grid::ColumnSpec col = c(field, caption);
    col.displayFormat = kSuma;
    return col;
}

// Turns each field name into one Sum over that column, with the amount format. The kind of footer
// is left at the SummarySpec default; group footers are added separately where wanted.
std::vector<grid::SummarySpec> sume(std::initializer_list<const char*> fields)
{
    std::vector<grid::SummarySpec> v;
    for (const char* f : fields)
        v.push_back({QString::fromLatin1(f), grid::SummaryKind::Sum, kSuma});
    return v;
}

// Builds a detail grid that only displays: editing, appending and deleting are all switched off,
// and the footer is switched on so that the summaries have a place to show. The parent widget owns
// the grid.
grid::DataGrid* nivel(QWidget* parent, const char* name, Dataset* ds, std::vector<grid::ColumnSpec> cols,
                      std::vector<grid::SummarySpec> summaries)
{
    auto* g = new grid::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataset(ds);
    grid::GridDescription d;
    d.columns = std::move(cols);
    d.summaries = std::move(summaries);
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.footer = true;
    g->setup(d);
    return g;
}

} // namespace

// Call this before opening a query that joins data_list, otherwise the query still sees the
// earlier period. Only the date of end is kept: 31 May 17:20 is stored as 31 May. The queries here
// cross join the table, so they count on one row: an empty table would empty the lists, and a
// second matching row would double the sums of kContracte. core::dmYRK must exist, since it is
// dereferenced without a test.
void scriePerioadaListe(const QDate& start, const QDateTime& end)
{
    db::writePeriodRow(*core::dmYRK->pgConn, db::Params()
                                                 .set(QStringLiteral("data_incep"), start, ParamType::Date)
                                                 .set(QStringLiteral("data_sf"), end.date(), ParamType::Date));
}

// ================================================================ contract analysis

analysisframe::AnalysisSpec TfrmContr_Cmd_FactFI::description()
{
    analysisframe::AnalysisSpec s;
    s.className = QStringLiteral("TfrmContr_Cmd_FactFI");
    s.caption = QStringLiteral("Analiza Contracte");
    s.printButton = QStringLiteral("btnPrint");
    s.gridStyleName = QStringLiteral("Analiza contracte furnizor");
    s.search = {QStringLiteral("cauta"), QString()};
    s.translateOnActivation = true;
    s.closeDatasetsOnClose = true;
    // Captions and field names cross here: the heading curs belongs to curs_initial, while the
    // field curs is headed curs_reev. Code that reads the dataset must use the field names.
    s.grid.columns = {c("data_doc"),
                      c("nr_doc"),
                      suma("val_poz_contr", "valoare"),
                      c("moneda"),
                      c("curs_initial", "curs"),
                      suma("val_poz_contr_lei", "valoare_lei"),
                      c("partener"),
                      suma("rest_contr"),
                      c("curs", "curs_reev"),
                      suma("rest_contr_lei"),
                      c("eu_punct_lucru"),
                      c("emitent")};
    s.grid.summaries = sume({"val_poz_contr", "val_poz_contr_lei", "rest_contr", "rest_contr_lei"});
    // The same four amounts are added again as group footers, giving eight summaries in all: four
    // totals for the whole grid and four subtotals for the groups when the user groups the rows.
    for (const char* f : {"val_poz_contr", "val_poz_contr_lei", "rest_contr", "rest_contr_lei"})
        s.grid.summaries.push_back(
            {QString::fromLatin1(f), grid::SummaryKind::Sum, kSuma, grid::SummarySpec::GroupFooter});
    return s;
}

// Sets up the chain of datasets, then the start date and the two detail grids. Nothing is queried
// here; formShow() starts the first search.
TfrmContr_Cmd_FactFI::TfrmContr_Cmd_FactFI(QWidget* parent) : AnalysisForm(description(), parent)
{
    // With no data module the datasets get a null connection, so the form can still be
    // constructed; searching does need the module.
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dsDoc = db::newDataset(conn, this, "dsDoc", QString::fromLatin1(kContracte), true);
    dsDoc_Poz = db::newDataset(conn, this, "dsDoc_Poz", QString::fromLatin1(kLinii), true);
    // Each level takes its parameters from the level above, so the master has to exist before the
    // call. An invoice line belongs to a contract line when its data_doc_initial, tip_doc_initial,
    // nr_doc_initial and scv_initial equal that line's key.
    docbase::followDocument(*dsDoc_Poz, dsDoc);
    dsDoc_Poz_Fact = db::newDataset(conn, this, "dsDoc_Poz_Fact", QString::fromLatin1(kLiniiFactura), true);
    docbase::followLine(*dsDoc_Poz_Fact, dsDoc_Poz);
    setResult(dsDoc);
    addResultDataset(dsDoc_Poz);
    addResultDataset(dsDoc_Poz_Fact);

    DataDeLa = ui::dateBox(this, "DataDeLa");
    // 1 January 1900 is both the lowest date allowed and the mark for "no date chosen yet" that
    // formShow() tests. Changing it here means changing it there.
    DataDeLa->setMinimumDate(QDate(1900, 1, 1));
    DataDeLa->setDate(QDate(1900, 1, 1));
    topRow()->insertWidget(0, new QLabel(QStringLiteral("De la:"), this));
    topRow()->insertWidget(1, DataDeLa);

    gridPoz = nivel(this, "gridPoz", dsDoc_Poz, {c("scv"), c("articol"), c("cant"), c("pret"), suma("valoare")},
                    sume({"valoare"}));
    gridPozFact = nivel(this, "gridPozFact", dsDoc_Poz_Fact,
                        {c("data_doc"), c("nr_doc"), c("scv"), c("articol"), c("cant"), c("pret"), suma("valoare"),
                         c("moneda", "mon"), c("moneda_ref", "mon_contr"), c("curs_ref", "curs"),
                         suma("valoare_moneda", "val_mon")},
                        sume({"valoare", "valoare_moneda"}));
    auto* niveluri = new QSplitter(Qt::Horizontal, this);
    niveluri->addWidget(gridPoz);
    niveluri->addWidget(gridPozFact);
    // Inserted at position 2 of the body with stretch 1, so the pair of detail grids shares in the
    // spare height.
    body()->insertWidget(2, niveluri, 1);
}

// Replaces the starting date only while it still holds the 1900 mark, so a date the user picked
// survives closing and showing the form again. With today at 31 May and gNrZilePrezentareDoc at
// 30, the list starts at 1 May. The search then runs at once.
void TfrmContr_Cmd_FactFI::formShow()
{
    if (DataDeLa->date() == QDate(1900, 1, 1))
        DataDeLa->setDate(ui::clock().today().addDays(-core::gNrZilePrezentareDoc));
    core::runReported([this] { runSearch(); });
}

// The order matters: the period first, because kContracte reads data_incep, then contracts, lines
// and invoice lines, each of which needs the current row of the one before. The end passed is the
// present moment, but the text of kContracte compares only with the start.
void TfrmContr_Cmd_FactFI::runSearch()
{
    scriePerioadaListe(DataDeLa->date(), ui::clock().now());
    analysisframe::openOrRefresh(dsDoc);
    analysisframe::openOrRefresh(dsDoc_Poz);
    analysisframe::openOrRefresh(dsDoc_Poz_Fact);
}

void TfrmContr_Cmd_FactFI::formClose()
{
    AnalysisForm::formClose();
}

// ================================================================ contracts with files

analysisframe::AnalysisSpec TfrmVizualizareContracteFurnizori::description(TfrmVizualizareContracteFurnizori* self)
{
    analysisframe::AnalysisSpec s;
    s.className = QStringLiteral("TfrmVizualizareContracteFurnizori");
    s.caption = QStringLiteral("Contracte furnizori");
    s.layoutButton.clear();
    s.grid.columns = {c("data_doc", "Data_doc"),
                      c("nr_doc", "Nr_doc"),
                      c("tip_doc_fel", "Tip_doc_fel"),
                      c("partener", "Partener"),
                      c("partener_persoana_contact", "Partener_persoana_contact"),
                      c("moneda", "Moneda"),
                      c("val_mon", "Val_mon"),
                      c("obs_txt", "Obs_txt"),
                      c("data_anulare", "Data_anulare"),
                      c("data_inchidere", "Data_inchidere"),
                      c("data_text", "Data_text"),
                      c("descriere", "Descriere"),
                      c("extensie", "Extensie"),
                      c("vizualizeaza", "Vizualizeaza")};
    // Relies on vizualizeaza being the last entry of the list above; a column added after it would
    // become the button instead.
    grid::ColumnSpec& buton = s.grid.columns.back();
    buton.kind = grid::ColumnSpec::Ellipsis;
    // The constructor passes this before the base class is built, so self may only be stored here.
    // The lambda uses it later, when the user clicks the ellipsis.
    buton.onEllipsis = [self] { core::runReported([self] { self->Vizualizeaza(); }); };
    return s;
}

TfrmVizualizareContracteFurnizori::TfrmVizualizareContracteFurnizori(QWidget* parent)
    : AnalysisForm(description(this), parent)
{
    dsContracte = db::newDataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this, "dsContracte",
                                 QString::fromLatin1(kContracteCuFisiere), true);
    setResult(dsContracte);
    auto* b = new QPushButton(QStringLiteral("Vizualizeaza"), this);
    b->setObjectName(QStringLiteral("btnVizualizeaza"));
    // The button, the activation of a grid row and the ellipsis column all end in the same
    // Vizualizeaza() call, and the string it returns is dropped by all three.
    connect(b, &QPushButton::clicked, this, [this] { core::runReported([this] { Vizualizeaza(); }); });
    buttonRow()->insertWidget(0, b);
    connect(cxGrid1, &grid::DataGrid::recordActivated, this,
            [this](int) { core::runReported([this] { Vizualizeaza(); }); });
}

// Loads the list on every show, with no period to write first: the query takes every Contr_F
// document whatever its date, cancelled and closed ones included.
void TfrmVizualizareContracteFurnizori::formShow()
{
    core::runReported([this] { runSearch(); });
}

void TfrmVizualizareContracteFurnizori::runSearch()
{
    analysisframe::openOrRefresh(dsContracte);
}

// Works on the current row only and returns an empty string when the dataset is closed or has no
// row. On the row of a contract without a file both values are null and reach deschideAtasament as
// an empty extension and empty bytes.
QString TfrmVizualizareContracteFurnizori::Vizualizeaza()
{
    if (!dsContracte->isOpen() || dsContracte->currentRow() < 0)
        return {};
    return documents::deschideAtasament(dsContracte->value(QStringLiteral("extensie")).toString(),
                                        dsContracte->value(QStringLiteral("continut")).toByteArray());
}

// ================================================================ services invoicing

analysisframe::AnalysisSpec TfrmAnalizaFacturareContrServInPer::description()
{
    analysisframe::AnalysisSpec s;
    s.className = QStringLiteral("TfrmAnalizaFacturareContrServInPer");
    s.caption = QStringLiteral("Analiza facturare contracte servicii in perioada");
    s.printButton = QStringLiteral("btnPRINT");
    s.gridStyleName = QStringLiteral("AnFacturareContrServInPer");
    s.search = {QStringLiteral("btnCauta"), QStringLiteral("Cauta")};
    s.period.rule = analysisframe::PeriodSpec::Manual;
    // The columns mix two documents: tip_doc_fel and data_inchidere come from the contract, while
    // date, type, number, currency and val_mon come from the invoice. A partner with no invoice in
    // the period still has a row, with the invoice columns empty.
    s.grid.columns = {c("partener_contract"), c("tip_doc_fel"),   c("data_doc"), c("tip_doc"), c("nr_doc"), c("moneda"),
                      suma("val_mon"),        c("data_inchidere")};
    s.grid.summaries = sume({"val_mon"});
    return s;
}

// Unlike the other two screens, this class has no formShow() of its own that starts a search.
TfrmAnalizaFacturareContrServInPer::TfrmAnalizaFacturareContrServInPer(QWidget* parent)
    : AnalysisForm(description(), parent)
{
    dsAnaliza = db::newDataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this, "dsAnaliza",
                               QString::fromLatin1(kServicii), true);
    setResult(dsAnaliza);
    // searchButton belongs to the base and is tested before use. As the default button of a dialog
    // it answers the Enter key, so the user can type a period and press Enter.
    if (searchButton)
        searchButton->setDefault(true);
}

// startOfDay() only turns the end date into the QDateTime that scriePerioadaListe() expects; the
// time is dropped again there. For 1 to 31 March the table holds those two dates, and since
// between includes both ends, invoices dated 31 March are listed.
void TfrmAnalizaFacturareContrServInPer::runSearch()
{
    scriePerioadaListe(periodStart(), periodEnd().startOfDay());
    analysisframe::openOrRefresh(dsAnaliza);
}

// The names registered here equal the className in each description(); keep the two alike when
// renaming.
void registerContractAnalyses()
{
    ui::registerFormClass<TfrmContr_Cmd_FactFI>(QStringLiteral("TfrmContr_Cmd_FactFI"));
    ui::registerFormClass<TfrmVizualizareContracteFurnizori>(QStringLiteral("TfrmVizualizareContracteFurnizori"));
    ui::registerFormClass<TfrmAnalizaFacturareContrServInPer>(QStringLiteral("TfrmAnalizaFacturareContrServInPer"));
}

} // namespace yrk::orders
