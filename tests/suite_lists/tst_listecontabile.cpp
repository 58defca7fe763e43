// The general ledger, the special accounts and the exchange differences, run
// from the catalogue's "Contabilitate" branch over the first quarter of 2014
// (the demo's notes and its off-balance-sheet inventory objects): the period
// each writes into data_list, the list each layout is handed, the choosers
// that print the ledger and the sheet themselves, and the workbooks.

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/report/reportengine.h"
#include "platform/xlsx/reader.h"
#include "receivablesfixture.h"
#include "reports/frmraport.h"
#include "suite_lists/accounting/accountchoosers.h"
#include "suite_lists/accounting/frmlistecontabile.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace yrk;
using suite_lists::TListeContabile;

using Setup = std::function<void(TListeContabile&)>;
// addColumn<Setup> and QFETCH carry the closure through a QVariant, so the std::function type has
// to be known to Qt's meta-type system. The macro specialises a template and therefore stands at
// global scope, ahead of the first table that uses it.
Q_DECLARE_METATYPE(Setup)

namespace {

// The pickers of a run: the first date (ledger year, period start) and the
// second (period end, valuation month); an invalid date leaves the picker.
Setup dates(const QDate& first, const QDate& second = {})
{
    // The dates are captured by value because the closure outlives this call: a table row stores
    // it, and it runs later, once the list form exists.
    return [first, second](TListeContabile& f) {
        // A default QDate is invalid, so dates({}, QDate(2021, 12, 1)) moves only the second
        // picker and leaves the first with what the form's showing put there.
        if (first.isValid())
            f.cxDateEdit1->setDate(first);
        if (second.isValid())
            f.cxDateEdit2->setDate(second);
    };
}

// The order of the names is the order of the fields in the expected rows: "401|1|371|0.00|3000.00"
// is conts 401, luna 1, conts_coresp 371, rulaj_db 0.00, rulaj_cr 3000.00. conts has to stay
// first, since the "only" filter of lists() looks at the start of the row.
const QStringList kLedger{"conts", "luna", "conts_coresp", "rulaj_db", "rulaj_cr"};
// In the rows built from these columns the closing balance can be checked by hand: sumedb 1200 +
// rulajdb 450 - rulajcr 300 gives solddb 1350.
const QStringList kSpecBalance{"conts",   "conta",   "moneda", "sumedb", "sumecr",
                               "rulajdb", "rulajcr", "solddb", "soldcr"};

} // namespace

// Each test slot is fed by the slot of the same name ending in _data, and QTest calls init() and
// cleanup() around every row. lists(), choosersPrintThemselves() and workbooks() share run(), then
// inspect what it left in the report runner, the dialogs and the database; showing() handles the
// form itself, because it looks at the form before OK is pressed.
class TestListeContabile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showing_data();
    void showing();
    void lists_data();
    void lists();
    void choosersPrintThemselves_data();
    void choosersPrintThemselves();
    void workbooks_data();
    void workbooks();

private:
    // Opens the code's form from the catalogue, sets it up and presses OK;
    // `chooser` (when named) is answered by selecting `keys`.
    void run(const QString& code, const QString& form, const Setup& setup, const QString& chooser = {},
             const QStringList& keys = {});
    // The layouts printed by the run; comparing the whole list, or its size, also proves that
    // nothing was printed twice.
    QStringList layouts();
    // Sets the closing date of the books; an invalid date clears it to null. Forms read it when
    // shown, so it is called before the form is opened.
    void setDataCo(const QDate& date);

    // Built anew for each data row, so forms, requests and dialogs obtained through it must not be
    // kept from one row to the next.
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

void TestListeContabile::init()
{
    // The fixture comes first, since the catalogue branch is shown through it and selectCode()
    // later picks the reports from that branch.
    m_fx = std::make_unique<test::ReceivablesFixture>();
    m_fx->showCatalogue(QStringLiteral("Contabilitate"));
}

void TestListeContabile::cleanup()
{
    // QTest runs cleanup() after a failed row too, so the fixture is gone before the next init()
    // builds another, and after the last row as well.
    m_fx.reset();
}

void TestListeContabile::setDataCo(const QDate& date)
{
    // An invalid QDate is bound as an empty QVariant, which writes null. The row "ledger, no
    // closing date" depends on this to get the whole year.
    core::dmYRK->conYRK->exec(
        QStringLiteral("update aplicatie set data_co = :data_co where aplicatie = 'Contabilitate'"),
        db::Params{{QStringLiteral("data_co"), date.isValid() ? QVariant(date) : QVariant()}});
}

void TestListeContabile::run(const QString& code, const QString& form, const Setup& setup, const QString& chooser,
                             const QStringList& keys)
{
    // Forgets earlier print-outs, so that lastRequest(), runs() and count() afterwards speak of
    // this run alone.
    m_fx->reports().runner().clear();
    // There are two ways in. With a chooser the list form is opened directly and its OK pressed
    // here, leaving the script to answer only the chooser. Without one the catalogue's own button
    // is pressed, and the script answers the list form that it brings up.
    if (!chooser.isEmpty()) {
        // The chooser is shown by the list form's OK: the form is opened
        // as the catalogue opens it, and pressed here.
        auto& list = m_fx->form<TListeContabile>(code, form.toLatin1().constData());
        setup(list);
        // Ticked after setup, so whatever setup does to the form, the chooser is still asked for.
        list.chcont->setChecked(true);
        // The answer is registered before the click, because the chooser appears while click() is
        // still running.
        m_fx->newScript().expect(chooser, test::pick(keys));
        list.BitBtn2->click();
    } else {
        m_fx->reports().selectCode(code);
        // The script hands over a plain ui::Form&; the static_cast holds only while the form named
        // in the row is a TListeContabile. Setup and OK both happen inside this answer, during the
        // click below.
        m_fx->newScript().expect(form, [setup](ui::Form& f) {
            auto& list = static_cast<TListeContabile&>(f);
            setup(list);
            list.BitBtn2->click();
        });
        m_fx->reports().raport().BitBtn1->click();
    }
    // Together these two checks say that no form came up beyond the expected ones, and that each
    // expected form did come up. A chooser shown when the row named none fails here.
    QCOMPARE(m_fx->script().unexpected(), QStringList());
    QCOMPARE(m_fx->script().pending(), 0);
}

QStringList TestListeContabile::layouts()
{
    return m_fx->layouts();
}

// ---------------------------------------------------------------------------

void TestListeContabile::showing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QDate>("dataCo");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<bool>("ticked"); // "Export Excel" kept from the last showing
    // A closing date in mid-month tells the defaults apart: the ledger proposes the day before (14
    // February), the special lists start on the date itself and end with its month (28 February),
    // and the exchange differences put it in the second picker.
    const QDate co(2014, 2, 15);
    // The ledger shows the last closed day.
    QTest::newRow("ledger") << "ListCM"
                            << "TfrmListeContabileAn" << co << QDate(2014, 2, 14) << QDate() << true << false << false;
    QTest::newRow("special balance") << "ListBalSpec"
                                     << "TfrmListeContabileSpec" << co << co << QDate(2014, 2, 28) << false << true
                                     << true;
    QTest::newRow("special sheet") << "ListFisaContSpec"
                                   << "TfrmListeContabileSpec" << co << co << QDate(2014, 2, 28) << true << true
                                   << true;
    // The invalid first date means that the first picker is not checked for this list.
    QTest::newRow("exchange differences")
        << "LDifCurs"
        << "TfrmListeContabileLaData" << co << QDate() << co << false << true << false;
}

void TestListeContabile::showing()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(QDate, dataCo);
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    QFETCH(bool, chooser);
    QFETCH(bool, workbook);
    QFETCH(bool, ticked);
    // Has to precede the showing, as the pickers take their defaults from the closing date at that
    // moment.
    setDataCo(dataCo);
    m_fx->reports().selectCode(code);
    auto* f = ui::FormRegistry::instance().get<TListeContabile>(form);
    QVERIFY(f);
    // Ticked by hand before the form is shown again, so the "ticked" column can tell a showing
    // that keeps the choice (the special lists) from one that clears it (the ledger and the
    // exchange differences).
    f->chbxls->setChecked(true);
    // show() does nothing on a widget that is already visible; hiding first makes sure the form
    // goes through a real showing.
    f->hide();
    f->show();
    if (first.isValid())
        QCOMPARE(f->cxDateEdit1->date(), first);
    if (second.isValid())
        QCOMPARE(f->cxDateEdit2->date(), second);
    // isVisibleTo(f) tells whether the box would be seen if the form were, so the result does not
    // hang on the form being on screen.
    QCOMPARE(f->chcont->isVisibleTo(f), chooser);
    QCOMPARE(f->chbxls->isVisibleTo(f), workbook);
    QCOMPARE(f->chbxls->isChecked(), ticked);
    // The code is part of the name because one form serves several lists, and their pictures would
    // otherwise overwrite each other.
    test::keepScreenshot(f, form + "_" + code);
    f->close();
}

// ---------------------------------------------------------------------------

void TestListeContabile::lists_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QDate>("dataCo");
    QTest::addColumn<Setup>("setup");
    // Three dates separated by spaces, in this order; "*" stands for one the run must not be
    // judged on.
    QTest::addColumn<QString>("written"); // data_incep, data_sf, data_sf_f
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("only"); // the rows whose first column is this (empty: all)
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("prepare"); // a statement run first

    const QString cm = "RvConView_contab_carte_mare";
    // January credits 401 with 3000 + 570 + 300 = 3870, and February's payment through 5121 debits
    // it with 3570. The payment is the row that shows where the ledger stops.
    const QStringList ledger401{"401|1|371|0.00|3000.00", "401|1|4426|0.00|570.00", "401|1|628|0.00|300.00",
                                "401|2|5121|3570.00|0.00"};
    // The ledger runs to the year's end or to the last closed day.
    QTest::newRow("ledger of a closed year")
        << "ListCM"
        << "TfrmListeContabileAn" << QDate(2025, 1, 1) << dates(QDate(2014, 6, 30)) << "2014-01-01 2014-12-31 *"
        << "Carte_Mare" << cm << kLedger << "401" << ledger401 << QString();
    // The day before 1 January 2015 is 31 December 2014, exactly the year's end, so this is the
    // boundary between the two limits. In the row above, the day before the closing lies years
    // later and the year's end wins.
    QTest::newRow("ledger closed on 1 January next")
        << "ListCM"
        << "TfrmListeContabileAn" << QDate(2015, 1, 1) << dates(QDate(2014, 3, 1)) << "2014-01-01 2014-12-31 *"
        << "Carte_Mare" << cm << kLedger << "401" << ledger401 << QString();
    // Closing on the 15th lets the ledger run to the 14th, and the payment is still in it.
    QTest::newRow("ledger to the day before the closing")
        << "ListCM"
        << "TfrmListeContabileAn" << QDate(2014, 2, 15) << dates(QDate(2014, 2, 1)) << "2014-01-01 2014-02-14 *"
        << "Carte_Mare" << cm << kLedger << "401" << ledger401 << QString();
    // One day earlier, the ledger ends on the 13th and the payment drops out, hence mid(0, 3):
    // January's three rows only.
    QTest::newRow("ledger stops before the day closed")
        << "ListCM"
        << "TfrmListeContabileAn" << QDate(2014, 2, 14) << dates(QDate(2014, 2, 1)) << "2014-01-01 2014-02-13 *"
        << "Carte_Mare" << cm << kLedger << "401" << ledger401.mid(0, 3) << QString();
    QTest::newRow("ledger, no closing date: the whole year")
        << "ListCM"
        << "TfrmListeContabileAn" << QDate() << dates(QDate(2014, 5, 5)) << "2014-01-01 2014-12-31 *"
        << "Carte_Mare" << cm << kLedger << "401" << ledger401 << QString();

    // Later than all the periods below, so the books count as closed over each of them.
    const QDate co(2025, 1, 1);
    const Setup january = dates(QDate(2014, 1, 1), QDate(2014, 1, 31));
    const QString written = "2014-01-01 2014-01-31 2014-01-31";
    QTest::newRow("special balance in lei")
        << "ListBalSpec"
        << "TfrmListeContabileSpec" << co << january << written << "Report1"
        << "RvConView_contab_balanta_spec" << kSpecBalance << ""
        << QStringList{"8035|8035|Lei|1200.00|0.00|450.00|300.00|1350.00|0.00"} << QString();
    // Same opening balance and credit as in lei, but a debit turnover of 100 instead of 450: 1200
    // + 100 - 300 = 1000.
    QTest::newRow("special balance in the currency")
        << "ListBalSpecMoneda"
        << "TfrmListeContabileSpec" << co << january << written << "Report3"
        << "RvConView_contab_balanta_spec_moneda" << kSpecBalance << ""
        << QStringList{"8035|8035|Lei|1200.00|0.00|100.00|300.00|1000.00|0.00"} << QString();
    // The sold column is a running balance: 1200, then 1200 + 450 = 1650, then 1650 - 300 = 1350,
    // the closing figure of the special balance in lei.
    QTest::newRow("special sheet") << "ListFisaContSpec"
                                   << "TfrmListeContabileSpec" << co << january << written << "Fisa_cont"
                                   << "RvConView_conta_spec_fisa_cont"
                                   << QStringList{"sortare", "explicatie", "val_db", "val_cr", "sold"} << ""
                                   << QStringList{"0|Sold initial|1200.00|0.00|1200.00",
                                                  "1|Obiecte primite|450.00|0.00|1650.00",
                                                  "2|Obiecte casate|0.00|300.00|1350.00"}
                                   << QString();
    // The same movements split by partner: 1200 + 450 = 1650 on the debit side for one and 300 on
    // the credit side for the other, a net of 1350 again.
    QTest::newRow("special balance by partner")
        << "ListBalantaParteneri"
        << "TfrmListeContabileSpec" << co << january << written << "Balanta_conta_spec"
        << "RvConView_balanta_partener_conta_spec"
        << QStringList{"partener", "sortare", "sold_init", "rulajdb", "rulajcr", "solddb", "soldcr"} << ""
        << QStringList{"Atelier Spec SRL|1|0.00|0.00|300.00|0.00|300.00",
                       "Depozit Spec SRL|2|1200.00|450.00|0.00|1650.00|0.00"}
        << QString();
    QTest::newRow("special journal") << "ListRegJnSpec"
                                     << "TfrmListeContabileSpec" << co << january << written << "Report2"
                                     << "RvConConta_spec" << QStringList{"nr_doc", "data_doc", "val_db", "val_cr"} << ""
                                     << QStringList{"SPEC-1401|2014-01-12|450.00|0.00",
                                                    "SPEC-1402|2014-01-25|0.00|300.00"}
                                     << QString();

    // The issuers' invoices of March 2018 against the 31 days before; of
    // April against the 30 before, which hold March's invoices; the
    // previous period ends the day before the period starts.
    const QStringList perf{"emitent",
                           "nr_facturi_emise",
                           "val_facturi_per_lei",
                           "val_incasari_per_lei",
                           "val_restinc_per_lei",
                           "data_incep_perant",
                           "data_sf_perant",
                           "val_restinc_factperant_lei"};
    // March has 31 days, so the period before it is 29 January to 28 February, 3 + 28 = 31 days.
    // For YRK, 13520 invoiced less 6524 collected leaves 6996. YRK_EN comes first because the rows
    // are sorted as text and "_" sorts before "|".
    QTest::newRow("issuers' performance")
        << "RealizPSTC"
        << "TfrmListeContabileSpec" << co << dates(QDate(2018, 3, 1), QDate(2018, 3, 31))
        << "2018-03-01 2018-03-31 2018-03-31"
        << "RealizPSTC"
        << "RvConRealiz_pstc" << perf << ""
        << QStringList{"YRK_EN|1|932.00|0.00|932.00|2018-01-29|2018-02-28|0.00",
                       "YRK|3|13520.00|6524.00|6996.00|2018-01-29|2018-02-28|0.00"}
        << QString();
    // The 30 days before April start on 2 March, and the 6996 left unpaid in March returns as the
    // previous period's remainder. YRK_EN has no row, having issued nothing in April.
    QTest::newRow("issuers' performance, previous period")
        << "RealizPSTC"
        << "TfrmListeContabileSpec" << co << dates(QDate(2018, 4, 1), QDate(2018, 4, 30))
        << "2018-04-01 2018-04-30 2018-04-30"
        << "RealizPSTC"
        << "RvConRealiz_pstc" << perf << "" << QStringList{"YRK|2|2310.00|0.00|2310.00|2018-03-02|2018-03-31|6996.00"}
        << QString();
    // An invoice of the period's first day counts in its own period only.
    QTest::newRow("issuers' performance, first day once")
        << "RealizPSTC"
        << "TfrmListeContabileSpec" << co << dates(QDate(2018, 4, 1), QDate(2018, 4, 30))
        << "2018-04-01 2018-04-30 2018-04-30"
        << "RealizPSTC"
        << "RvConRealiz_pstc" << perf << "" << QStringList{"YRK|3|2410.00|0.00|2410.00|2018-03-02|2018-03-31|6996.00"}
        << QString("insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, moneda, curs, val_mon) values "
                   "('2018-04-01', 'FactCI', 'RP-18401', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 100)");
    // An invoice not yet due owes no penalty.
    QTest::newRow("no penalty before the due date")
        << "RealizPSTC"
        << "TfrmListeContabileSpec" << co << dates(QDate(2018, 3, 1), QDate(2018, 3, 9))
        << "2018-03-01 2018-03-09 2018-03-09"
        << "RealizPSTC"
        << "RvConRealiz_pstc" << QStringList{"emitent", "nr_facturi_emise", "val_penalitati_lei"} << ""
        << QStringList{"YRK|1|0.00"} << QString();
    // Only the remainders on treasury accounts; a customer account flagged
    // as one brings its euro invoices, revalued at December's closing rate.
    const QStringList diff{"provenienta", "nr_doc", "rest_mon_com", "curs_reevaluare", "diferenta_curs"};
    QTest::newRow("exchange differences, none on treasury accounts")
        << "LDifCurs"
        << "TfrmListeContabileLaData" << co << dates({}, QDate(2021, 12, 1)) << "* 2021-12-30 2021-12-30"
        << "LDifCurs"
        << "RvConView_doc_com_rest" << diff << "" << QStringList{} << QString();
    // The prepare statement flags account 411, which is what brings these rows in; the row above
    // runs without it and expects none. Two invoices show the same 4.95 yet differ in opposite
    // directions, so the printed rate is rounded and the differences cannot be recomputed from it.
    // The last one is 600 at 0.2881 lei each, 172.86.
    QTest::newRow("exchange differences of the customers")
        << "LDifCurs"
        << "TfrmListeContabileLaData" << co << dates({}, QDate(2021, 12, 1)) << "* 2021-12-30 2021-12-30"
        << "LDifCurs"
        << "RvConView_doc_com_rest" << diff << ""
        << QStringList{"Clienti|CR-21010|1000.00|4.95|-0.90", "Clienti|CR-21011|2000.00|4.95|2.20",
                       "Clienti|CT-18001|600.00|4.66|172.86"}
        << QString("update conts set da_nu_disponibilitati = true where conts = '411'");
}

void TestListeContabile::lists()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(QDate, dataCo);
    QFETCH(Setup, setup);
    QFETCH(QString, written);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QString, only);
    QFETCH(QStringList, rows);
    QFETCH(QString, prepare);
    // the row's own documents are written before the books are closed
    if (!prepare.isEmpty())
        core::dmYRK->conYRK->exec(prepare);
    setDataCo(dataCo);
    // No chooser is named, so the form is reached through the catalogue's button, as a user would
    // reach it.
    run(code, form, setup);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(layouts(), QStringList{layout});
    // "*": a date the run leaves as it was.
    QStringList period = m_fx->reports()
                             .column("select concat_ws(' ', data_incep, data_sf, data_sf_f) from data_list")
                             .value(0)
                             .split(' ');
    // concat_ws skips nulls, so fewer than three dates may come back. The loop is bounded by both
    // lists to stay in range, and the comparison after it then reports the shortfall.
    const QStringList expected = written.split(' ');
    for (int i = 0; i < expected.size() && i < period.size(); ++i)
        if (expected.at(i) == "*")
            period[i] = "*";
    QCOMPARE(period.join(' '), written);
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    QVERIFY(r.connection("RvConEu"));
    QVERIFY(r.connection("RvConData_list"));
    // The print-out reads as a report: the company under the title.
    const QString text = m_fx->reports().runner().runs().last().text;
    QVERIFY2(text.contains("Cod fiscal: "), qPrintable(text.left(300)));
    // For reading the print-outs by eye: set the variable and each row's text goes to the test
    // log.
    if (qEnvironmentVariableIsSet("YRK_SHOW_PRINTS"))
        qInfo().noquote() << text;
    // The rows are compared sorted, not in the report's order, so the expected rows have to be
    // written in sorted order too.
    QStringList got = test::sortedRows(r.connection(connection), columns);
    // filter() keeps partial matches, hence the anchor and the escaped separator: "401" must not
    // let through 4011, nor a row that has 401 only as its corresponding account.
    if (!only.isEmpty())
        got = got.filter(QRegularExpression("^" + QRegularExpression::escape(only) + "\\|"));
    QCOMPARE(got, rows);
}

// ---------------------------------------------------------------------------

void TestListeContabile::choosersPrintThemselves_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    // The run sets January in both pickers, yet rows reach month 6: the ledger takes just the year
    // from the first date. The February payment appears twice, once from each account's side.
    QTest::newRow("ledger of two accounts")
        << "ListCM"
        << "TfrmListeContabileAn"
        << "TfrmConts_select" << QStringList{"401", "5121"} << "RvConView_contab_carte_mare"
        << QStringList{"conts", "luna", "conts_coresp"} // the year's collections from customers debit the bank too
        << QStringList{"401|1|371",  "401|1|4426", "401|1|628",   "401|2|5121",  "5121|1|411",
                       "5121|2|401", "5121|3|411", "5121|3|4111", "5121|4|4111", "5121|6|4111"};
    // A special account is picked by a key of two parts, conts and conta. The three sortare values
    // are the opening balance and the two movements.
    QTest::newRow("special sheet") << "ListFisaContSpec"
                                   << "TfrmListeContabileSpec"
                                   << "TfrmConta_spec_select" << QStringList{"8035|8035"}
                                   << "RvConView_conta_spec_fisa_cont" << QStringList{"conta", "sortare"}
                                   << QStringList{"8035|0", "8035|1", "8035|2"};
}

void TestListeContabile::choosersPrintThemselves()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(QString, chooser);
    QFETCH(QStringList, keys);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    // The closing date is not set here; the rows rest on the one the fixture brings.
    run(code, form, dates(QDate(2014, 1, 1), QDate(2014, 1, 31)), chooser, keys);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    // The chooser printed once, through the list form's project, with the
    // heading's lists.
    QCOMPARE(layouts().size(), 1);
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    QVERIFY(r.connection("RvConEu"));
    QVERIFY(r.connection("RvConData_list"));
    QCOMPARE(test::sortedRows(r.connection(connection), columns), rows);
    // The list form's dataset is whole and closed again.
    auto* f = ui::FormRegistry::instance().get<TListeContabile>(form);
    const auto* l = f->listFor(code);
    // A filter left behind by the chooser would cut rows from the next print of the whole list,
    // and an open dataset would still hold this run's rows.
    QVERIFY(!f->dataset(l->dataset)->isFiltered());
    QVERIFY(!f->dataset(l->dataset)->isOpen());
}

// ---------------------------------------------------------------------------

void TestListeContabile::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<QStringList>("header");
    // Data rows without the header line; a negative number also tells workbooks() to expect a
    // print-out and no file.
    QTest::addColumn<int>("rows"); // -1: printed instead
    QTest::newRow("special balance") << "ListBalSpec"
                                     << "TfrmListeContabileSpec" << false << QStringList{"conts", "conta", "den_conta"}
                                     << 1;
    // The sheet is exported whole, without asking for accounts.
    QTest::newRow("sheet with the chooser ticked")
        << "ListFisaContSpec"
        << "TfrmListeContabileSpec" << true << QStringList{"conts", "conta", "den_conta"} << 3;
    // The run ticks "Export Excel" here as well; this list is printed all the same.
    QTest::newRow("journal prints") << "ListRegJnSpec"
                                    << "TfrmListeContabileSpec" << false << QStringList{} << -1;
    QTest::newRow("performance prints") << "RealizPSTC"
                                        << "TfrmListeContabileSpec" << false << QStringList{} << -1;
}

void TestListeContabile::workbooks()
{
    QFETCH(QString, code);
    QFETCH(QString, form);
    QFETCH(bool, chooser);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    const QString file = m_fx->reports().exportDir() + "/Lista";
    // The file dialog opens during the run, so its answer is prepared beforehand, and only for
    // rows that export. The name goes in without extension; the export adds .xlsx.
    if (rows >= 0)
        m_fx->reports().dialogs().answerFile(file);
    // dates() only builds a closure, so it is called at once on the form. No chooser is named to
    // run(), so if the ticked box did bring one up, it would be reported as unexpected.
    run(code, form, [chooser](TListeContabile& f) {
        dates(QDate(2014, 1, 1), QDate(2014, 1, 31))(f);
        f.chbxls->setChecked(true);
        f.chcont->setChecked(chooser);
    });
    if (rows < 0) {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
        QCOMPARE(layouts().size(), 1);
        return;
    }
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    // Exporting replaces printing: the runner must not have been used at all.
    QCOMPARE(m_fx->reports().runner().count(), 0);
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    // The header line plus the data rows. Checked before the header is read, so that sheet.at(0)
    // exists.
    QCOMPARE(int(sheet.size()), 1 + rows);
    QStringList first;
    // Only the leading columns named in the row are compared; the sheet may have more to their
    // right.
    for (int i = 0; i < header.size(); ++i)
        first << sheet.at(0).value(i).toString();
    QCOMPARE(first, header);
}

// The class is declared in a .cpp file, so its moc output has to be included at the end, after the
// full definition of the class.
YRK_TEST_MAIN(TestListeContabile)
#include "tst_listecontabile.moc"
