#include "support/testdatabase.h"

#include "support/invariants.h"
#include "support/sessionkeeper.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <libpq-fe.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <vector>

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
        const char* keys[] = {
            "host", "port", "user", "password", "dbname", "connect_timeout", "application_name", "client_encoding",
            nullptr};
        const char* values[] = {
            host.constData(), port.constData(), user.constData(), password.constData(), dbname.constData(), "10",
            "yrk-test-admin", "UTF8",           nullptr};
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
        PQsetNoticeProcessor(
            m_conn, [](void*, const char*) {}, nullptr);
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

    QByteArray literal(const QByteArray& text) const
    {
        char* quoted = PQescapeLiteral(m_conn, text.constData(), size_t(text.size()));
        if (!quoted)
            fail(QStringLiteral("cannot quote a text: %1").arg(lastError()));
        QByteArray result(quoted);
        PQfreemem(quoted);
        return result;
    }

    // Every row of a query, each as its column texts; false when it fails.
    bool rows(const QByteArray& sql, QList<QByteArrayList>* out)
    {
        PGresult* res = PQexec(m_conn, sql.constData());
        const bool ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        if (ok)
            for (int r = 0; r < PQntuples(res); ++r) {
                QByteArrayList row;
                for (int c = 0; c < PQnfields(res); ++c)
                    row << QByteArray(PQgetvalue(res, r, c), PQgetlength(res, r, c));
                *out << row;
            }
        PQclear(res);
        return ok;
    }

    // COPY ... TO STDOUT, its text in DATA.
    bool copyOut(const QByteArray& sql, QByteArray* data)
    {
        PGresult* res = PQexec(m_conn, sql.constData());
        const bool started = PQresultStatus(res) == PGRES_COPY_OUT;
        PQclear(res);
        if (!started)
            return false;
        char* buffer = nullptr;
        int n = 0;
        while ((n = PQgetCopyData(m_conn, &buffer, 0)) > 0) {
            data->append(buffer, n);
            PQfreemem(buffer);
        }
        return finish();
    }

    // COPY ... FROM STDIN with DATA.
    bool copyIn(const QByteArray& sql, const QByteArray& data)
    {
        PGresult* res = PQexec(m_conn, sql.constData());
        const bool started = PQresultStatus(res) == PGRES_COPY_IN;
        PQclear(res);
        if (!started)
            return false;
        const bool sent = data.isEmpty() || PQputCopyData(m_conn, data.constData(), int(data.size())) == 1;
        PQputCopyEnd(m_conn, sent ? nullptr : "the rows could not be sent");
        return finish() && sent;
    }

    PGconn* connection() const { return m_conn; }

private:
    // The results left after a COPY: true when it succeeded.
    bool finish()
    {
        bool ok = true;
        while (PGresult* res = PQgetResult(m_conn)) {
            ok = ok && PQresultStatus(res) == PGRES_COMMAND_OK;
            PQclear(res);
        }
        return ok;
    }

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

// What a test may have changed in a database, as one row: the write
// counters (other tables and definitions, then the period row), every
// sequence's state but the counters', and what no counter sees: the
// database's own settings (alter database ... set, for any role), comment,
// owner, privileges and connection limit, and its large objects.
const char* const kStateSql =
    "select (select case when is_called then last_value else 0 end from yrk_test_scrieri), "
    "(select case when is_called then last_value else 0 end from yrk_test_scrieri_perioada), "
    "(select coalesce(md5(string_agg(format('%I.%I=%s', schemaname, sequencename, last_value), ',' "
    "order by schemaname, sequencename)), '') from pg_sequences "
    "where sequencename not like 'yrk\\_test\\_%'), "
    "(select md5(format('%L|%L|%L|%L|%L|%L|%L|%L|%L', d.datdba, d.datconnlimit, d.datallowconn, "
    "d.datistemplate, d.datacl, shobj_description(d.oid, 'pg_database'), "
    "(select string_agg(format('%s %s', s.setrole, s.setconfig), ',' order by s.setrole) "
    "from pg_db_role_setting s where s.setdatabase = d.oid), "
    "(select string_agg(format('%s %s %s %L', m.oid, m.lomowner, m.lomacl, "
    "obj_description(m.oid, 'pg_largeobject')), ',' order by m.oid) from pg_largeobject_metadata m), "
    "(select md5(string_agg(format('%s %s %s', l.loid, l.pageno, md5(l.data)), ',' "
    "order by l.loid, l.pageno)) from pg_largeobject l))) "
    "from pg_database d where d.datname = current_database())";
// The period row's table, named as the written tables are; null when the
// database has none.
const char* const kPeriodTableSql =
    "select format('%I.%I', n.nspname, c.relname) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
    "where c.oid = to_regclass('data_list')";
// The tables written since the database was handed over, from the sequence
// each table moves with every statement that writes to it
// (scripts/test-writes.sql): the table, whether it is partitioned, its
// sequence. A sequence whose table is gone has an empty name.
const char* const kWrittenTablesSql =
    "select coalesce(format('%I.%I', n.nspname, c.relname), ''), c.relkind = 'p', s.oid::regclass "
    "from pg_class s "
    "left join pg_class c on c.oid = substr(s.relname, length('yrk_test_t') + 1)::oid "
    "left join pg_namespace n on n.oid = c.relnamespace "
    "where s.relkind = 'S' and s.relname ~ '^yrk_test_t[0-9]+$' and pg_sequence_last_value(s.oid) is not null";

// What every fresh clone of a template holds, read from the program's first
// clone of it that may be reused.
struct TemplateState {
    QByteArray sequences;
    QByteArray database;    // settings, comment, large objects (kStateSql)
    QByteArray periodTable; // null: no period row to put back
    // The statement that gives every sequence the template's value; null
    // when the template does not count what cannot be put back.
    QByteArray setSequences;
};

// A table to rewrite: the template's rows as COPY text.
struct Rows {
    QByteArray data;
    bool partitioned = false;
};

// The template's rows of the tables tests wrote, as COPY text, read from a
// clone of the program's own that nobody writes to, made when first needed
// (the period row's, from the program's first clone).
struct Pristine {
    QString database;
    std::unique_ptr<AdminSession> session;
    std::map<QByteArray, QByteArray> tables;
};

// The session that puts a database's tables back, one per database, kept
// from one rewrite to the next: a new session at every rewrite cost a
// connection and the rewritten tables' catalogue each time. It runs with the
// tables' triggers and foreign keys quiet for its whole life. It is never the
// truths' kept session: changing session_replication_role empties a
// session's plan cache, and the kept session would then plan every truth
// again at its next check, which costs several times what reading them does.
std::map<QString, std::unique_ptr<AdminSession>>& writerSessions()
{
    static std::map<QString, std::unique_ptr<AdminSession>> sessions;
    return sessions;
}

// Closes the sessions this program keeps on DATABASE (the truths', the
// writing one, those kept for the next connections) and drops it; whether
// the server dropped it (its message in ERROR). Throws when the server
// cannot be reached.
bool dropWithSessions(const QString& database, QString* error = nullptr)
{
    detail::closeKeptSession(database);
    writerSessions().erase(database);
    SessionKeeper::instance().forget(database);
    AdminSession& admin = serverSession();
    return admin.exec("drop database if exists " + admin.identifier(database) + " with (force)", error);
}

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
    std::map<QString, Pristine> pristine; // by template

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
                dropWithSessions(name);
            } catch (const std::exception&) {
                // the server is gone; ./test.sh drops what a finished program left
            }
    spares().m_names.clear();
    for (auto& [tpl, p] : spares().pristine)
        try {
            p.session.reset();
            AdminSession& admin = serverSession();
            admin.exec("drop database if exists " + admin.identifier(p.database) + " with (force)");
        } catch (const std::exception&) {
        }
    spares().pristine.clear();
    writerSessions().clear();
    serverSessionSlot().reset();
}

// A new clone of the template TPL on the server; its name. Throws when it
// cannot be made.
QString cloneTemplate(const QString& tpl)
{
    AdminSession& admin = serverSession();
    if (!admin.databaseExists(tpl)) {
        const yrk::db::ConnectionParams server = TestDatabase::adminParams();
        fail(QStringLiteral("the template database %1 does not exist on the server %2:%3. Run ./test.sh, "
                            "which builds it from db/company.")
                 .arg(tpl, server.host, QString::number(server.port)));
    }

    const QString clone = QStringLiteral("yrk_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    const QByteArray name = admin.identifier(clone);
    // A copy of the template's files: about half the time of the default copy
    // through the write-ahead log, which a throw-away database does not need.
    const QByteArray create = "create database " + name + " template " + admin.identifier(tpl) + " strategy file_copy";

    QString error;
    QByteArray state;
    for (int attempt = 0;; ++attempt) {
        if (admin.exec(create, &error, &state))
            return clone;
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
    fail(QStringLiteral("cannot create database %1 from template %2: %3").arg(clone, tpl, error));
}

// The statement that gives every sequence of the database the value it has
// now (the write counters left out); null when it cannot be read.
QByteArray setSequencesSql(AdminSession& db)
{
    QList<QByteArrayList> names;
    if (!db.rows("select format('%I.%I', schemaname, sequencename) from pg_sequences "
                 "where sequencename not like 'yrk\\_test\\_%' order by 1",
                 &names))
        return {};
    if (names.isEmpty())
        return "select 0";
    QByteArrayList reads;
    for (const QByteArrayList& n : names)
        reads << "select " + db.literal(n.at(0)) + "::text, last_value, is_called from " + n.at(0);
    QList<QByteArrayList> values;
    if (!db.rows(reads.join(" union all "), &values) || values.size() != names.size())
        return {};
    QByteArrayList sets;
    for (const QByteArrayList& v : values)
        sets << "setval(" + db.literal(v.at(0)) + ", " + v.at(1) + ", " + (v.at(2) == "t" ? "true" : "false") + ")";
    return "select " + sets.join(", ");
}

// The template's rows of TABLE, as COPY text (a partitioned table's, those
// of all its partitions).
bool pristineRows(const QString& tpl, const QByteArray& table, bool partitioned, QByteArray* rows)
{
    Pristine& p = spares().pristine[tpl];
    if (const auto known = p.tables.find(table); known != p.tables.end()) {
        *rows = known->second;
        return true;
    }
    if (!p.session) {
        if (p.database.isEmpty())
            p.database = cloneTemplate(tpl);
        p.session = std::make_unique<AdminSession>(p.database);
    }
    QByteArray data;
    const QByteArray source = partitioned ? "(select * from " + table + ")" : table;
    if (!p.session->copyOut("copy " + source + " to stdout", &data))
        return false;
    p.tables[table] = data;
    *rows = data;
    return true;
}

// DATABASE's writing session, opened (or opened again, when the server
// ended it) as needed; null when its setting is refused. Throws when the
// database cannot be reached.
AdminSession* writerSession(const QString& database)
{
    std::unique_ptr<AdminSession>& session = writerSessions()[database];
    if (!session || !session->alive()) {
        session = std::make_unique<AdminSession>(database);
        if (!session->exec("set session_replication_role = replica"))
            session.reset();
    }
    return session.get();
}

// The backend of DATABASE's writing session, 0 when it has none.
int writerPid(const QString& database)
{
    const auto found = writerSessions().find(database);
    return found != writerSessions().end() && found->second ? PQbackendPID(found->second->connection()) : 0;
}

// Replaces the rows of each table of DATABASE by the given COPY text, in one
// transaction of its writing session, with the tables' triggers and foreign
// keys quiet (they would act on the test's rows or refuse an order of
// tables); the write counters' triggers still fire, and the caller resets
// them.
bool rewriteTables(const QString& database, const std::map<QByteArray, Rows>& tables)
{
    AdminSession* writer = writerSession(database);
    if (!writer)
        return false;
    AdminSession& db = *writer;
    bool ok = db.exec("begin");
    for (auto it = tables.begin(); ok && it != tables.end(); ++it)
        ok = db.exec((it->second.partitioned ? "delete from " : "delete from only ") + it->first)
             && (it->second.data.isEmpty() || db.copyIn("copy " + it->first + " from stdin", it->second.data));
    if (!ok || !db.exec("commit")) {
        db.exec("rollback");
        return false;
    }
    return true;
}

// Puts the template's rows back into the tables written since the database
// was handed over and, when SEQUENCESMOVED, every sequence at the template's
// value; whether the database is the template's state again.
bool putBack(AdminSession& db, const QString& database, const QString& tpl, const TemplateState& state,
             bool sequencesMoved)
{
    // No session is writing any more (restoreForReuse ended them, and those
    // a fixture keeps are idle), and what cannot be put back row by row (a
    // definition changed, a table emptied by TRUNCATE) was counted apart.
    QList<QByteArrayList> written;
    if (state.setSequences.isNull()
        || db.value("select case when is_called then last_value else 0 end from yrk_test_definitii") != "0"
        || !db.rows(kWrittenTablesSql, &written))
        return false;
    std::map<QByteArray, Rows> tables;
    QByteArrayList resets{"setval('yrk_test_scrieri', 1, false)", "setval('yrk_test_scrieri_perioada', 1, false)",
                          "setval('yrk_test_definitii', 1, false)"};
    for (const QByteArrayList& w : written) {
        Rows& rows = tables[w.at(0)];
        rows.partitioned = w.at(1) == "t";
        if (w.at(0).isEmpty() || !pristineRows(tpl, w.at(0), rows.partitioned, &rows.data))
            return false;
        resets << "setval(" + db.literal(w.at(2)) + ", 1, false)";
    }
    // The rewrite moves the rewritten tables' sequences again: they are
    // reset after it.
    QList<QByteArrayList> now;
    if (!rewriteTables(database, tables) || (sequencesMoved && db.value(state.setSequences).isNull())
        || db.value("select " + resets.join(", ")).isNull() || !db.rows(kStateSql, &now) || now.size() != 1)
        return false;
    return now.at(0) == QByteArrayList{"0", "0", state.sequences, state.database};
}

} // namespace

TestDatabase::TestDatabase() : TestDatabase(Reuse::Restored) {}

TestDatabase::TestDatabase(Reuse reuse, const QString& tpl) : m_template(tpl), m_reuse(reuse)
{
    SessionKeeper::instance();
    if (reuse != Reuse::No) {
        m_name = spares().take(tpl);
        if (!m_name.isEmpty()) {
            detail::watch(this);
            return;
        }
    }
    create(tpl);
    if (reuse != Reuse::No && !spares().states.count(tpl)) {
        AdminSession clone = databaseSession(*this);
        TemplateState& state = spares().states[tpl];
        QList<QByteArrayList> now;
        if (clone.rows(kStateSql, &now) && now.size() == 1 && now.at(0).at(0) == "0" && now.at(0).at(1) == "0") {
            state.sequences = now.at(0).at(2);
            state.database = now.at(0).at(3);
        }
        state.periodTable = clone.value(kPeriodTableSql);
        QByteArray rows;
        if (!state.periodTable.isNull() && clone.copyOut("copy " + state.periodTable + " to stdout", &rows))
            spares().pristine[tpl].tables[state.periodTable] = rows;
        if (clone.value("select to_regclass('yrk_test_definitii') is not null") == "t")
            state.setSequences = setSequencesSql(clone);
    }
}

TestDatabase::TestDatabase(const QString& tpl) : TestDatabase(Reuse::Restored, tpl) {}

void TestDatabase::create(const QString& tpl)
{
    m_name = cloneTemplate(tpl);
    detail::watch(this);
}

TestDatabase::~TestDatabase()
{
    // The test's own session ends first: the database is checked and handed
    // on (or dropped) with no session of the test's left on it.
    m_session.reset();
    const bool held = detail::checkAndForget(this);
    try {
        if (held && m_reuse != Reuse::No && restoreForReuse()) {
            spares().put(m_template, m_name);
            return;
        }
        QString error;
        if (!dropWithSessions(m_name, &error))
            qWarning("TestDatabase: cannot drop database %s: %s", qPrintable(m_name), qPrintable(error));
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
}

bool TestDatabase::restoreForReuse()
{
    auto found = spares().states.find(m_template);
    if (found == spares().states.end() || found->second.sequences.isEmpty())
        return false;
    const TemplateState& state = found->second;
    AdminSession db = databaseSession(*this);
    {
        // The test's sessions end first, with their temporary tables and
        // whatever they left uncommitted; the kept session of the checks
        // stays, as the database's next test would open it again, and so do
        // the sessions a fixture keeps and those the session keeper holds for
        // the next test's connections. A session that ended by itself
        // between the listing and its termination (its client had just
        // closed it) is no longer there when they are counted again.
        const QByteArray name = m_name.toUtf8();
        QByteArrayList kept{QByteArray::number(PQbackendPID(db.connection()))};
        for (const int pid : m_keptSessions)
            kept << QByteArray::number(pid);
        for (const int pid : SessionKeeper::instance().pids(m_name))
            kept << QByteArray::number(pid);
        if (const int writer = writerPid(m_name))
            kept << QByteArray::number(writer);
        const QList<QByteArray> params{name, '{' + kept.join(',') + '}'};
        AdminSession& server = serverSession();
        if (server.value("select count(*) filter (where not pg_terminate_backend(pid, 10000)) from pg_stat_activity "
                         "where datname = $1 and pid <> pg_backend_pid() and pid <> all($2::int[])",
                         params)
            != "0") {
            // On a busy machine a session whose client just left may still
            // be on its way out when it is counted again: it is given a few
            // moments before the database is given up.
            bool gone = false;
            for (int attempt = 0; attempt < 20 && !gone; ++attempt) {
                if (attempt > 0)
                    QThread::msleep(50);
                gone = server.value("select count(*) from pg_stat_activity "
                                    "where datname = $1 and pid <> pg_backend_pid() and pid <> all($2::int[])",
                                    params)
                       == "0";
            }
            if (!gone)
                return false;
        }
    }
    QList<QByteArrayList> now;
    if (!db.rows(kStateSql, &now) || now.size() != 1 || now.at(0).size() != 4)
        return false;
    const QByteArrayList& s = now.at(0);
    // The database's settings, comment and large objects are not put back.
    if (s.at(3) != state.database)
        return false;
    const bool periodAtMost = s.at(0) == "0" && s.at(2) == state.sequences;
    if (periodAtMost && s.at(1) == "0")
        return true;
    // Sessions a fixture keeps are not ended, so nothing but the fixture
    // vouches that what they did is over (a transaction of theirs still
    // open would block the rewrite or write after it): at most the period
    // row is put back under them, as the lists' fixture, which resets its
    // sessions first, needs. Any other write drops the database with them.
    if (!periodAtMost && (m_reuse != Reuse::Restored || !m_keptSessions.isEmpty()))
        return false;
    return putBack(db, m_name, m_template, state, s.at(2) != state.sequences);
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
