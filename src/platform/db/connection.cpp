#include "connection.h"

#include <QCoreApplication>
#include <QHash>
#include <libpq-fe.h>
#include <algorithm>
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
}

Connection::Connection(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

Connection::~Connection()
{
    if (m_conn)
        release();
}

void Connection::setParams(const ConnectionParams& params)
{
    m_params = params;
}

void Connection::setConnectionString(const QString& odbc)
{
    m_connectionString = odbc;
    m_params = ConnectionParams::fromConnectionString(odbc);
}

void Connection::open()
{
    if (m_conn)
        return;
    if (m_params.port <= 0 || m_params.port > 65535)
        throw DbError(QStringLiteral("Portul serverului nu este valid pentru serverul %1, baza de date %2.")
                          .arg(m_params.host, m_params.database),
                      QStringLiteral("08001"));
    const QByteArray conninfo = m_params.conninfo();
    PGconn* c = g_keeper ? g_keeper->take(conninfo) : nullptr;
    if (!c)
        c = PQconnectdb(conninfo.constData());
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
    m_tableOids.clear();
    m_tableColumns.clear();
    if (afterConnect)
        afterConnect(*this);
    emit opened();
}

void Connection::close()
{
    if (!m_conn)
        return;
    release();
    emit closed();
}

void Connection::ensureOpen()
{
    if (m_conn)
        return;
    if (!m_connectOnFirstUse)
        throw DbError(QStringLiteral("Conexiunea %1 nu este deschisa.").arg(objectName()), QStringLiteral("08003"));
    open();
}

void Connection::raiseFromResult(pg_result* res)
{
    DbError error = DbError::fromServer(res, m_conn);
    if (res)
        PQclear(res);
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        // The session is gone; forget it so that the next use reconnects.
        PQfinish(m_conn);
        m_conn = nullptr;
        m_txDepth = 0;
        if (error.sqlState().isEmpty())
            error = DbError(error.message(), QStringLiteral("08006"), error.detail(), error.origin());
    }
    throw error;
}

Result Connection::run(const QByteArray& sql, const std::vector<WireValue>& values)
{
    ensureOpen();
    const int n = int(values.size());
    std::vector<const char*> ptrs(size_t(n), nullptr);
    std::vector<unsigned int> oids(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        // libpq reads a value up to its first NUL: the rest would be lost
        // without a word, so such a value is refused before anything runs.
        if (!values[size_t(i)].isNull && values[size_t(i)].text.contains('\0')) {
            throw DbError(QStringLiteral("Un text trimis bazei de date contine caracterul NUL (cod 0), pe care "
                                         "baza de date nu il poate pastra; operatia nu s-a facut."),
                          QStringLiteral("22021"));
        }
        ptrs[size_t(i)] = values[size_t(i)].isNull ? nullptr : values[size_t(i)].text.constData();
        oids[size_t(i)] = values[size_t(i)].oid;
    }
    pg_result* res = PQexecParams(m_conn, sql.constData(), n, n ? oids.data() : nullptr, n ? ptrs.data() : nullptr,
                                  nullptr, nullptr, 0);
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raiseFromResult(res);
    return Result(res);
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
    pg_result* res = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        raiseFromResult(res);
    return Result(res);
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
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += ch;
        }
    }
}

long Connection::copyIn(const QString& copySql, const std::vector<std::vector<QVariant>>& rows)
{
    ensureOpen();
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
    auto it = m_tableOids.constFind(key);
    if (it != m_tableOids.constEnd())
        return it.value();
    const QVariant v = scalar(QStringLiteral("select to_regclass(:t)::oid"), Params{{QStringLiteral("t"), table}});
    const unsigned int oid = v.isNull() ? 0u : v.toUInt();
    m_tableOids.insert(key, oid);
    return oid;
}

QStringList Connection::tableColumns(const QString& table)
{
    const QString key = table.toLower();
    auto it = m_tableColumns.constFind(key);
    if (it != m_tableColumns.constEnd())
        return it.value();
    QStringList cols;
    const unsigned int oid = tableOid(table);
    if (oid) {
        const Result r = exec(QStringLiteral("select attname::text from pg_attribute where attrelid = :oid "
                                             "and attnum > 0 and not attisdropped order by attnum"),
                              Params{{QStringLiteral("oid"), oid}});
        for (int i = 0; i < r.rowCount(); ++i)
            cols << r.text(i, 0);
    }
    m_tableColumns.insert(key, cols);
    return cols;
}

// ---------------------------------------------------------------- transaction

Transaction::Transaction(Connection& conn) : m_conn(conn), m_level(conn.m_txDepth)
{
    if (m_level == 0)
        m_conn.execRaw(QStringLiteral("BEGIN"));
    else
        m_conn.execRaw(QStringLiteral("SAVEPOINT yrk_sp_%1").arg(m_level));
    ++m_conn.m_txDepth;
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

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    --m_conn.m_txDepth;
    if (m_level == 0)
        m_conn.execRaw(QStringLiteral("COMMIT"));
    else
        m_conn.execRaw(QStringLiteral("RELEASE SAVEPOINT yrk_sp_%1").arg(m_level));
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
    if (m_level == 0)
        m_conn.execRaw(QStringLiteral("ROLLBACK"));
    else
        m_conn.execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT yrk_sp_%1; RELEASE SAVEPOINT yrk_sp_%1").arg(m_level));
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
