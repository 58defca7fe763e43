/*
 * Exercises report runs from the caller's side: connections, parameters and an output file are
 * gathered on a ReportRun, execute() passes them to the current report runner, and the tests check
 * what arrived or what came out. Some tests install a recording runner and inspect the captured
 * request; the others let the engine write a file, fail, or open a preview whose pages and dialogs
 * are then examined. The fixture holds one database connection and one temporary directory
 * containing the project file. The working directory points there from initTestCase() to
 * cleanupTestCase(), because the runs name their project by a relative path.
 */
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportproject.h"
#include "platform/report/reportrun.h"
#include "platform/ui/qttexts.h"
#include "support/dialogtexts.h"
#include "support/screenshot.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "support/ui_doubles.h"

#include <poppler-qt6.h>

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk::report;
using yrk::db::Dataset;

namespace {

// Both layouts read RvConArt, so a run of either has to supply that connection. The title of
// "Lista" takes its placeholder from the parameter of the same name: with "(F)" it reads "Articole
// (F)". "Lunga" needs no parameter and serves the preview tests.
const QByteArray kProject = R"({ "layouts": [
  { "name": "Lista", "title": "Articole {Rpt_filtrat}",
    "body": [ { "connection": "RvConArt", "columns": [ { "field": "cod" }, { "field": "den", "caption": "Denumire" } ] } ] },
  { "name": "Lunga", "body": [ { "connection": "RvConArt" } ] }
] })";

// Joins the text of all pages, with nothing added between them. A file that cannot be loaded gives
// an empty string, so the caller's contains() check is what fails.
QString pdfText(const QString& path)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    if (!doc)
        return {};
    QString text;
    // A null rectangle asks Poppler for the text of the whole page.
    for (int i = 0; i < doc->numPages(); ++i)
        text += doc->page(i)->text(QRectF());
    return text;
}

} // namespace

class TstReportRun : public QObject {
    Q_OBJECT

    std::unique_ptr<yrk::test::TestDatabase> m_db;
    // Comes from m_db and is declared after it: members are destroyed in reverse order, so the
    // connection goes before the database even if cleanupTestCase() did not run.
    std::unique_ptr<yrk::db::Connection> m_conn;
    QTemporaryDir m_dir;
    QString m_previousDir;

    // The rows come from the query itself, so no table has to exist, and the ordering fixes the
    // sequence that the tests compare. The caller owns the dataset and must keep it alive while a
    // run is to read it, since the run is given only a raw pointer. With open false the SQL is set
    // but nothing has been fetched.
    std::unique_ptr<Dataset> articles(bool open = true)
    {
        auto ds = std::make_unique<Dataset>(m_conn.get());
        ds->setSql(QStringLiteral("select * from (values ('A1', 'Ceai'), ('B2', 'Cafea'), ('C3', 'Şofran')) "
                                  "v(cod, den) order by cod"));
        if (open)
            ds->open();
        return ds;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<yrk::test::TestDatabase>();
        m_conn = m_db->connect();
        QVERIFY(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("rpt_yrk")));
        // The only project on disk. Tests ask for it as rpt_yrk\Rv_Articole.rav and as
        // rpt_yrk/rv_articole, so the lookup has to accept either separator, another case and a
        // missing extension.
        QFile f(m_dir.filePath(QStringLiteral("rpt_yrk/Rv_Articole.rav")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kProject);
        f.close();
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }

    void cleanupTestCase()
    {
        // Leaves the temporary directory before m_dir removes it on destruction, then drops the
        // connection before the database it belongs to.
        QDir::setCurrent(m_previousDir);
        m_conn.reset();
        m_db.reset();
    }

    void recordsWhatTheScreenGave()
    {
        InstallRecordingReportRunner recorder;
        auto ds = articles(false);
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        run.setDataConnection(QStringLiteral("RvConArt"), ds.get());
        // Rows can also be handed over directly, with no dataset behind them.
        ReportData eu({QStringLiteral("eu")});
        eu.appendRow({QStringLiteral("Firma Mea SA")});
        run.setDataConnection(QStringLiteral("RvConEu"), eu);
        run.setParam(QStringLiteral("Rpt_filtrat"), QStringLiteral("(F)"));
        run.setParam(QStringLiteral("Versiunea"), QStringLiteral("01.02.2024"));
        run.setParam(QStringLiteral("RPT_FILTRAT"), QString()); // a later value replaces, in any case
        ds->open(); // connected before it was opened, read when the report runs
        run.execute(QStringLiteral("Lista"));

        QCOMPARE(recorder->count(), 1);
        const ReportRequest& r = recorder->lastRequest();
        QCOMPARE(r.project, QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        QCOMPARE(r.layout, QStringLiteral("Lista"));
        // Two entries, not three: setting RPT_FILTRAT replaced the "(F)" of Rpt_filtrat with an
        // empty string.
        QCOMPARE(r.params, (ReportParams{{QStringLiteral("Rpt_filtrat"), QString()},
                                         {QStringLiteral("Versiunea"), QStringLiteral("01.02.2024")}}));
        QCOMPARE(r.param(QStringLiteral("versiunea")), QStringLiteral("01.02.2024"));
        // Lookup by name ignores case. A null result stops the test here, before the next check
        // dereferences the pointer.
        QVERIFY(r.connection(QStringLiteral("rvconart")));
        QCOMPARE(r.connection(QStringLiteral("RvConArt"))->rows(),
                 (QList<QVariantList>{{QStringLiteral("A1"), QStringLiteral("Ceai")},
                                      {QStringLiteral("B2"), QStringLiteral("Cafea")},
                                      {QStringLiteral("C3"), QStringLiteral("Şofran")}}));
        QCOMPARE(r.connection(QStringLiteral("RvConEu"))->rows().first().first(),
                 QVariant(QStringLiteral("Firma Mea SA")));
        QVERIFY(r.outputFile.isEmpty());
    }

    // "state" chooses how the dataset is prepared; "open" and "rows" are what the recorded
    // connection must report. A closed or destroyed dataset still arrives as a connection, but one
    // that is not open and has no rows.
    void datasetStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("rows");
        QTest::newRow("current row only") << "current" << true << 1;
        QTest::newRow("closed") << "closed" << false << 0;
        QTest::newRow("gone") << "gone" << false << 0;
    }

    void datasetStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, open);
        QFETCH(int, rows);
        InstallRecordingReportRunner recorder;
        // The "gone" case also starts from an open dataset with three rows, so its expected zero
        // comes from the destruction below and not from an unopened query.
        auto ds = articles(state != QLatin1String("closed"));
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        if (state == QLatin1String("current")) {
            // B2 is the middle of three rows, so taking the first or last one by mistake would
            // give "Ceai" or "Şofran" instead of "Cafea".
            ds->locate(QStringLiteral("cod"), QStringLiteral("B2"));
            run.setDataConnection(QStringLiteral("RvConArt"), ds.get(), RowScope::CurrentRow);
        } else {
            run.setDataConnection(QStringLiteral("RvConArt"), ds.get());
        }
        // Destroyed after being connected but before the run reads it: execute() must notice this
        // and not follow the old pointer.
        if (state == QLatin1String("gone"))
            ds.reset();
        run.execute(QStringLiteral("Lista"));
        const ReportData* data = recorder->lastRequest().connection(QStringLiteral("RvConArt"));
        QCOMPARE(data->isOpen(), open);
        QCOMPARE(data->rowCount(), rows);
        if (state == QLatin1String("current"))
            QCOMPARE(data->value(0, QStringLiteral("den")), QVariant(QStringLiteral("Cafea")));
    }

    // With rendering on, the double catches a layout the project lacks or a
    // connection the screen forgot, as the program would.
    void recordingRendersWhenAsked()
    {
        InstallRecordingReportRunner recorder;
        recorder->setRendering(true);
        auto ds = articles();
        ReportRun run(QStringLiteral("rpt_yrk/rv_articole"));
        run.setDataConnection(QStringLiteral("RvConArt"), ds.get());
        run.setParam(QStringLiteral("Rpt_filtrat"), QStringLiteral("(F)"));
        run.execute(QStringLiteral("lista"));
        // The placeholder is already replaced in the rendered text, and the title stands alone on
        // the first line.
        QVERIFY(recorder->runs().last().text.startsWith(QStringLiteral("Articole (F)\n")));
        QVERIFY(recorder->runs().last().text.contains(QStringLiteral("Şofran")));

        QVERIFY_THROWS_EXCEPTION(ReportError, run.execute(QStringLiteral("Report1")));
        // A fresh run, because the one above already has RvConArt connected and could not show
        // this error.
        ReportRun forgot(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        try {
            forgot.execute(QStringLiteral("Lista"));
            QFAIL("no error");
        } catch (const ReportError& e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Raportul \"Lista\" foloseste conexiunea de date \"RvConArt\", care nu a fost data."));
        }
        // Only the first run counts; the two that threw were not recorded.
        QCOMPARE(recorder->count(), 1);
    }

    // The prepared failure is used up by one run: the first execute() throws and is not counted,
    // the second succeeds. Rendering stays off, so it does not matter that no X.rav was created.
    void failureOnDemand()
    {
        InstallRecordingReportRunner recorder;
        recorder->failNextRun(QStringLiteral("Proiectul de raport lipseste."));
        ReportRun run(QStringLiteral("rpt_yrk\\X.rav"));
        QVERIFY_THROWS_EXCEPTION(ReportError, run.execute(QStringLiteral("A")));
        run.execute(QStringLiteral("A"));
        QCOMPARE(recorder->count(), 1);
    }

    void engineWritesTheFileAsked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << "lista.pdf";
        QTest::newRow("text") << "lista.txt";
    }

    // No recording runner is installed, so the engine itself produces the file. The two cases
    // differ only in the extension of the path, which therefore decides the format.
    void engineWritesTheFileAsked()
    {
        QFETCH(QString, name);
        auto ds = articles();
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        run.setDataConnection(QStringLiteral("RvConArt"), ds.get());
        const QString path = m_dir.filePath(name);
        run.setOutputFile(path);
        run.execute(QStringLiteral("Lista"));
        const QString text = name.endsWith(QLatin1String(".pdf")) ? pdfText(path) : [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return QString::fromUtf8(f.readAll());
        }();
        // The letter Ş shows that non-ASCII text survives in both formats. "Denumire" is the
        // column's caption in the project, while the field is called "den", so finding it shows
        // that the layout's headings were used.
        QVERIFY2(text.contains(QStringLiteral("Şofran")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Denumire")));
    }

    void engineNamesAMissingProject()
    {
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Lipsa.rav"));
        try {
            run.execute(QStringLiteral("Lista"));
            QFAIL("no error");
        } catch (const ReportError& e) {
            // The message must quote the project as the caller wrote it, backslash included. Only
            // the beginning is compared, leaving the rest of the wording free.
            QVERIFY2(e.message().startsWith(QStringLiteral("Proiectul de raport \"rpt_yrk\\Rv_Lipsa.rav\" nu exista")),
                     qPrintable(e.message()));
        }
    }

    // The preview's "Print" opens Qt's print dialog: for a Romanian issuer
    // it shows no English word of Qt's own.
    void thePrintDialogSpeaksRomanian()
    {
        yrk::test::InstallDoubles doubles;
        ReportData rows({QStringLiteral("cod"), QStringLiteral("den")});
        rows.appendRow({QStringLiteral("A1"), QStringLiteral("Articol 1")});
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        run.setDataConnection(QStringLiteral("RvConArt"), rows);
        run.execute(QStringLiteral("Lunga"));
        // The preview is reached through the engine runner, so the cast also confirms that this is
        // the runner in place.
        auto* engine = dynamic_cast<EngineReportRunner*>(&reportRunner());
        QVERIFY(engine);
        QPointer<ReportPreview> preview = engine->lastPreview();
        QVERIFY(preview);
        yrk::ui::useRomanian(true);
        const QStringList shown = yrk::test::textsOfModal([&preview] { preview->print(); });
        // Switched back before any check, because a failing QVERIFY returns from the method and
        // would leave Romanian on for the tests that follow.
        yrk::ui::useRomanian(false);
        preview->close();
        // Without this, an empty list would let the loop below pass with nothing checked.
        QVERIFY(!shown.isEmpty());
        for (const QString& t : shown)
            QVERIFY2(!yrk::test::englishWords().match(t).hasMatch(), qPrintable(t));
    }

    // The print dialog's "Properties": the printer's page, paper,
    // orientation and margins, for a Romanian issuer in Romanian too.
    void thePrinterPropertiesSpeakRomanian()
    {
        yrk::test::InstallDoubles doubles;
        ReportData rows({QStringLiteral("cod"), QStringLiteral("den")});
        rows.appendRow({QStringLiteral("A1"), QStringLiteral("Articol 1")});
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        run.setDataConnection(QStringLiteral("RvConArt"), rows);
        run.execute(QStringLiteral("Lunga"));
        auto* engine = dynamic_cast<EngineReportRunner*>(&reportRunner());
        QVERIFY(engine);
        QPointer<ReportPreview> preview = engine->lastPreview();
        QVERIFY(preview);
        yrk::ui::useRomanian(true);
        const QStringList shown =
            yrk::test::textsOfModalFrom([&preview] { preview->print(); }, QStringLiteral("properties"));
        // Restored ahead of the checks here too, since each of them may leave the method early.
        yrk::ui::useRomanian(false);
        preview->close();
        QVERIFY(!shown.isEmpty());
        // the page's own boxes are there to be read
        QVERIFY2(shown.contains(QStringLiteral("Orientarea")), qPrintable(shown.join(u'|')));
        for (const QString& t : shown)
            QVERIFY2(!yrk::test::englishWords().match(t).hasMatch(), qPrintable(t));
    }

    void previewPagesAndSaving()
    {
        yrk::test::InstallDoubles doubles;
        ReportData many({QStringLiteral("cod"), QStringLiteral("den")});
        // Rows A0 to A199, enough to spread over several pages, which the navigation checks below
        // depend on.
        for (int i = 0; i < 200; ++i)
            many.appendRow({QStringLiteral("A%1").arg(i), QStringLiteral("Articol %1").arg(i)});
        ReportRun run(QStringLiteral("rpt_yrk\\Rv_Articole.rav"));
        run.setDataConnection(QStringLiteral("RvConArt"), many);
        run.execute(QStringLiteral("Lunga"));

        auto* engine = dynamic_cast<EngineReportRunner*>(&reportRunner());
        QVERIFY(engine);
        QPointer<ReportPreview> preview = engine->lastPreview();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(preview->pageCount() > 1);
        // the preview opens within the screen, its tools reachable
        const QRect area = preview->screen()->availableGeometry();
        QVERIFY(preview->width() <= area.width() && preview->height() <= area.height());
        QVERIFY(area.contains(preview->geometry().topLeft()));
        yrk::test::keepScreenshot(preview, QStringLiteral("ReportPreview"));
        // Page numbers start at 0, so the last is pageCount() - 1. Stepping past either end leaves
        // the page where it is.
        preview->lastPage();
        QCOMPARE(preview->currentPage(), preview->pageCount() - 1);
        preview->nextPage();
        QCOMPARE(preview->currentPage(), preview->pageCount() - 1);
        preview->firstPage();
        preview->previousPage();
        QCOMPARE(preview->currentPage(), 0);

        const QString html = m_dir.filePath(QStringLiteral("salvat.html"));
        // The answer is set beforehand because saveAs() asks for the file name and returns only
        // once it is done.
        doubles.dialogs().answerFile(html);
        QCOMPARE(preview->saveAs(), html);
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The preview is on page 0 at this point, so finding the last row shows that the whole
        // report was saved and not just the visible page.
        QVERIFY(f.readAll().contains("Articol 199"));
        QCOMPARE(doubles.dialogs().calls().last().kind, QStringLiteral("saveFile"));
        QCOMPARE(doubles.dialogs().calls().last().filter,
                 QStringLiteral("PDF (*.pdf);;HTML (*.html *.htm);;RTF (*.rtf);;Text (*.txt)"));

        // A name without an extension gets .pdf, and the content is PDF as well, since Poppler can
        // read it back.
        doubles.dialogs().answerFile(m_dir.filePath(QStringLiteral("fara_extensie")));
        QCOMPARE(preview->saveAs(), m_dir.filePath(QStringLiteral("fara_extensie.pdf")));
        QVERIFY(pdfText(m_dir.filePath(QStringLiteral("fara_extensie.pdf"))).contains(QStringLiteral("Articol 0")));

        // An empty file name is how Qt reports a cancelled dialog; saveAs() then returns an empty
        // string.
        doubles.dialogs().answerFile(QString());
        QCOMPARE(preview->saveAs(), QString());

        // The directory does not exist, so writing fails. The return value is the same as for a
        // cancelled dialog; the message tells the user about the failure.
        doubles.dialogs().answerFile(QStringLiteral("/nu/exista/raport.pdf"));
        QCOMPARE(preview->saveAs(), QString());
        QVERIFY2(doubles.dialogs().lastMessage().startsWith(
                     QStringLiteral("Fisierul \"/nu/exista/raport.pdf\" nu poate fi scris: ")),
                 qPrintable(doubles.dialogs().lastMessage()));

        preview->close();
        // Deletion may come only after close() has returned, so the event loop is run until the
        // QPointer turns null. The engine must not hold on to the destroyed preview either.
        QTRY_VERIFY(!preview);
        QVERIFY(!engine->lastPreview());
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, so
// its generated code must be compiled here.
YRK_TEST_MAIN(TstReportRun)
#include "tst_reportrun.moc"
