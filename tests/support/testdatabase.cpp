#include "support/testdatabase.h"

#include "support/invariants.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <libpq-fe.h>

#include <atomic>
#include <map>
#include <vector>
#include <stdexcept>

namespace yrk::test {

namespace {

QString envOr(const char* name, const QString& fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromLocal8Bit(value);
}

[[noreturn]] void fail(const QString& message)
{
    qCritical("TestDatabase: %s", qPrintable(message));
    throw std::runtime_error("TestDatabase: " + message.toStdString());
}

// The administrative statements (CREATE/DROP DATABASE) go through libpq
// directly: they must work whatever state the program's database layer is in.
class AdminSession {
public:
    explicit AdminSession(const QString& database = QStringLiteral("postgres"))
    {
        const yrk::db::ConnectionParams p = TestDatabase::adminParams(database);
        const QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port), user = p.user.toUtf8(),
                         password = p.password.toUtf8(), dbname = p.database.toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout",
                              "application_name", "client_encoding", nullptr};
        const char* values[] = {host.constData(), port.constData(), user.constData(), password.constData(),
                                dbname.constData(), "10", "yrk-test-admin", "UTF8", nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const QString reason = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            PQfinish(m_conn);
            m_conn = nullptr;
            fail(QStringLiteral("cannot connect to the test server %1:%2 as %3: %4\n"
                                "Run ./test.sh, which starts the server and sets YRK_TEST_PGPORT.")
                     .arg(p.host, QString::number(p.port), p.user, reason));
        }
        // A session that ended between the listing and its termination draws
        // a warning that says nothing about the test.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    // A session opened elsewhere (the database's kept session), not closed here.
    explicit AdminSession(PGconn* borrowed) : m_conn(borrowed), m_owned(false) {}
    ~AdminSession()
    {
        if (m_conn && m_owned)
            PQfinish(m_conn);
    }
    bool alive() const
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            return false;
        PGresult* r = PQexec(m_conn, "");
        const bool ok = PQresultStatus(r) == PGRES_EMPTY_QUERY;
        PQclear(r);
        return ok;
    }
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;

    QByteArray identifier(const QString& name) const
    {
        const QByteArray utf8 = name.toUtf8();
        char* quoted = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
        if (!quoted)
            fail(QStringLiteral("cannot quote the name %1: %2").arg(name, lastError()));
        QByteArray result(quoted);
        PQfreemem(quoted);
        return result;
    }

    bool databaseExists(const QString& name)
    {
        const QByteArray utf8 = name.toUtf8();
        const char* values[] = {utf8.constData()};
        PGresult* res = PQexecParams(m_conn, "select 1 from pg_database where datname = $1", 1, nullptr, values,
                                     nullptr, nullptr, 0);
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        const bool found = ok && PQntuples(res) == 1;
        const QString error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        if (!ok)
            fail(QStringLiteral("cannot look up database %1: %2").arg(name, error));
        return found;
    }

    // The first column of the first row of a query with text parameters;
    // null when it fails (its message in ERROR).
    QByteArray value(const char* sql, const QList<QByteArray>& params = {}, QString* error = nullptr)
    {
        std::vector<const char*> values;
        for (const QByteArray& p : params)
            values.push_back(p.constData());
        PGresult* res = PQexecParams(m_conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        QByteArray result;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0)
            result = QByteArray(PQgetvalue(res, 0, 0), PQgetlength(res, 0, 0));
        else if (PQresultStatus(res) != PGRES_TUPLES_OK && error)
            *error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
        PQclear(res);
        return result;
    }

    // Runs a statement; on failure returns false and fills the server's
    // message and SQLSTATE.
    bool exec(const QByteArray& sql, QString* error = nullptr, QByteArray* sqlState = nullptr)
    {
        PGresult* res = PQexec(m_conn, sql.constData());
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok) {
            if (error)
                *error = res ? QString::fromUtf8(PQresultErrorMessage(res)).trimmed() : lastError();
            if (sqlState && res)
                *sqlState = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        }
        PQclear(res);
        return ok;
    }

    PGconn* connection() const { return m_conn; }

private:
    QString lastError() const { return QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(); }

    PGconn* m_conn = nullptr;
    bool m_owned = true;
};

std::atomic<int> g_counter{0};

// The program's session on the server's own database, for creating and
// dropping databases: one for the whole program (each session is a new
// server process), opened again if the server ended it.
std::unique_ptr<AdminSession>& serverSessionSlot()
{
    static std::unique_ptr<AdminSession> session;
    return session;
}

AdminSession& serverSession()
{
    std::unique_ptr<AdminSession>& session = serverSessionSlot();
    if (!session || !session->alive())
        session = std::make_unique<AdminSession>();
    return *session;
}

// The database's own session, kept by the truths' checks; throws when it
// cannot be had.
AdminSession databaseSession(const TestDatabase& database)
{
    QString error;
    PGconn* c = detail::keptSession(database, &error);
    if (!c)
        fail(error);
    return AdminSession(c);
}

// Every sequence's state (but the write counters'), as one text.
const char* const kSequencesSql =
    "select coalesce(md5(string_agg(format('%I.%I=%s', schemaname, sequencename, last_value), ',' "
    "order by schemaname, sequencename)), '') from pg_sequences "
    "where sequencename not in ('yrk_test_scrieri', 'yrk_test_scrieri_perioada')";
// The rows of the period row's table, as JSON.
const char* const kPeriodSql = "select coalesce(json_agg(d), '[]')::text from data_list d";
// The write counters: other tables and definitions, then the period row.
const char* const kWritesSql =
    "select (select case when is_called then last_value else 0 end from yrk_test_scrieri) || ' ' || "
    "(select case when is_called then last_value else 0 end from yrk_test_scrieri_perioada)";

// What every fresh clone of a template holds, read from the program's first
// clone of it that may be reused.
struct TemplateState {
    QByteArray sequences;
    QByteArray periodRows; // null: no period row to put back
};

// The databases of this program waiting for their next test, by template;
// dropped with the application object, while the libraries libpq uses are
// still there.
class Spares {
public:
    Spares() { qAddPostRoutine(&Spares::dropAll); }
    static void dropAll();
    QString take(const QString& tpl)
    {
        QStringList& names = m_names[tpl];
        return names.isEmpty() ? QString() : names.takeLast();
    }
    void put(const QString& tpl, const QString& name) { m_names[tpl] << name; }
    std::map<QString, TemplateState> states;

private:
    std::map<QString, QStringList> m_names;
};

Spares& spares()
{
    static Spares all;
    return all;
}

void Spares::dropAll()
{
    for (const auto& [tpl, names] : spares().m_names)
        for (const QString& name : names)
            try {
                detail::closeKeptSession(name);
                AdminSession& admin = serverSession();
                admin.exec("drop database if exists " + admin.identifier(name) + " with (force)");
            } catch (const std::exception&) {
                // the server is gone; ./test.sh drops what a finished program left
            }
    spares().m_names.clear();
    serverSessionSlot().reset();
}

} // namespace

TestDatabase::TestDatabase() : TestDatabase(templateName()) {}

TestDatabase::TestDatabase(Reuse reuse, const QString& tpl) : m_template(tpl), m_reuse(reuse)
{
    if (reuse == Reuse::WhileUnchanged) {
        m_name = spares().take(tpl);
        if (!m_name.isEmpty()) {
            detail::watch(this);
            return;
        }
    }
    create(tpl);
    if (reuse == Reuse::WhileUnchanged && !spares().states.count(tpl)) {
        AdminSession clone = databaseSession(*this);
        TemplateState& state = spares().states[tpl];
        state.sequences = clone.value(kSequencesSql);
        if (clone.value("select to_regclass('data_list') is not null") == "t")
            state.periodRows = clone.value(kPeriodSql);
    }
}

TestDatabase::TestDatabase(const QString& tpl) : m_template(tpl)
{
    create(tpl);
}

void TestDatabase::create(const QString& tpl)
{
    AdminSession& admin = serverSession();
    if (!admin.databaseExists(tpl))
    {
        const yrk::db::ConnectionParams server = adminParams();
        fail(QStringLiteral("the template database %1 does not exist on the server %2:%3. Run ./test.sh, "
                            "which builds it from db/company.")
                 .arg(tpl, server.host, QString::number(server.port)));
    }

    m_name = QStringLiteral("yrk_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    const QByteArray name = admin.identifier(m_name);
    // A copy of the template's files: about half the time of the default copy
    // through the write-ahead log, which a throw-away database does not need.
    const QByteArray create =
        "create database " + name + " template " + admin.identifier(tpl) + " strategy file_copy";

    QString error;
    QByteArray state;
    for (int attempt = 0;; ++attempt) {
        if (admin.exec(create, &error, &state)) {
            detail::watch(this);
            return;
        }
        if (state == "42P04" && attempt == 0) {
            // Left by an earlier process that had the same pid and crashed.
            admin.exec("drop database if exists " + name + " with (force)");
            continue;
        }
        if ((state == "55006" || state == "3D000") && attempt < 50) {
            // ./test.sh is replacing the template right now: wait briefly.
            QThread::msleep(100);
            continue;
        }
        break;
    }
    fail(QStringLiteral("cannot create database %1 from template %2: %3").arg(m_name, tpl, error));
}

TestDatabase::~TestDatabase()
{
    // The test's own session ends first: the database is checked and handed
    // on (or dropped) with no session of the test's left on it.
    m_session.reset();
    detail::checkAndForget(this);
    try {
        if (m_reuse == Reuse::WhileUnchanged && restoreForReuse()) {
            spares().put(m_template, m_name);
            return;
        }
        detail::closeKeptSession(m_name);
        AdminSession& admin = serverSession();
        QString error;
        if (!admin.exec("drop database if exists " + admin.identifier(m_name) + " with (force)", &error))
            qWarning("TestDatabase: cannot drop database %s: %s", qPrintable(m_name), qPrintable(error));
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
}

bool TestDatabase::restoreForReuse()
{
    auto state = spares().states.find(m_template);
    if (state == spares().states.end() || state->second.sequences.isEmpty())
        return false;
    AdminSession db = databaseSession(*this);
    {
        // The test's sessions end first, with their temporary tables; the
        // kept session of the checks stays, as the database's next test
        // would open it again, and so do the sessions a fixture keeps.
        const QByteArray name = m_name.toUtf8();
        QByteArrayList kept{QByteArray::number(PQbackendPID(db.connection()))};
        for (const int pid : m_keptSessions)
            kept << QByteArray::number(pid);
        const QByteArray left = serverSession().value(
            "select count(*) filter (where not pg_terminate_backend(pid, 10000)) from pg_stat_activity "
            "where datname = $1 and pid <> pg_backend_pid() and pid <> all($2::int[])",
            {name, '{' + kept.join(',') + '}'});
        if (left != "0")
            return false;
    }
    const QList<QByteArray> writes = db.value(kWritesSql).split(' ');
    if (writes.size() != 2 || writes.at(0) != "0" || db.value(kSequencesSql) != state->second.sequences)
        return false;
    if (writes.at(1) != "0") {
        if (state->second.periodRows.isNull())
            return false;
        if (!db.exec("begin") || !db.exec("delete from data_list")
            || db.value("with put as (insert into data_list "
                        "select * from json_populate_recordset(null::data_list, $1) returning 1) "
                        "select count(*) from put",
                        {state->second.periodRows})
                   .isNull()
            || !db.exec("commit") || db.value("select setval('yrk_test_scrieri_perioada', 1, false)").isNull())
            return false;
        if (db.value(kWritesSql) != "0 0")
            return false;
    }
    return true;
}

yrk::db::ConnectionParams TestDatabase::adminParams(const QString& database)
{
    yrk::db::ConnectionParams p;
    p.host = envOr("YRK_TEST_PGHOST", QStringLiteral("127.0.0.1"));
    bool ok = false;
    p.port = envOr("YRK_TEST_PGPORT", QStringLiteral("54329")).toInt(&ok);
    if (!ok)
        p.port = 54329;
    p.user = envOr("YRK_TEST_PGUSER", QStringLiteral("yrk"));
    p.password = envOr("YRK_TEST_PGPASSWORD", QStringLiteral("tavrel"));
    p.database = database;
    return p;
}

QString TestDatabase::templateName()
{
    return envOr("YRK_TEST_TEMPLATE", QStringLiteral("yrk1_tpl"));
}

yrk::db::ConnectionParams TestDatabase::params() const
{
    return adminParams(m_name);
}

QString TestDatabase::name() const
{
    return m_name;
}

std::unique_ptr<yrk::db::Connection> TestDatabase::connect() const
{
    auto conn = std::make_unique<yrk::db::Connection>(m_name);
    conn->setParams(params());
    conn->open();
    return conn;
}

yrk::db::Connection& TestDatabase::session() const
{
    if (m_session && (!m_session->isOpen() || PQstatus(m_session->handle()) != CONNECTION_OK))
        m_session.reset();
    if (!m_session)
        m_session = connect();
    return *m_session;
}

namespace {

// After a statement on the kept session: a session left inside a
// transaction (or broken) is closed, which ends that transaction, as the
// connection opened for one statement used to be.
struct CloseUnlessIdle {
    std::unique_ptr<yrk::db::Connection>& session;
    ~CloseUnlessIdle()
    {
        if (session && (!session->isOpen() || PQtransactionStatus(session->handle()) != PQTRANS_IDLE))
            session.reset();
    }
};

} // namespace

yrk::db::Result TestDatabase::execRaw(const QString& sql) const
{
    yrk::db::Connection& conn = session();
    const CloseUnlessIdle check{m_session};
    return conn.execRaw(sql);
}

yrk::db::Result TestDatabase::exec(const QString& sql, const yrk::db::Params& params) const
{
    yrk::db::Connection& conn = session();
    const CloseUnlessIdle check{m_session};
    return conn.exec(sql, params);
}

} // namespace yrk::test
