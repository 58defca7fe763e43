/*
 * Fills the form registry so that a form can be built from its class name alone. Forms with a C++
 * class of their own are entered one by one, the filter dialogs come from a table of specs, and
 * the Excel-export forms are entered by their own function.
 */
#include "reports/registerforms.h"

#include "platform/ui/form.h"
#include "reports/frmcomf_select.h"
#include "reports/frmdeclintrastat.h"
#include "reports/frmdialoglistadeclaratieintrastat.h"
#include "reports/frmexportexcel.h"
#include "reports/frmfiltru.h"
#include "reports/frmlist_clienti_incasari.h"
#include "reports/frmlistefurnizori_balante.h"
#include "reports/frmlistefurnizori_percom.h"
#include "reports/frmlistefurnizori_perfin.h"
#include "reports/frmlistefurnizori_restcomfin.h"
#include "reports/frmlistefurnladata.h"
#include "reports/frmlistrestplefecte.h"
#include "reports/frmraport.h"
#include "reports/frmraportnou.h"

namespace yrk::reports {

void registerForms()
{
    // The string is the lookup key and nothing checks it against the template argument, so a
    // misspelt one still compiles. Renaming a class means changing both, and the targets elsewhere
    // that spell the name.
    ui::registerFormClass<TfrmRaport>(QStringLiteral("TfrmRaport"));
    ui::registerFormClass<TfrmListeFurnizori_Balante>(QStringLiteral("TfrmListeFurnizori_Balante"));
    ui::registerFormClass<TfrmListeFurnizori_PerFin>(QStringLiteral("TfrmListeFurnizori_PerFin"));
    ui::registerFormClass<TfrmListeFurnizori_PerCom>(QStringLiteral("TfrmListeFurnizori_PerCom"));
    ui::registerFormClass<TfrmListeFurnizori_RestComFin>(QStringLiteral("TfrmListeFurnizori_RestComFin"));
    ui::registerFormClass<TfrmList_Clienti_Incasari>(QStringLiteral("TfrmList_Clienti_Incasari"));
    ui::registerFormClass<TfrmListeFurnLaData>(QStringLiteral("TfrmListeFurnLaData"));
    ui::registerFormClass<TfrmListRestPlEfecte>(QStringLiteral("TfrmListRestPlEfecte"));
    ui::registerFormClass<TfrmDeclIntrastat>(QStringLiteral("TfrmDeclIntrastat"));
    ui::registerFormClass<TfrmComF_select>(QStringLiteral("TfrmComF_select"));
    ui::registerFormClass<TfrmDialogListaDeclaratieIntrastat>(QStringLiteral("TfrmDialogListaDeclaratieIntrastat"));
    ui::registerFormClass<TfrmRaportNou>(QStringLiteral("TfrmRaportNou"));
    // The filter dialogs share the class TfrmFiltru and differ by their spec alone. The lambda
    // keeps its own copy of the spec, so it does not depend on the list after the loop. Each call
    // builds a new dialog.
    for (const FilterSpec& s : filterSpecs())
        ui::FormRegistry::instance().registerForm(s.className, [s] { return new TfrmFiltru(s); });
    registerExportExcelForms();
}

} // namespace yrk::reports
