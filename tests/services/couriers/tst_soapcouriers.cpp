// The SOAP couriers: UrgentCurier (login, new note, labels, cancellation)
// and Memex (shipment, labels and the log of every exchange).

#include "../anaf/fakehttpserver.h"
#include "courierfixture.h"

#include "platform/db/error.h"
#include "platform/soap/envelope.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

using namespace yrk;
using namespace yrk::services::couriers;

namespace {

QByteArray result12(const QString& ns, const QString& operation, const QByteArray& inner)
{
    return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" + operation.toUtf8()
           + "Response xmlns=\"" + ns.toUtf8() + "\"><" + operation.toUtf8() + "Result>" + inner + "</"
           + operation.toUtf8() + "Result></" + operation.toUtf8() + "Response></soap:Body></soap:Envelope>";
}

// This service's namespace is a bare word, not a URL, and the same word prefixes its SOAP actions.
QByteArray urgent(const QString& operation, const QByteArray& inner)
{
    return result12(QStringLiteral("UrgentCurier"), operation, inner);
}

// Here the namespace ends in a slash, so the SOAP action is simply the namespace followed by the
// operation name.
QByteArray memex(const QString& operation, const QByteArray& inner)
{
    return result12(QStringLiteral("http://tempuri.org/"), operation, inner);
}

// The exact opening expected of each request. It starts with an XML declaration, which the canned
// replies above lack; the expected requests are compared as bytes, so even a change of spacing
// here would break them.
const QByteArray kHead12 =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>)";

// A complete note whose fields can be followed into the expected request: two parcels, weight 5,
// payer 1. The amounts are defaults that the byte-for-byte test overwrites from its data rows.
UrgentCurierAwb urgentAwb()
{
    UrgentCurierAwb a;
    // The ampersand checks escaping: it has to arrive as &amp; in the Name element.
    a.partener = QStringLiteral("Client & Co");
    a.judet = QStringLiteral("Cluj");
    a.localitate = QStringLiteral("Turda");
    a.strada = QStringLiteral("Libertatii");
    a.nrStrada = QStringLiteral("3");
    // Left empty on purpose for the composed address: street and number are still joined, giving
    // "strada Libertatii, nr.3, " with the separator at the end.
    a.adresa = QString();
    a.persoanaContact = QStringLiteral("Ana");
    a.persoanaContactTel = QStringLiteral("0744");
    a.nrColete = 2;
    a.greutateTotala = 5;
    a.valoareDeclarata = 1234.5;
    a.valoareRamburs = 99.99;
    a.cinePlateste = 1;
    a.obs = QStringLiteral("fragil");
    a.continutPachet = QStringLiteral("piese");
    return a;
}

// The parcel count is passed as text because the field itself is text, which lets a test hand in
// something that is not a number. The other measures and amounts are text too and appear in the
// request exactly as written here, for example 150.5.
MemexShipment memexShipment(const QString& parcels)
{
    MemexShipment s;
    s.pServiceId = QStringLiteral("38");
    // The values are positional: name, address, city, postcode, country, person, phone, e-mail.
    // The country given here is PL and the sender's is empty, yet the expected request has RO for
    // both.
    s.shipTo = MemexLocation{QStringLiteral("Client"), QStringLiteral("Str. A 1"), QStringLiteral("Sibiu"),
                             QStringLiteral("550001"), QStringLiteral("PL"),       QStringLiteral("Ana"),
                             QStringLiteral("0744"),   QStringLiteral("a@x.ro")};
    s.shipFrom = MemexLocation{QStringLiteral("Yrk"),
                               QStringLiteral("Str. B 2"),
                               QStringLiteral("Brasov"),
                               QStringLiteral("500001"),
                               QString(),
                               QStringLiteral("Ion"),
                               QStringLiteral("0722"),
                               QStringLiteral("i@y.ro")};
    s.pParcelWeight = QStringLiteral("1.25");
    s.pParcelD = QStringLiteral("30");
    s.pParcelW = QStringLiteral("20");
    s.pParcelS = QStringLiteral("10");
    s.pNrParcels = parcels;
    s.pAmount = QStringLiteral("150.5");
    s.pInsuranceAmount = QStringLiteral("0");
    s.pContentDescription = QStringLiteral("Documente");
    return s;
}

} // namespace

class TstSoapCouriers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so queued
    // replies, recorded requests, dialogs and tables start afresh for every row.
    void init() { m_f = std::make_unique<test::CourierFixture>(); }
    void cleanup() { m_f.reset(); }

    // Qt Test pairs a slot with the one of the same name ending in _data, runs that one first to
    // fill the table, then runs the test once per row.
    void urgentNoteIsSentByteForByteAndStored_data();
    void urgentNoteIsSentByteForByteAndStored();
    void urgentLoginFailureIsShownThenTheCreationFails();
    void urgentCreationFailuresStoreNothing_data();
    void urgentCreationFailuresStoreNothing();
    void urgentLabelAndCancellation();

    void memexShipmentSendsEqualParcels_data();
    void memexShipmentSendsEqualParcels();
    void memexRefusalsAndFailures_data();
    void memexRefusalsAndFailures();
    void memexLabelsAreWrittenAndOpened();
    void memexFaultWithStatus400IsLoggedAndNamed();

private:
    std::unique_ptr<test::CourierFixture> m_f;
};

// The amounts travel as the decimals they stand for: a sum made in binary
// (0.1 + 0.2) is written as 0.3, not 0.30000000000000004.
void TstSoapCouriers::urgentNoteIsSentByteForByteAndStored_data()
{
    // Column names and types must match the QFETCH calls in the test; a mismatch shows up when the
    // test runs, not when it is compiled.
    QTest::addColumn<double>("declarata");
    QTest::addColumn<double>("ramburs");
    QTest::addColumn<QByteArray>("amounts");
    QTest::newRow("as typed") << 1234.5 << 99.99
                              << QByteArray(
                                     "<DeclaredValue>1234.5</DeclaredValue><CashRepayment>99.99</CashRepayment>");
    // Neither sum is exact in binary: the first comes to about 30.299999999999997 and must be sent
    // as 30.3, the second to about 0.30000000000000004 and must be sent as 0.3.
    QTest::newRow("binary sums") << 10.10 + 20.20 << 0.1 + 0.2
                                 << QByteArray("<DeclaredValue>30.3</DeclaredValue><CashRepayment>0.3</CashRepayment>");
}

void TstSoapCouriers::urgentNoteIsSentByteForByteAndStored()
{
    QFETCH(double, declarata);
    QFETCH(double, ramburs);
    QFETCH(QByteArray, amounts);
    // The first reply answers the login and its text becomes the token; the second answers the
    // creation and its text becomes the note's number. Swapping them would send the number as the
    // token.
    m_f->soap->answer(urgent(QStringLiteral("LoginUser"), "tok-42"));
    m_f->soap->answer(urgent(QStringLiteral("NewAwb"), "UC778899"));
    UrgentCurierAwb a = urgentAwb();
    a.valoareDeclarata = declarata;
    a.valoareRamburs = ramburs;
    // A workstation that writes decimals with a comma changes nothing.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    const QString awb = m_f->proc->awbUrgentCurier_ins(QStringLiteral("Vanzari"), a, QDate(2024, 3, 14),
                                                       QStringLiteral("AvizCl"), QStringLiteral("A'7"));
    // The default locale belongs to the whole process. It is put back before the first comparison
    // because a failed QCOMPARE returns at once and would leave the comma locale to the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(awb, QStringLiteral("UC778899"));

    // Requests are recorded in the order sent, so index 0 is the login and index 1 the creation.
    const auto& login = m_f->soap->requests().at(0);
    QCOMPARE(login.url.toString(), QStringLiteral("http://127.0.0.1:18093/IntegrationService.asmx"));
    QCOMPARE(login.soapAction, QStringLiteral("UrgentCurier/LoginUser"));
    QCOMPARE(login.version, soap::SoapVersion::Soap12);
    // In milliseconds; it agrees with the 60 seconds named in the time-out message used by the
    // failure tests.
    QCOMPARE(login.timeoutMs, 60000);
    QCOMPARE(
        login.envelope,
        kHead12
            + R"(<LoginUser xmlns="UrgentCurier"><Username>yrk.urgent</Username><Password>urgent_demo</Password></LoginUser></soap:Body></soap:Envelope>)");
    const auto& create = m_f->soap->requests().at(1);
    QCOMPARE(create.soapAction, QStringLiteral("UrgentCurier/NewAwb"));
    // Written out in full because element order and empty values matter as much as the data.
    // Identifiers with no value are sent as xsi:nil, with the prefix declared again on each
    // element, while an empty e-mail is a plain empty element. The token is the one from the login
    // reply, and the two amounts are spliced in from the data row.
    const QByteArray expected =
        kHead12
        + R"(<NewAwb xmlns="UrgentCurier"><Token>tok-42</Token><Awb>)"
          R"(<Sender><LocationId>0</LocationId><CountyId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/>)"
          R"(<LocalityId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/>)"
          R"(<StreetId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/></Sender>)"
          R"(<Recipient><LocationId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/><Name>Client &amp; Co</Name>)"
          R"(<CountyId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/><CountyName>Cluj</CountyName>)"
          R"(<LocalityId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/><LocalityName>Turda</LocalityName>)"
          R"(<StreetId xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:nil="true"/><StreetName>Libertatii</StreetName>)"
          R"(<BuildingNumber>3</BuildingNumber><Address>strada Libertatii, nr.3, </Address><ContactPerson>Ana</ContactPerson>)"
          R"(<PhoneNumber>0744</PhoneNumber><Email/></Recipient>)"
          R"(<Parcels>2</Parcels><Envelopes>0</Envelopes><TotalWeight>5</TotalWeight>)"
        + amounts
        + R"(<BankRepayment>0</BankRepayment><OtherRepayment/><OpenPackage>false</OpenPackage>)"
          R"(<PriceTableId>23800</PriceTableId><ShipmentPayer>1</ShipmentPayer><SaturdayDelivery>false</SaturdayDelivery>)"
          R"(<Observations>fragil</Observations><PackageContent>piese</PackageContent><CustomString>1</CustomString>)"
          R"(<ValidationDate>0001-01-01T00:00:00</ValidationDate></Awb></NewAwb></soap:Body></soap:Envelope>)";
    QCOMPARE(create.envelope, expected);
    // The coalesce tells NULL from an empty string: the two adjacent bars in the expected row mean
    // that tip_awb was stored empty, since a NULL would read <null>. The stored data_awb is one
    // day later than the date passed in, so the two must not be taken for the same value.
    QCOMPARE(m_f->rows(QStringLiteral(
                 "select awb, firma_curier, nr_doc, data_awb, tip_flux_awb, coalesce(tip_awb, '<null>'), "
                 "loc_emitere_awb from awb")),
             QStringList{QStringLiteral("UC778899|UrgentCurier|A'7|2024-03-15|trimitere||Vanzari")});
}

// A refused login does not stop the creation. Its text is shown in a dialog, the creation request
// still goes out, and the refusal of that second request is what reaches the caller as an
// exception.
void TstSoapCouriers::urgentLoginFailureIsShownThenTheCreationFails()
{
    // Two faults are needed because two requests are sent; their texts differ so that each can be
    // traced to where it ends up.
    m_f->soap->answer(soap::fault12Envelope(QStringLiteral("soap:Sender"), QStringLiteral("Parola incorecta")));
    m_f->soap->answer(soap::fault12Envelope(QStringLiteral("soap:Sender"), QStringLiteral("Token invalid")));
    try {
        m_f->proc->awbUrgentCurier_ins(QStringLiteral("Vanzari"), urgentAwb(), QDate(2024, 3, 14),
                                       QStringLiteral("AvizCl"), QStringLiteral("A'7"));
        QFAIL("the creation went through");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), QStringLiteral("Mesaj eroare de la UrgentCurier la generare AWB=Token invalid"));
    }
    QCOMPARE(m_f->doubles->dialogs().messages(), QStringList{QStringLiteral("Parola incorecta")});
    // With no token obtained, the element is still present but empty.
    QVERIFY(m_f->soap->requests().at(1).envelope.contains("<Token/>"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

void TstSoapCouriers::urgentCreationFailuresStoreNothing_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: the network fails
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Mesaj eroare de la UrgentCurier la generare AWB=");
    QTest::newRow("time-out") << QByteArray() << prefix + "Serviciul web nu a raspuns in 60 secunde.";
    // The result element is there but has no text, unlike the next row, where the element itself
    // is absent; each has its own message.
    QTest::newRow("empty number") << urgent(QStringLiteral("NewAwb"), "")
                                  << prefix + "serviciul nu a intors numarul AWB";
    QTest::newRow("missing result") << QByteArray(
        R"(<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body><NewAwbResponse/></soap:Body></soap:Envelope>)")
                                    << prefix + "Raspunsul UrgentCurier la NewAwb nu contine NewAwbResult.";
    // A web server's error page is well-formed markup but has no Envelope or Body, so it must be
    // rejected as not being SOAP.
    QTest::newRow("HTML") << QByteArray("<html><body>IIS</body></html>")
                          << prefix + "Mesajul serviciului web nu este un mesaj SOAP (lipseste Envelope/Body).";
}

void TstSoapCouriers::urgentCreationFailuresStoreNothing()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    // The login succeeds in each row, which pins the failure on the creation request.
    m_f->soap->answer(urgent(QStringLiteral("LoginUser"), "tok"));
    // An empty reply is the marker for a network failure, so a truly empty response body cannot be
    // expressed as a row of this table.
    if (reply.isEmpty())
        m_f->soap->fail(soap::TransportError(soap::TransportError::Timeout,
                                             QStringLiteral("Serviciul web nu a raspuns in 60 secunde.")));
    else
        m_f->soap->answer(reply);
    try {
        m_f->proc->awbUrgentCurier_ins(QStringLiteral("Vanzari"), urgentAwb(), QDate(2024, 3, 14),
                                       QStringLiteral("AvizCl"), QStringLiteral("A'7"));
        QFAIL("the creation went through");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    // The note is recorded only once a number has come back, so none of these failures may leave a
    // row behind.
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

// One fixture serves four steps in sequence: print a label, fail to cancel, cancel, then lose the
// connection. The order matters, as the second cancellation needs the row that the first one left
// in place.
void TstSoapCouriers::urgentLabelAndCancellation()
{
    const QString label = m_f->proc->fncGetTempDirectory() + QStringLiteral("awb_urgent.pdf");
    m_f->soap->answer(urgent(QStringLiteral("LoginUser"), "tok"));
    // The label travels as base64 inside the result element; the file read back below must hold
    // the decoded bytes.
    m_f->soap->answer(urgent(QStringLiteral("PrintLabels"), QByteArray("%PDF urgent").toBase64()));
    m_f->proc->awbUrgentCurier_print(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
    QVERIFY(m_f->soap->lastRequest().envelope.contains(
        R"(<PrintLabels xmlns="UrgentCurier"><Token>tok</Token><BarCodes><string>UC1</string></BarCodes></PrintLabels>)"));
    QFile f(label);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF urgent"));
    // One shell call for the single label file.
    QCOMPARE(m_f->doubles->shell().calls().size(), 1);

    // Printing stores no note, so a row is registered by hand to give the cancellation something
    // to delete.
    m_f->proc->inregistreazaAwb(QStringLiteral("UC1"), QStringLiteral("UrgentCurier"), QDate(2024, 3, 14),
                                QStringLiteral("AvizCl"), QStringLiteral("A'7"), QStringLiteral("trimitere"), QString(),
                                QStringLiteral("Vanzari"));
    // The token is not kept between operations: each print or cancellation logs in again and needs
    // its own login reply.
    m_f->soap->answer(urgent(QStringLiteral("LoginUser"), "tok"));
    // A reply of "false" is a valid answer, not a fault: the service declines, the user is told
    // and the row stays.
    m_f->soap->answer(urgent(QStringLiteral("DeleteAwb"), "false"));
    m_f->proc->awbUrgentCurier_del(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
    QCOMPARE(m_f->doubles->dialogs().lastMessage(), QStringLiteral("UrgentCurier nu mai permite stergerea AWB=UC1"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("1")});

    m_f->soap->answer(urgent(QStringLiteral("LoginUser"), "tok"));
    // On "true" the row is deleted, taking the count from 1 to 0.
    m_f->soap->answer(urgent(QStringLiteral("DeleteAwb"), "true"));
    m_f->proc->awbUrgentCurier_del(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});

    // The failure meets the first request sent, the login. The cancellation reports it in a
    // dialog; an exception leaving the call would fail the test.
    m_f->soap->fail(soap::TransportError(soap::TransportError::Unreachable,
                                         QStringLiteral("Serviciul web nu poate fi contactat.")));
    m_f->proc->awbUrgentCurier_del(QStringLiteral("Vanzari"), QStringLiteral("UC1"));
    QCOMPARE(m_f->doubles->dialogs().lastMessage(), QStringLiteral("Serviciul web nu poate fi contactat."));
}

void TstSoapCouriers::memexShipmentSendsEqualParcels_data()
{
    QTest::addColumn<QString>("parcels");
    QTest::addColumn<int>("count");
    QTest::newRow("three") << "3" << 3;
    // Zero is accepted as a count: the shipment is still sent, with an empty Parcels element.
    QTest::newRow("none") << "0" << 0;
}

void TstSoapCouriers::memexShipmentSendsEqualParcels()
{
    QFETCH(QString, parcels);
    QFETCH(int, count);
    // A responseCode of 0 means success, and only then is PackageNo taken as the shipment's
    // number.
    m_f->soap->answer(memex(
        QStringLiteral("CreateShipment"),
        "<responseCode>0</responseCode><responseDescription>OK</responseDescription><PackageNo>MX900</PackageNo>"));
    m_f->proc->CreateShipment(memexShipment(parcels));
    // The number is handed back through this member, which the caller reads after the call; the
    // user sees it in a dialog too.
    QCOMPARE(m_f->proc->vPackageNoMemex, QStringLiteral("MX900"));
    QCOMPARE(m_f->doubles->dialogs().messages(), QStringList{QStringLiteral("AWB: MX900")});
    const auto& sent = m_f->soap->lastRequest();
    QCOMPARE(sent.url.toString(), QStringLiteral("http://127.0.0.1:18095/ServiceObject.asmx"));
    QCOMPARE(sent.soapAction, QStringLiteral("http://tempuri.org/CreateShipment"));
    // One weight and one set of sizes describe every parcel, so a count of 3 repeats this same
    // element three times.
    const QByteArray parcel = "<Parcel><Type>Package</Type><Weight>1.25</Weight><D>30</D><W>20</W><S>10</S></Parcel>";
    QByteArray parcelList;
    for (int i = 0; i < count; ++i)
        parcelList += parcel;
    // The account's details go inside the request as a token element, so there is no login
    // exchange and one queued reply is enough.
    const QByteArray expected =
        kHead12
        + R"(<CreateShipment xmlns="http://tempuri.org/"><token><UserName>yrk.memex</UserName><Password>memex_demo</Password></token>)"
          R"(<shipmentRequest><ServiceId>38</ServiceId>)"
          R"(<ShipFrom><Name>Yrk</Name><Address>Str. B 2</Address><City>Brasov</City><PostCode>500001</PostCode><CountryCode>RO</CountryCode><Person>Ion</Person><Contact>0722</Contact><Email>i@y.ro</Email></ShipFrom>)"
          R"(<ShipTo><Name>Client</Name><Address>Str. A 1</Address><City>Sibiu</City><PostCode>550001</PostCode><CountryCode>RO</CountryCode><Person>Ana</Person><Contact>0744</Contact><Email>a@x.ro</Email></ShipTo>)"
        + (count ? "<Parcels>" + parcelList + "</Parcels>" : QByteArray("<Parcels/>"))
        + R"(<COD><Amount>150.5</Amount></COD><InsuranceAmount>0</InsuranceAmount><LabelFormat>PDF</LabelFormat>)"
          R"(<ContentDescription>Documente</ContentDescription></shipmentRequest></CreateShipment></soap:Body></soap:Envelope>)";
    QCOMPARE(sent.envelope, expected);
    // Two log rows, the request without the account's password.
    const QStringList log =
        m_f->rows(QStringLiteral("select actiune, xml from log_soap_memex order by id_log_soap_memex"));
    QCOMPARE(log.size(), 2);
    // The expected log text is derived from the request that was really sent, with the password
    // masked. The two must differ in nothing else, which shows that masking affects the log and
    // not the message on the wire.
    QCOMPARE(log.at(0), QStringLiteral("Request|")
                            + QString::fromUtf8(expected).replace(QStringLiteral("<Password>memex_demo</Password>"),
                                                                  QStringLiteral("<Password>***</Password>")));
    QVERIFY(log.at(1).startsWith(QStringLiteral("Response|<soap:Envelope")));
    // Creating the shipment does not record a note in the awb table.
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

void TstSoapCouriers::memexRefusalsAndFailures_data()
{
    QTest::addColumn<QString>("parcels");
    QTest::addColumn<QByteArray>("reply"); // empty: the network fails
    QTest::addColumn<QString>("message");
    // How many log rows the attempt leaves: the request is logged even when nothing comes back,
    // the response only if there is one.
    QTest::addColumn<int>("logRows");
    // A refusal is a normal response with a non-zero code, here 12; the code and its description
    // are both put into the message.
    QTest::newRow("refusal")
        << "1"
        << memex(QStringLiteral("CreateShipment"),
                 "<responseCode>12</responseCode><responseDescription>Cod postal invalid</responseDescription>")
        << "CodErr: 12, DescriereErr: Cod postal invalid" << 2;
    // A fault carries no response code, so the message is built from the fault's text alone. It is
    // still a response, hence two rows.
    QTest::newRow("fault") << "1"
                           << soap::fault12Envelope(QStringLiteral("soap:Receiver"),
                                                    QStringLiteral("Autentificare esuata"))
                           << "Eroare Autentificare esuata" << 2;
    QTest::newRow("no answer") << "1" << QByteArray() << "Eroare Serviciul web nu a raspuns in 60 secunde." << 1;
    // The count is converted before anything is logged or sent, which gives 0 rows. The queued
    // reply is not used; it is there because an empty one would select the network failure branch.
    QTest::newRow("parcel count not a number")
        << "doua" << memex(QStringLiteral("CreateShipment"), "")
        << "Valoarea \"doua\" a parametrului pNrParcels nu este un numar intreg." << 0;
}

void TstSoapCouriers::memexRefusalsAndFailures()
{
    QFETCH(QString, parcels);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(int, logRows);
    if (reply.isEmpty())
        m_f->soap->fail(soap::TransportError(soap::TransportError::Timeout,
                                             QStringLiteral("Serviciul web nu a raspuns in 60 secunde.")));
    else
        m_f->soap->answer(reply);
    try {
        m_f->proc->CreateShipment(memexShipment(parcels));
        QFAIL("the shipment went through");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from log_soap_memex")), QStringList{QString::number(logRows)});
    // The row count also tells whether a request was expected: 0 rows means nothing was sent,
    // while 1 or 2 rows both mean exactly one request, with no second try.
    QCOMPARE(m_f->soap->requests().size(), logRows ? 1 : 0);
    // After a failure the member must be empty, so that a caller cannot mistake it for a
    // shipment's number.
    QCOMPARE(m_f->proc->vPackageNoMemex, QString());
}

void TstSoapCouriers::memexLabelsAreWrittenAndOpened()
{
    // One reply holds a label for each parcel, with different contents so that a mix-up between
    // the files would be noticed.
    m_f->soap->answer(memex(QStringLiteral("GetLabel"),
                            "<responseCode>0</responseCode><LabelData><Label><ParcelID>1</ParcelID><MimeData>"
                                + QByteArray("%PDF a").toBase64()
                                + "</MimeData></Label><Label><ParcelID>2</ParcelID><MimeData>"
                                + QByteArray("%PDF b").toBase64() + "</MimeData></Label></LabelData>"));
    m_f->proc->awbMemex_print(QStringLiteral("Vanzari"), QStringLiteral("MX900"));
    QVERIFY(m_f->soap->lastRequest().envelope.contains("<getLabelRequest><PackageNo><string>MX900</string></"
                                                       "PackageNo><LabelFormat>PDF</LabelFormat></getLabelRequest>"));
    const QString dir = m_f->proc->fncGetTempDirectory();
    for (int i = 0; i < 2; ++i) {
        // Files are numbered from 0 by position in the reply, not by ParcelID: parcel 1 goes to
        // awb_memex0.pdf and parcel 2 to awb_memex1.pdf.
        QFile f(dir + QStringLiteral("awb_memex%1.pdf").arg(i));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), i == 0 ? QByteArray("%PDF a") : QByteArray("%PDF b"));
    }
    // Each file is opened separately, giving two shell calls for two labels.
    QCOMPARE(m_f->doubles->shell().calls().size(), 2);
    QCOMPARE(m_f->doubles->dialogs().messages(), QStringList());
    QCOMPARE(m_f->rows(QStringLiteral("select actiune from log_soap_memex order by id_log_soap_memex")),
             (QStringList{QStringLiteral("Request"), QStringLiteral("Response")}));

    // Unlike shipment creation, printing shows a fault in a dialog and does not throw. The shell
    // count stays at 2 from the first print, so no label was opened this time.
    m_f->soap->answer(soap::fault12Envelope(QStringLiteral("soap:Receiver"), QStringLiteral("Pachet inexistent")));
    m_f->proc->awbMemex_print(QStringLiteral("Vanzari"), QStringLiteral("MX901"));
    QCOMPARE(m_f->doubles->dialogs().messages(), QStringList{QStringLiteral("Pachet inexistent")});
    QCOMPARE(m_f->doubles->shell().calls().size(), 2);
}

void TstSoapCouriers::memexFaultWithStatus400IsLoggedAndNamed()
{
    // On the wire: SOAP 1.2 sends a fault of the sender's making with 400.
    test::FakeHttpServer server;
    const QByteArray fault = soap::fault12Envelope(QStringLiteral("soap:Sender"), QStringLiteral("Cod postal lipsa"));
    server.answer(400, "application/soap+xml; charset=utf-8", fault);
    // The service address is read from the database, so this must be updated before the shipment
    // is created.
    m_f->conn->exec(QStringLiteral("update firma_servicii_web set adresa_ip = :a where firma = 'Memex'"),
                    {{QStringLiteral("a"), QString::fromLatin1(server.url("/ServiceObject.asmx"))}});
    // A separate object is needed because the fixture's own one talks to the fake SOAP transport,
    // which has no HTTP status. It shares the fixture's connection, so its log rows can be read
    // through the fixture.
    services::couriers::TfrmProc proc(*m_f->conn, m_f->http, std::make_shared<soap::HttpSoapTransport>());
    try {
        proc.CreateShipment(memexShipment(QStringLiteral("1")));
        QFAIL("the shipment went through");
    } catch (const db::UserError& e) {
        // The text comes from the fault in the body. Treating status 400 as a plain HTTP error
        // would lose the reason given by the service.
        QCOMPARE(e.message(), QStringLiteral("Eroare Cod postal lipsa"));
    }
    // The error status does not cause the request to be sent again.
    QCOMPARE(server.requests().size(), 1);
    const QStringList log =
        m_f->rows(QStringLiteral("select actiune, xml from log_soap_memex order by id_log_soap_memex"));
    QCOMPARE(log.size(), 2);
    QVERIFY(log.at(0).startsWith(QStringLiteral("Request|")));
    // Password masking has to hold with the real transport as well.
    QVERIFY2(!log.at(0).contains(QStringLiteral("memex_demo")), qPrintable(log.at(0)));
    // The body is logged whole and unchanged despite the error status.
    QCOMPARE(log.at(1), QStringLiteral("Response|") + QString::fromUtf8(fault));
}

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not a header.
YRK_TEST_MAIN(TstSoapCouriers)
#include "tst_soapcouriers.moc"
