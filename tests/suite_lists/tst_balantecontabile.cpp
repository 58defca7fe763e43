// Trial balances of the first quarter of 2014 (the demo's notes: the year
// opened from the closing of 2013, two work points in January, one note on
// January's last day, a euro line), each code's query and layouts, the
// account pattern, the choosers and their selection, the account names in
// English, the posting check, the workbook, and the way from the catalogue.

#include "accountinglists/balancefloor.h"
#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "nomenclatures/articol/registerforms.h"
#include "payments/registerforms.h"
#include "platform/db/connection.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/gridmodel.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "reports/frmraport.h"
#include "suite_lists/accounting/accountchoosers.h"
#include "suite_lists/accounting/frmlistebalantecontabile.h"
#include "suite_lists/registerforms.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTreeView>

using namespace yrk;
using suite_lists::AccountSelection;
using suite_lists::TAccountChooser;
using suite_lists::TfrmListeBalanteContabile;
using test::pick;
using test::selectRows;

namespace {

const QDate kJanuary(2014, 1, 15);
const QDate kFebruary(2014, 2, 3);

// January 2014's analytic balance lists the accounts its notes move (101 by
// the opening only, 371.01, 401, 411, 411.EUR, 4426, 4427, 5121.01,
// 5124.EUR, 607, 628.01, 707) and those only the year's opening holds: the
// closing of 2013 keeps every account the postings before 2014 moved, a
// settled or closed one at nothing (121, 2131, 371, 401.EUR, 404, 404.GAR,
// 4111, 471, 472, 5121, 628, 665, 704): 12 + 13. The synthetic balance:
// January's 11 accounts and 121, 2131, 404, 4111, 471, 472, 665, 704.
constexpr int kJanuaryAnalytics = 25;
constexpr int kJanuarySynthetics = 19;

const QStringList kLeiColumns{"conts",        "conta",        "sold_db_init_lei",   "sold_cr_init_lei",
                              "rulaj_db_lei", "rulaj_cr_lei", "sold_db_lei_recalc", "sold_cr_lei_recalc"};

// A list form that prints the special accounts' sheet, as the chooser that
// runs itself finds its opener: by class name, with its dataset and report
// run.
class SpecialSheets : public listbase::TListForm {
    Q_OBJECT
public:
    SpecialSheets() : listbase::TListForm(describe()) {}
    static listbase::ListFormDescription describe()
    {
        listbase::ListFormDescription d;
        d.className = "TfrmListeContabileSpec";
        d.objectName = "frmListeContabileSpec";
        d.project = "Rv_conta_spec";
        listbase::ListCode c;
        c.codes = {"ListFisaContSpec"};
        c.dataset = "dsview_conta_spec_fisa_cont";
        d.codes.push_back(c);
        d.storedSql = {{"dsview_conta_spec_fisa_cont", "select * from conta order by conts, conta"}};
        return d;
    }
};

} // namespace

class TestBalanteContabile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void selectionText_data();
    void selectionText();
    void showingResetsMonthPatternAndLanguage();

    void eachCode_data();
    void eachCode();
    void januaryAmounts();
    void februaryCarriesTheYear();
    void pattern_data();
    void pattern();
    void patternWithAccountChooserRefused();

    void selection_data();
    void selection();
    void selectionLastsOneRun();
    void workPoints();
    void choosersSearchAndStay();
    void chooserRunsItself();

    void language_data();
    void language();
    void postingCheckReadsEachRun();
    void everyMonthAddsUp();
    void missingAccountsShow();
    void unclosedYearOpensWhereThePostingsLeaveIt();
    void floorGivesTheBalancesSums_data();
    void floorGivesTheBalancesSums();
    void currencyBalanceTotalsPerCurrency_data();
    void currencyBalanceTotalsPerCurrency();
    void exportOfCodes_data();
    void exportOfCodes();
    void groupBalances_data();
    void groupBalances();
    void fromTheCatalogue();

private:
    TfrmListeBalanteContabile& form(const QString& code);
    void run(TfrmListeBalanteContabile& f, const QDate& month);
    QStringList layouts();

    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

void TestBalanteContabile::init()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
    payments::registerForms();
    nomenclatures::articol::registerSatelitiForms();
    m_fx->showCatalogue(QStringLiteral("Contabilitate"));
}

void TestBalanteContabile::cleanup()
{
    m_fx.reset();
}

TfrmListeBalanteContabile& TestBalanteContabile::form(const QString& code)
{
    return m_fx->form<TfrmListeBalanteContabile>(code, "TfrmListeBalanteContabile");
}

void TestBalanteContabile::run(TfrmListeBalanteContabile& f, const QDate& month)
{
    m_fx->reports().runner().clear();
    f.cxDateEdit1->setDate(month);
    f.BitBtn2->click();
}

QStringList TestBalanteContabile::layouts()
{
    return m_fx->layouts();
}

// ---------------------------------------------------------------------------

void TestBalanteContabile::selectionText_data()
{
    QTest::addColumn<QList<AccountSelection::Term>>("terms");
    QTest::addColumn<QString>("text");
    using T = AccountSelection::Term;
    QTest::newRow("none") << QList<T>{} << QString();
    QTest::newRow("two analytics")
        << QList<T>{T{{"conts", "401"}, {"conta", "401.01"}}, T{{"conts", "401"}, {"conta", "401.02"}}}
        << QString("(conts = '401' and conta = '401.01') or (conts = '401' and conta = '401.02')");
    QTest::newRow("apostrophe doubled") << QList<T>{T{{"eu_punct_lucru", "Magazin D'Or"}}}
                                        << QString("(eu_punct_lucru = 'Magazin D''Or')");
}

void TestBalanteContabile::selectionText()
{
    QFETCH(QList<AccountSelection::Term>, terms);
    QFETCH(QString, text);
    AccountSelection s;
    for (const auto& t : terms)
        s.add(t);
    QCOMPARE(s.text(), text);
}

void TestBalanteContabile::showingResetsMonthPatternAndLanguage()
{
    test::execSql(m_fx->reports().database(), QString::fromLatin1(test::kBlocareDemo));
    TfrmListeBalanteContabile& f = form("ListaBalA");
    QCOMPARE(f.cxDateEdit1->date(), QDate(2025, 1, 1)); // the accounting's closing month
    QCOMPARE(f.Label1->text(), QString("Luna Contabila "));
    QVERIFY(f.chcont->isVisibleTo(&f));
    QVERIFY(!f.chbPL->isVisibleTo(&f));
    test::keepScreenshot(&f, "TfrmListeBalanteContabile");
    f.Edit1->setText("7%");
    f.CheckBox1->setChecked(true);
    QVERIFY(f.Button1->isVisibleTo(&f));
    f.cxDateEdit1->setDate(kJanuary);
    f.hide();
    m_fx->reports().selectCode("ListaBalA1");
    f.show();
    QCOMPARE(f.Edit1->text(), QString());
    QVERIFY(!f.CheckBox1->isChecked());
    QVERIFY(!f.Button1->isVisibleTo(&f));
    QCOMPARE(f.limbaBalanta(), QString());
    QCOMPARE(f.cxDateEdit1->date(), QDate(2025, 1, 1));
    QVERIFY(!f.chcont->isVisibleTo(&f)); // no account chooser for this code
}

// ---------------------------------------------------------------------------

void TestBalanteContabile::eachCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("rows");
    const QString a = "RDSCView_contab_bal_balanta_a_prez_sold";
    const QString s = "RDSCView_contab_bal_balanta_s";
    QTest::newRow("ListaBalA") << "ListaBalA" << QStringList{"Balanta_A", "Balanta_A_Total"} << a << kJanuaryAnalytics;
    QTest::newRow("ListaBalA1") << "ListaBalA1" << QStringList{"Balanta_A", "Balanta_A_fara_recalc"} << a
                                << kJanuaryAnalytics;
    QTest::newRow("ListaBalASoldAnt") << "ListaBalASoldAnt" << QStringList{"Balanta_A", "Balanta_A_SolduriPrecedente"}
                                      << a << kJanuaryAnalytics;
    QTest::newRow("ListaBalARulajeAnt") << "ListaBalARulajeAnt"
                                        << QStringList{"Balanta_A", "Balanta_A_RulajePrecedente"} << a
                                        << kJanuaryAnalytics;
    QTest::newRow("ListaBalALei") << "ListaBalALei" << QStringList{"Balanta_A"} << a << kJanuaryAnalytics;
    QTest::newRow("ListBalAValuta") << "ListBalAValuta" << QStringList{"Balanta_A_Valuta_Total"} << a
                                    << kJanuaryAnalytics;
    QTest::newRow("ListBalAValuta1") << "ListBalAValuta1" << QStringList{"Balanta_A_Valuta1"} << a << kJanuaryAnalytics;
    QTest::newRow("ListBalAValuta_FGCR") << "ListBalAValuta_FGCR" << QStringList{"Balanta_A_Valuta_FGCR"} << a
                                         << kJanuaryAnalytics;
    QTest::newRow("ListBalAValuta_FGCR1")
        << "ListBalAValuta_FGCR1" << QStringList{"Balanta_A_Valuta_FGCR1"} << a << kJanuaryAnalytics;
    QTest::newRow("ListBalAValutaCS") << "ListBalAValutaCS" << QStringList{"Balanta_A_Valuta_Total_1"} << a
                                      << kJanuaryAnalytics;
    QTest::newRow("ListaBalValutaRulajeAnt")
        << "ListaBalValutaRulajeAnt" << QStringList{"Balanta_A_Valuta_RulajePrecedente"} << a << kJanuaryAnalytics;
    QTest::newRow("ListBalAValutaSpecial")
        << "ListBalAValutaSpecial" << QStringList{"Balanta_A_Valuta_Special"} << a << kJanuaryAnalytics;
    // One row per work point and account: the year's opening stands at no
    // work point. January's notes move 9 accounts at Sediu Bucuresti
    // (BAL-1401) and 4 at Punct Lucru Ploiesti (BAL-1401P); the opening holds
    // the 24 accounts the postings before 2014 moved: the 23 of before, less
    // "?" (no line lacks its account), with 121 (the years closed into it)
    // and 2131 (RP-1112D's equipment).
    QTest::newRow("ListBalAValutaObiective") << "ListBalAValutaObiective" << QStringList{"Balanta_A_Valuta_Obiective"}
                                             << "RvDSCView_contab_bal_balanta_a_prez_sold_com_int" << 9 + 4 + 24;
    QTest::newRow("ListaBal") << "ListaBal" << QStringList{"Balanta_S"} << s << kJanuarySynthetics;
    QTest::newRow("ListaBalSpecial") << "ListaBalSpecial" << QStringList{"Balanta_SSpecial"} << s << kJanuarySynthetics;
    QTest::newRow("ListaBalGr") << "ListaBalGr" << QStringList{"Balanta_S_G"} << s << kJanuarySynthetics;
    QTest::newRow("ListaBalClase") << "ListaBalClase" << QStringList{"Balanta_S_Clase"} << s << kJanuarySynthetics;
    QTest::newRow("ListaBalGrSpecial") << "ListaBalGrSpecial" << QStringList{"Balanta_S_GSpecial"} << s
                                       << kJanuarySynthetics;
    QTest::newRow("ListBalValuta prints nothing") << "ListBalValuta" << QStringList{} << QString() << 0;
}

void TestBalanteContabile::eachCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, layouts);
    QFETCH(QString, connection);
    QFETCH(int, rows);
    const QString before = m_fx->reports().dataList();
    TfrmListeBalanteContabile& f = form(code);
    run(f, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(this->layouts(), layouts);
    if (layouts.isEmpty()) {
        QCOMPARE(m_fx->reports().dataList(), before);
        return;
    }
    // January: its first day, the day before its last, the balance from
    // the first day; the other dates as they were.
    const QStringList was = before.split(' ');
    QCOMPARE(m_fx->reports().dataList(),
             QStringList({"2014-01-01", "2014-01-30", was.at(2), was.at(3), "2014-01-01", was.at(5)}).join(' '));
    for (const auto& r : m_fx->reports().runner().runs()) {
        const report::ReportData* data = r.request.connection(connection);
        QVERIFY2(data, qPrintable(connection));
        QCOMPARE(data->rowCount(), rows);
        QVERIFY(r.request.connection("RDSCEu"));
        QVERIFY(r.request.connection("RvDSCData_list"));
        QVERIFY(r.request.connection("RvDSCraport_Semnaturi"));
    }
    // With YRK_TEST_PRINTOUTS set, each layout is kept there as PDF.
    if (const QString dir = qEnvironmentVariable("YRK_TEST_PRINTOUTS"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        for (const auto& r : m_fx->reports().runner().runs()) {
            QFile out(dir + "/" + r.request.layout + ".pdf");
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(report::toPdf(
                report::renderReport(report::ReportProject::load(r.request.project).layout(r.request.layout),
                                     r.request.connections, r.request.params)));
        }
    }
    const report::ReportRequest& last = m_fx->reports().runner().lastRequest();
    if (last.hasParam("Intocmit")) {
        QCOMPARE(last.param("Intocmit"), QString("Popa Elena"));
        QCOMPARE(last.param("DirectorEconomic"), QString("Georgescu Ana"));
    }
    QVERIFY(!f.isVisible());
}

void TestBalanteContabile::januaryAmounts()
{
    TfrmListeBalanteContabile& f = form("ListaBalALei");
    run(f, kJanuary);
    const report::ReportData* a =
        m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_a_prez_sold");
    // The notes of January 31 count in January; the euro receipt is 450 lei
    // on both euro accounts; assets and expenses on the debit, equity and
    // revenue on the credit, third parties on the side of their balance.
    // The year opens with the closing of 2013, every posting before 2014,
    // per account:
    //   101: the capital paid in: CAP-0611 40,000.00 into the old current
    //     account and 2,000 EUR at 3.50 = 7,000.00 into the euro account,
    //     BAL-1312 8,000.00 cash + 2,000.00 goods: 57,000.00;
    //   121: every year's result before 2014, each year's revenues and
    //     expenses closed into it at its 31 December: revenues JV-06001
    //     100.00 + JV-06002 200.00 (707), TUR-NC1 4,000.00 (704) + 450.00
    //     (707): 4,750.00; expenses TUR-NC1 400.00 (607) + 2,900.00 and
    //     TUR-NC2 200.00 (628.01), RP-1110A 1,190.00 + RP-1111B 2,380.00 +
    //     RP-1112C 4,300.00 + RP-1201E 300.00 (services, 628.01), JC-1303C
    //     219.50 + JC-1205E 1,320.00 (628), RPP-03's exchange difference
    //     50.00 (665): 13,259.50; a loss of 8,509.50 (debit);
    //   2131: RP-1112D 5,000.00, the equipment of the fixed-asset supplier;
    //   371: JC-0612 5,000.00, JC-0804 2,100.00, JC-0805 800.00, JC-1303A
    //     3,000.00, JC-1303B 3,500.00, JC-1303C 878.00: 15,278.00;
    //   371.01: BAL-1312 2,000.00;
    //   401: TUR-NC1 owes 3,800.00; RP-1110A 1,190.00 + RP-1111B 2,380.00 +
    //     RP-1201E 300.00 less RPP-01 500.00, RPA-01 300.00, RPP-02
    //     2,951.00: 119.00; every other invoice paid in full: 3,919.00;
    //   401.EUR: RP-1112C 4,300.00 paid by RPP-03; 404: RP-1112D 5,000.00
    //     paid by RPP-04; 4111: JV-06001 119.00 + JV-06002 238.00 collected
    //     by JV-06P01 357.00: all at nothing;
    //   404.GAR: the guarantee RPP-02 kept, 119.00;
    //   411: TUR-NC1 3,000 + 1,200 + 1,000 + 450: 5,650.00;
    //   4426: JC-0612 950.00, JC-0804 399.00, JC-0805 72.00, JC-1303A 720.00,
    //     JC-1303B 615.00, and the VAT the buyer owes and deducts at once on
    //     the EU invoices: JC-1303C's 210.72 + 52.68 and JC-1205E's 316.80
    //     through its self-invoice AF-1201: 3,336.20;
    //   4427: JV-06001 19.00, JV-06002 38.00, JC-1303B's reverse charge
    //     480.00, and the same self-assessed 580.20: 1,117.20;
    //   471: TUR-NC1 500.00 less TUR-NC2 200.00; 472: TUR-NC1 1,200.00;
    //   5121: CAP-0611 40,000.00 paid in and JV-06P01 357.00 collected, less
    //     27,963.50 paid (OPJ001 5,950.00, OPJ002 2,499.00, OPJ003 872.00,
    //     RPP-01 500.00, RPA-01 300.00, RPP-02 3,070.00, RPP-04 5,000.00,
    //     OPJ004 1,000.00, OPJ005 3,635.00, OPJ006 1,097.50, OPJ-R 2,720.00,
    //     OPJ-1205 1,320.00): 12,393.50 debit;
    //   5121.01: BAL-1312 8,000.00; 5124.EUR: CAP-0611 7,000.00 paid in less
    //     RPP-03 4,350.00 paid (4,300.00 and its exchange difference 50.00
    //     on 665): 2,650.00;
    //   607, 628.01, 628, 665, 704, 707: closed into 121 at nothing (628,
    //     665 and 704 without a line in January, kept by the closing);
    //   no line of the history lacks its account: nothing on "?".
    QCOMPARE(test::sortedRows(a, kLeiColumns), (QStringList{"101|101|0.00|57000.00|0.00|0.00|0.00|57000.00",
                                                            "121|121|8509.50|0.00|0.00|0.00|8509.50|0.00",
                                                            "2131|2131|5000.00|0.00|0.00|0.00|5000.00|0.00",
                                                            "371|371.01|2000.00|0.00|3000.00|2500.00|2500.00|0.00",
                                                            "371|371|15278.00|0.00|0.00|0.00|15278.00|0.00",
                                                            "401|401.EUR|0.00|0.00|0.00|0.00|0.00|0.00",
                                                            "401|401|0.00|3919.00|0.00|3870.00|0.00|7789.00",
                                                            "404|404.GAR|119.00|0.00|0.00|0.00|119.00|0.00",
                                                            "404|404|0.00|0.00|0.00|0.00|0.00|0.00",
                                                            "4111|4111|0.00|0.00|0.00|0.00|0.00|0.00",
                                                            "411|411.EUR|0.00|0.00|0.00|450.00|0.00|450.00",
                                                            "411|411|5650.00|0.00|5950.00|4000.00|7600.00|0.00",
                                                            "4426|4426|3336.20|0.00|570.00|0.00|3906.20|0.00",
                                                            "4427|4427|0.00|1117.20|0.00|950.00|0.00|2067.20",
                                                            "471|471|300.00|0.00|0.00|0.00|300.00|0.00",
                                                            "472|472|0.00|1200.00|0.00|0.00|0.00|1200.00",
                                                            "5121|5121.01|8000.00|0.00|4000.00|0.00|12000.00|0.00",
                                                            "5121|5121|12393.50|0.00|0.00|0.00|12393.50|0.00",
                                                            "5124|5124.EUR|2650.00|0.00|450.00|0.00|3100.00|0.00",
                                                            "607|607|0.00|0.00|2500.00|0.00|2500.00|0.00",
                                                            "628|628.01|0.00|0.00|300.00|0.00|300.00|0.00",
                                                            "628|628|0.00|0.00|0.00|0.00|0.00|0.00",
                                                            "665|665|0.00|0.00|0.00|0.00|0.00|0.00",
                                                            "704|704|0.00|0.00|0.00|0.00|0.00|0.00",
                                                            "707|707|0.00|0.00|0.00|5000.00|0.00|5000.00"}));
    QCOMPARE(test::sortedRows(a, {"conta", "moneda", "rulaj_db", "rulaj_cr", "clasa", "clasa_conts", "den_conts"})
                 .filter("EUR"),
             (QStringList{"401.EUR|EUR|0.00|0.00|4|Financiar|Furnizori", "411.EUR|EUR|0.00|100.00|4|Financiar|Clienti",
                          "5124.EUR|EUR|100.00|0.00|5|Financiar|Banca Transilvania - euro"}));

    // The synthetic balance nets its analytics: 411 is 7,600 debit less 450
    // credit; 371 is 15,278 on 371 and 2,500 on 371.01.
    m_fx->reports().dialogs().clear();
    TfrmListeBalanteContabile& s = form("ListaBal");
    run(s, kJanuary);
    const report::ReportData* sd = m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_s");
    QCOMPARE(test::sortedRows(sd, {"conts", "clasa", "grupa", "sold_db_lei_recalc", "sold_cr_lei_recalc"})
                 .filter(QRegularExpression("^(411|371)\\|")),
             (QStringList{"371|3|37|17778.00|0.00", "411|4|41|7150.00|0.00"}));
}

void TestBalanteContabile::februaryCarriesTheYear()
{
    TfrmListeBalanteContabile& f = form("ListaBalASoldAnt");
    run(f, kFebruary);
    const report::ReportData* a =
        m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_a_prez_sold");
    // January closed at 12000; February paid 3570 out of the bank.
    QCOMPARE(test::sortedRows(a, {"conta", "sold_db_anterior_lei", "total_rulaj_db_ant_lei", "rulaj_cr_lei",
                                  "total_rulaj_db_lei", "total_rulaj_cr_lei", "sold_db_lei_recalc"})
                 .filter("5121.01"),
             QStringList{"5121.01|12000.00|4000.00|3570.00|4000.00|3570.00|8430.00"});
    QCOMPARE(m_fx->reports().dataList().left(21), QString("2014-02-01 2014-02-27"));
}

void TestBalanteContabile::pattern_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("accounts");
    QTest::newRow("revenue class") << "ListaBalA"
                                   << "7%" << QStringList{"704", "707"};
    QTest::newRow("no wildcard added") << "ListaBalA"
                                       << "40" << QStringList{};
    QTest::newRow("exact account") << "ListaBal"
                                   << "401" << QStringList{"401"};
    QTest::newRow("apostrophe is text") << "ListaBalGr"
                                        << "4'%" << QStringList{};
    // 371.01 at both work points, 371 and 371.01 in the opening
    QTest::newRow("work points") << "ListBalAValutaObiective"
                                 << "37%" << QStringList{"371", "371", "371", "371"};
}

void TestBalanteContabile::pattern()
{
    QFETCH(QString, code);
    QFETCH(QString, pattern);
    QFETCH(QStringList, accounts);
    TfrmListeBalanteContabile& f = form(code);
    f.Edit1->setText(pattern);
    run(f, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QVERIFY(m_fx->reports().runner().count() > 0);
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    const report::ReportData* data = r.connection("RDSCView_contab_bal_balanta_a_prez_sold");
    if (!data)
        data = r.connection("RDSCView_contab_bal_balanta_s");
    if (!data)
        data = r.connection("RvDSCView_contab_bal_balanta_a_prez_sold_com_int");
    QCOMPARE(test::sortedRows(data, {"conts"}), accounts);
}

void TestBalanteContabile::patternWithAccountChooserRefused()
{
    const QString before = m_fx->reports().dataList();
    TfrmListeBalanteContabile& f = form("ListaBalA");
    f.Edit1->setText("4%");
    f.chcont->setChecked(true);
    run(f, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(),
             QStringList{"Filtru cont si selectie conturi nu se pot folosi simultan!"});
    QCOMPARE(m_fx->script().shownNames(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 0);
    QCOMPARE(m_fx->reports().dataList(), before);
    f.chcont->setChecked(false);
}

// ---------------------------------------------------------------------------

void TestBalanteContabile::selection_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("listed");
    const QStringList all{"101|101", "121|121",     "2131|2131",    "371|371",       "371|371.01",
                          "401|401", "401|401.EUR", "404|404",      "404|404.GAR",   "4111|4111",
                          "411|411", "411|411.EUR", "4426|4426",    "4427|4427",     "471|471",
                          "472|472", "5121|5121",   "5121|5121.01", "5124|5124.EUR", "607|607",
                          "628|628", "628|628.01",  "665|665",      "704|704",       "707|707"};
    QTest::newRow("two analytics") << "ListaBalA"
                                   << "TfrmConta_select" << QStringList{"401|401", "5121|5121.01"} << false
                                   << QStringList{"401|401", "5121|5121.01"};
    QTest::newRow("none selected lists all") << "ListaBalA"
                                             << "TfrmConta_select" << QStringList{} << false << all;
    QTest::newRow("cancelled lists all") << "ListBalAValuta"
                                         << "TfrmConta_select" << QStringList{"401|401"} << true << all;
    QTest::newRow("synthetic") << "ListaBal"
                               << "TfrmConts_select" << QStringList{"411", "707"} << false
                               << QStringList{"411|", "707|"};
}

void TestBalanteContabile::selection()
{
    QFETCH(QString, code);
    QFETCH(QString, chooser);
    QFETCH(QStringList, picked);
    QFETCH(bool, cancel);
    QFETCH(QStringList, listed);
    TfrmListeBalanteContabile& f = form(code);
    f.chcont->setChecked(true);
    test::ModalScript& script = m_fx->newScript();
    script.expect(chooser, [&](ui::Form& form) {
        auto& c = static_cast<TAccountChooser&>(form);
        selectRows(c, picked);
        if (cancel)
            c.setModalResult(ui::ModalResult::Cancel);
        else
            c.BitBtn2->click();
    });
    run(f, kJanuary);
    f.chcont->setChecked(false);
    QCOMPARE(script.shownNames(), QStringList{chooser});
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    const report::ReportData* data = r.connection("RDSCView_contab_bal_balanta_a_prez_sold");
    QStringList columns{"conts", "conta"};
    if (!data) {
        data = r.connection("RDSCView_contab_bal_balanta_s");
        columns = {"conts", "den_conts"};
        for (QString& l : listed)
            l = l.section('|', 0, 0);
        columns = {"conts"};
    }
    QCOMPARE(test::sortedRows(data, columns), listed);
}

void TestBalanteContabile::selectionLastsOneRun()
{
    TfrmListeBalanteContabile& f = form("ListaBalA");
    f.chcont->setChecked(true);
    m_fx->newScript().expect("TfrmConta_select", pick({"401|401", "707|707"}));
    run(f, kJanuary);
    const auto conta = [this] {
        return test::sortedRows(
            m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_a_prez_sold"), {"conta"});
    };
    QCOMPARE(conta(), (QStringList{"401", "707"}));
    // The next run without the chooser lists every account.
    f.chcont->setChecked(false);
    TfrmListeBalanteContabile& again = form("ListaBalA");
    run(again, kJanuary);
    QCOMPARE(conta().size(), kJanuaryAnalytics);
}

void TestBalanteContabile::workPoints()
{
    test::execSql(m_fx->reports().database(), "update eu set da_nu_balanta_pe_obiective = true");
    TfrmListeBalanteContabile& f = form("ListBalAValutaObiective");
    QVERIFY(f.chbPL->isVisibleTo(&f));
    f.chbPL->setChecked(true);
    m_fx->newScript().expect("TfrmEu_punct_lucru_select", pick({"Punct Lucru Ploiesti"}));
    run(f, kJanuary);
    const report::ReportData* o =
        m_fx->reports().runner().lastRequest().connection("RvDSCView_contab_bal_balanta_a_prez_sold_com_int");
    QCOMPARE(test::sortedRows(
                 o, {"eu_punct_lucru", "conta", "rulaj_db_lei", "rulaj_cr_lei", "sold_db_conts", "sold_cr_conts"}),
             (QStringList{"Punct Lucru Ploiesti|371.01|0.00|2500.00|0.00|2500.00",
                          "Punct Lucru Ploiesti|401|0.00|300.00|0.00|300.00",
                          "Punct Lucru Ploiesti|607|2500.00|0.00|2500.00|0.00",
                          "Punct Lucru Ploiesti|628.01|300.00|0.00|300.00|0.00"}));

    // A work-point selection on a list without work points is refused with
    // a message, and nothing is printed.
    TfrmListeBalanteContabile& a = form("ListaBalALei");
    a.chbPL->setChecked(true);
    m_fx->newScript().expect("TfrmEu_punct_lucru_select", pick({"Sediu Bucuresti"}));
    m_fx->reports().dialogs().clear();
    run(a, kJanuary);
    a.chbPL->setChecked(false);
    QCOMPARE(m_fx->reports().dialogs().messages(),
             QStringList{"Lista nu are coloana eu_punct_lucru: selectia nu i se poate aplica."});
    QCOMPARE(m_fx->reports().runner().count(), 0);
}

void TestBalanteContabile::choosersSearchAndStay()
{
    m_fx->reports().selectCode("ListaBalSpecial");
    auto* c = ui::FormRegistry::instance().get<TAccountChooser>("TfrmConta_select");
    c->show();
    const int all = c->dsGrid->recordCount();
    QCOMPARE(QString::number(all),
             m_fx->reports().column("select count(*) from conta where not discontinued").value(0));
    test::keepScreenshot(c, "TfrmConta_select");
    c->Edit1->setText("40");
    QVERIFY(c->dsGrid->recordCount() > 0);
    for (c->dsGrid->first(); !c->dsGrid->eof(); c->dsGrid->next())
        QVERIFY(c->dsGrid->value("conts").toString().startsWith("40"));
    c->Edit1->clear();
    QCOMPARE(c->dsGrid->recordCount(), all);
    // A code without a row: "Ok" leaves the dialog open.
    c->BitBtn2->click();
    QVERIFY(c->isVisible());
    c->close();

    auto* spec = ui::FormRegistry::instance().get<TAccountChooser>("TfrmConta_spec_select");
    spec->show();
    QCOMPARE(test::rows(*spec->dsGrid, {"conts", "conta"}), QStringList{"8035|8035"});
    QCOMPARE(spec->cxMemo1->toPlainText().split('\n').size(), 4);
    test::keepScreenshot(spec, "TfrmConta_spec_select");
    spec->close();
}

void TestBalanteContabile::chooserRunsItself()
{
    ui::registerFormClass<SpecialSheets>("TfrmListeContabileSpec");
    auto* opener = ui::FormRegistry::instance().get<SpecialSheets>("TfrmListeContabileSpec");
    db::Dataset* sheet = opener->dataset("dsview_conta_spec_fisa_cont");
    sheet->open();
    m_fx->reports().runner().setRendering(false);
    test::execSql(m_fx->reports().database(), "insert into raport (raport, den_raport, aplicatie, clasa) values "
                                              "('ListFisaContSpec', 'Fisa cont special', 'Contabilitate', 'Fise') "
                                              "on conflict do nothing");
    m_fx->reports().raport().hide();
    m_fx->reports().raport().show();
    m_fx->reports().selectCode("ListFisaContSpec");
    auto* c = ui::FormRegistry::instance().get<TAccountChooser>("TfrmConta_spec_select");
    c->show();
    selectRows(*c, {"8035|8035"});
    // Each "Ok" prints the selected account once and leaves the dialog open
    // and the sheet whole.
    c->BitBtn2->click();
    c->BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(layouts(), (QStringList{"Fisa_cont", "Fisa_cont"}));
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    QCOMPARE(test::sortedRows(r.connection("RvConView_conta_spec_fisa_cont"), {"conts", "conta"}),
             QStringList{"8035|8035"});
    QVERIFY(c->isVisible());
    QVERIFY(!sheet->isFiltered());
    QVERIFY(sheet->recordCount() > 1);

    // The opener's "Export Excel" decides; this chooser never exports.
    opener->chbxls->setChecked(true);
    c->BitBtn2->click();
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->reports().runner().count(), 3);
    c->close();
    opener->chbxls->setChecked(false);
    sheet->close();
}

// ---------------------------------------------------------------------------

void TestBalanteContabile::language_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("English analytic") << "ListaBalA"
                                      << "engleza" << QStringList{"Balanta_A", "BalantaAEngleza"}
                                      << QStringList{"101|Subscribed capital paid", "371.01|Goods - central warehouse",
                                                     "401|Domestic suppliers", "411|Domestic customers"};
    QTest::newRow("other language: usual layouts, untranslated empty")
        << "ListaBalALei"
        << "EN" << QStringList{"Balanta_A"} << QStringList{"101|", "371.01|", "401|", "411|"};
    QTest::newRow("English currency") << "ListBalAValuta"
                                      << "engleza" << QStringList{"BalantaAValutaEngleza"}
                                      << QStringList{"101|Subscribed capital paid", "371.01|Goods - central warehouse",
                                                     "401|Domestic suppliers", "411|Domestic customers"};
    // The group lists keep the chart's names.
    QTest::newRow("groups in the chart's names")
        << "ListaBalGr"
        << "engleza" << QStringList{"Balanta_S_G"}
        << QStringList{"101|Capital subscris varsat", "401|Furnizori", "411|Clienti"};
    QTest::newRow("synthetic English") << "ListaBal"
                                       << "engleza" << QStringList{"BalantaSEngleza"}
                                       << QStringList{"101|", "401|Suppliers", "411|Customers"};
}

void TestBalanteContabile::language()
{
    QFETCH(QString, code);
    QFETCH(QString, lang);
    QFETCH(QStringList, layouts);
    QFETCH(QStringList, names);
    TfrmListeBalanteContabile& f = form(code);
    f.CheckBox1->setChecked(true);
    m_fx->newScript().expect("TfrmLang", [lang](ui::Form& form) {
        auto* ds = form.findChild<db::Dataset*>("dsLang");
        QVERIFY(ds && ds->locate("lang", lang));
        form.setModalResult(ui::ModalResult::Ok);
    });
    f.Button1->click();
    QCOMPARE(f.limbaBalanta(), lang);
    QCOMPARE(f.LabelLimba->text(), lang);
    run(f, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(this->layouts(), layouts);
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    const report::ReportData* a = r.connection("RDSCView_contab_bal_balanta_a_prez_sold");
    const QStringList rows =
        a ? test::sortedRows(a, {"conta", "den_conta"})
          : test::sortedRows(r.connection("RDSCView_contab_bal_balanta_s"), {"conts", "den_conts"});
    QStringList picked;
    for (const QString& row : rows)
        if (row.startsWith("101|") || row.startsWith("371.01|") || row.startsWith("401|") || row.startsWith("411|"))
            picked << row;
    QCOMPARE(picked, names);
}

void TestBalanteContabile::postingCheckReadsEachRun()
{
    core::gDataCoContabilitate = QDate(2014, 1, 1);
    test::execSql(m_fx->reports().database(),
                  "update config_yrk set cod_cci_verif_contare_balanta = (select cod_cci from eu limit 1)");
    // A line on an account missing from the chart.
    test::execSql(
        m_fx->reports().database(),
        "insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db, "
        "valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei, aplicatie) values "
        "('2014-01-10', 'NC', 'BAL-1401', 9, 'Cont gresit', 'JD', '6xx', '6xx', 'Lei', 10, 1, '401', '401', 'Lei', "
        "10, 1, 10, 'Contabilitate')");
    const QString message = "Vom verifica suplimentar pt.dv. daca aveti erori la contarea documentelor din aplicatii, "
                            "pentru a inscrie pe ListaBalA,ListaBalARulajeAnt,ListaBalASoldAnt,ListBalAValuta daca e "
                            "lista balanta cu erori!";
    TfrmListeBalanteContabile& f = form("ListaBalALei");
    run(f, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{message});
    QCOMPARE(m_fx->reports().runner().lastRequest().param("erbal"),
             QString("Balanta cu erori contare documente din aplicatii "));

    // Mended, the next run reads the month again.
    test::execSql(m_fx->reports().database(), "delete from doc_contare where nr_doc = 'BAL-1401' and scv = 9");
    m_fx->reports().dialogs().clear();
    TfrmListeBalanteContabile& g = form("ListaBalALei");
    run(g, kJanuary);
    QCOMPARE(m_fx->reports().runner().lastRequest().param("erbal"), QString());

    // Another company does not check.
    test::execSql(m_fx->reports().database(), "update config_yrk set cod_cci_verif_contare_balanta = 'RO1'");
    m_fx->reports().dialogs().clear();
    TfrmListeBalanteContabile& h = form("ListaBalALei");
    run(h, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
}

namespace {

qint64 cents(const QVariant& v)
{
    return qRound64(v.toDouble() * 100);
}

// Per key: the cents of each column summed over the rows.
QMap<QString, QString> sums(const db::Result& r, int keys)
{
    QMap<QString, QString> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList key, amounts;
        for (int c = 0; c < r.columnCount(); ++c)
            (c < keys ? key : amounts) << (c < keys ? r.text(i, c) : QString::number(cents(r.value(i, c))));
        out.insert(key.join(u'|'), amounts.join(u'|'));
    }
    return out;
}

} // namespace

// Every month with postings, as the accountant checks the balance he signs:
// debit equals credit for the opening, the month, the year and the closing;
// per account the opening and the year's turnover give the closing; the
// month's turnover per account is what the month's posting lines carry (a
// side without its account under "?"), and the general ledger's turnover
// per synthetic account is the balance's; a year opens where the December
// before it closed.
void TestBalanteContabile::everyMonthAddsUp()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    const db::Result months = conn.exec(QStringLiteral(
        "select distinct date_trunc('month', data_doc)::date from o_contab_det(date '1900-01-01', date '2999-12-31') "
        "order by 1"));
    QVERIFY(months.rowCount() >= 40);
    // The month's posting lines and its ledger are planned once and run for
    // every month: planning the postings' derivation costs more than
    // running it for a month. Each line is read once, both of its sides
    // from it.
    conn.execRaw(QStringLiteral(R"(
prepare yrk_linii(date, date) as
select s.conts, s.conta, round(sum(s.db)::numeric, 2), round(sum(s.cr)::numeric, 2)
  from o_contab_det($1, $2) v
 cross join lateral (values (coalesce(nullif(btrim(v.conts), ''), '?'), coalesce(nullif(btrim(v.conta), ''), '?'),
                             v.valoare_lei, 0::double precision),
                            (coalesce(nullif(btrim(v.conts_coresp), ''), '?'),
                             coalesce(nullif(btrim(v.conta_coresp), ''), '?'), 0::double precision, v.valoare_lei))
                    as s(conts, conta, db, cr)
 group by s.conts, s.conta
having round(sum(s.db)::numeric, 2) <> 0 or round(sum(s.cr)::numeric, 2) <> 0)"));
    conn.execRaw(QStringLiteral(
        "prepare yrk_carte as select conts, sum(rulaj_db), sum(rulaj_cr) from view_contab_carte_mare group by conts"));
    const auto deallocate = qScopeGuard([&] {
        try {
            conn.execRaw(QStringLiteral("deallocate yrk_linii; deallocate yrk_carte"));
        } catch (const std::exception&) {
            // a session that failed keeps nothing worth freeing
        }
    });
    const auto day = [](const QDate& d) { return QStringLiteral("date '%1'").arg(d.toString(Qt::ISODate)); };
    QMap<QString, std::pair<qint64, qint64>> lastClosing;
    for (int m = 0; m < months.rowCount(); ++m) {
        const QDate first = months.value(m, 0).toDate();
        const QDate last = first.addMonths(1).addDays(-1);
        const QString month = first.toString("MM.yyyy");
        TfrmListeBalanteContabile& f = form("ListaBalALei");
        run(f, first);
        const report::ReportData* a =
            m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_a_prez_sold");
        QVERIFY2(a && a->rowCount() > 0, qPrintable(month));
        qint64 initDb = 0, initCr = 0, rulDb = 0, rulCr = 0, totDb = 0, totCr = 0, finDb = 0, finCr = 0;
        QMap<QString, QString> rulaj;
        QMap<QString, std::pair<qint64, qint64>> openingNet, closingNet; // net in the account's currency, in Lei
        QMap<QString, qint64> synthDb, synthCr;
        for (int i = 0; i < a->rowCount(); ++i) {
            const auto v = [&](const char* c) { return cents(a->value(i, QString::fromLatin1(c))); };
            initDb += v("sold_db_init_lei");
            initCr += v("sold_cr_init_lei");
            rulDb += v("rulaj_db_lei");
            rulCr += v("rulaj_cr_lei");
            totDb += v("total_rulaj_db_lei");
            totCr += v("total_rulaj_cr_lei");
            finDb += v("sold_db_lei_recalc");
            finCr += v("sold_cr_lei_recalc");
            const QString account = a->value(i, "conts").toString() + "|" + a->value(i, "conta").toString();
            const qint64 closing =
                v("sold_db_init_lei") - v("sold_cr_init_lei") + v("total_rulaj_db_lei") - v("total_rulaj_cr_lei");
            QVERIFY2(qAbs(closing - (v("sold_db_lei_recalc") - v("sold_cr_lei_recalc"))) <= 1,
                     qPrintable(month + " " + account));
            if (v("rulaj_db_lei") != 0 || v("rulaj_cr_lei") != 0)
                rulaj.insert(account, QString::number(v("rulaj_db_lei")) + "|" + QString::number(v("rulaj_cr_lei")));
            openingNet[account] = {v("sold_db_init") - v("sold_cr_init"),
                                   v("sold_db_init_lei") - v("sold_cr_init_lei")};
            closingNet[account] = {v("sold_db_recalc") - v("sold_cr_recalc"),
                                   v("sold_db_lei_recalc") - v("sold_cr_lei_recalc")};
            synthDb[a->value(i, "conts").toString()] += v("rulaj_db_lei");
            synthCr[a->value(i, "conts").toString()] += v("rulaj_cr_lei");
        }
        // A year opens where the December before it closed, in the
        // account's currency as in Lei: each side of a line counts in its
        // own currency, so the capital paid in euro into 5124 still opens
        // 101 with its Lei.
        if (first.month() == 1 && m > 0 && months.value(m - 1, 0).toDate() == first.addMonths(-1)) {
            QSet<QString> accounts(openingNet.keyBegin(), openingNet.keyEnd());
            for (auto it = lastClosing.keyBegin(); it != lastClosing.keyEnd(); ++it)
                accounts.insert(*it);
            for (const QString& account : accounts)
                QVERIFY2(openingNet.value(account) == lastClosing.value(account),
                         qPrintable(QStringLiteral("%1 %2: %3 %4 / %5 %6")
                                        .arg(month, account)
                                        .arg(openingNet.value(account).first)
                                        .arg(openingNet.value(account).second)
                                        .arg(lastClosing.value(account).first)
                                        .arg(lastClosing.value(account).second)));
        }
        lastClosing = closingNet;
        QVERIFY2(initDb == initCr, qPrintable(month));
        QVERIFY2(rulDb == rulCr, qPrintable(month));
        QVERIFY2(totDb == totCr, qPrintable(month));
        QVERIFY2(finDb == finCr, qPrintable(month));

        const db::Result lines = conn.execRaw(QStringLiteral("execute yrk_linii(%1, %2)").arg(day(first), day(last)));
        QCOMPARE(rulaj, sums(lines, 2));

        // The ledger of the month, through its own statement and period.
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("update data_list set data_incep = :a, data_sf = :b"),
                  db::Params{{QStringLiteral("a"), first}, {QStringLiteral("b"), last}});
        const db::Result ledger = conn.execRaw(QStringLiteral("execute yrk_carte"));
        tx.rollback();
        QStringList inLedger, inBalance;
        for (int i = 0; i < ledger.rowCount(); ++i)
            if (cents(ledger.value(i, 1)) != 0 || cents(ledger.value(i, 2)) != 0)
                inLedger << QString("%1 %2|%3|%4")
                                .arg(month, ledger.text(i, 0))
                                .arg(cents(ledger.value(i, 1)))
                                .arg(cents(ledger.value(i, 2)));
        for (auto it = synthDb.begin(); it != synthDb.end(); ++it)
            if (it.value() != 0 || synthCr.value(it.key()) != 0)
                inBalance << QString("%1 %2|%3|%4").arg(month, it.key()).arg(it.value()).arg(synthCr.value(it.key()));
        inLedger.sort();
        inBalance.sort();
        QCOMPARE(inLedger, inBalance);
    }
}

// The demo keeps one document whose posting lacks an account, in the
// month it is built: the supply invoice CTR-ERR1, whose first position (10
// x 12.50 = 125.00) names no account (its second, 4 x 20.00, names 602.99,
// outside the chart). The balance of that month shows it under "?" and
// still adds up, its heading states the whole month, and the posting check
// writes its warning on the balance.
void TestBalanteContabile::missingAccountsShow()
{
    const QDate first = m_fx->missingAccountMonth();
    QVERIFY(first.isValid());
    const QDate last = first.addMonths(1).addDays(-1);
    core::gDataCoContabilitate = first.addMonths(-2);
    test::execSql(m_fx->reports().database(),
                  "update config_yrk set cod_cci_verif_contare_balanta = (select cod_cci from eu limit 1)");
    TfrmListeBalanteContabile& f = form("ListaBalALei");
    run(f, first.addDays(9));
    QCOMPARE(m_fx->reports().dialogs().messages().size(), 1);
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    QCOMPARE(r.param("erbal"), QString("Balanta cu erori contare documente din aplicatii "));
    QCOMPARE(test::sortedRows(r.connection("RDSCView_contab_bal_balanta_a_prez_sold"),
                              {"conts", "conta", "den_conta", "rulaj_db_lei", "rulaj_cr_lei"})
                 .filter(QRegularExpression("^\\?\\|")),
             // the position without an account is debited to "?" against
             // the supplier (401): 125.00
             (QStringList{"?|?|Cont necompletat|125.00|0.00"}));
    const QString text = m_fx->reports().runner().runs().last().text;
    const QString period =
        QStringLiteral("Luna contabila: %1   Perioada: %2 - %3")
            .arg(first.toString("MM.yyyy"), first.toString("dd.MM.yyyy"), last.toString("dd.MM.yyyy"));
    QVERIFY2(text.contains(period), qPrintable(text.left(400)));
    QVERIFY(text.contains("Balanta cu erori contare documente din aplicatii"));
    QVERIFY(text.contains("Cont necompletat"));

    // The synthetic balance of the month carries the same.
    m_fx->reports().dialogs().clear();
    core::gDataCoContabilitate = last.addDays(1);
    TfrmListeBalanteContabile& s = form("ListaBal");
    run(s, first.addDays(9));
    QCOMPARE(test::sortedRows(m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_s"),
                              {"conts", "den_conts", "rulaj_cr_lei", "sold_db_lei_recalc", "sold_cr_lei_recalc"})
                 .filter(QRegularExpression("^\\?\\|")),
             // no earlier month holds a line without its account: the year
             // opens with nothing on "?", the month leaves the 125.00 debit
             QStringList{"?|Cont necompletat|0.00|125.00|0.00"});
}

// The demo's last closing is of March 2014: the year of the day follows
// years never closed, the demo's postings of the year before among them (the
// demo is dated from the day it is built). Its balance opens with that closing
// carried forward by every posting after it, where December of the year
// before closed, not at nothing; once that year is closed, the year opens with
// that closing alone.
void TestBalanteContabile::unclosedYearOpensWhereThePostingsLeaveIt()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    const int year = m_fx->reports().today().year();
    const db::Params yearBefore = db::Params().set("incep", QDate(year - 1, 1, 1)).set("sf", QDate(year - 1, 12, 31));
    QCOMPARE(conn.exec(QStringLiteral("select max(data_sold)::text from conta_sold")).text(0, 0),
             QString("2014-03-31"));
    const db::Result carried = conn.exec(QStringLiteral(R"(
select conts || '|' || conta, round(sum(net)::numeric * 100)::bigint
  from (select conts, conta, sold_db_lei - sold_cr_lei as net from conta_sold where data_sold = date '2014-03-31'
        union all
        select coalesce(nullif(btrim(conts), ''), '?'), coalesce(nullif(btrim(conta), ''), '?'), valoare_lei
          from o_contab_det(date '2014-04-01', :sf)
        union all
        select coalesce(nullif(btrim(conts_coresp), ''), '?'), coalesce(nullif(btrim(conta_coresp), ''), '?'),
               -valoare_lei
          from o_contab_det(date '2014-04-01', :sf)) x
 group by conts, conta
having round(sum(net)::numeric, 2) <> 0)"),
                                         yearBefore);
    QMap<QString, qint64> expected;
    for (int i = 0; i < carried.rowCount(); ++i)
        expected.insert(carried.text(i, 0), carried.value(i, 1).toLongLong());
    QVERIFY(expected.size() > 5);
    // the postings carried hold the demo's own of the year before
    QVERIFY(conn.scalar(QStringLiteral("select count(*) from o_contab_det(:incep, :sf)"), yearBefore).toInt() > 0);

    const auto balances = [&](const QDate& month, const char* db, const char* cr) {
        TfrmListeBalanteContabile& f = form("ListaBalALei");
        run(f, month);
        const report::ReportData* a =
            m_fx->reports().runner().lastRequest().connection("RDSCView_contab_bal_balanta_a_prez_sold");
        QMap<QString, qint64> out;
        for (int i = 0; a && i < a->rowCount(); ++i) {
            const qint64 net =
                cents(a->value(i, QString::fromLatin1(db))) - cents(a->value(i, QString::fromLatin1(cr)));
            if (net != 0)
                out.insert(a->value(i, "conts").toString() + "|" + a->value(i, "conta").toString(), net);
        }
        return out;
    };
    const QMap<QString, qint64> opening = balances(QDate(year, 1, 10), "sold_db_init_lei", "sold_cr_init_lei");
    QCOMPARE(opening, expected);
    QCOMPARE(balances(QDate(year - 1, 12, 10), "sold_db_lei_recalc", "sold_cr_lei_recalc"), opening);
    const QString text = m_fx->reports().runner().runs().last().text;
    QVERIFY2(text.contains(test::amount(expected.value("371|371.01") / 100.0)), qPrintable(text.left(600)));

    // Closed, the year opens with its closing alone.
    conn.exec(QStringLiteral("insert into conta_sold (data_sold, conts, conta, sold_db, sold_cr, sold_db_lei, "
                             "sold_cr_lei, sold_db_recalc, sold_cr_recalc, sold_db_lei_recalc, sold_cr_lei_recalc) "
                             "values (:sf, '101', '101', 0, 5000, 0, 5000, 0, 5000, 0, 5000), "
                             "(:sf, '5121', '5121.01', 5000, 0, 5000, 0, 5000, 0, 5000, 0)"),
              yearBefore);
    QCOMPARE(balances(QDate(year, 1, 10), "sold_db_init_lei", "sold_cr_init_lei"),
             (QMap<QString, qint64>{{"101|101", -500000}, {"5121|5121.01", 500000}}));
}

// The floor the balance is measured against is the same work: on the demo
// with a few hundred of the benchmark's notes and payments added, it gives
// the balance's sums, per analytic and per synthetic account, to the ban: a
// year opened from the closing of its eve (2014), one opened from an earlier
// closing carried forward by eleven years of postings (December 2025, the
// benchmark's month, with the added notes in its turnover and the payments'
// links among the lines), and the year of the day.
void TestBalanteContabile::floorGivesTheBalancesSums_data()
{
    QTest::addColumn<QDate>("month");
    QTest::newRow("year opened by its eve's closing") << kJanuary;
    QTest::newRow("turnover before the month") << kFebruary;
    QTest::newRow("benchmark's month") << QDate(2025, 12, 1);
    QTest::newRow("month of the day") << QDate();
}

void TestBalanteContabile::floorGivesTheBalancesSums()
{
    QFETCH(QDate, month);
    if (!month.isValid())
        month = m_fx->reports().today();
    db::Connection& conn = *core::dmYRK->conYRK;
    bench::accountinglists::generate(conn, 3700);
    QCOMPARE(conn.scalar(QStringLiteral("select count(*) from doc_contare where nr_doc like 'BB%'")).toInt(), 3700);

    const QDate first(month.year(), month.month(), 1);
    conn.exec(QStringLiteral("update data_list set data_incep_bal = :a, data_incep = :a, data_sf = :b"),
              db::Params().set("a", first).set("b", first.addMonths(1).addDays(-2)));
    const QString columns = QStringLiteral("init_db, init_cr, init_db_lei, init_cr_lei, ant_db, ant_cr, ant_db_lei, "
                                           "ant_cr_lei, rul_db, rul_cr, rul_db_lei, rul_cr_lei");
    QCOMPARE(bench::accountinglists::kFloorSums.join(QStringLiteral(", ")), columns);
    const QMap<QString, QString> balance =
        sums(conn.exec(
                 QStringLiteral("select conts, coalesce(conta, ''), %1 from view_contab_bal_sume where nivel in (1, 3)")
                     .arg(columns)),
             2);
    const auto floorSums = [&](const QString& floor) {
        return sums(conn.exec(QStringLiteral("select conts, coalesce(conta, ''), %1 from (%2) f").arg(columns, floor),
                              bench::accountinglists::floorParams(conn, month)),
                    2);
    };
    QVERIFY(balance.size() > 20);
    QCOMPARE(floorSums(bench::accountinglists::floor()), balance);
    QCOMPARE(floorSums(bench::accountinglists::derivedFloor()), balance);
    // The cheaper lines are the derivation's, line for line.
    for (const auto& [minuend, subtrahend] :
         {std::pair{bench::accountinglists::derivedLines(), bench::accountinglists::straightLines()},
          std::pair{bench::accountinglists::straightLines(), bench::accountinglists::derivedLines()}}) {
        const db::Result extra =
            conn.exec(QStringLiteral("select x::text from ((%1) except all (%2)) x limit 5").arg(minuend, subtrahend),
                      bench::accountinglists::floorParams(conn, month));
        QStringList shown;
        for (int i = 0; i < extra.rowCount(); ++i)
            shown << extra.value(i, 0).toString();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    }
    if (month.year() == 2025) {
        // the added notes move the month, their payments' links stand among the year's lines
        const db::Result added = conn.exec(
            QStringLiteral("select count(*) filter (where nr_doc like 'BB%' and data_doc >= date '2025-12-01'), "
                           "count(*) filter (where tip_doc = 'OP_PL' and nr_doc like 'BP%') "
                           "from o_contab_det(date '2025-01-01', date '2025-12-31')"));
        QVERIFY(added.value(0, 0).toInt() > 0);
        QCOMPARE(added.value(0, 1).toInt(), 3);
    }
}

void TestBalanteContabile::exportOfCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("rows");
    QTest::newRow("E-A1") << "ListaBalA"
                          << "" << QStringList{"data_incep_bal", "clasa_conts", "conts", "conta", "den_conta"}
                          << kJanuaryAnalytics;
    // The previous balances are read in the chart's names when a language
    // is chosen.
    QTest::newRow("E-A2 in English") << "ListaBalASoldAnt"
                                     << "engleza"
                                     << QStringList{"data_incep_bal", "conts", "conta", "den_conta",
                                                    "sold_db_anterior_lei"}
                                     << kJanuaryAnalytics;
    QTest::newRow("E-S") << "ListaBal"
                         << ""
                         << QStringList{"conts", "den_conts", "sold_db_init_lei", "sold_cr_init_lei", "rulaj_db_lei"}
                         << kJanuarySynthetics;
    QTest::newRow("groups in English") << "ListaBalGr"
                                       << "engleza"
                                       << QStringList{"clasa", "grupa", "subgrupa", "clasa_conts", "data_incep_bal"}
                                       << kJanuarySynthetics;
}

void TestBalanteContabile::exportOfCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, lang);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    TfrmListeBalanteContabile& f = form(code);
    if (!lang.isEmpty()) {
        f.CheckBox1->setChecked(true);
        m_fx->newScript().expect("TfrmLang", [lang](ui::Form& form) {
            form.findChild<db::Dataset*>("dsLang")->locate("lang", lang);
            form.setModalResult(ui::ModalResult::Ok);
        });
        f.Button1->click();
    }
    f.chbxls->setChecked(true);
    const QString file = m_fx->reports().exportDir() + "/Balanta";
    m_fx->reports().dialogs().answerFile(file);
    run(f, kJanuary);
    f.chbxls->setChecked(false);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    QCOMPARE(m_fx->reports().runner().count(), 0);
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QCOMPARE(int(sheet.size()), 1 + rows);
    QStringList first;
    for (int i = 0; i < header.size(); ++i)
        first << sheet.at(0).value(i).toString();
    QCOMPARE(first, header);
}

void TestBalanteContabile::groupBalances_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QStringList>("accounts");
    const QDateTime dayBefore(QDate(2014, 1, 30), QTime(23, 59, 59, 999));
    const QDateTime last(QDate(2014, 1, 31), QTime(23, 59, 59, 999));
    QTest::newRow("analytic, pattern gets its wildcard")
        << "ListaBalA_Holding"
        << "40" << false << dayBefore << QStringList{"401", "401", "401", "401", "404", "404", "404", "404"};
    QTest::newRow("analytic workbook ignores the pattern") << "ListaBalALei_Holding"
                                                           << "40" << true << dayBefore << QStringList{};
    QTest::newRow("currency to the month's last day") << "ListBalAValuta_Holdi"
                                                      << "5124" << false << last << QStringList{"5124", "5124"};
    QTest::newRow("groups read this run's pattern") << "ListaBalGr_Holding"
                                                    << "7" << false << last << QStringList{"704", "704", "707", "707"};
}

void TestBalanteContabile::groupBalances()
{
    QFETCH(QString, code);
    QFETCH(QString, pattern);
    QFETCH(bool, workbook);
    QFETCH(QDateTime, end);
    QFETCH(QStringList, accounts);
    // The group: this company and a second one, both on the test server.
    const test::Group group(*m_fx);
    // Another list's month in the period row.
    test::execSql(
        m_fx->reports().database(),
        "update data_list set data_incep_bal = '2014-05-01', data_incep = '2014-05-01', data_sf = '2014-05-30'");
    const QString before = m_fx->reports().dataList();

    TfrmListeBalanteContabile& f = form(code);
    f.Edit1->setText(pattern);
    const QString file = m_fx->reports().exportDir() + "/Grup";
    f.chbxls->setChecked(workbook);
    if (workbook)
        m_fx->reports().dialogs().answerFile(file);
    run(f, kJanuary);
    f.chbxls->setChecked(false);
    db::Dataset* ds = f.dataset(code.startsWith("ListaBalA") || code.startsWith("ListBalA")
                                    ? "dsView_contab_bal_balanta_a_prez_sold_Holding"
                                    : "dsView_contab_bal_balanta_s_Holding");
    QCOMPARE(ds->param("data_sf").toDateTime(), end);
    QCOMPARE(ds->param("data_incep").toDateTime(), QDateTime(QDate(2014, 1, 1), QTime(0, 0)));
    QCOMPARE(ds->param("gl_schema").toString(), m_fx->reports().database().name());
    // Neither company's period moved.
    QCOMPARE(m_fx->reports().dataList(), before);
    if (workbook) {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
        const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
        QCOMPARE(int(sheet.size()), 1 + 2 * kJanuaryAnalytics);
        QCOMPARE(sheet.at(0).value(0).toString(), QString("firma"));
    } else {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
        const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
        const report::ReportData* d = r.connection(ds == f.dataset("dsView_contab_bal_balanta_s_Holding")
                                                       ? "RvDSCView_contab_bal_balanta_s_Holding"
                                                       : "RvDSCView_contab_bal_balanta_a_prez_sold_Holding");
        QCOMPARE(test::sortedRows(d, {"conts"}), accounts);
        // The heading states the group's own month, whatever month another
        // list left in the period row.
        if (!accounts.isEmpty())
            QVERIFY2(m_fx->reports().runner().runs().last().text.contains(
                         "Luna contabila: 01.2014   Perioada: 01.01.2014 - 31.01.2014"),
                     qPrintable(m_fx->reports().runner().runs().last().text.left(400)));
        const QStringList firms = test::sortedRows(d, {"firma"});
        QCOMPARE(QSet<QString>(firms.begin(), firms.end()).size(), accounts.isEmpty() ? 0 : 2);
    }
}

void TestBalanteContabile::fromTheCatalogue()
{
    m_fx->reports().selectCode("ListaBalClase");
    m_fx->newScript().expect("TfrmListeBalanteContabile", [](ui::Form& form) {
        auto& f = static_cast<TfrmListeBalanteContabile&>(form);
        f.cxDateEdit1->setDate(kJanuary);
        f.BitBtn2->click();
    });
    m_fx->reports().raport().BitBtn1->click();
    QCOMPARE(m_fx->script().unexpected(), QStringList());
    QCOMPARE(layouts(), QStringList{"Balanta_S_Clase"});
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    QCOMPARE(r.param("Intocmit"), QString("Popa Elena"));
}

// The balance in currency sums each currency's own amounts apart ("Total
// general EUR") beside their Lei, and the Lei columns once across all
// currencies ("Total general echivalent Lei"); no total adds Lei and EUR.
void TestBalanteContabile::currencyBalanceTotalsPerCurrency_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : {"ListBalAValuta", "ListBalAValuta1", "ListBalAValuta_FGCR", "ListBalAValutaCS",
                             "ListaBalValutaRulajeAnt", "ListBalAValutaSpecial"})
        QTest::newRow(code) << code;
}

void TestBalanteContabile::currencyBalanceTotalsPerCurrency()
{
    QFETCH(QString, code);
    TfrmListeBalanteContabile& f = form(code);
    run(f, kJanuary);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    const report::ReportRequest& req = m_fx->reports().runner().lastRequest();
    const QStringList expected = test::totalsPerCurrency(req, "RDSCView_contab_bal_balanta_a_prez_sold");
    QVERIFY2(expected.size() == 3, qPrintable(expected.join(" / "))); // Lei, EUR, and the Lei across them
    QVERIFY(expected.last().startsWith("Total general echivalent Lei|"));
    QCOMPARE(test::sumLines(req).totals, expected);
}

YRK_TEST_MAIN(TestBalanteContabile)
#include "tst_balantecontabile.moc"
