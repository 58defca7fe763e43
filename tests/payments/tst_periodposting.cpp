// "Contare Documente": the month's posting lines, the steps a search runs
// before reading them, the personalised posting, the filters, the components
// the trial balances drive, and the accounting attributes of a document
// mended from a line.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/gridlistbar.h"
#include "invoices/invoicefixture.h"
#include "payments/frmcontaredoc.h"
#include "payments/frmcontaremodif.h"
#include "payments/frmdepozitbancarcursverif.h"
#include "payments/frmpostcmodif.h"
#include "payments/frmpostcrulaj.h"
#include "paymentsfixture.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "platform/grid/gridprint.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/errorreport.h"
#include "support/heldtable.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace yrk;
using namespace yrk::test;

namespace {

// February of a leap year: the period ends on the 29th, so a month length fixed at 28 would show.
// The TP- documents written by init() fall between the 5th and the 8th, inside this period.
const QDate kIncep(2024, 2, 1);
const QDate kSf(2024, 2, 29);

// The lines of the test's documents the grid shows, as the fields' values
// joined by '|', sorted.
QStringList ourLines(payments::TfrmContare_Doc* w, const QStringList& fields)
{
    // Walks the grid, not the dataset, so that a filter counts: each step of the grid's cursor
    // moves the dataset to the same record, and the values are read from there. The walk leaves
    // the cursor where its last step put it, so a test that needs a given line has to locate it
    // afterwards.
    QStringList out;
    w->grid->first();
    for (int i = 0; i < w->grid->recordCount(); ++i, w->grid->next()) {
        const db::Dataset& ds = *w->dsview_contab_det;
        // Lines of the demo data are passed over, so the expected lists hold just the documents
        // from init(). The loop's own step still moves the grid on.
        if (!ds.value("nr_doc").toString().startsWith("TP-"))
            continue;
        QStringList v;
        for (const QString& f : fields)
            v << ds.value(f).toString();
        out << v.join(u'|');
    }
    // Sorting frees the expected lists from the grid's order. Duplicates stay, so two posting
    // lines with the same values still count as two.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Each test starts from the documents init() writes and drives the real windows, taken by name
// from the form registry. Results are checked in two places: in the window's datasets and grid,
// and in the database through the fixture. Messages and file openings are recorded by the fixture,
// so a test can compare exactly what the user would have been shown. Tests that change period,
// rates or accounts do it before the click that reads them.
class TstPeriodPosting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void periodWithinOneMonth_data();
    void periodWithinOneMonth();
    void stepsBeforeReading_data();
    void stepsBeforeReading();
    void lastStepErrorIsShownAndTheBarGoes();
    void theBarMovesWhileTheLinesAreRead();
    void unsetPeriodStartsOnTheCurrentMonth();
    void personalisedPosting_data();
    void personalisedPosting();
    void defaultAccounts();
    void filters_data();
    void filters();
    void componentsDrivenWithoutTheWindow();
    void openFileAndPrint();
    void documentAttributesFromALine();
    void documentWithoutRows();
    void freeLinesBalanceInLei_data();
    void freeLinesBalanceInLei();
    void screensOfTheDemoMonth();

private:
    // The two dates go into the program's period globals, from which the window takes its date
    // fields when it is shown.
    payments::TfrmContare_Doc* open(const QDate& from = kIncep, const QDate& to = kSf);

    PaymentsFixture m_f;
};

// The deposits and the personalised posting rows are emptied so that a test sees just the ones it
// writes itself. Four documents follow, each with its own use: TP-ERR has a position without
// accounts, one with an unknown account and a free line; TP-CI is a customer invoice not yet
// listed; TP-CI2 is a listed one; TP-NOPOZ has no positions.
void TstPeriodPosting::init()
{
    m_f.startWith();
    // The scripted choosers stand in for the real picker windows under the same names, so a picker
    // button gets the answer a test has prepared.
    ScriptedChooser::install(QStringLiteral("TfrmCom_int"));
    ScriptedChooser::install(QStringLiteral("TfrmConta"));
    ScriptedChooser::install(QStringLiteral("TfrmLoc"));
    // TP-ERR gives four posting lines: position 1 of 2 x 50 = 100, its VAT at 19%, position 2
    // without VAT, and the free line with scv 3. TP-CI gives two, the sale and its VAT, and TP-CI2
    // gives one because its VAT rate is 0. TP-NOPOZ gives none.
    m_f.exec(R"(
delete from depozit_bancar; delete from depozit_bancar_fond; delete from contare_personalizata;
-- TP-CI2 has no journal of its own, nor one from its document type
update tip_doc set jurnal = null where tip_doc = 'FactCI';
insert into doc (data_doc, tip_doc, nr_doc, partener, reprezentind, moneda, curs, conts_doc, conta_doc, conts_doc_tva,
                 conta_doc_tva, jurnal, da_nu_contare, com_int, loc, data_listare, emitent)
values ('2024-02-05', 'FactFI', 'TP-ERR', 'BETA IMPORT SRL', 'Materiale', 'Lei', 1, '401', '401', '4426', '4426',
        'JC', true, null, 'DEPOZIT', null, 'YRK'),
       ('2024-02-06', 'FactCI', 'TP-CI', 'GAMMA RETAIL SRL', 'Marfa', 'Lei', 1, '411', '411', '4427', '4427',
        'JV', true, null, null, null, 'YRK'),
       ('2024-02-07', 'FactCI', 'TP-CI2', 'GAMMA RETAIL SRL', 'Marfa listata', 'Lei', 1, '411', '411', '4427',
        '4427', null, true, null, null, '2024-02-07 10:00', 'YRK'),
       ('2024-02-08', 'FactFI', 'TP-NOPOZ', 'DELTA CONSTRUCT SRL', 'Fara pozitii', 'Lei', 1, '401', '401', null,
        null, 'JC', true, null, null, null, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit, com_int, loc, canal_vanzare, tara_vanzare)
values ('2024-02-05', 'FactFI', 'TP-ERR', 1, 'Consultanta fiscala', 2, 50, 19, null, null, null, null, null,
        'DEPOZIT', null, null),
       ('2024-02-05', 'FactFI', 'TP-ERR', 2, 'Materiale consumabile', 1, 10, 0, '602', '602.99', null, null, null,
        null, null, null),
       ('2024-02-06', 'FactCI', 'TP-CI', 1, 'Mouse Nordica fara fir', 1, 100, 19, null, null, '707', '707', null, null,
        'Online', 'RO'),
       ('2024-02-07', 'FactCI', 'TP-CI2', 1, 'Mouse Nordica fara fir', 1, 30, 0, null, null, '707', '707', null,
        null, null, null);
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db, valoare_db,
                         curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei)
values ('2024-02-05', 'FactFI', 'TP-ERR', 3, 'Protocol', 'JC', '623', '623', 'Lei', 40, 1, '401', '401', 'Lei', 40, 1,
        40);
)");
}

// Qt Test calls this after each test row, also after a failed one, so the next row starts anew.
void TstPeriodPosting::cleanup()
{
    m_f.stopAll();
}

payments::TfrmContare_Doc* TstPeriodPosting::open(const QDate& from, const QDate& to)
{
    // The globals must be set before show(), because showing the window is what fills its date
    // fields. Calling this again after hide() gives the same window with the new dates.
    core::gDataIncepPerioada = from;
    core::gDataSfPerioada = to;
    auto* w = ui::FormRegistry::instance().get<payments::TfrmContare_Doc>("TfrmContare_Doc");
    w->show();
    return w;
}

void TstPeriodPosting::periodWithinOneMonth_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the 1st to the last day of a leap February") << kIncep << kSf << true;
    QTest::newRow("one day") << QDate(2024, 2, 14) << QDate(2024, 2, 14) << true;
    // Two neighbouring days are still refused, since the rule is about the calendar month and not
    // about the length of the period.
    QTest::newRow("the 31st to the 1st of the next month") << QDate(2024, 1, 31) << QDate(2024, 2, 1) << false;
    // The month number is the same in both dates, so a check that left out the year would accept
    // this row and the next.
    QTest::newRow("the same month of two years") << QDate(2023, 2, 1) << QDate(2024, 2, 29) << false;
    QTest::newRow("the same month, another year, same days") << QDate(2024, 2, 1) << QDate(2025, 2, 1) << false;
}

void TstPeriodPosting::periodWithinOneMonth()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, accepted);
    // Read before the window opens, so that a refused period can be shown to leave data_list
    // exactly as it was.
    const QStringList before = m_f.rows("select data_incep, data_sf from data_list");
    payments::TfrmContare_Doc* w = open(from, to);
    w->btnCauta->click();
    // A refused search has to stop before its first write: one message, the stored period
    // unchanged and the lines' dataset still closed.
    if (!accepted) {
        QCOMPARE(m_f.dialogs().messages(),
                 QStringList{"Pentru a obtine situatii coerente alegeti o perioada care sa apartina aceleiasi luni "
                             "calendaristice"});
        QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), before);
        QVERIFY(!w->dsview_contab_det->isOpen());
        return;
    }
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"),
             QStringList{from.toString(Qt::ISODate) + u'|' + to.toString(Qt::ISODate)});
    QVERIFY(w->dsview_contab_det->isOpen());
    // The expected count comes from the view itself, so it covers the demo documents as well and
    // does not break when they change.
    QCOMPARE(w->dsview_contab_det->recordCount(), m_f.value("select count(*) from view_contab_det").toInt());
}

// A search first works out the deposits' interest, then checks the exchange rates, posts the
// interest for a non-bank institution, and reads the lines. The rows switch each condition on
// separately, so an unwanted step shows up as a row too many or a notice not expected.
void TstPeriodPosting::stepsBeforeReading_data()
{
    QTest::addColumn<bool>("deposits");
    QTest::addColumn<bool>("rateMissing");
    QTest::addColumn<bool>("ifn");
    QTest::addColumn<QStringList>("interest"); // deposit | days | interest | Lei
    QTest::addColumn<QStringList>("notices");  // modal windows shown
    QTest::addColumn<QStringList>("ifnNote");  // the note's lines: debit | credit | value

    QTest::newRow("no deposits: neither the interest nor the rate check")
        << false << false << false << QStringList{} << QStringList{} << QStringList{};
    // Interest is the sum times the yearly rate times the days over 365, rounded to cents: 10000 x
    // 2.8% x 29 / 365 = 22.25 and 5000 x 2% x 29 / 365 = 7.95. The CHF deposit takes the rate of
    // 29 February, so 7.95 x 5.0 = 39.75 Lei.
    QTest::newRow("deposits with their rates: interest, no notice")
        << true << false << false << QStringList{"1|29|22.25|22.25", "2|29|7.95|39.75"} << QStringList{}
        << QStringList{};
    // Without a rate on the 29th the value in Lei is 0.00. The 5.1 of 1 February is not used in
    // its place, and the search still goes on after the notice.
    QTest::newRow("a rate missing: the notice lists it")
        << true << true << false << QStringList{"1|29|22.25|22.25", "2|29|7.95|0.00"}
        << QStringList{"TfrmDepozit_bancar_curs_verif"} << QStringList{};
    // The note holds one line with the interest of both deposits in Lei: 22.25 + 39.75 = 62.
    QTest::newRow("a non-bank institution posts the interest")
        << true << false << true << QStringList{"1|29|22.25|22.25", "2|29|7.95|39.75"} << QStringList{}
        << QStringList{"5187|766|62"};
    QTest::newRow("a non-bank institution without interest: no note")
        << false << false << true << QStringList{} << QStringList{} << QStringList{};
}

void TstPeriodPosting::stepsBeforeReading()
{
    QFETCH(bool, deposits);
    QFETCH(bool, rateMissing);
    QFETCH(bool, ifn);
    // The month's CHF rates are deleted first, so that the rate of the 29th is there only if this
    // test writes it. The rate of the 1st stays in both cases, as a candidate that must not be
    // picked.
    if (deposits) {
        m_f.exec(R"(
insert into depozit_bancar_fond (fond) values ('F1');
insert into depozit_bancar (id_depozit, fond, moneda, suma, proc_dobanda, data_constituire, data_scadenta)
values (1, 'F1', 'Lei', 10000, 2.8, '2024-01-10', '2024-06-30'),
       (2, 'F1', 'CHF', 5000, 2, '2024-01-01', '2024-02-29');
delete from curs where moneda = 'CHF' and data_curs between '2024-02-01' and '2024-02-29';
insert into curs (data_curs, moneda, curs_bnr) values ('2024-02-01', 'CHF', 5.1);
)");
        if (!rateMissing)
            m_f.exec("insert into curs (data_curs, moneda, curs_bnr) values ('2024-02-29', 'CHF', 5.0)");
    }
    // The accounting type may already be in its table, hence the insert that passes over a
    // conflict; the update then gives this type to the company.
    if (ifn)
        m_f.exec(
            "insert into tip_contabilitate (tip_contabilitate) values ('Ordin BNR 27/2011') on conflict do nothing;"
            "update eu set tip_contabilitate = 'Ordin BNR 27/2011'");
    payments::TfrmContare_Doc* w = open();
    QStringList listed;
    // Made before the click, because the notice is modal and comes up while the click is still
    // running. The callback copies the rows, currency and date, while the notice is open.
    ModalWatcher watcher({"TfrmDepozit_bancar_curs_verif"}, [&](ui::Form* f) {
        auto* v = static_cast<payments::TfrmDepozit_bancar_curs_verif*>(f);
        for (int r = 0; r < v->dsdepozit_bancar_curs_verif->recordCount(); ++r)
            listed << v->dsdepozit_bancar_curs_verif->textAt(r, 0) + u'|'
                          + v->dsdepozit_bancar_curs_verif->textAt(r, 1);
    });
    w->btnCauta->click();
    // The messages are joined into one string so that a failure prints their text and not just a
    // difference in number.
    QCOMPARE(m_f.dialogs().messages().join(" / "), QString());
    QTEST(
        m_f.rows("select id_depozit, nr_zile, dobanda, to_char(valoare_lei, 'FM999990.00') from depozit_bancar_ist_dob "
                 "order by id_depozit"),
        "interest");
    QTEST(watcher.shown(), "notices");
    // Compared just when a rate is missing; in the other rows the empty notices column already
    // says that no window came up.
    if (rateMissing)
        QCOMPARE(listed, QStringList{"CHF|2024-02-29"});
    // The note is found by its type and by a number built from the year and the month. The join
    // with doc_contare gives no row when there is no note, which matches the empty list of the
    // other rows.
    QTEST(
        m_f.rows("select c.conts_db, c.conts_cr, c.valoare_lei from doc d join doc_contare c using (data_doc, tip_doc, "
                 "nr_doc) where d.tip_doc = 'NC' and d.nr_doc = 'IFN202402'"),
        "ifnNote");
    // the lines were read after the preparation: the note is among them
    QCOMPARE(w->dsview_contab_det->recordCount(), m_f.value("select count(*) from view_contab_det").toInt());
    QVERIFY(!w->pnlProgres->isVisible());
}

// A failure in the last step must leave the window usable: one error in the user's language, the
// progress panel hidden and the wait cursor taken back. The steps done before it are not undone.
void TstPeriodPosting::lastStepErrorIsShownAndTheBarGoes()
{
    payments::TfrmContare_Doc* w = open();
    // the lines cannot be read: the window says why instead of staying silent
    m_f.exec("alter table doc_poz rename column canal_vanzare to canal_vanzare_vechi");
    w->btnCauta->click();
    QCOMPARE(m_f.dialogs().calls().size(), 1);
    QCOMPARE(m_f.dialogs().calls().at(0).kind, QStringLiteral("error"));
    // in Romanian, never the server's words naming the column
    QVERIFY(m_f.dialogs().lastMessage().contains(
        QStringLiteral("Programul cere o tabela sau o coloana care nu exista in aceasta baza de date")));
    QVERIFY(!m_f.dialogs().lastMessage().contains("canal_vanzare"));
    QVERIFY(!w->pnlProgres->isVisible());
    // An override cursor left behind would cover the whole application, not just this window, so
    // it has to go on the error path too.
    QVERIFY(!QApplication::overrideCursor());
    // the period written before the failure stands
    QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), QStringList{"2024-02-01|2024-02-29"});
}

// The bar has to be drawn while the database is still working. A search that blocked the interface
// until the lines arrived would never move the bar, and the table would not be let go because of
// it.
void TstPeriodPosting::theBarMovesWhileTheLinesAreRead()
{
    payments::TfrmContare_Doc* w = open();
    // another session holds the documents: the lines wait for it, and the
    // bar has to move meanwhile for it to let them go
    HeldTable held(m_f.db(), "doc", w->pnlProgres);
    w->btnCauta->click();
    // The number of frames is printed on failure, which tells a bar that never moved from one that
    // moved too little.
    QVERIFY2(held.letGoForTheBar(), qPrintable(QString("frames seen: %1").arg(held.framesSeen())));
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    keepScreenshot(w, QStringLiteral("contare_documente"));
    // the lines read once the documents were let go are those shown
    QCOMPARE(w->dsview_contab_det->recordCount(), m_f.value("select count(*) from view_contab_det").toInt());
    // With no filter set, the grid has to show each TP- line of the view. This catches lines that
    // were read but did not reach the grid.
    QCOMPARE(ourLines(w, {"nr_doc", "scv", "valoare_lei"}).size(),
             m_f.value("select count(*) from view_contab_det where nr_doc like 'TP-%'").toInt());
    QCOMPARE(w->lblAtentie->text(), QStringLiteral("--ATENTIE aveti Facturi emise pe calculator Nelistate ! "));
    QVERIFY(!w->pnlProgres->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

// The expected month is written as a constant, so this holds while the day the program takes as
// current lies in March 2024, whatever the machine's clock says.
void TstPeriodPosting::unsetPeriodStartsOnTheCurrentMonth()
{
    payments::TfrmContare_Doc* w = open(QDate(), QDate());
    QCOMPARE(w->DataInceput->date(), QDate(2024, 3, 1));
    QCOMPARE(w->DataSfarsit->date(), QDate(2024, 3, 31));
    // Hidden and shown again, the same window must take the new period and not keep the month it
    // had filled in by itself.
    w->hide();
    open(QDate(2024, 2, 3), QDate(2024, 2, 9));
    QCOMPARE(w->DataInceput->date(), QDate(2024, 2, 3));
    QCOMPARE(w->DataSfarsit->date(), QDate(2024, 2, 9));
}

// A row of contare_personalizata gives an order number, a fiscal code, a procedure and two flags.
// With the first flag true the procedure's result is the message; with it false a true result
// brings the fixed confirmation. With the second flag false the button stays hidden, although the
// procedure still runs.
void TstPeriodPosting::personalisedPosting_data()
{
    QTest::addColumn<QString>("setup"); // the installation's rows and procedures
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("positions"); // TP-ERR's accounts afterwards

    // A procedure that succeeds fills in position 1 and leaves position 2 alone, since that one
    // already has accounts, even though 602.99 does not exist.
    const QStringList untouched = {"1|<null>|<null>", "2|602|602.99"};
    const QStringList filled = {"1|602|602.01", "2|602|602.99"};
    QTest::newRow("a code in no row: hidden, and refused if pressed")
        << "insert into contare_personalizata values (1, 'RO999', 'o_abc_update_conturi', true, true)" << false
        << QStringList{"Nu aveti contare personalizata!"} << untouched;
    QTest::newRow("a true result: the fixed confirmation")
        << "insert into contare_personalizata values (1, '12345674', 'o_dodavevura_update_conturi', false, true)"
        << true << QStringList{"S-a realizat contarea personalizata!"} << filled;
    QTest::newRow("the result is the message")
        << "insert into contare_personalizata values (1, '12345674', 'o_abc_update_conturi', true, true)" << true
        << QStringList{"Pozitii actualizate: 1"} << filled;
    // Number 2 is inserted before number 1, so insertion order would choose the wrong row. Both
    // procedures fill the same accounts; what tells them apart is the message, here the fixed
    // confirmation of row 1.
    QTest::newRow("the first row in the table's order wins")
        << "insert into contare_personalizata values (2, '12345674', 'o_abc_update_conturi', true, true),"
           " (1, '12345674', 'o_vazu_update_conturi', false, true)"
        << true << QStringList{"S-a realizat contarea personalizata!"} << filled;
    QTest::newRow("the code without prefix of the last row: hidden, still runs")
        << "insert into contare_personalizata values (10, '12345674', 'o_contab_contare_implicita_rovor', true, false)"
        << false << QStringList{"Pozitii actualizate: 1"} << filled;
    // The procedure is replaced by one that returns false, which counts as nothing done: no
    // confirmation, and the accounts stay empty.
    QTest::newRow("a false result shows nothing")
        << "insert into contare_personalizata values (1, '12345674', 'o_vazu_update_conturi', false, true);"
           "create or replace function o_vazu_update_conturi(out result boolean) language sql as 'select false'"
        << true << QStringList{} << untouched;
    // The replaced procedure raises an exception, and its own text must reach the user in place of
    // the confirmation.
    QTest::newRow("an error of the procedure is its message")
        << "insert into contare_personalizata values (1, '12345674', 'o_vazu_update_conturi', false, true);"
           "create or replace function o_vazu_update_conturi(out result boolean) language plpgsql as "
           "$$ begin raise exception 'Contul 602.01 este blocat'; end $$"
        << true << QStringList{"Contul 602.01 este blocat"} << untouched;
}

void TstPeriodPosting::personalisedPosting()
{
    QFETCH(QString, setup);
    QFETCH(bool, visible);
    QFETCH(QStringList, messages);
    // The rows must be in place before the window opens, because the button's visibility is
    // checked right after that.
    m_f.exec(setup);
    // No search runs in this test, so the period in data_list is written here by hand.
    m_f.exec("update data_list set data_incep = '2024-02-01', data_sf = '2024-02-29'");
    payments::TfrmContare_Doc* w = open();
    QCOMPARE(w->btnContarePersonalizata->isVisible(), visible);
    ui::runReported([w] { w->ContarePersonalizata(); }); // what the button does, visible or not
    QStringList shown = m_f.dialogs().messages();
    for (QString& s : shown) // a server error carries its position and context after the first line
        s = s.section(u'\n', 0, 0).remove(QStringLiteral("ERROR:  ")).trimmed();
    QCOMPARE(shown, messages);
    QTEST(m_f.rows("select scv, conts, conta from doc_poz where nr_doc = 'TP-ERR' order by scv"), "positions");
    QVERIFY(!QApplication::overrideCursor());
}

// Two gaps are prepared: an article with default expense accounts for the position that has none,
// and a document without positions whose VAT account is empty. The second shows that the header is
// filled even when there are no positions to go through.
void TstPeriodPosting::defaultAccounts()
{
    m_f.exec("update articol set conts_chelt = '602', conta_chelt = '602.01' where articol = 'Consultanta fiscala';"
             "update doc set conts_doc_tva = null where nr_doc = 'TP-NOPOZ'");
    payments::TfrmContare_Doc* w = open();
    w->btnContareImplicita->click();
    QCOMPARE(m_f.dialogs().messages(),
             QStringList{"Documentele au fost contate cu valorile implicite. Rulati din nou functia de cautare"});
    // Position 2 had 602.99 and ends with 602.01: unlike the personalised posting, the default one
    // also replaces accounts already filled in.
    QCOMPARE(m_f.rows("select scv, conts, conta from doc_poz where nr_doc = 'TP-ERR' order by scv"),
             (QStringList{"1|602|602.01", "2|602|602.01"}));
    QCOMPARE(m_f.rows("select conts_doc_tva, conta_doc_tva from doc where nr_doc = 'TP-NOPOZ'"),
             QStringList{"4426|4426"});
    // the grid is not read again
    QVERIFY(!w->dsview_contab_det->isOpen());
}

// The filter keeps the lines whose column starts with the text. One position can give several
// lines, so the same document and scv can appear more than once: the entry with 4426 is the VAT
// line of position 1.
void TstPeriodPosting::filters_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // nr_doc, scv, debit account of the lines shown
    // The spaces around the text are dropped and 60 is matched as a prefix, so it finds 602. The
    // position without a debit account is left out.
    QTest::newRow("debit account, the default column") << "conts"
                                                       << "  60 " << QStringList{"TP-ERR|2|602"};
    // The VAT line of TP-CI is credited to 4427, not to an account in 70, so the invoice appears
    // once here.
    QTest::newRow("credit account") << "conts_coresp"
                                    << "70" << QStringList{"TP-CI|1|411", "TP-CI2|1|411"};
    QTest::newRow("partner") << "partener"
                             << "BETA" << QStringList{"TP-ERR|1|", "TP-ERR|2|602", "TP-ERR|1|4426", "TP-ERR|3|623"};
    QTest::newRow("type") << "tip_doc"
                          << "FactC" << QStringList{"TP-CI|1|411", "TP-CI|1|411", "TP-CI2|1|411"};
    // Seven lines: four of TP-ERR, two of TP-CI and one of TP-CI2.
    QTest::newRow("an empty text shows every line")
        << "articol"
        << "" << QStringList{"TP-ERR|1|",   "TP-ERR|2|602", "TP-ERR|1|4426", "TP-ERR|3|623",
                             "TP-CI|1|411", "TP-CI|1|411",  "TP-CI2|1|411"};
}

void TstPeriodPosting::filters()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    payments::TfrmContare_Doc* w = open();
    w->btnCauta->click();
    // The column is chosen before the text is typed. No button follows, so typing alone has to
    // apply the filter.
    w->cbFiltruColoana->setCurrentText(column);
    w->edFiltru->setText(text);
    QStringList shown = ourLines(w, {"nr_doc", "scv", "conts"});
    // Both lists are sorted by the same rule; comparing them unsorted would test the order in
    // which the rows were written down.
    std::sort(lines.begin(), lines.end());
    QCOMPARE(shown, lines);

    // the errors: lines without a journal or with an error, whatever the text
    w->btnFiltruErori->click();
    QCOMPARE(
        ourLines(w, {"nr_doc", "scv", "eroare1", "jurnal"}),
        (QStringList{"TP-CI2|1||", "TP-ERR|1|Cont debit necompletat|JC", "TP-ERR|2|Cont debit inexistent 602.99|JC"}));
    // the totals follow what is shown, in the footer's format
    QCOMPARE(w->grid->footerText("valoare_lei"),
             grid::formatFloat(",0.00;-,0.00",
                               m_f.value("select sum(valoare_lei) from view_contab_det where coalesce(jurnal, '') = '' "
                                         "or eroare1 <> '' or eroare2 <> '' or eroare3 <> ''")
                                   .toDouble()));
}

// The window serves here as a holder of components. Its command and datasets must work on the
// program's connection without show() having run, so nothing they need may be left to the showing
// of the window.
void TstPeriodPosting::componentsDrivenWithoutTheWindow()
{
    // as the trial balances use them: the window is created, never shown
    auto* w = ui::FormRegistry::instance().get<payments::TfrmContare_Doc>("TfrmContare_Doc");
    QVERIFY(!w->isVisible());
    for (const char* sql :
         {"update data_list set data_incep=:data_incep,data_sf=:data_sf", "drop table if exists temp_view_contab_det",
          "create temp table temp_view_contab_det as select * from view_contab_det"}) {
        w->cmdcreare.setSql(QString::fromLatin1(sql));
        // One command object runs all three statements, so the parameters of the update are
        // cleared before a statement that has none.
        w->cmdcreare.params() = db::Params();
        if (QLatin1String(sql).contains(QLatin1String(":data_incep"))) {
            w->cmdcreare.bind("data_incep", QDateTime(kIncep, QTime(0, 0)), db::ParamType::Timestamp);
            // The period ends on the 28th here, one day before kSf, so the check below sees the
            // value bound by this loop and not one left from elsewhere.
            w->cmdcreare.bind("data_sf", QDateTime(kSf.addDays(-1), QTime(0, 0)), db::ParamType::Timestamp);
        }
        w->cmdcreare.execute();
    }
    QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), QStringList{"2024-02-01|2024-02-28"});
    // A temporary table is visible only to the session that made it, so it is counted on the
    // program's own connection.
    QCOMPARE(core::dmYRK->pgConn->scalar("select count(*) from temp_view_contab_det").toInt(),
             m_f.value("select count(*) from view_contab_det").toInt());
    w->dsview_contab_det->open();
    QVERIFY(!w->dsview_contab_det->isEmpty());
    // the extra columns of a customer invoice's line
    QVERIFY(w->dsview_contab_det->locate(QStringList{"nr_doc", "conts_coresp"}, QVariantList{"TP-CI", "707"}));
    QCOMPARE(w->dsview_contab_det->value("canal_vanzare").toString(), QStringLiteral("Online"));
    QCOMPARE(w->dsview_contab_det->value("tara_vanzare").toString(), QStringLiteral("RO"));
    // The English text is put together from the debit account's name, the credit account's name,
    // the document's type, number and date, and the partner.
    QCOMPARE(w->dsview_contab_det->value("traducere_engleza").toString(),
             QStringLiteral("Domestic customers=Revenue from sale of goods -FactCI TP-CI/06.02.2024 GAMMA RETAIL SRL"));
    // With scv 3 this is the free line of TP-ERR, which comes from doc_contare and not from a
    // position.
    QVERIFY(w->dsview_contab_det->locate(QStringList{"nr_doc", "scv"}, QVariantList{"TP-ERR", 3}));
    QCOMPARE(w->dsview_contab_det->value("traducere_engleza").toString(),
             QStringLiteral("Protocol expenses=Domestic suppliers -FactFI TP-ERR/05.02.2024 BETA IMPORT SRL"));
    QCOMPARE(w->dsview_contab_det->value("capitol_bugetar").toString(), QStringLiteral("54.02"));
    QCOMPARE(w->dsview_contab_det->value("cont_cr_ext").toString(), QStringLiteral("54.02"));
    QCOMPARE(w->dsview_contab_det->value("den_capitol_bugetar").toString(),
             QStringLiteral("Alte servicii publice generale"));

    // The dataset is closed before its parameters change, so that open() runs the query with the
    // new period.
    w->dsnelistate->close();
    w->dsnelistate->setParam("data_incep", QDateTime(kIncep, QTime(0, 0)), db::ParamType::Timestamp);
    w->dsnelistate->setParam("data_sf", QDateTime(kSf, QTime(0, 0)), db::ParamType::Timestamp);
    w->dsnelistate->open();
    // TP-CI2 has a listing date and is left out. The supplier invoices have none either, yet they
    // do not count, since the warning is about invoices issued by the company.
    QCOMPARE(w->dsnelistate->recordCount(), 1);
    QCOMPARE(w->dsnelistate->value("nr_doc").toString(), QStringLiteral("TP-CI"));

    // the window's own search warns about it
    open();
    w->btnCauta->click();
    QCOMPARE(w->lblAtentie->text(), QStringLiteral("--ATENTIE aveti Facturi emise pe calculator Nelistate ! "));
    // Once the last unlisted invoice has its date, the next search has to clear the warning and
    // not leave the old text standing.
    m_f.exec("update doc set data_listare = now() where nr_doc = 'TP-CI'");
    w->btnCauta->click();
    QCOMPARE(w->lblAtentie->text(), QString());
}

void TstPeriodPosting::openFileAndPrint()
{
    payments::TfrmContare_Doc* w = open();
    w->btnCauta->click();
    w->bar->btnDeschide->click(); // no file yet: nothing
    QCOMPARE(m_f.ui().shell().calls().size(), 0);
    // The path is put straight into the label the button reads, so no export has to run first.
    w->bar->lblUltimulFisier->setText("/tmp/contare.xlsx");
    // This result from the shell stands for a file that is not there. The exact list below also
    // shows that the first press, without a path, gave no message.
    m_f.ui().shell().setResult(2);
    w->bar->btnDeschide->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Fisier Inexistent!"});
    m_f.ui().shell().setResult(42);
    // Print() returns the path of the file it wrote, and the shell must have been given that same
    // path with the print verb.
    const QString pdf = w->bar->Print();
    QCOMPARE(m_f.ui().shell().calls().last().verb, QStringLiteral("print"));
    QCOMPARE(m_f.ui().shell().calls().last().file, pdf);
    QVERIFY(QFileInfo(pdf).size() > 0);
    QVERIFY(pdf.endsWith("frmContare_Doc.pdf"));
}

// Follows one document from a faulty line to its mended state: search, open the document of the
// current line, change header and position through the choosers, save, and search again.
void TstPeriodPosting::documentAttributesFromALine()
{
    payments::TfrmContare_Doc* w = open();
    w->btnCauta->click();
    // Position 1 has two posting lines and either will do, since the editor works on the whole
    // document of the current line.
    QVERIFY(w->dsview_contab_det->locate(QStringList{"nr_doc", "scv"}, QVariantList{"TP-ERR", 1}));
    w->btnModificareDocument->click();
    auto* e = ui::FormRegistry::instance().get<payments::TfrmContare_modif>("TfrmContare_modif");
    QVERIFY(e->isVisible());
    // The editor is not modal, so the posting window stays usable and the click returns at once.
    QVERIFY(!e->isModal());
    QCOMPARE(e->dsdoc()->value("nr_doc").toString(), QStringLiteral("TP-ERR"));
    QCOMPARE(e->dsdoc_poz()->recordCount(), 2);
    QCOMPARE(e->dsDoc_contare()->recordCount(), 1);
    QCOMPARE(static_cast<ui::DbEdit*>(e->box("conts_doc"))->text(), QStringLiteral("401"));

    // the order on the header fills the order only
    ScriptedChooser::answer("TfrmCom_int", QVariantMap{{"com_int", "INV-DEPOZIT"}, {"loc", "ADMINISTRATIV"}});
    e->pickerButton("com_int")->click();
    // an account pair of the header
    ScriptedChooser::answer("TfrmConta", QVariantMap{{"conts", "4426"}, {"conta", "4426"}});
    e->pickerButton("conts_gar_tva")->click();
    // A pick puts the record in edit without saving it; the Post button of the navigator writes
    // both picks together.
    QCOMPARE(e->dsdoc()->state(), db::Dataset::Edit);
    e->navigator()->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(m_f.rows("select com_int, loc, conts_gar_tva, conta_gar_tva from doc where nr_doc = 'TP-ERR'"),
             QStringList{"INV-DEPOZIT|DEPOZIT|4426|4426"});

    // a position: its expense and revenue accounts, its order without its place
    e->dsdoc_poz()->first();
    // The chooser answers with the same two names, conts and conta, whichever field asked. The
    // field given to alegeInGrid decides where the pair goes: first the expense accounts, then the
    // revenue accounts.
    ScriptedChooser::answer("TfrmConta", QVariantMap{{"conts", "602"}, {"conta", "602.01"}});
    e->alegeInGrid(0, "conts");
    ScriptedChooser::answer("TfrmConta", QVariantMap{{"conts", "707"}, {"conta", "707"}});
    e->alegeInGrid(0, "conts_venit");
    ScriptedChooser::answer("TfrmCom_int", QVariantMap{{"com_int", "CHELT-GENERALE"}, {"loc", "ADMINISTRATIV"}});
    e->alegeInGrid(0, "com_int");
    // Three picks on the same position are saved by one post. The place stays DEPOZIT, although
    // the order's answer offered another.
    e->dsdoc_poz()->post();
    QCOMPARE(
        m_f.rows("select conts, conta, conts_venit, conta_venit, com_int, loc from doc_poz where nr_doc = 'TP-ERR' "
                 "and scv = 1"),
        QStringList{"602|602.01|707|707|CHELT-GENERALE|DEPOZIT"});
    // the free lines have no pickers
    for (int c = 0; c < e->grid(1)->columnCount(); ++c)
        QVERIFY(e->grid(1)->column(c).kind != grid::ColumnSpec::Ellipsis);
    // The heading differs from the field's name, so the column is looked up by field; by its
    // caption it would not be found under data_sf.
    QCOMPARE(e->grid(0)->column(e->grid(0)->columnOfField("data_sf")).caption, QStringLiteral("data_sf_bilet"));
    QVERIFY(!e->grid(0)->isColumnVisible(e->grid(0)->columnOfField("data_sf")));

    // closing keeps an unsaved edit pending, without a word
    ScriptedChooser::answer("TfrmLoc", QVariantMap{{"loc", "GENERAL"}});
    e->pickerButton("loc")->click();
    QVERIFY(e->close());
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    QCOMPARE(e->dsdoc()->state(), db::Dataset::Edit);
    QCOMPARE(m_f.value("select loc from doc where nr_doc = 'TP-ERR'"), QStringLiteral("DEPOZIT"));
    // Drops the pending place, so that the edit is not still open when the search runs.
    e->dsdoc()->cancel();

    // the line mended at its source reads without its error
    w->btnCauta->click();
    // Position 1 now has 602 and 602.01, so the message about the empty debit account has to be
    // gone.
    QVERIFY(
        w->dsview_contab_det->locate(QStringList{"nr_doc", "scv", "conts_coresp"}, QVariantList{"TP-ERR", 1, "401"}));
    QCOMPARE(w->dsview_contab_det->value("eroare1").toString(), QString());
}

// A free posting line corrected among the document's attributes keeps the
// line's value in Lei on each side in Lei: an unbalanced line is refused with
// the Lei message and the stored line stays as it was.
void TstPeriodPosting::freeLinesBalanceInLei_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored"); // valoare_db|valoare_cr|valoare_lei afterwards
    // Each row changes one of three equal values of 40. The stored column also tells the test what
    // to expect: if it is still 40|40|40, the change must have been refused.
    QTest::newRow("debit differs") << "valoare_db" << QVariant(41.0) << "40|40|40";
    // An emptied value counts as a difference; it is not taken as matching the other two.
    QTest::newRow("credit emptied") << "valoare_cr" << QVariant() << "40|40|40";
    QTest::newRow("lei value differs") << "valoare_lei" << QVariant(39.99) << "40|40|40";
    // 40.004 differs from 40 by less than 0.005 and passes, and it is stored as typed, not
    // rounded. The 39.99 above is a whole 0.01 away and is refused.
    QTest::newRow("within half a ban") << "valoare_db" << QVariant(40.004) << "40.004|40|40";
}

void TstPeriodPosting::freeLinesBalanceInLei()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    // The editor is opened without the posting window: the key names the document, and it is set
    // before show() so that the rows are there when the test reads them.
    auto* e = ui::FormRegistry::instance().get<payments::TfrmContare_modif>("TfrmContare_modif");
    e->setKey({{"data_doc", QDate(2024, 2, 5)}, {"tip_doc", "FactFI"}, {"nr_doc", "TP-ERR"}});
    e->show();
    db::Dataset* ds = e->dsDoc_contare();
    QCOMPARE(ds->recordCount(), 1);
    ds->edit();
    ds->setValue(field, value);
    const bool refused = stored == QLatin1String("40|40|40");
    if (refused) {
        // The refusal arrives as an exception from post(). If none comes, QFAIL ends the test at
        // once, before the comparison with the database.
        try {
            ds->post();
            QFAIL("the line should be refused");
        } catch (const db::UserError& err) {
            QCOMPARE(err.message(),
                     QStringLiteral("Atentie  valorile db,cr,lei nu sunt bine completate pt moneda Lei "));
        }
        // The dataset is still in edit after a refused post, so the change is cancelled before the
        // stored line is read back.
        ds->cancel();
    } else {
        ds->post();
    }
    QCOMPARE(m_f.rows("select valoare_db, valoare_cr, valoare_lei from doc_contare where nr_doc = 'TP-ERR'"),
             QStringList{stored});
}

// A document without positions and without free lines still opens, with both lists empty and its
// header open to changes. The text and the yes/no field are saved by one post.
void TstPeriodPosting::documentWithoutRows()
{
    auto* e = ui::FormRegistry::instance().get<payments::TfrmContare_modif>("TfrmContare_modif");
    e->setKey({{"data_doc", QDate(2024, 2, 8)}, {"tip_doc", "FactFI"}, {"nr_doc", "TP-NOPOZ"}});
    e->show();
    QCOMPARE(e->dsdoc_poz()->recordCount(), 0);
    QCOMPARE(e->dsDoc_contare()->recordCount(), 0);
    auto* rep = static_cast<ui::DbEdit*>(e->box("reprezentind"));
    QVERIFY(!rep->isReadOnly());
    e->dsdoc()->edit();
    e->dsdoc()->setValue("reprezentind", "Amenajari");
    e->dsdoc()->setValue("da_nu_direct", true);
    e->dsdoc()->post();
    QCOMPARE(m_f.rows("select reprezentind, da_nu_direct from doc where nr_doc = 'TP-NOPOZ'"),
             QStringList{"Amenajari|t"});
}

// Pictures of every window on the demo month, and the print-out of the
// posting lines grouped by debit account, into YRK_SCREENSHOT_DIR (run under a
// real display: xvfb-run -a -s "-screen 0 1280x800x24").
void TstPeriodPosting::screensOfTheDemoMonth()
{
    const QString dir = qEnvironmentVariable("YRK_SCREENSHOT_DIR");
    // Skipped unless a folder is given, so an ordinary run writes no pictures.
    if (dir.isEmpty())
        QSKIP("YRK_SCREENSHOT_DIR not set");
    // The demo documents are dated in the running month, so this test takes the machine's date,
    // unlike the others with their fixed February.
    const QDate azi = QDate::currentDate();
    const QDate incep(azi.year(), azi.month(), 1);
    const QDate sf(azi.year(), azi.month(), azi.daysInMonth());
    // The wait lets the window finish its layout and painting before it is grabbed. A failed
    // QVERIFY leaves just this lambda: the failure is recorded, and the remaining pictures are
    // still taken.
    auto save = [&](QWidget* w, const QString& name) {
        w->resize(1280, 800);
        w->show();
        QTest::qWait(200);
        QVERIFY(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    };
    payments::TfrmContare_Doc* w = open(incep, sf);
    // the demo month's deposit without a rate, which the fixture took away
    m_f.exec(
        QStringLiteral("insert into depozit_bancar_fond (fond) values ('Fond rezerva');"
                       "insert into depozit_bancar (id_depozit, fond, moneda, suma, proc_dobanda, data_constituire,"
                       " data_scadenta) values (2, 'Fond rezerva', 'CHF', 8000, 1.25, '%1', '%2')")
            .arg(incep.addDays(-60).toString(Qt::ISODate), sf.toString(Qt::ISODate)));
    // Created before the search, since the notice is modal and has to be photographed while the
    // click is still running. That it came up is checked further down.
    ModalWatcher notice({"TfrmDepozit_bancar_curs_verif"}, [&](ui::Form* f) {
        f->resize(1280, 800);
        f->grab().save(dir + QStringLiteral("/depozit_bancar_curs_verif.png"));
    });
    w->btnCauta->click();
    save(w, "contare_documente");
    w->btnFiltruErori->click();
    save(w, "contare_documente_erori");
    // The error filter is lifted first, or the print-out would hold just the faulty lines.
    w->grid->clearFilter();
    // printed as an accountant lays it out: the accounts, the value and the source
    const QStringList printed = {"conts",   "conta",  "conts_coresp", "conta_coresp", "valoare_lei", "data_doc",
                                 "tip_doc", "nr_doc", "partener",     "jurnal",       "eroare1"};
    // Goes through all the grid's columns and sets each one, so the print does not depend on which
    // were visible before.
    for (int c = 0; c < w->grid->columnCount(); ++c)
        w->grid->setColumnVisibleByField(w->grid->column(c).field, printed.contains(w->grid->column(c).field));
    w->grid->setGrouping({"conts"});
    // The groups are opened after the grouping is set, so that the lines under each account are
    // printed along with the accounts.
    w->grid->expandAll();
    grid::printGridToPdf(*w->grid, dir + QStringLiteral("/contare_documente.pdf"), w->objectName());
    // The grouping is removed before a line is located, so the editor opens from the plain list.
    w->grid->setGrouping({});
    QVERIFY(w->dsview_contab_det->locate("nr_doc", "CTR-0002"));
    w->btnModificareDocument->click();
    save(ui::FormRegistry::instance().get("TfrmContare_modif"), "contare_modif");
    QCOMPARE(notice.shown(), QStringList{"TfrmDepozit_bancar_curs_verif"});

    // Set before the window is shown, in the same way as the period globals in open().
    core::gDataCoPostcalcul = azi;
    auto* r = ui::FormRegistry::instance().get<payments::Tfrmpostc_rulaj>("Tfrmpostc_rulaj");
    r->show();
    r->btnCauta->click();
    save(r, "postcalcul_rulaj");
    // The button opens the window of errors by itself; the registry then gives that window by name
    // for its picture.
    r->btnEroriPostcalcul->click();
    save(ui::FormRegistry::instance().get("TfrmPostc_erori"), "postc_erori");
    auto* d = ui::FormRegistry::instance().get<payments::TfrmPostc_modif>("TfrmPostc_modif");
    // The key holds the date as well as the type and number, here the second day of the running
    // month.
    d->setKey({{"data_doc", incep.addDays(1)}, {"tip_doc", "FactFI"}, {"nr_doc", "CTR-0002"}});
    save(d, "postc_modif");
    auto* m = ui::FormRegistry::instance().get<payments::Tfrmpostc_modif_mifix>("Tfrmpostc_modif_mifix");
    m->setKey({{"nr_inv", "1001"}});
    save(m, "postc_modif_mifix");
}

YRK_TEST_MAIN(TstPeriodPosting)
#include "tst_periodposting.moc"
