/*
 * Gathers the form registration of the program's subsystems behind one call that does its work
 * once per process. Each subsystem keeps its own list of screens; this code only fixes the order
 * in which they are asked. A new subsystem needs its header included and its call added to the
 * sequence.
 */
#include "registerall.h"

#include "addons/registerforms.h"
#include "analyses/registerforms.h"
#include "core/registerforms.h"
#include "documents/external/registerforms.h"
#include "documents/holding/registerforms.h"
#include "documents/registerforms.h"
#include "gridtools/registerforms.h"
#include "importers/registerforms.h"
#include "invoices/registerforms.h"
#include "invoices/tools/registerforms.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/eu/registerforms.h"
#include "nomenclatures/partener/registerforms.h"
#include "nomenclatures/registerforms.h"
#include "orders/registerforms.h"
#include "payments/registerforms.h"
#include "reports/registerforms.h"
#include "services/mail/frmvizualizareemail.h"
#include "suite_lists/registerforms.h"

namespace yrk::app {

void registerAllForms()
{
    static bool done = false;
    if (done)
        return;
    // Set before the calls, so a nested call returns at once. It also means that a registration
    // which throws is not repeated by a later call.
    done = true;
    core::registerForms();
    gridtools::registerForms();
    nomenclatures::registerForms();
    nomenclatures::partener::registerForms();
    nomenclatures::articol::registerForms();
    nomenclatures::eu::registerForms();
    services::mail::registerForms();
    invoices::registerForms();
    payments::registerForms();
    documents::registerForms();
    documents::holding::registerForms();
    importers::registerForms();
    invoicetools::registerForms();
    documents::external::registerForms();
    reports::registerForms();
    suite_lists::registerForms();
    orders::registerForms();
    addons::registerForms();
    analyses::registerForms();
}

} // namespace yrk::app
