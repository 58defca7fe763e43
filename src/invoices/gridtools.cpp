/*
 * Opens two core windows by class name and passes them the grid through dynamic properties, which
 * avoids depending on their classes.
 */
#include "gridtools.h"

#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"

#include <QVariant>

namespace yrk::invoices {

namespace {

ui::Form* coreForm(const QString& className)
{
    ui::Form* f = ui::FormRegistry::instance().get(className);
    // Turns a missing window into a user message, so callers need no null test.
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(className));
    return f;
}

} // namespace

QString exportGridToFile(grid::DataGrid* grid)
{
    ui::Form* f = coreForm(QStringLiteral("Tfrm_Export_Grid"));
    // Set before showModal(), which returns only once the dialog is finished.
    f->setProperty("ExpGrid", QVariant::fromValue<QObject*>(grid));
    if (f->showModal() != ui::ModalResult::Ok)
        return {};
    return f->property("sFileName").toString();
}

void showGridLayouts(const QString& name, grid::DataGrid* grid)
{
    ui::Form* f = coreForm(QStringLiteral("TfrmGridStyle"));
    f->setProperty("v_grid_name", name);
    f->setProperty("v_grid", QVariant::fromValue<QObject*>(grid));
    f->show();
    f->raise();
}

} // namespace yrk::invoices
