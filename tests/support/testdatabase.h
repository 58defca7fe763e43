#pragma once
#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <memory>

namespace yrk::test {

// The test templates keep the company's accounts open (the demo closes them
// before 2025; the tests' clock stands in 2024 and their fixtures write
// documents of every year). A test of what the demo's lock date shows, or of
// what follows from it, closes them as the demo does.
inline constexpr const char* kBlocareDemo =
    "update aplicatie set data_co = date '2025-01-01', operator_co = 'YRK', "
    "data_actiune_co = timestamp '2025-01-15 10:30:00' where aplicatie = 'Contabilitate'";

// A database of one test's own, cloned from the template database that
// ./test.sh builds from db/company (or one of the program's earlier ones put
// back to the template's state, see Reuse), and dropped or put back again
// when the object goes.
// Server and template come from YRK_TEST_PGHOST, YRK_TEST_PGPORT,
// YRK_TEST_PGUSER, YRK_TEST_PGPASSWORD and YRK_TEST_TEMPLATE (defaults:
// 127.0.0.1, 54329, yrk, tavrel, yrk1_tpl).
//
// While it lives, the company database's truths are checked after every test
// function that wrote to it and once more before it is dropped when written
// since (support/invariants.h).
//
// The constructor throws std::runtime_error (after printing the reason) when
// the server cannot be reached or the template does not exist.
class TestDatabase {
public:
    // Reuse::WhileUnchanged: when this database goes and nothing but the
    // period row of the lists (data_list) was written to it, its sessions are
    // closed (but those kept with keepSessions() and those the session keeper
    // holds, support/sessionkeeper.h), the period row is put back
    // as the template has it, and the database waits for the program's next
    // TestDatabase of the same template and kind instead of a new clone: the
    // next test still gets the template's state (the write counters and every
    // sequence show it), for the cost of one check.
    //
    // Reuse::Restored, what TestDatabase() and TestDatabase(template) do:
    // when this database goes, its truths held, and no definition was
    // changed nor a table emptied by TRUNCATE, its sessions are closed (but
    // those the session keeper holds: idle and reset, they hold nothing), the
    // tables written since it was handed over (each table's own write
    // counter shows it, whichever session wrote and whether or not it
    // committed) get the template's rows again (read once per program from a
    // clone nobody writes to), every sequence gets the template's value, and
    // the database waits for the program's next TestDatabase of the same
    // template: putting back the few tables a test writes costs less than a
    // new clone, its drop and new sessions that learn the catalogue afresh.
    //
    // Either way, a database whose own settings (alter database ... set),
    // comment, owner, privileges or large objects differ from a new clone's
    // is dropped, and so is one with sessions kept (keepSessions()) when
    // more than its period row was written. Reuse::No always drops it.
    enum class Reuse { No, WhileUnchanged, Restored };

    TestDatabase();
    // A clone of another template database (a second company, the
    // management database) on the same server.
    explicit TestDatabase(const QString& templateDatabase);
    explicit TestDatabase(Reuse reuse, const QString& templateDatabase = templateName());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Parameters of a connection to this database as the test login.
    yrk::db::ConnectionParams params() const;
    // "yrk_t_<pid>_<n>"
    QString name() const;
    // A new open connection to this database (owned by the caller).
    std::unique_ptr<yrk::db::Connection> connect() const;

    // A statement of the test's own set-up or check, run on one session
    // kept while the database lives: a new session is a new server process,
    // dearer than most of these statements. A statement that leaves a
    // transaction open (or the session broken) closes the session, so
    // nothing run here holds a lock past its call; raises DbError as
    // Connection does.
    yrk::db::Result execRaw(const QString& sql) const;
    yrk::db::Result exec(const QString& sql, const yrk::db::Params& params = {}) const;

    // The server processes of sessions that a fixture keeps open for the
    // next test on this database, each already as a new session starts (no
    // transaction, temporary table, setting, prepared statement or LISTEN of
    // its own): they are not ended when the database is handed on. A new
    // session is a new server process, dearer than most tests' statements.
    // Kept sessions are refused on a database written to beyond its period
    // row: it is dropped with them rather than put back under them.
    void keepSessions(const QList<int>& backendPids) { m_keptSessions = backendPids; }

    // Parameters of a connection to DATABASE on the test server.
    static yrk::db::ConnectionParams adminParams(const QString& database = QStringLiteral("postgres"));
    static QString templateName();

private:
    void create(const QString& templateDatabase);
    // Whether the database is the template's state again (its period row put
    // back), so that it can be handed to the next test.
    bool restoreForReuse();

    yrk::db::Connection& session() const;

    QString m_name;
    QString m_template;
    mutable std::unique_ptr<yrk::db::Connection> m_session;
    Reuse m_reuse = Reuse::No;
    QList<int> m_keptSessions;
};

} // namespace yrk::test
