/*
 * Fills the form registry with the importer windows, each under its class name, and then registers
 * the import actions. Windows that differ only by a spec come from lists, through a factory that
 * holds the spec; the others are registered as classes of their own. A new member of a list needs
 * no change here, a new class needs its own line.
 */
#include "registerforms.h"

#include "frmactualizarecana.h"
#include "frmalegedata.h"
#include "frmimportdocpozfromclipboard.h"
#include "importexcelform.h"
#include "members.h"
#include "positionactions.h"
#include "pssnomenclature.h"
#include "textjournals.h"
#include "tourism.h"
#include "xmlftp.h"

namespace yrk::importers {

void registerForms()
{
    auto& reg = ui::FormRegistry::instance();
    for (const ImportExcelSpec& s : importExcelMembers()) {
        // The factory runs when a window is asked for, long after the loop variable is gone, so it
        // keeps its own copy of the spec.
        const ImportExcelSpec spec = s;
        reg.registerForm(s.className, [spec] { return new ImportExcelForm(spec); });
    }
    // Has a class of its own, so it is registered by type and not through the spec list above.
    ui::registerFormClass<TfrmImportDedadodidevori_FactFI_excel>(
        QStringLiteral("TfrmImportDedadodidevori_FactFI_excel"));
    for (const TextJournalSpec& s : textJournalMembers()) {
        const TextJournalSpec spec = s;
        reg.registerForm(s.className, [spec] { return new TextJournalForm(spec); });
    }
    for (const XmlFtpSpec& s : xmlFtpMembers()) {
        const XmlFtpSpec spec = s;
        reg.registerForm(s.className, [spec] { return new XmlFtpImportForm(spec); });
    }
    // Launchers have their own list and spec type, though they belong to the same XML imports as
    // the forms above.
    for (const LauncherSpec& s : xmlFtpLaunchers()) {
        const LauncherSpec spec = s;
        reg.registerForm(s.className, [spec] { return new LauncherForm(spec); });
    }
    ui::registerFormClass<TfrmTransmitereArtCasaDeMarcatPSS>(QStringLiteral("TfrmTransmitereArtCasaDeMarcatPSS"));
    ui::registerFormClass<TfrmImportFactFE>(QStringLiteral("TfrmImportFactFE"));
    ui::registerFormClass<TfrmFurnizoriTurism>(QStringLiteral("TfrmFurnizoriTurism"));
    ui::registerFormClass<TfrmImportFactura>(QStringLiteral("TfrmImportFactura"));
    ui::registerFormClass<TfrmFurnizoriTurismExcel>(QStringLiteral("TfrmFurnizoriTurismExcel"));
    ui::registerFormClass<TfrmFurnizoriTurismExcel_Import>(QStringLiteral("TfrmFurnizoriTurismExcel_Import"));
    ui::registerFormClass<TfrmActualizareCana>(QStringLiteral("TfrmActualizareCana"));
    ui::registerFormClass<TfrmAlegeData>(QStringLiteral("TfrmAlegeData"));
    ui::registerFormClass<TfrmImportSpecificFurn>(QStringLiteral("TfrmImportSpecificFurn"));
    ui::registerFormClass<TfrmImportDocPozFromClipBoard>(QStringLiteral("TfrmImportDocPozFromClipBoard"));
    ui::registerFormClass<TfrmDoc_poz_ImpClipBoard>(QStringLiteral("TfrmDoc_poz_ImpClipBoard"));
    registerPositionActions();
    registerIataActions();
}

} // namespace yrk::importers
