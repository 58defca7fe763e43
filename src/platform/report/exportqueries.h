#pragma once
// The rows of the Excel-export report forms that the launcher's reports
// print as well (launcherqueries.h): the query of each form, by its class
// name, with its parameter (:pContS, the account prefix followed by "%") and
// its period read from data_list. The export form and the report service's
// print-out of the same report read the same rows.

#include <QString>

namespace yrk::reports {

// Empty for a form that keeps its query to itself.
QString exportQuery(const QString& className);

// The commercial documents still to be settled at data_list's end dates
// (every rest that is not zero), one row per document, and the same summed
// per currency, account and partner; `which` is the condition that keeps the
// documents of the list ("v.urm_plata": those followed for payment). A
// detailed list and its summary built on the same condition count the same
// documents.
QString restDocumente(const QString& which);
QString restCentralizat(const QString& which);

} // namespace yrk::reports
