// The print buttons that offer templates (the invoice printed by the buyer,
// the older order, the cash receipt, the older editor's goods receipt, the
// delivery contract):
// each template the clerk picks prints where it is kept, the report
// service or the screen's report project, and the print-out is read back as
// its reader reads it. A template kept nowhere is refused in words.

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "invoicefixture.h"
#include "orders/frmfurnizorcomanda.h"
#include "orders/frmfurnizorcontract.h"
#include "payments/frmdocfinshow.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/report/recordingreportrunner.h"
#include "support/keepprint.h"
#include "support/reportservicetransport.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace yrk;

// Drives the print buttons on real documents in the fixture's database and follows where the
// print-out goes. Before each row, init writes the documents and templates; print then opens the
// document of the named chooser and runs its button. One test answers the template question
// through a timer and reads the text from either the recorded report run or the PDF handed to the
// shell. The other leaves a single faulty template and expects one message and no output on either
// route. The dataset and context that print fills are members, and cleanup releases them before
// the fixture stops.
class TstPrintTemplates : public QObject {
    Q_OBJECT
private slots:
    // Runs once, ahead of the rows, because print and the timer look the forms up in the registry
    // by name.
    void initTestCase();
    void init();
    void cleanup();

    void templatePrintsWhereItIsKept_data();
    void templatePrintsWhereItIsKept();
    void templateKeptNowhereIsRefused_data();
    void templateKeptNowhereIsRefused();

private:
    // Runs the print button of one chooser on its document.
    void print(const QString& chooser);
    // Loads one supplier invoice of 15.03.2024 into m_doc and points m_ctx at it, as the actions
    // run by print expect.
    void openInvoice(const QString& nr);

    test::InvoiceFixture m_fx;
    std::unique_ptr<db::Dataset> m_doc;
    // Its header is a plain pointer into m_doc, so it is valid only as long as that dataset lives.
    docbase::DocumentContext m_ctx;
};

void TstPrintTemplates::initTestCase()
{
    test::registerAllForms();
}

void TstPrintTemplates::init()
{
    // The fixture must be started before the script can run in its database. The script's order
    // matters too: o_gen_generare_NIR is given FR-7 as the source of NR-7, so that invoice and its
    // lines are inserted first. CI-9's amount is the sum of its two payments, 134.5 + 100 = 234.5.
    m_fx.start();
    // A supplier invoice in EUR at 5 Lei, its goods received on a receipt,
    // and a cash receipt that pays two invoices; the receipt's templates
    // are one of the project and one of the report service.
    m_fx.exec(QStringLiteral(R"(
update eu set metoda_stoc = 'FIFO';
insert into magazie (magazie, den_magazie, eu_punct_lucru, tip_mag) values ('D7', 'Depozit receptie', 'Sediu Bucuresti', 'Depozit');
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs, emitent, operator) values
 (date '2024-03-15', 'FactFI', 'FR-7', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'D7', 'EUR', 5, 'YRK', 'OPERATOR2'),
 (date '2024-03-15', 'FactFI', 'FR-8', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'D7', 'Lei', 1, 'YRK', 'OPERATOR2'),
 (date '2024-03-15', 'FactFI', 'FR-9', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'D7', 'Lei', 1, 'YRK', 'OPERATOR2');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie) values
 (date '2024-03-15', 'FactFI', 'FR-7', 1, 'Mouse Nordica fara fir', 'BUC', 4, 10, 19, '371', '371.01', 'D7'),
 (date '2024-03-15', 'FactFI', 'FR-7', 2, 'Cafea boabe Zarivo 1kg', 'KG', 6, 11.5, 9, '371', '371.01', 'D7'),
 (date '2024-03-15', 'FactFI', 'FR-8', 1, 'Cafea boabe Zarivo 1kg', 'KG', 2, 67.25, 0, '371', '371.01', 'D7'),
 (date '2024-03-15', 'FactFI', 'FR-9', 1, 'Transport marfa intern', 'ORE', 1, 100, 0, '628', '628.01', 'D7');
select o_gen_generare_NIR(date '2024-03-15', 'NIR', 'NR-7', 'D7', 'YRK', 'YRK', date '2024-03-15', 'FactFI', 'FR-7');
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, val_mon, eu_punct_lucru)
values (date '2024-03-15', 'Ch_INC', 'CI-9', 'ALFA DISTRIBUTIE SRL', 'Lei', 234.5, 'Sediu Bucuresti');
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com)
values (date '2024-03-15', 'Ch_INC', 'CI-9', date '2024-03-15', 'FactFI', 'FR-8', 134.5, 134.5),
       (date '2024-03-15', 'Ch_INC', 'CI-9', date '2024-03-15', 'FactFI', 'FR-9', 100, 100);
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, moneda, curs)
values (date '2024-03-01', 'Contr_F', 'CT-P1', 'Livrari', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2024-03-01', 'Contr_F', 'CT-P1', 1, 'Laptop Nordica 15', 'BUC', 2, 120, 19),
       (date '2024-03-01', 'Contr_F', 'CT-P1', 2, 'Mouse Nordica fara fir', 'BUC', 3, 15, 9);
insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service, da_nu_valuta)
values ('Ch_INC', null, 'Chitanta (serviciu rapoarte)', 'Ch_INC_Standard', true, false),
       ('Ch_INC', 'CH_INC', 'Chitanta (proiect local)', null, false, false),
       ('Cmd_L_F', null, 'Contract de livrare (serviciu rapoarte)', 'Contract_Livrare', true, false),
       ('Cmd_L_F', 'Report1', 'Contract de livrare (proiect local)', null, false, false);
)"));
    // DC-101, which print looks for, is dated 13.03.2024 and so falls inside the list. With a
    // later start the locate there would fail.
    core::gNrZilePrezentareDoc = 3; // the older orders' list starts on 12.03.2024
}

void TstPrintTemplates::cleanup()
{
    // The context goes first because it points at the dataset. The dataset goes before the fixture
    // stops, as it was opened on the program's own connection.
    m_ctx = {};
    m_doc.reset();
    m_fx.stop();
}

void TstPrintTemplates::openInvoice(const QString& nr)
{
    m_doc = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_doc->setSql(
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = 'FactFI' and nr_doc = :nr_doc"));
    // Date, type and number together pick out the invoice. The date is bound with an explicit date
    // type, and both parameters must be set before the dataset is opened.
    m_doc->setParam(QStringLiteral("data_doc"), QDate(2024, 3, 15), db::ParamType::Date);
    m_doc->setParam(QStringLiteral("nr_doc"), nr);
    m_doc->open();
    // Starts from an empty context, so nothing set for an earlier document carries over.
    m_ctx = {};
    m_ctx.formName = QStringLiteral("frmFurnizorFacturiInterne");
    m_ctx.header = m_doc.get();
}

// Maps the chooser's name in the test tables to a document and its button. The order and the
// contract go through their own editors, while the other three run document actions on an invoice.
// A failed QVERIFY in here returns from print alone, so the calling test still goes on to its own
// checks.
void TstPrintTemplates::print(const QString& chooser)
{
    if (chooser == QLatin1String("order")) {
        auto* ed = ui::FormRegistry::instance().get<orders::TfrmFurnizorComanda>(QStringLiteral("TfrmFurnizorComanda"));
        ed->show();
        QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("DC-101")));
        // Cleared after the editor is up and the order found, so that the messages compared later
        // come from the printing and not from opening the form.
        m_fx.dialogs().clear();
        ed->runEntry(QStringLiteral("PrintComanda"));
        return;
    }
    if (chooser == QLatin1String("contract")) {
        auto* ed = ui::FormRegistry::instance().get<orders::TfrmFurnizorContract_Livrari>(
            QStringLiteral("TfrmFurnizorContract_Livrari"));
        ed->show();
        // The contract is dated 01.03.2024. Reading from a month earlier has it among the rows
        // before the locate.
        ed->citesteDupa(QDate(2024, 2, 1));
        QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CT-P1")));
        m_fx.dialogs().clear();
        ed->runEntry(QStringLiteral("Listare"));
        return;
    }
    // The receipt needs FR-8, one of the two invoices that CI-9 pays. The invoice and goods
    // receipt choosers use FR-7, from which NR-7 was made.
    openInvoice(chooser == QLatin1String("receipt") ? QStringLiteral("FR-8") : QStringLiteral("FR-7"));
    m_fx.dialogs().clear();
    // As the editor runs its actions: a refusal is told to the clerk.
    core::runReported([&] {
        // The last branch takes any name not tested for, so a new chooser needs a branch of its
        // own above it.
        if (chooser == QLatin1String("invoice")) {
            docbase::runAction(QStringLiteral("Print Factura"), m_ctx);
        } else if (chooser == QLatin1String("goods receipt")) {
            docbase::runAction(QStringLiteral("FacturiInterne/Print NIR"), m_ctx);
        } else {
            // The receipt is reached in two steps: the action brings up the payments of the
            // invoice, and the button there prints the row the dataset stands on. Hence CI-9 is
            // located before the click.
            docbase::runAction(QStringLiteral("Plati"), m_ctx);
            auto* w = ui::FormRegistry::instance().get<payments::DocFinShowForm>(QStringLiteral("TfrmDoc_fin_show"));
            // Inside this lambda a failed check leaves the lambda only; the click is skipped and
            // print returns normally.
            QVERIFY(w && w->dsDocFinShow->isOpen());
            QVERIFY(w->dsDocFinShow->locate(QStringLiteral("nr_doc_fin"), QStringLiteral("CI-9")));
            w->btnChitanta->click();
        }
    });
}

void TstPrintTemplates::templatePrintsWhereItIsKept_data()
{
    QTest::addColumn<QString>("chooser");
    // Must equal the template's den_raport, by which the timer finds it. The templates for the
    // cash receipt and the contract come from init; those for the invoice, the order and the goods
    // receipt are not in its script, so these rows rely on the database having them already.
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<QString>("layout"); // of the report project; empty: through the report service
    // Looked for as pieces of the printed text, so amounts are written as printed, with a decimal
    // comma: 122,81 and not 122.81.
    QTest::addColumn<QStringList>("texts");

    // FR-7, 15.03.2024, EUR at 5: 4 x 10 at 19 % = 40.00 + 7.60, 6 x 11.50
    // at 9 % = 69.00 + 6.21; 109.00 + 13.81 = 122.81 EUR, 614.05 Lei.
    QTest::newRow("invoice, report service") << "invoice"
                                             << "Factura furnizor valuta (serviciu rapoarte)"
                                             << ""
                                             << QStringList{"FACTURA",
                                                            "Furnizor: ALFA DISTRIBUTIE SRL",
                                                            "Seria si nr.: FR-7",
                                                            "Total fara TVA: 109,00 EUR",
                                                            "Total TVA: 13,81 EUR",
                                                            "Total de plata: 122,81 EUR",
                                                            "Echivalent in Lei: 614,05 Lei"};
    // DC-101, 13.03.2024: 10 x 45.50 = 455.00 Lei.
    QTest::newRow("order, report service") << "order"
                                           << "Comanda furnizor (serviciu rapoarte)"
                                           << "" << QStringList{"COMANDA",
                                                                "Comanda nr. DC-101 din 13.03.2024",
                                                                "Catre: DELTA CONSTRUCT SRL",
                                                                "Set cafea cadou",
                                                                "Total comanda",
                                                                "455,00"};
    // The same order DC-101 as in the row before; the layout name is what moves the expected
    // print-out from the shell to the recorder.
    QTest::newRow("order, report project") << "order"
                                           << "Comanda furnizor (proiect local)"
                                           << "Report1" << QStringList{"DELTA CONSTRUCT SRL", "Set cafea cadou"};
    // CI-9 pays FR-8 (2 x 67.25 = 134.50) and FR-9 (1 x 100.00): 234.50 Lei.
    QTest::newRow("cash receipt, report service") << "receipt"
                                                  << "Chitanta (serviciu rapoarte)"
                                                  << ""
                                                  << QStringList{"CHITANTA",
                                                                 "Seria si nr.: CI-9 Data: 15.03.2024",
                                                                 "Am primit de la ALFA DISTRIBUTIE SRL",
                                                                 "Suma de 234,50 Lei",
                                                                 "FR-8",
                                                                 "134,50",
                                                                 "FR-9",
                                                                 "100,00",
                                                                 "Total achitat",
                                                                 "234,50"};
    // NR-7 receives the goods of FR-7 in Lei: 4 x 50 at 19 % = 200.00 + 38.00,
    // 6 x 57.50 at 9 % = 345.00 + 31.05; 545.00 + 69.05 = 614.05.
    QTest::newRow("goods receipt, report service") << "goods receipt"
                                                   << "Nota de receptie (serviciu rapoarte)"
                                                   << ""
                                                   << QStringList{"NOTA DE RECEPTIE SI CONSTATARE DE DIFERENTE",
                                                                  "NIR nr. NR-7 din 15.03.2024",
                                                                  "Document furnizor: FactFI nr. FR-7 din 15.03.2024",
                                                                  "Cafea boabe Zarivo 1kg",
                                                                  "Valoare fara TVA: 545,00",
                                                                  "TVA: 69,05",
                                                                  "Total: 614,05"};
    // CT-P1, a contract, no invoice: 2 x 120 at 19 % = 240.00 + 45.60, 3 x 15
    // at 9 % = 45.00 + 4.05; 285.00 + 49.65 = 334.65 Lei.
    QTest::newRow("delivery contract, report service") << "contract"
                                                       << "Contract de livrare (serviciu rapoarte)"
                                                       << ""
                                                       << QStringList{"Contract_Livrare",
                                                                      "Document Contr_F nr. CT-P1 din",
                                                                      "Partener: DELTA CONSTRUCT SRL",
                                                                      "Laptop Nordica 15",
                                                                      "Total document",
                                                                      "285,00",
                                                                      "49,65",
                                                                      "334,65"};
    // Report1 is the raport value that init gives this template. The total is the one the service
    // row works out, 285.00 + 49.65 = 334.65.
    QTest::newRow("delivery contract, report project")
        << "contract"
        << "Contract de livrare (proiect local)"
        << "Report1" << QStringList{"CONTRACT DE LIVRARE", "CT-P1", "Total contract: 334,65"};
}

void TstPrintTemplates::templatePrintsWhereItIsKept()
{
    QFETCH(QString, chooser);
    QFETCH(QString, tipizat);
    QFETCH(QString, layout);
    QFETCH(QStringList, texts);
    // Built on the fixture's own database, so the service reads the documents that init wrote. It
    // is a named local because it has to last until the print-out has been read.
    const test::ServiceAtHand service(m_fx.db().params(), m_fx.db().name(), QStringLiteral(YRK_SOURCE_DIR));
    report::InstallRecordingReportRunner recorder;
    // The project rows need the text of the run and not just its request, so rendering is switched
    // on before anything prints.
    recorder->setRendering(true);

    // Several templates: the clerk picks one.
    bool asked = false;
    // Queued before print is called, since the chooser is on screen only while print is running.
    // The captures by reference hold because the test's locals are still alive at that time.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<core::TfrmAlegeTipizat*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmAlegeTipizat")));
        QVERIFY(f && f->isVisible());
        // A lone template prints without asking, so the question makes sense only with at least
        // two on offer.
        QVERIFY(f->dsTipizat->recordCount() > 1);
        QVERIFY(f->dsTipizat->locate(QStringLiteral("den_raport"), tipizat));
        // Set after the checks above, so it stays false when the chooser did not appear or lacked
        // the template.
        asked = true;
        // Answers the chooser as its Ok button would, which lets the waiting print go on with the
        // located row.
        f->setModalResult(ui::ModalResult::Ok);
    });
    print(chooser);
    // Also catches the case in which the button printed without giving the timer a chance to run.
    QVERIFY(asked);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());

    QString text;
    // The two routes exclude each other: a project template leaves one recorded run and no shell
    // call, a service template one shell call and no run. Checking both counts shows that nothing
    // was printed twice or by the wrong route.
    if (!layout.isEmpty()) {
        QCOMPARE(recorder->count(), 1);
        QCOMPARE(recorder->lastRequest().layout, layout);
        QCOMPARE(m_fx.ui().shell().calls().size(), 0);
        text = recorder->runs().last().text;
    } else {
        QCOMPARE(recorder->count(), 0);
        QCOMPARE(m_fx.ui().shell().calls().size(), 1);
        // The second argument is made from the chooser with spaces replaced, so "goods receipt"
        // gives Tipizat_goods_receipt.
        text = test::openedPdfText(m_fx.ui().shell().calls().last().file,
                                   QStringLiteral("Tipizat_%1").arg(chooser).replace(u' ', u'_'));
    }
    // On a failure the whole text is shown with the missing piece, since the piece alone would not
    // tell what was printed instead.
    for (const QString& t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
}

void TstPrintTemplates::templateKeptNowhereIsRefused_data()
{
    QTest::addColumn<QString>("chooser");
    // An empty string here, or in the next column, is stored as null through nullif, so the
    // template then names no report at all.
    QTest::addColumn<QString>("raport");
    QTest::addColumn<QString>("serviceName"); // its name at the report service
    // Fills da_nu_r_java_service. The first two rows differ in this flag alone and expect the same
    // message, so the refusal must not depend on which route the template was meant for.
    QTest::addColumn<bool>("byService");
    QTest::addColumn<QString>("message");
    QTest::newRow("cash receipt: a service template without a name")
        << "receipt"
        << ""
        << "" << true
        << "Tipizatul \"Model gresit\" nu numeste niciun raport, nici din proiectul local, nici din serviciul de "
           "rapoarte. Completati-l in raport_tipizate.";
    QTest::newRow("cash receipt: a project template without a report")
        << "receipt"
        << ""
        << "" << false
        << "Tipizatul \"Model gresit\" nu numeste niciun raport, nici din proiectul local, nici din serviciul de "
           "rapoarte. Completati-l in raport_tipizate.";
    QTest::newRow("goods receipt: a project template without a report")
        << "goods receipt"
        << ""
        << "" << false
        << "Tipizatul \"Model gresit\" nu numeste niciun raport, nici din proiectul local, nici din serviciul de "
           "rapoarte. Completati-l in raport_tipizate.";
    // Here the template does name a report, so the refusal comes from looking it up in the
    // project: the message gives both the report and the project file.
    QTest::newRow("order: a report the project lacks")
        << "order"
        << "CmdLipsa"
        << "" << false
        << "Raportul \"CmdLipsa\" nu exista in proiectul de raport \"rpt_yrk\\Rv_furnizor_Comanda.rav\".";
}

// The template picked names a report that is kept nowhere: the clerk is told
// so in words, and nothing is printed in its place.
void TstPrintTemplates::templateKeptNowhereIsRefused()
{
    QFETCH(QString, chooser);
    QFETCH(QString, raport);
    QFETCH(QString, serviceName);
    QFETCH(bool, byService);
    QFETCH(QString, message);
    const test::ServiceAtHand service(m_fx.db().params(), m_fx.db().name(), QStringLiteral(YRK_SOURCE_DIR));
    report::InstallRecordingReportRunner recorder;
    recorder->setRendering(true);
    // Anything but the order and the receipt falls through to NIR, which suits the goods receipt
    // rows. A row for another chooser needs its own case here, or the faulty template would be
    // filed under the wrong kind.
    const QString tipizat = chooser == QLatin1String("order")     ? QStringLiteral("Cmd_F")
                            : chooser == QLatin1String("receipt") ? QStringLiteral("Ch_INC")
                                                                  : QStringLiteral("NIR");
    // The only template of its kind: it prints without asking.
    m_fx.exec(QStringLiteral("update raport_tipizate set discontinued = true where tipizat = '%1';"
                             "insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, "
                             "da_nu_r_java_service, da_nu_valuta) values ('%1', nullif('%2', ''), 'Model gresit', "
                             "nullif('%3', ''), %4, false)")
                  .arg(tipizat, raport, serviceName, byService ? QStringLiteral("true") : QStringLiteral("false")));
    // No timer is set, so nothing would answer a chooser. That works because the script
    // discontinues the kind's existing templates first and inserts the faulty one afterwards; in
    // the opposite order the new one would be discontinued too.
    print(chooser);
    // Comparing the whole list demands exactly one message, so a second report of the same refusal
    // would fail as well.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    // Neither route may have been used: no run in the recorder and no file passed to the shell.
    QCOMPARE(recorder->count(), 0);
    QCOMPARE(m_fx.ui().shell().calls().size(), 0);
}

YRK_TEST_MAIN(TstPrintTemplates)
#include "tst_printtemplates.moc"
