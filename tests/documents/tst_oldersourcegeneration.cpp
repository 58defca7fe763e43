// The older generation dialog, opened from the older internal invoice editor
// (orders and delivery notes) and from the external invoice editor (delivery
// notes): what it lists and in which order, the rows it writes into the
// invoice, and the refusals in the older editors' words.

#include "core/globals.h"
#include "documents/external/frmfurnizorfacturiexterne.h"
#include "documents/frmdoc_sursaf.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "sourcedialogdriver.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace yrk;
using documents::TfrmDoc_SursaF;
using documents::TfrmDocSursaFurnizor;

class TstOlderSourceGeneration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void olderInvoiceListsNewestFirst_data();
    void olderInvoiceListsNewestFirst();
    void olderInvoiceCopiesNotesWithTheArticlesRate();
    void olderInvoiceGeneratesFromOrdersAndRefusesInItsWords();
    void externalInvoiceTakesEveryNoteTickedAsBareLines();

private:
    // A new internal invoice of ALFA on the clock's day, current in the older
    // editor.
    void openOlder(const QString& nr);
    // A new external invoice of ALFA on the clock's day, in its editor.
    void openExternal(const QString& nr);
    void open(const QString& editorClass, const QString& tipDoc, const QString& nr);
    // Runs an editor entry; `inside` acts on the older dialog once shown.
    void run(const QString& id, const std::function<void(TfrmDocSursaFurnizor*)>& inside = {});

    test::InvoiceFixture m_fx;
    docbase::DocumentEditorForm* m_ed = nullptr;
    bool m_dialogShown = false;
};

void TstOlderSourceGeneration::initTestCase()
{
    test::registerAllForms();
}

void TstOlderSourceGeneration::init()
{
    m_fx.start();
    core::gSchimbarePunctLucru = true;
    core::gNrZilePrezentareDoc = 10;
    m_ed = nullptr;
}

void TstOlderSourceGeneration::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

// The menu's mode, a new invoice of ALFA on the clock's day and its editor
// standing on it.
void TstOlderSourceGeneration::open(const QString& editorClass, const QString& tipDoc, const QString& nr)
{
    core::gFacturiInterne = tipDoc == QLatin1String("FactFI");
    core::gFacturiExterne = !core::gFacturiInterne;
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, "
                             "eu_punct_lucru) values ('2024-03-15', '%1', '%2', 'ALFA DISTRIBUTIE SRL', 'Lei', "
                             "1, 'YRK', 'Sediu Bucuresti')")
                  .arg(tipDoc, nr));
    m_ed = ui::FormRegistry::instance().get<docbase::DocumentEditorForm>(editorClass);
    // the external editor reads from the invoice's key on, the older one its
    // period, standing on the first invoice
    if (core::gFacturiExterne)
        m_ed->setDocumentKey(QDate(2024, 3, 15), tipDoc, nr);
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    QVERIFY(m_ed->dsDoc->locate(QStringLiteral("nr_doc"), nr));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 0);
}

void TstOlderSourceGeneration::openOlder(const QString& nr)
{
    open(QStringLiteral("TfrmFurnizorFacturiInterne"), QStringLiteral("FactFI"), nr);
}

void TstOlderSourceGeneration::openExternal(const QString& nr)
{
    open(QStringLiteral("TfrmFurnizorFacturiExterne"), QStringLiteral("FactFE"), nr);
}

void TstOlderSourceGeneration::run(const QString& id, const std::function<void(TfrmDocSursaFurnizor*)>& inside)
{
    m_dialogShown = test::runWithSourceDialog(
        QStringLiteral("TfrmDoc_SursaF"), [&] { m_ed->runEntry(id); }, inside);
}

// ------------------------------------------------------------------ older internal editor

void TstOlderSourceGeneration::olderInvoiceListsNewestFirst_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("nefacturate");
    QTest::addColumn<QStringList>("toate");
    // AV-200 is on an internal invoice already; CF-102 is closed
    QTest::newRow("notes") << "FacturiInterne/din Avize" << QStringList{"AV-202", "AV-201"}
                           << QStringList{"AV-202", "AV-201", "AV-200"};
    QTest::newRow("orders") << "FacturiInterne/din Comenzi" << QStringList{"CF-103", "CF-101"}
                            << QStringList{"CF-103", "CF-101"};
}

void TstOlderSourceGeneration::olderInvoiceListsNewestFirst()
{
    QFETCH(QString, id);
    QFETCH(QStringList, nefacturate);
    QFETCH(QStringList, toate);
    openOlder(QStringLiteral("OG-1"));
    QStringList shown, all;
    QString toateText;
    int columns = 0;
    run(id, [&](TfrmDocSursaFurnizor* dlg) {
        test::keepScreenshot(dlg, QStringLiteral("TfrmDoc_SursaF ") + QString::fromLatin1(QTest::currentDataTag()));
        shown = test::candidateNumbers(dlg);
        toateText = dlg->rbToate->text();
        columns = dlg->dsDoc->fieldNames().size();
        dlg->rbToate->click();
        all = test::candidateNumbers(dlg);
    });
    QVERIFY(m_dialogShown);
    QCOMPARE(shown, nefacturate);
    QCOMPARE(all, toate);
    QCOMPARE(toateText, QStringLiteral("Toate "));
    QCOMPARE(columns, 5); // no route or commission agent
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
}

// The lines of the ticked notes, numbered by note then line, each pointing
// back to its source line; the VAT rate is the article's, the place and lot
// stay empty, the order reference and the note's accounts come along.
void TstOlderSourceGeneration::olderInvoiceCopiesNotesWithTheArticlesRate()
{
    m_fx.exec("update doc_poz set proc_tva = 5 where tip_doc = 'AVZ_F' and nr_doc = 'AV-202' and scv = 1");
    // AV-202 left without the accounts of its header (the demo's carries its
    // type's): its lines take the article's purchase account
    m_fx.exec("update doc set conts_doc = null, conta_doc = null, conts_doc_tva = null, conta_doc_tva = null "
              "where tip_doc = 'AVZ_F' and nr_doc = 'AV-202'");
    openOlder(QStringLiteral("OG-2"));
    run(QStringLiteral("FacturiInterne/din Avize"), [](TfrmDocSursaFurnizor* dlg) {
        test::tickCandidates(dlg, {QStringLiteral("AV-202"), QStringLiteral("AV-201")});
        dlg->btnOk->click();
    });
    QVERIFY(m_dialogShown);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // the articles' groups' rates on the invoice's day: the mouse and the
    // subscription at the standard one, the coffee and the water at the
    // reduced one
    const QString rate = m_fx.value("select o_cota_tva(data_doc, 1) from doc where nr_doc = 'OG-2'");
    const QString coffee = m_fx.value("select o_cota_tva(data_doc, 2) from doc where nr_doc = 'OG-2'");
    const QString water = coffee;
    QCOMPARE(m_fx.rows("select scv, articol, cant, pret, proc_tva, conts, conta, coalesce(com_int, ''), "
                       "coalesce(loc, ''), coalesce(lot, ''), nr_doc_initial, scv_initial from doc_poz "
                       "where tip_doc = 'FactFI' and nr_doc = 'OG-2' order by scv"),
             (QStringList{"1|Cafea boabe Zarivo 1kg|6|60|" + coffee + "|408|408.ALFA||||AV-201|1",
                          "2|Apa minerala Montebrun 0.5L|40|1.6|" + water + "|408|408.ALFA||||AV-201|2",
                          "3|Mouse Nordica fara fir|12|5.5|" + rate + "|371|371.01|CI-01|||AV-202|1",
                          "4|-|1|1200|" + rate + "|628|628.01||||AV-202|2"}));
    QVERIFY(rate != QLatin1String("5"));
    QCOMPARE(m_fx.rows("select nr_doc_sursa from doc_creare where tip_doc = 'FactFI' and nr_doc = 'OG-2' "
                       "order by nr_doc_sursa"),
             (QStringList{"AV-201", "AV-202"}));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 4);

    // the older editor's notes refusal keeps the reference wording
    m_fx.dialogs().clear();
    run(QStringLiteral("FacturiInterne/din Avize"));
    QVERIFY(!m_dialogShown);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Lansati meniul de Anulare Generare si apoi reluati Generarea!"});
}

void TstOlderSourceGeneration::olderInvoiceGeneratesFromOrdersAndRefusesInItsWords()
{
    openOlder(QStringLiteral("OG-3"));
    run(QStringLiteral("FacturiInterne/din Comenzi"), [](TfrmDocSursaFurnizor* dlg) {
        test::tickCandidates(dlg, {QStringLiteral("CF-101")});
        dlg->btnOk->click();
    });
    QVERIFY(m_dialogShown);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.rows("select scv, articol, cant, pret, nr_doc_initial, scv_initial from doc_poz "
                       "where tip_doc = 'FactFI' and nr_doc = 'OG-3' order by scv"),
             (QStringList{"1|Cafea boabe Zarivo 1kg|4|60|CF-101|1", "2|Apa minerala Montebrun 0.5L|60|1.6|CF-101|2"}));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 2);

    // generated from an order once: the server's own link stops a second run
    m_fx.exec("insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
              "values ('2024-03-15', 'FactFI', 'OG-3', '2024-03-01', 'Cmd_F', 'CF-101') on conflict do nothing");
    m_fx.dialogs().clear();
    run(QStringLiteral("FacturiInterne/din Comenzi"));
    QVERIFY(!m_dialogShown);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Lansati meniul de Anulare Generare si apoi reluati Generarea ! "});
    QCOMPARE(m_fx.value("select count(*) from doc_poz where tip_doc = 'FactFI' and nr_doc = 'OG-3'"), QString("2"));
}

// ------------------------------------------------------------------ external editor

// Every note of the partner in the invoice's currency comes ticked; "Ok"
// copies their bare lines, numbered by note then line, with empty accounts
// and no link back to the note's line; the notes are linked to the invoice.
void TstOlderSourceGeneration::externalInvoiceTakesEveryNoteTickedAsBareLines()
{
    openExternal(QStringLiteral("EG-1"));
    QStringList shown;
    run(QStringLiteral("FactFE/din Avize"), [&](TfrmDocSursaFurnizor* dlg) {
        shown = test::candidateNumbers(dlg, true);
        dlg->btnOk->click();
    });
    QVERIFY(m_dialogShown);
    QCOMPARE(shown, (QStringList{"AV-200+", "AV-201+", "AV-202+"}));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(
        m_fx.rows("select scv, articol, cant, um, pret, proc_tva, pret_vanz_lei_initial, "
                  "pret_fara_adaos_lei_init, conts, conta, conts_venit, conta_venit, da_nu_repartizabil_marfa, "
                  "coalesce(nr_doc_initial, ''), coalesce(com_int, '') from doc_poz "
                  "where tip_doc = 'FactFE' and nr_doc = 'EG-1' order by scv"),
        (QStringList{"1|Cafea boabe Zarivo 1kg|2|KG|58|9|0|0|||||f||", "2|Cafea boabe Zarivo 1kg|6|KG|60|9|0|0|||||f||",
                     "3|Apa minerala Montebrun 0.5L|40|BUC|1.6|9|0|0|||||f||",
                     "4|Mouse Nordica fara fir|12|BUC|5.5|19|0|0|||||f||",
                     "5|Abonament mentenanta anual|1|BUC|1200|19|0|0|||||f||"}));
    QCOMPARE(m_fx.rows("select nr_doc_sursa from doc_creare where tip_doc = 'FactFE' and nr_doc = 'EG-1' "
                       "order by nr_doc_sursa"),
             (QStringList{"AV-200", "AV-201", "AV-202"}));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 5);

    // a second run is refused in the external invoice's words
    m_fx.dialogs().clear();
    run(QStringLiteral("FactFE/din Avize"));
    QVERIFY(!m_dialogShown);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Lansati meniul de Anulare Generare si apoi reluati Generarea ! "});
}

YRK_TEST_MAIN(TstOlderSourceGeneration)
#include "tst_oldersourcegeneration.moc"
