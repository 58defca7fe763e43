// Account choosers, journals, cost-accounting groups, purchase-journal types
// and columns, taxes, beneficiary types of taxes, guarantee types, fixed
// accounts by function and sundry debtors and creditors. The analytic
// accounts belong to the accounting application: here they are only chosen.

#include "nomenclatures/frmconta.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// Accounts by a prefix of the synthetic account and a currency (accounts in
// "Lei" always qualify), inactive ones included.
NomenclatureSpec specTfrmConta_part()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmConta_part");
    s.caption = QStringLiteral("frmConta_part");
    s.datasetName = QStringLiteral("dsConta_part");
    // Both parameters must be set before the list opens. conts is matched with LIKE, so the caller
    // supplies the wildcard: "401%" finds 401 and 4011, while "401" finds only 401. With moneda
    // "EUR" the list holds the accounts in EUR and in Lei; with "Lei" the two halves of the OR
    // coincide. The parentheses matter, because AND binds tighter than OR: without them the
    // accounts in Lei would be listed whatever their conts. A null conts matches no row.
    s.sql = QStringLiteral(
        R"(select * from conta where conts like :conts and (moneda = :moneda or moneda = 'Lei') order by conts, conta)");
    // A list that is only chosen from: unlike the editable specs below, it names neither
    // updateTable nor keyFields.
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    // The query does not filter on discontinued, so this last column is what tells an inactive
    // account from an active one.
    s.columns = {col("conts", "Cont Sintetic"), col("conta", "Cont Analitic"), col("moneda", "Moneda"),
                 col("den_conta", "Denumire Cont Analitic"), col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("conts")};
    s.search.fixedColumn = true;
    s.search.groupCaption = QStringLiteral(" Cauta ");
    s.search.label = QStringLiteral("Cont");
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

// The lookup on the jurnal column of specTfrmDeb_Cred opens this form by its class name, so
// className here and the string there must change together.
NomenclatureSpec specTfrmJurnal()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmJurnal");
    s.caption = QStringLiteral("Jurnal");
    s.datasetName = QStringLiteral("dsJurnal");
    s.sql = QStringLiteral(R"(select * from jurnal order by jurnal)");
    s.updateTable = QStringLiteral("jurnal");
    // The journal's own code is the key, with no separate id. The key has to be unique in the
    // table for a row to be identified by it.
    s.keyFields = {QStringLiteral("jurnal")};
    s.columns = {col("jurnal", "Jurnal"), col("den_jurnal", "Denumire Jurnal"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    return s;
}

// The groups form a tree inside one table: gr_chelt_ven_postc_sup holds the code of the parent,
// itself a row of gr_chelt_ven_postc. A group without a parent leaves that column empty.
NomenclatureSpec specTfrmGr_Chelt_Ven_Postc()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGr_Chelt_Ven_Postc");
    s.caption = QStringLiteral("frmGr_Chelt_Ven_Postc");
    s.datasetName = QStringLiteral("dsGr_Chelt_Ven_Postc");
    s.sql = QStringLiteral(R"(select * from gr_chelt_ven_postc order by gr_chelt_ven_postc)");
    s.updateTable = QStringLiteral("gr_chelt_ven_postc");
    s.keyFields = {QStringLiteral("gr_chelt_ven_postc")};
    s.columns = {col("gr_chelt_ven_postc", "GrupaCheltVenpPostc"),
                 col("gr_chelt_ven_postc_sup", "GrupaCheltVenpPostcSup"),
                 col("da_nu_chelt_postc", "CheltPostc"),
                 col("activitate", "Activitate"),
                 col("proc_deductibilitate", "%Ded"),
                 col("detalii_gr_chelt_ven_postc"),
                 col("ordonare", "Ordonare"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("gr_chelt_ven_postc"), QStringLiteral("gr_chelt_ven_postc_sup")};
    s.guard = CloseGuard::State;
    // The chosen row's gr_chelt_ven_postc is stored in this row's gr_chelt_ven_postc_sup. The pair
    // is spelled out because the two names differ: picking group "A" while on row "A1" must put
    // "A" in the parent column of A1, not replace its own code.
    s.lookups = {Lookup{{QStringLiteral("gr_chelt_ven_postc_sup")},
                        QStringLiteral("TfrmGr_Chelt_Ven_Postc_Sup"),
                        {{QStringLiteral("gr_chelt_ven_postc"), QStringLiteral("gr_chelt_ven_postc_sup")}},
                        {},
                        {}}};
    return s;
}

// The chooser of a parent group.
NomenclatureSpec specTfrmGr_Chelt_Ven_Postc_Sup()
{
    NomenclatureSpec s;
    // The parent lookup of specTfrmGr_Chelt_Ven_Postc finds the form by this exact string.
    s.className = QStringLiteral("TfrmGr_Chelt_Ven_Postc_Sup");
    s.caption = QStringLiteral("frmGr_Chelt_Ven_Postc_Sup");
    s.datasetName = QStringLiteral("dsGr_Chelt_Ven_Postc_Sup");
    s.sql = QStringLiteral(R"(select * from gr_chelt_ven_postc order by gr_chelt_ven_postc)");
    // The same table as the group form's, reached through a second dataset with its own name. This
    // list is editable too, so a change posted here alters the very rows the calling form lists.
    s.updateTable = QStringLiteral("gr_chelt_ven_postc");
    s.keyFields = {QStringLiteral("gr_chelt_ven_postc")};
    s.columns = {col("gr_chelt_ven_postc", "GrupaCheltuiala/Venit"), col("da_nu_chelt_postc", "DaNuCheltPostc"),
                 col("gr_chelt_ven_postc_sup"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    return s;
}

NomenclatureSpec specTfrmTip_Jurnal_C()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_Jurnal_C");
    s.caption = QStringLiteral("frmTip_Jurnal_C");
    s.datasetName = QStringLiteral("dsTip_Jurnal_C");
    s.sql = QStringLiteral(R"(select * from tip_jurnal_c order by tip_jurnal_c)");
    s.updateTable = QStringLiteral("tip_jurnal_c");
    s.keyFields = {QStringLiteral("tip_jurnal_c")};
    s.columns = {col("tip_jurnal_c", "TipJurnalC"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    return s;
}

// A column of the purchase journal; the query leaves out the sales-only and
// the inactive columns.
NomenclatureSpec specTfrmCol_jurnal_c()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCol_jurnal_c");
    s.caption = QStringLiteral("frmCol_jurnal_c");
    s.datasetName = QStringLiteral("dsCol_jurnal_c");
    // Both flags are tested as booleans, so a null in either one also leaves the row out: true AND
    // NOT null gives null, which WHERE does not accept.
    s.sql =
        QStringLiteral(R"(select * from col_jurnal_v where da_nu_jurn_c and not discontinued order by col_jurnal_v)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves;
    // The field is col_jurnal_v, from the table the query reads; col_jurnal_c is only the title
    // shown above it.
    s.columns = {col("col_jurnal_v", "col_jurnal_c"), col("den_col_jurnal_c")};
    // The WHERE clause has already dropped the inactive columns, and the grid shows no
    // discontinued column to filter by.
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

NomenclatureSpec specTfrmImp_taxa()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmImp_taxa");
    s.caption = QStringLiteral("frmImp_taxa");
    s.datasetName = QStringLiteral("dsImp_taxa");
    // The application and repeal dates are not tested here, so a repealed tax stays in the list.
    s.sql = QStringLiteral(R"(select * from imp_taxa order by imp_taxa)");
    s.updateTable = QStringLiteral("imp_taxa");
    // data_aplicare is not part of the key, so imp_taxa alone must identify a row. A new rate
    // entered under the same imp_taxa would share its key with the old one.
    s.keyFields = {QStringLiteral("imp_taxa")};
    s.columns = {col("imp_taxa", "ImpTaxa"),
                 col("conts", "Conts"),
                 col("conta", "Conta"),
                 col("proc_taxa", "%Taxa"),
                 col("data_aplicare", "DataAplicare"),
                 col("data_abrogare", "DataAbrogare"),
                 col("baza_legala", "BazaLegala"),
                 col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    s.lookups = {accountLookup("conts", "conta")};
    return s;
}

NomenclatureSpec specTfrmTip_Benef_taxe()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_Benef_taxe");
    s.caption = QStringLiteral("frmTip_Benef_taxe");
    s.datasetName = QStringLiteral("dsTip_Benef_taxe");
    s.sql = QStringLiteral(R"(select * from tip_benef_taxe order by tip_benef_taxe)");
    s.updateTable = QStringLiteral("tip_benef_taxe");
    s.keyFields = {QStringLiteral("tip_benef_taxe")};
    s.columns = {col("tip_benef_taxe", "TipBenefTaxe"), col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    return s;
}

NomenclatureSpec specTfrmTip_Garantie()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_Garantie");
    s.caption = QStringLiteral("frmTip_Garantie");
    s.datasetName = QStringLiteral("dsTip_Garantie");
    s.sql = QStringLiteral(R"(select * from tip_garantie order by tip_garantie)");
    s.updateTable = QStringLiteral("tip_garantie");
    s.keyFields = {QStringLiteral("tip_garantie")};
    s.columns = {col("tip_garantie", "TipGarantie"), col("discontinued", "Inactiv")};
    // Among the specs of this file, only this one gives new rows a default.
    s.defaults = {defaultActive()};
    s.guard = CloseGuard::State;
    return s;
}

// The fixed account of a function: the caller sets the pattern `pfunc`
// ("Diferente de curs %").
NomenclatureSpec specTfrmCont_fix_spec()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmCont_fix_spec");
    s.caption = QStringLiteral("frmCont_fix_spec");
    s.datasetName = QStringLiteral("dsCont_fix_spec");
    // The pattern is matched with LIKE: "Diferente de curs %" finds each function that starts with
    // those words and a space, so several rows may come back. There is no ORDER BY, so callers
    // cannot count on which comes first. A null pfunc finds nothing.
    s.sql = QStringLiteral(R"(select * from cont_fix where functionalitate_conts like :pfunc)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves;
    s.columns = {col("functionalitate_conts"), col("conts"), col("conta")};
    s.inactiveFilter = InactiveFilter::None;
    return s;
}

// Sundry debtors and creditors. The partner's fiscal code comes from the
// partner table, so the list is read again after every post to show it.
NomenclatureSpec specTfrmDeb_Cred()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDeb_Cred");
    s.caption = QStringLiteral("frmDeb_Cred");
    s.datasetName = QStringLiteral("dsDeb_Cred");
    // The outer join keeps a debtor or creditor whose partner is not in partener; cod_cci is then
    // null. ORDER BY partener refers to the column that deb_cred.* brings. Selecting partener.* as
    // well would give two columns of that name and make the order ambiguous.
    s.sql = QStringLiteral(
        R"(select deb_cred.*, partener.cod_cci from deb_cred left outer join partener on deb_cred.partener = partener.partener order by partener)");
    s.updateTable = QStringLiteral("deb_cred");
    // The id is not shown in the grid, but deb_cred.* must keep bringing it, since it identifies
    // the row to write.
    s.keyFields = {QStringLiteral("id_deb_cred")};
    s.requeryAfterPost = true;
    // cod_cci is read-only because it belongs to partener, while posts go to deb_cred.
    s.columns = {col("partener", "Partener"),   colReadOnly("cod_cci", "CodCCI"), col("conts", "Conts"),
                 col("conta", "Conta"),         col("jurnal", "Jurnal"),          col("eu_punct_lucru", "EuPunctLucru"),
                 col("discontinued", "Inactiv")};
    s.filterRow = true;
    s.search.fields = {QStringLiteral("partener"), QStringLiteral("conts"), QStringLiteral("conta"),
                       QStringLiteral("eu_punct_lucru")};
    s.guard = CloseGuard::State;
    // The two lookups are adjusted as locals first, because the list assigned to s.lookups takes
    // copies: a change made to them after that would not reach the spec.
    Lookup partner = lookup("partener", "TfrmPartener");
    partner.context = {{QStringLiteral("lblSourceForm"), QStringLiteral("deb_cred")}};
    Lookup account = accountLookup("conts", "conta");
    // Replaces the columns set by accountLookup, so here the lookup is attached to conts alone,
    // whereas the taxes list keeps the helper's own setting.
    account.columns = {QStringLiteral("conts")};
    s.lookups = {partner, account, lookup("jurnal", "TfrmJurnal"), lookup("eu_punct_lucru", "TfrmEu_punct_lucru")};
    return s;
}

} // namespace

// Makes the forms above available by class name. The spec functions are local to this file, so a
// new one has no effect until it is registered here.
void registerAccountForms()
{
    // TfrmConta is a form class of its own, so it is registered as a type; the others are built
    // from their specs.
    ui::registerFormClass<TfrmConta>(QStringLiteral("TfrmConta"));
    registerNomenclature(specTfrmConta_part());
    registerNomenclature(specTfrmJurnal());
    // Its parent lookup holds only the class name of the chooser, which is why it can be
    // registered ahead of that form.
    registerNomenclature(specTfrmGr_Chelt_Ven_Postc());
    registerNomenclature(specTfrmGr_Chelt_Ven_Postc_Sup());
    registerNomenclature(specTfrmTip_Jurnal_C());
    registerNomenclature(specTfrmCol_jurnal_c());
    registerNomenclature(specTfrmImp_taxa());
    registerNomenclature(specTfrmTip_Benef_taxe());
    registerNomenclature(specTfrmTip_Garantie());
    registerNomenclature(specTfrmCont_fix_spec());
    registerNomenclature(specTfrmDeb_Cred());
}

} // namespace yrk::nomenclatures
