// Printing through the report service: what each routine of TfrmProcedures
// sends, how long it lets the service take, where the PDF is written, how
// the shell opens it and what a failure of the shell, the service or the
// disk leaves behind.

#include "core/frmprocedures.h"
#include "core/globals.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/soap/envelope.h"
#include "platform/soap/fakesoaptransport.h"
#include "platform/soap/soaptransport.h"
#include "services/yrkwebreport.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace yrk;
using namespace yrk::core;
using yrk::soap::FakeSoapTransport;

namespace {

// The envelopes are compared byte for byte, so these pieces must hold no line break or extra
// blank.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)";
const QByteArray kTail = R"(</soap:Body></soap:Envelope>)";

// The parameters are inserted as finished XML, without escaping, and in the order in which the
// client writes them.
QByteArray request(const QByteArray& operation, const QByteArray& parameters)
{
    return kHead + "<ns1:" + operation + R"( xmlns:ns1="http://yrkWebReport/">)" + parameters + "</ns1:" + operation
           + ">" + kTail;
}

// Wraps the text in the response element that belongs to the operation, so a test has to name the
// operation its routine really calls; printDocNume, for one, calls printDoc. The default content
// is what fileAndShell() reads back as %PDF-1.4.
QByteArray answer(const QByteArray& operation, const QByteArray& base64 = "JVBERi0xLjQ=")
{
    return kHead + "<ns2:" + operation + R"(Response xmlns:ns2="http://yrkWebReport/"><return>)" + base64
           + "</return></ns2:" + operation + "Response>" + kTail;
}

// Everything but the report name comes from the globals that init() sets, so the two places have
// to change together.
QByteArray access(const QByteArray& report)
{
    return "<accessPoint><dataBase>yrk1</dataBase><fileType>pdf</fileType><password>kqz</password><reportName>" + report
           + "</reportName><user>YRK</user></accessPoint>";
}

using Print = std::function<QString(TfrmProcedures&)>;

// The time of day in the expected envelopes is added by the routines: a plain date goes out at
// 00:00 from some of them and at noon from others.
const QDate kFirstOfMarch(2024, 3, 1);

// The shell answering from a list of codes, one per call.
class SequenceShell : public ui::Shell {
public:
    explicit SequenceShell(QList<int> codes) : m_codes(std::move(codes)) {}
    int execute(const QString& verb, const QString& file, const QString& parameters, const QString&) override
    {
        calls << (verb + u'|' + file + u'|' + parameters);
        // Once the list is used up, every further call succeeds: 42 is the code that
        // shellErrorTexts_data() uses for success.
        return m_codes.isEmpty() ? 42 : m_codes.takeFirst();
    }
    QStringList calls;

private:
    QList<int> m_codes;
};

// A report service on this machine that takes the request and answers it
// late, or never.
class SlowService : public QObject {
public:
    // The service lives in the same thread as the print it answers, so it can accept, read and
    // reply only while the waiting print lets the event loop run. A print that blocked the thread
    // would never get its answer.
    SlowService()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them all.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets << socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_received += socket->readAll();
                    // A request can arrive in several pieces, so the bytes are gathered until the
                    // closing tag is there. A negative delay means no answer at all. The socket is
                    // the context of the timer, so a reply that is due is dropped if the socket
                    // has been deleted meanwhile.
                    if (m_answerAfterMs >= 0 && m_received.contains("</soap:Envelope>"))
                        QTimer::singleShot(m_answerAfterMs, socket, [this, socket] { reply(socket); });
                });
            }
        });
        // Port 0 lets the system pick a free port, so tests do not collide with each other or with
        // a running service. address() tells which one it was.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    const QByteArray& received() const { return m_received; }
    // Has to be called before the print starts. A delay of 0 still answers through the event loop,
    // and without this call the service stays silent.
    void answerAfter(int ms, QByteArray body)
    {
        m_answerAfterMs = ms;
        m_body = std::move(body);
    }
    // Every connection it was given has been closed by the caller.
    bool callerLeft() const
    {
        // A socket that was deleted counts as closed. Before the first connection the result is
        // false, so a test waiting on it cannot pass just because nobody has called yet.
        for (const QPointer<QTcpSocket>& s : m_sockets)
            if (s && s->state() == QAbstractSocket::ConnectedState)
                return false;
        return !m_sockets.isEmpty();
    }

private:
    void reply(QTcpSocket* socket)
    {
        // The length is counted from the body in bytes, so the caller knows where the answer ends.
        // disconnectFromHost() closes only after the written data has gone out.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
                      + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // The server owns the sockets, so guarded pointers are kept here: they turn null if a socket
    // is deleted.
    QList<QPointer<QTcpSocket>> m_sockets;
    QByteArray m_received;
    QByteArray m_body;
    // Negative until answerAfter() is called, which makes never answering the default.
    int m_answerAfterMs = -1;
};

// A report service on this machine that refuses every request in one way:
// an error status with its own sentence, or a connection closed unanswered.
class RefusingService : public QObject {
public:
    explicit RefusingService(QByteArray reply) : m_reply(std::move(reply))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_received += socket->readAll();
                    // Bytes are gathered until the whole envelope is in; only then is the request
                    // counted and refused.
                    if (!m_received.endsWith("</soap:Envelope>"))
                        return;
                    ++requests;
                    // Emptied after each request, so that a request sent a second time would be
                    // recognised and counted again.
                    m_received.clear();
                    if (m_reply.isEmpty()) {
                        // abort() drops the connection at once and sends nothing, which is the
                        // case of a service that closes without an answer.
                        socket->abort();
                        return;
                    }
                    socket->write(m_reply);
                    socket->disconnectFromHost();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    // theServicesWordsReachTheClerk() expects exactly 1 here, which shows that a refused print is
    // not sent again.
    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_reply;
    QByteArray m_received;
};

// Counts the paintings of a window.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the window, which therefore still paints; the
        // filter only counts.
        return false;
    }
};

} // namespace

// Lets a routine call be a QTest data column, so that each row carries its own call and one test
// body serves all routines.
Q_DECLARE_METATYPE(Print)

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void whatEachRoutineSends_data();
    void whatEachRoutineSends();
    void fileAndShell_data();
    void fileAndShell();
    void fileNameCleaning_data();
    void fileNameCleaning();
    void shellErrorTexts_data();
    void shellErrorTexts();
    void laterSuccessfulCopyKeepsTheError();
    void timeOutsDoNotCarryOver();
    void twoPrintDocsOverwriteTheSameFile();
    void failedCallWritesAndOpensNothing_data();
    void failedCallWritesAndOpensNothing();
    void fileThatCannotBeWrittenOpensNothing();
    void emptyAnswerGivesAnEmptyFile();
    void slowServiceKeepsTheWindowsPainting();
    void cancelEndsThePrint();
    void theBoxStopsThePrint();
    void timeLimitSaysWhatWasStopped();
    void theServicesWordsReachTheClerk_data();
    void theServicesWordsReachTheClerk();
    void theWaitIsToldToTheService();
    void anIssuerWithoutAReportPasswordIsToldWhatToDo_data();
    void anIssuerWithoutAReportPasswordIsToldWhatToDo();
    void aLockStopsAPrintWithAPrintsSentence();

private:
    // A print file: in the user's own folder of the temporary folder.
    QString temp(const QString& name) const
    {
        // The folder carries the effective user id, so for user 1000 the name rpt.pdf gives
        // furnizor-1000/rpt.pdf below the test's temporary folder. An empty name gives the folder
        // itself, which is how the tests list what was written.
        return QDir::toNativeSeparators(m_temp->path() + QStringLiteral("/furnizor-%1/").arg(::geteuid()) + name);
    }

    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_oldTmp;
    // Shared with the soap layer, which calls it as transport while the tests queue answers on it
    // and read the requests back.
    std::shared_ptr<FakeSoapTransport> m_fake;
    std::unique_ptr<test::InstallDoubles> m_ui;
    std::unique_ptr<TfrmProcedures> m_proc;
};

// Runs before every data row, so each row has its own globals, temporary folder, fake service and
// doubles, and no request or shell call is left from the row before.
void TestPrinting::init()
{
    resetGlobals();
    // User, password and database are repeated in access(), and protocol and server in the address
    // that whatEachRoutineSends() expects.
    gEmitent = "YRK";
    gParola = "kqz";
    gBazaDate = "yrk1";
    gProtocolRapoarte = "http";
    gServerRapoarte = "127.0.0.1:8081";
    m_temp = std::make_unique<QTemporaryDir>();
    m_oldTmp = qgetenv("TMPDIR");
    // Sends the temporary folder of the program into m_temp, so the print files land where temp()
    // looks for them and are deleted together with it.
    qputenv("TMPDIR", m_temp->path().toLocal8Bit());
    m_fake = std::make_shared<FakeSoapTransport>();
    soap::setTransport(m_fake);
    m_ui = std::make_unique<test::InstallDoubles>();
    m_proc = std::make_unique<TfrmProcedures>();
}

// Undoes init() in reverse: the form goes before the doubles and the transport it uses, and the
// temporary folder is deleted only after TMPDIR no longer names it.
void TestPrinting::cleanup()
{
    m_proc.reset();
    m_ui.reset();
    soap::setTransport(nullptr);
    m_fake.reset();
    qputenv("TMPDIR", m_oldTmp);
    m_temp.reset();
    resetGlobals();
}

// ---------------------------------------------------------------------------

void TestPrinting::whatEachRoutineSends_data()
{
    QTest::addColumn<Print>("print");
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<int>("timeoutMs");

    const int byDefault = services::YrkWebReport::DefaultTimeoutMs;
    // The closing part shared by the printDoc rows. It also closes the paramsCall element that
    // each row opens for itself.
    const QByteArray doc = "<nrDoc>F-12</nrDoc><tipDoc>FactFI</tipDoc></paramsCall>";

    QTest::newRow("printDoc: date at 00:00")
        << Print([](TfrmProcedures& p) { return p.printDoc(kFirstOfMarch, "FactFI", "F-12", false, "FactFI_Std"); })
        << QByteArray("printDoc")
        << request("printDoc", access("FactFI_Std")
                                   + "<paramsCall><dataDoc>2024-03-01T00:00:00.000Z</dataDoc>"
                                     "<marcheazaListare>false</marcheazaListare>"
                                   + doc)
        << byDefault;
    // The service operation is the same as for printDoc; what differs in the call is the noon
    // time. The document type and number are sent, while the file name, the verb and the number of
    // copies stay on this side.
    QTest::newRow("printDocNume: date at noon, marked as printed")
        << Print([](TfrmProcedures& p) {
               return p.printDocNume(kFirstOfMarch, "FactFI", "F-12", true, "FactFI_Std", "F-12", "Open", 1);
           })
        << QByteArray("printDoc")
        << request("printDoc", access("FactFI_Std")
                                   + "<paramsCall><dataDoc>2024-03-01T12:00:00.000Z</dataDoc>"
                                     "<marcheazaListare>true</marcheazaListare>"
                                   + doc)
        << byDefault;
    // A third routine on the printDoc operation, and this one sends midnight again, so the time
    // cannot be told from the operation.
    QTest::newRow("printDocNumeDuplex: date at 00:00")
        << Print([](TfrmProcedures& p) {
               return p.printDocNumeDuplex(kFirstOfMarch, "FactFI", "F-12", false, "FactFI_Std", "F-12", "print", 1);
           })
        << QByteArray("printDoc")
        << request("printDoc", access("FactFI_Std")
                                   + "<paramsCall><dataDoc>2024-03-01T00:00:00.000Z</dataDoc>"
                                     "<marcheazaListare>false</marcheazaListare>"
                                   + doc)
        << byDefault;
    QTest::newRow("printFoaieParcurs: date at noon and number")
        << Print([](TfrmProcedures& p) { return p.printFoaieParcurs(kFirstOfMarch, "FP 7", "FoaieParcurs"); })
        << QByteArray("printFoaieParcurs")
        << request("printFoaieParcurs", access("FoaieParcurs")
                                            + "<parametersClass><dataDoc>2024-03-01T12:00:00.000Z"
                                              "</dataDoc><nrDoc>FP 7</nrDoc></parametersClass>")
        << byDefault;
    QTest::newRow("printDocFaraTip: date at noon and number")
        << Print([](TfrmProcedures& p) { return p.printDocFaraTip(kFirstOfMarch, "77", "Chitanta"); })
        << QByteArray("printDocFaraTip")
        << request("printDocFaraTip", access("Chitanta")
                                          + "<parametersClass><dataDoc>2024-03-01T12:00:00.000Z"
                                            "</dataDoc><nrDoc>77</nrDoc></parametersClass>")
        << byDefault;
    // The slash in the number reaches the service unchanged. Cleaning concerns only file names,
    // which fileNameCleaning() checks.
    QTest::newRow("printRaportUnParam: number only")
        << Print([](TfrmProcedures& p) { return p.printRaportUnParam("NIR 5/2024", "Nir", "nir", "Open", 1); })
        << QByteArray("printRaportUnParam")
        << request("printRaportUnParam", access("Nir") + "<parametersClass><nrDoc>NIR 5/2024</nrDoc></parametersClass>")
        << byDefault;
    // The doubled apostrophes belong to the SQL condition and go out as they are. The limit is 20
    // * 60 * 1000 = 1200000 ms.
    QTest::newRow("printRaportDoiParam: title and condition, 20 minutes")
        << Print([](TfrmProcedures& p) {
               return p.printRaportDoiParam("Etichete", "where articol = 'Ceai d''Orient 50g'", "EtichetaArt",
                                            "EtichetaArt", "Open", 1);
           })
        << QByteArray("printRaportDoiParam")
        << request("printRaportDoiParam", access("EtichetaArt")
                                              + "<pTitluRaport>Etichete</pTitluRaport>"
                                                "<pWhere>where articol = 'Ceai d''Orient 50g'"
                                                "</pWhere>")
        << 1200000;
    // The fourth argument, "where x", appears nowhere in the envelope: the service gets only the
    // date, the list name and the partner.
    QTest::newRow("printConfInstPlata: list at 00:00, no condition sent, 10 minutes")
        << Print([](TfrmProcedures& p) {
               return p.printConfInstPlata(kFirstOfMarch, "Confirmari", "BETA IMPORT SRL", "where x", "ConfPlata",
                                           "conf", "Open", 1);
           })
        << QByteArray("printConfInstPlata")
        << request("printConfInstPlata", access("ConfPlata")
                                             + "<paramsCall><dataList>2024-03-01T00:00:00.000Z"
                                               "</dataList><numeLista>Confirmari</numeLista>"
                                               "<partener>BETA IMPORT SRL</partener></paramsCall>")
        << 600000;
    // Six different dates show where each argument goes: the third, 2024-01-01, becomes
    // dataIncepFin, and the fifth, 2023-12-31, becomes dataIncepBal. The order of the elements is
    // not that of the arguments. Empty title and condition are still sent, as empty elements.
    QTest::newRow("printRaportDataList: six dates at noon, 10 minutes")
        << Print([](TfrmProcedures& p) {
               return p.printRaportDataList(QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 1, 1),
                                            QDate(2024, 2, 29), QDate(2023, 12, 31), QDate(2024, 3, 15), "Lei", 1, "",
                                            "", "NotificareDobanda", "NotificareDobanda", "Open", 1);
           })
        << QByteArray("printRaportDataList")
        << request("printRaportDataList", access("NotificareDobanda")
                                              + "<paramDataList><cursRaportare>1</cursRaportare>"
                                                "<dataIncep>2024-03-01T12:00:00.000Z</dataIncep>"
                                                "<dataIncepBal>2023-12-31T12:00:00.000Z</dataIncepBal>"
                                                "<dataIncepFin>2024-01-01T12:00:00.000Z</dataIncepFin>"
                                                "<dataSf>2024-03-31T12:00:00.000Z</dataSf>"
                                                "<dataSfBal>2024-03-15T12:00:00.000Z</dataSfBal>"
                                                "<dataSfFin>2024-02-29T12:00:00.000Z</dataSfFin>"
                                                "<monedaRaportare>Lei</monedaRaportare><titluRaport/>"
                                                "<whereClause/></paramDataList>")
        << 600000;
}

void TestPrinting::whatEachRoutineSends()
{
    QFETCH(Print, print);
    QFETCH(QByteArray, operation);
    QFETCH(QByteArray, envelope);
    QFETCH(int, timeoutMs);
    // The answer must be queued before the print, since the fake gives it back during the call.
    m_fake->answer(answer(operation));
    // An empty result means success; a shell failure would come back as a text.
    QCOMPARE(print(*m_proc), QString());
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_fake->lastRequest().envelope, envelope);
    QCOMPARE(m_fake->lastRequest().url.toString(),
             QString("http://127.0.0.1:8081/ZaruZovivaRivizod/YrkWebReportService?WSDL"));
    QCOMPARE(m_fake->lastRequest().timeoutMs, timeoutMs);
}

// ---------------------------------------------------------------------------

void TestPrinting::fileAndShell_data()
{
    QTest::addColumn<Print>("print");
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<QString>("file");       // in the temporary folder
    QTest::addColumn<QStringList>("opened"); // verb|parameters per shell call

    // This routine takes neither a file name nor a verb: the file is rpt.pdf in every case and the
    // verb is "open".
    QTest::newRow("printDoc: rpt.pdf once with open")
        << Print([](TfrmProcedures& p) { return p.printDoc(kFirstOfMarch, "FactFI", "F-12", false, "R"); })
        << QByteArray("printDoc") << "rpt.pdf" << QStringList{"open|"};
    QTest::newRow("printFoaieParcurs: rpt.pdf once with open")
        << Print([](TfrmProcedures& p) { return p.printFoaieParcurs(kFirstOfMarch, "1", "R"); })
        << QByteArray("printFoaieParcurs") << "rpt.pdf" << QStringList{"open|"};
    QTest::newRow("printDocFaraTip: rpt.pdf once with open")
        << Print([](TfrmProcedures& p) { return p.printDocFaraTip(kFirstOfMarch, "1", "R"); })
        << QByteArray("printDocFaraTip") << "rpt.pdf" << QStringList{"open|"};
    // Copies are made by calling the shell once per copy on one file; the service is asked a
    // single time.
    QTest::newRow("printDocNume: three copies printed") << Print([](TfrmProcedures& p) {
        return p.printDocNume(kFirstOfMarch, "FactFI", "F-12", false, "R", "Factura F-12", "print", 3);
    }) << QByteArray("printDoc") << "Factura F-12.pdf" << QStringList{"print|", "print|", "print|"};
    // Zero copies still fetch and write the PDF; only the shell is left out.
    QTest::newRow("printDocNume: no copy, the file only (e-mail)") << Print([](TfrmProcedures& p) {
        return p.printDocNume(kFirstOfMarch, "Cmd_F", "C 3", false, "R", "Comanda C 3", "", 0);
    }) << QByteArray("printDoc") << "Comanda C 3.pdf" << QStringList{};
    // Among these rows this is the only routine that hands the shell parameters, and it repeats
    // them for each copy.
    QTest::newRow("printDocNumeDuplex: the duplex parameters") << Print([](TfrmProcedures& p) {
        return p.printDocNumeDuplex(kFirstOfMarch, "FactFI", "F-12", false, "R", "F-12", "print", 2);
    }) << QByteArray("printDoc") << "F-12.pdf" << QStringList{"print|27 &l1S", "print|27 &l1S"};
    // The verb reaches the shell as the caller wrote it, capital letter included.
    QTest::newRow("printRaportUnParam") << Print(
        [](TfrmProcedures& p) { return p.printRaportUnParam("5", "R", "Nir 5", "Open", 1); })
                                        << QByteArray("printRaportUnParam") << "Nir 5.pdf" << QStringList{"Open|"};
    QTest::newRow("printRaportDoiParam") << Print([](TfrmProcedures& p) {
        return p.printRaportDoiParam("T", "", "R", "EtichetaArt", "Open", 1);
    }) << QByteArray("printRaportDoiParam")
                                         << "EtichetaArt.pdf" << QStringList{"Open|"};
    QTest::newRow("printConfInstPlata") << Print([](TfrmProcedures& p) {
        return p.printConfInstPlata(kFirstOfMarch, "L", "P", "", "R", "Confirmare", "print", 2);
    }) << QByteArray("printConfInstPlata")
                                        << "Confirmare.pdf" << QStringList{"print|", "print|"};
    QTest::newRow("printRaportDataList") << Print([](TfrmProcedures& p) {
        const QDate d(2024, 3, 1);
        return p.printRaportDataList(d, d, d, d, d, d, "Lei", 1, "", "", "R", "Dobanda", "Open", 1);
    }) << QByteArray("printRaportDataList")
                                         << "Dobanda.pdf" << QStringList{"Open|"};
}

void TestPrinting::fileAndShell()
{
    QFETCH(Print, print);
    QFETCH(QByteArray, operation);
    QFETCH(QString, file);
    QFETCH(QStringList, opened);
    m_fake->answer(answer(operation));
    QCOMPARE(print(*m_proc), QString());

    QFile pdf(temp(file));
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
    QCOMPARE(pdf.readAll(), QByteArray("%PDF-1.4"));
    QStringList calls;
    for (const test::ShellCall& c : m_ui->shell().calls()) {
        // Every copy has to open the very file that was just read and checked.
        QCOMPARE(c.file, temp(file));
        calls << c.verb + u'|' + c.parameters;
    }
    QCOMPARE(calls, opened);
}

void TestPrinting::fileNameCleaning_data()
{
    QTest::addColumn<Print>("print");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("operation");
    // Forbidden characters are removed and not replaced, so "<12/2024>" closes up to 122024.
    QTest::newRow("document name with a date") << Print([](TfrmProcedures& p) {
        return p.printDocNume(kFirstOfMarch, "FactFI", "1", false, "R", "FactFI <12/2024>", "open", 1);
    }) << "FactFI 122024.pdf" << QByteArray("printDoc");
    // The ten letters are separated by nine characters, each of which must vanish and leave the
    // letters in order.
    QTest::newRow("every character a file name cannot hold") << Print([](TfrmProcedures& p) {
        return p.printDocNume(kFirstOfMarch, "FactFI", "1", false, "R", R"(a<b>c:d"e/f\g|h?i*j)", "open", 1);
    }) << "abcdefghij.pdf" << QByteArray("printDoc");
    QTest::newRow("diacritics and blanks stay") << Print([](TfrmProcedures& p) {
        return p.printDocNume(kFirstOfMarch, "NIR", "1", false, "R", "Notă recepție 1", "open", 1);
    }) << "Notă recepție 1.pdf" << QByteArray("printDoc");
    // A report name with a slash would otherwise point outside the folder.
    QTest::newRow("list names are cleaned too")
        << Print([](TfrmProcedures& p) { return p.printRaportUnParam("1", "R", "../Jurnal 03/2024", "open", 1); })
        << "..Jurnal 032024.pdf" << QByteArray("printRaportUnParam");
}

void TestPrinting::fileNameCleaning()
{
    QFETCH(Print, print);
    QFETCH(QString, file);
    QFETCH(QByteArray, operation);
    m_fake->answer(answer(operation));
    // The result is not looked at here; the path given to the shell and the file on disk are what
    // counts.
    print(*m_proc);
    QCOMPARE(m_ui->shell().calls().size(), 1);
    QCOMPARE(m_ui->shell().calls().first().file, temp(file));
    QVERIFY(QFile::exists(temp(file)));
}

void TestPrinting::shellErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Insuficienta memorie sau insuficiente resurse pentru executarea operatiei";
    QTest::newRow("2") << 2 << "Fisierul solicitat nu a fost transmis sau nu a fost salvat pe hard sau";
    QTest::newRow("3") << 3 << "Calea specificata pentru a gasi fisierul nu exista";
    QTest::newRow("5") << 5 << "Accesul la fisier nu este permis";
    QTest::newRow("8") << 8 << "Memorie insuficienta pentru completarea operatiei solicitate";
    QTest::newRow("11") << 11 << "Executabilul asociat tipului de raport solicitat nu exista";
    QTest::newRow("26") << 26 << "Fisierul nu este partajabil intre aplicatii sau utilizatori";
    QTest::newRow("27") << 27 << "Asocierea intre fisier si utilitarul ce il deschide este eronata sau incompleta";
    QTest::newRow("28") << 28 << "Tranzactia DDE esuata pentru ca timpul in care trebuia sa se desfasoare a expirat";
    QTest::newRow("29") << 29 << "Tranzactia DDE a esuat.";
    QTest::newRow("30") << 30
                        << "Tranzactia DDE nu poate fi completata sau este in curs de desfasurare o alta tranzactie";
    QTest::newRow("31") << 31
                        << "Nu exista nici o aplicatie asociata acestui tip de fisier\nAceasta eroare poate aparea si "
                           "daca incercati sa tipariti un fisier ce nu este tiparibil";
    QTest::newRow("32") << 32 << "DLL-ul asociat utilitarului nu exista";
    // The routine returns an empty text, so the caller sees no error.
    QTest::newRow("success") << 42 << "";
    // A code missing from the table also gives an empty result, which the caller cannot tell from
    // success.
    QTest::newRow("a code without a text") << 4 << "";
}

void TestPrinting::shellErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    // The result holds for every later shell call, so both prints below meet the same code.
    m_ui->shell().setResult(code);
    // Every routine reports a failed opening, the named ones as well.
    // A failure says where the PDF was written, for the user to open it.
    const auto written = [&](const char* file) {
        return text.isEmpty() ? text
                              : text + "\nFisierul PDF a fost scris in "
                                    + QDir::toNativeSeparators(m_proc->fncGetTempDirectory() + file);
    };
    m_fake->answer(answer("printRaportDoiParam"));
    QCOMPARE(m_proc->printRaportDoiParam("T", "", "R", "Lista", "open", 1), written("Lista.pdf"));
    // Each print uses up one queued answer, so the second routine needs its own.
    m_fake->answer(answer("printDoc"));
    QCOMPARE(m_proc->printDocNume(kFirstOfMarch, "FactFI", "1", false, "R", "F", "open", 1), written("F.pdf"));
}

void TestPrinting::laterSuccessfulCopyKeepsTheError()
{
    // The first copy fails with code 31 and the two after it succeed. The error must survive their
    // success, and it must not keep them from being tried.
    auto shell = std::make_shared<SequenceShell>(QList<int>{31, 42, 42});
    ui::setShell(shell);
    m_fake->answer(answer("printRaportDataList"));
    const QDate d(2024, 3, 1);
    const QString result = m_proc->printRaportDataList(d, d, d, d, d, d, "Lei", 1, "", "", "R", "Lista", "print", 3);
    QVERIFY(result.startsWith("Nu exista nici o aplicatie asociata acestui tip de fisier"));
    QCOMPARE(shell->calls.size(), 3);
}

void TestPrinting::timeOutsDoNotCarryOver()
{
    m_fake->answer(answer("printRaportDoiParam"));
    m_fake->answer(answer("printRaportUnParam"));
    m_fake->answer(answer("printRaportDataList"));
    m_fake->answer(answer("printDoc"));
    // Zero copies keep the shell out of it; only the time limits of the requests matter here.
    m_proc->printRaportDoiParam("T", "", "R", "a", "open", 0);
    m_proc->printRaportUnParam("1", "R", "b", "open", 0);
    const QDate d(2024, 3, 1);
    m_proc->printRaportDataList(d, d, d, d, d, d, "Lei", 1, "", "", "R", "c", "open", 0);
    m_proc->printDoc(d, "FactFI", "1", false, "R");
    QList<int> timeouts;
    for (const auto& r : m_fake->requests())
        timeouts << r.timeoutMs;
    const int byDefault = services::YrkWebReport::DefaultTimeoutMs;
    // Calls with a limit of their own alternate with calls that have none. The second and fourth
    // must be back at the default and not inherit the 20 or 10 minutes of the call before.
    QCOMPARE(timeouts, QList<int>({1200000, byDefault, 600000, byDefault}));
}

void TestPrinting::twoPrintDocsOverwriteTheSameFile()
{
    // The first content is longer than the second, 9 bytes against 5, so a file that was
    // overwritten without being cut would still show the end of the first one.
    m_fake->answer(answer("printDoc", "SU5WT0lDRSAx")); // "INVOICE 1"
    m_fake->answer(answer("printDoc", "TklSIDI="));     // "NIR 2"
    m_proc->printDoc(kFirstOfMarch, "FactFI", "1", false, "R");
    m_proc->printDoc(kFirstOfMarch, "NIR", "2", false, "R");
    QFile pdf(temp("rpt.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.readAll(), QByteArray("NIR 2"));
    QCOMPARE(QDir(temp("")).entryList(QDir::Files), QStringList{"rpt.pdf"});
}

void TestPrinting::failedCallWritesAndOpensNothing_data()
{
    QTest::addColumn<QByteArray>("serviceAnswer"); // empty: the network fails, saying "conexiune refuzata"
    QTest::addColumn<QString>("message");
    // The service's own sentence arrives unchanged, without the document being named in front of
    // it.
    QTest::newRow("service fault") << QByteArray(
        kHead
        + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Raportul R nu exista"
          "</faultstring></soap:Fault>"
        + kTail) << "Raportul R nu exista";
    // A failure of the connection, by contrast, is given a beginning that says which document was
    // not printed.
    QTest::newRow("service unreachable") << QByteArray()
                                         << "Documentul FactFI nr. 1 nu a fost tiparit: conexiune refuzata";
}

void TestPrinting::failedCallWritesAndOpensNothing()
{
    QFETCH(QByteArray, serviceAnswer);
    QFETCH(QString, message);
    if (serviceAnswer.isEmpty())
        m_fake->fail(soap::TransportError(soap::TransportError::Unreachable, QStringLiteral("conexiune refuzata")));
    else
        m_fake->answer(serviceAnswer);
    try {
        m_proc->printDocNume(kFirstOfMarch, "FactFI", "1", false, "R", "Factura", "open", 1);
        QFAIL("the failure was not raised");
    } catch (const soap::SoapError& e) {
        QCOMPARE(e.message(), message);
    }
    // Nothing may be left in the user's folder, not even an empty or partly written file.
    QCOMPARE(QDir(temp("")).entryList(QDir::Files), QStringList());
    QCOMPARE(m_ui->shell().calls().size(), 0);
}

void TestPrinting::fileThatCannotBeWrittenOpensNothing()
{
    // The path ends in a slash because the expected file name follows it directly.
    m_proc->folderExpFacturi = m_temp->path() + "/ExpFacturi/"; // not created
    m_fake->answer(answer("printDoc"));
    try {
        m_proc->printDocNumeSlv(kFirstOfMarch, "FactFI", "1", false, "R", "Factura 1", "print", 1);
        QFAIL("the failure was not raised");
    } catch (const db::UserError& e) {
        // Only the beginning is compared, up to the point where the message has named the file and
        // said that it cannot be written.
        QVERIFY2(e.message().startsWith("Fisierul " + m_temp->path() + "/ExpFacturi/Factura 1.pdf nu poate fi scris"),
                 qPrintable(e.message()));
    }
    QCOMPARE(m_ui->shell().calls().size(), 0);

    // With the folder in place the same call succeeds, so the missing folder was the cause, and
    // the routine does not create it by itself.
    QVERIFY(QDir(m_temp->path()).mkdir("ExpFacturi"));
    m_fake->answer(answer("printDoc"));
    QCOMPARE(m_proc->printDocNumeSlv(kFirstOfMarch, "FactFI", "1", false, "R", "Factura 1", "print", 1), QString());
    // The first recorded call belongs to the second print, as the failed one never reached the
    // shell.
    QCOMPARE(m_ui->shell().calls().first().file, m_temp->path() + "/ExpFacturi/Factura 1.pdf");
}

void TestPrinting::emptyAnswerGivesAnEmptyFile()
{
    // An answer with no content is not treated as a failure: the file is written with 0 bytes and
    // still opened once.
    m_fake->answer(answer("printDoc", ""));
    m_proc->printDocNume(kFirstOfMarch, "FactFI", "1", false, "R", "Gol", "open", 1);
    QFile pdf(temp("Gol.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.size(), 0);
    QCOMPARE(m_ui->shell().calls().size(), 1);
}

// While the service works the print shows what it prints and the windows
// keep painting; its box goes once the answer is in.
void TestPrinting::slowServiceKeepsTheWindowsPainting()
{
    SlowService service;
    // Long enough for many repaints: 1200 ms at one every 50 ms leaves room for about 24, while
    // the check below asks for 3, so a slow machine passes too.
    service.answerAfter(1200, answer("printDoc"));
    soap::setTransport(nullptr); // the network, to the service on this machine
    gServerRapoarte = service.address();
    QWidget window;
    window.resize(200, 100);
    window.show();
    // The window must be on screen before counting starts, because a window that is not exposed
    // gets no paint events.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    window.installEventFilter(&counter);
    QTimer repaint;
    // This timer fires only if the print lets the event loop run while it waits, and that is what
    // the count measures.
    connect(&repaint, &QTimer::timeout, &window, [&] { window.update(); });
    repaint.start(50);

    QCOMPARE(m_proc->printDocNume(kFirstOfMarch, "FactFI", "F-12", false, "R", "Factura F-12", "open", 1), QString());
    repaint.stop();
    QVERIFY2(counter.paints >= 3, qPrintable(QString::number(counter.paints)));
    QCOMPARE(m_ui->waits().texts(), QStringList{"Se tipareste documentul FactFI nr. F-12 la serviciul de rapoarte..."});
    QCOMPARE(m_ui->waits().open(), 0);
    QCOMPARE(m_ui->shell().calls().size(), 1);
}

// "Anuleaza" ends a print the service never answers: the request is
// dropped, nothing is written or opened, and nothing more is said.
void TestPrinting::cancelEndsThePrint()
{
    SlowService service; // never answers
    soap::setTransport(nullptr);
    gServerRapoarte = service.address();
    // The double of the waiting box presses its cancel 300 ms into the wait, so nothing real is
    // clicked in this test.
    m_ui->waits().cancelAfter(300);
    QElapsedTimer clock;
    clock.start();
    try {
        m_proc->printRaportDataList(kFirstOfMarch, kFirstOfMarch, kFirstOfMarch, kFirstOfMarch, kFirstOfMarch,
                                    kFirstOfMarch, "Lei", 1, "", "", "JurnalCumparari", "Jurnal", "open", 1);
        QFAIL("the print was not stopped");
    } catch (const db::Abort&) {
    }
    // Stopped by the button, long before the list's ten minutes.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_ui->waits().texts(), QStringList{"Se tipareste raportul JurnalCumparari la serviciul de rapoarte..."});
    QCOMPARE(m_ui->waits().open(), 0);
    // The closed connection reaches the service through the event loop, so it is awaited and not
    // checked once.
    QTRY_VERIFY(service.callerLeft());
    QCOMPARE(QDir(temp("")).entryList(QDir::Files), QStringList());
    QCOMPARE(m_ui->shell().calls().size(), 0);
    // A print the user stopped raises db::Abort, and no message box may follow from it.
    QCOMPARE(m_ui->dialogs().messages(), QStringList());
}

// The program's own box: modal, saying what is printed, its "Anuleaza"
// stops the print.
void TestPrinting::theBoxStopsThePrint()
{
    SlowService service;
    soap::setTransport(nullptr);
    gServerRapoarte = service.address();
    // Kept so that the doubles can be put back after the real box has been shown.
    const auto doubles = ui::installedWaits();
    ui::setWaits(nullptr); // the box the program shows
    QString shown;
    bool modal = false;
    QTimer press;
    // The print call does not return while the box is open, so the box has to be found and pressed
    // from a timer that runs inside that wait.
    connect(&press, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the click, so that a later tick cannot press a second time. Until the box
        // is visible the timer simply tries again.
        press.stop();
        shown = box->labelText();
        modal = box->windowModality() == Qt::ApplicationModal;
        QPushButton* cancel = box->findChild<QPushButton*>();
        // A failed check in here leaves only the lambda. What the box showed is therefore stored
        // in variables and compared after the print has ended.
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QString("Anuleaza"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    press.start(100);
    // The outcome is remembered and not checked at once, because a failing check would leave the
    // function before the doubles are back in place.
    bool aborted = false;
    try {
        m_proc->printDoc(kFirstOfMarch, "NIR", "7", false, "R");
    } catch (const db::Abort&) {
        aborted = true;
    }
    ui::setWaits(doubles);
    QVERIFY(aborted);
    QCOMPARE(shown, QString("Se tipareste documentul NIR nr. 7 la serviciul de rapoarte..."));
    QVERIFY(modal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(m_ui->shell().calls().size(), 0);
}

// A print that outlasts its time is stopped, and says which and after how long.
void TestPrinting::timeLimitSaysWhatWasStopped()
{
    // The sentence of the transport is a web service's and names no document. The print has to
    // replace it with its own while the kind stays Timeout, so callers can still tell it from
    // other failures.
    m_fake->fail(soap::TransportError(soap::TransportError::Timeout, "Serviciul web x nu a raspuns in 120 secunde."));
    try {
        m_proc->printDocNume(kFirstOfMarch, "FactFI", "F-12", false, "R", "Factura", "open", 1);
        QFAIL("the time limit was not reported");
    } catch (const soap::TransportError& e) {
        QCOMPARE(e.kind(), soap::TransportError::Timeout);
        QCOMPARE(e.message(), QString("Serviciul de rapoarte nu a terminat documentul FactFI nr. F-12 in 120 secunde; "
                                      "tiparirea a fost oprita. Incercati din nou mai tarziu."));
    }
    QCOMPARE(m_ui->waits().open(), 0);
    QCOMPARE(m_ui->shell().calls().size(), 0);

    // Over the network, a call that may be stopped still has its time limit.
    SlowService service;
    // Goes to the client directly, without TfrmProcedures, so the sentence expected below is the
    // transport's own and not a print's.
    services::YrkWebReport client(std::make_shared<soap::HttpSoapTransport>());
    const QUrl url = services::YrkWebReport::serviceUrl("http", service.address());
    client.setUrl(url);
    soap::Cancellation cancellation;
    try {
        // The limit is 500 ms, and the message states it as 1 second and not as 0.
        client.version(500);
        QFAIL("the time limit was not kept");
    } catch (const soap::TransportError& e) {
        QCOMPARE(e.kind(), soap::TransportError::Timeout);
        QCOMPARE(e.message(), QString("Serviciul web nu a raspuns in 1 secunde."));
    }
    QTRY_VERIFY(service.callerLeft());
}

// What the service said for people, or the program's own sentence for a
// connection closed unanswered, reaches the clerk: in Romanian, without the
// service's address or the web's English; the request is sent once.
void TestPrinting::theServicesWordsReachTheClerk_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // The line break at the end is counted in Content-Length but must not show up in the message,
    // where the sentence ends with its full stop.
    const QByteArray busy = "Serviciul de rapoarte este ocupat; incercati din nou.\n";
    QTest::newRow("the service is busy")
        << "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
               + QByteArray::number(busy.size()) + "\r\nConnection: close\r\n\r\n" + busy
        << "Documentul FactFI nr. F-12 nu a fost tiparit: Serviciul de rapoarte este ocupat; incercati din nou.";
    // A page in HTML is not meant for the clerk, so only the status number is taken over and the
    // text of the page is dropped.
    QTest::newRow("a web page with the status")
        << QByteArray("HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\nContent-Length: 24\r\n"
                      "Connection: close\r\n\r\n<html>Bad Gateway</html>")
        << "Documentul FactFI nr. F-12 nu a fost tiparit: Serviciul web a raspuns cu o eroare (cod HTTP 502).";
    // An empty reply makes RefusingService abort the connection.
    QTest::newRow("closed without an answer")
        << QByteArray()
        << "Documentul FactFI nr. F-12 nu a fost tiparit: Serviciul web a inchis legatura fara sa "
           "raspunda; cererea nu a fost trimisa din nou. Incercati din nou peste putin timp.";
}

void TestPrinting::theServicesWordsReachTheClerk()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    RefusingService service(reply);
    soap::setTransport(nullptr);
    gServerRapoarte = service.address();
    QElapsedTimer clock;
    clock.start();
    try {
        m_proc->printDocNume(kFirstOfMarch, "FactFI", "F-12", false, "R", "Factura", "open", 1);
        QFAIL("the print did not fail");
    } catch (const soap::TransportError& e) {
        QCOMPARE(e.message(), message);
        // The comparison is case-sensitive: "http" catches an address, while "cod HTTP 502" in the
        // expected sentence is allowed.
        for (const char* foreign : {"http", "127.0.0.1", "Service Unavailable", "Bad Gateway", "closed", "Error"})
            QVERIFY2(!e.message().contains(QLatin1String(foreign)), qPrintable(e.message()));
    }
    // A refusal has to surface soon, not after the print's time limit has run out.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(service.requests, 1);
    QCOMPARE(m_ui->waits().open(), 0);
    QCOMPARE(m_ui->shell().calls().size(), 0);
}

// The service hears how long the program waits for each print, so that its
// work ends within that wait.
void TestPrinting::theWaitIsToldToTheService()
{
    SlowService service;
    // Answers as soon as the request is complete; this test is about what was sent, not about
    // waiting.
    service.answerAfter(0, answer("printRaportDataList"));
    soap::setTransport(nullptr);
    gServerRapoarte = service.address();
    m_proc->printRaportDataList(kFirstOfMarch, kFirstOfMarch, kFirstOfMarch, kFirstOfMarch, kFirstOfMarch,
                                kFirstOfMarch, "Lei", 1, "", "", "JurnalCumparari", "Jurnal", "open", 1);
    // 600000 is the ten-minute limit that whatEachRoutineSends_data() expects for this routine.
    // The line end belongs to the search, so a longer number beginning with the same digits does
    // not match.
    QVERIFY2(service.received().contains("X-Client-Timeout-Ms: 600000\r\n"), service.received().constData());
}

// The service refuses an issuer that keeps no report password; the clerk is
// told to ask the administrator for one. Any other refusal stays the
// service's own.
void TestPrinting::anIssuerWithoutAReportPasswordIsToldWhatToDo_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no password") << ""
                                 << "Emitentul YRK nu are parola pentru serviciul de rapoarte, asa ca nu poate tipari. "
                                    "Cereti administratorului o parola de rapoarte pentru emitentul YRK.";
    // With a password set, the refusal is shown exactly as the service worded it.
    QTest::newRow("a password the service refuses") << "kqz" << services::YrkWebReport::RefusedLogin;
}

void TestPrinting::anIssuerWithoutAReportPasswordIsToldWhatToDo()
{
    QFETCH(QString, password);
    QFETCH(QString, message);
    // Overrides the value from init() and is the only difference between the two rows. The
    // service's answer is the same, so the choice of sentence rests on what the program knows
    // about the password.
    gParola = password;
    const QString refused = services::YrkWebReport::RefusedLogin;
    m_fake->answer(soap::faultEnvelope(QStringLiteral("soap:Client"), refused, services::kYrkWebReportNamespace,
                                       QStringLiteral("Exception"), {{QStringLiteral("message"), refused}}));
    QString shown;
    try {
        m_proc->printDocNume(kFirstOfMarch, "FactFI", "F-12", false, "R", "Factura", "open", 1);
    } catch (const std::exception& e) {
        // Turns the exception into the text a user would see, so the test covers the final
        // sentence and not the type of the exception.
        shown = db::userMessage(e);
    }
    QCOMPARE(shown, message);
    // The request goes out even without a password; the advice appears only after the service has
    // refused.
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_ui->shell().calls().size(), 0);
}

// A lock another user holds on what a print reads stops it with a print's
// sentence, not a save's.
void TestPrinting::aLockStopsAPrintWithAPrintsSentence()
{
    QString shown;
    try {
        guardPrint([] {
            // 55P03 is PostgreSQL's code for a lock that could not be obtained. The error is
            // thrown by hand, so no second session has to hold a lock.
            throw db::DbError(QStringLiteral("canceling statement due to lock timeout"), QStringLiteral("55P03"), {},
                              db::DbError::Origin::Server);
        });
    } catch (const std::exception& e) {
        shown = db::userMessage(e);
    }
    QCOMPARE(shown, printLockedMessage());
    // Both pieces of text belong to the wording for a save, which would make no sense to someone
    // who is printing.
    QVERIFY(!shown.contains(QStringLiteral("nu s-a scris nimic")) && !shown.contains(QStringLiteral("ecran")));
    // Anything else passes as it was.
    QVERIFY_THROWS_EXCEPTION(db::UserError, guardPrint([] { throw db::UserError(QStringLiteral("x")); }));
}

YRK_TEST_MAIN(TestPrinting)
#include "tst_printing.moc"
