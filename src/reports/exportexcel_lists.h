#pragma once
// The Excel-export members over the accounting balances, the rests to
// collect and to pay, the purchase and sales journals, the stock and the
// margins.

#include "reports/frmexportexcel.h"

#include <QList>

namespace yrk::reports {

void addListMembers(QList<ExportExcelSpec>& specs);

} // namespace yrk::reports
