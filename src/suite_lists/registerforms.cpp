#include "suite_lists/registerforms.h"

#include "platform/ui/form.h"
#include "suite_lists/frmbalanta_debitori.h"
#include "suite_lists/frmdanulistare.h"
#include "suite_lists/frmdoc_tva_la_incasare.h"
#include "suite_lists/frmlist_clienti_emise.h"
#include "suite_lists/frmlist_clienti_vinzari.h"
#include "suite_lists/frmlist_jurnale_vanzari.h"
#include "suite_lists/frmlistclienti_fneinc.h"
#include "suite_lists/frmlistparteneri.h"
#include "suite_lists/frmselect_conta.h"

namespace yrk::suite_lists {

void registerForms()
{
    ui::registerFormClass<TfrmBalanta_Debitori>(QStringLiteral("TfrmBalanta_Debitori"));
    ui::registerFormClass<TfrmListParteneri>(QStringLiteral("TfrmListParteneri"));
    ui::registerFormClass<TfrmListClienti_FNeinc>(QStringLiteral("TfrmListClienti_FNeinc"));
    ui::registerFormClass<TfrmSelect_Conta>(QStringLiteral("TfrmSelect_Conta"));
    ui::registerFormClass<TfrmList_Jurnale_Vanzari>(QStringLiteral("TfrmList_Jurnale_Vanzari"));
    ui::registerFormClass<TfrmList_Clienti_Emise>(QStringLiteral("TfrmList_Clienti_Emise"));
    ui::registerFormClass<TfrmList_Clienti_Vinzari>(QStringLiteral("TfrmList_Clienti_Vinzari"));
    ui::registerFormClass<TfrmDaNuListare>(QStringLiteral("TfrmDaNuListare"));
    ui::registerFormClass<TfrmDoc_TVA_la_incasare>(QStringLiteral("TfrmDoc_TVA_la_incasare"));
}

} // namespace yrk::suite_lists
