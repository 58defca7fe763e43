/*
 * Turns masks and values into text and compares the whole string. Qt Test runs a slot once per row
 * of the table filled by the slot of the same name ending in _data, and the slot fetches the
 * columns by name and makes one comparison. Numbers and dates get their separators passed in with
 * the call, while the last table checks how a mask is translated for spreadsheets, with no value
 * involved.
 */
#include "platform/grid/formatfloat.h"

#include <QTest>

using namespace yrk::grid;

// Display masks of numbers and dates, as the grids, totals and exports use them.
class TstFormatFloat : public QObject {
    Q_OBJECT

    static FormatSettings pointAndComma()
    {
        FormatSettings s;
        s.decimalSeparator = u'.';
        s.thousandSeparator = u',';
        // A point rather than a slash, so the dd/mm/yyyy row can prove that the slash in a mask is
        // replaced.
        s.dateSeparator = u'.';
        return s;
    }

private slots:
    void numbers_data()
    {
        // Column names and types must match the QFETCH lines in numbers(); a mismatch shows up
        // when the test runs, not when it compiles.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");

        QTest::newRow("grouped two decimals") << ",0.00" << 1234.5 << "1,234.50";
        QTest::newRow("grouped negative without own section") << ",0.00" << -1234.5 << "-1,234.50";
        QTest::newRow("grouped zero") << ",0.00" << 0.0 << "0.00";
        QTest::newRow("grouped millions") << ",0.00" << 1234567.891 << "1,234,567.89";
        // The second section gets the magnitude, 1234.567, and its own minus supplies the sign. An
        // automatic sign on top would give two.
        QTest::newRow("negative section carries its own sign") << ",0.00;-,0.00" << -1234.567 << "-1,234.57";
        QTest::newRow("negative section in brackets") << ",0.00;(,0.00)" << -5.0 << "(5.00)";
        // The section is chosen after rounding: -0.001 becomes 0.00, so the first section applies
        // and no brackets appear.
        QTest::newRow("negative that rounds to zero has no sign") << ",0.00;(,0.00)" << -0.001 << "0.00";
        QTest::newRow("zero section") << "0.00;-0.00;\"zero\"" << 0.0 << "zero";
        // 0.004 rounds to 0.00 and so takes the third section. Single quotes mark literal text
        // just as double quotes do.
        QTest::newRow("zero section after rounding") << "0.00;-0.00;'nimic'" << 0.004 << "nimic";
        QTest::newRow("optional decimals kept when significant") << "#,##0.####" << 1234.5 << "1,234.5";
        QTest::newRow("optional decimals and point dropped") << "#,##0.####" << 12.0 << "12";
        QTest::newRow("optional decimals of zero") << "#,##0.####" << 0.0 << "0";
        QTest::newRow("optional decimals rounded half up") << "#,##0.####" << 1234567.12345 << "1,234,567.1235";
        QTest::newRow("optional decimals below the last place") << "#,##0.####" << 0.00004 << "0";
        // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
        // 2.67. The same holds for 1.005 in the next row.
        QTest::newRow("half up on the decimal form, not the binary one") << "0.00" << 2.675 << "2.68";
        QTest::newRow("half up again") << "0.00" << 1.005 << "1.01";
        // Grouping has to follow rounding: 999.995 has three integer digits before it and four
        // after.
        QTest::newRow("rounding carries into the thousands") << ",0.00" << 999.995 << "1,000.00";
        QTest::newRow("small negative shows as zero") << "0.00" << -0.001 << "0.00";
        QTest::newRow("integer half away from zero") << "0" << 2.5 << "3";
        // Rounding towards even, or towards positive infinity, would give -2 here.
        QTest::newRow("negative integer half away from zero") << "0" << -2.5 << "-3";
        QTest::newRow("no integer digit when optional") << "#.##" << 0.5 << ".5";
        QTest::newRow("leading zeros") << "000" << 7.0 << "007";
        QTest::newRow("scientific with sign") << "0.00E+00" << 12345.0 << "1.23E+04";
        // 0.00012 is 1.2 times ten to the power -4. E- shows a minus but no plus, while E+ in the
        // row above shows both.
        QTest::newRow("scientific sign only when negative") << "0.0E-0" << 0.00012 << "1.2E-4";
        QTest::newRow("empty mask") << "" << 1.5 << "1.5";
        QTest::newRow("quoted literal text") << "#,##0.00 \"lei\"" << 1000.0 << "1,000.00 lei";
        QTest::newRow("plain literal text") << "Total: ,0.00" << 1500.0 << "Total: 1,500.00";
        QTest::newRow("long integer grouped") << ",0" << 1234567890123.0 << "1,234,567,890,123";
        QTest::newRow("tiny value") << "0.00" << 1e-10 << "0.00";
        QTest::newRow("percent sign is literal") << "0%" << 5.0 << "5%";
    }
    void numbers()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatFloat(mask, value, pointAndComma()), expected);
    }

    void numbersWithTheWorkstationSeparators_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The mask still writes grouping as a comma and decimals as a point; the settings change
        // just the output.
        QTest::newRow("grouped") << ",0.00" << 1234.5 << "1.234,50";
        QTest::newRow("optional decimals") << "#,##0.####" << 0.5 << "0,5";
        QTest::newRow("empty mask") << "" << 1.5 << "1,5";
    }
    void numbersWithTheWorkstationSeparators()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, expected);
        FormatSettings ro;
        ro.decimalSeparator = u',';
        ro.thousandSeparator = u'.';
        QCOMPARE(formatFloat(mask, value, ro), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        // One-digit day, month, minute and second, and 45 milliseconds, make missing padding
        // visible; day and month differ, so swapping them shows too.
        const QDateTime m(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
        QTest::newRow("day month year") << "dd.mm.yyyy" << m << "05.03.2024";
        QTest::newRow("short forms") << "d.m.yy" << m << "5.3.24";
        QTest::newRow("with time, n for minutes") << "dd.mm.yyyy hh:nn:ss" << m << "05.03.2024 14:07:09";
        // The same mm that gives the month 03 in dd.mm.yyyy gives the minutes 07 after hh.
        QTest::newRow("m after an hour is minutes") << "hh:mm" << m << "14:07";
        QTest::newRow("m before seconds is minutes") << "mm:ss" << m << "07:09";
        QTest::newRow("iso order") << "yyyy-mm-dd" << m << "2024-03-05";
        QTest::newRow("slash is the date separator") << "dd/mm/yyyy" << m << "05.03.2024";
        QTest::newRow("long month name") << "d mmmm yyyy" << m << "5 martie 2024";
        QTest::newRow("milliseconds") << "ss.zzz" << m << "09.045";
        QTest::newRow("quoted literal") << "'Data: 'dd.mm.yyyy" << m << "Data: 05.03.2024";
        QTest::newRow("invalid moment") << "dd.mm.yyyy" << QDateTime() << "";
    }
    void dates()
    {
        QFETCH(QString, mask);
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        QCOMPARE(formatDateTime(mask, moment, pointAndComma()), expected);
    }

    void spreadsheetFormats_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<QString>("expected");
        // The leading comma is shorthand for grouping and is written out as #,## before the
        // digits. The next row shows this done in both sections.
        QTest::newRow("grouped") << ",0.00" << false << "#,##0.00";
        QTest::newRow("grouped with negative section") << ",0.00;-,0.00" << false << "#,##0.00;-#,##0.00";
        QTest::newRow("optional decimals") << "#,##0.####" << false << "#,##0.####";
        QTest::newRow("plain") << "0.00" << false << "0.00";
        QTest::newRow("literal kept quoted") << "#,##0.00 \"lei\"" << false << "#,##0.00 \"lei\"";
        QTest::newRow("date") << "dd.mm.yyyy" << true << "dd.mm.yyyy";
        // Spreadsheets have no n for minutes; they read mm as minutes when it follows an hour.
        QTest::newRow("minutes letter") << "dd.mm.yyyy hh:nn" << true << "dd.mm.yyyy hh:mm";
        QTest::newRow("no mask") << "" << false << "";
    }
    void spreadsheetFormats()
    {
        QFETCH(QString, mask);
        QFETCH(bool, isDate);
        QFETCH(QString, expected);
        QCOMPARE(excelFormatFromMask(mask, isDate), expected);
    }
};

QTEST_GUILESS_MAIN(TstFormatFloat)
#include "tst_formatfloat.moc"
