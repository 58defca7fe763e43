/*
 * Checks how report projects are found, read and refused. The fixture builds a temporary folder
 * with two good projects and one decoy directory and makes it the current directory, because
 * relative names are searched from there. From then on the slots call resolve, load, loadFile and
 * parse and compare paths, parsed fields or the exact Romanian error text. The current directory
 * is state shared by the whole process, so a slot that changes it has to put it back before the
 * next one runs. Broken projects are parsed from memory through parseError, which turns the
 * exception into a string a data table can compare.
 */
#include "platform/report/reportproject.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk::report;

namespace {

// Used wherever a project merely has to load. layoutsByNameInAnyCase depends on these two names,
// on their spelling and on their order, so a change here has to be carried over there.
const QByteArray kTwoLayouts = R"({ "layouts": [
  { "name": "Cod_Bare", "body": [ { "connection": "RvdsCod_Bare" } ] },
  { "name": "Eticheta", "body": [ { "connection": "RvdsCod_Bare", "lines": [ "{articol}" ] } ] } ] })";

// Creates the parent folders first, since opening a QFile for writing creates the file but not the
// directories above it. The file is closed when f goes out of scope, so the bytes are on disk for
// the caller's next step. A failed QVERIFY returns from this helper alone: the failure is
// recorded, but the calling slot carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Turns a refusal into a value. A project that parses gives "<no error>", which no expected
// message starts with, so wrongly accepting one fails the comparison and shows that marker. The
// backslash in the project name is kept in the messages, which the expected texts rely on.
QString parseError(const QByteArray& json)
{
    try {
        ReportProject::parse(json, QStringLiteral("rpt_yrk\\P.rav"));
    } catch (const ReportError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first and
// cleanupTestCase last, and runs a slot once per row of the function with the same name plus
// _data.
class TstReportProject : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The directory the program was started in. It is restored in cleanupTestCase, before m_dir is
    // destroyed with the object and deletes its folder, so the process is not left standing in a
    // removed directory.
    QString m_previousDir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath(QStringLiteral("rpt_yrk/Rv_Retail.rav")), kTwoLayouts);
        writeFile(m_dir.filePath(QStringLiteral("rpt_yrk/RvNir.rav")), kTwoLayouts);
        // A directory whose name ends like a project file. It matches by name, so it shows that
        // resolve also looks at what kind of entry it has found; unreadableFile uses it again
        // through load.
        QDir().mkpath(m_dir.filePath(QStringLiteral("rpt_yrk/Folder.rav")));
        m_previousDir = QDir::currentPath();
        // Has to come after the files are written and the old path is saved: the relative names in
        // the slots below are looked up from here.
        QDir::setCurrent(m_dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void resolution_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file"); // relative to the folder, empty: not found
        QTest::newRow("as the screens write it") << "rpt_yrk\\Rv_Retail.rav"
                                                 << "rpt_yrk/Rv_Retail.rav";
        QTest::newRow("forward slash") << "rpt_yrk/Rv_Retail.rav"
                                       << "rpt_yrk/Rv_Retail.rav";
        // Folder, file name and extension all differ in case from the disk, while the expected
        // path has the spelling on disk. On a case-sensitive file system this means the directory
        // entries must be compared one level at a time, not just the last part.
        QTest::newRow("other case everywhere") << "RPT_YRK\\rv_retail.RAV"
                                               << "rpt_yrk/Rv_Retail.rav";
        QTest::newRow("upper-case V in the name") << "rpt_yrk\\RVNir.rav"
                                                  << "rpt_yrk/RvNir.rav";
        QTest::newRow("no extension") << "rpt_yrk\\Rv_Retail"
                                      << "rpt_yrk/Rv_Retail.rav";
        QTest::newRow("blanks around") << "  rpt_yrk\\Rv_Retail.rav "
                                       << "rpt_yrk/Rv_Retail.rav";
        // The parts "." and ".." cancel out before the lookup:
        // "./rpt_yrk/../rpt_yrk/Rv_Retail.rav" comes down to "rpt_yrk/Rv_Retail.rav".
        QTest::newRow("dot parts") << "./rpt_yrk/../rpt_yrk/Rv_Retail.rav"
                                   << "rpt_yrk/Rv_Retail.rav";
        QTest::newRow("missing") << "rpt_yrk\\Rv_Lipsa.rav"
                                 << "";
        // The file does exist, one level down in rpt_yrk. A bare name is not searched for in
        // subfolders, so the result is empty.
        QTest::newRow("without its folder") << "Rv_Retail.rav"
                                            << "";
        QTest::newRow("a folder is not a project") << "rpt_yrk\\Folder.rav"
                                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void resolution()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        // The empty case needs its own branch: joining an empty name to the temporary folder would
        // give the folder itself as the expected path, while resolve reports "not found" as an
        // empty string.
        const QString expected = file.isEmpty() ? QString() : QFileInfo(m_dir.filePath(file)).absoluteFilePath();
        QCOMPARE(ReportProject::resolve(name), expected);
    }

    void absolutePathInAnyCase()
    {
        // The temporary folder keeps its real spelling and the two parts below it are changed, so
        // an absolute path gets the same case-blind matching as a relative one.
        const QString path = m_dir.path() + QStringLiteral("/RPT_YRK/rv_retail.rav");
        QCOMPARE(ReportProject::resolve(path),
                 QFileInfo(m_dir.filePath(QStringLiteral("rpt_yrk/Rv_Retail.rav"))).absoluteFilePath());
    }

    // A project beside the program is found when the current folder has none.
    void programFolderAfterCurrentFolder()
    {
        QTemporaryDir elsewhere;
        const QString besideProgram =
            QCoreApplication::applicationDirPath() + QStringLiteral("/rpt_yrk/Rv_Program.rav");
        // Writes next to the test program itself, outside the temporary folder, so nothing removes
        // it automatically; the lines below do.
        writeFile(besideProgram, kTwoLayouts);
        QDir::setCurrent(elsewhere.path());
        const QString found = ReportProject::resolve(QStringLiteral("rpt_yrk\\rv_program.rav"));
        // The directory is restored and the file removed before the comparison, because a failing
        // QCOMPARE returns at once and would leave both changes behind for the later slots.
        QDir::setCurrent(m_dir.path());
        QFile::remove(besideProgram);
        // rmdir removes a directory only if it is empty, so a rpt_yrk folder beside the program
        // that holds other files stays.
        QDir().rmdir(QCoreApplication::applicationDirPath() + QStringLiteral("/rpt_yrk"));
        QCOMPARE(found, QFileInfo(besideProgram).absoluteFilePath());
    }

    void missingProjectMessage()
    {
        try {
            ReportProject::load(QStringLiteral("rpt_yrk\\Rv_Lipsa.rav"));
            QFAIL("no error");
        } catch (const ReportError& e) {
            // The message quotes the name as the caller wrote it, backslash included, and lists
            // the searched folders in order: current, program, sources. The three-argument form of
            // arg fills the places in one pass, so a percent sign in one path is not taken for the
            // place of the next.
            QCOMPARE(
                e.message(),
                QStringLiteral("Proiectul de raport \"rpt_yrk\\Rv_Lipsa.rav\" nu exista (cautat in %1 si %2 si %3).")
                    .arg(QDir::currentPath(), QCoreApplication::applicationDirPath(), QStringLiteral(YRK_SOURCE_DIR)));
        }
    }

    // A program started in a folder of the clerk's own, away from the
    // projects and from the program: the invoice's project is the one kept
    // with the program's sources.
    void projectsFoundFromAnotherFolder()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        // Restores the directory on every way out, including the early return of a failed check.
        // It is declared after elsewhere and so destroyed before it, which means the process has
        // left the folder by the time it is deleted.
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        const QString name = QStringLiteral("rpt_yrk\\Rv_Furnizori_Autofacturare.rav");
        QCOMPARE(
            ReportProject::resolve(name),
            QFileInfo(QStringLiteral(YRK_SOURCE_DIR "/rpt_yrk/Rv_Furnizori_Autofacturare.rav")).absoluteFilePath());
        // load goes through the same search as resolve, so the project also opens from a folder
        // that has no rpt_yrk.
        QVERIFY(!ReportProject::load(name).layoutNames().isEmpty());
    }

    void layoutsByNameInAnyCase()
    {
        const ReportProject p = ReportProject::load(QStringLiteral("rpt_yrk\\Rv_Retail.rav"));
        QCOMPARE(p.layoutNames(), (QStringList{QStringLiteral("Cod_Bare"), QStringLiteral("Eticheta")}));
        QVERIFY(p.hasLayout(QStringLiteral("ETICHETA")));
        // The lookup ignores case, but the layout returned carries the name written in the
        // project, not the one asked for. The project's own name, by contrast, stays as it was
        // passed to load.
        QCOMPARE(p.layout(QStringLiteral("cod_bare")).name, QStringLiteral("Cod_Bare"));
        QCOMPARE(p.name(), QStringLiteral("rpt_yrk\\Rv_Retail.rav"));
    }

    void unknownLayoutMessage()
    {
        const ReportProject p = ReportProject::load(QStringLiteral("rpt_yrk\\Rv_Retail.rav"));
        QVERIFY(!p.hasLayout(QStringLiteral("Report1")));
        try {
            p.layout(QStringLiteral("Report1"));
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Raportul \"Report1\" nu exista in proiectul de raport \"rpt_yrk\\Rv_Retail.rav\"."));
        }
    }

    void everythingALayoutSays()
    {
        // Sets values that differ from the defaults, so a key that is read but not stored shows
        // up. Compare defaults(), where the same fields are left out.
        const ReportProject p = ReportProject::parse(R"({ "layouts": [ {
            "name": "FZBal", "font": 8, "title": "Balanta {Rpt_filtrat}",
            "page": { "size": "A3", "orientation": "landscape", "margins": [10, 11, 12, 13] },
            "header": "{RvConEu.eu}", "footer": [ "Intocmit," ], "pageFooter": "",
            "body": [ { "connection": "RvCon",
                        "groups": [ { "field": "partener", "header": "P: {partener}", "footer": "" } ],
                        "columns": [ { "field": "nr_doc", "caption": "Nr", "width": 12, "align": "center" },
                                     { "field": "rest", "format": "#,##0.00", "sum": true } ],
                        "totals": false,
                        "detail": { "connection": "RvPoz", "link": { "nr_doc": "nr_doc" }, "lines": [ "{articol}" ], "newPage": true } } ] } ] })",
                                                     QStringLiteral("p"));
        const ReportLayout& l = p.layout(QStringLiteral("FZBal"));
        QCOMPARE(l.fontSize, 8.0);
        QCOMPARE(l.page.size, QPageSize::A3);
        QCOMPARE(l.page.orientation, QPageLayout::Landscape);
        // The four numbers differ on purpose: the list is read as left, top, right, bottom, the
        // order of QMarginsF, and two swapped sides would fail here.
        QCOMPARE(l.page.marginsMm, QMarginsF(10, 11, 12, 13));
        // The project gives "header" as a single string and it arrives as a list of one line;
        // "footer" above uses the list form.
        QCOMPARE(l.header, QStringList{QStringLiteral("{RvConEu.eu}")});
        // An empty "pageFooter" switches the footer off. Leaving the key out gives the "Pagina ...
        // din ..." text instead, as defaults() shows.
        QCOMPARE(l.pageFooter, QString());
        QCOMPARE(l.body.size(), size_t(1));
        const ReportSection& s = l.body.front();
        QVERIFY(s.isTabular());
        // "totals" takes either a caption or false; false arrives as this separate flag.
        QVERIFY(s.noTotals);
        // An empty footer is stored as a set, empty string and not as an unset optional, so "print
        // no text" stays distinct from "nothing was said".
        QCOMPARE(s.groups.front().footer, std::optional<QString>(QString()));
        QCOMPARE(s.columns[0].width, 12.0);
        QCOMPARE(s.columns[0].align, Qt::Alignment(Qt::AlignHCenter));
        QVERIFY(s.columns[1].sum);
        QCOMPARE(s.columns[1].format, QStringLiteral("#,##0.00"));
        const ReportSection& d = s.detail.front();
        QVERIFY(!d.isTabular());
        QVERIFY(d.newPage);
        QCOMPARE(d.link.front(), (QPair<QString, QString>(QStringLiteral("nr_doc"), QStringLiteral("nr_doc"))));
    }

    void defaults()
    {
        // Held by value, so the layout does not depend on the temporary project, which is gone at
        // the end of this statement.
        const ReportLayout l =
            ReportProject::parse(R"({"layouts":[{"name":"L"}]})", QStringLiteral("p")).layout(QStringLiteral("L"));
        QCOMPARE(l.page.size, QPageSize::A4);
        QCOMPARE(l.page.orientation, QPageLayout::Portrait);
        QCOMPARE(l.fontSize, 9.0);
        QCOMPARE(l.pageFooter, QStringLiteral("Pagina {Pagina} din {Pagini}"));
    }

    void refusedProjects_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Compared as the start of the real message, so a row may stop where text begins that the
        // report code does not write itself, as the "not JSON" row does before the parser's
        // explanation.
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{ \"layouts\": [ ")
                                  << "Proiectul de raport \"rpt_yrk\\P.rav\" nu poate fi citit: ";
        QTest::newRow("no layouts") << QByteArray("{}")
                                    << "Proiectul de raport \"rpt_yrk\\P.rav\": fisierul: lipseste lista \"layouts\".";
        // Unknown keys are refused instead of skipped, so a slip such as "colums" does not
        // silently produce a section without columns.
        QTest::newRow("misspelt key")
            << QByteArray(R"({"layouts":[{"name":"R","body":[{"connection":"ds","colums":[]}]}]})")
            << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\": cheie necunoscuta \"colums\".";
        // Without a name the layout can only be pointed at by its position, counted from 1.
        QTest::newRow("layout without a name")
            << QByteArray(R"({"layouts":[{"title":"x"}]})")
            << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul 1: lipseste \"name\".";
        // "R" and "r" collide because layouts are looked up without regard to case; the message
        // names the second one met.
        QTest::newRow("same name twice")
            << QByteArray(R"({"layouts":[{"name":"R"},{"name":"r"}]})")
            << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"r\": numele apare de doua ori.";
        QTest::newRow("section without a connection")
            << QByteArray(R"({"layouts":[{"name":"R","body":[{"lines":["x"]}]}]})")
            << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\": lipseste \"connection\".";
        QTest::newRow("columns and lines") << QByteArray(
            R"({"layouts":[{"name":"R","body":[{"connection":"ds","lines":["x"],"columns":[{"field":"a"}]}]}]})")
                                           << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", sectiunea "
                                              "\"ds\": o sectiune are fie \"columns\", fie \"lines\".";
        QTest::newRow("detail without link") << QByteArray(
            R"({"layouts":[{"name":"R","body":[{"connection":"ds","lines":["x"],"detail":{"connection":"poz"}}]}]})")
                                             << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", sectiunea "
                                                "\"ds\": detaliul trebuie sa aiba \"link\".";
        // The project says "B7" and the message says "b7": the size is lowered before it is
        // compared and quoted that way.
        QTest::newRow("unknown paper") << QByteArray(R"({"layouts":[{"name":"R","page":{"size":"B7"}}]})")
                                       << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", page: dimensiune "
                                          "necunoscuta \"b7\" (A3, A4, A5, Letter, Legal).";
        QTest::newRow("unknown alignment") << QByteArray(
            R"({"layouts":[{"name":"R","body":[{"connection":"ds","columns":[{"field":"a","align":"justify"}]}]}]})")
                                           << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", sectiunea "
                                              "\"ds\", coloana \"a\": aliniere necunoscuta \"justify\" (left, right, "
                                              "center).";
        // With no size given the page is A4 portrait, 210 mm wide. 100 mm left and 100 mm right
        // leave 10 mm, and that is already refused.
        QTest::newRow("margins larger than the page")
            << QByteArray(R"({"layouts":[{"name":"R","page":{"margins":[100,0,100,0]}}]})")
            << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", page: margini nepotrivite.";
        QTest::newRow("sum given as text") << QByteArray(
            R"({"layouts":[{"name":"R","body":[{"connection":"ds","columns":[{"field":"a","sum":"da"}]}]}]})")
                                           << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", sectiunea "
                                              "\"ds\", coloana \"a\": \"sum\" trebuie sa fie true sau false.";
        QTest::newRow("groups on a record section") << QByteArray(
            R"({"layouts":[{"name":"R","body":[{"connection":"ds","lines":["x"],"groups":[{"field":"a"}]}]}]})")
                                                    << "Proiectul de raport \"rpt_yrk\\P.rav\": raportul \"R\", "
                                                       "sectiunea \"ds\": grupurile cer o sectiune cu coloane.";
    }

    void refusedProjects()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const QString got = parseError(json);
        QVERIFY2(got.startsWith(message), qPrintable(got));
    }

    void unreadableFile()
    {
        try {
            ReportProject::load(QStringLiteral("rpt_yrk\\Folder.rav"));
            QFAIL("no error");
        } catch (const ReportError& e) {
            // load reports a directory in the same words as a missing file, because the search has
            // passed over it before there is anything to read.
            QVERIFY2(e.message().startsWith(QStringLiteral("Proiectul de raport \"rpt_yrk\\Folder.rav\" nu exista")),
                     qPrintable(e.message()));
        }
    }

    // The projects kept with the program load.
    void projectsOfTheProgram()
    {
        const QDir dir(QStringLiteral(YRK_SOURCE_DIR "/rpt_yrk"));
        const QStringList files = dir.entryList({QStringLiteral("*.rav")}, QDir::Files);
        for (const QString& f : files) {
            try {
                // The path comes from the directory listing, so the name search is skipped. A
                // project that is refused fails with its own message, which names the culprit.
                const ReportProject p = ReportProject::loadFile(dir.filePath(f));
                QVERIFY2(!p.layoutNames().isEmpty(), qPrintable(f));
            } catch (const ReportError& e) {
                QFAIL(qPrintable(e.message()));
            }
        }
    }
};

YRK_TEST_MAIN(TstReportProject)
#include "tst_reportproject.moc"
