// Current stock: the stock of the demo hardware store (warehouses SL1, SL2,
// 2019) at a date, each list from its row, the warehouse and work-point
// filter bound as values, the article choosers, the stock-age workbook, the
// messages of the lists not offered, and the way from the catalogue.

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportdata.h"
#include "platform/xlsx/reader.h"
#include "reports/frmraport.h"
#include "stocklistsfixture.h"
#include "suite_lists/stock/frmliststoc_stoccrt.h"
#include "suite_lists/stock/stocklists.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmListStoc_StocCrt;
using test::pick;
using test::rowsOf;
using test::sorted;

namespace {

// A past date that differs from today's, so a list that ignored the date picker and stayed on
// today would show up in the dates checked.
const QDate kJul31(2019, 7, 31);
const QString kMessage = QStringLiteral("Functie in curs de elaborare.....");

} // namespace

// Every test starts from a new fixture, opens the form for a list code, makes its picks and then
// calls run(), which sets the date and presses OK. What came of it is read from the fixture's
// recorded report runs and dialog messages. The slots ending in _data supply the rows for the test
// of the same name.
class TestStocCrt : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stockCondition_data();
    void stockCondition();
    void showingResetsDateAndLists();

    void eachCode_data();
    void eachCode();
    void pickedWarehousesAndWorkPoints_data();
    void pickedWarehousesAndWorkPoints();
    void articleChooserOnJoinedSelects_data();
    void articleChooserOnJoinedSelects();
    void newerSessionListsReadTheirOwnDate();
    void cancelledChooserPrintsNothing();

    void messageCodes_data();
    void messageCodes();
    void stockAgeWorkbook_data();
    void stockAgeWorkbook();

    void fromTheCatalogue();

private:
    TfrmListStoc_StocCrt& form(const QString& code);
    void run(TfrmListStoc_StocCrt& f, const QDate& date);

    std::unique_ptr<test::StockListsFixture> m_stock;
    // Borrowed from m_stock and not owned, so it is valid only between init() and cleanup().
    test::ReportsFixture* m_fx = nullptr; // m_stock's
};

void TestStocCrt::init()
{
    m_stock = std::make_unique<test::StockListsFixture>();
    m_fx = &m_stock->reports();
}

// The borrowed pointer is cleared first, so it never points into a fixture that is already
// destroyed.
void TestStocCrt::cleanup()
{
    m_fx = nullptr;
    m_stock.reset();
}

// One form class serves all the list codes. The code alone decides which report, layout and
// dataset the OK button leads to.
TfrmListStoc_StocCrt& TestStocCrt::form(const QString& code)
{
    return m_stock->form<TfrmListStoc_StocCrt>(code, "TfrmListStoc_StocCrt");
}

// The date has to be set after the form is shown, because a showing puts it back to today.
// Warehouse and work-point picks and chooser ticks must be made before this call, since the click
// runs the whole list, and the tests look at the result as soon as it returns.
void TestStocCrt::run(TfrmListStoc_StocCrt& f, const QDate& date)
{
    f.DateTimePicker2->setDate(date);
    f.BitBtn2->click();
}

// ---------------------------------------------------------------------------

void TestStocCrt::stockCondition_data()
{
    // The condition is compared as exact text, blanks included. With nothing picked it is the
    // constant true, which keeps every row. Warehouses are joined by or inside a case, work points
    // by or inside brackets, and the two groups by and. So SL1 and S'L with one work point ask for
    // either warehouse, but only at that work point.
    QTest::addColumn<QStringList>("warehouses");
    QTest::addColumn<QStringList>("workPoints");
    QTest::addColumn<QString>("condition");
    QTest::newRow("none: every warehouse and work point") << QStringList{} << QStringList{} << " true";
    QTest::newRow("one warehouse") << QStringList{"SL1"} << QStringList{}
                                   << " (case when magazie_sursa=:magazie_sursa1 then true else false end )";
    QTest::newRow("two warehouses and a work point")
        << QStringList{"SL1", "S'L"} << QStringList{"Sediu Bucuresti"}
        << " (case when magazie_sursa=:magazie_sursa1 or magazie_sursa=:magazie_sursa2 then true else false end )"
           " and ( eu_punct_lucru=:eu_punct_lucru1 )";
    // Without warehouses the case part and its and are both absent, and the work-point bracket
    // stands alone.
    QTest::newRow("work points only") << QStringList{} << QStringList{"Sediu Bucuresti", "Punct Lucru Ploiesti"}
                                      << " (  eu_punct_lucru=:eu_punct_lucru1 or eu_punct_lucru=:eu_punct_lucru2 )";
}

// The function returns the text and fills params as it goes. The number of bound values must equal
// the number of picks, so that no value is bound twice or left over.
void TestStocCrt::stockCondition()
{
    QFETCH(QStringList, warehouses);
    QFETCH(QStringList, workPoints);
    QFETCH(QString, condition);
    db::Params params;
    QCOMPARE(TfrmListStoc_StocCrt::stockCondition(warehouses, workPoints, params), condition);
    // The values travel bound, apostrophes and all.
    QCOMPARE(int(params.items().size()), int(warehouses.size() + workPoints.size()));
    // Parameter names count from 1 and the picks from 0: the pick at index 0 is bound as
    // magazie_sursa1, the one at index 1 as magazie_sursa2.
    for (int i = 0; i < warehouses.size(); ++i)
        QCOMPARE(params.value(QString("magazie_sursa%1").arg(i + 1)).toString(), warehouses.at(i));
    for (int i = 0; i < workPoints.size(); ++i)
        QCOMPARE(params.value(QString("eu_punct_lucru%1").arg(i + 1)).toString(), workPoints.at(i));
}

// Checks the form as first shown, then changes the date and picks a warehouse and shows it again,
// to see that neither survives.
void TestStocCrt::showingResetsDateAndLists()
{
    TfrmListStoc_StocCrt& f = form("LStocCrtMag");
    QCOMPARE(f.DateTimePicker2->date(), m_fx->today());
    QCOMPARE(f.findChild<QLabel*>("Label2")->text(), QString("Data: "));
    QCOMPARE(f.lblMagazie->text(), QString("Filtru Magazie"));
    QCOMPARE(f.Label3->text(), QString("Punct Lucru"));
    QCOMPARE(f.cha->text(), QString("Filtru articol"));
    QCOMPARE(f.chgra->text(), QString("Filtru grupe articol"));
    QCOMPARE(f.lstmagazie->toolTip(), QString("Pt selectare multipla tineti apasat tasta CTRL"));
    QVERIFY(!f.cxDateEdit1->isVisibleTo(&f));
    QVERIFY(f.lstmagazie->isVisibleTo(&f) && !f.chbxls->isVisibleTo(&f));
    QStringList listed;
    for (int i = 0; i < f.lstmagazie->count(); ++i)
        listed << f.lstmagazie->item(i)->text();
    // Both content and order must match the table: warehouses by name, without the discontinued
    // ones.
    QCOMPARE(listed, m_fx->column("select magazie from magazie where not discontinued order by magazie"));
    // Named warehouses are checked as well, because the comparison above would also hold if the
    // list and the query were both empty.
    QVERIFY(listed.contains("SL1") && !listed.contains("M03"));
    QCOMPARE(f.lstpunct_lucru->count(),
             int(m_fx->column("select eu_punct_lucru from eu_punct_lucru where not discontinued").size()));
    // Only when this environment variable names a folder is a picture of the form saved there. No
    // check depends on it.
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        f.resize(600, 480);
        f.grab().save(dir + "/TfrmListStoc_StocCrt.png");
    }
    // A showing forgets the date and the picks of the last one.
    f.DateTimePicker2->setDate(kJul31);
    pick(f.lstmagazie, {"SL1"});
    // Hiding and showing the same form object is what triggers the reset. The date must be today
    // again and the SL1 pick gone.
    f.hide();
    f.show();
    QCOMPARE(f.DateTimePicker2->date(), m_fx->today());
    QCOMPARE(suite_lists::selectedItems(f.lstmagazie), QStringList());
}

// ---------------------------------------------------------------------------

void TestStocCrt::eachCode_data()
{
    // Each row names the Rave project without folder or ending, the layout inside it, the data
    // connection that carries the rows and the order its statement must end in. The expected rows
    // are the named columns joined by a bar, with an empty part for a null. They are sorted before
    // comparing, so the order they are written in here does not matter.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("printed"); // the title of the print-out

    const QString amu = "RvDSCview_stoc_la_data_amu";
    const QStringList amuCols{"magazie_sursa", "articol", "cant_sold", "valoare_sold"};
    // One row per warehouse and article, with lots of different price added up. For Vopsea alba 5L
    // in SL1, 10 at 50 and 4 at 60 give a quantity of 14.000 and a value of 500 + 240 = 740.000.
    const QStringList amuRows{"SL1|Diblu nylon 8mm|800.000|80.000", "SL1|Surub inox M6|70.000|140.000",
                              "SL1|Vopsea alba 5L|14.000|740.000", "SL2|Surub inox M6|40.000|100.000",
                              "SL2|Vopsea alba 5L|5.000|275.000"};
    QTest::newRow("LOferta") << "LOferta"
                             << "Rv_StocCrt_Oferta_Pret"
                             << "Report1" << amu << "order by magazie_sursa, articol" << amuCols << amuRows
                             << "Oferta de pret";
    QTest::newRow("LStocCrtMag") << "LStocCrtMag"
                                 << "Rv_StocCrt"
                                 << "Report1" << amu << "order by magazie_sursa, articol" << amuCols << amuRows
                                 << "Stoc curent pe magazii";
    QTest::newRow("LStCrtMagPretVanz") << "LStCrtMagPretVanz"
                                       << "Rv_StocCrt_Mag_PretVnz"
                                       << "Report1" << amu << "order by magazie_sursa, articol" << amuCols << amuRows
                                       << "Stoc curent pe magazii la pret de vanzare";
    // Split by supplier as well, so the 14.000 of Vopsea alba 5L in SL1 falls into 10.000 from
    // BETA IMPORT SRL and 4.000 with no supplier, whose partner part is empty.
    QTest::newRow("LStCrtCantGestFurn") << "LStCrtCantGestFurn"
                                        << "Rv_StocCrt_Cant_Gest"
                                        << "Report1"
                                        << "RvDSCview_stoc_la_data_ampu"
                                        << "order by magazie_sursa, partener, articol"
                                        << QStringList{"magazie_sursa", "partener", "articol", "cant_sold"}
                                        << QStringList{"SL1|BETA IMPORT SRL|Diblu nylon 8mm|800.000",
                                                       "SL1|BETA IMPORT SRL|Surub inox M6|70.000",
                                                       "SL1|BETA IMPORT SRL|Vopsea alba 5L|10.000",
                                                       "SL1||Vopsea alba 5L|4.000",
                                                       "SL2|ALFA DISTRIBUTIE SRL|Surub inox M6|40.000",
                                                       "SL2|ALFA DISTRIBUTIE SRL|Vopsea alba 5L|5.000"}
                                        << "Stoc cantitativ pe gestiuni si furnizori";
    // Four codes share this connection and the project Rv_StocCurent. They differ in the layout,
    // which here has the same name as the code, and in the order.
    const QString ld = "RvDSCview_stoc_la_data";
    // Receipts only; the producer is the supplier's where the article has
    // none; an article without a conversion factor has no second quantity.
    QTest::newRow("LStCrtFurn_cant")
        << "LStCrtFurn_cant"
        << "Rv_StocCurent"
        << "LStCrtFurn_cant" << ld << "order by partener,articol"
        << QStringList{"partener", "articol", "producator", "cant_sold", "cant_coresp"}
        << QStringList{"ALFA DISTRIBUTIE SRL|Surub inox M6|ALFA DISTRIBUTIE SRL|40.000|0.400",
                       "ALFA DISTRIBUTIE SRL|Vopsea alba 5L|COLORIS SA|5.000|",
                       "BETA IMPORT SRL|Diblu nylon 8mm|BETA IMPORT SRL|800.000|",
                       "BETA IMPORT SRL|Surub inox M6|BETA IMPORT SRL|70.000|0.700",
                       "BETA IMPORT SRL|Vopsea alba 5L|COLORIS SA|10.000|"}
        << "Stoc cantitativ pe furnizori";
    // These rows are per document, so an article can appear more than once in a warehouse: Vopsea
    // alba 5L in SL1 has 10.000 from SL-N1 and 4.000 from SL-P1.
    const QStringList lotCols{"magazie_sursa", "articol", "nr_doc", "cant_sold"};
    QTest::newRow("LStCrtContArtPA") << "LStCrtContArtPA"
                                     << "Rv_StocCurent"
                                     << "LStCrtContArtPA" << ld << "order by magazie_sursa, articol" << lotCols
                                     << QStringList{"SL1|Diblu nylon 8mm|SL-N1|800.000",
                                                    "SL1|Surub inox M6|SL-N1|70.000",
                                                    "SL1|Vopsea alba 5L|SL-N1|10.000",
                                                    "SL1|Vopsea alba 5L|SL-P1|4.000",
                                                    "SL2|Surub inox M6|SL-N2|40.000",
                                                    "SL2|Vopsea alba 5L|SL-N2|5.000"}
                                     << "Stoc pe magazii la pret de achizitie";
    // The 4.000 of SL-P1, which the previous code lists, does not appear here, so there are five
    // rows and not six.
    QTest::newRow("LStCrtPAF") << "LStCrtPAF"
                               << "Rv_StocCurent"
                               << "LStCrtPAF" << ld << "order by magazie_sursa, producator, articol" << lotCols
                               << QStringList{"SL1|Vopsea alba 5L|SL-N1|10.000", "SL1|Diblu nylon 8mm|SL-N1|800.000",
                                              "SL1|Surub inox M6|SL-N1|70.000", "SL2|Vopsea alba 5L|SL-N2|5.000",
                                              "SL2|Surub inox M6|SL-N2|40.000"}
                               << "Stoc pe magazii si producatori";
    // The values are not added up per supplier in the data: ALFA DISTRIBUTIE SRL has 100.000 and
    // 275.000 as separate rows. The 240.000 without a supplier is left out.
    QTest::newRow("LStCrtValoric") << "LStCrtValoric"
                                   << "Rv_StocCurent"
                                   << "LStCrtValoric" << ld << "order by partener"
                                   << QStringList{"partener", "valoare_sold"}
                                   << QStringList{"ALFA DISTRIBUTIE SRL|100.000", "ALFA DISTRIBUTIE SRL|275.000",
                                                  "BETA IMPORT SRL|80.000", "BETA IMPORT SRL|140.000",
                                                  "BETA IMPORT SRL|500.000"}
                                   << "Stoc valoric pe furnizori";
    // Here the values are added up per warehouse and supplier: 80 + 140 + 500 = 720.000 for BETA
    // IMPORT SRL, and 100 + 275 = 375.000 for ALFA DISTRIBUTIE SRL. Stock without a supplier stays
    // in, as a row with an empty partner.
    const QString mp = "RvDSCview_stoc_la_data_mp";
    QTest::newRow("LStocCrtValoricGest") << "LStocCrtValoricGest"
                                         << "Rv_StocCrt_Valoric_Gest"
                                         << "Report1" << mp << "order by magazie_sursa, partener"
                                         << QStringList{"magazie_sursa", "partener", "valoare_sold"}
                                         << QStringList{"SL1|BETA IMPORT SRL|720.000", "SL1||240.000",
                                                        "SL2|ALFA DISTRIBUTIE SRL|375.000"}
                                         << "Stoc valoric pe gestiuni";
    // The same project and the same three rows as the code before it. Only the layout and the
    // order change, with the supplier ahead of the warehouse.
    QTest::newRow("LStocCrtValoricFurn") << "LStocCrtValoricFurn"
                                         << "Rv_StocCrt_Valoric_Gest"
                                         << "Report2" << mp << "order by partener,magazie_sursa "
                                         << QStringList{"magazie_sursa", "partener", "valoare_sold"}
                                         << QStringList{"SL2|ALFA DISTRIBUTIE SRL|375.000",
                                                        "SL1|BETA IMPORT SRL|720.000", "SL1||240.000"}
                                         << "Stoc valoric pe furnizori";
    // Price and conts_db are part of the row, so lots that the first lists add up stay apart:
    // 4.000 at 60.000 under 345 and 10.000 at 50.000 under 371.
    const QString ac = "RvDSCview_stoc_la_data_ampuc";
    const QStringList acCols{"magazie_sursa", "conts_db", "articol", "pret", "cant_sold", "valoare_sold_tva"};
    // with VAT at the articles' rate of today, the standard one ("*": the
    // row's quantity x price at the rate the rate table gives today; at 21 %
    // 4 x 60 x 1,21 = 290,40)
    QTest::newRow("LStocCrt_MagContArtP")
        << "LStocCrt_MagContArtP"
        << "Rv_StocCrt_MagContArtPret"
        << "Report1" << ac << "order by magazie_sursa, conts_db, conta_db, articol, um, pret" << acCols
        << QStringList{"SL1|345|Vopsea alba 5L|60.000|4.000|*", "SL1|371|Diblu nylon 8mm|0.100|800.000|*",
                       "SL1|371|Surub inox M6|2.000|70.000|*",  "SL1|371|Vopsea alba 5L|50.000|10.000|*",
                       "SL2|371|Surub inox M6|2.500|40.000|*",  "SL2|371|Vopsea alba 5L|55.000|5.000|*"}
        << "Stoc pe magazie, cont, articol si pret";
    // The expected rows are those of the previous code. The article group comes into the order and
    // the print-out, but is not among the columns read.
    QTest::newRow("LStocCrt_MagCont")
        << "LStocCrt_MagCont"
        << "Rv_StocCrt_MagCont"
        << "Report1" << ac << "order by magazie_sursa, grupa_articol, conts_db, conta_db, articol, um" << acCols
        << QStringList{"SL1|345|Vopsea alba 5L|60.000|4.000|*", "SL1|371|Diblu nylon 8mm|0.100|800.000|*",
                       "SL1|371|Surub inox M6|2.000|70.000|*",  "SL1|371|Vopsea alba 5L|50.000|10.000|*",
                       "SL2|371|Surub inox M6|2.500|40.000|*",  "SL2|371|Vopsea alba 5L|55.000|5.000|*"}
        << "Stoc pe magazie, grupa de articole si cont";
}

// Runs one code for SL1 and SL2 at 31 July and follows it all the way: the request handed to the
// report runner, the rows in its connection, the dates stored for the list, the printed text and
// the end of the statement.
void TestStocCrt::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QString, order);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    QFETCH(QString, printed);
    // The rate valid today for group 1. An open start or end date counts as today through the
    // coalesce, so a rate without an end date still applies.
    const double standard = core::dmYRK->conYRK
                                ->scalar(QStringLiteral("select proc_tva from tva where gr_tva = 1 "
                                                        "and coalesce(data_aplicare, current_date) <= current_date "
                                                        "and coalesce(data_sf_aplicare, current_date) >= current_date"))
                                .toDouble();
    // Replaces the star with the value including VAT, so the test holds whatever the standard rate
    // is today. Part 3 is the price and part 4 the quantity: at a rate of 20, 0.100 x 800.000 x
    // 120 / 100 gives 96.000. The chop removes only the star and leaves the bar in front of it.
    for (QString& row : rows)
        if (row.endsWith(QLatin1String("|*"))) {
            const QStringList f = row.split(u'|');
            row.chop(1);
            row += QString::number(f.at(3).toDouble() * f.at(4).toDouble() * (100 + standard) / 100, 'f', 3);
        }
    // Sorted only after the stars are replaced, because the final text decides the order and the
    // rows read from the report are sorted in the same way.
    rows.sort();
    TfrmListStoc_StocCrt& f = form(code);
    // Only these two warehouses are picked, because the expected rows cover no others.
    pick(f.lstmagazie, {"SL1", "SL2"});
    run(f, kJul31);

    // No message and exactly one run, so the request examined below is the one this click
    // produced.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, "rpt_yrk\\" + project + ".rav");
    QCOMPARE(req.layout, layout);
    // Both sides are sorted, so this checks the content alone. The order is checked further down,
    // on the statement itself.
    QCOMPARE(sorted(rowsOf(req.connection(connection), columns)), rows);
    QVERIFY(req.connection("RDSCEu") && req.connection("RDSCEu")->rowCount() == 1);
    QCOMPARE(req.connection("RvDSCData_list")->value(0, "data_sf").toDate(), kJul31);
    // The stock date is data_sf alone; every other date of the list is today.
    const QString today = m_fx->today().toString(Qt::ISODate);
    QCOMPARE(m_fx->dataList(), QStringList({today, "2019-07-31", today, today, today, today}).join(' '));
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains(printed), qPrintable(text));
    QVERIFY2(text.contains("Stoc la data: 31.07.2019"), qPrintable(text));
    QVERIFY2(text.contains("Total general"), qPrintable(text));
    // The list's statement ends in the row's order; the OK hid the form.
    bool ended = false;
    // The test row names the connection and not the dataset, so the order is looked for in all
    // five datasets and one match is enough.
    for (const char* name : {"dsview_stoc_la_data_amu", "dsview_stoc_la_data_ampu", "dsview_stoc_la_data",
                             "dsview_stoc_la_data_mp", "dsview_stoc_la_data_ampuc"})
        ended = ended || f.dataset(name)->sql().endsWith(order);
    QVERIFY2(ended, qPrintable(order));
    QVERIFY(!f.isVisible());
}

// The expected list has one entry per article row and not per warehouse: SL2 holds two articles
// and so appears twice. SL2 belongs to Punct Lucru Ploiesti, which is why picking that work point
// gives the same two rows, and picking SL2 with Sediu Bucuresti gives none.
void TestStocCrt::pickedWarehousesAndWorkPoints_data()
{
    QTest::addColumn<QStringList>("warehouses");
    QTest::addColumn<QStringList>("workPoints");
    QTest::addColumn<QStringList>("listed"); // the demo store's warehouses listed
    QTest::newRow("one warehouse") << QStringList{"SL2"} << QStringList{} << QStringList{"SL2", "SL2"};
    QTest::newRow("a work point") << QStringList{} << QStringList{"Punct Lucru Ploiesti"} << QStringList{"SL2", "SL2"};
    QTest::newRow("warehouse and another work point: none")
        << QStringList{"SL2"} << QStringList{"Sediu Bucuresti"} << QStringList{};
    QTest::newRow("a warehouse with an apostrophe") << QStringList{"S'L"} << QStringList{} << QStringList{"S'L"};
}

void TestStocCrt::pickedWarehousesAndWorkPoints()
{
    QFETCH(QStringList, warehouses);
    QFETCH(QStringList, workPoints);
    QFETCH(QStringList, listed);
    db::Connection& conn = *core::dmYRK->conYRK;
    // Adds a warehouse whose name contains an apostrophe. This comes before the form is opened, so
    // that the warehouse can be in the list to be picked.
    conn.exec("insert into magazie (magazie, den_magazie, eu_punct_lucru) values ('S''L', 'Raft d''angajati', "
              "'Sediu Bucuresti')");
    // Moves one article of SL1 into the new warehouse, so a pick of S'L must return exactly one
    // row.
    conn.exec("update stoc set magazie = 'S''L' where magazie = 'SL1' and articol = 'Diblu nylon 8mm'");
    TfrmListStoc_StocCrt& f = form("LStocCrtMag");
    pick(f.lstmagazie, warehouses);
    pick(f.lstpunct_lucru, workPoints);
    run(f, kJul31);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    QStringList got;
    // Only warehouses starting with S are compared, the two of the demo store and the new one. A
    // filter on a work point alone may also let through other warehouses of that work point.
    for (const QString& r :
         rowsOf(m_fx->runner().lastRequest().connection("RvDSCview_stoc_la_data_amu"), {"magazie_sursa"}))
        if (r.startsWith("S"))
            got << r;
    QCOMPARE(got, listed);
    // A quoted warehouse name in the statement would mean the pick was pasted into the text and
    // not bound.
    QVERIFY(!f.dataset("dsview_stoc_la_data_amu")->sql().contains("'SL"));
}

// Two codes that read the per-document connection and one that reads the totals per warehouse and
// article, so the article filter is tried on both kinds of statement.
void TestStocCrt::articleChooserOnJoinedSelects_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("connection");
    QTest::newRow("LStCrtFurn_cant") << "LStCrtFurn_cant"
                                     << "RvDSCview_stoc_la_data";
    QTest::newRow("LStCrtPAF") << "LStCrtPAF"
                               << "RvDSCview_stoc_la_data";
    QTest::newRow("LOferta") << "LOferta"
                             << "RvDSCview_stoc_la_data_amu";
}

// Ticking the article filter makes OK open the article chooser before the list is run. Only the
// article ticked there may be left in the rows.
void TestStocCrt::articleChooserOnJoinedSelects()
{
    QFETCH(QString, code);
    QFETCH(QString, connection);
    TfrmListStoc_StocCrt& f = form(code);
    pick(f.lstmagazie, {"SL1", "SL2"});
    f.cha->setChecked(true);
    // The answer is scripted before the click, because the chooser opens and closes while run() is
    // still working.
    m_stock->script().expect("TfrmArticol_Select", test::tickAndAccept({"Surub inox M6"}));
    run(f, kJul31);
    f.cha->setChecked(false);
    // Empty when no form opened other than the one scripted. A second chooser would be reported
    // here.
    QCOMPARE(m_stock->script().unexpected(), QStringList());
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const QStringList got =
        sorted(rowsOf(m_fx->runner().lastRequest().connection(connection), {"magazie_sursa", "articol"}));
    // Surub inox M6 is in stock in both warehouses, so one row from each shows that the article
    // filter works together with the warehouse filter and does not replace it.
    QCOMPARE(got, QStringList({"SL1|Surub inox M6", "SL2|Surub inox M6"}));
    // The print-out says it is filtered.
    QVERIFY(m_fx->runner().lastRequest().params.contains({"Rpt_filtrat", "(F)"}));
}

// This list reads through pgConn, while the list's dates are kept through conYRK. They are two
// sessions, so the chosen date and the chooser's selection both have to be visible in the session
// that runs the list.
void TestStocCrt::newerSessionListsReadTheirOwnDate()
{
    TfrmListStoc_StocCrt& f = form("LStocCrt_MagCont");
    QCOMPARE(f.dataset("dsview_stoc_la_data_ampuc")->connection(), core::dmYRK->pgConn);
    pick(f.lstmagazie, {"SL1"});
    f.chgra->setChecked(true);
    // The group chooser works on the list's own session, where its
    // selection table is read.
    db::Connection* chooserConnection = nullptr;
    // The connection is noted while the chooser is open, before it is accepted. The cast relies on
    // this chooser being a TfrmMultiSelect.
    m_stock->script().expect("TfrmGrupe_articol_select", [&](ui::Form& form) {
        chooserConnection = static_cast<core::TfrmMultiSelect&>(form).connectionOverride();
        test::tickAndAccept({"MARFURI"})(form);
    });
    // An earlier date than in the other tests, with different stock: Diblu nylon 8mm stands at
    // 1000.000 here and at 800.000 on 31 July. Rows for a wrong date would therefore not match.
    run(f, QDate(2019, 1, 31));
    f.chgra->setChecked(false);
    QCOMPARE(chooserConnection, core::dmYRK->pgConn);
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(sorted(rowsOf(req.connection("RvDSCview_stoc_la_data_ampuc"), {"articol", "cant_sold"})),
             QStringList({"Diblu nylon 8mm|1000.000", "Surub inox M6|100.000", "Vopsea alba 5L|10.000"}));
    QCOMPARE(req.connection("RvDSCData_list")->value(0, "data_sf").toDate(), QDate(2019, 1, 31));
    // After the run no transaction may be left open on the list's session, and the dates dataset
    // must be on conYRK, where the other lists expect it.
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    QCOMPARE(f.dsdata_list()->connection(), core::dmYRK->conYRK);
}

// Cancelling the chooser ends the whole run: no report and no message. The form is hidden all the
// same, as after a list that was printed.
void TestStocCrt::cancelledChooserPrintsNothing()
{
    TfrmListStoc_StocCrt& f = form("LStocCrtMag");
    f.cha->setChecked(true);
    m_stock->script().expect("TfrmArticol_Select", test::cancel());
    run(f, kJul31);
    f.cha->setChecked(false);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(!f.isVisible());
}

// ---------------------------------------------------------------------------

void TestStocCrt::messageCodes_data()
{
    // Codes that the form accepts but answers only with the message that the function is still
    // being worked on.
    QTest::addColumn<QString>("code");
    for (const char* c : {"Lsold", "LStCrtMulti", "LStCrtSig", "LStCrtPAC", "LStCrtPM", "LStCrtPAV"})
        QTest::newRow(c) << c;
}

void TestStocCrt::messageCodes()
{
    QFETCH(QString, code);
    // Taken before the form is opened, so the later comparison covers both the showing and the
    // click. A code that only gives the message must not store the chosen date.
    const QString before = m_fx->dataList();
    TfrmListStoc_StocCrt& f = form(code);
    run(f, kJul31);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{kMessage});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dataList(), before);
    QVERIFY(!f.isVisible());
}

// The workbook column says whether ticking the box leads to a file. Where it is false the tick has
// no effect and the list is printed. The layout and the connection are compared for printed lists
// only.
void TestStocCrt::stockAgeWorkbook_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::newRow("LStocVechime") << "LStocVechime" << true << "LStocVechime"
                                  << "RvDSCview_stoc_la_data_per_vecime";
    QTest::newRow("LStocVechimeMagCont") << "LStocVechimeMagCont" << true << "Report2"
                                         << "RVDSCview_stoc_la_data_per_vechime_magcont";
    QTest::newRow("LStocVechimeUJ: no workbook, printed") << "LStocVechimeUJ" << false << "LStocVechimeUJ"
                                                          << "RvDSCview_stoc_la_data_per_vecime_UJ";
}

// The box is ticked for all three codes. Two of them write a workbook and run no report, the third
// prints as if the box were not ticked.
void TestStocCrt::stockAgeWorkbook()
{
    QFETCH(QString, code);
    QFETCH(bool, workbook);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    TfrmListStoc_StocCrt& f = form(code);
    // The warehouse lists are not offered for the stock by age; the workbook is.
    QVERIFY(!f.lstmagazie->isVisibleTo(&f) && !f.lstpunct_lucru->isVisibleTo(&f));
    QVERIFY(f.chbxls->isVisibleTo(&f));
    f.chbxls->setChecked(true);
    // The name is given without an ending. The message and the file on disk must both have .xlsx
    // added.
    const QString typed = m_fx->exportDir() + "/Vechime";
    // The answer to the file dialog is set before run(), since the dialog is asked for during the
    // click.
    m_fx->dialogs().answerFile(typed);
    run(f, kJul31);
    f.chbxls->setChecked(false);
    if (workbook) {
        QCOMPARE(m_fx->runner().count(), 0);
        QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
        const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
        // Every cell is searched for the word zile, so the test does not depend on the column the
        // age bands are in.
        QStringList bands;
        for (const QVariantList& r : rows)
            for (const QVariant& v : r)
                if (v.toString().contains("zile"))
                    bands << v.toString();
        QVERIFY(bands.contains("1. 0-30 zile") && bands.contains("4. 181-365 zile"));
        return;
    }
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout, layout);
    QStringList got =
        rowsOf(m_fx->runner().lastRequest().connection(connection), {"tip_intrare", "articol", "per_vechime"});
    // One known row is enough here. If it is missing, the failure message lists all the rows that
    // came back.
    QVERIFY2(got.contains("NP|Vopsea alba 5L|1. 0-30 zile"), qPrintable(got.join('\n')));
}

// ---------------------------------------------------------------------------

void TestStocCrt::fromTheCatalogue()
{
    reports::TfrmRaport& r = m_fx->raport();
    m_fx->selectCode("LStCrtValoric");
    // The click opens the list form and returns, because the form is not modal. It is then looked
    // up in the registry by its name, as the catalogue does not hand it back.
    r.BitBtn1->click();
    auto* f = ui::FormRegistry::instance().get<TfrmListStoc_StocCrt>("TfrmListStoc_StocCrt");
    QVERIFY(f && f->isVisible() && !f->isModal());
    // The form reads the code when OK is pressed: the row picked since.
    m_fx->selectCode("LStocCrtValoricGest");
    // The form was opened for LStCrtValoric, which would run Rv_StocCurent with a layout named
    // after the code. Report1 of Rv_StocCrt_Valoric_Gest can only come from the code selected
    // afterwards, so the form must not keep the code it was opened with.
    pick(f->lstmagazie, {"SL1"});
    run(*f, kJul31);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout, QString("Report1"));
    QCOMPARE(m_fx->runner().lastRequest().project, QString("rpt_yrk\\Rv_StocCrt_Valoric_Gest.rav"));
    QVERIFY(!f->isVisible());
}

YRK_TEST_MAIN(TestStocCrt)
#include "tst_stoccrt.moc"
