// The supplier balances, the reference member of the list-form frame: every
// code printed on the demo company (layout found and laid out, the period it
// wrote, its parameters), the exports read back, the choosers (cancelled,
// accounts), the boxes shown per code, and a statement that fails.

#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "listbase/listform.h"
#include "platform/xlsx/reader.h"
#include "reports/frmlistefurnizori_balante.h"
#include "reportsfixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QTest>

using namespace yrk;
using test::ModalScript;

namespace {

// What one printed code must lead to: the name of its layout and the connection whose rows are
// checked.
struct Expect {
    QString layout;
    QString connection;
};

// Every code of the member, the layout its print runs and the connection
// its rows reach the layout through.
const QList<QPair<QString, Expect>>& printedCodes()
{
    // The layout is listed apart from the code because the two can differ: FurnBalC6R5 prints
    // FurnBalCSoc6R5, and FurnBalFD6R2 prints FurnBalFD6R.
    static const QList<QPair<QString, Expect>> codes = {
        {"FurnBalAvansCont", {"FurnBalAvansCont", "RvConView_balanta_avans"}},
        {"FurnBalAvansC", {"FurnBalAvansC", "RvConView_balanta_avans"}},
        {"FurnBalAvansD", {"FurnBalAvansD", "RvConView_balanta_avans"}},
        {"FurnSoldAvansC", {"FurnSoldAvansC", "RvConView_balanta_avans"}},
        {"FurnSoldAvansD", {"FurnSoldAvansD", "RvConView_balanta_avans"}},
        {"FurnBal408C", {"FurnBal408C", "RvConView_balanta_408"}},
        {"FurnBal408D", {"FurnBal408D", "RvConView_balanta_408"}},
        {"FurnBalContFD6R1", {"FurnBalContFDR1", "RvConView_partener_bal_cont"}},
        {"FurnBalContDPL", {"FurnBalContDPL", "RvConView_partener_bal_cont"}},
        {"FurnBalContCPL", {"FurnBalContCPL", "RvConView_partener_bal_cont"}},
        {"FurnBalC6R5", {"FurnBalCSoc6R5", "RvConView_partener_bal_cont"}},
        {"FurnBalContFC6R3", {"FurnBalContFCR2", "RvConView_partener_bal_cont"}},
        {"FurnBalFD6R2", {"FurnBalFD6R", "RvConView_partener_bal"}},
        {"FurnBalFC6R4", {"FurnBalFC6R4", "RvConView_partener_bal"}},
        {"FurnBalGrFactD", {"FurnBalGrFactD", "RvConView_partener_bal"}},
        {"FurnBalGrFactC", {"FurnBalGrFactC", "RvConView_partener_bal"}},
        {"FurnBalSocR3", {"FurnBalSocR3", "RvConView_partener_bal"}},
    };
    return codes;
}

// The form in which dataList() returns its dates.
QString iso(const QDate& d)
{
    return d.toString(Qt::ISODate);
}
// The form in which the printed period line shows its dates.
QString ro(const QDate& d)
{
    return d.toString("dd.MM.yyyy");
}

} // namespace

// Drives the supplier balance form as a user would: open() brings it up for a code, a test ticks
// boxes and clicks BitBtn2, then reads the outcome from the recording runner, the dialogs double
// and the datasets' statements. init() and cleanup() run around every data row, so each row has
// its own fixture and no test sees the changes of another.
class TestBalante : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyCodePrints_data();
    void everyCodePrints();
    void boxesShownPerCode_data();
    void boxesShownPerCode();
    void hiddenLeiTickCountsAsUnticked();
    void exports_data();
    void exports();
    void exportReplacesOnlyTheWorkbook();
    void exportWithoutVariantPrints();
    void cancelledChooserLeavesNothing_data();
    void cancelledChooserLeavesNothing();
    void accountChooserNarrowsTheList();
    void classDecidesTheBaseCondition_data();
    void classDecidesTheBaseCondition();
    void failingStatementLeavesPeriodAndClosesEverything();
    void summaryIsTheDetailedListsSums_data();
    void summaryIsTheDetailedListsSums();

private:
    listbase::TListForm& open(const QString& code);
    void assertClosed(listbase::TListForm& f);

    // Held by pointer so that init() and cleanup() can build and drop both anew for each data row.
    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<ModalScript> m_script;
    QDate m_start, m_end;
};

void TestBalante::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_script = std::make_unique<ModalScript>();
    // Seventy days back always falls two calendar months before the end date's month or earlier.
    // The start so differs from the first of that month, which the codes for a balance at a date
    // must use instead.
    m_start = m_fx->today().addDays(-70);
    m_end = m_fx->today();
}

void TestBalante::cleanup()
{
    // The script goes before the fixture, in the reverse of the order they were made in.
    m_script.reset();
    m_fx.reset();
}

// The form as the catalogue shows it for `code`, with the test's period.
listbase::TListForm& TestBalante::open(const QString& code)
{
    // The catalogue's row must be current before the form is used, since the form depends on the
    // report chosen there; classDecidesTheBaseCondition shows this for its class.
    m_fx->selectCode(code);
    auto* f = ui::FormRegistry::instance().get<listbase::TListForm>("TfrmListeFurnizori_Balante");
    // Runs the preparation the catalogue's first dispatch section attaches to the group holding
    // the code, if it has one, before the form is shown.
    for (const reports::DispatchGroup& g : reports::dispatchSections().first().groups)
        if (g.codes.contains(code) && g.before)
            g.before(*f);
    f->show();
    // The dates are set after show(), because each showing puts the lock date's month back into
    // both boxes.
    f->cxDateEdit1->setDate(m_start);
    f->cxDateEdit2->setDate(m_end);
    return *f;
}

// Checks that a run left nothing behind, whether it printed, exported, was cancelled or failed. A
// failed check leaves only this function; the calling test records the failure and goes on.
void TestBalante::assertClosed(listbase::TListForm& f)
{
    // All four datasets are checked, not just the one the code reads, so one opened by mistake is
    // found as well.
    for (const char* ds :
         {"dsview_partener_bal", "dsview_partener_bal_cont", "dsview_balanta_avans", "dsview_balanta_408"})
        QVERIFY2(!f.dataset(ds)->isOpen(), ds);
    QVERIFY(!f.dseu()->isOpen());
    QVERIFY(!f.dsdata_list()->isOpen());
    // A wait cursor still in place would mean that a run ended without restoring it.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(QDir::currentPath(), QDir(YRK_SOURCE_DIR).absolutePath());
}

// ---------------------------------------------------------------------------

void TestBalante::everyCodePrints_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("lei");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    // Each code is printed once without conversion; the loop below adds a second row for the codes
    // whose description has a variant in Lei.
    for (const auto& [code, e] : printedCodes())
        QTest::newRow(qPrintable(code)) << code << false << e.layout << e.connection;
    for (const auto& c : reports::TfrmListeFurnizori_Balante::describe().codes) {
        if (!c.lei)
            continue;
        for (const QString& code : c.codes) {
            // The layout and connection are looked up by code, as the conversion changes neither.
            // A described code that printedCodes() does not list gets no row here.
            for (const auto& [name, e] : printedCodes())
                if (name == code)
                    QTest::newRow(qPrintable(code + " lei")) << code << true << e.layout << e.connection;
        }
    }
}

void TestBalante::everyCodePrints()
{
    QFETCH(QString, code);
    QFETCH(bool, lei);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    listbase::TListForm& f = open(code);
    // isVisibleTo asks whether the box would show along with the form, so the answer does not
    // depend on the form being on screen. The box must be there exactly for the codes that have a
    // statement in Lei.
    QCOMPARE(f.chbLei->isVisibleTo(&f), f.codeFor(code)->lei.has_value());
    f.chbLei->setChecked(lei);
    f.BitBtn2->click();

    // Messages are compared before the run count, so that a run stopped by an error shows its text
    // in the test's output.
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.project, QString("rpt_yrk\\ListeFurnizori_Balante.rav"));
    QCOMPARE(req.layout, layout);
    // No chooser was ticked, so the print must not be marked as filtered.
    QCOMPARE(req.param("Rpt_filtrat"), QString());
    QCOMPARE(req.param("ConversieLei"), lei ? QString("-Conversie Lei-") : QString());
    // The fixed version date set by the fixture, in the short form of the current locale.
    QCOMPARE(req.param("Versiunea"), QLocale().toString(QDate(2003, 11, 17), QLocale::ShortFormat));
    const report::ReportData* rows = req.connection(connection);
    QVERIFY2(rows, qPrintable(connection));
    QVERIFY2(rows->rowCount() > 0, qPrintable(code));
    // Every layout also needs the company's data and the period, whichever view its rows come
    // from.
    QVERIFY(req.connection("RvConEu") && req.connection("RvConData_list"));

    // The balance period as chosen (a balance at a date: the end date's month).
    const QDate start = code.startsWith("FurnSoldAvans") ? QDate(m_end.year(), m_end.month(), 1) : m_start;
    const QDate today = m_fx->today();
    // Both leading pairs hold today and the day before the period, the last pair the period
    // itself. For a FurnSoldAvans code with 15 March as today, the start is 1 March and the day
    // before it the last of February.
    QCOMPARE(m_fx->dataList(), QStringList({iso(today), iso(start.addDays(-1)), iso(today), iso(start.addDays(-1)),
                                            iso(start), iso(m_end)})
                                   .join(' '));
    const QString text = m_fx->runner().runs().last().text;
    // The company line is built by the database from its own record, so the test does not fix the
    // demo company's name.
    const QString company = m_fx->column("select eu || '   Cod fiscal: ' || cod_cci from eu").value(0);
    QVERIFY2(text.contains(company), qPrintable(text.left(600)));
    QVERIFY(text.contains(QString("Perioada: %1 - %2").arg(ro(start), ro(m_end))));
    QVERIFY(text.contains("Total general"));
    if (lei)
        QVERIFY(text.contains("-Conversie Lei-"));
    assertClosed(f);
    // A finished print closes the form as well.
    QVERIFY(!f.isVisible());
}

void TestBalante::boxesShownPerCode_data()
{
    // The accounts column stands for the box chc and lei for chbLei. Both vary from code to code,
    // while chp and chgrp are expected for all the codes listed.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<bool>("lei");
    QTest::newRow("per account, detailed") << "FurnBalContFD6R1" << true << true;
    QTest::newRow("per account and payer") << "FurnBalContDPL" << true << false;
    QTest::newRow("advances") << "FurnSoldAvansD" << true << true;
    QTest::newRow("advances per account") << "FurnBalAvansCont" << false << true;
    QTest::newRow("408") << "FurnBal408C" << false << true;
    QTest::newRow("document groups") << "FurnBalGrFactC" << false << true;
}

void TestBalante::boxesShownPerCode()
{
    QFETCH(QString, code);
    QFETCH(bool, accounts);
    QFETCH(bool, lei);
    listbase::TListForm& f = open(code);
    QCOMPARE(f.chc->isVisibleTo(&f), accounts);
    QCOMPARE(f.chbLei->isVisibleTo(&f), lei);
    QVERIFY(f.chp->isVisibleTo(&f));
    QVERIFY(f.chgrp->isVisibleTo(&f));
    // The period is the lock date's month at every showing.
    f.hide();
    // Showing the form again must drop the dates that open() typed in.
    f.show();
    QCOMPARE(f.cxDateEdit1->date(), core::gDataCoContabilitate);
    // The lock date is the first of a month, so a month added and a day taken off gives its end: 1
    // January leads to 31 January.
    QCOMPARE(f.cxDateEdit2->date(), core::gDataCoContabilitate.addMonths(1).addDays(-1));
}

void TestBalante::hiddenLeiTickCountsAsUnticked()
{
    listbase::TListForm& f = open("FurnBalContCPL");
    f.chbLei->setChecked(true); // left from another code
    // Makes sure the code really has no variant in Lei; otherwise the checks below would prove
    // nothing about a hidden tick.
    QVERIFY(!f.chbLei->isVisibleTo(&f));
    f.BitBtn2->click();
    const report::ReportRequest& req = m_fx->runner().lastRequest();
    QCOMPARE(req.param("ConversieLei"), QString());
    // The blank after the view's name is part of the check, so a view with a longer name would not
    // match.
    QVERIFY(f.dataset("dsview_partener_bal_cont")->sql().startsWith("select * from view_partener_bal_cont "));
}

// ---------------------------------------------------------------------------

void TestBalante::exports_data()
{
    QTest::addColumn<QString>("code");
    // The header holds the first columns only, in lower case; exports() compares no more than are
    // listed. FurnBalGrFactD has no row because it prints even when the export is ticked.
    QTest::addColumn<QStringList>("header");
    QTest::newRow("FurnBalFC6R4") << "FurnBalFC6R4" << QStringList{"partener", "ssoldinitial", "facturat",
                                                                   "platit",   "soldfinal",    "moneda"};
    QTest::newRow("FurnBalFD6R2") << "FurnBalFD6R2"
                                  << QStringList{"moneda",       "partener", "data_doc", "tip_doc",  "nr_doc",
                                                 "sold_initial", "val_mon",  "plata",    "incasare", "sold_final"};
    QTest::newRow("FurnBalContFC6R3") << "FurnBalContFC6R3"
                                      << QStringList{"moneda", "conts_doc", "conta_doc", "partener", "partenerpl",
                                                     "si",     "cr",        "pl",        "sf",       "sf_reev"};
    QTest::newRow("FurnBalContDPL") << "FurnBalContDPL"
                                    << QStringList{"conts_doc", "conta_doc", "moneda", "partener", "data_doc"};
    QTest::newRow("FurnBal408C") << "FurnBal408C"
                                 << QStringList{"moneda", "conts", "conta", "partener", "si", "cr", "db", "sf"};
    QTest::newRow("FurnBal408D") << "FurnBal408D" << QStringList{"data_doc", "tip_doc", "nr_doc", "partener"};
    QTest::newRow("FurnBalAvansCont") << "FurnBalAvansCont"
                                      << QStringList{"moneda", "conts_avans", "conta_avans", "si", "avans", "repartiz"};
    QTest::newRow("FurnBalAvansC") << "FurnBalAvansC" << QStringList{"moneda", "curs", "conts_avans", "conta_avans"};
    QTest::newRow("FurnSoldAvansD") << "FurnSoldAvansD" << QStringList{"data_doc", "tip_doc", "nr_doc", "partener"};
    QTest::newRow("FurnBalC6R5") << "FurnBalC6R5" << QStringList{"sold_initial", "sold_final", "val_mon"};
    QTest::newRow("FurnBalSocR3") << "FurnBalSocR3" << QStringList{"sold_initial", "sold_final", "val_mon"};
}

void TestBalante::exports()
{
    QFETCH(QString, code);
    QFETCH(QStringList, header);
    listbase::TListForm& f = open(code);
    f.chbxls->setChecked(true);
    // The name is given without an extension; the form must add .xlsx itself, as the message and
    // the file read back show.
    const QString typed = m_fx->exportDir() + "/" + code;
    // The answer has to be in place before the click, since the file dialog is asked for while the
    // click is being handled.
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();

    // An export takes the place of the print, so the runner must have nothing recorded.
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("saveFile"));
    QCOMPARE(m_fx->dialogs().calls().value(0).text, m_fx->exportDir() + "/ExportDate");
    QCOMPARE(m_fx->dialogs().calls().value(0).filter, QString("*.xlsx"));
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + typed + ".xlsx"});
    const auto rows = xlsx::Reader::readFirstSheet(typed + ".xlsx");
    // The first row holds the column names, so more than one row means that data was written too.
    QVERIFY(rows.size() > 1);
    QStringList first;
    for (const QVariant& v : rows.front())
        first << v.toString().toLower();
    QCOMPARE(first.mid(0, header.size()), header);
    // The export leaves the start as chosen, even for a balance at a date.
    QCOMPARE(m_fx->dataList().section(' ', 4, 4), iso(m_start));
    QVERIFY(!f.lblexport->isVisibleTo(&f));
    assertClosed(f);
}

void TestBalante::exportReplacesOnlyTheWorkbook()
{
    listbase::TListForm& f = open("FurnBal408D");
    f.chbxls->setChecked(true);
    const QString typed = m_fx->exportDir() + "/Solduri";
    // One old file has the very name typed, the other the name with the extension added. Only the
    // second may be replaced. Each is closed at the end of its turn, so the bytes are on disk
    // before the export starts.
    for (const QString& name : {typed, typed + ".xlsx"}) {
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("vechi");
    }
    m_fx->dialogs().answerFile(typed);
    f.BitBtn2->click();
    QFile kept(typed);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("vechi"));
    // The old bytes are no workbook, so reading rows from the file proves that it was replaced.
    QVERIFY(xlsx::Reader::readFirstSheet(typed + ".xlsx").size() > 1);
}

void TestBalante::exportWithoutVariantPrints()
{
    listbase::TListForm& f = open("FurnBalGrFactD");
    f.chbxls->setChecked(true);
    f.BitBtn2->click();
    // With no export statement for the code the tick is passed over without a question, and the
    // print runs as usual.
    QCOMPARE(m_fx->dialogs().calls().size(), 0);
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(m_fx->runner().lastRequest().layout, QString("FurnBalGrFactD"));
}

// ---------------------------------------------------------------------------

void TestBalante::cancelledChooserLeavesNothing_data()
{
    QTest::addColumn<bool>("xls");
    QTest::newRow("print") << false;
    QTest::newRow("export") << true;
}

void TestBalante::cancelledChooserLeavesNothing()
{
    QFETCH(bool, xls);
    listbase::TListForm& f = open("FurnBalFC6R4");
    f.chp->setChecked(true);
    f.chbxls->setChecked(xls);
    const QString typed = m_fx->exportDir() + "/Anulat";
    // The file dialog has an answer ready, so a missing workbook is due to the cancelled chooser
    // and not to a file name never given.
    if (xls)
        m_fx->dialogs().answerFile(typed);
    // The chooser is modal and opens during the click, so the script must know beforehand how to
    // close it.
    m_script->expect("TfrmPartener_select", test::cancel());
    f.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmPartener_select"});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_fx->dialogs().messages(), QStringList());
    QVERIFY(!QFile::exists(typed + ".xlsx"));
    QVERIFY(!f.isVisible());
    assertClosed(f);

    // The next run without a chooser is not marked as filtered.
    core::gFiltrat = "(F)";
    // Shown directly and not through open(), so this run takes the period the form proposes. The
    // boxes are cleared by hand, and the filter mark just set must be gone from the report's
    // parameters.
    f.show();
    f.chp->setChecked(false);
    f.chbxls->setChecked(false);
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().lastRequest().param("Rpt_filtrat"), QString());
}

void TestBalante::accountChooserNarrowsTheList()
{
    listbase::TListForm& f = open("FurnBalContFD6R1");
    f.chc->setChecked(true);
    // The script ticks account 401 and accepts, so that one account must be all that is left in
    // the list.
    m_script->expect("TfrmContsConta_Select", test::tickAndAccept({"401"}));
    f.BitBtn2->click();
    QCOMPARE(m_script->shownNames(), QStringList{"TfrmContsConta_Select"});
    // The chooser's own statement carries the same base condition as the list, so it offers
    // accounts from the rows the list would print.
    QVERIFY(m_script->shown().value(0).createSql.contains("from view_partener_bal_cont where case when urm_plata"));
    const QString sql = f.dataset("dsview_partener_bal_cont")->sql();
    // The chosen accounts reach the statement through the temporary table the chooser fills, not
    // as values in the text. The two blanks before "and" belong to the compared text.
    QVERIFY2(sql.contains("where (case when urm_plata then true else false end)  and ((conts_doc,conta_doc) in "
                          "(select conts,conta from temp_cont_listare where da_nu_listare))"),
             qPrintable(sql));
    // The statement alone does not show that the filter works, so the rows given to the layout are
    // checked too; an empty list would pass the loop, hence the count.
    const report::ReportData* rows = m_fx->runner().lastRequest().connection("RvConView_partener_bal_cont");
    QVERIFY(rows && rows->rowCount() > 0);
    const int col = rows->columnIndex("conts_doc");
    for (int r = 0; r < rows->rowCount(); ++r)
        QCOMPARE(rows->value(r, col).toString(), QString("401"));
}

void TestBalante::classDecidesTheBaseCondition_data()
{
    QTest::addColumn<QString>("clasa");
    QTest::addColumn<bool>("accounts");
    QTest::addColumn<QString>("sqlStart");
    // The part of the statement shared by all three cases; what follows it shows whether the base
    // condition was added.
    const QString c1 = "select view_partener_bal_cont.*, partener.cod_cci from view_partener_bal_cont left outer "
                       "join partener on view_partener_bal_cont.partener = partener.partener ";
    QTest::newRow("supplier balance class")
        << "Balanta Furnizori" << false << c1 + "where (case when urm_plata then true else false end) ";
    // Outside the balance class no condition is added: "order by" follows at once, after the two
    // blanks left where the condition would stand.
    QTest::newRow("another class") << "Liste" << false << c1 + "  order by";
    // Ticking the account box brings the condition in for any class, even when the chooser is then
    // cancelled.
    QTest::newRow("another class, account chooser cancelled")
        << "Liste" << true << c1 + "where (case when urm_plata then true else false end) ";
}

void TestBalante::classDecidesTheBaseCondition()
{
    QFETCH(QString, clasa);
    QFETCH(bool, accounts);
    QFETCH(QString, sqlStart);
    test::execSql(m_fx->database(),
                  QString("update raport set clasa = '%1' where raport = 'FurnBalContFD6R1'").arg(clasa));
    // The class was changed in the table directly, so the catalogue has to read its rows again
    // before open() selects the code.
    m_fx->raport().query();
    listbase::TListForm& f = open("FurnBalContFD6R1");
    f.chc->setChecked(accounts);
    if (accounts)
        m_script->expect("TfrmContsConta_Select", test::cancel());
    f.BitBtn2->click();
    const QString sql = f.dataset("dsview_partener_bal_cont")->sql();
    QVERIFY2(sql.startsWith(sqlStart), qPrintable(sql));
    // Cancelling the account chooser does not stop the print, whereas cancelling the partner
    // chooser does.
    QCOMPARE(m_fx->runner().count(), 1);
}

void TestBalante::failingStatementLeavesPeriodAndClosesEverything()
{
    const QString before = m_fx->dataList();
    // Renaming the view makes the form's statement fail on the server while the form itself stays
    // unchanged. The fixture's database is a fresh copy, so the name need not be put back.
    test::execSql(m_fx->database(), "alter view view_balanta_408 rename to view_balanta_408_veche");
    listbase::TListForm& f = open("FurnBal408D");
    f.BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 0);
    // Exactly one dialog: the failure is reported once, with no further message after it.
    QCOMPARE(m_fx->dialogs().calls().size(), 1);
    QCOMPARE(m_fx->dialogs().calls().value(0).kind, QString("error"));
    // in Romanian, never the server's words naming the view
    QVERIFY(m_fx->dialogs().calls().value(0).text.contains(
        QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de date")));
    QVERIFY(!m_fx->dialogs().calls().value(0).text.contains("view_balanta_408"));
    // The period the failed run wrote went with it.
    QCOMPARE(m_fx->dataList(), before);
    QVERIFY(!f.isVisible());
    assertClosed(f);
}

// A summary ("centralizat") prints one line per supplier and currency: the
// sums of its detailed twin's documents, no document; the totals are per
// currency and agree with the balance read straight from its view under the
// lists' own condition (the partners followed for payment), so that a fault
// both lists' statements share is caught too.
void TestBalante::summaryIsTheDetailedListsSums_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("detailed");
    // The order of the keys matters: the first one selects the currency's total and the last one
    // is the caption of the printed line.
    QTest::addColumn<QStringList>("keys"); // of one summary line, the currency first
    QTest::newRow("suppliers") << "FurnBalFC6R4"
                               << "FurnBalFD6R2" << QStringList{"moneda", "partener"};
    QTest::newRow("document groups") << "FurnBalGrFactC"
                                     << "FurnBalGrFactD" << QStringList{"moneda", "gr_doc", "partener"};
}

void TestBalante::summaryIsTheDetailedListsSums()
{
    QFETCH(QString, summary);
    QFETCH(QString, detailed);
    QFETCH(QStringList, keys);
    // In the order in which the layout prints its summed columns, as the lines are compared cell
    // by cell.
    const QStringList sums{"sold_initial", "val_mon", "plata", "incasare", "sold_final"};

    // The detailed list runs first, and its rows are the source of everything expected from the
    // summary.
    open(detailed).BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    const report::ReportData* rows = m_fx->runner().lastRequest().connection("RvConView_partener_bal");
    QVERIFY(rows && rows->rowCount() > 0);
    // The hash below has no order, so this list keeps the lines as they first appear in the
    // detailed rows; the summary must print them in the same order.
    QStringList order;
    QHash<QString, std::vector<double>> perLine;
    // A map sorted by currency, to match the order of the printed totals and of the query further
    // down.
    QMap<QString, std::vector<double>> perCurrency;
    QHash<QString, QString> captionOf;
    for (int r = 0; r < rows->rowCount(); ++r) {
        QStringList key;
        for (const QString& k : keys)
            key << rows->value(r, k).toString();
        // Currency and supplier together make the key, so a supplier with balances in two
        // currencies gets two lines, both with the same caption.
        const QString line = key.join(u'|');
        if (!perLine.contains(line)) {
            order << line;
            perLine[line].assign(size_t(sums.size()), 0);
            captionOf[line] = key.last();
        }
        std::vector<double>& cur = perCurrency[key.first()];
        // On a currency's first row this fills the new vector with zeros; on later rows the size
        // is already right and the sums stay.
        cur.resize(size_t(sums.size()));
        for (int i = 0; i < sums.size(); ++i) {
            perLine[line][size_t(i)] += rows->value(r, sums[i]).toDouble();
            cur[size_t(i)] += rows->value(r, sums[i]).toDouble();
        }
    }
    // Builds a line in the shape sumLines() returns, caption first and amounts after it, so that
    // the lists can be compared directly.
    const auto lineOf = [](const QString& caption, const std::vector<double>& values) {
        QStringList cells{caption};
        for (double v : values)
            cells << test::amount(v);
        return cells.join(u'|');
    };
    QStringList expected;
    for (const QString& line : order)
        expected << lineOf(captionOf[line], perLine[line]);

    // Emptied so that the count and the last request below belong to the summary alone. open()
    // sets the same period again, without which the two runs could not be compared.
    m_fx->runner().clear();
    open(summary).BitBtn2->click();
    QCOMPARE(m_fx->runner().count(), 1);
    const test::SumLines printed = test::sumLines(m_fx->runner().lastRequest());
    test::keepPrintout(m_fx->runner().lastRequest(), summary);
    // A summary must print no document, only group footers and totals.
    QCOMPARE(printed.rows, 0);
    QStringList lines;
    // Footers that start with "Total " close a larger group, not a supplier, and have no
    // counterpart among the expected lines.
    for (const QString& f : printed.footers)
        if (!f.startsWith("Total "))
            lines << f;
    QCOMPARE(lines, expected);
    // With a single currency, totals kept per currency could not be told from one overall total.
    QVERIFY2(perCurrency.size() > 1, "the demo's balances are in more than one currency");
    QStringList totals;
    for (auto it = perCurrency.cbegin(); it != perCurrency.cend(); ++it)
        totals << lineOf("Total general " + it.key(), it.value());
    QCOMPARE(printed.totals, totals);
    // Each currency's sums as the view gives them for the period the run
    // left in data_list.
    QStringList fromView;
    // coalesce keeps each sum in its place, since concat_ws would leave a null out and shift the
    // values after it.
    for (const QString& row :
         m_fx->column("select concat_ws('|', moneda, coalesce(sum(sold_initial), 0), coalesce(sum(val_mon), 0),"
                      " coalesce(sum(plata), 0), coalesce(sum(incasare), 0), coalesce(sum(sold_final), 0))"
                      " from view_partener_bal where urm_plata is true group by moneda order by moneda")) {
        std::vector<double> values;
        for (const QString& v : row.split(u'|').mid(1))
            values.push_back(v.toDouble());
        fromView << lineOf("Total general " + row.section(u'|', 0, 0), values);
    }
    QCOMPARE(printed.totals, fromView);
}

// The include that follows is needed because a class with Q_OBJECT is declared in this source file
// and not in a header.
YRK_TEST_MAIN(TestBalante)
#include "tst_balante.moc"
