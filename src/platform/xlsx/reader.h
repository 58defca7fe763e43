#pragma once
#include "platform/xlsx/error.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace yrk::xlsx {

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
