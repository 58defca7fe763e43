// The small customer lists the catalogue opens: sales by commission agent
// with what is left of them, documents falling due between two dates, what
// is left after the bills of exchange (printed unshown), guarantees to
// release, price deviations, margins in a reporting currency and the yearly
// subscription sales printed by the report service. Each through the
// catalogue's route, with its statement, period table, project, layout,
// parameters and rows.

#include "core/choosers/multiselect.h"
#include "core/corefixture.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "report-service/reportservice.h"
#include "suite_lists/frmgarblocate.h"
#include "suite_lists/frmlist_clienti_moneda_raportare.h"
#include "suite_lists/frmlistclienti_fneinc_perscad.h"
#include "suite_lists/frmlistvanzariabonamente.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using test::keepPrintout;
using test::only2021;

namespace {

// Typed into the date fields of the agents' and due-date lists and then used again as the expected
// value, so the input and the check on the data_list row cannot drift apart.
const QDate kEnd(2021, 12, 31);

// The rows of a connection in the order the layout got them, the columns
// joined by "|" (amounts with two decimals).
QStringList rowsInOrder(const report::ReportData* data, const QStringList& columns)
{
    // A missing connection becomes a row that no expected list contains, so a direct comparison
    // fails with readable text instead of dereferencing null. Passed through withPrefix the marker
    // drops out, and the caller compares against an empty list.
    if (!data)
        return {QStringLiteral("<no connection>")};
    QStringList out;
    // Rows are not sorted here, since the order in which the layout receives them is part of what
    // the tests compare.
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            // Only floating-point cells get two decimals; whole numbers, dates and text go through
            // toString. A line number thus reads "2" while a price of 90 reads "90.00", and an
            // absent discount leaves an empty cell, as in "AB-1|2|90.00|100.00||-30.00".
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// Keeps the rows that hold the text anywhere, not just at their start, in their original order.
// Callers put the "|" separator in front, as in "|EF-", to tie the match to the beginning of a
// column; this leaves the fixture's own documents out of the comparison.
QStringList withPrefix(const QStringList& rows, const QString& prefix)
{
    QStringList out;
    for (const QString& r : rows)
        if (r.contains(prefix))
            out << r;
    return out;
}

// The report service of this machine, answering in the test's own process
// from the test database; it keeps every request and can time out.
class ServiceTransport : public soap::SoapTransport {
public:
    // The second argument lists the databases given to the service; it holds just the test's own,
    // so the name a client sends has to be that one.
    explicit ServiceTransport(const db::ConnectionParams& p) : m_service(p, {p.database}) {}
    // The address, action, time limit and SOAP version are ignored: the call goes straight into
    // the service object and returns when it has finished. Only the body of the answer is passed
    // on, so a fault reaches the client as an envelope to be parsed.
    QByteArray post(const QUrl&, const QString&, const QByteArray& envelope, int, soap::SoapVersion) override
    {
        // Recorded before the time-out is raised, so a call that times out is counted as well;
        // subscriptionSalesFailures relies on finding exactly one request in that case too.
        requests << envelope;
        if (timeOut)
            throw soap::TransportError(soap::TransportError::Timeout, "Serviciul nu a raspuns la timp.");
        return m_service.handle(envelope).body;
    }
    // The envelopes as posted, in order; the tests read both their number and their text.
    QList<QByteArray> requests;
    // Set by a test before it presses OK; the exception then stands in for the answer and the
    // service is not reached.
    bool timeOut = false;

private:
    reportservice::ReportService m_service;
};

// Builds expected parameters with the default locale's short format, so the comparison follows the
// regional settings the test runs under instead of a fixed date pattern.
QString shortDate(const QDate& d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

} // namespace

// Most tests select a code in the catalogue, queue handlers for the modal forms they expect, press
// the catalogue's button, then read what the fake runner, dialogs and data_list recorded. The
// others open the list form directly through the fixture and press its OK. Test data is inserted
// before the list runs, and the recorded request is examined after it.
class TestSmallReceivableLists : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void agentsSalesThroughTheCatalogue();
    void dueDateRange_data();
    void dueDateRange();
    void dueDatePickersAtEveryShowing();
    void afterBillsOfExchangePrintedUnshown_data();
    void afterBillsOfExchangePrintedUnshown();
    void afterBillsIsTheRestLessOpenBills();
    void guaranteesToRelease();
    void priceDeviationsBesideTheCatalogue();
    void priceDeviationsChooserNarrowsEveryLine();
    void priceDeviationsCancelledChooserAndWorkbook();
    void marginInReportingCurrency_data();
    void marginInReportingCurrency();
    void marginCancelledChooserPrintsNothing();
    void marginRefusedForDaysWithoutARate_data();
    void marginRefusedForDaysWithoutARate();
    void subscriptionSalesByTheReportService();
    void subscriptionSalesFailures_data();
    void subscriptionSalesFailures();

private:
    // Shortcut to the general reports fixture inside the receivables one; it dereferences m_fx, so
    // it is usable only between init and cleanup.
    test::ReportsFixture& fx() { return m_fx->reports(); }
    // Runs SQL on the test database; the text may hold several statements separated by semicolons,
    // as the data blocks below do.
    void exec(const QString& sql) { test::execSql(fx().database(), sql); }
    // Replaced for every test function and every data row, so recorded runs, dialogs and scripts
    // start empty each time.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

// Qt Test calls this before each test function and again for each row of a data-driven one, so no
// row sees the documents or dates another one left in the fixture.
void TestSmallReceivableLists::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
    fx().raport().query();
}

// Also runs after a failed check, because QCOMPARE and QVERIFY leave the test function early;
// clearing the transport here covers that path as well.
void TestSmallReceivableLists::cleanup()
{
    // Comes before the fixture is destroyed: the in-process service works on the fixture's
    // database and should be let go while that database still exists.
    soap::setTransport(nullptr);
    m_fx.reset();
}

// ---------------------------------------------------------------------------

void TestSmallReceivableLists::agentsSalesThroughTheCatalogue()
{
    // One code opens two lists one after the other; the handlers queued below must be in the order
    // in which the forms appear.
    fx().selectCode("CLVanzCsC25R17");
    // Handlers are queued before the catalogue's button is pressed, because each one has to act
    // while its modal form is open. Pressing BitBtn2 inside the handler accepts the form and lets
    // the flow go on.
    test::ModalScript& script = m_fx->newScript();
    QDate proposed;
    // The agents' sales first (a sales code), then their unpaid invoices.
    script.expect("TfrmList_Clienti_Vinzari", [&](ui::Form& f) {
        // The cast is unchecked; the form name given to expect is what ties the handler to a list
        // form.
        auto& l = static_cast<listbase::TListForm&>(f);
        l.cxDateEdit1->setDate(QDate(2021, 1, 1));
        l.cxDateEdit2->setDate(kEnd);
        l.BitBtn2->click();
    });
    script.expect("TfrmListClienti_FNeincV", [&](ui::Form& f) {
        auto& l = static_cast<listbase::TListForm&>(f);
        // Read before the handler overwrites the field, otherwise the proposal of the form would
        // be lost.
        proposed = l.cxDateEdit2->date();
        test::keepScreenshot(&l, "TfrmListClienti_FNeincV");
        l.cxDateEdit1->setDate(kEnd);
        l.cxDateEdit2->setDate(kEnd);
        l.BitBtn2->click();
    });
    fx().raport().BitBtn1->click();
    QCOMPARE(script.shownNames(), (QStringList{"TfrmList_Clienti_Vinzari", "TfrmListClienti_FNeincV"}));
    QCOMPARE(fx().dialogs().messages(), QStringList());
    // The first showing proposes the end of the catalogue's period.
    const QString dataEnd = fx().column("select cast(date_trunc('month', coalesce(data_co, cast(data_sold_initial + "
                                        "interval '1 day' as date)) + 31) - interval '1 day' as date) from aplicatie "
                                        "where aplicatie = 'Contabilitate'")
                                .value(0);
    // The query adds 31 days, cuts back to the first of the month and takes one day off, so a
    // first of the month yields that month's last day: 2021-09-01 becomes 2021-10-02, then
    // 2021-10-01, then 2021-09-30. Thirty-one is enough to leave even the longest month. left(10)
    // keeps the yyyy-MM-dd part of the text.
    QCOMPARE(proposed, QDate::fromString(dataEnd.left(10), Qt::ISODate));
    // One run for each of the two lists, in the order they were accepted; both use the catalogue's
    // code as layout but come from different projects.
    QCOMPARE(fx().runner().count(), 2);
    const report::ReportRequest& sales = fx().runner().runs().first().request;
    QCOMPARE(sales.project, QString("rpt_yrk\\Rv_Clienti_Vinzari.rav"));
    QCOMPARE(sales.layout, QString("CLVanzCsC25R17"));
    const report::ReportRequest& req = fx().runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_CLVanzCs.rav"));
    QCOMPARE(req.layout, QString("CLVanzCsC25R17"));
    keepPrintout(req, "CLVanzCsC25R17");
    // connection() gives null for a name the request does not carry, so this checks that the
    // layout gets its issuer and date tables.
    QVERIFY(req.connection("RvCon_eu") && req.connection("RvCon_data_list"));
    // The customers' invoices left to collect, by agent (the documents
    // without one last), then by date: no settled document, no supplier's.
    const report::ReportData* rest = req.connection("RvCon_view_doc_com_rest");
    // Only the first two places are pinned by name; the rest of the list is covered by the loop
    // and the count further down.
    const QStringList rows = only2021(rowsInOrder(rest, {"comisionar", "nr_doc", "rest_mon_com"}));
    QCOMPARE(rows.mid(0, 2), (QStringList{"POPESCU ION|CR-21011|2000.00", "POPESCU ION|CR-21010|1000.00"}));
    // The leading "|" is an empty agent column: this is a document without an agent and with
    // nothing left to collect, which must not appear.
    QVERIFY(!rows.contains("|CR-21008|0.00"));
    // Shows that no wrong row got in; the count after the loop shows that none is missing. Both
    // are needed, since either one alone would pass on a partly wrong list.
    for (int r = 0; r < rest->rowCount(); ++r) {
        QVERIFY(rest->value(r, "urm_incasare").toBool());
        QVERIFY(rest->value(r, "rest_mon_com").toDouble() > 0);
    }
    // Counted from the same view after the run, so it answers for the dates the second list has
    // just written.
    QCOMPARE(QString::number(rest->rowCount()),
             fx().column("select count(*) from view_doc_com_rest where urm_incasare and rest_mon_com > 0").value(0));
    // The two end dates as the second list wrote them.
    QCOMPARE(fx().dataList().section(' ', 1, 1), kEnd.toString(Qt::ISODate));
    // dataList() gives the data_list row as text split by spaces, counted from 0: field 1 is the
    // end date for documents and field 3 the one for collections.
    QCOMPARE(fx().dataList().section(' ', 3, 3), kEnd.toString(Qt::ISODate));
    QVERIFY(fx().runner().runs().last().text.contains("Vanzari pe comisionari cu facturi neincasate"));
}

// ---------------------------------------------------------------------------

void TestSmallReceivableLists::dueDateRange_data()
{
    // The two dates go into the due-date pickers; rows holds the expected currency, number and
    // rest, in print order.
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QStringList>("rows");
    // Euro before lei, then by partner and date.
    QTest::newRow("November and December")
        << QDate(2021, 11, 1) << kEnd
        << QStringList{"EUR|CR-21011|2000.00", "Lei|CR-21003|2404.70", "Lei|CR-21002|2380.00"};
    // The narrower range drops the euro document CR-21011 and keeps both lei ones.
    QTest::newRow("edges are in") << QDate(2021, 11, 15) << QDate(2021, 12, 15)
                                  << QStringList{"Lei|CR-21003|2404.70", "Lei|CR-21002|2380.00"};
    // A reversed range is neither swapped nor refused: the list is still printed once, with its
    // title and no rows, because the checks after the run are the same for all three cases.
    QTest::newRow("first after last: nothing") << kEnd << QDate(2021, 11, 1) << QStringList{};
}

void TestSmallReceivableLists::dueDateRange()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QStringList, rows);
    // Taken before the form writes its dates, so the fields it must leave alone can be compared
    // with their earlier values.
    const QString before = fx().dataList();
    fx().selectCode("CLFNeincPerSc");
    test::ModalScript& script = m_fx->newScript();
    script.expect("TfrmListClienti_FNeinc_PerScad", [&](ui::Form& f) {
        auto& l = static_cast<suite_lists::TfrmListClienti_FNeinc_PerScad&>(f);
        // Two separate pairs of dates: these say as of when the rest is calculated, while the two
        // pickers below choose the due dates to be listed. The end dates stay the same in all rows
        // so that only the due range changes the result.
        l.cxDateEdit1->setDate(kEnd);
        l.cxDateEdit2->setDate(kEnd);
        l.DateTimePicker3->setDate(first);
        l.DateTimePicker4->setDate(last);
        test::keepScreenshot(&l, "TfrmListClienti_FNeinc_PerScad");
        l.BitBtn2->click();
    });
    fx().raport().BitBtn1->click();
    QCOMPARE(script.shownNames(), QStringList{"TfrmListClienti_FNeinc_PerScad"});
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportRequest& req = fx().runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_FNeincPerSc.rav"));
    QCOMPARE(req.layout, QString("FNeincPerSc"));
    keepPrintout(req, "FNeincPerSc");
    // Compared in order and in full for 2021, so a wrong sort or an extra document fails as well
    // as a missing one.
    QCOMPARE(only2021(rowsInOrder(req.connection("RvConSc_view_doc_com_rest"), {"moneda", "nr_doc", "rest_mon_com"})),
             rows);
    QVERIFY(req.connection("RvConSc_eu") && req.connection("RvConSc_data_list"));
    // Fields 1 and 3 take the end dates, 4 and 5 the due range; everything else has to be as it
    // was. Comparing the whole row catches a write to a field the list should not touch.
    QStringList expected = before.split(' ');
    expected[1] = kEnd.toString(Qt::ISODate);
    expected[3] = kEnd.toString(Qt::ISODate);
    expected[4] = first.toString(Qt::ISODate);
    expected[5] = last.toString(Qt::ISODate);
    QCOMPARE(fx().dataList(), expected.join(' '));
    QVERIFY(fx().runner().runs().last().text.contains("Facturi neincasate pe perioade de scadenta alese"));
}

// Goes through two showings and spoils the pickers in between. If the starting dates were set just
// once, the second pass would find 31.12.2021 instead of today.
void TestSmallReceivableLists::dueDatePickersAtEveryShowing()
{
    const QDate today = fx().today();
    for (int showing = 0; showing < 2; ++showing) {
        auto& f =
            m_fx->form<suite_lists::TfrmListClienti_FNeinc_PerScad>("CLFNeincPerSc", "TfrmListClienti_FNeinc_PerScad");
        QCOMPARE(f.cxDateEdit1->date(), today);
        QCOMPARE(f.cxDateEdit2->date(), today);
        QCOMPARE(f.DateTimePicker3->date(), today);
        // The proposed due range runs from today to seven days later.
        QCOMPARE(f.DateTimePicker4->date(), today.addDays(7));
        QCOMPARE(f.Label3->text(), QString("Data Inceput Scadenta"));
        QCOMPARE(f.Label4->text(), QString("Data Sfarsit Scadenta"));
        // Deliberately different from the proposal, so the next pass can tell a reset field from
        // one that kept its value.
        f.DateTimePicker3->setDate(kEnd);
        f.DateTimePicker4->setDate(kEnd);
        // Hidden without pressing OK, so this test prints nothing and writes no dates.
        f.hide();
    }
}

// ---------------------------------------------------------------------------

void TestSmallReceivableLists::afterBillsOfExchangePrintedUnshown_data()
{
    // Both codes share the project, the form and the expected rows; only the layout and the
    // printed title differ.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::newRow("detailed") << "CLFNeincCliEfecteD"
                              << "Rest de incasat clienti dupa efecte - detaliat";
    QTest::newRow("summary") << "CLFNeincCliEfecteC"
                             << "Rest de incasat clienti dupa efecte - centralizat";
}

// The list prints straight from the catalogue without its form being shown. The rest after bills
// is the current rest plus the bills to collect less those to pay: EF-1 gives 1000 + 300 = 1300,
// EF-2 gives 500 - 200 = 300, and EF-3 gives 400 - 400 = 0 and so is left out.
void TestSmallReceivableLists::afterBillsOfExchangePrintedUnshown()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    // A bill of exchange still to collect adds to what is left; one to pay
    // takes from it; a document whose bills settle it is not listed.
    exec(R"(
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon,
                         val_mon_inc_previz, val_mon_pl_previz, data_scadenta)
        values (date '2021-03-01', 'FactCI', 'EF-1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 1000, 300, 0, date '2021-04-01'),
               (date '2021-03-02', 'FactCI', 'EF-2', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 500, 0, 200, date '2021-04-02'),
               (date '2021-03-03', 'FactCI', 'EF-3', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Lei', 1, 400, 0, 400, date '2021-04-03');)");
    fx().selectCode(code);
    // No form is queued: the script is there to record that none was shown.
    test::ModalScript& script = m_fx->newScript();
    fx().raport().BitBtn1->click();
    QCOMPARE(script.shownNames(), QStringList());
    QCOMPARE(fx().dialogs().messages(), QStringList());
    // The form does exist in the registry, because the list runs through its datasets; it just
    // must not be visible.
    auto* form = ui::FormRegistry::instance().get<listbase::TListForm>("TfrmListRestIncasatEfecte");
    QVERIFY(form && !form->isVisible());
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportRequest& req = fx().runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_ListRestIncasatEfecte.rav"));
    QCOMPARE(req.layout, code);
    keepPrintout(req, code);
    QVERIFY(req.connection("Rv_ConEU"));
    // restincpreviz is the rest before the bills and restinc the rest after them; both columns are
    // compared so that a change in either one is seen.
    QCOMPARE(withPrefix(rowsInOrder(req.connection("Rv_ConRestIncasatEfecte"),
                                    {"partener", "nr_doc", "restincpreviz", "restinc"}),
                        "|EF-"),
             (QStringList{"GAMMA RETAIL SRL|EF-1|1000.00|1300.00", "GAMMA RETAIL SRL|EF-2|500.00|300.00"}));
    QVERIFY(fx().runner().runs().last().text.contains(title));
    // The rows must be released once the printout is made, since the hidden form itself lives on
    // in the registry.
    QVERIFY(!form->dataset("dsRestIncasat")->isOpen());
}

// Every customer document the receivable lists hold open, and only those,
// with its rest after the bills of exchange: the current rest is the
// receivable lists' one, an invoice valued by its lines keeps its value, a
// guarantee collection settles, a fully collected invoice is not listed (it
// was at twice its value), a refund paid back owes again.
void TestSmallReceivableLists::afterBillsIsTheRestLessOpenBills()
{
    // Dates are counted back from today because the list runs as of today. The receipt of 1585 is
    // split without remainder: 95 on EI-LIN, 1071 + 119 on EI-GAR and 300 on EI-RET. EI-GAR is
    // settled only if the guarantee part counts, as 1071 + 119 = 1190, and EI-RET owes 300 - 300 +
    // 50 = 50 after the refund.
    exec(R"(
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, val_mon_inc_previz)
        values (current_date - 9, 'FactCI', 'EI-LIN', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, null, 200),
               (current_date - 8, 'FactCI', 'EI-GAR', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 1190, 0),
               (current_date - 7, 'FactCI', 'EI-RET', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 300, 0),
               (current_date - 6, 'OP_INC', 'EI-I1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 1585, 0),
               (current_date - 5, 'OP_PL', 'EI-P1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 50, 0);
        insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
        values (current_date - 9, 'FactCI', 'EI-LIN', 1, 'Abonament mentenanta anual', 'BUC', 1, 500,
                o_cota_tva(current_date - 9, 1));
        insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin,
                             val_com, da_nu_garantie)
        values (current_date - 6, 'OP_INC', 'EI-I1', current_date - 9, 'FactCI', 'EI-LIN', 95, 95, false),
               (current_date - 6, 'OP_INC', 'EI-I1', current_date - 8, 'FactCI', 'EI-GAR', 1071, 1071, false),
               (current_date - 6, 'OP_INC', 'EI-I1', current_date - 8, 'FactCI', 'EI-GAR', 119, 119, true),
               (current_date - 6, 'OP_INC', 'EI-I1', current_date - 7, 'FactCI', 'EI-RET', 300, 300, false),
               (current_date - 5, 'OP_PL', 'EI-P1', current_date - 7, 'FactCI', 'EI-RET', 50, 50, false);)");
    fx().selectCode("CLFNeincCliEfecteD");
    m_fx->newScript();
    fx().raport().BitBtn1->click();
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportData* rows = fx().runner().lastRequest().connection("Rv_ConRestIncasatEfecte");
    // Checked before the loop, which dereferences the pointer.
    QVERIFY(rows);
    QStringList listed;
    // Flattens each row to type, number, value, rest before the bills and rest after them, with
    // two decimals, to match the text the comparison query builds.
    for (int r = 0; r < rows->rowCount(); ++r)
        listed << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(rows->value(r, "tip_doc").toString(), rows->value(r, "nr_doc").toString(),
                           QString::number(rows->value(r, "val_mon").toDouble(), 'f', 2),
                           QString::number(rows->value(r, "restincpreviz").toDouble(), 'f', 2),
                           QString::number(rows->value(r, "restinc").toDouble(), 'f', 2));
    listed.sort();
    // What the receivable lists hold open at today, the day the list wrote,
    // less the bills still open on each document.
    auto conn = fx().database().connect();
    // Sets the day by hand, so the view below answers for the same date as the printed list.
    conn->exec("update data_list set data_sf = current_date, data_sf_f = current_date");
    // An independent calculation of the same list from the general view and the document's bill
    // columns. Bills to collect are added and bills to pay subtracted, with null taken as 0;
    // rounding to two decimals comes before the test against zero, so a residue below half a cent
    // counts as settled.
    const db::Result want = conn->exec(R"(
select r.tip_doc || '|' || r.nr_doc || '|' || r.val_mon || '|' || r.rest_mon_com || '|'
       || (r.rest_mon_com + coalesce(d.val_mon_inc_previz, 0) - coalesce(d.val_mon_pl_previz, 0))::numeric(18,2)
  from view_doc_com_rest r
  join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
 where r.urm_incasare and r.tip_doc <> 'B_Casa'
   and (r.rest_mon_com + coalesce(d.val_mon_inc_previz, 0) - coalesce(d.val_mon_pl_previz, 0))::numeric(18,2) <> 0
 order by 1)");
    QStringList expected;
    for (int r = 0; r < want.rowCount(); ++r)
        expected << want.text(r, 0);
    // Both sides are sorted again by Qt, because the database's collation may order the text
    // differently from QStringList::sort.
    expected.sort();
    // Equality of the whole lists works both ways: a document missing from the printout fails, and
    // so does one that should not be there.
    QCOMPARE(listed, expected);
    // EI-LIN: 500.00 at the standard rate of its day, less the 95.00 collected
    const double lin = 500 * (100 + conn->scalar("select o_cota_tva(current_date - 9, 1)").toDouble()) / 100;
    QVERIFY(listed.contains(QStringLiteral("FactCI|EI-LIN|%1|%2|%3")
                                .arg(QString::number(lin, 'f', 2), QString::number(lin - 95, 'f', 2),
                                     QString::number(lin - 95 + 200, 'f', 2))));
    QVERIFY(listed.contains("FactCI|EI-RET|300.00|50.00|50.00"));
    // Joined into one text so that a number is found whatever its type and amounts; the checks
    // below want the document absent altogether, not merely absent with a certain rest.
    const QString all = listed.join(',');
    QVERIFY(!all.contains("EI-GAR"));
    // This document is not among those inserted above, so the check reaches beyond this test's own
    // rows.
    QVERIFY(!all.contains("JV-14001"));
}

// ---------------------------------------------------------------------------

void TestSmallReceivableLists::guaranteesToRelease()
{
    // GB-1 is due and kept on account; GB-2 is not due yet; GB-3 is due with
    // 40 of its guarantee collected on the guarantee account; GB-4 was
    // collected otherwise.
    exec(R"(
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, val_mon_gar,
                         data_scadenta, data_scadenta_gar)
        values (date '2021-02-01', 'FactCI', 'GB-1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 1000, 100, date '2021-03-01', date '2021-06-30'),
               (date '2021-02-02', 'FactCI', 'GB-2', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 1000, 100, date '2021-03-02', date '2099-06-30'),
               (date '2021-02-03', 'FactCI', 'GB-3', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 1000, 100, date '2021-03-03', date '2021-05-31'),
               (date '2021-02-04', 'FactCI', 'GB-4', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 1000, 100, date '2021-03-04', date '2021-05-31'),
               (date '2021-04-01', 'OP_INC', 'GB-P1', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 70, null, null, null);
        insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                             data_repartizare, da_nu_garantie, da_nu_garantie_in_cont)
        values (date '2021-04-01', 'OP_INC', 'GB-P1', date '2021-02-03', 'FactCI', 'GB-3', 40, 40, date '2021-04-01', true, true),
               (date '2021-04-01', 'OP_INC', 'GB-P1', date '2021-02-04', 'FactCI', 'GB-4', 30, 30, date '2021-04-01', true, false);)");
    // Must be set before the form is first shown, since it is the date the form is expected to
    // propose then.
    core::gDataCoContabilitate = QDate(2021, 9, 30);
    const QString before = fx().dataList();
    QDate proposed, second;
    // The same list is opened twice: the first pass changes the date, the second leaves whatever
    // it finds. That shows where the proposal comes from each time, and both runs end up printing
    // for 31.01.2022.
    for (int showing = 0; showing < 2; ++showing) {
        fx().selectCode("CLGarDeDeblocat");
        test::ModalScript& script = m_fx->newScript();
        script.expect("TfrmGarBlocate", [&, showing](ui::Form& f) {
            auto& l = static_cast<listbase::TListForm&>(f);
            // isVisibleTo looks at the field's own hidden state relative to the form, so the
            // answer does not depend on whether the form is on screen at that moment.
            QVERIFY(!l.cxDateEdit1->isVisibleTo(&l));
            QCOMPARE(l.Label2->text(), QString("La data"));
            (showing == 0 ? proposed : second) = l.cxDateEdit2->date();
            if (showing == 0) {
                // Changed in the first pass only; in the second the same date has to be there
                // already.
                l.cxDateEdit2->setDate(QDate(2022, 1, 31));
                test::keepScreenshot(&l, "TfrmGarBlocate");
            }
            l.BitBtn2->click();
        });
        fx().raport().BitBtn1->click();
        QCOMPARE(script.shownNames(), QStringList{"TfrmGarBlocate"});
    }
    // The closing date the first time, the user's date afterwards.
    QCOMPARE(proposed, QDate(2021, 9, 30));
    QCOMPARE(second, QDate(2022, 1, 31));
    QCOMPARE(fx().runner().count(), 2);
    const report::ReportRequest& req = fx().runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\RvGarBlocate.rav"));
    QCOMPARE(req.layout, QString("CLGarDeDeblocat"));
    keepPrintout(req, "CLGarDeDeblocat");
    // This parameter is a date with a time, formatted from the start of the day, so it carries a
    // midnight time part and cannot be compared with shortDate().
    QCOMPARE(req.param("data_sf"), QLocale().toString(QDate(2022, 1, 31).startOfDay(), QLocale::ShortFormat));
    QVERIFY(req.connection("Rv_ConEUgar"));
    // GB-3 keeps 100 - 40 = 60 and GB-1 its full 100. GB-2 falls out because its guarantee is due
    // only in 2099, and GB-4 because its 30 were collected outside the guarantee account.
    QCOMPARE(
        withPrefix(rowsInOrder(req.connection("Rv_ConGarDeDeblocat"), {"partener", "nr_doc", "rest_inc_gar"}), "|GB-"),
        (QStringList{"ALFA DISTRIBUTIE SRL|GB-3|60.00", "GAMMA RETAIL SRL|GB-1|100.00"}));
    // Documents and collections as of today; the other dates kept.
    QStringList expected = before.split(' ');
    // The date typed by the user goes to the report as data_sf, while data_list gets today in
    // fields 1 and 3. The row to start from was read before either showing, so the other fields
    // must have survived both.
    expected[1] = fx().today().toString(Qt::ISODate);
    expected[3] = fx().today().toString(Qt::ISODate);
    QCOMPARE(fx().dataList(), expected.join(' '));
    QVERIFY(fx().runner().runs().last().text.contains("Garantii de deblocat"));
}

// ---------------------------------------------------------------------------

namespace {

// Two invoices of March 2016: at the list price, below it, with a discount,
// and another customer's line with a discount; the lines at the standard
// rate of their day (20 %).
const char* const kDeviations = R"(
    insert into articol (articol, um, proc_tva, pret_vanz_lei) values ('ARTICOL ABATERI TEST', 'BUC', 19, 100);
    insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, data_scadenta)
    values (date '2016-03-10', 'FactCI', 'AB-1', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 0, date '2016-04-10'),
           (date '2016-03-11', 'FactCI', 'AB-2', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 0, date '2016-04-11');
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, proc_discont_emitent)
    values (date '2016-03-10', 'FactCI', 'AB-1', 1, 'ARTICOL ABATERI TEST', 'BUC', 2, 100, 20, null),
           (date '2016-03-10', 'FactCI', 'AB-1', 2, 'ARTICOL ABATERI TEST', 'BUC', 3, 90, 20, null),
           (date '2016-03-10', 'FactCI', 'AB-1', 3, 'ARTICOL ABATERI TEST', 'BUC', 1, 100, 20, 5),
           (date '2016-03-11', 'FactCI', 'AB-2', 1, 'ARTICOL ABATERI TEST', 'BUC', 4, 100, 20, 10);)";

} // namespace

// This form opens next to the catalogue and is not modal, so no script handler can drive it: the
// click on the catalogue returns at once, and the test fetches the form from the registry and
// fills it in afterwards.
void TestSmallReceivableLists::priceDeviationsBesideTheCatalogue()
{
    exec(kDeviations);
    fx().selectCode("CLAbateriPreturi");
    test::ModalScript& script = m_fx->newScript();
    fx().raport().BitBtn1->click();
    // An empty list here means that no modal form came up on the way.
    QCOMPARE(script.shownNames(), QStringList());
    auto* f = ui::FormRegistry::instance().get<listbase::TListForm>("TfrmListAbateri");
    QVERIFY(f->isVisible() && !f->isModal());
    f->cxDateEdit1->setDate(QDate(2016, 3, 1));
    f->cxDateEdit2->setDate(QDate(2016, 3, 31));
    test::keepScreenshot(f, "TfrmListAbateri");
    // OK both prints and hides the form, which is why its visibility is checked straight after.
    f->BitBtn2->click();
    QVERIFY(!f->isVisible());
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportRequest& req = fx().runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_AbateriAdaosDiscount.rav"));
    // The layout has a fixed name here instead of the catalogue's code; the code is used just to
    // name the kept printout.
    QCOMPARE(req.layout, QString("Report1"));
    keepPrintout(req, "CLAbateriPreturi");
    QCOMPARE(req.param("Data_Incep"), shortDate(QDate(2016, 3, 1)));
    QCOMPARE(req.param("Data_Sf"), shortDate(QDate(2016, 3, 31)));
    // Without a partner filter the marker printed in the heading stays empty.
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QVERIFY(req.connection("rvdseu"));
    QCOMPARE(rowsInOrder(req.connection("RvdsView_discount_abateri"),
                         {"nr_doc", "scv", "pret", "pret_corect", "proc_discount_aplicat", "abatere"}),
             (QStringList{"AB-1|2|90.00|100.00||-30.00", "AB-1|3|100.00|100.00|5.00|0.00",
                          "AB-2|1|100.00|100.00|10.00|0.00"}));
    // Fields 0 and 1 of data_list, the start and end of the period, as typed in the form.
    QCOMPARE(fx().dataList().section(' ', 0, 1), QString("2016-03-01 2016-03-31"));
    QVERIFY(fx().runner().runs().last().text.contains("Abateri de la preturi si discounturi"));
    // Cancel closes the form too.
    f->show();
    f->BitBtn3->click();
    QVERIFY(!f->isVisible());
}

void TestSmallReceivableLists::priceDeviationsChooserNarrowsEveryLine()
{
    // The chosen customer's lines only: the other customer's discounted line
    // does not slip in through the "or" of the deviation condition.
    exec(kDeviations);
    auto& f = m_fx->form<listbase::TListForm>("CLAbateriPreturi", "TfrmListAbateri");
    f.cxDateEdit1->setDate(QDate(2016, 3, 1));
    f.cxDateEdit2->setDate(QDate(2016, 3, 31));
    // With this box ticked, OK opens the partner chooser before printing, so the handler for it
    // has to be queued before the click.
    f.chp->setChecked(true);
    m_fx->script().expect("TfrmPartener_select", test::tickAndAccept({"ALFA DISTRIBUTIE SRL"}));
    f.BitBtn2->click();
    f.chp->setChecked(false);
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportRequest& req = fx().runner().lastRequest();
    // Tells the reader of the printout that the list was narrowed by a chooser.
    QCOMPARE(req.param("Rpt_filtrat"), QString("(F)"));
    // AB-2 belongs to the other customer and has a 10 % discount; it would show up here if the
    // partner condition applied to only one side of the "or".
    QCOMPARE(rowsInOrder(req.connection("RvdsView_discount_abateri"), {"partener", "nr_doc", "scv"}),
             (QStringList{"ALFA DISTRIBUTIE SRL|AB-1|2", "ALFA DISTRIBUTIE SRL|AB-1|3"}));
}

void TestSmallReceivableLists::priceDeviationsCancelledChooserAndWorkbook()
{
    exec(kDeviations);
    auto& f = m_fx->form<listbase::TListForm>("CLAbateriPreturi", "TfrmListAbateri");
    f.cxDateEdit1->setDate(QDate(2016, 3, 1));
    f.cxDateEdit2->setDate(QDate(2016, 3, 31));
    // A cancelled chooser: nothing printed, nothing said, no marker left.
    f.chp->setChecked(true);
    m_fx->script().expect("TfrmPartener_select", test::cancel());
    // Planted as if left over from an earlier filtered list: the cancelled run has to clear it,
    // otherwise the next unfiltered printout would be marked as filtered.
    core::gFiltrat = "(F)";
    f.BitBtn2->click();
    // Unticked before the second half, which shows the same form again and must go through to the
    // export without asking for partners.
    f.chp->setChecked(false);
    QCOMPARE(fx().runner().count(), 0);
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(core::gFiltrat, QString());

    // The workbook: the same lines.
    f.show();
    // Sends the rows to a workbook instead of the report engine, which is why the count of runs is
    // still 0 after the second OK.
    f.chbxls->setChecked(true);
    // Given without an extension; the message and the file read back below show that ".xlsx" is
    // added by the export.
    const QString typed = fx().exportDir() + "/Abateri";
    // The answer to the file dialog is queued before the click, as the dialog opens while OK is
    // being handled.
    fx().dialogs().answerFile(typed);
    f.BitBtn2->click();
    f.chbxls->setChecked(false);
    QCOMPARE(fx().runner().count(), 0);
    QCOMPARE(fx().dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // One header row and the three deviating lines.
    QCOMPARE(int(rows.size()), 4);
    // The column is found by its heading, so the test does not depend on the order of the columns
    // in the workbook.
    const int nr = int(rows.front().indexOf(QVariant("nr_doc")));
    QVERIFY(nr >= 0);
    // Row 0 is the header, so row 3 is the last of the three lines, the one of AB-2.
    QCOMPARE(rows.at(3).value(nr).toString(), QString("AB-2"));
}

// ---------------------------------------------------------------------------

namespace {

// A lot of 10 of a stock article at 50 lei, entered on 01.05.2016; 4 of it
// sold to GAMMA on 10.05.2016 at 80 lei each. The euro at 4.50 on the day
// of the sale and 5.00 at the end of the month.
const char* const kMargins = R"(
    insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol) values ('ADAOS SUP', null, 'Grupa de sus');
    insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol) values ('ADAOS GR', 'ADAOS SUP', 'Grupa adaos');
    insert into articol (articol, um, proc_tva, da_nu_stocabil, grupa_articol, pret_vanz_lei)
    values ('ARTICOL ADAOS TEST', 'BUC', 19, true, 'ADAOS GR', 80);
    insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
    values (date '2016-05-10', 'EUR', 4.5, 4.5, 4.5, 4.5), (date '2016-05-31', 'EUR', 5, 5, 5, 5)
    on conflict (data_curs, moneda) do update set curs_bnr = excluded.curs_bnr;
    insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, data_stoc)
    values (date '2016-05-01', 'AVZ_F', 'AD-E1', 'YRK', 'YRK', 'FURNIZOR ANALIZE SA', 'Lei', 1, 500, timestamp '2016-05-01 10:00'),
           (date '2016-05-10', 'FactCI', 'AD-V1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 320, timestamp '2016-05-10 10:00');
    insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata,
                      cant_sold, pret_lei, pret_vanz_lei)
    values ('M01', 'ARTICOL ADAOS TEST', date '2016-05-01', 'AVZ_F', 'AD-E1', 1, 10, 6, 50, 80);
    insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
    select id_stoc, date '2016-05-01', 'AVZ_F', 'AD-E1', 1, 10, 50 from stoc where nr_doc_intrare = 'AD-E1'
    union all
    select id_stoc, date '2016-05-10', 'FactCI', 'AD-V1', 1, -4, 50 from stoc where nr_doc_intrare = 'AD-E1';)";

} // namespace

// The lei amounts are the same in both cases: 4 * 80 = 320 sold, 4 * 50 = 200 at entry, margin
// 120. At the sale day's 4.50 they become 71.11, 44.44 and 26.67; at the imposed 5.00 of
// 31.05.2016 they become 64.00, 40.00 and 24.00. The rates differ so that using the wrong one
// cannot go unnoticed.
void TestSmallReceivableLists::marginInReportingCurrency_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("imposed");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("row"); // lei sale, entry, margin | currency sale, entry, margin
    QTest::newRow("sale day's rate") << "CLAdaosGrProdusMon" << false << "CLAdaosGrProdus"
                                     << "-la curs istoric"
                                     << "ARTICOL ADAOS TEST|ADAOS SUP|320.00|200.00|120.00|71.11|44.44|26.67";
    // The expected text is built with shortDate() because the printed caption holds the date in
    // the locale's format.
    QTest::newRow("imposed rate") << "CLAdaosGrupeCMon" << true << "CLAdaosGrProdusC1"
                                  << "-la curs impus " + shortDate(QDate(2016, 5, 31))
                                  << "ARTICOL ADAOS TEST|ADAOS SUP|320.00|200.00|120.00|64.00|40.00|24.00";
}

// Follows the currency and the kind of rate from the form to data_list, the report's parameters
// and the amounts, then shows the form once more to see which choices are kept.
void TestSmallReceivableLists::marginInReportingCurrency()
{
    QFETCH(QString, code);
    QFETCH(bool, imposed);
    QFETCH(QString, layout);
    QFETCH(QString, rate);
    QFETCH(QString, row);
    exec(kMargins);
    auto& f = m_fx->form<suite_lists::TfrmList_Clienti_Moneda_Raportare>(code, "TfrmList_Clienti_Moneda_Raportare");
    QCOMPARE(f.DBEdit33->text(), QString("Lei"));
    // The form starts on the sale day's rate, with the date for the imposed rate hidden.
    QVERIFY(f.rbIstoric->isChecked() && !f.DateTimePicker3->isVisibleTo(&f));
    // The currency chosen with "..." shows at once and is written by OK.
    m_fx->newScript().expect("TfrmMoneda", [](ui::Form& m) {
        auto& n = static_cast<nomenclatures::NomenclatureForm&>(m);
        // Moves the nomenclature to the euro's record; accepting the form then hands that current
        // record back to the list form.
        QVERIFY(n.dataset()->locate("moneda", "EUR"));
        m.setModalResult(ui::ModalResult::Ok);
    });
    f.SpeedButton5->click();
    QCOMPARE(f.DBEdit33->text(), QString("EUR"));
    // The field already shows EUR while the table still holds Lei: the choice is not stored until
    // OK.
    QCOMPARE(fx().column("select moneda_raportare from data_list"), QStringList{"Lei"});
    f.cxDateEdit1->setDate(QDate(2016, 5, 1));
    f.cxDateEdit2->setDate(QDate(2016, 5, 31));
    // The imposed rate's date, picked and then left: "curs istoric" reads
    // the sale day's rate whatever the hidden picker kept.
    f.rbImpus->click();
    QVERIFY(f.DateTimePicker3->isVisibleTo(&f));
    // Choosing the imposed rate proposes today; the test then picks a day for which kMargins has a
    // rate.
    QCOMPARE(f.DateTimePicker3->date(), fx().today());
    f.DateTimePicker3->setDate(QDate(2016, 5, 31));
    // In the first case the picker keeps 31.05.2016 while hidden, which is the point: a run that
    // read it anyway would give 64.00 instead of 71.11.
    if (!imposed) {
        f.rbIstoric->click();
        QVERIFY(!f.DateTimePicker3->isVisibleTo(&f));
    }
    test::keepScreenshot(&f, "TfrmList_Clienti_Moneda_Raportare");
    f.BitBtn2->click();
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportRequest& req = fx().runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_Clienti_Moneda_Raportare.rav"));
    QCOMPARE(req.layout, layout);
    keepPrintout(req, code);
    QCOMPARE(req.param("tip_curs_raportare"), rate);
    QVERIFY(req.connection("RvCon_eu") && req.connection("RvCon_data_list"));
    // The article's name contains the text looked for, so just the row of the inserted article is
    // compared and the other articles are ignored.
    QCOMPARE(withPrefix(rowsInOrder(req.connection("RvCon_view_adaos_articol"),
                                    {"articol", "grupa_articol_sup", "val_vanz_lei", "val_intrare_lei", "adaos_lei",
                                     "val_vanz_mon", "val_intrare_mon", "adaos_mon"}),
                        "ADAOS TEST"),
             QStringList{row});
    QCOMPARE(fx().column("select moneda_raportare from data_list"), QStringList{"EUR"});
    // Field 5 carries the day of the imposed rate; 1900-01-01 there stands for "no imposed day,
    // use each sale's own". The due-date list writes the end of its range to the same field.
    QCOMPARE(fx().dataList().section(' ', 5, 5), imposed ? QString("2016-05-31") : QString("1900-01-01"));
    QVERIFY(fx().runner().runs().last().text.contains("Moneda de raportare: EUR"));
    // The next showing starts again from "curs istoric".
    f.show();
    // The kind of rate and its date go back to the start at each showing, while the currency stays
    // as it was saved.
    QVERIFY(f.rbIstoric->isChecked() && !f.DateTimePicker3->isVisibleTo(&f));
    QCOMPARE(f.DateTimePicker3->date(), QDate(1900, 1, 1));
    QCOMPARE(f.DBEdit33->text(), QString("EUR"));
}

// An invalid QDate selects the sale day's rate in the test below. The imposed case expects "1 zi"
// although two sales lack a rate, because the message counts days and both sales use the one
// imposed day.
void TestSmallReceivableLists::marginRefusedForDaysWithoutARate_data()
{
    QTest::addColumn<QDate>("imposed"); // null: each sale day's rate
    QTest::addColumn<QString>("message");
    QTest::newRow("a sale before the first rate")
        << QDate() << "Lipseste cursul monedei de raportare EUR pentru 1 zi: 05.05.2016. Lista nu se tipareste.";
    QTest::newRow("an imposed date before the first rate")
        << QDate(2016, 5, 4)
        << "Lipseste cursul monedei de raportare EUR pentru 1 zi: 04.05.2016. Lista nu se tipareste.";
}

// The euro's first rate is that of 10.05.2016; a sale of 05.05.2016 has
// none: its margin in euro would be left out of the sums, so the list names
// the day and prints nothing.
void TestSmallReceivableLists::marginRefusedForDaysWithoutARate()
{
    QFETCH(QDate, imposed);
    QFETCH(QString, message);
    exec(kMargins);
    // Earlier euro rates are removed so that 10.05.2016 is really the first, whatever the fixture
    // holds. The extra sale takes 1 piece from the lot, leaving 10 - 4 - 1 = 5, and the stock
    // balance is corrected to match its movements.
    exec(R"(
        delete from curs where moneda = 'EUR' and data_curs < date '2016-05-10';
        insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, data_stoc)
        values (date '2016-05-05', 'FactCI', 'AD-V0', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 80,
                timestamp '2016-05-05 10:00');
        insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
        select id_stoc, date '2016-05-05', 'FactCI', 'AD-V0', 1, -1, 50 from stoc where nr_doc_intrare = 'AD-E1';
        update stoc set cant_sold = 5 where nr_doc_intrare = 'AD-E1';)");
    auto& f = m_fx->form<suite_lists::TfrmList_Clienti_Moneda_Raportare>("CLAdaosGrProdusMon",
                                                                         "TfrmList_Clienti_Moneda_Raportare");
    m_fx->newScript().expect("TfrmMoneda", [](ui::Form& m) {
        auto& n = static_cast<nomenclatures::NomenclatureForm&>(m);
        QVERIFY(n.dataset()->locate("moneda", "EUR"));
        m.setModalResult(ui::ModalResult::Ok);
    });
    f.SpeedButton5->click();
    f.cxDateEdit1->setDate(QDate(2016, 5, 1));
    f.cxDateEdit2->setDate(QDate(2016, 5, 31));
    // A null date leaves the form on its starting choice, the sale day's rate.
    if (imposed.isValid()) {
        f.rbImpus->click();
        f.DateTimePicker3->setDate(imposed);
    }
    f.BitBtn2->click();
    // The refusal is the single message, and the runner must not have been started at all; a
    // printout with incomplete sums would be worse than none.
    QCOMPARE(fx().dialogs().messages(), QStringList{message});
    QCOMPARE(fx().runner().count(), 0);
    // The sales in lei of the day without a rate, read from the stock exits.
    QCOMPARE(fx().column("select count(*) from view_adaos where articol = 'ARTICOL ADAOS TEST'"
                         " and curs_raportare is null"),
             QStringList{imposed.isValid() ? "2" : "1"});
}

// Cancelling the partner chooser is a silent way out: no message and no printout, and the margin
// dataset must not have been opened.
void TestSmallReceivableLists::marginCancelledChooserPrintsNothing()
{
    auto& f = m_fx->form<suite_lists::TfrmList_Clienti_Moneda_Raportare>("CLAdaosGrProdusMon",
                                                                         "TfrmList_Clienti_Moneda_Raportare");
    f.chp->setChecked(true);
    m_fx->script().expect("TfrmPartener_select", test::cancel());
    f.BitBtn2->click();
    f.chp->setChecked(false);
    // Shows that the chooser did come up; without this the empty results below could also mean
    // that OK did nothing.
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmPartener_select"});
    QCOMPARE(fx().runner().count(), 0);
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QVERIFY(!f.dataset("dsview_adaos_articol")->isOpen());
}

// ---------------------------------------------------------------------------

namespace {

// Subscriptions (articles billed in advance) sold to ALFA in January and
// March 2016 and to GAMMA in 2015; a stock article sold in 2016 (at the
// standard rate of its day, 20 %).
const char* const kSubscriptions = R"(
    insert into articol (articol, um, proc_tva, da_nu_serviciu_anticipat) values
        ('ABONAMENT REVISTA TEST', 'BUC', 9, true), ('ARTICOL NEABONAMENT TEST', 'BUC', 19, false);
    insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, data_scadenta)
    values (date '2016-01-15', 'FactCI', 'AV-1', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 0, date '2016-02-15'),
           (date '2016-03-15', 'FactCI', 'AV-2', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 0, date '2016-04-15'),
           (date '2015-12-15', 'FactCI', 'AV-3', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 0, date '2016-01-15');
    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values
        (date '2016-01-15', 'FactCI', 'AV-1', 1, 'ABONAMENT REVISTA TEST', 'BUC', 2, 120, 9),
        (date '2016-01-15', 'FactCI', 'AV-1', 2, 'ARTICOL NEABONAMENT TEST', 'BUC', 1, 999, 20),
        (date '2016-03-15', 'FactCI', 'AV-2', 1, 'ABONAMENT REVISTA TEST', 'BUC', 1, 130, 9),
        (date '2015-12-15', 'FactCI', 'AV-3', 1, 'ABONAMENT REVISTA TEST', 'BUC', 5, 100, 9);)";

} // namespace

// Covers the whole way of a list printed by the service: the form, the SOAP request, the PDF
// handed to the shell and, at the end, the view the report is built on.
void TestSmallReceivableLists::subscriptionSalesByTheReportService()
{
    exec(kSubscriptions);
    // The request has to name the test's own database, the one the in-process service was given.
    core::gBazaDate = fx().database().name();
    core::gServerRapoarte = QStringLiteral("127.0.0.1:8090");
    // The issuer's report-service password, as the demo keeps it.
    core::gEmitent = QStringLiteral("YRK");
    core::gParola = QStringLiteral("kqz");
    // Held by the test as well as by the SOAP layer, so the recorded requests can still be read
    // after the form is done.
    auto service = std::make_shared<ServiceTransport>(fx().database().params());
    soap::setTransport(service);
    fx().selectCode("rVanzariAbonamentePeAn_UJ");
    test::ModalScript& script = m_fx->newScript();
    fx().raport().BitBtn1->click();
    QCOMPARE(script.shownNames(), QStringList());
    auto* f = ui::FormRegistry::instance().get<suite_lists::TfrmListVanzariAbonamente>("TfrmListVanzariAbonamente");
    // Like the price deviations, this form stays beside the catalogue, so it is fetched from the
    // registry and not scripted.
    QVERIFY(f->isVisible() && !f->isModal());
    QCOMPARE(f->BitBtn2->text(), QString("Ok"));
    QCOMPARE(f->Label1->text(), QString("Anul pentru care se listeaza vanzarile de abonamente"));
    QCOMPARE(f->cxDateEdit1->date(), fx().today());
    // Read after the form is shown and before OK, so the later comparison isolates what OK itself
    // does to data_list.
    const QString before = fx().dataList();
    // A day in the middle of the year: only its year matters to the list, and the rows expected
    // below lie in other months.
    f->cxDateEdit1->setDate(QDate(2016, 6, 15));
    test::keepScreenshot(f, "TfrmListVanzariAbonamente");
    f->BitBtn2->click();
    QVERIFY(!f->isVisible());
    QCOMPARE(service->requests.size(), 1);
    const QByteArray& request = service->requests.first();
    // The envelope is printed when the check fails, since the mere absence of a text would say
    // little.
    QVERIFY2(request.contains("<reportName>rVanzariAbonamentePeAn_UJ</reportName>"), request.constData());
    // The match is literal, so the order of the elements and the lack of spaces between them count
    // too. All six dates carry the chosen day at noon UTC; noon keeps the same calendar day when
    // converted to a zone less than twelve hours away. Rate 1, Lei and the empty title and
    // condition are what this form sends without a filter.
    QVERIFY(request.contains("<paramDataList><cursRaportare>1</cursRaportare>"
                             "<dataIncep>2016-06-15T12:00:00.000Z</dataIncep>"
                             "<dataIncepBal>2016-06-15T12:00:00.000Z</dataIncepBal>"
                             "<dataIncepFin>2016-06-15T12:00:00.000Z</dataIncepFin>"
                             "<dataSf>2016-06-15T12:00:00.000Z</dataSf>"
                             "<dataSfBal>2016-06-15T12:00:00.000Z</dataSfBal>"
                             "<dataSfFin>2016-06-15T12:00:00.000Z</dataSfFin>"
                             "<monedaRaportare>Lei</monedaRaportare><titluRaport/><whereClause/></paramDataList>"));
    // The PDF is written and opened; the service read the year for itself.
    const auto& calls = fx().lists().shell().calls();
    // The shell here only records what it was asked to open, so the test can check the verb and
    // the file without starting a viewer.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().verb, QString("Open"));
    QVERIFY(calls.first().file.endsWith("rVanzariAbonamentePeAn_UJ.pdf"));
    QVERIFY(QFile::exists(calls.first().file));
    // Keeps a copy of the PDF for a person to look at, if the environment names a folder; the
    // outcome of the copy is not checked.
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty())
        QFile::copy(calls.first().file, dir + "/rVanzariAbonamentePeAn_UJ.pdf");
    // The list leaves data_list alone: the year travels in the request instead.
    QCOMPARE(fx().dataList(), before);
    QCOMPARE(fx().dialogs().messages(), QStringList());
    // What the service renders: the year's subscriptions, month by month.
    exec("update data_list set data_sf = date '2016-06-15'");
    // January is 2 * 120 = 240, March 1 * 130 = 130, together 370. The 999 lei line is no
    // subscription and AV-3 belongs to 2015, so neither appears. concat() treats null as empty
    // text, so a month without sales would not blank out the whole row.
    QCOMPARE(fx().column("select concat(partener, '|', articol, '|', ian, '|', mar, '|', total) from "
                         "view_vanzari_abonamente_an order by partener, articol"),
             QStringList{"ALFA DISTRIBUTIE SRL|ABONAMENT REVISTA TEST|240.00|130.00|370.00"});
}

// One row for each stage that can fail: the call itself, the report inside the service and the
// opening of the finished PDF. The first column picks the fault to set up, the second is text the
// error must contain.
void TestSmallReceivableLists::subscriptionSalesFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("time-out") << "timeout"
                              << "Serviciul de rapoarte nu a terminat raportul rVanzariAbonamentePeAn_UJ in 600 "
                                 "secunde; tiparirea a fost oprita.";
    // The service's own words, never the database server's.
    QTest::newRow("the service's fault") << "fault"
                                         << "Raportul nu se potriveste cu tabelele bazei de date";
    // Taken from the program's own function for code 2, the result the fake shell returns in this
    // case, so the wording is not repeated here.
    QTest::newRow("the PDF not opened") << "shell" << core::TfrmProcedures::shellErrorText(2);
}

// No subscriptions are inserted, as each case fails or is judged before the content of the report
// matters. Whatever the stage, the form has to close, one error be shown and the cursor be normal
// again.
void TestSmallReceivableLists::subscriptionSalesFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    core::gBazaDate = fx().database().name();
    core::gServerRapoarte = QStringLiteral("127.0.0.1:8090");
    // The issuer's report-service password, as the demo keeps it.
    core::gEmitent = QStringLiteral("YRK");
    core::gParola = QStringLiteral("kqz");
    auto service = std::make_shared<ServiceTransport>(fx().database().params());
    soap::setTransport(service);
    // All the set-up happens after the transport is installed and before OK; in the time-out case
    // the service is not reached at all.
    service->timeOut = failure == "timeout";
    if (failure == "fault")
        exec("drop view view_vanzari_abonamente_an");
    // Here the request and the PDF succeed and only the opening fails.
    if (failure == "shell")
        fx().lists().shell().setResult(2);
    auto& f =
        m_fx->form<suite_lists::TfrmListVanzariAbonamente>("rVanzariAbonamentePeAn_UJ", "TfrmListVanzariAbonamente");
    f.BitBtn2->click();
    QVERIFY(!f.isVisible());
    // One request in every case, so a failed call is not repeated on its own.
    QCOMPARE(service->requests.size(), 1);
    QCOMPARE(fx().dialogs().calls().size(), 1);
    QCOMPARE(fx().dialogs().calls().value(0).kind, QString("error"));
    // Looks for the text inside the message, leaving room for words around it, and prints the real
    // message on failure.
    QVERIFY2(fx().dialogs().lastMessage().contains(message), qPrintable(fx().dialogs().lastMessage()));
    // A wait cursor set for the length of the call must be taken off on the error paths too,
    // otherwise it would stay over the whole application.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this .cpp:
// its generated meta-object code has to be compiled here, after the class, and the test slots are
// found through it.
YRK_TEST_MAIN(TestSmallReceivableLists)
#include "tst_smallreceivablelists.moc"
