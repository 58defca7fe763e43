/*
 * Builds the author royalty analyses: period reports, forms that run a server calculation before
 * reading its result, a statement per title with two detail windows, and the sales history. Most
 * of a form is data: a RoyaltySpec holds the SQL, the grid columns, the proposed period, the way
 * the period reaches the query and an optional calculation. AnalizaDrepturiAutor turns it into a
 * form and carries out the search steps in a fixed order. Subclasses add buttons, parameters or a
 * search of their own. Registration by class name lets the forms open one another through the form
 * registry.
 */
#include "addons/royaltyanalyses.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace yrk::addons {

using analysisframe::AnalysisSpec;
using grid::SummaryKind;
using grid::SummarySpec;

namespace {

// No period appears in this text. The spec that uses it asks for PerioadaCautare DataList, so
// runSearch() writes the period to data_list before the view is read. Sorting by autor_cnp first
// matches the grouping of the grid.
const char* const kSqlVanzariContracte = R"(
select * from view_analiza_contracte_drepturi_autor order by autor_cnp, articol, luna_an
)";

// Titles kept in stock whose contract runs out in the period of data_list,
// with their stock, print run and authors.
const char* const kSqlTermenScadent = R"(
with art as (
    select a.*, (select sum(v.cant_sold) from view_stoc_curent_map v where v.articol = a.articol) as stoc
      from articol a
     where a.da_nu_stocabil
), tiraj as (
    select articol, sum(tiraj) as tiraj from com_int_tipografie group by articol
)
select art.articol, art.cod_art,
       cast((select string_agg(aa.autor_carte, ', ' order by aa.autor_carte)
               from articol_autor_carte aa where aa.articol = art.articol) as varchar(200)) as autori,
       art.grupa_articol, art.isbn_carte, art.pret_amanunt, art.stoc, tiraj.tiraj, art.an_aparitie_carte,
       art.data_contract_drept_autor, art.nr_contract_drept_autor, art.da_nu_aplicare_data_aparitie,
       art.data_aparitie, art.data_valabilitate_contract_drept_autor, art.nr_ani_valabilitate_contract,
       art.producator
  from art
  left join tiraj on tiraj.articol = art.articol
 cross join eu
 cross join data_list l
 where art.data_valabilitate_contract_drept_autor between l.data_incep and l.data_sf
 order by art.articol
)";

// Each sale line once (the authors are not joined): a title sold and
// returned in the period sums to 0 and is left out; without a print order
// the print run is 0 and what is left of it unknown.
const char* const kSqlTirajEpuizat = R"(
select a.articol, a.cod_art, a.grupa_articol, a.isbn_carte, a.an_aparitie_carte, a.data_aparitie,
       sum(p.cant) as cant, a.data_contract_drept_autor, a.nr_contract_drept_autor, a.da_nu_aplicare_data_aparitie,
       a.data_valabilitate_contract_drept_autor, a.nr_ani_valabilitate_contract, a.producator,
       coalesce(t.tiraj, 0) as tiraj, t.tiraj - sum(p.cant) as cant_sold
  from doc d
  left join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  join articol a on a.articol = p.articol
  left join (select articol, sum(tiraj) as tiraj from com_int_tipografie group by articol) t on t.articol = a.articol
 cross join data_list l
 where d.tip_doc in ('FactCI', 'ScadINV')
   and (d.tip_doc_fel is null or d.tip_doc_fel in ('', 'Marfa din aviz', 'Intern'))
   and d.data_anulare is null and d.data_stoc is not null and d.data_listare is not null
   and a.da_nu_stocabil
   and d.data_doc between l.data_incep and l.data_sf
 group by a.articol, a.cod_art, a.grupa_articol, a.isbn_carte, a.an_aparitie_carte, a.data_aparitie,
          a.data_contract_drept_autor, a.nr_contract_drept_autor, a.da_nu_aplicare_data_aparitie,
          a.data_valabilitate_contract_drept_autor, a.nr_ani_valabilitate_contract, a.producator, t.tiraj
having sum(p.cant) > 0
 order by a.articol
)";

// The period comes in as two parameters that runSearch() sets under exactly these names. The
// between takes both ends, so a document dated on the last day is included.
const char* const kSqlRestDePlata = R"(
select * from view_analiza_balanta_contracte_drepturi_autor
 where data_doc between :pDataIncep and :pDataSf
 order by autor, data_doc, tip_doc, nr_doc
)";

// This pair works in sequence: runSearch() executes the calculation with the period and then reads
// adrept_autor_vanzari. The placeholders of the calculation are in lower case on purpose, since
// runSearch() looks for that spelling.
const char* const kSqlVanzariNou = R"(select * from adrept_autor_vanzari order by autor_carte, articol, luna_an)";
const char* const kCalculVanzariNou = R"(select o_update_drept_autor_vanzari(:pdataincep, :pdatasf))";

// The calculation takes no arguments, so this form has no period to propose or to pass on.
// TfrmAnalizaDrepturiAutorDetaliat runs it and then reads the table, in its own runSearch().
const char* const kSqlContrAutor = R"(select * from acontr_autor order by autor, titlu)";
const char* const kCalculContrAutor = R"(select o_calcul_drepturi_autor_carte())";

// A code held by several titles shows the first title's cover price.
const char* const kSqlTitluriLaData = R"(
select c.*, a.pret_amanunt as pret_coperta
  from acod_art_cum_det c
  left join lateral (select pret_amanunt from articol where cod_art = c.cod_art order by articol limit 1) a on true
 order by c.autor_carte, c.cod_art
)";
// Has no placeholders either: runSearch() finds no :pdataincep in the text and sends it with an
// empty parameter set.
const char* const kCalculTitluriLaData = R"(select o_generare_drepturi_autor_cum_titlu())";

// Both parameters are filled by DetaliuDreptAutor::formShow() from the row chosen in the
// statement. The order follows the calendar first, then the document and its line.
const char* const kSqlDetalii = R"(
select * from view_drepturi_autor_det where autor_carte = :pAutorCarte and cod_art = :pCodArt
 order by an, luna, data_doc, tip_doc, nr_doc, scv
)";
// The title code is called cod_carte in this view, yet the parameter keeps the name :pCodArt, so
// that one formShow() can serve both detail forms. The differing column name is what campCod tells
// the form.
const char* const kSqlDetPlati = R"(
select * from view_autori_plati where autor_carte = :pAutorCarte and cod_carte = :pCodArt
 order by data_doc, tip_doc, nr_doc
)";

// Reads the history table itself, for the form that loads it. The viewing form uses the view
// further down, which also supplies the article columns its grid shows.
const char* const kSqlIstoric = R"(
select * from ist_vanzari_articol_autor_carte order by data_doc, tip_doc, nr_doc, scv, autor_carte
)";
// The loading function gets its period as arguments, not through data_list. Its result rows are
// not used here: the form reads the history table afterwards.
const char* const kCalculIstoric = R"(SELECT * FROM o_ist_vanzari_drepturi_autor(:pdataincep, :pdatasf))";
// Takes no parameters; the form that uses it has the period written to data_list before each
// search.
const char* const kSqlIstoricView = R"(
select * from view_ist_vanzari_articol_autor_carte order by data_doc, tip_doc, nr_doc, scv, autor_carte
)";

// Turns pairs of field and caption into grid columns in the order given. The order matters to
// callers: one of them hides the first column by position, and another appends more columns to the
// end.
std::vector<grid::ColumnSpec> coloane(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<grid::ColumnSpec> v;
    for (const auto& [field, caption] : list)
        v.push_back(grid::column(field, caption));
    return v;
}

// Adds a sum over the whole grid for each field and, unless grupuri is false, a second one for the
// group footers. Three fields thus give six summaries, and one field with grupuri false gives one.
// The summaries are appended, so those already in the spec stay.
void sume(AnalysisSpec& s, std::initializer_list<const char*> fields, const char* format, bool grupuri = true)
{
    for (const char* f : fields) {
        s.grid.summaries.push_back(
            {QString::fromLatin1(f), SummaryKind::Sum, QString::fromLatin1(format), SummarySpec::Footer});
        if (grupuri)
            s.grid.summaries.push_back(
                {QString::fromLatin1(f), SummaryKind::Sum, QString::fromLatin1(format), SummarySpec::GroupFooter});
    }
}

// Makes the common start of a form description. Callers assign the result to the whole frame, so
// it has to come before any other setting of the frame, which the assignment would overwrite. The
// print button gets the name cxButton4; a form that needs this name for its search button must set
// another one afterwards.
AnalysisSpec cadru(const char* className, const char* caption, const char* gridStyle)
{
    AnalysisSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QString::fromLatin1(caption);
    s.gridStyleName = QString::fromLatin1(gridStyle);
    s.printButton = QStringLiteral("cxButton4");
    return s;
}

// A rights-detail form: its grid and the layouts button alone, under its own
// caption; no export, no print.
AnalysisSpec cadruDetaliu(const char* className, const char* caption, const char* gridStyle, const char* layoutCaption)
{
    AnalysisSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QString::fromLatin1(caption);
    s.gridStyleName = QString::fromLatin1(gridStyle);
    s.exportButtons = false;
    s.layoutButton = QStringLiteral("cxButton3");
    s.layoutCaption = QString::fromLatin1(layoutCaption);
    return s;
}

// The connection is passed in so that the period is written through the one the form's dataset
// reads with, which differs from form to form: pgConnGrid() when the spec asks for it, otherwise
// pgConn().
void scrieDataList(db::Connection* conn, const QDate& start, const QDate& end)
{
    db::writePeriodRow(*conn, {{QStringLiteral("data_incep"), start}, {QStringLiteral("data_sf"), end}});
}

} // namespace

// ================================================================ the shape

AnalizaDrepturiAutor::AnalizaDrepturiAutor(RoyaltySpec spec, QWidget* parent)
    : AnalysisForm(
        [&spec] {
            // The base class is constructed before the members, so this copy is taken while spec
            // is still whole. The std::move into m_rspec happens only afterwards, and moving spec
            // any earlier would leave the frame empty.
            AnalysisSpec f = spec.frame;
            // A form that proposes a period needs a period rule to put it in, so None becomes
            // Manual. A rule the spec chose itself is kept, and a spec without a proposed period
            // is left as it is.
            if (spec.perioada && f.period.rule == analysisframe::PeriodSpec::None)
                f.period.rule = analysisframe::PeriodSpec::Manual;
            return f;
        }(),
        parent),
      m_rspec(std::move(spec))
{
    // Reads from m_rspec and not from spec, which has been moved from by now. The connection is
    // chosen here once, and runSearch() later asks the dataset for it instead of choosing again.
    m_ds = db::newDataset(m_rspec.gridConnection ? core::pgConnGrid() : core::pgConn(), this, m_rspec.datasetName,
                          m_rspec.sql, true);
    setResult(m_ds);
}

void AnalizaDrepturiAutor::formShow()
{
    // The base class goes first, so that the period set below is the one that stands. Forms
    // without a proposed period, such as the statement per title and its details, are done after
    // this call.
    AnalysisForm::formShow();
    if (!m_rspec.perioada)
        return;
    // The history viewer proposes the month closed last in accounting.
    const QDate zi =
        *m_rspec.perioada == PerioadaDrepturi::LunaDinainteDeCo ? core::gDataCoContabilitate : ui::clock().today();
    // The reference day is either the accounting date or today, and the whole proposal is derived
    // from it. It is only a starting value: runSearch() reads the period again from the form, with
    // whatever the user has changed.
    const auto [start, end] = perioadaImplicita(*m_rspec.perioada, zi);
    setPeriod(start, end);
}

// The order of the steps carries the result: the period is settled, handed over, the calculation
// is run, and only then are the rows read. Opening the dataset any earlier would show the rows of
// the previous period or calculation. Each step is switched by the spec, so a plain form with no
// period and no calculation just opens its query.
void AnalizaDrepturiAutor::runSearch()
{
    using P = RoyaltySpec::Perioada;
    // The period returned by luniIntregi() is put back into the form before start and end are read
    // from it. The user therefore sees the same period that data_list and the calculation receive.
    if (m_rspec.perioadaCautare == P::LuniIntregiDataList) {
        const auto [start, end] = luniIntregi(periodStart(), periodEnd());
        setPeriod(start, end);
    }
    const QDate start = periodStart();
    const QDate end = periodEnd();
    // The row goes in through the dataset's own connection, before both the calculation and the
    // query. With Parametri, or with no choice made in the spec, data_list is left alone.
    if (m_rspec.perioadaCautare == P::DataList || m_rspec.perioadaCautare == P::LuniIntregiDataList)
        scrieDataList(m_ds->connection(), start, end);
    // The dataset is closed before its parameters change, so that the open at the end runs the
    // query with the new dates and does not go on with the earlier result. The names must match
    // the placeholders in the spec's SQL.
    if (m_rspec.perioadaCautare == P::Parametri) {
        m_ds->close();
        m_ds->setParam(QStringLiteral("pDataIncep"), start, db::ParamType::Date);
        m_ds->setParam(QStringLiteral("pDataSf"), end, db::ParamType::Date);
    }
    // Closing ahead of the calculation means that the rows are fetched by a fresh open afterwards.
    // Without this setting a dataset left open by an earlier search goes into openOrRefresh()
    // still open.
    if (m_rspec.redeschide)
        m_ds->close();
    // Runs before the rows are read, because they are what it produces. Its connection is set by
    // calculPeConexiuneaGrid, separately from the gridConnection setting that the dataset follows.
    if (!m_rspec.calcul.isEmpty()) {
        db::Params p;
        // The test is case sensitive and looks for the first placeholder alone, but sets both. A
        // calculation must therefore name both :pdataincep and :pdatasf or neither:
        // o_update_drept_autor_vanzari gets the two dates, o_generare_drepturi_autor_cum_titlu
        // gets none.
        if (m_rspec.calcul.contains(QLatin1String(":pdataincep"))) {
            p.set(QStringLiteral("pdataincep"), start);
            p.set(QStringLiteral("pdatasf"), end);
        }
        (m_rspec.calculPeConexiuneaGrid ? core::pgConnGrid() : core::pgConn())->exec(m_rspec.calcul, p);
    }
    analysisframe::openOrRefresh(m_ds);
    // Done after each search, since the groups are made from the rows just read.
    if (m_rspec.expandeazaGrupurile)
        cxGrid1->expandAll();
    // The widths are fitted to the contents, so this has to wait until the new rows are in the
    // grid. It repeats at each search and replaces widths the user has set by hand.
    if (m_rspec.potrivesteColoanele)
        for (int c = 0; c < cxGrid1->columnCount(); ++c)
            cxGrid1->view()->resizeColumnToContents(c);
}

// ================================================================ period analyses

RoyaltySpec specAnalizaVanzariContracteDrepturiAutor()
{
    RoyaltySpec r;
    AnalysisSpec& s = r.frame;
    s = cadru("TfrmAnalizaVanzariContracteDrepturiAutor", "Analiza Vanzari Contracte Drepturi Autor", "AnVanzContrDA");
    s.search = {QStringLiteral("cxButton1"), QStringLiteral("Cauta")};
    s.exportPair.exportButton = QStringLiteral("cxButton2");
    s.exportPair.openButton = QStringLiteral("cxButton3");
    s.translateOnActivation = true;
    s.grid.columns = coloane({{"autor_cnp", "AutorCNP"},
                              {"articol", "Nume si Prenume / Lucrare"},
                              {"cod_art", "Cod"},
                              {"isbn_carte", "ISBN"},
                              {"luna_an", "LunaAn"},
                              {"cant", "Cant"},
                              {"drept_autor_pe_carte", "DrAut"},
                              {"venit_brut", "VenitBrut"},
                              {"impozit", "Impozit"},
                              {"rest_plata", "RestPl"}});
    // autor_cnp is needed as a field for the grouping below but is not shown as a column. It is
    // found by position, so it must stay first in the list above.
    s.grid.columns.front().visible = false;
    s.groupBy = {QStringLiteral("autor_cnp")};
    // Written out instead of calling sume(), because each sum has its own text in front of the
    // number and appears in the group footers only, with no total for the whole grid.
    for (const auto& [f, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"venit_brut", "Venit brut"}, {"impozit", "Impozit"}, {"rest_plata", "Rest de plata"}})
        s.grid.summaries.push_back({QString::fromLatin1(f), SummaryKind::Sum,
                                    QString::fromLatin1(text) + QStringLiteral(" ######"), SummarySpec::GroupFooter});
    r.datasetName = "dsViewAnalizaContracteDA";
    r.sql = QString::fromLatin1(kSqlVanzariContracte);
    // With this set, the dataset uses pgConnGrid(), and runSearch() writes the data_list row
    // through the same connection.
    r.gridConnection = true;
    r.perioada = PerioadaDrepturi::LunaTrecutaPanaAzi;
    r.perioadaCautare = RoyaltySpec::Perioada::DataList;
    // The groups are opened after each search, so that the titles under every author show without
    // a click.
    r.expandeazaGrupurile = true;
    return r;
}

RoyaltySpec specAnalizaContracteCuTermenScadentInPerioada()
{
    RoyaltySpec r;
    AnalysisSpec& s = r.frame;
    s = cadru("TfrmAnalizaContracteCuTermenScadentInPerioada", "Analiza Contracte cu Termen Scadent in Perioada",
              "AnalizaContracteCuTermenScadentInPerioada");
    s.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    // cadru() gave the print button the name cxButton4, which is the search button on this form,
    // so printing moves to cxButton3.
    s.printButton = QStringLiteral("cxButton3");
    s.translateOnActivation = true;
    // stoc and tiraj are sums made by the query. A title with print orders of 1000 and 500 shows
    // 1500; one with no print order shows no value, because the print orders are joined with a
    // left join and not replaced by 0.
    s.grid.columns = coloane({{"articol", "Titlu"},
                              {"cod_art", "CodArt"},
                              {"autori", "Autori"},
                              {"grupa_articol", "Colectia"},
                              {"isbn_carte", "ISBN"},
                              {"pret_amanunt", "Pret"},
                              {"stoc", "Stoc"},
                              {"tiraj", "Tiraj"},
                              {"an_aparitie_carte", "AnApar"},
                              {"data_contract_drept_autor", "DataContr"},
                              {"nr_contract_drept_autor", "NrContr"},
                              {"da_nu_aplicare_data_aparitie", "AplicDataApar"},
                              {"data_aparitie", "DataApar"},
                              {"data_valabilitate_contract_drept_autor", "DataValabContr"},
                              {"nr_ani_valabilitate_contract", "Ani"},
                              {"producator", "Producator"}});
    r.datasetName = "dsContracteTermenScadent";
    r.sql = QString::fromLatin1(kSqlTermenScadent);
    r.perioada = PerioadaDrepturi::ScadenteLunaUrmatoare;
    // The query joins data_list and compares the end of the contract with both dates inclusively,
    // so the period has to be in that row before the dataset opens.
    r.perioadaCautare = RoyaltySpec::Perioada::DataList;
    r.potrivesteColoanele = true;
    return r;
}

RoyaltySpec specAnalizaContracteCuTirajEpuizatInPerioada()
{
    RoyaltySpec r;
    AnalysisSpec& s = r.frame;
    s = cadru("TfrmAnalizaContracteCuTirajEpuizatInPerioada", "Analiza Contracte cu Tiraj Epuizat in Perioada",
              "AnalizaContracteCuTirajEpuizatInPerioada");
    s.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    // The same swap as in the form for contracts that run out: cxButton4 searches here, so the
    // print button needs the other name.
    s.printButton = QStringLiteral("cxButton3");
    s.translateOnActivation = true;
    // cant_sold is computed from the two other quantities, not read from the stock. With a print
    // run of 1000 and 300 sold in the period it shows 700, and with 1200 sold it shows -200.
    // Without a print order, tiraj shows 0 and cant_sold stays empty.
    s.grid.columns = coloane({{"articol", "Titlu"},
                              {"cod_art", "CodArt"},
                              {"grupa_articol", "Colectia"},
                              {"isbn_carte", "ISBN"},
                              {"an_aparitie_carte", "AnApar"},
                              {"data_aparitie", "DataApar"},
                              {"cant", "Cant"},
                              {"data_contract_drept_autor", "DataContr"},
                              {"nr_contract_drept_autor", "NrContr"},
                              {"da_nu_aplicare_data_aparitie", "AplicDataApar"},
                              {"data_valabilitate_contract_drept_autor", "DataValabContr"},
                              {"nr_ani_valabilitate_contract", "AniValabContr"},
                              {"producator", "Producator"},
                              {"tiraj", "Tiraj"},
                              {"cant_sold", "CantSold"}});
    // Only the quantity sold is totalled, once for the whole grid and once for each group.
    sume(s, {"cant"}, "#,##0.##");
    r.datasetName = "dsContracteTirajEpuizat";
    r.sql = QString::fromLatin1(kSqlTirajEpuizat);
    r.perioada = PerioadaDrepturi::LunaCurenta;
    r.perioadaCautare = RoyaltySpec::Perioada::DataList;
    r.potrivesteColoanele = true;
    return r;
}

RoyaltySpec specAnalizaRestDePlataPeAutori()
{
    RoyaltySpec r;
    AnalysisSpec& s = r.frame;
    s = cadru("TfrmAnalizaRestDePlataPeAutori", "Analiza Rest de Plata pe Autori", "AnalizaRestPlataPeAutori");
    s.exportPair.wording = ui::ShellWording::B;
    // The search control is called Image1 and has no caption, unlike the other analyses, where it
    // is a captioned button.
    s.search = {QStringLiteral("Image1"), QString()};
    s.closeDatasetsOnClose = true;
    s.grid.columns = coloane({{"autor", "Autor"},
                              {"cod_carte", "CodCarte"},
                              {"obligatie_de_plata", "ObligatiePlata"},
                              {"plata_efectuata", "PlataEfectuata"},
                              {"rest_de_plata", "RestDePlata"},
                              {"articol", "Articol"},
                              {"conts_direct_coresp", "ContsDirCoresp"},
                              {"conta_direct_coresp", "ContaDirCoresp"},
                              {"data_doc", "DataDoc"},
                              {"tip_doc", "TipDoc"},
                              {"nr_doc", "NrDoc"},
                              {"reprezentind", "Reprezentind"},
                              {"moneda", "Moneda"},
                              {"emitent", "Emitent"}});
    // Gives the debt, the payments and the remainder a total in the grid footer and another in
    // each group footer.
    sume(s, {"obligatie_de_plata", "plata_efectuata", "rest_de_plata"}, "#,##0.##");
    r.datasetName = "dsBalantaContracteDA";
    r.sql = QString::fromLatin1(kSqlRestDePlata);
    r.perioada = PerioadaDrepturi::AnulTrecut;
    // The only spec here that hands the period over as query parameters. Its SQL must therefore
    // keep :pDataIncep and :pDataSf, and data_list is not touched by its search.
    r.perioadaCautare = RoyaltySpec::Perioada::Parametri;
    return r;
}

// ================================================================ calculations

RoyaltySpec specAnalizaVanzariContrDrepturiAutorNou()
{
    RoyaltySpec r;
    AnalysisSpec& s = r.frame;
    s = cadru("TfrmAnalizaVanzariContrDrepturiAutorNou", "Analiza Vanzari Contracte Drepturi Autor (Nou)",
              "AnVanzContrDANou");
    s.search = {QStringLiteral("cxButton1"), QStringLiteral("Cauta")};
    s.exportPair.exportButton = QStringLiteral("cxButton2");
    s.exportPair.openButton = QStringLiteral("cxButton3");
    s.grid.columns = coloane({{"autor_carte", "AutorCarte"},
                              {"articol", "Articol"},
                              {"cod_art", "CodArt"},
                              {"isbn_carte", "ISBNCarte"},
                              {"luna_an", "LunaAn"},
                              {"cant", "Cant"},
                              {"drept_autor_pe_carte", "DreptAutor/Carte"},
                              {"venit_brut", "VenitBrut"},
                              {"impozit", "Impozit"},
                              {"venit_net", "VenitNet"},
                              {"nr_contract", "NrContract"},
                              {"data_contract", "DataContract"}});
    sume(s, {"venit_brut", "impozit", "venit_net"}, "#,##0.##");
    // sume() has added sums for the group footers, and this setting keeps those footers on show.
    // The spec sets no grouping of its own.
    s.grid.options.groupFooters = grid::GroupFooterMode::Always;
    r.datasetName = "dsAdreptAutorVanzari";
    r.sql = QString::fromLatin1(kSqlVanzariNou);
    r.gridConnection = true;
    r.perioada = PerioadaDrepturi::LunaTrecutaPanaAzi;
    // Each search first replaces the period in the form with the one from luniIntregi(). The
    // calculation set below receives these dates as arguments, and the same dates are written to
    // data_list.
    r.perioadaCautare = RoyaltySpec::Perioada::LuniIntregiDataList;
    r.calcul = QString::fromLatin1(kCalculVanzariNou);
    return r;
}

TfrmAnalizaDrepturiAutorDetaliat::TfrmAnalizaDrepturiAutorDetaliat(QWidget* parent)
    : AnalizaDrepturiAutor(
        [] {
            // Filled field by field, without cadru(), so the grid style name and the print button
            // keep the defaults of AnalysisSpec. The export buttons are switched off and the name
            // of the layouts button is emptied.
            RoyaltySpec r;
            AnalysisSpec& s = r.frame;
            s.className = QStringLiteral("TfrmAnalizaDrepturiAutorDetaliat");
            s.caption = QStringLiteral("Analiza Drepturi Autor detaliat");
            s.exportButtons = false;
            s.layoutButton.clear();
            s.search = {QStringLiteral("cxButton6"), QStringLiteral("Prezinta Date")};
            s.grid.columns = coloane({{"autor", "Autor"},
                                      {"titlu", "Titlu"},
                                      {"cod_carte", "CodCarte"},
                                      {"isbn_carte", "IsbnCarte"},
                                      {"pret_coperta", "PretCoperta"},
                                      {"proc_tva", "%TVA"},
                                      {"proc_deducere_editor", "%DeducereEditor"},
                                      {"proc_autor", "%Autor"},
                                      {"autor_drept_pe_carte", "AutorDreptPeCarte"},
                                      {"moneda_ref", "MonedaRef"},
                                      {"curs_ref", "CursRef"},
                                      {"avans_platit", "AvansPlatit"},
                                      {"tiraj", "Tiraj"},
                                      {"nr_ex_bn", "NrExBn"},
                                      {"nr_ex_autor", "NrExAutor"},
                                      {"data_aparitie", "DataAparitie"},
                                      {"cant_vandute", "CantVandute"},
                                      {"val_vandute", "ValVandute"},
                                      {"drept_autor_vanzare", "DreptAutorVanzare"},
                                      {"val_platita", "ValPlatita"},
                                      {"procent_vandute", "%Vandute"},
                                      {"nr_zile_de_la_aparitie", "NrZileDeLaAparitie"},
                                      {"rest_plata", "RestPlata"},
                                      {"data_contract", "DataContract"},
                                      {"tip_doc", "TipDoc"},
                                      {"nr_contract", "NrContract"},
                                      {"scv", "Scv"}});
            // The format has two parts separated by a semicolon: the first is for positive amounts
            // and the second, with the minus sign, for negative ones.
            sume(s, {"val_vandute", "drept_autor_vanzare", "val_platita", "rest_plata"}, ",0.00;-,0.00");
            s.grid.options.multiSelect = true;
            r.datasetName = "dsAcontrAutor";
            r.sql = QString::fromLatin1(kSqlContrAutor);
            r.gridConnection = true;
            r.calcul = QString::fromLatin1(kCalculContrAutor);
            // The form's own runSearch() names pgConnGrid() directly and does not look at this
            // setting. It states the same choice for the base class version, so the two must be
            // changed together.
            r.calculPeConexiuneaGrid = true;
            return r;
        }(),
        parent)
{
}

// Replaces the base class search completely, because here a failed calculation must not stop the
// rows from being shown. There is no period to hand over, and the dataset is closed for the length
// of the calculation and opened again afterwards.
void TfrmAnalizaDrepturiAutorDetaliat::runSearch()
{
    db::Dataset* ds = rezultat();
    ds->close();
    bool reusit = true;
    // The exception is reported here and not passed on: if it left the method, the open below
    // would be skipped and the grid would stay empty.
    try {
        core::pgConnGrid()->exec(royaltySpec().calcul);
    } catch (...) {
        reusit = false;
        core::reportException(std::current_exception());
    }
    // The table keeps the last calculation: it is shown in either case.
    ds->open();
    // Confirms only a calculation that went through. It comes after the open, so an exception
    // raised while reading the rows also keeps the message from appearing.
    if (reusit)
        ui::dialogs().information(QStringLiteral("OK!"));
}

// ================================================================ statement per title

TfrmDrepturiAutoriTitluriLaData::TfrmDrepturiAutoriTitluriLaData(QWidget* parent)
    : AnalizaDrepturiAutor(
        [] {
            // No period is set, neither a proposed one nor a way to pass it on. A search therefore
            // runs the calculation and then reads the statement with its cover prices.
            RoyaltySpec r;
            AnalysisSpec& s = r.frame;
            s = cadru("TfrmDrepturiAutoriTitluriLaData", "frmDrepturiAutoriTitluri", "DreptAutTitluriLaData");
            s.search = {QStringLiteral("cxButton8"), QStringLiteral("Cautare")};
            s.closeDatasetsOnClose = true;
            s.grid.columns = coloane({{"autor_carte", "AutorCarte"},
                                      {"cod_art", "CodArt"},
                                      {"valoare_drept_autor_brut", "ValBrutDA"},
                                      {"valoare_drept_autor_net", "ValNetDA"},
                                      {"baza_deducere_impozit", "BazaDedImp"},
                                      {"pensie", "CAS"},
                                      {"cass", "CASS"},
                                      {"impozit", "Impozit"},
                                      {"suma_fixa", "SumaFixaNeta"},
                                      {"avans_autor", "AvAutor"},
                                      {"avans_neachitat", "AvNeachit"},
                                      {"val_plati", "ValPlatiNet"},
                                      {"rest_plata", "RestPlataNet"},
                                      {"cant", "ExemplareVandute"},
                                      {"titlu", "Titlu"},
                                      {"isbn_carte", "ISBN"},
                                      {"pret_coperta", "PretCoperta"},
                                      {"data_aparitie", "DataAparitie"},
                                      {"grupa_articol", "GrupaArticol"}});
            sume(s, {"rest_plata"}, "#,##0.##");
            r.datasetName = "dsAcodArtCumDet";
            r.sql = QString::fromLatin1(kSqlTitluriLaData);
            r.calcul = QString::fromLatin1(kCalculTitluriLaData);
            return r;
        }(),
        parent)
{
    // These buttons are added in the constructor body because topRow() belongs to the base class,
    // which is complete only by this point.
    cxButton6 = new QPushButton(QStringLiteral("Detalii Autor"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    cxButton3 = new QPushButton(QStringLiteral("Detalii Plati"), this);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    // count() - 1 puts the button before the last item of the row, and it is worked out again for
    // the second button. In a row of five items the first goes to index 4 and the second to index
    // 5, so they stand in this order with the former last item still at the end.
    topRow()->insertWidget(topRow()->count() - 1, cxButton6);
    topRow()->insertWidget(topRow()->count() - 1, cxButton3);
    connect(cxButton6, &QPushButton::clicked, this, [this] { core::runReported([this] { detaliiAutor(); }); });
    connect(cxButton3, &QPushButton::clicked, this, [this] { core::runReported([this] { detaliiPlati(); }); });
}

namespace {

// The detail form, told the author and the title code of the statement's
// current row (empty when it has none).
DetaliuDreptAutor* detaliuPentru(db::Dataset* ds, const QString& className)
{
    // The form is fetched by its registered class name, so the name must match one given in
    // registerRoyaltyForms() and belong to a class derived from DetaliuDreptAutor.
    auto* f = ui::FormRegistry::instance().get<DetaliuDreptAutor>(className);
    // isOpen() is asked first, so currentRow() is not consulted on a closed dataset. Before the
    // first search both values end up empty.
    const bool areRand = ds->isOpen() && ds->currentRow() >= 0;
    f->pAutorCarte = areRand ? ds->value(QStringLiteral("autor_carte")).toString() : QString();
    f->pCodArt = areRand ? ds->value(QStringLiteral("cod_art")).toString() : QString();
    return f;
}

} // namespace

void TfrmDrepturiAutoriTitluriLaData::detaliiAutor()
{
    // The author and the code must be in the form before showModal(), because its formShow() turns
    // them into query parameters.
    detaliuPentru(rezultat(), QStringLiteral("TfrmDreptAutorDetalii"))->showModal();
}

void TfrmDrepturiAutoriTitluriLaData::detaliiPlati()
{
    DetaliuDreptAutor* f = detaliuPentru(rezultat(), QStringLiteral("TfrmDreptAutorDetPlati"));
    db::Dataset* ds = rezultat();
    // Without a current row the amount counts as 0, so the message below appears for that case as
    // well as for a title with no payments. An amount of 150 opens the window; 0 or a negative one
    // does not.
    const double plati = ds->isOpen() && ds->currentRow() >= 0 ? ds->value(QStringLiteral("val_plati")).toDouble() : 0;
    if (plati > 0)
        f->showModal();
    else
        ui::dialogs().information(QStringLiteral("Nu exista plati la acest autor"));
}

// campCod names the column of the detail query that holds the title code: cod_art for the rights
// and cod_carte for the payments. It is used only to fill the box above the grid, while the query
// parameter has one name in both forms.
DetaliuDreptAutor::DetaliuDreptAutor(RoyaltySpec spec, QString campCod, QWidget* parent)
    : AnalizaDrepturiAutor(std::move(spec), parent), m_campCod(std::move(campCod))
{
    edAutor = new QLineEdit(this);
    edAutor->setObjectName(QStringLiteral("edAutor"));
    edCodCarte = new QLineEdit(this);
    edCodCarte->setObjectName(QStringLiteral("edCodCarte"));
    // The boxes only show which author and title the rows belong to. They are not search fields,
    // and typing in them would have no effect on the query.
    for (QLineEdit* e : {edAutor, edCodCarte}) {
        e->setReadOnly(true);
        e->setMinimumWidth(220);
    }
    // Fixed positions 0 to 3 put both labels and boxes at the front of the row, ahead of whatever
    // the base class placed there.
    topRow()->insertWidget(0, new QLabel(QStringLiteral("AUTOR"), this));
    topRow()->insertWidget(1, edAutor);
    topRow()->insertWidget(2, new QLabel(QStringLiteral("COD CARTE"), this));
    topRow()->insertWidget(3, edCodCarte);
    // The texts come from the current row of the result, not from pAutorCarte and pCodArt. If the
    // query finds nothing, both boxes are therefore empty even though an author was asked for.
    const auto arata = [this] {
        db::Dataset* ds = rezultat();
        const bool areRand = ds->isOpen() && ds->currentRow() >= 0;
        edAutor->setText(areRand ? ds->value(QStringLiteral("autor_carte")).toString() : QString());
        edCodCarte->setText(areRand ? ds->value(m_campCod).toString() : QString());
    };
    // Three signals are needed to keep the boxes in step: a move to another row, a reload of the
    // rows and a close, which clears them. Passing this as the context ends the connections
    // together with the form.
    connect(rezultat(), &db::Dataset::currentChanged, this, arata);
    connect(rezultat(), &db::Dataset::reset, this, arata);
    connect(rezultat(), &db::Dataset::closedSignal, this, arata);
    resize(1100, 600);
}

void DetaliuDreptAutor::formShow()
{
    // No detail spec proposes a period, so the base class call does its own showing work and
    // leaves the period alone.
    AnalizaDrepturiAutor::formShow();
    // The detail forms load their rows on showing, with no click of a search button, so the
    // loading is wrapped here and not in a button handler.
    core::runReported([this] {
        db::Dataset* ds = rezultat();
        // Closing first drops the rows of an author shown earlier. Both parameters are set before
        // the open, so the query runs once, for the new pair.
        ds->close();
        ds->setParam(QStringLiteral("pAutorCarte"), pAutorCarte, db::ParamType::Text);
        ds->setParam(QStringLiteral("pCodArt"), pCodArt, db::ParamType::Text);
        ds->open();
    });
}

TfrmDreptAutorDetalii::TfrmDreptAutorDetalii(QWidget* parent)
    : DetaliuDreptAutor(
        [] {
            // No search button, period or calculation is described: the rows come from formShow()
            // alone. The result column with the title code is cod_art, which is passed on at the
            // end of this initialiser.
            RoyaltySpec r;
            AnalysisSpec& s = r.frame;
            s = cadruDetaliu("TfrmDreptAutorDetalii", "Detalii drepturi autor", "DetDreptAut",
                             "Salvare/Restaurare mod prezentare grid");
            s.grid.columns = coloane({{"an", "An"},
                                      {"luna", "Luna"},
                                      {"valoare_drept_autor_brut", "DA Brut"},
                                      {"procent_drept_autor_carte", "%DA"},
                                      {"proc_repartitie_da", "%RepartitieDA"},
                                      {"suma_fixa", "SumaFixa"},
                                      {"procent_distributie", "%Distributie"},
                                      {"regula_calcul", "RegulaCalc"},
                                      {"avans_autor", "Avans"},
                                      {"data_doc", "DataDoc"},
                                      {"data_contract_drept_autor", "DataContrDA"},
                                      {"nr_contract_drept_autor", "NrContrDA"},
                                      {"tip_doc", "TipDoc"},
                                      {"nr_doc", "NrDoc"},
                                      {"scv", "Scv"},
                                      {"articol", "Articol"},
                                      {"cod_art", "CodArt"},
                                      {"isbn_carte", "ISBN"},
                                      {"pret_coperta", "PretCop"},
                                      {"cant", "Cant"},
                                      {"pret_fara_tva", "PretFaraTVA"},
                                      {"pret_vanzare_baza_da", "PretVanzBazaDA"},
                                      {"rabat", "Rabat"}});
            r.datasetName = "dsDreptAutorDet";
            r.sql = QString::fromLatin1(kSqlDetalii);
            return r;
        }(),
        QStringLiteral("cod_art"), parent)
{
}

TfrmDreptAutorDetPlati::TfrmDreptAutorDetPlati(QWidget* parent)
    : DetaliuDreptAutor(
        [] {
            RoyaltySpec r;
            AnalysisSpec& s = r.frame;
            s = cadruDetaliu("TfrmDreptAutorDetPlati", "Plati drepturi autor", "DetPlatiDA", "Salvare/Restaurare grid");
            // Neither the author nor the title code is a column here; the two boxes above the grid
            // show them, read from autor_carte and cod_carte of the current row.
            s.grid.columns = coloane({{"plata", "Plata"},
                                      {"data_doc", "DataDoc"},
                                      {"tip_doc", "TipDoc"},
                                      {"nr_doc", "NrDoc"},
                                      {"moneda", "Moneda"},
                                      {"titlu", "Titlu"},
                                      {"isbn_carte", "ISBN"},
                                      {"pret_coperta", "PretCoperta"}});
            r.datasetName = "dsAutoriPlati";
            r.sql = QString::fromLatin1(kSqlDetPlati);
            return r;
        }(),
        QStringLiteral("cod_carte"), parent)
{
}

// ================================================================ sales history

namespace {

// The columns that the loading form and the viewing form have in common. Only the caption of
// drept_autor_pe_carte differs between them, so it is a parameter; a column added here appears in
// both.
std::vector<grid::ColumnSpec> coloaneIstoric(const char* sumaFixa)
{
    return coloane({{"data_doc", "DataDoc"},
                    {"tip_doc", "TipDoc"},
                    {"nr_doc", "NrDoc"},
                    {"scv", "Scv"},
                    {"autor_carte", "Autor"},
                    {"data_contract_drept_autor", "DataContrDA"},
                    {"nr_contract_drept_autor", "NrContrDA"},
                    {"procent_drept_autor_carte", "%DA"},
                    {"procent_deducere_editor", "%DedEditor"},
                    {"regula_calcul", "RegCalc"},
                    {"drept_autor_pe_carte", sumaFixa},
                    {"avans_autor", "Avans"},
                    {"proc_repartitie_da", "%RepartitieDA"}});
}

} // namespace

RoyaltySpec specIncarcareIstoricVanzari()
{
    RoyaltySpec r;
    AnalysisSpec& s = r.frame;
    s = cadru("TfrmIncarcareIstoricVanzari", "Incarcare istoric vanzari", "IstoricVanzari");
    s.search = {QStringLiteral("cxButton7"), QStringLiteral("Cauta")};
    s.grid.columns = coloaneIstoric("DA/Carte");
    r.datasetName = "dsIstVanzari";
    r.sql = QString::fromLatin1(kSqlIstoric);
    // The period is proposed in the form and reaches the server as arguments of the calculation.
    // No way of passing it at search is chosen, so nothing is written to data_list.
    r.perioada = PerioadaDrepturi::LunaTrecutaPanaAzi;
    r.calcul = QString::fromLatin1(kCalculIstoric);
    // Has the history closed before the loading function runs and opened again after it, so the
    // grid shows the table as the load left it.
    r.redeschide = true;
    return r;
}

TfrmIstoricVanzTitluriAutori::TfrmIstoricVanzTitluriAutori(QWidget* parent)
    : AnalizaDrepturiAutor(
        [] {
            RoyaltySpec r;
            AnalysisSpec& s = r.frame;
            s = cadru("TfrmIstoricVanzTitluriAutori", "Istoric vanzari titluri pe autori", "IstVanzTitluri");
            s.search = {QStringLiteral("cxButton7"), QStringLiteral("Cauta")};
            s.grid.columns = coloaneIstoric("SumaFixa");
            // The viewer shows the shared columns first and these article columns after them,
            // since they are appended to the list just assigned.
            for (const auto& c : coloane({{"cod_art", "CodArt"},
                                          {"articol", "Articol"},
                                          {"cant", "Cant"},
                                          {"pret_vanzare", "PretVanzare"},
                                          {"rabat", "Rabat"},
                                          {"pret", "Pret"},
                                          {"isbn_carte", "ISBN"},
                                          {"pret_coperta", "PretCop"}}))
                s.grid.columns.push_back(c);
            // The last argument leaves out the group footers: the quantity is totalled once, for
            // the whole grid.
            sume(s, {"cant"}, "#,##0.##", false);
            r.datasetName = "dsViewIstVanzari";
            r.sql = QString::fromLatin1(kSqlIstoricView);
            // The proposal starts from the accounting date, not from today, unlike the form that
            // loads the history. There is no calculation in this spec, so a search here only
            // reads.
            r.perioada = PerioadaDrepturi::LunaDinainteDeCo;
            r.perioadaCautare = RoyaltySpec::Perioada::DataList;
            return r;
        }(),
        parent)
{
    cxButton6 = new QPushButton(QStringLiteral("Incarcare istoric vanzari"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    topRow()->insertWidget(topRow()->count() - 1, cxButton6);
    // The loading form is looked up by name at the click, and nothing happens if the registry
    // returns none. show() does not block, so both windows can stay open, and raise() brings the
    // loading form to the front if it was already showing behind this one.
    connect(cxButton6, &QPushButton::clicked, this, [] {
        core::runReported([] {
            if (ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmIncarcareIstoricVanzari"))) {
                f->show();
                f->raise();
            }
        });
    });
}

// ================================================================ registration

void registerRoyaltyForms()
{
    auto& reg = ui::FormRegistry::instance();
    // Forms that differ only in their spec share one class. Each function is called once here for
    // its class name and again whenever the registry creates a form, so each form gets a spec of
    // its own. The lambda copies the function pointer, which keeps it valid after the loop has
    // ended.
    for (RoyaltySpec (*spec)() :
         {specAnalizaVanzariContracteDrepturiAutor, specAnalizaContracteCuTermenScadentInPerioada,
          specAnalizaContracteCuTirajEpuizatInPerioada, specAnalizaRestDePlataPeAutori,
          specAnalizaVanzariContrDrepturiAutorNou, specIncarcareIstoricVanzari})
        reg.registerForm(spec().frame.className, [spec] { return new AnalizaDrepturiAutor(spec()); });
    // These classes build their spec in their own constructor and take only a parent. The names
    // are written as text in other places too, in detaliiAutor(), detaliiPlati() and the loading
    // button, so a renamed class must be changed there as well.
    ui::registerFormClass<TfrmAnalizaDrepturiAutorDetaliat>(QStringLiteral("TfrmAnalizaDrepturiAutorDetaliat"));
    ui::registerFormClass<TfrmDrepturiAutoriTitluriLaData>(QStringLiteral("TfrmDrepturiAutoriTitluriLaData"));
    ui::registerFormClass<TfrmDreptAutorDetalii>(QStringLiteral("TfrmDreptAutorDetalii"));
    ui::registerFormClass<TfrmDreptAutorDetPlati>(QStringLiteral("TfrmDreptAutorDetPlati"));
    ui::registerFormClass<TfrmIstoricVanzTitluriAutori>(QStringLiteral("TfrmIstoricVanzTitluriAutori"));
}

} // namespace yrk::addons
