/*
 * Lets the user export a data grid to a file in one of five formats. exportaGrid() hands the grid
 * to a single shared dialog and waits for it; the button's handler asks for a file name, builds a
 * plan from the grid and has it written under a progress display. The result travels back through
 * the modal result and sFileName, so the name counts only after Ok. Cancelling the file choice or
 * a failed export leaves the dialog open for another attempt.
 */
#include "gridtools/frm_export_grid.h"

#include "core/traducere.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/progress.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace yrk::gridtools {

namespace {

// The word each format has in the messages.
QString formatWord(grid::ExportFormat f)
{
    // The words are for messages only and differ from the button captions, as in Txt against Text.
    // An enum value outside the list gives an empty word.
    switch (f) {
    case grid::ExportFormat::Xlsx:
        return QStringLiteral("Excel");
    case grid::ExportFormat::Html:
        return QStringLiteral("Html");
    case grid::ExportFormat::Text:
        return QStringLiteral("Txt");
    case grid::ExportFormat::Xml:
        return QStringLiteral("Xml");
    case grid::ExportFormat::Csv:
        return QStringLiteral("Csv");
    }
    return {};
}

// Keeps a grid from painting while an export reads its rows on another
// thread.
class FrozenGrid {
public:
    // The earlier state is remembered, so a grid whose updates were already off stays off
    // afterwards. A null grid is accepted and makes both ends do nothing.
    explicit FrozenGrid(grid::DataGrid* g) : m_grid(g), m_was(g && g->updatesEnabled())
    {
        if (m_grid)
            m_grid->setUpdatesEnabled(false);
    }
    ~FrozenGrid()
    {
        if (m_grid)
            m_grid->setUpdatesEnabled(m_was);
    }

private:
    // Becomes null if the grid is destroyed during the export, which keeps the destructor from
    // touching a dead widget.
    QPointer<grid::DataGrid> m_grid;
    bool m_was;
};

} // namespace

Tfrm_Export_Grid::Tfrm_Export_Grid(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frm_Export_Grid"));
    setWindowTitle(QStringLiteral("Export Grid"));
    // A dialog border with only the system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto* main = new QVBoxLayout(this);
    pnlProgres = new QFrame(this);
    pnlProgres->setObjectName(QStringLiteral("pnlProgres"));
    pnlProgres->setFrameShape(QFrame::Panel);
    pnlProgres->setFrameShadow(QFrame::Raised);
    pnlProgres->setLineWidth(2);
    pnlProgres->setMinimumHeight(24);
    pnlProgres->setAutoFillBackground(true);
    main->addWidget(pnlProgres);

    grpExport = new QGroupBox(QStringLiteral(" Export "), this);
    grpExport->setObjectName(QStringLiteral("grpExport"));
    auto* exportLayout = new QVBoxLayout(grpExport);
    rgTipFisier = new QGroupBox(QStringLiteral(" Tip Fisier "), grpExport);
    rgTipFisier->setObjectName(QStringLiteral("rgTipFisier"));
    auto* options = new QGridLayout(rgTipFisier);
    rbExcel = new QRadioButton(QStringLiteral("Excel"), rgTipFisier);
    rbHtml = new QRadioButton(QStringLiteral("Html"), rgTipFisier);
    rbText = new QRadioButton(QStringLiteral("Text"), rgTipFisier);
    rbXml = new QRadioButton(QStringLiteral("Xml"), rgTipFisier);
    rbCsv = new QRadioButton(QStringLiteral("Csv"), rgTipFisier);
    // Two columns, filled down each column.
    const QList<QRadioButton*> buttons{rbExcel, rbHtml, rbText, rbXml, rbCsv};
    // With three rows, indexes 0 to 2 fill the first column and 3 and 4 the second: Xml, at index
    // 3, lands in row 0, column 1.
    for (int i = 0; i < buttons.size(); ++i)
        options->addWidget(buttons[i], i % 3, i / 3);
    // The buttons share one parent, so Qt keeps them exclusive and checking one clears the others.
    rbExcel->setChecked(true);
    exportLayout->addWidget(rgTipFisier);
    cbExpandat = new QCheckBox(QStringLiteral("Expandat"), grpExport);
    cbExpandat->setObjectName(QStringLiteral("cbExpandat"));
    cbExpandat->setChecked(true);
    exportLayout->addWidget(cbExpandat);
    btnExporta = new QPushButton(QStringLiteral("E&xporta"), grpExport);
    btnExporta->setObjectName(QStringLiteral("btnExporta"));
    exportLayout->addWidget(btnExporta);
    main->addWidget(grpExport);
    connect(btnExporta, &QPushButton::clicked, this, &Tfrm_Export_Grid::btnExportaClick);

    // On creation, in the issuer's caption language.
    core::traducereLaActivare(this);
}

Tfrm_Export_Grid::~Tfrm_Export_Grid()
{
    // Clears the shared pointer only if it names this instance, so that creazaFrmExportGrid()
    // builds a new dialog instead of returning a destroyed one.
    if (frm_Export_Grid == this)
        frm_Export_Grid = nullptr;
}

QObject* Tfrm_Export_Grid::expGridObject() const
{
    return ExpGrid.data();
}

void Tfrm_Export_Grid::setExpGridObject(QObject* g)
{
    // An object that is not a DataGrid turns into null here without an error; the export later
    // reports that no grid was given.
    ExpGrid = qobject_cast<grid::DataGrid*>(g);
}

grid::ExportFormat Tfrm_Export_Grid::formatAles() const
{
    if (rbHtml->isChecked())
        return grid::ExportFormat::Html;
    if (rbText->isChecked())
        return grid::ExportFormat::Text;
    if (rbXml->isChecked())
        return grid::ExportFormat::Xml;
    if (rbCsv->isChecked())
        return grid::ExportFormat::Csv;
    // Excel is the fallback as well as the default: it is returned whenever none of the other four
    // is checked.
    return grid::ExportFormat::Xlsx;
}

void Tfrm_Export_Grid::setFormatAles(grid::ExportFormat format)
{
    switch (format) {
    case grid::ExportFormat::Xlsx:
        rbExcel->setChecked(true);
        break;
    case grid::ExportFormat::Html:
        rbHtml->setChecked(true);
        break;
    case grid::ExportFormat::Text:
        rbText->setChecked(true);
        break;
    case grid::ExportFormat::Xml:
        rbXml->setChecked(true);
        break;
    case grid::ExportFormat::Csv:
        rbCsv->setChecked(true);
        break;
    }
}

void Tfrm_Export_Grid::formShow()
{
    // The size must be settled before the centring, which uses it. On a free area of 1920 by 1080
    // at the origin, a form of 300 by 200 moves to 959 - 149 = 810 and 539 - 99 = 440.
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tfrm_Export_Grid::btnExportaClick()
{
    const bool expandat = cbExpandat->isChecked();
    // The bar moves from here until the button is enabled again, whatever
    // happens in between.
    ui::TAnimationThread animation(pnlProgres, ui::progressBlue());
    btnExporta->setEnabled(false);
    // Enables the button again on every way out, including the early returns and an exception.
    struct Reenable {
        QPushButton* b;
        ~Reenable() { b->setEnabled(true); }
    } reenable{btnExporta};

    const grid::ExportFormat format = formatAles();
    const QString ext = grid::exportExtension(format);
    // Drops the name of an earlier export, so a cancelled choice does not leave it behind.
    sFileName.clear();
    const QString chosen = ui::dialogs().saveFile(
        QString(), QDir(QDir::tempPath()).filePath(QStringLiteral("ExportGrid")), QStringLiteral("*.") + ext);
    if (chosen.isEmpty())
        return;
    sFileName = chosen;
    // The extension is added once: a name typed with it already is kept,
    // so that the name reported is the file written.
    const QString dotExt = QLatin1Char('.') + ext;
    // With the extension xlsx, raport becomes raport.xlsx and raport.XLSX is kept, but raport.csv
    // becomes raport.csv.xlsx.
    const QString target = chosen.endsWith(dotExt, Qt::CaseInsensitive) ? chosen : chosen + dotExt;

    try {
        // Thrown rather than shown directly, so a missing grid is reported through the same
        // message as a failed export.
        if (!ExpGrid)
            throw grid::ExportError(QStringLiteral("ExportError"),
                                    QStringLiteral("Nu a fost indicata grila de exportat"));
        // The plan is built before the grid is frozen and before the writing starts, and takes its
        // title from the window that holds the grid.
        grid::ExportPlan plan = grid::makeExportPlan(*ExpGrid, expandat);
        plan.title = ExpGrid->window() ? ExpGrid->window()->windowTitle() : QString();
        // Lives only inside the try block, so the grid paints again before an error or success
        // message appears.
        FrozenGrid frozen(ExpGrid);
        // The lambda refers to plan, format and target in this scope, so they must outlive the
        // writing.
        ui::runWithProgress(nullptr, ui::progressBlue(), [&] { grid::writeExport(plan, format, target); });
    } catch (const grid::ExportError& e) {
        ui::dialogs().information(QStringLiteral(" Eroare la export in ") + formatWord(format) + QLatin1Char(' ')
                                  + e.className() + QStringLiteral(" cu mesajul:  ") + e.message());
        // Returning here skips both the Ok and the hide, so the dialog stays up with the user's
        // settings.
        return;
    } catch (const std::exception& e) {
        ui::dialogs().information(QStringLiteral(" Eroare la export in ") + formatWord(format)
                                  + db::userMessage(QStringLiteral(" Exception cu mesajul:  "), e));
        return;
    }
    // Replaces the name as typed with the one actually written, which is what exportaGrid()
    // returns.
    sFileName = target;
    // OK first: a modal wait that ends by the hide must see the result.
    setModalResult(ui::ModalResult::Ok);
    hide();
    ui::dialogs().information(QStringLiteral(" Export reusit in ") + sFileName);
}

Tfrm_Export_Grid* creazaFrmExportGrid()
{
    // Created on first use and then shared, so the format and the Expandat choice carry over from
    // one export to the next.
    if (!frm_Export_Grid)
        frm_Export_Grid = new Tfrm_Export_Grid();
    return frm_Export_Grid;
}

QString exportaGrid(grid::DataGrid* grid)
{
    Tfrm_Export_Grid* f = creazaFrmExportGrid();
    f->ExpGrid = grid;
    // An empty string tells the caller that nothing was exported.
    if (f->showModal() != ui::ModalResult::Ok)
        return {};
    return f->sFileName;
}

} // namespace yrk::gridtools
