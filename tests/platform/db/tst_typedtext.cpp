// What the clerk types into a number or date field, read the one way the
// grid, the single-field editors and the importers share.
#include "platform/db/typedtext.h"

#include <QTest>

using namespace yrk::db;

// The tables pair a typed text with what readNumber or readDate must make of it. readDate is
// handed today's date, so the results do not depend on the day the tests run.
class TstTypedText : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        // False means that readNumber returns no value; the 0.0 in such a row is a filler that is
        // not compared.
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("comma") << "12,5" << true << 12.5;
        // With both signs present, the last one is the decimal sign: 1.234,56 and 1,234.56 are
        // both 1234.56.
        QTest::newRow("grouped by points") << "1.234,56" << true << 1234.56;
        QTest::newRow("grouped by commas") << "1,234.56" << true << 1234.56;
        QTest::newRow("spaces") << " 1 234,5 " << true << 1234.5;
        QTest::newRow("negative") << "-3,25" << true << -3.25;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // This and the next three spellings can be read as doubles by common parsers, so a parse
        // that succeeds is not enough: the result must also be finite.
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("NaN") << "NaN" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-Infinity") << "-Infinity" << false << 0.0;
        // The largest double is about 1.8e308, so this one overflows and must give no value rather
        // than infinity.
        QTest::newRow("beyond a double") << "1e999" << false << 0.0;
        QTest::newRow("words") << "doi" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        const std::optional<double> d = readNumber(text);
        QCOMPARE(d.has_value(), read);
        // Reached only when has_value matched, so the optional is not read while empty.
        if (read)
            QCOMPARE(*d, value);
    }

    // Two-digit years fall from ninety years back to ten years ahead of today.
    void twoDigitYears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("date");
        const QDate today(2026, 12, 14);
        QTest::newRow("85 is 1985") << "05.03.85" << today << QDate(1985, 3, 5);
        QTest::newRow("05 is 2005") << "5.3.05" << today << QDate(2005, 3, 5);
        // The edge of the range: 2026 + 10 = 2036 is still taken, while 37 in the next row would
        // be eleven years ahead and so falls to 1937.
        QTest::newRow("36 is 2036, ten years ahead") << "01.01.36" << today << QDate(2036, 1, 1);
        QTest::newRow("37 is 1937") << "01.01.37" << today << QDate(1937, 1, 1);
        // 2000 was a leap year and 1900 was not, so the century must be settled before the day is
        // checked against its month.
        QTest::newRow("29 February 2000") << "29.02.00" << today << QDate(2000, 2, 29);
        // The century follows the date passed in: from 2070, 2075 is five years ahead, while from
        // 2026 it would be 49 ahead and 75 would mean 1975.
        QTest::newRow("in 2070, 75 is 2075") << "05.03.75" << QDate(2070, 1, 1) << QDate(2075, 3, 5);
        QTest::newRow("four digits as written") << "05.03.2085" << today << QDate(2085, 3, 5);
        QTest::newRow("ISO") << "1985-03-05" << today << QDate(1985, 3, 5);
        // QDate() is the null date, here and in the tables below: it stands for a refused text.
        QTest::newRow("no date") << "31.02.85" << today << QDate();
    }
    void twoDigitYears()
    {
        QFETCH(QString, text);
        QFETCH(QDate, today);
        QFETCH(QDate, date);
        QCOMPARE(readDate(text, today), date);
    }

    // A whole date as the clerk types or pastes it is that day, or no date at
    // all: a day not in its month is never moved into it.
    void wholeDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QDate may31(2026, 5, 31);
        QTest::newRow("points") << "31.05.2026" << may31;
        QTest::newRow("eight digits") << "31052026" << may31;
        // Split as 31, 05, 26; the short year then goes through the same choice of century as one
        // typed with points.
        QTest::newRow("six digits") << "310526" << may31;
        QTest::newRow("slashes") << "31/05/2026" << may31;
        QTest::newRow("dashes") << "31-05-2026" << may31;
        QTest::newRow("short day, month and year") << "1.5.26" << QDate(2026, 5, 1);
        QTest::newRow("ISO") << "2026-05-31" << may31;
        QTest::newRow("pasted with spaces") << "  31.05.2026 \t" << may31;
        QTest::newRow("spaces around the points") << "31 . 05 . 2026" << may31;
        QTest::newRow("a time after it") << "31.05.2026 10:00" << may31;
        QTest::newRow("seconds after it") << "31.05.2026 23:59:59" << may31;
        QTest::newRow("an ISO moment") << "2026-05-31T10:00:00.000" << may31;
        QTest::newRow("29 February of a leap year") << "29.02.2028" << QDate(2028, 2, 29);
        QTest::newRow("31 November") << "31.11.2026" << QDate();
        QTest::newRow("day 0") << "00.05.2026" << QDate();
        QTest::newRow("month 13") << "31.13.2026" << QDate();
        QTest::newRow("29 February of another year") << "29.02.2026" << QDate();
        // Splits cleanly into 31, 11, 2026, but November has 30 days: the form without separators
        // is held to the calendar too.
        QTest::newRow("31 November in digits") << "31112026" << QDate();
        QTest::newRow("letters") << "abc" << QDate();
        QTest::newRow("letters after a date") << "31.05.2026x" << QDate();
        QTest::newRow("no year") << "31.05" << QDate();
        QTest::newRow("two separators") << "31.05/2026" << QDate();
        QTest::newRow("a three-digit year") << "31.05.202" << QDate();
        // The time is dropped from the result but still checked: a bad hour refuses the whole
        // text, though its date exists.
        QTest::newRow("an hour that is none") << "31.05.2026 25:00" << QDate();
        QTest::newRow("seven digits") << "3105202" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void wholeDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(readDate(text, QDate(2026, 12, 14)), date);
    }
};

QTEST_GUILESS_MAIN(TstTypedText)
#include "tst_typedtext.moc"
