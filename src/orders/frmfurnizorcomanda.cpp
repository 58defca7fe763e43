/*
 * Edits supplier orders on top of TfrmFurnizorComanda_pg. The header dataset holds a whole list of
 * orders, and the lines and sums shown belong to the one it stands on. description() adapts the
 * base editor, the constructor ties actions, pickers and shortcuts to it, and the overrides change
 * what happens on showing, on a new record and on saving. Printing and exporting refuse to start
 * over uncommitted edits, then open a DateProiect on the current order. Mailing is the same print
 * sent to a PDF, which is then attached.
 */
#include "frmfurnizorcomanda.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmalegetipizat.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "docbase/currencypick.h"
#include "invoices/invoicetotals.h"
#include "invoices/tools/frmdocpozcomponent.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/frmdatasourcetoexcel.h"
#include "nomenclatures/frmsalsearchall.h"
#include "orderactions.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "services/mail/frmmailutilities.h"

#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;
using invoices::kLei;

namespace {

// Shared by the header guard, the grid guard and verificaEditare(), so the user reads the same
// sentence whichever of them stops the work.
const QString kTastatiComanda = QStringLiteral("Tastati Commit sau RollBack");
const QString kProiectComanda = QStringLiteral("rpt_yrk\\Rv_furnizor_Comanda.rav");

// The orders after :pDataS (the start itself not included).
const char* const kLista = R"(
select * from doc where data_doc > :pDataS and tip_doc = 'Cmd_F' order by data_doc, tip_doc, nr_doc
)";

// The parameters have the names of the three fields that identify an order in doc: date, type and
// number. The number alone does not identify it.
const char* const kPozitii = R"(
select * from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by scv
)";

// The position in this array is the position in dtp, and the constructor's loop relies on both
// having eight entries. The first four go on the navigation bar and the last four on the second
// row, so reordering the names also moves the pickers.
const char* const kDateFields[8] = {"data_doc",   "data_inchidere", "data_scutire", "data_sf",
                                    "data_incep", "data_expediere", "data_livrare", "data_emitere"};

// The order's datasets for the report project and the export, opened on
// the order and closed again when the run ends.
struct DateProiect {
    // Created without a connection; setup() in the constructor gives each its connection, query
    // and read-only mode.
    Dataset eu{nullptr};
    Dataset furnizor{nullptr};
    Dataset pozitii{nullptr};
    Dataset componente{nullptr};
    Dataset obs{nullptr};

    // Takes the order's key from the row doc stands on at this moment. In pozitii the value and
    // the VAT are rounded separately and then added, so pret_tot agrees with the two printed
    // columns: 1 piece at 10.014 with 19% gives 10.01 + 1.90 = 11.91, where rounding the full
    // 11.91666 would give 11.92.
    explicit DateProiect(const Dataset& doc)
    {
        db::Connection* conn = core::dmYRK->pgConn;
        const auto setup = [&](Dataset& ds, const char* sql) {
            ds.setConnection(conn);
            ds.setSql(QString::fromUtf8(sql));
            ds.setReadOnly(true);
        };
        // The left join keeps the eu row when no bank is marked as implicit; the two bank columns
        // are then null. Two marked banks would give two rows.
        setup(eu, R"(
select eu.*, a.banca as banca_implicita, a.cont_banca as cont_banca_implicit
  from eu left join eu_banca as a on a.da_nu_implicit
)");
        // The da_nu_implicit test stands in the join and not in the where clause. In the where
        // clause it would drop a partner without an implicit bank, and the report would have no
        // supplier at all.
        setup(furnizor, R"(
select partener.*, a.banca as banca_implicita, a.cont_banca as cont_banca_implicit
  from partener left join partener_banca as a on partener.partener = a.partener and a.da_nu_implicit
 where partener.partener = :partener
)");
        // Lines whose article is missing from the nomenclature are left out.
        setup(pozitii, R"(
select doc_poz.*,
       (doc_poz.cant * doc_poz.pret * doc_poz.proc_tva / 100)::numeric(18,2) as tva,
       (doc_poz.cant * doc_poz.pret)::numeric(18,2) + (doc_poz.cant * doc_poz.pret * doc_poz.proc_tva / 100)::numeric(18,2)
           as pret_tot,
       (doc_poz.cant * doc_poz.pret)::numeric(18,2) as valoare,
       articol.grupa_articol, articol.cod_art, articol.cod_bare, pa.cod_art_la_furnizor
  from doc_poz
  join articol on articol.articol = doc_poz.articol
  join doc on doc.data_doc = doc_poz.data_doc and doc.tip_doc = doc_poz.tip_doc and doc.nr_doc = doc_poz.nr_doc
  left join partener_articol pa on pa.partener = doc.partener and pa.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.scv
)");
        // Each component row repeats the data of its order line under the doc_poz_ prefix, so a
        // layout can head a group of components without a second lookup, and the prefix keeps
        // those columns apart from c.*. A line without components gives no row here.
        setup(componente, R"(
select c.*, p.scv as doc_poz_scv, p.articol as doc_poz_articol, p.detaliu_articol as doc_poz_detaliu_articol,
       p.um as doc_poz_um, p.cant as doc_poz_cant, p.pret as doc_poz_pret, p.proc_tva as doc_poz_proc_tva
  from doc_poz_component c
  join doc_poz p on p.data_doc = c.data_doc and p.tip_doc = c.tip_doc and p.nr_doc = c.nr_doc and p.scv = c.scv
 where c.data_doc = :data_doc and c.tip_doc = :tip_doc and c.nr_doc = :nr_doc
 order by c.data_doc, c.tip_doc, c.nr_doc, c.scv, c.scv_component
)");
        // An order with a null cod_obs finds nothing, since an SQL comparison with null is never
        // true; the dataset is then open but empty.
        setup(obs, "select obs from obs where cod_obs = :cod_obs and tip_doc = :tip_doc");
        furnizor.setParam(QStringLiteral("partener"), doc.value(QStringLiteral("partener")), ParamType::Text);
        // Both queries name their key parameters alike, so one loop binds them. A renamed
        // parameter in either SQL has to be changed here too.
        for (Dataset* ds : {&pozitii, &componente}) {
            ds->setParam(QStringLiteral("data_doc"), doc.value(QStringLiteral("data_doc")), ParamType::Date);
            ds->setParam(QStringLiteral("tip_doc"), doc.value(QStringLiteral("tip_doc")), ParamType::Text);
            ds->setParam(QStringLiteral("nr_doc"), doc.value(QStringLiteral("nr_doc")), ParamType::Text);
        }
        obs.setParam(QStringLiteral("cod_obs"), doc.value(QStringLiteral("cod_obs")), ParamType::Text);
        obs.setParam(QStringLiteral("tip_doc"), doc.value(QStringLiteral("tip_doc")), ParamType::Text);
        // Opened only after every parameter is set, because the queries run with the values bound
        // at that time. The eu query takes none.
        for (Dataset* ds : {&eu, &furnizor, &pozitii, &componente, &obs})
            ds->open();
    }
};

} // namespace

// Starts from the newer editor's description and replaces only what differs, so a setting added to
// the base reaches this editor as well unless it is overwritten below.
docbase::EditorSpec TfrmFurnizorComanda::description()
{
    docbase::EditorSpec s = TfrmFurnizorComanda_pg::description();
    s.className = QStringLiteral("TfrmFurnizorComanda");
    s.caption = QStringLiteral("Comenzi Furnizor");
    // The currency is taken at 1 before its rate is asked.
    s.currency = {QStringLiteral("Completati cursul monedei facturii la data facturii!"), true};
    s.headerSql = QString::fromUtf8(kLista);
    s.positionsSql = QString::fromUtf8(kPozitii);
    // The column list replaces the base's as a whole. The first string is the dataset field and
    // the second the heading: proc_tva, for example, appears as "%tva".
    s.positionColumns = {grid::column("scv", "scv", {.lookup = true}),
                         grid::column("articol", "articol", {.lookup = true}),
                         grid::column("detaliu_articol", "detaliu_articol"),
                         grid::column("um", "um", {.lookup = true}),
                         grid::column("cant", "cant"),
                         grid::column("pret", "pret"),
                         grid::column("proc_tva", "%tva", {.lookup = true}),
                         grid::column("com_int", "com_int", {.lookup = true}),
                         grid::column("loc", "loc", {.lookup = true}),
                         grid::column("activitate", "activitate", {.lookup = true}),
                         grid::column("capitol_bugetar", "capitol_bugetar", {.lookup = true}),
                         grid::column("data_doc_initial", "data_doc_initial"),
                         grid::column("tip_doc_initial", "tip_doc_initial"),
                         grid::column("nr_doc_initial", "nr_doc_initial"),
                         grid::column("scv_initial", "scv_initial"),
                         grid::column("detaliu_text", "detaliu_text")};
    // These two fields have no column in the list above, so their choosers inherited from the base
    // are taken out.
    for (const char* f : {"acciza_id", "lot"})
        s.positionChoosers.erase(QString::fromLatin1(f));
    s.searchListClass = QStringLiteral("TfrmFurnizorComanda_Cauta");
    s.templatesInLeiOnly = true;
    s.headerGuardText = kTastatiComanda;
    s.gridGuardText = kTastatiComanda;
    s.actionGuardText = QStringLiteral("Apasati Commit sau RollBack..");
    // The first string is the caption and the second the name of the action it runs. The two names
    // starting with Cmd_F(vechi)/ are registered in the constructor below and must match it letter
    // for letter; the other names are not registered there.
    s.buttons = {{QStringLiteral(" Cautare"), QStringLiteral("Cmd_F(vechi)/Cautare")},
                 {QStringLiteral(" CopiazaDetaliuCda"), QStringLiteral("CopiereDetaliuCda")},
                 {QStringLiteral(" CopiazaCdaPartener"), QStringLiteral("CopiazaCdaPartener")},
                 {QStringLiteral(" Generare pozitii din Cmd_C"), QStringLiteral("GenerarePozitiiDinCmdC")},
                 {QStringLiteral(" Import pozitii cmd din excel"), QStringLiteral("ImportPozitiiCmdDinExcel")},
                 {QStringLiteral(" Inchide Comanda"), QStringLiteral("Cmd_F(vechi)/Inchide Comanda")},
                 {QStringLiteral(" Documente Generate"), QStringLiteral("Documente Generate")},
                 {QStringLiteral(" Stergere Comanda"), QStringLiteral("Stergere Comanda")},
                 {QStringLiteral(" Export Excel Engleza"), QStringLiteral("Export Excel Engleza")}};
    // The names here must match the constructor's addLocalAction() calls. Where only one string is
    // given, the caption is the action name too. The constructor also finds the two mail buttons
    // by caption, so a changed caption would lose its tooltip.
    s.positionButtons = {{QStringLiteral("Export Excel")},
                         {QStringLiteral("PrintComanda")},
                         {QStringLiteral("PrintCdaMedia")},
                         {QStringLiteral("E-mail"), QStringLiteral("EmailComanda")},
                         {QStringLiteral("E-mailC-daMedia"), QStringLiteral("EmailCdaMedia")}};
    return s;
}

// The actions named in description() are registered first, then finishUi() runs, and only
// afterwards are the header panel, the grid and the buttons changed. Keep new widget work below
// finishUi().
TfrmFurnizorComanda::TfrmFurnizorComanda(QWidget* parent) : TfrmFurnizorComanda_pg(description(), parent)
{
    // The global points to the editor created last; the destructor clears it only if it still
    // points to the one being destroyed.
    frmFurnizorComanda = this;
    // verificaEditare() throws when something is being edited, so the search is not reached with
    // changes still open.
    addLocalAction(QStringLiteral("Cmd_F(vechi)/Cautare"), [this] {
        verificaEditare();
        Cautare();
    });
    addLocalAction(QStringLiteral("Cmd_F(vechi)/Inchide Comanda"), [this] { InchideComandaVerificata(); });
    addLocalAction(QStringLiteral("Export Excel"), [this] { ExportExcel(); });
    addLocalAction(QStringLiteral("PrintComanda"), [this] { PrintComanda(); });
    addLocalAction(QStringLiteral("PrintCdaMedia"), [this] { PrintCdaMedia(); });
    addLocalAction(QStringLiteral("EmailComanda"), [this] { EmailComanda(); });
    addLocalAction(QStringLiteral("EmailCdaMedia"), [this] { EmailCdaMedia(); });
    finishUi();

    QHBoxLayout* bar = useListNavigation();
    // The totals follow the lines.
    dsDocPoz->afterDelete = [this](Dataset&) { docbase::openOrRefresh(dsDocPozSum); };
    // A date picked (not the showing's today) writes the order's field.
    // Four pickers a row, so that the editor fits a 1280-pixel screen.
    auto* bar2 = new QHBoxLayout;
    // The stretch comes before the pickers and pushes them to the right end of the row.
    bar2->addStretch(1);
    bar2->addSpacing(0);
    // The header panel may be laid out as a grid or as a box. In a grid, rowCount() is the first
    // index past the existing rows, so the second row of pickers lands beneath them and spans all
    // columns.
    if (auto* g = qobject_cast<QGridLayout*>(pnlAntet->layout()))
        g->addLayout(bar2, g->rowCount(), 0, 1, g->columnCount());
    else if (auto* v = qobject_cast<QBoxLayout*>(pnlAntet->layout()))
        v->addLayout(bar2);
    for (int i = 0; i < 8; ++i) {
        const QString field = QString::fromLatin1(kDateFields[i]);
        // The field name is captured by value because the loop variable is gone when a date is
        // picked. The text behind qPrintable() lives only until this call ends.
        dtp[i] = addDatePicker(i < 4 ? bar : bar2, field, qPrintable(QStringLiteral("dtp_") + field),
                               [this, field](const QDate& d) {
                                   // Nothing is written when the list is closed or has no current
                                   // order. The isEditing() part lets a record in editing through
                                   // even when there is no current row.
                                   if (!dsDoc->isOpen() || (dsDoc->currentRow() < 0 && !dsDoc->isEditing()))
                                       return;
                                   // The order is put into editing and left there: picking a date
                                   // does not post it, so the user still has to commit or roll
                                   // back.
                                   if (!dsDoc->isEditing())
                                       dsDoc->edit();
                                   dsDoc->setValue(field, d);
                               });
    }
    if (QPushButton* b = actionButton(QStringLiteral("E-mail")))
        b->setToolTip(QStringLiteral("Trimite e-mail la Furizor cu atasament lista comenzii in format pdf"));
    if (QPushButton* b = actionButton(QStringLiteral("E-mailC-daMedia")))
        b->setToolTip(QStringLiteral("E-mailC-daMedia  in format pdf"));
    // The lines' components: F1 shows them, the right button copies those of
    // a chosen article.
    gridPoz->setToolTip(QStringLiteral("F1=Vizualizare Componenta; drMouse=Copiere Componenta"));
    // With this policy Qt shows no menu of its own on a right click but emits the signal connected
    // below.
    gridPoz->setContextMenuPolicy(Qt::CustomContextMenu);
    // The work runs inside runReported() because CopiereComponenta() can throw, db::Abort among
    // others, and an exception must not leave a Qt slot. The clicked point is not used.
    connect(gridPoz, &QWidget::customContextMenuRequested, this,
            [this] { core::runReported([this] { CopiereComponenta(); }); });
    // The shortcut belongs to the grid and its children, so F1 works there, an open cell editor
    // included, and stays free in the rest of the window. The two null arguments leave the slot to
    // the connect() that follows.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), gridPoz, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, [this] { core::runReported([this] { VizualizareComponenta(); }); });
    updateActionStates();
}

// Stops first if the line or the header is being edited, then hands the document context to
// copiereComponenta(), a different function whose name differs only in the case of its first
// letter.
void TfrmFurnizorComanda::CopiereComponenta()
{
    if (dsDocPoz->isEditing() || dsDoc->isEditing())
        verificaEditare();
    docbase::DocumentContext ctx = context();
    copiereComponenta(ctx);
}

void TfrmFurnizorComanda::VizualizareComponenta()
{
    auto* w =
        ui::FormRegistry::instance().get<invoicetools::TfrmDoc_poz_component>(QStringLiteral("TfrmDoc_poz_component"));
    // Without the window, or without a current line, F1 does nothing and shows no message.
    if (!w || !dsDocPoz->isOpen() || dsDocPoz->currentRow() < 0)
        return;
    // Bound to the lines before being shown, since showModal() does not return until the window is
    // closed.
    w->follow(dsDocPoz);
    w->showModal();
}

TfrmFurnizorComanda::~TfrmFurnizorComanda()
{
    // The list is created without a parent, so it has to be deleted here. The QPointer is null if
    // it was never created or is already gone, and deleting null does nothing.
    delete frmCauta_facturi.data();
    if (frmFurnizorComanda == this)
        frmFurnizorComanda = nullptr;
}

// Takes the base's boxes and changes only captions and one field, so their number and places stay
// the base's, except for the one box added at the end.
std::vector<std::vector<TfrmFurnizorComanda_pg::HeaderBox>> TfrmFurnizorComanda::headerBoxes() const
{
    auto boxes = TfrmFurnizorComanda_pg::headerBoxes();
    static const std::map<QString, QString> captions = {
        {QStringLiteral("data_doc"), QStringLiteral("*Data")},
        {QStringLiteral("nr_doc"), QStringLiteral("*NrDoc")},
        {QStringLiteral("partener"), QStringLiteral("*Partener")},
        {QStringLiteral("moneda"), QStringLiteral("*Moneda")},
        {QStringLiteral("curs"), QStringLiteral("*Curs")},
        {QStringLiteral("emitent"), QStringLiteral("*Emitent ")},
        {QStringLiteral("operator"), QStringLiteral("*Operator")},
        {QStringLiteral("eu_punct_lucru"), QStringLiteral("Punct Lucru")},
    };
    for (auto& column : boxes)
        for (HeaderBox& b : column) {
            // Looked up by field and not by caption; a field missing from the map keeps the base's
            // caption.
            if (const auto it = captions.find(b.field); it != captions.end())
                b.caption = it->second;
            // The order's date at the supplier is its issue date here.
            if (b.caption == QLatin1String("DataComanda"))
                b.field = QStringLiteral("data_emitere");
        }
    // headerBeforePost() fills data_crono, so this box shows the time of the last save. It goes
    // into the last column, which requires the base to return at least one.
    boxes.back().push_back({QStringLiteral("DataCrono"), QStringLiteral("data_crono"), false, true});
    return boxes;
}

std::vector<std::tuple<QString, db::Dataset*, QString>> TfrmFurnizorComanda::totalBoxes() const
{
    // Only the first total is redirected, to the doc_sum field of dsDocPozSum; the others stay as
    // the base gives them. The base's list must not be empty, as front() is used unchecked.
    auto boxes = TfrmFurnizorComanda_pg::totalBoxes();
    std::get<1>(boxes.front()) = dsDocPozSum;
    std::get<2>(boxes.front()) = QStringLiteral("doc_sum");
    return boxes;
}

OrderPrintOptions TfrmFurnizorComanda::printOptions() const
{
    OrderPrintOptions o = TfrmFurnizorComanda_pg::printOptions();
    o.pendingEditsText = QStringLiteral("Tastati Comit sau RollBack..");
    o.noTemplateText = QStringLiteral("Nu aveti nici un tipizat pentru raport!");
    o.markListed = true;
    o.olderMailer = true;
    o.linesGrid = nullptr;
    return o;
}

// ================================================================ the list

void TfrmFurnizorComanda::openDocument()
{
    // The start date itself is excluded by the query: on 15 March of a common year with 30 days
    // set, the start is 13 February and the earliest order listed is from 14 February.
    citesteDupa(ui::clock().today().addDays(-core::gNrZilePrezentareDoc));
}

// Every showing reads the list from today less the issuer's days.
std::optional<db::Params> TfrmFurnizorComanda::showingListParams()
{
    // The same start as in openDocument(); change the two together, or the list would depend on
    // how the editor was brought up.
    return listParamsFrom(ui::clock().today().addDays(-core::gNrZilePrezentareDoc));
}

QList<db::Dataset*> TfrmFurnizorComanda::listFollowers() const
{
    return {dsDocPoz, dsDocPozSum, dsDocBazaCant};
}

void TfrmFurnizorComanda::bindListParams(const QDate& from)
{
    // Emptied before the base binds its own, so no parameter left from an earlier reading stays in
    // the set.
    dsDoc->params().clear();
    TfrmFurnizorComanda_pg::bindListParams(from);
}

// The header and the lines are each skipped while being edited, so a refresh does not discard what
// the user has typed. The sums hold no input and are read again in either case.
void TfrmFurnizorComanda::refreshDocument()
{
    if (dsDoc->isOpen() && !dsDoc->isEditing())
        dsDoc->refresh();
    if (dsDocPoz->isOpen() && !dsDocPoz->isEditing())
        dsDocPoz->refresh();
    docbase::openOrRefresh(dsDocPozSum);
    updateInregistrare();
}

void TfrmFurnizorComanda::afterOpenDocument()
{
    // Every showing puts today in the pickers, whatever the order's dates.
    const QDate today = ui::clock().today();
    for (QDateEdit* p : dtp)
        if (p)
            p->setDate(today);
}

void TfrmFurnizorComanda::formClose()
{
    // existing() is used so that closing the editor does not create the companion list merely to
    // close it.
    if (ui::Form* list = ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorComanda_Cauta")))
        list->close();
    TfrmFurnizorComanda_pg::formClose();
}

// ================================================================ rules

void TfrmFurnizorComanda::headerNewRecord()
{
    Dataset& d = *dsDoc;
    // The clock is read once, so the order's date and the date its number is asked for cannot fall
    // on different sides of midnight.
    const QDate today = ui::clock().today();
    d.setValue(QStringLiteral("tip_doc"), QStringLiteral("Cmd_F"));
    d.setValue(QStringLiteral("emitent"), core::gEmitent);
    d.setValue(QStringLiteral("operator"), core::gEmitent);
    // An empty work point is stored as null and not as an empty string.
    d.setValue(QStringLiteral("eu_punct_lucru"),
               core::gPunctLucru.isEmpty() ? QVariant() : QVariant(core::gPunctLucru));
    d.setValue(QStringLiteral("data_doc"), today);
    // Asked for with the same type, issuer and date that were just written to the record, so these
    // must be kept in step.
    d.setValue(QStringLiteral("nr_doc"),
               core::dmYRK->nextDocumentNumber(QStringLiteral("Cmd_F"), core::gEmitent, QString(), today));
}

void TfrmFurnizorComanda::headerBeforePost()
{
    // The moment of every save, not only the first.
    dsDoc->setValue(QStringLiteral("data_crono"), ui::clock().now());
    TfrmFurnizorComanda_pg::headerBeforePost();
}

void TfrmFurnizorComanda::lookupHeader(const QString& field)
{
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    // The supplier is handled here and returns early; every other field goes to the base's lookup.
    if (field == QLatin1String("partener")) {
        // Only the supplier: its currency stays the order's.
        docbase::chooseSupplier(d);
        return;
    }
    TfrmFurnizorComanda_pg::lookupHeader(field);
}

// Callers need no result to test: with an edit open this throws db::Abort, and their remaining
// steps do not run. The lines are checked before the header, so when both are being edited the
// focus goes to the grid.
void TfrmFurnizorComanda::verificaEditare()
{
    QWidget* back = dsDocPoz->isEditing() ? static_cast<QWidget*>(gridPoz) : (dsDoc->isEditing() ? pnlAntet : nullptr);
    if (!back)
        return;
    // The focus is moved before the message, so that the user is back at the open edit once the
    // box is closed.
    back->setFocus();
    ui::dialogs().information(kTastatiComanda);
    throw db::Abort();
}

void TfrmFurnizorComanda::InchideComandaVerificata()
{
    verificaEditare();
    InchideComanda();
}

// ================================================================ emptying the order

void TfrmFurnizorComanda::StergereComanda()
{
    // The key is taken before the question, and every step below works with this copy. Without a
    // valid key nothing is asked.
    const docbase::DocumentKey k = context().key();
    if (!k.isValid())
        return;
    if (!ui::dialogs().question(QStringLiteral("Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?")))
        return;
    ui::WaitCursor wait;
    // One set of parameters serves all four statements, so each of them has to use exactly these
    // three names.
    const db::Params key = db::Params()
                               .set(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date)
                               .set(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text)
                               .set(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text);
    db::Connection& conn = *core::dmYRK->pgConn;
    // Unlinked and emptied together, or not at all: a step refused says
    // which, and the steps before it are undone with it.
    struct Step {
        const char* sql;
        const char* refused; // null: the database's own sentence for it
    };
    // The references held by other documents go first and the order's own lines last. If the third
    // statement is refused, for example, the user reads the doc_initial sentence and the first two
    // are undone as well.
    static const Step kSteps[] = {
        {"delete from doc_creare where data_doc_sursa = :data_doc and tip_doc_sursa = :tip_doc "
         "and nr_doc_sursa = :nr_doc",
         "Nu se poate sterge aceasta comanda din doc_creare"},
        {"update doc set data_doc_baza = null, tip_doc_baza = null, nr_doc_baza = null "
         "where data_doc_baza = :data_doc and tip_doc_baza = :tip_doc and nr_doc_baza = :nr_doc",
         "Nu se poate elimina aceasta comanda din doc_baza"},
        {"update doc_poz set data_doc_initial = null, tip_doc_initial = null, nr_doc_initial = null "
         "where data_doc_initial = :data_doc and tip_doc_initial = :tip_doc and nr_doc_initial = :nr_doc",
         "Nu se poate elimina aceasta comanda din doc_initial"},
        {"delete from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc", nullptr},
    };
    QString refused; // said once the transaction is undone: no box waits on it
    try {
        db::Transaction tx(conn);
        for (const Step& step : kSteps) {
            // Caught inside the loop to know which step failed. The break leaves refused filled,
            // so the commit below is skipped and the transaction ends undone.
            try {
                conn.exec(QString::fromLatin1(step.sql), key);
            } catch (const db::DbError& e) {
                refused = step.refused ? QString::fromLatin1(step.refused) : db::userMessage(e);
                break;
            }
        }
        // Commits only if no step was refused. A failure in starting or committing the transaction
        // goes to the outer catch, which gives the database's sentence.
        if (refused.isEmpty())
            tx.commit();
    } catch (const db::DbError& e) {
        refused = db::userMessage(e);
    }
    if (!refused.isEmpty()) {
        ui::dialogs().information(refused);
        ui::dialogs().information(QStringLiteral("Se refuza stergerea comenzii !"));
        return;
    }
    // Reached only after a commit; the lines and the sums on screen still show the deleted rows
    // until they are read again.
    dsDocPoz->refresh();
    docbase::openOrRefresh(dsDocPozSum);
}

void TfrmFurnizorComanda::DocumenteGenerate()
{
    const docbase::DocumentKey k = context().key();
    if (!k.isValid())
        return;
    // Created at the first use and kept for the next ones. If the window has been destroyed
    // meanwhile, the QPointer is null and a new one is made.
    if (!frmCauta_facturi)
        frmCauta_facturi = new nomenclatures::TfrmSalSearchAll(nullptr);
    nomenclatures::TfrmSalSearchAll& f = *frmCauta_facturi;
    f.setWindowTitle(QStringLiteral("Cauta facturi"));
    // Only the documents that still exist; the order's key goes bound.
    f.Sql = QStringLiteral(R"(
select doc_creare.data_doc, doc_creare.tip_doc, doc_creare.nr_doc, val_mon, val_mon_inc, val_mon_inc_previz, val_mon_pl,
       val_mon_pl_previz
  from doc_creare
  join doc on doc_creare.data_doc = doc.data_doc and doc_creare.tip_doc = doc.tip_doc and doc_creare.nr_doc = doc.nr_doc
 where data_doc_sursa = :pDataDocSursa and tip_doc_sursa = :pTipDocSursa and nr_doc_sursa = :pNrDocSursa
 order by data_doc, tip_doc, nr_doc
)");
    f.SqlParams = db::Params()
                      .set(QStringLiteral("pDataDocSursa"), k.dataDoc, ParamType::Date)
                      .set(QStringLiteral("pTipDocSursa"), k.tipDoc, ParamType::Text)
                      .set(QStringLiteral("pNrDocSursa"), k.nrDoc, ParamType::Text);
    // These names must be among the columns selected above; they are the key of the generated
    // document, not of the order.
    f.sKeys = QStringLiteral("data_doc,tip_doc,nr_doc");
    f.ShowOpen = true;
    if (f.btnOk())
        f.btnOk()->setVisible(false);
    // Calling show() on a visible window does nothing in Qt, so an open list is closed first and
    // shown anew with the query of the current order.
    if (f.isVisible())
        f.close();
    f.show();
    f.raise();
}

// ================================================================ export and the report project

void TfrmFurnizorComanda::ExportExcel()
{
    verificaEditare();
    const QString file = ui::dialogs().saveFile(QStringLiteral("Export Excel"), QStringLiteral("C:\\ExportDate"),
                                                QStringLiteral("*.xlsx"));
    // An empty name means the dialog was cancelled. The datasets are opened only after this point,
    // so a cancelled export runs no query.
    if (file.isEmpty())
        return;
    ui::WaitCursor wait;
    DateProiect date(*dsDoc);
    auto* f =
        ui::FormRegistry::instance().get<nomenclatures::TfrmDataSourceToExcel>(QStringLiteral("TfrmDataSourceToExcel"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmDataSourceToExcel nu este disponibila"));
    // A workbook left from an earlier export under the same name is removed before the new one is
    // written. workbookPath() gives the path to delete from the name the user chose.
    QFile::remove(nomenclatures::TfrmDataSourceToExcel::workbookPath(file));
    f->flName = file;
    f->DataSource1 = &date.pozitii;
    // The window comes from the registry and can outlive this call, while the datasets are local.
    // The guard takes the pointer back even if the export throws, and being declared after date it
    // is destroyed before it.
    struct Release {
        nomenclatures::TfrmDataSourceToExcel* f;
        ~Release() { f->DataSource1 = nullptr; }
    } release{f};
    f->btnExportClick();
    ui::dialogs().information(QStringLiteral("Exportat in ") + f->exportedFile());
}

// Shared by printing and mailing. An empty pdf means an ordinary print; a path sends the output to
// that file.
void TfrmFurnizorComanda::printProiect(const QString& layout, bool componente, const QString& pdf)
{
    // Declared before the run so that it is destroyed after it: the run holds pointers to these
    // datasets.
    DateProiect date(*dsDoc);
    report::ReportRun run(kProiectComanda);
    // The header dataset holds every order in the list, so the run is limited to the current row.
    // The names given here are the ones the report project knows its data by and must not be
    // changed on this side alone.
    run.setDataConnection(QStringLiteral("dsDoc"), dsDoc, report::RowScope::CurrentRow);
    run.setDataConnection(QStringLiteral("dseu"), &date.eu);
    run.setDataConnection(QStringLiteral("dsfurnizor"), &date.furnizor);
    run.setDataConnection(QStringLiteral("dsview_doc_poz"), &date.pozitii);
    run.setDataConnection(QStringLiteral("dsviewdoc_poz_component"), &date.componente);
    run.setDataConnection(QStringLiteral("dsObs_Li"), &date.obs);
    if (!pdf.isEmpty())
        run.setOutputFile(pdf);
    // Templates are considered only for the plain print. PrintComanda() passes false and no file
    // and goes on below; PrintCdaMedia() and both mails run the layout they were given.
    if (componente || !pdf.isEmpty()) {
        run.execute(layout);
        return;
    }
    // The order's templates: none prints the project's own order; the one
    // there is, or the one the user picks, prints where it is kept.
    core::printByTemplateCount(QStringLiteral("Cmd_F"), false, run, layout,
                               {dsDoc->value(QStringLiteral("data_doc")).toDate(),
                                dsDoc->value(QStringLiteral("tip_doc")).toString(),
                                dsDoc->value(QStringLiteral("nr_doc")).toString()});
}

void TfrmFurnizorComanda::PrintComanda()
{
    verificaEditare();
    // Nothing is printed, and no message shown, when the list is closed or empty.
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    ui::WaitCursor wait;
    printProiect(QStringLiteral("Report1"), false, QString());
}

void TfrmFurnizorComanda::PrintCdaMedia()
{
    verificaEditare();
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    ui::WaitCursor wait;
    printProiect(QStringLiteral("DB_MEDIA"), true, QString());
}

// The print and the attachment both take their path from here through printMailProiect().
QString TfrmFurnizorComanda::fisierMail()
{
    return caleFisierTiparit(QStringLiteral("cmd_f"));
}

void TfrmFurnizorComanda::EmailComanda()
{
    verificaInainteDeTrimitere(context(), gridPoz, pnlAntet);
    // The report of the mail: the single template marked for mailing.
    const db::Result r = core::dmYRK->pgConn->exec(
        QStringLiteral("select raport from raport_tipizate where tipizat = 'Cmd_F' and da_nu_email"));
    // Two or more marked templates leave the choice unclear, so nothing is printed or sent until
    // the user keeps just one.
    if (r.rowCount() > 1) {
        ui::dialogs().information(
            QStringLiteral("trebuie sa aveti un singur raport tipizat pentru trimitere prin mail !"));
        return;
    }
    // No marked template, or one with an empty name, falls back to Report1; a single row with a
    // name uses that name.
    QString raport = r.rowCount() == 1 ? r.text(0, 0) : QString();
    if (raport.isEmpty())
        raport = QStringLiteral("Report1");
    printMailProiect(raport, false);
}

// Uses a fixed layout, so unlike EmailComanda() it does not look for a template marked for
// mailing.
void TfrmFurnizorComanda::EmailCdaMedia()
{
    verificaInainteDeTrimitere(context(), gridPoz, pnlAntet);
    printMailProiect(QStringLiteral("DB_MEDIA"), true);
}

// Prints the order to the PDF, reads the supplier's address and the issuer's mail account, sends,
// and records the mail only if it went out.
void TfrmFurnizorComanda::printMailProiect(const QString& layout, bool componente)
{
    const docbase::DocumentKey k = context().key();
    if (!k.isValid())
        return;
    ui::WaitCursor wait;
    const QString pdf = fisierMail();
    // The path may still hold the PDF of an order mailed before; it is removed so that the old
    // file is not attached in place of this one.
    QFile::remove(pdf);
    printProiect(layout, componente, pdf);
    const QString adresa = core::dmYRK->pgConn
                               ->scalar(QStringLiteral("select email_adr from partener where partener = :partener"),
                                        db::Params().set(QStringLiteral("partener"),
                                                         dsDoc->value(QStringLiteral("partener")), ParamType::Text))
                               .toString()
                               .trimmed();
    Dataset e(core::dmYRK->pgConn);
    e.setSql(QStringLiteral("select * from emitent where emitent = :emitent"));
    e.setReadOnly(true);
    e.setParam(QStringLiteral("emitent"), core::gEmitent, ParamType::Text);
    e.open();
    // Gives an empty string when the issuer has no row, so the settings below need no check of
    // their own. The port then becomes 0, as toInt() returns 0 for text that is not a number.
    auto text = [&](const char* f) { return e.isEmpty() ? QString() : e.value(QString::fromLatin1(f)).toString(); };
    services::mail::TfrmMailUtilities& mail = services::mail::mailUtilities();
    mail.SendMail(text("em_outgoing_email_server"), text("em_outgoing_email_port").toInt(),
                  !e.isEmpty() && e.value(QStringLiteral("em_outgoing_email_secure")).toBool(),
                  text("em_outgoing_email_psw"), text("em_outgoing_email_user"), text("em_outgoing_email_user"), adresa,
                  QStringLiteral("Trimitere Comanda Furnizor prin email"),
                  QStringLiteral("Comanda se gaseste in fisierul atasat - cmd_f.pdf"), pdf);
    // The flag is read after SendMail() to learn the outcome. On a failure the method leaves
    // before InsertDocEmail(), so an unsent mail is not recorded for the order.
    if (!mail.da_nu_transmis) {
        ui::dialogs().information(QStringLiteral("Eroare trimitere! e-Mail netransmis!"));
        return;
    }
    // Recorded under the key taken at the start of the method, together with the address the mail
    // was sent to.
    mail.InsertDocEmail(k.dataDoc, k.tipDoc, k.nrDoc, core::gEmitent, adresa);
    ui::dialogs().information(QStringLiteral("e-Mail transmis"));
}

} // namespace yrk::orders
