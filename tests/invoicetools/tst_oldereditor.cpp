// The same actions run from the older invoice editor: its own wording, its
// own reduction dialog and view, and its period list that moves to a copy.

#include "invoicetools/frmcopieredocf.h"
#include "invoicetools/reductions.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"
#include "toolsfixture.h"

#include <QLineEdit>
#include <QTest>

using namespace yrk;
using invoicetools::TfrmDocDimin;

class TstOlderEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void olderWording_data();
    void olderWording();
    void reductionRecomputesTheInvoice();
    void reductionsReceived();
    void copyMovesTheListToIt();

private:
    test::ToolsFixture m_fx;
};

// B300 is the black invoice, with a positive value, and R500 the red one, with a negative value.
// Reductions link the two, and the tests below take their amounts from here.
void TstOlderEditor::init()
{
    m_fx.startTools();
    // The date is part of the invoice's key: reductionsReceived repeats 2024-03-01 in its insert,
    // so the two must change together.
    m_fx.invoice("B300", 300, {}, {}, QDate(2024, 3, 1));
    m_fx.invoice("R500", -500);
}

void TstOlderEditor::cleanup()
{
    m_fx.stop();
}

// All rows use B300, which is positive and has none of the data these actions need, so each action
// is refused. The texts are compared exactly, including the space at the end of the first one.
void TstOlderEditor::olderWording_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("reduction of a black invoice") << "B300" << "Diminueaza"
                                                  << "Diminuarile se fac doar de pe facturi in rosu ! ";
    QTest::newRow("undoing a generation never made")
        << "B300" << "Anulare Generare Factura" << "Pozitiile acestei facturi nu au fost create prin generare";
    QTest::newRow("self-invoice outside the EU") << "B300" << "Autofacturare"
                                                 << "Functie permisa pentru facturi din Uniunea Europeana!!";
    QTest::newRow("no scanned document") << "B300" << "Vizualizare document scanat"
                                         << "Factura nu are completat numar document scanat";
}

void TstOlderEditor::olderWording()
{
    QFETCH(QString, nr);
    QFETCH(QString, id);
    QFETCH(QString, message);
    m_fx.openOlder(nr);
    // Makes sure the editor stands on the wanted invoice, since the action works on the current
    // one.
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), nr);
    m_fx.run(id);
    // Comparing the whole list also fails when a second message follows the expected one.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
}

void TstOlderEditor::reductionRecomputesTheInvoice()
{
    m_fx.openOlder("R500");
    m_fx.run("Diminueaza");
    auto* dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().existing("TfrmDoc_Dimin"));
    QVERIFY(dlg && dlg->isVisible());
    // The dialog must be registered under the older name alone; finding the other name would mean
    // that the newer editor's dialog had been opened.
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmDocDimin"));
    // Scheduled before runLookup, because the modal chooser holds that call until something closes
    // it.
    test::ToolsFixture::whenModal([] {
        auto* chooser = nomenclatures::nomenclatureForm("TfrmDoc_LookUp");
        QVERIFY(chooser->dataset()->locate("nr_doc", "B300"));
        chooser->setModalResult(ui::ModalResult::Ok);
    });
    dlg->dataset()->append();
    dlg->runLookup("nr_doc_negru");
    // The test does not enter this amount. Picking B300 fills in its full 300, which fits within
    // the 500 of R500.
    QCOMPARE(dlg->dataset()->value("val_dimin").toDouble(), 300.0);
    dlg->dataset()->post();
    // the older editor shows the reduced rest at once: -500 + 300
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), QStringLiteral("R500"));
    QCOMPARE(m_fx.editor()->dsCalcule->totals.valRest, -200.0);
}

void TstOlderEditor::reductionsReceived()
{
    // The reduction is a partial one, 120 out of 300, so the amount in the view cannot be mistaken
    // for the value of the invoice. The row is written from the red side and then looked up from
    // the black one.
    m_fx.exec("insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, "
              "nr_doc_negru, val_dimin) values ('2024-03-10', 'FactFI', 'R500', '2024-03-01', 'FactFI', 'B300', 120)");
    m_fx.openOlder("B300");
    m_fx.run("Este Diminuata");
    auto* view = nomenclatures::nomenclatureForm("TfrmDoc_Diminuate");
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->dataset()->recordCount(), 1);
    QCOMPARE(view->dataset()->value("val_dimin").toDouble(), 120.0);
}

void TstOlderEditor::copyMovesTheListToIt()
{
    m_fx.openOlder("B300");
    // The copy dialog is modal too, so its answers are arranged before the action that shows it.
    // The date is typed as text, day first.
    test::ToolsFixture::whenModal([] {
        auto* dlg = qobject_cast<invoicetools::TfrmCopiereDocF*>(
            ui::FormRegistry::instance().existing("TfrmCopiereDocF"));
        dlg->cxDateEdit1->setText("12.03.2024");
        dlg->cxTextEdit1->setText("B300N");
        dlg->setModalResult(ui::ModalResult::Ok);
    });
    m_fx.run("Negru");
    // On failure the messages themselves are printed, which tells why the copy was refused.
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    // The editor must move from B300 to the copy. The three records counted below are B300, R500
    // and B300N; a list narrowed to the copy would hold one.
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), QStringLiteral("B300N"));
    // the list is still the period's, the copy among its invoices
    QCOMPARE(m_fx.editor()->dsDoc->recordCount(), 3);
}

YRK_TEST_MAIN(TstOlderEditor)
#include "tst_oldereditor.moc"
