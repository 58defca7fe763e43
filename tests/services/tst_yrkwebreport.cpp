/*
 * Checks YrkWebReport without a network. A fake transport is given an answer or a failure, the
 * client calls an operation, and the test compares the recorded request, the decoded result or the
 * exception. Small helpers wrap fragments into envelopes, and requests are compared byte for byte,
 * so element order and blanks count. A fresh client and fake are built before each test, so
 * neither queued answers nor recorded requests carry over.
 */
#include "platform/soap/fakesoaptransport.h"
#include "services/yrkwebreport.h"

#include <QTest>
#include <functional>

using namespace yrk::services;
using yrk::soap::FakeSoapTransport;

namespace {

// Shared by the expected requests and the scripted answers; joined with nothing between, kHead and
// kTail form an envelope with an empty body.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)";
const QByteArray kTail = R"(</soap:Body></soap:Envelope>)";

// The request as the service must receive it: the operation element in the
// service namespace around the unqualified parameters.
QByteArray request(const QByteArray& operation, const QByteArray& parameters)
{
    return kHead + "<ns1:" + operation + R"( xmlns:ns1="http://yrkWebReport/">)" + parameters + "</ns1:" + operation
           + ">" + kTail;
}

// The answer element is the operation's name with "Response" added, so "printDoc" gives
// printDocResponse. The client checks this name, so it has to match the operation called.
QByteArray answer(const QByteArray& operation, const QByteArray& inside)
{
    return kHead + "<ns2:" + operation + R"(Response xmlns:ns2="http://yrkWebReport/">)" + inside + "</ns2:" + operation
           + "Response>" + kTail;
}

// The caller supplies the children of the fault, which lets a test leave out the fault string or
// the detail.
QByteArray fault(const QByteArray& inside)
{
    return kHead + "<soap:Fault>" + inside + "</soap:Fault>" + kTail;
}

// The access record as every print routine fills it.
accessClass access(const QString& report = QStringLiteral("FactFI_Standard"))
{
    // Fields are assigned here in another order than they are written: user comes first here and
    // last in kAccess.
    accessClass a;
    a.user = QStringLiteral("YRK");
    a.password = QStringLiteral("kqz");
    a.dataBase = QStringLiteral("yrk1");
    a.fileType = QStringLiteral("pdf");
    a.reportName = report;
    return a;
}

// What access() with its default report becomes on the wire. A change to a value there has to be
// made here too.
const QByteArray kAccess = "<accessPoint><dataBase>yrk1</dataBase><fileType>pdf</fileType><password>kqz</password>"
                           "<reportName>FactFI_Standard</reportName><user>YRK</user></accessPoint>";

using Call = std::function<void(YrkWebReport&)>;

} // namespace

// QTest keeps table cells as QVariant, which needs these types declared; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(parametersClass)

class TstYrkWebReport : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeSoapTransport> m_fake;
    // Shares ownership of the fake with the test, which keeps its own pointer to script answers
    // and read back requests.
    std::unique_ptr<YrkWebReport> m_client;

private slots:
    // QTest calls this before each test function and again before each data row. The address has
    // to be set although nothing listens there, since a client without one refuses to send.
    void init()
    {
        m_fake = std::make_shared<FakeSoapTransport>();
        m_client = std::make_unique<YrkWebReport>(m_fake);
        m_client->setUrl(YrkWebReport::serviceUrl(QStringLiteral("http"), QStringLiteral("127.0.0.1:8081")));
    }

    // The expected envelope is spelled out in full instead of being built with request(), so a
    // mistake in the shared helpers would show up here.
    void wholeRequestOfPrintDoc()
    {
        // The base64 text JVBERg== decodes to the four bytes %PDF, the result expected below.
        m_fake->answer(answer("printDoc", "<return>JVBERg==</return>"));
        parametersClass p;
        p.dataDoc = YrkWebReport::atNoon(QDate(2024, 3, 1));
        p.tipDoc = QStringLiteral("FactFI");
        p.nrDoc = QStringLiteral("F-12");
        p.marcheazaListare = false;
        QCOMPARE(m_client->printDoc(access(), p), QByteArray("%PDF"));

        // One call gives one request: nothing is sent ahead of it or repeated.
        QCOMPARE(m_fake->requests().size(), 1);
        const auto& sent = m_fake->lastRequest();
        QCOMPARE(sent.envelope,
                 QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                            R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)"
                            R"(<ns1:printDoc xmlns:ns1="http://yrkWebReport/">)"
                            R"(<accessPoint><dataBase>yrk1</dataBase><fileType>pdf</fileType><password>kqz</password>)"
                            R"(<reportName>FactFI_Standard</reportName><user>YRK</user></accessPoint>)"
                            R"(<paramsCall><dataDoc>2024-03-01T12:00:00.000Z</dataDoc>)"
                            R"(<marcheazaListare>false</marcheazaListare><nrDoc>F-12</nrDoc><tipDoc>FactFI</tipDoc>)"
                            R"(</paramsCall></ns1:printDoc></soap:Body></soap:Envelope>)"));
        QCOMPARE(sent.url.toString(),
                 QStringLiteral("http://127.0.0.1:8081/ZaruZovivaRivizod/YrkWebReportService?WSDL"));
        // The service is called without a SOAP action; the operation is known from the body
        // element alone.
        QCOMPARE(sent.soapAction, QString());
        QCOMPARE(sent.timeoutMs, YrkWebReport::DefaultTimeoutMs);
    }

    // Each row pairs a call with the full envelope it must produce. The lambdas that use the local
    // records copy them, because a row runs after this function has returned and its locals are
    // gone.
    void requestOfEachOperation_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QByteArray>("expected");

        // The type and the listing flag stay unassigned, so neither element appears in the two
        // requests that use this record.
        parametersClass docNoType;
        docNoType.dataDoc = YrkWebReport::atNoon(QDate(2024, 2, 29));
        docNoType.nrDoc = QStringLiteral("77");

        // The same C++ type is sent as parametersClass here but as paramsCall by printDoc: the
        // element name belongs to the operation, not to the type.
        QTest::newRow("printDocFaraTip") << Call([=](YrkWebReport& c) { c.printDocFaraTip(access(), docNoType); })
                                         << request("printDocFaraTip",
                                                    kAccess
                                                        + "<parametersClass><dataDoc>2024-02-29T12:00:00.000Z</dataDoc>"
                                                          "<nrDoc>77</nrDoc></parametersClass>");
        QTest::newRow("printFoaieParcurs")
            << Call([=](YrkWebReport& c) { c.printFoaieParcurs(access(), docNoType); })
            << request("printFoaieParcurs", kAccess
                                                + "<parametersClass><dataDoc>2024-02-29T12:00:00.000Z</dataDoc>"
                                                  "<nrDoc>77</nrDoc></parametersClass>");

        // With a single field assigned, the parameter element holds just that one; the blank and
        // the slash in the number go through unchanged.
        parametersClass numberOnly;
        numberOnly.nrDoc = QStringLiteral("NIR 5/2024");
        QTest::newRow("printRaportUnParam")
            << Call([=](YrkWebReport& c) { c.printRaportUnParam(access(), numberOnly); })
            << request("printRaportUnParam", kAccess + "<parametersClass><nrDoc>NIR 5/2024</nrDoc></parametersClass>");

        parametersClass marked;
        // Midnight on the last day of the year must stay on that day and in that year, with the
        // time written as zeros.
        marked.dataDoc = YrkWebReport::atMidnight(QDate(2024, 12, 31));
        marked.tipDoc = QStringLiteral("NIR");
        marked.nrDoc = QStringLiteral("5");
        marked.marcheazaListare = true;
        QTest::newRow("printDoc at midnight, marked")
            << Call([=](YrkWebReport& c) { c.printDoc(access(), marked); })
            << request("printDoc", kAccess
                                       + "<paramsCall><dataDoc>2024-12-31T00:00:00.000Z</dataDoc>"
                                         "<marcheazaListare>true</marcheazaListare><nrDoc>5</nrDoc>"
                                         "<tipDoc>NIR</tipDoc></paramsCall>");

        // The ampersand and the angle brackets are replaced by entities, while the apostrophes
        // stay as they are. The blanks at both ends of the condition must survive too.
        QTest::newRow("printRaportDoiParam: two plain elements, text escaped")
            << Call([](YrkWebReport& c) {
                   c.printRaportDoiParam(access(), QStringLiteral("Jurnal cumparari martie 2024"),
                                         QStringLiteral(" where articol = 'Ceai ''verde'' & <miere>' "));
               })
            << request("printRaportDoiParam",
                       kAccess
                           + "<pTitluRaport>Jurnal cumparari martie 2024</pTitluRaport>"
                             "<pWhere> where articol = 'Ceai ''verde'' &amp; &lt;miere&gt;' </pWhere>");
        // Title and condition are plain arguments, not fields that can be left unassigned, so even
        // a null string yields an element.
        QTest::newRow("printRaportDoiParam: empty title and condition are still sent")
            << Call([](YrkWebReport& c) { c.printRaportDoiParam(access(), QString(), QString()); })
            << request("printRaportDoiParam", kAccess + "<pTitluRaport/><pWhere/>");

        parametersClassListaDocCuData list;
        list.dataList = YrkWebReport::atMidnight(QDate(2024, 3, 1));
        list.numeLista = QStringLiteral("Confirmari");
        list.partener = QStringLiteral("Ţesătoria Nouă SRL");
        // The expected bytes are split after \xa2 because the next letter, e, is a hexadecimal
        // digit and would be read as part of the escape.
        QTest::newRow("printConfInstPlata, diacritics as UTF-8")
            << Call([=](YrkWebReport& c) { c.printConfInstPlata(access(), list); })
            << request("printConfInstPlata", kAccess
                                                 + "<paramsCall><dataList>2024-03-01T00:00:00.000Z</dataList>"
                                                   "<numeLista>Confirmari</numeLista><partener>\xc5\xa2"
                                                   "es\xc4\x83toria Nou\xc4\x83 SRL</partener></paramsCall>");

        // The six dates all differ, so a date written under another field's name would be noticed.
        // They are assigned in pairs but expected in alphabetical order of the names, where
        // dataIncepBal comes before dataIncepFin.
        paramDataList period;
        period.dataIncep = YrkWebReport::atNoon(QDate(2024, 3, 1));
        period.dataSf = YrkWebReport::atNoon(QDate(2024, 3, 31));
        period.dataIncepFin = YrkWebReport::atNoon(QDate(2024, 1, 1));
        period.dataSfFin = YrkWebReport::atNoon(QDate(2024, 2, 29));
        period.dataIncepBal = YrkWebReport::atNoon(QDate(2023, 12, 31));
        period.dataSfBal = YrkWebReport::atNoon(QDate(2024, 3, 15));
        period.monedaRaportare = QStringLiteral("Lei");
        // A whole rate is written as 1, without a decimal point or trailing zeros.
        period.cursRaportare = 1;
        // Assigning an empty string counts as assigning, hence the empty titluRaport element in
        // the expected text.
        period.titluRaport = QString();
        period.whereClause = QStringLiteral("where partener = 'Alfa'");
        const QByteArray periodXml = "<paramDataList><cursRaportare>1</cursRaportare>"
                                     "<dataIncep>2024-03-01T12:00:00.000Z</dataIncep>"
                                     "<dataIncepBal>2023-12-31T12:00:00.000Z</dataIncepBal>"
                                     "<dataIncepFin>2024-01-01T12:00:00.000Z</dataIncepFin>"
                                     "<dataSf>2024-03-31T12:00:00.000Z</dataSf>"
                                     "<dataSfBal>2024-03-15T12:00:00.000Z</dataSfBal>"
                                     "<dataSfFin>2024-02-29T12:00:00.000Z</dataSfFin>"
                                     "<monedaRaportare>Lei</monedaRaportare><titluRaport/>"
                                     "<whereClause>where partener = 'Alfa'</whereClause></paramDataList>";
        QTest::newRow("printRaportDataList: written in field order")
            << Call([=](YrkWebReport& c) { c.printRaportDataList(access(), period); })
            << request("printRaportDataList", kAccess + periodXml);

        paramDataList rate;
        // Must come out with a point and exactly these digits, not with the tail of its binary
        // approximation.
        rate.cursRaportare = 4.9765;
        rate.monedaRaportare = QStringLiteral("EUR");
        QTest::newRow("printRaportDataListOLD: rate in decimal notation")
            << Call([=](YrkWebReport& c) { c.printRaportDataListOLD(access(), rate); })
            << request("printRaportDataListOLD", kAccess
                                                     + "<paramDataList><cursRaportare>4.9765</cursRaportare>"
                                                       "<monedaRaportare>EUR</monedaRaportare></paramDataList>");
        paramDataList big;
        // Qt's default number format keeps six significant digits and would turn this into
        // 1.23457e+10, losing the amount.
        big.cursRaportare = 12345678901.5;
        QTest::newRow("large rate without exponent")
            << Call([=](YrkWebReport& c) { c.printRaportDataList(access(), big); })
            << request("printRaportDataList",
                       kAccess + "<paramDataList><cursRaportare>12345678901.5</cursRaportare></paramDataList>");

        // The access record is the whole content; no empty parameter element follows it.
        QTest::newRow("printSalRaportFaraParam") << Call([](YrkWebReport& c) { c.printSalRaportFaraParam(access()); })
                                                 << request("printSalRaportFaraParam", kAccess);

        // Not even the access record is sent. The element closes itself, so the text is put
        // together here: request() would write an opening and a closing tag.
        QTest::newRow("version has no parameters")
            << Call([](YrkWebReport& c) { c.version(); })
            << (kHead + "<ns1:version xmlns:ns1=\"http://yrkWebReport/\"/>" + kTail);
    }

    void requestOfEachOperation()
    {
        QFETCH(Call, call);
        QFETCH(QByteArray, expected);
        // One answer serves all rows. Its name matches none of the operations called, so the
        // client may reject it, but the request has been recorded by then.
        m_fake->answer(answer("someOperation", "<return/>"));
        try {
            call(*m_client);
        } catch (const yrk::soap::MalformedMessage&) {
            // Only the request matters here.
        }
        QCOMPARE(m_fake->requests().size(), 1);
        QCOMPARE(m_fake->lastRequest().envelope, expected);
    }

    // An assigned empty text is an empty element; an unassigned field is no
    // element at all, an assigned false is still written.
    void assignedAndUnassignedFields_data()
    {
        QTest::addColumn<parametersClass>("params");
        QTest::addColumn<QByteArray>("expected");
        parametersClass none;
        QTest::newRow("nothing assigned") << none << QByteArray("<paramsCall/>");
        parametersClass empty;
        // A null string is still an assigned one: assignment, not content, decides whether the
        // element is written.
        empty.nrDoc = QString();
        QTest::newRow("empty number") << empty << QByteArray("<paramsCall><nrDoc/></paramsCall>");
        parametersClass falseFlag;
        falseFlag.marcheazaListare = false;
        QTest::newRow("false flag") << falseFlag
                                    << QByteArray(
                                           "<paramsCall><marcheazaListare>false</marcheazaListare></paramsCall>");
        parametersClass local;
        // The clock reading is kept and merely marked with Z. Converted to UTC on a machine two
        // hours ahead, it would become 22:00 on 29 February and change the document's date.
        local.dataDoc = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("local time is not shifted")
            << local << QByteArray("<paramsCall><dataDoc>2024-03-01T00:00:00.000Z</dataDoc></paramsCall>");
        parametersClass control;
        // The literal is split because B is a hexadecimal digit and would otherwise join the
        // escape before it. XML 1.0 forbids the character 0x01 but allows the tab, so just the
        // first is dropped.
        control.nrDoc = QStringLiteral("A\x01"
                                       "B\tC");
        QTest::newRow("characters XML cannot carry are left out")
            << control << QByteArray("<paramsCall><nrDoc>AB\tC</nrDoc></paramsCall>");
    }

    void assignedAndUnassignedFields()
    {
        QFETCH(parametersClass, params);
        QFETCH(QByteArray, expected);
        // The answer carries the right name here, so the call returns normally and needs no
        // handler.
        m_fake->answer(answer("printDoc", "<return/>"));
        m_client->printDoc(access(), params);
        QCOMPARE(m_fake->lastRequest().envelope, request("printDoc", kAccess + expected));
    }

    // The rule for unassigned fields holds for the access record too: with the report name alone
    // set, no empty user or password is sent.
    void unassignedAccessFieldsAreLeftOut()
    {
        m_fake->answer(answer("printSalRaportFaraParam", "<return/>"));
        accessClass a;
        a.reportName = QStringLiteral("r");
        m_client->printSalRaportFaraParam(a);
        QCOMPARE(m_fake->lastRequest().envelope,
                 request("printSalRaportFaraParam", "<accessPoint><reportName>r</reportName></accessPoint>"));
    }

    void serviceAddress_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and port") << "http"
                                       << "127.0.0.1:8081"
                                       << "http://127.0.0.1:8081/ZaruZovivaRivizod/YrkWebReportService?WSDL";
        // An empty protocol setting falls back to http, and a server without a port gets none
        // added.
        QTest::newRow("no protocol means http")
            << ""
            << "rapoarte.firma.ro"
            << "http://rapoarte.firma.ro/ZaruZovivaRivizod/YrkWebReportService?WSDL";
        // Settings are trimmed before they are joined; a blank left inside would spoil the scheme
        // or the host.
        QTest::newRow("blanks around the settings")
            << " https "
            << " rapoarte:9443 "
            << "https://rapoarte:9443/ZaruZovivaRivizod/YrkWebReportService?WSDL";
    }

    void serviceAddress()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, server);
        QFETCH(QString, url);
        // The address is judged by what reaches the transport, not by the return value of
        // serviceUrl() alone.
        m_client->setUrl(YrkWebReport::serviceUrl(protocol, server));
        m_fake->answer(answer("version", "<return>1</return>"));
        m_client->version();
        QCOMPARE(m_fake->lastRequest().url.toString(), url);
        // The question mark must start a query; escaped into the path it would leave the query
        // empty.
        QCOMPARE(m_fake->lastRequest().url.query(), QStringLiteral("WSDL"));
    }

    // An empty server must give an address the client recognises as unset, not one made of the
    // scheme and path. The call then fails before the transport records anything, which is why no
    // answer is queued.
    void noServerConfigured()
    {
        m_client->setUrl(YrkWebReport::serviceUrl(QStringLiteral("http"), QString()));
        try {
            m_client->printDoc(access(), parametersClass());
            QFAIL("no error");
        } catch (const yrk::soap::TransportError& e) {
            QCOMPARE(e.kind(), yrk::soap::TransportError::NotConfigured);
            QCOMPARE(e.message(), QStringLiteral("Adresa serviciului de rapoarte nu este configurata."));
        }
        QVERIFY(m_fake->requests().isEmpty());
    }

    // A long time-out asked for by one call does not stay for the next.
    void timeoutBelongsToOneCall()
    {
        // Answers are used up in the order queued, and this order must follow the calls below,
        // since an answer for another operation is rejected.
        for (const char* op :
             {"printRaportDoiParam", "printDoc", "printConfInstPlata", "printRaportDataList", "version"})
            m_fake->answer(answer(op, "<return/>"));
        m_client->printRaportDoiParam(access(), QString(), QString(), 1200000);
        m_client->printDoc(access(), parametersClass());
        m_client->printConfInstPlata(access(), parametersClassListaDocCuData(), 600000);
        m_client->printRaportDataList(access(), paramDataList(), 600000);
        m_client->version();
        QList<int> timeouts;
        for (const auto& r : m_fake->requests())
            timeouts << r.timeoutMs;
        // The second and fifth calls name no limit and must show the default again, although
        // longer ones of 20 and 10 minutes came before them.
        QCOMPARE(timeouts,
                 (QList<int>{1200000, YrkWebReport::DefaultTimeoutMs, 600000, 600000, YrkWebReport::DefaultTimeoutMs}));
    }

    void fileInTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("file");
        // Twenty base64 characters with one padding sign give 14 bytes: the header line, a percent
        // sign and four bytes above 0x7f, which must come through as they are.
        QTest::newRow("base64") << answer("printDoc", "<return>JVBERi0xLjQKJcOkw7w=</return>")
                                << QByteArray("%PDF-1.4\n%\xc3\xa4\xc3\xbc");
        // The same file broken over lines and indented: white space is dropped before decoding, so
        // both rows expect equal bytes.
        QTest::newRow("base64 in lines") << answer("printDoc", "<return>JVBERi0x\r\nLjQKJcOk\n  w7w=</return>")
                                         << QByteArray("%PDF-1.4\n%\xc3\xa4\xc3\xbc");
        // A nil, a missing and an empty return element all give an empty array and no exception,
        // so a caller has to check for emptiness itself.
        QTest::newRow("nil") << answer(
            "printDoc", "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/>")
                             << QByteArray();
        QTest::newRow("absent") << answer("printDoc", "") << QByteArray();
        QTest::newRow("empty") << answer("printDoc", "<return></return>") << QByteArray();
        // The answer element is accepted without the service namespace; QUJD decodes to ABC.
        QTest::newRow("unqualified answer element")
            << (kHead + "<printDocResponse><return>QUJD</return></printDocResponse>" + kTail) << QByteArray("ABC");
    }

    void fileInTheAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, file);
        m_fake->answer(body);
        QCOMPARE(m_client->printDoc(access(), parametersClass()), file);
    }

    void versionText()
    {
        m_fake->answer(answer("version", "<return>2.3 (build 7)</return>"));
        QCOMPARE(m_client->version(), QStringLiteral("2.3 (build 7)"));
        // A missing return element gives an empty version, not an error, and the same client can
        // be used again.
        m_fake->answer(answer("version", ""));
        QCOMPARE(m_client->version(), QString());
    }

    void serviceExceptionCarriesItsMessage()
    {
        // The detail holds the service's own Exception element, so the typed exception is thrown
        // and its message takes the place of the fault string, here just a Java class name.
        m_fake->answer(fault("<faultcode>soap:Server</faultcode><faultstring>java.lang.Exception</faultstring>"
                             R"(<detail><ns2:Exception xmlns:ns2="http://yrkWebReport/">)"
                             "<message>Raportul FactX nu exista</message></ns2:Exception></detail>"));
        try {
            m_client->printDoc(access(), parametersClass());
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Raportul FactX nu exista"));
            QCOMPARE(e.detail().message_, std::optional<QString>(QStringLiteral("Raportul FactX nu exista")));
            QCOMPARE(e.faultCode(), QStringLiteral("soap:Server"));
            // what() gives the same sentence as UTF-8 bytes, so a handler that knows no more than
            // std::exception still shows it.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Raportul FactX nu exista"));
        }
    }

    // With no message in the detail, the fault string supplies the text, while the detail itself
    // still reports the field as unset. Callers can thus tell the two cases apart.
    void serviceExceptionWithoutMessage()
    {
        m_fake->answer(fault("<faultcode>soap:Server</faultcode><faultstring>Eroare la generare</faultstring>"
                             "<detail><ns2:Exception xmlns:ns2=\"http://yrkWebReport/\"/></detail>"));
        try {
            m_client->printRaportDoiParam(access(), QString(), QString());
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(e.message(), QStringLiteral("Eroare la generare"));
            QVERIFY(!e.detail().message_);
        }
    }

    void otherFaultsAreSoapFaults_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("no detail") << fault(
            "<faultcode>soap:Client</faultcode><faultstring>Cerere invalida</faultstring>")
                                   << "Cerere invalida";
        // Another element in the detail does not make it the service's exception; its message, x,
        // is ignored in favour of the fault string.
        QTest::newRow("another detail") << fault(
            "<faultcode>soap:Server</faultcode><faultstring>Baza indisponibila</faultstring>"
            "<detail><Altceva><message>x</message></Altceva></detail>")
                                        << "Baza indisponibila";
        // With no fault string there is nothing to quote, so a fixed sentence stands in and the
        // user never sees an empty error.
        QTest::newRow("no fault string") << fault("<faultcode>soap:Server</faultcode>")
                                         << "Serviciul web a raspuns cu o eroare fara descriere.";
    }

    void otherFaultsAreSoapFaults()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_fake->answer(body);
        try {
            m_client->printDoc(access(), parametersClass());
            QFAIL("no error");
        } catch (const Exception&) {
            // Handlers are tried in order, so this one stands ahead of SoapFault to notice an
            // Exception before the broader handler could take it.
            QFAIL("not the service's own fault");
        } catch (const yrk::soap::SoapFault& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void malformedAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << "Serviciul web a trimis un mesaj gol.";
        QTest::newRow("not XML") << QByteArray("Service Temporarily Unavailable")
                                 << "Mesajul serviciului web nu este un document XML valid";
        // The first 120 bytes are the 119 of kHead and one opening bracket, so the text breaks off
        // inside a tag.
        QTest::newRow("cut short") << answer("printDoc", "<return>JVBERg==</return>").left(120)
                                   << "Mesajul serviciului web nu este un document XML valid";
        QTest::newRow("not SOAP") << QByteArray("<html><body>Eroare</body></html>")
                                  << "Mesajul serviciului web nu este un mesaj SOAP (lipseste Envelope/Body).";
        // A well-formed envelope with nothing in its body gets the same sentence as a document
        // that is not SOAP at all.
        QTest::newRow("empty body") << (kHead + kTail)
                                    << "Mesajul serviciului web nu este un mesaj SOAP (lipseste Envelope/Body).";
        // The content would decode without trouble; it is refused because the element's name does
        // not belong to the call that was made.
        QTest::newRow("another operation's answer")
            << answer("printRaportDoiParam", "<return>JVBERg==</return>")
            << "Raspunsul serviciului web nu este cel asteptat: s-a primit printRaportDoiParamResponse in loc de "
               "printDocResponse.";
        // The percent sign is outside the base64 alphabet. Unlike white space it is not skipped,
        // so raw file bytes cannot pass as a damaged but accepted file.
        QTest::newRow("not base64")
            << answer("printDoc", "<return>%PDF-1.4 raw</return>")
            << "Raspunsul serviciului de rapoarte la printDoc nu contine un fisier valid (base64).";
        // With the entity expanded this would be well-formed XML with the wrong root and earn the
        // "not SOAP" sentence. The expected text shows that it is refused while being parsed.
        QTest::newRow("entity declarations")
            << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "aaaa">]><x>&a;</x>)")
            << "Mesajul serviciului web nu este un document XML valid";
    }

    void malformedAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_fake->answer(body);
        try {
            m_client->printDoc(access(), parametersClass());
            QFAIL("no error");
        } catch (const yrk::soap::MalformedMessage& e) {
            // Compared by its beginning, so details may follow the fixed sentence, and the full
            // text is printed when the check fails.
            QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
        }
    }

    // The transport's error reaches the caller with its own type, so a lost connection can be told
    // from a fault reported by the service.
    void transportFailurePassesThrough()
    {
        m_fake->fail(yrk::soap::TransportError(yrk::soap::TransportError::Unreachable,
                                               QStringLiteral("Serviciul web nu poate fi contactat.")));
        QVERIFY_THROWS_EXCEPTION(yrk::soap::TransportError, m_client->printDoc(access(), parametersClass()));
    }

    // Without its own transport the client uses the installed one.
    void installedTransportIsUsed()
    {
        // The installed transport is shared by the whole process, so the previous one is kept to
        // be put back.
        auto previous = yrk::soap::installedTransport();
        yrk::soap::setTransport(m_fake);
        YrkWebReport client;
        client.setUrl(YrkWebReport::serviceUrl(QStringLiteral("http"), QStringLiteral("h:1")));
        m_fake->answer(answer("version", "<return>v</return>"));
        const QString v = client.version();
        // Restored before the comparison, because a failed QCOMPARE returns at once and would
        // leave the fake installed for later tests.
        yrk::soap::setTransport(previous);
        QCOMPARE(v, QStringLiteral("v"));
    }
};

// The fake opens no window and no socket, so a plain core application is enough.
QTEST_GUILESS_MAIN(TstYrkWebReport)
#include "tst_yrkwebreport.moc"
