// Stock movements, balances and stock sheets of the demo hardware store
// (warehouses SL1, SL2; July 2019): each code from its row, the filter
// condition bound as values, the transfers' own condition, the workbook
// variants, the numeric order of article codes, the form left open for the
// catalogue's next code, and the lists a code does not offer.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportdata.h"
#include "platform/xlsx/reader.h"
#include "reports/frmraport.h"
#include "stocklistsfixture.h"
#include "suite_lists/stock/frmliststoc_miscari.h"
#include "suite_lists/stock/frmliststoc_miscari_pi_pa.h"
#include "suite_lists/stock/frmliststoc_stoccrt.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <tuple>

using namespace yrk;
using suite_lists::TfrmListStoc_Miscari;
using test::pick;
using test::rowsOf;
using test::sorted;

namespace {

// Both ends of the period are inclusive dates. The July expectations further down hold for exactly
// this span, so moving either bound changes the opening, entry and exit quantities of the balances
// as well as the rows of the movement lists.
const QDate kJul1(2019, 7, 1);
const QDate kJul31(2019, 7, 31);

} // namespace

// Qt Test calls the private slots by name, and a slot ending in _data feeds its rows to the slot
// of the same name without the suffix. The two private helpers stay outside the slots section
// because Qt Test would otherwise run an argument-less one as a test.
class TestStocMiscari : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterCondition_data();
    void filterCondition();
    void showingSetsListsForTheCode_data();
    void showingSetsListsForTheCode();

    void eachCode_data();
    void eachCode();
    void transfersIgnoreThePicks();
    void articleCodesInNumericOrder_data();
    void articleCodesInNumericOrder();
    void withoutMovement_data();
    void withoutMovement();
    void stockSheetClosesEachLine_data();
    void stockSheetClosesEachLine();
    void balanceClosesAtTheStockOfTheMonthsEnd();
    void workbooks_data();
    void workbooks();
    void messageCodesKeepTheFormOpen();
    void secondCodeFromTheOpenForm();
    void listNotOfferedNarrowsNothing();
    void fromTheCatalogue();

    void purchaseAndRetail_data();
    void purchaseAndRetail();
    void purchaseAndRetailWorkbookHasNoChooser();

private:
    TfrmListStoc_Miscari& form(const QString& code);
    void run(TfrmListStoc_Miscari& f);

    // Owns the whole environment of one test run. m_fx is a plain pointer into it, so it is valid
    // only between init() and cleanup().
    std::unique_ptr<test::StockListsFixture> m_stock;
    test::ReportsFixture* m_fx = nullptr; // m_stock's
};

// Qt Test runs this before each test function and again before each data row, so recorded reports
// and messages start from a new fixture every time. That is why the tests can compare
// runner().count() with absolute numbers.
void TestStocMiscari::init()
{
    m_stock = std::make_unique<test::StockListsFixture>();
    m_fx = &m_stock->reports();
}

// The borrowed pointer is cleared before its owner is destroyed, so nothing can reach a dead
// fixture through m_fx. Qt Test also calls this when a check has failed and the test function
// returned early.
void TestStocMiscari::cleanup()
{
    m_fx = nullptr;
    m_stock.reset();
}

// Goes through the fixture with a report code and the form's registry name, and returns the form
// prepared for that code. The reference must not be kept past the end of the test, when the
// fixture goes away.
TfrmListStoc_Miscari& TestStocMiscari::form(const QString& code)
{
    return m_stock->form<TfrmListStoc_Miscari>(code, "TfrmListStoc_Miscari");
}

// Sets the dates itself because the form resets its period to the accounting month at each
// showing; a test that needs another period sets the pickers and clicks on its own. The click runs
// its handler before returning, so the recorded report, message or file can be checked straight
// afterwards.
void TestStocMiscari::run(TfrmListStoc_Miscari& f)
{
    f.DateTimePicker1->setDate(kJul1);
    f.DateTimePicker2->setDate(kJul31);
    f.BitBtn2->click();
}

// ---------------------------------------------------------------------------

void TestStocMiscari::filterCondition_data()
{
    using F = QList<TfrmListStoc_Miscari::Filter>;
    // The type given here must be the one named in QFETCH, since Qt Test checks the column's type
    // when fetching. The local alias F, repeated in both functions, keeps the two in step.
    QTest::addColumn<F>("filters");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("values");
    // Columns with no picked values add no condition, and with nothing at all picked the clause
    // still has to be valid SQL, hence "where true". The trailing spaces are part of the
    // expectation because the strings are compared exactly.
    QTest::newRow("nothing picked") << F{{"magazie_sursa", {}}, {"tip_doc", {}}} << "where true  " << QStringList{};
    // Values of one column are joined with "or", the columns with "and". Placeholders are the
    // column name plus a number that starts at 1 for each column: one warehouse gives
    // magazie_sursa1, two types give tip_doc1 and tip_doc2.
    QTest::newRow("a warehouse and two types")
        << F{{"magazie_sursa", {"M1"}}, {"tip_doc", {"NIR", "BC"}}}
        << "where (magazie_sursa=:magazie_sursa1 ) and ( tip_doc=:tip_doc1 or tip_doc=:tip_doc2 )"
        << QStringList{"M1", "NIR", "BC"};
    // An empty column in front must not leave a dangling "and": the clause opens directly with the
    // types.
    QTest::newRow("types alone") << F{{"magazie_sursa", {}}, {"tip_doc", {"NIR", "BC"}}}
                                 << "where (  tip_doc=:tip_doc1 or tip_doc=:tip_doc2 )" << QStringList{"NIR", "BC"};
    // The apostrophe of D'ALE appears among the bound values and nowhere in the SQL text, so it
    // cannot end a string literal there.
    QTest::newRow("an order with an apostrophe and an account")
        << F{{"com_int", {"D'ALE"}}, {"conts_stoc", {"371"}}}
        << "where (  com_int=:com_int1 ) and ( conts_stoc=:conts_stoc1 )" << QStringList{"D'ALE", "371"};
}

void TestStocMiscari::filterCondition()
{
    using F = QList<TfrmListStoc_Miscari::Filter>;
    QFETCH(F, filters);
    QFETCH(QString, condition);
    QFETCH(QStringList, values);
    // Filled by filterCondition() as a side effect while the text is returned. Both are checked,
    // since a correct clause with values bound in the wrong order or missing would still select
    // the wrong rows.
    db::Params params;
    QCOMPARE(TfrmListStoc_Miscari::filterCondition(filters, params), condition);
    QStringList bound;
    for (const auto& item : params.items())
        bound << item.value.toString();
    QCOMPARE(bound, values);
}

void TestStocMiscari::showingSetsListsForTheCode_data()
{
    QTest::addColumn<QString>("code");
    // Stands for three widgets at once: the warehouse list, the work point list and the box cha
    // are expected to appear and disappear together.
    QTest::addColumn<bool>("lists");
    QTest::addColumn<bool>("types");
    QTest::addColumn<bool>("orders");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("excelBox");
    QTest::newRow("LMiscR5") << "LMiscR5" << true << true << true << false << true;
    QTest::newRow("LBCDest") << "LBCDest" << true << false << true << false << true;
    QTest::newRow("LBalV") << "LBalV" << true << false << false << true << true;
    // The one row here that offers every list, which is also why this code is the one chosen for
    // the screenshot in the test function.
    QTest::newRow("LBalMagContC") << "LBalMagContC" << true << true << true << true << true;
    QTest::newRow("Lcontrt") << "Lcontrt" << true << true << true << false << false;
    // No list is offered at all, so other tests must look at the list's visibility before picking
    // from it, as eachCode() does.
    QTest::newRow("LTrasabilitate") << "LTrasabilitate" << false << false << false << false << true;
}

void TestStocMiscari::showingSetsListsForTheCode()
{
    QFETCH(QString, code);
    QFETCH(bool, lists);
    QFETCH(bool, types);
    QFETCH(bool, orders);
    QFETCH(bool, accounts);
    QFETCH(bool, excelBox);
    TfrmListStoc_Miscari& f = form(code);
    // isVisibleTo() asks whether the widget would show if the form did, so the result depends on
    // the widget's own state and its parents up to the form, not on whether a window is really on
    // screen.
    QCOMPARE(f.lstmagazie->isVisibleTo(&f), lists);
    QCOMPARE(f.lstPunct_lucru->isVisibleTo(&f), lists);
    QCOMPARE(f.cha->isVisibleTo(&f), lists);
    QCOMPARE(f.lstTip_doc->isVisibleTo(&f), types);
    QCOMPARE(f.Label4->isVisibleTo(&f), types);
    QCOMPARE(f.lstcom_int->isVisibleTo(&f), orders);
    QCOMPARE(f.lstcont->isVisibleTo(&f), accounts);
    QCOMPARE(f.chbxls->isVisibleTo(&f), excelBox);
    // The period is the accounting month at every showing.
    const QDate co = core::gDataCoContabilitate;
    QCOMPARE(f.DateTimePicker1->date(), co);
    // One month on and one day back gives the last day whatever the month's length: from 1 July
    // 2019 to 1 August, then 31 July.
    QCOMPARE(f.DateTimePicker2->date(), co.addMonths(1).addDays(-1));
    QCOMPARE(f.Label3->text(), QString("Filtru Magazie"));
    QCOMPARE(f.Label7->text(), QString("Filtru Cont"));
    // Exactly one match proves two things: the list was filled, and a value was not entered twice
    // when the lists are loaded.
    QVERIFY(f.lstTip_doc->findItems("NIR", Qt::MatchExactly).size() == 1);
    QVERIFY(f.lstcom_int->findItems("SL-AMENAJARE", Qt::MatchExactly).size() == 1);
    // Optional output for looking at the form: without the environment variable nothing is written
    // and the test's result is the same.
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty() && code == "LBalMagContC") {
        f.resize(1100, 520);
        f.grab().save(dir + "/TfrmListStoc_Miscari.png");
    }
}

// ---------------------------------------------------------------------------

void TestStocMiscari::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");

    // The two movement datasets differ in what they hold: the name ending in _e mostly carries
    // exits here, the other one both directions. Expecting the wrong one makes the lookup by
    // connection name fail for that code.
    const QString me = "RvDSCview_stoc_misc_e";
    const QString m = "RvDSCview_stoc_misc";
    const QStringList cols{"tip_doc", "nr_doc", "articol", "cant"};
    // Rows are the column values joined with '|' in the order of the columns list, quantities with
    // three decimals. Each line must follow the columns given in the same add() call, or the
    // comparison fails on format alone.
    const QStringList exits{"BC|SL-B1|Diblu nylon 8mm|200.000", "BC|SL-B1|Surub inox M6|30.000"};
    const QStringList all = sorted(exits + QStringList{"NP|SL-P1|Vopsea alba 5L|4.000"});
    const QStringList entries{"NP|SL-P1|Vopsea alba 5L|4.000"};
    // The code doubles as the row's tag, so a failure names the report and a single one can be run
    // from the command line by that tag. Tags should therefore stay distinct.
    const auto add = [](const char* code, const char* project, const char* layout, const QString& conn,
                        const QStringList& columns, const QStringList& rows) {
        QTest::newRow(code) << code << project << layout << conn << columns << rows;
    };
    add("Lcontr", "Rv_LContr", "Report1", me, cols, exits);
    add("Lcontrt", "Rv_Stoc_Miscari", "Report1", me, cols, exits);
    add("LContContrC", "Rv_Stoc_Miscari", "Report2", me, cols, exits);
    add("LMagContrC", "Rv_Stoc_Miscari", "Report3", me, cols, exits);
    add("LContrC", "Rv_Stoc_Miscari", "Report4", me, cols, exits);
    // No rows are expected for the period, yet eachCode() still wants the report to be run and its
    // text to contain the period and the "Total general" line. An empty result is printed, not
    // skipped.
    add("LTransferuriD", "Rv_Stoc_Miscari", "Report5", me, cols, {});
    add("LTransferuriC", "Rv_Stoc_Miscari", "Report6", me, cols, {});
    add("LBCDest", "Rv_LBcdestD", "Report1", me, cols, exits);
    add("LCentrConsMatDest", "Rv_LCentrConsMatDest", "Report1", me, cols, exits);
    add("LConsMatDestCom", "Rv_LConsMatDestCom", "Report1", m, cols, all);
    add("LMiscR3", "Rv_LSahContMatCentr", "Report1", m, cols, all);
    add("LMiscR1", "Rv_LSahContMat", "Report1", m, cols, all);
    add("LMiscR9", "Rv_LMiscR9", "Report1", m, cols, all);
    add("LMiscR11", "Rv_LMiscR11", "Report1", m, cols, all);
    add("LMiscR10", "Rv_LMiscR10", "Report1", m, cols, all);
    add("LMiscR5", "Rv_LMiscR5", "Report1", m, cols, all);
    add("LMiscR6", "Rv_LMiscR6", "Report1", m, cols, all);
    // Picks the same dataset as LMiscR6 but expects the entry alone: the code's own condition
    // drops the two exits.
    add("LMiscR14", "Rv_LMiscR14", "Report1", m, cols, entries);
    // Its columns come from the movements of both directions.
    add("LMiscR", "Rv_LMiscR", "Report1", me, cols, all);
    add("LMiscR2", "Rv_LMiscR2", "Report1", me, cols, exits);
    add("LMiscR13", "Rv_LMiscR13", "Report1", m, cols, entries);
    // Shares the column list of the movement reports although it reads another dataset, and has no
    // rows in July. With an empty list the columns do not influence the comparison.
    add("LNirAdMag", "Rv_Nir_Adaos_comercial", "LNirAdMag", "RvDSCview_nir_adaos_comercial", cols, {});
    // The handed-over paint and the materials its lot consumed, per input lot.
    add("LTrasabilitate", "Rv_Trasabilitate", "Report1", "RvDSCTrasabilitate",
        {"produs", "lot", "lotm", "articol", "cantm"},
        {"Vopsea alba 5L|LOT-SL1|SL-N1|Diblu nylon 8mm|200.000", "Vopsea alba 5L|LOT-SL1|SL-N1|Surub inox M6|30.000"});

    const QString b = "RvDSCview_stoc_la_data_balanta_ampuc";
    const QStringList balCols{"magazie_sursa", "articol", "pret",           "cant_sold_init",
                              "cant_i",        "cant_e",  "cant_sold_final"};
    // In each line the closing stock is opening plus entries minus exits: plugs 1000 + 0 - 200 =
    // 800, screws 100 + 0 - 30 = 70. Price is part of the key, so the paint of SL1 has two lines,
    // 10 left at 50.000 and 4 received at 60.000, which must not be merged into 14.
    const QStringList balance{"SL1|Diblu nylon 8mm|0.100|1000.000|0.000|200.000|800.000",
                              "SL1|Surub inox M6|2.000|100.000|0.000|30.000|70.000",
                              "SL1|Vopsea alba 5L|50.000|10.000|0.000|0.000|10.000",
                              "SL1|Vopsea alba 5L|60.000|0.000|4.000|0.000|4.000",
                              "SL2|Surub inox M6|2.500|40.000|0.000|0.000|40.000",
                              "SL2|Vopsea alba 5L|55.000|5.000|0.000|0.000|5.000"};
    add("LBalV", "Rv_lStocBalVer", "LBalV", b, balCols, balance);
    add("LBalV_SUMCANT", "Rv_lStocBalVer", "LBalV_SUMCANT", b, balCols, balance);
    // The only balance code here that reads a different dataset. It must still give the same six
    // lines, so the two sources have to agree on the quantities.
    add("LBalV_Data_Ies", "Rv_lStocBalVer", "LBalV_Data_Ies", "Rvview_stoc_la_data_balanta_data_ies", balCols, balance);
    add("LBalMagCodPID", "Rv_lStocBalVer", "LBalMagCodPID", b, balCols, balance);
    add("LBalMagCodPVD", "Rv_lStocBalVer", "LBalMagCodPVD", b, balCols, balance);
    add("LBalContMagC", "Rv_lStocBalVer", "LBalContMagC", b, balCols, balance);
    add("LBalContMagPI_PA", "Rv_lStocBalVer", "LBalContMagPI_PA", b, balCols, balance);
    add("LBalMagPI_PA", "Rv_lStocBalVer", "LBalMagPI_PA", b, balCols, balance);
    add("LBalMagContC", "Rv_lStocBalVer", "LBalMagContC", b, balCols, balance);
    add("LCentrCont", "Rv_LCentrCont", "Report1", b, balCols, balance);
    const QString f = "RVDSCview_stoc_la_data_balanta_fisa";
    // An opening line per price, then the period's movements.
    add("LFisaMg", "Rv_LFisaMagArtPret", "Report3", f,
        {"magazie_sursa", "articol", "sortare", "nr_doc", "cant_sold_final"},
        sorted({"SL1|Diblu nylon 8mm|0.000||1000.000", "SL1|Diblu nylon 8mm|1.000|SL-B1|-200.000",
                "SL1|Surub inox M6|0.000||100.000", "SL1|Surub inox M6|1.000|SL-B1|-30.000",
                "SL1|Vopsea alba 5L|0.000||10.000", "SL1|Vopsea alba 5L|0.000||0.000",
                "SL1|Vopsea alba 5L|1.000|SL-P1|4.000", "SL2|Surub inox M6|0.000||40.000",
                "SL2|Vopsea alba 5L|0.000||5.000"}));
    // Prices merged: one opening line per article.
    add("LFisaCantArt", "Rv_LFisaMagArtPret", "FisaCantArt", f,
        {"magazie_sursa", "articol", "nr_doc", "cant_sold_final"},
        sorted({"SL1|Diblu nylon 8mm||1000.000", "SL1|Diblu nylon 8mm|SL-B1|-200.000", "SL1|Surub inox M6||100.000",
                "SL1|Surub inox M6|SL-B1|-30.000", "SL1|Vopsea alba 5L||10.000", "SL1|Vopsea alba 5L|SL-P1|4.000",
                "SL2|Surub inox M6||40.000", "SL2|Vopsea alba 5L||5.000"}));
    // The screws of SL1 were consumed in July (and again after it): they moved.
    add("LNeMisc", "rv_Stoc_NeMisc", "LNeMisc", "Rvdsstoc_fara_miscari",
        {"magazie_sursa", "articol", "nr_doc", "cant_sold"},
        {"SL1|Vopsea alba 5L|SL-N1|10.000", "SL1|Vopsea alba 5L|SL-P1|4.000", "SL2|Surub inox M6|SL-N2|40.000",
         "SL2|Vopsea alba 5L|SL-N2|5.000"});
}

void TestStocMiscari::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    TfrmListStoc_Miscari& f = form(code);
    // Picking the two warehouses keeps the other warehouses of the database out of the expected
    // rows. LTrasabilitate offers no warehouse list, so its rows have to come out right without a
    // pick.
    if (f.lstmagazie->isVisibleTo(&f))
        pick(f.lstmagazie, {"SL1", "SL2"});
    run(f);
    // Checked before the report itself, so that a message raised by the form is shown as the cause
    // of the failure instead of a bare wrong count.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, "rpt_yrk\\" + project + ".rav");
    QCOMPARE(req.layout, layout);
    // Both sides are sorted, so this comparison says nothing about the order of the printed rows;
    // the order is covered by articleCodesInNumericOrder().
    QCOMPARE(sorted(rowsOf(req.connection(connection), columns)), sorted(rows));
    // The period also travels to the report as a one-row dataset of its own, separately from the
    // filtered rows. Checking both bounds ensures the printed heading and the data speak of the
    // same dates.
    QCOMPARE(req.connection("RvDSCData_list")->value(0, "data_incep").toDate(), kJul1);
    QCOMPARE(req.connection("RvDSCData_list")->value(0, "data_sf").toDate(), kJul31);
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains("Perioada: 01.07.2019 - 31.07.2019"), qPrintable(text));
    QVERIFY2(text.contains("Total general"), qPrintable(text));
    // The form stays open for the next code.
    QVERIFY(f.isVisible());
}

void TestStocMiscari::transfersIgnoreThePicks()
{
    TfrmListStoc_Miscari& f = form("LTransferuriD");
    pick(f.lstmagazie, {"SL1"});
    run(f);
    QCOMPARE(m_fx->runner().count(), 1);
    // Looks at the SQL the form left in its dataset, because July has no transfers and the rows
    // alone could not tell whether the pick was ignored. The text "magazie_sursa=" is how
    // filterCondition() writes a warehouse condition, so its absence shows that the pick was not
    // added.
    db::Dataset* ds = f.dataset("dsview_stoc_misc_e");
    QVERIFY2(ds->sql().contains("where view_stoc_misc_e.tip_doc = 'BT' "), qPrintable(ds->sql()));
    QVERIFY(!ds->sql().contains("magazie_sursa="));
}

void TestStocMiscari::articleCodesInNumericOrder_data()
{
    QTest::addColumn<QStringList>("codes"); // of the screws, the paint and the plugs
    QTest::addColumn<QStringList>("order");
    // Sorted as text these would come out as 10, 100, 2.
    QTest::newRow("2, 10 and 100") << QStringList{"2", "10", "100"}
                                   << QStringList{"2|Surub inox M6", "10|Vopsea alba 5L", "100|Diblu nylon 8mm"};
    // Seven digits read whole, not as their first six.
    QTest::newRow("longer than six digits")
        << QStringList{"2000000", "300000", "100"}
        << QStringList{"100|Diblu nylon 8mm", "300000|Vopsea alba 5L", "2000000|Surub inox M6"};
    // As text the order would be 1234567, 12345678, 9, so this row tells a numeric order from an
    // alphabetic one at both ends.
    QTest::newRow("eight digits and one")
        << QStringList{"12345678", "9", "1234567"}
        << QStringList{"9|Vopsea alba 5L", "1234567|Diblu nylon 8mm", "12345678|Surub inox M6"};
}

void TestStocMiscari::articleCodesInNumericOrder()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, order);
    // Parallel to the codes column: codes[i] is given to articles[i]. Changing the order here
    // silently changes the meaning of every data row.
    const QStringList articles{"Surub inox M6", "Vopsea alba 5L", "Diblu nylon 8mm"};
    for (int i = 0; i < articles.size(); ++i) {
        core::dmYRK->conYRK->exec(QStringLiteral("update articol set cod_art = :cod where articol = :articol"),
                                  {{"cod", codes[i]}, {"articol", articles[i]}});
    }
    for (const char* code : {"LBalMagCodPID", "LBalMagCodPVD"}) {
        // Both codes run within one test function, so the fixture is not renewed between them;
        // without clearing, the count after the second report would be 2.
        m_fx->runner().clear();
        TfrmListStoc_Miscari& f = form(code);
        pick(f.lstmagazie, {"SL1"});
        // The account pick leaves one line per article. The 4 paints from SL-P1 are valued under
        // account 345, and without the pick the paint would show up twice in the expected order.
        pick(f.lstcont, {"371"});
        run(f);
        // The rows are compared without sorted(), unlike in the other tests, because their order
        // is the very thing being tested.
        QCOMPARE(m_fx->runner().count(), 1);
        QCOMPARE(
            rowsOf(m_fx->runner().lastRequest().connection("RvDSCview_stoc_la_data_balanta_ampuc"), {"cod", "articol"}),
            order);
    }
}

void TestStocMiscari::withoutMovement_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");
    // The screws of SL1 were consumed on 15 July and 20 August, the plugs on 15 July.
    QTest::newRow("July") << kJul1 << kJul31
                          << QStringList{"SL1|Vopsea alba 5L|SL-N1|10.000", "SL1|Vopsea alba 5L|SL-P1|4.000",
                                         "SL2|Surub inox M6|SL-N2|40.000", "SL2|Vopsea alba 5L|SL-N2|5.000"};
    // The plugs come back once nothing of them is consumed in the period, with the 800 left after
    // July. The screws of SL1 stay out because of 20 August.
    QTest::newRow("August") << QDate(2019, 8, 1) << QDate(2019, 8, 31)
                            << QStringList{"SL1|Diblu nylon 8mm|SL-N1|800.000", "SL1|Vopsea alba 5L|SL-N1|10.000",
                                           "SL1|Vopsea alba 5L|SL-P1|4.000", "SL2|Surub inox M6|SL-N2|40.000",
                                           "SL2|Vopsea alba 5L|SL-N2|5.000"};
    // With no consumption in the period every line in stock is listed. The screws stand at 20: 100
    // less 30 in July leaves 70, and the August consumption took another 50.
    QTest::newRow("September") << QDate(2019, 9, 1) << QDate(2019, 9, 30)
                               << QStringList{"SL1|Diblu nylon 8mm|SL-N1|800.000", "SL1|Surub inox M6|SL-N1|20.000",
                                              "SL1|Vopsea alba 5L|SL-N1|10.000",   "SL1|Vopsea alba 5L|SL-P1|4.000",
                                              "SL2|Surub inox M6|SL-N2|40.000",    "SL2|Vopsea alba 5L|SL-N2|5.000"};
}

// A line is without movement when nothing of it was consumed in the period;
// the list agrees with the consumptions read straight from the stock links.
void TestStocMiscari::withoutMovement()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    TfrmListStoc_Miscari& f = form("LNeMisc");
    // run() is not used here because it would overwrite the row's period with July.
    f.DateTimePicker1->setDate(from);
    f.DateTimePicker2->setDate(to);
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportData* list = m_fx->runner().lastRequest().connection("Rvdsstoc_fara_miscari");
    QCOMPARE(sorted(rowsOf(list, {"magazie_sursa", "articol", "nr_doc", "cant_sold"})), sorted(rows));
    // A second route to the same answer that bypasses the report's dataset. It takes the period
    // from data_list and not from the test's variables, so it has to follow the click. Its
    // "document|article" text matches the format rowsOf() gives for nr_doc and articol below.
    const QStringList moved = m_fx->column(
        QStringLiteral("select distinct nr_doc_i || '|' || p.articol from doc_poz_stoc s join doc_poz p"
                       " on p.data_doc = s.data_doc_i and p.tip_doc = s.tip_doc_i and p.nr_doc = s.nr_doc_i"
                       " and p.scv = s.scv_i cross join data_list where s.data_doc_e between data_list.data_incep and "
                       "data_list.data_sf"));
    for (const QString& line : rowsOf(list, {"nr_doc", "articol"}))
        QVERIFY2(!moved.contains(line), qPrintable(line));
}

void TestStocMiscari::stockSheetClosesEachLine_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("July") << kJul1 << kJul31;
    QTest::newRow("August") << QDate(2019, 8, 1) << QDate(2019, 8, 31);
    // A span over several months puts openings, entries and exits of different months on one
    // sheet, which the single months do not exercise.
    QTest::newRow("the year") << QDate(2019, 1, 1) << QDate(2019, 12, 31);
}

// The stock sheet closes every line (opening + entries - exits) and, per
// warehouse, article and price, ends at the stock balance's closing stock.
void TestStocMiscari::stockSheetClosesEachLine()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    m_fx->runner().setRendering(true);
    TfrmListStoc_Miscari& f = form("LFisaMg");
    pick(f.lstmagazie, {"SL1", "SL2"});
    f.DateTimePicker1->setDate(from);
    f.DateTimePicker2->setDate(to);
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportData* sheet = m_fx->runner().lastRequest().connection("RVDSCview_stoc_la_data_balanta_fisa");
    test::keepPrintout(m_fx->runner().lastRequest(),
                       QStringLiteral("LFisaMg %1").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(sheet->rowCount() > 0);
    QMap<QString, double> closing;
    // Adding up the closing column works because a movement line carries only its own change, not
    // a running balance. For the plugs in July that is 1000 - 200 = 800, the balance's closing
    // stock.
    for (int r = 0; r < sheet->rowCount(); ++r) {
        const double opening = sheet->value(r, "cant_sold_init").toDouble();
        const double in = sheet->value(r, "cant_i").toDouble();
        const double out = sheet->value(r, "cant_e").toDouble();
        QCOMPARE(sheet->value(r, "cant_sold_final").toDouble(), opening + in - out);
        const QString key = rowsOf(sheet, {"magazie_sursa", "articol", "pret"}).at(r);
        closing[key] += sheet->value(r, "cant_sold_final").toDouble();
    }
    QStringList listed;
    // Three decimals match the FM9999990.000 format of the query below; any other precision would
    // make equal quantities differ as text.
    for (auto it = closing.cbegin(); it != closing.cend(); ++it)
        listed << it.key() + u'|' + QString::number(it.value(), 'f', 3);
    // Queried after the click because the view depends on the period stored in data_list. Grouping
    // by price sums an article's lines of equal price, the same key as the map above.
    const QStringList balance = m_fx->column(
        QStringLiteral("select magazie_sursa || '|' || articol || '|' || to_char(pret, 'FM9999990.000') || '|'"
                       " || to_char(sum(cant_sold_final), 'FM9999990.000') from view_stoc_la_data_balanta_ampuc"
                       " where magazie_sursa in ('SL1', 'SL2') group by magazie_sursa, articol, pret"));
    QCOMPARE(sorted(listed), sorted(balance));

    // Every price of an article heads its own lines and closes with its own stock.
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains("Stoc final"), qPrintable(text));
    QVERIFY2(text.contains("Articol: Vopsea alba 5L (BUC)  Pret: 50,0000"), qPrintable(text));
    QVERIFY2(text.contains("Articol: Vopsea alba 5L (BUC)  Pret: 60,0000"), qPrintable(text));
    QVERIFY2(text.contains("Sold Vopsea alba 5L la pretul 60,0000"), qPrintable(text));
}

// Every month of the demo's stock: the balance's closing value per warehouse,
// article and stock account is the stock's value at the month's end (each
// lot's quantity times its cost, rounded to the ban), and its opening the
// stock's value at the month before's end. Two lots of one cost (two lines of
// one receipt) are valued each on its own in both: a balance that rounded the
// two lots' quantity times the cost once was a ban off for every such pair
// (the demo's laptops and monitors, whose receipts repeat a line at a cost
// of four decimals).
void TestStocMiscari::balanceClosesAtTheStockOfTheMonthsEnd()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    const db::Result span = conn.exec(QStringLiteral(
        "select date_trunc('month', min(data_doc))::date, date_trunc('month', max(data_doc))::date from stoc_miscare"));
    QDate month = span.value(0, 0).toDate();
    const QDate last = span.value(0, 1).toDate();
    // At least two months are needed, or the opening of a month could never be compared with the
    // real stock at the end of the one before.
    QVERIFY(month.isValid() && last > month);

    // Amounts are compared as whole hundredths: as doubles, equal sums reached by different
    // additions could differ in the last bits. For example 249.90 becomes 24990.
    const auto cents = [](const QVariant& v) { return qRound64(v.toDouble() * 100); };
    QMap<QString, qint64> stockBefore; // nothing before the first month
    // Differences are collected and compared once at the end, so one failing run lists every month
    // and key that is off instead of stopping at the first.
    QStringList differences;
    int months = 0;
    // The loop rewrites data_list for each month; the transaction keeps that change temporary so
    // the stored period is as before once it is rolled back.
    db::Transaction tx(conn);
    for (; month <= last; month = month.addMonths(1), ++months) {
        // Both views queried below take their dates from data_list, so this update has to come
        // before them in each pass.
        conn.exec(QStringLiteral("update data_list set data_incep = :a, data_sf = :b"),
                  db::Params().set("a", month).set("b", month.addMonths(1).addDays(-1)));
        const db::Result balance =
            conn.exec(QStringLiteral("select magazie_sursa || '|' || articol || '|' || coalesce(conts_stoc, '?'),"
                                     "       sum(valoare_sold_init), sum(valoare_stoc_final)"
                                     "  from view_stoc_la_data_balanta_ampuc group by 1"));
        const db::Result stock = conn.exec(
            QStringLiteral("select magazie_sursa || '|' || articol || '|' || coalesce(conts_db, '?'), sum(valoare_sold)"
                           "  from view_stoc_la_data group by 1"));
        QMap<QString, qint64> opening, closing, stockAtEnd;
        for (int r = 0; r < balance.rowCount(); ++r) {
            // Zero amounts are not stored. A key that one view lists with zero and the other omits
            // then counts as equal, since QMap::value() returns 0 for a missing key.
            if (const qint64 v = cents(balance.value(r, 1)))
                opening[balance.text(r, 0)] = v;
            if (const qint64 v = cents(balance.value(r, 2)))
                closing[balance.text(r, 0)] = v;
        }
        for (int r = 0; r < stock.rowCount(); ++r)
            if (const qint64 v = cents(stock.value(r, 1)))
                stockAtEnd[stock.text(r, 0)] = v;
        const QString name = month.toString(QStringLiteral("yyyy-MM"));
        for (const auto& [what, ours, stockValues] :
             {std::tuple{"closing", &closing, &stockAtEnd}, std::tuple{"opening", &opening, &stockBefore}}) {
            // Keys from both sides are needed: going through the balance's alone would miss stock
            // that the balance leaves out altogether.
            QStringList keys = ours->keys() + stockValues->keys();
            keys.removeDuplicates();
            for (const QString& key : keys)
                if (ours->value(key) != stockValues->value(key))
                    differences << QStringLiteral("%1 %2 %3: balance %4, stock %5")
                                       .arg(name, QLatin1String(what), key)
                                       .arg(ours->value(key))
                                       .arg(stockValues->value(key));
        }
        // Must come after the comparison, which still needs the previous month's figures for the
        // opening. In the first pass the map is empty, so any opening value other than zero is
        // reported.
        stockBefore = stockAtEnd;
    }
    // Done before the checks, as a failing QCOMPARE returns from the function at once.
    tx.rollback();
    QVERIFY(months > 1);
    QCOMPARE(differences.join(u'\n'), QString());
}

void TestStocMiscari::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("header");
    // Counts data rows without the header, so the sheet is expected to have one line more.
    QTest::addColumn<int>("rows");
    // Exported, the balance has no warehouse name.
    QTest::newRow("LBalV") << "LBalV"
                           << QStringList{"conts_stoc", "conta_stoc", "magazie_sursa", "eu_punct_lucru", "articol"}
                           << 6;
    // The six balance lines shrink to three because articles are summed: SL1 has two accounts, 345
    // and the goods account, and SL2 has one.
    QTest::newRow("LBalContMagC: four sums per account and warehouse")
        << "LBalContMagC" << QStringList{"conts_stoc", "conta_stoc", "magazie_sursa", "val_sold_init",
                                         "val_intr",   "val_ies",    "val_sold_fin"}
        << 3;
    // Exported, every document type of the period.
    QTest::newRow("LMiscR13") << "LMiscR13" << QStringList{"data_doc", "scv", "data_doc_i"} << 3;
    // Nine rows, not the eight of the printed version: the workbook has a price column and keeps
    // the paint's two prices apart.
    QTest::newRow("LFisaCantArt: the stock sheet's workbook")
        << "LFisaCantArt" << QStringList{"magazie_sursa", "articol", "um", "pret"} << 9;
}

void TestStocMiscari::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    TfrmListStoc_Miscari& f = form(code);
    pick(f.lstmagazie, {"SL1", "SL2"});
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/" + code;
    // The answer is queued before the click because the file name is asked for while the click is
    // being handled. It is given without extension, and the message and the file read below show
    // that .xlsx is added.
    m_fx->dialogs().answerFile(typed);
    run(f);
    // Reset before the checks, so that a failing one cannot leave the box ticked.
    f.chbxls->setChecked(false);
    // With the box ticked the workbook replaces the report; nothing may be sent to the printer
    // side as well.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // Also guards the call to front() below, which would be undefined on an empty sheet.
    QCOMPARE(int(sheet.size()), 1 + rows);
    QStringList first;
    for (const QVariant& v : sheet.front())
        first << v.toString();
    // Only the leading columns are compared, so a column added at the end of an export does not
    // break the test, while a reordering at the front does.
    QCOMPARE(first.mid(0, header.size()), header);
    if (code == "LBalV")
        QVERIFY(!first.contains("den_magazie"));
}

void TestStocMiscari::messageCodesKeepTheFormOpen()
{
    // A code that has no report behind it: the button answers with a message, and neither a report
    // nor a closed form may follow.
    TfrmListStoc_Miscari& f = form("Ldoc");
    run(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Functie in curs de elaborare....."});
    QCOMPARE(m_fx->runner().count(), 0);
    QVERIFY(f.isVisible());
}

void TestStocMiscari::secondCodeFromTheOpenForm()
{
    TfrmListStoc_Miscari& f = form("LMiscR5");
    pick(f.lstmagazie, {"SL1"});
    run(f);
    // Changes the code while the form stays open, without calling form() again. The next click has
    // to take project and condition from the new code instead of those set up for LMiscR5.
    m_fx->selectCode("LMiscR6");
    run(f);
    QCOMPARE(m_fx->runner().count(), 2);
    QCOMPARE(m_fx->runner().lastRequest().project, QString("rpt_yrk\\Rv_LMiscR6.rav"));
    // The two July exits and the one entry of SL1.
    QCOMPARE(m_fx->runner().lastRequest().connection("RvDSCview_stoc_misc")->rowCount(), 3);
    QVERIFY(f.isVisible());
}

void TestStocMiscari::listNotOfferedNarrowsNothing()
{
    // A document type picked for a movement list does not reach a balance,
    // whose rows have no document type.
    TfrmListStoc_Miscari& f = form("LMiscR5");
    pick(f.lstmagazie, {"SL2"});
    pick(f.lstTip_doc, {"BC"});
    // The warehouse pick is expected to survive the change of code and still narrow the balance to
    // SL2, while the type pick is dropped because LBalV does not offer that list.
    m_fx->selectCode("LBalV");
    run(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    // The expected list is written in sorted order already, as only the left side goes through
    // sorted().
    QCOMPARE(sorted(rowsOf(m_fx->runner().lastRequest().connection("RvDSCview_stoc_la_data_balanta_ampuc"),
                           {"magazie_sursa", "articol"})),
             QStringList({"SL2|Surub inox M6", "SL2|Vopsea alba 5L"}));
}

void TestStocMiscari::fromTheCatalogue()
{
    reports::TfrmRaport& r = m_fx->raport();
    m_fx->selectCode("LMiscR10");
    // Opens the form the way a user does, through the catalogue's button, where the other tests go
    // through the fixture. The form must not be modal, or the catalogue could not be used to
    // choose the next code.
    r.BitBtn1->click();
    auto* f = ui::FormRegistry::instance().get<TfrmListStoc_Miscari>("TfrmListStoc_Miscari");
    QVERIFY(f && f->isVisible() && !f->isModal());
    pick(f->lstmagazie, {"SL1"});
    run(*f);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().project, QString("rpt_yrk\\Rv_LMiscR10.rav"));
    f->BitBtn3->click();
    QVERIFY(!f->isVisible());
}

// ---------------------------------------------------------------------------

void TestStocMiscari::purchaseAndRetail_data()
{
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("rows"); // the demo store's rows
    // Values are quantity times retail price, for instance 800 plugs at 0.24 give 192.00 and 70
    // screws at 3.57 give 249.90. SL1 has no partner, so its lines begin with an empty field.
    QTest::newRow("every warehouse, the unassigned ones without partner")
        << false << false
        << sorted({"|SL1|Diblu nylon 8mm|0.24|192.00", "|SL1|Surub inox M6|3.57|249.90",
                   "|SL1|Vopsea alba 5L|95.2|380.80", "|SL1|Vopsea alba 5L|95.2|952.00",
                   "BETA IMPORT SRL|SL2|Surub inox M6|3.57|142.80", "BETA IMPORT SRL|SL2|Vopsea alba 5L|95.2|476.00"});
    // Choosing a partner removes the warehouses without one as well, leaving the two lines of SL2:
    // 40 × 3.57 = 142.80 and 5 × 95.2 = 476.00.
    QTest::newRow("a partner chosen: the warehouses of its work points")
        << true << false
        << QStringList{"BETA IMPORT SRL|SL2|Surub inox M6|3.57|142.80",
                       "BETA IMPORT SRL|SL2|Vopsea alba 5L|95.2|476.00"};
    QTest::newRow("chooser cancelled: nothing printed") << true << true << QStringList{};
}

void TestStocMiscari::purchaseAndRetail()
{
    QFETCH(bool, chooser);
    QFETCH(bool, cancel);
    QFETCH(QStringList, rows);
    // Ties SL2 to the partner through a work point. SL1 is deliberately left without one, so the
    // data covers both an assigned and an unassigned warehouse.
    core::dmYRK->conYRK->exec("insert into partener_punct_lucru (partener, partener_punct_lucru, magazie_pl) "
                              "values ('BETA IMPORT SRL', 'Magazin Beta Ploiesti', 'SL2')");
    m_fx->selectCode("LBalMagPI_PA");
    auto* f = ui::FormRegistry::instance().get<suite_lists::TfrmListStoc_Miscari_PI_PA>("TfrmListStoc_Miscari_PI_PA");
    // Hiding first makes show() a real showing even if the form is already open, so that whatever
    // it prepares for the selected code at showing is run.
    f->hide();
    f->show();
    QCOMPARE(f->chp->text(), QString("Filtru partener"));
    f->chp->setChecked(chooser);
    // The chooser opens during the click, so its answer has to be scripted beforehand. With the
    // box off nothing is scripted, and a chooser that opened anyway would turn up in unexpected().
    if (chooser)
        m_stock->script().expect("TfrmPartener_select",
                                 cancel ? test::cancel() : test::tickAndAccept({"BETA IMPORT SRL"}));
    f->cxDateEdit1->setDate(kJul1);
    f->cxDateEdit2->setDate(kJul31);
    f->BitBtn2->click();
    f->chp->setChecked(false);
    QCOMPARE(m_stock->script().unexpected(), QStringList());
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(f->isVisible());
    // Cancelling the chooser must stop the run silently: no report and no message, with the form
    // still open. Nothing is left to compare after that.
    if (cancel) {
        QCOMPARE(m_fx->runner().count(), 0);
        return;
    }
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_LStocBalVerPI_PA.rav"));
    QCOMPARE(req.layout, QString("LBalMagPI_PA"));
    QStringList got;
    const auto* data = req.connection("RvDSCview_stoc_la_data_balanta_ampuc");
    QVERIFY(data);
    for (int r = 0; r < data->rowCount(); ++r) {
        // The report covers every warehouse when no partner is chosen, so rows outside SL1 and SL2
        // are skipped here instead of being listed in the expectations.
        if (!data->value(r, "magazie_sursa").toString().startsWith("SL"))
            continue;
        got << QStringList{data->value(r, "partener").toString(), data->value(r, "magazie_sursa").toString(),
                           data->value(r, "articol").toString(), data->value(r, "pret_amanunt").toString(),
                           QString::number(data->value(r, "val_final_amanunt").toDouble(), 'f', 2)}
                   .join('|');
    }
    // Sorted because the expected rows are in sorted order too, either through sorted() or as
    // written.
    got.sort();
    QCOMPARE(got, rows);
    QVERIFY(m_fx->runner().runs().last().text.contains("Total partener BETA IMPORT SRL"));
}

void TestStocMiscari::purchaseAndRetailWorkbookHasNoChooser()
{
    m_fx->selectCode("LBalMagPI_PA");
    auto* f = ui::FormRegistry::instance().get<suite_lists::TfrmListStoc_Miscari_PI_PA>("TfrmListStoc_Miscari_PI_PA");
    f->hide();
    f->show();
    // Ticked on purpose: the export has to ignore the partner filter, which the empty shownNames()
    // below confirms.
    f->chp->setChecked(true);
    f->chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/PI_PA";
    m_fx->dialogs().answerFile(typed);
    f->cxDateEdit1->setDate(kJul1);
    f->cxDateEdit2->setDate(kJul31);
    f->BitBtn2->click();
    f->chp->setChecked(false);
    f->chbxls->setChecked(false);
    QCOMPARE(m_stock->script().shownNames(), QStringList());
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    QStringList lines;
    for (const QVariantList& r : sheet) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        lines << cells.join('|');
    }
    // value(0) gives an empty string for an empty sheet, so the comparison fails cleanly instead
    // of reading past the end. The header is the same as that of the LBalContMagC export.
    QCOMPARE(lines.value(0),
             QString("conts_stoc|conta_stoc|magazie_sursa|val_sold_init|val_intr|val_ies|val_sold_fin"));
    // Amounts at cost, per account and warehouse: 4 paints at 60 received in July give 240 as
    // entry and closing value. In SL2, 40 screws at 2.5 and 5 paints at 55 make 100 + 275 = 375,
    // unchanged over the month.
    QVERIFY2(lines.contains("345|345|SL1|0|240|0|240"), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("371|371.02|SL2|375|0|0|375"), qPrintable(lines.join('\n')));
}

// The .moc include that follows is required because the Q_OBJECT class is declared in a .cpp;
// without it the class's meta-object code would be missing at link time.
YRK_TEST_MAIN(TestStocMiscari)
#include "tst_stocmiscari.moc"
