/*
 * Fans one start-up call out to the registration function of each group; a group without a call
 * here never gets its screens registered.
 */
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

void registerForms()
{
    registerGeographyForms();
    registerCurrencyForms();
    registerAccountForms();
    registerCompanyForms();
    registerVatAndLookupForms();
    registerListForms();
    registerInternalOrderForms();
    registerDocumentTypeForms();
    registerCostObjectForms();
    registerOwnCompanyForms();
}

} // namespace yrk::nomenclatures
