#include "registerforms.h"

#include "frmimportdocpozfromclipboard.h"
#include "importexcelform.h"
#include "members.h"
#include "positionactions.h"

namespace yrk::importers {

void registerForms()
{
    auto& reg = ui::FormRegistry::instance();
    for (const ImportExcelSpec& s : importExcelMembers()) {
        const ImportExcelSpec spec = s;
        reg.registerForm(s.className, [spec] { return new ImportExcelForm(spec); });
    }
    ui::registerFormClass<TfrmImportDedadodidevori_FactFI_excel>(QStringLiteral("TfrmImportDedadodidevori_FactFI_excel"));
    ui::registerFormClass<TfrmImportSpecificFurn>(QStringLiteral("TfrmImportSpecificFurn"));
    ui::registerFormClass<TfrmImportDocPozFromClipBoard>(QStringLiteral("TfrmImportDocPozFromClipBoard"));
    registerPositionActions();
    registerIataActions();
}

} // namespace yrk::importers
