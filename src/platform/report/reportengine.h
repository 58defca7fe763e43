#pragma once
// Lays a layout out over the rows of its data connections into a flat list
// of blocks (title, texts, tables with their rows, group and total rows) that
// every output then draws: PDF, printer and preview page by page, HTML, RTF
// and text as a flow.

#include "platform/report/reportdata.h"
#include "platform/report/reportlayout.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace yrk::report {

using ReportParams = QList<QPair<QString, QString>>; // name, value; names in any case
using DataConnections = QMap<QString, ReportData>;   // name, rows; names in any case

struct RenderedColumn {
    QString caption;
    double weight = 1; // share of the table's width
    Qt::Alignment align = Qt::AlignLeft;
};

struct RenderedTable {
    QList<RenderedColumn> columns;
};

struct RenderedBlock {
    enum Kind { Title, Text, Heading, Row, GroupHeader, GroupFooter, Total, Gap, PageBreak };
    Kind kind = Text;
    QString text;           // Title, Text, GroupHeader
    QStringList cells;      // Row, GroupFooter, Total
    int table = -1;         // Heading, Row, GroupHeader, GroupFooter, Total
    int captionColumn = -1; // GroupFooter, Total: the cell holding the caption
};

struct RenderedReport {
    QString name;
    QString title; // expanded, for the PDF's properties
    PageSetup page;
    double fontSize = 9;
    QString pageFooter; // still holding {Pagina} and {Pagini}
    QList<RenderedTable> tables;
    QList<RenderedBlock> blocks;
};

// Throws ReportError when the layout reads a connection that was not given
// or is closed, or a field its connection does not have.
RenderedReport renderReport(const ReportLayout& layout, const DataConnections& data, const ReportParams& params);

// A value as the reports print it. Dates "dd.MM.yyyy" (a date-time adds
// "HH:mm" unless it is midnight), numbers with a decimal comma and a dot
// between thousands, "#,##0.00####" for fractional types, integers plain, true
// and false as "Da" and "Nu". A format overrides: a Qt date pattern for
// dates, a "#,##0.00" mask for numbers (',' groups thousands, '0' digits
// always shown, '#' digits shown when not zero; other characters kept).
QString formatValue(const QVariant& value, const QString& format = {});

// The keys a column of amounts by key (ReportColumnSpec::keyed) prints a
// column for over `rows`: keys that read as numbers ("21%", "5,5%") highest
// first, then the others in alphabetical order.
QStringList amountKeys(const ReportData& data, int column, const QList<int>& rows);
// The order of those keys: whether `a` prints before `b`.
bool keyBefore(const QString& a, const QString& b);
// The columns a tabular section prints over `rows`: each of its columns
// once, a keyed one once per key (several keyed columns side by side key by
// key), `key` null for a column that is not keyed.
struct PrintedColumn {
    const ReportColumnSpec* spec;
    QString key;
};
QList<PrintedColumn> printedColumns(const ReportSection& section, const ReportData& data, const QList<int>& rows);
// A row's amount of `key` in such a column; null when the row has none.
QVariant keyedAmount(const QVariant& cell, const QString& key);
// A keyed column's caption for one key: its {cheie} replaced by the key.
QString keyedCaption(const QString& caption, const QString& key);

// Fills {Pagina} and {Pagini} in an expanded page footer.
QString pageFooterText(const QString& pageFooter, int page, int pages);

} // namespace yrk::report
