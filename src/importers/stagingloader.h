#pragma once
// Loads a sheet into its staging table: the header row names the table's
// text columns, every further row becomes one row of the table through the
// database's bulk-load path (COPY), in one pass over the file.
//
// Nothing of the previous load is lost to a bad file: the names are checked
// before the table is touched, and the drop, the create and the copy are one
// transaction, so a file that turns out damaged half-way leaves the table as
// the previous load left it.

#include "headernames.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace yrk::db {
class Connection;
}

namespace yrk::importers {

class SheetSource;

struct StagingTable {
    QString name;
    // The session's own table (temporary: found before an ordinary table of
    // the name, and gone with the session), else an ordinary one that every
    // session shares.
    bool temporary = false;
    HeaderVariant variant = HeaderVariant::Common;
};

struct StagingLoad {
    QStringList columns;
    long rows = 0; // data rows loaded (gaps inside the data count as rows of nulls)
};

// Longest text a cell may hold (Excel's own limit).
constexpr int kMaxCellChars = 32767;

// The text a cell is staged as: texts unchanged, numbers in plain decimal
// form with a full stop and at most 15 significant digits (as the sheet
// shows them), dates as "dd.mm.yyyy" (with " hh:mm:ss" when they
// carry a time), truth values as TRUE / FALSE; an empty cell is null.
QVariant stagedText(const QVariant& cell);

class StagingLoader {
public:
    // Called with the number of rows loaded so far, every `progressEvery`
    // rows and once at the end.
    std::function<void(long rows)> progress;
    int progressEvery = 1000;
    // Called once with the column names, before the table is touched.
    std::function<void(const QStringList& columns)> onHeader;
    // Called with the first data rows (as staged), for a preview.
    std::function<void(const QVariantList& row)> onPreviewRow;
    int previewRows = 200;

    StagingLoad load(db::Connection& conn, const StagingTable& table, SheetSource& source);
};

// Empties the staging table (its rows go, the table stays), when there is
// one: after a refused load nothing of an earlier file waits to be generated.
// A temporary table is looked for only among the session's own.
void emptyStaging(db::Connection& conn, const StagingTable& table);

// Every loader refuses a file with a value that is the text of a number that
// is not finite ("NaN", "Infinity", "-inf"), naming its line and column,
// before the table is touched: a sheet's cells, the values of `stageRows`,
// the TAB-separated pieces of a line (a column `rand`, the lines of
// `stageLines`).

// Replaces the session's own (temporary) table `table` by one of the given
// text columns holding `rows`, all in one transaction (a failure keeps the
// previous table). For the work tables of the text-file imports, which the
// server reads on the same session: another clerk's import of the same kind
// never stands in for this one. `firstLine` is the file's line of the first
// row.
long stageRows(db::Connection& conn, const QString& table, const QStringList& columns,
               const std::vector<std::vector<QVariant>>& rows, long firstLine);

// Replaces the session's own (temporary) line table `table` by one created
// with `columns` (SQL column definitions, among them `rand text`) holding one
// row per line in `rand`. Runs inside the caller's transaction, so that the
// caller's next steps stand or fall with it. `firstLine` is the file's line
// of the first line. Returns the number of rows.
long stageLines(db::Connection& conn, const QString& table, const QStringList& lines, long firstLine,
                const QString& columns = QStringLiteral("rand text"));

} // namespace yrk::importers
