#include "sessionkeeper.h"

#include <QCoreApplication>
#include <libpq-fe.h>

#include <algorithm>

namespace yrk::test {

namespace {

// More sessions than a module and a test's own connections open on one
// database at once are ended rather than kept.
constexpr int kMostPerDatabase = 8;

bool succeeds(pg_conn* session, const char* sql, ExecStatusType expected)
{
    PGresult* r = PQexec(session, sql);
    const bool ok = PQresultStatus(r) == expected;
    PQclear(r);
    return ok;
}

} // namespace

SessionKeeper& SessionKeeper::instance()
{
    static SessionKeeper* keeper = [] {
        auto* k = new SessionKeeper;
        yrk::db::Connection::setSessionKeeper(k);
        // Ended with the application object, while libpq is still there and
        // before the program's databases are dropped.
        qAddPostRoutine([] {
            yrk::db::Connection::setSessionKeeper(nullptr);
            SessionKeeper::instance().clear();
        });
        return k;
    }();
    return *keeper;
}

pg_conn* SessionKeeper::take(const QByteArray& conninfo)
{
    for (;;) {
        pg_conn* session = nullptr;
        {
            // The latest kept first.
            const std::lock_guard<std::mutex> guard(m_lock);
            for (size_t i = m_kept.size(); i-- > 0;) {
                if (m_kept[i].conninfo != conninfo)
                    continue;
                session = m_kept[i].session;
                m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
                break;
            }
        }
        if (!session)
            return nullptr;
        // Ended by the server meanwhile (a dropped database, a terminated
        // process): the next one, or the connection opens a new one.
        if (PQstatus(session) == CONNECTION_OK && succeeds(session, "", PGRES_EMPTY_QUERY))
            return session;
        PQfinish(session);
    }
}

bool SessionKeeper::keep(const QByteArray& conninfo, const QString& database, pg_conn* session)
{
    if (!session || PQstatus(session) != CONNECTION_OK || PQtransactionStatus(session) != PQTRANS_IDLE)
        return false;
    const auto full = [&] {
        return std::count_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.database == database; })
               >= kMostPerDatabase;
    };
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (full())
            return false;
    }
    if (!succeeds(session, "discard all", PGRES_COMMAND_OK))
        return false;
    PQconsumeInput(session);
    while (PGnotify* n = PQnotifies(session))
        PQfreemem(n);
    const std::lock_guard<std::mutex> guard(m_lock);
    if (full())
        return false;
    m_kept.push_back({conninfo, database, session});
    return true;
}

QList<int> SessionKeeper::pids(const QString& database) const
{
    QList<int> out;
    const std::lock_guard<std::mutex> guard(m_lock);
    for (const Kept& k : m_kept)
        if (k.database == database)
            out << PQbackendPID(k.session);
    return out;
}

void SessionKeeper::forget(const QString& database)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->database == database) {
            PQfinish(it->session);
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }
}

void SessionKeeper::clear()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (const Kept& k : m_kept)
        PQfinish(k.session);
    m_kept.clear();
}

} // namespace yrk::test
