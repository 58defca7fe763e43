#pragma once
#include "platform/db/connection.h"

#include <QString>
#include <memory>

namespace yrk::test {

// A database of one test's own, cloned from the template database that
// ./test.sh builds from db/company, and dropped again when the object goes.
// Server and template come from YRK_TEST_PGHOST, YRK_TEST_PGPORT,
// YRK_TEST_PGUSER, YRK_TEST_PGPASSWORD and YRK_TEST_TEMPLATE (defaults:
// 127.0.0.1, 54329, yrk, tavrel, yrk1_tpl).
//
// While it lives, the company database's truths are checked after every test
// function and once more before it is dropped (support/invariants.h).
//
// The constructor throws std::runtime_error (after printing the reason) when
// the server cannot be reached or the template does not exist.
class TestDatabase {
public:
    TestDatabase();
    // A clone of another template database (a second company, the
    // management database) on the same server.
    explicit TestDatabase(const QString& templateDatabase);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Parameters of a connection to this database as the test login.
    yrk::db::ConnectionParams params() const;
    // "yrk_t_<pid>_<n>"
    QString name() const;
    // A new open connection to this database (owned by the caller).
    std::unique_ptr<yrk::db::Connection> connect() const;

    // Parameters of a connection to DATABASE on the test server.
    static yrk::db::ConnectionParams adminParams(const QString& database = QStringLiteral("postgres"));
    static QString templateName();

private:
    QString m_name;
};

} // namespace yrk::test
