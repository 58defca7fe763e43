// The hand-terminal inventory: numbering at save, the guard of "Cautare",
// the search list, and the import of the terminal's file with what it leaves
// in temp_pad, varu_inventar_txt and the positions after each kind of file.

#include "addonsfixture.h"

#include "addons/frminventarierepad.h"
#include "addons/frminventarierepad_cauta.h"
#include "addons/padimport.h"
#include "analysisframe/exportpair.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/dbcontrols.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <atomic>
#include <thread>

using namespace yrk;
using namespace yrk::addons;

// Drives the inventory window against a fresh database for each test. init() opens the window on
// INV-1, import() feeds it a file the way a user would, and positions() and table() read back what
// the database holds, so a test compares messages, stored lines and counts after one call.
class TstInventarierePad : public QObject {
    Q_OBJECT
    test::AddonsFixture m_fx;
    // Recreated for each test, so files written by one test are not there for the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    TfrmInventarierePad* m_f = nullptr;
    // The non-empty status bar texts since the last import() began, in the order they were shown.
    QStringList m_status;

    // Writes the bytes exactly as given. The file is not opened in text mode, so line ends, a
    // byte-order mark or invalid UTF-8 reach the import unchanged.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // The positions of INV-1 as "articol scriptic faptic plus", by scv.
    QString positions()
    {
        // A missing quantity becomes "-", so "26 -" is a position with 26 in the books that has
        // not been counted, which differs from a count of 0.
        return m_fx.joined(
            "select articol || ' ' || coalesce(cant::text, '-') || ' ' || coalesce(cant_refuzata::text, '-') "
            "from doc_poz where tip_doc = 'Inv' and nr_doc = 'INV-1' order by scv");
    }
    // The stored lines joined by "|"; a blank line shows up as nothing between two bars.
    QString table(const char* name)
    {
        return m_fx.joined(QStringLiteral("select rand from %1").arg(QLatin1String(name)));
    }
    // Imports `path` into INV-1 and returns the messages shown.
    QStringList import(const QString& path)
    {
        // Texts and messages of an earlier step are dropped first, so what is returned belongs to
        // this import alone. The path is handed over in advance, since the file dialog opens
        // inside runEntry().
        m_status.clear();
        m_fx.dialogs().clear();
        m_fx.dialogs().answerFile(path);
        m_f->runEntry(QStringLiteral("Import faptic din TXT"));
        return m_fx.dialogs().messages();
    }

private slots:
    void init()
    {
        m_fx.setUp();
        m_dir = std::make_unique<QTemporaryDir>();
        // Together with the fixed clock this settles the default date of the search list: 30 days
        // before 10 April 2025 is 11 March, which the search test expects.
        core::gNrZilePrezentareDoc = 30;
        m_fx.clock().setNow(QDateTime(QDate(2025, 4, 10), QTime(9, 0)));
        m_f = m_fx.window<TfrmInventarierePad>("TfrmInventarierePad");
        m_f->show();
        // The status bar also reports a change when its text is cleared; those empty texts are
        // left out so the tests can compare the list exactly.
        connect(m_f->StatusBar1, &QStatusBar::messageChanged, this, [this](const QString& m) {
            if (!m.isEmpty())
                m_status << m;
        });
        // Reads the inventories from 1 March on and makes INV-1 the current one, the inventory
        // that import() writes into.
        m_f->citesteDeLa(QDate(2025, 3, 1));
        QVERIFY(m_f->dsDoc->locate("nr_doc", "INV-1"));
    }
    void cleanup()
    {
        // The window belongs to the test that is ending, so the pointer is dropped before the
        // fixture goes; the directory is removed last.
        m_f = nullptr;
        m_fx.tearDown();
        m_dir.reset();
    }

    void theEditorShowsBookCountedAndDifference()
    {
        QCOMPARE(m_f->DenMag->text(), QStringLiteral("Magazin Ploiesti"));
        // The difference is counted minus book: 33 - 34 = -1. The second position has no count yet
        // and is treated as 0, so it shows 0 - 26 = -26.
        QCOMPARE(test::gridColumn(m_f->gridPoz, "plus_inventar"), (QStringList{"-1", "-26"}));
        QCOMPARE(m_f->gridPoz->objectName(), QStringLiteral("cxGrid2"));
        QCOMPARE(m_f->exportPair->exportButton->objectName(), QStringLiteral("cxButton3"));
        QCOMPARE(m_f->exportPair->lblExportString->text(), QStringLiteral("   "));
    }

    void aGoodFileGivesTheCountedQuantities()
    {
        // Covers the accepted forms in one file: a semicolon or a tab as separator, a blank line,
        // a decimal comma, and a code that occurs twice.
        const QString path = file("pad.txt", "5940000000103;30\n5940000000110\t27\n\nMAG005;5\nMAG005;2,5\n");
        QCOMPARE(import(path), QStringList{QStringLiteral("OK")});
        // The blank line is counted among the 5 lines, as it is stored like the others.
        QCOMPARE(m_status,
                 (QStringList{QStringLiteral("Se preia fisierul ") + path, QStringLiteral("S-a preluat fisierul TXT"),
                              QStringLiteral("S-au preluat5 inregistrari din fisierul TXT"),
                              QStringLiteral("Se incearca scrierea in baza de date YRK")}));
        QCOMPARE(table("temp_pad"), QStringLiteral("5940000000103;30|5940000000110\t27||MAG005;5|MAG005;2,5"));
        QCOMPARE(table("varu_inventar_txt"), table("temp_pad"));
        // The two MAG005 lines add up, 5 + 2.5 = 7.5, and give the inventory a third position that
        // it did not have before.
        QCOMPARE(positions(), QStringLiteral("Magazin Ciocolata Aurora 100g 34 30|Magazin Biscuiti Aurora 200g 26 27|"
                                             "Magazin Guma Menta 200 7.5"));
        // The grid was read again.
        QCOMPARE(test::gridColumn(m_f->gridPoz, "plus_inventar"), (QStringList{"-4", "1", "-192.5"}));
        // The busy cursor must be gone after a successful import; the test of server errors checks
        // the same after a failed one.
        QVERIFY(!QApplication::overrideCursor());
    }

    void refusedFilesTouchNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The extension is compared with its case: pad.TXT is refused although pad.txt is
        // accepted.
        QTest::newRow("capital extension")
            << "pad.TXT" << QByteArray("MAG005;1\n") << "Fisierul de import trebuie sa aiba extensia .txt !";
        QTest::newRow("other extension") << "pad.csv" << QByteArray("MAG005;1\n")
                                         << "Fisierul de import trebuie sa aiba extensia .txt !";
        // The bad bytes are on the second line. The valid first line must not get in either, as
        // the file is refused as a whole.
        QTest::newRow("not UTF-8") << "rau.txt" << QByteArray("MAG005;1\nMAG\xff\xfe;2\n") << "UTF-8";
    }
    void refusedFilesTouchNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        // A good import first, so that both tables and the positions hold something that a refused
        // file could damage.
        QCOMPARE(import(file("inainte.txt", "5940000000103;31\n")), QStringList{QStringLiteral("OK")});
        const QString before = positions();
        const QStringList shown = import(file(name, content));
        QCOMPARE(shown.size(), 1);
        // Only a part of the text is compared, because the UTF-8 row names just the fragment that
        // has to appear.
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
        // The last import stays whole in both tables.
        QCOMPARE(table("temp_pad"), QStringLiteral("5940000000103;31"));
        QCOMPARE(table("varu_inventar_txt"), QStringLiteral("5940000000103;31"));
        QCOMPARE(positions(), before);
    }

    void anEmptyFileStillCallsTheServer()
    {
        // No lines is not an error: the import ends with OK, both tables are empty afterwards, and
        // the counts already in the inventory stay as they were.
        const QStringList shown = import(file("gol.txt", ""));
        QCOMPARE(shown, QStringList{QStringLiteral("OK")});
        QVERIFY(m_status.contains(QStringLiteral("S-au preluat0 inregistrari din fisierul TXT")));
        QCOMPARE(m_fx.scalar("select count(*) from temp_pad").toInt(), 0);
        QCOMPARE(m_fx.scalar("select count(*) from varu_inventar_txt").toInt(), 0);
        QCOMPARE(positions(), QStringLiteral("Magazin Ciocolata Aurora 100g 34 33|Magazin Biscuiti Aurora 200g 26 -"));
    }

    void aLongLineIsStoredWhole()
    {
        // 17 characters and 400 more make a line of 417. The count of 12 is taken from the second
        // field, and the long third field does not disturb it.
        const QByteArray line = "5940000000110;12;" + QByteArray(400, 'x');
        QCOMPARE(import(file("lung.txt", line + "\n")), QStringList{QStringLiteral("OK")});
        QCOMPARE(m_fx.scalar("select length(rand) from varu_inventar_txt").toInt(), line.size());
        QCOMPARE(positions(), QStringLiteral("Magazin Ciocolata Aurora 100g 34 33|Magazin Biscuiti Aurora 200g 26 12"));
    }

    // A line reaches both tables as written: the byte-order mark and the
    // Windows line ends go, backslashes, tabs, diacritics and a last line
    // without its break stay.
    void linesAreStoredAsWritten()
    {
        import(file("scris.txt", "\xEF\xBB\xBFMAG005;1\r\nC:\\pad\\1;2\r\n\xC8\x98ir\t3\r\n\r\nultima"));
        // The bytes C8 98 are the UTF-8 form of U+0218, and the two line ends in a row give the
        // empty fourth line.
        const QString expected = QStringLiteral("MAG005;1|C:\\pad\\1;2|\u0218ir\t3||ultima");
        QCOMPARE(table("temp_pad"), expected);
        QCOMPARE(table("varu_inventar_txt"), expected);
        // Counts the rows themselves, since a "|" in the joined text cannot be told from one
        // inside a line: four with text and the blank one.
        QCOMPARE(m_fx.scalar("select count(*) from varu_inventar_txt").toInt(), 5);
    }

    void aServerErrorKeepsTheLinesForAnotherTry_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("error");
        // Each file begins with a valid line and fails on the second, which is the line number
        // that the error has to name.
        QTest::newRow("unknown code") << QByteArray("MAG005;1\nNUEXISTA;3\n") << "MAG005;1|NUEXISTA;3"
                                      << "Linia 2: codul NUEXISTA nu corespunde niciunui articol";
        QTest::newRow("negative count") << QByteArray("MAG005;1\n5940000000110;-4\n") << "MAG005;1|5940000000110;-4"
                                        << "Linia 2: cantitatea numarata nu poate fi negativa: 5940000000110;-4";
    }
    void aServerErrorKeepsTheLinesForAnotherTry()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, lines);
        QFETCH(QString, error);
        const QStringList shown = import(file("refuzat.txt", content));
        QCOMPARE(shown.size(), 1);
        // The text around the server's error is the window's own, so the beginning and the error
        // are checked separately.
        QVERIFY2(shown.first().startsWith(QStringLiteral("Import nerealizat! err=")), qPrintable(shown.first()));
        QVERIFY2(shown.first().contains(error), qPrintable(shown.first()));
        // The lines outlive the failed server step in both tables, while the inventory does not
        // change. The valid MAG005;1 must not have been applied either, or a third position would
        // appear.
        QCOMPARE(table("temp_pad"), lines);
        QCOMPARE(table("varu_inventar_txt"), lines);
        QCOMPARE(positions(), QStringLiteral("Magazin Ciocolata Aurora 100g 34 33|Magazin Biscuiti Aurora 200g 26 -"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // Two shops import at the same moment, each into its own inventory: the
    // second shop's import starts while the first one's lines are stored and
    // its server step has not run yet. Each inventory holds its own counts.
    void twoShopsAtOnceKeepTheirOwnCounts()
    {
        // INV-2 starts without positions, so whatever it holds at the end came from the second
        // import.
        m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, emitent, operator) "
                  "values ('2025-03-31', 'Inv', 'INV-2', 'M01', 'Lei', 'YRK', 'YRK')");
        test::TwoClerks<core::TdmYRK> shops(m_fx.database(), core::dmYRK, [](core::TdmYRK& m) {
            return QList<db::Connection*>{m.conYRK, m.pgConn, m.pgConnGrid};
        });
        const QString mine = file("magazin1.txt", "5940000000103;30\n");
        const QString theirs = file("magazin2.txt", "5940000000103;999\n5940000000110;4\n");
        // Atomic because the second thread sets it while the main thread reads it during the wait.
        std::atomic<bool> theirsDone{false};
        // A value that importPadFile() does not return for a success, so the empty string expected
        // at the end proves that the second import really ran.
        QString theirRefusal = QStringLiteral("<not run>");
        std::thread second;
        // The slot runs inside the first import, at the moment the window reports its lines as
        // read. That is how the second import is started in the middle of the first.
        const auto started = connect(m_f->StatusBar1, &QStatusBar::messageChanged, this, [&](const QString& m) {
            // A joinable thread means that the second import has already been started; a later
            // status text must not start another.
            if (second.joinable() || !m.startsWith(QStringLiteral("S-au preluat")))
                return;
            // The second import works on the other clerk's connection and calls importPadFile()
            // directly, without the window, which belongs to the main thread.
            db::Connection* conn = shops.clerk(1).pgConn;
            second = std::thread([&, conn, theirs] {
                // An exception leaving the function of a std::thread would end the whole program,
                // so it is turned into text and compared after the join.
                try {
                    theirRefusal = importPadFile(*conn, theirs,
                                                 {QDate(2025, 3, 31), QStringLiteral("Inv"), QStringLiteral("INV-2")});
                } catch (const std::exception& e) {
                    theirRefusal = QString::fromUtf8(e.what());
                }
                theirsDone = true;
            });
            // Long enough for the second shop to have stored its lines and
            // run its import, were it not kept waiting.
            QThread::msleep(400);
            QVERIFY(!theirsDone);
        });
        QCOMPARE(import(mine), QStringList{QStringLiteral("OK")});
        // The slot refers to local variables of this test by reference and must not run once they
        // are gone.
        disconnect(started);
        // Fails here when the expected status text never came; join() on a thread that was not
        // started would throw.
        QVERIFY(second.joinable());
        second.join();
        // Read only after the join, so the two threads never touch the string at the same time.
        QCOMPARE(theirRefusal, QString());
        // INV-1 has its own 30 and no count for the second article: neither the 999 nor the 4 of
        // the other file got in.
        QCOMPARE(positions(), QStringLiteral("Magazin Ciocolata Aurora 100g 34 30|Magazin Biscuiti Aurora 200g 26 -"));
        QCOMPARE(m_fx.joined("select articol || ' ' || cant_refuzata from doc_poz "
                             "where tip_doc = 'Inv' and nr_doc = 'INV-2' order by articol"),
                 QStringLiteral("Magazin Biscuiti Aurora 200g 4|Magazin Ciocolata Aurora 100g 999"));
        // The tables hold the last import's lines.
        QCOMPARE(table("varu_inventar_txt"), QStringLiteral("5940000000103;999|5940000000110;4"));
    }

    void aCancelledFileDialogDoesNothing()
    {
        // An empty path stands for the cancelled dialog. No message and no status text may follow,
        // not even the one that announces the file.
        QVERIFY(import(QString()).isEmpty());
        QCOMPARE(m_status, QStringList());
    }

    void numberedAtSaveOnlyWhenTheNumberIsEmpty()
    {
        db::Dataset* ds = m_f->dsDoc;
        // Appending alone fills in the type, the currency, the issuer and the operator; the checks
        // below come before any value is set.
        ds->append();
        QCOMPARE(ds->value("tip_doc").toString(), QStringLiteral("Inv"));
        QCOMPARE(ds->value("moneda").toString(), QStringLiteral("Lei"));
        QCOMPARE(ds->value("emitent").toString(), QStringLiteral("YRK"));
        QCOMPARE(ds->value("operator").toString(), QStringLiteral("YRK"));
        ds->setValue("magazie_sursa", "M02");
        // Neither a number nor a date was entered. The date is the clock's 10 April 2025, by which
        // the next query finds the row.
        ds->post();
        const QString numbered =
            m_fx.joined("select nr_doc from doc where tip_doc = 'Inv' and data_doc = '2025-04-10'");
        QVERIFY(!numbered.isEmpty());
        // The dataset has to show the number given during the save without being read again.
        QCOMPARE(ds->value("nr_doc").toString(), numbered);
        QCOMPARE(m_f->DenMag->text(), QStringLiteral("Magazin Ploiesti"));

        ds->append();
        ds->setValue("magazie_sursa", "M02");
        // A number typed by hand is kept as it is. The different date keeps this row apart from
        // the first one in the queries.
        ds->setValue("nr_doc", "MANUAL-7");
        ds->setValue("data_doc", QDate(2025, 4, 9));
        ds->post();
        QCOMPARE(m_fx.joined("select nr_doc from doc where tip_doc = 'Inv' and data_doc = '2025-04-09'"),
                 QStringLiteral("MANUAL-7"));
        // The series was not used for it.
        QCOMPARE(m_fx.scalar("select count(*) from doc where tip_doc = 'Inv'").toInt(), 3);
    }

    // A new inventory walked with Tab through its boxes, "*Magazie" and
    // out of them: the keyboard moves on without a word; only the actions
    // stop on an unsaved inventory.
    void tabThroughANewInventorySaysNothing()
    {
        // A widget has the keyboard focus only in the active window; without this the check of
        // hasFocus() could not succeed.
        QApplication::setActiveWindow(m_f);
        QVERIFY(QTest::qWaitForWindowActive(m_f));
        m_f->navAntet->button(ui::RecordNavigator::Insert)->click();
        QCOMPARE(m_f->dsDoc->state(), db::Dataset::Insert);
        m_f->edit(QStringLiteral("data_doc"))->setFocus();
        QTRY_VERIFY(m_f->edit(QStringLiteral("data_doc"))->hasFocus());
        m_fx.dialogs().clear();
        // The controls passed so far, kept for the failure text so that it shows where the message
        // appeared.
        QStringList passed;
        // Twelve steps are meant to go past "*Magazie"; the check after the loop confirms that the
        // walk reached it.
        for (int i = 0; i < 12; ++i) {
            QWidget* at = QApplication::focusWidget();
            QVERIFY(at);
            passed << at->objectName() + u'/' + at->accessibleName();
            QTest::keyClick(at, Qt::Key_Tab);
            // Lets anything queued by the change of focus run before the messages are checked.
            QCoreApplication::processEvents();
            QVERIFY2(m_fx.dialogs().messages().isEmpty(),
                     qPrintable(passed.join(u' ') + QStringLiteral(": ") + m_fx.dialogs().messages().join(u'/')));
        }
        QVERIFY2(passed.join(u' ').contains(QStringLiteral("*Magazie")), qPrintable(passed.join(u' ')));
        // Walking out of the boxes must not have saved the new inventory or dropped it.
        QCOMPARE(m_f->dsDoc->state(), db::Dataset::Insert);
        // Shows that the silence was not a missing guard: the same unsaved inventory does stop an
        // action.
        m_f->runEntry(QStringLiteral("Cautare"));
        QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("Tastati Commit sau RollBack")});
        m_f->dsDoc->cancel();
    }

    void cautareRefusesWhileAnEditIsPending()
    {
        m_f->dsDoc->edit();
        m_f->dsDoc->setValue("obs_txt", "numarat de doi");
        m_fx.dialogs().clear();
        m_f->runEntry(QStringLiteral("Cautare"));
        QCOMPARE(m_fx.dialogs().messages(), QStringList{QStringLiteral("Tastati Commit sau RollBack")});
        // The refusal comes before the search window is even created; once the edit is posted, the
        // same entry opens it.
        QVERIFY(!ui::FormRegistry::instance().existing("TfrmInventarierePad_Cauta"));
        m_f->dsDoc->post();
        m_f->runEntry(QStringLiteral("Cautare"));
        auto* list = qobject_cast<TfrmInventarierePad_Cauta*>(
            ui::FormRegistry::instance().existing("TfrmInventarierePad_Cauta"));
        QVERIFY(list && list->isVisible());
        // 10 April less the 30 days set in init().
        QCOMPARE(list->DataDeLa->date(), QDate(2025, 3, 11));
        // The list shows the editor's own inventories, read from the date chosen.
        list->DataDeLa->setDate(QDate(2025, 4, 1));
        list->Cauta();
        // INV-1 is older than 1 April, so searching from that date leaves the editor empty; from 1
        // January it is found again.
        QCOMPARE(m_f->dsDoc->recordCount(), 0);
        // The search changes the editor's own starting date, and that is why the date survives the
        // closing below.
        QCOMPARE(m_f->deLa(), QDate(2025, 4, 1));
        list->DataDeLa->setDate(QDate(2025, 1, 1));
        list->Cauta();
        QCOMPARE(test::gridColumn(list->grid, "nr_doc"), QStringList{QStringLiteral("INV-1")});
        QCOMPARE(test::gridColumn(list->grid, "den_magazie"), QStringList{QStringLiteral("Magazin Ploiesti")});

        // Shown again, the editor keeps the date; the list goes back to its default.
        m_f->close();
        // Both windows are closed first, so each show() below is a real one and shows which of the
        // two dates is kept.
        list->close();
        m_f->show();
        QCOMPARE(m_f->deLa(), QDate(2025, 1, 1));
        QCOMPARE(m_f->dsDoc->recordCount(), 1);
        list->show();
        QCOMPARE(list->DataDeLa->date(), QDate(2025, 3, 11));
    }
};

YRK_TEST_MAIN(TstInventarierePad)
#include "tst_inventarierepad.moc"
