// The fiscal-code look-ups: the registry's XML read by element, the
// registration number split, the ministry page's fifth table read (with "NU"
// leaving a date unset), and both result dialogs with their first ticks.

#include "services/fiscal/cuilookup.h"
#include "services/fiscal/frmcuirezultat.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTest>

using namespace yrk;
using namespace yrk::services;
using namespace yrk::services::fiscal;

namespace {

// The reader must unescape "&amp;", return an empty string for the self-closed
// authorization-number, and keep the company's own name although a nested branch carries a second
// name element, "Filiala", after it.
const QByteArray kCompany =
    R"(<?xml version="1.0" encoding="UTF-8"?><company><cif>123456</cif><name>ALFA &amp; BETA SRL</name>)"
    R"(<address>Str. Lunga 1</address><city>Brasov</city><state>Brasov</state><zip>500001</zip>)"
    R"(<phone>0268</phone><registration-id>J08/77/2005</registration-id><authorization-number/>)"
    R"(<vat>true</vat><branch><name>Filiala</name></branch></company>)";

// A ministry page: four tables of layout, then the result table.
QByteArray ministryPage(const QStringList& values)
{
    QByteArray rows;
    // A row holds a label and a value padded with one blank on either side. The tests compare
    // values without those blanks, so the reader has to trim them. Row numbers start at 0, and the
    // error text for a bad date uses the same numbering.
    for (int i = 0; i < values.size(); ++i)
        rows += "<TR><TD>Rand " + QByteArray::number(i) + "</TD><TD> " + values.at(i).toUtf8() + " </TD></TR>\n";
    // Counted by opening tags, "antet" is table 1, the outer menu table 2, the one nested inside
    // it 3, "x" 4 and the upper-case TABLE 5. A reader that skipped nested tables or matched tag
    // names by case would miss the result.
    return "<html><body><table><tr><td>antet</td></tr></table><table><tr><td><table><tr><td>meniu</td></tr></table></"
           "td></tr></table>"
           "<table><tr><td>x</td></tr></table><TABLE>"
           + rows + "</TABLE></body></html>";
}

// Builds the 28 values of a successful page, where the position in the list is the row number. Row
// 0 is read as the partner, 2 as the county, 3 as the registration number and 8 as the company's
// state, so inserting a value would shift the meaning of those after it.
QStringList fullValues()
{
    QStringList v{"ALFA SRL", "Str. Lunga 1", "BRASOV", "J08/77/2005", "",          "500001", "0268",
                  "",         "INREGISTRAT",  "",       "01.02.2024",  "05.02.2024"};
    // Rows 12 to 27 hold a date or "NU". Row 12 becomes the profit tax date, 15.03.2005, and row
    // 15 the VAT date, 01.07.2005; the other fourteen say "NU".
    for (int i = 12; i < 28; ++i)
        v.append(i == 15 ? QStringLiteral("01.07.2005")
                         : (i == 12 ? QStringLiteral("15.03.2005") : QStringLiteral("NU")));
    return v;
}

} // namespace

// Runs the look-ups against queued answers instead of the network. A test first queues what the
// transport will give back, in the order of the expected requests, then calls the look-up and
// checks both the result and the requests recorded on the way.
class TstCuiLookup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so queued answers,
    // recorded requests and shown messages start afresh. Checks such as "exactly two requests"
    // rely on that.
    void init()
    {
        m_doubles = std::make_unique<test::InstallDoubles>();
        m_http = std::make_shared<FakeHttpTransport>();
        m_lookup = std::make_unique<CuiLookup>(m_http);
    }
    void cleanup()
    {
        // The look-up goes first, so it never outlives the doubles that were installed before it
        // was made.
        m_lookup.reset();
        m_doubles.reset();
    }

    void registryAnswerIsReadByElement();
    void registryUnknownCode_data();
    void registryUnknownCode();
    void registrationNumberPieces_data();
    void registrationNumberPieces();
    void ministryFormIsSubmittedAndTheFifthTableRead();
    void ministryPageWithoutResultOrForm();
    void ministryDirectAddress();
    void ministryPageIsReadInItsCharset_data();
    void ministryPageIsReadInItsCharset();
    void registryDialogFirstTicks();
    void ministryDialogFirstTicks();

private:
    std::unique_ptr<test::InstallDoubles> m_doubles;
    // Shared with the look-up, so a test can go on queueing answers and reading requests after the
    // look-up has been built.
    std::shared_ptr<FakeHttpTransport> m_http;
    std::unique_ptr<CuiLookup> m_lookup;
};

// One GET with the code in the path is enough here, and its XML fills the whole result. A
// successful look-up leaves the error text empty and shows no message.
void TstCuiLookup::registryAnswerIsReadByElement()
{
    m_http->answer(200, "application/xml", kCompany);
    const RaspunsOpenApi r = m_lookup->CuiOpenAPI(QStringLiteral("123456"));
    QCOMPARE(m_http->lastRequest().method, HttpMethod::Get);
    QCOMPARE(m_http->lastRequest().url, QStringLiteral("http://127.0.0.1:18098/api/companies/123456.xml"));
    QCOMPARE(r.raspunsMsgErr, QString());
    QCOMPARE(r.raspunsCui, QStringLiteral("123456"));
    QCOMPARE(r.raspunsNume, QStringLiteral("ALFA & BETA SRL"));
    QCOMPARE(r.raspunsLocalitate, QStringLiteral("Brasov"));
    // "J08/77/2005" is cut at the slashes into "J08", "77" and 2005. The number carries a year
    // alone, so the date is set to 1 January of that year.
    QCOMPARE(r.raspunsJ, QStringLiteral("J08"));
    QCOMPARE(r.raspunsNr, QStringLiteral("77"));
    QCOMPARE(r.raspunsData, QDate(2005, 1, 1));
    QCOMPARE(r.raspunsNrAutorizatie, QString());
    QVERIFY(r.raspunsPlatitoareTVA);
    QCOMPARE(r.raspunsCodPostal, QStringLiteral("500001"));
    QCOMPARE(m_doubles->dialogs().messages(), QStringList());
}

// Each row pairs an answer with the exact message expected. A missing company and a service that
// cannot be used must read differently: 404 gives "negasit", while 503 and a refused connection
// say that the registry could not be contacted.
void TstCuiLookup::registryUnknownCode_data()
{
    QTest::addColumn<int>("status"); // 0: no connection
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("not found") << 404 << QByteArray("<html>Not found</html>") << "CUI 999 negasit!";
    QTest::newRow("no connection") << 0 << QByteArray()
                                   << "Registrul firmelor nu a putut fi contactat: Connection refused";
    QTest::newRow("server failure") << 503 << QByteArray("<html>Service Unavailable</html>")
                                    << "Registrul firmelor nu a putut fi contactat: Serviciul web "
                                       "http://127.0.0.1:18098/api/companies/999.xml a raspuns cu eroarea HTTP 503.";
    // Status 200 alone does not prove that a company was found: an HTML page and a JSON object,
    // neither of them the company's XML, both end as "negasit".
    QTest::newRow("HTML with status 200") << 200 << QByteArray("<html><body>Pagina noua</body>") << "CUI 999 negasit!";
    QTest::newRow("JSON") << 200 << QByteArray(R"({"cif":"999"})") << "CUI 999 negasit!";
    // The flag must be "true" or "false". Any other word is reported with its text, because taking
    // it silently as false would give a wrong VAT status.
    QTest::newRow("VAT flag not a boolean") << 200 << QByteArray("<company><cif>999</cif><vat>poate</vat></company>")
                                            << "Valoarea \"poate\" a platitorului de TVA nu este true sau false.";
}

void TstCuiLookup::registryUnknownCode()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // Status 0 is not an HTTP status but this table's mark for a transport that fails before there
    // is an answer.
    if (status)
        m_http->answer(status, "text/html", body);
    else
        m_http->fail(HttpTransportError::Unreachable, QStringLiteral("Connection refused"));
    const RaspunsOpenApi r = m_lookup->CuiOpenAPI(QStringLiteral("999"));
    QCOMPARE(r.raspunsMsgErr, message);
    // The message is shown exactly once and is the same text that the result carries.
    QCOMPARE(m_doubles->dialogs().messages(), QStringList{message});
    QCOMPARE(r.raspunsNume, QString());
}

// Missing or unreadable pieces must not spoil the others: "J40/1234" still gives "J40" and "1234",
// and the date stays null.
void TstCuiLookup::registrationNumberPieces_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("j");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QDate>("date");
    QTest::newRow("full") << "J40/1234/2005"
                          << "J40"
                          << "1234" << QDate(2005, 1, 1);
    QTest::newRow("no year") << "J40/1234"
                             << "J40"
                             << "1234" << QDate();
    QTest::newRow("empty") << ""
                           << ""
                           << "" << QDate();
    // "ab" cannot be a year, so the date is null while "J40" and "1" are kept.
    QTest::newRow("year not a year") << "J40/1/ab"
                                     << "J40"
                                     << "1" << QDate();
}

void TstCuiLookup::registrationNumberPieces()
{
    QFETCH(QString, nr);
    QFETCH(QString, j);
    QFETCH(QString, piece);
    QFETCH(QDate, date);
    const NrInmatriculare r = despartireNrInmatriculare(nr);
    QCOMPARE(r.j, j);
    QCOMPARE(r.nr, piece);
    QCOMPARE(r.data, date);
}

// The look-up takes two requests: it fetches the page with the form, fills the code into that form
// and submits it, then reads the result table from the second answer.
void TstCuiLookup::ministryFormIsSubmittedAndTheFifthTableRead()
{
    // The form mixes upper and lower case and leaves type=hidden without quotes, so the reader
    // must accept both. The action starts with a slash and is therefore resolved against the host.
    m_http->answer(
        200, "text/html",
        R"(<html><form name="f" action="/Agenti/CautaCod.do" method="POST"><input type=hidden name="pagina" value="domenii">)"
        R"(<INPUT TYPE="text" NAME="cod" size=10><input type="submit" value="CAUTA"></form></html>)");
    m_http->answer(200, "text/html", ministryPage(fullValues()));
    const RaspunsMfin r = m_lookup->CuiMfin(QStringLiteral("123456"));
    QCOMPARE(m_http->requests().size(), 2);
    const HttpRequest& submit = m_http->lastRequest();
    QCOMPARE(submit.method, HttpMethod::Post);
    QCOMPARE(submit.url, QStringLiteral("http://127.0.0.1:18099/Agenti/CautaCod.do"));
    // The hidden field goes back unchanged, the text field "cod" receives the code, and the submit
    // button, which has no name, adds nothing to the body.
    QCOMPARE(submit.body, QByteArray("pagina=domenii&cod=123456"));
    QVERIFY(r.esteOk);
    QCOMPARE(r.errMsg, QString());
    QCOMPARE(r.partener, QStringLiteral("ALFA SRL"));
    QCOMPARE(r.nrRegCom, QStringLiteral("J08/77/2005"));
    QCOMPARE(r.stareSocietate, QStringLiteral("INREGISTRAT"));
    QCOMPARE(r.impozitPeProfit, QDate(2005, 3, 15));
    QCOMPARE(r.taxaPeValoareaAdaugata, QDate(2005, 7, 1));
    // "NU" is a valid answer that leaves the date null, unlike a text that cannot be read as a
    // date, which makes the look-up fail.
    QVERIFY(!r.accize.isValid());
    QVERIFY(!r.redeventePetroliere.isValid());
    QVERIFY(!r.dataInregistrariiUltimeiDeclaratii.isValid());
}

// Three failures follow in turn: a page without a form, a result table that is too short, and a
// date that does not exist. Each must clear esteOk and give its own message.
void TstCuiLookup::ministryPageWithoutResultOrForm()
{
    m_http->answer(200, "text/html", R"(<html><p>Serviciu indisponibil</p></html>)");
    RaspunsMfin r = m_lookup->CuiMfin(QStringLiteral("1"));
    QVERIFY(!r.esteOk);
    QCOMPARE(r.errMsg, QStringLiteral("Conectarea la site-ul Ministerului de Finante a esuat!"));
    // Without a form there is nothing to submit, so the look-up stops after the first request.
    QCOMPARE(m_http->requests().size(), 1);

    // With no method attribute the form is sent by GET, so the code ends up in the address: the
    // relative action "x" and the field "COD" give "/x?COD=1", with the field's name kept in its
    // own case.
    m_http->answer(200, "text/html", R"(<form action="x"><input name="COD"><input type="SUBMIT"></form>)");
    m_http->answer(200, "text/html", ministryPage({QStringLiteral("Codul nu exista")}));
    r = m_lookup->CuiMfin(QStringLiteral("1"));
    QVERIFY(!r.esteOk);
    QCOMPARE(r.errMsg, QStringLiteral("CUI 1 negasit!"));
    QCOMPARE(m_http->lastRequest().url, QStringLiteral("http://127.0.0.1:18099/x?COD=1"));

    QStringList bad = fullValues();
    // 31 February has the right shape but is no date. The message must name the text and row 15,
    // counted from 0.
    bad[15] = QStringLiteral("31.02.2005");
    m_http->answer(200, "text/html", R"(<form action="x"><input name="COD"><input type="SUBMIT"></form>)");
    m_http->answer(200, "text/html", ministryPage(bad));
    r = m_lookup->CuiMfin(QStringLiteral("1"));
    QVERIFY(!r.esteOk);
    QCOMPARE(
        r.errMsg,
        QStringLiteral("Data \"31.02.2005\" de pe randul 15 al paginii Ministerului de Finante nu poate fi citita."));
}

// CuiMfinNew skips the form and asks for the result page by its address, so one queued answer is
// enough.
void TstCuiLookup::ministryDirectAddress()
{
    QStringList allNo = fullValues();
    for (int i = 12; i < 28; ++i)
        allNo[i] = QStringLiteral("NU");
    m_http->answer(200, "text/html", ministryPage(allNo));
    const RaspunsMfin r = m_lookup->CuiMfinNew(QStringLiteral("123456"));
    QCOMPARE(m_http->lastRequest().url,
             QStringLiteral("http://127.0.0.1:18099/infocodfiscal.html?captcha=null&cod=123456"));
    // A company with "NU" on every row from 12 on is still found: null dates do not count as a
    // failure.
    QVERIFY(r.esteOk);
    QVERIFY(!r.taxaPeValoareaAdaugata.isValid());
    QVERIFY(!r.impozitPeProfit.isValid());
}

// The rows cover the places a charset can come from: the answer's Content-Type header, either form
// of the meta tag, and UTF-8 when neither names one. The "encoding" column is what the bytes are
// really written in.
void TstCuiLookup::ministryPageIsReadInItsCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("answer's charset") << QByteArray("text/html; charset=windows-1250") << QByteArray("windows-1250")
                                      << QByteArray();
    QTest::newRow("meta charset") << QByteArray("text/html") << QByteArray("ISO-8859-2")
                                  << QByteArray(R"(<head><meta charset="ISO-8859-2"></head>)");
    QTest::newRow("meta http-equiv")
        << QByteArray("text/html") << QByteArray("windows-1250")
        << QByteArray(R"(<head><META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=windows-1250"></head>)");
    QTest::newRow("none: UTF-8") << QByteArray("text/html") << QByteArray("UTF-8") << QByteArray();
}

void TstCuiLookup::ministryPageIsReadInItsCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, head);
    QStringList v = fullValues();
    // These letters have the cedilla, as windows-1250 and ISO-8859-2 contain them. The forms with
    // a comma below exist in neither and could not be encoded.
    v[0] = QStringLiteral("ŞTEFAN ŢESĂTORIE SRL");
    v[2] = QStringLiteral("BRAŞOV");
    QStringEncoder encode(encoding.constData());
    // If Qt has no converter for the named charset the test stops here, rather than later with a
    // puzzling misread name.
    QVERIFY(encode.isValid());
    // The page is built in UTF-8, given its head, and only then converted, so the declaration and
    // the text share one encoding.
    const QByteArray page = QByteArray(ministryPage(v)).replace("<html>", "<html>" + head);
    const QByteArray bytes = encode(QString::fromUtf8(page));
    // Proves that the bytes really differ from UTF-8. Otherwise a reader that ignored the charset
    // would pass as well.
    if (encoding != "UTF-8")
        QVERIFY(!bytes.contains(QStringLiteral("Ş").toUtf8()));
    m_http->answer(200, contentType, bytes);
    const RaspunsMfin r = m_lookup->CuiMfinNew(QStringLiteral("123456"));
    QVERIFY(r.esteOk);
    QCOMPARE(r.partener, QStringLiteral("ŞTEFAN ŢESĂTORIE SRL"));
    QCOMPARE(r.judetul, QStringLiteral("BRAŞOV"));
}

void TstCuiLookup::registryDialogFirstTicks()
{
    m_http->answer(200, "application/xml", kCompany);
    TfrmCuiOpenApi dialog;
    dialog.fill(m_lookup->CuiOpenAPI(QStringLiteral("123456")));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("TfrmCuiOpenApi"));
    QCOMPARE(dialog.formName(), QStringLiteral("TfrmCuiOpenApi"));
    // Town and county start unticked although the answer has both, whereas the authorisation
    // number has an empty value behind it. Ticks are therefore not simply a sign of a value being
    // present.
    const QList<QPair<QCheckBox*, bool>> ticks{
        {dialog.chkNume, true},    {dialog.chkAdresa, true},          {dialog.chkLocalitate, false},
        {dialog.chkTelefon, true}, {dialog.chkNrInmatriculare, true}, {dialog.chkNrAutorizatie, false},
        {dialog.chkJudet, false},  {dialog.chkPlatitoareTVA, true},   {dialog.chkCodPostal, true}};
    for (const auto& [box, ticked] : ticks)
        QCOMPARE(box->isChecked(), ticked);
    QCOMPARE(dialog.edNume->text(), QStringLiteral("ALFA & BETA SRL"));
    QCOMPARE(dialog.edLocalitate->text(), QStringLiteral("Brasov"));
    QCOMPARE(dialog.edJ->text(), QStringLiteral("J08"));
    QCOMPARE(dialog.edData->text(), QStringLiteral("01.01.2005"));
    QVERIFY(dialog.cbPlatitoareTVA->isChecked());
    QVERIFY(!dialog.cbPlatitoareTVA->isEnabled());
    QVERIFY(dialog.btnOK->isDefault());
    QVERIFY(!dialog.edNume->isEnabled());
    // Pictures are saved only when the variable names a folder; an ordinary run never shows the
    // window.
    const QString shot = qEnvironmentVariable("YRK_SCREENSHOT_DIR");
    if (!shot.isEmpty()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(shot + QStringLiteral("/TfrmCuiOpenApi.png"));
    }
}

void TstCuiLookup::ministryDialogFirstTicks()
{
    QStringList v = fullValues();
    // A placeholder with slashes but no content splits into blank pieces. The edits for the J part
    // and the date must then be empty, not show dashes.
    v[3] = QStringLiteral("- /- /- ");
    TfrmCuiMinisterulFinantelorPublice dialog;
    // This dialog has no town field, so the pointers are null and code working on both dialogs has
    // to check them before use.
    QVERIFY(!dialog.edLocalitate);
    QVERIFY(!dialog.chkLocalitate);
    m_http->answer(200, "text/html", ministryPage(v));
    dialog.fill(QStringLiteral("123456"), m_lookup->CuiMfinNew(QStringLiteral("123456")));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("TfrmCuiMinisterulFinantelorPublice"));
    QVERIFY(dialog.chkNume->isChecked());
    QVERIFY(dialog.chkAdresa->isChecked());
    QVERIFY(dialog.chkTelefon->isChecked());
    QVERIFY(dialog.chkNrInmatriculare->isChecked());
    QVERIFY(!dialog.chkNrAutorizatie->isChecked());
    QVERIFY(!dialog.chkJudet->isChecked());
    // The tick in cbPlatitoareTVA comes from a date: row 15 holds 01.07.2005, so the company
    // counts as a VAT payer.
    QVERIFY(dialog.chkPlatitoareTVA->isChecked());
    QVERIFY(dialog.chkCodPostal->isChecked());
    QCOMPARE(dialog.edCui->text(), QStringLiteral("123456"));
    QCOMPARE(dialog.edJ->text(), QString());
    QCOMPARE(dialog.edData->text(), QString());
    QVERIFY(dialog.cbPlatitoareTVA->isChecked());
    QVERIFY(dialog.btnOK->isEnabled());

    // The same dialog is filled again to show that the blank pieces of the first company are
    // replaced by "J08", "77" and 01.01.2005.
    m_http->answer(200, "text/html", ministryPage(fullValues()));
    dialog.fill(QStringLiteral("123456"), m_lookup->CuiMfinNew(QStringLiteral("123456")));
    QCOMPARE(dialog.edJ->text(), QStringLiteral("J08"));
    QCOMPARE(dialog.edNr->text(), QStringLiteral("77"));
    QCOMPARE(dialog.edData->text(), QStringLiteral("01.01.2005"));
    const QString shot = qEnvironmentVariable("YRK_SCREENSHOT_DIR");
    if (!shot.isEmpty()) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(shot + QStringLiteral("/TfrmCuiMinisterulFinantelorPublice.png"));
    }
}

YRK_TEST_MAIN(TstCuiLookup)
#include "tst_cuilookup.moc"
