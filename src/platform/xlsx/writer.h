#pragma once
#include "platform/xlsx/error.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

namespace yrk::xlsx {

// How a cell looks. Cells with the same look share one workbook format.
struct CellFormat {
    QString numberFormat; // Excel code, e.g. "#,##0.00" or "dd.mm.yyyy"; empty: General
    bool bold = false;
    bool italic = false;
    QColor fontColor;       // invalid: automatic
    QColor backgroundColor; // invalid: none
    Qt::Alignment alignment = {};
    bool wrap = false;
    bool operator==(const CellFormat&) const = default;
};

// Writes one .xlsx workbook. Numbers are stored as numbers, dates and moments
// as Excel dates carrying a date format, texts as strings.
//
// In constant-memory mode (the default, meant for large sheets) each row is
// flushed once a later row is started, so rows must be written in increasing
// order and a row cannot be revisited; texts are stored inline.
//
// Nothing is visible at `path` until close() succeeds: the workbook is built
// in a temporary file next to it and then renamed, so a failed export never
// leaves a truncated file or destroys an earlier one.
//
// Every failure raises Error with a message naming the file.
class Writer {
public:
    struct Options {
        bool constantMemory = true;
    };

    explicit Writer(const QString& path);
    Writer(const QString& path, Options options);
    ~Writer(); // discards an unfinished workbook
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Adds a sheet and makes it the one written to. A name Excel refuses
    // (too long, or holding []:*?/\) is cleaned; an empty one becomes
    // "Sheet<n>".
    void addSheet(const QString& name = {});

    // Returns a handle for the look; 0 is the default look.
    int format(const CellFormat& f);

    // Rows and columns are 0-based. `fmt` is a handle from format().
    void writeString(int row, int col, const QString& text, int fmt = 0);
    void writeNumber(int row, int col, double value, int fmt = 0);
    void writeBool(int row, int col, bool value, int fmt = 0);
    // A date needs a format carrying a date code: without one (fmt 0) the
    // writer uses "dd.mm.yyyy" / "dd.mm.yyyy hh:mm:ss".
    void writeDate(int row, int col, const QDate& date, int fmt = 0);
    void writeDateTime(int row, int col, const QDateTime& moment, int fmt = 0);
    void writeBlank(int row, int col, int fmt); // only meaningful with a look
    // By the value's type: numbers, booleans, dates and moments natively,
    // null as nothing, anything else as its text.
    void write(int row, int col, const QVariant& value, int fmt = 0);

    // Width in characters, as Excel measures it.
    void setColumnWidth(int col, double width);
    void freezeRows(int rows);
    // A workbook-wide name for a range, e.g. "Sheet1!$A$1:$P$20".
    void defineName(const QString& name, const QString& range);

    // Finishes the workbook and moves it to `path`.
    void close();

    const QString& path() const { return m_path; }

    // Excel's limits.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxStringLength = 32767;

private:
    void ensureSheet();
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};

} // namespace yrk::xlsx
