// The shared routines: the unposted-edit guard, the temporary folder, the
// print-template combo and the loading of tab-separated files.

#include "core/dmyrk.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "corefixture.h"
#include "platform/db/error.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace yrk;
using namespace yrk::core;
using yrk::test::TestDatabase;

// Runs the shared routines reached through procedures() and checks what they return, throw, write
// to disk or put in the database. init() gives every test, and every data row of a test, its own
// message doubles, temporary folder, database object and dmYRK, and cleanup() takes them down
// again. The imports are read back on the session dmYRK->pgConn, while m_db looks at the same
// database from another session; comparing the two tells a session's own table from a shared one.
// Messages that would have been dialogs are read back from m_ui.
class TestProcedures : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void verificareDs_data();
    void verificareDs();
    void tempDirectory_data();
    void tempDirectory();
    void sharedInstance();

    void printTemplates_data();
    void printTemplates();

    void tabDelimitedFile_data();
    void tabDelimitedFile();
    void tabDelimitedRomanianEncodings();
    void tabDelimitedChosenFile();
    void tabDelimitedMissingFileKeepsPreviousImport();

    void fisierBilantScurtWritesEmptyFile();

private:
    QString writeFile(const QByteArray& bytes);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<test::InstallDoubles> m_ui;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and again before each data row, so no row may rely
// on what an earlier one left. resetGlobals() comes first so that it cannot undo what is set up
// below it. pgConn gets the parameters of m_db's database, so both sessions see the same data.
void TestProcedures::init()
{
    resetGlobals();
    m_ui = std::make_unique<test::InstallDoubles>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<TestDatabase>();
    dmYRK = new TdmYRK();
    dmYRK->pgConn->setParams(m_db->params());
}

// The order matters: frmProcedures and dmYRK go while the database they use still has its owner,
// then the database object, the doubles and the folder. The global frmProcedures is set back to
// null because sharedInstance() requires that at its start and a stale pointer would refer to a
// deleted object.
void TestProcedures::cleanup()
{
    delete frmProcedures;
    frmProcedures = nullptr;
    delete dmYRK;
    m_db.reset();
    m_ui.reset();
    m_dir.reset();
}

// The path is the same at every call and Truncate drops the old content, so a test can import
// several files one after another but must not expect an earlier one to survive. The QFile closes,
// and so flushes, when the function returns, before the caller reads the path.
QString TestProcedures::writeFile(const QByteArray& bytes)
{
    const QString path = m_dir->filePath("import.txt");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

// ------------------------------------------------------------------ guard

void TestProcedures::verificareDs_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("refused");
    QTest::newRow("closed") << "closed" << false;
    QTest::newRow("browsing") << "browse" << false;
    QTest::newRow("editing") << "edit" << true;
    QTest::newRow("inserting") << "insert" << true;
}

void TestProcedures::verificareDs()
{
    QFETCH(QString, state);
    QFETCH(bool, refused);
    // Gives the dataset a current record, which the "edit" row needs.
    test::execSql(*m_db, "insert into den (den) values ('Unu')");
    db::Dataset ds(dmYRK->pgConn);
    ds.setSql("select * from den");
    ds.setUpdateTable("den", {"den"});
    // The "closed" row leaves the dataset unopened; the other three open it first, and "edit" and
    // "insert" then move it on from browsing.
    if (state != "closed")
        ds.open();
    if (state == "edit")
        ds.edit();
    if (state == "insert")
        ds.insert();

    // A refusal has two halves that must come together: the Abort exception that stops the caller,
    // and one message telling the clerk what to do. An accepted dataset gives neither.
    bool aborted = false;
    try {
        procedures().VerificareDs(ds);
    } catch (const db::Abort&) {
        aborted = true;
    }
    QCOMPARE(aborted, refused);
    QCOMPARE(m_ui->dialogs().messages(), refused ? QStringList{"Tastati Commit sau RollBack.."} : QStringList{});
}

// Print files of every user went to the shared temporary folder, readable by
// all. They go to a folder of the user's own that only the user can open; a
// folder already there under that name is used only when it is exactly that.
void TestProcedures::tempDirectory_data()
{
    QTest::addColumn<QString>("existing"); // what is already at the user's folder's place
    QTest::addColumn<bool>("used");
    // The text in the first column drives the set-up: empty creates nothing, a text beginning with
    // 0 is an octal mode for a real folder, and "link", "other" and "file" are special cases
    // handled by name.
    QTest::newRow("missing: created") << "" << true;
    QTest::newRow("the user's private folder") << "0700" << true;
    QTest::newRow("open to the group") << "0750" << false;
    QTest::newRow("open to everybody") << "0777" << false;
    QTest::newRow("a link to a private folder") << "link" << false;
    QTest::newRow("another user's folder") << "other" << false;
    QTest::newRow("a file") << "file" << false;
}

void TestProcedures::tempDirectory()
{
    QFETCH(QString, existing);
    QFETCH(bool, used);
    if (existing == "other" && ::geteuid() != 0)
        QSKIP("only root can make a folder of another user");
    // a temporary folder shared by every user, as the system's is
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 01777) == 0);
    // Qt takes the temporary folder from TMPDIR on Unix, so the routine is steered into m_dir. A
    // failing QVERIFY returns from the function at once, hence the destructor of Restore puts the
    // value back on every way out; otherwise the next init() would try to make its folder inside
    // one already removed.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_dir->path().toLocal8Bit());
    struct Restore {
        QByteArray value;
        ~Restore() { qputenv("TMPDIR", value); }
    } restore{oldTmp};

    const QString own = m_dir->path() + QStringLiteral("/furnizor-%1").arg(::geteuid());
    const QByteArray ownPath = QFile::encodeName(own);
    if (existing == "link") {
        QVERIFY(QDir().mkpath(m_dir->path() + "/elsewhere"));
        QVERIFY(::chmod(QFile::encodeName(m_dir->path() + "/elsewhere").constData(), 0700) == 0);
        QVERIFY(QFile::link(m_dir->path() + "/elsewhere", own));
    } else if (existing == "file") {
        QFile f(own);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (!existing.isEmpty()) {
        QVERIFY(QDir().mkpath(own));
        // The mode is read in base 8, so "0750" gives rwxr-x---. The "other" folder gets 0700,
        // which leaves its owner as the one thing wrong with it. The chmod is explicit because the
        // mode mkpath gives depends on the umask.
        const mode_t mode = existing == "other" ? 0700 : mode_t(existing.toUInt(nullptr, 8));
        QVERIFY(::chmod(ownPath.constData(), mode) == 0);
        if (existing == "other")
            QVERIFY(::chown(ownPath.constData(), 65534, 65534) == 0);
    }

    const QString dir = procedures().fncGetTempDirectory();
    QVERIFY(dir.endsWith(QDir::separator()));
    const QByteArray path = QFile::encodeName(QDir::fromNativeSeparators(dir));
    struct stat st {};
    QVERIFY(::lstat(path.constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, ::geteuid());
    // The mask 07777 takes in the setuid, setgid and sticky bits as well, so the mode must be
    // exactly 0700 whichever folder was chosen.
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    if (used) {
        QCOMPARE(QDir::fromNativeSeparators(dir), own + "/");
    } else {
        // The slash in the prefix matters: a replacement named like the user's folder with
        // something added passes, while the folder itself and anything in it does not.
        QVERIFY2(!QDir::fromNativeSeparators(dir).startsWith(own + "/"), qPrintable(dir));
        QVERIFY(!QDir::fromNativeSeparators(dir).startsWith(m_dir->path() + "/elsewhere"));
        // what was there is left as it was
        struct stat before {};
        QVERIFY(::lstat(ownPath.constData(), &before) == 0);
        if (existing.startsWith('0'))
            QCOMPARE(before.st_mode & 07777, mode_t(existing.toUInt(nullptr, 8)));
    }
    // the same folder every time in a run
    QCOMPARE(procedures().fncGetTempDirectory(), dir);
}

void TestProcedures::sharedInstance()
{
    // The instance is made at the first call of procedures() and kept in the global; later calls
    // give the same object.
    QVERIFY(!frmProcedures);
    TfrmProcedures& p = procedures();
    QCOMPARE(frmProcedures, &p);
    QCOMPARE(&procedures(), &p);
}

// ------------------------------------------------------------------ print templates

void TestProcedures::printTemplates_data()
{
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("valuta");
    QTest::addColumn<QStringList>("expected");
    // The templates are inserted B before A, so this row also shows that the list is sorted.
    // ExtrasVechi (discontinued) and ExtrasLocal (da_nu_r_java_service false) match the kind and
    // are still left out.
    QTest::newRow("strict kind, lei") << "ExtrContFurnD" << true << false << QStringList{"ExtrasA", "ExtrasB"};
    QTest::newRow("strict kind, currency") << "ExtrContFurnD" << true << true << QStringList{"ExtrasValuta"};
    // Without strict the kind must go on after the given text: ExtrContFurnD_EN and
    // extrcontfurnd_ro match, whereas ExtrasA and ExtrasB, whose kind is exactly ExtrContFurnD, do
    // not appear.
    QTest::newRow("kinds beginning with it, any case")
        << "ExtrContFurnD" << false << false << QStringList{"ExtrasEN", "ExtrasRO"};
    QTest::newRow("nothing matches") << "Cmd_L_F" << true << false << QStringList{};
}

void TestProcedures::printTemplates()
{
    QFETCH(QString, tipizat);
    QFETCH(bool, strict);
    QFETCH(bool, valuta);
    QFETCH(QStringList, expected);
    // The kind's templates are the test's own: the demo's are set aside.
    test::execSql(*m_db, R"(
delete from raport_tipizate where tipizat ilike 'ExtrContFurnD%';
insert into raport_tipizate (tipizat, r_java_service, den_raport, da_nu_r_java_service, da_nu_valuta, discontinued)
values
 ('ExtrContFurnD', 'ExtrasB', 'B extras', true, false, false),
 ('ExtrContFurnD', 'ExtrasA', 'A extras', true, false, false),
 ('ExtrContFurnD', 'ExtrasValuta', 'Valuta', true, true, false),
 ('ExtrContFurnD', 'ExtrasVechi', 'C vechi', true, false, true),
 ('ExtrContFurnD', 'ExtrasLocal', 'D local', false, false, false),
 ('ExtrContFurnD_EN', 'ExtrasEN', 'E engleza', true, false, false),
 ('extrcontfurnd_ro', 'ExtrasRO', 'F romana', true, false, false);
)");
    QComboBox combo;
    // A leftover item shows that the combo is emptied before it is filled, and also when nothing
    // matches.
    combo.addItems({"ramas de data trecuta"});
    const bool found = procedures().umpleComboBoxTipizate(&combo, tipizat, strict, valuta);

    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    QCOMPARE(items, expected);
    // The first template is preselected; an empty list has index -1 and the routine returns false.
    QCOMPARE(combo.currentIndex(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(found, !expected.isEmpty());
}

// ------------------------------------------------------------------ tab-separated files

void TestProcedures::tabDelimitedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("rows");
    // The first line is dropped as a header and each later line is stored whole, tabs included, in
    // the column rand.
    QTest::newRow("header and one line") << QByteArray("cod\tden\n1\tMere") << true << QStringList{"1\tMere"};
    QTest::newRow("trailing line break adds no row")
        << QByteArray("cod\tden\n1\tMere\n2\tPere\n") << true << QStringList{"1\tMere", "2\tPere"};
    QTest::newRow("windows line breaks") << QByteArray("cod\tden\r\n1\tMere\r\n") << true << QStringList{"1\tMere"};
    QTest::newRow("tabs and empty columns kept") << QByteArray("a\tb\tc\n\t\tx\t\n") << true << QStringList{"\t\tx\t"};
    QTest::newRow("apostrophes and SQL in the data")
        << QByteArray("h\nO'Brien\t'); drop table den; --\n") << true << QStringList{"O'Brien\t'); drop table den; --"};
    // A header without data counts as a failed load and gives the same message as an empty file.
    QTest::newRow("header only") << QByteArray("cod\tden\n") << false << QStringList{};
    QTest::newRow("empty file") << QByteArray() << false << QStringList{};
}

void TestProcedures::tabDelimitedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loaded);
    QFETCH(QStringList, rows);

    QCOMPARE(procedures().fncPreluareFisierTabDelimited(writeFile(content), false, "tmpImportFactFE"), loaded);
    QCOMPARE(m_ui->dialogs().messages(),
             loaded ? QStringList{} : QStringList{"Fisierul nu contine date sau este intr-un format eronat."});
    // the caller names the table without quotes in its own SQL, on the
    // program's session: the table is that session's own, no other sees it
    QCOMPARE(test::queryColumn(*dmYRK->pgConn, "select rand from tmpImportFactFE"), rows);
    // Unquoted names fold to lower case, so the shared table of that name is tmpimportfactfe. It
    // must stay empty: the session's own temporary table hides it for pgConn, but not for m_db.
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from public.tmpimportfactfe"), QStringList{"0"});
    // The table den still answers, so the "drop table den" row was stored as data and not run.
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from den"), QStringList{"0"});
}

void TestProcedures::tabDelimitedRomanianEncodings()
{
    // UTF-8, and the Windows code page of Romanian files
    const QByteArray utf8 = QStringLiteral("h\nBraşov\tŢară\n").toUtf8();
    QVERIFY(procedures().fncPreluareFisierTabDelimited(writeFile(utf8), false, "tmp_import"));
    QCOMPARE(test::queryColumn(*dmYRK->pgConn, "select rand from tmp_import"),
             QStringList{QStringLiteral("Braşov\tŢară")});

    // The byte BA cannot begin a UTF-8 character, so this content is not valid UTF-8 and must be
    // read as the code page. The letter a after DE is written \x61 because a plain a would be
    // taken as a further digit of the hex escape.
    const QByteArray cp1250("h\nBra\xBAov\t\xDE\x61r\xE3\n");
    // The import goes to the same table as above, and a single row afterwards shows that the
    // earlier one was replaced, not added to.
    QVERIFY(procedures().fncPreluareFisierTabDelimited(writeFile(cp1250), false, "tmp_import"));
    QCOMPARE(test::queryColumn(*dmYRK->pgConn, "select rand from tmp_import"),
             QStringList{QStringLiteral("Braşov\tŢară")});
}

void TestProcedures::tabDelimitedChosenFile()
{
    const QString path = writeFile("h\nales\n");
    m_ui->dialogs().answerFile(QString()); // cancelled
    // With true as the second argument the path comes from the file dialog and "ignorat.txt",
    // which the test does not create, is not opened. A cancelled dialog returns false before any
    // table is made; pg_tables lists temporary tables of other sessions too, so m_db can check
    // that.
    QCOMPARE(procedures().fncPreluareFisierTabDelimited("ignorat.txt", true, "tmp_ales"), false);
    QCOMPARE(test::queryColumn(*m_db, "select count(*) from pg_tables where tablename = 'tmp_ales'"), QStringList{"0"});

    m_ui->dialogs().answerFile(path);
    QCOMPARE(procedures().fncPreluareFisierTabDelimited("ignorat.txt", true, "tmp_ales"), true);
    QCOMPARE(test::queryColumn(*dmYRK->pgConn, "select rand from tmp_ales"), QStringList{"ales"});
}

void TestProcedures::tabDelimitedMissingFileKeepsPreviousImport()
{
    QVERIFY(procedures().fncPreluareFisierTabDelimited(writeFile("h\nvechi\n"), false, "tmp_import"));
    // The missing file has to be noticed before the old table is touched: the exception leaves the
    // row "vechi" in place.
    QVERIFY_THROWS_EXCEPTION(db::UserError, procedures().fncPreluareFisierTabDelimited(m_dir->filePath("nu_exista.txt"),
                                                                                       false, "tmp_import"));
    QCOMPARE(test::queryColumn(*dmYRK->pgConn, "select rand from tmp_import"), QStringList{"vechi"});
}

void TestProcedures::fisierBilantScurtWritesEmptyFile()
{
    const QString path = m_dir->filePath("bilant.xml");
    QFile old(path);
    old.open(QIODevice::WriteOnly);
    // Old content is put there first, so size 0 afterwards proves the file was emptied and not
    // merely created. The second call names a folder that does not exist and must throw instead of
    // returning quietly.
    old.write("continut vechi");
    old.close();
    QVERIFY(procedures().fisierBilantScurt(2024, "12", path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY_THROWS_EXCEPTION(db::UserError,
                             procedures().fisierBilantScurt(2024, "12", m_dir->filePath("lipsa/bilant.xml")));
}

YRK_TEST_MAIN(TestProcedures)
#include "tst_procedures.moc"
