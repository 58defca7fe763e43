/*
 * Lists supplier positions at one date through three codes of the list-form frame: unbilled
 * delivery notes and two orderings of the leasing rests. The constructor passes describe() to
 * TListForm, which from then on drives the form. Each code carries writeDate as its before hook,
 * so the date chosen on the form is stored ahead of the list's run.
 */
#include "reports/frmlistefurnladata.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/db/params.h"

#include <QDateEdit>

namespace yrk::reports {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

namespace {

// Every code lists at the chosen date: data_list.data_sf.
void writeDate(listbase::TListForm& form)
{
    // Only the end date is passed on, since describe() hides the start date.
    core::ListReading::writePeriod(
        *core::dmYRK->conYRK,
        db::Params().set(QStringLiteral("data_sf"), form.cxDateEdit2->date(), db::ParamType::Date));
}

} // namespace

listbase::ListFormDescription TfrmListeFurnLaData::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListeFurnLaData");
    d.objectName = QStringLiteral("frmListeFurnLaData");
    d.caption = QStringLiteral("Liste la data");
    d.project = QStringLiteral("Rv_ListeFurnLadata");
    d.groups = false;
    d.showStart = false;
    d.endCaption = QStringLiteral("La Data :");
    d.period = listbase::PeriodPolicy::Today;
    // The first argument, the start date, is ignored because its box is hidden. The chosen end
    // date fills the second and fourth places of the period, and today's date the other four.
    d.dataList = [](const QDate&, const QDate& end, const QDate& today) {
        return listbase::ListPeriod{today, end, today, end, today, today};
    };

    ListCode notes;
    notes.codes = {QStringLiteral("FurnSold408")};
    notes.dataset = QStringLiteral("dsview_turism_sold_408_418");
    notes.normal = ListSql{QStringLiteral(R"(select * from view_sold_408_418  )"),
                           QStringLiteral(R"( order by partener,com_int_bilet )"),
                           {},
                           {}};
    // The fixed condition keeps the AVZ_F rows of a view whose name covers both 408 and 418.
    notes.where = WhereKind::Fixed;
    notes.fixedWhere = QStringLiteral(R"( where tip_doc = 'AVZ_F' )");
    notes.exportKind = ExportKind::Same;
    notes.before = writeDate;
    d.codes.push_back(notes);

    // Both leasing codes read the same view through the same dataset without a condition, so a
    // change to the select here reaches both; they differ in the order alone. The lambda writes
    // into d by reference and must be called before d is returned.
    const auto leasing = [&](const char* code, const QString& order) {
        ListCode c;
        c.codes = {QString::fromLatin1(code)};
        c.dataset = QStringLiteral("dsview_rest_contracte_leasing");
        c.normal = ListSql{QStringLiteral(R"(select * from view_rest_contracte_leasing)"), order, {}, {}};
        c.where = WhereKind::None;
        c.builder = Builder::Plain;
        c.partnerChoosers = false;
        c.exportKind = ExportKind::Same;
        c.before = writeDate;
        d.codes.push_back(c);
    };
    leasing("FurnRestLeasingC", QStringLiteral(R"(order by moneda, partener,data_doc,tip_doc,nr_doc,scv )"));
    leasing("ContRestLeasingC", QStringLiteral(R"(order by conts, conta )"));
    return d;
}

TfrmListeFurnLaData::TfrmListeFurnLaData(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::reports
