/*
 * Fills the form registry with the supplier invoice screens, each class stored under its own name
 * as a string, then hands over to the receipt and print actions to register themselves.
 */
#include "registerforms.h"

#include "frmdatalist.h"
#include "frmdocpozinitial.h"
#include "frmfurnizorfactfi.h"
#include "frmfurnizorfactfi_cauta.h"
#include "frmfurnizorfacturiinterne.h"
#include "frmfurnizorfacturiinterne_cauta.h"
#include "platform/ui/form.h"
#include "receiptactions.h"

namespace yrk::invoices {

void registerForms()
{
    ui::registerFormClass<TfrmFurnizorFactFI_Cauta>(QStringLiteral("TfrmFurnizorFactFI_Cauta"));
    ui::registerFormClass<TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    ui::registerFormClass<TfrmFurnizorFacturiInterne>(QStringLiteral("TfrmFurnizorFacturiInterne"));
    ui::registerFormClass<TfrmFurnizorFacturiInterne_Cauta>(QStringLiteral("TfrmFurnizorFacturiInterne_Cauta"));
    ui::registerFormClass<TfrmDocPozInitial>(QStringLiteral("TfrmDocPozInitial"));
    // This one goes in as a nomenclature built from a spec, so it needs no form class of its own
    // here.
    nomenclatures::registerNomenclature(specTfrmTip_doc_fel());
    ui::registerFormClass<TfrmDataList>(QStringLiteral("TfrmDataList"));
    ui::registerFormClass<TfrmData_list>(QStringLiteral("TfrmData_list"));
    registerReceiptActions();
    registerPrintActions();
}

} // namespace yrk::invoices
