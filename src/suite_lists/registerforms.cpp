#include "suite_lists/registerforms.h"

#include "platform/ui/form.h"
#include "suite_lists/frmbalanta_debitori.h"
#include "suite_lists/frmlistparteneri.h"

namespace yrk::suite_lists {

void registerForms()
{
    ui::registerFormClass<TfrmBalanta_Debitori>(QStringLiteral("TfrmBalanta_Debitori"));
    ui::registerFormClass<TfrmListParteneri>(QStringLiteral("TfrmListParteneri"));
}

} // namespace yrk::suite_lists
