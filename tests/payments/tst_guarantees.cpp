// Guarantees withheld from an invoice and its several due dates: the VAT of
// a guarantee, the blocked list of the invoice on screen, the due dates kept
// only as posted, and the older editor's twins.
#include "docbase/documentaction.h"
#include "payments/frmgarantie.h"
#include "paymentsfixture.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace yrk;
using namespace yrk::test;

namespace {

// The type and the name are given separately and must agree. Some tests fetch an older twin
// through the newer twin's type, so one test body can serve both.
template <class F> F* form(const char* className)
{
    return ui::FormRegistry::instance().get<F>(QString::fromLatin1(className));
}

// A financial document the blocked list can point at.
void writeFinDoc(InvoiceFixture& f, const QString& nr)
{
    f.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                          "values ('2024-03-05', 'OP_PL', '%1', 'ALFA DISTRIBUTIE SRL', 'Lei', "
                          "1)")
               .arg(nr));
}

} // namespace

// Each test starts the fixture itself, because some need rows of their own before a form is shown;
// cleanup() stops it after each one.
class TstGuarantees : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { m_f.stopAll(); }

    void vatOfAGuarantee_data();
    void vatOfAGuarantee();
    void chosenRateRecomputesAtOnce();
    void blockedListShowsTheInvoiceOnScreen();
    void olderTwinDeletesABlockedRow();
    void dueDatesKeepOnlyPostedRows_data();
    void dueDatesKeepOnlyPostedRows();
    void olderEditorOpensTheOlderTwins();
    void scheduleAndDueDatesThroughTheirNavigators_data();
    void scheduleAndDueDatesThroughTheirNavigators();

private:
    PaymentsFixture m_f;
};

// The amount already includes the VAT, so the VAT is amount x rate / (100 + rate): 119 x 19 / 119
// = 19, and 100 x 9 / 109 = 8.2568, kept as 8.26. An empty tva marks the row whose post must be
// refused.
void TstGuarantees::vatOfAGuarantee_data()
{
    QTest::addColumn<double>("valoare");
    QTest::addColumn<double>("procent");
    QTest::addColumn<QString>("tva");
    QTest::newRow("19 %") << 119.0 << 19.0 << "19";
    QTest::newRow("0 %") << 119.0 << 0.0 << "0";
    QTest::newRow("9 %, rounded") << 100.0 << 9.0 << "8.26";
    // 2.625 x 5 / 105 = 0.125 exactly (the lower rate of the invoice's day)
    QTest::newRow("tie goes to even") << 2.625 << 5.0 << "0.12";
    // kept while typed; the table holds no such rate: not saved
    QTest::newRow("negative rate keeps the typed VAT") << 119.0 << -1.0 << "";
}

// The rate and the amount typed in either order give the same VAT, stored
// with the invoice's key.
void TstGuarantees::vatOfAGuarantee()
{
    QFETCH(double, valoare);
    QFETCH(double, procent);
    QFETCH(QString, tva);
    m_f.startWith();
    auto* g = form<payments::TfrmGarantie_>("TfrmGarantie_");
    g->follow(m_f.ctx().header, m_f.ctx().key());
    g->show();
    db::Dataset& ds = *g->dsDocScadentaGar;
    ds.append();
    ds.setValue(QStringLiteral("data_scadenta_gar"), QDate(2025, 3, 1));
    // A VAT of 7 is typed first, a figure none of the computed cases gives, so a VAT that was not
    // recomputed would be noticed.
    ds.setValue(QStringLiteral("val_mon_gar_tva"), 7);
    ds.setValue(QStringLiteral("proc_tva"), procent);
    // For the negative rate the 7 is typed again after the rate, so that the amount set next is
    // the step that has to leave it alone.
    if (procent < 0)
        ds.setValue(QStringLiteral("val_mon_gar_tva"), 7);
    // The amount comes last here: the rate is already in the row, and setting the amount must be
    // enough to work out the VAT.
    ds.setValue(QStringLiteral("val_mon_gar"), valoare);
    if (tva.isEmpty()) {
        QCOMPARE(ds.value(QStringLiteral("val_mon_gar_tva")).toDouble(), 7.0);
        try {
            ds.post();
            // Reached only if post() did not throw; the macro then fails the test and leaves it.
            QFAIL("a rate the table never held was saved");
        } catch (const db::DbError& e) {
            // Only the start of the message is compared, since the list of rates in force follows
            // it. The day named is the invoice's, 01.03.2024, not the guarantee's due date in
            // 2025.
            QVERIFY2(db::userMessage(e).startsWith(QStringLiteral(
                         "Cota de TVA -1% nu este in vigoare la data 01.03.2024 (nu apartine niciunei grupe); "
                         "cotele in vigoare la acea data: ")),
                     qPrintable(db::userMessage(e)));
        }
        // The refused row is still being edited after the failed post, so it is dropped before the
        // table is counted and the form closed.
        ds.cancel();
        QCOMPARE(m_f.rows(QStringLiteral("select count(*) from doc_scadenta_gar where nr_doc = 'T1'")),
                 QStringList{QStringLiteral("0")});
        g->close();
        return;
    }
    ds.post();
    // The test never sets the three key fields; finding them in the stored row shows that the form
    // filled them in from the invoice it follows.
    QCOMPARE(m_f.rows(QStringLiteral("select data_doc, tip_doc, nr_doc, val_mon_gar_tva from "
                                     "doc_scadenta_gar where nr_doc = 'T1'")),
             QStringList{QStringLiteral("2024-03-01|FactFI|T1|") + tva});
    g->close();
}

void TstGuarantees::chosenRateRecomputesAtOnce()
{
    m_f.startWith();
    m_f.exec(QStringLiteral("insert into doc_scadenta_gar (data_doc, tip_doc, "
                            "nr_doc, data_scadenta_gar, val_mon_gar, "
                            "proc_tva, val_mon_gar_tva) values ('2024-03-01', "
                            "'FactFI', 'T1', '2025-03-01', 119, 19, 19)"));
    // The scripted chooser takes the place of the rate window and needs its answer ready before
    // alegeTva() asks for it; otherwise the test would have no rate to pick.
    ScriptedChooser::install(QStringLiteral("TfrmTVA"));
    ScriptedChooser::answer(QStringLiteral("TfrmTVA"), QVariantMap{{QStringLiteral("proc_tva"), 9}});
    auto* g = form<payments::TfrmGarantie_>("TfrmGarantie_");
    g->follow(m_f.ctx().header, m_f.ctx().key());
    g->show();
    g->alegeTva();
    // Checked before the post, so the new VAT comes from the choice itself: 119 x 9 / 109 =
    // 9.8257, rounded to 9.83 in place of the stored 19.
    QCOMPARE(g->dsDocScadentaGar->value(QStringLiteral("val_mon_gar_tva")).toDouble(), 9.83);
    g->dsDocScadentaGar->post();
    QCOMPARE(m_f.value(QStringLiteral("select proc_tva || '/' || val_mon_gar_tva from "
                                      "doc_scadenta_gar where nr_doc = 'T1'")),
             QStringLiteral("9/9.83"));
    g->close();
}

void TstGuarantees::blockedListShowsTheInvoiceOnScreen()
{
    m_f.startWith();
    writeFinDoc(m_f, QStringLiteral("OP1"));
    // The only blocked guarantee belongs to another invoice, T2, while the form follows T1. The
    // list must therefore be empty, which it would not be if it were read without the invoice's
    // key.
    m_f.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                            "values ('2024-03-01', 'FactFI', 'T2', 'ALFA DISTRIBUTIE SRL', 'Lei', 1);"
                            "insert into gar_in_cont (data_doc_com, tip_doc_com, nr_doc_com, "
                            "data_doc_fin, tip_doc_fin, nr_doc_fin, "
                            "val_mon_gar) values ('2024-03-01', 'FactFI', 'T2', '2024-03-05', "
                            "'OP_PL', 'OP1', 50)"));
    auto* g = form<payments::TfrmGarantie_>("TfrmGarantie_");
    g->follow(m_f.ctx().header, m_f.ctx().key());
    g->show();
    QCOMPARE(g->dsGarInCont->recordCount(), 0);
    g->close();

    // This row is added while the form is closed. The second show() comes without a new follow(),
    // so showing alone must read the list again.
    m_f.exec(QStringLiteral("insert into gar_in_cont (data_doc_com, tip_doc_com, "
                            "nr_doc_com, data_doc_fin, tip_doc_fin, nr_doc_fin, "
                            "val_mon_gar) values ('2024-03-01', 'FactFI', 'T1', "
                            "'2024-03-05', 'OP_PL', 'OP1', 25)"));
    g->show();
    QCOMPARE(g->dsGarInCont->recordCount(), 1);
    // 25 is the amount of T1's row; 50 would mean that the row of T2 had been listed instead.
    QCOMPARE(g->dsGarInCont->value(QStringLiteral("val_mon_gar")).toDouble(), 25.0);
    g->close();
}

// The older twin lets the navigator remove a blocked guarantee, which the
// newer one only lists.
void TstGuarantees::olderTwinDeletesABlockedRow()
{
    m_f.startWith();
    writeFinDoc(m_f, QStringLiteral("OP1"));
    m_f.exec(QStringLiteral("insert into gar_in_cont (data_doc_com, tip_doc_com, "
                            "nr_doc_com, data_doc_fin, tip_doc_fin, nr_doc_fin, "
                            "val_mon_gar) values ('2024-03-01', 'FactFI', 'T1', "
                            "'2024-03-05', 'OP_PL', 'OP1', 25)"));
    auto* older = form<payments::TfrmGarantie>("TfrmGarantie");
    older->follow(m_f.ctx().header, m_f.ctx().key());
    older->show();
    QCOMPARE(older->dsGarInCont->recordCount(), 1);
    // Deleting needs no post: the row must be gone from the table as soon as this call returns, as
    // the count below confirms.
    older->dsGarInCont->deleteRecord();
    QCOMPARE(m_f.value(QStringLiteral("select count(*) from gar_in_cont where nr_doc_com = 'T1'")),
             QStringLiteral("0"));
    older->close();

    auto* newer = form<payments::TfrmGarantie_>("TfrmGarantie_");
    // The newer form's list is read-only before the form follows an invoice or is shown, so the
    // check needs no row.
    QVERIFY(newer->dsGarInCont->isReadOnly());
}

void TstGuarantees::dueDatesKeepOnlyPostedRows_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("newer") << "TfrmDataScadentaFurnizor";
    QTest::newRow("older") << "TfrmScadentaF";
}

void TstGuarantees::dueDatesKeepOnlyPostedRows()
{
    QFETCH(QString, className);
    m_f.startWith();
    // Both class names are fetched through the newer form's type, which lets the rest of the test
    // run unchanged for either.
    auto* f = ui::FormRegistry::instance().get<payments::TfrmDataScadentaFurnizor>(className);
    QVERIFY(f);
    f->follow(m_f.ctx().header, m_f.ctx().key());
    f->show();
    db::Dataset& ds = *f->dsDocScadenta;
    ds.append();
    ds.setValue(QStringLiteral("data_scadenta"), QDate(2024, 4, 1));
    ds.setValue(QStringLiteral("val_mon_scadenta"), 600);
    ds.post();
    // This second row gets a date but is never posted. Closing the form must throw it away rather
    // than save it, so one row is left after showing again.
    ds.append();
    ds.setValue(QStringLiteral("data_scadenta"), QDate(2024, 5, 1));
    f->close();
    f->show();
    QCOMPARE(ds.recordCount(), 1);
    // The row kept carries the invoice's type and number, which the test never typed; the form
    // supplied them.
    QCOMPARE(m_f.rows(QStringLiteral("select tip_doc, nr_doc, data_scadenta, val_mon_scadenta from "
                                     "doc_scadenta where nr_doc = 'T1'")),
             QStringList{QStringLiteral("FactFI|T1|2024-04-01|600")});
    f->close();
}

void TstGuarantees::olderEditorOpensTheOlderTwins()
{
    m_f.startWith();
    // The amount is written straight to the table, so the header must be refreshed before the
    // action runs; otherwise the form would not show the 119 expected below.
    m_f.exec(QStringLiteral("update doc set val_mon_gar = 119 where nr_doc = 'T1'"));
    m_f.ctx().header->refresh();
    // The name of the calling editor is what makes the same two actions open the older twins.
    m_f.ctx().formName = QStringLiteral("frmFurnizorFacturiInterne");
    QString shown;
    // The action blocks while its modal form is open, so the check is queued beforehand and runs
    // inside the form's own event loop. It must also close the form, or runAction() would not
    // return.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<payments::TfrmGarantie_*>(QApplication::activeModalWidget());
        if (w) {
            shown = w->objectName() + QLatin1Char(' ') + w->cxTextEdit1->text();
            w->close();
        }
    });
    docbase::runAction(QStringLiteral("Garantii"), m_f.ctx());
    QCOMPARE(shown, QStringLiteral("frmGarantie 119"));

    // This form is not modal: the action returns with the form still visible, so it can be checked
    // directly and closed afterwards.
    docbase::runAction(QStringLiteral("Scadente multiple"), m_f.ctx());
    auto* older = form<payments::TfrmScadentaF>("TfrmScadentaF");
    QVERIFY(older->isVisible());
    older->close();
}

YRK_TEST_MAIN(TstGuarantees)
void TstGuarantees::scheduleAndDueDatesThroughTheirNavigators_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("newer") << "TfrmDataScadentaFurnizor";
    QTest::newRow("older") << "TfrmScadentaF";
}

// The due dates and the guarantee schedule are typed through their
// navigators; the older blocked list deletes, edits, posts, cancels and
// refreshes, and takes no new rows.
void TstGuarantees::scheduleAndDueDatesThroughTheirNavigators()
{
    QFETCH(QString, className);
    m_f.startWith();
    auto* f = ui::FormRegistry::instance().get<payments::TfrmDataScadentaFurnizor>(className);
    f->follow(m_f.ctx().header, m_f.ctx().key());
    f->show();
    grid::Navigator* nav = f->grid->navigator();
    QVERIFY(nav && nav->isVisibleTo(f));
    // The button must put the dataset into editing before any value is set; the check below makes
    // sure the click did so, rather than the test calling append() itself.
    nav->button(grid::Navigator::Insert)->click();
    db::Dataset& ds = *f->dsDocScadenta;
    QVERIFY(ds.isEditing());
    ds.setValue(QStringLiteral("data_scadenta"), QDate(2024, 4, 1));
    ds.setValue(QStringLiteral("val_mon_scadenta"), 600);
    nav->button(grid::Navigator::Post)->click();
    QCOMPARE(m_f.rows(QStringLiteral("select data_scadenta, val_mon_scadenta from doc_scadenta where nr_doc = 'T1'")),
             QStringList{"2024-04-01|600"});
    f->close();

    // The guarantee form is picked to match the due dates form, older with older and newer with
    // newer, and both are handled through the newer type.
    auto* g =
        form<payments::TfrmGarantie_>(className == QLatin1String("TfrmScadentaF") ? "TfrmGarantie" : "TfrmGarantie_");
    g->follow(m_f.ctx().header, m_f.ctx().key());
    g->show();
    QVERIFY(g->gridGar->navigator()->isVisibleTo(g));
    // For the schedule only the presence of these three buttons is required; others may be there
    // too.
    for (auto b : {grid::Navigator::Insert, grid::Navigator::Delete, grid::Navigator::Post})
        QVERIFY(g->gridGar->navigator()->buttons().contains(b));
    if (className == QLatin1String("TfrmScadentaF")) {
        // The older blocked list is compared as a whole, in order, so an added Insert button would
        // fail the test as surely as a missing Delete.
        QCOMPARE(g->gridGarInCont->navigator()->buttons(),
                 (QList<grid::Navigator::Button>{grid::Navigator::Delete, grid::Navigator::Edit, grid::Navigator::Post,
                                                 grid::Navigator::Cancel, grid::Navigator::Refresh}));
    }
    g->close();
}

#include "tst_guarantees.moc"
