// Internal orders with their parent chooser, order groups and the bulk
// correction of destinations.

#include "nomenclatures/frmcom_int.h"
#include "nomenclatures/frmcorectiedestinatie.h"
#include "nomenclatures/registerforms.h"

namespace yrk::nomenclatures {

namespace {

// Edits are written to updateTable by keyFields, so both must stay set for the grid to be
// editable. Members left unset keep the NomenclatureSpec defaults, among them the OnCreate filter
// that shows only rows with discontinued = False.
NomenclatureSpec specTfrmGr_com_int()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmGr_com_int");
    s.caption = QStringLiteral("frmGr_com_int");
    s.datasetName = QStringLiteral("dsGr_com_int");
    s.sql = QStringLiteral(R"(select * from gr_com_int order by gr_com_int)");
    s.updateTable = QStringLiteral("gr_com_int");
    s.keyFields = {QStringLiteral("gr_com_int")};
    s.columns = {col("gr_com_int", "GrComInt"), col("discontinued", "inactiv")};
    s.translate = false;
    return s;
}

} // namespace

void registerInternalOrderForms()
{
    ui::registerFormClass<TfrmCom_int>(QStringLiteral("TfrmCom_int"));
    ui::registerFormClass<TfrmCom_int_sup>(QStringLiteral("TfrmCom_int_sup"));
    // A description is enough for this screen; the other three have form classes of their own.
    registerNomenclature(specTfrmGr_com_int());
    ui::registerFormClass<TfrmCorectieDestinatie>(QStringLiteral("TfrmCorectieDestinatie"));
}

} // namespace yrk::nomenclatures
