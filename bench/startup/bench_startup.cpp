// Times the program's start-up until the main menu is shown, against a copy
// of the demo company database, without a display (offscreen). Needs the
// local cluster and the template database that ./test.sh builds; creates and
// drops its own database. Prints the median and spread of the runs, set
// against opening a bare libpq connection to the same database (the part of
// start-up no code of the program can save), timed in turns with them, and
// the round trips to the menu beside their budget.
//
//   bench_startup [runs]        (at least 5; YRK_PGPORT selects the server port)
#include "common/benchstats.h"
#include "core/frmmenufurnizor.h"
#include "core/registerforms.h"
#include "core/startup.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <libpq-fe.h>
#include <memory>

using namespace yrk;

namespace {

// Start-up must not wait for anyone: every message is printed instead.
class PrintingDialogs : public ui::Dialogs {
public:
    void information(const QString& t, const QString&) override { print("information", t); }
    void warning(const QString& t, const QString&) override { print("warning", t); }
    void error(const QString& t, const QString&) override { print("error", t); }
    bool question(const QString& t, const QString&) override
    {
        print("question", t);
        return false;
    }
    bool inputBox(const QString&, const QString& p, QString&) override
    {
        print("input", p);
        return false;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }

private:
    static void print(const char* kind, const QString& text)
    {
        std::fprintf(stderr, "%s: %s\n", kind, qPrintable(text));
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : bench::runs();
    const int port = qEnvironmentVariableIntValue("YRK_PGPORT") ? qEnvironmentVariableIntValue("YRK_PGPORT") : 54329;
    const QString database = QStringLiteral("yrk_bench_startup");

    ui::setDialogs(std::make_shared<PrintingDialogs>());
    core::TfrmMenuFurnizor::terminate = [](int) {};
    core::registerForms();

    db::Connection admin(QStringLiteral("admin"));
    admin.setParams({QStringLiteral("127.0.0.1"), port, QStringLiteral("yrk"), QStringLiteral("tavrel"),
                     QStringLiteral("postgres")});
    admin.open();
    admin.execRaw(QStringLiteral("drop database if exists yrk_bench_startup with (force)"));
    admin.execRaw(QStringLiteral("create database yrk_bench_startup template yrk1_tpl"));
    {
        db::Connection conn(QStringLiteral("setup"));
        conn.setParams({QStringLiteral("127.0.0.1"), port, QStringLiteral("yrk"), QStringLiteral("tavrel"), database});
        conn.open();
        conn.exec(QStringLiteral("update config_yrk set ip_yrk_gen = '127.0.0.1', port_yrk_gen = :port"),
                  db::Params().set(QStringLiteral("port"), port));
    }

    QTemporaryDir lockDir;
    core::StartupOptions options;
    options.enterEventLoop = false;
    options.lockDirectory = lockDir.path();
    const QStringList params{QStringLiteral("127.0.0.1"), database, QStringLiteral("YRK"), QStringLiteral("kqz"),
                             QString::number(port)};

    const QByteArray conninfo =
        QStringLiteral("host=127.0.0.1 port=%1 user=yrk password=tavrel dbname=%2").arg(port).arg(database).toUtf8();
    int status = 0;
    db::Traffic count; // of the last run
    const bench::Pair p = bench::measurePair(
        runs,
        [&]() -> double {
            if (status != 0)
                return 0;
            const db::Traffic before = db::Connection::traffic();
            QElapsedTimer t;
            t.start();
            status = core::runStartup(params, options);
            QApplication::processEvents();
            const double ms = bench::elapsedMs(t);
            count = db::Connection::traffic() - before;
            core::shutdownCore();
            return ms;
        },
        [&]() -> double {
            PGconn* c = PQconnectdb(conninfo.constData());
            if (PQstatus(c) != CONNECTION_OK)
                std::fprintf(stderr, "bare connection failed: %s\n", PQerrorMessage(c));
            PQfinish(c);
            return -1;
        });
    if (status == 0) {
        bench::print("start-up to the menu shown", "a bare libpq connection to the same database", p);
        // each round of logins waits on the server as five trips do, less the
        // trips made on other sessions while it went on
        std::printf("round trips to the menu: %lld waits (budget 12): %lld statement trips, %lld sessions in %lld "
                    "login rounds (%lld of their waits shared with trips)\n",
                    count.waits(), count.roundTrips, count.sessions, count.loginRounds, count.loginWaitsShared);
    } else
        std::fprintf(stderr, "start-up failed (%d)\n", status);

    admin.execRaw(QStringLiteral("drop database if exists yrk_bench_startup with (force)"));
    return status;
}
