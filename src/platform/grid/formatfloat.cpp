/*
 * Turns numbers and date-times into text under display masks, and rewrites those masks in the
 * spelling spreadsheets read. A numeric mask is split at its semicolons into sections, the one
 * that suits the value is scanned into counts, the value is rounded as decimal text, and the
 * digits are laid into the section's placeholders. Date masks are walked in one pass, a run of
 * equal letters at a time. Separators and names come from the settings the caller passes, and one
 * process-wide settings object is built on first use.
 */
#include "platform/grid/formatfloat.h"

#include <QStringList>
#include <cmath>

namespace yrk::grid {

// A separator the locale spells with more than one character, or with none, is not taken over: the
// default of FormatSettings stays, since each separator is a single QChar.
FormatSettings FormatSettings::fromLocale(const QLocale& locale)
{
    FormatSettings s;
    const QString dp = locale.decimalPoint();
    const QString gs = locale.groupSeparator();
    if (dp.size() == 1)
        s.decimalSeparator = dp[0];
    if (gs.size() == 1)
        s.thousandSeparator = gs[0];
    s.locale = locale;
    return s;
}

// Returns the shared object itself, so a change made through the reference is seen by later
// callers.
FormatSettings& formatSettings()
{
    static FormatSettings settings = [] {
        FormatSettings s = FormatSettings::fromLocale(QLocale::system());
        // Only the separators follow the system. The day and month names formatDateTime takes from
        // this locale are Romanian on every machine.
        s.locale = QLocale(QLocale::Romanian, QLocale::Romania);
        return s;
    }();
    return settings;
}

namespace {

// Splits at ';' outside quotes.
QStringList splitSections(const QString& mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            // The quotes stay in the piece because scanSection and render look for them again to
            // tell literal text from placeholders.
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so the list has at least one entry and sections[0]
    // exists for any mask. "0;" gives "0" and an empty piece, which formatFloat treats as no
    // section.
    out << cur;
    return out;
}

// What one section asks for, counted by scanSection before any digit is placed. "#,##0.0#" gives 4
// integer placeholders with 1 forced, 2 decimal placeholders with 1 forced, and thousands on.
struct Section {
    QString text;
    int intPlaceholders = 0;
    int intForced = 0; // integer digits always shown (from the first '0')
    int decPlaceholders = 0;
    int decForced = 0; // decimals always shown (up to the last '0')
    bool thousands = false;
    bool scientific = false;
    bool expAlwaysSign = false;
    int expDigits = 0;
    bool hasDigits = false;
};

Section scanSection(const QString& text)
{
    Section s;
    s.text = text;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = text.indexOf(c, i + 1);
            // Quoted text is skipped, so a 0 or # inside it is no placeholder. A quote that is
            // never closed runs to the end of the section.
            i = end < 0 ? text.size() : end;
            continue;
        }
        // Once the exponent has been read, its zeros must not be counted as decimals: "0.00E+00"
        // has 2 decimal placeholders and 2 exponent digits.
        if (s.scientific)
            continue;
        if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (afterPoint) {
                ++s.decPlaceholders;
                if (c == u'0')
                    s.decForced = s.decPlaceholders;
            } else {
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // Where the comma stands does not matter; one anywhere before the exponent groups the
            // whole integer part by threes.
            s.thousands = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            s.scientific = true;
            s.expAlwaysSign = text[i + 1] == u'+';
            qsizetype j = i + 2;
            while (j < text.size() && text[j] == u'0') {
                ++s.expDigits;
                ++j;
            }
        }
    }
    // Every placeholder from the first '0' rightwards is forced, '#' included: "#00" forces 3 - 1
    // = 2 digits, "0##" forces 3.
    s.intForced = firstIntZero < 0 ? 0 : s.intPlaceholders - firstIntZero;
    return s;
}

// Digits of |value| rounded half away from zero to `decimals` places, from
// the shortest decimal form that reads back as the same double.
void roundedDigits(double absValue, int decimals, QString& intDigits, QString& fracDigits)
{
    // Rounding works on the text, not on the binary value. 1.005 is stored slightly below 1.005
    // but reads "1.005", so two decimals give 1.01.
    QString text = QString::number(absValue, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    QString ip = point < 0 ? text : text.left(point);
    QString fp = point < 0 ? QString() : text.mid(point + 1);
    if (fp.size() > decimals) {
        const bool up = fp[decimals] >= u'5';
        fp.truncate(decimals);
        if (up) {
            // Both parts are joined so that a carry can cross the point. 9.995 to two decimals:
            // "999" turns to "000", a 1 goes in front, and "1000" splits again into "10" and "00".
            QString all = ip + fp;
            qsizetype i = all.size() - 1;
            for (; i >= 0; --i) {
                if (all[i] == u'9') {
                    all[i] = u'0';
                } else {
                    all[i] = QChar(all[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                all.prepend(u'1');
            ip = all.left(all.size() - decimals);
            fp = all.right(decimals);
        }
    }
    while (fp.size() < decimals)
        fp += u'0';
    // Leading zeros are dropped, so 0.5 leaves no integer digits. render puts back only the forced
    // ones: "0.00" shows 0.50 and "#.00" shows .50.
    qsizetype lead = 0;
    while (lead < ip.size() && ip[lead] == u'0')
        ++lead;
    intDigits = ip.mid(lead);
    fracDigits = fp;
}

bool allZero(const QString& a, const QString& b)
{
    for (QChar c : a)
        if (c != u'0')
            return false;
    for (QChar c : b)
        if (c != u'0')
            return false;
    return true;
}

// Walks the section once, replacing placeholders by digits and copying the other characters. The
// digits must already be rounded to the section's decimals; exponent comes complete with its sign
// and padding.
QString render(const Section& s, QString intDigits, QString fracDigits, const QString& exponent,
               const FormatSettings& fs)
{
    // Optional trailing decimals go when they are zeros.
    while (fracDigits.size() > s.decForced && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    while (intDigits.size() < s.intForced)
        intDigits.prepend(u'0');

    QString out;
    const int nDigits = int(intDigits.size());
    int intSeen = 0;
    int decSeen = 0;
    bool afterPoint = false;
    bool expDone = false;
    auto putIntDigit = [&](int idx) {
        out += intDigits[idx];
        // Grouping counts the digits still to come, not the placeholders: in 1234567 a separator
        // follows the 1 (6 to come) and the 4 (3 to come).
        const int fromRight = nDigits - 1 - idx;
        if (s.thousands && fromRight > 0 && fromRight % 3 == 0)
            out += fs.thousandSeparator;
    };
    const QString& t = s.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = t.indexOf(c, i + 1);
            out += t.mid(i + 1, (end < 0 ? t.size() : end) - i - 1);
            i = end < 0 ? t.size() : end;
            continue;
        }
        if (s.scientific && !expDone && (c == u'E' || c == u'e') && i + 1 < t.size()
            && (t[i + 1] == u'+' || t[i + 1] == u'-')) {
            out += c;
            out += exponent;
            // Steps over the sign and zeros of the mask, as the exponent text already holds both.
            i += 1;
            while (i + 1 < t.size() && t[i + 1] == u'0')
                ++i;
            expDone = true;
            continue;
        }
        if (expDone && (c == u'0' || c == u'#' || c == u'.' || c == u','))
            continue;
        if (c == u'0' || c == u'#') {
            if (afterPoint) {
                // Trailing zeros beyond the forced decimals were chopped above, so a '#' left
                // without a digit prints nothing.
                if (decSeen < fracDigits.size())
                    out += fracDigits[decSeen];
                ++decSeen;
                continue;
            }
            if (intSeen == 0) {
                // Digits beyond the placeholders all go in front of the first.
                const int extra = nDigits - s.intPlaceholders;
                // 12345 under "00-00" has one digit too many: the 1 goes out before the first
                // placeholder, then 2 and 3, the dash, 4 and 5, giving 123-45.
                for (int k = 0; k < extra; ++k)
                    putIntDigit(k);
            }
            const int fromRight = s.intPlaceholders - 1 - intSeen;
            const int idx = nDigits - 1 - fromRight;
            // The index is negative while the placeholders outnumber the digits: 5 under "#00" is
            // padded to "05", and the '#' prints nothing.
            if (idx >= 0)
                putIntDigit(idx);
            ++intSeen;
            continue;
        }
        if (c == u'.') {
            if (!afterPoint) {
                afterPoint = true;
                // With no integer placeholder nothing has printed the integer part yet, so it goes
                // out here: 12.5 under ".00" gives 12.50.
                if (intSeen == 0 && s.intPlaceholders == 0) {
                    for (int k = 0; k < nDigits; ++k)
                        putIntDigit(k);
                }
                // The point goes together with its decimals: 3 under "0.##" is "3".
                if (!fracDigits.isEmpty())
                    out += fs.decimalSeparator;
            }
            continue;
        }
        if (c == u',')
            continue;
        out += c;
    }
    return out;
}

QString generalFormat(double value, const FormatSettings& fs)
{
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3.
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', fs.decimalSeparator);
    return s;
}

} // namespace

QString formatFloat(const QString& mask, double value, const FormatSettings& fs)
{
    // These values have no digits to place, so they give fixed words whatever the mask.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (mask.isEmpty())
        return generalFormat(value, fs);

    const QStringList sections = splitSections(mask);
    const bool negative = value < 0;
    // A negative section writes its own sign, so the absolute value goes into it: -2.5 under
    // "0.00;(0.00)" is (2.50). Without one, the first section is used and a minus is put in front
    // at the end.
    const bool ownNegative = negative && sections.size() > 1 && !sections[1].isEmpty();
    Section s = scanSection(ownNegative ? sections[1] : sections[0]);
    const double absValue = std::fabs(value);

    auto format = [&](const Section& sec, bool& isZero) -> QString {
        QString ip, fp, exponent;
        if (sec.scientific && absValue != 0) {
            const int lead = std::max(sec.intPlaceholders, 1);
            // The mantissa gets as many integer digits as the section has placeholders, at least
            // one. 12345 has exponent 4: "0.00E+00" gives 1.23E+04, while "00.0E+0" lowers the
            // exponent to 3 and gives 12.3E+3.
            int e = int(std::floor(std::log10(absValue))) - (lead - 1);
            double mant = absValue / std::pow(10.0, e);
            roundedDigits(mant, sec.decPlaceholders, ip, fp);
            if (ip.size() > lead) { // 9.99 rounded to 10.0
                // 9.996 under "0.00E+00" first rounds to 10.00; with the exponent raised to 1, the
                // mantissa 0.9996 rounds to 1.00, giving 1.00E+01.
                ++e;
                mant = absValue / std::pow(10.0, e);
                roundedDigits(mant, sec.decPlaceholders, ip, fp);
            }
            QString digits = QString::number(std::abs(e));
            while (digits.size() < sec.expDigits)
                digits.prepend(u'0');
            exponent = (e < 0 ? QStringLiteral("-") : (sec.expAlwaysSign ? QStringLiteral("+") : QString())) + digits;
        } else {
            roundedDigits(absValue, sec.decPlaceholders, ip, fp);
            // Zero comes here because its logarithm is not finite; its exponent is written as
            // zeros, at least one.
            if (sec.scientific) {
                QString digits;
                while (digits.size() < std::max(sec.expDigits, 1))
                    digits += u'0';
                exponent = (sec.expAlwaysSign ? QStringLiteral("+") : QString()) + digits;
            }
        }
        // Zero is judged after rounding, so 0.001 under "0.00" counts as zero and takes the third
        // section if there is one.
        isZero = allZero(ip, fp);
        return render(sec, ip, fp, exponent, fs);
    };

    bool isZero = false;
    QString out = format(s, isZero);
    if (isZero) {
        if (sections.size() > 2 && !sections[2].isEmpty()) {
            bool dummy = false;
            return format(scanSection(sections[2]), dummy);
        }
        if (ownNegative) // -0.001 under "0.00;(0.00)" shows as zero
            return format(scanSection(sections[0]), isZero);
        // Returning before the minus is added keeps -0.001 under "0.00" from showing as -0.00.
        return out;
    }
    if (negative && !ownNegative)
        out.prepend(u'-');
    return out;
}

QString formatDate(const QString& mask, const QDate& date, const FormatSettings& settings)
{
    // An invalid date makes an invalid moment, which formats as an empty text.
    return formatDateTime(mask, QDateTime(date, QTime(0, 0)), settings);
}

QString formatDateTime(const QString& mask, const QDateTime& moment, const FormatSettings& fs)
{
    if (!moment.isValid())
        return {};
    const QDate d = moment.date();
    const QTime t = moment.time();
    QString out;
    bool lastWasHour = false;
    auto run = [&](qsizetype i, QChar c) {
        qsizetype n = 0;
        while (i + n < mask.size() && mask[i + n].toLower() == c)
            ++n;
        return int(n);
    };
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
    // Each turn moves on by the whole run it has handled, or past the closing quote.
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            const qsizetype end = mask.indexOf(c, i + 1);
            out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        const int n = (lc == u'd' || lc == u'm' || lc == u'y' || lc == u'h' || lc == u'n' || lc == u's' || lc == u'z')
                          ? run(i, lc)
                          : 1;
        switch (lc.unicode()) {
        case u'd':
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += pad(d.day(), 2);
            else if (n == 3)
                out += fs.locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += fs.locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
            break;
        case u'm': {
            // Minutes right after an hour or right before seconds.
            qsizetype j = i + n;
            while (j < mask.size() && !mask[j].isLetter())
                ++j;
            // In "hh:mm" the hour came before, as separators leave lastWasHour set; in "mm:ss" the
            // next letter is s; in "dd.mm.yyyy" neither holds and it is the month. Three letters
            // or more are always a month name.
            const bool minutes = n <= 2 && (lastWasHour || (j < mask.size() && mask[j].toLower() == u's'));
            if (minutes)
                out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += pad(d.month(), 2);
            else if (n == 3)
                out += fs.locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += fs.locale.monthName(d.month(), QLocale::LongFormat);
            lastWasHour = false;
            break;
        }
        case u'y':
            // One or two letters give the last two digits of the year, three or more the full
            // year: 2024 is 24 or 2024.
            out += n <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
            lastWasHour = false;
            break;
        case u'h':
            out += n == 1 ? QString::number(t.hour()) : pad(t.hour(), 2);
            lastWasHour = true;
            break;
        // This letter means minutes wherever it stands, so it needs none of the checks made for m.
        case u'n':
            out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            lastWasHour = false;
            break;
        case u's':
            out += n == 1 ? QString::number(t.second()) : pad(t.second(), 2);
            lastWasHour = false;
            break;
        case u'z':
            out += n >= 3 ? pad(t.msec(), 3) : QString::number(t.msec());
            break;
        case u'/':
            out += fs.dateSeparator;
            break;
        case u':':
            out += fs.timeSeparator;
            break;
        default:
            out += c;
            break;
        }
        i += n;
    }
    return out;
}

QString excelFormatFromMask(const QString& mask, bool isDate)
{
    if (mask.isEmpty())
        return {};
    if (isDate) {
        // Spreadsheets read "m" after an hour as minutes too; only the
        // explicit minutes letter needs translating.
        QString out;
        for (qsizetype i = 0; i < mask.size(); ++i) {
            const QChar c = mask[i];
            const QChar lc = c.toLower();
            if (c == u'"' || c == u'\'') {
                const qsizetype end = mask.indexOf(c, i + 1);
                // Both kinds of quotes become double quotes, the kind spreadsheets take around
                // literal text.
                out += u'"' + mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1) + u'"';
                i = end < 0 ? mask.size() : end;
                continue;
            }
            if (lc == u'n') {
                // "hh:nn" becomes "hh:mm".
                out += u'm';
                continue;
            }
            out += lc == u'm' || lc == u'd' || lc == u'y' || lc == u'h' || lc == u's' ? lc : c;
        }
        return out;
    }
    QStringList parts;
    // Sections are translated one by one and joined again in order, empty ones included, so each
    // keeps its place and its meaning.
    for (const QString& text : splitSections(mask)) {
        const Section s = scanSection(text);
        QString out;
        bool intDone = false;
        bool afterPoint = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'"' || c == u'\'') {
                const qsizetype end = text.indexOf(c, i + 1);
                out += u'"' + text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1) + u'"';
                i = end < 0 ? text.size() : end;
                continue;
            }
            // Grouping is already known from the scan and is spelled inside the integer block. A
            // comma left after the digits would make a spreadsheet divide by a thousand.
            if (c == u',')
                continue;
            if ((c == u'0' || c == u'#') && !afterPoint) {
                if (!intDone) {
                    // One integer block, grouped the way spreadsheets spell it.
                    QString block;
                    // At least one integer digit is forced, even for a mask of '#' alone: "#.00"
                    // becomes "0.00", "000.0" stays as it is, and "#,##0" keeps its grouped form.
                    const int forced = std::max(s.intForced, s.decPlaceholders > 0 || s.intPlaceholders > 0 ? 1 : 0);
                    if (s.thousands)
                        block = forced <= 1 ? QStringLiteral("#,##0") : QStringLiteral("#,") + QString(forced, u'0');
                    else
                        block = QString(std::max(forced, 1), u'0');
                    out += block;
                    intDone = true;
                }
                continue;
            }
            if (c == u'.') {
                if (!intDone) {
                    // A mask that starts at the point gets an integer digit first: ".00" becomes
                    // "0.00".
                    out += s.thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
                    intDone = true;
                }
                afterPoint = true;
                out += c;
                continue;
            }
            if (c == u'0' || c == u'#' || c == u'E' || c == u'e' || c == u'+' || c == u'-' || c == u' ' || c == u'('
                || c == u')' || c == u'%') {
                out += c;
                continue;
            }
            // Other characters are escaped so that a spreadsheet shows them instead of reading
            // them as format codes: "0 kg" becomes "0 \k\g".
            out += u'\\';
            out += c;
        }
        parts << out;
    }
    return parts.join(u';');
}

} // namespace yrk::grid
