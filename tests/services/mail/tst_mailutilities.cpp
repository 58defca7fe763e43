// The mail routines: validation lines, the message as handed to the SMTP
// server, the TLS mode of each sender, the log of a failed send, delivery
// to a local SMTP sink with an attachment and the doc_email record.

#include "platform/db/connection.h"
#include "services/mail/frmmailutilities.h"
#include "services/mail/mimemessage.h"
#include "services/mail/smtpsink.h"
#include "support/testdatabase.h"
#include "support/ui_doubles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace yrk;
using namespace yrk::services::mail;

namespace {

// Records every delivery and answers as told.
class RecordingTransport : public SmtpTransport {
public:
    // Stores the delivery first and throws afterwards, so a refused send still shows up in
    // deliveries. Tests can thus tell a delivery that failed from one that was not attempted.
    void deliver(const SmtpDelivery& delivery) override
    {
        deliveries << delivery;
        if (!failure.isEmpty())
            throw SmtpError(failure, failConnected);
    }
    QList<SmtpDelivery> deliveries;
    // Empty means deliver succeeds. Other text is thrown as the SmtpError text, and the tests
    // expect it in the log behind "ERROR: ".
    QString failure;
    // Second argument of the thrown SmtpError. When it is true the senders are expected to log
    // "Conectat" ahead of the error lines; it has no effect while failure is empty.
    bool failConnected = false;
};

using test::SmtpSink;

// The content is 58 bytes, which base64 turns into 20 groups of 4, or 80 characters. That is just
// over one 76-character line, so the attachment in the expected message has to wrap once. A
// shorter text would no longer cover the wrapping.
const QByteArray kPdf = QByteArrayLiteral("%PDF-1.4\n% comanda furnizor 12\n1 0 obj << >> endobj\n%%EOF\n");

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so a row starts with
// a fresh mail object and an empty recording. Seven tests read what the recording transport was
// given; the last three clear it with setTransport(nullptr) and talk to a local SmtpSink instead.
class TestMailUtilities : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingSettingsAreLoggedAndNothingIsSent_data();
    void missingSettingsAreLoggedAndNothingIsSent();
    void messageIsHandedOverByteForByte();
    void messageWithoutAttachmentIsPlainText();
    void tlsModeOfEachSender_data();
    void tlsModeOfEachSender();
    void failedSendLogsTheErrorThenTheSettings_data();
    void failedSendLogsTheErrorThenTheSettings();
    void eachCallKeepsOnlyItsOwnLog();
    void missingAttachmentFileIsAFailedSend();

    void sinkReceivesTheAttachmentAndTheDocumentIsLoggedOnce();
    void refusedRecipientIsReportedAndNotLogged();
    void tlsRequiredOnAPlainServerFailsOnlyForTheFirstSender();

private:
    // Declared before m_mail so that it also outlives it when the members are destroyed in reverse
    // order.
    std::unique_ptr<test::InstallDoubles> m_doubles;
    std::unique_ptr<TfrmMailUtilities> m_mail;
    // Shared with m_mail through setTransport, which lets a test set the failure beforehand and
    // read the deliveries afterwards.
    std::shared_ptr<RecordingTransport> m_transport;
    // Lives as long as the test object, not one test, and removes its directory at the end. Each
    // init writes the same PDF path again.
    QTemporaryDir m_files;
    QString m_pdfPath;
};

// The clock and the boundary are the two parts of a message that would otherwise differ between
// runs; fixing both lets tests compare whole messages byte for byte.
void TestMailUtilities::init()
{
    m_doubles = std::make_unique<test::InstallDoubles>();
    // The zone is 7200 seconds ahead of UTC, so the Date header must read 10:30:00 +0200 whatever
    // the zone of the machine.
    m_doubles->clock().setNow(QDateTime(QDate(2024, 3, 15), QTime(10, 30), QTimeZone(7200)));
    m_mail = std::make_unique<TfrmMailUtilities>();
    m_transport = std::make_shared<RecordingTransport>();
    m_mail->setTransport(m_transport);
    m_mail->setBoundaryGenerator([] { return QByteArrayLiteral("=_test_boundary"); });
    // The space in the name matters: it makes the tests cover the quoted name and filename
    // parameters of the attachment part.
    m_pdfPath = m_files.filePath(QStringLiteral("Comanda 12.pdf"));
    QFile f(m_pdfPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is closed, and its buffer written out, when f goes out of scope at the end of init.
    // That is before a test body can attach it.
    f.write(kPdf);
}

void TestMailUtilities::cleanup()
{
    // The mail object goes first, while the doubles installed before it was built are still in
    // place.
    m_mail.reset();
    m_doubles.reset();
}

// Five rows leave out one setting each and expect one line. The texts are compared exactly, so
// their spelling has to match the one in the mail class.
void TestMailUtilities::missingSettingsAreLoggedAndNothingIsSent_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("host") << "" << 25 << "a@x.ro"
                          << "S"
                          << "B" << QStringList{"Lipseste denumire serviciu SMTP"};
    QTest::newRow("port") << "smtp.x.ro" << 0 << "a@x.ro"
                          << "S"
                          << "B" << QStringList{"Lipseste portul de iesire pentru serviciul SMTP"};
    QTest::newRow("destination") << "smtp.x.ro" << 25 << ""
                                 << "S"
                                 << "B" << QStringList{"Lipseste destinatarul mail-ului"};
    QTest::newRow("subject") << "smtp.x.ro" << 25 << "a@x.ro"
                             << ""
                             << "B" << QStringList{"Lipseste subiectul mail-lului"};
    QTest::newRow("body") << "smtp.x.ro" << 25 << "a@x.ro"
                          << "S"
                          << "" << QStringList{"Lipseste textul mail-lului"};
    // With all five settings missing, all five lines are expected. Validation therefore must not
    // stop at the first gap, and the order is host, port, destination, subject, body.
    QTest::newRow("everything") << "" << 0 << ""
                                << ""
                                << ""
                                << QStringList{"Lipseste denumire serviciu SMTP",
                                               "Lipseste portul de iesire pentru serviciul SMTP",
                                               "Lipseste destinatarul mail-ului", "Lipseste subiectul mail-lului",
                                               "Lipseste textul mail-lului"};
}

// Runs both senders on the same object with the same gaps. Since the second call must give the
// same list and not a doubled one, this also checks that a call starts its own log.
void TestMailUtilities::missingSettingsAreLoggedAndNothingIsSent()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, destination);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QStringList, log);

    m_mail->SendMail(host, port, false, "pw", "user@yrk.ro", "user@yrk.ro", destination, subject, body, {});
    QCOMPARE(m_mail->emailServerMessage, log);
    // The flag is true after a send that went through and false otherwise; the tests and
    // InsertDocEmail callers read it in that sense.
    QVERIFY(!m_mail->da_nu_transmis);
    m_mail->SendMail_New(host, port, true, "pw", "user@yrk.ro", "user@yrk.ro", destination, subject, body, {});
    QCOMPARE(m_mail->emailServerMessage, log);
    QVERIFY(!m_mail->da_nu_transmis);
    QVERIFY(m_transport->deliveries.isEmpty());
    // A refused validation is not a failed send: the lines go to emailServerMessage, while the
    // error text stays empty.
    QCOMPARE(m_mail->msgErrSendMail, QString());
}

void TestMailUtilities::messageIsHandedOverByteForByte()
{
    m_mail->SendMail_New(
        QStringLiteral("smtp.yrk.ro"), 587, false, QStringLiteral("secret"), QStringLiteral("comenzi@yrk.ro"),
        QStringLiteral("comenzi@yrk.ro"), QStringLiteral("comenzi@alfa.ro; Depozit Alfa <depozit@alfa.ro>,"),
        QString::fromUtf8("Comandă furnizor nr. 12"), QStringLiteral("Buna ziua,\nAtasat comanda."), m_pdfPath);
    QVERIFY(m_mail->da_nu_transmis);
    // SendMail_New logs the connection but no "Deconectat"; the older SendMail logs both, as the
    // plain text test expects.
    QCOMPARE(m_mail->emailServerMessage, QStringList{"Conectat"});
    QCOMPARE(m_transport->deliveries.size(), 1);
    const SmtpDelivery& d = m_transport->deliveries.first();
    QCOMPARE(d.host, QStringLiteral("smtp.yrk.ro"));
    QCOMPARE(d.port, 587);
    QCOMPARE(d.user, QStringLiteral("comenzi@yrk.ro"));
    QCOMPARE(d.password, QStringLiteral("secret"));
    QCOMPARE(d.mailFrom, QByteArray("comenzi@yrk.ro"));
    // The destination is split at the semicolon, the display name is stripped to the bare address,
    // and the trailing comma must not add an empty recipient. The To header below keeps the text
    // just as it was given.
    QCOMPARE(d.recipients, (QList<QByteArray>{"comenzi@alfa.ro", "depozit@alfa.ro"}));
    // The subject holds a non-ASCII letter and so becomes a base64 encoded word, while the ASCII
    // body stays 7bit. Each bare line feed becomes CRLF and the body gets a closing CRLF. The
    // PDF's 80 base64 characters are split as 76 and 4.
    QCOMPARE(d.message, QByteArray("From: comenzi@yrk.ro\r\n"
                                   "To: comenzi@alfa.ro; Depozit Alfa <depozit@alfa.ro>,\r\n"
                                   "Subject: =?UTF-8?B?Q29tYW5kxIMgZnVybml6b3IgbnIuIDEy?=\r\n"
                                   "Date: Fri, 15 Mar 2024 10:30:00 +0200\r\n"
                                   "MIME-Version: 1.0\r\n"
                                   "Content-Type: multipart/mixed; boundary=\"=_test_boundary\"\r\n"
                                   "\r\n"
                                   "--=_test_boundary\r\n"
                                   "Content-Type: text/plain; charset=utf-8\r\n"
                                   "Content-Transfer-Encoding: 7bit\r\n"
                                   "\r\n"
                                   "Buna ziua,\r\n"
                                   "Atasat comanda.\r\n"
                                   "--=_test_boundary\r\n"
                                   "Content-Type: application/pdf; name=\"Comanda 12.pdf\"\r\n"
                                   "Content-Transfer-Encoding: base64\r\n"
                                   "Content-Disposition: attachment; filename=\"Comanda 12.pdf\"\r\n"
                                   "\r\n"
                                   + kPdf.toBase64().left(76) + "\r\n" + kPdf.toBase64().mid(76)
                                   + "\r\n"
                                     "--=_test_boundary--\r\n"));
}

// An empty attachment path gives a single text part with no boundary. The non-ASCII letter in the
// body switches its transfer encoding from 7bit to base64.
void TestMailUtilities::messageWithoutAttachmentIsPlainText()
{
    m_mail->SendMail(QStringLiteral("smtp.yrk.ro"), 25, false, {}, {}, QStringLiteral("yrk@yrk.ro"),
                     QStringLiteral("a@alfa.ro"), QStringLiteral("Sold"),
                     QString::fromUtf8("Soldul la zi: 100 lei.\nMulțumim"), QString());
    QCOMPARE(m_transport->deliveries.size(), 1);
    // Line ends are converted before encoding: the text becomes 35 bytes with its CRLF pairs,
    // hence 48 base64 characters, which fit on one line and need no wrapping.
    QCOMPARE(m_transport->deliveries.first().message,
             QByteArray("From: yrk@yrk.ro\r\n"
                        "To: a@alfa.ro\r\n"
                        "Subject: Sold\r\n"
                        "Date: Fri, 15 Mar 2024 10:30:00 +0200\r\n"
                        "MIME-Version: 1.0\r\n"
                        "Content-Type: text/plain; charset=utf-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n"
                        "\r\n")
                 + QByteArray("Soldul la zi: 100 lei.\r\nMulțumim\r\n").toBase64() + "\r\n");
    QCOMPARE(m_mail->emailServerMessage, (QStringList{"Conectat", "Deconectat"}));
}

void TestMailUtilities::tlsModeOfEachSender_data()
{
    // Calls in order on one instance: sender ("old"/"new"), port, sslOption,
    // and the TLS mode the delivery used.
    QTest::addColumn<QStringList>("calls");
    // The modes are held as int, so neither the column nor the final comparison needs extra
    // support for the SmtpTls type.
    QTest::addColumn<QList<int>>("modes");
    const int none = int(SmtpTls::None), implicit = int(SmtpTls::Implicit), starttls = int(SmtpTls::StartTlsRequired);
    // The older sender looks at sslOption alone: ports 465 and 587 without it stay unencrypted,
    // and ports 25 and 2525 with it require STARTTLS.
    QTest::newRow("old follows sslOption") << QStringList{"old 25 1", "old 465 0", "old 587 0", "old 2525 1"}
                                           << QList<int>{starttls, none, none, starttls};
    QTest::newRow("new on port 25 ignores sslOption") << QStringList{"new 25 1"} << QList<int>{none};
    // Port 587 sets STARTTLS and port 465 sets implicit TLS; other ports keep what the last such
    // call set. So 25 after 587 still uses STARTTLS, and 2525 after 465 stays implicit. The old
    // call in between uses no TLS and leaves the kept mode alone, so the final 25 is implicit
    // again.
    QTest::newRow("new keeps the last mode")
        << QStringList{"new 587 0", "new 25 0", "new 465 0", "new 2525 1", "old 25 0", "new 25 0"}
        << QList<int>{starttls, starttls, implicit, implicit, none, implicit};
}

void TestMailUtilities::tlsModeOfEachSender()
{
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, modes);
    // All calls of a row go to one m_mail, because the kept mode is part of what is tested. A call
    // such as "new 2525 1" splits into sender, port and sslOption.
    for (const QString& call : calls) {
        const QStringList p = call.split(u' ');
        const int port = p[1].toInt();
        const bool ssl = p[2] == QLatin1String("1");
        if (p[0] == QLatin1String("old"))
            m_mail->SendMail("smtp.yrk.ro", port, ssl, "pw", "u", "u@yrk.ro", "a@alfa.ro", "S", "B", {});
        else
            m_mail->SendMail_New("smtp.yrk.ro", port, ssl, "pw", "u", "u@yrk.ro", "a@alfa.ro", "S", "B", {});
    }
    QList<int> used;
    for (const SmtpDelivery& d : m_transport->deliveries) {
        used << int(d.tls);
        QVERIFY(!d.verifyPeer);
    }
    // Deliveries are recorded in call order, so position n belongs to call n. A call stopped by
    // validation would shorten the list and fail here.
    QCOMPARE(used, modes);
}

void TestMailUtilities::failedSendLogsTheErrorThenTheSettings_data()
{
    QTest::addColumn<bool>("newSender");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("log");
    // One line for the error and six for the settings, in this order. A true sslOption is written
    // as -1 and a false one as 0, after two spaces.
    const QStringList errors = {"ERROR: Login denied",
                                "ERROR: HOST smtp.yrk.ro",
                                "ERROR: PORT 587",
                                "ERROR: SSL  -1",
                                "ERROR: USER comenzi@yrk.ro",
                                "ERROR: FROM comenzi@yrk.ro",
                                "ERROR: DESTINATION a@alfa.ro"};
    QTest::newRow("old, not connected") << false << false << errors;
    // Only the older sender closes its log with "Deconectat", and only when the connection had
    // been made.
    QTest::newRow("old, connected") << false << true << (QStringList{"Conectat"} + errors + QStringList{"Deconectat"});
    QTest::newRow("new, not connected") << true << false << errors;
    QTest::newRow("new, connected") << true << true << (QStringList{"Conectat"} + errors);
}

void TestMailUtilities::failedSendLogsTheErrorThenTheSettings()
{
    QFETCH(bool, newSender);
    QFETCH(bool, connected);
    QFETCH(QStringList, log);
    m_transport->failure = QStringLiteral("Login denied");
    m_transport->failConnected = connected;
    if (newSender)
        m_mail->SendMail_New("smtp.yrk.ro", 587, true, "s3cr3t-pw", "comenzi@yrk.ro", "comenzi@yrk.ro", "a@alfa.ro",
                             "S", "B", {});
    else
        m_mail->SendMail("smtp.yrk.ro", 587, true, "s3cr3t-pw", "comenzi@yrk.ro", "comenzi@yrk.ro", "a@alfa.ro", "S",
                         "B", {});
    QCOMPARE(m_mail->emailServerMessage, log);
    QVERIFY(!m_mail->da_nu_transmis);
    QString expected;
    for (const QString& line : log) {
        // The error text is the log lines joined with a space after each one, the last included.
        // "Deconectat" is expected in the log but not in this text.
        if (line != QLatin1String("Deconectat"))
            expected += line + u' ';
    }
    QCOMPARE(m_mail->msgErrSendMail, expected);
    // The settings are logged for diagnosis, but the password must not be among them.
    QVERIFY(!m_mail->emailServerMessage.join(u'\n').contains(QStringLiteral("s3cr3t-pw")));
}

void TestMailUtilities::eachCallKeepsOnlyItsOwnLog()
{
    m_transport->failure = QStringLiteral("Connection refused");
    m_mail->SendMail_New("smtp.yrk.ro", 25, false, {}, {}, "u@yrk.ro", "a@alfa.ro", "S", "B", {});
    // A copy is taken because the next call could change the member, and the last check compares
    // against the text of the first failure.
    const QString firstError = m_mail->msgErrSendMail;
    QVERIFY(firstError.startsWith(QStringLiteral("ERROR: Connection refused ERROR: HOST smtp.yrk.ro ")));

    m_transport->failure.clear();
    m_mail->SendMail_New("smtp.yrk.ro", 25, false, {}, {}, "u@yrk.ro", "a@alfa.ro", "S", "B", {});
    QCOMPARE(m_mail->emailServerMessage, QStringList{"Conectat"});
    QVERIFY(m_mail->da_nu_transmis);
    // Rebuilt only after a failed send.
    QCOMPARE(m_mail->msgErrSendMail, firstError);
}

void TestMailUtilities::missingAttachmentFileIsAFailedSend()
{
    const QString missing = m_files.filePath(QStringLiteral("nu-exista.pdf"));
    m_mail->SendMail("smtp.yrk.ro", 25, false, {}, {}, "u@yrk.ro", "a@alfa.ro", "S", "B", missing);
    QVERIFY(!m_mail->da_nu_transmis);
    QVERIFY(m_transport->deliveries.isEmpty());
    // Seven lines are the error plus the six settings. There is no "Conectat" because the file is
    // read before the transport is called, which the empty deliveries list confirms.
    QCOMPARE(m_mail->emailServerMessage.size(), 7);
    QCOMPARE(m_mail->emailServerMessage.first(),
             QStringLiteral("ERROR: Fisierul atasat %1 nu poate fi citit: No such file or directory").arg(missing));
}

void TestMailUtilities::sinkReceivesTheAttachmentAndTheDocumentIsLoggedOnce()
{
    test::TestDatabase database;
    auto conn = database.connect();
    SmtpSink sink({QStringLiteral("--auth"), QStringLiteral("comenzi@yrk.ro:secret")});
    // Without the recording transport the mail really travels over SMTP to the sink, and the fixed
    // boundary is dropped as well, so the message is checked by its parsed parts instead of its
    // bytes.
    m_mail->setTransport(nullptr);
    m_mail->setBoundaryGenerator({});
    m_mail->setConnection(conn.get());

    // What the order editor does: send, and record the mailing when sent.
    m_mail->SendMail_New(QStringLiteral("127.0.0.1"), sink.port, false, QStringLiteral("secret"),
                         QStringLiteral("comenzi@yrk.ro"), QStringLiteral("comenzi@yrk.ro"),
                         QStringLiteral("comenzi@alfa.ro"), QString::fromUtf8("Comandă furnizor nr. 12"),
                         QString::fromUtf8("Buna ziua,\nVă trimitem comanda."), m_pdfPath);
    QCOMPARE(m_mail->emailServerMessage, QStringList{"Conectat"});
    QVERIFY(m_mail->da_nu_transmis);
    // InsertDocEmail is a separate step that the caller takes, not something the sender does. It
    // has to depend on the flag, or a failed send would be recorded as mailed.
    if (m_mail->da_nu_transmis)
        m_mail->InsertDocEmail(QDate(2024, 3, 14), QStringLiteral("Cmd_F"), QStringLiteral("12"), QStringLiteral("YRK"),
                               QStringLiteral("comenzi@alfa.ro"));

    const QList<QJsonObject> messages = sink.messages();
    QCOMPARE(messages.size(), 1);
    const QJsonObject m = messages.first();
    QCOMPARE(m.value("mail_from").toString(), QStringLiteral("comenzi@yrk.ro"));
    QCOMPARE(m.value("rcpt_tos").toArray(), QJsonArray{"comenzi@alfa.ro"});
    QCOMPARE(m.value("login").toString(), QStringLiteral("comenzi@yrk.ro"));
    QCOMPARE(m.value("subject").toString(), QString::fromUtf8("Comandă furnizor nr. 12"));
    // Line ends are made uniform before comparing. The final line feed is not in the text passed
    // in; it comes from the CRLF that closes the body.
    QCOMPARE(m.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
             QString::fromUtf8("Buna ziua,\nVă trimitem comanda.\n"));
    const QJsonArray attachments = m.value("attachments").toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments[0].toObject().value("filename").toString(), QStringLiteral("Comanda 12.pdf"));
    QCOMPARE(attachments[0].toObject().value("content_type").toString(), QStringLiteral("application/pdf"));
    QCOMPARE(QByteArray::fromBase64(attachments[0].toObject().value("data").toString().toLatin1()), kPdf);

    // The columns are joined into one string, so a single comparison covers the row; a null in one
    // of them would make the whole result null. The date expected is the document's 14 March, not
    // the 15 March of the test clock.
    const db::Result rows = conn->exec(QStringLiteral("select data_doc::text || '|' || tip_doc || '|' || nr_doc || '|' "
                                                      "|| emitent || '|' || email_adr from doc_email"));
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.text(0, 0), QStringLiteral("2024-03-14|Cmd_F|12|YRK|comenzi@alfa.ro"));
}

void TestMailUtilities::refusedRecipientIsReportedAndNotLogged()
{
    test::TestDatabase database;
    auto conn = database.connect();
    SmtpSink sink({QStringLiteral("--reject-rcpt")});
    m_mail->setTransport(nullptr);
    m_mail->setConnection(conn.get());

    m_mail->SendMail(QStringLiteral("127.0.0.1"), sink.port, false, {}, {}, QStringLiteral("comenzi@yrk.ro"),
                     QStringLiteral("nimeni@alfa.ro"), QStringLiteral("Sold"), QStringLiteral("Text"), m_pdfPath);
    if (m_mail->da_nu_transmis)
        m_mail->InsertDocEmail(QDate(2024, 3, 14), "Cmd_F", "12", "YRK", "nimeni@alfa.ro");

    QVERIFY(!m_mail->da_nu_transmis);
    const QStringList log = m_mail->emailServerMessage;
    // Nine lines: "Conectat", the error, six settings and "Deconectat". The connection itself
    // succeeded; it was the recipient that the server refused.
    QCOMPARE(log.size(), 9);
    QCOMPARE(log.first(), QStringLiteral("Conectat"));
    // The wording of the refusal is not fixed here, so only the 7-character prefix and the
    // presence of some text after it are checked.
    QVERIFY2(log[1].startsWith(QStringLiteral("ERROR: ")) && log[1].size() > 7, qPrintable(log[1]));
    // No user was given, so the USER line ends in a bare space, and sslOption false shows as 0.
    QCOMPARE(log.mid(2, 6),
             (QStringList{"ERROR: HOST 127.0.0.1", QStringLiteral("ERROR: PORT %1").arg(sink.port), "ERROR: SSL  0",
                          "ERROR: USER ", "ERROR: FROM comenzi@yrk.ro", "ERROR: DESTINATION nimeni@alfa.ro"}));
    QCOMPARE(log.last(), QStringLiteral("Deconectat"));
    QVERIFY(sink.messages().isEmpty());
    QCOMPARE(conn->scalar(QStringLiteral("select count(*) from doc_email")).toInt(), 0);
}

// Both senders get sslOption true against a sink started without options. The first turns that
// into required STARTTLS and fails; the second ignores the option, and as a new object has no TLS
// mode kept from an earlier call, it sends unencrypted.
void TestMailUtilities::tlsRequiredOnAPlainServerFailsOnlyForTheFirstSender()
{
    SmtpSink sink;
    m_mail->setTransport(nullptr);
    m_mail->SendMail(QStringLiteral("127.0.0.1"), sink.port, true, {}, {}, QStringLiteral("u@yrk.ro"),
                     QStringLiteral("a@alfa.ro"), QStringLiteral("S"), QStringLiteral("B"), {});
    QVERIFY(!m_mail->da_nu_transmis);
    QVERIFY(m_mail->emailServerMessage.contains(QStringLiteral("ERROR: SSL  -1")));
    QVERIFY(sink.messages().isEmpty());

    m_mail->SendMail_New(QStringLiteral("127.0.0.1"), sink.port, true, {}, {}, QStringLiteral("u@yrk.ro"),
                         QStringLiteral("a@alfa.ro"), QStringLiteral("S"), QStringLiteral("B"), {});
    QVERIFY(m_mail->da_nu_transmis);
    // The sink counts messages over both calls, so exactly one means that nothing of the first
    // attempt was accepted.
    QCOMPARE(sink.messages().size(), 1);
}

// Runs the tests with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMailUtilities)
#include "tst_mailutilities.moc"
