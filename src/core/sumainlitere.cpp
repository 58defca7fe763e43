/*
 * Turns an amount into one run of Romanian words followed by the currency and the cents. The
 * amount is rounded, its whole part becomes twelve zero-padded digits, and these are cut into four
 * groups of three, worded from billions down to units and joined without spaces. Each group is
 * worded separately from constant tables, so nothing is kept between calls. A group of zeros adds
 * nothing, not even its order word.
 */
#include "sumainlitere.h"

#include "helpers.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>

namespace yrk::core {

namespace {

// "cinsprezece" is the spoken form the receipts have always printed.
const std::array<const char*, 20> cUnitati = {"",
                                              "unu",
                                              "doi",
                                              "trei",
                                              "patru",
                                              "cinci",
                                              "sase",
                                              "sapte",
                                              "opt",
                                              "noua",
                                              "zece",
                                              "unsprezece",
                                              "doisprezece",
                                              "treisprezece",
                                              "paisprezece",
                                              "cinsprezece",
                                              "saisprezece",
                                              "saptisprezece",
                                              "optisprezece",
                                              "nouasprezece"};
// Differs from cUnitati only at 1 and 2. It words the hundreds and tens digits ("osuta",
// "douazeci").
const std::array<const char*, 20> cUnitatiFeminin = {"",
                                                     "o",
                                                     "doua",
                                                     "trei",
                                                     "patru",
                                                     "cinci",
                                                     "sase",
                                                     "sapte",
                                                     "opt",
                                                     "noua",
                                                     "zece",
                                                     "unsprezece",
                                                     "doisprezece",
                                                     "treisprezece",
                                                     "paisprezece",
                                                     "cinsprezece",
                                                     "saisprezece",
                                                     "saptisprezece",
                                                     "optisprezece",
                                                     "nouasprezece"};
// Indexed by `ordin` - 1; the empty first entry leaves the units group without an order word.
const std::array<const char*, 4> cOrdinePlural = {"", "mii", "milioane", "miliarde"};
const std::array<const char*, 4> cOrdineSingular = {"", "mie", "milion", "miliard"};

QString w(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

QString fncGrupInLitere(const QString& grup, int ordin)
{
    // Text that is not a number reads as 0 and gives no words, just like "000".
    const int n = grup.toInt();
    const int k = ordin;
    if (n == 0 || k < 1 || k > 4)
        return {};
    // One takes the singular order word: "unu", "omie", "unmilion", "unmiliard".
    if (n == 1) {
        if (k == 1)
            return QStringLiteral("unu");
        if (k == 2)
            return QStringLiteral("o") + w(cOrdineSingular[1]);
        return QStringLiteral("un") + w(cOrdineSingular[size_t(k - 1)]);
    }
    if (n < 20)
        return w(cUnitati[size_t(n)]) + w(cOrdinePlural[size_t(k - 1)]);

    // 125 splits into a = 1, b = 2, c = 5 and d = 25, worded "osuta" + "douazecisi" + "cinci".
    const int a = n / 100;
    const int b = (n / 10) % 10;
    const int c = n % 10;
    const int d = n % 100;
    QString sute = w(cUnitatiFeminin[size_t(a)]);
    if (a == 1)
        sute += QStringLiteral("suta");
    else if (a > 1)
        sute += QStringLiteral("sute");
    QString zeci;
    QString unitati;
    // Above the units group a final 2 turns feminine: 22 is "douazecisidoi" as units but
    // "douazecisidouamii" as thousands.
    const bool feminin = k != 1 && c == 2;
    if (d >= 20) {
        zeci = w(cUnitatiFeminin[size_t(b)]) + (c != 0 ? QStringLiteral("zecisi") : QStringLiteral("zeci"));
        unitati = feminin ? w(cUnitatiFeminin[size_t(c)]) : w(cUnitati[size_t(c)]);
    } else {
        // Below 20 the last two digits are a single table word, empty for 0, so 100 is just
        // "osuta". 12 sets the feminine flag too, but both tables agree there.
        unitati = feminin ? w(cUnitatiFeminin[size_t(d)]) : w(cUnitati[size_t(d)]);
    }
    return sute + zeci + unitati + w(cOrdinePlural[size_t(k - 1)]);
}

QString fncSumaInLitere(double suma, const QString& moneda)
{
    // The amount is rounded to cents first, so that 2.999 is written as three
    // Lei and no cents, never as two Lei and no cents.
    const double rotunjit = roundHalfEven(suma, 2);
    // The tiny addition keeps a value stored a hair under a whole number from being floored to the
    // one below.
    const auto intreg = static_cast<qint32>(std::floor(rotunjit + 1e-9));
    const QString cifre = QStringLiteral("%1").arg(intreg, 12, 10, QLatin1Char('0'));
    // That addition can leave the difference slightly negative; a minus sign would shift the two
    // characters cut out below.
    const double rest = std::max(0.0, rotunjit - intreg);
    // 0.5 prints as "0.50", and the two characters after the point are "50".
    const QString zecimale = QString::number(rest, 'f', 2).mid(2, 2);
    QString litere;
    // For 125 the digits are "000000000125": i = 1 takes the first three as order 4, i = 4 takes
    // "125" as order 1.
    for (int i = 1; i <= 4; ++i)
        litere += fncGrupInLitere(cifre.mid(3 * i - 3, 3), 5 - i);
    // With no whole part the words are empty and the text starts with the space: 0.50 gives " Lei
    // 50 %".
    return litere + u' ' + moneda + u' ' + zecimale + QStringLiteral(" %");
}

} // namespace yrk::core
