// What the courier routines share: the small helpers, the audit row, the AWB
// store, and the two look-ups (postal codes, VAT-payer register).

#include "courierfixture.h"

#include "platform/db/error.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;
using namespace yrk::services;
using services::couriers::TfrmProc;

// Each test function and data row gets a new fixture, so queued HTTP answers, recorded requests
// and rows in dxMemDataCodPostal do not pass from one to the next.
class TstFrmProc : public QObject {
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<test::CourierFixture>(); }
    void cleanup() { m_f.reset(); }

    void csvField_data();
    void csvField();
    void digitsOfAText_data();
    void digitsOfAText();
    void auditRowLeavesEmptyValuesUnset();
    void storeKeepsQuotesAndParcels();
    void cancellationIsOneTransaction();

    void postalCodesAreCutSortedAndReplaced();
    void postalCodeAnswersThatAreNotAListKeepThePreviousRows_data();
    void postalCodeAnswersThatAreNotAListKeepThePreviousRows();
    void vatRegisterQuery();
    void vatRegisterRefusals_data();
    void vatRegisterRefusals();

private:
    std::unique_ptr<test::CourierFixture> m_f;
};

// Quotes inside the text are doubled and then the whole is wrapped in one more pair: a single
// quote becomes four, and an empty text becomes two.
void TstFrmProc::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("one quote") << "\""
                               << "\"\"\"\"";
    QTest::newRow("comma and quotes") << "Str. \"Mare\", 3"
                                      << "\"Str. \"\"Mare\"\", 3\"";
}

void TstFrmProc::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(TfrmProc::fncYRKsirCSV(text), field);
}

void TstFrmProc::digitsOfAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    // Digits are joined across spaces and dashes, so the three groups come out as one number.
    QTest::newRow("prefixed fiscal code") << "RO 123-456 7"
                                          << "1234567";
    QTest::newRow("no digits") << "fara cifre"
                               << "";
    // QChar::isDigit() would accept the first two characters, so a filter built on it would fail
    // this row; only 0 to 9 may pass.
    QTest::newRow("other scripts' digits are not decimal digits here") << "١٢3"
                                                                       << "3";
}

void TstFrmProc::digitsOfAText()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QCOMPARE(TfrmProc::ExtrageNumarDinSir(text), digits);
}

void TstFrmProc::auditRowLeavesEmptyValuesUnset()
{
    // Null strings and a null date go in here, and must arrive as SQL NULL rather than as empty
    // values.
    m_f->proc->InsertActiuneBD(QStringLiteral("Stergere AWB"), QStringLiteral("YRK"), QStringLiteral("Sediu"),
                               QString(), QDate(), QString(), QString());
    m_f->proc->InsertActiuneBD(QStringLiteral("Generare AWB"), QStringLiteral("YRK"), QStringLiteral("Sediu"),
                               QStringLiteral("DPD"), QDate(2024, 3, 14), QStringLiteral("AvizCl"),
                               QStringLiteral("A'7"));
    // coalesce turns NULL into the marker '<null>', while an empty string would show as nothing
    // between the bars, so the two cannot be confused. The time of the action is checked only for
    // being present, and ordering by id keeps the rows in the order of the calls.
    QCOMPARE(
        m_f->rows(QStringLiteral(
            "select actiune, emitent, eu_punct_lucru, coalesce(obs, '<null>'), coalesce(data_doc::text, '<null>'), "
            "coalesce(tip_doc, '<null>'), coalesce(nr_doc, '<null>'), coalesce(emitent_ip, '<null>'), "
            "data_actiune is not null from actiuni_baza_date order by id_actiuni_baza_date")),
        (QStringList{QStringLiteral("Stergere AWB|YRK|Sediu|<null>|<null>|<null>|<null>|<null>|t"),
                     QStringLiteral("Generare AWB|YRK|Sediu|DPD|2024-03-14|AvizCl|A'7|<null>|t")}));
}

void TstFrmProc::storeKeepsQuotesAndParcels()
{
    // Three of the values hold an apostrophe: the AWB number, the document number and the place of
    // issue. Each must be stored unchanged.
    m_f->proc->inregistreazaAwb(QStringLiteral("8'01"), QStringLiteral("DPD"), QDate(2024, 3, 14),
                                QStringLiteral("AvizCl"), QStringLiteral("A'7"), QStringLiteral("trimitere"),
                                QStringLiteral("PARCEL"), QStringLiteral("Vanzari O'Neil"),
                                {QStringLiteral("P1"), QStringLiteral("P2")});
    // No AWB date is passed in. The 2024-03-15 is set by the routine and differs from the document
    // date, 2024-03-14, so mixing up the two columns would show.
    QCOMPARE(m_f->rows(QStringLiteral("select awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, "
                                      "tip_awb, loc_emitere_awb from awb")),
             QStringList{QStringLiteral("8'01|DPD|2024-03-14|AvizCl|A'7|2024-03-15|trimitere|PARCEL|Vanzari O'Neil")});
    // Each parcel gets a row of its own that repeats the AWB number and the courier.
    QCOMPARE(m_f->rows(QStringLiteral("select awb, firma_curier, nr_colet from awb_colete order by nr_colet")),
             (QStringList{QStringLiteral("8'01|DPD|P1"), QStringLiteral("8'01|DPD|P2")}));
}

// stergeAwb() both clears the AWB from the document positions and deletes the awb row. The test
// makes the delete fail and checks that the positions are untouched, then removes the obstacle and
// checks that both changes happen.
void TstFrmProc::cancellationIsOneTransaction()
{
    m_f->proc->inregistreazaAwb(QStringLiteral("2001"), QStringLiteral("Fan Courier"), QDate(2024, 3, 14),
                                QStringLiteral("AvizCl"), QStringLiteral("A'7"), QStringLiteral("trimitere"), QString(),
                                QStringLiteral("Vanzari"));
    // The positions are linked by hand, so that there is something for the cancellation to clear.
    m_f->conn->execRaw(
        QStringLiteral("update doc_poz set awb = '2001', firma_curier = 'Fan Courier' where nr_doc = 'A''7'"));
    // A delete that the database refuses must not leave the positions cleared.
    m_f->conn->execRaw(QStringLiteral(
        "create function t_refuz() returns trigger language plpgsql as $$ begin raise exception 'AWB blocat'; end $$; "
        "create trigger t_refuz before delete on awb for each row execute function t_refuz();"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, m_f->proc->stergeAwb(QStringLiteral("Fan Courier"), QStringLiteral("2001")));
    // Both positions still carry the number, so whatever was changed before the error has been
    // rolled back.
    QCOMPARE(m_f->rows(QStringLiteral("select awb, firma_curier from doc_poz where nr_doc = 'A''7' order by scv")),
             (QStringList{QStringLiteral("2001|Fan Courier"), QStringLiteral("2001|Fan Courier")}));
    // The same call must succeed once the trigger is gone, which shows that the trigger alone
    // caused the failure.
    m_f->conn->execRaw(QStringLiteral("drop trigger t_refuz on awb"));
    m_f->proc->stergeAwb(QStringLiteral("Fan Courier"), QStringLiteral("2001"));
    QCOMPARE(m_f->rows(QStringLiteral(
                 "select coalesce(awb, '-'), coalesce(firma_curier, '-') from doc_poz where nr_doc = 'A''7'")),
             (QStringList{QStringLiteral("-|-"), QStringLiteral("-|-")}));
    QCOMPARE(m_f->rows(QStringLiteral("select count(*) from awb")), QStringList{QStringLiteral("0")});
}

void TstFrmProc::postalCodesAreCutSortedAndReplaced()
{
    // The answer is deliberately out of order, and one description is longer than the 20
    // characters that are kept.
    m_f->http->answer(
        R"([{"zip":"400001","county":"Cluj","location":"Cluj-Napoca","description":"Strada Memorandumului nr. 1-20"},)"
        R"({"zip":"400002","county":"Cluj","location":"Apahida","description":"Strada Libertatii"},)"
        R"({"zip":"400003","county":"Cluj","location":"Cluj-Napoca","description":"Strada Avram Iancu"}])");
    const QList<couriers::CodPostal> rows = m_f->proc->openapi_cauta_cod_postal(
        QStringLiteral("Cluj"), QStringLiteral("Cluj-Napoca"), QStringLiteral("Str. A&B"));
    const HttpRequest& sent = m_f->http->lastRequest();
    QCOMPARE(sent.method, HttpMethod::Get);
    // The & in the street name must be sent as %26; left bare it would end the description and
    // start another parameter.
    QCOMPARE(
        sent.url,
        QStringLiteral(
            "http://127.0.0.1:18096/api/addresses.json?description=Str.%20A%26B&location=Cluj-Napoca&county=Cluj"));
    QVERIFY(sent.timeoutMs > 0);
    QStringList got;
    for (const auto& r : m_f->proc->dxMemDataCodPostal)
        got.append(QStringList{r.cod_postal, r.judet, r.localitate, r.sector, r.adresa}.join(u'|'));
    // Sorted by locality and then by address, so Apahida comes first and Avram Iancu goes before
    // Memorandumului. "Strada Memorandumului nr. 1-20" is cut to its first 20 characters, "Strada
    // Memorandumulu". The answer has no sector, so that field stays empty.
    QCOMPARE(got, (QStringList{QStringLiteral("400002|Cluj|Apahida||Strada Libertatii"),
                               QStringLiteral("400003|Cluj|Cluj-Napoca||Strada Avram Iancu"),
                               QStringLiteral("400001|Cluj|Cluj-Napoca||Strada Memorandumulu")}));
    QCOMPARE(rows.size(), 3);

    // An empty list is a valid answer and replaces the three earlier rows with none, unlike the
    // broken answers in the next test.
    m_f->http->answer("[]");
    m_f->proc->openapi_cauta_cod_postal(QStringLiteral("Cluj"), QStringLiteral("X"), QString());
    QVERIFY(m_f->proc->dxMemDataCodPostal.isEmpty());
}

// Each body fails in its own way: valid JSON that is not a list, no JSON at all, and a list cut
// off halfway. The message quotes the body received, so the user sees what the service said.
void TstFrmProc::postalCodeAnswersThatAreNotAListKeepThePreviousRows_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("object") << QByteArray(R"({"error":"limit"})")
                            << "Raspunsul serviciului de coduri postale nu este o lista JSON: {\"error\":\"limit\"}";
    QTest::newRow("HTML") << QByteArray("<html>Maintenance</html>")
                          << "Raspunsul serviciului de coduri postale nu este o lista JSON: <html>Maintenance</html>";
    QTest::newRow("truncated") << QByteArray(R"([{"zip":"4000)")
                               << "Raspunsul serviciului de coduri postale nu este o lista JSON: [{\"zip\":\"4000";
}

void TstFrmProc::postalCodeAnswersThatAreNotAListKeepThePreviousRows()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // A good answer comes first and loads one row; without it the final check would have no
    // earlier row to find.
    m_f->http->answer(R"([{"zip":"1","county":"B","location":"L","description":"D"}])");
    m_f->proc->openapi_cauta_cod_postal(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("D"));
    m_f->http->answer(body);
    try {
        m_f->proc->openapi_cauta_cod_postal(QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("D"));
        // Reached only if no error was thrown; QFAIL records the failure and leaves the test
        // function.
        QFAIL("a broken answer was taken");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    // The row from the first answer is still there, so the list may be replaced only after the new
    // answer has been read successfully.
    QCOMPARE(m_f->proc->dxMemDataCodPostal.size(), 1);
}

void TstFrmProc::vatRegisterQuery()
{
    m_f->http->answer(R"({"cod":200,"found":[]})");
    // Starts as false, so a true value afterwards must have been set by the call.
    bool ok = false;
    QString err;
    const QString answer =
        m_f->proc->get_by_cif_anaf({QStringLiteral("RO 123456"), QStringLiteral("7890")}, QDate(2024, 3, 1), ok, err);
    QCOMPARE(answer, QStringLiteral(R"({"cod":200,"found":[]})"));
    QVERIFY(ok);
    // On success err holds this fixed text and is not empty, so callers must look at ok and not
    // test err for being empty.
    QCOMPARE(err, QStringLiteral("fara mesaj"));
    const HttpRequest& sent = m_f->http->lastRequest();
    QCOMPARE(sent.url, QStringLiteral("http://127.0.0.1:18097/PlatitorTvaRest/api/v1/ws/tva"));
    QCOMPARE(sent.contentType, QByteArray("application/json"));
    // "RO 123456" is reduced to its digits and sent as a JSON number without quotes. Each code
    // gets an object of its own, with the same query date repeated.
    QCOMPARE(sent.body, QByteArray(R"([{"cui":123456,"data":"2024-03-01"},{"cui":7890,"data":"2024-03-01"}])"));
}

void TstFrmProc::vatRegisterRefusals_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("status"); // 0: no call expected
    QTest::addColumn<QString>("message");
    QTest::newRow("empty list") << QStringList() << 0 << "Lista de coduri fiscale pentru interogarea ANAF este goala.";
    // The valid code 12 comes first, yet no request is expected: one bad code refuses the whole
    // list before anything is sent.
    QTest::newRow("code without digits") << QStringList{"12", "RO"} << 0
                                         << "Codul fiscal \"RO\" nu este un numar valid.";
    QTest::newRow("service error")
        << QStringList{"12"} << 503
        << "Serviciul web http://127.0.0.1:18097/PlatitorTvaRest/api/v1/ws/tva a raspuns cu eroarea HTTP 503.";
}

void TstFrmProc::vatRegisterRefusals()
{
    QFETCH(QStringList, codes);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The rows with status 0 queue no answer, since the refusal must come before the HTTP call.
    if (status)
        m_f->http->answer(status, "text/html", "<html>busy</html>");
    // Starts as true, the opposite of the success test, so the check below proves that the call
    // set it to false.
    bool ok = true;
    QString err;
    try {
        m_f->proc->get_by_cif_anaf(codes, QDate(2024, 3, 1), ok, err);
        QFAIL("the query was not refused");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY(!ok);
    // A refusal is reported twice, by the exception and through ok and err, so both outputs must
    // be written before the throw.
    QCOMPARE(err, message);
    // One request for the service error and none for the codes refused locally.
    QCOMPARE(m_f->http->requests().size(), status ? 1 : 0);
}

YRK_TEST_MAIN(TstFrmProc)
#include "tst_frmproc.moc"
