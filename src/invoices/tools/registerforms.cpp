#include "registerforms.h"

#include "frmcopieredocf.h"
#include "frmdocpozcomponent.h"
#include "goodslinks.h"
#include "invoiceactions.h"
#include "payments/frmdocpozdetpostc.h"
#include "platform/ui/form.h"
#include "pricetools.h"
#include "reductions.h"

namespace yrk::invoicetools {

void registerForms()
{
    registerReductions();
    registerCopies();
    registerInvoiceActions();
    registerPriceTools();
    registerGoodsLinks();
    ui::registerFormClass<TfrmDoc_poz_component>(QStringLiteral("TfrmDoc_poz_component"));
    // The older editors' cost-accounting lines of a position are the same
    // screen as the newer editor's.
    ui::registerFormClass<payments::TfrmDocPozDetPostc>(QStringLiteral("TfrmDoc_poz_det_postc"));
}

} // namespace yrk::invoicetools
