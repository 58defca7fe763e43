/*
 * Ties the form classes of the suite's lists to string names in the platform's form registration,
 * so that a form can be asked for by text instead of by its C++ type. It is one function in a flat
 * run of calls, with the class as template argument and its name as the string. Nothing is
 * registered at static initialisation: the pairs are made when registerForms() is called, so that
 * call has to come before any lookup that counts on these names. No form is shown here and no
 * state is kept in this namespace.
 */
#include "suite_lists/registerforms.h"

#include "platform/ui/form.h"
#include "suite_lists/accounting/accountchoosers.h"
#include "suite_lists/accounting/frmliste_intr_mifix.h"
#include "suite_lists/accounting/frmlistebalantecontabile.h"
#include "suite_lists/accounting/frmlistecontabile.h"
#include "suite_lists/accounting/frmlistecontabileper_nou.h"
#include "suite_lists/frmbalanta_debitori.h"
#include "suite_lists/frmdanulistare.h"
#include "suite_lists/frmdoc_tva_la_incasare.h"
#include "suite_lists/frmgarblocate.h"
#include "suite_lists/frmlist_clienti_balante.h"
#include "suite_lists/frmlist_clienti_emise.h"
#include "suite_lists/frmlist_clienti_moneda_raportare.h"
#include "suite_lists/frmlist_clienti_vinzari.h"
#include "suite_lists/frmlist_jurnale_vanzari.h"
#include "suite_lists/frmlistabateri.h"
#include "suite_lists/frmlistclienti_fneinc.h"
#include "suite_lists/frmlistclienti_fneinc_perscad.h"
#include "suite_lists/frmlistclienti_fneincv.h"
#include "suite_lists/frmlistparteneri.h"
#include "suite_lists/frmlistrestincasatefecte.h"
#include "suite_lists/frmlistvanzariabonamente.h"
#include "suite_lists/frmselect_conta.h"
#include "suite_lists/postcalcul/frmlist_postcalcul_per.h"
#include "suite_lists/stock/frmlistmiscob.h"
#include "suite_lists/stock/frmlistob_inventar.h"
#include "suite_lists/stock/frmliststoc_miscari.h"
#include "suite_lists/stock/frmliststoc_miscari_pi_pa.h"
#include "suite_lists/stock/frmliststoc_stoccrt.h"

namespace yrk::suite_lists {

// Takes no arguments, tests no condition and reports no result, so a call goes through the whole
// list from top to bottom. No line uses what another one produced and no name occurs twice, so the
// grouping is for the reader. A new form needs its header among the includes and its own line
// here.
void registerForms()
{
    // The compiler checks the template argument but not the text beside it. Each string repeats
    // its class name letter for letter, with case and underscores, so renaming a class means
    // changing both halves of its line.
    ui::registerFormClass<TfrmBalanta_Debitori>(QStringLiteral("TfrmBalanta_Debitori"));
    ui::registerFormClass<TfrmListParteneri>(QStringLiteral("TfrmListParteneri"));
    ui::registerFormClass<TfrmListClienti_FNeinc>(QStringLiteral("TfrmListClienti_FNeinc"));
    // Not to be confused with TfrmConta_select further down: the same words in another order, but
    // a separate class under a separate name.
    ui::registerFormClass<TfrmSelect_Conta>(QStringLiteral("TfrmSelect_Conta"));
    ui::registerFormClass<TfrmListClienti_FNeincV>(QStringLiteral("TfrmListClienti_FNeincV"));
    ui::registerFormClass<TfrmListClienti_FNeinc_PerScad>(QStringLiteral("TfrmListClienti_FNeinc_PerScad"));
    ui::registerFormClass<TfrmListRestIncasatEfecte>(QStringLiteral("TfrmListRestIncasatEfecte"));
    ui::registerFormClass<TfrmGarBlocate>(QStringLiteral("TfrmGarBlocate"));
    ui::registerFormClass<TfrmListAbateri>(QStringLiteral("TfrmListAbateri"));
    ui::registerFormClass<TfrmList_Clienti_Moneda_Raportare>(QStringLiteral("TfrmList_Clienti_Moneda_Raportare"));
    ui::registerFormClass<TfrmListVanzariAbonamente>(QStringLiteral("TfrmListVanzariAbonamente"));
    ui::registerFormClass<TfrmList_Jurnale_Vanzari>(QStringLiteral("TfrmList_Jurnale_Vanzari"));
    ui::registerFormClass<TfrmList_Clienti_Emise>(QStringLiteral("TfrmList_Clienti_Emise"));
    ui::registerFormClass<TfrmList_Clienti_Vinzari>(QStringLiteral("TfrmList_Clienti_Vinzari"));
    ui::registerFormClass<TfrmList_Clienti_Balante>(QStringLiteral("TfrmList_Clienti_Balante"));
    ui::registerFormClass<TfrmDaNuListare>(QStringLiteral("TfrmDaNuListare"));
    ui::registerFormClass<TfrmDoc_TVA_la_incasare>(QStringLiteral("TfrmDoc_TVA_la_incasare"));
    ui::registerFormClass<TfrmListeBalanteContabile>(QStringLiteral("TfrmListeBalanteContabile"));
    ui::registerFormClass<TfrmConta_select>(QStringLiteral("TfrmConta_select"));
    // Differs from the line before by one letter, Conts against Conta, in both the type and the
    // string. A slip in the string alone would still compile.
    ui::registerFormClass<TfrmConts_select>(QStringLiteral("TfrmConts_select"));
    ui::registerFormClass<TfrmEu_punct_lucru_select>(QStringLiteral("TfrmEu_punct_lucru_select"));
    ui::registerFormClass<TfrmConta_spec_select>(QStringLiteral("TfrmConta_spec_select"));
    ui::registerFormClass<TfrmListStoc_StocCrt>(QStringLiteral("TfrmListStoc_StocCrt"));
    ui::registerFormClass<TfrmListStoc_Miscari>(QStringLiteral("TfrmListStoc_Miscari"));
    ui::registerFormClass<TfrmListStoc_Miscari_PI_PA>(QStringLiteral("TfrmListStoc_Miscari_PI_PA"));
    ui::registerFormClass<TfrmListOb_Inventar>(QStringLiteral("TfrmListOb_Inventar"));
    ui::registerFormClass<TfrmListMiscOb>(QStringLiteral("TfrmListMiscOb"));
    // The class derives from listbase::TListForm, and its constructor can be called without
    // arguments because the parent defaults to null.
    ui::registerFormClass<TfrmList_postcalcul_per>(QStringLiteral("TfrmList_postcalcul_per"));
    ui::registerFormClass<TfrmListeContabileAn>(QStringLiteral("TfrmListeContabileAn"));
    ui::registerFormClass<TfrmListeContabileSpec>(QStringLiteral("TfrmListeContabileSpec"));
    ui::registerFormClass<TfrmListeContabileLaData>(QStringLiteral("TfrmListeContabileLaData"));
    ui::registerFormClass<TfrmListeContabilePer_nou>(QStringLiteral("TfrmListeContabilePer_nou"));
    ui::registerFormClass<TfrmListe_Intr_MiFix>(QStringLiteral("TfrmListe_Intr_MiFix"));
}

} // namespace yrk::suite_lists
