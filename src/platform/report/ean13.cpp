/*
 * Turns a digit string into the bar pattern of an EAN-13 code. ean13Digits normalises and
 * validates the input with ean13CheckDigit, and ean13Modules encodes only what it returns, so both
 * accept the same codes.
 */
#include "platform/report/ean13.h"

#include <algorithm>

namespace yrk::report {

namespace {

// Left-hand odd (L) codes; G is R mirrored, R is L inverted.
const char* const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which of the left six digits use G, by the first digit ('1' = G).
const char* const kParity[10] = {"000000", "001011", "001101", "001110", "010011",
                                 "011001", "011100", "010101", "010110", "011010"};

// Accepts ASCII 0 to 9 only, unlike QChar::isDigit, because callers subtract '0' and index tables
// with the result.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

QString inverted(const char* code)
{
    QString s = QString::fromLatin1(code);
    for (QChar& c : s)
        c = c == u'1' ? u'0' : u'1';
    return s;
}

} // namespace

int ean13CheckDigit(const QString& twelve)
{
    if (twelve.size() != 12 || !allDigits(twelve))
        return -1;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten. For 400638133393 the
    // sum is 20 + 3 * 23 = 89, which gives 1.
    return (10 - sum % 10) % 10;
}

QString ean13Digits(const QString& code)
{
    const QString c = code.trimmed();
    if (c.size() == 12 && allDigits(c))
        return c + QString::number(ean13CheckDigit(c));
    if (c.size() == 13 && allDigits(c) && ean13CheckDigit(c.left(12)) == c[12].unicode() - '0')
        return c;
    return {};
}

// The first digit gets no bars of its own; it selects the L and G mix of the next six. The length
// is 3 + 42 + 5 + 42 + 3 = 95.
QString ean13Modules(const QString& code)
{
    const QString d = ean13Digits(code);
    if (d.isEmpty())
        return {};
    const int first = d[0].unicode() - '0';
    QString m = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int digit = d[i].unicode() - '0';
        // Digit 0 is 0001101 in L, 1110010 inverted, and 0100111 once reversed.
        if (kParity[first][i - 1] == '1') {
            // G: the R code read backwards
            QString r = inverted(kL[digit]);
            std::reverse(r.begin(), r.end());
            m += r;
        } else {
            m += QString::fromLatin1(kL[digit]);
        }
    }
    m += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        m += inverted(kL[d[i].unicode() - '0']);
    m += QStringLiteral("101");
    return m;
}

} // namespace yrk::report
