#pragma once
// The periods the royalty screens propose when shown, from the day of the
// clock (or the accounting close date).

#include <QDate>
#include <utility>

namespace yrk::addons {

enum class PerioadaDrepturi {
    LunaTrecutaPanaAzi,    // first day of the previous month .. today
    ScadenteLunaUrmatoare, // the next month, stretched so that it ends at least 60 days after this month
    LunaCurenta,           // first .. last day of this month
    AnulTrecut,            // 1 January .. 31 December of the previous year
    LunaDinainteDeCo,      // the whole month before the month of the given day
};

std::pair<QDate, QDate> perioadaImplicita(PerioadaDrepturi regula, const QDate& zi);

// The first day of the month of `start` and the last day of the month of `end`.
std::pair<QDate, QDate> luniIntregi(const QDate& start, const QDate& end);

} // namespace yrk::addons
