// The own company's settings lists: accounting types, stock methods, payroll
// formulas, health insurance houses, the employer-registry code lists, the
// SIRUTA locality codes, turnover thresholds and pro-rata, the functions
// printed on forms, the e-mail texts and the activity codes.

#include "nomenclatures/frmeusetari.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// Describes a set of table windows as data instead of giving each its own class. A spec function
// fills a NomenclatureSpec with the window's names, query, update table, columns and behaviour,
// and returns it by value. The lists that are only looked at start from specLista, and their own
// functions then add columns or override what it set. registerOwnCompanyForms ties it together: it
// passes the finished specs to registerNomenclature, and registers the windows that have code of
// their own with the form registry.
NomenclatureSpec specTfrmTip_Contabilitate()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_Contabilitate");
    s.caption = QStringLiteral("frmTip_Contabilitate");
    s.datasetName = QStringLiteral("dsTip_Contabilitate");
    s.sql = QStringLiteral(R"(select * from tip_contabilitate)");
    s.updateTable = QStringLiteral("tip_contabilitate");
    s.keyFields = {QStringLiteral("tip_contabilitate")};
    s.columns = {col("tip_contabilitate", "TipContabilitate"), col("tip_contabilitate_den", "Denumire"),
                 col("data_incep_utiliz", "DataIncepUtiliz"),  col("cifra_cont_chelt", "CifraContChelt"),
                 col("cifra_cont_venit", "CifraContVenit"),    col("discontinued", "inactiv")};
    // Set here and in specTfrmMetoda_Stoc; the other editable lists in this file keep the guard
    // that NomenclatureSpec starts with.
    s.guard = CloseGuard::Modified;
    return s;
}

NomenclatureSpec specTfrmMetoda_Stoc()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmMetoda_Stoc");
    s.caption = QStringLiteral("frmMetoda_Stoc");
    s.datasetName = QStringLiteral("dsMetoda_Stoc");
    s.sql = QStringLiteral(R"(select * from metoda_stoc)");
    s.updateTable = QStringLiteral("metoda_stoc");
    s.keyFields = {QStringLiteral("metoda_stoc")};
    // Having a discontinued column, this list leaves inactiveFilter at its default, whereas the
    // lists without such a column set it to None.
    s.columns = {col("metoda_stoc", "MetodaStoc"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::Modified;
    return s;
}

// A list the suite keeps: shown and picked, never edited here.
NomenclatureSpec specLista(const QString& className, const QString& table, const QString& sql)
{
    NomenclatureSpec s;
    s.className = className;
    // Both names are cut from the class name, so it has to start with "Tfrm": "TfrmSIRUTA" gives
    // the caption "frmSIRUTA" here and the dataset name "dsSIRUTA" on the next line.
    s.caption = className.mid(1);
    s.datasetName = QStringLiteral("ds") + className.mid(4);
    s.sql = sql;
    s.updateTable = table;
    // No key fields are set, because rows of a read-only list are not written back. The navigator
    // keeps just the moves and refresh for the same reason.
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

// The table name serves twice, as the table to read and as the name of its first column:
// formula_calcul_co is selected from formula_calcul_co and shown next to obs. It enters the SQL
// text unquoted, so pass fixed identifiers only.
NomenclatureSpec specTfrmFormulaCalcul(const QString& className, const QString& table)
{
    NomenclatureSpec s = specLista(className, table, QStringLiteral("select * from %1").arg(table));
    s.columns = {col(table), col("obs")};
    return s;
}

// Names no columns, so the fields are whatever "select *" brings from the table.
NomenclatureSpec specTfrmReges(const QString& className, const QString& table)
{
    NomenclatureSpec s = specLista(className, table, QStringLiteral("select * from %1").arg(table));
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmCasa_asig_sanatate()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCasa_asig_sanatate");
    s.caption = QStringLiteral("frmCasa_asig_sanatate");
    s.datasetName = QStringLiteral("dsCasa_asig_sanatate");
    s.sql = QStringLiteral(R"(select * from casa_asig_sanatate order by casa_asig_sanatate)");
    s.updateTable = QStringLiteral("casa_asig_sanatate");
    s.keyFields = {QStringLiteral("casa_asig_sanatate")};
    s.columns = {col("casa_asig_sanatate", "CasaAsigSanatate"), col("den_casa_asig_sanatate", "Denumire")};
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

NomenclatureSpec specTfrmSIRUTA()
{
    NomenclatureSpec s = specLista(QStringLiteral("TfrmSIRUTA"), QStringLiteral("siruta"),
                                   QStringLiteral(R"(select * from siruta order by denumire_localitate)"));
    // Assigned after specLista has returned, as are the filter and translate below; these lines
    // replace the base values, so the order matters.
    s.columns = {col("cod_siruta"), col("denumire_localitate"), col("mediu"), col("cod_judet"), col("den_loc_sup")};
    s.search.fields = {QStringLiteral("denumire_localitate"), QStringLiteral("cod_siruta")};
    s.inactiveFilter = InactiveFilter::EmptyActive;
    s.translate = false;
    return s;
}

NomenclatureSpec specTfrmFunctie_tipizat()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmFunctie_tipizat");
    s.caption = QStringLiteral("frmFunctie_tipizat");
    s.datasetName = QStringLiteral("dsFunctie_tipizat");
    s.sql = QStringLiteral(R"(select * from functie_tipizat order by functie)");
    s.updateTable = QStringLiteral("functie_tipizat");
    s.keyFields = {QStringLiteral("functie")};
    // The key is read-only, and the navigator below loses insert, append and delete. The set of
    // functions therefore stays as it is in the table, and the user fills in just the name beside
    // each.
    s.columns = {colReadOnly("functie", "Functie"), col("nume_prenume", "NumePrenume")};
    s.navigatorButtons = NavAll & ~(NavInsert | NavAppend | NavDelete);
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

NomenclatureSpec specTfrmcaen()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmcaen");
    // Written out by hand with a capital C; cutting the class name as specLista does would give
    // "frmcaen".
    s.caption = QStringLiteral("frmCaen");
    s.datasetName = QStringLiteral("dscaen");
    s.sql = QStringLiteral(R"(select * from caen order by cod_caen)");
    s.updateTable = QStringLiteral("caen");
    s.keyFields = {QStringLiteral("cod_caen")};
    s.columns = {col("cod_caen", "cod_caen"), col("descriere", "descriere"), col("tarif", "tarif")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

} // namespace

void registerOwnCompanyForms()
{
    registerNomenclature(specTfrmTip_Contabilitate());
    registerNomenclature(specTfrmMetoda_Stoc());
    // Kept in a local copy so that its guard can be changed before registration; the Avans list
    // below is registered with the default guard.
    NomenclatureSpec co =
        specTfrmFormulaCalcul(QStringLiteral("TfrmFormulaCalcul_CO"), QStringLiteral("formula_calcul_co"));
    co.guard = CloseGuard::None;
    registerNomenclature(co);
    // The table name ends in "_q" although the class name does not, so the first column of this
    // window is formula_calcul_avans_q too.
    registerNomenclature(
        specTfrmFormulaCalcul(QStringLiteral("TfrmFormulaCalcul_Avans"), QStringLiteral("formula_calcul_avans_q")));
    registerNomenclature(specTfrmCasa_asig_sanatate());
    registerNomenclature(
        specTfrmReges(QStringLiteral("TfrmRegesFormaOrganizare"), QStringLiteral("reges_forma_organizare")));
    registerNomenclature(
        specTfrmReges(QStringLiteral("TfrmRegesFormaProprietate"), QStringLiteral("reges_forma_proprietate")));
    registerNomenclature(specTfrmReges(QStringLiteral("TfrmRegesTipSocietate"), QStringLiteral("reges_tip_societate")));
    registerNomenclature(specTfrmSIRUTA());
    // These two windows come from factory functions. The lambda only stores the call, so the
    // window is built when the registry asks for it and not during registration.
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmEuCifraAfaceri"),
                                              [] { return creeazaEuCifraAfaceri(); });
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmEuPRORATA"), [] { return creeazaEuPRORATA(); });
    registerNomenclature(specTfrmFunctie_tipizat());
    ui::registerFormClass<TfrmConfigYrkText>(QStringLiteral("TfrmConfigYrkText"));
    registerNomenclature(specTfrmcaen());
    ui::registerFormClass<TfrmEu_caen>(QStringLiteral("TfrmEu_caen"));
}

} // namespace yrk::nomenclatures
