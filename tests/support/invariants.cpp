#include "support/invariants.h"

#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace yrk::test {

namespace {

struct PgConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnCloser>;

struct Watched {
    bool exempt = false; // a test broke it on purpose
    // The template's count of writing statements when the truths last held:
    // a clone starts at the template's count, 0.
    long long checkedWrites = 0;
    // Then, the own count (its sequence yrk_test_t<oid>) of each written
    // table a truth reads, by the table's oid, and the count of changes of
    // definition that may change what a truth reads: a clone has written no
    // table and changed nothing.
    std::map<QByteArray, QByteArray> checkedTables;
    QByteArray checkedDefinitions = "0";
};

// One session per database for the checks, kept while the database lives.
// A new session is a new server process, dearer than most checks: a
// database handed from test to test keeps its session, and TestDatabase
// reads its own state through it too.
std::map<QString, PgConnPtr>& kept()
{
    static std::map<QString, PgConnPtr> all;
    return all;
}

std::map<TestDatabase*, Watched>& watched()
{
    static std::map<TestDatabase*, Watched> all;
    return all;
}

// The test function that declared its databases broken on purpose.
QByteArray& exemptFunction()
{
    static QByteArray name;
    return name;
}

bool currentTestExempt()
{
    const char* fn = QTest::currentTestFunction();
    return fn && !exemptFunction().isEmpty() && exemptFunction() == fn;
}

PGconn* open(const TestDatabase& database)
{
    const db::ConnectionParams p = database.params();
    const QByteArray host = p.host.toUtf8(), port = QByteArray::number(p.port), user = p.user.toUtf8(),
                     password = p.password.toUtf8(), dbname = p.database.toUtf8();
    const char* keys[] = {
        "host", "port", "user", "password", "dbname", "connect_timeout", "application_name", "client_encoding",
        nullptr};
    const char* values[] = {
        host.constData(),      port.constData(), user.constData(), password.constData(), dbname.constData(), "10",
        "yrk-test-invariants", "UTF8",           nullptr};
    return PQconnectdbParams(keys, values, 0);
}

// The open session of the checks, or the reason there is none. A session
// the server ended (a test that terminated its database's sessions) is found
// out by a trivial query and opened again.
PGconn* session(const TestDatabase& database, QString* error)
{
    PgConnPtr& conn = kept()[database.name()];
    if (conn && PQstatus(conn.get()) == CONNECTION_OK) {
        PGresult* r = PQexec(conn.get(), "");
        const bool alive = PQresultStatus(r) == PGRES_EMPTY_QUERY;
        PQclear(r);
        if (!alive)
            conn.reset();
    }
    if (!conn || PQstatus(conn.get()) != CONNECTION_OK)
        conn.reset(open(database));
    PGconn* c = conn.get();
    if (PQstatus(c) == CONNECTION_OK)
        return c;
    *error = QStringLiteral("cannot connect to %1 to check its truths: %2")
                 .arg(database.name(), QString::fromUtf8(PQerrorMessage(c)).trimmed());
    conn.reset();
    return nullptr;
}

// How many statements have written to the database's tables or changed
// their definitions since the template was made (the test templates count
// them in the sequence yrk_test_scrieri, whatever session ran them and
// whether or not they were rolled back); -1 when the database does not
// count. The writes of the lists' period row are counted apart
// (yrk_test_scrieri_perioada) and left out: no truth reads that row (the
// self-test holds them to it), so a list run that wrote only its period
// cannot have broken one.
long long writes(PGconn* c)
{
    PGresult* r = PQexec(c, "select case when is_called then last_value else 0 end from yrk_test_scrieri");
    long long n = -1;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        n = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    return n;
}

// The count of writing statements of each written table a truth reads, by
// the table's oid, and the count of changed definitions; false when the
// database does not keep them.
bool tableWrites(PGconn* c, std::map<QByteArray, QByteArray>* tables, QByteArray* definitions)
{
    PGresult* r = PQexec(c, "select tabel, scrieri from yrk_test_scrieri_citite()");
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    for (int i = 0; ok && i < PQntuples(r); ++i) {
        if (PQgetisnull(r, i, 0))
            *definitions = PQgetvalue(r, i, 1);
        else
            (*tables)[PQgetvalue(r, i, 0)] = PQgetvalue(r, i, 1);
    }
    PQclear(r);
    return ok;
}

// The broken truths of DATABASE; with WRITTEN, the oids of the tables written
// since they last held as an array's text, only those of the truths that
// read one of them (or may read any: yrk_test_adevaruri).
QString check(const TestDatabase& database, const QByteArray& written = {})
{
    QString error;
    PGconn* c = session(database, &error);
    if (!c)
        return error;
    PGresult* r = nullptr;
    if (written.isNull()) {
        r = PQexec(c, "select nume, regula, randuri, exemple from o_invariante_incalcate()");
    } else {
        const char* values[] = {written.constData()};
        r = PQexecParams(c,
                         "select nume, regula, randuri, exemple "
                         "from o_invariante_incalcate(yrk_test_adevaruri($1::oid[]::regclass[]))",
                         1, nullptr, values, nullptr, nullptr, 0);
    }
    QString message;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(r); ++i)
            message += QStringLiteral("%1broken truth %2: %3 (%4 rows), first:\n%5")
                           .arg(message.isEmpty() ? QString() : QStringLiteral("\n"),
                                QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1)),
                                QString::fromUtf8(PQgetvalue(r, i, 2)), QString::fromUtf8(PQgetvalue(r, i, 3)));
    } else {
        const QByteArray state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        // A database without the truths (the management one) has nothing to check.
        if (state != "42883")
            message = QStringLiteral("cannot check the truths of %1: %2")
                          .arg(database.name(), QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    }
    PQclear(r);
    return message;
}

// The truths, checked only when something was written since they last held:
// a database nobody wrote to is the template, whose truths held when it was
// made. A database that does not count its writes is always checked.
QString checkIfWritten(const TestDatabase& database, Watched& w)
{
    QString error;
    PGconn* c = session(database, &error);
    if (!c)
        return error;
    const long long n = writes(c);
    if (n >= 0 && n == w.checkedWrites)
        return {};
    // Only the truths that read a table written since they last held are
    // read again (the posting truths, the dearest, read none of the tables
    // a program's start or a list writes); after a change of definition, or
    // when the database cannot tell which tables were written, all of them.
    std::map<QByteArray, QByteArray> tables;
    QByteArray definitions;
    const bool counted = n >= 0 && tableWrites(c, &tables, &definitions);
    QByteArray written;
    if (counted && definitions == w.checkedDefinitions) {
        QByteArrayList oids;
        for (const auto& [oid, count] : tables) {
            const auto before = w.checkedTables.find(oid);
            if (before == w.checkedTables.end() || before->second != count)
                oids << oid;
        }
        // none: only the truths that may read any table
        written = '{' + oids.join(',') + '}';
    }
    const QString message = check(database, written);
    // Broken truths stay broken until written again: reported at every check.
    if (n >= 0 && message.isEmpty()) {
        w.checkedWrites = n;
        if (counted) {
            w.checkedTables = std::move(tables);
            w.checkedDefinitions = definitions;
        }
    }
    return message;
}

void report(const QString& message)
{
    if (message.isEmpty())
        return;
    if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return;
    }
    // Outside any test function the result cannot be marked any more.
    std::fprintf(stderr, "FAIL!  : %s\n", qPrintable(message));
    std::fflush(stderr);
    std::_Exit(1);
}

void checkAll()
{
    if (currentTestExempt())
        return;
    for (auto& [database, w] : watched()) {
        if (w.exempt)
            continue;
        report(checkIfWritten(*database, w));
    }
}

// Deferred deletion runs once the test function and its cleanup have
// returned (and within QTest::qWait): the watcher checks every live database
// there and posts itself again.
class Watcher : public QObject {
public:
    ~Watcher() override
    {
        s_pending = false;
        if (QThread::currentThread()->loopLevel() == 0 && QTest::currentTestFunction())
            checkAll();
        post();
    }
    static void post()
    {
        if (s_pending || watched().empty() || !QCoreApplication::instance())
            return;
        s_pending = true;
        (new Watcher)->deleteLater();
    }

private:
    static inline bool s_pending = false;
};

} // namespace

void skipInvariants(const char* reason)
{
    const char* fn = QTest::currentTestFunction();
    exemptFunction() = fn ? QByteArray(fn) : QByteArray();
    for (auto& [database, w] : watched())
        w.exempt = true;
    std::fprintf(stderr, "%s: the database truths are not checked: %s\n", fn ? fn : "", reason);
}

QString brokenInvariants(const TestDatabase& database)
{
    return check(database);
}

namespace detail {

void watch(TestDatabase* database)
{
    watched()[database].exempt = currentTestExempt();
    Watcher::post();
}

bool checkAndForget(TestDatabase* database)
{
    auto it = watched().find(database);
    if (it == watched().end())
        return false;
    Watched w = std::move(it->second);
    watched().erase(it);
    if (w.exempt || currentTestExempt())
        return false;
    const QString message = checkIfWritten(*database, w);
    report(message);
    return message.isEmpty();
}

PGconn* keptSession(const TestDatabase& database, QString* error)
{
    return session(database, error);
}

void closeKeptSession(const QString& database)
{
    kept().erase(database);
}

} // namespace detail

} // namespace yrk::test
