// The customers' receivable lists by partner, group, place and agent, the
// balance notices and confirmations, the producer split and the ageing list
// for banks, seen at 31.12.2021 over the demo's 2021 receivables: each
// code's statement, period, project, layout and rows; the lei variants on
// their own projects; the templates; the end-date rule; cancelled choosers;
// the bands' edges.

#include "core/choosers/multiselect.h"
#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "suite_lists/frmlistclienti_fneinc.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmListClienti_FNeinc;
using test::only2021;
using test::sortedRows;

namespace {

// The day nearly every run is asked for: run() puts it in both date fields unless a test passes
// another. The amounts in kOpen are the rests at this day, so moving it means working them out
// again.
const QDate kEnd(2021, 12, 31);

// The 2021 demo's open documents with what is left of them at the end of
// 2021 (the one with 30 bani left last).
const QStringList kOpen{"CR-21001|1190.00", "CR-21002|2380.00", "CR-21003|2404.70", "CR-21004|595.00",
                        "CR-21005|1785.00", "CR-21006|238.00",  "CR-21007|119.00",  "CR-21010|1000.00",
                        "CR-21011|2000.00", "CR-21012|100.00",  "CR-21013|0.80"};
// Kept out of kOpen because most codes list only rests above 50 bani: CR-21013 with 0.80 passes
// that limit, this one with 0.30 does not. Lists that take any remainder are compared with
// withThirtyBani() instead.
const QString kThirtyBani = "CR-21009|0.30";

// The project a run used, as rpt_yrk/<file>.
QString projectOf(const report::ReportRequest& req)
{
    // Backslashes are turned first so that either kind of path splits the same way; section with
    // -2 then keeps the last two parts, so ...\rpt_yrk\Rv_FNeincCliD.rav becomes
    // rpt_yrk/Rv_FNeincCliD.rav and the folder the tests run from does not matter.
    return QString(req.project).replace(u'\\', u'/').section(u'/', -2);
}

// Works on a copy, so kOpen stays as it is for the codes with the 50 bani limit.
QStringList withThirtyBani()
{
    QStringList l = kOpen;
    l << kThirtyBani;
    // The lists are compared whole and in order, and CR-21009 belongs between CR-21007 and
    // CR-21010, not at the end where it was appended.
    l.sort();
    return l;
}

} // namespace

// The tests share one way of working: open the form for a code, tick its boxes, set the dates and
// press BitBtn2 through run(), then read what the fixture recorded, that is the report requests,
// the messages and the choosers shown. Answers to choosers and file questions have to be prepared
// before the press, since the questions come up while it is being handled.
class TestReceivableLists : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCode_data();
    void eachCode();
    void leiVariants_data();
    void leiVariants();
    void codesSharingADatasetOneAfterAnother();
    void agentChooser();
    void conversionGroups();
    void workbookHasItsOwnList_data();
    void workbookHasItsOwnList();

    void statementsNeedOneEndDate_data();
    void statementsNeedOneEndDate();
    void templates_data();
    void templates();
    void statementWithTurnover();

    void producer_data();
    void producer();
    void bankBands_data();
    void bankBands();
    void bankTotalsPerCurrency();
    void boxesAndDates();
    void restsEqualTheCustomerBalance();
    void screenshot();

private:
    // One form class serves all the codes here. Ticks left on it are still there when the next
    // code is opened in the same test (agentChooser checks this), which is why the tests untick
    // chbxls, chbLei and the chooser boxes after use.
    TfrmListClienti_FNeinc& form(const QString& code)
    {
        return m_fx->form<TfrmListClienti_FNeinc>(code, "TfrmListClienti_FNeinc");
    }
    // Puts the same day in both fields, as the statement codes demand. A test that needs two
    // different days, or the form's own dates untouched, has to press BitBtn2 itself, as
    // statementsNeedOneEndDate and boxesAndDates do.
    void run(TfrmListClienti_FNeinc& f, const QDate& end = kEnd)
    {
        f.cxDateEdit1->setDate(end);
        f.cxDateEdit2->setDate(end);
        f.BitBtn2->click();
    }
    test::ReportsFixture& fx() { return m_fx->reports(); }
    // Has a meaning only once a report has run, so the tests check the runner's count before they
    // use it.
    const report::ReportRequest& last() { return fx().runner().lastRequest(); }
    void keepPrintout(const QString& name);

    // Made anew in init() and dropped in cleanup(). QtTest calls both around each data row too, so
    // a row does not inherit the ticks, the recorded runs or the chooser script of the row before
    // it.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

void TestReceivableLists::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
}

// QtTest calls this after a failed check as well. A failed QCOMPARE leaves the test function at
// once, so the lines that untick boxes may be skipped; dropping the fixture here covers that case.
void TestReceivableLists::cleanup()
{
    m_fx.reset();
}

// Does nothing when no report ran, so it may be called without knowing whether last() has a
// request to give.
void TestReceivableLists::keepPrintout(const QString& name)
{
    if (fx().runner().count() > 0)
        test::keepPrintout(last(), name);
}

// ---------------------------------------------------------------------------

void TestReceivableLists::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("connection");
    // Compared with endsWith, character by character: the doubled blank in " order by  moneda" and
    // a trailing blank after nr_doc are part of the expected value and must not be tidied.
    QTest::addColumn<QString>("statementEnd");
    QTest::addColumn<QStringList>("rows"); // nr_doc|rest_mon_com of the 2021 demo
    // A text the printout must contain, chosen for each code from a group line, a total or a
    // heading of its own layout.
    QTest::addColumn<QString>("printed");

    const QString rest = "RvCon_view_doc_com_rest";
    const QString ds = "dsview_doc_com_rest";
    // Fills in the dataset and the connection shared by the codes that read the plain rest list.
    // The two codes by month at the end read the "_l" dataset and connection, so they are written
    // out in full instead.
    const auto row = [&](const char* code, const char* project, const char* layout, const char* order,
                         const QStringList& rows, const char* printed) {
        QTest::newRow(code) << code << project << layout << ds << rest << order << rows << printed;
    };
    // Any remainder not zero at two decimals: the 30 bani too.
    row("CLFNeincCliD", "Rv_FNeincCliD", "FNeincCliD", " order by  moneda, partener, data_doc,nr_doc", withThirtyBani(),
        "Client: O'BRIEN TRADING SRL");
    // Shares its project with CLFNeincCliD; the layout and the extra sort by partener_punct_lucru
    // set the two apart.
    row("CLFNeincCliPLD", "Rv_FNeincCliD", "FNeincCliPLD",
        " order by moneda,partener,partener_punct_lucru,data_doc,nr_doc", withThirtyBani(), "Punct de lucru:");
    row("CLFNeincGrCliCliD", "Rv_FNeincGrCliCliD", "FNeincGrCliCliD", " order by  moneda,gr_partener,partener,data_doc",
        withThirtyBani(), "Grupa clienti:");
    // Above 50 bani.
    row("CLFNeincNrZileScD", "Rv_FNeincNrZileScD", "FNeincNrZileScD",
        " order by  moneda, nr_zile_scadenta_intirz desc,partener, data_doc,nr_doc", kOpen, "Total moneda EUR");
    row("CLFNeincJudLocCliD", "Rv_FNeincJudLocCliD", "FNeincJudLocCliD",
        " order by  moneda,zona,judet,localit,partener,data_doc,nr_doc", kOpen, "Judet:");
    row("CLFNeincDestComD", "Rv_FNeincDestComD", "FNeincDestComD",
        " order by  moneda, loc, com_int, partener, data_doc, nr_doc ", kOpen, "Comanda interna: CMD-CR2");
    row("CLFNeincGestD", "Rv_FNeincGestD", "FNeincGestD",
        " order by moneda,magazie_sursa,partener,data_scadenta,nr_doc ", kOpen, "Gestiune: M01");
    // Runs from the project of CLFNeincGestD, so a change to that project file touches both codes.
    // Only the layout and the sort, by loc instead of magazie_sursa, differ.
    row("CLFNeincLocD", "Rv_FNeincGestD", "FNeincLocD", " order by moneda,loc,partener,data_scadenta,nr_doc ", kOpen,
        "Loc de cost: DEPOZIT");
    row("CLFNeincCliDestComD", "Rv_FNeincCliDestComD", "FNeincCliDestComD",
        " order by moneda,partener,loc,com_int,nr_doc", kOpen, "Total comanda CMD-OB1");
    row("CLFNeincComCliD", "Rv_FNeincComCliD", "FNeincComCliD", " order by  moneda,partener,com_int,nr_doc", kOpen,
        "Comanda interna: CMD-CR1");
    // The code is spelled with "GrCl" while its project and layout have "GrCli"; the names cannot
    // be derived from one another here.
    row("CLFNeincDestGrClComD", "Rv_FNeincDestGrCliComD", "FNeincDestGrCliComD",
        " order by  moneda,loc, gr_partener, com_int, partener, data_doc, nr_doc", kOpen, "Loc de cost: MAGAZIN");
    row("CLFNeincGrFactCliD", "Rv_FNeincGrFactCliD", "FNeincGrFactCliD",
        " order by  moneda, gr_doc, partener, data_doc, nr_doc", kOpen, "Grupa documente:");
    // Only what is due: not the two invoices still running.
    QStringList due = kOpen;
    // removeAll matches the whole text, amount included. If the rest of this document is changed
    // in kOpen and not here, the row stays in and the due list is expected to hold it. Of the
    // eleven open documents nine remain.
    due.removeAll("CR-21001|1190.00");
    due.removeAll("CR-21010|1000.00");
    // Same project and same sort as CLFNeincGrFactCliD; the layout, its heading and the two rows
    // fewer are what this row proves.
    row("CLFNeincGrFactCliDScadente", "Rv_FNeincGrFactCliD", "FNeincGrFactCliDScadente",
        " order by  moneda, gr_doc, partener, data_doc, nr_doc", due, "Facturi scadente neincasate");
    // The agents' lists without a chooser: every document.
    row("CLFNeincCsDataFactD", "Rv_FNeincCsDataFactD", "FNeincCsDataFactD",
        " order by  moneda, comisionar,partener,data_doc,nr_doc", kOpen, "Comisionar: POPESCU ION");
    row("CLFNeincCsCliD", "Rv_FNeincCsCliD", "FNeincCsCliD", " order by  moneda, comisionar, partener, data_doc,nr_doc",
        kOpen, "Total comisionar POPESCU ION");
    // Uses the project of CLFNeincCsCliD but groups by comisionar_default, so the printed group
    // line reads "Comisionar implicit:" and not "Comisionar:".
    row("CLFNeincCdCsCliD", "Rv_FNeincCsCliD", "FNeincCdCsCliD",
        " order by  moneda, comisionar_default, partener, data_doc,nr_doc", kOpen, "Comisionar implicit:");
    // By month of issue.
    QTest::newRow("CLFNeincLunD") << "CLFNeincLunD"
                                  << "Rv_FNeincLunD"
                                  << "FNeincLunD"
                                  << "dsview_doc_com_rest_l"
                                  << "RvCon_view_doc_com_rest_l"
                                  << " order by conts_doc,conta_doc,moneda,an,luna,partener,data_doc,nr_doc" << kOpen
                                  << "Luna 12";
    // Shares project, dataset and connection with CLFNeincLunD and groups by partener_grup. This
    // test enters no conversion, and GAMMA RETAIL SRL heads a group under its own name;
    // conversionGroups covers a customer converted into another.
    QTest::newRow("CLFNeincGrup") << "CLFNeincGrup"
                                  << "Rv_FNeincLunD"
                                  << "FNeincGrup"
                                  << "dsview_doc_com_rest_l"
                                  << "RvCon_view_doc_com_rest_l"
                                  << " order by moneda,an,luna,partener_grup,data_doc,nr_doc" << kOpen
                                  << "Grup conversie: GAMMA RETAIL SRL";
}

void TestReceivableLists::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, dataset);
    QFETCH(QString, connection);
    QFETCH(QString, statementEnd);
    QFETCH(QStringList, rows);
    QFETCH(QString, printed);
    // Stands for a filter mark left by an earlier list. No chooser is ticked in this test, so the
    // run has to empty the mark itself; otherwise Rpt_filtrat below would carry "(F)" onto an
    // unfiltered list.
    core::gFiltrat = "(F)";
    TfrmListClienti_FNeinc& f = form(code);
    run(f);

    QVERIFY2(fx().dialogs().messages().isEmpty(), qPrintable(fx().dialogs().messages().join('\n')));
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportRequest& req = last();
    QCOMPARE(projectOf(req), "rpt_yrk/" + project + ".rav");
    QCOMPARE(req.layout, layout);
    // The expected rows name the 2021 demo documents alone, so the others are filtered out before
    // the comparison. The list is still compared whole: a missing, an extra or a wrongly valued
    // 2021 document fails.
    QCOMPARE(only2021(sortedRows(req.connection(connection), {"nr_doc", "rest_mon_com"})), rows);
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QCOMPARE(req.param("ConversieLei"), QString());
    const QString today = fx().today().toString(Qt::ISODate);
    // The row holds six dates. Only the second and the fourth take the end date given; the other
    // four are today's, so a list that wrote its period into the wrong column shows up here.
    QCOMPARE(fx().dataList(), QStringList({today, "2021-12-31", today, "2021-12-31", today, today}).join(' '));
    const QString& text = fx().runner().runs().last().text;
    QVERIFY2(text.contains("Documente emise pana la 31.12.2021, incasate pana la 31.12.2021"), qPrintable(text));
    QVERIFY2(text.contains(printed), qPrintable(text));
    QVERIFY(text.contains("Total general"));
    keepPrintout(code);
    db::Dataset* ds = f.dataset(dataset);
    // The dataset must be closed again after printing, while its statement stays readable for the
    // check of the sort.
    QVERIFY(ds && !ds->isOpen());
    // Only the tail is compared: it fixes the sort, and leaves open what the statement selects,
    // which the rows above have already checked.
    QVERIFY2(ds->sql().endsWith(statementEnd), qPrintable(ds->sql()));
}

// ---------------------------------------------------------------------------

void TestReceivableLists::leiVariants_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    // The fields joined with "|" to make a row, in this order; the texts in "some" have to follow
    // it.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("some"); // rows the lei list holds
    // The layout the same code must return to once the lei box is unticked.
    QTest::addColumn<QString>("plainLayout");
    // The euro invoices at the rate of the end of December 2021 (4.9481).
    QTest::newRow("by group, detail: its own project")
        << "CLFNeincGrCliCliD"
        << "Rv_FNeincGrCliCli_DC_lei"
        << "Rv_FNeincGrCliCli_D_Lei"
        << "Rvdsview_doc_com_rest_lei" << QStringList{"nr_doc", "rest_mon_com", "rest_lei_com"}
        << QStringList{"CR-21010|1000.00|4948.10", "CR-21001|1190.00|1190.00"} << "FNeincGrCliCliD";
    // GAMMA's two euro invoices stay two rows, 1000 × 4.9481 = 4948.10 and 2000 × 4.9481 =
    // 9896.20, and are not added up to 3000. O'BRIEN's 100.80 is CR-21012 with 100.00 and CR-21013
    // with 0.80.
    QTest::newRow("by group, totals: per currency and rate")
        << "CLFNeincGrCliCliC"
        << "Rv_FNeincGrCliCli_DC_lei"
        << "Rv_FNeincGrCliCli_C_Lei"
        << "Rvdsview_doc_com_rest_lei" << QStringList{"partener", "moneda", "rest_mon_com", "rest_lei_com"}
        << QStringList{"GAMMA RETAIL SRL|EUR|1000.00|4948.10", "GAMMA RETAIL SRL|EUR|2000.00|9896.20",
                       "O'BRIEN TRADING SRL|Lei|100.80|100.80"}
        << "FNeincGrCliCliC";
    // From here on the codes keep their plain project and layout in lei, and there is no second
    // column: rest_mon_com itself holds the converted amount. CR-21011 shows 9896.20 where the
    // plain list has 2000.00, and CR-21013, already in lei, stays 0.80.
    QTest::newRow("days past due") << "CLFNeincNrZileScD"
                                   << "Rv_FNeincNrZileScD"
                                   << "FNeincNrZileScD"
                                   << "RvCon_view_doc_com_rest" << QStringList{"nr_doc", "rest_mon_com"}
                                   << QStringList{"CR-21011|9896.20", "CR-21013|0.80"} << "FNeincNrZileScD";
    QTest::newRow("by document group") << "CLFNeincGrFactCliD"
                                       << "Rv_FNeincGrFactCliD"
                                       << "FNeincGrFactCliD"
                                       << "RvCon_view_doc_com_rest" << QStringList{"nr_doc", "rest_mon_com"}
                                       << QStringList{"CR-21010|4948.10", "CR-21003|2404.70"} << "FNeincGrFactCliD";
}

// Runs a code twice, first with the lei box ticked and then without, because the danger lies in
// the second run: a project, layout or marker kept from the first would print a plain list as if
// it were converted.
void TestReceivableLists::leiVariants()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, some);
    QFETCH(QString, plainLayout);
    TfrmListClienti_FNeinc& f = form(code);
    QVERIFY(f.chbLei->isVisibleTo(&f));
    f.chbLei->setChecked(true);
    run(f);
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(fx().runner().count(), 1);
    QCOMPARE(projectOf(last()), "rpt_yrk/" + project + ".rav");
    QCOMPARE(last().layout, layout);
    QCOMPARE(last().param("ConversieLei"), QString("-Conversie Lei-"));
    const QStringList rows = sortedRows(last().connection(connection), columns);
    // Only sample rows are looked for, so the lei list may hold others; the completeness of the
    // plain lists is the business of eachCode.
    for (const QString& r : some)
        QVERIFY2(rows.contains(r), qPrintable(r + " not in " + rows.join(", ")));
    QVERIFY(fx().runner().runs().last().text.contains("Total general"));
    keepPrintout(code + "_Lei");

    // The plain list after it: its own layout, the marker emptied.
    TfrmListClienti_FNeinc& g = form(code);
    // The tick does not go away when the form is opened again, so it is taken off by hand.
    g.chbLei->setChecked(false);
    run(g);
    QCOMPARE(fx().runner().count(), 2);
    QCOMPARE(last().layout, plainLayout);
    // An empty marker, not just another one: the text would otherwise stand on the printout of the
    // unconverted list.
    QCOMPARE(last().param("ConversieLei"), QString());
}

void TestReceivableLists::codesSharingADatasetOneAfterAnother()
{
    // Each lists other columns of the same dataset: every one prints.
    const QStringList codes{"CLFNeincGar", "CLFNeincCliDCont", "CLFNeincJudLocCliC", "CLFNeincCliD"};
    // The form is opened and run once for each code inside one test, so each code meets the
    // dataset as the previous one left it. Running them in separate data rows would give each a
    // new fixture and prove nothing.
    for (const QString& code : codes) {
        TfrmListClienti_FNeinc& f = form(code);
        run(f);
    }
    QVERIFY2(fx().dialogs().messages().isEmpty(), qPrintable(fx().dialogs().messages().join('\n')));
    QCOMPARE(fx().runner().count(), codes.size());
    // CLFNeincCliD comes last because it takes any remainder: had the 50 bani limit or the columns
    // of an earlier code stayed on the dataset, CR-21009 would be missing or a field would not be
    // found.
    QCOMPARE(only2021(sortedRows(last().connection("RvCon_view_doc_com_rest"), {"nr_doc", "rest_mon_com"})),
             withThirtyBani());
}

void TestReceivableLists::agentChooser()
{
    TfrmListClienti_FNeinc& f = form("CLFNeincCsCliD");
    QVERIFY(f.chc->isVisibleTo(&f));
    QCOMPARE(f.chc->text(), QString("Selectie Comisionari"));
    // A code by agent offers the choice of agents only; the boxes for partners and for groups are
    // hidden.
    QVERIFY(!f.chp->isVisibleTo(&f) && !f.chgrp->isVisibleTo(&f));
    f.chc->setChecked(true);
    // Has to be set before run(), since the chooser opens while BitBtn2 is being pressed and is
    // answered from this script.
    m_fx->script().expect("TfrmComisionar_Select", test::tickAndAccept({"POPESCU ION"}));
    run(f);
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmComisionar_Select"});
    QCOMPARE(fx().runner().count(), 1);
    // With a choice made, the printout carries the mark that it is filtered, the opposite of the
    // empty Rpt_filtrat in eachCode.
    QCOMPARE(last().param("Rpt_filtrat"), QString("(F)"));
    // Compared without only2021, so a document of another agent from any year would fail the test
    // too.
    QCOMPARE(sortedRows(last().connection("RvCon_view_doc_com_rest"), {"nr_doc", "comisionar"}),
             (QStringList{"CR-21010|POPESCU ION", "CR-21011|POPESCU ION"}));

    // Closed without a choice: nothing prints, the marker is not left.
    m_fx->newScript().expect("TfrmComisionar_Select", test::cancel());
    TfrmListClienti_FNeinc& g = form("CLFNeincCsCliC");
    // The tick set for the previous code is still on, which is what makes this second code ask for
    // agents without ticking the box again.
    QVERIFY(g.chc->isChecked());
    run(g);
    g.chc->setChecked(false);
    // Still the one run from the first half of the test: the closed chooser added none.
    QCOMPARE(fx().runner().count(), 1);
    QCOMPARE(fx().dialogs().messages(), QStringList());
    // The mark of the first, filtered run would be taken over by the next list if giving up the
    // choice left it standing.
    QCOMPARE(core::gFiltrat, QString());
}

void TestReceivableLists::conversionGroups()
{
    // O'BRIEN is converted into GAMMA's group: choosing that group lists
    // O'BRIEN's documents under it.
    test::execSql(fx().database(), "insert into partener_conversie (partener_vechi, partener_nou) values "
                                   "('O''BRIEN TRADING SRL', 'GAMMA RETAIL SRL')");
    TfrmListClienti_FNeinc& f = form("CLFNeincGrup");
    f.chgrp->setChecked(true);
    m_fx->script().expect("TfrmGrupe_partener_select", test::tickAndAccept({"GAMMA RETAIL SRL"}));
    run(f);
    f.chgrp->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmGrupe_partener_select"});
    // The chooser must offer the group under the name of the customer converted into, since that
    // is the name the user has to tick.
    QVERIFY(m_fx->script().shown().value(0).listed.contains("GAMMA RETAIL SRL"));
    QCOMPARE(fx().runner().count(), 1);
    // Both documents are O'BRIEN's, shown under GAMMA's name. GAMMA's own CR-21010 and CR-21011
    // are not among the rows expected.
    QCOMPARE(only2021(sortedRows(last().connection("RvCon_view_doc_com_rest_l"), {"nr_doc", "partener_grup"})),
             (QStringList{"CR-21012|GAMMA RETAIL SRL", "CR-21013|GAMMA RETAIL SRL"}));
    QVERIFY(fx().runner().runs().last().text.contains("Grup conversie: GAMMA RETAIL SRL"));
}

void TestReceivableLists::workbookHasItsOwnList_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    // A column heading the sheet must have, next to one it must not have; an empty "absent" means
    // that there is nothing to rule out.
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("absent");
    // Counts sheet rows whose nr_doc starts with CR-21. It is 0 where the sheet has no nr_doc
    // column, as with totals per rate.
    QTest::addColumn<int>("documents"); // of the 2021 demo
    // Twelve is the eleven documents of kOpen and CR-21009: its 30 bani are over the 11 bani this
    // workbook starts from, though under the 50 bani of most printed lists.
    QTest::newRow("by work point: by due band, from 11 bani") << "CLFNeincCliPLD" << false << "per_scad"
                                                              << "partener_punct_lucru" << 12;
    // The printed list of this code has totals only, yet its workbook gives the documents
    // themselves, so the eleven of kOpen are counted.
    QTest::newRow("by region, totals: the documents") << "CLFNeincJudLocCliC" << false << "nr_doc"
                                                      << "" << 11;
    QTest::newRow("by group in lei: one row per rate") << "CLFNeincGrCliCliC" << true << "rest_lei_com"
                                                       << "nr_doc" << 0;
    QTest::newRow("notice: without the due text") << "CLNotificareSold" << false << "rest_mon_com_restant"
                                                  << "intirz" << 13;
    QTest::newRow("confirmation totals: every partner's documents")
        << "CLExtrConfirmSoldC" << false << "rest_mon_com_fara_gar"
        << "" << 13;
}

void TestReceivableLists::workbookHasItsOwnList()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(QString, present);
    QFETCH(QString, absent);
    QFETCH(int, documents);
    TfrmListClienti_FNeinc& f = form(code);
    f.chbxls->setChecked(true);
    f.chbLei->setChecked(lei);
    const QString file = fx().exportDir() + "/Creante";
    // The name is given without an ending and the export adds .xlsx, as the message and the file
    // read below show. The answer must be ready before run(), which asks for it.
    fx().dialogs().answerFile(file);
    run(f);
    f.chbxls->setChecked(false);
    f.chbLei->setChecked(false);
    // A workbook replaces the printout: with chbxls ticked no report may run.
    QCOMPARE(fx().runner().count(), 0);
    QCOMPARE(fx().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QVERIFY(!rows.empty());
    QStringList header;
    for (const QVariant& v : rows[0])
        header << v.toString();
    QVERIFY2(header.contains(present), qPrintable(header.join(',')));
    if (!absent.isEmpty())
        QVERIFY2(!header.contains(absent), qPrintable(header.join(',')));
    int listed = 0;
    // Gives -1 when the sheet has no such column. The loop below then does not start, and listed
    // stays 0 as the totals in lei expect.
    const int nr = int(header.indexOf("nr_doc"));
    // Starts at 1 to pass over the headings. Testing the start of the number leaves out total
    // lines and documents of other years.
    for (size_t r = 1; nr >= 0 && r < rows.size(); ++r)
        listed += rows[r].value(nr).toString().startsWith("CR-21") ? 1 : 0;
    QCOMPARE(listed, documents);
}

// ---------------------------------------------------------------------------

void TestReceivableLists::statementsNeedOneEndDate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("excel");
    // Each code is tried both ways, ten rows in all, because the rule on the dates must hold
    // before a printout and before a workbook alike.
    for (const char* code :
         {"CLNotificareSold", "CLExtrConfirmSold", "ExtrConfirmSold", "CLExtrConfirmSoldC", "CLExtrConfirmSoldC_R"}) {
        QTest::newRow(qPrintable(QString(code) + " print")) << code << false;
        QTest::newRow(qPrintable(QString(code) + " workbook")) << code << true;
    }
}

void TestReceivableLists::statementsNeedOneEndDate()
{
    QFETCH(QString, code);
    QFETCH(bool, excel);
    // Kept to show that the refusal comes before the dates are written: a refused run must not
    // change the period other lists read from data_list.
    const QString before = fx().dataList();
    TfrmListClienti_FNeinc& f = form(code);
    f.chbxls->setChecked(excel);
    f.cxDateEdit1->setDate(kEnd);
    // One day apart is enough to be refused. run() cannot be used here, since it sets both fields
    // to the same day.
    f.cxDateEdit2->setDate(kEnd.addDays(1));
    f.BitBtn2->click();
    f.chbxls->setChecked(false);
    // The blank at the end belongs to the message; the comparison is exact.
    QCOMPARE(fx().dialogs().messages(),
             QStringList{"Data Sfarsit Document trebuie sa fie egala cu Data Sfarsit Document Financiar "});
    QCOMPARE(fx().runner().count(), 0);
    QCOMPARE(fx().dataList(), before);
    QVERIFY(QDir(fx().exportDir()).isEmpty());
}

void TestReceivableLists::templates_data()
{
    QTest::addColumn<QString>("code");
    // The value of tipizat the templates are filed under: ExtrasCLD for the statements in detail,
    // ExtrasCLC for the totals, ExtrasCLC_R for the turnover. A template filed under another kind
    // would not be found.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("templates"); // raport of each template row of the kind
    QTest::addColumn<int>("chosen");            // the row picked in the chooser; -1: closed
    QTest::addColumn<QString>("layout");        // empty: none runs
    QTest::newRow("notice, no template: its own") << "CLNotificareSold"
                                                  << "ExtrasCLD" << QStringList{} << 0 << "CLNotificareSold";
    QTest::newRow("notice, one template: without asking")
        << "CLNotificareSold"
        << "ExtrasCLD" << QStringList{"NotificareSoldRestant"} << 0 << "NotificareSoldRestant";
    QTest::newRow("confirmation under either name") << "ExtrConfirmSold"
                                                    << "ExtrasCLD" << QStringList{} << 0 << "ExtrConfirmSold";
    QTest::newRow("totals, two templates: the one chosen")
        << "CLExtrConfirmSoldC"
        << "ExtrasCLC" << QStringList{"CLNotificareSold", "ExtrConfirmSoldC"} << 1 << "ExtrConfirmSoldC";
    // Differs from the row above only in the chooser being closed. The empty layout makes the test
    // expect no run at all, not the code's own layout as a fallback.
    QTest::newRow("totals, two templates, closed: nothing")
        << "CLExtrConfirmSoldC"
        << "ExtrasCLC" << QStringList{"CLNotificareSold", "ExtrConfirmSoldC"} << -1 << "";
    // Without a template the turnover uses a layout whose name differs from the code's, unlike the
    // notice and the confirmation above.
    QTest::newRow("turnover, no template") << "CLExtrConfirmSoldC_R"
                                           << "ExtrasCLC_R" << QStringList{} << 0 << "ExtrConfSoldC_Rulaje";
}

void TestReceivableLists::templates()
{
    QFETCH(QString, code);
    QFETCH(QString, kind);
    QFETCH(QStringList, templates);
    QFETCH(int, chosen);
    QFETCH(QString, layout);
    // The description gets the row's index in front of the name, so the second template reads "1
    // ExtrConfirmSoldC". All three values go into one arg() call, so a "%" in one of them could
    // not be taken for a placeholder.
    for (int i = 0; i < templates.size(); ++i)
        test::execSql(fx().database(),
                      QString("insert into raport_tipizate (tipizat, raport, den_raport) values ('%1', '%2', '%3 %2')")
                          .arg(kind, templates[i], QString::number(i)));
    // The chooser is announced only for two or more templates; with none or one it must not open,
    // which the check of shownNames below confirms.
    if (templates.size() > 1) {
        m_fx->script().expect("TfrmAlegeTipizat", [&](ui::Form& form) {
            if (chosen < 0) {
                form.setModalResult(ui::ModalResult::Cancel);
                return;
            }
            auto& t = static_cast<core::TfrmAlegeTipizat&>(form);
            // The template is found by its name, not by its position, so the order in which the
            // chooser lists them does not matter.
            QVERIFY(t.dsTipizat->locate("raport", templates[chosen]));
            t.okButton()->click();
        });
    }
    TfrmListClienti_FNeinc& f = form(code);
    run(f);
    QCOMPARE(m_fx->script().shownNames(), templates.size() > 1 ? QStringList{"TfrmAlegeTipizat"} : QStringList{});
    QVERIFY2(fx().dialogs().messages().isEmpty(), qPrintable(fx().dialogs().messages().join('\n')));
    QCOMPARE(fx().runner().count(), layout.isEmpty() ? 0 : 1);
    // Nothing was printed, so there is no request for last() to return.
    if (layout.isEmpty())
        return;
    QCOMPARE(projectOf(last()), QString("rpt_yrk/Rv_FNeincCliD.rav"));
    QCOMPARE(last().layout, layout);
    keepPrintout(code + "_" + layout);
}

void TestReceivableLists::statementWithTurnover()
{
    // From the year's start to the end of the month of the first date: the
    // two January invoices, neither collected.
    TfrmListClienti_FNeinc& f = form("CLExtrConfirmSoldC_R");
    // Any day of March gives the same period: the end runs on to 31.03 and the start is 01.01 of
    // that year.
    run(f, QDate(2021, 3, 15));
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(fx().runner().count(), 1);
    const QString today = fx().today().toString(Qt::ISODate);
    // The last two dates are the period, 2021-01-01 to 2021-03-31. The second and the fourth stand
    // at 2020-12-31, the day before it begins, so that the opening balance takes in nothing of the
    // year itself.
    QCOMPARE(fx().dataList(),
             QStringList({today, "2020-12-31", today, "2020-12-31", "2021-01-01", "2021-03-31"}).join(' '));
    QStringList cols{"nr_doc", "sold_initial", "val_mon", "incasare", "sold_final"};
    // Each row adds up as opening balance plus value less collected: 0.00 + 238.00 - 0.00 =
    // 238.00.
    QCOMPARE(only2021(sortedRows(last().connection("RvDSCview_partener_bal1"), cols)),
             (QStringList{"CR-21006|0.00|238.00|0.00|238.00", "CR-21007|0.00|119.00|0.00|119.00"}));
    // A collection lowers a customer's balance.
    TfrmListClienti_FNeinc& g = form("CLExtrConfirmSoldC_R");
    run(g, QDate(2021, 12, 10));
    const QStringList rows = only2021(sortedRows(last().connection("RvDSCview_partener_bal1"), cols));
    // 3570.00 less the 1165.30 collected leaves 2404.70, the same rest kOpen gives for this
    // invoice, so the statement and the lists agree.
    QVERIFY2(rows.contains("CR-21003|0.00|3570.00|1165.30|2404.70"), qPrintable(rows.join(", ")));
    QVERIFY(fx().runner().runs().last().text.contains("Perioada 01.01.2021 - 31.12.2021"));
    keepPrintout("CLExtrConfirmSoldC_R");

    // The workbook holds the totals per partner, with no chooser asked.
    TfrmListClienti_FNeinc& h = form("CLExtrConfirmSoldC_R");
    // Ticked on purpose: the partner chooser would normally open, and the empty script below shows
    // that the workbook of this code does not ask.
    h.chp->setChecked(true);
    h.chbxls->setChecked(true);
    const QString file = fx().exportDir() + "/Rulaje";
    fx().dialogs().answerFile(file);
    m_fx->newScript();
    run(h, QDate(2021, 3, 15));
    h.chp->setChecked(false);
    h.chbxls->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList());
    // Only the last message is read, as the fixture still holds what the earlier runs of this test
    // recorded.
    QCOMPARE(fx().dialogs().messages().last(), "Exportat in " + file + ".xlsx");
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QVERIFY(!sheet.empty());
    QCOMPARE(sheet[0].value(2).toString(), QString("sold_initial"));
    // Everything from the fifth date on, that is the two dates of the period; the workbook sets
    // them just as the printout does.
    QCOMPARE(fx().dataList().section(' ', 4), QString("2021-01-01 2021-03-31"));
}

// ---------------------------------------------------------------------------

void TestReceivableLists::producer_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("choose");
    QTest::newRow("detail") << "CLFNeincCliDProd" << false << true;
    QTest::newRow("totals") << "CLFNeincCliCProd" << false << true;
    QTest::newRow("workbook") << "CLFNeincCliDProd" << true << true;
    QTest::newRow("closed: nothing printed") << "CLFNeincCliDProd" << false << false;
    QTest::newRow("closed: no workbook") << "CLFNeincCliCProd" << true << false;
}

void TestReceivableLists::producer()
{
    QFETCH(QString, code);
    QFETCH(bool, excel);
    QFETCH(bool, choose);
    // A producer's article on the invoice of 2380 lei, worth 1190 of it.
    test::execSql(fx().database(),
                  "insert into articol (articol, um, proc_tva, producator) values ('Ceas D''Arc', 'BUC', 19, 'ATELIER "
                  "D''ARC SRL');"
                  "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values "
                  "(date '2021-11-15', 'FactCI', 'CR-21002', 1, 'Ceas D''Arc', 1, 1000, 19)");
    // The apostrophe is deliberate, here as in the article's name: the chosen producer has to pass
    // into the statement and into the report's parameter without breaking the quoting.
    const QString producer = "ATELIER D'ARC SRL";
    TfrmListClienti_FNeinc& f = form(code);
    // These codes always ask for a producer through a chooser of their own, so the boxes for
    // partners and accounts are not offered.
    QVERIFY(!f.chp->isVisibleTo(&f) && !f.ChCont->isVisibleTo(&f));
    f.chbxls->setChecked(excel);
    const QString file = fx().exportDir() + "/Producator";
    if (excel)
        fx().dialogs().answerFile(file);
    m_fx->script().expect("TfrmSelect_Producator", [&](ui::Form& form) {
        auto& c = static_cast<core::TfrmMultiSelect&>(form);
        if (!choose) {
            c.setModalResult(ui::ModalResult::Cancel);
            return;
        }
        // The row is made the current one and accepted without a tick, unlike the choosers
        // answered with tickAndAccept.
        QVERIFY(c.listDataset()->locate("producator", producer));
        c.accept();
    });
    run(f);
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->script().shownNames(), QStringList{"TfrmSelect_Producator"});
    if (!choose) {
        QCOMPARE(fx().runner().count(), 0);
        QCOMPARE(fx().dialogs().messages(), QStringList());
        // The file name was given beforehand for the workbook row, so a file at this place would
        // mean that the export went on after the chooser was closed.
        QVERIFY(!QFile::exists(file + ".xlsx"));
        return;
    }
    if (excel) {
        QCOMPARE(fx().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
        const auto rows = xlsx::Reader::readFirstSheet(file + ".xlsx");
        // Three with the line of headings: the sheet has two rows of data.
        QCOMPARE(int(rows.size()), 3); // the invoice and its article
        return;
    }
    QCOMPARE(fx().runner().count(), 1);
    QCOMPARE(last().param("producator"), producer);
    // The layout is the code without its leading "CL": CLFNeincCliDProd prints FNeincCliDProd.
    QCOMPARE(last().layout, code.mid(2));
    const bool detail = code == "CLFNeincCliDProd";
    const QString connection = detail ? "RvDsC_doc_com_rest_prod" : "RvDsC_doc_com_rest_prod_sum";
    // In detail the invoice and the article are two rows: the article has 0.00 as val_mon and 1 ×
    // 1000 plus 19% = 1190.00 as val_poz, the invoice its 2380.00 and an empty val_poz. The totals
    // merge them into one row.
    const QStringList expected =
        detail ? QStringList{"CR-21002|0.00|1190.00", "CR-21002|2380.00|"} : QStringList{"CR-21002|2380.00|1190.00"};
    QCOMPARE(sortedRows(last().connection(connection), {"nr_doc", "val_mon", "val_poz"}), expected);
    QVERIFY(fx().runner().runs().last().text.contains("producatorului " + producer));
    keepPrintout(code);
}

void TestReceivableLists::bankBands_data()
{
    QTest::addColumn<QDate>("at");
    QTest::addColumn<QString>("document");
    // An empty value means the document must not be listed at all.
    QTest::addColumn<QString>("bands"); // nr_doc|age|under 50|50 to 90|over 90
    // The age counts from the date of the document, not from its due date: CR-21002 is of
    // 15.11.2021, so on 05.12.2021 it is 20 days old.
    QTest::newRow("20 days") << QDate(2021, 12, 5) << "CR-21002"
                             << "CR-21002|20|2380.00|0.00|0.00";
    // Together with the next three rows this pins both edges: 49 days falls under 50, 50 and 90
    // both fall in the middle band, and 91 is over 90. The whole rest goes into one band and the
    // others hold 0.00.
    QTest::newRow("50 days: from 50") << QDate(2021, 12, 5) << "CR-21003"
                                      << "CR-21003|50|0.00|2404.70|0.00";
    QTest::newRow("49 days: under 50") << QDate(2021, 12, 4) << "CR-21003"
                                       << "CR-21003|49|2404.70|0.00|0.00";
    QTest::newRow("90 days: up to 90") << QDate(2021, 12, 14) << "CR-21004"
                                       << "CR-21004|90|0.00|595.00|0.00";
    QTest::newRow("91 days: over 90") << QDate(2021, 12, 15) << "CR-21004"
                                      << "CR-21004|91|0.00|0.00|595.00";
    // The bands are in lei: 1000 EUR × 4.9481 = 4948.10.
    QTest::newRow("euro at the end's rate") << kEnd << "CR-21010"
                                            << "CR-21010|30|4948.10|0.00|0.00";
    // This document and the next are entered by the test itself, a day before the end and one ban
    // apart, to find the limit: 0.05 is dropped and 0.06 is kept.
    QTest::newRow("5 bani revalued: left out") << kEnd << "CR-21B05"
                                               << "";
    QTest::newRow("6 bani revalued: listed") << kEnd << "CR-21B06"
                                             << "CR-21B06|1|0.06|0.00|0.00";
}

void TestReceivableLists::bankBands()
{
    QFETCH(QDate, at);
    QFETCH(QString, document);
    QFETCH(QString, bands);
    test::execSql(fx().database(),
                  "insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, "
                  "data_scadenta, conts_doc, conta_doc) values "
                  "(date '2021-12-30', 'FactCI', 'CR-21B05', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Lei', 1, 0.05, "
                  "date '2021-12-30', '411', '411'), "
                  "(date '2021-12-30', 'FactCI', 'CR-21B06', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Lei', 1, 0.06, "
                  "date '2021-12-30', '411', '411');"
                  "update data_list set data_incep = date '2020-01-01', data_sf_bal = date '2020-02-02'");
    TfrmListClienti_FNeinc& f = form("CLCreanteBanci");
    run(f, at);
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(fx().runner().count(), 1);
    QCOMPARE(projectOf(last()), QString("rpt_yrk/Rv_CreanteBanci.rav"));
    QCOMPARE(last().layout, QString("CLCreanteBanci"));
    QStringList listed;
    // The bar after the number makes the match exact, so a longer number that begins the same way
    // is not picked up. Collecting all matches also catches a document listed twice.
    for (const QString& r :
         sortedRows(last().connection("RvDSCreanteBanci"), {"nr_doc", "nr_zile_de_la_data_doc", "rest_fact_reev_sub50",
                                                            "rest_fact_reev_50_90", "rest_fact_reev_peste90"}))
        if (r.startsWith(document + "|"))
            listed << r;
    QCOMPARE(listed, bands.isEmpty() ? QStringList{} : QStringList{bands});
    // Both ends are the date; the other dates keep theirs.
    const QString d = at.toString(Qt::ISODate);
    // The update above gave the first and the last date values that no run here would write,
    // 2020-01-01 and 2020-02-02; finding them again shows that this list leaves them alone.
    const QStringList dl = fx().dataList().split(' ');
    QCOMPARE(dl.value(0), QString("2020-01-01"));
    QCOMPARE(dl.value(1), d);
    QCOMPARE(dl.value(3), d);
    QCOMPARE(dl.value(5), QString("2020-02-02"));
    if (document == "CR-21004")
        keepPrintout("CLCreanteBanci");
}

// The receivables of the banks' list in euro and in lei: the currency column
// is summed per currency, the columns in lei across them, each equal to the
// rows' own sums.
void TestReceivableLists::bankTotalsPerCurrency()
{
    run(form("CLCreanteBanci"));
    QCOMPARE(fx().runner().count(), 1);
    const report::ReportData* rows = last().connection("RvDSCreanteBanci");
    // In the order of the printed columns, because the expected cells are joined in this order
    // further down.
    const QStringList lei{"rest_fact_reev", "rest_fact_reev_sub50", "rest_fact_reev_50_90", "rest_fact_reev_peste90"};
    // Keeps the currencies in the order the rows first bring them, which is the order expected of
    // the printed total lines; a hash alone would lose it.
    QStringList currencies;
    QHash<QString, double> perCurrency;
    QHash<QString, std::vector<double>> leiPerCurrency;
    std::vector<double> leiTotal(size_t(lei.size()), 0);
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QString currency = rows->value(r, "moneda").toString();
        if (!currencies.contains(currency))
            currencies << currency;
        perCurrency[currency] += rows->value(r, "rest_fact").toDouble();
        // Makes four zeros the first time a currency is met and changes nothing afterwards, so the
        // sums already gathered survive.
        leiPerCurrency[currency].resize(size_t(lei.size()));
        for (int i = 0; i < lei.size(); ++i) {
            leiPerCurrency[currency][size_t(i)] += rows->value(r, lei[i]).toDouble();
            leiTotal[size_t(i)] += rows->value(r, lei[i]).toDouble();
        }
    }
    // Both must be present: with a single currency the total per currency and the total across
    // them would be the same, and the test could not tell them apart.
    QVERIFY2(currencies.contains("EUR") && currencies.contains("Lei"), qPrintable(currencies.join(',')));
    QStringList expected;
    for (const QString& currency : currencies) {
        // Twelve cells: the label, six empty ones, the sum in the currency itself, then the four
        // sums in lei.
        QStringList cells{"Total general " + currency, "", "", "", "", "", "", test::amount(perCurrency[currency])};
        for (double v : leiPerCurrency[currency])
            cells << test::amount(v);
        expected << cells.join(u'|');
    }
    // The eighth cell, the currency column, stays empty here: euro and lei cannot be added
    // together. Only the four lei columns are summed across currencies.
    QStringList cells{"Total general echivalent Lei", "", "", "", "", "", "", ""};
    for (double v : leiTotal)
        cells << test::amount(v);
    expected << cells.join(u'|');
    QCOMPARE(test::sumLines(last()).totals, expected);
    keepPrintout("CLCreanteBanci_monede");
}

void TestReceivableLists::boxesAndDates()
{
    const QDate today = fx().today();
    TfrmListClienti_FNeinc& banci = form("CLCreanteBanci");
    // The last day of the month before: from 15 March it gives the end of February, and from any
    // day of January 31 December of the previous year, since the subtraction crosses the year on
    // its own.
    const QDate closed = QDate(today.year(), today.month(), 1).addDays(-1);
    QCOMPARE(banci.cxDateEdit1->date(), closed);
    QCOMPARE(banci.cxDateEdit2->date(), closed);
    QVERIFY(banci.cxDateEdit1->isVisibleTo(&banci));

    TfrmListClienti_FNeinc& val = form("CLFNeincValCliC");
    QVERIFY(!val.cxDateEdit1->isVisibleTo(&val) && !val.cxDateEdit2->isVisibleTo(&val));
    QVERIFY(!val.Label1->isVisibleTo(&val) && !val.Label2->isVisibleTo(&val));
    QCOMPARE(val.cxDateEdit1->date(), today);
    QCOMPARE(val.cxDateEdit2->date(), today);
    // Pressed directly and not through run(), which would write kEnd into the hidden date fields;
    // the list has to go by today, as the check of data_list below confirms.
    val.BitBtn2->click();
    QCOMPARE(fx().dialogs().messages(), QStringList());
    QCOMPARE(fx().runner().count(), 1);
    QCOMPARE(last().layout, QString("FNeincValCliC"));
    QVERIFY(last().connection("RDSCview_sum_doc_com_rest"));
    QCOMPARE(fx().dataList().section(' ', 1, 1), today.toString(Qt::ISODate));

    TfrmListClienti_FNeinc& cs = form("CLFNeincCsGrFactCliC");
    QVERIFY(cs.cxDateEdit1->isVisibleTo(&cs));
    QVERIFY(cs.chc->isVisibleTo(&cs) && !cs.chp->isVisibleTo(&cs) && !cs.chbLei->isVisibleTo(&cs));
    // The due documents' list hides the lei box, and a tick left on it does
    // not act there.
    TfrmListClienti_FNeinc& gr = form("CLFNeincGrFactCliD");
    // Ticked where the box can be seen, then the next code, which hides it, is opened: the tick
    // must be cleared there, or the user would get a converted list with no box to undo it.
    gr.chbLei->setChecked(true);
    TfrmListClienti_FNeinc& due = form("CLFNeincGrFactCliDScadente");
    QVERIFY(!due.chbLei->isVisibleTo(&due) && !due.chbLei->isChecked());
}

// ---------------------------------------------------------------------------

// At the end of every month with customer documents, the rests the list
// prints, per customer and currency, are the customers' balance at that
// date, and no document's balance stands above its value: a credit note
// applied to an invoice is subtracted once, a refund paid back to a
// customer owes again what it returned, a partial collection in EUR leaves
// the rest in EUR.
void TestReceivableLists::restsEqualTheCustomerBalance()
{
    // The connection the lists themselves read through, so the documents entered below are seen by
    // them at once.
    db::Connection& conn = *core::dmYRK->conYRK;
    // Three cases, told apart by the start of their numbers: NC is an invoice of 2450 and a credit
    // note of 450, RT an invoice of 100 overpaid with 140 and refunded 40, EU an invoice of 1000
    // EUR with 400 EUR collected. The amounts come back in the check at the end.
    conn.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, data_scadenta) values
    ('2021-06-01', 'FactCI', 'NC-F1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 2450, '2021-07-01'),
    ('2021-06-10', 'FactCI', 'NC-R1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, -450, '2021-06-10'),
    ('2021-07-01', 'FactCI', 'RT-F1', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 100, '2021-07-15'),
    ('2021-07-05', 'OP_INC', 'RT-I1', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 140, null),
    ('2021-07-20', 'OP_PL', 'RT-P1', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 40, null),
    ('2021-08-02', 'FactCI', 'EU-F1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'EUR', 4.9, 1000, '2021-09-01'),
    ('2021-09-15', 'OP_INC', 'EU-I1', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'EUR', 4.95, 400, null))"));
    // Ties the payments to their invoices. For RT-F1 the collection gives 100 - 140 = -40, and the
    // refund of 40 brings it back to 0; a refund counted as another collection would leave -80.
    conn.exec(QStringLiteral(R"(
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values ('2021-07-05', 'OP_INC', 'RT-I1', '2021-07-01', 'FactCI', 'RT-F1', 140, 140),
       ('2021-07-20', 'OP_PL', 'RT-P1', '2021-07-01', 'FactCI', 'RT-F1', 40, 40),
       ('2021-09-15', 'OP_INC', 'EU-I1', '2021-08-02', 'FactCI', 'EU-F1', 400, 400))"));
    // Sets the credit note against the invoice. The 450 must lower NC-F1 once and use up NC-R1 as
    // well; counted on one side only, or twice on the invoice, the customer's sum would no longer
    // equal the balance.
    conn.exec(QStringLiteral(R"(
insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, nr_doc_negru,
                       val_dimin, data_repartizare, emitent)
values ('2021-06-10', 'FactCI', 'NC-R1', '2021-06-01', 'FactCI', 'NC-F1', 450, '2021-06-10', 'YRK'))"));
    const db::Result ends = conn.exec(QStringLiteral(R"(
select distinct (date_trunc('month', d.data_doc) + interval '1 month - 1 day')::date
  from doc d join tip_doc t on t.tip_doc = d.tip_doc and t.urm_incasare
 where d.data_anulare is null order by 1)"));
    // Keeps the loop from passing idly: with few or no month ends the comparisons below would
    // hardly run.
    QVERIFY(ends.rowCount() >= 15);
    QStringList added;
    for (int e = 0; e < ends.rowCount(); ++e) {
        const QDate end = ends.value(e, 0).toDate();
        // Needed for the count of 1 below, since the runs of the earlier months would otherwise
        // add up.
        fx().runner().clear();
        run(form("CLFNeincCliD"), end);
        QCOMPARE(fx().runner().count(), 1);
        const report::ReportData* d = last().connection("RvCon_view_doc_com_rest");
        QVERIFY(d);
        // Sums in whole bani per customer and currency, such as "GAMMA RETAIL SRL|EUR", so that
        // the comparison with the balance is exact and not subject to the rounding of doubles.
        QMap<QString, qint64> rests;
        for (int i = 0; i < d->rowCount(); ++i) {
            rests[d->value(i, "partener").toString() + "|" + d->value(i, "moneda").toString()] +=
                qRound64(d->value(i, "rest_mon_com").toDouble() * 100);
            const QString nr = d->value(i, "nr_doc").toString();
            // The rests of the added documents are gathered for the end of 2021 alone; in other
            // months they differ, EU-F1 for one owing the full 1000 until its collection in
            // September.
            if (end == kEnd && (nr.startsWith("NC-") || nr.startsWith("RT-") || nr.startsWith("EU-")))
                added << nr + "|" + QString::number(d->value(i, "rest_mon_com").toDouble(), 'f', 2);
        }
        // A customer whose documents cancel out is dropped, because the balance query leaves out
        // zero sums too. erase() returns the next position, so the loop must not step on after it.
        for (auto it = rests.begin(); it != rests.end();)
            it = it.value() == 0 ? rests.erase(it) : std::next(it);
        if (end == kEnd)
            keepPrintout("CLFNeincCliD_sold_clienti");

        // Must come after run(), which writes the dates itself. The balance views need another
        // period in data_list, set here for two queries and then undone, so that the next month
        // starts from the list's own dates.
        db::Transaction tx(conn);
        // The start lies before any document, so the closing balance takes in everything up to the
        // month's end, as the list's rests do.
        conn.exec(QStringLiteral("update data_list set data_incep_bal = date '1900-01-01', data_sf_bal = :sf"),
                  db::Params{{QStringLiteral("sf"), end}});
        const db::Result bal = conn.exec(QStringLiteral(R"(
select partener, moneda, sum(sold_final) from view_partener_bal where urm_incasare
 group by partener, moneda having sum(sold_final) <> 0)"));
        // The balance per document, as the customer balance by account
        // lists it, beside the document's value.
        const db::Result above = conn.exec(QStringLiteral(R"(
select b.nr_doc || '|' || b.sold_final || '|' || v.valoare
  from view_partener_bal_cont b
  join view_doc_valoare v on v.data_doc = b.data_doc and v.tip_doc = b.tip_doc and v.nr_doc = b.nr_doc
 where b.urm_incasare
   and (case when v.valoare >= 0 then b.sold_final > v.valoare else b.sold_final < v.valoare end)
 order by 1)"));
        // Done before the comparisons, because a failed one leaves the function; the two results
        // have already been fetched.
        tx.rollback();
        QMap<QString, qint64> balance;
        for (int i = 0; i < bal.rowCount(); ++i)
            balance[bal.text(i, 0) + "|" + bal.text(i, 1)] = qRound64(bal.value(i, 2).toDouble() * 100);
        // The month's end is put first in both lists, so that a failure tells which month it
        // happened in.
        const auto lines = [&](const QMap<QString, qint64>& m) {
            QStringList out{end.toString(Qt::ISODate)};
            for (auto it = m.begin(); it != m.end(); ++it)
                out << it.key() + "|" + QString::number(it.value());
            return out;
        };
        QCOMPARE(lines(rests), lines(balance));
        QStringList overValue{end.toString(Qt::ISODate)};
        for (int i = 0; i < above.rowCount(); ++i)
            overValue << above.text(i, 0);
        // Equal only if the list holds nothing but the date, that is if no document's balance
        // passed its value; for a negative value, passing means lying below it.
        QCOMPARE(overValue, QStringList{end.toString(Qt::ISODate)});
    }
    // At the end of the year: the invoice owes 2,450 less the note's 450,
    // the note is used up, the refunded overpayment leaves nothing, the EUR
    // invoice owes 600 EUR.
    added.sort();
    // NC-F1 owes 2450 - 450 = 2000 and EU-F1 1000 - 400 = 600. The other five documents must be
    // absent altogether, not present with 0.00.
    QCOMPARE(added, (QStringList{"EU-F1|600.00", "NC-F1|2000.00"}));
}

// Makes pictures for looking at, and checks nothing about them; it runs only when
// YRK_TEST_PRINTOUTS names a folder.
void TestReceivableLists::screenshot()
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (dir.isEmpty())
        QSKIP("YRK_TEST_PRINTOUTS not set");
    for (const char* code : {"CLFNeincCsCliD", "CLFNeincValCliC", "CLFNeincGrCliCliD"}) {
        TfrmListClienti_FNeinc& f = form(code);
        // The form has not been shown on screen, so its layout is worked out by force first;
        // grabbed without this, the controls could still be at their unarranged places.
        f.layout()->activate();
        f.grab().save(dir + "/TfrmListClienti_FNeinc_" + code + ".png");
    }
}

YRK_TEST_MAIN(TestReceivableLists)
#include "tst_receivablelists.moc"
