/*
 * Builds the common list screen: button row, export row and grid, all fed by one dataset on the
 * company connection. The constructor sets the query but does not open the list; that is left to
 * the derived screen. Derived constructors add their buttons through addButton once the base is
 * built. The label lblUltimulFisier is the only place the exported file's name is kept, and it
 * links ExportGrid to Deschide.
 */
#include "paymentorderlistform.h"

#include "core/dmyrk.h"
#include "core/traducere.h"
#include "docbase/searchlistform.h"
#include "gridtools/frm_export_grid.h"
#include "holdinggroup.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents::holding {

PaymentOrderListForm::PaymentOrderListForm(const char* objectName, const QString& caption, const QString& sql,
                                           std::vector<grid::ColumnSpec> columns, bool editable, QWidget* parent)
    : ui::Form(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    // Without a data module the dataset is built with no connection, so the form can still be
    // constructed.
    m_list = new db::Dataset(core::dmYRK ? core::dmYRK->pgConn : nullptr, this);
    m_list->setObjectName(QStringLiteral("dsLista"));
    m_list->setSql(sql);
    // Editability is set twice, here on the dataset and below in the grid options; both come from
    // the same argument and have to agree.
    m_list->setReadOnly(!editable);

    auto* l = new QVBoxLayout(this);
    m_buttons = new QHBoxLayout;
    l->addLayout(m_buttons);
    auto* exportRow = new QHBoxLayout;
    btnExportGrid = reportedButton(this, QStringLiteral("E&xportGrid"), "btnExportGrid", [this] { ExportGrid(); });
    btnDeschide = reportedButton(this, QStringLiteral("&Deschide"), "btnDeschide", [this] { Deschide(); });
    exportRow->addWidget(btnExportGrid);
    exportRow->addWidget(btnDeschide);
    auto* ultimul = new QLabel(QStringLiteral("Ultimul fisier exportat:"), this);
    ultimul->setObjectName(QStringLiteral("lblUltimulFisierExportat"));
    lblUltimulFisier = new QLabel(this);
    lblUltimulFisier->setObjectName(QStringLiteral("lblFisierExportat"));
    exportRow->addWidget(ultimul);
    exportRow->addWidget(lblUltimulFisier, 1);
    l->addLayout(exportRow);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdLista"));
    grid::GridDescription d;
    d.columns = std::move(columns);
    d.options.editable = editable;
    // Rows are neither added nor deleted in the grid, even on an editable screen.
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    m_grid->setDataset(m_list);
    m_grid->setup(d);
    l->addWidget(m_grid, 1);
}

QPushButton* PaymentOrderListForm::addButton(const QString& caption, const char* name,
                                             const std::function<void()>& action)
{
    QPushButton* b = reportedButton(this, caption, name, action);
    m_buttons->addWidget(b);
    return b;
}

void PaymentOrderListForm::ExportGrid()
{
    const QString file = gridtools::exportaGrid(m_grid);
    // An empty name means there is no new file; the label then keeps the previous one, which
    // Deschide can still open.
    if (!file.isEmpty())
        lblUltimulFisier->setText(file);
}

void PaymentOrderListForm::Deschide()
{
    const QString file = lblUltimulFisier->text();
    if (file.isEmpty())
        return;
    // An empty message stands for success; any other text is thrown and reaches the user through
    // the button's reporting.
    const QString message =
        docbase::SearchListForm::shellErrorMessage(ui::shell().execute(QStringLiteral("Open"), file));
    if (!message.isEmpty())
        throw db::UserError(message);
}

void PaymentOrderListForm::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::documents::holding
