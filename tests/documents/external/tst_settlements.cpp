// Settling an external invoice and a customs declaration through a Reg_PL:
// what each proposes, what it refuses before writing, and the two rows it
// writes together.
#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "documents/external/externaltotals.h"
#include "documents/external/frmfurnizorfacturiexterne.h"
#include "invoices/invoicefixture.h"
#include "payments/paymentgenerator.h"
#include "platform/db/dataset.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace yrk;
using namespace yrk::test;

namespace {

// The seed writes no totals on doc, only lines and taxes. E1 is 2 x 500 = 1000 EUR without VAT, L1
// is 10 x 100 = 1000 Lei with 19% VAT under reverse charge, and V1 carries 100 of tax and 190 of
// VAT. All March rates are deleted first, so only 1 and 5 March have one, and the refusal rows
// count on that gap.
const char* kTestData = R"(
insert into partener (partener, da_nu_furnizor, tara) values ('TEST EXTERN GMBH', true, 'DEU');
insert into partener (partener, da_nu_benef_taxe, tara) values ('TEST VAMA', true, 'ROU');
delete from curs where data_curs between '2024-03-01' and '2024-03-31';
insert into curs (data_curs, moneda, curs_bnr) values ('2024-03-01', 'EUR', 4.95), ('2024-03-05', 'EUR', 4.9);
insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, magazie_sursa, tip_doc_fel)
values ('2024-03-01', 'FactFE', 'E1', 'TEST EXTERN GMBH', 'EUR', 4.95, 'YRK', 'YRK', 'M01', null),
       ('2024-03-01', 'FactFE', 'L1', 'TEST EXTERN GMBH', 'Lei', 1, 'YRK', 'YRK', 'M01', 'Taxare Inversa'),
       ('2024-03-04', 'DVI', 'V1', 'TEST VAMA', 'Lei', 1, 'YRK', 'YRK', 'M01', null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values ('2024-03-01', 'FactFE', 'E1', 1, 'Laptop Nordica 15', 'BUC', 2, 500, 0),
       ('2024-03-01', 'FactFE', 'L1', 1, 'Consultanta fiscala', 'ORE', 10, 100, 19);
insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values ('2024-03-04', 'DVI', 'V1', 'Taxa vamala', 100);
insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, val_baza_impozitare_tva, val_tva)
values ('2024-03-04', 'DVI', 'V1', 19, 1000, 190);
)";

} // namespace

// Each case opens a settlement form on a seeded document through externa() or dvi(), fills it,
// presses btnGenereaza and reads doc and doc_fin back by SQL. The last case calls restDVI
// directly, without a form.
class TstSettlements : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any case, because both helpers look their form up by name in the registry.
    void initTestCase() { test::registerAllForms(); }
    // Qt Test runs init and cleanup around every data row, not just every function. The rows reuse
    // the numbers R5 and R9, so what one row writes must not reach the next.
    void init()
    {
        m_fx.start();
        m_fx.exec(QString::fromLatin1(kTestData));
    }
    void cleanup() { m_fx.stop(); }

    void externalInvoiceInEuroAtTheSettlementRate();
    void externalInvoiceProposes_data();
    void externalInvoiceProposes();
    void externalInvoiceRefusals_data();
    void externalInvoiceRefusals();
    void declarationRestIgnoresTheVat();
    void declarationDateAndChart_data();
    void declarationDateAndChart();
    void declarationRestComputation_data();
    void declarationRestComputation();

private:
    payments::TfrmFactPlata_Reg_Ext* externa(const QString& nrDoc);
    payments::TfrmDVIPlata_reg* dvi();
    InvoiceFixture m_fx;
    // Shared by both helpers and kept as a member, so the dataset handed to a form is still open
    // after the helper returns.
    db::Dataset m_header;
};

// Loads the invoice header by number and hands it to the form before showing it, so the proposed
// values are in place when the test reads them. The form belongs to the registry, and no test
// deletes it.
payments::TfrmFactPlata_Reg_Ext* TstSettlements::externa(const QString& nrDoc)
{
    // An earlier call may have left the dataset open on another document, so it is closed before
    // the SQL changes.
    m_header.close();
    m_header.setConnection(core::dmYRK->pgConn);
    m_header.setSql(QStringLiteral("select * from doc where tip_doc = 'FactFE' and nr_doc = :nr"));
    m_header.setParam("nr", nrDoc);
    m_header.open();
    auto* g = ui::FormRegistry::instance().get<payments::TfrmFactPlata_Reg_Ext>("TfrmFactPlata_Reg_Ext");
    g->setFromInvoice(m_header);
    g->show();
    return g;
}

payments::TfrmDVIPlata_reg* TstSettlements::dvi()
{
    m_header.close();
    m_header.setConnection(core::dmYRK->pgConn);
    m_header.setSql(QStringLiteral("select * from doc where tip_doc = 'DVI' and nr_doc = 'V1'"));
    m_header.open();
    auto* g = ui::FormRegistry::instance().get<payments::TfrmDVIPlata_reg>("TfrmDVIPlata_reg");
    g->setFromInvoice(m_header);
    // This text is supplied from outside the form and must be set before generating, as it ends up
    // in reprezentind. The external invoice form needs no such step.
    g->vReprezentand = QStringLiteral("Reglare Plata DVI V1 din 04.03.2024");
    g->show();
    return g;
}

void TstSettlements::externalInvoiceInEuroAtTheSettlementRate()
{
    auto* g = externa("E1");
    // 5 March has its own rate, 4.9, so the written curs shows whether the settlement date or the
    // invoice's 4.95 was used.
    g->date("Data_doc_reg")->setDate(QDate(2024, 3, 5));
    g->text("Nr_doc_Reg")->setText("R1");
    g->text("Valoare_Reg")->setText("400");
    g->btnGenereaza->click();
    // The expected conts_doc is looked up as the first account starting with 6, so the test does
    // not depend on a particular account in the chart.
    QCOMPARE(m_fx.rows("select moneda, curs, val_mon, conts_doc, partener, reprezentind, da_nu_contare, jurnal "
                       "from doc where tip_doc = 'Reg_PL' and nr_doc = 'R1'"),
             QStringList{"EUR|4.9|400|"
                         + m_fx.value("select conts from conta where conts like '6%' order by conts, conta limit 1")
                         + "|TEST EXTERN GMBH|Regl.Plata Fact.E1 din 01.03.2024|t|JD"});
    // Settlement and invoice are both in EUR, so the two sides of the link carry the same 400,
    // with no conversion.
    QCOMPARE(
        m_fx.rows("select val_fin, val_com, da_nu_garantie, data_repartizare from doc_fin where nr_doc_fin = 'R1'"),
        QStringList{"400|400|f|2024-03-05"});
    // Only 400 of the 1000 is settled, and the paid total on the invoice must follow from the new
    // link.
    QCOMPARE(m_fx.value("select val_mon_pl from doc where nr_doc = 'E1'"), QStringLiteral("400"));
    QVERIFY(!g->isVisible());
}

void TstSettlements::externalInvoiceProposes_data()
{
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QString>("valoare");
    QTest::newRow("euro invoice of 1000") << "E1"
                                          << "1000";
    // With 19% VAT the lines come to 1190; taking the 190 off leaves 1000 to propose.
    QTest::newRow("reverse charge takes its VAT off") << "L1"
                                                      << "1000";
}

void TstSettlements::externalInvoiceProposes()
{
    QFETCH(QString, nrDoc);
    QFETCH(QString, valoare);
    auto* g = externa(nrDoc);
    QCOMPARE(g->text("Valoare_Reg")->text(), valoare);
    QCOMPARE(g->date("Data_doc_reg")->date(), QDate(2024, 3, 1));
    // The proposed number is only required to be present, as its value is not fixed by the seed.
    QVERIFY(!g->text("Nr_doc_Reg")->text().isEmpty());
    QCOMPARE(g->check("da_nu_garantie")->isChecked(), false);
    QCOMPARE(g->check("da_nu_contare")->isChecked(), true);
    QCOMPARE(g->text("Jurnal")->text(), QStringLiteral("JD"));
}

// An empty mesaj means the settlement must succeed. The curs column is compared only then, so the
// 4.8 in a refused row merely records the known rate.
void TstSettlements::externalInvoiceRefusals_data()
{
    QTest::addColumn<QString>("nrDoc");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("curs");
    // 5 March has a rate but 6 March has none: the rate must exist for the exact day, with no
    // fallback to the previous one.
    QTest::newRow("no rate at the settlement date")
        << "E1" << QDate(2024, 3, 6) << "Completati cursul monedei facturii la data reglarii, apoi generati reglarea !!"
        << "";
    // This date also precedes the invoice, yet the rate message is expected, which fixes the order
    // of the two checks: rate first, then date.
    QTest::newRow("before the invoice")
        << "E1" << QDate(2024, 2, 29)
        << "Completati cursul monedei facturii la data reglarii, apoi generati reglarea !!"
        << "";
    // The rate inserted for 28 February lets the first check pass, so the date check is reached.
    QTest::newRow("before the invoice, rate known")
        << "E1" << QDate(2024, 2, 28) << "Data platii nu poate fi mai mica decat data Facturii!"
        << "4.8";
    // 9 March has no EUR rate either, but an invoice in Lei is written with curs 1.
    QTest::newRow("a Lei invoice asks no rate") << "L1" << QDate(2024, 3, 9) << ""
                                                << "1";
}

void TstSettlements::externalInvoiceRefusals()
{
    QFETCH(QString, nrDoc);
    QFETCH(QDate, data);
    QFETCH(QString, mesaj);
    QFETCH(QString, curs);
    m_fx.exec("insert into curs (data_curs, moneda, curs_bnr) values ('2024-02-28', 'EUR', 4.8)");
    auto* g = externa(nrDoc);
    g->date("Data_doc_reg")->setDate(data);
    g->text("Nr_doc_Reg")->setText("R9");
    // Drops anything raised while opening and filling the form, so only messages from the click
    // are compared.
    m_fx.dialogs().clear();
    g->btnGenereaza->click();
    QCOMPARE(m_fx.dialogs().messages(), mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
    // A refusal leaves the form open for correction; success closes it.
    QCOMPARE(g->isVisible(), !mesaj.isEmpty());
    QCOMPARE(m_fx.value("select curs from doc where tip_doc = 'Reg_PL' and nr_doc = 'R9'"),
             curs.isEmpty() || !mesaj.isEmpty() ? QString() : curs);
    // A refusal must leave neither the settlement nor its link behind.
    if (!mesaj.isEmpty())
        QCOMPARE(m_fx.value("select count(*) from doc_fin where nr_doc_fin = 'R9'"), QStringLiteral("0"));
}

void TstSettlements::declarationRestIgnoresTheVat()
{
    // taxes 100, VAT 190, paid 100: nothing is left to pay
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, val_mon) "
              "values ('2024-03-04', 'OP_PL', 'P1', 'TEST VAMA', 'Lei', 1, 100)");
    m_fx.exec("insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, "
              "val_fin, val_com) values ('2024-03-04', 'OP_PL', 'P1', '2024-03-04', 'DVI', 'V1', 100, 100)");
    // Confirms the stored totals before the form opens, so a wrong rest below points to the form
    // and not to the data. If VAT counted, the rest would be 190.
    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva, val_mon_pl from doc where nr_doc = 'V1'"),
             QStringList{"100|190|100"});
    QCOMPARE(dvi()->text("Valoare_Reg")->text(), QStringLiteral("0"));
}

void TstSettlements::declarationDateAndChart_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("on the declaration's date")
        << QDate(2024, 3, 4) << "462"
        << "" << QStringList{"Lei|1|100|462|462|Reglare Plata DVI V1 din 04.03.2024"};
    QTest::newRow("a day earlier") << QDate(2024, 3, 3) << "462"
                                   << "Data platii nu poate fi mai mica decat data Documentului!" << QStringList();
    // An unknown account pair does not block the settlement: it is written without a message, with
    // both accounts left empty.
    QTest::newRow("a pair missing from the chart")
        << QDate(2024, 3, 4) << "462.NU"
        << "" << QStringList{"Lei|1|100|<null>|<null>|Reglare Plata DVI V1 din 04.03.2024"};
}

void TstSettlements::declarationDateAndChart()
{
    QFETCH(QDate, data);
    QFETCH(QString, conta);
    QFETCH(QString, mesaj);
    QFETCH(QStringList, written);
    auto* g = dvi();
    // Cont_Reg keeps its proposed 462 and only Cont_Reg_A is changed below, so conta decides
    // whether the pair exists.
    QCOMPARE(g->text("Cont_Reg")->text(), QStringLiteral("462"));
    QCOMPARE(g->text("Valoare_Reg")->text(), QStringLiteral("100"));
    g->date("Data_doc_reg")->setDate(data);
    g->text("Nr_doc_Reg")->setText("R5");
    g->text("Cont_Reg_A")->setText(conta);
    m_fx.dialogs().clear();
    g->btnGenereaza->click();
    QCOMPARE(m_fx.dialogs().messages(), mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
    // nullif folds empty accounts into null, so either form matches the expected text. An empty
    // written list means no row at all.
    QCOMPARE(m_fx.rows("select moneda, curs, val_mon, nullif(conts_doc, ''), nullif(conta_doc, ''), reprezentind "
                       "from doc where tip_doc = 'Reg_PL' and nr_doc = 'R5'"),
             written);
}

void TstSettlements::declarationRestComputation_data()
{
    QTest::addColumn<double>("valMon");
    QTest::addColumn<double>("platit");
    QTest::addColumn<double>("rest");
    QTest::newRow("taxes 100, paid 100") << 100.0 << 100.0 << 0.0;
    QTest::newRow("taxes 984.7, paid 500") << 984.7 << 500.0 << 484.7;
    // An overpayment stays negative and is not cut to zero.
    QTest::newRow("paid over") << 100.0 << 150.0 << -50.0;
    QTest::newRow("four decimals kept") << 10.12345 << 0.0 << 10.1235;
}

void TstSettlements::declarationRestComputation()
{
    QFETCH(double, valMon);
    QFETCH(double, platit);
    QFETCH(double, rest);
    // QCOMPARE on doubles allows a tiny relative error, enough for 984.7 - 500, but an expected 0
    // has to be met exactly.
    QCOMPARE(documents::external::restDVI(valMon, platit), rest);
}

YRK_TEST_MAIN(TstSettlements)
#include "tst_settlements.moc"
