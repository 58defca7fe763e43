// The tax authority's VAT-status check: the request as sent, the refusals
// of codes, the answers it passes on, reads or refuses, and the removal of
// diacritics.

#include "fakehttpserver.h"

#include "core/globals.h"
#include "platform/db/error.h"
#include "services/anaf/anafvat.h"
#include "support/ui_doubles.h"

#include <QTest>

using namespace yrk;
using namespace yrk::services::anaf;

namespace {

// A found company as the service answers it (flat members), with the
// diacritics the register writes.
QByteArray foundAnswer(const QByteArray& splitStatus = "true")
{
    // The argument goes into the JSON as it stands, so the caller decides its type: true gives a
    // boolean, and the same word with its own quotes gives a string. The company's name and
    // address mix S and T letters written with a comma and with a cedilla, which the removal of
    // diacritics treats differently.
    return QByteArrayLiteral(
               R"({"cod":200,"message":"SUCCESS","found":[{"cui":12345674,"data":"2024-03-15",)"
               R"("denumire":"ALFA DISTRIBUȚIE ŞI ASOCIAŢII SRL","adresa":"MUN. BUCUREŞTI, ŞOS. ȘTEFAN CEL MARE, NR.3",)"
               R"("nrRegCom":"J40/1234/2005","telefon":"0213004050","fax":"","codPostal":"060011","act":"",)"
               R"("stare_inregistrare":"INREGISTRAT din data 01.02.2005","scpTVA":true,)"
               R"("data_inceput_ScpTVA":"2005-02-01","data_sfarsit_ScpTVA":"","data_anul_imp_ScpTVA":"",)"
               R"("mesaj_ScpTVA":"platitor IN SCOPURI de TVA la data cautata","dataInceputTvaInc":"2024-01-01",)"
               R"("dataSfarsitTvaInc":"","dataActualizareTvaInc":"2023-12-20","dataPublicareTvaInc":"2023-12-21",)"
               R"("tipActTvaInc":"Inregistrare","statusTvaIncasare":true,"dataInactivare":"","dataReactivare":"",)"
               R"("dataPublicare":"","dataRadiere":"","statusInactivi":false,"dataInceputSplitTVA":"2018-01-01",)"
               R"("dataAnulareSplitTVA":"","statusSplitTVA":)")
           + splitStatus + QByteArrayLiteral(R"(,"iban":"","statusRO_e_Factura":true}],"notFound":[]})");
}

} // namespace

// Every test gets its own doubles and its own fake server. The client returned by anafVatClient()
// and the global service address outlive a test, so init() sets them again each time.
class TestAnafVat : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestIsSentByteForByte();
    void codeIsReducedToItsDigits_data();
    void codeIsReducedToItsDigits();
    void codesOutOfRangeAreRefusedWithoutACall_data();
    void codesOutOfRangeAreRefusedWithoutACall();

    void verifPassesTheJsonAnswerOn_data();
    void verifPassesTheJsonAnswerOn();
    void verifRefusesWhatIsNotJson_data();
    void verifRefusesWhatIsNotJson();
    void timeOutAndUnreachableServerAreReported();
    void missingServiceAddressIsReported();

    void verificareGivesTheTwentyTwoLines();
    void verificareOnlyTheJsonTrueCountsAsTrue();
    void verificareReturnsTheServiceMessageWithoutLines();
    void verificareRefusesBrokenAnswers_data();
    void verificareRefusesBrokenAnswers();

    void eliminaDiacritice_data();
    void eliminaDiacritice();

private:
    std::unique_ptr<test::InstallDoubles> m_doubles;
    std::unique_ptr<test::FakeHttpServer> m_server;
};

void TestAnafVat::init()
{
    m_doubles = std::make_unique<test::InstallDoubles>(); // today is 15.03.2024
    m_server = std::make_unique<test::FakeHttpServer>();
    // Each server has a port of its own, so the address must be built again for every test.
    core::gUrlServiciuWebAnaf = QString::fromLatin1(m_server->url("/PlatitorTvaRest/api/v8/ws/tva"));
    // The client is shared by all tests, so its settings are put back here. Otherwise the 300 ms
    // limit of the time-out test would carry over to the tests after it.
    anafVatClient().setTransport(nullptr);
    anafVatClient().setUrl({});
    anafVatClient().setTimeoutMs(5000);
}

void TestAnafVat::cleanup()
{
    // Resetting the server joins its thread and closes its port, after which the global address
    // leads nowhere and is cleared as well.
    m_server.reset();
    m_doubles.reset();
    core::gUrlServiciuWebAnaf.clear();
}

// Compares the whole request, so an added header, another header order or a changed blank in the
// body fails the test. The date in the body is the day fixed by the doubles.
void TestAnafVat::requestIsSentByteForByte()
{
    m_server->answer(200, "application/json", foundAnswer());
    QString message, answer;
    proc_VerifANAF(message, answer, QStringLiteral("RO12345674"));

    // The code stands as a bare number without its RO prefix, and the blanks after the comma and
    // before the closing brace are part of the expected bytes.
    const QByteArray body = R"([{"cui":12345674, "data":"2024-03-15" }])";
    const QList<QByteArray> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first(), QByteArray("POST /PlatitorTvaRest/api/v8/ws/tva HTTP/1.1\r\n"
                                          "Host: 127.0.0.1:"
                                          + QByteArray::number(m_server->port())
                                          + "\r\n"
                                            "Content-Type: application/json\r\n"
                                            "Content-Length: "
                                          + QByteArray::number(body.size())
                                          + "\r\n"
                                            "\r\n"
                                          + body));
}

// Everything that is not a digit is dropped, wherever it stands in the code. The rows with two and
// ten digits are the shortest and the longest codes accepted.
void TestAnafVat::codeIsReducedToItsDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("body");
    // The prefix and both blanks go, which leaves 12345678.
    QTest::newRow("prefix and blanks") << "RO 1234 5678" << QByteArray(R"([{"cui":12345678, "data":"2024-03-15" }])");
    QTest::newRow("dots and dash") << "1.234.567-4" << QByteArray(R"([{"cui":12345674, "data":"2024-03-15" }])");
    QTest::newRow("two digits") << "R12" << QByteArray(R"([{"cui":12, "data":"2024-03-15" }])");
    QTest::newRow("ten digits") << "1234567890" << QByteArray(R"([{"cui":1234567890, "data":"2024-03-15" }])");
}

void TestAnafVat::codeIsReducedToItsDigits()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, body);
    m_server->answer(200, "application/json", foundAnswer());
    QString message, answer;
    proc_VerifANAF(message, answer, code);
    QVERIFY(message.isEmpty());
    QCOMPARE(m_server->requests().size(), 1);
    // Including the blank line that ends the headers makes this a comparison of the whole body,
    // not just of its tail.
    QVERIFY(m_server->requests().first().endsWith("\r\n\r\n" + body));
}

// Eleven digits are too many, while one digit or none counts as no code at all. Both routines
// apply the same limits, but each puts its own name at the start of the message.
void TestAnafVat::codesOutOfRangeAreRefusedWithoutACall_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("verif");
    QTest::addColumn<QString>("verificare");
    QTest::newRow("eleven digits") << "12345678901"
                                   << "(proc_VerifANAF) - CIF-ul are mai mult de 10 cifre."
                                   << "(proc_VerificareANAF) - CIF-ul are mai mult de 10 cifre.";
    // Only the digit 1 is left once the letter is dropped, one short of the minimum, so the
    // message is the same as for an empty code.
    QTest::newRow("one digit") << "R1"
                               << "(proc_VerifANAF) - Nu exista CIF pentru verificare."
                               << "(proc_VerificareANAF) - Nu exista CIF pentru verificare.";
    QTest::newRow("empty") << ""
                           << "(proc_VerifANAF) - Nu exista CIF pentru verificare."
                           << "(proc_VerificareANAF) - Nu exista CIF pentru verificare.";
}

void TestAnafVat::codesOutOfRangeAreRefusedWithoutACall()
{
    QFETCH(QString, code);
    QFETCH(QString, verif);
    QFETCH(QString, verificare);
    // The old values show that a refusal overwrites the message and empties the answer, instead of
    // leaving what an earlier call put there.
    QString message = QStringLiteral("old"), answer = QStringLiteral("old");
    proc_VerifANAF(message, answer, code);
    QCOMPARE(message, verif);
    QVERIFY(answer.isEmpty());

    // The message still holds the first routine's refusal at this point, so the comparison below
    // also shows that the second one replaces it.
    QStringList lines{QStringLiteral("old")};
    proc_VerificareANAF(message, lines, code);
    QCOMPARE(message, verificare);
    QVERIFY(lines.isEmpty());
    // No request was recorded, so both refusals came before any contact with the server.
    QVERIFY(m_server->requests().isEmpty());
}

// The content type is matched without regard to case, and parameters after the semicolon are
// ignored.
void TestAnafVat::verifPassesTheJsonAnswerOn_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::newRow("bare") << QByteArray("application/json");
    QTest::newRow("charset") << QByteArray("application/json; charset=utf-8");
    QTest::newRow("upper case") << QByteArray("Application/JSON;charset=UTF-8");
}

void TestAnafVat::verifPassesTheJsonAnswerOn()
{
    QFETCH(QByteArray, contentType);
    m_server->answer(200, contentType, foundAnswer());
    QString message, answer;
    proc_VerifANAF(message, answer, QStringLiteral("12345674"));
    QCOMPARE(message, QString());
    // The answer is passed on as decoded text with its diacritics intact. Only proc_VerificareANAF
    // replaces letters.
    QCOMPARE(answer, QString::fromUtf8(foundAnswer()));
}

// These failures are raised as db::UserError with the body quoted in the text, unlike a bad code,
// which is reported through the message argument.
void TestAnafVat::verifRefusesWhatIsNotJson_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("html page") << QByteArray("text/html; charset=utf-8")
                               << QByteArray("<html><body>Serviciu indisponibil</body></html>")
                               << "EROARE - Raspuns ANAF = <html><body>Serviciu indisponibil</body></html>";
    // An empty type makes answer() leave the header out, and a missing header is refused like a
    // wrong one.
    QTest::newRow("no content type") << QByteArray() << QByteArray("Eroare interna")
                                     << "EROARE - Raspuns ANAF = Eroare interna";
    // This type begins with application/json, so it would pass if only the start were compared.
    QTest::newRow("similar type") << QByteArray("application/jsonp") << QByteArray("cb({})")
                                  << "EROARE - Raspuns ANAF = cb({})";
    // With an empty body there is nothing to quote, so this case has a text of its own.
    QTest::newRow("empty json") << QByteArray("application/json") << QByteArray() << "EROARE - Raspuns ANAF gol.";
    // The right content type is not enough: the body must also parse as JSON.
    QTest::newRow("cut json") << QByteArray("application/json") << QByteArray(R"({"cod":200,"message":"SUC)")
                              << R"(EROARE - Raspuns ANAF = {"cod":200,"message":"SUC)";
}

void TestAnafVat::verifRefusesWhatIsNotJson()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    m_server->answer(200, contentType, body);
    QString message, answer;
    try {
        proc_VerifANAF(message, answer, QStringLiteral("12345674"));
        // Reached only when the call above did not throw. QFAIL records the failure and leaves the
        // test function.
        QFAIL("no error raised");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), error);
    }
    QVERIFY(answer.isEmpty());
}

void TestAnafVat::timeOutAndUnreachableServerAreReported()
{
    // The server stays silent ten times longer than the client waits, so the client gives up
    // first. serve() notices the closed connection and returns without waiting out the 3000 ms.
    m_server->setSilenceMs(3000);
    anafVatClient().setTimeoutMs(300);
    QString message, answer;
    try {
        proc_VerifANAF(message, answer, QStringLiteral("12345674"));
        QFAIL("no error raised");
    } catch (const db::UserError& e) {
        // The text counts in whole seconds, and the 300 ms limit is reported as 1, not as 0.
        QCOMPARE(e.message(),
                 QStringLiteral("Serviciul web %1 nu a raspuns in 1 secunde.").arg(core::gUrlServiciuWebAnaf));
    }

    // A port nobody listens on: the fake server's own, once it is gone.
    const QString url = core::gUrlServiciuWebAnaf;
    m_server.reset();
    try {
        QStringList lines;
        proc_VerificareANAF(message, lines, QStringLiteral("12345674"));
        QFAIL("no error raised");
    } catch (const db::UserError& e) {
        // Only the start is compared, because the reason after the colon comes from the failed
        // connection.
        QVERIFY2(e.message().startsWith(QStringLiteral("Serviciul web %1 nu poate fi contactat: ").arg(url)),
                 qPrintable(e.message()));
    }
}

void TestAnafVat::missingServiceAddressIsReported()
{
    // init() has already emptied the client's own address, so clearing the global one leaves no
    // address at all.
    core::gUrlServiciuWebAnaf.clear();
    QString message, answer;
    // This checks only the type of the exception. The second call below is there to read its text,
    // and needs no QFAIL because this line has shown that the call throws.
    QVERIFY_THROWS_EXCEPTION(db::UserError, proc_VerifANAF(message, answer, QStringLiteral("12345674")));
    try {
        proc_VerifANAF(message, answer, QStringLiteral("12345674"));
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), QStringLiteral("Adresa serviciului web ANAF nu este configurata (servicii_web_anaf)."));
    }
}

void TestAnafVat::verificareGivesTheTwentyTwoLines()
{
    m_server->answer(200, "application/json;charset=UTF-8", foundAnswer());
    QString message;
    QStringList lines;
    proc_VerificareANAF(message, lines, QStringLiteral("RO12345674"));
    QCOMPARE(message, QStringLiteral("SUCCESS"));
    // The order and the spacing are both fixed: the first four lines have a blank after the colon
    // and the other eighteen have none. An empty value keeps its line, and booleans are written as
    // True or False. Members such as telefon, fax and dataPublicareTvaInc are in the answer but
    // get no line.
    const QStringList expected = {
        "cui: 12345674",
        "data: 2024-03-15",
        // Ț (U+021A) is not one of the letters replaced; Ţ (U+0162) is
        QString::fromUtf8("denumire: ALFA DISTRIBUȚIE SI ASOCIATII SRL"),
        "adresa: MUN. BUCURESTI, SOS. STEFAN CEL MARE, NR.3",
        "scpTVA:True",
        "data_inceput_ScpTVA:2005-02-01",
        "data_sfarsit_ScpTVA:",
        "data_anul_imp_ScpTVA:",
        "mesaj_ScpTVA:platitor IN SCOPURI de TVA la data cautata",
        "dataInceputTvaInc:2024-01-01",
        "dataSfarsitTvaInc:",
        "dataActualizareTvaInc:2023-12-20",
        "tipActTvaInc:Inregistrare",
        "statusTvaIncasare:True",
        "dataInactivare:",
        "dataReactivare:",
        "dataPublicare:",
        "dataRadiere:",
        "statusInactivi:False",
        "dataInceputSplitTVA:2018-01-01",
        "dataAnulareSplitTVA:",
        "statusSplitTVA:True",
    };
    QCOMPARE(lines, expected);
}

void TestAnafVat::verificareOnlyTheJsonTrueCountsAsTrue()
{
    // The escaped quotes turn statusSplitTVA into a JSON string. It must then read as False,
    // without an error and without losing its line.
    m_server->answer(200, "application/json", foundAnswer("\"true\""));
    QString message;
    QStringList lines;
    proc_VerificareANAF(message, lines, QStringLiteral("12345674"));
    QCOMPARE(lines.size(), 22);
    QCOMPARE(lines.last(), QStringLiteral("statusSplitTVA:False"));
}

void TestAnafVat::verificareReturnsTheServiceMessageWithoutLines()
{
    // The answer is valid JSON but has no found member. The service's own text is then handed back
    // through the message, no exception is raised, and the old line is cleared.
    m_server->answer(200, "application/json",
                     R"({"cod":400,"message":"Data interogarii nu poate fi mai veche de 2015-01-01"})");
    QString message;
    QStringList lines{QStringLiteral("old")};
    proc_VerificareANAF(message, lines, QStringLiteral("12345674"));
    QCOMPARE(message, QStringLiteral("Data interogarii nu poate fi mai veche de 2015-01-01"));
    QVERIFY(lines.isEmpty());
}

// The texts differ from those of proc_VerifANAF for the same kind of answer: here a quoted body
// follows "Eroare=".
void TestAnafVat::verificareRefusesBrokenAnswers_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // This is valid JSON, but an array where an object is expected.
    QTest::newRow("array") << QByteArray("application/json") << QByteArray("[1,2]") << "Eroare=[1,2]";
    QTest::newRow("html") << QByteArray("text/html") << QByteArray("<h1>502</h1>") << "Eroare=<h1>502</h1>";
    QTest::newRow("empty") << QByteArray("application/json") << QByteArray("") << "Eroare=Raspuns ANAF gol.";
    // An empty found list is an error even though the service reports SUCCESS, and the text names
    // the code that was asked for.
    QTest::newRow("not found") << QByteArray("application/json")
                               << QByteArray(R"({"cod":200,"message":"SUCCESS","found":[],"notFound":[12345674]})")
                               << "CUI 12345674 negasit!";
    // The members cui and data are present, so denumire, the third of the lines to be built, is
    // the first one missing and the one named.
    QTest::newRow("member missing") << QByteArray(
        "application/json") << QByteArray(R"({"message":"SUCCESS","found":[{"cui":12345674,"data":"2024-03-15"}]})")
                                    << "Raspuns ANAF incomplet: lipseste denumire.";
}

void TestAnafVat::verificareRefusesBrokenAnswers()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    m_server->answer(200, contentType, body);
    QString message;
    QStringList lines;
    try {
        proc_VerificareANAF(message, lines, QStringLiteral("12345674"));
        QFAIL("no error raised");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), error);
    }
    QVERIFY(lines.isEmpty());
    // The message stays empty even for answers that carry SUCCESS, so a caller never sees that
    // word beside a failure.
    QCOMPARE(message, QString());
}

// The replacement is not the same for all forms of T. The capital with a cedilla and the small
// letter with a comma are replaced, while the capital with a comma and the small letter with a
// cedilla are kept.
void TestAnafVat::eliminaDiacritice_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("cedilla S capital") << QString::fromUtf8("ŞOSEA") << "SOSEA";
    // Ș, Ă and Î lose their marks, but the capital Ț with a comma stays as it is.
    QTest::newRow("comma letters") << QString::fromUtf8("Ștefan Ăla Îmi Țară")
                                   << QString::fromUtf8("Stefan Ala Imi Țara");
    QTest::newRow("small letters") << QString::fromUtf8("ăâîșşț") << "aaisst";
    QTest::newRow("t cedilla kept") << QString::fromUtf8("ţară") << QString::fromUtf8("ţara");
    QTest::newRow("T cedilla replaced") << QString::fromUtf8("ŢARA") << "TARA";
    // Ş is the two bytes C5 9E in UTF-8. Read one byte at a time as Latin-1 they become Å and
    // U+009E, and that pair must give a single S.
    QTest::newRow("misdecoded S") << QString::fromUtf8("BUCUREÅ\u009ETI") << "BUCURESTI";
    // The same for Ţ, whose bytes C5 A2 become Å and the cent sign.
    QTest::newRow("misdecoded T") << QString::fromUtf8("Å\u00A2ARA") << "TARA";
    // The same for Ș with a comma, whose bytes C8 98 become È and U+0098.
    QTest::newRow("misdecoded comma S") << QString::fromUtf8("È\u0098OS") << "SOS";
    QTest::newRow("plain") << "ALFA SRL"
                           << "ALFA SRL";
}

void TestAnafVat::eliminaDiacritice()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(EliminaDiacritice(in), out);
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAnafVat)
#include "tst_anafvat.moc"
