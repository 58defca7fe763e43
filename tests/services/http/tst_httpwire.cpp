// The transports on the wire: what a local server receives (method, headers,
// multipart boundary and length, basic authentication, SOAP 1.2 content
// type), and how a silent or absent server is reported.

#include "../anaf/fakehttpserver.h"
#include "platform/soap/envelope.h"
#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"
#include "services/http/httptransport.h"

#include <QTcpServer>
#include <QTest>

using namespace yrk;
using namespace yrk::services;

namespace {

// One raw request cut into its parts. Header names are stored in lower case, so look-ups must use
// lower case too, and a header sent twice keeps its last value.
struct Received {
    QByteArray requestLine;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// Expects a complete request: the first empty line, CR LF CR LF, separates the headers from the
// body, and the text must contain it.
Received parse(const QByteArray& raw)
{
    Received r;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Splitting at LF leaves a CR at the end of the lines, which the trimming below removes.
    const QList<QByteArray> lines = raw.left(end).split('\n');
    r.requestLine = lines.first().trimmed();
    for (const QByteArray& line : lines.mid(1)) {
        // The first colon ends the name, so a value with colons of its own, such as a host with
        // its port, stays whole.
        const qsizetype colon = line.indexOf(':');
        r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Skips the four bytes of the separator. The rest is taken untouched, since the body may
    // itself contain empty lines, as a multipart body does.
    r.body = raw.mid(end + 4);
    return r;
}

} // namespace

// Sends real requests to a server on this machine and checks the bytes that arrived, so that what
// libcurl adds or changes is covered as well.
class TstHttpWire : public QObject {
    Q_OBJECT

private slots:
    void multipartPostWithBasicAuthentication()
    {
        test::FakeHttpServer server;
        server.answer(200, "text/plain", "Reference 1=ok");
        // A fixed boundary makes the body predictable byte for byte. In the body it is preceded by
        // two more dashes, so the four dashes here become six there.
        MultipartForm form(QByteArrayLiteral("----YrkWireBoundary"));
        form.addField(QStringLiteral("cname_0"), QStringLiteral("Ştefan & Fiii"))
            .addFile(QStringLiteral("fisier"), QStringLiteral("a.csv"), "text/csv", QByteArray(",,\r\n\"x\"\r\n"));
        HttpRequest request;
        request.url = QString::fromLatin1(server.url("/cr/cr_applet_upload.php?"));
        request.contentType = form.contentType();
        request.body = form.body();
        request.timeoutMs = 5000;
        // The colon in the password is deliberate: basic authentication ends the user name at the
        // first colon, so "yrk.dpd:p:ass" still means the password "p:ass".
        request.setBasicAuth(QStringLiteral("yrk.dpd"), QStringLiteral("p:ass"));
        CurlHttpTransport transport;
        const HttpResponse response = transport.send(request);
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("Reference 1=ok"));

        QCOMPARE(server.requests().size(), 1);
        const Received r = parse(server.requests().first());
        // No method was set on the request, so this also fixes POST as the default.
        QCOMPARE(r.requestLine, QByteArray("POST /cr/cr_applet_upload.php? HTTP/1.1"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("multipart/form-data; boundary=----YrkWireBoundary"));
        QCOMPARE(r.headers.value("content-length"), QByteArray::number(form.body().size()));
        QCOMPARE(r.headers.value("authorization"), "Basic " + QByteArray("yrk.dpd:p:ass").toBase64());
        // libcurl can add "Expect: 100-continue" to a POST by itself and then wait for the
        // server's consent before sending the body.
        QVERIFY(!r.headers.contains("expect"));
        QCOMPARE(r.body, form.body());
        // The values travel raw: "&" and the UTF-8 letters are not escaped. The file ends with its
        // own CR LF and the delimiter brings another, hence the two in a row before the closing
        // boundary, which is marked by two trailing dashes.
        QCOMPARE(
            r.body,
            QByteArray("------YrkWireBoundary\r\nContent-Disposition: form-data; name=\"cname_0\"\r\n\r\n")
                + QStringLiteral("Ştefan & Fiii").toUtf8()
                + "\r\n------YrkWireBoundary\r\nContent-Disposition: form-data; name=\"fisier\"; filename=\"a.csv\"\r\n"
                  "Content-Type: text/csv\r\n\r\n,,\r\n\"x\"\r\n\r\n------YrkWireBoundary--\r\n");
    }

    void getAndDeleteCarryNoBody()
    {
        test::FakeHttpServer server;
        server.answer(200, "application/json", R"({"status":"success"})");
        CurlHttpTransport transport;
        HttpRequest request;
        request.method = HttpMethod::Get;
        // The brackets in the name stay as they are while the value is encoded: "1 2&3" becomes
        // "1%202%263". An unescaped "&" would start a new parameter.
        request.url = QString::fromLatin1(server.url("/awb/label?"))
                      + UrlQuery().add(QStringLiteral("awbs[]"), QStringLiteral("1 2&3")).text();
        request.setBearer(QStringLiteral("tok"));
        request.timeoutMs = 5000;
        transport.send(request);
        // The same request and transport are used again, so nothing of the GET may linger in the
        // DELETE that follows.
        request.method = HttpMethod::Delete;
        transport.send(request);
        const Received get = parse(server.requests().at(0));
        QCOMPARE(get.requestLine, QByteArray("GET /awb/label?awbs[]=1%202%263 HTTP/1.1"));
        QCOMPARE(get.headers.value("authorization"), QByteArray("Bearer tok"));
        QVERIFY(!get.headers.contains("content-length"));
        QCOMPARE(parse(server.requests().at(1)).requestLine, QByteArray("DELETE /awb/label?awbs[]=1%202%263 HTTP/1.1"));
    }

    // The two failures must be told apart by kind: a server that accepts but does not answer is a
    // Timeout, a port where nobody listens is Unreachable.
    void silentAndAbsentServers()
    {
        test::FakeHttpServer server;
        // The server stays silent for 3000 ms and the request gives up after 300 ms, so the
        // time-out surely comes first.
        server.setSilenceMs(3000);
        CurlHttpTransport transport;
        HttpRequest request;
        request.url = QString::fromLatin1(server.url("/login"));
        request.timeoutMs = 300;
        try {
            transport.send(request);
            QFAIL("a silent server was waited for");
        } catch (const HttpTransportError& e) {
            QCOMPARE(e.kind(), HttpTransportError::Timeout);
        }

        // Listening on port 0 lets the system choose a free port. Once closed, that port is known
        // to have no listener, so connecting to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        request.url = QStringLiteral("http://127.0.0.1:%1/login").arg(port);
        // The longer limit keeps the 300 ms from above from turning a refusal into a time-out.
        request.timeoutMs = 3000;
        try {
            transport.send(request);
            QFAIL("an absent server answered");
        } catch (const HttpTransportError& e) {
            QCOMPARE(e.kind(), HttpTransportError::Unreachable);
        }
    }

    // A line break inside a name or value would end the header early and let the rest pass as a
    // header of its own, here "X-Cont: altul".
    void headersWithControlCharactersAreNotSent_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CR LF in a token") << QByteArray("Authorization") << QByteArray("Bearer a\r\nX-Cont: altul");
        QTest::newRow("bare LF") << QByteArray("Authorization") << QByteArray("Bearer a\nX-Cont: altul");
        // The length is given because the literal would otherwise end at its NUL and the row would
        // test a plain "a".
        QTest::newRow("NUL") << QByteArray("X-Id") << QByteArray("a\0b", 3);
        QTest::newRow("line break in the name") << QByteArray("X-Id\r\nX-Cont") << QByteArray("a");
    }

    void headersWithControlCharactersAreNotSent()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        test::FakeHttpServer server;
        server.answer(200, "text/plain", "ok");
        HttpRequest request;
        request.url = QString::fromLatin1(server.url("/awb?key=k1"));
        // Values listed as secrets are masked in error texts: "key=k1" in the address appears as
        // "key=***" in the message.
        request.secrets = {QStringLiteral("k1")};
        request.timeoutMs = 3000;
        request.headers.append({name, value});
        CurlHttpTransport transport;
        try {
            transport.send(request);
            QFAIL("a header with a control character was sent");
        } catch (const HttpTransportError& e) {
            QCOMPARE(e.kind(), HttpTransportError::Other);
            // The message quotes the header's name but not its value, which may be a token.
            QCOMPARE(e.message(), QStringLiteral("Antetul HTTP \"%1\" al cererii catre http://127.0.0.1:%2/awb?key=*** "
                                                 "contine caractere de control si nu poate fi trimis.")
                                      .arg(QString::fromLatin1(name))
                                      .arg(server.port()));
        }
        // The refusal comes before anything is sent, so the server has seen no request at all.
        QCOMPARE(server.requests().size(), 0);
    }

    // The three ways to fail build their texts separately, so masking is checked in each. "%1"
    // stands for the server's address, which is known only once the test runs.
    void failureTextsShowNoSecret_data()
    {
        QTest::addColumn<int>("status"); // 0: no server; -1: a silent server
        QTest::addColumn<QString>("message");
        QTest::newRow("status")
            << 503 << "Serviciul web %1/shipment?username=u&password=***&id=1 a raspuns cu eroarea HTTP 503.";
        // The limit is 300 ms but the text says 1 second: a fraction is not shown as 0.
        QTest::newRow("silent") << -1
                                << "Serviciul web %1/shipment?username=u&password=***&id=1 nu a raspuns in 1 secunde.";
        // The text stops after the colon because the reason that follows comes from below; the
        // test therefore compares only the beginning.
        QTest::newRow("absent") << 0
                                << "Serviciul web %1/shipment?username=u&password=***&id=1 nu poate fi contactat: ";
    }

    void failureTextsShowNoSecret()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        // The "&", the slash and the blank make the encoded form differ from the plain one, so the
        // masking has to deal with the encoded form found in the address.
        const QString secret = QStringLiteral("p&s/1 x");
        auto server = std::make_unique<test::FakeHttpServer>();
        server->answer(status, "text/html", "<html>eroare</html>");
        if (status < 0)
            server->setSilenceMs(3000);
        // The address has to be taken while the server exists, because the next step may destroy
        // it to leave the port without a listener.
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server->port());
        if (status == 0)
            server.reset();
        HttpRequest request;
        request.method = HttpMethod::Get;
        const UrlQuery query = UrlQuery()
                                   .add(QStringLiteral("username"), QStringLiteral("u"))
                                   .addSecret(QStringLiteral("password"), secret)
                                   .add(QStringLiteral("id"), QStringLiteral("1"));
        request.url = base + QStringLiteral("/shipment?") + query.text();
        request.secrets = query.secrets();
        request.timeoutMs = status < 0 ? 300 : 3000;
        // Guards the test itself: if the address did not carry the password, its absence from the
        // message would prove nothing.
        QVERIFY(request.url.contains(UrlQuery::encode(secret)));
        CurlHttpTransport transport;
        QString text;
        try {
            // A silent or absent server makes send() throw; a 503 is a normal response that
            // requireSuccess() turns into the exception. If neither throws, the text stays empty
            // and the comparison below fails.
            requireSuccess(request, transport.send(request));
        } catch (const HttpTransportError& e) {
            text = e.message();
        }
        QVERIFY2(text.startsWith(message.arg(base)), qPrintable(text));
        QVERIFY2(!text.contains(secret) && !text.contains(UrlQuery::encode(secret)), qPrintable(text));
    }

    // SOAP 1.2 sends the sender's faults with 400 and the receiver's with
    // 500: both are read as faults. A web server's HTML error page is its
    // status, not a message of the service.
    void faultsAndErrorPagesAreToldApart_data()
    {
        // The prefix of the message names the expected kind of exception, "fault:" or "status:",
        // and the rest is its text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray fault = soap::fault12Envelope(QStringLiteral("soap:Sender"), QStringLiteral("Data lipseste"));
        QTest::newRow("1.2 sender fault, 400")
            << 400 << QByteArray("application/soap+xml; charset=utf-8") << fault << "fault:Data lipseste";
        QTest::newRow("1.2 receiver fault, 500")
            << 500 << QByteArray("application/soap+xml; charset=utf-8")
            << soap::fault12Envelope(QStringLiteral("soap:Receiver"), QStringLiteral("Baza oprita"))
            << "fault:Baza oprita";
        QTest::newRow("HTML page, 500") << 500 << QByteArray("text/html")
                                        << QByteArray("<html><body><h1>Internal Server Error</h1></body></html>")
                                        << "status:Serviciul web a raspuns cu o eroare (cod HTTP 500).";
        QTest::newRow("HTML page, 400") << 400 << QByteArray("text/html; charset=iso-8859-1")
                                        << QByteArray("<html><body>Bad Request</body></html>")
                                        << "status:Serviciul web a raspuns cu o eroare (cod HTTP 400).";
        // The content type promises SOAP, but without a body there is no fault to read, so the
        // HTTP status is what gets reported.
        QTest::newRow("empty 500") << 500 << QByteArray("application/soap+xml") << QByteArray()
                                   << "status:Serviciul web a raspuns cu o eroare (cod HTTP 500).";
    }

    void faultsAndErrorPagesAreToldApart()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        test::FakeHttpServer server;
        server.answer(status, contentType, body);
        const QUrl url(QString::fromLatin1(server.url("/Service.asmx")));
        soap::HttpSoapTransport transport;
        // Records which handler ran, so a single comparison checks both the kind of failure and
        // its text. "answer" and "other:" match no row and therefore fail the test.
        QString outcome;
        try {
            const QByteArray answer =
                transport.post(url, QStringLiteral("urn:x/Get"), "<e/>", 5000, soap::SoapVersion::Soap12);
            soap::readResponseElement(answer, QStringLiteral("Get"));
            outcome = QStringLiteral("answer");
        } catch (const soap::SoapFault& e) {
            outcome = QStringLiteral("fault:") + e.message();
        } catch (const soap::TransportError& e) {
            QCOMPARE(e.kind(), soap::TransportError::HttpStatus);
            QCOMPARE(e.httpStatus(), status);
            outcome = QStringLiteral("status:") + e.message();
        } catch (const soap::SoapError& e) {
            outcome = QStringLiteral("other:") + e.message();
        }
        QCOMPARE(outcome, message);
    }

    // SOAP 1.1 names the action in a SOAPAction header, SOAP 1.2 in a parameter of the content
    // type. A 1.2 request must use the latter and leave the old header out.
    void soap12CarriesTheActionInTheContentType()
    {
        test::FakeHttpServer server;
        server.answer(200, "application/soap+xml; charset=utf-8", "<ok/>");
        soap::HttpSoapTransport transport;
        const QByteArray envelope = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"/>";
        // The answer is no SOAP envelope, yet it comes back byte for byte: post() hands over a
        // successful body without interpreting it.
        QCOMPARE(transport.post(QUrl(QString::fromLatin1(server.url("/IntegrationService.asmx"))),
                                QStringLiteral("UrgentCurier/LoginUser"), envelope, 5000, soap::SoapVersion::Soap12),
                 QByteArray("<ok/>"));
        const Received r = parse(server.requests().first());
        QCOMPARE(r.requestLine, QByteArray("POST /IntegrationService.asmx HTTP/1.1"));
        QCOMPARE(r.headers.value("content-type"),
                 QByteArray("application/soap+xml; charset=utf-8; action=\"UrgentCurier/LoginUser\""));
        QVERIFY(!r.headers.contains("soapaction"));
        QCOMPARE(r.body, envelope);
    }
};

// No window is needed, so the tests run without a display.
QTEST_GUILESS_MAIN(TstHttpWire)
#include "tst_httpwire.moc"
