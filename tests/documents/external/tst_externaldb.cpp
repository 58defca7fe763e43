// What the company database keeps for the external invoices and customs
// declarations: the customs duty of an article, the values of an external
// invoice and of a declaration from their lines.
#include "invoices/invoicefixture.h"
#include "support/testmain.h"

#include <QTest>

using namespace yrk;
using namespace yrk::test;

class TstExternalDb : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::registerAllForms(); }
    void init() { m_fx.start(); }
    void cleanup() { m_fx.stop(); }

    void customsDutyOfAnArticle_data();
    void customsDutyOfAnArticle();
    void externalInvoiceValuesFollowItsPositions();
    void declarationTotalsFollowItsLines();

private:
    InvoiceFixture m_fx;
};

void TstExternalDb::customsDutyOfAnArticle_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("tariff of 7.5") << "" << "Cafea boabe Zarivo 1kg" << QStringList{"Cafea boabe Zarivo 1kg|7.50"};
    QTest::newRow("held by no document") << "delete from doc_poz where articol = 'Cafea boabe Zarivo 1kg'"
                                         << "Cafea boabe Zarivo 1kg" << QStringList{"Cafea boabe Zarivo 1kg|7.50"};
    QTest::newRow("tariff of 0") << "" << "Laptop Nordica 15" << QStringList{"Laptop Nordica 15|0.00"};
    QTest::newRow("rounded to two decimals")
        << "update tarif_vamal set proc_taxa_vamala = 12.345 where poz_tarifara = '09012100'"
        << "Cafea boabe Zarivo 1kg" << QStringList{"Cafea boabe Zarivo 1kg|12.35"};
    QTest::newRow("no tariff position") << "" << "Monitor Nordica 24" << QStringList{};
    QTest::newRow("tariff row without percentage")
        << "update tarif_vamal set proc_taxa_vamala = null where poz_tarifara = '09012100'"
        << "Cafea boabe Zarivo 1kg" << QStringList{};
    QTest::newRow("unknown article") << "" << "Nu exista" << QStringList{};
}

void TstExternalDb::customsDutyOfAnArticle()
{
    QFETCH(QString, setup);
    QFETCH(QString, articol);
    QFETCH(QStringList, rows);
    if (!setup.isEmpty())
        m_fx.exec(setup);
    QCOMPARE(m_fx.rows("select * from o_proc_taxa_vamala('" + articol + "')"), rows);
}

void TstExternalDb::externalInvoiceValuesFollowItsPositions()
{
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, moneda, curs) values ('2024-03-01', 'FactFE', 'X1', 'EUR', 5), "
              "('2024-03-01', 'FactFI', 'X1', 'Lei', 1);"
              "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values "
              "('2024-03-01', 'FactFE', 'X1', 1, 'Laptop Nordica 15', 3, 33.335, 19), "
              "('2024-03-01', 'FactFE', 'X1', 2, 'Consultanta fiscala', 1, 10, 0), "
              "('2024-03-01', 'FactFI', 'X1', 1, 'Consultanta fiscala', 1, 10, 0)");
    QCOMPARE(m_fx.rows("select tip_doc, val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'X1' order by tip_doc"),
             QStringList({"FactFE|110.01|19|129.01", "FactFI|<null>|<null>|<null>"}));
    m_fx.exec("delete from doc_poz where tip_doc = 'FactFE' and nr_doc = 'X1' and scv = 1");
    QCOMPARE(m_fx.rows("select val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'X1' and tip_doc = 'FactFE'"),
             QStringList{"10|0|10"});
}

void TstExternalDb::declarationTotalsFollowItsLines()
{
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, moneda, curs) values ('2024-03-01', 'DVI', 'D1', 'Lei', 1);"
              "insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values "
              "('2024-03-01', 'DVI', 'D1', 'Taxa vamala', 100), ('2024-03-01', 'DVI', 'D1', 'Taxa de mediu', 2.5);"
              "insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, val_baza_impozitare_tva, val_tva) values "
              "('2024-03-01', 'DVI', 'D1', 19, 1000, 190), ('2024-03-01', 'DVI', 'D1', 9, 100, 9)");
    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva from doc where nr_doc = 'D1'"), QStringList{"102.5|199"});
    m_fx.exec("update dvi_chelt set valoare = 50 where nr_doc = 'D1' and imp_taxa = 'Taxa vamala';"
              "delete from dvi_tva where nr_doc = 'D1' and proc_tva = 9");
    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva from doc where nr_doc = 'D1'"), QStringList{"52.5|190"});
    // a renamed declaration takes its lines with it
    m_fx.exec("update doc set nr_doc = 'D2' where nr_doc = 'D1'");
    QCOMPARE(m_fx.rows("select count(*) from dvi_chelt where nr_doc = 'D2'"), QStringList{"2"});
}

YRK_TEST_MAIN(TstExternalDb)
#include "tst_externaldb.moc"
