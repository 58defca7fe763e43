// The analyses the article list opens on its current article, the article
// labels and the article-detail picker of the document lines.

#include "analysesfixture.h"

#include "analyses/articleanalyses.h"
#include "analyses/labels.h"
#include "nomenclatures/articol/frmarticol.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/ean13.h"
#include "platform/report/labelsheet.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using namespace yrk::analyses;

namespace {

// Installs a label printer that writes to a PDF in a temporary directory for as long as the object
// lives. The test keeps its own pointer, so it can read the sheet and labels of the last run.
struct LabelCapture {
    QTemporaryDir dir;
    // Needs dir to be constructed already, so dir must stay declared before printer.
    std::shared_ptr<report::PdfLabelPrinter> printer =
        std::make_shared<report::PdfLabelPrinter>(dir.filePath(QStringLiteral("etichete.pdf")));
    LabelCapture() { report::setLabelPrinter(printer); }
    // Runs on an early return from a failed check too, so the next test does not print into a
    // directory that is gone.
    ~LabelCapture() { report::setLabelPrinter(nullptr); }
};

} // namespace

// Each test gets a fresh setUp() and tearDown() of the shared fixture, so the rows a test inserts
// are its own preparation and not something a later test may count on.
class TstArticleAnalyses : public QObject {
    Q_OBJECT
    test::AnalysesFixture m_fx;

private slots:
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void ean13_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("digits");
        // The check digit: 5+0+2+4+2+4 = 17, plus three times 9+1+3+1+3+5 = 22, gives 83, and 7
        // brings it to 90.
        QTest::newRow("twelve digits get their check digit") << "590123412345"
                                                             << "5901234123457";
        QTest::newRow("thirteen with the right check digit") << "4006381333931"
                                                             << "4006381333931";
        QTest::newRow("a wrong check digit draws nothing") << "4006381333932"
                                                           << "";
        QTest::newRow("letters draw nothing") << "40063813339A1"
                                              << "";
        QTest::newRow("too short draws nothing") << "12345"
                                                 << "";
        QTest::newRow("blanks around are ignored") << " 4006381333931 "
                                                   << "4006381333931";
    }
    // Checks the digits and the bar pattern together: a code that is refused must give an empty
    // string for both, and an accepted one the full pattern.
    void ean13()
    {
        QFETCH(QString, code);
        QFETCH(QString, digits);
        QCOMPARE(report::ean13Digits(code), digits);
        const QString modules = report::ean13Modules(code);
        // 95 modules are 3 for the left guard, 6 digits of 7, 5 for the centre guard, 6 digits of
        // 7 and 3 for the right guard.
        QCOMPARE(modules.size(), digits.isEmpty() ? 0 : 95);
        if (digits == QLatin1String("4006381333931"))
            // 4 sets the left half to L G L L G G; the right half is R codes
            QCOMPARE(
                modules,
                QStringLiteral(
                    "10100011010100111010111101111010001001011001101010100001010000101000010111010010000101100110101"));
    }

    // Buys 7 pieces of one article, makes it the current one in the article list, and follows it
    // through three menu entries. The first two open modal windows, the third leaves its window
    // open beside the list.
    void theArticleListsMenuOpensTheAnalysesOnItsArticle()
    {
        const QString art = QStringLiteral("Cafea boabe Zarivo 1kg");
        m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs) "
                  "values (date '2023-08-02', 'AVZ_F', 'AN-AVZ-8', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1);"
                  "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) "
                  "values (date '2023-08-02', 'AVZ_F', 'AN-AVZ-8', 1, :a, 7, 20)",
                  db::Params().set("a", art));
        auto* a = m_fx.window<nomenclatures::articol::TfrmArticol>("TfrmArticol");
        a->show();
        a->cxTextEdit1->setText(QStringLiteral("Cafea boabe Zarivo"));
        // The search text leaves out "1kg", so the next check proves that the list landed on the
        // full article name.
        a->cxButton_CautaClick();
        QCOMPARE(a->articolCurent(), art);

        // A failed check inside the callback returns from the callback only. The flag is set after
        // the last check, so the test also fails when the window never opened.
        bool ran = false;
        // Has to be arranged before the menu click, because the click does not return until the
        // modal window is closed.
        test::whenModal("TfrmUJ_FisaMag_art", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<QueryAnalysis*>(w);
            QVERIFY(f);
            // The window takes its article from the list through this parameter, not from anything
            // typed in the window.
            QCOMPARE(f->result->param("particol").toString(), art);
            QVERIFY(f->result->locate("nr_doc", "AN-AVZ-8"));
            QCOMPARE(f->result->value("cant_pe_traseu").toDouble(), 7.0);
            QCOMPARE(f->result->value("partener").toString(), QStringLiteral("FURNIZOR ANALIZE SA"));
            QVERIFY(!f->cxGrid1->isColumnVisible(f->cxGrid1->columnOfField("pret_vanz_lei")));
            test::keepScreenshot(f, QStringLiteral("fisa_magazie_titlu"));
            ran = true;
            f->close();
        });
        a->meniuClick(QStringLiteral("FisaMagTitlu"));
        QVERIFY(ran);

        ran = false;
        test::whenModal("TfrmUJ_SituatieTitlu_art", [&](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<QueryAnalysis*>(w);
            QVERIFY(f->result->locate("partener", "FURNIZOR ANALIZE SA"));
            QCOMPARE(f->result->value("fel").toString(), QStringLiteral("Aprovizionare"));
            ran = true;
            f->close();
        });
        a->meniuClick(QStringLiteral("SituatieTitlu"));
        QVERIFY(ran);

        // Not modal, so the window is fetched from the registry after the click and checked from
        // here.
        a->meniuClick(QStringLiteral("Stoc Curent"));
        auto* stoc = m_fx.window<QueryAnalysis>("TfrmUJ_Stoc_Curent");
        QVERIFY(stoc->isVisible());
        QCOMPARE(stoc->result->param("pArticol").toString(), art);
        for (const QString& v : test::gridColumn(stoc->cxGrid1, "articol"))
            QCOMPARE(v, art);
    }

    // Covers two lists that need no article from outside: articles with their last use, and
    // articles put in a group that has groups below it.
    void articleListsWithoutAParameterReadOnShow()
    {
        m_fx.exec("insert into articol (articol, um, proc_tva, emitent, da_nu_stocabil) "
                  "values ('Articol nefolosit, niciodata', 'BUC', 19, null, true)");
        auto* f = m_fx.window<QueryAnalysis>("TfrmExtragereArtUltimaApar");
        f->show();
        // This list shows the comma of the name as a blank. With the blank that followed it there
        // are two, so the stored name with its comma would not be found.
        QVERIFY(f->result->locate("articol", "Articol nefolosit  niciodata"));
        // No document line uses the article, so it has to appear with a null date instead of
        // dropping out of the list.
        QVERIFY(f->result->value("ultima_data_utilizare").isNull());
        // The article was stored with a null emitent, yet the list still gives it an issuer in
        // this column.
        QCOMPARE(f->result->value("emitent_ins").toString(), QStringLiteral("YRK IMPORT"));
        f->close();
        QVERIFY(!f->result->isOpen());

        // AN-COPIL makes AN-PARINTE a group with a subgroup, which is what puts an article
        // assigned directly to AN-PARINTE on the next list.
        m_fx.exec("insert into grupa_articol (grupa_articol) values ('AN-PARINTE');"
                  "insert into grupa_articol (grupa_articol, grupa_articol_sup) values ('AN-COPIL', 'AN-PARINTE');"
                  "update articol set grupa_articol = 'AN-PARINTE' where articol = 'Articol nefolosit, niciodata'");
        auto* g = m_fx.window<QueryAnalysis>("TfrmArticoleCuGrupa_articolNonFrunza");
        g->show();
        // Here the name keeps its comma. The filter leaves out articles the test data may already
        // hold in such groups.
        QCOMPARE(test::gridColumn(g->cxGrid1, "articol").filter(QStringLiteral("nefolosit")),
                 QStringList{QStringLiteral("Articol nefolosit, niciodata")});
    }

    // Walks through no tick, one posted and one unposted tick, then prints the same two articles
    // with the other button. Ticks are made in the working rows of the form's dataset.
    void labelsPrintOnePerTickedArticle()
    {
        LabelCapture cap;
        auto* f = m_fx.window<TfrmListareArticol_etichete_cod_bare>("TfrmListareArticol_etichete_cod_bare");
        f->show();
        db::Dataset* ds = f->dsEtichete;
        // Two different rows are ticked below, so fewer than two would make the later checks
        // meaningless.
        QVERIFY(ds->recordCount() >= 2);
        // Nothing ticked: the layout runs on an empty list.
        f->btnEticheta->click();
        // The run is counted even without labels, which tells an empty print from a button that
        // did nothing.
        QCOMPARE(cap.printer->runs, 1);
        QCOMPARE(cap.printer->lastSheet, QStringLiteral("Eticheta"));
        QCOMPARE(cap.printer->lastLabels.size(), 0);

        ds->first();
        const QString first = ds->value("articol").toString();
        const QString code = ds->value("cod_bare").toString();
        // This tick is posted by hand; the second one is left in edit state so that the click has
        // to take care of it.
        ds->edit();
        ds->setValue("da_nu_listare", true);
        ds->post();
        ds->next();
        const QString second = ds->value("articol").toString();
        ds->edit();
        ds->setValue("da_nu_listare", true);
        f->btnCB->click(); // the unposted tick counts
        QCOMPARE(cap.printer->lastSheet, QStringLiteral("EZezezo"));
        QCOMPARE(cap.printer->lastLabels.size(), 2);
        QCOMPARE(cap.printer->lastLabels[0].lines.value(0), first);
        // The label carries the bar code of its own row, read before the row was edited.
        QCOMPARE(cap.printer->lastLabels[0].barcode, code);
        QCOMPARE(cap.printer->lastLabels[1].lines.value(0), second);
        const QString text = test::pdfText(cap.printer->path());
        QVERIFY2(text.contains(first), qPrintable(text.left(300)));
        test::pdfScreenshot(cap.printer->path(), QStringLiteral("etichete_articole_cb"));

        // The ticks outlast the first print, so the other layout gets the same two articles, now
        // with the price as the second line.
        f->btnEticheta->click();
        QCOMPARE(cap.printer->lastLabels.size(), 2);
        QVERIFY(cap.printer->lastLabels[0].lines.value(1).startsWith(QStringLiteral("Pret: ")));
        test::pdfScreenshot(cap.printer->path(), QStringLiteral("etichete_articole"));
        test::keepScreenshot(f, QStringLiteral("listare_articol_etichete"));
        // The working rows belong to this connection only.
        QVERIFY(m_fx.scalar("select to_regclass('temp_articol_etichete') is null").toBool());
    }

    // choose() shows the picker as a modal window and returns the row that was current when OK was
    // clicked. The callback plays the user, so it is arranged first.
    void theDetailPickerGivesTheChosenDetail()
    {
        test::whenModal("TfrmDetaliu_articol", [](ui::Form* w) {
            test::ClosesOnExit closer{w};
            auto* f = qobject_cast<TfrmDetaliu_articol*>(w);
            QCOMPARE(test::gridColumn(f->cxGrid1, "detaliu_articol"),
                     (QStringList{"Ambalaj cadou", "Lot verificat", "Neambalat"}));
            // Moves to the middle row of the three, so a picker that simply returned its first or
            // last row would fail.
            QVERIFY(f->dsDetaliuArticol->locate("detaliu_articol", "Lot verificat"));
            test::keepScreenshot(f, QStringLiteral("detaliu_articol"));
            f->btnOk->click();
        });
        const auto row = nomenclatures::choose(QStringLiteral("TfrmDetaliu_articol"));
        // The result can be empty, so it is checked before it is dereferenced.
        QVERIFY(row);
        QCOMPARE(row->value("detaliu_articol").toString(), QStringLiteral("Lot verificat"));
    }
};

// The test class with Q_OBJECT is defined in this source file, so its moc output has to be
// included here, after the class.
YRK_TEST_MAIN(TstArticleAnalyses)
#include "tst_articleanalyses.moc"
