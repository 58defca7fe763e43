/*
 * Lays a grid out on the pages of a paged paint device, one row of fixed height after another, and
 * offers the same as a PDF file. An export plan made once at the start supplies the columns, rows
 * and footer texts, and the column edges and the font are worked out from it before the first row.
 * The lambdas inside printGrid share the running y and the page number, so room() has to run
 * before a row is drawn: it is what starts a new page. Failures to start come out as ExportError.
 */
#include "platform/grid/gridprint.h"

#include "platform/grid/datagrid.h"
#include "platform/grid/gridexport.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace yrk::grid {

void printGrid(const DataGrid& grid, QPagedPaintDevice& device, const QString& title)
{
    ExportPlan plan = makeExportPlan(grid, false);
    const GridModel* m = plan.model;
    // Column widths are screen pixels at 96 per inch. The floor of 20 has to match the one used
    // for the column edges below, or the sum and the drawn width would differ.
    int totalPx = 0;
    for (const auto& c : plan.columns)
        totalPx += std::max(c.width, 20);

    // Portrait unless the columns need the width of a landscape page.
    const double a4PortraitPx = (210.0 - 20.0) / 25.4 * 96.0;
    // The page is set up before the painter begins because the viewport read afterwards depends on
    // it. The limit is 190 mm / 25.4 * 96, about 718 pixels: columns of 700 stay portrait, 800
    // turn the page.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(totalPx > a4PortraitPx ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);

    QPainter p;
    if (!p.begin(&device))
        throw ExportError(QStringLiteral("PrintError"), QStringLiteral("Imprimarea nu poate incepe"));
    const QRect page = p.viewport();
    const double dpi = device.logicalDpiX();
    // Device units for one grid pixel. At 300 dpi this is 3.125; 1500 pixels of columns would need
    // 4687 units where a landscape page has about 3270, so the scale drops to about 2.18.
    double scale = dpi / 96.0;
    if (totalPx * scale > page.width())
        scale = double(page.width()) / std::max(totalPx, 1);

    QFont font = grid.gridStyle().font;
    // The text shrinks with the columns but not below 5 points. In the example above 8 * 2.18 /
    // 3.125 gives about 5.6 points.
    font.setPointSizeF(std::max(5.0, 8.0 * std::min(1.0, scale / (dpi / 96.0))));
    p.setFont(font);
    QFont bold = font;
    bold.setBold(true);
    const int rowH = int(p.fontMetrics().height() * 1.35);
    const int bottomReserve = rowH * 2;

    std::vector<int> xs; // left edge of each column
    int x = page.left();
    for (const auto& c : plan.columns) {
        xs.push_back(x);
        x += int(std::max(c.width, 20) * scale);
    }
    // One entry more than there are columns: the right edge of the last one, so that column c
    // spans xs[c] to xs[c + 1].
    xs.push_back(x);

    int y = page.top();
    int pageNo = 1;
    const GridStyleSheet& st = grid.gridStyle();
    // Draws one row of cells at y and moves y past it. It needs a text for each column of the
    // plan; an invalid colour leaves the paper unfilled.
    auto drawCells = [&](const QStringList& texts, const QColor& bg, const QFont& f) {
        p.setFont(f);
        if (bg.isValid())
            p.fillRect(QRect(page.left(), y, xs.back() - page.left(), rowH), bg);
        for (size_t c = 0; c < plan.columns.size(); ++c) {
            const QRect cell(xs[c], y, xs[c + 1] - xs[c], rowH);
            p.setPen(QColor(0xB4, 0xB3, 0x94));
            p.drawRect(cell);
            p.setPen(Qt::black);
            const int align = int(plan.columns[c].alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            p.drawText(cell.adjusted(3, 0, -3, 0), align,
                       p.fontMetrics().elidedText(texts[qsizetype(c)], Qt::ElideRight, cell.width() - 6));
        }
        y += rowH;
    };
    auto header = [&] {
        if (!title.isEmpty() && pageNo == 1) {
            p.setFont(bold);
            p.drawText(QRect(page.left(), y, page.width(), rowH), Qt::AlignLeft | Qt::AlignVCenter, title);
            y += rowH * 3 / 2;
        }
        QStringList captions;
        for (const auto& c : plan.columns)
            captions << c.caption;
        drawCells(captions, st.header, bold);
    };
    auto footerOfPage = [&] {
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(page.left(), page.bottom() - rowH, page.width(), rowH), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Pagina %1").arg(pageNo));
    };
    // Starts a new page when the next row would reach the two row heights reserved for the page
    // number. The footer goes first, while pageNo is still that of the page being left; header()
    // comes after the increment and so omits the title.
    auto room = [&] {
        if (y + rowH <= page.bottom() - bottomReserve)
            return;
        footerOfPage();
        device.newPage();
        ++pageNo;
        y = page.top();
        header();
    };

    header();
    QStringList texts;
    for (const ExportPlan::Row& r : plan.rows) {
        switch (r.kind) {
        case ExportPlan::Row::Data:
            room();
            texts.clear();
            for (const auto& c : plan.columns) {
                // A check column prints X for true and nothing for false or null; other columns
                // use the model's own formatting.
                const QVariant v = m->value(r.index, c.column);
                texts << (c.check ? (v.isNull() ? QString() : (v.toBool() ? QStringLiteral("X") : QString()))
                                  : m->formatValue(c.column, v));
            }
            drawCells(texts, QColor(), font);
            break;
        case ExportPlan::Row::Group:
            room();
            p.setFont(bold);
            p.fillRect(QRect(page.left(), y, xs.back() - page.left(), rowH), st.group);
            p.setPen(Qt::black);
            p.drawText(QRect(page.left() + 4 + int(12 * scale * r.level), y, xs.back() - page.left(), rowH),
                       Qt::AlignLeft | Qt::AlignVCenter, plan.groupTexts[r.index]);
            y += rowH;
            break;
        case ExportPlan::Row::GroupFooter:
            room();
            drawCells(plan.footerTexts[size_t(r.index)], st.footer, font);
            break;
        case ExportPlan::Row::GroupEnd:
            break;
        }
    }
    if (plan.hasFooter) {
        room();
        drawCells(plan.footerTextsGrid, st.footer, bold);
    }
    // room() numbers just the pages it leaves, so the last page gets its number here.
    footerOfPage();
    p.end();
}

void printGridToPdf(const DataGrid& grid, const QString& path, const QString& title)
{
    {
        // Opening for writing creates or empties the file and yields a readable reason on failure.
        // The inner block closes it again before the PDF writer takes the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ExportError(QStringLiteral("FileCreateError"),
                              QStringLiteral("Fisierul %1 nu poate fi creat: %2")
                                  .arg(QDir::toNativeSeparators(path), probe.errorString()));
    }
    QPdfWriter pdf(path);
    pdf.setResolution(300);
    pdf.setTitle(title);
    printGrid(grid, pdf, title);
}

} // namespace yrk::grid
