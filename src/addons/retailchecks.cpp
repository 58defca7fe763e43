/*
 * Shows the results of checks that the server computes in its views and functions. Four windows
 * are analyses: a static description() gives the base form its captions, columns and totals, the
 * constructor creates the dataset and hands it over with setResult, and runSearch fills it. The
 * promotions and the duplicate codes need a server step before their rows are read, a period row
 * for the one and a check function for the other. The fifth window is a plain form that reads its
 * list whenever it is shown.
 */
#include "addons/retailchecks.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yrk::addons {

using analysisframe::AnalysisSpec;
using grid::SummaryKind;
using grid::SummarySpec;

namespace {

// Within an article the latest document comes first.
const char* const kSqlAdaosuri = R"(
select * from view_analiza_adaosuri_varu order by articol, data_doc desc
)";
// Reads the table itself and not a view, so that a price edited in the lower grid can be written
// back to the same row.
const char* const kSqlArticol = R"(
select articol, pret_vanz_lei, cod_bare, cod_ean from articol where articol = :articol
)";
const char* const kSqlPromotii = R"(
select * from view_varu_promotii_in_perioada order by brand, furnizor
)";
// Run for its effect only: the returned value is not read, and the rows shown come from the query
// below.
const char* const kSqlVerifEan = R"(select o_varu_verif_cod_ean_dublate(:pemitent))";
const char* const kSqlPrezCodeanDuble = R"(select * from prez_codean_duble)";
// Sorted by eroare first because the grid groups by that field.
const char* const kSqlMonitorizare = R"(
select * from view_monitorizare_erori_pretvanz_codb_adaos_varu order by eroare, proc_adaos
)";

// Builds the column list from pairs of field and caption, in the order given. Settings other than
// these two are changed afterwards by a loop over the result, as is done for readOnly and visible.
std::vector<grid::ColumnSpec> columns(std::initializer_list<std::pair<const char*, const char*>> list)
{
    std::vector<grid::ColumnSpec> v;
    for (const auto& [field, caption] : list)
        v.push_back(grid::column(field, caption));
    return v;
}

// Describes the total of one field, placed in the footer unless another position is given. A field
// that needs both an overall and a group total is therefore added twice.
SummarySpec sum(const char* field, const char* format, SummarySpec::Position at = SummarySpec::Footer)
{
    return {QString::fromLatin1(field), SummaryKind::Sum, QString::fromLatin1(format), at};
}

} // namespace

// ================================================================ margins

AnalysisSpec TfrmAnalizaAdaosuri::description()
{
    // The function is static because the constructor passes its result to the base class, before
    // this object's own members exist.
    AnalysisSpec s;
    s.className = QStringLiteral("TfrmAnalizaAdaosuri");
    s.caption = QStringLiteral("Analiza adaosuri");
    s.exportPair.wording = ui::ShellWording::B;
    s.gridStyleName = QStringLiteral("AnalizaAdaosuri");
    s.search = {QStringLiteral("cxButton3"), QStringLiteral("Cautare")};
    s.closeDatasetsOnClose = true;
    s.grid.columns = columns({{"articol", "Articol"},
                              {"pret_vanz_lei_fara_tva", "PretVanzLeiFaraTVA"},
                              {"pret_intrare_fara_tva", "PretIntrareFaraTVA"},
                              {"adaos", "Adaos"},
                              {"proc_adaos", "%Adaos"},
                              {"proc_adaos_preferat", "%AdaosPreferat"},
                              {"proc_abatere_pret_raft_admis", "%AbaterePretRaftAdmis"},
                              {"abatere_proc_adaos", "Abatere%Adaos"},
                              {"cant_sold", "CantSold"},
                              {"val_vanzare", "ValVanzare"},
                              {"val_stoc", "ValStoc"},
                              {"val_adaos", "ValAdaos"},
                              {"furnizor", "Furnizor"},
                              {"data_doc", "DataDoc"},
                              {"tip_doc", "TipDoc"},
                              {"nr_doc", "NrDoc"},
                              {"scv", "Scv"},
                              {"proc_tva_factura", "%TVAFactura"},
                              {"proc_tva_articol", "%TVAArticol"},
                              {"cod_art", "CodArticol"},
                              {"cod_bare", "CodBare"},
                              {"cod_ean", "CodEAN"},
                              {"producator", "Producator"},
                              {"cod_la_producator", "CodLaProducator"}});
    // Each field gets one total for the whole list and one for each group, so the three fields
    // give six summaries.
    for (const char* f : {"val_adaos", "val_stoc", "val_vanzare"}) {
        s.grid.summaries.push_back(sum(f, "#,##0.##"));
        s.grid.summaries.push_back(sum(f, "#,##0.##", SummarySpec::GroupFooter));
    }
    return s;
}

TfrmAnalizaAdaosuri::TfrmAnalizaAdaosuri(QWidget* parent) : AnalysisForm(description(), parent)
{
    dsViewAnalizaAdaosuriVaru =
        db::newDataset(core::pgConn(), this, "dsViewAnalizaAdaosuriVaru", QString::fromLatin1(kSqlAdaosuri), true);
    setResult(dsViewAnalizaAdaosuriVaru);

    dsArticol = db::newDataset(core::pgConn(), this, "dsArticol", QString::fromLatin1(kSqlArticol));
    // Changes go to the table articol and find their row by the field articol. The lower grid
    // keeps that column read-only, so the key cannot be altered while a price is corrected.
    dsArticol->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    // The first dataset is the master: the article of its current row becomes the :articol of this
    // query.
    dsArticol->setMaster(dsViewAnalizaAdaosuriVaru, {{QStringLiteral("articol"), QStringLiteral("articol")}});
    // Starts as a null of type Text. Until the master supplies an article, the comparison matches
    // nothing and the lower grid stays empty.
    dsArticol->setParam(QStringLiteral("articol"), QVariant(), db::ParamType::Text);
    // A corrected sale price changes the margins: the whole analysis again.
    dsArticol->afterPost = [this](db::Dataset&) { dsViewAnalizaAdaosuriVaru->refresh(); };
    addResultDataset(dsArticol);

    cxGrid2 = new grid::DataGrid(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setDataset(dsArticol);
    grid::GridDescription d;
    d.columns = columns(
        {{"articol", "Articol"}, {"pret_vanz_lei", "PretVanzLei"}, {"cod_bare", "CodBare"}, {"cod_ean", "CodEAN"}});
    // The test names the one column that may be edited, so a column added to the list later is
    // read-only unless it is named here as well.
    for (auto& c : d.columns)
        c.readOnly = c.field != QLatin1String("pret_vanz_lei");
    // Only existing rows may be changed. A row deleted in this grid would be the article itself,
    // since the dataset updates the table articol.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    d.options.navigator = true;
    cxGrid2->setup(d);
    // The query selects by the key field, so a low grid is enough and the height is left to the
    // analysis.
    cxGrid2->setMaximumHeight(140);
    // The position counts the items the base class has already put into the layout. A change to
    // the order there moves this grid too.
    body()->insertWidget(2, cxGrid2);
}

void TfrmAnalizaAdaosuri::runSearch()
{
    // The master is read first because its current row supplies the article for the second query.
    // The article is then read as well, so that its price is as fresh as the margins above it.
    analysisframe::openOrRefresh(dsViewAnalizaAdaosuriVaru);
    analysisframe::openOrRefresh(dsArticol);
}

// ================================================================ promotions

AnalysisSpec TfrmAnalizaPromotii::description()
{
    AnalysisSpec s;
    s.className = QStringLiteral("TfrmAnalizaPromotii");
    s.caption = QStringLiteral("Analiza Promotii");
    s.exportPair.wording = ui::ShellWording::B;
    // Shared with the margins: a layout saved in one is offered in the other.
    s.gridStyleName = QStringLiteral("AnalizaAdaosuri");
    s.search = {QStringLiteral("Image1"), QString()};
    // The period is offered as the current month. The user's choice reaches the query only when
    // runSearch reads periodStart() and periodEnd().
    s.period = {analysisframe::PeriodSpec::CurrentMonth, QStringLiteral(" Perioada contabila dorita "),
                QStringLiteral("Data de inceput"), QStringLiteral("Data de sfirsit")};
    s.grid.columns = columns({{"data_doc", "data_doc"},
                              {"tip_doc", "tip_doc"},
                              {"nr_doc", "nr_doc"},
                              {"scv", "scv"},
                              {"articol_promotie", "articol_promotie"},
                              {"pret_initial", "pret_initial"},
                              {"cant_initiala", "cant_initiala"},
                              {"val_initiala", "val_initiala"},
                              {"promotie", "promotie"},
                              {"val_finala", "val_finala"},
                              {"furnizor", "furnizor"},
                              {"brand", "brand"},
                              {"cod_bare", "cod_bare"},
                              {"scv_pozitie", "scv_pozitie"},
                              {"articol", "articol"},
                              {"cant", "cant"},
                              {"tip_promotie_pss", "tip_promotie_pss"},
                              {"data_incep", "data_incep"},
                              {"data_sf", "data_sf"}});
    for (const char* f : {"val_initiala", "val_finala", "promotie"})
        s.grid.summaries.push_back(sum(f, "#,##0.####"));
    // promotie is missing here on purpose of the list above: it is totalled for the whole result
    // only, which makes three footer totals and two for each group.
    for (const char* f : {"val_initiala", "val_finala"})
        s.grid.summaries.push_back(sum(f, "#,##0.####", SummarySpec::GroupFooter));
    return s;
}

TfrmAnalizaPromotii::TfrmAnalizaPromotii(QWidget* parent) : AnalysisForm(description(), parent)
{
    // Uses the connection on which runSearch writes the period row. Sharing it lets the view see
    // that row whether or not the write has been committed yet.
    dsVviewVaruPromotiiInPerioada = db::newDataset(core::pgConnGrid(), this, "dsVviewVaruPromotiiInPerioada",
                                                   QString::fromLatin1(kSqlPromotii), true);
    setResult(dsVviewVaruPromotiiInPerioada);
}

void TfrmAnalizaPromotii::runSearch()
{
    // Closed before the period is rewritten, so that rows of the old period do not stay under the
    // new dates. If the write raises, open() is not reached and the list remains closed.
    dsVviewVaruPromotiiInPerioada->close();
    // The view reads its period from the one shared row of data_list.
    db::writePeriodRow(*core::pgConnGrid(),
                       {{QStringLiteral("data_incep"), periodStart()}, {QStringLiteral("data_sf"), periodEnd()}});
    dsVviewVaruPromotiiInPerioada->open();
}

// ================================================================ duplicate EAN codes

AnalysisSpec TfrmAnalizaCodEanDublate::description()
{
    AnalysisSpec s;
    s.className = QStringLiteral("TfrmAnalizaCodEanDublate");
    s.caption = QStringLiteral("Analiza cod_ean dublate");
    s.gridStyleName = QStringLiteral("AnCodEanDublate");
    s.search = {QStringLiteral("cxButton4"), QStringLiteral("Cautare")};
    s.grid.columns = columns({{"articol", "Articol"},
                              {"cod_ean", "CodEan"},
                              {"cod_bare", "CodBare"},
                              {"producator", "Producator"},
                              {"stoc", "Stoc"}});
    return s;
}

TfrmAnalizaCodEanDublate::TfrmAnalizaCodEanDublate(QWidget* parent) : AnalysisForm(description(), parent)
{
    dsPrezCodeanDuble =
        db::newDataset(core::pgConn(), this, "dsPrezCodeanDuble", QString::fromLatin1(kSqlPrezCodeanDuble), true);
    setResult(dsPrezCodeanDuble);
}

void TfrmAnalizaCodEanDublate::runSearch()
{
    // Closing drops the rows of the previous check, and the reopening at the end then reads the
    // table afresh.
    dsPrezCodeanDuble->close();
    // The list shows whatever the table holds, also after the check failed
    // (the failure itself still reaches the user).
    struct OpenAfter {
        // The destructor runs when runSearch is left, whether exec returned or raised, so the list
        // opens after the check in both cases. The guard must therefore be declared before the
        // exec call.
        db::Dataset* ds;
        ~OpenAfter()
        {
            // An exception must not leave this destructor: destructors are noexcept by default, so
            // it would end the program through std::terminate. A failed open is reported here
            // instead, and an error from the check goes on to the caller.
            try {
                ds->open();
            } catch (...) {
                core::reportException(std::current_exception());
            }
        }
    } openAfter{dsPrezCodeanDuble};
    core::pgConnGrid()->exec(QString::fromLatin1(kSqlVerifEan), {{QStringLiteral("pemitent"), core::gEmitent}});
}

// ================================================================ error monitor

AnalysisSpec TfrmMonitorizareEroriCBPretVanz::description()
{
    AnalysisSpec s;
    s.className = QStringLiteral("TfrmMonitorizareEroriCBPretVanz");
    s.caption = QStringLiteral("Monitorizare erori CodBare, PretVanz NIR, %Adaos");
    s.exportPair.wording = ui::ShellWording::B;
    s.gridStyleName = QStringLiteral("MonitorizareErori");
    s.search = {QStringLiteral("cxButton3"), QStringLiteral("Cautare"), false};
    s.closeDatasetsOnClose = true;
    s.grid.columns = columns({{"data_doc", "DataDoc"},
                              {"tip_doc", "TipDoc"},
                              {"nr_doc", "NrDoc"},
                              {"scv", "Scv"},
                              {"articol", "Articol"},
                              {"cant", "Cant"},
                              {"pret", "Pret"},
                              {"pret_vanz_lei", "PretVanzLei"},
                              {"adaos", "Adaos"},
                              {"proc_adaos", "%Adaos"},
                              {"cod_art", "CodArt"},
                              {"cod_bare", "CodBare"},
                              {"cod_ean", "CodEan"},
                              {"eroare", "Eroare"},
                              {"magazie_sursa", "Magazie_sursa"}});
    // Hidden as a column because the rows are grouped by it, and the same text would repeat on
    // each line of a group.
    for (auto& c : s.grid.columns)
        if (c.field == QLatin1String("eroare"))
            c.visible = false;
    s.groupBy = {QStringLiteral("eroare")};
    // These summaries count lines instead of adding values. A fault with 7 lines shows 7 in its
    // group footer and contributes 7 to the count in the footer of the whole list.
    s.grid.summaries = {{QStringLiteral("scv"), SummaryKind::Count, QString(), SummarySpec::Footer},
                        {QStringLiteral("scv"), SummaryKind::Count, QString(), SummarySpec::GroupFooter}};
    return s;
}

TfrmMonitorizareEroriCBPretVanz::TfrmMonitorizareEroriCBPretVanz(QWidget* parent) : AnalysisForm(description(), parent)
{
    dsMonitorizareEroriVaru =
        db::newDataset(core::pgConn(), this, "dsMonitorizareEroriVaru", QString::fromLatin1(kSqlMonitorizare), true);
    setResult(dsMonitorizareEroriVaru);
    lblCorectare = new QLabel(QStringLiteral("Va rugam sa utilizati meniurile de corectare!"), this);
    lblCorectare->setObjectName(QStringLiteral("lblCorectare"));
    lblCorectare->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    // Stays hidden until a search has succeeded; runSearch shows it and formClose hides it again.
    lblCorectare->hide();
    // Inserted just before the last item of the top row. With 4 items there the label takes index
    // 3, and the former last item stays at the end.
    topRow()->insertWidget(topRow()->count() - 1, lblCorectare);
}

// Every search reads the lines again: a search that showed the rows of an
// earlier one would hide the corrections made since.
void TfrmMonitorizareEroriCBPretVanz::runSearch()
{
    analysisframe::openOrRefresh(dsMonitorizareEroriVaru);
    // Reached only when the read above did not raise, so a failed search leaves the label as it
    // was.
    lblCorectare->show();
}

void TfrmMonitorizareEroriCBPretVanz::formClose()
{
    // The base class finishes its own closing first. The label is then hidden, so that the next
    // showing starts without a reminder from an earlier search.
    AnalysisForm::formClose();
    lblCorectare->hide();
}

// ================================================================ non-conforming bar codes

// Articles received into a shop warehouse (a receipt with a kind, or a
// handover note) that fail a cash register's rule: a bar code, a sale price
// other than 0, thirteen digits, and the EAN-13 check digit.
const char* const TfrmArticoleCodBareNeconforme::kSql =
    "select * from view_articole_cod_bare_neconforme order by articol";

TfrmArticoleCodBareNeconforme::TfrmArticoleCodBareNeconforme(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmArticoleCodBareNeconforme"));
    setWindowTitle(QStringLiteral("Articole cu cod de bare neconform"));
    // Only created here. The query runs in formShow, so building the window costs no read of the
    // view.
    dsArtCodBare = db::newDataset(core::pgConn(), this, "dsArtCodBare", QString::fromLatin1(kSql), true);
    auto* l = new QVBoxLayout(this);
    lblVerificati =
        new QLabel(QStringLiteral("Verificati articolele din grid  inainte de a exporta Nomenclatorul"), this);
    lblVerificati->setObjectName(QStringLiteral("lblVerificati"));
    lblVerificati->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold"));
    l->addWidget(lblVerificati);
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsArtCodBare);
    grid::GridDescription d;
    d.columns = columns({{"articol", "Articol"},
                         {"cod_art", "CodArt"},
                         {"cod_bare", "CodBare"},
                         {"cod_ean", "CodEan"},
                         {"pret_vanz_lei", "PretVanzLei"},
                         {"producator", "Producator"}});
    // The list is for checking only. Corrections are made elsewhere and appear here at the next
    // showing.
    d.options.editable = false;
    d.options.filterRow = true;
    cxGrid1->setup(d);
    l->addWidget(cxGrid1, 1);
    resize(1000, 600);
}

void TfrmArticoleCodBareNeconforme::formShow()
{
    // Read on each showing, so that articles corrected in the meantime drop out of the list.
    core::runReported([this] { analysisframe::openOrRefresh(dsArtCodBare); });
}

void TfrmArticoleCodBareNeconforme::formClose()
{
    // Releases the rows with the window; openOrRefresh in formShow opens the dataset again.
    dsArtCodBare->close();
}

} // namespace yrk::addons
