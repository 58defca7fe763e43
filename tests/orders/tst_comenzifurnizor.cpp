// The supplier order editor on its own database: opening from the menu, a
// new order's defaults, number and currency rule, the lines' totals and
// numbers, the sources the lines are filled from (open customer orders,
// another order, the supplier's prices), deleting and closing an order, the
// documents generated from it, and the order mailed to the supplier through
// a local SMTP sink.

#include "core/dmyrk.h"
#include "core/frmmenufurnizor.h"
#include "core/globals.h"
#include "documents/frmdocsursafurnizor.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/invoicefixture.h"
#include "nomenclatures/nomenclatureform.h"
#include "orders/frmdocpoztradus.h"
#include "orders/frmfurnizorcomanda_cauta_pg.h"
#include "orders/frmfurnizorcomanda_pg.h"
#include "orders/orderlists.h"
#include "orders/ordermail.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/navigator.h"
#include "platform/soap/fakesoaptransport.h"
#include "platform/soap/soaptransport.h"
#include "platform/ui/dbcontrols.h"
#include "services/mail/frmmailutilities.h"
#include "services/mail/smtpsink.h"
#include "support/datetyping.h"
#include "support/screenshot.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace yrk;
using orders::TfrmFurnizorComanda_pg;
using test::ScriptedChooser;

namespace {

// Opening half of a SOAP 1.1 envelope. The XML declaration has to be the first bytes of the
// answer, so an answer is built by putting its body element after this and kTail at the end.
const QByteArray kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body>)";
const QByteArray kTail = R"(</soap:Body></soap:Envelope>)";

// The report service's answer: the PDF "%PDF-1.4" in base64.
QByteArray pdfAnswer()
{
    // The body element sits between kHead and kTail, so the three parts together make one
    // well-formed envelope. A test hands one such answer to m_soap for each print it expects.
    return kHead
           + R"(<ns2:printDocResponse xmlns:ns2="http://yrkWebReport/"><return>JVBERi0xLjQ=</return></ns2:printDocResponse>)"
           + kTail;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. init and cleanup surround
// each row, so a row starts from a freshly started fixture and cannot lean on what an earlier one
// wrote.
class TstComenziFurnizor : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test, unlike init and cleanup, which run around each test row.
    void initTestCase();
    void init();
    void cleanup();

    void menuOpensBothPairs();
    void newOrderDefaultsAndNumber();
    void currencyRuleOnSave_data();
    void currencyRuleOnSave();
    void currencyPick_data();
    void currencyPick();
    void theOrderValueFollowsItsLines_data();
    void theOrderValueFollowsItsLines();
    void linesSummedAtCentsAndNumberedAfterTheHighest();
    void searchListStartsOnItsDate();
    void customerOrderChooser_data();
    void customerOrderChooser();
    void nothingTickedGeneratesNothing();
    void tickedCustomerOrdersBecomeLines();
    void copyOfAnotherOrderWithAnApostrophe();
    void detailCopyAppendsAfterTheLastLine();
    void pricePicker_data();
    void pricePicker();
    void closingTheOrder();
    void deleteAnsweredNo();
    void deleteRefusedWhileDocumentsWereMadeFromIt();
    void deleteTakesTheOrderAndItsLines();
    void deleteANewOrder_data();
    void deleteANewOrder();
    void deleteRefusedWhileAnotherDocumentHoldsIt_data();
    void deleteRefusedWhileAnotherDocumentHoldsIt();
    void theOrphanTruthNamesADanglingReference_data();
    void theOrphanTruthNamesADanglingReference();
    void generatedDocumentsListAndUnlink();
    void orderMadeHereInvoicedThenListed();
    void excelImportRefusedOnAnOrderWithLines();
    void englishLines();
    void printWithoutTemplate();
    void attachmentName_data();
    void attachmentName();
    void twoMailsTwoRows();
    void refusedRecipientWritesNoRow();
    void supplierWithoutAddress();

private:
    // Puts the editor on the supplier order with this number and date. An empty number with an
    // invalid date opens the editor with no order in it, ready for an append. The recorded dialog
    // messages are cleared at the end, so a test's messages() start after the opening.
    void open(const QString& nr, const QDate& d);
    // "GenerarePozitiiDinCmdC" with every offered customer order ticked (the
    // last tick still being edited, or saved).
    void tickEveryCustomerOrder(bool lastTickEditing = false);
    // Each returned string is one result row with its columns joined by "|", which is why the
    // expected values read like "Lei|4.5". An SQL null appears as <null>.
    QStringList rows(const QString& sql) { return m_fx.rows(sql); }
    QString value(const QString& sql) { return m_fx.value(sql); }
    QStringList messages() { return m_fx.dialogs().messages(); }

    // Gives the tests their database, their SQL helpers and the recorded dialogs. It is started in
    // init and stopped in cleanup.
    test::InvoiceFixture m_fx;
    // Fetched from the form registry, not created here, and dropped in cleanup before the fixture
    // stops. deleteANewOrder points it at the older editor for one of its rows.
    TfrmFurnizorComanda_pg* m_ed = nullptr;
    // A temporary directory for one test row. QTemporaryDir removes it with its contents when it
    // is destroyed.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // The TMPDIR found at the start of init, put back in cleanup so that the redirection ends with
    // the row.
    QByteArray m_oldTmp;
    // Shared with the SOAP layer through soap::setTransport. The test keeps its own share so that
    // it can queue answers and count the requests that were made.
    std::shared_ptr<soap::FakeSoapTransport> m_soap;
};

void TstComenziFurnizor::initTestCase()
{
    // The tests look forms up by their class name, so the names have to be registered before init
    // makes its first lookup.
    test::registerAllForms();
}

void TstComenziFurnizor::init()
{
    // The temporary directory and the fake transport are in place before the fixture starts and
    // before the editor is fetched. On Unix, Qt takes its temporary path from TMPDIR, so files
    // written there land in this row's own directory.
    m_tmp = std::make_unique<QTemporaryDir>();
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmp->path().toLocal8Bit());
    m_soap = std::make_shared<soap::FakeSoapTransport>();
    soap::setTransport(m_soap);
    m_fx.start();
    // Set after the fixture has started and before the editor is fetched, so the editor finds it
    // on from the beginning.
    core::gSchimbarePunctLucru = true;
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorComanda_pg>(QStringLiteral("TfrmFurnizorComanda_pg"));
}

void TstComenziFurnizor::cleanup()
{
    // Teardown runs backwards through init: the editor pointer goes first, then the fixture, the
    // transport and the directory, so nothing is taken away while a later part still uses it.
    m_ed = nullptr;
    m_fx.stop();
    // The SOAP layer lets go of the fake before the test releases its own share, so no queued
    // answer or counted request carries over to the next row.
    soap::setTransport(nullptr);
    m_soap.reset();
    qputenv("TMPDIR", m_oldTmp);
    // The directory is removed after TMPDIR has been put back, so the variable does not go on
    // naming a directory that is gone.
    m_tmp.reset();
}

void TstComenziFurnizor::tickEveryCustomerOrder(bool lastTickEditing)
{
    auto* chooser = ui::FormRegistry::instance().get<orders::TfrmDocSursa>(QStringLiteral("TfrmDocSursa"));
    // Armed before runEntry, because runEntry comes back only once the chooser has been answered.
    // The zero timer fires from the event loop that runs while the chooser is open, ticks the rows
    // and presses OK.
    QTimer::singleShot(0, chooser, [chooser, lastTickEditing] {
        db::Dataset& ds = *chooser->dataset();
        for (int i = 0; i < ds.recordCount(); ++i) {
            // Record numbers start at 1, the loop index at 0.
            ds.setRecNo(i + 1);
            ds.edit();
            ds.setValue("selectat", true);
            // With lastTickEditing the last row is left in its edit state. For two offered orders,
            // i = 0 gives 1 < 2 and is posted, while i = 1 gives 2 < 2 and is not. Pressing OK
            // then has to save that tick itself, as it must for a clerk who clicks OK straight
            // after the last checkbox.
            if (!lastTickEditing || i + 1 < ds.recordCount())
                ds.post();
        }
        chooser->pressOk();
    });
    m_ed->runEntry(QStringLiteral("GenerarePozitiiDinCmdC"));
}

void TstComenziFurnizor::open(const QString& nr, const QDate& d)
{
    // The key comes first, since both show and reopenDocument load the document it names.
    m_ed->setDocumentKey(d, QStringLiteral("Cmd_F"), nr);
    // Calling show on a widget that is already visible does nothing in Qt, so a visible editor is
    // told to read the new key instead.
    if (m_ed->isVisible())
        m_ed->reopenDocument();
    else
        m_ed->show();
    QVERIFY(m_ed->dsDoc->isOpen());
    // A number must find its order and an empty number must find none. A wrong key or a missing
    // fixture order therefore stops here and not in some later comparison.
    QCOMPARE(m_ed->dsDoc->isEmpty(), nr.isEmpty());
    // Tests script their answers to questions after calling open, because this clears the dialogs.
    m_fx.dialogs().clear();
}

// ------------------------------------------------------------------ opening and a new order

void TstComenziFurnizor::menuOpensBothPairs()
{
    // One menu entry opens two forms, the editor and its search list. The newer pair has the _pg
    // names, and the entry marked "(vechi)" opens the older pair.
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("Comenzi Furnizor"));
    auto& r = ui::FormRegistry::instance();
    // init has already fetched this editor, so its existence proves nothing. That it is visible
    // shows that the menu opened it.
    QVERIFY(r.existing(QStringLiteral("TfrmFurnizorComanda_pg")) && r.existing("TfrmFurnizorComanda_pg")->isVisible());
    auto* list =
        qobject_cast<orders::TfrmFurnizorComanda_Cauta_pg*>(r.existing(QStringLiteral("TfrmFurnizorComanda_Cauta_pg")));
    QVERIFY(list && list->isVisible());
    core::frmMenuFurnizor->openMenuEntry(QStringLiteral("Comenzi Furnizor(vechi)"));
    QVERIFY(r.existing(QStringLiteral("TfrmFurnizorComanda")) && r.existing("TfrmFurnizorComanda")->isVisible());
    QVERIFY(r.existing(QStringLiteral("TfrmFurnizorComanda_Cauta"))
            && r.existing("TfrmFurnizorComanda_Cauta")->isVisible());
}

void TstComenziFurnizor::newOrderDefaultsAndNumber()
{
    open(QString(), QDate());
    db::Dataset& d = *m_ed->dsDoc;
    // The defaults are filled by the append itself, and they are read before the test sets any
    // field.
    d.append();
    QCOMPARE(d.value("tip_doc").toString(), QStringLiteral("Cmd_F"));
    QCOMPARE(d.value("moneda").toString(), QStringLiteral("Lei"));
    QCOMPARE(d.value("emitent").toString(), QStringLiteral("YRK"));
    // The order takes its date from the fixture's fixed moment, 15.03.2024 at 10:30, so the result
    // does not depend on the day the tests run.
    QCOMPARE(d.value("data_doc").toDate(), QDate(2024, 3, 15));
    QCOMPARE(d.value("data_crono").toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    QVERIFY(d.value("da_nu_contare").toBool());
    QVERIFY(d.value("da_nu_jurnal_tva").toBool());
    // The number itself is not pinned. It is kept so that the saved row and the next order can be
    // compared with it.
    const QString nr = d.value("nr_doc").toString();
    QVERIFY(!nr.isEmpty());
    d.setValue("partener", QStringLiteral("ALFA DISTRIBUTIE SRL"));
    d.post();
    // The test never set a rate: the 1 comes from the rule that an order in Lei is saved at 1.
    QCOMPARE(rows("select nr_doc, moneda, curs::text from doc where tip_doc = 'Cmd_F' and data_doc = '2024-03-15'"),
             QStringList{nr + "|Lei|1"});
    // The next order takes the next number of the same series.
    d.append();
    QVERIFY(d.value("nr_doc").toString() != nr);
    // The second order was needed just for its number. Cancelling it leaves the editor with no
    // unsaved record.
    d.cancel();
}

void TstComenziFurnizor::currencyRuleOnSave_data()
{
    // The currency column is a QVariant and not a QString so that a row can pass no value at all,
    // which is different from an empty text.
    QTest::addColumn<QVariant>("moneda");
    QTest::addColumn<double>("curs");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no currency: Lei at 1") << QVariant() << 4.5 << "Lei|1";
    QTest::newRow("Lei with a typed rate: 1") << QVariant(QStringLiteral("Lei")) << 4.5 << "Lei|1";
    QTest::newRow("EUR keeps its rate") << QVariant(QStringLiteral("EUR")) << 4.97 << "EUR|4.97";
}

// Covers the rule applied when the header is saved: a missing currency becomes Lei, Lei forces the
// rate to 1 whatever was typed, and another currency keeps its rate. So 4.5 typed with Lei is
// stored as 1, and 4.97 with EUR stays 4.97.
void TstComenziFurnizor::currencyRuleOnSave()
{
    QFETCH(QVariant, moneda);
    QFETCH(double, curs);
    QFETCH(QString, expected);
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    db::Dataset& d = *m_ed->dsDoc;
    d.edit();
    // The fields are set directly, without the currency lookup, so it is the save alone that has
    // to correct them.
    d.setValue("moneda", moneda);
    d.setValue("curs", curs);
    d.post();
    QCOMPARE(rows("select moneda, curs::text from doc where nr_doc = 'OB-101'"), QStringList{expected});
}

void TstComenziFurnizor::currencyPick_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QVariant>("rate"); // the rate chooser's curs_bnr; invalid: not asked
    QTest::addColumn<QString>("after"); // moneda|curs, in the editor and in the table
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Lei at 1") << "Lei" << QVariant() << "Lei|1" << QStringList{};
    QTest::newRow("EUR at its rate") << "EUR" << QVariant(4.9481) << "EUR|4.9481" << QStringList{};
    // A null double is a valid QVariant holding no number: the rate is asked for and comes back
    // empty. The plain QVariant() in the Lei row is invalid and means that no rate is asked for at
    // all.
    QTest::newRow("EUR without a rate: the order keeps its currency and rate")
        << "EUR" << QVariant(QMetaType(QMetaType::Double)) << "USD|4.2"
        << QStringList{"Completati cursul valutar al monedei la data documentului!"};
}

// "Moneda": the currency, then its rate at the order's date; a currency
// without a rate that day leaves the order's own currency and rate.
void TstComenziFurnizor::currencyPick()
{
    QFETCH(QString, currency);
    QFETCH(QVariant, rate);
    QFETCH(QString, after);
    // The order starts in USD at 4.2, a pair that none of the picks produces. An order that kept
    // its values can thus be told from one that was reset to Lei at 1.
    m_fx.exec(QStringLiteral("update doc set moneda = 'USD', curs = 4.2 where nr_doc = 'OB-101'"));
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    // The answers have to be scripted before the lookup, which consumes them while it runs.
    ScriptedChooser::answerCurrency(currency, rate);
    m_ed->lookupHeader(QStringLiteral("moneda"));
    // QTEST compares the recorded messages with this row's "messages" column, and an empty list
    // means that no dialog appeared.
    QTEST(messages(), "messages");
    db::Dataset& d = *m_ed->dsDoc;
    // The editor's fields are checked before the post and the table after it, so a value that is
    // right on screen but lost in the save is noticed too.
    QCOMPARE(d.value("moneda").toString() + u'|' + QString::number(d.value("curs").toDouble()), after);
    d.post();
    // Going through float8 writes the rate without trailing zeros, 4.2 for instance, in the same
    // form QString::number gives for the editor's value. One expected text then serves both
    // checks.
    QCOMPARE(rows("select moneda, curs::float8::text from doc where nr_doc = 'OB-101'"), QStringList{after});
}

void TstComenziFurnizor::theOrderValueFollowsItsLines_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected"); // val_mon_marfa|val_mon_tva|val_mon of the order
    QTest::addColumn<QString>("box");      // the "Document" box
    // OB-101 holds 3 and 2 kg at 57 with 9% VAT: 285 + 25.65.
    QTest::newRow("as it was made") << "none"
                                    << "285|25.65|310.65"
                                    << "310.65";
    // The typed line adds 2 x 10 = 20 of goods and 19% VAT, 3.80: 285 + 20 = 305 and 25.65 + 3.80
    // = 29.45, in all 334.45.
    QTest::newRow("a line typed") << "typed"
                                  << "305|29.45|334.45"
                                  << "334.45";
    QTest::newRow("a line deleted") << "deleted"
                                    << "114|10.26|124.26"
                                    << "124.26";
    // Three lines are generated, but just the coffee has a supplier price: 5 x 57 = 285 with VAT
    // 25.65. Added to the order's own 285 and 25.65 this gives 570 and 51.30. The lines without a
    // price add nothing.
    QTest::newRow("lines generated from customer orders") << "generated"
                                                          << "570|51.3|621.3"
                                                          << "621.30";
}

// The order's value is kept by the database from its lines, however they
// come; the "Document" box and the search list's value column show it.
void TstComenziFurnizor::theOrderValueFollowsItsLines()
{
    QFETCH(QString, step);
    QFETCH(QString, expected);
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    // Each branch changes the lines through the editor's own dataset or its entry, and the row
    // "none" falls through them all, giving the value of the untouched order.
    db::Dataset& p = *m_ed->dsDocPoz;
    if (step == QLatin1String("typed")) {
        p.append();
        p.setValue("articol", QStringLiteral("Cafea boabe Zarivo 1kg"));
        p.setValue("cant", 2);
        p.setValue("pret", 10);
        p.setValue("proc_tva", 19);
        p.post();
    } else if (step == QLatin1String("deleted")) {
        // Lines are found by their number, scv, and not by their place in the grid. Both lines
        // hold the same article, so the article could not tell them apart.
        QVERIFY(p.locate(QStringLiteral("scv"), 1));
        p.deleteRecord();
    } else if (step == QLatin1String("generated")) {
        tickEveryCustomerOrder();
    }
    QCOMPARE(rows("select val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'OB-101'"),
             QStringList{expected});
    // The totals were changed in the table by the database, not in this dataset. The header must
    // be read again before the box can show them.
    m_ed->dsDoc->refresh();
    auto* box = m_ed->findChild<QLineEdit*>(QStringLiteral("val_mon"));
    QVERIFY(box);
    QTEST(box->text(), "box");
    auto* list = ui::FormRegistry::instance().get<orders::TfrmFurnizorComanda_Cauta_pg>(
        QStringLiteral("TfrmFurnizorComanda_Cauta_pg"));
    list->show();
    // The period is narrowed to the order's own day before the list is run, since Cauta lists by
    // the dates set at that moment.
    list->setPeriod(QDate(2024, 3, 12), QDate(2024, 3, 12));
    list->Cauta();
    db::Dataset& l = *list->dsCmdF();
    QVERIFY(l.locate(QStringLiteral("nr_doc"), QStringLiteral("OB-101")));
    // The third field of the expected text is the total: "285|25.65|310.65" gives 310.65.
    // Comparing as numbers avoids depending on how many decimals are printed.
    QCOMPARE(l.value("val_mon").toDouble(), expected.section(u'|', 2).toDouble());
}

void TstComenziFurnizor::linesSummedAtCentsAndNumberedAfterTheHighest()
{
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    // The line is deleted by SQL, past the editor, so the refresh that follows is needed for the
    // dataset to see that one line is left.
    m_fx.exec(QStringLiteral("delete from doc_poz where nr_doc = 'OB-101' and scv = 1"));
    m_ed->dsDocPoz->refresh();
    db::Dataset& p = *m_ed->dsDocPoz;
    p.append();
    // One line is left, numbered 2: a count + 1 would give 2 again.
    QCOMPARE(p.value("scv").toInt(), 3);
    p.setValue("articol", QStringLiteral("Cafea boabe Zarivo 1kg"));
    p.setValue("cant", 3);
    // The third decimal makes the product fall on half a cent, 1.005. A sum of unrounded lines
    // would give 115.005 instead of 115.01, so the comparison shows where the rounding is done.
    p.setValue("pret", 0.335);
    p.setValue("proc_tva", 19);
    p.post();
    // 2 x 57 = 114.00 and 3 x 0.335 = 1.005 -> 1.01 (each line at cents);
    // VAT 10.26 + 0.19.
    QCOMPARE(m_ed->dsDocPozSum->value("marfa_sum").toDouble(), 115.01);
    QCOMPARE(m_ed->dsDocPozSum->value("tva_sum").toDouble(), 10.45);
    // The number 1 is not handed out again, so the gap left by the deleted line stays.
    QCOMPARE(rows("select scv from doc_poz where nr_doc = 'OB-101' order by scv"), (QStringList{"2", "3"}));
}

void TstComenziFurnizor::searchListStartsOnItsDate()
{
    auto* list = ui::FormRegistry::instance().get<orders::TfrmFurnizorComanda_Cauta_pg>(
        QStringLiteral("TfrmFurnizorComanda_Cauta_pg"));
    list->show();
    // one box, the start, and "OK", the default button, runs the list
    QStringList captions;
    // Labels are collected by whether they are visible in the form, since hidden ones still exist
    // as children of the group box.
    for (const QLabel* l : list->findChild<QGroupBox*>(QStringLiteral("grpPerioada"))->findChildren<QLabel*>())
        if (l->isVisibleTo(list))
            captions << l->text();
    QCOMPARE(captions, QStringList{"Cauta de la"});
    QVERIFY(list->DataInceput->isVisibleTo(list));
    QVERIFY(!list->DataSfarsit->isVisibleTo(list));
    QCOMPARE(list->btnCauta->text(), QStringLiteral("OK"));
    QVERIFY(list->btnCauta->isDefault());
    // Asks the form as well as the button, because Enter has to reach this button through the
    // form.
    QCOMPARE(list->defaultButton(), list->btnCauta);
    // Enter typed in the box lists from the date typed
    list->setPeriod(QDate(2024, 3, 14), QDate(2024, 3, 14));
    list->Cauta();
    // Starting from 14.03 the order of 12.03 is absent. This makes its presence after the typed
    // date the effect of Enter and not something left from before.
    QVERIFY(!list->dsCmdF()->locate(QStringLiteral("nr_doc"), QStringLiteral("OB-101")));
    // The date is typed as keystrokes ending in Return, and Cauta is not called again, so the new
    // list can come only from the default button.
    test::typeDate(list->DataInceput, QStringLiteral("12.03.2024"), Qt::Key_Return);
    QCOMPARE(list->DataInceput->date(), QDate(2024, 3, 12));
    test::keepScreenshot(list, QStringLiteral("comenzi_furnizor_cauta"));
    QStringList nrs;
    // The rows are read in the list's own order, so the comparison below checks the order by date
    // as well: 12.03 before 13.03.
    for (int i = 0; i < list->dsCmdF()->recordCount(); ++i) {
        list->dsCmdF()->setRecNo(i + 1);
        nrs << list->dsCmdF()->value("nr_doc").toString();
    }
    // The start itself is listed; only supplier orders.
    QCOMPARE(nrs, (QStringList{"OB-101", "DC-101"}));
    list->dsCmdF()->first();
    // Editeaza opens the order of the current row, hence the move to the first row before it. m_ed
    // is the registry's instance, the same one that the list opens.
    list->Editeaza();
    QCOMPARE(m_ed->dsDoc->value("nr_doc").toString(), QStringLiteral("OB-101"));
}

// ------------------------------------------------------------------ customer orders

void TstComenziFurnizor::customerOrderChooser_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<bool>("offered");
    // Besides this first row, the table covers an order ordered in part, one ordered in full, a
    // cancelled one and a closed one. The first two are to be offered.
    QTest::newRow("open, nothing ordered") << "CC-501" << true;
    QTest::newRow("one line still to order") << "CC-502" << true;
    QTest::newRow("every line ordered") << "CC-503" << false;
    QTest::newRow("cancelled") << "CC-504" << false;
    QTest::newRow("closed") << "CC-505" << false;
}

void TstComenziFurnizor::customerOrderChooser()
{
    QFETCH(QString, nr);
    QFETCH(bool, offered);
    // Fills temp_doc_sursa on the connection it is given. A temporary table is visible to its own
    // session alone, so the count has to go through the same connection.
    orders::pregatesteDocSursa(*core::dmYRK->pgConn);
    const int n =
        core::dmYRK->pgConn
            ->scalar(QStringLiteral("select count(*) from temp_doc_sursa where nr_doc = :nr and not selectat"),
                     db::Params().set(QStringLiteral("nr"), nr))
            .toInt();
    // An offered order appears exactly once, even when several of its lines are still to be
    // ordered, as with CC-501. The query also asks for unticked rows, so nothing is offered
    // already chosen.
    QCOMPARE(n, offered ? 1 : 0);
    // A temporary table of this connection: nobody else's list changes.
    QCOMPARE(
        value("select count(*) from pg_tables where tablename = 'temp_doc_sursa' and schemaname not like 'pg_temp%'"),
        QStringLiteral("0"));
}

void TstComenziFurnizor::nothingTickedGeneratesNothing()
{
    open(QStringLiteral("DC-101"), QDate(2024, 3, 13));
    auto* chooser = ui::FormRegistry::instance().get<orders::TfrmDocSursa>(QStringLiteral("TfrmDocSursa"));
    // OK is pressed with no row ticked. The timer is set before the entry runs because the chooser
    // holds runEntry until it is answered.
    QTimer::singleShot(0, chooser, [chooser] { chooser->pressOk(); });
    m_ed->runEntry(QStringLiteral("GenerarePozitiiDinCmdC"));
    QCOMPARE(messages(), QStringList{"Numar pozitii generate=0"});
    // The order had one line of its own and still has just that one.
    QCOMPARE(value("select count(*) from doc_poz where nr_doc = 'DC-101'"), QStringLiteral("1"));
}

void TstComenziFurnizor::tickedCustomerOrdersBecomeLines()
{
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    // Both offered orders ticked; the second tick still being edited.
    tickEveryCustomerOrder(true);
    // CC-501 gives two lines and CC-502 one, since its other line is already ordered. The count
    // would be lower if the tick still being edited were lost.
    QCOMPARE(messages(), QStringList{"Numar pozitii generate=3"});
    // One line per customer line not ordered yet, each naming its source;
    // the supplier's lei price where it has one.
    QCOMPARE(rows("select scv, articol, cant, coalesce(pret::text, '-'), nr_doc_initial, scv_initial from doc_poz "
                  "where nr_doc = 'OB-101' and scv > 2 order by scv"),
             (QStringList{"3|Cafea boabe Zarivo 1kg|5|57|CC-501|1", "4|Apa minerala Montebrun 0.5L|48|-|CC-501|2",
                          "5|Mouse Nordica fara fir|4|-|CC-502|2"}));
    // The order's two lines plus the three new ones. The test does not refresh the dataset, so the
    // entry itself has to read the lines again.
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 5);
    // Now nothing is left to order.
    orders::pregatesteDocSursa(*core::dmYRK->pgConn);
    // The lines just made name their customer lines in nr_doc_initial and scv_initial. Those
    // customer lines now count as ordered, and neither order is offered again.
    QCOMPARE(core::dmYRK->pgConn->scalar(QStringLiteral("select count(*) from temp_doc_sursa")).toInt(), 0);
}

// ------------------------------------------------------------------ other orders and prices

void TstComenziFurnizor::copyOfAnotherOrderWithAnApostrophe()
{
    // A second order of O'BRIEN: its lines copied after the ones it has.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs)
values ('2024-03-14', 'Cmd_F', 'OB''102', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Lei', 1);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-14', 'Cmd_F', 'OB''102', 5, 'Mouse Nordica fara fir', 'BUC', 1, 6, 19);
)"));
    ScriptedChooser::install(QStringLiteral("TfrmAlegeDoc"));
    ScriptedChooser::answer(QStringLiteral("TfrmAlegeDoc"),
                            QVariantMap{{"data_doc", QDate(2024, 3, 12)}, {"tip_doc", "Cmd_F"}, {"nr_doc", "OB-101"}});
    open(QStringLiteral("OB'102"), QDate(2024, 3, 14));
    m_ed->runEntry(QStringLiteral("CopiazaCdaPartener"));
    QCOMPARE(messages(), QStringList());
    // The chooser gets the supplier's name with its single apostrophe. Doubling belongs to the SQL
    // text alone, so a doubled one here would mean that the name was altered on the way.
    QCOMPARE(ScriptedChooser::shown(), QStringList{"TfrmAlegeDoc {partener=O'BRIEN TRADING SRL, tip_doc=Cmd_F}"});
    // The existing line is numbered 5, so the copies become 6 and 7, where a count + 1 would have
    // given 2. Each copy names the order and line it came from, and the line that was typed names
    // none.
    QCOMPARE(rows("select scv, articol, cant, nr_doc_initial, scv_initial from doc_poz where nr_doc = 'OB''102' "
                  "order by scv"),
             (QStringList{"5|Mouse Nordica fara fir|1|<null>|<null>", "6|Cafea boabe Zarivo 1kg|3|OB-101|1",
                          "7|Cafea boabe Zarivo 1kg|2|OB-101|2"}));
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 3);
}

void TstComenziFurnizor::detailCopyAppendsAfterTheLastLine()
{
    ScriptedChooser::install(QStringLiteral("TfrmAlegeDoc_de_copiat"));
    ScriptedChooser::answer(QStringLiteral("TfrmAlegeDoc_de_copiat"),
                            QVariantMap{{"data_doc", QDate(2024, 3, 13)}, {"tip_doc", "Cmd_F"}, {"nr_doc", "DC-101"}});
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    m_ed->runEntry(QStringLiteral("CopiereDetaliuCda"));
    // This entry filters by document type only, unlike "CopiazaCdaPartener", which also passes the
    // supplier. The order copied here may belong to another supplier.
    QCOMPARE(ScriptedChooser::shown(), QStringList{"TfrmAlegeDoc_de_copiat {tip_doc=Cmd_F}"});
    QCOMPARE(
        rows("select scv, articol, cant::text, pret::text from doc_poz where nr_doc = 'OB-101' order by scv"),
        (QStringList{"1|Cafea boabe Zarivo 1kg|3|57", "2|Cafea boabe Zarivo 1kg|2|57", "3|Set cafea cadou|10|45.5"}));
    // The line came with its components.
    QCOMPARE(rows("select scv, scv_component, articol, cant::text from doc_poz_component where nr_doc = 'OB-101' "
                  "order by scv_component"),
             (QStringList{"3|1|Cafea boabe Zarivo 1kg|10", "3|2|Ceai d'Orient 50g|20"}));
    // Two lines before and one copied, read again by the entry without a refresh from the test.
    QCOMPARE(m_ed->dsDocPoz->recordCount(), 3);
}

void TstComenziFurnizor::pricePicker_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QString>("expected"); // articol|um|pret|proc_tva|cant
    // the article's group at the rate of the order's day, 12.03.2024: the
    // reduced 9 % and the standard 19 % (11 % and 21 % only from 01.08.2025)
    QTest::newRow("Lei order: the lei price") << "Lei"
                                              << "Cafea boabe Zarivo 1kg"
                                              << "Cafea boabe Zarivo 1kg|KG|57|9|1";
    QTest::newRow("Lei order, no lei price: the line's price kept") << "Lei"
                                                                    << "Mouse Nordica fara fir"
                                                                    << "Mouse Nordica fara fir|BUC|7.5|19|1";
    // The same article that has no price in lei has one in EUR, 1.1. The typed price is therefore
    // replaced here and kept in the row above, depending on the order's currency.
    QTest::newRow("EUR order: the price in its currency") << "EUR"
                                                          << "Mouse Nordica fara fir"
                                                          << "Mouse Nordica fara fir|BUC|1.1|19|1";
}

void TstComenziFurnizor::pricePicker()
{
    QFETCH(QString, moneda);
    QFETCH(QString, articol);
    QFETCH(QString, expected);
    // The currency is changed before the order is opened, so the editor's header already holds it
    // when a price is picked.
    m_fx.exec(QStringLiteral("update doc set moneda = '%1' where nr_doc = 'OB-101'").arg(moneda));
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    auto* prices = nomenclatures::nomenclatureForm(QStringLiteral("TfrmPreturi_Furnizor_show"));
    QVERIFY(prices);
    db::Dataset& p = *m_ed->dsDocPoz;
    p.append();
    // A price typed beforehand makes the two outcomes distinct: 7.5 left in place when the
    // supplier has no price in the order's currency, a different number when one was taken.
    p.setValue("pret", 7.5);
    // Chooses the article and confirms from within the open price list, which is why it is
    // scheduled before the lookup.
    QTimer::singleShot(0, prices, [prices, articol] {
        QVERIFY(prices->dataset()->locate(QStringList{"articol"}, QVariantList{articol}));
        prices->pressOk();
    });
    m_ed->lookupPosition(QStringLiteral("scv"));
    // Read while the line is still being inserted: the pick fills the current record and leaves
    // saving it to the user. The quantity 1 was not set by the test.
    const QStringList got = {p.value("articol").toString(), p.value("um").toString(), p.value("pret").toString(),
                             p.value("proc_tva").toString(), p.value("cant").toString()};
    QCOMPARE(got.join(u'|'), expected);
    // Only the supplier's own prices are offered.
    QCOMPARE(prices->dataset()->recordCount(), 2);
    p.post();
    // The order's two lines and the picked one, which reached the table with the post.
    QCOMPARE(value("select count(*) from doc_poz where nr_doc = 'OB-101'"), QStringLiteral("3"));
}

// ------------------------------------------------------------------ closing, deleting, generated documents

void TstComenziFurnizor::closingTheOrder()
{
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    // The header is left in edit on purpose, with a note typed and not saved, to see what closing
    // does with unsaved work.
    m_ed->dsDoc->edit();
    m_ed->dsDoc->setValue("obs_txt", QStringLiteral("de inchis"));
    m_ed->runEntry(QStringLiteral("Inchide Comanda"));
    // The pending edit is saved with the closing date.
    QCOMPARE(rows("select data_inchidere, obs_txt from doc where nr_doc = 'OB-101'"),
             QStringList{"2024-03-15|de inchis"});
    // Closing ends the edit as well, so the header cannot be saved a second time over the closing
    // date.
    QVERIFY(!m_ed->dsDoc->isEditing());
}

void TstComenziFurnizor::deleteAnsweredNo()
{
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    // Scripted after open, which clears the dialogs. The answer is used by the question that the
    // entry asks.
    m_fx.dialogs().answerQuestion(false);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    QCOMPARE(messages(), QStringList{"Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?"});
    // After "no" both lines are still there, and the question is the one message shown.
    QCOMPARE(value("select count(*) from doc_poz where nr_doc = 'OB-101'"), QStringLiteral("2"));
}

void TstComenziFurnizor::deleteRefusedWhileDocumentsWereMadeFromIt()
{
    open(QStringLiteral("CF-101"), QDate(2024, 3, 1));
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    // The database refuses it and names what holds the order.
    QCOMPARE(messages(), (QStringList{"Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?",
                                      "Documentul Cmd_F nr. CF-101 din 01.03.2024 nu se poate sterge: il tin "
                                      "documentele generate AVZ_F nr. AV-201; liniile documentelor AVZ_F nr. AV-201"}));
    // Four counts in one text: the order, its lines, its link to the generated document, and the
    // lines elsewhere that name it. "1|2|1|2" means that the refusal left none of them half
    // deleted.
    QCOMPARE(rows("select (select count(*) from doc where nr_doc = 'CF-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc = 'CF-101') || '|' || "
                  "(select count(*) from doc_creare where nr_doc_sursa = 'CF-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc_initial = 'CF-101')"),
             QStringList{"1|2|1|2"});
}

void TstComenziFurnizor::deleteTakesTheOrderAndItsLines()
{
    open(QStringLiteral("DC-101"), QDate(2024, 3, 13));
    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    QCOMPARE(messages(), (QStringList{"Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?",
                                      "Comanda a fost stearsa"}));
    // The third count covers the components of the order's composed line, which would otherwise be
    // left without a line to belong to.
    QCOMPARE(rows("select (select count(*) from doc where nr_doc = 'DC-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc = 'DC-101') || '|' || "
                  "(select count(*) from doc_poz_component where nr_doc = 'DC-101')"),
             QStringList{"0|0|0"});
    // The editor's own datasets have to be empty too, not just the tables, so that the screen
    // shows nothing of the deleted order.
    QVERIFY(m_ed->dsDoc->isEmpty());
    QVERIFY(m_ed->dsDocPoz->isEmpty());
}

void TstComenziFurnizor::deleteANewOrder_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("left"); // orders | lines of the new order after "Stergere Comanda"
    const QString intrebare = QStringLiteral("Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?");
    QTest::newRow("orders editor") << "TfrmFurnizorComanda_pg" << QStringList{intrebare, "Comanda a fost stearsa"}
                                   << "0|0";
    // the older editor empties the order: its lines and links go, the header stays
    QTest::newRow("older orders editor") << "TfrmFurnizorComanda" << QStringList{intrebare} << "1|0";
}

// An order made by the header's "+" and saved by its tick, with a line typed,
// is deleted as one opened from the list: the program goes on, the header
// shows no order gone and the lines' grid no line of it.
void TstComenziFurnizor::deleteANewOrder()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, said);
    QFETCH(QString, left);
    // Set before either editor is shown, so that it is in force when the documents are read.
    core::gNrZilePrezentareDoc = 30;
    // The older editor is fetched through the same class, so the rest of the test can use the same
    // datasets and navigator for both.
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorComanda_pg>(editor);
    QVERIFY(m_ed);
    if (editor == QLatin1String("TfrmFurnizorComanda_pg"))
        open(QString(), QDate());
    else
        m_ed->show();
    // The insert goes through the navigator button as a clerk's click would, and not through
    // append, so the button's own path is tested too.
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    db::Dataset& d = *m_ed->dsDoc;
    QCOMPARE(d.state(), db::Dataset::Insert);
    // An editor that does not number the order on insert gets a number here. One that does keeps
    // its own.
    if (d.field("nr_doc").isNull())
        d.setValue("nr_doc", QStringLiteral("CN-1"));
    // Taken before the save and the delete, because the counts and the checks after the deletion
    // still need to name the order.
    const QString nr = d.value("nr_doc").toString();
    d.setValue("partener", QStringLiteral("ALFA DISTRIBUTIE SRL"));
    m_ed->navAntet->button(ui::RecordNavigator::Post)->click();
    QCOMPARE(messages(), QStringList());
    // Two counts in one row, header then lines, so "1|1" is the saved order and "0|0" an order
    // gone completely. The same query serves before and after the deletion.
    const QString counts = "select (select count(*) from doc where tip_doc = 'Cmd_F' and nr_doc = '" + nr
                           + "'), (select count(*) from doc_poz where tip_doc = 'Cmd_F' and nr_doc = '" + nr + "')";
    db::Dataset& p = *m_ed->dsDocPoz;
    p.append();
    p.setValue("articol", QStringLiteral("Mouse Nordica fara fir"));
    p.setValue("cant", 2);
    p.post();
    QCOMPARE(messages(), QStringList());
    QCOMPARE(m_fx.rows(counts), QStringList{"1|1"});

    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    QCOMPARE(messages(), said);
    QCOMPARE(m_fx.rows(counts), QStringList{left});
    // Applies only where the header is to disappear. The dataset may then be empty or stand on
    // another order, and both are accepted as long as it is not the deleted one.
    if (left.startsWith(u'0'))
        QVERIFY(d.isEmpty() || d.value("nr_doc").toString() != nr);
    QVERIFY(p.isEmpty());
    // read again, the editor shows the same
    m_fx.dialogs().clear();
    // The first checks see what the deletion left in memory. The refresh reads from the database,
    // so a record that had merely been hidden would come back here.
    m_ed->navAntet->button(ui::RecordNavigator::Refresh)->click();
    QCOMPARE(messages(), QStringList());
    if (left.startsWith(u'0'))
        QVERIFY(d.isEmpty() || d.value("nr_doc").toString() != nr);
    QVERIFY(p.isEmpty());
}

// An invoice that names the order as its base, or whose line names the
// order's line, holds the order whichever way the clerk deletes it: the
// editor's action, the search list's navigator or the header's navigator.
void TstComenziFurnizor::deleteRefusedWhileAnotherDocumentHoldsIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("held");
    // The tail of the refusal for each kind of link: one names documents based on the order, the
    // other documents with lines taken from it.
    const QString baza = QStringLiteral("documentele care il au ca baza FactFI nr. FB-1");
    const QString linie = QStringLiteral("liniile documentelor FactFI nr. FB-1");
    // Three ways of deleting times two kinds of link give six rows, each expecting the same
    // refusal text for its link.
    for (const char* path : {"editor", "lista", "antet"}) {
        QTest::addRow("%s, baza", path) << path
                                        << "update doc set data_doc_baza = '2024-03-13', tip_doc_baza = 'Cmd_F', "
                                           "nr_doc_baza = 'DC-101' where nr_doc = 'FB-1'"
                                        << baza;
        QTest::addRow("%s, linie", path) << path
                                         << "update doc_poz set data_doc_initial = '2024-03-13', tip_doc_initial = "
                                            "'Cmd_F', nr_doc_initial = 'DC-101', scv_initial = 1 where nr_doc = 'FB-1'"
                                         << linie;
    }
}

void TstComenziFurnizor::deleteRefusedWhileAnotherDocumentHoldsIt()
{
    QFETCH(QString, path);
    QFETCH(QString, link);
    QFETCH(QString, held);
    // The invoice is inserted without any link, so the one statement in "link" is all that ties it
    // to DC-101 and decides which refusal is expected.
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator)
values ('2024-03-20', 'FactFI', 'FB-1', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-20', 'FactFI', 'FB-1', 1, 'Set cafea cadou', 'BUC', 10, 5, 19);
)"));
    m_fx.exec(link);
    QString question;
    if (path == QLatin1String("editor")) {
        open(QStringLiteral("DC-101"), QDate(2024, 3, 13));
        // The editor's action asks its own question, while both navigators ask the general one
        // about a record. The expected text is therefore chosen along with the path.
        question = QStringLiteral("Aceasta functie este ireversibila! Sigur doriti stergerea comenzii?");
        m_fx.dialogs().answerQuestion(true);
        m_ed->runEntry(QStringLiteral("Stergere Comanda"));
    } else if (path == QLatin1String("lista")) {
        auto* list = ui::FormRegistry::instance().get<orders::TfrmFurnizorComanda_Cauta_pg>(
            QStringLiteral("TfrmFurnizorComanda_Cauta_pg"));
        list->show();
        list->setPeriod(QDate(2024, 3, 13), QDate(2024, 3, 13));
        list->Cauta();
        // A period of one day leaves DC-101 as the list's current row, so the delete button acts
        // on the intended order.
        QCOMPARE(list->dsCmdF()->value("nr_doc").toString(), QStringLiteral("DC-101"));
        question = QStringLiteral("Stergeti inregistrarea?");
        // This path does not go through open, so it clears the dialogs itself before the messages
        // are compared.
        m_fx.dialogs().clear();
        m_fx.dialogs().answerQuestion(true);
        list->grid()->navigator()->button(grid::Navigator::Delete)->click();
        // The refused row must still be in the list, since a grid that had dropped it would no
        // longer match the table.
        QCOMPARE(list->dsCmdF()->recordCount(), 1);
    } else {
        open(QStringLiteral("DC-101"), QDate(2024, 3, 13));
        question = QStringLiteral("Stergeti inregistrarea?");
        m_fx.dialogs().answerQuestion(true);
        m_ed->navAntet->button(ui::RecordNavigator::Delete)->click();
        // The header still stands on the order after the refusal.
        QCOMPARE(m_ed->dsDoc->value("nr_doc").toString(), QStringLiteral("DC-101"));
    }
    // Two messages in this order: the question, then the refusal built from this row's "held"
    // text.
    QCOMPARE(messages(),
             (QStringList{question, "Documentul Cmd_F nr. DC-101 din 13.03.2024 nu se poate sterge: il tin " + held}));
    // Both documents stay, and so does the link between them.
    QCOMPARE(rows("select (select count(*) from doc where nr_doc in ('DC-101', 'FB-1')) || '|' || "
                  "(select count(*) from doc_poz where nr_doc = 'DC-101') || '|' || "
                  "(select count(*) from doc where nr_doc_baza = 'DC-101') || '|' || "
                  "(select count(*) from doc_poz where nr_doc_initial = 'DC-101')"),
             QStringList{held.startsWith(QLatin1String("documentele")) ? "2|1|1|0" : "2|1|0|1"});
}

// A reference written by hand to a document that does not exist breaks the
// truth that every link points at a document; a customer order naming the
// buyer's order in the buyer's own database does not.
void TstComenziFurnizor::theOrphanTruthNamesADanglingReference_data()
{
    // "dangle" writes the bad reference, "repair" takes it out, and "offending" is the example the
    // check should report. An empty "offending" marks a reference that is allowed, and no repair
    // is then run.
    QTest::addColumn<QString>("dangle");
    QTest::addColumn<QString>("repair");
    QTest::addColumn<QString>("offending");
    // The expected text is a database record: the place of the reference, then the date, type and
    // number of the document it names. NU-101 is a supplier order that does not exist.
    QTest::newRow("base of an invoice")
        << "update doc set data_doc_baza = '2024-03-13', tip_doc_baza = 'Cmd_F', nr_doc_baza = 'NU-101' "
           "where nr_doc = 'FB-1'"
        << "update doc set data_doc_baza = null, tip_doc_baza = null, nr_doc_baza = null where nr_doc = 'FB-1'"
        << "(\"doc baza FactFI FB-1\",2024-03-13,Cmd_F,NU-101)";
    QTest::newRow("line of an invoice")
        << "update doc_poz set data_doc_initial = '2024-03-13', tip_doc_initial = 'Cmd_F', nr_doc_initial = 'NU-101', "
           "scv_initial = 1 where nr_doc = 'FB-1'"
        << "update doc_poz set data_doc_initial = null, tip_doc_initial = null, nr_doc_initial = null, "
           "scv_initial = null where nr_doc = 'FB-1'"
        << "(\"doc_poz initial FactFI FB-1\",2024-03-13,Cmd_F,NU-101)";
    // The same missing NU-101 as in the first row, but the document naming it is turned into a
    // customer order, and this type is what makes the reference acceptable.
    QTest::newRow("customer order of the group")
        << "update doc set tip_doc = 'Cmd_C', data_doc_baza = '2024-03-13', tip_doc_baza = 'Cmd_F', "
           "nr_doc_baza = 'NU-101' where nr_doc = 'FB-1'"
        << ""
        << "";
}

void TstComenziFurnizor::theOrphanTruthNamesADanglingReference()
{
    QFETCH(QString, dangle);
    QFETCH(QString, repair);
    QFETCH(QString, offending);
    m_fx.exec(QStringLiteral(R"(
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator)
values ('2024-03-20', 'FactFI', 'FB-1', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'YRK', 'YRK');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-20', 'FactFI', 'FB-1', 1, 'Set cafea cadou', 'BUC', 10, 5, 19);
)"));
    // Nothing may be broken beforehand, even with the new invoice in place. What is reported later
    // then comes from the dangling reference alone.
    QCOMPARE(rows("select nume from o_invariante_incalcate()"), QStringList());
    m_fx.exec(dangle);
    const QStringList broken = rows("select nume || '|' || exemple from o_invariante_incalcate()");
    if (offending.isEmpty()) {
        QCOMPARE(broken, QStringList());
        return;
    }
    // Exactly one rule is reported with exactly one example, so a single bad reference does not
    // show up under other rules.
    QCOMPARE(broken, QStringList{"inv_legaturi_orfane|" + offending});
    m_fx.exec(repair);
    // With the reference cleared the list is empty again, which shows that the check reads the
    // present state of the tables.
    QCOMPARE(rows("select nume from o_invariante_incalcate()"), QStringList());
}

void TstComenziFurnizor::generatedDocumentsListAndUnlink()
{
    open(QStringLiteral("CF-101"), QDate(2024, 3, 1));
    auto* list = nomenclatures::nomenclatureForm(QStringLiteral("TfrmDocGenerateCmdF"));
    QVERIFY(list);
    QStringList seen;
    // Capturing by reference works because runEntry does not return until the list closes, so
    // "seen" and "list" are still alive when the timer fires.
    QTimer::singleShot(0, list, [&] {
        db::Dataset& ds = *list->dataset();
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.setRecNo(i + 1);
            seen << ds.value("tip_doc").toString() + u' ' + ds.value("nr_doc").toString();
        }
        // The delete takes away the link only.
        ds.first();
        // Deletes the first row of the list, which is the link row in doc_creare. The counts below
        // confirm that the link is gone while the document AV-201 remains.
        ds.deleteRecord();
        // Closing the list is what lets runEntry return.
        list->close();
    });
    m_ed->runEntry(QStringLiteral("Documente Generate"));
    QCOMPARE(seen, QStringList{"AVZ_F AV-201"});
    QCOMPARE(value("select count(*) from doc_creare where nr_doc_sursa = 'CF-101'"), QStringLiteral("0"));
    QCOMPARE(value("select count(*) from doc where nr_doc = 'AV-201'"), QStringLiteral("1"));
}

void TstComenziFurnizor::orderMadeHereInvoicedThenListed()
{
    // An order typed in the editor...
    open(QString(), QDate());
    db::Dataset& d = *m_ed->dsDoc;
    d.append();
    // The number is given by the editor and not known in advance, so it is kept to find the order
    // in the dialog and in the later checks.
    const QString nr = d.value("nr_doc").toString();
    d.setValue("partener", QStringLiteral("BETA IMPORT SRL"));
    // The order gets the same working point and supplier as the invoice inserted below.
    d.setValue("eu_punct_lucru", QStringLiteral("Sediu Bucuresti"));
    d.post();
    db::Dataset& p = *m_ed->dsDocPoz;
    p.append();
    p.setValue("articol", QStringLiteral("Laptop Nordica 15"));
    p.setValue("um", QStringLiteral("BUC"));
    p.setValue("cant", 2);
    p.setValue("pret", 3100);
    p.setValue("proc_tva", 19);
    p.post();
    // ... is invoiced with "din Comenzi" ...
    core::gFacturiInterne = true;
    m_fx.exec(QStringLiteral(
        "insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, eu_punct_lucru) "
        "values ('2024-03-15', 'FactFI', 'G-77', 'BETA IMPORT SRL', 'Lei', 1, 'YRK', 'Sediu Bucuresti')"));
    auto* fi = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    fi->setDocumentKey(QDate(2024, 3, 15), QStringLiteral("FactFI"), QStringLiteral("G-77"));
    fi->show();
    // A timer object and not a single shot, so that it can be stopped afterwards. If the entry
    // returns without running an event loop, the handler does not fire later in the test.
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [nr] {
        // Looked up when the timer fires and not before, since the dialog need not exist until the
        // entry creates it.
        auto* dlg = qobject_cast<documents::TfrmDocSursaFurnizor*>(
            ui::FormRegistry::instance().existing(QStringLiteral("TfrmDocSursaFurnizor")));
        // If the dialog is absent or not open modally there is nothing to answer, and the missing
        // line is then caught by the comparison further down.
        if (!dlg || !dlg->isModal())
            return;
        db::Dataset& ds = *dlg->dsDoc;
        // Ticks just the order made above. OK is pressed even when it is not found, so the dialog
        // closes and the test fails on the result instead of waiting.
        if (ds.locate(QStringLiteral("nr_doc"), nr)) {
            ds.edit();
            ds.setValue(QStringLiteral("selectat"), true);
            ds.post();
        }
        dlg->btnOk->click();
    });
    timer.start(0);
    fi->runEntry(QStringLiteral("din Comenzi"));
    timer.stop();
    // One line with the order's article and quantity, naming the order as its source. That link is
    // what the list of generated documents is checked for next.
    QCOMPARE(rows("select articol, cant, nr_doc_initial from doc_poz where nr_doc = 'G-77'"),
             QStringList{"Laptop Nordica 15|2|" + nr});
    fi->close();
    // ... and the order lists the invoice among the documents made from it.
    open(nr, QDate(2024, 3, 15));
    auto* list = nomenclatures::nomenclatureForm(QStringLiteral("TfrmDocGenerateCmdF"));
    QStringList seen;
    // Reads the list and closes it without deleting, so the link between order and invoice is left
    // alone.
    QTimer::singleShot(0, list, [&] {
        db::Dataset& ds = *list->dataset();
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.setRecNo(i + 1);
            seen << ds.value("tip_doc").toString() + u' ' + ds.value("nr_doc").toString();
        }
        list->close();
    });
    m_ed->runEntry(QStringLiteral("Documente Generate"));
    // The invoice was inserted by SQL and linked by "din Comenzi", so its presence here shows that
    // the link was written from the invoice's side.
    QCOMPARE(seen, QStringList{"FactFI G-77"});
}

void TstComenziFurnizor::excelImportRefusedOnAnOrderWithLines()
{
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    m_ed->runEntry(QStringLiteral("ImportPozitiiCmdDinExcel"));
    QCOMPARE(messages(), QStringList{"Pentru import, comanda nu trebuie sa aiba pozitii!"});
    // The two lines are counted after the refusal to show that it came before anything was
    // changed.
    QCOMPARE(value("select count(*) from doc_poz where nr_doc = 'OB-101'"), QStringLiteral("2"));
}

void TstComenziFurnizor::englishLines()
{
    open(QStringLiteral("DC-101"), QDate(2024, 3, 13));
    m_ed->runEntry(QStringLiteral("Export Excel Engleza"));
    auto* f = qobject_cast<orders::TfrmDocPozTradus*>(ui::FormRegistry::instance().existing("TfrmDocPozTradus"));
    QVERIFY(f && f->isVisible());
    // The two spaces at each end belong to the label's text and are part of the comparison.
    QCOMPARE(f->lblDocument->text(), QStringLiteral("  Cmd_F nr. DC-101 din 13.03.2024  "));
    QCOMPARE(f->dataset()->recordCount(), 1);
    // The order's line holds the Romanian article name "Set cafea cadou"; the English name comes
    // in a separate field.
    QCOMPARE(f->dataset()->value("articol_engleza").toString(), QStringLiteral("Coffee gift set"));
}

// ------------------------------------------------------------------ print and mail

void TstComenziFurnizor::printWithoutTemplate()
{
    open(QStringLiteral("OB-101"), QDate(2024, 3, 12));
    QCOMPARE(m_ed->cmbTipizat->count(), 1);
    QCOMPARE(m_ed->cmbTipizat->currentText(), QStringLiteral("Cmd_F_Standard"));
    // Emptying the box reproduces a user without any report template.
    m_ed->cmbTipizat->clear();
    m_ed->runEntry(QStringLiteral("Print"));
    QCOMPARE(messages(), QStringList{"Nu aveti niciun tipizat pentru raport!"});
    // The check comes before the print, so the report service is not called at all.
    QCOMPARE(m_soap->requests().size(), 0);
}

void TstComenziFurnizor::attachmentName_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("partener");
    QTest::addColumn<QString>("expected");
    // The spaces go first, then six characters are taken and put in capitals: "Alfa Beta Comert"
    // becomes "AlfaBetaComert", "AlfaBe" and finally ALFABE. Cutting before removing the spaces
    // would give ALFAB.
    QTest::newRow("six characters without spaces") << "125"
                                                   << "Alfa Beta Comert"
                                                   << "CmdF_125_ALFABE";
    // "ab cd" without its space has four characters, fewer than six, so all of them are used and
    // nothing is padded.
    QTest::newRow("shorter name: all of it") << "7"
                                             << "ab cd"
                                             << "CmdF_7_ABCD";
}

void TstComenziFurnizor::attachmentName()
{
    QFETCH(QString, nr);
    QFETCH(QString, partener);
    QFETCH(QString, expected);
    // The name is built from its two arguments alone, so the editor is not opened here.
    QCOMPARE(orders::numeAtasamentComanda(nr, partener), expected);
}

void TstComenziFurnizor::twoMailsTwoRows()
{
    test::SmtpSink sink;
    // The sink's port is known only once it runs, so it is written into the issuer's mail settings
    // before the first mail is sent.
    m_fx.exec(QStringLiteral("update emitent set em_outgoing_email_port = %1 where emitent = 'YRK'").arg(sink.port));
    open(QStringLiteral("CF-101"), QDate(2024, 3, 1));
    // Each mail prints the order again, so one answer is queued for each of the two.
    m_soap->answer(pdfAnswer());
    m_soap->answer(pdfAnswer());
    m_ed->runEntry(QStringLiteral("Email"));
    m_ed->runEntry(QStringLiteral("Email"));
    // A mail that goes out shows no dialog. What happened is written to the log form checked at
    // the end.
    QCOMPARE(messages(), QStringList());
    const QList<QJsonObject> mails = sink.messages();
    QCOMPARE(mails.size(), 2);
    const QJsonObject m = mails.first();
    QCOMPARE(m.value("rcpt_tos").toArray(), QJsonArray{"comenzi@alfa-distributie.ro"});
    QCOMPARE(m.value("subject").toString(), QStringLiteral("Trimitere comanda furnizor email"));
    // The body is trimmed because line ends may be added around it in transit. The name it
    // mentions is the attachment's, without the .pdf ending.
    QCOMPARE(m.value("body").toString().trimmed(),
             QStringLiteral("Comanda furnizor se gaseste in fisierul atasat - CmdF_CF-101_ALFADI"));
    const QJsonArray att = m.value("attachments").toArray();
    QCOMPARE(att.size(), 1);
    QCOMPARE(att.first().toObject().value("filename").toString(), QStringLiteral("CmdF_CF-101_ALFADI.pdf"));
    // The file the print wrote is the one attached.
    QVERIFY(QFile::exists(orders::caleFisierTiparit(QStringLiteral("CmdF_CF-101_ALFADI"))));
    // The same order mailed twice to the same address leaves two equal rows: the table records
    // sendings, it does not keep one row per order.
    QCOMPARE(rows("select data_doc || '|' || tip_doc || '|' || nr_doc || '|' || emitent || '|' || email_adr "
                  "from doc_email order by id_doc_email"),
             (QStringList{"2024-03-01|Cmd_F|CF-101|YRK|comenzi@alfa-distributie.ro",
                          "2024-03-01|Cmd_F|CF-101|YRK|comenzi@alfa-distributie.ro"}));
    // The log gathers both mails, two lines each: the document being sent, then its outcome.
    auto* log = ui::FormRegistry::instance().get<orders::TfrmMesajeTransmitereEmail>("TfrmMesajeTransmitereEmail");
    QCOMPARE(log->linii(), (QStringList{"Se transmite documentul CmdF_CF-101_ALFADI", "OK",
                                        "Se transmite documentul CmdF_CF-101_ALFADI", "OK"}));
}

void TstComenziFurnizor::refusedRecipientWritesNoRow()
{
    // The option makes the sink turn the recipient down, so the failure happens in the SMTP
    // dialogue while the server itself can be reached.
    test::SmtpSink sink({QStringLiteral("--reject-rcpt")});
    m_fx.exec(QStringLiteral("update emitent set em_outgoing_email_port = %1 where emitent = 'YRK'").arg(sink.port));
    open(QStringLiteral("CF-101"), QDate(2024, 3, 1));
    // The report is still answered, so that the refused recipient is what fails and not the print.
    m_soap->answer(pdfAnswer());
    m_ed->runEntry(QStringLiteral("Email"));
    QCOMPARE(sink.messages().size(), 0);
    // A row in doc_email stands for a mail that was accepted, so a refused one must not leave any.
    QCOMPARE(value("select count(*) from doc_email"), QStringLiteral("0"));
    auto* log = ui::FormRegistry::instance().get<orders::TfrmMesajeTransmitereEmail>("TfrmMesajeTransmitereEmail");
    const QStringList lines = log->linii();
    // After the document's name and "Eroare" there has to be at least one more line with the
    // details. Its wording is left open and only the first two lines are compared.
    QVERIFY(lines.size() > 2);
    QCOMPARE(lines.mid(0, 2), (QStringList{"Se transmite documentul CmdF_CF-101_ALFADI", "Eroare"}));
}

void TstComenziFurnizor::supplierWithoutAddress()
{
    open(QStringLiteral("DC-101"), QDate(2024, 3, 13));
    m_ed->runEntry(QStringLiteral("Email"));
    QCOMPARE(messages(), QStringList{"Completati e-mail-ul partenerului!"});
    // The missing address is noticed before the order is printed, so no report is requested and no
    // row is written.
    QCOMPARE(m_soap->requests().size(), 0);
    QCOMPARE(value("select count(*) from doc_email"), QStringLiteral("0"));
}

// Supplies the program's main for this test class. The .moc include after it is needed because a
// class with Q_OBJECT is declared in this source file and not in a header.
YRK_TEST_MAIN(TstComenziFurnizor)
#include "tst_comenzifurnizor.moc"
