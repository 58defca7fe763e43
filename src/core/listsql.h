#pragma once
// The list-SQL builders of the data module (TdmYRK::CreateSql and its kin,
// declared in dmyrk.h) and what they need from outside: the report code of
// the catalogue row that started the list.
//
// A builder joins the list's fixed pieces (select, WHERE, ORDER BY), narrows
// them through the multi-select choosers with a subquery on each chooser's
// selection table, writes the period into data_list and opens the list. The
// user's choices reach the server only through those tables, never as text
// spliced into the statement.

#include <QString>
#include <functional>

namespace yrk::core {

// The report code of the catalogue's current row. The report catalogue
// installs the source when it is created; without one the code is empty.
using ReportCodeSource = std::function<QString()>;
void setReportCodeSource(ReportCodeSource source);
QString currentReportCode();

// The four balance and unpaid-document codes whose partner groups are the
// partners of partener_conversie that took others over, not gr_partener.
bool groupsAreConversionPartners(const QString& reportCode);

} // namespace yrk::core
