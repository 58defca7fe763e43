// The cost-accounting lists of the demo furnishing project (orders
// PC-MOBILIER and PC-MONTAJ under PC-PROIECT, the overhead order PC-REGIE,
// PC-INCHISA closed in February; January to March 2017): each code from its
// row, the lists each showing offers, the conditions bound as values, the
// turnover regenerated in the run's transaction, the overheads spread over
// the orders, the balances carried from the history year, the errors'
// label, the workbooks, and the form left open or closed after a run.

#include "core/dmyrk.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "reports/frmraport.h"
#include "stocklistsfixture.h"
#include "suite_lists/postcalcul/frmlist_postcalcul_per.h"
#include "support/screenshot.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmList_postcalcul_per;
using test::pick;
using test::rowsOf;

namespace {

// The default period of setDates and run. Expected rows that are given without other dates are
// March's, so changing either day changes nearly every expected figure below.
const QDate kMar1(2017, 3, 1);
const QDate kMar31(2017, 3, 31);

// Collects the item texts in the order the list shows them, so a caller can test for one entry
// with contains() or compare the whole list with a sorted query.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// With YRK_SCREENSHOTS naming a folder, the first page of the layout a run
// printed is left there as a PNG, to be looked at as printed.
void keepLayout(const report::ReportRequest& req, const QString& name)
{
    const QByteArray dir = qgetenv("YRK_SCREENSHOTS");
    // Without the variable, nothing is rendered a second time and an ordinary test run leaves no
    // pictures.
    if (dir.isEmpty())
        return;
    const report::ReportProject project = report::ReportProject::load(req.project);
    // The layout is rendered anew from the request's own connections and parameters, so the
    // picture shows the data of that run and not a fresh query.
    const report::PagedReport paged(report::renderReport(project.layout(req.layout), req.connections, req.params));
    paged.pageImage(0, 110).save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

} // namespace

// Qt Test calls initTestCase once, then the test slots in the order they are declared, with init
// before each one and before each row of its _data table, and cleanupTestCase at the end. The
// database and the recorders of reports and dialogs are shared by all tests, so a test must set
// its own period and undo what it changes in the tables or leaves ticked in the form.
class TestPostcalculPer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void conditions_data();
    void conditions();
    void showingPreparesTheCodesLists_data();
    void showingPreparesTheCodesLists();
    void endDateReloadsTheOrders();

    void eachCode_data();
    void eachCode();
    void overheadsAndCarriedBalances();
    void errorsShowTheLabel();
    void pickedOrdersNarrowTheList();
    void detailByParentOrderAppliesTheOrdersShown();
    void objectListWithoutNumbers();
    void failedRegenerationKeepsThePreviousTurnover();
    void workbooks_data();
    void workbooks();
    void fromTheCatalogue();

private:
    TfrmList_postcalcul_per& form(const QString& code);
    static void setDates(TfrmList_postcalcul_per& f, QDate start = kMar1, QDate end = kMar31);
    void run(TfrmList_postcalcul_per& f, QDate start = kMar1, QDate end = kMar31);
    QStringList turnover();

    // Owns the fixture for the whole program. m_fx only points into it and has no life of its own.
    std::unique_ptr<test::StockListsFixture> m_lists;
    test::ReportsFixture* m_fx = nullptr; // m_lists'
};

// One catalogue and one copy of the demo company for the whole program: each
// run writes its own period and regenerates the turnover it lists.
void TestPostcalculPer::initTestCase()
{
    m_lists = std::make_unique<test::StockListsFixture>(QStringLiteral("Postcalcul"));
    m_fx = &m_lists->reports();
}

void TestPostcalculPer::cleanupTestCase()
{
    // The borrowed pointer goes first, so it never points at a destroyed fixture.
    m_fx = nullptr;
    m_lists.reset();
}

void TestPostcalculPer::init()
{
    // Reports and dialogs pile up in the recorders. Clearing them before each test and each data
    // row lets a check such as count() == 1 speak of that row alone; a test that runs the form
    // more than once clears the runner again itself.
    m_fx->runner().clear();
    m_fx->dialogs().clear();
}

// Goes through the fixture to the form as opened for the given list code. The string is the name
// under which the form registry knows it, the same one fromTheCatalogue looks up. The caller gets
// a reference and does not delete the form.
TfrmList_postcalcul_per& TestPostcalculPer::form(const QString& code)
{
    return m_lists->form<TfrmList_postcalcul_per>(code, "TfrmList_postcalcul_per");
}

// Sets the period and puts the history date at 15 March 2017, whatever period is asked for.
// Changing the end date reloads the order list, so a test that picks orders calls this first and
// picks afterwards.
void TestPostcalculPer::setDates(TfrmList_postcalcul_per& f, QDate start, QDate end)
{
    f.DateTimePicker1->setDate(start);
    f.DateTimePicker2->setDate(end);
    f.DateTimePicker3->setDate(QDate(2017, 3, 15));
}

// Sets all three dates again before clicking. Setting a date edit to the date it already holds
// emits no change, so orders picked after an equal setDates are not reloaded away. A test that
// needs another history date has to set it and click BitBtn2 itself, since this would put 15 March
// back.
void TestPostcalculPer::run(TfrmList_postcalcul_per& f, QDate start, QDate end)
{
    setDates(f, start, end);
    // click() calls the connected slots before it returns, so the request, the messages and the
    // tables can be read on the next line.
    f.BitBtn2->click();
}

QStringList TestPostcalculPer::turnover()
{
    // Each row becomes one string, for example "V|706|PC-MOBILIER|3000|2017-02-01". concat_ws
    // leaves out a null together with its separator, so a null column would shorten the string
    // instead of leaving an empty place.
    return m_fx->column("select concat_ws('|', chelt_ven, conta, com_int, valoare_lei, data_incep) from "
                        "postcalcul_rulaj order by 1");
}

// ---------------------------------------------------------------------------

void TestPostcalculPer::conditions_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("objects");
    // With nothing picked both conditions are still valid SQL that lets every row through. The
    // first has no leading "and" and the second brings its own, so the two can follow one another
    // in a where clause. Spaces count, as the strings are compared exactly.
    QTest::newRow("nothing picked: every row") << "com_int" << QStringList{} << " true "
                                               << "and true ";
    // The same values are given to both functions. That an order code is no object number does not
    // matter here, because only the text built around the placeholders is compared.
    QTest::newRow("one order") << "com_int" << QStringList{"PC-MOBILIER"} << "( a.com_int=:com_int1 ) "
                               << "and (  a.nr_obiect  =:nr_obiect1 ) ";
    // Placeholders are numbered from 1 in the order of the values: DEPOZIT goes to :loc1 and D'ALE
    // to :loc2. The apostrophe never reaches the SQL text, so it cannot end a literal there.
    QTest::newRow("two places, one with an apostrophe")
        << "loc" << QStringList{"DEPOZIT", "D'ALE"} << "( a.loc=:loc1 or a.loc=:loc2 ) "
        << "and (  a.nr_obiect  =:nr_obiect1 or  a.nr_obiect  =:nr_obiect2 ) ";
}

void TestPostcalculPer::conditions()
{
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    QFETCH(QString, condition);
    QFETCH(QString, objects);
    db::Params params;
    QCOMPARE(TfrmList_postcalcul_per::listCondition(column, values, params), condition);
    // A second set of parameters keeps the nr_obiect values apart. In one common set the bound
    // values would appear twice and the comparison with the picked ones would fail.
    db::Params objectParams;
    QCOMPARE(TfrmList_postcalcul_per::objectCondition(values, objectParams), objects);
    // The values travel as parameters, apostrophes and all.
    QStringList bound;
    for (const auto& item : params.items())
        bound << item.value.toString();
    QCOMPARE(bound, values);
}

void TestPostcalculPer::showingPreparesTheCodesLists_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption"); // Label3, "" when hidden
    // The three flags stand for the order list (with the history date beside it), the list of
    // values, and the list of object numbers, as the test reads them.
    QTest::addColumn<bool>("orders");
    QTest::addColumn<bool>("values");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<QString>("listed"); // an item of the list shown
    QTest::newRow("orders") << "LPostPerD"
                            << "Filtru Comanda" << true << false << false << "PC-MOBILIER";
    QTest::newRow("parent orders") << "LPostPerDSup"
                                   << "Filtru Comanda Sup" << true << false << false << "PC-PROIECT";
    QTest::newRow("turnover") << "LPostContComLoc"
                              << "Filtru Comanda" << true << false << false << "PC-REGIE";
    // The one row without any list: the caption is empty, so the test expects Label3 hidden and
    // looks for no item.
    QTest::newRow("overheads: no list") << "LPostPerBCR"
                                        << "" << false << false << false << "";
    // The one row with two lists: the object types, and beside them the object numbers that can
    // narrow the result further.
    QTest::newRow("object types") << "LPostChVObiectC"
                                  << "Filtru Tip Obiect" << false << true << true << "AUTO";
    QTest::newRow("work points") << "LPostChVPLD"
                                 << "Filtru Punct Lucru" << false << true << false << "Punct Lucru Ploiesti";
    QTest::newRow("cost centres") << "LPostChVContC"
                                  << "Filtru Loc" << false << true << false << "ADMINISTRATIV";
    QTest::newRow("cost centre and parent order: the orders")
        << "LPostChVContDSup"
        << "Filtru Comanda" << true << false << false << "PC-MOBILIER";
    QTest::newRow("cost centre and object: the orders") << "LPostChVLocComObC"
                                                        << "Filtru Comanda" << true << false << false << "PC-REGIE";
}

void TestPostcalculPer::showingPreparesTheCodesLists()
{
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(bool, orders);
    QFETCH(bool, values);
    QFETCH(bool, objects);
    QFETCH(QString, listed);
    TfrmList_postcalcul_per& f = form(code);
    // isVisibleTo asks whether the widget would show once the form does, so the answer depends on
    // the form's own settings and not on the state of the screen.
    QCOMPARE(f.Label3->isVisibleTo(&f), !caption.isEmpty());
    // The text is compared only for a label that is shown; what a hidden label still holds does
    // not matter.
    if (!caption.isEmpty())
        QCOMPARE(f.Label3->text(), caption);
    QCOMPARE(f.lstCom_Int->isVisibleTo(&f), orders);
    QCOMPARE(f.DateTimePicker3->isVisibleTo(&f), orders);
    QCOMPARE(f.lstFiltru->isVisibleTo(&f), values);
    QCOMPARE(f.lstFiltruNrObiect->isVisibleTo(&f), objects);
    QVERIFY(f.chbXLS->isVisibleTo(&f));
    QCOMPARE(f.chbXLS->text(), QStringLiteral("Export XLS"));
    // Label5 carries the message about errors in the turnover. It has to be hidden while the form
    // is only being prepared, as nothing has been run yet.
    QVERIFY(!f.Label5->isVisibleTo(&f));
    QVERIFY(!f.chp->isVisibleTo(&f));
    if (orders)
        QVERIFY2(items(f.lstCom_Int).contains(listed), qPrintable(items(f.lstCom_Int).join(',')));
    if (values)
        QVERIFY2(items(f.lstFiltru).contains(listed), qPrintable(items(f.lstFiltru).join(',')));
    // Here the whole list is compared, in order, with the table. The two lists above are only
    // searched for one item, so other demo orders or values do not disturb them.
    if (objects)
        QCOMPARE(items(f.lstFiltruNrObiect), m_fx->column("select nr_obiect from obiect_urm_chelt order by 1"));
    // The catalogue's period of the cost accounting (its closing month) at
    // the first showing, the history year that of the end; later showings
    // keep them.
    QCOMPARE(f.DateTimePicker1->date(), QDate(2024, 12, 1));
    QCOMPARE(f.DateTimePicker2->date(), QDate(2024, 12, 31));
    QCOMPARE(f.DateTimePicker3->date(), QDate(2024, 12, 31));
}

void TestPostcalculPer::endDateReloadsTheOrders()
{
    TfrmList_postcalcul_per& f = form("LPostPerC");
    // The orders open at the end date (or without an end).
    f.DateTimePicker2->setDate(QDate(2017, 2, 10));
    QVERIFY(items(f.lstCom_Int).contains("PC-INCHISA"));
    QVERIFY(items(f.lstCom_Int).contains("PC-MONTAJ"));
    f.DateTimePicker2->setDate(kMar31);
    QVERIFY(!items(f.lstCom_Int).contains("PC-INCHISA"));
    QVERIFY(items(f.lstCom_Int).contains("PC-MONTAJ"));
    f.DateTimePicker2->setDate(QDate(2017, 7, 1));
    QVERIFY(!items(f.lstCom_Int).contains("PC-MONTAJ"));
    QVERIFY(items(f.lstCom_Int).contains("PC-MOBILIER"));
    // The user's dates stay at the next showing.
    f.hide();
    f.show();
    QCOMPARE(f.DateTimePicker2->date(), QDate(2017, 7, 1));
}

// ---------------------------------------------------------------------------

void TestPostcalculPer::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows"); // empty: the count alone
    const QString results = "Rvdsview_postc_c";
    const QString turnover = "Rvdspostcalcul_rulaj";
    const QString detail = "Rvdsview_postc_rulaj_det";
    // The same seven columns serve all the lists of results per order, which differ in layout but
    // read the same rows.
    const QStringList byOrder{"eu_punct_lucru", "com_int", "gr_chelt_ven_postc", "val_chelt", "total_chelt",
                              "val_venit",      "profit"};
    // March's overheads are 300 + 150 = 450 over direct expenses of 1000 + 500 + 100 = 1600, which
    // is 28.125 percent. PC-MONTAJ thus costs 500 + 140.625 = 640.625. The revenue row of
    // PC-MOBILIER at Sediu Bucuresti is all zeros because it has no March revenue, only the 3000
    // carried from February; it still counts among the six.
    const QStringList ordersRows{"Punct Lucru Ploiesti|PC-MOBILIER|Venituri vanzari|0.000|0.000|4000.000|4000.000",
                                 "Punct Lucru Ploiesti|PC-MONTAJ|Venituri vanzari|0.000|0.000|1000.000|1000.000",
                                 "Sediu Bucuresti|PC-INCHISA|Cheltuieli directe|100.000|128.125|0.000|-128.125",
                                 "Sediu Bucuresti|PC-MOBILIER|Cheltuieli directe|1000.000|1281.250|0.000|-1281.250",
                                 "Sediu Bucuresti|PC-MOBILIER|Venituri vanzari|0.000|0.000|0.000|0.000",
                                 "Sediu Bucuresti|PC-MONTAJ|Cheltuieli directe|500.000|640.625|0.000|-640.625"};
    for (const char* c : {"LPostPerD", "LPostPerC", "LPostPerDC", "LPostPerCC", "LPostPerCS", "LPostPerDS",
                          "LPostPerFecne", "LPostPerComSup", "LPostPerDSup", "LPostPerCSup"})
        QTest::newRow(c) << c << c << results << (qstrcmp(c, "LPostPerFecne") ? "Rezultate" : "Fisa comenzii") << 6
                         << byOrder << ordersRows;
    // Here the rows are not split by work point, so the two revenue rows of PC-MOBILIER become one
    // and five remain. The overheads of the three orders, 28.125 + 281.250 + 140.625, add up to
    // the 450 shown in regie_totala on each row.
    QTest::newRow("LPostPerBCR")
        << "LPostPerBCR"
        << "LPostPerBCR"
        << "RvDsPostc_bcr"
        << "regie pe comenzi" << 5
        << QStringList{"com_int",    "gr_chelt_ven_postc", "cheltuieli",   "valoare_regie", "valoare706",
                       "valoare708", "proc_regie",         "regie_totala", "profit"}
        << QStringList{"PC-INCHISA|Cheltuieli directe|100.000|28.125|0.000|0.000|28.125|450.000|-128.125",
                       "PC-MOBILIER|Cheltuieli directe|1000.000|281.250|0.000|0.000|28.125|450.000|-1281.250",
                       "PC-MOBILIER|Venituri vanzari|0.000|0.000|4000.000|0.000|28.125|450.000|4000.000",
                       "PC-MONTAJ|Cheltuieli directe|500.000|140.625|0.000|0.000|28.125|450.000|-640.625",
                       "PC-MONTAJ|Venituri vanzari|0.000|0.000|0.000|1000.000|28.125|450.000|1000.000"};
    const QStringList byAccount{"chelt_ven", "conta", "com_int", "loc", "valoare_lei"};
    // The place is empty in these rows because these lists do not break the turnover down by it.
    const QStringList accountRows{"Cheltuieli|602.01|PC-MOBILIER||1000.000", "Cheltuieli|607|PC-MONTAJ||500.000",
                                  "Cheltuieli|623|PC-REGIE||150.000",        "Cheltuieli|628.01|PC-INCHISA||100.000",
                                  "Cheltuieli|628.01|PC-REGIE||300.000",     "Venituri|706|PC-MOBILIER||4000.000",
                                  "Venituri|708|PC-MONTAJ||1000.000"};
    for (const char* c : {"LPostContComD", "LPostContComC", "LPostComCont"})
        QTest::newRow(c) << c << c << turnover << "Rulaj postcalcul" << 7 << byAccount << accountRows;
    // The same seven amounts with their place. The count stays at seven because in March each pair
    // of account and order occurs at one place only.
    const QStringList placeRows{
        "Cheltuieli|602.01|PC-MOBILIER|DEPOZIT|1000.000", "Cheltuieli|607|PC-MONTAJ|DEPOZIT|500.000",
        "Cheltuieli|623|PC-REGIE|ADMINISTRATIV|150.000",  "Cheltuieli|628.01|PC-INCHISA|DEPOZIT|100.000",
        "Cheltuieli|628.01|PC-REGIE|DEPOZIT|300.000",     "Venituri|706|PC-MOBILIER|DEPOZIT|4000.000",
        "Venituri|708|PC-MONTAJ|DEPOZIT|1000.000"};
    QTest::newRow("LPostComLocContD") << "LPostComLocContD"
                                      << "LPostComLocContD" << turnover << "locatii" << 7 << byAccount << placeRows;
    QTest::newRow("LPostComLocContC: the detailed layout")
        << "LPostComLocContC"
        << "LPostComLocContD" << turnover << "locatii" << 7 << byAccount << placeRows;
    QTest::newRow("LPostContComLoc") << "LPostContComLoc"
                                     << "LPostContComLoc" << turnover << "locatii" << 7 << byAccount << placeRows;
    const QStringList expenses{"com_int", "gr_chelt_ven_postc", "nr_doc", "conta", "valoare_lei"};
    // The seven turnover rows without the two of revenue, 706 and 708. The overhead order PC-REGIE
    // is listed with its own amounts here, not spread over the others.
    const QStringList expenseRows{
        "PC-INCHISA|Cheltuieli directe|PC-0303|628.01|100.000",
        "PC-MOBILIER|Cheltuieli directe|PC-0301|602.01|1000.000", "PC-MONTAJ|Cheltuieli directe|PC-0301|607|500.000",
        "PC-REGIE|Cheltuieli indirecte|PC-0301|628.01|300.000", "PC-REGIE|Protocol|PC-0301|623|150.000"};
    for (const char* c : {"LPostD", "LPostDGrupe"})
        QTest::newRow(c) << c << c << turnover << "Cheltuieli postcalcul" << 5 << expenses << expenseRows;
    const QStringList lines{"eu_punct_lucru", "loc", "com_int", "articol", "val_cheltuiala", "val_venit", "val_profit"};
    // One row per document line, with profit as revenue minus expense. Overheads are not spread:
    // PC-MOBILIER shows its bare 1000 of expense, and PC-REGIE keeps its 300 and 150 as negative
    // profits.
    const QStringList lineRows{"Punct Lucru Ploiesti|DEPOZIT|PC-MOBILIER|Mobilier etapa 2|0.000|4000.000|4000.000",
                               "Punct Lucru Ploiesti|DEPOZIT|PC-MONTAJ|Montaj|0.000|1000.000|1000.000",
                               "Sediu Bucuresti|ADMINISTRATIV|PC-REGIE|Protocol client|150.000|0.000|-150.000",
                               "Sediu Bucuresti|DEPOZIT|PC-INCHISA|Transport|100.000|0.000|-100.000",
                               "Sediu Bucuresti|DEPOZIT|PC-MOBILIER|Feronerie|1000.000|0.000|-1000.000",
                               "Sediu Bucuresti|DEPOZIT|PC-MONTAJ|Echipamente montaj|500.000|0.000|-500.000",
                               "Sediu Bucuresti|DEPOZIT|PC-REGIE|Paza depozit|300.000|0.000|-300.000"};
    for (const char* c : {"LPostChVPLD", "LPostChVPLC", "LPostChVD", "LPostChVC", "LPostChVContD", "LPostChVContC",
                          "LPostChVContDSup", "LPostChVContCSup"})
        QTest::newRow(c) << c << c << detail << "Cheltuieli si venituri" << 7 << lines << lineRows;
    // For this code and the next the layout name differs from the code ("Obiect" against "Ob"),
    // which is why the table has a column for the layout.
    QTest::newRow("LPostChVLocComObD") << "LPostChVLocComObD"
                                       << "LPostChVLocComObiectD" << detail << "obiecte" << 7 << lines << lineRows;
    QTest::newRow("LPostChVLocComObC") << "LPostChVLocComObC"
                                       << "LPostChVLocComObiectC" << detail << "obiecte" << 7 << lines << lineRows;
    // Only the lines of a tracked object.
    for (const char* c : {"LPostChVObiectD", "LPostChVObiectC"})
        QTest::newRow(c) << c << c << detail << "obiecte urmarite" << 1
                         << QStringList{"tip_obiect_urm_chelt", "nr_obiect", "articol", "val_cheltuiala"}
                         << QStringList{"AUTO|B-101-ZRV|Feronerie|1000.000"};
}

void TestPostcalculPer::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    TfrmList_postcalcul_per& f = form(code);
    run(f);
    // Checked before the count, so that when a run fails the test output shows the message the
    // form gave and not merely a missing report.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QStringLiteral("rpt_yrk\\Rv_PostPer.rav"));
    QCOMPARE(req.layout, layout);
    QCOMPARE(req.connection(connection)->rowCount(), count);
    // Both sides are sorted, so the test fixes which rows come and not the order the query gives
    // them in. The separate row count above gives a shorter failure when a row is missing.
    QCOMPARE(test::sorted(rowsOf(req.connection(connection), columns)), test::sorted(rows));
    QCOMPARE(req.connection("RvdsData_List")->value(0, "data_incep").toDate(), kMar1);
    QCOMPARE(req.connection("RvdsData_List")->value(0, "data_sf").toDate(), kMar31);
    // The text of the rendered report, which proves that the layout really printed the title, the
    // period and the grand total, beyond the data having been handed over.
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains(title), qPrintable(text));
    QVERIFY2(text.contains("Perioada: 01.03.2017 - 31.03.2017"), qPrintable(text));
    QVERIFY2(text.contains("Total general"), qPrintable(text));
    keepLayout(req, QStringLiteral("postcalcul_") + code);
    test::keepScreenshot(&f, QStringLiteral("frmList_postcalcul_per_") + code);
    // The detail lists close the form, the others leave it for the next code.
    QCOMPARE(f.isVisible(), connection != QLatin1String("Rvdsview_postc_rulaj_det"));
    // Whatever ran, the lists' period is the one picked.
    QCOMPARE(m_fx->column("select concat_ws(' ', data_incep, data_sf) from data_list"),
             QStringList{"2017-03-01 2017-03-31"});
}

void TestPostcalculPer::overheadsAndCarriedBalances()
{
    // The warehouse's overheads (300) spread over its direct expenses (1600),
    // the administration's (150, no direct expense there) over all of them;
    // the carried balance from 1 January: January's materials and overheads,
    // February's revenue.
    TfrmList_postcalcul_per& f = form("LPostPerDS");
    run(f);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->column("select data_incep_bal from data_list"), QStringList{"2017-01-01"});
    // This points into the recorded request, so it must not be used after the runner is cleared;
    // further down it is fetched again after the third run.
    const report::ReportData* data = m_fx->runner().lastRequest().connection("Rvdsview_postc_c");
    // The overhead share comes in two parts, simplu from the order's own place and gen from the
    // general overheads; the columns ending in _sf are closing balances, carried amount plus
    // period.
    const QStringList columns{"eu_punct_lucru",      "com_int",      "gr_chelt_ven_postc", "val_chelt_regie_simplu",
                              "val_chelt_regie_gen", "chelt_dir_sf", "val_chelt_regie_sf", "total_chelt_sf",
                              "val_venit_sf",        "profit_sf"};
    // PC-MOBILIER in March takes 1000/1600 of 300 = 187.5 and of 150 = 93.75, together 281.25. Its
    // closing direct expenses are 800 carried plus 1000 = 1800, and its closing overheads 200
    // carried plus 281.25 = 481.25, giving 2281.25 in all.
    QCOMPARE(
        test::sorted(rowsOf(data, columns)),
        test::sorted(
            {"Punct Lucru Ploiesti|PC-MOBILIER|Venituri vanzari|0.000|0.000|0.000|0.000|0.000|4000.000|4000.000",
             "Punct Lucru Ploiesti|PC-MONTAJ|Venituri vanzari|0.000|0.000|0.000|0.000|0.000|1000.000|1000.000",
             "Sediu Bucuresti|PC-INCHISA|Cheltuieli directe|18.750|9.375|100.000|28.125|128.125|0.000|-128.125",
             "Sediu Bucuresti|PC-MOBILIER|Cheltuieli directe|187.500|93.750|1800.000|481.250|2281.250|0.000|-2281.250",
             "Sediu Bucuresti|PC-MOBILIER|Venituri vanzari|0.000|0.000|0.000|0.000|0.000|3000.000|3000.000",
             "Sediu Bucuresti|PC-MONTAJ|Cheltuieli directe|93.750|46.875|500.000|140.625|640.625|0.000|-640.625"}));
    // Any day of the history year starts the balance on 1 January.
    m_fx->runner().clear();
    // Set by hand and followed by a plain click, because run() would put the history date back to
    // 15 March.
    f.DateTimePicker3->setDate(QDate(2017, 12, 31));
    f.BitBtn2->click();
    QCOMPARE(m_fx->column("select data_incep_bal from data_list"), QStringList{"2017-01-01"});
    // A period from the history's start carries nothing: its January is in
    // the period itself.
    m_fx->runner().clear();
    f.DateTimePicker1->setDate(QDate(2017, 1, 1));
    f.BitBtn2->click();
    data = m_fx->runner().lastRequest().connection("Rvdsview_postc_c");
    // The period is now January to March, so its direct expenses and the closing balance are both
    // 1800. Had January been carried as well, its 800 would count twice and the balance would be
    // 2600.
    QVERIFY(rowsOf(data, {"com_int", "gr_chelt_ven_postc", "val_chelt", "chelt_dir_sf", "val_venit", "val_venit_sf"})
                .contains("PC-MOBILIER|Cheltuieli directe|1800.000|1800.000|0.000|0.000"));
}

void TestPostcalculPer::errorsShowTheLabel()
{
    // March: an expense of an order closed in February.
    TfrmList_postcalcul_per& f = form("LPostContComD");
    run(f);
    QVERIFY(f.Label5->isVisibleTo(&f));
    QCOMPARE(f.Label5->text(), QStringLiteral("Aveti erori  in rulaje postcalcul !"));
    QCOMPARE(m_fx->runner().lastRequest().param("eroare"), QStringLiteral("-Postcalcul cu erori-"));
    QVERIFY(m_fx->runner().runs().last().text.contains("-Postcalcul cu erori-"));
    // February has none: the label goes, the layouts are told nothing.
    m_fx->runner().clear();
    // The same form runs again, so this also proves that the label is taken down and does not stay
    // from the March run.
    run(f, QDate(2017, 2, 1), QDate(2017, 2, 28));
    QVERIFY(!f.Label5->isVisibleTo(&f));
    // A null QString equals an empty one, so the check holds whether the parameter is empty or was
    // not set.
    QCOMPARE(m_fx->runner().lastRequest().param("eroare"), QString());
    // One row is left: regenerating replaces the turnover of the earlier run and does not add to
    // it, so none of March's rows remain.
    QCOMPARE(turnover(), QStringList{"V|706|PC-MOBILIER|3000|2017-02-01"});
}

void TestPostcalculPer::pickedOrdersNarrowTheList()
{
    TfrmList_postcalcul_per& f = form("LPostPerC");
    setDates(f);
    // PC-REGIE is picked too but gives no row, as its expenses appear only as shares on the other
    // orders. PC-MONTAJ still bears 140.625, its part of a spread over all 1600 of direct
    // expenses: the pick narrows what is listed, not what the overheads are spread over.
    pick(f.lstCom_Int, {"PC-MONTAJ", "PC-REGIE"});
    run(f);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(test::sorted(rowsOf(m_fx->runner().lastRequest().connection("Rvdsview_postc_c"),
                                 {"com_int", "gr_chelt_ven_postc", "total_chelt", "val_venit"})),
             (QStringList{"PC-MONTAJ|Cheltuieli directe|640.625|0.000", "PC-MONTAJ|Venituri vanzari|0.000|1000.000"}));
    // By parent order: the project's two stages.
    m_fx->runner().clear();
    TfrmList_postcalcul_per& sup = form("LPostPerCSup");
    pick(sup.lstCom_Int, {"PC-PROIECT"});
    run(sup);
    // Of the six rows of the full list, only that of PC-INCHISA falls away, since it is not under
    // PC-PROIECT: three rows of PC-MOBILIER and two of PC-MONTAJ remain.
    QCOMPARE(m_fx->runner().lastRequest().connection("Rvdsview_postc_c")->rowCount(), 5);
}

void TestPostcalculPer::detailByParentOrderAppliesTheOrdersShown()
{
    // A cost-centre list picked first, then a list by cost centre and parent
    // order: the order list it shows narrows it, not the cost centres left
    // picked in the other list.
    TfrmList_postcalcul_per& f = form("LPostChVD");
    pick(f.lstFiltru, {"ADMINISTRATIV"});
    // Selecting a code does not by itself prepare the form's lists; hiding and showing it does,
    // which is how the order list comes to replace the cost centres here.
    m_fx->selectCode("LPostChVContDSup");
    f.hide();
    f.show();
    setDates(f);
    QVERIFY(f.lstCom_Int->isVisibleTo(&f));
    QVERIFY(!f.lstFiltru->isVisibleTo(&f));
    pick(f.lstCom_Int, {"PC-MONTAJ"});
    run(f);
    QCOMPARE(m_fx->runner().count(), 1);
    // Both lines of PC-MONTAJ are at DEPOZIT. If the ADMINISTRATIV pick left in the hidden list
    // still counted, no row would come back.
    QCOMPARE(
        test::sorted(rowsOf(m_fx->runner().lastRequest().connection("Rvdsview_postc_rulaj_det"),
                            {"loc", "com_int_sup", "com_int", "val_cheltuiala", "val_venit"})),
        (QStringList{"DEPOZIT|PC-PROIECT|PC-MONTAJ|0.000|1000.000", "DEPOZIT|PC-PROIECT|PC-MONTAJ|500.000|0.000"}));
    // A second code from the form left open, without showing it again: its
    // own lists, nothing picked.
    TfrmList_postcalcul_per& g = form("LPostPerD");
    pick(g.lstCom_Int, {"PC-MONTAJ"});
    m_fx->selectCode("LPostChVPLC");
    m_fx->runner().clear();
    run(g);
    QCOMPARE(m_fx->runner().lastRequest().layout, QStringLiteral("LPostChVPLC"));
    // Seven rows are the whole of March. Had the pick of PC-MONTAJ been carried into the new code,
    // only its two lines would be listed.
    QCOMPARE(m_fx->runner().lastRequest().connection("Rvdsview_postc_rulaj_det")->rowCount(), 7);
}

void TestPostcalculPer::objectListWithoutNumbers()
{
    TfrmList_postcalcul_per& f = form("LPostChVObiectD");
    pick(f.lstFiltru, {"AUTO"});
    run(f);
    db::Dataset* ds = f.dataset("dsview_postc_rulaj_det");
    // The text ends in "and true " because no object number is picked, the same form that the
    // first row of conditions_data expects from objectCondition.
    QVERIFY2(
        ds->sql().contains("a.nr_obiect is not null and ( a.tip_obiect_urm_chelt=:tip_obiect_urm_chelt1 ) and true "),
        qPrintable(ds->sql()));
    QCOMPARE(m_fx->runner().lastRequest().connection("Rvdsview_postc_rulaj_det")->rowCount(), 1);
    // A number that has no line this month lists nothing.
    m_fx->runner().clear();
    TfrmList_postcalcul_per& g = form("LPostChVObiectD");
    // Takes from the table some object other than the one with a line in March, so the test does
    // not depend on which other numbers the demo data holds.
    pick(g.lstFiltruNrObiect, {m_fx->column("select nr_obiect from obiect_urm_chelt where nr_obiect <> 'B-101-ZRV' "
                                            "order by 1 limit 1")
                                   .value(0)});
    run(g);
    QCOMPARE(m_fx->runner().lastRequest().connection("Rvdsview_postc_rulaj_det")->rowCount(), 0);
}

void TestPostcalculPer::failedRegenerationKeepsThePreviousTurnover()
{
    TfrmList_postcalcul_per& f = form("LPostContComD");
    run(f, QDate(2017, 2, 1), QDate(2017, 2, 28));
    const QStringList february = turnover();
    QCOMPARE(february, QStringList{"V|706|PC-MOBILIER|3000|2017-02-01"});
    // March's lines break a rule of the table.
    auto other = m_fx->database().connect();
    // "not valid" makes PostgreSQL check new rows only. It is needed because February's 3000,
    // already in the table, breaks the limit too; March's 1000 is then refused when it is
    // inserted.
    other->exec("alter table postcalcul_rulaj add constraint valoare_mica check (valoare_lei < 900) not valid");
    const auto dropRule =
        qScopeGuard([&] { other->exec("alter table postcalcul_rulaj drop constraint valoare_mica"); });
    m_fx->runner().clear();
    run(f);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().at(0).kind, QStringLiteral("error"));
    QVERIFY(m_fx->dialogs().lastMessage().contains("valoare_mica"));
    QCOMPARE(turnover(), february);
    // The period row goes back as well: it and the turnover are written in one transaction, so
    // they never describe different months.
    QCOMPARE(m_fx->column("select concat_ws(' ', data_incep, data_sf) from data_list"),
             QStringList{"2017-02-01 2017-02-28"});
    QVERIFY(f.isVisible());
}

void TestPostcalculPer::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column"); // the first column of the sheet
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("stays");
    QTest::newRow("results per order") << "LPostPerD"
                                       << "com_int" << 6 << true;
    QTest::newRow("overheads") << "LPostPerBCR"
                               << "data_incep" << 5 << true;
    QTest::newRow("turnover") << "LPostD"
                              << "articol" << 5 << true;
    // The only row whose form closes after the run, in step with the detail lists in eachCode.
    QTest::newRow("detail") << "LPostChVContC"
                            << "tip_obiect_urm_chelt" << 7 << false;
}

void TestPostcalculPer::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QString, column);
    QFETCH(int, rows);
    QFETCH(bool, stays);
    TfrmList_postcalcul_per& f = form(code);
    f.chbXLS->setChecked(true);
    // The tick must not stay for later tests, which expect a report and would get a save dialog
    // instead.
    const auto untick = qScopeGuard([&] { f.chbXLS->setChecked(false); });
    // The name is given without an extension; the message and the file read back below prove that
    // the form adds ".xlsx".
    const QString typed = m_fx->exportDir() + "/" + code;
    m_fx->dialogs().answerFile(typed);
    // The workbook is named before the run writes anything: the period row
    // and the turnover are as they were while the clerk is asked.
    const QString kPeriod = QStringLiteral("select concat_ws(' ', data_incep, data_sf, data_incep_bal) from data_list");
    const QStringList periodBefore = m_fx->column(kPeriod);
    const QStringList turnoverBefore = turnover();
    QStringList periodAsked;
    QStringList turnoverAsked;
    // The hook runs while the dialog is open and reads both tables at that moment. Other kinds of
    // dialog are passed over, so the message shown at the end does not overwrite what was read.
    m_fx->dialogs().whileAsked([&](const test::DialogCall& call) {
        if (call.kind == QLatin1String("saveFile")) {
            periodAsked = m_fx->column(kPeriod);
            turnoverAsked = turnover();
        }
    });
    // The hook holds references to local variables, so it has to be removed before they go. This
    // guard is declared after them and therefore runs first.
    const auto unhook = qScopeGuard([&] { m_fx->dialogs().whileAsked({}); });
    run(f);
    QCOMPARE(periodAsked, periodBefore);
    QCOMPARE(turnoverAsked, turnoverBefore);
    // With the box ticked the run writes a workbook in place of the report, so no report may be
    // recorded.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // One row of column names comes before the data: for LPostPerD, 1 + 6 = 7.
    QCOMPARE(int(sheet.size()), 1 + rows);
    QCOMPARE(sheet.front().value(0).toString(), column);
    QCOMPARE(f.isVisible(), stays);
    // A cancelled save dialog writes nothing and says nothing.
    if (stays) {
        // An empty file name stands for the cancelled dialog. The one message counted afterwards
        // is still that of the first export.
        m_fx->dialogs().answerFile(QString());
        f.BitBtn2->click();
        QCOMPARE(m_fx->dialogs().messages().size(), 1);
    }
}

void TestPostcalculPer::fromTheCatalogue()
{
    reports::TfrmRaport& r = m_fx->raport();
    m_fx->selectCode("LPostPerBCR");
    r.BitBtn1->click();
    // The form is opened by the catalogue's button and not by the test's own helper, so it is
    // looked up in the registry. get may find nothing, hence the pointer check before it is used.
    auto* f = ui::FormRegistry::instance().get<TfrmList_postcalcul_per>("TfrmList_postcalcul_per");
    QVERIFY(f && f->isVisible() && !f->isModal());
    QCOMPARE(f->windowTitle(), QStringLiteral("frmList_postcalcul_per"));
    run(*f);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout, QStringLiteral("LPostPerBCR"));
    QVERIFY(f->isVisible());
    // The form stayed open after the report, so closing it is left to its own button.
    f->BitBtn3->click();
    QVERIFY(!f->isVisible());
}

// Supplies the main function that runs the class. The .moc file has to be included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
YRK_TEST_MAIN(TestPostcalculPer)
#include "tst_postcalculper.moc"
