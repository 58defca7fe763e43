#pragma once
// The program reports failures the way every screen does.

#include "platform/ui/errorreport.h"

namespace yrk::core {

using ui::reportException;
using ui::runReported;

} // namespace yrk::core
