/*
 * Posts envelopes through HttpSoapTransport to a small TCP server in the same process, so real
 * bytes cross a loopback socket. A test scripts the peer's raw reply, calls post(), then compares
 * the returned body or the kind, status and message of the TransportError. The peer lives in the
 * test's own thread, so it can answer only while the call lets events run. What shapes the answer
 * is therefore set before the call, and the record of the request is read after it.
 */
#include "platform/soap/soaptransport.h"
#include "services/yrkwebreport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using yrk::soap::HttpSoapTransport;
using yrk::soap::TransportError;

namespace {

// The length is counted in bytes from the body itself, so "<ok/>" is announced as 5. An empty
// content type leaves that header out altogether.
QByteArray httpReply(int status, const QByteArray& reason, const QByteArray& contentType, const QByteArray& body)
{
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!contentType.isEmpty())
        r += "Content-Type: " + contentType + "\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

// A web server in this process that records the raw request and answers
// with a scripted raw reply, after a delay, or not at all.
class RawHttpPeer : public QObject {
public:
    // Grows over reads and connections and is not emptied after a normal answer, so a test that
    // sends a second request clears it first.
    QByteArray received;
    QByteArray reply;
    int delayMs = 0;
    // The request is still counted, but the connection stays open and unanswered, so the caller
    // has to run into its own time limit.
    bool silent = false;
    bool closeWithoutAnswer = false;
    int requests = 0; // whole requests received

    // Port 0 lets the system pick a free port; url() reads the chosen one back, so tests do not
    // collide on a fixed number.
    RawHttpPeer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, hence the loop until none is
            // left. The sockets are children of the server and go away with it.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/ZaruZovivaRivizod/YrkWebReportService?WSDL")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    // TCP may deliver a request in pieces, so this returns until the blank line and the announced
    // number of body bytes are in. With the blank line at offset 200 and a length of 150, it waits
    // for 354 bytes.
    void onRead(QTcpSocket* s)
    {
        received += s->readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        // Splitting at the line feed leaves a carriage return on the value, which trimmed() takes
        // off; 15 is the length of "content-length:" with its colon. Without that header the body
        // counts as empty.
        for (const QByteArray& line : received.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (received.size() < end + 4 + length)
            return;
        // Counted before the silent and closing branches, so noAnswer() can tell in both cases how
        // often the request was sent.
        ++requests;
        if (silent)
            return;
        if (closeWithoutAnswer) {
            // A repeated request would then be parsed from its own first byte and counted as a
            // second one.
            received.clear();
            s->abort();
            return;
        }
        // The socket may be gone by the time the delay ends; the guarded pointer is then null and
        // the answer is dropped.
        QPointer<QTcpSocket> socket(s);
        QTimer::singleShot(delayMs, this, [this, socket] {
            if (!socket)
                return;
            socket->write(reply);
            // Closes after the buffered reply has been written, whereas abort() would throw it
            // away.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
};

const QByteArray kEnvelope =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><ns1:version xmlns:ns1="http://yrkWebReport/"/></soap:Body></soap:Envelope>)";

QByteArray versionAnswer(const QByteArray& text)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><ns2:versionResponse xmlns:ns2="http://yrkWebReport/"><return>)"
           + text + "</return></ns2:versionResponse></soap:Body></soap:Envelope>";
}

} // namespace

// QTest runs a slot once for each row that the slot of the same name ending in _data has added.
class TstSoapHttp : public QObject {
    Q_OBJECT

private slots:
    void requestOnTheWire()
    {
        RawHttpPeer peer;
        peer.reply = httpReply(200, "OK", "text/xml; charset=utf-8", "<ok/>");
        HttpSoapTransport transport;
        QCOMPARE(transport.post(peer.url(), QString(), kEnvelope, 5000), QByteArray("<ok/>"));

        const qsizetype end = peer.received.indexOf("\r\n\r\n");
        const QList<QByteArray> head = peer.received.left(end).split('\n');
        QCOMPARE(head.first().trimmed(), QByteArray("POST /ZaruZovivaRivizod/YrkWebReportService?WSDL HTTP/1.1"));
        QHash<QByteArray, QByteArray> headers;
        for (const QByteArray& line : head.mid(1)) {
            // Cut at the first colon, since a value such as the host with its port holds another
            // one. Names are lowered because HTTP ignores their case.
            const qsizetype colon = line.indexOf(':');
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        QCOMPARE(headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
        // The empty action given to post() must still travel, as a pair of quotes.
        QVERIFY(headers.contains("soapaction"));
        QCOMPARE(headers.value("soapaction"), QByteArray("\"\""));
        QCOMPARE(headers.value("content-length"), QByteArray::number(kEnvelope.size()));
        // The server is told how long the call waits.
        QCOMPARE(headers.value("x-client-timeout-ms"), QByteArray("5000"));
        QCOMPARE(peer.received.mid(end + 4), kEnvelope);
    }

    // SOAP 1.1 sends faults with status 500, so a fault body is returned like an answer and left
    // for the caller to parse.
    void faultComesBackWithStatus500()
    {
        RawHttpPeer peer;
        const QByteArray fault = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                 "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring>"
                                 "</soap:Fault></soap:Body></soap:Envelope>";
        peer.reply = httpReply(500, "Internal Server Error", "text/xml; charset=utf-8", fault);
        HttpSoapTransport transport;
        QCOMPARE(transport.post(peer.url(), QString(), kEnvelope, 5000), fault);
    }

    // The clerk reads the sentence the server wrote for people, or the
    // program's own: never the address, the reason phrase or a web page.
    void statusWithoutFault_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString code = QStringLiteral("Serviciul web a raspuns cu o eroare (cod HTTP %1).");
        QTest::newRow("500 with a web page")
            << httpReply(500, "Internal Server Error", "text/html", "<html>Ceva nu a mers bine</html>") << 500
            << code.arg(500);
        // The line feed that ends the body is not part of the expected message.
        QTest::newRow("503 with the service's sentence")
            << httpReply(503, "Service Unavailable", "text/plain; charset=utf-8",
                         "Serviciul de rapoarte este ocupat; incercati din nou.\n")
            << 503 << "Serviciul de rapoarte este ocupat; incercati din nou.";
        QTest::newRow("404 with a sentence")
            << httpReply(404, "Not Found", "text/plain", "Adresa nu este a serviciului.") << 404
            << "Adresa nu este a serviciului.";
        QTest::newRow("404 without a body") << httpReply(404, "Not Found", "text/plain", "") << 404 << code.arg(404);
        // 0xff cannot occur in UTF-8, so this body is not shown although it is declared as plain
        // text.
        QTest::newRow("a text that is not text")
            << httpReply(502, "Bad Gateway", "text/plain", QByteArray("\xff\xfe\x01x", 4)) << 502 << code.arg(502);
        // Written by hand because httpReply() cannot add a Location header. Following it would
        // lead to port 1 and lose the expected status 302.
        QTest::newRow("redirect is not followed")
            << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/alt\r\nContent-Length: 0\r\n"
                          "Connection: close\r\n\r\n")
            << 302 << code.arg(302);
    }

    void statusWithoutFault()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        RawHttpPeer peer;
        peer.reply = reply;
        HttpSoapTransport transport;
        try {
            transport.post(peer.url(), QString(), kEnvelope, 5000);
            QFAIL("no error");
        } catch (const TransportError& e) {
            QCOMPARE(e.kind(), TransportError::HttpStatus);
            QCOMPARE(e.httpStatus(), status);
            QCOMPARE(e.message(), message);
        }
    }

    // No answer: the program's sentence, sent once, the time kept.
    void noAnswer_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The call waits 300 ms, which the sentence gives as 1 second, not 0.
        QTest::newRow("silent") << "silent" << int(TransportError::Timeout)
                                << "Serviciul web nu a raspuns in 1 secunde.";
        QTest::newRow("closed without an answer")
            << "closes" << int(TransportError::Unreachable)
            << "Serviciul web a inchis legatura fara sa raspunda; cererea nu a fost trimisa din nou. Incercati din "
               "nou peste putin timp.";
        QTest::newRow("nobody listening") << "absent" << int(TransportError::Unreachable)
                                          << "Serviciul web nu poate fi contactat: nu este pornit sau adresa lui "
                                             "nu este corecta.";
    }

    void noAnswer()
    {
        QFETCH(QString, peer);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // Held by pointer so that the "absent" row can destroy the peer once its address has been
        // taken.
        auto raw = std::make_unique<RawHttpPeer>();
        raw->silent = peer == QLatin1String("silent");
        raw->closeWithoutAnswer = peer == QLatin1String("closes");
        QUrl url = raw->url();
        if (peer == QLatin1String("absent"))
            raw.reset(); // its port is closed now
        HttpSoapTransport transport;
        QElapsedTimer clock;
        clock.start();
        try {
            transport.post(url, QString(), kEnvelope, 300);
            QFAIL("no error");
        } catch (const TransportError& e) {
            QCOMPARE(int(e.kind()), kind);
            QCOMPARE(e.message(), message);
        }
        QVERIFY(clock.elapsed() < 5000);
        // The lower bound shows that the wait was really used, with 50 ms of slack below the 300
        // asked for.
        if (raw && raw->silent)
            QVERIFY(clock.elapsed() >= 250);
        if (raw)
            QCOMPARE(raw->requests, 1);
    }

    // No peer is started here: an address without a host or with another scheme is refused as a
    // matter of settings, not of the network.
    void incompleteAddress_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::newRow("empty") << QUrl();
        QTest::newRow("no host") << QUrl(QStringLiteral("http:///ZaruZovivaRivizod/YrkWebReportService"));
        QTest::newRow("not http") << QUrl(QStringLiteral("ftp://127.0.0.1/x"));
    }

    void incompleteAddress()
    {
        QFETCH(QUrl, url);
        HttpSoapTransport transport;
        try {
            transport.post(url, QString(), kEnvelope, 1000);
            QFAIL("no error");
        } catch (const TransportError& e) {
            QCOMPARE(e.kind(), TransportError::NotConfigured);
        }
    }

    // A short time-out given to one call does not cut the next one short.
    void shortTimeoutDoesNotStay()
    {
        // The answer takes 600 ms: too long for the first call with its 200, but within the
        // default limit of the second, which goes through the same transport.
        RawHttpPeer peer;
        peer.delayMs = 600;
        peer.reply = httpReply(200, "OK", "text/xml", versionAnswer("1.0"));
        yrk::services::YrkWebReport client(std::make_shared<HttpSoapTransport>());
        client.setUrl(peer.url());
        QVERIFY_THROWS_EXCEPTION(TransportError, client.version(200));
        // Otherwise the first request's headers would still stand in front, and the second would
        // pass as complete on its first bytes.
        peer.received.clear();
        QCOMPARE(client.version(), QStringLiteral("1.0"));
    }
};

// Sockets and timers need an application object and its events, but no display.
QTEST_GUILESS_MAIN(TstSoapHttp)
#include "tst_soaphttp.moc"
