/*
 * Enters both dialogs in the form registry under their class names. Only the functions are handed
 * over; a window is built on request.
 */
#include "gridtools/registerforms.h"

#include "gridtools/frm_export_grid.h"
#include "gridtools/frmgridstyle.h"
#include "platform/ui/form.h"

namespace yrk::gridtools {

void registerForms()
{
    ui::FormRegistry::instance().registerForm(QStringLiteral("Tfrm_Export_Grid"), [] { return creazaFrmExportGrid(); });
    ui::FormRegistry::instance().registerForm(QStringLiteral("TfrmGridStyle"), [] { return creazaFrmGridStyle(); });
}

} // namespace yrk::gridtools
