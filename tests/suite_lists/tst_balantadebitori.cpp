// Debtors and creditors: balances, turnovers, settled expenses and expense
// reports of the demo's two people followed as debtors (winter 2023), the
// debtors picked and the account typed, the export, and the way from the
// catalogue.

#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "reports/reportsfixture.h"
#include "suite_lists/frmbalanta_debitori.h"
#include "suite_lists/registerforms.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmBalanta_Debitori;

namespace {

// The rows a connection handed to the layout: the columns joined by "|",
// sorted (rows of one date have no order among themselves).
QStringList sortedRows(const report::ReportData* data, const QStringList& columns)
{
    QStringList out;
    // A missing connection gives a marker row, so it cannot pass for an empty list where a test
    // expects no rows, as the March case of daysOfExpenseReports() does.
    if (!data)
        return {QStringLiteral("<no connection>")};
    for (int r = 0; r < data->rowCount(); ++r) {
        QStringList cells;
        for (const QString& c : columns) {
            const QVariant v = data->value(r, c);
            // QString::number() drops the trailing zeros, so a balance of -450.00 is compared as
            // "-450".
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
        }
        out << cells.join(u'|');
    }
    // The sort goes by character code, and "|" comes after the letters: a row with an empty
    // document number, "461|461||1000", stands behind "461|461|DC-002|-300". Expected lists must
    // be written or sorted in that same order.
    out.sort();
    return out;
}

const QDate kJan1(2023, 1, 1);
const QDate kJan31(2023, 1, 31);

} // namespace

// A test opens the form on a code with form(), sets what it needs, and calls run(). It then reads
// the outcome from the fixture: the messages from dialogs(), the requests and printed text from
// runner(), the stored period from dataList(). Nothing is read from the screen but the state of
// the form's own controls.
class TestBalantaDebitori : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void partnerCondition_data();
    void partnerCondition();
    void showingResetsPeriodAndDebtors();

    void eachCode_data();
    void eachCode();
    void pickedDebtors_data();
    void pickedDebtors();
    void typedAccount_data();
    void typedAccount();
    void daysOfExpenseReports_data();
    void daysOfExpenseReports();
    void runTwiceListsTheSame();
    void upsideDownPeriodRefused();
    void codeOfAnotherFormDoesNothing();

    void exportReplacesOnlyTheWorkbook();
    void sheetHasNoExport();
    void failingLayoutIsReportedAfterTheReading();

    void fromTheCatalogue_data();
    void fromTheCatalogue();

private:
    TfrmBalanta_Debitori& form(const QString& code);
    void run(TfrmBalanta_Debitori& f, const QDate& start, const QDate& end);
    void keepPrintout(const QString& name);

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<test::ModalScript> m_script;
};

// QTest calls this before each test and each data row, so the counts of runs and messages start
// afresh with a new fixture. The checks for exactly one run rely on that.
void TestBalantaDebitori::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    suite_lists::registerForms();
    m_script = std::make_unique<test::ModalScript>();
}

// The script goes before the fixture, the reverse of the order in which init() made them.
void TestBalantaDebitori::cleanup()
{
    m_script.reset();
    m_fx.reset();
}

// Selects the code in the catalogue, then takes the form from the registry and shows it. Hiding it
// first makes the showing run again even if the form was visible. The registry hands out the
// pointer, so the caller must not delete the form.
TfrmBalanta_Debitori& TestBalantaDebitori::form(const QString& code)
{
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<TfrmBalanta_Debitori>("TfrmBalanta_Debitori");
    f->hide();
    f->show();
    return *f;
}

// Call it after form(), since showing the form resets the period. click() runs the button's
// handler before it returns, so the outcome can be read on the next line.
void TestBalantaDebitori::run(TfrmBalanta_Debitori& f, const QDate& start, const QDate& end)
{
    f.cxDateEdit1->setDate(start);
    f.cxDateEdit2->setDate(end);
    f.BitBtn2->click();
}

// With YRK_TEST_PRINTOUTS set, the last print-out is kept there as PDF, to
// be looked at.
void TestBalantaDebitori::keepPrintout(const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    // A run that printed nothing has no last request to render, so it is left out too.
    if (dir.isEmpty() || m_fx->runner().count() == 0)
        return;
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // The layout is loaded and rendered again from the request's own connections and parameters,
    // which gives the PDF the data the run was handed.
    const report::ReportProject project = report::ReportProject::load(req.project);
    QDir().mkpath(dir);
    QFile out(dir + "/" + name + ".pdf");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(report::toPdf(report::renderReport(project.layout(req.layout), req.connections, req.params)));
}

// ---------------------------------------------------------------------------

void TestBalantaDebitori::partnerCondition_data()
{
    // The condition is compared to the letter, blanks included.
    QTest::addColumn<QStringList>("debtors");
    QTest::addColumn<QString>("condition");
    QTest::newRow("none picked: every debtor") << QStringList{} << " true ";
    QTest::newRow("one") << QStringList{"POPESCU ION"} << " (deb_cred=:deb_cred1 )";
    // The names travel as numbered parameters and the text holds just their markers, so the
    // apostrophe of D'ANGELO MARIA cannot end a string in the statement.
    QTest::newRow("two, one with an apostrophe")
        << QStringList{"D'ANGELO MARIA", "POPESCU ION"} << " (deb_cred=:deb_cred1 or deb_cred=:deb_cred2 )";
}

// Checks both results of the call: the condition returned and the parameters added to params.
// There must be as many parameters as debtors, none for an empty pick, and they are numbered from
// 1, so the debtor at index 0 is deb_cred1.
void TestBalantaDebitori::partnerCondition()
{
    QFETCH(QStringList, debtors);
    QFETCH(QString, condition);
    db::Params params;
    QCOMPARE(TfrmBalanta_Debitori::partnerCondition(debtors, params), condition);
    QCOMPARE(int(params.items().size()), int(debtors.size()));
    for (int i = 0; i < debtors.size(); ++i)
        QCOMPARE(params.value(QString("deb_cred%1").arg(i + 1)).toString(), debtors.at(i));
}

void TestBalantaDebitori::showingResetsPeriodAndDebtors()
{
    TfrmBalanta_Debitori& f = form("LBalD");
    // The period offered starts on this date and ends on the last day of its month: from 1
    // February 2023 it would run to 28 February 2023.
    const QDate co = core::gDataCoContabilitate;
    QCOMPARE(f.cxDateEdit1->date(), co);
    QCOMPARE(f.cxDateEdit2->date(), QDate(co.year(), co.month(), co.daysInMonth()));
    QCOMPARE(f.windowTitle(), QString("frmBalanta_Debitori"));
    QCOMPARE(f.Label4->text(), QString("Filtru Debitor/Creditor"));
    // Compared in order with the query, so the list must be sorted by name and leave out
    // discontinued partners.
    QStringList listed;
    for (int i = 0; i < f.lstdeb_cred->count(); ++i)
        listed << f.lstdeb_cred->item(i)->text();
    QCOMPARE(listed, m_fx->column("select partener from partener where da_nu_deb_cred and not discontinued "
                                  "order by partener"));
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        f.resize(1000, 640);
        f.grab().save(dir + "/TfrmBalanta_Debitori.png");
    }
    // pickedDebtors() finds these two by name and uses the item found without a check, so the demo
    // data must hold them.
    QVERIFY(listed.contains("D'ANGELO MARIA") && listed.contains("POPESCU ION"));
    // A period and picks of one opening do not outlive it.
    f.cxDateEdit1->setDate(kJan1);
    f.lstdeb_cred->item(0)->setSelected(true);
    // Unlike the period and the picks, the typed account stays when the form is shown again, so it
    // is cleared by hand below.
    f.Edit1->setText("461");
    f.hide();
    f.show();
    QCOMPARE(f.cxDateEdit1->date(), co);
    QCOMPARE(f.selectedDebtors(), QStringList());
    QCOMPARE(f.Edit1->text(), QString("461"));
    f.Edit1->clear();
    // isVisibleTo() asks whether the control would show with its form, so the answer does not
    // depend on the form being on screen.
    QVERIFY(!f.chp->isVisibleTo(&f));
    QVERIFY(f.chbxls->isVisibleTo(&f));
}

// ---------------------------------------------------------------------------

void TestBalantaDebitori::eachCode_data()
{
    // One row for each code the form can run: the layout and connection it uses, the end of its
    // SQL statement, and the rows expected for January 2023. Codes that differ in layout or order
    // alone share their columns and rows.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("printed"); // a line of the print-out

    // The last column is debit less credit. D'ANGELO MARIA took 500 (DC-003) and accounted for 450
    // and 200 (DC-004), which leaves -150. The row without a document number is the opening
    // balance.
    const QStringList balance{"POPESCU ION|461|461||500",           "POPESCU ION|461|461|DC-002|-300",
                              "POPESCU ION|461|461|DC-002|-200",    "POPESCU ION|462||DC-006|-80",
                              "POPESCU ION|462|462|DC-007|-120",    "D'ANGELO MARIA|461|461|DC-003|500",
                              "D'ANGELO MARIA|461|461|DC-004|-450", "D'ANGELO MARIA|461|461|DC-004|-200"};
    // The opening balance of December's advance, then January; and the
    // author's rights of 2018, which the statements post by themselves on
    // 462 ".AUT": VASILESCU ANA owed 1,500.00 (OB-DA2) less 1,000.00 paid
    // (PL-DA2), 500.00 credit; POPESCU ION's 300.00 (OB-DA1) paid in full.
    const QStringList balanceWithOpening = [&] {
        // The opening row is replaced by its position, so it must stay first in the list above.
        // With 1000 in it, POPESCU ION's account 461 ends at 1000 - 300 - 200 = 500.
        QStringList b = balance;
        b[0] = "POPESCU ION|461|461||1000";
        b << "VASILESCU ANA|462|.AUT||-500";
        // The changed and added rows break the order sortedRows() gives, so the list is sorted the
        // same way.
        b.sort();
        return b;
    }();
    const QStringList balCols{"deb_cred", "conts", "conta", "nr_doc", "sold"};
    const QString bal = "RDSCview_balanta_deb_cred";
    // The end of the statement is compared exactly, so the odd blanks before the commas belong to
    // the expected text.
    const QString detOrder = " order by eu_punct_lucru ,moneda ,conts, conta, deb_cred ,sortare,data_doc";
    QTest::newRow("LBalD") << "LBalD"
                           << "Balanta_deb_cred_detaliata" << bal << detOrder << balCols << balanceWithOpening
                           << "Debitor/Creditor: D'ANGELO MARIA";
    QTest::newRow("LBalDC") << "LBalDC"
                            << "Balanta_deb_cred_centralizata" << bal << detOrder << balCols << balanceWithOpening
                            << "Balanta debitori si creditori - centralizata";
    // Same rows as the two balances above, but the order leaves out eu_punct_lucru; the next code
    // puts gr_partener in its place.
    QTest::newRow("LSoldDeb") << "LSoldDeb"
                              << "Sold_deb_cred" << bal << " order by moneda ,conts, conta, deb_cred ,sortare,data_doc"
                              << balCols << balanceWithOpening << "Solduri debitori si creditori";
    QTest::newRow("LBalDLoc") << "LBalDLoc"
                              << "Balanta_deb_cred_detaliata_loc" << bal
                              << " order by gr_partener ,moneda ,conts, conta, deb_cred ,sortare,data_doc" << balCols
                              << balanceWithOpening << "Grupa parteneri:";

    // Debit and credit stand in columns of their own here, with a row for each corresponding
    // account: DC-004 has 200 on 623 and 450 on 628, the same amounts the balance shows as -200
    // and -450. VASILESCU ANA has an opening balance but no January posting, so she has no row.
    const QStringList turnover{"D'ANGELO MARIA|461|DC-003|5311|500|0", "D'ANGELO MARIA|461|DC-004|623|0|200",
                               "D'ANGELO MARIA|461|DC-004|628|0|450",  "POPESCU ION|461|DC-002|623|0|300",
                               "POPESCU ION|461|DC-002|628|0|200",     "POPESCU ION|462|DC-006|623|0|80",
                               "POPESCU ION|462|DC-007|628|0|120"};
    const QStringList turnCols{"deb_cred", "conts", "nr_doc", "conts_coresp", "rulaj_db", "rulaj_cr"};
    QTest::newRow("Ldecont") << "Ldecont"
                             << "Rulaj_decont"
                             << "RDSCview_deb_cred_rulaj"
                             << " order by moneda ,conts, conta, deb_cred, nr_doc_baza, data_doc_baza " << turnCols
                             << turnover << "Rulaj deconturi pe documente de baza";
    // The same postings as Ldecont, ordered by their own day and document instead of the document
    // they are based on.
    QTest::newRow("LdecontZ") << "LdecontZ"
                              << "Rulaj_decont_Z"
                              << "RDSCview_deb_cred_rulaj"
                              << " order by moneda ,conts, conta, deb_cred, data_doc, tip_doc, nr_doc " << turnCols
                              << turnover << "Rulaj deconturi pe zile";
    // The row dropped is the first, DC-003, so it must stay first in the list above. Six of the
    // seven rows remain, the number exportReplacesOnlyTheWorkbook() counts in the sheet.
    QStringList expenses = turnover;
    expenses.removeFirst(); // the cash advance is no expense
    const QString chOrder = " order by conts_coresp,conta_coresp,gr_chelt_ven_postc, loc ,deb_cred";
    QTest::newRow("LCheltD") << "LCheltD"
                             << "CheltD"
                             << "RDSCChelt" << chOrder << turnCols << expenses << "Grupa cheltuieli: Protocol";
    QTest::newRow("LCheltC") << "LCheltC"
                             << "CheltC"
                             << "RDSCChelt" << chOrder << turnCols << expenses << "Cheltuieli decontate - centralizat";
    const QStringList reportCols{"deb_cred", "nr_doc", "activitate", "nr_zile"};
    // DC-004 runs from 25 January into February, and 25 to 31 January makes the 7 days.
    QTest::newRow("LdecontAC") << "LdecontAC"
                               << "LDecontAC"
                               << "RDSCDecontAC"
                               << " order by activitate,deb_cred,data_doc,tip_doc,nr_doc" << reportCols
                               << QStringList{"D'ANGELO MARIA|DC-004|Comert en gros|7"} << "Activitate: Comert en gros";
    QTest::newRow("LdecontNumeAC") << "LdecontNumeAC"
                                   << "LDecontNumeAC"
                                   << "RDSCDecontAC"
                                   << " order by deb_cred,activitate,data_doc,tip_doc,nr_doc" << reportCols
                                   << QStringList{"D'ANGELO MARIA|DC-004|Comert en gros|7"}
                                   << "Persoana: D'ANGELO MARIA";
    // This order has no leading blank, unlike the others, and is compared as it stands.
    QTest::newRow("LRulajDeb") << "LRulajDeb"
                               << "LRulajDeb"
                               << "RDSCview_deb_cred_fisa_sah"
                               << "order by conts, conta, conts_coresp, conta_coresp, data_doc, tip_doc, nr_doc"
                               << turnCols << turnover << "Fisa sah a conturilor de debitori";
}

void TestBalantaDebitori::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QString, order);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    QFETCH(QString, printed);
    // The text starts with the two dates of the document period, separated by blanks. Cutting them
    // off leaves the part a run must not change.
    const QString before = m_fx->dataList().section(' ', 2);
    TfrmBalanta_Debitori& f = form(code);
    run(f, kJan1, kJan31);

    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // Exactly one run, so the last request below is surely the one this code made.
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Balanta_Debitori_Creditori.rav"));
    QCOMPARE(req.layout, layout);
    QCOMPARE(sortedRows(req.connection(connection), columns), rows);
    // The company and the period reach the heading.
    QVERIFY(req.connection("RDSCEu") && req.connection("RDSCEu")->rowCount() == 1);
    // The layout reads the period from this connection, so the new end date must be written before
    // the connection is filled.
    QCOMPARE(req.connection("RDSCdata_list")->value(0, "data_sf").toDate(), kJan31);
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains("Perioada: 01.01.2023 - 31.01.2023"), qPrintable(text));
    QVERIFY2(text.contains(printed), qPrintable(text));
    QVERIFY(text.contains("Total general"));
    keepPrintout(code);
    // Only the document period is written; the statement ends in the order.
    QCOMPARE(m_fx->dataList(), QString("2023-01-01 2023-01-31 ") + before);
    auto* ds = f.dataset(code == "LRulajDeb" ? "dsview_deb_cred_fisa_sah" : QString());
    Q_UNUSED(ds);
    // The code's dataset is found by its statement, the one that holds the expected order. On the
    // way each of the five must exist and be closed again after the run.
    for (const char* name :
         {"dsView_balanta_deb_cred", "dsview_deb_cred_rulaj", "dschelt", "dsDecontAC", "dsview_deb_cred_fisa_sah"}) {
        db::Dataset* d = f.dataset(name);
        QVERIFY(d && !d->isOpen());
        if (d->sql().contains(order))
            ds = d;
    }
    // contains() above finds the dataset; endsWith() adds that nothing follows the order in the
    // statement.
    QVERIFY2(ds && ds->sql().endsWith(order), qPrintable(order));
}

void TestBalantaDebitori::pickedDebtors_data()
{
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<QStringList>("listed");
    // With nothing picked VASILESCU ANA appears as well, through her opening balance. That makes
    // the row with both names meaningful: two picks must still leave her out.
    QTest::newRow("none: all") << QStringList{} << QStringList{"D'ANGELO MARIA", "POPESCU ION", "VASILESCU ANA"};
    QTest::newRow("the one with an apostrophe") << QStringList{"D'ANGELO MARIA"} << QStringList{"D'ANGELO MARIA"};
    QTest::newRow("both") << QStringList{"D'ANGELO MARIA", "POPESCU ION"}
                          << QStringList{"D'ANGELO MARIA", "POPESCU ION"};
}

void TestBalantaDebitori::pickedDebtors()
{
    QFETCH(QStringList, picked);
    QFETCH(QStringList, listed);
    TfrmBalanta_Debitori& f = form("LSoldDeb");
    // The items are selected after form(), as showing the form clears earlier picks.
    for (const QString& p : picked)
        f.lstdeb_cred->findItems(p, Qt::MatchExactly).value(0)->setSelected(true);
    run(f, kJan1, kJan31);
    QCOMPARE(m_fx->runner().count(), 1);
    QStringList debtors =
        sortedRows(m_fx->runner().lastRequest().connection("RDSCview_balanta_deb_cred"), {"deb_cred"});
    // A debtor has a row for each document, so the repeated names are dropped. The first of each
    // is kept, which leaves the list sorted.
    debtors.removeDuplicates();
    QCOMPARE(debtors, listed);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
}

void TestBalantaDebitori::typedAccount_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("conts");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("documents");
    // Account 462 has postings under three analytics in the demo: none (DC-006), 462 (DC-007) and
    // .AUT (the opening balance of VASILESCU ANA). An empty box means the first, not all three.
    QTest::newRow("analytic left empty: the postings without one")
        << "LBalD"
        << "462"
        << ""
        << "RDSCview_balanta_deb_cred" << QStringList{"DC-006"};
    QTest::newRow("analytic typed") << "LBalD"
                                    << "462"
                                    << "462"
                                    << "RDSCview_balanta_deb_cred" << QStringList{"DC-007"};
    // The blanks must be trimmed before the account is compared. DC-002 and DC-004 come twice
    // because each has a row on 623 and one on 628.
    QTest::newRow("blanks around the account")
        << "Ldecont"
        << " 461 "
        << "461"
        << "RDSCview_deb_cred_rulaj" << QStringList{"DC-002", "DC-002", "DC-003", "DC-004", "DC-004"};
    // DC-006 is an expense on 462 too, but without an analytic, so it is left out.
    QTest::newRow("expenses of one account") << "LCheltD"
                                             << "462"
                                             << "462"
                                             << "RDSCChelt" << QStringList{"DC-007"};
    // Expense reports carry no account: the typed one does not narrow them.
    QTest::newRow("expense reports") << "LdecontAC"
                                     << "999"
                                     << ""
                                     << "RDSCDecontAC" << QStringList{"DC-004"};
}

void TestBalantaDebitori::typedAccount()
{
    QFETCH(QString, code);
    QFETCH(QString, conts);
    QFETCH(QString, conta);
    QFETCH(QString, connection);
    QFETCH(QStringList, documents);
    TfrmBalanta_Debitori& f = form(code);
    f.Edit1->setText(conts);
    f.Edit2->setText(conta);
    run(f, kJan1, kJan31);
    // The boxes keep their text when the form is shown again. They are cleared before the checks
    // because a failing QCOMPARE leaves the function at once.
    f.Edit1->clear();
    f.Edit2->clear();
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(sortedRows(m_fx->runner().lastRequest().connection(connection), {"nr_doc"}), documents);
}

void TestBalantaDebitori::daysOfExpenseReports_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("days");
    // 25 January - 5 February: 7 days in January, 5 in February; 8-9
    // February within one month: 2.
    QTest::newRow("January") << kJan1 << kJan31 << QStringList{"DC-004|7"};
    QTest::newRow("February") << QDate(2023, 2, 1) << QDate(2023, 2, 28) << QStringList{"DC-004|5", "DC-005|2"};
    // No report falls in March, yet the layout is still run, with a connection that has no rows.
    QTest::newRow("March: none") << QDate(2023, 3, 1) << QDate(2023, 3, 31) << QStringList{};
    // A period of two months holds both parts; a period inside a report
    // lists it for the period's days.
    QTest::newRow("January and February") << kJan1 << QDate(2023, 2, 28) << QStringList{"DC-004|12", "DC-005|2"};
    // Both ends of the period count: 26 to 30 January is 30 - 26 + 1 = 5 days, though the report
    // began earlier and ended later.
    QTest::newRow("inside the report") << QDate(2023, 1, 26) << QDate(2023, 1, 30) << QStringList{"DC-004|5"};
}

void TestBalantaDebitori::daysOfExpenseReports()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, days);
    TfrmBalanta_Debitori& f = form("LdecontNumeAC");
    run(f, start, end);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(sortedRows(m_fx->runner().lastRequest().connection("RDSCDecontAC"), {"nr_doc", "nr_zile"}), days);
}

void TestBalantaDebitori::upsideDownPeriodRefused()
{
    // The stored period is taken before the run to show that the refusal comes before anything is
    // written.
    const QString before = m_fx->dataList();
    TfrmBalanta_Debitori& f = form("LdecontAC");
    run(f, kJan31, kJan1);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Data de inceput trebuie sa fie anterioara datei de sfarsit"});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dataList(), before);
}

// A run that added its condition and order to the statement left by the run before would make it
// longer each time. The statement and the printed text must therefore be equal after both runs.
void TestBalantaDebitori::runTwiceListsTheSame()
{
    TfrmBalanta_Debitori& f = form("LdecontAC");
    run(f, kJan1, kJan31);
    const QString first = f.dataset("dsDecontAC")->sql();
    // Shown directly and not through form(), so the code is not selected a second time.
    f.show();
    run(f, kJan1, kJan31);
    QCOMPARE(f.dataset("dsDecontAC")->sql(), first);
    QCOMPARE(m_fx->runner().count(), 2);
    QCOMPARE(m_fx->runner().runs().at(0).text, m_fx->runner().runs().at(1).text);
}

// The catalogue has this code, but the form has no list for it: the button must neither print nor
// give a message.
void TestBalantaDebitori::codeOfAnotherFormDoesNothing()
{
    TfrmBalanta_Debitori& f = form("FurnCmdTr");
    run(f, kJan1, kJan31);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
}

// ---------------------------------------------------------------------------

void TestBalantaDebitori::exportReplacesOnlyTheWorkbook()
{
    TfrmBalanta_Debitori& f = form("LCheltD");
    // With this box ticked the button writes a workbook in place of the print, so no run is
    // expected below.
    f.chbxls->setChecked(true);
    // A file of exactly the typed name is not the workbook: it stays.
    const QString typed = m_fx->exportDir() + "/Cheltuieli";
    QFile other(typed);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("de pastrat");
    other.close();
    // The answer is set before the click, because the file dialog comes up while run() is still
    // working.
    m_fx->dialogs().answerFile(typed);
    run(f, kJan1, kJan31);
    // Unticked before the checks, which can leave the function early, so that the tick does not
    // stay on the form.
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // One header row and the six expenses of LCheltD.
    QCOMPARE(int(rows.size()), 1 + 6);
    QVERIFY(QFile::exists(typed));
    QVERIFY(!f.dataset("dschelt")->isOpen());
    QVERIFY(!f.lblexport->isVisible());
}

// LRulajDeb has no workbook. With the box ticked it neither prints nor asks nor gives a message,
// and the export folder stays empty.
void TestBalantaDebitori::sheetHasNoExport()
{
    TfrmBalanta_Debitori& f = form("LRulajDeb");
    f.chbxls->setChecked(true);
    run(f, kJan1, kJan31);
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(QDir(m_fx->exportDir()).isEmpty());
}

void TestBalantaDebitori::failingLayoutIsReportedAfterTheReading()
{
    const QString before = m_fx->dataList();
    TfrmBalanta_Debitori& f = form("LBalD");
    // Makes the next run fail with this text, so it must be set before the click.
    m_fx->runner().failNextRun("Raportul nu poate fi afisat.");
    run(f, kJan1, kJan31);
    QCOMPARE(m_fx->dialogs().messages().size(), 1);
    // The message may hold more than the layout's own text, so it is searched and not compared
    // whole.
    QVERIFY(m_fx->dialogs().messages().value(0).contains("Raportul nu poate fi afisat."));
    // The reading ended before the layout rendered, so that no other clerk
    // waited on it: the period stays the run's, the rest of the row as it was.
    QCOMPARE(m_fx->dataList().section(' ', 2), before.section(' ', 2));
    QCOMPARE(m_fx->dataList().section(' ', 0, 1), QStringLiteral("2023-01-01 2023-01-31"));
    // The dataset must be closed after a failed print just as after a good one.
    QVERIFY(!f.dataset("dsView_balanta_deb_cred")->isOpen());
}

// ---------------------------------------------------------------------------

void TestBalantaDebitori::fromTheCatalogue_data()
{
    QTest::addColumn<QString>("aplicatie");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("messages");
    // For suppliers the section gives its message first, and the list still opens and prints after
    // it.
    QTest::newRow("suppliers: after the section's message")
        << "Furnizori"
        << "LBalD" << QStringList{"Functie in curs de elaborare...."};
    QTest::newRow("customers: routed") << "Clienti"
                                       << "LCheltC" << QStringList{};
}

void TestBalantaDebitori::fromTheCatalogue()
{
    QFETCH(QString, aplicatie);
    QFETCH(QString, code);
    QFETCH(QStringList, messages);
    reports::TfrmRaport& r = m_fx->raport();
    // The fixture's catalogue already stands on "Furnizori". For another application both datasets
    // take the new parameter, and the catalogue is hidden and shown so that it reads its lists
    // again.
    if (aplicatie != "Furnizori") {
        for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
            ds->setParam("aplicatie", aplicatie);
        r.hide();
        r.show();
    }
    m_fx->selectCode(code);
    // Noted inside the script and checked after it: a QVERIFY in the lambda would leave just the
    // lambda and let the test go on.
    bool boxesShown = false;
    // Set before the catalogue's button is clicked, since the form is modal and the click does not
    // return until it closes. The script plays the user: it sets the period and prints while the
    // form is open.
    m_script->expect("TfrmBalanta_Debitori", [&](ui::Form& form) {
        // The script is registered under this class name, which is what makes the cast valid.
        auto& f = static_cast<TfrmBalanta_Debitori&>(form);
        boxesShown = f.lstdeb_cred->isVisibleTo(&f) && f.Edit1->isVisibleTo(&f) && f.Edit2->isVisibleTo(&f);
        f.cxDateEdit1->setDate(kJan1);
        f.cxDateEdit2->setDate(kJan31);
        f.BitBtn2->click();
    });
    r.BitBtn1->click();
    // The list form must have come up once, and no other form with it.
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmBalanta_Debitori"});
    QCOMPARE(m_script->unexpected(), QStringList());
    QVERIFY(boxesShown);
    QCOMPARE(m_fx->dialogs().messages(), messages);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout,
             code == "LBalD" ? QString("Balanta_deb_cred_detaliata") : QString("CheltC"));
}

YRK_TEST_MAIN(TestBalantaDebitori)
#include "tst_balantadebitori.moc"
