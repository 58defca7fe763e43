#pragma once

namespace yrk::documents::holding {

// Registers the group-company screens, the supplier invoices from payment
// orders, and the invoice editors' action that fills an invoice from a group
// order.
void registerForms();

} // namespace yrk::documents::holding
