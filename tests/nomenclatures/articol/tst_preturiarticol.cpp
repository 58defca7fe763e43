// The price chain of an article: rounding, the rules run when a price box is
// left, "&Calcul", and the lei price of a partner's price.

#include "nomenclatures/articol/preturiarticol.h"
#include "platform/db/error.h"

#include <QRegularExpression>
#include <QTest>

using namespace yrk::nomenclatures::articol;

// Lets the QTest data table store the enum in a column: addColumn<CampPret> and the matching
// QFETCH in regulaLaIesire go through Qt's meta-type system.
Q_DECLARE_METATYPE(CampPret)

namespace {

// "pfa_l=10 a=25 rl=" style: the named columns filled (an empty value leaves
// the column empty), every other column empty.
void aplica(PreturiArticol& p, const QString& text)
{
    // Blanks separate the columns, so a value can't contain one. An empty text gives no parts and
    // leaves p as it was, which is how a row says that nothing changes.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString name = part.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign. "rl=" gives an empty value, which becomes
        // nullopt and clears the column instead of setting it to 0.
        const QString value = part.section(QLatin1Char('='), 1);
        // Both conversions run before the column is known, and only the one that fits the column
        // is used. A date converts to a useless 0 here and is parsed again in its own branch. A
        // rounding written with decimals would fail toInt and be stored as 0, so rl and rm must be
        // whole numbers.
        const std::optional<double> d = value.isEmpty() ? std::nullopt : std::optional<double>(value.toDouble());
        const std::optional<int> i = value.isEmpty() ? std::nullopt : std::optional<int>(value.toInt());
        // A name that no branch takes ends in qFatal, which aborts the run, so a mistyped column
        // in a test row can't pass as "unchanged".
        if (name == QLatin1String("pi_l"))
            p.pretIntrareLei = d;
        else if (name == QLatin1String("pi_m"))
            p.pretIntrareMon = d;
        else if (name == QLatin1String("pfa_l"))
            p.pretFaraAdaosLei = d;
        else if (name == QLatin1String("pfa_m"))
            p.pretFaraAdaosMon = d;
        else if (name == QLatin1String("a"))
            p.procAdaos = d;
        else if (name == QLatin1String("pv_l"))
            p.pretVanzLei = d;
        else if (name == QLatin1String("pv_m"))
            p.pretVanzMon = d;
        else if (name == QLatin1String("c"))
            p.cursDeSchimb = d;
        else if (name == QLatin1String("rl"))
            p.rotunjireLei = i;
        else if (name == QLatin1String("rm"))
            p.rotunjireMon = i;
        else if (name == QLatin1String("data"))
            p.dataPret = value.isEmpty() ? std::nullopt : std::optional<QDate>(QDate::fromString(value, Qt::ISODate));
        else
            qFatal("unknown column %s", qPrintable(name));
    }
}

// Starts from a default record, so the columns that the text doesn't name stay empty: "pfa_l=10
// a=25" fills two columns.
PreturiArticol din(const QString& text)
{
    PreturiArticol p;
    aplica(p, text);
    return p;
}

// 17 significant digits are enough to tell any two different doubles apart, so comparing these
// texts is exact, while QCOMPARE on doubles allows a small relative difference. A result must be
// the very double that the expected number parses to.
QString text(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
}
// An empty column prints as "-" and so stays distinct from a stored 0. The rules treat the two
// differently, for example an empty rounding and a rounding of 0.
QString text(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

// Writes the whole record as one line, so a single QCOMPARE also catches a change in a column the
// test row doesn't mention, and a failure prints all the columns side by side.
QString descrie(const PreturiArticol& p)
{
    // The first arg call fills the nine lowest markers, %1 to %9, and the second fills %10 and
    // %11. A new column needs its marker and its argument at the same place in the order.
    return QStringLiteral("pi_l=%1 pi_m=%2 pfa_l=%3 pfa_m=%4 a=%5 pv_l=%6 pv_m=%7 c=%8 rl=%9 rm=%10 data=%11")
        .arg(text(p.pretIntrareLei), text(p.pretIntrareMon), text(p.pretFaraAdaosLei), text(p.pretFaraAdaosMon),
             text(p.procAdaos), text(p.pretVanzLei), text(p.pretVanzMon), text(p.cursDeSchimb), text(p.rotunjireLei))
        .arg(text(p.rotunjireMon), p.dataPret ? p.dataPret->toString(Qt::ISODate) : QStringLiteral("-"));
}

// The day handed to calcul. The expected date 2024-03-15 in the rows of
// calculDinPretulDeIntrare_data must stay equal to it.
const QDate kAzi(2024, 3, 15);

} // namespace

// QtTest pairs the slots by name: it calls the slot ending in _data first to build the table, then
// runs the slot without the suffix once for each row.
class TestPreturiArticol : public QObject {
    Q_OBJECT

private slots:
    void rotunjireLaCifre_data();
    void rotunjireLaCifre();
    void rotunjireRefuzaCifreInAfaraIntervalului_data();
    void rotunjireRefuzaCifreInAfaraIntervalului();

    void regulaLaIesire_data();
    void regulaLaIesire();

    void calculDinPretulDeIntrare_data();
    void calculDinPretulDeIntrare();

    void pretInLeiLaPartener_data();
    void pretInLeiLaPartener();
};

// The tie values are exact in binary, so they lie truly halfway and the even neighbour decides:
// 12.5 goes to 12 and 13.5 to 14. A decimal such as 1.005 has no exact double and would not test a
// tie.
void TestPreturiArticol::rotunjireLaCifre_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");

    QTest::newRow("half down to even") << 12.5 << 0 << 12.0;
    QTest::newRow("half up to even") << 13.5 << 0 << 14.0;
    // 937.5 hundredths lie between 937 and 938; the even one gives 9.38.
    QTest::newRow("9.375 at 2 decimals") << 9.375 << 2 << 9.38;
    // Paired with the next row: 12.5 hundredths go down to 12 and 37.5 go up to 38. Plain rounding
    // half up would give 0.13 here, so this row tells the two methods apart.
    QTest::newRow("0.125 at 2 decimals") << 0.125 << 2 << 0.12;
    QTest::newRow("0.375 at 2 decimals") << 0.375 << 2 << 0.38;
    QTest::newRow("not a half") << 11.44 << 0 << 11.0;
    // -2.5 lies between -3 and -2, and -2 is the even one.
    QTest::newRow("negative half to even") << -2.5 << 0 << -2.0;
    // Negative digits round to the left of the decimal point: 1234 is 123.4 tens, which gives 123
    // tens or 1230.
    QTest::newRow("negative digits: tens") << 1234.0 << -1 << 1230.0;
    // 1250 is 12.5 hundreds, again a tie, and the even 12 gives 1200.
    QTest::newRow("negative digits: half hundred to even") << 1250.0 << -2 << 1200.0;
    QTest::newRow("more decimals than the value has") << 49.0 << 4 << 49.0;
    QTest::newRow("upper limit 20") << 1.5 << 20 << 1.5;
    // Both limits are accepted values. At -20 the unit is 1e20, so 1.5 rounds to nothing.
    QTest::newRow("lower limit -20") << 1.5 << -20 << 0.0;
}

void TestPreturiArticol::rotunjireLaCifre()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    // QCOMPARE on doubles is relative, so the row that expects 0.0 passes only with an exact zero.
    QCOMPARE(rotunjire(x, n), expected);
}

// 21 and -21 are the first values beyond the limits that rotunjireLaCifre accepts.
void TestPreturiArticol::rotunjireRefuzaCifreInAfaraIntervalului_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("21") << 21;
    QTest::newRow("-21") << -21;
    QTest::newRow("large") << 1000;
}

void TestPreturiArticol::rotunjireRefuzaCifreInAfaraIntervalului()
{
    QFETCH(int, n);
    try {
        // Must throw. QFAIL is reached only when the call returns normally, and it makes the test
        // function return without passing through the catch below.
        rotunjire(10.0, n);
        QFAIL("rounding accepted digits outside -20..20");
    } catch (const yrk::db::UserError& e) {
        QCOMPARE(e.message(), QStringLiteral("Invalid argument"));
    }
}

// Each row gives the record before, the box being left, the columns that may change and the
// message. A column missing from the third text must keep its value, also when the rule throws.
// The markup is added to the base price: 10 with 25% gives 12.5.
void TestPreturiArticol::regulaLaIesire_data()
{
    QTest::addColumn<QString>("inainte");
    QTest::addColumn<CampPret>("camp");
    QTest::addColumn<QString>("schimbari"); // columns that change, on top of `inainte`
    QTest::addColumn<QString>("eroare");

    // leaving the markup (or the price group)
    QTest::newRow("markup, lei article") << "pfa_l=10 a=25" << CampPret::ProcAdaos << "pv_l=12.5"
                                         << "";
    QTest::newRow("price group, same rule") << "pfa_l=10 a=25" << CampPret::GrArticolPret << "pv_l=12.5"
                                            << "";
    // Both base prices are filled. The lei one alone would give 10 + 10% = 11, but the currency
    // price wins: 3 + 10% = 3.3, and 3.3 * 5 = 16.5.
    QTest::newRow("markup, currency article: lei price from currency")
        << "pfa_l=10 pfa_m=3 a=10 c=5" << CampPret::ProcAdaos << "pv_m=3.3 pv_l=16.5"
        << "";
    // 10.4 + 10% = 11.44 keeps its decimals, and with no rate the lei price is the same number.
    // Leaving the base price box with the same empty rounding gives 11, as a row further down
    // shows.
    QTest::newRow("markup, empty currency rounding counts as 2")
        << "pfa_m=10.4 a=10" << CampPret::ProcAdaos << "pv_m=11.44 pv_l=11.44"
        << "";
    // No base price is filled, so the currency sale price stays 12 and is only converted, with a
    // rate of 0 taken as 1.
    QTest::newRow("markup, rate 0 converts at 1") << "pv_m=12 a=20 c=0" << CampPret::ProcAdaos << "pv_l=12"
                                                  << "";
    // An empty markup stops the whole rule, so even the filled currency sale price isn't converted
    // to lei.
    QTest::newRow("markup empty: nothing") << "pfa_l=10 pfa_m=3 pv_m=4" << CampPret::ProcAdaos << ""
                                           << "";
    // The lei step comes first and throws, so the currency sale price is not reached either.
    QTest::newRow("markup, lei digits out of range: nothing changes")
        << "pfa_l=10 pfa_m=3 a=10 rl=21" << CampPret::ProcAdaos << ""
        << "Invalid argument";
    // The lei price 12.5 is written before the currency step throws. The rule works on the record
    // in place and doesn't undo a finished step.
    QTest::newRow("markup, currency digits out of range: the lei step stays")
        << "pfa_l=10 pfa_m=3 a=25 rm=-21" << CampPret::ProcAdaos << "pv_l=12.5"
        << "Invalid argument";

    // leaving the lei rounding
    QTest::newRow("lei rounding 0: half to even") << "pfa_l=10 a=25 rl=0" << CampPret::RotunjireLei << "pv_l=12"
                                                  << "";
    // A markup of 0 is a value, unlike an empty one: the price stays 1234 and is then rounded to
    // tens.
    QTest::newRow("lei rounding -1") << "pfa_l=1234 a=0 rl=-1" << CampPret::RotunjireLei << "pv_l=1230"
                                     << "";
    QTest::newRow("lei rounding, no markup: nothing") << "pfa_l=10 pv_l=3" << CampPret::RotunjireLei << ""
                                                      << "";

    // leaving the lei sale price: the markup is taken off the sale price
    QTest::newRow("lei sale price 12.50 at 25%") << "pv_l=12.5 a=25" << CampPret::PretVanzLei << "pfa_l=9.38"
                                                 << "";
    // The row above takes the percentage off the sale price: 12.5 * 0.75 = 9.375, rounded to 9.38.
    // That is not the inverse of adding the markup, which would give back 10.
    QTest::newRow("lei sale price, no markup: nothing") << "pv_l=12.5" << CampPret::PretVanzLei << ""
                                                        << "";

    // leaving the currency price before markup: empty rounding = whole units
    QTest::newRow("currency base price, empty rounding") << "pfa_m=10.4 a=10" << CampPret::PretFaraAdaosMon << "pv_m=11"
                                                         << "";
    QTest::newRow("currency base price, rounding 2")
        << "pfa_m=10.4 a=10 rm=2" << CampPret::PretFaraAdaosMon << "pv_m=11.44"
        << "";
    // The sale price becomes 11 and a rate of 5 is filled, yet the lei price stays 1: this box
    // doesn't convert.
    QTest::newRow("currency base price leaves the lei price")
        << "pfa_m=10 a=10 c=5 pv_l=1" << CampPret::PretFaraAdaosMon << "pv_m=11"
        << "";

    // leaving the currency sale price
    QTest::newRow("currency sale price, rate empty") << "pv_m=12 a=20" << CampPret::PretVanzMon << "pfa_m=9.6 pv_l=12"
                                                     << "";
    QTest::newRow("currency sale price, rate 0") << "pv_m=12 a=20 c=0" << CampPret::PretVanzMon << "pfa_m=9.6 pv_l=12"
                                                 << "";
    // The lei price comes from the sale price, 12 * 4.9 = 58.8, and not from the base price of 9.6
    // worked out in the same step.
    QTest::newRow("currency sale price, rate 4.9")
        << "pv_m=12 a=20 c=4.9" << CampPret::PretVanzMon << "pfa_m=9.6 pv_l=58.8"
        << "";
    // The base price is stored before the lei price is rounded, so it survives the error.
    QTest::newRow("currency sale price, lei digits out of range: base price stays")
        << "pv_m=12 a=20 c=4.9 rl=-30" << CampPret::PretVanzMon << "pfa_m=9.6"
        << "Invalid argument";

    // leaving the rate: needs the markup although it does not use it
    QTest::newRow("rate") << "pv_m=10 a=5 c=4.97" << CampPret::CursDeSchimb << "pv_l=49.7"
                          << "";
    QTest::newRow("rate, no markup: nothing") << "pv_m=10 c=4.97" << CampPret::CursDeSchimb << ""
                                              << "";

    // Enough columns are filled for the other rules to compute something, so an unchanged record
    // shows that none of them ran.
    QTest::newRow("other boxes: nothing") << "pi_l=10 pfa_l=10 a=25 pv_m=3" << CampPret::Altul << ""
                                          << "";
}

void TestPreturiArticol::regulaLaIesire()
{
    QFETCH(QString, inainte);
    QFETCH(CampPret, camp);
    QFETCH(QString, schimbari);
    QFETCH(QString, eroare);

    PreturiArticol p = din(inainte);
    // Copied before the rule runs, so the columns not listed in the row are expected to keep their
    // old values.
    PreturiArticol expected = p;
    aplica(expected, schimbari);

    QString mesaj;
    try {
        laIesire(p, camp);
    } catch (const yrk::db::UserError& e) {
        // Only UserError is turned into text; another exception type would escape and fail the
        // run. With no exception the message stays empty, which is what rows without an error
        // expect.
        mesaj = e.message();
    }
    QCOMPARE(mesaj, eroare);
    // Compared after an error as well, which pins down how far the rule got before it threw.
    QCOMPARE(descrie(p), descrie(expected));
}

// Two columns change in nearly all rows besides the prices: empty roundings are stored as 2, and
// the price date becomes the day passed in.
void TestPreturiArticol::calculDinPretulDeIntrare_data()
{
    QTest::addColumn<QString>("inainte");
    QTest::addColumn<QString>("schimbari");
    QTest::addColumn<QString>("eroare");

    QTest::newRow("lei article, digits stored") << "pi_l=10 a=25"
                                                << "rl=2 rm=2 pv_l=12.5 data=2024-03-15"
                                                << "";
    // The currency sale price would convert to 10 * 5 = 50, but the lei entry price takes over: 20
    // + 10% = 22.
    QTest::newRow("lei article, entry price replaces the currency conversion") << "pi_l=20 a=10 pv_m=10 c=5"
                                                                               << "rl=2 rm=2 pv_l=22 data=2024-03-15"
                                                                               << "";
    // Here 10 * 0 = 0 replaces the old 7, whereas the rules run on leaving a box take a rate of 0
    // as 1.
    QTest::newRow("lei article, rate 0 is used as it is") << "pv_m=10 c=0 pv_l=7"
                                                          << "rl=2 rm=2 pv_l=0 data=2024-03-15"
                                                          << "";
    // Only the empty rounding gets its default; the stored 1 remains and leaves 12.5 unchanged.
    // The sale price is built from the entry price of 10, not from the 1 before markup.
    QTest::newRow("lei article keeps the price before markup") << "pi_l=10 a=25 pfa_l=1 rl=1"
                                                               << "rm=2 pv_l=12.5 data=2024-03-15"
                                                               << "";
    // The markup goes on the currency entry price, 10 + 20% = 12, while the lei entry price is the
    // plain conversion 10 * 4.9 = 49.
    QTest::newRow("currency article: currency sale price and lei entry price, lei sale price untouched")
        << "pi_m=10 a=20 c=4.9 rl=2 rm=2 pv_l=7"
        << "pv_m=12 pi_l=49 data=2024-03-15"
        << "";
    // Without a markup there is no sale price and without a rate no lei entry price; a missing
    // rate isn't taken as 1 here. The defaults and the date are stored all the same.
    QTest::newRow("currency article without markup or rate") << "pi_m=10"
                                                             << "rl=2 rm=2 data=2024-03-15"
                                                             << "";
    // The missing currency rounding is stored before the error, but the date isn't, so the date
    // must be set after the computing.
    QTest::newRow("digits out of range: defaults stored, nothing computed") << "pi_l=10 a=25 rl=30"
                                                                            << "rm=2"
                                                                            << "Invalid argument";
}

void TestPreturiArticol::calculDinPretulDeIntrare()
{
    QFETCH(QString, inainte);
    QFETCH(QString, schimbari);
    QFETCH(QString, eroare);

    PreturiArticol p = din(inainte);
    PreturiArticol expected = p;
    aplica(expected, schimbari);

    QString mesaj;
    try {
        calcul(p, kAzi);
    } catch (const yrk::db::UserError& e) {
        mesaj = e.message();
    }
    QCOMPARE(mesaj, eroare);
    QCOMPARE(descrie(p), descrie(expected));
}

// The lei price is rounded to hundredths with ties to even: 0.25 * 0.5 = 0.125 gives 0.12, and 495
// * 4.9765 = 2463.3675 gives 2463.37.
void TestPreturiArticol::pretInLeiLaPartener_data()
{
    QTest::addColumn<double>("pret");
    QTest::addColumn<QString>("moneda");
    QTest::addColumn<double>("curs");
    QTest::addColumn<double>("expected");

    QTest::newRow("Lei 0.125 to the even hundredth") << 0.125 << "Lei" << 1.0 << 0.12;
    QTest::newRow("Lei 0.375 to the even hundredth") << 0.375 << "Lei" << 1.0 << 0.38;
    // Using the rate would give 49; for "Lei" the price passes through and is only rounded.
    QTest::newRow("Lei ignores the rate") << 10.0 << "Lei" << 4.9 << 10.0;
    QTest::newRow("EUR 0.25 at 0.5") << 0.25 << "EUR" << 0.5 << 0.12;
    QTest::newRow("EUR 495 at 4.9765") << 495.0 << "EUR" << 4.9765 << 2463.37;
}

void TestPreturiArticol::pretInLeiLaPartener()
{
    QFETCH(double, pret);
    QFETCH(QString, moneda);
    QFETCH(double, curs);
    QFETCH(double, expected);
    QCOMPARE(pretInLei(pret, moneda, curs), expected);
}

// Runs without a GUI application, which is enough because these tests create no widgets.
QTEST_GUILESS_MAIN(TestPreturiArticol)
#include "tst_preturiarticol.moc"
