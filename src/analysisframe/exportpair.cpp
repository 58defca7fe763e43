/*
 * Exports a grid to a file and opens the last file exported. The label is the only memory between
 * the two steps: exportGrid writes the file name there and open reads it back. Clicks pass through
 * core::runReported, while a direct caller of open receives its UserError itself.
 */
#include "analysisframe/exportpair.h"

#include "core/errorreport.h"
#include "gridtools/frm_export_grid.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace yrk::analysisframe {

// The owner is parent to this object and its widgets, so all go with it. AnalysisForm places PRINT
// by counting on the order in which the row is filled here.
ExportPair::ExportPair(const ExportPairSpec& spec, grid::DataGrid* grid, QWidget* owner, QBoxLayout* row)
    : QObject(owner), m_spec(spec), m_grid(grid)
{
    exportButton = new QPushButton(spec.exportCaption, owner);
    exportButton->setObjectName(spec.exportButton);
    openButton = new QPushButton(QStringLiteral("&Deschide"), owner);
    openButton->setObjectName(spec.openButton);
    auto* caption = new QLabel(QStringLiteral("Ultimul fisier exportat:"), owner);
    lblExportString = new QLabel(spec.initialLabel, owner);
    lblExportString->setObjectName(QStringLiteral("lblExportString"));
    lblExportString->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(exportButton);
    row->addWidget(openButton);
    row->addWidget(caption);
    row->addWidget(lblExportString, 1);
    connect(exportButton, &QPushButton::clicked, this, [this] { core::runReported([this] { exportGrid(); }); });
    connect(openButton, &QPushButton::clicked, this, [this] { core::runReported([this] { open(); }); });
}

void ExportPair::exportGrid()
{
    // An empty name means no new file; the label then keeps the previous export, which can still
    // be opened.
    const QString file = gridtools::exportaGrid(m_grid);
    if (!file.isEmpty())
        lblExportString->setText(file);
}

void ExportPair::open()
{
    const QString file = lblExportString->text();
    // The label's first text ("   ", "--") is no file: before any export
    // there is nothing to open, and the shell is not asked to open it.
    if (file.trimmed().isEmpty() || file == m_spec.initialLabel)
        return;
    // An empty message counts as success; any other text is raised to the caller.
    const QString message = ui::shellErrorMessage(ui::shell().execute(QStringLiteral("Open"), file), m_spec.wording);
    if (!message.isEmpty())
        throw db::UserError(message);
}

} // namespace yrk::analysisframe
