#pragma once
// Some lists write only the dates they read: the other dates of the period
// table keep what the last list wrote there.

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace yrk::suite_lists {

// Sets the named dates of data_list (data_incep, data_sf, data_incep_f,
// data_sf_f, data_incep_bal, data_sf_bal) on the lists' connection, inside
// the run's transaction. Any other name is refused.
void writeDataListDates(const std::vector<std::pair<const char*, QDate>>& dates);

} // namespace yrk::suite_lists
