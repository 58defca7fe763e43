// The own company's work points with their types, cash desks, warehouses
// with their types, the issuers list, and the places (cost centres).

#include "nomenclatures/frmeu_banca.h"
#include "nomenclatures/frmeu_punct_lucru.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// The older work-point chooser: every work point, inactive ones too.
NomenclatureSpec specTfrmEu_punct_lucru_lookup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEu_punct_lucru_lookup");
    s.caption = QStringLiteral("frmEu_punct_lucru_lookup");
    s.datasetName = QStringLiteral("dsEu_punct_lucru_lookup");
    // Set by name here; the other specs of this group leave the connection at its default.
    s.connection = Connection::ConYRK;
    // There is no order by, so the rows come in whatever order the database returns them; nothing
    // may rely on the first row being a particular work point.
    s.sql = QStringLiteral(R"(select * from eu_punct_lucru)");
    s.updateTable = QStringLiteral("eu_punct_lucru");
    s.keyFields = {QStringLiteral("eu_punct_lucru")};
    s.columns = {col("eu_punct_lucru")};
    s.navigatorHints = {QStringLiteral("Prima inregistrare"),
                        QStringLiteral("Inregistrarea anterioara"),
                        QStringLiteral("Inregistrarea urmatoare"),
                        QStringLiteral("Ultima inregistrare"),
                        QStringLiteral("Adaugare"),
                        QStringLiteral("Stergere"),
                        QStringLiteral("Modificare"),
                        QStringLiteral("Salvare"),
                        QStringLiteral("Anulare"),
                        QStringLiteral("Refresh")};
    // The statement runs again on every show, so a work point added in another screen since the
    // last time can be picked.
    s.showRefresh = ShowRefresh::Requery;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    s.cancelButton = true;
    return s;
}

// The table and its key column share the name tip_punct_lucru. The key is what ties an edited row
// to its record in updateTable, so it has to stay among the fields the statement returns.
NomenclatureSpec specTfrmTip_punct_lucru()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_punct_lucru");
    s.caption = QStringLiteral("frmTip_punct_lucru");
    s.datasetName = QStringLiteral("dsTip_punct_lucru");
    s.sql = QStringLiteral(R"(select * from tip_punct_lucru order by tip_punct_lucru)");
    s.updateTable = QStringLiteral("tip_punct_lucru");
    s.keyFields = {QStringLiteral("tip_punct_lucru")};
    s.columns = {col("tip_punct_lucru", "TipPunctLucru"), col("discontinued", "Inactiv")};
    return s;
}

// Cash desks, each tied to a currency, an account pair, a journal and a work point that are picked
// through choosers. The work point differs from the rest: it has a default, and a right decides
// whether it may be changed.
NomenclatureSpec specTfrmCasa()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCasa");
    s.caption = QStringLiteral("frmCasa");
    s.datasetName = QStringLiteral("dsCasa");
    s.sql = QStringLiteral(R"(select * from casa order by casa)");
    s.updateTable = QStringLiteral("casa");
    s.keyFields = {QStringLiteral("casa")};
    s.columns = {col("casa", "Casa"),           col("moneda", "Moneda"), col("conts", "Conts"),
                 col("conta", "Conta"),         col("jurnal", "Jurnal"), col("eu_punct_lucru", "EuPunctLucru"),
                 col("discontinued", "Inactiv")};
    s.defaults = {defaultWorkPoint()};
    s.guard = CloseGuard::State;
    // Held in a variable because the right has to be attached before the lookup goes into
    // s.lookups. The list takes a copy, so setting allowed on workPoint after that would leave the
    // stored lookup without the check. The function itself is assigned, not its result, so the
    // right is not decided at registration.
    Lookup workPoint = lookup("eu_punct_lucru", "TfrmEu_punct_lucru");
    workPoint.allowed = issuerMayChangeWorkPoint;
    s.lookups = {lookup("moneda", "TfrmMoneda"), accountLookup("conts", "conta"), lookup("jurnal", "TfrmJurnal"),
                 workPoint};
    return s;
}

// Warehouse types, the list behind the tip_mag lookup of TfrmMagazie; the class name set here must
// stay equal to the name in that lookup.
NomenclatureSpec specTfrmTip_mag()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_mag");
    s.caption = QStringLiteral("frmTip_mag");
    s.datasetName = QStringLiteral("dsTip_mag");
    s.sql = QStringLiteral(R"(select * from tip_mag order by tip_mag)");
    s.updateTable = QStringLiteral("tip_mag");
    s.keyFields = {QStringLiteral("tip_mag")};
    s.columns = {col("tip_mag", "TipMagazie"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    return s;
}

// Warehouses take any work point: no right is asked for.
NomenclatureSpec specTfrmMagazie()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmMagazie");
    s.caption = QStringLiteral("frmMagazie");
    s.datasetName = QStringLiteral("dsMagazie");
    s.sql = QStringLiteral(R"(select * from magazie order by magazie)");
    s.updateTable = QStringLiteral("magazie");
    s.keyFields = {QStringLiteral("magazie")};
    s.columns = {col("magazie", "Magazie"),
                 col("den_magazie", "DenumireMagazie"),
                 col("eu_punct_lucru", "EuPunctLucru"),
                 col("gestionar", "Gestionar"),
                 col("localit", "Localitate"),
                 col("adresa", "Adresa"),
                 col("tip_mag", "TipMagazie"),
                 col("jurnal", "Jurnal"),
                 col("data_blocare", "DataBlocare"),
                 col("operator_blocare", "OperatorBlocare"),
                 col("data_actiune", "DataActiune"),
                 col("aq", "AQ"),
                 col("da_nu_pos", "POS"),
                 col("da_nu_modif_pret_pos", "ModifPretPOS"),
                 col("da_nu_cod_bare", "CodBare"),
                 col("magazie_sup", "MagazieSup"),
                 col("data_licitatie", "DataLicitatie"),
                 col("da_nu_magazie_rezervare", "MagazieRezervare"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    // The short form serves fields that have the same name on both sides; the two lookups written
    // out in full map different names. Picking the issuer whose emitent is A17 puts A17 into
    // gestionar through the first and into operator_blocare through the second, though both open
    // TfrmEmitenti.
    s.lookups = {lookup("eu_punct_lucru", "TfrmEu_punct_lucru"),
                 Lookup{{QStringLiteral("gestionar")},
                        QStringLiteral("TfrmEmitenti"),
                        {{QStringLiteral("emitent"), QStringLiteral("gestionar")}},
                        {},
                        {}},
                 Lookup{{QStringLiteral("operator_blocare")},
                        QStringLiteral("TfrmEmitenti"),
                        {{QStringLiteral("emitent"), QStringLiteral("operator_blocare")}},
                        {},
                        {}},
                 lookup("localit", "TfrmLocalitate"),
                 lookup("tip_mag", "TfrmTip_mag"),
                 lookup("jurnal", "TfrmJurnal")};
    return s;
}

// The issuers (the users of the suite), to be picked, never edited here.
NomenclatureSpec specTfrmEmitenti()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmEmitenti");
    s.caption = QStringLiteral("frmEmitenti");
    s.datasetName = QStringLiteral("dsEmitenti");
    // The row a chooser returns holds the fields of its dataset, not just the visible columns.
    // Dropping emitent from this statement would leave the gestionar and operator_blocare lookups
    // of TfrmMagazie without their source field.
    s.sql = QStringLiteral(R"(select * from emitent order by emitent)");
    // A read-only list has nothing to write back, so updateTable and keyFields stay unset and the
    // navigator keeps just the moves and refresh. Allowing edits would mean changing all of these
    // together.
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.columns = {col("emitent", "Emitent"),
                 col("eu_punct_lucru", "EuPunctLucru"),
                 col("proc_comisionar", "%Comisionar"),
                 col("banca_eu_default", "BancaEuDefault"),
                 col("cont_banca_eu_default", "ContBancaEuDefault"),
                 col("casa", "Casa"),
                 col("moneda", "Moneda"),
                 col("magazie_sursa_default", "MagazieSursaDefault"),
                 col("magazie_dest_default", "MagazieDestDefault"),
                 col("com_int", "ComInt"),
                 col("loc", "Loc"),
                 col("ci_nume", "CI Nume"),
                 col("ci_serie", "CI Serie"),
                 col("ci_nr", "CI Nr"),
                 col("ci_data_elib", "CI DataEliberarii"),
                 col("ci_elib", "CI Eliberat"),
                 col("cnp", "CNP"),
                 col("discontinued", "Inactiv"),
                 col("functie", "Functie"),
                 col("da_nu_generare_op")};
    s.filterRow = true;
    s.fitColumnsOnShow = true;
    return s;
}

// Places: cost centres and locations in a tree. Picking a place for a
// document line may also give the line the place's internal order.
NomenclatureSpec specTfrmLoc()
{
    // The tree lives in a flat table: loc_sup holds the loc key of another row. A row with loc H2
    // and loc_sup H places H2 under H.
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmLoc");
    s.caption = QStringLiteral("frmLoc");
    s.datasetName = QStringLiteral("dsLoc");
    s.sql = QStringLiteral(R"(select * from loc order by loc)");
    s.updateTable = QStringLiteral("loc");
    s.keyFields = {QStringLiteral("loc")};
    s.columns = {col("loc", "Loc"),
                 col("eu_punct_lucru", "EuPunctLucru"),
                 col("loc_sup", "LocSuperior"),
                 col("loc_detalii", "LocDetalii"),
                 col("com_int", "ComInt"),
                 col("conts_gest", "ContsGest"),
                 col("conta_gest", "ContaGest"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.guard = CloseGuard::State;
    // The parent is picked in TfrmLoc_sup, a second form over the same table with its own dataset,
    // so moving through the candidates does not move the current row of dsLoc. The map carries loc
    // of the chosen row into loc_sup, which is why this lookup is written out in full.
    s.lookups = {lookup("eu_punct_lucru", "TfrmEu_punct_lucru"),
                 Lookup{{QStringLiteral("loc_sup")},
                        QStringLiteral("TfrmLoc_sup"),
                        {{QStringLiteral("loc"), QStringLiteral("loc_sup")}},
                        {},
                        {}},
                 lookup("com_int", "TfrmCom_int"), accountLookup("conts_gest", "conta_gest")};
    return s;
}

// The parent-place chooser; its account buttons set the stock accounts of
// the place shown in it. Nothing checks the tree for a place that becomes
// its own ancestor.
NomenclatureSpec specTfrmLoc_sup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmLoc_sup");
    s.caption = QStringLiteral("frmLoc_sup");
    s.datasetName = QStringLiteral("dsLoc_sup");
    s.sql = QStringLiteral(R"(select * from loc order by loc)");
    // Edits go to the same loc records that TfrmLoc edits, under the same key. An account set
    // while picking a parent therefore changes the parent place itself, not the place that is
    // being given a parent.
    s.updateTable = QStringLiteral("loc");
    s.keyFields = {QStringLiteral("loc")};
    s.columns = {col("loc", "Loc"), col("conts_gest", "ContsGest"), col("conta_gest", "ContaGest"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.lookups = {accountLookup("conts_gest", "conta_gest")};
    return s;
}

} // namespace

// Screens are found by the string they are registered under, and choose() raises db::UserError for
// a name it cannot find, so renaming a className means changing the lookups that use it too. The
// specs are built here, at registration; TfrmEu_punct_lucru and TfrmEu_Banca have C++ classes of
// their own and are registered by type instead.
void registerCompanyForms()
{
    ui::registerFormClass<TfrmEu_punct_lucru>(QStringLiteral("TfrmEu_punct_lucru"));
    registerNomenclature(specTfrmEu_punct_lucru_lookup());
    registerNomenclature(specTfrmTip_punct_lucru());
    ui::registerFormClass<TfrmEu_Banca>(QStringLiteral("TfrmEu_Banca"));
    registerNomenclature(specTfrmCasa());
    registerNomenclature(specTfrmTip_mag());
    registerNomenclature(specTfrmMagazie());
    registerNomenclature(specTfrmEmitenti());
    registerNomenclature(specTfrmLoc());
    registerNomenclature(specTfrmLoc_sup());
}

} // namespace yrk::nomenclatures
