/*
 * Edits one partner row and is the hub for what surrounds it: lookups that fill its fields,
 * satellite screens, outside pages and imports by tax code. Static tables describe the boxes,
 * lookups, satellites and pages, and buildUi turns them into widgets bound to dsPartener, with the
 * buttons registered by caption. incarca loads a partner by its key; other screens read the row
 * back through randCurent and partenerCurent. Text typed in the boxes reaches dsPartener through
 * the binder, so actions that need it call writeAll first. verificaCui colours the tax code after
 * a scroll and after its box is left.
 */
#include "nomenclatures/partener/frmpartenerforma.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/partener/frmpartener.h"
#include "nomenclatures/partener/instrumente.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"
#include "services/anaf/anafvat.h"
#include "services/fiscal/cuilookup.h"
#include "services/fiscal/frmcuirezultat.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yrk::nomenclatures::partener {

namespace {

const QString kSqlPartenerForma = QStringLiteral(R"(select * from partener where partener= :ppartener)");
// The code is compared with and without its prefix: for 123 both 123 and RO123 count as existing.
const QString kSqlVerifExistsPartener = QStringLiteral(
    R"(select exists(select * from partener where cod_cci = :pCui or cod_cci = 'RO'||:pCui) as exista_partener)");
// Splits a tax code into its fiscal attribute and its number; the callers here read only pcui.
const QString kSqlCuiAtributFiscal =
    QStringLiteral(R"(select patributfiscal, pcui from o_cui_atribut_fiscal(:pcuiatributfiscal))");
const QString kSqlAplicTvaLaIncas = QStringLiteral(R"(select o_partener_aplic_tva_la_incas_mf_yrk(:pcodcci))");
// The program's own turnover table, not the partner's. verificareTvaLaIncasare only asks whether
// it has rows.
const QString kSqlEuCifraAfaceri = QStringLiteral(R"(select * from eu_cifra_afaceri order by data_schimbare_plafon)");
const QString kApasatiCommit = QStringLiteral("Apasati Commit sau RollBack..");

// The boxes of the form, group by group. A field whose caption names a
// lookup (see kCautari) gets that lookup's button next to it.
struct Camp {
    const char* field;
    const char* caption;
};
// One titled box of the form. bife decides both the widget and the layout: check boxes in a
// three-column grid, or line edits in a form layout.
struct Grup {
    const char* caption;
    std::vector<Camp> campuri;
    bool bife; // Boolean flags shown as check boxes
};

// Some texts here are also keys. buildUi looks for the group " Fiscalitate " with its spaces and
// for the fields cod_cci and email_adr, and a box gets a lookup button when its trimmed caption
// equals an entry of cautari(). Changing such a text here alone makes the matching buttons
// disappear.
const std::vector<Grup>& grupuri()
{
    static const std::vector<Grup> g = {
        {"",
         {{"partener", "*Partener"},
          {"cod_partener", "CodPartener"},
          {"cod_eu_la_partener", "CodulMeuLaPartener"},
          {"gln", "Cod Gln"},
          {"gr_partener", "GruparePartener"},
          {"data_ins", "*Data Adaugarii"},
          {"partener_obs", "  Obs."}},
         false},
        {" Fiscalitate ",
         {{"cod_cci", "CUI"},
          {"reg_comert_jud", "RegComJud"},
          {"reg_comert_nr", "Nr"},
          {"reg_comert_data", "Data"},
          {"reg_comert_nr_ord", "RegComNrOrd"},
          {"nr_autorizatie_alcool", "Autoriz"}},
         false},
        {" *Tip partener ",
         {{"discontinued", "*Discontinued"},
          {"da_nu_furnizor", "Furnizor"},
          {"da_nu_client", "Client"},
          {"da_nu_destinatar", "Destinatar"},
          {"da_nu_persoana_juridica", "PersJuridica"},
          {"da_nu_producator", "Producator"},
          {"da_nu_deb_cred", "Debitor/Creditor"},
          {"da_nu_benef_taxe", "BeneficiarTaxe"},
          {"da_nu_asigurator", "Asigurator"},
          {"da_nu_intermed_fin", "IntermediarFinanciar"},
          {"da_nu_platitor_tva", "PlatitorTva"},
          {"da_nu_holding", "Da/NuHolding"},
          {"da_nu_indexare_inflatie", "IndexareInflatie"},
          {"da_nu_afiliat_fiscal", "AfiliatFiscal"},
          {"da_nu_bugetar", "Bugetar"}},
         true},
        {" Adresa noua",
         {{"adr_localitate", "Localitate"},
          {"adr_judet", "Judet"},
          {"adr_cod_iso_judet", "CodIsoJudet"},
          {"adr_cod_iso_tara", "CodIsoTara"},
          {"adr_strada", "Strada"},
          {"adr_nr_strada", "Nr.(strada)"},
          {"adr_adresa", "DetaliiAdresa"},
          {"telefon", "Tel."},
          {"email_adr", "Adresa e-mail"},
          {"web_adr", "Adresa de web"},
          {"ftp_adr", "Adresa FTP"},
          {"cod_postal_adresa", "CodPostal"}},
         false},
        {" Adresa veche (nu se mai foloseste) ",
         {{"tara", "Tara"},
          {"localit", "Localit"},
          {"adresa", "AdresaFactura"},
          {"adresa_corespondenta", "AdresaCorespondenta"},
          {"strada", "Strada "},
          {"nr_strada", "Nr."},
          {"bloc", "Bloc"},
          {"scara", "Sc."},
          {"etaj", "Et."},
          {"apt", "Apt."},
          {"sector", "Sect."}},
         false},
        {" Informatii Implicite - Preferate (Clienti) ",
         {{"delegat_nume_default", "Delegat"},
          {"delegat_ci_serie_default", "Serie CI"},
          {"delegat_ci_nr_default", "Nr. CI"},
          {"delegat_ci_elib_default", "CI eliberat de"},
          {"transport_mijloc_default", "Mijloc transport"},
          {"transport_nr_default", "Nr. transport"},
          {"comisionar_default", "AgentVanzari"},
          {"tip_dealer", "TipDealer"},
          {"nr_zile_scadenta_default", "NrZileScadenta"},
          {"comis_volum_vinz_client", "ComisVolum"},
          {"politica_pret", "PoliticaPret"},
          {"proc_penaliz_intirziere_default", "%Penaliz. Intarz."},
          {"moneda_default", "MonedaDefault"}},
         false},
        {" Alte Informatii ",
         {{"tip_transfer_marfa", "TipTransferMarfa"},
          {"mod_livrare_marfa_default", "ModLivrareMarfaDefault"},
          {"procent_nr_zile_expirare_maxim", "%NrZileExpirareMaxim"}},
         false},
    };
    return g;
}

// Lookup buttons: the caption of the box they sit next to, the chooser and
// what is copied from its row into the partner.
struct Cautare {
    // Serves as the match for the box caption, as the key in m_butoane and as the argument of
    // cautare.
    const char* buton;
    const char* chooser; // nullptr: the sales agents (issuers that are agents)
    // Pairs of chooser column and partner field, in that order.
    std::vector<std::pair<const char*, const char*>> copiere;
};

// One choice can fill several fields: "Localitate" sets town, country code, county code and county
// together, so the new address stays consistent. "Localit" and "Tara" fill single fields of the
// old address.
const std::vector<Cautare>& cautari()
{
    static const std::vector<Cautare> c = {
        {"Localitate",
         "Tfrmlocalitate_judet_tara",
         {{"localitate", "adr_localitate"},
          {"cod_iso_tara", "adr_cod_iso_tara"},
          {"cod_judet", "adr_cod_iso_judet"},
          {"judet", "adr_judet"}}},
        {"CodIsoTara", "TfrmIsoTara", {{"cod_tara", "adr_cod_iso_tara"}}},
        {"Tara", "TfrmTara", {{"tara", "tara"}}},
        {"Localit", "TfrmLocalitate", {{"localit", "localit"}}},
        {"AgentVanzari", nullptr, {{"emitent", "comisionar_default"}}},
        {"TipDealer", "TfrmTip_Dealer", {{"tip_dealer", "tip_dealer"}}},
        {"PoliticaPret", "TfrmPolitica_Pret", {{"politica_pret", "politica_pret"}}},
        {"ComisVolum", "TfrmComis_volum_vinz_client", {{"comis_volum_vinz_client", "comis_volum_vinz_client"}}},
        {"MonedaDefault", "TfrmMoneda", {{"moneda", "moneda_default"}}},
        {"GruparePartener", "TfrmGr_Partener", {{"gr_partener", "gr_partener"}}},
        {"TipTransferMarfa", "TfrmTip_transfer_marfa", {{"tip_transfer_marfa", "tip_transfer_marfa"}}},
        {"ModLivrareMarfaDefault", "TfrmModLivrareMarfa", {{"mod_livrare_marfa", "mod_livrare_marfa_default"}}},
    };
    return c;
}

// The partner's satellites and what each is told before it shows.
enum class Context { None, Partener, VPartener, Frm };
// className is the name the form registry knows the screen by; modal decides whether the detail
// form is blocked while the satellite is open.
struct Satelit {
    const char* buton;
    const char* className;
    Context context;
    bool modal;
};

// The captions are keys too: formShow finds "Limita de Creditare" and "Delegati" by them, and
// verificareTvaLaIncasare opens "Cifra de Afaceri" by name.
const std::vector<Satelit>& sateliti()
{
    static const std::vector<Satelit> s = {
        {"Puncte de Lucru", "TfrmPartener_Punct_Lucru_Partener", Context::Partener, true},
        {"Limita de Creditare", "TfrmPartener_LimitaCreditare", Context::None, true},
        {"Bonitate", "TfrmClienti_Nesolvabili", Context::Partener, true},
        {"Delegati", "TfrmPartener_delegat_Partener", Context::Partener, true},
        {"Banca mea la Partener", "TfrmPartener_Eu_Banca", Context::Partener, true},
        {"Conturi Bancare", "TfrmPartener_Banca", Context::VPartener, true},
        {"Persoane de Contact", "TfrmPartenerContact", Context::Partener, true},
        {"Conturi Contabile", "TfrmPartenerConta", Context::Partener, true},
        {"Alte Informatii", "Tfrmpartener_AlteInformatii", Context::None, false},
        {"Partener Raportare", "TfrmPartenerRaportare", Context::None, false},
        {"Cifra de Afaceri", "TfrmPartenerCifraAfaceri", Context::Frm, false},
        {"Adrese FTP", "TfrmPartenerFtpUser", Context::Partener, true},
        {"Entitati Publice", "TfrmEntitatiPublice", Context::None, true},
    };
    return s;
}

// Outside pages: the host of each kind of page and its fixed path.
struct Pagina {
    const char* control;
    const char* adresa;
};
// Keyed by control name and not by the text on the button, since several buttons show the same
// text.
const Pagina kPagini[] = {
    {"mFinante", "https://www.mfinante.gov.ro/agenticod.html"},
    {"ONRC", "https://portal.onrc.ro/ONRCPortalWeb/ONRCPortal.portal"},
    {"ANAF TVA incasare", "https://www.anaf.ro/IncasareTva/index.jsp"},
    {"ANAF inactivi", "https://www.anaf.ro/inactivi"},
    {"Aplica", "https://www.anaf.ro/RegPlataDefalcataTVA/"},
    {"Iban", "https://www.anaf.ro/ContIBANTVA/"},
    {"Lista entitatilor publice (ANAF)",
     "https://extranet.anaf.mfinante.gov.ro/anaf/extranet/EXECUTIEBUGETARA/alte_rapoarte/alte_rapoarte2"},
};

} // namespace

// The match is exact, including letter case. An unknown name gives an empty string, which
// deschidePagina takes as nothing to open.
QString adresaPagina(const QString& control)
{
    for (const Pagina& p : kPagini)
        if (control == QLatin1String(p.control))
            return QString::fromLatin1(p.adresa);
    return {};
}

TfrmPartenerForma::TfrmPartenerForma(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmPartenerForma"));
    setWindowTitle(QStringLiteral("Partener"));
    dsPartener = new db::Dataset(core::dmYRK->pgConn, this);
    dsPartener->setObjectName(QStringLiteral("dsPartener"));
    dsPartener->setSql(kSqlPartenerForma);
    // The partner's name is itself the key of the row, which is why incarca and the satellites
    // identify a partner by text.
    dsPartener->setUpdateTable(QStringLiteral("partener"), {QStringLiteral("partener")});
    dsPartener->setRefreshAfterPost(true);
    dsPartener->onNewRecord = [](db::Dataset& ds) {
        // A new partner starts as active; the partner export selects on this same value.
        ds.setValue(QStringLiteral("discontinued"), false);
        // The date is the program's, never typed: the box stays read-only.
        db::Field& dataIns = ds.field(QStringLiteral("data_ins"));
        dataIns.readOnly = false;
        dataIns.setValue(ui::clock().today());
        dataIns.readOnly = true;
    };
    dsPartener->afterOpen = [](db::Dataset& ds) {
        // These field settings are applied again at each open. onNewRecord lifts the read-only
        // flag just long enough to write the date.
        ds.field(QStringLiteral("data_ins")).readOnly = true;
        db::Field& nume = ds.field(QStringLiteral("partener"));
        nume.required = true;
        nume.displayLabel = QStringLiteral("*Partener");
    };
    // Moving to another row repeats the check, so the colour belongs to the partner shown and not
    // to the previous one.
    dsPartener->afterScroll = [this](db::Dataset&) { core::runReported([this] { verificaCui(); }); };
    dsPartener->afterPost = [this](db::Dataset&) { afterPartnerPost(); };
    buildUi();
}

TfrmPartenerForma::~TfrmPartenerForma() = default;

void TfrmPartenerForma::buildUi()
{
    resize(1150, 760);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* grid = new QGridLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_legaturi = new ui::FieldBinder(dsPartener, this);
    // Leaving the tax code box checks the code at once, without waiting for a save.
    connect(m_legaturi, &ui::FieldBinder::fieldLeft, this, [this](const QString& field) {
        if (field == QLatin1String("cod_cci"))
            core::runReported([this] { verificaCui(); });
    });

    // Creates a button and registers it under its caption. The caption must be unique in the form,
    // because a second insert under the same key would replace the first button. The actions
    // signal failure by throwing, so clicks go through core::runReported instead of calling the
    // action directly from the Qt signal.
    auto buton = [this](const QString& caption, QWidget* parent, std::function<void()> action) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QStringLiteral("btn_") + caption);
        connect(b, &QPushButton::clicked, this, [action] { core::runReported(action); });
        m_butoane.insert(caption, b);
        return b;
    };

    // Counts the boxes placed so far in a two-column grid: box 0 goes to row 0 on the left, box 1
    // to its right, box 2 to row 1.
    int pozitie = 0;
    for (const Grup& g : grupuri()) {
        auto* box = new QGroupBox(QString::fromUtf8(g.caption), content);
        if (g.bife) {
            auto* bife = new QGridLayout(box);
            int i = 0;
            for (const Camp& c : g.campuri) {
                auto* cb = new QCheckBox(QString::fromUtf8(c.caption), box);
                cb->setObjectName(QStringLiteral("cb_") + QString::fromLatin1(c.field));
                // Three flags a row: the seventh, with i = 6, lands in row 2, column 0.
                bife->addWidget(cb, i / 3, i % 3);
                m_legaturi->bind(cb, QString::fromLatin1(c.field));
                ++i;
            }
        } else {
            auto* form = new QFormLayout(box);
            for (const Camp& c : g.campuri) {
                const QString caption = QString::fromUtf8(c.caption);
                auto* e = new QLineEdit(box);
                e->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(c.field));
                m_legaturi->bind(e, QString::fromLatin1(c.field));
                // camp is what finally goes into the form row: the bare box, or a container
                // holding the box and its button.
                QWidget* camp = e;
                for (const Cautare& k : cautari()) {
                    // Captions may carry leading or trailing spaces for display, so they are
                    // trimmed before the comparison.
                    if (caption.trimmed() != QLatin1String(k.buton))
                        continue;
                    auto* row = new QWidget(box);
                    auto* h = new QHBoxLayout(row);
                    h->setContentsMargins(0, 0, 0, 0);
                    h->addWidget(e, 1);
                    const QString nume = QString::fromLatin1(k.buton);
                    // The button is registered under its lookup name first; the text "..." set
                    // afterwards changes only what is shown, so buton("Localitate") still finds
                    // it.
                    QPushButton* b = buton(nume, row, [this, nume] { cautare(nume); });
                    // The address lookups are bare "..." buttons beside their box.
                    if (nume == QLatin1String("Localitate") || nume == QLatin1String("CodIsoTara")
                        || nume == QLatin1String("Tara") || nume == QLatin1String("Localit"))
                        b->setText(QStringLiteral("..."));
                    h->addWidget(b);
                    camp = row;
                }
                // string_view makes this a comparison of the characters; two const char pointers
                // would be compared by address.
                if (c.field == std::string_view("email_adr")) {
                    auto* row = new QWidget(box);
                    auto* h = new QHBoxLayout(row);
                    h->setContentsMargins(0, 0, 0, 0);
                    h->addWidget(e, 1);
                    h->addWidget(
                        buton(QStringLiteral("Mailto"), row, [this] { deschidePagina(QStringLiteral("Mailto")); }));
                    camp = row;
                }
                form->addRow(caption, camp);
                // Kept because verificaCui recolours this box and preluareAnaf reads the code
                // straight from it.
                if (c.field == std::string_view("cod_cci"))
                    m_editCui = e;
            }
        }
        if (g.caption == std::string_view(" Fiscalitate ")) {
            auto* row = new QHBoxLayout;
            row->addWidget(buton(QStringLiteral("ANAF"), box, [this] { preluareAnaf(); }));
            // The registry and ministry look-ups are kept hidden.
            buton(QStringLiteral("OpenApi"), box, [this] { preluareOpenApi(); })->setVisible(false);
            buton(QStringLiteral("M. FinanteVechi"), box, [this] { preluareMFinante(); })->setVisible(false);
            buton(QStringLiteral("Query"), box, [] {})->setVisible(false);
            auto* yrk = buton(QStringLiteral("YRK"), box, [this] { verificareTvaLaIncasare(); });
            yrk->setToolTip(QStringLiteral("Verificare plata TVA la incasare in YRK"));
            row->addWidget(yrk);
            // The cast holds because the " Fiscalitate " group has bife false and so was given a
            // QFormLayout above.
            static_cast<QFormLayout*>(box->layout())->addRow(row);
        }
        grid->addWidget(box, pozitie / 2, pozitie % 2);
        ++pozitie;
    }

    // Outside pages, each in the group that names what it checks.
    const struct {
        const char* grup;
        const char* control;
        const char* text;
    } pagini[] = {
        {" verificare CUI web ", "mFinante", "mFinante"},
        {" verificare CUI web ", "ONRC", "ONRC"},
        {" Verificare plata TVA la incasare ", "ANAF TVA incasare", "ANAF"},
        {" Agenti inactivati ", "ANAF inactivi", "ANAF"},
        {"ANAF split TVA", "Aplica", "Aplica"},
        {"ANAF split TVA", "Iban", "Iban"},
    };
    auto* paginiBox = new QWidget(content);
    auto* hp = new QHBoxLayout(paginiBox);
    hp->setContentsMargins(0, 0, 0, 0);
    // A group box is made when its name first turns up, so the order of the table sets the order
    // on screen, and later entries with the same name join the existing box.
    QHash<QString, QHBoxLayout*> grupuriPagini;
    for (const auto& p : pagini) {
        const QString grup = QString::fromLatin1(p.grup);
        if (!grupuriPagini.contains(grup)) {
            auto* box = new QGroupBox(grup, paginiBox);
            grupuriPagini.insert(grup, new QHBoxLayout(box));
            hp->addWidget(box);
        }
        const QString control = QString::fromLatin1(p.control);
        // Registered under the control name, then relabelled. Two of these buttons read "ANAF", as
        // does the import button, and they would overwrite each other in m_butoane if the visible
        // text were the key.
        QPushButton* b = buton(control, paginiBox, [this, control] { deschidePagina(control); });
        b->setText(QString::fromLatin1(p.text));
        grupuriPagini.value(grup)->addWidget(b);
    }
    grid->addWidget(paginiBox, pozitie / 2, pozitie % 2);
    ++pozitie;

    // Satellites.
    auto* sat = new QGroupBox(QStringLiteral(" Detalii partener "), content);
    auto* hs = new QGridLayout(sat);
    int i = 0;
    for (const Satelit& s : sateliti()) {
        const QString caption = QString::fromUtf8(s.buton);
        hs->addWidget(buton(caption, sat, [this, caption] { deschideSatelit(caption); }), i / 4, i % 4);
        ++i;
    }
    // Seven groups and the pages box make pozitie 8 here, so the satellites take row 5 across both
    // columns. The added 1 matters when pozitie is odd: 7 would give row 4, clear of the
    // half-filled row 3.
    grid->addWidget(sat, pozitie / 2 + 1, 0, 1, 2);

    // The navigator.
    auto* nav = new QHBoxLayout;
    const std::pair<const char*, void (TfrmPartenerForma::*)()> actiuni[] = {
        {"Inserare", &TfrmPartenerForma::inserare}, {"Editare", &TfrmPartenerForma::editare},
        {"Salvare", &TfrmPartenerForma::salvare},   {"Anulare", &TfrmPartenerForma::anulare},
        {"Stergere", &TfrmPartenerForma::stergere}, {"Reimprospatare", &TfrmPartenerForma::reimprospatare},
    };
    for (const auto& [caption, slot] : actiuni) {
        // Copied to an ordinary variable because a lambda cannot capture a structured binding
        // before C++20.
        auto s = slot;
        nav->addWidget(buton(QString::fromLatin1(caption), this, [this, s] { (this->*s)(); }));
    }
    nav->addStretch(1);
    outer->addLayout(nav);
}

// Null when the field is bound to another kind of widget: da_nu_client, for example, is a check
// box and is reached through checkBox.
QLineEdit* TfrmPartenerForma::edit(const QString& field) const
{
    return qobject_cast<QLineEdit*>(m_legaturi->widget(field));
}

QCheckBox* TfrmPartenerForma::checkBox(const QString& field) const
{
    return qobject_cast<QCheckBox*>(m_legaturi->widget(field));
}

// Looks up the caption given at creation, which can differ from the text shown, and gives null for
// a caption that was not registered.
QPushButton* TfrmPartenerForma::buton(const QString& caption) const
{
    return m_butoane.value(caption);
}

// ---------------------------------------------------------------- the row

void TfrmPartenerForma::incarca(const QVariant& partener)
{
    // The parameter changes between close and open so that the query runs for the new partner. A
    // null partner opens an empty set, since partener = null matches no row; inserare relies on
    // this.
    dsPartener->close();
    dsPartener->setParam(QStringLiteral("pPartener"), partener, db::ParamType::Text);
    dsPartener->open();
}

// Copies the current row into a map from field name to value, so later changes in the dataset do
// not reach a caller's copy. Values still being typed are included once they are in the dataset.
QVariantMap TfrmPartenerForma::randCurent() const
{
    QVariantMap row;
    // No row means an empty map: the dataset is closed, has no current row, or is empty with
    // nothing being typed. The isEditing test lets the first row of an empty set through during an
    // insert.
    if (!dsPartener->isOpen() || dsPartener->currentRow() < 0 || (dsPartener->isEmpty() && !dsPartener->isEditing()))
        return row;
    for (int i = 0; i < dsPartener->fieldCount(); ++i)
        row.insert(dsPartener->fieldAt(i).name(), dsPartener->fieldAt(i).value());
    return row;
}

// An empty string when there is no current row, as randCurent then returns an empty map.
QString TfrmPartenerForma::partenerCurent() const
{
    return randCurent().value(QStringLiteral("partener")).toString();
}

// ---------------------------------------------------------------- validity colour

bool TfrmPartenerForma::verificaCui()
{
    // Starts as valid, so a closed or empty dataset shows the code in black and returns true.
    bool valid = true;
    if (dsPartener->isOpen() && (!dsPartener->isEmpty() || dsPartener->isEditing())) {
        const QString cod = dsPartener->field(QStringLiteral("cod_cci")).asString();
        const QString tara = dsPartener->field(QStringLiteral("tara")).asString();
        bool firma;
        bool verifica = true;
        // Chooses the check in order of precedence. RO123 is tested as a company code even when
        // tara is DE; 123 with tara DE is not tested and counts as valid; 123 with an empty tara
        // follows da_nu_persoana_juridica, company code when set and personal code when not.
        if (cod.left(2) == QLatin1String("RO")) {
            firma = true;
        } else if (!tara.isEmpty() && tara != QLatin1String("RO") && tara != QLatin1String("ROU")) {
            // A foreign partner's code follows its own country's rules.
            firma = true;
            verifica = false;
        } else {
            firma = dsPartener->field(QStringLiteral("da_nu_persoana_juridica")).asBool();
        }
        if (verifica) {
            // The two check queries belong to the list form, so this call creates that form if it
            // does not exist yet.
            TfrmPartener* lista = frmPartener();
            db::Dataset* ds = firma ? lista->dsIs_valid_cui : lista->dsIs_valid_cnp;
            ds->close();
            ds->setParam(QStringLiteral("p_cui"), dsPartener->field(QStringLiteral("cod_cci")).value(),
                         db::ParamType::Text);
            ds->open();
            // Each query has its own result column, so the name must follow the same choice as the
            // dataset above.
            valid = ds->field(firma ? QStringLiteral("cui_corect") : QStringLiteral("cnp_corect")).asBool();
            ds->close();
        }
    }
    // The result is kept and shown as a colour only; salvare does not consult it, so a red code
    // can still be posted.
    m_cuiValid = valid;
    if (m_editCui) {
        QPalette p = m_editCui->palette();
        p.setColor(QPalette::Text, valid ? QColor(Qt::black) : QColor(255, 0, 0));
        m_editCui->setPalette(p);
    }
    return valid;
}

// ---------------------------------------------------------------- tax authority

void TfrmPartenerForma::preluareAnaf()
{
    // Only an edit of a stored row is refused, since the import writes to that row on the server
    // and then rereads it. An insert may go on: it is cancelled later when the server's row takes
    // its place.
    if (dsPartener->state() == db::Dataset::Edit) {
        ui::dialogs().information(kApasatiCommit);
        return;
    }
    ui::WaitCursor wait;
    // Must come before the null test, because a code just typed may not have left its box yet.
    m_legaturi->writeAll();
    if (!dsPartener->isOpen() || dsPartener->field(QStringLiteral("cod_cci")).isNull()) {
        ui::dialogs().information(QStringLiteral("Completati CUI-ul!"));
        return;
    }
    db::Connection* conn = core::dmYRK->pgConn;
    // Reduces the typed code, in upper case, to the number that the duplicate test and the ANAF
    // request both use.
    const db::Result split = conn->exec(
        kSqlCuiAtributFiscal, db::Params().set(QStringLiteral("pcuiatributfiscal"), m_editCui->text().toUpper()));
    const QString cui = split.value(0, QStringLiteral("pcui")).toString();

    const bool inserare = dsPartener->state() == db::Dataset::Insert;
    // Only a new row can duplicate a partner. Testing before the request stops the import before
    // anything is asked of ANAF or written.
    if (inserare) {
        const db::Result exista =
            conn->exec(kSqlVerifExistsPartener, db::Params().set(QStringLiteral("pCui"), cui, db::ParamType::Text));
        if (exista.value(0, QStringLiteral("exista_partener")).toBool())
            throw db::UserError(QStringLiteral("Exista deja un partener/parteneri cu acest CUI = ") + cui);
    }

    // Both are filled by the call: mesaj holds the reason for a failure and is empty on success,
    // raspuns holds the answer that is passed on to the server.
    QString mesaj, raspuns;
    services::anaf::proc_VerifANAF(mesaj, raspuns, cui);
    if (!mesaj.isEmpty())
        throw db::UserError(mesaj);

    // This dataset is shared through dmYRK. It is closed before the command and opened after it,
    // so the rows read below come from this answer and not from an earlier import.
    db::Dataset& temp = *core::dmYRK->dsTempAnafCui;
    temp.close();
    db::Command& orm = core::dmYRK->o_anaf_json_orm;
    orm.bind(QStringLiteral("praspunsanaf"), raspuns, db::ParamType::Text);
    orm.bind(QStringLiteral("pinsupdpartener"), true, db::ParamType::Bool);
    orm.execute();
    temp.open();
    // Closes the shared dataset on every way out of the method, including an exception from
    // incarca or refresh.
    struct CloseTemp {
        db::Dataset& ds;
        ~CloseTemp() { ds.close(); }
    } closeTemp{temp};

    if (temp.recordCount() == 1) {
        if (temp.field(QStringLiteral("nr_ins")).asInt() == 1) {
            // The server added the partner: show it, dropping a row being typed.
            if (inserare)
                dsPartener->cancel();
            // An added partner is loaded by its name without diacritics, while an updated one, in
            // the next branch, is loaded by the name it already had.
            incarca(temp.field(QStringLiteral("denumire_fara_diacritice")).value());
        } else if (inserare) {
            // The code belonged to a partner after all (written another way):
            // show the one updated instead of posting the row being typed.
            dsPartener->cancel();
            incarca(temp.field(QStringLiteral("partener")).value());
        } else {
            // The row shown was already stored, so rereading it is enough to bring in the values
            // written by the server.
            dsPartener->refresh();
        }
        ui::dialogs().information(QStringLiteral("Datele au fost preluate de la ANAF."));
    } else if (temp.recordCount() == 0) {
        ui::dialogs().information(QStringLiteral("Cui negasit.") + u'\n' + QStringLiteral("Raspuns ANAF = ") + raspuns);
    }
}

// Gives the bare number for the registry and ministry look-ups, or an empty string after telling
// the user that the code is missing; both callers stop on empty. It reads the code from
// dsPartener, which writeAll has just brought up to date.
QString TfrmPartenerForma::cuiDeCautat()
{
    m_legaturi->writeAll();
    if (!dsPartener->isOpen() || dsPartener->field(QStringLiteral("cod_cci")).isNull()) {
        ui::dialogs().information(QStringLiteral("Completati CUI-ul!"));
        return {};
    }
    const db::Result split = core::dmYRK->pgConn->exec(
        kSqlCuiAtributFiscal, db::Params().set(QStringLiteral("pcuiatributfiscal"),
                                               dsPartener->value(QStringLiteral("cod_cci")).toString().toUpper()));
    return split.value(0, QStringLiteral("pcui")).toString();
}

// Created at the first look-up and reused afterwards; an object already held in cuiLookup is used
// as it is.
services::fiscal::CuiLookup& TfrmPartenerForma::cautareCui()
{
    if (!cuiLookup)
        cuiLookup = std::make_shared<services::fiscal::CuiLookup>();
    return *cuiLookup;
}

namespace {

// The registry writes Romanian letters; the partner's texts keep them plain.
QString faraDiacritice(QString s)
{
    // Both cases of five letters, with S and T in their comma-below forms. Other characters pass
    // unchanged.
    static const std::pair<char16_t, char16_t> litere[] = {
        {u'\u0102', u'A'}, {u'\u0103', u'a'}, {u'\u00C2', u'A'}, {u'\u00E2', u'a'}, {u'\u00CE', u'I'},
        {u'\u00EE', u'i'}, {u'\u0218', u'S'}, {u'\u0219', u's'}, {u'\u021A', u'T'}, {u'\u021B', u't'}};
    for (const auto& [din, in] : litere)
        s.replace(QChar(din), QChar(in));
    return s;
}

} // namespace

void TfrmPartenerForma::preluareOpenApi()
{
    services::fiscal::RaspunsOpenApi r;
    {
        ui::WaitCursor wait;
        const QString cui = cuiDeCautat();
        if (cui.isEmpty())
            return;
        r = cautareCui().CuiOpenAPI(cui);
    }
    // The look-up has told the user why it found nothing.
    if (!r.raspunsMsgErr.isEmpty())
        return;
    // Cleaned before fill, because copiazaRezultat later takes the texts from the dialog's boxes
    // and not from r.
    r.raspunsAdresa = faraDiacritice(r.raspunsAdresa);
    r.raspunsLocalitate = faraDiacritice(r.raspunsLocalitate);
    r.raspunsNume = faraDiacritice(r.raspunsNume);
    r.raspunsJudet = faraDiacritice(r.raspunsJudet);
    services::fiscal::TfrmCuiOpenApi dialog;
    dialog.fill(r);
    // Any other way of closing the dialog leaves the partner untouched.
    if (dialog.showModal() != ui::ModalResult::Ok)
        return;
    copiazaRezultat(dialog, true);
}

void TfrmPartenerForma::preluareMFinante()
{
    QString cui;
    services::fiscal::RaspunsMfin r;
    {
        ui::WaitCursor wait;
        cui = cuiDeCautat();
        if (cui.isEmpty())
            return;
        r = cautareCui().CuiMfin(cui);
    }
    // Unlike the registry look-up, this one returns its error text for the caller to show.
    if (!r.errMsg.isEmpty()) {
        ui::dialogs().information(r.errMsg);
        return;
    }
    services::fiscal::TfrmCuiMinisterulFinantelorPublice dialog;
    dialog.fill(cui, r);
    if (dialog.showModal() != ui::ModalResult::Ok)
        return;
    // This box selects whether the VAT flag is copied; the value itself is in cbPlatitoareTVA.
    // Ticking it here makes copiazaRezultat store the flag in either case, also when it is false.
    dialog.chkPlatitoareTVA->setChecked(true);
    copiazaRezultat(dialog, false);
}

// Copies the ticked values from either result dialog into the partner without posting, so the user
// can still cancel. registru is true for the registry dialog and turns on the fields that only it
// supplies.
void TfrmPartenerForma::copiazaRezultat(const services::fiscal::TfrmCuiRezultat& d, bool registru)
{
    // A row already being inserted or edited keeps its state; only a row at rest has to be put
    // into edit.
    if (dsPartener->state() == db::Dataset::Browse)
        dsPartener->edit();
    // An empty box is stored as null and not as an empty string.
    const auto text = [](const QLineEdit* e) { return e->text().isEmpty() ? QVariant() : QVariant(e->text()); };
    const auto copiaza = [&](const QCheckBox* bifa, const char* camp, const QVariant& valoare) {
        // The pointer is tested too, so a dialog without a given box simply skips that field.
        if (bifa && bifa->isChecked())
            dsPartener->setValue(QString::fromLatin1(camp), valoare);
    };
    const bool platitor = d.cbPlatitoareTVA->isChecked();
    // Written without asking for a tick. With the VAT box ticked, 123 becomes RO123; without it,
    // the code stays 123.
    dsPartener->setValue(QStringLiteral("cod_cci"), (platitor ? QStringLiteral("RO") : QString()) + d.edCui->text());
    copiaza(d.chkAdresa, "adresa", text(d.edAdresa));
    if (registru)
        copiaza(d.chkLocalitate, "localit", text(d.edLocalitate));
    copiaza(d.chkNume, "partener", text(d.edNume));
    copiaza(d.chkTelefon, "telefon", text(d.edTelefon));
    // The registry's number counts only with its county code; the ministry's
    // date is what its box shows.
    if (d.chkNrInmatriculare->isChecked() && (!registru || !d.edJ->text().isEmpty())) {
        dsPartener->setValue(QStringLiteral("reg_comert_jud"), text(d.edJ));
        dsPartener->setValue(QStringLiteral("reg_comert_nr"), text(d.edNr));
        // Only the form dd.MM.yyyy is read: 05.03.2010 gives 5 March 2010, while an empty or
        // differently written text stores null.
        const QDate data = QDate::fromString(d.edData->text(), QStringLiteral("dd.MM.yyyy"));
        dsPartener->setValue(QStringLiteral("reg_comert_data"), data.isValid() ? QVariant(data) : QVariant());
    }
    if (registru) {
        copiaza(d.chkNrAutorizatie, "nr_autorizatie_alcool", text(d.edNrAutorizatie));
        copiaza(d.chkJudet, "judet_ro", text(d.edJudet));
    }
    // These roles are set whatever the user ticked: a partner taken over from a look-up becomes a
    // legal person, a client and a supplier.
    for (const char* rol : {"da_nu_persoana_juridica", "da_nu_client", "da_nu_furnizor"})
        dsPartener->setValue(QString::fromLatin1(rol), true);
    copiaza(d.chkPlatitoareTVA, "da_nu_platitor_tva", platitor);
    copiaza(d.chkCodPostal, "cod_postal_adresa", text(d.edCodPostal));
    // The values went straight into the dataset, so the boxes have to be read again to show them.
    m_legaturi->reread();
}

void TfrmPartenerForma::verificareTvaLaIncasare()
{
    ui::WaitCursor wait;
    if (!dsPartener->isOpen() || dsPartener->field(QStringLiteral("cod_cci")).isNull())
        return;
    // An invalid code ends the check without a message; verificaCui has already turned it red.
    if (!verificaCui())
        return;
    db::Dataset euCifraAfaceri(core::dmYRK->pgConn);
    euCifraAfaceri.setObjectName(QStringLiteral("dsEuCifraAfaceri"));
    euCifraAfaceri.setSql(kSqlEuCifraAfaceri);
    euCifraAfaceri.open();
    // Without the program's own turnover rows the check goes no further, and the user is told
    // which table to fill in.
    if (euCifraAfaceri.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Atentie, eu_cifra_afaceri necompletata!"));
        return;
    }
    // The result is not read here. The turnover screen opened next lists the partner's rows after
    // the function has run.
    core::dmYRK->pgConn->exec(
        kSqlAplicTvaLaIncas,
        db::Params().set(QStringLiteral("pcodcci"), dsPartener->value(QStringLiteral("cod_cci")), db::ParamType::Text));
    deschideSatelit(QStringLiteral("Cifra de Afaceri"));
}

// ---------------------------------------------------------------- lookups, satellites, pages

void TfrmPartenerForma::cautare(const QString& buton)
{
    // The first entry with this name decides, and the method returns from inside the loop;
    // reaching the end means the name is unknown.
    for (const Cautare& k : cautari()) {
        if (buton != QLatin1String(k.buton))
            continue;
        // An entry without a chooser class is the sales agent, picked by alegeComisionar instead.
        const std::optional<QVariantMap> rand = k.chooser ? choose(QString::fromLatin1(k.chooser)) : alegeComisionar();
        if (!rand)
            return;
        // Edit begins only after a choice, so a cancelled chooser does not leave the row in edit
        // state.
        dsPartener->edit();
        // For "CodIsoTara", cod_tara of the chosen row goes into adr_cod_iso_tara. A column
        // missing from the row would store an invalid QVariant.
        for (const auto& [din, in] : k.copiere)
            dsPartener->setValue(QString::fromLatin1(in), rand->value(QString::fromLatin1(din)));
        return;
    }
    throw db::UserError(QStringLiteral("Butonul %1 nu exista.").arg(buton));
}

void TfrmPartenerForma::deschideSatelit(const QString& buton)
{
    // Finds the satellite by caption, gets its form from the registry, passes the context and then
    // shows it.
    for (const Satelit& s : sateliti()) {
        if (buton != QString::fromUtf8(s.buton))
            continue;
        const QString className = QString::fromLatin1(s.className);
        ui::Form* f = ui::FormRegistry::instance().get(className);
        if (!f)
            throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila.").arg(className));
        // The same partner name travels under the key the target expects, partener or vPartener.
        // With Frm only the opener's name is sent, and the screen fetches the partner itself
        // through partenerCurent.
        QVariantMap context;
        switch (s.context) {
        case Context::Partener:
            context.insert(QStringLiteral("partener"), partenerCurent());
            break;
        case Context::VPartener:
            context.insert(QStringLiteral("vPartener"), partenerCurent());
            break;
        case Context::Frm:
            context.insert(QStringLiteral("frm"), QStringLiteral("frmPartenerForma"));
            break;
        case Context::None:
            break;
        }
        // The context has to arrive before the form shows: the turnover screen decides in its
        // formShow, from frm, which partner to list. A satellite with a context must therefore
        // also be a Chooser; one with Context::None need not be.
        if (!context.isEmpty()) {
            auto* chooser = dynamic_cast<Chooser*>(f);
            if (!chooser)
                throw db::UserError(QStringLiteral("Fereastra %1 nu primeste partenerul.").arg(className));
            chooser->setChooserContext(context);
        }
        if (s.modal) {
            f->showModal();
        } else {
            // A satellite that is not modal may already be open behind other windows, so it is
            // raised as well as shown.
            f->show();
            f->raise();
        }
        return;
    }
    throw db::UserError(QStringLiteral("Butonul %1 nu exista.").arg(buton));
}

void TfrmPartenerForma::deschidePagina(const QString& control)
{
    QString adresa;
    if (control == QLatin1String("Mailto")) {
        // The address is taken from the row, so a text just typed in its box has to be written
        // there first.
        m_legaturi->writeAll();
        adresa = QStringLiteral("Mailto:")
                 + (dsPartener->isOpen() ? dsPartener->field(QStringLiteral("email_adr")).asString() : QString());
    } else {
        adresa = adresaPagina(control);
    }
    // A control name without a page ends here quietly.
    if (!adresa.isEmpty())
        ui::shell().execute(QStringLiteral("open"), adresa);
}

// ---------------------------------------------------------------- navigator

void TfrmPartenerForma::inserare()
{
    // A closed dataset cannot take a new row, so it is first opened on a null partner, which gives
    // an empty set.
    if (!dsPartener->isOpen())
        incarca(QVariant());
    dsPartener->insert();
}

void TfrmPartenerForma::editare()
{
    dsPartener->edit();
}

void TfrmPartenerForma::salvare()
{
    // When a box cannot be written to the row, the post is skipped and the record stays as it is
    // for correction.
    if (!m_legaturi->writeAll())
        return;
    dsPartener->post();
}

void TfrmPartenerForma::anulare()
{
    dsPartener->cancel();
}

void TfrmPartenerForma::stergere()
{
    // Nothing to delete unless there is a stored row or one being typed; the question is asked
    // only after this test.
    if (!dsPartener->isOpen() || (dsPartener->isEmpty() && !dsPartener->isEditing()))
        return;
    if (!ui::dialogs().question(QStringLiteral("Stergeti inregistrarea?")))
        return;
    dsPartener->deleteRecord();
}

void TfrmPartenerForma::reimprospatare()
{
    // A closed dataset is opened with whatever partner its parameter last held.
    if (dsPartener->isOpen())
        dsPartener->refresh();
    else
        dsPartener->open();
}

void TfrmPartenerForma::afterPartnerPost()
{
    // The follow-up of a newly added supplier (its VAT-on-collection status)
    // is armed by no step of this program, so a post ends here.
    ui::WaitCursor wait;
}

// ---------------------------------------------------------------- life cycle

void TfrmPartenerForma::formShow()
{
    // Read at each show, so a change of the setting takes effect the next time the form appears.
    // Both captions must exist in sateliti(), because the pointers are used without a null test.
    const bool detalii = core::gAfisareDetaliiPartener;
    m_butoane.value(QStringLiteral("Limita de Creditare"))->setVisible(detalii);
    m_butoane.value(QStringLiteral("Delegati"))->setVisible(detalii);
}

void TfrmPartenerForma::formActivate()
{
    core::traducereLaActivare(this);
}

bool TfrmPartenerForma::formCloseQuery()
{
    // The reporting partner panel edits this row: it goes with the form.
    if (ui::Form* raportare = ui::FormRegistry::instance().existing(QStringLiteral("TfrmPartenerRaportare")))
        if (raportare->isVisible())
            raportare->close();
    // A row still being typed keeps the form open until it is saved or cancelled, so callers do
    // not read a half-entered partner after it closes.
    if (dsPartener->isEditing()) {
        ui::dialogs().information(kApasatiCommit);
        return false;
    }
    return true;
}

void TfrmPartenerForma::formClose() {}

// Throws instead of returning null, so callers use the result without testing it.
TfrmPartenerForma* frmPartenerForma()
{
    auto* f = ui::FormRegistry::instance().get<TfrmPartenerForma>(QStringLiteral("TfrmPartenerForma"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmPartenerForma nu este disponibila."));
    return f;
}

} // namespace yrk::nomenclatures::partener
