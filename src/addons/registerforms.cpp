/*
 * Binds window classes to the strings under which the form registry finds them, so that one window
 * can ask for another by name instead of holding a pointer to it. Most classes are registered
 * directly, one nomenclature through its specification, and two helpers add groups of their own.
 * The call has to come before the first lookup of one of these names.
 */
#include "addons/registerforms.h"

#include "addons/authorrows.h"
#include "addons/bookdata.h"
#include "addons/frmcontractedrepturiautor.h"
#include "addons/frmcontractedrepturiautornou.h"
#include "addons/frminventarierepad.h"
#include "addons/frminventarierepad_cauta.h"
#include "addons/frmstoccurentcumulatfz.h"
#include "addons/retailchecks.h"
#include "addons/retailcorrections.h"
#include "addons/royaltyanalyses.h"
#include "addons/travelforms.h"
#include "nomenclatures/nomenclatureform.h"

namespace yrk::addons {

void registerForms()
{
    using ui::registerFormClass;
    // The key repeats the class name letter for letter. A lookup passes the same text, so a
    // renamed class needs its key and its callers changed together.
    registerFormClass<TfrmAnalizaAdaosuri>(QStringLiteral("TfrmAnalizaAdaosuri"));
    registerFormClass<TfrmAnalizaPromotii>(QStringLiteral("TfrmAnalizaPromotii"));
    registerFormClass<TfrmAnalizaCodEanDublate>(QStringLiteral("TfrmAnalizaCodEanDublate"));
    registerFormClass<TfrmMonitorizareEroriCBPretVanz>(QStringLiteral("TfrmMonitorizareEroriCBPretVanz"));
    registerFormClass<TfrmArticoleCodBareNeconforme>(QStringLiteral("TfrmArticoleCodBareNeconforme"));
    registerFormClass<TfrmCorectarePreturiVanzareLipsa>(QStringLiteral("TfrmCorectarePreturiVanzareLipsa"));
    registerFormClass<TfrmCorectareCodurideBareLipsa>(QStringLiteral("TfrmCorectareCodurideBareLipsa"));
    registerFormClass<TfrmStocCurentCumulatFz>(QStringLiteral("TfrmStocCurentCumulatFz"));
    registerFormClass<TfrmInventarierePad>(QStringLiteral("TfrmInventarierePad"));
    registerFormClass<TfrmInventarierePad_Cauta>(QStringLiteral("TfrmInventarierePad_Cauta"));
    registerFormClass<TfrmArticolAlteInformatii>(QStringLiteral("TfrmArticolAlteInformatii"));
    registerFormClass<TfrmArtAutoriCarte>(QStringLiteral("TfrmArtAutoriCarte"));
    registerFormClass<TfrmArticolComInt>(QStringLiteral("TfrmArticolComInt"));
    // No key is passed here: a nomenclature's specification carries its own className.
    nomenclatures::registerNomenclature(specDrepturiAutorRegCalcul());
    registerFormClass<TfrmContracteDrepturiAutor_Nou>(QStringLiteral("TfrmContracteDrepturiAutor_Nou"));
    registerFormClass<TfrmComenziInterneTipografie>(QStringLiteral("TfrmComenziInterneTipografie"));
    registerFormClass<TfrmContracteDrepturiAutorNou>(QStringLiteral("TfrmContracteDrepturiAutorNou"));
    registerRoyaltyForms();
    registerTravelForms();
}

} // namespace yrk::addons
