#include "platform/ui/qttexts.h"
#include "platform/ui/services.h"
#include "support/dialogtexts.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <stdexcept>

using yrk::test::DialogCall;
using yrk::test::InstallDoubles;

using OpenDialog = std::function<void()>;
// Registers the function type with Qt's meta-type system, so that a test data column can carry a
// callable and QFETCH can take it out again.
Q_DECLARE_METATYPE(OpenDialog)

// Stands in for the desktop's opener: QDesktopServices hands it every URL of
// the schemes it is registered for, so no real application starts.
class OpenerSpy : public QObject {
    Q_OBJECT
public:
    // In order of arrival; tests compare the whole list, so an extra or repeated opening shows up
    // too.
    QList<QUrl> opened;
public slots:
    // Has to stay a slot with this name and a single QUrl parameter, because the handler is
    // registered by the string "open" and looked up at run time.
    void open(const QUrl& url) { opened << url; }
};

class TstUiServices : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds its functions through the private slots: these three are its hooks around the
    // run and around each test, and a slot ending in _data fills the table for the test of the
    // same name.
    void initTestCase();
    void cleanupTestCase();
    void init();

    void dialogsDoubleRecordsEveryCallInOrder();
    void dialogsDoubleAnswersFromTheScript();
    void dialogsDoubleFailsTheTestWhenNotScripted();
    void installDoublesPutsBackWhatWasThere();
    void shellDoubleAndClock();
    void singleShotRunsOnceAfterThePause();

    void shellMissingTarget_data();
    void shellMissingTarget();
    void shellOpensDocumentsAndAddresses();
    void shellStartsProgramsWithQuotedParameters();
    void shellUnknownVerb();

    void waitCursorIsRestoredEvenOnError();

    void everyDialogSpeaksRomanian_data();
    void everyDialogSpeaksRomanian();

private:
    // Files made by one test stay here for the later ones. Names that the missing-target rows rely
    // on, such as rpt.pdf or ExpFacturi, must therefore not be created by any test.
    QTemporaryDir m_dir;
    OpenerSpy m_opener;
};

void TstUiServices::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which could not work without the
    // folder.
    QVERIFY(m_dir.isValid());
    for (const char* scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opener, "open");
}

void TstUiServices::cleanupTestCase()
{
    // QDesktopServices keeps a pointer to the spy, so the handlers are taken off while the spy
    // still exists.
    for (const char* scheme : {"file", "http", "https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TstUiServices::init()
{
    m_opener.opened.clear();
}

// Every kind of dialog the program opens, as the desktop shows it to a
// Romanian issuer: no English word of Qt's own on it.
void TstUiServices::everyDialogSpeaksRomanian_data()
{
    QTest::addColumn<OpenDialog>("open");
    using yrk::ui::dialogs;
    // The callables below run later, in the test function, so they capture this path by value; a
    // reference would outlive the local.
    const QString dir = m_dir.path();
    // Creates an empty file matching the *.xls filter, so the folder shown by the file dialogs is
    // not bare.
    QFile(dir + QStringLiteral("/import.xls")).open(QIODevice::WriteOnly);
    QTest::newRow("information") << OpenDialog([] { dialogs().information(QStringLiteral("Actualizare incheiata")); });
    QTest::newRow("question") << OpenDialog([] { dialogs().question(QStringLiteral("Sigur?")); });
    QTest::newRow("input") << OpenDialog([] {
        QString v;
        dialogs().inputBox(QStringLiteral("Numar"), QStringLiteral("Numarul:"), v);
    });
    QTest::newRow("open file") << OpenDialog(
        [dir] { dialogs().openFile(QStringLiteral("Import"), dir, QStringLiteral("Excel (*.xls)")); });
    QTest::newRow("open files") << OpenDialog([dir] { dialogs().openFiles(QStringLiteral("Import"), dir); });
    QTest::newRow("save file") << OpenDialog(
        [dir] { dialogs().saveFile(QStringLiteral("Export"), dir + QStringLiteral("/lista.xlsx")); });
    QTest::newRow("choose folder") << OpenDialog([dir] { dialogs().chooseFolder(QStringLiteral("Dosar"), dir); });
}

void TstUiServices::everyDialogSpeaksRomanian()
{
    QFETCH(OpenDialog, open);
    // Romanian is switched on only around the dialog and off again before the first check: a
    // failing check returns from the function at once and would leave the setting on for the tests
    // that follow.
    yrk::ui::useRomanian(true);
    const QStringList shown = yrk::test::textsOfModal(open);
    yrk::ui::useRomanian(false);
    // Without this, a dialog whose texts could not be collected would pass, since the loop would
    // have nothing to examine.
    QVERIFY(!shown.isEmpty());
    for (const QString& t : shown)
        QVERIFY2(!yrk::test::englishWords().match(t).hasMatch(), qPrintable(t));
}

void TstUiServices::dialogsDoubleRecordsEveryCallInOrder()
{
    // Must come before the accessor call on the next line, otherwise the reference would be bound
    // to the real dialogs and the calls would not be recorded.
    InstallDoubles doubles;
    auto& dialogs = yrk::ui::dialogs();
    dialogs.information("Actualizare incheiata");
    dialogs.warning("Completati CUI-ul!", "Atentie");
    // Answers are queued before the call that uses them. Message boxes need none; file dialogs and
    // questions do.
    doubles.dialogs().answerFile("/tmp/lista.xlsx");
    dialogs.saveFile("Salvare", "lista", "Excel (*.xlsx)");
    dialogs.error("Fisier Inexistent!");
    doubles.dialogs().answerQuestion(true);
    dialogs.question("Sigur stergeti documentul?");

    const QList<DialogCall>& calls = doubles.dialogs().calls();
    // Also guards the indexing below: a failed comparison leaves the function before calls[4] is
    // touched.
    QCOMPARE(calls.size(), 5);
    const QStringList kinds{calls[0].kind, calls[1].kind, calls[2].kind, calls[3].kind, calls[4].kind};
    QCOMPARE(kinds, (QStringList{"information", "warning", "saveFile", "error", "question"}));
    QCOMPARE(calls[1].title, "Atentie");
    // For saveFile the suggested name is recorded as the text, the same field that holds the
    // message of a message box.
    QCOMPARE(calls[2].text, "lista");
    QCOMPARE(calls[2].filter, "Excel (*.xlsx)");
    // Only message boxes and questions count as messages.
    QCOMPARE(doubles.dialogs().messages(), (QStringList{"Actualizare incheiata", "Completati CUI-ul!",
                                                        "Fisier Inexistent!", "Sigur stergeti documentul?"}));
    QCOMPARE(doubles.dialogs().lastMessage(), "Sigur stergeti documentul?");

    // Leaves one answer unused on purpose, so that the zero checked after clear() shows it drops
    // queued answers as well as recorded calls.
    doubles.dialogs().answerQuestion(false);
    doubles.dialogs().clear();
    QVERIFY(doubles.dialogs().calls().isEmpty());
    QCOMPARE(doubles.dialogs().lastMessage(), QString());
    QCOMPARE(doubles.dialogs().pendingAnswers(), 0);
}

void TstUiServices::dialogsDoubleAnswersFromTheScript()
{
    InstallDoubles doubles;
    auto& script = doubles.dialogs();
    auto& dialogs = yrk::ui::dialogs();

    // Answers are taken first in, first out: "Unu?" gets true and "Doi?" gets false.
    script.answerQuestion(true);
    script.answerQuestion(false);
    QVERIFY(dialogs.question("Unu?"));
    QVERIFY(!dialogs.question("Doi?"));

    script.answerInput(QString("0005"));
    script.answerInput(std::nullopt);
    QString value = "1";
    QVERIFY(dialogs.inputBox("Numar", "Introduceti numarul", value));
    QCOMPARE(value, "0005");
    value = "implicit";
    QVERIFY(!dialogs.inputBox("Numar", "Introduceti numarul", value));
    QCOMPARE(value, "implicit"); // cancelling leaves the default alone

    script.answerFile("/tmp/a.txt");
    // openFile and chooseFolder draw on the same queue, so this second answer goes to
    // chooseFolder.
    script.answerFile(QString()); // cancelled
    script.answerFiles({"/tmp/b.txt", "/tmp/c.txt"});
    QCOMPARE(dialogs.openFile("Deschide"), "/tmp/a.txt");
    QCOMPARE(dialogs.chooseFolder("Director"), QString());
    QCOMPARE(dialogs.openFiles("Fisiere"), (QStringList{"/tmp/b.txt", "/tmp/c.txt"}));
    QCOMPARE(script.pendingAnswers(), 0);
    // Index 2 is the first input box, after the two questions. Its text is the prompt, not the
    // window title.
    QCOMPARE(script.calls().at(2).kind, "input");
    QCOMPARE(script.calls().at(2).text, "Introduceti numarul");
}

void TstUiServices::dialogsDoubleFailsTheTestWhenNotScripted()
{
    InstallDoubles doubles;
    // Has to be announced before the call. Qt Test also fails the test if the message does not
    // arrive.
    QTest::ignoreMessage(QtWarningMsg, "DialogsDouble: no scripted answer for question \"Sigur doriti updatarea?\"");
    // The failure raised inside question() uses up this expectation. Were it still pending, the
    // passing check of the answer below would count as an unexpected pass and fail the test.
    QEXPECT_FAIL("", "a question the test did not script must fail it", Continue);
    const bool answer = yrk::ui::dialogs().question("Sigur doriti updatarea?");
    QVERIFY(!answer);
    QCOMPARE(doubles.dialogs().lastMessage(), "Sigur doriti updatarea?");
}

void TstUiServices::installDoublesPutsBackWhatWasThere()
{
    // Addresses are compared, not behaviour, so the test sees exactly which object the accessor
    // returns at each nesting level.
    yrk::ui::Dialogs* original = &yrk::ui::dialogs();
    yrk::ui::Shell* originalShell = &yrk::ui::shell();
    {
        InstallDoubles outer;
        QCOMPARE(&yrk::ui::dialogs(), &outer.dialogs());
        {
            InstallDoubles inner;
            QCOMPARE(&yrk::ui::dialogs(), &inner.dialogs());
            QCOMPARE(&yrk::ui::shell(), &inner.shell());
            QCOMPARE(&yrk::ui::clock(), &inner.clock());
        }
        QCOMPARE(&yrk::ui::dialogs(), &outer.dialogs());
        QCOMPARE(&yrk::ui::shell(), &outer.shell());
    }
    QCOMPARE(&yrk::ui::dialogs(), original);
    QCOMPARE(&yrk::ui::shell(), originalShell);

    // Installing nothing brings the default back.
    auto mine = std::make_shared<yrk::test::ShellDouble>();
    // The local pointer keeps the double alive to the end, so its address cannot be reused by
    // another shell and the comparison below stays meaningful.
    yrk::ui::setShell(mine);
    yrk::ui::setShell(nullptr);
    QVERIFY(&yrk::ui::shell() != mine.get());
}

void TstUiServices::shellDoubleAndClock()
{
    InstallDoubles doubles;
    QCOMPARE(yrk::ui::shell().execute("Open", "C:\\ExpFacturi\\f.pdf", "", "C:\\ExpFacturi"), 42);
    // Changes the result for later calls only; the call above got the double's initial 42.
    doubles.shell().setResult(31);
    QCOMPARE(yrk::ui::shell().execute("print", "rpt.pdf"), 31);
    const auto& calls = doubles.shell().calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].verb, "Open");
    QCOMPARE(calls[0].file, "C:\\ExpFacturi\\f.pdf");
    QCOMPARE(calls[0].directory, "C:\\ExpFacturi");
    QCOMPARE(calls[1].verb, "print");
    QCOMPARE(calls[1].parameters, QString());

    // The last second of a year, where a date and time taken from different sources would easily
    // disagree.
    doubles.clock().setNow(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(yrk::ui::clock().today(), QDate(2023, 12, 31));
    QCOMPARE(yrk::ui::clock().now().time(), QTime(23, 59, 59));
}

// A single shot started again before its pause ends runs once, a pause
// after its last start; stopped or destroyed it runs nothing. The test's
// clock runs it only when the test moves the time on, the system clock's
// by the event loop.
void TstUiServices::singleShotRunsOnceAfterThePause()
{
    {
        InstallDoubles doubles;
        yrk::test::FixedClock& clock = doubles.clock();
        const QDateTime start = clock.now();
        int runs = 0;
        // With a 300 ms pause, the start at 0 is replaced by the one at 200, so the shot is due at
        // 500. At 400 nothing has run; the last 100 ms bring the clock to 500 and runs to 1.
        std::unique_ptr<yrk::ui::SingleShot> shot = yrk::ui::clock().singleShot(300, [&] { ++runs; });
        QVERIFY(!shot->isActive());
        shot->start();
        clock.advance(200);
        shot->start(); // a key typed within the pause
        clock.advance(200);
        // Gives a real timer the chance to fire, showing that this clock does not depend on the
        // event loop.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        QVERIFY(shot->isActive());
        clock.advance(100);
        QCOMPARE(runs, 1);
        QVERIFY(!shot->isActive());
        QCOMPARE(clock.now(), start.addMSecs(500));
        clock.advance(1000);
        QCOMPARE(runs, 1);

        shot->start();
        shot->stop();
        clock.advance(1000);
        shot->start();
        // Destroyed while started: the clock must forget it, or the next advance would call into a
        // dead object. pendingShots() confirms nothing is left behind.
        shot.reset();
        clock.advance(1000);
        QCOMPARE(runs, 1);
        QCOMPARE(clock.pendingShots(), 0);
    }

    int runs = 0;
    // The doubles' scope has ended, so this is the clock that was there before, with a real 20 ms
    // pause.
    std::unique_ptr<yrk::ui::SingleShot> shot = yrk::ui::clock().singleShot(20, [&] { ++runs; });
    shot->start();
    shot->start();
    QTRY_COMPARE(runs, 1);
    // Three times the pause, long enough for a second run from the repeated start to show itself.
    QTest::qWait(60);
    QCOMPARE(runs, 1);
    shot->start();
    shot.reset();
    QTest::qWait(60);
    QCOMPARE(runs, 1);
}

void TstUiServices::shellMissingTarget_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<int>("code");

    const QString dir = m_dir.path();
    // Code 2 is expected when the folder exists but the file does not, and 3 when the folder
    // itself is missing.
    QTest::newRow("file missing") << "Open" << dir + "/rpt.pdf"
                                  << "" << 2;
    QTest::newRow("file missing, print") << "print" << dir + "/rpt.pdf"
                                         << "" << 2;
    QTest::newRow("file missing, no verb") << "" << dir + "/rpt.pdf"
                                           << "" << 2;
    QTest::newRow("file URL missing") << "open" << QUrl::fromLocalFile(dir + "/rpt.pdf").toString() << "" << 2;
    QTest::newRow("folder missing") << "open" << dir + "/ExpFacturi/f.pdf"
                                    << "" << 3;
    QTest::newRow("Windows folder missing") << "Open"
                                            << "C:\\ExpFacturi\\f.pdf"
                                            << "" << 3;
    // The name is resolved against the working folder, which exists here, hence 2; in the next row
    // that folder is missing too, hence 3.
    QTest::newRow("relative, missing in working folder") << "open"
                                                         << "eInvoiceClient.exe" << dir << 2;
    QTest::newRow("relative, working folder missing") << "open"
                                                      << "scan.tif" << dir + "/scan_pdf" << 3;
    QTest::newRow("program missing with parameters") << "open" << dir + "/eTransportLipsa"
                                                     << "" << 2;
}

void TstUiServices::shellMissingTarget()
{
    QFETCH(QString, verb);
    QFETCH(QString, file);
    QFETCH(QString, directory);
    yrk::ui::setShell(nullptr);
    // The same quoted parameters go with every row, so they must not change the code reported for
    // a missing target.
    QTEST(yrk::ui::shell().execute(verb, file, "\"srv\" \"baza\"", directory), "code");
    QVERIFY(m_opener.opened.isEmpty());
}

void TstUiServices::shellOpensDocumentsAndAddresses()
{
    yrk::ui::setShell(nullptr);
    const QString pdf = m_dir.filePath("lista.pdf");
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    QCOMPARE(yrk::ui::shell().execute("Open", pdf), 42);
    // The relative name resolves to the same file as the call above, which is why the expected
    // list holds the PDF twice. The parameters leave no trace in the URL.
    QCOMPARE(yrk::ui::shell().execute("open", "lista.pdf", "ignored", m_dir.path()), 42);
    // The scheme is recognised whatever its case, and QUrl turns it to lower case, as the expected
    // list has it.
    QCOMPARE(yrk::ui::shell().execute("open", "Mailto:contact@firma.ro"), 42);
    QCOMPARE(yrk::ui::shell().execute("open", "https://example.invalid/help_yrk/frmX.htm"), 42);
    QCOMPARE(m_opener.opened,
             (QList<QUrl>{QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(pdf), QUrl("mailto:contact@firma.ro"),
                          QUrl("https://example.invalid/help_yrk/frmX.htm")}));
}

void TstUiServices::shellStartsProgramsWithQuotedParameters()
{
    yrk::ui::setShell(nullptr);
    const QString out = m_dir.filePath("args.txt");
    const QString script = m_dir.filePath("eTransport");
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Writes each argument followed by a bar, first to a temporary name and then renamed, so the
    // waiting test cannot read a half-written args.txt.
    f.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$PWD/args.txt.tmp\" && mv \"$PWD/args.txt.tmp\" \"$PWD/args.txt\"\n");
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));

    // Relative to the working folder, which is also the program's current folder.
    // Blanks inside quotes stay, an empty quoted value is still an argument
    // (the program reads them by position), quotes may sit inside a word.
    QCOMPARE(yrk::ui::shell().execute("open", "eTransport", "\"srv 1\"  baza 5432 \"\" x\"y z\"", m_dir.path()), 42);
    // execute() returns without waiting for the program to finish, so the result file is polled
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
    QFile result(out);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(result.readAll()), "srv 1|baza|5432||xy z|");
    QVERIFY(m_opener.opened.isEmpty());
}

void TstUiServices::shellUnknownVerb()
{
    yrk::ui::setShell(nullptr);
    // The folder exists, so the 31 comes from the verb and not from a missing target. In the next
    // call, the same kind of address that "open" accepts is refused for "print".
    QCOMPARE(yrk::ui::shell().execute("edit", m_dir.path()), 31);
    QCOMPARE(yrk::ui::shell().execute("print", "https://example.invalid/a.pdf"), 31);
    QVERIFY(m_opener.opened.isEmpty());
}

void TstUiServices::waitCursorIsRestoredEvenOnError()
{
    // The override cursor is a stack shared by the whole application; starting from an empty one
    // lets the last line detect a leftover.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    try {
        yrk::ui::WaitCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            yrk::ui::WaitCursor nested;
        }
        QVERIFY(QGuiApplication::overrideCursor()); // the outer one still holds
        // Leaves the block by unwinding, so only the destructor of the outer guard can restore the
        // cursor.
        throw std::runtime_error("Eroare");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The .moc file is included after it because the classes with Q_OBJECT are declared in this source
// file, not in a header.
YRK_TEST_MAIN(TstUiServices)
#include "tst_ui_services.moc"
