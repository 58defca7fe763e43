#include "periodrow.h"

#include "connection.h"
#include "error.h"

#include <QStringList>
#include <QVariant>

namespace yrk::db {

namespace {

const char* const kWaitProperty = "yrkSharedRowWait";

} // namespace

void setSharedRowWait(Connection& conn, int milliseconds)
{
    conn.setProperty(kWaitProperty, milliseconds);
}

int sharedRowWait(const Connection& conn)
{
    const QVariant v = conn.property(kWaitProperty);
    return v.isValid() ? v.toInt() : kSharedRowWaitMs;
}

Result execShared(Connection& conn, const QString& sql, const Params& params)
{
    conn.ensureOpen();
    if (conn.transactionDepth() == 0) {
        // A transaction of its own, its bound on waits and its statement
        // travel in one trip; the bound ends with the transaction.
        return conn
            .execAtomically({{QStringLiteral("select set_config('lock_timeout', :wait, true)"),
                              {{QStringLiteral("wait"), QStringLiteral("%1ms").arg(sharedRowWait(conn))}}},
                             {sql, params}})
            .at(1);
    }
    // A savepoint of its own (a transaction when none is open): the bounded
    // wait is local to it, and a statement that gave up waiting leaves the
    // caller's transaction usable and unchanged.
    Transaction tx(conn);
    const QString before = conn.scalar(QStringLiteral("select current_setting('lock_timeout')")).toString();
    conn.exec(QStringLiteral("select set_config('lock_timeout', :wait, true)"),
              {{QStringLiteral("wait"), QStringLiteral("%1ms").arg(sharedRowWait(conn))}});
    Result result = conn.exec(sql, params);
    conn.exec(QStringLiteral("select set_config('lock_timeout', :wait, true)"), {{QStringLiteral("wait"), before}});
    tx.commit();
    return result;
}

bool isLockTimeout(const DbError& e)
{
    return e.sqlState() == QLatin1String("55P03");
}

QString periodRowBusyMessage()
{
    return QStringLiteral("Alt utilizator listeaza in acest moment. Reincercati.");
}

void writePeriodRow(Connection& conn, const Params& columns)
{
    QStringList sets;
    for (const Param& p : columns.items())
        sets << conn.quoteIdentifier(p.name) + QStringLiteral(" = :") + p.name;
    if (sets.isEmpty())
        return;
    // The table has one row, so the update has no condition.
    try {
        execShared(conn, QStringLiteral("update data_list set ") + sets.join(QStringLiteral(", ")), columns);
    } catch (const DbError& e) {
        if (isLockTimeout(e))
            throw UserError(periodRowBusyMessage());
        throw;
    }
}

} // namespace yrk::db
