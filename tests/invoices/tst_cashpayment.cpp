// A payment from a cash desk ("Plati Directe" → "Din casa") of both internal
// invoice editors, as the clerk makes it: with the issuer's desk already
// shown or with a desk chosen from its list, it posts against that desk's
// account; without a desk, its number, or from a desk whose account is
// empty, or under a number that day already holds, it is refused before
// anything is written; two payments of one day stand side by side. The
// editor then shows the payment and the rest the database holds.

#include "core/globals.h"
#include "invoicefixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "support/testmain.h"
#include "support/tripcount.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace yrk;
using test::ScriptedChooser;

class TstCashPayment : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void deskAccountsPosted_data();
    void deskAccountsPosted();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void takenNumberMendedIsWritten_data();
    void takenNumberMendedIsWritten();
    void pendingEditsStopBothEditors_data();
    void pendingEditsStopBothEditors();
    void foreignInvoicePaidInItsCurrency_data();
    void foreignInvoicePaidInItsCurrency();
    void paymentWithinItsTrips_data();
    void paymentWithinItsTrips();
    void olderListLearnsOfAnotherEditorsPayment();
    void settlementPaymentWithinItsTrips_data();
    void settlementPaymentWithinItsTrips();

private:
    // Opens the invoice CP-1 (10 × 10 at 19%: 119.00 owed) in the newer or
    // the older editor; in a currency other than Lei at the national bank's
    // rate of its day, as the company's rates hold it.
    invoices::TfrmFurnizorFactFI* openInvoice(bool older, const QString& moneda = QStringLiteral("Lei"));
    // "Plati Directe" → `entry`; `fill` runs on the payment form shown.
    // False when no payment form was shown.
    bool payFromDesk(invoices::TfrmFurnizorFactFI* ed, bool older,
                     const std::function<void(payments::PaymentGenerator*)>& fill,
                     const QString& entry = QStringLiteral("Din casa"));

    test::InvoiceFixture m_fx;
};

void TstCashPayment::initTestCase()
{
    test::registerAllForms();
    ScriptedChooser::install(QStringLiteral("TfrmCasa"));
}

void TstCashPayment::cleanup()
{
    m_fx.stop();
}

invoices::TfrmFurnizorFactFI* TstCashPayment::openInvoice(bool older, const QString& moneda)
{
    QLocale::setDefault(QLocale::c());
    m_fx.start();
    core::gNrZilePrezentareDoc = 30;
    core::gSchimbarePunctLucru = false;
    // the invoice's day has the company's latest rate of its currency
    if (moneda != QLatin1String("Lei"))
        m_fx.exec(
            QStringLiteral("insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama) "
                           "(select '2024-03-06', moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama "
                           "from curs where moneda = '%1' order by data_curs desc limit 1) "
                           "on conflict (data_curs, moneda) do nothing")
                .arg(moneda));
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, eu_punct_lucru, "
                             "jurnal, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva) "
                             "select '2024-03-06', 'FactFI', 'CP-1', 'ALFA DISTRIBUTIE SRL', '%1', "
                             "coalesce((select curs_bnr from curs where moneda = '%1' and data_curs = '2024-03-06'), "
                             "1), 'Sediu Bucuresti', 'JC', '401', '401', '4426', '4426'; ")
                  .arg(moneda));
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva, conts, conta) "
              "values ('2024-03-06', 'FactFI', 'CP-1', 1, 10, 10, 19, '628', '628.01')");
    invoices::TfrmFurnizorFactFI* ed = nullptr;
    if (older) {
        ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFacturiInterne>(
            QStringLiteral("TfrmFurnizorFacturiInterne"));
        ed->show();
        if (!ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CP-1")))
            return nullptr;
    } else {
        ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
        ed->setDocumentKey(QDate(2024, 3, 6), QStringLiteral("FactFI"), QStringLiteral("CP-1"));
        ed->show();
    }
    m_fx.dialogs().clear();
    return ed;
}

bool TstCashPayment::payFromDesk(invoices::TfrmFurnizorFactFI* ed, bool older,
                                 const std::function<void(payments::PaymentGenerator*)>& fill, const QString& caption)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* g = qobject_cast<payments::PaymentGenerator*>(QApplication::activeModalWidget());
        if (!g)
            return;
        shown = true;
        fill(g);
        if (g->isVisible())
            g->close();
    });
    QPushButton* b = ed->actionButton((older ? QStringLiteral(" ") : QString()) + QStringLiteral("Plati Directe"));
    if (!b)
        return false;
    b->click();
    QMenu* menu = b->findChild<QMenu*>();
    if (!menu || !menu->isVisible())
        return false;
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == caption)
            entry = a;
    menu->hide();
    if (!entry)
        return false;
    entry->trigger();
    return shown;
}

void TstCashPayment::deskAccountsPosted_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("desk"); // empty: the issuer's desk, as shown
    QTest::addColumn<QString>("credit");
    for (const bool older : {false, true}) {
        const char* e = older ? "older" : "newer";
        QTest::addRow("%s, the issuer's desk as shown", e) << older << ""
                                                           << "5311|5311.01";
        QTest::addRow("%s, a desk chosen", e) << older << "Casa Ploiesti"
                                              << "5311|5311.02";
    }
}

// Two payments of one day, each with its number, each posting the supplier's
// account against the desk's; the editor shows what was paid and the rest as
// the database has them, and so does its refresh.
void TstCashPayment::deskAccountsPosted()
{
    QFETCH(bool, older);
    QFETCH(QString, desk);
    QFETCH(QString, credit);
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older);
    QVERIFY(ed);
    QCOMPARE(core::gCasa, QStringLiteral("Casa Lei"));
    QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(), QStringLiteral("119.00"));
    const QStringList amounts = {"40", "79"};
    for (int i = 0; i < amounts.size(); ++i) {
        const QString nr = QStringLiteral("CH-%1").arg(i + 1);
        QString proposed;
        QVERIFY2(payFromDesk(ed, older,
                             [&](payments::PaymentGenerator* g) {
                                 if (!desk.isEmpty()) {
                                     ScriptedChooser::answer(QStringLiteral("TfrmCasa"),
                                                             QVariantMap{{"casa", desk},
                                                                         {"moneda", "Lei"},
                                                                         {"conts", credit.section(u'|', 0, 0)},
                                                                         {"conta", credit.section(u'|', 1, 1)}});
                                     g->findChild<QPushButton*>(QStringLiteral("Casa_btn"))->click();
                                 }
                                 proposed = g->text(QStringLiteral("Valoare"))->text();
                                 g->text(QStringLiteral("NrChitanta"))->setText(nr);
                                 g->text(QStringLiteral("Valoare"))->setText(amounts[i]);
                                 g->btnGenereaza->click();
                             }),
                 qPrintable(m_fx.dialogs().messages().join(u'\n')));
        QCOMPARE(proposed, i == 0 ? QStringLiteral("119") : QStringLiteral("79"));
        QCOMPARE(m_fx.dialogs().messages(), QStringList());
    }
    const QString casa = desk.isEmpty() ? QStringLiteral("Casa Lei") : desk;
    QCOMPARE(m_fx.rows("select nr_doc, casa, conts_doc, conta_doc, val_mon from doc where tip_doc = 'Ch_PL' "
                       "and reprezentind like '%CP-1%' order by nr_doc"),
             (QStringList{"CH-1|" + casa + "|" + credit + "|40", "CH-2|" + casa + "|" + credit + "|79"}));
    // each payment debits the supplier's account and credits the desk's
    QCOMPARE(m_fx.rows("select nr_doc, conts, conts_coresp, conta_coresp, valoare_lei from "
                       "o_contab_det('2024-03-01', '2024-03-31') where tip_doc = 'Ch_PL' and nr_doc in "
                       "(select nr_doc from doc where tip_doc = 'Ch_PL' and reprezentind like '%CP-1%') "
                       "order by nr_doc"),
             (QStringList{"CH-1|401|" + credit + "|40", "CH-2|401|" + credit + "|79"}));
    // the editor shows the database's figures at once, and after its refresh
    QCOMPARE(m_fx.value("select rest_mon_com from view_doc_com_rest_curent where nr_doc = 'CP-1'"),
             QStringLiteral("0.00"));
    QCOMPARE(m_fx.value("select sum(val_com) from doc_fin where nr_doc_com = 'CP-1' and tip_doc_fin = 'Ch_PL'"),
             QStringLiteral("119"));
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_incpl"))->text(), QStringLiteral("119.00"));
        QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(), QStringLiteral("0.00"));
        ed->navAntet->button(ui::RecordNavigator::Refresh)->click();
    }
}

void TstCashPayment::refusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    for (const bool older : {false, true}) {
        const char* e = older ? "older" : "newer";
        QTest::addRow("%s, no number", e) << older << "no number"
                                          << "Completati numarul chitantei!";
        QTest::addRow("%s, no desk", e) << older << "no desk"
                                        << "Alegeti mai intai o casa!";
        QTest::addRow("%s, a number that day already holds", e)
            << older << "number taken"
            << "Exista deja un document Ch_PL cu numarul CH-9 din 06.03.2024! Completati alt numar.";
        QTest::addRow("%s, a desk without its synthetic account", e)
            << older << "no synthetic account"
            << "Casa aleasa, Casa Lei, nu are contul completat in nomenclator! Completati contul casei sau alegeti "
               "alta casa.";
        QTest::addRow("%s, a desk without its account", e)
            << older << "no account"
            << "Casa aleasa, Casa Lei, nu are contul completat in nomenclator! Completati contul casei sau alegeti "
               "alta casa.";
    }
}

void TstCashPayment::refusedBeforeAnythingIsWritten()
{
    QFETCH(bool, older);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older);
    QVERIFY(ed);
    if (kind == QLatin1String("no account"))
        m_fx.exec("update casa set conta = null where casa = 'Casa Lei'");
    if (kind == QLatin1String("no synthetic account"))
        m_fx.exec("update casa set conts = null where casa = 'Casa Lei'");
    // another invoice's receipt of the same day took the number
    if (kind == QLatin1String("number taken"))
        m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, casa, moneda, curs, val_mon) "
                  "values ('2024-03-06', 'Ch_PL', 'CH-9', 'BETA IMPORT SRL', 'Casa Lei', 'Lei', 1, 5)");
    const QString casa = core::gCasa;
    const auto deskBack = qScopeGuard([&] { core::gCasa = casa; });
    if (kind == QLatin1String("no desk"))
        core::gCasa.clear();
    bool stillOpen = false;
    QString typed;
    QVERIFY(payFromDesk(ed, older, [&](payments::PaymentGenerator* g) {
        if (kind != QLatin1String("no number"))
            g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("CH-9"));
        g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("100"));
        m_fx.dialogs().clear();
        g->btnGenereaza->click();
        stillOpen = g->isVisible();
        typed = g->text(QStringLiteral("NrChitanta"))->text() + u'|' + g->text(QStringLiteral("Valoare"))->text();
    }));
    QCOMPARE(m_fx.dialogs().messages(), QStringList{message});
    // the form waits with what was typed, for the clerk to mend it
    QVERIFY(stillOpen);
    QCOMPARE(typed, kind == QLatin1String("no number") ? QStringLiteral("|100") : QStringLiteral("CH-9|100"));
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'Ch_PL' and reprezentind like '%CP-1%'"),
             QStringLiteral("0"));
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'Ch_PL' and nr_doc = 'CH-9'"),
             kind == QLatin1String("number taken") ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(m_fx.value("select count(*) from doc_fin where nr_doc_com = 'CP-1'"), QStringLiteral("0"));
    QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(), QStringLiteral("119.00"));
}

void TstCashPayment::takenNumberMendedIsWritten_data()
{
    QTest::addColumn<bool>("older");
    QTest::newRow("newer") << false;
    QTest::newRow("older") << true;
}

// The number is refused by the payment's own write: the refused write leaves
// nothing behind, and the number the clerk gives then is written, once.
void TstCashPayment::takenNumberMendedIsWritten()
{
    QFETCH(bool, older);
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older);
    QVERIFY(ed);
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, casa, moneda, curs, val_mon) "
              "values ('2024-03-06', 'Ch_PL', 'CH-9', 'BETA IMPORT SRL', 'Casa Lei', 'Lei', 1, 5)");
    QStringList said;
    bool stillOpen = true;
    QVERIFY(payFromDesk(ed, older, [&](payments::PaymentGenerator* g) {
        g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("CH-9"));
        g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("100"));
        g->btnGenereaza->click();
        said = m_fx.dialogs().messages();
        m_fx.dialogs().clear();
        g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("CH-10"));
        g->btnGenereaza->click();
        stillOpen = g->isVisible();
    }));
    QCOMPARE(said, QStringList{"Exista deja un document Ch_PL cu numarul CH-9 din 06.03.2024! Completati alt numar."});
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QVERIFY(!stillOpen);
    QCOMPARE(m_fx.rows("select nr_doc, partener, val_mon from doc where tip_doc = 'Ch_PL' and nr_doc in "
                       "('CH-9', 'CH-10') order by nr_doc"),
             (QStringList{"CH-10|ALFA DISTRIBUTIE SRL|100", "CH-9|BETA IMPORT SRL|5"}));
    QCOMPARE(m_fx.rows("select nr_doc_fin, val_com from doc_fin where nr_doc_com = 'CP-1'"), QStringList{"CH-10|100"});
    QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(), QStringLiteral("19.00"));
}

void TstCashPayment::pendingEditsStopBothEditors_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("message");
    QTest::newRow("newer") << false << "Tastati Commit sau RollBack..";
    QTest::newRow("older") << true << "Tastati Commit sau RollBack..";
}

// An invoice being edited is not paid from under its clerk: the payment form
// does not open, nothing is written.
void TstCashPayment::pendingEditsStopBothEditors()
{
    QFETCH(bool, older);
    QFETCH(QString, message);
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older);
    QVERIFY(ed);
    ed->dsDoc->edit();
    ed->dsDoc->setValue(QStringLiteral("obs_txt"), QStringLiteral("in lucru"));
    QVERIFY(!payFromDesk(ed, older, [](payments::PaymentGenerator*) {}));
    QVERIFY2(m_fx.dialogs().messages().contains(message), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(m_fx.value("select count(*) from doc where tip_doc = 'Ch_PL' and reprezentind like '%CP-1%'"),
             QStringLiteral("0"));
    ed->dsDoc->cancel();
}

void TstCashPayment::foreignInvoicePaidInItsCurrency_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("moneda");
    for (const bool older : {false, true})
        for (const char* moneda : {"EUR", "USD"})
            QTest::addRow("%s, %s", older ? "older" : "newer", moneda) << older << moneda;
}

void TstCashPayment::paymentWithinItsTrips_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("moneda");
    for (const bool older : {false, true})
        for (const char* moneda : {"Lei", "EUR"})
            QTest::addRow("%s, %s", older ? "older" : "newer", moneda) << older << moneda;
}

// A branch clerk's payment over a slow link: from "Plati Directe" to the
// invoice shown again with the payment, at most four waits for the server
// (the rest for the menu; the invoice's figures with the desk and the day's
// rate for the dialog; the payment, its link, its number's check, their
// transaction and the invoice read again after it).
void TstCashPayment::paymentWithinItsTrips()
{
    QFETCH(bool, older);
    QFETCH(QString, moneda);
    constexpr qint64 kBudget = 4;
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older, moneda);
    QVERIFY(ed);
    bool stillOpen = true;
    {
        test::TripCount count;
        QVERIFY(payFromDesk(ed, older, [&](payments::PaymentGenerator* g) {
            g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("CH-1"));
            g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("40"));
            g->btnGenereaza->click();
            stillOpen = g->isVisible();
        }));
        qInfo("%s, %s: a payment from the invoice %lld trips", older ? "older" : "newer", qPrintable(moneda),
              count.trips());
        QVERIFY(count.within(kBudget));
        QCOMPARE(count.sessions(), 0);
    }
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QVERIFY(!stillOpen);
    // the older editor's payment goes to the journal of the issuer's own
    // desk, the newer one's to the invoice's
    const QString jurnal =
        older ? m_fx.value(QStringLiteral("select casa.jurnal from emitent join casa on casa.casa = emitent.casa "
                                          "where emitent.emitent = '%1'")
                               .arg(core::gEmitent))
              : QStringLiteral("JC");
    QVERIFY(!jurnal.isEmpty());
    QCOMPARE(m_fx.rows("select p.moneda, p.jurnal, l.val_fin, l.val_com from doc p join doc_fin l on "
                       "l.data_doc_fin = p.data_doc and l.tip_doc_fin = p.tip_doc and l.nr_doc_fin = p.nr_doc "
                       "where p.tip_doc = 'Ch_PL' and l.nr_doc_com = 'CP-1'"),
             QStringList{moneda + u'|' + jurnal + QStringLiteral("|40|40")});
    // the editor shows the payment as the database holds it
    QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_incpl"))->text(), QStringLiteral("40.00"));
    QCOMPARE(ed->dsDoc->value(QStringLiteral("val_mon_pl")).toDouble(), 40.0);
}

void TstCashPayment::settlementPaymentWithinItsTrips_data()
{
    QTest::addColumn<bool>("older");
    QTest::newRow("newer") << false;
    QTest::newRow("older") << true;
}

// The other payment from the invoice's direct payments through the same
// dialog, "Din Deconturi" (an employee's settlement account), within the
// same budget in both editors: its number proposed by the series takes the
// trip the desk read takes from "Din casa".
void TstCashPayment::settlementPaymentWithinItsTrips()
{
    QFETCH(bool, older);
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older);
    QVERIFY(ed);
    bool stillOpen = true;
    test::TripCount count;
    QVERIFY(payFromDesk(
        ed, older,
        [&](payments::PaymentGenerator* g) {
            g->text(QStringLiteral("Debitor"))->setText(QStringLiteral("POPESCU ION"));
            g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("40"));
            g->btnGenereaza->click();
            stillOpen = g->isVisible();
        },
        QStringLiteral("Din Deconturi")));
    qInfo("%s: a settlement payment from the invoice %lld trips", older ? "older" : "newer", count.trips());
    QVERIFY(count.within(4));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QVERIFY(!stillOpen);
    QCOMPARE(m_fx.rows("select p.deb_cred, p.jurnal, l.val_com from doc p join doc_fin l on l.data_doc_fin = "
                       "p.data_doc and l.tip_doc_fin = p.tip_doc and l.nr_doc_fin = p.nr_doc "
                       "where p.tip_doc = 'Ch_PL' and l.nr_doc_com = 'CP-1'"),
             QStringList{older ? QStringLiteral("POPESCU ION|Casa|40") : QStringLiteral("POPESCU ION|JC|40")});
    QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_incpl"))->text(), QStringLiteral("40.00"));
}

// The older editor, its list of the period open on CP-1, hears of a payment
// of another invoice of the period made from the newer editor: that
// invoice's row is read alone and enters the list with what was paid, the
// list is not read again and stays on CP-1.
void TstCashPayment::olderListLearnsOfAnotherEditorsPayment()
{
    invoices::TfrmFurnizorFactFI* older = openInvoice(true);
    QVERIFY(older);
    const int rows = older->dsDoc->recordCount();
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, eu_punct_lucru, jurnal, "
              "conts_doc, conta_doc, conts_doc_tva, conta_doc_tva) select '2024-03-06', 'FactFI', 'CP-2', "
              "'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', 'JC', '401', '401', '4426', '4426'");
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva, conts, conta) "
              "values ('2024-03-06', 'FactFI', 'CP-2', 1, 1, 100, 19, '628', '628.01')");
    auto* newer = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
    newer->setDocumentKey(QDate(2024, 3, 6), QStringLiteral("FactFI"), QStringLiteral("CP-2"));
    newer->show();
    const auto hide = qScopeGuard([newer] { newer->hide(); });
    QVERIFY(older->isVisible());
    test::TripCount count;
    QVERIFY(payFromDesk(newer, false, [&](payments::PaymentGenerator* g) {
        g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("CH-1"));
        g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("40"));
        g->btnGenereaza->click();
    }));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    for (const QString& s : count.statements())
        QVERIFY2(!s.section(u' ', 1).startsWith(QLatin1String("select doc.*, null::text as import_anaf")),
                 qPrintable(count.statements().join(u'\n')));
    QCOMPARE(older->dsDoc->value(QStringLiteral("nr_doc")).toString(), QStringLiteral("CP-1"));
    QCOMPARE(older->dsDoc->value(QStringLiteral("val_mon_pl")).toDouble(), 0.0);
    QCOMPARE(older->dsDoc->recordCount(), rows + 1);
    QVERIFY(older->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("CP-2")));
    QCOMPARE(older->dsDoc->value(QStringLiteral("val_mon_pl")).toDouble(), 40.0);
}

// An invoice in euro or dollars is paid from the issuer's desk in its own
// currency at its own rate: the payment proposed so, written so, linked for
// its amount in the invoice's currency and posted at that rate; the form
// closes once it wrote.
void TstCashPayment::foreignInvoicePaidInItsCurrency()
{
    QFETCH(bool, older);
    QFETCH(QString, moneda);
    invoices::TfrmFurnizorFactFI* ed = openInvoice(older, moneda);
    QVERIFY(ed);
    const QString curs = m_fx.value("select curs from doc where tip_doc = 'FactFI' and nr_doc = 'CP-1'");
    QVERIFY2(curs.toDouble() > 1, qPrintable(curs));
    QString proposed;
    bool stillOpen = true;
    QStringList statements;
    const db::Traffic before = db::Connection::traffic();
    db::Connection::setStatementListener([&](const QByteArray& sql) {
        statements << QStringLiteral("%1: %2")
                          .arg((db::Connection::traffic() - before).roundTrips)
                          .arg(QString::fromUtf8(sql).simplified().left(100));
    });
    const auto quiet = qScopeGuard([] { db::Connection::setStatementListener(nullptr); });
    QVERIFY(payFromDesk(ed, older, [&](payments::PaymentGenerator* g) {
        proposed = g->text(QStringLiteral("Moneda"))->text() + u'|' + g->text(QStringLiteral("Curs"))->text();
        g->text(QStringLiteral("NrChitanta"))->setText(QStringLiteral("CH-1"));
        g->text(QStringLiteral("Valoare"))->setText(QStringLiteral("40"));
        g->btnGenereaza->click();
        stillOpen = g->isVisible();
    }));
    db::Connection::setStatementListener(nullptr);
    qInfo("a payment from the invoice: %lld trips", (db::Connection::traffic() - before).roundTrips);
    // the payment, its link and their transaction travel in one trip
    const auto tripOf = [&](const char* start) {
        for (const QString& s : statements)
            if (s.section(u' ', 1).startsWith(QLatin1String(start)))
                return s.section(u':', 0, 0);
        return QString();
    };
    QVERIFY2(!tripOf("BEGIN").isEmpty(), qPrintable(statements.join(u'\n')));
    for (const char* statement : {"insert into doc ", "insert into doc_fin", "COMMIT"})
        QVERIFY2(tripOf(statement) == tripOf("BEGIN"), qPrintable(statements.join(u'\n')));
    QCOMPARE(m_fx.dialogs().messages(), QStringList());
    QCOMPARE(proposed.section(u'|', 0, 0), moneda);
    QCOMPARE(proposed.section(u'|', 1).toDouble(), curs.toDouble());
    QVERIFY(!stillOpen);
    QCOMPARE(m_fx.rows("select p.moneda, p.curs = f.curs, p.val_mon, l.val_fin, l.val_com from doc p "
                       "join doc_fin l on l.tip_doc_fin = p.tip_doc and l.nr_doc_fin = p.nr_doc "
                       "join doc f on f.tip_doc = l.tip_doc_com and f.nr_doc = l.nr_doc_com "
                       "where p.tip_doc = 'Ch_PL' and f.nr_doc = 'CP-1'"),
             QStringList{moneda + QStringLiteral("|t|40|40|40")});
    // the posting read back: the supplier's account debited, in Lei at the
    // invoice's rate
    QCOMPARE(m_fx.rows("select c.conts, c.valoare_lei = round((40 * f.curs)::numeric, 2) from "
                       "o_contab_det('2024-03-01', '2024-03-31') c, doc f where c.tip_doc = 'Ch_PL' and "
                       "c.nr_doc = 'CH-1' and f.tip_doc = 'FactFI' and f.nr_doc = 'CP-1'"),
             QStringList{QStringLiteral("401|t")});
}

YRK_TEST_MAIN(TstCashPayment)
#include "tst_cashpayment.moc"
