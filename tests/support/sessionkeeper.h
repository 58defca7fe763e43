#pragma once
// The sessions a test program's connections end, kept for the next
// connection that opens with the same parameters.

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <mutex>
#include <vector>

namespace yrk::test {

// A session of the server's costs a new server process that learns the
// catalogue afresh; a test program starts the program's data module (and its
// sessions) once per test function, each time on the same databases. The
// keeper takes a session a connection ends, when it is idle and answers,
// makes it what a new session is (DISCARD ALL: no temporary table, setting,
// prepared statement, cursor, advisory lock, LISTEN or cached plan of the
// test's left), and hands it to the next connection opened with the same
// parameters. A session inside a transaction, broken, or ended by the server
// meanwhile is not handed on.
class SessionKeeper : public yrk::db::SessionKeeper {
public:
    // The program's keeper, installed as every connection's on first use.
    static SessionKeeper& instance();

    pg_conn* take(const QByteArray& conninfo) override;
    bool keep(const QByteArray& conninfo, const QString& database, pg_conn* session) override;

    // The server processes of the sessions kept on DATABASE.
    QList<int> pids(const QString& database) const;
    // Ends the sessions kept on DATABASE (before it is dropped).
    void forget(const QString& database);
    // Ends every kept session.
    void clear();

private:
    SessionKeeper() = default;
    struct Kept {
        QByteArray conninfo;
        QString database;
        pg_conn* session;
    };
    // Two connections of a test may open and end on threads of their own
    // (two clerks at once): the list is only read or changed under the lock,
    // and no statement is sent to a session while holding it.
    mutable std::mutex m_lock;
    std::vector<Kept> m_kept;
};

} // namespace yrk::test
