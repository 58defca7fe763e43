#include "sessiontable.h"

#include "connection.h"

namespace yrk::db {

QString replaceSessionTable(Connection& conn, const QString& table, const QString& columns)
{
    // Named in its own schema, so that the drop can never reach an ordinary
    // table of the same name.
    const QString own = QStringLiteral("pg_temp.") + conn.quoteIdentifier(table.toLower());
    conn.exec(QStringLiteral("drop table if exists ") + own);
    conn.exec(QStringLiteral("create temp table ") + own + u'(' + columns + u')');
    // The server functions keep the plans of their statements for the
    // session, and a plan made while the session had no table of this name
    // reads the ordinary one for good: the plans are dropped, so that the next
    // call reads these rows.
    conn.exec(QStringLiteral("discard plans"));
    return own;
}

} // namespace yrk::db
