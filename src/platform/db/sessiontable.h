#pragma once
// A work table of one session: a temporary table, found by its plain name
// before an ordinary table of that name and gone when the session ends. Rows a
// clerk stages there wait for his next step unseen by every other session, and
// no other clerk's staging of the same kind replaces them.

#include <QString>

namespace yrk::db {

class Connection;

// Replaces the session's own table `table` (its unquoted name, folded to lower
// case as the statements that read it fold it) by an empty one of `columns`
// (SQL column definitions); returns the table's name as a statement names it.
// Run inside the caller's transaction, so that a failure of the caller's next
// steps keeps the previous table.
QString replaceSessionTable(Connection& conn, const QString& table, const QString& columns);

} // namespace yrk::db
