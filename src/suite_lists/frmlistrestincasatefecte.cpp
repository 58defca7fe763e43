/*
 * Describes one list of customer documents with an outstanding amount, in which forecast
 * collections are added back to the remainder and forecast payments taken off. Two report codes
 * share the same dataset, query and fixed condition, and the form adds nothing but this
 * description.
 */
#include "suite_lists/frmlistrestincasatefecte.h"

namespace yrk::suite_lists {

namespace {

const QString kDataset = QStringLiteral("dsRestIncasat");
// A remainder of 100 with 30 of forecast collections and no forecast payments gives restinc 130,
// while restincpreviz stays 100.
const QString kSelect = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,val_mon,val_mon_inc,val_mon_pl,val_mon_inc_previz,val_mon_pl_previz,partener,gr_partener,moneda,cast(coalesce(rest_mon_com,0)+coalesce(val_mon_inc_previz,0)-coalesce(val_mon_pl_previz,0) as numeric(18,2)) as restinc,rest_mon_com as restincpreviz from view_doc_com_rest_curent_cu_previz)");
// The expression is repeated because a where clause cannot use the alias restinc. Rounding to two
// decimals comes first, so 0.004 counts as zero and is dropped, while -5 stays.
const QString kWhere = QStringLiteral(
    R"(where urm_incasare and abs(cast(coalesce(rest_mon_com,0)+coalesce(val_mon_inc_previz,0)-coalesce(val_mon_pl_previz,0) as numeric(18,2)))<>0 and tip_doc<>'B_Casa')");
const QString kOrder = QStringLiteral(R"(order by moneda,gr_partener,partener,data_doc,tip_doc,nr_doc)");

} // namespace

listbase::ListFormDescription TfrmListRestIncasatEfecte::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListRestIncasatEfecte");
    d.objectName = QStringLiteral("frmListRestIncasatEfecte");
    d.caption = QStringLiteral("frmListRestIncasatEfecte");
    d.project = QStringLiteral("Rv_ListRestIncasatEfecte");
    d.partners = false;
    d.groups = false;
    d.showStart = false;
    d.showEnd = false;
    d.exportBox = false;
    d.period = listbase::PeriodPolicy::Today;
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("Rv_ConEU")},
        {kDataset, QStringLiteral("Rv_ConRestIncasatEfecte")},
    };
    listbase::ListCode c;
    c.codes = {QStringLiteral("CLFNeincCliEfecteC"), QStringLiteral("CLFNeincCliEfecteD")};
    c.dataset = kDataset;
    c.normal = listbase::ListSql{kSelect, kOrder, {}, {}};
    c.where = listbase::WhereKind::Fixed;
    c.fixedWhere = kWhere;
    c.builder = listbase::Builder::Plain;
    d.codes.push_back(c);
    return d;
}

TfrmListRestIncasatEfecte::TfrmListRestIncasatEfecte(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::suite_lists
