#pragma once
// The floor of any PDF list: the rows of a report connection painted as
// plain lines of text into a PDF by QPdfWriter, one page after another.

#include "platform/report/reportdata.h"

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

} // namespace yrk::bench
