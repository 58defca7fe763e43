// The arithmetic of an internal supplier invoice: rest to pay, the
// totals record against the position sums, the price from a line value.

#include "invoices/invoicetotals.h"

#include <QTest>

using namespace yrk::invoices;

// Checks the invoice arithmetic on plain figures, with neither a database nor a window. A method
// ending in _data fills a table, and the test of the same name runs once for each of its rows: it
// copies the figures into the records or arguments of the function under test and compares the
// outcome with the row's expected columns. The day count has no table and checks its dates
// directly. No fields are shared between the tests, so a row can be added or run by itself.
class TstInvoiceTotals : public QObject {
    Q_OBJECT
private slots:
    void restDePlata_data();
    void restDePlata();
    void totalsAgainstPositionSums_data();
    void totalsAgainstPositionSums();
    void pretDinValPoz_data();
    void pretDinValPoz();
    void zileIntre();
};

void TstInvoiceTotals::restDePlata_data()
{
    QTest::addColumn<double>("nedatorat"); // the VAT charged in reverse, as the database says it
    QTest::addColumn<double>("valMon");
    QTest::addColumn<double>("valMonTva");
    QTest::addColumn<double>("pl");
    QTest::addColumn<double>("inc");
    QTest::addColumn<double>("plPreviz");
    QTest::addColumn<double>("incPreviz");
    QTest::addColumn<double>("diminNegru");
    QTest::addColumn<double>("diminRosu");
    // The rows fit rest = valMon - nedatorat - pl + inc - plPreviz + incPreviz - diminNegru +
    // diminRosu.
    QTest::addColumn<double>("rest");

    // 1190 - 190 = 1000. The next row carries the same valMonTva with nedatorat 0 and owes 1190,
    // so it is nedatorat that lowers the rest, not the VAT itself.
    QTest::newRow("reverse charge owes no VAT")
        << 190.0 << 1190.0 << 190.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1000.0;
    QTest::newRow("VAT owed to the supplier")
        << 0.0 << 1190.0 << 190.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1190.0;
    // 1000 - 700 + 50 = 350: a payment lowers the rest, a collection raises it again.
    QTest::newRow("payments and collections")
        << 0.0 << 1000.0 << 0.0 << 700.0 << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 350.0;
    QTest::newRow("scheduled amounts count")
        << 0.0 << 1000.0 << 0.0 << 0.0 << 0.0 << 300.0 << 20.0 << 0.0 << 0.0 << 720.0;
    QTest::newRow("black reduction lowers, red raises")
        << 0.0 << 1000.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 119.0 << 0.0 << 881.0;
    // -119 + 119 = 0. QCOMPARE's tolerance for doubles is relative, so an expected zero has to be
    // met exactly.
    QTest::newRow("a red document is settled by its reduction")
        << 0.0 << -119.0 << -19.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 119.0 << 0.0;
    QTest::newRow("reverse charge paid without its VAT")
        << 19.0 << 119.0 << 19.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TstInvoiceTotals::restDePlata()
{
    yrk::docbase::InvoiceFigures h;
    // QFETCH declares a local under the column's name, so name and type must match the addColumn
    // call.
    QFETCH(double, nedatorat);
    h.tvaNedatorata = nedatorat;
    QFETCH(double, valMon);
    QFETCH(double, valMonTva);
    QFETCH(double, pl);
    QFETCH(double, inc);
    QFETCH(double, plPreviz);
    QFETCH(double, incPreviz);
    QFETCH(double, diminNegru);
    QFETCH(double, diminRosu);
    QFETCH(double, rest);
    h.valMon = valMon;
    h.valMonTva = valMonTva;
    h.valMonPl = pl;
    h.valMonInc = inc;
    h.valMonPlPreviz = plPreviz;
    h.valMonIncPreviz = incPreviz;
    h.valMonDiminNegru = diminNegru;
    h.valMonDiminRosu = diminRosu;
    QCOMPARE(yrk::docbase::restDePlata(h), rest);
    // With empty position sums the totals record must give the same rest, which ties it to the
    // header's figures alone.
    QCOMPARE(calcValFact(h, {}).valRest, rest);
}

void TstInvoiceTotals::totalsAgainstPositionSums_data()
{
    QTest::addColumn<double>("valMon");
    QTest::addColumn<double>("valMonTva");
    QTest::addColumn<double>("valMonMarfa");
    QTest::addColumn<double>("docSum");
    QTest::addColumn<double>("tvaSum");
    QTest::addColumn<double>("marfaSum");
    QTest::addColumn<double>("difDoc");
    QTest::addColumn<double>("difTva");
    QTest::addColumn<double>("difMarfa");
    QTest::addColumn<bool>("typed"); // the header's total typed, not its lines'

    QTest::newRow("stated equals computed")
        << 178.5 << 28.5 << 150.0 << 178.5 << 28.5 << 150.0 << 0.0 << 0.0 << 0.0 << true;
    // Differences are stated minus computed: 178.5 - 150 = 28.5 for the document and 28.5 - 0 for
    // the VAT.
    QTest::newRow("EU partner: no VAT computed")
        << 178.5 << 28.5 << 150.0 << 150.0 << 0.0 << 150.0 << 28.5 << 28.5 << 0.0 << true;
    QTest::newRow("no positions: differences are the stated values")
        << 119.0 << 19.0 << 100.0 << 0.0 << 0.0 << 0.0 << 119.0 << 19.0 << 100.0 << true;
    QTest::newRow("supplier stated less")
        << 100.0 << 0.0 << 100.0 << 100.01 << 0.0 << 100.01 << -0.01 << 0.0 << -0.01 << true;
    // 24 x 1.55 at 9%: the header owes its lines (40.55) but shows no total,
    // and the clerk sees all of it missing
    QTest::newRow("no total typed: owed as its lines, the lines the difference")
        << 40.55 << 0.0 << 0.0 << 40.55 << 3.35 << 37.2 << -40.55 << -3.35 << -37.2 << false;
}

void TstInvoiceTotals::totalsAgainstPositionSums()
{
    QFETCH(double, valMon);
    QFETCH(double, valMonTva);
    QFETCH(double, valMonMarfa);
    QFETCH(double, docSum);
    QFETCH(double, tvaSum);
    QFETCH(double, marfaSum);
    QFETCH(bool, typed);
    yrk::docbase::InvoiceFigures h;
    h.valMon = valMon;
    // An untyped total is 0 while valMon keeps the amount owed. In the last row the document
    // difference is therefore 0 - 40.55 = -40.55; taken from valMon it would be 0.
    h.valMonTastat = typed ? valMon : 0.0;
    h.valMonTva = valMonTva;
    h.valMonMarfa = valMonMarfa;
    PositionSums s;
    s.docSum = docSum;
    s.tvaSum = tvaSum;
    s.marfaSum = marfaSum;
    const Totals t = calcValFact(h, s);
    QTEST(t.difDocCalc, "difDoc");
    QTEST(t.difTvaCalc, "difTva");
    QTEST(t.difMarfaCalc, "difMarfa");
}

void TstInvoiceTotals::pretDinValPoz_data()
{
    QTest::addColumn<double>("valPoz");
    QTest::addColumn<double>("cant");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("pret");

    // The price is the line value over the quantity at five decimals: 100 / 3 gives 33.33333.
    QTest::newRow("100 for 3") << 100.0 << 3.0 << true << 33.33333;
    QTest::newRow("200 for 3") << 200.0 << 3.0 << true << 66.66667;
    // 1/64 and 3/64 are exact halves at the fifth decimal
    QTest::newRow("half goes to even, down") << 0.03125 << 2.0 << true << 0.01562;
    // 0.046875 / 1 is 4687.5 units of the fifth decimal, and the even neighbour is 4688. Rounding
    // halves up would give the same, so the row before is the one that tells the two rules apart.
    QTest::newRow("half goes to even, up") << 0.046875 << 1.0 << true << 0.04688;
    QTest::newRow("negative quantity") << 100.0 << -3.0 << true << -33.33333;
    // A false in "changes" goes with the 0 that pret holds before the call.
    QTest::newRow("zero quantity leaves the price") << 100.0 << 0.0 << false << 0.0;
    QTest::newRow("zero value leaves the price") << 0.0 << 3.0 << false << 0.0;
}

void TstInvoiceTotals::pretDinValPoz()
{
    QFETCH(double, valPoz);
    QFETCH(double, cant);
    QFETCH(bool, changes);
    double pret = 0;
    QCOMPARE(yrk::invoices::pretDinValPoz(valPoz, cant, pret), changes);
    QTEST(pret, "pret");
    // 3 x 33.33333 is 99.99999, so the rounded price does not give back the 100 typed.
    if (changes && valPoz == 100.0 && cant == 3.0)
        QCOMPARE(cant * pret, 99.99999); // what the save writes back as the line value
}

void TstInvoiceTotals::zileIntre()
{
    // 2024 is a leap year: 29 days lead from 1 February to 1 March, and one more to the 2nd. The
    // swapped dates must give the same positive count, and an invalid date gives 0.
    QCOMPARE(yrk::invoices::zileIntre(QDate(2024, 2, 1), QDate(2024, 3, 2)), 30);
    QCOMPARE(yrk::invoices::zileIntre(QDate(2024, 3, 2), QDate(2024, 2, 1)), 30);
    QCOMPARE(yrk::invoices::zileIntre(QDate(), QDate(2024, 2, 1)), 0);
}

QTEST_GUILESS_MAIN(TstInvoiceTotals)
#include "tst_invoicetotals.moc"
