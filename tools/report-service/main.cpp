// yrk-report-service: the local report web service.
//
//   yrk-report-service --port 8081 --databases yrk1,yrk2 [--bind 127.0.0.1]
//                      [--db-host 127.0.0.1] [--db-port 54329] [--db-user yrk]
//                      [--db-password-file FILE] [--workers 8]
//                      [--max-connections 64] [--max-queued 48] [--read-timeout 15]
//                      [--lock-timeout 10] [--statement-timeout 300]
//
// The database password comes from the environment (PGPASSWORD, removed from
// it once read) or from a file only the service's user may read; never from
// the command line, which every user of the machine can list.
//
// Prints the address it listens on, then serves until it is stopped.

#include "httpserver.h"
#include "reportservice.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileDevice>
#include <QGuiApplication>
#include <cstdio>
#include <optional>

namespace {

// The password of the database login: PGPASSWORD, else the first line of
// `file`, which must belong to the service's user alone.
std::optional<QString> databasePassword(const QString& file)
{
    // When a file is named it alone is used, and the environment is not looked at. Only this
    // branch can fail; each failure prints its reason, so main() just exits.
    if (!file.isEmpty()) {
        QFile f(file);
        // Any one of these bits is enough to refuse the file: mode 640 fails because the group may
        // read it, while 600 and 400 pass.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                | QFileDevice::ExeOther;
        if (!f.exists() || (f.permissions() & others)) {
            std::fprintf(stderr,
                         "yrk-report-service: fisierul parolei %s lipseste sau poate fi citit si de alti "
                         "utilizatori (chmod 600).\n",
                         qPrintable(file));
            return std::nullopt;
        }
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "yrk-report-service: fisierul parolei %s nu poate fi citit.\n", qPrintable(file));
            return std::nullopt;
        }
        // Only the first line counts. Its line end is removed, LF or CR LF, since it would
        // otherwise become part of the password; spaces are kept.
        return QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r');
    }
    // Copied before the variable is removed below. An unset variable gives an empty password, not
    // a failure.
    const QString password = qEnvironmentVariable("PGPASSWORD");
    // Programs the service might start do not inherit it.
    qunsetenv("PGPASSWORD");
    return password;
}

} // namespace

// Exits with 2 when an option or the password cannot be used and with 1 when the address cannot be
// listened on; otherwise the result is that of the event loop.
int main(int argc, char** argv)
{
    // The PDFs are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin while this object is built, so the variable above has to be
    // set before it. A platform already chosen in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("yrk-report-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serviciul local de rapoarte (SOAP, PDF)."));
    parser.addHelpOption();
    // Defaults are given as text and go through the same parsing and range checks as typed values.
    // --databases and --db-password-file have none: the first must be given, the second may be
    // left out.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Portul pe care asculta (0: oricare liber)."),
                                  QStringLiteral("port"), QStringLiteral("8081"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Adresa pe care asculta."),
                                  QStringLiteral("adresa"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption dbHost(QStringLiteral("db-host"), QStringLiteral("Serverul PostgreSQL."),
                                    QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption dbPort(QStringLiteral("db-port"), QStringLiteral("Portul serverului PostgreSQL."),
                                    QStringLiteral("port"), QStringLiteral("54329"));
    const QCommandLineOption dbUser(QStringLiteral("db-user"), QStringLiteral("Utilizatorul bazei de date."),
                                    QStringLiteral("user"), QStringLiteral("yrk"));
    const QCommandLineOption dbPasswordFile(QStringLiteral("db-password-file"),
                                            QStringLiteral("Fisierul cu parola bazei de date (doar pentru "
                                                           "utilizatorul serviciului); altfel PGPASSWORD."),
                                            QStringLiteral("fisier"));
    const QCommandLineOption databases(QStringLiteral("databases"),
                                       QStringLiteral("Bazele de date ale firmelor pe care le deserveste, "
                                                      "separate prin virgula."),
                                       QStringLiteral("baze"));
    const QCommandLineOption workers(QStringLiteral("workers"), QStringLiteral("Cereri servite in acelasi timp."),
                                     QStringLiteral("numar"), QStringLiteral("8"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Conexiuni deschise in acelasi timp."),
                                            QStringLiteral("numar"), QStringLiteral("64"));
    const QCommandLineOption maxQueued(QStringLiteral("max-queued"),
                                       QStringLiteral("Cereri care asteapta un lucrator; urmatoarea este refuzata."),
                                       QStringLiteral("numar"), QStringLiteral("48"));
    const QCommandLineOption readTimeout(QStringLiteral("read-timeout"),
                                         QStringLiteral("Secunde in care o cerere trebuie sa soseasca intreaga."),
                                         QStringLiteral("secunde"), QStringLiteral("15"));
    const QCommandLineOption lockTimeout(QStringLiteral("lock-timeout"),
                                         QStringLiteral("Secunde de asteptare a unei inregistrari blocate."),
                                         QStringLiteral("secunde"), QStringLiteral("10"));
    const QCommandLineOption statementTimeout(QStringLiteral("statement-timeout"),
                                              QStringLiteral("Secunde de lucru ale unei interogari."),
                                              QStringLiteral("secunde"), QStringLiteral("300"));
    parser.addOptions({port, bind, dbHost, dbPort, dbUser, dbPasswordFile, databases, workers, maxConnections,
                       maxQueued, readTimeout, lockTimeout, statementTimeout});
    // Ends the program itself for --help and for options it does not know, so the code below sees
    // only known ones.
    parser.process(app);

    bool portOk = false;
    bool dbPortOk = false;
    // The port is read as a wider number and checked against 65535, because the cast to quint16 at
    // listen() would wrap: 65616 would quietly become 80.
    const uint listenPort = parser.value(port).toUInt(&portOk);
    const int databasePort = parser.value(dbPort).toInt(&dbPortOk);
    // Takes a numeric address only; a host name such as "localhost" gives a null address and is
    // refused below.
    const QHostAddress address(parser.value(bind));
    if (!portOk || listenPort > 65535 || !dbPortOk || address.isNull()) {
        std::fprintf(stderr, "yrk-report-service: port sau adresa nevalida.\n");
        return 2;
    }
    // Whole positive numbers, within reason.
    const auto count = [&](const QCommandLineOption& option, int most) -> std::optional<int> {
        bool ok = false;
        // Text, fractions and numbers too large for an int all clear `ok`, so they get the same
        // message as a number out of range.
        const int n = parser.value(option).toInt(&ok);
        if (!ok || n < 1 || n > most) {
            std::fprintf(stderr, "yrk-report-service: --%s trebuie sa fie un numar intre 1 si %d.\n",
                         qPrintable(option.names().first()), most);
            return std::nullopt;
        }
        return n;
    };
    // All six are read before any is tested, so one start reports every wrong number, not just the
    // first.
    const auto nWorkers = count(workers, 256);
    const auto nConnections = count(maxConnections, 4096);
    const auto nQueued = count(maxQueued, 4096);
    const auto readSeconds = count(readTimeout, 3600);
    const auto lockSeconds = count(lockTimeout, 3600);
    const auto runSeconds = count(statementTimeout, 86400);
    if (!nWorkers || !nConnections || !nQueued || !readSeconds || !lockSeconds || !runSeconds)
        return 2;
    QStringList served;
    // Spaces around a name are dropped, so "yrk1, yrk2" names the same databases as "yrk1,yrk2",
    // and a doubled or trailing comma adds nothing.
    for (const QString& name : parser.value(databases).split(u',', Qt::SkipEmptyParts))
        served << name.trimmed();
    if (served.isEmpty()) {
        std::fprintf(stderr, "yrk-report-service: --databases numeste bazele de date deservite.\n");
        return 2;
    }
    // Fetched only after the options have passed, so a mistyped one ends the program before the
    // password is read.
    const std::optional<QString> password = databasePassword(parser.value(dbPasswordFile));
    if (!password)
        return 2;

    yrk::db::ConnectionParams server;
    server.host = parser.value(dbHost);
    server.port = databasePort;
    server.user = parser.value(dbUser);
    server.password = *password;

    yrk::reportservice::StatementLimits statements;
    // The ranges checked above keep these products within an int: the largest is 86400 * 1000 =
    // 86400000.
    statements.lockTimeoutMs = *lockSeconds * 1000;
    statements.statementTimeoutMs = *runSeconds * 1000;
    // Limits that have no option, such as the buffered bytes and the login delays, keep the
    // defaults of ServerLimits.
    yrk::reportservice::ServerLimits limits;
    limits.workers = *nWorkers;
    limits.maxConnections = *nConnections;
    limits.maxQueued = *nQueued;
    // One address may fill at most half the queue, so others still find room: 48 gives 24. A queue
    // of 1 would give 0, which is raised to 1 so that a request can be queued at all.
    limits.maxQueuedPerAddress = std::max(1, *nQueued / 2);
    limits.readTimeoutMs = *readSeconds * 1000;

    // Declared before the server, which keeps a reference to it. Locals are destroyed in reverse
    // order, so the server stops its workers while the service still exists.
    const yrk::reportservice::ReportService service(server, served, statements);
    yrk::reportservice::HttpServer http(service, limits);
    // Turned on before listening starts, so the first connection is logged too.
    http.setLogging(true);
    if (!http.listen(address, quint16(listenPort))) {
        std::fprintf(stderr, "yrk-report-service: nu pot asculta pe %s:%u: %s\n", qPrintable(address.toString()),
                     listenPort, qPrintable(http.errorString()));
        return 1;
    }
    // Prints the port really bound, not the one asked for: with --port 0 the system picks it, and
    // this line is where the starter can learn it.
    std::printf("yrk-report-service asculta pe http://%s:%u%s\n", qPrintable(address.toString()), http.port(),
                qPrintable(yrk::reportservice::HttpServer::Path));
    // Output to a pipe or file is buffered in blocks, so without the flush a program waiting for
    // this line might not see it while the service runs.
    std::fflush(stdout);
    // This loop delivers the socket signals, the timers and the workers' results, so nothing is
    // accepted or answered before it runs.
    return app.exec();
}
