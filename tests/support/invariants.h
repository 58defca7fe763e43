#pragma once
// The company database's truths (the inv_* views of db/company), checked on
// every live test database after each test function and again before the
// database is dropped. A broken truth fails the test that was running, with
// the truth's name, its rule and its first offending rows.

#include <QString>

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
void checkAndForget(TestDatabase* database);
} // namespace detail

} // namespace yrk::test
