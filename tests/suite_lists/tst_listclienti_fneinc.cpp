// The customers' unpaid documents, seen at 31.12.2021 over the demo's 2021
// receivables: each code's statement, period, project, layout and rows; the
// lei variant; the account chooser for one print; the workbook; cancelled
// choosers; the period rules; and the catalogue's routes.

#include "core/corefixture.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/grid/datagrid.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "reports/reportsfixture.h"
#include "suite_lists/frmlistclienti_fneinc.h"
#include "suite_lists/frmselect_conta.h"
#include "suite_lists/registerforms.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmListClienti_FNeinc;
using suite_lists::TfrmSelect_Conta;
using test::only2021;
using test::sortedRows;

namespace {

// Typed into both date boxes by run(). The expected bands, remainders and day counts below all
// hang on it: CR-21002 is 16 days overdue on this day, hence its band of 1-30 days. Moving the
// date means working out the expected rows again.
const QDate kEnd(2021, 12, 31);

} // namespace

// QTest runs each private slot as a test, with init() before and cleanup() after it, and repeats
// that for each row of the slot's _data partner. So nothing in m_fx or m_script carries over from
// one row to the next. Most tests go the same way: form() picks a code and shows the form, run()
// types the dates and presses the button, and the checks read what the fixture's runner and
// dialogs recorded.
class TestListClientiFNeinc : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachCode_data();
    void eachCode();
    void leiThenPlain();
    void periodAtFirstAndLaterShowing();
    void boxesPerCode_data();
    void boxesPerCode();
    void hiddenBoxIsUnticked();

    void accountChosenForOnePrint();
    void accountChooserWithoutRows_data();
    void accountChooserWithoutRows();
    void accountChooserSearch();

    void cancelledPartnerChooser_data();
    void cancelledPartnerChooser();
    void chosenPartnerNarrowsTheHorizontalList();
    void exportHasItsOwnList_data();
    void exportHasItsOwnList();
    void codeWithoutBlockDoesNothing();

    void routes_data();
    void routes();
    void screenshot();

private:
    TfrmListClienti_FNeinc& form(const QString& code);
    void run(TfrmListClienti_FNeinc& f);
    void keepPrintout(const QString& name);

    // The script is created after the fixture and dropped before it; init() and cleanup() keep
    // that order by hand.
    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<test::ModalScript> m_script;
};

void TestListClientiFNeinc::init()
{
    // The fixture comes first because the lines below work on its catalogue form.
    m_fx = std::make_unique<test::ReportsFixture>();
    suite_lists::registerForms();
    m_script = std::make_unique<test::ModalScript>();
    reports::TfrmRaport& r = m_fx->raport();
    // Both catalogue datasets take the application as a parameter, so the catalogue lists the
    // customers' codes that form() selects from.
    for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
        ds->setParam("aplicatie", "Clienti");
    // Showing a widget that is already visible sends no show event, so the catalogue is hidden
    // first. The showing that follows then takes place under the new parameter.
    r.hide();
    r.show();
}

void TestListClientiFNeinc::cleanup()
{
    // The reverse of init(): the script is released while the fixture still stands.
    m_script.reset();
    m_fx.reset();
}

// Selects the code in the catalogue, then shows the form afresh, since its boxes are set up for
// the code on showing. The registry hands out the same form each time: two references got from
// this method in one test name one object, and ticks and dates set through one are seen through
// the other.
TfrmListClienti_FNeinc& TestListClientiFNeinc::form(const QString& code)
{
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<TfrmListClienti_FNeinc>("TfrmListClienti_FNeinc");
    // Without the hide, a form left visible by an earlier call would get no show event and would
    // keep the boxes of the previous code.
    f->hide();
    f->show();
    return *f;
}

// Call it after form(), because the first showing fills in dates of its own. The click is handled
// before it returns, so the runner and the dialogs can be checked on the next line. For the same
// reason a chooser or file name that the click will ask for must be scripted beforehand.
void TestListClientiFNeinc::run(TfrmListClienti_FNeinc& f)
{
    f.cxDateEdit1->setDate(kEnd);
    f.cxDateEdit2->setDate(kEnd);
    f.BitBtn2->click();
}

// Writes the last print as a PDF for looking at, and only when the environment names a folder. It
// checks nothing about the content.
void TestListClientiFNeinc::keepPrintout(const QString& name)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    // The count is tested as well because the last request is read next, and there is none before
    // the first print.
    if (dir.isEmpty() || m_fx->runner().count() == 0)
        return;
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // The page is rendered again from the recorded request, with its project, layout, connections
    // and parameters, so the request alone is enough to rebuild the printout.
    const report::ReportProject project = report::ReportProject::load(req.project);
    QDir().mkpath(dir);
    QFile out(dir + "/" + name + ".pdf");
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but the calling
    // function goes on.
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(report::toPdf(report::renderReport(project.layout(req.layout), req.connections, req.params)));
}

// ---------------------------------------------------------------------------

void TestListClientiFNeinc::eachCode_data()
{
    // The values of each row below must follow the order and the exact types of these columns. A
    // plain string where a QStringList is declared would not do.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("statementEnd");
    // The fields read from the printed connection. Each expected row joins their values with a bar
    // in this order, as in CR-21001|a. Nescadente|1190.00.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");  // the 2021 demo's
    QTest::addColumn<bool>("balanceAtEnd"); // data_sf_bal = the collections' end
    QTest::addColumn<QString>("printed");

    const QString ps = "RvCon_view_doc_com_rest_ps";
    const QStringList detail{"nr_doc", "per_scad", "rest_mon_com"};
    // Every open document once, in its band; the fully collected one and
    // the one with 30 bani left are not listed.
    const QStringList bands{
        "CR-21001|a. Nescadente|1190.00",    "CR-21002|b. 1-30 zile|2380.00",   "CR-21003|c. 31-60 zile|2404.70",
        "CR-21004|d. 61-90 zile|595.00",     "CR-21005|e. 91-180 zile|1785.00", "CR-21006|f. 181-360 zile|238.00",
        "CR-21007|g. Peste 360 zile|119.00", "CR-21010|a. Nescadente|1000.00",  "CR-21011|c. 31-60 zile|2000.00",
        "CR-21012|e. 91-180 zile|100.00",    "CR-21013|f. 181-360 zile|0.80"};
    // The expected rows stand in ascending text order whatever the list's own sorting, because
    // eachCode() sorts what it reads. The list's order is therefore checked through the end of the
    // statement, not through the rows.
    QTest::newRow("CLFNeinc30CliD") << "CLFNeinc30CliD"
                                    << "Rv_FNeinc30CliD"
                                    << "FNeinc30CliD"
                                    << "dsview_doc_com_rest_ps" << ps
                                    << " order by moneda,per_scad,nr_zile_scadenta_intirz, partener, rest_mon_com desc"
                                    << detail << bands << false << "Perioada de scadenta: g. Peste 360 zile";
    // The same documents as the row above, sorted by document date inside the band instead of by
    // partner. Layout, project and statement end tell the two apart.
    QTest::newRow("CLFNeinc30DataEmD") << "CLFNeinc30DataEmD"
                                       << "Rv_FNeinc30DataEmD"
                                       << "FNeinc30DataEmD"
                                       << "dsview_doc_com_rest_ps" << ps
                                       << " order by moneda,per_scad, data_doc, nr_doc" << detail << bands << false
                                       << "Total moneda EUR";
    // Net of the guarantee: O'BRIEN's two invoices owe only their guarantee.
    QStringList net = bands.mid(0, 9);
    // Of the eleven entries in bands, mid(0, 9) keeps CR-21001 to CR-21007, CR-21010 and CR-21011,
    // and drops CR-21012 and CR-21013 at the end. A document added to bands shifts this cut. The
    // project is the one of CLFNeinc30CliD; only the layout differs. The blank closing the
    // statement end counts, since endsWith compares it exactly.
    QTest::newRow("CLFNeincFaraGar30D") << "CLFNeincFaraGar30D"
                                        << "Rv_FNeinc30CliD"
                                        << "FNeincFaraGar30D"
                                        << "dsview_doc_com_rest_ps" << ps
                                        << " order by conts_doc,conta_doc,per_scad, partener,data_doc,nr_doc " << detail
                                        << net << false << "Analitic: 411.EUR";
    // Expects the same nine documents as the detailed list. The account total in the printed text
    // shows that the other layout was used.
    QTest::newRow("CLFNeincFaraGar30C") << "CLFNeincFaraGar30C"
                                        << "Rv_FNeinc30CliC"
                                        << "FNeincFaraGar30C"
                                        << "dsview_doc_com_rest_ps" << ps
                                        << " order by conts_doc,conta_doc,per_scad, partener " << detail << net << false
                                        << "Total cont 411";
    // The guarantees above one leu.
    QTest::newRow("CLGarNeinc30CliC") << "CLGarNeinc30CliC"
                                      << "Rv_FNeinc30CliC"
                                      << "GarNeinc30CliC"
                                      << "dsview_rest_gar_termen_scadent_ps"
                                      << "RvCon_view_rest_gar_termen_scadent_ps"
                                      << "order by conts_gar,conta_gar,per_scad,partener"
                                      << QStringList{"nr_doc", "per_scad", "rest_inc_gar"}
                                      << QStringList{"CR-21012|a. Nescadente|100.00"} << false << "Cont garantie: 267";
    // The same single guarantee, read by its due date. It falls due on 2022-02-10, after
    // 31.12.2021, which is why the row above puts it in the band not yet due, although the invoice
    // itself is overdue.
    QTest::newRow("CLGarNeinc30CliD") << "CLGarNeinc30CliD"
                                      << "Rv_FNeinc30CliD"
                                      << "GarNeinc30CliD"
                                      << "dsview_rest_gar_termen_scadent_ps"
                                      << "RvCon_view_rest_gar_termen_scadent_ps"
                                      << " order by conts_gar,conta_gar,per_scad,partener"
                                      << QStringList{"nr_doc", "data_scadenta_gar", "rest_inc_gar"}
                                      << QStringList{"CR-21012|2022-02-10|100.00"} << false
                                      << "Garantii de incasat pe perioade de scadenta - detaliat";
    // Grouped by the year and month in which the guarantee falls due. This list has the 0.80 of
    // CR-21013 too, which the two lists above leave out; it alone is due in November 2021 and so
    // brings the heading Luna 11.
    QTest::newRow("CLGarNeincTermenSc")
        << "CLGarNeincTermenSc"
        << "Rv_FNeincDestComD"
        << "GarNeincTermenSc"
        << "dsview_rest_gar_termen_scadent"
        << "RVDSCdsview_rest_gar_termen_scadent"
        << " order by  conts_gar,conta_gar,an_sc_gar,luna_sc_gar, partener, data_doc, nr_doc "
        << QStringList{"nr_doc", "an_sc_gar", "luna_sc_gar", "rest_inc_gar"}
        << QStringList{"CR-21012|2022|2|100.00", "CR-21013|2021|11|0.80"} << false << "Luna 11";
    // The account list: a guaranteed document once on 411 net of its
    // guarantee, once on the guarantee's account; a zero is left out.
    const QStringList accountCols{"nr_doc", "conts_doc", "conta_doc", "rest_mon_com"};
    // CR-21012 owes 100.00, all of it guarantee: on 411 that leaves 100.00 - 100.00 = 0, so only
    // its row on 267.GAR remains. CR-21009 appears here with its 0.30, though the lists by due
    // band omit it. That makes twelve rows against the eleven in bands.
    const QStringList byAccount{
        "CR-21001|411|411|1190.00",     "CR-21002|411|411|2380.00",    "CR-21003|411|411|2404.70",
        "CR-21004|411|411|595.00",      "CR-21005|411|411|1785.00",    "CR-21006|411|411|238.00",
        "CR-21007|411|411|119.00",      "CR-21009|411|411|0.30",       "CR-21010|411|411.EUR|1000.00",
        "CR-21011|411|411.EUR|2000.00", "CR-21012|267|267.GAR|100.00", "CR-21013|267|267.GAR|0.80"};
    QTest::newRow("CLFNeincCliDCont") << "CLFNeincCliDCont"
                                      << "Rv_FNeincCliD"
                                      << "FNeincCliDCont"
                                      << "dsview_doc_com_rest"
                                      << "RvCon_view_doc_com_rest"
                                      << " order by  moneda,conts_doc,conta_doc,partener,data_doc,nr_doc" << accountCols
                                      << byAccount << false << "Analitic: 267.GAR";
    // Project, connection, statement end and rows equal those of CLFNeincCliDCont. Only the layout
    // and the printed text distinguish the two codes.
    QTest::newRow("CLFNeincCliCCont") << "CLFNeincCliCCont"
                                      << "Rv_FNeincCliD"
                                      << "FNeincCliCCont"
                                      << "dsview_doc_com_rest"
                                      << "RvCon_view_doc_com_rest"
                                      << " order by  moneda,conts_doc,conta_doc,partener,data_doc,nr_doc" << accountCols
                                      << byAccount << false << "Total analitic 411.EUR";
    // The whole remainder, the part that is guarantee, and what is left without it.
    const QStringList garCols{"nr_doc", "rest_mon_com", "rest_mon_com_gar", "rest_mon_com_fara_gar"};
    QStringList withGar;
    // Rebuilds each entry of bands for these four columns, dropping the band. CR-21012|e. 91-180
    // zile|100.00 becomes CR-21012|100.00|100.00|0.00, and CR-21001|a. Nescadente|1190.00 becomes
    // CR-21001|1190.00||1190.00.
    for (const QString& b : bands) {
        const QStringList p = b.split('|');
        // The two documents whose remainder is guarantee and nothing else, so the full amount goes
        // into the guarantee column and zero into the last one.
        const bool g = p[0] == "CR-21012" || p[0] == "CR-21013";
        // Without a guarantee the third field is expected empty, not 0.00; the null string adds
        // nothing between the bars.
        withGar << p[0] + "|" + p[2] + "|" + (g ? p[2] : QString()) + "|" + (g ? "0.00" : p[2]);
    }
    // Sorted, the two guaranteed documents stand last, at positions 9 and 10. The mid() calls
    // below rely on that.
    withGar.sort();
    QTest::newRow("CLFNeincGar") << "CLFNeincGar"
                                 << "Rv_FNeincDestComD"
                                 << "FNeincGar"
                                 << "dsview_doc_com_rest"
                                 << "RvCon_view_doc_com_rest"
                                 << " order by  moneda,gr_doc,  partener, data_doc, nr_doc " << garCols << withGar
                                 << false << "Grupa documente: Factura client intern";
    // Positions 0 to 8, the documents without a guarantee.
    QStringList withoutGar = withGar.mid(0, 9);
    QTest::newRow("CLFNeincFaraGar") << "CLFNeincFaraGar"
                                     << "Rv_FNeincDestComD"
                                     << "FNeincFaraGar"
                                     << "dsview_doc_com_rest"
                                     << "RvCon_view_doc_com_rest"
                                     << " order by  moneda,gr_doc,  partener, data_doc, nr_doc " << garCols
                                     << withoutGar << false << "Facturi neincasate fara garantii pe grupe de documente";
    // Expects the same nine documents as CLFNeincFaraGar, but from a dataset and a connection of
    // its own, grouped by the document's year and month. The monthly total in the printed text
    // comes from that grouping.
    QTest::newRow("CLFNeincFaraGarLunD") << "CLFNeincFaraGarLunD"
                                         << "Rv_FNeincDestComD"
                                         << "FNeincFaraGarLunD"
                                         << "dsview_doc_com_rest_farag_l"
                                         << "RvDSCview_doc_com_rest_farag_l"
                                         << " order by  moneda,gr_doc, an_doc,luna_doc, partener, data_doc, nr_doc "
                                         << garCols << withoutGar << false << "Total luna 12";
    // mid(9) takes everything from position 9 on, which is CR-21012 and CR-21013. Both belong to
    // the partner with an apostrophe in its name, so the printed heading also shows that the name
    // comes through whole.
    QTest::newRow("CLGarNeinc") << "CLGarNeinc"
                                << "Rv_FNeincDestComD"
                                << "GarNeinc"
                                << "dsview_doc_com_rest"
                                << "RvCon_view_doc_com_rest"
                                << " order by  moneda,  partener, data_doc, nr_doc " << garCols << withGar.mid(9)
                                << false << "Client: O'BRIEN TRADING SRL";
    QTest::newRow("CLFNeincGarDestComD") << "CLFNeincGarDestComD"
                                         << "Rv_FNeincGarDestComD"
                                         << "FNeincGarDestComD"
                                         << "dsview_doc_com_rest"
                                         << "RvCon_view_doc_com_rest"
                                         << " order by moneda,loc,com_int,data_doc, nr_doc"
                                         << QStringList{"nr_doc", "com_int", "rest_mon_com_gar"}
                                         << QStringList{"CR-21012|CMD-OB1|100.00", "CR-21013|CMD-OB1|0.80"} << false
                                         << "Comanda interna: CMD-OB1";
    // With the advances: GAMMA's 500 euro stand as a negative remainder.
    QStringList advances;
    // Takes the first and the third field and skips the band: CR-21001|a. Nescadente|1190.00 gives
    // CR-21001|1190.00.
    for (const QString& b : bands)
        advances << b.section('|', 0, 0) + "|" + b.section('|', 2, 2);
    advances << "CR-21A01|-500.00";
    // The comparison is with sorted rows. In CR-21A01 the letter sorts after the digits, so the
    // advance ends up last.
    advances.sort();
    // The one row with balanceAtEnd true: this code also sets the last of the six dates in the
    // data list to the collections' end, where the other codes leave today.
    QTest::newRow("CLFNeincCliDAvans") << "CLFNeincCliDAvans"
                                       << "Rv_FNeincCliD"
                                       << "FNeincCliDAvans"
                                       << "dsview_doc_com_rest_avans"
                                       << "RvDSCview_doc_com_rest_avans"
                                       << " order by  moneda, partener, data_doc,nr_doc"
                                       << QStringList{"nr_doc", "rest_mon_com"} << advances << true
                                       << "Facturi neincasate si avansuri pe clienti - detaliat";
    // The day count is positive while the due date lies ahead and negative once it has passed, and
    // it agrees with the bands above: -16 falls in 1-30, -46 in 31-60, -77 in 61-90, -425 beyond
    // 360, while 15 and 31 are not yet due.
    QTest::newRow("CLFNeincScadente") << "CLFNeincScadente"
                                      << "Rv_FNeincCliD"
                                      << "FNeincScadente"
                                      << "dsview_doc_com_rest_scadente"
                                      << "RVDSCview_doc_com_rest_scadente"
                                      << " order by moneda,partener"
                                      << QStringList{"nr_doc", "stare", "nr_zile_pana_la_scadenta"}
                                      << QStringList{"CR-21001|Nescadent|15", "CR-21002|Scadent|-16",
                                                     "CR-21003|Scadent|-46",  "CR-21004|Scadent|-77",
                                                     "CR-21005|Scadent|-152", "CR-21006|Scadent|-305",
                                                     "CR-21007|Scadent|-425", "CR-21010|Nescadent|31",
                                                     "CR-21011|Scadent|-51",  "CR-21012|Scadent|-113",
                                                     "CR-21013|Scadent|-205"}
                                      << false << "Scadentele facturilor neincasate";
}

// Prints one code and follows it from the request through the rows, the date list and the printed
// text to the state in which the dataset is left.
void TestListClientiFNeinc::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QString, project);
    QFETCH(QString, layout);
    QFETCH(QString, dataset);
    QFETCH(QString, connection);
    QFETCH(QString, statementEnd);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    QFETCH(bool, balanceAtEnd);
    QFETCH(QString, printed);
    // Stands for a mark left behind by an earlier filtered print. No partner is chosen here, so
    // the print has to clear it; the empty Rpt_filtrat checked below proves that it did.
    core::gFiltrat = "(F)";
    TfrmListClienti_FNeinc& f = form(code);
    run(f);

    // Checked first, so that a message raised instead of a print shows its own text in the
    // failure.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, "rpt_yrk\\" + project + ".rav");
    QCOMPARE(req.layout, layout);
    // The rows are narrowed to the 2021 demo's before comparing, so other documents in the
    // database do not disturb the expected list.
    QCOMPARE(only2021(sortedRows(req.connection(connection), columns)), rows);
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QCOMPARE(req.param("ConversieLei"), QString());
    // The pointer is tested before it is used: a missing connection fails the check instead of
    // crashing the test.
    QVERIFY(req.connection("RvCon_eu") && req.connection("RvCon_eu")->rowCount() == 1);
    // The documents' and the collections' ends; today for the rest.
    const QString today = m_fx->today().toString(Qt::ISODate);
    // Six dates joined by blanks. The second is the documents' end and the fourth the collections'
    // end; the sixth follows balanceAtEnd. Today comes from the fixture, so that both sides use
    // the same day.
    QCOMPARE(
        m_fx->dataList(),
        QStringList({today, "2021-12-31", today, "2021-12-31", today, balanceAtEnd ? "2021-12-31" : today}).join(' '));
    // The same end date must also reach the report through its own connection, not just the stored
    // list.
    QCOMPARE(req.connection("RvCon_data_list")->value(0, "data_sf_f").toDate(), kEnd);
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains("Documente emise pana la 31.12.2021, incasate pana la 31.12.2021"), qPrintable(text));
    QVERIFY2(text.contains(printed), qPrintable(text));
    QVERIFY(text.contains("Total general"));
    keepPrintout(code);
    // After the print the dataset must be closed, yet it still holds its statement, which is how
    // the order clause can be read here.
    db::Dataset* ds = f.dataset(dataset);
    QVERIFY(ds && !ds->isOpen());
    // Only the tail is compared, blanks included. The rest of the statement is covered by the rows
    // it returned.
    QVERIFY2(ds->sql().endsWith(statementEnd), qPrintable(ds->sql()));
}

// Prints the same code with the lei box ticked and then without it, to show that the conversion
// does not stick to the next print.
void TestListClientiFNeinc::leiThenPlain()
{
    TfrmListClienti_FNeinc& f = form("CLFNeinc30CliD");
    // isVisibleTo asks whether the box would show when the form does, so the answer does not
    // depend on the state of the window itself.
    QVERIFY(f.chbLei->isVisibleTo(&f));
    // The caption is compared letter for letter, with the blank at its end.
    QCOMPARE(f.chbLei->text(), QString("Convesie la lei "));
    f.chbLei->setChecked(true);
    run(f);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().param("ConversieLei"), QString("-Conversie Lei-"));
    // The two euro invoices show the conversion at 4.9481: 1000.00 gives 4948.10 and 2000.00 gives
    // 9896.20.
    QStringList lei = only2021(
        sortedRows(m_fx->runner().lastRequest().connection("RvCon_view_doc_com_rest_ps"), {"nr_doc", "rest_mon_com"}));
    // The euro invoices at the rate of the end of December 2021.
    QVERIFY2(lei.contains("CR-21010|4948.10") && lei.contains("CR-21011|9896.20"), qPrintable(lei.join(',')));
    // An invoice already in lei keeps its amount.
    QVERIFY(lei.contains("CR-21001|1190.00"));
    QVERIFY(m_fx->runner().runs().last().text.contains("-Conversie Lei-"));
    QVERIFY(m_fx->runner().lastRequest().connection("Rvdsview_doc_com_rest_lei"));

    // This is the same form as f, still ticked from the first print, so the box has to be unticked
    // by hand.
    TfrmListClienti_FNeinc& plain = form("CLFNeinc30CliD");
    plain.chbLei->setChecked(false);
    run(plain);
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join('\n')));
    // The runner counts all prints of the test, so the second one brings it to 2.
    QCOMPARE(m_fx->runner().count(), 2);
    QCOMPARE(m_fx->runner().lastRequest().param("ConversieLei"), QString());
    // The euro invoice is back at its own 1000.00.
    QVERIFY(only2021(sortedRows(m_fx->runner().lastRequest().connection("RvCon_view_doc_com_rest_ps"),
                                {"nr_doc", "rest_mon_com"}))
                .contains("CR-21010|1000.00"));

    // A code without a lei variant hides the box and unticks it.
    f.chbLei->setChecked(true);
    // The tick was set through f a line earlier. Showing the form for a code without the box must
    // clear it, as the checks on g expect.
    TfrmListClienti_FNeinc& g = form("CLFNeincGar");
    QVERIFY(!g.chbLei->isVisibleTo(&g));
    QVERIFY(!g.chbLei->isChecked());
}

void TestListClientiFNeinc::periodAtFirstAndLaterShowing()
{
    // Works out the date expected on the first showing: 31 days after data_co, or after the day
    // following data_sold_initial when data_co is null, cut to the start of that month, less one
    // day. An initial balance of 2020-12-31 gives 2021-01-01, then 2021-02-01, and so 2021-01-31.
    // If the first query yields nothing, today is expected; otherwise the second reads the date.
    const QDate end = m_fx->column("select data_end from (select cast(date_trunc('month', coalesce(data_co, "
                                   "cast(data_sold_initial + interval '1 day' as date)) + 31) - interval '1 day' as "
                                   "date) as data_end from aplicatie where aplicatie = 'Contabilitate') x")
                              .value(0)
                              .isEmpty()
                          ? m_fx->today()
                          : QDate::fromString(m_fx->column("select cast(date_trunc('month', coalesce(data_co, "
                                                           "cast(data_sold_initial + interval '1 day' as date)) + 31) "
                                                           "- interval '1 day' as date) from aplicatie where "
                                                           "aplicatie = 'Contabilitate'")
                                                  .value(0),
                                              Qt::ISODate);
    // Has to be the first showing in this test, because later ones keep the dates already in the
    // boxes.
    TfrmListClienti_FNeinc& f = form("CLFNeinc30CliC");
    QCOMPARE(f.cxDateEdit1->date(), end);
    QCOMPARE(f.cxDateEdit2->date(), end);
    QCOMPARE(f.Label1->text(), QString("Data Sfarsit Document"));
    QCOMPARE(f.Label2->text(), QString("Data Sfarsit Document Financiar"));
    QCOMPARE(f.windowTitle(), QString("frmListClienti_FNeinc"));
    // Two different days, so that the checks after the next showing would notice the boxes being
    // swapped or one being copied into the other.
    f.cxDateEdit1->setDate(kEnd);
    f.cxDateEdit2->setDate(QDate(2022, 1, 15));
    // Another code on purpose: the period belongs to the form and survives a change of list.
    TfrmListClienti_FNeinc& g = form("CLFNeinc30CliD");
    QCOMPARE(g.cxDateEdit1->date(), kEnd);
    QCOMPARE(g.cxDateEdit2->date(), QDate(2022, 1, 15));
}

void TestListClientiFNeinc::boxesPerCode_data()
{
    // The three flags tell which boxes the form shows for the code. The last one stands for two
    // boxes, chp and chgrp, which eachCode's codes do not exercise but boxesPerCode() checks
    // together.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    QTest::addColumn<bool>("account");
    QTest::addColumn<bool>("partners");
    QTest::newRow("due bands in lei") << "CLFNeinc30CliC" << true << false << true;
    QTest::newRow("horizontal: no lei list") << "CLFNeinc30Orizontal" << false << false << true;
    QTest::newRow("by account") << "CLFNeincCliDCont" << false << true << true;
    QTest::newRow("guarantees") << "CLGarNeinc" << false << true << true;
    QTest::newRow("guarantees by month: no account") << "CLFNeincFaraGarLunD" << false << false << true;
    QTest::newRow("advances") << "CLFNeincCliDAvans" << false << false << true;
}

void TestListClientiFNeinc::boxesPerCode()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(bool, account);
    QFETCH(bool, partners);
    TfrmListClienti_FNeinc& f = form(code);
    QCOMPARE(f.chbLei->isVisibleTo(&f), lei);
    QCOMPARE(f.ChCont->isVisibleTo(&f), account);
    QCOMPARE(f.chp->isVisibleTo(&f), partners);
    QCOMPARE(f.chgrp->isVisibleTo(&f), partners);
    // Expected hidden for all the codes above, while the workbook box on the next line is expected
    // visible for all of them.
    QVERIFY(!f.chc->isVisibleTo(&f));
    QVERIFY(f.chbxls->isVisibleTo(&f));
    QCOMPARE(f.ChCont->text(), QString("Selectie cont contabil"));
}

void TestListClientiFNeinc::hiddenBoxIsUnticked()
{
    // A tick left on the account box by one code does not act unseen on a
    // code that hides it.
    TfrmListClienti_FNeinc& f = form("CLFNeincGar");
    // CLFNeincGar shows this box, so the tick is one a user could really leave behind.
    f.ChCont->setChecked(true);
    f.hide();
    TfrmListClienti_FNeinc& g = form("CLGarNeincTermenSc");
    QVERIFY(!g.ChCont->isVisibleTo(&g));
    QVERIFY(!g.ChCont->isChecked());
    run(g);
    // No chooser was scripted and none may have opened; an account box still acting while hidden
    // would have brought one up.
    QCOMPARE(m_script->shownNames(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    // Both guarantees are listed, so no account narrowed the print.
    QCOMPARE(only2021(sortedRows(m_fx->runner().lastRequest().connection("RVDSCdsview_rest_gar_termen_scadent"),
                                 {"nr_doc"})),
             (QStringList{"CR-21012", "CR-21013"}));
}

// ---------------------------------------------------------------------------

void TestListClientiFNeinc::accountChosenForOnePrint()
{
    // A code that offers the account box and whose list spreads over 411, 411.EUR and 267.GAR, so
    // that a narrowed print differs clearly from the full one.
    TfrmListClienti_FNeinc& f = form("CLFNeincCliDCont");
    f.ChCont->setChecked(true);
    // Scripted before run(), because the chooser opens modally inside the button's click and the
    // test gets no turn until it is closed.
    m_script->expect("TfrmSelect_Conta", [](ui::Form& form) {
        auto& c = static_cast<TfrmSelect_Conta&>(form);
        // Puts the cursor on the account to be chosen; the button then accepts the current row.
        // Both key fields are needed, as 411 has more than one analytic account.
        QVERIFY(c.dsconta_select->locate(QStringList{"conts", "conta"}, QVariantList{"411", "411.EUR"}));
        c.cxButton1->click();
    });
    run(f);
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmSelect_Conta"});
    QCOMPARE(m_fx->runner().count(), 1);
    // Of the twelve rows this code prints in full, the two on 411.EUR remain.
    QCOMPARE(only2021(sortedRows(m_fx->runner().lastRequest().connection("RvCon_view_doc_com_rest"),
                                 {"nr_doc", "conta_doc"})),
             (QStringList{"CR-21010|411.EUR", "CR-21011|411.EUR"}));
    // The account choice is not a partner choice.
    QCOMPARE(m_fx->runner().lastRequest().param("Rpt_filtrat"), QString());
    // The filter must go with the print. Left on the dataset, it would narrow the next code that
    // uses the same one, which is what the second half of this test tries.
    db::Dataset* ds = f.dataset("dsview_doc_com_rest");
    QVERIFY(!ds->isOpen() && !ds->isFiltered());

    // The next print of another code lists every account again.
    TfrmListClienti_FNeinc& g = form("CLFNeincGar");
    // The tick stays, because this code shows the box too; only a code that hides it clears it. It
    // is removed next so that no chooser opens.
    QVERIFY(g.ChCont->isChecked());
    g.ChCont->setChecked(false);
    run(g);
    QCOMPARE(m_fx->runner().count(), 2);
    // All eleven documents of this list are back, as in the CLFNeincGar row of eachCode_data().
    QCOMPARE(
        only2021(sortedRows(m_fx->runner().lastRequest().connection("RvCon_view_doc_com_rest"), {"nr_doc"})).size(),
        11);
}

void TestListClientiFNeinc::accountChooserWithoutRows_data()
{
    // The text typed into the chooser's search box, and whether it is closed with Ok or cancelled.
    // In all three cases the print should come out whole.
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("accept");
    QTest::newRow("no account begins so: Ok") << "999" << true;
    // An apostrophe would end a text literal in SQL. Here it has to count as an ordinary character
    // that matches no account, giving an empty list and no error message.
    QTest::newRow("an apostrophe is searched for as such") << "41'1" << true;
    QTest::newRow("closed without Ok") << "" << false;
}

void TestListClientiFNeinc::accountChooserWithoutRows()
{
    QFETCH(QString, search);
    QFETCH(bool, accept);
    TfrmListClienti_FNeinc& f = form("CLFNeincCliCCont");
    f.ChCont->setChecked(true);
    // Captures by reference, which holds because the handler runs inside run(f), while search and
    // accept are still alive.
    m_script->expect("TfrmSelect_Conta", [&](ui::Form& form) {
        auto& c = static_cast<TfrmSelect_Conta&>(form);
        // Setting the text narrows the chooser's list at once, so the count can be checked on the
        // next line.
        c.Edit1->setText(search);
        // An empty search leaves the accounts listed, so zero rows are expected only when
        // something was typed.
        if (!search.isEmpty())
            QCOMPARE(c.dsconta_select->recordCount(), 0);
        if (accept)
            c.cxButton1->click();
        else
            c.setModalResult(ui::ModalResult::Cancel);
    });
    run(f);
    // Unticked before the checks, since a failing QCOMPARE returns at once and skips whatever
    // follows it.
    f.ChCont->setChecked(false);
    // Nothing to narrow by: the whole list prints, not an empty one.
    QCOMPARE(m_fx->runner().count(), 1);
    // Twelve is the full account list, as in byAccount, with the 0.30 of CR-21009 in it.
    QCOMPARE(
        only2021(sortedRows(m_fx->runner().lastRequest().connection("RvCon_view_doc_com_rest"), {"nr_doc"})).size(),
        12);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // The registry's chooser keeps its search text after closing, so it is emptied here.
    auto* chooser = ui::FormRegistry::instance().get<TfrmSelect_Conta>("TfrmSelect_Conta");
    chooser->Edit1->clear();
}

// Opens the chooser directly, without a print, and compares its list with counts taken straight
// from the account table.
void TestListClientiFNeinc::accountChooserSearch()
{
    // The code is set because the chooser's Ok depends on it: the last part of the test needs one
    // whose list it does not narrow.
    m_fx->selectCode("CLFNeinc30CliD");
    auto* c = ui::FormRegistry::instance().get<TfrmSelect_Conta>("TfrmSelect_Conta");
    c->show();
    QCOMPARE(c->windowTitle(), QString("frmSelect_Conta"));
    QCOMPARE(c->Label1->text(), QString("Cautare Cont: "));
    // Kept to show later that clearing the search brings back the whole list. Discontinued
    // accounts are not offered.
    const int all = c->dsconta_select->recordCount();
    QCOMPARE(QString::number(all), m_fx->column("select count(*) from conta where not discontinued").value(0));
    // The search matches the beginning of conts, as the count with like '41%' shows.
    c->Edit1->setText("41");
    QCOMPARE(QString::number(c->dsconta_select->recordCount()),
             m_fx->column("select count(*) from conta where not discontinued and conts like '41%'").value(0));
    // Guards the loop below, which would pass without checking anything on an empty list.
    QVERIFY(c->dsconta_select->recordCount() > 0);
    for (c->dsconta_select->first(); !c->dsconta_select->eof(); c->dsconta_select->next())
        QVERIFY(c->dsconta_select->value("conts").toString().startsWith("41"));
    c->Edit1->clear();
    QCOMPARE(c->dsconta_select->recordCount(), all);
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty())
        c->grab().save(dir + "/TfrmSelect_Conta.png");
    // A code whose list it does not narrow: Ok filters nothing.
    auto* f = ui::FormRegistry::instance().get<TfrmListClienti_FNeinc>("TfrmListClienti_FNeinc");
    // The dataset is opened by hand to stand in for a print in progress; Ok must then leave it
    // unfiltered.
    db::Dataset* ds = f->dataset("dsview_doc_com_rest");
    ds->setSql("select * from view_doc_com_rest");
    ds->open();
    c->cxButton1->click();
    QVERIFY(!ds->isFiltered());
    // Opened by this test and not by the form, so the test has to close it.
    ds->close();
    c->hide();
}

// ---------------------------------------------------------------------------

void TestListClientiFNeinc::cancelledPartnerChooser_data()
{
    // Both ways out are tried, since cancelling has to stop the workbook as well as the print.
    QTest::addColumn<bool>("excel");
    QTest::newRow("print") << false;
    QTest::newRow("workbook") << true;
}

void TestListClientiFNeinc::cancelledPartnerChooser()
{
    QFETCH(bool, excel);
    TfrmListClienti_FNeinc& f = form("CLFNeinc30CliD");
    f.chp->setChecked(true);
    f.chbxls->setChecked(excel);
    const QString file = m_fx->exportDir() + "/Creante";
    // The name is answered in advance, so a missing workbook at the end is due to the cancelled
    // chooser and not to a missing file name.
    if (excel)
        m_fx->dialogs().answerFile(file);
    m_script->expect("TfrmPartener_select", test::cancel());
    // Set beforehand so that the check after the run shows the cancelled chooser clearing the
    // mark, rather than finding it empty all along.
    core::gFiltrat = "(F)";
    run(f);
    f.chp->setChecked(false);
    f.chbxls->setChecked(false);
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmPartener_select"});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(core::gFiltrat, QString());
    // The export adds .xlsx to the chosen name, so this is the file that would have appeared.
    QVERIFY(!QFile::exists(file + ".xlsx"));
    // Cancelling must not leave the list open behind it.
    QVERIFY(!f.dataset("dsview_doc_com_rest_ps")->isOpen());
}

void TestListClientiFNeinc::chosenPartnerNarrowsTheHorizontalList()
{
    TfrmListClienti_FNeinc& f = form("CLFNeinc30Orizontal");
    f.chp->setChecked(true);
    // The partner whose two documents fall in different bands, which makes the horizontal row
    // worth checking.
    m_script->expect("TfrmPartener_select", test::tickAndAccept({"O'BRIEN TRADING SRL"}));
    run(f);
    f.chp->setChecked(false);
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // The horizontal list has no project of its own here; it is printed from the one used for the
    // condensed lists by due band.
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_FNeinc30CliC.rav"));
    // A partner choice marks the print as filtered, unlike the account choice in
    // accountChosenForOnePrint().
    QCOMPARE(req.param("Rpt_filtrat"), QString("(F)"));
    // One row per partner with the bands as columns: 100.00 from CR-21012 in 91-180 days and 0.80
    // from CR-21013 in 181-360 make 100.80.
    QCOMPARE(sortedRows(req.connection("RvDSCview_doc_com_rest_ps_oriz"),
                        {"partener", "zile_91_180", "zile_181_360", "rest_mon_com"}),
             QStringList{"O'BRIEN TRADING SRL|100.00|0.80|100.80"});
    QVERIFY(m_fx->runner().runs().last().text.contains("(F)"));
}

void TestListClientiFNeinc::exportHasItsOwnList_data()
{
    // The documents are compared in the order they have in the workbook, without sorting. In the
    // second case the currency leads the order, so the euro invoices CR-21011 and CR-21010 come
    // first.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("statementEnd");
    QTest::addColumn<QStringList>("documents"); // the 2021 demo's, in the workbook's order
    // Every guarantee in the workbook, the one with 80 bani left too.
    QTest::newRow("guarantees: any remainder")
        << "CLGarNeinc30CliC"
        << "dsview_rest_gar_termen_scadent_ps"
        << "order by moneda,per_scad,partener" << QStringList{"CR-21012", "CR-21013"};
    // Once per document, on its receivable account.
    QTest::newRow("by account: no guarantee rows")
        << "CLFNeincCliCCont"
        << "dsview_doc_com_rest"
        << " order by  moneda,conts_doc,conta_doc,partener,data_doc,nr_doc"
        << QStringList{"CR-21011", "CR-21010", "CR-21007", "CR-21006", "CR-21009", "CR-21005",
                       "CR-21004", "CR-21003", "CR-21002", "CR-21001", "CR-21013", "CR-21012"};
}

void TestListClientiFNeinc::exportHasItsOwnList()
{
    QFETCH(QString, code);
    QFETCH(QString, dataset);
    QFETCH(QString, statementEnd);
    QFETCH(QStringList, documents);
    TfrmListClienti_FNeinc& f = form(code);
    f.chbxls->setChecked(true);
    // The typed name stays as it is; only the workbook is replaced.
    const QString typed = m_fx->exportDir() + "/Creante";
    // A file already stands under the typed name without an extension. The export must write
    // beside it, to the name with .xlsx added, and leave this one in place.
    QFile other(typed);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("de pastrat");
    other.close();
    m_fx->dialogs().answerFile(typed);
    run(f);
    f.chbxls->setChecked(false);
    // With the workbook box ticked nothing goes to the printer.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    QVERIFY(QFile::exists(typed));
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // Needed before rows[0] is read below.
    QVERIFY(!rows.empty());
    // Finds the column by its heading in the first row, so the test does not depend on the column
    // order. If the heading is missing, the result equals the row's size and the next check fails.
    const int nrCol = int(std::find(rows[0].begin(), rows[0].end(), QVariant("nr_doc")) - rows[0].begin());
    QVERIFY(nrCol < int(rows[0].size()));
    QStringList listed;
    // Starts at 1 to skip the headings. Documents not beginning with CR-21 are passed over, as
    // they are not part of the 2021 demo.
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].value(nrCol).toString().startsWith("CR-21"))
            listed << rows[r].value(nrCol).toString();
    QCOMPARE(listed, documents);
    db::Dataset* ds = f.dataset(dataset);
    QVERIFY(!ds->isOpen());
    // The workbook has a statement of its own: CLGarNeinc30CliC sorts by currency first here, but
    // by the guarantee's accounts when printed.
    QVERIFY2(ds->sql().endsWith(statementEnd), qPrintable(ds->sql()));
}

void TestListClientiFNeinc::codeWithoutBlockDoesNothing()
{
    // A code the catalogue routes to the form that the form does not list.
    test::execSql(m_fx->database(), "insert into raport (raport, den_raport, aplicatie, clasa) values "
                                    "('CLFNeincAltaLista', 'Alta lista', 'Clienti', 'Creante clienti')");
    // The catalogue is shown again so that it reads the row just inserted; form() could not select
    // the code otherwise.
    m_fx->raport().hide();
    m_fx->raport().show();
    // Taken before the run to show that an unknown code leaves the stored dates alone too, not
    // only the printer.
    const QString before = m_fx->dataList();
    TfrmListClienti_FNeinc& f = form("CLFNeincAltaLista");
    run(f);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->dataList(), before);
}

// ---------------------------------------------------------------------------

void TestListClientiFNeinc::routes_data()
{
    // Each row names the application and class under which the code stands in the catalogue, and
    // what pressing the catalogue's button should bring: a modal form, a message, a print, or none
    // of these when the list opens beside the catalogue.
    QTest::addColumn<QString>("aplicatie");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("clasa");
    QTest::addColumn<QString>("opened"); // the form shown modally; empty: none
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("printed"); // reports run
    QTest::newRow("unpaid documents") << "Clienti"
                                      << "CLFNeinc30CliD"
                                      << ""
                                      << "TfrmListClienti_FNeinc" << QStringList{} << 1;
    // The code lacks the CLF beginning of the other lists but must reach the same form.
    QTest::newRow("confirmation without the prefix") << "Clienti"
                                                     << "ExtrConfirmSold"
                                                     << ""
                                                     << "TfrmListClienti_FNeinc" << QStringList{} << 1;
    QTest::newRow("a customer list not in the program")
        << "Clienti"
        << "CLListaNoua"
        << ""
        << "" << QStringList{"Lista in curs de elaborare. Lista=CLListaNoua"} << 0;
    QTest::newRow("a list shown beside the catalogue") << "Clienti"
                                                       << "CLAbateriPreturi"
                                                       << ""
                                                       << "" << QStringList{} << 0;
    // Prints once without any modal form, so nobody is asked for a period.
    QTest::newRow("printed unshown") << "Clienti"
                                     << "CLFNeincCliEfecteC"
                                     << ""
                                     << "" << QStringList{} << 1;
    QTest::newRow("stock by class, shown beside the catalogue") << "Stoc"
                                                                << "LStocCrt"
                                                                << "Stocuri Curente"
                                                                << "" << QStringList{} << 0;
    QTest::newRow("accounting") << "Contabilitate"
                                << "LRegInventar"
                                << "Registre"
                                << "" << QStringList{"Functie in curs de elaborare...."} << 0;
    QTest::newRow("cost accounting, shown beside the catalogue") << "Postcalcul"
                                                                 << "LPostD"
                                                                 << "Postcalcul"
                                                                 << "" << QStringList{} << 0;
}

void TestListClientiFNeinc::routes()
{
    QFETCH(QString, aplicatie);
    QFETCH(QString, code);
    QFETCH(QString, clasa);
    QFETCH(QString, opened);
    QFETCH(QStringList, messages);
    QFETCH(int, printed);
    // Codes already in the catalogue are left as they are, so for those the name and class given
    // here have no effect.
    test::execSql(m_fx->database(), QString("insert into raport (raport, den_raport, aplicatie, clasa) values "
                                            "('%1', 'Lista %1', '%2', '%3') on conflict do nothing")
                                        .arg(code, aplicatie, clasa));
    reports::TfrmRaport& r = m_fx->raport();
    // init() set the customers' application; this puts the row's own in its place before the
    // catalogue is shown again.
    for (db::Dataset* ds : {r.dsRaport, r.dsRaport_Clasa})
        ds->setParam("aplicatie", aplicatie);
    r.hide();
    r.show();
    m_fx->selectCode(code);
    if (!opened.isEmpty()) {
        // The handler casts to this one form, so a row naming any other form in opened would need
        // a handler of its own.
        m_script->expect(opened, [](ui::Form& form) {
            auto& f = static_cast<TfrmListClienti_FNeinc&>(form);
            // run() is not used as elsewhere, because here the catalogue opens the form itself and
            // the dates can only be typed while it is modal.
            f.cxDateEdit1->setDate(kEnd);
            f.cxDateEdit2->setDate(kEnd);
            f.BitBtn2->click();
        });
    }
    r.BitBtn1->click();
    QCOMPARE(m_fx->dialogs().messages(), messages);
    // An unexpected form fails here as well: the list of forms shown must be empty, or hold
    // exactly the one named.
    QCOMPARE(m_script->shownNames(), opened.isEmpty() ? QStringList{} : QStringList{opened});
    QCOMPARE(m_fx->runner().count(), printed);
}

void TestListClientiFNeinc::screenshot()
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    // Without a folder there is nowhere to save the picture, so the test is reported as skipped
    // and not as passed.
    if (dir.isEmpty())
        QSKIP("YRK_TEST_PRINTOUTS not set");
    TfrmListClienti_FNeinc& f = form("CLFNeincGar");
    // Boxes hidden or shown for the code only ask for a new layout, which normally waits for the
    // event loop. Activating it now puts the widgets in their final places before the picture is
    // taken.
    f.layout()->activate();
    f.grab().save(dir + "/TfrmListClienti_FNeinc.png");
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// below, after the class is complete.
YRK_TEST_MAIN(TestListClientiFNeinc)
#include "tst_listclienti_fneinc.moc"
