#pragma once
// The floor of any PDF list: the rows of a report connection painted as
// plain lines of text into a PDF by QPdfWriter, one page after another.

#include "common/benchstats.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/report/reportrun.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

namespace yrk::bench {

inline QByteArray plainLinesPdf(const report::ReportData& data)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        const int lineHeight = painter.fontMetrics().height();
        const int pageHeight = painter.viewport().height();
        int y = lineHeight;
        for (int r = 0; r < data.rowCount(); ++r) {
            QString line;
            for (int c = 0; c < data.columnCount(); ++c)
                line += data.value(r, c).toString() + QLatin1String("  ");
            if (y > pageHeight) {
                writer.newPage();
                y = lineHeight;
            }
            painter.drawText(0, y, line);
            y += lineHeight;
        }
    }
    return out.data();
}

// A list's print of its first `rows` rows: the request a run recorded, its
// connection cut to those rows, laid out by its own layout and written as
// PDF, against the same rows painted as plain lines, timed in turns. Prints
// both with the page count under `title`.
inline void printFirstRows(report::ReportRequest request, const QString& connection, int rows, int runs,
                           const char* title)
{
    const report::ReportData* all = request.connection(connection);
    report::ReportData cut(all->columns());
    for (int i = 0; i < std::min(rows, all->rowCount()); ++i) {
        QVariantList row;
        for (int c = 0; c < all->columnCount(); ++c)
            row << all->value(i, c);
        cut.appendRow(row);
    }
    for (auto it = request.connections.begin(); it != request.connections.end(); ++it)
        if (it.key().compare(connection, Qt::CaseInsensitive) == 0)
            it.value() = cut;
    const report::ReportProject project = report::ReportProject::load(request.project);
    qint64 pages = 0;
    const Pair pair = measurePair(
        runs,
        [&]() -> double {
            const report::RenderedReport r =
                report::renderReport(project.layout(request.layout), request.connections, request.params);
            report::toPdf(r);
            pages = report::PagedReport(r).pageCount();
            return -1;
        },
        [&]() -> double {
            plainLinesPdf(cut);
            return -1;
        });
    std::printf("\nprint of %d %s, %lld pages\n", cut.rowCount(), title, pages);
    print("  layout and PDF", "  the same rows painted as plain lines into a PDF", pair);
}

} // namespace yrk::bench
