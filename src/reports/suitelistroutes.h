#pragma once
// The catalogue's routes to the suite's list forms of the customers',
// accounting, stock, fixed-asset and cost-accounting applications: rows of
// codes (or classes) and the form each opens, how, and what is set on it
// before it is shown or after it closes. A form that is not part of the program meets
// its section's message.

#include "reports/frmraport.h"

namespace yrk::reports {

// The groups of the section of `aplicatie`, in the order they are tested.
QList<DispatchGroup> suiteListRoutes(const QString& aplicatie);

// The groups of a second section of `aplicatie`, run after the first: a
// code listed there opens its second list once the first has closed.
QList<DispatchGroup> suiteListSecondRoutes(const QString& aplicatie);

} // namespace yrk::reports
