// The external invoice editor: what it does differently from the internal
// one (defaults, the accounts rule of "FactFE" and its early fill on a
// currency change, the rest of payment, the customs duty of a position, the
// guards) and the receipt of an invoice in a foreign currency.
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "documents/external/externaltotals.h"
#include "documents/external/frmfurnizorfacturiexterne.h"
#include "invoices/invoicefixture.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace yrk;
using namespace yrk::test;
using documents::external::TfrmFurnizorFacturiExterne;

namespace {

const QDate kData(2024, 3, 1);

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
    void restOfPayment_data();
    void restOfPayment();
    void newPositionDefaultsAndCustomsDuty_data();
    void newPositionDefaultsAndCustomsDuty();
    void closingNeverDropsAnUnpostedEdit_data();
    void closingNeverDropsAnUnpostedEdit();
    void guardedActionsSpeakTheEditorsWords();
    void receiptOfAForeignCurrencyInvoiceAtItsRate();

private:
    TfrmFurnizorFacturiExterne* open(const QString& nrDoc, const QDate& data = kData);
    db::Dataset& doc() { return *m_ed->dsDoc; }
    db::Dataset& poz() { return *m_ed->dsDocPoz; }
    InvoiceFixture m_fx;
    TfrmFurnizorFacturiExterne* m_ed = nullptr;
};

void TstFrmFurnizorFacturiExterne::initTestCase()
{
    test::registerAllForms();
    for (const char* name : {"TfrmPartener", "TfrmMoneda", "TfrmMonedaCurs", "TfrmArticol", "TfrmConta",
                             "TfrmFurnizorFacturiExterne_Cauta"})
        ScriptedChooser::install(QString::fromLatin1(name));
}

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

TfrmFurnizorFacturiExterne* TstFrmFurnizorFacturiExterne::open(const QString& nrDoc, const QDate& data)
{
    m_ed = ui::FormRegistry::instance().get<TfrmFurnizorFacturiExterne>(QStringLiteral("TfrmFurnizorFacturiExterne"));
    m_ed->setDocumentKey(data, QStringLiteral("FactFE"), nrDoc);
    if (m_ed->isVisible())
        m_ed->runShowSequence();
    else
        m_ed->show();
    return m_ed;
}

void TstFrmFurnizorFacturiExterne::newHeaderHasNoCurrencyAndPostFillsDueDateAndFlags()
{
    open(QString(), QDate());
    m_ed->navAntet->button(ui::RecordNavigator::Insert)->click();
    QCOMPARE(doc().value("tip_doc").toString(), QStringLiteral("FactFE"));
    QCOMPARE(doc().value("emitent").toString(), QStringLiteral("YRK"));
    QCOMPARE(doc().value("operator").toString(), QStringLiteral("YRK"));
    QVERIFY(doc().field("moneda").isNull());
    QVERIFY(doc().field("curs").isNull());
    QVERIFY(doc().field("da_nu_contare").isNull());
    doc().setValue("data_doc", QDate(2024, 3, 10));
    doc().setValue("nr_doc", "E2");
    doc().setValue("partener", "TEST EXTERN GMBH");
    doc().setValue("moneda", "EUR");
    doc().setValue("curs", 4.9);
    doc().post();
    QCOMPARE(m_fx.rows("select data_scadenta, da_nu_contare, da_nu_jurnal_tva, curs from doc where nr_doc = 'E2'"),
             QStringList{"2024-03-10|t|t|4.9"});
    QCOMPARE(m_ed->ZileScadenta->text(), QStringLiteral("0"));
}

void TstFrmFurnizorFacturiExterne::accountsRule_data()
{
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QVariant>("contsDoc");
    QTest::addColumn<QVariant>("contaDoc");
    QTest::addColumn<QString>("saved"); // conts_doc|conta_doc|conts_doc_tva|conts_gar|jurnal
    QTest::newRow("no account: the rule, then the partner's") << "EUR" << QVariant() << QVariant()
                                                               << "401|401.EXT|4426|401|JC";
    QTest::newRow("an account in the currency is kept")
        << "EUR" << QVariant("401") << QVariant("401.EUR") << "401|401.EUR|<null>|<null>|<null>";
    QTest::newRow("an account in another currency is refilled")
        << "EUR" << QVariant("401") << QVariant("401.USD") << "401|401.EXT|4426|401|JC";
    QTest::newRow("an account missing from the chart is refilled")
        << "EUR" << QVariant("401") << QVariant("401.NUEXISTA") << "401|401.EXT|4426|401|JC";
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
    m_fx.exec("insert into moneda (moneda) values ('GBP') on conflict do nothing");
    open("E1");
    doc().edit();
    doc().setValue("moneda", moneda);
    doc().setValue("conts_doc", contsDoc);
    doc().setValue("conta_doc", contaDoc);
    doc().post();
    QCOMPARE(m_fx.rows("select conts_doc, conta_doc, conts_doc_tva, conts_gar, jurnal from doc where nr_doc = 'E1'"),
             QStringList{saved});
}

void TstFrmFurnizorFacturiExterne::currencyChangeFillsSupplierAccountEarly_data()
{
    QTest::addColumn<QVariant>("contsDoc");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("shown"); // conts_doc|conta_doc before any post
    QTest::newRow("one partner row in the new currency") << QVariant() << "EUR" << "401|401.EXT";
    QTest::newRow("no partner row in the new currency") << QVariant() << "USD" << "|";
    QTest::newRow("an account already there") << QVariant("5121") << "EUR" << "5121|";
}

void TstFrmFurnizorFacturiExterne::currencyChangeFillsSupplierAccountEarly()
{
    QFETCH(QVariant, contsDoc);
    QFETCH(QString, moneda);
    QFETCH(QString, shown);
    m_fx.exec("update doc set moneda = 'Lei' where nr_doc = 'E1'");
    open("E1");
    doc().edit();
    doc().setValue("conts_doc", contsDoc);
    doc().setValue("moneda", moneda);
    QCOMPARE(doc().value("conts_doc").toString() + u'|' + doc().value("conta_doc").toString(), shown);
    QCOMPARE(doc().state(), db::Dataset::Edit);
}

void TstFrmFurnizorFacturiExterne::restOfPayment_data()
{
    QTest::addColumn<QString>("fel");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("dimin");
    // value 1000 (VAT 190), paid 300, collected 50, reduced 100, reducing 20;
    // neither the reverse charge nor the scheduled payment changes it.
    QTest::newRow("ordinary") << "" << "670.00" << "80.00";
    QTest::newRow("reverse charge keeps its VAT") << "Taxare Inversa" << "670.00" << "80.00";
}

void TstFrmFurnizorFacturiExterne::restOfPayment()
{
    QFETCH(QString, fel);
    QFETCH(QString, rest);
    QFETCH(QString, dimin);
    m_fx.exec(QStringLiteral("update doc set val_mon = 1000, val_mon_tva = 190, val_mon_pl = 300, val_mon_inc = 50, "
                             "val_mon_dimin_negru = 100, val_mon_dimin_rosu = 20, val_mon_pl_previz = 400, "
                             "tip_doc_fel = nullif('%1', '') where nr_doc = 'E1'")
                  .arg(fel));
    open("E1");
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_rest")->text(), rest);
    QCOMPARE(m_ed->findChild<QLineEdit*>("val_dimin")->text(), dimin);
    QCOMPARE(doc().value("rest_de_plata").toDouble(), 670.0);
}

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
    m_fx.exec("delete from doc_poz where articol = 'Cafea boabe Zarivo 1kg'");
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Mouse Nordica fara fir', 1, 1), "
              "('2024-03-01', 'FactFE', 'E1', 3, 'Mouse Nordica fara fir', 1, 1)");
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

void TstFrmFurnizorFacturiExterne::guardedActionsSpeakTheEditorsWords()
{
    open("E1");
    poz().append();
    m_fx.dialogs().clear();
    m_ed->runEntry("Conturi");
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati Commit sau RollBack.."});
    QVERIFY(!ui::FormRegistry::instance().existing("TfrmFurnizoriExt_Contare"));
    poz().cancel();
    // The internal invoice's windows are not this editor's.
    QVERIFY(m_ed->actionButton(" Conturi")->isEnabled());
    QVERIFY(m_ed->actionButton(" Reglari Plati")->isEnabled());
    QVERIFY(!m_ed->actionButton(" Listare")->isEnabled());
}

void TstFrmFurnizorFacturiExterne::receiptOfAForeignCurrencyInvoiceAtItsRate()
{
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 2, 500, 0), "
              "('2024-03-01', 'FactFE', 'E1', 2, 'Consultanta fiscala', 'ORE', 1, 90, 0)");
    core::gDataCoContabilitate = QDate(2024, 1, 1);
    open("E1");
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

YRK_TEST_MAIN(TstFrmFurnizorFacturiExterne)
#include "tst_frmfurnizorfacturiexterne.moc"
