// The purchases of a period and the purchase journal, over the demo's
// purchases of December 2006, April-May 2008 and March-April 2013: each list
// printed (its layout, the rows it read, the period it wrote), the journal's
// view and layout on both sides of 1 January 2007 and 1 May 2008, the rate
// label, the refusals of the journal on payment, the work points (one with an
// apostrophe), the export that keeps what the print leaves out, a view that
// lacks a field, the group's journal through the management database, and
// every layout rendered.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportrun.h"
#include "platform/xlsx/reader.h"
#include "reports/frmlistefurnizori_percom.h"
#include "reportsfixture.h"
#include "support/screenshot.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <cmath>

using namespace yrk;
using reports::TfrmListeFurnizori_PerCom;

namespace {

// Gives yyyy-MM-dd, the form in which the fixture's dataList() text is compared, so 1 March 2013
// reads 2013-03-01.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// Default period of open(). The month holds three invoices, JC-1303A to JC-1303C, with five
// positions in all, and the row counts in the tests below rest on it.
const QDate kMarch13(2013, 3, 1);
const QDate kMarch13End(2013, 3, 31);

} // namespace

// Qt Test calls the private slots by itself: init() and cleanup() run around each test and around
// each row of a data-driven one, and a slot whose name ends in _data fills the table for the slot
// without that ending. Changes made to the database or the form in one row are therefore made
// against that row's own fixture. The private helpers are not slots, so they are not run as tests.
class TestPerCom : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rateLabel_data();
    void rateLabel();
    void workPointCondition();
    void boxesFollowTheCode_data();
    void boxesFollowTheCode();
    void everyListPrints_data();
    void everyListPrints();
    void journalFollowsThePeriod_data();
    void journalFollowsThePeriod();
    void journalOnPaymentReadsTheTurnoverOf4428();
    void journalOnPaymentRefusals_data();
    void journalOnPaymentRefusals();
    void workPointsNarrowTheJournal();
    void workPointWithAnApostrophe();
    void exportKeepsWhatThePrintLeavesOut();
    void invoiceWorkbooksNameTheirCurrency_data();
    void invoiceWorkbooksNameTheirCurrency();
    void viewLackingAFieldStopsTheRun();
    void accountChooserRestrictsNothing();
    void groupJournalThroughTheManagementDatabase();
    void printsAsPdf_data();
    void printsAsPdf();
    void journalsHoldEveryFlaggedDocument();
    void totalsPerCurrency_data();
    void totalsPerCurrency();
    void journalPrintoutHoldsItsRows_data();
    void journalPrintoutHoldsItsRows();

private:
    // Shows the form for a list code with the period already typed in. Without dates it takes
    // March 2013. The form belongs to the registry, so callers keep a reference and never delete
    // it.
    TfrmListeFurnizori_PerCom& open(const QString& code, const QDate& start = kMarch13, const QDate& end = kMarch13End);
    // Rows that the last print handed to the named report connection, or null if nothing was
    // printed since the runner was last cleared.
    const report::ReportData* rowsOf(const QString& connection);
    // Checks that a run left nothing behind. A failed check returns from this helper alone: the
    // test is marked as failed, but the calling slot goes on to its next statement.
    void assertClosed(TfrmListeFurnizori_PerCom& f);

    std::unique_ptr<test::ReportsFixture> m_fx;
    // Answers the modal forms a click opens. It is declared after the fixture, so it is destroyed
    // first by default too, in the same order as cleanup() uses.
    std::unique_ptr<test::ModalScript> m_script;
};

void TestPerCom::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<test::ModalScript>();
}

// Undoes init() in reverse order, the script before the fixture. Qt Test calls it after a failed
// row as well, so an early return from a QVERIFY does not carry the fixture into the next row.
void TestPerCom::cleanup()
{
    m_script.reset();
    m_fx.reset();
}

// The order matters. The code is selected before the form is fetched and shown, and the dates are
// typed after show(), because a form that is shown again starts on the lock month, as
// boxesFollowTheCode checks. Dates set before show() would be lost.
TfrmListeFurnizori_PerCom& TestPerCom::open(const QString& code, const QDate& start, const QDate& end)
{
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<TfrmListeFurnizori_PerCom>("TfrmListeFurnizori_PerCom");
    f->show();
    f->cxDateEdit1->setDate(start);
    f->cxDateEdit2->setDate(end);
    return *f;
}

const report::ReportData* TestPerCom::rowsOf(const QString& connection)
{
    // Asking for the last request makes sense only after a run. Tests that print twice clear the
    // runner in between, so a second print that never happened gives null here instead of the
    // first print's rows.
    if (m_fx->runner().count() == 0)
        return nullptr;
    return m_fx->runner().lastRequest().connection(connection);
}

void TestPerCom::assertClosed(TfrmListeFurnizori_PerCom& f)
{
    // The datasets of all the journal variants are checked, not just the one a test used, so one
    // opened by the wrong branch is found too. The message names the dataset left open.
    for (db::Dataset* ds : {f.dsview_jurnal_cump, f.dsview_jurnal_cump2007, f.dsview_jurnal_cump_plati, f.ds4428,
                            f.dsview_jurnal_cump_holding, f.dseu(), f.dsdata_list()})
        QVERIFY2(!ds->isOpen(), qPrintable(ds->objectName()));
    // A wait cursor set for the run must be restored, also when the run was refused or stopped by
    // an error.
    QVERIFY(!QApplication::overrideCursor());
    // The working folder must again be the source folder, whether the run printed, exported to a
    // file elsewhere or was refused.
    QCOMPARE(QDir::currentPath(), QDir(YRK_SOURCE_DIR).absolutePath());
    // The form closes itself after a run, and after a refusal too: journalOnPaymentRefusals ends
    // with this same check.
    QVERIFY(!f.isVisible());
}

// ---------------------------------------------------------------------------

void TestPerCom::rateLabel_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("label");
    QTest::newRow("2010-06-30") << QDate(2010, 6, 30) << "Cota de 19%";
    QTest::newRow("2010-07-01") << QDate(2010, 7, 1) << "Cota de 24%";
    QTest::newRow("2015-12-31") << QDate(2015, 12, 31) << "Cota de 24%";
    QTest::newRow("2016-01-01") << QDate(2016, 1, 1) << "Cota de 20%";
    QTest::newRow("2016-12-31") << QDate(2016, 12, 31) << "Cota de 20%";
    QTest::newRow("2017-01-01") << QDate(2017, 1, 1) << "Cota de 19%";
    QTest::newRow("2025-07-31") << QDate(2025, 7, 31) << "Cota de 19%";
    QTest::newRow("2025-08-01") << QDate(2025, 8, 1) << "Cota de 21%";
}

// tvaMare() is static and needs only the start of the period, so no form is opened here. The
// printing tests check that its result reaches the report as the parameter tvamare.
void TestPerCom::rateLabel()
{
    QFETCH(QDate, start);
    QFETCH(QString, label);
    QCOMPARE(TfrmListeFurnizori_PerCom::tvaMare(start), label);
}

void TestPerCom::workPointCondition()
{
    // An empty selection gives a condition that holds for every row, not an empty string, so the
    // SQL around it stays valid without a special case.
    QCOMPARE(TfrmListeFurnizori_PerCom::workPointCondition({}), QString(" true"));
    QCOMPARE(TfrmListeFurnizori_PerCom::workPointCondition({"Sediu Bucuresti"}),
             QString(" (  eu_punct_lucru='Sediu Bucuresti' )"));
    // Several work points are joined with or inside one pair of brackets, which keeps them
    // together next to other conditions. The apostrophe is doubled as an SQL literal needs:
    // D'Artagnan becomes D''Artagnan.
    QCOMPARE(TfrmListeFurnizori_PerCom::workPointCondition({"A", "Magazin D'Artagnan"}),
             QString(" (  eu_punct_lucru='A' or eu_punct_lucru='Magazin D''Artagnan' )"));
}

// Which of the three optional controls each code offers: the work point list with its label, the
// Excel box and the account box. In these rows no code offers both work points and accounts, and
// two offer none of the three.
void TestPerCom::boxesFollowTheCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("workPoints");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("accounts");
    QTest::newRow("journal") << "FurnJurnalCump4R1" << true << true << false;
    QTest::newRow("holding") << "FurnJurnCump_Holding" << true << true << false;
    QTest::newRow("sheet per work point") << "FurnSahContFC10R7" << true << true << false;
    QTest::newRow("summary") << "CentralizatorJurnalCump" << false << false << false;
    QTest::newRow("AIC-LIC") << "AIC-LIC" << false << true << true;
    QTest::newRow("top") << "FurnTopCumpC" << false << true << true;
    QTest::newRow("positions") << "FurnIntrCPD10R1" << false << false << false;
}

void TestPerCom::boxesFollowTheCode()
{
    QFETCH(QString, code);
    QFETCH(bool, workPoints);
    QFETCH(bool, excel);
    QFETCH(bool, accounts);
    auto& f = open(code);
    // isVisibleTo() asks whether the control would show inside the form, so the answer depends on
    // what the code hides and not on the state of the window on screen.
    QCOMPARE(f.lstPunct_lucru->isVisibleTo(&f), workPoints);
    QCOMPARE(f.Label3->isVisibleTo(&f), workPoints);
    QCOMPARE(f.chbxls->isVisibleTo(&f), excel);
    QCOMPARE(f.chc->isVisibleTo(&f), accounts);
    if (workPoints)
        QCOMPARE(f.lstPunct_lucru->count(), 2); // the active work points
    test::keepScreenshot(&f, "percom_" + code);
    // The dates are always the lock month.
    f.BitBtn3->click();
    // open() typed March 2013 into the boxes. Closing and showing the form again must drop those
    // dates and bring back the lock month.
    f.close();
    f.show();
    QCOMPARE(f.cxDateEdit1->date(), core::gDataCoContabilitate);
    // One month on and one day back gives the last day of the month when the start is its first
    // day: 1 March, 1 April, 31 March. The same step appears in the other tests and spares a table
    // of month lengths.
    QCOMPARE(f.cxDateEdit2->date(), core::gDataCoContabilitate.addMonths(1).addDays(-1));
}

// The lists other than the journals, all over March 2013. Each row names the layout that must be
// chosen, the report connection to read, its number of rows and a text that must appear in the
// print. Lists of positions expect 5 rows (1 + 2 + 2), lists of documents expect 3.
void TestPerCom::everyListPrints_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("title");
    // March 2013: JC-1303A (one line), JC-1303B (two), JC-1303C (two, one a
    // service on account 628), paid by OPJ004..OPJ006 and, for A, OPJ-R in
    // April.
    QTest::newRow("FurnIntrCPD10R1") << "FurnIntrCPD10R1"
                                     << "FurnIntrCPD10R1"
                                     << "RvConview_doc_poz" << 5 << "Intrari de la furnizori pe conturi si articole";
    QTest::newRow("FurnIntrFPD10R2") << "FurnIntrFPD10R2"
                                     << "FurnIntrFPD10R2"
                                     << "RvConview_doc_poz" << 5 << "Furnizor: ALFA DISTRIBUTIE SRL";
    QTest::newRow("FurnIntrCC10R4") << "FurnIntrCC10R4"
                                    << "FurnIntrCC10R4"
                                    << "RvConview_doc_poz" << 5 << "Total cont 401 401";
    QTest::newRow("FurnIntrComD") << "FurnIntrComD"
                                  << "FurnIntrComD"
                                  << "RvConview_doc_poz" << 1 << "Abonament mentenanta anual";
    // For the lists whose layout starts with V the code and the layout differ, which is why the
    // table holds both names.
    QTest::newRow("FurnSahD10R5") << "FurnSahD10R5"
                                  << "VFurnSahD10R5"
                                  << "RvConview_doc_poz" << 5 << "Cont corespondent: 628 628";
    QTest::newRow("FurnSahGD10R5") << "FurnSahGD10R5"
                                   << "VFurnSahGD10R5"
                                   << "RvConview_doc_poz" << 5 << "Fisa conturilor de cumparari pe gestiuni";
    QTest::newRow("FurnSahContC10R8") << "FurnSahContC10R8"
                                      << "VFurnSahContC10R8"
                                      << "RvConview_doc_poz_tva" << 5 << "Cumparari cu TVA pe conturi";
    QTest::newRow("FurnSahContFC10R7") << "FurnSahContFC10R7"
                                       << "VFurnSahContFC10R7"
                                       << "RvConview_doc_poz_tva" << 5 << "Punct de lucru: Punct Lucru Ploiesti";
    // Four payments for three invoices: OPJ004, OPJ005 and OPJ006 in March and OPJ-R in April. The
    // text searched for is the April one, so the list must follow an invoice's payments past the
    // end of the period.
    QTest::newRow("FurnFactPlati") << "FurnFactPlati"
                                   << "FurnFactPlati"
                                   << "RvConFactPlati" << 4 << "OPJ-R";
    QTest::newRow("FurnIntrZile") << "FurnIntrZile"
                                  << "FurnIntrZile"
                                  << "RvDSCview_dedadodidevori" << 3 << "Total general";
    QTest::newRow("FurnIntrDet") << "FurnIntrDet"
                                 << "FurnIntrDet"
                                 << "RvDSCview_dedadodidevori_det" << 3 << "EUROTECH GMBH";
    QTest::newRow("AIC-LIC") << "AIC-LIC"
                             << "LAICLIC"
                             << "RvConAICLIC" << 1 << "DE811907980";
    QTest::newRow("FurnTopCumpC") << "FurnTopCumpC"
                                  << "FurnTopCumpC"
                                  << "RVConTop_Cumparari" << 2 << "ALFA DISTRIBUTIE SRL";
    QTest::newRow("FurnFactPerD") << "FurnFactPerD"
                                  << "FurnFactPerD"
                                  << "RvDSCDoc" << 3 << "JC-1303B";
    QTest::newRow("FurnFactPerC") << "FurnFactPerC"
                                  << "FurnFactPerC"
                                  << "RvDSCDoc" << 3 << "Total EUROTECH GMBH";
}

void TestPerCom::everyListPrints()
{
    QFETCH(QString, code);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(int, rows);
    QFETCH(QString, title);
    auto& f = open(code);
    f.BitBtn2->click();

    // Checked first because a refused or failed print shows a message: the test then fails with
    // that text in its output, which says more than a wrong run count.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\ListeFurnizori_PerCom.rav"));
    QCOMPARE(req.layout, layout);
    // March 2013 lies between July 2010 and the end of 2015, hence 24%.
    QCOMPARE(req.param("tvamare"), QString("Cota de 24%"));
    // No work point was selected, so the print must not say that it is filtered.
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    const report::ReportData* d = req.connection(connection);
    QVERIFY(d);
    QCOMPARE(d->rowCount(), rows);
    // The print writes its period to the data_list row: start, end, then four dates that all stay
    // at the fixture's today for these lists. The journal on payment changes the fourth, see its
    // own test.
    const QString today = iso(m_fx->today());
    QCOMPARE(m_fx->dataList(), QStringList({iso(kMarch13), iso(kMarch13End), today, today, today, today}).join(' '));
    // The text of the rendered report is searched as well as the rows, so a layout that received
    // its data but left out the heading or the period is found. On failure the first 2000
    // characters are shown.
    const QString text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains(title), qPrintable(text.left(2000)));
    QVERIFY(text.contains("Perioada: 01.03.2013 - 31.03.2013"));
    assertClosed(f);
}

// The same code leads to different views and layouts depending on the start date. The rows place a
// period on each side of a limit and name the invoices that must come out, which also shows that
// the right view was read.
void TestPerCom::journalFollowsThePeriod_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("documents");
    const QDate dec06(2006, 12, 1), jan07(2007, 1, 1), apr08(2008, 4, 1), may08(2008, 5, 1);
    QTest::newRow("old period") << "FurnJurnalCump4R1" << dec06 << "FurnJurnalCump4R1"
                                << "RvConview_jurnal_cump" << QStringList{"JC-0612"};
    // The limit belongs to the old side: a period starting on 1 January 2007 still uses the old
    // view and layout. There is no invoice in that month, so an empty journal must print without a
    // message.
    QTest::newRow("1 January 2007 is old") << "FurnJurnalCump4R1" << jan07 << "FurnJurnalCump4R1"
                                           << "RvConview_jurnal_cump" << QStringList{};
    // April and May 2008 read the same connection but differ in layout, FurnJurnCump2007PL before
    // 1 May and FurnJurnCump2008PL from that day on.
    QTest::newRow("before May 2008") << "FurnJurnalCump4R1" << apr08 << "FurnJurnCump2007PL"
                                     << "RvDSCView_jurnal_cump2007" << QStringList{"JC-0804"};
    QTest::newRow("from May 2008") << "FurnJurnalCump4R1" << may08 << "FurnJurnCump2008PL"
                                   << "RvDSCView_jurnal_cump2007" << QStringList{"JC-0805"};
    QTest::newRow("consignment") << "FurnJurnalCumpConsignatie" << may08 << "FurnJurnCumpConsignatie"
                                 << "RvDSCView_jurnal_cump2007" << QStringList{"JC-0805"};
    // Before the change of view the consignment journal has no layout of its own and falls back to
    // the one of the ordinary journal.
    QTest::newRow("consignment, old") << "FurnJurnalCumpConsignatie" << dec06 << "FurnJurnalCump4R1"
                                      << "RvConview_jurnal_cump" << QStringList{"JC-0612"};
    // The print leaves out the invoices under VAT on payment.
    QTest::newRow("by section") << "FurnJurnalCump4R" << kMarch13 << "FurnJurnCump2008"
                                << "RvDSCView_jurnal_cump2007" << QStringList{"JC-1303B", "JC-1303C"};
    // In this period the journal by section takes the 2007 layout, this time the one without PL in
    // its name.
    QTest::newRow("by section, 2008") << "FurnJurnalCump4R" << apr08 << "FurnJurnCump2007"
                                      << "RvDSCView_jurnal_cump2007" << QStringList{"JC-0804"};
    // Unlike the journal by section, the one with cost centres prints JC-1303A too, so all three
    // invoices of March are expected.
    QTest::newRow("cost centres") << "FurnJurnalCump4R1Loc" << kMarch13 << "FurnJurnCump2008Loc"
                                  << "RvDSCView_jurnal_cump2007" << QStringList{"JC-1303A", "JC-1303B", "JC-1303C"};
    QTest::newRow("cost centres, old") << "FurnJurnalCump4R1Loc" << dec06 << "FurnJurnalCump4R1Loc"
                                       << "RvConview_jurnal_cump" << QStringList{"JC-0612"};
    // The summary reads the view of the journal on payment but, unlike that journal, lists all
    // three invoices and not just the one under VAT on payment.
    QTest::newRow("summary") << "CentralizatorJurnalCump" << kMarch13 << "CentralizatorJurnalCump"
                             << "RvConview_jurnal_cump_plati" << QStringList{"JC-1303A", "JC-1303B", "JC-1303C"};
}

void TestPerCom::journalFollowsThePeriod()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, documents);
    auto& f = open(code, start, start.addMonths(1).addDays(-1));
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.layout, layout);
    // The expected label comes from the method under test, so this checks just that the start of
    // the period was passed to it. The labels themselves are checked in rateLabel().
    QCOMPARE(req.param("tvamare"), TfrmListeFurnizori_PerCom::tvaMare(start));
    const report::ReportData* d = req.connection(connection);
    QVERIFY(d);
    QStringList got;
    for (int i = 0; i < d->rowCount(); ++i)
        got << d->value(i, "nr_doc").toString();
    // The order of the rows is not under test, so the numbers are sorted, and the lists in the
    // table must be written in sorted order. Being a list and not a set, it also shows an invoice
    // that came out twice.
    got.sort();
    QCOMPARE(got, documents);
    assertClosed(f);
}

// Follows one invoice through two months. In March a part payment releases part of its VAT and in
// April the rest, so the closing balance of account 4428 in March must be the opening balance in
// April.
void TestPerCom::journalOnPaymentReadsTheTurnoverOf4428()
{
    auto& f = open("FurnJurnalCumpTVALaPlata");
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.layout, QString("FurnJurnalCumpPlati1"));
    // Only the invoice under VAT on payment: 3,720 lei of which 720 VAT,
    // 1,000 paid in March releases 193.55 of its VAT.
    const report::ReportData* d = req.connection("RvConview_jurnal_cump_plati");
    QVERIFY(d);
    QCOMPARE(d->rowCount(), 1);
    QCOMPARE(d->value(0, "nr_doc").toString(), QString("JC-1303A"));
    // 720 of VAT in a total of 3,720, applied to the 1,000 paid: 1000 * 720 / 3720 = 193.548,
    // rounded to 193.55. The row must hold the rounded amount, as the unrounded one would not
    // compare equal.
    QCOMPARE(d->value(0, "val_tva_mare").toDouble(), 193.55);
    QCOMPARE(d->value(0, "val_tva_neex").toDouble(), 720.0);
    const report::ReportData* s = req.connection("RvDSC4428");
    QVERIFY(s);
    // Opening balance 0, plus 720 invoiced, minus 193.55 released, gives the 526.45 that stays on
    // the account at the end of March.
    QCOMPARE(s->value(0, "sold_initial_4428").toDouble(), 0.0);
    QCOMPARE(s->value(0, "rulaj_cr_4428").toDouble(), 720.0);
    QCOMPARE(s->value(0, "rulaj_db_4428").toDouble(), 193.55);
    QCOMPARE(s->value(0, "sold_final_4428").toDouble(), 526.45);
    // The financial end is the day before the period: the balance at the start.
    const QString today = iso(m_fx->today());
    QCOMPARE(m_fx->dataList(),
             QStringList({iso(kMarch13), iso(kMarch13End), today, "2013-02-28", today, today}).join(' '));
    assertClosed(f);

    // April: the rest paid releases what was left.
    m_fx->runner().clear();
    auto& g = open("FurnJurnalCumpTVALaPlata", QDate(2013, 4, 1), QDate(2013, 4, 30));
    g.BitBtn2->click();
    const report::ReportData* april = rowsOf("RvDSC4428");
    QVERIFY(april);
    // The remaining 2,720 releases 2720 * 720 / 3720 = 526.45, which is exactly what March carried
    // over, so the account ends at zero with no rounding difference left.
    QCOMPARE(april->value(0, "sold_initial_4428").toDouble(), 526.45);
    QCOMPARE(april->value(0, "rulaj_db_4428").toDouble(), 526.45);
    QCOMPARE(april->value(0, "sold_final_4428").toDouble(), 0.0);
    const report::ReportData* paid = rowsOf("RvConview_jurnal_cump_plati");
    QVERIFY(paid);
    QCOMPARE(paid->rowCount(), 1);
    // In April the invoice appears for its payment alone, and this field says so.
    // journalsHoldEveryFlaggedDocument uses the same field to tell such rows from the month's own
    // documents.
    QCOMPARE(paid->value(0, "provenienta").toString(), QString("Plati perioade anterioare"));
    QCOMPARE(paid->value(0, "val_tva_mare").toDouble(), 526.45);
}

// Two rules, each tried on the journal on payment and on the summary: the period must not lie
// before 2013 and must be one whole month. Each row breaks a single rule, so the message shows
// which check refused it.
void TestPerCom::journalOnPaymentRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("message");
    // December 2012 is a whole month, so only the rule on the year can refuse it.
    QTest::newRow("on payment before 2013") << "FurnJurnalCumpTVALaPlata" << QDate(2012, 12, 1) << QDate(2012, 12, 31)
                                            << "Jurnalul de Cumparari cu TVA la Plata se aplica dupa data de 1.1.2013";
    QTest::newRow("summary before 2013") << "CentralizatorJurnalCump" << QDate(2012, 12, 1) << QDate(2012, 12, 31)
                                         << "Centralizatorul Jurnalului de Cumparari se aplica dupa data de 1.1.2013";
    // The period starts on the first but ends one day short of the month.
    QTest::newRow("not a whole month") << "FurnJurnalCumpTVALaPlata" << kMarch13 << QDate(2013, 3, 30)
                                       << "FurnJurnalCumpTVALaPlatase aplica numai pe o luna intreaga!";
    // The period starts and ends on month limits but covers two months, so checking the first and
    // last day by themselves would not be enough.
    QTest::newRow("summary, two months") << "CentralizatorJurnalCump" << kMarch13 << QDate(2013, 4, 30)
                                         << "CentralizatorJurnalCumpse aplica numai pe o luna intreaga!";
}

void TestPerCom::journalOnPaymentRefusals()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, message);
    // Read before the form is opened, to compare afterwards: a refusal must come before the period
    // is written to data_list and before anything is sent to the report runner.
    const QString before = m_fx->dataList();
    auto& f = open(code, start, end);
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dataList(), before);
    assertClosed(f);
}

// One selected work point leaves one of March's three invoices in the journal, and the same
// selection goes on to narrow the summary.
void TestPerCom::workPointsNarrowTheJournal()
{
    auto& f = open("FurnJurnalCump4R1Loc");
    const auto items = f.lstPunct_lucru->findItems("Punct Lucru Ploiesti", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    items.first()->setSelected(true);
    f.BitBtn2->click();
    const report::ReportData* d = rowsOf("RvDSCView_jurnal_cump2007");
    QVERIFY(d);
    QCOMPARE(d->rowCount(), 1);
    QCOMPARE(d->value(0, "nr_doc").toString(), QString("JC-1303B"));
    QCOMPARE(d->value(0, "eu_punct_lucru").toString(), QString("Punct Lucru Ploiesti"));

    // The selection stays for the summary, which hides the list.
    m_fx->runner().clear();
    // A hidden list of work points still acts: the summary comes out with JC-1303B alone although
    // its form does not show the selection. The account box behaves differently, see
    // accountChooserRestrictsNothing.
    auto& g = open("CentralizatorJurnalCump");
    QVERIFY(!g.lstPunct_lucru->isVisibleTo(&g));
    g.BitBtn2->click();
    const report::ReportData* s = rowsOf("RvConview_jurnal_cump_plati");
    QVERIFY(s);
    QCOMPARE(s->rowCount(), 1);
    QCOMPARE(s->value(0, "nr_doc").toString(), QString("JC-1303B"));
}

void TestPerCom::workPointWithAnApostrophe()
{
    // The work point is added, and JC-1303C moved to it, before the form is opened, so that the
    // form's list can hold it and there is an invoice to find.
    auto conn = m_fx->database().connect();
    conn->execRaw(R"(
insert into eu_punct_lucru (eu_punct_lucru, tip_punct_lucru, localit, discontinued)
values ('Magazin D''Artagnan', 'Magazin', 'Ploiesti', false);
update doc set eu_punct_lucru = 'Magazin D''Artagnan' where tip_doc = 'FactFI' and nr_doc = 'JC-1303C';
)");
    auto& f = open("FurnJurnalCump4R1");
    const auto items = f.lstPunct_lucru->findItems("Magazin D'Artagnan", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    items.first()->setSelected(true);
    f.BitBtn2->click();
    // An apostrophe passed on undoubled would end the SQL literal early and the query would fail,
    // which would show here as a message.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const report::ReportData* d = rowsOf("RvDSCView_jurnal_cump2007");
    QVERIFY(d);
    QCOMPARE(d->rowCount(), 1);
    QCOMPARE(d->value(0, "nr_doc").toString(), QString("JC-1303C"));
    // Intra-community goods and service, with the VAT the journal computes
    // at the standard rate.
    QCOMPARE(d->value(0, "val_baza_intracomunitara").toDouble(), 878.0);
    QCOMPARE(d->value(0, "val_baza_intracomunitara_servicii").toDouble(), 219.5);
    // 24% of the goods alone: 878.00 * 0.24 = 210.72. The service of 219.50 is not part of this
    // column.
    QCOMPARE(d->value(0, "val_tva_intracomunitara").toDouble(), 210.72);
}

// The printed journal by section lists two invoices of March 2013 (see
// journalFollowsThePeriod_data), while the workbook for the same code and period must hold all
// three.
void TestPerCom::exportKeepsWhatThePrintLeavesOut()
{
    auto& f = open("FurnJurnalCump4R");
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/Jurnal";
    // The answer is prepared before the click, because the file dialog opens and closes inside it.
    // The name has no extension on purpose: the message must show that .xlsx was added.
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();
    // With the Excel box ticked the list goes to the workbook instead of the report, so no print
    // may have run.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    QCOMPARE(int(rows.size()), 1 + 3); // the header and the three invoices
    // Column names are compared in lower case, so the test does not depend on how the export
    // writes them. The first six and the last are fixed; in between one computed field is looked
    // for by name.
    QStringList header;
    for (const QVariant& v : rows.front())
        header << v.toString().toLower();
    QCOMPARE(header.mid(0, 6), QStringList({"data_doc", "tip_doc", "nr_doc", "partener", "cod_cci", "val_doc"}));
    QVERIFY(header.contains("val_baza_intracom_total"));
    QCOMPARE(header.last(), QString("partener_punct_lucru"));
    // The box is cleared so that the tick does not stay on the form, which the registry owns and
    // not this test.
    f.chbxls->setChecked(false);
    assertClosed(f);
}

// The month of the lists' purchases holds invoices in Lei and in EUR: the
// invoices' workbooks name each row's currency, and the summary's amounts
// per partner and account are those of its invoices in that one currency.
void TestPerCom::invoiceWorkbooksNameTheirCurrency_data()
{
    // Both codes must have a currency column. Just the second, whose rows are sums, is also
    // compared with sums taken from the database.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("summed");
    QTest::newRow("by document") << "FurnFactPerD" << false;
    QTest::newRow("per partner and account") << "FurnFactPerC" << true;
}

void TestPerCom::invoiceWorkbooksNameTheirCurrency()
{
    QFETCH(QString, code);
    QFETCH(bool, summed);
    auto& f = open(code);
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/Facturi";
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();
    // Cleared before the checks, since any of them may return from the slot early.
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    QVERIFY(rows.size() > 1);
    QStringList header;
    for (const QVariant& v : rows.front())
        header << v.toString().toLower();
    // The position is looked up by name, and indexOf() gives -1 if the workbook has no such
    // column. The message then lists the columns it does have.
    const int currency = int(header.indexOf("moneda"));
    QVERIFY2(currency >= 0, qPrintable(header.join(u',')));
    if (!summed)
        return;
    // Each row: the partner's invoices of the month on that account in that
    // currency, in it.
    const db::Result docs =
        core::dmYRK->conYRK->exec(QStringLiteral(R"(
select d.partener, d.conts_doc, d.conta_doc, coalesce(d.moneda, 'Lei'), sum(d.val_mon)
  from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
 where d.data_doc between :s and :e
 group by 1, 2, 3, 4 order by 1, 2, 3, 4)"),
                                  db::Params{{QStringLiteral("s"), kMarch13}, {QStringLiteral("e"), kMarch13End}});
    QStringList expected, got;
    QSet<QString> currencies;
    for (int r = 0; r < docs.rowCount(); ++r) {
        expected << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(docs.value(r, 0).toString(), docs.value(r, 1).toString(), docs.value(r, 2).toString(),
                             docs.value(r, 3).toString())
                        .arg(docs.value(r, 4).toDouble(), 0, 'f', 2);
        // Collects the currencies met, to prove below that the month really mixes them. With one
        // currency alone the comparison would pass even if the workbook ignored currencies.
        currencies << docs.value(r, 3).toString();
    }
    QVERIFY(currencies.size() > 1);
    const QList<int> columns{int(header.indexOf("partener")), int(header.indexOf("conts_doc")),
                             int(header.indexOf("conta_doc")), currency, int(header.indexOf("val_mon"))};
    // Starts at 1 to skip the header row. Amounts are written with two decimals on both sides, so
    // the comparison is one of texts and small differences in the stored doubles do not matter.
    for (size_t r = 1; r < rows.size(); ++r)
        got << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(rows[r].value(columns[0]).toString(), rows[r].value(columns[1]).toString(),
                        rows[r].value(columns[2]).toString(), rows[r].value(columns[3]).toString())
                   .arg(rows[r].value(columns[4]).toDouble(), 0, 'f', 2);
    // Both lists are sorted again here by the same rule, because the database may order names by
    // another collation than QString does.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(got, expected);
}

// A field missing from a view must stop the run with a message that names the dataset and the
// field, not give a journal with an empty column.
void TestPerCom::viewLackingAFieldStopsTheRun()
{
    auto conn = m_fx->database().connect();
    // The real view is kept under another name and a new one takes its place with a list of fields
    // that leaves out loc. The rows stay the same, so the missing field is the one difference.
    conn->execRaw(R"(
alter view view_jurnal_cump rename to view_jurnal_cump_fara_loc;
create view view_jurnal_cump as
select data_doc, tip_doc, nr_doc, tip_doc_fel, val_doc, val_doc_tva, val_baza_neex, val_tva_neex, partener,
       tip_jurnal_nevoi, tip_jurnal_c, cod_cci, atribut_fiscal, neimpozabile, val_tva1, val_baza1, val_tva2, val_baza2,
       val_tva_calculata, val_baza_calculata, partener_punct_lucru, eu_punct_lucru
  from view_jurnal_cump_fara_loc;
)");
    // December 2006 is needed here: later periods read the 2007 view and would not touch the one
    // just changed.
    auto& f = open("FurnJurnalCump4R1", QDate(2006, 12, 1), QDate(2006, 12, 31));
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 0);
    QVERIFY2(m_fx->dialogs().lastMessage().contains("dsview_jurnal_cump: Field 'loc' not found"),
             qPrintable(m_fx->dialogs().lastMessage()));
    // The error path must clean up like a successful print: datasets closed, cursor and folder
    // restored, form hidden.
    assertClosed(f);
}

void TestPerCom::accountChooserRestrictsNothing()
{
    auto& f = open("FurnFactPerD");
    f.chc->setChecked(true);
    // The expected form and its answer are registered before the click, as the chooser is modal
    // and the click returns only after it has closed.
    m_script->expect("TfrmContsConta_Select", test::tickAndAccept({"401"}));
    f.BitBtn2->click();
    // Proves that the chooser was really shown and answered. Otherwise the three rows below would
    // say nothing about what ticking an account does.
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmContsConta_Select"});
    const report::ReportData* d = rowsOf("RvDSCDoc");
    QVERIFY(d);
    QCOMPARE(d->rowCount(), 3);
    // A tick left by another code does not act while its box is hidden: no
    // chooser for a code without it.
    m_fx->runner().clear();
    auto& g = open("FurnIntrCPD10R1");
    QVERIFY(!g.chc->isVisibleTo(&g));
    QVERIFY(!g.chc->isChecked());
    // A new script starts with an empty list of shown forms, so the chooser of the first print is
    // not counted for the second.
    m_script = std::make_unique<test::ModalScript>();
    g.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList());
    QCOMPARE(rowsOf("RvConview_doc_poz")->rowCount(), 5);
}

// The journal of a group reads both companies, whose databases it finds through the management
// database. The test builds that setting on the test server and then checks the rows of both, the
// widened period and that neither company's data_list was changed.
void TestPerCom::groupJournalThroughTheManagementDatabase()
{
    // The group: this company and a second one, both on the test server.
    test::TestDatabase company2(qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl"));
    test::TestDatabase mgm(qEnvironmentVariable("YRK_TEST_TEMPLATE_MGM", "yrk_mgm_tpl"));
    // Points the entries of the management database at the test databases: yrk1 becomes the
    // fixture's database, any other entry the second company, both on the fixture's host. Without
    // this the journal would look for the names stored in the template.
    mgm.connect()->exec(R"(
update schema_name
   set schema_name = case schema_name when 'yrk1' then :db1 else :db2 end, ip_adr_interna = :host
)",
                        db::Params()
                            .set("db1", m_fx->database().name())
                            .set("db2", company2.name())
                            .set("host", m_fx->database().params().host));
    company2.connect()->execRaw("update doc set eu_punct_lucru = 'Sediu Bucuresti' where nr_doc = 'JC-1303B'");
    db::Connection& mgmConn = *core::dmYRK->conYrk_mgm;
    // The application's own management connection is redirected. It is closed before the
    // parameters change, so that its next use connects to the test database and not over a session
    // already open.
    mgmConn.close();
    mgmConn.setParams(mgm.params());
    // The name of the current company's database must match the entry written for it above.
    core::gBazaDate = m_fx->database().name();
    const QString before = m_fx->dataList();

    // A period within two months: the whole of the end's month.
    auto& f = open("FurnJurnCump_Holding", QDate(2013, 3, 10), QDate(2013, 3, 20));
    f.lstPunct_lucru->item(1)->setSelected(true); // ignored
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.layout, QString("FurnJurnCump2008_Holding"));
    // A work point was selected, but since this journal ignores it, the print must not claim to be
    // filtered.
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    const report::ReportData* d = req.connection("RvDSCView_jurnal_cump_holding");
    QVERIFY(d);
    QCOMPARE(d->rowCount(), 6); // three invoices in each company
    // The row count alone could come from one company read twice. The set of names proves that
    // both contributed.
    QSet<QString> firms;
    for (int i = 0; i < d->rowCount(); ++i) {
        firms << d->value(i, "firma").toString();
        QCOMPARE(d->value(i, "data_sf_list").toDate(), QDate(2013, 3, 31));
        QCOMPARE(d->value(i, "data_incep_list").toDate(), QDate(2013, 3, 1));
    }
    QCOMPARE(firms, QSet<QString>({"ZARIVO COMERT SRL", "VORANO LOGISTIC SRL"}));
    // Neither company's period row moved.
    QCOMPARE(m_fx->dataList(), before);
    // The second company is asked directly, because the fixture's dataList() knows only its own
    // database.
    const auto other = company2.connect()->execRaw("select data_incep::text from data_list");
    QVERIFY(other.text(0, 0) != "2013-03-01");
    // Closed while the database it points to still exists, as mgm goes away at the end of this
    // slot.
    mgmConn.close();
    assertClosed(f);
}

// The print-out as the user gets it (YRK_REPORT_PDF_DIR keeps the files).
void TestPerCom::printsAsPdf_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    // The codes are taken from the form's own description, so a list added there is rendered
    // without a change here. Journals are left out of this loop and added by the next, which keeps
    // them from appearing twice.
    for (const auto& c : TfrmListeFurnizori_PerCom::describe().codes)
        if (!TfrmListeFurnizori_PerCom::journalCodes().contains(c.codes.first()))
            QTest::newRow(qPrintable(c.codes.first())) << c.codes.first() << kMarch13;
    for (const QString& c : TfrmListeFurnizori_PerCom::journalCodes())
        if (c != "FurnJurnCump_Holding")
            QTest::newRow(qPrintable(c)) << c << kMarch13;
    // March 2013 covers just the newest layout of this journal. December 2006 and April 2008 bring
    // in the two older ones.
    QTest::newRow("FurnJurnalCump4R1 2006") << "FurnJurnalCump4R1" << QDate(2006, 12, 1);
    QTest::newRow("FurnJurnalCump4R1 2008") << "FurnJurnalCump4R1" << QDate(2008, 4, 1);
    QTest::newRow("FurnSahContFC10R7") << "FurnSahContFC10R7" << kMarch13;
}

void TestPerCom::printsAsPdf()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    auto& f = open(code, start, start.addMonths(1).addDays(-1));
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    // A copy, because the output file is set on it while the recorded request stays as it was.
    report::ReportRequest req = m_fx->runner().lastRequest();
    const QString folder = qEnvironmentVariable("YRK_REPORT_PDF_DIR", m_fx->exportDir());
    // The tag of the data row names the file, so rows of the same code with different periods do
    // not overwrite each other.
    req.outputFile = folder + "/" + QString(QTest::currentDataTag()).replace(' ', '_') + ".pdf";
    // The form's request is run a second time, now by the real engine, which writes the PDF. The
    // fixture's runner served to capture it.
    report::EngineReportRunner().run(req);
    QFile pdf(req.outputFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these four characters, so an empty or foreign file fails. The look of
    // the pages is not judged here.
    QVERIFY(pdf.read(4) == "%PDF");
}

// Every month of the register since 2007: the journal's base and VAT, and
// those of the journal on payment's summary for the month's own documents,
// are those of the purchase documents flagged for the register, read from
// their positions or, for a document kept without positions, from its
// header (a customs declaration from its import VAT).
void TestPerCom::journalsHoldEveryFlaggedDocument()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    // Starts after January 2007, because a period starting on 1 January 2007 still goes to the old
    // journal, which has another view. Cancelled documents and those not flagged for the register
    // are left out, as in the sums below.
    const db::Result months = conn.exec(QStringLiteral(R"(
select distinct date_trunc('month', d.data_doc)::date
  from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
 where d.da_nu_jurnal_tva and d.data_anulare is null and d.data_doc > date '2007-01-31' order by 1)"));
    // Guards the loop: with few or no months it would pass having checked almost nothing.
    QVERIFY(months.rowCount() >= 15);
    int headerOnly = 0;
    int declarations = 0;
    for (int m = 0; m < months.rowCount(); ++m) {
        const QDate first = months.value(m, 0).toDate();
        const QDate last = first.addMonths(1).addDays(-1);
        // One row per month: base, VAT, number of documents and how many have no positions.
        // Subquery x sums the positions, each rounded to two decimals in Lei before adding.
        // Without positions x.b is null and coalesce takes h, built from the header, where import
        // VAT rows come first if there are any. Each lateral part gives at most one row per
        // document, so no document is counted twice.
        const db::Result docs = conn.exec(QStringLiteral(R"(
select coalesce(sum(coalesce(x.b, h.b)), 0), coalesce(sum(coalesce(x.t, h.t)), 0), count(*),
       count(*) filter (where x.b is null)
  from doc d
  join tip_doc tt on tt.tip_doc = d.tip_doc and tt.urm_plata
  left join lateral (
      select sum(round((p.cant * p.pret * coalesce(d.curs, 1))::numeric, 2)) as b,
             sum(round((p.cant * p.pret * coalesce(d.curs, 1) * coalesce(p.proc_tva, 0) / 100)::numeric, 2)) as t
        from doc_poz p
       where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
      having count(*) > 0) x on true
  left join lateral (
      select sum(v.val_baza_impozitare_tva) as b, sum(v.val_tva) as t
        from dvi_tva v
       where v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc) v on true
 cross join lateral (
      select round((coalesce(v.b, d.val_mon_marfa, d.val_mon - coalesce(d.val_mon_tva, 0)) * coalesce(d.curs, 1))
                   ::numeric, 2) as b,
             round((coalesce(v.t, d.val_mon_tva, 0) * coalesce(d.curs, 1))::numeric, 2) as t) h
 where d.da_nu_jurnal_tva and d.data_anulare is null and d.data_doc between :a and :b)"),
                                          db::Params{{QStringLiteral("a"), first}, {QStringLiteral("b"), last}});
        // Amounts are compared as whole hundredths, so 10,831.70 becomes 1083170. Integer sums
        // over many rows stay exact, where doubles could drift and fail an equal total.
        const qint64 base = qRound64(docs.value(0, 0).toDouble() * 100);
        const qint64 vat = qRound64(docs.value(0, 1).toDouble() * 100);
        headerOnly += docs.value(0, 3).toInt();
        const QString month = first.toString("MM.yyyy");

        m_fx->runner().clear();
        open("FurnJurnalCump4R1", first, last).BitBtn2->click();
        const report::ReportData* j = rowsOf("RvDSCView_jurnal_cump2007");
        QVERIFY2(j, qPrintable(month));
        qint64 jBase = 0, jVat = 0;
        // Each row adds up: its total is the bases and the VAT it prints.
        QStringList notAddingUp{month};
        for (int i = 0; i < j->rowCount(); ++i) {
            qint64 row = 0;
            // The base columns count twice, in the month's total and in the row's own sum.
            for (const char* c :
                 {"val_baza_mare", "val_baza_mica", "val_baza_mai_mica", "neimpozabile", "val_baza_taxa_inversa",
                  "val_baza_intracomunitara", "val_baza_intracomunitara_servicii"}) {
                jBase += qRound64(j->value(i, QString::fromLatin1(c)).toDouble() * 100);
                row += qRound64(j->value(i, QString::fromLatin1(c)).toDouble() * 100);
            }
            // The month's VAT comes from the document's VAT field, whereas the row's sum uses the
            // separate VAT columns. An amount put in no column or in two is therefore found by the
            // row check.
            jVat += qRound64(j->value(i, "val_doc_tva").toDouble() * 100);
            for (const char* c : {"val_tva_mare", "val_tva_mica", "val_tva_mai_mica", "val_tva_taxa_inversa",
                                  "val_tva_intracomunitara", "val_tva_intracomunitara_servicii"})
                row += qRound64(j->value(i, QString::fromLatin1(c)).toDouble() * 100);
            const qint64 total = qRound64(j->value(i, "val_doc").toDouble() * 100);
            if (total != row)
                notAddingUp << QStringLiteral("%1 %2 <> %3").arg(j->value(i, "nr_doc").toString()).arg(total).arg(row);
            if (j->value(i, "nr_doc").toString() == "10RO-CT-4471") {
                // 10,831.70 + its VAT at the standard rate the rate table gives
                // its day (2,274.66 at 21 %), not the duties of its header
                const double rate =
                    conn.scalar(QStringLiteral("select t.proc_tva from tva t join doc d on d.tip_doc = 'DVI' "
                                               "and d.nr_doc = '10RO-CT-4471' where t.gr_tva = 1 "
                                               "and coalesce(t.data_aplicare, d.data_doc) <= d.data_doc "
                                               "and coalesce(t.data_sf_aplicare, d.data_doc) >= d.data_doc"))
                        .toDouble();
                // A rate that was not found would read as 0 and the expected total would shrink to
                // the bare base.
                QVERIFY(rate > 0);
                QCOMPARE(total, Q_INT64_C(1083170) + std::llround(1083170 * rate / 100.0));
                // Counted so that the end of the test can prove this document was met, and met
                // once over all months.
                ++declarations;
            }
        }
        QCOMPARE(notAddingUp, QStringList{month});
        // Month, row count, base and VAT are joined into one text, so that a failure shows all
        // four at once.
        QCOMPARE(QString("%1 %2 %3 %4").arg(month).arg(j->rowCount()).arg(jBase).arg(jVat),
                 QString("%1 %2 %3 %4").arg(month).arg(docs.value(0, 2).toInt()).arg(base).arg(vat));

        // The summary refuses periods before 2013, so earlier months end with the journal's
        // checks.
        if (first < QDate(2013, 1, 1))
            continue;
        m_fx->runner().clear();
        open("CentralizatorJurnalCump", first, last).BitBtn2->click();
        const report::ReportData* p = rowsOf("RvConview_jurnal_cump_plati");
        QVERIFY2(p, qPrintable(month));
        qint64 pBase = 0, pVat = 0;
        for (int i = 0; i < p->rowCount(); ++i) {
            // Rows that come from payments of earlier invoices are skipped: their documents belong
            // to other months and are not in this month's sums.
            if (p->value(i, "provenienta").toString() != "Perioada")
                continue;
            pBase += qRound64(p->value(i, "val_baza_calculata").toDouble() * 100);
            pVat += qRound64(p->value(i, "val_tva_calculata").toDouble() * 100);
        }
        QCOMPARE(QString("%1 %2 %3").arg(month).arg(pBase).arg(pVat),
                 QString("%1 %2 %3").arg(month).arg(base).arg(vat));
    }
    // Shows that the branch for documents without positions was really used. If the data no longer
    // had such documents, the comparison would cover the positions alone.
    QVERIFY(headerOnly >= 3); // the header-only invoices and the customs declaration
    QCOMPARE(declarations, 1);
}

// March 2013 has invoices in Lei and in EUR: the lists of the documents'
// own amounts print a total per currency; the lists in Lei (the entries by
// day, the journal) keep their one total.
void TestPerCom::totalsPerCurrency_data()
{
    // lines is the number of totals expected in print: 2 where Lei and EUR amounts stand side by
    // side, 1 where the amounts are all in Lei.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("lines");
    QTest::newRow("FurnFactPerD") << "FurnFactPerD"
                                  << "RvDSCDoc" << 2;
    QTest::newRow("FurnFactPerC") << "FurnFactPerC"
                                  << "RvDSCDoc" << 2;
    QTest::newRow("FurnIntrDet in Lei") << "FurnIntrDet"
                                        << "RvDSCview_dedadodidevori_det" << 1;
    QTest::newRow("journal in Lei") << "FurnJurnalCump4R1Loc"
                                    << "RvDSCView_jurnal_cump2007" << 1;
}

void TestPerCom::totalsPerCurrency()
{
    QFETCH(QString, code);
    QFETCH(QString, connection);
    QFETCH(int, lines);
    auto& f = open(code);
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // The expected totals are worked out from the rows the report received, then compared with the
    // total lines it prints. The count is checked on its own first, so a change in the data that
    // left one currency would not pass unnoticed.
    const QStringList expected = test::totalsPerCurrency(req, connection);
    QCOMPARE(expected.size(), lines);
    QCOMPARE(test::sumLines(req).totals, expected);
    assertClosed(f);
}

// The purchase journal printed to PDF gives every amount of its rows and
// its totals whole, the exempt column ("Neimpozabile") too.
void TestPerCom::journalPrintoutHoldsItsRows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::newRow("March 2013") << "FurnJurnalCump4R1" << kMarch13 << kMarch13End;
    // The demo's year of purchases is read from its rows (below): they are
    // dated from the day the demo was built.
    QTest::newRow("a whole year") << "FurnJurnalCump4R1" << QDate() << QDate();
}

void TestPerCom::journalPrintoutHoldsItsRows()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    if (!start.isValid()) {
        // The calendar year that holds most of the demo's purchase invoices
        // (the year before its build day).
        const int year = m_fx->column("select extract(year from data_doc)::int from doc where tip_doc = 'FactFI' "
                                      "group by 1 order by count(*) desc, 1 desc limit 1")
                             .value(0)
                             .toInt();
        // If there is no invoice at all the year reads as 0, and the test stops here rather than
        // printing an empty journal.
        QVERIFY(year > 0);
        start = QDate(year, 1, 1);
        end = QDate(year, 12, 31);
    }
    auto& f = open(code, start, end);
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // An empty journal has no amounts to miss, so the check below would pass without this one.
    QVERIFY(req.connection("RvDSCView_jurnal_cump2007")->rowCount() > 0);
    // Looks for the amounts of these columns in the PDF itself, since a figure too wide for its
    // column can be cut there although the row holds it whole. A whole year brings more rows and
    // larger totals than one month.
    const QStringList missing =
        test::amountsMissingFromPdf(req, "RvDSCView_jurnal_cump2007",
                                    {"val_doc", "val_baza_mare", "val_tva_mare", "val_baza_mica", "val_tva_mica",
                                     "neimpozabile", "val_baza_taxa_inversa", "val_tva_taxa_inversa"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" / ")));
    test::keepPrintout(req, "FurnJurnCump_" + QString(QTest::currentDataTag()).replace(' ', '_'));
    assertClosed(f);
}

// Supplies the program's entry point for this class. The class is declared in a .cpp file with
// Q_OBJECT, so the code moc makes for it is included after it, at the end.
YRK_TEST_MAIN(TestPerCom)
#include "tst_percom.moc"
