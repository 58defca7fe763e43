// The server function that reads the national bank's rates, from a file on
// the database server or from an http address, and says what is wrong with
// a source it cannot use.

#include "nomfixture.h"

#include "platform/db/error.h"
#include "support/testmain.h"

#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

using namespace yrk;

namespace {

// An http server on a thread of its own (the test's thread waits inside the
// statement while the database server downloads): "/curs.xml" gives the
// body, anything else 404.
class RatesServer : public QThread {
public:
    // The body is set before the thread starts and is not changed afterwards, so run() can read it
    // without a lock.
    explicit RatesServer(QByteArray body) : m_body(std::move(body)) {}
    ~RatesServer() override
    {
        // quit() ends the event loop in run(), and wait() blocks until run() has returned. A
        // QThread must not be destroyed while its thread is still running.
        quit();
        wait();
    }
    // Starts the thread and blocks until run() has stored its port, so the returned number can go
    // straight into an address. Call it once per object: run() releases the semaphore a single
    // time, and a second call while the thread runs would wait forever.
    quint16 startServing()
    {
        start();
        m_ready.acquire();
        return m_port;
    }

protected:
    void run() override
    {
        // Created inside run() so that the server and its sockets belong to this thread, whose
        // event loop delivers their signals.
        QTcpServer server;
        // Port 0 lets the system pick a free port, so a port already in use cannot make the test
        // fail.
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [&server, this] {
            // One newConnection signal can stand for several waiting connections, so the loop
            // takes them until none is left.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, [s, this] {
                    const QByteArray request = s->readAll();
                    // The space after the path makes the match exact: "GET /lipsa.xml" and "GET
                    // /curs.xml?x=1" both get the 404 answer.
                    const bool found = request.startsWith("GET /curs.xml ");
                    const QByteArray body = found ? m_body : QByteArray("not here");
                    // The length is taken from the body chosen above, so the 404 answer announces
                    // 8 bytes for "not here".
                    s->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                             + QByteArray("Content-Type: text/xml\r\nConnection: close\r\nContent-Length: ")
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // The socket closes only after the pending bytes are written, so the answer is
                    // not cut off.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Released only once the port is stored and the handler connected. A client that connects
        // before exec() starts simply waits in the listen queue.
        m_ready.release();
        exec();
    }

private:
    QByteArray m_body;
    QSemaphore m_ready;
    // Written by the server thread and read by the test's thread.
    std::atomic<quint16> m_port{0};
};

QByteArray sampleFile()
{
    QFile f(QStringLiteral(YRK_SOURCE_DIR "/db/samples/curs_bnr.xml"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Each test stores a source in config_yrk and then queries o_curs_bnr(), which takes no arguments.
// The setting must therefore be written before the query, and a file source must be readable by
// the database server, not just by the test.
class TstOCursBnr : public QObject {
    Q_OBJECT
    test::NomFixture fx;
    std::unique_ptr<QTemporaryDir> m_dir;

    void setSource(const QString& source)
    {
        // There is no where clause, so every row of config_yrk gets the source. It is passed as a
        // parameter, so quotes in it arrive unchanged, which the last test relies on.
        fx.exec("update config_yrk set sursa_curs_bnr = :s", db::Params{{"s", source}});
    }
    // Writes to the same name on each call, replacing the earlier content, so a test has one
    // source file at a time. The returned path is what setSource() needs.
    QString writeFile(const QByteArray& content)
    {
        const QString path = m_dir->filePath("curs.xml");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        f.close();
        // The database server may run under another account, so group and others need read
        // permission.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return path;
    }
    QString failureOf(const QString& sql)
    {
        // A statement that succeeds gives a marker text instead of an empty string, so a missing
        // error shows up clearly in the failed comparison.
        try {
            fx.exec(sql);
        } catch (const db::DbError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

private slots:
    void init()
    {
        fx.setUp();
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/nom-bnr-XXXXXX"));
        // QTemporaryDir creates a directory that only its owner can enter. Without the execute
        // bits for the others, the server could not open the file inside, whatever the file's own
        // permissions.
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    void cleanup()
    {
        fx.tearDown();
        m_dir.reset();
    }

    void theShippedSampleGivesTheDaysRatesPerUnit()
    {
        setSource(writeFile(sampleFile()));
        QCOMPARE(fx.scalar("select count(*) from o_curs_bnr()").toInt(), 31);
        // Comparing as text checks the number of decimals too: EUR keeps four and JPY six, which a
        // comparison of doubles would not show.
        QCOMPARE(fx.column("select data_curs || ' ' || moneda || ' ' || curs_bnr from o_curs_bnr() "
                           "where moneda in ('EUR', 'JPY', 'XAU') order by moneda"),
                 (QStringList{"2025-03-14 EUR 4.9763", "2025-03-14 JPY 0.030812", "2025-03-14 XAU 446.3812"}));
    }

    void aFileAddressedAsFileUrlIsRead()
    {
        setSource("file://" + writeFile(sampleFile()));
        QCOMPARE(fx.scalar("select count(*) from o_curs_bnr() where moneda = 'USD'").toInt(), 1);
    }

    void everyDayOfAFileOfSeveralDaysComesBack()
    {
        setSource(writeFile(R"(<DataSet><Body>
            <Cube date="2025-01-02"><Rate currency="EUR">4.9741</Rate><Rate currency="USD">4.8012</Rate></Cube>
            <Cube date="2025-01-03"><Rate currency="EUR">4.9742</Rate></Cube>
            </Body></DataSet>)"));
        // Sorting by the joined text puts the date first and then the currency, so the expected
        // order does not depend on the order in which the function returns the rows.
        QCOMPARE(fx.column("select data_curs || ' ' || moneda || ' ' || curs_bnr from o_curs_bnr() order by 1"),
                 (QStringList{"2025-01-02 EUR 4.9741", "2025-01-02 USD 4.8012", "2025-01-03 EUR 4.9742"}));
    }

    void unusableSources_data()
    {
        // QByteArray() is null, while QByteArray("") is empty but not null. That difference
        // separates the "missing file" row from the "empty file" row.
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("message");    // the beginning of the server's message
        QTest::newRow("missing file") << QByteArray() << "Fisierul cursurilor BNR nu exista: ";
        QTest::newRow("empty file") << QByteArray("") << "Fisierul cursurilor BNR este gol.";
        QTest::newRow("cut short") << QByteArray("<DataSet><Body><Cube date=\"2025-03-14\"><Rate")
                                   << "Fisierul cursurilor BNR nu este un XML valid: ";
        QTest::newRow("not the bank's format")
            << QByteArray("<html><body>Service unavailable</body></html>")
            << "Fisierul cursurilor BNR nu are formatul BNR: lipseste elementul DataSet.";
        QTest::newRow("no day") << QByteArray(
            "<DataSet><Header/><Body><Subject>Reference rates</Subject></Body></DataSet>")
                                << "Fisierul cursurilor BNR nu contine nici o zi de curs (DataSet/Body/Cube).";
        // An absent attribute is reported as an empty value, hence the pair of quotes at the end
        // of this message and of the next one.
        QTest::newRow("day without date")
            << QByteArray("<DataSet><Body><Cube><Rate currency=\"EUR\">4.97</Rate></Cube></Body></DataSet>")
            << "Fisierul cursurilor BNR are o zi fara data valida: \"\".";
        QTest::newRow("rate without currency")
            << QByteArray("<DataSet><Body><Cube date=\"2025-03-14\"><Rate>4.97</Rate></Cube></Body></DataSet>")
            << "Fisierul cursurilor BNR are un curs fara cod de moneda valid: \"\".";
        QTest::newRow("rate not a number")
            << QByteArray("<DataSet><Body><Cube date=\"2025-03-14\"><Rate currency=\"EUR\">n/a</Rate></Cube></Body>"
                          "</DataSet>")
            << "Cursul monedei EUR din 2025-03-14 nu este un numar: \"n/a\".";
        // The rate 1.2 is a valid number, so only the multiplier can cause the refusal.
        QTest::newRow("multiplier zero")
            << QByteArray("<DataSet><Body><Cube date=\"2025-03-14\"><Rate currency=\"HUF\" multiplier=\"0\">1.2"
                          "</Rate></Cube></Body></DataSet>")
            << "Multiplicatorul monedei HUF din 2025-03-14 nu este un numar intreg pozitiv: \"0\".";
    }
    void unusableSources()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // The file is written even for the null row and then removed, which leaves a valid path in
        // an existing directory with nothing at its end.
        const QString path = writeFile(content);
        if (content.isNull())
            QFile::remove(path);
        setSource(path);
        const QString error = failureOf("select * from o_curs_bnr()");
        // Only the beginning is compared, because some messages go on with the path or the
        // parser's own text. The full message is printed on failure.
        QVERIFY2(error.startsWith(message), qPrintable(error));
    }

    void noSourceConfigured()
    {
        // Two spaces, not an empty string: a blank source must count as not configured.
        setSource("  ");
        QCOMPARE(failureOf("select * from o_curs_bnr()"),
                 QString("Sursa cursurilor BNR nu este configurata (config_yrk.sursa_curs_bnr)."));
    }

    void anHttpAddressIsDownloadedByTheServer()
    {
        RatesServer server(sampleFile());
        const quint16 port = server.startServing();
        setSource(QStringLiteral("http://127.0.0.1:%1/curs.xml").arg(port));
        QCOMPARE(fx.scalar("select curs_bnr from o_curs_bnr() where moneda = 'EUR'").toDouble(), 4.9763);

        // The same server is still listening, so this failure comes from the 404 answer and not
        // from a refused connection.
        setSource(QStringLiteral("http://127.0.0.1:%1/lipsa.xml").arg(port));
        const QString error = failureOf("select * from o_curs_bnr()");
        QVERIFY2(error.startsWith(QStringLiteral("Descarcarea cursurilor BNR de la http://127.0.0.1:%1/lipsa.xml a "
                                                 "esuat: ")
                                      .arg(port)),
                 qPrintable(error));
    }

    void anAddressThatIsNotAPlainUrlNeverReachesTheShell()
    {
        setSource("http://127.0.0.1/x'; touch /tmp/nom-pwned; '");
        // The refusal repeats the source unchanged between quotes, so the expected text contains
        // the whole address.
        QCOMPARE(failureOf("select * from o_curs_bnr()"),
                 QString("Adresa cursurilor BNR nu este o adresa http(s) valida: "
                         "\"http://127.0.0.1/x'; touch /tmp/nom-pwned; '\"."));
        // The name is fixed, so a file of that name already present in /tmp also fails this check.
        QVERIFY(!QFile::exists("/tmp/nom-pwned"));
    }
};

YRK_TEST_MAIN(TstOCursBnr)
#include "tst_o_curs_bnr.moc"
