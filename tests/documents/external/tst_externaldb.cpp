// What the company database keeps for the external invoices and customs
// declarations: the customs duty of an article, the values of an external
// invoice and of a declaration from their lines; and the value of every kind
// of document that follows its lines, to the cent.
#include "invoices/invoicefixture.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>

using namespace yrk;
using namespace yrk::test;

// Runs SQL against the fixture's database and compares the rows it reads back, as text, with
// values worked out by hand or in integers. Document values are not written by the tests: they
// insert, change or delete lines and then read what the document row holds. Qt Test calls init()
// and cleanup() around each data row as well as each plain test, so m_fx is started and stopped
// for every case. A slot ending in _data feeds the slot of the same name, and its column names
// must match the QFETCH names there.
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
    void valueIsTheLinesSumToTheCent_data();
    void valueIsTheLinesSumToTheCent();

private:
    InvoiceFixture m_fx;
};

// An empty `setup` leaves the fixture's data as it is. An empty `rows` means the query must return
// no row at all, which is a different answer from a row holding 0.00.
void TstExternalDb::customsDutyOfAnArticle_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("tariff of 7.5") << ""
                                   << "Cafea boabe Zarivo 1kg" << QStringList{"Cafea boabe Zarivo 1kg|7.50"};
    // Takes the article off every document line first: the duty must still be found, so it may not
    // depend on the article having been used.
    QTest::newRow("held by no document") << "delete from doc_poz where articol = 'Cafea boabe Zarivo 1kg'"
                                         << "Cafea boabe Zarivo 1kg" << QStringList{"Cafea boabe Zarivo 1kg|7.50"};
    // A percentage of zero is a known duty and still gives a row, unlike the null percentage
    // further down.
    QTest::newRow("tariff of 0") << ""
                                 << "Laptop Nordica 15" << QStringList{"Laptop Nordica 15|0.00"};
    // 12.345 lies halfway between two cents and must go up to 12.35.
    QTest::newRow("rounded to two decimals")
        << "update tarif_vamal set proc_taxa_vamala = 12.345 where poz_tarifara = '09012100'"
        << "Cafea boabe Zarivo 1kg" << QStringList{"Cafea boabe Zarivo 1kg|12.35"};
    QTest::newRow("no tariff position") << ""
                                        << "Monitor Nordica 24" << QStringList{};
    QTest::newRow("tariff row without percentage")
        << "update tarif_vamal set proc_taxa_vamala = null where poz_tarifara = '09012100'"
        << "Cafea boabe Zarivo 1kg" << QStringList{};
    QTest::newRow("unknown article") << ""
                                     << "Nu exista" << QStringList{};
}

void TstExternalDb::customsDutyOfAnArticle()
{
    QFETCH(QString, setup);
    QFETCH(QString, articol);
    QFETCH(QStringList, rows);
    // The setup has to run before the query, as it changes the tariff or the lines the answer is
    // checked against.
    if (!setup.isEmpty())
        m_fx.exec(setup);
    QCOMPARE(m_fx.rows("select * from o_proc_taxa_vamala('" + articol + "')"), rows);
}

void TstExternalDb::externalInvoiceValuesFollowItsPositions()
{
    m_fx.exec(
        "insert into doc (data_doc, tip_doc, nr_doc, moneda, curs) values ('2024-03-01', 'FactFE', 'X1', 'EUR', 5), "
        "('2024-03-01', 'FactFI', 'X1', 'Lei', 1);"
        "insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) values "
        "('2024-03-01', 'FactFE', 'X1', 1, 'Laptop Nordica 15', 3, 33.335, 19), "
        "('2024-03-01', 'FactFE', 'X1', 2, 'Consultanta fiscala', 1, 10, 0), "
        "('2024-03-01', 'FactFI', 'X1', 1, 'Consultanta fiscala', 1, 10, 0)");
    // FactFI has a line too, yet its three values stay null: this kind does not take its value
    // from its lines.
    QCOMPARE(
        m_fx.rows("select tip_doc, val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'X1' order by tip_doc"),
        QStringList({"FactFE|110.01|19|129.01", "FactFI|<null>|<null>|<null>"}));
    // Deleting a line must bring the values down as well; only the line of 10 without VAT is left.
    m_fx.exec("delete from doc_poz where tip_doc = 'FactFE' and nr_doc = 'X1' and scv = 1");
    QCOMPARE(
        m_fx.rows("select val_mon_marfa, val_mon_tva, val_mon from doc where nr_doc = 'X1' and tip_doc = 'FactFE'"),
        QStringList{"10|0|10"});
}

// A declaration draws on two line tables: val_mon is the sum of dvi_chelt.valoare, val_mon_tva
// that of dvi_tva.val_tva.
void TstExternalDb::declarationTotalsFollowItsLines()
{
    m_fx.exec("insert into doc (data_doc, tip_doc, nr_doc, moneda, curs) values ('2024-03-01', 'DVI', 'D1', 'Lei', 1);"
              "insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare) values "
              "('2024-03-01', 'DVI', 'D1', 'Taxa vamala', 100), ('2024-03-01', 'DVI', 'D1', 'Taxa de mediu', 2.5);"
              "insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, val_baza_impozitare_tva, val_tva) values "
              "('2024-03-01', 'DVI', 'D1', 19, 1000, 190), ('2024-03-01', 'DVI', 'D1', 9, 100, 9)");
    // 100 + 2.5 = 102.5 and 190 + 9 = 199; the taxable bases of 1000 and 100 enter neither sum.
    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva from doc where nr_doc = 'D1'"), QStringList{"102.5|199"});
    // Covers an update in one table and a delete in the other, giving 50 + 2.5 = 52.5 and 190.
    m_fx.exec("update dvi_chelt set valoare = 50 where nr_doc = 'D1' and imp_taxa = 'Taxa vamala';"
              "delete from dvi_tva where nr_doc = 'D1' and proc_tva = 9");
    QCOMPARE(m_fx.rows("select val_mon, val_mon_tva from doc where nr_doc = 'D1'"), QStringList{"52.5|190"});
    // a renamed declaration takes its lines with it
    m_fx.exec("update doc set nr_doc = 'D2' where nr_doc = 'D1'");
    // Both charges are expected under the new number, since the update before changed an amount
    // and removed none of them.
    QCOMPARE(m_fx.rows("select count(*) from dvi_chelt where nr_doc = 'D2'"), QStringList{"2"});
}

void TstExternalDb::valueIsTheLinesSumToTheCent_data()
{
    QTest::addColumn<QString>("tipDoc");
    QTest::addColumn<QString>("lines");  // (cant, pret) pairs
    // Must be kept equal to the sum of the pairs in `lines` by hand: 0.1 x 1 + 1 x 0.7 = 0.8 is
    // 800. Whole thousandths keep the expected value free of float error.
    QTest::addColumn<int>("goodsMills"); // the lines' sum on paper, in thousandths
    // 0.1 x 1 + 1 x 0.7: 0.80, whose total with its VAT a float sum leaves as
    // 0.9500000000000001; 1 x 2.675, held by a float as 2.67499..., is 2.68.
    for (const char* tip : {"FactFE", "Cmd_F", "AVZ_F", "CMR"}) {
        QTest::addRow("%s, 0.1 and 0.7", tip) << tip << "(0.1, 1), (1, 0.7)" << 800;
        QTest::addRow("%s, half a cent", tip) << tip << "(1, 2.675)" << 2675;
    }
}

// The goods value, its VAT and the total a document keeps are its lines'
// sums at cents, summed as on paper: no float remainder, no half cent lost.
void TstExternalDb::valueIsTheLinesSumToTheCent()
{
    QFETCH(QString, tipDoc);
    QFETCH(QString, lines);
    QFETCH(int, goodsMills);
    const QString day = QStringLiteral("2024-03-01");
    // Asked for the document's own day, and the lines below use the same function, so the expected
    // VAT follows the rate in the database. It is read as a whole percentage.
    const int rate = m_fx.value(QStringLiteral("select o_cota_tva_standard('%1')").arg(day)).toInt();
    QVERIFY(rate > 0);
    // The document goes in first and without values, so whatever is read at the end came from
    // adding its lines.
    m_fx.exec(QStringLiteral("insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs) "
                             "values ('%1', '%2', 'C1', 'ALFA DISTRIBUTIE SRL', 'Lei', 1)")
                  .arg(day, tipDoc));
    int scv = 0;
    static const QRegularExpression pair(QStringLiteral(R"(\(([\d.]+), ([\d.]+)\))"));
    // Each "(cant, pret)" match becomes one line. The captured text goes into the SQL unchanged,
    // so the test itself never turns 2.675 into a float.
    for (auto it = pair.globalMatch(lines); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        m_fx.exec(QStringLiteral("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, pret, proc_tva) "
                                 "values ('%1', '%2', 'C1', %3, 'Consultanta fiscala', %4, %5, "
                                 "o_cota_tva_standard('%1'))")
                      .arg(day, tipDoc)
                      .arg(++scv)
                      .arg(m.captured(1), m.captured(2)));
    }
    // Text the pattern does not match would add no lines; this stops the test there, before it
    // compares values.
    QVERIFY(scv > 0);
    // half a cent up, as on paper
    const int goodsCents = (goodsMills + 5) / 10;
    // Thousandths times a percentage, divided by 1000, gives cents, and the 500 rounds half up.
    // VAT is taken from the unrounded goods: at a rate of 19, 2675 x 19 = 50825 gives 51 cents,
    // beside goods of 268 cents and a total of 3.19.
    const int vatCents = (goodsMills * rate + 500) / 1000;
    // Format 'g' drops trailing zeros, so 80 cents reads "0.8" and not "0.80", the form in which
    // the values are compared.
    const auto money = [](int cents) { return QString::number(cents / 100.0, 'g', 15); };
    // The total is expected as the sum of the two rounded amounts, so the three values always add
    // up: at a rate of 19, 0.8 + 0.15 = 0.95.
    QCOMPARE(m_fx.rows(QStringLiteral("select val_mon_marfa, val_mon_tva, val_mon from doc "
                                      "where tip_doc = '%1' and nr_doc = 'C1'")
                           .arg(tipDoc)),
             QStringList{money(goodsCents) + u'|' + money(vatCents) + u'|' + money(goodsCents + vatCents)});
}

YRK_TEST_MAIN(TstExternalDb)
#include "tst_externaldb.moc"
