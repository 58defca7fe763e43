/*
 * Helpers shared by the partner code: grid and dataset export, opening the exported file, picking
 * a row from emitent, reading a partner from a context map and naming an exception's class. Forms
 * found by name do the interactive work, taking input through properties or fields set before they
 * run. Failures surface as db::UserError, while a cancelled grid export is just an empty file
 * name.
 */
#include "nomenclatures/partener/instrumente.h"

#include "nomenclatures/chooselistedby.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/frmdatasourcetoexcel.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridexport.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "platform/ui/shellmessage.h"
#include "platform/xlsx/error.h"

#include <memory>

namespace yrk::nomenclatures::partener {

QString exportaGrid(grid::DataGrid* grid)
{
    ui::Form* f = ui::FormRegistry::instance().get(QStringLiteral("Tfrm_Export_Grid"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra Tfrm_Export_Grid nu este disponibila."));
    f->setProperty("ExpGrid", QVariant::fromValue<QObject*>(grid));
    if (f->showModal() != ui::ModalResult::Ok)
        return {};
    return f->property("sFileName").toString();
}

// An empty name returns quietly, so the result of a cancelled exportaGrid can be passed straight
// in.
void deschideFisierExportat(const QString& fisier)
{
    if (fisier.isEmpty())
        return;
    const QString mesaj = ui::shellErrorMessage(ui::shell().execute(QStringLiteral("Open"), fisier));
    if (mesaj.isEmpty())
        return;
    throw db::UserError(mesaj);
}

std::optional<QVariantMap> alegeComisionar()
{
    if (!nomenclatureForm(QStringLiteral("TfrmEmitenti")))
        throw db::UserError(QStringLiteral("Fereastra TfrmEmitenti nu este disponibila."));
    return chooseListedBy(QStringLiteral("TfrmEmitenti"),
                          QStringLiteral(R"(select * from emitent where este_comisionar)"));
}

QVariant partenerDinContext(const QVariantMap& context)
{
    // Keys are visited in case-sensitive order and the first match wins: with both "PARTENER" and
    // "partener" present, the upper-case entry is returned.
    for (auto it = context.constBegin(); it != context.constEnd(); ++it)
        if (it.key().compare(QLatin1String("partener"), Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString dsouToExcel(db::Dataset& ds, const QString& fileName)
{
    auto* f = ui::FormRegistry::instance().get<TfrmDataSourceToExcel>(QStringLiteral("TfrmDataSourceToExcel"));
    // Declared outside the if so that a fallback form lives until exportedFile() has been read.
    std::unique_ptr<TfrmDataSourceToExcel> local;
    if (!f) {
        local = std::make_unique<TfrmDataSourceToExcel>();
        f = local.get();
    }
    f->flName = fileName;
    f->DataSource1 = &ds;
    f->btnExportClick();
    // A registry form outlives this call, so it must not keep a pointer to the caller's dataset.
    f->DataSource1 = nullptr;
    return f->exportedFile();
}

QString numeClasaEroare(const std::exception& e)
{
    // The first matching cast decides, so a derived class must be tested before its base.
    if (auto* x = dynamic_cast<const grid::ExportError*>(&e))
        return x->className();
    if (dynamic_cast<const xlsx::Error*>(&e))
        return QStringLiteral("XlsxError");
    if (dynamic_cast<const db::DbError*>(&e))
        return QStringLiteral("DbError");
    if (dynamic_cast<const db::UserError*>(&e))
        return QStringLiteral("UserError");
    return QStringLiteral("Exception");
}

} // namespace yrk::nomenclatures::partener
