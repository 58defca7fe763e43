// The external invoice editor: what it does differently from the internal
// one (defaults, the accounts rule of "FactFE" and its early fill on a
// currency change, the rest of payment, the customs duty of a position, the
// guards) and the receipt of an invoice in a foreign currency.
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "documents/external/externaltotals.h"
#include "documents/external/frmfurnizorfacturiexterne.h"
#include "documents/external/viewers.h"
#include "invoices/frmemitnir.h"
#include "invoices/invoicefixture.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "platform/report/recordingreportrunner.h"
#include "platform/ui/dbcontrols.h"
#include "support/invariants.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace yrk;
using namespace yrk::test;
using documents::external::TfrmFurnizorFacturiExterne;

namespace {

// Day of the seeded invoice E1 and of its exchange rate, and the default date in open(). The SQL
// texts repeat the same day as a literal, so changing it only here would make open("E1") ask for a
// key that kTestData does not insert.
const QDate kData(2024, 3, 1);

// Common starting point of the tests: a partner with one supplier account, in EUR, and an invoice
// E1 in EUR at 4.9 with no positions, no accounts and zero amounts. The rate uses an upsert, so a
// rate already stored for that day is overwritten and 4.9 holds either way. Tests multiply by it,
// for example 500 EUR becomes 2450 Lei in the receipt, so a change here moves their expected
// figures.
const char* kTestData = R"(
insert into partener (partener, da_nu_furnizor, tara) values ('TEST EXTERN GMBH', true, 'DEU');
insert into conta (conts, conta, moneda, den_conta) values ('401', '401.EXT', 'EUR', 'Furnizor extern test');
insert into part_mon_conta (partener, moneda, conts_furn, conta_furn) values ('TEST EXTERN GMBH', 'EUR', '401', '401.EXT');
insert into curs (data_curs, moneda, curs_bnr) values ('2024-03-01', 'EUR', 4.9)
    on conflict (data_curs, moneda) do update set curs_bnr = 4.9;
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, magazie_sursa,
                 val_mon, val_mon_tva, val_mon_pl, val_mon_inc, val_mon_dimin_negru, val_mon_dimin_rosu, tip_doc_fel)
values ('2024-03-01', 'FactFE', 'E1', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK', 'M01', 0, 0, 0, 0, 0, 0, null);
)";

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function, and
// around each row where a matching _data slot supplies rows. The helpers doc() and poz() read
// through m_ed, so a test must call open() before it touches either dataset.
class TstFrmFurnizorFacturiExterne : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newHeaderHasNoCurrencyAndPostFillsDueDateAndFlags();
    void accountsRule_data();
    void accountsRule();
    void currencyChangeFillsSupplierAccountEarly_data();
    void currencyChangeFillsSupplierAccountEarly();
    void currencyThenRate_data();
    void currencyThenRate();
    void daysToPaySetTheDueDate();
    void articlePicker_data();
    void articlePicker();
    void restOfPayment_data();
    void restOfPayment();
    void listedRestIsTheEditorsRest();
    void newPositionDefaultsAndCustomsDuty_data();
    void newPositionDefaultsAndCustomsDuty();
    void closingNeverDropsAnUnpostedEdit_data();
    void closingNeverDropsAnUnpostedEdit();
    void guardedActionsSpeakTheEditorsWords();
    void receiptOfAForeignCurrencyInvoiceAtItsRate();
    void selfInvoiceOfAServiceInvoice();
    void selfInvoiceRefusals_data();
    void selfInvoiceRefusals();
    void cancellingAGenerationAsksAndTakesAllOrNothing();
    void vatDocumentsRefusedBeforeTheLocks_data();
    void vatDocumentsRefusedBeforeTheLocks();
    void settlementFromTheEditorRecomputesTheRest();
    void documentsCreatedFromTheInvoice();
    void reductionsOnlyFromARedInvoice();
    void copies_data();
    void copies();
    void generationFromNotesOfAGeneratedInvoice();
    void listingPrintsAndExports_data();
    void listingPrintsAndExports();

private:
    // Without a date the key is that of the seeded day. A test that moves E1 to another day must
    // pass that day, because the date is part of the document key.
    TfrmFurnizorFacturiExterne* open(const QString& nrDoc, const QDate& data = kData);
    db::Dataset& doc() { return *m_ed->dsDoc; }
    db::Dataset& poz() { return *m_ed->dsDocPoz; }
    InvoiceFixture m_fx;
    // Borrowed from the form registry by open() and never deleted here. It is null between tests.
    TfrmFurnizorFacturiExterne* m_ed = nullptr;
};

// Swaps the lookup windows for scripted ones that take their answer from the test, so a lookup
// does not wait for a user. The forms are registered first, and the replacements for single names
// are installed after that.
void TstFrmFurnizorFacturiExterne::initTestCase()
{
    test::registerAllForms();
    for (const char* name : {"TfrmPartener", "TfrmMoneda", "TfrmMonedaCurs", "TfrmArticol", "TfrmConta",
                             "TfrmArticolPartener_articol", "TfrmFurnizorFacturiExterne_Cauta"})
        ScriptedChooser::install(QString::fromLatin1(name));
}

// Runs before every data row as well as before every plain test. The seed inserts E1 and its
// partner without a conflict clause, and the checks expect a single E1, so each run counts on the
// data of the previous one being gone.
void TstFrmFurnizorFacturiExterne::init()
{
    m_fx.start();
    m_fx.exec(QString::fromLatin1(kTestData));
    m_ed = nullptr;
}

void TstFrmFurnizorFacturiExterne::cleanup()
{
    m_ed = nullptr;
    m_fx.stop();
}

// Gets the editor from the registry, gives it the document key and only then shows it, so that the
// show sequence already knows which invoice to load. An empty number with an invalid date gives it
// a key that names no invoice, as the test of a new header does.
TfrmFurnizorFacturiExterne* TstFrmFurnizorFacturiExterne::open(const QString& nrDoc, const QDate& data)
{
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorFacturiExterne>(QStringLiteral("TfrmFurnizorFacturiExterne"));
    m_ed->setDocumentKey(data, QStringLiteral("FactFE"), nrDoc);
    // Calling show() on a widget that is already visible does nothing in Qt, so a form still on
    // screen would keep its former document. Its show sequence is therefore run directly.
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    return m_ed;
}

// Follows a new invoice from the Insert button to the stored row, checking the fields once before
// the post and once after it. What is null in the first check and filled in the second can only
// come from the values typed between them or from the post.
void TstFrmFurnizorFacturiExterne::newHeaderHasNoCurrencyAndPostFillsDueDateAndFlags()
{
    open(QString(), QDate());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(doc().value("tip_doc").toString(), QStringLiteral("FactFE"));
    QCOMPARE(doc().value("emitent").toString(), QStringLiteral("YRK"));
    QCOMPARE(doc().value("operator").toString(), QStringLiteral("YRK"));
    QVERIFY(doc().field("moneda").isNull());
    QVERIFY(doc().field("curs").isNull());
    // Still null at this point and true in the stored row below, though the test never sets it:
    // the post fills this flag, not the insert.
    QVERIFY(doc().field("da_nu_contare").isNull());
    doc().setValue("data_doc", QDate(2024, 3, 10));
    doc().setValue("nr_doc", "E2");
    doc().setValue("partener", "TEST EXTERN GMBH");
    doc().setValue("moneda", "EUR");
    doc().setValue("curs", 4.9);
    doc().post();
    // The due date was never typed. It comes out equal to the invoice date, 10 March, which is why
    // the days field shows 0 afterwards.
    QCOMPARE(m_fx.rows("select data_scadenta, da_nu_contare, da_nu_jurnal_tva, curs from doc where nr_doc = 'E2'"),
             QStringList{"2024-03-10|t|t|4.9"});
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("0"));
}

// Each row gives the invoice a currency and an account pair before the post, then the five columns
// expected in the database. The given account survives only if it exists in the chart and is held
// in the invoice's currency; otherwise the whole group is filled again.
void TstFrmFurnizorFacturiExterne::accountsRule_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QVariant>("contsDoc");
    QTest::addColumn<QVariant>("contaDoc");
    QTest::addColumn<QString>("saved"); // conts_doc|conta_doc|conts_doc_tva|conts_gar|jurnal
    QTest::newRow("no account: the rule, then the partner's")
        << "EUR" << QVariant() << QVariant() << "401|401.EXT|4426|401|JC";
    // The last three columns stay null here: when the account is kept, the VAT account, the
    // guarantee account and the journal are not filled either. The rule applies as a whole or not
    // at all.
    QTest::newRow("an account in the currency is kept")
        << "EUR" << QVariant("401") << QVariant("401.EUR") << "401|401.EUR|<null>|<null>|<null>";
    QTest::newRow("an account in another currency is refilled")
        << "EUR" << QVariant("401") << QVariant("401.USD") << "401|401.EXT|4426|401|JC";
    QTest::newRow("an account missing from the chart is refilled")
        << "EUR" << QVariant("401") << QVariant("401.NUEXISTA") << "401|401.EXT|4426|401|JC";
    // The partner's only seeded account is in EUR, so 401.USD does not come from the partner. In
    // the EUR rows the partner's 401.EXT is what ends up in the invoice.
    QTest::newRow("no rule and no partner account in the currency")
        << "USD" << QVariant() << QVariant() << "401|401.USD|4426|401|JC";
    QTest::newRow("a currency without rule leaves them empty")
        << "GBP" << QVariant() << QVariant() << "<null>|<null>|<null>|<null>|<null>";
}

void TstFrmFurnizorFacturiExterne::accountsRule()
{
    QFETCH(QString, moneda);
    QFETCH(QVariant, contsDoc);
    QFETCH(QVariant, contaDoc);
    QFETCH(QString, saved);
    // The last row needs GBP to exist as a currency, so that the row tests a currency with no
    // accounts set up and not an unknown one.
    m_fx.exec("insert into moneda (moneda) values ('GBP') on conflict do nothing");
    open("E1");
    doc().edit();
    // The currency goes in before the accounts. A currency change can fill the supplier account at
    // once, so with the opposite order that early fill could replace what the row wants to start
    // from. Setting the accounts last, null included, leaves the decision to the post.
    doc().setValue("moneda", moneda);
    doc().setValue("conts_doc", contsDoc);
    doc().setValue("conta_doc", contaDoc);
    doc().post();
    QCOMPARE(m_fx.rows("select conts_doc, conta_doc, conts_doc_tva, conts_gar, jurnal from doc where nr_doc = 'E1'"),
             QStringList{saved});
}

// The expected text is the account pair as it stands in the edited record. A null reads as an
// empty string, so "|" means that both fields are empty, and "5121|" that the account already
// there was left alone and its second part was not filled.
void TstFrmFurnizorFacturiExterne::currencyChangeFillsSupplierAccountEarly_data()
{
    QTest::addColumn<QVariant>("contsDoc");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("shown"); // conts_doc|conta_doc before any post
    QTest::newRow("one partner row in the new currency") << QVariant() << "EUR"
                                                         << "401|401.EXT";
    QTest::newRow("no partner row in the new currency") << QVariant() << "USD"
                                                        << "|";
    QTest::newRow("an account already there") << QVariant("5121") << "EUR"
                                              << "5121|";
}

void TstFrmFurnizorFacturiExterne::currencyChangeFillsSupplierAccountEarly()
{
    QFETCH(QVariant, contsDoc);
    QFETCH(QString, moneda);
    QFETCH(QString, shown);
    // E1 is seeded in EUR. Storing Lei first makes the choice of EUR a real change of currency,
    // which is what sets off the early fill.
    m_fx.exec("update doc set moneda = 'Lei' where nr_doc = 'E1'");
    open("E1");
    doc().edit();
    // Set before the currency, because the fill happens on the currency change and has to find
    // this account already in place.
    doc().setValue("conts_doc", contsDoc);
    doc().setValue("moneda", moneda);
    QCOMPARE(doc().value("conts_doc").toString() + u'|' + doc().value("conta_doc").toString(), shown);
    // Still in edit state, so no post has happened and the account checked above was filled by the
    // change of the field alone.
    QCOMPARE(doc().state(), db::Dataset::Edit);
}

// A QVariant carries three meanings here. An invalid one means that the chooser is cancelled, a
// valid one holds the value picked, and a valid but null double stands for a chosen row without a
// rate. The last two must stay distinct, since cancelling keeps the new currency while a null rate
// gives a message and undoes it.
void TstFrmFurnizorFacturiExterne::currencyThenRate_data()
{
    QTest::addColumn<QVariant>("moneda"); // invalid: the currency chooser cancelled
    QTest::addColumn<QVariant>("curs");   // invalid: the rate chooser cancelled; null: no rate row
    QTest::addColumn<QString>("saved");   // moneda|curs
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("rateAskedFor");
    QTest::newRow("currency and rate") << QVariant("USD") << QVariant(4.6) << "USD|4.6"
                                       << ""
                                       << "USD";
    // Cancelling the currency does not end the sequence: the rate is still asked for, now for the
    // invoice's own EUR, and the 5 that is picked replaces 4.9.
    QTest::newRow("currency chooser cancelled") << QVariant() << QVariant(5.0) << "EUR|5"
                                                << ""
                                                << "EUR";
    // The new currency is saved together with the old rate: USD goes in, 4.9 stays.
    QTest::newRow("rate chooser cancelled") << QVariant("USD") << QVariant() << "USD|4.9"
                                            << ""
                                            << "USD";
    QTest::newRow("no rate at the invoice date: the invoice keeps its currency and rate")
        << QVariant("USD") << QVariant(QMetaType(QMetaType::Double)) << "EUR|4.9"
        << "Completati cursul monedei facturii la data facturii !"
        << "USD";
}

// One call to lookupHeader("moneda") has to run both choosers in turn, first the currency and then
// the rate. The answers to both are therefore queued before it.
void TstFrmFurnizorFacturiExterne::currencyThenRate()
{
    QFETCH(QVariant, moneda);
    QFETCH(QVariant, curs);
    QFETCH(QString, saved);
    QFETCH(QString, mesaj);
    QFETCH(QString, rateAskedFor);
    open("E1");
    ScriptedChooser::reset();
    // std::nullopt is the scripted form of a cancelled window. A map is the row that the user
    // picked.
    ScriptedChooser::answer("TfrmMoneda", moneda.isValid() ? std::optional<QVariantMap>(QVariantMap{{"moneda", moneda}})
                                                           : std::nullopt);
    ScriptedChooser::answer(
        "TfrmMonedaCurs", curs.isValid() ? std::optional<QVariantMap>(QVariantMap{{"curs_bnr", curs}}) : std::nullopt);
    m_ed->lookupHeader("moneda");
    // The rate window is the last one shown and is filtered by the invoice date and by the
    // currency in force after the first chooser, for example USD when USD was picked and EUR when
    // that step was cancelled.
    QCOMPARE(ScriptedChooser::shown().last(), "TfrmMonedaCurs {data_curs=2024-03-01, moneda=" + rateAskedFor + "}");
    QCOMPARE(core::gDataCurs, QDate(2024, 3, 1));
    QCOMPARE(m_fx.dialogs().messages(), mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
    // The outcome may leave the record in edit or not, and posting is meant only for a record
    // being edited. Either way the check below reads what is stored.
    if (doc().isEditing())
        doc().post();
    QCOMPARE(m_fx.rows("select moneda, curs from doc where nr_doc = 'E1'"), QStringList{saved});
}

// Checks both directions between the days field and the due date. On opening, 15 March to 20 March
// shows as 5 days. Typing 30 moves the due date to 14 April, as 16 days are left in March and 14
// fall in April.
void TstFrmFurnizorFacturiExterne::daysToPaySetTheDueDate()
{
    m_fx.exec("update doc set data_doc = '2024-03-15', data_scadenta = '2024-03-20' where nr_doc = 'E1'");
    open("E1", QDate(2024, 3, 15));
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("5"));
    m_ed->ZileScadenta->setText("30");
    // Setting the text from code does not make the field lose focus, so the exit handler that
    // computes the due date is called by hand.
    m_ed->zileScadentaExit();
    QCOMPARE(doc().value("data_scadenta").toDate(), QDate(2024, 4, 14));
    // a due date before the invoice's stays, after the warning
    doc().setValue("data_scadenta", QDate(2024, 3, 10));
    // The handler only warns. The earlier date, 10 March against an invoice of 15 March, stays in
    // the record and is saved by the post below.
    m_ed->dataScadentaExit();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Data Scadentei trebuie sa fie ulterioara Datei Facturii"});
    doc().post();
    QCOMPARE(m_fx.value("select data_scadenta from doc where nr_doc = 'E1'"), QStringLiteral("2024-03-10"));
}

// The partner's own article list is used only when two things hold together: the price policy is
// "furnizor" or "clfurn", and the partner has a list. The first row has the policy without a list,
// the second a list without a policy, and the last a list with another policy; these three fall
// back to the general picker.
void TstFrmFurnizorFacturiExterne::articlePicker_data()
{
    QTest::addColumn<QString>("politica");
    QTest::addColumn<bool>("listaFurnizor");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("saved"); // articol|pret|poz_tarifara|proc_taxa_vamala|da_nu_repartizabil_marfa|conts
    QTest::newRow("general picker, stock article with a tariff") << "furnizor" << false << "EUR"
                                                                 << "Cafea boabe Zarivo 1kg"
                                                                 << "TfrmArticol"
                                                                 << "Cafea boabe Zarivo 1kg|<null>|09012100|7.5|f|371";
    QTest::newRow("general picker, service") << "" << true << "EUR"
                                             << "Consultanta fiscala"
                                             << "TfrmArticol"
                                             << "Consultanta fiscala|<null>|<null>|0|t|628";
    QTest::newRow("partner list, price in the invoice's currency") << "clfurn" << true << "EUR"
                                                                   << "Laptop Nordica 15"
                                                                   << "TfrmArticolPartener_articol"
                                                                   << "Laptop Nordica 15|495|<null>|0|f|371";
    // Same article and same list as the row above, but the invoice is in Lei, so the Lei price
    // 2463.37 is taken instead of 495. The tariff position is null in both rows, because the list
    // row scripted by the test carries none, while the general picker brings 84713000 for this
    // article.
    QTest::newRow("partner list, Lei invoice") << "furnizor" << true << "Lei"
                                               << "Laptop Nordica 15"
                                               << "TfrmArticolPartener_articol"
                                               << "Laptop Nordica 15|2463.37|<null>|0|f|371";
    QTest::newRow("another policy takes the general picker") << "dealer" << true << "EUR"
                                                             << "Laptop Nordica 15"
                                                             << "TfrmArticol"
                                                             << "Laptop Nordica 15|<null>|84713000|0|f|371";
}

// Runs the editor's article choice with a scripted picker, then posts the position and compares
// what was stored. The scripted row imitates the picker that the case expects; if the editor
// opened another one, the check on the shown window would fail.
void TstFrmFurnizorFacturiExterne::articlePicker()
{
    QFETCH(QString, politica);
    QFETCH(bool, listaFurnizor);
    QFETCH(QString, moneda);
    QFETCH(QString, articol);
    QFETCH(QString, chooser);
    QFETCH(QString, saved);
    // An empty policy in the data row becomes null in the partner through nullif.
    m_fx.exec(QStringLiteral("update partener set politica_pret = nullif('%1', '') where partener = 'TEST EXTERN GMBH';"
                             "update doc set moneda = '%2' where nr_doc = 'E1'")
                  .arg(politica, moneda));
    if (listaFurnizor)
        m_fx.exec("insert into partener_articol (partener, articol, pret_la_furnizor, pret_la_furnizor_lei, moneda) "
                  "values ('TEST EXTERN GMBH', 'Laptop Nordica 15', 495, 2463.37, 'EUR')");
    open("E1");
    poz().append();
    poz().setValue("cant", 1);
    ScriptedChooser::reset();
    QVariantMap row{{"articol", articol}};
    if (chooser == QLatin1String("TfrmArticol")) {
        // The general picker's row is read from the article table itself, so the expected duty,
        // flags and accounts follow the article as stored and not a second copy kept in the test.
        const QStringList cols = m_fx.rows("select proc_tva, um, poz_tarifara, conts_cump, conta_cump, da_nu_stocabil "
                                           "from articol where articol = '"
                                           + articol + "'")
                                     .first()
                                     .split(u'|');
        row.insert("proc_tva", cols[0]);
        row.insert("um", cols[1]);
        // The fixture writes a null column as the text "<null>". It has to be turned back into a
        // null value, or the position would receive that text as its tariff code.
        row.insert("poz_tarifara", cols[2] == "<null>" ? QVariant() : QVariant(cols[2]));
        row.insert("conts_cump", cols[3]);
        row.insert("conta_cump", cols[4]);
        row.insert("da_nu_stocabil", cols[5] == "t");
    } else {
        row.insert("pret_la_furnizor", 495.0);
        row.insert("pret_la_furnizor_lei", 2463.37);
    }
    ScriptedChooser::answer(chooser, row);
    m_ed->alegeArticol();
    // Exactly one window, so the editor does not open the other picker before or after the
    // expected one.
    QCOMPARE(ScriptedChooser::shown().size(), 1);
    QVERIFY2(ScriptedChooser::shown().first().startsWith(chooser + u' '), qPrintable(ScriptedChooser::shown().first()));
    // Only a price that the picker left empty is filled in by hand. A price taken from the
    // partner's list stays as picked, and the comparison below can still tell 495 from 2463.37.
    if (poz().field("pret").isNull())
        poz().setValue("pret", 1);
    if (poz().field("um").isNull())
        poz().setValue("um", "BUC");
    const bool pretPicked = chooser != QLatin1String("TfrmArticol");
    poz().post();
    QString expected = saved;
    // The rows of the general picker list the price as null, but 1 was typed above, so the
    // expected text is adjusted. Matches do not overlap: in "Consultanta
    // fiscala|<null>|<null>|0|t|628" the first match uses up the bar between the two nulls, so
    // only the price turns into 1 and the null tariff stays.
    if (!pretPicked)
        expected.replace("|<null>|", "|1|");
    QCOMPARE(m_fx.rows("select articol, pret, poz_tarifara, proc_taxa_vamala, da_nu_repartizabil_marfa, conts "
                       "from doc_poz where nr_doc = 'E1'"),
             QStringList{expected});
}

void TstFrmFurnizorFacturiExterne::restOfPayment_data()
{
    QTest::addColumn<QString>("fel");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("dimin");
    // value 1000 (its VAT at the standard rate of its day), paid 300,
    // collected 50, reduced 100, reducing 20;
    // neither the reverse charge nor the scheduled payment changes it.
    QTest::newRow("ordinary") << ""
                              << "670.00"
                              << "80.00";
    // The rest is 1000 - 300 + 50 - 100 + 20 = 670, and the net reduction is 100 - 20 = 80. Taking
    // the 400 of scheduled payment off as well would give 270.
    QTest::newRow("reverse charge keeps its VAT") << "Taxare Inversa"
                                                  << "670.00"
                                                  << "80.00";
}

void TstFrmFurnizorFacturiExterne::restOfPayment()
{
    test::skipInvariants("the header's paid figures are written without links, to read the rest the editor computes");
    QFETCH(QString, fel);
    QFETCH(QString, rest);
    QFETCH(QString, dimin);
    // The VAT is taken out of the value, not added to it: with a rate of 19 it is 1000 * 19 / 119
    // = 159.66. An empty kind becomes null, as on an ordinary invoice.
    m_fx.exec(QStringLiteral("update doc set val_mon = 1000, val_mon_pl = 300, val_mon_inc = 50, "
                             "val_mon_tva = round((1000 * o_cota_tva(data_doc, 1) "
                             "/ (100 + o_cota_tva(data_doc, 1)))::numeric, 2), "
                             "val_mon_dimin_negru = 100, val_mon_dimin_rosu = 20, val_mon_pl_previz = 400, "
                             "tip_doc_fel = nullif('%1', '') where nr_doc = 'E1'")
                  .arg(fel));
    open("E1");
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_rest")->text(), rest);
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_dimin")->text(), dimin);
    // The record's own field is compared besides the text box, so the figure shown and the figure
    // in the dataset cannot drift apart.
    QCOMPARE(doc().value("rest_de_plata").toDouble(), 670.0);
}

// The list the editor's header is shows every invoice's rest as read with
// the list, asking the server nothing row by row; standing on each, the
// editor's own rest (the database asked for the record) is the same: an
// invoice of no value, one whose value is its lines' (none stated), one paid,
// collected and reduced in reverse charge.
void TstFrmFurnizorFacturiExterne::listedRestIsTheEditorsRest()
{
    test::skipInvariants("the header's paid figures are written without links, to read the rest the list computes");
    // E2 states no value and has one position, 3 * 12.5 = 37.50. E3 repeats the figures of the
    // rest of payment test, which give 670. E1 keeps its zero amounts and stands for the invoice
    // without value.
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, magazie_sursa, "
              "val_mon, val_mon_tva, val_mon_pl, val_mon_inc, val_mon_dimin_negru, val_mon_dimin_rosu, tip_doc_fel) "
              "values ('2024-03-02', 'FactFE', 'E2', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK', 'M01', "
              "null, null, 0, 0, 0, 0, null), "
              "('2024-03-04', 'FactFE', 'E3', 'TEST EXTERN GMBH', 'EUR', 4.9, 'YRK', 'YRK', 'M01', "
              "1000, 159.66, 300, 50, 100, 20, 'Taxare Inversa'); "
              "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret) values "
              "('2024-03-02', 'FactFE', 'E2', 1, 'Mouse Nordica fara fir', 'BUC', 3, 12.5)");
    open("E1");
    db::Dataset& list = doc();
    // The field positions are looked up before the counting starts, so the loop below does nothing
    // but read values by row and column.
    const int rest = list.field("rest_de_plata").index();
    const int nr = list.field("nr_doc").index();
    QStringList listed;
    {
        // The counter lives only in this block and allows zero trips to the server. A list that
        // asked for the rest invoice by invoice would fail here even with the right figures.
        test::TripCount count;
        for (int r = 0; r < list.recordCount(); ++r)
            listed << list.valueAt(r, nr).toString() + u' ' + QString::number(list.valueAt(r, rest).toDouble(), 'f', 2);
        QVERIFY(count.within(0));
    }
    for (const char* e : {"E1 0.00", "E2 37.50", "E3 670.00"})
        QVERIFY2(listed.contains(QString::fromLatin1(e)), qPrintable(listed.join(u',')));
    for (int r = 0; r < list.recordCount(); ++r) {
        // Record numbers start at 1 while the rows read with valueAt() start at 0. The same row r
        // is therefore reached as r + 1.
        list.setRecNo(r + 1);
        // Lets the work queued by the move to another record run, so that the header figures read
        // next belong to the current invoice.
        QCoreApplication::processEvents();
        const QString own = list.value("nr_doc").toString() + u' '
                            + QString::number(docbase::soldNeacoperit(m_ed->headerFigures()), 'f', 2);
        QCOMPARE(listed.at(r), own);
    }
}

// A null "typed" means that the user left the percentage empty and the tariff decides, while 0 is
// a typed value and must survive. The first and the fourth row differ only in this: the same
// article is saved with 7.5 in one and with 0 in the other.
void TstFrmFurnizorFacturiExterne::newPositionDefaultsAndCustomsDuty_data()
{
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QVariant>("typed");
    QTest::addColumn<QString>("saved");
    // The tariff's percentage, whether or not another document holds the article.
    QTest::newRow("article with a tariff row") << "Cafea boabe Zarivo 1kg" << QVariant() << "7.5";
    QTest::newRow("tariff position of 0") << "Laptop Nordica 15" << QVariant() << "0";
    QTest::newRow("article without tariff position") << "Monitor Nordica 24" << QVariant() << "0";
    QTest::newRow("a typed percentage stays") << "Cafea boabe Zarivo 1kg" << QVariant(0.0) << "0";
    QTest::newRow("a typed percentage of 3") << "Cafea boabe Zarivo 1kg" << QVariant(3.0) << "3";
}

void TstFrmFurnizorFacturiExterne::newPositionDefaultsAndCustomsDuty()
{
    QFETCH(QString, articol);
    QFETCH(QVariant, typed);
    QFETCH(QString, saved);
    // Removes the article from every other document, so the 7.5 expected below can only come from
    // the tariff and not from an earlier position.
    m_fx.exec("delete from doc_poz where articol = 'Cafea boabe Zarivo 1kg'");
    // The positions are numbered 1 and 3, with a gap. The next number has to be the highest plus
    // one, 4; counting the rows would give 3, which is taken.
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Mouse Nordica fara fir', 1, 1), "
              "('2024-03-01', 'FactFE', 'E1', 3, 'Mouse Nordica fara fir', 1, 1)");
    // The new position copies this global flag, so it is set to true to tell a copied value from a
    // plain false.
    core::gNevoiFirma = true;
    open("E1");
    poz().append();
    QCOMPARE(poz().value("scv").toInt(), 4);
    QCOMPARE(poz().value("greutate_neta").toDouble(), 1.0);
    QCOMPARE(poz().value("proc_tva").toDouble(), 0.0);
    QCOMPARE(poz().value("da_nu_repartizabil_marfa").toBool(), false);
    QCOMPARE(poz().value("da_nu_nevoi_firma").toBool(), true);
    poz().setValue("articol", articol);
    poz().setValue("um", "BUC");
    poz().setValue("cant", 2);
    poz().setValue("pret", 10);
    poz().setValue("proc_taxa_vamala", typed);
    poz().post();
    QCOMPARE(m_fx.value("select proc_taxa_vamala from doc_poz where nr_doc = 'E1' and scv = 4"), saved);
    // The database keeps the invoice's value from its positions.
    QCOMPARE(m_fx.value("select val_mon from doc where nr_doc = 'E1'"), QStringLiteral("22"));
}

void TstFrmFurnizorFacturiExterne::closingNeverDropsAnUnpostedEdit_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("a position being typed") << false << "Tastati Commit sau RollBack..";
    QTest::newRow("the header being edited") << true << "Apasati Commit sau RollBack..";
}

// Closing is tried twice. The first time, with an edit pending in the header or in a position, the
// form must refuse, stay visible and keep the edit open. After the post it must close, and the
// stored value shows that the refused close lost nothing.
void TstFrmFurnizorFacturiExterne::closingNeverDropsAnUnpostedEdit()
{
    QFETCH(bool, header);
    QFETCH(QString, mesaj);
    open("E1");
    if (header) {
        doc().edit();
        doc().setValue("obs_txt", "de pastrat");
    } else {
        poz().append();
        poz().setValue("articol", "Laptop Nordica 15");
    }
    m_fx.dialogs().clear();
    QVERIFY(!m_ed->close());
    QVERIFY(m_ed->isVisible());
    QCOMPARE(m_fx.dialogs().messages(), QStringList{mesaj});
    QVERIFY(header ? doc().isEditing() : poz().isEditing());
    if (header)
        doc().post();
    else {
        // The position was left half typed on purpose. Unit, quantity and price are completed only
        // now, so that it can be posted.
        poz().setValue("um", "BUC");
        poz().setValue("cant", 1);
        poz().setValue("pret", 500);
        poz().post();
    }
    QVERIFY(m_ed->close());
    QCOMPARE(m_fx.value(header ? "select obs_txt from doc where nr_doc = 'E1'"
                               : "select articol from doc_poz where nr_doc = 'E1'"),
             header ? QStringLiteral("de pastrat") : QStringLiteral("Laptop Nordica 15"));
}

// Goes through the guards one by one: first an action refused because a position is still being
// typed, then the availability of the editor's own entries, and last the import refused on an
// invoice that has positions.
void TstFrmFurnizorFacturiExterne::guardedActionsSpeakTheEditorsWords()
{
    open("E1");
    poz().append();
    m_fx.dialogs().clear();
    m_ed->runEntry("Conturi");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    // The guard has to act before the window is made. The registry holding no such form shows that
    // the refusal did not just hide it.
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmFurnizoriExt_Contare"));
    poz().cancel();
    // The internal invoice's windows are not this editor's.
    QVERIFY(m_ed->actionButton(" Conturi")->isEnabled());
    QVERIFY(m_ed->actionButton(" Reglari Plati")->isEnabled());
    QVERIFY(m_ed->menuAction("Import Facturi WhiteDecor")->isEnabled());
    QVERIFY(m_ed->menuAction("Receptie Depozit Externalizat")->isEnabled());
    // the workbook import goes only into an empty invoice
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 1, 500)");
    m_fx.dialogs().clear();
    m_ed->runEntry("FactFE/Import pozitii factura din excel");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Pentru import, factura nu trebuie sa aiba deja pozitii!"});
}

void TstFrmFurnizorFacturiExterne::receiptOfAForeignCurrencyInvoiceAtItsRate()
{
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 2, 500, 0), "
              "('2024-03-01', 'FactFE', 'E1', 2, 'Consultanta fiscala', 'ORE', 1, 90, 0)");
    // Set well before the invoice date, so that the closed accounting period does not stand in the
    // way of the receipt.
    core::gDataCoContabilitate = QDate(2024, 1, 1);
    open("E1");
    // The action blocks in its modal dialog, so the answer has to be queued beforehand. The timer
    // fires once the dialog's own event loop runs.
    QTimer::singleShot(0, [] {
        if (auto* dlg = ui::FormRegistry::instance().existing("TfrmEmitNIR"))
            dlg->setModalResult(ui::ModalResult::Ok);
    });
    docbase::DocumentContext ctx = m_ed->context();
    docbase::runAction("Emitere NIR", ctx);
    // Only the stock line goes in, priced in Lei at the invoice's rate.
    QCOMPARE(m_fx.rows("select p.articol, p.cant, p.pret, p.pret_mon, d.moneda from doc_poz p "
                       "join doc d using (data_doc, tip_doc, nr_doc) "
                       "join doc_creare c using (data_doc, tip_doc, nr_doc) "
                       "where c.tip_doc_sursa = 'FactFE' and c.nr_doc_sursa = 'E1' order by p.scv"),
             QStringList{"Laptop Nordica 15|2|2450|500|Lei"});
}

namespace {

// Closes the modal dialog of `className` with `result` once it is up,
// after `before` ran on it.
void answerModal(const char* className, ui::ModalResult result, std::function<void(ui::Form*)> before = {})
{
    // Must be queued before the action that opens the dialog, since that call does not return
    // until the dialog closes. The callback runs once: if the form does not exist or is not
    // visible at that moment, it does nothing. The class name is held as a bare pointer, so it has
    // to outlive the timer, as a string literal does.
    QTimer::singleShot(0, [className, result, before] {
        auto* f = ui::FormRegistry::instance().existing(QString::fromLatin1(className));
        if (f && f->isVisible()) {
            if (before)
                before(f);
            f->setModalResult(result);
        }
    });
}

} // namespace

// Generates a self-invoice from an invoice that holds only a service, then tries it again. The new
// document has the firm itself as partner, points back to E1 as its base document and is in Lei: 2
// * 100 * 4.9 = 980.
void TstFrmFurnizorFacturiExterne::selfInvoiceOfAServiceInvoice()
{
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Consultanta fiscala', 'ORE', 2, 100, 0)");
    // an invoice dated before the accounting lock still gets its self-invoice
    core::gDataCoContabilitate = QDate(2024, 6, 1);
    open("E1");
    answerModal("TfrmEmitNIR", ui::ModalResult::Ok,
                [](ui::Form* f) { static_cast<invoices::TfrmEmitNIR*>(f)->nr_nir->setText("AF-1"); });
    m_ed->runEntry("FactFE/Autofacturare");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"S-a generat Factura Client AF-1"});
    const QString eu = m_fx.value("select eu from eu limit 1");
    QCOMPARE(m_fx.rows("select data_doc, tip_doc_fel, partener = '" + eu
                       + "', moneda, data_doc_baza, tip_doc_baza, "
                         "nr_doc_baza, val_mon_marfa from doc where tip_doc = 'FactCI' and nr_doc = 'AF-1'"),
             QStringList{"2024-03-01|Autofacturare|t|Lei|2024-03-01|FactFE|E1|980"});

    // a second time: the invoice already has its document
    m_fx.dialogs().clear();
    // No dialog answer is queued this time. The refusal has to come before the number is asked
    // for, or the call would wait in the dialog.
    m_ed->runEntry("FactFE/Autofacturare");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Aceasta Factura are deja Document asociat AF-1/01.03.2024"});
}

// The first two rows are refused because of a position, the last because of the empty number. The
// flag of the second row matters because the same service passes without it.
void TstFrmFurnizorFacturiExterne::selfInvoiceRefusals_data()
{
    QTest::addColumn<QString>("articol");
    QTest::addColumn<bool>("repartizabil");
    QTest::addColumn<QString>("numar");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("a stock article") << "Laptop Nordica 15" << false << "AF-2"
                                     << "Factura contine pozitii stocabile sau repartizabile in marfa";
    QTest::newRow("a service spread over the goods") << "Consultanta fiscala" << true << "AF-2"
                                                     << "Factura contine pozitii stocabile sau repartizabile in marfa";
    QTest::newRow("no number") << "Consultanta fiscala" << false << ""
                               << "Numar document necompletat";
}

void TstFrmFurnizorFacturiExterne::selfInvoiceRefusals()
{
    QFETCH(QString, articol);
    QFETCH(bool, repartizabil);
    QFETCH(QString, numar);
    QFETCH(QString, mesaj);
    // Position 1 is a harmless service in every row, and only position 2 varies. An invoice with
    // one offending position among others must still be refused whole.
    m_fx.exec(
        QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, "
                       "da_nu_repartizabil_marfa) values ('2024-03-01', 'FactFE', 'E1', 1, 'Consultanta fiscala', "
                       "'ORE', 1, 10, false), ('2024-03-01', 'FactFE', 'E1', 2, '%1', 'BUC', 1, 10, %2)")
            .arg(articol, repartizabil ? "true" : "false"));
    // the demo holds a self-invoice of its own (AF-1201): none is added
    const QString selfInvoices =
        m_fx.value("select count(*) from doc where tip_doc = 'FactCI' and partener = (select eu from eu)");
    open("E1");
    // Stays -1 if the list of offending positions never appears, which tells this case apart from
    // a list shown empty.
    int shownRows = -1;
    answerModal("TfrmDoc_poz_Marfa", ui::ModalResult::Ok, [&](ui::Form* f) {
        shownRows = static_cast<documents::external::TfrmDoc_poz_Marfa*>(f)->list()->recordCount();
    });
    // Both answers are queued although a row opens just one of the two dialogs. The callback of
    // the other finds no visible form and does nothing.
    answerModal("TfrmEmitNIR", ui::ModalResult::Ok,
                [numar](ui::Form* f) { static_cast<invoices::TfrmEmitNIR*>(f)->nr_nir->setText(numar); });
    m_ed->runEntry("FactFE/Autofacturare");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{mesaj});
    // the list of what stands in the way shows only those positions
    QCOMPARE(shownRows, numar.isEmpty() ? -1 : 1);
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'FactCI' and partener = (select eu from eu)"),
             selfInvoices);
}

// Three attempts on the same invoice: one with nothing generated, one declined by the user and one
// accepted. Accepting removes the positions, the link in doc_creare and the base document
// together, and the value falls from 500 + 3 * 8 = 524 to 0.
void TstFrmFurnizorFacturiExterne::cancellingAGenerationAsksAndTakesAllOrNothing()
{
    open("E1");
    m_ed->runEntry("Anulare generare din documentele de provenienta");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Pozitiile acestei facturi nu au fost create prin generare"});

    m_fx.exec(
        "insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-02-20', 'Cmd_F', 'C1', 'TEST EXTERN "
        "GMBH');"
        "update doc set data_doc_baza = '2024-02-20', tip_doc_baza = 'Cmd_F', nr_doc_baza = 'C1' where nr_doc = 'E1';"
        "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
        "values ('2024-03-01', 'FactFE', 'E1', '2024-02-20', 'Cmd_F', 'C1');"
        "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
        "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 1, 500), "
        "('2024-03-01', 'FactFE', 'E1', 2, 'Mouse Nordica fara fir', 3, 8)");
    // The source order, its link and the positions were written directly in the database, so the
    // open editor has to read its document again.
    m_ed->refreshDocument();
    m_fx.dialogs().clear();
    m_fx.dialogs().answerQuestion(false);
    m_ed->runEntry("Anulare generare din documentele de provenienta");
    // Answering no leaves both positions and the link in place. Checking both tables catches a
    // cancellation that deletes from one of them before it asks.
    QCOMPARE(m_fx.value("select count(*) from doc_poz where nr_doc = 'E1'"), QStringLiteral("2"));
    QCOMPARE(m_fx.value("select count(*) from doc_creare where nr_doc = 'E1'"), QStringLiteral("1"));

    m_fx.dialogs().answerQuestion(true);
    m_ed->runEntry("Anulare generare din documentele de provenienta");
    QCOMPARE(m_fx.rows("select (select count(*) from doc_poz where nr_doc = 'E1'), "
                       "(select count(*) from doc_creare where nr_doc = 'E1'), nr_doc_baza, val_mon "
                       "from doc where nr_doc = 'E1'"),
             QStringList{"0|0|<null>|0"});
    // the editor shows what is left: the header without positions
    QCOMPARE(poz().recordCount(), 0);
    QVERIFY(doc().field("nr_doc_baza").isNull());
    // the order itself is untouched
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'C1'"), QStringLiteral("1"));
}

// The two dates work differently at their edge. The supplier lock covers its own day, so a lock on
// 1 March refuses an invoice of 1 March and one on 29 February lets it through. The accounts date
// is the first open day, so 1 March is accepted and 2 March refuses.
void TstFrmFurnizorFacturiExterne::vatDocumentsRefusedBeforeTheLocks_data()
{
    QTest::addColumn<QDate>("blocareFurnizor");
    QTest::addColumn<QDate>("blocareContabila"); // first open day of the accounts
    QTest::addColumn<QString>("mesaj");
    const QString refuz = QStringLiteral("Data factura anterioara blocarii furnizorului si/sau contabilitatii!");
    QTest::newRow("supplier lock on the invoice date") << QDate(2024, 3, 1) << QDate() << refuz;
    QTest::newRow("accounts closed after the invoice") << QDate() << QDate(2024, 3, 2) << refuz;
    QTest::newRow("accounts open from the invoice date")
        << QDate(2024, 2, 29) << QDate(2024, 3, 1) << "S-a generat documentul pentru TVA E1-TVA";
    QTest::newRow("no lock") << QDate() << QDate() << "S-a generat documentul pentru TVA E1-TVA";
}

void TstFrmFurnizorFacturiExterne::vatDocumentsRefusedBeforeTheLocks()
{
    QFETCH(QDate, blocareFurnizor);
    QFETCH(QDate, blocareContabila);
    QFETCH(QString, mesaj);
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Consultanta fiscala', 'ORE', 1, 100, 19)");
    // the dates in force when the action runs, whatever the program read before
    const auto date = [](const QDate& d) {
        // An invalid date stands for no lock and is written as null. The text goes into the
        // statement unquoted, because the valid case brings its own date '...' form.
        return d.isValid() ? QStringLiteral("date '%1'").arg(d.toString(Qt::ISODate)) : QStringLiteral("null");
    };
    m_fx.exec(QStringLiteral("update aplicatie set data_blocare = %1 where aplicatie = 'Furnizori';"
                             "update aplicatie set data_co = %2 where aplicatie = 'Contabilitate'")
                  .arg(date(blocareFurnizor), date(blocareContabila)));
    // Both globals are given old dates that would let the invoice through. A refusal can then come
    // only from the dates just stored in the database.
    core::gDataBlocare = QDate(2000, 1, 1);
    core::gDataCoContabilitate = QDate(2000, 1, 1);
    open("E1");
    m_ed->runEntry("FactFE/Emitere documente pentru TVA");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{mesaj});
    // The document must exist exactly when the message reports it. A refused run must not leave
    // one behind.
    QCOMPARE(m_fx.value("select count(*) from doc where nr_doc = 'E1-TVA'"),
             mesaj.startsWith("S-a") ? QStringLiteral("1") : QStringLiteral("0"));
}

// Pays part of an invoice of 1000 through the editor's settlement window. The settlement takes
// over the currency and rate of E1, and the editor must show 1000 - 250 = 750 without being
// reopened.
void TstFrmFurnizorFacturiExterne::settlementFromTheEditorRecomputesTheRest()
{
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 2, 500, 0)");
    open("E1");
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_rest")->text(), QStringLiteral("1,000.00"));
    // The window is filled in and its button pressed from inside runEntry(), while that call is
    // still running. The settlement R1 is read right after it returns, so it has to exist by then.
    QTimer::singleShot(0, [] {
        auto* g = ui::FormRegistry::instance().get<payments::TfrmFactPlata_Reg_Ext>("TfrmFactPlata_Reg_Ext");
        g->text("Nr_doc_Reg")->setText("R1");
        g->text("Valoare_Reg")->setText("250");
        g->btnGenereaza->click();
    });
    m_ed->runEntry("Reglari Plati");
    QCOMPARE(
        m_fx.rows("select moneda, curs, val_mon, reprezentind from doc where tip_doc = 'Reg_PL' and nr_doc = 'R1'"),
        QStringList{"EUR|4.9|250|Regl.Plata Fact.E1 din 01.03.2024"});
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_rest")->text(), QStringLiteral("750.00"));
}

void TstFrmFurnizorFacturiExterne::documentsCreatedFromTheInvoice()
{
    m_fx.exec(
        "insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-03-04', 'DVI', 'V1', 'TEST EXTERN GMBH');"
        "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
        "values ('2024-03-04', 'DVI', 'V1', '2024-03-01', 'FactFE', 'E1')");
    open("E1");
    m_ed->runEntry("DVI asociat");
    auto* f = ui::FormRegistry::instance().get<documents::external::TfrmDoc_creat>("TfrmDoc_creat");
    // get() returns the form whether or not the menu entry opened it, so visibility is what shows
    // that the entry did its work.
    QVERIFY(f->isVisible());
    QCOMPARE(f->list()->recordCount(), 1);
    QCOMPARE(f->list()->value("nr_doc").toString(), QStringLiteral("V1"));
    QCOMPARE(f->lblInreg->text(), QStringLiteral("Inreg.1 din 1"));
}

// The invoice has a positive value, 100, so it is not a red one and the reduction is refused. The
// rest stays 100 - 10 = 90, which shows that the refused action changed nothing.
void TstFrmFurnizorFacturiExterne::reductionsOnlyFromARedInvoice()
{
    test::skipInvariants("the paid figure is written without links, to read the refusal it leads to");
    m_fx.exec("update doc set val_mon_pl = 10, val_mon = 100 where nr_doc = 'E1'");
    open("E1");
    m_ed->runEntry("FactFE/Diminueaza");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Diminuarile se fac doar de pe facturi in rosu !"});
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_rest")->text(), QStringLiteral("90.00"));
}

// The last column is the sign of the copied value: 1 for a black copy, -1 for a red one, whose
// amounts are reversed, and empty when no copy may exist. Two rows are refused for their date, one
// because it is missing and one because 31 February is not a day.
void TstFrmFurnizorFacturiExterne::copies_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QStringList>("mesaje");
    QTest::addColumn<QString>("copied"); // sign of the copy's value, empty: none
    QTest::newRow("black") << "FactFE/Negru"
                           << "05.03.2024"
                           << "E1-N" << QStringList{"S-a copiat factura cu nr. E1-N"} << "1";
    QTest::newRow("red") << "FactFE/Rosu"
                         << "05.03.2024"
                         << "E1-R" << QStringList{"S-a copiat factura cu nr. E1-R"} << "-1";
    QTest::newRow("no date") << "FactFE/Negru"
                             << ""
                             << "E1-N" << QStringList{"Data/Numar Factura necompletat"} << "";
    QTest::newRow("a day the calendar does not have")
        << "FactFE/Negru"
        << "31.02.2024"
        << "E1-N" << QStringList{"Data 31.02.2024 nu exista in calendar."} << "";
}

void TstFrmFurnizorFacturiExterne::copies()
{
    QFETCH(QString, id);
    QFETCH(QString, data);
    QFETCH(QString, nr);
    QFETCH(QStringList, mesaje);
    QFETCH(QString, copied);
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 2, 500, 0)");
    open("E1");
    // The date goes in as typed text and not as a date value. Otherwise 31.02.2024 could not reach
    // the editor's own check.
    answerModal("TfrmCopiereDocF", ui::ModalResult::Ok, [data, nr](ui::Form* f) {
        f->findChild<QLineEdit*>("cxDateEdit1")->setText(data);
        f->findChild<QLineEdit*>("cxTextEdit1")->setText(nr);
    });
    m_ed->runEntry(id);
    QCOMPARE(m_fx.dialogs().messages(), mesaje);
    // With no such document the query gives an empty string, which equals the empty "copied" of
    // the refused rows, so a single comparison covers both outcomes.
    QCOMPARE(m_fx.value("select sign(val_mon) from doc where tip_doc = 'FactFE' and nr_doc = '" + nr + "'"), copied);
    // the editor stays on its invoice
    QCOMPARE(doc().value("nr_doc").toString(), QStringLiteral("E1"));
}

// The link in doc_creare marks E1 as already generated from a note. A second generation is refused
// until the first is cancelled, and the user is sent to that menu entry. The comparison is exact,
// down to the space that ends the message.
void TstFrmFurnizorFacturiExterne::generationFromNotesOfAGeneratedInvoice()
{
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener) values ('2024-02-20', 'AVZ_F', 'A1', 'TEST EXTERN "
              "GMBH');"
              "insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa) "
              "values ('2024-03-01', 'FactFE', 'E1', '2024-02-20', 'AVZ_F', 'A1')");
    open("E1");
    m_ed->runEntry("FactFE/din Avize");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Lansati meniul de Anulare Generare si apoi reluati Generarea ! "});
}

// Printing happens in every row; only the export that follows it varies. The extension is added
// when missing and not doubled when typed, so "pozitii" and "pozitii.xlsx" lead to the same file.
void TstFrmFurnizorFacturiExterne::listingPrintsAndExports_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("file");  // relative to a temporary folder; empty: the dialog cancelled
    QTest::addColumn<QString>("mesaj"); // %1: the folder
    QTest::newRow("print only") << false << ""
                                << "";
    QTest::newRow("dialog cancelled") << true << ""
                                      << "";
    QTest::newRow("written") << true << "pozitii"
                             << "Exportat in %1/pozitii.xlsx";
    QTest::newRow("extension typed") << true << "pozitii.xlsx"
                                     << "Exportat in %1/pozitii.xlsx";
    // The expected text stops after the colon, because the reason that follows is not fixed by the
    // test. The ending ": " also tells the test body to cut the received message and to skip the
    // check for the file.
    QTest::newRow("folder missing") << true << "nu/exista/pozitii"
                                    << "Nu s-a putut exporta in %1/nu/exista/pozitii.xlsx: ";
}

void TstFrmFurnizorFacturiExterne::listingPrintsAndExports()
{
    QFETCH(bool, yes);
    QFETCH(QString, file);
    QFETCH(QString, mesaj);
    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(YRK_SOURCE_DIR));
    // A failed QCOMPARE returns from the function at once. The guard restores the working
    // directory on that path too, so the following tests are not affected.
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    report::InstallRecordingReportRunner recorder;
    // The check on the text of the run needs the report really rendered, not just its request
    // recorded.
    recorder->setRendering(true);
    // Inserted in reverse order of their numbers. The report is expected to receive both
    // positions.
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret) values "
              "('2024-03-01', 'FactFE', 'E1', 2, 'Mouse Nordica fara fir', 'BUC', 3, 8.5), "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 2, 500)");
    open("E1");
    m_fx.dialogs().answerQuestion(yes);
    // The file dialog is answered only when the question gets a yes, since it is not reached
    // otherwise. An empty QString stands for a cancelled dialog, which ends without a message.
    if (yes)
        m_fx.dialogs().answerFile(file.isEmpty() ? QString() : dir.path() + u'/' + file);
    m_ed->runEntry("FactFE/Listare");
    QCOMPARE(recorder->count(), 1);
    const report::ReportRequest& r = recorder->lastRequest();
    QCOMPARE(r.layout, QStringLiteral("Rv_Listare_FactFE"));
    QCOMPARE(r.connection("RvDSCdoc_FE")->rowCount(), 1);
    QCOMPARE(r.connection("RvDSCdoc_poz_listare_FE")->rowCount(), 2);
    QVERIFY2(recorder->runs().last().text.contains("Laptop Nordica 15"), qPrintable(recorder->runs().last().text));
    QStringList expected{"Doriti crearea unui fisier .xlsx?"};
    if (!mesaj.isEmpty())
        expected << mesaj.arg(dir.path());
    QStringList got = m_fx.dialogs().messages();
    // Cuts the received message to the length of the expected beginning, so that only the fixed
    // part is compared. The size check keeps the index valid when no second message came.
    if (got.size() == 2 && mesaj.endsWith(": "))
        got[1] = got[1].left(mesaj.arg(dir.path()).size());
    QCOMPARE(got, expected);
    if (yes && !file.isEmpty() && !mesaj.endsWith(": "))
        QVERIFY(QFile::exists(dir.path() + "/pozitii.xlsx"));
}

// The test class is declared in a .cpp file with Q_OBJECT, so its moc file has to be included
// below. Without it the build would lack the class's meta-object code.
YRK_TEST_MAIN(TstFrmFurnizorFacturiExterne)
#include "tst_frmfurnizorfacturiexterne.moc"
