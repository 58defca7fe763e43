/*
 * Holds the one DocumentEvents that senders and listeners share, built at the first instance()
 * call.
 */
#include "documentevents.h"

namespace yrk::docbase {

DocumentEvents& DocumentEvents::instance()
{
    static DocumentEvents events;
    return events;
}

} // namespace yrk::docbase
