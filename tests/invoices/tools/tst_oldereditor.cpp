// The same actions run from the older invoice editor: its own wording, its
// own reduction dialog and view, and its period list that moves to a copy.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "invoices/tools/frmcopieredocf.h"
#include "invoices/tools/pricetools.h"
#include "invoices/tools/reductions.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"
#include "toolsfixture.h"
#include <QPushButton>

#include <QLineEdit>
#include <QTest>

using namespace yrk;
using invoicetools::TfrmDocDimin;

// Runs actions of the older invoice editor through the shared fixture and checks what they leave
// behind: messages, table rows, the editor's current invoice and its rest. Invoices are put in the
// database first, then openOlder shows one and run starts an action by its caption. Where a modal
// dialog has to be answered, the answer is handed to whenModal before the call that opens the
// dialog. Dialogs and views that stay open are fetched by their registered names and driven
// directly.
class TstOlderEditor : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so the four
    // rows of olderWording each start from fresh invoices.
    void init();
    void cleanup();

    void olderWording_data();
    void olderWording();
    void reductionRecomputesTheInvoice();
    void reductionStaysOnItsRedInvoice();
    void reductionsReceived();
    void copyMovesTheListToIt();
    void pricesOnTheInvoiceAndItsReceipt();

private:
    test::ToolsFixture m_fx;
};

// B300 is black, 300 owed, dated 1 March; R500 is red and takes the fixture's default day, which
// the row inserted in reductionsReceived has to repeat as 2024-03-10.
void TstOlderEditor::init()
{
    m_fx.startTools();
    m_fx.invoice("B300", 300, {}, {}, QDate(2024, 3, 1));
    m_fx.invoice("R500", -500);
}

// Qt Test also calls this after a failed check has left the test early, so the tests need no stop
// of their own.
void TstOlderEditor::cleanup()
{
    m_fx.stop();
}

// The texts are compared exactly, spaces included: the older refusal of a reduction reads "rosu !
// " where the newer one reads "rosu! ".
void TstOlderEditor::olderWording_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("reduction of a black invoice") << "B300"
                                                  << "Diminueaza"
                                                  << "Diminuarile se fac doar de pe facturi in rosu ! ";
    QTest::newRow("undoing a generation never made") << "B300"
                                                     << "Anulare Generare Factura"
                                                     << "Pozitiile acestei facturi nu au fost create prin generare";
    QTest::newRow("self-invoice outside the EU") << "B300"
                                                 << "Autofacturare"
                                                 << "Functie permisa pentru facturi din Uniunea Europeana!!";
    QTest::newRow("no scanned document") << "B300"
                                         << "Vizualizare document scanat"
                                         << "Factura nu are completat numar document scanat";
}

void TstOlderEditor::olderWording()
{
    QFETCH(QString, nr);
    QFETCH(QString, id);
    QFETCH(QString, message);
    m_fx.openOlder(nr);
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), nr);
    m_fx.run(id);
    // Comparing the whole list also fails the test when a second message follows the expected one.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
}

void TstOlderEditor::reductionRecomputesTheInvoice()
{
    m_fx.openOlder("R500");
    m_fx.run("Diminueaza");
    auto* dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().existing("TfrmDoc_Dimin"));
    QVERIFY(dlg && dlg->isVisible());
    // Both dialogs are the same C++ class, so the cast above would accept either; only the
    // registered name tells that the older one opened.
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmDocDimin"));
    test::ToolsFixture::whenModal([] {
        auto* chooser = nomenclatures::nomenclatureForm("TfrmDoc_LookUp");
        QVERIFY(chooser->dataset()->locate("nr_doc", "B300"));
        chooser->setModalResult(ui::ModalResult::Ok);
    });
    dlg->dataset()->append();
    dlg->runLookup("nr_doc_negru");
    // The proposal is the smaller of the two rests: R500 can give 500, B300 is owed 300, so 300.
    QCOMPARE(dlg->dataset()->value("val_dimin").toDouble(), 300.0);
    dlg->dataset()->post();
    // the older editor shows the reduced rest at once: -500 + 300
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), QStringLiteral("R500"));
    QCOMPARE(m_fx.editor()->dsCalcule->totals.valRest, -200.0);
}

// Walking the older editor's list while the dialog is open does not move the
// dialog: its rows stay those of the red invoice it was opened on.
void TstOlderEditor::reductionStaysOnItsRedInvoice()
{
    m_fx.openOlder("R500");
    m_fx.run("Diminueaza");
    auto* dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().existing("TfrmDoc_Dimin"));
    QVERIFY(dlg && dlg->isVisible());
    // Moves the editor off R500 with the dialog still open; a dialog that followed the editor
    // would now write B300 as the red invoice.
    m_fx.editor()->dsDoc->locate("nr_doc", "B300");
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), QStringLiteral("B300"));
    m_fx.invoice("B50", 50, {}, {}, QDate(2024, 3, 2));
    test::ToolsFixture::whenModal([] {
        auto* chooser = nomenclatures::nomenclatureForm("TfrmDoc_LookUp");
        QVERIFY(chooser->dataset()->locate("nr_doc", "B50"));
        chooser->setModalResult(ui::ModalResult::Ok);
    });
    dlg->dataset()->append();
    dlg->runLookup("nr_doc_negru");
    dlg->dataset()->post();
    // The red number proves the row stayed with R500, and 50 is the smaller of the rests 500 and
    // 50.
    QCOMPARE(m_fx.rows("select nr_doc_rosu, nr_doc_negru, val_dimin from doc_dimin where nr_doc_negru = 'B50'"),
             QStringList{"R500|B50|50"});
}

void TstOlderEditor::reductionsReceived()
{
    // The black key must repeat B300's own day, 2024-03-01, because documents are keyed by day,
    // type and number together.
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
    const int before = m_fx.editor()->dsDoc->recordCount();
    test::ToolsFixture::whenModal([] {
        auto* dlg =
            qobject_cast<invoicetools::TfrmCopiereDocF*>(ui::FormRegistry::instance().existing("TfrmCopiereDocF"));
        dlg->cxDateEdit1->setText("12.03.2024");
        dlg->cxTextEdit1->setText("B300N");
        dlg->setModalResult(ui::ModalResult::Ok);
    });
    m_fx.run("Negru");
    // Checked before the position, so that a refused copy fails with its own message as the
    // explanation.
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    QCOMPARE(m_fx.editor()->dsDoc->value("nr_doc").toString(), QStringLiteral("B300N"));
    // the list is still the period's, the copy among its invoices
    QCOMPARE(m_fx.editor()->dsDoc->recordCount(), before + 1);
}

// The older editor's price change: no lock-date test, the whole positions in
// the work table, the receipt named in the message.
void TstOlderEditor::pricesOnTheInvoiceAndItsReceipt()
{
    // The lock date falls after B300's day, 1 March, so a lock test would have something to refuse
    // here.
    core::gDataCoContabilitate = QDate(2024, 4, 1);
    // N7 is tied to B300 twice: its position names position 1 of B300 in the _initial columns, and
    // doc_creare names B300 as its source document.
    m_fx.exec(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values
 ('2024-03-01', 'FactFI', 'B300', 1, 'Mouse Nordica fara fir', 3, 100);
insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-03-01', 'NIR', 'N7', 'TEST FURNIZOR SRL');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values ('2024-03-01', 'NIR', 'N7', 1, 'Mouse Nordica fara fir', 3, 100, '2024-03-01', 'FactFI', 'B300', 1);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values ('2024-03-01', 'NIR', 'N7', '2024-03-01', 'FactFI', 'B300');
)");
    m_fx.openOlder("B300");
    // Filled inside the callback but compared after run, because a failing QCOMPARE returns only
    // from the function it stands in.
    QString current;
    test::ToolsFixture::whenModal([&] {
        auto* dlg =
            qobject_cast<invoicetools::TfrmModif_pret*>(ui::FormRegistry::instance().existing("TfrmModif_pret"));
        db::Dataset& ds = *dlg->dsConvPret;
        current = ds.value("pret_actual").toString();
        ds.edit();
        ds.setValue("pret_nou", 90.5);
        // Clicking the button, instead of setting a modal result, runs the dialog's own OK
        // handling; the edited row has not been posted at this point.
        dlg->btnOk->click();
    });
    m_fx.run("Modificare Pret in cascada pe NIR-uri generate");
    QCOMPARE(current, QStringLiteral("100"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-au modificat preturile pe NIR N7"});
    // Position 1 of both documents must go from 100 to 90.5; sorting by type puts FactFI before
    // NIR.
    QCOMPARE(m_fx.rows("select tip_doc, pret from doc_poz where scv = 1 and nr_doc in ('B300', 'N7') order by tip_doc"),
             (QStringList{"FactFI|90.5", "NIR|90.5"}));
    QCOMPARE(core::dmYRK->pgConn->scalar("select count(*) from temp_factfi").toInt(), 1);
}

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included here, after
// the class.
YRK_TEST_MAIN(TstOlderEditor)
#include "tst_oldereditor.moc"
