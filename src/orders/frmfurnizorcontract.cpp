/*
 * Edits and prints supplier contracts, which are documents of type Contr_F. The delivery editor
 * holds the shared behaviour; the services and clause editors derive from it and differ mainly by
 * the ContractKind given to its constructor and by their descriptions. A companion list hands over
 * a start date through readPeriod, citesteDupa stores it and reopens, and openDocument reads the
 * contracts signed later, then the lines. The header dataset is therefore a whole list whose
 * current row is the contract on screen, and the date pickers, the contact persons and the
 * print-out all work on that row.
 */
#include "frmfurnizorcontract.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "nomenclatures/frmtip_doc.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportrun.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;

namespace {

// One text for the header, grid and action guards set in baza and for the two checks made here,
// verificaEditare and formCloseQuery.
const QString kGuard = QStringLiteral("Tastati Commit sau RollBack");
const QString kProiectContract = QStringLiteral("rpt_yrk\\Rv_Furnizor_Contract_Livrari.rav");

// The contracts of one kind signed after :pDataS.
QString listaSql(const char* kind, const char* order)
{
    // The kind and the order are pasted into the text and must be literals from the code; the date
    // is a bound parameter. The comparison is strict: with 1 March as the date, a contract of 1
    // March is left out and one of 2 March is listed. A null date makes the comparison unknown for
    // every row, so the list comes back empty.
    return QStringLiteral(R"(
select * from doc
 where tip_doc = 'Contr_F' and tip_doc_fel = '%1' and data_doc > :pDataS
 order by %2
)")
        .arg(QLatin1String(kind), QLatin1String(order));
}

// The lines with their VAT per unit and their total with VAT.
const char* const kLiniiContract = R"(
select doc_poz.*, pret * proc_tva / 100 as tva, pret * (1 + proc_tva / 100) * cant as pret_tot
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)";

// The print-out's sums: every line's value and VAT at cents before they are
// added, the rule of every document's totals, so that the totals printed are
// the sums of the lines printed. (Rounding each line to whole lei first
// would print a contract of one line of 0,49 lei as worth nothing.)
const char* const kSume = R"(
select sum(o_linie_baza(cant, pret)) as marfa_sum,
       sum(o_linie_tva(cant, pret, proc_tva)) as tva_sum,
       sum(o_linie_baza(cant, pret) + o_linie_tva(cant, pret, proc_tva)) as doc_sum
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)";
// Takes each line's amounts from the same functions that kSume adds up, whereas kLiniiContract
// multiplies without rounding. The two line queries are therefore not interchangeable in the
// print-out.
const char* const kLiniiPrint = R"(
select doc_poz.*, o_linie_baza(cant, pret) as valoare, o_linie_tva(cant, pret, proc_tva) as val_tva,
       o_linie_baza(cant, pret) + o_linie_tva(cant, pret, proc_tva) as val_tot
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)";
// A contract without a remark code binds a null here, which equals nothing, so the result is empty
// rather than an error.
const char* const kObs = R"(select obs from obs where cod_obs = :cod_obs and tip_doc = :tip_doc)";
// The left join keeps the firm's row when no bank account is marked as default; the two bank
// columns are then null. The join is on the flag alone, so two marked accounts would give two
// rows.
const char* const kEu = R"(
select eu.*, a.banca as banca_implicita, a.cont_banca as cont_banca_implicit
  from eu left join eu_banca as a on a.da_nu_implicit
)";

// Describes one column of the lines grid; the field name is passed for both arguments of
// grid::column.
grid::ColumnSpec linie(const char* field, grid::ColumnSpec::Kind kind = grid::ColumnSpec::Text,
                       const char* format = nullptr)
{
    grid::ColumnSpec c = grid::column(field, field);
    c.kind = kind;
    // Without a format the value set by grid::column stays as it is.
    if (format)
        c.displayFormat = QString::fromLatin1(format);
    return c;
}

// Builds what the three editors' descriptions have in common. The kind ends up in the list's WHERE
// clause, so it has to be the same text as the tipDocFel of the editor's ContractKind; otherwise a
// contract just added would be missing from the next reading of its own list.
docbase::EditorSpec baza(const char* className, const char* caption, const char* kind, const char* order)
{
    docbase::EditorSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QString::fromLatin1(caption);
    s.tipDoc = QStringLiteral("Contr_F");
    s.headerSql = listaSql(kind, order);
    s.positionsSql = QString::fromLatin1(kLiniiContract);
    // Services contracts append their period columns to these six.
    s.positionColumns = {linie("scv"),
                         linie("articol", grid::ColumnSpec::Ellipsis),
                         linie("detaliu_articol"),
                         linie("um", grid::ColumnSpec::Ellipsis),
                         linie("cant", grid::ColumnSpec::Text, "#,##0.##"),
                         linie("pret", grid::ColumnSpec::Text, "#,##0.##")};
    s.positionChoosers = {{QStringLiteral("articol"), QStringLiteral("TfrmArticol")},
                          {QStringLiteral("um"), QStringLiteral("TfrmUm")}};
    s.headerGuardText = kGuard;
    s.gridGuardText = kGuard;
    s.actionGuardText = kGuard;
    return s;
}

} // namespace

// ================================================================ delivery

docbase::EditorSpec TfrmFurnizorContract_Livrari::description()
{
    docbase::EditorSpec s =
        baza("TfrmFurnizorContract_Livrari", "Contract Livrari", "Livrari", "data_doc, tip_doc, nr_doc");
    // Has to match, letter for letter, a name registered in registerContractForms; this one has
    // "Furnizori" where the other two have "Furnizor".
    s.searchListClass = QStringLiteral("TfrmFurnizoriContractLivrari_Cauta");
    s.buttons = {{QStringLiteral(" Cautare"), QStringLiteral("Cautare")},
                 {QStringLiteral("Listare")},
                 {QStringLiteral("Efecte in alb")},
                 {QStringLiteral("ContinutDocument"), QStringLiteral("Continut Document")}};
    return s;
}

// Both arguments come from static functions, so they can be computed before the object exists.
TfrmFurnizorContract_Livrari::TfrmFurnizorContract_Livrari(QWidget* parent)
    : TfrmFurnizorContract_Livrari(description(), livrari(), parent)
{
}

// The common constructor of all three kinds. The base class is built before m_kind is set, so
// whatever depends on the kind waits for the body below. While this body runs, virtual calls stop
// at this class and do not reach a derived override; that is why the kinds vary the header through
// m_kind.boxes and not by overriding buildHeader.
TfrmFurnizorContract_Livrari::TfrmFurnizorContract_Livrari(docbase::EditorSpec spec, ContractKind kind, QWidget* parent)
    : ContractEditorForm(std::move(spec), parent), m_kind(std::move(kind))
{
    // Declares the parameter as a date from the start, with a null value until citesteDupa brings
    // a real one.
    dsDoc->setParam(QStringLiteral("pDataS"), QVariant(), ParamType::Date);
    dsDoc->onNewRecord = [this](Dataset& d) { onNewContract(d); };
    dsDoc->beforePost = [this](Dataset& d) { headerBeforePost(d); };
    dsDocPoz->onNewRecord = [this](Dataset& d) { onNewLine(d); };
    // A line is saved only with its unit, quantity, price and VAT rate.
    connect(dsDocPoz, &Dataset::opened, this, [this] {
        for (const char* f : {"pret", "cant", "um", "proc_tva"})
            if (db::Field* field = dsDocPoz->findField(QString::fromLatin1(f)))
                field->required = true;
    });
    // Moving to another contract reads its contact persons. This happens for all kinds;
    // opensContacts governs only the additional read at the end of openDocument.
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { core::runReported([this] { citesteContacte(); }); });

    addLocalAction(QStringLiteral("Cautare"), [this] {
        // When something is being edited, verificaEditare throws and the search below is not
        // reached. Of the three kinds only the clauses set this flag.
        if (m_kind.guardsLeaving)
            verificaEditare();
        Cautare();
    });
    addLocalAction(QStringLiteral("Listare"), [this] { Listare(); });
    // The blank bills form is registered elsewhere, so the second function asks the registry
    // whether it is there.
    addLocalAction(
        QStringLiteral("Efecte in alb"), [this] { EfecteInAlb(); },
        [] { return ui::FormRegistry::instance().isRegistered(QStringLiteral("TfrmEfecte_in_alb")); });
    // Calls for m_kind to be complete, since buildHeader lays out its boxes. The grid and the
    // layout used further down must exist before they are touched.
    buildUi();
    QHBoxLayout* bar = useListNavigation();
    if (m_kind.datePickers) {
        const std::pair<const char*, const char*> datePickers[] = {{"data_doc", "*Data"},
                                                                   {"data_emitere", "Emitere"},
                                                                   {"data_incep", "Semnare"},
                                                                   {"data_anulare", "Anulare"},
                                                                   {"data_inchidere", "Inchidere"}};
        for (const auto& [field, caption] : datePickers) {
            const QString f = QString::fromLatin1(field);
            // The control's name is built from the field, for example dtp_data_doc. The callback
            // captures the field name by value because it outlives this turn of the loop.
            QDateEdit* p =
                addDatePicker(bar, QString::fromLatin1(caption), (QStringLiteral("dtp_") + f).toLatin1().constData(),
                              [this, f](const QDate& d) {
                                  // A picked date is ignored while the list is closed, or when
                                  // there is no current contract and no edit under way to receive
                                  // it.
                                  if (!dsDoc->isOpen() || (dsDoc->currentRow() < 0 && !dsDoc->isEditing()))
                                      return;
                                  // An edit already open, such as that of a new contract, is
                                  // continued and not started again. The callback does not post,
                                  // so the user still has to commit the date.
                                  if (!dsDoc->isEditing())
                                      dsDoc->edit();
                                  dsDoc->setValue(f, d);
                              });
            // Kept so that afterOpenDocument can reset the pickers; for a kind without pickers the
            // list stays empty and that loop does nothing.
            pickers.emplace_back(f, p);
        }
    }
    if (!m_kind.hasLines) {
        // No lines: the header keeps its height, the window's foot stays empty.
        gridPoz->parentWidget()->hide();
        if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
            l->addStretch(1);
    }
    // Comes last, when the actions, the buttons and the kind's layout are all in place.
    updateActionStates();
}

TfrmFurnizorContract_Livrari::~TfrmFurnizorContract_Livrari() = default;

ContractKind TfrmFurnizorContract_Livrari::livrari()
{
    ContractKind k{QStringLiteral("Livrari")};
    // Two boxes share the caption "*Curs", so a box is told apart by its field: curs belongs to
    // moneda and curs_ref to moneda_ref. The focus in headerBeforePost is likewise found by field
    // name.
    k.boxes = {{{"*Data", "data_doc"},
                {"TipDoc", "tip_doc", nullptr, true},
                {"*NrDoc", "nr_doc"},
                {"Fel", "tip_doc_fel", nullptr, true},
                {"DataCrono", "data_crono", nullptr, true}},
               {{"*Partener", "partener", "TfrmPartener"},
                {"*Moneda", "moneda", "TfrmMoneda"},
                {"*Curs", "curs"},
                {"*Moneda ref", "moneda_ref", "TfrmMoneda"},
                {"*Curs", "curs_ref"}},
               {{"Persoana de Contact", "cine_preda", "TfrmEmitenti"},
                {"Persoana de Contact Partener", "partener_persoana_contact"},
                {"CodObs", "cod_obs", "TfrmObs"},
                {"Observatii", "obs_txt"}},
               {{"*Emitent ", "emitent"},
                {"*Operator", "operator"},
                {"Valoare ", "val_mon", nullptr, true, "#,##0.00"},
                {"Punct lucru", "eu_punct_lucru", nullptr, true}},
               {{"Emitere", "data_emitere"},
                {"Semnare", "data_incep"},
                {"Anulare", "data_anulare"},
                {"Inchidere", "data_inchidere"}}};
    return k;
}

// Maps a field to its chooser and to the values copied back, the chooser's field first and the
// document's second: picking a currency for moneda_ref copies the chooser's moneda into
// moneda_ref. Choosing a bank account also overwrites the contract's currency.
const docbase::LookupTable& TfrmFurnizorContract_Livrari::lookups() const
{
    auto one = [](const char* chooser, std::vector<docbase::FieldCopy> copy) {
        return docbase::Lookup{QString::fromLatin1(chooser), std::move(copy)};
    };
    // Both boxes of the partner's account open its accounts.
    const docbase::Lookup cont =
        one("TfrmPartener_Banca", {{QStringLiteral("banca"), QStringLiteral("banca")},
                                   {QStringLiteral("cont_banca"), QStringLiteral("cont_banca")},
                                   {QStringLiteral("moneda"), QStringLiteral("moneda")}});
    // Built at the first call and shared by all three editors, so it must not depend on the kind
    // or on the state of one editor.
    static const docbase::LookupTable m = {
        {QStringLiteral("partener"), one("TfrmPartener", {{QStringLiteral("partener"), QStringLiteral("partener")}})},
        {QStringLiteral("moneda"), one("TfrmMoneda", {{QStringLiteral("moneda"), QStringLiteral("moneda")}})},
        {QStringLiteral("moneda_ref"), one("TfrmMoneda", {{QStringLiteral("moneda"), QStringLiteral("moneda_ref")}})},
        {QStringLiteral("cine_preda"),
         one("TfrmEmitenti", {{QStringLiteral("emitent"), QStringLiteral("cine_preda")}})},
        {QStringLiteral("cod_obs"), one("TfrmObs", {{QStringLiteral("cod_obs"), QStringLiteral("cod_obs")}})},
        {QStringLiteral("banca"), cont},
        {QStringLiteral("cont_banca"), cont},
        {QStringLiteral("um"), one("TfrmUm", {{QStringLiteral("um"), QStringLiteral("um")}})},
    };
    return m;
}

void TfrmFurnizorContract_Livrari::buildHeader()
{
    auto* g = new QGridLayout(pnlAntet);
    g->addWidget(navAntet, 0, 0, 1, 10);
    // The navigator takes grid row 0, so the boxes start at row 1.
    addBoxRows(g, 1, m_kind.boxes);
}

void TfrmFurnizorContract_Livrari::citesteDupa(const QDate& from)
{
    // The date must be stored before the reopening, because openDocument reads it, and the clause
    // editor does nothing at all without a valid one.
    m_from = from;
    reopenDocument();
}

void TfrmFurnizorContract_Livrari::openDocument()
{
    // The lines belong to a header row, so they are closed first and opened last.
    dsDocPoz->close();
    dsDoc->close();
    // An invalid date is sent as null, which empties the list. showingListParams builds the same
    // value, and the two must change together.
    dsDoc->setParam(QStringLiteral("pDataS"), m_from.isValid() ? QVariant(m_from) : QVariant(), ParamType::Date);
    dsDoc->open();
    // Returns to the contract whose key was handed over. Without both a date and a number there is
    // nothing to look for.
    if (vDataDoc.isValid() && !vNrDoc.isEmpty())
        dsDoc->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                      {vDataDoc, vTipDoc, vNrDoc}, 0);
    // Opened after the search, so that the lines are those of the contract found and not of the
    // first in the list.
    dsDocPoz->open();
    if (m_kind.opensContacts)
        citesteContacte();
    updateInregistrare();
}

std::optional<db::Params> TfrmFurnizorContract_Livrari::showingListParams()
{
    // Works on a copy of the parameters; the open list is not touched.
    db::Params list = dsDoc->params();
    list.set(QStringLiteral("pDataS"), m_from.isValid() ? QVariant(m_from) : QVariant(), ParamType::Date);
    return list;
}

void TfrmFurnizorContract_Livrari::afterOpenDocument()
{
    // The pickers show today's date, not the dates of the current contract; those are in the
    // header boxes.
    const QDate today = ui::clock().today();
    for (auto& [field, p] : pickers)
        p->setDate(today);
}

void TfrmFurnizorContract_Livrari::onNewContract(Dataset& d)
{
    d.setValue(QStringLiteral("data_crono"), ui::clock().now());
    d.setValue(QStringLiteral("tip_doc"), QStringLiteral("Contr_F"));
    // Together with tip_doc this puts the new contract in the list of its own kind, since listaSql
    // filters on both.
    d.setValue(QStringLiteral("tip_doc_fel"), m_kind.tipDocFel);
    // The rate is not set here; headerBeforePost writes 1 for Lei at the post.
    d.setValue(QStringLiteral("moneda"), QStringLiteral("Lei"));
    d.setValue(QStringLiteral("emitent"), core::gEmitent);
    d.setValue(QStringLiteral("operator"), core::gEmitent);
    d.setValue(QStringLiteral("da_nu_contare"), false);
    d.setValue(QStringLiteral("da_nu_jurnal_tva"), false);
    d.setValue(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
}

// A line deleted leaves a gap: the next line takes the highest number plus
// one, never a number already used.
void TfrmFurnizorContract_Livrari::onNewLine(Dataset& d)
{
    d.setValue(QStringLiteral("scv"), db::nextNumber(d, QStringLiteral("scv")));
}

void TfrmFurnizorContract_Livrari::headerBeforePost(Dataset& d)
{
    // Besides clearing this flag, the clause editor overrides the method with an empty body, so
    // turning the flag on there would have no effect by itself.
    if (!m_kind.rateRules)
        return;
    // Null and empty text both count as no currency.
    if (d.field(QStringLiteral("moneda")).isNull() || d.value(QStringLiteral("moneda")).toString().isEmpty()) {
        d.setValue(QStringLiteral("moneda"), QStringLiteral("Lei"));
        d.setValue(QStringLiteral("curs"), 1.0);
    }
    // The rate of Lei is forced even if another was typed: 4.97 becomes 1. This precedes the check
    // below, so a contract in Lei is never refused for a missing rate.
    if (d.value(QStringLiteral("moneda")).toString() == QLatin1String("Lei"))
        d.setValue(QStringLiteral("curs"), 1.0);
    // A foreign currency without a rate stops the post. The focus goes to the rate box when the
    // header has one, and the message appears either way.
    if (d.field(QStringLiteral("curs")).isNull()) {
        if (ui::DbEdit* e = edit(QStringLiteral("curs")))
            e->setFocus();
        ui::dialogs().information(QStringLiteral("Completati cursul monedei"));
        throw db::Abort();
    }
    // A contract without an issue date takes the contract's own date; one already entered is kept.
    if (d.field(QStringLiteral("data_emitere")).isNull())
        d.setValue(QStringLiteral("data_emitere"), d.value(QStringLiteral("data_doc")));
}

void TfrmFurnizorContract_Livrari::verificaEditare()
{
    // Done before the datasets are asked whether they are being edited, so that the answer takes
    // account of what was just typed.
    commitTyping();
    // When both are being edited the lines win, so the user is sent to the grid first. With
    // neither in edit the method returns quietly and the caller goes on.
    QWidget* back = dsDocPoz->isEditing() ? static_cast<QWidget*>(gridPoz) : (dsDoc->isEditing() ? pnlAntet : nullptr);
    if (!back)
        return;
    back->setFocus();
    ui::dialogs().information(kGuard);
    // Leaves the caller as well: Listare and the guarded search stop here without testing a
    // result.
    throw db::Abort();
}

bool TfrmFurnizorContract_Livrari::formCloseQuery()
{
    // Answers false instead of throwing, because the caller wants to know whether the window may
    // close. Only the header is tested; the rest is left to the base class.
    if (m_kind.guardsLeaving && dsDoc->isEditing()) {
        pnlAntet->setFocus();
        ui::dialogs().information(kGuard);
        return false;
    }
    return DocumentEditorForm::formCloseQuery();
}

void TfrmFurnizorContract_Livrari::Listare()
{
    // The lines and sums are read again from the database, where an edit not yet posted would be
    // missing. Unlike the search, this check applies whatever the kind.
    verificaEditare();
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    ui::WaitCursor wait;
    db::Connection* conn = core::dmYRK->pgConn;
    const QVariantMap key = {{QStringLiteral("data_doc"), dsDoc->value(QStringLiteral("data_doc"))},
                             {QStringLiteral("tip_doc"), dsDoc->value(QStringLiteral("tip_doc"))},
                             {QStringLiteral("nr_doc"), dsDoc->value(QStringLiteral("nr_doc"))}};
    // Opens one read-only dataset of the print-out. Parameters are bound as text except data_doc,
    // so a query with another date or a number would need its own type here.
    auto open = [&](Dataset& ds, const char* sql, const QVariantMap& params) {
        ds.setConnection(conn);
        ds.setSql(QString::fromUtf8(sql));
        ds.setReadOnly(true);
        for (auto it = params.begin(); it != params.end(); ++it)
            ds.setParam(it.key(), it.value(),
                        it.key() == QLatin1String("data_doc") ? ParamType::Date : ParamType::Text);
        ds.open();
    };
    // Locals without a parent. The report is given their addresses, so they have to live until
    // printByTemplateCount returns, at the end of this method.
    Dataset eu(nullptr), obs(nullptr), sume(nullptr), linii(nullptr);
    open(eu, kEu, {});
    open(obs, kObs,
         {{QStringLiteral("cod_obs"), dsDoc->value(QStringLiteral("cod_obs"))},
          {QStringLiteral("tip_doc"), dsDoc->value(QStringLiteral("tip_doc"))}});
    // Returns one row even for a contract without lines; its sums are then null, not zero.
    open(sume, kSume, key);
    open(linii, kLiniiPrint, key);
    // Makes sure the contact persons are those of the contract being printed, also for a kind that
    // does not read them on opening.
    citesteContacte();

    report::ReportRun run(kProiectContract);
    // The dataset holds the whole list, so the report is confined to the current row; otherwise it
    // would go through all the contracts listed.
    run.setDataConnection(QStringLiteral("dsDoc"), dsDoc, report::RowScope::CurrentRow);
    // The report gets the lines just read, not the editor's dsDocPoz, whose query lacks valoare,
    // val_tva and val_tot.
    run.setDataConnection(QStringLiteral("dsDoc_Poz"), &linii);
    run.setDataConnection(QStringLiteral("dsPartenerContact"), dsPartenerContact);
    run.setDataConnection(QStringLiteral("dsDoc_poz_sum"), &sume);
    run.setDataConnection(QStringLiteral("dsObs"), &obs);
    run.setDataConnection(QStringLiteral("dseu"), &eu);
    // No template prints the project's own contract, one prints without
    // asking, several the one the user picks.
    core::printByTemplateCount(QStringLiteral("Cmd_L_F"), false, run, QStringLiteral("Report1"),
                               {dsDoc->value(QStringLiteral("data_doc")).toDate(),
                                dsDoc->value(QStringLiteral("tip_doc")).toString(),
                                dsDoc->value(QStringLiteral("nr_doc")).toString()});
}

void TfrmFurnizorContract_Livrari::EfecteInAlb()
{
    if (!dsDoc->isOpen() || dsDoc->currentRow() < 0)
        return;
    auto* f = ui::FormRegistry::instance().get<nomenclatures::TfrmEfecte_in_alb>(QStringLiteral("TfrmEfecte_in_alb"));
    if (!f)
        return;
    // The form receives the editor's own dataset, placed on the current contract, before it is
    // shown.
    f->urmeazaContractul(dsDoc);
    f->show();
    f->raise();
}

// ================================================================ services

docbase::EditorSpec TfrmFurnizorContractServicii::description()
{
    docbase::EditorSpec s =
        baza("TfrmFurnizorContractServicii", "Contract Servicii", "ServiciiPer", "data_doc, tip_doc, nr_doc");
    s.searchListClass = QStringLiteral("TfrmFurnizorContractServicii_Cauta");
    // No change to the SQL is needed for these columns, because the lines query already selects
    // doc_poz.*.
    for (const char* f : {"periodicitate_in_luni", "data_incep", "data_sf"})
        s.positionColumns.push_back(linie(f));
    // The shared constructor still adds the "Listare" and "Efecte in alb" actions; this list
    // simply has no buttons for them.
    s.buttons = {{QStringLiteral(" Cautare"), QStringLiteral("Cautare")},
                 {QStringLiteral(" ContinutDocument"), QStringLiteral("Continut Document")}};
    return s;
}

TfrmFurnizorContractServicii::TfrmFurnizorContractServicii(QWidget* parent)
    : TfrmFurnizorContract_Livrari(
        description(),
        [] {
            // the delivery contract's, less the remark code
            ContractKind k = livrari();
            // Must stay equal to the kind named in description() above.
            k.tipDocFel = QStringLiteral("ServiciiPer");
            // Goes through all the rows, so the box may move to another one. At present the third
            // row drops from four boxes to three. The names are compared by content, not by
            // pointer.
            for (auto& line : k.boxes)
                std::erase_if(line, [](const ContractBox& x) { return qstrcmp(x.field, "cod_obs") == 0; });
            return k;
        }(),
        parent)
{
}

// ================================================================ clauses

docbase::EditorSpec TfrmFurnizorContract_Clauze::description()
{
    docbase::EditorSpec s = baza("TfrmFurnizorContract_Clauze", "", "Clauze", "partener, data_doc, nr_doc");
    s.searchListClass = QStringLiteral("TfrmFurnizorContract_Clauze_Cauta");
    s.buttons = {{QStringLiteral(" Cautare"), QStringLiteral("Cautare")},
                 {QStringLiteral(" Continut Document"), QStringLiteral("Continut Document")},
                 {QStringLiteral("Efecte in alb")}};
    return s;
}

// The values follow the order of ContractKind's members: rateRules, datePickers, hasLines and
// opensContacts are off, guardsLeaving is on. A member inserted among them would shift the meaning
// of these flags.
TfrmFurnizorContract_Clauze::TfrmFurnizorContract_Clauze(QWidget* parent)
    : TfrmFurnizorContract_Livrari(description(),
                                   {QStringLiteral("Clauze"), false, false, false, false, true, clauze()}, parent)
{
    // The name is looked up with its leading space, as written in description(); if the two
    // differ, the tooltip is silently left out.
    if (QPushButton* b = actionButton(QStringLiteral(" Continut Document")))
        b->setToolTip(QStringLiteral("Preia in baza de date o copie a contractului semnat si a actelor aditionale"));
}

void TfrmFurnizorContract_Clauze::openDocument()
{
    // Before the companion has handed over a date, nothing is opened or closed. Once it has, later
    // calls read the list again with that date.
    if (dupa().isValid())
        TfrmFurnizorContract_Livrari::openDocument();
}

std::vector<std::vector<ContractBox>> TfrmFurnizorContract_Clauze::clauze()
{
    // The column data_inchidere is captioned "Expirare" here and "Inchidere" in the delivery
    // contract.
    return {{{"Data", "data_doc"}, {"NrDoc", "nr_doc"}, {"*Partener", "partener", "TfrmPartener"}},
            {{"Responsabil contract", "cine_preda", "TfrmEmitenti"},
             {"Contact la Partener", "delegat_nume"},
             {"Observatii ", "obs_txt"}},
            {{"Banca Partener", "banca", "TfrmPartener_Banca"},
             {"Cont Banca Partener", "cont_banca", "TfrmPartener_Banca"},
             {"Termeni de Plata", "termeni_livrare"}},
            {{"Instrumente de Plata", "conditii_plata"},
             {"Plafon de Creditare", "val_asigurare"},
             {"%Penalizare Intarziere", "proc_penaliz_intirziere"}},
            {{"Aditionale", "nr_aprobare_scutire"}, {"Emitent", "emitent", nullptr, true}},
            {{"Valoare", "val_mon", nullptr, false, "#,##0.00"}, {"Moneda", "moneda", "TfrmMoneda"}, {"Curs", "curs"}},
            {{"Emitere", "data_emitere"},
             {"Semnare", "data_incep"},
             {"Expirare", "data_inchidere"},
             {"Anulare", "data_anulare"}}};
}

// ================================================================ companions

ContractCompanion::ContractCompanion(docbase::CompanionSpec spec, QWidget* parent)
    : docbase::EditorListCompanion(std::move(spec), parent)
{
}

docbase::CompanionSpec ContractCompanion::livrari()
{
    docbase::CompanionSpec s{QStringLiteral("frmFurnizoriContractLivrari_Cauta"),
                             QStringLiteral("Cautare Contracte Livrari"),
                             QStringLiteral("TfrmFurnizorContract_Livrari"),
                             false,
                             true,
                             false,
                             {{"data_doc", "data_doc"},
                              {"nr_doc", "nr_doc"},
                              {"partener", "partener"},
                              {"val_mon", "val_mon"},
                              {"moneda", "moneda"}}};
    return s;
}

// Copies the delivery description, so a change to its columns or flags reaches the services list
// too.
docbase::CompanionSpec ContractCompanion::servicii()
{
    docbase::CompanionSpec s = livrari();
    s.objectName = QStringLiteral("frmFurnizorContractServicii_Cauta");
    s.title = QStringLiteral("Cautare Contracte Servicii");
    s.editorClass = QStringLiteral("TfrmFurnizorContractServicii");
    return s;
}

docbase::CompanionSpec ContractCompanion::clauze()
{
    docbase::CompanionSpec s{QStringLiteral("frmFurnizorContract_Clauze_Cauta"),
                             QStringLiteral("Cautare Clauze Contracte"),
                             QStringLiteral("TfrmFurnizorContract_Clauze"),
                             false,
                             true,
                             false,
                             {{"partener", "partener"},
                              {"data_doc", "data_doc"},
                              {"nr_doc", "nr_doc"},
                              {"data_emitere", "data_emitere"},
                              {"data_inchidere", "data_inchidere"},
                              {"data_anulare", "data_anulare"},
                              {"cine_preda", "responsabil"},
                              {"moneda", "moneda"},
                              {"val_mon", "val_mon"}}};
    s.filterColumns = {QStringLiteral("partener"), QStringLiteral("nr_doc"), QStringLiteral("data_doc"),
                       QStringLiteral("cine_preda"), QStringLiteral("moneda")};
    s.daysBack = 365;
    // The clause editor leaves its list closed until a date arrives, so this companion has to
    // start from a closed one.
    s.readsClosedList = true;
    s.translate = false;
    return s;
}

// The period's end is not used: contracts are read from the start date on, with no upper limit.
void ContractCompanion::readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate&)
{
    auto* e = qobject_cast<TfrmFurnizorContract_Livrari*>(&editor);
    if (!e)
        return;
    // The flag serves here to tell the clauses from the other two kinds. Delivery and services are
    // read directly, and the focus then goes to the filter box for typing.
    if (!e->kind().guardsLeaving) {
        e->citesteDupa(from);
        edtFiltru->setFocus();
        return;
    }
    // The editor's controls wait for the list, whatever it answers.
    e->setEnabled(false);
    // The destructor enables the editor again on every way out, also when the reading below
    // throws; a plain call after it would be skipped and leave the editor disabled.
    struct Enable {
        QWidget* w;
        ~Enable() { w->setEnabled(true); }
    } enable{e};
    e->citesteDupa(from);
}

// Must run before the forms are asked for by name. The editors are registered by class, while the
// companions need a function each, because one class serves three descriptions.
void registerContractForms()
{
    ui::registerFormClass<TfrmFurnizorContract_Livrari>(QStringLiteral("TfrmFurnizorContract_Livrari"));
    ui::registerFormClass<TfrmFurnizorContractServicii>(QStringLiteral("TfrmFurnizorContractServicii"));
    ui::registerFormClass<TfrmFurnizorContract_Clauze>(QStringLiteral("TfrmFurnizorContract_Clauze"));
    auto& r = ui::FormRegistry::instance();
    // These names are the ones the editors give as searchListClass; they differ from the
    // objectName in the companion's description, which begins with "frm".
    r.registerForm(QStringLiteral("TfrmFurnizoriContractLivrari_Cauta"),
                   [] { return new ContractCompanion(ContractCompanion::livrari()); });
    r.registerForm(QStringLiteral("TfrmFurnizorContractServicii_Cauta"),
                   [] { return new ContractCompanion(ContractCompanion::servicii()); });
    r.registerForm(QStringLiteral("TfrmFurnizorContract_Clauze_Cauta"),
                   [] { return new ContractCompanion(ContractCompanion::clauze()); });
}

} // namespace yrk::orders
