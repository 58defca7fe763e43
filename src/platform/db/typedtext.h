#pragma once
// What the clerk types, pastes or imports into a field, read the one way
// every path shares: the grid, the single-field editors and the importers.

#include <QDate>
#include <QString>
#include <optional>

namespace yrk::db {

// A number written by hand: spaces ignored; a single separator, comma or
// point, is the decimal one; with both, the last one is decimal and the other
// groups thousands. Only finite numbers are read: "nan", "inf" and a number
// beyond the range of a double are refused (nullopt), as is any other text.
std::optional<double> readNumber(const QString& text);

// The year of a date written with two digits, read in a window around today:
// from ninety years back to ten years ahead, so "85" is 1985 and "05" is 2005.
int fullYear(int twoDigitYear, const QDate& today = QDate::currentDate());

// A date as the clerk types or pastes it: day, month and year with points,
// slashes or dashes (d.M.yyyy, dd/MM/yyyy, 1.5.26), the eight or six digits
// alone (31052026, 310526), or yyyy-MM-dd; a two-digit year read by fullYear,
// spaces around and a time of day after the date ignored. An invalid date when
// none fits or the day is not in its month (31.11.2026), never another day.
QDate readDate(const QString& text, const QDate& today = QDate::currentDate());

// Whether `text` is written in one of the spellings readDate reads, the day
// existing or not: "31.02.2026" is (a day the calendar does not have), "abc"
// and "31.02" are not.
bool isDateSpelling(const QString& text);

} // namespace yrk::db
