/*
 * Starts the application core against a test database and gives tests short ways to run SQL there.
 * The database's connection parameters become the command line, and startCore() hands that to the
 * real start-up code. Both queryColumn() overloads share one reader and differ in the session they
 * use.
 */
#include "corefixture.h"

#include "platform/db/connection.h"

namespace yrk::test {

QStringList commandLineFor(const TestDatabase& db, const QString& emitent)
{
    const db::ConnectionParams p = db.params();
    return {p.host, p.database, emitent, QStringLiteral("kqz"), QString::number(p.port)};
}

void pointGeneralDatabaseAtTestServer(const TestDatabase& db)
{
    const db::ConnectionParams p = db.params();
    // There is no where clause, so every row of config_yrk is redirected.
    db.exec(QStringLiteral("update config_yrk set ip_yrk_gen = :host, port_yrk_gen = :port"),
            db::Params().set(QStringLiteral("host"), p.host).set(QStringLiteral("port"), p.port));
}

int startCore(const TestDatabase& db, const QString& emitent, const QTemporaryDir& lockDir)
{
    core::StartupOptions options;
    // Without this the start-up would stay in the message loop and not return to the test.
    options.enterEventLoop = false;
    options.lockDirectory = lockDir.path();
    options.iconDirectory = lockDir.path();
    return core::runStartup(commandLineFor(db, emitent), options);
}

void execSql(const TestDatabase& db, const QString& sql)
{
    db.execRaw(sql);
}

namespace {

QStringList firstColumn(const db::Result& r)
{
    QStringList values;
    // A null becomes the text "<null>", which keeps it apart from an empty string.
    for (int row = 0; row < r.rowCount(); ++row)
        values << (r.isNull(row, 0) ? QStringLiteral("<null>") : r.text(row, 0));
    return values;
}

} // namespace

QStringList queryColumn(const TestDatabase& db, const QString& sql)
{
    return firstColumn(db.execRaw(sql));
}

QStringList queryColumn(db::Connection& conn, const QString& sql)
{
    return firstColumn(conn.execRaw(sql));
}

} // namespace yrk::test
