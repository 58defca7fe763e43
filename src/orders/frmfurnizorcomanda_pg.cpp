/*
 * Edits one supplier order: a header, its lines, the totals of the lines and the source documents
 * of the current line. The spec from description() drives the base editor, while createDatasets
 * adds two detail datasets that follow the header and the lines through master links. Dataset
 * hooks apply the order's rules on a new record, before saving and after a line changes. Lookups
 * copy fields from chooser rows into the record being edited. The protected constructor prepares
 * data and actions, and finishUi must run after it to build the screen.
 */
#include "frmfurnizorcomanda_pg.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/articlepick.h"
#include "docbase/currencypick.h"
#include "docbase/lookuptable.h"
#include "invoices/invoicetotals.h"
#include "nomenclatures/chooselistedby.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;
using docbase::keyLink;
using docbase::openOrRefresh;
using invoices::kLei;
using nomenclatures::choose;

namespace {

// The spec's document kind, the print templates and the numbering of new orders share this value;
// they have to agree for an order to be found again under its key.
const QString kCmdF = QStringLiteral("Cmd_F");

// Header field, the chooser it opens, and the pairs copied from the chosen row, source first:
// partener_persoana_contact receives the row's persoana_contact. The boxes for partener and moneda
// are lookups too but have no entry, since partener is handled in lookupHeader and moneda is
// passed on to the base class.
const docbase::LookupTable& headerLookups()
{
    static const docbase::LookupTable m = {
        {QStringLiteral("eu_punct_lucru"),
         {QStringLiteral("TfrmEu_punct_lucru"), {{"eu_punct_lucru", "eu_punct_lucru"}}}},
        {QStringLiteral("partener_punct_lucru"),
         {QStringLiteral("TfrmPartenerPunctLucru"), {{"partener_punct_lucru", "partener_punct_lucru"}}}},
        {QStringLiteral("partener_persoana_contact"),
         {QStringLiteral("TfrmPartenerContact"), {{"persoana_contact", "partener_persoana_contact"}}}},
        {QStringLiteral("transport"), {QStringLiteral("TfrmDiscountAlteTransport"), {{"transport", "transport"}}}},
        {QStringLiteral("ruta"), {QStringLiteral("TfrmRuta"), {{"ruta", "ruta"}}}},
        {QStringLiteral("cine_preda"), {QStringLiteral("TfrmEmitenti"), {{"emitent", "cine_preda"}}}},
        {QStringLiteral("com_int"), {QStringLiteral("TfrmCom_int"), {{"com_int", "com_int"}}}},
        {QStringLiteral("comisionar"), {QStringLiteral("TfrmEmitenti"), {{"emitent", "comisionar"}}}},
        {QStringLiteral("cod_obs"), {QStringLiteral("TfrmObs"), {{"cod_obs", "cod_obs"}}}},
    };
    return m;
}

// Same shape as the header's table. The columns scv and articol are missing on purpose:
// lookupPosition deals with them before it reaches this table, because they fill several fields by
// rules of their own.
const docbase::LookupTable& positionLookups()
{
    static const docbase::LookupTable m = {
        {QStringLiteral("um"), {QStringLiteral("TfrmUm"), {{"um", "um"}}}},
        {QStringLiteral("proc_tva"), {QStringLiteral("TfrmTVA"), {{"proc_tva", "proc_tva"}}}},
        {QStringLiteral("com_int"), {QStringLiteral("TfrmCom_int"), {{"com_int", "com_int"}}}},
        // a cost centre brings its internal order to a line that has none
        {QStringLiteral("loc"), {QStringLiteral("TfrmLoc"), {{"loc", "loc"}, {"com_int", "com_int", true}}}},
        {QStringLiteral("activitate"), {QStringLiteral("TfrmActivitate"), {{"activitate", "activitate"}}}},
        {QStringLiteral("capitol_bugetar"),
         {QStringLiteral("Tfrmcapitol_bugetar"), {{"capitol_bugetar", "capitol_bugetar"}}}},
        {QStringLiteral("acciza_id"), {QStringLiteral("TfrmAcciza"), {{"acciza_id", "acciza_id"}}}},
        {QStringLiteral("lot"), {QStringLiteral("TfrmBilete"), {{"ticket", "lot"}}}},
    };
    return m;
}

} // namespace

docbase::EditorSpec TfrmFurnizorComanda_pg::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmFurnizorComanda_pg");
    s.caption = QStringLiteral("Comanda Furnizor");
    s.tipDoc = kCmdF;
    // The outer join keeps a line whose article is not in articol; its cod_art and cod_ean are
    // then null. The three parameters are the order's key, and within one order the lines come
    // sorted by scv.
    s.positionsSql = QStringLiteral(R"(
select doc_poz.*, articol.cod_art, articol.cod_ean
  from doc_poz
  left outer join articol on doc_poz.articol = articol.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv
)");
    s.positionColumns = {
        grid::column("scv", "Scv", {.lookup = true}),
        grid::column("articol", "Articol", {.lookup = true}),
        grid::column("detaliu_articol", "DetaliuArticol"),
        grid::column("um", "UM", {.lookup = true}),
        grid::column("cant", "Cant"),
        grid::column("pret", "Pret"),
        grid::column("proc_tva", "ProcTVA", {.lookup = true}),
        grid::column("com_int", "ComInt", {.lookup = true}),
        grid::column("loc", "Loc", {.lookup = true}),
        grid::column("cod_art", "CodArt"),
        grid::column("activitate", "Activitate", {.lookup = true}),
        grid::column("capitol_bugetar", "CapitolBugetar", {.lookup = true}),
        grid::column("data_doc_initial", "DataDocInitial"),
        grid::column("tip_doc_initial", "TipDocInitial"),
        grid::column("nr_doc_initial", "NrDocInitial"),
        grid::column("scv_initial", "ScvInitial"),
        grid::column("detaliu_text", "DetaliuText"),
        grid::column("val_lei_acciza", "ValLeiAcciza"),
        grid::column("acciza_id", "AccizaId", {.lookup = true}),
        grid::column("lot", "Lot", {.lookup = true}),
        grid::column("data_expirare", "DataExpirare"),
    };
    // In these formats a # stands for an optional digit and a 0 for a compulsory one. Both allow
    // six decimals, but the price keeps a digit before the point, so that a price of 0.5 does not
    // lose its leading zero.
    for (auto& c : s.positionColumns) {
        if (c.field == QLatin1String("cant"))
            c.displayFormat = QStringLiteral("##,###.######");
        else if (c.field == QLatin1String("pret"))
            c.displayFormat = QStringLiteral("#,##0.######");
    }
    // Taking the choosers from the table that lookupPosition uses keeps a column's button and the
    // copied fields in step. A new simple lookup therefore needs an entry in positionLookups and
    // the lookup flag on its column.
    for (const auto& [field, l] : positionLookups())
        s.positionChoosers[field] = l.chooser;
    // These two have no entry in the table, so their choosers are named by hand; lookupPosition
    // opens the same two classes.
    s.positionChoosers[QStringLiteral("scv")] = QStringLiteral("TfrmPreturi_Furnizor_show");
    s.positionChoosers[QStringLiteral("articol")] = QStringLiteral("TfrmArticol");
    s.searchListClass = QStringLiteral("TfrmFurnizorComanda_Cauta_pg");
    s.templateKind = kCmdF;
    s.templateGroupCaption = QStringLiteral(" Cmd_F (WebService) ");
    s.templateButtons = {{QStringLiteral("Print")}, {QStringLiteral("Email")}};
    s.headerGuardText = QStringLiteral("Tastati Commit sau RollBack..");
    s.gridGuardText = QStringLiteral("Tastati Commit sau RollBack..");
    // The constructor registers its own actions under the same texts, such as "Inchide Comanda".
    // Change a text in both places or the button and its action no longer match.
    s.buttons = {{QStringLiteral("Cautare")},
                 {QStringLiteral("CopiereDetaliuCda")},
                 {QStringLiteral("CopiazaCdaPartener")},
                 {QStringLiteral("Documente Generate")},
                 {QStringLiteral("GenerarePozitiiDinCmdC")},
                 {QStringLiteral("Export Excel Engleza")},
                 {QStringLiteral("Inchide Comanda")},
                 {QStringLiteral("Stergere Comanda")},
                 {QStringLiteral("ImportPozitiiCmdDinExcel")}};
    return s;
}

// ================================================================ creation

TfrmFurnizorComanda_pg::TfrmFurnizorComanda_pg(QWidget* parent) : TfrmFurnizorComanda_pg(description(), parent)
{
    // Set here and not in the protected constructor, so a derived editor that goes through that
    // one does not take this pointer.
    frmFurnizorComanda_pg = this;
    finishUi();
}

// Shared start for this editor and those derived from it. It leaves the screen unbuilt: virtual
// calls made from here would reach this class's versions and not those of the derived editor.
TfrmFurnizorComanda_pg::TfrmFurnizorComanda_pg(docbase::EditorSpec spec, QWidget* parent)
    : docbase::DocumentEditorForm(std::move(spec), parent)
{
    // The datasets come before the screen, since buildHeader and finishUi bind boxes and a grid to
    // them.
    createDatasets();
    addLocalAction(QStringLiteral("Inchide Comanda"), [this] { InchideComanda(); });
    addLocalAction(QStringLiteral("Stergere Comanda"), [this] { StergereComanda(); });
    addLocalAction(QStringLiteral("Documente Generate"), [this] { DocumenteGenerate(); });
    addLocalAction(QStringLiteral("Print"), [this] { Print(); });
    addLocalAction(QStringLiteral("Email"), [this] { Email(); });
    // This action has no button in the spec; the small button beside the agent's box runs it by
    // this name.
    addLocalAction(QStringLiteral("Agent"), [this] { alegeAgent(); });
}

// Lets the base build the screen, then appends the grid of source documents below it. The order
// matters: the form's layout has to exist before a widget can be added to it, and the virtual
// buildHeader is reached from the finished constructor chain.
void TfrmFurnizorComanda_pg::finishUi()
{
    buildUi();

    gridBazaCant = new grid::DataGrid(this);
    gridBazaCant->setObjectName(QStringLiteral("gridBazaCant"));
    gridBazaCant->setDataset(dsDocBazaCant);
    grid::GridDescription d;
    d.columns = {grid::column("data_doc", "DataDoc"),
                 grid::column("tip_doc", "TipDoc"),
                 grid::column("nr_doc", "NrDoc"),
                 grid::column("scv", "Scv"),
                 grid::column("data_doc_baza", "DataDocBaza"),
                 grid::column("tip_doc_baza", "TipDocBaza"),
                 grid::column("nr_doc_baza", "NrDocBaza"),
                 grid::column("cant", "Cant"),
                 grid::column("cant_sold", "CantSold")};
    // The grid reports what the lines draw on; typing, adding and deleting are all switched off.
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    gridBazaCant->setup(d);
    gridBazaCant->setMaximumHeight(140);
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->addWidget(gridBazaCant);
}

TfrmFurnizorComanda_pg::~TfrmFurnizorComanda_pg()
{
    // With two editors alive the pointer names the later one, and destroying the earlier must not
    // clear it.
    if (frmFurnizorComanda_pg == this)
        frmFurnizorComanda_pg = nullptr;
}

// Creates the two detail datasets, links them to their masters and hangs the order's rules on the
// header and line datasets. The datasets get this form as parent, so Qt destroys them with it.
void TfrmFurnizorComanda_pg::createDatasets()
{
    // The form can be constructed without the data module; the datasets then start with a null
    // connection.
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    // The order's totals by the rule the database stores them by.
    dsDocPozSum = db::newDataset(conn, this, "dsDocPozSum", QString::fromUtf8(invoices::kSumeLinii), true);
    dsDocPozSum->setMaster(dsDoc, keyLink());
    dsDocBazaCant = db::newDataset(conn, this, "dsDocBazaCant", QStringLiteral(R"(
select * from doc_poz_det_cant_doc_baza
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
)"),
                                   true);
    std::vector<db::MasterLink> links = keyLink();
    links.push_back({QStringLiteral("scv"), QStringLiteral("scv")});
    dsDocBazaCant->setMaster(dsDocPoz, links);
    // The types are declared while the values are still null, since a null says nothing about its
    // own type.
    for (Dataset* ds : {dsDocPozSum, dsDocBazaCant}) {
        ds->setParam(QStringLiteral("data_doc"), QVariant(), ParamType::Date);
        ds->setParam(QStringLiteral("tip_doc"), QVariant(), ParamType::Text);
        ds->setParam(QStringLiteral("nr_doc"), QVariant(), ParamType::Text);
    }
    dsDocBazaCant->setParam(QStringLiteral("scv"), QVariant(), ParamType::Int4);

    // The hooks call virtual methods when a record is started or saved, long after construction,
    // so a derived editor's versions take effect.
    dsDoc->onNewRecord = [this](Dataset&) { headerNewRecord(); };
    dsDoc->beforePost = [this](Dataset&) { headerBeforePost(); };
    dsDocPoz->onNewRecord = [this](Dataset&) { dsDocPoz->setValue(QStringLiteral("scv"), nextScv()); };
    // The line's number is taken before the refresh, because the reread may leave another row
    // current; locate then returns to the saved line. The reread also fetches the joined article
    // codes, and the totals follow with the new amounts.
    dsDocPoz->afterPost = [this](Dataset&) {
        const QVariant scv = dsDocPoz->value(QStringLiteral("scv"));
        dsDocPoz->refresh();
        dsDocPoz->locate(QStringLiteral("scv"), scv);
        openOrRefresh(dsDocPozSum);
    };
    // The header carries its own stored value, val_mon, so it is reread along with the totals.
    // While the header is being edited this is skipped, since a reread would put the clerk's
    // unsaved input at risk.
    dsDocPoz->afterDelete = [this](Dataset&) {
        openOrRefresh(dsDocPozSum);
        if (dsDoc->isOpen() && !dsDoc->isEditing())
            dsDoc->refresh();
    };
}

// ================================================================ screen

std::vector<std::vector<TfrmFurnizorComanda_pg::HeaderBox>> TfrmFurnizorComanda_pg::headerBoxes() const
{
    auto b = [](const char* caption, const char* field, bool lookup = false, bool readOnly = false) {
        return HeaderBox{QString::fromLatin1(caption), QString::fromLatin1(field), lookup, readOnly};
    };
    // Several captions sit on fields with unrelated names: Week is kept in transport_nr, VolumTr
    // in val_transport, DataProforma in data_scutire and Referent in titular_contract. Go by the
    // field when you search the data or add a box, and look first whether a column is already in
    // use under another caption.
    return {
        {b("DataDoc", "data_doc"), b("TipDoc", "tip_doc", false, true), b("NrDoc", "nr_doc"),
         b("Partener", "partener", true), b("PL", "eu_punct_lucru", true),
         b("PL Partener", "partener_punct_lucru", true), b("Comanda la Furnizor", "doc_la_partener"),
         b("Moneda", "moneda", true), b("Curs", "curs")},
        {b("Week", "transport_nr"), b("WeekInc", "scr_gar"),
         b("Persoana de Contact Partener", "partener_persoana_contact", true), b("VolumTr", "val_transport"),
         b("ModTr", "transport", true), b("Incarc", "data_expediere"), b("Ruta", "ruta", true),
         b("ConditiiPlata", "conditii_plata"), b("Proiectant", "cine_preda", true)},
        {b("Referent", "titular_contract"), b("ComInt", "com_int", true), b("DataComanda", "data_doc_baza"),
         b("Comis", "comisionar", true), b("TermeniLivrare", "termeni_livrare"), b("DataProforma", "data_scutire"),
         b("NrProforma", "nr_aprobare_scutire"), b("DataAcceptare", "data_sf"), b("DataModificare", "data_incep")},
        {b("DataInchidere", "data_inchidere"), b("DataLivrare", "data_livrare"), b("Observatii", "obs_txt"),
         b("CodObs", "cod_obs", true), b("Emitent", "emitent"), b("Operator", "operator")},
    };
}

// The values have two sources. The first is the amount stored in the header and changes when the
// header is reread; the other two are summed from the lines by dsDocPozSum and change when that is
// refreshed.
std::vector<std::tuple<QString, db::Dataset*, QString>> TfrmFurnizorComanda_pg::totalBoxes() const
{
    return {{QStringLiteral("Document"), dsDoc, QStringLiteral("val_mon")},
            {QStringLiteral("Marfa"), dsDocPozSum, QStringLiteral("marfa_sum")},
            {QStringLiteral("TVA"), dsDocPozSum, QStringLiteral("tva_sum")}};
}

// Lays each group from headerBoxes into a grid column of its own, then adds one more column for
// the base document, the agent and the values. With the four groups given here, column ends at 4:
// the extra column takes index 4 and the navigator below spans 5.
void TfrmFurnizorComanda_pg::buildHeader()
{
    auto* grid = new QGridLayout(pnlAntet);
    grid->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    for (const auto& boxes : headerBoxes()) {
        auto* f = new QFormLayout;
        for (const HeaderBox& h : boxes)
            f->addRow(h.caption,
                      box(h.caption, h.field, h.lookup ? headerLookupChooser(h.field) : QString(), h.readOnly));
        grid->addLayout(f, 0, column++);
    }
    // The last column: the document the order was created from, the agent
    // and the values.
    auto* f = new QFormLayout;
    auto* baza = new QHBoxLayout;
    baza->addWidget(box(QStringLiteral("DataDocBaza"), QStringLiteral("data_doc_baza")));
    baza->addWidget(box(QStringLiteral("TipDocBaza"), QStringLiteral("tip_doc_baza")));
    baza->addWidget(box(QStringLiteral("NrDocBaza"), QStringLiteral("nr_doc_baza")));
    f->addRow(QStringLiteral("Creat din"), baza);
    auto* agent = new QHBoxLayout;
    // Bound to the same field as the "Comis" box of the third column, so a change in one shows in
    // both. They differ in whom they offer: alegeAgent lists the rows with este_sofer, the other
    // lookup those with este_comisionar.
    agent->addWidget(new ui::DbEdit(dsDoc, QStringLiteral("comisionar"), pnlAntet));
    btnAgent = new QToolButton(pnlAntet);
    btnAgent->setObjectName(QStringLiteral("btnAgent"));
    btnAgent->setText(QStringLiteral("..."));
    connect(btnAgent, &QToolButton::clicked, this, [this] { runEntry(QStringLiteral("Agent")); });
    agent->addWidget(btnAgent);
    f->addRow(agentCaption(), agent);
    auto* valoare = new QGroupBox(QStringLiteral(" Valoare "), pnlAntet);
    valoare->setObjectName(QStringLiteral("grpValoare"));
    auto* fv = new QFormLayout(valoare);
    for (const auto& [caption, ds, field] : totalBoxes()) {
        auto* e = new ui::DbEdit(ds, field, valoare);
        e->setObjectName(field);
        // Stored or summed amounts are shown, not entered; totalBoxes decides which, and a derived
        // editor may give others.
        e->setFieldReadOnly(true);
        e->setDisplayFormat(QStringLiteral("#,##0.00"));
        fv->addRow(caption, e);
    }
    f->addRow(valoare);
    grid->addLayout(f, 0, column);
    grid->addWidget(navAntet, 1, 0, 1, column + 1);
}

// Nothing is placed above the lines; the stretch just takes up the bar's width.
void TfrmFurnizorComanda_pg::buildPositionsBar(QHBoxLayout* bar)
{
    bar->addStretch(1);
}

// ================================================================ opening

void TfrmFurnizorComanda_pg::beforeOpenDocument()
{
    navAntet->setVisibleButtons({ui::RecordNavigator::Insert, ui::RecordNavigator::Delete, ui::RecordNavigator::Post,
                                 ui::RecordNavigator::Cancel, ui::RecordNavigator::Refresh});
    // The details are closed before the document is opened, so that they do not hold the rows of
    // the previous order.
    dsDocBazaCant->close();
    dsDocPozSum->close();
}

// Details close before their masters are reopened and open after them. Opened earlier they would
// have no current header or line to take their parameters from.
void TfrmFurnizorComanda_pg::openDocument()
{
    dsDocBazaCant->close();
    dsDocPozSum->close();
    DocumentEditorForm::openDocument();
    dsDocPozSum->open();
    dsDocBazaCant->open();
}

// The base rereads the header and the lines first, because the totals and the sources take their
// key from those.
void TfrmFurnizorComanda_pg::refreshDocument()
{
    DocumentEditorForm::refreshDocument();
    openOrRefresh(dsDocPozSum);
    openOrRefresh(dsDocBazaCant);
}

// The details go first here as well, ahead of the datasets they are linked to.
void TfrmFurnizorComanda_pg::formClose()
{
    dsDocBazaCant->close();
    dsDocPozSum->close();
    DocumentEditorForm::formClose();
}

// ================================================================ header rules

void TfrmFurnizorComanda_pg::headerNewRecord()
{
    Dataset& d = *dsDoc;
    // Read once, so that the order's date and the day its number is drawn for are the same even
    // when midnight passes in between.
    const QDate today = ui::clock().today();
    // The common defaults go in first; the order's own values below are set after them and so
    // prevail.
    startNewHeader();
    d.setValue(QStringLiteral("moneda"), kLei);
    d.setValue(QStringLiteral("da_nu_contare"), true);
    d.setValue(QStringLiteral("da_nu_jurnal_tva"), true);
    d.setValue(QStringLiteral("data_doc"), today);
    // The orders are numbered without a warehouse.
    d.setValue(QStringLiteral("nr_doc"), core::dmYRK->nextDocumentNumber(kCmdF, core::gEmitent, QString(), today));
}

void TfrmFurnizorComanda_pg::headerBeforePost()
{
    Dataset& d = *dsDoc;
    // Comes before the early return, so the currency rule holds for every header saved through
    // this method, whichever query it was read by.
    docbase::leiByDefault(d);
    // The editor shows the order it saved the next time it reads the header.
    if (!m_headerSql.contains(QLatin1String(":nr_doc")))
        return;
    // Reached when the header query names its key by :nr_doc. Without this step a reread after
    // saving a new order, or one whose number was changed, would still ask for the key bound
    // before.
    bindHeaderToRecordKey();
}

// ================================================================ lookups

void TfrmFurnizorComanda_pg::lookupHeader(const QString& field)
{
    // Fields with a rule of their own are handled one by one and the rest go to the base class. In
    // the branches written out here the record enters edit mode after a row has been chosen, so
    // cancelling a chooser leaves the order as it was.
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    if (field == QLatin1String("partener")) {
        docbase::chooseSupplierWithCurrency(d);
        return;
    }
    if (field == QLatin1String("comisionar")) {
        if (const auto row = nomenclatures::chooseListedBy(
                QStringLiteral("TfrmEmitenti"), QStringLiteral("select * from emitent where este_comisionar"))) {
            d.edit();
            d.setValue(QStringLiteral("comisionar"), row->value(QStringLiteral("emitent")));
        }
        return;
    }
    if (field == QLatin1String("partener_persoana_contact")) {
        // The chooser receives the order's supplier as context, which ties the choice of contact
        // to that partner.
        docbase::runLookup(headerLookups(), field, d,
                           {{QStringLiteral("partener"), d.value(QStringLiteral("partener"))}});
        return;
    }
    DocumentEditorForm::lookupHeader(field);
}

// Gives the base class this editor's table for the fields that lookupHeader passes on.
const docbase::LookupTable& TfrmFurnizorComanda_pg::headerLookupTable() const
{
    return headerLookups();
}

// Picks the agent from the people marked este_sofer and writes the name into comisionar, the field
// the commission lookup also fills; the later choice replaces the earlier one.
void TfrmFurnizorComanda_pg::alegeAgent()
{
    if (!dsDoc->isOpen())
        return;
    if (const auto row = nomenclatures::chooseListedBy(QStringLiteral("TfrmEmitenti"),
                                                       QStringLiteral("select * from emitent where este_sofer"))) {
        dsDoc->edit();
        dsDoc->setValue(QStringLiteral("comisionar"), row->value(QStringLiteral("emitent")));
    }
}

// Two columns fill a whole group of fields, articol from the nomenclature and scv from the
// supplier's price list. Any other column is a plain copy by positionLookups. Cancelling either of
// the first two choosers leaves the line untouched.
void TfrmFurnizorComanda_pg::lookupPosition(const QString& field)
{
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    if (field == QLatin1String("articol")) {
        const auto art = choose(QStringLiteral("TfrmArticol"));
        if (!art)
            return;
        p.edit();
        docbase::takeArticleFields(p, *art, docbase::ArticlePick::Nomenclature);
        // Both codes come from the joined articol table, not from doc_poz. Copying them makes them
        // visible at once, before the line is saved and read again.
        docbase::copyFilled(p, *art, {{"cod_ean", "cod_ean"}, {"cod_art", "cod_art"}});
        return;
    }
    if (field == QLatin1String("scv")) {
        // A line from the supplier's prices: the lei price for an order in
        // Lei, the price in its currency otherwise; a price not given leaves
        // the line's.
        const auto row = choose(QStringLiteral("TfrmPreturi_Furnizor_show"),
                                {{QStringLiteral("partener"), dsDoc->value(QStringLiteral("partener")).toString()}});
        if (!row)
            return;
        p.edit();
        p.setValue(QStringLiteral("articol"), row->value(QStringLiteral("articol")));
        p.setValue(QStringLiteral("um"), row->value(QStringLiteral("um")));
        const bool lei = dsDoc->value(QStringLiteral("moneda")).toString() == kLei;
        // An order in EUR, for example, takes pret_la_furnizor into pret, while one in Lei takes
        // pret_la_furnizor_lei.
        docbase::copyFilled(p, *row, {{lei ? "pret_la_furnizor_lei" : "pret_la_furnizor", "pret"}});
        docbase::takeRateOfTheDocumentsDay(p, row->value(QStringLiteral("proc_tva")));
        // The quantity restarts at 1 even on a line that already had one: a line of 5 pieces
        // becomes 1 when another price is chosen for it.
        p.setValue(QStringLiteral("cant"), 1);
        return;
    }
    docbase::runLookup(positionLookups(), field, p);
}

// ================================================================ the order's actions

void TfrmFurnizorComanda_pg::InchideComanda()
{
    // A new order still being typed may have no current row yet, so being in edit is enough to go
    // on; a header that is neither on a row nor in edit has nothing to close.
    if (!dsDoc->isOpen() || (dsDoc->currentRow() < 0 && !dsDoc->isEditing()))
        return;
    // If the clerk is already editing, the other changes are kept and saved together with the
    // closing date by the one post below.
    if (!dsDoc->isEditing())
        dsDoc->edit();
    dsDoc->setValue(QStringLiteral("data_inchidere"), ui::clock().today());
    dsDoc->post();
}

// Deletes by the key of the current document, without asking and without touching the screen; both
// are left to the caller. A false result means there was no valid key.
bool TfrmFurnizorComanda_pg::stergeComanda()
{
    const docbase::DocumentKey k = context().key();
    if (!k.isValid())
        return false;
    const db::Params key = db::Params()
                               .set(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date)
                               .set(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text)
                               .set(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text);
    // The database refuses the delete while another document names the order
    // as its base, was generated from it or has lines made from its lines; its
    // message names that document.
    db::Connection& conn = *core::dmYRK->pgConn;
    // Names the doc row alone; removing the lines that belong to it is the database's part.
    conn.exec(QStringLiteral("delete from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"),
              key);
    return true;
}

// Asks, deletes, then rereads from the master down: header, lines, totals. Without the rereads the
// screen would go on showing the deleted order. The closing message comes last, when the form
// already shows the new state.
void TfrmFurnizorComanda_pg::StergereComanda()
{
    if (!ui::dialogs().question(QStringLiteral("Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?")))
        return;
    if (!stergeComanda())
        return;
    dsDoc->refresh();
    if (dsDocPoz->isOpen())
        dsDocPoz->refresh();
    openOrRefresh(dsDocPozSum);
    ui::dialogs().information(QStringLiteral("Comanda a fost stearsa"));
}

void TfrmFurnizorComanda_pg::DocumenteGenerate()
{
    const docbase::DocumentKey k = context().key();
    if (!k.isValid())
        return;
    nomenclatures::NomenclatureForm* list = nomenclatures::nomenclatureForm(QStringLiteral("TfrmDocGenerateCmdF"));
    if (!list)
        throw db::UserError(QStringLiteral("Fereastra TfrmDocGenerateCmdF nu este disponibila"));
    // The context hands the order's key to the list under the parameter names it expects, so it
    // has to be set before the list is shown.
    list->setChooserContext({{QStringLiteral("pDataDocBaza"), k.dataDoc},
                             {QStringLiteral("pTipDocBaza"), k.tipDoc},
                             {QStringLiteral("pNrDocBaza"), k.nrDoc}});
    ui::WaitCursor wait;
    list->showModal();
    // Control returns here once the modal list is closed. Closing its dataset drops this order's
    // rows, so that the next call starts from a fresh read.
    list->dataset()->close();
}

// ================================================================ print and mail

OrderPrintOptions TfrmFurnizorComanda_pg::printOptions() const
{
    // The print gets the grid of the lines and the header panel themselves. A derived editor with
    // another screen can override this and leave Print and Email unchanged.
    OrderPrintOptions o;
    o.linesGrid = gridPoz;
    o.headerPanel = pnlAntet;
    return o;
}

void TfrmFurnizorComanda_pg::Print()
{
    docbase::DocumentContext ctx = context();
    // An editor without a template box passes no template name; the same holds for Email.
    printComanda(ctx, cmbTipizat ? cmbTipizat->currentText() : QString(), printOptions());
}

void TfrmFurnizorComanda_pg::Email()
{
    docbase::DocumentContext ctx = context();
    emailComanda(ctx, cmbTipizat ? cmbTipizat->currentText() : QString(), printOptions());
}

} // namespace yrk::orders
