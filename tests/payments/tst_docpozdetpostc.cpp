// The cost-accounting lines of a position: the action opens them on the
// editor's current position, and a paste loads every line or none.

#include "core/dmyrk.h"
#include "docbase/documentaction.h"
#include "payments/frmdocpozdetpostc.h"
#include "paymentsfixture.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace yrk;
using namespace yrk::test;

// Every test gets the same two positions from init() and opens the window through open(), so a
// test may change rows without regard to the others.
class TstDocPozDetPostc : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTheCurrentPosition();
    void pasteLoadsEveryLineOrNone_data();
    void pasteLoadsEveryLineOrNone();

private:
    payments::TfrmDocPozDetPostc* open();

    PaymentsFixture m_f;
    // The fixture's context keeps a plain pointer to this dataset, so the dataset must outlive
    // that pointer's use; cleanup() clears the pointer first.
    std::unique_ptr<db::Dataset> m_poz;
};

void TstDocPozDetPostc::init()
{
    m_f.startWith();
    m_f.exec("insert into obiect_urm_chelt (nr_obiect, com_int, loc, gr_chelt_ven_postc, discontinued) values "
             "('OB1', 'CI1', 'L1', 'G1', false), ('OB2', 'CI2', 'L2', 'G2', false), ('VECHI', null, null, null, true);"
             "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
             "('2024-03-01', 'FactFI', 'T1', 1, 'Transport marfa intern', 2, 150), "
             "('2024-03-01', 'FactFI', 'T1', 2, 'Transport marfa intern', 1, 10);"
             "insert into doc_poz_det_postc (data_doc, tip_doc, nr_doc, scv, scv_det, nr_obiect, val_mon) values "
             "('2024-03-01', 'FactFI', 'T1', 1, 1, 'OB1', 10), ('2024-03-01', 'FactFI', 'T1', 1, 3, 'OB1', 20)");
    m_poz = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_poz->setSql("select * from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc "
                  "order by scv");
    // The query's three parameters are filled from the header's fields of the same names, so the
    // dataset holds the positions of the invoice on screen only.
    m_poz->setMaster(
        m_f.ctx().header,
        {{"data_doc", "data_doc", "data_doc"}, {"tip_doc", "tip_doc", "tip_doc"}, {"nr_doc", "nr_doc", "nr_doc"}});
    m_poz->open();
    m_f.ctx().positions = m_poz.get();
}

void TstDocPozDetPostc::cleanup()
{
    // The order matters: the context lets go of the positions, then the dataset is freed, and only
    // then does the fixture stop.
    m_f.ctx().positions = nullptr;
    m_poz.reset();
    m_f.stopAll();
}

payments::TfrmDocPozDetPostc* TstDocPozDetPostc::open()
{
    docbase::runAction("Postcalcul Niv3", m_f.ctx());
    return ui::FormRegistry::instance().get<payments::TfrmDocPozDetPostc>("TfrmDocPozDetPostc");
}

void TstDocPozDetPostc::opensOnTheCurrentPosition()
{
    payments::TfrmDocPozDetPostc* w = open();
    QVERIFY(w->isVisible());
    QCOMPARE(w->dsDocPozDetPostc->recordCount(), 2);
    // The label shows the worth of the position (2 x 150), while the grid's footer sums its lines
    // (10 + 20). The two differ here, so a mix-up would be noticed.
    QCOMPARE(w->lblTotal->text(), QStringLiteral("300.00"));
    QCOMPARE(w->grid->footerText(QStringLiteral("val_mon")), QStringLiteral("30.00"));
    // the lines follow the position
    m_poz->next();
    QCOMPARE(w->dsDocPozDetPostc->recordCount(), 0);
    QCOMPARE(w->lblTotal->text(), QStringLiteral("10.00"));
    // a line typed after a delete takes the next free number
    m_poz->first();
    w->dsDocPozDetPostc->append();
    // The stored lines are 1 and 3, so 4 is one past the highest number; the gap at 2 is not
    // filled.
    QCOMPARE(w->dsDocPozDetPostc->value("scv_det").toInt(), 4);
    w->dsDocPozDetPostc->cancel();

    // an unposted position stops the action
    m_f.dialogs().clear();
    // The edit is left pending on purpose: the action must warn once and throw db::Abort instead
    // of opening on values not yet saved.
    m_poz->edit();
    m_poz->setValue("cant", 3);
    QVERIFY_THROWS_EXCEPTION(db::Abort, docbase::runAction("Postcalcul Niv3", m_f.ctx()));
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Tastati Commit sau RollBack.."});
    m_poz->cancel();
}

void TstDocPozDetPostc::pasteLoadsEveryLineOrNone_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("lines"); // the position's lines after the paste
    QTest::addColumn<QStringList>("messages");
    // The two lines from init() as the fixture prints them, fields joined by bars. A failed paste
    // must leave exactly these.
    const QStringList before = {"1|OB1|<null>|<null>|<null>|10", "3|OB1|<null>|<null>|<null>|20"};

    // New lines are numbered on from 3, so they become 4 and 5. The pasted text gives only object
    // and amount; CI1, L1 and G1 come from the object's own row. The closing line break does not
    // count as an empty line.
    QTest::newRow("two lines, a decimal comma, extra pieces ignored")
        << "OB1\t100\nOB2\t250,50\tnota\n"
        << (before + QStringList{"4|OB1|CI1|L1|G1|100", "5|OB2|CI2|L2|G2|250.5"}) << QStringList{};
    QTest::newRow("an unknown object keeps nothing")
        << "OB1\t100\nOB9\t5\n"
        << before << QStringList{"Obiectul OB9 nu este introdus in baza de date!, la linia=2"};
    // VECHI is in the table, yet it gets the same message as an object that is not there at all.
    QTest::newRow("a discontinued object keeps nothing")
        << "OB1\t100\nVECHI\t5" << before
        << QStringList{"Obiectul VECHI nu este introdus in baza de date!, la linia=2"};
    QTest::newRow("an empty line in between keeps nothing")
        << "OB1\t100\n\nOB2\t5" << before << QStringList{"Valoarea obiectului  nu este completata, la linia=2"};
    QTest::newRow("a value that is no number keeps nothing")
        << "OB1\t100\nOB2\tzece" << before << QStringList{"'zece' nu este o valoare valida, la linia=2"};
    QTest::newRow("a line without its amount keeps nothing")
        << "OB1\t100\nOB2\nOB1\t5" << before << QStringList{"Valoarea obiectului OB2 nu este completata, la linia=2"};
    // Qt's number parsing accepts "inf", so a check that the text converts to a number is not
    // enough to refuse this one.
    QTest::newRow("an infinite amount keeps nothing")
        << "OB1\tinf" << before << QStringList{"'inf' nu este o valoare valida, la linia=1"};
}

void TstDocPozDetPostc::pasteLoadsEveryLineOrNone()
{
    QFETCH(QString, pasted);
    payments::TfrmDocPozDetPostc* w = open();
    w->memoClipboard->setPlainText(pasted);
    w->btnPreluare->click();
    QTEST(m_f.dialogs().messages(), "messages");
    // Reading the table directly shows whether the good lines before a bad one were taken back as
    // well.
    QTEST(m_f.rows("select scv_det, nr_obiect, com_int, loc, gr_chelt_ven_postc, val_mon from doc_poz_det_postc "
                   "where nr_doc = 'T1' and scv = 1 order by scv_det"),
          "lines");
    // what the window shows is what the database keeps
    QCOMPARE(w->dsDocPozDetPostc->recordCount(),
             m_f.rows("select 1 from doc_poz_det_postc where nr_doc = 'T1' and scv = 1").size());
    // the pasted text stays for another try
    QCOMPARE(w->memoClipboard->toPlainText(), pasted);
}

YRK_TEST_MAIN(TstDocPozDetPostc)
#include "tst_docpozdetpostc.moc"
