/*
 * Builds a row of buttons beside a grid from a spec and carries out their actions: export, opening
 * the exported file, printing through a PDF and the saved layouts. The lblUltimulFisier label is
 * the only record of the last export: ExportGrid writes the file name there and Deschide reads it
 * back.
 */
#include "gridlistbar.h"

#include "core/errorreport.h"
#include "gridtools/frm_export_grid.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridprint.h"
#include "platform/ui/services.h"
#include "searchlistform.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace yrk::docbase {

GridListBar::GridListBar(grid::DataGrid* grid, GridListBarSpec spec, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_spec(std::move(spec))
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The click handler copies `action`, because it runs after this constructor's locals are gone.
    auto add = [&](const QString& caption, const char* name, void (GridListBar::*action)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, action] { core::runReported([&] { (this->*action)(); }); });
        l->addWidget(b);
        return b;
    };
    btnExportGrid = add(QStringLiteral("E&xportGrid"), "btnExportGrid", &GridListBar::ExportGrid);
    btnDeschide = add(QStringLiteral("&Deschide"), "btnDeschide", &GridListBar::Deschide);
    auto* last = new QLabel(m_spec.lastFileCaption, this);
    last->setObjectName(QStringLiteral("lblUltimulFisierExportat"));
    l->addWidget(last);
    lblUltimulFisier = new QLabel(this);
    lblUltimulFisier->setObjectName(QStringLiteral("lblFisierExportat"));
    l->addWidget(lblUltimulFisier, 1);
    // btnPrint stays null when Absent, as btnGridStyle does when layoutName is empty, so test
    // either pointer before using it.
    if (m_spec.print != GridListBarSpec::PrintButton::Absent) {
        btnPrint = new QPushButton(m_spec.printCaption, this);
        btnPrint->setObjectName(QStringLiteral("btnPrint"));
        if (m_spec.print == GridListBarSpec::PrintButton::PrintsGrid)
            connect(btnPrint, &QPushButton::clicked, this, [this] { core::runReported([this] { Print(); }); });
        l->addWidget(btnPrint);
    }
    if (!m_spec.layoutName.isEmpty())
        btnGridStyle = add(m_spec.layoutCaption, "btnGridStyle", &GridListBar::GridStyle);
}

void GridListBar::ExportGrid()
{
    // An empty result leaves the label alone, so Deschide still opens the earlier export.
    const QString file = gridtools::exportaGrid(m_grid);
    if (!file.isEmpty())
        lblUltimulFisier->setText(file);
}

void GridListBar::deschideFisier(const QString& file)
{
    // The label is empty until a first export, so Deschide then does nothing.
    if (file.isEmpty())
        return;
    // An empty message counts as success; any other text is thrown for the caller to report.
    const QString message = SearchListForm::shellErrorMessage(ui::shell().execute(QStringLiteral("Open"), file));
    if (!message.isEmpty())
        throw db::UserError(message);
}

void GridListBar::Deschide()
{
    deschideFisier(lblUltimulFisier->text());
}

QString GridListBar::Print()
{
    ui::WaitCursor wait;
    // The title is also the file name: "Lista" gives Lista.pdf in the temporary folder, and each
    // later print with that title uses the same path.
    const QString file = QDir(QDir::tempPath()).filePath(m_spec.printTitle + QStringLiteral(".pdf"));
    grid::printGridToPdf(*m_grid, file, m_spec.printTitle);
    // The PDF has to be written before this point, since the shell is given only its path.
    const QString message = SearchListForm::shellErrorMessage(ui::shell().execute(QStringLiteral("print"), file));
    if (!message.isEmpty())
        throw db::UserError(message);
    return file;
}

void GridListBar::GridStyle()
{
    ui::WaitCursor wait;
    showGridLayouts(m_spec.layoutName, m_grid);
}

} // namespace yrk::docbase
