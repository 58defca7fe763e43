/*
 * Shows the main window of the "Furnizori" module: a tree of the menu entries granted to the
 * issuer, whose entries open the screens of the program. The constructor ends in FormCreate, which
 * reads the caption language, then the granted paths, and builds nodes that carry an untranslated
 * id beside their label. A click or Enter passes that id to openMenuEntry, which looks it up in
 * dispatchTable, creates the screens through the form registry and shows them. Hooks in the table
 * set globals that tell a shared screen which entry opened it. Closing the window ends the
 * program, after a check for pending edits and the logout record. The data module must exist
 * before the window is built.
 */
#include "frmmenufurnizor.h"

#include "dmyrk.h"
#include "errorreport.h"
#include "lockdates.h"
#include "traducere.h"

#include "platform/db/error.h"
#include "platform/ui/qttexts.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QtDebug>
#include <map>

namespace yrk::core {

using DispatchEntry = TfrmMenuFurnizor::DispatchEntry;
using AfterFn = decltype(DispatchEntry::after);

namespace {

// Granted menu paths of the issuer, one row per path from a granted top-level
// entry down to its deepest entry (four levels at most), labelled in the
// issuer's language. A path is listed only when its deepest entry is granted;
// the entries between need no grant of their own.
const char* const kSqlMeniu = R"(
select a.emitent, a.aplicatie,
       coalesce(lb.menuyrk_lang, b.menuyrk) as nod_1, b.scv as scv_1, b.menuyrk as id_traducere,
       coalesce(lc.menuyrk_lang, c.menuyrk) as nod_2, c.scv as scv_2, c.menuyrk as id_traducere_1,
       coalesce(ld.menuyrk_lang, d.menuyrk) as nod_3, d.scv as scv_3, d.menuyrk as id_traducere_2,
       coalesce(le.menuyrk_lang, e.menuyrk) as nod_4, e.scv as scv_4, e.menuyrk as id_traducere_3
from emitent_menuyrk a
join emitent on emitent.emitent = a.emitent
join menuyrk b on a.menuyrk = b.menuyrk and a.aplicatie = b.aplicatie and b.menuyrk_sup is null
left join menuyrk_lang lb on lb.menuyrk = b.menuyrk and lb.aplicatie = b.aplicatie and lb.lang = emitent.lang
left join menuyrk c on c.menuyrk_sup = b.menuyrk and c.aplicatie = b.aplicatie
left join menuyrk_lang lc on lc.menuyrk = c.menuyrk and lc.aplicatie = c.aplicatie and lc.lang = emitent.lang
left join menuyrk d on d.menuyrk_sup = c.menuyrk and d.aplicatie = c.aplicatie
left join menuyrk_lang ld on ld.menuyrk = d.menuyrk and ld.aplicatie = d.aplicatie and ld.lang = emitent.lang
left join menuyrk e on e.menuyrk_sup = d.menuyrk and e.aplicatie = d.aplicatie
left join menuyrk_lang le on le.menuyrk = e.menuyrk and le.aplicatie = e.aplicatie and le.lang = emitent.lang
where a.emitent = :emitent and a.aplicatie = 'Furnizori'
  and coalesce(e.menuyrk, d.menuyrk, c.menuyrk, b.menuyrk) in (select menuyrk from emitent_menuyrk where emitent = :emitent1)
order by a.emitent, scv_1, nod_1, scv_2, nod_2, scv_3, nod_3, scv_4, nod_4
)";

// Builds the usual kind of row, whose screens are shown in the order they are created, so the last
// one listed ends up in front. An entry that needs two different orders fills in DispatchEntry
// directly.
DispatchEntry entry(const char* id, std::initializer_list<const char*> forms, std::function<void()> before = {},
                    AfterFn after = {})
{
    QStringList names;
    for (const char* f : forms)
        names << QString::fromLatin1(f);
    return DispatchEntry{QString::fromLatin1(id), names, names, std::move(before), std::move(after)};
}

// Both flags are written together, here and in externalInvoices, so that a choice left by an
// earlier entry cannot leave the two set at once.
void internalInvoices()
{
    gFacturiInterne = true;
    gFacturiExterne = false;
}

void externalInvoices()
{
    gFacturiInterne = false;
    gFacturiExterne = true;
}

// TfrmFurnizoriTurism and TfrmFurnizoriTurismExcel are opened both by invoice entries and by
// "avize" entries; the text set here or in importAvize is what differs between them.
void importFacturi()
{
    gTipImport = QStringLiteral("facturi");
}
void importAvize()
{
    gTipImport = QStringLiteral("avize");
}

// The report catalogue lists the reports of the application it is given,
// through the parameter `aplicatie` of its two datasets.
void reportCatalogue(TfrmMenuFurnizor&, const QList<ui::Form*>& created)
{
    // `created` follows the order of the entry's create list, and openMenuEntry stops before this
    // hook if a screen could not be made, so the first element is the report screen.
    ui::Form* form = created.value(0);
    // The datasets are found by object name among the children of the screen, and a name that is
    // not found is skipped. gAplicatieRaport has its value by now, because the "Liste" entry sets
    // it in its before hook.
    for (const char* name : {"dsRaport_Clasa", "dsRaport"})
        if (auto* ds = form->findChild<db::Dataset*>(QString::fromLatin1(name)))
            ds->setParam(QStringLiteral("aplicatie"), gAplicatieRaport);
    form->setWindowTitle(QStringLiteral("Liste Furnizori"));
}

// The report launcher takes the application through its public field
// `paramAplicatie`.
void reportLauncher(TfrmMenuFurnizor& menu, const QList<ui::Form*>& created)
{
    gAplicatieRaport = QStringLiteral("Furnizori");
    // Runs after the screen is created but before it is shown, so the application is in place by
    // the time the clerk sees it.
    created.value(0)->setProperty("paramAplicatie", gAplicatieRaport);
    menu.lower();
}

void accountStatement(TfrmMenuFurnizor& menu, const QList<ui::Form*>&)
{
    gAplicatieRaport = QStringLiteral("Furnizori");
    menu.lower();
}

// Handles count up from 1 and are not handed out again after a probe is removed, so an old handle
// cannot remove a newer probe. The map is sorted by handle, which means probes are asked in the
// order they were registered.
struct Probes {
    int next = 1;
    std::map<int, std::function<bool()>> items;
};

Probes& probes()
{
    // Built on the first call, so a probe can be registered at any moment, even while other static
    // objects are still being set up.
    static Probes p;
    return p;
}

// findChildren searches the whole tree below the owner, so datasets owned by nested widgets count
// too.
bool holdsPendingEdit(const QObject* owner)
{
    const QList<db::Dataset*> datasets = owner->findChildren<db::Dataset*>();
    for (const db::Dataset* ds : datasets)
        if (ds->isEditing())
            return true;
    return false;
}

} // namespace

// The caller keeps the handle and must unregister the probe before anything it refers to is
// destroyed, since anyPendingEdit calls the probes that are still listed.
int registerPendingEditProbe(std::function<bool()> probe)
{
    const int handle = probes().next++;
    probes().items.emplace(handle, std::move(probe));
    return handle;
}

void unregisterPendingEditProbe(int handle)
{
    probes().items.erase(handle);
}

// Not a pure query: it first makes the open forms commit their typed text. That has to come before
// the searches, because they look for datasets in edit and would miss text that has not yet
// reached its record.
bool anyPendingEdit()
{
    // Text still typed in a cell of a window is an edit too; one its record
    // refuses is one for certain.
    const ui::FormRegistry& forms = ui::FormRegistry::instance();
    for (const QString& name : forms.registeredNames())
        if (ui::Form* form = forms.existing(name)) {
            try {
                form->commitTyping();
            } catch (...) {
                // The error itself is dropped here; the caller only learns that something is still
                // pending.
                return true;
            }
        }
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (holdsPendingEdit(w))
            return true;
    const ui::FormRegistry& registry = ui::FormRegistry::instance();
    for (const QString& name : registry.registeredNames())
        if (const ui::Form* form = registry.existing(name); form && holdsPendingEdit(form))
            return true;
    // The datasets of the data module belong to it and not to a window, so the searches above do
    // not reach them.
    if (dmYRK && holdsPendingEdit(dmYRK))
        return true;
    for (const auto& [handle, probe] : probes().items)
        if (probe && probe())
            return true;
    return false;
}

// Built on the first call and searched from the top by exact id, with case and blanks counting.
// The ids must therefore equal the menuyrk texts stored in the database: "Facturi Interne" opens
// an invoice screen with its search list, while "FacturiInterne" opens TfrmFurnizorFactFI_Cauta.
// Different ids may lead to one screen, as "Contracte Drepturi Autor nou" and "Contracte Drept
// Autor" do.
const std::vector<DispatchEntry>& TfrmMenuFurnizor::dispatchTable()
{
    static const std::vector<DispatchEntry> table = {
        entry("Facturi Interne", {"TfrmFurnizorFacturiInterne", "TfrmFurnizorFacturiInterne_Cauta"}, internalInvoices),
        entry("Facturi Externe", {"TfrmFurnizorFacturiExterne", "TfrmFurnizorFacturiExterne_Cauta"}, externalInvoices),
        entry("Import Facturi Turism", {"TfrmFurnizoriTurism"}, importFacturi),
        entry("Import Facturi Turism Excel", {"TfrmFurnizoriTurismExcel"}, importFacturi),
        entry("Import Facturi din Excel", {"TfrmImportFactFI_Excel"}, importFacturi),
        entry("Autofacturare din OP-uri", {"TfrmAutofacturareDinOP"}),
        entry("Import Avize Turism", {"TfrmFurnizoriTurism"}, importAvize),
        entry("Import Avize Turism Excel", {"TfrmFurnizoriTurismExcel"}, importAvize),
        entry("Import FactFE Veruzo", {"TfrmImportFactFE"}),
        entry("Import Ravezode FA_RUL", {"TfrmImportRavezode_FA_RUL"}),
        entry("Import Dedadodidevori FactFI", {"TfrmImportDedadodidevori_FactFI"}),
        entry("Import Dedadodidevori FactFI din Excel", {"TfrmImportDedadodidevori_FactFI_excel"}),
        entry("Import Facturi", {"TfrmImportFacturi"}),
        entry("Import Facturi Instructori (World Class)", {"TfrmImportFacturiInstructori_WorldClass"}),
        entry("Import Facturi UBER", {"TfrmImportFacturiUber"}),
        entry("Import Facturi SFINX", {"TfrmImportFacturiSfinxExcel"}),
        entry("Import Facturi si Plati Tale Travel", {"TfrmImportFacturiPlatiTaleTravel"}),
        entry("Import GTA", {"TfrmImpFactFurnizorGTA"}),
        entry("Import HOTELBEDS", {"TfrmImpFactFurnizorHOTELBEDS"}),
        entry("Import HOTELSPRO", {"TfrmImpFactFurnizorHOTELSPRO"}),
        entry("Import TRAVCO", {"TfrmImpFactFurnizorTRAVCO"}),
        entry("Import Facturi WIZZ AIR din OP", {"TfrmImpFactWIZZAIR_din_OP"}),
        entry("Import Produse Varu", {"TfrmImportProduseVaru"}),
        entry("Generare Aviz storno pe furnizor periodic", {"TfrmGenerareAvizStorno"}),
        entry("Import produse Vodire", {"TfrmImportProduseVirovo"}),
        entry("Import (Specific)", {"TfrmImportSpecificFurn"}),
        entry("Generare Doc. Furnizor din Doc. Client in Holding", {"TfrmFactCIHolding"}),
        entry("Modifica preturi pe AVZ_FsiNIR din FactFI Holding", {"TfrmModifPreturiAvizSiNIR"}),
        entry("Avize", {"TfrmFurnizorFactNesosite", "TfrmFurnizorFactNesosite_Cauta"}),
        entry("Avize Furnizor", {"TfrmAVZ_F", "TfrmAVZ_F_Cauta"}),
        entry("DVI", {"TfrmDVI", "TfrmDVI_Cauta"}),
        entry("CMR", {"TfrmCMRfurn"}),
        entry("Vouchere Turism", {"TfrmVoucher_turism", "TfrmVoucher_turism_Cauta"}),
        entry("Analiza Vouchere Turism", {"TfrmAnalizaVouchere_turism"}),
        entry("Transmisie articole catre casa de marcat PSS", {"TfrmTransmitereArtCasaDeMarcatPSS"}),
        entry("Import date de la casa de marcat PSS", {"TfrmImportDateCasaDeMarcatPSS"}),
        entry("Import XML DataKlas", {"TfrmImportXMLDataKlas"}),
        entry("Comenzi Furnizor(vechi)", {"TfrmFurnizorComanda", "TfrmFurnizorComanda_Cauta"}),
        entry("Comenzi Furnizor", {"TfrmFurnizorComanda_pg", "TfrmFurnizorComanda_Cauta_pg"}),
        entry("Comenzi de Transport", {"TfrmFurnizorComandaTransport", "TfrmFurnizorComandaTransport_Cauta"}),
        entry("Analiza Comenzi Furnizor", {"TfrmAnalizaComenziFurnizor"}),
        entry("Analiza rest de livrat pe comenzi Furnizor", {"TfrmAnalizaRestDeLivratPeComenziFurnizor"}),
        entry("Analiza Comenzi furnizori AvzF FactFI", {"TfrmAnalizaComenziFiAvzFFactFI"}),
        entry("Rest de Incasat Scadente Multiple", {"TfrmRestdeIncasatScadenteMultiple"}),
        entry("Analiza descarcare 371 DuduZovuv", {"TfrmAnaliza371_duduzovuv"}),
        entry("Livrari", {"TfrmFurnizorContract_Livrari", "TfrmFurnizoriContractLivrari_Cauta"}),
        entry("Clauze", {"TfrmFurnizorContract_Clauze", "TfrmFurnizorContract_Clauze_Cauta"}),
        entry("Leasing", {"TfrmFurnizorContract_Leasing", "TfrmFurnizorContract_LeasingCauta"}),
        entry("Servicii", {"TfrmFurnizorContractServicii", "TfrmFurnizorContractServicii_Cauta"}),
        entry("Analiza adaosuri", {"TfrmAnalizaAdaosuri"}),
        entry("Analiza Promotii", {"TfrmAnalizaPromotii"}),
        entry("Analiza cod_ean dublate", {"TfrmAnalizaCodEanDublate"}),
        entry("Monitorizare erori CodBare, PretVanz NIR, %Adaos", {"TfrmMonitorizareEroriCBPretVanz"}),
        entry("Corectare preturi de vanzare lipsa", {"TfrmCorectarePreturiVanzareLipsa"}),
        entry("Corectare coduri de bare lipsa", {"TfrmCorectareCodurideBareLipsa"}),
        entry("Inventariere PAD", {"TfrmInventarierePad", "TfrmInventarierePad_Cauta"}),
        entry("Stoc curent cumulat pe furnizori", {"TfrmStocCurentCumulatFz"}),
        entry("Vizualizare Contracte Furnizori", {"TfrmVizualizareContracteFurnizori"}),
        entry("Analiza Contracte", {"TfrmContr_Cmd_FactFI"}),
        entry("Analiza facturare contracte servicii in perioada", {"TfrmAnalizaFacturareContrServInPer"}),
        // the id of this entry ends in a blank
        entry("Contracte Drepturi Autor ", {"TfrmContracteDrepturiAutor_Nou"}),
        entry("Contracte Drepturi Autor nou", {"TfrmContracteDrepturiAutorNou"}),
        entry("Istoric vanzari titluri pe autori", {"TfrmIstoricVanzTitluriAutori"}),
        entry("Drepturi autori pe titluri la data", {"TfrmDrepturiAutoriTitluriLaData"}),
        entry("Contracte Drept Autor", {"TfrmContracteDrepturiAutorNou"}),
        entry("Analiza Vanzari Contracte Drepturi Autor", {"TfrmAnalizaVanzariContracteDrepturiAutor"}),
        entry("Analiza Drepturi Autor detaliat", {"TfrmAnalizaDrepturiAutorDetaliat"}),
        entry("Analiza Vanzari Contracte Drepturi Autor (Nou)", {"TfrmAnalizaVanzariContrDrepturiAutorNou"}),
        entry("Analiza Contracte cu Termen Scadent in Perioada", {"TfrmAnalizaContracteCuTermenScadentInPerioada"}),
        entry("Analiza Contracte cu Tiraj Epuizat in Perioada", {"TfrmAnalizaContracteCuTirajEpuizatInPerioada"}),
        entry("Analiza Rest de Plata pe Autori", {"TfrmAnalizaRestDePlataPeAutori"}),
        entry("Preturi la Furnizori", {"TfrmPreturi_Furnizor"}),
        // the search list is made first but comes to the front last
        DispatchEntry{QStringLiteral("Analiza Necesar de Aprovizionat"),
                      {QStringLiteral("TfrmNecesar_Cauta"), QStringLiteral("TfrmAnalizaNecesarAprovizionat")},
                      {QStringLiteral("TfrmAnalizaNecesarAprovizionat"), QStringLiteral("TfrmNecesar_Cauta")},
                      {},
                      {}},
        entry(
            "Liste", {"TfrmRaport"}, [] { gAplicatieRaport = QStringLiteral("Furnizori"); }, reportCatalogue),
        entry("Liste Noi", {"TfrmRaportNou"}, {}, reportLauncher),
        entry("Extras de cont", {"TfrmConfirmareSoldFurnizor"}, {}, accountStatement),
        entry("Generare Facturi din Avize", {"TfrmAVZ_FFactFI"}),
        entry("Analiza Generare Facturi din Avize", {"TfrmVerifAVZ_FFactFI"}),
        entry("Blocari", {"TfrmFurnizoriBlocari"}),
        entry("Cerere oferta aprovizionare", {"TfrmCerereAprovizionare"}),
        entry("Program achizitii anual", {"Tfrmprogram_achizitii_anual"}),
        entry("Preluare capitole bugetare pe documente cumparare", {"TfrmCapitoleBugetare_DocPoz"}),
        entry("FacturiInterne", {"TfrmFurnizorFactFI_Cauta"}, internalInvoices),
    };
    return table;
}

TfrmMenuFurnizor::TfrmMenuFurnizor(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmMenuFurnizor"));
    setWindowTitle(QStringLiteral("Furnizori"));
    resize(300, 640);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIndentation(19);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setMouseTracking(true);
    TreeView1->setStyleSheet(QStringLiteral("QTreeWidget { background-color: #FFFFE1; }"));

    Label1 = new QLabel(QStringLiteral("RIZe Zavureve RO v 14.03.2025 12:00"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("QLabel { background-color: #FF8000; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(Label1);

    dsMeniu = new db::Dataset(dmYRK->conYRK, this);
    dsMeniu->setObjectName(QStringLiteral("dsMeniu"));
    dsMeniu->setSql(QString::fromUtf8(kSqlMeniu));
    dsMeniu->setReadOnly(true);

    // The signal comes for groups as well as for entries, so openMenuEntry has to tell the two
    // apart.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { TreeView11Click(item); });
    // A clerk who walks the tree with the arrows opens the entry with Enter.
    TreeView1->installEventFilter(this);
    // Expanding or collapsing a node selects it, as a click would.
    connect(TreeView1, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { TreeView1->setCurrentItem(item); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { TreeView1->setCurrentItem(item); });

    // Comes last because it fills TreeView1 and uses dsMeniu. An exception from its queries leaves
    // the constructor, and the window is then not created.
    FormCreate();
}

TfrmMenuFurnizor::~TfrmMenuFurnizor()
{
    // FormCreate skips the hook when the issuer has no rights, hence the test. A hook left in
    // place would go on being called after the window is gone.
    if (m_hook)
        ui::removeActivationHook(m_hook);
    if (frmMenuFurnizor == this)
        frmMenuFurnizor = nullptr;
    // gNodMeniu points into m_noduri, which dies with this window. It is cleared only if it refers
    // to one of these records, so a pointer set elsewhere survives.
    for (const TIDMenu& rec : m_noduri)
        if (&rec == gNodMeniu)
            gNodMeniu = nullptr;
}

// Gives the untranslated id that addNode stored, so opening an entry does not depend on the
// caption language; a null item gives an empty text.
QString TfrmMenuFurnizor::nodeId(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// A null parent makes a top-level node. The address of the record is taken after it is stored, so
// gNodMeniu refers to the copy in m_noduri and ends at the node added last.
QTreeWidgetItem* TfrmMenuFurnizor::addNode(QTreeWidgetItem* parent, const QString& text, const QString& id)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, id);
    m_noduri.push_back(TIDMenu{id});
    gNodMeniu = &m_noduri.back();
    return item;
}

// Looks for the id and not for one particular node: if two nodes share an id and one of them has
// children, the id counts as a group.
bool TfrmMenuFurnizor::isGroup(const QString& id) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->childCount() > 0 && nodeId(*it) == id)
            return true;
    return false;
}

// Compares the translated label, exactly and with case, and looks into collapsed branches too.
QTreeWidgetItem* TfrmMenuFurnizor::findNodeByText(const QString& text) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

namespace {

db::Params languageParams()
{
    return db::Params().set(QStringLiteral("emitent"), gEmitent);
}

// The query needs the issuer twice: `emitent` selects the paths, and `emitent1` checks that the
// deepest entry of a path is granted. Both must hold the same value.
db::Params menuParams()
{
    return db::Params().set(QStringLiteral("emitent"), gEmitent).set(QStringLiteral("emitent1"), gEmitent);
}

} // namespace

// Lists the two reads of FormCreate, in the same order and with parameters from the same helpers.
// A read added to or changed in FormCreate has to be changed here as well.
std::vector<std::pair<QString, db::Params>> TfrmMenuFurnizor::readsAtCreate()
{
    return {{dmYRK->dsEmitentLang->sql(), languageParams()}, {QString::fromUtf8(kSqlMeniu), menuParams()}};
}

void TfrmMenuFurnizor::FormCreate()
{
    move(0, 0);
    TreeView1->clear();

    db::Dataset& lang = *dmYRK->dsEmitentLang;
    // The dataset belongs to the data module and may still be open from another use, so it is
    // closed before its parameters are replaced, and again once the language is read.
    lang.close();
    lang.params() = languageParams();
    lang.open();
    gLimba = lang.field(QStringLiteral("lang")).asString().left(15);
    lang.close();
    // The program's own language is Romanian; an issuer with another caption
    // language meets Qt's English.
    ui::useRomanian(gLimba.isEmpty() || gLimba.compare(QLatin1String("RO"), Qt::CaseInsensitive) == 0);

    db::Dataset& ds = *dsMeniu;
    ds.close();
    ds.params() = menuParams();
    ds.open();
    // The window stays usable but empty: the clerk is told, no node is made and the activation
    // hook below is not registered.
    if (ds.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Nu aveti acordate drepturi detaliate pentru modulul Furnizori !"));
        ds.close();
        return;
    }

    // Each label field is followed, two places further on, by the untranslated
    // entry of its level.
    auto idAt = [&ds](int i) { return i + 2 < ds.fieldCount() ? ds.fieldAt(i + 2).asString() : QString(); };
    QTreeWidgetItem* current = nullptr;
    QString lastTopLabel;

    // A new top-level node and a chain of new children under it.
    auto addPath = [&] {
        // Fields are picked by name: of the columns of kSqlMeniu only the four labels contain
        // "nod", so the sort numbers and ids are passed over.
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString name = ds.fieldAt(i).name();
            const QString text = ds.fieldAt(i).asString();
            if (name.contains(QLatin1String("nod_1"))) {
                // In kSqlMeniu nod_1 is field 2, scv_1 field 3 and id_traducere field 4, so for i
                // = 2 the id comes from field 4. A column inserted between a label and its id
                // would give nodes the wrong id.
                current = addNode(nullptr, text, idAt(i));
                lastTopLabel = text;
            } else if (name.contains(QLatin1String("nod")) && !text.isEmpty()) {
                // Each deeper label hangs below the node just made. A path that ends early has
                // nulls in its remaining levels, and their empty labels add nothing.
                current = addNode(current, text, idAt(i));
            }
        }
    };

    // lastTopLabel starts empty, so without this flag a first path with an empty top label would
    // look like a repeat and get no top-level node.
    bool firstRow = true;
    for (ds.first(); !ds.eof(); ds.next()) {
        // Relies on the order by of the query, which keeps the paths of one top-level entry next
        // to each other.
        if (firstRow || ds.field(QStringLiteral("nod_1")).asString() != lastTopLabel) {
            firstRow = false;
            addPath();
            continue;
        }
        // Same top-level label as the previous path: every label is matched
        // against the whole tree, first node in tree order, so equal labels
        // in different branches share one node.
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString name = ds.fieldAt(i).name();
            const QString text = ds.fieldAt(i).asString();
            if (!name.contains(QLatin1String("nod")) || text.isEmpty())
                continue;
            // For the paths A/B/C and then A/B/D, the second row finds A and B, moving `current`
            // to each in turn, finds no D and adds it below B.
            if (QTreeWidgetItem* found = findNodeByText(text))
                current = found;
            else
                current = addNode(current, text, idAt(i));
        }
    }
    ds.close();

    // The last step on purpose: if a query above throws, no hook has been registered that the
    // destructor, which does not run then, would have to remove.
    m_hook = ui::addActivationHook(&TfrmMenuFurnizor::ScreenOnActiveFormChange);
}

// Puts the database name in front of the caption of the window that becomes active. With gBazaDate
// "firma", "Furnizori" becomes "FIRMA - Furnizori"; at the next activation the name is found in
// the caption and nothing is added. A caption that already contains the name in capitals is left
// alone as well.
void TfrmMenuFurnizor::ScreenOnActiveFormChange(QWidget* window)
{
    if (!window)
        return;
    const QString prefix = gBazaDate.toUpper();
    const QString caption = window->windowTitle();
    if (!caption.contains(prefix))
        window->setWindowTitle(prefix + QStringLiteral(" - ") + caption);
}

void TfrmMenuFurnizor::TreeView11Click(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString id = nodeId(item);
    // An error raised while a screen is created or opened is reported to the clerk here and does
    // not escape into the Qt event loop.
    runReported([&] { openMenuEntry(id); });
}

bool TfrmMenuFurnizor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric pad carries KeypadModifier, so that one is masked out before the
        // test for no modifiers. Enter with Ctrl, Shift or Alt goes on to the tree as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && TreeView1->currentItem()) {
            TreeView11Click(TreeView1->currentItem());
            // Returning true keeps the key from the tree, which would otherwise handle it a second
            // time in its own way.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Works in fixed steps: find the entry, check its screens, run `before`, create the screens, run
// `after`, show them. Hooks depend on this order, since `before` sets globals ahead of creation
// and `after` receives the finished screens.
void TfrmMenuFurnizor::openMenuEntry(const QString& id)
{
    const auto& table = dispatchTable();
    const auto it = std::find_if(table.begin(), table.end(), [&](const DispatchEntry& e) { return e.id == id; });
    if (it == table.end()) {
        // A group only opens below itself. An entry with nothing below it is
        // one the clerk chose to open: one that opens nothing is a stored
        // entry this program does not know (a misspelt or a newer id).
        if (isGroup(id))
            return;
        qWarning("menu entry \"%s\": no screen of the program has this id", qPrintable(id));
        ui::dialogs().warning(QStringLiteral("Intrarea de meniu \"%1\" nu deschide niciun ecran al acestui program. "
                                             "Anuntati administratorul programului.")
                                  .arg(id));
        return;
    }

    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The whole list is checked before anything is changed, so an unavailable screen leaves the
    // globals as they were and does not open half of a pair.
    for (const QString& name : it->create) {
        if (!registry.isRegistered(name)) {
            qWarning("menu entry \"%s\": the screen %s is not available", qPrintable(id), qPrintable(name));
            return;
        }
    }

    // Runs ahead of creation so that a screen can already read the globals while it is being
    // built.
    if (it->before)
        it->before();
    QList<ui::Form*> created;
    for (const QString& name : it->create) {
        ui::Form* form = registry.get(name);
        if (!form)
            return;
        created << form;
    }
    if (it->after)
        it->after(*this, created);
    // The screens are raised one after another, so the last name in `show` ends in front: for
    // "DVI" that is TfrmDVI_Cauta, with TfrmDVI behind it.
    for (const QString& name : it->show) {
        if (ui::Form* form = registry.existing(name)) {
            form->show();
            form->raise();
            form->activateWindow();
        }
    }
}

void TfrmMenuFurnizor::formShow()
{
    // The work below is done once per window. The flag is set before the reads, so showing the
    // window again does not repeat them, even if one of them failed.
    if (m_shown)
        return;
    m_shown = true;

    gAplicatie = QStringLiteral("Furnizori");

    // The dates are read first because fillLockDatesWindow takes them from the globals.
    readLockDates();
    fillLockDatesWindow();

    // The general database's login, begun at start-up, is finished here.
    db::Dataset& anaf = *dmYRK->dsServiciiWebAnaf;
    anaf.close();
    anaf.open();
    // Only a count of exactly 1 sets the address; with any other value gUrlServiciuWebAnaf keeps
    // what it held.
    if (anaf.field(QStringLiteral("nr")).asInt() == 1)
        gUrlServiciuWebAnaf = anaf.field(QStringLiteral("base_url_serviciu_web")).asString();
    anaf.close();
}

// The lock-dates window shows the day before each close date: the last day
// that is still locked.
void TfrmMenuFurnizor::fillLockDatesWindow()
{
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    if (!registry.isRegistered(QStringLiteral("TfrmFurnizoriBlocari")))
        return;
    // This creates the window if need be without showing it, so its labels are filled by the time
    // the "Blocari" entry opens it.
    ui::Form* blocari = registry.get(QStringLiteral("TfrmFurnizoriBlocari"));
    if (!blocari)
        return;
    // An unset date stays invalid after addDays, so its label turns blank and shows no made-up
    // day.
    auto shortDate = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); };
    auto setLabel = [blocari](const char* name, const QString& text) {
        if (auto* label = blocari->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(text);
    };
    // A close date of 1 April is shown as 31 March.
    setLabel("DBText1", shortDate(gDataCoContabilitate.addDays(-1)));
    setLabel("DBText2", shortDate(gDataCoPostcalcul.addDays(-1)));
    // gDataBlocare is shown as it stands, with no day taken off.
    setLabel("DBText3", shortDate(gDataBlocare));
}

void TfrmMenuFurnizor::formActivate()
{
    traducereLaActivare(this);
}

// Pending edits are checked before the logout is written, so a close refused for that reason
// leaves no "out" entry in the log.
bool TfrmMenuFurnizor::formCloseQuery()
{
    // Ending the program would drop what another window still has in edit.
    if (anyPendingEdit()) {
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
        return false;
    }
    // A logout that cannot be written keeps the program running.
    return runReported([] {
        // If this call throws, the row below is not written either and the window stays open.
        dmYRK->callLoginLogFunction(QStringLiteral("out"));
        dmYRK->insertLoginLogRow(QStringLiteral("out"));
    });
}

void TfrmMenuFurnizor::formClose()
{
    // The connections are shut only now, because the logout written in formCloseQuery still needs
    // them.
    dmYRK->closeConnections();
    // A `terminate` function, when one is set, takes the place of the normal exit.
    // QCoreApplication::exit merely asks the event loop to end, so the code after the loop still
    // runs.
    if (terminate)
        terminate(0);
    else
        QCoreApplication::exit(0);
}

} // namespace yrk::core
