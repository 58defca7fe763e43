#include "registerforms.h"

#include "platform/ui/form.h"

namespace yrk::core {

void registerForms()
{
    // The core's choosers and dialogs register here as they are written.
}

} // namespace yrk::core
