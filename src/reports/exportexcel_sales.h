#pragma once
// The Excel-export members over the sales views.

#include "reports/frmexportexcel.h"

#include <QList>

namespace yrk::reports {

void addSalesMembers(QList<ExportExcelSpec>& specs);

} // namespace yrk::reports
