// The generic SQL search list and the dataset export to Excel.

#include "nomenclatures/frmdatasourcetoexcel.h"
#include "nomenclatures/frmsalsearchall.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

void registerListForms()
{
    ui::registerFormClass<TfrmSalSearchAll>(QStringLiteral("TfrmSalSearchAll"));
    ui::registerFormClass<TfrmDataSourceToExcel>(QStringLiteral("TfrmDataSourceToExcel"));
}

} // namespace yrk::nomenclatures
