// The collections from customers of a period, a list form no catalogue of
// this program opens: run headless under a context that names its code.
// Every code printed and exported over the March-April 2019 demo (the rows
// read back: collections, receipts, subcontracting, commissions), the
// financial period written before a chooser that is then cancelled, and the
// dates kept between showings.

#include "core/globals.h"
#include "listbase/listform.h"
#include "listbase/reportcontext.h"
#include "platform/report/reportrun.h"
#include "platform/xlsx/reader.h"
#include "reports/frmlist_clienti_incasari.h"
#include "reportsfixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace yrk;
using test::ModalScript;

namespace {

// Gives yyyy-MM-dd, the form in which dataList() spells its dates, so the two can be compared as
// text.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// open() types these into the two date editors. everyCodePrints also holds them as the literal
// "01.03.2019 - 30.04.2019", which has to change with them.
const QDate kStart(2019, 3, 1);
const QDate kEnd(2019, 4, 30);

// One row feeds three data-driven tests: the print test takes the code, connection and documents,
// the export test the code, the number of documents and the first column, and the PDF test the
// code alone.
struct Expect {
    QString code;
    QString connection;
    // Must be written in ascending text order: the print test sorts what it read but compares it
    // with this list as it stands.
    QStringList documents; // nr_doc_fin (or nr_doc) of the rows, in order
    // Written in lower case, because the export test lowers the header cell before comparing.
    QString firstColumn;   // of the workbook
};

const QString kInc = QStringLiteral("RvCon_view_inc_pl_per");

// A code added here is printed, exported and written as PDF without further changes. The lists
// differ where a code filters: CLIncasAntR keeps just the advance CI-19000, and CLIncasChitD
// leaves out the bank collection OI-19001.
const QList<Expect>& expectations()
{
    static const QList<Expect> e = {
        {"CLIncasAntR", kInc, {"CI-19000"}, "data_doc_fin"},
        {"CLIncasGestCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasComC", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasCliComD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasDatEmCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasChitD", kInc, {"CI-19000", "CI-19001"}, "data_doc_fin"},
        {"CLIncasContZileD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasCliC", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasContCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasContCliC", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasSubc", "RvConview_plati_subc", {"OP-19001"}, "data_doc_com"},
        {"CLIncasFaraSubc", "RVConview_subcontractari_rest_plata", {"DC-19001"}, "data_doc"},
        {"CLIncasModPlCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasModPlC", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasCsZileIntCliD", "RvCon_view_inc_pl_per_comis", {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasGarDestCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasGarCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
        {"CLIncasGarModPlCliD", kInc, {"CI-19000", "CI-19001", "OI-19001"}, "data_doc_fin"},
    };
    return e;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

// Qt Test calls init() and cleanup() around each data row as well as each plain test, so every
// code starts with a fresh fixture, dialog script and context. The form is the exception in
// handling: it is fetched from the FormRegistry singleton and not owned here.
class TestIncasari : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyCodePrints_data();
    void everyCodePrints();
    void everyCodeExports_data();
    void everyCodeExports();
    void commissionPerDaysToCollection();
    void cancelledChooserKeepsTheFinancialPeriod();
    void datesKeptBetweenShowings();
    void printsAsPdf_data();
    void printsAsPdf();

private:
    reports::TfrmList_Clienti_Incasari& open(const QString& code);

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
    // Installed globally as a raw pointer, so it must stay alive until cleanup() has put another
    // context in its place.
    std::unique_ptr<listbase::FixedReportContext> m_context; // a code the catalogue does not list
};

// The fixture comes first because the context takes its period dataset from it. The report code is
// left unset here; each test fills it in before showing the form.
void TestIncasari::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<ModalScript>();
    m_context = std::make_unique<listbase::FixedReportContext>();
    m_context->row.aplicatie = "Clienti";
    m_context->perioada = m_fx->raport().dsPerioada();
    listbase::setReportContext(m_context.get());
}

// The order matters: the fixture's own context is reinstalled before m_context is destroyed, so
// the global pointer does not dangle, and the fixture goes last because the context borrowed its
// period dataset.
void TestIncasari::cleanup()
{
    listbase::setReportContext(&m_fx->raport());
    m_script.reset();
    m_context.reset();
    m_fx.reset();
}

// The code is set before the form is shown. The dates are typed after show(), since a first
// showing fills the editors with the accounting period and would overwrite them. The returned
// reference belongs to the registry.
reports::TfrmList_Clienti_Incasari& TestIncasari::open(const QString& code)
{
    m_context->row.raport = code;
    auto* f = ui::FormRegistry::instance().get<reports::TfrmList_Clienti_Incasari>("TfrmList_Clienti_Incasari");
    f->show();
    f->cxDateEdit1->setDate(kStart);
    f->cxDateEdit2->setDate(kEnd);
    return *f;
}

void TestIncasari::everyCodePrints_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("documents");
    for (const Expect& e : expectations())
        QTest::newRow(qPrintable(e.code)) << e.code << e.connection << e.documents;
}

void TestIncasari::everyCodePrints()
{
    QFETCH(QString, code);
    QFETCH(QString, connection);
    QFETCH(QStringList, documents);
    auto& f = open(code);
    f.BitBtn2->click();

    // Checked before the run count, so that a failure shows the text of the message that stopped
    // the print.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    // All the codes share one project file; the code itself picks the layout inside it.
    QCOMPARE(req.project, QString("rpt_yrk\\Rv_Incasari_Clienti.rav"));
    QCOMPARE(req.layout, code);
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QCOMPARE(req.param("ConversieLei"), QString());
    QVERIFY(req.connection("RvCon_eu") && req.connection("RvCon_data_list"));
    const report::ReportData* rows = req.connection(connection);
    QVERIFY2(rows, qPrintable(connection));
    // True for CLIncasSubc and CLIncasFaraSubc, whose rows are not checked for the customer GAMMA
    // RETAIL SRL below.
    const bool subcontract = code.contains("Subc");
    const QString key = code == "CLIncasFaraSubc" ? "nr_doc" : subcontract ? "nr_doc_fin" : "nr_doc_fin";
    QStringList got;
    for (int i = 0; i < rows->rowCount(); ++i)
        got << rows->value(i, key).toString();
    // Sorting makes the check independent of each layout's own row order, while a missing or
    // repeated row still fails because the lists would differ in length.
    QCOMPARE(sorted(got), documents);
    if (!subcontract) {
        for (int i = 0; i < rows->rowCount(); ++i)
            QCOMPARE(rows->value(i, "partener").toString(), QString("GAMMA RETAIL SRL"));
    }

    const QDate today = m_fx->today();
    // data_list reads as six dates. The run writes the chosen period into the third and fourth,
    // and the other four must still hold today.
    QCOMPARE(m_fx->dataList(),
             QStringList({iso(today), iso(today), iso(kStart), iso(kEnd), iso(today), iso(today)}).join(' '));
    const QString text = m_fx->runner().runs().last().text;
    // The heading is built by the database from the eu row, so the test follows the demo data
    // instead of repeating it.
    const QString company = m_fx->column("select eu || '   Cod fiscal: ' || cod_cci from eu").value(0);
    QVERIFY2(text.contains(company), qPrintable(text.left(400)));
    QVERIFY(text.contains("Perioada: 01.03.2019 - 30.04.2019"));
    QVERIFY(text.contains("Total general"));
    // All four datasets are checked whatever the code, so one opened needlessly and left open is
    // caught too.
    for (const char* ds :
         {"dsview_inc_pl_per", "dsView_inc_pl_per_comis", "dsview_plati_subc", "dsview_subcontractari_rest_plata"})
        QVERIFY2(!f.dataset(ds)->isOpen(), ds);
    QVERIFY(!f.isVisible());
}

void TestIncasari::everyCodeExports_data()
{
    // The values streamed in must have exactly the declared column types, hence the int() around
    // the list size.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstColumn");
    for (const Expect& e : expectations())
        QTest::newRow(qPrintable(e.code)) << e.code << int(e.documents.size()) << e.firstColumn;
}

void TestIncasari::everyCodeExports()
{
    QFETCH(QString, code);
    QFETCH(int, rows);
    QFETCH(QString, firstColumn);
    auto& f = open(code);
    QVERIFY(f.chbxls->isVisibleTo(&f));
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/" + code;
    // Queued before the click, because the file dialog is asked for and answered inside it. The
    // name is given without a suffix, and the message and file are then expected with .xlsx added.
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();

    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // One header row plus the data: three documents make four rows. As this is at least 1, an
    // empty sheet fails here, before front() is reached.
    QCOMPARE(int(sheet.size()), rows + 1);
    QCOMPARE(sheet.front().value(0).toString().toLower(), firstColumn);
    QCOMPARE(m_fx->dataList().section(' ', 2, 3), iso(kStart) + ' ' + iso(kEnd));
    // isVisibleTo() asks about the label's own state; isVisible() would also be false merely
    // because the form had been hidden.
    QVERIFY(!f.lblexport->isVisibleTo(&f));
}

// The agent's rate follows the days from the invoice to each collection:
// the advance (-3 days) and the cash (6 days) fall in the 30-day term, the
// bank collection (47 days) in the 60-day one.
void TestIncasari::commissionPerDaysToCollection()
{
    auto& f = open("CLIncasCsZileIntCliD");
    f.BitBtn2->click();
    const report::ReportData* rows = m_fx->runner().lastRequest().connection("RvCon_view_inc_pl_per_comis");
    QVERIFY(rows);
    QStringList got;
    // The rows are compared unsorted here, so their order counts as well. Doubles pass through
    // arg() in its default format, which drops trailing zeros: 0.5 stays "0.5" and 1.0 becomes
    // "1".
    for (int i = 0; i < rows->rowCount(); ++i)
        got << QString("%1 %2 %3 %4 %5")
                   .arg(rows->value(i, "nr_doc_fin").toString(), rows->value(i, "comisionar").toString())
                   .arg(rows->value(i, "nr_zile").toInt())
                   .arg(rows->value(i, "proc_comis").toDouble())
                   .arg(rows->value(i, "comision").toDouble());
    QCOMPARE(got, QStringList({"CI-19000 POPESCU ION -3 0.5 5", "CI-19001 POPESCU ION 6 0.5 5",
                               "OI-19001 POPESCU ION 47 1 10"}));
    QVERIFY(m_fx->runner().runs().last().text.contains("Comisionar: POPESCU ION"));
}

void TestIncasari::cancelledChooserKeepsTheFinancialPeriod()
{
    const QStringList before = m_fx->dataList().split(' ');
    auto& f = open("CLIncasCliD");
    f.chp->setChecked(true);
    // Must be registered before the click, which does not return until the chooser has closed.
    m_script->expect("TfrmPartener_select", test::cancel());
    f.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmPartener_select"});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    const QStringList after = m_fx->dataList().split(' ');
    // Positions 2 and 3 hold the new period although nothing was printed: it is written before the
    // chooser opens and cancelling does not undo it. The other four dates are compared with their
    // values from before the run.
    QCOMPARE(after.mid(2, 2), QStringList({iso(kStart), iso(kEnd)}));
    QCOMPARE(after.mid(0, 2), before.mid(0, 2));
    QCOMPARE(after.mid(4, 2), before.mid(4, 2));
    QVERIFY(!f.isVisible());
}

// Does not use open(), which would overwrite the dates of the first showing before they could be
// checked.
void TestIncasari::datesKeptBetweenShowings()
{
    m_context->row.raport = "CLIncasCliD";
    m_fx->database().execRaw(QString::fromLatin1(test::kBlocareDemo));
    auto* f = ui::FormRegistry::instance().get<reports::TfrmList_Clienti_Incasari>("TfrmList_Clienti_Incasari");
    f->show();
    // The first showing: the catalogue's accounting period.
    const QStringList period = m_fx->column(
        "select data_co || ' ' || cast(date_trunc('month', coalesce(data_co, cast(data_sold_initial + interval '1 day' "
        "as date)) + 31) - interval '1 day' as date) from aplicatie where aplicatie = 'Contabilitate'");
    // The end is the last day of the month before the one reached 31 days after the start:
    // 2019-03-01 gives 2019-04-01, hence 2019-03-31. A null data_co makes the whole concatenation
    // null, and the comparison is then skipped.
    if (!period.value(0).isEmpty())
        QCOMPARE(iso(f->cxDateEdit1->date()) + ' ' + iso(f->cxDateEdit2->date()), period.value(0));
    QCOMPARE(f->Label1->text(), QString("Data Inceput Document Finanaciar"));
    QCOMPARE(f->Label2->text(), QString("Data Sfarsit Document Financiar"));
    f->cxDateEdit1->setDate(kStart);
    f->cxDateEdit2->setDate(kEnd);
    // The same form object is shown again after closing, so the typed dates must survive in it and
    // not give way to the accounting period.
    f->BitBtn3->click();
    f->close();
    f->show();
    QCOMPARE(f->cxDateEdit1->date(), kStart);
    QCOMPARE(f->cxDateEdit2->date(), kEnd);
}

// The print-out as the user gets it: the recorded run written as PDF by the
// engine (YRK_REPORT_PDF_DIR keeps the files for a look).
void TestIncasari::printsAsPdf_data()
{
    QTest::addColumn<QString>("code");
    for (const Expect& e : expectations())
        QTest::newRow(qPrintable(e.code)) << e.code;
}

void TestIncasari::printsAsPdf()
{
    QFETCH(QString, code);
    auto& f = open(code);
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    // A copy, since the output file is set on it before the real engine runs it; the recorded
    // request stays as it was.
    report::ReportRequest req = m_fx->runner().lastRequest();
    const QString folder = qEnvironmentVariable("YRK_REPORT_PDF_DIR", m_fx->exportDir());
    req.outputFile = folder + "/" + code + ".pdf";
    report::EngineReportRunner().run(req);
    QFile pdf(req.outputFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Only the signature that opens a PDF file is checked, not the pages.
    QVERIFY(pdf.read(4) == "%PDF");
}

// The moc file is included after it because a Q_OBJECT class defined in a .cpp needs its generated
// code in the same translation unit.
YRK_TEST_MAIN(TestIncasari)
#include "tst_incasari.moc"
