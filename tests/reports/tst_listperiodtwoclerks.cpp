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
#include "platform/xlsx/reader.h"
#include "reports/frmlistefurnizori_restcomfin.h"
#include "reportsfixture.h"
#include "support/testmain.h"
#include "support/twoclerks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace yrk;
using reports::TfrmListeFurnizori_RestComFin;

namespace {

const QDate kEndA(2011, 12, 31);
const QDate kEndB(2011, 11, 30);

using Clerks = test::TwoClerks<core::TdmYRK>;

QList<db::Connection*> sessionsOf(core::TdmYRK& m)
{
    return {m.conYRK, m.pgConn, m.pgConnGrid};
}

// The period row a run's layout read, as "data_sf data_sf_f".
QString periodRead(const report::ReportRequest& req)
{
    const report::ReportData* d = req.connection(QStringLiteral("RvConData_list"));
    if (!d || d->rowCount() != 1)
        return QStringLiteral("<no period>");
    return d->value(0, QStringLiteral("data_sf")).toDate().toString(Qt::ISODate) + u' '
           + d->value(0, QStringLiteral("data_sf_f")).toDate().toString(Qt::ISODate);
}

// The ends of period the rows of a run's list carry (data_sf), each once;
// "<no rows>" when the list read none.
QStringList endsRead(const report::ReportRequest& req)
{
    const report::ReportData* d = req.connection(QStringLiteral("RvDSCView_doc_com_rest"));
    if (!d || d->rowCount() == 0)
        return {QStringLiteral("<no rows>")};
    QStringList ends;
    for (int row = 0; row < d->rowCount(); ++row) {
        const QString end = d->value(row, QStringLiteral("data_sf")).toDate().toString(Qt::ISODate);
        if (!ends.contains(end))
            ends << end;
    }
    return ends;
}

} // namespace

class TestListPeriodTwoClerks : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void otherClerkListsWhileTemplateChooserIsOpen_data();
    void otherClerkListsWhileTemplateChooserIsOpen();
    void otherClerkListsWhileWorkbookIsAsked();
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
    QTest::addColumn<QString>("templateB"); // what the second clerk picks in his own chooser; empty: not asked
    QTest::addColumn<QString>("layoutB");
    QTest::newRow("a statement list") << "FZFNeplFurnDAvans"
                                      << ""
                                      << "FZFNeplFurnDAvans";
    QTest::newRow("the same statement, without templates") << "FZExtrConfirmSoldC"
                                                           << ""
                                                           << "FZExtrConfirmSoldC";
    QTest::newRow("the same statement, through his own chooser") << "FZExtrConfirmSold"
                                                                 << "Extras scurt"
                                                                 << "FZFNeplFurnDAvans";
}

void TestListPeriodTwoClerks::otherClerkListsWhileTemplateChooserIsOpen()
{
    QFETCH(QString, codeB);
    QFETCH(QString, templateB);
    QFETCH(QString, layoutB);
    // The first clerk's statement kind has two templates: he is asked.
    test::execSql(m_fx->database(), R"(
insert into raport_tipizate (tipizat, raport, den_raport)
values ('Extr_CS_F', 'FExtrConfirmSold', 'Extras'), ('Extr_CS_F', 'FZFNeplFurnDAvans', 'Extras scurt');
)");
    // A list that waited on the first clerk would meet this bound and say so.
    m_clerks->setSharedRowWait(1, 3000);
    // What happened, in order: the first clerk's chooser opening, the second
    // clerk's click coming back with the runs printed by then, the first
    // clerk's answer, his own click coming back.
    QStringList events;
    const auto shown = [](const QWidget& w) { return w.isVisible() ? QStringLiteral("yes") : QStringLiteral("no"); };
    const auto printed = [this] {
        QStringList layouts;
        for (const auto& run : m_fx->runner().runs())
            layouts << run.request.layout;
        return layouts.join(u',');
    };
    int openWhileAsked = -1;
    int openWhileAskedB = -1;
    QStringList messagesB;
    QStringList shownB;
    QStringList unexpectedB;
    int pendingB = -1;
    m_script->expect("TfrmAlegeTipizat", [&](ui::Form& form) {
        auto& dialog = static_cast<core::TfrmAlegeTipizat&>(form);
        events << QStringLiteral("A asks, chooser shown: %1").arg(shown(dialog));
        openWhileAsked = m_clerks->openTransactions(0);
        // The second clerk lists while the first one's chooser is open; his
        // own chooser, when he has one, is answered by a script of its own.
        test::ModalScript scriptB;
        if (!templateB.isEmpty())
            scriptB.expect("TfrmAlegeTipizat", [&](ui::Form& chooserB) {
                openWhileAskedB = m_clerks->openTransactions(1);
                auto& b = static_cast<core::TfrmAlegeTipizat&>(chooserB);
                if (b.dsTipizat->isOpen() && b.dsTipizat->locate("den_raport", templateB))
                    b.okButton()->click();
            });
        m_clerks->as(1, [&] {
            formOf(1, codeB, kEndB).BitBtn2->click();
            messagesB = m_fx->dialogs().messages();
        });
        events << QStringLiteral("B done, printed: %1, chooser shown: %2").arg(printed()).arg(shown(dialog));
        shownB = scriptB.shownNames();
        unexpectedB = scriptB.unexpected();
        pendingB = scriptB.pending();
        // The first clerk's chooser still offers his templates, his cursor
        // where he left it.
        m_fx->selectCode("FZExtrConfirmSold");
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.dsTipizat->isOpen());
        QCOMPARE(dialog.dsTipizat->recordCount(), 2);
        QVERIFY(dialog.dsTipizat->locate("den_raport", "Extras"));
        dialog.okButton()->click();
        events << QStringLiteral("A answers, printed: %1").arg(printed());
    });
    auto& a = formOf(0, "FZExtrConfirmSold", kEndA);
    a.BitBtn2->click();
    events << QStringLiteral("A done, printed: %1").arg(printed());

    QCOMPARE(m_script->unexpected(), QStringList());
    QCOMPARE(m_script->pending(), 0);
    QCOMPARE(unexpectedB, QStringList());
    QCOMPARE(pendingB, 0);
    QCOMPARE(shownB, templateB.isEmpty() ? QStringList() : QStringList{"TfrmAlegeTipizat"});
    // No session of either clerk held a transaction while he was asked.
    QCOMPARE(openWhileAsked, 0);
    QCOMPARE(openWhileAskedB, templateB.isEmpty() ? -1 : 0);
    QVERIFY2(messagesB.isEmpty(), qPrintable(messagesB.join(" | ")));
    // The second clerk's list was printed before his click came back, while
    // the first clerk's chooser was still shown and before he answered it: a
    // list that waited for the first clerk, or was put off until he answered,
    // would come back with nothing printed (or the busy message above).
    QCOMPARE(events, (QStringList{QStringLiteral("A asks, chooser shown: yes"),
                                  QStringLiteral("B done, printed: %1, chooser shown: yes").arg(layoutB),
                                  QStringLiteral("A answers, printed: %1").arg(layoutB),
                                  QStringLiteral("A done, printed: %1,FExtrConfirmSold").arg(layoutB)}));
    QVERIFY2(m_fx->dialogs().messages().isEmpty(), qPrintable(m_fx->dialogs().messages().join(" | ")));

    // Two runs, the second clerk's first; each read the period it wrote.
    QCOMPARE(m_fx->runner().count(), 2);
    const report::ReportRequest& runB = m_fx->runner().runs().at(0).request;
    const report::ReportRequest& runA = m_fx->runner().runs().at(1).request;
    QCOMPARE(runB.layout, layoutB);
    QCOMPARE(runA.layout, QStringLiteral("FExtrConfirmSold"));
    QCOMPARE(periodRead(runB), QStringLiteral("2011-11-30 2011-11-30"));
    QCOMPARE(periodRead(runA), QStringLiteral("2011-12-31 2011-12-31"));
    // Each clerk's rows were read with his own period: every row carries it.
    QCOMPARE(endsRead(runA), QStringList{"2011-12-31"});
    QCOMPARE(endsRead(runB), QStringList{"2011-11-30"});
    // The row keeps the last run's period; no session is left in a
    // transaction, no hourglass is left on.
    QCOMPARE(m_fx->column("select data_sf from data_list"), QStringList{"2011-12-31"});
    QCOMPARE(m_clerks->openTransactions(0), 0);
    QCOMPARE(m_clerks->openTransactions(1), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestListPeriodTwoClerks::otherClerkListsWhileWorkbookIsAsked()
{
    // The first clerk exports his list; while he names the workbook the
    // second lists his own period.
    const QString before = m_fx->dataList();
    m_clerks->setSharedRowWait(1, 3000);
    const QString file = m_fx->exportDir() + QStringLiteral("/Avansuri");
    m_fx->dialogs().answerFile(file);
    int openWhileAsked = -1;
    QString periodWhileAsked;
    QStringList messagesB;
    bool asked = false;
    m_fx->dialogs().whileAsked([&](const test::DialogCall& call) {
        if (call.kind != QLatin1String("saveFile") || asked)
            return;
        asked = true;
        // Nothing of his run is written or held while he is asked.
        openWhileAsked = m_clerks->openTransactions(0);
        periodWhileAsked = m_fx->dataList();
        m_clerks->as(1, [&] {
            formOf(1, "FZFNeplFurnDAvans", kEndB).BitBtn2->click();
            messagesB = m_fx->dialogs().messages();
        });
    });
    auto& a = formOf(0, "FZFNeplFurnDAvans", kEndA);
    a.chbxls->setChecked(true);
    const auto unchecked = qScopeGuard([&] { a.chbxls->setChecked(false); });
    a.BitBtn2->click();
    m_fx->dialogs().whileAsked({});

    QVERIFY(asked);
    QCOMPARE(openWhileAsked, 0);
    QCOMPARE(periodWhileAsked, before);
    QVERIFY2(messagesB.isEmpty(), qPrintable(messagesB.join(" | ")));
    QCOMPARE(m_fx->dialogs().messages(), QStringList{"Exportat in " + file + ".xlsx"});
    // The second clerk printed his period; the first clerk's workbook holds
    // the rows of his own.
    QCOMPARE(m_fx->runner().count(), 1);
    QCOMPARE(periodRead(m_fx->runner().lastRequest()), QStringLiteral("2011-11-30 2011-11-30"));
    QCOMPARE(endsRead(m_fx->runner().lastRequest()), QStringList{"2011-11-30"});
    const auto sheet = xlsx::Reader::readFirstSheet(file + ".xlsx");
    QVERIFY(sheet.size() > 1);
    const qsizetype endColumn = sheet.at(0).indexOf(QVariant(QStringLiteral("data_sf")));
    QVERIFY(endColumn >= 0);
    QStringList ends;
    for (size_t row = 1; row < sheet.size(); ++row) {
        const QString end = sheet.at(row).value(endColumn).toDate().toString(Qt::ISODate);
        if (!ends.contains(end))
            ends << end;
    }
    QCOMPARE(ends, QStringList{"2011-12-31"});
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
    // a period of its own: a year after the one the row holds
    const QDate heldEnd = QDate::fromString(m_fx->column("select data_sf from data_list").value(0), Qt::ISODate);
    QVERIFY(heldEnd.isValid());
    db::writePeriodRow(other, db::Params().set("data_sf", heldEnd.addYears(1), db::ParamType::Date));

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
    QCOMPARE(periodRead(m_fx->runner().lastRequest()), QStringLiteral("2011-11-30 2011-11-30"));
}

YRK_TEST_MAIN(TestListPeriodTwoClerks)
#include "tst_listperiodtwoclerks.moc"
