#include "typedtext.h"

#include <QRegularExpression>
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

QDate readDate(const QString& text, const QDate& today)
{
    const QString s = text.trimmed();
    for (const char* fmt : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    // a two-digit year: read by hand, since Qt would place it in the 1900s
    static const QRegularExpression shortYear(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2})$)"));
    const QRegularExpressionMatch m = shortYear.match(s);
    if (m.hasMatch())
        return QDate(fullYear(m.captured(3).toInt(), today), m.captured(2).toInt(), m.captured(1).toInt());
    return {};
}

} // namespace yrk::db
