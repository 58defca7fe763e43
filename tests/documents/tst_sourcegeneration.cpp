// Positions of an invoice generated from the partner's delivery notes and
// orders through the generation dialog, on the open invoice editor: the
// candidate lists per filter, the numbering and links of the copied lines,
// the accounts, the refusals, a partner whose name holds an apostrophe, and
// a failure that must leave nothing behind.

#include "core/globals.h"
#include "documents/frmdocsursafurnizor.h"
#include "invoices/frmdatalist.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/invoicefixture.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "sourcedialogdriver.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using documents::TfrmDocSursaFurnizor;
using invoices::TfrmFurnizorFactFI;

namespace {

// Date of the invoice under test. openInvoice writes the same day as the literal '2024-03-15' in
// its insert and then loads the document by this constant, so the two must change together; so
// must the closing date expected for the orders.
const QDate kData(2024, 3, 15);

} // namespace

// Each test, and each data row of a test, runs between init() and cleanup(), so none can lean on
// documents another has written. A test opens an invoice with openInvoice(), starts a menu entry
// with run(), and then compares the database, the messages shown and the editor's own datasets.
class TstSourceGeneration : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void candidateLists_data();
    void candidateLists();
    void notesNumberedBySourceThenLineWithTheirAccounts();
    void secondRunAndFilledInvoiceAreRefused();
    void partnerWithAnApostrophe();
    void failedLineLeavesNothingAndAllowsARetry();
    void ordersOfAnyCurrencyClosedWhenAsked_data();
    void ordersOfAnyCurrencyClosedWhenAsked();
    void nothingTickedGeneratesNothing();
    void custodySalesPerArticleWithADiscountLinePerRate_data();
    void custodySalesPerArticleWithADiscountLinePerRate();

private:
    // A new invoice of the partner, open in the editor.
    void openInvoice(const QString& nr, const QString& partener = QStringLiteral("ALFA DISTRIBUTIE SRL"),
                     const QString& moneda = QStringLiteral("Lei"));
    // Runs an editor entry; `inside` acts on the dialog once it is shown
    // (nothing when the action refuses before showing it).
    void run(const QString& id, const std::function<void(TfrmDocSursaFurnizor*)>& inside = {});
    static QStringList candidates(TfrmDocSursaFurnizor* dlg) { return test::candidateNumbers(dlg); }
    static void tick(TfrmDocSursaFurnizor* dlg, const QStringList& numbers) { test::tickCandidates(dlg, numbers); }

    test::InvoiceFixture m_fx;
    // Borrowed from the form registry, never deleted here. It is set by openInvoice(), so run()
    // may be used only after that.
    TfrmFurnizorFactFI* m_ed = nullptr;
    QString m_nr;
    // Outcome of the last run() only. A test has to check it before the next run() overwrites it.
    bool m_dialogShown = false;
};

void TstSourceGeneration::initTestCase()
{
    // Needed once, before anything else: openInvoice() gets the editor from the registry by its
    // class name.
    test::registerAllForms();
}

void TstSourceGeneration::init()
{
    m_fx.start();
    // These globals belong to the whole process and outlive a test. candidateLists turns
    // gSchimbarePunctLucru off for some rows, so it is set to true again before every test.
    core::gFacturiInterne = true;
    core::gFacturiExterne = false;
    core::gSchimbarePunctLucru = true;
    m_ed = nullptr;
}

void TstSourceGeneration::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

void TstSourceGeneration::openInvoice(const QString& nr, const QString& partener, const QString& moneda)
{
    m_nr = nr;
    // Number and partner go in between PostgreSQL dollar quotes, so G'6 and D'ARTAGNAN SRL pass
    // without doubling the apostrophe. The currency stands in plain quotes and must not contain
    // one. The three-argument arg() fills the markers in one pass, so a percent sign inside a
    // value is not taken for a marker.
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, "
                             "eu_punct_lucru) values ('2024-03-15', 'FactFI', $q$%1$q$, $q$%2$q$, '%3', 1, 'YRK', "
                             "'Sediu Bucuresti')")
                  .arg(nr, partener, moneda));
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    m_ed->setDocumentKey(kData, QStringLiteral("FactFI"), nr);
    // When a test opens a second invoice the editor may still be on screen, and show() on a
    // visible window starts nothing. The show sequence is then run directly, so that the key set
    // above is loaded.
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    // A failed check in this helper is recorded but returns only from the helper; the calling test
    // carries on with its next line.
    QVERIFY(m_ed->dsDoc->isOpen() && !m_ed->dsDoc->isEmpty());
}

void TstSourceGeneration::run(const QString& id, const std::function<void(TfrmDocSursaFurnizor*)>& inside)
{
    // The entry is started by the driver, not directly, because the dialog is modal: `inside` has
    // to act while runEntry() is still waiting for it. What `inside` collects by reference is read
    // by the tests after this call returns.
    m_dialogShown = test::runWithSourceDialog(
        QStringLiteral("TfrmDocSursaFurnizor"), [&] { m_ed->runEntry(id); }, inside);
}

// ------------------------------------------------------------------ lists

void TstSourceGeneration::candidateLists_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("partener");
    QTest::addColumn<QString>("moneda");
    // Expected when the dialog opens, before any filter is touched; the next column is what the
    // same dialog lists after a click on rbToate.
    QTest::addColumn<QStringList>("nefacturate");
    QTest::addColumn<QStringList>("toate");
    QTest::addColumn<QString>("punctLucru"); // empty: the issuer may use every work point
    // the note already invoiced shows only under "Toate"; closed orders and
    // notes in another currency never
    QTest::newRow("notes") << "din Avize"
                           << "ALFA DISTRIBUTIE SRL"
                           << "Lei" << QStringList{"AV-201", "AV-202"} << QStringList{"AV-200", "AV-201", "AV-202"}
                           << "";
    QTest::newRow("notes in EUR") << "din Avize"
                                  << "EUROTECH GMBH"
                                  << "EUR" << QStringList{"EV-201"} << QStringList{"EV-201"} << "";
    // Same partner as the first row, which finds three notes in Lei. With the invoice in EUR both
    // lists are empty, so it is the currency that shuts the notes out.
    QTest::newRow("no notes in EUR") << "din Avize"
                                     << "ALFA DISTRIBUTIE SRL"
                                     << "EUR" << QStringList{} << QStringList{} << "";
    // The invoice is in Lei, yet CF-103, an EUR order, is offered: orders are not matched on
    // currency as notes are.
    QTest::newRow("orders of any currency")
        << "din Comenzi"
        << "ALFA DISTRIBUTIE SRL"
        << "Lei" << QStringList{"CF-101", "CF-103"} << QStringList{"CF-101", "CF-103"} << "";
    QTest::newRow("orders of another partner") << "din Comenzi"
                                               << "BETA IMPORT SRL"
                                               << "Lei" << QStringList{"CB-101"} << QStringList{"CB-101"} << "";
    // The work point narrows both filters. Of the three notes the first row finds under "Toate",
    // only AV-202 is left, and switching the filter does not bring AV-200 or AV-201 back.
    QTest::newRow("notes of the issuer's work point")
        << "din Avize"
        << "ALFA DISTRIBUTIE SRL"
        << "Lei" << QStringList{"AV-202"} << QStringList{"AV-202"} << "Punct Lucru Ploiesti";
    QTest::newRow("orders of the issuer's work point")
        << "din Comenzi"
        << "ALFA DISTRIBUTIE SRL"
        << "Lei" << QStringList{"CF-101"} << QStringList{"CF-101"} << "Sediu Bucuresti";
}

void TstSourceGeneration::candidateLists()
{
    QFETCH(QString, id);
    QFETCH(QString, partener);
    QFETCH(QString, moneda);
    QFETCH(QStringList, nefacturate);
    QFETCH(QStringList, toate);
    QFETCH(QString, punctLucru);
    // An empty work point keeps the setting made in init(). Otherwise the issuer is tied to the
    // given one before the invoice is opened. openInvoice() always writes 'Sediu Bucuresti' on the
    // invoice, so the Ploiesti row shows that the lists follow the global and not the invoice.
    if (!punctLucru.isEmpty()) {
        core::gSchimbarePunctLucru = false;
        core::gPunctLucru = punctLucru;
    }
    openInvoice(QStringLiteral("G-1"), partener, moneda);
    QStringList shown, all;
    // Starts at a value that is no valid choice, so an index never read from the dialog cannot
    // pass for "Nefacturate".
    int item = -1;
    run(id, [&](TfrmDocSursaFurnizor* dlg) {
        item = dlg->itemIndex();
        // Has to be read before the click below, which changes the list. The values are compared
        // after run(), where a failed check ends the test and not merely the lambda.
        shown = candidates(dlg);
        dlg->rbToate->click();
        all = candidates(dlg);
    });
    QVERIFY(m_dialogShown);
    QCOMPARE(item, 1); // the dialog opens on "Nefacturate"
    QCOMPARE(shown, nefacturate);
    QCOMPARE(all, toate);
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
}

// ------------------------------------------------------------------ notes

void TstSourceGeneration::notesNumberedBySourceThenLineWithTheirAccounts()
{
    // AV-202 left without the accounts of its header, as a clerk may save a
    // note (the demo's carries its type's, 408 and 4428)
    m_fx.exec("update doc set conts_doc = null, conta_doc = null, conts_doc_tva = null, conta_doc_tva = null "
              "where tip_doc = 'AVZ_F' and nr_doc = 'AV-202'");
    openInvoice(QStringLiteral("G-2"));
    // Starting point for the count of 1 at the end: the placeholder article does not exist yet, so
    // the generation itself has to make it.
    QCOMPARE(m_fx.value("select count(*) from articol where articol = '-'"), QString("0"));
    run(QStringLiteral("din Avize"), [](TfrmDocSursaFurnizor* dlg) {
        // Ticked in reverse on purpose. The lines expected below still begin with those of AV-201,
        // so the numbering follows the sources and not the order of ticking.
        tick(dlg, {QStringLiteral("AV-202"), QStringLiteral("AV-201")});
        dlg->btnOk->click();
    });
    QVERIFY(m_dialogShown);
    // Joined into one string so that a failure prints the text of the messages, not just a
    // difference in list length.
    QCOMPARE(m_fx.dialogs().messages().join('\n'), QString());
    // AV-201 names its account on the header; AV-202 does not, so its lines
    // take the article's purchase account; the service paid in advance
    // arrives on "-"
    QCOMPARE(m_fx.rows("select scv, articol, cant, pret, proc_tva, conts, conta, coalesce(com_int, ''), "
                       "data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial from doc_poz "
                       "where tip_doc = 'FactFI' and nr_doc = 'G-2' order by scv"),
             (QStringList{"1|Cafea boabe Zarivo 1kg|6|60|9|408|408.ALFA||2024-03-05|AVZ_F|AV-201|1",
                          "2|Apa minerala Montebrun 0.5L|40|1.6|9|408|408.ALFA||2024-03-05|AVZ_F|AV-201|2",
                          "3|Mouse Nordica fara fir|12|5.5|19|371|371.01|CI-01|2024-03-07|AVZ_F|AV-202|1",
                          "4|-|1|1200|19|628|628.01||2024-03-07|AVZ_F|AV-202|2"}));
    // One link per note, not per line: four lines were copied, but only two rows are written.
    QCOMPARE(m_fx.rows("select data_doc_sursa, tip_doc_sursa, nr_doc_sursa from doc_creare "
                       "where tip_doc = 'FactFI' and nr_doc = 'G-2' order by nr_doc_sursa"),
             (QStringList{"2024-03-05|AVZ_F|AV-201", "2024-03-07|AVZ_F|AV-202"}));
    // The placeholder has its own unit "-" and a VAT rate of 0. The invoice line that uses it
    // still carries 19, so the rate comes from the note's line and not from the article.
    QCOMPARE(m_fx.rows("select articol, um, proc_tva, da_nu_stocabil from articol where articol = '-'"),
             QStringList{"-|-|0|f"});
    // the editor shows what the database holds
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 4);
    // Adding the lines must not leave the positions dataset in the middle of an edit.
    QVERIFY(!m_ed->dsDocPoz->isEditing());
    // "Provenienta" lists the invoice's sources
    m_ed->runEntry(QStringLiteral("Provenienta"));
    // This pointer is used again further down, after the entry has been run a second time. The
    // form is therefore hidden, not destroyed, between the two uses.
    auto* view = nomenclatures::nomenclatureForm(QStringLiteral("TfrmDocCreare"));
    QVERIFY(view && view->isVisible());
    QStringList sources;
    for (int row = 0; row < view->dataset()->recordCount(); ++row)
        sources
            << view->dataset()->valueAt(row, view->dataset()->field(QStringLiteral("nr_doc_sursa")).index()).toString();
    QCOMPARE(sources, (QStringList{"AV-201", "AV-202"}));
    view->hide();

    // the linked notes are no longer offered to another invoice
    openInvoice(QStringLiteral("G-3"));
    QStringList shown;
    // The dialog is only read here. AV-201 and AV-202 were the partner's only uninvoiced notes, so
    // with both linked to G-2 the opening list is empty.
    run(QStringLiteral("din Avize"), [&](TfrmDocSursaFurnizor* dlg) { shown = candidates(dlg); });
    QCOMPARE(shown, QStringList());
    // the placeholder article is made once
    QCOMPARE(m_fx.value("select count(*) from articol where articol = '-'"), QString("1"));

    // the generation undone, the open list of sources shows none
    m_nr = QStringLiteral("G-2");
    // The editor is moved back to G-2 by key and show sequence. openInvoice() would insert the
    // document a second time.
    m_ed->setDocumentKey(kData, QStringLiteral("FactFI"), m_nr);
    m_ed->runShowSequence();
    m_ed->runEntry(QStringLiteral("Provenienta"));
    // Two sources before the cancellation, so that the 0 checked at the end is a real change and
    // not a list that was empty from the start.
    QCOMPARE(view->dataset()->recordCount(), 2);
    // The answer is prepared first because the question comes up inside runEntry(), which does not
    // return until it has been answered.
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Anulare Generare Factura"));
    QCOMPARE(m_fx.value("select count(*) from doc_creare where tip_doc = 'FactFI' and nr_doc = 'G-2'"), QString("0"));
    QVERIFY(view->isVisible());
    // Nothing in the test reloads the view after the cancellation, so the fall from 2 rows to 0
    // has to come from the cancel entry.
    QCOMPARE(view->dataset()->recordCount(), 0);
    view->hide();
}

void TstSourceGeneration::secondRunAndFilledInvoiceAreRefused()
{
    openInvoice(QStringLiteral("G-4"));
    run(QStringLiteral("din Avize"), [](TfrmDocSursaFurnizor* dlg) {
        // AV-201 has two lines, coffee and water, hence the count of 2 here and again after the
        // refused runs.
        tick(dlg, {QStringLiteral("AV-201")});
        dlg->btnOk->click();
    });
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'G-4'"), QString("2"));
    // Drops whatever the first generation said, so that the list compared below holds the two
    // refusals and nothing else.
    m_fx.dialogs().clear();

    // No callback is passed, since the entry must refuse before any dialog appears. The links left
    // by the notes block the orders entry as well.
    run(QStringLiteral("din Avize"));
    QVERIFY(!m_dialogShown);
    run(QStringLiteral("din Comenzi"));
    QVERIFY(!m_dialogShown);
    // The texts are compared exactly; the one from the orders entry ends in a space.
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Lansati meniul de Anulare Generare si apoi reluati Generarea!",
                          "Lansati meniul de Anulare Generare si apoi reluati Generarea! "}));
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'G-4'"), QString("2"));

    // positions typed by hand, no links
    openInvoice(QStringLiteral("G-5"));
    // Written straight to the database after the editor has loaded G-5, so the refusal cannot rest
    // on the rows read at opening. With lines but no links the message is a different one: there
    // is no generation to cancel.
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) "
              "values ('2024-03-15', 'FactFI', 'G-5', 1, 'Consultanta fiscala', 1, 100)");
    m_fx.dialogs().clear();
    run(QStringLiteral("din Avize"));
    QVERIFY(!m_dialogShown);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Factura are deja pozitii!"});
}

void TstSourceGeneration::partnerWithAnApostrophe()
{
    // Partner, note, order and article all contain an apostrophe, doubled here as SQL requires.
    // The note has 3 pieces and the order 7, so the quantity on the invoice tells which of them
    // was copied.
    m_fx.exec(R"(
insert into partener (partener, cod_cci, da_nu_furnizor) values ('D''ARTAGNAN SRL', 'RO777', true);
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, moneda, curs, eu_punct_lucru)
values ('2024-03-10', 'AVZ_F', 'DA''1', 'Urmeaza factura', 'D''ARTAGNAN SRL', 'Lei', 1, 'Sediu Bucuresti'),
       ('2024-03-11', 'Cmd_F', 'DC''1', null, 'D''ARTAGNAN SRL', 'Lei', 1, 'Sediu Bucuresti');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-10', 'AVZ_F', 'DA''1', 1, 'Ceai d''Orient 50g', 'BUC', 3, 5, 9),
       ('2024-03-11', 'Cmd_F', 'DC''1', 1, 'Ceai d''Orient 50g', 'BUC', 7, 5, 9);
)");
    openInvoice(QStringLiteral("G'6"), QStringLiteral("D'ARTAGNAN SRL"));
    QStringList orders;
    // The order is only listed, never confirmed. G'6 stays without positions, and the notes run
    // that follows is not refused.
    run(QStringLiteral("din Comenzi"), [&](TfrmDocSursaFurnizor* dlg) { orders = candidates(dlg); });
    QCOMPARE(orders, QStringList{"DC'1"});
    QStringList notes;
    run(QStringLiteral("din Avize"), [&](TfrmDocSursaFurnizor* dlg) {
        notes = candidates(dlg);
        tick(dlg, {QStringLiteral("DA'1")});
        dlg->btnOk->click();
    });
    QCOMPARE(notes, QStringList{"DA'1"});
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // A quantity of 3 proves the line came from the note. The apostrophes are doubled in the query
    // but single in the values read back.
    QCOMPARE(m_fx.rows("select scv, articol, cant, nr_doc_initial, scv_initial from doc_poz where nr_doc = 'G''6'"),
             QStringList{"1|Ceai d'Orient 50g|3|DA'1|1"});
    QCOMPARE(m_fx.rows("select nr_doc_sursa from doc_creare where nr_doc = 'G''6'"), QStringList{"DA'1"});
}

void TstSourceGeneration::failedLineLeavesNothingAndAllowsARetry()
{
    // The third line copied is refused by the database.
    m_fx.exec(R"(
create function tst_refuza() returns trigger language plpgsql as $$
begin
    if new.tip_doc = 'FactFI' and new.nr_doc_initial = 'AV-202' and new.scv_initial = 1 then
        raise exception 'linie refuzata';
    end if;
    return new;
end $$;
create trigger tst_refuza before insert on doc_poz for each row execute function tst_refuza();
)");
    openInvoice(QStringLiteral("G-7"));
    run(QStringLiteral("din Avize"), [](TfrmDocSursaFurnizor* dlg) {
        tick(dlg, {QStringLiteral("AV-201"), QStringLiteral("AV-202")});
        dlg->btnOk->click();
        // the dialog stays open on a failure
        QVERIFY(dlg->isModal());
    });
    QVERIFY(m_fx.dialogs().lastMessage().contains(QStringLiteral("linie refuzata")));
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'G-7'"), QString("0"));
    QCOMPARE(m_fx.value("select count(*) from doc_creare where nr_doc = 'G-7'"), QString("0"));
    // The editor must agree with the database: no half-copied lines on screen and no row left in
    // edit.
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 0);
    QVERIFY(!m_ed->dsDocPoz->isEditing());

    // nothing stood, so the generation is not refused the second time
    m_fx.exec("drop trigger tst_refuza on doc_poz");
    m_fx.dialogs().clear();
    // The same invoice is used again on purpose. Any line or link left from the failed run would
    // bring one of the refusals checked in secondRunAndFilledInvoiceAreRefused.
    run(QStringLiteral("din Avize"), [](TfrmDocSursaFurnizor* dlg) {
        tick(dlg, {QStringLiteral("AV-201"), QStringLiteral("AV-202")});
        dlg->btnOk->click();
    });
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // Two lines from each note, 2 + 2 = 4, with none doubled by the first attempt.
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'G-7'"), QString("4"));
}

// ------------------------------------------------------------------ orders

void TstSourceGeneration::ordersOfAnyCurrencyClosedWhenAsked_data()
{
    QTest::addColumn<bool>("autoinchidere");
    QTest::addColumn<QString>("inchisa");
    // The closing date expected is the invoice's own date, not the day on which the test runs.
    QTest::newRow("closed by the company's setting") << true << "2024-03-15";
    QTest::newRow("left open") << false << "<null>";
}

void TstSourceGeneration::ordersOfAnyCurrencyClosedWhenAsked()
{
    QFETCH(bool, autoinchidere);
    QFETCH(QString, inchisa);
    m_fx.exec(QStringLiteral("update eu set da_nu_autoinchidere_cmd_furn = %1").arg(autoinchidere ? "true" : "false"));
    openInvoice(QStringLiteral("G-8"));
    run(QStringLiteral("din Comenzi"), [](TfrmDocSursaFurnizor* dlg) {
        tick(dlg, {QStringLiteral("CF-101"), QStringLiteral("CF-103")});
        dlg->btnOk->click();
    });
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    // what the orders still had open; the EUR order priced at its rate
    QCOMPARE(
        m_fx.rows("select scv, articol, cant, pret, conts, nr_doc_initial, scv_initial from doc_poz "
                  "where nr_doc = 'G-8' order by scv"),
        (QStringList{"1|Cafea boabe Zarivo 1kg|4|60|371|CF-101|1", "2|Apa minerala Montebrun 0.5L|60|1.6|371|CF-101|2",
                     "3|Cafea boabe Zarivo 1kg|4|59.64|371|CF-103|1"}));
    QCOMPARE(m_fx.rows("select nr_doc, coalesce(data_inchidere::text, '<null>') from doc "
                       "where nr_doc in ('CF-101', 'CF-103') order by nr_doc"),
             (QStringList{"CF-101|" + inchisa, "CF-103|" + inchisa}));
    // The quantity left on the order falls to 0 in both data rows. The setting decides only
    // whether the order gets a closing date.
    QCOMPARE(m_fx.rows("select nr_doc, scv, cant_sold from doc_poz where nr_doc = 'CF-101' order by scv"),
             (QStringList{"CF-101|1|0", "CF-101|2|0"}));
    // the editor shows the generated positions
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 3);
}

void TstSourceGeneration::nothingTickedGeneratesNothing()
{
    openInvoice(QStringLiteral("G-9"));
    bool closed = false;
    run(QStringLiteral("din Avize"), [&](TfrmDocSursaFurnizor* dlg) {
        // OK with nothing ticked counts as a valid answer: the dialog closes with the result Ok,
        // and neither lines nor links are written.
        dlg->btnOk->click();
        closed = dlg->modalResult() == ui::ModalResult::Ok;
    });
    QVERIFY(closed);
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'G-9'"), QString("0"));
    QCOMPARE(m_fx.value("select count(*) from doc_creare where nr_doc = 'G-9'"), QString("0"));
}

// ------------------------------------------------------------------ custody sales

void TstSourceGeneration::custodySalesPerArticleWithADiscountLinePerRate_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("pozitii");
    QTest::addColumn<QString>("perioada");
    // Only the 3 kg sold in March count, at the stock's sale price of 75 and not its cost of 50.
    // The 10 % discount gives 3 x 75 x 0.10 = 22.5, written as quantity -1 at 22.5. That line is
    // numbered 1001, apart from the article lines, and takes the coffee's 9 % VAT although the
    // discount article itself has 19.
    QTest::newRow("period chosen") << true
                                   << QStringList{"1|Cafea boabe Zarivo 1kg|KG|3|75|9|408|408.ALFA|10",
                                                  "1001|Rabat comercial|-|-1|22.5|9|<null>|<null>|<null>"}
                                   << "2024-03-01|2024-03-31";
    // Leaving the dialog without OK writes no lines and keeps the January period that the test's
    // data puts into data_list.
    QTest::newRow("dialog closed") << false << QStringList{} << "2024-01-01|2024-01-31";
}

void TstSourceGeneration::custodySalesPerArticleWithADiscountLinePerRate()
{
    QFETCH(bool, ok);
    QFETCH(QStringList, pozitii);
    QFETCH(QString, perioada);
    // Coffee of AV-201 received on N-1 (10 % discount); 3 kg sold in March,
    // 1 kg in April; the water is still all in stock.
    m_fx.exec(R"(
update data_list set data_incep = '2024-01-01', data_sf = '2024-01-31';
insert into articol (articol, um, proc_tva, grupa_articol, da_nu_stocabil) values ('Rabat comercial', 'BUC', 19, 'CAFEA', false);
insert into doc (data_doc, tip_doc, nr_doc, partener) values
    ('2024-03-05', 'NIR', 'N-1', 'ALFA DISTRIBUTIE SRL'), ('2024-03-10', 'BC', 'B-1', null), ('2024-04-02', 'BC', 'B-2', null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, proc_discont_emitent) values
    ('2024-03-05', 'NIR', 'N-1', 1, 'Cafea boabe Zarivo 1kg', 'KG', 6, 50, 9, 10),
    ('2024-03-05', 'NIR', 'N-1', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 40, 1.2, 9, null);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values ('2024-03-05', 'NIR', 'N-1', '2024-03-05', 'AVZ_F', 'AV-201');
insert into stoc (magazie, articol, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata,
                  cant_sold, pret_lei, pret_vanz_lei) values
    ('M01', 'Cafea boabe Zarivo 1kg', '2024-03-05', 'NIR', 'N-1', 1, 6, 2, 50, 75),
    ('M01', 'Apa minerala Montebrun 0.5L', '2024-03-05', 'NIR', 'N-1', 2, 40, 40, 1.2, 2.4);
insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select id_stoc, data_doc_intrare, tip_doc_intrare, nr_doc_intrare, scv_intrare, cant_intrata, pret_lei
  from stoc where nr_doc_intrare = 'N-1';
insert into stoc_miscare (id_stoc, data_doc, tip_doc, nr_doc, scv, cant, pret_lei)
select id_stoc, x.d, 'BC', x.nr, 1, x.cant, 50
  from stoc, (values (date '2024-03-10', 'B-1', -3), (date '2024-04-02', 'B-2', -1)) x(d, nr, cant)
 where nr_doc_intrare = 'N-1' and scv_intrare = 1;
update doc set data_stoc = data_doc where tip_doc in ('NIR', 'BC') and nr_doc in ('N-1', 'B-1', 'B-2');
)");
    openInvoice(QStringLiteral("G-10"));
    QTimer timer;
    timer.setSingleShot(true);
    // Armed before runEntry(), which blocks while the period dialog is open; the timer then fires
    // in the dialog's own event loop.
    connect(&timer, &QTimer::timeout, this, [ok] {
        auto* dlg = qobject_cast<invoices::TfrmDataList*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmDataList")));
        QVERIFY(dlg && dlg->isModal());
        // The dialog proposes the whole month of the invoice, 1 to 31 March for the 15th, and not
        // the January period stored in data_list.
        QCOMPARE(dlg->DataInceput->date(), QDate(2024, 3, 1));
        QCOMPARE(dlg->DataSfarsit->date(), QDate(2024, 3, 31));
        // One of the two branches has to end the dialog, or runEntry() would not return.
        if (ok)
            dlg->btnOk->click();
        else
            dlg->setModalResult(ui::ModalResult::Cancel);
    });
    timer.start(0);
    m_ed->runEntry(QStringLiteral("din Vanzari Custodie"));
    // Had the entry returned without opening a dialog, the timer could still be pending and fire
    // later, outside this check.
    timer.stop();
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(m_fx.rows("select scv, articol, um, cant, pret, proc_tva, conts, conta, proc_discont_emitent "
                       "from doc_poz where nr_doc = 'G-10' order by scv"),
             pozitii);
    QCOMPARE(m_fx.rows("select data_incep, data_sf from data_list"), QStringList{perioada});
    QCOMPARE(m_ed->dsDocPoz->recordCount(), pozitii.size());
}

// The .moc file is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
YRK_TEST_MAIN(TstSourceGeneration)
#include "tst_sourcegeneration.moc"
