#pragma once
#include "platform/xlsx/error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace yrk::xlsx {

// Rows of cells as the reader reads them, without a value object for each
// cell: texts as UTF-8 bytes (entities and escapes resolved) in one buffer,
// numbers as they stand, the rarer values (truth values, dates, times) as
// values. Many rows may be gathered in one, so that a large sheet is handed
// on without a memory block per cell; cleared, it keeps its memory.
class CellRows {
public:
    enum Kind : quint8 { Empty, Text, Number, Other };

    void clear();
    int rows() const { return int(m_rows.size()); }
    int rowNumber(int r) const { return m_rows[size_t(r)].number; } // 0-based, in the sheet
    int cells(int r) const { return m_rows[size_t(r)].count; }
    Kind kind(int r, int c) const { return cell(r, c).kind; }
    QByteArrayView text(int r, int c) const
    {
        const Cell& x = cell(r, c);
        return QByteArrayView(m_text.constData() + x.at, x.size);
    }
    double number(int r, int c) const { return cell(r, c).number; }
    // The cell as a value: a text as QString, a number as double, an empty
    // cell as a null QVariant.
    QVariant value(int r, int c) const;
    QVariantList values(int r) const;

    // Building: a row, then its cells in column order (a later cell of a
    // column replaces an earlier one), then endRow(), which drops the empty
    // cells at its end; a row left without cells is dropped.
    void startRow(int number);
    void setText(int column, QByteArrayView utf8);
    QByteArray& textBuffer() { return m_text; } // setTextFrom() takes what was appended
    void setTextFrom(int column, qsizetype at);
    void setNumber(int column, double d);
    void setValue(int column, const QVariant& v); // any value, as value() gives it back
    bool endRow();                                // false when the row was dropped
    void appendRows(const CellRows& other);       // the rows of OTHER after these
    void appendRow(int number, const QVariantList& values);

private:
    struct Cell {
        Kind kind = Empty;
        double number = 0;
        qsizetype at = 0, size = 0; // the text's bytes, or the value's index
    };
    struct Row {
        int number = 0;
        qsizetype first = 0;
        int count = 0;
    };
    const Cell& cell(int r, int c) const { return m_cells[size_t(m_rows[size_t(r)].first + c)]; }
    Cell* place(int column, bool valid);

    std::vector<Row> m_rows;
    std::vector<Cell> m_cells;
    QByteArray m_text;
    std::vector<QVariant> m_values;
    // of the row being built: its last column with a value, where its
    // texts and values start
    int m_last = -1;
    qsizetype m_rowText = 0;
    size_t m_rowValues = 0;
};

// Reads the cell values of an .xlsx workbook (Office Open XML spreadsheet),
// as suppliers' files come: shared or inline strings, rich text, numbers,
// booleans, dates (told apart from numbers by the cell's number format, in
// the 1900 or the 1904 date system), formula results, error values.
//
// Values come back as QVariant: QString for texts and error values ("#N/A"),
// double for numbers, bool, QDate for a date format without a time part,
// QDateTime for a date with a time, QTime for a time-only format; an empty
// cell is a null QVariant.
//
// A damaged or foreign file raises Error with a message naming the file; the
// reader never trusts the sizes or indexes the file claims.
class Reader {
public:
    explicit Reader(const QString& path); // opens the archive and reads the sheet list
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const QString& path() const { return m_path; }
    QStringList sheetNames() const;
    int sheetIndex(const QString& name) const; // case-insensitive; -1 when absent
    // The sheet the workbook was saved on (its active tab); 0 when it says none.
    int activeSheet() const;

    // Rows of a sheet, dense from row 1: index i holds row i + 1, empty rows
    // as empty lists. A row ends at its last non-empty cell.
    std::vector<QVariantList> readSheet(int index) const;
    std::vector<QVariantList> readSheet(const QString& name) const;

    // Streams the non-empty rows of a sheet in file order without keeping
    // them: `row` is 0-based. Returning false from `onRow` stops the reading.
    void forEachRow(int index, const std::function<bool(int row, const QVariantList& cells)>& onRow) const;
    // The same rows as read, each the only row of CELLS (the same values).
    void forEachCells(int index, const std::function<bool(const CellRows& cells)>& onRow) const;

    // Convenience: the rows of the first sheet.
    static std::vector<QVariantList> readFirstSheet(const QString& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
};

// "B12" -> column 1, row 11 (0-based); false for anything else.
bool parseCellReference(QStringView ref, int& row, int& column);

} // namespace yrk::xlsx
