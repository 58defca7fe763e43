#pragma once

namespace yrk::nomenclatures::articol {

// Registers the article screens with the form registry under their class
// names: the article form, search list and update grid, the re-pricing,
// price history and receipts windows, the supplier price lists, the
// classification and tax-code nomenclatures and the article satellites.
void registerForms();

// The screens of each group, registered by registerForms().
void registerClasificareForms();
void registerSatelitiForms();
void registerCoduriTaxeForms();
void registerPreturiForms();
void registerIstoricIntrariForms();

} // namespace yrk::nomenclatures::articol
