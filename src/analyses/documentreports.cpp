/*
 * Gives the document editors four windows about the document they have open: bar code labels, a
 * reception list, a comparison with earlier purchase prices and a revaluation at new exchange
 * rates. registerDocumentReports ties them to named actions; an action takes the document key from
 * its context and hands it to the form before showing it, because the queries are run with that
 * key. The two plain queries are filled in formShow of their QueryAnalysis forms. The labels and
 * the revaluation each keep user input in a temporary table that is rebuilt for each document and
 * joined or read back when printing.
 */
#include "analyses/documentreports.h"

#include "analyses/labels.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::analyses {

namespace {

// The label rows live in a temporary table of the label grid's connection:
// each user's labels stay apart. nr_perechi follows nr_etichete on every
// write, so the row read back after an edit shows the new count.
const char* const kSqlCreeazaEtichete = R"(
create temporary table temp_listare_coduri_bare (
    id_rand integer generated always as identity primary key,
    articol varchar(200),
    cod_bare varchar(20),
    week varchar(25),
    nr_pachete integer,
    locatie_magazie varchar(20),
    cant float8,
    nr_etichete float8,
    nr_perechi float8 generated always as (ceil(nr_etichete / 2)) stored
)
)";

// Lines that agree in article, bar code, packages and place become one row: quantities 5 and 7 in
// the same place give 12, while a different place gives a second row. An article missing from
// articol keeps its row, without a bar code. Label counts start at 0, to be filled in by the user.
const char* const kSqlUmpleEtichete = R"(
insert into temp_listare_coduri_bare (articol, cod_bare, week, nr_pachete, locatie_magazie, cant, nr_etichete)
select doc_poz.articol, articol.cod_bare, doc.transport_nr, doc_poz.nr_pachete, doc_poz.locatie_magazie,
       sum(doc_poz.cant), 0
  from doc_poz
  join doc on doc.data_doc = doc_poz.data_doc and doc.tip_doc = doc_poz.tip_doc and doc.nr_doc = doc_poz.nr_doc
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 group by doc_poz.articol, articol.cod_bare, doc.transport_nr, doc_poz.nr_pachete, doc_poz.locatie_magazie
 order by doc_poz.articol
)";

// id_rand follows the article order of the filling insert, so rows keep their place after an edit.
const char* const kSqlEtichete = R"(select * from temp_listare_coduri_bare order by id_rand)";

// The filter on da_nu_stocabil drops services, lines whose flag is null and lines without an
// article record, despite the left join. The bar code wins over cod_ean when both exist, and the
// cast cuts the result to 20 characters.
const char* const kSqlReceptie = R"(
select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv as nr_crt, articol.cod_art,
       articol.cod_la_producator, coalesce(articol.cod_bare, articol.cod_ean)::varchar(20) as cod_ean,
       doc_poz.articol, doc_poz.cant, doc_poz.lot, doc_poz.data_expirare, doc_poz.detaliu_articol as obs,
       doc.partener
  from doc_poz
  left join articol on articol.articol = doc_poz.articol
  left join doc on doc.data_doc = doc_poz.data_doc and doc.tip_doc = doc_poz.tip_doc and doc.nr_doc = doc_poz.nr_doc
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
   and articol.da_nu_stocabil
 order by doc_poz.scv
)";

// For each article of the invoice, every supplier that invoiced it earlier:
// the highest price of that supplier's last invoice of the article. Prices
// of different currencies are compared in the invoice's own currency: an
// earlier price goes to Lei at its invoice's rate and from Lei at this
// invoice's rate (a currency invoice without a rate compares nothing).
const char* const kSqlDiferentePreturi = R"(
with poz as (
    select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.pret,
           case when coalesce(d.moneda, 'Lei') = 'Lei' then 1 else nullif(d.curs, 0) end as curs
      from doc_poz p
      join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
     where p.data_doc = :pdata_doc and p.tip_doc = 'FactFI' and p.nr_doc = :pnr_doc),
anterioare as (
    select x.articol, d.partener, x.data_doc,
           x.pret * case when coalesce(d.moneda, 'Lei') = 'Lei' then 1 else nullif(d.curs, 0) end as pret_lei
      from doc_poz x
      join doc d on d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
     where x.tip_doc = 'FactFI' and d.data_anulare is null and x.data_doc < :pdata_doc
       and x.articol in (select articol from poz)),
ultima as (
    select a.articol, a.partener, max(a.pret_lei) as pret_anterior_lei
      from anterioare a
     where a.data_doc = (select max(b.data_doc) from anterioare b
                          where b.articol = a.articol and b.partener is not distinct from a.partener)
     group by a.articol, a.partener)
select poz.data_doc, poz.tip_doc, poz.nr_doc, poz.scv, poz.articol, poz.pret,
       ultima.partener as partener_anterior, round((ultima.pret_anterior_lei / poz.curs)::numeric, 4)::float8 as pret_anterior,
       round((poz.pret - ultima.pret_anterior_lei / poz.curs)::numeric, 4)::float8 as dif_pret
  from poz
  left join ultima on ultima.articol = poz.articol
 order by poz.scv, poz.articol, ultima.partener
)";

// One row per currency of the invoice's articles, a missing currency counted as Lei. The Lei row
// is kept although no rate is asked for it: kSqlDifCurs joins this table by currency, and without
// that row the Lei lines would vanish from the report.
const char* const kSqlCreeazaTempFl = R"(
create temporary table temp_fl as
select distinct coalesce(articol.moneda, 'Lei')::varchar(3) as moneda, 0::float8 as curs_nou
  from doc_poz
  join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
)";

// Leaves Lei out of the grid, so the user sees just the currencies that need a rate.
const char* const kSqlTempFl = R"(select * from temp_fl where moneda <> 'Lei' order by moneda)";

// An article priced 10 in its currency, at a new rate of 4.97, gets a calculated price of 49.70;
// for a quantity of 3 that is 149.10, printed beside the invoiced value. A Lei article keeps the
// invoiced price, so its two values are equal. A rate left at 0 gives a calculated price of 0.
const char* const kSqlDifCurs = R"(
select doc_poz.scv, doc_poz.articol, temp_fl.moneda as mon, coalesce(articol.moneda, 'Lei') as moneda,
       articol.pret_intrare_mon, temp_fl.curs_nou, doc_poz.cant, doc_poz.pret as pret1,
       (doc_poz.pret * doc_poz.cant)::numeric(18,2) as valoare,
       case when coalesce(articol.moneda, 'Lei') <> 'Lei' then articol.pret_intrare_mon * temp_fl.curs_nou
            else doc_poz.pret end as pret_calculat,
       (doc_poz.cant * case when coalesce(articol.moneda, 'Lei') <> 'Lei'
                            then articol.pret_intrare_mon * temp_fl.curs_nou
                            else doc_poz.pret end)::numeric(18,2) as valoare_calculata
  from doc_poz
  join articol on articol.articol = doc_poz.articol
  join temp_fl on temp_fl.moneda = coalesce(articol.moneda, 'Lei')
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.scv
)";

// Fills the three key parameters that kSqlReceptie and kSqlDifCurs have in common. Both callers do
// it while the dataset is closed, so the next open runs with the new key.
void setKeyParams(db::Dataset* ds, const docbase::DocumentKey& key)
{
    ds->setParam(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date);
    ds->setParam(QStringLiteral("tip_doc"), key.tipDoc, db::ParamType::Text);
    ds->setParam(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text);
}

const QString kFaraDocument = QStringLiteral("Nu exista document curent!");

// Finds a registered form by class name and turns a null result into a message for the user, so
// callers can use the pointer without a check. The name must be the one used in
// registerDocumentReports.
template <class T> T* form(const char* className)
{
    auto* f = ui::FormRegistry::instance().get<T>(QString::fromLatin1(className));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila.").arg(QString::fromLatin1(className)));
    return f;
}

} // namespace

// ================================================================ labels

TfrmListare_etichete_cod_bare::TfrmListare_etichete_cod_bare(QWidget* parent)
    : LabelGridForm("frmListare_etichete_cod_bare", QStringLiteral("Listare etichete cod bare"), parent)
{
    // The article cannot serve as key, since it may stand on several rows with different places or
    // packages; id_rand is unique per row.
    dsEtichete->setUpdateTable(QStringLiteral("temp_listare_coduri_bare"), {QStringLiteral("id_rand")});
    dsEtichete->setRefreshAfterPost(true);
    grid::GridDescription d;
    d.columns = columns({{"articol", "Articol"},
                         {"cod_bare", "CodBare"},
                         {"week", "Week"},
                         {"nr_pachete", "NrColete"},
                         {"locatie_magazie", "LocColet"},
                         {"cant", "Cant"},
                         {"nr_etichete", "NrEtichete"},
                         {"nr_perechi", "nr_perechi"}});
    for (auto& c : d.columns) {
        // The label count is the one field the user may change. nr_perechi is computed by the
        // database and would refuse a written value.
        c.readOnly = c.field != QLatin1String("nr_etichete");
        c.visible = c.field != QLatin1String("nr_perechi");
    }
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    cxGrid1->setup(d);

    auto* row = new QHBoxLayout;
    btnZezezo = new QToolButton(this);
    btnZezezo->setObjectName(QStringLiteral("cxButton4"));
    btnZezezo->setText(QStringLiteral("Listeaza etichete Zezezo"));
    // With InstantPopup a click opens the menu at once; the button itself has no action.
    btnZezezo->setPopupMode(QToolButton::InstantPopup);
    menuZezezo = new QMenu(btnZezezo);
    const std::pair<const char*, const char*> items[] = {
        {"Listeaza etichete ZEZEZO mici (12etichete/paginaA4)", "ZezezoS"},
        {"Listeaza etichete ZEZEZO mari (1eticheta/mica)", "ZezezoS1mic"},
        {"Listeaza etichete ZEZEZO mari (1eticheta/Mare)", "ZezezoS1M"}};
    for (const auto& [caption, layout] : items) {
        // The layout name is copied into a string that the lambda captures by value, because the
        // action is triggered long after the loop variables are gone.
        const QString l = QString::fromLatin1(layout);
        menuZezezo->addAction(QString::fromLatin1(caption), this,
                              [this, l] { core::runReported([this, l] { listeaza(l); }); });
    }
    btnZezezo->setMenu(menuZezezo);
    row->addWidget(btnZezezo);
    row->addStretch(1);
    m_layout->addLayout(row);
}

// Rebuilds the label table for one document and opens the grid on it; counts typed for an earlier
// document are lost. It must run before the form is shown, as the dataset has no SQL until then.
void TfrmListare_etichete_cod_bare::pregateste(const docbase::DocumentKey& key)
{
    ui::WaitCursor wait;
    dsEtichete->close();
    // The table is created on the dataset's own connection, the only one where the grid can see
    // it.
    db::Connection* c = dsEtichete->connection();
    // Drop, creation and filling succeed together, and the dataset is opened after the commit.
    db::Transaction t(*c);
    c->exec(QStringLiteral("drop table if exists pg_temp.temp_listare_coduri_bare"));
    c->exec(QString::fromLatin1(kSqlCreeazaEtichete));
    c->exec(QString::fromLatin1(kSqlUmpleEtichete), docbase::keyParams(key));
    t.commit();
    dsEtichete->setSql(QString::fromLatin1(kSqlEtichete));
    dsEtichete->open();
}

void TfrmListare_etichete_cod_bare::listeaza(const QString& layout)
{
    // A count still being edited has to be written first: the database then recomputes nr_perechi,
    // from which the small labels take their number.
    if (dsEtichete->isOpen())
        dsEtichete->post();
    const bool small = layout == QLatin1String("ZezezoS");
    // The small layout takes half the count, rounded up: 5 labels give ceil(5 / 2) = 3 rows there
    // and 5 rows in the two large layouts.
    QList<QVariantMap> rows = labelRows(small ? QStringLiteral("nr_perechi") : QStringLiteral("nr_etichete"));
    if (small)
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
            // Compares by character code, which may differ from the database's sort order. Being
            // stable, the sort leaves the copies and rows of one article in the order they had.
            return a.value(QStringLiteral("articol")).toString() < b.value(QStringLiteral("articol")).toString();
        });
    // The prices and units of the list stay empty on these labels.
    for (QVariantMap& r : rows)
        for (const char* f : {"pret", "pret_cu_tva", "um"})
            r.insert(QString::fromLatin1(f), QVariant());
    printLabels(layout, rows);
}

// ================================================================ outsourced reception

QueryAnalysisSpec TfrmReceptieDepozitExternalizat::description()
{
    QueryAnalysisSpec s;
    s.frame.className = QStringLiteral("TfrmReceptieDepozitExternalizat");
    s.frame.caption = QStringLiteral("Receptie depozit externalizat");
    s.frame.exportPair.exportCaption = QStringLiteral("Export");
    s.frame.closeDatasetsOnClose = true;
    s.frame.grid.columns = fieldColumns({"nr_crt", "articol", "cant", "cod_art", "cod_la_producator", "cod_ean", "lot",
                                         "data_expirare", "obs", "partener", "nr_doc", "tip_doc", "data_doc"});
    s.onGridConnection = false;
    s.dataset = QStringLiteral("dsReceptie");
    s.sql = QString::fromLatin1(kSqlReceptie);
    return s;
}

// description() is evaluated before the base class and the members are constructed, so it may use
// constants but no state of the form.
TfrmReceptieDepozitExternalizat::TfrmReceptieDepozitExternalizat(QWidget* parent) : QueryAnalysis(description(), parent)
{
}

// The key fields pDataDoc, pTipDoc and pNrDoc must be set before the form is shown, since they are
// read here. Closing result before the parameters change makes the open below run the query for
// the new document.
void TfrmReceptieDepozitExternalizat::formShow()
{
    QueryAnalysis::formShow();
    result->close();
    setKeyParams(result, {pDataDoc, pTipDoc, pNrDoc});
    result->open();
}

// ================================================================ purchase price differences

QueryAnalysisSpec TfrmDiferentePreturiAchizitie::description()
{
    QueryAnalysisSpec s;
    s.frame.className = QStringLiteral("TfrmDiferentePreturiAchizitie");
    s.frame.caption = QStringLiteral("Diferente preturi achizitie");
    s.frame.printButton = QStringLiteral("cxButton3");
    s.frame.grid.columns = columns({{"data_doc", "DataDoc"},
                                    {"tip_doc", "TipDoc"},
                                    {"nr_doc", "NrDoc"},
                                    {"scv", "Scv"},
                                    {"articol", "Articol"},
                                    {"pret", "Pret"},
                                    {"partener_anterior", "PartenerAnterior"},
                                    {"pret_anterior", "PretAnterior"},
                                    {"dif_pret", "DiferentaPret"}});
    // Hides the date, type and number of the invoice, which are the same on all rows. The loop
    // counts on these being the first three columns of the list.
    for (int i = 0; i < 3; ++i)
        s.frame.grid.columns[size_t(i)].visible = false;
    s.dataset = QStringLiteral("dsDiferentePreturi");
    // With an invoice rate of 5 and a price of 10, a supplier's last price of 60 Lei becomes 60 /
    // 5 = 12 and the difference 10 - 12 = -2, so negative means cheaper now. An article bought
    // earlier from three suppliers takes three rows; one never bought before keeps a single row
    // with the comparison empty.
    s.sql = QString::fromLatin1(kSqlDiferentePreturi);
    return s;
}

TfrmDiferentePreturiAchizitie::TfrmDiferentePreturiAchizitie(QWidget* parent) : QueryAnalysis(description(), parent) {}

// Passes just the date and number, because the query itself fixes the document type to FactFI.
void TfrmDiferentePreturiAchizitie::formShow()
{
    QueryAnalysis::formShow();
    result->close();
    result->setParam(QStringLiteral("pdata_doc"), vDataDoc, db::ParamType::Date);
    result->setParam(QStringLiteral("pnr_doc"), vNrDoc, db::ParamType::Text);
    result->open();
}

// ================================================================ revaluation

TfrmFurnizor_dif_curs::TfrmFurnizor_dif_curs(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmFurnizor_dif_curs"));
    setWindowTitle(QStringLiteral("Diferente de curs"));
    auto* l = new QVBoxLayout(this);
    dsTempFl = db::newDataset(pgConn(), this, "dsTempFl", QString::fromLatin1(kSqlTempFl));
    // The currency can serve as key because the table is created with select distinct.
    dsTempFl->setUpdateTable(QStringLiteral("temp_fl"), {QStringLiteral("moneda")});
    // The currencies are those of the invoice's articles: none is added.
    dsTempFl->beforeInsert = [](db::Dataset&) { throw db::Abort(); };
    // Stays closed until accepta, as its result depends on the rates the user types first.
    ADODataSet2 = db::newDataset(pgConn(), this, "ADODataSet2", QString::fromLatin1(kSqlDifCurs), true);
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataset(dsTempFl);
    grid::GridDescription d;
    d.columns = columns({{"moneda", "Moneda"}, {"curs_nou", "CursNou"}});
    // The currency links a rate to the invoice lines; changing it would leave those lines without
    // a match in the report query.
    d.columns[0].readOnly = true;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    cxGrid1->setup(d);
    l->addWidget(cxGrid1, 1);
    btnAccepta = new QPushButton(QStringLiteral("Accepta"), this);
    btnAccepta->setObjectName(QStringLiteral("cxButton1"));
    l->addWidget(btnAccepta, 0, Qt::AlignRight);
    connect(btnAccepta, &QPushButton::clicked, this, [this] { core::runReported([this] { accepta(); }); });
    resize(420, 320);
}

// Must be called before the form is shown, because formShow builds the currency table from the
// key. The header dataset is borrowed, not owned, and has to stay alive until the dialog is done
// with it.
void TfrmFurnizor_dif_curs::setInvoice(const docbase::DocumentKey& key, db::Dataset* header)
{
    m_key = key;
    m_header = header;
}

// Starts afresh for the invoice given to setInvoice: both datasets are closed before their table
// is dropped, and the rates begin again at 0.
void TfrmFurnizor_dif_curs::formShow()
{
    dsTempFl->close();
    ADODataSet2->close();
    pgConn()->exec(QStringLiteral("drop table if exists pg_temp.temp_fl"));
    pgConn()->exec(QString::fromLatin1(kSqlCreeazaTempFl), docbase::keyParams(m_key));
    dsTempFl->open();
    // Lei is filtered out of this dataset, so an invoice with nothing but Lei articles counts as
    // empty. The window stays open after the message.
    if (dsTempFl->isEmpty())
        ui::dialogs().information(QStringLiteral("Nu exista articole in valuta!"));
}

// Prints the invoice lines at the typed rates; nothing is written back to the document. It may be
// pressed repeatedly with other rates.
void TfrmFurnizor_dif_curs::accepta()
{
    // The report query reads the rates from the table in the database, so a rate still in the edit
    // buffer would be missed without this.
    if (dsTempFl->isOpen())
        dsTempFl->post();
    ui::WaitCursor wait;
    // The first press sets the key and opens the query; later presses only run it again. The key
    // cannot be out of date, because formShow and formClose both close this dataset.
    if (ADODataSet2->isOpen()) {
        ADODataSet2->refresh();
    } else {
        setKeyParams(ADODataSet2, m_key);
        ADODataSet2->open();
    }
    report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_Furnizor_Facturi_Interne.rav"));
    // The header dataset may hold many documents, so the report is limited to its current row,
    // while the lines below are passed whole.
    run.setDataConnection(QStringLiteral("dsDoc"), m_header, report::RowScope::CurrentRow);
    run.setDataConnection(QStringLiteral("dsDifCurs"), ADODataSet2);
    run.execute(QStringLiteral("Report1"));
}

// Closes both datasets before dropping the table they read, so the session keeps no rates from
// this invoice.
void TfrmFurnizor_dif_curs::formClose()
{
    dsTempFl->close();
    ADODataSet2->close();
    pgConn()->exec(QStringLiteral("drop table if exists pg_temp.temp_fl"));
}

void TfrmFurnizor_dif_curs::formActivate()
{
    core::traducereLaActivare(this);
}

// ================================================================ the editors' entries

void registerDocumentReports()
{
    // These names are the ones form<>() looks up in the actions below; a change in one place must
    // be made in the other.
    ui::registerFormClass<TfrmListare_etichete_cod_bare>(QStringLiteral("TfrmListare_etichete_cod_bare"));
    ui::registerFormClass<TfrmReceptieDepozitExternalizat>(QStringLiteral("TfrmReceptieDepozitExternalizat"));
    ui::registerFormClass<TfrmDiferentePreturiAchizitie>(QStringLiteral("TfrmDiferentePreturiAchizitie"));
    ui::registerFormClass<TfrmFurnizor_dif_curs>(QStringLiteral("TfrmFurnizor_dif_curs"));

    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("Listare etichete cod bare"), [](docbase::DocumentContext& ctx) {
        auto* f = form<TfrmListare_etichete_cod_bare>("TfrmListare_etichete_cod_bare");
        // The table is built before the window appears. If the window is already open, the same
        // call replaces its rows, so no hide is needed here.
        f->pregateste(docbase::requireKey(ctx, kFaraDocument));
        f->show();
        f->raise();
    });
    // One handler serves two action names that differ only in capital letters, so either spelling
    // opens the same window.
    const auto receptie = [](docbase::DocumentContext& ctx) {
        const docbase::DocumentKey key = docbase::requireKey(ctx, kFaraDocument);
        auto* f = form<TfrmReceptieDepozitExternalizat>("TfrmReceptieDepozitExternalizat");
        f->pDataDoc = key.dataDoc;
        f->pTipDoc = key.tipDoc;
        f->pNrDoc = key.nrDoc;
        // show() does nothing on a window that is already visible. Hiding it first makes this a
        // new showing, so that formShow runs again with the key just set.
        f->hide();
        f->show();
        f->raise();
    };
    r.add(QStringLiteral("Receptie depozit externalizat"), receptie);
    r.add(QStringLiteral("Receptie Depozit Externalizat"), receptie);
    r.add(QStringLiteral("Diferente preturi achizitie"), [](docbase::DocumentContext& ctx) {
        const docbase::DocumentKey key = docbase::requireKey(ctx, kFaraDocument);
        auto* f = form<TfrmDiferentePreturiAchizitie>("TfrmDiferentePreturiAchizitie");
        f->vDataDoc = key.dataDoc;
        f->vNrDoc = key.nrDoc;
        // Hidden first for the same reason as the reception window: the query is run in formShow,
        // after the new date and number are in place.
        f->hide();
        f->show();
        f->raise();
    });
    r.add(QStringLiteral("Furnizor_dif_curs"),
          docbase::withOwnGuard(QStringLiteral("Apasati Commit sau RollBack.."), [] {
              // The outer lambda is a factory that returns a new action object at each call; the
              // inner one is the work that object does.
              return std::make_unique<docbase::FunctionAction>([](docbase::DocumentContext& ctx) {
                  auto* f = form<TfrmFurnizor_dif_curs>("TfrmFurnizor_dif_curs");
                  f->setInvoice(docbase::requireKey(ctx, kFaraDocument), ctx.header);
                  // Shown modally, unlike the other three windows, since the dialog works with the
                  // header dataset borrowed from this context.
                  f->showModal();
              });
          }));
}

} // namespace yrk::analyses
