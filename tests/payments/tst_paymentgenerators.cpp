// Paying an invoice from its editor: the generators' proposals, refusals and
// the two rows they write together, and the actions that open them.
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "payments/paymentgenerator.h"
#include "paymentsfixture.h"
#include "platform/ui/form.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using namespace yrk::test;
using payments::PaymentGenerator;

namespace {

// As the name and the type are passed apart, a caller has to name the class it asks for; the
// registry then hands back the form to work with.
template <class G> G* generator(const char* className)
{
    return ui::FormRegistry::instance().get<G>(QString::fromLatin1(className));
}

// Runs `inside` once the modal form is up.
template <class F> void whenModal(F inside)
{
    QTimer::singleShot(0, inside);
}

} // namespace

// The tests follow one path: start the fixture with an invoice, give its header to a generator or
// run an action, press the button, then read doc and doc_fin. Messages are gathered by the
// fixture's dialogs, which many tests clear just before the press so that only its own messages
// count.
class TstPaymentGenerators : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { m_f.stopAll(); }

    void cashProposesTheRestPerKind_data();
    void cashProposesTheRestPerKind();
    void cashInAnotherCurrencyConvertsToTheInvoice();
    void cashInAnotherCurrencyBeyondTheRest();
    void cashRefusals_data();
    void cashRefusals();
    void cashWithoutRateCloses();
    void olderCashWithoutDeskAsksOnce();
    void settlementToleratesOneCent_data();
    void settlementToleratesOneCent();
    void failedLinkLeavesNoPayment();
    void regularisationByAccountCurrency_data();
    void regularisationByAccountCurrency();
    void chequeActionWritesAndRefreshes();
    void divPlOncePerShowing();
    void budgetGenerationSaysNothingImported();

private:
    PaymentsFixture m_f;
};

// The fixture's invoice comes to 1190 with VAT. Under reverse charge the supplier is not paid the
// VAT, so only 1000 is proposed.
void TstPaymentGenerators::cashProposesTheRestPerKind_data()
{
    QTest::addColumn<QString>("fel");
    QTest::addColumn<QString>("valoare");
    QTest::newRow("reverse charge") << "Taxare Inversa"
                                    << "1000";
    QTest::newRow("other kind") << "Marfa"
                                << "1190";
}

void TstPaymentGenerators::cashProposesTheRestPerKind()
{
    QFETCH(QString, fel);
    QFETCH(QString, valoare);
    InvoiceSpec s;
    s.fel = fel;
    m_f.startWith(s);
    auto* g = generator<payments::TfrmFactPlataChitanta>("TfrmFactPlataChitanta");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    QCOMPARE(g->text("Valoare")->text(), valoare);
    // The proposed amount is also kept in a global, which must agree with the box.
    QCOMPARE(core::gSumaPlatiDirecte, valoare.toDouble());
    QCOMPARE(g->date("DataDoc")->date(), s.data);
}

// The older editor's cash payment shown for an issuer without a cash desk:
// the date the showing puts in its box asks nothing; the showing asks once.
void TstPaymentGenerators::olderCashWithoutDeskAsksOnce()
{
    m_f.startWith();
    // An empty desk name is the state under test. It is set before the form is fetched and filled,
    // so that nothing has a desk to fall back on.
    core::gCasa.clear();
    const int chitante = m_f.count("tip_doc = 'Ch_PL'");
    auto* g = generator<payments::TfrmFactPlata>("TfrmFactPlata");
    g->setFromInvoice(*m_f.ctx().header);
    // Cleared after the form is filled, so the single message below comes from show(). Two
    // messages would mean that the date put in by the form had asked as well.
    m_f.dialogs().clear();
    g->show();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Alegeti mai intai o casa!"});
    QCOMPARE(g->date("DataDoc")->date(), InvoiceSpec().data);
    // a date the clerk picks asks again
    m_f.dialogs().clear();
    // Moving to the day after the invoice's is a real change of the box, unlike the date set on
    // showing, so the question is due once more.
    g->date("DataDoc")->setDate(InvoiceSpec().data.addDays(1));
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Alegeti mai intai o casa!"});
    QCOMPARE(m_f.count("tip_doc = 'Ch_PL'"), chitante);
}

void TstPaymentGenerators::cashInAnotherCurrencyConvertsToTheInvoice()
{
    m_f.startWith();
    // The rate is inserted or overwritten, so the test gets 4.97 whether or not the table already
    // holds a EUR rate for that day.
    m_f.exec("insert into curs (data_curs, moneda, curs_bnr) values ('2024-03-05', 'EUR', 4.97) "
             "on conflict (data_curs, moneda) do update set curs_bnr = 4.97");
    auto* g = generator<payments::TfrmFactPlataChitanta>("TfrmFactPlataChitanta");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    // The date is set before the rate is read, because the rate is looked up for the payment's
    // day, 5 March, and not for the invoice's, 1 March.
    g->date("DataDoc")->setDate(QDate(2024, 3, 5));
    g->text("Moneda")->setText("EUR");
    QVERIFY(g->citesteCurs());
    // The box is filled in the user's locale, and this test does not set one, so the expected text
    // is formatted the same way instead of being written out.
    QCOMPARE(g->text("Curs")->text(), QLocale().toString(4.97));
    g->text("Casa")->setText("Casa Valuta EUR");
    g->text("NrChitanta")->setText("C100");
    g->text("Valoare")->setText("100");
    g->btnGenereaza->click();
    QCOMPARE(m_f.rows("select tip_doc, casa, moneda, curs, val_mon, partener, reprezentind, da_nu_contare from doc "
                      "where nr_doc = 'C100'"),
             QStringList{"Ch_PL|Casa Valuta EUR|EUR|4.97|100|ALFA DISTRIBUTIE SRL|Plata Factura T1 din 01.03.2024|t"});
    // The link keeps both sides: 100 in the payment's currency and 100 x 4.97 = 497 in the
    // invoice's. Its date is the payment's.
    QCOMPARE(m_f.rows("select val_fin, val_com, data_repartizare from doc_fin where nr_doc_fin = 'C100' "
                      "and nr_doc_com = 'T1'"),
             QStringList{"100|497|2024-03-05"});
    // The database keeps the invoice's paid amount from the link.
    QCOMPARE(m_f.value("select val_mon_pl from doc where nr_doc = 'T1'"), QString("497"));
    QVERIFY(!g->isVisible());
}

// 1,190 EUR from a EUR desk do not settle a Lei invoice of 1,190: at the
// desk's rate they are 5,914.30 Lei, beyond the rest.
void TstPaymentGenerators::cashInAnotherCurrencyBeyondTheRest()
{
    // The plain C locale makes the typed 4.97 and the amounts in the message use a dot on any
    // machine.
    QLocale::setDefault(QLocale::c());
    m_f.startWith();
    auto* g = generator<payments::TfrmFactPlataChitanta>("TfrmFactPlataChitanta");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    g->text("Moneda")->setText("EUR");
    g->text("Curs")->setText("4.97");
    g->text("Casa")->setText("Casa Valuta EUR");
    g->text("NrChitanta")->setText("C200");
    g->text("Valoare")->setText("1190");
    m_f.dialogs().clear();
    g->btnGenereaza->click();
    // The comparison is made in the invoice's currency: 1190 x 4.97 = 5914.3 against a rest of
    // 1190. Compared without converting, the two would be equal and the payment would pass.
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Valoare plata 5914.3 mai mare decat restul de plata 1190 !"});
    QCOMPARE(m_f.count("nr_doc = 'C200'"), 0);
    QCOMPARE(m_f.value("select val_mon_pl from doc where nr_doc = 'T1'"), QString("0"));

    // what the rest allows in EUR goes through, worth its Lei in the link
    g->text("Valoare")->setText("200");
    m_f.dialogs().clear();
    g->btnGenereaza->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList());
    QCOMPARE(m_f.rows("select val_fin, val_com from doc_fin where nr_doc_fin = 'C200' and nr_doc_com = 'T1'"),
             QStringList{"200|994"});
    QCOMPARE(m_f.value("select val_mon_pl from doc where nr_doc = 'T1'"), QString("994"));
}

void TstPaymentGenerators::cashRefusals_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("valoare");
    QTest::addColumn<QString>("mesaj");
    // Cash has no tolerance: even 0.0001 above the rest is refused, while exactly 1190 passes. The
    // settlement generator below allows one cent.
    QTest::newRow("above the rest by 0.0001") << QDate(2024, 3, 1) << "Lei"
                                              << "1190.0001"
                                              << "Valoare plata 1190.0001 mai mare decat restul de plata 1190 !";
    QTest::newRow("exactly the rest") << QDate(2024, 3, 1) << "Lei"
                                      << "1190"
                                      << "";
    // 2024 is a leap year, so 29 February is the day just before the invoice's date, the nearest
    // one that must be refused.
    QTest::newRow("before the invoice") << QDate(2024, 2, 29) << "Lei"
                                        << "10"
                                        << "Data platii nu poate fi mai mica decat data Facturii!";
    // A currency made of a single space counts as missing. The message speaks of the rate and the
    // desk, not of the currency box.
    QTest::newRow("no currency") << QDate(2024, 3, 1) << " "
                                 << "10"
                                 << "Completati cursul BNR in nomenclator si realegeti casa!";
}

void TstPaymentGenerators::cashRefusals()
{
    QFETCH(QDate, data);
    QFETCH(QString, moneda);
    QFETCH(QString, valoare);
    QFETCH(QString, mesaj);
    QLocale::setDefault(QLocale::c());
    m_f.startWith();
    auto* g = generator<payments::TfrmFactPlataChitanta>("TfrmFactPlataChitanta");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    g->date("DataDoc")->setDate(data);
    g->text("Moneda")->setText(moneda);
    g->text("NrChitanta")->setText("R1");
    g->text("Valoare")->setText(valoare);
    // Setting the date and currency above may itself raise messages; clearing here leaves only
    // those of the button.
    m_f.dialogs().clear();
    g->btnGenereaza->click();
    // An empty mesaj marks the case that must go through: no message and exactly one document.
    if (mesaj.isEmpty()) {
        QCOMPARE(m_f.dialogs().messages(), QStringList());
        QCOMPARE(m_f.count("nr_doc = 'R1'"), 1);
        return;
    }
    QCOMPARE(m_f.dialogs().messages(), QStringList{mesaj});
    QCOMPARE(m_f.count("nr_doc = 'R1'"), 0);
    // After a refusal the form stays open for another try, so the test closes it itself.
    QVERIFY(g->isVisible());
    g->close();
}

void TstPaymentGenerators::cashWithoutRateCloses()
{
    m_f.startWith();
    auto* g = generator<payments::TfrmFactPlataChitanta>("TfrmFactPlataChitanta");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    // The test counts on there being no EUR rate for this early day. citesteCurs() then has to
    // return false, say so once and close the form by itself.
    g->date("DataDoc")->setDate(QDate(2001, 1, 1));
    g->text("Moneda")->setText("EUR");
    QVERIFY(!g->citesteCurs());
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Nu aveti completat cursul BNR !"});
    QVERIFY(!g->isVisible());
}

void TstPaymentGenerators::settlementToleratesOneCent_data()
{
    QTest::addColumn<QString>("debitor");
    QTest::addColumn<QString>("valoare");
    QTest::addColumn<QString>("mesaj");
    // The rest is 1190, so 1190.01 is exactly one cent over and still accepted, while 1190.02 is
    // the first whole cent refused.
    QTest::newRow("one cent above") << "POPESCU ION"
                                    << "1190.01"
                                    << "";
    QTest::newRow("two cents above") << "POPESCU ION"
                                     << "1190.02"
                                     << "Valoare plata mai mare decat restul de plata!";
    // A debtor of blanks only is treated as empty, even though the box holds two characters.
    QTest::newRow("no debtor") << "  "
                               << "10"
                               << "Completati Nume Debitor!";
}

void TstPaymentGenerators::settlementToleratesOneCent()
{
    QFETCH(QString, debitor);
    QFETCH(QString, valoare);
    QFETCH(QString, mesaj);
    QLocale::setDefault(QLocale::c());
    m_f.startWith();
    auto* g = generator<payments::TfrmFactPlataDecont>("TfrmFactPlataDecont");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    QVERIFY(!g->text("NrChitanta")->text().isEmpty()); // numbered by the series
    // The number is given by the form, so it is read before the button is pressed and then used to
    // find the document, or to show that none was written.
    const QString nr = g->text("NrChitanta")->text();
    g->text("Debitor")->setText(debitor);
    g->text("Valoare")->setText(valoare);
    m_f.dialogs().clear();
    g->btnGenereaza->click();
    if (mesaj.isEmpty()) {
        // The debtor is stored in deb_cred, and the full 1190.01 is kept as typed, not cut back to
        // the rest of 1190.
        QCOMPARE(m_f.rows("select moneda, curs, deb_cred, val_mon from doc where tip_doc = 'Ch_PL' and nr_doc = '" + nr
                          + "'"),
                 QStringList{"Lei|1|POPESCU ION|" + valoare});
        return;
    }
    QCOMPARE(m_f.dialogs().messages(), QStringList{mesaj});
    QCOMPARE(m_f.count("tip_doc = 'Ch_PL' and nr_doc = '" + nr + "'"), 0);
    g->close();
}

void TstPaymentGenerators::failedLinkLeavesNoPayment()
{
    m_f.startWith();
    // The trigger refuses only rows of doc_fin; nothing here stops the payment's own row in doc.
    // If F1 were found there afterwards, the two rows would not have been written as one unit.
    m_f.exec(R"(create function t_refuz() returns trigger language plpgsql as $$
begin raise exception 'legatura refuzata'; end $$;
create trigger t_refuz before insert on doc_fin for each row execute function t_refuz();)");
    auto* g = generator<payments::TfrmFactPlataChitanta>("TfrmFactPlataChitanta");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    g->text("NrChitanta")->setText("F1");
    g->text("Valoare")->setText("10");
    g->btnGenereaza->click();
    QCOMPARE(m_f.dialogs().messages(), QStringList{"legatura refuzata"});
    QCOMPARE(m_f.count("nr_doc = 'F1'"), 0);
    // A database error closes the form, unlike a refused amount or date, which leaves it open.
    QVERIFY(!g->isVisible());
}

// The row reads payment amount, currency, rate, val_fin, val_com. For 10 EUR at 5, an account in
// Lei gives 50 Lei at rate 1 with 50 in val_fin; an account in EUR gives 10 at rate 5. val_com is
// 10 both times, since the invoice is in EUR.
void TstPaymentGenerators::regularisationByAccountCurrency_data()
{
    QTest::addColumn<QString>("monedaCont");
    QTest::addColumn<QString>("row");
    QTest::newRow("account in Lei") << "Lei"
                                    << "50|Lei|1|50|10";
    QTest::newRow("account in EUR") << "EUR"
                                    << "10|EUR|5|10|10";
}

void TstPaymentGenerators::regularisationByAccountCurrency()
{
    QFETCH(QString, monedaCont);
    QFETCH(QString, row);
    QLocale::setDefault(QLocale::c());
    InvoiceSpec s;
    s.moneda = "EUR";
    s.curs = 5;
    s.valMon = 100;
    // Without VAT the rest is exactly 100 EUR, the amount the form must propose.
    s.valMonTva = 0;
    m_f.startWith(s);
    m_f.exec("insert into curs (data_curs, moneda, curs_bnr) values ('2024-03-01', 'EUR', 5) "
             "on conflict (data_curs, moneda) do update set curs_bnr = 5");
    auto* g = generator<payments::TfrmFactPlataRegl>("TfrmFactPlataRegl");
    g->setFromInvoice(*m_f.ctx().header);
    g->show();
    QCOMPARE(g->text("Curs")->text(), QString("5"));
    QCOMPARE(g->text("ValoareReg")->text(), QString("100"));
    QCOMPARE(g->text("Jurnal")->text(), QString("JD"));
    QVERIFY(g->check("DaNuContare")->isChecked());
    const QString nr = g->text("NrDocReg")->text();
    g->text("ContRegMon")->setText(monedaCont);
    // The amount is typed in the invoice's currency whatever the account's is; the conversion to
    // 50 Lei is left to the generator.
    g->text("ValoareReg")->setText("10");
    g->btnGenereaza->click();
    QCOMPARE(m_f.rows("select d.val_mon, d.moneda, d.curs, f.val_fin, f.val_com from doc d join doc_fin f "
                      "on f.nr_doc_fin = d.nr_doc and f.tip_doc_fin = d.tip_doc where d.tip_doc = 'Reg_PL' and "
                      "d.nr_doc = '"
                      + nr + "'"),
             QStringList{row});
    // Posted as a payment of the supplier: his account debited, the
    // settlement's own account credited, 10 EUR at the invoice's 5.00.
    QCOMPARE(m_f.rows("select v.conta, v.conta_coresp, v.valoare_lei from doc d cross join lateral "
                      "o_contab_det(d.data_doc, d.data_doc) v where d.tip_doc = 'Reg_PL' and d.nr_doc = '"
                      + nr + "' and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc"),
             QStringList{"401|462|50"});
}

void TstPaymentGenerators::chequeActionWritesAndRefreshes()
{
    m_f.startWith();
    bool sawForm = false;
    whenModal([&] {
        auto* g = generator<payments::TfrmFactPlataCEC_BO>("TfrmFactPlataCEC_BO");
        // The result is kept in a variable and checked after the action, because a failed QVERIFY
        // inside the lambda would leave only the lambda.
        sawForm = g->isVisible() && g->vTipDocFin == "CEC_PL";
        // Only the number is typed; the amount of 1190, the accounts and the currency checked
        // below are what the form proposed.
        g->text("NrDoc")->setText("CEC7");
        g->btnGenereaza->click();
    });
    docbase::runAction("CEC-uri", m_f.ctx());
    QVERIFY(sawForm);
    QCOMPARE(m_f.rows("select tip_doc, val_mon, conts_direct_coresp, conta_direct_coresp, moneda from doc "
                      "where nr_doc = 'CEC7'"),
             QStringList{"CEC_PL|1190|5121|5121.01|Lei"});
    // The context must be refreshed exactly once. The header then shows 1190 as paid without the
    // test reading the invoice again.
    QCOMPARE(m_f.refreshes(), 1);
    QCOMPARE(m_f.ctx().headerValue("val_mon_pl").toDouble(), 1190.0);
}

void TstPaymentGenerators::divPlOncePerShowing()
{
    m_f.startWith();
    whenModal([&] {
        auto* g = generator<payments::TfrmDIV_PLdinDocCom>("TfrmDIV_PLdinDocCom");
        // The fixture's today is 15 March 2024, two weeks after the invoice, so the two dates
        // cannot be confused.
        QCOMPARE(g->Data->date(), QDate(2024, 3, 15)); // today, not the invoice's date
        g->btnOk->click();
        // The slot is called directly, so it runs even if the button no longer responds. The
        // second call must add neither a link nor a message.
        g->ok(); // a second press
        g->close();
    });
    docbase::runAction("DIV_PL", m_f.ctx());
    QCOMPARE(m_f.value("select count(*) from doc_fin where tip_doc_fin = 'DIV_PL' and nr_doc_com = 'T1'"),
             QString("1"));
    // The test does not know the number in advance, so it is read from the link and then put into
    // the expected message.
    const QString nr = m_f.value("select nr_doc_fin from doc_fin where tip_doc_fin = 'DIV_PL'");
    QCOMPARE(m_f.dialogs().messages(), QStringList{"S-a generat documentul financiar DIV_PL cu numarul " + nr
                                                   + " si s-a repartizat pe factura."});
    QCOMPARE(m_f.rows("select val_mon, partener, da_nu_contare from doc where tip_doc = 'DIV_PL'"),
             QStringList{"1190|ALFA DISTRIBUTIE SRL|t"});
    // Posted as a payment of the supplier: the invoice's 401 debited with
    // its rest, the sundry payment's own account credited.
    QCOMPARE(m_f.rows("select v.conta, v.conta_coresp, v.valoare_lei from doc d cross join lateral "
                      "o_contab_det(d.data_doc, d.data_doc) v where d.tip_doc = 'DIV_PL' and v.tip_doc = d.tip_doc "
                      "and v.nr_doc = d.nr_doc"),
             QStringList{"401|462|1190"});
    QCOMPARE(m_f.refreshes(), 1);
}

void TstPaymentGenerators::budgetGenerationSaysNothingImported()
{
    m_f.startWith();
    // With no rows prepared for it, this action has to report that nothing was imported. The one
    // run after it must stay silent, so the messages are cleared in between.
    docbase::runAction("Generare AL_PL", m_f.ctx());
    QCOMPARE(m_f.dialogs().messages(), QStringList{"Nu s-a importat nimic!"});
    m_f.dialogs().clear();
    docbase::runAction("Generare Ordonantare Plata", m_f.ctx());
    QCOMPARE(m_f.dialogs().messages(), QStringList());
}

YRK_TEST_MAIN(TstPaymentGenerators)
#include "tst_paymentgenerators.moc"
