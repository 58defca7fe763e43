/*
 * Builds the program's data module: first its PostgreSQL connections, then the datasets and
 * statements that work over them, all in the constructor and without opening any. A connection
 * opens when first used, so start-up must give it the right server and database before a dataset
 * on it is opened. The later methods reuse these shared objects, binding the parameters before
 * they open or run one, so two uses of the same object must not overlap. Code elsewhere reaches
 * the general connection through pg(), which depends on the global dmYRK that the destructor
 * clears.
 */
#include "dmyrk.h"
#include "pg.h"

#include "globals.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

namespace yrk::core {

using db::Connection;
using db::Dataset;
using db::ParamType;

namespace {

// Columns the screens read from the own company row; a column missing from
// the table makes the dataset refuse to open.
const QStringList kEuFields = {"cod_cci",
                               "atribut_fiscal",
                               "tip_societate",
                               "reg_comert_jud",
                               "reg_comert_nr",
                               "reg_comert_data",
                               "reg_comert_jud_suc",
                               "reg_comert_nr_suc",
                               "reg_comert_data_suc",
                               "cnp_a",
                               "eu",
                               "eu_sediu",
                               "data_incep_activitate",
                               "trezoreria",
                               "trezoreria_cont",
                               "data_gen_fact",
                               "tara",
                               "localit",
                               "adresa",
                               "telefon",
                               "fax",
                               "email_adr",
                               "web_adr",
                               "nr_insp_munca",
                               "nr_pers_hand_suta_ang",
                               "da_nu_modif_ore_prez",
                               "da_nu_dimin_avans_cu_ret",
                               "formula_calcul_co",
                               "proc_avans_co",
                               "formula_calcul_avans_q",
                               "formula_calcul_penalitati",
                               "proc_avans",
                               "rotunjire_avans",
                               "rotunjire_lichidare",
                               "nr_autorizatie_alcool",
                               "metoda_stoc",
                               "da_nu_scadere_stoc_in_viitor",
                               "da_nu_impozit_profit",
                               "da_nu_nevoi_firma",
                               "da_nu_platitor_tva_in_vama",
                               "proc_impozit_profit",
                               "proc_deductibilitate",
                               "prez_of_stoc_fact_cl",
                               "prez_of_stoc_av_exp",
                               "prez_of_stoc_bte",
                               "prez_of_stoc_bc",
                               "pret_fact_cl_cu_tva",
                               "pret_nir_cu_tva",
                               "pret_cmd_client_cu_tva",
                               "da_nu_tva_neexigibil",
                               "da_nu_list_fact_pr_ctl",
                               "da_nu_list_fact_neop_stoc",
                               "da_nu_bon_pe_calc",
                               "da_nu_cmd_pe_extrasb",
                               "da_nu_fact_pe_calc",
                               "da_nu_fact_autocopy",
                               "da_nu_aviz_autocopy",
                               "tip_contabilitate",
                               "da_nu_politica_pret_punct_lucru",
                               "da_nu_nota_c_fara_restrictie",
                               "da_nu_mon_cont_tip_doc",
                               "data_denominare",
                               "da_nu_rezervare_stoc",
                               "norma",
                               "data_avans",
                               "data_lichidare",
                               "strada",
                               "nr_strada",
                               "bloc",
                               "scara",
                               "etaj",
                               "apt",
                               "sector",
                               "cod_postal_adresa",
                               "sup_eu_denumire",
                               "sup_eu_cui",
                               "eu_cui",
                               "eu_cif",
                               "eu_reprezentant_legal",
                               "val_limita_casa_lei",
                               "proc_penaliz_intirziere",
                               "cod_forma_proprietate",
                               "cod_forma_organizare",
                               "cod_tip_societate",
                               "cod_caen",
                               "cod_siruta",
                               "tip_administrare_soc",
                               "capital_social",
                               "da_nu_autoinchidere_cmd_client",
                               "da_nu_autoinchidere_cmd_furn",
                               "da_nu_institutie_publica",
                               "casa_asig_sanatate",
                               "nr_licenta_turism",
                               "da_nu_balanta_pe_subunitati",
                               "da_nu_b_casa_stoc",
                               "da_nu_b_casa_articol",
                               "da_nu_salarii_in_postcalcul",
                               "jas_ip",
                               "jas_ip_ext",
                               "da_nu_balanta_pe_obiective",
                               "proc_diminuare_bugetari",
                               "da_nu_contare_avz_c",
                               "da_nu_turism_in_comision",
                               "da_nu_confirmare_comanda",
                               "mod_plata_tva",
                               "reges_cod_tip_angajator",
                               "reges_cod_forma_organizare",
                               "reges_cod_forma_juridica",
                               "reges_cod_tip_societate",
                               "reges_cod_forma_proprietate",
                               "reges_cod_act_id_pf"};

// Columns of the issuer row the screens read (rights, defaults, mail settings).
const QStringList kEmitentFields = {"emitent",
                                    "este_emitent",
                                    "este_operator",
                                    "este_comisionar",
                                    "este_sofer",
                                    "operator_parola",
                                    "cod_casier_pos",
                                    "banca_eu_default",
                                    "cont_banca_eu_default",
                                    "casa",
                                    "moneda",
                                    "magazie_dest_default",
                                    "functie",
                                    "eu_punct_lucru",
                                    "com_int",
                                    "loc",
                                    "ci_nume",
                                    "ci_serie",
                                    "ci_nr",
                                    "ci_data_elib",
                                    "ci_elib",
                                    "cnp",
                                    "da_nu_schimbare_pl",
                                    "da_nu_adaugare_partener",
                                    "da_nu_adaugare_articol",
                                    "da_nu_acces_la_politica_pret",
                                    "da_nu_modif_data_listare",
                                    "da_nu_acces_limita_creditare",
                                    "prez_of_stoc_fact_cl",
                                    "prez_of_stoc_av_exp",
                                    "prez_of_stoc_bte",
                                    "prez_of_stoc_bc",
                                    "pret_fact_cl_cu_tva",
                                    "da_nu_fact_pe_calc",
                                    "da_nu_modif_nr_fact_pe_calc",
                                    "da_nu_fact_autocopy",
                                    "da_nu_aviz_autocopy",
                                    "nr_zile_prezentare_doc",
                                    "data_ins",
                                    "da_nu_fact_ci_rosu",
                                    "em_email_adr",
                                    "tel_fix",
                                    "tel_mobil",
                                    "em_outgoing_email_server",
                                    "em_outgoing_email_port",
                                    "em_outgoing_email_user",
                                    "em_outgoing_email_psw",
                                    "discontinued",
                                    "data_export",
                                    "data_import",
                                    "eu_punct_lucru_procesare",
                                    "da_nu_pret_pe_punct_lucru",
                                    "lang",
                                    "em_outgoing_email_secure",
                                    "em_outlook",
                                    "rol_win",
                                    "magazie_sursa_default",
                                    "da_nu_modif_data_livrare",
                                    "vede_pret_stoc"};

} // namespace

// Only the database, server and port vary with the call; the login comes from constants. The three
// values go in as given, so they must hold no semicolon or double quote, which would end a setting
// or the quoted block early.
QString TdmYRK::odbcConnectionString(const QString& server, const QString& port, const QString& database)
{
    // The driver settings stay as the suite's other programs write them, so
    // that one connection string works for all of them.
    const QStringList driver = {
        QStringLiteral("DRIVER=PostgreSQL Unicode"),
        QStringLiteral("DATABASE=") + database,
        QStringLiteral("SERVER=") + server,
        QStringLiteral("PORT=") + port,
        QStringLiteral("UID=") + QLatin1String(kDbUser),
        QStringLiteral("password=") + QLatin1String(kDbPassword),
        QStringLiteral("SSLmode=prefer"),
        QStringLiteral("ReadOnly=0"),
        QStringLiteral("Protocol=7.4-1"),
        QStringLiteral("FakeOidIndex=0"),
        QStringLiteral("ShowOidColumn=0"),
        QStringLiteral("RowVersioning=0"),
        QStringLiteral("ShowSystemTables=0"),
        QStringLiteral("ConnSettings="),
        QStringLiteral("Fetch=100"),
        QStringLiteral("Socket=4096"),
        QStringLiteral("UnknownSizes=1"),
        QStringLiteral("MaxVarcharSize=255"),
        QStringLiteral("MaxLongVarcharSize=254"),
        QStringLiteral("Debug=0"),
        QStringLiteral("CommLog=0"),
        QStringLiteral("Optimizer=1"),
        QStringLiteral("Ksqo=1"),
        QStringLiteral("UseDeclareFetch=0"),
        QStringLiteral("TextAsLongVarchar=1"),
        QStringLiteral("UnknownsAsLongVarchar=0"),
        QStringLiteral("BoolsAsChar=0"),
        QStringLiteral("Parse=0"),
        QStringLiteral("CancelAsFreeStmt=0"),
        QStringLiteral("ExtraSysTablePrefixes=dd_"),
        QStringLiteral("LFConversion=1"),
        QStringLiteral("UpdatableCursors=1"),
        QStringLiteral("DisallowPremature=0"),
        QStringLiteral("TrueIsMinus1=0"),
        QStringLiteral("BI=0"),
        QStringLiteral("ByteaAsLongVarBinary=0"),
        QStringLiteral("UseServerSidePrepare=0"),
        QStringLiteral("LowerCaseIdentifier=0"),
        QStringLiteral("XaOpt=1"),
    };
    // The driver settings are separated by semicolons themselves, so they are wrapped in double
    // quotes to reach the provider as one Extended Properties value, as in Extended
    // Properties="DRIVER=PostgreSQL Unicode;DATABASE=firma;SERVER=srv".
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"") + driver.join(u';')
           + QStringLiteral("\"");
}

Connection* TdmYRK::makeConnection(const char* name, const QString& database, bool connectOnFirstUse)
{
    auto* c = new Connection(QString::fromLatin1(name), this);
    db::ConnectionParams p;
    // Host and port are only starting values; 5432 is PostgreSQL's usual port. Start-up replaces
    // them when the database lives elsewhere.
    p.host = QString::fromLatin1(kServerImplicit);
    p.port = 5432;
    p.user = QString::fromLatin1(kDbUser);
    p.password = QString::fromLatin1(kDbPassword);
    p.database = database;
    c->setParams(p);
    c->setConnectOnFirstUse(connectOnFirstUse);
    return c;
}

// Ties the dataset to its connection and gives it its SQL, but does not open it. The connection
// must exist already, because the pointer is taken as it is at this moment.
Dataset* TdmYRK::makeDataset(const char* name, Connection* conn, const QString& sql)
{
    auto* ds = new Dataset(conn, this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setSql(sql);
    return ds;
}

TdmYRK::TdmYRK(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmYRK"));

    // Every connection starts closed: nothing may reach a server before
    // start-up has pointed the connections at the right one. The datasets of
    // the older screens and the server-side helpers open their sessions when
    // first used, as do the general and management connections.
    conYRK = makeConnection("conYRK", QString(), true);
    // The management and general databases have fixed names. The connections made with an empty
    // name work on the company database, which is known only later, so that name must be set
    // before their first use.
    conYrk_mgm = makeConnection("conYrk_mgm", QStringLiteral("yrk_mgm"), true);
    pgConn = makeConnection("pgConn", QString(), true);
    pgConnGrid = makeConnection("pgConnGrid", QString(), true);
    pgConnMgm = makeConnection("pgConnMgm", QStringLiteral("yrk_mgm"), true);
    pgConnMgmGrid = makeConnection("pgConnMgmGrid", QStringLiteral("yrk_mgm"), true);
    pgConYrkGen = makeConnection("pgConYrkGen", QStringLiteral("yrk_gen"), true);
    pgConYrkGenCopie = makeConnection("pgConYrkGenCopie", QStringLiteral("yrk_gen"), true);

    // The hook captures this module, so it may run only while the module lives. It is set before
    // any dataset can cause conYRK to connect.
    conYRK->afterConnect = [this](Connection&) { conYRKAfterConnect(); };

    dsEu = makeDataset("dsEu", conYRK, QStringLiteral(R"(select * from eu)"));
    // The query selects every column, so it does not itself show which ones are needed; this list
    // does, and it must change together with the table.
    dsEu->setDeclaredFields(kEuFields);

    dsEuPg = makeDataset("dsEuPg", pgConn, QStringLiteral(R"(select * from eu)"));
    // Names the table that edits are written to and the column that finds the row again. dsEu
    // reads the same table over the other connection, without an update table.
    dsEuPg->setUpdateTable(QStringLiteral("eu"), {QStringLiteral("cod_cci")});
    dsEuPg->setRefreshAfterPost(true);

    // The left join keeps an issuer that has no work point: the two columns taken from
    // eu_punct_lucru are then null. With an inner join such an issuer would give no row at all.
    dsEmitent = makeDataset("dsEmitent", conYRK, QStringLiteral(R"(
select emitent.*, eu_punct_lucru.eu_punct_lucru_procesare, eu_punct_lucru.da_nu_pret_pe_punct_lucru
from emitent
left join eu_punct_lucru on eu_punct_lucru.eu_punct_lucru = emitent.eu_punct_lucru
where emitent.emitent = :emitent
)"));
    dsEmitent->setDeclaredFields(kEmitentFields);
    // The row is put together from two tables, so it is for reading and not for posting edits.
    dsEmitent->setReadOnly(true);

    // An inner join this time: an issuer with no language, or with one that is not in lang, gives
    // an empty dataset, which readers must allow for.
    dsEmitentLang = makeDataset("dsEmitentLang", conYRK, QStringLiteral(R"(
select emitent.lang, lang.da_nu_traducere_articol from emitent join lang on emitent.lang = lang.lang where emitent = :emitent
)"));
    dsEmitentLang->setReadOnly(true);

    dsAplicatie = makeDataset("dsAplicatie", conYRK, QStringLiteral(R"(select * from aplicatie)"));
    dsAplicatie->setDeclaredFields({"aplicatie", "data_blocare", "operator_blocare", "data_actiune_blocare",
                                    "data_sold_initial", "data_co", "operator_co", "data_actiune_co", "discontinued",
                                    "nume_exe"});

    // At most one row, and without an order by the server may choose which. dsData_ListPg below
    // reads the whole table, over pgConn.
    dsdata_list = makeDataset("dsdata_list", conYRK, QStringLiteral(R"(select * from data_list limit 1)"));
    dsData_ListPg = makeDataset("dsData_ListPg", pgConn, QStringLiteral(R"(select * from data_list)"));

    dsConfig_yrk = makeDataset("dsConfig_yrk", pgConn, QStringLiteral(R"(select * from config_yrk)"));

    // The source text is trimmed, put in lower case and cut to 200 characters, so a lookup must
    // treat its own text the same way: " Factura " is found as "factura". The translated text is
    // left as stored.
    dsTraducerePg = makeDataset("dsTraducerePg", pgConn, QStringLiteral(R"(
select lang, lower(trim(den)):: character varying(200) as den, den_lang from den_frm_lang
)"));

    // Column rights belong to a role, not to a person: the join goes from the issuer to its
    // rol_win. An issuer without a role gets no rows. applyRoleColumns binds the three parameters.
    dsRolForma = makeDataset("dsRolForma", pgConn, QStringLiteral(R"(
select rol_forma_tabela_col.*
from rol_forma_tabela_col
join emitent on emitent.rol_win = rol_forma_tabela_col.rol_win
where emitent.emitent = :pemitent and forma_win = :pforma_win and tabela = :ptabela
)"));

    // PostgreSQL accepts select * beside this group by only while serviciu_web is the table's
    // primary key. A row that is found therefore carries nr 1, and a service that is not there
    // gives no row, not a row with 0.
    dsServiciiWebAnaf = makeDataset("dsServiciiWebAnaf", pgConYrkGen, QStringLiteral(R"(
select *, count(*) as nr from servicii_web_anaf where serviciu_web = 'contribuabili' group by serviciu_web
)"));

    // Finds the web service settings by company and client; the dataset after it reads the same
    // table by warehouse instead.
    dsFirmaServiciiWeb = makeDataset("dsFirmaServiciiWeb", pgConnGrid, QStringLiteral(R"(
select * from firma_servicii_web where firma = :firma and client_den = :client_den
)"));
    dsFirmaServiciiWebExternalizare = makeDataset("dsFirmaServiciiWebExternalizare", pgConnGrid, QStringLiteral(R"(
select * from firma_servicii_web where magazie = :pmagazie
)"));

    // This one is a member object, not made by makeDataset, so its connection and SQL are set by
    // hand. The server function stands in the from clause, so what it returns arrives as ordinary
    // rows and columns.
    o_anaf_json_orm.setConnection(pgConn);
    o_anaf_json_orm.setSql(QStringLiteral(R"(SELECT * FROM o_anaf_json_orm(:praspunsanaf, :pinsupdpartener))"));

    dsTempAnafCui = makeDataset("dsTempAnafCui", pgConn, QStringLiteral(R"(select * from temp_anaf_cui)"));

    // The same moment in three forms: with time zone, without it, and as a text of 20 digits, 14
    // for date and time down to the second and 6 for microseconds. PostgreSQL fixes these values
    // at the start of the transaction, so asking again inside one transaction gives the same time.
    dsDataPostgreSQL = makeDataset("dsDataPostgreSQL", pgConn, QStringLiteral(R"(
select current_timestamp as data_postgresql, localtimestamp as data_postgresql_lt, to_char(current_timestamp, 'YYYYMMDDHH24MISSUS') as data_postgresql_fmt
)"));

    // nextDocumentNumber reads the first column by its alias, so the alias must stay. The cast
    // cuts a longer number to 15 characters without an error.
    dso_gen_calc_nr_doc = makeDataset("dso_gen_calc_nr_doc", conYRK, QStringLiteral(R"(
select cast(vser_nr_doc as varchar(15)) as o_gen_calc_nr_doc, cast(vser_doc as varchar(5)), vnr_doc from o_gen_calc_nr_doc(:tip_doc, :emitent, :magazie, :data_doc)
)"));
    dso_gen_calc_nr_doc->setReadOnly(true);

    // Opening this dataset is what runs o_stoc_scad on the server, so the function runs again each
    // time the query is sent.
    dso_scad_stoc = makeDataset("dso_scad_stoc", conYRK, QStringLiteral(R"(
select o_stoc_scad(:data_doc, :tip_doc, :nr_doc)
)"));
    dso_scad_stoc->setReadOnly(true);

    // The placeholders are filled by insertLoginLogRow; a name changed here must be changed there
    // too.
    PgSQL_SuperLoginLogApl.setConnection(pgConn);
    PgSQL_SuperLoginLogApl.setSql(QStringLiteral(R"(
insert into super_login_log_apl(utiliz,aplic,actiune,utiliz_editat,descriere_actiune,inf_aditionale_actiune) values(:pEmitent,:pAplicatie,:pActiune,:pUtilizEditat,:pDescriereActiune,:pInfAditionaleActiune)
)"));

    // The same kind of event logged through a server function instead of a plain insert;
    // callLoginLogFunction binds its three arguments.
    oSuperLoginLogApl.setConnection(pgConn);
    oSuperLoginLogApl.setSql(QStringLiteral(R"(SELECT * FROM o_super_login_log_apl(:putiliz, :paplic, :pactiune))"));
}

// The global is cleared only when it points at this very object, so destroying one module does not
// cut off another that has taken its place. After that pg() raises an error and does not follow a
// dead pointer.
TdmYRK::~TdmYRK()
{
    if (dmYRK == this)
        dmYRK = nullptr;
}

QList<Connection*> TdmYRK::connectionsInCloseOrder() const
{
    // closeConnections walks this list from front to back, so conYRK is closed first and the
    // general connection last.
    return {conYRK, conYrk_mgm, pgConn, pgConnGrid, pgConnMgm, pgConnMgmGrid, pgConYrkGen};
}

void TdmYRK::closeConnections()
{
    // Closing does not delete: the connection objects stay, and the pointers the datasets hold to
    // them remain valid.
    for (Connection* c : connectionsInCloseOrder())
        c->close();
}

void TdmYRK::conYRKAfterConnect()
{
    // Runs at each connect of conYRK, a reconnect included, so code that wants the flag on must
    // set it after the connection is made.
    gColecteazaTraduceri = false;
}

// Asks the server function for a number through the shared dataset and gives it back as text. No
// row from the server gives an empty string, which the caller must tell apart from a number.
QString TdmYRK::nextDocumentNumber(const QString& tipDoc, const QString& emitent, const QString& magazie,
                                   const QDate& dataDoc)
{
    Dataset& ds = *dso_gen_calc_nr_doc;
    // Closed before the parameters change, so the open below sends a new query with them. This
    // also clears up after an earlier call that was left by an exception before its own close.
    ds.close();
    ds.setParam(QStringLiteral("tip_doc"), tipDoc, ParamType::Text);
    ds.setParam(QStringLiteral("emitent"), emitent, ParamType::Text);
    ds.setParam(QStringLiteral("magazie"), magazie, ParamType::Text);
    ds.setParam(QStringLiteral("data_doc"), dataDoc);
    ds.open();
    // The field must be copied out before the dataset is closed, as its rows go with it.
    const QString number = ds.isEmpty() ? QString() : ds.field(QStringLiteral("o_gen_calc_nr_doc")).asString();
    ds.close();
    return number;
}

void TdmYRK::insertLoginLogRow(const QString& actiune)
{
    // The statement is reused from call to call, so all six placeholders are bound each time. The
    // last three have no meaning for a login event and get an empty variant.
    PgSQL_SuperLoginLogApl.bind(QStringLiteral("pEmitent"), gEmitent)
        .bind(QStringLiteral("pAplicatie"), QStringLiteral("Furnizor"))
        .bind(QStringLiteral("pActiune"), actiune)
        .bind(QStringLiteral("pUtilizEditat"), QVariant())
        .bind(QStringLiteral("pDescriereActiune"), QVariant())
        .bind(QStringLiteral("pInfAditionaleActiune"), QVariant());
    PgSQL_SuperLoginLogApl.execute();
}

void TdmYRK::callLoginLogFunction(const QString& actiune)
{
    // The types are given here because PostgreSQL chooses a function by the types of its
    // arguments, while in the plain insert above the columns settle them.
    oSuperLoginLogApl.bind(QStringLiteral("putiliz"), gEmitent, ParamType::Text)
        .bind(QStringLiteral("paplic"), QStringLiteral("Furnizor"), ParamType::Text)
        .bind(QStringLiteral("pactiune"), actiune, ParamType::Text);
    oSuperLoginLogApl.execute();
}

// Reads the column rights of the current issuer for one table of one form and passes each to
// setVisible, which answers false when the grid has no such column. Columns without a row in the
// rights table are not touched and keep the visibility they had.
void TdmYRK::applyRoleColumns(const QString& formName, const QString& table,
                              const std::function<bool(const QString&, bool)>& setVisible)
{
    Dataset& ds = *dsRolForma;
    ds.setParam(QStringLiteral("pemitent"), gEmitent);
    ds.setParam(QStringLiteral("pforma_win"), formName);
    ds.setParam(QStringLiteral("ptabela"), table);
    // The dataset stays open between calls, so on later calls it is refreshed to take in the
    // parameters just set; otherwise a form could be given the rights of the one before.
    if (ds.isOpen())
        ds.refresh();
    else
        ds.open();
    // The previous call left the cursor past the last row, so the walk starts by going back to the
    // first.
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString column = ds.field(QStringLiteral("coloana")).asString();
        const bool visible = ds.field(QStringLiteral("vizibil")).asBool();
        // A right for an unknown column is reported to the user, and the loop goes on, so one
        // stale row does not stop the others from being applied.
        if (!setVisible(column, visible))
            ui::dialogs().information(QStringLiteral("Coloana cu numele ") + column
                                      + QStringLiteral(" nu exista in grid"));
    }
}

// Callers get a reference and need no null test: before the module exists, or after it is
// destroyed, they get a UserError with a message for the user. The connection returned may still
// be closed, since it opens on first use.
db::Connection& pg()
{
    if (!dmYRK || !dmYRK->pgConn)
        throw db::UserError(QStringLiteral("Nu exista conexiune la baza de date"));
    return *dmYRK->pgConn;
}

} // namespace yrk::core
