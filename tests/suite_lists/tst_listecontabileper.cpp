// The accounting lists of a period, run from the catalogue's "Contabilitate"
// branch over June 2009 (a note of the travel agency's trips, with costs
// and revenues booked in advance, and the issuers' customer invoices) and
// January 2014 (the demo's notes): the period each code writes into
// data_list, the layouts it runs in order and the rows each is handed, the
// chosen orders, the workbooks, the account chooser that prints the sheets
// itself and the group's register.

#include "core/dmyrk.h"
#include "core/globals.h"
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
#include "suite_lists/accounting/frmlistecontabileper_nou.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTreeView>

using namespace yrk;
using suite_lists::TfrmListeContabilePer_nou;

using Setup = std::function<void(TfrmListeContabilePer_nou&)>;
Q_DECLARE_METATYPE(Setup)

namespace {

const QString kForm = QStringLiteral("TfrmListeContabilePer_nou");

// The pickers of a run (an invalid date leaves the picker as it is).
Setup dates(const QDate& first, const QDate& second, const QDate& third = {}, const QDate& fourth = {})
{
    return [=](TfrmListeContabilePer_nou& f) {
        if (first.isValid())
            f.cxDateEdit1->setDate(first);
        if (second.isValid())
            f.cxDateEdit2->setDate(second);
        if (third.isValid())
            f.cxDateEdit3->setDate(third);
        if (fourth.isValid())
            f.cxDateEdit4->setDate(fourth);
    };
}

const Setup kJune = dates(QDate(2009, 6, 1), QDate(2009, 6, 30));

// Selects the orders of the grid whose first column is listed.
void chooseOrders(TfrmListeContabilePer_nou& f, const QStringList& orders)
{
    QTreeView* view = f.cxGrid1->view();
    view->clearSelection();
    db::Dataset* ds = f.cxGrid1->dataset();
    for (const QString& order : orders) {
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            const int dsRow = f.cxGrid1->model()->datasetRow(index);
            if (ds->textAt(dsRow, 0) == order)
                view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

Setup juneOrders(const QStringList& orders, bool intern = false)
{
    return [=](TfrmListeContabilePer_nou& f) {
        kJune(f);
        chooseOrders(f, orders);
        f.ChbIntern->setChecked(intern);
    };
}

// With YRK_TEST_PRINTOUTS naming a folder, every layout of a run is kept
// there as PDF, to be looked at as printed.
void keepPrintouts(const QString& code, const QList<report::RecordingReportRunner::Run>& runs)
{
    const QString printouts = qEnvironmentVariable("YRK_TEST_PRINTOUTS");
    if (printouts.isEmpty())
        return;
    for (const auto& r : runs) {
        const auto out = report::renderReport(report::ReportProject::load(r.request.project).layout(r.request.layout),
                                              r.request.connections, r.request.params);
        QFile pdf(printouts + "/" + code + "_" + r.request.layout + ".pdf");
        if (pdf.open(QIODevice::WriteOnly))
            pdf.write(report::toPdf(out));
    }
}

// Every month with postings of the company behind `conn`: per analytic
// account, what the trial balance shows (balance before the month, debit and
// credit turnover, closing, in lei) against the analytic sheets and the
// chess-board sheets of the same month, each with the period its list
// writes. The mismatches, "month list account: balance / sheet"; none when
// the three agree, the side of a line without an account ("?") included.
QStringList sheetsAgainstBalance(db::Connection& conn, int& months)
{
    const db::Result firsts = conn.exec(QStringLiteral(
        "select distinct date_trunc('month', data_doc)::date from o_contab_det(date '1900-01-01', date '2999-12-31') "
        "order by 1"));
    months = firsts.rowCount();
    // The three readings are planned once and run for every month: planning
    // the postings' derivation costs more than running it for a month.
    conn.execRaw(QStringLiteral(R"(
prepare yrk_balanta as
select conts || '|' || conta,
       round((sold_db_init_lei - sold_cr_init_lei + total_rulaj_db_ant_lei - total_rulaj_cr_ant_lei)::numeric, 2)
           || '|' || round(rulaj_db_lei::numeric, 2) || '|' || round(rulaj_cr_lei::numeric, 2)
           || '|' || round((sold_db_lei_recalc - sold_cr_lei_recalc)::numeric, 2)
  from view_contab_bal_balanta_a_listare)"));
    conn.execRaw(QStringLiteral(R"(
prepare yrk_fise as
select conts || '|' || conta,
       round(max(sold_db_lei - sold_cr_lei)::numeric, 2)
           || '|' || round(coalesce(sum(valoare_db_lei) filter (where sortare = '2'), 0)::numeric, 2)
           || '|' || round(coalesce(sum(valoare_cr_lei) filter (where sortare = '2'), 0)::numeric, 2)
           || '|' || round(max(sold_final_db_lei - sold_final_cr_lei)::numeric, 2)
  from view_contab_fisa_cont
 group by conts, conta)"));
    conn.execRaw(QStringLiteral(R"(
prepare yrk_sah as
select conts || '|' || conta,
       round((sold_db_lei - sold_cr_lei)::numeric, 2) || '|' || round(rulaj_db_lei::numeric, 2)
           || '|' || round(rulaj_cr_lei::numeric, 2)
           || '|' || round((sold_final_db_lei - sold_final_cr_lei)::numeric, 2)
  from view_conta_sold_per_incep)"));
    QStringList out;
    for (int m = 0; m < firsts.rowCount(); ++m) {
        const QDate first = firsts.value(m, 0).toDate();
        const db::Params period{{QStringLiteral("a"), first}, {QStringLiteral("b"), first.addMonths(1).addDays(-1)}};
        db::Transaction tx(conn);
        // The balance's month, as the balance writes it (to the day before
        // the month's last day), read before the sheets' period is written.
        conn.exec(QStringLiteral("update data_list set data_incep_bal = :a, data_incep = :a, data_sf = :b - 1"),
                  period);
        const db::Result balance = conn.execRaw(QStringLiteral("execute yrk_balanta"));
        conn.exec(QStringLiteral("update data_list set data_incep_bal = :a, data_sf_bal = :b, data_incep = :a, "
                                 "data_sf = :b"),
                  period);
        const db::Result sheets = conn.execRaw(QStringLiteral("execute yrk_fise"));
        const db::Result chess = conn.execRaw(QStringLiteral("execute yrk_sah"));
        tx.rollback();
        const auto rows = [](const db::Result& r) {
            QMap<QString, QString> out;
            for (int i = 0; i < r.rowCount(); ++i)
                if (r.text(i, 1) != QLatin1String("0.00|0.00|0.00|0.00"))
                    out.insert(r.text(i, 0), r.text(i, 1));
            return out;
        };
        const QMap<QString, QString> b = rows(balance);
        for (const auto& [list, other] : {std::pair{"fise", rows(sheets)}, std::pair{"sah", rows(chess)}}) {
            QSet<QString> accounts(b.keyBegin(), b.keyEnd());
            for (auto it = other.keyBegin(); it != other.keyEnd(); ++it)
                accounts.insert(*it);
            for (const QString& a : accounts)
                if (b.value(a) != other.value(a))
                    out << QStringLiteral("%1 %2 %3: %4 / %5")
                               .arg(first.toString("MM.yyyy"), QLatin1String(list), a, b.value(a), other.value(a));
        }
    }
    conn.execRaw(QStringLiteral("deallocate yrk_balanta; deallocate yrk_fise; deallocate yrk_sah"));
    out.sort();
    return out;
}

} // namespace

class TestListeContabilePer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void showing_data();
    void showing();
    void hiddenBoxesAreUnticked();
    void lists_data();
    void lists();
    void sheetsPrintedByTheChooser_data();
    void sheetsPrintedByTheChooser();
    void chessBoardSheetsClose_data();
    void chessBoardSheetsClose();
    void sheetsKeepWhatTheBalanceKeeps();
    void chessBoardOfLastMonth();
    void workbooks_data();
    void workbooks();
    void noSuperiorOrders();
    void groupRegister();

private:
    void run(const QString& code, const Setup& setup);
    std::unique_ptr<test::ReceivablesFixture> m_fx;
};

// One database for the whole program: every run writes the period it reads,
// and the few cases that change other rows come last.
void TestListeContabilePer::initTestCase()
{
    m_fx = std::make_unique<test::ReceivablesFixture>();
    m_fx->showCatalogue(QStringLiteral("Contabilitate"));
}

void TestListeContabilePer::cleanupTestCase()
{
    m_fx.reset();
}

// Each case starts from no message, no print and the boxes unticked.
void TestListeContabilePer::init()
{
    m_fx->reports().dialogs().clear();
    m_fx->reports().runner().clear();
    if (auto* f = qobject_cast<TfrmListeContabilePer_nou*>(ui::FormRegistry::instance().existing(kForm))) {
        for (QCheckBox* b : {f->chbxls, f->chcont, f->ChbIntern})
            b->setChecked(false);
    }
}

void TestListeContabilePer::run(const QString& code, const Setup& setup)
{
    m_fx->reports().runner().clear();
    m_fx->reports().selectCode(code);
    m_fx->newScript().expect(kForm, [setup](ui::Form& f) {
        auto& list = static_cast<TfrmListeContabilePer_nou&>(f);
        setup(list);
        list.BitBtn2->click();
    });
    m_fx->reports().raport().BitBtn1->click();
    QCOMPARE(m_fx->script().unexpected(), QStringList());
    QCOMPARE(m_fx->script().pending(), 0);
}

// ---------------------------------------------------------------------------

void TestListeContabilePer::showing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::addColumn<QString>("shown"); // the optional controls shown, by name
    // The catalogue's period: from the accounting's closing date to the end
    // of its month.
    const QDate co(2014, 2, 15), end(2014, 2, 28);
    const QString plain = "cxDateEdit1 chbxls";
    QTest::newRow("register") << "ListRegJn" << co << end << plain;
    QTest::newRow("group register") << "ListRegJnHold" << co << end << "cxDateEdit1 chcont chbxls";
    QTest::newRow("analytic sheets") << "FiseAnalitice" << co << end << "cxDateEdit1 chcont chbxls";
    QTest::newRow("chess-board sheets") << "Fise Sah" << co << end << "cxDateEdit1 chcont chbxls";
    QTest::newRow("two periods") << "ContabLChVen" << co << end << "cxDateEdit1 cxDateEdit3 chbxls";
    QTest::newRow("balance of one date") << "SoldChVen" << co << end << "chbxls";
    QTest::newRow("balance per account") << "SoldChVenCont" << co << end << "chbxls";
    QTest::newRow("orders") << "DecontTurismDet" << co << end << "cxDateEdit1 chbxls cxGrid1";
    QTest::newRow("internal orders") << "DecontTurismVC" << co << end << "cxDateEdit1 ChbIntern chbxls cxGrid1";
    QTest::newRow("superior orders") << "DecontTurismSup" << co << end << "cxDateEdit1 chbxls cxGrid1";
    QTest::newRow("special rule") << "DecontTurismRegulaSpec" << co << end << "cxDateEdit1 chcont chbxls";
    QTest::newRow("commissions: the last 30 days") << "ComisionEmitenti" << QDate() << QDate() << plain;
    QTest::newRow("yearly reporting: the current year, no workbook")
        << "ReportingVCCcAct" << QDate() << QDate() << "cxDateEdit1";
}

void TestListeContabilePer::showing()
{
    QFETCH(QString, code);
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    QFETCH(QString, shown);
    core::dmYRK->conYRK->exec("update aplicatie set data_co = '2014-02-15' where aplicatie = 'Contabilitate'");
    auto& f = m_fx->form<TfrmListeContabilePer_nou>(code, "TfrmListeContabilePer_nou");
    const QDate today = m_fx->reports().today();
    if (code == "ComisionEmitenti") {
        first = today.addDays(-30);
        second = today;
    } else if (code == "ReportingVCCcAct") {
        first = QDate(today.year(), 1, 1);
        second = QDate(today.year(), 12, 31);
    }
    QCOMPARE(f.cxDateEdit1->date(), first);
    QCOMPARE(f.cxDateEdit2->date(), second);
    QStringList got;
    for (QWidget* w :
         {static_cast<QWidget*>(f.cxDateEdit1), static_cast<QWidget*>(f.cxDateEdit3), static_cast<QWidget*>(f.chcont),
          static_cast<QWidget*>(f.ChbIntern), static_cast<QWidget*>(f.chbxls), static_cast<QWidget*>(f.cxGrid1)})
        if (w->isVisibleTo(&f))
            got << w->objectName();
    QCOMPARE(got.join(' '), shown);
    QVERIFY(f.cxDateEdit2->isVisibleTo(&f));
    if (f.cxDateEdit3->isVisibleTo(&f)) {
        QCOMPARE(f.cxDateEdit3->date(), QDate(2014, 2, 15));
        QCOMPARE(f.cxDateEdit4->date(), second);
    }
    if (f.cxGrid1->isVisibleTo(&f)) {
        QCOMPARE(f.lblcom_int->text(), QString("Selectati comanda"));
        // Nothing is chosen until the user chooses.
        QVERIFY(f.cxGrid1->selectedDatasetRows().isEmpty());
    }
    test::keepScreenshot(&f, kForm + "_" + QString(code).remove(' '));
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    f.close();
}

// A box ticked for one code and hidden for the next acts on nothing.
void TestListeContabilePer::hiddenBoxesAreUnticked()
{
    auto& f = m_fx->form<TfrmListeContabilePer_nou>("FiseAnalitice", "TfrmListeContabilePer_nou");
    f.chcont->setChecked(true);
    f.close();
    auto& g = m_fx->form<TfrmListeContabilePer_nou>("SoldChVenCont", "TfrmListeContabilePer_nou");
    QVERIFY(!g.chcont->isVisibleTo(&g));
    QVERIFY(!g.chcont->isChecked());
    g.close();
    auto& h = m_fx->form<TfrmListeContabilePer_nou>("DecontTurismVC", "TfrmListeContabilePer_nou");
    h.ChbIntern->setChecked(true);
    h.close();
    auto& k = m_fx->form<TfrmListeContabilePer_nou>("DecontTurismDet", "TfrmListeContabilePer_nou");
    QVERIFY(!k.ChbIntern->isChecked());
    k.close();
}

// ---------------------------------------------------------------------------

void TestListeContabilePer::lists_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("written"); // the six dates of data_list; "*": left as it was
    QTest::addColumn<QStringList>("layouts");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("only"); // the rows whose first column is this (empty: all)
    QTest::addColumn<QStringList>("rows");

    const QString june = "2009-06-01 2009-06-30 * * * *";
    const QString juneBal = "2009-06-01 2009-06-30 * * 2009-06-01 2009-06-30";
    const QStringList reg{"nr_doc", "scv", "conts_db", "conts_cr", "valoare_db_lei"};
    QTest::newRow("journal register") << "ListRegJn" << kJune << june << QStringList{"Registru_Jurnal_Lei"}
                                      << "RVDSCView_contab_rulaj_per" << reg << ""
                                      << QStringList{"TUR-NC1|1|628|401|2000.00", "TUR-NC1|2|411|704|3000.00",
                                                     "TUR-NC1|3|471|401|500.00",  "TUR-NC1|4|628|401|800.00",
                                                     "TUR-NC1|5|411|472|1200.00", "TUR-NC1|6|411|704|1000.00",
                                                     "TUR-NC1|7|607|401|400.00",  "TUR-NC1|8|411|707|450.00",
                                                     "TUR-NC1|9|628|401|100.00",  "TUR-NC2|1|628|471|200.00"};
    // A line registered in the month after its document's is dated by its
    // registration.
    QTest::newRow("register by registration dates")
        << "ListRegJn_Det" << dates(QDate(2009, 6, 1), QDate(2009, 7, 31)) << "2009-06-01 2009-07-31 * * * *"
        << QStringList{"Reg_Jurnal_det"} << "RvDSreg_jurnal" << QStringList{"data_inregistrare", "nr_doc", "scv"}
        << "2009-07-02" << QStringList{"2009-07-02|TUR-NC2|1"};
    QTest::newRow("register by registration dates, June only")
        << "ListRegJn_Det" << kJune << june << QStringList{"Reg_Jurnal_det"} << "RvDSreg_jurnal"
        << QStringList{"nr_doc"} << "TUR-NC2" << QStringList{};
    QTest::newRow("accounting notes: no period written")
        << "NoteContabile" << dates(QDate(2009, 6, 1), QDate(2009, 6, 10)) << "* * * * * *" << QStringList{"Report1"}
        << "RvDSCdoc_contareper" << QStringList{"nr_doc", "scv"} << "TUR-NC2" << QStringList{};
    QTest::newRow("accounting notes of the period")
        << "NoteContabile" << kJune << "* * * * * *" << QStringList{"Report1"} << "RvDSCdoc_contareper"
        << QStringList{"nr_doc", "scv", "valoare_lei"} << "TUR-NC2" << QStringList{"TUR-NC2|1|200.00"};
    const QStringList fisa{"conts", "sortare", "nr_doc", "valoare_db_lei", "valoare_cr_lei", "sold_final_db_lei"};
    const QStringList fisa471{"471|1||||300.00", "471|2|TUR-NC1|500.00|0.00|300.00",
                              "471|2|TUR-NC2|0.00|200.00|300.00"};
    QTest::newRow("analytic sheets") << "FiseAnalitice" << kJune << juneBal << QStringList{"FisaContDet"}
                                     << "rvdsview_contab_fisa_cont" << fisa << "471" << fisa471;
    QTest::newRow("analytic sheets, a page each")
        << "FiseAnaliticeFSPg" << kJune << juneBal << QStringList{"FisaContFSPg"} << "rvdsview_contab_fisa_cont" << fisa
        << "471" << fisa471;
    // January 2014 opens from the closing of 2013.
    QTest::newRow("analytic sheet opening from the year's closing")
        << "FiseAnalitice" << dates(QDate(2014, 1, 1), QDate(2014, 1, 31))
        << "2014-01-01 2014-01-31 * * 2014-01-01 2014-01-31" << QStringList{"FisaContDet"}
        << "rvdsview_contab_fisa_cont" << QStringList{"conts", "sortare", "sold_db_lei", "explicatie"} << "101"
        << QStringList{"101|1|0.00|Sold initial"};
    QTest::newRow("chess-board sheets") << "FiseSahCentralizate" << kJune << june << QStringList{"Fisa_sah"}
                                        << "RvDsdssahrulaj"
                                        << QStringList{"conts", "conts_coresp", "scv", "valoare_cr_lei"} << "401"
                                        << QStringList{"401|471|3|500.00", "401|607|7|400.00", "401|628|1|2000.00",
                                                       "401|628|4|800.00", "401|628|9|100.00"};
    QTest::newRow("chess-board sheets by document: two layouts")
        << "Fise Sah" << kJune << june << QStringList{"Fisa_Sah_Reg", "Report1"} << "RDSCdsview_contab_rulaj_reg_per"
        << QStringList{"conts", "conts_coresp", "nr_doc", "valoare_cr_lei"} << "401"
        << QStringList{"401|471|TUR-NC1|500.00", "401|607|TUR-NC1|400.00", "401|628|TUR-NC1|2900.00"};
    // Two independent periods side by side.
    const QStringList chven{"chven", "conts", "valoare_lei", "valoare_lei_ant"};
    QTest::newRow("revenues and expenses of two periods")
        << "ContabLChVen" << dates(QDate(2009, 6, 1), QDate(2009, 6, 30), QDate(2014, 1, 1), QDate(2014, 1, 31))
        << "2009-06-01 2009-06-30 * * 2014-01-01 2014-01-31" << QStringList{"CheltVen"} << "RDSCChVen" << chven
        << "Venituri" << QStringList{"Venituri|704|4000.00|", "Venituri|707|450.00|5000.00"};
    QTest::newRow("revenues and expenses of one period")
        << "ContabLChVenPer" << kJune << juneBal << QStringList{"CheltVenPer"} << "RDSCChVen" << chven << ""
        << QStringList{"Cheltuieli|607|400.00|400.00", "Cheltuieli|628|3100.00|3100.00", "Venituri|704|4000.00|4000.00",
                       "Venituri|707|450.00|450.00"};
    const QStringList sold{"com_int", "nr_doc", "valoare471_lei", "valoare472_lei", "profit"};
    QTest::newRow("balances of 471 and 472 per order")
        << "SoldChVen" << kJune << june << QStringList{"LSoldChVen"} << "RDSSoldChVen" << sold << ""
        << QStringList{"TUR-0901|TUR-NC1|500.00||-500.00", "TUR-0901|TUR-NC2|-200.00||200.00",
                       "TUR-0902|TUR-NC1||1200.00|1200.00"};
    QTest::newRow("balances of 471 and 472 before the consumption")
        << "SoldChVen" << dates(QDate(2009, 6, 1), QDate(2009, 6, 27)) << "2009-06-01 2009-06-27 * * * *"
        << QStringList{"LSoldChVen"} << "RDSSoldChVen" << sold << "TUR-0901"
        << QStringList{"TUR-0901|TUR-NC1|500.00||-500.00"};
    QTest::newRow("balances per order, summed")
        << "SoldChVenCentralizat" << kJune << june << QStringList{"LSoldChVenC"} << "RDSSoldChVen"
        << QStringList{"com_int", "valoare471", "valoare472", "profit"} << ""
        << QStringList{"TUR-0901|300.00||-300.00", "TUR-0902||1200.00|1200.00"};
    QTest::newRow("balances per account")
        << "SoldChVenCont" << kJune << june << QStringList{"LSoldChVenCont"} << "RDSSoldChVen"
        << QStringList{"conts", "com_int_bilet", "com_int_sup", "nr_doc", "valoare471_lei"} << ""
        << QStringList{"471|TUR-0901|TUR-SUP09|TUR-NC1|500.00", "471|TUR-0901|TUR-SUP09|TUR-NC2|-200.00",
                       "472|TUR-0902|TUR-SUP09|TUR-NC1|1200.00"};
    QTest::newRow("deferred balances by 408 and 418, same layout")
        << "SoldDocAnticipateCont" << kJune << june << QStringList{"LSoldChVenCont"} << "RDSSoldChVen"
        << QStringList{"conts"} << "none" << QStringList{};
    const QStringList chelt{"loc", "conts", "nr_doc", "scv", "valoare"};
    const QStringList cheltRows{"|607|TUR-NC1|7|400.00", "|628|TUR-NC1|1|2000.00", "|628|TUR-NC1|4|800.00",
                                "|628|TUR-NC1|9|100.00", "|628|TUR-NC2|1|200.00"};
    QTest::newRow("expenses in detail") << "ListaCheltuieliD" << kJune << june << QStringList{"ListaCheltuieliD"}
                                        << "RDSCChelt" << chelt << "" << cheltRows;
    QTest::newRow("expenses summed: printed from the lines")
        << "ListaCheltuieliC" << kJune << june << QStringList{"ListaCheltuieliC"} << "RDSCChelt" << chelt << ""
        << cheltRows;
    // The balance before the period is the one at the day before its start.
    QTest::newRow("costs and revenues in advance")
        << "LBalChVenAnticipate" << dates(QDate(2009, 6, 10), QDate(2009, 6, 30))
        << "* 2009-06-09 * * 2009-06-10 2009-06-30" << QStringList{"LBalChVenAnticipate"} << "RvDSCCheltAnticipate"
        << QStringList{"conts",    "nr_doc",   "sold_init_db",  "sold_init_cr",
                       "rulaj_db", "rulaj_cr", "sold_final_db", "sold_final_cr"}
        << ""
        << QStringList{"471|TUR-NC1|500.00|0.00|0.00|0.00|500.00|0.00", "471|TUR-NC2|0.00|0.00|0.00|200.00|0.00|200.00",
                       "472|TUR-NC1|0.00|1200.00|0.00|0.00|0.00|1200.00"};

    // The expense reports of the orders.
    const QStringList dec{"com_int", "conts", "cheltuieli", "venituri"};
    const QStringList all{"TK-0901|607|400.00|0.00",   "TK-0901|707|0.00|450.00",   "TUR-0901|471|500.00|0.00",
                          "TUR-0901|628|2000.00|0.00", "TUR-0901|704|0.00|3000.00", "TUR-0902|472|0.00|1200.00",
                          "TUR-0902|628|800.00|0.00",  "TUR-0902|704|0.00|1000.00", "TUR-D'OR|628|100.00|0.00"};
    QTest::newRow("orders, none chosen: all")
        << "DecontTurismDet" << juneOrders({}) << june << QStringList{"DecontTurismDet"} << "RDCSDecontTurism" << dec
        << "" << all;
    QTest::newRow("orders chosen, one with an apostrophe")
        << "DecontTurismDet" << juneOrders({"TUR-0902", "TUR-D'OR"}) << june << QStringList{"DecontTurismDet"}
        << "RDCSDecontTurism" << dec << ""
        << QStringList{"TUR-0902|472|0.00|1200.00", "TUR-0902|628|800.00|0.00", "TUR-0902|704|0.00|1000.00",
                       "TUR-D'OR|628|100.00|0.00"};
    QTest::newRow("superior order chosen")
        << "DecontTurismSup" << juneOrders({"TUR-SUP09"}) << june << QStringList{"DecontTurismSup"}
        << "RDCSDecontTurism" << QStringList{"com_int_sup", "com_int", "conts"} << ""
        << QStringList{"TUR-SUP09|TUR-0901|471", "TUR-SUP09|TUR-0901|628", "TUR-SUP09|TUR-0901|704",
                       "TUR-SUP09|TUR-0902|472", "TUR-SUP09|TUR-0902|628", "TUR-SUP09|TUR-0902|704"};
    QTest::newRow("advances of the internal orders")
        << "DecontTurismVC" << juneOrders({}, true) << june << QStringList{"DecontTurismVC"} << "RDCSDecontTurism"
        << dec << "" << QStringList{"TUR-0902|472|0.00|1200.00"};
    QTest::newRow("advances of the other orders")
        << "DecontTurismVC" << juneOrders({}, false) << june << QStringList{"DecontTurismVC"} << "RDCSDecontTurism"
        << dec << "" << QStringList{"TUR-0901|471|500.00|0.00"};
    QTest::newRow("check of the reports")
        << "VerifDecontTurism" << kJune << june << QStringList{"VerifDecontTurism"} << "RDCSDecontTurismVerif"
        << QStringList{"com_int", "verificare"} << "TUR-D'OR" << QStringList{"TUR-D'OR|Comanda fara venituri"};
    QTest::newRow("check in order of dates") << "VerifDecontCrono" << kJune << june << QStringList{"VerifDecontCrono"}
                                             << "RDCSDecontTurism" << dec << "" << all;
    QTest::newRow("ticket sales") << "DecontTurismTK" << kJune << june << QStringList{"DecontTurismTK"}
                                  << "RvDSCDecontTurismTK"
                                  << QStringList{"activitate", "conts", "cheltuieli", "venituri", "profit"} << ""
                                  << QStringList{"TK|607|400.00|0.00|-400.00", "TK|707|0.00|450.00|450.00"};
    QTest::newRow("special rule: margin and its VAT")
        << "DecontTurismRegulaSpec" << kJune << june << QStringList{"DecontTurismRegulaSpec"}
        << "RDSCDecontTurismRegulaSpec" << QStringList{"com_int", "nr_doc", "venituri", "cheltuieli", "tvacomision"}
        << "TUR-0902" << QStringList{"TUR-0902|TUR-NC1|2200.00|800.00|223.53"};
    QTest::newRow("summary by VAT group")
        << "DecontTurismC" << kJune << june << QStringList{"DecontTurismC"} << "RDCSDecontTurismsum"
        << QStringList{"grup_tip_tva", "grup_detaliu", "cheltuieli", "venituri"} << ""
        << QStringList{"Normal|Cheltuieli|3400.00|0.00", "Normal|TK|400.00|450.00", "Normal|Venituri|0.00|5200.00"};
    QTest::newRow("costs and revenues in advance of the period")
        << "ChVenTurismPer" << kJune << june << QStringList{"ChVenTurismPer"} << "RVDSCChVenTurism"
        << QStringList{"conts", "nr_doc", "com_int", "valoare_lei"} << ""
        << QStringList{"471|TUR-NC1|TUR-0901|500.00", "471|TUR-NC2|TUR-0901|-200.00", "472|TUR-NC1|TUR-0902|-1200.00"};
    QTest::newRow("yearly reporting") << "ReportingVCCcAct" << kJune << june << QStringList{"ReportingVCCcAct"}
                                      << "RvDSCdsReportingVC"
                                      << QStringList{"cv", "grupa", "val_ron_06", "curs_mediu_06", "val_eur_06"}
                                      << "Venituri"
                                      << QStringList{"Venituri|extern|3000.00|4.21|712.59",
                                                     "Venituri|intern|2200.00|4.21|522.57",
                                                     "Venituri||450.00|4.21|106.89"};
    // 100 with VAT included: 19% and 100 / 1.19 * 0.84; the cancelled and
    // the unlisted invoices are not there.
    QTest::newRow("issuers' commissions")
        << "ComisionEmitenti" << kJune << "* * * * * *" << QStringList{"ComisionEmitenti"} << "RvDSComisionEmitenti"
        << QStringList{"agent", "nr_doc", "scv", "comisoin_brut", "tva_la_comision", "comision_net"} << ""
        << QStringList{"Agent Ionescu|TUR-FC1|1|100.00|19.00|70.59", "Agent Ionescu|TUR-FC1|2|50.00|0.00|42.00",
                       "Agent Popa|TUR-FC2|1|80.00|9.00|61.65", "Agent Popa|TUR-FC2|2|30.00||"};
}

void TestListeContabilePer::lists()
{
    QFETCH(QString, code);
    QFETCH(Setup, setup);
    QFETCH(QString, written);
    QFETCH(QStringList, layouts);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QString, only);
    QFETCH(QStringList, rows);
    const QStringList before = m_fx->reports().dataList().split(' ');
    run(code, setup);
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->layouts(), layouts);
    QStringList period = m_fx->reports().dataList().split(' ');
    const QStringList expected = written.split(' ');
    for (int i = 0; i < expected.size() && i < period.size(); ++i) {
        if (expected.at(i) == "*") {
            QCOMPARE(period.at(i), before.value(i));
            period[i] = "*";
        }
    }
    QCOMPARE(period.join(' '), written);
    const auto& runs = m_fx->reports().runner().runs();
    // The print-out reads as a report: the company under the title.
    QVERIFY2(runs.first().text.contains("Cod fiscal: "), qPrintable(runs.first().text.left(300)));
    if (qEnvironmentVariableIsSet("YRK_SHOW_PRINTS"))
        qInfo().noquote() << runs.first().text;
    keepPrintouts(code, runs);
    QStringList got = test::sortedRows(runs.first().request.connection(connection), columns);
    if (!only.isEmpty())
        got = got.filter(QRegularExpression("^" + QRegularExpression::escape(only) + "\\|?"));
    QCOMPARE(got, rows);
    // Costs and revenues are summed apart: one sum of both would mean nothing.
    if (code.startsWith("ContabLChVen")) {
        QVERIFY(runs.first().text.contains("Total Venituri"));
        QVERIFY(!runs.first().text.contains("Total general"));
    }
    if (code == "ComisionEmitenti") {
        const QLocale l;
        QCOMPARE(runs.first().request.param("pdata_incep"), l.toString(QDate(2009, 6, 1), QLocale::ShortFormat));
        QCOMPARE(runs.first().request.param("pdata_sf"), l.toString(QDate(2009, 6, 30), QLocale::ShortFormat));
    }
    // Every dataset of the form is closed again.
    auto* f = ui::FormRegistry::instance().get<TfrmListeContabilePer_nou>(kForm);
    for (const auto& c : TfrmListeContabilePer_nou::codes())
        for (const auto& d : c.datasets)
            QVERIFY2(!f->dataset(d.first)->isOpen(), qPrintable(d.first));
}

// ---------------------------------------------------------------------------

void TestListeContabilePer::sheetsPrintedByTheChooser_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("analytic sheet in lei")
        << "FiseAnalitice" << QStringList{"471|471"} << "FisaContPortret"
        << "rvdsview_contab_fisa_cont" << QStringList{"conta", "sortare"} << QStringList{"471|1", "471|2", "471|2"};
    QTest::newRow("chess-board sheet") << "Fise Sah" << QStringList{"472|472"} << "Fisa_Sah_Reg"
                                       << "RDSCdsview_contab_rulaj_reg_per" << QStringList{"conta", "conts_coresp"}
                                       << QStringList{"472|411"};
}

void TestListeContabilePer::sheetsPrintedByTheChooser()
{
    QFETCH(QString, code);
    QFETCH(QStringList, keys);
    QFETCH(QString, layout);
    QFETCH(QString, connection);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, rows);
    m_fx->reports().runner().clear();
    auto& f = m_fx->form<TfrmListeContabilePer_nou>(code, "TfrmListeContabilePer_nou");
    kJune(f);
    f.chcont->setChecked(true);
    m_fx->newScript().expect("TfrmConta_select", test::pick(keys));
    f.BitBtn2->click();
    QCOMPARE(m_fx->script().unexpected(), QStringList());
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->layouts(), QStringList{layout});
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    QVERIFY(r.connection("RvConEu"));
    QVERIFY(r.connection("RvConData_list"));
    QCOMPARE(test::sortedRows(r.connection(connection), columns), rows);
    QVERIFY(!f.dataset("dsview_contab_fisa_cont")->isFiltered());
    QVERIFY(!f.dataset("dsview_contab_fisa_cont")->isOpen());
}

// ---------------------------------------------------------------------------

// February 2014 opens from January's notes: each account's sheet carries its
// opening, the period's turnover and its closing on the side of its sign,
// the turnover being the sum of the sheet's own lines.
void TestListeContabilePer::chessBoardSheetsClose_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("layouts");
    QTest::newRow("by document, then the balances")
        << "Fise Sah"
        << "RDSCdsview_contab_rulaj_reg_per" << QStringList{"Fisa_Sah_Reg", "Report1"};
    QTest::newRow("line by line") << "FiseSahCentralizate"
                                  << "RvDsdssahrulaj" << QStringList{"Fisa_sah"};
}

void TestListeContabilePer::chessBoardSheetsClose()
{
    QFETCH(QString, code);
    QFETCH(QString, detail);
    QFETCH(QStringList, layouts);
    run(code, dates(QDate(2014, 2, 1), QDate(2014, 2, 28)));
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->layouts(), layouts);
    const auto& runs = m_fx->reports().runner().runs();
    const report::ReportData* sheets = runs.first().request.connection("RDSCdssah_incep");
    const report::ReportData* lines = runs.first().request.connection(detail);
    QVERIFY(sheets && lines);
    const QStringList side{"conta",        "sold_db_lei",       "sold_cr_lei",      "rulaj_db_lei",
                           "rulaj_cr_lei", "sold_final_db_lei", "sold_final_cr_lei"};
    const QStringList got = test::sortedRows(sheets, side);
    // A debit turnover lessening a credit opening, a credit turnover, a
    // credit turnover adding to a credit opening, an account in euro with no
    // turnover. The openings carry the closing of 2013, every posting before
    // 2014:
    //   401: 3,919.00 credit at the end of 2013: TUR-NC1 owes its suppliers
    //     3,800.00; RP-1110A 1,190.00 + RP-1111B 2,380.00 + RP-1201E 300.00
    //     less what RPP-01 500.00, RPA-01 300.00 and RPP-02 2,951.00 paid on
    //     401 (RPP-02 kept 119.00 on 404.GAR as a guarantee): 119.00; every
    //     other invoice paid in full (JC-0612 by OPJ001, JC-0804 by OPJ002,
    //     JC-0805 by OPJ003, JC-1303A/B/C 8,452.50 by OPJ004-006 and OPJ-R).
    //     With January's 3,000 + 570 + 300 (BAL-1401, BAL-1401P) 7,789.00
    //     credit; February pays 3,570.00 (BAL-1402): 4,219.00 credit;
    //   707: TUR-NC1's 450.00 of 2009 closed into 121 at the end of that
    //     year; January's 5,000.00 (BAL-1401); February sells 2,000.00
    //     (BAL-1402): 7,000.00;
    //   5121.01: the capital paid in (BAL-1312 8,000.00) and January's
    //     4,000.00 collected (BAL-1401): 12,000.00; February pays 3,570.00.
    for (const QString& row :
         QStringList{"401|0.00|7789.00|3570.00|0.00|0.00|4219.00", "5121.01|12000.00|0.00|0.00|3570.00|8430.00|0.00",
                     "707|0.00|5000.00|0.00|2000.00|0.00|7000.00", "411.EUR|0.00|450.00|0.00|0.00|0.00|450.00"})
        QVERIFY2(got.contains(row), qPrintable(got.join('\n')));
    QVERIFY(test::sortedRows(sheets, {"conta", "moneda", "sold_cr", "sold_final_cr"})
                .contains("411.EUR|EUR|100.00|100.00"));
    const auto num = [](const report::ReportData* d, int r, const char* c) { return d->value(r, c).toDouble(); };
    for (int r = 0; r < sheets->rowCount(); ++r) {
        const QString account = sheets->value(r, "conts").toString() + ' ' + sheets->value(r, "conta").toString();
        double db = 0, cr = 0;
        for (int l = 0; l < lines->rowCount(); ++l) {
            if (lines->value(l, "conts") == sheets->value(r, "conts")
                && lines->value(l, "conta") == sheets->value(r, "conta")
                && lines->value(l, "moneda") == sheets->value(r, "moneda")) {
                db += num(lines, l, "valoare_db_lei");
                cr += num(lines, l, "valoare_cr_lei");
            }
        }
        QVERIFY2(qAbs(num(sheets, r, "rulaj_db_lei") - db) < 0.005, qPrintable(account));
        QVERIFY2(qAbs(num(sheets, r, "rulaj_cr_lei") - cr) < 0.005, qPrintable(account));
        for (const QString& suffix : QStringList{"", "_lei"}) {
            const auto v = [&](const QString& c) { return sheets->value(r, c + suffix).toDouble(); };
            const double closing = v("sold_db") - v("sold_cr") + v("rulaj_db") - v("rulaj_cr");
            QVERIFY2(qAbs(v("sold_final_db") - v("sold_final_cr") - closing) < 0.005, qPrintable(account + suffix));
            QVERIFY2(v("sold_final_db") == 0 || v("sold_final_cr") == 0, qPrintable(account + suffix));
        }
    }
    // The printed sheet of 401 ends its heading with the closing.
    const auto money = [](double v) { return report::formatValue(v, "#,##0.00"); };
    const QString closing401 = "Sold final  D " + money(0) + "  C " + money(4219);
    const QString text = runs.first().text;
    const int at = text.indexOf("Cont 401 401");
    QVERIFY2(at >= 0, qPrintable(text.left(600)));
    QVERIFY2(text.indexOf(closing401, at) > at, qPrintable(text.mid(at, 400)));
    if (code == "Fise Sah") {
        QVERIFY(runs.at(1).text.contains("Solduri si rulaje pe perioada"));
        QVERIFY(runs.at(1).text.contains(money(8430)));
    }
    keepPrintouts(code, runs);
}

// ---------------------------------------------------------------------------

void TestListeContabilePer::workbooks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("header"); // empty: printed instead
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("layouts"); // run after the workbook
    QTest::newRow("register: the run ends with the workbook")
        << "ListRegJn" << kJune << QStringList{"data_doc", "tip_doc", "nr_doc", "scv"} << 10 << QStringList{};
    QTest::newRow("register by registration dates")
        << "ListRegJn_Det" << kJune << QStringList{"data_inregistrare", "data_reg_jurnal"} << 9 << QStringList{};
    // The movements and the opening of the day before the period: the
    // postings of the years before 2009 open it, their revenue closed into
    // the result (101 the capital paid in by CAP-0611, 121 the 300.00 of
    // 2006's sales, 371, 4426, 4427, and the bank accounts 5121 and 5124.EUR
    // that capital fed): before, without the capital and the closings, 371,
    // 4426, 4427, 5121 and the side without an account, "?", with 34 rows.
    QTest::newRow("analytic sheets") << "FiseAnalitice" << kJune
                                     << QStringList{"conts",        "conta",  "conts_coresp",
                                                    "conta_coresp", "moneda", "den_conta"}
                                     << 36 << QStringList{};
    QTest::newRow("chess-board sheets by document")
        << "Fise Sah" << kJune << QStringList{"conts", "conta", "moneda", "conts_coresp"} << 14 << QStringList{};
    // The sums by place and account, not the lines printed.
    QTest::newRow("expenses summed") << "ListaCheltuieliC" << kJune
                                     << QStringList{"loc", "data_incep", "data_sf", "conts", "conta", "den_conta"} << 2
                                     << QStringList{};
    // The ticket sales listed, not another code's report.
    QTest::newRow("ticket sales") << "DecontTurismTK" << kJune
                                  << QStringList{"data_doc", "tip_doc", "nr_doc", "lot", "moneda", "partener"} << 2
                                  << QStringList{};
    QTest::newRow("commissions") << "ComisionEmitenti" << kJune << QStringList{"data_doc", "tip_doc", "nr_doc"} << 4
                                 << QStringList{};
    QTest::newRow("summary by VAT group prints")
        << "DecontTurismC" << kJune << QStringList{} << 0 << QStringList{"DecontTurismC"};
    QTest::newRow("costs in advance of the period print")
        << "ChVenTurismPer" << kJune << QStringList{} << 0 << QStringList{"ChVenTurismPer"};
}

void TestListeContabilePer::workbooks()
{
    QFETCH(QString, code);
    QFETCH(Setup, setup);
    QFETCH(QStringList, header);
    QFETCH(int, rows);
    QFETCH(QStringList, layouts);
    const QString file = m_fx->reports().exportDir() + "/Lista";
    if (!header.isEmpty())
        m_fx->reports().dialogs().answerFile(file);
    run(code, [setup](TfrmListeContabilePer_nou& f) {
        setup(f);
        f.chbxls->setChecked(true);
    });
    QCOMPARE(m_fx->layouts(), layouts);
    if (header.isEmpty()) {
        QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
        return;
    }
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QStringList first;
    for (int i = 0; i < header.size(); ++i)
        first << sheet.at(0).value(i).toString();
    QCOMPARE(first, header);
    if (rows > 0)
        QCOMPARE(int(sheet.size()), 1 + rows);
}

// The analytic sheets and the chess-board sheets keep what the trial balance
// keeps, per account, in every month with postings of both demo companies:
// the side of a posting line without an account is carried under "?" (the
// supply invoice CTR-ERR1, kept for it, debits no account with 125.00 in
// the month the demo is built), and a year opens where the earlier postings
// leave it.
void TestListeContabilePer::sheetsKeepWhatTheBalanceKeeps()
{
    int months = 0;
    QCOMPARE(sheetsAgainstBalance(*core::dmYRK->conYRK, months), QStringList());
    QVERIFY(months >= 40);
    test::TestDatabase company2(qEnvironmentVariable("YRK_TEST_TEMPLATE2", "yrk2_tpl"));
    const std::unique_ptr<db::Connection> second = company2.connect();
    QCOMPARE(sheetsAgainstBalance(*second, months), QStringList());
    QVERIFY(months >= 40);

    // The sheets of CTR-ERR1's month as printed carry the unassigned side:
    // its first position, 10 x 12.50 = 125.00 without an account, debited
    // to "?" against the supplier (401) (the balance's "?" of the month).
    const QDate first = m_fx->missingAccountMonth();
    QVERIFY(first.isValid());
    run("FiseAnalitice", dates(first, first.addMonths(1).addDays(-1)));
    const report::ReportData* fisa = m_fx->reports().runner().lastRequest().connection("rvdsview_contab_fisa_cont");
    QVERIFY(fisa);
    qint64 debit = 0;
    QSet<QString> against;
    for (int i = 0; i < fisa->rowCount(); ++i)
        if (fisa->value(i, "conts").toString() == "?" && fisa->value(i, "sortare").toString() == "2") {
            debit += qRound64(fisa->value(i, "valoare_db_lei").toDouble() * 100);
            against.insert(fisa->value(i, "conts_coresp").toString());
        }
    QCOMPARE(debit, 12500);
    QCOMPARE(against, QSet<QString>{"401"});
}

// The chess-board sheets of the month before the build day's as printed: per
// account, the closing is the opening and the month's turnover, the turnover
// is the sum of the lines printed beside it, and the closings of all accounts
// balance (debit = credit), every document of the month carrying its
// accounts (no side under "?"). The demo is dated from the day it is built:
// the month before that day's is a whole month of its documents on any day.
void TestListeContabilePer::chessBoardOfLastMonth()
{
    const QDate today = m_fx->reports().today();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
    const QDate last = first.addMonths(1).addDays(-1);
    run("FiseSahCentralizate", dates(first, last));
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    const report::ReportData* opening = r.connection("RDSCdssah_incep");
    const report::ReportData* lines = r.connection("RvDsdssahrulaj");
    QVERIFY(opening && lines && opening->rowCount() > 0);
    QMap<QString, qint64> db, cr;
    for (int i = 0; i < lines->rowCount(); ++i) {
        const QString a = lines->value(i, "conts").toString() + "|" + lines->value(i, "conta").toString();
        db[a] += qRound64(lines->value(i, "valoare_db_lei").toDouble() * 100);
        cr[a] += qRound64(lines->value(i, "valoare_cr_lei").toDouble() * 100);
    }
    qint64 finalDb = 0, finalCr = 0, turnoverDb = 0, turnoverCr = 0;
    bool unassigned = false;
    for (int i = 0; i < opening->rowCount(); ++i) {
        const auto v = [&](const char* c) {
            return qRound64(opening->value(i, QString::fromLatin1(c)).toDouble() * 100);
        };
        const QString a = opening->value(i, "conts").toString() + "|" + opening->value(i, "conta").toString();
        unassigned = unassigned || a.startsWith(u'?');
        QCOMPARE(v("rulaj_db_lei"), db.value(a));
        QCOMPARE(v("rulaj_cr_lei"), cr.value(a));
        QCOMPARE(v("sold_final_db_lei") - v("sold_final_cr_lei"),
                 v("sold_db_lei") - v("sold_cr_lei") + v("rulaj_db_lei") - v("rulaj_cr_lei"));
        finalDb += v("sold_final_db_lei");
        finalCr += v("sold_final_cr_lei");
        turnoverDb += v("rulaj_db_lei");
        turnoverCr += v("rulaj_cr_lei");
    }
    QVERIFY(!unassigned);
    QCOMPARE(turnoverDb, turnoverCr);
    QCOMPARE(finalDb, finalCr);
    // The closings add up to the trial balance of the same days, summed apart.
    db::Connection& conn = *core::dmYRK->conYRK;
    db::Transaction tx(conn);
    // The sheets' period ends the day before the month's last day (the form's
    // own reading of its pickers); the balance is read over the same days.
    conn.exec(QStringLiteral("update data_list set data_incep_bal = :a, data_incep = :a, data_sf = :b"),
              db::Params().set("a", first).set("b", last.addDays(-1)));
    const db::Result balance = conn.exec(QStringLiteral(R"(
select round(sum(sold_db_lei_recalc)::numeric * 100)::bigint, round(sum(sold_cr_lei_recalc)::numeric * 100)::bigint
  from view_contab_bal_balanta_a_listare)"));
    tx.rollback();
    QCOMPARE(finalDb, balance.value(0, 0).toLongLong());
    QCOMPARE(finalCr, balance.value(0, 1).toLongLong());
    test::keepPrintout(r, QStringLiteral("FiseSah_last_month"));
}

// ---------------------------------------------------------------------------

void TestListeContabilePer::noSuperiorOrders()
{
    core::dmYRK->conYRK->exec("update com_int set com_int_sup = null");
    m_fx->reports().selectCode("DecontTurismSup");
    auto* f = ui::FormRegistry::instance().get<TfrmListeContabilePer_nou>(kForm);
    f->show();
    QTRY_VERIFY(!f->isVisible());
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList{"Nu aveti declarate comenzi superioare!"});
    QCOMPARE(m_fx->reports().runner().count(), 0);
}

// ---------------------------------------------------------------------------

// The group's register: this company and a second one, both on the test
// server, from the first day of the start's month to the day before the
// end month's last day; neither company's period moves.
void TestListeContabilePer::groupRegister()
{
    const test::Group group(*m_fx);

    run("ListRegJnHold", dates(QDate(2009, 6, 12), QDate(2009, 6, 20)));
    QCOMPARE(m_fx->reports().dialogs().messages(), QStringList());
    QCOMPARE(m_fx->layouts(), QStringList{"Reg_Jurnal_Lei_Holding"});
    auto* f = ui::FormRegistry::instance().get<TfrmListeContabilePer_nou>(kForm);
    db::Dataset* ds = f->dataset("dsRegJurnalHolding");
    QCOMPARE(ds->param("gl_schema").toString(), m_fx->reports().database().name());
    QCOMPARE(ds->param("data_incep").toDateTime(), QDateTime(QDate(2009, 6, 1), QTime(0, 0)));
    QCOMPARE(ds->param("data_sf").toDateTime(), QDateTime(QDate(2009, 6, 29), QTime(23, 59, 59, 999)));
    const report::ReportRequest& r = m_fx->reports().runner().lastRequest();
    const QStringList lines = test::sortedRows(r.connection("RvDSCRegJurnalHolding"), {"nr_doc", "scv"});
    // The consumption on the 28th is in; both companies were read.
    QVERIFY(lines.contains("TUR-NC2|1"));
    QVERIFY(lines.filter("TUR-NC1|").size() >= 9);
    const QStringList firms = test::sortedRows(r.connection("RvDSCRegJurnalHolding"), {"firma"});
    QCOMPARE(QSet<QString>(firms.begin(), firms.end()).size(), 2);
}

YRK_TEST_MAIN(TestListeContabilePer)
#include "tst_listecontabileper.moc"
