#pragma once
// Starting the application core against a test database, the way the program
// does it, but without the message loop.

#include "core/startup.h"
#include "support/testdatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace yrk::db {
class Connection;
}

namespace yrk::test {

// The five command-line values that point the program at `db` as `emitent`.
QStringList commandLineFor(const TestDatabase& db, const QString& emitent = QStringLiteral("YRK"));

// The company database names the general database by host and port; in a
// test that is the test server itself.
void pointGeneralDatabaseAtTestServer(const TestDatabase& db);

// Runs start-up as the program would, stopping before the message loop, with
// the single-instance lock in `lockDir`. Returns the exit code.
int startCore(const TestDatabase& db, const QString& emitent, const QTemporaryDir& lockDir);

// Runs SQL on the test database through a connection of its own.
void execSql(const TestDatabase& db, const QString& sql);
// First column of every row of a query, as text.
QStringList queryColumn(const TestDatabase& db, const QString& sql);
// The same on a session of the program's, which sees its own temporary tables.
QStringList queryColumn(db::Connection& conn, const QString& sql);

} // namespace yrk::test
