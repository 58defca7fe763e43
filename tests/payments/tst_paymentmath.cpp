// The amount in words of a receipt, and the rest to pay of an invoice.
#include "core/sumainlitere.h"
#include "docbase/resttopay.h"
#include "invoices/invoicetotals.h"
#include "payments/money.h"

#include <QTest>

using namespace yrk::payments;
using yrk::core::fncGrupInLitere;
using yrk::core::fncSumaInLitere;

// Qt Test runs each test slot once per row of its _data twin, and the slot fetches the cells by
// column name, so a renamed column has to change in both. The rows hold the expected results as
// literals, and the tested functions receive plain values or one filled InvoiceFigures.
class TstPaymentMath : public QObject {
    Q_OBJECT
private slots:
    void sumaInLitere_data();
    void sumaInLitere();
    void grupInLitere_data();
    void grupInLitere();
    void rest_data();
    void rest();
    void everyRestFromOneHeader_data();
    void everyRestFromOneHeader();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
};

// The words of a sum run together without spaces, followed by the currency, the cents as two
// digits and a percent sign. The rows go through the shapes of a three-digit group, then the
// thousands, millions and billions, then the rounding of the cents.
void TstPaymentMath::sumaInLitere_data()
{
    QTest::addColumn<double>("suma");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<QString>("text");
    QTest::newRow("unit") << 1.0 << "Lei"
                          << "unu Lei 00 %";
    QTest::newRow("tens with units") << 21.0 << "Lei"
                                     << "douazecisiunu Lei 00 %";
    QTest::newRow("tens joined to feminine") << 60.0 << "Lei"
                                             << "sasezeci Lei 00 %";
    QTest::newRow("twenty") << 20.0 << "Lei"
                            << "douazeci Lei 00 %";
    QTest::newRow("teen") << 15.0 << "Lei"
                          << "cinsprezece Lei 00 %";
    QTest::newRow("hundred and ten") << 110.0 << "Lei"
                                     << "osutazece Lei 00 %";
    // 125.50 splits into 125 and 50: osuta, douazeci, si and cinci join into one word, while the
    // cents stay digits.
    QTest::newRow("hundreds and cents") << 125.50 << "Lei"
                                        << "osutadouazecisicinci Lei 50 %";
    QTest::newRow("two hundred") << 200.0 << "EUR"
                                 << "douasute EUR 00 %";
    QTest::newRow("one thousand one") << 1001.0 << "Lei"
                                      << "omieunu Lei 00 %";
    QTest::newRow("thousands") << 2000.0 << "Lei"
                               << "doimii Lei 00 %";
    // Two is masculine when it stands alone before mii, as in doimii for 2000, but feminine after
    // the tens, so 22000 ends in douamii.
    QTest::newRow("feminine two in thousands") << 22000.0 << "Lei"
                                               << "douazecisidouamii Lei 00 %";
    QTest::newRow("teen thousands") << 112000.0 << "Lei"
                                    << "osutadoisprezecemii Lei 00 %";
    QTest::newRow("one million") << 1000000.0 << "Lei"
                                 << "unmilion Lei 00 %";
    QTest::newRow("millions") << 3000000.0 << "Lei"
                              << "treimilioane Lei 00 %";
    QTest::newRow("one billion") << 1000000000.0 << "Lei"
                                 << "unmiliard Lei 00 %";
    QTest::newRow("units group keeps masculine two") << 1002.0 << "Lei"
                                                     << "omiedoi Lei 00 %";
    // Zero whole units give no words, so the text starts with the space that stands before the
    // currency.
    QTest::newRow("zero units") << 0.07 << "Lei"
                                << " Lei 07 %";
    // 2.999 becomes 3.00 before it is split; splitting first would leave 2 whole units and 99.9
    // cents still to round.
    QTest::newRow("more decimals round to the cent first") << 2.999 << "Lei"
                                                           << "trei Lei 00 %";
    // 19.125 is exact in binary, so it is a true tie between 19.12 and 19.13, and 12 is the even
    // one.
    QTest::newRow("a tie of cents goes to the even cent") << 19.125 << "Lei"
                                                          << "nouasprezece Lei 12 %";
}

void TstPaymentMath::sumaInLitere()
{
    QFETCH(double, suma);
    QFETCH(QString, moneda);
    QFETCH(QString, text);
    QCOMPARE(fncSumaInLitere(suma, moneda), text);
}

// A group is three digits with its leading zeros, and ordin is its rank from the right: 1 for
// units, 2 for thousands, 3 for millions, 4 for billions.
void TstPaymentMath::grupInLitere_data()
{
    QTest::addColumn<QString>("grup");
    QTest::addColumn<int>("ordin");
    QTest::addColumn<QString>("text");
    // A group of zeros gives no scale word either; otherwise 1000000 would carry a word for its
    // empty thousands.
    QTest::newRow("empty group") << "000" << 3 << "";
    QTest::newRow("one thousand") << "001" << 2 << "omie";
    QTest::newRow("two millions") << "002" << 3 << "doimilioane";
    QTest::newRow("feminine two billions past twenty") << "122" << 4 << "osutadouazecisidouamiliarde";
    QTest::newRow("hundreds only") << "900" << 1 << "nouasute";
}

void TstPaymentMath::grupInLitere()
{
    QFETCH(QString, grup);
    QFETCH(int, ordin);
    QFETCH(QString, text);
    QCOMPARE(fncGrupInLitere(grup, ordin), text);
}

// The expected rest is valMon less the VAT not owed, less pl, plus inc, less negru, plus rosu. The
// tva column does not lower the rest by itself: the second row has 190 of VAT and still owes 1190.
void TstPaymentMath::rest_data()
{
    QTest::addColumn<double>("nedatorat"); // the VAT charged in reverse, as the database says it
    QTest::addColumn<double>("valMon");
    QTest::addColumn<double>("tva");
    QTest::addColumn<double>("pl");
    QTest::addColumn<double>("inc");
    QTest::addColumn<double>("negru");
    QTest::addColumn<double>("rosu");
    QTest::addColumn<double>("rest");
    QTest::newRow("reverse charge leaves out the VAT")
        << 190.0 << 1190.0 << 190.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1000.0;
    QTest::newRow("VAT owed to the supplier is paid") << 0.0 << 1190.0 << 190.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1190.0;
    QTest::newRow("paid in full") << 0.0 << 1190.0 << 190.0 << 1190.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // 1000 - 600 + 100 - 50 + 20 = 470.
    QTest::newRow("collected back and reduced") << 0.0 << 1000.0 << 0.0 << 600.0 << 100.0 << 50.0 << 20.0 << 470.0;
    // A negative rest is kept as it is, not cut to zero.
    QTest::newRow("red invoice") << 0.0 << -200.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << -200.0;
}

void TstPaymentMath::rest()
{
    yrk::docbase::InvoiceFigures f;
    QFETCH(double, nedatorat);
    f.tvaNedatorata = nedatorat;
    QFETCH(double, valMon);
    QFETCH(double, tva);
    QFETCH(double, pl);
    QFETCH(double, inc);
    QFETCH(double, negru);
    QFETCH(double, rosu);
    QFETCH(double, rest);
    f.valMon = valMon;
    f.valMonTva = tva;
    f.valMonPl = pl;
    f.valMonInc = inc;
    f.valMonDiminNegru = negru;
    f.valMonDiminRosu = rosu;
    // QCOMPARE compares doubles with a relative tolerance, so a row that expects 0.0 needs an
    // exact zero, which these whole amounts give.
    QCOMPARE(yrk::docbase::restNeachitat(f), rest);
    QCOMPARE(yrk::docbase::restPropus(f), rest);
    // A planned payment lowers the regularisation rest: the row with 470 gives 460 here.
    f.valMonPlPreviz = 10;
    QCOMPARE(yrk::docbase::restReglare(f), rest - 10);
}

// One header, every meaning of its rest: the payment menus (not yet paid),
// the editor and the lists (after the schedule), the generator's proposal
// (rounded to cents), the regularisation and an external invoice's rest, all
// from the one header the payment and invoice screens read.
void TstPaymentMath::everyRestFromOneHeader_data()
{
    QTest::addColumn<double>("nedatorat");
    QTest::addColumn<double>("plPreviz");
    QTest::addColumn<double>("incPreviz");
    QTest::addColumn<double>("neachitat");
    QTest::addColumn<double>("dePlata");
    QTest::addColumn<double>("propus");
    QTest::addColumn<double>("reglare");
    QTest::addColumn<double>("sold");
    // 1,190.004 Lei with 190 VAT, 300 paid, 50 collected, 100 black and 40
    // red reductions
    QTest::newRow("nothing scheduled") << 0.0 << 0.0 << 0.0 << 880.004 << 880.004 << 880.0 << 880.0 << 880.004;
    // dePlata is 880.004 - 200 + 30 = 710.004. reglare starts from the rounded 880 and takes off
    // just the planned payment, giving 680. The other three rests ignore both planned sums.
    QTest::newRow("a payment and a collection scheduled")
        << 0.0 << 200.0 << 30.0 << 880.004 << 710.004 << 880.0 << 680.0 << 880.004;
    // The 190 of VAT not owed lowers four of the rests, while sold stays at 880.004.
    QTest::newRow("reverse charge") << 190.0 << 200.0 << 30.0 << 690.004 << 520.004 << 690.0 << 490.0 << 880.004;
}

void TstPaymentMath::everyRestFromOneHeader()
{
    QFETCH(double, nedatorat);
    QFETCH(double, plPreviz);
    QFETCH(double, incPreviz);
    yrk::docbase::InvoiceFigures f;
    f.tvaNedatorata = nedatorat;
    // The extra 0.004 shows which rests are rounded to cents and which keep the raw figure.
    f.valMon = 1190.004;
    f.valMonTva = 190;
    f.valMonPl = 300;
    f.valMonInc = 50;
    f.valMonDiminNegru = 100;
    f.valMonDiminRosu = 40;
    f.valMonPlPreviz = plPreviz;
    f.valMonIncPreviz = incPreviz;
    QTEST(yrk::docbase::restNeachitat(f), "neachitat");
    QTEST(yrk::docbase::restDePlata(f), "dePlata");
    QTEST(yrk::docbase::restPropus(f), "propus");
    QTEST(yrk::docbase::restReglare(f), "reglare");
    QTEST(yrk::docbase::soldNeacoperit(f), "sold");

    // the invoice's totals record shows the same rest as the lists
    QTEST(yrk::invoices::calcValFact(f, {}).valRest, "dePlata");
}

void TstPaymentMath::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half down to even") << 0.125 << 0.12;
    // 13 is odd, so this tie goes up to 14, while the row above stays at the even 12. Rounding
    // halves up would pass here and fail there.
    QTest::newRow("half up to even") << 0.135 << 0.14;
    // 0.1251 lies past the half, so it goes to the nearest cent although 13 is odd.
    QTest::newRow("not a half") << 0.1251 << 0.13;
    QTest::newRow("negative half") << -0.125 << -0.12;
}

void TstPaymentMath::roundsHalvesToEven()
{
    QFETCH(double, x);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(x, 2), rounded);
}

QTEST_GUILESS_MAIN(TstPaymentMath)
#include "tst_paymentmath.moc"
