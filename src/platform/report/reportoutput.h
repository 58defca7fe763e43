#pragma once
#include "platform/report/reportengine.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class QPainter;
class QPrinter;

namespace yrk::report {

// The report cut into pages of its layout's paper. Positions are in units of
// 1/1200 inch; painting scales them to the device. Fonts are DejaVu Sans, so
// that Romanian letters survive in every output.
class PagedReport {
public:
    static constexpr double UnitsPerInch = 1200;

    explicit PagedReport(const RenderedReport& report);

    int pageCount() const { return int(m_pages.size()); }
    QSizeF pageSize() const { return m_pageSize; } // units
    // Paints one page on a painter whose device has `dpi` dots per inch.
    void paintPage(QPainter& painter, int page, double dpi) const;
    QImage pageImage(int page, double dpi) const;

private:
    struct Item {
        int block = -1;     // index into the report's blocks
        int headingOf = -1; // >= 0: a repeated heading of this table
        double y = 0;
        double height = 0;
    };
    double blockHeight(const RenderedBlock& b) const;
    void paintItem(QPainter& p, const Item& item) const;
    const QList<double>& columnEdges(int table) const { return m_edges[table]; }

    RenderedReport m_report;
    QFont m_base, m_bold, m_title, m_small;
    QList<QList<double>> m_edges; // x of each table's column boundaries
    QSizeF m_pageSize;
    QRectF m_content;
    double m_line = 0;
    QList<QList<Item>> m_pages;
};

enum class FileFormat { Pdf, Html, Rtf, Text };
// By the file's extension (any case); nullopt for any other.
std::optional<FileFormat> formatForPath(const QString& path);

QByteArray toPdf(const RenderedReport& report);
QString toHtml(const RenderedReport& report);
QByteArray toRtf(const RenderedReport& report);
QString toText(const RenderedReport& report); // UTF-8 when written to a file
void printReport(const RenderedReport& report, QPrinter& printer);

// Writes the report in the format its extension names, replacing the file.
// Throws ReportError for an unknown extension or a file that cannot be written.
void writeReportFile(const RenderedReport& report, const QString& path);

} // namespace yrk::report
