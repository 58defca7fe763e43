// The small lists of the catalogue: positions at a date (notes not yet
// invoiced, leasing contracts), orders by shipment week, the rest to pay
// after bills of exchange, and the month of the Intrastat declaration.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "listbase/listform.h"
#include "platform/xlsx/reader.h"
#include "reports/frmcomf_select.h"
#include "reports/frmdeclintrastat.h"
#include "reports/frmdialoglistadeclaratieintrastat.h"
#include "reportsfixture.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using test::ModalScript;

namespace {

// Drives the catalogue's small list forms the way a user does and checks what comes out. A test
// picks a report code, shows the form, sets its date and ticks, then clicks the run button.
// Instead of paper it reads what the fixture recorded: the report request with its rows, the dates
// handed to the report, the messages, or the exported workbook. Answers to modal dialogs are
// queued before the click that opens them. Several tests also look at what a run leaves behind,
// such as temporary tables, open datasets and ticks.
QStringList values(const report::ReportData* data, const QString& column)
{
    QStringList out;
    if (!data)
        return out;
    for (int r = 0; r < data->rowCount(); ++r)
        out << data->value(r, column).toString();
    return out;
}

// Gives yyyy-MM-dd, the form in which the recorded dates are compared and in which a date can be
// put into an SQL literal.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// to_regclass gives null for an unknown name instead of raising an error. The pg_temp prefix
// limits the look-up to the session's own temporary tables, so the question must go over the same
// connection that created the table.
bool tempTableExists(db::Connection& conn, const QString& table)
{
    return !conn.scalar("select to_regclass(:t)::text", db::Params{{"t", "pg_temp." + table}}).isNull();
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data feeds
// rows to the slot of the same name, and init and cleanup run around each such row, so no row
// inherits the fixture of another.
class TestSmallLists : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void notesNotInvoicedAtADate();
    void leasingContracts_data();
    void leasingContracts();
    void leasingExport();
    void notesWithCancelledPartnerChooser();

    void ordersOfTheTickedWeeks_data();
    void ordersOfTheTickedWeeks();
    void ordersExport();
    void selectionTableLeftBehindIsReplaced();

    void restAfterBills();
    void restAfterBillsIsTheRestLessOpenBills();
    void restAfterBillsOnAnotherCodeDoesNothing();
    void unshownRestIgnoresTheLastNarrowedRun();

    void intrastatMonth();
    void intrastatDetailAtTheReceiptsRate();

private:
    listbase::TListForm& listForm(const QString& className, const QString& code);

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
};

// The fixture comes first, since the tests and the script work against the forms and database it
// sets up.
void TestSmallLists::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<ModalScript>();
}

void TestSmallLists::cleanup()
{
    // Taken down in the reverse order of init: the script goes while the fixture still stands.
    m_script.reset();
    m_fx.reset();
}

// Selects the code before showing the form, so that what the form does on showing already sees the
// right code. The reference is to the registry's form; the caller must not delete it.
listbase::TListForm& TestSmallLists::listForm(const QString& className, const QString& code)
{
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<listbase::TListForm>(className);
    f->show();
    return *f;
}

// ---------------------------------------------------------------------------

void TestSmallLists::notesNotInvoicedAtADate()
{
    listbase::TListForm& f = listForm("TfrmListeFurnLaData", "FurnSold408");
    // The date starts at today, so the test must set another one to prove that the chosen date is
    // used.
    QCOMPARE(f.cxDateEdit2->date(), m_fx->today());
    QVERIFY(!f.cxDateEdit1->isVisibleTo(&f));
    QCOMPARE(f.Label2->text(), QString("La Data :"));
    QVERIFY(f.chp->isVisibleTo(&f));
    f.cxDateEdit2->setDate(QDate(2024, 3, 7));
    f.BitBtn2->click();

    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_ListeFurnLadata.rav"));
    QCOMPARE(req.layout, QString("FurnSold408"));
    // The notes issued up to that date, not yet invoiced.
    QStringList notes = values(req.connection("RvConView_turism_sold_408_418"), "nr_doc");
    // Sorted because this test is about which notes are listed, not about their order.
    notes.sort();
    QCOMPARE(notes, QStringList({"AV-200", "AV-201", "AV-202"}));
    const QString t = iso(m_fx->today());
    // Six dates in one string. The second and fourth follow the date typed in the form and the
    // others stay at today, so a date written to the wrong place shows up here.
    QCOMPARE(m_fx->dataList(), QStringList({t, "2024-03-07", t, "2024-03-07", t, t}).join(' '));
    QVERIFY(m_fx->runner().runs().last().text.contains("La data: 07.03.2024"));
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
}

void TestSmallLists::leasingContracts_data()
{
    // The code serves twice: it selects the list and is also the name of the layout expected in
    // the request.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("order");
    QTest::newRow("per supplier") << "FurnRestLeasingC"
                                  << "order by moneda, partener,data_doc,tip_doc,nr_doc,scv";
    QTest::newRow("per account") << "ContRestLeasingC"
                                 << "order by conts, conta";
}

void TestSmallLists::leasingContracts()
{
    QFETCH(QString, code);
    QFETCH(QString, order);
    listbase::TListForm& f = listForm("TfrmListeFurnLaData", code);
    QVERIFY(!f.chp->isVisibleTo(&f));
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.layout, code);
    const report::ReportData* rows = req.connection("RvConView_rest_contracte_leasing");
    // With no such connection in the request, values() gives an empty list and the comparison
    // fails cleanly. The pointer is checked again on the next line, before the rows are read
    // through it.
    QCOMPARE(values(rows, "scv"), QStringList({"1", "2", "3"}));
    QVERIFY(rows && rows->rowCount() == 3);
    // A contract with nothing left to pay is still listed: the first row has a rest of 0 and is
    // not filtered out.
    QCOMPARE(rows->value(0, "rest").toDouble(), 0.0);
    QCOMPARE(rows->value(1, "rest").toDouble(), 2000.0);
    QCOMPARE(rows->value(2, "val_facturat").toDouble(), 0.0);
    // Checked on the SQL text itself, as the few rows here might come in the same order under
    // either clause. The comparison is literal, so a change of spacing in the query fails it too.
    QVERIFY(f.dataset("dsview_rest_contracte_leasing")->sql().contains(order));
    QVERIFY(values(rows, "partener").contains("TAROM SA"));
    // The summary per account prints the accounts' sums, not the suppliers.
    if (code == "FurnRestLeasingC")
        QVERIFY(m_fx->runner().runs().last().text.contains("TAROM SA"));
    // Section 1 is the second date, counted from 0. It is today because the form's date was left
    // as it was.
    QCOMPARE(m_fx->dataList().section(' ', 1, 1), iso(m_fx->today()));
}

void TestSmallLists::leasingExport()
{
    listbase::TListForm& f = listForm("TfrmListeFurnLaData", "FurnRestLeasingC");
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/Leasing";
    // The answer has to be queued before the click, which is what asks for the file name. The name
    // is given without an extension; the message and the file show that .xlsx is added.
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();
    // With the export ticked nothing goes to the report runner; the workbook takes the place of
    // the print.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // One heading row and the three contracts.
    QCOMPARE(int(rows.size()), 4);
    QCOMPARE(rows.front().value(0).toString(), QString("moneda"));
    // Unticked so that a form which lives on in the registry does not export where a print is
    // expected.
    f.chbxls->setChecked(false);
}

void TestSmallLists::notesWithCancelledPartnerChooser()
{
    listbase::TListForm& f = listForm("TfrmListeFurnLaData", "FurnSold408");
    f.chp->setChecked(true);
    // Registered ahead of the click, because the chooser is modal and the click does not return
    // until it is closed.
    m_script->expect("TfrmPartener_select", test::cancel());
    f.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmPartener_select"});
    // Cancelling the chooser gives up the whole run quietly: no report, and no message either.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    f.chp->setChecked(false);
}

// ---------------------------------------------------------------------------

void TestSmallLists::ordersOfTheTickedWeeks_data()
{
    QTest::addColumn<QStringList>("weeks");
    QTest::addColumn<QStringList>("orders");
    // By week, then supplier.
    QTest::newRow("one week") << QStringList{"2024-S10"} << QStringList{"CF-101", "CB-101"};
    // The report runs from the older week to the newer, the opposite of the selection list, which
    // shows 2024-S11 first.
    QTest::newRow("two weeks") << QStringList{"2024-S10", "2024-S11"}
                               << QStringList{"CF-101", "CB-101", "CF-103", "CE-101"};
    // With nothing ticked the report is still run, once, and holds no orders.
    QTest::newRow("no week") << QStringList{} << QStringList{};
}

void TestSmallLists::ordersOfTheTickedWeeks()
{
    QFETCH(QStringList, weeks);
    QFETCH(QStringList, orders);
    m_fx->selectCode("FurnCmdTr");
    auto* f = ui::FormRegistry::instance().get<reports::TfrmComF_select>("TfrmComF_select");
    f->show();
    db::Dataset& sel = *f->dsTemp_comf_list;
    QCOMPARE(test::rows(sel, {"week"}), QStringList({"2024-S11", "2024-S10"}));
    // Drops an edit the showing may have left open, so that moving to another row does not post a
    // change the test did not make.
    if (sel.isEditing())
        sel.cancel();
    for (int i = 0; i < weeks.size(); ++i) {
        QVERIFY(sel.locate("week", weeks[i]));
        sel.edit();
        sel.setValue("da_nu_listare", true);
        // Posts each tick but the last. With two weeks the first is posted at i = 0 and the second
        // stays in edit at i = 1; with one week nothing is posted here at all.
        if (i + 1 < weeks.size())
            sel.post();
    }
    f->btnAccepta->click(); // the last tick is posted by the run

    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\RvListare_CmdF.rav"));
    QCOMPARE(req.layout, QString("Report1"));
    QStringList seen = values(req.connection("RvConDoc"), "nr_doc");
    // An order number can repeat over the rows. Removing the duplicates keeps the first of each,
    // so the order of the list can still be compared.
    seen.removeDuplicates();
    QCOMPARE(seen, orders);
    QVERIFY(!f->isVisible());
    // Asked on the application's own connection, since a temporary table cannot be seen from
    // another session.
    QVERIFY(!tempTableExists(*core::dmYRK->conYRK, "temp_comf_listare"));
    QVERIFY(!f->dsdoc->isOpen());
}

void TestSmallLists::ordersExport()
{
    m_fx->selectCode("FurnCmdTr");
    auto* f = ui::FormRegistry::instance().get<reports::TfrmComF_select>("TfrmComF_select");
    f->show();
    db::Dataset& sel = *f->dsTemp_comf_list;
    if (sel.isEditing())
        sel.cancel();
    QVERIFY(sel.locate("week", "2024-S11"));
    sel.edit();
    // Left unposted on purpose: the export, like the print, has to take in a tick that is still
    // being edited.
    sel.setValue("da_nu_listare", true);
    f->chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/Comenzi";
    m_fx->dialogs().answerFile(typed);
    f->btnAccepta->click();
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // Without at least one row under the heading, the loop below would pass without checking
    // anything.
    QVERIFY(rows.size() > 1);
    QCOMPARE(rows.front().value(0).toString(), QString("data_doc"));
    QCOMPARE(rows.front().value(3).toString(), QString("furnizor"));
    // Starts at 1 to skip the heading. Column 7 holds the shipment week, so an order of an
    // unticked week fails here.
    for (size_t r = 1; r < rows.size(); ++r)
        QCOMPARE(rows[r].value(7).toString(), QString("2024-S11"));
    QVERIFY(!tempTableExists(*core::dmYRK->conYRK, "temp_comf_listare"));
    f->chbxls->setChecked(false);
}

void TestSmallLists::selectionTableLeftBehindIsReplaced()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    // Made on the form's connection, with the form's table name but only the week column. The
    // showing must replace it, as the da_nu_listare column that carries the ticks is not there.
    conn.execRaw("create temp table temp_comf_listare (week text)");
    auto* f = ui::FormRegistry::instance().get<reports::TfrmComF_select>("TfrmComF_select");
    f->show();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(test::rows(*f->dsTemp_comf_list, {"week"}), QStringList({"2024-S11", "2024-S10"}));
    // Closed without printing: the table goes with the form.
    f->close();
    QVERIFY(!tempTableExists(conn, "temp_comf_listare"));
    f->show();
    // Still two weeks, not four: the second showing builds the list afresh and does not add to an
    // earlier one.
    QCOMPARE(f->dsTemp_comf_list->recordCount(), 2);
    f->close();
}

// ---------------------------------------------------------------------------

void TestSmallLists::restAfterBills()
{
    listbase::TListForm& f = listForm("TfrmListRestPlEfecte", "FZFNeplFurnEfecteD");
    QVERIFY(!f.chbxls->isVisibleTo(&f));
    QVERIFY(!f.cxDateEdit2->isVisibleTo(&f));
    f.chp->setChecked(true);
    // Hiding and showing again repeats what the form does on showing, with the tick already set.
    f.hide();
    f.show();
    QVERIFY(!f.chp->isChecked()); // cleared at every showing
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.layout, QString("FZFNeplFurnEfecteD"));
    const QStringList docs = values(req.connection("RvConRestPlata"), "nr_doc");
    QVERIFY(docs.contains("OL-1001"));
    QVERIFY(docs.contains("OL-1002"));
    QVERIFY(!docs.contains("OL-1003"));    // its bill covers its rest
    QVERIFY(!docs.contains("LS-2024-01")); // a contract is not paid
    const QString t = iso(m_fx->today());
    // No date is offered for this code, so all six dates are today.
    QCOMPARE(m_fx->dataList(), QStringList({t, t, t, t, t, t}).join(' '));
    // The print-out shows each document's value and what was paid on it
    // beside its rests, and its totals whole.
    const QStringList missing =
        test::amountsMissingFromPdf(req, "RvConRestPlata", {"val_mon", "val_mon_pl", "restplpreviz", "restpl"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" / ")));
}

// Every document the rest-to-pay list owes, and only those, with its rest
// after the bills of exchange: the current rest is the rest-to-pay list's,
// an invoice valued by its lines keeps its value, a guarantee payment
// settles, a supplier's refund owes again.
void TestSmallLists::restAfterBillsIsTheRestLessOpenBills()
{
    auto conn = m_fx->database().connect();
    // EF-LIN has no value of its own and takes it from the line inserted below. The payment of
    // 1761 is 190 + 1071 + 500; the 119 settled as guarantee is not part of it.
    conn->exec(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon, val_mon_pl_previz) values
    (current_date - 9, 'FactFI', 'EF-LIN', 'TAROM SA', 'Lei', 1, null, 300),
    (current_date - 8, 'FactFI', 'EF-GAR', 'TAROM SA', 'Lei', 1, 1190, 0),
    (current_date - 7, 'FactFI', 'EF-RET', 'TAROM SA', 'Lei', 1, 500, 0),
    (current_date - 6, 'OP_PL', 'EF-P1', 'TAROM SA', 'Lei', 1, 1761, 0),
    (current_date - 5, 'OP_INC', 'EF-I1', 'TAROM SA', 'Lei', 1, 100, 0))");
    conn->exec(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (current_date - 9, 'FactFI', 'EF-LIN', 1, 'Abonament mentenanta anual', 'BUC', 1, 1000,
        o_cota_tva(current_date - 9, 1)))");
    // EF-GAR comes to 1190 - 1071 - 119 = 0 only if the guarantee row counts as a settlement.
    // EF-RET is paid in full with 500, then the refund of 100 makes 100 owed again.
    conn->exec(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     da_nu_garantie)
values (current_date - 6, 'OP_PL', 'EF-P1', current_date - 9, 'FactFI', 'EF-LIN', 190, 190, false),
       (current_date - 6, 'OP_PL', 'EF-P1', current_date - 8, 'FactFI', 'EF-GAR', 1071, 1071, false),
       (current_date - 6, 'OP_PL', 'EF-P1', current_date - 8, 'FactFI', 'EF-GAR', 119, 119, true),
       (current_date - 6, 'OP_PL', 'EF-P1', current_date - 7, 'FactFI', 'EF-RET', 500, 500, false),
       (current_date - 5, 'OP_INC', 'EF-I1', current_date - 7, 'FactFI', 'EF-RET', 100, 100, false))");
    listForm("TfrmListRestPlEfecte", "FZFNeplFurnEfecteD").BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    // The rows belong to the recorded request. They are turned into text before the dates are
    // changed below.
    const report::ReportData* rows = m_fx->runner().lastRequest().connection("RvConRestPlata");
    QVERIFY(rows);
    QStringList listed;
    for (int r = 0; r < rows->rowCount(); ++r)
        listed << QStringLiteral("%1|%2|%3|%4")
                      .arg(rows->value(r, "tip_doc").toString(), rows->value(r, "nr_doc").toString(),
                           QString::number(rows->value(r, "restplpreviz").toDouble(), 'f', 2),
                           QString::number(rows->value(r, "restpl").toDouble(), 'f', 2));
    listed.sort();
    // The rest to pay, less the bills still open on each document. The list
    // reads the current rest, every document and settlement whatever its day:
    // it is the rest at the last day anything is dated, not at today (the
    // demo dates the work invoice CTR-0002 on the 2nd of the month it is
    // built in, after today when built on the 1st).
    conn->exec(R"(
update data_list set data_sf = x.d, data_sf_f = x.d
  from (select max(d) as d
          from (select max(data_doc) as d from doc union all select max(data_doc_fin) from doc_fin) y) x)");
    // The third field is the current rest, the fourth the same rest with val_mon_pl_previz added
    // and val_mon_inc_previz taken off. A document is left out when the fourth comes to zero, even
    // if the third does not. The cast to two decimals makes the text match the 'f', 2 format used
    // for the listed rows.
    const db::Result want = conn->exec(R"(
select r.tip_doc || '|' || r.nr_doc || '|' || r.rest_mon_com || '|'
       || (r.rest_mon_com + coalesce(d.val_mon_pl_previz, 0) - coalesce(d.val_mon_inc_previz, 0))::numeric(18,2)
  from view_doc_com_rest r
  join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
 where r.urm_plata
   and (r.rest_mon_com + coalesce(d.val_mon_pl_previz, 0) - coalesce(d.val_mon_inc_previz, 0))::numeric(18,2) <> 0
 order by 1)");
    QStringList expected;
    for (int r = 0; r < want.rowCount(); ++r)
        expected << want.text(r, 0);
    // Sorted again here because the database may order text by other rules than QStringList::sort,
    // and both lists must follow the same ones.
    expected.sort();
    QCOMPARE(listed, expected);
    // EF-LIN: 1,000.00 at the standard rate of its day, less the 190.00 paid
    const double lin = 1000 * (100 + conn->scalar("select o_cota_tva(current_date - 9, 1)").toDouble()) / 100 - 190;
    QVERIFY(listed.contains(
        QStringLiteral("FactFI|EF-LIN|%1|%2").arg(QString::number(lin, 'f', 2), QString::number(lin + 300, 'f', 2))));
    QVERIFY(listed.contains("FactFI|EF-RET|100.00|100.00"));
    QVERIFY(!listed.join(',').contains("EF-GAR"));
    // A document of the demo data with nothing forecast on it: both rests are the same.
    QVERIFY(listed.contains("FactFI|DF-301|8037.00|8037.00"));
}

// The form can be shown with this code, but its run button then neither prints nor gives a
// message.
void TestSmallLists::restAfterBillsOnAnotherCodeDoesNothing()
{
    listbase::TListForm& f = listForm("TfrmListRestPlEfecte", "FZFNeplFurnEfecteC");
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
}

void TestSmallLists::unshownRestIgnoresTheLastNarrowedRun()
{
    listbase::TListForm& f = listForm("TfrmListRestPlEfecte", "FZFNeplFurnEfecteD");
    f.chp->setChecked(true);
    // The accepted chooser narrows the run to one partner, which the request marks with "(F)".
    m_script->expect("TfrmPartener_select", test::tickAndAccept({"TAROM SA"}));
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().lastRequest().param("Rpt_filtrat"), QString("(F)"));
    QStringList partners = values(m_fx->runner().lastRequest().connection("RvConRestPlata"), "partener");
    partners.removeDuplicates();
    QCOMPARE(partners, QStringList{"TAROM SA"});

    m_fx->selectCode("FZFNeplFurnEfecteC");
    // Started from the report form and not from the list form, so no chooser comes up. The count
    // reaches 2 because the narrowed run is still recorded.
    m_fx->raport().BitBtn1->click();
    QCOMPARE(m_fx->runner().count(), 2);
    partners = values(m_fx->runner().lastRequest().connection("RvConRestPlata"), "partener");
    partners.removeDuplicates();
    // More than one partner proves that the choice of TAROM SA was not carried over into this run.
    QVERIFY2(partners.size() > 1, qPrintable(partners.join(',')));
}

// ---------------------------------------------------------------------------

void TestSmallLists::intrastatMonth()
{
    // Set before the form is shown, as the date it proposes is worked out from the clock.
    if (auto clock = std::dynamic_pointer_cast<test::FixedClock>(ui::installedClock()))
        clock->setNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    auto* d = ui::FormRegistry::instance().get<reports::TfrmDialogListaDeclaratieIntrastat>(
        "TfrmDialogListaDeclaratieIntrastat");
    d->show();
    // The last day of the month before the clock's: 15 March 2024 gives 29 February, in a leap
    // year.
    QCOMPARE(d->cxDateEdit1->date(), QDate(2024, 2, 29));
    d->cxDateEdit1->setDate(QDate(2024, 3, 10));
    d->btnOk->click();
    // Any day stands for its whole month: 10 March becomes 1 to 31 March. The 21 characters are
    // two dates of 10 and the space between them.
    QCOMPARE(m_fx->dataList().left(21), QString("2024-03-01 2024-03-31"));
    QCOMPARE(d->modalResult(), ui::ModalResult::Ok);
}

// The first receipt line is 100 * 12.425 = 1242.50 Lei against 250 in EUR, the second 10 * 10 =
// 100 Lei against 10 * 2 = 20 EUR at 5. Of the transport shares 30 and 80, only the 80 counts.
void TestSmallLists::intrastatDetailAtTheReceiptsRate()
{
    // A receipt made from two EU invoices, each line from its own invoice
    // line; transport spread over its first line (a stock line's share does
    // not count); and a receipt of a Romanian supplier's invoice, which stays
    // out.
    test::execSql(m_fx->database(), R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, da_nu_ue)
select data_doc, 'FactFE', 'AT-5503', partener, 'EUR', 5, 'YRK', 'YRK', true from doc where nr_doc = 'AT-5501';
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
select data_doc, 'FactFE', 'AT-5503', 1, 'Mouse Nordica fara fir', 'BUC', 10, 2, 0 from doc where nr_doc = 'AT-5501';
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator)
select data_doc + 1, 'NIR', 'NIR-AT1', partener, 'Lei', 1, 'YRK', 'YRK' from doc where nr_doc = 'AT-5501';
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
select data_doc + 1, 'NIR', 'NIR-AT1', 1, 'Laptop Nordica 15', 'BUC', 100, 12.425, o_cota_tva(data_doc + 1, 1),
       data_doc, tip_doc, nr_doc, 1
  from doc where nr_doc = 'AT-5501'
union all
select data_doc + 1, 'NIR', 'NIR-AT1', 2, 'Mouse Nordica fara fir', 'BUC', 10, 10, o_cota_tva(data_doc + 1, 1),
       data_doc, tip_doc, nr_doc, 1
  from doc where nr_doc = 'AT-5503';
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
select data_doc + 1, 'NIR', 'NIR-AT1', data_doc, tip_doc, nr_doc from doc where nr_doc in ('AT-5501', 'AT-5503');
insert into nir_poz_alte_chelt (data_doc, tip_doc, nr_doc, scv, data_doc_chelt, tip_doc_chelt, nr_doc_chelt, scv_chelt,
                                val_lei)
select n.data_doc, n.tip_doc, n.nr_doc, 1, t.data_doc, t.tip_doc, t.nr_doc, x.scv, x.val
  from doc n cross join doc t cross join (values (1, 30), (2, 80)) x (scv, val)
 where n.nr_doc = 'NIR-AT1' and t.nr_doc = 'PT-77801';
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator)
select data_doc + 1, 'NIR', 'NIR-OL1', partener, 'Lei', 1, 'YRK', 'YRK' from doc where nr_doc = 'OL-1001';
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
select data_doc + 1, 'NIR', 'NIR-OL1', 1, 'Abonament mentenanta anual', 'BUC', 1, 2000, o_cota_tva(data_doc + 1, 1),
       data_doc, tip_doc, nr_doc, 1
  from doc where nr_doc = 'OL-1001';
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
select data_doc + 1, 'NIR', 'NIR-OL1', data_doc, tip_doc, nr_doc from doc where nr_doc = 'OL-1001';
)");
    // Read back because the receipt is dated one day after a demo invoice, whose own day the test
    // does not fix.
    const QDate nir =
        QDate::fromString(m_fx->column("select data_doc from doc where nr_doc = 'NIR-AT1'").value(0), Qt::ISODate);
    auto* f = ui::FormRegistry::instance().get<reports::TfrmDeclIntrastat>("TfrmDeclIntrastat");
    f->show();
    f->cxDateEdit1->setDate(nir);
    f->btnCauta->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // The search itself moves both dates to the ends of the month, whatever day was typed.
    QCOMPARE(f->cxDateEdit1->date(), QDate(nir.year(), nir.month(), 1));
    QCOMPARE(f->cxDateEdit2->date(), QDate(nir.year(), nir.month(), nir.daysInMonth()));
    QCOMPARE(m_fx->dataList().left(21), iso(f->cxDateEdit1->date()) + " " + iso(f->cxDateEdit2->date()));
    const double rate = m_fx->column("select o_curs_la_data('EUR', date '" + iso(nir) + "')").value(0).toDouble();
    // in Lei to the ban, half a ban away from zero as the money columns round
    // it; the rate has four decimals and the amount two, so the product is
    // worked out in whole numbers (a double would put 1248.975 under half)
    const auto lei = [rate](double currency) {
        // Both factors are rounded to whole numbers before they are multiplied. For 250 at 4.9959
        // this is 25000 * 49959 = 1248975000.
        const qint64 product = qRound64(currency * 100) * qRound64(rate * 10000); // ten-thousandths of a ban
        // Integer division cuts towards zero, so half a ban is added with the sign of the product
        // first. 1248975000 + 5000 over 10000 gives 124898, that is 1248.98.
        return double((product + (product < 0 ? -5000 : 5000)) / 10000) / 100.0;
    };
    // Writes each row as one line of text, with the columns whose names start with "val" at two
    // decimals and the others as they come. It moves the dataset's cursor and leaves it at the
    // end.
    const auto shown = [](db::Dataset& ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const char* c :
                 {"nr_doc", "scv", "nr_doc_factfi", "val_nir_moneda", "val_factfi_lei_la_curs_data_factfi",
                  "val_factfi_lei_la_curs_data_nir", "val_alte_chelt_transport_discount_lei",
                  "val_factfi_lei_la_curs_data_nir_cu_transport_discount", "valoare_nir", "valoare_nir_t_d"})
                r << (QByteArray(c).startsWith("val") ? QString::number(ds.value(c).toDouble(), 'f', 2)
                                                      : ds.value(c).toString());
            out << r.join(u'|');
        }
        return out;
    };
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    // The whole list is compared, so a line from NIR-OL1 would fail it. Only the first line
    // carries transport: 1242.50 + 80 = 1322.50.
    const QStringList expected{
        QStringList{"NIR-AT1", "1", "AT-5501", "250.00", "1242.50", n(lei(250)), "80.00", n(lei(250) + 80), "1242.50",
                    "1322.50"}
            .join(u'|'),
        QStringList{"NIR-AT1", "2", "AT-5503", "20.00", "100.00", n(lei(20)), "0.00", n(lei(20)), "100.00", "100.00"}
            .join(u'|')};
    db::Dataset& ds = *f->dsDeclaratieIntrastat;
    QCOMPARE(shown(ds), expected);
    QCOMPARE(ds.value("curs_la_data_nir").toDouble(), rate);
    // "Detalii intrastat la curs NIR" lists the details of the month on screen.
    QVERIFY(f->btnDetalii->isEnabled());
    // Closed first, so that the rows compared below can only come from the details button opening
    // the dataset again.
    f->dsDeclaratieIntrastat->close();
    // The 2nd of the receipt's month, whatever the day: for the 13th, -13 + 2 goes back 11 days.
    // The button has to cover the full month from there.
    f->cxDateEdit1->setDate(nir.addDays(-nir.day() + 2));
    f->btnDetalii->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(shown(ds), expected);
    f->btnDeschide->click(); // nothing exported yet: nothing opens
    QCOMPARE(m_fx->lists().shell().calls().size(), 0);
    f->close();
    // Closing the form must also close its dataset.
    QVERIFY(!ds.isOpen());
}

// The .moc file is included after this because the Q_OBJECT class is declared in a .cpp file, and
// the generated code needs the full class above it.
YRK_TEST_MAIN(TestSmallLists)
#include "tst_smalllists.moc"
