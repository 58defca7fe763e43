/*
 * Edits transport orders, which share the kind Cmd_F with other supplier orders and are told apart
 * by tip_doc_fel, and lists them with the state of their invoices. The editor holds three levels:
 * the order, its pick-up places and the delivery places of each pick-up, linked by key and
 * numbered one after another. The due date is stored, while the days to pay are a box worked out
 * from the two dates, so several handlers keep the date and the box in step. A search form shows
 * the orders with their amounts in euro, and small specs describe the customer invoices of one
 * order and the hour and minute choosers.
 */
#include "frmfurnizorcomandatransport.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "docbase/currencypick.h"
#include "docbase/lookuptable.h"
#include "invoices/invoicetotals.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;
using nomenclatures::choose;

namespace {

const QString kCmdFTransport = QStringLiteral("Cmd_F");
const QString kTransport = QStringLiteral("Transport");
// Searching and the header guard show this wording; printing shows the other one below.
const QString kApasati = QStringLiteral("Apasati Commit sau RollBack..");
const QString kTastatiTransport = QStringLiteral("Tastati Commit sau RollBack..");

// The kind and the sub-kind are fixed in the text, so the key needs two parameters, the date and
// the number. An ordinary supplier order with the same date and number is not returned.
const char* const kSqlComandaTransport = R"(
select * from doc where tip_doc='Cmd_F' and tip_doc_fel='Transport' and data_doc=:pdata_doc and nr_doc=:pnr_doc
)";
// One row for each place of loading. These rows stand where other editors have article lines, so
// in this class dsDocPoz means pick-up places.
const char* const kSqlIncarcare = R"(
select * from doc_poz_transport where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by scv
)";
// The deliveries of a single pick-up place: the order's key and scv name the place, scv_det the
// delivery within it.
const char* const kSqlLivrare = R"(
select * from doc_poz_transport_livrare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
 order by scv_det
)";
// The source of the text that a new order starts with in adr_livrare_nr_strada.
const char* const kSqlObs = R"(
select * from obs where cod_obs='999' and tip_doc='Cmd_F'
)";
// The next number of a place: one above the highest, so that a deleted
// place never gives its number to two places.
const char* const kSqlScvUrmator = R"(
select coalesce(max(scv), 0) + 1 from doc_poz_transport
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)";
// Deliveries are numbered within their pick-up place, so two places of one order can each have a
// delivery 1. With numbers 1, 2 and 4 present the next is 5; with none it is 1.
const char* const kSqlScvDetUrmator = R"(
select coalesce(max(scv_det), 0) + 1 from doc_poz_transport_livrare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
)";

// Every transport order with the invoices based on it, in euro: an amount
// times its document's rate over the euro's rate of the document's date
// (over 1 when that day has none). Days late count only where a rest is
// left, and only those of the invoices not yet settled. %1 narrows the
// orders to one issuer's.
const char* const kSqlCauta = R"(
select c.data_doc, c.tip_doc, c.nr_doc, c.partener, c.destinatar,
       c.val_transport * c.curs / coalesce(c.curs_eur, 1) as val_transport,
       c.val_asigurare * c.curs / coalesce(c.curs_eur, 1) as val_asigurare,
       c.emitent,
       coalesce(sum(case when f.tip_doc = 'FactCI' then f.val_mon * f.curs / coalesce(fe.curs_bnr, 1) end), 0)
           as suma_facturata_client,
       coalesce(sum(case when f.tip_doc = 'FactFI' then f.val_mon * f.curs / coalesce(fe.curs_bnr, 1) end), 0)
           as suma_facturata_furnizor,
       coalesce(sum(case when f.tip_doc = 'FactCI' then r.val_mon_inc * f.curs / coalesce(fe.curs_bnr, 1) end), 0)
           as incasat_client,
       coalesce(sum(case when f.tip_doc = 'FactFI' then r.val_mon_pl * f.curs / coalesce(fe.curs_bnr, 1) end), 0)
           as platit_furnizor,
       coalesce(sum(case when f.tip_doc = 'FactCI' then r.rest_mon_com * f.curs / coalesce(fe.curs_bnr, 1) end), 0)
           as rest_de_incasat_client,
       coalesce(sum(case when f.tip_doc = 'FactFI' then r.rest_mon_com * f.curs / coalesce(fe.curs_bnr, 1) end), 0)
           as rest_de_platit_furnizor,
       case when sum(case when f.tip_doc = 'FactCI' then r.rest_mon_com end) > 0
             and sum(case when f.tip_doc = 'FactCI' and r.rest_mon_com > 0
                          then cast(:pAzi as date) - f.data_scadenta end) > 0
            then sum(case when f.tip_doc = 'FactCI' and r.rest_mon_com > 0
                          then cast(:pAzi as date) - f.data_scadenta end)
       end as zile_intirziere_client,
       case when sum(case when f.tip_doc = 'FactFI' then r.rest_mon_com end) > 0
             and sum(case when f.tip_doc = 'FactFI' and r.rest_mon_com > 0
                          then cast(:pAzi as date) - f.data_scadenta end) > 0
            then sum(case when f.tip_doc = 'FactFI' and r.rest_mon_com > 0
                          then cast(:pAzi as date) - f.data_scadenta end)
       end as zile_intarziere_furnizor
  from (select d.data_doc, d.tip_doc, d.nr_doc, d.curs, d.partener, d.destinatar, d.val_transport, d.val_asigurare,
               d.emitent, e.curs_bnr as curs_eur
          from doc d
          left join curs e on e.moneda = 'EUR' and e.data_curs = d.data_doc
         where d.tip_doc = 'Cmd_F' and d.tip_doc_fel = 'Transport'%1) c
  left join doc f on f.data_doc_baza = c.data_doc and f.tip_doc_baza = c.tip_doc and f.nr_doc_baza = c.nr_doc
                 and f.tip_doc in ('FactFI', 'FactCI')
  left join curs fe on fe.moneda = 'EUR' and fe.data_curs = f.data_doc
  left join view_doc_com_rest_curent_0 r on r.data_doc = f.data_doc and r.tip_doc = f.tip_doc and r.nr_doc = f.nr_doc
 group by c.data_doc, c.tip_doc, c.nr_doc, c.curs, c.partener, c.destinatar, c.val_transport, c.val_asigurare,
          c.emitent, c.curs_eur
 order by c.data_doc, c.tip_doc, c.nr_doc
)";

// Starts from the order and joins its documents from outside. An order with no document based on
// it still gives one row, with empty invoice fields, through the test for null; one with supplier
// invoices alone gives none. An invoice of 5000 lei at rate 1, on a day when the euro stands at 5,
// shows 5000 * 1 / 5 = 1000. When that day has no euro rate the divisor is 1. The days late are
// negative before the due date.
const char* const kSqlFacturiClient = R"(
select d.partener, d.data_doc as data_Fact, d.tip_doc as tip_Fact, d.nr_doc as nr_Fact, d.moneda as moneda_Fact,
       d.val_mon as val_Fact, df.val_mon_inc as inc_pl_Fact, df.val_com as rest_Fact, curs.curs_bnr as cursEUR_Fact,
       d.val_mon * d.curs / coalesce(curs.curs_bnr,1) as val_Fact_EUR,
       df.val_mon_inc * d.curs / coalesce(curs.curs_bnr,1) as inc_pl_Fact_EUR,
       df.val_com * d.curs / coalesce(curs.curs_bnr,1) as rest_Fact_EUR,
       cast(:pAzi as date) - d.data_scadenta as zile_intarziere_Fact
  from doc
  left join doc as d on doc.data_doc=d.data_doc_baza and doc.tip_doc=d.tip_doc_baza and doc.nr_doc=d.nr_doc_baza
  left join (select data_doc as data_doc_com, tip_doc as tip_doc_com, nr_doc as nr_doc_com, rest_mon_com as val_com,
                    val_mon_inc, val_mon_pl
               from view_doc_com_rest_curent_0) as df
         on d.data_doc=df.data_doc_com and d.tip_doc=df.tip_doc_com and d.nr_doc=df.nr_doc_com
  left join curs on curs.moneda='EUR' and d.data_doc=curs.data_curs
 where doc.data_doc=:pdata_doc and doc.tip_doc=:ptip_doc and doc.nr_doc=:pnr_doc
   and (d.tip_doc='FactCI' or d.tip_doc is null)
)";

// Shared by the amounts in the order's header, the search list and the invoice list, so the three
// read alike.
const char* const kSumaTransport = "#,##0.00";

// The place columns, the same for a pick-up and a delivery place but for
// their suffix and who sends or receives.
std::vector<grid::ColumnSpec> placeColumns(const char* party, const char* sfx, const char* obs)
{
    // Puts the stem and the suffix together: "data_" with "incarcare" gives data_incarcare, and
    // the columns below add "_incep" or "_sf" for the start and the end of the interval.
    const auto f = [sfx](const char* stem) { return QString::fromLatin1(stem) + QString::fromLatin1(sfx); };
    const auto c = [](const QString& field, const char* caption, bool lookup = false) {
        // grid::column gets an empty name because the real one is put together at run time; the
        // field is filled in on the next line.
        grid::ColumnSpec s = grid::column("", caption, lookup ? grid::ColumnSpec::Ellipsis : grid::ColumnSpec::Text);
        s.field = field;
        return s;
    };
    return {c(QString::fromLatin1(party), party, true),
            c(f("tara_"), "tara", true),
            c(f("strada_"), "strada"),
            c(f("judet_regiune_"), "judet_regiune"),
            c(f("oras_"), "oras"),
            c(f("cod_postal_"), "cod_postal"),
            c(f("data_") + QStringLiteral("_incep"), "data_incep"),
            c(f("ora_") + QStringLiteral("_incep"), "ora_incep", true),
            c(f("minut_") + QStringLiteral("_incep"), "minut_incep", true),
            c(f("data_") + QStringLiteral("_sf"), "data_sf"),
            c(f("ora_") + QStringLiteral("_sf"), "ora_sf", true),
            c(f("minut_") + QStringLiteral("_sf"), "minut_sf", true),
            c(QString::fromLatin1(obs), "obs")};
}

// Which chooser a place column opens, and what it copies.
struct PlacePick {
    // The class name of the form to open and, below it, the field read from the row chosen there.
    QString chooser;
    QString from;
};

// Goes by the start of the name, so one rule serves both suffixes: ora_incarcare_incep and
// ora_livrare_sf both open TfrmOra. The underscore in the prefix matters, as oras_incarcare would
// otherwise be taken for an hour. No result means the column is typed by hand.
std::optional<PlacePick> placePick(const QString& field)
{
    if (field == QLatin1String("cine_trimite") || field == QLatin1String("cine_primeste"))
        return PlacePick{QStringLiteral("TfrmPartener"), QStringLiteral("partener")};
    if (field.startsWith(QLatin1String("tara_")))
        return PlacePick{QStringLiteral("TfrmTara"), QStringLiteral("tara")};
    if (field.startsWith(QLatin1String("ora_")))
        return PlacePick{QStringLiteral("TfrmOra"), QStringLiteral("ora")};
    if (field.startsWith(QLatin1String("minut_")))
        return PlacePick{QStringLiteral("TfrmMinut"), QStringLiteral("minut")};
    return std::nullopt;
}

// Shows the chooser of a place column; on OK the place takes the value,
// a partner only when one was chosen.
void pickForPlace(Dataset& ds, const QString& field)
{
    // Shared by the pick-up and the delivery grid, which differ just in the dataset passed in. The
    // row enters edit mode after the choice, so a cancelled chooser does not leave it half open.
    const std::optional<PlacePick> p = placePick(field);
    if (!p || !ds.isOpen())
        return;
    const auto row = choose(p->chooser);
    if (!row)
        return;
    const QVariant v = row->value(p->from);
    if (p->from == QLatin1String("partener") && db::isEmptyValue(v))
        return;
    ds.edit();
    ds.setValue(field, v);
}

// True for a changed row as well as for a new one not yet saved. A dataset that does not exist
// counts as not being edited.
bool inEditare(const Dataset* ds)
{
    return ds && (ds->state() == Dataset::Edit || ds->state() == Dataset::Insert);
}

// Reads the key from the new record itself, so the master link must have filled it before the hook
// calls this. The query then returns one above the highest number stored under that key.
int nextNumber(const char* sql, const Dataset& master, bool withScv)
{
    db::Params p;
    p.set(QStringLiteral("data_doc"), master.value(QStringLiteral("data_doc")), ParamType::Date);
    p.set(QStringLiteral("tip_doc"), master.value(QStringLiteral("tip_doc")), ParamType::Text);
    p.set(QStringLiteral("nr_doc"), master.value(QStringLiteral("nr_doc")), ParamType::Text);
    // Bound for the delivery query alone; the query for pick-up places does not name this
    // parameter.
    if (withScv)
        p.set(QStringLiteral("scv"), master.value(QStringLiteral("scv")), ParamType::Int4);
    return master.connection()->scalar(QString::fromLatin1(sql), p).toInt();
}

} // namespace

// ================================================================ the editor

docbase::EditorSpec TfrmFurnizorComandaTransport::description()
{
    // Puts the order into the base editor's terms: its own header query, pick-up places as
    // positions, and the table their changes are written to.
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmFurnizorComandaTransport");
    s.caption = QStringLiteral("Comanda Transport");
    s.tipDoc = kCmdFTransport;
    // The currency is chosen alone, at the rate 1; the rate is typed.
    s.currency.rateTyped = true;
    s.headerSql = QString::fromLatin1(kSqlComandaTransport);
    s.positionsSql = QString::fromLatin1(kSqlIncarcare);
    s.positionsTable = QStringLiteral("doc_poz_transport");
    s.positionColumns = placeColumns("cine_trimite", "incarcare", "obs_incarcare");
    // The number comes first and cannot be typed, since it is given by nextNumber when the place
    // is added.
    s.positionColumns.insert(s.positionColumns.begin(), grid::column("scv", "scv", {.readOnly = true}));
    // Each column that placePick knows gets its chooser, so a button opens the same form that
    // pickForPlace will read from.
    for (const grid::ColumnSpec& c : s.positionColumns)
        if (const auto p = placePick(c.field))
            s.positionChoosers[c.field] = p->chooser;
    s.searchListClass = QStringLiteral("TfrmFurnizorComandaTransport_Cauta");
    // This caption begins with a blank, so the action's name is given apart; the other buttons
    // have one text for both.
    s.buttons = {{QStringLiteral(" Cautare"), QStringLiteral("Cautare")},
                 {QStringLiteral("Print Comanda Transport")},
                 {QStringLiteral("Print Anexa Comanda Transport")},
                 {QStringLiteral("FacturiClientGenerate")}};
    s.headerGuardText = kApasati;
    return s;
}

TfrmFurnizorComandaTransport::TfrmFurnizorComandaTransport(QWidget* parent) : DocumentEditorForm(description(), parent)
{
    frmFurnizorComandaTransport = this;
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    // The header query uses names of its own for the key, so their types are declared here;
    // openDocument supplies the values.
    dsDoc->setParam(QStringLiteral("pdata_doc"), QVariant(), ParamType::Date);
    dsDoc->setParam(QStringLiteral("pnr_doc"), QVariant(), ParamType::Text);

    dsObs = db::newDataset(conn, this, "dsObs", QString::fromLatin1(kSqlObs), true);

    dsDocPozTransportLivrare = new Dataset(conn, this);
    dsDocPozTransportLivrare->setObjectName(QStringLiteral("dsDocPozTransportLivrare"));
    dsDocPozTransportLivrare->setSql(QString::fromLatin1(kSqlLivrare));
    // All five key fields are named, scv and scv_det included, so that a change to one delivery
    // place is written to that row and not to its neighbours.
    dsDocPozTransportLivrare->setUpdateTable(QStringLiteral("doc_poz_transport_livrare"),
                                             {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                              QStringLiteral("nr_doc"), QStringLiteral("scv"),
                                              QStringLiteral("scv_det")});
    dsDocPozTransportLivrare->setRefreshAfterPost(true);
    std::vector<db::MasterLink> link = docbase::keyLink("data_doc", "tip_doc", "nr_doc", true);
    // The pick-up's number joins the document key, and the deliveries shown then follow the
    // selected pick-up place.
    link.push_back({QStringLiteral("scv"), QStringLiteral("scv"), QStringLiteral("scv")});
    dsDocPozTransportLivrare->setMaster(dsDocPoz, link);
    dsDocPozTransportLivrare->setParam(QStringLiteral("data_doc"), QVariant(), ParamType::Date);
    dsDocPozTransportLivrare->setParam(QStringLiteral("tip_doc"), QVariant(), ParamType::Text);
    dsDocPozTransportLivrare->setParam(QStringLiteral("nr_doc"), QVariant(), ParamType::Text);
    dsDocPozTransportLivrare->setParam(QStringLiteral("scv"), QVariant(), ParamType::Int4);

    dsDoc->onNewRecord = [this](Dataset& ds) {
        const QDate azi = ui::clock().today();
        // While the flag is up, the change hook on data_doc leaves the due date alone. Otherwise
        // setting the defaults would already start the calculation, with the days still shown for
        // the previous order.
        m_setting = true;
        ds.setValue(QStringLiteral("data_crono"), ui::clock().now());
        ds.setValue(QStringLiteral("data_doc"), azi);
        ds.setValue(QStringLiteral("data_emitere"), azi);
        ds.setValue(QStringLiteral("tip_doc"), kCmdFTransport);
        ds.setValue(QStringLiteral("tip_doc_fel"), kTransport);
        ds.setValue(QStringLiteral("moneda"), invoices::kLei);
        // Lei is the currency the rates are expressed in, so it goes with the rate 1.
        ds.setValue(QStringLiteral("curs"), 1);
        ds.setValue(QStringLiteral("emitent"), core::gEmitent);
        ds.setValue(QStringLiteral("operator"), core::gEmitent);
        ds.setValue(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
        // dsObs is opened once, before the document. If it has no row, the field is left without a
        // proposal.
        if (dsObs->isOpen() && dsObs->recordCount() > 0)
            ds.setValue(QStringLiteral("adr_livrare_nr_strada"), dsObs->value(QStringLiteral("obs")));
        m_setting = false;
        // The box is made in buildHeader. An order due on its own date has 0 days to pay, in
        // agreement with the date set below.
        if (edtZileScadenta)
            edtZileScadenta->setValue(0);
        ds.setValue(QStringLiteral("data_scadenta"), azi);
    };
    // A changed order date moves the due date by the days shown, unless the
    // clerk typed the due date or its days: then the days follow.
    connect(dsDoc, &Dataset::opened, this, [this] {
        // The hook is put on the field at each opening, when the dataset has its fields.
        if (db::Field* f = dsDoc->findField(QStringLiteral("data_doc")))
            f->onChange = [this](db::Field& d) {
                if (m_setting || d.isNull())
                    return;
                // Take an order of the 1st due on the 11th, with 10 days shown, whose date moves
                // to the 4th. Normally the due date becomes the 14th and the days stay 10. If the
                // clerk typed the due date, it stays on the 11th and the days become 7.
                if (dueTyped() == DueTyped::Date)
                    arataZile();
                else
                    setDataScadenta(d.asDate().addDays(edtZileScadenta->value()));
            };
        for (const char* n : {"data_doc", "tip_doc", "nr_doc"})
            if (db::Field* f = dsDoc->findField(QString::fromLatin1(n)))
                f->required = true;
    });
    // The days have no field behind them, so nothing refreshes the box by itself; it is worked out
    // again whenever another row becomes current or the dataset is reset.
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { arataZile(); });
    connect(dsDoc, &Dataset::reset, this, [this] { arataZile(); });

    // The record brings its own key and connection, so the hook needs nothing from the form.
    dsDocPoz->onNewRecord = [](Dataset& p) { p.setValue(QStringLiteral("scv"), nextNumber(kSqlScvUrmator, p, false)); };
    // A delivery place belongs to a saved pick-up place.
    dsDocPozTransportLivrare->beforeInsert = [this](Dataset&) {
        // Throwing from this hook stops the insert. Without a saved pick-up row the delivery would
        // have no stored place to belong to.
        if (!dsDocPoz->isOpen() || dsDocPoz->currentRow() < 0 || inEditare(dsDocPoz))
            throw db::UserError(QStringLiteral("Salvati intai locul de incarcare."));
    };
    dsDocPozTransportLivrare->onNewRecord = [](Dataset& l) {
        l.setValue(QStringLiteral("scv_det"), nextNumber(kSqlScvDetUrmator, l, true));
    };

    addLocalAction(QStringLiteral("Cautare"), [this] { cautare(); });
    // Both print actions run the same method and differ in the report they name.
    addLocalAction(QStringLiteral("Print Comanda Transport"), [this] { printComanda(kRaportComanda); });
    addLocalAction(QStringLiteral("Print Anexa Comanda Transport"), [this] { printComanda(kRaportAnexa); });
    // The last argument decides whether the action is enabled: it is while the form that lists the
    // invoices is registered.
    addLocalAction(
        QStringLiteral("FacturiClientGenerate"), [this] { facturiClient(); },
        [] { return ui::FormRegistry::instance().isRegistered(QStringLiteral("TfrmGenerate_din_ComandaTransport")); });
    // Runs after the datasets and actions are in place, because buildHeader binds its boxes to the
    // header and hangs handlers on them.
    buildUi();

    // The delivery places under their pick-up places.
    auto* livrare = new QGroupBox(QStringLiteral(" D E S C A R C A R E "), this);
    livrare->setObjectName(QStringLiteral("grpDescarcare"));
    auto* ll = new QVBoxLayout(livrare);
    gridLivrare = new grid::DataGrid(livrare);
    gridLivrare->setObjectName(QStringLiteral("gridLivrare"));
    gridLivrare->setDataset(dsDocPozTransportLivrare);
    grid::GridDescription d;
    d.columns = placeColumns("cine_primeste", "livrare", "obs_livrare");
    d.columns.insert(d.columns.begin(), grid::column("scv_det", "scv_det", {.readOnly = true}));
    // The base class sets up the choosers of its own grid from the spec. This second grid is made
    // here, so its buttons are connected by hand.
    for (grid::ColumnSpec& c : d.columns) {
        if (c.kind != grid::ColumnSpec::Ellipsis)
            continue;
        const QString field = c.field;
        // The name is captured as a copy: c refers into d, which is gone once the constructor
        // ends, while the handler lives as long as the grid.
        c.onEllipsis = [this, field] { core::runReported([&] { lookupDelivery(field); }); };
        // Dereferencing is sound because each column that placeColumns marks as a lookup has an
        // entry in placePick. A new lookup column needs one too.
        c.ellipsisEnabled = [chooser = placePick(field)->chooser] {
            return ui::FormRegistry::instance().isRegistered(chooser);
        };
    }
    d.options.navigator = true;
    d.options.appendAllowed = true;
    gridLivrare->setup(d);
    ll->addWidget(gridLivrare);
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->addWidget(livrare, 1);
    // Comes last, when the actions are registered and the screen that shows them is built.
    updateActionStates();
}

TfrmFurnizorComandaTransport::~TfrmFurnizorComandaTransport()
{
    if (frmFurnizorComandaTransport == this)
        frmFurnizorComandaTransport = nullptr;
}

// Lays the boxes out three to a row, each with its caption, in the order of the calls below.
// Inserting a call shifts all the boxes after it.
void TfrmFurnizorComandaTransport::buildHeader()
{
    auto* outer = new QVBoxLayout(pnlAntet);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral(" C O M A N D A  T R A N S P O R T "), pnlAntet);
    group->setObjectName(QStringLiteral("grpComanda"));
    auto* g = new QGridLayout(group);
    int cell = 0;
    const int perRow = 3;
    for (int c = 0; c < perRow; ++c)
        g->setColumnStretch(c * 2 + 1, 1);
    // The running cell number gives the position: ZileScadenta is the eighth, cell 7, so it lands
    // in row 7 / 3 = 2 and column 7 % 3 * 2 = 2, with its box in column 3.
    const auto put = [&](const QString& caption, QWidget* w) {
        const int row = cell / perRow;
        const int col = (cell % perRow) * 2;
        g->addWidget(new QLabel(caption, group), row, col);
        g->addWidget(w, row, col + 1);
        ++cell;
    };
    const auto add = [&](const char* caption, const char* field, const char* chooser = "") {
        put(QString::fromLatin1(caption),
            box(QString::fromLatin1(caption), QString::fromLatin1(field), QString::fromLatin1(chooser)));
    };
    add("Nr.Comanda", "nr_doc");
    add("ClientFinal", "destinatar", "TfrmPartener");
    add("Caraus", "partener", "TfrmPartener");
    add("Agent1", "emitent");
    add("Agent2", "cine_preda", "TfrmEmitenti");
    add("DataComanda", "data_doc");
    add("DataScadenta", "data_scadenta");
    edtZileScadenta = new QSpinBox(group);
    edtZileScadenta->setObjectName(QStringLiteral("edtZileScadenta"));
    // The lower bound agrees with zileIntre, which does not go below 0. The range is set before
    // any value, as a spin box starts out with an upper limit of 99 and would cut longer terms.
    edtZileScadenta->setRange(0, 36500);
    put(QStringLiteral("ZileScadenta"), edtZileScadenta);
    // The signal also comes when the box is left without a change; zileScadentaIesire recognises
    // that case.
    connect(edtZileScadenta, &QSpinBox::editingFinished, this,
            [this] { core::runReported([this] { zileScadentaIesire(); }); });
    add("ModPlata", "gr_doc", "TfrmGrDoc");
    add("Moneda", "moneda", "TfrmMoneda");
    add("Curs", "curs");
    // From here on several captions differ from their fields: payment details are kept in
    // adr_livrare_cod_postal, the truck's in adr_livrare_strada, the observations in
    // adr_livrare_nr_strada. DeFacturatClient is val_transport and DeFacturatCaraus is
    // val_asigurare, and the search list shows those two under the same captions.
    add("DetaliiPlata", "adr_livrare_cod_postal");
    add("Ruta", "ruta", "TfrmRuta");
    add("ReferintaClient", "adr_livrare_localitate");
    add("Expeditor", "adr_livrare_persoana_contact");
    add("Auto/Sofer/Tel.", "adr_livrare_persoana_contact_telefon");
    add("DetaliiCamion", "adr_livrare_strada");
    add("DetaliiMarfa", "adr_livrare_adresa");
    add("Observatii", "adr_livrare_nr_strada");
    add("DeFacturatClient", "val_transport");
    add("DeFacturatCaraus", "val_asigurare");
    add("ComisionTerti", "proc_gar");
    // edit() looks up a box by its field, so these settings have to follow the calls that create
    // the boxes.
    edit(QStringLiteral("emitent"))->setFieldReadOnly(true);
    for (const char* f : {"val_transport", "val_asigurare", "proc_gar"})
        edit(QString::fromLatin1(f))->setDisplayFormat(QString::fromLatin1(kSumaTransport));
    // Leaving the box is handled apart from the change hook on data_doc: the hook answers to a new
    // value, this one to the end of typing.
    edit(QStringLiteral("data_doc"))->onExit = [this] { core::runReported([this] { dataDocIesire(); }); };
    edit(QStringLiteral("data_scadenta"))->onExit = [this] { core::runReported([this] { dataScadentaIesire(); }); };
    outer->addWidget(group);
    outer->addWidget(navAntet);
}

// Heads the grid of pick-up places with a bold title, the counterpart of the frame around the
// delivery places.
void TfrmFurnizorComandaTransport::buildPositionsBar(QHBoxLayout* bar)
{
    auto* l = new QLabel(QStringLiteral(" I N C A R C A R E "), this);
    l->setObjectName(QStringLiteral("lblIncarcare"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    bar->addWidget(l);
    bar->addStretch(1);
}

// ================================================================ opening

void TfrmFurnizorComandaTransport::beforeOpenDocument()
{
    // the delivery address a new order proposes: a lookup read once, not
    // on every showing
    if (!dsObs->isOpen())
        dsObs->open();
}

// Typing starts at the order's number.
void TfrmFurnizorComandaTransport::afterOpenDocument()
{
    if (QWidget* w = edit(QStringLiteral("nr_doc")))
        w->setFocus();
}

// Replaces the base's opening because the header query has its own parameter names and no
// parameter for the kind. The datasets close from the deliveries up to the header and open the
// other way round, so that each detail finds its master on a row. The key is set in between, while
// the header is closed, and the days are shown last, when both dates are known.
void TfrmFurnizorComandaTransport::openDocument()
{
    dsDocPozTransportLivrare->close();
    dsDocPoz->close();
    dsDoc->close();
    dsDoc->setParam(QStringLiteral("pdata_doc"), vDataDoc, ParamType::Date);
    dsDoc->setParam(QStringLiteral("pnr_doc"), vNrDoc, ParamType::Text);
    dsDoc->open();
    dsDocPoz->open();
    dsDocPozTransportLivrare->open();
    arataZile();
}

void TfrmFurnizorComandaTransport::formClose()
{
    // The base form knows nothing of the deliveries, so they are closed here, before the pick-up
    // places they follow.
    dsDocPozTransportLivrare->close();
    DocumentEditorForm::formClose();
}

// Stops the caller when any of the three levels has unsaved changes: the clerk is told, and the
// exception keeps the steps after the call from running.
void TfrmFurnizorComandaTransport::guardAll(const QString& text)
{
    // Has to come first: text still in an open box must reach its dataset, or the test below would
    // find nothing in edit.
    commitTyping();
    if (inEditare(dsDoc) || inEditare(dsDocPoz) || inEditare(dsDocPozTransportLivrare)) {
        ui::dialogs().information(text);
        throw db::Abort();
    }
}

void TfrmFurnizorComandaTransport::cautare()
{
    guardAll(kApasati);
    ui::Form* list = ui::FormRegistry::instance().get(spec().searchListClass);
    if (!list)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(spec().searchListClass));
    // The list is not modal. If it is already open behind other windows, these three calls bring
    // it to the front.
    list->show();
    list->raise();
    list->activateWindow();
}

// ================================================================ due date

int TfrmFurnizorComandaTransport::zileIntre(const QDate& dataDoc, const QDate& dataScadenta)
{
    // With either date missing the answer is 0.
    if (!dataDoc.isValid() || !dataScadenta.isValid())
        return 0;
    // From the 1st to the 11th gives 10; a due date before the order would give a negative count
    // and is raised to 0. daysTo returns a 64-bit number, hence the explicit type for max.
    return std::max<qint64>(0, dataDoc.daysTo(dataScadenta));
}

// Goes one way, from the dates to the box, and writes nothing to the order. Setting the value from
// code does not raise editingFinished, so zileScadentaIesire is not called back.
void TfrmFurnizorComandaTransport::arataZile()
{
    // The header's signals are connected before the screen is built, so a call may come while the
    // box does not exist yet.
    if (!edtZileScadenta)
        return;
    const bool row = dsDoc->isOpen() && dsDoc->currentRow() >= 0;
    edtZileScadenta->setValue(row ? zileIntre(dsDoc->value(QStringLiteral("data_doc")).toDate(),
                                              dsDoc->value(QStringLiteral("data_scadenta")).toDate())
                                  : 0);
}

void TfrmFurnizorComandaTransport::setDataScadenta(const QDate& d)
{
    m_setting = true;
    // Takes the flag down on leaving the method, even if setValue throws; left up, it would stop
    // the due date from following the order's date.
    const auto back = qScopeGuard([this] { m_setting = false; });
    dsDoc->setValue(QStringLiteral("data_scadenta"), d);
}

void TfrmFurnizorComandaTransport::dataDocIesire()
{
    // Applies to a new order alone. On a saved one the issue date stays as it was stored, whatever
    // happens to data_doc.
    if (dsDoc->state() != Dataset::Insert)
        return;
    const QVariant dataDoc = dsDoc->value(QStringLiteral("data_doc"));
    // Comparing first avoids writing a value that is already there.
    if (dsDoc->value(QStringLiteral("data_emitere")) != dataDoc)
        dsDoc->setValue(QStringLiteral("data_emitere"), dataDoc);
    // The due date follows the date until the clerk types it or its days;
    // then the days follow the dates.
    if (dueTyped() != DueTyped::None)
        arataZile();
    else if (dsDoc->value(QStringLiteral("data_scadenta")) != dataDoc)
        setDataScadenta(dataDoc.toDate());
}

// Brings the days into line with a due date the clerk has typed.
void TfrmFurnizorComandaTransport::dataScadentaIesire()
{
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    const QDate dataDoc = dsDoc->value(QStringLiteral("data_doc")).toDate();
    const QDate scadenta = dsDoc->value(QStringLiteral("data_scadenta")).toDate();
    // A due date earlier than the order's brings up the message and leaves the days as they were.
    // Equal dates go through and give 0 days.
    if (dataDoc.isValid() && scadenta.isValid() && dataDoc > scadenta) {
        ui::dialogs().information(QStringLiteral("Data Scadentei trebuie sa fie ulterioara datei comenzii"));
        return;
    }
    edtZileScadenta->setValue(zileIntre(dataDoc, scadenta));
}

// The opposite direction to dataScadentaIesire: the days typed in the box set the due date,
// counted from the order's date.
void TfrmFurnizorComandaTransport::zileScadentaIesire()
{
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    const QDate dataDoc = dsDoc->value(QStringLiteral("data_doc")).toDate();
    if (!dataDoc.isValid())
        return;
    const QDate scadenta = dataDoc.addDays(edtZileScadenta->value());
    // Nothing to do when the date already agrees. Without this test, merely passing through the
    // box would put the order in edit mode, and guardAll would then refuse to print.
    if (dsDoc->value(QStringLiteral("data_scadenta")).toDate() == scadenta)
        return;
    dsDoc->edit();
    // Records that the clerk chose the days. From then on dataDocIesire no longer sets the due
    // date to the order's date, while the change hook still moves it by these days.
    markDueTyped(DueTyped::Days);
    setDataScadenta(scadenta);
}

// ================================================================ lookups

void TfrmFurnizorComandaTransport::lookupHeader(const QString& field)
{
    // Three groups of fields: the currency goes to the base class, the two partners share a
    // chooser, and the rest are plain copies by the table at the end.
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    if (field == QLatin1String("moneda")) {
        DocumentEditorForm::lookupHeader(field);
        return;
    }
    if (field == QLatin1String("partener") || field == QLatin1String("destinatar")) {
        const auto row =
            choose(QStringLiteral("TfrmPartener"), {{QStringLiteral("lblSourceForm"), QStringLiteral("furnizor")}});
        // A row without a partner counts as a cancelled choice, so it cannot blank the field.
        if (!row || db::isEmptyValue(row->value(QStringLiteral("partener"))))
            return;
        d.edit();
        d.setValue(field, row->value(QStringLiteral("partener")));
        // The carrier's usual days to pay set the due date.
        const QVariant zile = row->value(QStringLiteral("nr_zile_scadenta_default"));
        // Applies to the carrier and not to the final client, and requires a filled default. A
        // carrier with 30 days on an order of the 1st moves the due date to 30 days after the 1st.
        if (field == QLatin1String("partener") && !db::isEmptyValue(zile)) {
            const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
            if (dataDoc.isValid()) {
                setDataScadenta(dataDoc.addDays(zile.toInt()));
                // setDataScadenta writes the date alone, so the days box has to be brought up to
                // date separately.
                arataZile();
            }
        }
        return;
    }
    static const docbase::LookupTable lookups = {
        {QStringLiteral("cine_preda"), {QStringLiteral("TfrmEmitenti"), {{"emitent", "cine_preda"}}}},
        {QStringLiteral("gr_doc"), {QStringLiteral("TfrmGrDoc"), {{"gr_doc", "gr_doc"}}}},
        {QStringLiteral("ruta"), {QStringLiteral("TfrmRuta"), {{"ruta", "ruta"}}}},
    };
    docbase::runLookup(lookups, field, d);
}

void TfrmFurnizorComandaTransport::lookupPosition(const QString& field)
{
    // On this form the positions are the pick-up places.
    pickForPlace(*dsDocPoz, field);
}

// The same pick on the delivery rows. It is reached from the buttons of gridLivrare, which the
// constructor connects to it.
void TfrmFurnizorComandaTransport::lookupDelivery(const QString& field)
{
    pickForPlace(*dsDocPozTransportLivrare, field);
}

// ================================================================ print and invoices

void TfrmFurnizorComandaTransport::printComanda(const QString& raport)
{
    ui::WaitCursor wait;
    // The print is given the order's key and not the values on the screen, so unsaved changes
    // would be missing from it.
    guardAll(kTastatiTransport);
    const docbase::DocumentKey key = context().key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista comanda curenta"));
    // The print may stamp the order (listed): the header shows what it
    // holds now, whether the print succeeded or not.
    const auto reread = qScopeGuard([this] {
        // Errors are caught and reported inside the guard, because an exception that escapes from
        // a destructor ends the program.
        core::runReported([this] {
            if (dsDoc->isOpen() && !inEditare(dsDoc))
                dsDoc->refresh();
        });
    });
    // Failure comes back as a text, and an empty one means the print went through. The report's
    // name fills two arguments.
    const QString error = core::procedures().printDocNume(key.dataDoc, key.tipDoc, key.nrDoc, true, raport, raport,
                                                          QStringLiteral("open"), 1);
    if (!error.isEmpty())
        ui::dialogs().information(error);
}

// Shows the customer invoices of the current order in a window that stays open beside the editor.
void TfrmFurnizorComandaTransport::facturiClient()
{
    const docbase::DocumentKey key = context().key();
    nomenclatures::NomenclatureForm* list =
        nomenclatures::nomenclatureForm(QStringLiteral("TfrmGenerate_din_ComandaTransport"));
    if (!list)
        throw db::UserError(QStringLiteral("Fereastra TfrmGenerate_din_ComandaTransport nu este disponibila"));
    // The list may still be open from an earlier order. It is closed before the new key is set and
    // opened afterwards, so the rows shown belong to the order just asked for.
    list->dataset()->close();
    // The names are those of the parameters in kSqlFacturiClient; pAzi is the day the delay is
    // counted to.
    list->setChooserContext({{QStringLiteral("pdata_doc"), key.dataDoc},
                             {QStringLiteral("ptip_doc"), key.tipDoc},
                             {QStringLiteral("pnr_doc"), key.nrDoc},
                             {QStringLiteral("pAzi"), ui::clock().today()}});
    list->dataset()->open();
    list->show();
    list->raise();
}

// ================================================================ the search list

docbase::SearchListSpec TfrmFurnizorComandaTransport_Cauta::description()
{
    // Describes the list of orders and names the editor class that goes with it. The sums are made
    // by the query, so the columns here just show them.
    docbase::SearchListSpec s;
    s.className = QStringLiteral("TfrmFurnizorComandaTransport_Cauta");
    s.caption = QStringLiteral("Cautare Comenzi de Transport");
    s.datasetName = QStringLiteral("dsCauta");
    // One template gives two queries: the placeholder is left blank for all orders or filled with
    // a condition on the issuer. It sits in the inner select, so orders are dropped before the
    // invoices are joined and summed.
    s.sql = QString::fromLatin1(kSqlCauta).arg(QString());
    s.sqlWorkPoint = QString::fromLatin1(kSqlCauta).arg(QStringLiteral(" and d.emitent = :pEmitent"));
    s.updateTable.clear(); // the list only reads
    s.editorClass = QStringLiteral("TfrmFurnizorComandaTransport");
    const auto suma = [](const char* field, const char* caption) {
        return grid::column(field, caption, {.readOnly = true, .format = kSumaTransport});
    };
    // The client's delay is spelled zile_intirziere_client in the query and the carrier's
    // zile_intarziere_furnizor; the columns have to repeat both spellings. Each delay adds up the
    // unsettled invoices: one 10 days late and one due in 5 days give 10 - 5 = 5, and a total of 0
    // or less leaves the cell empty.
    s.columns = {grid::column("data_doc", "DataCmd", {.readOnly = true}),
                 grid::column("tip_doc", "TipDoc", {.readOnly = true, .visible = false}),
                 grid::column("nr_doc", "NrCmd", {.readOnly = true}),
                 grid::column("partener", "Caraus", {.readOnly = true}),
                 grid::column("destinatar", "ClientFinal", {.readOnly = true}),
                 suma("val_asigurare", "DeFacturatCaraus"),
                 suma("val_transport", "DeFacturatClient"),
                 suma("suma_facturata_client", "FacturatClient"),
                 suma("suma_facturata_furnizor", "FacturatCaraus"),
                 suma("incasat_client", "IncasClient"),
                 suma("platit_furnizor", "PlatitCaraus"),
                 suma("rest_de_incasat_client", "RestIncas"),
                 suma("rest_de_platit_furnizor", "RestPl"),
                 grid::column("zile_intirziere_client", "IntarzClient", {.readOnly = true}),
                 grid::column("zile_intarziere_furnizor", "IntarzCaraus", {.readOnly = true}),
                 grid::column("emitent", "Emitent", {.readOnly = true})};
    return s;
}

TfrmFurnizorComandaTransport_Cauta::TfrmFurnizorComandaTransport_Cauta(QWidget* parent)
    : SearchListForm(description(), parent)
{
    // No period: the list is every transport order. The picture searches.
    DataInceput->hide();
    // The captions inside the period box are hidden together with the two dates, or they would
    // stand there with nothing beside them.
    DataSfarsit->hide();
    if (QWidget* period = findChild<QWidget*>(QStringLiteral("grpPerioada")))
        for (QLabel* l : period->findChildren<QLabel*>())
            l->hide();
    btnCauta->setText(QString());
    btnCauta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnCauta->setToolTip(QStringLiteral("cauta"));
    // Removes every receiver of the click, including one the base class may have connected.
    // Otherwise one click could search twice, once with the base's own reading.
    disconnect(btnCauta, &QPushButton::clicked, nullptr, nullptr);
    connect(btnCauta, &QPushButton::clicked, this, [this] { core::runReported([this] { Cauta(); }); });
    // The casts bring pointers of different classes into one list. The last entry is looked up by
    // name and may be null, which the test inside the loop allows for.
    for (QWidget* w :
         {static_cast<QWidget*>(btnExportGrid), static_cast<QWidget*>(btnDeschide),
          static_cast<QWidget*>(lblUltimulFisier), findChild<QWidget*>(QStringLiteral("lblUltimulFisierExportat"))})
        if (w)
            w->hide();
    // Copies the options, changes one and puts them back, so the other settings of the base class
    // stay as they are.
    grid::GridOptions o = grid()->options();
    o.deleteAllowed = false;
    grid()->setOptions(o);

    // The picture and "Editeaza" keep their size; the rest of the bar is empty.
    if (QWidget* period = findChild<QWidget*>(QStringLiteral("grpPerioada")))
        period->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    btnEditeaza->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (auto* bar =
            layout() && layout()->count() > 0 ? qobject_cast<QHBoxLayout*>(layout()->itemAt(0)->layout()) : nullptr)
        bar->addStretch(1);

    auto* note = new QVBoxLayout;
    for (const char* t :
         {"Toate valorile sunt calculate in EUR pe baza cursurilor de pe documente(facturi si comanda) ",
          "si pe baza cursurilor monedei EUR la data documentelor"})
        note->addWidget(new QLabel(QString::fromLatin1(t), this));
    // Index 1 puts the note right under the bar, above whatever followed it.
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->insertLayout(1, note);
    resize(1260, 640); // the sixteen columns of both sides
}

// Reads the list again from the start: close, choose the query, bind its parameters, open. The
// dataset is closed first because both the text and the parameters change.
void TfrmFurnizorComandaTransport_Cauta::Cauta()
{
    ui::WaitCursor wait;
    Dataset* ds = list();
    ds->close();
    ds->setConnection(core::dmYRK->pgConn);
    // With gSchimbarePunctLucru set the user sees the orders of every issuer, otherwise just those
    // issued under gEmitent.
    ds->setSql(core::gSchimbarePunctLucru ? spec().sql : spec().sqlWorkPoint);
    // The two queries differ in their parameters. Clearing them keeps pEmitent from an earlier
    // search out of the query that does not name it.
    ds->params().clear();
    ds->setParam(QStringLiteral("pAzi"), ui::clock().today(), ParamType::Date);
    if (!core::gSchimbarePunctLucru)
        ds->setParam(QStringLiteral("pEmitent"), core::gEmitent, ParamType::Text);
    ds->open();
}

// ================================================================ the small lists

nomenclatures::NomenclatureSpec specTfrmGenerate_din_ComandaTransport()
{
    using nomenclatures::colReadOnly;
    // A list to look at: no editing, no OK button and no refresh button. It is filled when
    // facturiClient sets the order's key and opens it.
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGenerate_din_ComandaTransport");
    s.caption = QStringLiteral("Facturi client generate din comanda de transport");
    s.datasetName = QStringLiteral("dsFacturi");
    s.sql = QString::fromLatin1(kSqlFacturiClient);
    s.readOnly = true;
    s.navigatorButtons = nomenclatures::NavMoves;
    s.showRefresh = nomenclatures::ShowRefresh::Nothing;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    const auto suma = [](const char* field, const char* caption) {
        nomenclatures::GridColumn c = colReadOnly(QString::fromLatin1(field), QString::fromLatin1(caption));
        c.displayFormat = QString::fromLatin1(kSumaTransport);
        return c;
    };
    // The query writes its aliases with capitals, such as data_Fact, but without quotes.
    // PostgreSQL folds such names to lower case, so the fields have to be named in lower case
    // here.
    s.columns = {colReadOnly(QStringLiteral("partener"), QStringLiteral("partener")),
                 colReadOnly(QStringLiteral("data_fact"), QStringLiteral("data_fact")),
                 colReadOnly(QStringLiteral("tip_fact"), QStringLiteral("tip_fact")),
                 colReadOnly(QStringLiteral("nr_fact"), QStringLiteral("nr_fact")),
                 colReadOnly(QStringLiteral("moneda_fact"), QStringLiteral("moneda_fact")),
                 suma("val_fact", "val_fact"),
                 suma("inc_pl_fact", "inc_pl_fact"),
                 suma("rest_fact", "rest_fact"),
                 colReadOnly(QStringLiteral("curseur_fact"), QStringLiteral("curseur_fact")),
                 suma("val_fact_eur", "val_fact_eur"),
                 suma("inc_pl_fact_eur", "inc_pl_fact_eur"),
                 suma("rest_fact_eur", "rest_fact_eur"),
                 colReadOnly(QStringLiteral("zile_intarziere_fact"), QStringLiteral("zile_intarziere_fact"))};
    s.okButton = false;
    s.translate = false;
    return s;
}

namespace {

// The hour and minute lists share their shape: one column of numbers.
nomenclatures::NomenclatureSpec numberList(const char* className, const char* table)
{
    // The table's name is also that of its one column and its key. For "ora" the query becomes a
    // select from ora ordered by ora, and the dataset is called dsora.
    nomenclatures::NomenclatureSpec s;
    const QString t = QString::fromLatin1(table);
    s.className = QString::fromLatin1(className);
    // Drops the leading T of the class name, so TfrmOra gives the caption frmOra.
    s.caption = QString::fromLatin1(className).mid(1);
    s.datasetName = QStringLiteral("ds") + t;
    s.sql = QStringLiteral("select * from  %1 order by %1").arg(t);
    s.updateTable = t;
    s.keyFields = {t};
    s.columns = {nomenclatures::col(t, t)};
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    // These lists can be edited, so closing one with an unsaved row is guarded by the message
    // below.
    s.guard = nomenclatures::CloseGuard::State;
    s.guardMessage = nomenclatures::kApasatiCommit;
    s.okObjectName = QStringLiteral("btnOk");
    s.translate = false;
    return s;
}

} // namespace

// Opened from the hour columns of both place grids. The column ora is the one placePick reads from
// the chosen row.
nomenclatures::NomenclatureSpec specTfrmOra()
{
    return numberList("TfrmOra", "ora");
}

// The same for the minute columns, read through the column minut.
nomenclatures::NomenclatureSpec specTfrmMinut()
{
    return numberList("TfrmMinut", "minut");
}

} // namespace yrk::orders
