#pragma once
// The header row of an imported sheet names the columns of its staging
// table. A header cell is turned into a column name by a fixed rule (blanks
// and commas to underscores, some punctuation dropped, A-Z lowered), with a
// few variants that importers of particular suppliers use. A name that would
// not make a sound column (empty, repeated, reserved, too long, not a plain
// name) is refused before anything in the database is touched.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace yrk::importers {

enum class HeaderVariant {
    Common,               // blanks and commas to "_", - ( ) % removed, A-Z lowered
    DotsRemoved,          // and full stops removed as well
    DotsToUnderscores,    // and full stops to "_"
    SlashesToUnderscores, // and slashes to "_"
};

// The column name of one header text (no check).
QString normaliseHeader(const QString& text, HeaderVariant variant);

// "A", "B", ..., "Z", "AA": the sheet's letter of a 0-based column.
QString columnLetter(int column);

// PostgreSQL keeps the first 63 bytes of a name; a staging table has at most
// this many columns.
constexpr int kMaxNameBytes = 63;
constexpr int kMaxColumns = 1600;

// The column names of a header row, checked: throws db::UserError naming the
// column (by its letter) when a name is empty, repeated, reserved, too long or
// not a plain name, or when the row holds no cell at all. The header ends at
// its last filled cell.
QStringList columnNames(const QVariantList& header, HeaderVariant variant);

bool isReservedWord(const QString& name);

} // namespace yrk::importers
