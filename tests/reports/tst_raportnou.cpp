// The report launcher ("Liste Noi"): the layout each code gets, the print
// groups as the report service receives them (where, title, six dates) and
// what they write first, the refusals, the filter dialogs, the Excel-export
// forms and the journal XML.

#include "core/dmyrk.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "platform/soap/fakesoaptransport.h"
#include "reports/frmdeclintrastat.h"
#include "reports/frmexportexcel.h"
#include "reports/frmfiltru.h"
#include "reports/frmraportnou.h"
#include "reportsfixture.h"
#include "support/datetyping.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace yrk;
using reports::TfrmRaportNou;
using test::ModalScript;

namespace {

// kHead and kTail wrap a SOAP body. pdfAnswer() and the fault in printServiceFailures() are both
// built between them, so a good answer and a refused one reach the launcher in the same envelope.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)";
const QByteArray kTail = "</soap:Body></soap:Envelope>";

// Builds a successful answer whose body element is the operation name followed by "Response", e.g.
// printRaportDoiParamResponse. Callers pass the operation they expect the launcher to call, so the
// same name has to be used in both places when a report moves from one operation to the other.
QByteArray pdfAnswer(const QByteArray& operation)
{
    return kHead + "<ns2:" + operation
           + R"(Response xmlns:ns2="http://yrkWebReport/"><return>JVBERi0xLjQ=</return></ns2:)" + operation
           + "Response>" + kTail;
}

// The text of the first element named `name` in a request.
QString elementText(const QByteArray& envelope, const QString& name)
{
    // The reader compares local names, so the prefix the request uses (ns0, ns1) does not matter.
    // The search stops at the first match at whatever depth, which is enough as long as the wanted
    // element name is not used twice in an envelope.
    QXmlStreamReader xml(envelope);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            return xml.readElementText();
    }
    // A missing element has to differ from an empty one: `<titluRaport/>` gives "", and several
    // rows expect exactly that, so absence gets a text no request would carry.
    return QStringLiteral("<absent>");
}

// The form in which the request carries a date: the day with a fixed noon, so 2024-03-15 becomes
// 2024-03-15T12:00:00.000Z. The tests compare it as text, not as a moment in time.
QString noon(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T12:00:00.000Z");
}

} // namespace

// QTest calls init() before and cleanup() after each test function and each data row, so a row
// starts with its own fixture, fake transport and launcher. What the tests have in common
// afterwards is the launcher, the fake service's list of requests, the recorded dialogs and shell
// calls, and the data_list table, which holds the period the reports read.
class TestRaportNou : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layoutOfEachCode_data();
    void layoutOfEachCode();
    void rowChangeEmptiesDatesAndBoxes();
    void emptyCatalogueKeepsTheDesign();
    void withdrawnReportsAreNotOffered();
    void monthButtons();

    void printGroups_data();
    void printGroups();
    void printRequestBytes();
    void printRefusals_data();
    void printRefusals();
    void typedPeriodIsThePeriodPrinted_data();
    void typedPeriodIsThePeriodPrinted();
    void printServiceFailures_data();
    void printServiceFailures();
    void printShellErrorIsShown();
    void researchPrintBuildsTheBalanceFirst();

    void filterDialogOrderAndApostrophe();
    void filterDialogKeysReadBackAsTheyAre_data();
    void filterDialogKeysReadBackAsTheyAre();
    void filterDialogNothingChosenAndReopening();
    void accountDialogMovesEverySelectedRow();
    void researchAndAllOrdersKeepTheirOwnTables();
    void filterButtonFillsItsBoxOnlyOnOk();

    void excelJournalSearchWritesItsPeriod();
    void excelJournalRefusesEmptyDatesAndFailedWrite();
    void excelExportAndOpen();
    void excelIntrastatSnapsToTheMonth();
    void excelResearchRunsOnAResolvedPeriod();
    void excelResearchFormShowsTheRowsOfItsOwnDates();
    void excelResearchFormOpenTakesTheNextPeriod_data();
    void excelResearchFormOpenTakesTheNextPeriod();

    void journalXml();
    void journalXmlOnlyForTheJournals();

private:
    TfrmRaportNou& launcher() { return *m_launcher; }
    void select(const QString& code);
    void setToday(const QDate& d);
    QHash<QString, QString> data_list();
    // Runs on the test's own connection, outside the sessions of the program. Datasets already
    // loaded by the launcher do not see the change until they are refreshed, as select() does.
    void sql(const QString& statement) { m_conn->exec(statement); }

    // The fixture gives the database, the recorded dialogs and the fake shell. It is created first
    // and released last, because the other members are used while it stands.
    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
    std::shared_ptr<soap::FakeSoapTransport> m_fake;
    // Not owned: the form registry hands it out in init(), and cleanup() does not delete it.
    TfrmRaportNou* m_launcher = nullptr;
    std::unique_ptr<db::Connection> m_conn; // the test's own session
    // Belongs to the test object and not to a single test, so it outlives init() and cleanup(),
    // and its files stay until the whole run ends.
    QTemporaryDir m_temp;
    QByteArray m_oldTmp;
};

// The order matters: the fixture must stand before the registry, the database and the installed
// clock are used, and the fake transport must be in place before a test clicks anything that
// prints.
void TestRaportNou::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<ModalScript>();
    // These values come back in the request: printRequestBytes() expects YRK as user, kqz as
    // password and yrk1 as dataBase, so a change here must be made there too.
    core::gEmitent = "YRK";
    core::gParola = "kqz";
    core::gBazaDate = "yrk1";
    core::gProtocolRapoarte = "http";
    core::gServerRapoarte = "127.0.0.1:8081";
    // The old value is kept for cleanup(). From here Qt's temporary path, which reads TMPDIR on
    // Unix, points into the test's own directory.
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    // The pointer is shared: the SOAP layer sends through the object, while the test uses the same
    // object to queue answers beforehand and to read the requests afterwards.
    m_fake = std::make_shared<soap::FakeSoapTransport>();
    soap::setTransport(m_fake);
    m_conn = m_fx->database().connect();
    m_launcher = ui::FormRegistry::instance().get<TfrmRaportNou>("TfrmRaportNou");
    // The application name decides which catalogue rows are offered, so it is set before show().
    // emptyCatalogueKeepsTheDesign() follows the same order with a name that has no rows.
    m_launcher->paramAplicatie = "Furnizori";
    m_launcher->show();
}

// Releases in the reverse sense of init(). The transport is detached first, so that nothing
// closing later can send into this test's fake, and the test's connection is dropped before the
// fixture whose database it came from.
void TestRaportNou::cleanup()
{
    soap::setTransport(nullptr);
    qputenv("TMPDIR", m_oldTmp);
    m_conn.reset();
    m_script.reset();
    m_fx.reset();
}

// Makes `code` the launcher's current row, which is also what triggers the new layout and empties
// the boxes. Dates and filters must therefore be set after this call. The code goes into the
// statement as it stands, so it must not contain an apostrophe.
void TestRaportNou::select(const QString& code)
{
    db::Dataset& rows = *launcher().dsRaport_jr;
    if (!rows.locate("r_java_service", code)) {
        // a report the demo withdrew, offered again to test what the
        // launcher does with it where it is not
        sql("update raport_jr set discontinued = false where r_java_service = '" + code + "'");
        // The update went through another session, and the launcher's list still holds the rows it
        // loaded earlier. Without the refresh the second locate would fail.
        rows.refresh();
    }
    // Reached with the row found in the usual case, where it just locates the same row again. On a
    // miss qFail records the failure but does not leave the calling test, so the checks after
    // select() still run, against whatever row was current.
    if (!rows.locate("r_java_service", code))
        QTest::qFail(qPrintable("no launcher code " + code), __FILE__, __LINE__);
}

// Moves the program's "today" to ten o'clock on the given day. It needs the installed clock to be
// a test::FixedClock: with another type the cast gives null and the call has no object to work on.
void TestRaportNou::setToday(const QDate& d)
{
    std::dynamic_pointer_cast<test::FixedClock>(ui::installedClock())->setNow(QDateTime(d, QTime(10, 0)));
}

// Reads the first row of data_list as column name to ISO date, with "" for a null. An empty table
// gives "" for the six names as well, so two snapshots can be compared directly with QCOMPARE.
QHash<QString, QString> TestRaportNou::data_list()
{
    QHash<QString, QString> out;
    // The names must stay in the order of the select below, since they are paired with the values
    // by position.
    const QStringList names{"data_incep", "data_sf", "data_incep_f", "data_sf_f", "data_incep_bal", "data_sf_bal"};
    // concat_ws leaves out nulls, which would shift the later values to the left. With data_incep
    // null and data_sf 2024-03-31, the coalesce keeps the leading empty field, "|2024-03-31|...",
    // and split puts the date at index 1. Without it the date would be reported as data_incep.
    const QStringList values = m_fx->column(
        "select concat_ws('|', coalesce(data_incep::text, ''), coalesce(data_sf::text, ''), "
        "coalesce(data_incep_f::text, ''), coalesce(data_sf_f::text, ''), coalesce(data_incep_bal::text, ''), "
        "coalesce(data_sf_bal::text, '')) from data_list");
    const QStringList parts = values.value(0).split('|');
    for (int i = 0; i < names.size(); ++i)
        out.insert(names[i], parts.value(i));
    return out;
}

// ---------------------------------------------------------------------------

void TestRaportNou::layoutOfEachCode_data()
{
    // One row per kind of layout. `start` and `end` say whether the date boxes are visible, while
    // `datesToday` says what they hold. The two are independent: a report can hide both boxes and
    // still fill them with today.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("end");
    QTest::addColumn<bool>("monthButtons");
    QTest::addColumn<bool>("datesToday");
    // The order is the order on screen: the first name sits in the top row, the next one below it.
    // A kind not listed must be hidden.
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("period, no filter") << "rFZJurnalCumpPL" << true << true << true << false << QStringList();
    QTest::newRow("period, partners and accounts")
        << "rFZBalAvDet_ContFurnizor" << true << true << true << false << QStringList{"partener", "cont"};
    QTest::newRow("period, today") << "rStocFisaMagazie" << true << true << true << true << QStringList();
    QTest::newRow("end only") << "rFZRestPlataDet_MonedaScadenta" << false << true << true << false
                              << QStringList{"partener", "moneda"};
    // The period is not shown here but is filled with today all the same, since printing still
    // sends six dates. printGroups() checks them for this same code.
    QTest::newRow("today, hidden") << "rCLRestIncEfFinanciareDet_MonedaGrPartPart" << false << false << false << true
                                   << QStringList{"partener", "moneda", "grPartener"};
    QTest::newRow("no period") << "rCLLimitaCreditareClientDet_Part" << false << false << true << false
                               << QStringList{"partener"};
    // The longest list, which runs down to the fifth row. The test keeps a screenshot of this one.
    QTest::newRow("five filter rows") << "rStocConsumDeMaterialePeDestinatii" << true << true << true << false
                                      << QStringList{"comandaInt", "loc", "magazie", "articol", "cont"};
    QTest::newRow("research register's Excel key as its print code")
        << "frmExportExcelRegJurnal_Cercetare" << true << true << true << false << QStringList{"comanda"};
    QTest::newRow("the catalogue's purchase journal")
        << "JurnalCumparari" << true << true << true << false << QStringList();
    QTest::newRow("the catalogue's supplier balance")
        << "FurnizoriSolduri" << true << true << true << false << QStringList{"partener", "moneda"};
}

void TestRaportNou::layoutOfEachCode()
{
    QFETCH(QString, code);
    QFETCH(bool, start);
    QFETCH(bool, end);
    QFETCH(bool, monthButtons);
    QFETCH(bool, datesToday);
    QFETCH(QStringList, filters);
    setToday(QDate(2024, 4, 20));
    // Another report is made current first, so that selecting the tested code is a real change of
    // row, even if the list opened on that very code.
    select("rFZJurnalCumpCumulat");
    select(code);
    TfrmRaportNou& l = launcher();
    // isVisibleTo() asks whether the control itself is shown or hidden within the launcher, so the
    // answer does not depend on the window being exposed on the screen.
    QCOMPARE(l.cxDateEdit1->isVisibleTo(&l), start);
    QCOMPARE(l.cxDateEdit2->isVisibleTo(&l), end);
    QCOMPARE(l.btnLunaCurenta->isVisibleTo(&l), monthButtons);
    QCOMPARE(l.btnDouaLuni->isVisibleTo(&l), monthButtons);
    QCOMPARE(l.cxDateEdit1->value(), datesToday ? QDate(2024, 4, 20) : QDate());
    QCOMPARE(l.cxDateEdit2->value(), datesToday ? QDate(2024, 4, 20) : QDate());
    for (const reports::FilterKind& k : reports::filterKinds()) {
        // indexOf gives -1 for a kind that is not listed, so `row` is 0 for hidden and counts from
        // 1 for visible ones.
        const int row = filters.indexOf(k.name) + 1;
        QCOMPARE(l.filterButton(k.name)->isVisibleTo(&l), row > 0);
        QCOMPARE(l.filterEdit(k.name)->isVisibleTo(&l), row > 0);
        if (row > 0) {
            // Rows are 25 pixels apart and close up over the kinds that are not used. For "cont"
            // in second place the button is at y = 25 * 1 + 11 = 36 and its box at 25 * 1 + 13 =
            // 38.
            QCOMPARE(l.filterButton(k.name)->pos(), QPoint(274, 25 * (row - 1) + 11));
            QCOMPARE(l.filterEdit(k.name)->pos(), QPoint(399, 25 * (row - 1) + 13));
            QCOMPARE(l.filterButton(k.name)->text(), k.caption);
        }
    }
    if (code == "rStocConsumDeMaterialePeDestinatii")
        test::keepScreenshot(&l, "raportnou_consum");
}

void TestRaportNou::rowChangeEmptiesDatesAndBoxes()
{
    select("rFZBalAvDet_ContFurnizor");
    launcher().cxDateEdit1->setValue(QDate(2024, 3, 1));
    launcher().cxDateEdit2->setValue(QDate(2024, 3, 31));
    launcher().filterEdit("partener")->setText("'A'");
    launcher().puneButon("nimic", 1); // not a kind: nothing moves
    // Both reports offer the partners' box, so it stays visible across the change. The empty text
    // checked below thus comes from the change of row itself and not from the box having been
    // hidden.
    select("rFZSolduriAvansuriFurnDet_ContFurn");
    QVERIFY(launcher().cxDateEdit1->isEmpty());
    QVERIFY(launcher().cxDateEdit2->isEmpty());
    QCOMPARE(launcher().filterEdit("partener")->text(), QString());
    QVERIFY(launcher().filterEdit("partener")->isVisibleTo(&launcher()));
}

// The launcher offers the application's reports the catalogue has not
// withdrawn, and no other.
void TestRaportNou::withdrawnReportsAreNotOffered()
{
    QStringList offered;
    db::Dataset& rows = *launcher().dsRaport_jr;
    for (int r = 0; r < rows.recordCount(); ++r)
        offered << rows.valueAt(r, rows.field("r_java_service").index()).toString();
    // QStringList::sort compares code units, and the query sorts with collate "C", so both put
    // "JurnalCumparari" before "rFZ..." whatever language the database was created in. With the
    // database's default order the two lists could hold the same codes and still differ.
    offered.sort();
    const QString aplicatie = launcher().paramAplicatie;
    QCOMPARE(offered, m_fx->column("select r_java_service from raport_jr where aplicatie = '" + aplicatie
                                   + "' and not discontinued order by r_java_service collate \"C\""));
    const QStringList withdrawn =
        m_fx->column("select r_java_service from raport_jr where aplicatie = '" + aplicatie + "' and discontinued");
    // With no withdrawn report the loop below would check nothing and pass, so the demo data must
    // contain at least one.
    QVERIFY(!withdrawn.isEmpty()); // the demo withdrew some
    for (const QString& code : withdrawn)
        QVERIFY2(!offered.contains(code), qPrintable(code));
}

void TestRaportNou::emptyCatalogueKeepsTheDesign()
{
    // A launcher of its own, because the one from init() has already been shown with a real
    // application. The guard deletes it even when a failed check returns from the middle of the
    // test.
    auto* l = new TfrmRaportNou;
    const auto drop = qScopeGuard([l] { delete l; });
    l->paramAplicatie = "Nicio aplicatie";
    l->show();
    QCOMPARE(l->dsRaport_jr->recordCount(), 0);
    QVERIFY(l->cxDateEdit1->isVisibleTo(l));
    QVERIFY(l->cxDateEdit2->isVisibleTo(l));
    QStringList shown;
    for (const reports::FilterKind& k : reports::filterKinds())
        if (l->filterButton(k.name)->isVisibleTo(l))
            shown << k.name;
    // Without a current row no layout is applied, so these six are the ones the form is drawn
    // with. They appear in the order of filterKinds(), not in their order on screen.
    QCOMPARE(shown, (QStringList{"partener", "cont", "grPartener", "moneda", "loc", "grDoc"}));
    QCOMPARE(l->findChild<QLabel*>("Label1")->text(), QString("  Nicio aplicatie  "));
    // With no row there is no code to act on: the three buttons must neither call the service nor
    // open a dialog.
    l->btnPrint->click();
    l->btnExportExcel->click();
    l->btnExportXML->click();
    QVERIFY(m_fake->requests().isEmpty());
    QVERIFY(m_fx->dialogs().calls().isEmpty());
}

void TestRaportNou::monthButtons()
{
    // A day in January makes the months before it fall in the previous year, so the year has to
    // change together with the month: from January 2024 to December and then November 2023.
    setToday(QDate(2024, 1, 10));
    select("rFZRestPlataDet_MonedaScadenta");
    launcher().btnLunaCurenta->click();
    QCOMPARE(launcher().cxDateEdit1->value(), QDate(2024, 1, 1)); // hidden, yet filled
    QCOMPARE(launcher().cxDateEdit2->value(), QDate(2024, 1, 31));
    launcher().btnLunaAnterioara->click();
    QCOMPARE(launcher().cxDateEdit1->value(), QDate(2023, 12, 1));
    QCOMPARE(launcher().cxDateEdit2->value(), QDate(2023, 12, 31));
    // Despite the name, this gives one month and not a span of two: the whole of November 2023,
    // two months before the January the clock shows. The end follows the length of the month, 30
    // here and 31 above.
    launcher().btnDouaLuni->click();
    QCOMPARE(launcher().cxDateEdit1->value(), QDate(2023, 11, 1));
    QCOMPARE(launcher().cxDateEdit2->value(), QDate(2023, 11, 30));
}

// ---------------------------------------------------------------------------

void TestRaportNou::printGroups_data()
{
    // Each row gives what is typed in the launcher and then what must reach the service. Reports
    // sent with printRaportDataList carry six separate dates. Those sent with printRaportDoiParam
    // carry a title and a where text, so their `dates` list stays empty.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("filters"); // kind=text
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("where");
    // In the order data start, data end, the same pair for "Fin", then the pair for "Bal".
    // printGroups() reads them against its list of element names by position.
    QTest::addColumn<QStringList>("dates"); // the six, ISO; empty for a title-and-where report
    QTest::addColumn<QString>("dataList");  // data_incep|data_sf after, or "" when untouched

    // The two dates lie in different months and neither is at a month's edge, so a result shows
    // what it was made from: 2024-03-14 is the day before S, 2024-03-31 the end of the month of S,
    // and 2024-05-10 the end date as typed.
    const QDate s(2024, 3, 15), e(2024, 5, 10);
    // the month in Romanian whatever the workstation's language
    const QString march = "martie 2024";
    // The pattern of this report is today, S-1, today, S-1, S, E. With S on 1 March 2024 the day
    // before is 29 February, so the row also covers a leap year.
    QTest::newRow("no filter set: empty where")
        << "rFZBalAvDet_ContFurnizor" << QDate(2024, 3, 1) << QDate(2024, 3, 31) << QStringList()
        << "printRaportDataList"
        << ""
        << "" << QStringList{"2024-04-20", "2024-02-29", "2024-04-20", "2024-02-29", "2024-03-01", "2024-03-31"} << "";
    // Accounts are matched as a pair of columns against pairs of values, which is why the text in
    // the box has its own parentheses. The two spaces before "and" are part of the expected text:
    // the where is compared character by character.
    QTest::newRow("payments: partner, then the account pair")
        << "rFZBalAvDet_ContFurnizor" << s << e << QStringList{"partener='A','B'", "cont=('409','409.01')"}
        << "printRaportDataList"
        << ""
        << "where partener in ('A','B')  and (conts_avans, conta_avans) in (('409','409.01'))"
        << QStringList{"2024-04-20", "2024-03-14", "2024-04-20", "2024-03-14", "2024-03-15", "2024-05-10"} << "";
    // For this report the partners go into a case expression, and S and E are repeated unchanged
    // in the three pairs. The same partners in the row above gave a plain "partener in (...)": the
    // form belongs to the report, not to the filter.
    QTest::newRow("partner lists: the case piece, then the currency")
        << "rFZRestPlataCentr_MonedaContPart" << s << e << QStringList{"partener='A','B'", "moneda='EUR'"}
        << "printRaportDataList"
        << ""
        << "where case when partener in ('A','B') then true end  and moneda in ('EUR')"
        << QStringList{"2024-03-15", "2024-05-10", "2024-03-15", "2024-05-10", "2024-03-15", "2024-05-10"} << "";
    // Without partners the case piece drops out and the currency condition follows "where"
    // directly, with no "and" left in front of it.
    QTest::newRow("partner lists: only a currency takes the where form")
        << "rFZRestPlataCentr_MonedaContPart" << s << e << QStringList{"moneda='EUR'"} << "printRaportDataList"
        << ""
        << "where moneda in ('EUR')"
        << QStringList{"2024-03-15", "2024-05-10", "2024-03-15", "2024-05-10", "2024-03-15", "2024-05-10"} << "";
    // The fourth date is S, while the end of the other two pairs is E. This report must therefore
    // not be folded into the S, E, S, E, S, E pattern of the partner lists.
    QTest::newRow("material consumption: articles, then accounts")
        << "rStocConsumDeMaterialePeDestinatii" << s << e << QStringList{"articol='X'", "cont=('602','602.1')"}
        << "printRaportDataList"
        << ""
        << "where articol in ('X')  and (conts_db, conta_db) in (('602','602.1'))"
        << QStringList{"2024-03-15", "2024-05-10", "2024-03-15", "2024-03-15", "2024-03-15", "2024-05-10"} << "";
    // A journal lists the month of S: that month is the period it reads.
    QTest::newRow("purchase journal: month of S, its month written")
        << "rFZJurnalCumpPL" << s << e << QStringList() << "printRaportDoiParam"
        << "Jurnal cumparari " + march << " (doc.data_doc between '01.03.2024' and '31.03.2024') " << QStringList()
        << "2024-03-01|2024-03-31";
    // The third value is the day before the month of S: the month starts on 2024-03-01, so
    // data_sf_f becomes 2024-02-29. The plain journal above has two values, which means its
    // data_sf_f has to stay null.
    QTest::newRow("deductible VAT journal also writes data_sf_f")
        << "rFZJurnalCumpCuTVADeductibil" << s << e << QStringList() << "printRaportDoiParam"
        << "Jurnal pentru Cumparari cu TVA Deductibila la plata document " + march
        << " (doc.data_doc between '01.03.2024' and '31.03.2024') " << QStringList()
        << "2024-03-01|2024-03-31|2024-02-29";
    // The where covers the whole month of S, 1 to 31 March, but data_list keeps the period as
    // typed, 15 March to 10 May. The journals above write the month in both places.
    QTest::newRow("Intrastat: the month of S")
        << "rDeclaratieIntrastat" << s << e << QStringList() << "printRaportDoiParam"
        << ""
        << " where data_doc between '01.03.2024' and '31.03.2024' " << QStringList() << "2024-03-15|2024-05-10";
    // The partners are matched against the view's deb_cred column here, and the where text begins
    // and ends with a space. The period goes into data_list unchanged and does not appear in the
    // where.
    QTest::newRow("debtor balance: the partners' condition")
        << "rFinBalantaDebitoriCreditori" << s << e << QStringList{"partener='A'"} << "printRaportDoiParam"
        << ""
        << " where view_balanta_deb_cred.deb_cred in ('A') " << QStringList() << "2024-03-15|2024-05-10";
    // No dates are typed and none are required: the request goes out with the partners' condition
    // alone, and data_list is left as it was.
    QTest::newRow("credit limit: no dates, partners only") << "rCLLimitaCreditareClientDet_Part" << QDate() << QDate()
                                                           << QStringList{"partener='A'"} << "printRaportDoiParam"
                                                           << ""
                                                           << "where partener in ('A')" << QStringList() << "";
    // The boxes are hidden and no date is set by the test, so today's date comes from the launcher
    // itself when the row is selected. The filters are joined in the order partner, currency,
    // partner group.
    QTest::newRow("today, hidden: all six today, three filters")
        << "rCLRestIncEfFinanciareDet_MonedaGrPartPart" << QDate() << QDate()
        << QStringList{"partener='A'", "moneda='EUR'", "grPartener='G'"} << "printRaportDataList"
        << ""
        << "where case when partener in ('A') then true end  and moneda in ('EUR')  and gr_partener in ('G')"
        << QStringList{"2024-04-20", "2024-04-20", "2024-04-20", "2024-04-20", "2024-04-20", "2024-04-20"} << "";
    // the rests are taken at the end date asked: S-1 is that date
    QTest::newRow("end only: the rests at the end date")
        << "rFZRestPlataDet_MonedaScadenta" << QDate() << QDate(2024, 3, 31) << QStringList() << "printRaportDataList"
        << ""
        << "" << QStringList{"2024-04-20", "2024-03-31", "2024-04-20", "2024-03-31", "2024-04-01", "2024-03-31"} << "";
}

void TestRaportNou::printGroups()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, filters);
    QFETCH(QString, operation);
    QFETCH(QString, title);
    QFETCH(QString, where);
    QFETCH(QStringList, dates);
    QFETCH(QString, dataList);
    setToday(QDate(2024, 4, 20));
    // Nulls are the mark for "not written". A report that must leave data_list alone is recognised
    // afterwards by data_incep still being null, which would not work with a period left there by
    // the fixture.
    sql("update data_list set data_incep = null, data_sf = null, data_sf_f = null");
    select(code);
    // An invalid date means that the test types nothing, and the box keeps what selecting the row
    // put in it: empty, or today. In the end-only row the start stays empty, and the launcher
    // works from the day after the end, 2024-04-01 for an end of 2024-03-31.
    if (start.isValid())
        launcher().cxDateEdit1->setValue(start);
    if (end.isValid())
        launcher().cxDateEdit2->setValue(end);
    // The text is split at the first "=" and whatever follows it is kept whole, so a filter text
    // may itself contain the sign.
    for (const QString& f : filters)
        launcher().filterEdit(f.section('=', 0, 0))->setText(f.section('=', 1));
    // Queued before the click, because the answer is needed while the click is still being
    // handled.
    m_fake->answer(pdfAnswer(operation.toLatin1()));

    launcher().btnPrint->click();

    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fake->requests().size(), 1);
    const QByteArray sent = m_fake->lastRequest().envelope;
    // The operation's prefix is not fixed by this test, so several spellings are accepted.
    // printRequestBytes() is the test that holds the exact form.
    QVERIFY2(sent.contains("<ns0:" + operation.toLatin1()) || sent.contains(":" + operation.toLatin1() + " ")
                 || sent.contains(":" + operation.toLatin1() + ">"),
             sent.constData());
    QCOMPARE(elementText(sent, "reportName"), code);
    // The two operations name the same things differently: whereClause and titluRaport in one,
    // pWhere and pTitluRaport in the other. Currency, rate and the six dates are checked for the
    // first one.
    if (operation == "printRaportDataList") {
        QCOMPARE(elementText(sent, "whereClause"), where);
        QCOMPARE(elementText(sent, "titluRaport"), title);
        QCOMPARE(elementText(sent, "monedaRaportare"), QString("Lei"));
        QCOMPARE(elementText(sent, "cursRaportare"), QString("1"));
        const QStringList names{"dataIncep", "dataSf", "dataIncepFin", "dataSfFin", "dataIncepBal", "dataSfBal"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(elementText(sent, names[i]), noon(QDate::fromString(dates[i], Qt::ISODate)));
    } else {
        QCOMPARE(elementText(sent, "pWhere"), where);
        QCOMPARE(elementText(sent, "pTitluRaport"), title);
    }
    // A successful print ends with one call to the shell, on a PDF file named after the report's
    // code.
    QCOMPARE(m_fx->lists().shell().calls().size(), 1);
    QVERIFY(m_fx->lists().shell().calls().value(0).file.endsWith(code + ".pdf"));
    const QHash<QString, QString> dl = data_list();
    if (dataList.isEmpty()) {
        QCOMPARE(dl.value("data_incep"), QString());
    } else {
        const QStringList parts = dataList.split('|');
        QCOMPARE(dl.value("data_incep"), parts[0]);
        QCOMPARE(dl.value("data_sf"), parts[1]);
        // value(2) gives "" for rows with two parts, so for those this line checks that data_sf_f
        // was not written.
        QCOMPARE(dl.value("data_sf_f"), parts.value(2));
    }
    // The wait cursor must be gone by the time the click returns. A leftover override would stay
    // on the whole application, and the refusal and failure tests check the same.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Holds the whole envelope, where printGroups() reads single elements. Inside accessPoint and
// paramDataList the elements come in alphabetical order, an empty title is written as
// `<titluRaport/>`, and the doubled apostrophe of the filter passes through unchanged. A change in
// the order of the elements fails here first.
void TestRaportNou::printRequestBytes()
{
    setToday(QDate(2024, 4, 20));
    select("rFZSolduriAvansuriFurnDet_ContFurn");
    launcher().cxDateEdit1->setValue(QDate(2024, 3, 1));
    launcher().cxDateEdit2->setValue(QDate(2024, 3, 31));
    launcher().filterEdit("partener")->setText("'O''NEIL'");
    m_fake->answer(pdfAnswer("printRaportDataList"));
    launcher().btnPrint->click();
    QCOMPARE(m_fake->requests().size(), 1);
    const QByteArray expected =
        R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">)"
        R"(<soap:Body><ns1:printRaportDataList xmlns:ns1="http://yrkWebReport/"><accessPoint><dataBase>yrk1</dataBase>)"
        R"(<fileType>pdf</fileType><password>kqz</password><reportName>rFZSolduriAvansuriFurnDet_ContFurn</reportName>)"
        R"(<user>YRK</user></accessPoint><paramDataList><cursRaportare>1</cursRaportare>)"
        R"(<dataIncep>2024-03-01T12:00:00.000Z</dataIncep><dataIncepBal>2024-03-01T12:00:00.000Z</dataIncepBal>)"
        R"(<dataIncepFin>2024-03-01T12:00:00.000Z</dataIncepFin><dataSf>2024-03-31T12:00:00.000Z</dataSf>)"
        R"(<dataSfBal>2024-03-31T12:00:00.000Z</dataSfBal><dataSfFin>2024-03-31T12:00:00.000Z</dataSfFin>)"
        R"(<monedaRaportare>Lei</monedaRaportare><titluRaport/>)"
        R"(<whereClause>where partener in ('O''NEIL')</whereClause></paramDataList></ns1:printRaportDataList>)"
        R"(</soap:Body></soap:Envelope>)";
    const QString sent = QString::fromUtf8(m_fake->lastRequest().envelope);
    QVERIFY2(sent == QString::fromUtf8(expected), qPrintable(sent));
    // In milliseconds: 600000 / 1000 / 60 gives ten minutes, the time a report is allowed to take.
    QCOMPARE(m_fake->lastRequest().timeoutMs, 600000);
}

// The period typed as the clerk types it (over a period of November, or into
// empty boxes) is the period the purchase journal is printed for and writes.
void TestRaportNou::typedPeriodIsThePeriodPrinted_data()
{
    QTest::addColumn<bool>("empty"); // the boxes start empty, else they hold November 2026
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message"); // empty: printed for May 2026
    // The box holds a day in November, which has no 31st, so the typed text has to be taken as a
    // whole. Joining the new day to the old month would give 31.11.2026 and refuse a valid date.
    QTest::newRow("31 May over 30 November") << false << "01.05.2026"
                                             << "31.05.2026"
                                             << "";
    QTest::newRow("digits over November") << false << "01052026"
                                          << "31052026"
                                          << "";
    QTest::newRow("into empty boxes") << true << "01.05.2026"
                                      << "31.05.2026"
                                      << "";
    QTest::newRow("digits into empty boxes") << true << "01052026"
                                             << "31052026"
                                             << "";
    // One-digit day and month, a two-digit year and slashes lead to the same dates: "1.5.26" must
    // be read as 1 May 2026.
    QTest::newRow("slashes and a short year") << true << "1.5.26"
                                              << "31/05/2026"
                                              << "";
    // The start is valid and is accepted. The end does not exist in the calendar and must be
    // refused by name of the field, not moved to 30 November or 1 December.
    QTest::newRow("31 November") << false << "01.05.2026"
                                 << "31.11.2026"
                                 << "'31.11.2026' nu este o data valida pentru campul DataSfarsit";
    QTest::newRow("letters into an empty box") << true << "01.05.2026"
                                               << "mai"
                                               << "'mai' nu este o data valida pentru campul DataSfarsit";
}

void TestRaportNou::typedPeriodIsThePeriodPrinted()
{
    QFETCH(bool, empty);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    // December is neither the month typed nor the one the boxes hold, so a period taken from the
    // clock by mistake would show up as a third month.
    setToday(QDate(2026, 12, 15));
    sql("update data_list set data_incep = null, data_sf = null, data_sf_f = null");
    select("rFZJurnalCumpPL");
    // Set after select(), which empties the boxes. A null date leaves a box empty, so both
    // starting states go through the same two lines.
    launcher().cxDateEdit1->setValue(empty ? QDate() : QDate(2026, 11, 1));
    launcher().cxDateEdit2->setValue(empty ? QDate() : QDate(2026, 11, 30));

    test::typeDate(launcher().cxDateEdit1, start);
    test::typeDate(launcher().cxDateEdit2, end);
    // The refusal comes from the typing itself: the print button has not been clicked yet at this
    // point. The start, typed first, has already become 1 May in the refused rows too.
    if (!message.isEmpty()) {
        // the box keeps what it held, and nothing was asked or written
        QCOMPARE(m_fx->dialogs().messages(), QStringList{message});
        QCOMPARE(launcher().cxDateEdit1->value(), QDate(2026, 5, 1));
        QCOMPARE(launcher().cxDateEdit2->value(), empty ? QDate() : QDate(2026, 11, 30));
        QCOMPARE(m_fake->requests().size(), 0);
        QCOMPARE(data_list().value("data_incep"), QString());
        return;
    }
    m_fake->answer(pdfAnswer("printRaportDoiParam"));
    launcher().btnPrint->click();

    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fake->requests().size(), 1);
    // The pair typed is exactly the month of May, so the journal's move to the month of S changes
    // nothing and the text shows the dates as they were typed.
    QCOMPARE(elementText(m_fake->lastRequest().envelope, "pWhere"),
             QString(" (doc.data_doc between '01.05.2026' and '31.05.2026') "));
    QCOMPARE(data_list().value("data_incep"), QString("2026-05-01"));
    QCOMPARE(data_list().value("data_sf"), QString("2026-05-31"));
    test::keepScreenshot(&launcher(), QStringLiteral("raportnou-perioada"));
}

void TestRaportNou::printRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // `kind` names the one filter box to fill and `text` what is typed in it. An empty kind means
    // that no box is touched.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: nothing shown
    const QDate s(2024, 3, 1), e(2024, 3, 31);
    QTest::newRow("empty start") << "rFZJurnalCumpPL" << QDate() << e << ""
                                 << ""
                                 << "Data de inceput trebuie completata...";
    QTest::newRow("empty end") << "rFZJurnalCumpPL" << s << QDate() << ""
                               << ""
                               << "Data de sfarsit trebuie completata...";
    // The two dates of the other rows, handed over in reverse: the start is 31 March and the end 1
    // March.
    QTest::newRow("a period upside down") << "rCoBalanta_A" << e << s << ""
                                          << ""
                                          << "Data de inceput trebuie sa fie anterioara datei de sfarsit";
    // The code is in the catalogue and can be selected, and its Excel form works, as
    // excelResearchRunsOnAResolvedPeriod() shows. The print button answers with the way to get the
    // report instead of asking the service for it.
    QTest::newRow("a report that is only an Excel export")
        << "frmExportExcelRegJurnal_Cercetare" << s << e << ""
        << ""
        << "Raportul \"frmExportExcelRegJurnal_Cercetare\" nu are forma tiparita: se obtine doar prin exportul in "
           "Excel (butonul \"ExportExcel\").";
    // The text holds words outside the quotes, so it is no list of quoted values separated by
    // commas. It is turned away whole, with an example of the form wanted, and no part of it
    // reaches a where clause.
    QTest::newRow("a typed word in the partners' box")
        << "rFZBalAvDet_ContFurnizor" << s << e << "partener"
        << "ALFA') or true or ('"
        << "Filtrul \"parteneri selectati\" trebuie sa contina valori intre apostrofuri despartite prin virgula, "
           "de exemplu 'A','B'. Raportul nu a fost cerut.";
    // '401' would do for a filter on one column, but accounts are compared as pairs, so the same
    // text that suits another box is refused in this one.
    QTest::newRow("an account without its pair")
        << "rFZBalAvDet_ContFurnizor" << s << e << "cont"
        << "'401'"
        << "Filtrul \"conturi selectate\" trebuie sa contina perechi de conturi intre paranteze, de exemplu "
           "('401','401.01'). Raportul nu a fost cerut.";
}

void TestRaportNou::printRefusals()
{
    QFETCH(QString, code);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The period is normally written before the service is called, so this snapshot shows that a
    // refusal comes earlier still: the six dates must be the same afterwards.
    const QHash<QString, QString> before = data_list();
    select(code);
    launcher().cxDateEdit1->setValue(start);
    launcher().cxDateEdit2->setValue(end);
    if (!kind.isEmpty())
        launcher().filterEdit(kind)->setText(text);
    launcher().btnPrint->click();
    // One message and no more: the checks stop at the first thing wrong instead of reporting
    // several in a row.
    QCOMPARE(m_fx->dialogs().messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(m_fake->requests().isEmpty());
    QVERIFY(m_fx->lists().shell().calls().isEmpty());
    QCOMPARE(data_list(), before);
    if (!kind.isEmpty())
        QCOMPARE(launcher().filterEdit(kind)->text(), text); // the typing stays
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestRaportNou::printServiceFailures_data()
{
    QTest::addColumn<int>("failure"); // 0 fault, 1 broken answer, 2 time-out
    QTest::newRow("the service's fault") << 0;
    QTest::newRow("an answer that is no envelope") << 1;
    QTest::newRow("no answer in time") << 2;
}

void TestRaportNou::printServiceFailures()
{
    QFETCH(int, failure);
    select("rFZJurnalCumpPL");
    launcher().cxDateEdit1->setValue(QDate(2024, 3, 1));
    launcher().cxDateEdit2->setValue(QDate(2024, 3, 31));
    // Three different ways to fail: a well-formed envelope with a fault inside, an answer that is
    // not SOAP at all, and an exception from the transport with no answer. The launcher must bring
    // them to the same end: one error dialog, no file opened, the cursor restored.
    if (failure == 0)
        m_fake->answer(kHead
                       + "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Raportul nu exista</faultstring>"
                         "</soap:Fault>"
                       + kTail);
    else if (failure == 1)
        m_fake->answer("<html>502 Bad Gateway</html>");
    else
        m_fake->fail(soap::TransportError(soap::TransportError::Timeout, "Serviciul nu a raspuns la timp."));
    launcher().btnPrint->click();
    // One request even after the time-out: a failed print is not sent again.
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("error"));
    // The service's own words are checked in the case of a fault, the one failure where it sent
    // some. The clerk must see them in the message.
    if (failure == 0)
        QVERIFY(m_fx->dialogs().lastMessage().contains("Raportul nu exista"));
    QVERIFY(m_fx->lists().shell().calls().isEmpty());
    QVERIFY(!QGuiApplication::overrideCursor());
    // the period went in before the call and stays
    QCOMPARE(data_list().value("data_incep"), QString("2024-03-01"));
}

void TestRaportNou::printShellErrorIsShown()
{
    select("rFZJurnalCumpPL");
    launcher().cxDateEdit1->setValue(QDate(2024, 3, 1));
    launcher().cxDateEdit2->setValue(QDate(2024, 3, 31));
    m_fake->answer(pdfAnswer("printRaportDoiParam"));
    // The service answers well here, so the error can come only from opening the file. The message
    // starts with the text for the shell's code 2 and also names the file, which tells the clerk
    // which report was not opened.
    m_fx->lists().shell().setResult(2);
    launcher().btnPrint->click();
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("error"));
    QVERIFY2(m_fx->dialogs().lastMessage().startsWith(core::TfrmProcedures::shellErrorText(2)),
             qPrintable(m_fx->dialogs().lastMessage()));
    QVERIFY(m_fx->dialogs().lastMessage().contains("rFZJurnalCumpPL.pdf"));
}

void TestRaportNou::researchPrintBuildsTheBalanceFirst()
{
    // The research orders hang under CERCETARE through com_int_sup. CERC-P1 is the child that will
    // carry the amounts, and the parent has to be inserted first as the row it refers to.
    sql("insert into com_int (com_int, den_comanda, discontinued) values ('CERCETARE', 'Cercetare', false)");
    sql("insert into com_int (com_int, den_comanda, com_int_sup, discontinued) "
        "values ('CERC-P1', 'Proiect 1', 'CERCETARE', false)");
    // Moves one existing position of a FactFI document that is not cancelled onto the project. The
    // order by with limit 1 picks the same position on each run, and the four columns together
    // identify it.
    sql("update doc_poz set com_int = 'CERC-P1' where (data_doc, tip_doc, nr_doc, scv) = "
        "(select p.data_doc, p.tip_doc, p.nr_doc, p.scv from doc_poz p join doc d using (data_doc, tip_doc, nr_doc) "
        "where d.tip_doc = 'FactFI' and d.data_anulare is null order by p.data_doc, p.nr_doc, p.scv limit 1)");
    // The month to print is taken from the position just moved, so the test does not depend on
    // fixed dates in the demo data. The check below stops the test if no position was found.
    const QString day =
        m_fx->column("select to_char(min(data_doc), 'YYYY-MM-DD') from doc_poz where com_int = 'CERC-P1'").value(0);
    QVERIFY(QDate::fromString(day, Qt::ISODate).isValid());
    const QDate d = QDate::fromString(day, Qt::ISODate);
    select("rCoBal_Cercetare");
    launcher().cxDateEdit1->setValue(QDate(d.year(), d.month(), 1));
    launcher().cxDateEdit2->setValue(QDate(d.year(), d.month(), d.daysInMonth()));
    launcher().filterEdit("comanda")->setText("'CERC-P1'");
    m_fake->answer(pdfAnswer("printRaportDataList"));
    launcher().btnPrint->click();
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().lastMessage()));
    // This report puts the column in parentheses, unlike the filters in printGroups(), and the
    // text is compared as it stands.
    QCOMPARE(elementText(m_fake->lastRequest().envelope, "whereClause"), QString("where (com_int) in ('CERC-P1')"));
    // The table is not filled by the test, so the row for CERC-P1 is there because the print built
    // it. The service would read that table, so the balance has to be in it before the request
    // goes out.
    QCOMPARE(m_fx->column("select count(*) from abalanta_cercetare_final where com_int = 'CERC-P1' and rulaj_deb > 0"),
             QStringList{"1"});
    QCOMPARE(m_fx->column("select to_char(data_incep, 'YYYY-MM-DD') from abalanta_cercetare_final limit 1"),
             QStringList{QDate(d.year(), d.month(), 1).toString(Qt::ISODate)});
}

// ---------------------------------------------------------------------------

namespace {

// The registry gives the same window for the same name, so a selection made in one call of
// dialog() can still be there in the next one within a test.
reports::TfrmFiltru* dialog(const QString& name)
{
    return ui::FormRegistry::instance().get<reports::TfrmFiltru>(name);
}

// Puts the cursor of the grid's dataset on the row with this key, which is the row the add and
// remove buttons then move. When the key is missing the check returns from this helper and not
// from the test, which goes on with the failure recorded.
void focus(grid::DataGrid* g, const QString& field, const QString& key)
{
    db::Dataset* ds = g->dataset();
    QVERIFY2(ds->locate(field, key), qPrintable(key));
}

} // namespace

void TestRaportNou::filterDialogOrderAndApostrophe()
{
    sql("insert into partener (partener) values ('O''NEIL SRL')");
    reports::TfrmFiltru* d = dialog("TfrmFiltruPartener");
    // Reads the list again from the nomenclature, so that the partner inserted above is in it.
    d->requery();
    d->show();
    QCOMPARE(d->windowTitle(), QString("frmFiltruPartener"));
    const QStringList all = m_fx->column("select partener from partener order by partener");
    QCOMPARE(d->dsTemp->recordCount(), all.size());
    // chosen out of order, handed back in key order
    for (const QString& key : {all[2], QString("O'NEIL SRL"), all[0]}) {
        focus(d->gridDisponibile, "partener", key);
        d->btnAdauga->click();
    }
    // Rows are moved between the two lists and not copied: what the selection gains, the available
    // list loses.
    QCOMPARE(d->dsTempSel->recordCount(), 3);
    QCOMPARE(d->dsTemp->recordCount(), all.size() - 3);
    // one back again
    focus(d->gridSelectate, "partener", all[2]);
    d->btnScoate->click();
    QCOMPARE(d->dsTemp->recordCount(), all.size() - 2);
    d->btnOK->click();
    // The third key went back, so two remain. They are sorted and then quoted, with the apostrophe
    // doubled, which makes O'NEIL SRL into 'O''NEIL SRL'.
    QStringList expected{all[0], "O'NEIL SRL"};
    std::sort(expected.begin(), expected.end());
    for (QString& k : expected)
        k = "'" + k.replace("'", "''") + "'";
    QCOMPARE(d->result(), expected.join(','));
    // The result is also published as a property of the form, under a name of its own, and must
    // stay equal to result().
    QCOMPARE(d->property("vParteneriSelectati").toString(), expected.join(','));
    // With false the check wants a list of single values. accountDialogMovesEverySelectedRow()
    // passes true for pairs.
    QVERIFY(reports::isLiteralList(d->result(), false));
}

void TestRaportNou::filterDialogKeysReadBackAsTheyAre_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("literal");
    // The C++ source doubles the backslash. The key itself is A\B SRL, and the literal keeps that
    // one backslash as it is, since PostgreSQL's standard strings do not treat it as an escape.
    QTest::newRow("backslash") << "A\\B SRL"
                               << "'A\\B SRL'";
    // The apostrophe is doubled and the backslash before it is left alone. The two rules must not
    // mix: C\'D becomes 'C\''D'.
    QTest::newRow("backslash before an apostrophe") << "C\\'D SRL"
                                                    << "'C\\''D SRL'";
    // The backslash stands right before the closing quote, where a reader that takes it for an
    // escape would run past the end of the literal.
    QTest::newRow("trailing backslash") << "E SRL\\"
                                        << "'E SRL\\'";
}

void TestRaportNou::filterDialogKeysReadBackAsTheyAre()
{
    QFETCH(QString, key);
    QFETCH(QString, literal);
    // The key is bound as a parameter, so it reaches the table without going through the quoting
    // this test is about.
    m_conn->exec("insert into partener (partener) values (:p)", {{"p", key}});
    reports::TfrmFiltru* d = dialog("TfrmFiltruPartener");
    d->requery();
    d->show();
    focus(d->gridDisponibile, "partener", key);
    d->btnAdauga->click();
    d->btnOK->click();
    QCOMPARE(d->result(), literal);
    // The launcher takes it, and the server reads it back as the key.
    QVERIFY(reports::isLiteralList(d->result(), false));
    // The result is put into a real query: the server must find exactly the one key, which shows
    // that the literal stands for the same text and not just that it looks right.
    QCOMPARE(m_fx->column("select partener from partener where partener in (" + d->result() + ")"), QStringList{key});
}

void TestRaportNou::filterDialogNothingChosenAndReopening()
{
    reports::TfrmFiltru* d = dialog("TfrmFiltruMoneda");
    d->show();
    // Nothing chosen is a valid answer: OK gives an empty text, which for the launcher means no
    // condition on the currency.
    d->btnOK->click();
    QCOMPARE(d->result(), QString());
    d->show();
    focus(d->gridDisponibile, "moneda", "EUR");
    d->btnAdauga->click();
    d->btnOK->click();
    QCOMPARE(d->result(), QString("'EUR'"));
    // OK hides the window and closes the dataset of the selection. The chosen rows must therefore
    // be kept somewhere other than in the open dataset, as the reopening below shows.
    QVERIFY(!d->isVisible());
    QVERIFY(!d->dsTempSel->isOpen());
    // reopened: the selection is still there
    d->show();
    QCOMPARE(test::rows(*d->dsTempSel, {"moneda"}), QStringList{"EUR"});
    d->btnOK->click();
    QCOMPARE(d->result(), QString("'EUR'"));
    // "Requery" starts again from the nomenclature
    d->show();
    d->btnRequery->click();
    QCOMPARE(d->dsTempSel->recordCount(), 0);
    QCOMPARE(d->dsTemp->recordCount(), m_fx->column("select count(*) from moneda").value(0).toInt());
}

void TestRaportNou::accountDialogMovesEverySelectedRow()
{
    reports::TfrmFiltru* d = dialog("TfrmFiltruCont");
    d->show();
    // Taken in descending order of conts, so the order of choosing differs from the order in which
    // the result must come back.
    const QStringList keys = m_fx->column("select conts || '|' || conta from conta order by conts desc, conta limit 3");
    QCOMPARE(keys.size(), 3);
    auto* view = d->gridDisponibile->view();
    // A row may already be selected when the dialog opens. It would be moved together with the
    // three wanted and make the count four.
    view->selectionModel()->clearSelection();
    for (const QString& k : keys) {
        for (int r = 0; r < d->gridDisponibile->recordCount(); ++r) {
            const QModelIndex idx = d->gridDisponibile->model()->index(r, 0);
            // The grid's rows and the dataset's rows are numbered separately, so the index is
            // translated first. A negative answer means that no record stands behind that grid
            // row, and it is skipped.
            const int row = d->gridDisponibile->model()->datasetRow(idx);
            if (row < 0)
                continue;
            // Columns 0 and 1 are compared as conts and conta: an account is known by the pair, so
            // the second one alone would not identify the row.
            const QString key = d->dsTemp->valueAt(row, 0).toString() + '|' + d->dsTemp->valueAt(row, 1).toString();
            if (key == k)
                view->selectionModel()->select(idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    d->btnAdauga->click();
    QCOMPARE(d->dsTempSel->recordCount(), 3);
    // The move must carry the account's name as well as its two key columns. An empty den_conta in
    // the selection would mean that just the key was copied.
    QVERIFY(!test::rows(*d->dsTempSel, {"den_conta"}).contains(QString()));
    d->btnOK->click();
    QStringList pairs;
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // A key such as "401|401.01" is cut at the first bar and becomes ('401','401.01'), the form
    // the launcher asks for in its refusal message.
    for (const QString& k : sorted)
        pairs << "('" + k.section('|', 0, 0) + "','" + k.section('|', 1) + "')";
    QCOMPARE(d->result(), pairs.join(','));
    QVERIFY(reports::isLiteralList(d->result(), true));
}

void TestRaportNou::researchAndAllOrdersKeepTheirOwnTables()
{
    sql("insert into com_int (com_int, den_comanda, discontinued) values ('CERCETARE', 'Cercetare', false)");
    sql("insert into com_int (com_int, den_comanda, com_int_sup, discontinued) "
        "values ('CERC-P1', 'Proiect 1', 'CERCETARE', false)");
    reports::TfrmFiltru* research = dialog("TfrmFiltruComInt");
    research->show();
    // The research dialog lists the orders under CERCETARE, not CERCETARE itself. The other
    // dialog, opened below, counts the whole com_int table.
    QCOMPARE(test::rows(*research->dsTemp, {"com_int"}), QStringList{"CERC-P1"});
    focus(research->gridDisponibile, "com_int", "CERC-P1");
    research->btnAdauga->click();
    research->close();
    reports::TfrmFiltru* all = dialog("TfrmFiltruComenziInt");
    all->show();
    QCOMPARE(all->dsTemp->recordCount(), m_fx->column("select count(*) from com_int").value(0).toInt());
    // Both dialogs work on the key com_int, and the first one holds a selection at this moment. An
    // empty selection here shows that the tables behind the two windows are separate.
    QCOMPARE(all->dsTempSel->recordCount(), 0);
    all->close();
    research->show();
    // The one project is still on the selected side, so nothing is left to choose from. Closing
    // without OK has kept the choice, and opening the other dialog in between has not disturbed
    // it.
    QCOMPARE(test::rows(*research->dsTemp, {"com_int"}), QStringList());
    research->btnOK->click();
    QCOMPARE(research->result(), QString("'CERC-P1'"));
}

void TestRaportNou::filterButtonFillsItsBoxOnlyOnOk()
{
    select("rFZPlatiInPerDer_MonedaFurnizor");
    // The handler is registered before the click, because the dialog is modal: the click does not
    // return until the dialog closes, and the handler is what drives it meanwhile.
    m_script->expect("TfrmFiltruMoneda", [](ui::Form& f) {
        auto& d = static_cast<reports::TfrmFiltru&>(f);
        d.dsTemp->locate("moneda", "USD");
        d.btnAdauga->click();
        d.btnOK->click();
    });
    launcher().filterButton("moneda")->click();
    QCOMPARE(launcher().filterEdit("moneda")->text(), QString("'USD'"));
    // a new script: the dialog is the same window as the first time
    m_script = std::make_unique<ModalScript>();
    // Closed without OK. USD is still selected inside the dialog, but the launcher must keep its
    // box as it was and not fill or empty it.
    m_script->expect("TfrmFiltruMoneda", [](ui::Form& f) { f.close(); });
    launcher().filterButton("moneda")->click();
    QCOMPARE(launcher().filterEdit("moneda")->text(), QString("'USD'"));
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmFiltruMoneda"});
}

// ---------------------------------------------------------------------------

void TestRaportNou::excelJournalSearchWritesItsPeriod()
{
    select("rFZJurnalCumpPL");
    // The first date on which a purchase document that is not cancelled has a position, so that
    // the month searched is sure to contain rows.
    const QString first =
        m_fx->column("select to_char(min(p.data_doc), 'YYYY-MM-DD') from doc_poz p join doc d using (data_doc, "
                     "tip_doc, nr_doc) where d.tip_doc in ('FactFI', 'FactFE') and d.data_anulare is null")
            .value(0);
    const QDate d = QDate::fromString(first, Qt::ISODate);
    // The last day comes from going one month ahead and one day back, which fits months of any
    // length: 2024-02-01 gives 2024-03-01 and then 2024-02-29.
    const QDate s(d.year(), d.month(), 1), e = s.addMonths(1).addDays(-1);
    launcher().cxDateEdit1->setValue(s);
    launcher().cxDateEdit2->setValue(e);
    launcher().btnExportExcel->click();
    auto* f =
        qobject_cast<reports::TfrmExportExcel*>(ui::FormRegistry::instance().existing("TfrmExportExcelJurnalCumpPL"));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->dataInceput->value(), s);
    QCOMPARE(f->dataSfarsit->value(), e);
    QCOMPARE(f->cxLabel3->text(), QString("Jurnal de cumparari pe Punct Lucru - export excel"));
    QCOMPARE(f->findChild<QPushButton*>("cxButton3")->text(), QString("Export Grid"));
    QCOMPARE(f->findChild<QPushButton*>("cxButton1")->text(), QString("Salvare/Restaurare Mod Prezentare Grid"));
    // This is the search button. The form has taken its dates from the launcher, but the period is
    // written to data_list by the search.
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const QHash<QString, QString> dl = data_list();
    QCOMPARE(dl.value("data_incep"), s.toString(Qt::ISODate));
    QCOMPARE(dl.value("data_sf"), e.toString(Qt::ISODate));
    QCOMPARE(dl.value("data_incep_f"), s.toString(Qt::ISODate));
    // Five of the six dates are the start or the end of the month. This one is the day before the
    // start, and it is checked by its own calculation so that it is not mistaken for the end.
    QCOMPARE(dl.value("data_sf_f"), s.addDays(-1).toString(Qt::ISODate));
    QCOMPARE(dl.value("data_incep_bal"), s.toString(Qt::ISODate));
    QCOMPARE(dl.value("data_sf_bal"), e.toString(Qt::ISODate));
    // the list runs on the other session and sees the committed period
    QCOMPARE(f->dsList->connection(), core::dmYRK->pgConnGrid);
    // Counts documents and not positions: exists lets a document with several positions count once
    // and leaves out those without a position, which is how the journal lists them.
    const int expected = m_fx->column(QString("select count(*) from doc where tip_doc in ('FactFI', 'FactFE') and "
                                              "data_anulare is null and data_doc between '%1' and '%2' and exists "
                                              "(select 1 from doc_poz p where p.data_doc = doc.data_doc and "
                                              "p.tip_doc = doc.tip_doc and p.nr_doc = doc.nr_doc)")
                                          .arg(s.toString(Qt::ISODate), e.toString(Qt::ISODate)))
                             .value(0)
                             .toInt();
    QVERIFY(expected > 0);
    QCOMPARE(f->dsList->recordCount(), expected);
    // the columns of the print-out, in Romanian: the work point first
    QCOMPARE(f->cxGrid1->model()->caption(0), QString("Punct de lucru"));
    QCOMPARE(f->cxGrid1->model()->caption(2), QString("Data"));
    // searched again with the same period: the same rows
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(f->dsList->recordCount(), expected);
    // Writing the period opens a transaction on the program's main connection. It must be closed
    // after each search, otherwise the grid's session would not see the new period.
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    test::keepScreenshot(f, "exportexcel_jurnalcumppl");
    f->close();
}

void TestRaportNou::excelJournalRefusesEmptyDatesAndFailedWrite()
{
    // Opened straight from the registry and not through the launcher, so the dates are the ones
    // this test sets in the form.
    auto* f = ui::FormRegistry::instance().get<reports::TfrmExportExcel>("TfrmExportExcelJurnalCumpPL");
    f->show();
    const QHash<QString, QString> before = data_list();
    f->dataInceput->clearValue();
    f->dataSfarsit->setValue(QDate(2024, 3, 31));
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Data de inceput trebuie completata..."});
    f->dataInceput->setValue(QDate(2024, 3, 1));
    f->dataSfarsit->clearValue();
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().lastMessage(), QString("Data de sfarsit trebuie completata..."));
    // Both refusals come before the write, so the period in data_list is still the one found at
    // the start.
    QCOMPARE(data_list(), before);
    QVERIFY(!QGuiApplication::overrideCursor());

    // a period write that fails: rolled back, no transaction left, list closed
    f->dataSfarsit->setValue(QDate(2024, 3, 31));
    f->findChild<QPushButton*>("cxButton2")->click();
    QVERIFY(f->dsList->isOpen());
    // Makes the database refuse one particular start date. It can be added at this point because
    // the search above has left March in the table, and PostgreSQL checks the existing row when a
    // constraint is created.
    sql("alter table data_list add constraint data_list_fara_martie check (data_incep <> date '2024-02-01')");
    f->dataInceput->setValue(QDate(2024, 2, 1));
    f->dataSfarsit->setValue(QDate(2024, 2, 29));
    m_fx->dialogs().clear();
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("error"));
    QCOMPARE(core::dmYRK->pgConn->transactionDepth(), 0);
    // The rows of March must not stay on screen under the dates of February, so the list is closed
    // when the new period could not be written.
    QVERIFY(!f->dsList->isOpen());
    // The rollback leaves March, the last period that was written successfully.
    QCOMPARE(data_list().value("data_incep"), QString("2024-03-01"));
    // the connection still works
    f->dataInceput->setValue(QDate(2024, 3, 1));
    f->dataSfarsit->setValue(QDate(2024, 3, 31));
    f->findChild<QPushButton*>("cxButton2")->click();
    QVERIFY(f->dsList->isOpen());
    f->close();
}

void TestRaportNou::excelExportAndOpen()
{
    // The fixed-asset inventory is not part of this program; any member shows
    // the family's pair.
    auto* f = ui::FormRegistry::instance().get<reports::TfrmExportExcel>("TfrmExportExcelFurnViewBalAvans");
    f->show();
    auto* open = f->findChild<QPushButton*>("cxButton5");
    QCOMPARE(open->text(), QString("&Deschide"));
    open->click(); // nothing exported yet: nothing happens
    QVERIFY(m_fx->lists().shell().calls().isEmpty());
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    // The button opens whatever path this label holds. The test writes it by hand, and no file has
    // to exist, since the shell is the fixture's.
    f->lblExportString->setText(m_temp.filePath("balanta.xlsx"));
    // The shell's answer decides the message: 31 brings the one about a missing program for the
    // file type, while 42 below counts as success and stays silent.
    m_fx->lists().shell().setResult(31);
    open->click();
    QCOMPARE(m_fx->lists().shell().calls().size(), 1);
    QCOMPARE(m_fx->lists().shell().calls().value(0).verb, QString("Open"));
    QCOMPARE(m_fx->dialogs().lastMessage(), QString("Nu exista nici o alplicatie asociata acestui tip de fisier!"));
    m_fx->lists().shell().setResult(42);
    m_fx->dialogs().clear();
    open->click();
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    // the advance balance writes its B pattern
    setToday(QDate(2024, 4, 20));
    f->dataInceput->setValue(QDate(2024, 3, 1));
    f->dataSfarsit->setValue(QDate(2024, 3, 31));
    f->findChild<QPushButton*>("cxButton2")->click();
    const QHash<QString, QString> dl = data_list();
    // The same pattern as this balance has when printed: data_incep is today, data_sf the day
    // before the start, 2024-02-29, and the "bal" pair holds the period itself.
    QCOMPARE(dl.value("data_incep"), QString("2024-04-20"));
    QCOMPARE(dl.value("data_sf"), QString("2024-02-29"));
    QCOMPARE(dl.value("data_incep_bal"), QString("2024-03-01"));
    QCOMPARE(dl.value("data_sf_bal"), QString("2024-03-31"));
    QVERIFY(f->dsList->isOpen());
    f->close();
    QVERIFY(!f->dsList->isOpen()); // closed with the window
}

void TestRaportNou::excelIntrastatSnapsToTheMonth()
{
    select("rDeclaratieIntrastat");
    launcher().cxDateEdit1->setValue(QDate(2024, 2, 10));
    launcher().cxDateEdit2->setValue(QDate(2024, 2, 20));
    launcher().btnExportExcel->click();
    auto* f = qobject_cast<reports::TfrmExportExcelViewDeclaratieIntrastat*>(
        ui::FormRegistry::instance().existing("TfrmExportExcelViewDeclaratieIntrastat"));
    QVERIFY(f && f->isVisible());
    // Opening the form does not change the dates. The move to whole months happens at the search,
    // so 10 February is still there until the button is clicked.
    QCOMPARE(f->dataInceput->value(), QDate(2024, 2, 10));
    QCOMPARE(f->cxLabel3->text(), QString("Declaratie Intrastat - export in Excel"));
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // The period 10 to 20 February is widened to the whole month, up to the 29th in 2024. The
    // boxes, the query's parameters and the detail form opened later must agree on it, or the user
    // would read one period and get another.
    QCOMPARE(f->dataInceput->value(), QDate(2024, 2, 1));
    QCOMPARE(f->dataSfarsit->value(), QDate(2024, 2, 29));
    QCOMPARE(f->dsList->param("pDataIncep").toDate(), QDate(2024, 2, 1));
    QCOMPARE(f->dsList->param("pDataSf").toDate(), QDate(2024, 2, 29));
    QVERIFY(f->dsList->isOpen());
    QCOMPARE(f->dsList->recordCount(), m_fx->column("select count(*) from view_declaratie_intrastat").value(0).toInt());
    QCOMPARE(f->btnDetalii->text(), QString("Detalii intrastat la curs NIR"));
    f->btnDetalii->click();
    auto* detail =
        qobject_cast<reports::TfrmDeclIntrastat*>(ui::FormRegistry::instance().existing("TfrmDeclIntrastat"));
    QVERIFY(detail && detail->isVisible());
    // The detail form takes the widened dates from the export form, not the ones first typed in
    // the launcher.
    QCOMPARE(detail->cxDateEdit1->date(), QDate(2024, 2, 1));
    QCOMPARE(detail->cxDateEdit2->date(), QDate(2024, 2, 29));
    detail->close();
    f->close();
}

// The research balance is built for the launcher's period before the form
// reads it, and again for the form's own dates by "Cauta": the rows shown are
// always those of the dates on screen.
void TestRaportNou::excelResearchFormShowsTheRowsOfItsOwnDates()
{
    sql("insert into com_int (com_int, den_comanda, discontinued) values ('CERCETARE', 'Cercetare', false)");
    sql("insert into com_int (com_int, den_comanda, com_int_sup, discontinued) "
        "values ('CERC-P1', 'Proiect 1', 'CERCETARE', false)");
    // Puts the first position of two documents on the project. Their amounts fall in two
    // consecutive months, April and May 2008, which the expected rows below rely on.
    sql("update doc_poz set com_int = 'CERC-P1' where nr_doc in ('JC-0804', 'JC-0805') and scv = 1");
    // Writes each row as order, start date, opening debit and debit turnover, so one comparison
    // covers both the period and the amounts. It walks the dataset with first() and next(), so the
    // list's cursor ends after the last row.
    const auto shown = [](db::Dataset* ds) {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(ds->value("com_int").toString(), ds->value("data_incep").toDate().toString(Qt::ISODate))
                       .arg(ds->value("sold_init_deb").toDouble())
                       .arg(ds->value("rulaj_deb").toDouble());
        return out;
    };
    select("rCoBal_Cercetare");
    launcher().cxDateEdit1->setValue(QDate(2008, 4, 1));
    launcher().cxDateEdit2->setValue(QDate(2008, 4, 30));
    launcher().btnExportExcel->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    auto* f = qobject_cast<reports::TfrmExportExcel*>(
        ui::FormRegistry::instance().existing("TfrmExportExcelBalCO_Cercetare"));
    QVERIFY(f && f->isVisible());
    // In April the project starts from nothing and gathers 2100. That amount must turn up as the
    // opening figure in May.
    QCOMPARE(shown(f->dsList), QStringList{"CERC-P1|2008-04-01|0|2100"});
    f->dataInceput->setValue(QDate(2008, 5, 1));
    f->dataSfarsit->setValue(QDate(2008, 5, 31));
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    // The May opening is April's opening plus its turnover, 0 + 2100 = 2100, with 800 of May's
    // own. Rows left from the first build would show 0 and 2100 again.
    QCOMPARE(shown(f->dsList), QStringList{"CERC-P1|2008-05-01|2100|800"});
    // One row, with the dates of May: the second build replaces the first and does not add to it.
    QCOMPARE(m_fx->column("select to_char(data_incep, 'YYYY-MM-DD') || '|' || to_char(data_sf, 'YYYY-MM-DD') "
                          "from abalanta_cercetare_final"),
             QStringList{"2008-05-01|2008-05-31"});
    f->close();
}

void TestRaportNou::excelResearchFormOpenTakesTheNextPeriod_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("day"); // the column dating a row
    QTest::newRow("balance") << "rCoBal_Cercetare"
                             << "TfrmExportExcelBalCO_Cercetare"
                             << "data_incep";
    QTest::newRow("sheet") << "rCOFisaCont_Cercetare"
                           << "TfrmExportExcelFisaCO_Cercetare"
                           << "data_doc";
    QTest::newRow("register") << "frmExportExcelRegJurnal_Cercetare"
                              << "TfrmExportExcelRegJurnal_Cercetare"
                              << "data_doc";
}

// A research form left open takes the period of the next "ExportExcel": the
// dates above the rows and the rows are both of the month asked last.
void TestRaportNou::excelResearchFormOpenTakesTheNextPeriod()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(QString, day);
    sql("insert into com_int (com_int, den_comanda, discontinued) values ('CERCETARE', 'Cercetare', false)");
    sql("insert into com_int (com_int, den_comanda, com_int_sup, discontinued) "
        "values ('CERC-P1', 'Proiect 1', 'CERCETARE', false)");
    sql("update doc_poz set com_int = 'CERC-P1' where nr_doc in ('JC-0804', 'JC-0805') and scv = 1");
    // The register lists the documents that say what they are for.
    sql("update doc set reprezentind = 'Materiale cercetare' where nr_doc in ('JC-0804', 'JC-0805')");
    // Gathers the distinct months of the rows shown. The order of a QSet is not defined, but the
    // comparisons expect a single month, so it does not matter. A closed period that leaves no
    // rows would give an empty list and fail.
    const auto months = [&day](db::Dataset* ds) {
        QSet<QString> out;
        for (ds->first(); !ds->eof(); ds->next())
            out << ds->value(day).toDate().toString("yyyy-MM");
        return QStringList(out.begin(), out.end());
    };
    select(code);
    launcher().cxDateEdit1->setValue(QDate(2008, 4, 1));
    launcher().cxDateEdit2->setValue(QDate(2008, 4, 30));
    launcher().btnExportExcel->click();
    auto* f = qobject_cast<reports::TfrmExportExcel*>(ui::FormRegistry::instance().existing(form));
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->dataInceput->value(), QDate(2008, 4, 1));
    QCOMPARE(months(f->dsList), QStringList{"2008-04"});

    // The form is left open on purpose. The checks after the second export go through the same
    // pointer, so they look at the window that was already showing April.
    launcher().cxDateEdit1->setValue(QDate(2008, 5, 1));
    launcher().cxDateEdit2->setValue(QDate(2008, 5, 31));
    launcher().btnExportExcel->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(f->isVisible());
    QCOMPARE(f->dataInceput->value(), QDate(2008, 5, 1));
    QCOMPARE(f->dataSfarsit->value(), QDate(2008, 5, 31));
    QVERIFY(f->dsList->isOpen());
    QCOMPARE(months(f->dsList), QStringList{"2008-05"});
    // The balance may hold several rows, so distinct reduces them to their period. A single pair
    // shows that nothing of April is left in the table.
    QCOMPARE(m_fx->column("select distinct to_char(data_incep, 'YYYY-MM-DD') || '|' || to_char(data_sf, 'YYYY-MM-DD') "
                          "from abalanta_cercetare_final"),
             QStringList{"2008-05-01|2008-05-31"});
    f->close();
}

void TestRaportNou::excelResearchRunsOnAResolvedPeriod()
{
    // The missing period is worked out from this day: the first of its month up to the day itself,
    // 1 to 20 April 2024.
    setToday(QDate(2024, 4, 20));
    select("frmExportExcelRegJurnal_Cercetare");
    // the dates left empty: the research balance still gets a whole period
    launcher().btnExportExcel->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    auto* f = qobject_cast<reports::TfrmExportExcel*>(
        ui::FormRegistry::instance().existing("TfrmExportExcelRegJurnal_Cercetare"));
    QVERIFY(f && f->isVisible());
    QVERIFY(f->dsList->isOpen()); // LT: opened at once
    // The account box is empty, and an empty text becomes "%", the pattern that matches any
    // account. Typing "6" below gives "6%", the accounts that begin with 6.
    QCOMPARE(f->dsList->param("pContS").toString(), QString("%"));
    QCOMPARE(m_fx->column("select count(*) from abalanta_cercetare_final where data_incep <> date '2024-04-01' "
                          "or data_sf <> date '2024-04-20'"),
             QStringList{"0"});
    f->cxTextEdit1->setText("6");
    f->dataInceput->setValue(QDate(2024, 4, 1));
    f->dataSfarsit->setValue(QDate(2024, 4, 20));
    f->findChild<QPushButton*>("cxButton2")->click();
    QCOMPARE(f->dsList->param("pContS").toString(), QString("6%"));
    // Here data_sf_f is the end of the period, unlike the purchase journal, where it is the day
    // before the start.
    QCOMPARE(data_list().value("data_sf_f"), QString("2024-04-20"));
    f->close();
}

// ---------------------------------------------------------------------------

void TestRaportNou::journalXml()
{
    // Chooses the month as excelJournalSearchWritesItsPeriod() does: it needs at least one
    // document, because the file is checked for rows.
    const QString first =
        m_fx->column("select to_char(min(p.data_doc), 'YYYY-MM-DD') from doc_poz p join doc d using (data_doc, "
                     "tip_doc, nr_doc) where d.tip_doc in ('FactFI', 'FactFE') and d.data_anulare is null")
            .value(0);
    const QDate d = QDate::fromString(first, Qt::ISODate);
    select("rFZJurnalCumpPL");
    launcher().cxDateEdit1->setValue(QDate(d.year(), d.month(), 1));
    launcher().cxDateEdit2->setValue(QDate(d.year(), d.month(), d.daysInMonth()));
    const QString file = m_temp.filePath("jurnal.xml");
    // The reply to the save dialog must be waiting before the click. The name chosen here differs
    // from the one proposed, and the file must be written to the chosen one.
    m_fx->dialogs().answerFile(file);
    launcher().btnExportXML->click();
    QCOMPARE(m_fx->dialogs().calls().size(), 2);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("saveFile"));
    // Proposed in the export folder, XML files listed.
    QCOMPARE(m_fx->dialogs().calls().value(0).text,
             m_fx->exportDir() + "/JurnalPentruCumparariFiles/JurnalPentruCumparari.xml");
    QCOMPARE(m_fx->dialogs().calls().value(0).filter, QString("XML (*.xml)"));
    QCOMPARE(m_fx->dialogs().lastMessage(), "Fisierul se gaseste in " + file);
    // The export reads the journal through data_list like the print, so it writes the period there
    // as well.
    QCOMPARE(data_list().value("data_incep"), QDate(d.year(), d.month(), 1).toString(Qt::ISODate));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Lines end in a lone carriage return, and the root element has the name of the view. The text
    // is compared with those characters in place, so a change to line feeds fails here.
    QVERIFY(text.startsWith("<?xml version=\"1.0\"?>\r<view_jurnal_cump2007>\r  <Row>\r"));
    QVERIFY(text.endsWith("</view_jurnal_cump2007>\r"));
    const int rows = text.count("<Row>");
    QVERIFY(rows > 0);
    QVERIFY(text.contains("     <tip_jurnal_c>"));
    // A finished export closes its source. After a cancelled one the source stays open, as the
    // next test shows.
    QVERIFY(!launcher().dsExport_view_jurnal_cump2007->isOpen());
}

void TestRaportNou::journalXmlOnlyForTheJournals()
{
    // This journal has no XML form, so the button does nothing at all: no message, no dialog, no
    // period written.
    select("rFZJurnalCumpCumulat");
    launcher().cxDateEdit1->setValue(QDate(2024, 3, 1));
    launcher().cxDateEdit2->setValue(QDate(2024, 3, 31));
    const QHash<QString, QString> before = data_list();
    launcher().btnExportXML->click();
    QVERIFY(m_fx->dialogs().calls().isEmpty());
    QCOMPARE(data_list(), before);
    // cancelled at the save dialog: nothing written, the source stays open
    select("rFZJurnalCumpPLCercetare");
    launcher().cxDateEdit1->setValue(QDate(2024, 3, 1));
    launcher().cxDateEdit2->setValue(QDate(2024, 3, 31));
    // An empty name is how the fixture's dialog says that the user cancelled.
    m_fx->dialogs().answerFile(QString());
    launcher().btnExportXML->click();
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QVERIFY(m_fx->dialogs().calls().value(0).text.endsWith(
        "/JurnalPentruCumparariCercFiles/JurnalPentruCumparariCerc.xml"));
    QVERIFY(launcher().dsExport_view_jurnal_cump_plati_cercetare->isOpen());
    QVERIFY(!QFile::exists(m_fx->exportDir() + "/JurnalPentruCumparariCercFiles/JurnalPentruCumparariCerc.xml"));
    // The folder is made before the dialog opens, so that it can be proposed there. It therefore
    // remains after a cancel, without the file.
    QVERIFY(QDir(m_fx->exportDir() + "/JurnalPentruCumparariCercFiles").exists());
}

// The class is declared with Q_OBJECT in a .cpp file, so the code generated by moc has to be
// included in the same file, after the class. Without the include below, the test would not link.
YRK_TEST_MAIN(TestRaportNou)
#include "tst_raportnou.moc"
