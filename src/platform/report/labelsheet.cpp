/*
 * Turns rows of data into labels and lays them out on pages, for a printer or a PDF. Rows first
 * become labels with their text filled in; the page count and the page painter then work on those
 * labels alone. Both output paths share that painter and pass it their device's resolution, so the
 * layout is kept in millimetres and scaled only while painting. The current printer sits in one
 * shared slot, which falls back to the print dialog when it is empty.
 */
#include "platform/report/labelsheet.h"

#include "platform/report/ean13.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportproject.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace yrk::report {

namespace {

// Copies the text between placeholders unchanged and puts the formatted field value in place of
// each one. The part after the colon is the format, empty when the placeholder has none.
QString expandLine(const QString& line, const QVariantMap& row)
{
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)(?::([^}]*))?\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = re.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        out += line.mid(last, m.capturedStart() - last);
        // Stays an invalid QVariant when the row has no such field, and formatValue gets it as
        // such. Keys are compared without regard to case, so the whole map is walked; of two keys
        // differing only in case, the later in map order wins.
        QVariant v;
        for (auto f = row.begin(); f != row.end(); ++f)
            if (f.key().compare(m.captured(1), Qt::CaseInsensitive) == 0)
                v = f.value();
        out += formatValue(v, m.captured(2));
        last = m.capturedEnd();
    }
    return out + line.mid(last);
}

QFont labelFont(double points, double dpi, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // The size is set in pixels from the dpi given, so text scales with the millimetre layout: 9
    // points at 600 dpi give 75 pixels. At least 1, as Qt takes no pixel size of zero.
    f.setPixelSize(std::max(1, qRound(points * dpi / 72.0)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

std::shared_ptr<LabelPrinter>& printerSlot()
{
    static std::shared_ptr<LabelPrinter> slot;
    return slot;
}

class DialogLabelPrinter : public LabelPrinter {
public:
    bool print(const LabelSheet& sheet, const QList<Label>& labels) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(sheet.pageMm, QPageSize::Millimeter));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        printer.setDocName(sheet.name);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        QPainter p(&printer);
        const int pages = labelPageCount(sheet, labels);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                printer.newPage();
            // The resolution is read after the dialog, since the printer chosen there may have
            // another one.
            paintLabelPage(p, sheet, labels, i, printer.resolution());
        }
        return true;
    }
};

} // namespace

QList<Label> makeLabels(const LabelSheet& sheet, const QList<QVariantMap>& rows)
{
    QList<Label> out;
    for (const QVariantMap& row : rows) {
        Label l;
        for (const QString& line : sheet.lines)
            l.lines << expandLine(line, row);
        // The field name is wrapped in braces to go through the same lookup as the text lines.
        // Without a field the code stays empty and nothing is drawn for it.
        if (!sheet.barcodeField.isEmpty())
            l.barcode = expandLine(u'{' + sheet.barcodeField + u'}', row);
        out << l;
    }
    return out;
}

int labelPageCount(const LabelSheet& sheet, const QList<Label>& labels)
{
    const int per = std::max(1, sheet.labelsPerPage());
    // Rounds up: 25 labels at 24 per page make 2 pages. An empty list still counts as one page,
    // which comes out blank.
    return std::max<int>(1, int((labels.size() + per - 1) / per));
}

void paintLabelPage(QPainter& p, const LabelSheet& sheet, const QList<Label>& labels, int page, double dpi)
{
    const double px = dpi / 25.4; // dots per millimetre
    const QMarginsF& m = sheet.marginsMm;
    const double cellW = (sheet.pageMm.width() - m.left() - m.right()) / std::max(1, sheet.across);
    const double cellH = (sheet.pageMm.height() - m.top() - m.bottom()) / std::max(1, sheet.down);
    const QFont bold = labelFont(sheet.fontSize, dpi, true);
    const QFont base = labelFont(sheet.fontSize * 0.9, dpi, false);
    const QFont digits = labelFont(std::max(5.0, sheet.fontSize * 0.8), dpi, false);
    p.save();
    // Bars need hard edges; smoothing would turn their borders grey.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int per = std::max(1, sheet.labelsPerPage());
    for (int k = 0; k < per; ++k) {
        // Labels fill a page row by row, left to right: with 3 across, k = 4 is the second cell of
        // the second row.
        const int i = page * per + k;
        if (i >= labels.size())
            break;
        const Label& l = labels[i];
        const QRectF cell((m.left() + (k % sheet.across) * cellW) * px, (m.top() + (k / sheet.across) * cellH) * px,
                          cellW * px, cellH * px);
        const QRectF inner = cell.adjusted(2 * px, 2 * px, -2 * px, -2 * px);
        p.setPen(QPen(Qt::gray, 0.2 * px));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0.5 * px, 0.5 * px, -0.5 * px, -0.5 * px));
        p.setPen(Qt::black);

        const QString modules = ean13Modules(l.barcode);
        // The code takes 45% of the inner height, at most 22 mm: a cell 40 mm high leaves 36 mm
        // inside, so 16.2 mm.
        const double codeH = modules.isEmpty() ? 0 : std::min(inner.height() * 0.45, 22 * px);
        // The text over the code; the first line (the article) in bold.
        double y = inner.top();
        for (int j = 0; j < l.lines.size(); ++j) {
            p.setFont(j == 0 ? bold : base);
            const QFontMetricsF fm(p.font());
            const QRectF r(inner.left(), y, inner.width(), inner.bottom() - codeH - y);
            // With less than 80% of a line's height left above the code, this line and those after
            // it are dropped.
            if (r.height() < fm.height() * 0.8)
                break;
            const QRectF used = fm.boundingRect(r, Qt::TextWordWrap | Qt::AlignHCenter, l.lines[j]);
            p.drawText(r, Qt::TextWordWrap | Qt::AlignHCenter, l.lines[j]);
            y += std::min(used.height(), r.height());
        }
        if (!modules.isEmpty()) {
            // 95 modules and a quiet zone of 9 on each side, centred.
            const double module = std::min(inner.width() / 113.0, 0.5 * px);
            p.setFont(digits);
            const double digitsH = QFontMetricsF(digits).height();
            const double barsH = codeH - digitsH;
            // Only the 95 modules are centred; the quiet zones are what remains on either side. An
            // inner width of 45.2 mm gives modules of 0.4 mm and bars 38 mm wide.
            const double x0 = inner.center().x() - 95 * module / 2;
            const double top = inner.bottom() - codeH;
            for (int b = 0; b < modules.size(); ++b) {
                if (modules[b] != u'1')
                    continue;
                // the guard bars run down between the digits
                const bool guard = b < 3 || (b >= 45 && b < 50) || b >= 92;
                p.fillRect(QRectF(x0 + b * module, top, module, barsH + (guard ? digitsH * 0.5 : 0)), Qt::black);
            }
            // the first digit before the bars, six under each half
            const QString d = ean13Digits(l.barcode);
            // The offsets follow the code's structure: 3 guard modules, six digits of 7 modules (3
            // to 44), 5 in the middle (45 to 49), six more digits (50 to 91). 1234567890128 is
            // split into 1, 234567 and 890128.
            const double y = top + barsH;
            p.drawText(QRectF(x0 - 9 * module, y, 8 * module, digitsH), Qt::AlignRight, d.left(1));
            p.drawText(QRectF(x0 + 3 * module, y, 42 * module, digitsH), Qt::AlignHCenter, d.mid(1, 6));
            p.drawText(QRectF(x0 + 50 * module, y, 42 * module, digitsH), Qt::AlignHCenter, d.mid(7, 6));
        } else if (!l.barcode.trimmed().isEmpty()) {
            // A code that is no EAN-13 is printed as text, never as bars a
            // scanner would read wrongly.
            p.setFont(base);
            p.drawText(QRectF(inner.left(), inner.bottom() - QFontMetricsF(base).height(), inner.width(),
                              QFontMetricsF(base).height()),
                       Qt::AlignHCenter, l.barcode.trimmed());
        }
    }
    p.restore();
}

QByteArray labelsToPdf(const LabelSheet& sheet, const QList<Label>& labels, const QString& title)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter, then the writer, before the bytes are returned; the
        // end of the PDF is only written then.
        QPdfWriter w(&buffer);
        w.setResolution(600);
        w.setPageSize(QPageSize(sheet.pageMm, QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        w.setTitle(title.isEmpty() ? sheet.name : title);
        w.setCreator(QStringLiteral("YRK"));
        QPainter p(&w);
        const int pages = labelPageCount(sheet, labels);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                w.newPage();
            paintLabelPage(p, sheet, labels, i, w.resolution());
        }
    }
    return out;
}

// The reference belongs to the slot, so it should not be kept across a call of setLabelPrinter,
// which may destroy the printer behind it.
LabelPrinter& labelPrinter()
{
    auto& slot = printerSlot();
    if (!slot)
        slot = std::make_shared<DialogLabelPrinter>();
    return *slot;
}

void setLabelPrinter(std::shared_ptr<LabelPrinter> printer)
{
    printerSlot() = std::move(printer);
}

bool PdfLabelPrinter::print(const LabelSheet& sheet, const QList<Label>& labels)
{
    // Each run replaces the file's earlier content. The record of the last run changes only after
    // the write, so an exception leaves it as it was.
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(labelsToPdf(sheet, labels)) < 0)
        throw ReportError(QStringLiteral("Fisierul %1 nu poate fi scris.").arg(m_path));
    lastSheet = sheet.name;
    lastLabels = labels;
    ++runs;
    return true;
}

} // namespace yrk::report
