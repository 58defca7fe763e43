#include "registerforms.h"

#include "documentlists.h"
#include "frmcontinut_doc.h"
#include "frmdocsursafurnizor.h"
#include "frmgenerareavizstorno.h"
#include "frmselectfurnizor.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/ui/form.h"
#include "sourceactions.h"

namespace yrk::documents {

void registerForms()
{
    ui::registerFormClass<TfrmDocSursaFurnizor>(QStringLiteral("TfrmDocSursaFurnizor"));
    ui::registerFormClass<TfrmContinut_Doc>(QStringLiteral("TfrmContinut_Doc"));
    ui::registerFormClass<TfrmGenerareAvizStorno>(QStringLiteral("TfrmGenerareAvizStorno"));
    ui::registerFormClass<TfrmSelectFurnizor>(QStringLiteral("TfrmSelectFurnizor"));
    nomenclatures::registerNomenclature(specTfrmAlegeDoc());
    nomenclatures::registerNomenclature(specTfrmDocCreare());
    nomenclatures::registerNomenclature(specTfrmDoc_creare());
    nomenclatures::registerNomenclature(specTfrmComandaContractFurnizor());
    nomenclatures::registerNomenclature(specTfrmDiscountAlteTransport());
    registerActions();
}

} // namespace yrk::documents
