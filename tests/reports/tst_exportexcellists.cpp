// The Excel-export forms over the balances, the rests, the journals, the
// stock and the margins, as the launcher opens them: the dates each takes
// when shown, the period "Cauta" writes and the rows the list then reads on
// its own session, a failed write or list that leaves no transaction open,
// the account prefix, the export pair and the shell's answers.

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/report/exportqueries.h"
#include "platform/xlsx/reader.h"
#include "reports/frmexportexcel.h"
#include "reports/frmraportnou.h"
#include "reportsfixture.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;
using reports::TfrmExportExcel;
using reports::TfrmRaportNou;
using test::ModalScript;

namespace {

// The six dates of data_list, ISO, joined by blanks (an empty one as "-").
const char* kDataList = "select concat_ws(' ', coalesce(data_incep::text, '-'), coalesce(data_sf::text, '-'), "
                        "coalesce(data_incep_f::text, '-'), coalesce(data_sf_f::text, '-'), "
                        "coalesce(data_incep_bal::text, '-'), coalesce(data_sf_bal::text, '-')) from data_list";

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

} // namespace

class TestExportExcelLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void launcherOpensEachMember_data();
    void launcherOpensEachMember();
    void centralizedRestsWithoutLauncherStart();
    void searchWritesThePeriodAndListsIt_data();
    void searchWritesThePeriodAndListsIt();
    void stockRefusesEmptyDates();
    void failedPeriodWriteLeavesNothingOpen_data();
    void failedPeriodWriteLeavesNothingOpen();
    void failedListAfterCommittedPeriod();
    void analyticBalanceWithTotals();
    void balanceWithSyntheticAndPreviousBalance();
    void balanceByGroupAccount();
    void marginsInLeiAndCurrency();
    void saleInCurrencyMarginInLei();
    void everyBalanceRowAddsAcross_data();
    void everyBalanceRowAddsAcross();
    void consumptionExportsAndOpens();
    void journalWorkbooksByRate_data();
    void journalWorkbooksByRate();
    void aJournalsWorkbookListsItsPrintedMonth_data();
    void aJournalsWorkbookListsItsPrintedMonth();
    void shellResults_data();
    void shellResults();

private:
    TfrmRaportNou& launcher() { return *m_launcher; }
    TfrmExportExcel* openFromLauncher(const QString& code, const QDate& s, const QDate& e);
    TfrmExportExcel* form(const QString& className);
    void search(TfrmExportExcel* f) { f->findChild<QPushButton*>("cxButton2")->click(); }
    QString dataList() { return m_fx->column(kDataList).value(0); }
    void sql(const QString& statement) { m_conn->exec(statement); }

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
    TfrmRaportNou* m_launcher = nullptr;
    std::unique_ptr<db::Connection> m_conn; // the test's own session
    QTemporaryDir m_temp;
};

// One database for the program: each test sets the period row it reads and
// puts back whatever else it changes.
void TestExportExcelLists::initTestCase()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_conn = m_fx->database().connect();
    m_launcher = ui::FormRegistry::instance().get<TfrmRaportNou>("TfrmRaportNou");
    m_launcher->paramAplicatie = "Furnizori";
    m_launcher->show();
}

void TestExportExcelLists::cleanupTestCase()
{
    m_conn.reset();
    m_fx.reset();
}

void TestExportExcelLists::init()
{
    m_script = std::make_unique<ModalScript>();
    m_fx->dialogs().clear();
    m_fx->lists().shell().clear();
    m_fx->lists().shell().setResult(42);
}

void TestExportExcelLists::cleanup()
{
    m_script.reset();
}

TfrmExportExcel* TestExportExcelLists::openFromLauncher(const QString& code, const QDate& s, const QDate& e)
{
    if (!launcher().dsRaport_jr->locate("r_java_service", code)) {
        QTest::qFail(qPrintable("no launcher code " + code), __FILE__, __LINE__);
        return nullptr;
    }
    launcher().cxDateEdit1->setValue(s);
    launcher().cxDateEdit2->setValue(e);
    launcher().btnExportExcel->click();
    const reports::ExcelTarget* target = reports::excelTarget(code);
    return target ? qobject_cast<TfrmExportExcel*>(ui::FormRegistry::instance().existing(target->form)) : nullptr;
}

TfrmExportExcel* TestExportExcelLists::form(const QString& className)
{
    return ui::FormRegistry::instance().get<TfrmExportExcel>(className);
}

// ---------------------------------------------------------------------------

void TestExportExcelLists::launcherOpensEachMember_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("dates"); // start and end after showing; "-" for empty
    QTest::addColumn<bool>("search");   // a "Cauta" and a period box
    QTest::addColumn<bool>("grid");     // the list on pgConnGrid
    QTest::addColumn<bool>("openAtOnce");
    QTest::addColumn<QString>("title");
    const QString launcherDates = "2014-01-01 2014-01-31";
    QTest::newRow("analytic balance with totals")
        << "rCoBal_Analitica"
        << "TfrmExportExcelViewContabBalAnTotaluriSCT" << launcherDates << true << false << true << "";
    QTest::newRow("balance by group account")
        << "rCoBal_Analitica_Cumumulata_Grup"
        << "TfrmExportExcelViewContabBalAnCumulatGrup" << launcherDates << true << false << true << "";
    QTest::newRow("analytic balance") << "rCoBalanta_A"
                                      << "TfrmExportExcelBalA" << launcherDates << true << true << true << "";
    QTest::newRow("rests to collect") << "rCLRestIncFaraAvDet_MonedaContPart"
                                      << "TfrmExportExcelViewDocComRest" << launcherDates << true << true << false
                                      << "";
    QTest::newRow("rests to collect, summed")
        << "rCLRestIncFaraAvCentr_MonedaContPart"
        << "TfrmExportExcelCentrViewDocComRest" << launcherDates << true << true << false << "";
    QTest::newRow("rests to pay, summed")
        << "rFZRestPlataCentr_MonedaContPart"
        << "TfrmExportExcelCentrViewDocComRestFZ" << launcherDates << true << true << false << "";
    QTest::newRow("purchase journal, deductible VAT")
        << "rFZJurnalCumpCuTVADeductibil"
        << "TfrmExportExcelJurnalCumpCuTVADeductibil" << launcherDates << true << true << false
        << "Jurnal de cumparari cu TVA deductibil - export excel";
    QTest::newRow("current stock") << "rStocStocuriCurentePeMagContVechArt"
                                   << "TfrmExportExcelStocCurent" << launcherDates << true << true << false
                                   << "Stocuri curente pe magazie, cont si vechime - export excel";
    QTest::newRow("consumption") << "rStocConsumDeMaterialePeDestinatii"
                                 << "TfrmExportExcelConsumMateriale"
                                 << "- -" << false << false << true << "";
    QTest::newRow("consumption, summed") << "rStocConsumMaterialePeDestinatii_Centralizat"
                                         << "TfrmExportExcelConsumMateriale"
                                         << "- -" << false << false << true << "";
    QTest::newRow("sales journal") << "rCLJurnalVanzariCuTVAInclus"
                                   << "TfrmExportJurnalVanzTVAinclus" << launcherDates << true << true << false
                                   << "Jurnal pentru vanzari cu TVA inclus - export excel";
    QTest::newRow("sales journal EU / non EU") << "rCLJurnalVanzariCuTVAInclus_UENEU"
                                               << "TfrmExportJurnalVanzTVAinclus" << launcherDates << true << true
                                               << false << "Jurnal pentru vanzari cu TVA inclus - export excel";
    QTest::newRow("margins") << "rCLAdaosComInPerCentr"
                             << "TfrmExportAdaosComPer" << launcherDates << true << true << false << "";
    QTest::newRow("cost centres") << "rCOCheltVenPeLoc"
                                  << "TfrmExportExcelCheltVenPeLoc" << launcherDates << true << false << false << "";
}

void TestExportExcelLists::launcherOpensEachMember()
{
    QFETCH(QString, code);
    QFETCH(QString, member);
    QFETCH(QString, dates);
    QFETCH(bool, search);
    QFETCH(bool, grid);
    QFETCH(bool, openAtOnce);
    QFETCH(QString, title);
    sql("update data_list set data_incep = date '2014-01-01', data_sf = date '2014-01-31', "
        "data_incep_bal = date '2014-01-01', data_sf_bal = date '2014-01-31'");
    TfrmExportExcel* f = openFromLauncher(code, QDate(2014, 1, 1), QDate(2014, 1, 31));
    QVERIFY(f);
    QCOMPARE(f->objectName(), member.mid(1));
    QVERIFY(f->isVisible());
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const auto text = [](const QDate& d) { return d.isValid() ? iso(d) : QString("-"); };
    QCOMPARE(text(f->dataInceput->value()) + " " + text(f->dataSfarsit->value()), dates);
    QCOMPARE(f->findChild<QGroupBox*>("cxGroupBox1")->isVisibleTo(f), search);
    QCOMPARE(f->findChild<QPushButton*>("cxButton2") != nullptr, search);
    QCOMPARE(f->dsList->connection(), grid ? core::dmYRK->pgConnGrid : core::dmYRK->pgConn);
    QCOMPARE(f->dsList->isOpen(), openAtOnce);
    QCOMPARE(f->cxLabel3->isVisibleTo(f), !title.isEmpty());
    QCOMPARE(f->cxLabel3->text(), title);
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    // only the journal with deductible VAT keeps grid layouts, under its key
    const bool layouts = member == "TfrmExportExcelJurnalCumpCuTVADeductibil";
    QCOMPARE(f->layoutButton != nullptr, layouts);
    QCOMPARE(f->spec().gridStyleName, layouts ? QString("JurnCumpTVADed") : QString());
    if (member == "TfrmExportExcelViewContabBalAnTotaluriSCT")
        test::keepScreenshot(f, "exportexcel_balanta_totaluri");
    f->close();
}

// Shown with the launcher's dates empty, the summed rests start on
// 01.01.2018 and end today; "Cauta" writes the financial end as well.
void TestExportExcelLists::centralizedRestsWithoutLauncherStart()
{
    for (const char* code : {"rCLRestIncFaraAvCentr_MonedaContPart", "rFZRestPlataCentr_MonedaContPart"}) {
        TfrmExportExcel* f = openFromLauncher(code, QDate(), QDate());
        QVERIFY(f);
        QCOMPARE(f->dataInceput->value(), QDate(2018, 1, 1));
        QCOMPARE(f->dataSfarsit->value(), m_fx->today());
        f->close();
    }
}

// ---------------------------------------------------------------------------

void TestExportExcelLists::searchWritesThePeriodAndListsIt_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("dataList"); // the six dates after "Cauta"
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    // data_list before: the whole year 2014 as another list left it
    const QStringList rest{"nr_doc", "partener", "rest_mon_com"};
    // the payments are counted up to the end date, whatever financial end
    // another list left. The external invoice JV-14E01 (100 EUR at 4.5) is
    // owed through its Lei invoice JV-14003 (450.00, based on it): that one
    // is the rest, JV-14E01 none of its own.
    QTest::newRow("rests to collect the day before the payments")
        << "TfrmExportExcelViewDocComRest" << QDate(2014, 3, 1) << QDate(2014, 3, 30)
        << "2014-03-01 2014-03-30 2014-01-01 2014-03-30 2014-01-01 2014-12-31" << rest
        << QStringList{"TUR-FC1|CLIENT TURISM 2009|1600.00", "TUR-FC2|CLIENT TURISM 2009|1081.00",
                       "TUR-FC4|CLIENT TURISM 2009|500.00",  "JV-14001|ALFA DISTRIBUTIE SRL|1240.00",
                       "JV-14003|BETA IMPORT SRL|450.00",    "JV-14002|GAMMA RETAIL SRL|838.00"};
    // the travel agency's invoices of 2009 are never collected in the demo;
    // the euro invoice of March is collected through its Lei invoice
    // (JV-14P01 collects JV-14003's 450.00)
    QTest::newRow("rests to collect at the end of March: the March invoices collected")
        << "TfrmExportExcelViewDocComRest" << QDate(2014, 3, 1) << QDate(2014, 3, 31)
        << "2014-03-01 2014-03-31 2014-01-01 2014-03-31 2014-01-01 2014-12-31" << rest
        << QStringList{"TUR-FC1|CLIENT TURISM 2009|1600.00", "TUR-FC2|CLIENT TURISM 2009|1081.00",
                       "TUR-FC4|CLIENT TURISM 2009|500.00"};
    const QStringList centr{"moneda", "conts_doc", "partener", "nr_doc", "val_mon", "rest_mon_com", "data_sf_f"};
    QTest::newRow("rests to collect, summed, the day before the payments")
        << "TfrmExportExcelCentrViewDocComRest" << QDate(2014, 3, 1) << QDate(2014, 3, 30)
        << "2014-03-01 2014-03-30 2014-01-01 2014-03-30 2014-01-01 2014-12-31" << centr
        << QStringList{"Lei|411|CLIENT TURISM 2009|3|3181.00|3181.00|2014-03-30",
                       "Lei|4111|ALFA DISTRIBUTIE SRL|1|1240.00|1240.00|2014-03-30",
                       "Lei|4111|BETA IMPORT SRL|1|450.00|450.00|2014-03-30",
                       "Lei|4111|GAMMA RETAIL SRL|1|838.00|838.00|2014-03-30"};
    QTest::newRow("rests to collect, summed, after the payments")
        << "TfrmExportExcelCentrViewDocComRest" << QDate(2014, 3, 1) << QDate(2014, 3, 31)
        << "2014-03-01 2014-03-31 2014-01-01 2014-03-31 2014-01-01 2014-12-31" << centr
        << QStringList{"Lei|411|CLIENT TURISM 2009|3|3181.00|3181.00|2014-03-31"};
    QTest::newRow("supplier invoices still to pay, summed")
        << "TfrmExportExcelCentrViewDocComRestFZ" << QDate(2013, 3, 1) << QDate(2013, 3, 31)
        << "2013-03-01 2013-03-31 2014-01-01 2013-03-31 2014-01-01 2014-12-31" << centr
        << QStringList{"Lei|401|ALFA DISTRIBUTIE SRL|1|3720.00|2720.00|2013-03-31"};
    // The journal of VAT on payment lists, as printed, the documents under
    // VAT on payment; what each payment makes deductible at the rate of 24 %.
    const QStringList ded{"nr_doc", "nr_doc_fin", "val_baza_cote_1", "val_tva_cote_1"};
    QTest::newRow("deductible VAT of March")
        << "TfrmExportExcelJurnalCumpCuTVADeductibil" << QDate(2013, 3, 1) << QDate(2013, 3, 31)
        << "2013-03-01 2013-03-31 2013-03-01 2013-02-28 2013-03-01 2013-03-31" << ded
        << QStringList{"JC-1303A|OPJ004|806.45|193.55"};
    QTest::newRow("deductible VAT of April: the rest of a March invoice paid then")
        << "TfrmExportExcelJurnalCumpCuTVADeductibil" << QDate(2013, 4, 1) << QDate(2013, 4, 30)
        << "2013-04-01 2013-04-30 2013-04-01 2013-03-31 2013-04-01 2013-04-30" << ded
        << QStringList{"JC-1303A|OPJ-R|2193.55|526.45"};
    QTest::newRow("stock at the end of the first quarter, before any exit")
        << "TfrmExportExcelStocCurent" << QDate(2019, 1, 1) << QDate(2019, 3, 31)
        << "2019-01-01 2019-03-31 2019-01-01 2018-12-31 2019-01-01 2019-03-31"
        << QStringList{"magazie_sursa", "den_magazie", "conta_db",    "per_vechime",
                       "articol",       "cant_sold",   "valoare_sold"}
        << QStringList{"SL1|Depozit feronerie|371.01|2. 31-90 zile|Diblu nylon 8mm|1000.0000|100.00",
                       "SL1|Depozit feronerie|371.01|2. 31-90 zile|Surub inox M6|100.0000|200.00",
                       "SL1|Depozit feronerie|371.01|2. 31-90 zile|Vopsea alba 5L|10.0000|500.00"};
    QTest::newRow("expenses and revenues per cost centre, first quarter of 2017")
        << "TfrmExportExcelCheltVenPeLoc" << QDate(2017, 1, 1) << QDate(2017, 3, 31)
        << "2017-01-01 2017-03-31 2014-01-01 2014-12-31 2014-01-01 2014-12-31"
        << QStringList{"loc", "loc_detalii", "conts", "conta", "cheltuieli_lei", "venituri_lei", "profit_lei"}
        << QStringList{"ADMINISTRATIV|Conducere si contabilitate|623|623|150.00|0.00|-150.00",
                       "DEPOZIT|Depozitul central|602|602.01|1800.00|0.00|-1800.00",
                       "DEPOZIT|Depozitul central|607|607|500.00|0.00|-500.00",
                       "DEPOZIT|Depozitul central|628|628.01|600.00|0.00|-600.00",
                       "DEPOZIT|Depozitul central|706|706|0.00|7000.00|7000.00",
                       "DEPOZIT|Depozitul central|708|708|0.00|1000.00|1000.00"};
    QTest::newRow("sales journal of March")
        << "TfrmExportJurnalVanzTVAinclus" << QDate(2014, 3, 1) << QDate(2014, 3, 31)
        << "2014-03-01 2014-03-31 2014-01-01 2014-12-31 2014-01-01 2014-12-31"
        << QStringList{"nr_doc",          "val_doc",        "val_baza_cote_1", "val_tva_cote_1",
                       "val_baza_cote_2", "val_tva_cote_2", "neimpozabile"}
        << QStringList{"JV-14001|1240.00|1000.00|240.00|||0.00", "JV-14002|838.00|500.00|120.00|200.00|18.00|0.00",
                       "JV-14003|450.00|||||450.00"};
}

void TestExportExcelLists::searchWritesThePeriodAndListsIt()
{
    QFETCH(QString, member);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, dataList);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    sql("update data_list set data_incep = date '2014-01-01', data_sf = date '2014-12-31', "
        "data_incep_f = date '2014-01-01', data_sf_f = date '2014-12-31', data_incep_bal = date '2014-01-01', "
        "data_sf_bal = date '2014-12-31'");
    TfrmExportExcel* f = form(member);
    f->show();
    f->dataInceput->setValue(start);
    f->dataSfarsit->setValue(end);
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(this->dataList(), dataList);
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    QVERIFY(f->dsList->isOpen());
    QCOMPARE(test::rows(*f->dsList, columns), rows);
    // searched again with the same period: the same rows
    search(f);
    QCOMPARE(test::rows(*f->dsList, columns), rows);
    f->close();
}

// ---------------------------------------------------------------------------

// The stock list refuses an empty date before it writes anything.
void TestExportExcelLists::stockRefusesEmptyDates()
{
    TfrmExportExcel* f = form("TfrmExportExcelStocCurent");
    f->show();
    sql("update data_list set data_incep = date '2019-01-01', data_sf = date '2019-03-31'");
    const QString before = dataList();
    f->dataInceput->clearValue();
    f->dataSfarsit->setValue(QDate(2019, 6, 30));
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Data de inceput trebuie completata..."});
    f->dataInceput->setValue(QDate(2019, 6, 1));
    f->dataSfarsit->clearValue();
    search(f);
    QCOMPARE(m_fx->dialogs().lastMessage(), QString("Data de sfarsit trebuie completata..."));
    QCOMPARE(dataList(), before);
    QVERIFY(!QGuiApplication::overrideCursor());
    f->close();
}

void TestExportExcelLists::failedPeriodWriteLeavesNothingOpen_data()
{
    QTest::addColumn<QString>("member");
    for (const char* m : {"TfrmExportExcelViewContabBalAnTotaluriSCT", "TfrmExportExcelViewContabBalAnCumulatGrup",
                          "TfrmExportExcelBalA", "TfrmExportExcelViewDocComRest", "TfrmExportExcelCentrViewDocComRest",
                          "TfrmExportExcelCentrViewDocComRestFZ", "TfrmExportExcelJurnalCumpCuTVADeductibil",
                          "TfrmExportExcelStocCurent", "TfrmExportJurnalVanzTVAinclus", "TfrmExportAdaosComPer"})
        QTest::newRow(m) << QString(m);
}

// The period row refuses the end date: the error is shown, nothing of the
// write stays, no transaction is left open and the rows of the earlier
// search are not shown as if they were this period's.
void TestExportExcelLists::failedPeriodWriteLeavesNothingOpen()
{
    QFETCH(QString, member);
    TfrmExportExcel* f = form(member);
    f->show();
    f->dataInceput->setValue(QDate(2014, 1, 1));
    f->dataSfarsit->setValue(QDate(2014, 1, 31));
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(f->dsList->isOpen());
    const QString before = dataList();
    sql("alter table data_list add constraint data_list_fara_februarie check (data_sf <> date '2014-02-28')");
    const auto drop = qScopeGuard([this] { sql("alter table data_list drop constraint data_list_fara_februarie"); });
    f->dataInceput->setValue(QDate(2014, 2, 1));
    f->dataSfarsit->setValue(QDate(2014, 2, 28));
    search(f);
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("error"));
    QVERIFY2(m_fx->dialogs().lastMessage().contains("data_list_fara_februarie"),
             qPrintable(m_fx->dialogs().lastMessage()));
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    QVERIFY(!f->dsList->isOpen());
    QCOMPARE(dataList(), before);
    // the session still works
    f->dataInceput->setValue(QDate(2014, 3, 1));
    f->dataSfarsit->setValue(QDate(2014, 3, 31));
    search(f);
    QVERIFY(f->dsList->isOpen());
    f->close();
}

// The journal's period is committed before the list opens on the other
// session: a list that fails keeps the period and leaves no transaction.
void TestExportExcelLists::failedListAfterCommittedPeriod()
{
    TfrmExportExcel* f = form("TfrmExportExcelJurnalCumpCuTVADeductibil");
    f->show();
    sql("alter view view_jurnal_cump_plati rename to view_jurnal_cump_plati_ascuns");
    auto back =
        qScopeGuard([this] { sql("alter view view_jurnal_cump_plati_ascuns rename to view_jurnal_cump_plati"); });
    f->dataInceput->setValue(QDate(2013, 4, 1));
    f->dataSfarsit->setValue(QDate(2013, 4, 30));
    search(f);
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("error"));
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    QCOMPARE(core::dmYRK->pgConnGrid->transactionDepth(), 0);
    QVERIFY(!f->dsList->isOpen());
    QCOMPARE(dataList(), QString("2013-04-01 2013-04-30 2013-04-01 2013-03-31 2013-04-01 2013-04-30"));
    back.dismiss();
    sql("alter view view_jurnal_cump_plati_ascuns rename to view_jurnal_cump_plati");
    m_fx->dialogs().clear();
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(f->dsList->recordCount(), 1);
    f->close();
}

// ---------------------------------------------------------------------------

// The balance lists what data_list holds as soon as it is shown; the
// prefix keeps the accounts that begin with it, and each row carries the
// totals of its synthetic account, its class and the whole balance.
void TestExportExcelLists::analyticBalanceWithTotals()
{
    auto* f = new TfrmExportExcel(*reports::exportExcelSpec("TfrmExportExcelViewContabBalAnTotaluriSCT"));
    const auto drop = qScopeGuard([f] { delete f; });
    QVERIFY(!f->dsList->isOpen()); // closed when created
    sql("update data_list set data_incep_bal = date '2014-01-01', data_sf = date '2014-01-31'");
    f->show();
    QVERIFY(f->dsList->isOpen());
    QCOMPARE(f->dsList->param("pContS").toString(), QString("%"));
    const QStringList all = m_fx->column("select conts || '/' || conta from view_contab_bal_balanta_a_listare "
                                         "order by conts, conta");
    // January's 12 accounts and the 13 only the closing of 2013 holds (every
    // account the postings before 2014 moved, 121 with each year's result
    // closed into it)
    QCOMPARE(all.size(), 25);
    QStringList listed;
    for (const QString& r : test::rows(*f->dsList, {"conts", "conta"}))
        listed << r.section('|', 0, 0) + '/' + r.section('|', 1, 1);
    QCOMPARE(listed, all);

    f->cxTextEdit1->setText("4");
    f->dataInceput->setValue(QDate(2014, 1, 1));
    f->dataSfarsit->setValue(QDate(2014, 1, 31));
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(dataList(), QString("2014-01-01 2014-01-31 2014-01-01 2014-01-31 2014-01-01 2014-01-31"));
    QCOMPARE(f->dsList->param("pContS").toString(), QString("4%"));
    QCOMPARE(
        test::rows(*f->dsList, {"clasa", "conta", "sold_db_lei", "sold_cr_lei", "sold_db_lei_s", "sold_cr_lei_s",
                                "sold_cr_lei_c", "sold_db_lei_t", "rulaj_db_lei_t"}),
        // The finals: the opening of 2014 (every posting before it) and
        // January's notes. 401: 3,919.00 owed at the end of 2013
        // (TUR-NC1 3,800.00 and 119.00 of RP-1110A/RP-1111B/RP-1201E
        // unpaid) + 3,870.00; 404.GAR: RPP-02's guarantee 119.00; 411:
        // TUR-NC1 5,650.00 + 5,950.00 - 4,000.00; 4426: 2,756.00 of
        // JC-0612/0804/0805/1303A/1303B + 570.00, and the self-assessed
        // VAT 4426 = 4427 of the EU invoices: JC-1303C's 210.72 +
        // 52.68 and the self-invoice AF-1201's 316.80 (JC-1205E), 580.20
        // in all: 3,906.20; 4427: 537.00 of JV-06001/06002 and JC-1303B
        // + 950.00 + the same 580.20 = 2,067.20; 471 and 472: TUR-NC1
        // and TUR-NC2. Class 4 on the credit: 7,789 + 450 + 2,067.20 +
        // 1,200 = 11,506.20. Every debit final, the years before 2014
        // closed into 121: 121 the loss of 8,509.50 (revenues 4,750.00
        // less expenses 13,259.50) + 2131 RP-1112D's 5,000 + 371 15,278 +
        // 371.01 2,500 + 404.GAR 119 + 411 7,600 + 4426 3,906.20 + 471
        // 300 + 5121 12,393.50 (CAP-0611's 40,000.00 + 357.00 collected
        // - 27,963.50 paid) + 5121.01 12,000 + 5124.EUR 3,100 (CAP-0611's
        // 7,000.00 - RPP-03's 4,350.00 + January's 450.00) + January's
        // 607 2,500 and 628.01 300 = 73,506.20. January's debit turnover
        // is as before.
        (QStringList{"4|401|0|7789|0|7789|11506.2|73506.2|16770", "4|401.EUR|0|0|0|7789|11506.2|73506.2|16770",
                     "4|404|0|0|119|0|11506.2|73506.2|16770", "4|404.GAR|119|0|119|0|11506.2|73506.2|16770",
                     "4|411|7600|0|7600|450|11506.2|73506.2|16770", "4|411.EUR|0|450|7600|450|11506.2|73506.2|16770",
                     "4|4111|0|0|0|0|11506.2|73506.2|16770", "4|4426|3906.2|0|3906.2|0|11506.2|73506.2|16770",
                     "4|4427|0|2067.2|0|2067.2|11506.2|73506.2|16770", "4|471|300|0|300|0|11506.2|73506.2|16770",
                     "4|472|0|1200|0|1200|11506.2|73506.2|16770"}));
    f->cxTextEdit1->clear();
    search(f);
    QCOMPARE(f->dsList->recordCount(), 25);
    f->close();
}

// February: each analytic with the final balance of January as its
// previous balance, and its synthetic account's balance beside it.
void TestExportExcelLists::balanceWithSyntheticAndPreviousBalance()
{
    TfrmExportExcel* f = form("TfrmExportExcelBalA");
    f->show();
    f->cxTextEdit1->setText("41");
    f->dataInceput->setValue(QDate(2014, 2, 1));
    f->dataSfarsit->setValue(QDate(2014, 2, 28));
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(test::rows(*f->dsList, {"conta", "sold_db_prec_lei", "sold_cr_prec_lei", "rulaj_db_lei", "sold_db_lei",
                                     "sold_cr_lei", "sold_db_lei_conts", "sold_cr_lei_conts"}),
             // 411 opened 2014 with TUR-NC1's 5,650.00 and closed January at
             // 7,600.00; 4111 settled before 2014 (JV-06001 and JV-06002 by
             // JV-06P01)
             (QStringList{"411|7600|0|2000|9600|0|9150|0", "411.EUR|0|450|0|0|450|9150|0", "4111|0|0|0|0|0|0|0"}));
    f->close();
}

// Two analytics summed under their group; the group's final balance is the
// net of what it sums, on the side of its sign.
void TestExportExcelLists::balanceByGroupAccount()
{
    const auto ungroup = qScopeGuard([this] { sql("update conta set conts_grup = null, conta_grup = null"); });
    sql("update conta set conts_grup = '411', conta_grup = '411' where conts = '411' and conta = '411.EUR'");
    sql("update conta set conts_grup = '442', conta_grup = '442.TVA' where conts in ('4426', '4427')");
    sql("update data_list set data_incep_bal = date '2014-01-01', data_sf = date '2014-01-31'");
    TfrmExportExcel* f = form("TfrmExportExcelViewContabBalAnCumulatGrup");
    f->show();
    f->cxTextEdit1->setText("4");
    f->dataInceput->setValue(QDate(2014, 1, 1));
    f->dataSfarsit->setValue(QDate(2014, 1, 31));
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(test::rows(*f->dsList, {"conts", "conta", "nr_conturi", "total_sume_db_lei", "total_sume_cr_lei",
                                     "sold_db_lei", "sold_cr_lei"}),
             // the year's opening (every posting before 2014, as in
             // analyticBalanceWithTotals) in the sums beside January's notes:
             // 442.TVA sums 4426's 3,906.20 and 4427's 2,067.20, net 1,839.00
             (QStringList{"401|401|1|0|7789|0|7789", "401|401.EUR|1|0|0|0|0", "404|404|1|0|0|0|0",
                          "404|404.GAR|1|119|0|119|0", "411|411|2|11600|4450|7150|0", "4111|4111|1|0|0|0|0",
                          "442|442.TVA|2|3906.2|2067.2|1839|0", "471|471|1|300|0|300|0", "472|472|1|0|1200|0|1200"}));
    f->close();
    QVERIFY(!f->dsList->isOpen()); // closed with the window
}

// Sales of March 2014 without stock issued against them: no margin percent
// (no cost to divide by), the running totals down the list, and the margin
// in the reporting currency only where every sale has its rate.
void TestExportExcelLists::marginsInLeiAndCurrency()
{
    TfrmExportExcel* f = form("TfrmExportAdaosComPer");
    f->show();
    const auto lei = qScopeGuard([this] { sql("update data_list set moneda_raportare = 'Lei'"); });
    sql("update data_list set moneda_raportare = 'EUR'");
    f->dataInceput->setValue(QDate(2014, 3, 1));
    f->dataSfarsit->setValue(QDate(2014, 3, 31));
    search(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const QString rate = m_fx->column("select o_curs_la_data('EUR', date '2014-03-05')").value(0);
    QCOMPARE(rate, QString("4.3197"));
    QCOMPARE(
        test::rows(*f->dsList, {"partener", "val_vanzare_lei", "val_stoc_lei", "val_adaos_lei", "moneda",
                                "val_adaos_mon", "proc_adaos", "val_vanzare_lei_cumulat", "val_adaos_lei_cumulat"}),
        (QStringList{"ALFA DISTRIBUTIE SRL|1000.00|0.00|1000.00|EUR|231.50||1000.00|1000.00",
                     "BETA IMPORT SRL|450.00|0.00|450.00|EUR|104.17||1450.00|1450.00",
                     "GAMMA RETAIL SRL|700.00|0.00|700.00|EUR|162.05||2150.00|2150.00"}));
    // no pound rate in 2014: no amount in pounds rather than a partial one
    sql("update data_list set moneda_raportare = 'GBP'");
    search(f);
    QCOMPARE(test::rows(*f->dsList, {"partener", "moneda", "val_adaos_mon"}),
             (QStringList{"ALFA DISTRIBUTIE SRL|GBP|", "BETA IMPORT SRL|GBP|", "GAMMA RETAIL SRL|GBP|"}));
    f->close();
}

// A sale in euro counts in Lei at its own rate, as the sales journal takes
// it: VASILESCU ANA's May 2026 is TUR-9001 (2,600.00 - 150.00 = 2,450.00
// Lei) and TUR-9002 (400.00 EUR at 5.0 = 2,000.00 Lei), no stock issued.
void TestExportExcelLists::saleInCurrencyMarginInLei()
{
    sql("update data_list set data_incep = date '2026-05-01', data_sf = date '2026-05-31'");
    const QString margins = reports::exportQuery(QStringLiteral("TfrmExportAdaosComPer"));
    QCOMPARE(m_fx->column("select concat_ws('|', partener, val_vanzare_lei, val_stoc_lei, val_adaos_lei) from ("
                          + margins + ") a where partener = 'VASILESCU ANA'"),
             QStringList{"VASILESCU ANA|4450.00|0.00|4450.00"});
    QCOMPARE(m_fx->column("select sum(val_doc) from view_jurnal_vinz2007 where partener = 'VASILESCU ANA'"),
             QStringList{"4450.00"});
}

// Each row of the trial balances adds across, over the latest month with
// postings that has months with postings before it in its year (in January
// the current month has none): the year's opening, the turnover of the
// months before and the month's make the total amounts, debit and credit
// each, whose difference is the closing's.
void TestExportExcelLists::everyBalanceRowAddsAcross_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"TfrmExportExcelBalA", "TfrmExportExcelViewContabBalAnTotaluriSCT",
                          "TfrmExportExcelViewContabBalAnCumulatGrup"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestExportExcelLists::everyBalanceRowAddsAcross()
{
    QFETCH(QString, form);
    const QDate first = QDate::fromString(
        m_fx->column(QStringLiteral("with m as (select distinct date_trunc('month', data_doc)::date as m"
                                    " from o_contab_det(date '1900-01-01', date '%1'))"
                                    " select max(a.m)::text from m a where exists (select 1 from m b"
                                    " where b.m < a.m and date_trunc('year', b.m) = date_trunc('year', a.m))")
                         .arg(iso(m_fx->today())))
            .value(0),
        Qt::ISODate);
    QVERIFY(first.isValid());
    sql(QStringLiteral("update data_list set data_incep_bal = date '%1', data_sf = date '%2'")
            .arg(iso(first), iso(first.addMonths(1).addDays(-1))));
    const QString rows = reports::exportQuery(form).replace(QLatin1String(":pContS"), QLatin1String("'%'"));
    // The rows that do not add up, and how many rows have turnover both
    // before the month and in it (else the relation says little).
    const QStringList check = m_fx->column(
        "select concat_ws('|', count(*) filter (where abs(sold_db_init_lei + total_rulaj_db_ant_lei + rulaj_db_lei"
        " - total_sume_db_lei) > 0.005 or abs(sold_cr_init_lei + total_rulaj_cr_ant_lei + rulaj_cr_lei"
        " - total_sume_cr_lei) > 0.005 or abs(total_sume_db_lei - total_sume_cr_lei - sold_db_lei + sold_cr_lei)"
        " > 0.005), count(*) filter (where total_rulaj_db_ant_lei + total_rulaj_cr_ant_lei <> 0"
        " and rulaj_db_lei + rulaj_cr_lei <> 0)) from ("
        + rows + ") b");
    QCOMPARE(check.value(0).section(u'|', 0, 0), QString("0"));
    QVERIFY2(check.value(0).section(u'|', 1, 1).toInt() > 0, qPrintable(check.value(0)));
}

// ---------------------------------------------------------------------------

// The consumption list has no period: it reads data_list's as it stands,
// exports through "E&xport", and its label starts as "--", which is no file
// to open.
void TestExportExcelLists::consumptionExportsAndOpens()
{
    sql("update data_list set data_incep = date '2019-01-01', data_sf = date '2019-12-31'");
    TfrmExportExcel* f = openFromLauncher("rStocConsumDeMaterialePeDestinatii", QDate(2019, 1, 1), QDate(2019, 12, 31));
    QVERIFY(f);
    const QStringList columns{"an", "luna", "magazie_sursa", "com_int", "conta_db", "articol", "cant", "valoare_stoc"};
    const QStringList expected{"2019|7|SL1|SL-AMENAJARE|602.01|Diblu nylon 8mm|200.0000|20.00",
                               "2019|7|SL1|SL-AMENAJARE|602.01|Surub inox M6|30.0000|60.00",
                               "2019|8|SL1|SL-AMENAJARE|602.01|Surub inox M6|50.0000|100.00"};
    QCOMPARE(test::rows(*f->dsList, columns), expected);
    auto* exportButton = f->findChild<QPushButton*>("cxButton3");
    auto* open = f->findChild<QPushButton*>("cxButton5");
    QCOMPARE(exportButton->text(), QString("E&xport"));
    QCOMPARE(open->text(), QString("&Deschide"));
    QCOMPARE(f->lblExportString->text(), QString("--"));
    open->click();
    QVERIFY(m_fx->lists().shell().calls().isEmpty());
    QCOMPARE(m_fx->dialogs().messages(), QStringList());

    const QString file = m_temp.filePath("consum.xlsx");
    m_fx->dialogs().answerFile(file);
    m_script->expect("Tfrm_Export_Grid", [](ui::Form& d) { d.findChild<QPushButton*>("btnExporta")->click(); });
    exportButton->click();
    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(f->lblExportString->text(), file);
    const std::vector<QVariantList> sheet = xlsx::Reader::readFirstSheet(file);
    QVERIFY(sheet.size() >= 4);
    const QVariantList header = sheet[0];
    const int articol = header.indexOf(QVariant(QString("articol")));
    const int valoare = header.indexOf(QVariant(QString("valoare_stoc")));
    QVERIFY2(articol >= 0 && valoare >= 0, qPrintable(QVariant(header).toStringList().join(',')));
    QStringList written;
    for (std::size_t r = 1; r <= 3; ++r)
        written << sheet[r].value(articol).toString() + "|"
                       + QString::number(sheet[r].value(valoare).toDouble(), 'f', 2);
    QCOMPARE(written, (QStringList{"Diblu nylon 8mm|20.00", "Surub inox M6|60.00", "Surub inox M6|100.00"}));

    m_fx->lists().shell().setResult(31);
    open->click();
    QCOMPARE(m_fx->lists().shell().calls().size(), 1);
    QCOMPARE(m_fx->lists().shell().calls().value(0).file, file);
    QCOMPARE(m_fx->dialogs().lastMessage(), QString("Nu exista nici o aplicatie asociata acestui tip de fisier!"));
    test::keepScreenshot(f, "exportexcel_consum");
    f->close();
    QVERIFY(!f->dsList->isOpen());
}

// ---------------------------------------------------------------------------

void TestExportExcelLists::journalWorkbooksByRate_data()
{
    QTest::addColumn<QString>("member");
    // The lines whose rates and sums the workbook shows: a rate, a base and
    // its VAT per row, from the documents and their lines alone.
    QTest::addColumn<QString>("expected");
    // What keeps a workbook row among those summed: "caption=value"
    // (empty: every row).
    QTest::addColumn<QString>("rows");
    // The purchases of the books: each line at its rate, a document kept by
    // its header at the rate it stores, its base its value less its VAT.
    const QString purchases = QStringLiteral(
        "select p.proc_tva, round((p.cant * p.pret)::numeric, 2), round((p.cant * p.pret * p.proc_tva / 100)::numeric, "
        "2) "
        "from doc d join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
        "where d.tip_doc = 'FactFI' and d.partener = 'TAROM SA' and d.data_doc between date '2025-07-01' and date "
        "'2025-09-30' "
        "and d.data_anulare is null and d.da_nu_jurnal_tva and not d.da_nu_ue and coalesce(p.proc_tva, 0) <> 0 "
        "union all select d.proc_tva, (d.val_mon - d.val_mon_tva)::numeric, d.val_mon_tva::numeric from doc d "
        "where d.tip_doc = 'FactFI' and d.partener = 'TAROM SA' and d.data_doc between date '2025-07-01' and date "
        "'2025-09-30' "
        "and d.data_anulare is null and d.da_nu_jurnal_tva and coalesce(d.val_mon_tva, 0) <> 0 and not exists "
        "(select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc)");
    QTest::newRow("purchases per work point") << "TfrmExportExcelJurnalCumpPL" << purchases << "Furnizor=TAROM SA";
    QTest::newRow("purchases summed") << "TfrmExportExcelJurnalCumpCumulat" << purchases << "Furnizor=TAROM SA";
    // Under VAT on payment, paid in full in August: what each makes
    // deductible is its lines, at their rates.
    QTest::newRow("VAT deductible on payment")
        << "TfrmExportExcelJurnalCumpCuTVADeductibil"
        << "select p.proc_tva, round((p.cant * p.pret)::numeric, 2), round((p.cant * p.pret * p.proc_tva / "
           "100)::numeric, 2) "
           "from doc d join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
           "where d.nr_doc in ('JR-0715', 'JR-0810')"
        << "Furnizor=TAROM SA";
    QTest::newRow("sales")
        << "TfrmExportJurnalVanzTVAinclus"
        << "select p.proc_tva, round((p.cant * p.pret)::numeric, 2), round((p.cant * p.pret * p.proc_tva / "
           "100)::numeric, 2) "
           "from doc d join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc "
           "where d.tip_doc = 'FactCI' and d.partener = 'ALFA DISTRIBUTIE SRL' and d.data_anulare is null "
           "and d.data_doc between date '2025-07-01' and date '2025-09-30' and coalesce(p.proc_tva, 0) <> 0"
        << "Client=ALFA DISTRIBUTIE SRL";
    // No line of the period is booked on a research order: no rate.
    QTest::newRow("research") << "TfrmExportExcelJurnalCumpPLCerc"
                              << ""
                              << "";
}

// Each journal's workbooks of July, August and September 2025, across the
// change of rates of 01.08.2025, read back from the files: a base and a VAT column for
// each rate of its rows and no other, captioned in Romanian with the rate,
// each amount a number, and each rate's sums those of the documents' lines;
// no caption is a field's name, no cell holds the amounts of several rates.
void TestExportExcelLists::journalWorkbooksByRate()
{
    QFETCH(QString, member);
    QFETCH(QString, expected);
    QFETCH(QString, rows);
    test::addBooksAcrossRateChange(*m_conn);
    const auto remove = qScopeGuard([this] { test::removeBooksAcrossRateChange(*m_conn); });

    TfrmExportExcel* f = form(member);
    f->show();
    QVERIFY(!f->windowTitle().startsWith(QLatin1String("frm")));
    // a journal lists a month, as it prints: the quarter is its three
    // months' workbooks
    QMap<QString, std::pair<double, double>> printed;
    for (int month = 7; month <= 9; ++month) {
        f->dataInceput->setValue(QDate(2025, month, 1));
        f->dataSfarsit->setValue(QDate(2025, month, 1).addMonths(1).addDays(-1));
        m_fx->dialogs().clear(); // the workbook before said where it went
        search(f);
        QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(u'/')));
        QVERIFY(f->dsList->isOpen());
        const QString file = m_temp.filePath(member + QString::number(month) + ".xlsx");
        m_fx->dialogs().answerFile(file);
        m_script = std::make_unique<ModalScript>(); // the export's window, shown again, is answered again
        m_script->expect("Tfrm_Export_Grid", [](ui::Form& d) { d.findChild<QPushButton*>("btnExporta")->click(); });
        f->findChild<QPushButton*>("cxButton3")->click();
        QCOMPARE(m_script->unexpected(), QStringList());
        const std::vector<QVariantList> sheet = xlsx::Reader::readFirstSheet(file);
        QVERIFY(!sheet.empty());
        const QVariantList header = sheet[0];
        const QStringList fields = f->dsList->fieldNames();
        static const QRegularExpression byRate(QStringLiteral(R"(^(Baza|TVA)( deductibila)? (\d+(?:,\d+)?%)$)"));
        QMap<QString, int> baseColumn, vatColumn; // per rate
        for (int c = 0; c < header.size(); ++c) {
            const QString caption = header[c].toString();
            QVERIFY2(!caption.isEmpty() && !caption.contains(u'_') && !fields.contains(caption), qPrintable(caption));
            if (const auto m = byRate.match(caption); m.hasMatch())
                (m.captured(1) == QLatin1String("Baza") ? baseColumn : vatColumn).insert(m.captured(3), c);
        }
        // a base and its VAT for every rate
        QCOMPARE(baseColumn.keys(), vatColumn.keys());

        // The workbook's rows of the books, summed per rate; every amount of
        // them a number.
        const int keep = rows.isEmpty() ? -1 : int(header.indexOf(QVariant(rows.section(u'=', 0, 0))));
        QVERIFY(rows.isEmpty() || keep >= 0);
        const int data = f->dsList->recordCount();
        QVERIFY(int(sheet.size()) > data);
        for (int r = 1; r <= data; ++r) {
            const QVariantList& row = sheet[size_t(r)];
            for (const QVariant& v : row)
                QVERIFY2(!v.toString().startsWith(u'{'), qPrintable(v.toString()));
            if (keep >= 0 && row.value(keep).toString() != rows.section(u'=', 1))
                continue;
            for (auto it = baseColumn.cbegin(); it != baseColumn.cend(); ++it) {
                for (const int c : {it.value(), vatColumn.value(it.key())}) {
                    const QVariant v = row.value(c);
                    QVERIFY2(v.isNull() || v.typeId() == QMetaType::Double, qPrintable(v.toString()));
                }
                printed[it.key()].first += row.value(it.value()).toDouble();
                printed[it.key()].second += row.value(vatColumn.value(it.key())).toDouble();
            }
        }
    }
    QMap<QString, std::pair<double, double>> lines;
    if (!expected.isEmpty()) {
        const db::Result r = m_conn->exec(expected);
        for (int i = 0; i < r.rowCount(); ++i) {
            auto& sums = lines[QString::number(r.value(i, 0).toDouble()).replace(u'.', u',') + u'%'];
            sums.first += r.value(i, 1).toDouble();
            sums.second += r.value(i, 2).toDouble();
        }
        QVERIFY(!lines.isEmpty());
    }
    QStringList got, want;
    for (auto it = printed.cbegin(); it != printed.cend(); ++it)
        if (it.value().first != 0 || it.value().second != 0 || lines.contains(it.key()))
            got << it.key() + u' ' + test::amount(it.value().first) + u' ' + test::amount(it.value().second);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        want << it.key() + u' ' + test::amount(it.value().first) + u' ' + test::amount(it.value().second);
    QCOMPARE(got, want);
    if (member == QLatin1String("TfrmExportExcelJurnalCumpPL"))
        test::keepScreenshot(f, "exportexcel_jurnal_cumparari_cote");
    f->close();
}

// A journal prints the calendar month of the start typed, a quarter typed
// included; its workbook lists the same: the period row holds that month,
// and the rows are those of the month typed alone, documents and amounts.
void TestExportExcelLists::aJournalsWorkbookListsItsPrintedMonth_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    for (const reports::ExportExcelSpec& spec : reports::exportExcelSpecs()) {
        if (spec.journal.isEmpty())
            continue;
        QTest::newRow(qPrintable(spec.className + QStringLiteral(": a quarter")))
            << spec.className << QDate(2025, 7, 1) << QDate(2025, 9, 30);
        QTest::newRow(qPrintable(spec.className + QStringLiteral(": a month and a half")))
            << spec.className << QDate(2025, 8, 1) << QDate(2025, 9, 15);
    }
}

void TestExportExcelLists::aJournalsWorkbookListsItsPrintedMonth()
{
    QFETCH(QString, member);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    test::addBooksAcrossRateChange(*m_conn);
    const auto remove = qScopeGuard([this] { test::removeBooksAcrossRateChange(*m_conn); });
    TfrmExportExcel* f = form(member);
    f->show();
    const auto rowsFor = [&](const QDate& s, const QDate& e) {
        f->dataInceput->setValue(s);
        f->dataSfarsit->setValue(e);
        search(f);
        QStringList out;
        db::Dataset& ds = *f->dsList;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < ds.fieldCount(); ++c)
                cells << ds.valueAt(r, c).toString();
            out << cells.join(u'|');
        }
        return out;
    };
    const QDate first(start.year(), start.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const QStringList typed = rowsFor(start, end);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(dataList().section(u' ', 0, 1), first.toString(Qt::ISODate) + u' ' + last.toString(Qt::ISODate));
    QCOMPARE(typed, rowsFor(first, last));
    f->close();
}

void TestExportExcelLists::shellResults_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("0") << 0 << "Insuficienta memorie sau resurse system!";
    QTest::newRow("2") << 2 << "Fisier Inexistent!";
    QTest::newRow("3") << 3 << "Director Inexistent!";
    QTest::newRow("5") << 5 << "Nu aveti acces asupra fisierului!";
    QTest::newRow("8") << 8 << "Insuficienta memorie!";
    QTest::newRow("26") << 26 << "Sharing violation!";
    QTest::newRow("27") << 27 << "Aplicatie asocitata in mod eronat!";
    QTest::newRow("31") << 31 << "Nu exista nici o alplicatie asociata acestui tip de fisier!";
    QTest::newRow("42: success") << 42 << "";
}

void TestExportExcelLists::shellResults()
{
    QFETCH(int, result);
    QFETCH(QString, message);
    // a new window: nothing exported from it yet
    auto* f = new TfrmExportExcel(*reports::exportExcelSpec("TfrmExportExcelViewDocComRest"));
    const auto drop = qScopeGuard([f] { delete f; });
    f->show();
    auto* open = f->findChild<QPushButton*>("cxButton5");
    open->click();
    QVERIFY(m_fx->lists().shell().calls().isEmpty());
    f->lblExportString->setText(m_temp.filePath("rest.xlsx"));
    m_fx->lists().shell().setResult(result);
    open->click();
    QCOMPARE(m_fx->lists().shell().calls().size(), 1);
    QCOMPARE(m_fx->lists().shell().calls().value(0).verb, QString("Open"));
    QCOMPARE(m_fx->dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    f->close();
}

YRK_TEST_MAIN(TestExportExcelLists)
#include "tst_exportexcellists.moc"
