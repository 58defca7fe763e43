/*
 * Offers a partner's open orders or delivery notes as sources of a target document and fills the
 * target from the ticked ones. Candidates travel through temp_sursaf: pregatesteSelectia loads it,
 * dsDoc shows it and writes the ticks back, and the default line query reads those ticks again.
 * The table and the target key must therefore be ready before the form is shown, and setTarget
 * must be called before notes are copied. "Ok" hands orders to a database function and copies
 * notes line by line, while virtual methods let a derived dialog change the list, the line query
 * and the filling of a position.
 */
#include "frmdocsursafurnizor.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/documenteditorform.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yrk::documents {

using db::Dataset;
using db::ParamType;
using docbase::DocumentKey;

namespace {

// Inserted as %1 in the three list queries, which is why the columns bear the alias t. A
// replacement from a derived class must keep the key columns, eu_punct_lucru and selectat, because
// aplicaPunctLucru, bifate and pressOk look them up by name.
const QString kColoane =
    QStringLiteral("t.data_doc, t.tip_doc, t.nr_doc, t.ruta, t.comisionar, t.eu_punct_lucru, t.selectat");
// The number is text in temp_sursaf, so within one day "10" comes before "9".
const QString kOrdine = QStringLiteral("t.data_doc, t.nr_doc");

// A candidate stays hidden under "Nefacturate" once it is the source of a
// document of the excluded type.
const QString kNefacturate = QStringLiteral(R"(
select %1
  from temp_sursaf t
 where not exists (select 1 from doc_creare c
                    where c.tip_doc_sursa = :tip_doc_sursa and c.tip_doc = :tip_doc_exclus
                      and c.data_doc_sursa = t.data_doc and c.tip_doc_sursa = t.tip_doc
                      and c.nr_doc_sursa = t.nr_doc)
 order by %2
)");

// Here the source type limits the list itself; in kNefacturate the same parameter only serves to
// match links.
const QString kToate = QStringLiteral(R"(
select %1
  from temp_sursaf t
 where t.tip_doc = :tip_doc_sursa
 order by %2
)");

// Used when neither invoice switch is set. It takes no parameters and shows the whole table, so
// both radio buttons then give the same list.
const QString kToateFaraMod = QStringLiteral(R"(
select %1
  from temp_sursaf t
 order by %2
)");

// The lines of the ticked delivery notes linked to the target, in the order
// the new positions are numbered: by note number, then line number. The
// accounts are the note's own when its header names them, else the
// article's purchase account; the rate, the one its group has on the
// target's day.
const QString kLiniiAvize = QStringLiteral(R"(
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol,
       coalesce(a.da_nu_serviciu_anticipat, false) as da_nu_serviciu_anticipat,
       p.detaliu_articol, p.um, p.com_int, p.loc, p.proc_deductibilitate, p.nr_obiect, p.lot, p.activitate,
       p.tip_tratare_tva,
       coalesce(p.cant, 1) as cant,
       coalesce(p.pret, 0) as pret,
       o_cota_tva_preluata(p.proc_tva, p.data_doc, c.data_doc, o_grupa_tva_articol(p.articol)) as proc_tva,
       0::double precision as pret_vanz_lei,
       0::double precision as pret_fara_adaos_lei,
       coalesce(d.conts_doc, a.conts_cump) as conts_cump,
       coalesce(d.conta_doc, a.conta_cump) as conta_cump
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  left join articol a on a.articol = p.articol
  join temp_sursaf t on t.data_doc = p.data_doc and t.tip_doc = p.tip_doc and t.nr_doc = p.nr_doc and t.selectat
  join doc_creare c on c.data_doc_sursa = p.data_doc and c.tip_doc_sursa = p.tip_doc and c.nr_doc_sursa = p.nr_doc
 where c.data_doc = :data_doc and c.tip_doc = :tip_doc and c.nr_doc = :nr_doc
 order by p.nr_doc, p.data_doc, p.scv
)");

// The placeholder article of a service invoiced before it is performed.
const QString kArticolServiciuAnticipat = QStringLiteral("-");

// An invalid variant and a null of a known type count alike; copyIfSet relies on this to leave a
// field untouched in both cases.
bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// Must run before the dialog is shown, and on the connection dsDoc uses, core::pgConn(), because a
// temporary table is visible only to the connection that created it. The bifate argument is the
// tick each candidate starts with.
void pregatesteSelectia(db::Connection& conn, const QString& tipDocSursa, const QString& partener,
                        const QString& moneda, bool bifate)
{
    // Emptying and filling go together: if the insert fails, the previous candidates are not lost
    // to the delete.
    db::Transaction tx(conn);
    // Kept for the life of the connection and emptied at every use: the
    // candidate list of the dialog is written back into it.
    conn.exec(QStringLiteral(R"(
create temp table if not exists temp_sursaf (
    data_doc date, tip_doc varchar(7), nr_doc varchar(15), ruta varchar(50), comisionar varchar(100),
    eu_punct_lucru varchar(50), selectat boolean)
)"));
    conn.exec(QStringLiteral("delete from temp_sursaf"));
    if (tipDocSursa == kSursaComenzi) {
        // Open orders are offered to a document of any currency.
        conn.exec(QStringLiteral(R"(
insert into temp_sursaf (data_doc, tip_doc, nr_doc, ruta, comisionar, eu_punct_lucru, selectat)
select data_doc, tip_doc, nr_doc, ruta, comisionar, eu_punct_lucru, :selectat
  from doc
 where tip_doc = 'Cmd_F' and partener = :partener and data_inchidere is null
 order by data_doc, nr_doc
)"),
                  db::Params()
                      .set(QStringLiteral("partener"), partener, ParamType::Text)
                      .set(QStringLiteral("selectat"), bifate, ParamType::Bool));
    } else {
        // Any source type other than kSursaComenzi lands here. Notes, unlike orders, must match
        // the target's currency, since their prices are copied as they stand, and only those
        // marked as awaiting an invoice are taken.
        conn.exec(QStringLiteral(R"(
insert into temp_sursaf (data_doc, tip_doc, nr_doc, ruta, comisionar, eu_punct_lucru, selectat)
select data_doc, tip_doc, nr_doc, ruta, comisionar, eu_punct_lucru, :selectat
  from doc
 where tip_doc = 'AVZ_F' and partener = :partener and moneda = :moneda and tip_doc_fel = 'Urmeaza factura'
 order by data_doc, nr_doc
)"),
                  db::Params()
                      .set(QStringLiteral("partener"), partener, ParamType::Text)
                      .set(QStringLiteral("moneda"), moneda, ParamType::Text)
                      .set(QStringLiteral("selectat"), bifate, ParamType::Bool));
    }
    tx.commit();
}

// Builds the form without opening a dataset; formShow does that. Virtual calls made here would not
// reach a derived class, so the default columns and order are used directly and
// reconstruiesteLista later puts in the SQL of the overriding class.
TfrmDocSursaFurnizor::TfrmDocSursaFurnizor(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmDocSursaFurnizor"));
    setWindowTitle(QStringLiteral("Documente sursa"));

    dsDoc = new Dataset(core::pgConn(), this);
    dsDoc->setObjectName(QStringLiteral("dsDoc"));
    dsDoc->setSql(kToateFaraMod.arg(kColoane, kOrdine));
    // The three columns are the key by which a changed tick finds its row in temp_sursaf.
    dsDoc->setUpdateTable(QStringLiteral("temp_sursaf"),
                          {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});

    dsDocPoz = new Dataset(core::pgConn(), this);
    dsDocPoz->setObjectName(QStringLiteral("dsDocPoz"));
    dsDocPoz->setSql(QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, scv, cant, pret, com_int, articol, um
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)"));
    dsDocPoz->setReadOnly(true);
    // The lower grid follows the current candidate: the three key fields of dsDoc feed the
    // parameters of the same names in this query.
    dsDocPoz->setMaster(dsDoc, docbase::keyLink());

    dsDocCreare = new Dataset(core::pgConn(), this);
    dsDocCreare->setObjectName(QStringLiteral("dsDocCreare"));
    dsDocCreare->setSql(QStringLiteral(R"(
select * from doc_creare where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)"));
    dsDocCreare->setReadOnly(true);

    auto* l = new QVBoxLayout(this);

    rgAvize = new QGroupBox(QStringLiteral("Selectati care avize"), this);
    rgAvize->setObjectName(QStringLiteral("rgAvize"));
    auto* rl = new QHBoxLayout(rgAvize);
    rbToate = new QRadioButton(QStringLiteral("Toate"), rgAvize);
    rbNefacturate = new QRadioButton(QStringLiteral("Nefacturate"), rgAvize);
    rl->addWidget(rbToate);
    rl->addWidget(rbNefacturate);
    m_group = new QButtonGroup(this);
    // The ids are the item values used by setItemIndex and reconstruiesteLista: 0 for all
    // candidates, 1 for those not yet invoiced.
    m_group->addButton(rbToate, 0);
    m_group->addButton(rbNefacturate, 1);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // The filter is applied again after each rebuild because its column index belongs to the
        // newly opened list.
        core::runReported([this, id] {
            reconstruiesteLista(id, tipExclusLaClick());
            aplicaPunctLucru();
        });
    });
    l->addWidget(rgAvize);

    gridDoc = new grid::DataGrid(this);
    gridDoc->setObjectName(QStringLiteral("gridDoc"));
    // The candidates come from pregatesteSelectia alone, so rows can be neither added nor removed;
    // of the columns, only selectat can be edited.
    grid::GridOptions o;
    o.appendAllowed = false;
    o.deleteAllowed = false;
    o.navigator = true;
    gridDoc->setOptions(o);
    gridDoc->setDataset(dsDoc);
    gridDoc->setColumns(
        {grid::column("data_doc", "DataDoc", {.readOnly = true}), grid::column("tip_doc", "TipDoc", {.readOnly = true}),
         grid::column("nr_doc", "NrDoc", {.readOnly = true}), grid::column("ruta", "Ruta", {.readOnly = true}),
         grid::column("comisionar", "Comisionar", {.readOnly = true}),
         grid::column("eu_punct_lucru", "EuPunctLucru", {.readOnly = true}), grid::column("selectat", "Selectat")});
    l->addWidget(gridDoc, 2);

    gridDocPoz = new grid::DataGrid(this);
    gridDocPoz->setObjectName(QStringLiteral("gridDocPoz"));
    grid::GridOptions op;
    op.editable = false;
    op.appendAllowed = false;
    op.deleteAllowed = false;
    gridDocPoz->setOptions(op);
    gridDocPoz->setDataset(dsDocPoz);
    gridDocPoz->setColumns(
        {grid::column("scv", "Scv", {.readOnly = true}), grid::column("articol", "Articol", {.readOnly = true}),
         grid::column("cant", "Cant", {.readOnly = true}), grid::column("um", "UM", {.readOnly = true}),
         grid::column("pret", "Pret", {.readOnly = true}), grid::column("com_int", "ComInt", {.readOnly = true})});
    l->addWidget(gridDocPoz, 1);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { core::runReported([this] { pressOk(); }); });
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(btnOk);
    l->addLayout(bl);
    resize(760, 520);
}

// Supplies the open positions and the refresh callback used by copiazaAvize. The order branch does
// not use them: it works from the target key in vDataDoc, vTipDoc and vNrDoc.
void TfrmDocSursaFurnizor::setTarget(const docbase::DocumentContext& ctx)
{
    m_target = ctx;
}

// Gives -1 while no button is checked, as QButtonGroup does.
int TfrmDocSursaFurnizor::itemIndex() const
{
    return m_group->checkedId();
}

// An index without a button is ignored. Checking a button from code does not emit idClicked, so
// the caller has to rebuild the list itself, as formShow does.
void TfrmDocSursaFurnizor::setItemIndex(int index)
{
    if (QAbstractButton* b = m_group->button(index))
        b->setChecked(true);
}

// Reloads the target's links and tells whether it has a source already. formShow and pressOk
// ignore the answer and call it to bring dsDocCreare up to date.
bool TfrmDocSursaFurnizor::targetGenerat()
{
    dsDocCreare->close();
    dsDocCreare->setParam(QStringLiteral("data_doc"), vDataDoc, ParamType::Date);
    dsDocCreare->setParam(QStringLiteral("tip_doc"), vTipDoc, ParamType::Text);
    dsDocCreare->setParam(QStringLiteral("nr_doc"), vNrDoc, ParamType::Text);
    dsDocCreare->open();
    return !dsDocCreare->isEmpty();
}

// Opens the candidate list for a radio button; an item other than 1, even -1, means all
// candidates. The excluded type counts only for item 1 with an invoice switch set.
void TfrmDocSursaFurnizor::reconstruiesteLista(int item, const QString& tipExclus)
{
    const bool mod = core::gFacturiInterne || core::gFacturiExterne;
    // The detail is closed before its master and opened after it, since its parameters come from
    // the master's current row.
    dsDocPoz->close();
    dsDoc->close();
    // The three queries take two, one or no parameters, so those left from the previous query must
    // go before the new SQL is set.
    dsDoc->params().clear();
    const QString coloane = coloaneCandidati();
    const QString ordine = ordineCandidati();
    if (!mod) {
        dsDoc->setSql(kToateFaraMod.arg(coloane, ordine));
    } else if (item == 1) {
        dsDoc->setSql(kNefacturate.arg(coloane, ordine));
        dsDoc->setParam(QStringLiteral("tip_doc_exclus"), tipExclus, ParamType::Text);
        dsDoc->setParam(QStringLiteral("tip_doc_sursa"), core::gTipDocSursa, ParamType::Text);
    } else {
        dsDoc->setSql(kToate.arg(coloane, ordine));
        dsDoc->setParam(QStringLiteral("tip_doc_sursa"), core::gTipDocSursa, ParamType::Text);
    }
    dsDoc->open();
    dsDocPoz->open();
}

// Limits the candidates to the work point in core::gPunctLucru unless the user may change work
// points. The comparison is exact, so a candidate with an empty work point is shown only when the
// current one is empty too.
void TfrmDocSursaFurnizor::aplicaPunctLucru()
{
    if (core::gSchimbarePunctLucru || !dsDoc->isOpen()) {
        dsDoc->clearFilter();
        return;
    }
    const int c = dsDoc->field(QStringLiteral("eu_punct_lucru")).index();
    const QString pl = core::gPunctLucru;
    // The index and the work point are captured by value because the filter outlives this call; a
    // later change of the global takes effect only when the filter is set again.
    dsDoc->setFilter([c, pl](const Dataset& ds, int raw) { return ds.rawValue(raw, c).toString() == pl; });
}

// Each showing starts from "Nefacturate". The list is built explicitly, with the exclusion type
// for showing, which may differ from the one used after a click.
void TfrmDocSursaFurnizor::formShow()
{
    core::runReported([this] {
        setItemIndex(1);
        reconstruiesteLista(1, tipExclusLaAfisare());
        aplicaPunctLucru();
        targetGenerat();
    });
}

void TfrmDocSursaFurnizor::formActivate()
{
    core::traducereLaActivare(this);
}

// Collects the keys of the ticked candidates in list order; a closed list gives none.
QList<DocumentKey> TfrmDocSursaFurnizor::bifate() const
{
    QList<DocumentKey> keys;
    if (!dsDoc->isOpen())
        return keys;
    const int cSel = dsDoc->field(QStringLiteral("selectat")).index();
    const int cData = dsDoc->field(QStringLiteral("data_doc")).index();
    const int cTip = dsDoc->field(QStringLiteral("tip_doc")).index();
    const int cNr = dsDoc->field(QStringLiteral("nr_doc")).index();
    for (int row = 0; row < dsDoc->recordCount(); ++row)
        if (dsDoc->valueAt(row, cSel).toBool())
            keys.append({dsDoc->valueAt(row, cData).toDate(), dsDoc->valueAt(row, cTip).toString(),
                         dsDoc->valueAt(row, cNr).toString()});
    return keys;
}

void TfrmDocSursaFurnizor::pressOk()
{
    // The tick being edited has to be posted before the sources are gathered: kLiniiAvize reads
    // selectat from the database table, not from the grid.
    if (dsDoc->isOpen() && dsDoc->isEditing()) {
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack..."));
        dsDoc->post();
    }
    // One row is enough to tell the kind, because pregatesteSelectia loads a single type at a
    // time. An empty list counts as notes, and copiazaAvize then returns at once.
    const bool comenzi =
        dsDoc->isOpen() && !dsDoc->isEmpty() && dsDoc->value(QStringLiteral("tip_doc")).toString() == kSursaComenzi;
    const QList<DocumentKey> surse = bifate();
    if (comenzi)
        genereazaDinComenzi(surse);
    else
        copiazaAvize(surse);

    // The view of the target's sources shows the new links.
    if (ui::FormRegistry::instance().isRegistered(vedereDocCreare())) {
        // The view is looked up by the name from vedereDocCreare and refreshed only if its list is
        // open; a view that is not registered is passed over.
        if (ui::Form* view = ui::FormRegistry::instance().get(vedereDocCreare()))
            if (auto* list = view->findChild<Dataset*>(QStringLiteral("dsDocCreare")))
                if (list->isOpen())
                    list->refresh();
    }
    targetGenerat();
    // Reached only when generation succeeded: an exception from either branch leaves pressOk
    // earlier, so the dialog does not report "Ok".
    setModalResult(ui::ModalResult::Ok);
}

// All ticked orders share one transaction, so a failure at the third also undoes the first two.
// The database function gets the order's key first and the target's second; exchanging them would
// reverse source and destination.
void TfrmDocSursaFurnizor::genereazaDinComenzi(const QList<DocumentKey>& comenzi)
{
    db::Connection& conn = *core::pgConn();
    db::Transaction tx(conn);
    for (const DocumentKey& c : comenzi) {
        conn.exec(QStringLiteral(R"(
select * from o_gen_generare_doc_poz_din_rest_doc_in_doc_initial(:pData_Doc, :pTip_Doc, :pNr_Doc,
                                                                 :pData_Doc_FactCI, :pTip_Doc_FactCI, :pNr_Doc_FactCI)
)"),
                  db::Params()
                      .set(QStringLiteral("pData_Doc"), c.dataDoc, ParamType::Date)
                      .set(QStringLiteral("pTip_Doc"), c.tipDoc, ParamType::Text)
                      .set(QStringLiteral("pNr_Doc"), c.nrDoc, ParamType::Text)
                      .set(QStringLiteral("pData_Doc_FactCI"), vDataDoc, ParamType::Date)
                      .set(QStringLiteral("pTip_Doc_FactCI"), vTipDoc, ParamType::Text)
                      .set(QStringLiteral("pNr_Doc_FactCI"), vNrDoc, ParamType::Text));
        // The order is closed after its first generation when the company
        // asks for it, whatever it still has open.
        conn.exec(QStringLiteral(R"(
update doc set data_inchidere = :azi
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
   and coalesce((select da_nu_autoinchidere_cmd_furn from eu limit 1), false)
)"),
                  db::Params()
                      .set(QStringLiteral("azi"), ui::clock().today(), ParamType::Date)
                      .set(QStringLiteral("data_doc"), c.dataDoc, ParamType::Date)
                      .set(QStringLiteral("tip_doc"), c.tipDoc, ParamType::Text)
                      .set(QStringLiteral("nr_doc"), c.nrDoc, ParamType::Text));
    }
    // A missing or null company setting counts as false and leaves the orders open. An order
    // closed above is no longer offered by pregatesteSelectia, which takes only those without a
    // closing date.
    tx.commit();
}

// Links the notes to the target, reads their lines and appends them as positions. The target's
// positions must be open, otherwise the method stops before anything is written; with nothing
// ticked it does nothing.
void TfrmDocSursaFurnizor::copiazaAvize(const QList<DocumentKey>& avize)
{
    if (avize.isEmpty())
        return;
    Dataset* poz = m_target.positions;
    if (!poz || !poz->isOpen())
        throw db::UserError(QStringLiteral("Documentul nu are pozitiile deschise"));
    db::Connection& conn = *core::pgConn();
    try {
        db::Transaction tx(conn);
        for (const DocumentKey& a : avize)
            conn.exec(QStringLiteral(R"(
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (:data_doc, :tip_doc, :nr_doc, :data_doc_sursa, :tip_doc_sursa, :nr_doc_sursa)
)"),
                      db::Params()
                          .set(QStringLiteral("data_doc"), vDataDoc, ParamType::Date)
                          .set(QStringLiteral("tip_doc"), vTipDoc, ParamType::Text)
                          .set(QStringLiteral("nr_doc"), vNrDoc, ParamType::Text)
                          .set(QStringLiteral("data_doc_sursa"), a.dataDoc, ParamType::Date)
                          .set(QStringLiteral("tip_doc_sursa"), a.tipDoc, ParamType::Text)
                          .set(QStringLiteral("nr_doc_sursa"), a.nrDoc, ParamType::Text));

        // The links have to be inserted first, because the line queries find the notes through
        // doc_creare. The rows are held in r, so appending positions does not disturb the reading.
        const db::Result r = conn.exec(liniiAvize(), db::Params()
                                                         .set(QStringLiteral("data_doc"), vDataDoc, ParamType::Date)
                                                         .set(QStringLiteral("tip_doc"), vTipDoc, ParamType::Text)
                                                         .set(QStringLiteral("nr_doc"), vNrDoc, ParamType::Text));
        // One line flagged as an advance service is enough to need the article "-". It is created
        // once, before any position names it, and only if it does not exist yet.
        bool placeholder = false;
        for (int row = 0; row < r.rowCount() && !placeholder; ++row)
            placeholder = r.value(row, QStringLiteral("da_nu_serviciu_anticipat")).toBool();
        if (placeholder)
            conn.exec(QStringLiteral("insert into articol(articol,proc_tva,da_nu_stocabil,um)(select '-',0,false,'-' "
                                     "where '-' not in (select articol from articol))"));
        // Numbering runs on across the notes: one with 2 lines followed by one with 3 gives
        // positions 1 to 5. Each row is posted before the next is appended.
        for (int row = 0; row < r.rowCount(); ++row) {
            poz->append();
            completeazaPozitie(*poz, r, row, row + 1);
            poz->post();
        }
        tx.commit();
    } catch (...) {
        // Nothing of the generation stood: the target shows what the
        // database holds again.
        if (poz->isEditing())
            poz->cancel();
        // The transaction object is already destroyed when this handler runs, so the reload does
        // not take place inside it. The caller's refresh is preferred, with a reload of the
        // positions alone as the fallback.
        core::runReported([this, poz] {
            if (m_target.refresh)
                m_target.refresh();
            else
                poz->refresh();
        });
        // Passes the original error on, which also keeps pressOk from going on to its success
        // steps.
        throw;
    }
}

QString TfrmDocSursaFurnizor::coloaneCandidati() const
{
    return kColoane;
}

QString TfrmDocSursaFurnizor::ordineCandidati() const
{
    return kOrdine;
}

// At showing, an internal invoice hides only the candidates already linked to a document of the
// target's own type. The internal switch wins if both are set; with neither, the empty result is
// not used by the list query.
QString TfrmDocSursaFurnizor::tipExclusLaAfisare() const
{
    return core::gFacturiInterne ? vTipDoc : core::gFacturiExterne ? QStringLiteral("FactFE") : QString();
}

// After a click the type is fixed by the switch alone and the target's type plays no part.
QString TfrmDocSursaFurnizor::tipExclusLaClick() const
{
    return core::gFacturiInterne   ? QStringLiteral("FactFI")
           : core::gFacturiExterne ? QStringLiteral("FactFE")
                                   : QString();
}

// A replacement query must accept the target key as :data_doc, :tip_doc and :nr_doc and must give
// da_nu_serviciu_anticipat, which copiazaAvize reads from every row.
QString TfrmDocSursaFurnizor::liniiAvize() const
{
    return kLiniiAvize;
}

QString TfrmDocSursaFurnizor::vedereDocCreare() const
{
    return QStringLiteral("TfrmDocCreare");
}

// Fills the position just appended from one row of the line query; the caller appends and posts
// it. Null accounts and optional columns are skipped, so such fields keep what they held after the
// append.
void TfrmDocSursaFurnizor::completeazaPozitie(Dataset& poz, const db::Result& r, int row, int scv) const
{
    auto v = [&r, row](const char* column) { return r.value(row, QString::fromLatin1(column)); };
    auto copyIfSet = [&](const char* from, const char* to) {
        const QVariant x = v(from);
        if (!isNull(x))
            poz.setValue(QString::fromLatin1(to), x);
    };
    poz.setValue(QStringLiteral("scv"), scv);
    // A flagged line is booked on "-" but keeps the quantity, unit, price and VAT rate of its own
    // row, not the zero rate with which copiazaAvize creates that article.
    poz.setValue(QStringLiteral("articol"),
                 v("da_nu_serviciu_anticipat").toBool() ? QVariant(kArticolServiciuAnticipat) : v("articol"));
    for (const char* f : {"cant", "um", "pret", "proc_tva"})
        poz.setValue(QString::fromLatin1(f), v(f));
    // The older twin's lines carry only some of these; a missing one is a
    // column its query does not give.
    for (const char* f : {"com_int", "nr_obiect", "loc", "lot", "proc_deductibilitate", "activitate", "tip_tratare_tva",
                          "detaliu_articol"})
        if (r.columnIndex(QString::fromLatin1(f)) >= 0)
            copyIfSet(f, f);
    poz.setValue(QStringLiteral("pret_vanz_lei_initial"), v("pret_vanz_lei"));
    poz.setValue(QStringLiteral("pret_fara_adaos_lei_init"), v("pret_fara_adaos_lei"));
    copyIfSet("conts_cump", "conts");
    copyIfSet("conta_cump", "conta");
    poz.setValue(QStringLiteral("data_doc_initial"), v("data_doc"));
    poz.setValue(QStringLiteral("tip_doc_initial"), v("tip_doc"));
    poz.setValue(QStringLiteral("nr_doc_initial"), v("nr_doc"));
    poz.setValue(QStringLiteral("scv_initial"), v("scv"));
}

} // namespace yrk::documents
