#include "registerforms.h"

#include "choosers/multiselect.h"
#include "frmalegetipizat.h"
#include "platform/ui/form.h"

namespace yrk::core {

void registerForms()
{
    // The core's choosers and dialogs register here as they are written.
    registerChoosers();
    ui::registerFormClass<TfrmAlegeTipizat>(QStringLiteral("TfrmAlegeTipizat"));
}

} // namespace yrk::core
