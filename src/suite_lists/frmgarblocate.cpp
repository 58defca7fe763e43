/*
 * Describes a one-code list form and fills it. describe() hands the base form the captions, the
 * dataset connections, the stored SQL and a fill callback; the callback binds the chosen end date
 * and opens the query for the report. formShow() decides which date stands in the end box, and
 * m_dateProposed remembers that the first proposal has been made.
 */
#include "suite_lists/frmgarblocate.h"

#include "core/globals.h"
#include "platform/db/dataset.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"
#include "suite_lists/datalistdates.h"

#include <QDateEdit>
#include <QLocale>

namespace yrk::suite_lists {

namespace {

const QString kDatasetGar = QStringLiteral("dsGarDeDeblocat");
// A guarantee is kept on account until a collection of it says otherwise:
// its collections all went to the guarantee account, or it has none yet.
const QString kSqlGar = QStringLiteral(R"(
select g.*, coalesce(c.in_cont, true) as da_nu_garantie_in_cont
  from view_rest_gar_termen_scadent g
  left join lateral (select bool_and(coalesce(f.da_nu_garantie_in_cont, false)) as in_cont
                       from doc_fin f
                      where f.data_doc_com = g.data_doc and f.tip_doc_com = g.tip_doc and f.nr_doc_com = g.nr_doc
                        and f.da_nu_garantie) c on true
 where g.urm_incasare and coalesce(c.in_cont, true)
   and g.data_scadenta_gar<=:data_sf and coalesce(g.rest_inc_gar,0)<>0
 order by g.partener, g.data_scadenta_gar, g.data_doc, g.tip_doc, g.nr_doc)");

} // namespace

listbase::ListFormDescription TfrmGarBlocate::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmGarBlocate");
    d.objectName = QStringLiteral("frmGarBlocate");
    d.caption = QStringLiteral("Garantii de deblocat");
    d.project = QStringLiteral("RvGarBlocate");
    d.partners = false;
    d.groups = false;
    d.showStart = false;
    d.exportBox = false;
    d.endCaption = QStringLiteral("La data");
    d.period = listbase::PeriodPolicy::Today;
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("Rv_ConEUgar")},
        {kDatasetGar, QStringLiteral("Rv_ConGarDeDeblocat")},
    };
    // With one collection flagged true and another false, bool_and gives false and the guarantee
    // drops out. With both true it stays, provided its due date is on or before :data_sf and
    // rest_inc_gar is not zero.
    d.storedSql = {{kDatasetGar, kSqlGar}};
    listbase::ListCode c;
    c.codes = {QStringLiteral("CLGarDeDeblocat")};
    c.dataset = kDatasetGar;
    c.where = listbase::WhereKind::None;
    c.builder = listbase::Builder::Plain;
    // The parameter must be set before open(), since the query compares the due date with it.
    // Today goes to the date list, while the box's date goes to the query and, as local short
    // text, to the report.
    c.fill = [](listbase::TListForm& f, db::Dataset* ds) {
        const QDate today = ui::clock().today();
        writeDataListDates({{"data_sf", today}, {"data_sf_f", today}});
        const QDate at = f.cxDateEdit2->date();
        ds->setParam(QStringLiteral("data_sf"), at, db::ParamType::Date);
        ds->open();
        f.reportRun().setParam(QStringLiteral("data_sf"), QLocale().toString(at.startOfDay(), QLocale::ShortFormat));
        return true;
    };
    d.codes.push_back(c);
    return d;
}

TfrmGarBlocate::TfrmGarBlocate(QWidget* parent) : listbase::TListForm(describe(), parent) {}

void TfrmGarBlocate::formShow()
{
    // Read before the base formShow(), which may put its own date in the box; from the second
    // showing on, this value is put back.
    const QDate kept = cxDateEdit2->date();
    listbase::TListForm::formShow();
    if (m_dateProposed) {
        cxDateEdit2->setDate(kept);
        return;
    }
    m_dateProposed = true;
    if (core::gDataCoContabilitate.isValid())
        cxDateEdit2->setDate(core::gDataCoContabilitate);
}

} // namespace yrk::suite_lists
