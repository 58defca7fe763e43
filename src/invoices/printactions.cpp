// Printing from the supplier document editors: the document itself and the
// first goods receipt made from it, both through the report service.

#include "receiptactions.h"

#include "core/frmalegetipizat.h"
#include "core/frmprocedures.h"
#include "docbase/documentaction.h"
#include "frmfurnizornirasociat.h"
#include "platform/db/error.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QWidget>

namespace yrk::invoices {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;

const QString kTipizatFactura = QStringLiteral("FactFI");

bool inEditare(const db::Dataset* ds)
{
    return ds && ds->isEditing();
}

void showShellError(const QString& error)
{
    if (!error.isEmpty())
        ui::dialogs().information(error);
}

// The report the user picked in the editor's template list; without that
// list, the one it would have preselected.
QString raportFactura(const DocumentContext& ctx)
{
    if (ctx.window) {
        if (const auto* combo = ctx.window->findChild<QComboBox*>(QStringLiteral("cmbTipizat")))
            return combo->currentText().trimmed();
    }
    const bool valuta = ctx.headerValue(QStringLiteral("moneda")).toString() != QLatin1String("Lei");
    const std::optional<core::PrintTemplate> t = core::firstReportServiceTemplate(kTipizatFactura, valuta);
    return t ? t->r_java_service.trimmed() : QString();
}

// "Print": the document with the template chosen in the editor.
void printFactura(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    if (inEditare(ctx.header) || inEditare(ctx.positions)) {
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack"));
        return;
    }
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    const QString raport = raportFactura(ctx);
    if (raport.isEmpty())
        throw db::UserError(QStringLiteral("Nu aveti nici un tipizat pentru raport!"));
    showShellError(core::procedures().printDocNume(key.dataDoc, key.tipDoc, key.nrDoc, false, raport, raport,
                                                   QStringLiteral("Open"), 1));
}

// "PRINT NIR": the first receipt made from the document, marked as printed
// by the service once its PDF is made.
void printNir(DocumentContext& ctx)
{
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    ui::WaitCursor wait;
    auto* view = ui::FormRegistry::instance().get<TfrmFurnizorNirAsociat>(QStringLiteral("TfrmFurnizorNirAsociat"));
    if (!view)
        throw db::UserError(QStringLiteral("Fereastra TfrmFurnizorNirAsociat nu este inregistrata"));
    view->deschide(key.dataDoc, key.tipDoc, key.nrDoc);
    db::Dataset& nir = *view->dsNirAsociat;
    if (nir.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Nu exista NIR asociat acestei facturi!"));
        return;
    }
    nir.first();
    const std::optional<core::PrintTemplate> t = core::firstReportServiceTemplate(QStringLiteral("NIR"), false);
    if (!t) {
        ui::dialogs().information(QStringLiteral("In tabela raport_tipizate nu exista raport activ cu JasperReports "
                                                 "pentru NIR. Trebuie activat sau adaugat."));
        return;
    }
    showShellError(core::procedures().printDocNume(
        nir.value(QStringLiteral("data_doc")).toDate(), nir.value(QStringLiteral("tip_doc")).toString(),
        nir.value(QStringLiteral("nr_doc")).toString(), true, t->r_java_service, t->r_java_service,
        QStringLiteral("Open"), 1));
}

} // namespace

void registerPrintActions()
{
    auto& registry = docbase::ActionRegistry::instance();
    registry.add(QStringLiteral("Print"), printFactura, false);
    registry.add(QStringLiteral("PRINT NIR"), printNir, true);
}

} // namespace yrk::invoices
