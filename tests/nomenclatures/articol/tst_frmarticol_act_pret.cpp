// Re-pricing of the currency articles at new rates, the history of sale
// prices and the receipts of the search list's current article.

#include "articolfixture.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "nomenclatures/articol/frmarticol.h"
#include "nomenclatures/articol/frmarticol_act_pret.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/grid/datagrid.h"
#include "support/testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace yrk;
using namespace yrk::nomenclatures::articol;

// Covers the re-pricing window and the two windows that follow the current article of the search
// list. fereastra opens the re-pricing window, cursNou saves a new rate in its table of
// currencies, and cxButton1Click applies the saved rates to the articles. The results are read
// back through the fixture's separate connection, so only committed prices count. For the history
// and receipts windows, cautaSiMergiLa must place the list on an article before they are shown,
// because they load their rows for that article on show.
class TestFrmArticolActPret : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cursurileMonedelor();
    void reevaluareLaCursNou();
    void reevaluareaDeDouaOriDaAcelasiRezultat();
    void cursNesalvatOpresteReevaluarea();
    void nuSeAdaugaMonedeDeMana();
    void tabelaDeLucruEsteASesiunii();

    void istoriculPreturilorArticoluluiCurent();
    void intrarileArticoluluiCurent_data();
    void intrarileArticoluluiCurent();

private:
    Tfrmarticol_act_pret& fereastra();
    void cursNou(Tfrmarticol_act_pret& f, const QString& moneda, double curs);
    void cautaSiMergiLa(const QString& text, const QString& articol);

    test::ArticolFixture m_fx;
};

void TestFrmArticolActPret::init()
{
    m_fx.init();
}
void TestFrmArticolActPret::cleanup()
{
    m_fx.cleanup();
}

// Showing matters: the window builds its working table of currencies then and drops it on close,
// so each test closes what it opened here.
Tfrmarticol_act_pret& TestFrmArticolActPret::fereastra()
{
    auto* f = ui::FormRegistry::instance().get<Tfrmarticol_act_pret>(QStringLiteral("Tfrmarticol_act_pret"));
    f->show();
    return *f;
}

// Posts the row, because the re-pricing refuses to run while a rate is still being edited. A
// currency that is not found ends only this helper, with the test marked as failed.
void TestFrmArticolActPret::cursNou(Tfrmarticol_act_pret& f, const QString& moneda, double curs)
{
    QVERIFY(f.dsArt_pret->locate("moneda", moneda));
    f.dsArt_pret->edit();
    f.dsArt_pret->setValue("curs_nou", curs);
    f.dsArt_pret->post();
}

// Searches active and inactive articles alike, then moves to the exact name. A text such as
// "cafea" finds several articles, and the first one need not be the one wanted.
void TestFrmArticolActPret::cautaSiMergiLa(const QString& text, const QString& articol)
{
    TfrmArticol& lista = frmArticol();
    lista.cxComboBox_Criteriu->setCurrentText("articol");
    lista.cxComboBox_Cauta->setCurrentText("Mijloc");
    lista.cxTextEdit1->setText(text);
    lista.rbToate->setChecked(true);
    lista.cxButton_CautaClick();
    QVERIFY(lista.dsArticol->locate("articol", articol));
}

// An empty and a missing currency must not produce rows of their own, so one article is given
// each. Just EUR and USD remain, with the new rate still empty.
void TestFrmArticolActPret::cursurileMonedelor()
{
    m_fx.exec("update articol set moneda = '' where articol = 'Consultanta fiscala'");
    m_fx.exec("update articol set moneda = null where articol = 'Transport marfa intern'");
    Tfrmarticol_act_pret& f = fereastra();
    QStringList randuri;
    // A new rate that is filled in shows as "?", so an unexpected value fails the comparison
    // without its number mattering.
    for (int r = 0; r < f.dsArt_pret->recordCount(); ++r)
        randuri << QStringLiteral("%1|%2|%3")
                       .arg(f.dsArt_pret->textAt(r, 0), f.dsArt_pret->textAt(r, 1),
                            f.dsArt_pret->isNullAt(r, 2) ? "<null>" : "?");
    // the highest rate among a currency's articles
    QCOMPARE(randuri, (QStringList{"EUR|4.9771|<null>", "USD|4.5632|<null>"}));
    f.close();
}

// Lei prices are recomputed from the currency prices. The laptop sells at 600 EUR, so 600 x 5.1 =
// 3060; the mouse sells at 15 EUR, so 15 x 5.1 = 76.5. USD gets no new rate, so the monitor keeps
// its rate, its prices and its old price date.
void TestFrmArticolActPret::reevaluareLaCursNou()
{
    Tfrmarticol_act_pret& f = fereastra();
    cursNou(f, "EUR", 5.1);
    f.cxButton1Click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Actualizare incheiata"});
    QCOMPARE(m_fx.column("select concat_ws('|', articol, curs_de_schimb, pret_intrare_lei, pret_fara_adaos_lei, "
                         "pret_vanz_lei, data_pret = current_date) from articol "
                         "where moneda in ('EUR', 'USD') order by articol"),
             (QStringList{"Laptop Nordica 15|5.1|2550|2550|3060|t", "Monitor Nordica 24|4.5632|456.32|456.32|593.22|f",
                          "Mouse Nordica fara fir|5.1|51|51|76.5|t"}));
    // the lei articles stay as they were, and the sale-price changes are logged
    QCOMPARE(m_fx.column("select pret_vanz_lei from articol where articol = 'Cafea boabe Zarivo 1kg'"),
             QStringList{"75"});
    // The coffee is left out because the demo data already has price changes logged for it. What
    // remains must be exactly the two EUR articles.
    QCOMPARE(m_fx.column("select concat_ws('|', articol, pret_vanz_lei_ant, pret_vanz_lei, emitent, eu_punct_lucru) "
                         "from jurnal_modif_preturi where articol <> 'Cafea boabe Zarivo 1kg' order by articol"),
             (QStringList{"Laptop Nordica 15|2985.9|3060|YRK|Sediu Bucuresti",
                          "Mouse Nordica fara fir|74.66|76.5|YRK|Sediu Bucuresti"}));
    f.close();
}

// The monitor costs 130 USD, and 130 x 4.6 = 598 on both runs. Scaling the old lei price by the
// ratio of the rates would move it again on the second run.
void TestFrmArticolActPret::reevaluareaDeDouaOriDaAcelasiRezultat()
{
    Tfrmarticol_act_pret& f = fereastra();
    cursNou(f, "USD", 4.6);
    f.cxButton1Click();
    f.cxButton1Click();
    QCOMPARE(m_fx.dialogs().messages(), (QStringList{"Actualizare incheiata", "Actualizare incheiata"}));
    QCOMPARE(m_fx.column("select pret_vanz_lei from articol where articol = 'Monitor Nordica 24'"), QStringList{"598"});
    f.close();
}

// The rate of 6.0 is typed but not posted. Applied, it would have made the laptop 3600, so the
// unchanged 2985.9 proves that nothing was re-priced.
void TestFrmArticolActPret::cursNesalvatOpresteReevaluarea()
{
    Tfrmarticol_act_pret& f = fereastra();
    QVERIFY(f.dsArt_pret->locate("moneda", "EUR"));
    f.dsArt_pret->edit();
    f.dsArt_pret->setValue("curs_nou", 6.0);
    f.cxButton1Click();
    QCOMPARE(m_fx.dialogs().messages(), QStringList{"Apasati commit sau rollback inainte de actualizare"});
    QCOMPARE(m_fx.column("select pret_vanz_lei from articol where articol = 'Laptop Nordica 15'"),
             QStringList{"2985.9"});
    // Gives up the pending edit so that the window is closed without an unsaved row.
    f.dsArt_pret->cancel();
    f.close();
}

// The currencies come from the articles alone. The refused insert must also leave the dataset
// browsing, with its two rows intact.
void TestFrmArticolActPret::nuSeAdaugaMonedeDeMana()
{
    Tfrmarticol_act_pret& f = fereastra();
    QVERIFY_THROWS_EXCEPTION(db::Abort, f.dsArt_pret->insert());
    QCOMPARE(f.dsArt_pret->state(), db::Dataset::Browse);
    QCOMPARE(f.dsArt_pret->recordCount(), 2);
    f.close();
}

// temp_art is a PostgreSQL temporary table, so each session has its own under the same name. The
// test re-prices from two sessions and checks that neither picks up the other's rates.
void TestFrmArticolActPret::tabelaDeLucruEsteASesiunii()
{
    Tfrmarticol_act_pret& f = fereastra();
    cursNou(f, "EUR", 5.0);

    // another user re-prices at the same time in a session of their own
    auto alt = m_fx.database().connect();
    alt->execRaw("create temp table temp_art as select 'EUR'::varchar(3) as moneda, 4.9::float8 as curs_vechi, "
                 "6.0::float8 as curs_nou");
    // The function works on the calling session's temp_art. The result 2 matches the two EUR
    // articles, and 600 EUR x 6.0 gives the 3600 below.
    QCOMPARE(alt->scalar("select o_gen_actualizare_articol_pret_mon()").toInt(), 2);
    QCOMPARE(m_fx.column("select pret_vanz_lei from articol where articol = 'Laptop Nordica 15'"), QStringList{"3600"});

    // this window still sees its own rates
    f.dsArt_pret->refresh();
    QVERIFY(f.dsArt_pret->locate("moneda", "EUR"));
    QCOMPARE(f.dsArt_pret->field("curs_nou").asDouble(), 5.0);
    // Applies this window's 5.0 over the other user's prices: 600 x 5.0 = 3000.
    f.cxButton1Click();
    QCOMPARE(m_fx.column("select pret_vanz_lei from articol where articol = 'Laptop Nordica 15'"), QStringList{"3000"});

    // closing drops the table; opening again builds it afresh
    f.close();
    // Must be asked on the application's own connection, since pg_temp means the temporary tables
    // of the session that asks. to_regclass gives NULL for a table that does not exist.
    QVERIFY(core::dmYRK->pgConn->scalar("select to_regclass('pg_temp.temp_art')::text").isNull());
    Tfrmarticol_act_pret& din_nou = fereastra();
    QVERIFY(din_nou.dsArt_pret->locate("moneda", "EUR"));
    QVERIFY(din_nou.dsArt_pret->field("curs_nou").isNull());
    // The old rate is taken from the articles again, so it is now the 5.0 applied a moment ago.
    QCOMPARE(din_nou.dsArt_pret->field("curs_vechi").asDouble(), 5.0);
    din_nou.close();
}

// ---------------------------------------------------------------------------

void TestFrmArticolActPret::istoriculPreturilorArticoluluiCurent()
{
    cautaSiMergiLa("Zarivo", "Cafea boabe Zarivo 1kg");
    auto* istoric = nomenclatures::nomenclatureForm("TfrmArticol_Istoric_Pret");
    istoric->show();
    QStringList randuri;
    db::Dataset* ds = istoric->dataset();
    for (ds->first(); !ds->eof(); ds->next())
        randuri << QStringLiteral("%1|%2|%3|%4")
                       .arg(ds->field("data_modif").asDateTime().toString(Qt::ISODate),
                            ds->field("pret_vanz_lei_ant").asString(), ds->field("pret_vanz_lei").asString(),
                            ds->field("emitent").asString());
    // Sorted here, so the test does not depend on the order in which the window lists the changes.
    randuri.sort();
    QCOMPARE(randuri, (QStringList{"2025-02-01T10:00:00|75|72|YRK", "2025-03-01T10:00:00|72|75|OPERATOR2"}));
    QVERIFY(ds->isReadOnly());
    istoric->close();
    // The dataset object outlives the close and is opened again by the next show, which is why ds
    // is still used below.
    QVERIFY(!ds->isOpen());

    // the list moved since the search: the window follows its current row
    cautaSiMergiLa("cafea", "Set cafea cadou");
    istoric->show();
    // The gift set has no logged price change, so rows left over from the coffee would show up
    // here.
    QCOMPARE(ds->recordCount(), 0);
    istoric->close();
}

void TestFrmArticolActPret::intrarileArticoluluiCurent_data()
{
    QTest::addColumn<QString>("articol");
    QTest::addColumn<QStringList>("intrari");
    QTest::addColumn<double>("sold");
    // Each receipt reads type, number, quantity, remaining stock and price. The expected footer is
    // the sum of the remaining stock, 4 + 5 = 9.
    QTest::newRow("two receipts") << "Set cafea cadou" << QStringList{"NIR|T1|10|4|70", "FactFI|T2|5|5|71"} << 9.0;
    QTest::newRow("no receipt") << "Ceai d'Orient 50g" << QStringList() << 0.0;
}

void TestFrmArticolActPret::intrarileArticoluluiCurent()
{
    QFETCH(QString, articol);
    QFETCH(QStringList, intrari);
    QFETCH(double, sold);
    // Writes four document headers for the positions below. Only T1 and T2 should be listed;
    // counting the DVI as well would bring the footer to 12.
    m_fx.exec(
        "insert into doc (data_doc, tip_doc, nr_doc) values (date '2025-02-01', 'NIR', 'T1'), "
        "(date '2025-02-02', 'FactFI', 'T2'), (date '2025-02-03', 'DVI', 'T3'), (date '2025-02-04', 'NIR', 'T4')");
    // a document type that brings nothing into stock, and a return, do not count
    m_fx.exec("insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, cant, cant_sold, pret) values "
              "(date '2025-02-01', 'NIR', 'T1', 1, 'Set cafea cadou', 10, 4, 70), "
              "(date '2025-02-02', 'FactFI', 'T2', 1, 'Set cafea cadou', 5, 5, 71), "
              "(date '2025-02-03', 'DVI', 'T3', 1, 'Set cafea cadou', 3, 3, 72), "
              "(date '2025-02-04', 'NIR', 'T4', 1, 'Set cafea cadou', -2, 0, 70)");
    // The full name serves as the search text too, so the list ends up on exactly that article.
    cautaSiMergiLa(articol, articol);
    auto* f = nomenclatures::nomenclatureForm("TfrmArticolIntrari");
    f->show();
    db::Dataset* ds = f->dataset();
    QStringList randuri;
    for (ds->first(); !ds->eof(); ds->next())
        randuri << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(ds->field("tip_doc").asString(), ds->field("nr_doc").asString(),
                            ds->field("cant").asString(), ds->field("cant_sold").asString(),
                            ds->field("pret").asString());
    randuri.sort();
    QStringList asteptate = intrari;
    asteptate.sort();
    QCOMPARE(randuri, asteptate);
    // The total is taken from the grid's footer, not added up from the rows, so the figure the
    // user sees is what is checked.
    QCOMPARE(f->grid()->model()->footerValue(f->grid()->columnOfField("cant_sold")).toDouble(), sold);
    f->close();
    QVERIFY(!ds->isOpen());
}

YRK_TEST_MAIN(TestFrmArticolActPret)
#include "tst_frmarticol_act_pret.moc"
