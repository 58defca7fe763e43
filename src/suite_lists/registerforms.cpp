#include "suite_lists/registerforms.h"

#include "platform/ui/form.h"
#include "suite_lists/frmbalanta_debitori.h"
#include "suite_lists/frmlistclienti_fneinc.h"
#include "suite_lists/frmlistparteneri.h"
#include "suite_lists/frmselect_conta.h"
#include "suite_lists/stock/frmlistmiscob.h"
#include "suite_lists/stock/frmlistob_inventar.h"
#include "suite_lists/stock/frmliststoc_miscari.h"
#include "suite_lists/stock/frmliststoc_miscari_pi_pa.h"
#include "suite_lists/stock/frmliststoc_stoccrt.h"

namespace yrk::suite_lists {

void registerForms()
{
    ui::registerFormClass<TfrmBalanta_Debitori>(QStringLiteral("TfrmBalanta_Debitori"));
    ui::registerFormClass<TfrmListParteneri>(QStringLiteral("TfrmListParteneri"));
    ui::registerFormClass<TfrmListClienti_FNeinc>(QStringLiteral("TfrmListClienti_FNeinc"));
    ui::registerFormClass<TfrmSelect_Conta>(QStringLiteral("TfrmSelect_Conta"));
    ui::registerFormClass<TfrmListStoc_StocCrt>(QStringLiteral("TfrmListStoc_StocCrt"));
    ui::registerFormClass<TfrmListStoc_Miscari>(QStringLiteral("TfrmListStoc_Miscari"));
    ui::registerFormClass<TfrmListStoc_Miscari_PI_PA>(QStringLiteral("TfrmListStoc_Miscari_PI_PA"));
    ui::registerFormClass<TfrmListOb_Inventar>(QStringLiteral("TfrmListOb_Inventar"));
    ui::registerFormClass<TfrmListMiscOb>(QStringLiteral("TfrmListMiscOb"));
}

} // namespace yrk::suite_lists
