/*
 * Drives the report service from the caller's side: a scratch PostgreSQL database is filled with a
 * few documents, a ReportService and an HttpServer run over it on loopback, and the PDFs, faults
 * and raw HTTP answers that come back are checked. The slots run in the order they are declared
 * and share one database, so rows and period dates a slot writes are still there for later ones
 * unless it removes them. Requests go through the client class, or as hand-made bytes over sockets
 * where timing or malformed input matters. Slots that need tight limits or their own log start
 * another HttpServer over the same ReportService. Lock tests hold a table from a second database
 * session and must let it go before the queued work is expected to finish.
 */
#include "platform/db/connection.h"
#include "platform/db/periodrow.h"
#include "platform/soap/envelope.h"
#include "platform/soap/fakesoaptransport.h"
#include "platform/soap/soaptransport.h"
#include "report-service/httpserver.h"
#include "report-service/reportservice.h"
#include "services/yrkwebreport.h"
#include "support/reportservicetransport.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include "platform/db/params.h"
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTest>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <climits>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace yrk::services;
using yrk::reportservice::HttpServer;
using yrk::reportservice::ReportService;

namespace {

// The document tables as the requests need them, for a database that does
// not have them yet.
const char* kMinimalDocuments = R"(
create table if not exists doc (data_doc date not null, tip_doc varchar(7) not null, nr_doc varchar(15) not null,
    partener varchar(100), moneda varchar(3), val_mon double precision, data_listare timestamp,
    primary key (data_doc, tip_doc, nr_doc));
create table if not exists doc_poz (data_doc date not null, tip_doc varchar(7) not null, nr_doc varchar(15) not null,
    scv integer not null, articol varchar(200), um varchar(5), cant double precision, pret double precision,
    proc_tva double precision, primary key (data_doc, tip_doc, nr_doc, scv));
)";

// The number F-77 is used twice, by an invoice of 1 March and a NIR of 2 April, so a lookup by
// number alone can be told from one by date. The invoice's lines make 10 x 50 + 2 x 100.25 =
// 700.50, VAT at 19% 133.10 and total 833.60. Cuie stands only on F-78 of 20 March, which makes it
// the marker for rows that leak through a filter. v_test_linii reads doc_poz alone, so a lock on
// doc does not hold it up; v_test_pozitii joins doc and would wait.
const char* kFixture = R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon)
values ('2024-03-01', 'FactFI', 'F-77', 'Ţesătoria Nouă SRL', 'Lei', 833.60),
       ('2024-03-20', 'FactFI', 'F-78', 'Alfa Profil SRL', 'Lei', 10),
       ('2024-04-02', 'NIR', 'F-77', 'Ţesătoria Nouă SRL', 'Lei', 833.60);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-01', 'FactFI', 'F-77', 1, 'Ciment Portland', 'sac', 10, 50, 19),
       ('2024-03-01', 'FactFI', 'F-77', 2, 'Var hidratat', 'kg', 2, 100.25, 19),
       ('2024-03-20', 'FactFI', 'F-78', 1, 'Cuie', 'kg', 1, 10, 0);
insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service)
values ('FactFI', 'Report1', 'Factura standard', 'FactFI_Standard', true),
       ('FactFI', 'Report2', 'Factura veche', 'FactFI_Veche', true);
update raport_tipizate set discontinued = true where r_java_service = 'FactFI_Veche';
create view v_test_pozitii as
    select p.nr_doc, p.data_doc, d.partener, p.articol, p.cant from doc_poz p join doc d using (data_doc, tip_doc, nr_doc);
create view v_test_linii as select nr_doc, articol, cant from doc_poz;
insert into raport_tipizate (tipizat, den_raport, r_java_service, da_nu_r_java_service)
values ('Lista', 'Pozitii', 'v_test_pozitii', true),
       ('Lista', 'Linii', 'v_test_linii', true);
)";

// A database the service is told to serve that the server does not have.
const QString kConfiguredButMissing = QStringLiteral("yrk_configurata_lipsa");

QString pdfText(const QByteArray& pdf)
{
    return yrk::test::pdfPagesText(pdf);
}

// `count` callers on another thread, each connecting from 127.0.0.1,
// sending `raw` whole (or part of it) and closing at once, as a flood would.
void sendAndClose(quint16 port, const QByteArray& raw, int count)
{
    for (int i = 0; i < count; ++i) {
        // Blocking POSIX calls need no event loop, which the std::thread this runs on does not
        // have. The descriptor is closed whether or not the connection came about.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // An empty `raw` gives a connection that is opened and closed without a byte. MSG_NOSIGNAL
        // matters here: if the server has already closed its end, a plain send would raise SIGPIPE
        // and end the whole test program. A short or failed send is accepted, since these callers
        // do not care for an answer.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 && !raw.isEmpty())
            (void)::send(fd, raw.constData(), size_t(raw.size()), MSG_NOSIGNAL);
        ::close(fd);
    }
}

// A whole HTTP request carrying `envelope`.
QByteArray httpRequest(const QByteArray& envelope)
{
    // The length is that of the QByteArray, so it counts bytes and not characters; a letter such
    // as Ţ takes two in UTF-8. A length too large would leave the server waiting for the rest of
    // the body until its read time ends.
    return "POST " + HttpServer::Path.toUtf8() + " HTTP/1.1\r\nHost: a\r\nContent-Type: text/xml\r\nContent-Length: "
           + QByteArray::number(envelope.size()) + "\r\n\r\n" + envelope;
}

} // namespace

// Holds the database, service, server and client that the slots share. The members are declared in
// the order they depend on each other, because C++ destroys them in reverse: client, server,
// service, the test's connection, database.
class TstReportService : public QObject {
    Q_OBJECT

    // How long the service's statements wait for another session's lock.
    static constexpr int kLockWaitMs = 3000;

    std::unique_ptr<yrk::test::TestDatabase> m_db;
    // The test's own session, apart from those the service opens. It sees only what the service
    // has committed, which is what makes its checks of marks and period rows meaningful.
    std::unique_ptr<yrk::db::Connection> m_conn;
    // Several HttpServer objects are built over this one service, m_http and those local to the
    // limit tests, so it has to outlive them.
    std::unique_ptr<ReportService> m_service;
    std::unique_ptr<HttpServer> m_http;
    // Talks to m_http only. Tests that start their own server make a client with clerkAt()
    // instead; envelopeOf() borrows this client's URL.
    std::unique_ptr<YrkWebReport> m_client;

    // Credentials and file type that the service accepts, so a test changes just the one field it
    // is about. The fixture does not insert this issuer; the pair has to be in the database as
    // TestDatabase creates it.
    accessClass access(const QString& report, const QString& database = {}) const
    {
        accessClass a;
        a.user = QStringLiteral("YRK");
        a.password = QStringLiteral("kqz");
        // An empty name means the test's own database, so a request with an empty database name
        // cannot be made through this parameter.
        a.dataBase = database.isEmpty() ? m_db->name() : database;
        a.fileType = QStringLiteral("pdf");
        a.reportName = report;
        return a;
    }

    // The day is fixed at 1 March 2024 and only the number varies. A caller that wants a document
    // of another day must set dataDoc afterwards, as markedAsPrinted() does for F-78 of 20 March,
    // or the document is not found.
    static parametersClass invoice(const QString& number = QStringLiteral("F-77"))
    {
        parametersClass p;
        p.dataDoc = YrkWebReport::atNoon(QDate(2024, 3, 1));
        p.tipDoc = QStringLiteral("FactFI");
        p.nrDoc = number;
        // Printing with this on sets data_listare in the database. It stays off here so that
        // ordinary prints leave the documents unmarked, which markedAsPrinted() relies on for its
        // first check.
        p.marcheazaListare = false;
        return p;
    }

    // The message of the service's fault raised by `call`.
    template <class F> QString faultOf(F call)
    {
        // Every outcome becomes a text, so a test can compare once with the sentence it expects.
        // Other SOAP errors get a prefix and success gets its own marker; neither can be mistaken
        // for a service message, and a failed comparison shows which of the three happened.
        try {
            call();
        } catch (const Exception& e) {
            return e.message();
        } catch (const yrk::soap::SoapError& e) {
            return QStringLiteral("<other error> ") + e.message();
        }
        return QStringLiteral("<no error>");
    }

    // The bytes the program posts for `call`.
    template <class F> QByteArray envelopeOf(F call)
    {
        auto fake = std::make_shared<yrk::soap::FakeSoapTransport>();
        // The scripted failure ends the call once the request has been handed to the transport, so
        // no answer has to be made up. The client then throws, the catch below swallows it, and
        // the recorded envelope is what remains.
        fake->fail(yrk::soap::TransportError(yrk::soap::TransportError::Unreachable, QStringLiteral("-")));
        YrkWebReport c(fake);
        // The copy takes the real client's URL, so the request is built under the same conditions
        // as one that m_client would send.
        c.setUrl(m_client->url());
        try {
            call(c);
        } catch (const yrk::soap::SoapError&) {
        }
        return fake->lastRequest().envelope;
    }

    // A clerk's client of the service listening on this machine's `port`.
    static YrkWebReport clerkAt(quint16 port)
    {
        YrkWebReport clerk(std::make_shared<yrk::soap::HttpSoapTransport>());
        clerk.setUrl(YrkWebReport::serviceUrl(QStringLiteral("http"), QStringLiteral("127.0.0.1:%1").arg(port)));
        return clerk;
    }
    // Everything the server sends back to `raw`, until it closes the
    // connection (or `waitMs` passes).
    static QByteArray exchange(quint16 port, const QByteArray& raw, int waitMs = 5000)
    {
        QTcpSocket socket;
        QByteArray got;
        // Bytes are gathered as they arrive, not after the close, so an answer sent while the
        // request is still being written is kept too.
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        // The marker returned on failure starts with no HTTP status line, so the callers'
        // startsWith checks fail on it and print it as the reason.
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
            return "<not connected>";
        // With an empty `raw` nothing is sent and the result is whatever the server says unasked;
        // connectionsAreBounded() uses this for its fourth connection. The wait that follows
        // counts on the server closing; if it does not, the bytes received so far are returned and
        // the caller's check decides.
        socket.write(raw);
        (void)QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, waitMs);
        // Picks up bytes that came together with the close and were not yet handed to the
        // readyRead handler.
        return got + socket.readAll();
    }

private slots:
    void initTestCase()
    {
        // The order matters: the tables must exist before the fixture fills them, and the database
        // must have its name before the service can be told to serve it.
        m_db = std::make_unique<yrk::test::TestDatabase>();
        m_conn = m_db->connect();
        // The statements say "if not exists", so on a database that already has the document
        // tables they change nothing and the fuller tables stay.
        m_conn->execRaw(QString::fromUtf8(kMinimalDocuments));
        m_conn->execRaw(QString::fromUtf8(kFixture));

        yrk::db::ConnectionParams server = m_db->params();
        // The service takes its database from each request, within the list given below, so the
        // server parameters carry none.
        server.database.clear();
        yrk::reportservice::StatementLimits statements;
        // Three seconds keeps the lock tests short and still leaves room to tell a request that
        // waited for the lock from one that did not.
        statements.lockTimeoutMs = kLockWaitMs;
        m_service =
            std::make_unique<ReportService>(server, QStringList{m_db->name(), kConfiguredButMissing}, statements);
        m_http = std::make_unique<HttpServer>(*m_service);
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // port is known only after listen() succeeds, which is why the client is made last.
        QVERIFY(m_http->listen(QHostAddress::LocalHost, 0));
        m_client = std::make_unique<YrkWebReport>(clerkAt(m_http->port()));
    }

    void cleanupTestCase()
    {
        // The server goes first so that no request arrives while the rest is taken down, then the
        // test's session, and only then the database that session is connected to.
        m_http.reset();
        m_conn.reset();
        m_db.reset();
    }

    void version() { QCOMPARE(m_client->version(), QStringLiteral("yrk-report-service 1.0")); }

    void documentRoundTrip()
    {
        // The fixture's header states only the total of 833.60, so the base of 700,50 and the VAT
        // of 133,10 have to be worked out from the lines: 19% of 500 is 95.00 and 19% of 200.50 is
        // 38.095, printed as part of 133,10.
        const QByteArray pdf = m_client->printDoc(access(QStringLiteral("FactFI_Standard")), invoice());
        QVERIFY(pdf.startsWith("%PDF"));
        const QString text = pdfText(pdf);
        // the invoice's own layout: parties, lines, the VAT split by rate and
        // the total as the document states it
        for (const char* expected :
             {"FACTURA", "F-77", "Ţesătoria Nouă SRL", "01.03.2024", "Ciment Portland", "Var hidratat",
              "Baza de impozitare", "700,50", "133,10", "Total de plata: 833,60 Lei", "ZARIVO"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        }
        // Cuie belongs to F-78 of the same type and month, so seeing it would mean the lines were
        // not restricted to the document asked for.
        QVERIFY(!text.contains(QStringLiteral("Cuie")));
    }

    // An invoice as an accountant reads it: both parties with their fiscal
    // code, trade-register number, full address and bank account, the lines,
    // the VAT per rate, the totals the header states (the lines' sums where
    // it states none), a currency invoice also in Lei at its rate, and the
    // signatures.
    void invoicePassesAnAccountant_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("stated"); // val_mon_marfa, val_mon_tva, val_mon; empty: none stated
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // Each row has its own document number because the database is kept between rows and
        // (data_doc, tip_doc, nr_doc) is the primary key; reusing a number would make the insert
        // fail.
        QTest::newRow("in Lei, totals stated")
            << "A-1"
            << "Lei"
            << "700.50, 133.10, 833.60"
            << QStringList{"Total fara TVA: 700,50 Lei", "Total TVA: 133,10 Lei", "Total de plata: 833,60 Lei"}
            << QStringList{"Echivalent in Lei"};
        // Expects the same three totals as the row above although the header has none, so here
        // they must come from the lines.
        QTest::newRow("in Lei, no totals stated")
            << "A-2"
            << "Lei"
            << "" << QStringList{"Total fara TVA: 700,50 Lei", "Total TVA: 133,10 Lei", "Total de plata: 833,60 Lei"}
            << QStringList{"Echivalent in Lei"};
        // 833.60 EUR at 4.975 is 4,147.16 Lei, printed the Romanian way with a point for thousands
        // and a comma for decimals.
        QTest::newRow("in euro at its rate")
            << "A-3"
            << "EUR"
            << "700.50, 133.10, 833.60"
            << QStringList{"Total de plata: 833,60 EUR", "Curs: 4,9750 Lei/EUR Echivalent in Lei: 4.147,16 Lei"}
            << QStringList{};
    }
    void invoicePassesAnAccountant()
    {
        QFETCH(QString, number);
        QFETCH(QString, currency);
        QFETCH(QString, stated);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        // `%4` is one argument that expands to three values, the goods value, the VAT and the
        // total, or to three nulls. The partner is updated and not inserted, so it must already
        // exist; otherwise the update touches no row and the checks of the supplier's fiscal code
        // and address fail further down.
        m_conn->execRaw(QStringLiteral(R"(
update partener set cod_cci = 'RO10101010', reg_comert_nr_ord = 'J40/1234/2005', adr_strada = 'Str. Fabricii',
       adr_nr_strada = '12', adr_localitate = 'Bucuresti Sector 6', adr_judet = 'Bucuresti', adr_cod_iso_tara = 'RO'
 where partener = 'ALFA DISTRIBUTIE SRL';
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, data_scadenta, val_mon_marfa, val_mon_tva, val_mon)
values ('2024-03-05', 'FactFI', '%1', 'ALFA DISTRIBUTIE SRL', '%2', %3, '2024-04-04', %4);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-05', 'FactFI', '%1', 1, 'Ciment Portland', 'sac', 10, 50, 19),
       ('2024-03-05', 'FactFI', '%1', 2, 'Var hidratat', 'kg', 2, 100.25, 19);
)")
                            .arg(number, currency, currency == QLatin1String("Lei") ? "1" : "4.975",
                                 stated.isEmpty() ? QStringLiteral("null, null, null") : stated));
        // the database may keep the totals from the lines: the header states what it states
        if (stated.isEmpty())
            m_conn->execRaw(QStringLiteral("update doc set val_mon_marfa = null, val_mon_tva = null, val_mon = null "
                                           "where nr_doc = '%1'")
                                .arg(number));
        parametersClass p = invoice(number);
        // The inserted invoice is dated 5 March, while invoice() gives 1 March; without this line
        // the service would not find the document.
        p.dataDoc = YrkWebReport::atNoon(QDate(2024, 3, 5));
        const QByteArray pdf = m_client->printDoc(access(QStringLiteral("FactFI_Standard")), p);
        // Setting YRK_PRINT_SAMPLES to an existing directory keeps the printed invoices there for
        // a look by eye. When it is unset or empty nothing is written; when the directory cannot
        // be written to, the test fails.
        if (const QByteArray dir = qgetenv("YRK_PRINT_SAMPLES"); !dir.isEmpty()) {
            QFile f(QString::fromLocal8Bit(dir) + QStringLiteral("/factura-%1.pdf").arg(number));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pdf);
        }
        const QString text = pdfText(pdf);
        // The company's own fiscal code and account are read from the database and not written out
        // here, so the check follows whatever data the test database holds.
        const QString own = m_conn->scalar(QStringLiteral("select cod_cci from eu")).toString();
        // Picks one account in a fixed order: those marked as default first, then those in Lei,
        // then the lowest account number to settle ties. "is distinct from" gives false for Lei,
        // and false sorts before true; a null currency counts as not Lei instead of upsetting the
        // order.
        const QString ownBank =
            m_conn
                ->scalar(QStringLiteral(
                    "select cont_banca from eu_banca where not discontinued order by da_nu_implicit desc, "
                    "(moneda is distinct from 'Lei'), cont_banca limit 1"))
                .toString();
        QStringList all = expected;
        all << "FACTURA"
            << "Seria si nr.: " + number << "Data: 05.03.2024"
            << "Scadenta: 04.04.2024"
            << "Furnizor: ALFA DISTRIBUTIE SRL"
            << "CIF: RO10101010 Reg. Com.: J40/1234/2005"
            << "Adresa: Str. Fabricii 12, Bucuresti Sector 6, Bucuresti, RO"
            << "Banca: BCR Sucursala Unirii Cont: RO07RNCB0082044123450099"
            << "CIF: " + own << "Cont: " + ownBank << "Cantitate"
            << "Pret unitar"
            << "% TVA"
            << "Baza de impozitare"
            << "700,50"
            << "133,10"
            << "Semnatura si stampila furnizorului"
            << "Semnatura de primire";
        for (const QString& e : all)
            QVERIFY2(text.contains(e), qPrintable(e + u'\n' + text));
        for (const QString& a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a + u'\n' + text));
        // no total line left blank
        static const QRegularExpression blankTotal(QStringLiteral("Total[^:\n]*: +(Lei|EUR)"));
        // The pattern finds a label followed directly by its currency: "Total TVA: Lei" matches,
        // while "Total TVA: 133,10 Lei" does not, because digits stand between the blank and the
        // currency.
        QVERIFY2(!text.contains(blankTotal), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Reg. Com.: \n")));
    }

    // Each way of naming a document finds the same one.
    void documentKeys_data()
    {
        QTest::addColumn<QString>("operation");
        // The text after << selects the branch in documentKeys(). A text that no branch names
        // falls into the last one, which prints under the name "Document".
        QTest::newRow("printDoc at midnight") << "printDoc midnight";
        QTest::newRow("printDocFaraTip") << "printDocFaraTip";
        QTest::newRow("printFoaieParcurs") << "printFoaieParcurs";
        QTest::newRow("printRaportUnParam, the latest of that number") << "printRaportUnParam";
        QTest::newRow("the service's own name") << "Document";
    }

    void documentKeys()
    {
        QFETCH(QString, operation);
        // The type is left unset here and filled in only by the branches that send it. For the
        // others the day and the number must be enough: of the two F-77 documents only the invoice
        // is dated 1 March.
        parametersClass p;
        p.dataDoc = YrkWebReport::atNoon(QDate(2024, 3, 1));
        p.nrDoc = QStringLiteral("F-77");
        QByteArray pdf;
        const accessClass a = access(QStringLiteral("FactFI_Standard"));
        if (operation == QLatin1String("printDoc midnight")) {
            p.dataDoc = YrkWebReport::atMidnight(QDate(2024, 3, 1));
            p.tipDoc = QStringLiteral("FactFI");
            pdf = m_client->printDoc(a, p);
        } else if (operation == QLatin1String("printDocFaraTip")) {
            pdf = m_client->printDocFaraTip(a, p);
        } else if (operation == QLatin1String("printFoaieParcurs")) {
            pdf = m_client->printFoaieParcurs(a, p);
        } else if (operation == QLatin1String("printRaportUnParam")) {
            // A fresh parameter object, so neither day nor type goes along. Two documents then
            // match F-77, and the one of 2 April is expected over the one of 1 March.
            parametersClass number;
            number.nrDoc = QStringLiteral("F-77");
            pdf = m_client->printRaportUnParam(a, number);
        } else {
            p.tipDoc = QStringLiteral("FactFI");
            pdf = m_client->printDoc(access(QStringLiteral("Document")), p);
        }
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("F-77")), qPrintable(text));
        if (operation == QLatin1String("printRaportUnParam"))
            QVERIFY2(text.contains(QStringLiteral("NIR")), qPrintable(text)); // the NIR of 2 April is the latest
        else
            QVERIFY2(text.contains(QStringLiteral("Ciment Portland")), qPrintable(text));
    }

    // A goods receipt's lines chosen to round, its totals stored by the
    // database: the table's total row, the totals line under it and the
    // plain listing's total row print the goods value, VAT and total its
    // lines make, each line's value and VAT at cents, then added up.
    void receiptTotalsAgree_data()
    {
        QTest::addColumn<QString>("lines"); // quantity x price, " + " between lines
        QTest::addColumn<bool>("reduced");  // at the reduced rate, else the standard one
        QTest::newRow("0,1 + 0,7") << "1 x 0.1 + 1 x 0.7" << false;
        // 2.675 has no exact binary form and is stored slightly below its value, so rounding the
        // plain double can give 2.67 where 2.68 is due.
        QTest::newRow("2,675") << "1 x 2.675" << false;
        // Tells rounding per line from rounding the sum: 0.125 becomes 0.13 on each line and the
        // goods value 0.26, while the unrounded sum of 0.25 would print as 0,25.
        QTest::newRow("0,125 twice") << "1 x 0.125 + 1 x 0.125" << false;
        QTest::newRow("24 x 1,55 + 1 x 2,675, reduced rate") << "24 x 1.55 + 1 x 2.675" << true;
    }
    void receiptTotalsAgree()
    {
        QFETCH(QString, lines);
        QFETCH(bool, reduced);
        const QString day = QStringLiteral("2024-04-02");
        // The common tail of both rate queries. A missing start or end date is read as unbounded,
        // so a rate without dates counts as in force on that day.
        const QString inForce =
            QStringLiteral("from tva where not discontinued and date '%1' between "
                           "coalesce(data_aplicare, '-infinity') and coalesce(data_sf_aplicare, 'infinity')")
                .arg(day);
        // The highest rate in force is taken as the standard one; the reduced rate is then the
        // highest below it that is still above zero. Reading both from the table keeps the test
        // independent of particular percentages.
        const double standard = m_conn->scalar(QStringLiteral("select max(proc_tva) ") + inForce).toDouble();
        const double rate =
            reduced ? m_conn
                          ->scalar(QStringLiteral("select max(proc_tva) %1 and proc_tva > 0 and proc_tva < %2")
                                       .arg(inForce)
                                       .arg(standard))
                          .toDouble()
                    : standard;
        QVERIFY(rate > 0);
        // Static, so the number rises across the data rows: RT-1, RT-2 and so on. Each row
        // therefore gets a document of its own.
        static int receipts = 0;
        const QString nr = QStringLiteral("RT-%1").arg(++receipts);
        QString sql = QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda) "
                                     "values ('%1', 'NIR', '%2', 'Beta Rotunjiri SRL', 'Lei');")
                          .arg(day, nr);
        // the other requests read the fixture's documents alone
        const auto dropped = qScopeGuard([&] {
            // Runs on leaving the slot, also when a QVERIFY returns early or a print throws. The
            // lines are removed before the header they belong to.
            m_conn->execRaw(QStringLiteral("delete from doc_poz where tip_doc = 'NIR' and nr_doc = '%1';"
                                           "delete from doc where tip_doc = 'NIR' and nr_doc = '%1'")
                                .arg(nr));
        });
        // by hand: thousandths of each quantity and price, cents rounded
        // half away from zero
        const auto cents = [](qint64 n, qint64 d) { return (n * 2 + d) / (2 * d); };
        // The rate in hundredths of a percent, 19% being 1900, so the arithmetic that follows
        // stays in whole numbers and has no binary rounding of its own.
        const qint64 rateHundredths = qRound64(rate * 100);
        qint64 goods = 0;
        qint64 vat = 0;
        int scv = 0;
        for (const QString& line : lines.split(QStringLiteral(" + "))) {
            const double cant = line.section(QStringLiteral(" x "), 0, 0).toDouble();
            const double pret = line.section(QStringLiteral(" x "), 1, 1).toDouble();
            // Thousandths times thousandths gives millionths of a Leu: 1 x 2.675 is 1000 x 2675 =
            // 2,675,000.
            const qint64 product = qRound64(cant * 1000) * qRound64(pret * 1000);
            // Millionths to cents is a division by 10,000. For 2,675,000 the helper computes
            // (5,350,000 + 10,000) / 20,000 = 268, so 2.68. Adding half the divisor before
            // dividing rounds correctly only for amounts that are not negative, as those here are.
            goods += cents(product, 10000);
            // The VAT is taken from the exact product, not from the rounded goods value. At 19%:
            // 2,675,000 x 1900 / 100,000,000 = 50.825, which becomes 51 cents. Rounding happens
            // per line, before adding.
            vat += cents(product * rateHundredths, 100000000);
            // Quantity and price go into the SQL as the text of the data row, so the database
            // reads 2.675 as written and not a double printed back.
            sql += QStringLiteral(
                       "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) "
                       "values ('%1', 'NIR', '%2', %3, 'Surub M6', 'buc', %4, %5, %6);")
                       .arg(day, nr)
                       .arg(++scv)
                       .arg(line.section(QStringLiteral(" x "), 0, 0), line.section(QStringLiteral(" x "), 1, 1))
                       .arg(rate);
        }
        // Sent in one batch after the lines, because the totals it works out depend on them. The
        // last check of the slot reads the stored result from the header.
        sql += QStringLiteral("select o_doc_valori_din_pozitii('%1', 'NIR', '%2');").arg(day, nr);
        m_conn->execRaw(sql);
        const auto amount = [](qint64 c) {
            return QLocale(QLocale::Romanian, QLocale::Romania).toString(c / 100.0, 'f', 2);
        };
        const QString g = amount(goods), t = amount(vat), total = amount(goods + vat);
        parametersClass p;
        p.dataDoc = YrkWebReport::atNoon(QDate::fromString(day, Qt::ISODate));
        p.tipDoc = QStringLiteral("NIR");
        p.nrDoc = nr;
        const QString receipt = pdfText(m_client->printDoc(access(QStringLiteral("NIR")), p));
        // the table's total row: the goods value and the VAT, nothing else
        const QRegularExpression row(
            QStringLiteral("^Total\\s+%1\\s+%2\\s*$").arg(QRegularExpression::escape(g), QRegularExpression::escape(t)),
            QRegularExpression::MultilineOption);
        // The anchors hold for each line of the text, so the row must consist of the label and
        // these two amounts alone. The amounts are escaped because a thousands point would
        // otherwise match any character.
        QVERIFY2(receipt.contains(row), qPrintable(receipt));
        QVERIFY2(
            receipt.contains(QStringLiteral("Valoare fara TVA: %1 Lei TVA: %2 Lei Total: %3 Lei").arg(g, t, total)),
            qPrintable(receipt));
        // The same receipt is printed again under the plain listing's name; both layouts have to
        // reach the same three amounts.
        const QString listing = pdfText(m_client->printDoc(access(QStringLiteral("Document")), p));
        const QRegularExpression listed(
            QStringLiteral("^Total document\\s+%1\\s+%2\\s+%3\\s*$")
                .arg(QRegularExpression::escape(g), QRegularExpression::escape(t), QRegularExpression::escape(total)),
            QRegularExpression::MultilineOption);
        QVERIFY2(listing.contains(listed), qPrintable(listing));
        // Both sides drop trailing zeros, so 80 cents reads 0.8 in the database's text and in
        // arg() alike. The comparison covers the stored header, which the printed checks alone
        // would not.
        QCOMPARE(m_conn
                     ->scalar(QStringLiteral("select concat_ws('/', val_mon_marfa, val_mon_tva, val_mon) from doc "
                                             "where tip_doc = 'NIR' and nr_doc = '%1'")
                                  .arg(nr))
                     .toString(),
                 QStringLiteral("%1/%2/%3").arg(goods / 100.0).arg(vat / 100.0).arg((goods + vat) / 100.0));
    }

    // A goods receipt prints on the receipt form: quantities per document
    // and received, the sale price, the commission's signatures, and the
    // invoice it was made from.
    void receiptLayout()
    {
        // Turns the fixture's bare NIR into a complete receipt. The figures agree with each other:
        // 9 x 50 = 450, 19% of it 85.50, together 535.50. The doc_creare row ties it to the
        // invoice F-77 of 1 March, from which the supplier's document line is printed. None of
        // this is undone, so from here on the NIR F-77 has a line of Ciment Portland.
        m_conn->execRaw(QStringLiteral(
            "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, cant_refuzata, pret, proc_tva, "
            "pret_vanz_lei_initial) values ('2024-04-02', 'NIR', 'F-77', 1, 'Ciment Portland', 'sac', 9, 1, 50, 19, "
            "64.5);"
            "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
            "values ('2024-04-02', 'NIR', 'F-77', '2024-03-01', 'FactFI', 'F-77');"
            "insert into raport_tipizate (tipizat, den_raport, r_java_service, da_nu_r_java_service) "
            "values ('NIR', 'Receptie', 'NIR_Test', true);"
            "update doc set magazie_sursa = 'M01', val_mon_marfa = 450, val_mon_tva = 85.5, val_mon = 535.5, "
            "cine_primeste = 'Ion Popescu' where tip_doc = 'NIR' and nr_doc = 'F-77'"));
        // The warehouse name comes from the database; the check below also requires it not to be
        // empty, since an empty name would make the comparison pass on the code alone.
        const QString den =
            m_conn->scalar(QStringLiteral("select den_magazie from magazie where magazie = 'M01'")).toString();
        parametersClass p;
        p.dataDoc = YrkWebReport::atNoon(QDate(2024, 4, 2));
        p.tipDoc = QStringLiteral("NIR");
        p.nrDoc = QStringLiteral("F-77");
        const QString text = pdfText(m_client->printDoc(access(QStringLiteral("NIR_Test")), p));
        for (const char* expected : {"NOTA DE RECEPTIE SI CONSTATARE DE DIFERENTE", "NIR nr. F-77 din 02.04.2024",
                                     "Document furnizor: FactFI nr. F-77 din 01.03.2024", "Cant. document",
                                     "Cant. receptionata", "Ciment Portland", "450,00", "85,50", "64,50",
                                     "Comisia de receptie", "Primit in gestiune: Ion Popescu"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + u'\n' + text));
        }
        // the warehouse by its name beside its code, the totals the receipt states
        QVERIFY2(!den.isEmpty() && text.contains(QStringLiteral("Gestiunea: M01 ") + den), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Valoare fara TVA: 450,00 Lei TVA: 85,50 Lei Total: 535,50 Lei")),
                 qPrintable(text));
    }

    void markedAsPrinted()
    {
        // Asks the database afresh at each call, through the test's own session, so a mark counts
        // only once the service has committed it.
        const auto listed = [&] {
            return m_conn->scalar(QStringLiteral("select data_listare is not null from doc where nr_doc = 'F-78'"))
                .toBool();
        };
        parametersClass p = invoice(QStringLiteral("F-78"));
        p.dataDoc = YrkWebReport::atNoon(QDate(2024, 3, 20));
        m_client->printDoc(access(QStringLiteral("FactFI_Standard")), p);
        // Has to come before the marked print: data_listare keeps its value once set, so the
        // unmarked case could not be seen afterwards.
        QVERIFY(!listed());
        p.marcheazaListare = true;
        m_client->printDoc(access(QStringLiteral("FactFI_Standard")), p);
        QVERIFY(listed());
    }

    void faults_data()
    {
        // A key that faults() turns into a request: either a plain word with a branch of its own,
        // or a prefix and an argument, such as "database:yrk_mgm".
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown report") << "unknown report"
                                        << "Raportul \"Necunoscut\" nu este cunoscut de serviciul de rapoarte.";
        // The fixture has this template but marks it discontinued. The caller gets the same
        // sentence as for a name that does not exist.
        QTest::newRow("inactive template") << "inactive template"
                                           << "Raportul \"FactFI_Veche\" nu este cunoscut de serviciul de rapoarte.";
        QTest::newRow("missing document") << "missing document"
                                          << "Documentul FactFI nr. NU-EXISTA din 01.03.2024 nu exista.";
        QTest::newRow("no document number") << "no number"
                                            << "Cererea nu numeste documentul (nrDoc).";
        QTest::newRow("unknown list") << "unknown list"
                                      << "Raportul \"rNuExista\" nu este cunoscut de serviciul de rapoarte.";
        QTest::newRow("system catalogue is not a list")
            << "catalogue"
            << "Raportul \"pg_catalog.pg_user\" nu este cunoscut de serviciul de rapoarte.";
        // The position counts from 1: in "where articol = 'x'; drop table doc_poz" the semicolon
        // is the 20th character.
        QTest::newRow("condition pasted with a second statement")
            << "injection"
            << "Conditia nu este acceptata: caracter nepermis \";\" (la pozitia 20).";
        QTest::newRow("another file type") << "xls"
                                           << "Formatul \"xls\" nu este produs; serviciul produce doar pdf.";
        // The sentence differs from the one for a database that is not served, so the form of the
        // name is judged separately from the list of served databases.
        QTest::newRow("database given as a connection string")
            << "conninfo"
            << "Numele bazei de date \"host=10.1.1.1 dbname=yrk1\" nu este acceptat.";
        // Who asks: the issuer and the password its company keeps for it.
        const QString refused = QStringLiteral("Utilizatorul sau parola nu sunt acceptate de serviciul de rapoarte.");
        QTest::newRow("wrong password") << "password:kqx" << refused;
        QTest::newRow("no password") << "password:" << refused;
        // Shows that the password is compared as sent, with no trimming of blanks.
        QTest::newRow("the password with a blank after it") << "password:kqz " << refused;
        QTest::newRow("unknown issuer") << "user:NIMENI" << refused;
        // The "user:" rows keep the password that access() supplies and change the issuer alone;
        // the "issuer:" rows below replace both. This one therefore sends a non-empty password for
        // an issuer that has none.
        QTest::newRow("issuer that keeps no password") << "user:FARA_PAROLA" << refused;
        // An empty password never opens the door, whatever the issuer keeps.
        QTest::newRow("no password for an issuer that keeps none") << "issuer:FARA_PAROLA:" << refused;
        QTest::newRow("no password for an issuer that keeps an empty one") << "issuer:PAROLA_GOALA:" << refused;
        QTest::newRow("no issuer") << "user:" << refused;
        // What is asked: a report of the catalogue, never a table or view.
        for (const char* table :
             {"firma_servicii_web", "web_service", "config_holding", "emitent", "doc", "public.raport_tipizate"}) {
            QTest::newRow(qPrintable(QStringLiteral("table %1").arg(table)))
                << QStringLiteral("list:%1").arg(table)
                << QStringLiteral("Raportul \"%1\" nu este cunoscut de serviciul de rapoarte.").arg(table);
        }
        QTest::newRow("a document printed by a table's name")
            << "document:firma_servicii_web"
            << "Raportul \"firma_servicii_web\" nu este cunoscut de serviciul de rapoarte.";
        // What the database server refuses is said in the service's words.
        QTest::newRow("a day that does not exist")
            << "where:where data_doc between '31.02.2024' and '10.03.2024'"
            << "O valoare ceruta raportului (o data, un numar sau un text) nu se potriveste cu datele bazei de date.";
        // nr_doc is a varchar, and PostgreSQL does not compare it with an integer without a cast,
        // so the statement itself fails. The caller is to read the service's own sentence and not
        // the database's error text.
        QTest::newRow("a text column compared with a number")
            << "where:where nr_doc = 77"
            << "Conditia raportului compara valori de feluri diferite (un text, un numar, o data).";
        // Where: the databases the service was told to serve, no other.
        QTest::newRow("database not served")
            << "database:yrk_nu_exista"
            << "Baza de date \"yrk_nu_exista\" nu este deservita de serviciul de rapoarte.";
        QTest::newRow("the management database")
            << "database:yrk_mgm"
            << "Baza de date \"yrk_mgm\" nu este deservita de serviciul de rapoarte.";
        // This name is on the list given to the service, so it passes the check for served
        // databases and fails only when the database is opened. The sentence accordingly says it
        // cannot be opened now, not that it is not served.
        QTest::newRow("served, but missing on the server")
            << "database:" + kConfiguredButMissing
            << "Baza de date \"" + kConfiguredButMissing + "\" nu poate fi deschisa acum de serviciul de rapoarte.";
    }

    void faults()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // The slot runs once per data row, hence "on conflict do nothing": the first run inserts
        // the two issuers, the later ones find them.
        m_conn->execRaw(QStringLiteral("insert into emitent (emitent, este_operator) values ('FARA_PAROLA', true) "
                                       "on conflict do nothing"));
        m_conn->execRaw(QStringLiteral("insert into emitent (emitent, este_operator, operator_parola) "
                                       "values ('PAROLA_GOALA', true, '') on conflict do nothing"));
        // Everything after the first colon, further colons included: "issuer:FARA_PAROLA:" gives
        // "FARA_PAROLA:". A key without a colon gives an empty text, and its branch does not use
        // it.
        const QString arg = what.section(u':', 1, -1);
        const QString got = faultOf([&] {
            if (what.startsWith(QLatin1String("password:"))) {
                accessClass a = access(QStringLiteral("FactFI_Standard"));
                a.password = arg;
                m_client->printDoc(a, invoice());
            } else if (what.startsWith(QLatin1String("issuer:"))) {
                accessClass a = access(QStringLiteral("FactFI_Standard"));
                // Splits the rest once more: for "FARA_PAROLA:" the issuer is FARA_PAROLA and the
                // password is empty.
                a.user = arg.section(u':', 0, 0);
                a.password = arg.section(u':', 1);
                m_client->printDoc(a, invoice());
            } else if (what.startsWith(QLatin1String("user:"))) {
                accessClass a = access(QStringLiteral("FactFI_Standard"));
                a.user = arg;
                m_client->printDoc(a, invoice());
            } else if (what.startsWith(QLatin1String("list:"))) {
                m_client->printRaportDoiParam(access(arg), QString(), QString());
            } else if (what.startsWith(QLatin1String("where:"))) {
                m_client->printRaportDoiParam(access(QStringLiteral("v_test_pozitii")), QString(), arg);
            } else if (what.startsWith(QLatin1String("document:"))) {
                m_client->printDoc(access(arg), invoice());
            } else if (what.startsWith(QLatin1String("database:"))) {
                m_client->printDoc(access(QStringLiteral("FactFI_Standard"), arg), invoice());
            } else if (what == QLatin1String("unknown report")) {
                m_client->printDoc(access(QStringLiteral("Necunoscut")), invoice());
            } else if (what == QLatin1String("inactive template")) {
                m_client->printDoc(access(QStringLiteral("FactFI_Veche")), invoice());
            } else if (what == QLatin1String("missing document")) {
                m_client->printDoc(access(QStringLiteral("FactFI_Standard")), invoice(QStringLiteral("NU-EXISTA")));
            } else if (what == QLatin1String("no number")) {
                parametersClass p = invoice();
                // Removes the number altogether instead of sending an empty one, so the request
                // does not name a document at all.
                p.nrDoc.reset();
                m_client->printDoc(access(QStringLiteral("FactFI_Standard")), p);
            } else if (what == QLatin1String("unknown list")) {
                m_client->printRaportDoiParam(access(QStringLiteral("rNuExista")), QString(), QString());
            } else if (what == QLatin1String("catalogue")) {
                m_client->printRaportDoiParam(access(QStringLiteral("pg_catalog.pg_user")), QString(), QString());
            } else if (what == QLatin1String("injection")) {
                m_client->printRaportDoiParam(access(QStringLiteral("v_test_pozitii")), QString(),
                                              QStringLiteral("where articol = 'x'; drop table doc_poz"));
            } else if (what == QLatin1String("conninfo")) {
                m_client->printDoc(
                    access(QStringLiteral("FactFI_Standard"), QStringLiteral("host=10.1.1.1 dbname=yrk1")), invoice());
            } else {
                // Reached by "xls" and by any key no branch above knows. A mistyped key in the
                // data thus ends in the file type's message and fails the comparison, unless that
                // message was expected.
                accessClass a = access(QStringLiteral("FactFI_Standard"));
                a.fileType = QStringLiteral("xls");
                m_client->printDoc(a, invoice());
            }
        });
        QCOMPARE(got, message);
        // Checked after each row, since no refused request may have changed the tables.
        // to_regclass gives null for a table that does not exist, where naming it in a query would
        // raise an error.
        QVERIFY(m_conn->scalar(QStringLiteral("select to_regclass('doc_poz') is not null")).toBool());
    }

    void listWithCondition()
    {
        // The condition is sent with blanks on both sides and has to be accepted like that. It
        // keeps one of the view's articles; Var hidratat and Cuie are the ones it must drop.
        const QByteArray pdf =
            m_client->printRaportDoiParam(access(QStringLiteral("v_test_pozitii")), QStringLiteral("Pozitii cu ciment"),
                                          QStringLiteral(" where articol = 'Ciment Portland' "));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Pozitii cu ciment")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Ciment Portland")));
        QVERIFY(!text.contains(QStringLiteral("Var hidratat")));
        QVERIFY(!text.contains(QStringLiteral("Cuie")));
    }

    // The Intrastat declaration: its view over the month the catalogue wrote,
    // with that month, per country of dispatch by its code of three letters
    // (a supplier may name it by two).
    void intrastatDeclaration()
    {
        // The month before the current one. Going to the first of the month before subtracting
        // avoids trouble with month lengths: on 31 March 2024 it gives 1 February, and one month
        // on less a day gives 29 February.
        const QDate today = QDate::currentDate();
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        const QDate last = first.addMonths(1).addDays(-1);
        // Writes the period row the report reads its month from, and commits it before the request
        // is sent. The same month goes into the condition below, so the two agree.
        m_conn->exec(QStringLiteral("update data_list set data_incep = :a, data_sf = :b"),
                     yrk::db::Params().set(QStringLiteral("a"), first).set(QStringLiteral("b"), last));
        const QString where =
            QStringLiteral("  where data_doc between '%1' and '%2' ")
                .arg(first.toString(QStringLiteral("dd.MM.yyyy")), last.toString(QStringLiteral("dd.MM.yyyy")));
        const QString text =
            pdfText(m_client->printRaportDoiParam(access(QStringLiteral("rDeclaratieIntrastat")), QString(), where));
        QVERIFY2(text.contains(QStringLiteral("Declaratie Intrastat - introduceri")), qPrintable(text));
        QVERIFY(text.contains(
            QStringLiteral("Perioada: %1 - %2")
                .arg(first.toString(QStringLiteral("dd.MM.yyyy")), last.toString(QStringLiteral("dd.MM.yyyy")))));
        QVERIFY(text.contains(QStringLiteral("Tara de expediere: ESP Spania")));
        QVERIFY(text.contains(QStringLiteral("AT-5501")));
        // AT-5502 must stay out while AT-5501 above is listed, so the check covers the selection
        // of documents and not just the headings.
        QVERIFY(!text.contains(QStringLiteral("AT-5502")));
        QVERIFY(text.contains(QStringLiteral("Total general")));
    }

    // Dates in the conditions are written day first, as the screens do.
    void periodList()
    {
        paramDataList p;
        p.dataIncep = YrkWebReport::atNoon(QDate(2024, 3, 1));
        p.dataSf = YrkWebReport::atNoon(QDate(2024, 3, 10));
        p.monedaRaportare = QStringLiteral("Lei");
        p.cursRaportare = 1;
        // With no title given the report's own name is printed in its place, which is checked
        // below.
        p.titluRaport = QString();
        // Read month first, this would run from 3 January to 3 October and let in Cuie of 20
        // March. Read day first it ends on 10 March and keeps only the invoice of 1 March, so the
        // absence of Cuie proves the reading.
        p.whereClause = QStringLiteral("where data_doc between '01.03.2024' and '10.03.2024'");
        const QString text =
            pdfText(m_client->printRaportDataList(access(QStringLiteral("v_test_pozitii")), p, 600000));
        QVERIFY2(text.contains(QStringLiteral("Perioada: 01.03.2024 - 10.03.2024")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("v_test_pozitii"))); // no title: the report's name
        QVERIFY(text.contains(QStringLiteral("Var hidratat")));
        QVERIFY(!text.contains(QStringLiteral("Cuie")));
        // The older operation takes the same parameters, without the last argument, and must still
        // answer with the list.
        QVERIFY(pdfText(m_client->printRaportDataListOLD(access(QStringLiteral("v_test_pozitii")), p))
                    .contains(QStringLiteral("Ciment Portland")));
    }

    // The service writes the period of a launcher list for its own reading
    // only. While a clerk's list holds the period row, the service waits a
    // bounded time and answers that another user is listing; once the row is
    // free it lists, and the clerk's period stays as the clerk wrote it.
    void periodWriteMeetsAClerksList()
    {
        yrk::db::Connection* acting = m_conn.get();
        yrk::test::TwoClerks<yrk::db::Connection> clerks(
            *m_db, acting, [](yrk::db::Connection& c) { return QList<yrk::db::Connection*>{&c}; });
        yrk::db::Connection& clerk = clerks.clerk(1);
        // The second clerk has a database session of its own. The row lock below only means
        // something between two sessions; a session does not wait for itself.
        clerk.open();
        paramDataList p;
        p.dataIncep = YrkWebReport::atNoon(QDate(2024, 3, 1));
        p.dataSf = YrkWebReport::atNoon(QDate(2024, 3, 31));
        p.titluRaport = QString();
        p.whereClause = QString();
        const QString before =
            m_conn->scalar(QStringLiteral("select concat_ws(' ', data_incep, data_sf) from data_list")).toString();
        // the clerk lists the month a year before the demo's period: never the same
        const QDate demoStart = m_conn->scalar(QStringLiteral("select data_incep from data_list")).toDate();
        QVERIFY(demoStart.isValid());
        // The first day of the demo period's month, one year back; with its last day it makes a
        // whole month. For a demo period starting on 15 March 2024 that is 1 to 31 March 2023.
        const QDate clerkStart = QDate(demoStart.year(), demoStart.month(), 1).addYears(-1);
        const QDate clerkEnd = clerkStart.addMonths(1).addDays(-1);
        {
            // The transaction stays open through the service's request, and with it the lock on
            // the row that writePeriodRow() changes. The block ends only after commit, so the
            // later request finds the row free.
            yrk::db::Transaction listing(clerk);
            yrk::db::writePeriodRow(clerk, yrk::db::Params()
                                               .set(QStringLiteral("data_incep"), clerkStart)
                                               .set(QStringLiteral("data_sf"), clerkEnd));
            QElapsedTimer t;
            t.start();
            QCOMPARE(
                faultOf([&] { m_client->printRaportDataList(access(QStringLiteral("rFZJurnalCumpPL")), p, 600000); }),
                QStringLiteral("Alt utilizator listeaza in acest moment. Reincercati."));
            // The bound is loose on purpose of the check: it separates a service that gives up
            // after its short wait for the row from one that waits until the clerk is done, which
            // here would be for ever, as the commit comes after this request.
            QVERIFY2(t.elapsed() < 3 * yrk::db::kSharedRowWaitMs, qPrintable(QString::number(t.elapsed())));
            listing.commit();
        }
        const QString clerksPeriod = clerkStart.toString(Qt::ISODate) + u' ' + clerkEnd.toString(Qt::ISODate);
        QCOMPARE(m_conn->scalar(QStringLiteral("select concat_ws(' ', data_incep, data_sf) from data_list")).toString(),
                 clerksPeriod);
        // Makes sure the clerk's period differs from what stood there before; otherwise the
        // comparison above would hold even if the clerk's write had been lost.
        QVERIFY(before != clerksPeriod);
        const QString text =
            pdfText(m_client->printRaportDataList(access(QStringLiteral("rFZJurnalCumpPL")), p, 600000));
        QVERIFY2(text.contains(QStringLiteral("Perioada: 01.03.2024 - 31.03.2024")), qPrintable(text));
        // The service has just listed March 2024, as its print shows, yet the row still holds the
        // clerk's month. A period committed by the service would show up here.
        QCOMPARE(m_conn->scalar(QStringLiteral("select concat_ws(' ', data_incep, data_sf) from data_list")).toString(),
                 clerksPeriod);
    }

    void listOfOnePartner()
    {
        // No condition is sent; the partner's name alone must select the rows through the view's
        // partener column. Alfa Profil SRL has only F-78, so its Cuie is listed and the Ciment of
        // the other partner is not.
        parametersClassListaDocCuData p;
        p.dataList = YrkWebReport::atMidnight(QDate(2024, 3, 31));
        p.numeLista = QStringLiteral("Confirmari");
        p.partener = QStringLiteral("Alfa Profil SRL");
        const QString text = pdfText(m_client->printConfInstPlata(access(QStringLiteral("v_test_pozitii")), p));
        QVERIFY2(text.contains(QStringLiteral("Partener: Alfa Profil SRL")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Cuie")));
        QVERIFY(!text.contains(QStringLiteral("Ciment")));
    }

    // The bills still to be collected: every row adds across, the
    // guarantees collected in their own column. CR-21013 (595.00) is settled
    // by 535.50 collected and 58.70 of guarantee (CR-21P02), 0.80 left;
    // CR-21012 (1,190.00) by 1,071.00 and 19.00, 100.00 left.
    void billsToCollectAddAcross()
    {
        paramDataList p;
        p.dataIncep = YrkWebReport::atNoon(QDate::currentDate());
        p.dataSf = p.dataIncep;
        p.monedaRaportare = QStringLiteral("Lei");
        p.cursRaportare = 1;
        const QString text = pdfText(m_client->printRaportDataList(
            access(QStringLiteral("rCLRestIncEfFinanciareDet_MonedaGrPartPart")), p, 600000));
        QVERIFY2(text.contains(QStringLiteral("Garantii incasate")), qPrintable(text));
        // Matches whole amounts with two decimals, such as 595,00 or 1.190,00. The look-behind
        // keeps it from starting inside a longer number, and the comma keeps out dates and
        // document numbers such as CR-21013.
        static const QRegularExpression amount(QStringLiteral(R"((?<![\d.,])-?\d{1,3}(?:\.\d{3})*,\d{2}(?!\d))"));
        // Turns 1.190,00 into 1190.00: the thousands points go first, then the comma becomes the
        // decimal point. In the other order the new decimal point would be removed as well.
        const auto value = [](QString a) { return a.remove(u'.').replace(u',', u'.').toDouble(); };
        QStringList settled;
        int rows = 0;
        for (const QString& line : text.split(u'\n')) {
            QList<double> a; // value, collected, guarantees, bills, rest
            for (auto it = amount.globalMatch(line); it.hasNext();)
                a << value(it.next().captured(0));
            // Only lines with exactly five amounts are detail or total rows of the table; headings
            // and wrapped text are passed over.
            if (a.size() != 5)
                continue;
            ++rows;
            // The rest must be the value less what was collected and the guarantees, plus the
            // bills: 595.00 - 535.50 - 58.70 + 0.00 - 0.80 = 0. Half a cent of tolerance absorbs
            // the error of binary doubles.
            QVERIFY2(qAbs(a[0] - a[1] - a[2] + a[3] - a[4]) < 0.005, qPrintable(line));
            for (const char* doc : {"CR-21013", "CR-21012"}) {
                if (line.contains(QLatin1String(doc)))
                    settled << line.simplified().section(u' ', 2);
            }
        }
        // Without a minimum of rows the loop would pass on a page where no line was recognised.
        QVERIFY(rows > 10);
        // The comparison also fixes the order in which the two bills are printed and that each
        // appears once.
        QCOMPARE(settled, (QStringList{"CR-21013 595,00 535,50 58,70 0,00 0,80",
                                       "CR-21012 1.190,00 1.071,00 19,00 0,00 100,00"}));
    }

    // A supplier's statement over invoices in two currencies ends with one
    // total per currency and their Lei beside, never euro and Lei in one sum.
    void statementTotalsPerCurrency()
    {
        // One invoice of 100 EUR and one of 50 Lei, so a single mixed sum would show as 150. The
        // invoice's own rate of 5 is there to be ignored: the equivalent has to use the rate of
        // the statement's day. The two invoices and the changed period dates stay in the database.
        m_conn->execRaw(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) "
                                       "values ('2024-03-05', 'FactFI', 'GV-1', 'Gama Valuta SRL', 'EUR', 5, 100), "
                                       "('2024-03-06', 'FactFI', 'GV-2', 'Gama Valuta SRL', 'Lei', 1, 50); "
                                       "update data_list set data_sf = '2024-03-31', data_sf_f = '2024-03-31'"));
        parametersClassListaDocCuData p;
        p.dataList = YrkWebReport::atMidnight(QDate(2024, 3, 31));
        p.numeLista = QStringLiteral("Confirmari");
        p.partener = QStringLiteral("Gama Valuta SRL");
        const QString text =
            pdfText(m_client->printConfInstPlata(access(QStringLiteral("ExtrasContFurnizorDetaliat")), p));
        QStringList totals;
        // The words after the label and the amount are both optional, so a total with an
        // unexpected currency or with no amount is still caught and shows up in the comparison
        // instead of being missed.
        static const QRegularExpression total(QStringLiteral(R"(Total rest de plata(\s+[A-Za-z]+)*(\s+[\d.,]+)?)"));
        for (auto it = total.globalMatch(text.simplified()); it.hasNext();)
            totals << it.next().captured(0);
        // The euro's rest in Lei at the rate of the statement's day.
        const double rate =
            m_conn->scalar(QStringLiteral("select o_curs_la_data('EUR', date '2024-03-31')")).toDouble();
        // The euro part is rounded to cents before the 50 Lei are added. At a rate of 4.97, for
        // instance, 100 EUR make 497.00 and the equivalent is 547,00.
        const QString lei = QLocale(QLocale::Romanian).toString(qRound64(100 * rate * 100) / 100.0 + 50, 'f', 2);
        QCOMPARE(totals, (QStringList{"Total rest de plata EUR 100,00", "Total rest de plata Lei 50,00",
                                      "Total rest de plata echivalent Lei " + lei}));
    }

    void wholeList()
    {
        // The catalogue holds this name in small letters, so the request also shows that report
        // names are found whatever their case.
        const QString text = pdfText(m_client->printSalRaportFaraParam(access(QStringLiteral("V_TEST_POZITII"))));
        for (const char* expected : {"Ciment Portland", "Var hidratat", "Cuie"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(text));
    }

    void httpRefusals_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // A GET on the service's path is refused by its method, although ?WSDL is what a SOAP tool
        // would ask for; a POST elsewhere is refused by its path.
        QTest::newRow("GET of the description") << "GET"
                                                << "/ZaruZovivaRivizod/YrkWebReportService?WSDL" << 405;
        QTest::newRow("another path") << "POST"
                                      << "/alt/YrkWebReportService" << 404;
    }

    void httpRefusals()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_http->port()).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml"));
        QNetworkReply* reply =
            method == QLatin1String("GET") ? nam.get(request) : nam.post(request, QByteArray("<x/>"));
        QTRY_VERIFY(reply->isFinished());
        // Qt treats a 4xx answer as an error of the reply but still fills in the status, so the
        // attribute is read without looking at error().
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        delete reply;
    }

    void unreadableRequestIsAClientFault()
    {
        yrk::soap::HttpSoapTransport transport;
        // The transport is used directly because the client would wrap the text in a proper
        // envelope. It hands back the body of a fault as well, and readResponse() is what turns
        // that into an exception.
        const QByteArray answer = transport.post(m_client->url(), QString(), "nu este XML", 10000);
        try {
            yrk::soap::readResponse(answer, QStringLiteral("printDoc"));
            QFAIL("no fault");
        } catch (const yrk::soap::SoapFault& f) {
            QCOMPARE(f.faultCode(), QStringLiteral("soap:Client"));
            QVERIFY2(f.message().startsWith(QStringLiteral("Cererea nu poate fi citita: ")), qPrintable(f.message()));
        }
    }

    // The program as run.sh starts it.
    void standaloneProgram()
    {
        const yrk::db::ConnectionParams p = m_db->params();
        QProcess process;
        // The database password from the environment, never on the command line.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The program is started without a password option, so this variable is its only source of
        // the password.
        env.insert(QStringLiteral("PGPASSWORD"), p.password);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(YRK_REPORT_SERVICE_BIN),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db-host"), p.host,
                       QStringLiteral("--db-port"), QString::number(p.port), QStringLiteral("--db-user"), p.user,
                       QStringLiteral("--databases"), m_db->name()});
        QVERIFY(process.waitForStarted());
        // The first line on standard output says that the program is listening and where. With
        // port 0 the real port is known from nowhere else, so no request can be sent before the
        // line has come.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^yrk-report-service asculta pe (http://127\\.0\\.0\\.1:\\d+)(/\\S+)$"))
                .match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QCOMPARE(m.captured(2), YrkWebReport::ServicePath);

        YrkWebReport client(std::make_shared<yrk::soap::HttpSoapTransport>());
        // The address is given with ?WSDL, as for a service's description, and the client must
        // still reach the operations with it.
        client.setUrl(QUrl(m.captured(1) + m.captured(2) + QStringLiteral("?WSDL")));
        QCOMPARE(client.version(), QStringLiteral("yrk-report-service 1.0"));
        const QString text = pdfText(client.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()));
        QVERIFY2(text.contains(QStringLiteral("Ţesătoria Nouă SRL")), qPrintable(text));
        // A refused pair is logged by its issuer, without the password.
        accessClass wrong = access(QStringLiteral("FactFI_Standard"));
        // A text that occurs nowhere else, so finding it in the log can only mean that the
        // password was written there.
        wrong.password = QStringLiteral("parola-gresita-7731");
        QCOMPARE(faultOf([&] { client.printDoc(wrong, invoice()); }),
                 QStringLiteral("Utilizatorul sau parola nu sunt acceptate de serviciul de rapoarte."));

        process.terminate();
        // Waiting for the end makes sure that everything written to standard error has arrived
        // before it is read below. A program that ignores the request to terminate fails here
        // after five seconds.
        QVERIFY(process.waitForFinished(5000));
        const QString log = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(log.contains(QStringLiteral("emitent YRK -> Utilizatorul sau parola nu sunt acceptate")),
                 qPrintable(log));
        // Neither the refused password nor the right one may appear; both were sent to this
        // process during the test.
        QVERIFY2(!log.contains(QStringLiteral("parola-gresita-7731")) && !log.contains(QStringLiteral("kqz")),
                 qPrintable(log));
    }

    // The database password in a file only the service's user may read.
    void passwordFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("accepted");
        // The modes are octal: 0600 lets the owner read and write, 0640 adds reading for the
        // group, and 0644 for everyone else too.
        QTest::newRow("owner alone") << 0600 << true;
        QTest::newRow("the group may read it") << 0640 << false;
        QTest::newRow("anyone may read it") << 0644 << false;
    }
    void passwordFile()
    {
        QFETCH(int, mode);
        QFETCH(bool, accepted);
        const yrk::db::ConnectionParams p = m_db->params();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("parola"));
        {
            // The inner block closes the file, and so flushes it, before its mode is changed and
            // another process reads it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The line end is written as an editor would leave it; the accepted case works only if
            // the program does not take it as part of the password.
            f.write(p.password.toUtf8() + '\n');
        }
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // If the variable were inherited from the shell, the program could connect with it and the
        // accepted case would pass without the file having been read.
        env.remove(QStringLiteral("PGPASSWORD"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(YRK_REPORT_SERVICE_BIN),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db-host"), p.host,
                       QStringLiteral("--db-port"), QString::number(p.port), QStringLiteral("--db-user"), p.user,
                       QStringLiteral("--databases"), m_db->name(), QStringLiteral("--db-password-file"), file});
        QVERIFY(process.waitForStarted());
        if (!accepted) {
            QVERIFY(process.waitForFinished(10000));
            // A password file that others can read ends the program with 2, before it listens; a
            // port already taken ends it with 1, as portInUse() checks.
            QCOMPARE(process.exitCode(), 2);
            QVERIFY(process.readAllStandardError().contains("poate fi citit si de alti utilizatori"));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        YrkWebReport client(std::make_shared<yrk::soap::HttpSoapTransport>());
        // The address is the last word of the line the program prints when it starts to listen.
        client.setUrl(QUrl(line.section(u' ', -1)));
        QVERIFY(pdfText(client.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()))
                    .contains(QStringLiteral("Ciment Portland")));
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
    }

    void portInUse()
    {
        QProcess process;
        // m_http is listening on this port throughout the test, so the program cannot bind it and
        // must end by itself with a message instead of staying up without a port.
        process.start(
            QStringLiteral(YRK_REPORT_SERVICE_BIN),
            {QStringLiteral("--port"), QString::number(m_http->port()), QStringLiteral("--databases"), m_db->name()});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardError().contains("nu pot asculta pe 127.0.0.1:"));
    }

    // Plain HTTP/1.1 only: anything a reader could take two ways is refused
    // at once, never waited on until the read time runs out.
    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("raw");
        const QByteArray line = "POST " + HttpServer::Path.toUtf8() + " HTTP/1.1";
        // Exactly the four bytes that the rows announce, so the request is complete and only the
        // one malformed spot can be the cause of the refusal.
        const QByteArray body = "<x/>";
        QTest::newRow("bare line feeds") << line + "\nHost: a\nContent-Length: 4\n\n" + body;
        QTest::newRow("one bare line feed among the lines") << line + "\r\nHost: a\nContent-Length: 4\r\n\r\n" + body;
        QTest::newRow("a carriage return alone") << line + "\r\nHost: a\rX: b\r\nContent-Length: 4\r\n\r\n" + body;
        // One reader would take 4 bytes of body and another would wait for 40, so the two would
        // disagree on where the request ends. The next row shows that a repeated length is refused
        // even when both values agree.
        QTest::newRow("two Content-Length")
            << line + "\r\nHost: a\r\nContent-Length: 4\r\nContent-Length: 40\r\n\r\n" + body;
        QTest::newRow("two equal Content-Length")
            << line + "\r\nHost: a\r\nContent-Length: 4\r\nContent-Length: 4\r\n\r\n" + body;
        QTest::newRow("length and transfer coding")
            << line + "\r\nHost: a\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n" + body;
        // Many number parsers read "+4" as 4, so the header has to be checked for digits only and
        // not merely converted.
        QTest::newRow("signed length") << line + "\r\nHost: a\r\nContent-Length: +4\r\n\r\n" + body;
        QTest::newRow("blank before the colon") << line + "\r\nHost: a\r\nContent-Length : 4\r\n\r\n" + body;
        QTest::newRow("header line without a colon") << line + "\r\nHost a\r\nContent-Length: 4\r\n\r\n" + body;
        QTest::newRow("folded header") << line + "\r\nHost: a\r\n b\r\nContent-Length: 4\r\n\r\n" + body;
        QTest::newRow("two Host") << line + "\r\nHost: a\r\nHost: b\r\nContent-Length: 4\r\n\r\n" + body;
        QTest::newRow("two blanks in the request line")
            << "POST  " + HttpServer::Path.toUtf8() + " HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\n" + body;
        QTest::newRow("another protocol version")
            << "POST " + HttpServer::Path.toUtf8() + " HTTP/2.0\r\nHost: a\r\nContent-Length: 4\r\n\r\n" + body;
    }
    void malformedRequests()
    {
        QFETCH(QByteArray, raw);
        // Returns when the server closes the connection, or after five seconds with what has come.
        // A server that kept waiting for more input would leave `got` empty and fail the next
        // check.
        const QByteArray got = exchange(m_http->port(), raw);
        QVERIFY2(got.startsWith("HTTP/1.1 400 Bad Request\r\n"), got.constData());
        QVERIFY2(got.contains("Connection: close"), got.constData());
    }

    // A table another session keeps locked delays the request that reads it,
    // for a bounded time that ends in the busy fault, and no other request:
    // the version and a list of another table come back meanwhile.
    void aLockDelaysOnlyWhatReadsIt()
    {
        // The three envelopes are made beforehand, so that nothing but posting happens once the
        // lock is held and the clock runs.
        const QByteArray document =
            envelopeOf([&](YrkWebReport& c) { c.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()); });
        const QByteArray version = envelopeOf([](YrkWebReport& c) { c.version(); });
        const QByteArray lines = envelopeOf([&](YrkWebReport& c) {
            c.printRaportDoiParam(access(QStringLiteral("v_test_linii")), QStringLiteral("Linii"), QString());
        });
        std::unique_ptr<yrk::db::Connection> other = m_db->connect();
        // This lock mode holds up even plain reads of doc. It leaves doc_poz alone, from which
        // v_test_linii takes its rows.
        other->execRaw(QStringLiteral("begin; lock table doc in access exclusive mode"));

        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        QElapsedTimer clock;
        clock.start();
        struct Call {
            QNetworkReply* reply = nullptr;
            qint64 doneAt = -1;
        };
        std::array<Call, 3> calls;
        const QByteArray* bodies[] = {&document, &version, &lines};
        for (int i = 0; i < 3; ++i) {
            QNetworkRequest request(m_client->url());
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
            calls[i].reply = nam.post(request, *bodies[i]);
            // `i` is captured by value, since the loop variable is gone when the reply finishes;
            // the array is captured by reference and outlives the replies.
            connect(calls[i].reply, &QNetworkReply::finished, this, [&, i] { calls[i].doneAt = clock.elapsed(); });
            if (i == 0)
                QTest::qWait(300); // the document's reading is waiting by now
        }
        // Runs the event loop until all three are done. The limit is the lock wait of 3 s plus 15
        // s for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(calls[0].doneAt >= 0 && calls[1].doneAt >= 0 && calls[2].doneAt >= 0,
                                 kLockWaitMs + 15000);
        // Comes only after the three answers, so the document's answer cannot owe anything to the
        // lock having been released.
        other->execRaw(QStringLiteral("rollback"));
        const QByteArray answers[] = {calls[0].reply->readAll(), calls[1].reply->readAll(), calls[2].reply->readAll()};
        for (const Call& c : calls)
            delete c.reply;

        QVERIFY2(answers[1].contains("yrk-report-service 1.0"), answers[1].constData());
        // The report travels as base64 text inside the SOAP answer and has to be decoded before
        // the PDF can be read. Cuie shows that the list really was read from doc_poz while doc was
        // locked.
        QVERIFY2(
            pdfText(QByteArray::fromBase64(
                        yrk::soap::readResponse(answers[2], QStringLiteral("printRaportDoiParam")).text.toLatin1()))
                .contains(QStringLiteral("Cuie")),
            answers[2].left(400).constData());
        try {
            yrk::soap::readResponse(answers[0], QStringLiteral("printDoc"));
            QFAIL("the locked table was read");
        } catch (const yrk::soap::SoapFault& f) {
            QCOMPARE(f.message(), ReportService::BusyMessage);
        }
        // The others did not wait for the lock; the locked one waited its
        // bound, not for ever.
        QVERIFY2(calls[1].doneAt < calls[0].doneAt && calls[2].doneAt < calls[0].doneAt,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(calls[0].doneAt).arg(calls[1].doneAt).arg(calls[2].doneAt)));
        // The clock started before the request was posted, so the time includes the whole lock
        // wait; a smaller value would mean the fault did not come from that wait.
        QVERIFY2(calls[0].doneAt >= kLockWaitMs, qPrintable(QString::number(calls[0].doneAt)));
    }

    // What connections may hold is bounded: their number, the bytes they
    // buffer and the time a request takes to arrive. Past a bound the
    // connection is answered and closed, the ones within it served.
    void connectionsAreBounded()
    {
        // Small enough to reach each bound quickly: three connections, 1 MiB held by all of them
        // together, and 1.5 s for a request to arrive.
        yrk::reportservice::ServerLimits limits;
        limits.workers = 2;
        limits.maxConnections = 3;
        limits.maxBuffered = 1024 * 1024;
        limits.readTimeoutMs = 1500;
        HttpServer http(*m_service, limits);
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));

        // Three connections that send nothing are held; the fourth is refused at once.
        std::array<QTcpSocket, 3> idle;
        std::array<QByteArray, 3> idleGot;
        for (int i = 0; i < 3; ++i) {
            connect(&idle[i], &QTcpSocket::readyRead, this, [&, i] { idleGot[i] += idle[i].readAll(); });
            idle[i].connectToHost(QHostAddress::LocalHost, http.port());
            // Waits until the server has counted the connection before opening the next one.
            // Otherwise the extra one might be counted before these three and one of them be
            // refused in its place.
            QTRY_COMPARE(http.connectionCount(), i + 1);
        }
        const QByteArray fourth = exchange(http.port(), QByteArray());
        QVERIFY2(fourth.startsWith("HTTP/1.1 503 "), fourth.constData());
        QVERIFY(fourth.contains("Serviciul de rapoarte este ocupat; incercati din nou."));
        // The idle ones are answered that their request did not come, and closed.
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE_WITH_TIMEOUT(idle[i].state(), QAbstractSocket::UnconnectedState, limits.readTimeoutMs + 5000);
            idleGot[i] += idle[i].readAll();
            QVERIFY2(idleGot[i].startsWith("HTTP/1.1 408 "), idleGot[i].constData());
        }
        // The slots must be free again before the next step, or its connection could be refused
        // for their number instead of being judged by its body.
        QTRY_COMPARE(http.connectionCount(), 0);

        // A body half sent is not waited on for ever.
        const QByteArray head = "POST " + HttpServer::Path.toUtf8() + " HTTP/1.1\r\nHost: a\r\nContent-Length: ";
        // Announces 100 bytes and sends 14. The time allowed to exchange() is longer than the read
        // time, so the 408 can arrive before the test stops listening.
        const QByteArray half = exchange(http.port(), head + "100\r\n\r\n<soap:Envelope", limits.readTimeoutMs + 5000);
        QVERIFY2(half.startsWith("HTTP/1.1 408 "), half.constData());

        // A body larger than all connections may hold together is refused
        // as it comes, not read whole.
        const qint64 big = limits.maxBuffered + 512 * 1024;
        // The body is 1,572,864 bytes against a bound of 1,048,576, so it cannot fit even with no
        // other connection open.
        const QByteArray tooMuch =
            exchange(http.port(), head + QByteArray::number(big) + "\r\n\r\n" + QByteArray(big, 'x'));
        QVERIFY2(tooMuch.startsWith("HTTP/1.1 503 "), tooMuch.left(200).constData());

        // Within the bounds the service answers.
        const QByteArray version = envelopeOf([](YrkWebReport& c) { c.version(); });
        // `head` ends just after "Content-Length: ", so the length, the blank line and the body
        // complete it.
        const QByteArray ok = exchange(http.port(), head + QByteArray::number(version.size()) + "\r\n\r\n" + version);
        QVERIFY2(ok.startsWith("HTTP/1.1 200 OK\r\n") && ok.contains("yrk-report-service 1.0"), ok.constData());
        QTRY_COMPARE(http.connectionCount(), 0);
    }
    // Callers that send a request and leave at once cost no work: what no
    // worker took yet is dropped unrun (and logged so), and a clerk's print
    // right after the flood comes at once.
    void aFloodOfLeavingCallersIsDroppedUnrun()
    {
        yrk::reportservice::ServerLimits limits;
        limits.workers = 2;
        HttpServer http(*m_service, limits);
        QStringList log;
        http.setLogSink([&](const QString& line) { log << line; });
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        accessClass nobody = access(QStringLiteral("FactFI_Standard"));
        // An issuer name used nowhere else, so the log lines of flood requests that were served
        // can be counted apart from the clerk's.
        nobody.user = QStringLiteral("NOBODY");
        nobody.password.reset();
        const QByteArray flood = httpRequest(envelopeOf([&](YrkWebReport& c) { c.printDoc(nobody, invoice()); }));

        constexpr int kCallers = 300;
        std::atomic<bool> sent = false;
        // The flood comes from another thread so that this one can go on running its event loop in
        // the wait below while the connections pour in.
        std::thread sender([&] {
            sendAndClose(http.port(), flood, kCallers);
            sent = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(sent, 20000);
        // Joined only after `sent` is seen, so this returns at once instead of blocking the event
        // loop.
        sender.join();
        // Every request is accounted for: dropped, refused, or served.
        const auto count = [&](const QString& what) { return int(log.filter(what).size()); };
        const QString dropped = QStringLiteral("nu a fost servita");
        const QString served = QStringLiteral("emitent NOBODY");
        const QString refused = QStringLiteral("refuzata");
        // Counts the three kinds of log line until they add up to 300. A request that left no
        // line, or two, would keep the sum from settling there and let the wait run out.
        QTRY_VERIFY_WITH_TIMEOUT(count(dropped) + count(served) + count(refused) == kCallers, 10000);
        // Hardly any ran: those a worker took before their caller's close
        // could be seen. The rest were dropped, or refused at a bound when
        // they came faster than their closes were read.
        const QString counts = QStringLiteral("dropped %1, served %2, refused %3")
                                   .arg(count(dropped))
                                   .arg(count(served))
                                   .arg(count(refused));
        // At most 30 of the 300 may have been served, and at least one must have been dropped, so
        // the case is known to have occurred.
        QVERIFY2(count(dropped) > 0 && count(served) <= kCallers / 10, qPrintable(counts));

        YrkWebReport clerk = clerkAt(http.port());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(clerk.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()).startsWith("%PDF"));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // Nothing of the flood runs after it.
        const int servedAfter = count(served);
        // Half a second of idling, so that a request still queued from the flood would have time
        // to run and raise the count.
        QTest::qWait(500);
        QCOMPARE(count(served), servedAfter);
        QTRY_COMPARE(http.connectionCount(), 0);
    }

    // Requests waiting for a worker are bounded, all together and per
    // address; past the bound the caller reads the service's busy sentence.
    void theQueueIsBounded()
    {
        yrk::reportservice::ServerLimits limits;
        limits.workers = 1;
        limits.maxQueued = 3;
        limits.maxQueuedPerAddress = 2;
        HttpServer http(*m_service, limits);
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        const QByteArray print = httpRequest(
            envelopeOf([&](YrkWebReport& c) { c.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()); }));
        std::unique_ptr<yrk::db::Connection> other = m_db->connect();
        other->execRaw(QStringLiteral("begin; lock table doc in access exclusive mode"));

        struct Caller {
            std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
            QByteArray got;
        };
        std::vector<Caller> callers;
        callers.reserve(6); // the sockets' handlers hold their places
        const auto call = [&](const char* from) {
            Caller& c = callers.emplace_back();
            QTcpSocket* s = c.socket.get();
            QByteArray* got = &c.got;
            connect(s, &QTcpSocket::readyRead, this, [s, got] { *got += s->readAll(); });
            s->bind(QHostAddress(QString::fromLatin1(from)));
            s->connectToHost(QHostAddress::LocalHost, http.port());
            // The socket is not connected yet; Qt keeps the bytes and sends them once it is.
            s->write(print);
            // Gives the server time to take in this request before the next, so the order of
            // arrival is the order of the calls.
            QTest::qWait(150);
        };
        // With one worker, three places in the queue and two per address, the calls go: 0 runs, 1
        // and 2 wait, 3 is refused because its address already has two waiting, 4 takes the third
        // place, and 5 is refused although its address has none, because all three are taken.
        call("127.0.0.1"); // runs, waiting for the lock
        call("127.0.0.1"); // waits for a worker
        call("127.0.0.1");
        call("127.0.0.1"); // its address holds its share
        call("127.0.0.2"); // another address still has room
        call("127.0.0.3"); // the queue is full
        const auto answer = [&](int i) {
            Caller& c = callers[size_t(i)];
            (void)QTest::qWaitFor([&] { return c.socket->state() == QAbstractSocket::UnconnectedState; }, 20000);
            return c.got + c.socket->readAll();
        };
        // These two are read while the lock is still held, which shows that they were refused
        // without waiting for a worker.
        for (const int refused : {3, 5}) {
            const QByteArray got = answer(refused);
            QVERIFY2(got.startsWith("HTTP/1.1 503 ") && got.endsWith(HttpServer::BusyText), got.constData());
        }
        // Must come before call 0 has waited its full 3 s for the lock, or it would answer with
        // the busy fault and not 200. The six calls take about 0.9 s.
        other->execRaw(QStringLiteral("rollback"));
        // Once the lock is gone the one under way and the queued ones are served.
        for (const int served : {0, 1, 2, 4})
            QVERIFY2(answer(served).startsWith("HTTP/1.1 200 "), answer(served).left(300).constData());
        QTRY_COMPARE(http.connectionCount(), 0);
    }

    // A connection whose caller left while its request was being served
    // has its statement stopped, counts against the cap until the work is
    // done, and its answer goes nowhere.
    void aConnectionCountsUntilItsWorkIsDone()
    {
        HttpServer http(*m_service);
        QStringList log;
        http.setLogSink([&](const QString& line) { log << line; });
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        std::unique_ptr<yrk::db::Connection> other = m_db->connect();
        other->execRaw(QStringLiteral("begin; lock table doc in access exclusive mode"));
        {
            QTcpSocket caller;
            caller.connectToHost(QHostAddress::LocalHost, http.port());
            caller.write(httpRequest(envelopeOf(
                [&](YrkWebReport& c) { c.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()); })));
            // Runs the event loop, so the request is really sent, and gives the worker time to
            // reach the locked table. Leaving earlier would test a request that no worker had
            // taken.
            QTest::qWait(400); // its worker waits for the lock by now
            // Drops the connection at once without waiting for an answer, as a caller whose
            // program ended would.
            caller.abort();
        }
        QElapsedTimer clock;
        clock.start();
        // The count falls only when the worker is done. The lock is still held at this point, so
        // the statement can end only by being stopped or by its own lock wait running out; the
        // next check tells which, with 1.5 s as the dividing line.
        QTRY_COMPARE_WITH_TIMEOUT(http.connectionCount(), 0, kLockWaitMs + 5000);
        // Stopped when its caller left, not when the lock's wait ran out.
        QVERIFY2(clock.elapsed() < kLockWaitMs / 2, qPrintable(QString::number(clock.elapsed())));
        other->execRaw(QStringLiteral("rollback"));
        // Exactly one line, since one caller left; it is written when the work ends, which may be
        // slightly after the count has dropped.
        QTRY_COMPARE(log.filter(QStringLiteral("(apelantul plecase)")).size(), 1);
    }

    // Guessing passwords is slowed: after a few failures each try of the
    // issuer waits longer, up to the bound; the right password still prints;
    // the log names the issuer, never a password.
    void guessingIsSlowed()
    {
        yrk::reportservice::ServerLimits limits;
        // Three failures of an issuer cost nothing, then the delay begins at 10 ms and stops
        // growing at 100 ms. The address has looser figures, so the issuer's delay is the one that
        // shows.
        limits.freeFailuresPerIssuer = 3;
        limits.freeFailuresPerAddress = 10;
        limits.loginDelayMs = 10;
        limits.loginDelayMaxMs = 100;
        limits.addressDelayMaxMs = 50;
        HttpServer http(*m_service, limits);
        QStringList log;
        http.setLogSink([&](const QString& line) { log << line; });
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        YrkWebReport clerk = clerkAt(http.port());
        const yrk::reportservice::LoginDelays delays(limits);
        // The arguments are the failures so far, the free ones and the upper bound. The first
        // failure past the free three costs 10 ms and the third 40, which fits a doubling each
        // time. The case of 49 failures makes sure the bound still holds where plain doubling
        // would have overflowed a 32-bit number.
        QCOMPARE(delays.delayAfter(3, 3, 100), 0);
        QCOMPARE(delays.delayAfter(4, 3, 100), 10);
        QCOMPARE(delays.delayAfter(6, 3, 100), 40);
        QCOMPARE(delays.delayAfter(49, 3, 100), 100);

        qint64 last = 0;
        for (int i = 1; i <= 50; ++i) {
            accessClass wrong = access(QStringLiteral("FactFI_Standard"));
            wrong.password = QStringLiteral("ghic%1").arg(i);
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(faultOf([&] { clerk.printDoc(wrong, invoice()); }),
                     QStringLiteral("Utilizatorul sau parola nu sunt acceptate de serviciul de rapoarte."));
            // Overwritten at each try, so what remains is the time of the 50th, which comes after
            // 49 failures and must have waited the full bound.
            last = clock.elapsed();
        }
        QVERIFY2(last >= limits.loginDelayMaxMs, qPrintable(QString::number(last)));
        // The issuer is still under delay here, so this print may be slow; it only has to succeed.
        // The second print below is the one that is timed.
        QVERIFY(clerk.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()).startsWith("%PDF"));
        // The success ended the delay.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(clerk.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()).startsWith("%PDF"));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        const QString all = log.join(u'\n');
        // One line per failed try, neither merged nor left out, however long the try was delayed.
        QCOMPARE(log.filter(QStringLiteral("emitent YRK -> Utilizatorul sau parola nu sunt acceptate")).size(), 50);
        QVERIFY2(!all.contains(QStringLiteral("ghic")) && !all.contains(QStringLiteral("kqz")), qPrintable(all));
    }

    // Tries of one issuer sent side by side are taken one at a time once
    // it is under delay, not all at once.
    void guessesSideBySideWaitTheirTurn()
    {
        yrk::reportservice::ServerLimits limits;
        // One free failure and a fixed delay, first and greatest both 200 ms, so the waiting time
        // can be worked out exactly.
        limits.freeFailuresPerIssuer = 1;
        limits.loginDelayMs = 200;
        limits.loginDelayMaxMs = 200;
        HttpServer http(*m_service, limits);
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        accessClass wrong = access(QStringLiteral("FactFI_Standard"));
        wrong.password = QStringLiteral("gresit");
        // The request is made once and sent as raw bytes, because a client object waits for each
        // answer and could not have several tries open at the same time.
        const QByteArray guess = httpRequest(envelopeOf([&](YrkWebReport& c) { c.printDoc(wrong, invoice()); }));
        for (int i = 0; i < 2; ++i)
            QVERIFY(exchange(http.port(), guess).startsWith("HTTP/1.1 500 "));
        constexpr int kSideBySide = 4; // as many as one address may have waiting
        // The limit is not set above, so this compares with the default; if the default changes,
        // the test says so here instead of failing on refused tries further down.
        QCOMPARE(kSideBySide, limits.maxDelayedPerAddress);
        std::array<QTcpSocket, kSideBySide> sockets;
        QElapsedTimer clock;
        clock.start();
        for (QTcpSocket& s : sockets) {
            s.connectToHost(QHostAddress::LocalHost, http.port());
            s.write(guess);
        }
        // connectToHost() takes each socket out of the unconnected state at once, so the condition
        // cannot hold before the server has answered and closed.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(sockets.begin(), sockets.end(),
                        [](const QTcpSocket& s) { return s.state() == QAbstractSocket::UnconnectedState; }),
            20000);
        // The first waited what was left of the delay, each other one a delay of its own.
        QVERIFY2(clock.elapsed() >= (kSideBySide - 1) * limits.loginDelayMs,
                 qPrintable(QString::number(clock.elapsed())));
        // This goes to m_http and not to the local server. The local server sees no success, so
        // its delay for the issuer is still in force for the part below.
        QVERIFY(m_client->printDoc(access(QStringLiteral("FactFI_Standard")), invoice()).startsWith("%PDF"));

        // Tries past those an address may have waiting are refused at once,
        // before any waiting one is answered: waiting tries never hold every
        // connection.
        constexpr int kMore = kSideBySide + 2; // one may be taken at once, then four wait
        std::array<QTcpSocket, kMore> more;
        std::array<QByteArray, kMore> got;
        std::array<qint64, kMore> at{};
        QElapsedTimer since;
        since.start();
        for (int i = 0; i < kMore; ++i) {
            connect(&more[i], &QTcpSocket::readyRead, this, [&, i] {
                // Only the first bytes set the time; later pieces of the same answer are added
                // without moving it.
                if (got[i].isEmpty())
                    at[i] = since.elapsed();
                got[i] += more[i].readAll();
            });
            more[i].connectToHost(QHostAddress::LocalHost, http.port());
            more[i].write(guess);
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(got.begin(), got.end(), [](const QByteArray& g) { return !g.isEmpty(); }),
                                 20000);
        qint64 lastBusy = -1;
        // Starting from the largest value lets min() work from the first answer on. lastBusy
        // starts at -1, so the final check also fails when nobody was refused.
        qint64 firstServed = LLONG_MAX;
        for (int i = 0; i < kMore; ++i) {
            if (got[i].startsWith("HTTP/1.1 503 ")) {
                QVERIFY(got[i].endsWith(HttpServer::BusyText));
                lastBusy = std::max(lastBusy, at[i]);
            } else if (got[i].startsWith("HTTP/1.1 500 ")) {
                // Status 500 carries the SOAP fault for the wrong password, so this try did wait
                // its turn and was judged; 503 means it was turned away before that.
                firstServed = std::min(firstServed, at[i]);
            }
        }
        QVERIFY2(lastBusy >= 0 && lastBusy < firstServed,
                 qPrintable(QStringLiteral("%1 %2").arg(lastBusy).arg(firstServed)));
    }

    // Callers that break off, or hold a connection and say nothing, leave
    // the service serving the next clerk.
    void brokenCallersLeaveItServing()
    {
        yrk::reportservice::ServerLimits limits;
        limits.readTimeoutMs = 3000;
        HttpServer http(*m_service, limits);
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        const QByteArray print = httpRequest(
            envelopeOf([&](YrkWebReport& c) { c.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()); }));
        // Headers sent, and then nothing.
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, http.port());
        // Cuts right after the blank line that ends the headers. The server knows from
        // Content-Length that a body is due and waits for it.
        silent.write(print.left(print.indexOf("\r\n\r\n") + 4));
        // Makes sure the silent connection is held before the others start, so it is there beside
        // them.
        QTRY_COMPARE(http.connectionCount(), 1);
        std::atomic<bool> sent = false;
        std::thread sender([&] {
            // Ten bytes short of the announced length, then closed: the server must see the close
            // and not wait for the rest.
            sendAndClose(http.port(), print.left(print.size() - 10), 5); // a body cut short
            sendAndClose(http.port(), QByteArray(), 1000);               // opened and closed
            sent = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(sent, 30000);
        sender.join();
        YrkWebReport clerk = clerkAt(http.port());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(clerk.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()).startsWith("%PDF"));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // The silent socket is still open on this side, so the count reaches 0 only when the
        // server itself ends it after its read time of 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(http.connectionCount(), 0, limits.readTimeoutMs + 5000);
    }

    // The caller's wait bounds the statements: a print whose caller waits
    // less than the service's own lock wait ends within the caller's time.
    void theCallersWaitBoundsTheWork()
    {
        const QByteArray print =
            envelopeOf([&](YrkWebReport& c) { c.printDoc(access(QStringLiteral("FactFI_Standard")), invoice()); });
        std::unique_ptr<yrk::db::Connection> other = m_db->connect();
        other->execRaw(QStringLiteral("begin; lock table doc in access exclusive mode"));
        QElapsedTimer clock;
        clock.start();
        // Calls the service directly, without HTTP, so the second argument is the only source of
        // the caller's wait. It is half the service's own lock wait of 3 s.
        const yrk::reportservice::ServiceAnswer answer = m_service->handle(print, 1500);
        const qint64 took = clock.elapsed();
        other->execRaw(QStringLiteral("rollback"));
        QVERIFY2(answer.body.contains(ReportService::BusyMessage.toUtf8()), answer.body.constData());
        // Ending just under 1500 ms is the point: an answer made when the caller's time is already
        // over would reach nobody.
        QVERIFY2(took < 1500 && took < kLockWaitMs, qPrintable(QString::number(took)));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included after the class; without it the program does not link.
YRK_TEST_MAIN(TstReportService)
#include "tst_reportservice.moc"
