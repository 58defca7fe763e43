#pragma once
// Label sheets: the same small record printed on each label of a sheet of
// labels (across x down per page), with its bar code drawn under the text.
// A sheet is declared once per layout; the rows come from the screen.

#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class QPainter;

namespace yrk::report {

struct LabelSheet {
    QString name; // the layout's name: "ZezezoS"
    QSizeF pageMm{210, 297};
    QMarginsF marginsMm{8, 10, 8, 10}; // left, top, right, bottom
    int across = 1;
    int down = 1;
    double fontSize = 9; // points
    // Text lines of a label: {field} and {field:format} of its row.
    QStringList lines;
    // The field holding the bar code (EAN-13); empty: no bar code.
    QString barcodeField;
    int labelsPerPage() const { return across * down; }
};

struct Label {
    QStringList lines;
    QString barcode; // as the row holds it
};

// One label per row, the lines expanded.
QList<Label> makeLabels(const LabelSheet& sheet, const QList<QVariantMap>& rows);

int labelPageCount(const LabelSheet& sheet, const QList<Label>& labels);
// Paints one page on a painter whose device has `dpi` dots per inch.
void paintLabelPage(QPainter& p, const LabelSheet& sheet, const QList<Label>& labels, int page, double dpi);
QByteArray labelsToPdf(const LabelSheet& sheet, const QList<Label>& labels, const QString& title = {});

// Where the labels go: the printer chosen in the print dialog, or, when
// replaced (tests), a file.
class LabelPrinter {
public:
    virtual ~LabelPrinter() = default;
    // False when the user cancelled the print dialog.
    virtual bool print(const LabelSheet& sheet, const QList<Label>& labels) = 0;
};

LabelPrinter& labelPrinter();
void setLabelPrinter(std::shared_ptr<LabelPrinter> printer); // nullptr: the print dialog again

// Writes the labels into one PDF file, without a dialog; keeps what it printed.
class PdfLabelPrinter : public LabelPrinter {
public:
    explicit PdfLabelPrinter(QString path) : m_path(std::move(path)) {}
    bool print(const LabelSheet& sheet, const QList<Label>& labels) override;
    const QString& path() const { return m_path; }
    QString lastSheet;
    QList<Label> lastLabels;
    int runs = 0;

private:
    QString m_path;
};

} // namespace yrk::report
