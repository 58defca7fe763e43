/*
 * Spells an amount in Romanian words. The amount is first rounded to whole hundredths and split
 * into an integer part and two decimals; the integer part is cut into groups of three digits, each
 * spelled by grup, with ordin adding the scale word to the upper three. The pieces are joined
 * without blanks.
 */
#include "sumainlitere.h"

#include <cmath>
#include <cstdint>

namespace yrk::invoices {

namespace {

const char* const kUnitati[] = {"", "unu", "doi", "trei", "patru", "cinci", "sase", "sapte", "opt", "noua"};
const char* const kSprezece[] = {"zece", "unsprezece", "doisprezece", "treisprezece", "paisprezece",
                                 "cincisprezece", "saisprezece", "saptesprezece", "optsprezece", "nouasprezece"};
// Entries 0 and 1 only keep the index equal to the tens digit; 10 to 19 come from kSprezece.
const char* const kZeci[] = {"", "", "douazeci", "treizeci", "patruzeci", "cincizeci", "saizeci", "saptezeci",
                             "optzeci", "nouazeci"};

// 1..999; feminine before "mii", "milioane", "miliarde" (una, doua, douasprezece).
QString grup(int n, bool feminin)
{
    QString s;
    const int sute = n / 100;
    const int rest = n % 100;
    if (sute == 1)
        s += QStringLiteral("osuta");
    else if (sute == 2)
        s += QStringLiteral("douasute");
    else if (sute > 2)
        s += QLatin1String(kUnitati[sute]) + QStringLiteral("sute");
    auto unitate = [feminin](int u) {
        if (feminin && u == 1)
            return QStringLiteral("una");
        if (feminin && u == 2)
            return QStringLiteral("doua");
        return QString::fromLatin1(kUnitati[u]);
    };
    if (rest >= 20) {
        s += QLatin1String(kZeci[rest / 10]);
        if (rest % 10)
            s += QStringLiteral("si") + unitate(rest % 10);
    } else if (rest >= 10) {
        s += (feminin && rest == 12) ? QStringLiteral("douasprezece") : QString::fromLatin1(kSprezece[rest - 10]);
    } else if (rest > 0) {
        s += unitate(rest);
    }
    return s;
}

// "douazeci de mii", "doua mii": "de" after 0 or 20 and more in the last two digits.
QString ordin(int n, const QString& unu, const QString& multe)
{
    if (n == 0)
        return {};
    if (n == 1)
        return unu;
    // The last two digits decide: 20 gives "douazecidemii", 100 gives "osutademii", but 101 gives
    // "osutaunamii".
    const int rest = n % 100;
    return grup(n, true) + ((rest == 0 || rest >= 20) ? QStringLiteral("de") : QString()) + multe;
}

} // namespace

QString ScrieSumaInLitere(double suma, const QString& moneda)
{
    const double absoluta = std::fabs(suma);
    // Rounding before the split lets decimals carry over: 0.999 becomes 100 hundredths, so 1 and
    // 00.
    std::int64_t bani = std::llround(absoluta * 100.0);
    const std::int64_t intreg = bani / 100;
    bani %= 100;
    QString litere;
    if (intreg >= 1000000000000LL) {
        litere = QString::number(intreg); // beyond the four groups: digits
    } else {
        // Below 10^12 this quotient is at most 999, as grup requires.
        const int miliarde = int(intreg / 1000000000);
        const int milioane = int(intreg / 1000000 % 1000);
        const int mii = int(intreg / 1000 % 1000);
        const int unitati = int(intreg % 1000);
        litere = ordin(miliarde, QStringLiteral("unmiliard"), QStringLiteral("miliarde"))
                 + ordin(milioane, QStringLiteral("unmilion"), QStringLiteral("milioane"))
                 + ordin(mii, QStringLiteral("omie"), QStringLiteral("mii")) + (unitati ? grup(unitati, false) : QString());
        if (litere.isEmpty())
            litere = QStringLiteral("zero");
    }
    // An amount that rounds to nothing, such as -0.004, gets no "minus".
    if (suma < 0 && (intreg > 0 || bani > 0))
        litere = QStringLiteral("minus") + litere;
    // Pads to two digits, so 5 prints as "05"; arg sees only its own literal, never the currency
    // text.
    return litere + u' ' + moneda + u' ' + QStringLiteral("%1").arg(bani, 2, 10, QLatin1Char('0')) + QStringLiteral(" %");
}

} // namespace yrk::invoices
