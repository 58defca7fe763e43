// The payments to suppliers of a period: every code printed over the
// March-April 2019 demo (the layout, the rows the view gives, the period it
// wrote), the suppliers paid most with their sums read back against the
// links, the code the catalogue offers without a list, the partner chooser,
// and the dates reset at every showing.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/report/reportrun.h"
#include "reports/frmlistefurnizori_perfin.h"
#include "reportsfixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using test::ModalScript;

namespace {

QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// Default period of open(), both ends included. everyCodePrints also expects it as the text
// "01.03.2019 - 30.04.2019" and expects payment OP-19001 alone inside it, so moving either date
// means changing those checks too.
const QDate kStart(2019, 3, 1);
const QDate kEnd(2019, 4, 30);

} // namespace

class TestPlati : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyCodePrints_data();
    void everyCodePrints();
    void mostPaidSuppliersReadTheSumsOfThePeriod();
    void codeWithoutListRunsNothing();
    void partnerChooserNarrowsThePayments();
    void datesResetAtEveryShowing();
    void printsAsPdf_data();
    void printsAsPdf();

private:
    // The returned form is the one FormRegistry hands out; the tests use it by reference and do
    // not delete it.
    reports::TfrmListeFurnizori_PerFin& open(const QString& code, const QDate& start = kStart, const QDate& end = kEnd);
    void assertClosed(reports::TfrmListeFurnizori_PerFin& f);

    // The fixture is declared before the script, so even without cleanup() the script would be
    // destroyed first.
    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
};

// Qt Test calls this before every test function and again for every data row. That is why the
// tests can compare the number of runs and dialogs with absolute values such as 1 or 0.
void TestPlati::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<ModalScript>();
}

// Called after a failed test as well, since a failed QVERIFY merely returns from the test
// function. The script goes before the fixture, the reverse of the order in init().
void TestPlati::cleanup()
{
    m_script.reset();
    m_fx.reset();
}

// The catalogue row is selected before the form is shown, and the dates are set only after show():
// every showing puts the default dates back (see datesResetAtEveryShowing), so dates set earlier
// would be lost.
reports::TfrmListeFurnizori_PerFin& TestPlati::open(const QString& code, const QDate& start, const QDate& end)
{
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<reports::TfrmListeFurnizori_PerFin>("TfrmListeFurnizori_PerFin");
    f->show();
    f->cxDateEdit1->setDate(start);
    f->cxDateEdit2->setDate(end);
    return *f;
}

// State the form must leave behind whether or not it printed: its four datasets closed, the wait
// cursor taken off, the working directory back at the source folder and the form hidden. A failed
// check returns from this helper only and the calling test runs on, so the tests call it as their
// last step.
void TestPlati::assertClosed(reports::TfrmListeFurnizori_PerFin& f)
{
    QVERIFY(!f.dataset("dsView_inc_pl_per")->isOpen());
    QVERIFY(!f.dsSum_inc_pl_per->isOpen());
    QVERIFY(!f.dseu()->isOpen());
    QVERIFY(!f.dsdata_list()->isOpen());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(QDir::currentPath(), QDir(YRK_SOURCE_DIR).absolutePath());
    QVERIFY(!f.isVisible());
}

// ---------------------------------------------------------------------------

void TestPlati::everyCodePrints_data()
{
    // All rows describe the same single payment, grouped by a different key in each layout. So the
    // title and one group header are enough to tell whether the right layout was printed.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("groupHeader");
    QTest::newRow("FZPlatiContZileD") << "FZPlatiContZileD"
                                      << "Plati furnizori pe conturi si zile"
                                      << "Cont furnizor: 401 401";
    QTest::newRow("FZPlatiContFurnD") << "FZPlatiContFurnD"
                                      << "Plati furnizori pe conturi de plata"
                                      << "Cont plata: 5121 5121.01";
    QTest::newRow("FZPlatiFurnD") << "FZPlatiFurnD"
                                  << "Plati furnizori detaliat"
                                  << "Furnizor: DELTA CONSTRUCT SRL";
    QTest::newRow("FZPlatiComFurnD") << "FZPlatiComFurnD"
                                     << "Plati furnizori pe comenzi interne"
                                     << "Comanda interna: CMD-GR19";
    QTest::newRow("FZPlatiContModPlC") << "FZPlatiContModPlC"
                                       << "Plati furnizori pe conturi si moduri de plata"
                                       << "Mod de plata: OP_PL";
}

void TestPlati::everyCodePrints()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    QFETCH(QString, groupHeader);
    auto& f = open(code);
    // isVisibleTo(&f) asks about the boxes relative to the form, so the answer does not depend on
    // the form itself being on the screen.
    QVERIFY(!f.chbxls->isVisibleTo(&f));
    QVERIFY(!f.chbLei->isVisibleTo(&f));
    f.BitBtn2->click();

    // An unexpected message is compared as a list, so on failure Qt Test can report the difference
    // instead of a bare false.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\ListeFurnizori_PerFin.rav"));
    QCOMPARE(req.layout, code);
    // Empty because no partner was chosen; partnerChooserNarrowsThePayments expects "(F)" in the
    // same parameter.
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QCOMPARE(req.param("ConversieLei"), QString());
    // The expected text is built with the default QLocale, because the short date format changes
    // with the locale of the machine running the test.
    QCOMPARE(req.param("Versiunea"), QLocale().toString(QDate(2003, 11, 17), QLocale::ShortFormat));
    // Only the supplier payment of the period: the collections of the same
    // days and the rest paid in May stay out.
    const report::ReportData* rows = req.connection("RvConView_inc_pl_per");
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->value(0, "nr_doc_fin").toString(), QString("OP-19001"));
    QCOMPARE(rows->value(0, "nr_doc_com").toString(), QString("DC-19001"));
    QCOMPARE(rows->value(0, "val_fin").toDouble(), 295.0);
    QCOMPARE(rows->value(0, "nr_zile").toInt(), 20);

    const QDate today = m_fx->today();
    // dataList() gives six dates joined by blanks. The payments write only the third and fourth;
    // the other four must still be today. With today at 2024-05-20 the text is "2024-05-20
    // 2024-05-20 2019-03-01 2019-04-30 2024-05-20 2024-05-20".
    QCOMPARE(m_fx->dataList(),
             QStringList({iso(today), iso(today), iso(kStart), iso(kEnd), iso(today), iso(today)}).join(' '));
    const QString text = m_fx->runner().runs().last().text;
    QVERIFY2(text.contains(title), qPrintable(text.left(400)));
    QVERIFY(text.contains("Perioada: 01.03.2019 - 30.04.2019"));
    QVERIFY2(text.contains(groupHeader), qPrintable(text));
    QVERIFY(text.contains("Moneda: Lei"));
    QVERIFY(text.contains("Total general"));
    // The decimal sign may be a point or a comma, so both spellings of the sum are accepted.
    QVERIFY(text.contains("295.00") || text.contains("295,00"));
    assertClosed(f);
}

void TestPlati::mostPaidSuppliersReadTheSumsOfThePeriod()
{
    // A period of this year's demo payments: several suppliers, several
    // payments each.
    const QDate start = m_fx->today().addDays(-400);
    const QDate end = m_fx->today();
    auto& f = open("FZPlatiFurnCafC", start, end);
    f.BitBtn2->click();
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.layout, QString("FZPlatiFurnCafC"));

    // What the links of the period say, supplier by supplier.
    const QString links =
        QString(
            R"(select coalesce(fd.moneda, 'Lei') || '|' || c.partener || '|' || to_char(sum(l.val_fin)::numeric, 'FM999999990.00')
  from doc_fin l
  join doc fd on fd.data_doc = l.data_doc_fin and fd.tip_doc = l.tip_doc_fin and fd.nr_doc = l.nr_doc_fin
  join doc c on c.data_doc = l.data_doc_com and c.tip_doc = l.tip_doc_com and c.nr_doc = l.nr_doc_com
  join tip_doc t on t.tip_doc = c.tip_doc
 where t.urm_plata and fd.data_anulare is null and fd.data_doc between '%1' and '%2'
 group by coalesce(fd.moneda, 'Lei'), c.partener
 order by sum(l.val_fin) desc, c.partener)")
            .arg(iso(start), iso(end));
    // Each expected row is a single text such as "Lei|DELTA CONSTRUCT SRL|295.00". A missing
    // currency counts as Lei, and a supplier paid in two currencies gives two rows. Cancelled
    // financial documents are left out, and both ends of the period belong to it.
    const QStringList expected = m_fx->column(links);
    // With fewer than three groups the comparisons of sums and order below would prove very
    // little.
    QVERIFY(expected.size() > 2);

    // Writes the report rows in the same shape as the SQL text, two decimals included. The field
    // of the sum is a parameter because the two connections name it differently: "sum" in one and
    // "val_fin" in the other.
    const auto read = [](const report::ReportData* d, const char* sum) {
        QStringList out;
        for (int i = 0; i < d->rowCount(); ++i)
            out << d->value(i, "moneda_fin").toString() + '|' + d->value(i, "partener").toString() + '|'
                       + QString::number(d->value(i, sum).toDouble(), 'f', 2);
        return out;
    };
    const report::ReportData* grouped = req.connection("RvConView_inc_pl_per");
    const report::ReportData* sums = req.connection("RvConSum_inc_pl_per");
    QVERIFY(grouped && sums);
    // The order among equal sums is the server's: compare sorted.
    const auto sorted = [](QStringList l) {
        // The list was taken by value, so sorting it does not disturb the caller's list.
        l.sort();
        return l;
    };
    QCOMPARE(sorted(read(grouped, "sum")), sorted(expected));
    QCOMPARE(sorted(read(sums, "val_fin")), sorted(expected));
    // Largest first in both.
    for (const report::ReportData* d : {grouped, sums}) {
        const char* field = d == grouped ? "sum" : "val_fin";
        // Starts at the second row and compares it with the one before; >= lets equal sums stand
        // in either order.
        for (int i = 1; i < d->rowCount(); ++i)
            QVERIFY(d->value(i - 1, field).toDouble() >= d->value(i, field).toDouble());
    }
    QCOMPARE(sums->value(0, "data_incep").toDate(), start);
    QCOMPARE(sums->value(0, "data_sf").toDate(), end);
    const QString text = m_fx->runner().runs().last().text;
    QVERIFY(text.contains("Furnizorii cei mai platiti"));
    QVERIFY(text.contains("Total plati in perioada"));
    assertClosed(f);
}

// The data list is read before the form opens, so the comparison covers the showing, the setting
// of the dates and the click together. Even a message would fail the test, because calls() must
// stay empty.
void TestPlati::codeWithoutListRunsNothing()
{
    const QString before = m_fx->dataList();
    auto& f = open("FZPlatiContFurnC");
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().calls().size(), 0);
    QCOMPARE(m_fx->dataList(), before);
    assertClosed(f);
}

void TestPlati::partnerChooserNarrowsThePayments()
{
    const QDate start = m_fx->today().addDays(-400);
    auto& f = open("FZPlatiFurnD", start, m_fx->today());
    f.chp->setChecked(true);
    // The answer is queued before the click: the chooser is modal, so click() does not return
    // until it has been closed.
    m_script->expect("TfrmPartener_select", test::tickAndAccept({"DELTA CONSTRUCT SRL"}));
    f.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmPartener_select"});
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.param("Rpt_filtrat"), QString("(F)"));
    const report::ReportData* rows = req.connection("RvConView_inc_pl_per");
    // Without the check for at least one row, the loop below would pass on an empty report.
    QVERIFY(rows && rows->rowCount() > 0);
    for (int i = 0; i < rows->rowCount(); ++i)
        QCOMPARE(rows->value(i, "partener").toString(), QString("DELTA CONSTRUCT SRL"));
    assertClosed(f);
}

// open() leaves March-April 2019 in the editors, so the default dates can only come from the
// second showing. The form is closed first because show() on a visible form would not be a new
// showing.
void TestPlati::datesResetAtEveryShowing()
{
    auto& f = open("FZPlatiFurnD");
    f.BitBtn3->click();
    f.close();
    f.show();
    const QDate lock = core::gDataCoContabilitate;
    QCOMPARE(f.cxDateEdit1->date(), lock);
    // One month on and one day back: a start of 2024-02-01 gives 2024-03-01 and then 2024-02-29,
    // the last day of that month.
    QCOMPARE(f.cxDateEdit2->date(), lock.addMonths(1).addDays(-1));
    QCOMPARE(f.Label1->text(), QString("Data Inceput DocumentFinanciar"));
    QCOMPARE(f.Label2->text(), QString("Data Sfarsit DocumentFinanciar"));
}

// The print-out as the user gets it: the recorded run written as PDF by the
// engine (YRK_REPORT_PDF_DIR keeps the files for a look).
void TestPlati::printsAsPdf_data()
{
    QTest::addColumn<QString>("code");
    // The rows come from the form's own description, so a code added there is tested without a
    // change here. Of an entry with several codes only the first is printed.
    for (const auto& c : reports::TfrmListeFurnizori_PerFin::describe().codes)
        QTest::newRow(qPrintable(c.codes.first())) << c.codes.first();
}

void TestPlati::printsAsPdf()
{
    QFETCH(QString, code);
    auto& f = open(code, m_fx->today().addDays(-400), m_fx->today());
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    // A copy, because the output file is set on it before the engine runs it; the fixture's runner
    // keeps its recorded request as it was.
    report::ReportRequest req = m_fx->runner().lastRequest();
    const QString folder = qEnvironmentVariable("YRK_REPORT_PDF_DIR", m_fx->exportDir());
    req.outputFile = folder + "/" + code + ".pdf";
    report::EngineReportRunner().run(req);
    QFile pdf(req.outputFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Only the signature at the start of the file is checked; the contents are left to a look at
    // the kept files.
    QVERIFY(pdf.read(4) == "%PDF");
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below for the
// test to link.
YRK_TEST_MAIN(TestPlati)
#include "tst_plati.moc"
