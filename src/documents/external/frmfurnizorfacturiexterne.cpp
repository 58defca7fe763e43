/*
 * Runs the editor for external invoices of type FactFE. description() hands the base form its SQL,
 * columns, choosers and buttons; createDatasets() then hangs the record rules on the header and
 * line datasets. From there the datasets drive the work: new-record and before-post hooks fill
 * defaults, accounts and customs rates, while change hooks recompute the day count, the supplier
 * account and the cost group. The rest to pay, the reductions and the days to the due date are
 * held in dsCalcule, which must be open before they are computed. A lookup goes to its own branch
 * where it needs arguments or extra steps, otherwise to the tables at the top.
 */
#include "frmfurnizorfacturiexterne.h"

#include "docbase/articlepick.h"
#include "docbase/lookuptable.h"
#include "platform/grid/columntraits.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "externaltotals.h"
#include "invoices/accountsrule.h"
#include "nomenclatures/chooser.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace yrk::documents::external {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;
using docbase::openOrRefresh;
using nomenclatures::choose;

namespace {

// Shown by lookupHeader() when the chosen rate is empty, zero or negative, after the previous
// currency and rate are back in the record.
const QString kMesajCurs = QStringLiteral("Completati cursul monedei facturii la data facturii !");

// Read in two places: description() derives the column choosers from it and lookupPosition() runs
// it, so an entry changed here changes both. The article is absent because its choice goes through
// alegeArticol().
const docbase::LookupTable& positionLookups()
{
    // A cost object brings its cost centre, order and group whatever the
    // line held.
    static const docbase::LookupTable m =
        docbase::lookupsOf({"um", "conts", "conta", "com_int", "loc", "gr_chelt_ven_postc", "proc_tva",
                            "proc_tva_inclus", "tip_tratare_tva", "acciza_id", "capitol_bugetar"},
                           {{QStringLiteral("nr_obiect"),
                             {QStringLiteral("TfrmObiect_urm_chelt"),
                              {{"nr_obiect", "nr_obiect"},
                               {"loc", "loc"},
                               {"com_int", "com_int"},
                               {"gr_chelt_ven_postc", "gr_chelt_ven_postc"}}}}});
    return m;
}

// Holds the header fields whose lookup is a plain chooser run with no arguments. A field that
// needs the partner, the date or the document type passed along belongs in a branch of
// lookupHeader() instead.
const docbase::LookupTable& headerLookups()
{
    static const docbase::LookupTable m = docbase::lookupsOf(
        {"magazie_sursa", "eu_punct_lucru", "gr_doc"},
        {{QStringLiteral("tip_jurnal_c"), {QStringLiteral("TfrmTip_Jurnal_C"), {{"tip_jurnal_c", "tip_jurnal_c"}}}}});
    return m;
}

} // namespace

// Static, because the constructor passes its result to the base class before any member of this
// class exists. It must therefore depend on nothing held by the form.
docbase::EditorSpec TfrmFurnizorFacturiExterne::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmFurnizorFacturiExterne");
    s.caption = QStringLiteral("Facturi Externe");
    s.tipDoc = kTipDocFactFE;
    // These two choosers are opened by lookupHeader() with arguments, so they are not in
    // headerLookups() and have to be named here. They are inserted, not assigned, which leaves
    // other entries of the spec in place.
    s.headerChoosers.insert({{QStringLiteral("tip_doc_fel"), QStringLiteral("TfrmTip_doc_fel")},
                             {QStringLiteral("nr_doc_baza"), QStringLiteral("TfrmComandaContractFurnizor")}});
    // Each listed invoice's rest is shown in the list: the figures it takes
    // of the database (the value of its lines when it states none, the VAT
    // its supplier is not owed) are read with the list.
    s.headerSql = QStringLiteral(R"(
select doc.*,
       case when doc.val_mon is null then o_doc_valoare_pozitii(doc.data_doc, doc.tip_doc, doc.nr_doc) end
           as val_mon_pozitii
  from view_doc_tva_nedatorata doc
 where doc.tip_doc = 'FactFE' and doc.data_doc >= :pDataS
 order by doc.data_doc, doc.tip_doc, doc.nr_doc
)");
    // The header query has a lower date bound, :pDataS, and no upper one. Its case expression
    // leaves val_mon_pozitii null for an invoice that states val_mon, so the value of the lines is
    // worked out just for those that do not.
    s.listFromDate = true;
    // The lines are tied to the invoice by the whole key of date, type and number. With one of the
    // three dropped, lines of another document sharing the other two would appear in this one.
    s.positionsSql = QStringLiteral(R"(
select * from doc_poz
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.scv
)");
    // Each column marked lookup has its chooser in positionChoosers, filled further down, so a new
    // lookup column needs an entry there too. The formats of cant and pret show at most five
    // decimals.
    s.positionColumns = {
        grid::column("scv", "Scv"),
        grid::column("articol", "Articol", {.lookup = true}),
        grid::column("greutate_neta", "GrNeta"),
        grid::column("um", "UM", {.lookup = true}),
        grid::column("cant", "Cant", {.format = "0.#####;-0.#####"}),
        grid::column("pret", "Pret", {.format = "#,##0.#####"}),
        grid::column("volum_colet", "VolumColet"),
        grid::column("cod_colet", "CodColet"),
        grid::column("proc_taxa_vamala", "%TaxaVamala"),
        grid::column("tara_vanzare", "TaraOrigine"),
        grid::column("conts", "ContS", {.lookup = true}),
        grid::column("conta", "ContA", {.lookup = true}),
        grid::column("da_nu_repartizabil_marfa", "RepartizabilMarfa"),
        grid::column("lot", "Lot"),
        grid::column("data_expirare", "DataExpirare"),
        grid::column("com_int", "ComInt", {.lookup = true}),
        grid::column("nr_obiect", "NrObiect", {.lookup = true}),
        grid::column("loc", "Loc", {.lookup = true}),
        grid::column("gr_chelt_ven_postc", "GrCheltVenPostc", {.lookup = true}),
        grid::column("data_incep", "DataIncep"),
        grid::column("data_sf", "DataSf"),
        grid::column("detaliu_articol", "DetaliuArticol"),
        grid::column("proc_tva", "%TVA", {.lookup = true}),
        grid::column("tip_tratare_tva", "TipTratareTVA", {.lookup = true}),
        grid::column("val_lei_acciza", "ValLeiAcciza"),
        grid::column("acciza_id", "Acciza", {.lookup = true}),
        grid::column("da_nu_nevoi_firma", "NevoiFirma"),
        grid::column("da_nu_bun_de_capital", "BunDeCapital"),
        grid::column("proc_tva_inclus", "%TVAinclus", {.lookup = true}),
        grid::column("poz_tarifara", "PozTarifara"),
        grid::column("magazie", "Magazie"),
        grid::column("capitol_bugetar", "CapitolBugetar", {.lookup = true}),
        grid::column("detaliu_text", "DetaliuText"),
    };
    // The assignment replaces the whole map, so the entry for articol has to be added after it; in
    // the other order it would be lost.
    s.positionChoosers = docbase::choosersOf(positionLookups());
    s.positionChoosers[QStringLiteral("articol")] = QStringLiteral("TfrmArticol");
    s.searchListClass = QStringLiteral("TfrmFurnizorFacturiExterne_Cauta");
    s.helpPage = QStringLiteral("help_yrk/frmFurnizorFactCE.htm");
    s.actionGuardText = QStringLiteral("Apasati Commit sau RollBack..");

    // Captions shared with the internal invoice but meaning another window
    // here carry the document type in their id.
    s.buttons = {
        {QStringLiteral(" Listare"), QStringLiteral("FactFE/Listare")},
        {QStringLiteral(" Diminuari"),
         {},
         {{QStringLiteral("Diminueaza"), QStringLiteral("FactFE/Diminueaza")}, {QStringLiteral("Este Diminuata"), {}}}},
        {QStringLiteral(" Cautare"), {}},
        {QStringLiteral(" Plati"), QStringLiteral("FactFE/Plati")},
        {QStringLiteral(" Menu"), {}},
        {QStringLiteral(" Postcalcul"), QStringLiteral("Postcalcul Niv3")},
        {QStringLiteral(" Garantii"), QStringLiteral("FactFE/Garantii")},
        {QStringLiteral(" Conturi"), {}},
        {QStringLiteral(" DVI asociat"), {}},
        {QStringLiteral(" Reglari Plati"), {}},
        {QStringLiteral(" Autofacturare"), QStringLiteral("FactFE/Autofacturare")},
    };
    // An entry with sub-entries, such as GenerareFactura, carries an empty id itself and leaves
    // the ids to its children.
    s.menu = {
        {QStringLiteral("GenerareFactura"),
         {},
         {{QStringLiteral("din Comenzi"), {}}, {QStringLiteral("din Avize"), QStringLiteral("FactFE/din Avize")}}},
        {QStringLiteral("Alte Contari"), {}},
        {QStringLiteral("Provenienta"), {}},
        {QStringLiteral("Anulare generare din documentele de provenienta"), {}},
        {QStringLiteral("Import pozitii factura din excel"), QStringLiteral("FactFE/Import pozitii factura din excel")},
        {QStringLiteral("Receptie Depozit Externalizat"), {}},
        {QStringLiteral("Import Facturi WhiteDecor"), {}},
        {QStringLiteral("Copiere factura"),
         {},
         {{QStringLiteral("Negru"), QStringLiteral("FactFE/Negru")},
          {QStringLiteral("Rosu"), QStringLiteral("FactFE/Rosu")}}},
        {QStringLiteral("Emitere documente pentru TVA"), QStringLiteral("FactFE/Emitere documente pentru TVA")},
    };
    return s;
}

// buildHeader() calls dsCalcule for its amount and day boxes, so createDatasets() must come before
// the screen is built. The date pickers come last because they are placed on the bar that
// useListNavigation() returns.
TfrmFurnizorFacturiExterne::TfrmFurnizorFacturiExterne(QWidget* parent)
    : docbase::DocumentEditorForm(description(), parent)
{
    frmFurnizorFacturiExterne = this;
    createDatasets();
    buildUi();
    QHBoxLayout* bar = useListNavigation();
    // A cancel here asks nothing: only the older invoice editor asks.
    navAntet->confirmCancel = nullptr;
    dtpData = addFieldDatePicker(bar, QStringLiteral("Data"), "dtpData", QStringLiteral("data_doc"));
    // Given data_incarcare, the same field as the DataINCOTERMS box in the header.
    dtpIncoterms =
        addFieldDatePicker(bar, QStringLiteral("DataINCOTERMS"), "dtpIncoterms", QStringLiteral("data_incarcare"));
}

TfrmFurnizorFacturiExterne::~TfrmFurnizorFacturiExterne()
{
    // The global is cleared only while it still points to this form. If a second editor was built
    // in the meantime, it has put itself there, and clearing would cut it off.
    if (frmFurnizorFacturiExterne == this)
        frmFurnizorFacturiExterne = nullptr;
}

// Creates the helper datasets and attaches the callbacks that carry the rules of this document.
// The field handlers are attached in afterOpen, so they are set again on each opening of the
// dataset.
void TfrmFurnizorFacturiExterne::createDatasets()
{
    dsCalcule = new invoices::CalculeRecord(this);
    dsCalcule->setObjectName(QStringLiteral("dsCalcule"));

    // The three posting datasets serve applyAccountsRule() at save time; dsPart_mon_conta is also
    // used on its own when the currency changes.
    const invoices::AccountLookups conturi = invoices::accountLookups(this, kTipDocFactFE);
    dsRegula_contare = conturi.regulaContare;
    dsPart_mon_conta = conturi.partMonConta;
    dsverif_cont_moneda = conturi.verifContMoneda;
    // Finds the documents that name the current invoice as their base document. The type is fixed
    // in the SQL, so the master link below needs just the date and the number.
    dsDoc_DVI_U = readOnlyDataset("dsDoc_DVI_U", QStringLiteral(R"(
select data_doc, tip_doc, nr_doc from doc
 where data_doc_baza = :data_doc and tip_doc_baza = 'FactFE' and nr_doc_baza = :nr_doc
)"));
    dsDoc_DVI_U->setMaster(dsDoc, {{QStringLiteral("data_doc"), QStringLiteral("data_doc"), {}},
                                   {QStringLiteral("nr_doc"), QStringLiteral("nr_doc"), {}}});
    // Gives the parameters their types while there is no value yet. Until the header supplies one
    // they are null, and a comparison with null in SQL matches no row.
    dsDoc_DVI_U->setParam(QStringLiteral("data_doc"), QVariant(), ParamType::Date);
    dsDoc_DVI_U->setParam(QStringLiteral("nr_doc"), QVariant(), ParamType::Text);
    // The one parameter stands for both places the article is named.
    dsProc_vama = readOnlyDataset("dsProc_vama", QStringLiteral(R"(
select articol, proc_taxa_vamala from o_proc_taxa_vamala(:articol)
)"));
    // Looks an account up by the pair conts and conta, since the cost group belongs to the pair
    // and not to either half alone.
    dsConta = readOnlyDataset("dsConta", QStringLiteral(R"(
select conts, conta, gr_chelt_ven_postc from conta where conts = :conts and conta = :conta
)"));

    // Computed per row so that the list can show it. It goes through soldNeacoperit(), as
    // CalcRest() does, so a change to that formula reaches both the list and the header box.
    dsDoc->addCalculatedField(QStringLiteral("rest_de_plata"), db::FieldType::Float);
    dsDoc->onCalcFields = [this](Dataset& ds) {
        ds.setValue(QStringLiteral("rest_de_plata"), docbase::soldNeacoperit(recordFigures(ds)));
    };
    dsDoc->onNewRecord = [this](Dataset&) { headerNewRecord(); };
    dsDoc->beforePost = [this](Dataset&) { headerBeforePost(); };
    dsDoc->afterOpen = [this](Dataset& ds) {
        ds.field(QStringLiteral("moneda")).onChange = [this](db::Field&) { monedaChanged(); };
        ds.field(QStringLiteral("data_scadenta")).onChange = [this](db::Field&) { recalcZile(); };
        ds.field(QStringLiteral("data_doc")).onChange = [this](db::Field&) { recalcZile(); };
    };
    connect(dsDoc, &Dataset::reset, this, [this] {
        CalcRest();
        recalcZile();
    });
    // The day count is not recomputed here: the two dates it depends on have their own onChange
    // handlers, set in afterOpen above.
    connect(dsDoc, &Dataset::rowChanged, this, [this](int) { CalcRest(); });
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) {
        CalcRest();
        recalcZile();
    });

    dsDocPoz->onNewRecord = [this](Dataset&) { positionNewRecord(); };
    dsDocPoz->beforePost = [this](Dataset&) { positionBeforePost(); };
    // An invoice that states no total is valued by its lines, so a line saved or deleted can move
    // the rest to pay without the header being touched.
    dsDocPoz->afterPost = [this](Dataset&) { CalcRest(); };
    dsDocPoz->afterDelete = [this](Dataset&) { CalcRest(); };
    dsDocPoz->afterOpen = [this](Dataset& ds) {
        ds.field(QStringLiteral("conta")).onChange = [this](db::Field&) { contaChanged(); };
    };
}

// ================================================================ screen

void TfrmFurnizorFacturiExterne::buildHeader()
{
    auto* grid = new QGridLayout(pnlAntet);
    grid->setContentsMargins(0, 0, 0, 0);
    // Wraps the base form's box() and finds the chooser from the field name through
    // headerLookupChooser(), so a box needs no chooser named here. The field name must match the
    // dataset's spelling.
    auto box = [&](const char* caption, const char* field, bool readOnly = false, const QString& format = {}) {
        const QString f = QString::fromLatin1(field);
        return DocumentEditorForm::box(QString::fromLatin1(caption), f, headerLookupChooser(f), readOnly, nullptr,
                                       format);
    };
    auto* f1 = new QFormLayout;
    f1->addRow(QStringLiteral("Data"), box("Data", "data_doc"));
    f1->addRow(QStringLiteral("NrDoc"), box("NrDoc", "nr_doc"));
    // Read-only because headerSql selects FactFE documents alone; a record saved under another
    // type would drop out of this list.
    f1->addRow(QStringLiteral("TipDoc"), box("TipDoc", "tip_doc", true));
    f1->addRow(QStringLiteral("Partener"), box("Partener", "partener"));
    f1->addRow(QStringLiteral("Mon"), box("Mon", "moneda"));
    f1->addRow(QStringLiteral("curs"), box("curs", "curs"));
    f1->addRow(QStringLiteral("Mag"), box("Mag", "magazie_sursa"));
    f1->addRow(QStringLiteral("Punct Lucru"), box("Punct Lucru", "eu_punct_lucru", true));

    auto* scad = new QGroupBox(QStringLiteral(" Scadenta "), pnlAntet);
    auto* fs = new QFormLayout(scad);
    fs->addRow(QStringLiteral(" Data Scadenta"), box(" Data Scadenta", "data_scadenta"));
    // The day count is no field of the invoice. It is held in dsCalcule, and leaving the box calls
    // zileScadentaExit(), which turns the count into data_scadenta.
    ZileScadenta = dsCalcule->zileScadentaBox(scad, [this] { zileScadentaExit(); });
    fs->addRow(QStringLiteral(" Zile Scadenta"), ZileScadenta);
    fs->addRow(QStringLiteral("Proc_penaliz_intirziere"), box("Proc_penaliz_intirziere", "proc_penaliz_intirziere"));

    auto* date = new QGroupBox(QStringLiteral(" Data "), pnlAntet);
    auto* fd = new QFormLayout(date);
    fd->addRow(QStringLiteral("Emitere"), box("Emitere", "data_emitere"));
    fd->addRow(QStringLiteral("Inchidere"), box("Inchidere", "data_inchidere"));
    fd->addRow(QStringLiteral("DataINCOTERMS"), box("DataINCOTERMS", "data_incarcare"));

    auto* alte = new QGroupBox(QStringLiteral(" Alte informatii "), pnlAntet);
    auto* fa = new QFormLayout(alte);
    fa->addRow(QStringLiteral("Crit.Gr.Factura"), box("Crit.Gr.Factura", "gr_doc"));
    fa->addRow(QStringLiteral("Tip_jurnal_c"), box("Tip_jurnal_c", "tip_jurnal_c"));
    fa->addRow(QStringLiteral("Tip Factura"), box("Tip Factura", "tip_doc_fel"));
    fa->addRow(new ui::DbCheckBox(dsDoc, QStringLiteral("da_nu_contare"), QStringLiteral("DaNuContare"), alte));
    fa->addRow(new ui::DbCheckBox(dsDoc, QStringLiteral("da_nu_jurnal_tva"), QStringLiteral("Inclus in Jurnal"), alte));

    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("Obs."), box("Obs.", "obs_txt"));
    f2->addRow(QStringLiteral("Emitent"), box("Emitent", "emitent"));
    f2->addRow(QStringLiteral("Operator"), box("Operator", "operator"));
    // The three boxes are the key of one base document. They cannot be typed and are filled
    // together from the nr_doc_baza chooser, so they do not end up mixing parts of two documents.
    auto* baza = new QHBoxLayout;
    baza->addWidget(box("Contract / Comanda", "data_doc_baza", true));
    baza->addWidget(box("Contract / Comanda", "tip_doc_baza", true));
    baza->addWidget(box("Contract / Comanda", "nr_doc_baza", true));
    f2->addRow(QStringLiteral("Contract / Comanda"), baza);
    f2->addRow(QStringLiteral("DataCrono"), box("DataCrono", "data_crono", true));

    const QString valoare = QStringLiteral("#,##0.00");
    auto* rest = new QGroupBox(QStringLiteral(" Rest de Plata "), pnlAntet);
    auto* fr = new QFormLayout(rest);
    fr->addRow(QStringLiteral("ValoareDoc"), box("ValoareDoc", "val_mon", true, valoare));
    fr->addRow(QStringLiteral("Plati"), box("Plati", "val_mon_pl", true, valoare));
    // Unlike the two boxes above, which read the invoice record, this one and the next show
    // members of the Totals that CalcRest() hands to dsCalcule.
    fr->addRow(QStringLiteral("Diminuari"), dsCalcule->amountBox("val_dimin", &invoices::Totals::valDimin, rest));
    fr->addRow(QStringLiteral("Rest"), dsCalcule->amountBox("val_rest", &invoices::Totals::valRest, rest));
    fr->addRow(QStringLiteral("conts_doc"), box("conts_doc", "conts_doc", true));

    grid->addLayout(f1, 0, 0, 2, 1);
    grid->addWidget(scad, 0, 1);
    grid->addWidget(date, 1, 1);
    grid->addWidget(alte, 0, 2, 2, 1);
    grid->addLayout(f2, 0, 3);
    grid->addWidget(rest, 0, 4, 2, 1);
    // Spans the five columns used above, 0 to 4; a sixth column would need a wider span here.
    grid->addWidget(navAntet, 2, 0, 1, 5);
    // A partner's name of two dozen letters, each date and each amount of
    // the rest to pay are read whole.
    edit(QStringLiteral("partener"))->setMinimumWidth(24 * fontMetrics().averageCharWidth());
    const int pad = 2 * fontMetrics().averageCharWidth();
    for (const char* f : {"data_scadenta", "data_emitere", "data_inchidere", "data_incarcare"})
        edit(QString::fromLatin1(f))
            ->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + pad);
    const int amount = fontMetrics().horizontalAdvance(QStringLiteral("9,999,999.99")) + pad;
    edit(QStringLiteral("val_mon"))->setMinimumWidth(amount);
    edit(QStringLiteral("val_mon_pl"))->setMinimumWidth(amount);
    // These two boxes come from dsCalcule and not from box(), so they are found by object name.
    // The names must stay equal to those given to amountBox() above, because findChild() returns
    // null for an unknown one and the pointer is used unchecked.
    for (QLineEdit* e : {rest->findChild<QLineEdit*>(QStringLiteral("val_dimin")),
                         rest->findChild<QLineEdit*>(QStringLiteral("val_rest"))})
        e->setMinimumWidth(amount);

    edit(QStringLiteral("data_scadenta"))->onExit = [this] { dataScadentaExit(); };
}

// ================================================================ opening and closing

void TfrmFurnizorFacturiExterne::beforeOpenDocument()
{
    // Opened ahead of the header because CalcRest() and recalcZile() return at once while
    // dsCalcule is closed; the signals of the opening header would otherwise compute nothing.
    dsCalcule->open();
}

// Refuses to close while the header or a line is in edit. Pending typing is committed first
// because it may itself put a record into edit, and the two tests must see that. If the commit
// fails, the form stays open.
bool TfrmFurnizorFacturiExterne::formCloseQuery()
{
    // A box or a cell being typed in counts as an unposted edit.
    if (!core::runReported([this] { commitTyping(); }))
        return false;
    if (dsDoc->isEditing()) {
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
        return false;
    }
    // A position being typed is never thrown away by closing the window.
    if (dsDocPoz->isEditing()) {
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack.."));
        return false;
    }
    return true;
}

void TfrmFurnizorFacturiExterne::formClose()
{
    for (Dataset* ds : {dsRegula_contare, dsPart_mon_conta, dsDoc_DVI_U, dsProc_vama})
        ds->close();
    dsCalcule->close();
    // The search list is a separate window and would outlive the editor. Asking for an existing
    // one avoids creating a list merely to close it.
    if (ui::Form* list = ui::FormRegistry::instance().existing(spec().searchListClass))
        list->close();
    DocumentEditorForm::formClose();
}

// ================================================================ rest and due date

void TfrmFurnizorFacturiExterne::CalcRest()
{
    // The dataset callbacks can also arrive before the document is opened or after formClose() has
    // closed dsCalcule; there is then nowhere to put the totals.
    if (!dsCalcule->isOpen())
        return;
    // With no current invoice the untouched totals still go to setTotals(), so the figures of the
    // last invoice do not stay on screen.
    invoices::Totals t;
    // Either a current row or a record in edit is enough, as a record may be in edit while
    // currentRow() is negative. recalcZile() and the two exit handlers use the same pair of tests.
    if (dsDoc->isOpen() && (dsDoc->currentRow() >= 0 || dsDoc->isEditing())) {
        const docbase::InvoiceFigures h = headerFigures();
        t.valDimin = h.reduceriNete();
        t.valRest = docbase::soldNeacoperit(h);
    }
    dsCalcule->setTotals(t);
}

void TfrmFurnizorFacturiExterne::recalcZile()
{
    if (!dsCalcule->isOpen() || !dsDoc->isOpen() || (dsDoc->currentRow() < 0 && !dsDoc->isEditing()))
        return;
    const QDate doc = dsDoc->value(QStringLiteral("data_doc")).toDate();
    const QDate scad = dsDoc->value(QStringLiteral("data_scadenta")).toDate();
    // Counts the days from the invoice date to the due date: 10 March to 9 April gives 30. A due
    // date before the invoice gives a negative count, and a missing date on either side gives 0.
    dsCalcule->setZileScadenta(doc.isValid() && scad.isValid() ? int(doc.daysTo(scad)) : 0);
}

void TfrmFurnizorFacturiExterne::dataScadentaExit()
{
    Dataset& d = *dsDoc;
    if (!d.isOpen() || (d.currentRow() < 0 && !d.isEditing()))
        return;
    // When this returns false the day count is left as it stands; otherwise it is brought in line
    // with the date just typed.
    if (!invoices::scadentaDupaFactura(d))
        return;
    recalcZile();
}

// The reverse of dataScadentaExit(): the typed number of days sets the due date.
void TfrmFurnizorFacturiExterne::zileScadentaExit()
{
    Dataset& d = *dsDoc;
    if (!d.isOpen() || (d.currentRow() < 0 && !d.isEditing())) {
        // With no invoice to write to, the typed text is replaced by the count still held in
        // dsCalcule.
        ZileScadenta->setText(QString::number(dsCalcule->zileScadenta));
        return;
    }
    const std::optional<int> zile = dsCalcule->typedZileScadenta();
    const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
    // Without a readable number or an invoice date no due date can be worked out, so the record is
    // not even put into edit.
    if (!zile || !dataDoc.isValid())
        return;
    d.edit();
    // Marked before the date is written, so that the mark is already in place when the onChange of
    // data_scadenta runs.
    markDueTyped(DueTyped::Days);
    // With 30 typed on an invoice of 10 March the due date becomes 9 April. The field's handler
    // then calls recalcZile(), which arrives at the same 30.
    d.setValue(QStringLiteral("data_scadenta"), dataDoc.addDays(*zile));
}

// ================================================================ header rules

void TfrmFurnizorFacturiExterne::headerNewRecord()
{
    Dataset& d = *dsDoc;
    startNewHeader();
    // An empty default is stored as null and not as an empty text, which would count as a
    // warehouse code.
    d.setValue(QStringLiteral("magazie_sursa"),
               core::gMagazieSursaDefault.isEmpty() ? QVariant() : QVariant(core::gMagazieSursaDefault));
    // Opened here as well, since the day count is written on the next line and a new record must
    // not depend on an earlier opening.
    dsCalcule->open();
    dsCalcule->setZileScadenta(0);
}

void TfrmFurnizorFacturiExterne::headerBeforePost()
{
    Dataset& d = *dsDoc;
    // An invoice saved without a due date is due on its own date, which is why the day count
    // becomes 0.
    if (d.field(QStringLiteral("data_scadenta")).isNull()) {
        d.setValue(QStringLiteral("data_scadenta"), d.value(QStringLiteral("data_doc")));
        dsCalcule->setZileScadenta(0);
    }
    invoices::defaultPostingFlags(d);
    // The three datasets are of one type and are told apart by position alone: account check,
    // posting rule, partner account. A swapped pair would still compile.
    invoices::applyAccountsRule(d, {dsverif_cont_moneda, dsRegula_contare, dsPart_mon_conta});
    // The header is read again by the key it is saved under.
    bindHeaderToRecordKey();
    rememberRecordKey();
}

void TfrmFurnizorFacturiExterne::monedaChanged()
{
    // The supplier account is written into the record, so a change arriving outside an edit is
    // ignored.
    if (!dsDoc->isEditing())
        return;
    invoices::fillSupplierAccountOnCurrency(*dsDoc, *dsPart_mon_conta);
}

// Hands the base form the same table that lookupHeader() falls back on, so both agree on which
// chooser serves a field.
const docbase::LookupTable& TfrmFurnizorFacturiExterne::headerLookupTable() const
{
    return headerLookups();
}

// Partner, currency, base document and document kind have their own branches; the remaining fields
// go to the table at the end. Each branch returns, so a field is handled once.
void TfrmFurnizorFacturiExterne::lookupHeader(const QString& field)
{
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    if (field == QLatin1String("partener")) {
        const auto row = docbase::chooseSupplierWithCurrency(d);
        if (!row)
            return;
        const QVariant zile = row->value(QStringLiteral("nr_zile_scadenta_default"));
        const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
        // A supplier with no default term leaves the due date alone. With a term of 15 days, an
        // invoice of 10 March becomes due on 25 March.
        if (!db::isEmptyValue(zile) && dataDoc.isValid())
            d.setValue(QStringLiteral("data_scadenta"), dataDoc.addDays(zile.toInt()));
        recalcZile();
        return;
    }
    if (field == QLatin1String("moneda")) {
        QString moneda = d.value(QStringLiteral("moneda")).toString();
        // Currency and rate are remembered before the chooser can change them. An invoice in EUR
        // at 4.97 switched to USD, where the chosen rate is 0, goes back to EUR at 4.97.
        const QVariant monedaDoc = d.value(QStringLiteral("moneda"));
        const QVariant cursDoc = d.value(QStringLiteral("curs"));
        if (const auto row = choose(QStringLiteral("TfrmMoneda"))) {
            d.edit();
            // The local copy follows the choice because the rate chooser is opened with it; if the
            // currency chooser is cancelled, it still holds the invoice's own currency.
            moneda = row->value(QStringLiteral("moneda")).toString();
            d.setValue(QStringLiteral("moneda"), moneda);
        }
        // The rate is asked whatever the currency chooser answered.
        const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
        core::gDataCurs = dataDoc;
        const auto rate = choose(QStringLiteral("TfrmMonedaCurs"),
                                 {{QStringLiteral("data_curs"), dataDoc}, {QStringLiteral("moneda"), moneda}});
        if (!rate)
            return;
        d.edit();
        const QVariant curs = rate->value(QStringLiteral("curs_bnr"));
        if (db::isEmptyValue(curs) || curs.toDouble() <= 0) {
            // A currency without a rate that day is not taken: the invoice
            // keeps the currency and rate it had (a foreign currency at the
            // rate 1 would be a wrong value in Lei).
            d.setValue(QStringLiteral("moneda"), monedaDoc);
            d.setValue(QStringLiteral("curs"), cursDoc);
            ui::dialogs().information(kMesajCurs);
            return;
        }
        d.setValue(QStringLiteral("curs"), curs.toDouble());
        return;
    }
    if (field == QLatin1String("nr_doc_baza")) {
        // The chooser is given the invoice's partner and date, the date in both of its date
        // arguments. The key of the chosen row goes to the three base fields, so they change
        // together.
        const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
        docbase::takeRow(choose(QStringLiteral("TfrmComandaContractFurnizor"),
                                {{QStringLiteral("vPartener"), d.value(QStringLiteral("partener"))},
                                 {QStringLiteral("vDataDocCom1"), dataDoc},
                                 {QStringLiteral("vDataDocCom2"), dataDoc}}),
                         d, {{"data_doc", "data_doc_baza"}, {"tip_doc", "tip_doc_baza"}, {"nr_doc", "nr_doc_baza"}});
        return;
    }
    if (field == QLatin1String("tip_doc_fel")) {
        docbase::takeRow(choose(QStringLiteral("TfrmTip_doc_fel"),
                                {{QStringLiteral("tip_doc"), d.value(QStringLiteral("tip_doc"))}}),
                         d, {{"tip_doc_fel", "tip_doc_fel"}});
        return;
    }
    docbase::runLookup(headerLookups(), field, d);
}

// ================================================================ positions

void TfrmFurnizorFacturiExterne::positionNewRecord()
{
    // Sets the defaults of a new line. proc_taxa_vamala is not among them: it stays null, which is
    // what positionBeforePost() tests for.
    Dataset& p = *dsDocPoz;
    // The dataset holds the lines of one invoice, so the numbering runs within that invoice.
    p.setValue(QStringLiteral("scv"), db::nextNumber(p, QStringLiteral("scv")));
    // A starting value only: choosing an article from the nomenclature sets it again from whether
    // the article is kept in stock.
    p.setValue(QStringLiteral("da_nu_repartizabil_marfa"), false);
    p.setValue(QStringLiteral("da_nu_nevoi_firma"), core::gNevoiFirma);
    p.setValue(QStringLiteral("greutate_neta"), 1.0);
    p.setValue(QStringLiteral("proc_tva"), 0.0);
}

// Needs the article already in the line, because the query parameter is read from there.
void TfrmFurnizorFacturiExterne::completeazaTaxaVamala()
{
    Dataset& p = *dsDocPoz;
    // Zero is written first, so an article with no row in the query ends with 0 and not null, and
    // positionBeforePost() does not look it up again.
    p.setValue(QStringLiteral("proc_taxa_vamala"), 0.0);
    // Closed before the parameter changes, so that open() runs the query for this article and not
    // keeps the rows of the last one.
    dsProc_vama->close();
    dsProc_vama->setParam(QStringLiteral("articol"), p.value(QStringLiteral("articol")), ParamType::Text);
    dsProc_vama->open();
    if (!dsProc_vama->isEmpty())
        p.setValue(QStringLiteral("proc_taxa_vamala"), dsProc_vama->value(QStringLiteral("proc_taxa_vamala")));
}

void TfrmFurnizorFacturiExterne::positionBeforePost()
{
    // The test is for null and not for zero: a rate of 0, typed or found earlier, counts as an
    // answer and is kept.
    if (dsDocPoz->field(QStringLiteral("proc_taxa_vamala")).isNull())
        completeazaTaxaVamala();
}

// Runs when conta changes, whether it is typed in the cell or set by alegeArticol().
void TfrmFurnizorFacturiExterne::contaChanged()
{
    // An account found decides the cost group, whatever the line held.
    invoices::takeCostGroup(*dsDocPoz, *dsConta);
}

void TfrmFurnizorFacturiExterne::lookupPosition(const QString& field)
{
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    if (field == QLatin1String("articol")) {
        alegeArticol();
        return;
    }
    docbase::runLookup(positionLookups(), field, p);
}

// Fills the line from one of two kinds of choice. A nomenclature row brings units, VAT, accounts,
// weight and customs rate; a row from the other lists brings the article and its price, and
// takeListArticleFields() is then called for the article. A cancelled choice returns before the
// line is put into edit.
void TfrmFurnizorFacturiExterne::alegeArticol()
{
    Dataset& p = *dsDocPoz;
    const QString partener = dsDoc->value(QStringLiteral("partener")).toString();
    const std::optional<docbase::ArticlePick> pick =
        docbase::pickArticle(partener, {QStringLiteral("furnizor"), QStringLiteral("clfurn")}, false);
    if (!pick)
        return;
    if (pick->from == docbase::ArticlePick::Nomenclature) {
        const QVariantMap& art = pick->row;
        p.edit();
        p.setValue(QStringLiteral("articol"), art.value(QStringLiteral("articol")));
        docbase::copyFilled(p, art,
                            {{"proc_tva", "proc_tva"},
                             {"tip_tratare_tva", "tip_tratare_tva"},
                             {"proc_tva_inclus", "proc_tva_inclus"},
                             {"um", "um"},
                             {"greutate_neta", "greutate_neta"},
                             {"poz_tarifara", "poz_tarifara"},
                             {"da_nu_bun_de_capital", "da_nu_bun_de_capital"},
                             {"gr_chelt_ven_postc", "gr_chelt_ven_postc"}});
        // Runs after proc_tva has been copied above, so a rate it sets for the document's day is
        // the one that stays.
        if (!db::isEmptyValue(art.value(QStringLiteral("proc_tva"))))
            docbase::takeRateOfTheDocumentsDay(p, art.value(QStringLiteral("proc_tva")));
        // Both accounts are taken together, and only when the article has conts_cump. conts is set
        // first because setting conta fires contaChanged(), which looks the cost group up by the
        // pair; in the other order it would meet the new conta beside the old conts.
        if (!db::isEmptyValue(art.value(QStringLiteral("conts_cump")))) {
            p.setValue(QStringLiteral("conts"), art.value(QStringLiteral("conts_cump")));
            p.setValue(QStringLiteral("conta"), art.value(QStringLiteral("conta_cump")));
        }
        docbase::copyFilled(p, art, {{"cod_colet", "cod_colet"}});
        docbase::copyFilled(p, art, {{"volum_colet", "volum_colet"}});
        // A stock article is not spread over the goods.
        p.setValue(QStringLiteral("da_nu_repartizabil_marfa"), !art.value(QStringLiteral("da_nu_stocabil")).toBool());
        // Replaces the rate left by an earlier article; without this call it would stay, since
        // positionBeforePost() acts only on null.
        completeazaTaxaVamala();
        return;
    }

    const QVariantMap& row = pick->row;
    p.edit();
    p.setValue(QStringLiteral("articol"), row.value(QStringLiteral("articol")));
    // The list row carries two prices. An invoice in Lei takes pret_la_furnizor_lei; any other
    // currency, or none entered, takes pret_la_furnizor.
    const bool lei = dsDoc->value(QStringLiteral("moneda")).toString() == invoices::kLei;
    docbase::copyFilled(p, row, {{lei ? "pret_la_furnizor_lei" : "pret_la_furnizor", "pret"}});
    docbase::takeListArticleFields(p, row.value(QStringLiteral("articol")));
}

} // namespace yrk::documents::external
