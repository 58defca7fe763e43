// The trade-register client: the requests as sent, answers read field by
// field (absent is not empty), the faults raised as their own kinds; the
// company lookup, the accounting-forms and the ERP clients.

#include "platform/soap/envelope.h"
#include "platform/soap/fakesoaptransport.h"
#include "services/registers/otherservices.h"
#include "services/registers/queryservice.h"

#include <QTest>

using namespace yrk;
using namespace yrk::services::registers;
using soap::FakeSoapTransport;

namespace {

// Given to QueryService as the service namespace, so it must match the namespace written out in
// response() and in the expected requests.
const QString kNs = QStringLiteral("http://recom.test/");
// The exact opening of a SOAP 1.1 request with plain parameters. The encoded lookup call and the
// SOAP 1.2 client open differently, so their tests spell out the whole envelope.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)";

// Wraps inner, which must already be valid XML, as the answer to an operation: "getData" gives an
// element getDataResponse. The prefixes S and ns2 differ from those in the requests, so an answer
// has to be read by namespace and not by prefix.
QByteArray response(const QString& operation, const QByteArray& inner)
{
    return "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:" + operation.toUtf8()
           + "Response xmlns:ns2=\"http://recom.test/\">" + inner + "</ns2:" + operation.toUtf8()
           + "Response></S:Body></S:Envelope>";
}

// Builds a server fault whose text is always "Refuzat". Only the detail varies, and that is what
// decides which exception the client raises.
QByteArray fault(const QByteArray& detail)
{
    return "<S:Envelope "
           "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault><faultcode>S:Server</faultcode>"
           "<faultstring>Refuzat</faultstring><detail>"
           + detail + "</detail></S:Fault></S:Body></S:Envelope>";
}

} // namespace

// Each test first gives the fake transport an answer, then makes one client call, and then checks
// the parsed result, the recorded request or both. No server is contacted, so the URLs only have
// to turn up unchanged.
class TstQueryService : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so an answer or a recorded request cannot carry
    // over from one to the next.
    void init()
    {
        m_fake = std::make_shared<FakeSoapTransport>();
        m_client = std::make_unique<QueryService>(QUrl(QStringLiteral("http://127.0.0.1:18100/recom")), kNs, m_fake);
    }

    void searchIsSentByteForByte();
    void searchResultsAbsentIsNotEmpty();
    void dataRequestFlagsAlwaysTravel_data();
    void dataRequestFlagsAlwaysTravel();
    void fullCompanyRecord();
    void faultsAreRaisedAsTheirKind_data();
    void faultsAreRaisedAsTheirKind();
    void brokenAnswers_data();
    void brokenAnswers();
    void companyLookupIsAnEncodedCall();
    void accountingFormsFileAndFault();
    void erpDataSetComesBackRaw();

private:
    // Shared with the client under test. The tests of the other three services pass the same fake
    // to their own clients, which is why it is kept apart from m_client.
    std::shared_ptr<FakeSoapTransport> m_fake;
    std::unique_ptr<QueryService> m_client;
};

void TstQueryService::searchIsSentByteForByte()
{
    // The answer has to be in place before the call, since the client reads it during the call. It
    // holds just enough to be accepted; the result is not looked at.
    m_fake->answer(
        response(QStringLiteral("searchCompaniesByName"), "<return><totalPageCount>1</totalPageCount></return>"));
    m_client->searchCompanies(
        QueryService::SearchBy::Name,
        {.text = QStringLiteral("Alfa & Co"), .matchingRule = QStringLiteral("contains"), .pageNumber = 2},
        QStringLiteral("u"), QStringLiteral("p"));
    const auto& sent = m_fake->lastRequest();
    // This service gets an empty SOAP action, unlike the ERP client, whose action is built from
    // the namespace and the operation.
    QCOMPARE(sent.soapAction, QString());
    QCOMPARE(sent.version, soap::SoapVersion::Soap11);
    QCOMPARE(sent.url.toString(), QStringLiteral("http://127.0.0.1:18100/recom"));
    // Compares the whole envelope, so the order of the elements counts too. The ampersand must be
    // escaped, and county, which the criteria leave unset, still travels as an empty element
    // instead of being dropped.
    QCOMPARE(sent.envelope,
             kHead
                 + R"(<ns1:searchCompaniesByName xmlns:ns1="http://recom.test/"><name>Alfa &amp; Co</name>)"
                   R"(<matchingRule>contains</matchingRule><county/><pageNumber>2</pageNumber><username>u</username>)"
                   R"(<password>p</password></ns1:searchCompaniesByName></soap:Body></soap:Envelope>)");
}

// Checks the difference between an element that is missing and one that is there but empty.
// Callers rely on it to tell "not reported" from "reported as blank".
void TstQueryService::searchResultsAbsentIsNotEmpty()
{
    m_fake->answer(response(
        QStringLiteral("searchCompaniesByFiscalCode"),
        "<return><totalPageCount>1</totalPageCount><totalResultCount>2</totalResultCount><pageNumber>1</pageNumber>"
        "<pageSize>20</pageSize><results><recomId>7</recomId><name>Alfa</name><county></county>"
        "<matchedPerson><name>Ion</name></matchedPerson></results>"
        "<results><recomId>8</recomId><matchedCompany><name>Beta</name></matchedCompany></results></return>"));
    const SearchResults r = m_client->searchCompanies(
        QueryService::SearchBy::FiscalCode, {.text = QStringLiteral("123")}, QStringLiteral("u"), QStringLiteral("p"));
    QCOMPARE(r.totalResultCount, 2);
    QCOMPARE(r.pageSize, 20);
    QCOMPARE(int(r.results.size()), 2);
    const CompanyBrief& a = r.results.at(0);
    QCOMPARE(a.recomId, Opt(QStringLiteral("7")));
    // The first result carries an empty county element, which reads as a present, empty text. It
    // has no city element at all, so city must hold no value.
    QVERIFY(a.county.has_value());
    QCOMPARE(*a.county, QString());
    QVERIFY(!a.city.has_value());
    QVERIFY(!a.matchedCompany);
    QCOMPARE(a.matchedPerson->name, Opt(QStringLiteral("Ion")));
    QVERIFY(!a.matchedPerson->birthDate.has_value());
    // The second result is the mirror case: a matched company and no matched person, which shows
    // that nested records are optional one by one and do not leak from one result into the next.
    QCOMPARE(r.results.at(1).matchedCompany->name, Opt(QStringLiteral("Beta")));
    QVERIFY(!r.results.at(1).matchedPerson.has_value());
    // In a search by fiscal code the user name follows the code directly. The matching rule,
    // county and page number sent with a search by name are not part of this request.
    QVERIFY(m_fake->lastRequest().envelope.contains("<fiscalCode>123</fiscalCode><username>u</username>"));
}

// The row names are the operation names, while the flag selects which client method is called.
// Both operations must build the same body under a different element name.
void TstQueryService::dataRequestFlagsAlwaysTravel_data()
{
    QTest::addColumn<bool>("price");
    QTest::newRow("getDataPrice") << true;
    QTest::newRow("getData") << false;
}

void TstQueryService::dataRequestFlagsAlwaysTravel()
{
    QFETCH(bool, price);
    const QString op = price ? QStringLiteral("getDataPrice") : QStringLiteral("getData");
    // An empty return element is enough for a valid answer, so a company without a single field
    // must be read without an exception.
    m_fake->answer(response(op, "<return/>"));
    DataRequest request;
    // Only one of the two flags is set. The expected request carries the other as an explicit
    // false, because a flag left out would not say the same to the service.
    request.requestExtenedInfo = true;
    if (price)
        m_client->getDataPrice(QStringLiteral("R1"), request, QStringLiteral("u"), QStringLiteral("p"));
    else
        m_client->getData(QStringLiteral("R1"), request, QStringLiteral("u"), QStringLiteral("p"));
    // The element name requestExtenedInfo is part of the exchange with the service, so its
    // spelling has to stay as it is here and in the member.
    QCOMPARE(
        m_fake->lastRequest().envelope,
        kHead + "<ns1:" + op.toUtf8()
            + R"( xmlns:ns1="http://recom.test/"><recomCompanyId>R1</recomCompanyId>)"
              R"(<dataRequest><requestShortInfo>false</requestShortInfo><requestExtenedInfo>true</requestExtenedInfo></dataRequest>)"
              R"(<username>u</username><password>p</password></ns1:)"
            + op.toUtf8() + "></soap:Body></soap:Envelope>");
}

// Reads one large answer covering texts, numbers, nested records, repeated elements and missing
// parts, so that a field wired to the wrong element shows up.
void TstQueryService::fullCompanyRecord()
{
    m_fake->answer(response(
        QStringLiteral("getData"),
        "<return><recomId>R1</recomId><name>Alfa SRL</name><oldNames>Alfa Prim</oldNames><oldNames>Alfa Doi</oldNames>"
        "<registeredOffice><name>Sediu</name><address><city>Cluj</city></address></registeredOffice>"
        "<primaryActivities><activityCode>4690</activityCode><activityPriority>1</activityPriority></primaryActivities>"
        "<subscribedCapital><currencyCode>RON</currencyCode><value>200.5</value></subscribedCapital>"
        "<numberOfSharesOrSocialParts>12345678901</numberOfSharesOrSocialParts>"
        "<administratorPersonList><name>Ion</name><birthPlace><city>Dej</city></birthPlace><role>administrator</role>"
        "<mandateDuration>4</mandateDuration></administratorPersonList>"
        "<administratorCompanyList><name>Beta SA</name><representative><name>Ana</name></representative>"
        "<mandateDuration>2</mandateDuration></administratorCompanyList>"
        "<associatePersonList><name>Ion</name><percentageShareInBenefitsAndLosses>62.5</"
        "percentageShareInBenefitsAndLosses></associatePersonList>"
        "<associateCompanyList><name>Gama</name><percentageShareInBenefitsAndLosses>37.5</"
        "percentageShareInBenefitsAndLosses></associateCompanyList>"
        "<branchList><name>Filiala 1</name></branchList><branchList><name>Filiala 2</name></branchList>"
        "<branchList><name>Filiala 3</name><branchList><name>Sub</name></branchList></branchList>"
        "<annualBalanceReportList><year>2023</year><turnover><value>1000</value></turnover><numberOfEmployees>9</"
        "numberOfEmployees></annualBalanceReportList>"
        "<recomPrice><itemPriceList><itemName>Raport</itemName><itemCount>1</itemCount></itemPriceList>"
        "<total><currencyCode>RON</currencyCode><value>15</value></total></recomPrice></return>"));
    const Company c = m_client->getData(QStringLiteral("R1"), DataRequest{}, QStringLiteral("u"), QStringLiteral("p"));
    QCOMPARE(c.name, Opt(QStringLiteral("Alfa SRL")));
    // Repeated elements collect into one list in document order, here two former names.
    QCOMPARE(c.oldNames, (std::vector<QString>{QStringLiteral("Alfa Prim"), QStringLiteral("Alfa Doi")}));
    QCOMPARE(c.registeredOffice->address->city, Opt(QStringLiteral("Cluj")));
    QCOMPARE(c.primaryActivities.at(0).activityPriority, 1);
    // For lists there is no separate state for a missing element: no secondaryActivities in the
    // answer simply gives an empty list. Single records such as paidUpCapital below hold no value
    // instead.
    QVERIFY(c.secondaryActivities.empty());
    QCOMPARE(c.subscribedCapital->value, 200.5);
    QVERIFY(!c.paidUpCapital.has_value());
    // 12345678901 is larger than 2147483647, the limit of a 32-bit signed integer, so the field
    // must be read and kept as 64 bits.
    QCOMPARE(c.numberOfSharesOrSocialParts, Q_INT64_C(12345678901));
    QCOMPARE(c.administratorPersonList.at(0).birthPlace->city, Opt(QStringLiteral("Dej")));
    QCOMPARE(c.administratorPersonList.at(0).mandateDuration, 4);
    QCOMPARE(c.administratorCompanyList.at(0).representative->name, Opt(QStringLiteral("Ana")));
    QCOMPARE(c.associatePersonList.at(0).percentageShareInBenefitsAndLosses, 62.5);
    QCOMPARE(c.associateCompanyList.at(0).name, Opt(QStringLiteral("Gama")));
    // The answer holds four branchList elements, but one lies inside the third branch. The count
    // of 3 proves that only direct children are taken; a search through all levels would give 4.
    QCOMPARE(int(c.branchList.size()), 3);
    // Branches are read recursively: the third one has a list of its own with the single entry
    // "Sub", while the first has an empty list.
    QCOMPARE(int(c.branchList.at(2).branchList.size()), 1);
    QVERIFY(c.branchList.at(0).branchList.empty());
    QCOMPARE(c.annualBalanceReportList.at(0).turnover->value, 1000.0);
    // The report has a turnover but no grossProfit element, and the missing amount must stay
    // without a value instead of turning into zero.
    QVERIFY(!c.annualBalanceReportList.at(0).grossProfit.has_value());
    QCOMPARE(c.recomPrice->total->value, 15.0);
    QCOMPARE(c.recomPrice->itemPriceList.at(0).itemName, Opt(QStringLiteral("Raport")));
}

// Each row gives a fault detail and a short word for the exception expected. The name of the
// element inside the detail selects the kind.
void TstQueryService::faultsAreRaisedAsTheirKind_data()
{
    QTest::addColumn<QByteArray>("detail");
    QTest::addColumn<QString>("kind");
    QTest::newRow("login") << QByteArray(R"(<ns2:LoginFailedException xmlns:ns2="http://recom.test/"/>)") << "login";
    QTest::newRow("input") << QByteArray(R"(<ns2:InvalidInputException xmlns:ns2="http://recom.test/"/>)") << "input";
    QTest::newRow("processing") << QByteArray(R"(<ns2:ProcessingErrorException xmlns:ns2="http://recom.test/"/>)")
                                << "processing";
    // The price travels inside the fault. Its total of 42.5 and account balance of 3 must reach
    // the exception, which the test writes as "funds 42.5 3".
    QTest::newRow("funds") << QByteArray(
        R"(<ns2:InsufficientFundsException xmlns:ns2="http://recom.test/"><recomPrice>)"
        R"(<total><currencyCode>RON</currencyCode><value>42.5</value></total>)"
        R"(<accountBalance><value>3</value></accountBalance></recomPrice></ns2:InsufficientFundsException>)")
                           << "funds 42.5 3";
    // A price marked as nil must read as no price at all, not as a price with empty fields, so the
    // expected text is "funds none".
    QTest::newRow("funds, nil price") << QByteArray(
        R"(<ns2:InsufficientFundsException xmlns:ns2="http://recom.test/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><recomPrice xsi:nil="true"/></ns2:InsufficientFundsException>)")
                                      << "funds none";
    // An unknown detail element still has to raise something: the general SOAP fault with the
    // server's text.
    QTest::newRow("other") << QByteArray("<Other/>") << "remote";
}

void TstQueryService::faultsAreRaisedAsTheirKind()
{
    QFETCH(QByteArray, detail);
    QFETCH(QString, kind);
    m_fake->answer(fault(detail));
    // Stays empty if the call returns without an exception, and then the comparison at the end
    // fails for each row.
    QString got;
    try {
        m_client->getDataPrice(QStringLiteral("R1"), DataRequest{}, QStringLiteral("u"), QStringLiteral("p"));
    } catch (const LoginFailedException&) {
        got = QStringLiteral("login");
    } catch (const InvalidInputException&) {
        got = QStringLiteral("input");
    } catch (const ProcessingErrorException&) {
        got = QStringLiteral("processing");
    } catch (const InsufficientFundsException& e) {
        // The price may be missing, so it is checked before total and balance are read.
        got = e.recomPrice() ? QStringLiteral("funds %1 %2")
                                   .arg(e.recomPrice()->total->value)
                                   .arg(e.recomPrice()->accountBalance->value)
                             : QStringLiteral("funds none");
        QCOMPARE(e.message(), QStringLiteral("Refuzat"));
    } catch (const soap::SoapFault& e) {
        got = QStringLiteral("remote");
        QCOMPARE(e.message(), QStringLiteral("Refuzat"));
    }
    QCOMPARE(got, kind);
}

// Both replies are well-formed XML, so they get past the parser and fail on their structure. The
// messages are compared in full because they are part of what is tested.
void TstQueryService::brokenAnswers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // The call asks for getServiceVersion, but the answer belongs to getData. The client must
    // compare the answer's element with the operation name plus "Response" and name both in its
    // message.
    QTest::newRow("other operation") << response(QStringLiteral("getData"), "<return/>")
                                     << "Raspunsul serviciului web nu este cel asteptat: s-a primit getDataResponse in "
                                        "loc de getServiceVersionResponse.";
    // What a proxy might send in place of the service: a page with no Envelope or Body. It must be
    // reported as not being SOAP, not read as an empty answer.
    QTest::newRow("HTML") << QByteArray("<html><body>Proxy</body></html>")
                          << "Mesajul serviciului web nu este un mesaj SOAP (lipseste Envelope/Body).";
}

void TstQueryService::brokenAnswers()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    m_fake->answer(reply);
    try {
        m_client->textOf(QueryService::TextOperation::ServiceVersion, QStringLiteral("u"), QStringLiteral("p"));
        // Reached only when the reply was accepted, so the test fails here instead of passing
        // without an exception.
        QFAIL("a broken answer was taken");
    } catch (const soap::MalformedMessage& e) {
        QCOMPARE(e.message(), message);
    }
    // No "return" at all reads as nothing, not as an empty text from the service.
    m_fake->answer(response(QStringLiteral("getServiceVersion"), ""));
    QCOMPARE(m_client->textOf(QueryService::TextOperation::ServiceVersion, QStringLiteral("u"), QStringLiteral("p")),
             QString());
}

void TstQueryService::companyLookupIsAnEncodedCall()
{
    // Takes no namespace argument, unlike the other clients; the request below shows the one it
    // uses.
    WsYRK_ONRC client(QUrl(QStringLiteral("http://127.0.0.1:18101/onrc")), m_fake);
    m_fake->answer(
        R"(<S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body><ns1:getCuiInfoResponse xmlns:ns1="http://serv/"><return>{"cui":"123"}</return></ns1:getCuiInfoResponse></S:Body></S:Envelope>)");
    // The service answers with JSON inside the return element. The client hands it back as plain
    // text and leaves the parsing to its caller.
    QCOMPARE(client.getCuiInfo(QStringLiteral("123"), QStringLiteral("u"), QStringLiteral("p")),
             QStringLiteral(R"({"cui":"123"})"));
    // An RPC encoded request: each parameter names its schema type, the operation element carries
    // the encoding style, and the envelope declares three more namespaces. That is why kHead does
    // not fit here.
    QCOMPARE(
        m_fake->lastRequest().envelope,
        QByteArray(
            R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" )"
            R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
            R"(xmlns:soapenc="http://schemas.xmlsoap.org/soap/encoding/"><soap:Body><ns1:getCuiInfo xmlns:ns1="http://serv/" )"
            R"(soap:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><cuiFirma xsi:type="xsd:string">123</cuiFirma>)"
            R"(<user xsi:type="xsd:string">u</user><pass xsi:type="xsd:string">p</pass></ns1:getCuiInfo></soap:Body></soap:Envelope>)"));
}

void TstQueryService::accountingFormsFileAndFault()
{
    YrkContabFormulareWebService client(
        QUrl(QStringLiteral("http://127.0.0.1:8080/YrkContabFormulare/YrkContabFormulareWebService?wsdl")),
        QStringLiteral("http://formulare.test/"), m_fake);
    // The length is given because the data contains a zero byte: 15 characters of text, then 0x00
    // and 0xFF, make 17. Without it the array would end at the zero and the test would no longer
    // cover binary content.
    const QByteArray pdf("%PDF-1.4 bilant\x00\xff", 17);
    m_fake->answer("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:bilantScurtResponse "
                   "xmlns:ns2=\"http://formulare.test/\"><return>"
                   + pdf.toBase64() + "</return></ns2:bilantScurtResponse></S:Body></S:Envelope>");
    // The file arrives as base64 text and must come back decoded, with the zero byte and the byte
    // above the ASCII range intact.
    QCOMPARE(client.bilantScurt(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("yrk1"), 2023,
                                QStringLiteral("S1")),
             pdf);
    QCOMPARE(
        m_fake->lastRequest().envelope,
        kHead
            + R"(<ns1:bilantScurt xmlns:ns1="http://formulare.test/"><user>u</user><pass>p</pass><dataBase>yrk1</dataBase>)"
              R"(<an>2023</an><perioada>S1</perioada></ns1:bilantScurt></soap:Body></soap:Envelope>)");

    // The fault text is a Java class name, while the readable reason sits in the message field of
    // the detail. The exception must carry the reason, "Perioada inchisa".
    m_fake->answer(soap::faultEnvelope(QStringLiteral("S:Server"), QStringLiteral("java.lang.Exception"),
                                       QStringLiteral("http://formulare.test/"), QStringLiteral("Exception"),
                                       {{QStringLiteral("message"), QStringLiteral("Perioada inchisa")}}));
    try {
        client.bilantScurt(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("yrk1"), 2023,
                           QStringLiteral("S1"));
        QFAIL("the fault was not raised");
    } catch (const ContabFormulareException& e) {
        QCOMPARE(e.message(), QStringLiteral("Perioada inchisa"));
    }
    m_fake->answer("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:bilantScurtResponse "
                   "xmlns:ns2=\"http://formulare.test/\"><return>not*base64</return></ns2:bilantScurtResponse></"
                   "S:Body></S:Envelope>");
    // The star is not a base64 character. A lenient decoder such as the default
    // QByteArray::fromBase64 would skip it and return meaningless bytes, so the client has to
    // check the text and report a malformed answer.
    QVERIFY_THROWS_EXCEPTION(soap::MalformedMessage,
                             client.bilantScurt(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("yrk1"), 2023,
                                                QStringLiteral("S1")));
}

void TstQueryService::erpDataSetComesBackRaw()
{
    ServiceERPSoap client(QUrl(QStringLiteral("http://127.0.0.1:18102/ServiceERP.asmx")),
                          QStringLiteral("http://tempuri.org/"), m_fake);
    // Two sibling elements, a schema and a diffgram, with namespace declarations of their own. The
    // client is expected to return this markup as it stands, not a parsed table.
    const QByteArray dataSet =
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet"/><diffgr:diffgram xmlns:diffgr="urn:x"><NewDataSet><Z><nr>1</nr></Z></NewDataSet></diffgr:diffgram>)";
    m_fake->answer(
        R"(<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body><GETErpInvoiceResponse xmlns="http://tempuri.org/">)"
        R"(<GETErpInvoiceResult><isOK>true</isOK><dataSet>)"
        + dataSet + R"(</dataSet></GETErpInvoiceResult></GETErpInvoiceResponse></soap:Body></soap:Envelope>)");
    const ErpExport e =
        client.GETErpInvoice(QStringLiteral("w"), QStringLiteral("p"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                             QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)), QStringLiteral("A7"));
    QVERIFY(e.isOK);
    QVERIFY(!e.error.has_value());
    // Compared as text, so prefixes, attributes and their order must survive the trip through the
    // XML reader.
    QCOMPARE(e.dataSet, std::optional<QString>(QString::fromUtf8(dataSet)));
    const auto& sent = m_fake->lastRequest();
    // This service speaks SOAP 1.2. The request uses the matching envelope namespace, and its
    // action is the service namespace followed directly by the operation name.
    QCOMPARE(sent.version, soap::SoapVersion::Soap12);
    QCOMPARE(sent.soapAction, QStringLiteral("http://tempuri.org/GETErpInvoice"));
    // The operation declares its namespace as the default, without a prefix. The times are sent as
    // local values with no zone offset, so the result does not depend on the zone of the machine.
    QCOMPARE(
        sent.envelope,
        QByteArray(
            R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>)"
            R"(<GETErpInvoice xmlns="http://tempuri.org/"><webUID>w</webUID><webPWD>p</webPWD><date_start>2024-03-01T00:00:00</date_start>)"
            R"(<date_stop>2024-03-31T23:59:59</date_stop><cod_agent>A7</cod_agent></GETErpInvoice></soap:Body></soap:Envelope>)"));

    // A refusal by the service is an ordinary answer here, not a SOAP fault: isOK is false and the
    // reason is in the error element.
    m_fake->answer(
        R"(<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body><GETErpZReportResponse xmlns="http://tempuri.org/">)"
        R"(<GETErpZReportResult><isOK>false</isOK><error>Agent necunoscut</error></GETErpZReportResult></GETErpZReportResponse></soap:Body></soap:Envelope>)");
    // The dates are left invalid because only the reading of the answer is checked here. No
    // exception is expected, so a caller has to look at isOK before using dataSet.
    const ErpExport z =
        client.GETErpZReport(QStringLiteral("w"), QStringLiteral("p"), QDateTime(), QDateTime(), QStringLiteral("X"));
    QVERIFY(!z.isOK);
    QCOMPARE(z.error, std::optional<QString>(QStringLiteral("Agent necunoscut")));
    // The answer had no dataSet element, so the field holds no value instead of an empty text.
    QVERIFY(!z.dataSet.has_value());
}

// No GUI application is created for these tests. The moc include that follows supplies the
// meta-object code for the class defined in this source file.
QTEST_GUILESS_MAIN(TstQueryService)
#include "tst_queryservice.moc"
