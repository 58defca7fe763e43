/*
 * Builds and runs the window that edits one row of table articol. Static tables describe the
 * boxes, check boxes, "..." buttons and satellite windows; the constructor turns them into
 * widgets, and a FieldBinder ties those widgets to dsArticol. incarca() picks the row. From there
 * typed text reaches the row through writeAll(), or through the binder's fieldLeft signal, which
 * also starts a price rule that works on a PreturiArticol snapshot and writes back the
 * differences. Copying is completed in two steps: BitBtn2Click fills a new row and leaves the
 * source key in m_copieSursa, and the post of that row uses the key up.
 */
#include "nomenclatures/articol/frmarticolforma.h"

#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/traducere.h"
#include "nomenclatures/articol/formasatelit.h"
#include "nomenclatures/articol/satelitarticol.h"
#include "nomenclatures/chooser.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace yrk::nomenclatures::articol {

namespace {

// Shared by dsArticol and dsArticolCop: the window edits one article picked by its key, not a
// browsable list.
const QString kSqlArticol = QStringLiteral(R"(select * from articol where articol = :pArticol order by articol)");
const QString kSqlGen = QStringLiteral(R"(select * from o_gen_generare_cod_bare_firma())");
// Run by dsArticolAfterPost once the copy is stored; psursa is the key copied from and pnou the
// key the copy was saved under.
const QString kSqlCopiereDetaliiAnimale = QStringLiteral(R"(select o_articol_copiere_detalii_animale(:psursa, :pnou))");
const QString kSqlImportCatalog = QStringLiteral(R"(SELECT o_import_articol_din_catalog(:pcodart))");

const QString kApasatiCommit = QStringLiteral("Apasati Commit sau RollBack..");
// A box of the form: the field, the caption beside it, and the "..." button
// that fills it, if any.
struct Camp {
    // The dataset column, which also gives the widgets their names: "um" makes lbl_um and ed_um.
    const char* field;
    const char* caption;
    // Object name of the "..." button and at the same time the key that lookupClick() looks for in
    // cautari(); null leaves the box without a button.
    const char* buton = nullptr;
};

// A "..." button: the chooser it opens and what it copies (chooser field ->
// article field).
struct Cautare {
    // Must be spelled as in the Camp entry that creates the button. With no match lookupClick()
    // runs through the list and does nothing.
    const char* buton;
    const char* chooser;
    // One choice may fill several article fields; they are written in the order given here.
    std::vector<std::pair<const char*, const char*>> copiaza;
    // Handed to the chooser as it opens. It stays empty except for the producator button, which
    // tells TfrmPartener which box it is opened for.
    QVariantMap context = {};
};

const std::vector<Cautare>& cautari()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const std::vector<Cautare> c = {
        {"SpeedButton9", "TfrmUm", {{"um", "um"}}},
        {"SpeedButton14", "TfrmUm", {{"um", "um_coresp"}}},
        {"SpeedButton19", "TfrmUm", {{"um", "um_coresp2"}}},
        {"SpeedButton3", "TfrmTVA", {{"proc_tva", "proc_tva"}, {"gr_tva", "gr_tva"}}},
        {"SpeedButton1", "TfrmMoneda", {{"moneda", "moneda"}}},
        {"SpeedButton11", "TfrmTarif_Vamal", {{"poz_tarifara", "poz_tarifara"}}},
        {"SpeedButton26", "TfrmAcciza", {{"acciza_id", "acciza_id"}}},
        {"SpeedButton15", "TfrmGrArticolPret", {{"gr_articol_pret", "gr_articol_pret"}}},
        {"SpeedButton18", "TfrmComis_vandabilitate_articol", {{"comis_vandabilitate_art", "comis_vandabilitate_art"}}},
        {"SpeedButton5", "TfrmMagazie", {{"magazie", "magazie_implicita_lansare"}}},
        {"SpeedButton12",
         "TfrmPartener",
         {{"partener", "producator"}},
         QVariantMap{{QStringLiteral("lblSourceForm"), QStringLiteral("producator")}}},
        {"SpeedButton4", "TfrmBrand", {{"brand", "brand"}}},
        {"SpeedButton13", "TfrmGrupa_articol_LookUp", {{"grupa_articol", "grupa_articol"}}},
        {"SpeedButton2", "TfrmGr_Chelt_Ven_Postc", {{"gr_chelt_ven_postc", "gr_chelt_ven_postc"}}},
        {"SpeedButton6", "TfrmCuloare", {{"cod_culoare", "cod_culoare"}}},
        {"SpeedButton16", "TfrmTip_tratare_tva", {{"tip_tratare_tva", "tip_tratare_tva"}}},
        {"SpeedButton17", "TfrmTip_deductibilitate", {{"tip_deductibilitate", "tip_deductibilitate"}}},
        {"SpeedButton22", "TfrmTaxa_verde", {{"taxa_verde", "taxa_verde"}}},
        {"SpeedButton23", "TfrmActivitate", {{"activitate", "activitate"}}},
        {"SpeedButton24", "TfrmGr_articol_394", {{"cod_gr_articol_394", "cod_gr_articol_394"}}},
        // an account also brings its cost/revenue group
        {"SpeedButton7",
         "TfrmConta",
         {{"conts", "conts_cump"}, {"conta", "conta_cump"}, {"gr_chelt_ven_postc", "gr_chelt_ven_postc"}}},
        {"SpeedButton8",
         "TfrmConta",
         {{"conts", "conts_chelt"}, {"conta", "conta_chelt"}, {"gr_chelt_ven_postc", "gr_chelt_ven_postc"}}},
        {"SpeedButton10",
         "TfrmConta",
         {{"conts", "conts_venit"}, {"conta", "conta_venit"}, {"gr_chelt_ven_postc", "gr_chelt_ven_postc"}}},
        {"SpeedButton20", "TfrmGr_art_contare", {{"gr_art_contare", "gr_art_contare"}}},
        {"SpeedButton21", "TfrmCodCPV", {{"cod_cpv", "cod_cpv"}}},
        {"SpeedButton25", "TfrmEu_caen", {{"cod_caen", "cod_caen"}}},
        {"SpeedButton27", "TfrmCodNC", {{"cod_nc", "cod_nc"}}},
    };
    return c;
}

// The satellite buttons: window, caption, shown modally or not.
struct Satelit {
    // Becomes the button's object name and is what satelitClick() compares with. BitBtn5 and
    // BitBtn6 are also fetched by name for the price-policy right, so renaming them here alone
    // would leave them visible to users without it.
    const char* buton;
    const char* caption;
    // Name under which the window is asked for in the FormRegistry.
    const char* fereastra;
    // True blocks in showModal() until the window is closed; false shows it beside this one and
    // brings it to the front.
    bool modal;
};

const std::vector<Satelit>& sateliti()
{
    static const std::vector<Satelit> s = {
        {"BitBtn5", "Cheltuieli", "TfrmArticol_chelt_pr", false},
        {"BitBtn6", "Tip_Dealer", "TfrmArticol_Tip_Dealer", false},
        {"BitBtn7", "Limba", "TfrmArticol_lang", false},
        {"BitBtn8", "Baxare", "TfrmArticol_baxare", false},
        {"BitBtn1", "Componenta", "TfrmArticol_component", false},
        {"Button5", "Alte informatii", "TfrmArticolAlteInformatii", false},
        {"Button6", "PretLaFurnizor", "TfrmArticolPretLaFurn", true},
        {"Button7", "Detalii Animale", "TfrmArticolDetaliiAnimale", false},
        {"Button8", "Articole Cod EAN", "TfrmArticolCodEAN", false},
        {"Button2", "GrLaPartener", "TfrmArticolGrupaLaPartener", true},
    };
    return s;
}

// The order is the layout: two boxes to a row, left then right. cod_bare, third in the list, lands
// at the left of row 1, and the "Genereaza" button is placed by fixed coordinates beside it;
// moving cod_bare means moving the button too.
const std::vector<Camp> kCap = {
    {"articol", "Articol"},
    {"cod_art", "Cod_art"},
    {"cod_bare", "Cod_bare"},
    {"den_scurta", "Den_scurta"},
    {"detaliu_articol", "Detaliu"},
    {"um", "UM", "SpeedButton9"},
    {"um_coresp", "UMC", "SpeedButton14"},
    {"coef_um_coresp", "CoefUMC"},
    {"um_coresp2", "UMC2", "SpeedButton19"},
    {"coef_um_coresp2", "CoefUMC2"},
    {"proc_tva", "%TVA", "SpeedButton3"},
    {"nr_luni_garantie", "NrLuniGar"},
};

// Laid out five to a row in this order, so the twenty entries fill four rows.
const std::vector<Camp> kBife = {
    {"da_nu_stocabil", "Stocabil"},
    {"da_nu_avans", "Avans"},
    {"da_nu_produs_finit", "Produs_finit"},
    {"da_nu_component", "Component"},
    {"da_nu_serial_no", "Serial_no"},
    {"da_nu_contact_alimentar", "Contact_alimentar"},
    {"da_nu_serviciu_anticipat", "ChVenAnticipate"},
    {"da_nu_listare_catalog", "Listare_catalog"},
    {"da_nu_discount", "Discount"},
    {"da_nu_operatie", "Operatie"},
    {"da_nu_garantie", "Garantie"},
    {"da_nu_semifabricat", "Semifabricat"},
    {"da_nu_discount_off_invoice", "DiscountOffInvoice"},
    {"da_nu_servicii_turism", "Reg_spec_tva"},
    {"da_nu_ambalaj", "Ambalaj"},
    {"da_nu_taxare_inversa", "Taxare Inversa"},
    {"discontinued", "Disc"},
    {"da_nu_urm_lot", "DaNuUrmLot"},
    {"risc_evaziune_fiscala", "RiscEvazFiscala-eFact"},
    {"risc_evaziune_fiscala_etransport", "RiscEvazFiscala-eTran"},
};

// One tab page: its title and the boxes on it, again two to a row.
struct Grup {
    const char* titlu;
    std::vector<Camp> campuri;
};

const std::vector<Grup>& grupuri()
{
    // Order and titles are relied on elsewhere. The Preturi page must stay second, because the
    // price-policy right hides tab index 1, and the trimmed titles "Preturi" and "Alte Informatii"
    // decide which page gets the extra controls. On the latter, cod_imagine must stay eighth (row
    // 3, right), next to the fixed cell of Panel1.
    static const std::vector<Grup> g = {
        {" InfProd/Vama ",
         {{"greutate_neta", "Greutate_neta"},
          {"greutate_bruta", "Greutate_bruta"},
          {"volum_colet", "Volum_colet"},
          {"cod_colet", "Cod_colet"},
          {"poz_tarifara", "Poz_tarifara", "SpeedButton11"},
          {"grad_alcoolic", "Grad_alcoolic"},
          {"capacitate_litri", "Capacitate_litri"},
          {"suprafata_utila", "Suprafata_utila"},
          {"inaltime_cm", "Inaltime_cm"},
          {"adancime_cm", "Adancime_cm"},
          {"latime_cm", "Latime_cm"},
          {"acciza_id", "Acciza", "SpeedButton26"},
          {"nr_unitati_pe_rand", "NrBaxuri/Rand"},
          {"nr_randuri_pe_palet", "NrRand/Palet"},
          {"cod_bare_um_coresp", "CBareUMCores"}}},
        {" Preturi ",
         {{"data_pret", "Data_actualizare_pret"},
          {"moneda", "Mon", "SpeedButton1"},
          {"curs_de_schimb", "Curs"},
          {"pret_intrare_lei", "Pret_intrare_lei"},
          {"pret_intrare_mon", "Pret_intrare_valuta"},
          {"pret_fara_adaos_mon", "Pret_fara_adaos_valuta"},
          {"proc_adaos", "%Adaos"},
          {"pret_vanz_lei", "Pret_vanz_lei"},
          {"pret_vanz_mon", "Pret_vanz_valuta"},
          {"rotunjire_lei", "Rotunjire_lei"},
          {"rotunjire_mon", "Rotunjire_valuta"},
          {"gr_articol_pret", "Gr_articol_pret", "SpeedButton15"},
          {"pret_amanunt", "Pret_amanunt"},
          {"comis_vandabilitate_art", "Comis_vandabilitate", "SpeedButton18"},
          {"proc_subventie", "Proc taxa"},
          {"pret_semifabricat", "Pret_semifabricat"},
          {"proc_comision_la_vinzare_romania", "Proc_comision_Romania"},
          {"proc_comision_la_vinzare_extern", "Proc_comision_extern"}}},
        {" Localizare in magazie ",
         {{"locatie_linie", "Locatie_linie"},
          {"locatie_coloana", "Locatie_coloana"},
          {"locatie_adincime", "Locatie_adincime"},
          {"magazie_implicita_lansare", "Magazie implicita", "SpeedButton5"}}},
        {" Producator ",
         {{"producator", "Producator", "SpeedButton12"},
          {"cod_la_producator", "CodLaProd"},
          {"pret_producator", "Pret_producator"},
          {"brand", "Brand", "SpeedButton4"}}},
        {" Alte Informatii ",
         {{"grupa_articol", "Grupa_articol", "SpeedButton13"},
          {"stoc_min", "Stoc_min"},
          {"stoc_max", "Stoc_max"},
          {"stoc_siguranta", "Stoc_sig"},
          {"gr_chelt_ven_postc", "Gr_Chelt_Ven_Postc", "SpeedButton2"},
          {"timp_unitar", "Timp_unitar Operatie"},
          {"cod_culoare", "Cod Culoare", "SpeedButton6"},
          {"cod_imagine", "Cod_imagine"},
          {"proc_tva_inclus", "Proc_tva_inclus"},
          {"tip_tratare_tva", "Tip_tratare_tva", "SpeedButton16"},
          {"tip_deductibilitate", "Tip_deductibilitate", "SpeedButton17"},
          {"raport_apa_ciment", "Raport_apa_ciment"},
          {"dozaj_kg_mc", "Dozaj_kg_mc"},
          {"nr_zile_perisabilitate", "Nr_zile_perisabilitate"},
          {"nr_timbre_pe_serie", "Nr_buc/UM"},
          {"ordin_pret", "Ordin_pret"},
          {"taxa_verde", "Taxa_verde", "SpeedButton22"},
          {"activitate", "Activitate", "SpeedButton23"},
          {"cod_gr_articol_394", "Cod_gr_articol_394", "SpeedButton24"}}},
        {" Conturi ",
         {{"conts_cump", "CumpProdServ", "SpeedButton7"},
          {"conta_cump", ""},
          {"conts_chelt", "ChScadStoc", "SpeedButton8"},
          {"conta_chelt", ""},
          {"conts_venit", "VenitVinz", "SpeedButton10"},
          {"conta_venit", ""},
          {"gr_art_contare", "GrArtContare", "SpeedButton20"}}},
        {" AlteCoduri ",
         {{"cod_cim", "Cod_cim"},
          {"cod_cnpm", "Cod_cnpm"},
          {"cod_ean", "Cod_ean"},
          {"cod_cpv", "Cod CPV", "SpeedButton21"},
          {"cod_caen", "CodEu_caen", "SpeedButton25"},
          {"cod_nc", "Cod NC", "SpeedButton27"}}},
    };
    return g;
}

// The box left -> the price rule it runs.
std::optional<CampPret> regulaPentru(const QString& field)
{
    // Fields not listed run no rule when left. Leaving pret_intrare_lei, for instance, changes no
    // other price until "Calcul" is pressed.
    static const QHash<QString, CampPret> reguli = {
        {QStringLiteral("proc_adaos"), CampPret::ProcAdaos},
        {QStringLiteral("gr_articol_pret"), CampPret::GrArticolPret},
        {QStringLiteral("rotunjire_lei"), CampPret::RotunjireLei},
        {QStringLiteral("pret_vanz_lei"), CampPret::PretVanzLei},
        {QStringLiteral("pret_fara_adaos_mon"), CampPret::PretFaraAdaosMon},
        {QStringLiteral("pret_vanz_mon"), CampPret::PretVanzMon},
        {QStringLiteral("curs_de_schimb"), CampPret::CursDeSchimb},
    };
    const auto it = reguli.find(field);
    if (it == reguli.end())
        return std::nullopt;
    return *it;
}

// Keeps a missing number apart from zero: a null column gives an empty optional, a stored 0 gives
// 0.0. The price rules get their input in this form.
std::optional<double> dubla(const db::Dataset& ds, const char* field)
{
    const db::Field& f = ds.field(QLatin1String(field));
    if (f.isNull())
        return std::nullopt;
    return f.asDouble();
}

// The same null handling as dubla(), for the whole-number rounding columns.
std::optional<int> intreg(const db::Dataset& ds, const char* field)
{
    const db::Field& f = ds.field(QLatin1String(field));
    if (f.isNull())
        return std::nullopt;
    return f.asInt();
}

QString mesajDeForma(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null on a mismatch, so the types are tried in turn.
    // Other exceptions have just what(), which is read as text in the local 8-bit encoding.
    if (auto* u = dynamic_cast<const db::UserError*>(&e))
        return u->message();
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// ---------------------------------------------------------------------------
// labels

std::vector<RandEticheta> randuriEtichete(const db::Dataset& articol, int n, bool etichetaRaft)
{
    // Makes n rows that differ only in id, one for each label. With n = 3 the ids are 1, 2 and 3;
    // with zero or a negative n the loop does not run and the list comes back empty.
    std::vector<RandEticheta> randuri;
    const db::Field& pret = articol.field(QStringLiteral("pret_vanz_lei"));
    const db::Field& tva = articol.field(QStringLiteral("proc_tva"));
    // Stays empty if either the price or the VAT rate is null, so that a label does not show a
    // price worked out from half the data. A price of 100 with a rate of 20 gives 100 * (1 + 20 /
    // 100) = 120; no rounding is done here.
    std::optional<double> pretCuTva;
    if (!pret.isNull() && !tva.isNull())
        pretCuTva = pret.asDouble() * (1 + tva.asDouble() / 100);
    for (int i = 1; i <= n; ++i) {
        RandEticheta r;
        r.id = i;
        r.articol = articol.field(QStringLiteral("articol")).asString();
        r.codBare = articol.field(QStringLiteral("cod_bare")).asString();
        r.pretCuTva = pretCuTva;
        // The net price and the unit are for the shelf label alone. On a bar code label they stay
        // unset and reach the report as nulls.
        if (etichetaRaft) {
            if (!pret.isNull())
                r.pret = pret.asDouble();
            r.um = articol.field(QStringLiteral("um")).asString();
        }
        randuri.push_back(r);
    }
    return randuri;
}

QString whereArticol(const QString& articol)
{
    // The text becomes part of an SQL condition, so a quote inside the key is doubled to keep the
    // literal whole: D'Art gives where articol = 'D''Art'. The blanks at both ends let the
    // condition be joined to other SQL text.
    QString literal = articol;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral(" where articol = '") + literal + QStringLiteral("' ");
}

void tiparesteEtichetaServiciu(const QString& tipizat, const QString& articol)
{
    // The template is looked up first, and its r_java_service names the report for the print call.
    // The article travels as the ready-made condition of whereArticol(), not as a bound parameter.
    const core::PrintTemplate sablon = core::onlyTemplate(tipizat, false);
    ui::WaitCursor wait;
    core::procedures().printRaportDoiParam(sablon.r_java_service, whereArticol(articol), sablon.r_java_service,
                                           sablon.r_java_service, QStringLiteral("Open"), 1);
}

// ---------------------------------------------------------------------------

TfrmArticolForma& frmArticolForma()
{
    // A null from the registry becomes a UserError, so a caller gets either a usable reference or
    // an exception and has no pointer to test.
    auto* f = ui::FormRegistry::instance().get<TfrmArticolForma>(QStringLiteral("TfrmArticolForma"));
    if (!f)
        throw db::UserError(QStringLiteral("Forma TfrmArticolForma nu este inregistrata"));
    return *f;
}

// The order of the steps matters: the binder needs dsArticol, building the window binds its boxes
// through the binder, and the events are connected when both are there. No dataset is opened here;
// that is left to incarca() or the "Query" button.
TfrmArticolForma::TfrmArticolForma(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmArticolForma"));
    setWindowTitle(QStringLiteral("Articol"));

    // dmYRK may still be null when the form is made; the datasets then start without a connection.
    dsArticol = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    dsArticol->setObjectName(QStringLiteral("dsArticol"));
    dsArticol->setSql(kSqlArticol);
    dsArticol->setParam(QStringLiteral("pArticol"), QString(), db::ParamType::Text);
    // articol is both the key in the select's condition and the key column given for saving.
    dsArticol->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
    dsArticol->setRefreshAfterPost(true);

    // A second dataset for the source of a copy, as dsArticol itself has moved to the new row by
    // the time the values are copied.
    dsArticolCop = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    dsArticolCop->setObjectName(QStringLiteral("dsArticolCop"));
    dsArticolCop->setSql(kSqlArticol);
    dsArticolCop->setReadOnly(true);

    // Uses pgConn, as the catalogue import does, while the two article datasets use conYRK.
    dsGen = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    dsGen->setObjectName(QStringLiteral("dsGen"));
    dsGen->setSql(kSqlGen);
    dsGen->setReadOnly(true);

    // Must exist before construiesteInterfata(), which binds boxes through it, and before
    // leagaEvenimente(), which connects to its signal.
    m_legatura = new ui::FieldBinder(dsArticol, this);
    construiesteInterfata();
    leagaEvenimente();
}

TfrmArticolForma::~TfrmArticolForma() = default;

// Builds the window from top to bottom: button bar, head, check boxes, tabs, satellite buttons,
// picture. The list of controls under the price-policy right comes last, since it looks up widgets
// made in the earlier steps.
void TfrmArticolForma::construiesteInterfata()
{
    auto* main = new QVBoxLayout(this);

    // navigator and the row's own actions
    auto* bara = new QHBoxLayout;
    // Makes a navigator button and adds it to the bar at once. The slot runs inside a try block
    // because an exception must not escape into Qt's event loop; it ends in arataEroare() instead.
    // The slot pointer is captured by value, as this helper is gone by the time of a click.
    auto buton = [&](const QString& name, const QString& text, const QString& hint, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        connect(b, &QToolButton::clicked, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                arataEroare(e);
            }
        });
        bara->addWidget(b);
        // Buttons and captions are kept by name so that later steps can find them again; the edit
        // boxes are found through the binder.
        m_controale.insert(name, b);
        return b;
    };
    buton(QStringLiteral("navInsert"), QStringLiteral("+"), QStringLiteral("Adaugare"), &TfrmArticolForma::adauga);
    buton(QStringLiteral("navDelete"), QStringLiteral("-"), QStringLiteral("Stergere"), &TfrmArticolForma::sterge);
    buton(QStringLiteral("navEdit"), QStringLiteral("^"), QStringLiteral("Modificare"), &TfrmArticolForma::modifica);
    buton(QStringLiteral("navPost"), QStringLiteral("\u2713"), QStringLiteral("Salvare"), &TfrmArticolForma::salveaza);
    buton(QStringLiteral("navCancel"), QStringLiteral("X"), QStringLiteral("Anulare"), &TfrmArticolForma::anuleaza);
    buton(QStringLiteral("navRefresh"), QStringLiteral("\u21bb"), QStringLiteral("Reimprospatare"),
          &TfrmArticolForma::reimprospateaza);
    bara->addSpacing(12);
    // Like buton, with the same error handling, but it does not place the button: the caller puts
    // the returned widget in the layout it belongs to.
    auto push = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [this, slot] {
            try {
                (this->*slot)();
            } catch (const std::exception& e) {
                arataEroare(e);
            }
        });
        m_controale.insert(name, b);
        return b;
    };
    bara->addWidget(push(QStringLiteral("BitBtn3"), QStringLiteral("Query"), &TfrmArticolForma::BitBtn3Click));
    bara->addWidget(push(QStringLiteral("BitBtn2"), QStringLiteral("Copiere"), &TfrmArticolForma::BitBtn2Click));
    bara->addWidget(
        push(QStringLiteral("cxButton1"), QStringLiteral("Preluare din catalog"), &TfrmArticolForma::cxButton1Click));
    auto* cb = push(QStringLiteral("ImagePrintFC"), QStringLiteral("Cod_bare"), &TfrmArticolForma::ImagePrintFCClick);
    cb->setToolTip(QStringLiteral("Print Cod_bare"));
    bara->addWidget(cb);
    auto* et = push(QStringLiteral("Image1"), QStringLiteral("Eticheta"), &TfrmArticolForma::Image1Click);
    et->setToolTip(QStringLiteral("Print Eticheta"));
    bara->addWidget(et);
    bara->addWidget(push(QStringLiteral("cxButton2"), QStringLiteral("PrintCodB"), &TfrmArticolForma::cxButton2Click));
    bara->addWidget(
        push(QStringLiteral("cxButton3"), QStringLiteral("PrintEticheta"), &TfrmArticolForma::cxButton2Click));
    bara->addStretch();
    main->addLayout(bara);

    // a box with its caption and, for a lookup, its "..." button
    auto adaugaCamp = [&](QGridLayout* grid, int row, int colBase, const Camp& c) {
        // Uses three grid columns from colBase: caption, box, button. Callers pass 0 or 4, so the
        // pairs take columns 0 to 2 and 4 to 6 and leave column 3 empty between them.
        const QString field = QLatin1String(c.field);
        auto* label = new QLabel(QString::fromUtf8(c.caption), this);
        label->setObjectName(QStringLiteral("lbl_") + field);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ed_") + field);
        grid->addWidget(label, row, colBase);
        grid->addWidget(edit, row, colBase + 1);
        m_controale.insert(label->objectName(), label);
        // From here on the box is reached by field name through m_legatura->widget(), which is how
        // the label and picture handlers get at its text.
        m_legatura->bind(edit, field);
        if (c.buton) {
            auto* b = new QToolButton(this);
            b->setObjectName(QLatin1String(c.buton));
            b->setText(QStringLiteral("..."));
            const QString nume = QLatin1String(c.buton);
            // No try block is needed around this call, since lookupClick() reports its own errors.
            // The name is captured by value because c belongs to the caller.
            connect(b, &QToolButton::clicked, this, [this, nume] { lookupClick(nume); });
            grid->addWidget(b, row, colBase + 2);
            m_controale.insert(nume, b);
        }
        return edit;
    };

    // head
    auto* cap = new QGridLayout;
    int r = 0;
    // Even indexes go left, odd ones right, and the row advances after the right one. The unit um,
    // at index 5, therefore sits in row 2, column 4.
    for (size_t i = 0; i < kCap.size(); ++i) {
        adaugaCamp(cap, r, int(i % 2) * 4, kCap[i]);
        if (i % 2 == 1)
            ++r;
    }
    auto* genereaza = push(QStringLiteral("Button1"), QStringLiteral("Genereaza "), &TfrmArticolForma::Button1Click);
    // Row 1, column 2 is the button cell of cod_bare, which has no "..." button of its own, so the
    // two do not collide.
    cap->addWidget(genereaza, 1, 2);
    auto* ambalare = new QComboBox(this);
    ambalare->setObjectName(QStringLiteral("cb_packaging"));
    // Editable, so that a value other than the two offered can be shown and typed.
    ambalare->setEditable(true);
    ambalare->addItems({QStringLiteral("I"), QStringLiteral("V")});
    // After the twelve boxes of the head r is 6, the first free row.
    cap->addWidget(new QLabel(QStringLiteral("Packaging"), this), r, 4);
    cap->addWidget(ambalare, r, 5);
    m_legatura->bind(ambalare, QStringLiteral("packaging"));
    main->addLayout(cap);

    auto* bife = new QGridLayout;
    for (size_t i = 0; i < kBife.size(); ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kBife[i].caption), this);
        c->setObjectName(QStringLiteral("chk_") + QLatin1String(kBife[i].field));
        // Index 7 goes to row 7 / 5 = 1, column 7 % 5 = 2.
        bife->addWidget(c, int(i / 5), int(i % 5));
        m_legatura->bind(c, QLatin1String(kBife[i].field));
    }
    main->addLayout(bife);

    m_pagini = new QTabWidget(this);
    m_pagini->setObjectName(QStringLiteral("PageControl1"));
    for (const Grup& g : grupuri()) {
        // Made without a parent; addTab() below hands it over to the tab widget.
        auto* pagina = new QWidget;
        auto* grup = new QGroupBox(QString::fromUtf8(g.titlu), pagina);
        auto* grid = new QGridLayout(grup);
        for (size_t i = 0; i < g.campuri.size(); ++i)
            adaugaCamp(grid, int(i / 2), int(i % 2) * 4, g.campuri[i]);
        // First row below the boxes, rounded up for an odd count. The eighteen price boxes take
        // rows 0 to 8, so "Calcul" goes to row (18 + 1) / 2 = 9.
        const int urm = int((g.campuri.size() + 1) / 2);
        auto* pl = new QVBoxLayout(pagina);
        pl->addWidget(grup);
        pl->addStretch();
        const QString titlu = QString::fromUtf8(g.titlu).trimmed();
        // Compared without the blanks that pad the title. A new title has to be changed here as
        // well, or the page loses its button and grupPreturi is not set.
        if (titlu == QLatin1String("Preturi")) {
            grupPreturi = grup;
            grid->addWidget(push(QStringLiteral("Button3"), QStringLiteral("&Calcul"), &TfrmArticolForma::Button3Click),
                            urm, 1);
        } else if (titlu == QLatin1String("Alte Informatii")) {
            Panel1 = new QFrame(grup);
            Panel1->setObjectName(QStringLiteral("Panel1"));
            Panel1->setFrameShape(QFrame::Box);
            // Without this Qt would not paint the Window colour that coloreazaPanel1() puts in the
            // palette.
            Panel1->setAutoFillBackground(true);
            Panel1->setMinimumSize(40, 18);
            // Row 3 holds cod_culoare on the left and cod_imagine on the right. The colour sample
            // takes the unused button cell of cod_imagine, and "Afiseaza" follows it in column 7.
            grid->addWidget(Panel1, 3, 6);
            grid->addWidget(
                push(QStringLiteral("Button4"), QStringLiteral("Afiseaza"), &TfrmArticolForma::Button4Click), 3, 7);
        }
        m_pagini->addTab(pagina, QString::fromUtf8(g.titlu));
    }
    main->addWidget(m_pagini, 1);

    auto* satelitiBara = new QHBoxLayout;
    for (const Satelit& s : sateliti()) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption), this);
        b->setObjectName(QLatin1String(s.buton));
        const QString nume = QLatin1String(s.buton);
        // satelitClick() catches its own errors, so the call is connected without a try block.
        connect(b, &QPushButton::clicked, this, [this, nume] { satelitClick(nume); });
        satelitiBara->addWidget(b);
        m_controale.insert(nume, b);
    }
    satelitiBara->addStretch();
    main->addLayout(satelitiBara);

    pnlImage = new QFrame(this);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    pnlImage->setFrameShape(QFrame::StyledPanel);
    auto* pi = new QVBoxLayout(pnlImage);
    dspImage = new QLabel(pnlImage);
    dspImage->setObjectName(QStringLiteral("dspImage"));
    dspImage->setMinimumSize(64, 64);
    pi->addWidget(dspImage);
    // Hidden until "Afiseaza" is pressed, and hidden again when the form closes.
    pnlImage->hide();
    main->addWidget(pnlImage);

    // what the price-policy right shows
    m_politicaPret = {m_pagini->widget(1), m_controale.value(QStringLiteral("BitBtn5")),
                      m_controale.value(QStringLiteral("BitBtn6"))};
    // The stock limits sit on the Alte Informatii page, which stays visible, so their boxes and
    // captions are hidden one by one.
    for (const char* f : {"stoc_min", "stoc_max", "stoc_siguranta"}) {
        m_politicaPret.push_back(m_legatura->widget(QLatin1String(f)));
        m_politicaPret.push_back(m_controale.value(QStringLiteral("lbl_") + QLatin1String(f)));
    }
}

// The dataset hooks are plain callbacks set once on dsArticol. The field hooks sit on the fields,
// so they are set again at each opening.
void TfrmArticolForma::leagaEvenimente()
{
    dsArticol->onNewRecord = [this](db::Dataset& ds) { dsArticolNewRecord(ds); };
    dsArticol->beforePost = [this](db::Dataset& ds) { dsArticolBeforePost(ds); };
    dsArticol->afterPost = [this](db::Dataset& ds) { dsArticolAfterPost(ds); };
    // a copy that is cancelled takes its completion with it
    dsArticol->afterCancel = [this](db::Dataset&) { m_copieSursa.reset(); };
    // Field events are attached whenever the fields are made anew.
    connect(dsArticol, &db::Dataset::opened, this, [this] {
        // A change of the sale price in lei dates the price today, whatever made the change: a
        // typed box, a price rule or "Calcul". scriePreturi() counts on this and does not set the
        // date for it.
        dsArticol->field(QStringLiteral("pret_vanz_lei")).onChange = [](db::Field& f) {
            f.dataset().setValue(QStringLiteral("data_pret"), ui::clock().today());
        };
        dsArticol->field(QStringLiteral("cod_culoare")).onChange = [this](db::Field&) { coloreazaPanel1(); };
        coloreazaPanel1();
    });
    // Moving to another row changes the colour code without a change event on the field, so the
    // sample is repainted here too.
    connect(dsArticol, &db::Dataset::currentChanged, this, [this] { coloreazaPanel1(); });
    connect(m_legatura, &ui::FieldBinder::fieldLeft, this, &TfrmArticolForma::laParasireCamp);
}

void TfrmArticolForma::incarca(const QString& articol, std::optional<Acces> acces)
{
    // The parameter and the access are set while the dataset is closed and take effect at open().
    // Without acces the read-only state of the previous call stays in force.
    dsArticol->close();
    dsArticol->setParam(QStringLiteral("pArticol"), articol, db::ParamType::Text);
    if (acces)
        dsArticol->setReadOnly(*acces == Acces::DoarCitire);
    dsArticol->open();
}

QVariantMap TfrmArticolForma::randCurent() const
{
    QVariantMap rand;
    // A new row in an empty dataset counts as current while it is being edited. If the dataset is
    // closed or has no row the map is empty, so callers must be ready for missing names.
    if (!dsArticol->isOpen() || (dsArticol->isEmpty() && !dsArticol->isEditing()))
        return rand;
    for (int i = 0; i < dsArticol->fieldCount(); ++i)
        rand.insert(dsArticol->fieldAt(i).name(), dsArticol->fieldAt(i).value());
    return rand;
}

// ---------------------------------------------------------------------------
// dataset events

void TfrmArticolForma::dsArticolNewRecord(db::Dataset& ds)
{
    // Defaults of a new row. When the row is a copy, BitBtn2Click overwrites them with the
    // source's values, and for that reason sets emitent and data_ins once more after its loop.
    for (const char* f : {"da_nu_stocabil", "da_nu_listare_catalog", "da_nu_serial_no", "apare_furn", "apare_client"})
        ds.setValue(QLatin1String(f), true);
    ds.setValue(QStringLiteral("discontinued"), false);
    ds.setValue(QStringLiteral("data_ins"), ui::clock().now());
    ds.setValue(QStringLiteral("emitent"), core::gEmitent);
}

void TfrmArticolForma::dsArticolBeforePost(db::Dataset& ds)
{
    // articles without a bar code must not share an empty one
    db::Field& codBare = ds.field(QStringLiteral("cod_bare"));
    // A code of blanks alone counts as none and is stored as null. A code already null is left as
    // it is.
    if (!codBare.isNull() && codBare.asString().trimmed().isEmpty())
        codBare.clear();
    // Set at each save, not just for a new row, so the stored emitent is that of the last save
    // made here.
    ds.setValue(QStringLiteral("emitent"), core::gEmitent);
}

// Second half of "Copiere". The server function needs the key of the stored row, which the user
// may have changed after the copy was made, so it runs after the post and reads the key from the
// row.
void TfrmArticolForma::dsArticolAfterPost(db::Dataset& ds)
{
    if (!m_copieSursa)
        return;
    const QString sursa = *m_copieSursa;
    // Cleared before the command runs: if the command throws, a later save does not repeat the
    // copying for whatever row is current then.
    m_copieSursa.reset();
    db::Command c(dsArticol->connection(), kSqlCopiereDetaliiAnimale);
    c.bind(QStringLiteral("psursa"), sursa, db::ParamType::Text);
    c.bind(QStringLiteral("pnou"), ds.field(QStringLiteral("articol")).asString(), db::ParamType::Text);
    c.execute();
}

// ---------------------------------------------------------------------------
// prices

PreturiArticol TfrmArticolForma::citestePreturi() const
{
    // Takes a snapshot of the price columns with nulls as empty optionals, so that the rules can
    // work without touching the dataset. The row has to be current, as the fields are read without
    // a check.
    const db::Dataset& ds = *dsArticol;
    PreturiArticol p;
    p.pretIntrareLei = dubla(ds, "pret_intrare_lei");
    p.pretIntrareMon = dubla(ds, "pret_intrare_mon");
    p.pretFaraAdaosLei = dubla(ds, "pret_fara_adaos_lei");
    p.pretFaraAdaosMon = dubla(ds, "pret_fara_adaos_mon");
    p.procAdaos = dubla(ds, "proc_adaos");
    p.pretVanzLei = dubla(ds, "pret_vanz_lei");
    p.pretVanzMon = dubla(ds, "pret_vanz_mon");
    p.cursDeSchimb = dubla(ds, "curs_de_schimb");
    p.rotunjireLei = intreg(ds, "rotunjire_lei");
    p.rotunjireMon = intreg(ds, "rotunjire_mon");
    const db::Field& data = ds.field(QStringLiteral("data_pret"));
    if (!data.isNull())
        p.dataPret = data.asDate();
    return p;
}

// Writes the result of a rule back to the row, but just the values that differ from what the row
// holds now. If a rule turns pret_vanz_lei from 10 into 12 and leaves the rest, one price is
// written and its change event dates it.
void TfrmArticolForma::scriePreturi(const PreturiArticol& p)
{
    const PreturiArticol acum = citestePreturi();
    // An empty optional is a result too: it sets the column to null.
    auto pune = [this](const char* field, const auto& nou, const auto& vechi) {
        if (nou == vechi)
            return;
        dsArticol->setValue(QLatin1String(field), nou ? QVariant(*nou) : QVariant());
    };
    // This list decides which results reach the row. proc_adaos, pret_intrare_mon and
    // curs_de_schimb are read as input and not written back.
    pune("rotunjire_lei", p.rotunjireLei, acum.rotunjireLei);
    pune("rotunjire_mon", p.rotunjireMon, acum.rotunjireMon);
    pune("pret_intrare_lei", p.pretIntrareLei, acum.pretIntrareLei);
    pune("pret_fara_adaos_lei", p.pretFaraAdaosLei, acum.pretFaraAdaosLei);
    pune("pret_fara_adaos_mon", p.pretFaraAdaosMon, acum.pretFaraAdaosMon);
    pune("pret_vanz_mon", p.pretVanzMon, acum.pretVanzMon);
    // Written before data_pret, so that a date set by the calculation replaces the one given by
    // the change event and not the other way round.
    pune("pret_vanz_lei", p.pretVanzLei, acum.pretVanzLei);
    // only a date the calculation set itself; a changed sale price has dated
    // the price already
    if (p.dataPret != acum.dataPret)
        dsArticol->setValue(QStringLiteral("data_pret"), p.dataPret ? QVariant(*p.dataPret) : QVariant());
}

void TfrmArticolForma::laParasireCamp(const QString& field)
{
    // A field without a rule, or a row that is just being looked at, is left alone: walking
    // through the boxes does not start an edit.
    const auto regula = regulaPentru(field);
    if (!regula || !dsArticol->isEditing())
        return;
    // laIesire() changes the snapshot in place, so the row is written once, after the rule has
    // finished or refused.
    PreturiArticol p = citestePreturi();
    try {
        laIesire(p, *regula);
    } catch (const db::UserError& e) {
        scriePreturi(p); // the steps before the refused one stay
        // Shown here and not thrown on, because this runs from the binder's signal and has no
        // button wrapper around it to catch the error.
        ui::dialogs().error(e.message());
        return;
    }
    scriePreturi(p);
}

// Runs the full calculation. Editing is started first if need be, then the boxes are written to
// the row, so that the snapshot includes text just typed.
void TfrmArticolForma::Button3Click()
{
    if (!dsArticol->isEditing())
        dsArticol->edit();
    m_legatura->writeAll();
    PreturiArticol p = citestePreturi();
    try {
        calcul(p, ui::clock().today());
    } catch (const db::UserError&) {
        // The steps done before the refusal are kept, as in laParasireCamp(). The error is thrown
        // on, since the wrapper made by push shows it.
        scriePreturi(p);
        throw;
    }
    scriePreturi(p);
}

// ---------------------------------------------------------------------------
// form events

void TfrmArticolForma::formShow()
{
    // Both are repeated at each showing, so a change of gAccesPoliticaPret takes effect the next
    // time the form is shown.
    coloreazaPanel1();
    aplicaDrepturiPolitica();
}

void TfrmArticolForma::formActivate()
{
    core::traducereLaActivare(this);
}

bool TfrmArticolForma::formCloseQuery()
{
    // Brings the last typed text into the row before the test for a pending edit. The form neither
    // saves nor drops the edit itself; it stays open until the user does one or the other.
    m_legatura->writeAll();
    if (dsArticol->isEditing()) {
        ui::dialogs().information(kApasatiCommit);
        return false;
    }
    return true;
}

void TfrmArticolForma::formClose()
{
    // existing() is asked instead of get(), and a null is skipped, so a satellite that was not
    // opened needs no handling.
    for (const char* nume : {"TfrmArticol_Tip_Dealer", "TfrmArticol_chelt_pr", "TfrmArticol_lang"})
        if (ui::Form* f = ui::FormRegistry::instance().existing(QLatin1String(nume)))
            f->hide();
    pnlImage->hide();
}

void TfrmArticolForma::aplicaDrepturiPolitica()
{
    // Sets the state both ways, so a right that was granted later brings the controls back.
    const bool vede = core::gAccesPoliticaPret;
    for (QWidget* w : m_politicaPret)
        if (w)
            w->setVisible(vede);
    // Hiding the page widget does not remove its tab from the bar, so the tab is switched as well.
    // The index must stay that of Preturi in grupuri().
    m_pagini->setTabVisible(1, vede);
}

void TfrmArticolForma::coloreazaPanel1()
{
    if (!Panel1)
        return;
    QPalette pal = Panel1->palette();
    // The colour shown when there is no row, no code, or a code that CuloareDinHex() refuses.
    QColor culoare = palette().color(QPalette::Button);
    if (dsArticol->isOpen() && (!dsArticol->isEmpty() || dsArticol->isEditing())) {
        const QString cod = dsArticol->field(QStringLiteral("cod_culoare")).asString().trimmed();
        if (!cod.isEmpty()) {
            try {
                const int c = core::CuloareDinHex(cod);
                // The lowest byte is red, then green, then blue. For c = 0xFF8000 this gives red
                // 0, green 128, blue 255.
                culoare = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            } catch (const db::UserError& e) {
                // Caught here because the method is also called from dataset signals and field
                // events, outside the button wrappers. The sample then keeps the default colour.
                ui::dialogs().error(e.message());
            }
        }
    }
    pal.setColor(QPalette::Window, culoare);
    Panel1->setPalette(pal);
}

// ---------------------------------------------------------------------------
// navigator and "Query"

void TfrmArticolForma::adauga()
{
    // Typed text goes into the current row before insert() leaves it; otherwise it would be
    // missing from a pending edit.
    m_legatura->writeAll();
    dsArticol->insert();
}

void TfrmArticolForma::sterge()
{
    // With no row there is nothing to ask about, so the question is skipped.
    if (!dsArticol->isOpen() || dsArticol->isEmpty())
        return;
    if (!ui::dialogs().question(QStringLiteral("Stergeti inregistrarea?")))
        return;
    dsArticol->deleteRecord();
}

void TfrmArticolForma::modifica()
{
    dsArticol->edit();
}

void TfrmArticolForma::salveaza()
{
    // The one place where the result is tested: if a box cannot be written, the save stops and the
    // row stays in edit.
    if (!m_legatura->writeAll())
        return;
    if (dsArticol->isEditing())
        dsArticol->post();
}

void TfrmArticolForma::anuleaza()
{
    // Cancelling also clears m_copieSursa through the afterCancel hook, so a dropped copy leaves
    // nothing for a later save.
    if (dsArticol->isEditing())
        dsArticol->cancel();
    // Done even without a pending edit, to put the row's values back over text typed but not yet
    // written.
    m_legatura->reread();
}

void TfrmArticolForma::reimprospateaza()
{
    BitBtn3Click();
}

void TfrmArticolForma::BitBtn3Click()
{
    // An open dataset is read again; a closed one is opened with the key that was set last.
    if (dsArticol->isOpen())
        dsArticol->refresh();
    else
        dsArticol->open();
}

// ---------------------------------------------------------------------------
// lookups

void TfrmArticolForma::lookupClick(const QString& buton)
{
    try {
        for (const Cautare& c : cautari()) {
            if (buton != QLatin1String(c.buton))
                continue;
            // Written before the chooser opens, so that text typed in other boxes is in the row by
            // the time the chosen values are added.
            m_legatura->writeAll();
            const auto rand = choose(QLatin1String(c.chooser), c.context);
            if (!rand)
                return;
            // Reached after a choice was made. Cancelling the chooser returns earlier and does not
            // put the row into edit.
            if (!dsArticol->isEditing())
                dsArticol->edit();
            // For SpeedButton7 the chosen account gives conts_cump, conta_cump and
            // gr_chelt_ven_postc in one go.
            for (const auto& [sursa, tinta] : c.copiaza)
                dsArticol->setValue(QLatin1String(tinta), valoareDin(*rand, QLatin1String(sursa)));
            return;
        }
    } catch (const std::exception& e) {
        arataEroare(e);
    }
}

// ---------------------------------------------------------------------------
// copy and bar code

void TfrmArticolForma::BitBtn2Click()
{
    // First half of "Copiere": fills a new row from the source and leaves it in edit for the user
    // to rename and save. Nothing of the copy is stored yet.
    m_legatura->writeAll();
    const QString sursa = dsArticol->field(QStringLiteral("articol")).asString();
    dsArticolCop->close();
    // The source is read by its key before the insert, so the copy carries the values found in the
    // database at that moment.
    dsArticolCop->setParam(QStringLiteral("pArticol"), sursa, db::ParamType::Text);
    dsArticolCop->open();
    // Happens if the article was deleted meanwhile or has not been saved yet. The throw comes
    // before insert(), so dsArticol is left as it was.
    if (dsArticolCop->isEmpty())
        throw db::UserError(QStringLiteral("Articolul %1 nu mai exista").arg(sursa));

    // a pending edit of the source is settled as any insert settles it
    dsArticol->insert();
    for (int i = 0; i < dsArticol->fieldCount(); ++i) {
        db::Field& f = dsArticol->fieldAt(i);
        // Calculated and read-only fields are not for this code to set; a field that the source
        // dataset lacks keeps its default.
        if (f.isCalculated() || f.readOnly)
            continue;
        if (const db::Field* s = dsArticolCop->findField(f.name()))
            f.setValue(s->value());
    }
    // Cleared after the loop, which has just copied it. The key articol keeps the source's value,
    // hence the message asking the user to change the name.
    dsArticol->field(QStringLiteral("cod_art")).clear();
    // Codes that identify one article cannot go to the copy: the server
    // numbers the copy and a bar code belongs to one article only.
    dsArticol->field(QStringLiteral("cod_bare")).clear();
    dsArticol->field(QStringLiteral("articol_id")).clear();
    dsArticol->setValue(QStringLiteral("emitent"), core::gEmitent);
    dsArticol->setValue(QStringLiteral("data_ins"), ui::clock().now());
    dsArticolCop->close();
    // Marked after insert() on purpose: settling a pending edit of the source may post it, and
    // dsArticolAfterPost() would then use up the mark on the wrong row.
    m_copieSursa = sursa;
    ui::dialogs().information(QStringLiteral("Articol copiat! Schimbati denumirea!"));
}

void TfrmArticolForma::Button1Click()
{
    // A code typed a moment ago must be in the row before the test below, or it would be replaced.
    m_legatura->writeAll();
    if (dsArticol->isOpen() && (!dsArticol->isEmpty() || dsArticol->isEditing())
        && !dsArticol->field(QStringLiteral("cod_bare")).asString().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Exista deja un cod de bare pentru acest articol!"));
        return;
    }
    ui::WaitCursor wait;
    // The dataset is closed again after use, so opening is the usual path; refresh() covers one
    // left open by an error. Either way the server function is called anew for a new code.
    if (dsGen->isOpen())
        dsGen->refresh();
    else
        dsGen->open();
    // The value is taken before close(). If the function returned no row, the null sets cod_bare
    // to null.
    const QVariant cod = dsGen->isEmpty() ? QVariant() : dsGen->fieldAt(0).value();
    dsGen->close();
    if (!dsArticol->isEditing())
        dsArticol->edit();
    dsArticol->setValue(QStringLiteral("cod_bare"), cod);
}

// ---------------------------------------------------------------------------
// labels

int TfrmArticolForma::cereNumar(const QString& prompt, bool& ok)
{
    // Gives the number of labels and sets ok. "3" gives 3, while "abc", an empty text or a number
    // too large for int is refused with a message. Zero and negative numbers pass and lead to a
    // report without rows.
    QString valoare = QStringLiteral("1");
    // cancelling the box keeps the default
    if (!ui::dialogs().inputBox(QStringLiteral("Listare Cod Bare"), prompt, valoare))
        valoare = QStringLiteral("1");
    const int n = valoare.trimmed().toInt(&ok);
    if (!ok)
        ui::dialogs().error(QStringLiteral("'%1' nu este un numar intreg valid").arg(valoare));
    return n;
}

// Common path of the two label buttons: ask for the number, build the rows in memory, run the
// report on them. A refused number ends it before a report is made.
void TfrmArticolForma::tiparesteEtichete(const QString& raport, const QString& prompt, bool etichetaRaft)
{
    bool ok = false;
    const int n = cereNumar(prompt, ok);
    if (!ok)
        return;
    // The order of these columns must match the order of values in appendRow() below, where the
    // values carry no names.
    report::ReportData randuri({QStringLiteral("id"), QStringLiteral("articol"), QStringLiteral("cod_bare"),
                                QStringLiteral("pret"), QStringLiteral("pret_cu_tva"), QStringLiteral("um")});
    auto valoare = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
    for (const RandEticheta& r : randuriEtichete(*dsArticol, n, etichetaRaft))
        randuri.appendRow({r.id, r.articol, r.codBare, valoare(r.pret), valoare(r.pretCuTva),
                           r.um.isEmpty() ? QVariant() : QVariant(r.um)});
    report::ReportRun run(kProiectEtichete);
    // The rows must be attached before execute(); the report then reads them under this connection
    // name.
    run.setDataConnection(kConexiuneEtichete, randuri);
    run.execute(raport);
}

void TfrmArticolForma::ImagePrintFCClick()
{
    m_legatura->writeAll();
    // The layout is settled before the number is asked, so without a layout the user sees no
    // further question.
    const std::optional<QString> raport =
        core::layoutByTemplateCount(QStringLiteral("COD_B"), false, QStringLiteral("Cod_Bare"));
    if (!raport)
        return;
    tiparesteEtichete(*raport, QStringLiteral("Numar Exemplare ?"), false);
}

void TfrmArticolForma::Image1Click()
{
    m_legatura->writeAll();
    // The number typed is taken as it is, one row for each pair; the layout name is fixed, unlike
    // that of the bar code label.
    tiparesteEtichete(QStringLiteral("Eticheta"), QStringLiteral("Numar Perechi ?"), true);
}

void TfrmArticolForma::cxButton2Click()
{
    m_legatura->writeAll();
    // Prefers the text in the box, the key as the user sees it, and falls back to the field if no
    // line edit is bound to it.
    auto* box = qobject_cast<QLineEdit*>(m_legatura->widget(QStringLiteral("articol")));
    tiparesteEtichetaServiciu(QStringLiteral("EtichetaArt"),
                              box ? box->text() : dsArticol->field(QStringLiteral("articol")).asString());
}

// ---------------------------------------------------------------------------
// picture, catalogue, satellites

void TfrmArticolForma::Button4Click()
{
    pnlImage->raise();
    pnlImage->show();
    // The code is taken from the box, so a picture can be looked at before the row is saved.
    // Without a box the code is empty.
    auto* box = qobject_cast<QLineEdit*>(m_legatura->widget(QStringLiteral("cod_imagine")));
    QString mesaj;
    // a missing or unreadable picture is simply not shown
    core::IncarcaImagineArticol(box ? box->text() : QString(), this, mesaj);
}

void TfrmArticolForma::cxButton1Click()
{
    // Looked up by name and returned as a general form, so the chosen row is reached through the
    // Chooser cast below.
    auto* f = ui::FormRegistry::instance().get(QStringLiteral("TfrmCatalog_pret_furn"));
    if (!f)
        throw db::UserError(QStringLiteral("Forma TfrmCatalog_pret_furn nu este disponibila"));
    // Only a catalogue row the user confirmed with "Ok" becomes an article.
    if (f->showModal() != ui::ModalResult::Ok)
        return;
    auto* chooser = dynamic_cast<Chooser*>(f);
    const QString codArt = chooser ? valoareDin(chooser->chosenRow(), QStringLiteral("cod_art")).toString() : QString();
    try {
        // The article is created by the server function, outside dsArticol. This form does not
        // load it, so the row on show stays the same after a successful import.
        db::Command c(core::dmYRK->pgConn, kSqlImportCatalog);
        c.bind(QStringLiteral("pcodart"), codArt, db::ParamType::Text);
        c.execute();
    } catch (const db::DbError& e) {
        // Database errors are turned into a text for the user here; other exceptions go on to the
        // button's wrapper.
        ui::dialogs().error(db::userMessage(e));
        return;
    }
    ui::dialogs().information(QStringLiteral("Articolul a fost preluat cu succes!"));
}

void TfrmArticolForma::satelitClick(const QString& buton)
{
    try {
        for (const Satelit& s : sateliti()) {
            if (buton != QLatin1String(s.buton))
                continue;
            // The article is saved before its satellite opens, because the satellite receives just
            // the key and would otherwise work beside an unsaved row. If the post fails, the
            // exception ends the click and no window opens.
            m_legatura->writeAll();
            if (dsArticol->isEditing())
                dsArticol->post();
            ui::Form* f = ui::FormRegistry::instance().get(QLatin1String(s.fereastra));
            if (!f)
                throw db::UserError(QStringLiteral("Forma %1 nu este disponibila").arg(QLatin1String(s.fereastra)));
            // Done before showing, since showModal() does not return until the window is closed.
            // With no row the satellite gets an empty key; a window that is not a SatelitArticol
            // is opened without one.
            if (auto* sat = dynamic_cast<SatelitArticol*>(f))
                sat->setArticol(dsArticol->isOpen() && !dsArticol->isEmpty()
                                    ? dsArticol->field(QStringLiteral("articol")).asString()
                                    : QString());
            if (s.modal)
                f->showModal();
            else {
                f->show();
                // A satellite that is already open behind this window comes to the front.
                f->raise();
            }
            return;
        }
    } catch (const std::exception& e) {
        arataEroare(e);
    }
}

void TfrmArticolForma::arataEroare(const std::exception& e)
{
    // Abort stops an action without a message, so it is swallowed here. Other exceptions from the
    // buttons, lookups and satellites end in one dialog.
    if (dynamic_cast<const db::Abort*>(&e))
        return;
    ui::dialogs().error(mesajDeForma(e));
}

} // namespace yrk::nomenclatures::articol
