/*
 * Edits internal supplier invoices through a header dataset that holds every invoice of a period
 * instead of a single document. The static description() adapts the spec of TfrmFurnizorFactFI,
 * and the constructor passes it to that base class before it installs its own dataset handlers,
 * captions and date pickers. Showing the form goes through openDocument() to citestePerioada(),
 * which binds the values built by perioada() and opens the header list, then the positions. Saving
 * or deleting a position refreshes dsDocPozSum and dsDocRest first and then calls CalcValFact(),
 * because the totals are computed from the refreshed sums.
 */
#include "frmfurnizorfacturiinterne.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <map>

namespace yrk::invoices {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;
using docbase::entries;
using docbase::openOrRefresh;

namespace {

// The period list: every invoice of the period, of the issuer's work point
// unless he may change work points. Values are bound, never pasted.
const char* const kListaPerioada = R"(
select doc.*, null::text as import_anaf
  from doc
 where doc.data_doc between :pDataS and :pDataSf and doc.tip_doc = 'FactFI'
   and (cast(:pToatePunctele as boolean) or doc.eu_punct_lucru = :pPunctLucru)
 order by doc.data_doc, doc.nr_doc
)";

} // namespace

// Static because the constructor needs the result for its base class, before any member of this
// object exists.
docbase::EditorSpec TfrmFurnizorFacturiInterne::description()
{
    // Starts from a full copy, so each setting not assigned below keeps the newer editor's value;
    // a new setting there reaches this editor too.
    docbase::EditorSpec s = TfrmFurnizorFactFI::description();
    s.className = QStringLiteral("TfrmFurnizorFacturiInterne");
    s.caption = QStringLiteral(" Factura Furnizor");
    // The placeholders of this text must stay in step with the names set in perioada().
    s.headerSql = QString::fromLatin1(kListaPerioada);
    // The same class name is looked up in formClose() to close the list with the editor, so the
    // two strings must change together.
    s.searchListClass = QStringLiteral("TfrmFurnizorFacturiInterne_Cauta");
    s.helpPage = QStringLiteral("help_yrk/frmFurnizorFacturiInterne.htm");
    // Cleared explicitly, since the copied spec would otherwise keep the newer editor's page.
    s.helpImportPage.clear();
    // Its own buttons and its close word the guard as its header panel does.
    s.ownGuardText = QStringLiteral("Apasati Commit sau RollBack..");
    // Its own table: the same actions under the older captions.
    s.buttons = {{QStringLiteral(" Menu")},
                 {QStringLiteral(" Provenienta")},
                 {QStringLiteral(" Cautare")},
                 {QStringLiteral(" Emitere NIR"), QStringLiteral("FacturiInterne/Emitere NIR")},
                 {QStringLiteral(" Contare")},
                 {QStringLiteral(" Plati")},
                 {QStringLiteral(" Garantii")},
                 {QStringLiteral(" Diverse Plati")},
                 {QStringLiteral(" Plati Directe"),
                  {},
                  entries({{"Din casa", nullptr},
                           {"Din Deconturi", nullptr},
                           {"CEC-uri", nullptr},
                           {"Bilete la Ordin", nullptr},
                           {"DIV_PL", nullptr}}),
                  QStringLiteral("Rest Plati Directe")},
                 {QStringLiteral(" Diminuari"), {}, entries({{"Diminueaza", nullptr}, {"Este Diminuata", nullptr}})},
                 {QStringLiteral(" PostcalculNiv3"), QStringLiteral("Postcalcul Niv3")},
                 {QStringLiteral(" Autofacturare")},
                 {QStringLiteral("Informatii Buget")},
                 {QStringLiteral("Diferente curs"), QStringLiteral("Furnizor_dif_curs")}};
    // This assignment discards the inherited menu, so it has to come before the entries appended
    // below.
    s.menu = {{QStringLiteral("GenerareFactura"),
               {},
               entries({{"din Avize", "FacturiInterne/din Avize"},
                        {"din Comenzi", "FacturiInterne/din Comenzi"},
                        {"din Facturi Furnizori", nullptr},
                        {"din Licitatii", nullptr},
                        {"din Clienti Turism", nullptr},
                        {"din Vanzari Custodie", nullptr}})},
              {QStringLiteral("GenerareFacturaDinComandaHolding ")},
              {QStringLiteral("Anulare Generare Factura")},
              {QStringLiteral("Copiere factura"), {}, entries({{"Negru", nullptr}, {"Rosu", nullptr}})}};
    // These follow the four submenus and single entries above in the order written here. A second
    // string is given where the action's name differs from the caption shown.
    for (auto& e :
         entries({{"Completare tip_tratare_tva", "Completare TipTratareTVA"},
                  {"Diferente preturi achizitie", nullptr},
                  {"Nir Asociat", nullptr},
                  {"Emitere NIR cu Adaos", "FacturiInterne/Emitere NIR cu Adaos"},
                  {"Emitere NIR,BC,NP", nullptr},
                  {"Emitere AVZ_F", "FacturiInterne/Emitere AVZ_F"},
                  {"Anulare generare AVZ_F", "FacturiInterne/Anulare generare AVZ_F"},
                  {"Alte Contari", nullptr},
                  {"Scadente multiple", nullptr},
                  {"Import pozitii factura", nullptr},
                  {"Import pozitii factura prin coduri", nullptr},
                  {"Import factura IATA", nullptr},
                  {"Import factura GoGlobal ", nullptr},
                  {"Import factura Kourkounis / Thassos", nullptr},
                  {"Import factura asigurari Mondial", nullptr},
                  {"Articole facturate anterior pe comanda", nullptr},
                  {"Propagare preturi pe pozitii avize cu pret 0", nullptr},
                  {"Valoare factura in pret vinzare", nullptr},
                  {"Listare etichete cod bare", nullptr},
                  {"Vizualizare document scanat", nullptr},
                  {"Marire Pret cu Procent", nullptr},
                  {"Modificare Pret pe Factura si NIR asociat", "Modificare Pret in cascada pe NIR-uri generate"},
                  {"ContinutDocument", "Continut Document"}}))
        s.menu.push_back(e);
    // Its own grid: its columns in its order, captioned by their names but
    // for a few; the lookups are the newer editor's, and there is no excise.
    const std::pair<const char*, const char*> coloane[] = {{"scv", nullptr},
                                                           {"articol", nullptr},
                                                           {"detaliu_articol", nullptr},
                                                           {"um", nullptr},
                                                           {"cant", nullptr},
                                                           {"pret", nullptr},
                                                           {"val_poz_recalc", "val_poz"},
                                                           {"proc_tva", nullptr},
                                                           {"conts", nullptr},
                                                           {"conta", nullptr},
                                                           {"proc_deductibilitate", "proc_ded"},
                                                           {"greutate_neta", nullptr},
                                                           {"gr_chelt_ven_postc", nullptr},
                                                           {"com_int", nullptr},
                                                           {"nr_obiect", nullptr},
                                                           {"loc", nullptr},
                                                           {"tip_tratare_tva", nullptr},
                                                           {"proc_tva_inclus", nullptr},
                                                           {"data_doc_initial", nullptr},
                                                           {"tip_doc_initial", nullptr},
                                                           {"nr_doc_initial", nullptr},
                                                           {"scv_initial", nullptr},
                                                           {"grad_alcoolic", nullptr},
                                                           {"val_lei_acciza", nullptr},
                                                           {"lot", nullptr},
                                                           {"data_expirare", nullptr},
                                                           {"activitate", nullptr},
                                                           {"sursa_finantare", nullptr},
                                                           {"nr_pachete", "nr_colete"},
                                                           {"locatie_magazie", "loc_colet"},
                                                           {"capitol_bugetar", nullptr},
                                                           {"data_incep", nullptr},
                                                           {"data_sf", nullptr},
                                                           {"adaos", nullptr},
                                                           {"proc_adaos", nullptr},
                                                           {"proc_discont_emitent", nullptr},
                                                           {"da_nu_nevoi_firma", nullptr},
                                                           {"nr_luni_garantie", nullptr},
                                                           {"da_nu_avans", nullptr},
                                                           {"data_confirmare", nullptr},
                                                           {"da_nu_repartizabil_marfa", nullptr},
                                                           {"col_jurnal_v", nullptr},
                                                           {"tip_deductibilitate", nullptr},
                                                           {"magazie", nullptr},
                                                           {"cod_rezervare_furn", nullptr},
                                                           {"detaliu_text", nullptr}};
    // Collected in a separate vector because s.positionColumns is still being searched while the
    // new list grows.
    std::vector<grid::ColumnSpec> cols;
    // The order of the table becomes the order of the grid. For example, val_poz_recalc is headed
    // "val_poz", while um has a null caption and is headed "um".
    for (const auto& [field, caption] : coloane) {
        // Matches by field name alone, so a column renamed in the newer editor silently loses its
        // settings here and falls to the plain form below.
        const auto newer = std::find_if(s.positionColumns.begin(), s.positionColumns.end(),
                                        [f = QLatin1String(field)](const grid::ColumnSpec& c) { return c.field == f; });
        // A match is copied whole, which carries over its lookups; a field unknown to the newer
        // editor gets a plain column made from its name.
        grid::ColumnSpec c = newer != s.positionColumns.end() ? *newer : grid::column(field, field);
        // Set in both cases, so a copied column never keeps the newer editor's caption.
        c.caption = QString::fromLatin1(caption ? caption : field);
        cols.push_back(c);
    }
    // Replaces the whole list: a column of the newer editor that is not named in the table above
    // disappears from this grid.
    s.positionColumns = cols;
    // The chooser goes with its column, as acciza_id is not among the fields listed above.
    s.positionChoosers.erase(QStringLiteral("acciza_id"));

    // The invoice and its receipt print from the local report projects, with
    // the template chooser: no list of service templates beside them.
    s.templateKind.clear();
    s.positionButtons = {{QStringLiteral("Print Factura")},
                         {QStringLiteral("Print NIR"), QStringLiteral("FacturiInterne/Print NIR")},
                         {QStringLiteral("&DuplicarePozitieFactura"), QStringLiteral("Duplicare Pozitie")}};
    return s;
}

// The unqualified description() is this class's own, not the base's, so the base is built from the
// adapted spec.
TfrmFurnizorFacturiInterne::TfrmFurnizorFacturiInterne(QWidget* parent) : TfrmFurnizorFactFI(description(), parent)
{
    // With several instances the last one created is the one the global pointer names; the
    // destructor allows for this.
    frmFurnizorFacturiInterne = this;

    // The returned layout is kept because both date pickers are added to it further down.
    QHBoxLayout* bar = useListNavigation();

    // The list keeps a saved invoice where it is: it is not read again.
    dsDoc->afterPost = [this](Dataset&) {
        // The saved header can change what remains to pay, so this dataset is refreshed even
        // though the list itself is left alone.
        openOrRefresh(dsDocRest);
        if (CodArt && isVisible())
            CodArt->setFocus();
    };
    // Assigning the handler replaces the one held before; the work is in positionSaved().
    dsDocPoz->afterPost = [this](Dataset&) { positionSaved(); };
    // Same refresh as after a save, but without rereading the line, which no longer exists. The
    // sums must be refreshed before CalcValFact() reads them, or the totals would still include
    // the deleted line.
    dsDocPoz->afterDelete = [this](Dataset&) {
        openOrRefresh(dsDocPozSum);
        openOrRefresh(dsDocRest);
        CalcValFact();
    };

    // The name must equal the button's caption in description(), which is also what actionButton()
    // is asked for.
    addLocalAction(QStringLiteral("Informatii Buget"), [this] { informatiiBuget(); });
    // Only budget accounting offers it; hidden before the window takes its
    // size, so that the row of actions fits the screen.
    if (QPushButton* b = actionButton(QStringLiteral("Informatii Buget")))
        b->setVisible(core::gContabilitateBugetara);
    // Runs in the constructor body because it renames widgets that the base constructor has
    // already placed on the header panel.
    captiiVechi();

    // The date goes through dataAleasa() rather than straight to a field, since it fills three
    // fields and only on a new invoice.
    dtpData = addDatePicker(bar, QStringLiteral("Data"), "dtpData", [this](const QDate& d) { dataAleasa(d); });
    dtpIncoterms =
        addFieldDatePicker(bar, QStringLiteral("DataINCOTERMS"), "dtpIncoterms", QStringLiteral("data_incarcare"));
    // Leaving "DataINCOTERMS" is leaving "Data"; leaving "Capitol Bugetar" is
    // leaving the days to pay.
    if (ui::DbEdit* e = edit(QStringLiteral("data_incarcare")))
        e->onExit = [this] { dataDocExit(); };
    // The box may be absent, hence the test; the handler is then simply not installed.
    if (ui::DbEdit* e = edit(QStringLiteral("capitol_bugetar")))
        e->onExit = [this] { zileScadentaExit(); };
    updateActionStates();
}

TfrmFurnizorFacturiInterne::~TfrmFurnizorFacturiInterne()
{
    // Cleared only if it still names this instance, so that destroying an older form does not drop
    // the pointer to a newer one.
    if (frmFurnizorFacturiInterne == this)
        frmFurnizorFacturiInterne = nullptr;
}

void TfrmFurnizorFacturiInterne::CalcValFact()
{
    // Without an open record there is nowhere to put the totals; handlers may call this at any
    // time.
    if (!dsCalcule->isOpen())
        return;
    const docbase::InvoiceFigures h = headerFigures();
    // Takes the stated values less the sums of the lines: a typed total of 119 against lines
    // adding to 119.01 gives a difDocCalc of -0.01.
    Totals t = calcValFact(h, PositionSums::fromDataset(*dsDocPozSum));
    // The first valRest comes from the header figures alone; restCurent() receives it and its
    // result takes its place.
    t.valRest = restCurent(h, t.valRest);
    // Rounding comes last, so it also covers the value from restCurent() and removes the binary
    // residue of the subtractions. An exact half goes to the even digit: 0.03125 becomes 0.0312
    // and 0.09375 becomes 0.0938.
    for (double* v : {&t.difDocCalc, &t.difMarfaCalc, &t.difTvaCalc, &t.valDimin, &t.valIncpl, &t.valRest})
        *v = core::roundHalfEven(*v, 4);
    dsCalcule->setTotals(t);
}

// Every showing brings the list back to the default period.
void TfrmFurnizorFacturiInterne::openDocument()
{
    const QDate today = ui::clock().today();
    // Both ends are included by the query's between, so a setting of 30 days covers 31 calendar
    // dates, today among them.
    citestePerioada(today.addDays(-core::gNrZilePrezentareDoc), today);
}

// Builds the same default period as openDocument(); change the two together, or the parameters
// given here will not match the list that is read on showing.
std::optional<db::Params> TfrmFurnizorFacturiInterne::showingListParams()
{
    const QDate today = ui::clock().today();
    return perioada(today.addDays(-core::gNrZilePrezentareDoc), today);
}

db::Params TfrmFurnizorFacturiInterne::perioada(const QDate& from, const QDate& to)
{
    // When pToatePunctele is true the condition on the work point holds for every row and
    // pPunctLucru has no effect; otherwise only invoices of that work point are returned.
    return db::Params()
        .set(QStringLiteral("pDataS"), from, ParamType::Date)
        .set(QStringLiteral("pDataSf"), to, ParamType::Date)
        .set(QStringLiteral("pToatePunctele"), core::gSchimbarePunctLucru)
        .set(QStringLiteral("pPunctLucru"), core::gPunctLucru, ParamType::Text);
}

// The dates are not swapped: with from later than to, the between matches nothing and the list is
// empty.
void TfrmFurnizorFacturiInterne::citestePerioada(const QDate& from, const QDate& to)
{
    // Lives until the end of the method, so it spans the closing, the opening and the final record
    // update. It is given the same parameters that are bound below.
    const OpeningAction opening(*this, perioada(from, to));
    m_from = from;
    m_to = to;
    // The positions belong to the current header row, so they close before the header and open
    // again only after it has a row to stand on.
    dsDocPoz->close();
    dsDoc->close();
    dsDoc->setSql(m_headerSql);
    // Replaces the whole parameter set after the SQL text is in place and before open() needs it.
    dsDoc->params() = perioada(from, to);
    dsDoc->open();
    dsDocPoz->open();
    updateInregistrare();
}

void TfrmFurnizorFacturiInterne::afterOpenDocument()
{
    // The base goes first so that the visibility set below has the last word.
    TfrmFurnizorFactFI::afterOpenDocument();
    // The budget page waits for "Informatii Buget", which only budget
    // accounting offers.
    pgInformatii->setTabVisible(pgInformatii->indexOf(tabBuget), false);
    if (QPushButton* b = actionButton(QStringLiteral("Informatii Buget")))
        b->setVisible(core::gContabilitateBugetara);
    const QDate today = ui::clock().today();
    dtpData->setDate(today);
}

// The same boxes under the older editor's captions.
void TfrmFurnizorFacturiInterne::captiiVechi()
{
    // Keys are compared exactly, spaces included: " Valoare " is replaced but "Valoare" is not. No
    // new caption is itself a key, so a second run would change nothing.
    const std::map<QString, QString> captii = {
        {QStringLiteral("DataDoc"), QStringLiteral("Data")},
        {QStringLiteral("PL Partener"), QStringLiteral("PLPartener")},
        {QStringLiteral("Magazie"), QStringLiteral("Mag")},
        {QStringLiteral("PL"), QStringLiteral("PunctLucru")},
        {QStringLiteral("TVA"), QStringLiteral("%TVA")},
        {QStringLiteral("Obs"), QStringLiteral("Observatii")},
        {QStringLiteral("DataInchidere"), QStringLiteral("Data Inchidere")},
        {QStringLiteral("DataEmitere"), QStringLiteral("Data Emitere")},
        {QStringLiteral("ZileScadenta"), QStringLiteral("Zile Scadenta")},
        {QStringLiteral("DataScadenta"), QStringLiteral("Data Scadenta")},
        {QStringLiteral("ModLivMarfa"), QStringLiteral("INCOTERMS")},
        {QStringLiteral("GrFactura"), QStringLiteral("Crit.Gr.Factura")},
        {QStringLiteral("ComInt"), QStringLiteral("Com_int")},
        {QStringLiteral("TipFactura"), QStringLiteral("Tip factura")},
        {QStringLiteral("SursaFinantare"), QStringLiteral("Sursa Finantare")},
        {QStringLiteral("CapitolBugetar"), QStringLiteral("Capitol Bugetar")},
        {QStringLiteral(" Valoare DocumentFurnizor/ Calculata/ Diferente "),
         QStringLiteral(" Valoare DocumentFurnizor/Calculata/Diferente ")},
        {QStringLiteral(" Valoare "), QStringLiteral("Valoare")},
        {QStringLiteral("TVA la Incasare"), QStringLiteral("tva_la_incasare")},
        {QStringLiteral("Factura cu TVA la Incasare"), QStringLiteral("Factura cu tva la incasare")},
    };
    // A text missing from the map is returned unchanged, so boxes without an older caption keep
    // theirs.
    const auto rename = [&captii](const QString& text) {
        const auto it = captii.find(text);
        return it == captii.end() ? text : it->second;
    };
    // Only labels in the label column of a form layout are touched; rows with no item there, or
    // with another kind of widget, are skipped.
    for (QFormLayout* f : pnlAntet->findChildren<QFormLayout*>())
        for (int r = 0; r < f->rowCount(); ++r)
            if (QLayoutItem* item = f->itemAt(r, QFormLayout::LabelRole))
                if (auto* label = qobject_cast<QLabel*>(item->widget()))
                    label->setText(rename(label->text()));
    for (QGroupBox* g : pnlAntet->findChildren<QGroupBox*>())
        g->setTitle(rename(g->title()));
    for (QCheckBox* c : pnlAntet->findChildren<QCheckBox*>())
        c->setText(rename(c->text()));
    // Named directly because the loops above reach only form labels, group boxes and check boxes.
    lblTvaLaIncasare->setText(rename(lblTvaLaIncasare->text()));
    pgInformatii->setTabText(pgInformatii->indexOf(tabBuget), QStringLiteral("Informatii buget"));
    // The page is addressed by position, so inserting a tab before it would put this caption on
    // the wrong page.
    pgInformatii->setTabText(0, QStringLiteral(" Scadenta "));
}

void TfrmFurnizorFacturiInterne::informatiiBuget()
{
    const int i = pgInformatii->indexOf(tabBuget);
    // The tab's own visibility is the state, with no separate flag, so the toggle stays right
    // after afterOpenDocument() hides the page.
    pgInformatii->setTabVisible(i, !pgInformatii->isTabVisible(i));
}

void TfrmFurnizorFacturiInterne::dataAleasa(const QDate& d)
{
    // A saved invoice being edited is not in Insert either, so its dates stay as they are.
    if (dsDoc->state() != Dataset::Insert)
        return;
    // The due date starts equal to the invoice date, that is with zero days to pay, until it is
    // changed.
    for (const char* f : {"data_doc", "data_emitere", "data_scadenta"})
        dsDoc->setValue(QString::fromLatin1(f), d);
}

void TfrmFurnizorFacturiInterne::dataIncotermsAleasa(const QDate& d)
{
    // Unlike dataAleasa() there is no test of the dataset's state here.
    writeHeaderDate(QStringLiteral("data_incarcare"), d);
}

// A saved position: the sums and totals again, the grid left on the line.
void TfrmFurnizorFacturiInterne::positionSaved()
{
    // The line is reread first, then the sums and the rest that depend on it; CalcValFact() comes
    // last because it computes from them.
    rereadSavedPosition();
    openOrRefresh(dsDocPozSum);
    openOrRefresh(dsDocRest);
    CalcValFact();
}

void TfrmFurnizorFacturiInterne::formClose()
{
    // The companion list works on this editor's period, so it is closed before the editor itself;
    // nothing happens if none exists.
    if (ui::Form* list = ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorFacturiInterne_Cauta")))
        list->close();
    TfrmFurnizorFactFI::formClose();
}

} // namespace yrk::invoices
