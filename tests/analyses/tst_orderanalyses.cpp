// The analyses of supplier orders and due dates on a supplier of their own:
// what each search writes into data_list or runs on the server, the rows
// it shows, and the frame's export, open and print on their windows.

#include "analysesfixture.h"

#include "analyses/orderanalyses.h"
#include "analysisframe/exportpair.h"
#include "analysisframe/gridprinter.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "support/pdfgridprinting.h"
#include "support/screenshot.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::analyses;

namespace {

// A note that delivered 4 of the 10 of the order's first line.
const char* const kLivrare = R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs)
values (date '2023-06-12', 'AVZ_F', 'AN-AVZ-1', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (date '2023-06-12', 'AVZ_F', 'AN-AVZ-1', 1, 'Cafea boabe Zarivo 1kg', 'KG', 4, 50, 9,
        date '2023-06-05', 'Cmd_F', 'AN-1', 1);
)";

// An invoice of 1000 due in two parts, 700 of it paid.
const char* const kFacturaCuScadente = R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, val_mon, val_mon_pl, data_scadenta)
values (date '2023-06-01', 'FactFI', 'AN-F1', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 1000, 700, date '2023-06-30'),
       (date '2023-06-15', 'OP_PL', 'AN-OP1', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 700, null, null);
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values (date '2023-06-15', 'OP_PL', 'AN-OP1', date '2023-06-01', 'FactFI', 'AN-F1', 700, 700);
insert into doc_scadenta (data_doc, tip_doc, nr_doc, data_scadenta, val_mon_scadenta)
values (date '2023-06-01', 'FactFI', 'AN-F1', date '2023-07-31', 400),
       (date '2023-06-01', 'FactFI', 'AN-F1', date '2023-06-30', 600);
)";

// Gives one string for each row whose keyField reads as key: the texts of the asked fields, joined
// by a space, in the order of the dataset. It walks the rows by index and compares the key as
// text, so the tests can pick out their own document among the others in the database. No matching
// row gives an empty list, which the due date test expects once the invoice is paid.
QStringList rowsOf(grid::DataGrid* g, const QStringList& fields, const QString& keyField, const QString& key)
{
    QStringList out;
    db::Dataset* ds = g->dataset();
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->valueAt(r, ds->field(keyField).index()).toString() != key)
            continue;
        QStringList cells;
        for (const QString& f : fields)
            cells << ds->valueAt(r, ds->field(f).index()).toString();
        out << cells.join(u' ');
    }
    return out;
}

} // namespace

// Qt Test calls init before each test slot and cleanup after it, so every test works between its
// own setUp and tearDown. Three tests insert kLivrare under the same note number and count on 4
// being delivered, which holds only while one test's note is gone before the next begins.
class TstOrderAnalyses : public QObject {
    Q_OBJECT
    test::AnalysesFixture m_fx;

private slots:
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void theMenuEntriesOpenTheirWindows()
    {
        const QStringList ids = {"Analiza Comenzi Furnizor", "Analiza rest de livrat pe comenzi Furnizor",
                                 "Analiza Comenzi furnizori AvzF FactFI", "Rest de Incasat Scadente Multiple",
                                 "Analiza descarcare 371 DuduZovuv"};
        // Counts the menu entries met in the table. The checks inside the loop run only for
        // entries that are there, so without the count at the end a missing entry would pass
        // unnoticed. An id listed twice in the table would also fail, as found would exceed the
        // number of ids.
        int found = 0;
        for (const auto& e : core::TfrmMenuFurnizor::dispatchTable()) {
            if (!ids.contains(e.id))
                continue;
            ++found;
            for (const QString& name : e.create) {
                ui::Form* f = ui::FormRegistry::instance().get(name);
                // Checked before the form is used: QVERIFY2 leaves the test on a null pointer and
                // names both the menu entry and the window that was not found.
                QVERIFY2(f, qPrintable(e.id + QStringLiteral(": ") + name));
                QCOMPARE(f->formName(), name);
                // The object name is the form name less its first letter, so TfrmMenu would become
                // frmMenu. The print test at the end looks for a name of this shape in the printed
                // page.
                QCOMPARE(f->objectName(), name.mid(1));
            }
        }
        QCOMPARE(found, ids.size());
    }

    void everyOrderWithItsLinesFromTheDateKeptOnce()
    {
        // The first showing starts the date this many days before the clock's today: 10 June less
        // 10 days is 31 May, the date checked below. Both values are set before the window is
        // shown because the showing reads them.
        core::gNrZilePrezentareDoc = 10;
        m_fx.clock().setNow(QDateTime(QDate(2023, 6, 10), QTime(9, 0)));
        auto* f = m_fx.window<TfrmAnalizaComenziFurnizor>("TfrmAnalizaComenziFurnizor");
        QVERIFY(f);
        f->show();
        QCOMPARE(f->dateEdit->date(), QDate(2023, 5, 31));
        f->dateEdit->setDate(QDate(2023, 6, 1));
        f->close();
        f->show();
        QCOMPARE(f->dateEdit->date(), QDate(2023, 6, 1)); // the user's date stays
        f->searchImage->click();
        // The search may put up a wait cursor, but none may be left once the click returns.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_fx.joined("select data_incep::text from data_list"), QStringLiteral("2023-06-01"));
        const QStringList nrs = test::gridColumn(f->cxGrid1, "nr_doc");
        QVERIFY(nrs.contains(QStringLiteral("AN-1")));
        QVERIFY(nrs.contains(QStringLiteral("OB-101"))); // later orders too
        // Moving to an order is what chooses the lines shown under it, so each check of the second
        // level comes after a locate on the orders.
        QVERIFY(f->result->locate("nr_doc", "AN-1"));
        QCOMPARE(f->result->value("val_cmd").toDouble(), 735.4); // 10 x 50 x 1.09 + 4 x 40 x 1.19
        QCOMPARE(f->result->value("week").toString(), QStringLiteral("2023-25"));
        QCOMPARE(test::gridColumn(f->cxGrid1Level2, "articol"),
                 (QStringList{"Cafea boabe Zarivo 1kg", "Set cafea cadou"}));
        // The value of the current line, the first of the two, with its tax: 10 x 50 x 1.09 = 545.
        // The other 190.4 of the order's 735.4 comes from the second line.
        QCOMPARE(f->dsDocPoz->value("valoare").toDouble(), 545.0);

        // Every order is listed, whatever the date: it bounds only the
        // lines shown under an order.
        const QString everyOrder = m_fx.joined("select nr_doc from view_cmdf order by data_doc, tip_doc, nr_doc");
        QCOMPARE(test::gridColumn(f->cxGrid1, "nr_doc").join(u'|'), everyOrder);
        // The order is of 5 June, so a start on 6 June leaves out both of its lines. The order
        // itself stays listed and its value stays 735.4, which shows that the total is not summed
        // from the lines on view.
        f->dateEdit->setDate(QDate(2023, 6, 6));
        f->search();
        QCOMPARE(test::gridColumn(f->cxGrid1, "nr_doc").join(u'|'), everyOrder);
        QVERIFY(f->result->locate("nr_doc", "AN-1"));
        QCOMPARE(f->result->value("val_cmd").toDouble(), 735.4);
        QCOMPARE(test::gridColumn(f->cxGrid1Level2, "articol"), QStringList{});
        QVERIFY(f->result->locate("nr_doc", "OB-101"));
        // The expected number is counted in the database with the same date bound, so the check
        // doesn't depend on how many lines the order happens to have.
        QCOMPARE(test::gridColumn(f->cxGrid1Level2, "articol").size(),
                 m_fx.joined("select count(*) from doc_poz where tip_doc = 'Cmd_F' and nr_doc = 'OB-101' "
                             "and data_doc >= date '2023-06-06'")
                     .toInt());
        test::keepScreenshot(f, QStringLiteral("analiza_comenzi_furnizor"));
    }

    // A filter typed key by key in the orders' filter row reads no lines:
    // the order and its lines stay until the typing pauses, then the lines
    // of the one order the filter leaves are read, once.
    void aFilterTypedOverTheOrdersReadsTheirLinesAtThePause()
    {
        core::gNrZilePrezentareDoc = 10;
        m_fx.clock().setNow(QDateTime(QDate(2023, 6, 10), QTime(9, 0)));
        auto* f = m_fx.window<TfrmAnalizaComenziFurnizor>("TfrmAnalizaComenziFurnizor");
        QVERIFY(f);
        f->show();
        f->dateEdit->setDate(QDate(2023, 6, 1));
        f->searchImage->click();
        QVERIFY(f->result->locate("nr_doc", "AN-1"));
        QCOMPARE(f->dsDocPoz->param("nr_doc").toString(), QStringLiteral("AN-1"));
        const QString to = QStringLiteral("OB-101");
        // The editor of a column in the filter row is found by its object name, which ends in the
        // column's index. The index is looked up from the field, so moving the column in the
        // layout does not break the test.
        auto* filter = f->cxGrid1->findChild<QLineEdit*>(
            QStringLiteral("filterRow_%1").arg(f->cxGrid1->columnOfField(QStringLiteral("nr_doc"))));
        QVERIFY(filter);
        filter->setFocus();
        {
            // Each count stands in a block of its own, so it covers just the steps beside it. The
            // queries the test makes for its own comparisons would otherwise be counted too.
            test::TripCount count;
            for (const QChar c : to) {
                QTest::keyClicks(filter, QString(c));
                // Half a pause goes by after each key. Over the six keys of OB-101 that adds up to
                // three whole pauses, yet nothing may be read, so each key has to start the wait
                // afresh.
                m_fx.clock().advance(ui::kTypingPauseMs / 2);
                QCoreApplication::processEvents();
            }
            QVERIFY(count.within(0));
        }
        QCOMPARE(test::gridColumn(f->cxGrid1, "nr_doc").join(u'|'), to);
        // The grid already shows only OB-101, while the current record and the parameter of the
        // lines are still on AN-1. The two are meant to differ until the pause is over.
        QCOMPARE(f->result->value("nr_doc").toString(), QStringLiteral("AN-1"));
        QCOMPARE(f->dsDocPoz->param("nr_doc").toString(), QStringLiteral("AN-1"));
        {
            test::TripCount count;
            // Half a pause had passed since the last key, so a whole one more takes the clock
            // beyond the limit. The parameter checked below shows that the one read allowed here
            // was for OB-101.
            m_fx.clock().advance(ui::kTypingPauseMs);
            QCoreApplication::processEvents();
            QVERIFY(count.within(1));
        }
        QCOMPARE(f->result->value("nr_doc").toString(), to);
        QCOMPARE(f->dsDocPoz->param("nr_doc").toString(), to);
        QCOMPARE(test::gridColumn(f->cxGrid1Level2, "articol").size(),
                 m_fx.joined("select count(*) from doc_poz where tip_doc = 'Cmd_F' and nr_doc = 'OB-101' "
                             "and data_doc >= date '2023-06-01'")
                     .toInt());
        filter->clear();
        f->close();
    }

    void restToDeliverKeepsEachTabsExportApart()
    {
        m_fx.exec(QString::fromLatin1(kLivrare));
        auto* f = m_fx.window<TfrmAnalizaRestDeLivratPeComenziFurnizor>("TfrmAnalizaRestDeLivratPeComenziFurnizor");
        f->show();
        f->searchButton->click();
        const QStringList cols = {"scv", "cant_comandata", "cant_livrata", "cant_rest_de_livrat", "val_rest_de_livrat"};
        QCOMPARE(rowsOf(f->cxGrid1, cols, "nr_cmd", "AN-1"), (QStringList{"1 10 4 6 300", "2 4 0 4 160"}));
        f->cxPageControl1->setCurrentIndex(1);
        // The second tab has its own button and grid, and its search is run separately from the
        // first tab's. It shows the same remainders, 6 and 4, by article.
        f->searchButton2->click();
        QCOMPARE(rowsOf(f->cxGrid2, {"articol", "cant_de_aprov", "cant_aprov", "rest_aprov"}, "nr_doc", "AN-1"),
                 (QStringList{"Cafea boabe Zarivo 1kg 10 4 6", "Set cafea cadou 4 0 4"}));

        QTemporaryDir dir;
        // The file name and the handling of the export dialog are arranged before the click,
        // because the dialog opens while the click is still running. The name is given without an
        // extension, and the label must show it with .csv added.
        m_fx.dialogs().answerFile(dir.filePath("versiunea2"));
        test::whenExportShownSaveCsv();
        f->exportPair2->exportButton->click();
        QCOMPARE(f->Label3->text(), dir.filePath("versiunea2.csv"));
        // The first tab's label still holds its three blanks, so the export of the second tab went
        // into Label3 alone.
        QCOMPARE(f->lblExportString->text(), QStringLiteral("   "));
        f->exportPair2->openButton->click();
        QCOMPARE(m_fx.shell().calls().size(), 1);
        QCOMPARE(m_fx.shell().calls().at(0).file, dir.filePath("versiunea2.csv"));
        // The first tab's blanks name no file.
        f->openExport();
        QCOMPARE(m_fx.shell().calls().size(), 1);
        test::keepScreenshot(f, QStringLiteral("analiza_rest_de_livrat_v2"));
        f->close();
        // Closing the window must also close its query, so that no rows are kept open behind a
        // hidden window.
        QVERIFY(!f->result->isOpen());
    }

    void ordersAgainstNotesAndTheirWordingOfAMissingApplication()
    {
        m_fx.exec(QString::fromLatin1(kLivrare));
        auto* f = m_fx.window<QueryAnalysis>("TfrmAnalizaComenziFiAvzFFactFI");
        QVERIFY(f);
        // This window has no print button and the pointer is null, so code shared through
        // QueryAnalysis has to test it before use.
        QVERIFY(!f->printButton);
        f->show();
        f->searchButton->click();
        // The order with tax is 735.4. The note delivered 4 x 50 x 1.09 = 218, which leaves 517.4,
        // and its number is shown beside the order.
        QCOMPARE(rowsOf(f->cxGrid1, {"val_cmd_f", "val_avz", "rest", "nr_avz_fact"}, "nr_doc", "AN-1"),
                 QStringList{"735.4 218 517.4 AN-AVZ-1"});
        // The shell is made to answer 31 for the next opening, and the window has to turn that
        // answer into a message for the user.
        m_fx.shell().setResult(31);
        f->lblExportString->setText(QStringLiteral("/tmp/comenzi.xlsx"));
        QString raised;
        try {
            // Called directly and not through the button, because Qt does not support exceptions
            // passing out of a slot called by a signal. If nothing is thrown, raised stays empty
            // and the comparison fails.
            f->openExport();
        } catch (const db::UserError& e) {
            raised = e.message();
        }
        QCOMPARE(raised, QStringLiteral("Nu exista nicio aplicatie asociata acestui tip de fisier!"));
    }

    void dueDatesAreRebuiltOnEveryView()
    {
        m_fx.exec(QString::fromLatin1(kFacturaCuScadente));
        auto* f = m_fx.window<QueryAnalysis>("TfrmRestdeIncasatScadenteMultiple");
        f->show();
        QCOMPARE(f->searchButton->text(), QStringLiteral("Vizualizeaza"));
        f->searchButton->click();
        // What was paid goes to the earliest due date first.
        const QStringList cols = {"scv", "data_scadenta", "val_mon_scadenta", "incasari", "rest", "rest_mon_com"};
        // The 700 paid covers the 600 due on 30 June and leaves 100 for the 400 due on 31 July, so
        // 300 remains there. The last column is the rest of the whole invoice, 1000 - 700 = 300,
        // and repeats on both rows. The due dates were inserted with July first, so scv 1 on June
        // shows that they are numbered by date.
        QCOMPARE(rowsOf(f->cxGrid1, cols, "nr_doc", "AN-F1"),
                 (QStringList{"1 2023-06-30 600 600 0 300", "2 2023-07-31 400 100 300 300"}));
        test::keepScreenshot(f, QStringLiteral("rest_scadente_multiple"));

        // Paid in full: the next view no longer lists it.
        m_fx.exec("update doc set val_mon_pl = 1000 where nr_doc = 'AN-F1';"
                  "update doc set val_mon = 1000 where nr_doc = 'AN-OP1';"
                  "update doc_fin set val_fin = 1000, val_com = 1000 where nr_doc_fin = 'AN-OP1'");
        f->searchButton->click();
        QCOMPARE(rowsOf(f->cxGrid1, cols, "nr_doc", "AN-F1"), QStringList());
        // The rows are kept in a table that each view fills again. An old row left there would
        // show a paid invoice as due, so the table is checked as well as the grid.
        QCOMPARE(m_fx.scalar("select count(*) from rest_curent_sc where nr_doc = 'AN-F1'").toInt(), 0);
    }

    void dischargeOfTheGoodsAccountReadsUpToTheDate()
    {
        m_fx.clock().setNow(QDateTime(QDate(2025, 3, 4), QTime(8, 0)));
        auto* f = m_fx.window<QueryAnalysis>("TfrmAnaliza371_duduzovuv");
        f->show();
        QCOMPARE(f->dateEdit->date(), QDate(2025, 3, 4));
        // Unlike the orders window, which keeps the user's date, this one goes back to today when
        // shown again. The date chosen here must therefore reach data_list through the search and
        // must not survive the closing.
        f->dateEdit->setDate(QDate(2024, 12, 31));
        f->searchButton->click();
        QCOMPARE(m_fx.joined("select data_sf::text from data_list"), QStringLiteral("2024-12-31"));
        // The grid gives dates as text with the day first, which does not sort by time: 05.01.2025
        // would come before 31.12.2024. They are turned into dates before being compared.
        for (const QString& d : test::gridColumn(f->cxGrid1, "data_doc"))
            QVERIFY2(QDate::fromString(d, QStringLiteral("dd.MM.yyyy")) <= QDate(2024, 12, 31), qPrintable(d));
        // Every showing starts on today again.
        f->close();
        f->show();
        QCOMPARE(f->dateEdit->date(), QDate(2025, 3, 4));
        QVERIFY(f->layoutButton);
    }

    void printTitlesTheGridWithTheWindowsName()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("grid.pdf");
        // Printing goes into the PDF for as long as this object lives, so it is made before the
        // print button is clicked and stays until the test ends.
        const test::PdfGridPrinting printing(pdf);
        m_fx.exec(QString::fromLatin1(kLivrare));
        auto* f = m_fx.window<TfrmAnalizaRestDeLivratPeComenziFurnizor>("TfrmAnalizaRestDeLivratPeComenziFurnizor");
        f->show();
        f->searchButton2->click();
        f->printButton2->click();
        const QString text = test::pdfText(pdf);
        // The title is the window's object name, without the leading T of its form name. On
        // failure the first 300 characters of the page are shown.
        QVERIFY2(text.contains(QStringLiteral("frmAnalizaRestDeLivratPeComenziFurnizor")), qPrintable(text.left(300)));
        QVERIFY(text.contains(QStringLiteral("RestAprov")));
        test::pdfScreenshot(pdf, QStringLiteral("print_rest_de_livrat"));
    }
};

// A class with Q_OBJECT declared in a .cpp has its moc output included there as well, after the
// class, since that output needs the full declaration.
YRK_TEST_MAIN(TstOrderAnalyses)
#include "tst_orderanalyses.moc"
