#include "suite_lists/registerforms.h"

#include "platform/ui/form.h"
#include "suite_lists/accounting/accountchoosers.h"
#include "suite_lists/accounting/frmlistebalantecontabile.h"
#include "suite_lists/accounting/frmlistecontabile.h"
#include "suite_lists/frmbalanta_debitori.h"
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
    ui::registerFormClass<TfrmListeBalanteContabile>(QStringLiteral("TfrmListeBalanteContabile"));
    ui::registerFormClass<TfrmConta_select>(QStringLiteral("TfrmConta_select"));
    ui::registerFormClass<TfrmConts_select>(QStringLiteral("TfrmConts_select"));
    ui::registerFormClass<TfrmEu_punct_lucru_select>(QStringLiteral("TfrmEu_punct_lucru_select"));
    ui::registerFormClass<TfrmConta_spec_select>(QStringLiteral("TfrmConta_spec_select"));
    ui::registerFormClass<TfrmListeContabileAn>(QStringLiteral("TfrmListeContabileAn"));
    ui::registerFormClass<TfrmListeContabileSpec>(QStringLiteral("TfrmListeContabileSpec"));
    ui::registerFormClass<TfrmListeContabileLaData>(QStringLiteral("TfrmListeContabileLaData"));
}

} // namespace yrk::suite_lists
