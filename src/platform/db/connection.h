#pragma once
#include "error.h"
#include "params.h"
#include "result.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

struct pg_conn;
struct pollfd;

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

// What the program sent to the servers and what came back, counted over
// every connection of the process: a trip is one wait for the server (a
// statement, or the statements sent together before one sync), a session
// one login. A login waits on the server several times (the socket, the
// encryption asked for, the password's exchange): `loginRounds` counts the
// logins that were waited for, those that went side by side (openTogether)
// once. A login begun ahead of its first use (startOpening) goes on while
// the program's other sessions make their trips, each of which carries it
// one exchange further: each such trip is one of its waits shared, up to the
// whole login, and `loginWaitsShared` counts them (logins finished together
// share as many as the one that shared least; one dropped unfinished counts
// its session and no round). The bytes are those of the
// statements' text and values sent and of the values received, not the
// protocol's framing.
struct Traffic {
    qint64 roundTrips = 0;
    qint64 sessions = 0;
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;
    qint64 loginRounds = 0;
    qint64 loginWaitsShared = 0;

    // The waits a login costs, set beside the statements' trips: the
    // socket's handshake, the question whether to encrypt (sslmode=prefer),
    // the start-up packet, and the two exchanges of the password (SCRAM).
    static constexpr qint64 kTripsPerLogin = 5;
    // The statements' trips and the logins' waits together, less the
    // logins' waits that went while other trips waited.
    qint64 waits() const { return roundTrips + kTripsPerLogin * loginRounds - loginWaitsShared; }

    Traffic operator-(const Traffic& earlier) const
    {
        return {roundTrips - earlier.roundTrips,   sessions - earlier.sessions,
                bytesSent - earlier.bytesSent,     bytesReceived - earlier.bytesReceived,
                loginRounds - earlier.loginRounds, loginWaitsShared - earlier.loginWaitsShared};
    }
};

// One session with the server. Statements commit at once unless a
// `Transaction` is active. A connection marked `connectOnFirstUse` opens
// itself the first time a statement needs it.
//
// A transaction's start, its settings and its savepoints wait for its first
// statement and travel with it, in one trip (libpq's pipeline); a
// transaction that ran nothing costs none.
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

    void open(); // raises DbError naming server, port and database
    // Begins the login without waiting for the server: it goes on while the
    // program's other sessions make their trips, and open() (or the first
    // statement, ensureOpen()) finishes it, with open()'s bound on the wait
    // and its message when it cannot log in (one that failed after waiting
    // longer than a login may, the program busy elsewhere, logs in afresh).
    // Nothing when open already or its parameters cannot open (open() says
    // why); close() or new parameters drop a login begun.
    void startOpening();
    bool isOpening() const { return m_opening != nullptr; }
    // Opens the closed ones of `connections` side by side: their logins wait
    // on the servers together; raises what open() raises for the first that
    // cannot open.
    static void openTogether(const QList<Connection*>& connections);
    void close();
    bool isOpen() const { return m_conn != nullptr; }
    // Opens when closed and connectOnFirstUse, or finishes a login begun;
    // else raises.
    void ensureOpen();

    // The keeper every connection asks (nullptr: none, the default).
    static void setSessionKeeper(SessionKeeper* keeper);

    // The longest, in milliseconds, a statement of a session opened from
    // now on waits for a row or table another session holds; past it the
    // statement fails with SQLSTATE 55P03 (lock not available) and nothing
    // it did stays. 5000 by default; 0 waits without a bound.
    static void setLockTimeout(int ms);
    static int lockTimeout();

    // What every connection has sent and received so far.
    static Traffic traffic();
    // Hears the text of every statement as it leaves (nullptr: nobody), for
    // a measure that names the trips it counted.
    static void setStatementListener(std::function<void(const QByteArray& sql)> listener);

    // A statement whose only answer is success (a setting, a savepoint):
    // inside a transaction it waits for the next statement and goes with it
    // in the same trip; outside one it runs at once.
    void execSoon(const QString& sql);

    // Runs after every successful open.
    std::function<void(Connection&)> afterConnect;

    // Statement with `:name` parameters. Raises DbError on failure.
    Result exec(const QString& sql, const Params& params = {});
    // Statement without parameter translation (for SQL that holds literal colons).
    Result execRaw(const QString& sql);
    // Statements with `:name` parameters sent together and answered
    // together: one trip for all (with whatever waits to go first). Each
    // runs as exec() would run it alone; the first that fails is raised and
    // those after it do not run.
    std::vector<Result> execBatch(const std::vector<std::pair<QString, Params>>& statements);
    // A statement whose failure must undo the transaction it checks (a sum
    // the books cannot hold): inside a transaction it waits and goes with
    // the outermost COMMIT, in the same trip, and commit() raises its
    // failure, nothing written; `outOfRange`, when given, is told in place
    // of a number out of its column's range (SQLSTATE 22003). Outside a
    // transaction it runs at once.
    void checkAtCommit(const QString& sql, const Params& params = {}, const QString& outOfRange = {});

    // Reads that a step will ask for once its transaction stood (a
    // document's lines and sums after one of them was written): they go
    // after the outermost COMMIT, in its trip, and read() answers them from
    // what came back while nothing more was written, within the action that
    // asked for them (nothing is kept outside one). Outside a transaction
    // they are read at once, in one trip.
    void readAfterCommit(const std::vector<std::pair<QString, Params>>& statements);

    // exec() of a statement that only reads: it leaves writeGeneration()
    // as it was. Within an action (ActionScope) a statement read again with
    // the same values, nothing written since, is answered from the first
    // answer, and so are the reads read after a COMMIT (readAfterCommit).
    Result read(const QString& sql, const Params& params = {});

    // One action of the clerk (a record saved, the list moved): while the
    // outermost scope of the connection lives, its reads are read once.
    class ActionScope {
    public:
        explicit ActionScope(Connection* conn);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        QPointer<Connection> m_conn;
    };
    // Whether an action of the clerk is running: only then is a read ahead
    // kept for the reads that ask for it.
    bool inAction() const { return m_actionDepth > 0; }
    // Moves with every statement sent that was not declared a read (a
    // write, a transaction's end, a server function): an answer read
    // earlier at the same generation still holds for what this program did.
    quint64 writeGeneration() const { return m_writes; }
    // The statements as one transaction: outside one, its BEGIN, the
    // statements and its COMMIT in one trip (a failure rolls all of them
    // back); inside a caller's, a savepoint of their own. The results are
    // the statements'. `readAfter` are read after the COMMIT, as
    // readAfterCommit() reads them; one of them that fails leaves the write
    // standing and is not raised (the statements' results are then empty).
    std::vector<Result> execAtomically(const std::vector<std::pair<QString, Params>>& statements,
                                       const std::vector<std::pair<QString, Params>>& readAfter = {});
    // Convenience: first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const Params& params = {});

    // COPY ... FROM STDIN with rows given as text values (null = \N).
    long copyIn(const QString& copySql, const std::vector<std::vector<QVariant>>& rows);

    int transactionDepth() const { return m_txDepth; }
    QString quoteIdentifier(const QString& name) const;
    unsigned int tableOid(const QString& table);    // cached; 0 when unknown
    QStringList tableColumns(const QString& table); // cached
    // The statement tableColumns() reads an unknown table's columns with,
    // for reading it ahead with other reads; none once the table is known.
    std::optional<std::pair<QString, Params>> tableColumnsRead(const QString& table) const;
    // The session itself, for what the connection does not do (a COPY
    // streamed): whatever waits for the next statement (a transaction's
    // start) is sent first, so that what goes through it is inside.
    pg_conn* handle();

signals:
    void opened();
    void closed();

private:
    friend class Transaction;
    Result run(const QByteArray& sql, const std::vector<WireValue>& values);
    // The statements that wait (execSoon, a transaction's start) sent with
    // `sql` in one trip; the result is `sql`'s.
    std::vector<Result> pipeline(const std::vector<std::pair<QByteArray, std::vector<WireValue>>>& statements);
    void raiseFromResult(pg_result* res);
    void forgetBrokenSession();
    void release(); // ends the session or hands it to the keeper
    // Takes a session being opened as this connection's; raises, ending it,
    // when it did not open.
    void adopt(pg_conn* session, const QByteArray& conninfo);
    // Waits for the logins begun of `connections`, side by side, and takes
    // the sessions that opened; raises as open() for the first that did not.
    static void finishOpening(const QList<Connection*>& connections);
    // Ends a login begun and not finished.
    void dropOpening();
    // The sockets of the logins of `connections` still going on, each with
    // what its login waits for (`which`: whose, in the same order).
    static void loginSockets(const QList<Connection*>& connections, std::vector<pollfd>& fds,
                             std::vector<Connection*>& which);
    // A trip of this connection leaves (`sent`) or came back: the logins
    // under way on the others move on as far as the server let them.
    void tripBesideLogins(bool sent);

    QString m_connectionString;
    ConnectionParams m_params;
    bool m_connectOnFirstUse = false;
    pg_conn* m_conn = nullptr;
    // A login begun (startOpening): its session, what it opens with, where
    // libpq's polling stands, since when it goes on, and the trips other
    // sessions made while it went on.
    pg_conn* m_opening = nullptr;
    QByteArray m_openingConninfo;
    int m_openingPoll = 0;
    QElapsedTimer m_openingSince;
    qint64 m_tripsBeside = 0;
    // What the open session was opened with.
    QByteArray m_sessionConninfo;
    QString m_sessionDatabase;
    int m_txDepth = 0;
    quint64 m_writes = 0;
    bool m_reading = false;
    // Sent ahead of the next statement; `m_beginWaits`: BEGIN is among them.
    QList<QByteArray> m_waiting;
    bool m_beginWaits = false;
    struct Check {
        QByteArray sql;
        std::vector<WireValue> values;
        QString outOfRange;
    };
    std::vector<Check> m_checks;                                              // sent with the outermost COMMIT
    std::vector<std::pair<QByteArray, std::vector<WireValue>>> m_afterCommit; // sent after it
    QHash<QByteArray, Result> m_readAhead; // by statementKey(), valid at m_readAheadGeneration
    quint64 m_readAheadGeneration = 0;
    int m_actionDepth = 0;
    qsizetype m_failedAt = -1; // of the last pipeline(): the first statement that failed, -1 none
    void commitWithChecks();
    void keepReadAhead(const std::vector<std::pair<QByteArray, std::vector<WireValue>>>& statements,
                       const std::vector<Result>& results);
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
    QByteArray savepointName() const;
    // True when nothing of the transaction was sent yet: its start is taken
    // back and nothing need travel.
    bool dropWaitingStart();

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
