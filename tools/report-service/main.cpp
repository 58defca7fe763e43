// yrk-report-service: the local report web service.
//
//   yrk-report-service --port 8081 [--bind 127.0.0.1] [--db-host 127.0.0.1]
//                      [--db-port 54329] [--db-user yrk] [--db-password ...]
//
// Prints the address it listens on, then serves until it is stopped.

#include "httpserver.h"
#include "reportservice.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // The PDFs are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("yrk-report-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serviciul local de rapoarte (SOAP, PDF)."));
    parser.addHelpOption();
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
    const QCommandLineOption dbPassword(QStringLiteral("db-password"), QStringLiteral("Parola bazei de date."),
                                        QStringLiteral("parola"), QStringLiteral("tavrel"));
    parser.addOptions({port, bind, dbHost, dbPort, dbUser, dbPassword});
    parser.process(app);

    bool portOk = false;
    bool dbPortOk = false;
    const uint listenPort = parser.value(port).toUInt(&portOk);
    const int databasePort = parser.value(dbPort).toInt(&dbPortOk);
    const QHostAddress address(parser.value(bind));
    if (!portOk || listenPort > 65535 || !dbPortOk || address.isNull()) {
        std::fprintf(stderr, "yrk-report-service: port sau adresa nevalida.\n");
        return 2;
    }

    yrk::db::ConnectionParams server;
    server.host = parser.value(dbHost);
    server.port = databasePort;
    server.user = parser.value(dbUser);
    server.password = parser.value(dbPassword);

    yrk::reportservice::ReportService service(server);
    yrk::reportservice::HttpServer http(service);
    http.setLogging(true);
    if (!http.listen(address, quint16(listenPort))) {
        std::fprintf(stderr, "yrk-report-service: nu pot asculta pe %s:%u: %s\n", qPrintable(address.toString()),
                     listenPort, qPrintable(http.errorString()));
        return 1;
    }
    std::printf("yrk-report-service asculta pe http://%s:%u%s\n", qPrintable(address.toString()), http.port(),
                qPrintable(yrk::reportservice::HttpServer::Path));
    std::fflush(stdout);
    return app.exec();
}
