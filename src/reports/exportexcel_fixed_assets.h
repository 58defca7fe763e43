#pragma once
// The Excel-export members over the fixed-asset views.

#include "reports/frmexportexcel.h"

#include <QList>

namespace yrk::reports {

void addFixedAssetMembers(QList<ExportExcelSpec>& specs);

} // namespace yrk::reports
