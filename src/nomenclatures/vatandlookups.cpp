// VAT treatment and deductibility types, the budget lookups, delivery modes,
// the reservation operation types and the exit types of fixed assets.

#include "nomenclatures/frmtip_ies_mif.h"
#include "nomenclatures/frmtodolisttipoprezervare.h"
#include "nomenclatures/frmvatexeu.h"
#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// The older VAT-treatment picker: it lists the types, it changes nothing.
NomenclatureSpec specTfrmTip_tratare_tva()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_tratare_tva");
    s.caption = QStringLiteral("frmTip_tratare_tva");
    s.datasetName = QStringLiteral("dsTip_tratare_tva");
    // No update table or key fields accompany this query, in keeping with the read-only flag
    // below; the editable specs in this file name both.
    s.sql = QStringLiteral(R"(select * from tip_tratare_tva order by tip_tratare_tva)");
    s.readOnly = true;
    // Starts from the full button set and clears the five bits that would insert, append, delete,
    // edit or post. Whatever else NavAll contains stays on the navigator.
    s.navigatorButtons = NavAll & ~(NavInsert | NavAppend | NavDelete | NavEdit | NavPost);
    s.columns = {col("tip_tratare_tva", "TipTratareTVA"), col("den_tip_tratare_tva", "DenumireTipTratareTVA"),
                 col("da_nu_jurnal_cump", "JurnalCump"),  col("da_nu_jurnal_vanz", "JurnalVanz"),
                 col("da_nu_tva_mare", "TVA Mare"),       col("da_nu_tva_mic", "TVA Mic"),
                 col("da_nu_tva_zero", "TVA Zero"),       col("discontinued", "Inactiv")};
    s.guard = CloseGuard::State;
    return s;
}

// The newer VAT-treatment form: editable, inactive types listed too.
NomenclatureSpec specTfrmTipTratareTVA()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTipTratareTVA");
    s.caption = QStringLiteral("frmTipTratareTVA");
    s.datasetName = QStringLiteral("dsTipTratareTVA");
    // The same query as in specTfrmTip_tratare_tva, so both screens list the same rows in the same
    // order; here select * also has to bring tip_tratare_tva_sup and vatex_code, which only this
    // form shows.
    s.sql = QStringLiteral(R"(select * from tip_tratare_tva order by tip_tratare_tva)");
    s.updateTable = QStringLiteral("tip_tratare_tva");
    // The key names the row an edit belongs to, so it must stay a column that is unique in
    // tip_tratare_tva and that the query returns.
    s.keyFields = {QStringLiteral("tip_tratare_tva")};
    s.readBackAfterPost = false;
    s.columns = {col("tip_tratare_tva", "TipTratareTVA"),
                 col("den_tip_tratare_tva", "Denumire"),
                 col("da_nu_jurnal_cump", "JurnalCump"),
                 col("da_nu_jurnal_vanz", "JurnalVanz"),
                 col("da_nu_tva_mare", "TVAmare"),
                 col("da_nu_tva_mic", "TVAmic"),
                 col("da_nu_tva_zero", "TVAzero"),
                 col("discontinued", "Discontinued"),
                 col("tip_tratare_tva_sup", "TipTratareTVAsup"),
                 col("vatex_code", "VatexCode")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    // Each entry ties a column to the screen its ellipsis opens. The inner pair reads from chooser
    // to row: picking a type in TfrmTipTratareTVAsup takes that screen's tip_tratare_tva and puts
    // it into this row's tip_tratare_tva_sup, leaving the row's own tip_tratare_tva alone. The
    // second entry takes vVatexCode, a name the chooser supplies and not a column of this table,
    // into vatex_code. Swapping the names of a pair would reverse the copy.
    s.lookups = {Lookup{{QStringLiteral("tip_tratare_tva_sup")},
                        QStringLiteral("TfrmTipTratareTVAsup"),
                        {{QStringLiteral("tip_tratare_tva"), QStringLiteral("tip_tratare_tva_sup")}},
                        {},
                        {}},
                 Lookup{{QStringLiteral("vatex_code")},
                        QStringLiteral("TfrmVatexEU"),
                        {{QStringLiteral("vVatexCode"), QStringLiteral("vatex_code")}},
                        {},
                        {}}};
    return s;
}

// The parent-type chooser; a type may be chosen as its own parent.
NomenclatureSpec specTfrmTipTratareTVAsup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTipTratareTVAsup");
    s.caption = QStringLiteral("frmTipTratareTVAsup");
    s.datasetName = QStringLiteral("dsTipTratareTVAsup");
    // The chooser must return tip_tratare_tva under exactly this name, because the lookup in
    // specTfrmTipTratareTVA reads it by name. There is no where clause, so discontinued types and
    // the type being edited are offered too. No s.columns is set, unlike in the other specs here.
    s.sql = QStringLiteral(
        R"(select tip_tratare_tva, den_tip_tratare_tva, discontinued from tip_tratare_tva order by tip_tratare_tva)");
    s.readOnly = true;
    s.navigatorButtons = NavMoves | NavRefresh;
    s.showRefresh = ShowRefresh::Requery;
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

// Describes an editable two-column list keyed by tip_deductibilitate. That code is both the sort
// order and the key, so changing it on a row changes the row's identity as well as its place in
// the list.
NomenclatureSpec specTfrmTip_deductibilitate()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmTip_deductibilitate");
    s.caption = QStringLiteral("frmTip_deductibilitate");
    s.datasetName = QStringLiteral("dsTip_deductibilitate");
    s.sql = QStringLiteral(R"(select * from tip_deductibilitate order by tip_deductibilitate)");
    s.updateTable = QStringLiteral("tip_deductibilitate");
    s.keyFields = {QStringLiteral("tip_deductibilitate")};
    s.columns = {col("tip_deductibilitate", "TipDeductibilitate"),
                 col("den_tip_deductibilitate", "DenumireTipDeductibilitate")};
    s.inactiveFilter = InactiveFilter::None; // the table has no inactive flag
    s.guard = CloseGuard::State;
    return s;
}

// Financing source and budget chapter of the latest budget: the lines of the
// "BVC_B" budgets dated on or after the latest such budget.
NomenclatureSpec specTfrmbuget_lookup()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmbuget_lookup");
    s.caption = QStringLiteral("frmbuget_lookup");
    s.datasetName = QStringLiteral("dsbuget_lookup");
    // The date limit comes from the doc headers while the listed pairs come from the doc_bvc
    // lines. If the latest BVC_B header is dated 1 March, lines of 1 March or later count and
    // those of 1 February do not; distinct then shows a source and chapter used by several lines
    // once. Without any BVC_B header max() is null, the comparison is never true and the list is
    // empty.
    s.sql = QStringLiteral(R"(
select distinct doc_bvc.sursa_finantare,doc_bvc.capitol_bugetar from doc_bvc
where doc_bvc.tip_doc = 'BVC_B'
  and doc_bvc.data_doc >= (select max(doc.data_doc) from doc where doc.tip_doc = 'BVC_B')
order by doc_bvc.sursa_finantare, doc_bvc.capitol_bugetar
)");
    s.readOnly = true;
    s.navigatorButtons = NavNone;
    s.columns = {colReadOnly("sursa_finantare"), col("capitol_bugetar")};
    s.inactiveFilter = InactiveFilter::None;
    s.translate = false;
    return s;
}

// Budget chapters: only the active ones show each time the screen opens,
// even after the user switched the filter off the time before.
NomenclatureSpec specTfrmcapitol_bugetar()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("Tfrmcapitol_bugetar");
    s.caption = QStringLiteral("frmcapitol_bugetar");
    s.datasetName = QStringLiteral("dscapitol_bugetar");
    s.sql = QStringLiteral(R"(select * from capitol_bugetar order by capitol_bugetar)");
    s.updateTable = QStringLiteral("capitol_bugetar");
    s.keyFields = {QStringLiteral("capitol_bugetar")};
    s.readBackAfterPost = false;
    // capitol_bugetar_sup sits in the grid as an ordinary column: no lookup is attached to it
    // here, unlike the parent type in specTfrmTipTratareTVA. The discontinued flag is what tells
    // active chapters from inactive ones for the filter set below.
    s.columns = {col("capitol_bugetar", "CapitolBugetar"), col("den_capitol_bugetar", "DenumireCapitolBugetar"),
                 col("capitol_bugetar_sup", "CapitolBugetarSup"), col("discontinued", "Inactiv")};
    s.appendBelowLast = false;
    s.showRefresh = ShowRefresh::Requery;
    s.inactiveFilter = InactiveFilter::OnEveryShow;
    s.guard = CloseGuard::State;
    s.translate = false;
    return s;
}

// Describes an editable list in which the delivery mode's own text is the key; apart from the
// inactive flag the grid shows nothing else, so renaming a mode means changing its key.
NomenclatureSpec specTfrmModLivrareMarfa()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmModLivrareMarfa");
    s.caption = QStringLiteral("frmModLivrareMarfa");
    s.datasetName = QStringLiteral("dsModLivrareMarfa");
    s.sql = QStringLiteral(R"(select * from mod_livrare_marfa order by mod_livrare_marfa)");
    s.updateTable = QStringLiteral("mod_livrare_marfa");
    s.keyFields = {QStringLiteral("mod_livrare_marfa")};
    s.readBackAfterPost = false;
    s.columns = {col("mod_livrare_marfa", "ModLivrareMarfa"), col("discontinued", "Inactiv")};
    // The only spec in this file that gives new rows a default. The inactive filter is not set
    // here either, so the one built into NomenclatureSpec applies.
    s.defaults = {defaultActive()};
    return s;
}

} // namespace

// Screens that a NomenclatureSpec describes completely go through registerNomenclature(); the
// three that have a class of their own are registered by type.
void registerVatAndLookupForms()
{
    registerNomenclature(specTfrmTip_tratare_tva());
    registerNomenclature(specTfrmTipTratareTVA());
    registerNomenclature(specTfrmTipTratareTVAsup());
    // This name and TfrmTipTratareTVAsup above are also written as plain strings in the lookups of
    // specTfrmTipTratareTVA. Renaming either registration means changing the string there too, as
    // the compiler does not check it.
    ui::registerFormClass<TfrmVatexEU>(QStringLiteral("TfrmVatexEU"));
    registerNomenclature(specTfrmTip_deductibilitate());
    registerNomenclature(specTfrmbuget_lookup());
    registerNomenclature(specTfrmcapitol_bugetar());
    registerNomenclature(specTfrmModLivrareMarfa());
    ui::registerFormClass<TfrmToDoListTipOpRezervare>(QStringLiteral("TfrmToDoListTipOpRezervare"));
    ui::registerFormClass<TfrmTip_ies_mif>(QStringLiteral("TfrmTip_ies_mif"));
}

} // namespace yrk::nomenclatures
