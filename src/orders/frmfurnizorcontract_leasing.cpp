/*
 * Holds one leasing contract at a time in an editor, lists the contracts of a period, and shows
 * the instalments of the contract that is open. The three windows refer to one another by class
 * name, so the names in the specs and in registerLeasingForms must agree. The schedule window
 * takes its contract from the global frmFurnizorContract_Leasing, which the editor sets on
 * construction, and looks at it again at each show. An import runs in two steps on one connection:
 * the text file is staged first, then a server function is called with the contract's key.
 */
#include "frmfurnizorcontract_leasing.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/chooser.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "scadentarimport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::orders {

using db::Dataset;
using db::ParamType;

namespace {

const char* const kContract = R"(
select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)";
const char* const kLiniiLeasing = R"(
select * from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by scv
)";
// Written as a query but run for its effect: ImportScadentar passes the open contract's key and
// gEmitent, and reads no rows back.
const char* const kImport = R"(SELECT * FROM o_import_scadentar_leasing(:pdatadoc, :ptipdoc, :pnrdoc, :pemitent))";

// Both bounds of the period count.
const char* const kListaLeasing = R"(
select * from doc
 where tip_doc = 'Contr_F' and tip_doc_fel = 'Leasing' and data_doc between :pDataInceput and :pDataSfarsit
 order by data_doc, tip_doc, nr_doc
)";

// The p-prefixed parameter names are also used by formShow, which sets them, and by the defaults
// of a new instalment, which read them; a rename must be made in all three places.
const char* const kScadentar = R"(
select * from doc_scadentar_leasing
 where data_doc = :pdata_doc and tip_doc = :ptip_doc and nr_doc = :pnr_doc
 order by numar_rata
)";

grid::ColumnSpec coloana(const char* field, const char* caption, bool ellipsis = false)
{
    grid::ColumnSpec c = grid::column(field, caption);
    if (ellipsis)
        c.kind = grid::ColumnSpec::Ellipsis;
    return c;
}

} // namespace

// ================================================================ editor

docbase::EditorSpec TfrmFurnizorContract_Leasing::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmFurnizorContract_Leasing");
    s.caption = QStringLiteral("Contract Leasing");
    s.tipDoc = QStringLiteral("Contr_F");
    s.headerSql = QString::fromLatin1(kContract);
    s.positionsSql = QString::fromLatin1(kLiniiLeasing);
    s.positionColumns = {coloana("scv", "Scv"),
                         coloana("articol", "Articol", true),
                         coloana("detaliu_articol", "DetaliuArticol"),
                         coloana("um", "UM", true),
                         coloana("cant", "Cant"),
                         coloana("pret", "Pret"),
                         coloana("proc_tva", "proc_tva"),
                         coloana("nr_obiect", "nr_obiect", true)};
    s.positionChoosers = {{QStringLiteral("articol"), QStringLiteral("TfrmArticol")},
                          {QStringLiteral("um"), QStringLiteral("TfrmUm")},
                          {QStringLiteral("nr_obiect"), QStringLiteral("TfrmObiect_urm_chelt")}};
    s.searchListClass = QStringLiteral("TfrmFurnizorContract_LeasingCauta");
    // "Scadentar" and "Import Scadentar" must be spelled exactly as in the constructor's
    // addLocalAction calls, since the string is what ties a button to its action.
    s.buttons = {{QStringLiteral("Cautare")},
                 {QStringLiteral("Scadentar")},
                 {QStringLiteral("Import Scadentar")},
                 {QStringLiteral("ContinutDocument"), QStringLiteral("Continut Document")},
                 {QStringLiteral("Alte Contari")}};
    return s;
}

TfrmFurnizorContract_Leasing::TfrmFurnizorContract_Leasing(QWidget* parent) : ContractEditorForm(description(), parent)
{
    frmFurnizorContract_Leasing = this;
    dsDoc->onNewRecord = [this](Dataset& d) { onNewContract(d); };
    dsDoc->beforePost = [this](Dataset& d) { beforePostContract(d); };
    addLocalAction(QStringLiteral("Scadentar"), [this] { Scadentar(); });
    addLocalAction(QStringLiteral("Import Scadentar"), [this] { ImportScadentar(); });
    // Called here, where the object is already of this class, so virtual calls made during it
    // reach this class's buildHeader and lookups.
    buildUi();
    using B = ui::RecordNavigator;
    navAntet->setVisibleButtons({B::Insert, B::Delete, B::Post, B::Cancel, B::Refresh});
    updateActionStates();
}

TfrmFurnizorContract_Leasing::~TfrmFurnizorContract_Leasing()
{
    // Cleared only while it still points here: if editor B was created after A, deleting A must
    // leave B's pointer in place, while deleting B sets it to null and the schedule window then
    // finds no contract.
    if (frmFurnizorContract_Leasing == this)
        frmFurnizorContract_Leasing = nullptr;
}

const docbase::LookupTable& TfrmFurnizorContract_Leasing::lookups() const
{
    // `from` is the column read from the chooser's row and `to` the field that receives it. They
    // differ for cine_preda: TfrmEmitenti gives emitent, which is stored in cine_preda.
    auto one = [](const char* chooser, const char* from, const char* to) {
        return docbase::Lookup{QString::fromLatin1(chooser), {{QString::fromLatin1(from), QString::fromLatin1(to)}}};
    };
    // Built on the first call and shared from then on, so a reference can be returned. moneda has
    // no entry; lookupHeader passes it to DocumentEditorForm.
    static const docbase::LookupTable m = {
        {QStringLiteral("partener"), one("TfrmPartener", "partener", "partener")},
        {QStringLiteral("eu_punct_lucru"), one("TfrmEu_punct_lucru", "eu_punct_lucru", "eu_punct_lucru")},
        {QStringLiteral("cine_preda"), one("TfrmEmitenti", "emitent", "cine_preda")},
        {QStringLiteral("emitent"), one("TfrmEmitenti", "emitent", "emitent")},
        {QStringLiteral("um"), one("TfrmUm", "um", "um")},
        {QStringLiteral("nr_obiect"), one("TfrmObiect_urm_chelt", "nr_obiect", "nr_obiect")},
    };
    return m;
}

void TfrmFurnizorContract_Leasing::buildHeader()
{
    auto* g = new QGridLayout(pnlAntet);
    g->addWidget(navAntet, 0, 0, 1, 8);
    // The navigator takes grid row 0, so the boxes start at row 1; the returned row is where the
    // values group goes, below them.
    const int row =
        addBoxRows(g, 1,
                   {{{"DataDoc", "data_doc"},
                     {"TipDoc", "tip_doc", nullptr, true},
                     {"NrDoc", "nr_doc"},
                     {"Fel", "tip_doc_fel", nullptr, true}},
                    {{"Partener", "partener", "TfrmPartener"},
                     {"Punct Lucru", "eu_punct_lucru", "TfrmEu_punct_lucru"},
                     {"Moneda", "moneda", "TfrmMoneda"},
                     {"Curs", "curs"}},
                    {{"Persoana de contact", "cine_preda", "TfrmEmitenti"},
                     {"Emitent", "emitent", "TfrmEmitenti"},
                     {"Operator", "operator"},
                     {"Obs", "obs_txt"}},
                    {{"DataInceput", "data_incep"},
                     {"DataSfarsit", "data_sf"},
                     {"DataEmitere", "data_emitere"},
                     {"DataInchidere", "data_inchidere"}},
                    {{"DataAnulare", "data_anulare"}, {"Moneda ref", "moneda_ref"}, {"Curs ref", "curs_ref"}}});
    // The contract's values, each in a column of the document it reuses.
    auto* valori = new QGroupBox(QStringLiteral(" Valori"), pnlAntet);
    auto* vl = new QGridLayout(valori);
    addBoxRows(vl, 0,
               {{{"PretAchiz", "val_mon", nullptr, false, "#,##0.00"},
                 {"PrimaPlata", "val_mon_avans", nullptr, false, "#,##0.00"},
                 {"ValRezid", "val_mon_inc", nullptr, false, "#,##0.00"},
                 {"ComisAnaliza", "val_mon_pl_previz", nullptr, false, "#,##0.00"},
                 {"TaxaAdmin", "val_mon_pl", nullptr, false, "#,##0.00"}}},
               valori);
    g->addWidget(valori, row, 0, 1, 8);
}

void TfrmFurnizorContract_Leasing::afterOpenDocument()
{
    citesteContacte();
}

void TfrmFurnizorContract_Leasing::onNewContract(Dataset& d)
{
    // The type and kind must be these two literals, because kListaLeasing selects on them; with
    // others the saved contract would be missing from the search list.
    d.setValue(QStringLiteral("tip_doc"), QStringLiteral("Contr_F"));
    d.setValue(QStringLiteral("tip_doc_fel"), QStringLiteral("Leasing"));
    d.setValue(QStringLiteral("data_doc"), ui::clock().today());
    d.setValue(QStringLiteral("data_crono"), ui::clock().now());
    d.setValue(QStringLiteral("emitent"), core::gEmitent);
    d.setValue(QStringLiteral("operator"), core::gEmitent);
    d.setValue(QStringLiteral("eu_punct_lucru"), core::gPunctLucru);
}

void TfrmFurnizorContract_Leasing::beforePostContract(Dataset& d)
{
    const QString ref = d.value(QStringLiteral("moneda_ref")).toString();
    if (ref.isEmpty())
        d.setValue(QStringLiteral("moneda_ref"), QStringLiteral("Lei"));
    // The field is read again rather than taken from ref, so a currency just defaulted to Lei gets
    // its rate too. An empty moneda_ref with curs_ref 4.9 is posted as Lei at 1.0, while EUR at
    // 4.9 is left as typed.
    if (d.value(QStringLiteral("moneda_ref")).toString() == QLatin1String("Lei"))
        d.setValue(QStringLiteral("curs_ref"), 1.0);
    if (d.field(QStringLiteral("data_emitere")).isNull())
        d.setValue(QStringLiteral("data_emitere"), d.value(QStringLiteral("data_doc")));
}

// The qualified calls bypass virtual dispatch: the first goes past ContractEditorForm's own
// version to the ancestor's, and neither is dispatched back into this override.
void TfrmFurnizorContract_Leasing::lookupHeader(const QString& field)
{
    // The currency with its rate at the contract's date, as every editor
    // picks it; the other boxes as the contracts'.
    if (field == QLatin1String("moneda"))
        DocumentEditorForm::lookupHeader(field);
    else
        ContractEditorForm::lookupHeader(field);
}

void TfrmFurnizorContract_Leasing::Scadentar()
{
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmDocScadentarLeasing"));
    if (!f)
        return;
    // Showing a window that is already visible would not run its formShow, and it would keep the
    // instalments of the contract it was opened for. Hidden first, it reads the current one.
    if (f->isVisible())
        f->hide();
    f->show();
    f->raise();
}

void TfrmFurnizorContract_Leasing::ImportScadentar()
{
    const QString path = ui::dialogs().openFile(QString());
    if (path.isEmpty())
        return;
    ui::WaitCursor wait;
    // The destructor shows "GATA!" on every way out from here on, so it marks the end of the
    // attempt and not its success. After a failed server call the user sees the error text, "Nu
    // s-a importat numic!" and then "GATA!".
    struct Gata {
        ~Gata() { ui::dialogs().information(QStringLiteral("GATA!")); }
    } gata;
    if (!isScheduleFileName(path)) {
        ui::dialogs().information(QStringLiteral("Fisierul de import trebuie sa aiba extensia .txt !"));
        return;
    }
    int n = 0;
    try {
        n = stageScheduleFile(*core::dmYRK->pgConn, path);
    } catch (const db::UserError& e) {
        ui::dialogs().information(e.message());
        return;
    }
    ui::dialogs().information(QStringLiteral("S-au scris ") + QString::number(n)
                              + QStringLiteral(" in tabela temp_scadentar"));
    // Without a contract on screen the three keys go as null, and the call is still made.
    const bool any = dsDoc->isOpen() && dsDoc->currentRow() >= 0;
    try {
        // Runs on the same pgConn that staged the file. The schedule window is not refreshed from
        // here; it shows the new instalments when it next reads them.
        core::dmYRK->pgConn->exec(
            QString::fromLatin1(kImport),
            {{QStringLiteral("pdatadoc"), any ? dsDoc->value(QStringLiteral("data_doc")) : QVariant()},
             {QStringLiteral("ptipdoc"), any ? dsDoc->value(QStringLiteral("tip_doc")) : QVariant()},
             {QStringLiteral("pnrdoc"), any ? dsDoc->value(QStringLiteral("nr_doc")) : QVariant()},
             {QStringLiteral("pemitent"), core::gEmitent}});
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(e));
        ui::dialogs().information(QStringLiteral("Nu s-a importat numic!"));
        return;
    }
    ui::dialogs().information(QStringLiteral("Import realizat!"));
}

// ================================================================ search list

docbase::SearchListSpec TfrmFurnizorContract_LeasingCauta::description()
{
    docbase::SearchListSpec s;
    s.className = QStringLiteral("TfrmFurnizorContract_LeasingCauta");
    s.caption = QStringLiteral("Contracte Leasing");
    s.datasetName = QStringLiteral("dsDoc");
    s.sql = QString::fromLatin1(kListaLeasing);
    // Both variants get the same query, which has no condition on eu_punct_lucru, so contracts of
    // every work point are listed either way.
    s.sqlWorkPoint = s.sql;
    s.columns = {grid::column("data_doc", "DataDoc"),
                 grid::column("nr_doc", "NrDoc"),
                 grid::column("partener", "Partener"),
                 grid::column("eu_punct_lucru", "EuPunctLucru"),
                 grid::column("data_emitere", "DataEmitere"),
                 grid::column("val_mon", "ValMon"),
                 grid::column("moneda", "Moneda"),
                 grid::column("data_scadenta", "DataScadenta")};
    s.editorClass = QStringLiteral("TfrmFurnizorContract_Leasing");
    return s;
}

TfrmFurnizorContract_LeasingCauta::TfrmFurnizorContract_LeasingCauta(QWidget* parent)
    : SearchListForm(description(), parent)
{
}

// ================================================================ schedule

nomenclatures::NomenclatureSpec TfrmDocScadentarLeasing::description(TfrmDocScadentarLeasing* self)
{
    using nomenclatures::col;
    // Runs while the base class is still to be constructed, so self may only be stored here. Its
    // members are used later, inside the callbacks.
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDocScadentarLeasing");
    s.caption = QStringLiteral("Scadentar Leasing");
    s.datasetName = QStringLiteral("dsScadentar");
    s.sql = QString::fromLatin1(kScadentar);
    s.updateTable = QStringLiteral("doc_scadentar_leasing");
    // Edits are written back by these four columns. The first three are not shown in the grid, so
    // a new row gets them through the defaults below.
    s.keyFields = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                   QStringLiteral("numar_rata")};
    s.columns = {col(QStringLiteral("numar_rata"), QStringLiteral("numar_rata")),
                 col(QStringLiteral("capital_rata"), QStringLiteral("capital")),
                 col(QStringLiteral("dobanda_rata"), QStringLiteral("dobanda")),
                 col(QStringLiteral("asigurare"), QStringLiteral("asigurare")),
                 col(QStringLiteral("val_reziduala"), QStringLiteral("val_reziduala")),
                 col(QStringLiteral("data_scadenta_rata"), QStringLiteral("data_scadenta_rata"))};
    s.navigatorButtons = nomenclatures::NavEditing | nomenclatures::NavRefresh;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    s.okButton = false;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("ExportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    s.translate = false;
    // A new instalment belongs to the contract shown.
    auto param = [self](const char* name) {
        // The value is fetched when a row is added, not when the spec is built. It comes from the
        // query's parameters and not from the editor, so after the editor moves from contract A to
        // B, a window still showing A adds its rows to A.
        return [self, name] { return self->dataset()->param(QString::fromLatin1(name)); };
    };
    s.defaults = {{QStringLiteral("data_doc"), param("pdata_doc")},
                  {QStringLiteral("tip_doc"), param("ptip_doc")},
                  {QStringLiteral("nr_doc"), param("pnr_doc")}};
    return s;
}

TfrmDocScadentarLeasing::TfrmDocScadentarLeasing(QWidget* parent) : NomenclatureForm(description(this), parent)
{
    setObjectName(QStringLiteral("frmDocScadentarLeasing"));
    auto* dup = new QPushButton(QStringLiteral("DuplicarePozitie"), this);
    dup->setObjectName(QStringLiteral("btnDuplicarePozitie"));
    // Goes through runReported because an exception must not leave a slot called by Qt; the
    // grid-style button does the same.
    connect(dup, &QPushButton::clicked, this, [this] { core::runReported([this] { DuplicarePozitie(); }); });
    auto* stil = new QPushButton(QStringLiteral("Salvare/Restaurare Mod Prezentare Grid"), this);
    stil->setObjectName(QStringLiteral("btnGridStyle"));
    connect(stil, &QPushButton::clicked, this, [this] {
        core::runReported([this] {
            ui::WaitCursor wait;
            gridtools::afiseazaStiluriGrid(QStringLiteral("ScadentarLeasing"), grid());
        });
    });
    buttonRow()->insertWidget(0, dup);
    buttonRow()->addWidget(stil);
}

void TfrmDocScadentarLeasing::formShow()
{
    // The schedule of the editor's current contract, read again each time.
    Dataset* ds = dataset();
    const Dataset* c = frmFurnizorContract_Leasing ? frmFurnizorContract_Leasing->dsDoc : nullptr;
    const bool any = c && c->isOpen() && c->currentRow() >= 0;
    ds->close();
    // The type is given explicitly because a null value carries none. SQL `=` is never true for
    // null, so without a contract the query returns no instalments instead of failing.
    ds->setParam(QStringLiteral("pdata_doc"), any ? c->value(QStringLiteral("data_doc")) : QVariant(), ParamType::Date);
    ds->setParam(QStringLiteral("ptip_doc"), any ? c->value(QStringLiteral("tip_doc")) : QVariant(), ParamType::Text);
    ds->setParam(QStringLiteral("pnr_doc"), any ? c->value(QStringLiteral("nr_doc")) : QVariant(), ParamType::Text);
    // The base class comes last: the new parameters must be in place before it does its own work
    // for the show.
    NomenclatureForm::formShow();
}

void TfrmDocScadentarLeasing::DuplicarePozitie()
{
    Dataset* ds = dataset();
    if (!ds->isOpen() || ds->isEmpty())
        return;
    core::DuplicarePozitiePg(*ds);
}

void registerLeasingForms()
{
    ui::registerFormClass<TfrmFurnizorContract_Leasing>(QStringLiteral("TfrmFurnizorContract_Leasing"));
    ui::registerFormClass<TfrmFurnizorContract_LeasingCauta>(QStringLiteral("TfrmFurnizorContract_LeasingCauta"));
    ui::registerFormClass<TfrmDocScadentarLeasing>(QStringLiteral("TfrmDocScadentarLeasing"));
}

} // namespace yrk::orders
