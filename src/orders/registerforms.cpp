/*
 * Fills the registries through which other screens reach the order windows. Form classes go to
 * ui::registerFormClass with a string key, while windows described by data go to
 * nomenclatures::registerNomenclature with the value a spec function returns. One function makes
 * these calls in a single pass, then hands over to five more register functions for the remaining
 * groups. It keeps no state and returns nothing.
 */
#include "registerforms.h"

#include "contractanalyses.h"
#include "frmanalizanecesaraprovizionat.h"
#include "frmcerereaprovizionare.h"
#include "frmcmrfurn.h"
#include "frmdocpoztradus.h"
#include "frmfurnizorcomanda.h"
#include "frmfurnizorcomanda_cauta.h"
#include "frmfurnizorcomanda_cauta_pg.h"
#include "frmfurnizorcomanda_pg.h"
#include "frmfurnizorcomandatransport.h"
#include "frmfurnizorcontract.h"
#include "frmfurnizorcontract_leasing.h"
#include "frmprogramachizitii.h"
#include "orderactions.h"
#include "orderlists.h"
#include "ordermail.h"
#include "platform/ui/form.h"

namespace yrk::orders {

// The compiler does not compare the quoted name with the template type, so a misspelled key still
// builds and the form is then not found under the name its callers use. When adding or renaming a
// form, change both together.
void registerForms()
{
    ui::registerFormClass<TfrmRuta>(QStringLiteral("TfrmRuta"));
    ui::registerFormClass<TfrmDocSursa>(QStringLiteral("TfrmDocSursa"));
    ui::registerFormClass<TfrmArticol_component_aleg>(QStringLiteral("TfrmArticol_component_aleg"));
    // No key is visible for these entries: whatever identifies such a window travels inside the
    // value its spec function returns.
    nomenclatures::registerNomenclature(specTfrmComanda_ContractF());
    nomenclatures::registerNomenclature(specTfrmDocGenerateCmdF());
    nomenclatures::registerNomenclature(specTfrmPreturi_Furnizor_show());
    nomenclatures::registerNomenclature(specTfrmAlegeDoc_de_copiat());
    ui::registerFormClass<TfrmDocPozTradus>(QStringLiteral("TfrmDocPozTradus"));
    ui::registerFormClass<TfrmMesajeTransmitereEmail>(QStringLiteral("TfrmMesajeTransmitereEmail"));
    ui::registerFormClass<TfrmFurnizorComanda_pg>(QStringLiteral("TfrmFurnizorComanda_pg"));
    ui::registerFormClass<TfrmFurnizorComanda_Cauta_pg>(QStringLiteral("TfrmFurnizorComanda_Cauta_pg"));
    ui::registerFormClass<TfrmFurnizorComanda>(QStringLiteral("TfrmFurnizorComanda"));
    ui::registerFormClass<TfrmFurnizorComanda_Cauta>(QStringLiteral("TfrmFurnizorComanda_Cauta"));
    ui::registerFormClass<TfrmCMRfurn>(QStringLiteral("TfrmCMRfurn"));
    ui::registerFormClass<TfrmFurnizorComandaTransport>(QStringLiteral("TfrmFurnizorComandaTransport"));
    ui::registerFormClass<TfrmFurnizorComandaTransport_Cauta>(QStringLiteral("TfrmFurnizorComandaTransport_Cauta"));
    nomenclatures::registerNomenclature(specTfrmGenerate_din_ComandaTransport());
    nomenclatures::registerNomenclature(specTfrmOra());
    nomenclatures::registerNomenclature(specTfrmMinut());
    ui::registerFormClass<TfrmCerereAprovizionare>(QStringLiteral("TfrmCerereAprovizionare"));
    ui::registerFormClass<TfrmAproviz_msg>(QStringLiteral("TfrmAproviz_msg"));
    ui::registerFormClass<TfrmAnalizaNecesarAprovizionat>(QStringLiteral("TfrmAnalizaNecesarAprovizionat"));
    ui::registerFormClass<TfrmNecesar_Cauta>(QStringLiteral("TfrmNecesar_Cauta"));
    ui::registerFormClass<TfrmFurnizor_select>(QStringLiteral("TfrmFurnizor_select"));
    // The windows these functions register do not appear in the list above. Look inside them
    // before adding a class here, so that it is not registered twice.
    registerContractForms();
    registerLeasingForms();
    registerProgramForms();
    registerContractAnalyses();
    registerOrderActions();
}

} // namespace yrk::orders
