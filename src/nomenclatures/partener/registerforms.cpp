/*
 * Gives the form registry the partner screens by class name, first those with a class of their
 * own, then the satellites and panels through their own registration functions.
 */
#include "nomenclatures/partener/registerforms.h"

#include "nomenclatures/partener/frmcorectaredanupersoanajuridica.h"
#include "nomenclatures/partener/frmentitatipublice.h"
#include "nomenclatures/partener/frmpartener.h"
#include "nomenclatures/partener/frmpartenercifraafaceri.h"
#include "nomenclatures/partener/frmpartenerexportdate.h"
#include "nomenclatures/partener/frmpartenerforma.h"
#include "nomenclatures/partener/panoupartener.h"
#include "nomenclatures/partener/satelitpartener.h"

namespace yrk::nomenclatures::partener {

void registerForms()
{
    // Lookups name screens by these strings: the work-point list gives "TfrmPartener" as its
    // partner chooser, so a name changed here has to change there too.
    ui::registerFormClass<TfrmPartener>(QStringLiteral("TfrmPartener"));
    ui::registerFormClass<TfrmPartenerForma>(QStringLiteral("TfrmPartenerForma"));
    ui::registerFormClass<TfrmPartenerCifraAfaceri>(QStringLiteral("TfrmPartenerCifraAfaceri"));
    ui::registerFormClass<TfrmPartenerExportDate>(QStringLiteral("TfrmPartenerExportDate"));
    ui::registerFormClass<TfrmCorectareDaNuPersoanaJuridica>(QStringLiteral("TfrmCorectareDaNuPersoanaJuridica"));
    ui::registerFormClass<TfrmEntitatiPublice>(QStringLiteral("TfrmEntitatiPublice"));
    registerSateliti();
    registerPanouri();
}

} // namespace yrk::nomenclatures::partener
