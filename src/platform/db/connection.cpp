#include "connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>

namespace yrk::db {

// ---------------------------------------------------------------- parameters

static void parsePairs(const QString& text, QHash<QString, QString>& out)
{
    QString cleaned = text;
    cleaned.remove(u'"');
    const QStringList tokens = cleaned.split(u';', Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        const int eq = int(token.indexOf(u'='));
        if (eq < 0)
            continue;
        const QString key = token.left(eq).trimmed().toLower();
        QString value = token.mid(eq + 1).trimmed();
        // "Extended Properties=DRIVER=..." carries the driver's own pairs
        if (key == QLatin1String("extended properties")) {
            const int eq2 = int(value.indexOf(u'='));
            if (eq2 > 0)
                out.insert(value.left(eq2).trimmed().toLower(), value.mid(eq2 + 1).trimmed());
            continue;
        }
        out.insert(key, value);
    }
}

ConnectionParams ConnectionParams::fromConnectionString(const QString& odbc)
{
    QHash<QString, QString> pairs;
    parsePairs(odbc, pairs);
    ConnectionParams p;
    p.database = pairs.value(QStringLiteral("database"));
    p.host = pairs.value(QStringLiteral("server"));
    bool ok = false;
    const int port = pairs.value(QStringLiteral("port")).toInt(&ok);
    p.port = ok ? port : 0;
    p.user = pairs.value(QStringLiteral("uid"));
    p.password = pairs.value(QStringLiteral("password"), pairs.value(QStringLiteral("pwd")));
    return p;
}

namespace {
int g_lockTimeoutMs = 5000;
}

QByteArray ConnectionParams::conninfo() const
{
    auto quote = [](const QString& v) {
        QString s = v;
        s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        return QStringLiteral("'") + s + QStringLiteral("'");
    };
    QString ci = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=10 "
                                "client_encoding=UTF8 sslmode=prefer")
                     .arg(quote(host), QString::number(port), quote(database), quote(user), quote(password));
    // A session starts with its bound on lock waits, so that no statement of
    // the program waits for another clerk's row without an end; kept through
    // a reset of the session (it is the session's own default).
    ci += QStringLiteral(" options='-c lock_timeout=%1'").arg(g_lockTimeoutMs);
    return ci.toUtf8();
}

QString ConnectionParams::describe() const
{
    return QStringLiteral("%1:%2/%3").arg(host, QString::number(port), database);
}

// ---------------------------------------------------------------- connection

static void quietNotices(void*, const char*) {}

namespace {

Traffic g_traffic;
std::function<void(const QByteArray&)> g_listener;
// The connections whose login was begun and not finished: a connection
// lives on one thread, and so do the trips that carry its login on.
thread_local QList<Connection*> g_opening;
// How long a login is waited for, as connect_timeout tells libpq.
constexpr int kLoginTimeoutMs = 10000;

bool loginPolling(int poll)
{
    return poll == PGRES_POLLING_READING || poll == PGRES_POLLING_WRITING;
}

void sending(const QByteArray& sql, qint64 valueBytes = 0)
{
    g_traffic.bytesSent += sql.size() + valueBytes;
    if (g_listener)
        g_listener(sql);
}

void received(const PGresult* r)
{
    if (!r)
        return;
    const int rows = PQntuples(r);
    const int cols = PQnfields(r);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            g_traffic.bytesReceived += PQgetlength(r, i, j);
}

} // namespace

Traffic Connection::traffic()
{
    return g_traffic;
}

void Connection::setStatementListener(std::function<void(const QByteArray&)> listener)
{
    g_listener = std::move(listener);
}

static SessionKeeper* g_keeper = nullptr;

void Connection::setSessionKeeper(SessionKeeper* keeper)
{
    g_keeper = keeper;
}

void Connection::setLockTimeout(int ms)
{
    g_lockTimeoutMs = std::max(0, ms);
}

int Connection::lockTimeout()
{
    return g_lockTimeoutMs;
}

void Connection::release()
{
    PGconn* c = std::exchange(m_conn, nullptr);
    // A session inside a transaction of ours is never handed on: ending it
    // is what rolls the transaction back.
    // Kept under the parameters it was opened with, whatever they are now.
    if (!(g_keeper && m_txDepth == 0 && g_keeper->keep(m_sessionConninfo, m_sessionDatabase, c)))
        PQfinish(c);
    m_txDepth = 0;
    m_waiting.clear();
    m_beginWaits = false;
    m_checks.clear();
    m_afterCommit.clear();
    m_readAhead.clear();
}

Connection::Connection(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

Connection::~Connection()
{
    dropOpening();
    if (m_conn)
        release();
}

void Connection::setParams(const ConnectionParams& params)
{
    m_params = params;
    if (m_opening && m_params.conninfo() != m_openingConninfo)
        dropOpening();
}

void Connection::setConnectionString(const QString& odbc)
{
    m_connectionString = odbc;
    setParams(ConnectionParams::fromConnectionString(odbc));
}

void Connection::open()
{
    if (m_conn)
        return;
    if (m_opening) {
        finishOpening({this});
        return;
    }
    if (m_params.port <= 0 || m_params.port > 65535)
        throw DbError(QStringLiteral("Portul serverului nu este valid pentru serverul %1, baza de date %2.")
                          .arg(m_params.host, m_params.database),
                      QStringLiteral("08001"));
    const QByteArray conninfo = m_params.conninfo();
    PGconn* c = g_keeper ? g_keeper->take(conninfo) : nullptr;
    if (!c) {
        ++g_traffic.sessions;
        ++g_traffic.loginRounds;
        c = PQconnectdb(conninfo.constData());
    }
    adopt(c, conninfo);
}

void Connection::adopt(pg_conn* c, const QByteArray& conninfo)
{
    if (PQstatus(c) != CONNECTION_OK) {
        // libpq's reason is English: the clerk reads its gist, the detail
        // keeps the words for whoever looks further.
        const QString reason = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        QString gist = QStringLiteral("serverul nu raspunde sau a refuzat conexiunea");
        if (reason.contains(QLatin1String("does not exist")))
            gist = QStringLiteral("baza de date nu exista pe server");
        else if (reason.contains(QLatin1String("authentication")) || reason.contains(QLatin1String("password")))
            gist = QStringLiteral("utilizatorul sau parola nu sunt acceptate");
        else if (reason.contains(QLatin1String("too many")))
            gist = QStringLiteral("serverul are prea multe conexiuni deschise");
        throw DbError(QStringLiteral("Nu se poate realiza conexiunea la serverul %1, portul %2, baza de date %3: %4.")
                          .arg(m_params.host, QString::number(m_params.port), m_params.database, gist),
                      QStringLiteral("08001"), reason);
    }
    PQsetNoticeProcessor(c, quietNotices, nullptr);
    m_conn = c;
    m_sessionConninfo = conninfo;
    m_sessionDatabase = m_params.database;
    m_txDepth = 0;
    m_waiting.clear();
    m_beginWaits = false;
    m_checks.clear();
    m_afterCommit.clear();
    m_readAhead.clear();
    m_tableOids.clear();
    m_tableColumns.clear();
    if (afterConnect)
        afterConnect(*this);
    emit opened();
}

void Connection::startOpening()
{
    if (m_conn || m_opening || m_params.port <= 0 || m_params.port > 65535)
        return;
    const QByteArray conninfo = m_params.conninfo();
    if (PGconn* kept = g_keeper ? g_keeper->take(conninfo) : nullptr) {
        adopt(kept, conninfo);
        return;
    }
    PGconn* session = PQconnectStart(conninfo.constData());
    if (!session)
        return; // open() tries alone, for its message
    ++g_traffic.sessions;
    m_opening = session;
    m_openingConninfo = conninfo;
    // a login that could not even begin is told when finished
    m_openingPoll = PQstatus(session) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    m_openingSince.start();
    m_tripsBeside = 0;
    g_opening << this;
    tripBesideLogins(false); // its first step goes at once
}

void Connection::dropOpening()
{
    if (!m_opening)
        return;
    g_opening.removeOne(this);
    PQfinish(std::exchange(m_opening, nullptr));
}

void Connection::loginSockets(const QList<Connection*>& connections, std::vector<pollfd>& fds,
                              std::vector<Connection*>& which)
{
    for (Connection* c : connections) {
        if (!loginPolling(c->m_openingPoll))
            continue;
        fds.push_back({PQsocket(c->m_opening), short(c->m_openingPoll == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0});
        which.push_back(c);
    }
}

void Connection::tripBesideLogins(bool sent)
{
    if (g_opening.isEmpty())
        return;
    if (sent)
        for (Connection* c : std::as_const(g_opening))
            if (c != this)
                ++c->m_tripsBeside;
    // Each login moves on as far as the server has answered, without
    // waiting for it.
    for (bool moved = true; moved;) {
        moved = false;
        std::vector<pollfd> fds;
        std::vector<Connection*> which;
        loginSockets(g_opening, fds, which);
        if (fds.empty() || ::poll(fds.data(), nfds_t(fds.size()), 0) <= 0)
            return;
        for (size_t k = 0; k < fds.size(); ++k)
            if (fds[k].revents) {
                which[k]->m_openingPoll = PQconnectPoll(which[k]->m_opening);
                moved = true;
            }
    }
}

void Connection::finishOpening(const QList<Connection*>& connections)
{
    QList<Connection*> mine;
    for (Connection* c : connections)
        if (c && c->m_opening && !mine.contains(c))
            mine << c;
    if (mine.isEmpty())
        return;
    // One round of logins: they wait together, as long as the one that
    // other trips carried least.
    qint64 shared = Traffic::kTripsPerLogin;
    for (Connection* c : std::as_const(mine))
        shared = std::min(shared, c->m_tripsBeside);
    ++g_traffic.loginRounds;
    g_traffic.loginWaitsShared += shared;
    // what is left of them is waited for as long as a login alone is
    const QDeadlineTimer deadline(kLoginTimeoutMs);
    QList<Connection*> old;
    for (Connection* c : std::as_const(mine))
        if (c->m_openingSince.hasExpired(kLoginTimeoutMs))
            old << c;
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<Connection*> which;
        loginSockets(mine, fds, which);
        if (fds.empty() || deadline.hasExpired())
            break;
        if (::poll(fds.data(), nfds_t(fds.size()), int(std::max<qint64>(1, deadline.remainingTime()))) < 0
            && errno != EINTR)
            break;
        for (size_t k = 0; k < fds.size(); ++k)
            if (fds[k].revents)
                which[k]->m_openingPoll = PQconnectPoll(which[k]->m_opening);
    }
    // The sessions that opened are taken (none is under way any more: what
    // they run once open carries no login); the first that did not is told
    // as open() tells it, the others ended. A login left waiting longer than
    // one may (the program kept busy elsewhere, a window open) may have been
    // given up by the server: one that failed so logs in afresh, as open()
    // does.
    struct Done {
        Connection* conn;
        PGconn* session;
        bool ok;
        bool stale;
    };
    std::vector<Done> done;
    for (Connection* c : std::as_const(mine)) {
        g_opening.removeOne(c);
        PGconn* session = std::exchange(c->m_opening, nullptr);
        const bool ok = c->m_openingPoll == PGRES_POLLING_OK && PQstatus(session) == CONNECTION_OK;
        done.push_back({c, session, ok, !ok && c->m_openingPoll == PGRES_POLLING_FAILED && old.contains(c)});
    }
    // what raises on the way leaves no session behind
    const auto ended = qScopeGuard([&done] {
        for (const Done& d : done)
            if (d.session)
                PQfinish(d.session);
    });
    Done* failed = nullptr;
    for (Done& d : done) {
        if (d.ok)
            d.conn->adopt(std::exchange(d.session, nullptr), d.conn->m_openingConninfo);
        else if (d.stale)
            PQfinish(std::exchange(d.session, nullptr));
        else if (!failed)
            failed = &d;
    }
    if (failed) // a login past its time too
        failed->conn->adopt(std::exchange(failed->session, nullptr), failed->conn->m_openingConninfo);
    for (const Done& d : done)
        if (d.stale)
            d.conn->open();
}

void Connection::openTogether(const QList<Connection*>& connections)
{
    // Each session's login waits on the server several times (the socket,
    // the encryption asked for, the password's exchange): the logins go
    // side by side, so that they wait together.
    for (Connection* c : connections)
        if (c)
            c->startOpening();
    finishOpening(connections);
    for (Connection* c : connections)
        if (c && !c->m_conn)
            c->open();
}

void Connection::close()
{
    dropOpening();
    if (!m_conn)
        return;
    release();
    emit closed();
}

void Connection::ensureOpen()
{
    if (m_conn)
        return;
    if (!m_connectOnFirstUse && !m_opening)
        throw DbError(QStringLiteral("Conexiunea %1 nu este deschisa.").arg(objectName()), QStringLiteral("08003"));
    open();
}

void Connection::raiseFromResult(pg_result* res)
{
    DbError error = DbError::fromServer(res, m_conn);
    if (res)
        PQclear(res);
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        forgetBrokenSession();
        if (error.sqlState().isEmpty())
            error = DbError(error.message(), QStringLiteral("08006"), error.detail(), error.origin());
    }
    throw error;
}

// libpq reads a value up to its first NUL: the rest would be lost without a
// word, so such a value is refused before anything runs.
static void refuseNul(const WireValue& v)
{
    if (!v.isNull && v.text.contains('\0'))
        throw DbError(QStringLiteral("Un text trimis bazei de date contine caracterul NUL (cod 0), pe care baza de "
                                     "date nu il poate pastra; operatia nu s-a facut."),
                      QStringLiteral("22021"));
}

// A statement with its values, as one key.
static QByteArray statementKey(const QByteArray& sql, const std::vector<WireValue>& values)
{
    QByteArray key = sql;
    for (const WireValue& v : values) {
        key += '\0';
        key += v.isNull ? QByteArrayLiteral("\1null") : v.text;
        key += '\0' + QByteArray::number(v.oid);
    }
    return key;
}

static std::vector<std::pair<QByteArray, std::vector<WireValue>>>
wireStatements(const std::vector<std::pair<QString, Params>>& statements)
{
    std::vector<std::pair<QByteArray, std::vector<WireValue>>> wire;
    for (const auto& [sql, params] : statements) {
        const TranslatedSql t = translateParams(sql);
        std::vector<WireValue> values;
        for (const QString& name : t.names) {
            const Param* p = params.find(name);
            values.push_back(p ? toWire(p->value, p->type) : WireValue{});
            refuseNul(values.back());
        }
        wire.emplace_back(t.sql.toUtf8(), std::move(values));
    }
    return wire;
}

Connection::ActionScope::ActionScope(Connection* conn) : m_conn(conn)
{
    if (m_conn)
        ++m_conn->m_actionDepth;
}

Connection::ActionScope::~ActionScope()
{
    if (m_conn && --m_conn->m_actionDepth == 0)
        m_conn->m_readAhead.clear();
}

void Connection::keepReadAhead(const std::vector<std::pair<QByteArray, std::vector<WireValue>>>& statements,
                               const std::vector<Result>& results)
{
    if (m_actionDepth == 0)
        return;
    if (m_readAheadGeneration != m_writes)
        m_readAhead.clear();
    for (size_t i = 0; i < statements.size() && i < results.size(); ++i)
        m_readAhead.insert(statementKey(statements[i].first, statements[i].second), results[i]);
    m_readAheadGeneration = m_writes;
}

void Connection::readAfterCommit(const std::vector<std::pair<QString, Params>>& statements)
{
    auto wire = wireStatements(statements);
    if (wire.empty())
        return;
    if (m_txDepth > 0 && m_conn) {
        for (auto& w : wire)
            m_afterCommit.push_back(std::move(w));
        return;
    }
    // Within an action, what was read since the last write is not read again.
    if (m_actionDepth > 0 && !m_readAhead.isEmpty() && m_readAheadGeneration == m_writes) {
        std::erase_if(wire, [this](const auto& w) { return m_readAhead.contains(statementKey(w.first, w.second)); });
        if (wire.empty())
            return;
    }
    ensureOpen();
    const bool was = std::exchange(m_reading, true);
    const auto back = qScopeGuard([&] { m_reading = was; });
    keepReadAhead(wire, pipeline(wire));
}

void Connection::forgetBrokenSession()
{
    // The session is gone, and with it whatever transaction it held; forget
    // it so that the next use reconnects.
    PQfinish(m_conn);
    m_conn = nullptr;
    m_txDepth = 0;
    m_waiting.clear();
    m_beginWaits = false;
    m_checks.clear();
    m_afterCommit.clear();
    m_readAhead.clear();
}

std::vector<Result> Connection::pipeline(const std::vector<std::pair<QByteArray, std::vector<WireValue>>>& statements)
{
    const QList<QByteArray> ahead = std::exchange(m_waiting, {});
    m_beginWaits = false;
    ++g_traffic.roundTrips;
    tripBesideLogins(true);
    if (!m_reading || !ahead.isEmpty())
        ++m_writes;
    bool sent = PQenterPipelineMode(m_conn) == 1;
    for (const QByteArray& a : ahead) {
        sending(a);
        sent = sent && PQsendQueryParams(m_conn, a.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    }
    for (const auto& [sql, values] : statements) {
        const int n = int(values.size());
        std::vector<const char*> ptrs(size_t(n), nullptr);
        std::vector<unsigned int> oids(size_t(n), 0);
        qint64 valueBytes = 0;
        for (int i = 0; i < n; ++i) {
            ptrs[size_t(i)] = values[size_t(i)].isNull ? nullptr : values[size_t(i)].text.constData();
            oids[size_t(i)] = values[size_t(i)].oid;
            valueBytes += values[size_t(i)].text.size();
        }
        sending(sql, valueBytes);
        sent = sent
               && PQsendQueryParams(m_conn, sql.constData(), n, n ? oids.data() : nullptr, n ? ptrs.data() : nullptr,
                                    nullptr, nullptr, 0)
                      == 1;
    }
    sent = sent && PQpipelineSync(m_conn) == 1;
    // Every statement's results, then the sync's; the first failure is the
    // one told (those after it were not run).
    pg_result* failed = nullptr;
    m_failedAt = -1;
    std::vector<Result> results;
    const qsizetype total = ahead.size() + qsizetype(statements.size());
    for (qsizetype q = 0; sent && q < total; ++q) {
        pg_result* kept = nullptr;
        while (pg_result* r = PQgetResult(m_conn)) {
            received(r);
            const ExecStatusType st = PQresultStatus(r);
            if (!failed && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
                failed = r;
                m_failedAt = q - ahead.size();
            } else if (!failed && q >= ahead.size() && !kept)
                kept = r;
            else
                PQclear(r);
        }
        if (kept)
            results.emplace_back(kept);
    }
    if (sent)
        if (pg_result* r = PQgetResult(m_conn))
            PQclear(r);
    PQexitPipelineMode(m_conn);
    tripBesideLogins(false);
    if (failed || results.size() != statements.size())
        raiseFromResult(failed);
    return results;
}

std::vector<Result> Connection::execBatch(const std::vector<std::pair<QString, Params>>& statements)
{
    ensureOpen();
    const auto wire = wireStatements(statements);
    if (wire.empty())
        return {};
    if (wire.size() == 1 && m_waiting.isEmpty())
        return {run(wire.front().first, wire.front().second)};
    return pipeline(wire);
}

std::vector<Result> Connection::execAtomically(const std::vector<std::pair<QString, Params>>& statements,
                                               const std::vector<std::pair<QString, Params>>& readAfter)
{
    ensureOpen();
    if (m_txDepth > 0) {
        Transaction tx(*this);
        std::vector<Result> results = execBatch(statements);
        readAfterCommit(readAfter);
        tx.commit();
        return results;
    }
    auto wire = wireStatements(statements);
    const auto reads = wireStatements(readAfter);
    wire.insert(wire.begin(), {QByteArrayLiteral("BEGIN"), {}});
    wire.push_back({QByteArrayLiteral("COMMIT"), {}});
    const qsizetype written = qsizetype(wire.size());
    wire.insert(wire.end(), reads.begin(), reads.end());
    try {
        std::vector<Result> results = pipeline(wire);
        // what was read after the COMMIT waits for the reads that ask for it
        keepReadAhead(reads, {results.begin() + written, results.end()});
        return {results.begin() + 1, results.begin() + written - 1};
    } catch (const DbError&) {
        // A read after the COMMIT that failed leaves the write standing:
        // nothing of the reads is kept, each is asked again when it is read.
        if (m_failedAt >= written)
            return std::vector<Result>(size_t(written - 2));
        // a statement that failed left its transaction open and failed
        if (m_conn) {
            try {
                execRaw(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // a session that broke has rolled back by itself
            }
        }
        throw;
    }
}

Result Connection::run(const QByteArray& sql, const std::vector<WireValue>& values)
{
    ensureOpen();
    const int n = int(values.size());
    std::vector<const char*> ptrs(size_t(n), nullptr);
    std::vector<unsigned int> oids(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        refuseNul(values[size_t(i)]);
        ptrs[size_t(i)] = values[size_t(i)].isNull ? nullptr : values[size_t(i)].text.constData();
        oids[size_t(i)] = values[size_t(i)].oid;
    }
    qint64 valueBytes = 0;
    for (const WireValue& v : values)
        valueBytes += v.text.size();
    if (!m_waiting.isEmpty())
        return pipeline({{sql, values}}).front();
    ++g_traffic.roundTrips;
    tripBesideLogins(true);
    if (!m_reading)
        ++m_writes;
    sending(sql, valueBytes);
    pg_result* res = PQexecParams(m_conn, sql.constData(), n, n ? oids.data() : nullptr, n ? ptrs.data() : nullptr,
                                  nullptr, nullptr, 0);
    tripBesideLogins(false);
    received(res);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raiseFromResult(res);
    return Result(res);
}

Result Connection::read(const QString& sql, const Params& params)
{
    if (m_actionDepth == 0)
        m_readAhead.clear();
    if (!m_readAhead.isEmpty() && m_readAheadGeneration != m_writes)
        m_readAhead.clear();
    QByteArray key;
    if (m_actionDepth > 0) {
        const auto wire = wireStatements({{sql, params}});
        key = statementKey(wire.front().first, wire.front().second);
        // asked again in the same action (a detail read again with its
        // master, the figures of every signal), the same answer: nothing
        // was written since
        const auto it = m_readAhead.constFind(key);
        if (it != m_readAhead.constEnd())
            return it.value();
    }
    const bool was = std::exchange(m_reading, true);
    const auto back = qScopeGuard([&] { m_reading = was; });
    Result r = exec(sql, params);
    if (m_actionDepth > 0 && m_conn) {
        if (m_readAhead.isEmpty())
            m_readAheadGeneration = m_writes;
        if (m_readAheadGeneration == m_writes)
            m_readAhead.insert(key, r);
    }
    return r;
}

Result Connection::exec(const QString& sql, const Params& params)
{
    const TranslatedSql t = translateParams(sql);
    std::vector<WireValue> values;
    values.reserve(size_t(t.names.size()));
    for (const QString& name : t.names) {
        const Param* p = params.find(name);
        values.push_back(p ? toWire(p->value, p->type) : WireValue{});
    }
    return run(t.sql.toUtf8(), values);
}

Result Connection::execRaw(const QString& sql)
{
    ensureOpen();
    // What waits goes first, in the same trip: the simple protocol runs
    // statements separated by semicolons in order and answers with the last.
    QByteArray text;
    for (const QByteArray& a : std::exchange(m_waiting, {}))
        text += a + "; ";
    m_beginWaits = false;
    text += sql.toUtf8();
    ++g_traffic.roundTrips;
    tripBesideLogins(true);
    ++m_writes;
    sending(text);
    pg_result* res = PQexec(m_conn, text.constData());
    tripBesideLogins(false);
    received(res);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raiseFromResult(res);
    return Result(res);
}

void Connection::checkAtCommit(const QString& sql, const Params& params, const QString& outOfRange)
{
    const TranslatedSql t = translateParams(sql);
    std::vector<WireValue> values;
    for (const QString& name : t.names) {
        const Param* p = params.find(name);
        values.push_back(p ? toWire(p->value, p->type) : WireValue{});
        refuseNul(values.back());
    }
    if (m_txDepth == 0 || !m_conn) {
        try {
            run(t.sql.toUtf8(), values);
        } catch (const DbError& e) {
            if (!outOfRange.isEmpty() && e.sqlState() == QLatin1String("22003"))
                throw UserError(outOfRange);
            throw;
        }
        return;
    }
    m_checks.push_back({t.sql.toUtf8(), std::move(values), outOfRange});
}

void Connection::commitWithChecks()
{
    std::vector<Check> checks = std::exchange(m_checks, {});
    auto reads = std::exchange(m_afterCommit, {});
    if (checks.empty() && reads.empty()) {
        execRaw(QStringLiteral("COMMIT"));
        return;
    }
    std::vector<std::pair<QByteArray, std::vector<WireValue>>> statements;
    for (const Check& c : checks)
        statements.emplace_back(c.sql, c.values);
    statements.emplace_back(QByteArrayLiteral("COMMIT"), std::vector<WireValue>{});
    statements.insert(statements.end(), reads.begin(), reads.end());
    try {
        std::vector<Result> results = pipeline(statements);
        // what was read after the COMMIT waits for the reads that ask for it
        results.erase(results.begin(), results.begin() + qsizetype(checks.size() + 1));
        keepReadAhead(reads, results);
    } catch (const DbError& e) {
        // A read after the COMMIT that failed leaves the transaction
        // committed: the caller is told it stood (told otherwise, a clerk
        // would save it again), nothing of the reads is kept and each is
        // asked again when it is read.
        if (m_failedAt > qsizetype(checks.size()))
            return;
        // A check that failed left the transaction failed, not ended; the
        // COMMIT that failed ended it already (the ROLLBACK then only warns).
        if (m_conn) {
            try {
                execRaw(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
                // a session that broke has rolled back by itself
            }
        }
        // the check that failed says what the clerk reads
        if (e.sqlState() == QLatin1String("22003"))
            for (const Check& c : checks)
                if (!c.outOfRange.isEmpty())
                    throw UserError(c.outOfRange);
        throw;
    }
}

pg_conn* Connection::handle()
{
    if (m_conn && !m_waiting.isEmpty())
        execRaw(QStringLiteral("select 1"));
    return m_conn;
}

void Connection::execSoon(const QString& sql)
{
    if (m_txDepth > 0 && m_conn)
        m_waiting << sql.toUtf8();
    else
        execRaw(sql);
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    const Result r = exec(sql, params);
    if (r.rowCount() == 0 || r.columnCount() == 0)
        return {};
    return r.value(0, 0);
}

static void appendCopyValue(QByteArray& line, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        line += "\\N";
        return;
    }
    const WireValue w = toWire(v, ParamType::Auto);
    for (char ch : w.text) {
        switch (ch) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += ch;
        }
    }
}

long Connection::copyIn(const QString& copySql, const std::vector<std::vector<QVariant>>& rows)
{
    ensureOpen();
    if (!m_waiting.isEmpty())
        execRaw(QStringLiteral("select 1"));
    g_traffic.roundTrips += 2; // the copy's start, then its rows and end
    ++m_writes;
    sending(copySql.toUtf8());
    pg_result* res = PQexec(m_conn, copySql.toUtf8().constData());
    if (!res || PQresultStatus(res) != PGRES_COPY_IN)
        raiseFromResult(res);
    PQclear(res);
    QByteArray buffer;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i)
                buffer += '\t';
            appendCopyValue(buffer, row[i]);
        }
        buffer += '\n';
        if (buffer.size() > (1 << 20)) {
            PQputCopyData(m_conn, buffer.constData(), int(buffer.size()));
            buffer.clear();
        }
    }
    if (!buffer.isEmpty())
        PQputCopyData(m_conn, buffer.constData(), int(buffer.size()));
    PQputCopyEnd(m_conn, nullptr);
    res = PQgetResult(m_conn);
    if (!res || PQresultStatus(res) != PGRES_COMMAND_OK)
        raiseFromResult(res);
    const long n = QByteArray(PQcmdTuples(res)).toLong();
    PQclear(res);
    while ((res = PQgetResult(m_conn)) != nullptr)
        PQclear(res);
    return n;
}

QString Connection::quoteIdentifier(const QString& name) const
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

unsigned int Connection::tableOid(const QString& table)
{
    const QString key = table.toLower();
    if (!m_tableOids.contains(key))
        tableColumns(table);
    return m_tableOids.value(key);
}

std::optional<std::pair<QString, Params>> Connection::tableColumnsRead(const QString& table) const
{
    if (m_tableColumns.contains(table.toLower()))
        return std::nullopt;
    return std::make_pair(QStringLiteral("select to_regclass(:t)::oid, a.attname::text from (select 1) one "
                                         "left join pg_attribute a on a.attrelid = to_regclass(:t) and a.attnum > 0 "
                                         "and not a.attisdropped order by a.attnum"),
                          Params{{QStringLiteral("t"), table}});
}

QStringList Connection::tableColumns(const QString& table)
{
    const QString key = table.toLower();
    auto it = m_tableColumns.constFind(key);
    if (it != m_tableColumns.constEnd())
        return it.value();
    // the table and its columns in one trip
    const auto [sql, params] = *tableColumnsRead(table);
    const Result r = read(sql, params);
    QStringList cols;
    for (int i = 0; i < r.rowCount(); ++i)
        if (!r.isNull(i, 1))
            cols << r.text(i, 1);
    m_tableOids.insert(key, r.rowCount() == 0 || r.isNull(0, 0) ? 0u : r.value(0, 0).toUInt());
    m_tableColumns.insert(key, cols);
    return cols;
}

// ---------------------------------------------------------------- transaction

Transaction::Transaction(Connection& conn) : m_conn(conn), m_level(conn.m_txDepth)
{
    // Opened now (a connection that opens on first use), so that the
    // statements that wait are sent on the session they were meant for.
    m_conn.ensureOpen();
    if (m_level == 0) {
        m_conn.m_waiting = {QByteArrayLiteral("BEGIN")};
        m_conn.m_beginWaits = true;
    } else {
        m_conn.m_waiting << savepointName().prepend("SAVEPOINT ");
    }
    ++m_conn.m_txDepth;
}

QByteArray Transaction::savepointName() const
{
    return QByteArrayLiteral("yrk_sp_") + QByteArray::number(m_level);
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
            // a broken connection has rolled back by itself
        }
    }
}

bool Transaction::dropWaitingStart()
{
    if (m_level == 0) {
        if (!m_conn.m_beginWaits)
            return false;
        m_conn.m_waiting.clear();
        m_conn.m_beginWaits = false;
        return true;
    }
    // the savepoint not sent yet is the last that waits: nothing ran since
    if (m_conn.m_waiting.isEmpty() || m_conn.m_waiting.last() != savepointName().prepend("SAVEPOINT "))
        return false;
    m_conn.m_waiting.removeLast();
    return true;
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_conn.isOpen()) {
        m_conn.m_txDepth = 0;
        // The session that held the transaction is gone, and with it what
        // the transaction wrote: a COMMIT sent now would confirm nothing.
        throw DbError(QStringLiteral("Legatura cu serverul s-a intrerupt inainte de confirmarea operatiei; nu s-a "
                                     "scris nimic."),
                      QStringLiteral("08006"));
    }
    --m_conn.m_txDepth;
    if (m_level == 0 && (!m_conn.m_checks.empty() || !m_conn.m_afterCommit.empty()) && !m_conn.m_beginWaits) {
        // the checks read what the transaction wrote: it was sent
        m_conn.commitWithChecks();
        return;
    }
    if (dropWaitingStart()) {
        if (m_level == 0) {
            // nothing was written: nothing to check, and the reads are read
            m_conn.m_checks.clear();
            std::vector<std::pair<QByteArray, std::vector<WireValue>>> reads = std::exchange(m_conn.m_afterCommit, {});
            if (!reads.empty()) {
                const bool was = std::exchange(m_conn.m_reading, true);
                const auto back = qScopeGuard([&] { m_conn.m_reading = was; });
                m_conn.keepReadAhead(reads, m_conn.pipeline(reads));
            }
        }
        return;
    }
    if (m_level == 0)
        m_conn.execRaw(QStringLiteral("COMMIT"));
    else
        m_conn.m_waiting << savepointName().prepend("RELEASE SAVEPOINT ");
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (m_conn.m_txDepth > 0)
        --m_conn.m_txDepth;
    if (!m_conn.isOpen())
        return;
    if (m_level == 0) {
        m_conn.m_checks.clear();
        m_conn.m_afterCommit.clear();
    }
    if (dropWaitingStart())
        return;
    if (m_level == 0) {
        m_conn.m_waiting.clear();
        m_conn.execRaw(QStringLiteral("ROLLBACK"));
    } else {
        m_conn.m_waiting << savepointName().prepend("ROLLBACK TO SAVEPOINT ")
                         << savepointName().prepend("RELEASE SAVEPOINT ");
    }
}

// ---------------------------------------------------------------- command

Command::Command(Connection* conn, const QString& sql) : m_conn(conn), m_sql(sql) {}

Command& Command::bind(const QString& name, const QVariant& value, ParamType type)
{
    m_params.set(name, value, type);
    return *this;
}

Result Command::execute()
{
    if (!m_conn)
        throw DbError(QStringLiteral("Comanda nu are conexiune."));
    m_result = m_conn->exec(m_sql, m_params);
    return m_result;
}

QVariant Command::value(const QString& column) const
{
    return m_result.value(0, column);
}

} // namespace yrk::db
