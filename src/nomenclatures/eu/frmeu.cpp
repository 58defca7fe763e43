/*
 * Builds the edit screen of the own company from constant tables: the entries of grupuri, kBife
 * and kReges become widgets bound to columns of eu, while alegeri and kDeschideri say which
 * chooser or screen a click opens. One FieldBinder, m_legatura, carries values between dsEu and
 * the widgets. The constructor only creates datasets and widgets; formShow opens or refreshes the
 * data, fills the registry lists and then has the binder reread the row. A pick in a chooser goes
 * into dsEu by field name through alege, and Salvare has the binder write the widgets to the row
 * before it is posted.
 */
#include "nomenclatures/eu/frmeu.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yrk::nomenclatures::eu {

namespace {

// One column of eu and the text shown beside it, used for the boxes of grupuri and the check boxes
// of kBife alike. The field is also the key in m_editoare and the end of the widget's object name,
// so tara gives cxDBTextEdit_tara.
struct Camp {
    const char* field;
    const char* label;
};

struct Grup {
    const char* caption;
    std::vector<Camp> campuri;
};

// The row's boxes, grouped as the company's data is read: who it is, where,
// its fiscal and registry data, its money and stock rules, its payroll.
const std::vector<Grup>& grupuri()
{
    // Built on the first call and kept until the program ends, so references to it stay valid. The
    // order here is the order on the form, three groups to a row: the fourth, Administrare si
    // trezorerie, starts the second row.
    static const std::vector<Grup> g = {
        {" Identificare ",
         {{"eu", "Denumire"},
          {"tip_societate", "TipSocietate"},
          {"data_incep_activitate", "DataInceputActivitate"},
          {"tip_contabilitate", "TipContabilitate"},
          {"eu_sediu", "Sediu"},
          {"cod_caen", "CodCaen"}}},
        {" Adresa ",
         {{"tara", "Tara"},
          {"localit", "Localitate"},
          {"cod_siruta", "SIRUTA"},
          {"cod_postal_adresa", "CodPostal"},
          {"strada", "Strada"},
          {"nr_strada", "NrStrada"},
          {"bloc", "Bloc"},
          {"scara", "Scara"},
          {"etaj", "Etaj"},
          {"apt", "Ap"},
          {"sector", "Sector"},
          {"adresa", "Adresa"},
          {"telefon", "Telefon"},
          {"fax", "Fax"},
          {"email_adr", "Email"},
          {"web_adr", "WebAdresa"}}},
        {" Date fiscale ",
         {{"cod_cci", "CodFiscal"},
          {"atribut_fiscal", "AtributFiscal"},
          {"cnp_a", "CNP_a"},
          {"eu_cui", "CUI"},
          {"eu_cif", "CIF"},
          {"nr_autorizatie_alcool", "NrAutorizatieAlcool"},
          {"mod_plata_tva", "mod_plata_tva"},
          {"gln", "gln"},
          {"reg_comert_nr_ord", "RegistrulComertului"},
          {"reg_comert_jud", "CodJ"},
          {"reg_comert_nr", "Numar"},
          {"reg_comert_data", "Data"},
          {"reg_comert_nr_ord_suc", "reg_comert_nr_ord_suc"},
          {"reg_comert_jud_suc", "reg_comert_jud_suc"},
          {"reg_comert_nr_suc", "reg_comert_nr_suc"},
          {"reg_comert_data_suc", "reg_comert_data_suc"}}},
        {" Administrare si trezorerie ",
         {{"tip_administrare_soc", "TipAdministrare"},
          {"capital_social", "CapitalSocial"},
          {"eu_reprezentant_legal", "eu_reprezentant_legal"},
          {"sup_eu_denumire", "sup_eu_denumire"},
          {"sup_eu_cui", "sup_eu_cui"},
          {"trezoreria", "Trezoreria"},
          {"trezoreria_cont", "ContTrezorerie"},
          {"proc_deductibilitate", "ProcentDeductibilitatePFA"},
          {"proc_impozit_profit", "ProcentDeImpozitPeProfit"},
          {"data_gen_fact", "DataUltimeiGenerariFacturiServicii"},
          {"proc_penaliz_intirziere", "ProcentPenalizareIntarziere"},
          {"metoda_stoc", "MetodaScaderiiDinStoc"},
          {"val_limita_casa_lei", "PlafonCasaLei"},
          {"data_denominare", "DataTina"},
          {"jas_ip", "jas_ip"},
          {"jas_ip_ext", "jas_ip_ext"}}},
        {" Salarii ",
         {{"formula_calcul_co", "FormulaCalculCO"},
          {"formula_calcul_avans_q", "FormulaCalculAvansChenzinal"},
          {"casa_asig_sanatate", "CasaDeAsigurari"},
          {"data_avans", "DataAvans"},
          {"proc_avans_co", "ProcAvansCo"},
          {"proc_avans", "ProcAvans"},
          {"nr_insp_munca", "NrInspMunca"},
          {"norma", "Norma"},
          {"data_lichidare", "DataLichidare"},
          {"proc_diminuare_bugetari", "ProcDiminuareBugetari "},
          {"nr_pers_hand_suta_ang", "NrPersHandSuta"},
          {"formula_calcul_penalitati", "formula_calcul_penalitati"},
          {"rotunjire_avans", "rotunjire_avans"},
          {"rotunjire_lichidare", "rotunjire_lichidare"},
          {"reges_cod_forma_organizare", "RegesOrg"},
          {"reges_cod_tip_societate", "RegesSoc"},
          {"reges_cod_forma_proprietate", "RegesProp"},
          {"reges_cod_forma_juridica", "RegesJuridic"},
          {"cod_forma_organizare", "cod_forma_organizare"},
          {"cod_forma_proprietate", "cod_forma_proprietate"},
          {"cod_tip_societate", "cod_tip_societate"}}},
    };
    return g;
}

// The yes/no settings, drawn three to a row in this order. A caption can differ from its field, so
// a box seen on the screen is best traced through this table: ModifOrePrez, for one, is
// da_nu_modif_ore_prez.
const Camp kBife[] = {
    {"da_nu_fact_pe_calc", "da_nu_fact_pe_calc"},
    {"da_nu_list_fact_pr_ctl", "da_nu_list_fact_pr_ctl"},
    {"da_nu_fact_autocopy", "da_nu_fact_autocopy"},
    {"da_nu_aviz_autocopy", "da_nu_aviz_autocopy"},
    {"da_nu_list_fact_neop_stoc", "da_nu_list_fact_neop_stoc"},
    {"da_nu_bon_pe_calc", "da_nu_bon_pe_calc"},
    {"da_nu_politica_pret_punct_lucru", "politica_pret_punct_lucru"},
    {"da_nu_impozit_profit", "da_nu_impozit_profit"},
    {"pret_fact_cl_cu_tva", "pret_fact_cl_cu_tva"},
    {"pret_nir_cu_tva", "pret_nir_cu_tva"},
    {"pret_cmd_client_cu_tva", "pret_cmd_client_cu_tva"},
    {"da_nu_platitor_tva_in_vama", "platitor_tva_in_vama"},
    {"da_nu_autoinchidere_cmd_client", "da_nu_autoinchidere_cmd_client"},
    {"da_nu_rezervare_stoc", "da_nu_rezervare_stoc"},
    {"da_nu_autoinchidere_cmd_furn", "da_nu_autoinchidere_cmd_furn"},
    {"da_nu_tva_neexigibil", "da_nu_tva_neexigibil"},
    {"da_nu_nota_c_fara_restrictie", "restrictie_nota_contabila"},
    {"da_nu_nevoi_firma", "da_nu_nevoi_firma"},
    {"da_nu_cmd_pe_extrasb", "da_nu_cmd_pe_factura"},
    {"da_nu_b_casa_articol", "da/nu prezentare nomenclator la POS"},
    {"da_nu_b_casa_stoc", "da/nu prezentare stoc la POS "},
    {"da_nu_scadere_stoc_in_viitor", "scadere_stoc_in_viitor"},
    {"da_nu_contare_avz_c", "da_nu_contare_avz_c"},
    {"da_nu_contare_nirad", "da_nu_contare_nirad"},
    {"da_nu_institutie_publica", "da_nu_institutie_publica"},
    {"da_nu_modif_ore_prez", "ModifOrePrez"},
    {"da_nu_dimin_avans_cu_ret", "DiminAvansCuRet"},
};

// The coded settings: the chooser of each and what it copies into eu.
struct Alegere {
    const char* field;
    const char* chooser;
    // One pick can fill several fields: for trezoreria, banca goes to trezoreria and cont_banca to
    // trezoreria_cont. The left name has to be a column of the chooser's row, because a missing
    // one reads as an invalid value and that is what setValue would get.
    std::vector<std::pair<const char*, const char*>> copiere; // chooser field -> eu field
};

const std::vector<Alegere>& alegeri()
{
    static const std::vector<Alegere> a = {
        {"tip_contabilitate", "TfrmTip_Contabilitate", {{"tip_contabilitate", "tip_contabilitate"}}},
        {"localit", "TfrmLocalitate", {{"localit", "localit"}}},
        {"cod_siruta", "TfrmSIRUTA", {{"cod_siruta", "cod_siruta"}}},
        {"trezoreria", "TfrmEu_Banca", {{"banca", "trezoreria"}, {"cont_banca", "trezoreria_cont"}}},
        {"metoda_stoc", "TfrmMetoda_Stoc", {{"metoda_stoc", "metoda_stoc"}}},
        {"reges_cod_forma_organizare",
         "TfrmRegesFormaOrganizare",
         {{"reges_cod_forma_organizare", "reges_cod_forma_organizare"}}},
        {"reges_cod_tip_societate", "TfrmRegesTipSocietate", {{"reges_cod_tip_societate", "reges_cod_tip_societate"}}},
        {"reges_cod_forma_proprietate",
         "TfrmRegesFormaProprietate",
         {{"reges_cod_forma_proprietate", "reges_cod_forma_proprietate"}}},
        {"formula_calcul_co", "TfrmFormulaCalcul_CO", {{"formula_calcul_co", "formula_calcul_co"}}},
        {"formula_calcul_avans_q", "TfrmFormulaCalcul_Avans", {{"formula_calcul_avans_q", "formula_calcul_avans_q"}}},
        {"casa_asig_sanatate", "TfrmCasa_asig_sanatate", {{"casa_asig_sanatate", "casa_asig_sanatate"}}},
        {"cod_caen", "Tfrmcaen", {{"cod_caen", "cod_caen"}}},
    };
    return a;
}

// Returns the entry of a coded setting, or nullptr for a field without a chooser; the constructor
// then makes a plain typed box, and alege raises an error. The pointer leads into the static list,
// so it does not go stale.
const Alegere* alegereDe(const QString& field)
{
    for (const Alegere& a : alegeri())
        if (field == QLatin1String(a.field))
            return &a;
    return nullptr;
}

// The registry lists of gbReges: label, eu field, dataset and its table.
struct ListaReges {
    const char* label;
    const char* field;
    const char* dataset;
    const char* table;
};
// Each field here needs its pair in formShow, or its drop-down is never filled. The labels are
// read as Latin-1, so they must stay plain ASCII: a diacritic saved as UTF-8 would show as two
// wrong characters. Three of the fields also have a box in the Salarii group, so there two widgets
// are bound to one column of eu.
const ListaReges kReges[] = {
    {"Cod tip angajator ", "reges_cod_tip_angajator", "dsRgTipAngajator", "reges_tip_angajator"},
    {"Cod forma organizare", "reges_cod_forma_organizare", "dsRgFormaOrg", "reges_forma_organizare"},
    {"Cod tip societate", "reges_cod_tip_societate", "dsRgTipSocietate", "reges_tip_societate"},
    {"Cod forma proprietate", "reges_cod_forma_proprietate", "dsRgFormaProprietate", "reges_forma_proprietate"},
    {"Cod tip act id PF", "reges_cod_act_id_pf", "dsRgTiipActIdPf", "reges_tip_act_identitate_pf"},
};

// The buttons that open the settings lists: caption, screen, shown modally.
struct Deschidere {
    const char* caption;
    const char* fereastra;
    bool modal;
};
// The caption is the button's text, its key in m_butoane and the argument deschide searches by, so
// it must be unique in this table and differ from "Reges", which shares the same map.
const Deschidere kDeschideri[] = {
    {"PuncteLucru", "TfrmEu_punct_lucru", false},
    {"CifraAfaceri", "TfrmEuCifraAfaceri", false},
    {"FunctiiInFirma", "TfrmFunctie_tipizat", false},
    {"ConfigurareYRK", "TfrmConfigYrkText", true},
    {"PRORATA", "TfrmEuPRORATA", false},
    {"CodCAEN", "TfrmEu_caen", false},
};

} // namespace

// Creates the datasets first, then the binder over dsEu, then the widgets that are bound to it. No
// dataset is opened here; that is left to formShow, so building the form runs none of these
// queries.
TfrmEu::TfrmEu(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmEu"));
    setWindowTitle(QStringLiteral("frmEu"));
    resize(1180, 760);

    dsEu = new db::Dataset(core::dmYRK->pgConn, this);
    dsEu->setObjectName(QStringLiteral("dsEu"));
    dsEu->setSql(QStringLiteral(R"(select * from eu)"));
    // Changes are written back to eu with cod_cci as the key of the row.
    dsEu->setUpdateTable(QStringLiteral("eu"), {QStringLiteral("cod_cci")});
    dsRgTipAngajator = lista("dsRgTipAngajator", QStringLiteral(R"(select * from reges_tip_angajator)"));
    dsRgFormaOrg = lista("dsRgFormaOrg", QStringLiteral(R"(select * from reges_forma_organizare)"));
    dsRgTipSocietate = lista("dsRgTipSocietate", QStringLiteral(R"(select * from reges_tip_societate)"));
    dsRgFormaProprietate = lista("dsRgFormaProprietate", QStringLiteral(R"(select * from reges_forma_proprietate)"));
    dsRgTiipActIdPf = lista("dsRgTiipActIdPf", QStringLiteral(R"(select * from reges_tip_act_identitate_pf)"));
    // It needs dsEu to exist already. The boxes, check boxes and registry drop-downs below are
    // bound through this one object, which is why a single writeAll is enough for the whole form.
    m_legatura = new ui::FieldBinder(dsEu, this);

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* columns = new QGridLayout(content);
    int index = 0;
    for (const Grup& g : grupuri()) {
        auto* box = new QGroupBox(QString::fromUtf8(g.caption), content);
        auto* form = new QFormLayout(box);
        for (const Camp& c : g.campuri) {
            const QString field = QString::fromLatin1(c.field);
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QStringLiteral("cxDBTextEdit_") + field);
            m_legatura->bind(edit, field);
            // Boxes and check boxes share this map, so a field may stand only once in grupuri and
            // kBife together; a second insert would replace the first widget and editor() would no
            // longer find it.
            m_editoare.insert(field, edit);
            const Alegere* a = alegereDe(field);
            if (a && field == QLatin1String("cod_caen")) {
                // the activity code is typed, or picked with its button
                auto* row = new QHBoxLayout;
                auto* pick = new QPushButton(QStringLiteral("..."), box);
                pick->setObjectName(QStringLiteral("btnCodCaen"));
                pick->setMaximumWidth(28);
                // The field name is captured by value, since the loop's own copy is gone by the
                // time the button is clicked.
                connect(pick, &QPushButton::clicked, this,
                        [this, field] { core::runReported([this, field] { alege(field); }); });
                row->addWidget(edit, 1);
                row->addWidget(pick);
                form->addRow(QString::fromUtf8(c.label), row);
                // The box already sits in the row with its button, so the addRow below must not
                // take it again. Leaving here also skips the read-only step, which keeps the code
                // typeable.
                continue;
            }
            if (a) {
                // a click anywhere in the box opens its chooser
                edit->setReadOnly(true);
                // Carries the field name to eventFilter, so one filter can serve these boxes and
                // still know which chooser to open.
                edit->setProperty("alegere", field);
                edit->installEventFilter(this);
            }
            form->addRow(QString::fromUtf8(c.label), edit);
        }
        // Index 3 lands in row 1, column 0, and index 4 in row 1, column 1. Rows 0 and 1 hold six
        // groups at most, because the check boxes take row 2 below; a seventh group would need
        // them moved down.
        columns->addWidget(box, index / 3, index % 3);
        ++index;
    }
    auto* bife = new QGroupBox(QStringLiteral(" Setari "), content);
    auto* bifeGrid = new QGridLayout(bife);
    int n = 0;
    for (const Camp& c : kBife) {
        auto* box = new QCheckBox(QString::fromUtf8(c.label), bife);
        box->setObjectName(QStringLiteral("cxDBCheckBox_") + QString::fromLatin1(c.field));
        m_legatura->bind(box, QString::fromLatin1(c.field));
        m_editoare.insert(QString::fromLatin1(c.field), box);
        bifeGrid->addWidget(box, n / 3, n % 3);
        ++n;
    }
    columns->addWidget(bife, 2, 0, 1, 3);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // A child of the form but in no layout: it floats over the other widgets, and comutaReges has
    // to place it by hand.
    m_gbReges = new QGroupBox(QStringLiteral(" Reges "), this);
    m_gbReges->setObjectName(QStringLiteral("gbReges"));
    auto* regesForm = new QFormLayout(m_gbReges);
    for (const ListaReges& r : kReges) {
        auto* combo = new QComboBox(m_gbReges);
        combo->setObjectName(QStringLiteral("cxDBLookupComboBox_") + QString::fromLatin1(r.field));
        // Editable, so that a code stored in eu but absent from the list can still be shown.
        combo->setEditable(true);
        m_legatura->bind(combo, QString::fromLatin1(r.field));
        m_reges.insert(QString::fromLatin1(r.field), combo);
        regesForm->addRow(QString::fromLatin1(r.label), combo);
    }
    m_gbReges->adjustSize();
    m_gbReges->hide();

    auto* butoane = new QHBoxLayout;
    const std::pair<const char*, std::function<void()>> navigare[] = {
        {"Modificare", [this] { dsEu->edit(); }},
        {"Salvare",
         [this] {
             // The widgets must reach the row before it is posted, so writeAll comes first. If it
             // returns false, or the row is not in edit afterwards, nothing is posted.
             if (m_legatura->writeAll() && dsEu->isEditing())
                 dsEu->post();
         }},
        {"Anulare", [this] { dsEu->cancel(); }},
        {"Refresh", [this] { dsEu->refresh(); }},
    };
    for (const auto& [caption, actiune] : navigare) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("nav") + QString::fromLatin1(caption));
        // The action is copied into the slot because navigare is a local array that ends with the
        // constructor.
        connect(b, &QPushButton::clicked, this, [a = actiune] { core::runReported(a); });
        butoane->addWidget(b);
    }
    butoane->addStretch(1);
    auto* reges = new QPushButton(QStringLiteral("Reges"), this);
    reges->setObjectName(QStringLiteral("btnReges"));
    connect(reges, &QPushButton::clicked, this, [this] { comutaReges(); });
    m_butoane.insert(QStringLiteral("Reges"), reges);
    butoane->addWidget(reges);
    for (const Deschidere& d : kDeschideri) {
        const QString caption = QString::fromLatin1(d.caption);
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QStringLiteral("btn") + caption);
        // Asked once, while the form is built: a screen registered later leaves its button off.
        b->setEnabled(ui::FormRegistry::instance().isRegistered(QString::fromLatin1(d.fereastra)));
        connect(b, &QPushButton::clicked, this,
                [this, caption] { core::runReported([this, caption] { deschide(caption); }); });
        m_butoane.insert(caption, b);
        butoane->addWidget(b);
    }
    outer->addLayout(butoane);
}

// Makes one code list on the same connection as dsEu, read-only and owned by the form. It comes
// back closed; formShow opens it.
db::Dataset* TfrmEu::lista(const char* name, const QString& sql)
{
    auto* ds = new db::Dataset(core::dmYRK->pgConn, this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(sql);
    ds->setReadOnly(true);
    return ds;
}

// Knows the boxes and check boxes only. For reges_cod_tip_angajator, which has just a drop-down in
// gbReges, it gives nullptr; listaReges returns that combo.
QWidget* TfrmEu::editor(const QString& field) const
{
    return m_editoare.value(field);
}
QComboBox* TfrmEu::listaReges(const QString& field) const
{
    return m_reges.value(field);
}
// Holds "Reges" and the captions of kDeschideri. The navigation buttons and the "..." of cod_caen
// are not kept here, so asking for them gives nullptr.
QPushButton* TfrmEu::buton(const QString& caption) const
{
    return m_butoane.value(caption);
}

// Brings the data up to date on each show, refreshing what is open and opening the rest. An
// exception leaves the lambda at once, so when dsEu fails, the lists and the final reread are
// skipped too.
void TfrmEu::formShow()
{
    m_gbReges->hide();
    core::runReported([this] {
        if (dsEu->isOpen())
            dsEu->refresh();
        else
            dsEu->open();
        // The names must be spelled as in kReges: the combo is looked up by them below and used
        // without a null check.
        const std::pair<db::Dataset*, const char*> liste[] = {
            {dsRgTipAngajator, "reges_cod_tip_angajator"}, {dsRgFormaOrg, "reges_cod_forma_organizare"},
            {dsRgTipSocietate, "reges_cod_tip_societate"}, {dsRgFormaProprietate, "reges_cod_forma_proprietate"},
            {dsRgTiipActIdPf, "reges_cod_act_id_pf"},
        };
        for (const auto& [ds, field] : liste) {
            if (ds->isOpen())
                ds->refresh();
            else
                ds->open();
            // each list shows and stores the code column of its table
            QComboBox* combo = m_reges.value(QString::fromLatin1(field));
            // Kept because clear() also empties the edit text and addItems makes the first code
            // current. With codes 1, 2, 3 and "2" showing, the combo would otherwise end on "1".
            const QString current = combo->currentText();
            QStringList coduri;
            // The queries are "select *", so column 0 is the first column of the table, and the
            // code has to stand there.
            for (int r = 0; r < ds->recordCount(); ++r)
                coduri << ds->textAt(r, 0);
            // Without this, emptying and refilling the list would reach listeners as if the user
            // had changed the code.
            combo->blockSignals(true);
            combo->clear();
            combo->addItems(coduri);
            combo->setCurrentText(current);
            combo->blockSignals(false);
        }
        // Comes last, so that the values of the row are put into drop-downs that already have
        // their items.
        m_legatura->reread();
    });
}

// On each return to the window, reminds the user when the row is still in edit, as changes not yet
// posted are easily forgotten behind another screen.
void TfrmEu::formActivate()
{
    core::traducereLaActivare(this);
    if (dsEu->isEditing())
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
}

// Opens the chooser when a mouse button is released over a box that carries the "alegere"
// property. Without the property the name is empty and the event takes its normal way; with it the
// release is consumed, so the box itself never gets it.
bool TfrmEu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QString field = watched->property("alegere").toString();
        if (!field.isEmpty()) {
            core::runReported([this, field] { alege(field); });
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Raises a UserError for a field without a chooser, so callers wrap it in runReported. The values
// picked stay in the edited row until Salvare posts them or Anulare drops them.
void TfrmEu::alege(const QString& field)
{
    const Alegere* a = alegereDe(field);
    if (!a)
        throw db::UserError(QStringLiteral("Campul %1 nu are lista de alegere.").arg(field));
    const std::optional<QVariantMap> row = choose(QString::fromLatin1(a->chooser));
    // Nothing was picked: leaving before edit() keeps a cancelled choice from putting the row into
    // edit.
    if (!row)
        return;
    // The row must be in edit before setValue. For trezoreria the loop then runs twice, for the
    // bank and for its account.
    dsEu->edit();
    for (const auto& [din, in] : a->copiere)
        dsEu->setValue(QString::fromLatin1(in), row->value(QString::fromLatin1(din)));
}

// Places the group anew on each click, since the button moves when the form is resized, and raises
// it so that no sibling widget covers it.
void TfrmEu::comutaReges()
{
    QPushButton* b = m_butoane.value(QStringLiteral("Reges"));
    m_gbReges->raise();
    m_gbReges->adjustSize();
    const QPoint jos = b->mapTo(this, QPoint(0, 0));
    // The group's top is the button's top less its own height and a gap of 2 pixels: with the
    // button at 700 and a height of 180 it goes to 518 and ends just above the button. The size
    // must therefore be adjusted first.
    m_gbReges->move(jos.x(), jos.y() - 2 - m_gbReges->height());
    m_gbReges->setVisible(!m_gbReges->isVisible());
}

// Finds the screen by caption, so "PRORATA" opens TfrmEuPRORATA. A caption that is not in
// kDeschideri falls through the loop and nothing happens, while a known screen the registry cannot
// supply raises a UserError.
void TfrmEu::deschide(const QString& caption)
{
    for (const Deschidere& d : kDeschideri) {
        if (caption != QLatin1String(d.caption))
            continue;
        ui::Form* f = ui::FormRegistry::instance().get(QString::fromLatin1(d.fereastra));
        if (!f)
            throw db::UserError(
                QStringLiteral("Fereastra %1 nu este disponibila.").arg(QString::fromLatin1(d.fereastra)));
        if (d.modal) {
            f->showModal();
        } else {
            // show() alone can leave a window that is already open behind the others, hence the
            // raise().
            f->show();
            f->raise();
        }
        return;
    }
}

} // namespace yrk::nomenclatures::eu
