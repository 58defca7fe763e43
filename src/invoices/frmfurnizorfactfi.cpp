/*
 * Edits a supplier's invoice: the header record, its lines, and the totals that compare what the
 * supplier stated with what the lines add up to. The constructor creates the datasets first and
 * the controls after them, because the boxes are bound to the datasets. Signals of the header and
 * of the rest to pay lead to CalcValFact, which gathers the sums into the in-memory record
 * dsCalcule that the screen shows. Saving or deleting a line reads the sums and the rest again
 * before the totals are computed. The lookup methods fill header and line fields from choosers,
 * and the date methods keep issue date, due date and days to pay in step.
 */
#include "frmfurnizorfactfi.h"

#include "accountsrule.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "docbase/articlepick.h"
#include "docbase/currencypick.h"
#include "docbase/lookuptable.h"
#include "frmdocpozinitial.h"
#include "nomenclatures/chooselistedby.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace yrk::invoices {

using db::Dataset;
using db::ParamType;
using docbase::keyLink;
using docbase::openOrRefresh;
using nomenclatures::choose;
using ui::DbCheckBox;
using ui::DbEdit;

namespace {

// A null field comes out as an empty string, so callers compare the result with a literal without
// testing for null first.
QString text(const Dataset& ds, const char* field)
{
    return ds.value(QString::fromLatin1(field)).toString();
}

// The budget's source and chapter are picked together.
docbase::Lookup buget()
{
    // Both budget fields use this one description in the header table and in the line table, so a
    // choice started from either field brings the source and the chapter from the same row.
    return {QStringLiteral("Tfrmbuget_lookup"),
            {{"sursa_finantare", "sursa_finantare"}, {"capitol_bugetar", "capitol_bugetar"}}};
}

// Built on the first call and then shared by every editor of the program, hence the const
// reference. The fields partener, comisionar and tip_doc_fel are missing on purpose: lookupHeader
// answers them itself before it falls back to the base class.
const docbase::LookupTable& headerLookups()
{
    static const docbase::LookupTable m = docbase::lookupsOf(
        {"magazie_sursa", "partener_punct_lucru", "eu_punct_lucru", "emitent", "proc_tva", "gr_doc", "com_int", "loc",
         "activitate", "mod_livrare_marfa", "transport"},
        {{QStringLiteral("sursa_finantare"), buget()}, {QStringLiteral("capitol_bugetar"), buget()}});
    return m;
}

// Each column marked K::Ellipsis in description() is either listed here or answered directly in
// lookupPosition, as the article and the four fields of the source line are. A new column with a
// chooser needs an entry in one of the two places.
const docbase::LookupTable& positionLookups()
{
    static const docbase::LookupTable m =
        docbase::lookupsOf({"detaliu_articol", "um", "proc_tva", "proc_tva_inclus", "conts", "conta",
                            "gr_chelt_ven_postc", "com_int", "nr_obiect", "tip_tratare_tva", "tip_deductibilitate",
                            "acciza_id", "lot", "activitate", "col_jurnal_v", "magazie"},
                           {{QStringLiteral("sursa_finantare"), buget()},
                            {QStringLiteral("capitol_bugetar"), buget()},
                            {QStringLiteral("loc"), docbase::positionLoc()}});
    return m;
}

} // namespace

// Everything that sets this editor apart as data: queries, columns, choosers, buttons and menu. It
// is returned by value and handed to the constructor that takes a spec, so another editor can
// start from it and change its own copy.
docbase::EditorSpec TfrmFurnizorFactFI::description()
{
    using docbase::entries;
    docbase::EditorSpec s;
    s.className = QStringLiteral("TfrmFurnizorFactFI");
    s.caption = QStringLiteral("Factura Furnizor Intern");
    s.tipDoc = kTipDocFactFI;
    // Inserted rather than assigned, so that the choosers a fresh EditorSpec may already hold are
    // kept.
    s.headerChoosers.insert({{QStringLiteral("comisionar"), QStringLiteral("TfrmEmitenti")},
                             {QStringLiteral("tip_doc_fel"), QStringLiteral("TfrmTip_doc_fel")}});
    // The three parameters are the document's key. The column import_anaf is computed here from
    // the import procedure's name and is null for an invoice that came in another way; it belongs
    // to no table, which is why the dataset's afterOpen makes it read-only.
    s.headerSql = QStringLiteral(R"(
select doc.*,
       case when doc.procedura_import in ('o_import_xml_efactura_furn_factura', 'o_import_xml_efactura_furn_creditnote')
            then 'PreluatDinEFactura' end as import_anaf
  from doc
 where doc.data_doc = :data_doc and doc.tip_doc = :tip_doc and doc.nr_doc = :nr_doc
)");
    // The left join keeps a line whose article is empty or no longer in the nomenclature; such a
    // line shows no cod_art. An inner join would hide it from the grid while the sums, which do
    // not use this query, might still count it.
    s.positionsSql = QStringLiteral(R"(
select doc_poz.*, articol.cod_art
  from doc_poz
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv
)");
    using K = grid::ColumnSpec;
    // The first argument of each column is a field name of the query above. Typing in
    // val_poz_recalc works backwards: valPozTyped derives the price from it.
    s.positionColumns = {
        grid::column("scv", "Scv"),
        grid::column("cod_art", "CodArt"),
        grid::column("articol", "Articol", K::Ellipsis),
        grid::column("detaliu_articol", "DetaliuArticol", K::Ellipsis),
        grid::column("detaliu_text", "DetaliuText"),
        grid::column("um", "UM", K::Ellipsis),
        grid::column("cant", "Cant", {.format = "#,##0.######"}),
        grid::column("pret", "Pret", {.format = "#,##0.######"}),
        grid::column("val_poz_recalc", "ValPoz"),
        grid::column("proc_tva", "ProcTVA", K::Ellipsis),
        grid::column("proc_tva_inclus", "ProcTvaInitial", K::Ellipsis),
        grid::column("tip_tratare_tva", "TipTratareTva", K::Ellipsis),
        grid::column("tip_deductibilitate", "TipDeductibilitate", K::Ellipsis),
        grid::column("proc_deductibilitate", "ProcDed"),
        grid::column("conts", "Conts", K::Ellipsis),
        grid::column("conta", "Conta", K::Ellipsis),
        grid::column("gr_chelt_ven_postc", "GrCheltVenPostc", K::Ellipsis),
        grid::column("com_int", "ComInt", K::Ellipsis),
        grid::column("loc", "Loc", K::Ellipsis),
        grid::column("nr_obiect", "NrObiect", K::Ellipsis),
        grid::column("activitate", "Activitate", K::Ellipsis),
        grid::column("magazie", "Magazie", K::Ellipsis),
        grid::column("lot", "Lot", K::Ellipsis),
        grid::column("acciza_id", "Acciza", K::Ellipsis),
        grid::column("val_lei_acciza", "ValLeiAcciza"),
        grid::column("col_jurnal_v", "Col Jurnal V", K::Ellipsis),
        grid::column("sursa_finantare", "SursaFinantare", K::Ellipsis),
        grid::column("capitol_bugetar", "CapitolBugetar", K::Ellipsis),
        grid::column("greutate_bruta", "GreutateBruta"),
        grid::column("greutate_neta", "GreutateNeta"),
        grid::column("grad_alcoolic", "GradAlcoolic"),
        grid::column("da_nu_bun_de_capital", "BunDeCapital"),
        grid::column("da_nu_nevoi_firma", "NevoiFirma"),
        grid::column("da_nu_avans", "Avans"),
        grid::column("da_nu_repartizabil_marfa", "RepartizabilMarfa"),
        grid::column("proc_discont_emitent", "%disc"),
        grid::column("adaos", "Adaos"),
        grid::column("proc_adaos", "ProcAdaos"),
        grid::column("nr_luni_garantie", "NrLuniGarantie"),
        grid::column("data_expirare", "DataExpirare"),
        grid::column("nr_pachete", "NrColete"),
        grid::column("locatie_magazie", "LocColet"),
        grid::column("data_incep", "DataIncep"),
        grid::column("data_sf", "DataSf"),
        grid::column("data_confirmare", "DataConfirmare"),
        grid::column("cine_confirma", "CineConfirma"),
        grid::column("cod_rezervare_furn", "CodRezervareFurn"),
        grid::column("tara_vanzare", "TaraOrigine"),
        grid::column("bvc_suma_aprobata", "SumaAchitataComInt"),
        grid::column("data_doc_initial", "DataDocInitial", K::Ellipsis),
        grid::column("tip_doc_initial", "TipDocInitial", K::Ellipsis),
        grid::column("nr_doc_initial", "NrDocInitial", K::Ellipsis),
        grid::column("scv_initial", "ScvInitial", K::Ellipsis),
    };
    // Derived from the table that lookupPosition runs, so the choosers declared in the spec and
    // those actually opened cannot drift apart.
    s.positionChoosers = docbase::choosersOf(positionLookups());
    s.gridLayoutName = kTipDocFactFI;
    s.searchListClass = QStringLiteral("TfrmFurnizorFactFI_Cauta");
    s.templateKind = kTipDocFactFI;
    s.helpPage = QStringLiteral("help_yrk/frmFurnizorFactFI.htm");
    s.helpImportPage = QStringLiteral("help_yrk/frmFurnizorFactFI_Import.htm");

    // Every button and popup entry, by the action it runs; an action that is
    // not part of the program leaves its entry off.
    s.buttons = {
        {QStringLiteral("Menu")},
        {QStringLiteral("Provenienta")},
        {QStringLiteral("Cautare")},
        {QStringLiteral("Emitere NIR")},
        {QStringLiteral("Contare")},
        {QStringLiteral("Plati"),
         {},
         {{QStringLiteral("Plati")},
          {QStringLiteral("Rest Plata Split TVA")},
          {QStringLiteral("Plati Detaliat pe Split TVA")}}},
        {QStringLiteral("Garantii")},
        {QStringLiteral("Diverse Plati")},
        {QStringLiteral("Plati Directe"),
         {},
         {{QStringLiteral("Din casa")},
          {QStringLiteral("Din Deconturi")},
          {QStringLiteral("CEC-uri")},
          {QStringLiteral("Bilete la Ordin")},
          {QStringLiteral("DIV_PL")}},
         QStringLiteral("Rest Plati Directe")},
        {QStringLiteral("Diminuari"), {}, {{QStringLiteral("Diminueaza")}, {QStringLiteral("Este Diminuata")}}},
        {QStringLiteral("Postcalcul Niv3")},
        {QStringLiteral("Autofacturare")},
    };
    s.menu = {{QStringLiteral("GenerareFactura"),
               {},
               entries({"din Avize", "din Comenzi", "din Facturi Furnizori", "din Licitatii", "din Clienti Turism",
                        "Generare replica factura Turism", "din Vanzari Custodie"})},
              {QStringLiteral("GenerareFacturaDinComandaHolding ")},
              {QStringLiteral("Anulare Generare Factura")},
              {QStringLiteral("Copiere factura"), {}, entries({"Negru", "Rosu"})}};
    for (auto& e :
         entries({"Emitere documente pentru TVA", "Anulare documente emise pentru TVA", "Completare TipTratareTVA",
                  "Diferente preturi achizitie", "Emitere NIR cu Adaos", "Emitere NIR,BC,NP", "Nir Asociat",
                  "Emitere AVZ_F", "Anulare generare AVZ_F", "Alte Contari", "Scadente multiple"}))
        s.menu.push_back(e);
    s.menu.push_back(
        {QStringLiteral("Import pozitii"),
         {},
         entries({"Import pozitii factura", "Import pozitii factura din excel", "Import pozitii factura prin coduri",
                  "Import pozitii factura prin coduri (excel)", "Import pozitii factura prin cod art",
                  "Import pozitii excel prin cod bare/cod producator",
                  "Import pozitii factura din Excel -  Vavaro eTransport", "Import pozitii factura Vuvudazo",
                  "Import pozitii factura Odeon"})});
    for (auto& e : entries({"Import factura IATA",
                            "Import factura IATA - plati CARD",
                            "Import factura GoGlobal ",
                            "Import factura GOTHAER",
                            "Import factura BlueAir",
                            "Import facturi cu id_serviciu",
                            "Import factura Kourkounis / Thassos",
                            "Import factura asigurari Mondial",
                            "Import factura asigurari Mondial din Excel",
                            "Import factura Mondial din Excel_2020",
                            "Import Factura Eurolife din Excel",
                            "Import facturi WHITE DECOR",
                            "Articole facturate anterior pe comanda",
                            "Propagare preturi pe pozitii avize cu pret 0",
                            "Facturi De Marfa Asociate",
                            "Valoare factura in pret vinzare",
                            "Listare etichete cod bare",
                            "Vizualizare document scanat",
                            "Marire Pret cu Procent",
                            "Modificare Pret in cascada pe NIR-uri generate",
                            "Continut Document",
                            "Inlocuire Articol",
                            "Receptie depozit externalizat"}))
        s.menu.push_back(e);
    // The constructor finds the duplication button again by the action id "Duplicare Pozitie", so
    // the action must keep that name even if an editor gives its button another caption.
    s.positionButtons = {{QStringLiteral(" PRINT NIR ")}, {QStringLiteral("Duplicare Pozitie")}};
    return s;
}

// ================================================================ creation

TfrmFurnizorFactFI::TfrmFurnizorFactFI(QWidget* parent) : TfrmFurnizorFactFI(description(), parent)
{
    // The global pointer is set here and not in the constructor delegated to, so an editor built
    // from its own spec does not take the place of this one.
    frmFurnizorFactFI = this;
}

TfrmFurnizorFactFI::TfrmFurnizorFactFI(docbase::EditorSpec spec, QWidget* parent)
    : docbase::DocumentEditorForm(std::move(spec), parent)
{
    // the view of the documents made from the invoice comes with the links
    addLocalAction(
        QStringLiteral("Provenienta"), [this] { Provenienta(); },
        [] { return ui::FormRegistry::instance().isRegistered(QStringLiteral("TfrmDocCreare")); });
    addLocalAction(QStringLiteral("Duplicare Pozitie"), [this] { DuplicarePozitie(); });
    // This has to precede buildUi: buildHeader binds boxes to dsDocPozSum and asks dsCalcule for
    // its amount boxes, so both must exist by then. The local actions are added earlier still,
    // because the buttons are made for the actions they run.
    createDatasets();
    buildUi();
    // The button of the duplication, whatever its caption in this editor.
    for (const docbase::ActionEntry& e : this->spec().positionButtons)
        if (e.actionId() == QLatin1String("Duplicare Pozitie"))
            btnDuplicarePozitie = actionButton(e.caption);
    // The pointer stays unset when the spec lists no duplication button or no button was made for
    // it, so its users have to test it as well.
    if (btnDuplicarePozitie)
        btnDuplicarePozitie->setObjectName(QStringLiteral("btnDuplicarePozitie"));
}

TfrmFurnizorFactFI::~TfrmFurnizorFactFI()
{
    // Another instance may have taken over the global pointer since this one was created; in that
    // case it must survive this destructor.
    if (frmFurnizorFactFI == this)
        frmFurnizorFactFI = nullptr;
}

// Returns a parenthesised subquery, to be placed in a FROM clause under an alias, with the base,
// the VAT and the reverse-charge mark of each line. The VAT is 0 when da_nu_ue is true; a null
// there counts as false. With lines of 100 plus 19 VAT and 50 plus 9.50 VAT in reverse charge,
// dsDocPozSum gets marfa_sum 150, tva_sum_invers 9.50, tva_sum 19 and doc_sum 169.
QString TfrmFurnizorFactFI::liniiSumePozitii()
{
    return QStringLiteral(R"(
       (select doc.data_doc, doc.tip_doc, doc.nr_doc, l.baza,
               case when coalesce(doc.da_nu_ue, false) then 0 else l.tva end as tva,
               l.taxare_inversa as ti
          from doc
         cross join lateral o_doc_poz_tva(doc.data_doc, doc.tip_doc, doc.nr_doc, doc.tip_doc_fel,
                                          doc.tip_tratare_tva) l
         where doc.data_doc = :data_doc and doc.tip_doc = :tip_doc and doc.nr_doc = :nr_doc))");
}

// Creates the datasets and attaches the rules to their events. None of the handlers runs until a
// dataset is used, but they refer to members made later, so nothing should be opened from here.
void TfrmFurnizorFactFI::createDatasets()
{
    // The field exists in memory alone and is computed from the figures of the row passed in, so
    // no query has to deliver it and nothing of it is saved.
    dsDoc->addCalculatedField(QStringLiteral("rest_de_plata"), db::FieldType::Float);
    dsDoc->onCalcFields = [this](Dataset& ds) {
        ds.setValue(QStringLiteral("rest_de_plata"), docbase::restDePlata(recordFigures(ds)));
    };

    // Each line's base and VAT at cents (o_doc_poz_tva), then added up, the
    // rule of every document's totals. A line's VAT charged in reverse
    // (o_taxare_inversa) is not the supplier's: the document's sum leaves it
    // out.
    dsDocPozSum = readOnlyDataset("dsDocPozSum",
                                  QStringLiteral(R"(
select s.data_doc, s.tip_doc, s.nr_doc,
       (s.marfa_sum + s.tva_total - s.tva_sum_invers)::numeric(18,2) as doc_sum,
       (s.tva_total - s.tva_sum_invers)::numeric(18,2) as tva_sum,
       s.tva_sum_invers,
       s.marfa_sum
  from (select p.data_doc, p.tip_doc, p.nr_doc,
               round(sum(p.baza)::numeric, 2)::numeric(18,2) as marfa_sum,
               round(sum(p.tva)::numeric, 2)::numeric(18,2) as tva_total,
               round(sum(case when p.ti then p.tva else 0 end)::numeric, 2)::numeric(18,2) as tva_sum_invers
          from %1 p
         group by p.data_doc, p.tip_doc, p.nr_doc) s
)")
                                      .arg(liniiSumePozitii()),
                                  true);

    // Adds up the reductions in doc_dimin that name this invoice in their *_negru key. The
    // grouping returns no row at all when there are none, so a reader meets an empty dataset and
    // not a zero.
    dsDocDiminSum = readOnlyDataset("dsDocDiminSum", QStringLiteral(R"(
select data_doc_negru, tip_doc_negru, nr_doc_negru, sum(val_dimin) as val_dimin_sum
  from doc_dimin
 where data_doc_negru = :data_doc and tip_doc_negru = :tip_doc and nr_doc_negru = :nr_doc
 group by data_doc_negru, tip_doc_negru, nr_doc_negru
)"),
                                    true);

    // The same shape for doc_fin: the amounts recorded against this document under the *_com key,
    // and no row when there are none.
    dsDocFinSum = readOnlyDataset("dsDocFinSum", QStringLiteral(R"(
select data_doc_com, tip_doc_com, nr_doc_com, sum(val_com) as val_com_sum
  from doc_fin
 where data_doc_com = :data_doc and tip_doc_com = :tip_doc and nr_doc_com = :nr_doc
 group by data_doc_com, tip_doc_com, nr_doc_com
)"),
                                  true);

    // The rest the lists, the truths and the choosers read: a header without
    // a value is worth its lines, guarantee payments count.
    dsDocRest = readOnlyDataset("dsDocRest", QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, val_mon as valoare, rest_mon_com
  from view_doc_com_rest_curent
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)"),
                                true);
    // A rest read again must reach the screen even when the header did not change. headerAfterPost
    // relies on this: it opens dsDocRest last and does not call CalcValFact itself.
    connect(dsDocRest, &Dataset::reset, this, [this] { CalcValFact(); });

    // Holds the totals and the days to pay, which are not read from fields of the header. It must
    // be open to be of use: CalcValFact and the date handler return at once while it is closed.
    dsCalcule = new CalculeRecord(this);
    dsCalcule->setObjectName(QStringLiteral("dsCalcule"));

    // The three lookups serve applyAccountsRule when the header is saved; positionBeforePost also
    // uses dsPartMonConta for the delivery-note account of a new line.
    const AccountLookups conturi = accountLookups(this, kTipDocFactFI);
    dsRegulaContare = conturi.regulaContare;
    dsPartMonConta = conturi.partMonConta;
    dsVerifContMoneda = conturi.verifContMoneda;

    dsArticol = readOnlyDataset("dsArticol", QStringLiteral(R"(select * from articol where cod_art = :pcod_art)"));
    dsArticolLang = readOnlyDataset("dsArticolLang", QStringLiteral(R"(
select * from articol_lang where articol = :pArticol and lang = :pLang
)"));

    // The function has many parameters, and alegeArticol sets every one of them before opening the
    // dataset. A parameter added here needs a value there too.
    dsPret = readOnlyDataset("dsPret", QStringLiteral(R"(
select * from o_pos_proceseaza_pret(:pCodArt, :pArticol, :pPartener, :pEuPunctLucru, :pDataDoc, :pNrDoc, :pTipDoc,
                                    :pPartenerPunctLucru, :pNrUmAmbalare)
)"));

    // Both accounts are compared without regard to case. A null account matches nothing, so a line
    // with one account filled in finds no cost group.
    dsConta = readOnlyDataset("dsConta", QStringLiteral(R"(
select conts, conta, gr_chelt_ven_postc from conta where lower(conts) = lower(:conts) and lower(conta) = lower(:conta)
)"));

    // ------------------------------------------------------------ events
    dsDoc->onNewRecord = [this](Dataset&) { headerNewRecord(); };
    dsDoc->beforePost = [this](Dataset&) { headerBeforePost(); };
    dsDoc->afterPost = [this](Dataset&) { headerAfterPost(); };
    dsDoc->afterScroll = [this](Dataset&) { headerScrolled(); };
    // A cancelled edit (a refused save among them) shows the record's own
    // days to pay and totals again, not those the refused save computed.
    dsDoc->afterCancel = [this](Dataset&) {
        headerScrolled();
        CalcValFact();
    };
    dsDoc->afterOpen = [this](Dataset& ds) {
        // Set on every opening, as are the field handlers below, because they hang on the fields
        // of the open dataset. The value comes from the query's case expression and has no column
        // in doc to be written to.
        ds.field(QStringLiteral("import_anaf")).readOnly = true;
        // A new issue date moves the due date by the days to pay.
        // A due date the clerk typed stays: the days follow instead.
        ds.field(QStringLiteral("data_emitere")).onChange = [this](db::Field& f) {
            // A cleared issue date gives nothing to count from, so the due date and the days stay
            // as they are.
            if (f.isNull() || !dsCalcule->isOpen())
                return;
            // With 30 days to pay, moving the issue date from 1 March to 5 March moves the due
            // date to 4 April. If the clerk had typed the due date himself, it would stay and the
            // days would be counted anew between the two dates.
            if (dueTyped() == DueTyped::Date)
                dsCalcule->setZileScadenta(
                    zileIntre(dsDoc->value(QStringLiteral("data_scadenta")).toDate(), f.asDate()));
            else
                dsDoc->setValue(QStringLiteral("data_scadenta"), f.asDate().addDays(dsCalcule->zileScadenta));
        };
    };
    // Any change of the header data recomputes the totals, and so does a
    // move to another header (a new one given up brings back the one before).
    connect(dsDoc, &Dataset::reset, this, [this] { CalcValFact(); });
    connect(dsDoc, &Dataset::currentChanged, this, [this](int) { CalcValFact(); });
    connect(dsDoc, &Dataset::stateChanged, this, [this](int) { CalcValFact(); });
    connect(dsDoc, &Dataset::rowChanged, this, [this](int) {
        CalcValFact();
        // The datasets and their signals are set up before buildHeader creates the label, hence
        // the test.
        if (lblTvaLaIncasare)
            lblTvaLaIncasare->setVisible(dsDoc->value(QStringLiteral("da_nu_tva_la_incasare")).toBool());
    });

    dsDocPoz->onNewRecord = [this](Dataset&) { positionNewRecord(); };
    dsDocPoz->beforePost = [this](Dataset&) { positionBeforePost(); };
    // The line is read again before the sums, so that the grid shows what the database stored by
    // the time the totals change.
    dsDocPoz->afterPost = [this](Dataset&) {
        rereadSavedPosition();
        positionAfterChange();
    };
    // There is no saved line to find again after a deletion, so just the sums, the rest and the
    // header follow.
    dsDocPoz->afterDelete = [this](Dataset&) { positionAfterChange(); };
    dsDocPoz->afterOpen = [this](Dataset& ds) {
        // The code comes from the joined articol table and not from doc_poz; it changes by
        // choosing another article.
        ds.field(QStringLiteral("cod_art")).readOnly = true;
        ds.field(QStringLiteral("val_poz_recalc")).onChange = [this](db::Field&) { valPozTyped(); };
        ds.field(QStringLiteral("conta")).onChange = [this](db::Field&) { contaChanged(); };
    };
    // showArticolLang queries the database, and Qt does not support an exception leaving a slot,
    // so the call goes through runReported.
    connect(dsDocPoz, &Dataset::currentChanged, this,
            [this](int) { core::runReported([this] { showArticolLang(); }); });
}

// ================================================================ screen

const docbase::LookupTable& TfrmFurnizorFactFI::headerLookupTable() const
{
    return headerLookups();
}

// Fills the groups of boxes first and places them in one grid near the end. The calls of edit() at
// the bottom find boxes by field name, so data_doc, partener, data_scadenta and sursa_finantare
// must have been created above before their widths and exit rules are set.
void TfrmFurnizorFactFI::buildHeader()
{
    auto* grid = new QGridLayout(pnlAntet);
    grid->setContentsMargins(0, 0, 0, 0);

    // identity of the invoice
    auto* f1 = new QFormLayout;
    addBoxRows(f1, {{"DataDoc", "data_doc"},
                    {"TipDoc", "tip_doc", false, true},
                    {"NrDoc", "nr_doc"},
                    {"Partener", "partener", true},
                    {"PL Partener", "partener_punct_lucru", true},
                    {"Magazie", "magazie_sursa", true},
                    {"Moneda", "moneda", true},
                    {"Curs", "curs"}});
    auto* f2 = new QFormLayout;
    addBoxRows(f2, {{"PL", "eu_punct_lucru", true},
                    {"Emitent", "emitent", true},
                    {"Operator", "operator"},
                    {"TVA", "proc_tva", true},
                    {"NrDocScanat", "nr_doc_scanat"},
                    {"ImportANAF", "import_anaf", false, true},
                    {"Obs", "obs_txt"}});

    auto* baza = new QGroupBox(QStringLiteral("Contract / Comanda"), pnlAntet);
    auto* bl = new QHBoxLayout(baza);
    bl->addWidget(box(QStringLiteral("DataDocBaza"), QStringLiteral("data_doc_baza")));
    bl->addWidget(box(QStringLiteral("TipDocBaza"), QStringLiteral("tip_doc_baza"), {}, true));
    bl->addWidget(box(QStringLiteral("NrDocBaza"), QStringLiteral("nr_doc_baza")));
    QPushButton* bazaButton = makeButton({QStringLiteral(" ...")}, baza);
    bazaButton->setObjectName(QStringLiteral("btnDocBaza"));
    // As narrow as the other "..." buttons: the width goes to the boxes.
    bazaButton->setMaximumWidth(bazaButton->fontMetrics().horizontalAdvance(QStringLiteral(" ... ")) + 16);
    bl->addWidget(bazaButton);
    f2->addRow(baza);

    auto* tvaInc =
        new DbCheckBox(dsDoc, QStringLiteral("da_nu_tva_la_incasare"), QStringLiteral("TVA la Incasare"), pnlAntet);
    // Starts hidden. headerScrolled and the rowChanged handler show it while da_nu_tva_la_incasare
    // is true, so it follows the check box as well as a move to another invoice.
    lblTvaLaIncasare = new QLabel(QStringLiteral("Factura cu TVA la Incasare"), pnlAntet);
    lblTvaLaIncasare->setObjectName(QStringLiteral("lblTvaLaIncasare"));
    lblTvaLaIncasare->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblTvaLaIncasare->setVisible(false);
    auto* tvaRow = new QHBoxLayout;
    tvaRow->addWidget(tvaInc);
    tvaRow->addWidget(lblTvaLaIncasare);
    f2->addRow(tvaRow);

    // stated against computed values
    const QString valoare = QStringLiteral("#,##0.00");
    auto* grpDif = new QGroupBox(QStringLiteral(" Valoare DocumentFurnizor/ Calculata/ Diferente "), pnlAntet);
    grpDif->setObjectName(QStringLiteral("grpValoareDiferente"));
    auto* gd = new QGridLayout(grpDif);
    // One row of the comparison: the field of dsDoc with the supplier's figure, the column of
    // dsDocPozSum with the computed one, and a pointer to the member of Totals that holds their
    // difference. The pointer lets the loop below create all three rows alike.
    struct DifRow {
        const char* caption;
        const char* stated;
        const char* computed;
        const char* dif;
        double Totals::*amount;
    };
    const DifRow rows[] = {{"Total", "val_mon", "doc_sum", "dif_doc_calc", &Totals::difDocCalc},
                           {"TVA", "val_mon_tva", "tva_sum", "dif_tva_calc", &Totals::difTvaCalc},
                           {"Baza", "val_mon_marfa", "marfa_sum", "dif_marfa_calc", &Totals::difMarfaCalc}};
    // The bound is the length of rows; a row added there needs it raised.
    for (int r = 0; r < 3; ++r) {
        gd->addWidget(new QLabel(QString::fromLatin1(rows[r].caption), grpDif), r, 0);
        const QString caption = QString::fromLatin1(rows[r].caption);
        gd->addWidget(box(caption, QString::fromLatin1(rows[r].stated), {}, false, dsDoc, valoare), r, 1);
        gd->addWidget(box(caption, QString::fromLatin1(rows[r].computed), {}, true, dsDocPozSum, valoare), r, 2);
        gd->addWidget(dsCalcule->amountBox(rows[r].dif, rows[r].amount, grpDif), r, 3);
    }
    auto* grpVal = new QGroupBox(QStringLiteral(" Valoare "), pnlAntet);
    grpVal->setObjectName(QStringLiteral("grpValoare"));
    auto* gv = new QFormLayout(grpVal);
    // The box in the comparison group already edits val_mon. This second view of it is read-only
    // and has its own object name, so the two are not mistaken for each other; it stands at the
    // head of reductions, payments and rest.
    auto* document = new DbEdit(dsDoc, QStringLiteral("val_mon"), grpVal);
    document->setObjectName(QStringLiteral("val_mon_document"));
    document->setFieldReadOnly(true);
    document->setDisplayFormat(valoare);
    gv->addRow(QStringLiteral("Document"), document);
    gv->addRow(QStringLiteral("Diminuari"), dsCalcule->amountBox("val_dimin", &Totals::valDimin, grpVal));
    gv->addRow(QStringLiteral("Plati"), dsCalcule->amountBox("val_incpl", &Totals::valIncpl, grpVal));
    gv->addRow(QStringLiteral("Rest"), dsCalcule->amountBox("val_rest", &Totals::valRest, grpVal));

    // other information
    auto* grpAlte = new QGroupBox(QStringLiteral(" Alte Informatii "), pnlAntet);
    auto* fa = new QFormLayout(grpAlte);
    addBoxRows(fa, {{"GrFactura", "gr_doc", true},
                    {"ComInt", "com_int", true},
                    {"Loc", "loc", true},
                    {"Activitate", "activitate", true},
                    {"Agent", "comisionar", true},
                    {"TipFactura", "tip_doc_fel", true},
                    {"Week", "transport_nr"}});

    // due date and budget
    pgInformatii = new QTabWidget(pnlAntet);
    pgInformatii->setObjectName(QStringLiteral("pgInformatii"));
    auto* tabScadenta = new QWidget(pgInformatii);
    auto* fs = new QFormLayout(tabScadenta);
    addBoxRows(fs, {{"DataInchidere", "data_inchidere"},
                    {"DataEmitere", "data_emitere"},
                    {"ProcPenalizare", "proc_penaliz_intirziere"}});
    // This box belongs to dsCalcule and not to a header field, so leaving it has to carry the
    // typed days over to the due date; zileScadentaExit does that.
    ZileScadenta = dsCalcule->zileScadentaBox(tabScadenta, [this] { zileScadentaExit(); });
    fs->addRow(QStringLiteral("ZileScadenta"), ZileScadenta);
    addBoxRows(fs, {{"DataScadenta", "data_scadenta"},
                    {"DataINCOTERMS", "data_incarcare"},
                    {"ModLivMarfa", "mod_livrare_marfa", true},
                    {"Transportator", "termeni_livrare"},
                    {"NaturaTranzactie", "transport", true}});
    pgInformatii->addTab(tabScadenta, QStringLiteral("Scadenta"));
    tabBuget = new QWidget(pgInformatii);
    tabBuget->setObjectName(QStringLiteral("tabInformatiiBuget"));
    auto* fb = new QFormLayout(tabBuget);
    addBoxRows(fb, {{"SursaFinantare", "sursa_finantare", true}, {"CapitolBugetar", "capitol_bugetar", true}});
    // Two by two: a row of four would set the width of the whole page.
    auto* budgetButtons = new QGridLayout;
    int i = 0;
    for (const char* c :
         {"Generare AL_PL", "Generare Ordonantare Plata", "Listare AL_PL", "Listare Ordonantare Plata"}) {
        budgetButtons->addWidget(makeButton({QString::fromLatin1(c)}, tabBuget), i / 2, i % 2);
        ++i;
    }
    fb->addRow(budgetButtons);
    pgInformatii->addTab(tabBuget, QStringLiteral("Informatii Buget"));

    // One band of four columns, so that the positions keep the height of
    // the window on a screen of 800 pixels: the values stand one above the
    // other, the other information is a page beside the due date.
    auto* valori = new QVBoxLayout;
    valori->addWidget(grpDif);
    valori->addWidget(grpVal);
    valori->addStretch(1);
    // Inserted at index 1, between the due date and the budget page, although it was built before
    // both. The group's title becomes the tab's text and is then cleared, so that it is not shown
    // twice.
    pgInformatii->insertTab(1, grpAlte, grpAlte->title().trimmed());
    grpAlte->setTitle(QString());
    grpAlte->setFlat(true);
    grid->addLayout(f1, 0, 0, Qt::AlignTop);
    grid->addLayout(f2, 0, 1, Qt::AlignTop);
    grid->addLayout(valori, 0, 2);
    grid->addWidget(pgInformatii, 0, 3, Qt::AlignTop);
    grid->addWidget(navAntet, 1, 0, 1, 4);
    // The first column is as wide as a date needs: the date is read whole;
    // so is a partner's name of two dozen letters.
    edit(QStringLiteral("data_doc"))
        ->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000"))
                          + 2 * fontMetrics().averageCharWidth());
    edit(QStringLiteral("partener"))->setMinimumWidth(24 * fontMetrics().averageCharWidth());

    // the date rules
    edit(QStringLiteral("data_doc"))->onExit = [this] { dataDocExit(); };
    edit(QStringLiteral("data_scadenta"))->onExit = [this] { dataScadentaExit(); };
    edit(QStringLiteral("sursa_finantare"))->onExit = [this] { dataScadentaExit(); };
}

void TfrmFurnizorFactFI::buildPositionsBar(QHBoxLayout* bar)
{
    bar->addWidget(new QLabel(QStringLiteral("CodArt"), this));
    CodArt = new QLineEdit(this);
    CodArt->setObjectName(QStringLiteral("CodArt"));
    // The code is handled when the box loses the focus, which eventFilter sees. Enter merely moves
    // the focus to the grid, so both ways of leaving the box end in a single call of CodArtExit.
    CodArt->installEventFilter(this);
    connect(CodArt, &QLineEdit::returnPressed, this, [this] { gridPoz->setFocus(); });
    bar->addWidget(CodArt);
    lblArticolLang = new QLabel(this);
    lblArticolLang->setObjectName(QStringLiteral("lblArticolLang"));
    bar->addWidget(lblArticolLang, 1);
    bar->addWidget(makeButton({QStringLiteral(" Extragere TVA")}, this));
    bar->addWidget(new QLabel(QStringLiteral("DataExtragereTVA"), this));
    bar->addWidget(box(QStringLiteral("DataExtragereTVA"), QStringLiteral("data_extragere_tva"), {}, true));
}

// ================================================================ opening

void TfrmFurnizorFactFI::beforeOpenDocument()
{
    // dsCalcule opens first because CalcValFact does nothing while it is closed; totals asked for
    // by the signals of the datasets opened next would otherwise be dropped.
    dsCalcule->open();
    openOrRefresh(dsDocPoz);
    openOrRefresh(dsDocPozSum);
    openOrRefresh(dsDocDiminSum);
}

// Until dsDocRest holds the row of this invoice, restCurent falls back on the rest computed from
// the header. Opening it here emits a reset, and the totals are computed again with the current
// rest.
void TfrmFurnizorFactFI::afterOpenDocument()
{
    openOrRefresh(dsDocFinSum);
    openOrRefresh(dsDocRest);
    applyBudgetVisibility();
}

// Shows or hides the budget page and the two budget columns together. The page is found by indexOf
// and not by a fixed number, since a tab was inserted in front of it. Running on every opening
// keeps the screen in step with the global setting.
void TfrmFurnizorFactFI::applyBudgetVisibility()
{
    const bool buget = core::gContabilitateBugetara;
    pgInformatii->setTabVisible(pgInformatii->indexOf(tabBuget), buget);
    gridPoz->setColumnVisibleByField(QStringLiteral("sursa_finantare"), buget);
    gridPoz->setColumnVisibleByField(QStringLiteral("capitol_bugetar"), buget);
}

// dsCalcule is closed before the base class does its part, so a signal the header sends during the
// closing finds CalcValFact idle and computes nothing from closed sums.
void TfrmFurnizorFactFI::formClose()
{
    for (Dataset* ds : {dsDocPozSum, dsDocFinSum, dsDocDiminSum, dsDocRest, dsRegulaContare, dsPartMonConta})
        ds->close();
    dsCalcule->close();
    DocumentEditorForm::formClose();
}

// The base class goes first, then the sums. dsDocRest comes last, so the totals its reset triggers
// are computed from sums already read again. A dataset that is closed stays closed.
void TfrmFurnizorFactFI::refreshDocument()
{
    DocumentEditorForm::refreshDocument();
    for (Dataset* ds : {dsDocPozSum, dsDocDiminSum, dsDocFinSum, dsDocRest})
        if (ds->isOpen())
            ds->refresh();
}

// ================================================================ totals

void TfrmFurnizorFactFI::CalcValFact()
{
    // Puts together the header's figures, the sums of the lines and the rest known to the
    // database. It writes into dsCalcule alone and keeps nothing from one call to the next, so the
    // many signals that lead here may call it as often as they like.
    if (!dsCalcule->isOpen())
        return;
    const docbase::InvoiceFigures h = headerFigures();
    Totals t = calcValFact(h, PositionSums::fromDataset(*dsDocPozSum));
    // The rest that calcValFact derived is passed in as the fallback and replaced when the
    // database has a usable one.
    t.valRest = restCurent(h, t.valRest);
    dsCalcule->setTotals(t);
}

// Chooses between two rests: the one computed from the header on the screen and the one the view
// gives for the saved invoice. The view's figure is used when the header is not being inserted and
// dsDocRest holds a row with exactly the same key.
double TfrmFurnizorFactFI::restCurent(const docbase::InvoiceFigures& h, double restHeader) const
{
    // A new invoice is in no list yet; the rest read for another invoice
    // (the header moved before the rest followed it) is not this one's.
    if (dsDoc->state() == Dataset::Insert || !dsDocRest->isOpen() || dsDocRest->isEmpty())
        return restHeader;
    for (const char* k : {"data_doc", "tip_doc", "nr_doc"})
        if (dsDocRest->value(QString::fromLatin1(k)) != dsDoc->value(QString::fromLatin1(k)))
            return restHeader;
    // Besides the view's rest, restInEditor gets the value that rest was based on, so that it can
    // tell an amount being edited from the saved one. The last argument says whether the header
    // states a value of its own; without one the invoice is worth its lines.
    return docbase::restInEditor(h, dsDocRest->value(QStringLiteral("rest_mon_com")).toDouble(),
                                 dsDocRest->value(QStringLiteral("valoare")).toDouble(),
                                 !dsDoc->field(QStringLiteral("val_mon")).isNull());
}

// ================================================================ header rules

void TfrmFurnizorFactFI::headerNewRecord()
{
    Dataset& d = *dsDoc;
    // A new invoice owes nothing to the one shown before it: its days to pay
    // come from its own dates when it is saved.
    dsCalcule->setZileScadenta(0);
    // Has to come after the days were set to 0. An issue date set on the new record fires the date
    // handler, which adds the days held in dsCalcule: 30 days left from the invoice shown before
    // would push the new due date by a month.
    startNewHeader();
    d.setValue(QStringLiteral("moneda"), kLei);
    d.setValue(QStringLiteral("da_nu_contare"), true);
    d.setValue(QStringLiteral("da_nu_jurnal_tva"), true);
    // The record may still be closed when a new invoice is started without one having been opened,
    // and CalcValFact would then do nothing.
    dsCalcule->open();
    CalcValFact();
}

// Completes the header just before it is saved. An exception thrown here refuses the save. The
// steps build on one another: issue date before due date, both before the days, and the currency
// before the accounts.
void TfrmFurnizorFactFI::headerBeforePost()
{
    Dataset& d = *dsDoc;
    // A supplier's invoice counts in his balance, rest to pay and statement:
    // one without a supplier would count in none, and is not saved.
    if (d.value(QStringLiteral("partener")).toString().trimmed().isEmpty())
        throw db::UserError(kMesajFaraPartener);
    ui::WaitCursor wait;
    // Whatever happens below, the header is read again by the key it is
    // being saved under.
    const auto keepKey = qScopeGuard([this] { bindHeaderToRecordKey(); });

    // A missing issue date becomes the document's date. Setting it fires the date handler, which
    // may already fill the due date from the days: 10 May with 30 days gives 9 June. The next step
    // therefore fills a due date that is still null, and in that case the invoice is due on the
    // day of issue.
    if (d.field(QStringLiteral("data_emitere")).isNull())
        d.setValue(QStringLiteral("data_emitere"), d.value(QStringLiteral("data_doc")));
    if (d.field(QStringLiteral("data_scadenta")).isNull())
        d.setValue(QStringLiteral("data_scadenta"), d.value(QStringLiteral("data_emitere")));
    dsCalcule->setZileScadenta(
        zileIntre(d.value(QStringLiteral("data_scadenta")).toDate(), d.value(QStringLiteral("data_emitere")).toDate()));

    // The currency must be filled in before applyAccountsRule, which checks the partner's account
    // against it.
    docbase::leiByDefault(d);
    defaultPostingFlags(d);

    // Accounts are filled when none is set, or when the partner account is
    // not in the invoice's currency (a currency change); hand-set accounts
    // in the right currency are kept.
    applyAccountsRule(d, {dsVerifContMoneda, dsRegulaContare, dsPartMonConta});

    // A warehouse already chosen is kept, and without a configured default the field stays empty.
    if (db::isEmptyValue(d.value(QStringLiteral("magazie_sursa"))) && !core::gMagazieSursaDefault.isEmpty())
        d.setValue(QStringLiteral("magazie_sursa"), core::gMagazieSursaDefault);
    // The editor shows the invoice it saved the next time it is shown.
    rememberRecordKey();
}

void TfrmFurnizorFactFI::headerAfterPost()
{
    rereadHeader();
    // the saved header's rest: a new invoice is in the lists now
    openOrRefresh(dsDocRest);
}

// Brings what is shown outside the header's own boxes in line with the current record: the VAT
// label and the days to pay, counted from the record's two dates. It serves both a move to another
// invoice and a cancelled edit.
void TfrmFurnizorFactFI::headerScrolled()
{
    lblTvaLaIncasare->setVisible(dsDoc->value(QStringLiteral("da_nu_tva_la_incasare")).toBool());
    if (dsCalcule->isOpen())
        dsCalcule->setZileScadenta(zileIntre(dsDoc->value(QStringLiteral("data_emitere")).toDate(),
                                             dsDoc->value(QStringLiteral("data_scadenta")).toDate()));
}

void TfrmFurnizorFactFI::dataDocExit()
{
    // Just a new invoice is adjusted; correcting the date of a saved one leaves its issue and due
    // dates alone.
    Dataset& d = *dsDoc;
    if (d.state() != Dataset::Insert || d.field(QStringLiteral("data_doc")).isNull())
        return;
    const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
    // The comparison avoids a needless write, which would fire the handler of data_emitere and
    // with it move the due date.
    if (d.value(QStringLiteral("data_emitere")).toDate() != dataDoc)
        d.setValue(QStringLiteral("data_emitere"), dataDoc);
    // The due date follows the date until the clerk types it or its days.
    if (dueTyped() == DueTyped::None && d.value(QStringLiteral("data_scadenta")).toDate() != dataDoc)
        d.setValue(QStringLiteral("data_scadenta"), dataDoc);
}

void TfrmFurnizorFactFI::dataScadentaExit()
{
    Dataset& d = *dsDoc;
    // With neither a current row nor an edit under way there is no due date to check.
    if (!d.isOpen() || (d.currentRow() < 0 && !d.isEditing()))
        return;
    // When the check returns false, the days keep the value they had.
    if (!scadentaDupaFactura(d))
        return;
    dsCalcule->setZileScadenta(
        zileIntre(d.value(QStringLiteral("data_scadenta")).toDate(), d.value(QStringLiteral("data_emitere")).toDate()));
}

// Turns the typed days into a due date: 30 days after an issue date of 10 May is 9 June. When the
// box gives no number, neither the days nor the header is touched.
void TfrmFurnizorFactFI::zileScadentaExit()
{
    const std::optional<int> zile = dsCalcule->typedZileScadenta();
    if (!zile)
        return;
    // Kept before the tests below, so the days are not lost when the header has no issue date yet.
    // Once that date is entered, its handler adds them.
    dsCalcule->zileScadenta = *zile;
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;
    d.edit();
    // The mark steers the other date rules. With Days, a new issue date moves the due date by
    // these days, and dataDocExit no longer sets the due date equal to the document's date.
    markDueTyped(DueTyped::Days);
    // Without an issue date there is nothing to count the days from.
    const QDate emitere = d.value(QStringLiteral("data_emitere")).toDate();
    if (emitere.isValid())
        d.setValue(QStringLiteral("data_scadenta"), emitere.addDays(*zile));
}

// ================================================================ positions

void TfrmFurnizorFactFI::positionNewRecord()
{
    // scv is the line's number within the invoice. The lines are ordered by it, and
    // rereadSavedPosition uses it to find the line again after a save.
    dsDocPoz->setValue(QStringLiteral("scv"), nextScv());
    dsDocPoz->setValue(QStringLiteral("da_nu_nevoi_firma"), core::gNevoiFirma);
}

// Gives a new line its delivery-note accounts where they apply and recomputes its value before it
// is written. Lines already saved keep their accounts, since that step is limited to inserts.
void TfrmFurnizorFactFI::positionBeforePost()
{
    Dataset& p = *dsDocPoz;
    // Writing val_poz_recalc below fires valPozTyped, which would take the product for a typed
    // value and derive the price from it again. The flag stops that, and the rollback object
    // restores it even when an exception ends the save.
    const QScopedValueRollback inPost(m_inPositionPost, true);

    if (p.state() == Dataset::Insert && text(*dsDoc, "tip_doc_fel") == kMarfaDinAviz) {
        // Goods already received on delivery notes go to the partner's
        // delivery-note account.
        openPartnerAccounts(*dsPartMonConta, *dsDoc, dsDoc->value(QStringLiteral("moneda")));
        // A partner without a row of accounts for this currency leaves the line's accounts as they
        // were entered.
        if (!dsPartMonConta->isEmpty()) {
            // conts is written before conta because the change handler hangs on conta and looks up
            // the cost group by both accounts. In the opposite order it would search with the old
            // conts.
            p.setValue(QStringLiteral("conts"), dsPartMonConta->value(QStringLiteral("conts_avzf")));
            p.setValue(QStringLiteral("conta"), dsPartMonConta->value(QStringLiteral("conta_avzf")));
        }
    }
    // A line whose value is null stays without one. Otherwise the stored value is made equal to
    // quantity times price: 4 pieces at 2.50 are saved as 10, whatever the field held before.
    if (!p.field(QStringLiteral("val_poz_recalc")).isNull())
        p.setValue(QStringLiteral("val_poz_recalc"),
                   p.value(QStringLiteral("cant")).toDouble() * p.value(QStringLiteral("pret")).toDouble());
}

// Reading the lines again loses the current row, so the number is remembered first and located
// afterwards. Without this the grid would not reliably stand on the line just saved.
void TfrmFurnizorFactFI::rereadSavedPosition()
{
    const QVariant scv = dsDocPoz->value(QStringLiteral("scv"));
    dsDocPoz->refresh();
    dsDocPoz->locate(QStringLiteral("scv"), scv);
}

// Runs after a line is saved or deleted. The sums and the rest are read before CalcValFact, which
// uses what the datasets hold and queries nothing by itself.
void TfrmFurnizorFactFI::positionAfterChange()
{
    openOrRefresh(dsDocPozSum);
    openOrRefresh(dsDocRest);
    CalcValFact();
    // The header may carry values the database changed; an unsaved header
    // edit is left to its user.
    rereadHeader();
}

void TfrmFurnizorFactFI::valPozTyped()
{
    // During a save the value was computed from the price, so there is nothing to derive.
    if (m_inPositionPost)
        return;
    Dataset& p = *dsDocPoz;
    double pret = 0;
    // A value of 50 typed on a line of 4 pieces gives a price of 12.50, from which the save
    // computes 50 again. When no price can be derived, the function returns false and the line
    // keeps the one it has.
    if (pretDinValPoz(p.value(QStringLiteral("val_poz_recalc")).toDouble(), p.value(QStringLiteral("cant")).toDouble(),
                      pret))
        p.setValue(QStringLiteral("pret"), pret);
}

void TfrmFurnizorFactFI::contaChanged()
{
    // A cost group already on the line is kept.
    if (db::isEmptyValue(dsDocPoz->value(QStringLiteral("gr_chelt_ven_postc"))))
        takeCostGroup(*dsDocPoz, *dsConta);
}

// Shows the translated article name of the current line beside the code box, if the issuer uses
// translations. It runs on every move in the grid, so the issuer's language setting is tested
// first and the translation is queried just when it is wanted.
void TfrmFurnizorFactFI::showArticolLang()
{
    Dataset* lang = core::dmYRK->dsEmitentLang;
    // This dataset belongs to the shared data module. It is opened on first need and left open, so
    // later moves between lines do not query it again.
    if (!lang->isOpen()) {
        lang->setParam(QStringLiteral("emitent"), core::gEmitent);
        lang->open();
    }
    if (lang->isEmpty() || !lang->value(QStringLiteral("da_nu_traducere_articol")).toBool()) {
        lblArticolLang->clear();
        return;
    }
    // Closed first, so that opening it runs the query with the new article. An article without a
    // translation gives an empty dataset and clears the label.
    dsArticolLang->close();
    dsArticolLang->setParam(QStringLiteral("pArticol"), dsDocPoz->value(QStringLiteral("articol")), ParamType::Text);
    dsArticolLang->setParam(QStringLiteral("pLang"), lang->value(QStringLiteral("lang")), ParamType::Text);
    dsArticolLang->open();
    lblArticolLang->setText(dsArticolLang->isEmpty() ? QString() : text(*dsArticolLang, "articol_lang"));
}

// Watches the code box for the loss of focus. The event is then passed on to the base class and
// not swallowed, so the box still does its own work on leaving.
bool TfrmFurnizorFactFI::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // As in the slot for the current line, errors are kept from leaving an event handler,
        // which Qt does not support.
        if (watched == CodArt)
            core::runReported([this] { CodArtExit(); });
    }
    return ui::Form::eventFilter(watched, event);
}

// ================================================================ buttons

void TfrmFurnizorFactFI::Provenienta()
{
    guardOwnButtons();
    // The action is offered when this window is registered, but the pointer is tested again
    // because the call can come when no window can be had.
    ui::Form* view = ui::FormRegistry::instance().get(QStringLiteral("TfrmDocCreare"));
    if (!view)
        throw db::UserError(QStringLiteral("Fereastra TfrmDocCreare nu este disponibila"));
    // The list gets the header dataset as its master, linked by the document key, so it follows
    // the invoice shown here while both windows stay open.
    if (auto* list = view->findChild<Dataset*>(QStringLiteral("dsDocCreare")))
        list->setMaster(dsDoc, keyLink());
    view->show();
    view->raise();
}

// ================================================================ lookups

void TfrmFurnizorFactFI::lookupHeader(const QString& field)
{
    // Three fields need more than copying a chosen row and are handled here; every other field
    // goes to the base class. Without an open header nothing is chosen.
    Dataset& d = *dsDoc;
    if (!d.isOpen())
        return;

    if (field == QLatin1String("partener")) {
        const auto row = docbase::chooseSupplier(d);
        if (!row)
            return;
        // The supplier's row brings defaults beyond the name. An empty default currency leaves the
        // invoice's currency and rate untouched.
        const QString monedaDefault = row->value(QStringLiteral("moneda_default")).toString();
        if (!monedaDefault.isEmpty())
            docbase::takeCurrencyWithRate(d, monedaDefault, kMesajLipsaCurs);
        const QVariant zile = row->value(QStringLiteral("nr_zile_scadenta_default"));
        const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
        // The supplier's default days are counted from the document's date: 15 days after 20 June
        // is 5 July. With no default, or before the document has a date, the due date stays as it
        // is.
        if (!db::isEmptyValue(zile) && dataDoc.isValid()) {
            const QDate scadenta = dataDoc.addDays(zile.toInt());
            d.setValue(QStringLiteral("data_scadenta"), scadenta);
            dsCalcule->setZileScadenta(zileIntre(scadenta, dataDoc));
        }
        return;
    }
    if (field == QLatin1String("comisionar")) {
        // The issuers' list shows only the agents for this choice.
        docbase::takeRow(nomenclatures::chooseListedBy(
                             QStringLiteral("TfrmEmitenti"),
                             QStringLiteral("select * from emitent where este_comisionar order by emitent")),
                         d, {{"emitent", "comisionar"}});
        return;
    }
    if (field == QLatin1String("tip_doc_fel")) {
        // Two choosers can answer this field. The registered TfrmTipDocFel is preferred and the
        // simpler one is the fallback. They expect the document type under different parameter
        // names, vTipDoc and tip_doc, so the two calls cannot be merged by swapping the class
        // name.
        const bool nomenclature = ui::FormRegistry::instance().isRegistered(QStringLiteral("TfrmTipDocFel"));
        docbase::takeRow(
            nomenclature ? choose(QStringLiteral("TfrmTipDocFel"), {{QStringLiteral("vTipDoc"), text(d, "tip_doc")}})
                         : choose(QStringLiteral("TfrmTip_doc_fel"), {{QStringLiteral("tip_doc"), text(d, "tip_doc")}}),
            d, {{"tip_doc_fel", "tip_doc_fel"}});
        return;
    }
    DocumentEditorForm::lookupHeader(field);
}

void TfrmFurnizorFactFI::lookupPosition(const QString& field)
{
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    if (field == QLatin1String("articol")) {
        alegeArticol();
        return;
    }
    // The four fields together are the key of one source line. Choosing from any of them opens the
    // same chooser and fills all four, so the key is never put together from two different lines.
    if (field == QLatin1String("data_doc_initial") || field == QLatin1String("tip_doc_initial")
        || field == QLatin1String("nr_doc_initial") || field == QLatin1String("scv_initial")) {
        auto* chooser = ui::FormRegistry::instance().get<TfrmDocPozInitial>(QStringLiteral("TfrmDocPozInitial"));
        if (!chooser)
            throw db::UserError(QStringLiteral("Fereastra TfrmDocPozInitial nu este disponibila"));
        // A contract-based invoice settles advances in any currency.
        const QString moneda =
            text(*dsDoc, "tip_doc_baza") == QLatin1String("Contr_F") ? QStringLiteral("%") : text(*dsDoc, "moneda");
        // Has to run before the chooser is shown: the candidates depend on the partner, currency
        // and type of this very invoice, and those of an earlier choice may belong to another one.
        chooser->construiesteTabela(text(*dsDoc, "partener"), moneda, text(*dsDoc, "tip_doc"));
        if (chooser->showModal() != ui::ModalResult::Ok)
            return;
        // OK without a row chosen leaves the line's old link in place.
        if (const QVariantMap row = chooser->chosenRow(); !row.isEmpty())
            docbase::takeRow(row, p,
                             {{"data_doc", "data_doc_initial"},
                              {"tip_doc", "tip_doc_initial"},
                              {"nr_doc", "nr_doc_initial"},
                              {"scv", "scv_initial"}});
        return;
    }
    docbase::runLookup(positionLookups(), field, p);
}

// Chooses an article for the current line and prices it. The two branches differ in where the
// price comes from: an article of the nomenclature is priced by the server function, and one from
// a supplier's list brings its price along in the row.
void TfrmFurnizorFactFI::alegeArticol()
{
    Dataset& p = *dsDocPoz;
    const QString partener = text(*dsDoc, "partener");
    static const QStringList listaFurnizor = {QStringLiteral("furnizor"), QStringLiteral("clfurn"),
                                              QStringLiteral("clfurn_gr")};
    const std::optional<docbase::ArticlePick> pick = docbase::pickArticle(partener, listaFurnizor, true);
    if (!pick)
        return;
    if (pick->from == docbase::ArticlePick::Nomenclature) {
        p.edit();
        docbase::takeArticleFields(p, pick->row, pick->from);

        // The server's price of the article for this partner and invoice.
        ui::WaitCursor wait;
        // Closes the price query on every way out, an exception included. The price fields must
        // therefore be read before this method returns.
        const auto close = qScopeGuard([this] { dsPret->close(); });
        const Dataset& d = *dsDoc;
        dsPret->close();
        dsPret->setParam(QStringLiteral("pCodArt"), QString(), ParamType::Text);
        dsPret->setParam(QStringLiteral("pArticol"), p.value(QStringLiteral("articol")), ParamType::Text);
        dsPret->setParam(QStringLiteral("pPartener"), d.value(QStringLiteral("partener")), ParamType::Text);
        dsPret->setParam(QStringLiteral("pEuPunctLucru"), d.value(QStringLiteral("eu_punct_lucru")), ParamType::Text);
        dsPret->setParam(QStringLiteral("pDataDoc"), d.value(QStringLiteral("data_doc")), ParamType::Date);
        dsPret->setParam(QStringLiteral("pNrDoc"), d.value(QStringLiteral("nr_doc")), ParamType::Text);
        dsPret->setParam(QStringLiteral("pTipDoc"), d.value(QStringLiteral("tip_doc")), ParamType::Text);
        dsPret->setParam(QStringLiteral("pPartenerPunctLucru"), d.value(QStringLiteral("partener_punct_lucru")),
                         ParamType::Text);
        dsPret->setParam(QStringLiteral("pNrUmAmbalare"), QVariant(), ParamType::Int4);
        dsPret->open();
        p.edit();
        // The server's answer is used under the policy dealer_poz and when it carries a discount.
        // In every other case the line keeps the price that taking the article's fields left on
        // it.
        if (!dsPret->isEmpty() && !dsPret->field(QStringLiteral("discount")).isNull()
            && text(*dsPret, "politica") == QLatin1String("dealer_poz")) {
            p.setValue(QStringLiteral("proc_discont_emitent"), dsPret->value(QStringLiteral("discount")));
            // A null price still lets the discount through, so the line can end up with a new
            // discount beside its earlier price.
            if (!dsPret->field(QStringLiteral("pret_vanz_lei")).isNull())
                p.setValue(QStringLiteral("pret"), dsPret->value(QStringLiteral("pret_vanz_lei")));
        }
        return;
    }

    const QVariantMap& row = pick->row;
    p.edit();
    p.setValue(QStringLiteral("articol"), row.value(QStringLiteral("articol")));
    // The list's price in the invoice's currency: as kept when the row is in
    // that currency, otherwise through the Lei price and the invoice's rate.
    const QString moneda = text(*dsDoc, "moneda");
    const QString monedaLista = row.value(QStringLiteral("moneda")).toString();
    const QVariant pretMon = row.value(QStringLiteral("pret_la_furnizor"));
    const QVariant pretLei = row.value(QStringLiteral("pret_la_furnizor_lei"));
    const double curs = dsDoc->value(QStringLiteral("curs")).toDouble();
    // For a Lei invoice the Lei price wins, and the plain price serves when the list itself is in
    // Lei. For a EUR invoice, a EUR row at 20 is taken as 20; a USD row with a Lei price of 100
    // gives 20 at a rate of 5. The test on the rate prevents a division by zero. If no case fits,
    // pret stays empty.
    QVariant pret;
    if (moneda == kLei)
        pret = !db::isEmptyValue(pretLei) ? pretLei : (monedaLista == kLei ? pretMon : QVariant());
    else if (monedaLista == moneda && !db::isEmptyValue(pretMon))
        pret = pretMon;
    else if (!db::isEmptyValue(pretLei) && curs > 0)
        pret = pretLei.toDouble() / curs;
    // Without a usable list price the line's own price is left alone and not overwritten with
    // null.
    if (!db::isEmptyValue(pret))
        p.setValue(QStringLiteral("pret"), pret);
    docbase::takeListArticleFields(p, row.value(QStringLiteral("articol")));
}

// Enters an article by its code: looks the code up, then fills the line being edited or one it
// appends. Leaving the box empty does nothing, so moving the focus through it is harmless.
void TfrmFurnizorFactFI::CodArtExit()
{
    const QString cod = CodArt->text().trimmed();
    if (cod.isEmpty())
        return;
    Dataset& p = *dsDocPoz;
    if (!p.isOpen())
        return;
    ui::WaitCursor wait;
    const auto close = qScopeGuard([this] { dsArticol->close(); });
    dsArticol->close();
    dsArticol->setParam(QStringLiteral("pcod_art"), cod, ParamType::Text);
    dsArticol->open();

    // Remembers whether the line is this method's own, which decides below whether it may be
    // cancelled. The lookup was run before this point, so a failing query leaves no half-made line
    // in the grid.
    const bool inserted = !p.isEditing();
    if (inserted)
        p.append();
    if (dsArticol->isEmpty()) {
        // Only the line this entry started goes; a line already being edited
        // keeps what was typed in it.
        if (inserted)
            p.cancel();
        ui::dialogs().information(QStringLiteral("Cod incorect!"));
        return;
    }
    // A failure while the article's fields are taken is treated like an unknown code: an appended
    // line is cancelled and the message shown. In both cases the box keeps its text, so the code
    // can be corrected instead of typed again.
    try {
        // the article of the code brings what one chosen from the nomenclature does
        docbase::takeArticleFields(p, docbase::currentRow(*dsArticol), docbase::ArticlePick::Nomenclature);
        noteArticleEntered();
    } catch (const std::exception&) {
        if (inserted)
            p.cancel();
        ui::dialogs().information(QStringLiteral("Cod incorect!"));
        return;
    }
    // The code is used up: leaving the box again adds no second line.
    CodArt->clear();
}

} // namespace yrk::invoices
