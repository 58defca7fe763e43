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
}

} // namespace yrk::nomenclatures
