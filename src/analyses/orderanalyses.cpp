/*
 * Builds the supplier-order and due-date lists, each from one SQL text paired with a
 * QueryAnalysisSpec that names its dataset, columns, buttons and caption. The QueryAnalysis base
 * takes the spec, so three of the lists are nothing but a spec. The other two are classes because
 * they add a second dataset and grid: one keeps an order's lines under the current order, the
 * other puts an independent list on a second tab. Column names in a spec have to match fields its
 * SQL returns, so the two are changed together. registerOrderAnalyses registers all five.
 */
#include "analyses/orderanalyses.h"

#include "analysisframe/exportpair.h"
#include "analysisframe/gridprinter.h"
#include "core/errorreport.h"
#include "gridtools/frmgridstyle.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace yrk::analyses {

using analysisframe::AnalysisSpec;

namespace {

// Every order; "De la:" bounds only the lines shown under them.
const char* const kSqlCmdF = R"(
select view_cmdf.*, doc.moneda, doc.com_int, data_list.data_incep
  from view_cmdf
  left join doc on doc.data_doc = view_cmdf.data_doc and doc.tip_doc = view_cmdf.tip_doc
               and doc.nr_doc = view_cmdf.nr_doc
 cross join data_list
 order by view_cmdf.data_doc, view_cmdf.tip_doc, view_cmdf.nr_doc
)";

// Reads the lines of one order, whose key comes from the current row of kSqlCmdF. The date test
// drops a whole order, not single lines, because its lines share one data_doc: with data_incep at
// 1 March, an order of 28 February shows no lines and one of 1 March shows them all. A null
// data_incep also gives no lines. The cross join counts on a single row in data_list, since a
// second one could repeat the lines.
const char* const kSqlDocPoz = R"(
select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol, doc_poz.cant,
       doc_poz.pret, doc_poz.um, doc_poz.com_int,
       -- the line's value and VAT each at cents, as the order's value adds them
       o_linie_baza(doc_poz.cant, doc_poz.pret) + o_linie_tva(doc_poz.cant, doc_poz.pret, doc_poz.proc_tva) as valoare
  from doc_poz
 cross join data_list
 where doc_poz.tip_doc = 'Cmd_F' and doc_poz.data_doc >= data_list.data_incep
   and doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv
)";

// A rest of 0, a negative rest and a null one all fail the comparison, so such lines leave the
// list.
const char* const kSqlVersiune1 = R"(
select * from view_cmdf_cant_rest_de_livrat
 where cant_rest_de_livrat > 0
 order by proiectant, com_int, furnizor, data_cmd, tip_cmd, nr_cmd, scv
)";

// The coalesce keeps lines for which nothing is recorded as supplied: 5 against null is tested as
// 5 > 0 and stays, while a bare comparison with null would drop it. With 5 against 5 the line
// goes, as does any line that has a data_inchidere.
const char* const kSqlVersiune2 = R"(
select * from view_articole_rest_de_aprov
 where data_inchidere is null and cant_de_aprov > coalesce(cant_aprov, 0)
 order by proiectant, com_int, furnizor, data_cmd_f, tip_doc, nr_doc, articol
)";

const char* const kSqlAvzFFactFI = R"(
select * from view_analiza_vivizozorado_cmdf_avzf order by furnizor, data_doc, tip_doc, nr_doc, data_avz_fact
)";

const char* const kSqlScadenteMultiple = R"(
select * from rest_curent_sc order by data_doc, tip_doc, nr_doc, scv
)";

const char* const kSqlDuduzovuv = R"(
select * from view_duduzovuv_descarcare_gestiune
 order by partener, data_doc, tip_doc, nr_doc, scv, articol desc
)";

// Gives the specs here their common start, with cxButton3 as the print button; a list without one
// clears the name afterwards. Both texts are read as Latin-1, so a UTF-8 letter such as "ș" in a
// caption would turn into two wrong characters.
AnalysisSpec frame(const char* className, const char* caption)
{
    AnalysisSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QString::fromLatin1(caption);
    s.printButton = QStringLiteral("cxButton3");
    return s;
}

} // namespace

// ================================================================ orders and lines

QueryAnalysisSpec TfrmAnalizaComenziFurnizor::description()
{
    // Static because the constructor calls it to make the argument of the base class, before any
    // member of the form exists.
    QueryAnalysisSpec s;
    s.frame = frame("TfrmAnalizaComenziFurnizor", "Analiza Comenzi Furnizor");
    s.frame.gridStyleName = QStringLiteral("Analiza comenzi furnizor");
    s.frame.search = {QStringLiteral("Image1"), QString()};
    s.frame.translateOnActivation = true;
    s.frame.grid.columns = fieldColumns(
        {"data_emitere",     "nr_doc",         "furnizor",    "week",           "transport_nr",   "val_cmd",
         "data_doc_initial", "nr_doc_initial", "client",      "val_contr",      "proiectant",     "referent",
         "data_incarcare",   "data_proforma",  "nr_proforma", "data_doc",       "data_acceptare", "data_modificare",
         "data_inchidere",   "data_livrare",   "tip_doc",     "tip_doc_initial"});
    s.dataset = QStringLiteral("dsCmdF");
    s.sql = QString::fromLatin1(kSqlCmdF);
    // The last entry, data_incep, is also the data_list column that kSqlDocPoz compares with, so
    // the date acts on the lines grid through that query and not through a parameter of kSqlCmdF.
    s.date = {ListDate::DaysBackOnce, QStringLiteral("Cauta"), QStringLiteral("De la:"), QStringLiteral("cxDateEdit1"),
              QStringLiteral("data_incep")};
    return s;
}

TfrmAnalizaComenziFurnizor::TfrmAnalizaComenziFurnizor(QWidget* parent) : QueryAnalysis(description(), parent)
{
    dsDocPoz = db::newDataset(pgConnGrid(), this, "dsDocPoz", QString::fromLatin1(kSqlDocPoz), true);
    // Ties the lines to the current order by the full document key, the same three fields on which
    // kSqlCmdF joins doc.
    dsDocPoz->setMaster(result, {{QStringLiteral("data_doc"), QStringLiteral("data_doc")},
                                 {QStringLiteral("tip_doc"), QStringLiteral("tip_doc")},
                                 {QStringLiteral("nr_doc"), QStringLiteral("nr_doc")}});
    // Declares the key's types with null values; a null key matches no line until the master
    // supplies one. The type follows from the first letter: "data_doc" starts with 'd' and becomes
    // Date, "tip_doc" and "nr_doc" become Text. A further text parameter starting with 'd' would
    // need a different test.
    for (const char* p : {"data_doc", "tip_doc", "nr_doc"})
        dsDocPoz->setParam(QString::fromLatin1(p), QVariant(), p[0] == 'd' ? db::ParamType::Date : db::ParamType::Text);
    cxGrid1Level2 = new grid::DataGrid(this);
    cxGrid1Level2->setObjectName(QStringLiteral("cxGrid1Level2"));
    cxGrid1Level2->setDataset(dsDocPoz);
    grid::GridDescription d;
    d.columns = fieldColumns({"scv", "articol", "cant", "pret", "um", "valoare", "com_int"});
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    cxGrid1Level2->setup(d);
    cxGrid1Level2->setMaximumHeight(200);
    body()->insertWidget(body()->indexOf(cxGrid1) + 1, cxGrid1Level2);
}

// Closes the lines before the orders are searched again and reopens them afterwards, so they are
// read for the new current order. If the base search throws, open() is not reached and the lines
// stay closed instead of showing those of the former list.
void TfrmAnalizaComenziFurnizor::runSearch()
{
    dsDocPoz->close();
    QueryAnalysis::runSearch();
    dsDocPoz->open();
}

// ================================================================ rest to deliver

QueryAnalysisSpec TfrmAnalizaRestDeLivratPeComenziFurnizor::description()
{
    QueryAnalysisSpec s;
    s.frame = frame("TfrmAnalizaRestDeLivratPeComenziFurnizor", "Analiza rest de livrat pe comenzi Furnizor");
    // The layout name ends in "v1" and the second tab uses "v2", because the two grids have
    // different columns and need separate stored layouts.
    s.frame.gridStyleName = QStringLiteral("Analiza comenzi furnizor v1");
    s.frame.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    s.frame.grid.columns = columns({{"proiectant", "Proiectant"},
                                    {"com_int", "ComInt"},
                                    {"loc", "Loc"},
                                    {"furnizor", "Furnizor"},
                                    {"data_cmd", "DataCmd"},
                                    {"tip_cmd", "TipCmd"},
                                    {"nr_cmd", "NrCmd"},
                                    {"data_livrare", "DataLivrare"},
                                    {"articol", "Articol"},
                                    {"grupa_articol", "GrupaArticol"},
                                    {"detaliu_articol", "DetaliuArticol"},
                                    {"um", "Um"},
                                    {"moneda", "Moneda"},
                                    {"pret", "Pret"},
                                    {"scv", "Scv"},
                                    {"cant_comandata", "CantComandata"},
                                    {"cant_livrata", "CantLivrata"},
                                    {"cant_rest_de_livrat", "CantRestDeLivr"},
                                    {"val_comandata", "ValComandata"},
                                    {"val_livrata", "ValLivrata"},
                                    {"val_rest_de_livrat", "ValRestDeLivr"}});
    s.dataset = QStringLiteral("dsVersiune1");
    s.sql = QString::fromLatin1(kSqlVersiune1);
    return s;
}

TfrmAnalizaRestDeLivratPeComenziFurnizor::TfrmAnalizaRestDeLivratPeComenziFurnizor(QWidget* parent)
    : QueryAnalysis(description(), parent)
{
    // The frame's grid, search and buttons make the first tab.
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    auto* tab1 = new QWidget;
    auto* l1 = new QVBoxLayout(tab1);
    // Takes the three parts out of the form's layout without deleting them, so they can move to
    // the tab. Qt refuses to add a layout that still has a parent, hence the setParent(nullptr) on
    // both rows before addLayout below.
    body()->removeItem(topRow());
    body()->removeWidget(cxGrid1);
    body()->removeItem(buttonRow());
    topRow()->setParent(nullptr);
    buttonRow()->setParent(nullptr);
    l1->addLayout(topRow());
    // Adding the grid to the tab's layout also makes it a child of tab1. The cxGrid1 pointer stays
    // the same, so code that uses it is not affected by the move; the stretch of 1 gives the grid
    // the spare height.
    l1->addWidget(cxGrid1, 1);
    l1->addLayout(buttonRow());
    cxPageControl1->addTab(tab1, QStringLiteral("Versiune1"));

    auto* tab2 = new QWidget;
    auto* l2 = new QVBoxLayout(tab2);
    auto* top2 = new QHBoxLayout;
    searchButton2 = new QPushButton(QStringLiteral("Cauta"), tab2);
    searchButton2->setObjectName(QStringLiteral("cxButton9"));
    top2->addWidget(searchButton2);
    top2->addStretch(1);
    l2->addLayout(top2);
    dsVersiune2 = db::newDataset(pgConnGrid(), this, "dsVersiune2", QString::fromLatin1(kSqlVersiune2), true);
    cxGrid2 = new grid::DataGrid(tab2);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setDataset(dsVersiune2);
    grid::GridDescription d;
    d.columns = columns({{"proiectant", "Proiectant"},
                         {"com_int", "ComInt"},
                         {"furnizor", "Furnizor"},
                         {"data_cmd_f", "DataDoc"},
                         {"tip_doc", "TipDoc"},
                         {"nr_doc", "NrDoc"},
                         {"articol", "Articol"},
                         {"cod_la_producator", "CodLaProducator"},
                         {"moneda", "Moneda"},
                         {"curs", "Curs"},
                         {"pret", "Pret"},
                         {"val_lei", "ValLei"},
                         {"um", "UM"},
                         {"cant_de_aprov", "CantDeAprov"},
                         {"cant_aprov", "CantAprov"},
                         {"rest_aprov", "RestAprov"},
                         {"data_livrare", "DataLivrare"},
                         {"data_inchidere", "DataInchidere"}});
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    cxGrid2->setup(d);
    l2->addWidget(cxGrid2, 1);
    auto* buttons2 = new QHBoxLayout;
    analysisframe::ExportPairSpec e;
    e.exportButton = QStringLiteral("cxButton6");
    e.openButton = QStringLiteral("cxButton7");
    exportPair2 = new analysisframe::ExportPair(e, cxGrid2, tab2, buttons2);
    // The label belongs to the export pair; Label3 is only a second pointer to it, so the pair has
    // to be built first.
    Label3 = exportPair2->lblExportString;
    Label3->setObjectName(QStringLiteral("Label3"));
    printButton2 = new QPushButton(QStringLiteral("PRINT"), tab2);
    printButton2->setObjectName(QStringLiteral("cxButton8"));
    // Position 2 counts the items already in the row, so this has to follow the construction of
    // the export pair, which is handed the same row.
    buttons2->insertWidget(2, printButton2);
    layoutButton2 = new QPushButton(QStringLiteral("Salvare/Restaurare Mod Prezentare Grid"), tab2);
    layoutButton2->setObjectName(QStringLiteral("cxButton10"));
    buttons2->addWidget(layoutButton2);
    l2->addLayout(buttons2);
    cxPageControl1->addTab(tab2, QStringLiteral("Versiune2"));
    body()->insertWidget(0, cxPageControl1, 1);

    // Qt does not support exceptions leaving a slot, so the work of each button runs inside
    // core::runReported. The wait cursor is a local of the inner function and ends with it, also
    // when the search throws.
    connect(searchButton2, &QPushButton::clicked, this, [this] {
        core::runReported([this] {
            ui::WaitCursor wait;
            searchVersiune2();
        });
    });
    connect(printButton2, &QPushButton::clicked, this, [this] { core::runReported([this] { printVersiune2(); }); });
    connect(layoutButton2, &QPushButton::clicked, this, [this] {
        core::runReported(
            [this] { gridtools::afiseazaStiluriGrid(QStringLiteral("Analiza comenzi furnizor v2"), cxGrid2); });
    });
}

// The constructor creates dsVersiune2 without opening it, so the second list is first read by this
// call, independently of the search on the first tab.
void TfrmAnalizaRestDeLivratPeComenziFurnizor::searchVersiune2()
{
    analysisframe::openOrRefresh(dsVersiune2);
}

// Each tab prints its own grid.
void TfrmAnalizaRestDeLivratPeComenziFurnizor::printVersiune2()
{
    analysisframe::gridPrinter().print(*cxGrid2, objectName());
}

void TfrmAnalizaRestDeLivratPeComenziFurnizor::formClose()
{
    result->close();
}

// ================================================================ the others

QueryAnalysisSpec specAnalizaComenziFiAvzFFactFI()
{
    QueryAnalysisSpec s;
    s.frame = frame("TfrmAnalizaComenziFiAvzFFactFI", "Analiza Comenzi furnizori AvzF FactFI");
    // Undoes the cxButton3 that frame() has just set, so this list names no print button.
    s.frame.printButton.clear();
    s.frame.exportPair.wording = ui::ShellWording::B;
    s.frame.gridStyleName = QStringLiteral("AnalizaCmfFAvzFactF");
    s.frame.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    s.frame.grid.columns = columns({{"furnizor", "Furnizor"},
                                    {"com_int", "ComInt"},
                                    {"data_doc", "DataDoc"},
                                    {"tip_doc", "TipDoc"},
                                    {"nr_doc", "NrDoc"},
                                    {"moneda", "Moneda"},
                                    {"val_cmd_f", "ValCmdF"},
                                    {"val_avz", "ValAvz"},
                                    {"rest", "Rest"},
                                    {"data_avz_fact", "DataAvzFact"},
                                    {"tip_avz_fact", "TipAvzFact"},
                                    {"nr_avz_fact", "NrAvzFact"},
                                    {"data_fact", "DataFact"},
                                    {"tip_fact", "TipFact"},
                                    {"nr_fact", "NrFact"}});
    s.dataset = QStringLiteral("dsAnalizaCmdFAvzF");
    s.sql = QString::fromLatin1(kSqlAvzFFactFI);
    return s;
}

QueryAnalysisSpec specRestdeIncasatScadenteMultiple()
{
    QueryAnalysisSpec s;
    s.frame = frame("TfrmRestdeIncasatScadenteMultiple", "Rest de Incasat Scadente Multiple");
    s.frame.gridStyleName = QStringLiteral("analiza_scadente_multiple");
    s.frame.search = {QStringLiteral("cxButton4"), QStringLiteral("Vizualizeaza")};
    s.frame.grid.columns = fieldColumns(
        {"data_doc",     "tip_doc",       "nr_doc",    "partener",         "moneda",   "curs",          "val_mon",
         "rest_mon_com", "data_scadenta", "scv",       "val_mon_scadenta", "incasari", "rest",          "data_emitere",
         "obs_txt",      "conts_doc",     "conta_doc", "gr_partener",      "gr_doc",   "eu_punct_lucru"});
    // The query takes no parameters and shows whatever rest_curent_sc holds. The
    // o_scadente_multiple() call in `before` goes with it as the statement to run ahead of the
    // list, so the two should be kept together.
    s.dataset = QStringLiteral("dsRestCurentSc");
    s.sql = QString::fromLatin1(kSqlScadenteMultiple);
    s.before = QStringLiteral("select o_scadente_multiple()");
    s.heading = QStringLiteral("Rest de Incasat pe  Scadente Multiple Clienti si Furnizori");
    return s;
}

QueryAnalysisSpec specAnaliza371Duduzovuv()
{
    QueryAnalysisSpec s;
    s.frame = frame("TfrmAnaliza371_duduzovuv", "Analiza descarcare 371 DuduZovuv");
    // Its layout button keeps the grid's layouts like every other one.
    s.frame.gridStyleName = QStringLiteral("analiza_371_duduzovuv");
    s.frame.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    s.frame.grid.columns =
        fieldColumns({"partener", "data_doc", "tip_doc",    "nr_doc",    "scv",     "articol",    "detaliu_articol",
                      "conts",    "conta",    "valoare_db", "moneda",    "curs",    "valoare_cr", "data_nc",
                      "tip_nc",   "nr_nc",    "sold",       "moneda_nc", "curs_nc", "comanda",    "data_sf"});
    // The SQL has no date parameter. The date is described apart from it, under data_sf, which is
    // also the last column of the grid.
    s.dataset = QStringLiteral("dsDescarcareGestiune");
    s.sql = QString::fromLatin1(kSqlDuduzovuv);
    s.date = {ListDate::TodayOnShow, QStringLiteral(" Perioada contabila dorita "), QStringLiteral("DataSfarsit"),
              QStringLiteral("cxDateEdit2"), QStringLiteral("data_sf")};
    return s;
}

// The first two need their own C++ constructors and overrides, so they are registered as classes;
// the name given here repeats the className in their description() and has to stay equal to it.
// The others carry their name inside the spec. The braced list keeps the three specs alive for the
// whole loop.
void registerOrderAnalyses()
{
    ui::registerFormClass<TfrmAnalizaComenziFurnizor>(QStringLiteral("TfrmAnalizaComenziFurnizor"));
    ui::registerFormClass<TfrmAnalizaRestDeLivratPeComenziFurnizor>(
        QStringLiteral("TfrmAnalizaRestDeLivratPeComenziFurnizor"));
    for (const QueryAnalysisSpec& s :
         {specAnalizaComenziFiAvzFFactFI(), specRestdeIncasatScadenteMultiple(), specAnaliza371Duduzovuv()})
        registerQueryAnalysis(s);
}

} // namespace yrk::analyses
