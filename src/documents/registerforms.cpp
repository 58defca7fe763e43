/*
 * Ties the class names of the document dialogs to their C++ types and adds the choosers and editor
 * actions that go with them. Forms are registered under a string, choosers through a
 * specification, and actions through registerActions() and registerNoteActions(). Code that later
 * opens one of these by name, such as generareDinSurse() or docBaza(), relies on registerForms()
 * having run first.
 */
#include "registerforms.h"

#include "documentlists.h"
#include "frmavz_f.h"
#include "frmavz_f_cauta.h"
#include "frmavz_ffactfi.h"
#include "frmcontinut_doc.h"
#include "frmdoc_sursaf.h"
#include "frmdocsursafurnizor.h"
#include "frmfurnizorfactnesosite.h"
#include "frmfurnizorfactnesosite_cauta.h"
#include "frmgenerareavizstorno.h"
#include "frmselectfurnizor.h"
#include "frmstoc_curent_map.h"
#include "frmstoccurentmap.h"
#include "nomenclatures/nomenclatureform.h"
#include "noteactions.h"
#include "platform/ui/form.h"
#include "sourceactions.h"

namespace yrk::documents {

void registerForms()
{
    // The string is the key that callers pass to form<T>() or put in DialogGenerare::dialogClass.
    // The compiler does not check it against the class, so a renamed form needs its registration
    // and its callers changed together.
    ui::registerFormClass<TfrmDocSursaFurnizor>(QStringLiteral("TfrmDocSursaFurnizor"));
    ui::registerFormClass<TfrmDoc_SursaF>(QStringLiteral("TfrmDoc_SursaF"));
    ui::registerFormClass<TfrmContinut_Doc>(QStringLiteral("TfrmContinut_Doc"));
    ui::registerFormClass<TfrmGenerareAvizStorno>(QStringLiteral("TfrmGenerareAvizStorno"));
    ui::registerFormClass<TfrmSelectFurnizor>(QStringLiteral("TfrmSelectFurnizor"));
    nomenclatures::registerNomenclature(specTfrmAlegeDoc());
    nomenclatures::registerNomenclature(specTfrmDocCreare());
    nomenclatures::registerNomenclature(specTfrmDoc_creare());
    nomenclatures::registerNomenclature(specTfrmComandaContractFurnizor());
    nomenclatures::registerNomenclature(specTfrmDiscountAlteTransport());
    registerActions();
    ui::registerFormClass<TfrmAVZ_F>(QStringLiteral("TfrmAVZ_F"));
    ui::registerFormClass<TfrmAVZ_F_Cauta>(QStringLiteral("TfrmAVZ_F_Cauta"));
    ui::registerFormClass<TfrmStocCurentMAP>(QStringLiteral("TfrmStocCurentMAP"));
    ui::registerFormClass<TfrmStoc_curent_map>(QStringLiteral("TfrmStoc_curent_map"));
    ui::registerFormClass<TfrmFurnizorFactNesosite>(QStringLiteral("TfrmFurnizorFactNesosite"));
    ui::registerFormClass<TfrmFurnizorFactNesosite_Cauta>(QStringLiteral("TfrmFurnizorFactNesosite_Cauta"));
    ui::registerFormClass<TfrmAVZ_FFactFI>(QStringLiteral("TfrmAVZ_FFactFI"));
    ui::registerFormClass<TfrmVerifAVZ_FFactFI>(QStringLiteral("TfrmVerifAVZ_FFactFI"));
    registerNoteActions();
}

} // namespace yrk::documents
