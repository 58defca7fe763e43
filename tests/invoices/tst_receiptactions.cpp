// The goods-receipt actions of a supplier invoice run on a context over the
// invoice's own datasets: the guards, the emission dialog, what the server
// generates and operates in stock, the exact messages; the stock itself
// (lots in, quantities out by each method, a second operation, two clerks at
// once) through the server functions.

#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "invoicefixture.h"
#include "invoices/frmemitnir.h"
#include "invoices/frmfurnizornirasociat.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/report/reportoutput.h"
#include "platform/report/reportproject.h"
#include "platform/soap/soaptransport.h"
#include "support/keepprint.h"
#include "support/reportservicetransport.h"
#include "support/testmain.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace yrk;
using invoices::TfrmEmitNIR;

// Runs the receipt, generator and print actions of a supplier invoice through docbase::runAction,
// and the stock rules through the o_stoc_scad server function. Around each test, init starts the
// fixture and opens invoice T-1 in two datasets that a document context points to, and cleanup
// takes this down in reverse. An action that opens a modal form blocks its caller, so the answer
// is queued on a zero timer before the action starts. Outcomes are read back as recorded messages,
// recorded report requests and SQL text, so most expected values are exact strings. The stock
// tests leave the context aside and run SQL scripts, some of them over several connections.
class TstReceiptActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lockDate_data();
    void lockDate();
    void unpostedHeaderStopsBeforeNumbering();
    void emptyNumber();
    void aNumberPastItsColumnIsRefusedNotCut();
    void olderEditorsOwnWords_data();
    void olderEditorsOwnWords();
    void sameMonth_data();
    void sameMonth();
    void receiptGeneratedAndOperated();
    void laterReceiptsTakeOnlyTheRest();
    void receiptTotalsAreItsLinesAtCents();
    void stockStepFailsPlain();
    void markupReceiptAndProposal();
    void stockStepFailsMarkup();
    void messageGenerators();
    void generatorRefusalThenEmptyResult();
    void printNirWithoutReceipt();
    void printInvoiceGuards();
    void printSelfInvoice();
    void selfInvoiceValuedByItsLines_data();
    void selfInvoiceValuedByItsLines();
    void olderPrintNir();

    void stockMethods_data();
    void stockMethods();
    void secondOperationAndShortStock();
    void twoClerksDoNotShareALot();
    void receiptLineRefused_data();
    void receiptLineRefused();
    void receiptLotsAndMovements();
    void reKeyedDocumentKeepsItsStock_data();
    void reKeyedDocumentKeepsItsStock();

private:
    void openInvoice(const QString& nr = QStringLiteral("T-1"), const QDate& d = QDate(2024, 3, 15));
    void run(const QString& id);
    // Answers the next emission dialog: the number (nullopt keeps the
    // proposal), the date, the markup text; or closes it without OK.
    void answerDialog(std::optional<QString> nr, QDate date = {}, QString adaos = {}, bool ok = true);
    // Gives the highest last number over the receipt series, as text, or 0 when no row exists.
    // Tests read it before and after an action: an equal value means no receipt number was drawn,
    // a different one means the action got as far as numbering.
    QString nirCounter()
    {
        return m_fx.value(QStringLiteral("select coalesce(max(nr_doc_ultim), 0) from serie_doc where tip_doc = 'NIR'"));
    }

    // Declared ahead of the datasets because members are destroyed in reverse order: the context
    // goes first, then the datasets, and the fixture they work on last.
    test::InvoiceFixture m_fx;
    std::unique_ptr<db::Dataset> m_doc;
    std::unique_ptr<db::Dataset> m_poz;
    // Holds plain pointers into m_doc and m_poz and owns neither, so it has to be refilled
    // whenever openInvoice replaces them.
    docbase::DocumentContext m_ctx;
};

// Qt Test calls this once, ahead of the first test. The dialog answers later look the forms up by
// class name in the registry.
void TstReceiptActions::initTestCase()
{
    test::registerAllForms();
}

void TstReceiptActions::init()
{
    // The script below sets the numbers that later tests count on. At a rate of 5 the mouse costs
    // 10 x 5 = 50 Lei and the coffee 11.5 x 5 = 57.5 Lei. The mouse loses its sale price so that a
    // markup has to produce one, and the third line is a service, which must not reach a receipt
    // or the stock.
    m_fx.start();
    // A warehouse of its own, so the demo stock stays out of the counts; a
    // supplier invoice in EUR with two goods and a service.
    m_fx.exec(QStringLiteral(R"(
insert into magazie (magazie, den_magazie, eu_punct_lucru, tip_mag) values ('T1', 'Depozit test', 'Sediu Bucuresti', 'Depozit');
update articol set pret_vanz_lei = null where articol = 'Mouse Nordica fara fir';
update eu set metoda_stoc = 'FIFO';
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs, emitent, operator)
values (date '2024-03-15', 'FactFI', 'T-1', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'T1', 'EUR', 5, 'YRK', 'OPERATOR2');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie) values
 (date '2024-03-15', 'FactFI', 'T-1', 1, 'Mouse Nordica fara fir', 'BUC', 4, 10, 19, '371', '371.01', 'T1'),
 (date '2024-03-15', 'FactFI', 'T-1', 2, 'Cafea boabe Zarivo 1kg', 'KG', 6, 11.5, 9, '371', '371.01', 'T1'),
 (date '2024-03-15', 'FactFI', 'T-1', 3, 'Transport marfa intern', 'ORE', 2, 40, 19, '628', '628.01', 'T1');
)"));
    // The lock date equals the invoice's date, which the guard still lets through; a later one
    // would make the receipt actions refuse T-1. The stock lock date is a null date.
    core::gDataCoContabilitate = QDate(2024, 3, 15);
    core::gDataBlocareStoc = QDate();
    // Comes last, since the datasets read the rows inserted above when they open.
    openInvoice();
}

void TstReceiptActions::cleanup()
{
    // The context is emptied before the datasets it points to are destroyed, and the datasets go
    // before the fixture stops, as they were built on the program's connection.
    m_ctx = {};
    m_poz.reset();
    m_doc.reset();
    m_fx.stop();
}

// Replaces both datasets and points the context at the new ones. Tests call it again after
// changing the invoice by SQL, so that the action works with the changed header and not with the
// row read earlier. The document type is fixed to FactFI, so the number and the date are enough to
// choose an invoice.
void TstReceiptActions::openInvoice(const QString& nr, const QDate& d)
{
    m_doc = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_doc->setSql(
        QStringLiteral("select * from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"));
    m_doc->setUpdateTable(QStringLiteral("doc"),
                          {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")});
    m_poz = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    m_poz->setSql(QStringLiteral(
        "select * from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by scv"));
    // A line needs scv in its key besides the three columns of the document, because the lines of
    // one invoice share those three.
    m_poz->setUpdateTable(QStringLiteral("doc_poz"), {QStringLiteral("data_doc"), QStringLiteral("tip_doc"),
                                                      QStringLiteral("nr_doc"), QStringLiteral("scv")});
    // Header and lines get the same three values, so the two datasets cannot end up on different
    // invoices. The parameters have to be set before open runs the query.
    for (db::Dataset* ds : {m_doc.get(), m_poz.get()}) {
        ds->setParam(QStringLiteral("data_doc"), d, db::ParamType::Date);
        ds->setParam(QStringLiteral("tip_doc"), QStringLiteral("FactFI"));
        ds->setParam(QStringLiteral("nr_doc"), nr);
        ds->open();
    }
    // On a second call the old context still points at datasets destroyed a few lines above, so it
    // starts again from empty.
    m_ctx = {};
    m_ctx.formName = QStringLiteral("frmFurnizorFactFI");
    m_ctx.header = m_doc.get();
    m_ctx.positions = m_poz.get();
}

// Swallows db::Abort alone, so a test can go on to check what was said before the action stopped.
// Other exceptions pass through: laterReceiptsTakeOnlyTheRest relies on a db::DbError reaching its
// own catch.
void TstReceiptActions::run(const QString& id)
{
    try {
        docbase::runAction(id, m_ctx);
    } catch (const db::Abort&) {
    }
}

void TstReceiptActions::answerDialog(std::optional<QString> nr, QDate date, QString adaos, bool ok)
{
    // Has to be queued before the action runs. The modal dialog starts its own event loop, the
    // zero timer fires inside that loop, and the form is then found by name. The arguments are
    // captured by copy because this method has returned long before the lambda runs.
    QTimer::singleShot(0, [=] {
        auto* f = qobject_cast<TfrmEmitNIR*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmEmitNIR")));
        QVERIFY(f && f->isVisible());
        // The number is optional because an empty text is an answer of its own: nullopt leaves the
        // proposed number in the box, while QString() clears it. The markup has no such case, so a
        // null string there means that the proposal stays.
        if (nr)
            f->nr_nir->setText(*nr);
        if (date.isValid())
            f->data_doc->setDate(date);
        if (!adaos.isNull())
            f->proc_adaos->setText(adaos);
        // Ends the dialog's loop and lets the waiting action go on. The result is set directly,
        // without a click on btnOk; aNumberPastItsColumnIsRefusedNotCut is the test that clicks
        // the button.
        f->setModalResult(ok ? ui::ModalResult::Ok : ui::ModalResult::Cancel);
    });
}

// ------------------------------------------------------------------ guards

void TstReceiptActions::lockDate_data()
{
    QTest::addColumn<QDate>("lockDate");
    QTest::addColumn<bool>("refused");
    // The invoice is dated 15 March 2024 and the comparison is strict: a lock date of the 16th
    // refuses it, while the 15th and the 14th let it through.
    QTest::newRow("invoice a day before the lock date") << QDate(2024, 3, 16) << true;
    QTest::newRow("invoice on the lock date") << QDate(2024, 3, 15) << false;
    QTest::newRow("invoice after the lock date") << QDate(2024, 3, 14) << false;
}

void TstReceiptActions::lockDate()
{
    QFETCH(QDate, lockDate);
    QFETCH(bool, refused);
    // the date in force when the action runs, whatever the program read before
    m_fx.exec(QStringLiteral("update aplicatie set data_co = date '%1' where aplicatie = 'Contabilitate'")
                  .arg(lockDate.toString(Qt::ISODate)));
    // init left 15 March in this global. Emptying it means the outcome can come only from the date
    // just written to the database, which the action has to read for itself.
    core::gDataCoContabilitate = QDate();
    const QString before = nirCounter();
    // Only the accepted cases open the dialog. It is closed without OK, so that no receipt is made
    // and the counter alone shows how far the action got.
    if (!refused)
        answerDialog(std::nullopt, {}, {}, false);
    run(QStringLiteral("Emitere NIR"));
    if (refused) {
        QCOMPARE(m_fx.dialogs().messages(),
                 QStringList{"Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)"});
        QCOMPARE(nirCounter(), before); // no number asked
    } else {
        // the dialog came; closed without OK, nothing is said or generated
        QCOMPARE(m_fx.dialogs().messages(), QStringList());
        // The number is drawn before the dialog opens, in order to be proposed there, so even a
        // cancelled emission moves the counter.
        QVERIFY(nirCounter() != before);
    }
    // doc_creare links a generated document to its source. Neither the refusal nor the cancelled
    // dialog may leave such a link for the invoice.
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc_creare where nr_doc_sursa = 'T-1'")),
             QStringLiteral("0"));
}

// Changes the header without posting it. The guard has to stop the action before a number is
// drawn, so no dialog answer is queued and the counter must stay as it was. The edit is cancelled
// at the end, which leaves nothing pending for cleanup.
void TstReceiptActions::unpostedHeaderStopsBeforeNumbering()
{
    const QString before = nirCounter();
    m_doc->edit();
    m_doc->setValue(QStringLiteral("obs_txt"), QStringLiteral("nesalvat"));
    run(QStringLiteral("Emitere NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack.."});
    QCOMPARE(nirCounter(), before);
    m_doc->cancel();
}

// An emptied number box is refused after OK and no receipt is stored, with the plain action and
// with the markup action. The recorded messages add up until they are cleared, which is why the
// second half looks at the last message and not at the whole list.
void TstReceiptActions::emptyNumber()
{
    answerDialog(QString(), {}, {});
    run(QStringLiteral("Emitere NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Numar NIR necompletat!"});
    QCOMPARE(
        m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'NIR' and data_doc = date '2024-03-15'")),
        QStringLiteral("0"));

    // Two blanks count as no number at all, so the text has to be trimmed before the check. The
    // markup action has its own sentence, without the exclamation mark.
    answerDialog(QStringLiteral("  "), {}, QStringLiteral("10"));
    run(QStringLiteral("Emitere NIR cu Adaos"));
    QCOMPARE(m_fx.dialogs().lastMessage(), QStringLiteral("Numar NIR cu Adaos necompletat"));
}

// A receipt number one character past a document's, typed key by key, and
// OK: refused naming the box by its label, the dialog kept open with the
// whole number selected; no receipt.
void TstReceiptActions::aNumberPastItsColumnIsRefusedNotCut()
{
    // Sixteen nines, one more than the 15 characters the refusal names.
    const QString typed(16, u'9');
    QStringList seen;
    // Capturing by reference works here because run does not return until the dialog closes, and
    // both locals outlive that call.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TfrmEmitNIR*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmEmitNIR")));
        QVERIFY(f && f->isVisible());
        f->nr_nir->clear();
        f->nr_nir->setFocus();
        // Typing goes through the box as a clerk's keys would. If the box cut its input at 15
        // characters, the text read back below would be shorter than what was typed.
        QTest::keyClicks(f->nr_nir, typed);
        f->btnOk->click();
        // The state is taken while the dialog is still up, because after run returns the form is
        // closed whatever the button did. The comparison with the typed text comes twice: once for
        // the content, once for the selection.
        seen = {f->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"), f->nr_nir->text(),
                f->nr_nir->selectedText()};
        // The refused OK left the dialog open, so it has to be closed here; otherwise run would
        // never return.
        f->setModalResult(ui::ModalResult::Cancel);
    });
    run(QStringLiteral("Emitere NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Numar doc nu poate depasi 15 caractere!"});
    QCOMPARE(seen, (QStringList{"open", typed, typed}));
    QCOMPARE(
        m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'NIR' and data_doc = date '2024-03-15'")),
        QStringLiteral("0"));
}

// The older invoice editor's receipts speak its own words: its guard, the
// empty number and the month refusal without the newer "!", and a receipt
// with markup leaves the work point's sale prices alone.
void TstReceiptActions::olderEditorsOwnWords_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("step"); // 0 unposted header, 1 empty number, 2 another month, 3 received
    QTest::addColumn<QString>("message");
    const QString plain = QStringLiteral("FacturiInterne/Emitere NIR");
    const QString markup = QStringLiteral("FacturiInterne/Emitere NIR cu Adaos");
    QTest::newRow("unposted header") << plain << 0 << "Apasati Commit sau RollBack..";
    QTest::newRow("unposted header, markup") << markup << 0 << "Apasati Commit sau RollBack..";
    QTest::newRow("empty number") << plain << 1 << "Numar NIR necompletat";
    QTest::newRow("empty number, markup") << markup << 1 << "Numar NIR cu Adaos necompletat";
    QTest::newRow("another month") << plain << 2 << "Factura si NIR-ul trebuie sa fie in aceeasi luna";
    QTest::newRow("received with markup") << markup << 3 << "S-a generat si operat NIR-ul cu Adaos RV-1";
}

void TstReceiptActions::olderEditorsOwnWords()
{
    // The step selects both what is prepared and what is expected. Step 0 leaves the header
    // unposted and queues no answer, because no dialog may come. Step 1 empties the number, step 2
    // dates the receipt 2 April against an invoice of 15 March, and step 3 gives a valid number
    // with a markup of 25.
    QFETCH(QString, id);
    QFETCH(int, step);
    QFETCH(QString, message);
    const QString before = nirCounter();
    if (step == 0) {
        m_doc->edit();
        m_doc->setValue(QStringLiteral("obs_txt"), QStringLiteral("nesalvat"));
    } else if (step == 1) {
        answerDialog(QString(), {}, QStringLiteral("10"));
    } else if (step == 2) {
        answerDialog(QStringLiteral("RV-1"), QDate(2024, 4, 2));
    } else {
        answerDialog(QStringLiteral("RV-1"), {}, QStringLiteral("25"));
    }
    run(id);
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    if (step == 0) {
        QCOMPARE(nirCounter(), before);
        // The refusal must neither post nor drop what the user was typing: the header is still in
        // edit state when the action has ended.
        QVERIFY(m_doc->isEditing());
        m_doc->cancel();
    }
    // RV-1 is typed in steps 2 and 3, but only step 3 gets past the month check, so only there
    // does the receipt exist.
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'NIR' and nr_doc = 'RV-1'")),
             step == 3 ? QStringLiteral("1") : QStringLiteral("0"));
    // no sale prices handed to the work point
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from eu_punct_lucru_articol")), QStringLiteral("0"));
}

void TstReceiptActions::sameMonth_data()
{
    QTest::addColumn<QString>("fel");
    QTest::addColumn<QDate>("dataNir");
    QTest::addColumn<QString>("message");
    // The rule compares the month of the receipt with that of the invoice, 15 March. 28 March
    // passes, 2 April is refused, and the same 2 April passes when the invoice is marked as In
    // Curs.
    QTest::newRow("April receipt of a March invoice")
        << QString() << QDate(2024, 4, 2) << "Factura si NIR-ul trebuie sa fie in aceeasi luna!";
    QTest::newRow("same month") << QString() << QDate(2024, 3, 28) << "S-a emis si operat in stoc NIR-ul:R-7";
    QTest::newRow("invoice in course, received in April")
        << "In Curs" << QDate(2024, 4, 2) << "S-a emis si operat in stoc NIR-ul:R-7";
}

void TstReceiptActions::sameMonth()
{
    QFETCH(QString, fel);
    QFETCH(QDate, dataNir);
    QFETCH(QString, message);
    if (!fel.isEmpty()) {
        m_fx.exec(QStringLiteral("update doc set tip_doc_fel = 'In Curs' where nr_doc = 'T-1'"));
        // The header dataset was opened in init, before the update. Reopening it brings the new
        // tip_doc_fel into the context the action reads.
        openInvoice();
    }
    answerDialog(QStringLiteral("R-7"), dataNir);
    run(QStringLiteral("Emitere NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    // The expected message also tells whether a receipt must exist, so a row in the table needs no
    // extra column for it.
    const bool generated = message.startsWith(QLatin1String("S-a emis"));
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'NIR' and nr_doc = 'R-7'")),
             generated ? QStringLiteral("1") : QStringLiteral("0"));
    if (generated) {
        // The plain receipt takes the date typed in the dialog, not the date of the invoice.
        QCOMPARE(m_fx.value(QStringLiteral("select data_doc from doc where tip_doc = 'NIR' and nr_doc = 'R-7'")),
                 dataNir.toString(Qt::ISODate));
    }
}

// ------------------------------------------------------------------ receipts

void TstReceiptActions::receiptGeneratedAndOperated()
{
    // Keeps the proposed number and date, so this is the path of a clerk who only presses OK. The
    // checks that follow go through what one emission writes: lines, header, link to the invoice,
    // lots and the operated mark.
    answerDialog(std::nullopt);
    run(QStringLiteral("Emitere NIR"));
    // The number was proposed by the program, so the test cannot know it beforehand. The action
    // leaves it in this global, and the queries below are built with it.
    const QString nr = core::gNrDocGenerat;
    QVERIFY(!nr.isEmpty());
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a emis si operat in stoc NIR-ul:" + nr});

    // the goods only, at the invoice's price in Lei (rate 5), with the links
    QCOMPARE(m_fx.rows(QStringLiteral("select scv, articol, cant, pret, pret_mon, conts, magazie, tip_doc_initial, "
                                      "nr_doc_initial, scv_initial "
                                      "from doc_poz where tip_doc = 'NIR' and nr_doc = '%1' order by scv")
                           .arg(nr)),
             (QStringList{"1|Mouse Nordica fara fir|4|50|10|371|T1|FactFI|T-1|1",
                          "2|Cafea boabe Zarivo 1kg|6|57.5|11.5|371|T1|FactFI|T-1|2"}));
    // The receipt is kept in Lei although the invoice is in EUR: 4 x 50 + 6 x 57.5 = 200 + 345 =
    // 545. The service of 2 x 40 EUR is not part of it.
    QCOMPARE(m_fx.rows(QStringLiteral("select emitent, operator, partener, magazie_sursa, moneda, val_mon_marfa "
                                      "from doc where tip_doc = 'NIR' and nr_doc = '%1'")
                           .arg(nr)),
             QStringList{"YRK|OPERATOR2|ALFA DISTRIBUTIE SRL|T1|Lei|545"});
    // This link is how the receipts made from an invoice are traced back to it.
    QCOMPARE(m_fx.rows(QStringLiteral("select data_doc_sursa, tip_doc_sursa, nr_doc_sursa from doc_creare "
                                      "where tip_doc = 'NIR' and nr_doc = '%1'")
                           .arg(nr)),
             QStringList{"2024-03-15|FactFI|T-1"});
    // the stock of the warehouse: one lot per line
    QCOMPARE(m_fx.rows(QStringLiteral("select articol, cant_intrata, cant_sold, pret_lei, nr_doc_intrare from stoc "
                                      "where magazie = 'T1' order by articol")),
             (QStringList{"Cafea boabe Zarivo 1kg|6.0000|6.0000|57.5000|" + nr,
                          "Mouse Nordica fara fir|4.0000|4.0000|50.0000|" + nr}));
    // data_stoc is filled when a document is operated in stock and stays null until then. Other
    // tests use the same column to tell a receipt that was only generated from one that also
    // reached the warehouse.
    QVERIFY(!m_fx.value(QStringLiteral("select data_stoc from doc where tip_doc = 'NIR' and nr_doc = '%1'").arg(nr))
                 .isEmpty());
}

// A receipt's stored totals are its lines' values and VATs each at cents,
// added up, as its editor and its print-out show them: two lines of 0,125 Lei
// make goods of 0,26, not the 0,25 of their sum rounded once.
void TstReceiptActions::receiptTotalsAreItsLinesAtCents()
{
    // 1 x 0,025 EUR at the invoice's rate of 5: 0,125 Lei a line
    m_fx.exec(QStringLiteral(
        "update doc_poz set cant = 1, pret = 0.025 where tip_doc = 'FactFI' and nr_doc = 'T-1'; "
        "select o_gen_generare_NIR(date '2024-03-15', 'NIR', 'P-1', 'T1', 'YRK', 'YRK', date '2024-03-15', 'FactFI', "
        "'T-1')"));
    // The rates are read from the receipt itself, so the expected VAT follows whatever rates its
    // lines carry.
    const QStringList rates =
        m_fx.rows(QStringLiteral("select proc_tva from doc_poz where tip_doc = 'NIR' and nr_doc = 'P-1' order by scv"));
    // Two goods lines are expected; the goods total of 26 cents used below holds for exactly two
    // lines of 0,13.
    QCOMPARE(rates.size(), 2);
    // by hand, in thousandths of a leu and hundredths of a percent: each
    // line's VAT to the cent, half away from zero
    qint64 vat = 0;
    // Integer arithmetic avoids binary fractions on the half cent. The exact VAT in cents is 125 x
    // rate / 100000; doubling it and adding 100000 before dividing by 200000 rounds half up. At 19
    // % this is (125 x 1900 x 2 + 100000) / 200000 = 2.875, so 2 cents; at 9 % it is 1.625, so 1
    // cent.
    for (const QString& r : rates)
        vat += (125 * qRound64(r.toDouble() * 100) * 2 + 100000) / 200000;
    // With rates of 19 and 9 the VAT is 2 + 1 = 3 cents, and the row reads 0.26, 0.03 and 0.29:
    // the total is the sum of the two rounded amounts.
    QCOMPARE(m_fx.rows(QStringLiteral("select concat_ws('|', val_mon_marfa, val_mon_tva, val_mon) from doc "
                                      "where tip_doc = 'NIR' and nr_doc = 'P-1'")),
             QStringList{QStringLiteral("0.26|%1|%2").arg(vat / 100.0).arg((26 + vat) / 100.0)});
}

// A receipt of part of the invoice leaves the rest to the next one; once
// everything came in, another receipt is refused and nothing is doubled.
void TstReceiptActions::laterReceiptsTakeOnlyTheRest()
{
    // Makes a partial first receipt: P-1 is generated in full, then loses the coffee and keeps 1
    // mouse of the 4. The cut has to come before o_stoc_scad, because the lots are made from the
    // lines as they stand when the receipt is operated.
    m_fx.exec(QStringLiteral(
        "select o_gen_generare_NIR(date '2024-03-15', 'NIR', 'P-1', 'T1', 'YRK', 'YRK', date '2024-03-15', 'FactFI', "
        "'T-1'); "
        "delete from doc_poz where tip_doc = 'NIR' and nr_doc = 'P-1' and scv = 2; "
        "update doc_poz set cant = 1 where tip_doc = 'NIR' and nr_doc = 'P-1' and scv = 1; "
        "select o_stoc_scad(date '2024-03-15', 'NIR', 'P-1')"));
    answerDialog(QStringLiteral("P-2"));
    run(QStringLiteral("Emitere NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a emis si operat in stoc NIR-ul:P-2"});
    QCOMPARE(m_fx.rows(QStringLiteral("select articol, cant, scv_initial from doc_poz where tip_doc = 'NIR' and "
                                      "nr_doc = 'P-2' order by scv")),
             (QStringList{"Mouse Nordica fara fir|3|1", "Cafea boabe Zarivo 1kg|6|2"}));
    const QString stock = QStringLiteral("select articol, sum(cant_sold) from stoc where magazie = 'T1' "
                                         "group by articol order by articol");
    // The mouse now lies in two lots, 1 from P-1 and 3 from P-2, so the quantities are summed by
    // article. The same query runs again after the refusal, to show that nothing was added.
    QCOMPARE(m_fx.rows(stock), (QStringList{"Cafea boabe Zarivo 1kg|6.0000", "Mouse Nordica fara fir|4.0000"}));

    m_fx.dialogs().clear();
    answerDialog(QStringLiteral("P-3"));
    try {
        // The server raises this refusal as an error; it is not a message followed by an abort. It
        // therefore comes out of run as a db::DbError, and reaching QFAIL means that P-3 was
        // accepted.
        run(QStringLiteral("Emitere NIR"));
        QFAIL("the invoice was received twice");
    } catch (const db::DbError& e) {
        QVERIFY2(e.message().startsWith(QLatin1String("Documentul sursa FactFI nr. T-1 din 15.03.2024 a fost "
                                                      "receptionat integral: documentul NIR nu s-a generat")),
                 qPrintable(e.message()));
    }
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'NIR' and nr_doc = 'P-3'")),
             QStringLiteral("0"));
    QCOMPARE(m_fx.rows(stock), (QStringList{"Cafea boabe Zarivo 1kg|6.0000", "Mouse Nordica fara fir|4.0000"}));
}

// Generation and the stock step succeed or fail apart from each other. With a stock method the
// server does not know, the receipt is still generated and kept, the message leaves out the part
// about the stock, and the same receipt can be operated afterwards.
void TstReceiptActions::stockStepFailsPlain()
{
    // the stock step refuses (an unknown stock method); the receipt stays
    m_fx.exec(QStringLiteral("update eu set metoda_stoc = 'XX'"));
    answerDialog(QStringLiteral("R-9"));
    run(QStringLiteral("Emitere NIR"));
    // The two blanks after "emis" belong to the exact message: they are what remains when the
    // words about the stock are left out.
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a emis  NIR-ul:R-9"});
    // count(data_stoc) skips nulls, so 1|0 reads as one receipt stored and none operated.
    QCOMPARE(m_fx.rows(
                 QStringLiteral("select count(*), count(data_stoc) from doc where tip_doc = 'NIR' and nr_doc = 'R-9'")),
             QStringList{"1|0"});
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from stoc where magazie = 'T1'")), QStringLiteral("0"));

    // operated later, once the setting is right
    m_fx.exec(QStringLiteral("update eu set metoda_stoc = 'CMP'; select o_stoc_scad(date '2024-03-15', 'NIR', 'R-9')"));
    // One lot for each of the two goods lines. The failed attempt left nothing behind that would
    // make the server take the receipt for one already operated.
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from stoc where magazie = 'T1'")), QStringLiteral("2"));
}

// Follows one markup of 25 from the receipt line to the price list of the work point, and on to
// the next dialog. The last part checks that the dialog, which is kept between uses, adapts its
// boxes each time to the action that opens it.
void TstReceiptActions::markupReceiptAndProposal()
{
    // the dialog date is ignored: a receipt with markup has the invoice's date
    answerDialog(QStringLiteral("RA-1"), QDate(2024, 5, 2), QStringLiteral("25"));
    run(QStringLiteral("Emitere NIR cu Adaos"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a generat si operat NIR-ul cu Adaos RA-1"});
    // the mouse has no sale price: 50 Lei + 25%; the coffee keeps its own
    const QString coffee =
        m_fx.value(QStringLiteral("select pret_vanz_lei from articol where articol = 'Cafea boabe Zarivo 1kg'"));
    // The filter on 15 March proves that the typed date, 2 May, had no effect. For the mouse the
    // price is 50 x 1.25 = 62.5; the coffee line gets the sale price of its article, read from the
    // table and not written into the test.
    QCOMPARE(m_fx.rows(QStringLiteral(
                 "select articol, pret_vanz_lei_initial from doc_poz "
                 "where data_doc = date '2024-03-15' and tip_doc = 'NIR' and nr_doc = 'RA-1' order by scv")),
             (QStringList{"Mouse Nordica fara fir|62.5", "Cafea boabe Zarivo 1kg|" + coffee}));
    // After the stock step the newer action hands the computed sale price to the work point. The
    // older editor's action does not, as olderEditorsOwnWords checks.
    QCOMPARE(
        m_fx.value(QStringLiteral("select pret_vanz_lei from eu_punct_lucru_articol "
                                  "where eu_punct_lucru = 'Sediu Bucuresti' and articol = 'Mouse Nordica fara fir'")),
        QStringLiteral("62.5"));

    // the next emission proposes the markup typed last
    QString proposed;
    // answerDialog cannot be used here, because the test needs to read the form before closing it.
    // The text is copied out while the dialog is up and compared after run returns.
    QTimer::singleShot(0, [&proposed] {
        auto* f = qobject_cast<TfrmEmitNIR*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmEmitNIR")));
        QVERIFY(f);
        proposed = f->proc_adaos->text();
        // With a markup the receipt has the invoice's date, so the date box is not offered at all.
        QVERIFY(!f->data_doc->isVisible());
        f->setModalResult(ui::ModalResult::Cancel);
    });
    run(QStringLiteral("Emitere NIR cu Adaos"));
    QCOMPARE(proposed, QStringLiteral("25"));
    // and the plain receipt shows the date again on the kept dialog
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<TfrmEmitNIR*>(ui::FormRegistry::instance().existing(QStringLiteral("TfrmEmitNIR")));
        QVERIFY(f && f->data_doc->isVisible() && !f->proc_adaos->isVisible());
        f->setModalResult(ui::ModalResult::Cancel);
    });
    run(QStringLiteral("Emitere NIR"));
}

// Unlike the plain action, the markup action passes the server's reason on in its message. The
// receipt stays, not operated, and because the sale prices are handed over after the stock step,
// the work point gets none.
void TstReceiptActions::stockStepFailsMarkup()
{
    m_fx.exec(QStringLiteral("update eu set metoda_stoc = 'XX'"));
    answerDialog(QStringLiteral("RA-2"), {}, QStringLiteral("10"));
    run(QStringLiteral("Emitere NIR cu Adaos"));
    QCOMPARE(m_fx.dialogs().messages(),
             QStringList{"S-a generat NIR-ul cu Adaos RA-2, dar nu s-a operat in stoc: "
                         "Metoda de gestiune a stocului XX nu este cunoscuta (FIFO, LIFO sau CMP)"});
    QCOMPARE(m_fx.rows(QStringLiteral(
                 "select count(*), count(data_stoc) from doc where tip_doc = 'NIR' and nr_doc = 'RA-2'")),
             QStringList{"1|0"});
    // no after-step
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from eu_punct_lucru_articol")), QStringLiteral("0"));
}

// ------------------------------------------------------------------ generators and views

void TstReceiptActions::messageGenerators()
{
    // receipt, consumption and handover in one call
    run(QStringLiteral("Emitere NIR,BC,NP"));
    // One call makes three documents but reports them in a single message. No form has to be
    // answered for this action.
    QCOMPARE(m_fx.dialogs().messages().size(), 1);
    // Only the start of the text is compared, since the numbers that follow come from the series.
    QVERIFY2(m_fx.dialogs().lastMessage().startsWith(QLatin1String("S-au generat si operat in stoc: NIR nr. ")),
             qPrintable(m_fx.dialogs().lastMessage()));
    m_fx.dialogs().clear();
    // a second time: the invoice has its receipt
    run(QStringLiteral("Emitere NIR,BC,NP"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu s-a generat nici un document"});
    m_fx.dialogs().clear();

    // anticipated notes on the last day of February
    run(QStringLiteral("Emitere AVZ_F"));
    // The invoice is of 15 March 2024, so the last day of the month before it is 29 February, 2024
    // being a leap year.
    QVERIFY2(m_fx.dialogs().lastMessage().startsWith(
                 QLatin1String("S-au generat avizele anticipate din 29.02.2024: AVZ_F nr. ")),
             qPrintable(m_fx.dialogs().lastMessage()));
    // The notes carry all three lines of the invoice, the service included, where a receipt would
    // take only the two goods.
    QCOMPARE(
        m_fx.rows(QStringLiteral(
            "select d.data_doc, d.partener, count(p.*) from doc d join doc_poz p using (data_doc, tip_doc, nr_doc) "
            "where d.tip_doc = 'AVZ_F' and d.da_nu_facturare_anticipata group by 1, 2")),
        QStringList{"2024-02-29|ALFA DISTRIBUTIE SRL|3"});
    m_fx.dialogs().clear();
    run(QStringLiteral("Anulare generare AVZ_F"));
    QVERIFY(m_fx.dialogs().lastMessage().startsWith(QLatin1String("S-au anulat avizele anticipate: AVZ_F nr. ")));
    m_fx.dialogs().clear();
    // The first cancellation removed the notes, so the second finds nothing. This gives the test
    // its case without a result and needs no other data.
    run(QStringLiteral("Anulare generare AVZ_F"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu s-a anulat nici un document!"});
    m_fx.dialogs().clear();
    // the older editor's words for the same outcomes
    run(QStringLiteral("FacturiInterne/Anulare generare AVZ_F"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu s-a anulat nici un document"});
}

// The invoice is deleted from the database while the open datasets still hold it. The context
// therefore goes on naming T-1, and the server is the one to notice that it no longer exists. Two
// messages follow, in a fixed order: the server's refusal, then the action's own word that nothing
// was generated.
void TstReceiptActions::generatorRefusalThenEmptyResult()
{
    // the server refuses: its text, then the empty-result message
    m_fx.exec(QStringLiteral("delete from doc where nr_doc = 'T-1'"));
    run(QStringLiteral("Emitere AVZ_F"));
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Documentul FactFI nr. T-1 din 15.03.2024 nu exista", "Nu s-a generat nici un document!"}));
    // the older editor's words for the same outcome
    m_fx.dialogs().clear();
    // The count is taken before the call and compared with itself afterwards, so the check does
    // not depend on notes already stored for other invoices.
    const QString notes = m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'AVZ_F'"));
    run(QStringLiteral("FacturiInterne/Emitere AVZ_F"));
    QCOMPARE(m_fx.dialogs().messages(),
             (QStringList{"Documentul FactFI nr. T-1 din 15.03.2024 nu exista", "Nu s-a generat nici un document"}));
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from doc where tip_doc = 'AVZ_F'")), notes);
}

// Goes through the two reasons why a receipt is not printed: the invoice has none, or it has one
// but no active template is marked for the report service. The receipt made for the second case is
// also used to check the list of associated receipts.
void TstReceiptActions::printNirWithoutReceipt()
{
    run(QStringLiteral("PRINT NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu exista NIR asociat acestei facturi!"});
    m_fx.dialogs().clear();
    // The receipt is generated directly on the server and is not operated in stock, which the
    // print does not ask for.
    m_fx.exec(QStringLiteral("select o_gen_generare_NIR(date '2024-03-15', 'NIR', 'P-1', 'T1', 'YRK', 'YRK', "
                             "date '2024-03-15', 'FactFI', 'T-1'); "
                             "update raport_tipizate set da_nu_r_java_service = false where tipizat = 'NIR'"));
    run(QStringLiteral("PRINT NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"In tabela raport_tipizate nu exista raport activ cu JasperReports "
                                                    "pentru NIR. Trebuie activat sau adaugat."});

    // the view of the receipts made from the invoice lists it
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto* v = qobject_cast<invoices::TfrmFurnizorNirAsociat*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmFurnizorNirAsociat")));
        QVERIFY(v && v->isVisible());
        // Walks all rows of the view while the form is open. The exact list compared after run
        // shows that P-1 is there and that no receipt of another invoice is.
        for (v->dsNirAsociat->first(); !v->dsNirAsociat->eof(); v->dsNirAsociat->next())
            shown << v->dsNirAsociat->value(QStringLiteral("nr_doc")).toString();
        v->setModalResult(ui::ModalResult::Cancel);
    });
    run(QStringLiteral("Nir Asociat"));
    QCOMPARE(shown, QStringList{"P-1"});
}

void TstReceiptActions::printInvoiceGuards()
{
    // an unposted position stops the print with the print's own text
    m_poz->edit();
    // The header is left alone here: a pending change in a line is enough to stop the print. The
    // text differs from the one of the receipt actions, which ends in two dots.
    m_poz->setValue(QStringLiteral("cant"), 5.0);
    run(QStringLiteral("Print"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Tastati Commit sau RollBack"});
    m_poz->cancel();
    m_fx.dialogs().clear();

    // another user's lock on what the print reads stops it with a print's
    // sentence, never the save's
    {
        const std::unique_ptr<db::Connection> other = m_fx.db().connect();
        // A second session opens a transaction and holds the table exclusively, so that even a
        // plain read of it has to wait. The lock lasts until the rollback below.
        other->execRaw(QStringLiteral("begin; lock table raport_tipizate in access exclusive mode"));
        try {
            docbase::runAction(QStringLiteral("Print"), m_ctx);
            QFAIL("printed past the lock");
        } catch (const db::UserError& e) {
            QCOMPARE(e.message(), core::printLockedMessage());
        }
        // Frees the table. The update that follows needs it as well, and would otherwise wait for
        // a session that this same thread controls.
        other->execRaw(QStringLiteral("rollback"));
    }

    // no service template for an invoice in EUR
    m_fx.exec(
        QStringLiteral("update raport_tipizate set discontinued = true where tipizat = 'FactFI' and da_nu_valuta"));
    // The templates for foreign currency were all discontinued just above. The print of a EUR
    // invoice through the service must then fail, and not fall back on a template for Lei.
    try {
        docbase::runAction(QStringLiteral("Print"), m_ctx);
        QFAIL("printed without a template");
    } catch (const db::UserError& e) {
        QCOMPARE(e.message(), QStringLiteral("Nu aveti nici un tipizat pentru raport!"));
    }
}

// Prints the EUR invoice through the local report project and compares both the request handed to
// the runner and the rendered text. The second half removes the templates altogether, to see which
// layout is used then.
void TstReceiptActions::printSelfInvoice()
{
    // the program's own report project, found as the program finds it
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    // Restores the working directory on each way out of the test, including the early return of a
    // failed QCOMPARE, so the tests that follow are not affected by the change.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    // Without rendering there would be no page text to search; the layout, parameters and datasets
    // alone come from the recorded request.
    recorder->setRendering(true);
    // Gives the header a value to be written in words and adds one payment of 100 against the
    // invoice, which is the single row expected from dsDoc_fin_show. Leaving one active template
    // for foreign currency means that no chooser comes up, for which no answer is queued.
    m_fx.exec(QStringLiteral("update doc set val_mon = 1234.5 where nr_doc = 'T-1';"
                             "insert into doc (data_doc, tip_doc, nr_doc, moneda, curs, emitent) values (date "
                             "'2024-03-20', 'OP_PL', 'P-9', 'EUR', 5, 'YRK');"
                             "insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, "
                             "nr_doc_com, val_fin, val_com) "
                             "values (date '2024-03-20', 'OP_PL', 'P-9', date '2024-03-15', 'FactFI', 'T-1', 100, 100);"
                             // one active template for invoices in a foreign currency: the local one
                             "update raport_tipizate set discontinued = true where tipizat = 'FactFI' and da_nu_valuta "
                             "and da_nu_r_java_service"));
    // The header was opened before val_mon was set, so it has to be read again.
    openInvoice();
    run(QStringLiteral("Print Factura"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(recorder->count(), 1);
    const report::ReportRequest& r = recorder->lastRequest();
    QCOMPARE(r.layout, QStringLiteral("Report1Valuta"));
    // The whole units are spelled out and the rest is given as a number out of a hundred: 1234.5
    // becomes the words for 1234, the currency, and 50 %.
    QCOMPARE(r.param(QStringLiteral("SumaInLitere3")), QStringLiteral("omiedouasutetreizecisipatru EUR 50 %"));
    test::keepPrint(r, QStringLiteral("FacturaValuta"));
    // All three lines are printed, the service too, since this is the invoice and not its receipt.
    // The payment inserted above is the one row of the other dataset.
    QCOMPARE(r.connection(QStringLiteral("dsview_print_doc"))->rowCount(), 3);
    QCOMPARE(r.connection(QStringLiteral("dsDoc_fin_show"))->rowCount(), 1);
    const QString text = recorder->runs().last().text;
    QVERIFY2(text.contains(QLatin1String("Adica: omiedouasutetreizecisipatru EUR 50 %")), qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("Transport marfa intern")), qPrintable(text));
    // the Lei equivalent at the invoice's rate of 5
    QVERIFY2(text.contains(QLatin1String("Contravaloare: 6.172,50 Lei")), qPrintable(text));

    // without any template: the project's default
    m_fx.exec(QStringLiteral("update raport_tipizate set discontinued = true where tipizat = 'FactFI'"));
    run(QStringLiteral("Print Factura"));
    // With no active template left, the default layout serves this invoice even though it is in
    // EUR.
    QCOMPARE(recorder->lastRequest().layout, QStringLiteral("Report1"));
    test::keepPrint(recorder->lastRequest(), QStringLiteral("Factura"));
}

void TstReceiptActions::selfInvoiceValuedByItsLines_data()
{
    // The text in this column has to equal den_raport of a template, because the chooser is
    // positioned by it. It also decides the expected route: names containing "proiect local" must
    // go through the local runner, the others through the report service.
    QTest::addColumn<QString>("tipizat");
    QTest::addColumn<QStringList>("texts");
    // One line of 24 x 1.55 Lei at 9 %: 37.20 Lei, VAT 37.20 x 9 % = 3.348,
    // 3.35; the invoice is worth 40.55 Lei, though its header holds no value.
    QTest::newRow("local project") << "Factura furnizor (proiect local)"
                                   << QStringList{
                                          "FACTURA (AUTOFACTURARE)",   "Furnizor: TAROM SA",       "37,20", "3,35",
                                          "Total de plata: 40,55 Lei", "Adica: patruzeci Lei 55 %"};
    QTest::newRow("report service")
        << "Factura furnizor (serviciu rapoarte)"
        << QStringList{"FACTURA", "Furnizor: TAROM SA",        "Seria si nr.: TR-4055", "37,20",
                       "3,35",    "Total fara TVA: 37,20 Lei", "Total TVA: 3,35 Lei",   "Total de plata: 40,55 Lei"};
}

// "Print Factura" of an invoice whose header holds no value: its total and
// the total in words are its lines'; each template of the chooser prints
// where it is kept, the local project or the report service.
void TstReceiptActions::selfInvoiceValuedByItsLines()
{
    QFETCH(QString, tipizat);
    QFETCH(QStringList, texts);
    const test::ServiceAtHand service(m_fx.db().params(), m_fx.db().name(), QStringLiteral(YRK_SOURCE_DIR));
    report::InstallRecordingReportRunner recorder;
    recorder->setRendering(true);
    // A separate invoice in Lei at a rate of 1, inserted without val_mon. The one set up in init
    // is in EUR and would be offered other templates.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, magazie_sursa, moneda, curs, emitent, operator)
values (date '2024-03-15', 'FactFI', 'TR-4055', 'TAROM SA', 'Sediu Bucuresti', 'T1', 'Lei', 1, 'YRK', 'OPERATOR2');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie) values
 (date '2024-03-15', 'FactFI', 'TR-4055', 1, 'Cafea boabe Zarivo 1kg', 'KG', 24, 1.55, 9, '371', '371.01', 'T1');
)"));
    // Checks the starting point: if storing the line had filled the header's value, the print
    // would prove nothing about totals taken from the lines.
    QCOMPARE(m_fx.value(QStringLiteral("select val_mon is null from doc where nr_doc = 'TR-4055'")),
             QStringLiteral("t"));
    openInvoice(QStringLiteral("TR-4055"));
    // Several templates for invoices in Lei: the clerk picks one.
    QTimer::singleShot(0, [tipizat] {
        auto* f = qobject_cast<core::TfrmAlegeTipizat*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmAlegeTipizat")));
        QVERIFY(f && f->isVisible());
        // Moves the chooser's dataset to the wanted template; OK then takes the current row. A
        // name that is not in the list fails here and does not print some other template.
        QVERIFY(f->dsTipizat->locate(QStringLiteral("den_raport"), tipizat));
        f->setModalResult(ui::ModalResult::Ok);
    });
    run(QStringLiteral("Print Factura"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QString text;
    // A local template leaves a run in the recorder, and a service template leaves a file opened
    // through the shell. Each branch also confirms how the shell was used, so a print cannot go
    // both ways unnoticed.
    if (recorder->count() > 0) {
        QCOMPARE(recorder->lastRequest().layout, QStringLiteral("Report1"));
        test::keepPrint(recorder->lastRequest(), QStringLiteral("FacturaValoareDinPozitii"));
        text = recorder->runs().last().text;
        QCOMPARE(m_fx.ui().shell().calls().size(), 0);
    } else {
        QCOMPARE(m_fx.ui().shell().calls().size(), 1);
        text = test::openedPdfText(m_fx.ui().shell().calls().last().file,
                                   QStringLiteral("FacturaServiciuValoareDinPozitii"));
    }
    // The branch above accepts whichever route was taken. This line ties the route to the chosen
    // template.
    QCOMPARE(recorder->count(), tipizat.contains(QLatin1String("proiect local")) ? 1 : 0);
    for (const QString& t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
    // The stored invoice is left as it was: its header still holds no value.
    QCOMPARE(m_fx.value(QStringLiteral("select val_mon is null from doc where nr_doc = 'TR-4055'")),
             QStringLiteral("t"));
}

// "Print NIR" of the older editor: the first receipt of the invoice from the
// local receipt project, its stored totals, the warehouse by name and the
// committee that signed; the receipt with markup from the markup view over
// the invoice's day.
void TstReceiptActions::olderPrintNir()
{
    // Runs the older print in four situations, one after another: no receipt, one template,
    // several templates with the chooser closed, and a receipt with markup. The recorder's count
    // goes 0, 1, 1, 2, which shows which of them really printed.
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    recorder->setRendering(true);

    run(QStringLiteral("FacturiInterne/Print NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu exista NIR asociat acestei facturi"});
    QCOMPARE(recorder->count(), 0);
    m_fx.dialogs().clear();

    // The committee is inserted with number 2 ahead of number 1, so that the order in the print
    // has to come from nr_crt and not from the order of insertion.
    m_fx.exec(
        QStringLiteral("select o_gen_generare_NIR(date '2024-03-15', 'NIR', 'P-1', 'T1', 'YRK', 'YRK', date "
                       "'2024-03-15', 'FactFI', 'T-1');"
                       "insert into doc_comisie_receptie (data_doc, tip_doc, nr_doc, nr_crt, nume, functie) values "
                       " (date '2024-03-15', 'NIR', 'P-1', 2, 'Vasilescu Ana', 'Gestionar'),"
                       " (date '2024-03-15', 'NIR', 'P-1', 1, 'Marinescu Ion', 'Presedinte comisie');"
                       // one template: the project's own receipt
                       "update raport_tipizate set discontinued = true where tipizat = 'NIR' and raport is distinct "
                       "from 'NirNormal'"));
    // what the receipt holds: 4 x 50 Lei at 19%, 6 x 57.50 Lei at 9%
    QCOMPARE(m_fx.rows(QStringLiteral("select val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'P-1'")),
             QStringList{"545|69.05|614.05"});
    // The stored totals checked above are 200 + 345 = 545 for the goods, 38 + 31.05 = 69.05 for
    // the VAT, and 614.05 together. The print has to show the same three figures in the local
    // number format.
    run(QStringLiteral("FacturiInterne/Print NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(recorder->count(), 1);
    const report::ReportRequest& r = recorder->lastRequest();
    QCOMPARE(r.layout, QStringLiteral("NirNormal"));
    QCOMPARE(r.connection(QStringLiteral("dsDoc_poz_list"))->rowCount(), 2);
    QCOMPARE(r.connection(QStringLiteral("dsComisiaReceptie"))->rowCount(), 2);
    const QString text = recorder->runs().last().text;
    for (const char* expected : {"Nr. P-1 din 15.03.2024   Gestiunea: T1 - Depozit test",
                                 "Furnizor: ALFA DISTRIBUTIE SRL   Document furnizor: FactFI nr. T-1 din 15.03.2024",
                                 "Total valoare fara TVA: 545,00   TVA: 69,05   Total cu TVA: 614,05 Lei",
                                 "Marinescu Ion", "Vasilescu Ana", "Cafea boabe Zarivo 1kg"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QString::fromLatin1(expected) + u'\n' + text));
    // indexOf gives -1 for a text that is not found, which would also pass as smaller. The loop
    // above has already proved that both names are there.
    QVERIFY2(text.indexOf(QLatin1String("Marinescu Ion")) < text.indexOf(QLatin1String("Vasilescu Ana")),
             qPrintable(text));
    test::keepPrint(r, QStringLiteral("NirNormal"));

    // several templates: the user picks one; closing the chooser prints nothing
    m_fx.exec(QStringLiteral("update raport_tipizate set discontinued = false where tipizat = 'NIR'"));
    // All the receipt templates are active again, so the chooser opens. The count stays at 1
    // because cancelling it ends the print.
    QTimer::singleShot(0, [] {
        ui::Form* f = ui::FormRegistry::instance().existing(QStringLiteral("TfrmAlegeTipizat"));
        QVERIFY(f && f->isVisible());
        f->setModalResult(ui::ModalResult::Cancel);
    });
    run(QStringLiteral("FacturiInterne/Print NIR"));
    QCOMPARE(recorder->count(), 1);

    // with markup: the view over the invoice's day, which becomes the period
    m_fx.exec(QStringLiteral("update doc set tip_doc_fel = 'Adaos Comercial' where nr_doc = 'P-1';"
                             "update data_list set data_incep = date '2024-01-01', data_sf = date '2024-12-31'"));
    // The mark on the receipt now leads to the layout for markup. No chooser answer is queued
    // although several templates are active, so this route must not ask.
    run(QStringLiteral("FacturiInterne/Print NIR"));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(recorder->count(), 2);
    const report::ReportRequest& a = recorder->lastRequest();
    QCOMPARE(a.layout, QStringLiteral("NirAdaosComercial"));
    // data_list held the whole of 2024 before the call. The print narrows it to the day of the
    // invoice and leaves it so, and the view takes its rows from that period.
    QCOMPARE(m_fx.rows(QStringLiteral("select data_incep, data_sf from data_list")),
             QStringList{"2024-03-15|2024-03-15"});
    // Both lines of the receipt are in the view, but the query below keeps those that have a
    // markup, which leaves the coffee. Its figures are 75 - 57.5 = 17.5, 17.5 / 57.5 = 30.43 %, 6
    // x 17.5 = 105, 6 x 75 = 450, and 9 % of 450 = 40.5, together 490.5.
    QCOMPARE(a.connection(QStringLiteral("dsview_nir_adaos_comercial"))->rowCount(), 2);
    // the coffee sells at 75 Lei: 17.50 Lei markup on each of the 6
    QCOMPARE(m_fx.rows(QStringLiteral("select articol, proc_adaos, adaos, val_vanzare, tva_neexigibil, val_vanzare_tva "
                                      "from view_nir_adaos_comercial where nr_doc = 'P-1' and adaos is not null")),
             QStringList{"Cafea boabe Zarivo 1kg|30.43|105|450|40.5|490.5"});
    const QString markup = recorder->runs().last().text;
    QVERIFY2(markup.contains(QLatin1String("Perioada: 15.03.2024 - 15.03.2024")), qPrintable(markup));
    test::keepPrint(a, QStringLiteral("NirAdaosComercial"));
}

// ------------------------------------------------------------------ the stock

void TstReceiptActions::stockMethods_data()
{
    // FIFO takes 10 x 5 + 5 x 7 = 85, leaving 5 x 7 = 35, and the next 2 cost 14. CMP averages (50
    // + 70) / 20 = 6, so 15 cost 90, the 5 left are worth 30 and the next 2 cost 12. Under CMP the
    // quantities still leave the oldest lot first, so its lots end as those of FIFO do.
    QTest::addColumn<QString>("metoda");
    QTest::addColumn<QStringList>("left"); // what each lot holds afterwards, oldest first
    QTest::addColumn<QString>("cost");     // cost in Lei of the 15 taken out
    QTest::addColumn<QString>("value");    // what the 5 left are worth
    QTest::addColumn<QString>("nextCost"); // cost of 2 more taken out
    // lots in: 10 at 5 Lei (1 March), 10 at 7 Lei (5 March); out: 15, then 2
    QTest::newRow("FIFO") << "FIFO" << QStringList{"0.0000", "5.0000"} << "85.00"
                          << "35.00"
                          << "14.00";
    // The newest lot goes first: 10 x 7 + 5 x 5 = 95. What stays is 5 of the first lot, worth 25,
    // and the next 2 cost 10.
    QTest::newRow("LIFO") << "LIFO" << QStringList{"5.0000", "0.0000"} << "95.00"
                          << "25.00"
                          << "10.00";
    // the average: 6 Lei for what goes out and for what stays
    QTest::newRow("CMP") << "CMP" << QStringList{"0.0000", "5.0000"} << "90.00"
                         << "30.00"
                         << "12.00";
}

// Gives a script with two receipts, already operated, and two vouchers, not yet operated. It ends
// with a semicolon, so callers can add statements after it, and a stock method has to be set ahead
// of it, because the receipts are operated inside. The lines name no warehouse and take T1 from
// their document. B-2 asks for 8 on purpose: after the 15 of B-1 only 5 remain.
static QString stockDocs()
{
    return QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, curs, emitent) values
 (date '2024-03-01', 'NIR', 'L-1', 'T1', 'Lei', 1, 'YRK'), (date '2024-03-05', 'NIR', 'L-2', 'T1', 'Lei', 1, 'YRK'),
 (date '2024-03-10', 'BC', 'B-1', 'T1', 'Lei', 1, 'YRK'), (date '2024-03-10', 'BC', 'B-2', 'T1', 'Lei', 1, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values
 (date '2024-03-01', 'NIR', 'L-1', 1, 'Mouse Nordica fara fir', 10, 5),
 (date '2024-03-05', 'NIR', 'L-2', 1, 'Mouse Nordica fara fir', 10, 7),
 (date '2024-03-10', 'BC', 'B-1', 1, 'Mouse Nordica fara fir', 15, 0),
 (date '2024-03-10', 'BC', 'B-2', 1, 'Mouse Nordica fara fir', 8, 0);
select o_stoc_scad(date '2024-03-01', 'NIR', 'L-1');
select o_stoc_scad(date '2024-03-05', 'NIR', 'L-2');
)");
}

void TstReceiptActions::stockMethods()
{
    QFETCH(QString, metoda);
    QFETCH(QStringList, left);
    QFETCH(QString, cost);
    // The method is written first, so that the receipts are operated under it as well as the
    // voucher.
    m_fx.exec(QStringLiteral("update eu set metoda_stoc = '%1';").arg(metoda) + stockDocs()
              + QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-1')"));
    QCOMPARE(m_fx.rows(QStringLiteral("select cant_sold from stoc where magazie = 'T1' order by data_doc_intrare")),
             left);
    // Exits are stored with a negative quantity; the minus sign turns their cost into a positive
    // amount.
    QCOMPARE(
        m_fx.value(QStringLiteral("select round(sum(-cant * pret_lei), 2) from stoc_miscare where nr_doc = 'B-1'")),
        cost);
    QFETCH(QString, value);
    QFETCH(QString, nextCost);
    // Has to be read here, between the two vouchers, as B-2 changes the stock below.
    QCOMPARE(m_fx.value(QStringLiteral("select round(sum(cant_sold * pret_lei), 2) from stoc where magazie = 'T1'")),
             value);
    // Lowers B-2 from 8 to 2 before it is operated. In its original size it would be refused,
    // since 5 are left.
    m_fx.exec(QStringLiteral("update doc_poz set cant = 2 where nr_doc = 'B-2'; "
                             "select o_stoc_scad(date '2024-03-10', 'BC', 'B-2')"));
    QCOMPARE(
        m_fx.value(QStringLiteral("select round(sum(-cant * pret_lei), 2) from stoc_miscare where nr_doc = 'B-2'")),
        nextCost);
}

void TstReceiptActions::secondOperationAndShortStock()
{
    m_fx.exec(stockDocs() + QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-1')"));
    // The refused calls run on a connection of their own, apart from the one behind the fixture's
    // queries, which then show what is really stored.
    auto conn = m_fx.db().connect();
    try {
        conn->exec(QStringLiteral("select o_stoc_scad(date '2024-03-01', 'NIR', 'L-1')"));
        QFAIL("a receipt was operated twice");
    } catch (const db::DbError& e) {
        QVERIFY2(
            e.message().startsWith(QLatin1String("Documentul NIR nr. L-1 din 01.03.2024 este deja operat in stoc")),
            qPrintable(e.message()));
    }
    try {
        // 20 came in and 15 went out with B-1, so the 8 of B-2 find 5. The message has to name the
        // article, the warehouse, both quantities and the position.
        conn->exec(QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-2')"));
        QFAIL("more was taken out than the warehouse holds");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("Stoc insuficient pentru articolul Mouse Nordica fara fir in magazia T1: "
                                             "necesar 8, disponibil 5 (BC nr. B-2 din 10.03.2024, pozitia 1)"));
    }
    QCOMPARE(m_fx.value(QStringLiteral("select sum(cant_sold) from stoc where magazie = 'T1'")),
             QStringLiteral("5.0000"));
    // The refusal is for the whole line: the 5 that were available are not taken either, and no
    // movement remains.
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from stoc_miscare where nr_doc = 'B-2'")), QStringLiteral("0"));
}

void TstReceiptActions::twoClerksDoNotShareALot()
{
    // 20 in stock; two vouchers of 15 and 8 at the same time
    m_fx.exec(stockDocs());
    // Two sessions stand for two clerks, both driven from this one thread, so neither may wait
    // without a limit for the other.
    auto a = m_fx.db().connect();
    auto b = m_fx.db().connect();
    a->execRaw(QStringLiteral("begin"));
    // Runs inside an open transaction, so the lots it touched stay locked until the commit further
    // down.
    a->exec(QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-1')"));
    // the second clerk waits for the lots the first one holds
    b->execRaw(QStringLiteral("set lock_timeout = '300ms'"));
    // The limit of 300 ms set above turns the wait into an error. Without it this call would block
    // for good, because the commit it waits for comes later in the same thread.
    try {
        b->exec(QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-2')"));
        QFAIL("the second voucher did not wait for the first");
    } catch (const db::DbError& e) {
        // 55P03 is PostgreSQL's code for a lock that could not be obtained. Checking it rules out
        // that the voucher failed for lack of stock, which would mean that it had not waited.
        QCOMPARE(e.sqlState(), QStringLiteral("55P03"));
    }
    a->execRaw(QStringLiteral("commit"));
    // once the first is through, the second sees what is left
    try {
        // The same call again, now that 20 - 15 = 5 is committed. It must count the stock as it is
        // now and refuse the 8.
        b->exec(QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-2')"));
        QFAIL("the second voucher took goods already taken");
    } catch (const db::DbError& e) {
        QVERIFY2(e.message().contains(QLatin1String("necesar 8, disponibil 5")), qPrintable(e.message()));
    }
    QCOMPARE(m_fx.value(QStringLiteral("select sum(cant_sold) from stoc where magazie = 'T1'")),
             QStringLiteral("5.0000"));
}

// The tests defined below this point still run: Qt Test finds them through the class declaration,
// which lists them all. The include after it brings in the meta-object code that a Q_OBJECT class
// in a source file needs.
YRK_TEST_MAIN(TstReceiptActions)
#include "tst_receiptactions.moc"

// A receipt is refused at its first line without a warehouse or with a
// negative price, and leaves nothing in stock.
void TstReceiptActions::receiptLineRefused_data()
{
    // Each row gives the second line of the receipt one defect and keeps the rest valid: no
    // warehouse with a price of 3, or a price of -3 with warehouse T1. The message therefore
    // depends on that defect alone.
    QTest::addColumn<QString>("magazie");
    QTest::addColumn<double>("pret");
    QTest::addColumn<QString>("message");
    QTest::newRow("no warehouse") << QString() << 3.0
                                  << "Pozitia 2 (Cafea boabe Zarivo 1kg) a documentului NIR nr. R-1 din 01.03.2024 nu "
                                     "are magazie";
    QTest::newRow("negative price") << "T1" << -3.0
                                    << "Pozitia 2 (Cafea boabe Zarivo 1kg) a documentului NIR nr. R-1 din 01.03.2024 "
                                       "are pret negativ";
}

void TstReceiptActions::receiptLineRefused()
{
    QFETCH(QString, magazie);
    QFETCH(double, pret);
    QFETCH(QString, message);
    auto conn = m_fx.db().connect();
    // The header has no magazie_sursa, so a line without a warehouse has nothing to take it from,
    // unlike the lines in stockDocs.
    conn->exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, moneda, curs, emitent) "
                              "values (date '2024-03-01', 'NIR', 'R-1', 'Lei', 1, 'YRK')"));
    conn->exec(
        QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, magazie) values "
                       "(date '2024-03-01', 'NIR', 'R-1', 1, 'Mouse Nordica fara fir', 2, 10, 'T1'), "
                       "(date '2024-03-01', 'NIR', 'R-1', 2, 'Cafea boabe Zarivo 1kg', 1, :pret, :mag), "
                       "(date '2024-03-01', 'NIR', 'R-1', 3, 'Cafea boabe Zarivo 1kg', 1, -1, null)"),
        db::Params()
            .set(QStringLiteral("pret"), pret, db::ParamType::Float8)
            .set(QStringLiteral("mag"), magazie.isEmpty() ? QVariant() : QVariant(magazie), db::ParamType::Text));
    try {
        conn->exec(QStringLiteral("select o_stoc_scad(date '2024-03-01', 'NIR', 'R-1')"));
        QFAIL("a receipt with a bad line was operated");
    } catch (const db::DbError& e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from stoc where nr_doc_intrare = 'R-1' and magazie = 'T1'")),
             QStringLiteral("0"));
    QCOMPARE(m_fx.value(QStringLiteral("select count(*) from stoc_miscare where nr_doc = 'R-1' and tip_doc = 'NIR'")),
             QStringLiteral("0"));
    // The receipt stays unoperated, so it is not taken later for one already in stock.
    QCOMPARE(m_fx.value(QStringLiteral("select data_stoc is null from doc where nr_doc = 'R-1' and tip_doc = 'NIR'")),
             QStringLiteral("t"));
}

// One lot per line, in the order of the lines, each with its movement in;
// a receipt with a line that gives goods back takes them out as an issue
// does, from the oldest lot.
void TstReceiptActions::receiptLotsAndMovements()
{
    // R-2 has two mouse lines at different prices with a service between them, so that lots made
    // by article and lots made by line give different results. R-3 brings in 5 kg of coffee and
    // gives back 2, which under the FIFO set in init have to come from R-2.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, curs, emitent) values
 (date '2024-03-01', 'NIR', 'R-2', 'T1', 'Lei', 1, 'YRK'), (date '2024-03-02', 'NIR', 'R-3', 'T1', 'Lei', 1, 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values
 (date '2024-03-01', 'NIR', 'R-2', 1, 'Mouse Nordica fara fir', 4, 10.123456),
 (date '2024-03-01', 'NIR', 'R-2', 2, 'Cafea boabe Zarivo 1kg', 6, 11.5),
 (date '2024-03-01', 'NIR', 'R-2', 3, 'Transport marfa intern', 1, 40),
 (date '2024-03-01', 'NIR', 'R-2', 4, 'Mouse Nordica fara fir', 2, 9),
 (date '2024-03-02', 'NIR', 'R-3', 1, 'Cafea boabe Zarivo 1kg', 5, 12),
 (date '2024-03-02', 'NIR', 'R-3', 2, 'Cafea boabe Zarivo 1kg', -2, 12);
select o_stoc_scad(date '2024-03-01', 'NIR', 'R-2');
select o_stoc_scad(date '2024-03-02', 'NIR', 'R-3');
)"));
    // the service is no stock line
    QCOMPARE(
        m_fx.value(QStringLiteral("select string_agg(scv_intrare || ':' || articol || ':' || cant_intrata || ':' || "
                                  "cant_sold || ':' || pret_lei, "
                                  "'; ' order by id_stoc) from stoc where nr_doc_intrare = 'R-2' and magazie = 'T1'")),
        QStringLiteral(
            "1:Mouse Nordica fara fir:4.0000:4.0000:10.1235; 2:Cafea boabe Zarivo 1kg:6.0000:4.0000:11.5000; "
            "4:Mouse Nordica fara fir:2.0000:2.0000:9.0000"));
    // Each lot has one movement with the full quantity that came in. The coffee shows 6 here
    // although its lot is down to 4, because the later exit is a movement of its own. The price
    // 10.123456 is kept to four decimals, 10.1235, in both tables.
    QCOMPARE(
        m_fx.value(QStringLiteral(
            "select string_agg(m.scv || ':' || m.cant || ':' || m.pret_lei || ':' || (m.id_stoc = s.id_stoc), '; ' "
            "order by m.scv) from stoc_miscare m join stoc s on s.nr_doc_intrare = m.nr_doc and s.scv_intrare = m.scv "
            "where m.nr_doc = 'R-2' and m.tip_doc = 'NIR' and s.magazie = 'T1'")),
        QStringLiteral("1:4.0000:10.1235:true; 2:6.0000:11.5000:true; 4:2.0000:9.0000:true"));
    // The line of -2 makes no lot, and the newer lot keeps its 5 because the oldest one was used.
    QCOMPARE(m_fx.value(QStringLiteral("select string_agg(scv_intrare || ':' || cant_sold, '; ') from stoc "
                                       "where nr_doc_intrare = 'R-3' and magazie = 'T1'")),
             QStringLiteral("1:5.0000"));
    // Joined by the lot's id, the exit of R-3 points to the lot entered by R-2: 6 - 2 = 4 kg left
    // there.
    QCOMPARE(m_fx.value(QStringLiteral("select string_agg(m.scv || ':' || m.cant || ':' || s.nr_doc_intrare, '; ' "
                                       "order by m.scv) from stoc_miscare m join stoc s on s.id_stoc = m.id_stoc "
                                       "where m.nr_doc = 'R-3' and m.tip_doc = 'NIR'")),
             QStringLiteral("1:5.0000:R-3; 2:-2.0000:R-2"));
    // bool_and is true only if both receipts carry a stock date, so the one with the returned
    // goods counts as operated too.
    QVERIFY(m_fx.value(QStringLiteral(
                "select bool_and(data_stoc is not null) from doc where tip_doc = 'NIR' and nr_doc in ('R-2', 'R-3')"))
            == QLatin1String("t"));
}

// A receipt or a voucher moved to another date or number is still the
// document its lots and movements name: the lot follows the receipt, the
// exits still take from it, and the company's truths hold.
void TstReceiptActions::reKeyedDocumentKeepsItsStock_data()
{
    // Holds the statement that changes a document's key after B-1 has been operated. Under FIFO
    // the 15 of B-1 are 10 from the first lot and 5 from the second, and in each row these
    // quantities stay; only the date or number of the changed receipt differs. For the voucher
    // both lists stay as they were.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("lots");      // the lots of the warehouse: entering document and what is left
    QTest::addColumn<QString>("takenFrom"); // the lots voucher B-1 took its 15 from
    QTest::newRow("receipt re-dated")
        << "update doc set data_doc = date '2024-03-04' where tip_doc = 'NIR' and nr_doc = 'L-2'"
        << "2024-03-01 NIR L-1 0.0000; 2024-03-04 NIR L-2 5.0000"
        << "2024-03-01 NIR L-1 10.0000; 2024-03-04 NIR L-2 5.0000";
    QTest::newRow("receipt renumbered") << "update doc set nr_doc = 'L-1B' where tip_doc = 'NIR' and nr_doc = 'L-1'"
                                        << "2024-03-01 NIR L-1B 0.0000; 2024-03-05 NIR L-2 5.0000"
                                        << "2024-03-01 NIR L-1B 10.0000; 2024-03-05 NIR L-2 5.0000";
    QTest::newRow("voucher re-dated")
        << "update doc set data_doc = date '2024-03-11' where tip_doc = 'BC' and nr_doc = 'B-1'"
        << "2024-03-01 NIR L-1 0.0000; 2024-03-05 NIR L-2 5.0000"
        << "2024-03-01 NIR L-1 10.0000; 2024-03-05 NIR L-2 5.0000";
}

void TstReceiptActions::reKeyedDocumentKeepsItsStock()
{
    QFETCH(QString, change);
    QFETCH(QString, lots);
    QFETCH(QString, takenFrom);
    // The order matters: the key is changed last, when lots and movements that refer to the old
    // one already exist.
    m_fx.exec(QStringLiteral("update eu set metoda_stoc = 'FIFO';") + stockDocs()
              + QStringLiteral("select o_stoc_scad(date '2024-03-10', 'BC', 'B-1');") + change);
    QCOMPARE(m_fx.value(QStringLiteral(
                 "select string_agg(concat_ws(' ', data_doc_intrare, tip_doc_intrare, nr_doc_intrare, cant_sold), '; ' "
                 "order by data_doc_intrare) from stoc where magazie = 'T1'")),
             lots);
    // The columns ending in _i name the receipt and those ending in _e the voucher. The exists
    // clause asks that the voucher's key still matches a stored document; if the re-dated voucher
    // had left its old date here, the rows would drop out and the result would be empty.
    QCOMPARE(m_fx.value(QStringLiteral(
                 "select string_agg(concat_ws(' ', z.data_doc_i, z.tip_doc_i, z.nr_doc_i, z.cant), '; ' "
                 "order by z.data_doc_i) from doc_poz_stoc z where z.nr_doc_e = 'B-1' "
                 "and exists (select 1 from doc d where d.data_doc = z.data_doc_e and d.tip_doc = z.tip_doc_e "
                 "and d.nr_doc = z.nr_doc_e)")),
             takenFrom);
    // the lot left is still there for the next voucher
    m_fx.exec(QStringLiteral("update doc_poz set cant = 2 where nr_doc = 'B-2'; "
                             "select o_stoc_scad(date '2024-03-10', 'BC', 'B-2')"));
    // The lot of 5 gives 2 to B-2 and keeps 3, so stock under a changed receipt can still be
    // issued.
    QCOMPARE(m_fx.value(QStringLiteral("select sum(cant_sold) from stoc where magazie = 'T1'")),
             QStringLiteral("3.0000"));
    // The server function lists the rules it finds broken, with examples. An empty list is the
    // expected result, and a failure prints the names of the rules.
    QCOMPARE(m_fx.rows(QStringLiteral("select nume || ': ' || exemple from o_invariante_incalcate()")), QStringList());
}
