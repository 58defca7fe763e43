#pragma once

namespace yrk::nomenclatures {

// Registers every nomenclature screen with the form registry under its class
// name ("TfrmMoneda", "TfrmJudet" ...). The program calls it once at start-up.
void registerForms();

// The screens of each group, registered by registerForms().
void registerGeographyForms();
void registerCurrencyForms();
void registerAccountForms();
void registerCompanyForms();
void registerVatAndLookupForms();
void registerListForms();
void registerInternalOrderForms();
void registerDocumentTypeForms();
void registerCostObjectForms();
void registerOwnCompanyForms();

} // namespace yrk::nomenclatures
