// The month's cost-accounting turnover: its regeneration (one transaction,
// one month at a time), the window's guard while it runs, the attributes
// behind a line and their editors, and the error list.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/gridlistbar.h"
#include "invoices/invoicefixture.h"
#include "payments/frmpostcerori.h"
#include "payments/frmpostcmodif.h"
#include "payments/frmpostcrulaj.h"
#include "paymentsfixture.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <mutex>
#include <thread>

using namespace yrk;
using namespace yrk::test;

// Runs the regeneration of postcalcul_rulaj through its window and reads the tables back to judge
// it. init() seeds one February invoice, TQ-1, whose lines cover different cases, and the expected
// rows, totals and error texts are worked out from them. The turnover tests go through open(), a
// click on btnCauta and then turnover() or the window's dataset; the error list and the attribute
// windows opened from a line need that regeneration first. The tests of the attribute editors skip
// it and fetch the windows by key. Choosers are scripted and messages recorded, so modal steps run
// unattended.
class TstPostcTurnover : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void regeneratesThePickedMonth();
    void objectNumberParts_data();
    void objectNumberParts();
    void failedInsertKeepsThePreviousTurnover();
    void twoRegenerationsAtOnceLeaveOneMonth();
    void closingRefusedWhileRegenerating();
    void aLineOpensItsAttributes();
    void errorList();
    void pickers_data();
    void pickers();
    void closeGuards();

private:
    payments::Tfrmpostc_rulaj* open();
    QStringList turnover();

    PaymentsFixture m_f;
};

void TstPostcTurnover::init()
{
    m_f.startWith();
    // The rows of pickers_data() use these four choosers; a row naming another one needs its class
    // added here.
    for (const char* c : {"TfrmCom_int", "TfrmLoc", "TfrmGr_Chelt_Ven_Postc", "TfrmObiect_urm_chelt"})
        ScriptedChooser::install(QString::fromLatin1(c));
    m_f.exec(R"(
insert into com_int (com_int, den_comanda, data_incep, data_sf, loc, da_nu_regie)
values ('CMD-INCHISA', 'Comanda inchisa', '2023-01-01', '2024-01-31', 'DEPOZIT', false);
insert into doc (data_doc, tip_doc, nr_doc, partener, reprezentind, moneda, curs, conts_doc, conta_doc, conts_doc_tva,
                 conta_doc_tva, jurnal, da_nu_contare, com_int, loc, gr_chelt_ven_postc, nr_obiect, emitent)
values ('2024-02-10', 'FactFI', 'TQ-1', 'DELTA CONSTRUCT SRL', 'Amenajare', 'Lei', 1, '401', '401', '4426', '4426',
        'JC', true, 'INV-DEPOZIT', 'DEPOZIT', 'Cheltuieli indirecte', null, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva, conts, conta, com_int, loc,
                     gr_chelt_ven_postc, nr_obiect)
values ('2024-02-10', 'FactFI', 'TQ-1', 1, 'Servicii amenajare', 1, 1000, 19, '628', '628.01', 'INV-DEPOZIT',
        'DEPOZIT', 'Cheltuieli indirecte', 'AB-CD-EF'),
       ('2024-02-10', 'FactFI', 'TQ-1', 2, 'Materiale', 2, 100, 19, '602', '602.01', '', 'DEPOZIT',
        'Cheltuieli indirecte', 'SINGLE'),
       ('2024-02-10', 'FactFI', 'TQ-1', 3, 'Materiale', 1, 50, 19, '602', '602.01', 'CMD-INCHISA', 'DEPOZIT',
        'Cheltuieli indirecte', null);
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db, valoare_db,
                         curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei)
values ('2024-02-10', 'FactFI', 'TQ-1', 4, 'Protocol', 'JC', '623', '623', 'Lei', 30, 1, '401', '401', 'Lei', 30, 1, 30);
insert into doc_poz_det_postc (data_doc, tip_doc, nr_doc, scv, scv_det, nr_obiect, com_int, loc, gr_chelt_ven_postc,
                               proc, val_mon)
values ('2024-02-10', 'FactFI', 'TQ-1', 1, 1, 'AB-CD-EF', 'INV-DEPOZIT', 'DEPOZIT', 'Cheltuieli indirecte', 100, 1000);
)");
}

void TstPostcTurnover::cleanup()
{
    m_f.stopAll();
}

// The closing date is set before the window is fetched, because the month picker is expected to
// start from it. A day inside the month, the 17th, lets the tests see that the run works on the
// whole month and not from the picked day.
payments::Tfrmpostc_rulaj* TstPostcTurnover::open()
{
    core::gDataCoPostcalcul = QDate(2024, 2, 17);
    auto* w = ui::FormRegistry::instance().get<payments::Tfrmpostc_rulaj>("Tfrmpostc_rulaj");
    w->show();
    return w;
}

QStringList TstPostcTurnover::turnover()
{
    // Document rows have a null nr_inv and so come first; the asset rows follow by place, which
    // fixes the order the expected lists rely on. com_int and loc are read without coalesce, so an
    // empty order shows as nothing between two bars and stays distinct from a null.
    return m_f.rows("select chelt_ven, coalesce(nr_doc, ''), coalesce(scv, 0), coalesce(nr_inv, 0), com_int, loc, "
                    "valoare_lei, data_incep, data_sf from postcalcul_rulaj "
                    "order by nr_inv nulls first, nr_doc, scv, loc");
}

void TstPostcTurnover::regeneratesThePickedMonth()
{
    payments::Tfrmpostc_rulaj* w = open();
    QCOMPARE(w->LunaPostcalcul->date(), QDate(2024, 2, 17));
    QCOMPARE(w->LunaPostcalcul->displayFormat(), QStringLiteral("MM.yyyy"));
    w->btnCauta->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    // The picker holds 17 February, yet the stored period is the full month, up to the 29th in a
    // leap year.
    QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), QStringList{"2024-02-01|2024-02-29"});
    // expenses of the positions (the detail line stands for its position) and
    // of the free line, then each fixed asset's share of its depreciation
    QCOMPARE(turnover(), (QStringList{
                             "C|TQ-1|1|0|INV-DEPOZIT|DEPOZIT|1000|2024-02-01|2024-02-29",
                             "C|TQ-1|2|0||DEPOZIT|200|2024-02-01|2024-02-29",
                             "C|TQ-1|3|0|CMD-INCHISA|DEPOZIT|50|2024-02-01|2024-02-29",
                             "C|TQ-1|4|0|INV-DEPOZIT|DEPOZIT|30|2024-02-01|2024-02-29",
                             "C||0|1001|CHELT-GENERALE|ADMINISTRATIV|346.67|2024-02-01|2024-02-29",
                             "C||0|1001|CHELT-GENERALE|DEPOZIT|520|2024-02-01|2024-02-29",
                         }));
    QCOMPARE(w->dspostcalcul_rulaj->recordCount(), 6);
    // The invoice gives 1000 + 200 + 50 + 30 = 1280 and the asset 346.67 + 520 = 866.67, split 40
    // to 60, so the footer shows 2146.67. The expected text uses formatFloat so that no separator
    // is fixed here.
    QCOMPARE(w->grid->footerText("valoare_lei"), grid::formatFloat(",0.00;-,0.00", 2146.67));
    QVERIFY(w->generareTerminata());
    QVERIFY(!w->pnlProgres->isVisible());
    QVERIFY(!QApplication::overrideCursor());

    // another month replaces the first
    w->LunaPostcalcul->setDate(QDate(2024, 1, 31));
    w->btnCauta->click();
    QCOMPARE(m_f.rows("select distinct data_incep, data_sf from postcalcul_rulaj"),
             QStringList{"2024-01-01|2024-01-31"});
    // The invoice is dated 10 February, so a January run must leave none of its lines behind.
    QCOMPARE(m_f.value("select count(*) from postcalcul_rulaj where nr_doc = 'TQ-1'"), QStringLiteral("0"));
    QVERIFY(w->close());
}

void TstPostcTurnover::objectNumberParts_data()
{
    QTest::addColumn<QString>("nrObiect");
    QTest::addColumn<QString>("part1");
    QTest::addColumn<QString>("part2");
    // Only the first two pieces are checked: AB-CD-EF gives AB and CD, and EF appears in neither
    // column.
    QTest::newRow("three parts") << "AB-CD-EF"
                                 << "AB"
                                 << "CD";
    QTest::newRow("one part") << "SINGLE"
                              << "SINGLE"
                              << "";
    QTest::newRow("a trailing hyphen") << "AB-"
                                       << "AB"
                                       << "";
    QTest::newRow("none") << ""
                          << ""
                          << "";
}

void TstPostcTurnover::objectNumberParts()
{
    QFETCH(QString, nrObiect);
    // nullif stores the empty test value as null, so the last data row covers a position without
    // an object number. Both parts must then read as an empty string.
    m_f.exec(QStringLiteral("update doc_poz set nr_obiect = nullif('%1', '') where nr_doc = 'TQ-1' and scv = 2")
                 .arg(nrObiect));
    payments::Tfrmpostc_rulaj* w = open();
    w->btnCauta->click();
    QVERIFY(w->dspostcalcul_rulaj->locate(QStringList{"nr_doc", "scv"}, QVariantList{"TQ-1", 2}));
    QTEST(w->dspostcalcul_rulaj->value("nr_obiect_1").toString(), "part1");
    QTEST(w->dspostcalcul_rulaj->value("nr_obiect_2").toString(), "part2");
}

// Regenerates once, then prepares a second run that must fail. A constraint added as not valid
// leaves the stored rows alone but is checked on new ones, so inserting position 1 with its 1000
// again breaks valoare_lei < 900. Position 2 now costs 2 x 150 = 300 instead of 200, so rows
// replaced in spite of the failure would differ from the copy in before. data_list is moved to
// January to reveal a February period written by the failed run.
void TstPostcTurnover::failedInsertKeepsThePreviousTurnover()
{
    payments::Tfrmpostc_rulaj* w = open();
    w->btnCauta->click();
    const QStringList before = turnover();
    QCOMPARE(before.size(), 6);
    // the month changed since, and its new lines break a rule of the table
    m_f.exec("update doc_poz set pret = 150 where nr_doc = 'TQ-1' and scv = 2;"
             "alter table postcalcul_rulaj add constraint valoare_mica check (valoare_lei < 900) not valid;"
             "update data_list set data_incep = '2024-01-01', data_sf = '2024-01-31'");
    w->btnCauta->click();
    QCOMPARE(m_f.dialogs().calls().size(), 1);
    QCOMPARE(m_f.dialogs().calls().at(0).kind, QStringLiteral("error"));
    QVERIFY(m_f.dialogs().lastMessage().contains("valoare_mica"));
    // This holds only while removing the old rows and inserting the new ones share a transaction;
    // a removal committed on its own would leave fewer rows here.
    QCOMPARE(turnover(), before);
    // and the window shows it again
    QCOMPARE(w->dspostcalcul_rulaj->recordCount(), 6);
    // the period of the failed regeneration was not written either
    QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), QStringList{"2024-01-01|2024-01-31"});
    // The failure path has to reset the same state as success, or the window would go on refusing
    // to close.
    QVERIFY(w->generareTerminata());
    QVERIFY(!w->pnlProgres->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(w->close());
}

// February and March are regenerated at the same time, each thread on its own connection, since
// one connection cannot carry two transactions at once. Which month survives is left open; the
// checks ask only for a single month that agrees with data_list. Three rounds give the threads
// several chances to overlap.
void TstPostcTurnover::twoRegenerationsAtOnceLeaveOneMonth()
{
    for (int round = 0; round < 3; ++round) {
        auto a = m_f.db().connect();
        auto b = m_f.db().connect();
        QStringList errors;
        std::mutex m;
        // An exception that escapes a std::thread ends the program, so it is caught here and its
        // text kept under the mutex. The list is compared after both joins, because a failing
        // QCOMPARE inside the lambda would return from the lambda alone.
        auto run = [&](db::Connection& c, QDate incep, QDate sf) {
            try {
                payments::genereazaPostcalculRulaj(c, incep, sf);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                errors << QString::fromLocal8Bit(e.what());
            }
        };
        std::thread t1(run, std::ref(*a), QDate(2024, 2, 1), QDate(2024, 2, 29));
        std::thread t2(run, std::ref(*b), QDate(2024, 3, 1), QDate(2024, 3, 31));
        t1.join();
        t2.join();
        QCOMPARE(errors, QStringList{});
        const QStringList months = m_f.rows("select distinct data_incep, data_sf from postcalcul_rulaj");
        QCOMPARE(months.size(), 1);
        // the rows are those of the month data_list names, each once
        QCOMPARE(m_f.rows("select data_incep, data_sf from data_list"), months);
        // The distinct query above would hide rows inserted twice; comparing the counts does not.
        QCOMPARE(m_f.value("select count(*) from postcalcul_rulaj"),
                 m_f.value("select count(*) from view_postc_rulaj_det"));
    }
}

// The table lock held by a second connection stretches the regeneration long enough to probe it.
// The probe runs at 150 ms and the lock is released at 400 ms, so that order must be kept. Both
// timers depend on click() processing events while it waits for the work.
void TstPostcTurnover::closingRefusedWhileRegenerating()
{
    payments::Tfrmpostc_rulaj* w = open();
    // another session holds the table: the regeneration waits for it
    auto other = m_f.db().connect();
    auto hold = std::make_unique<db::Transaction>(*other);
    other->exec("lock table postcalcul_rulaj in access exclusive mode");
    // All three flags start at the value the test rejects, so a probe that never ran fails the
    // test.
    bool closed = true;
    bool terminatedMeanwhile = true;
    bool asked = true;
    QTimer::singleShot(150, [&] {
        terminatedMeanwhile = w->generareTerminata();
        // the window system's close is held back while the work runs; the
        // window's own answer to a close request is the refusal
        closed = w->close();
        // A new QCloseEvent starts out accepted; asked becomes false only if the window's handler
        // ignores the event.
        QCloseEvent request;
        QApplication::sendEvent(w, &request);
        asked = request.isAccepted();
    });
    QTimer::singleShot(400, [&] { hold->commit(); });
    w->btnCauta->click();
    QVERIFY(!terminatedMeanwhile);
    QVERIFY(!closed);
    QVERIFY(!asked);
    // Two attempts to close leave one message, so only the request sent straight to the window
    // raised it.
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Nu puteti inchide forma in timpul generarii datelor!"});
    QVERIFY(w->isVisible());
    QCOMPARE(turnover().size(), 6);
    // afterwards the window closes
    QVERIFY(w->close());
}

void TstPostcTurnover::aLineOpensItsAttributes()
{
    // the third position is split over two detail lines of its own
    m_f.exec(R"(
insert into doc_poz_det_postc (data_doc, tip_doc, nr_doc, scv, scv_det, nr_obiect, com_int, loc, gr_chelt_ven_postc,
                               proc, val_mon)
values ('2024-02-10', 'FactFI', 'TQ-1', 3, 1, null, 'INV-DEPOZIT', 'DEPOZIT', 'Cheltuieli indirecte', 60, 30),
       ('2024-02-10', 'FactFI', 'TQ-1', 3, 2, null, 'INV-DEPOZIT', 'ADMINISTRATIV', 'Cheltuieli indirecte', 40, 20);
)");
    payments::Tfrmpostc_rulaj* w = open();
    w->btnCauta->click();
    QStringList seen;
    ModalWatcher watcher({"TfrmPostc_modif", "Tfrmpostc_modif_mifix"}, [&](ui::Form* f) {
        if (auto* d = qobject_cast<payments::TfrmPostc_modif*>(f)) {
            // the document, the current position, its detail lines (as
            // value/place), the current free posting line
            QStringList det;
            for (int r = 0; r < d->dsdoc_poz_det_postc()->recordCount(); ++r)
                det << d->dsdoc_poz_det_postc()->textAt(r, d->dsdoc_poz_det_postc()->field("val_mon").index()) + u'/'
                           + d->dsdoc_poz_det_postc()->textAt(r, d->dsdoc_poz_det_postc()->field("loc").index());
            seen << d->dsdoc()->value("nr_doc").toString() + u'|' + d->dsdoc_poz()->value("scv").toString() + u'|'
                        + det.join(u' ') + u'|' + d->dsdoc_contare()->value("scv").toString();
            if (d->dsdoc_poz()->value("scv").toInt() == 3)
                keepScreenshot(d, QStringLiteral("postc_modif_pozitia_3"));
        } else if (auto* m = qobject_cast<payments::Tfrmpostc_modif_mifix*>(f)) {
            seen << m->dsmifix()->value("nr_inv").toString() + u'|' + QString::number(m->dsmif_postc()->recordCount());
        }
    });
    // a fixed asset's line opens the fixed asset, never the document window
    QVERIFY(w->dspostcalcul_rulaj->locate("nr_inv", 1001));
    emit w->grid->view()->clicked(w->grid->view()->currentIndex());
    // The click may open the window after the signal returns, hence the retrying comparison.
    // deschideAtribute() below is checked without waiting.
    QTRY_COMPARE(watcher.shown(), QStringList{"Tfrmpostc_modif_mifix"});
    // each line of the document opens the window on its own row, whichever
    // row the window was left on: a position with that position's detail
    // lines, or the free posting line
    for (int scv : {3, 1, 2, 4}) {
        QVERIFY(w->dspostcalcul_rulaj->locate(QStringList{"nr_doc", "scv"}, QVariantList{"TQ-1", scv}));
        w->deschideAtribute();
    }
    QCOMPARE(watcher.shown(), (QStringList{"Tfrmpostc_modif_mifix", "TfrmPostc_modif", "TfrmPostc_modif",
                                           "TfrmPostc_modif", "TfrmPostc_modif"}));
    QCOMPARE(seen, (QStringList{"1001|2", "TQ-1|3|30/DEPOZIT 20/ADMINISTRATIV|4", "TQ-1|1|1000/DEPOZIT|4", "TQ-1|2||4",
                                "TQ-1|1|1000/DEPOZIT|4"}));
}

void TstPostcTurnover::errorList()
{
    payments::Tfrmpostc_rulaj* w = open();
    w->btnEroriPostcalcul->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Postcalculul nu a fost generat!"});
    // existing() does not create the window, unlike get(), so it can prove that the refused click
    // opened nothing.
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmPostc_erori"));
    w->btnCauta->click();
    w->btnEroriPostcalcul->click();
    auto* e = ui::FormRegistry::instance().get<payments::TfrmPostc_erori>("TfrmPostc_erori");
    QVERIFY(e->isVisible());
    QVERIFY(!e->isModal());
    QVERIFY(!QApplication::overrideCursor());
    QStringList rows;
    for (int r = 0; r < e->dsview_postc_erori->recordCount(); ++r)
        rows << e->dsview_postc_erori->textAt(r, e->dsview_postc_erori->field("nr_doc").index()) + u'|'
                    + e->dsview_postc_erori->textAt(r, e->dsview_postc_erori->field("scv").index()) + u'|'
                    + e->dsview_postc_erori->textAt(r, e->dsview_postc_erori->field("eroare1").index()) + u'|'
                    + e->dsview_postc_erori->textAt(r, e->dsview_postc_erori->field("eroare4").index());
    QCOMPARE(rows, (QStringList{"TQ-1|2|Comanda necompletata|", "TQ-1|3||Comanda inchisa la 31.01.2024"}));
}

// The row offered by a chooser often holds more columns than the picker may take. The object row,
// for example, brings four values that all differ from the header's, and expected shows that
// nr_obiect alone changed.
void TstPostcTurnover::pickers_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("grid"); // -1: the header
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QString>("expected");

    const QVariantMap order = {{"com_int", "CHELT-GENERALE"}, {"loc", "ADMINISTRATIV"}};
    const QVariantMap object = {{"nr_obiect", "B-101-ZRV"},
                                {"com_int", "CHELT-GENERALE"},
                                {"loc", "GENERAL"},
                                {"gr_chelt_ven_postc", "Protocol"}};
    const QString doc = "select com_int, loc, gr_chelt_ven_postc, nr_obiect from doc where nr_doc = 'TQ-1'";
    QTest::newRow("header order brings its place")
        << "TfrmPostc_modif" << -1 << "com_int"
        << "TfrmCom_int" << order << doc << "CHELT-GENERALE|ADMINISTRATIV|Cheltuieli indirecte|<null>";
    QTest::newRow("header object: the number only")
        << "TfrmPostc_modif" << -1 << "nr_obiect"
        << "TfrmObiect_urm_chelt" << object << doc << "INV-DEPOZIT|DEPOZIT|Cheltuieli indirecte|B-101-ZRV";
    QTest::newRow("header group") << "TfrmPostc_modif" << -1 << "gr_chelt_ven_postc"
                                  << "TfrmGr_Chelt_Ven_Postc" << QVariantMap{{"gr_chelt_ven_postc", "Protocol"}} << doc
                                  << "INV-DEPOZIT|DEPOZIT|Protocol|<null>";
    QTest::newRow("position order brings its place")
        << "TfrmPostc_modif" << 0 << "com_int"
        << "TfrmCom_int" << order << "select com_int, loc, nr_obiect from doc_poz where nr_doc = 'TQ-1' and scv = 1"
        << "CHELT-GENERALE|ADMINISTRATIV|AB-CD-EF";
    QTest::newRow("free line object: the number only")
        << "TfrmPostc_modif" << 1 << "nr_obiect"
        << "TfrmObiect_urm_chelt" << object
        << "select com_int, loc, gr_chelt_ven_postc, nr_obiect from doc_contare where nr_doc = 'TQ-1'"
        << "<null>|<null>|<null>|B-101-ZRV";
    QTest::newRow("detail line place") << "TfrmPostc_modif" << 2 << "loc"
                                       << "TfrmLoc" << QVariantMap{{"loc", "GENERAL"}}
                                       << "select com_int, loc from doc_poz_det_postc where nr_doc = 'TQ-1'"
                                       << "INV-DEPOZIT|GENERAL";
    // The chooser also offers the place GENERAL; the asset must keep DEPOZIT, unlike a document
    // header, which takes order and place together.
    QTest::newRow("fixed asset order: the order only")
        << "Tfrmpostc_modif_mifix" << -1 << "com_int"
        << "TfrmCom_int" << QVariantMap{{"com_int", "INV-DEPOZIT"}, {"loc", "GENERAL"}}
        << "select com_int, loc_chelt_postcalc from mifix where nr_inv = 1001"
        << "INV-DEPOZIT|DEPOZIT";
    QTest::newRow("fixed asset place into its own column")
        << "Tfrmpostc_modif_mifix" << -1 << "loc_chelt_postcalc"
        << "TfrmLoc" << QVariantMap{{"loc", "GENERAL"}}
        << "select com_int, loc_chelt_postcalc from mifix where nr_inv = 1001"
        << "CHELT-GENERALE|GENERAL";
    QTest::newRow("allocation row order: the order only")
        << "Tfrmpostc_modif_mifix" << 0 << "com_int"
        << "TfrmCom_int" << QVariantMap{{"com_int", "INV-DEPOZIT"}, {"loc", "GENERAL"}}
        << "select loc, com_int from mif_postc where nr_inv = 1001 order by loc"
        << "ADMINISTRATIV|INV-DEPOZIT";
}

// Fetches the editor through its common base, gives it the key before it is shown and scripts the
// answer before the picker asks for it. A header picker is clicked and saved by the navigator, a
// grid picker is called by index and its dataset posted. The Edit state checked in between shows
// that choosing alone saves nothing.
void TstPostcTurnover::pickers()
{
    QFETCH(QString, window);
    QFETCH(int, grid);
    QFETCH(QString, field);
    QFETCH(QString, chooser);
    QFETCH(QVariantMap, row);
    QFETCH(QString, readBack);
    QFETCH(QString, expected);
    auto* e = qobject_cast<payments::AttributeEditorForm*>(ui::FormRegistry::instance().get(window));
    QVERIFY(e);
    if (window == QLatin1String("TfrmPostc_modif"))
        e->setKey({{"data_doc", QDate(2024, 2, 10)}, {"tip_doc", "FactFI"}, {"nr_doc", "TQ-1"}});
    else
        e->setKey({{"nr_inv", "1001"}});
    e->show();
    ScriptedChooser::answer(chooser, row);
    if (grid < 0) {
        QVERIFY(e->pickerButton(field)->isEnabled());
        e->pickerButton(field)->click();
        QCOMPARE(e->header()->state(), db::Dataset::Edit);
        e->navigator()->button(ui::RecordNavigator::Post)->click();
    } else {
        e->alegeInGrid(grid, field);
        QCOMPARE(e->detail(grid)->state(), db::Dataset::Edit);
        e->detail(grid)->post();
    }
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    QCOMPARE(ScriptedChooser::shown().size(), 1);
    // Rows are joined with a slash and the first is kept, which matters for the asset's
    // allocation, where the query returns two.
    QCOMPARE(m_f.rows(readBack).join(u'/').section(u'/', 0, 0), expected);
}

// Only a header in edit holds the document window open; a grid line in edit or a header being
// inserted does not. The same window object is shown again after each close, so every pending
// change is cancelled before the next case, or it would carry over.
void TstPostcTurnover::closeGuards()
{
    auto* d = ui::FormRegistry::instance().get<payments::TfrmPostc_modif>("TfrmPostc_modif");
    d->setKey({{"data_doc", QDate(2024, 2, 10)}, {"tip_doc", "FactFI"}, {"nr_doc", "TQ-1"}});
    d->show();
    // an unsaved line of a grid does not hold the window
    d->dsdoc_poz()->edit();
    d->dsdoc_poz()->setValue("loc", "GENERAL");
    QVERIFY(d->close());
    d->dsdoc_poz()->cancel();
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    // an edited header does
    d->show();
    d->dsdoc()->edit();
    d->dsdoc()->setValue("loc", "GENERAL");
    QVERIFY(!d->close());
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    QVERIFY(d->isVisible());
    d->dsdoc()->cancel();
    QVERIFY(d->close());
    QCOMPARE(m_f.value("select loc from doc where nr_doc = 'TQ-1'"), QStringLiteral("DEPOZIT"));
    // a header being inserted does not
    d->show();
    d->dsdoc()->append();
    QVERIFY(d->close());
    d->dsdoc()->cancel();

    // the fixed asset's window has no guard
    auto* m = ui::FormRegistry::instance().get<payments::Tfrmpostc_modif_mifix>("Tfrmpostc_modif_mifix");
    m->setKey({{"nr_inv", "1001"}});
    m->show();
    m->dsmifix()->edit();
    m->dsmifix()->setValue("den_mif", "Autoutilitara");
    // The refusal from the header case is still recorded and would fail the empty check below.
    m_f.dialogs().clear();
    QVERIFY(m->close());
    QCOMPARE(m_f.dialogs().messages(), QStringList{});
    m->dsmifix()->cancel();
}

YRK_TEST_MAIN(TstPostcTurnover)
#include "tst_postcturnover.moc"
