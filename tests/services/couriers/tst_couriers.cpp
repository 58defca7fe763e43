// The HTTP couriers: Fan Courier (CSV upload and token interface), DPD and
// NemoExpres. What each sends, what it makes of each answer, and what the
// AWB store holds afterwards.

#include "courierfixture.h"

#include "platform/db/error.h"
#include "support/testmain.h"

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace yrk;
using namespace yrk::services;
using namespace yrk::services::couriers;

namespace {

// Drives the courier procedures against canned HTTP answers, then compares the recorded request,
// the returned or thrown text and the database rows. Answers are queued in m_f->http before a call
// because requests consume them in order; lastRequest() or requests() is read afterwards. Where a
// test has a _data() partner, that method lists the replies and expected outcomes and the test
// runs once per row. caught() turns exceptions into text, so refusals can be compared like
// ordinary results. The fixed multipart boundary makes whole request bodies comparable byte for
// byte.
const QByteArray kB = "----YrkTestBoundary";

// Builds one text part: delimiter, header, blank line, value, line break. Nothing is escaped and
// the body is not closed, so the caller appends "--" + kB + "--\r\n" after the last part. Since
// bodies are compared whole, the order of the field() calls is the order the courier must receive.
QByteArray field(const QByteArray& name, const QByteArray& value)
{
    return "--" + kB + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// Builds a successful login answer. The token is pasted in as it is, so JSON escapes inside it
// stay escapes until the answer is parsed; aTokenWithALineBreakIsNotSent relies on that.
QByteArray token(const QByteArray& t = "tok-1")
{
    return R"({"status":"success","data":{"token":")" + t + R"(","expiresAt":"2024-03-16"}})";
}

// Runs f and returns the message of either exception type the couriers use for refusals. "<nimic>"
// means that f returned normally, so comparing with an expected message fails if nothing was
// thrown. Any other exception type passes through to the test runner.
QString caught(const std::function<void()>& f)
{
    try {
        f();
    } catch (const db::UserError& e) {
        return e.message();
    } catch (const HttpTransportError& e) {
        return e.message();
    }
    return QStringLiteral("<nimic>");
}

} // namespace

// Qt Test finds the tests among the private slots and takes the rows of X from X_data. Helpers
// such as storeFanNote stay outside that section, otherwise they would run as tests of their own.
class TstCouriers : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and before each data row, so queued answers, dialogs and stored notes
    // never carry over. The checks that expect zero rows in awb depend on this.
    void init() { m_f = std::make_unique<test::CourierFixture>(); }
    // Destroys the old fixture before init() builds the next one. Without it the assignment in
    // init() would construct the new fixture while the old one was still alive.
    void cleanup() { m_f.reset(); }

    void fanCsvUploadIsTheFileAndTheAccount();
    void fanLabelIsSavedInTheTemporaryFolder();
    void fanCancellationNeedsTheExactAnswer_data();
    void fanCancellationNeedsTheExactAnswer();
    void fanTokenInterfaceLogsInForEveryCall();
    void fanTokenRefusals_data();
    void fanTokenRefusals();

    void dpdChecksComeBeforeAnyRequest_data();
    void dpdChecksComeBeforeAnyRequest();
    void dpdShipmentRequestAndStore();
    void dpdShipmentAnswers_data();
    void dpdShipmentAnswers();
    void dpdCollection_data();
    void dpdCollection();
    void dpdCancellation_data();
    void dpdCancellation();
    void dpdDataSendAndLabels();

    void nemoCreation();
    void nemoRefusals_data();
    void nemoRefusals();
    void nemoLabelCancellationAndStatus();

    void secretsAreNeverShown_data();
    void secretsAreNeverShown();
    void aTokenWithALineBreakIsNotSent();

private:
    void storeFanNote();
    std::unique_ptr<test::CourierFixture> m_f;
};

// Covers the form upload from end to end: the answer is returned unchanged, the same bytes are
// posted and kept on disk, and no note is stored, since registering one is a separate call.
void TstCouriers::fanCsvUploadIsTheFileAndTheAccount()
{
    FanCourierAwbCsv a;
    a.pTypeOfService = QStringLiteral("Standard");
    a.pNrOfParcels = QStringLiteral("1");
    a.pWeight = QStringLiteral("2");
    // The quotes check CSV escaping: each one must come out doubled inside the quoted column, as
    // in values[13].
    a.pRecipientName = QStringLiteral("Client \"Bun\" SRL");
    // The lower case is deliberate. The county must still be recognised as Bucharest, which
    // replaces the town "Sector 3" in column 19, while the county itself travels as typed in
    // column 18.
    a.pCounty = QStringLiteral("bucuresti");
    a.pTown = QStringLiteral("Sector 3");
    // The letter Ş takes one byte in windows-1250 and two in UTF-8, so the byte comparison fails
    // if the file is written in the wrong encoding.
    a.pStreet = QStringLiteral("Str. Ştefan, 3");
    m_f->http->answer(200, "text/plain", "1,2001234567,Standard");

    QCOMPARE(m_f->proc->fncFanCourierScrieAWB(a, QStringLiteral("Vanzari")), QStringLiteral("1,2001234567,Standard"));

    const HttpRequest& sent = m_f->http->lastRequest();
    QCOMPARE(sent.method, HttpMethod::Post);
    QCOMPARE(sent.url, QStringLiteral("http://127.0.0.1:18091/import_awb_integrat.php"));
    QCOMPARE(sent.contentType, QByteArray("multipart/form-data; boundary=") + kB);
    // The locality of Bucharest is always "Bucuresti"; the file is written
    // in the Romanian Windows code page.
    QStringList values(30);
    values[0] = "\"Standard\"";
    // Unset columns are still quoted, so an empty one is two quote characters rather than nothing.
    // The index is the column position, and all 30 must be present.
    for (int i = 1; i < 30; ++i)
        values[i] = "\"\"";
    values[4] = "\"1\"";
    values[5] = "\"2\"";
    values[13] = "\"Client \"\"Bun\"\" SRL\"";
    values[18] = "\"bucuresti\"";
    values[19] = "\"Bucuresti\"";
    values[20] = "\"Str. Ştefan, 3\"";
    QStringEncoder cp1250("windows-1250");
    // The first line holds 30 empty, unquoted columns, hence 29 commas; the data line follows.
    // Both end in CRLF.
    const QByteArray csv = QByteArray(29, ',') + "\r\n" + QByteArray(cp1250.encode(values.join(u','))) + "\r\n";
    // The digits are the fixture's fixed time, 2024-03-15 10:30:00.000, written down to the
    // millisecond. With a running clock this name could not be predicted.
    const QString fileName = QStringLiteral("eboda20240315103000000awb.csv");
    // The file part comes last. Its content already ends in CRLF, and the multipart format needs
    // another CRLF before the closing delimiter, so two line breaks in a row are correct here.
    const QByteArray expected = field("username", "yrk.fan") + field("client_id", "7032158")
                                + field("user_pass", "fan_demo") + "--" + kB
                                + "\r\nContent-Disposition: form-data; name=\"fisier\"; filename=\"" + fileName.toUtf8()
                                + "\"\r\nContent-Type: text/csv\r\n\r\n" + csv + "\r\n--" + kB + "--\r\n";
    QCOMPARE(sent.body, expected);
    // The uploaded file also stays in the temporary folder and must match the sent bytes exactly.
    QFile kept(m_f->proc->fncGetTempDirectory() + fileName);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), csv);
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

// The label is saved under a name without the note number, so the caller gets the same path
// whichever note is printed. The form fields also come in a different order from the upload's.
void TstCouriers::fanLabelIsSavedInTheTemporaryFolder()
{
    m_f->http->answer(200, "application/pdf", "%PDF-1.4 eticheta");
    const QString path = m_f->proc->fncFanCourierPrintAWB(QStringLiteral("2001"), QStringLiteral("Vanzari"));
    QCOMPARE(path, m_f->proc->fncGetTempDirectory() + QStringLiteral("awb.pdf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF-1.4 eticheta"));
    QCOMPARE(m_f->http->lastRequest().body, field("nr", "2001") + field("username", "yrk.fan")
                                                + field("user_pass", "fan_demo") + field("client_id", "7032158") + "--"
                                                + kB + "--\r\n");

    // A refused label leaves no file behind that looks like one.
    QFile::remove(path);
    m_f->http->answer(500, "text/html", "<h1>Eroare</h1>");
    QVERIFY(!caught([&] {
                 m_f->proc->fncFanCourierPrintAWB(QStringLiteral("2001"), QStringLiteral("Vanzari"));
             }).isEmpty());
    // The first label was removed before the second call, so a file found here could only come
    // from the refused answer.
    QVERIFY(!QFile::exists(path));
}

// Puts a note in both places a cancellation has to clean: the awb table, through the regular
// procedure, and the document lines, through direct SQL. Call it before the cancellation under
// test.
void TstCouriers::storeFanNote()
{
    m_f->proc->inregistreazaAwb(QStringLiteral("2001"), QStringLiteral("Fan Courier"), QDate(2024, 3, 14),
                                QStringLiteral("AvizCl"), QStringLiteral("A'7"), QStringLiteral("trimitere"), QString(),
                                QStringLiteral("Vanzari"));
    // The document number contains an apostrophe, doubled here because this is literal SQL; the
    // procedure above takes it plain. The update marks two lines of doc_poz, the count the refusal
    // checks expect to find again.
    m_f->conn->execRaw(
        QStringLiteral("update doc_poz set awb = '2001', firma_curier = 'Fan Courier' where nr_doc = 'A''7'"));
}

// The api column picks the interface: false for the form call, which is a single request, and true
// for the token call, which logs in first.
void TstCouriers::fanCancellationNeedsTheExactAnswer_data()
{
    QTest::addColumn<bool>("api");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("form: exact") << false << QByteArray("2001 DELETED") << true;
    // This row and the next two differ from the accepted "2001 DELETED" in one respect each:
    // letter case, a trailing line break, leading zeros. None of them may count as a cancellation,
    // so trimming or normalising the answer would break them.
    QTest::newRow("form: lower case") << false << QByteArray("2001 deleted") << false;
    QTest::newRow("form: trailing line break") << false << QByteArray("2001 DELETED\n") << false;
    QTest::newRow("form: leading zeros") << false << QByteArray("0002001 DELETED") << false;
    QTest::newRow("form: refusal") << false << QByteArray("AWB-ul a fost predat") << false;
    QTest::newRow("token: exact") << true
                                  << QByteArray(R"({"status":"success","data":"AWB-ul a fost sters cu succes"})")
                                  << true;
    // The same JSON as the accepted row apart from spaces after the colons. It is still a refusal,
    // because the answer is compared as text and not by its parsed value.
    QTest::newRow("token: spaced") << true
                                   << QByteArray(R"({"status": "success", "data": "AWB-ul a fost sters cu succes"})")
                                   << false;
    QTest::newRow("token: refusal") << true << QByteArray(R"({"status":"fail","message":"AWB inexistent"})") << false;
}

void TstCouriers::fanCancellationNeedsTheExactAnswer()
{
    QFETCH(bool, api);
    QFETCH(QByteArray, reply);
    QFETCH(bool, deleted);
    storeFanNote();
    // The login consumes the first queued answer. Queued the other way round, the courier's reply
    // would be read as the login answer.
    if (api)
        m_f->http->answer(token());
    m_f->http->answer(200, "text/html", reply);

    const QString result = api ? m_f->proc->fncFanCourierStergeAWBApi(QStringLiteral("2001"), QStringLiteral("Vanzari"))
                               : m_f->proc->fncFanCourierStergeAWB(QStringLiteral("2001"), QStringLiteral("Vanzari"));
    if (api) {
        // The last request is the deletion, not the login, and it carries the token that the
        // queued login answer handed out.
        const HttpRequest& del = m_f->http->lastRequest();
        QCOMPARE(del.method, HttpMethod::Delete);
        QCOMPARE(del.url, QStringLiteral("http://127.0.0.1:18091/awb?clientId=7032158&awb=2001"));
        QCOMPARE(del.header("Authorization"), QByteArray("Bearer tok-1"));
    } else {
        QCOMPARE(m_f->http->lastRequest().url, QStringLiteral("http://127.0.0.1:18091/delete_awb_integrat.php"));
    }
    if (deleted) {
        QCOMPARE(result, QStringLiteral("OK"));
        QCOMPARE(m_f->doubles->dialogs().messages(), QStringList());
        QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
        // Counts over the whole table, so it also proves that no line keeps the courier name after
        // losing its number.
        QCOMPARE(
            m_f->rows(QStringLiteral("select count(*) from doc_poz where awb is not null or firma_curier is not null")),
            QStringList{QStringLiteral("0")});
    } else {
        // A refusal is not thrown: the caller gets an error text and the user sees the courier's
        // raw reply in a dialog. Both the note and the document lines must be left as they were.
        QCOMPARE(result, QStringLiteral("Eroare la stergere AWB = 2001"));
        QCOMPARE(m_f->doubles->dialogs().messages(),
                 QStringList{QStringLiteral("mesaj de la FanCourier la stergerea AWB=") + QString::fromUtf8(reply)});
        QCOMPARE(m_f->rows(QStringLiteral("select awb from awb")), QStringList{QStringLiteral("2001")});
        QCOMPARE(m_f->rows(QStringLiteral("select count(*) from doc_poz where awb = '2001'")),
                 QStringList{QStringLiteral("2")});
    }
}

// Two operations must produce four requests, since each one logs in again instead of reusing the
// token from the call before. A cached token would shift every queued answer and break the
// sequence below.
void TstCouriers::fanTokenInterfaceLogsInForEveryCall()
{
    // Login has its own address, separate from the one the other calls use. Giving it a different
    // host shows that the two are not mixed up.
    m_f->proc->urlLoginFanCourier = QStringLiteral("https://api.curier.test/login");
    FanCourierAwbApi a;
    a.pTipServiciu = QStringLiteral("Standard");
    a.pNumeDestinatar = QStringLiteral("Client SRL");
    // The odd capitals test that the county is matched without regard to case; the locality must
    // still become "Bucuresti".
    a.pJudet = QStringLiteral("BucurestI");
    a.pLocalitatea = QStringLiteral("Sector 6");
    a.pNrColete = 2;
    a.pGreutate = 1.5;
    // sums made in binary travel as the amounts they stand for
    a.pCod = 0.1 + 0.2;
    a.pValoareDeclarata = 10.10 + 20.20;
    // A comma-separated list here, but a JSON array of strings in the request.
    a.pOptiuni = QStringLiteral("S,X");
    // The queue follows the order of use: login, new note, login, label. The two different tokens
    // show which login each later request relied on.
    m_f->http->answer(token("tok-1"));
    m_f->http->answer(R"({"response":[{"awbNumber":"2002"}]})");
    m_f->http->answer(token("tok-2"));
    m_f->http->answer(200, "application/pdf", "%PDF eticheta");

    // The courier's JSON is returned as received. Picking out the number and storing the note are
    // left to the caller, which is why awb is still empty at the end.
    QCOMPARE(m_f->proc->fncFanCourierScrieAWBApi(QStringLiteral("Vanzari"), a),
             QStringLiteral(R"({"response":[{"awbNumber":"2002"}]})"));
    const QString label =
        m_f->proc->fncFanCourierPrintAWBApi(QStringLiteral("2002"), QStringLiteral("Vanzari"), QStringLiteral("A6"));

    const QList<HttpRequest>& sent = m_f->http->requests();
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(0).url, QStringLiteral("https://api.curier.test/login"));
    QCOMPARE(sent.at(0).body, field("username", "yrk.fan") + field("password", "fan_demo") + "--" + kB + "--\r\n");
    QCOMPARE(sent.at(1).url, QStringLiteral("http://127.0.0.1:18091/intern-awb"));
    QCOMPARE(sent.at(1).contentType, QByteArray("application/json"));
    QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer tok-1"));
    const QByteArray json = sent.at(1).body;
    // These checks look for literal text, so the space after each colon is part of what is tested.
    QVERIFY2(json.contains(R"("locality": "Bucuresti")"), json);
    QVERIFY2(json.contains(R"("clientId": "7032158")"), json);
    QVERIFY2(json.contains(R"("options": ["S", "X"])"), json);
    QVERIFY2(json.contains(R"("packages": {"parcel": 2, "envelope": 0})"), json);
    // At full precision 0.1 + 0.2 prints as 0.30000000000000004. The comma in the pattern makes
    // sure that the digits really end after 0.3.
    QVERIFY2(json.contains(R"("cod": 0.3,)"), json);
    QVERIFY2(json.contains(R"("declaredValue": 30.3,)"), json);
    QCOMPARE(sent.at(2).url, QStringLiteral("https://api.curier.test/login"));
    QCOMPARE(sent.at(3).method, HttpMethod::Get);
    QCOMPARE(
        sent.at(3).url,
        QStringLiteral("http://127.0.0.1:18091/awb/label?clientId=7032158&awbs[]=2002&pdf=1&language=ro&format=A6"));
    QCOMPARE(sent.at(3).header("Authorization"), QByteArray("Bearer tok-2"));
    // The most recent token stays readable in the procedure object; here the second login has
    // replaced tok-1.
    QCOMPARE(m_f->proc->vTokenFanCourier, QStringLiteral("tok-2"));
    QFile f(label);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF eticheta"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

void TstCouriers::fanTokenRefusals_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("not JSON") << QByteArray("<html>login</html>")
                              << "(GetTokenFanCourierApi) - Eroare obtinere token. Json invalid";
    // Thirty characters end inside the name of the token member, right after its first letter, so
    // the text is cut JSON and not merely an answer without a token.
    QTest::newRow("truncated") << token().left(30) << "(GetTokenFanCourierApi) - Eroare obtinere token. Json invalid";
    // Well-formed JSON without data.token gets a different message, which quotes the whole answer
    // so that the courier's own explanation reaches the user.
    QTest::newRow("no token") << QByteArray(R"({"status":"fail","message":"parola gresita"})")
                              << "(GetTokenFanCourierApi) - Eroare obtinere token. Raspunsul nu contine data.token: "
                                 "{\"status\":\"fail\",\"message\":\"parola gresita\"}";
}

// A failed login ends the operation with an exception. One recorded request shows that the
// deletion was never attempted, and the stored note survives.
void TstCouriers::fanTokenRefusals()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    m_f->http->answer(reply);
    storeFanNote();
    QCOMPARE(caught([&] { m_f->proc->fncFanCourierStergeAWBApi(QStringLiteral("2001"), QStringLiteral("Vanzari")); }),
             message);
    QCOMPARE(m_f->http->requests().size(), 1);
    QCOMPARE(m_f->rows(QStringLiteral("select awb from awb")), QStringList{QStringLiteral("2001")});
}

// Each row lists the fields to empty, and the message must name the first one in checking order.
// Together the rows fix that order: phone, name, weight, parcels.
void TstCouriers::dpdChecksComeBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("message");
    QTest::newRow("phone first") << "phone,name1,weight"
                                 << "Parametrul phone trebuie completat";
    QTest::newRow("name") << "name1,weight"
                          << "Parametrul nume destinatar trebuie completat";
    QTest::newRow("weight") << "weight,num_of_parcel"
                            << "Parametrul greutate trebuie completat";
    QTest::newRow("parcels") << "num_of_parcel"
                             << "Parametrul numar de colete trebuie completat";
}

void TstCouriers::dpdChecksComeBeforeAnyRequest()
{
    QFETCH(QString, empty);
    QFETCH(QString, message);
    // Starts from a shipment that passes all four checks, so only the fields cleared below can
    // cause the refusal.
    DpdShipment s;
    s.name1 = QStringLiteral("Client");
    s.phone = QStringLiteral("0722");
    s.weight = QStringLiteral("2");
    s.num_of_parcel = QStringLiteral("1");
    for (const QString& f : empty.split(u',')) {
        if (f == QLatin1String("phone"))
            s.phone.clear();
        if (f == QLatin1String("name1"))
            s.name1.clear();
        if (f == QLatin1String("weight"))
            s.weight.clear();
        if (f == QLatin1String("num_of_parcel"))
            s.num_of_parcel.clear();
    }
    QCOMPARE(caught([&] {
                 m_f->proc->awbDPD_ins(QStringLiteral("Vanzari"), s, QDate(2024, 3, 14), QStringLiteral("AvizCl"),
                                       QStringLiteral("A'7"));
             }),
             message);
    // No answer was queued either: the checks must stop the call before it reaches the network.
    QCOMPARE(m_f->http->requests().size(), 0);
}

void TstCouriers::dpdShipmentRequestAndStore()
{
    DpdShipment s;
    // The ampersand, like the plus sign in the e-mail below, would change the meaning of a query
    // string if it were not encoded.
    s.name1 = QStringLiteral("Popa & Fiii");
    s.street = QStringLiteral("Str. Lunga 5");
    s.city = QStringLiteral("Brasov");
    s.pcode = QStringLiteral("500001");
    s.email = QStringLiteral("a+b@x.ro");
    s.phone = QStringLiteral("0722 000 000");
    s.weight = QStringLiteral("2.5");
    s.num_of_parcel = QStringLiteral("2");
    s.parcel_type = QStringLiteral("PARCEL");
    s.service_id = QStringLiteral("2505");
    // This text must not turn up in the address compared below.
    s.remark = QStringLiteral("nu se trimite");
    // The second member of the first parcel is there to be ignored; only the parcel ids are
    // stored.
    m_f->http->answer(
        R"({"id":"80012345","parcels":[{"id":"80012345001","x":1},{"id":"80012345002"}],"price":{"total":12}})");

    const DpdResult r = m_f->proc->awbDPD_ins(QStringLiteral("Vanzari"), s, QDate(2024, 3, 14),
                                              QStringLiteral("AvizCl"), QStringLiteral("A'7"));
    QCOMPARE(r.status, QStringLiteral("ok"));
    QCOMPARE(r.errLog, QString());
    QCOMPARE(r.awb, QStringLiteral("80012345"));
    const HttpRequest& sent = m_f->http->lastRequest();
    QCOMPARE(sent.method, HttpMethod::Get);
    // The account travels twice, in this header and in the query string, and both must be right.
    QCOMPARE(sent.header("Authorization"), QByteArray("Basic ") + QByteArray("yrk.dpd:dpd_demo").toBase64());
    // The address is compared as one string, so the order of the parameters and the repeated ones
    // count too. Spaces become %20 and not a plus sign, while a real plus becomes %2B. The
    // recipient's name also serves as the contact.
    QCOMPARE(
        sent.url,
        QStringLiteral("http://127.0.0.1:18092/shipment?username=yrk.dpd&password=dpd_demo&sender_id=802100010"
                       "&recipient_name=Popa%20%26%20Fiii&recipient_contact=Popa%20%26%20Fiii"
                       "&recipient_private_person=true&recipient_address_site_name=Brasov"
                       "&recipient_address_note=Str.%20Lunga%205&recipient_address_postcode=500001"
                       "&recipient_email=a%2Bb%40x.ro&recipient_phone=0722%20000%20000&service_id=2505"
                       "&total_weight=2.5&parcels_count=2&recipient_private_person=False"
                       "&third_party_client_id=802100010&contents=box&courier_service_payer=THIRD_PARTY&package=box"));
    // data_awb is the fixture's current day, 15 March, and not the document date of 14 March
    // passed to the call. The parcel type ends up in tip_awb.
    QCOMPARE(m_f->rows(QStringLiteral(
                 "select awb, firma_curier, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb from awb")),
             QStringList{QStringLiteral("80012345|DPD|A'7|2024-03-15|trimitere|PARCEL|Vanzari")});
    // One row per parcel, linked by the shipment number. The extra parentheses are needed because
    // the macro would take the comma inside the braces as an argument separator.
    QCOMPARE(m_f->rows(QStringLiteral("select awb, nr_colet from awb_colete order by nr_colet")),
             (QStringList{QStringLiteral("80012345|80012345001"), QStringLiteral("80012345|80012345002")}));
}

// There are two kinds of failure: with raised empty, the call returns status "error" and the text
// in errLog; with raised filled in, it throws that text.
void TstCouriers::dpdShipmentAnswers_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("errLog"); // "<url>" stands for the request's address
    QTest::addColumn<QString>("raised");
    QTest::newRow("refusal") << QByteArray(R"({"error":{"code":"INVALID","message":"Cod postal gresit"}})")
                             << "Cod postal gresit\r<url>"
                             << "";
    // The courier's own words can repeat the password, so masking has to cover the answer text and
    // not just the request address.
    QTest::newRow("refusal naming the password")
        << QByteArray(R"({"error":{"code":"AUTH","message":"Parola dpd_demo gresita"}})") << "Parola *** gresita\r<url>"
        << "";
    QTest::newRow("page echoing the request")
        << QByteArray("Login failed for password=dpd_demo") << "Mesaj de la DPD:\rLogin failed for password=***"
        << "";
    QTest::newRow("text page") << QByteArray("Service Unavailable") << "Mesaj de la DPD:\rService Unavailable"
                               << "";
    // An empty object means success for a cancellation, as dpdCancellation_data shows, but here it
    // is an error because there is no shipment number to store.
    QTest::newRow("empty object") << QByteArray("{}") << "Mesaj de la DPD:\rraspuns fara continut: {}"
                                  << "";
    QTest::newRow("truncated") << QByteArray(R"({"id":"800)")
                               << "Mesaj de la DPD:\rRaspunsul nu este JSON valid: {\"id\":\"800"
                               << "";
    // The first member as received decides what the answer is, so an id further on does not rescue
    // it. QJsonObject keeps its keys sorted and would put "id" before "warning", so reading the
    // answer through one would change this result.
    QTest::newRow("other first member")
        << QByteArray(R"({"warning":"x","id":"1"})") << ""
        << "Raspuns json de la DPD trebuie sa fie error sau id. Acualmente este=warning";
}

void TstCouriers::dpdShipmentAnswers()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, errLog);
    QFETCH(QString, raised);
    DpdShipment s;
    s.name1 = QStringLiteral("Client");
    s.phone = QStringLiteral("0722");
    s.weight = QStringLiteral("2");
    s.num_of_parcel = QStringLiteral("1");
    m_f->http->answer(200, "application/json", reply);
    // Declared outside the lambda so that it can be checked afterwards; it keeps its default value
    // if the call throws.
    DpdResult r;
    const QString thrown = caught([&] {
        r = m_f->proc->awbDPD_ins(QStringLiteral("Vanzari"), s, QDate(2024, 3, 14), QStringLiteral("AvizCl"),
                                  QStringLiteral("A'7"));
    });
    if (!raised.isEmpty()) {
        QCOMPARE(thrown, raised);
    } else {
        QCOMPARE(thrown, QStringLiteral("<nimic>"));
        QCOMPARE(r.status, QStringLiteral("error"));
        // The recorded request holds the real password, so the expected text is the recorded
        // address with that parameter masked. The address is copied first because replace()
        // changes the string in place.
        QCOMPARE(r.errLog,
                 QString(errLog).replace(QStringLiteral("<url>"), QString(m_f->http->lastRequest().url)
                                                                      .replace(QStringLiteral("password=dpd_demo&"),
                                                                               QStringLiteral("password=***&"))));
        QVERIFY2(!r.errLog.contains(QStringLiteral("dpd_demo")), qPrintable(r.errLog));
        QCOMPARE(r.awb, QString());
    }
    // Holds for every row: whatever goes wrong, no note is stored.
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

// The number is taken from the digits after "Reference", so "Reference 4411=ok" gives 4411. The
// last row starts with the right word but has no digits and must be treated like an error page.
void TstCouriers::dpdCollection_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("awb");
    QTest::addColumn<QString>("message");
    QTest::newRow("reference") << QByteArray("Reference 4411=ok") << "4411"
                               << "";
    QTest::newRow("error page") << QByteArray("<b>Login failed</b>") << ""
                                << "Mesaj de la DPD:\r<b>Login failed</b>";
    QTest::newRow("reference without a number") << QByteArray("Reference:niciun numar") << ""
                                                << "Mesaj de la DPD:\rReference:niciun numar";
}

void TstCouriers::dpdCollection()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, awb);
    QFETCH(QString, message);
    DpdCollection c;
    // The name has 169 characters and is cut into four fields of 40. The 5 A's left over from the
    // first open the second, followed by 35 B's, and so on. The last 9 characters, 5 D's and the 4
    // E's, do not fit and are dropped.
    c.partener = QString(45, u'A') + QString(40, u'B') + QString(40, u'C') + QString(40, u'D') + QStringLiteral("EEEE");
    c.city = QStringLiteral("Iasi");
    c.rname = QStringLiteral("Depozit");
    m_f->http->answer(200, "text/plain", reply);
    QCOMPARE(m_f->proc->awbDPD_ins_aducere(QStringLiteral("Vanzari"), c, QDate(2024, 3, 14), QStringLiteral("AvizCl"),
                                           QStringLiteral("A'7")),
             awb);
    const HttpRequest& sent = m_f->http->lastRequest();
    QCOMPARE(sent.url, QStringLiteral("http://127.0.0.1:18092/cr/cr_applet_upload.php?"));
    // Empty values are sent as empty fields and not left out.
    const QByteArray expectedBody =
        field("cname_0", QByteArray(40, 'A')) + field("cname1_0", "AAAAA" + QByteArray(35, 'B'))
        + field("cname2_0", "BBBBB" + QByteArray(35, 'C')) + field("cname3_0", "CCCCC" + QByteArray(35, 'D'))
        + field("cpostal_0", "") + field("ccountry_0", "") + field("ccity_0", "Iasi") + field("cstreet_0", "")
        + field("cphone_0", "") + field("cemail_0", "") + field("info1_0", "") + field("info2_0", "")
        + field("rname_0", "Depozit") + "--" + kB + "--\r\n";
    QCOMPARE(sent.body, expectedBody);
    if (message.isEmpty()) {
        QCOMPARE(m_f->doubles->dialogs().messages(), QStringList());
        // A collection has no parcel type. The coalesce makes a null visible, so an empty string
        // stored in its place would fail the check.
        QCOMPARE(m_f->rows(
                     QStringLiteral("select awb, tip_flux_awb, coalesce(tip_awb, '<null>'), loc_emitere_awb from awb")),
                 QStringList{QStringLiteral("4411|aducere|<null>|Vanzari")});
    } else {
        // A refusal gives an empty number and a dialog, not an exception, and stores nothing.
        QCOMPARE(m_f->doubles->dialogs().messages(), QStringList{message});
        QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
    }
}

void TstCouriers::dpdCancellation_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("errLog");
    QTest::addColumn<int>("parcelsLeft");
    // The empty object is how the courier confirms a cancellation; anything else is either a
    // stated error or an unknown state.
    QTest::newRow("accepted") << QByteArray("{}") << "ok"
                              << "" << 0;
    QTest::newRow("refused") << QByteArray(R"({"error":{"code":"E1","message":"Expediere predata"}})") << "error"
                             << "Expediere predata" << 2;
    QTest::newRow("other") << QByteArray(R"({"status":"pending"})") << "stare necunoscuta"
                           << "eroare necunoscuta" << 2;
}

void TstCouriers::dpdCancellation()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QFETCH(QString, errLog);
    QFETCH(int, parcelsLeft);
    // Registers the note with two parcels, so that the parcel table can show whether the
    // cancellation was carried out.
    m_f->proc->inregistreazaAwb(QStringLiteral("8001"), QStringLiteral("DPD"), QDate(2024, 3, 14),
                                QStringLiteral("AvizCl"), QStringLiteral("A'7"), QStringLiteral("trimitere"), QString(),
                                QStringLiteral("Vanzari"), {QStringLiteral("1"), QStringLiteral("2")});
    m_f->http->answer(reply);
    const DpdResult r = m_f->proc->awbDPD_del(QStringLiteral("Vanzari"), QStringLiteral("8001"));
    QCOMPARE(r.status, status);
    QCOMPARE(r.errLog, errLog);
    QCOMPARE(m_f->http->lastRequest().url,
             QStringLiteral("http://127.0.0.1:18092/shipment/cancel?username=yrk.dpd&password=dpd_demo&shipmentId=8001"
                            "&comment=ne-am%20razgandit"));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb_colete")), QStringList{QString::number(parcelsLeft)});
    // The note itself stays in all three cases; an accepted cancellation removes only its parcels.
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("1")});
}

void TstCouriers::dpdDataSendAndLabels()
{
    // The parcel count arrives as a number and is returned as a sentence in the awb member of the
    // result, which holds no shipment number here.
    m_f->http->answer(R"({"status":"ok","errlog":"","parcels":7})");
    DpdResult r = m_f->proc->awbDPD_dataSend(QStringLiteral("Vanzari"));
    QCOMPARE(r.status, QStringLiteral("ok"));
    QCOMPARE(r.awb, QStringLiteral("Au fost transferate 7 colete"));
    QCOMPARE(m_f->http->lastRequest().url,
             QStringLiteral(
                 "http://127.0.0.1:18092/parcel_interface/parcel_datasend.php?username=yrk.dpd&password=dpd_demo"));

    const QString label = m_f->proc->fncGetTempDirectory() + QStringLiteral("eticheteColetDPD8001.pdf");
    // A label left by an earlier run would make the check for a missing file fail for the wrong
    // reason.
    QFile::remove(label);
    // Where a PDF is expected, this body must be raised as the error text, with nothing saved and
    // nothing opened.
    m_f->http->answer(R"({"error":"no parcels"})");
    QCOMPARE(caught([&] { m_f->proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("8001")); }),
             QStringLiteral(R"({"error":"no parcels"})"));
    QVERIFY(!QFile::exists(label));
    QCOMPARE(m_f->doubles->shell().calls().size(), 0);

    m_f->http->answer(200, "application/pdf", "%PDF colet");
    m_f->proc->awbDPD_print_colet(QStringLiteral("Vanzari"), QStringLiteral("8001"));
    QCOMPARE(
        m_f->http->lastRequest().url,
        QStringLiteral("http://127.0.0.1:18092/print?user_name=yrk.dpd&password=dpd_demo&paper_size=A4&parcels=8001"));
    QFile f(label);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("%PDF colet"));
    // The size is checked first because first() must not be called on an empty list.
    QCOMPARE(m_f->doubles->shell().calls().size(), 1);
    QCOMPARE(m_f->doubles->shell().calls().first().verb, QStringLiteral("open"));
    QCOMPARE(m_f->doubles->shell().calls().first().file, label);
}

void TstCouriers::nemoCreation()
{
    NemoExpresAwb a;
    // The ampersand and the quotes below test two layers of encoding: JSON escaping inside the
    // value, then percent-encoding of the whole form field.
    a.recipient = QStringLiteral("Client & Co");
    a.postal_code = 500001;
    a.package_nr = 2;
    a.cash_on_delivery = 12.5;
    a.declared_value = 1000;
    a.content = QStringLiteral("piese \"auto\"");
    m_f->http->answer(R"({"isError":false,"results":[{"awb":"NX100","barcode":"123"}],"messages":[]})");
    QCOMPARE(m_f->proc->awbNemoExpres_ins(QStringLiteral("Vanzari"), a), QStringLiteral("NX100"));
    const HttpRequest& sent = m_f->http->lastRequest();
    QCOMPARE(sent.url, QStringLiteral("http://127.0.0.1:18094/api/newawb.php?key=nemo_demo_key"));
    QCOMPARE(sent.contentType, QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(sent.body.startsWith("data="));
    // Skips the five characters of "data=". fromPercentEncoding leaves a plus sign as it is, so
    // the comparison passes only if spaces were sent as %20.
    const QByteArray json = QByteArray::fromPercentEncoding(sent.body.mid(5));
    // One note travels as an array with one object whose values are all strings. Amounts get two
    // decimals, so 12.5 becomes "12.50" and 1000 becomes "1000.00", while counts, weight and
    // volume stay plain.
    QCOMPARE(json,
             QByteArray(R"([{"recipient":"Client & Co","contact_person":"","postal_code":"500001","address":"",)"
                        R"("phone":"","email":"","service_type":"","envelope_nr":"0","package_nr":"2","pallet_nr":"0",)"
                        R"("weight":"0","volume":"0","payer":"","cash_on_delivery_type":"","cash_on_delivery":"12.50",)"
                        "\"bank\":\"\",\"iban\":\"\",\"declared_value\":\"1000.00\",\"content\":\"piese \\\"auto\\\"\","
                        R"("special_conditions":"","observations":"","extra_1":"","extra_2":""}])"));
    // A bare ampersand would end the data field early and cut the JSON short at the recipient's
    // name.
    QVERIFY(!sent.body.contains('&'));
}

void TstCouriers::nemoRefusals_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("error") << QByteArray(R"({"isError":true,"results":null,"messages":["Cheie invalida"]})")
                           << "Eroare de la Nemo: [\"Cheie invalida\"]";
    // A missing result list is a failure even when isError is false, and the message then shows an
    // empty list.
    QTest::newRow("no results, no messages")
        << QByteArray(R"({"isError":false,"results":null,"messages":[]})") << "Eroare de la Nemo: []";
    QTest::newRow("not JSON") << QByteArray("Fatal error") << "Raspunsul NemoExpres nu este JSON valid: Fatal error";
}

void TstCouriers::nemoRefusals()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    m_f->http->answer(reply);
    QCOMPARE(caught([&] { m_f->proc->awbNemoExpres_ins(QStringLiteral("Vanzari"), NemoExpresAwb{}); }), message);
}

void TstCouriers::nemoLabelCancellationAndStatus()
{
    // Printing sends no request of its own: the label's address goes to the shell to be opened,
    // with the space in the number encoded.
    m_f->proc->awbNemoExpres_print(QStringLiteral("Vanzari"), QStringLiteral("NX 100"));
    QCOMPARE(m_f->doubles->shell().calls().size(), 1);
    QCOMPARE(m_f->doubles->shell().calls().first().file,
             QStringLiteral("http://127.0.0.1:18094/api/label.php?code=NX%20100&awb-only=true&output=pdf"));
    QCOMPARE(m_f->http->requests().size(), 0);

    m_f->http->answer(R"({"isError":false,"data":[{"awb":"NX100","status":"anulat"}]})");
    QCOMPARE(m_f->proc->awbNemoExpres_del(QStringLiteral("Vanzari"), QStringLiteral("NX100")),
             QStringLiteral("anulat"));
    QCOMPARE(m_f->http->lastRequest().url,
             QStringLiteral("http://127.0.0.1:18094/api/deleteawb.php?key=nemo_demo_key"));
    QCOMPARE(QByteArray::fromPercentEncoding(m_f->http->lastRequest().body), QByteArray(R"(data=[{"awb":"NX100"}])"));

    m_f->http->answer(R"({"isError":true,"messages":["AWB ridicat"]})");
    // Only the text of the message is shown here, whereas the creation call quotes the whole JSON
    // list.
    QCOMPARE(caught([&] { m_f->proc->awbNemoExpres_del(QStringLiteral("Vanzari"), QStringLiteral("NX100")); }),
             QStringLiteral("Mesaj de eroare=AWB ridicat"));

    m_f->http->answer(R"({"data":[{"status":"livrat","date":"2024-03-14 12:00"}]})");
    const auto status = m_f->proc->awbNemoExpres_status(QStringLiteral("Vanzari"), QStringLiteral("NX100"));
    QCOMPARE(status.first, QStringLiteral("livrat"));
    QCOMPARE(status.second, QStringLiteral("2024-03-14 12:00"));
    // The status call carries the key as the last piece of the path and not as a parameter, so
    // masking cannot rely on a parameter name.
    QCOMPARE(m_f->http->lastRequest().url, QStringLiteral("http://127.0.0.1:18094/api/statusawb/nemo_demo_key"));
    // With no entry there is no status to return, so the call throws and quotes the answer.
    m_f->http->answer(R"({"data":[]})");
    QCOMPARE(caught([&] { m_f->proc->awbNemoExpres_status(QStringLiteral("Vanzari"), QStringLiteral("NX100")); }),
             QStringLiteral(R"(Eroare continut Mesaj status NemoExpres: {"data":[]})"));
}

void TstCouriers::secretsAreNeverShown_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    QTest::newRow("DPD cancellation")
        << "dpd_del"
        << "Serviciul web http://127.0.0.1:18092/shipment/cancel?username=yrk.dpd&password=***&shipmentId=8001"
           "&comment=ne-am%20razgandit a raspuns cu eroarea HTTP 503.";
    QTest::newRow("DPD data hand-over")
        << "dpd_send"
        << "Serviciul web http://127.0.0.1:18092/parcel_interface/parcel_datasend.php?username=yrk.dpd&password=*** "
           "a raspuns cu eroarea HTTP 503.";
    QTest::newRow("DPD label") << "dpd_print"
                               << "Serviciul web http://127.0.0.1:18092/print?user_name=yrk.dpd&password=***"
                                  "&paper_size=A4&parcels=8001 a raspuns cu eroarea HTTP 503.";
    QTest::newRow("NemoExpres note") << "nemo_ins"
                                     << "Serviciul web http://127.0.0.1:18094/api/newawb.php?key=*** a raspuns cu "
                                        "eroarea HTTP 503.";
    QTest::newRow("NemoExpres cancellation") << "nemo_del"
                                             << "Serviciul web http://127.0.0.1:18094/api/deleteawb.php?key=*** a "
                                                "raspuns cu eroarea HTTP 503.";
    QTest::newRow("NemoExpres status") << "nemo_status"
                                       << "Serviciul web http://127.0.0.1:18094/api/statusawb/*** a raspuns cu eroarea "
                                          "HTTP 503.";
    // This row queues no answer, so the test double itself reports the failure and its words end
    // the message. It covers the path where no HTTP status exists.
    QTest::newRow("NemoExpres unreachable") << "nemo_status_down"
                                            << "Serviciul web http://127.0.0.1:18094/api/statusawb/*** nu poate fi "
                                               "contactat: niciun raspuns pregatit";
}

void TstCouriers::secretsAreNeverShown()
{
    QFETCH(QString, call);
    QFETCH(QString, message);
    // A key with characters the address encodes is masked in both forms.
    m_f->conn->exec(
        QStringLiteral("update firma_servicii_web set user_pass = 'nemo/key 1' where firma = 'NemoExpres'"));
    if (call != QLatin1String("nemo_status_down"))
        m_f->http->answer(503, "text/html", "<html>Service Unavailable</html>");
    const QString vanzari = QStringLiteral("Vanzari");
    // The last branch serves both status rows; they differ only in whether an answer was queued
    // above.
    const QString thrown = caught([&] {
        if (call == QLatin1String("dpd_del"))
            m_f->proc->awbDPD_del(vanzari, QStringLiteral("8001"));
        else if (call == QLatin1String("dpd_send"))
            m_f->proc->awbDPD_dataSend(vanzari);
        else if (call == QLatin1String("dpd_print"))
            m_f->proc->awbDPD_print_colet(vanzari, QStringLiteral("8001"));
        else if (call == QLatin1String("nemo_ins"))
            m_f->proc->awbNemoExpres_ins(vanzari, NemoExpresAwb{});
        else if (call == QLatin1String("nemo_del"))
            m_f->proc->awbNemoExpres_del(vanzari, QStringLiteral("NX100"));
        else
            m_f->proc->awbNemoExpres_status(vanzari, QStringLiteral("NX100"));
    });
    QCOMPARE(thrown, message);
    // The request itself still carries the secret.
    const QString sent = m_f->http->lastRequest().url;
    // Which of the two appears depends on the courier called. This guards against passing by
    // leaving the credential out of the request as well.
    QVERIFY2(sent.contains(QStringLiteral("dpd_demo")) || sent.contains(QStringLiteral("nemo%2Fkey%201")),
             qPrintable(sent));
    for (const QString& secret :
         {QStringLiteral("dpd_demo"), QStringLiteral("nemo/key 1"), QStringLiteral("nemo%2Fkey")})
        QVERIFY2(!thrown.contains(secret), qPrintable(thrown));
}

void TstCouriers::aTokenWithALineBreakIsNotSent()
{
    // The token comes from the courier's answer: a line break in it would
    // add a header of the courier's choosing to the next request.
    storeFanNote();
    // In a raw string the \r\n are four plain characters, so they reach the JSON parser as escapes
    // and become a real line break only in the parsed token.
    m_f->http->answer(token(R"(tok-1\r\nX-Cont: altul)"));
    // Queued so that a deletion sent by mistake would succeed and remove the note, which the
    // checks below would notice.
    m_f->http->answer(R"({"status":"success","data":"AWB-ul a fost sters cu succes"})");
    QCOMPARE(
        caught([&] { m_f->proc->fncFanCourierStergeAWBApi(QStringLiteral("2001"), QStringLiteral("Vanzari")); }),
        QStringLiteral("Antetul HTTP \"Authorization\" al cererii catre http://127.0.0.1:18091/awb?clientId=7032158"
                       "&awb=2001 contine caractere de control si nu poate fi trimis."));
    // Only the login went out. The prepared deletion answer is still waiting and the note is still
    // stored, so the header was rejected before anything was sent.
    QCOMPARE(m_f->http->requests().size(), 1);
    QCOMPARE(m_f->http->pending(), 1);
    QCOMPARE(m_f->rows(QStringLiteral("select awb from awb")), QStringList{QStringLiteral("2001")});
}

// The class is defined in a .cpp file, so its moc code has to be included here, after the
// definition, or the Q_OBJECT members would be missing at link time.
YRK_TEST_MAIN(TstCouriers)
#include "tst_couriers.moc"
