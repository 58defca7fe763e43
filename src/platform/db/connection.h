#pragma once
#include "error.h"
#include "params.h"
#include "result.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

struct pg_conn;

namespace yrk::db {

struct ConnectionParams {
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // Reads DATABASE, SERVER, PORT, UID and password from an ODBC-style
    // connection string (keys case-insensitive, the `Extended Properties`
    // wrapper and its quotes allowed).
    static ConnectionParams fromConnectionString(const QString& odbc);
    QByteArray conninfo() const;
    QString describe() const; // "server:port/database" for messages
};

// Where sessions come from and where they go. Without a keeper every open()
// starts a session on the server and close() ends it. A keeper may take a
// session that a connection no longer needs and hand it, made what a new
// session is, to the next connection that opens with the same parameters.
class SessionKeeper {
public:
    virtual ~SessionKeeper() = default;
    // A kept session for these parameters, or nullptr to start a new one.
    virtual pg_conn* take(const QByteArray& conninfo) = 0;
    // True when the keeper took the session; otherwise the caller ends it.
    virtual bool keep(const QByteArray& conninfo, const QString& database, pg_conn* session) = 0;
};

// One session with the server. Statements commit at once unless a
// `Transaction` is active. A connection marked `connectOnFirstUse` opens
// itself the first time a statement needs it.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(const QString& name = {}, QObject* parent = nullptr);
    ~Connection() override;

    void setParams(const ConnectionParams& params);
    const ConnectionParams& params() const { return m_params; }
    // ODBC-style string; the connection reads its server, port, database,
    // user and password from it.
    void setConnectionString(const QString& odbc);
    const QString& connectionString() const { return m_connectionString; }

    void setConnectOnFirstUse(bool on) { m_connectOnFirstUse = on; }
    bool connectOnFirstUse() const { return m_connectOnFirstUse; }

    void open();  // raises DbError naming server, port and database
    void close();
    bool isOpen() const { return m_conn != nullptr; }
    void ensureOpen(); // opens when closed and connectOnFirstUse; else raises

    // The keeper every connection asks (nullptr: none, the default).
    static void setSessionKeeper(SessionKeeper* keeper);

    // The longest, in milliseconds, a statement of a session opened from
    // now on waits for a row or table another session holds; past it the
    // statement fails with SQLSTATE 55P03 (lock not available) and nothing
    // it did stays. 5000 by default; 0 waits without a bound.
    static void setLockTimeout(int ms);
    static int lockTimeout();

    // Runs after every successful open.
    std::function<void(Connection&)> afterConnect;

    // Statement with `:name` parameters. Raises DbError on failure.
    Result exec(const QString& sql, const Params& params = {});
    // Statement without parameter translation (for SQL that holds literal colons).
    Result execRaw(const QString& sql);
    // Convenience: first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const Params& params = {});

    // COPY ... FROM STDIN with rows given as text values (null = \N).
    long copyIn(const QString& copySql, const std::vector<std::vector<QVariant>>& rows);

    int transactionDepth() const { return m_txDepth; }
    QString quoteIdentifier(const QString& name) const;
    unsigned int tableOid(const QString& table); // cached; 0 when unknown
    QStringList tableColumns(const QString& table); // cached
    pg_conn* handle() const { return m_conn; }

signals:
    void opened();
    void closed();

private:
    friend class Transaction;
    Result run(const QByteArray& sql, const std::vector<WireValue>& values);
    void raiseFromResult(pg_result* res);
    void release(); // ends the session or hands it to the keeper

    QString m_connectionString;
    ConnectionParams m_params;
    bool m_connectOnFirstUse = false;
    pg_conn* m_conn = nullptr;
    // What the open session was opened with.
    QByteArray m_sessionConninfo;
    QString m_sessionDatabase;
    int m_txDepth = 0;
    QHash<QString, unsigned int> m_tableOids;
    QHash<QString, QStringList> m_tableColumns;
};

// A business step of several statements: rolled back unless committed.
// Nested transactions become savepoints.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    void commit();
    void rollback();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& m_conn;
    int m_level;
    bool m_done = false;
};

// A statement prepared once with its parameters, executed on demand; the
// stand-in for the command and stored-procedure components.
class Command {
public:
    Command(Connection* conn = nullptr, const QString& sql = {});
    void setConnection(Connection* conn) { m_conn = conn; }
    Connection* connection() const { return m_conn; }
    void setSql(const QString& sql) { m_sql = sql; }
    const QString& sql() const { return m_sql; }
    Params& params() { return m_params; }
    Command& bind(const QString& name, const QVariant& value, ParamType type = ParamType::Auto);
    Result execute();
    const Result& result() const { return m_result; }
    QVariant value(const QString& column) const; // first row of the last result

private:
    Connection* m_conn = nullptr;
    QString m_sql;
    Params m_params;
    Result m_result;
};

} // namespace yrk::db
