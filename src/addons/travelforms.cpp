/*
 * Makes the travel agency's and auction house's windows known under their class names, so that
 * they can be opened by a name given as text. The voucher nomenclatures and the invoice actions
 * have registration functions of their own, which are called from here.
 */
#include "addons/travelforms.h"

#include "addons/frmanalizavouchere_turism.h"
#include "addons/frmbilete.h"
#include "addons/frmvoucher_turism.h"
#include "addons/frmvoucher_turism_cauta.h"
#include "addons/reservationforms.h"
#include "addons/travelactions.h"
#include "addons/vouchernomenclatures.h"

namespace yrk::addons {

void registerTravelForms()
{
    using ui::registerFormClass;
    registerVoucherNomenclatures();
    // The text is not checked against the template argument by the compiler: renaming a class
    // means changing both.
    registerFormClass<TfrmVoucher_turism>(QStringLiteral("TfrmVoucher_turism"));
    registerFormClass<TfrmVoucher_turism_Cauta>(QStringLiteral("TfrmVoucher_turism_Cauta"));
    registerFormClass<TfrmAnalizaVouchere_turism>(QStringLiteral("TfrmAnalizaVouchere_turism"));
    registerFormClass<TfrmBilete>(QStringLiteral("TfrmBilete"));
    registerFormClass<TfrmToDoListAgTurismRezervare>(QStringLiteral("TfrmToDoListAgTurismRezervare"));
    registerFormClass<TfrmImportCurseAvioaneExcel>(QStringLiteral("TfrmImportCurseAvioaneExcel"));
    registerTravelActions();
}

} // namespace yrk::addons
