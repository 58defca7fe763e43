/*
 * Passes a caught exception on to the platform's own error reporter.
 */
#include "errorreport.h"

#include "platform/ui/dbcontrols.h"

namespace yrk::core {

void reportException(std::exception_ptr error)
{
    ui::reportException(std::move(error));
}

} // namespace yrk::core
