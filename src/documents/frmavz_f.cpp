/*
 * Runs the editor of the supplier delivery note on top of the shared document editor. A static
 * description supplies the statement, columns, buttons and menus; the constructor then creates the
 * helper datasets, hooks the rules onto the header and position datasets and builds the screen. A
 * new header gets its defaults and perhaps a number, and saving it completes the currency and the
 * accounts. Positions are filled from the stock picker or the article picker. The totals live in a
 * separate dataset, which is reread after a position is saved or deleted and whenever the document
 * is opened or refreshed.
 */
#include "frmavz_f.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/articlepick.h"
#include "docbase/currencypick.h"
#include "docbase/lookuptable.h"
#include "frmstoccurentmap.h"
#include "invoices/invoicetotals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/error.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace yrk::documents {

using db::Dataset;
using db::ParamType;
using docbase::ActionEntry;
using docbase::openOrRefresh;
using invoices::kLei;
using invoices::kMesajLipsaCurs;
using nomenclatures::choose;

namespace {

// Serves as the document type, the name of the grid layout and the type for which a number is
// asked. The statements in createDatasets() spell the same text out again, so the two must be
// changed together.
const QString kTipDocAviz = QStringLiteral("AVZ_F");

// Built once, at the first call, and shared by all instances. partener is left out because
// lookupHeader() handles it itself, and moneda because it is left to the base class.
const docbase::LookupTable& headerLookups()
{
    static const docbase::LookupTable m = docbase::lookupsOf(
        {"magazie_sursa", "emitent", "eu_punct_lucru", "loc", "com_int", "mod_livrare_marfa", "partener_punct_lucru"},
        {{QStringLiteral("tip_doc_fel"), {QStringLiteral("TfrmTipDocFel"), {{"tip_doc_fel", "tip_doc_fel"}}}}});
    return m;
}

// scv and articol are missing here on purpose of the flow in lookupPosition(), which sends them to
// the stock and article pickers before this table is consulted.
const docbase::LookupTable& positionLookups()
{
    static const docbase::LookupTable m = docbase::lookupsOf(
        {"detaliu_articol", "um", "proc_tva", "conts", "com_int", "activitate", "gr_chelt_ven_postc", "tip_tratare_tva",
         "lot", "magazie"},
        {{QStringLiteral("nr_obiect"), {QStringLiteral("TfrmObiect_urm_chelt"), {{"nr_obiect", "nr_obiect"}}}},
         {QStringLiteral("loc"), docbase::positionLoc()}});
    return m;
}

} // namespace

// Static, because the constructor needs the finished description before any part of the form
// exists.
docbase::EditorSpec TfrmAVZ_F::description()
{
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmAVZ_F");
    s.caption = QStringLiteral("Aviz Furnizor");
    s.tipDoc = kTipDocAviz;
    // The outer join only adds cod_art, so a position whose article is not in the nomenclature
    // still appears, with that column empty. The three parameters limit the rows to one document,
    // within which they are ordered by scv.
    s.positionsSql = QStringLiteral(R"(
select doc_poz.*, articol.cod_art
  from doc_poz
  left outer join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv
)");
    s.positionColumns = {
        grid::column("scv", "Scv", {.lookup = true}),
        grid::column("articol", "Articol", {.lookup = true}),
        grid::column("detaliu_articol", "DetaliuArticol", {.lookup = true}),
        grid::column("um", "UM", {.lookup = true}),
        grid::column("cant", "Cant"),
        grid::column("pret", "Pret"),
        grid::column("proc_tva", "ProcTVA", {.lookup = true}),
        grid::column("conts", "Conts", {.lookup = true}),
        grid::column("conta", "Conta"),
        grid::column("com_int", "ComInt", {.lookup = true}),
        grid::column("loc", "Loc", {.lookup = true}),
        grid::column("activitate", "Activitate", {.lookup = true}),
        grid::column("gr_chelt_ven_postc", "GrCheltVenPostc", {.lookup = true}),
        grid::column("nr_obiect", "NrObiect", {.lookup = true}),
        grid::column("greutate_neta", "GreutateNeta"),
        grid::column("tip_tratare_tva", "TipTratareTva", {.lookup = true}),
        grid::column("lot", "Lot", {.lookup = true}),
        grid::column("data_expirare", "DataExpirare"),
        grid::column("proc_discont_emitent", "%Discont"),
        grid::column("proc_tva_inclus", "ProcTvaInclus"),
        grid::column("data_confirmare", "DataConfirmare"),
        grid::column("da_nu_repartizabil_marfa", "RepartizabilMarfa"),
        grid::column("proc_deductibilitate", "ProcDed"),
        grid::column("data_incep", "DataIncep"),
        grid::column("data_sf", "DataSfarsit"),
        grid::column("magazie", "Magazie", {.lookup = true}),
        grid::column("data_doc_initial", "DataDocInitial"),
        grid::column("tip_doc_initial", "TipDocInitial"),
        grid::column("nr_doc_initial", "NrDocInitial"),
        grid::column("scv_initial", "ScvInitial"),
        grid::column("cod_art", "CodArt"),
        grid::column("doc_poz_id_ext_serviciu", "DocPozIdExtServiciu"),
    };
    // Quantity and price show up to six decimals without padding, so 2.5 is not shown as 2.500000.
    for (auto& c : s.positionColumns)
        if (c.field == QLatin1String("cant") || c.field == QLatin1String("pret"))
            c.displayFormat = QStringLiteral("#,##0.######");
    s.positionChoosers = docbase::choosersOf(positionLookups());
    // Must follow the assignment above, which replaces the whole map. scv has no entry in the
    // lookup table, so its chooser is added by hand.
    s.positionChoosers[QStringLiteral("scv")] = QStringLiteral("TfrmStocCurentMAP");
    s.gridLayoutName = kTipDocAviz;
    s.searchListClass = QStringLiteral("TfrmAVZ_F_Cauta");
    s.helpPage = QStringLiteral("help_yrk/frmAVZ_F.htm");
    // Captions that other editors use for other behaviour run the note's
    // own action, under "AVZ_F/<caption>".
    s.buttons = {{QStringLiteral("Menu")},
                 {QStringLiteral("NIR Asociat"), QStringLiteral("Nir Asociat")},
                 {QStringLiteral("Cautare")},
                 {QStringLiteral("Contare"), QStringLiteral("AVZ_F/Contare")},
                 {QStringLiteral("Postcalcul Niv3")},
                 {QStringLiteral("Emitere NIR"), QStringLiteral("AVZ_F/Emitere NIR")},
                 {QStringLiteral("Stergere Document"), QStringLiteral("AVZ_F/Stergere Document")}};
    s.menu = {{QStringLiteral("Copiere Aviz ")},
              {QStringLiteral("Copiere Aviz in Rosu")},
              {QStringLiteral("Import Pozitii Aviz(excel)")},
              {QStringLiteral("Import Pozitii Aviz")},
              {QStringLiteral("Emitere NIR cu Adaos"), QStringLiteral("AVZ_F/Emitere NIR cu Adaos")},
              {QStringLiteral("Emitere NIR, BC, NP")},
              {QStringLiteral("Generare Aviz din Comanda")}};
    s.positionButtons = {{QStringLiteral(" PRINT NIR "), QStringLiteral("AVZ_F/PRINT NIR")},
                         {QStringLiteral(" PRINT AVZ_F ")}};
    return s;
}

// ================================================================ creation

TfrmAVZ_F::TfrmAVZ_F(QWidget* parent) : TfrmAVZ_F(description(), parent)
{
    // Only this constructor sets the global pointer. A form built through the one that takes a
    // description leaves it alone.
    frmAVZ_F = this;
}

TfrmAVZ_F::TfrmAVZ_F(docbase::EditorSpec spec, QWidget* parent) : docbase::DocumentEditorForm(std::move(spec), parent)
{
    // The datasets come first, since the value boxes made in buildHeader() are bound to
    // dsDocPozSum. The calls stand in this constructor because a virtual call made while the base
    // is being constructed would not reach the overrides of this class.
    createDatasets();
    buildUi();
}

TfrmAVZ_F::~TfrmAVZ_F()
{
    // With two instances alive, the pointer belongs to the one created last. Destroying the older
    // one must not clear it.
    if (frmAVZ_F == this)
        frmAVZ_F = nullptr;
}

void TfrmAVZ_F::createDatasets()
{
    auto make = [&](const char* name, const char* sql) { return readOnlyDataset(name, QString::fromUtf8(sql)); };
    // The document's totals by the rule the database stores them by.
    dsDocPozSum = readOnlyDataset("dsDocPozSum", QString::fromUtf8(invoices::kSumeLinii), true);
    dsTipDoc = make("dsTipDoc", R"(select * from tip_doc where tip_doc.tip_doc = 'AVZ_F')");
    // Every currency: the note takes the delivery-note account of the
    // partner's first row.
    dsPartMonConta =
        make("dsPartMonConta", R"(select * from part_mon_conta where partener = :pPartener order by moneda)");
    // Finds the currency in which the note's document account is kept. aplicaConturi() compares it
    // with the currency of the note.
    dsVerifContMoneda =
        make("dsVerifContMoneda",
             R"(select conta.moneda as moneda_cont from conta where conts = :pContsDoc and conta = :pContaDoc)");
    // The join adds the journal of the document type to the rule, so aplicaConturi() can take
    // accounts and journal from the same row.
    dsRegulaContare = make("dsRegulaContare", R"(
select regula_contare.*, tip_doc.jurnal
  from regula_contare
  join tip_doc on tip_doc.tip_doc = regula_contare.tip_doc
 where tip_doc.tip_doc = 'AVZ_F' and regula_contare.moneda = :pMoneda
)");

    // These hooks tie the rules to the datasets, so they run for each new record or save,
    // whichever button or grid action started it.
    dsDoc->onNewRecord = [this](Dataset&) { headerNewRecord(); };
    dsDoc->beforePost = [this](Dataset&) { headerBeforePost(); };
    dsDocPoz->onNewRecord = [this](Dataset&) { positionNewRecord(); };
    // cod_art comes from articol and is no column of doc_poz, so it must not be edited here. The
    // field is searched for rather than assumed, which lets a statement without it open too.
    dsDocPoz->afterOpen = [this](Dataset& ds) {
        if (db::Field* f = ds.findField(QStringLiteral("cod_art")))
            f->readOnly = true;
    };
    dsDocPoz->afterPost = [this](Dataset&) {
        // The lines again as the database keeps them, the grid left on the
        // line just saved.
        const QVariant scv = dsDocPoz->value(QStringLiteral("scv"));
        // scv was read before this call because a refresh can leave another row current. It is
        // enough to find the line again, as the statement already fixes the rest of the key to one
        // document.
        dsDocPoz->refresh();
        dsDocPoz->locate(QStringLiteral("scv"), scv);
        openOrRefresh(dsDocPozSum);
    };
    // After a deletion there is no line to return to, so only the totals are read again.
    dsDocPoz->afterDelete = [this](Dataset&) { openOrRefresh(dsDocPozSum); };
}

// ================================================================ screen

void TfrmAVZ_F::buildHeader()
{
    auto* grid = new QGridLayout(pnlAntet);
    grid->setContentsMargins(0, 0, 0, 0);
    // This lambda hides the inherited box(), hence the qualified call inside it. A chooser is
    // passed on only when the box is marked as a lookup.
    auto box = [&](const char* caption, const char* field, bool lookup = false, bool readOnly = false) {
        const QString f = QString::fromLatin1(field);
        return DocumentEditorForm::box(QString::fromLatin1(caption), f, lookup ? headerLookupChooser(f) : QString(),
                                       readOnly);
    };
    auto* f1 = new QFormLayout;
    f1->addRow(QStringLiteral("DataDoc"), box("DataDoc", "data_doc"));
    f1->addRow(QStringLiteral("TipDoc"), box("TipDoc", "tip_doc", false, true));
    f1->addRow(QStringLiteral("NrDoc"), box("NrDoc", "nr_doc"));
    f1->addRow(QStringLiteral("Partener"), box("Partener", "partener", true));
    f1->addRow(QStringLiteral("Magazie"), box("Magazie", "magazie_sursa", true));
    f1->addRow(QStringLiteral("PL Partener"), box("PL Partener", "partener_punct_lucru", true));
    f1->addRow(QStringLiteral("Emitent"), box("Emitent", "emitent", true));
    f1->addRow(QStringLiteral("Operator"), box("Operator", "operator"));
    auto* f2 = new QFormLayout;
    f2->addRow(QStringLiteral("DataEmitere"), box("DataEmitere", "data_emitere"));
    f2->addRow(QStringLiteral("Obs"), box("Obs", "obs_txt"));
    f2->addRow(QStringLiteral("PunctLucru"), box("PunctLucru", "eu_punct_lucru", true));
    f2->addRow(QStringLiteral("Curs"), box("Curs", "curs"));
    f2->addRow(QStringLiteral("Moneda"), box("Moneda", "moneda", true));
    f2->addRow(QString(), box("TipDocFel", "tip_doc_fel", true));
    f2->addRow(QStringLiteral("Loc"), box("Loc", "loc", true));
    f2->addRow(QStringLiteral("Comanda"), box("Comanda", "com_int", true));
    auto* f3 = new QFormLayout;
    auto* baza = new QGroupBox(QStringLiteral("DocBaza"), pnlAntet);
    auto* bl = new QHBoxLayout(baza);
    bl->addWidget(box("DataDocBaza", "data_doc_baza"));
    bl->addWidget(box("TipDocBaza", "tip_doc_baza", false, true));
    bl->addWidget(box("NrDocBaza", "nr_doc_baza"));
    QPushButton* bazaButton = makeButton({QStringLiteral(" ..."), QStringLiteral("...")}, baza);
    bazaButton->setObjectName(QStringLiteral("btnDocBaza"));
    bl->addWidget(bazaButton);
    f3->addRow(baza);
    f3->addRow(QStringLiteral("DataIncoterms"), box("DataIncoterms", "data_incarcare"));
    f3->addRow(QStringLiteral("INCOTERMS"), box("INCOTERMS", "mod_livrare_marfa", true));
    f3->addRow(QString(), box("DataCrono", "data_crono", false, true));
    auto* checks = new QHBoxLayout;
    // The first element names std::pair so that the compiler can deduce the type of the list; the
    // plain braces after it are converted to that type. Without it the loop would not compile.
    for (const auto& [caption, field] :
         {std::pair{"Contare", "da_nu_contare"}, {"InclusInJurnal", "da_nu_jurnal_tva"}, {"UE", "da_nu_ue"}}) {
        auto* c = new ui::DbCheckBox(dsDoc, QString::fromLatin1(field), QString::fromLatin1(caption), pnlAntet);
        c->setObjectName(QString::fromLatin1(field));
        checks->addWidget(c);
    }
    f3->addRow(checks);

    auto* valoare = new QGroupBox(QStringLiteral("Valoare"), pnlAntet);
    valoare->setObjectName(QStringLiteral("grpValoare"));
    auto* fv = new QFormLayout(valoare);
    // These boxes show sums worked out by the database from the lines, so they are bound to
    // dsDocPozSum and cannot be typed into.
    for (const auto& [caption, field] :
         {std::pair{"Document", "doc_sum"}, {"Marfa", "marfa_sum"}, {"TVA", "tva_sum"}}) {
        auto* e = new ui::DbEdit(dsDocPozSum, QString::fromLatin1(field), valoare);
        e->setObjectName(QString::fromLatin1(field));
        e->setFieldReadOnly(true);
        e->setDisplayFormat(QStringLiteral("#,##0.00"));
        fv->addRow(QString::fromLatin1(caption), e);
    }
    grid->addLayout(f1, 0, 0);
    grid->addLayout(f2, 0, 1);
    grid->addLayout(f3, 0, 2);
    grid->addWidget(valoare, 0, 3);
    grid->addWidget(navAntet, 1, 0, 1, 4);
}

// ================================================================ opening

void TfrmAVZ_F::beforeOpenDocument()
{
    // Drops the totals of the document shown before, so they do not stand beside another header.
    dsDocPozSum->close();
}

void TfrmAVZ_F::refreshDocument()
{
    // The base refreshes the document first and the totals follow, so both come from the same
    // state of the database. openOrRefresh() also covers totals that are still closed.
    DocumentEditorForm::refreshDocument();
    openOrRefresh(dsDocPozSum);
}

void TfrmAVZ_F::openDocument()
{
    // The totals are closed while the base changes the document and opened after it, when the new
    // header is in place.
    dsDocPozSum->close();
    DocumentEditorForm::openDocument();
    dsDocPozSum->open();
}

void TfrmAVZ_F::formClose()
{
    // Closed ahead of the base class, while the header the totals belong to has not yet been taken
    // down.
    dsDocPozSum->close();
    DocumentEditorForm::formClose();
}

// ================================================================ header rules

void TfrmAVZ_F::headerNewRecord()
{
    // startNewHeader() goes first and the values of this note are written over its result.
    // Currency and rate are set as a pair, lei at 1.
    Dataset& d = *dsDoc;
    startNewHeader();
    d.setValue(QStringLiteral("tip_doc_fel"), QStringLiteral("Urmeaza factura"));
    d.setValue(QStringLiteral("moneda"), kLei);
    d.setValue(QStringLiteral("curs"), 1.0);
    openOrRefresh(dsTipDoc);
    // A number is asked for only when the document type has a numbering rule; otherwise nr_doc is
    // left as it stands. isEmpty() is tested first so that no field is read without a row. Issuer
    // and warehouse are taken as they are at this moment, so a later change of either does not ask
    // for another number here.
    if (!dsTipDoc->isEmpty() && !dsTipDoc->field(QStringLiteral("calc_nr_doc_regula")).isNull()) {
        // The number is asked for today, whatever date the user types next.
        d.setValue(QStringLiteral("nr_doc"),
                   core::dmYRK->nextDocumentNumber(kTipDocAviz, d.value(QStringLiteral("emitent")).toString(),
                                                   d.value(QStringLiteral("magazie_sursa")).toString(),
                                                   ui::clock().today()));
    }
}

// Fills gaps only. An empty currency becomes lei and the rate is then set to 1 with it, while a
// note that has a currency keeps its rate. da_nu_contare becomes true when it is null, but a
// stored false is kept.
void TfrmAVZ_F::headerDefaults()
{
    Dataset& d = *dsDoc;
    if (db::isEmptyValue(d.value(QStringLiteral("moneda")))) {
        d.setValue(QStringLiteral("moneda"), kLei);
        d.setValue(QStringLiteral("curs"), 1.0);
    }
    if (d.field(QStringLiteral("da_nu_contare")).isNull())
        d.setValue(QStringLiteral("da_nu_contare"), true);
}

void TfrmAVZ_F::headerBeforePost()
{
    // The defaults must come before the accounts, because aplicaConturi() picks the posting rule
    // by currency and would search with an empty one.
    headerDefaults();
    aplicaConturi();
    // The editor shows the note it saved the next time it is shown.
    if (!m_headerSql.contains(QLatin1String(":nr_doc")))
        return;
    // Reached only when the header statement has a :nr_doc parameter; a statement without it
    // leaves before this step.
    bindHeaderToRecordKey();
}

// The note's accounts: the partner's delivery-note account (of its first
// row, whatever the currency) when the note has no document account; then
// the posting rule of the note's currency when the note has no accounts at
// all or its document account is kept in another currency. The rule fills
// the document account only when it is still empty; the VAT pair and the
// journal it always sets.
void TfrmAVZ_F::aplicaConturi()
{
    // The datasets are closed before their parameters are set, so each one opens with the values
    // of this note and not with rows left from an earlier save.
    Dataset& d = *dsDoc;
    dsVerifContMoneda->close();
    dsPartMonConta->close();
    dsPartMonConta->setParam(QStringLiteral("pPartener"), d.value(QStringLiteral("partener")), ParamType::Text);
    dsPartMonConta->open();
    if (!dsPartMonConta->isEmpty()) {
        // The rows are ordered by currency, so for a partner with accounts in EUR and USD the EUR
        // row decides, even on a note in USD. If that row has no conts_avzf, the next one is not
        // tried.
        dsPartMonConta->first();
        if (!dsPartMonConta->field(QStringLiteral("conts_avzf")).isNull()
            && db::isEmptyValue(d.value(QStringLiteral("conts_doc")))) {
            // Synthetic and analytic account are taken together from the same row, so the pair
            // stays consistent.
            d.setValue(QStringLiteral("conts_doc"), dsPartMonConta->value(QStringLiteral("conts_avzf")));
            d.setValue(QStringLiteral("conta_doc"), dsPartMonConta->value(QStringLiteral("conta_avzf")));
        }
    }
    dsPartMonConta->close();

    // Done after the partner's step, so that an account just filled in is checked as well.
    dsVerifContMoneda->setParam(QStringLiteral("pContsDoc"), d.value(QStringLiteral("conts_doc")), ParamType::Text);
    dsVerifContMoneda->setParam(QStringLiteral("pContaDoc"), d.value(QStringLiteral("conta_doc")), ParamType::Text);
    dsVerifContMoneda->open();
    const QString monedaCont =
        dsVerifContMoneda->isEmpty() ? QString() : dsVerifContMoneda->value(QStringLiteral("moneda_cont")).toString();
    dsVerifContMoneda->close();
    const QString moneda = d.value(QStringLiteral("moneda")).toString();
    // Counts as having no accounts only when both the document account and the VAT account are
    // empty.
    const bool faraConturi = db::isEmptyValue(d.value(QStringLiteral("conts_doc")))
                             && db::isEmptyValue(d.value(QStringLiteral("conts_doc_tva")));
    // A note in EUR with an account kept in EUR stops here, its VAT pair and journal untouched. A
    // note in EUR with an account kept in USD goes on, and so does one whose account is not found
    // in conta, since monedaCont is then empty.
    if (!faraConturi && moneda == monedaCont)
        return;
    dsRegulaContare->close();
    dsRegulaContare->setParam(QStringLiteral("pMoneda"), moneda, ParamType::Text);
    dsRegulaContare->open();
    // No rule for this currency is not an error: the save goes on with the accounts found so far.
    if (dsRegulaContare->isEmpty()) {
        dsRegulaContare->close();
        return;
    }
    dsRegulaContare->first();
    // An account typed by the user or taken from the partner is kept here, even when its currency
    // differs from that of the note.
    if (db::isEmptyValue(d.value(QStringLiteral("conts_doc")))) {
        d.setValue(QStringLiteral("conts_doc"), dsRegulaContare->value(QStringLiteral("conts_doc")));
        d.setValue(QStringLiteral("conta_doc"), dsRegulaContare->value(QStringLiteral("conta_doc")));
    }
    // Written without a test, so a value missing from the rule also clears what the note had.
    for (const char* f : {"conts_doc_tva", "conta_doc_tva", "jurnal"})
        d.setValue(QString::fromLatin1(f), dsRegulaContare->value(QString::fromLatin1(f)));
    dsRegulaContare->close();
}

// ================================================================ positions

void TfrmAVZ_F::positionNewRecord()
{
    dsDocPoz->setValue(QStringLiteral("scv"), nextScv());
}

// ================================================================ lookups

void TfrmAVZ_F::lookupHeader(const QString& field)
{
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    if (field == QLatin1String("partener")) {
        // The supplier is chosen here and not through the table, because it changes other header
        // fields too. The second argument passes the text "Furnizor" to the chooser.
        const auto row =
            choose(QStringLiteral("TfrmPartener"), {{QStringLiteral("lblSourceForm"), QStringLiteral("Furnizor")}});
        if (!row)
            return;
        // Started only after a choice was made, so a cancelled chooser does not put the header
        // into edit mode.
        d.edit();
        d.setValue(QStringLiteral("partener"), row->value(QStringLiteral("partener")));
        // The point of work was picked for the previous partner, so it is emptied and has to be
        // chosen again.
        d.setValue(QStringLiteral("partener_punct_lucru"), QVariant());
        // A partner without a default currency leaves the currency of the note as it is.
        if (!db::isEmptyValue(row->value(QStringLiteral("moneda_default"))))
            d.setValue(QStringLiteral("moneda"), row->value(QStringLiteral("moneda_default")));
        return;
    }
    // Without a rate the note keeps its currency at the rate 1.
    DocumentEditorForm::lookupHeader(field);
}

const docbase::LookupTable& TfrmAVZ_F::headerLookupTable() const
{
    return headerLookups();
}

void TfrmAVZ_F::lookupPosition(const QString& field)
{
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    // articol and scv are handled ahead of the table, as their pickers fill several fields of the
    // position at once.
    if (field == QLatin1String("articol")) {
        alegeArticol();
        return;
    }
    if (field == QLatin1String("scv")) {
        alegeDinStoc();
        return;
    }
    docbase::runLookup(positionLookups(), field, p);
}

void TfrmAVZ_F::alegeDinStoc()
{
    preiaDinStoc(QStringLiteral("TfrmStocCurentMAP"), true);
}

// Lets a caller name the registered picker and say whether the VAT rate is taken too. The picker
// must be a TfrmStocCurentMAP; when the registry gives none, the user gets an error and the
// position is unchanged.
void TfrmAVZ_F::preiaDinStoc(const QString& pickerClass, bool cuTva)
{
    auto* picker = ui::FormRegistry::instance().get<TfrmStocCurentMAP>(pickerClass);
    if (!picker)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(pickerClass));
    // Both warehouses are handed over before the picker is shown, since showModal() returns only
    // after the user has closed it.
    picker->vMagSursa = dsDoc->value(QStringLiteral("magazie_sursa")).toString();
    picker->vMagDest = dsDoc->value(QStringLiteral("magazie_dest")).toString();
    if (picker->showModal() != ui::ModalResult::Ok)
        return;
    const QVariantMap row = picker->chosenRow();
    // A picker closed with Ok but without a row changes nothing, just like a cancelled one.
    if (row.isEmpty())
        return;
    Dataset& p = *dsDocPoz;
    p.edit();
    // The left name is the column of the stock row, the right one the field of the position: the
    // purchase accounts conts_cump and conta_cump become conts and conta. A column missing from
    // the row yields an empty QVariant, so the old value of the field is overwritten in that case
    // too.
    for (const auto& [from, to] : {std::pair{"articol", "articol"},
                                   {"um", "um"},
                                   {"conts_cump", "conts"},
                                   {"conta_cump", "conta"},
                                   {"pret", "pret"}})
        p.setValue(QString::fromLatin1(to), row.value(QString::fromLatin1(from)));
    // Runs last, when the article is already in the position. With cuTva false the position keeps
    // the VAT rate it had.
    if (cuTva)
        docbase::takeRateOfTheDocumentsDay(p, row.value(QStringLiteral("proc_tva")));
}

// alegeArticol() passes these list names to pickArticle() together with the partner of the note.
QStringList TfrmAVZ_F::partnerListPolicies() const
{
    return {QStringLiteral("furnizor"), QStringLiteral("clfurn"), QStringLiteral("clfurn_gr")};
}

void TfrmAVZ_F::alegeArticol()
{
    Dataset& p = *dsDocPoz;
    const QString partener = dsDoc->value(QStringLiteral("partener")).toString();
    // The result is empty when no article was picked, and the position is then left alone.
    // Otherwise it tells which source the row came from, which decides how it is copied below.
    const std::optional<docbase::ArticlePick> pick = docbase::pickArticle(partener, partnerListPolicies(), false);
    if (!pick)
        return;
    p.edit();
    // A row from the nomenclature is copied by the shared function and needs nothing more; the
    // supplier price below applies only to rows from a partner list.
    if (pick->from == docbase::ArticlePick::Nomenclature) {
        docbase::takeArticleFields(p, pick->row, pick->from);
        return;
    }
    const QVariantMap& row = pick->row;
    p.setValue(QStringLiteral("articol"), row.value(QStringLiteral("articol")));
    // The currency of the note chooses the price column: a note in lei takes pret_la_furnizor_lei,
    // while one in EUR or another currency takes pret_la_furnizor. Either way the price ends up in
    // pret.
    const bool lei = dsDoc->value(QStringLiteral("moneda")).toString() == kLei;
    docbase::copyFilled(p, row, {{lei ? "pret_la_furnizor_lei" : "pret_la_furnizor", "pret"}});
    // Called after article and price are set, to complete the fields that belong to the article
    // itself.
    docbase::takeListArticleFields(p, row.value(QStringLiteral("articol")));
}

} // namespace yrk::documents
