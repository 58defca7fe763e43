/*
 * Shows a rendered report as one page image at a time and hands the same report to the printing
 * and file-writing functions. Paging and zooming change m_page or m_zoom and then go through
 * render(), which redraws the image from m_paged and refreshes the label and buttons. Printing and
 * saving work from m_report, not from the image, so the zoom on screen has no effect on them. A
 * ReportError from either is shown to the user and goes no further.
 */
#include "platform/report/reportpreview.h"

#include "platform/report/reportproject.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yrk::report {

ReportPreview::ReportPreview(const RenderedReport& report, QWidget* parent)
    : ui::Form(parent), m_report(report), m_paged(m_report)
{
    setWindowTitle(QStringLiteral("Previzualizare - %1").arg(report.title.isEmpty() ? report.name : report.title));

    auto* tools = new QHBoxLayout;
    auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    m_first = button(QStringLiteral("Prima"), &ReportPreview::firstPage);
    m_previous = button(QStringLiteral("Anterioara"), &ReportPreview::previousPage);
    m_pageLabel = new QLabel(this);
    tools->addWidget(m_pageLabel);
    m_next = button(QStringLiteral("Urmatoare"), &ReportPreview::nextPage);
    m_last = button(QStringLiteral("Ultima"), &ReportPreview::lastPage);
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is the 100 entry, matching the initial m_zoom, so a change to the list above must
    // keep the two in step.
    m_zoomBox->setCurrentIndex(2);
    // activated comes from the user's choice and not from setCurrentIndex(), so setZoom() can move
    // the box without being called again.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    tools->addWidget(m_zoomBox);
    tools->addStretch();
    button(QStringLiteral("Tiparire..."), &ReportPreview::print);
    button(QStringLiteral("Salvare..."), [this] { saveAs(); });
    button(QStringLiteral("Inchide"), &QWidget::close);

    m_pageImage = new QLabel(this);
    m_pageImage->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_pageImage);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_scroll, 1);
    render();
    // A page and its tools, within the screen.
    ui::fitToScreen(this, {900, 1000});
}

void ReportPreview::showPage(int page)
{
    // With no pages the upper bound becomes 0 rather than -1, which keeps the range valid for
    // std::clamp. Going forward from the last page clamps back to m_page and returns below without
    // a repaint.
    const int clamped = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (clamped == m_page && !m_pageImage->pixmap().isNull())
        return;
    m_page = clamped;
    render();
}

void ReportPreview::setZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 400);
    // A zoom outside the list, such as 110, gives -1 and leaves the box's choice as it was.
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    render();
}

void ReportPreview::render()
{
    const double ratio = devicePixelRatioF();
    // At 96 logical dpi, 150 percent and a ratio of 2 this gives 288 dots per inch. The ratio set
    // on the pixmap then shows it at 144 logical dots, so the page keeps its size and gains
    // sharpness.
    const double dpi = logicalDpiX() * m_zoom / 100.0 * ratio;
    QPixmap pixmap = QPixmap::fromImage(m_paged.pageImage(m_page, dpi));
    pixmap.setDevicePixelRatio(ratio);
    m_pageImage->setPixmap(pixmap);
    m_pageLabel->setText(QStringLiteral("Pagina %1 din %2").arg(m_page + 1).arg(pageCount()));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
}

QString ReportPreview::saveAs()
{
    QString suggested = m_report.name.isEmpty() ? QStringLiteral("raport") : m_report.name;
    // These characters are not allowed in Windows file names; a slash would also read as a folder.
    for (const QChar bad : QStringLiteral("<>:\"/\\|?*"))
        suggested.remove(bad);
    QString path =
        ui::dialogs().saveFile(QStringLiteral("Salvare raport"), suggested + QStringLiteral(".pdf"),
                               QStringLiteral("PDF (*.pdf);;HTML (*.html *.htm);;RTF (*.rtf);;Text (*.txt)"));
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        writeReportFile(m_report, path);
    } catch (const ReportError& e) {
        ui::dialogs().error(e.message());
        return {};
    }
    return path;
}

void ReportPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the report's own paper and orientation.
    printer.setPageLayout(QPageLayout(QPageSize(m_report.page.size), m_report.page.orientation, QMarginsF()));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printReport(m_report, printer);
    } catch (const ReportError& e) {
        ui::dialogs().error(e.message());
    }
}

} // namespace yrk::report
