/*
 * Makes the windows of the external invoices and customs declarations known to the form registry
 * and then registers their actions. It runs as one call and keeps no state of its own.
 */
#include "registerforms.h"

#include "externalactions.h"
#include "frmdvi.h"
#include "frmfurnizorfacturiexterne.h"
#include "frmfurnizorfacturiexterne_cauta.h"
#include "platform/ui/form.h"
#include "viewers.h"

namespace yrk::documents::external {

void registerForms()
{
    // The string is the key a form is later asked for: the search list gets
    // "TfrmFactFE_DVIasociat" by this exact text, so a changed key must be changed at its callers
    // too.
    ui::registerFormClass<TfrmFurnizorFacturiExterne>(QStringLiteral("TfrmFurnizorFacturiExterne"));
    ui::registerFormClass<TfrmFurnizorFacturiExterne_Cauta>(QStringLiteral("TfrmFurnizorFacturiExterne_Cauta"));
    ui::registerFormClass<TfrmFactFE_DVIasociat>(QStringLiteral("TfrmFactFE_DVIasociat"));
    ui::registerFormClass<TfrmDoc_creat>(QStringLiteral("TfrmDoc_creat"));
    ui::registerFormClass<TfrmDoc_poz_Marfa>(QStringLiteral("TfrmDoc_poz_Marfa"));
    ui::registerFormClass<TfrmDVI>(QStringLiteral("TfrmDVI"));
    ui::registerFormClass<TfrmDVI_Cauta>(QStringLiteral("TfrmDVI_Cauta"));
    ui::registerFormClass<TfrmDoc_LookUp_Doc>(QStringLiteral("TfrmDoc_LookUp_Doc"));
    ui::registerFormClass<TfrmVerif_baza_DVI>(QStringLiteral("TfrmVerif_baza_DVI"));
    ui::registerFormClass<TfrmFurnizori_Contare_DVI>(QStringLiteral("TfrmFurnizori_Contare_DVI"));
    registerExternalActions();
}

} // namespace yrk::documents::external
