#include "typedtext.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace yrk::db {

std::optional<double> readNumber(const QString& text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype comma = t.lastIndexOf(u','), point = t.lastIndexOf(u'.');
    if (comma >= 0 && point >= 0) {
        if (comma > point) {
            t.remove(u'.');
            t.replace(u',', u'.');
        } else {
            t.remove(u',');
        }
    } else {
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    // "nan" and "inf" read as doubles, but are no amount, rate or quantity
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

int fullYear(int twoDigitYear, const QDate& today)
{
    const int now = today.isValid() ? today.year() : QDate::currentDate().year();
    int year = now / 100 * 100 + twoDigitYear % 100;
    if (year > now + 10)
        year -= 100;
    else if (year <= now - 90)
        year += 100;
    return year;
}

namespace {

// The day comes first, then the month and the year, with one separator
// between them (spaces around it come with a paste); or the eight or six
// digits without separators; or the year first with dashes, as exports
// write it. A time of day after the date (a pasted moment) must be a time,
// and is dropped: the day is the date.
struct Spelling {
    QRegularExpression pattern;
    int day, month, year, hour; // capture numbers
};

// The spelling `text` is written in, with its match; nullptr when none fits.
const Spelling* spellingOf(const QString& text, QRegularExpressionMatch& m)
{
    static const QString time = QStringLiteral(R"((?:(?:\s+|T)(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,]\d{1,6})?)?)?$)");
    static const Spelling spellings[] = {
        {QRegularExpression(QStringLiteral(R"(^(\d{1,2})\s*([./-])\s*(\d{1,2})\s*\2\s*(\d{4}|\d{2}))") + time), 1, 3, 4,
         5},
        {QRegularExpression(QStringLiteral(R"(^(\d{2})(\d{2})(\d{4}|\d{2}))") + time), 1, 2, 3, 4},
        {QRegularExpression(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2}))") + time), 3, 2, 1, 4},
    };
    for (const Spelling& sp : spellings) {
        m = sp.pattern.match(text.trimmed());
        if (m.hasMatch())
            return &sp;
    }
    return nullptr;
}

} // namespace

bool isDateSpelling(const QString& text)
{
    QRegularExpressionMatch m;
    return spellingOf(text, m) != nullptr;
}

QDate readDate(const QString& text, const QDate& today)
{
    QRegularExpressionMatch m;
    const Spelling* sp = spellingOf(text, m);
    if (!sp)
        return {};
    const int h = sp->hour;
    if (m.hasCaptured(h)
        && !QTime(m.captured(h).toInt(), m.captured(h + 1).toInt(), m.captured(h + 2).toInt()).isValid())
        return {};
    // a two-digit year is placed around today: Qt would place it in the 1900s
    const QString y = m.captured(sp->year);
    const int year = y.size() == 2 ? fullYear(y.toInt(), today) : y.toInt();
    return QDate(year, m.captured(sp->month).toInt(), m.captured(sp->day).toInt()); // invalid: no such day
}

} // namespace yrk::db
