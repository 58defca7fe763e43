// An invoice saved without a total in its header is worth its lines: every
// payment of both internal invoice editors proposes that value as the rest,
// takes it, and leaves nothing owed, in the lists as in the supplier's
// account. Charged in reverse (by its kind and its lines' treatment), it is
// worth its lines' base: the editor's rest, every proposal and the postings
// leave its VAT out.

#include "core/globals.h"
#include "invoicefixture.h"
#include "invoices/frmfurnizorfactfi.h"
#include "invoices/frmfurnizorfacturiinterne.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using test::ScriptedChooser;

namespace {

// One button of the editor, or one entry of its popup, and the window it
// opens: the box that proposes the rest and what a clerk fills before
// accepting it.
struct PaymentCase {
    const char* button;    // the newer editor's caption; the older one's has a leading space
    const char* entry;     // the popup's entry, or nullptr for a plain button
    const char* valueBox;  // the box holding the proposed value
    const char* tipDocFin; // the financial document it writes
    std::function<void(QWidget*)> fill;
};

payments::PaymentGenerator* generatorOf(QWidget* w)
{
    return qobject_cast<payments::PaymentGenerator*>(w);
}

const std::vector<PaymentCase>& cases()
{
    static const std::vector<PaymentCase> all = {
        {"Plati Directe", "Din casa", "Valoare", "Ch_PL",
         [](QWidget* w) {
             auto* g = generatorOf(w);
             // the desk is chosen from its list
             ScriptedChooser::answer(
                 QStringLiteral("TfrmCasa"),
                 QVariantMap{{"casa", "Casa Lei"}, {"moneda", "Lei"}, {"conts", "5311"}, {"conta", "5311.01"}});
             g->findChild<QPushButton*>(QStringLiteral("Casa_btn"))->click();
             g->text("NrChitanta")->setText("CH-L1");
             g->btnGenereaza->click();
         }},
        {"Plati Directe", "Din Deconturi", "Valoare", "Ch_PL",
         [](QWidget* w) {
             auto* g = generatorOf(w);
             g->text("Debitor")->setText("POPESCU ION");
             g->text("conts_doc")->setText("542");
             g->text("conta_doc")->setText("542");
             g->btnGenereaza->click();
         }},
        {"Plati Directe", "CEC-uri", "ValoarePlata", "CEC_PL",
         [](QWidget* w) {
             auto* g = generatorOf(w);
             g->text("NrDoc")->setText("CEC-L1");
             g->btnGenereaza->click();
         }},
        {"Plati Directe", "Bilete la Ordin", "ValoarePlata", "BO_PL",
         [](QWidget* w) {
             auto* g = generatorOf(w);
             g->text("NrDoc")->setText("BO-L1");
             g->btnGenereaza->click();
         }},
        {"Plati Directe", "DIV_PL", "Valoare", "DIV_PL",
         [](QWidget* w) { qobject_cast<payments::TfrmDIV_PLdinDocCom*>(w)->btnOk->click(); }},
        {"Diverse Plati", nullptr, "ValoareReg", "Reg_PL", [](QWidget* w) { generatorOf(w)->btnGenereaza->click(); }},
    };
    return all;
}

} // namespace

class TstRestFromLines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyPaymentTakesTheLinesValue_data();
    void everyPaymentTakesTheLinesValue();

private:
    test::InvoiceFixture m_fx;
};

void TstRestFromLines::initTestCase()
{
    test::registerAllForms();
    ScriptedChooser::install(QStringLiteral("TfrmCasa"));
}

void TstRestFromLines::cleanup()
{
    m_fx.stop();
}

void TstRestFromLines::everyPaymentTakesTheLinesValue_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("inversa");
    for (const bool inversa : {false, true})
        for (const bool older : {false, true})
            for (int i = 0; i < int(cases().size()); ++i) {
                const PaymentCase& c = cases()[size_t(i)];
                QTest::addRow("%s%s %s", inversa ? "reverse charge, " : "", older ? "older" : "newer",
                              c.entry ? c.entry : c.button)
                    << older << i << inversa;
            }
}

void TstRestFromLines::everyPaymentTakesTheLinesValue()
{
    QFETCH(bool, older);
    QFETCH(int, which);
    QFETCH(bool, inversa);
    const PaymentCase& c = cases()[size_t(which)];
    QLocale::setDefault(QLocale::c());
    m_fx.start();
    core::gNrZilePrezentareDoc = 10;
    core::gSchimbarePunctLucru = false;
    // the treasury advances' account a settlement names, in the company's chart
    m_fx.exec(
        "insert into conts (conts, den_conts, tip_conts, prez_sold_bal) "
        "values ('542', 'Avansuri de trezorerie', 'Activ', 'D'); "
        "insert into conta (conts, conta, moneda, den_conta) values ('542', '542', 'Lei', 'Avansuri de trezorerie')");
    // 24 pieces at 1.55 under the reduced VAT rate in force on the day, the
    // header's total left empty.
    m_fx.exec(QStringLiteral(
                  "insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, moneda, curs, eu_punct_lucru, "
                  "jurnal, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva) "
                  "values ('2024-03-06', 'FactFI', 'GOL-1', %1, 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Sediu Bucuresti', "
                  "'JC', '401', '401', '4426', '4426'); "
                  "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, cant, pret, proc_tva, tip_tratare_tva, conts, "
                  "conta) values ('2024-03-06', 'FactFI', 'GOL-1', 1, 24, 1.55, o_cota_tva('2024-03-06', 2), %2, "
                  "'628', '628.01')")
                  .arg(inversa ? "'Taxare Inversa'" : "null", inversa ? "'TaxInversa'" : "null"));
    const double cota = m_fx.value("select proc_tva from doc_poz where nr_doc = 'GOL-1'").toDouble();
    QVERIFY(cota > 0);
    // 24 × 1.55 = 37.20, with its VAT unless the buyer declares it, to the cent
    const double rest = inversa ? 37.2 : std::round(37.2 * (1 + cota / 100) * 100) / 100;
    const QString restText = QString::number(rest, 'f', 2);
    QCOMPARE(m_fx.value("select rest_mon_com from view_doc_com_rest_curent where nr_doc = 'GOL-1'"), restText);

    invoices::TfrmFurnizorFactFI* ed = nullptr;
    if (older) {
        ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFacturiInterne>(
            QStringLiteral("TfrmFurnizorFacturiInterne"));
        ed->show();
        QVERIFY(ed->dsDoc->locate(QStringLiteral("nr_doc"), QStringLiteral("GOL-1")));
    } else {
        ed = ui::FormRegistry::instance().get<invoices::TfrmFurnizorFactFI>(QStringLiteral("TfrmFurnizorFactFI"));
        ed->setDocumentKey(QDate(2024, 3, 6), QStringLiteral("FactFI"), QStringLiteral("GOL-1"));
        ed->show();
    }
    QVERIFY(ed->dsDoc->value(QStringLiteral("val_mon")).isNull());
    QCOMPARE(ed->findChild<QLineEdit*>(QStringLiteral("val_rest"))->text(), QLocale().toString(rest, 'f', 2));

    QString proposed;
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        shown = w->metaObject()->className();
        proposed = w->findChild<QLineEdit*>(QString::fromLatin1(c.valueBox))->text();
        c.fill(w);
        if (w->isVisible())
            w->close();
    });
    const QString caption = (older ? QStringLiteral(" ") : QString()) + QString::fromLatin1(c.button);
    QPushButton* b = ed->actionButton(caption);
    QVERIFY2(b, qPrintable(caption));
    b->click();
    if (c.entry) {
        QMenu* menu = b->findChild<QMenu*>();
        QVERIFY(menu);
        QVERIFY2(menu->isVisible(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(c.entry))
                entry = a;
        QVERIFY(entry);
        menu->hide();
        entry->trigger();
    }
    QVERIFY2(!shown.isEmpty(), qPrintable(m_fx.dialogs().messages().join(u'\n')));
    QCOMPARE(proposed, QString::number(rest));

    // paid in full: the link carries the rest and the invoice owes nothing
    QCOMPARE(m_fx.rows("select tip_doc_fin, val_com from doc_fin where nr_doc_com = 'GOL-1'"),
             QStringList{QString::fromLatin1(c.tipDocFin) + u'|' + QString::number(rest)});
    QCOMPARE(m_fx.value("select rest_mon_com from view_doc_com_rest_curent where nr_doc = 'GOL-1'"),
             QStringLiteral("0.00"));
    QCOMPARE(m_fx.value("select val_mon_pl from doc where nr_doc = 'GOL-1'"), QString::number(rest));
    // the supplier's account: the invoice credits it with what the payment
    // debits
    QCOMPARE(m_fx.value("select round(sum(case when conts_coresp = '401' then valoare_lei else 0 end "
                        "- case when conts = '401' then valoare_lei else 0 end)::numeric, 2) "
                        "from o_contab_det('2024-03-01', '2024-03-31') "
                        "where (tip_doc, nr_doc) in (select 'FactFI', 'GOL-1' union all "
                        "select tip_doc_fin, nr_doc_fin from doc_fin where nr_doc_com = 'GOL-1')"),
             QStringLiteral("0.00"));
    // and the guard of the direct payments now says so
    m_fx.dialogs().clear();
    ed->actionButton((older ? QStringLiteral(" ") : QString()) + QStringLiteral("Plati Directe"))->click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Nu se mai pot face Plati pe aceasta factura!"});
}

YRK_TEST_MAIN(TstRestFromLines)
#include "tst_restfromlines.moc"
