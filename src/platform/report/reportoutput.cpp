/*
 * Turns a rendered report's flat list of blocks into what the user gets: painted pages for PDF,
 * printer and preview images, or one continuous flow for HTML, RTF and plain text. PagedReport
 * does its layout work once, in its constructor, giving each block a page, a position and a
 * height; paintPage then only replays those items, scaled to the device. toPdf and printReport
 * drive it page by page, while toHtml, toRtf and toText walk the blocks themselves. A block's
 * table index ties its cells to the columns of that table, so the two must agree. writeReportFile
 * picks the format from the file's suffix, builds the bytes in memory and only then touches the
 * disk.
 */
#include "platform/report/reportoutput.h"

#include "platform/report/reportproject.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

namespace yrk::report {

namespace {

constexpr double kUnits = PagedReport::UnitsPerInch;

// Converts millimetres to layout units: 25.4 mm, one inch, gives exactly kUnits.
double mm(double millimetres)
{
    return millimetres / 25.4 * kUnits;
}

// The size is set in pixels, meaning layout units, and not in points, so text measures the same
// whatever the resolution of the device painted on. At 72 points to the inch, a 9 point font is
// kUnits / 8 high. The floor of 1 is there because Qt refuses a pixel size of zero or less.
QFont reportFont(double points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, qRound(points * kUnits / 72.0)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping there are no ligatures: "fi" stays two letters that a
    // reader of the PDF can search and copy.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// QPageSize describes the standard sizes upright, so landscape swaps width and height here.
QSizeF pageSizeUnits(const PageSetup& page)
{
    QSizeF size = QPageSize(page.size).size(QPageSize::Inch) * kUnits;
    if (page.orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

// The margins are zero because PagedReport already places its content inside the report's margins.
// Giving them to the device as well would shift everything by the margins a second time.
QPageLayout pageLayout(const PageSetup& page)
{
    return QPageLayout(QPageSize(page.size), page.orientation, QMarginsF(0, 0, 0, 0));
}

// Tells the blocks that live inside a table's body. Heading is left out on purpose: callers repeat
// or open a heading before such a row, and a Heading block brings its own.
bool isTableRow(RenderedBlock::Kind k)
{
    return k == RenderedBlock::Row || k == RenderedBlock::GroupHeader || k == RenderedBlock::GroupFooter
           || k == RenderedBlock::Total;
}

// One line of text in a cell. An amount (right-aligned) is never cut, for a
// total read as "62.434,..." says less than its rows: it is drawn narrower to
// fit whole. A text a little too wide (an account or fiscal code, a name) is
// drawn narrower as well, down to three fifths of its width, for a code cut
// short names another; only a text longer than that is cut with an ellipsis.
// Placed by its baseline: the rows of a long list are drawn this way rather
// than through the general text layout, which costs several times more.
void drawLine(QPainter& p, const QFontMetricsF& fm, const QRectF& cell, Qt::Alignment align, const QString& text)
{
    QString shown = text;
    double width = fm.horizontalAdvance(shown);
    constexpr double kNarrowest = 0.6;
    // With a cell 60 wide, a left-aligned text of 100 is squeezed to 0.6 and still whole; in a
    // cell of 59 it falls through to the ellipsis. A right-aligned one is squeezed however narrow
    // the cell. The test for a positive width keeps the scale factor above zero.
    if (width > cell.width() && cell.width() > 0 && ((align & Qt::AlignRight) || cell.width() >= width * kNarrowest)) {
        const double baseline = cell.top() + (cell.height() - fm.height()) / 2 + fm.ascent();
        p.save();
        // Moving the origin to the baseline before scaling keeps the text's left end in place and
        // its height unchanged. The squeezed text fills the cell exactly, so alignment no longer
        // matters.
        p.translate(cell.left(), baseline);
        p.scale(cell.width() / width, 1);
        p.drawText(QPointF(0, 0), shown);
        p.restore();
        return;
    }
    // The width is measured again after the cut, because the alignment below works from the text
    // really drawn.
    if (width > cell.width()) {
        shown = fm.elidedText(text, Qt::ElideRight, cell.width());
        width = fm.horizontalAdvance(shown);
    }
    double x = cell.left();
    if (align & Qt::AlignRight)
        x = cell.right() - width;
    else if (align & Qt::AlignHCenter)
        x = cell.left() + (cell.width() - width) / 2;
    const double baseline = cell.top() + (cell.height() - fm.height()) / 2 + fm.ascent();
    p.drawText(QPointF(x, baseline), shown);
}

} // namespace

// ---------------------------------------------------------------- pages

PagedReport::PagedReport(const RenderedReport& report)
    : m_report(report), m_base(reportFont(report.fontSize, false)), m_bold(reportFont(report.fontSize, true)),
      m_title(reportFont(report.fontSize + 5, true)), m_small(reportFont(std::max(5.0, report.fontSize - 2), false))
{
    m_pageSize = pageSizeUnits(m_report.page);
    const QMarginsF& mg = m_report.page.marginsMm;
    // The printable area in layout units, with its origin at the corner of the paper. The page
    // footer is drawn below it, in the bottom margin.
    m_content = QRectF(mm(mg.left()), mm(mg.top()), m_pageSize.width() - mm(mg.left()) - mm(mg.right()),
                       m_pageSize.height() - mm(mg.top()) - mm(mg.bottom()));
    m_line = QFontMetricsF(m_base).height() * 1.25;
    // Column edges from the weights: weights 1 and 3 put the edges at 0, a quarter and the whole
    // of the content width. Each table gets one edge more than it has columns, so column c lies
    // between edges c and c + 1. The floor of 0.01 gives a column of zero weight some width and
    // keeps the division away from zero.
    for (const RenderedTable& t : std::as_const(m_report.tables)) {
        double total = 0;
        for (const RenderedColumn& c : t.columns)
            total += std::max(0.01, c.weight);
        QList<double> edges{m_content.left()};
        double x = m_content.left();
        for (const RenderedColumn& c : t.columns) {
            x += std::max(0.01, c.weight) / total * m_content.width();
            edges.append(x);
        }
        m_edges.append(edges);
    }

    // Must stay equal to what blockHeight returns for a Heading, since a repeated heading is
    // painted by the same code as a first one.
    QList<double> headingHeight;
    for (int t = 0; t < m_report.tables.size(); ++t)
        headingHeight.append(m_line * 1.3);

    // There is a page from the start, so m_pages.last() is valid throughout and a report without
    // blocks still has one page.
    m_pages.append(QList<Item>());
    double y = m_content.top();
    const double bottom = m_content.bottom();
    auto newPage = [&] {
        m_pages.append(QList<Item>());
        y = m_content.top();
    };
    bool afterBreak = false; // a table carried over a break repeats its headings
    for (int i = 0; i < m_report.blocks.size(); ++i) {
        const RenderedBlock& b = m_report.blocks[i];
        if (b.kind == RenderedBlock::PageBreak) {
            // A break on a page that is still empty does nothing, so two breaks in a row do not
            // leave a blank page between them.
            if (!m_pages.last().isEmpty()) {
                newPage();
                afterBreak = true;
            }
            continue;
        }
        if (afterBreak && isTableRow(b.kind) && b.table >= 0) {
            // An item with block -1 is a repeated heading, and its second value names the table.
            // Ordinary items are the reverse: a block index and -1.
            m_pages.last().append(Item{-1, b.table, y, headingHeight[b.table]});
            y += headingHeight[b.table];
        }
        afterBreak = false;
        const double h = blockHeight(b);
        // A heading or group header is not left alone at the foot of a page.
        const double keep = (b.kind == RenderedBlock::Heading || b.kind == RenderedBlock::GroupHeader) ? m_line : 0;
        // A block taller than a whole page is still placed when the page is empty, and runs past
        // the bottom. Without that test it would leave a blank page before it. The block that did
        // not fit is appended after the branch, below the repeated heading if it is a table row.
        if (y + h + keep > bottom && !m_pages.last().isEmpty()) {
            newPage();
            if (isTableRow(b.kind) && b.table >= 0) {
                m_pages.last().append(Item{-1, b.table, y, headingHeight[b.table]});
                y += headingHeight[b.table];
            }
        } else if (b.kind == RenderedBlock::Gap && m_pages.last().isEmpty()) {
            continue; // no gap at the top of a page
        }
        m_pages.last().append(Item{i, -1, y, h});
        y += h;
    }
}

// Heights used for pagination, which must match what paintItem draws. Title and Text are measured
// with the same font, width and word wrapping as they are painted with; the height of 1e9 means no
// limit. The other kinds are fixed multiples of the line height, as their text stays on one line.
double PagedReport::blockHeight(const RenderedBlock& b) const
{
    const double width = m_content.width();
    switch (b.kind) {
    case RenderedBlock::Title: {
        const QRectF r =
            QFontMetricsF(m_title).boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignHCenter, b.text);
        return r.height() + m_line * 0.5;
    }
    case RenderedBlock::Text: {
        const QRectF r = QFontMetricsF(m_base).boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, b.text);
        // An empty text still takes a full line, so blank lines in a layout keep their space.
        return std::max(m_line, r.height() + m_line * 0.2);
    }
    case RenderedBlock::Heading:
        return m_line * 1.3;
    case RenderedBlock::Row:
        return m_line;
    case RenderedBlock::GroupHeader:
        return m_line * 1.2;
    case RenderedBlock::GroupFooter:
    case RenderedBlock::Total:
        return m_line * 1.25;
    case RenderedBlock::Gap:
        return m_line * 0.6;
    case RenderedBlock::PageBreak:
        return 0;
    }
    return m_line;
}

// Paints one placed item at the position the constructor gave it; nothing is measured or moved to
// another page here. Coordinates are layout units, so the painter must already be scaled, as
// paintPage does.
void PagedReport::paintItem(QPainter& p, const Item& item) const
{
    const double pad = mm(0.8);
    const QRectF full(m_content.left(), item.y, m_content.width(), item.height);
    const QPen rule(Qt::black, mm(0.15));

    // The caption of a total row, left-aligned, runs over the empty cells
    // after it.
    auto cells = [&](int table, const QStringList& texts, const QFont& font, double y, double h, bool captions,
                     int spill = -1) {
        const QList<double>& edges = columnEdges(table);
        const RenderedTable& t = m_report.tables[table];
        const QFontMetricsF fm(font);
        p.setFont(font);
        // A row may hold fewer cells than its table has columns; the rest stay blank.
        const int count = int(std::min(t.columns.size(), texts.size()));
        for (int c = 0; c < count; ++c) {
            if (texts[c].isEmpty())
                continue;
            // Headings over centred columns are drawn from the left, while those over
            // right-aligned columns stay right, above their amounts.
            Qt::Alignment align = captions && t.columns[c].align != Qt::AlignRight ? Qt::AlignLeft : t.columns[c].align;
            int last = c;
            if (c == spill) {
                align = Qt::AlignLeft;
                // With the caption in column 0, columns 1 and 2 empty and an amount in column 3,
                // the caption gets the width of columns 0 to 2. It stops before the first cell
                // with text, so it cannot run over an amount.
                while (last + 1 < count && texts[last + 1].isEmpty())
                    ++last;
            }
            const QRectF cell(edges[c] + pad, y, edges[last + 1] - edges[c] - 2 * pad, h);
            // A column narrower than its two paddings has no room for text.
            if (cell.width() <= 0)
                continue;
            drawLine(p, fm, cell, align, texts[c]);
        }
    };

    // headingOf has to be tested first: a repeated heading has block -1, which must not be used as
    // an index. For the same reason this branch returns before the block is looked up below.
    if (item.headingOf >= 0 || m_report.blocks[item.block].kind == RenderedBlock::Heading) {
        const int table = item.headingOf >= 0 ? item.headingOf : m_report.blocks[item.block].table;
        const QList<double>& edges = columnEdges(table);
        const QRectF band(edges.first(), item.y, edges.last() - edges.first(), item.height);
        p.fillRect(band, QColor(232, 232, 232));
        p.setPen(rule);
        p.drawLine(band.bottomLeft(), band.bottomRight());
        p.setPen(Qt::black);
        QStringList captions;
        for (const RenderedColumn& c : m_report.tables[table].columns)
            captions.append(c.caption);
        cells(table, captions, m_bold, item.y, item.height, true);
        return;
    }

    const RenderedBlock& b = m_report.blocks[item.block];
    p.setPen(Qt::black);
    switch (b.kind) {
    case RenderedBlock::Title:
        p.setFont(m_title);
        p.drawText(full, int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), b.text);
        break;
    case RenderedBlock::Text:
        p.setFont(m_base);
        p.drawText(full, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), b.text);
        break;
    case RenderedBlock::Row:
        cells(b.table, b.cells, m_base, item.y, item.height, false);
        break;
    case RenderedBlock::GroupHeader:
        p.setFont(m_bold);
        drawLine(p, QFontMetricsF(m_bold), full.adjusted(pad, 0, -pad, 0), Qt::AlignLeft, b.text);
        break;
    case RenderedBlock::GroupFooter:
    case RenderedBlock::Total: {
        const QList<double>& edges = columnEdges(b.table);
        p.setPen(rule);
        p.drawLine(QPointF(edges.first(), item.y), QPointF(edges.last(), item.y));
        p.setPen(Qt::black);
        cells(b.table, b.cells, m_bold, item.y, item.height, false, b.captionColumn);
        break;
    }
    // Headings were painted above, a gap only takes up height, and a page break never becomes an
    // item.
    case RenderedBlock::Heading:
    case RenderedBlock::Gap:
    case RenderedBlock::PageBreak:
        break;
    }
}

// Paints one page, counted from 0, on a painter whose origin is the corner of the paper. A page
// out of range paints nothing, and save and restore give the caller back its transform, font and
// pen.
void PagedReport::paintPage(QPainter& painter, int page, double dpi) const
{
    if (page < 0 || page >= m_pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // From here on one unit is 1 / kUnits inch on any device: a device of twice kUnits dots per
    // inch gets a scale of 2.
    painter.scale(dpi / kUnits, dpi / kUnits);
    for (const Item& item : m_pages[page])
        paintItem(painter, item);
    const QString footer = pageFooterText(m_report.pageFooter, page + 1, pageCount());
    if (!footer.isEmpty()) {
        painter.setFont(m_small);
        painter.setPen(Qt::black);
        const double footTop = m_content.bottom() + mm(1);
        // A bottom margin too small for the footer still gives a rectangle one line high.
        const QRectF r(m_content.left(), footTop, m_content.width(), std::max(m_pageSize.height() - footTop, m_line));
        painter.drawText(r, int(Qt::AlignHCenter | Qt::AlignTop), footer);
    }
    painter.restore();
}

// Uses the same painting as PDF and printer, so a preview breaks its pages where they do. A page
// out of range gives a blank white image.
QImage PagedReport::pageImage(int page, double dpi) const
{
    const QSize size((m_pageSize * dpi / kUnits).toSize());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Records the resolution in the image: 96 dpi is 3780 dots per metre. The fonts are sized in
    // pixels, so this does not change the drawing.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, so it has to be filled before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    paintPage(p, page, dpi);
    return image;
}

// ---------------------------------------------------------------- files

std::optional<FileFormat> formatForPath(const QString& path)
{
    // Only the part after the last dot counts, in any case: "a.b.PDF" is a PDF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return FileFormat::Pdf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return FileFormat::Html;
    if (suffix == QLatin1String("rtf"))
        return FileFormat::Rtf;
    if (suffix == QLatin1String("txt"))
        return FileFormat::Text;
    return std::nullopt;
}

// Builds the whole PDF in memory, and throws ReportError when the painter cannot start on the
// writer.
QByteArray toPdf(const RenderedReport& report)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // The writer works in the layout's own units, so paintPage scales by one as long as kUnits
        // is a whole number. Resolution and page layout are set before the painter begins, so that
        // they hold for the first page.
        writer.setResolution(int(kUnits));
        writer.setPageLayout(pageLayout(report.page));
        writer.setTitle(report.title.isEmpty() ? report.name : report.title);
        writer.setCreator(QStringLiteral("yrk"));
        const PagedReport paged(report);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Raportul \"%1\" nu poate fi transformat in PDF.").arg(report.name));
        // The first page is open once painting begins, so three pages need newPage twice.
        for (int i = 0; i < paged.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paged.paintPage(painter, i, writer.resolution());
        }
        painter.end();
    }
    // Read only after the painter has ended and the writer is gone, when the document is complete
    // in the buffer.
    return buffer.data();
}

// Prints every page on a printer the caller has chosen, changing its page layout and document name
// to those of the report. Throws ReportError when painting cannot start.
void printReport(const RenderedReport& report, QPrinter& printer)
{
    printer.setPageLayout(pageLayout(report.page));
    // Puts the origin at the corner of the paper and not of the printable area, which is where
    // paintPage counts from.
    printer.setFullPage(true);
    printer.setDocName(report.title.isEmpty() ? report.name : report.title);
    const PagedReport paged(report);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Imprimanta nu poate tipari raportul \"%1\".").arg(report.name));
    for (int i = 0; i < paged.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paged.paintPage(painter, i, printer.resolution());
    }
    painter.end();
}

// Writes the report as one HTML page. At most one table is open at a time, and `open` tells which;
// the lambdas below keep it in step with the markup.
QString toHtml(const RenderedReport& report)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ro\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
             .arg((report.title.isEmpty() ? report.name : report.title).toHtmlEscaped());
    h += QStringLiteral("<style>\nbody { font-family: \"DejaVu Sans\", sans-serif; font-size: %1pt; }\n"
                        "h1 { font-size: %2pt; text-align: center; }\n"
                        "table { border-collapse: collapse; margin: 0.5em 0; }\n"
                        "th, td { padding: 1px 6px; }\n"
                        "th { background: #e8e8e8; border-bottom: 1px solid #000; text-align: left; }\n"
                        ".r { text-align: right; }\n.c { text-align: center; }\n"
                        "tr.grup td { font-weight: bold; }\n"
                        "tr.subtotal td, tr.total td { font-weight: bold; border-top: 1px solid #000; }\n"
                        ".pagina { page-break-after: always; }\n</style>\n</head>\n<body>\n")
             .arg(report.fontSize)
             .arg(report.fontSize + 5);
    int open = -1; // table whose element is open
    auto closeTable = [&] {
        if (open >= 0)
            h += QStringLiteral("</tbody></table>\n");
        open = -1;
    };
    auto alignClass = [&](int table, int c) -> QString {
        const Qt::Alignment a = report.tables[table].columns[c].align;
        if (a & Qt::AlignRight)
            return QStringLiteral(" class=\"r\"");
        if (a & Qt::AlignHCenter)
            return QStringLiteral(" class=\"c\"");
        return {};
    };
    // alignClass looks up a column for each cell, so a row must not hold more cells than its table
    // has columns.
    auto row = [&](const RenderedBlock& b, const QString& cls) {
        h += cls.isEmpty() ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"%1\">").arg(cls);
        for (int c = 0; c < b.cells.size(); ++c)
            h += QStringLiteral("<td%1>%2</td>").arg(alignClass(b.table, c), b.cells[c].toHtmlEscaped());
        h += QStringLiteral("</tr>\n");
    };
    auto openTable = [&](int table) {
        closeTable();
        open = table;
        h += QStringLiteral("<table>\n<thead><tr>");
        const RenderedTable& t = report.tables[table];
        for (int c = 0; c < t.columns.size(); ++c)
            h += QStringLiteral("<th%1>%2</th>").arg(alignClass(table, c), t.columns[c].caption.toHtmlEscaped());
        h += QStringLiteral("</tr></thead>\n<tbody>\n");
    };
    for (const RenderedBlock& b : report.blocks) {
        // Titles, texts, gaps and breaks cannot stand inside a table body, so they close it. A
        // Heading needs no closing here, as openTable does that itself. A row of the same table
        // after a gap finds no table open and so gets a new one, headings included.
        if (!isTableRow(b.kind) && b.kind != RenderedBlock::Heading)
            closeTable();
        // A master row after its detail's table reopens the master's table.
        else if (isTableRow(b.kind) && b.table != open)
            openTable(b.table);
        switch (b.kind) {
        case RenderedBlock::Title:
            h += QStringLiteral("<h1>%1</h1>\n").arg(b.text.toHtmlEscaped());
            break;
        case RenderedBlock::Text:
            // Escaping comes first; the other way round the line break tags would be escaped too.
            h += QStringLiteral("<p>%1</p>\n").arg(b.text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
            break;
        case RenderedBlock::Heading:
            openTable(b.table);
            break;
        case RenderedBlock::Row:
            row(b, QString());
            break;
        case RenderedBlock::GroupHeader:
            // The number is filled in before the text, so a "%1" inside the group's text is left
            // alone.
            h += QStringLiteral("<tr class=\"grup\"><td colspan=\"%1\">%2</td></tr>\n")
                     .arg(report.tables[b.table].columns.size())
                     .arg(b.text.toHtmlEscaped());
            break;
        case RenderedBlock::GroupFooter:
            row(b, QStringLiteral("subtotal"));
            break;
        case RenderedBlock::Total:
            row(b, QStringLiteral("total"));
            break;
        case RenderedBlock::Gap:
            h += QStringLiteral("<br>\n");
            break;
        case RenderedBlock::PageBreak:
            h += QStringLiteral("<div class=\"pagina\"></div>\n");
            break;
        }
    }
    closeTable();
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

namespace {

// Gives plain ASCII whatever the text. RTF's own backslash and braces are escaped, and other
// control characters than newline and tab are dropped.
QByteArray rtfText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\line ";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // RTF takes the code as a signed 16-bit number, so 259 stays 259 but 65533 is written
            // as -3. A character beyond 16 bits goes out as its two surrogates. The question mark
            // is what a reader without Unicode shows; the header's uc1 tells the others to skip
            // that one character.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// There are 1440 twips to the inch, so 15 mm gives 850.
int twips(double millimetres)
{
    return qRound(millimetres / 25.4 * 1440);
}

} // namespace

QByteArray toRtf(const RenderedReport& report)
{
    const PageSetup& page = report.page;
    QSizeF paper = QPageSize(page.size).size(QPageSize::Millimeter);
    if (page.orientation == QPageLayout::Landscape)
        paper.transpose();
    const int contentTwips = twips(paper.width() - page.marginsMm.left() - page.marginsMm.right());
    // RTF counts font sizes in half points: 9 points is 18, and the title's fs + 10 is five points
    // larger, as on the painted pages.
    const int fs = qRound(report.fontSize * 2);

    QByteArray r;
    // The colour table starts with an empty entry, the automatic colour 0. Black is then 1 and the
    // grey is 2, the number the heading cells use as background.
    r += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}}"
         "{\\colortbl;\\red0\\green0\\blue0;\\red232\\green232\\blue232;}\n";
    r += "\\paperw" + QByteArray::number(twips(paper.width())) + "\\paperh" + QByteArray::number(twips(paper.height()))
         + "\\margl" + QByteArray::number(twips(page.marginsMm.left())) + "\\margr"
         + QByteArray::number(twips(page.marginsMm.right())) + "\\margt"
         + QByteArray::number(twips(page.marginsMm.top())) + "\\margb"
         + QByteArray::number(twips(page.marginsMm.bottom()));
    if (page.orientation == QPageLayout::Landscape)
        r += "\\landscape";
    r += "\\f0\\fs" + QByteArray::number(fs) + '\n';

    // Right edges of the columns in twips from the left of the row, one per column. The running
    // sum is rounded, not each width, so rounding errors do not add up and the last edge is the
    // content width.
    auto edges = [&](int table) {
        const RenderedTable& t = report.tables[table];
        double total = 0;
        for (const RenderedColumn& c : t.columns)
            total += std::max(0.01, c.weight);
        QList<int> out;
        double x = 0;
        for (const RenderedColumn& c : t.columns) {
            x += std::max(0.01, c.weight) / total * contentTwips;
            out.append(qRound(x));
        }
        return out;
    };
    auto align = [&](int table, int c) -> QByteArray {
        const Qt::Alignment a = report.tables[table].columns[c].align;
        return (a & Qt::AlignRight) ? "\\qr" : (a & Qt::AlignHCenter) ? "\\qc" : "\\ql";
    };
    // RTF has no table element: each row states its cell edges again and then its cells. There
    // must be as many texts as columns, since the edges come from the columns and the cells from
    // the texts. cellFormat stands before every edge because it applies to that one cell.
    auto tableRow = [&](int table, const QStringList& texts, const QByteArray& cellFormat, bool bold) {
        r += "\\trowd\\trgaph57";
        for (int e : edges(table))
            r += cellFormat + "\\cellx" + QByteArray::number(e);
        // The space after the control word ends it; without it a text starting with a letter would
        // be read as part of the word.
        for (int c = 0; c < texts.size(); ++c)
            r += "\\pard\\intbl" + align(table, c) + (bold ? "\\b " : " ") + rtfText(texts[c]) + (bold ? "\\b0" : "")
                 + "\\cell";
        r += "\\row\n";
    };

    for (const RenderedBlock& b : report.blocks) {
        switch (b.kind) {
        case RenderedBlock::Title:
            r += "{\\pard\\qc\\b\\fs" + QByteArray::number(fs + 10) + ' ' + rtfText(b.text) + "\\par}\n";
            break;
        case RenderedBlock::Text:
            r += "{\\pard " + rtfText(b.text) + "\\par}\n";
            break;
        case RenderedBlock::Heading: {
            QStringList captions;
            for (const RenderedColumn& c : report.tables[b.table].columns)
                captions.append(c.caption);
            tableRow(b.table, captions, "\\clcbpat2\\clbrdrb\\brdrs\\brdrw10", true);
            break;
        }
        case RenderedBlock::Row:
            tableRow(b.table, b.cells, QByteArray(), false);
            break;
        case RenderedBlock::GroupHeader:
            // A row with a single cell over the full content width, so the group's text is not
            // confined to the first column.
            r += "\\trowd\\trgaph57\\cellx" + QByteArray::number(contentTwips) + "\\pard\\intbl\\b " + rtfText(b.text)
                 + "\\b0\\cell\\row\n";
            break;
        case RenderedBlock::GroupFooter:
        case RenderedBlock::Total:
            tableRow(b.table, b.cells, "\\clbrdrt\\brdrs\\brdrw10", true);
            break;
        case RenderedBlock::Gap:
            r += "{\\pard\\par}\n";
            break;
        case RenderedBlock::PageBreak:
            r += "\\page\n";
            break;
        }
    }
    r += "}\n";
    return r;
}

QString toText(const RenderedReport& report)
{
    // Column widths per table: the longest text of the column.
    QList<QList<int>> widths;
    for (const RenderedTable& t : report.tables) {
        QList<int> w;
        for (const RenderedColumn& c : t.columns)
            w.append(int(c.caption.size()));
        widths.append(w);
    }
    // Group headers carry a table but no cells and are passed over, so a long group name does not
    // widen the first column. With the caption "Suma" and a cell "1.234,50" the column is 8 wide.
    for (const RenderedBlock& b : report.blocks) {
        if (b.table < 0 || b.cells.isEmpty())
            continue;
        QList<int>& w = widths[b.table];
        for (int c = 0; c < b.cells.size() && c < w.size(); ++c)
            w[c] = std::max(w[c], int(b.cells[c].size()));
    }
    // Columns are two spaces apart, so widths 10 and 8 make a line of 20. The gap must match the
    // one in tableLine and under the headings.
    auto lineWidth = [&](int table) {
        int total = 0;
        for (int w : widths[table])
            total += w;
        return total + 2 * std::max<int>(0, int(widths[table].size()) - 1);
    };
    // Lays out one line by padding each text to its column. Missing cells count as empty, captions
    // are aligned left even over amounts, and spaces at the end are trimmed.
    auto tableLine = [&](int table, const QStringList& texts, bool captions) {
        QString line;
        const RenderedTable& t = report.tables[table];
        for (int c = 0; c < t.columns.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            const QString text = c < texts.size() ? texts[c] : QString();
            const bool right = !captions && (t.columns[c].align & Qt::AlignRight);
            line += right ? text.rightJustified(widths[table][c]) : text.leftJustified(widths[table][c]);
        }
        while (line.endsWith(u' '))
            line.chop(1);
        return line;
    };

    QStringList lines;
    for (const RenderedBlock& b : report.blocks) {
        switch (b.kind) {
        case RenderedBlock::Title:
            lines.append(b.text);
            lines.append(QString(b.text.size(), u'='));
            lines.append(QString());
            break;
        case RenderedBlock::Text:
            lines.append(b.text);
            break;
        case RenderedBlock::Heading: {
            QStringList captions;
            for (const RenderedColumn& c : report.tables[b.table].columns)
                captions.append(c.caption);
            lines.append(tableLine(b.table, captions, true));
            QStringList rules;
            for (int w : widths[b.table])
                rules.append(QString(w, u'-'));
            lines.append(rules.join(QStringLiteral("  ")));
            break;
        }
        case RenderedBlock::Row:
        case RenderedBlock::GroupFooter:
            lines.append(tableLine(b.table, b.cells, false));
            break;
        case RenderedBlock::GroupHeader:
            lines.append(b.text);
            break;
        case RenderedBlock::Total:
            lines.append(QString(lineWidth(b.table), u'-'));
            lines.append(tableLine(b.table, b.cells, false));
            break;
        case RenderedBlock::Gap:
            lines.append(QString());
            break;
        case RenderedBlock::PageBreak:
            lines.append(QStringLiteral("\f"));
            break;
        }
    }
    // Blank lines at the end are dropped so that the text ends in exactly one newline; an empty
    // report is just that newline.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n') + u'\n';
}

void writeReportFile(const RenderedReport& report, const QString& path)
{
    // Checked before anything is rendered or opened, so an unknown suffix leaves the disk as it
    // was.
    const auto format = formatForPath(path);
    if (!format) {
        throw ReportError(
            QStringLiteral("Formatul fisierului \"%1\" nu este cunoscut (pdf, html, rtf, txt).").arg(path));
    }
    // The whole output is built before the file is opened, so a report that fails to render does
    // not touch an existing file.
    QByteArray bytes;
    switch (*format) {
    case FileFormat::Pdf:
        bytes = toPdf(report);
        break;
    case FileFormat::Html:
        bytes = toHtml(report).toUtf8();
        break;
    case FileFormat::Rtf:
        bytes = toRtf(report);
        break;
    case FileFormat::Text:
        bytes = toText(report).toUtf8();
        break;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. When opening,
    // writing or committing fails, the exception leaves a previous file of that name in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw ReportError(QStringLiteral("Fisierul \"%1\" nu poate fi scris: %2.").arg(path, file.errorString()));
    }
}

} // namespace yrk::report
