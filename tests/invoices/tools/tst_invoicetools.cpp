// The invoice tools: the self-invoice, the value at sale price, the scanned
// document, the price raise and the price cascade to the goods receipts, the
// propagation to delivery notes, the articles of an internal order, the
// goods-invoice links and the replacement of an article.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "invoices/frmemitnir.h"
#include "invoices/tools/goodslinks.h"
#include "invoices/tools/pricetools.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"
#include "toolsfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yrk;

// Each test starts from invoice F1 with a goods line and a transport line, adds the documents its
// tool needs, and opens F1 only then, so that the editor loads them. Tools that show a dialog are
// answered by a step armed before run().
class TstInvoiceTools : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selfInvoiceOnlyFromTheEuropeanUnion();
    void selfInvoiceNeedsANumber();
    void selfInvoiceGenerated();
    void valueAtSalePrice_data();
    void valueAtSalePrice();
    void scannedDocument_data();
    void scannedDocument();
    void raiseByPercentage_data();
    void raiseByPercentage();
    void cascadeRefusedBeforeTheLockDate_data();
    void cascadeRefusedBeforeTheLockDate();
    void cascadeCarriesNewPricesToTheReceipt();
    void propagationToDeliveryNotes();
    void articlesOfTheInternalOrder();
    void goodsInvoiceLinks();
    void articleReplacement_data();
    void articleReplacement();

private:
    // Position number and price of each line of a document, as "1|10". Only the number is matched,
    // so it must be unique among the documents of a test.
    QStringList prices(const QString& nr)
    {
        return m_fx.rows("select scv, pret from doc_poz where nr_doc = '" + nr + "' order by scv");
    }

    test::ToolsFixture m_fx;
};

void TstInvoiceTools::init()
{
    m_fx.startTools();
    m_fx.invoice("F1", 1000);
    // The two lines differ where the tools do: the goods carry 19% VAT and an adaos of 5, the
    // transport a rate of 0 and no adaos. Together they are worth 2 x 10 + 1 x 100 = 120.
    m_fx.exec(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, adaos, conts) values
 ('2024-03-10', 'FactFI', 'F1', 1, 'Mouse Nordica fara fir', 'BUC', 2, 10, 19, 5, '371'),
 ('2024-03-10', 'FactFI', 'F1', 2, 'Transport marfa intern', 'ORE', 1, 100, 0, null, '628');
)");
    // A global outlives a single test, so a lock date left by an earlier one is cleared here.
    core::gDataCoContabilitate = QDate();
}

void TstInvoiceTools::cleanup()
{
    m_fx.stop();
}

// ------------------------------------------------------------------ self-invoice

void TstInvoiceTools::selfInvoiceOnlyFromTheEuropeanUnion()
{
    // F1 is opened as written, without da_nu_ue set, which is what the tool refuses.
    m_fx.open("F1");
    m_fx.run("Autofacturare");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Functie permisa pentru facturi din Uniunea Europeana!"});
    // refused before a number is taken
    QCOMPARE(m_fx.value("select count(*) from serie_doc where tip_doc = 'FactCI'"), QStringLiteral("0"));
}

void TstInvoiceTools::selfInvoiceNeedsANumber()
{
    // With the mark set, the refusal for invoices outside the European Union no longer applies and
    // the dialog comes up.
    m_fx.exec("update doc set da_nu_ue = true where nr_doc = 'F1'");
    // the demo holds a self-invoice of its own (AF-1201): none is added
    const QString selfInvoices =
        m_fx.value("select count(*) from doc where tip_doc = 'FactCI' and partener = (select eu from eu)");
    m_fx.open("F1");
    test::ToolsFixture::whenModal([] {
        auto& dlg = invoices::emitNir();
        // The dialog opens with a number already proposed, so it has to be emptied to reach the
        // refusal.
        dlg.nr_nir->clear();
        dlg.setModalResult(ui::ModalResult::Ok);
    });
    m_fx.run("Autofacturare");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Numar document necompletat!"});
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'FactCI' and partener = (select eu from eu)"),
             selfInvoices);
}

void TstInvoiceTools::selfInvoiceGenerated()
{
    // The operator is changed from the YRK that invoice() writes, so the self-invoice shows
    // whether it takes the operator from the invoice.
    m_fx.exec("update doc set da_nu_ue = true, operator = 'OPERATOR2' where nr_doc = 'F1'");
    m_fx.open("F1");
    QStringList proposed;
    test::ToolsFixture::whenModal([&] {
        auto& dlg = invoices::emitNir();
        // Read while the dialog is still open: isVisible() on the date box would give false once
        // its window is closed.
        proposed << dlg.nr_nir->text() << dlg.data_doc->date().toString(Qt::ISODate)
                 << QString::number(dlg.data_doc->isVisible());
        dlg.setModalResult(ui::ModalResult::Ok);
    });
    m_fx.run("Autofacturare");
    // The proposal is the number 1 and the invoice's own date, in a date box that is shown.
    QCOMPARE(proposed, (QStringList{"1", "2024-03-10", "1"}));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a generat Factura Client 1"});
    // the self-invoices to the own company beside the demo's AF-1201; the
    // VAT: the goods' 2 x 10.00 at their 19% = 3.80, the transport's 100.00,
    // stating no rate (nor does the header), at the standard 19% of
    // 10.03.2024 = 19.00, as the purchase journal prints an EU invoice's VAT:
    // 22.80 on the base of 120
    QCOMPARE(m_fx.rows("select d.nr_doc, d.data_doc, d.tip_doc_fel, d.partener = e.eu, d.emitent, d.operator, "
                       "d.val_mon_marfa, d.val_mon_tva from doc d cross join eu e "
                       "where d.tip_doc = 'FactCI' and d.partener = e.eu and d.nr_doc <> 'AF-1201'"),
             QStringList{"1|2024-03-10|Autofacturare|t|YRK|OPERATOR2|120|22.8"});
    // The self-invoice must also be linked to its source, F1, and to nothing else.
    QCOMPARE(m_fx.rows("select c.nr_doc_sursa from doc_creare c join doc d on d.data_doc = c.data_doc and "
                       "d.tip_doc = c.tip_doc and d.nr_doc = c.nr_doc where c.tip_doc = 'FactCI' and "
                       "d.partener = (select eu from eu) and d.nr_doc <> 'AF-1201'"),
             QStringList{"F1"});
}

// ------------------------------------------------------------------ small tools

void TstInvoiceTools::valueAtSalePrice_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("shown");
    // (2 x 10 + 5) x 1.19 + 1 x 100
    QTest::newRow("two positions") << "F1"
                                   << "129.75";
    QTest::newRow("no positions") << "F0"
                                  << "0";
}

void TstInvoiceTools::valueAtSalePrice()
{
    QFETCH(QString, nr);
    QFETCH(QString, shown);
    // Written for both data rows, though only the second opens it. An invoice without positions
    // must show 0, not an empty text.
    m_fx.invoice("F0", 0);
    m_fx.open(nr);
    m_fx.run("Valoare factura in pret vinzare");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{shown});
}

void TstInvoiceTools::scannedDocument_data()
{
    QTest::addColumn<QString>("nrScanat");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("opened");
    QTest::newRow("no scanned number") << ""
                                       << "Factura nu are completat numarul de document scanat!"
                                       << "";
    // The stored name ends in .TXT, while the only file in the folder is SCAN01.tif. The extension
    // is therefore replaced whatever its case, and the rest of the name kept.
    QTest::newRow("upper-case .TXT opens the .tif") << "SCAN01.TXT"
                                                    << ""
                                                    << "SCAN01.tif";
    // The replacement happens here too, but there is no SCAN02.tif, so nothing is opened.
    QTest::newRow("file missing") << "SCAN02.txt"
                                  << "Document scanat inexistent!"
                                  << "";
}

void TstInvoiceTools::scannedDocument()
{
    QFETCH(QString, nrScanat);
    QFETCH(QString, message);
    QFETCH(QString, opened);
    // The folder is deleted when this object goes out of scope, so it has to live until the action
    // has run and been checked.
    QTemporaryDir folder;
    QFile f(folder.filePath("SCAN01.tif"));
    // An empty file is enough, as the test looks only at which file the program asks to open.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    m_fx.exec("update config_yrk set path_doc_scanat = '" + folder.path() + "'");
    // The empty test value becomes SQL null, not an empty text.
    m_fx.exec("update doc set nr_doc_scanat = " + (nrScanat.isEmpty() ? QString("null") : "'" + nrScanat + "'")
              + " where nr_doc = 'F1'");
    m_fx.open("F1");
    m_fx.run("Vizualizare document scanat");
    QCOMPARE(m_fx.dialogs().messages(), message.isEmpty() ? QStringList{} : QStringList{message});
    // The fixture's shell keeps the calls made to it, so the test can see what would have been
    // opened.
    const auto& calls = m_fx.ui().shell().calls();
    // Checked before the first call is read below: a failed QCOMPARE leaves the test, so calls[0]
    // is reached only when it exists.
    QCOMPARE(calls.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) {
        QCOMPARE(calls[0].verb, QStringLiteral("Open"));
        QCOMPARE(calls[0].file, folder.filePath(opened));
        QCOMPARE(calls[0].directory, folder.path());
    }
}

// ------------------------------------------------------------------ prices

void TstInvoiceTools::raiseByPercentage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("messages");
    // Empty text means that the preset is left in the box, not that the box is emptied: 10 x 1.24
    // = 12.4 and 100 x 1.24 = 124.
    QTest::newRow("the preset 24") << "" << QStringList{"1|12.4", "2|124"}
                                   << QStringList{"Preturile au fost schimbate!"};
    // The comma and the point must give the same prices: 10 x 1.105 = 11.05 and 100 x 1.105 =
    // 110.5.
    QTest::newRow("a decimal comma") << "10,5" << QStringList{"1|11.05", "2|110.5"}
                                     << QStringList{"Preturile au fost schimbate!"};
    QTest::newRow("a decimal point") << "10.5" << QStringList{"1|11.05", "2|110.5"}
                                     << QStringList{"Preturile au fost schimbate!"};
    QTest::newRow("nothing to change says nothing") << "0" << QStringList{"1|10", "2|100"} << QStringList{};
    // Text that is not a number must leave both prices alone and be named in the message.
    QTest::newRow("not a number") << "zece" << QStringList{"1|10", "2|100"}
                                  << QStringList{"'zece' nu este o valoare valida"};
}

void TstInvoiceTools::raiseByPercentage()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, after);
    QFETCH(QStringList, messages);
    m_fx.open("F1");
    QString preset;
    test::ToolsFixture::whenModal([&] {
        auto* dlg = qobject_cast<invoicetools::TfrmPreluareProcent*>(
            ui::FormRegistry::instance().existing("TfrmPreluareProcent"));
        QVERIFY(dlg);
        preset = dlg->edtProcent->text();
        if (!typed.isEmpty())
            dlg->edtProcent->setText(typed);
        // A click rather than a modal result set directly, so the dialog's own handling of OK sees
        // the typed text.
        dlg->btnOk->click();
    });
    m_fx.run("Marire Pret cu Procent");
    QCOMPARE(preset, QStringLiteral("24"));
    QCOMPARE(prices("F1"), after);
    QCOMPARE(m_fx.dialogs().messages(), messages);
    // the editor shows the new prices
    QCOMPARE(m_fx.editor()->dsDocPoz->value("pret").toString(), after.first().section('|', 1));
}

void TstInvoiceTools::cascadeRefusedBeforeTheLockDate_data()
{
    QTest::addColumn<QDate>("lock");
    QTest::addColumn<bool>("refused");
    // The invoice is of 10.03.2024. With a lock date of 11.03 it is earlier and refused; with
    // 10.03 it is not earlier, so the lock date itself is still allowed.
    QTest::newRow("invoice the day before the lock date") << QDate(2024, 3, 11) << true;
    QTest::newRow("invoice on the lock date") << QDate(2024, 3, 10) << false;
}

void TstInvoiceTools::cascadeRefusedBeforeTheLockDate()
{
    QFETCH(QDate, lock);
    QFETCH(bool, refused);
    // the date in force when the action runs, whatever the program read before
    m_fx.exec(QStringLiteral("update aplicatie set data_co = date '%1' where aplicatie = 'Contabilitate'")
                  .arg(lock.toString(Qt::ISODate)));
    core::gDataCoContabilitate = QDate();
    // Removed beforehand, so that finding the table at the end proves that this run built it.
    m_fx.exec("drop table if exists afactfi_conv_pret");
    m_fx.open("F1");
    bool shown = false;
    // Armed only when a dialog is expected. After a refusal none comes, and the step would stay
    // waiting for some later modal window.
    if (!refused)
        test::ToolsFixture::whenModal([&] {
            shown = true;
            ui::FormRegistry::instance().existing("TfrmModif_pret")->close();
        });
    m_fx.run("Modificare Pret in cascada pe NIR-uri generate");
    QCOMPARE(m_fx.dialogs().messages(),
             refused ? QStringList{"Factura este anterioara inchiderii lunii contabile!"} : QStringList{});
    // The dialog must come up exactly when the invoice is not refused.
    QCOMPARE(shown, !refused);
    // refused: nothing built; closed without OK: the table built, no price changed
    QCOMPARE(
        core::dmYRK->pgConn->scalar("select count(*) from pg_tables where tablename = 'afactfi_conv_pret'").toInt(),
        refused ? 0 : 1);
    QCOMPARE(prices("F1"), (QStringList{"1|10", "2|100"}));
}

void TstInvoiceTools::cascadeCarriesNewPricesToTheReceipt()
{
    // The receipt N1 is in Lei and its line points back to position 1 of F1 through the "initial"
    // columns. Its price agrees with the invoice at the rate of 5: 10 EUR x 5 = 50 Lei.
    m_fx.exec(R"(
update doc set moneda = 'EUR', curs = 5 where nr_doc = 'F1';
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) values ('2024-03-10', 'NIR', 'N1', 'TEST FURNIZOR SRL', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, pret_mon, data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values ('2024-03-10', 'NIR', 'N1', 1, 'Mouse Nordica fara fir', 2, 50, 10, '2024-03-10', 'FactFI', 'F1', 1);
)");
    // another clerk's work table of the same name, for another invoice of the day
    m_fx.exec(R"(
create table afactfi_conv_pret (data_doc date, tip_doc varchar(7), scv integer, articol varchar(200),
                                pret_actual double precision, pret_nou float8);
insert into afactfi_conv_pret values ('2024-03-10', 'FactFI', 2, 'Alt articol', 5, 999);
)");
    m_fx.open("F1");
    QStringList listed;
    test::ToolsFixture::whenModal([&] {
        auto* dlg =
            qobject_cast<invoicetools::TfrmModif_pret*>(ui::FormRegistry::instance().existing("TfrmModif_pret"));
        QVERIFY(dlg);
        db::Dataset& ds = *dlg->dsConvPret;
        // Listed before anything is typed, which shows that the new price starts out equal to the
        // current one.
        for (int r = 0; r < ds.recordCount(); ++r)
            listed << ds.textAt(r, ds.field("scv").index()) + u'|' + ds.textAt(r, ds.field("articol").index()) + u'|'
                          + ds.textAt(r, ds.field("pret_actual").index()) + u'|'
                          + ds.textAt(r, ds.field("pret_nou").index());
        // Back to the first line, the goods, which is the one the receipt was made from.
        ds.first();
        ds.edit();
        ds.setValue("pret_nou", 12.5);
        // the price typed is saved when the dialog closes
        dlg->btnOk->click();
    });
    m_fx.run("Modificare Pret in cascada pe NIR-uri generate");
    // Only the two positions of F1 are listed; "Alt articol" from the other table is not.
    QCOMPARE(listed, (QStringList{"1|Mouse Nordica fara fir|10|10", "2|Transport marfa intern|100|100"}));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Preturile au fost modificate!"});
    // The second price was not typed over and stays 100.
    QCOMPARE(prices("F1"), (QStringList{"1|12.5", "2|100"}));
    // The new price reaches the receipt in both currencies: 12.5 EUR in pret_mon, 12.5 x 5 = 62.5
    // Lei in pret, and 2 x 62.5 = 125 as the value of the line.
    QCOMPARE(m_fx.rows("select pret, pret_mon, val_poz_recalc from doc_poz where nr_doc = 'N1'"),
             QStringList{"62.5|12.5|125"});
    QCOMPARE(m_fx.editor()->dsDocPoz->value("pret").toDouble(), 12.5);
    // The other clerk's row is still there with its 999, neither used nor removed.
    QCOMPARE(m_fx.rows("select scv, pret_nou from afactfi_conv_pret"), QStringList{"2|999"});
}

void TstInvoiceTools::propagationToDeliveryNotes()
{
    m_fx.exec(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-03-01', 'AVZ_F', 'A1', 'TEST FURNIZOR SRL');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values ('2024-03-01', 'AVZ_F', 'A1', 1, 'Mouse Nordica fara fir', 2, 0);
update doc_poz set data_doc_initial = '2024-03-01', tip_doc_initial = 'AVZ_F', nr_doc_initial = 'A1', scv_initial = 1
 where nr_doc = 'F1' and scv = 1;
)");
    m_fx.open("F1");
    m_fx.run("Propagare preturi pe pozitii avize cu pret 0");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Functie de modificare preturi, incheaiata!"});
    // The note's line takes the price of the invoice position made from it, 10.
    QCOMPARE(prices("A1"), QStringList{"1|10"});
}

void TstInvoiceTools::articlesOfTheInternalOrder()
{
    // F1 has no internal order yet, so the first run must stop with the request to fill it in.
    m_fx.open("F1");
    m_fx.run("Articole facturate anterior pe comanda");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Completati com_int pe document!"});

    // F1 now belongs to order CI-T, but its second position carries another one, ALTA. Its first
    // position has none of its own and so counts for the invoice's.
    m_fx.exec(R"(
insert into com_int (com_int) values ('CI-T') on conflict do nothing;
update doc set com_int = 'CI-T' where nr_doc = 'F1';
update doc_poz set com_int = 'ALTA' where nr_doc = 'F1' and scv = 2;
)");
    // The reverse of F1: the invoice is on ALTA, its first position on CI-T, and its second has
    // none and falls to ALTA.
    m_fx.invoice("F2", 50, "com_int", "'ALTA'");
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, com_int, cant, pret) values "
              "('2024-03-10', 'FactFI', 'F2', 1, 'Cafea boabe Zarivo 1kg', 'CI-T', 1, 30), "
              "('2024-03-10', 'FactFI', 'F2', 2, 'Laptop Nordica 15', null, 1, 20)");
    // Opened again so that the editor holds the order just written on the invoice.
    m_fx.open("F1");
    QStringList listed;
    test::ToolsFixture::whenModal([&] {
        auto* list = nomenclatures::nomenclatureForm("TfrmArtCom");
        db::Dataset& ds = *list->dataset();
        for (int r = 0; r < ds.recordCount(); ++r)
            listed << ds.textAt(r, ds.field("tip_doc").index()) + u'|' + ds.textAt(r, ds.field("articol").index());
        // The list is modal, so it has to be closed here for run() to return.
        list->close();
    });
    m_fx.run("Articole facturate anterior pe comanda");
    // the position's order first, else the invoice's
    QCOMPARE(listed, (QStringList{"FactFI|Cafea boabe Zarivo 1kg", "FactFI|Mouse Nordica fara fir"}));
}

// ------------------------------------------------------------------ goods invoices and articles

void TstInvoiceTools::goodsInvoiceLinks()
{
    // F1's first line is moved to account 408, which keeps F1 itself off the list. MARFA1 and
    // MARFA2 are booked on 371 and have no receipt; CU_NIR is also on 371, but the receipt N9 was
    // made from it.
    m_fx.exec(R"(
update doc_poz set conts = '408' where nr_doc = 'F1' and scv = 1;
insert into doc (data_doc, tip_doc, nr_doc, partener, val_mon) values
 ('2024-03-05', 'FactFI', 'MARFA1', 'TEST FURNIZOR SRL', 500),
 ('2024-03-06', 'FactFI', 'MARFA2', 'TEST FURNIZOR SRL', 600),
 ('2024-03-07', 'FactFI', 'CU_NIR', 'TEST FURNIZOR SRL', 700),
 ('2024-03-07', 'NIR', 'N9', 'TEST FURNIZOR SRL', 700);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, conts, cant, pret) values
 ('2024-03-05', 'FactFI', 'MARFA1', 1, 'Mouse Nordica fara fir', '371', 1, 500),
 ('2024-03-06', 'FactFI', 'MARFA2', 1, 'Laptop Nordica 15', '371', 1, 600),
 ('2024-03-07', 'FactFI', 'CU_NIR', 1, 'Laptop Nordica 15', '371', 1, 700);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values ('2024-03-07', 'NIR', 'N9', '2024-03-07', 'FactFI', 'CU_NIR');
)");
    m_fx.open("F1");
    QStringList offered;
    QString title;
    // Handles two dialogs, one opened from the other. The outer step runs in the links window and
    // arms the inner one before runLookup() opens the chooser, since that call does not return
    // while the chooser is up.
    auto pickAndClose = [&](const QString& nr) {
        // the chooser, then the links list closed once the link is saved
        test::ToolsFixture::whenModal([&, nr] {
            auto* links = qobject_cast<invoicetools::TfrmFacturiDeMarfaAsociate*>(
                ui::FormRegistry::instance().existing("TfrmFacturiDeMarfaAsociate"));
            QVERIFY(links);
            title = links->lblTitlu->text() + u' ' + links->edtNrDoc->text();
            test::ToolsFixture::whenModal([&, nr, links] {
                auto* chooser = nomenclatures::nomenclatureForm("TfrmFacturiDeMarfaDeAsociat");
                if (!chooser || !chooser->isVisible())
                    return;
                db::Dataset& ds = *chooser->dataset();
                // Emptied on each pass, so the list holds what the latest chooser offered.
                offered.clear();
                for (int r = 0; r < ds.recordCount(); ++r)
                    offered << ds.textAt(r, ds.field("nr_doc").index());
                QVERIFY(ds.locate("nr_doc", nr));
                chooser->setModalResult(ui::ModalResult::Ok);
                // The links window is closed on a later turn of the event loop, not inside this
                // step, so that the chooser can hand its pick back first.
                QTimer::singleShot(0, links, [links] { links->setModalResult(ui::ModalResult::Ok); });
            });
            links->runLookup("nr_doc_sup");
        });
        m_fx.run("Facturi De Marfa Asociate");
    };
    pickAndClose("MARFA1");
    QCOMPARE(title, QStringLiteral("Factura Furnizor la Care Asociem Facturi Superioare F1"));
    // neither an invoice booked on 408 nor one with a goods receipt is offered
    QVERIFY(!offered.contains("F1"));
    QVERIFY(!offered.contains("CU_NIR"));
    // The later invoice comes first, 06.03 before 05.03. Only these two neighbours are compared,
    // so other invoices on the list do not matter.
    QCOMPARE(offered.mid(offered.indexOf("MARFA2"), 2), (QStringList{"MARFA2", "MARFA1"}));
    QCOMPARE(m_fx.rows("select nr_doc, nr_doc_sup from doc_ierarh where nr_doc = 'F1'"), QStringList{"F1|MARFA1"});
    // picking again on the existing row replaces the link
    pickAndClose("MARFA2");
    // Still one row: the second pick changed the link to MARFA2 and did not add another beside
    // MARFA1.
    QCOMPARE(m_fx.rows("select nr_doc, nr_doc_sup from doc_ierarh where nr_doc = 'F1'"), QStringList{"F1|MARFA2"});
}

void TstInvoiceTools::articleReplacement_data()
{
    QTest::addColumn<QString>("nou");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("articol");
    // A text of blanks only counts as no article chosen.
    QTest::newRow("no new article") << "  " << QStringList{"Alegeti articolul cu care doriti sa faceti inlocuirea!"}
                                    << "Mouse Nordica fara fir";
    QTest::newRow("replaced in the invoice and the receipt")
        << "Laptop Nordica 15" << QStringList{"Articolul a fost modificat!"} << "Laptop Nordica 15";
    // A refused article must leave the invoice and the receipt both on the old one, and the
    // message names the reason.
    QTest::newRow("an article that does not exist")
        << "Nu exista" << QStringList{"Nu s-a modificat articolul: Articolul Nu exista nu exista sau este inactiv"}
        << "Mouse Nordica fara fir";
}

void TstInvoiceTools::articleReplacement()
{
    QFETCH(QString, nou);
    QFETCH(QStringList, messages);
    QFETCH(QString, articol);
    // The receipt's line points to position 1 of F1, which is how the replacement finds it.
    m_fx.exec(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-03-10', 'NIR', 'N1', 'TEST FURNIZOR SRL');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values ('2024-03-10', 'NIR', 'N1', 1, 'Mouse Nordica fara fir', 2, 10, '2024-03-10', 'FactFI', 'F1', 1);
)");
    m_fx.open("F1");
    m_fx.run("Inlocuire Articol");
    // No step is armed here: run() returns with the window still open, so the test works on it
    // directly.
    auto* f = qobject_cast<invoicetools::TfrmInlocuireArticol*>(
        ui::FormRegistry::instance().existing("TfrmInlocuireArticol"));
    QVERIFY(f && f->isVisible());
    // The window opens on the editor's current position, with its number and its present article.
    QCOMPARE(f->edtScv->text(), QStringLiteral("1"));
    QCOMPARE(f->edtArticolCurent->text(), QStringLiteral("Mouse Nordica fara fir"));
    // findText() gives -1 when the text is not in the list, so this checks that an existing
    // article is offered.
    QVERIFY(f->cmbArticolNou->findText("Laptop Nordica 15") >= 0);
    // Typed as free text, not picked from the list, which is what lets the blank and the unknown
    // article be tried.
    f->cmbArticolNou->setEditText(nou);
    f->btnModifica->click();
    QCOMPARE(m_fx.dialogs().messages(), messages);
    // Both documents are read together and must agree, whether the article was replaced or
    // refused. FactFI sorts before NIR, which fixes the order of the two rows.
    QCOMPARE(
        m_fx.rows("select tip_doc, articol from doc_poz where scv = 1 and nr_doc in ('F1', 'N1') order by tip_doc"),
        (QStringList{"FactFI|" + articol, "NIR|" + articol}));
    // The editor must show the same article as the database without being opened again.
    QCOMPARE(m_fx.editor()->dsDocPoz->value("articol").toString(), articol);
}

YRK_TEST_MAIN(TstInvoiceTools)
#include "tst_invoicetools.moc"
