/*
 * Searches the articol table and lets the user correct a row in the grid, open it in the article
 * form or return it to another screen. A search reads the column, match position and radio
 * buttons, composes the statement through the two static functions, binds the pattern and reopens
 * dsArticol. The other actions work on that dataset's current row, taken through articolCurent().
 * OK loads the row into the shared article form, and chosenRow() later reads the result from that
 * form, not from the list. Each showing applies the user's rights again to both the dataset and
 * the grid.
 */
#include "nomenclatures/articol/frmarticol.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "gridtools/frmgridstyle.h"
#include "nomenclatures/articol/frmarticolforma.h"
#include "nomenclatures/articol/satelitarticol.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

// The columns a search may run on.
const QStringList kCriterii = {QStringLiteral("articol"),       QStringLiteral("cod_art"),
                               QStringLiteral("isbn_carte"),    QStringLiteral("cod_bare"),
                               QStringLiteral("grupa_articol"), QStringLiteral("articol_lang")};

// The text ends in an open parenthesis: the `)` before the closing quote ends the raw literal, not
// the SQL, and sqlCautare() appends the column and closes it. The language filter sits inside the
// joined subquery, so an article without a name in that language still comes out, with
// articol_lang null. Joining grupa_articol three times climbs from the article's group to its
// parent, grandparent and great-grandparent, each under the alias the grid columns use.
const QString kSqlCautareInceput = QStringLiteral(
    R"(select articol.*,a_l.articol_lang,grupa_articol.grupa_articol_sup,a.grupa_articol_sup as grupa_articol_sup_sup,b.grupa_articol_sup as grupa_articol_sup_sup_sup from articol
 left join (select articol,articol_lang,lang from articol_lang where lang = :pLang) as a_l on articol.articol=a_l.articol
 left join grupa_articol on articol.grupa_articol=grupa_articol.grupa_articol
 left join grupa_articol as a on grupa_articol.grupa_articol_sup=a.grupa_articol
 left join grupa_articol as b on a.grupa_articol_sup=b.grupa_articol
 where ()");

// The grid layout is saved and restored under this one key; the personalisation button and
// restaureazaStilul() must keep using the same one.
const QString kGridStil = QStringLiteral("ArticolCautare");

// Grid columns: caption and field.
struct Coloana {
    // Decoded as UTF-8 when the grid is built.
    const char* caption;
    // A column name of the search result: one of articol.* or an alias from the joins.
    // construiesteInterfata() also tests it to give some columns special treatment.
    const char* field;
};

// The order of the entries is the order in which the columns are handed to the grid. The list is
// built at the first call and then shared, so the reference stays valid for the whole run.
const std::vector<Coloana>& coloane()
{
    static const std::vector<Coloana> c = {
        {"Articol", "articol"},
        {"CodArt", "cod_art"},
        {"GrupaArticolPret", "gr_articol_pret"},
        {"TaxaVerde", "taxa_verde"},
        {"LocatieLinie", "locatie_linie"},
        {"CodBare", "cod_bare"},
        {"Cod EAN", "cod_ean"},
        {"CodNC", "cod_nc"},
        {"CodLaProducator1", "cod_la_producator"},
        {"CodCPV", "cod_cpv"},
        {"DaNuContactAlimentar", "da_nu_contact_alimentar"},
        {"Stoc", "da_nu_stocabil"},
        {"PretVanzLei", "pret_vanz_lei"},
        {"ContsCump", "conts_cump"},
        {"ContaCump", "conta_cump"},
        {"ContsChelt", "conts_chelt"},
        {"ContaChelt", "conta_chelt"},
        {"ContsVenit", "conts_venit"},
        {"ContaVenit", "conta_venit"},
        {"ISBN Carte", "isbn_carte"},
        {"ObsDistibutie", "categorie"},
        {"GrupaArtContare", "gr_art_contare"},
        {"ArticolLang", "articol_lang"},
        {"Producator", "producator"},
        {"Brand", "brand"},
        {"GrupaArticol", "grupa_articol"},
        {"GrupaArticolSup", "grupa_articol_sup"},
        {"GrupaArticolSup2", "grupa_articol_sup_sup"},
        {"GrupaArticolSup3", "grupa_articol_sup_sup_sup"},
        {"%TVA", "proc_tva"},
        {"Cod CNPM", "cod_cnpm"},
        {"PretProducator", "pret_producator"},
        {"PretAmanunt", "pret_amanunt"},
        {"NrZilePerisabilitate", "nr_zile_perisabilitate"},
        {"Discount", "da_nu_discount"},
        {"ProdusFinit", "da_nu_produs_finit"},
        {"Component", "da_nu_component"},
        {"Semifabricat", "da_nu_semifabricat"},
        {"Ambalaj", "da_nu_ambalaj"},
        {"Avans", "da_nu_avans"},
        {"Garantie", "da_nu_garantie"},
        {"ApareFurn", "apare_furn"},
        {"Operatie", "da_nu_operatie"},
        {"ApareClient", "apare_client"},
        {"CodCIM", "cod_cim"},
        {"CodImagine", "cod_imagine"},
        {"DetaliuArticol", "detaliu_articol"},
        {"TipTratareTVA", "tip_tratare_tva"},
        {"%TVA Inclus", "proc_tva_inclus"},
        {"NrLuniGarantie", "nr_luni_garantie"},
        {"ListareCatalog", "da_nu_listare_catalog"},
        {"Serial No", "da_nu_serial_no"},
        {"Subventie", "da_nu_subventie"},
        {"BunDeCapital", "da_nu_bun_de_capital"},
        {"NecAprovSt", "da_nu_nec_aprov_st"},
        {"ServiciiTurism", "da_nu_servicii_turism"},
        {"ServiciuAnticipat", "da_nu_serviciu_anticipat"},
        {"CodBarePropriu", "da_nu_cod_bare_propriu"},
        {"TaxareInversa", "da_nu_taxare_inversa"},
        {"GreutateNeta", "greutate_neta"},
        {"GreutateBruta", "greutate_bruta"},
        {"VolumColet", "volum_colet"},
        {"InaltimeCm", "inaltime_cm"},
        {"AdancimeCm", "adancime_cm"},
        {"LatimeCm", "latime_cm"},
        {"CodColet", "cod_colet"},
        {"StocMin", "stoc_min"},
        {"StocSiguranta", "stoc_siguranta"},
        {"StocMax", "stoc_max"},
        {"PretSemifabricat", "pret_semifabricat"},
        {"PretIntrareLei", "pret_intrare_lei"},
        {"PretIntrareMon", "pret_intrare_mon"},
        {"PretFaraAdaosLei", "pret_fara_adaos_lei"},
        {"PretFaraAdaosMon", "pret_fara_adaos_mon"},
        {"PretVanzMon", "pret_vanz_mon"},
        {"PretRidicata", "pret_ridicata"},
        {"OrdinPret", "ordin_pret"},
        {"DataPret", "data_pret"},
        {"RotunjireLei", "rotunjire_lei"},
        {"RotunjireMon", "rotunjire_mon"},
        {"RotunjireTVA", "rotunjire_tva"},
        {"TimpUnitar", "timp_unitar"},
        {"ProcAdaos", "proc_adaos"},
        {"Moneda", "moneda"},
        {"CursDeSchimb", "curs_de_schimb"},
        {"LocatieColoana", "locatie_coloana"},
        {"LocatieAdancime", "locatie_adincime"},
        {"RaportApaCiment", "raport_apa_ciment"},
        {"DozajKgMc", "dozaj_kg_mc"},
        {"UM", "um"},
        {"UM Coresp", "um_coresp"},
        {"CoefUmCoresp", "coef_um_coresp"},
        {"CodCuloare", "cod_culoare"},
        {"ComisVandabilitateArt", "comis_vandabilitate_art"},
        {"PozTarifara", "poz_tarifara"},
        {"Acciza", "acciza_id"},
        {"GrCheltVenPostc", "gr_chelt_ven_postc"},
        {"GrArtContareFurnCl", "gr_art_contare_furn_cl"},
        {"MagazieIimplicitaLansare", "magazie_implicita_lansare"},
        {"DenumireScurta", "den_scurta"},
        {"DataInserarii", "data_ins"},
        {"DataExport", "data_export"},
        {"DataImport", "data_import"},
        {"Emitent", "emitent"},
        {"%Subventie", "proc_subventie"},
        {"TipDeductibilitate", "tip_deductibilitate"},
        {"NrTimbrePeSerie", "nr_timbre_pe_serie"},
        {"DataAparitie", "data_aparitie"},
        {"Inactiv", "discontinued"},
        {"RiscEvFisc_eFact", "risc_evaziune_fiscala"},
        {"RiscEvFisc_eTr", "risc_evaziune_fiscala_etransport"},
        {"ArticolGarantatSGR", "articol_gar_sgr"},
        {"NrArticoleSGR", "nr_articole_gar_sgr"},
        {"ApareCumpCasa", "apare_cump_casa"},
    };
    return c;
}

// " Meniu Alte Functiuni": caption, window, shown modally. Windows of other
// screens take the article through an invokable setArticol(QString) when they
// offer one.
struct Articol_Meniu {
    // Both the text of the menu item and the key by which meniuClick() finds the entry again, so
    // it has to be unique: the first match wins.
    const char* caption;
    // Name in the form registry. With a null pointer the item is shown but opens nothing.
    const char* fereastra;
    bool modal;
    // When set, the current article is handed over before the window is shown; it is an empty
    // string if the list has no current row.
    bool cuArticol;
};

const std::vector<Articol_Meniu>& meniu()
{
    static const std::vector<Articol_Meniu> m = {
        {"Stoc Curent", "TfrmUJ_Stoc_Curent", false, true},
        {"SituatieTitlu", "TfrmUJ_SituatieTitlu_art", true, true},
        {"FisaMagTitlu", "TfrmUJ_FisaMag_art", true, true},
        {"ActualizarePreturiLaCurs", "Tfrmarticol_act_pret", true, false},
        {"VizualizareIntrari", "TfrmArticolIntrari", true, false},
        {"VizualizareIstoricModificarePreturiVanzare", "TfrmArticol_Istoric_Pret", true, false},
        {"ExportGrid", "Tfrm_Export_Grid", true, false},
        {"Articole cu grupa_articol care nu e frunza", "TfrmArticoleCuGrupa_articolNonFrunza", false, false},
        {"Actualizare CANA (medicamente)", "TfrmActualizareCana", false, false},
        {"Listare etichete si coduri bare pentru articole cu coduri bare", "TfrmListareArticol_etichete_cod_bare", true,
         false},
        {"Articole Detalii Animale", "TfrmArticoleDetaliiAnimale", false, false},
        {"Actualizare cod la producator", "TfrmImportExcelCodLaProducator", false, false},
        {"Articole \u2013 Ultima aparitie in YRK", "TfrmExtragereArtUltimaApar", false, false},
        {"&Help", nullptr, false, false},
    };
    return m;
}

// The two database exception types are asked for their own message(); any other exception offers
// only the bytes of what(), decoded with the local 8-bit encoding.
QString mesajDe(const std::exception& e)
{
    if (auto* u = dynamic_cast<const db::UserError*>(&e))
        return u->message();
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// Returns a reference, so callers need no null test: a missing registration ends in a
// db::UserError here.
TfrmArticol& frmArticol()
{
    auto* f = ui::FormRegistry::instance().get<TfrmArticol>(QStringLiteral("TfrmArticol"));
    if (!f)
        throw db::UserError(QStringLiteral("Forma TfrmArticol nu este inregistrata"));
    return *f;
}

// Builds the statement by joining text, because a column name cannot be bound as a parameter; only
// the pattern and the language are bound.
QString TfrmArticol::sqlCautare(const QString& criteriu, const QString& produse)
{
    // This test is what allows `criteriu` to be pasted into the SQL below: past this point it is
    // one of the six names in kCriterii.
    if (!kCriterii.contains(criteriu))
        throw db::UserError(QStringLiteral("Nu se poate cauta dupa coloana '%1'").arg(criteriu));
    // Any value other than the two tested means no filter. In SQL a null `discontinued` satisfies
    // neither condition, so such a row comes out only under "toate".
    QString filtru;
    if (produse == QLatin1String("active"))
        filtru = QStringLiteral(" and not articol.discontinued");
    else if (produse == QLatin1String("inactive"))
        filtru = QStringLiteral(" and articol.discontinued");
    else
        filtru = QStringLiteral(" ");
    // the language name comes from the join, every other column from articol
    const QString coloana =
        criteriu == QLatin1String("articol_lang") ? criteriu : QStringLiteral("articol.") + criteriu;
    // For "cod_art" and "active" the tail reads: where (articol.cod_art) ilike :pModel and not
    // articol.discontinued order by articol. The table prefix is needed because articol and
    // grupa_articol also occur in the joined tables and would be ambiguous alone.
    return kSqlCautareInceput + coloana + QStringLiteral(") ilike :pModel") + filtru
           + QStringLiteral(" order by articol");
}

// An empty text gives % or %%, which matches every value but not null: searching cod_bare with
// nothing typed leaves out the articles whose cod_bare is null.
QString TfrmArticol::modelCautare(const QString& pozitie, const QString& text)
{
    if (pozitie == QLatin1String("Mijloc"))
        return u'%' + text + u'%';
    if (pozitie == QLatin1String("Sfarsit"))
        return u'%' + text;
    // "Inceput" is not tested by name, so any other position also ends up as a prefix search.
    return text + u'%';
}

TfrmArticol::TfrmArticol(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmArticol"));
    setWindowTitle(QStringLiteral("Articole"));
    // Without the data module the dataset is created on a null connection, so the window can still
    // be constructed.
    dsArticol = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsArticol->setObjectName(QStringLiteral("dsArticol"));
    // The search joins several tables; edits are directed to articol alone, identified by its key
    // column.
    dsArticol->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    dsArticol->setRefreshAfterPost(true);
    // Has to come last, because the grid is bound to dsArticol while the interface is built.
    construiesteInterfata();
}

TfrmArticol::~TfrmArticol() = default;

// Lays out the search bar, the grid and the button row from top to bottom. Runs once, from the
// constructor; whatever depends on rights or language is left to formShow().
void TfrmArticol::construiesteInterfata()
{
    auto* main = new QVBoxLayout(this);
    auto* cautare = new QHBoxLayout;
    cxComboBox_Criteriu = new QComboBox(this);
    cxComboBox_Criteriu->setObjectName(QStringLiteral("cxComboBox_Criteriu"));
    // The same list fills the box and validates the choice in sqlCautare(), so a column added to
    // it becomes searchable in both places. The first entry is selected initially.
    cxComboBox_Criteriu->addItems(kCriterii);
    cxComboBox_Cauta = new QComboBox(this);
    cxComboBox_Cauta->setObjectName(QStringLiteral("cxComboBox_Cauta"));
    // These texts are compared literally in modelCautare(); a renamed entry would silently become
    // a prefix search.
    cxComboBox_Cauta->addItems({QStringLiteral("Inceput"), QStringLiteral("Mijloc"), QStringLiteral("Sfarsit")});
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    connect(cxTextEdit1, &QLineEdit::returnPressed, this, [this] { cxButton_CautaClick(); });
    auto* produse = new QGroupBox(QStringLiteral(" Produse "), this);
    produse->setObjectName(QStringLiteral("cxRadioGroup_Produse"));
    auto* pl = new QHBoxLayout(produse);
    // The three buttons share the group box as parent, which is what makes Qt treat them as
    // mutually exclusive.
    rbActive = new QRadioButton(QStringLiteral("active"), produse);
    rbInactive = new QRadioButton(QStringLiteral("inactive"), produse);
    rbToate = new QRadioButton(QStringLiteral("toate"), produse);
    pl->addWidget(rbActive);
    pl->addWidget(rbInactive);
    pl->addWidget(rbToate);
    rbActive->setChecked(true);

    // Makes a push button whose click runs a member function of this form. The handler is passed
    // as a member pointer and copied into the connection, so it outlives this call.
    auto buton = [this](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Exceptions must not travel through Qt's signal delivery, so they are caught here;
        // handlers run this way may simply throw to report a failure.
        connect(b, &QPushButton::clicked, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                arataEroare(e);
            }
        });
        return b;
    };
    auto* cauta = buton(QStringLiteral("cxButton_Cauta"), QStringLiteral("Cauta"), &TfrmArticol::cxButton_CautaClick);
    cauta->setDefault(true);
    cautare->addWidget(cxComboBox_Criteriu);
    cautare->addWidget(cxComboBox_Cauta);
    cautare->addWidget(cxTextEdit1, 1);
    cautare->addWidget(cauta);
    cautare->addWidget(produse);
    main->addLayout(cautare);

    cxGrid1DBTableView1 = new grid::DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDataset(dsArticol);
    grid::GridDescription d;
    // Each entry becomes one column. The adjustments below go by field name, so renaming a field
    // in coloane() also drops its format, visibility or button.
    for (const Coloana& c : coloane()) {
        grid::ColumnSpec s;
        s.field = QLatin1String(c.field);
        s.caption = QString::fromUtf8(c.caption);
        s.name = QStringLiteral("cxGrid1DBTableView1") + QLatin1String(c.field);
        if (s.field == QLatin1String("pret_vanz_lei"))
            s.displayFormat = QStringLiteral("#,##0.####");
        if (s.field == QLatin1String("apare_cump_casa"))
            s.visible = false;
        // The value is picked from another list: the cell's button calls articolGarSgrClick().
        if (s.field == QLatin1String("articol_gar_sgr")) {
            s.kind = grid::ColumnSpec::Ellipsis;
            s.onEllipsis = [this] { articolGarSgrClick(); };
        }
        // the group tree and the language name come from joins
        if (s.field.startsWith(QLatin1String("grupa_articol_sup")) || s.field == QLatin1String("articol_lang"))
            s.readOnly = true;
        d.columns.push_back(s);
    }
    d.options.filterRow = true;
    d.options.filterCaseInsensitive = true;
    d.options.navigator = true;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    cxGrid1DBTableView1->setup(d);
    cxGrid1DBTableView1->setGridStyle(grid::standardYrk());
    // cells are saved or dropped from the navigator; rows are neither added nor deleted here
    if (grid::Navigator* nav = cxGrid1DBTableView1->navigator()) {
        using B = grid::Navigator::Button;
        nav->setButtons({B::First, B::Prior, B::Next, B::Last, B::Post, B::Cancel, B::Refresh});
    }
    // Activating a row does the same as the Ok button. This connection does not go through
    // `buton`, so it needs its own catch.
    connect(cxGrid1DBTableView1, &grid::DataGrid::recordActivated, this, [this] {
        try {
            cxButton_OkClick();
        } catch (const std::exception& e) {
            arataEroare(e);
        }
    });
    main->addWidget(cxGrid1DBTableView1, 1);

    auto* jos = new QHBoxLayout;
    jos->addWidget(buton(QStringLiteral("cxButton_Ok"), QStringLiteral("Ok"), &TfrmArticol::cxButton_OkClick));
    jos->addWidget(buton(QStringLiteral("cxButton_ActualizareDetaliata"), QStringLiteral("ActualizareDetaliata"),
                         &TfrmArticol::cxButton_ActualizareDetaliataClick));
    jos->addWidget(buton(QStringLiteral("cxButton_ActualizarePersonalizata"),
                         QStringLiteral("ActualizarePersonalizata"),
                         &TfrmArticol::cxButton_ActualizarePersonalizataClick));
    jos->addWidget(buton(QStringLiteral("cxButton_PersonalizareCautare"), QStringLiteral("PersonalizareCautare"),
                         &TfrmArticol::cxButton_PersonalizareCautareClick));
    jos->addWidget(buton(QStringLiteral("cxButton1"), QStringLiteral("PrintCodBare"), &TfrmArticol::cxButton1Click));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Only the caption is captured, by value; meniuClick() looks the entry up again when the item
    // is chosen.
    for (const Articol_Meniu& m : meniu()) {
        const QString caption = QString::fromUtf8(m.caption);
        PopupMenu1->addAction(caption, this, [this, caption] { meniuClick(caption); });
    }
    auto* meniuBtn = new QPushButton(QStringLiteral(" Meniu Alte Functiuni"), this);
    meniuBtn->setObjectName(QStringLiteral("Label47"));
    meniuBtn->setFlat(true);
    // The menu opens at a fixed 500 pixels from the form's left edge, level with the top of the
    // button. The button is a child of the form, so its y() is already in the coordinates
    // mapToGlobal() expects.
    connect(meniuBtn, &QPushButton::clicked, this,
            [this, meniuBtn] { PopupMenu1->popup(mapToGlobal(QPoint(500, meniuBtn->y()))); });
    jos->addWidget(meniuBtn);
    jos->addStretch();
    main->addLayout(jos);
}

// Returns the words sqlCautare() compares with; "active" is the fallback.
QString TfrmArticol::produse() const
{
    if (rbInactive->isChecked())
        return QStringLiteral("inactive");
    if (rbToate->isChecked())
        return QStringLiteral("toate");
    return QStringLiteral("active");
}

// The order of the tests matters: the field is read only once the dataset is known to be open,
// filled and positioned on a row. The result comes from dsArticol, so it is the key of the
// dataset's current row.
QString TfrmArticol::articolCurent() const
{
    if (!dsArticol->isOpen() || dsArticol->isEmpty() || dsArticol->currentRow() < 0)
        return {};
    return dsArticol->field(QStringLiteral("articol")).asString();
}

// ---------------------------------------------------------------------------

void TfrmArticol::cxButton_CautaClick()
{
    // Runs a search from scratch: the dataset is closed, given a new statement and new parameters,
    // and reopened. If opening fails, the previous rows are already gone.
    ui::WaitCursor wait;
    // A cell edit not yet saved is dropped, not posted, when a new search starts.
    if (dsArticol->isEditing())
        dsArticol->cancel();
    dsArticol->close();
    // The typed text is bound as the pattern: quotes in it are plain text,
    // while % and _ keep acting as wildcards.
    dsArticol->setSql(sqlCautare(cxComboBox_Criteriu->currentText(), produse()));
    dsArticol->params().clear();
    // Bound for every search, not only those on articol_lang, because the join on the language is
    // part of each statement.
    dsArticol->setParam(QStringLiteral("pLang"), core::gLimbaEmitent, db::ParamType::Text);
    dsArticol->setParam(QStringLiteral("pModel"), modelCautare(cxComboBox_Cauta->currentText(), cxTextEdit1->text()),
                        db::ParamType::Text);
    dsArticol->open();
    if (cxGrid1DBTableView1->columnCount() > 0)
        cxGrid1DBTableView1->setFocus();
}

void TfrmArticol::cxButton_OkClick()
{
    // Every early return below leaves the modal result unset, so the caller gets a choice only
    // after the article form holds the row.
    const QString articol = articolCurent();
    if (articol.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Alegeti un articol din lista!"));
        return;
    }
    // Saves a pending cell edit first, so that the article form, which loads by key, finds the
    // corrected values. If the save throws, nothing below runs.
    if (dsArticol->isEditing())
        dsArticol->post();
    TfrmArticolForma& forma = frmArticolForma();
    // The wait cursor is declared inside the try block, so it is destroyed before the error dialog
    // in the catch appears.
    try {
        ui::WaitCursor wait;
        forma.incarca(articol);
    } catch (const std::exception& e) {
        ui::dialogs().error(mesajDe(e));
        return;
    }
    // Loading can succeed and still bring no row, for example when another user deleted the
    // article after the search.
    if (forma.dsArticol->isEmpty()) {
        ui::dialogs().error(QStringLiteral("Articolul %1 nu mai exista").arg(articol));
        return;
    }
    // Set only now, since chosenRow() takes its values from the form loaded above.
    setModalResult(ui::ModalResult::Ok);
}

// Uses the same shared article form as OK, but shows it over the list and leaves the list open.
// The article is passed on as articolCurent() returns it.
void TfrmArticol::cxButton_ActualizareDetaliataClick()
{
    TfrmArticolForma& forma = frmArticolForma();
    try {
        ui::WaitCursor wait;
        // The flag that makes the list editable in formShow() also decides here between editing
        // and read-only access.
        forma.incarca(articolCurent(), core::gAdaugareArticol ? TfrmArticolForma::Acces::Modificare
                                                              : TfrmArticolForma::Acces::DoarCitire);
    } catch (const std::exception& e) {
        ui::dialogs().error(mesajDe(e));
        return;
    }
    forma.showModal();
}

void TfrmArticol::cxButton_ActualizarePersonalizataClick()
{
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmArticolUpdate"));
    if (!f)
        throw db::UserError(QStringLiteral("Forma TfrmArticolUpdate nu este disponibila"));
    // The form is known only by its registry name; it receives the article if it implements
    // SatelitArticol and is otherwise shown without one.
    if (auto* sat = dynamic_cast<SatelitArticol*>(f))
        sat->setArticol(articolCurent());
    f->showModal();
}

void TfrmArticol::cxButton_PersonalizareCautareClick()
{
    gridtools::afiseazaStiluriGrid(kGridStil, cxGrid1DBTableView1);
}

void TfrmArticol::cxButton1Click()
{
    tiparesteEtichetaServiciu(QStringLiteral("CodBareArt"), articolCurent());
}

void TfrmArticol::articolGarSgrClick()
{
    // A cancelled choice leaves the row untouched.
    const auto ales = choose(QStringLiteral("TfrmGarantiiSGR"));
    if (!ales)
        return;
    // The chosen article's key is written into the current row but not posted. It stays pending
    // until the navigator or OK saves it; a new search discards it.
    dsArticol->edit();
    dsArticol->setValue(QStringLiteral("articol_gar_sgr"), ales->value(QStringLiteral("articol")));
}

// Finds the entry by caption, prepares the window and shows it. Called from a menu action, outside
// the button wrapper, so it catches its own exceptions.
void TfrmArticol::meniuClick(const QString& caption)
{
    try {
        for (const Articol_Meniu& m : meniu()) {
            // An entry without a window is skipped like one that does not match, so "&Help" runs
            // through the loop and does nothing.
            if (caption != QString::fromUtf8(m.caption) || !m.fereastra)
                continue;
            const QString fereastra = QLatin1String(m.fereastra);
            // The right is tested before the form is looked up, so without it the price window is
            // not even requested from the registry.
            if (fereastra == QLatin1String("Tfrmarticol_act_pret") && !core::gAccesPoliticaPret) {
                ui::dialogs().information(QStringLiteral("Nu aveti drepturi pe politica de pret!"));
                return;
            }
            ui::Form* f = ui::FormRegistry::instance().get(fereastra);
            if (!f)
                throw db::UserError(QStringLiteral("Forma %1 nu este disponibila").arg(fereastra));
            if (m.cuArticol) {
                // Forms that implement SatelitArticol are called directly. For the rest the method
                // is looked up by name at run time; if it does not exist, invokeMethod() returns
                // false and the window opens without an article.
                if (auto* sat = dynamic_cast<SatelitArticol*>(f))
                    sat->setArticol(articolCurent());
                else
                    QMetaObject::invokeMethod(f, "setArticol", Q_ARG(QString, articolCurent()));
            }
            // The grid travels as a plain QObject pointer in a property, which avoids a dependency
            // on the export form's type. It has to be set before the window is shown below.
            if (fereastra == QLatin1String("Tfrm_Export_Grid"))
                f->setProperty("ExpGrid", QVariant::fromValue(static_cast<QObject*>(cxGrid1DBTableView1)));
            if (m.modal)
                f->showModal();
            else {
                // A modeless window may already be open behind this one; raise() then brings it to
                // the front.
                f->show();
                f->raise();
            }
            return;
        }
    } catch (const std::exception& e) {
        arataEroare(e);
    }
}

// ---------------------------------------------------------------------------

void TfrmArticol::formShow()
{
    // Every showing starts on the active articles, with the old search text selected so that
    // typing replaces it. No search is run here.
    rbActive->setChecked(true);
    cxTextEdit1->setFocus();
    cxTextEdit1->selectAll();
    // With translation on, the search moves to the name in the issuer's language and its column is
    // shown. With it off, the column is hidden and the criterion chosen earlier is kept unless it
    // is empty.
    if (core::gTraducereArticol) {
        cxComboBox_Criteriu->setCurrentText(QStringLiteral("articol_lang"));
        cxGrid1DBTableView1->setColumnVisibleByField(QStringLiteral("articol_lang"), true);
    } else {
        cxGrid1DBTableView1->setColumnVisibleByField(QStringLiteral("articol_lang"), false);
        if (cxComboBox_Criteriu->currentText().isEmpty())
            cxComboBox_Criteriu->setCurrentText(QStringLiteral("articol"));
    }
    restaureazaStilul();
    // Read again at each showing, so a changed right takes effect without rebuilding the form.
    // Dataset and grid are set from the same flag and must stay in step.
    dsArticol->setReadOnly(!core::gAdaugareArticol);
    // The options are copied, changed in one field and set back, which keeps the filter row,
    // navigator and other settings made at construction.
    grid::GridOptions o = cxGrid1DBTableView1->options();
    o.editable = core::gAdaugareArticol;
    cxGrid1DBTableView1->setOptions(o);
}

void TfrmArticol::restaureazaStilul()
{
    // A layout that cannot be restored is only reported: formShow() must go on, because the
    // editing rights are applied after this call.
    try {
        gridtools::restaurareUltimulStil(kGridStil, cxGrid1DBTableView1, gridtools::SursaStil::Bytea);
    } catch (const std::exception& e) {
        arataEroare(e);
    }
}

void TfrmArticol::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmArticol::setChooserContext(const QVariantMap& context)
{
    // This list takes no context: an empty map passes, and the first key found raises an
    // exception, so a caller's mistake is not silently ignored.
    for (auto it = context.begin(); it != context.end(); ++it)
        throw std::invalid_argument("TfrmArticol: unknown chooser context " + it.key().toStdString());
}

QVariantMap TfrmArticol::chosenRow() const
{
    // Meaningful after OK, which loads the chosen row into the article form. That form is shared,
    // so read the row before anything else loads another article into it.
    return frmArticolForma().randCurent();
}

void TfrmArticol::arataEroare(const std::exception& e)
{
    // db::Abort stops an operation without a message, so it must be filtered out before the
    // dialog.
    if (dynamic_cast<const db::Abort*>(&e))
        return;
    ui::dialogs().error(mesajDe(e));
}

} // namespace yrk::nomenclatures::articol
