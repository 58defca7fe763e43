#pragma once
#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace yrk::grid {

// The separators and names the display masks use. The process-wide settings
// come from the workstation's locale; tests pass their own.
struct FormatSettings {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    QLocale locale = QLocale(QLocale::Romanian, QLocale::Romania); // month and day names

    static FormatSettings fromLocale(const QLocale& locale);
};

// The workstation's settings (decimal and group separators of the system
// locale); the grids and exports use these.
FormatSettings& formatSettings();

// Formats a number by a mask of the classic kind:
//   0   digit, always shown          #   digit, shown when significant
//   .   decimal point (the first)    ,   thousands grouping, wherever it is
//   E+0 / E-0 / e+0 / e-0            scientific notation
//   "…" or '…'                       literal text; any other character as is
//   ;   sections: positive;negative;zero
// A negative number uses the negative section without adding a sign, or the
// positive one with "-" in front when there is no negative section. A number
// that rounds to zero uses the zero section when there is one, and never shows
// a sign. Rounding is half away from zero on the shortest decimal form of the
// value (2.675 gives "2.68"). An empty mask gives the shortest form.
QString formatFloat(const QString& mask, double value, const FormatSettings& settings = formatSettings());

// Formats a moment by a mask of the same family: d dd ddd dddd, m mm mmm mmmm
// (m after h or before s means minutes), yy yyyy, h hh, n nn, s ss, z zzz,
// "/" for the date separator, ":" for the time separator, quoted literals.
QString formatDateTime(const QString& mask, const QDateTime& moment, const FormatSettings& settings = formatSettings());
QString formatDate(const QString& mask, const QDate& date, const FormatSettings& settings = formatSettings());

// Spreadsheet number format equivalent to a display mask ("" -> "").
// `isDate` picks the date family.
QString excelFormatFromMask(const QString& mask, bool isDate);

} // namespace yrk::grid
