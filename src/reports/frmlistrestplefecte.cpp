/*
 * Lists the supplier documents whose rest to pay is not zero once expected payments and
 * collections are counted. One select, condition and order serve two paths: the frame gets them as
 * separate parts through describe(), and printStored() gets them joined by storedSql(). The second
 * path prints a layout without showing the form, and puts the full statement back first.
 */
#include "reports/frmlistrestplefecte.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QScopeGuard>

namespace yrk::reports {

namespace {

// A null expected amount counts as 0 in restpl. With rest_mon_com 100, val_mon_pl_previz null and
// val_mon_inc_previz 30, restpl is 70.00 while restplpreviz stays 100.
const QString kSelect = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,val_mon,val_mon_inc,val_mon_pl,val_mon_inc_previz,val_mon_pl_previz,partener,gr_partener,moneda,cast(rest_mon_com+coalesce(val_mon_pl_previz,0)-coalesce(val_mon_inc_previz,0) as numeric(18,2)) as restpl,rest_mon_com as restplpreviz from view_doc_com_rest_curent_cu_previz)");
// The expression of restpl is repeated because a where clause cannot use a select alias, so the
// two must change together. Rounding comes before the comparison: a rest of 0.004 becomes 0.00 and
// drops out.
const QString kWhere = QStringLiteral(
    R"( where urm_plata and abs(cast(rest_mon_com+coalesce(val_mon_pl_previz,0)-coalesce(val_mon_inc_previz,0) as numeric(18,2)))<>0  )");
const QString kOrder = QStringLiteral(R"( order by moneda,gr_partener,partener,data_doc )");
const QString kDataset = QStringLiteral("dsRestPlata");

} // namespace

QString TfrmListRestPlEfecte::storedSql()
{
    return kSelect + kWhere + kOrder;
}

listbase::ListFormDescription TfrmListRestPlEfecte::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListRestPlEfecte");
    d.objectName = QStringLiteral("frmListRestPlEfecte");
    d.caption = QStringLiteral("Rest de plata dupa efecte");
    d.project = QStringLiteral("Rv_ListRestPlataEfecte");
    d.groups = false;
    d.showStart = false;
    d.showEnd = false;
    d.exportBox = false;
    d.period = listbase::PeriodPolicy::Today;
    d.dataList = [](const QDate&, const QDate&, const QDate& today) {
        return listbase::ListPeriod{today, today, today, today, today, today};
    };
    listbase::ListCode c;
    c.codes = {QStringLiteral("FZFNeplFurnEfecteD")};
    c.dataset = kDataset;
    c.normal = listbase::ListSql{kSelect, kOrder, {}, {}};
    c.where = listbase::WhereKind::Fixed;
    c.fixedWhere = kWhere;
    d.codes.push_back(c);
    return d;
}

TfrmListRestPlEfecte::TfrmListRestPlEfecte(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    dataset(kDataset)->setSql(storedSql());
}

void TfrmListRestPlEfecte::formShow()
{
    TListForm::formShow();
    // Cleared after the base has run, so that nothing the base sets on the box at showing
    // survives.
    chp->setChecked(false);
}

void TfrmListRestPlEfecte::printStored(const QString& layout)
{
    ui::WaitCursor wait;
    db::Dataset* ds = dataset(kDataset);
    // The guard closes the datasets however the method ends, also when the query or the layout
    // throws.
    const auto finalStep = qScopeGuard([this] { closeDatasets(); });
    reportRun() = report::ReportRun(projectPath());
    // Always the list as the form keeps it, not what the last run narrowed.
    ds->close();
    ds->setSql(storedSql());
    dseu()->requery();
    ds->open();
    runLayout(layout);
}

} // namespace yrk::reports
