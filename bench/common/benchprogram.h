#pragma once
// The program started by a benchmark on a scratch company database of the
// local cluster, as the user "YRK", without entering the event loop.

#include "core/globals.h"
#include "core/registerforms.h"
#include "core/startup.h"
#include "invoices/registerforms.h"
#include "nomenclatures/registerforms.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QTemporaryDir>
#include <cstdio>

namespace yrk::bench {

// The cluster's port: YRK_PGPORT, else the scripts' default.
inline int port()
{
    const int p = qEnvironmentVariableIntValue("YRK_PGPORT");
    return p ? p : 54329;
}

inline db::ConnectionParams paramsFor(const QString& database)
{
    return {QStringLiteral("127.0.0.1"), port(), QStringLiteral("yrk"), QStringLiteral("tavrel"), database};
}

// Registers the screens and runs the start-up on `database`; `lockDir` holds
// the instance lock for as long as the program runs. False (and said on
// stderr) when the start-up failed.
inline bool startProgram(const QString& database, QTemporaryDir& lockDir)
{
    core::registerForms();
    nomenclatures::registerForms();
    invoices::registerForms();
    core::StartupOptions options;
    options.enterEventLoop = false;
    options.lockDirectory = lockDir.path();
    options.iconDirectory = lockDir.path();
    const int rc = core::runStartup(
        {QStringLiteral("127.0.0.1"), database, QStringLiteral("YRK"), QStringLiteral("kqz"), QString::number(port())},
        options);
    if (rc != core::kExitOk) {
        std::fprintf(stderr, "start-up failed (%d)\n", rc);
        return false;
    }
    core::gLimba.clear();
    return true;
}

// The template the scratch databases are cloned from: YRK_BENCH_TEMPLATE,
// else the tests' template.
inline QString templateName()
{
    return qEnvironmentVariableIsSet("YRK_BENCH_TEMPLATE") ? qEnvironmentVariable("YRK_BENCH_TEMPLATE")
                                                           : QStringLiteral("yrk1_tpl");
}

// A fresh scratch database `name` cloned from the template, through an
// administrative connection the caller keeps to drop it at the end.
inline void createScratch(db::Connection& admin, const char* name)
{
    admin.setParams(paramsFor(QStringLiteral("postgres")));
    admin.open();
    admin.execRaw(QStringLiteral("drop database if exists %1 with (force)").arg(QLatin1String(name)));
    admin.execRaw(QStringLiteral("create database %1 template %2").arg(QLatin1String(name), templateName()));
}

// Runs a script statement by statement (";" at a line's end); a statement
// naming :nr gets `nr` bound as text.
inline void execScript(db::Connection& conn, const char* script, const QString& nr = {})
{
    for (const QString& stmt : QString::fromLatin1(script).split(QStringLiteral(";\n"), Qt::SkipEmptyParts)) {
        if (stmt.trimmed().isEmpty())
            continue;
        if (stmt.contains(QStringLiteral(":nr")))
            conn.exec(stmt, db::Params().set(QStringLiteral("nr"), nr, db::ParamType::Text));
        else
            conn.execRaw(stmt);
    }
}

// The program's messages, kept instead of shown: a benchmark waits for no one.
class QuietDialogs : public ui::Dialogs {
public:
    QString last;
    void information(const QString& text, const QString&) override { last = text; }
    void warning(const QString& text, const QString&) override { last = text; }
    void error(const QString& text, const QString&) override { last = text; }
    bool question(const QString& text, const QString&) override
    {
        last = text;
        return true;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

} // namespace yrk::bench
