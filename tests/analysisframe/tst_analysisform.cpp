// The shared buttons of the analysis forms: the last export of each window,
// the shell's answers to "&Deschide" in both wordings, the printed grid.

#include "analysisframe/analysisform.h"
#include "analysisframe/gridprinter.h"
#include "core/dmyrk.h"
#include "gridtools/frm_export_grid.h"
#include "nomenclatures/nomfixture.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "support/pdfgridprinting.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <poppler-qt6.h>

using namespace yrk;

namespace {

// Two members that differ only in their description: the articles of a
// unit, grouped by VAT rate.
analysisframe::AnalysisSpec memberSpec(const char* className, ui::ShellWording wording)
{
    analysisframe::AnalysisSpec s;
    s.className = QString::fromLatin1(className);
    s.caption = QStringLiteral("Articole");
    // The wording is the one setting besides the class name that the callers vary; shellResults
    // relies on it to tell the two message sets apart.
    s.exportPair.wording = wording;
    s.gridStyleName = QStringLiteral("AnalizaTest");
    s.printButton = QStringLiteral("cxButton3");
    s.search = {QStringLiteral("cxButton4"), QStringLiteral("Cauta")};
    // The last test closes the window and expects its dataset to be closed too, which depends on
    // this flag.
    s.closeDatasetsOnClose = true;
    s.grid.columns = {grid::column("articol", "Articol"), grid::column("um", "UM"), grid::column("proc_tva", "%TVA"),
                      grid::column("pret_vanz_lei", "PretVanzLei")};
    // The same field is summed twice: the first entry gives the total of the whole grid, the
    // second a sum under every proc_tva group set up by groupBy below.
    s.grid.summaries = {{QStringLiteral("pret_vanz_lei"), grid::SummaryKind::Sum, QStringLiteral("#,##0.00")},
                        {QStringLiteral("pret_vanz_lei"), grid::SummaryKind::Sum, QStringLiteral("#,##0.00"),
                         grid::SummarySpec::GroupFooter}};
    s.groupBy = {QStringLiteral("proc_tva")};
    return s;
}

// A minimal analysis window over a real query. It exposes its dataset, a count of the searches run
// and the edit guard, so that the tests can drive the shared form code and look at what it did.
class Member : public analysisframe::AnalysisForm {
public:
    Member(const char* className, ui::ShellWording wording) : AnalysisForm(memberSpec(className, wording))
    {
        // The order by matters to the filter test, which takes the first and last rows as its two
        // distinct articles. The dataset starts closed and is opened by runSearch().
        ds = db::newDataset(core::dmYRK->pgConn, this, "dsTest",
                            QStringLiteral("select articol, um, proc_tva, pret_vanz_lei from articol "
                                           "where um = 'BUC' and pret_vanz_lei is not null order by articol"),
                            true);
        // Ties the dataset to the form's grid, so it has to exist before this call.
        setResult(ds);
    }
    db::Dataset* ds = nullptr;
    int searches = 0;
    // Lets a test name a dataset whose unsaved row must hold the result's cursor where it is.
    void guard(db::Dataset* edited) { guardEdits(edited); }

protected:
    // Reached through the form's own search code, not called by the tests directly, so the counter
    // shows how many times one click got here.
    void runSearch() override
    {
        ++searches;
        analysisframe::openOrRefresh(ds);
    }
};

// Ends the export dialog the next time it is shown: OK after the save
// dialog's answer, or the close box.
void whenExportShown(bool ok)
{
    // exportGrid() returns only after the dialog has ended, so the answer must be queued before
    // that call. The zero timer fires once the dialog's own event loop runs, when the dialog is
    // already visible.
    QTimer::singleShot(0, [ok] {
        auto* f = gridtools::frm_Export_Grid;
        QVERIFY(f && f->isVisible());
        if (ok) {
            f->rbCsv->setChecked(true);
            f->btnExporta->click();
        } else {
            f->close();
        }
    });
}

} // namespace

class TstAnalysisForm : public QObject {
    Q_OBJECT
    test::NomFixture m_fx;

private slots:
    // Qt Test runs init() and cleanup() around every data row too, so the shell calls and dialog
    // messages that the tests count start afresh for each row of shellResults().
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void eachWindowKeepsItsLastExportUntilAnotherEndsOk()
    {
        // The exports are real files; the directory and its contents go away when the test ends.
        QTemporaryDir dir;
        Member a("TfrmAnalizaA", ui::ShellWording::A);
        Member b("TfrmAnalizaB", ui::ShellWording::B);
        a.search();
        b.search();
        // Three blanks are the label's starting text and stand for "nothing exported yet".
        QCOMPARE(a.lblExportString->text(), QStringLiteral("   "));

        // "&Deschide" before any export: the blanks name no file.
        a.openExport();
        QCOMPARE(m_fx.shell().calls().size(), 0);

        // Closing the dialog on a window that has no export yet must leave the blanks as they
        // were.
        whenExportShown(false);
        a.exportGrid();
        QCOMPARE(a.lblExportString->text(), QStringLiteral("   "));

        // The save dialog's answer has no extension; with the CSV choice ticked the path comes
        // back as prima.csv, both in the label and on disk.
        m_fx.dialogs().answerFile(dir.filePath("prima"));
        whenExportShown(true);
        a.exportGrid();
        QCOMPARE(a.lblExportString->text(), dir.filePath("prima.csv"));
        QVERIFY(QFile::exists(dir.filePath("prima.csv")));

        // A cancelled export keeps the path; the other window keeps its own.
        whenExportShown(false);
        a.exportGrid();
        QCOMPARE(a.lblExportString->text(), dir.filePath("prima.csv"));
        // The second window exports through the same global dialog, so a path kept in the dialog
        // instead of the window would show up in the wrong label here.
        m_fx.dialogs().answerFile(dir.filePath("alta"));
        whenExportShown(true);
        b.exportGrid();
        QCOMPARE(b.lblExportString->text(), dir.filePath("alta.csv"));
        QCOMPARE(a.lblExportString->text(), dir.filePath("prima.csv"));

        // A second export replaces the first; "&Deschide" opens the latest.
        m_fx.dialogs().answerFile(dir.filePath("a_doua"));
        whenExportShown(true);
        a.exportGrid();
        a.openExport();
        // One call in all: the attempt made while the label was blank did not reach the shell.
        QCOMPARE(m_fx.shell().calls().size(), 1);
        QCOMPARE(m_fx.shell().calls().at(0).verb, QStringLiteral("Open"));
        QCOMPARE(m_fx.shell().calls().at(0).file, dir.filePath("a_doua.csv"));
        // Only the dialog's own word on each export written.
        QCOMPARE(m_fx.dialogs().messages(),
                 (QStringList{QStringLiteral(" Export reusit in ") + dir.filePath("prima.csv"),
                              QStringLiteral(" Export reusit in ") + dir.filePath("alta.csv"),
                              QStringLiteral(" Export reusit in ") + dir.filePath("a_doua.csv")}));
    }

    void shellResults_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("wordingA");
        QTest::addColumn<QString>("wordingB");
        // The two wordings part only at code 31. Texts are compared letter by letter, so the
        // spelling here has to stay as the form raises it.
        const QString alpl = QStringLiteral("Nu exista nici o alplicatie asociata acestui tip de fisier!");
        const QString nicio = QStringLiteral("Nu exista nicio aplicatie asociata acestui tip de fisier!");
        QTest::newRow("0") << 0 << "Insuficienta memorie sau resurse system!"
                           << "Insuficienta memorie sau resurse system!";
        QTest::newRow("2") << 2 << "Fisier Inexistent!"
                           << "Fisier Inexistent!";
        QTest::newRow("3") << 3 << "Director Inexistent!"
                           << "Director Inexistent!";
        QTest::newRow("5") << 5 << "Nu aveti acces asupra fisierului!"
                           << "Nu aveti acces asupra fisierului!";
        QTest::newRow("8") << 8 << "Insuficienta memorie!"
                           << "Insuficienta memorie!";
        QTest::newRow("26") << 26 << "Sharing violation!"
                            << "Sharing violation!";
        QTest::newRow("27") << 27 << "Aplicatie asocitata in mod eronat!"
                            << "Aplicatie asocitata in mod eronat!";
        QTest::newRow("31") << 31 << alpl << nicio;
        // Codes that raise nothing in either wording. 28, 29 and 30 lie between codes that do have
        // a message, so a plain range test in the form would fail here.
        for (int silent : {28, 29, 30, 32, 33, 42})
            QTest::newRow(qPrintable(QString::number(silent))) << silent << QString() << QString();
    }
    void shellResults()
    {
        QFETCH(int, code);
        QFETCH(QString, wordingA);
        QFETCH(QString, wordingB);
        Member a("TfrmAnalizaA", ui::ShellWording::A);
        Member b("TfrmAnalizaB", ui::ShellWording::B);
        m_fx.shell().setResult(code);
        // Both windows get the same shell result, so any difference in the message comes from the
        // wording alone.
        for (auto [form, expected] : {std::pair{&a, wordingA}, std::pair{&b, wordingB}}) {
            form->lblExportString->setText(QStringLiteral("/tmp/lista.xlsx"));
            // Stays empty when openExport() does not throw, which is what the silent rows compare
            // against.
            QString raised;
            try {
                form->openExport();
            } catch (const db::UserError& e) {
                raised = e.message();
            }
            QCOMPARE(raised, expected);
            // The path stays for another try.
            QCOMPARE(form->lblExportString->text(), QStringLiteral("/tmp/lista.xlsx"));
        }
        // One call per window, also for the codes that end in an error: the message is drawn from
        // the shell's answer, not from a check made beforehand.
        QCOMPARE(m_fx.shell().calls().size(), 2);
    }

    void printedGridCarriesTheWindowsNameAsTitle()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("grid.pdf");
        // Named so that it lives through the click below; the print is then read back from the
        // path given here.
        const test::PdfGridPrinting printing(pdf);

        Member a("TfrmAnalizaRestDePlata", ui::ShellWording::B);
        a.search();
        // click() runs the button's slots before it returns, so the PDF must be complete by the
        // time it is loaded on the next line.
        a.printButton->click();
        std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
        QVERIFY(doc);
        QString text;
        // A null rectangle asks Poppler for the text of the whole page.
        for (int i = 0; i < doc->numPages(); ++i)
            text += doc->page(i)->text(QRectF());
        // The title looked for is the class name without its leading T. On failure the first 400
        // characters read are shown.
        QVERIFY2(text.contains(QStringLiteral("frmAnalizaRestDePlata")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("PretVanzLei")));
        // The groups with their sums and the total, as the grid shows them.
        // (the reduced rate the articles carry today)
        QVERIFY(text.contains(QStringLiteral("%TVA : 11")));
        QVERIFY(text.contains(QStringLiteral("Apa minerala Montebrun 0.5L")));
        // The expected total is taken from the grid itself, so the check follows the articles'
        // prices and the number format without a fixed sum.
        QVERIFY(text.contains(a.cxGrid1->footerText("pret_vanz_lei")));
    }

    // The result's rows followed by an article the clerk edits: a filter
    // typed in the result's filter row reads nothing while it is typed, and
    // the article follows once the typing pauses; a row of it typed and not
    // saved keeps the result's row, the window saying why as a search does.
    void aFilterTypedOverTheResultWaitsForItsFollowers_data()
    {
        QTest::addColumn<bool>("typedInTheArticle");
        QTest::newRow("nothing typed in the article") << false;
        QTest::newRow("the article typed and not saved") << true;
    }

    void aFilterTypedOverTheResultWaitsForItsFollowers()
    {
        QFETCH(bool, typedInTheArticle);
        Member a("TfrmAnalizaA", ui::ShellWording::A);
        db::Dataset* article =
            db::newDataset(core::dmYRK->pgConn, &a, "dsArticolTest",
                           QStringLiteral("select articol, den_scurta from articol where articol = :articol"));
        // The update table and its key are needed because one data row edits this dataset; the
        // parameter is declared as text and null until the master link supplies the current
        // article.
        article->setUpdateTable(QStringLiteral("articol"), {QStringLiteral("articol")});
        article->setParam(QStringLiteral("articol"), QVariant(), db::ParamType::Text);
        article->setMaster(a.ds, {{QStringLiteral("articol"), QStringLiteral("articol")}});
        // Without the guard nothing would tie the unsaved article row to the movement of the
        // result, and the second data row would have no refusal to see.
        a.guard(article);
        a.show();
        // The result must be open and on a row before the article is opened, as its query takes
        // the key from there.
        a.searchButton->click();
        article->open();
        QVERIFY(a.ds->recordCount() > 1);
        a.ds->first();
        const QString from = a.ds->value(QStringLiteral("articol")).toString();
        a.ds->last();
        const QString to = a.ds->value(QStringLiteral("articol")).toString();
        a.ds->first();
        // If the first article began with the last one's name, the typed text would match both
        // rows and the cursor could rightly stay put, so the test would prove nothing.
        QVERIFY(!from.startsWith(to, Qt::CaseInsensitive));
        QCOMPARE(article->value(QStringLiteral("articol")).toString(), from);
        if (typedInTheArticle) {
            article->edit();
            article->setValue(QStringLiteral("den_scurta"), QStringLiteral("tastat"));
        }
        auto* filter = a.cxGrid1->findChild<QLineEdit*>(
            QStringLiteral("filterRow_%1").arg(a.cxGrid1->columnOfField(QStringLiteral("articol"))));
        QVERIFY(filter);
        // Drops earlier messages so that the counts below concern the typing alone.
        m_fx.dialogs().clear();
        filter->setFocus();
        {
            // The count ends with this block, so the read that follows the pause is not part of
            // it.
            test::TripCount count;
            for (const QChar c : to) {
                QTest::keyClicks(filter, QString(c));
                // Half a pause passes after each key. With a four-letter article about two whole
                // pauses go by in total, yet no full one since the last key, so a timer not
                // restarted by typing would be caught.
                m_fx.clock().advance(ui::kTypingPauseMs / 2);
                // Lets a timer that has come due act now, before the next key, so that an early
                // read shows up in the count.
                QCoreApplication::processEvents();
            }
            QVERIFY(count.within(0));
        }
        QCOMPARE(a.ds->value(QStringLiteral("articol")).toString(), from);
        QCOMPARE(m_fx.dialogs().messages(), QStringList());
        // Together with the half pause after the last key this exceeds the typing pause, so the
        // filter takes effect.
        m_fx.clock().advance(ui::kTypingPauseMs);
        QCoreApplication::processEvents();
        // With an unsaved article the result stays on its old row; otherwise both datasets move to
        // the row the filter found.
        const QString now = typedInTheArticle ? from : to;
        QCOMPARE(a.ds->value(QStringLiteral("articol")).toString(), now);
        QCOMPARE(article->value(QStringLiteral("articol")).toString(), now);
        // The refusal is reported once, although several keys were typed.
        QCOMPARE(m_fx.dialogs().messages().size(), typedInTheArticle ? 1 : 0);
        if (typedInTheArticle) {
            QVERIFY(article->isEditing());
            QCOMPARE(article->value(QStringLiteral("den_scurta")).toString(), QStringLiteral("tastat"));
            // Gives up the typed row so that clearing the filter and destroying the window meet no
            // pending edit.
            article->cancel();
        }
        filter->clear();
    }

    void searchRestoresTheCursorAndCloseClosesTheResult()
    {
        Member a("TfrmAnalizaA", ui::ShellWording::A);
        a.show();
        a.searchButton->click();
        QCOMPARE(a.searches, 1);
        QVERIFY(a.ds->isOpen());
        // A null override cursor means the form has undone any wait cursor it set for the search.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(a.cxGrid1->recordCount() > 0);
        QCOMPARE(a.cxGrid1->grouping(), QStringList{QStringLiteral("proc_tva")});
        a.close();
        QVERIFY(!a.ds->isOpen());
    }
};

YRK_TEST_MAIN(TstAnalysisForm)
#include "tst_analysisform.moc"
