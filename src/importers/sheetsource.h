#pragma once
// The sheets an importer reads: an .xlsx workbook (its first sheet), or a
// delimited text file (TAB-separated; a .csv by ";" or ","). Both are
// streamed row by row, so a file of any length is read in constant memory.
// A file that cannot be read raises db::UserError with a message naming the
// file and, where there is one, the line or cell.

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QFile;

namespace yrk::xlsx {
class CellRows;
}

namespace yrk::importers {

class CopyStream;

class SheetSource {
public:
    virtual ~SheetSource() = default;
    // The rows that hold at least one cell, 0-based, in increasing order;
    // returning false from `onRow` stops the reading.
    virtual void forEachRow(const std::function<bool(int row, const QVariantList& cells)>& onRow) = 0;
    // The same rows, each the only row of CELLS, for a reader that takes
    // texts as bytes; by default made from forEachRow()'s values.
    virtual void forEachCells(const std::function<bool(const xlsx::CellRows& cells)>& onRow);
};

// Picks the reader by the file's content: a zip archive is a workbook, the
// old binary Excel format is refused with a message, anything else is text.
std::unique_ptr<SheetSource> openSheetFile(const QString& path);

// Reads a text file line by line. The text must be UTF-8 (a byte-order mark
// is skipped); a line break at the end of the file starts no line of its own;
// "\r\n" ends a line like "\n".
class TextLineReader {
public:
    explicit TextLineReader(const QString& path); // raises when the file cannot be opened
    ~TextLineReader();
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // The next line, false at the end of the file. Raises on text that is no
    // UTF-8, naming the line.
    bool next(QString& line);
    int lineNumber() const { return m_line; } // of the line last returned, from 1
    // The lines not yet read, each one row of COPY's single column, checked
    // as next() checks them; the number of lines. KEPT, when given, receives
    // the rows as sent, for a second table to be filled the same way.
    long copyLines(CopyStream& copy, QByteArray* kept = nullptr);

private:
    QString notUtf8() const;
    QString notText() const;

    std::unique_ptr<QFile> m_file;
    QString m_path;
    int m_line = 0;
};

// The whole file as lines (for the small fixed-format files).
QStringList readTextLines(const QString& path);

// Splits one record of a .csv file at `delimiter`, honouring double quotes
// as RFC 4180 does (a doubled quote inside quotes is one quote). OPEN, when
// given, tells whether the record ended inside quotes: a field that goes on
// on the next line.
QStringList splitCsvLine(const QString& line, QChar delimiter, bool* open = nullptr);

} // namespace yrk::importers
