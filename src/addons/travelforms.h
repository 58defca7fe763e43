#pragma once

namespace yrk::addons {

// Registers the travel agency's and the auction house's windows and actions:
// the vouchers with their nomenclatures and analysis, the ticket chooser,
// the reservation to-do list, the flight import and the invoice actions.
void registerTravelForms();

} // namespace yrk::addons
