// Inventory-object lists and movements of the demo administration office (issuers YRK and
// POPESCU ION, March 2018): each code from its row through the catalogue,
// the issuer and article picks bound as values, the date the views read,
// the per-document rows kept in a table of the listing session only, and
// the workbooks of each code's own rows.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/report/reportdata.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "reports/frmraport.h"
#include "stocklistsfixture.h"
#include "suite_lists/stock/frmlistmiscob.h"
#include "suite_lists/stock/frmlistob_inventar.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using suite_lists::TfrmListMiscOb;
using suite_lists::TfrmListOb_Inventar;
using test::pick;
using test::rowsOf;

namespace {

// Runs the inventory-object lists and the movement list from their forms and checks the conditions
// built from the picks, the rows handed to the report, the dates left in data_list and the
// workbooks. One fixture serves all the tests; init clears its recorded prints and messages, while
// the forms stay in the registry and keep their state. A test selects a code, shows the form,
// makes its picks, sets the dates and presses BitBtn2, after which there is a request at the
// runner or, with chbxls ticked, a workbook.
const QDate kMar1(2018, 3, 1);
const QDate kMar31(2018, 3, 31);

// With YRK_TEST_PRINTOUTS set, the last print-out is kept there as PDF, to
// be looked at.
void keepPrintout(const report::ReportRequest& req)
{
    const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (dir.isEmpty())
        return;
    const report::ReportProject project = report::ReportProject::load(req.project);
    // The directory is made when missing. The file is named after the layout, so a later print of
    // the same layout replaces it.
    QDir().mkpath(dir);
    QFile out(dir + "/" + req.layout + ".pdf");
    // A file that cannot be opened is passed over: keeping the print-outs does not decide whether
    // a test passes.
    if (out.open(QIODevice::WriteOnly))
        out.write(report::toPdf(report::renderReport(project.layout(req.layout), req.connections, req.params)));
}

} // namespace

// The database lives as long as the fixture, so dates a run writes to data_list are still there in
// the next test. A test therefore compares with the row it read beforehand or with dates it set
// itself.
class TestObListInventar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void pickCondition_data();
    void pickCondition();
    void showingSetsControlsForTheCode_data();
    void showingSetsControlsForTheCode();
    void eachCode_data();
    void eachCode();
    void perDocumentRowsStayInTheListingSession();
    void workbooks_data();
    void workbooks();
    void cancelledWorkbookPrintsNothing();

    void movementCondition_data();
    void movementCondition();
    void movements_data();
    void movements();
    void movementsWorkbook();
    void fromTheCatalogue_data();
    void fromTheCatalogue();

private:
    TfrmListOb_Inventar& form(const QString& code)
    {
        return m_stock->form<TfrmListOb_Inventar>(code, "TfrmListOb_Inventar");
    }
    // Sets both dates whatever the code shows. LObMarcaD, which shows neither, must leave
    // data_list as it was, and LObLaData may write the end date alone; eachCode checks both.
    void run(TfrmListOb_Inventar& f)
    {
        f.DateTimePicker1->setDate(kMar1);
        f.DateTimePicker2->setDate(kMar31);
        f.BitBtn2->click();
    }

    std::unique_ptr<test::StockListsFixture> m_stock;
    // Borrowed from m_stock, which owns it, and valid between initTestCase and cleanupTestCase.
    test::ReportsFixture* m_fx = nullptr; // m_stock's
};

// One catalogue for the whole program: each case starts with no print, no
// message and the workbook box unticked.
void TestObListInventar::initTestCase()
{
    m_stock = std::make_unique<test::StockListsFixture>();
    m_fx = &m_stock->reports();
}

void TestObListInventar::cleanupTestCase()
{
    m_fx = nullptr;
    m_stock.reset();
}

void TestObListInventar::init()
{
    m_fx->runner().clear();
    m_fx->dialogs().clear();
    // The form outlives a test, so a tick left by one that failed midway would turn the next print
    // into an export.
    if (auto* f = ui::FormRegistry::instance().get<TfrmListOb_Inventar>(QStringLiteral("TfrmListOb_Inventar")))
        f->chbxls->setChecked(false);
}

void TestObListInventar::pickCondition_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("condition");
    // Without picks the clause is still a complete one, so the statement around it keeps its
    // shape. The two trailing spaces are part of the text compared.
    QTest::newRow("nothing picked") << "emitent.emitent" << QStringList{} << "where true  ";
    // A parameter takes the column's name without its table and a number from 1: emitent.emitent
    // with two values gives :emitent1 and :emitent2. D'ANGELO is a bound value and not part of the
    // clause, so its apostrophe cannot end a literal.
    QTest::newRow("two issuers, one with an apostrophe")
        << "emitent.emitent" << QStringList{"YRK", "D'ANGELO"}
        << "where (emitent.emitent=:emitent1 or emitent.emitent=:emitent2 )";
    QTest::newRow("the summary's own issuer column")
        << "ob_inventar.emitent" << QStringList{"YRK"} << "where (ob_inventar.emitent=:emitent1 )";
    QTest::newRow("articles") << "articol" << QStringList{"Tastatura"} << "where (articol=:articol1 )";
}

void TestObListInventar::pickCondition()
{
    QFETCH(QString, column);
    QFETCH(QStringList, values);
    QFETCH(QString, condition);
    db::Params params;
    QCOMPARE(TfrmListOb_Inventar::pickCondition(column, values, params), condition);
    QStringList bound;
    for (const auto& item : params.items())
        bound << item.value.toString();
    QCOMPARE(bound, values);
}

void TestObListInventar::showingSetsControlsForTheCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    // Label2, DateTimePicker1, Label3, DateTimePicker2, lstEmitent, lstArticol, chbxls
    QTest::addColumn<QString>("shown");
    // In the last column 1 stands for a shown control: 0000101 is lstEmitent and chbxls, and
    // 0001101 of LObLaData is DateTimePicker2, lstEmitent and chbxls.
    QTest::newRow("LObMarcaD") << "LObMarcaD"
                               << "Obiecte de inventar pe marci detaliat"
                               << "0000101";
    QTest::newRow("LObArticolD") << "LObArticolD"
                                 << "Obiecte de inventar pe articole"
                                 << "0000011";
    QTest::newRow("LObMarcaC") << "LObMarcaC"
                               << "Obiecte de inventar pe locuri de munca centralizat"
                               << "0000101";
    QTest::newRow("LObBTF_SUZ") << "LObBTF_SUZ"
                                << "Bonuri de transfer obiecte de inventar"
                                << "1111100";
    QTest::newRow("LObLaData") << "LObLaData"
                               << "Obiecte de inventar la data"
                               << "0001101";
    QTest::newRow("LObInventar") << "LObInventar"
                                 << "Lista de inventariere obiecte de inventar"
                                 << "0011001";
}

void TestObListInventar::showingSetsControlsForTheCode()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    TfrmListOb_Inventar& f = form(code);
    QString seen;
    for (const char* name :
         {"Label2", "DateTimePicker1", "Label3", "DateTimePicker2", "lstEmitent", "lstArticol", "chbxls"}) {
        auto* w = f.findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(w, name);
        // Visibility is asked relative to the form, so the digits do not depend on the window
        // itself being on the screen.
        seen += w->isVisibleTo(&f) ? u'1' : u'0';
    }
    QCOMPARE(seen, shown);
    QCOMPARE(f.lblTitle->text(), title);
    const QDate co = core::gDataCoContabilitate;
    // Showing the form sets the dates to gDataCoContabilitate and to a month later less a day:
    // 2018-03-01 plus a month is 2018-04-01, less a day 2018-03-31.
    QCOMPARE(f.DateTimePicker1->date(), co);
    QCOMPARE(f.DateTimePicker2->date(), co.addMonths(1).addDays(-1));
    if (f.lstEmitent->isVisibleTo(&f))
        QCOMPARE(f.lstEmitent->findItems("POPESCU ION", Qt::MatchExactly).size(), 1);
    if (f.lstArticol->isVisibleTo(&f)) {
        // Written-off objects are not offered.
        QCOMPARE(f.lstArticol->findItems("Tastatura", Qt::MatchExactly).size(), 1);
        QCOMPARE(f.lstArticol->findItems("Lampa birou", Qt::MatchExactly).size(), 0);
    }
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty() && code == "LObBTF_SUZ")
        f.grab().save(dir + "/TfrmListOb_Inventar.png");
}

void TestObListInventar::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("dataSf"); // data_list.data_sf after the run; empty: untouched

    const QStringList obj{"emitent", "articol", "cant", "valoare"};
    const QString inv = "RvdsOb_Inventar";
    // The two keyboards are separate objects and stay two equal rows; grouping by article would
    // leave one. Quantities and values are compared as text, with their three decimals.
    QTest::newRow("LObMarcaD, nothing picked: every object held")
        << "LObMarcaD" << QStringList{} << inv << obj
        << QStringList{"POPESCU ION|Scaun birou|2.000|300.000", "POPESCU ION|Tastatura|1.000|40.000",
                       "POPESCU ION|Tastatura|1.000|40.000", "YRK|Imprimanta laser|1.000|900.000"}
        << "";
    QTest::newRow("LObMarcaD, one issuer")
        << "LObMarcaD" << QStringList{"YRK"} << inv << obj << QStringList{"YRK|Imprimanta laser|1.000|900.000"} << "";
    QTest::newRow("LObArticolD") << "LObArticolD" << QStringList{"Tastatura"} << inv << obj
                                 << QStringList{"POPESCU ION|Tastatura|1.000|40.000",
                                                "POPESCU ION|Tastatura|1.000|40.000"}
                                 << "";
    // The centralised list sums the values of the detailed one: 300 for the chairs and 40 for each
    // of the two keyboards make 380.
    QTest::newRow("LObMarcaC, an issuer picked")
        << "LObMarcaC" << QStringList{"POPESCU ION"} << "RvdsOb_InventarC" << QStringList{"cod_locm", "emitent", "suma"}
        << QStringList{"OI-ADM|POPESCU ION|380.000"} << "";
    // The same objects by document: the two keyboards come from different notes, OI-1 and OI-4,
    // and have different expiry dates.
    QTest::newRow("LObMarcaDoc") << "LObMarcaDoc" << QStringList{"POPESCU ION"} << "RvdsOb_Inventar_Doc"
                                 << QStringList{"nr_doc", "articol", "cant", "data_expirare"}
                                 << QStringList{"OI-1|Scaun birou|2.000|2023-03-05", "OI-1|Tastatura|1.000|2020-03-05",
                                                "OI-4|Tastatura|1.000|2020-04-10"}
                                 << "";
    // The note not operated and the one of April are left out.
    QTest::newRow("LObBTF_SUZ") << "LObBTF_SUZ" << QStringList{} << "RvDSC_ObInv_SUZ"
                                << QStringList{"cine_preda", "nr_doc", "scv", "articol", "cant"}
                                << QStringList{"POPESCU ION|OI-2|1.000|Imprimanta laser|1.000",
                                               "YRK|OI-1|1.000|Scaun birou|2.000", "YRK|OI-1|2.000|Tastatura|1.000"}
                                << "";
    // The keyboard YRK handed over in April was still his at the end of March.
    QTest::newRow("LObLaData") << "LObLaData" << QStringList{} << "RVDSCview_ob_inv_sold"
                               << QStringList{"emitent", "articol", "cant_sold_initial", "cant_curenta", "valoare"}
                               << QStringList{"POPESCU ION|Scaun birou|2.000|2.000|300.000",
                                              "POPESCU ION|Tastatura|1.000|2.000|40.000",
                                              "YRK|Imprimanta laser|1.000|1.000|900.000",
                                              "YRK|Tastatura|1.000|0.000|40.000"}
                               << "2018-03-31";
    // scv starts again for each issuer: 1 to 3 for POPESCU ION, then 1 for YRK. The end date is
    // written to data_list here too.
    QTest::newRow("LObInventar") << "LObInventar" << QStringList{} << inv
                                 << QStringList{"emitent", "scv", "nr_ob_inv", "articol", "cant"}
                                 << QStringList{"POPESCU ION|1.000|OI-001|Scaun birou|2.000",
                                                "POPESCU ION|2.000|OI-002|Tastatura|1.000",
                                                "POPESCU ION|3.000|OI-003|Tastatura|1.000",
                                                "YRK|1.000|OI-004|Imprimanta laser|1.000"}
                                 << "2018-03-31";
}

void TestObListInventar::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, picks);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    QFETCH(QString, dataSf);
    // dataList gives the dates parted by spaces, the end date second, at index 1. It is read
    // before the form is shown, so a date rewritten on showing is noticed as well.
    const QStringList before = m_fx->dataList().split(u' ');
    TfrmListOb_Inventar& f = form(code);
    // LObArticolD is narrowed by article, the other codes with picks by issuer.
    pick(code == "LObArticolD" ? f.lstArticol : f.lstEmitent, picks);
    run(f);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // Checked before the last request is read, since after a refusal there would be none to read.
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\rv_Ob_Inv_Evidenta.rav"));
    QCOMPARE(req.layout, code);
    keepPrintout(req);
    QCOMPARE(rowsOf(req.connection(connection), columns), rows);
    QVERIFY(req.connection("RvDseu"));
    // Picks travel as values, never inside the statement.
    const listbase::ListCode* c = f.codeFor(code);
    // Read after the run, when the statement has been built with the picks in its condition.
    const QString sql = f.dataset(c->dataset)->sql();
    for (const QString& p : picks)
        QVERIFY2(!sql.contains(p), qPrintable(sql));
    // LObInventar offers neither list of picks, so its statement is not expected to hold the
    // neutral condition.
    if (picks.isEmpty() && code != "LObInventar")
        QVERIFY2(sql.contains("where true"), qPrintable(sql));
    // Only the date the views read is rewritten.
    QStringList after = m_fx->dataList().split(u' ');
    // The row as it was, with at most the end date replaced. run sets 1 March in the form for each
    // code, so a start date written by mistake fails here.
    QStringList expected = before;
    if (!dataSf.isEmpty())
        expected[1] = dataSf;
    QCOMPARE(after, expected);
    if (code == "LObBTF_SUZ") {
        // The dates reach the report as text in the default locale's short format, so the expected
        // text is made the same way and not written out.
        QCOMPARE(req.param("dataincep"), QLocale().toString(kMar1, QLocale::ShortFormat));
        QCOMPARE(req.param("datasf"), QLocale().toString(kMar31, QLocale::ShortFormat));
    }
    const QString& text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains("Total general"), qPrintable(text));
    // The form stays open for the next code.
    QVERIFY(f.isVisible());
}

void TestObListInventar::perDocumentRowsStayInTheListingSession()
{
    TfrmListOb_Inventar& f = form("LObMarcaDoc");
    run(f);
    QCOMPARE(m_fx->runner().count(), 1);
    // pg_temp is the temporary schema of the asking session, and to_regclass gives null for a
    // missing table, which becomes '-'. The same statement can thus be put to both connections
    // without an error where the table is absent.
    const QString probe = "select coalesce(to_regclass('pg_temp.temp_ob_inventar_doc')::text, '-')";
    QCOMPARE(core::dmYRK->conYRK->scalar(probe).toString(), QString("temp_ob_inventar_doc"));
    // A second connection has a temporary schema of its own, where the table must not be found.
    const auto other = m_fx->database().connect();
    QCOMPARE(other->scalar(probe).toString(), QString("-"));
    // A second run replaces the session's rows instead of adding to them.
    run(f);
    // Five rows after two runs; had the second run added its rows to the first, there would be
    // ten.
    QCOMPARE(core::dmYRK->conYRK->scalar("select count(*) from temp_ob_inventar_doc").toInt(), 5);
}

void TestObListInventar::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rows");
    // The workbook holds the code's own rows, narrowed as picked.
    QTest::newRow("LObMarcaD, one issuer")
        << "LObMarcaD" << QStringList{"YRK"} << QStringList{"id_ob_inv", "emitent", "cod_locm"} << 1;
    QTest::newRow("LObArticolD") << "LObArticolD" << QStringList{"Tastatura"}
                                 << QStringList{"id_ob_inv", "emitent", "cod_locm"} << 2;
    QTest::newRow("LObMarcaC") << "LObMarcaC" << QStringList{"YRK"} << QStringList{"emitent", "suma", "cod_locm"} << 1;
    // Four rows here, though temp_ob_inventar_doc holds five in the test above: the workbook is
    // not a plain copy of that table.
    QTest::newRow("LObMarcaDoc: the expiry before the price")
        << "LObMarcaDoc" << QStringList{} << QStringList{"emitent", "articol", "data_expirare", "pret", "cant"} << 4;
    QTest::newRow("LObLaData") << "LObLaData" << QStringList{} << QStringList{"emitent", "articol", "pret"} << 4;
    QTest::newRow("LObInventar") << "LObInventar" << QStringList{} << QStringList{"id_ob_inv", "emitent"} << 4;
}

void TestObListInventar::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QStringList, picks);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    TfrmListOb_Inventar& f = form(code);
    pick(code == "LObArticolD" ? f.lstArticol : f.lstEmitent, picks);
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/" + code;
    // The answer is laid ready before run, because the file name is asked for while the click is
    // still being handled.
    m_fx->dialogs().answerFile(typed);
    run(f);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    QCOMPARE(int(sheet.size()), 1 + rows);
    QStringList first;
    for (const QVariant& v : sheet.front())
        first << v.toString();
    // The leading columns alone are compared: their order is fixed, while further columns may
    // follow.
    QCOMPARE(first.mid(0, header.size()), header);
}

void TestObListInventar::cancelledWorkbookPrintsNothing()
{
    TfrmListOb_Inventar& f = form("LObMarcaDoc");
    f.chbxls->setChecked(true);
    // A null name stands for a cancelled dialog.
    m_fx->dialogs().answerFile(QString());
    run(f);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // The box is offered only for codes with a workbook.
    TfrmListOb_Inventar& g = form("LObBTF_SUZ");
    QVERIFY(!g.chbxls->isVisibleTo(&g));
    // The box was ticked above for another code. Left ticked while hidden, it could send a list
    // without a workbook to the export.
    QVERIFY(!g.chbxls->isChecked());
}

// ---------------------------------------------------------------------------

void TestObListInventar::movementCondition_data()
{
    QTest::addColumn<QStringList>("handing");
    QTest::addColumn<QStringList>("receiving");
    QTest::addColumn<QString>("condition");
    QTest::newRow("nothing picked") << QStringList{} << QStringList{} << "where true  ";
    // Each side is numbered from 1 under its own column name, so the two sides cannot share a
    // parameter.
    QTest::newRow("two handing") << QStringList{"YRK", "D'ANGELO"} << QStringList{}
                                 << "where ( cine_preda=:cine_preda1 or cine_preda=:cine_preda2 )";
    QTest::newRow("receiving alone") << QStringList{} << QStringList{"YRK"}
                                     << "where ( cine_primeste=:cine_primeste1 )";
    // Values of one side are joined with or, the two sides with and: handed over by YRK, and
    // received by A or B.
    QTest::newRow("both") << QStringList{"YRK"} << QStringList{"A", "B"}
                          << "where ( cine_preda=:cine_preda1 ) and ( cine_primeste=:cine_primeste1 or "
                             "cine_primeste=:cine_primeste2 )";
}

void TestObListInventar::movementCondition()
{
    QFETCH(QStringList, handing);
    QFETCH(QStringList, receiving);
    QFETCH(QString, condition);
    db::Params params;
    QCOMPARE(TfrmListMiscOb::movementCondition(handing, receiving, params), condition);
    QStringList bound;
    for (const auto& item : params.items())
        bound << item.value.toString();
    // Values are bound in the order of the clause, the handing side first.
    QCOMPARE(bound, handing + receiving);
}

void TestObListInventar::movements_data()
{
    QTest::addColumn<QStringList>("handing");
    QTest::addColumn<QStringList>("receiving");
    QTest::addColumn<QStringList>("rows");
    // The note not operated is no movement.
    QTest::newRow("everything") << QStringList{} << QStringList{}
                                << QStringList{"OI-1|Scaun birou|YRK|POPESCU ION|300.000",
                                               "OI-1|Tastatura|YRK|POPESCU ION|40.000",
                                               "OI-2|Imprimanta laser|POPESCU ION|YRK|900.000",
                                               "OI-4|Tastatura|YRK|POPESCU ION|40.000"};
    QTest::newRow("received by YRK") << QStringList{} << QStringList{"YRK"}
                                     << QStringList{"OI-2|Imprimanta laser|POPESCU ION|YRK|900.000"};
    // YRK hands over OI-1 and OI-4 and receives OI-2, so no note meets both conditions. With or
    // between the sides all four rows would come.
    QTest::newRow("handed by YRK to YRK") << QStringList{"YRK"} << QStringList{"YRK"} << QStringList{};
}

void TestObListInventar::movements()
{
    QFETCH(QStringList, handing);
    QFETCH(QStringList, receiving);
    QFETCH(QStringList, rows);
    m_fx->selectCode("LObMiscD");
    auto* f = ui::FormRegistry::instance().get<TfrmListMiscOb>(QStringLiteral("TfrmListMiscOb"));
    // The form may still be open from an earlier test, and show() does nothing on a visible form;
    // hiding it first makes it set itself up again.
    f->hide();
    f->show();
    QCOMPARE(f->DateTimePicker1->date(), core::gDataCoContabilitate);
    pick(f->lstCine_preda, handing);
    pick(f->lstCine_primeste, receiving);
    f->DateTimePicker1->setDate(kMar1);
    // The period runs to the end of April to take in OI-4, which March alone would leave out.
    f->DateTimePicker2->setDate(QDate(2018, 4, 30));
    f->BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_ListMiscOb.rav"));
    QCOMPARE(req.layout, QString("LObMiscD"));
    keepPrintout(req);
    // The rows are sorted before comparing, so the order within the list is not tested here.
    QCOMPARE(test::sorted(
                 rowsOf(req.connection("RvdsMiscOb"), {"nr_doc", "articol", "cine_preda", "cine_primeste", "valoare"})),
             rows);
    // This list works on a period and writes both dates, where the object lists write at most the
    // end date.
    QCOMPARE(m_fx->dataList().section(u' ', 0, 1), QString("2018-03-01 2018-04-30"));
    QVERIFY(f->isVisible());
}

void TestObListInventar::movementsWorkbook()
{
    m_fx->selectCode("LObMiscD");
    auto* f = ui::FormRegistry::instance().get<TfrmListMiscOb>(QStringLiteral("TfrmListMiscOb"));
    f->hide();
    f->show();
    // POPESCU ION handed over one object in March, the printer of OI-2, so the sheet has the
    // header and one row.
    pick(f->lstCine_preda, {"POPESCU ION"});
    f->DateTimePicker1->setDate(kMar1);
    f->DateTimePicker2->setDate(kMar31);
    f->chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/LObMiscD";
    m_fx->dialogs().answerFile(typed);
    f->BitBtn2->click();
    // init unticks the box of the other form alone, so this one is unticked here, and before the
    // comparisons, as a failing QCOMPARE leaves the test at once.
    f->chbxls->setChecked(false);
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    QCOMPARE(int(sheet.size()), 2);
    QCOMPARE(sheet.at(1).at(2).toString(), QString("OI-2"));
}

void TestObListInventar::fromTheCatalogue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("next"); // a second code run from the form left open
    QTest::newRow("objects") << "LObMarcaC"
                             << "TfrmListOb_Inventar"
                             << "LObMarcaD";
    QTest::newRow("movements") << "LObMiscD"
                               << "TfrmListMiscOb"
                               << "";
}

void TestObListInventar::fromTheCatalogue()
{
    QFETCH(QString, code);
    QFETCH(QString, className);
    QFETCH(QString, next);
    reports::TfrmRaport& r = m_fx->raport();
    m_fx->selectCode(code);
    r.BitBtn1->click();
    auto* f = ui::FormRegistry::instance().get<listbase::TListForm>(className);
    // The click in the catalogue returns with the form open and not modal, which lets another code
    // be selected while the form stays there.
    QVERIFY(f && f->isVisible() && !f->isModal());
    f->BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout, code);
    if (!next.isEmpty()) {
        // The code is read as OK is pressed.
        m_fx->selectCode(next);
        // The form is not shown again, so the new selection alone changes the layout. The runner
        // is not cleared in between, hence the count of two.
        f->BitBtn2->click();
        QCOMPARE(m_fx->runner().count(), 2);
        QCOMPARE(m_fx->runner().lastRequest().layout, next);
    }
    // BitBtn3 closes the form, which the runs above left open.
    f->BitBtn3->click();
    QVERIFY(!f->isVisible());
}

YRK_TEST_MAIN(TestObListInventar)
#include "tst_oblistinventar.moc"
