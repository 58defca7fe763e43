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
#include <cstdlib>
#include <memory>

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

// Stops the benchmark with a message the program showed: nobody is there to
// answer a dialog, and a measure taken after a failure measures nothing.
[[noreturn]] inline void failWith(const char* kind, const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text));
    std::fflush(stderr);
    std::exit(1);
}

// The program's messages, kept instead of shown: a benchmark waits for no
// one. A warning or an error stops it at once with its text; information is
// kept in `last` for the benchmark to check; a question is answered yes.
class QuietDialogs : public ui::Dialogs {
public:
    QString last;
    void information(const QString& text, const QString&) override { last = text; }
    void warning(const QString& text, const QString&) override { failWith("warning", text); }
    void error(const QString& text, const QString&) override { failWith("error", text); }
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

// During the start-up every message stops the benchmark: the start-up shows
// one only when it failed or cannot go on ("ruleaza deja", rights missing).
class StartupDialogs : public QuietDialogs {
public:
    void information(const QString& text, const QString&) override { failWith("start-up", text); }
    bool question(const QString& text, const QString&) override { failWith("start-up", text); }
};

// Points the general database named by `database` (config_yrk) at the
// cluster the benchmark runs on, as the tests do: the template names the
// server it was built on, which need not be this one.
inline void pointGeneralDatabaseAtCluster(const QString& database)
{
    db::Connection conn(QStringLiteral("config"));
    conn.setParams(paramsFor(database));
    conn.open();
    const db::ConnectionParams p = conn.params();
    conn.exec(QStringLiteral("update config_yrk set ip_yrk_gen = :host, port_yrk_gen = :port"),
              db::Params().set(QStringLiteral("host"), p.host).set(QStringLiteral("port"), p.port));
}

// Registers the screens and runs the start-up on `database`, as the program
// does (the general database pointed at beforehand: pointGeneralDatabaseAtCluster);
// `lockDir` holds the instance lock for as long as the program runs. Any
// message of the start-up stops the benchmark with its text (start-up shows
// one only when it fails or cannot go on); the benchmark's own messages are
// the QuietDialogs' from then on.
inline bool runProgramStartup(const QString& database, QTemporaryDir& lockDir)
{
    ui::setDialogs(std::make_shared<StartupDialogs>());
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
    ui::setDialogs(std::make_shared<QuietDialogs>());
    core::gLimba.clear();
    return true;
}

// The same, its general database pointed at this cluster first.
inline bool startProgram(const QString& database, QTemporaryDir& lockDir)
{
    pointGeneralDatabaseAtCluster(database);
    return runProgramStartup(database, lockDir);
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

} // namespace yrk::bench
