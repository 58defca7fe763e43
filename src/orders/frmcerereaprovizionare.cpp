/*
 * Keeps the supply requests and the supplier offers of one internal order side by side, with the
 * messages exchanged about it and a printed comparison of the two. citesteComanda is the centre:
 * it loads an order, stores its code in FComanda and opens both lists for that code. New rows, the
 * messages window and the lists' queries all take the order from there. The form starts on the
 * order that began last and changes it only through the order chooser. Listing requires that
 * neither list has an unposted row, because the comparison is read from the database.
 */
#include "frmcerereaprovizionare.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;

namespace {

const QString kProiect = QStringLiteral("rpt_yrk\\Rv_Cerere_Oferta.rav");
const QString kComInt = QStringLiteral("com_int");
const QString kTastati = QStringLiteral("Tastati Commit sau RollBack");

// The order asked for, or, with no code, the one that started last.
const char* const kSqlComanda = R"(
select com_int, den_comanda, eu_punct_lucru, data_incep
  from com_int
 where com_int = coalesce(:pComInt, (select c.com_int from com_int c order by c.data_incep desc nulls last, c.com_int
                                      limit 1))
)";
const char* const kSqlCerere = R"(
select * from aproviz_cerere where com_int = :pComInt order by scv, id_aproviz_cerere
)";
const char* const kSqlOferta = R"(
select * from aproviz_oferta where com_int = :pComInt order by articol, data_oferta_aproviz, id_aproviz_oferta
)";
// Every request beside every offer for the same article of the order; a
// request nobody offered for and an offer nobody asked for are left out,
// and a pair typed twice prints once.
const char* const kSqlListare = R"(
select c.com_int, c.scv, c.articol, c.data_cerere_aproviz, c.calitate as calitate_cerere,
       c.stas_norma as stas_norma_cerere, c.obs, c.cant_necesara,
       o.furnizor, o.data_oferta_aproviz, o.cant_oferta, o.pret_oferta, o.conditii_financiare,
       o.conditii_comerciale, o.cant_acceptata, o.calitate as calitate_oferta, o.stas_norma as stas_norma_oferta,
       round(coalesce(o.cant_oferta, 0) * coalesce(o.pret_oferta, 0), 2) as valoare_oferta
  from aproviz_cerere c
  join aproviz_oferta o on o.articol = c.articol and o.com_int = c.com_int
 where c.com_int = :pComInt
 group by c.com_int, c.scv, c.articol, c.data_cerere_aproviz, c.calitate, c.stas_norma, c.obs, c.cant_necesara,
          o.furnizor, o.data_oferta_aproviz, o.cant_oferta, o.pret_oferta, o.conditii_financiare,
          o.conditii_comerciale, o.cant_acceptata, o.calitate, o.stas_norma
 order by c.scv, o.furnizor, o.data_oferta_aproviz
)";
const char* const kSqlEu = R"(select eu, cod_cci, localit, adresa from eu)";
const char* const kSqlMsg = R"(select * from aproviz_msg where com_int = :pComInt order by data_msg, id_aproviz_msg)";

// A table of the order's lines, written by its own key, the order's code
// bound as a parameter.
Dataset* lines(db::Connection* conn, QObject* parent, const char* name, const char* sql, const char* table,
               const char* key)
{
    Dataset* ds = db::newDataset(conn, parent, name, QString::fromLatin1(sql));
    // Inserts, changes and deletions are addressed by the table's own key, so two lines with the
    // same article and date remain distinct.
    ds->setUpdateTable(QString::fromLatin1(table), {QString::fromLatin1(key)});
    ds->setRefreshAfterPost(true);
    // The parameter starts as null, which equals nothing in SQL, so the list would be empty until
    // an order's code is bound.
    ds->setParam(QStringLiteral("pComInt"), QVariant(), ParamType::Text);
    return ds;
}

// The fields are marked at each opening and not once at creation, because they are looked up in
// the opened dataset. The names are copied into a vector since the initializer list does not
// outlive this call, and a name the query does not return is passed over.
void require(Dataset* ds, std::initializer_list<const char*> fields)
{
    QObject::connect(ds, &Dataset::opened, ds, [ds, names = std::vector<const char*>(fields)] {
        for (const char* n : names)
            if (db::Field* f = ds->findField(QString::fromLatin1(n)))
                f->required = true;
    });
}

// Builds each of the three editing grids of this unit, always with a navigator, so a pending row
// can be posted or cancelled from the grid itself.
grid::DataGrid* lineGrid(QWidget* parent, const char* name, Dataset* ds, std::vector<grid::ColumnSpec> cols)
{
    auto* g = new grid::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataset(ds);
    grid::GridDescription d;
    d.columns = std::move(cols);
    d.options.navigator = true;
    g->setup(d);
    return g;
}

} // namespace

TfrmCerereAprovizionare::TfrmCerereAprovizionare(QWidget* parent) : ui::Form(parent)
{
    // The global pointer follows the latest form created; the destructor clears it only if it
    // still refers to the form being destroyed.
    frmCerereAprovizionare = this;
    setObjectName(QStringLiteral("frmCerereAprovizionare"));
    setWindowTitle(QStringLiteral("Cerere oferta aprovizionare"));
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;

    dsComanda = db::newDataset(conn, this, "dsComanda", QString::fromLatin1(kSqlComanda), true);
    dsComanda->setParam(QStringLiteral("pComInt"), QVariant(), ParamType::Text);
    dsCerere = lines(conn, this, "dsCerere", kSqlCerere, "aproviz_cerere", "id_aproviz_cerere");
    dsOferta = lines(conn, this, "dsOferta", kSqlOferta, "aproviz_oferta", "id_aproviz_oferta");
    dsListareCerere = db::newDataset(conn, this, "dsListareCerere", QString::fromLatin1(kSqlListare), true);
    // The order's code is required too, but the user does not type it: the new-record handler
    // below fills it in. That leaves the article and the date for a request, and the supplier as
    // well for an offer.
    require(dsCerere, {"com_int", "articol", "data_cerere_aproviz"});
    require(dsOferta, {"com_int", "furnizor", "articol", "data_oferta_aproviz"});
    // FComanda is read when a row is added and not when the handler is set, so new rows go to
    // whichever order is loaded at that moment.
    const auto comandaCurenta = [this](Dataset& ds) { ds.setValue(kComInt, FComanda); };
    dsCerere->onNewRecord = comandaCurenta;
    dsOferta->onNewRecord = comandaCurenta;

    auto* top = new QHBoxLayout;
    auto* antet = new QGroupBox(QStringLiteral("Comanda"), this);
    auto* fl = new QFormLayout(antet);
    edtComInt = new ui::DbEdit(dsComanda, kComInt, antet);
    edtDenComanda = new ui::DbEdit(dsComanda, QStringLiteral("den_comanda"), antet);
    edtPunctLucru = new ui::DbEdit(dsComanda, QStringLiteral("eu_punct_lucru"), antet);
    // The order's data is only shown here. Another order is brought in through CautaComanda, which
    // reloads the lists along with the header.
    for (ui::DbEdit* e : {edtComInt, edtDenComanda, edtPunctLucru})
        e->setFieldReadOnly(true);
    fl->addRow(QStringLiteral("Numar:"), edtComInt);
    fl->addRow(QStringLiteral("Denumire:"), edtDenComanda);
    fl->addRow(QStringLiteral("Punct Lucru:"), edtPunctLucru);
    top->addWidget(antet, 1);
    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, void (TfrmCerereAprovizionare::*)()> actions[] = {
        {"CautaComanda", &TfrmCerereAprovizionare::CautaComanda},
        {"Mesaje", &TfrmCerereAprovizionare::Mesaje},
        {"Listare", &TfrmCerereAprovizionare::Listare}};
    for (const auto& [caption, run] : actions) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("btn") + QString::fromLatin1(caption));
        // The member pointer is copied into the lambda because the actions array disappears with
        // the constructor while the button lives on.
        connect(b, &QPushButton::clicked, this, [this, run = run] { core::runReported([&] { (this->*run)(); }); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    top->addLayout(buttons);

    // Both grids have an article column with the same chooser. The dataset is passed in and
    // captured by value, so each "..." writes into its own list after this helper has gone.
    const auto articol = [this](Dataset* ds) {
        grid::ColumnSpec c = grid::column("articol", "Articol", {.lookup = true});
        c.onEllipsis = [this, ds] { core::runReported([&] { lookupArticol(ds); }); };
        return c;
    };
    auto* cerere = new QGroupBox(QStringLiteral("Cerere Aprovizionare"), this);
    auto* cl = new QVBoxLayout(cerere);
    gridCerere =
        lineGrid(cerere, "gridCerere", dsCerere,
                 {grid::column("scv", "Scv"), articol(dsCerere), grid::column("data_cerere_aproviz", "DataCerere"),
                  grid::column("cant_necesara", "CantNecesara"), grid::column("calitate", "Calitate"),
                  grid::column("stas_norma", "StasNorma"), grid::column("obs", "Obs")});
    cl->addWidget(gridCerere);

    grid::ColumnSpec furnizor = grid::column("furnizor", "Furnizor", {.lookup = true});
    furnizor.onEllipsis = [this] { core::runReported([&] { lookupFurnizor(); }); };
    auto* oferta = new QGroupBox(QStringLiteral("Oferta Aprovizionare"), this);
    auto* ol = new QVBoxLayout(oferta);
    gridOferta = lineGrid(oferta, "gridOferta", dsOferta,
                          {furnizor, articol(dsOferta), grid::column("data_oferta_aproviz", "DataOferta"),
                           grid::column("cant_oferta", "CantOferta"), grid::column("pret_oferta", "PretOferta"),
                           grid::column("cant_acceptata", "CantAcceptata"),
                           grid::column("conditii_financiare", "ConditiiFinanciare"),
                           grid::column("conditii_comerciale", "ConditiiComerciale"),
                           grid::column("calitate", "Calitate"), grid::column("stas_norma", "StasNorma")});
    ol->addWidget(gridOferta);

    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(cerere, 1);
    l->addWidget(oferta, 1);
    resize(1200, 760);
}

TfrmCerereAprovizionare::~TfrmCerereAprovizionare()
{
    if (frmCerereAprovizionare == this)
        frmCerereAprovizionare = nullptr;
}

// Loads an order and both its lists. An empty code is bound as null, which makes the query's
// coalesce choose the order with the latest data_incep; on equal dates the smallest com_int wins.
// A given code, say "C12", is looked up exactly.
void TfrmCerereAprovizionare::citesteComanda(const QString& comInt)
{
    ui::WaitCursor wait;
    // The lists close before the header, so that at no time do they show lines of one order under
    // the header of another.
    for (Dataset* ds : {dsOferta, dsCerere, dsComanda})
        ds->close();
    dsComanda->setParam(QStringLiteral("pComInt"), comInt.isEmpty() ? QVariant() : QVariant(comInt), ParamType::Text);
    dsComanda->open();
    // The code is taken from the row found and not from the argument, because with an empty
    // argument only the query knows which order it chose. An unknown code finds no row and leaves
    // FComanda empty.
    FComanda = dsComanda->isEmpty() ? QString() : dsComanda->value(kComInt).toString();
    for (Dataset* ds : {dsCerere, dsOferta}) {
        ds->setParam(QStringLiteral("pComInt"), FComanda, ParamType::Text);
        ds->open();
    }
}

void TfrmCerereAprovizionare::formShow()
{
    // The empty code means the order that started last, so every showing returns there whatever
    // order was loaded before.
    core::runReported([this] { citesteComanda({}); });
}

void TfrmCerereAprovizionare::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmCerereAprovizionare::formClose()
{
    for (Dataset* ds : {dsListareCerere, dsOferta, dsCerere, dsComanda})
        ds->close();
}

void TfrmCerereAprovizionare::CautaComanda()
{
    // Cancelling the chooser leaves the present order and its lists untouched, as nothing is
    // closed until a row has been chosen.
    const auto row = nomenclatures::choose(QStringLiteral("TfrmCom_int"));
    if (!row)
        return;
    citesteComanda(row->value(kComInt).toString());
}

// Serves both lists; the caller says which. The chooser is not even shown when the list is closed.
// The article is written into the current row, put in edit if needed, and the post is left to the
// user.
void TfrmCerereAprovizionare::lookupArticol(Dataset* ds)
{
    if (!ds->isOpen())
        return;
    const auto art = nomenclatures::choose(QStringLiteral("TfrmArticol"));
    if (!art)
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->setValue(QStringLiteral("articol"), art->value(QStringLiteral("articol")));
}

// Same steps as for the article, but only offers have a supplier. The chooser's partener column
// fills the furnizor field.
void TfrmCerereAprovizionare::lookupFurnizor()
{
    if (!dsOferta->isOpen())
        return;
    const auto row = nomenclatures::choose(QStringLiteral("TfrmPartener"));
    if (!row)
        return;
    if (!dsOferta->isEditing())
        dsOferta->edit();
    dsOferta->setValue(QStringLiteral("furnizor"), row->value(QStringLiteral("partener")));
}

void TfrmCerereAprovizionare::Mesaje()
{
    auto* msg = ui::FormRegistry::instance().get<TfrmAproviz_msg>(QStringLiteral("TfrmAproviz_msg"));
    if (!msg)
        throw db::UserError(QStringLiteral("Fereastra TfrmAproviz_msg nu este disponibila"));
    // The code must be set before the window is shown, since its formShow binds it to the query
    // and its new messages are stamped with it.
    msg->fcomanda = FComanda;
    msg->showModal();
}

void TfrmCerereAprovizionare::Listare()
{
    // The printed comparison is queried from the tables, so a row still being typed would be
    // missing from it. The first list with a pending row, requests before offers, gets the focus
    // so that the user can post or cancel there.
    for (auto [ds, grid] : {std::pair{dsCerere, gridCerere}, std::pair{dsOferta, gridOferta}}) {
        if (ds->isEditing()) {
            grid->setFocus();
            ui::dialogs().information(kTastati);
            return;
        }
    }
    ui::WaitCursor wait;
    Dataset eu(core::dmYRK->pgConn);
    eu.setSql(QString::fromLatin1(kSqlEu));
    eu.setReadOnly(true);
    struct Close {
        // The datasets are closed on every way out, an exception included. This object is declared
        // after the local dataset and is therefore destroyed before it, so the pointer is still
        // good when the closing happens.
        std::initializer_list<Dataset*> ds;
        ~Close()
        {
            for (Dataset* d : ds)
                d->close();
        }
    } close{{dsListareCerere, &eu}};
    dsListareCerere->close();
    // The order printed is the one shown in the header box.
    dsListareCerere->setParam(QStringLiteral("pComInt"), edtComInt->text(), ParamType::Text);
    // Each request is paired with each offer for the same article: two different requests and
    // three different offers give six rows. A missing quantity or price counts as 0 in
    // valoare_oferta, which is rounded to two decimals, so 12.5 at 3.333 gives 41.66.
    dsListareCerere->open();
    eu.open();

    // The run receives pointers to the datasets, so it is declared after the local one and goes
    // before it. All data is attached before a layout is asked for; when no layout comes back
    // nothing is printed.
    report::ReportRun run(kProiect);
    run.setDataConnection(QStringLiteral("dseu"), &eu);
    run.setDataConnection(QStringLiteral("dsComanda"), dsComanda);
    run.setDataConnection(QStringLiteral("dsCerere"), dsCerere);
    run.setDataConnection(QStringLiteral("dsOferta"), dsOferta);
    run.setDataConnection(QStringLiteral("dsListareCerere"), dsListareCerere);
    // No template prints the project's own layout, one prints without
    // asking, several let the user pick.
    if (const std::optional<QString> layout =
            core::layoutByTemplateCount(QStringLiteral("Ce_Of"), false, QStringLiteral("Report1")))
        run.execute(*layout);
}

// ================================================================ messages

TfrmAproviz_msg::TfrmAproviz_msg(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmAproviz_msg"));
    setWindowTitle(QStringLiteral("Mesaje aprovizionare"));
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dsMsg = lines(conn, this, "dsMsg", kSqlMsg, "aproviz_msg", "id_aproviz_msg");
    require(dsMsg, {"data_msg", "msg_aproviz", "com_int"});
    // The date, the order and the sender are filled in here because their columns are read-only in
    // the grid. The user types only the addressee and the message, and only the message of these
    // two is required.
    dsMsg->onNewRecord = [this](Dataset& ds) {
        ds.setValue(QStringLiteral("data_msg"), ui::clock().now());
        ds.setValue(kComInt, fcomanda);
        ds.setValue(QStringLiteral("de_la_cine"), core::gEmitent);
    };
    gridMsg =
        lineGrid(this, "gridMsg", dsMsg,
                 {grid::column("data_msg", "DataMesaj", {.readOnly = true}),
                  grid::column("de_la_cine", "DeLaCine", {.readOnly = true}), grid::column("catre_cine", "CatreCine"),
                  grid::column("msg_aproviz", "Mesaj"), grid::column("com_int", "ComInt", {.readOnly = true})});
    auto* l = new QVBoxLayout(this);
    l->addWidget(gridMsg);
    resize(900, 420);
}

void TfrmAproviz_msg::formShow()
{
    // The messages are read again at each showing, because the window may be opened later for
    // another order and fcomanda will then have changed.
    core::runReported([this] {
        ui::WaitCursor wait;
        dsMsg->close();
        dsMsg->setParam(QStringLiteral("pComInt"), fcomanda, ParamType::Text);
        dsMsg->open();
    });
}

void TfrmAproviz_msg::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmAproviz_msg::formClose()
{
    dsMsg->close();
}

} // namespace yrk::orders
