/*
 * Describes the lookup tables and per-partner lists around the partner screens, and registers a
 * form for each. Every description starts from a shared base and adds its table, key, columns,
 * lookups and closing rules. Plain tables go to the general nomenclature form, while lists
 * belonging to one partner use SatelitPartener, which supplies the partner to the query or reads
 * it back from there, and writes it into new rows. Screens needing more, such as bank accounts,
 * ledger accounts and contacts, derive from it and hook into the dataset or grid in their
 * constructors.
 */
#include "nomenclatures/partener/satelitpartener.h"

#include "core/globals.h"
#include "nomenclatures/partener/instrumente.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace yrk::nomenclatures::partener {

namespace {

// The work-point columns every work-point screen looks up the same way.
std::vector<Lookup> cautariPunctLucru()
{
    // A lookup gives the columns that open it, the chooser's class name, and pairs of chooser
    // field and row column to copy. One choice can fill several columns: picking a locality for
    // adr_pl_localitate also fills the country code, county code and county name, so these stay
    // consistent with each other.
    return {Lookup{{QStringLiteral("localit_punct_lucru")},
                   QStringLiteral("TfrmLocalitate"),
                   {{QStringLiteral("localit"), QStringLiteral("localit_punct_lucru")}},
                   {},
                   {}},
            Lookup{{QStringLiteral("magazie_pl")},
                   QStringLiteral("TfrmMagazie"),
                   {{QStringLiteral("magazie"), QStringLiteral("magazie_pl")}},
                   {},
                   {}},
            Lookup{{QStringLiteral("adr_pl_localitate")},
                   QStringLiteral("Tfrmlocalitate_judet_tara"),
                   {{QStringLiteral("localitate"), QStringLiteral("adr_pl_localitate")},
                    {QStringLiteral("cod_iso_tara"), QStringLiteral("adr_pl_cod_iso_tara")},
                    {QStringLiteral("cod_judet"), QStringLiteral("adr_pl_cod_iso_judet")},
                    {QStringLiteral("judet"), QStringLiteral("adr_pl_judet")}},
                   {},
                   {}},
            Lookup{{QStringLiteral("gr_partener_pl")},
                   QStringLiteral("TfrmGr_Partener"),
                   {{QStringLiteral("gr_partener"), QStringLiteral("gr_partener_pl")}},
                   {},
                   {}}};
}

// The agent column of the per-partner work-point screens.
Lookup cautareComisionar()
{
    // SatelitPartener puts its own handler on this column, opening the chooser narrowed to agents.
    // Both copy emitent into comisionar, so a change to the copied field belongs in both places.
    return Lookup{{QStringLiteral("comisionar")},
                  QStringLiteral("TfrmEmitenti"),
                  {{QStringLiteral("emitent"), QStringLiteral("comisionar")}},
                  {},
                  {}};
}

// Shared by the three work-point screens, so a column added here appears in all of them. Their
// queries select every column of partener_punct_lucru, which is why the list can grow without
// touching the SQL.
std::vector<GridColumn> coloanePunctLucru(bool cuOrar)
{
    std::vector<GridColumn> c = {
        col("partener", "Partener"),
        col("partener_punct_lucru", "PartenerPunctLucru"),
        col("localit_punct_lucru", "LocalitPunctLucru"),
        col("strada_pl", "StradaPunctLucru"),
        col("nr_strada_pl", "NrStradaPunctLucru"),
        col("bloc_pl", "Bloc"),
        col("scara_pl", "Scara"),
        col("etaj_pl", "Etaj"),
        col("apt_pl", "Apartament"),
        col("sector_pl", "Sector"),
        col("adresa_punct_lucru", "AdresaPunctLucru"),
        col("cod_postal_adresa_pl", "CodPostalPunctLucru"),
        col("cod_fiscal_partener_punct_lucru", "CUI PartenerPunctLucru"),
        col("gln_pl", "GLN PunctLucru"),
        col("telefon_pl", "TelefonPunctLucru"),
        col("email_adr_pl", "EmailPunctLucru"),
        col("magazie_pl", "MagaziePunctLucru"),
        col("comisionar", "Comisionar"),
        col("adr_pl_localitate", "Adr PL Localitate"),
        col("adr_pl_judet", "Adr PL Judet"),
        col("adr_pl_cod_iso_tara", "Adr PL CodIsoTara"),
        col("adr_pl_cod_iso_judet", "Adr PL CodIsoJudet"),
        col("adr_pl_strada", "Adr PL Strada"),
        col("adr_pl_nr_strada", "Adr PL NrStrada"),
        col("adr_pl_adresa", "Adr PL Adresa"),
        col("gr_partener_pl", "GrPartenerPL"),
        col("discontinued", "Inactiv"),
    };
    // The schedule column goes in just before the last entry, so "discontinued" has to stay at the
    // end of the list above for the inactive flag to remain the final column.
    if (cuOrar)
        c.insert(c.end() - 1, col("orar_receptie_marfa", "OrarReceptieMarfa"));
    return c;
}

// Fills in what every description needs; whatever the caller does not set keeps the default of
// NomenclatureSpec. The caption is the class name without its leading T, so "TfrmIsoTara" is
// titled "frmIsoTara".
NomenclatureSpec baza(const char* className, const char* datasetName, const QString& sql)
{
    NomenclatureSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = s.className.mid(1);
    s.datasetName = QString::fromLatin1(datasetName);
    s.sql = sql;
    return s;
}

// ---------------------------------------------------------------- descriptions

NomenclatureSpec specTfrmPolitica_Pret()
{
    NomenclatureSpec s = baza("TfrmPolitica_Pret", "dsPolitica_Pret",
                              QStringLiteral(R"(select * from politica_pret order by politica_pret)"));
    s.updateTable = QStringLiteral("politica_pret");
    s.keyFields = {QStringLiteral("politica_pret")};
    s.columns = {col("politica_pret", "PoliticaPret"), col("politica_pret_den", "DenumirePoliticaPret"),
                 col("discontinued", "Inactiv")};
    // Policies are kept, not added or removed here.
    s.navigatorButtons = NavAll & ~(NavInsert | NavAppend | NavDelete);
    s.appendBelowLast = false;
    s.guard = CloseGuard::Modified;
    return s;
}

NomenclatureSpec specTfrmComis_volum_vinz_client()
{
    NomenclatureSpec s =
        baza("TfrmComis_volum_vinz_client", "dsComis_volum_vinz_client",
             QStringLiteral(R"(select * from comis_volum_vinz_client order by comis_volum_vinz_client)"));
    s.updateTable = QStringLiteral("comis_volum_vinz_client");
    s.keyFields = {QStringLiteral("comis_volum_vinz_client")};
    s.columns = {col("comis_volum_vinz_client", "ComisVolumVinzClient"), col("proc_comis", "%Comis"),
                 col("discontinued", "Inactiv")};
    s.defaults = {defaultActive()};
    s.guard = CloseGuard::State;
    s.guardMessage = QStringLiteral("Tastati Comit sau RollBack..");
    return s;
}

NomenclatureSpec specTfrmComisNrZileInt()
{
    NomenclatureSpec s = baza("TfrmComisNrZileInt", "dsComisNrZileInt",
                              QStringLiteral(R"(select * from comis_nr_zile_int order by nr_zile_int)"));
    s.updateTable = QStringLiteral("comis_nr_zile_int");
    s.keyFields = {QStringLiteral("nr_zile_int")};
    s.columns = {col("nr_zile_int", "NrZileIntarziere"), col("proc_comis", "%Comis"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmClienti_Nesolvabili()
{
    NomenclatureSpec s = baza("TfrmClienti_Nesolvabili", "dsClienti_nesolvabili",
                              QStringLiteral(R"(select * from clienti_nesolvabili where partener = :partener)"));
    s.updateTable = QStringLiteral("clienti_nesolvabili");
    s.keyFields = {QStringLiteral("id_clienti_nesolvabili")};
    // The issuer and date are read-only because the beforePost hook given in registerSateliti
    // writes them on each post; anything typed there would be overwritten.
    s.columns = {col("obs", "Observatii"), colReadOnly("emitent", "Emitent"), colReadOnly("data_ins", "DataInserarii")};
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

NomenclatureSpec specTfrmPartener_Eu_Banca()
{
    NomenclatureSpec s =
        baza("TfrmPartener_Eu_Banca", "dsPartener_Eu_Banca",
             QStringLiteral(R"(select * from partener_eu_banca where partener = :partener order by partener)"));
    s.updateTable = QStringLiteral("partener_eu_banca");
    // The partner is half of the key but is not among the columns shown. The user cannot type it,
    // so a new row depends on SatelitPartener's new-record handler to fill it in. The delegates,
    // contacts, FTP users, bank accounts and ledger accounts rely on the same handler.
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("cont_banca")};
    s.columns = {col("banca", "Banca"), col("cont_banca", "ContBanca")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    // Either column picks an own account, bank and number together.
    s.lookups = {Lookup{{QStringLiteral("banca"), QStringLiteral("cont_banca")},
                        QStringLiteral("TfrmEu_Banca"),
                        {{QStringLiteral("banca"), QStringLiteral("banca")},
                         {QStringLiteral("cont_banca"), QStringLiteral("cont_banca")}},
                        {},
                        {}}};
    return s;
}

// Two screens over the same table: a superior group is itself a row of gr_partener. The className
// keeps them apart in the registry.
NomenclatureSpec specGrupe(const char* className, bool editare)
{
    NomenclatureSpec s =
        baza(className, "dsGr_Partener", QStringLiteral(R"(select * from gr_partener order by gr_partener)"));
    s.updateTable = QStringLiteral("gr_partener");
    s.keyFields = {QStringLiteral("gr_partener")};
    s.columns = {col("gr_partener", "GrPartener"), col("gr_partener_den", "DenumireGrPartener"),
                 col("gr_partener_sup", "GrPartenerSup"), col("discontinued", "inactiv")};
    s.defaults = {defaultActive()};
    // Only the main screen gets the lookup for the superior group, and it opens the second screen,
    // which has no lookup of its own, so choosers do not open one another endlessly. The flag does
    // not make the second screen read-only; it only leaves out the closing guard and the lookup.
    if (editare) {
        s.guard = CloseGuard::Modified;
        s.guardMessage = QStringLiteral("Apasati Commit sau RollBack..");
        s.lookups = {Lookup{{QStringLiteral("gr_partener_sup")},
                            QStringLiteral("TfrmGr_partener_sup"),
                            {{QStringLiteral("gr_partener"), QStringLiteral("gr_partener_sup")}},
                            {},
                            {}}};
    }
    return s;
}

// The query parameter is :pPartener, not :partener. That name goes with Cheie::VPartener, under
// which SatelitPartener::formShow sets the parameter from vPartener; the name in the SQL, the one
// in formShow and the key kind used at registration must agree.
NomenclatureSpec specTfrmPartenerPunctLucru()
{
    NomenclatureSpec s =
        baza("TfrmPartenerPunctLucru", "dsPartenerPunctLucru",
             QStringLiteral(
                 R"(select * from partener_punct_lucru where partener = :pPartener order by partener_punct_lucru)"));
    s.updateTable = QStringLiteral("partener_punct_lucru");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("partener_punct_lucru")};
    s.columns = coloanePunctLucru(false);
    s.requeryAfterPost = true;
    // formShow sets the partner anew at each showing, so the rows have to be queried again then;
    // otherwise those of the previous partner could remain.
    s.showRefresh = ShowRefresh::Requery;
    s.guard = CloseGuard::Shared;
    s.lookups = cautariPunctLucru();
    s.lookups.push_back(cautareComisionar());
    return s;
}

// The same rows as TfrmPartenerPunctLucru, but keyed by :partener and registered with
// Cheie::Parametru: the partner comes as a parameter set on the dataset, not through the vPartener
// field. It also offers the export buttons.
NomenclatureSpec specTfrmPartener_Punct_Lucru_Partener()
{
    NomenclatureSpec s =
        baza("TfrmPartener_Punct_Lucru_Partener", "dsPartener_punct_lucru",
             QStringLiteral(
                 R"(select * from partener_punct_lucru where partener = :partener order by partener_punct_lucru)"));
    s.updateTable = QStringLiteral("partener_punct_lucru");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("partener_punct_lucru")};
    s.columns = coloanePunctLucru(false);
    s.requeryAfterPost = true;
    s.guard = CloseGuard::State;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    s.lookups = cautariPunctLucru();
    s.lookups.push_back(cautareComisionar());
    return s;
}

// Lists the work points of all partners, so there is no partner parameter and the form is
// registered as a plain nomenclature. No handler fills in the partner here, which is why the
// partener column gets a lookup of its own.
NomenclatureSpec specTfrmPartener_punct_lucru()
{
    NomenclatureSpec s =
        baza("TfrmPartener_punct_lucru", "dsPartener_punct_lucru",
             QStringLiteral(R"(select * from partener_punct_lucru order by partener, partener_punct_lucru)"));
    s.updateTable = QStringLiteral("partener_punct_lucru");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("partener_punct_lucru")};
    s.columns = coloanePunctLucru(true);
    s.guard = CloseGuard::State;
    s.exportButtons = true;
    s.lookups = cautariPunctLucru();
    s.lookups.push_back(Lookup{{QStringLiteral("partener")},
                               QStringLiteral("TfrmPartener"),
                               {{QStringLiteral("partener"), QStringLiteral("partener")}},
                               {},
                               {}});
    return s;
}

NomenclatureSpec specTfrmPartener_delegat_Partener()
{
    NomenclatureSpec s =
        baza("TfrmPartener_delegat_Partener", "dsPartener_delegat",
             QStringLiteral(R"(select * from partener_delegat where partener = :partener order by nume)"));
    s.updateTable = QStringLiteral("partener_delegat");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("nume")};
    s.columns = {col("nume", "Nume"),
                 col("ci_serie", "CI Serie"),
                 col("ci_nr", "CI Nr"),
                 col("ci_elib", "CI Eliberat"),
                 col("transport_mijloc", "MijlocTransport"),
                 col("transport_nr", "NrTransport"),
                 col("parola", "Parola")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.okButton = false;
    return s;
}

NomenclatureSpec specTfrmPartenerContact()
{
    NomenclatureSpec s =
        baza("TfrmPartenerContact", "dsPartenerContact",
             QStringLiteral(R"(select * from partener_contact where partener = :partener order by scv)"));
    s.updateTable = QStringLiteral("partener_contact");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("scv")};
    s.columns = {col("scv", "Nr"),
                 col("persoana_contact", "PersoanaContact"),
                 col("functie", "Functie"),
                 col("telefon", "Telefon"),
                 col("email_adr", "Email"),
                 col("partener_punct_lucru", "PartenerPunctLucru"),
                 colReadOnly("data_ins", "DataIns"),
                 col("discontinued", "inactiv")};
    s.inactiveFilter = InactiveFilter::OnEveryShow;
    s.translate = false;
    s.lookups = {Lookup{{QStringLiteral("partener_punct_lucru")},
                        QStringLiteral("TfrmPartener_punct_lucru"),
                        {{QStringLiteral("partener_punct_lucru"), QStringLiteral("partener_punct_lucru")}},
                        {},
                        {}}};
    return s;
}

NomenclatureSpec specTfrmPartenerFtpUser()
{
    NomenclatureSpec s =
        baza("TfrmPartenerFtpUser", "dsPartenerFtpUser",
             QStringLiteral(R"(select * from partener_ftp_user where partener = :partener order by user_name)"));
    s.updateTable = QStringLiteral("partener_ftp_user");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("user_name")};
    s.columns = {col("user_name", "UserName"), col("user_pass", "UserPass")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmIsoTara()
{
    NomenclatureSpec s =
        baza("TfrmIsoTara", "dsIsoTara", QStringLiteral(R"(select tara, cod_tara from iso_tara order by tara)"));
    // The countries are read over a different connection from the default one and are not written
    // back. Hence there is no update table or key, and the navigator keeps only moving and
    // refreshing.
    s.connection = Connection::PgConYrkGen;
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("tara", "Tara"), col("cod_tara", "CodTara")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmTip_transfer_marfa()
{
    NomenclatureSpec s = baza("TfrmTip_transfer_marfa", "dsTip_transfer_marfa",
                              QStringLiteral(R"(select * from tip_transfer_marfa order by tip_transfer_marfa)"));
    s.updateTable = QStringLiteral("tip_transfer_marfa");
    s.keyFields = {QStringLiteral("tip_transfer_marfa")};
    s.columns = {col("tip_transfer_marfa", "TipTransferMarfa"), col("discontinued", "Inactiv")};
    s.navigatorButtons = NavMoves | NavCancel | NavRefresh;
    s.appendBelowLast = false;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmPartener_Banca()
{
    NomenclatureSpec s =
        baza("TfrmPartener_Banca", "dsPartenerBanca",
             QStringLiteral(R"(select * from partener_banca where partener = :pPartener order by partener)"));
    s.updateTable = QStringLiteral("partener_banca");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("cont_banca")};
    s.columns = {col("banca", "Banca"), col("cont_banca", "ContBanca"), col("moneda", "Moneda"),
                 col("da_nu_implicit", "Implicit"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.showRefresh = ShowRefresh::Requery;
    s.guard = CloseGuard::Shared;
    // A new account starts out not marked as the implicit one, so the flag has a definite value
    // even when the user leaves it alone.
    s.defaults = {defaultActive(), NewRowDefault{QStringLiteral("da_nu_implicit"), [] { return QVariant(false); }}};
    s.lookups = {lookup("banca", "TfrmBanca"), lookup("moneda", "TfrmMoneda")};
    return s;
}

NomenclatureSpec specTfrmPartenerConta()
{
    NomenclatureSpec s = baza("TfrmPartenerConta", "dsPart_mon_conta",
                              QStringLiteral(R"(select * from part_mon_conta where partener = :partener)"));
    s.updateTable = QStringLiteral("part_mon_conta");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("moneda")};
    s.columns = {col("moneda", "Moneda"),        col("conts_client", "ContsClient"), col("conta_client", "ContaClient"),
                 col("conts_furn", "ContsFurn"), col("conta_furn", "ContaFurn"),     col("conts_avzf", "ContsAvzF"),
                 col("conta_avzf", "ContaAvzF")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    s.lookups = {lookup("moneda", "TfrmMoneda")};
    // The account columns open the account chooser with the row's currency
    // (see TfrmPartenerConta::alegeCont).
    for (const char* pereche : {"client", "furn", "avzf"}) {
        // Each suffix stands for a pair of columns: "client" gives conts_client and conta_client.
        // Either of them opens the chooser and both are filled, because the two values together
        // name one account. The suffixes must match the columns above and the list in the
        // TfrmPartenerConta constructor.
        const QString p = QString::fromLatin1(pereche);
        s.lookups.push_back(Lookup{{QStringLiteral("conts_") + p, QStringLiteral("conta_") + p},
                                   QStringLiteral("TfrmConta_part"),
                                   {{QStringLiteral("conts"), QStringLiteral("conts_") + p},
                                    {QStringLiteral("conta"), QStringLiteral("conta_") + p}},
                                   {},
                                   {}});
    }
    return s;
}

// For forms with a class of their own, which take their description inside the constructor. The
// name passed has to equal the className in that description, since nothing here compares the two.
template <class T> void inregistreaza(const QString& className)
{
    ui::registerFormClass<T>(className);
}

void inregistreazaSatelit(NomenclatureSpec (*spec)(), SatelitPartener::Cheie cheie,
                          std::function<void(SatelitPartener&)> configurare = {})
{
    // The description is built once, at registration, and copied into the factory, so each form
    // opened starts from the same one. configurare runs after the constructor, when the dataset
    // exists and its hooks can be set; an empty function is skipped.
    const NomenclatureSpec s = spec();
    ui::FormRegistry::instance().registerForm(s.className, [s, cheie, configurare] {
        auto* f = new SatelitPartener(s, cheie);
        if (configurare)
            configurare(*f);
        return f;
    });
}

} // namespace

// ---------------------------------------------------------------- SatelitPartener

SatelitPartener::SatelitPartener(NomenclatureSpec spec, Cheie cheie, QWidget* parent)
    : NomenclatureForm(std::move(spec), parent), m_cheie(cheie)
{
    // The handler already installed, if there is one, is kept and run first, so the partner is
    // written last and wins over any value it set. Assigning without this chaining would lose the
    // earlier handler's work.
    auto previous = dataset()->onNewRecord;
    dataset()->onNewRecord = [this, previous](db::Dataset& ds) {
        if (previous)
            previous(ds);
        if (ds.findField(QStringLiteral("partener")))
            ds.setValue(QStringLiteral("partener"), partener());
    };
    // The agents are issuers marked as such: their chooser is narrowed first.
    if (grid()->columnOfField(QStringLiteral("comisionar")) >= 0) {
        // Of the forms built on this class, only the two work-point lists have this column; the
        // test lets the others share the constructor.
        setCautareSpeciala(QStringLiteral("comisionar"), [this] {
            const std::optional<QVariantMap> rand = alegeComisionar();
            if (!rand)
                return;
            // The row goes into edit only once an agent was picked, so cancelling changes nothing.
            // The chooser calls the value emitent, while the row stores it as comisionar.
            dataset()->edit();
            dataset()->setValue(QStringLiteral("comisionar"), rand->value(QStringLiteral("emitent")));
        });
    }
}

// Gives the partner whose rows are listed, for use in new rows. With Cheie::VPartener it is the
// field set from outside; otherwise it is read back from the :partener parameter the query runs
// with, so new rows belong to the partner being listed.
QVariant SatelitPartener::partener() const
{
    if (m_cheie == Cheie::VPartener)
        return vPartener;
    return dataset()->param(QStringLiteral("partener"));
}

// Replaces what the ellipsis button of a column does. The action runs through the grid's
// guarded(), and is copied into the handler because it is called long after this method returns. A
// column the grid lacks is ignored, so callers need not test for it.
void SatelitPartener::setCautareSpeciala(const QString& column, std::function<void()> run)
{
    const int c = grid()->columnOfField(column);
    if (c < 0)
        return;
    grid()->column(c).onEllipsis = [g = grid(), run] { g->guarded(run); };
}

bool SatelitPartener::setPublicField(const QString& name, const QVariant& value)
{
    // The name is matched in any case, so "VPARTENER" works too. A form keyed by parameter does
    // not accept it and passes it on to the base class with every other name.
    if (m_cheie == Cheie::VPartener && name.compare(QLatin1String("vPartener"), Qt::CaseInsensitive) == 0) {
        vPartener = value.toString();
        return true;
    }
    return NomenclatureForm::setPublicField(name, value);
}

void SatelitPartener::formShow()
{
    // The parameter is set before the base class shows the form, so a query run from there already
    // has the right partner. vPartener must therefore be given before showing; a later change has
    // no effect on the rows until the next showing.
    if (m_cheie == Cheie::VPartener)
        dataset()->setParam(QStringLiteral("pPartener"), vPartener, db::ParamType::Text);
    NomenclatureForm::formShow();
}

// ---------------------------------------------------------------- TfrmPartener_Banca

TfrmPartener_Banca::TfrmPartener_Banca(QWidget* parent)
    : SatelitPartener(specTfrmPartener_Banca(), Cheie::VPartener, parent)
{
    // The change handler is attached after opening because it belongs to a field of the open
    // dataset. Without a cont_banca field nothing is attached.
    dataset()->afterOpen = [](db::Dataset& ds) {
        db::Field* cont = ds.findField(QStringLiteral("cont_banca"));
        if (!cont)
            return;
        // A number that fails the check only warns: it stays as typed and
        // can be saved.
        cont->onChange = [](db::Field& f) {
            // The check is done by a database function on the connection the row came from, so
            // each change of the number costs a query.
            db::Command check(f.dataset().connection(), QStringLiteral(R"(SELECT o_verif_iban(:piban) as result)"));
            check.bind(QStringLiteral("piban"), f.value(), db::ParamType::Text);
            check.execute();
            if (check.value(QStringLiteral("result")).toBool() != true)
                ui::dialogs().information(QStringLiteral("IBAN-ul introdus este incorect!"));
        };
    };
}

// ---------------------------------------------------------------- TfrmPartenerConta

TfrmPartenerConta::TfrmPartenerConta(QWidget* parent)
    : SatelitPartener(specTfrmPartenerConta(), Cheie::Parametru, parent)
{
    // Three suffixes times two prefixes give six columns, all sent to alegeCont. The column name
    // is captured by value, as each handler needs its own.
    for (const char* pereche : {"client", "furn", "avzf"}) {
        for (const char* parte : {"conts_", "conta_"}) {
            const QString column = QString::fromLatin1(parte) + QString::fromLatin1(pereche);
            setCautareSpeciala(column, [this, column] { alegeCont(column); });
        }
    }
}

void TfrmPartenerConta::alegeCont(const QString& column)
{
    // Everything after the first underscore is the suffix: "conts_furn" and "conta_furn" both give
    // "furn". The pattern is then "40%", and the choice is written to conts_furn and conta_furn
    // whichever column was clicked.
    const QString pereche = column.mid(column.indexOf(u'_') + 1);
    // Customers are in 411, suppliers and their delivery notes in 40x.
    const QString model = pereche == QLatin1String("client") ? QStringLiteral("411%") : QStringLiteral("40%");
    const QVariantMap context{{QStringLiteral("moneda"), dataset()->value(QStringLiteral("moneda"))},
                              {QStringLiteral("conts"), model}};
    // The chooser receives the currency of the current row and the account pattern as its context,
    // so the currency should be filled in before an account is picked.
    const std::optional<QVariantMap> cont = choose(QStringLiteral("TfrmConta_part"), context);
    if (!cont)
        return;
    dataset()->edit();
    dataset()->setValue(QStringLiteral("conts_") + pereche, cont->value(QStringLiteral("conts")));
    dataset()->setValue(QStringLiteral("conta_") + pereche, cont->value(QStringLiteral("conta")));
}

// ---------------------------------------------------------------- TfrmPartenerContact

TfrmPartenerContact::TfrmPartenerContact(QWidget* parent)
    : SatelitPartener(specTfrmPartenerContact(), Cheie::Parametru, parent)
{
    // The handler saved here is the one SatelitPartener installed, which in turn calls the one
    // before it. Dropping it would leave new contacts without a partner, which is part of their
    // key.
    auto previous = dataset()->onNewRecord;
    dataset()->onNewRecord = [previous](db::Dataset& ds) {
        if (previous)
            previous(ds);
        // The line after those already listed (the new row is counted already).
        const int existente = ds.recordCount() - (ds.state() == db::Dataset::Insert ? 1 : 0);
        // With three contacts listed and the new row counted, recordCount() is 4, existente is 3
        // and scv becomes 4. The first contact gets 1.
        ds.setValue(QStringLiteral("scv"), existente + 1);
        ds.setValue(QStringLiteral("data_ins"), ui::clock().today());
    };
    auto* mail = new QPushButton(QStringLiteral("Mailto"), this);
    mail->setObjectName(QStringLiteral("btnMailto"));
    connect(mail, &QPushButton::clicked, this, [this] { mailto(); });
    buttonRow()->insertWidget(0, mail);
}

void TfrmPartenerContact::mailto()
{
    // A closed dataset or one without a current row gives an empty address, so the field is not
    // read then. The bare "Mailto:" is still handed to the shell.
    const QString adresa = dataset()->isOpen() && dataset()->currentRow() >= 0
                               ? dataset()->field(QStringLiteral("email_adr")).asString()
                               : QString();
    ui::shell().execute(QStringLiteral("open"), QStringLiteral("Mailto:") + adresa);
}

// ---------------------------------------------------------------- registration

void registerSateliti()
{
    // These tables do not depend on a partner, so the general form is enough for them.
    registerNomenclature(specTfrmPolitica_Pret());
    registerNomenclature(specTfrmComis_volum_vinz_client());
    registerNomenclature(specTfrmComisNrZileInt());
    registerNomenclature(specGrupe("TfrmGr_Partener", true));
    registerNomenclature(specGrupe("TfrmGr_partener_sup", false));
    registerNomenclature(specTfrmPartener_punct_lucru());
    registerNomenclature(specTfrmIsoTara());
    registerNomenclature(specTfrmTip_transfer_marfa());
    inregistreazaSatelit(specTfrmClienti_Nesolvabili, SatelitPartener::Cheie::Parametru, [](SatelitPartener& f) {
        // A note carries who wrote or last changed it, and when.
        f.dataset()->beforePost = [](db::Dataset& ds) {
            ds.setValue(QStringLiteral("emitent"), core::gEmitent);
            ds.setValue(QStringLiteral("data_ins"), ui::clock().today());
        };
    });
    // The key kind has to follow the parameter in each query: Parametru for :partener, VPartener
    // for :pPartener. With the wrong kind, partener() would look in the wrong place and new rows
    // would not get the listed partner.
    inregistreazaSatelit(specTfrmPartener_Eu_Banca, SatelitPartener::Cheie::Parametru);
    inregistreazaSatelit(specTfrmPartenerPunctLucru, SatelitPartener::Cheie::VPartener);
    inregistreazaSatelit(specTfrmPartener_Punct_Lucru_Partener, SatelitPartener::Cheie::Parametru);
    inregistreazaSatelit(specTfrmPartener_delegat_Partener, SatelitPartener::Cheie::Parametru);
    inregistreazaSatelit(specTfrmPartenerFtpUser, SatelitPartener::Cheie::Parametru);
    inregistreaza<TfrmPartener_Banca>(QStringLiteral("TfrmPartener_Banca"));
    inregistreaza<TfrmPartenerConta>(QStringLiteral("TfrmPartenerConta"));
    inregistreaza<TfrmPartenerContact>(QStringLiteral("TfrmPartenerContact"));
}

} // namespace yrk::nomenclatures::partener
