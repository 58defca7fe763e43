// Two clerks listing at once on one company database, each through his own
// list form and his own sessions: the period row data_list is shared, so a
// run writes it and reads its lists in one short transaction that ends
// before any window waits for the clerk. While one clerk's template chooser
// is open the other's list completes at once, and each reads the period he
// chose; a clerk who meets the row held by another session waits a bounded
// time and is told so, with nothing written and the hourglass gone.
#include "core/corefixture.h"
#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/listsql.h"
#include "listbase/listform.h"
#include "platform/db/connection.h"
#include "platform/db/periodrow.h"
#include "platform/report/reportrun.h"
#include "reports/frmlistefurnizori_restcomfin.h"
#include "reportsfixture.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace yrk;
using reports::TfrmListeFurnizori_RestComFin;

namespace {

const QDate kEndA(2011, 12, 31);
const QDate kEndB(2011, 6, 30);

using Clerks = test::TwoClerks<core::TdmYRK>;

QList<db::Connection*> sessionsOf(core::TdmYRK& m) { return {m.conYRK, m.pgConn, m.pgConnGrid}; }

// The period row a run's layout read, as "data_sf data_sf_f".
QString periodRead(const report::ReportRequest& req)
{
    const report::ReportData* d = req.connection(QStringLiteral("RvConData_list"));
    if (!d || d->rowCount() != 1)
        return QStringLiteral("<no period>");
    return d->value(0, QStringLiteral("data_sf")).toDate().toString(Qt::ISODate) + u' '
           + d->value(0, QStringLiteral("data_sf_f")).toDate().toString(Qt::ISODate);
}

} // namespace

class TestListPeriodTwoClerks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void otherClerkListsWhileTemplateChooserIsOpen_data();
    void otherClerkListsWhileTemplateChooserIsOpen();
    void rowHeldElsewhereIsABoundedWait_data();
    void rowHeldElsewhereIsABoundedWait();

private:
    // A list form of the clerk acting now, on `code` and `end`.
    TfrmListeFurnizori_RestComFin& formOf(int clerk, const QString& code, const QDate& end);

    std::unique_ptr<test::ReportsFixture> m_fx;
    std::unique_ptr<Clerks> m_clerks;
    std::unique_ptr<test::ModalScript> m_script;
    std::unique_ptr<TfrmListeFurnizori_RestComFin> m_formB; // the second clerk's own form
};

void TestListPeriodTwoClerks::init()
{
    m_fx = std::make_unique<test::ReportsFixture>();
    m_clerks = std::make_unique<Clerks>(m_fx->database(), core::dmYRK, sessionsOf);
    m_script = std::make_unique<test::ModalScript>();
}

void TestListPeriodTwoClerks::cleanup()
{
    m_script.reset();
    m_formB.reset();
    m_clerks.reset();
    m_fx.reset();
}

TfrmListeFurnizori_RestComFin& TestListPeriodTwoClerks::formOf(int clerk, const QString& code, const QDate& end)
{
    m_fx->selectCode(code);
    TfrmListeFurnizori_RestComFin* f = nullptr;
    if (clerk == 0) {
        f = ui::FormRegistry::instance().get<TfrmListeFurnizori_RestComFin>("TfrmListeFurnizori_RestComFin");
    } else {
        if (!m_formB)
            m_formB = std::make_unique<TfrmListeFurnizori_RestComFin>();
        f = m_formB.get();
    }
    f->show();
    f->cxDateEdit1->setDate(end);
    f->cxDateEdit2->setDate(end);
    return *f;
}

void TestListPeriodTwoClerks::otherClerkListsWhileTemplateChooserIsOpen_data()
{
    QTest::addColumn<QString>("codeB");
    QTest::addColumn<QString>("layoutB");
    QTest::newRow("a statement list") << "FZFNeplFurnDAvans" << "FZFNeplFurnDAvans";
}

void TestListPeriodTwoClerks::otherClerkListsWhileTemplateChooserIsOpen()
{
    QFETCH(QString, codeB);
    QFETCH(QString, layoutB);
    // The first clerk's statement kind has two templates: he is asked.
    test::execSql(m_fx->database(), R"(
insert into raport_tipizate (tipizat, raport, den_raport)
values ('Extr_CS_F', 'FExtrConfirmSold', 'Extras'), ('Extr_CS_F', 'FZFNeplFurnDAvans', 'Extras scurt');
)");
    // A list that waited on the first clerk would meet this bound.
    const int bound = 3000;
    m_clerks->setSharedRowWait(1, bound);
    qint64 elapsedB = -1;
    int openWhileAsked = -1;
    QStringList messagesB;
    m_script->expect("TfrmAlegeTipizat", [&](ui::Form& form) {
        openWhileAsked = m_clerks->openTransactions(0);
        // The second clerk lists while the first one's chooser is open.
        m_clerks->as(1, [&] {
            auto& b = formOf(1, codeB, kEndB);
            QElapsedTimer t;
            t.start();
            b.BitBtn2->click();
            elapsedB = t.elapsed();
            messagesB = m_fx->dialogs().messages();
        });
        m_fx->selectCode("FZExtrConfirmSold");
        auto& dialog = static_cast<core::TfrmAlegeTipizat&>(form);
        QVERIFY(dialog.dsTipizat->locate("den_raport", "Extras"));
        dialog.okButton()->click();
    });
    auto& a = formOf(0, "FZExtrConfirmSold", kEndA);
    a.BitBtn2->click();

    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(m_script->pending(), 0);
    // No session of the first clerk held a transaction while he was asked.
    QCOMPARE(openWhileAsked, 0);
    QVERIFY2(messagesB.isEmpty(), qPrintable(messagesB.join(" | ")));
    // Finished inside the first clerk's chooser and without the busy message,
    // which a wait on the first clerk would have ended in after the bound.
    QVERIFY(elapsedB >= 0);
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));

    // Two runs, the second clerk's first; each read the period it wrote.
    QCOMPARE(m_fx->runner().count(), 2);
    const report::ReportRequest& runB = m_fx->runner().runs().at(0).request;
    const report::ReportRequest& runA = m_fx->runner().runs().at(1).request;
    QCOMPARE(runB.layout, layoutB);
    QCOMPARE(runA.layout, QStringLiteral("FExtrConfirmSold"));
    QCOMPARE(periodRead(runB), QStringLiteral("2011-06-30 2011-06-30"));
    QCOMPARE(periodRead(runA), QStringLiteral("2011-12-31 2011-12-31"));
    // Each list was read with its clerk's period: rows there are.
    QVERIFY(runA.connection("RvDSCView_doc_com_rest") && runA.connection("RvDSCView_doc_com_rest")->rowCount() > 0);
    QVERIFY(runB.connection("RvDSCView_doc_com_rest"));
    // The row keeps the last run's period; no session is left in a
    // transaction, no hourglass is left on.
    QCOMPARE(m_fx->column("select data_sf from data_list"), QStringList{"2011-12-31"});
    QCOMPARE(m_clerks->openTransactions(0), 0);
    QCOMPARE(m_clerks->openTransactions(1), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestListPeriodTwoClerks::rowHeldElsewhereIsABoundedWait_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("a list of the frame") << "FZFNeplFurnDAvans";
    QTest::newRow("a statement through its template") << "FZExtrConfirmSoldC";
}

void TestListPeriodTwoClerks::rowHeldElsewhereIsABoundedWait()
{
    QFETCH(QString, code);
    // Another application's list of the first clerk holds the row.
    const auto session = m_fx->database().connect();
    db::Connection& other = *session;
    const QString before = m_fx->dataList();
    db::Transaction held(other);
    db::writePeriodRow(other, db::Params().set("data_sf", QDate(2030, 1, 31), db::ParamType::Date));

    m_clerks->setSharedRowWait(1, 300);
    QElapsedTimer t;
    m_clerks->as(1, [&] {
        auto& b = formOf(1, code, kEndB);
        t.start();
        b.BitBtn2->click();
    });
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Alt utilizator listeaza in acest moment. Reincercati."});
    QCOMPARE(m_fx->runner().count(), 0);
    QCOMPARE(m_clerks->openTransactions(1), 0);
    QVERIFY(!QApplication::overrideCursor());
    held.rollback();
    // Nothing of the refused run stays; once the row is free the same run
    // lists its own period.
    QCOMPARE(m_fx->dataList(), before);
    m_fx->dialogs().clear();
    m_clerks->as(1, [&] { formOf(1, code, kEndB).BitBtn2->click(); });
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(periodRead(m_fx->runner().lastRequest()), QStringLiteral("2011-06-30 2011-06-30"));
}

YRK_TEST_MAIN(TestListPeriodTwoClerks)
#include "tst_listperiodtwoclerks.moc"
