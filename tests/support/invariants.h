#pragma once
// The company database's truths (the inv_* views of db/company), checked on
// every live test database after each test function and again before the
// database is dropped. A broken truth fails the test that was running, with
// the truth's name, its rule and its first offending rows.
//
// A check is skipped when no statement wrote to the database since its truths
// last held: the test templates count every statement that writes to a table
// or changes a table's definition (scripts/test-writes.sql), in any session,
// committed or not. A database that does not count is always checked.

#include <QString>

struct pg_conn;

namespace yrk::test {

class TestDatabase;

// Declares that the running test function leaves a database breaking a
// truth on purpose: its databases are no longer checked. One call per test,
// with the reason.
void skipInvariants(const char* reason);

// The broken truths of DATABASE as a message, empty when all hold (or the
// database has none, as the management one).
QString brokenInvariants(const TestDatabase& database);

namespace detail {
// Called by TestDatabase: a database starts and stops being watched.
void watch(TestDatabase* database);
// Whether the database's truths held (a database whose test broke them on
// purpose has none that count).
bool checkAndForget(TestDatabase* database);
// The session the checks keep open on a database while it lives (a database
// handed from test to test keeps it): opened when missing, opened again when
// the server ended it. Null, with the reason in ERROR, when it cannot be had.
struct pg_conn* keptSession(const TestDatabase& database, QString* error);
// Ends the kept session of a database about to be dropped.
void closeKeptSession(const QString& database);
} // namespace detail

} // namespace yrk::test
