// Reductions: only a red invoice opens the dialog; the chooser lists the
// supplier's other documents with their rests; the amount proposed is the
// smaller of the two rests; a posted row is a doc_dimin row of the issuer
// and the day, and the black invoice's reduced figure follows it.

#include "core/globals.h"
#include "invoices/tools/reductions.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"
#include "toolsfixture.h"

#include <QTest>

using namespace yrk;
using invoicetools::TfrmDocDimin;

class TstReductions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void onlyARedInvoiceIsReduced_data();
    void onlyARedInvoiceIsReduced();
    void chooserListsTheSupplierDocuments_data();
    void chooserListsTheSupplierDocuments();
    void chooserRestIsTheCurrentRest_data();
    void chooserRestIsTheCurrentRest();
    void proposedAmountIsTheSmallerRest_data();
    void proposedAmountIsTheSmallerRest();
    void chooserClosedWithoutOkChangesNothing();
    void exchangeDifferenceAccountFillsBothParts();
    void secondRowProposesWhatIsLeft();
    void olderDialogRecomputesAfterEveryChange();
    void reductionsReceivedByAnInvoice();

private:
    TfrmDocDimin* openDialog();
    // Adds a row and picks `nrNegru` in the chooser (nothing: Cancel); the
    // chooser's document numbers in order are returned.
    QStringList pick(TfrmDocDimin* dlg, const QString& nrNegru);

    test::ToolsFixture m_fx;
};

void TstReductions::init()
{
    m_fx.startTools();
    // Black invoices still owed 300 and 800, one settled, one cancelled, one
    // of another supplier; the red invoice of -500.
    m_fx.invoice("B300", 300, {}, {}, QDate(2024, 3, 1));
    m_fx.invoice("B800", 800, {}, {}, QDate(2024, 3, 2));
    m_fx.invoice("B0", 0, {}, {}, QDate(2024, 3, 3));
    m_fx.invoice("ANULATA", 900, "data_anulare", "'2024-03-04'", QDate(2024, 3, 4));
    m_fx.invoice("R500", -500);
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, val_mon) "
              "values ('2024-03-05', 'FactFI', 'ALT', 'ALT FURNIZOR SRL', 700)");
}

void TstReductions::cleanup()
{
    m_fx.stop();
}

TfrmDocDimin* TstReductions::openDialog()
{
    m_fx.open("R500");
    m_fx.run("Diminueaza");
    auto* dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().existing("TfrmDocDimin"));
    return dlg;
}

QStringList TstReductions::pick(TfrmDocDimin* dlg, const QString& nrNegru)
{
    QStringList listed;
    test::ToolsFixture::whenModal([&] {
        auto* chooser = nomenclatures::nomenclatureForm(dlg->lookupClass());
        QVERIFY(chooser && chooser->isVisible());
        db::Dataset& ds = *chooser->dataset();
        for (int row = 0; row < ds.recordCount(); ++row)
            listed << ds.textAt(row, ds.field("nr_doc").index()) + u'=' + ds.textAt(row, ds.field("rest").index());
        if (nrNegru.isEmpty() || !ds.locate("nr_doc", nrNegru)) {
            chooser->setModalResult(ui::ModalResult::Cancel);
            return;
        }
        chooser->setModalResult(ui::ModalResult::Ok);
    });
    dlg->dataset()->append();
    dlg->runLookup("nr_doc_negru");
    return listed;
}

void TstReductions::onlyARedInvoiceIsReduced_data()
{
    QTest::addColumn<double>("valMon");
    QTest::newRow("total 0") << 0.0;
    QTest::newRow("black invoice") << 250.0;
}

void TstReductions::onlyARedInvoiceIsReduced()
{
    QFETCH(double, valMon);
    m_fx.invoice("X", valMon);
    m_fx.open("X");
    // the header is read again even when refused: a total changed meanwhile shows
    m_fx.exec("update doc set obs_txt = 'schimbat' where nr_doc = 'X'");
    m_fx.run("Diminueaza");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Diminuarile se fac doar de pe facturi in rosu! "});
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmDocDimin"));
    QCOMPARE(m_fx.editor()->dsDoc->value("obs_txt").toString(), QStringLiteral("schimbat"));
}

void TstReductions::chooserListsTheSupplierDocuments_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QStringList>("listed");
    // the newer chooser shows every current rest, also 0; the older only what is owed
    QTest::newRow("newer") << false << QStringList{"B300=300.00", "B800=800.00", "B0=0.00"};
    QTest::newRow("older") << true << QStringList{"B300=300.00", "B800=800.00"};
}

void TstReductions::chooserListsTheSupplierDocuments()
{
    QFETCH(bool, older);
    QFETCH(QStringList, listed);
    TfrmDocDimin* dlg = nullptr;
    if (older) {
        m_fx.open("R500");
        dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().get("TfrmDoc_Dimin"));
        dlg->setRedInvoice(m_fx.editor()->context());
        dlg->show();
    } else {
        dlg = openDialog();
    }
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(pick(dlg, QString()), listed);
}

void TstReductions::chooserRestIsTheCurrentRest_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QStringList>("listed");
    // BL is valued by its lines (1,190.00), BR was paid and 100 refunded, BG
    // was paid with its guarantee
    QTest::newRow("newer") << false << QStringList{"B300=300.00", "B800=800.00", "B0=0.00",
                                                   "BL=1190.00",  "BR=100.00",   "BG=0.00"};
    QTest::newRow("older") << true << QStringList{"B300=300.00", "B800=800.00", "BL=1190.00", "BR=100.00"};
}

// Both choosers read the rest the rest lists and the company's truth read:
// a black invoice valued by its lines is owed its lines, a refund owes
// again, a guarantee payment settles; a reduction of the invoice valued by
// its lines leaves the truth holding, with its rest lowered.
void TstReductions::chooserRestIsTheCurrentRest()
{
    QFETCH(bool, older);
    QFETCH(QStringList, listed);
    const QString f = test::ToolsFixture::kFurnizor;
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) values "
              "('2024-03-06', 'FactFI', 'BL', '"
              + f
              + "', 'Lei', 1, null), "
                "('2024-03-07', 'FactFI', 'BR', '"
              + f
              + "', 'Lei', 1, 500), "
                "('2024-03-08', 'FactFI', 'BG', '"
              + f
              + "', 'Lei', 1, 600), "
                "('2024-03-08', 'OP_PL', 'P1', '"
              + f
              + "', 'Lei', 1, 1100), "
                "('2024-03-09', 'OP_INC', 'I1', '"
              + f + "', 'Lei', 1, 100)");
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-06', 'FactFI', 'BL', 1, 'Transport marfa intern', 'ORE', 1, 1000, 19)");
    m_fx.exec("insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
              "val_fin, val_com, da_nu_garantie) values "
              "('2024-03-08', 'OP_PL', 'P1', '2024-03-07', 'FactFI', 'BR', 500, 500, false), "
              "('2024-03-08', 'OP_PL', 'P1', '2024-03-08', 'FactFI', 'BG', 500, 500, false), "
              "('2024-03-08', 'OP_PL', 'P1', '2024-03-08', 'FactFI', 'BG', 100, 100, true), "
              "('2024-03-09', 'OP_INC', 'I1', '2024-03-07', 'FactFI', 'BR', 100, 100, false)");
    TfrmDocDimin* dlg = nullptr;
    if (older) {
        m_fx.open("R500");
        dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().get("TfrmDoc_Dimin"));
        dlg->setRedInvoice(m_fx.editor()->context());
        dlg->show();
    } else {
        dlg = openDialog();
    }
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(pick(dlg, older ? QString() : QStringLiteral("BL")), listed);
    if (older)
        return;
    db::Dataset& ds = *dlg->dataset();
    QCOMPARE(ds.value("val_dimin").toDouble(), 500.0);
    ds.post();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    QCOMPARE(m_fx.rows("select nr_doc, rest_mon_com from view_doc_com_rest_curent where nr_doc in ('BL', 'R500') "
                       "order by nr_doc"),
             (QStringList{"BL|690.00", "R500|0.00"}));
    QCOMPARE(m_fx.value("select count(*) from inv_plata_peste_valoare"), QStringLiteral("0"));
}

void TstReductions::proposedAmountIsTheSmallerRest_data()
{
    QTest::addColumn<QString>("negru");
    QTest::addColumn<double>("propus");
    QTest::addColumn<QString>("setup");
    QTest::newRow("black rest 300") << "B300" << 300.0 << QString();
    QTest::newRow("black rest 800") << "B800" << 500.0 << QString();
    // the red invoice's rest is the one its editor shows: 200 of the 500
    // are already scheduled to come back
    QTest::newRow("red invoice with a scheduled refund")
        << "B800" << 300.0 << "update doc set val_mon_inc_previz = 200 where nr_doc = 'R500'";
    // a red invoice charged in reverse, -595 of which VAT -95, gives back
    // its base only (the VAT is the buyer's to declare): 500, its VAT taken
    // off once
    QTest::newRow("red invoice charged in reverse")
        << "B800" << 500.0
        << "update doc set tip_doc_fel = 'Taxare Inversa', val_mon = -595, val_mon_tva = -95 where nr_doc = 'R500'";
}

void TstReductions::proposedAmountIsTheSmallerRest()
{
    QFETCH(QString, negru);
    QFETCH(double, propus);
    QFETCH(QString, setup);
    if (!setup.isEmpty())
        m_fx.exec(setup);
    TfrmDocDimin* dlg = openDialog();
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(dlg->dataset()->recordCount(), 0);
    pick(dlg, negru);
    db::Dataset& ds = *dlg->dataset();
    QCOMPARE(ds.value("nr_doc_negru").toString(), negru);
    QCOMPARE(ds.value("val_dimin").toDouble(), propus);
    QCOMPARE(ds.value("emitent").toString(), QStringLiteral("YRK"));
    ds.post();
    QVERIFY2(m_fx.dialogs().messages().isEmpty(), qPrintable(m_fx.dialogs().messages().join('\n')));
    QCOMPARE(m_fx.rows("select data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, nr_doc_negru, val_dimin, "
                       "data_repartizare, data_crono, emitent from doc_dimin where nr_doc_rosu = 'R500'"),
             QStringList{QStringLiteral("2024-03-10|FactFI|R500|%1|%2|%3|2024-03-15|2024-03-15 10:30:00|YRK")
                             .arg(negru == "B300" ? "2024-03-01" : "2024-03-02", negru, QString::number(propus))});
    // the server keeps both figures; the newer dialog leaves the editor as it was
    QCOMPARE(m_fx.value("select val_mon_dimin_negru from doc where nr_doc = '" + negru + "'"), QString::number(propus));
    QCOMPARE(m_fx.value("select val_mon_dimin_rosu from doc where nr_doc = 'R500'"), QString::number(propus));
    QCOMPARE(core::gRestDePlata, negru == "B300" ? 300.0 : 800.0);
    QCOMPARE(core::gNumeAplicatie, QStringLiteral("Furnizor"));
}

void TstReductions::chooserClosedWithoutOkChangesNothing()
{
    TfrmDocDimin* dlg = openDialog();
    pick(dlg, QString());
    db::Dataset& ds = *dlg->dataset();
    QVERIFY(ds.value("nr_doc_negru").isNull());
    QVERIFY(ds.value("val_dimin").isNull());
    ds.cancel();
    QCOMPARE(m_fx.value("select count(*) from doc_dimin where nr_doc_rosu = 'R500'"), QStringLiteral("0"));
}

void TstReductions::exchangeDifferenceAccountFillsBothParts()
{
    TfrmDocDimin* dlg = openDialog();
    pick(dlg, "B300");
    QStringList offered;
    test::ToolsFixture::whenModal([&] {
        auto* picker = nomenclatures::nomenclatureForm("TfrmCont_fix_spec");
        QVERIFY(picker && picker->isVisible());
        db::Dataset& ds = *picker->dataset();
        for (int r = 0; r < ds.recordCount(); ++r)
            offered << ds.textAt(r, ds.field("functionalitate_conts").index());
        QVERIFY(ds.locate("functionalitate_conts", "Diferente de curs nefavorabile"));
        picker->setModalResult(ui::ModalResult::Ok);
    });
    dlg->runLookup("conta_dif_curs");
    QCOMPARE(offered, (QStringList{"Diferente de curs favorabile", "Diferente de curs nefavorabile"}));
    QCOMPARE(dlg->dataset()->value("conts_dif_curs").toString(), QStringLiteral("665"));
    QCOMPARE(dlg->dataset()->value("conta_dif_curs").toString(), QStringLiteral("665"));
}

// The rows posted since the dialog opened count: after 300 of the 500 are
// set off, 200 are left to propose, not 500 again.
void TstReductions::secondRowProposesWhatIsLeft()
{
    TfrmDocDimin* dlg = openDialog();
    pick(dlg, "B300");
    dlg->dataset()->post();
    pick(dlg, "B800");
    QCOMPARE(dlg->dataset()->value("val_dimin").toDouble(), 200.0);
    dlg->dataset()->post();
    // nothing is left: a third row proposes 0
    pick(dlg, "B800");
    QCOMPARE(dlg->dataset()->value("val_dimin").toDouble(), 0.0);
    dlg->dataset()->cancel();
    QCOMPARE(m_fx.value("select val_mon_dimin_rosu from doc where nr_doc = 'R500'"), QStringLiteral("500"));
}

void TstReductions::olderDialogRecomputesAfterEveryChange()
{
    m_fx.open("R500");
    auto* dlg = qobject_cast<TfrmDocDimin*>(ui::FormRegistry::instance().get("TfrmDoc_Dimin"));
    dlg->setRedInvoice(m_fx.editor()->context());
    int recalculari = 0;
    dlg->afterChange = [&] { ++recalculari; };
    dlg->show();
    QCOMPARE(dlg->lookupClass(), QStringLiteral("TfrmDoc_LookUp"));
    pick(dlg, "B800");
    QCOMPARE(dlg->dataset()->value("val_dimin").toDouble(), 500.0);
    dlg->dataset()->post();
    QCOMPARE(recalculari, 1);
    dlg->dataset()->deleteRecord();
    QCOMPARE(recalculari, 2);
    QCOMPARE(m_fx.value("select val_mon_dimin_negru from doc where nr_doc = 'B800'"), QStringLiteral("0"));
}

void TstReductions::reductionsReceivedByAnInvoice()
{
    m_fx.invoice("R100", -100, {}, {}, QDate(2024, 3, 12));
    m_fx.exec("insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, "
              "nr_doc_negru, val_dimin) values "
              "('2024-03-12', 'FactFI', 'R100', '2024-03-02', 'FactFI', 'B800', 100), "
              "('2024-03-10', 'FactFI', 'R500', '2024-03-02', 'FactFI', 'B800', 400), "
              "('2024-03-10', 'FactFI', 'R500', '2024-03-01', 'FactFI', 'B300', 50)");
    m_fx.open("B800", QDate(2024, 3, 2));
    m_fx.run("Este Diminuata");
    auto* view = nomenclatures::nomenclatureForm("TfrmDocDiminuate");
    QVERIFY(view->isVisible());
    db::Dataset& ds = *view->dataset();
    QStringList rows;
    for (int r = 0; r < ds.recordCount(); ++r)
        rows << ds.textAt(r, ds.field("nr_doc_rosu").index()) + u'=' + ds.textAt(r, ds.field("val_dimin").index());
    QCOMPARE(rows, (QStringList{"R500=400", "R100=100"}));
    QStringList captions;
    for (int c : view->grid()->visibleColumnsInViewOrder())
        captions << view->grid()->column(c).caption;
    QCOMPARE(captions, (QStringList{"DataDocRosu", "TipDocRosu", "NrDocRosu", "ValDimin"}));
    // the editor's rest counts the reductions received
    QCOMPARE(m_fx.editor()->dsCalcule->totals.valRest, 300.0);
}

YRK_TEST_MAIN(TstReductions)
#include "tst_reductions.moc"
