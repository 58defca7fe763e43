// The transports on the wire: what a local server receives (method, headers,
// multipart boundary and length, basic authentication, SOAP 1.2 content
// type), and how a silent or absent server is reported.

#include "../anaf/fakehttpserver.h"
#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"
#include "services/http/httptransport.h"

#include <QTcpServer>
#include <QTest>

using namespace yrk;
using namespace yrk::services;

namespace {

struct Received {
    QByteArray requestLine;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

Received parse(const QByteArray& raw)
{
    Received r;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = raw.left(end).split('\n');
    r.requestLine = lines.first().trimmed();
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    r.body = raw.mid(end + 4);
    return r;
}

} // namespace

class TstHttpWire : public QObject {
    Q_OBJECT

private slots:
    void multipartPostWithBasicAuthentication()
    {
        test::FakeHttpServer server;
        server.answer(200, "text/plain", "Reference 1=ok");
        MultipartForm form(QByteArrayLiteral("----YrkWireBoundary"));
        form.addField(QStringLiteral("cname_0"), QStringLiteral("Ştefan & Fiii"))
            .addFile(QStringLiteral("fisier"), QStringLiteral("a.csv"), "text/csv", QByteArray(",,\r\n\"x\"\r\n"));
        HttpRequest request;
        request.url = QString::fromLatin1(server.url("/cr/cr_applet_upload.php?"));
        request.contentType = form.contentType();
        request.body = form.body();
        request.timeoutMs = 5000;
        request.setBasicAuth(QStringLiteral("yrk.dpd"), QStringLiteral("p:ass"));
        CurlHttpTransport transport;
        const HttpResponse response = transport.send(request);
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("Reference 1=ok"));

        QCOMPARE(server.requests().size(), 1);
        const Received r = parse(server.requests().first());
        QCOMPARE(r.requestLine, QByteArray("POST /cr/cr_applet_upload.php? HTTP/1.1"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("multipart/form-data; boundary=----YrkWireBoundary"));
        QCOMPARE(r.headers.value("content-length"), QByteArray::number(form.body().size()));
        QCOMPARE(r.headers.value("authorization"), "Basic " + QByteArray("yrk.dpd:p:ass").toBase64());
        QVERIFY(!r.headers.contains("expect"));
        QCOMPARE(r.body, form.body());
        QCOMPARE(r.body,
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
        request.url = QString::fromLatin1(server.url("/awb/label?")) + UrlQuery().add(QStringLiteral("awbs[]"), QStringLiteral("1 2&3")).text();
        request.setBearer(QStringLiteral("tok"));
        request.timeoutMs = 5000;
        transport.send(request);
        request.method = HttpMethod::Delete;
        transport.send(request);
        const Received get = parse(server.requests().at(0));
        QCOMPARE(get.requestLine, QByteArray("GET /awb/label?awbs[]=1%202%263 HTTP/1.1"));
        QCOMPARE(get.headers.value("authorization"), QByteArray("Bearer tok"));
        QVERIFY(!get.headers.contains("content-length"));
        QCOMPARE(parse(server.requests().at(1)).requestLine, QByteArray("DELETE /awb/label?awbs[]=1%202%263 HTTP/1.1"));
    }

    void silentAndAbsentServers()
    {
        test::FakeHttpServer server;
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

        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        request.url = QStringLiteral("http://127.0.0.1:%1/login").arg(port);
        request.timeoutMs = 3000;
        try {
            transport.send(request);
            QFAIL("an absent server answered");
        } catch (const HttpTransportError& e) {
            QCOMPARE(e.kind(), HttpTransportError::Unreachable);
        }
    }

    void soap12CarriesTheActionInTheContentType()
    {
        test::FakeHttpServer server;
        server.answer(200, "application/soap+xml; charset=utf-8", "<ok/>");
        soap::HttpSoapTransport transport;
        const QByteArray envelope = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"/>";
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

QTEST_GUILESS_MAIN(TstHttpWire)
#include "tst_httpwire.moc"
