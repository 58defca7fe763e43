/*
 * Prints the payments made to suppliers within a financial period, one sorted list per report
 * code. perFinCodes builds the table of statements and describe() hands it to the listbase frame,
 * which runs the chosen row. The rows' where clauses name no dates; the period travels as date
 * pairs through dataList. The row of the suppliers paid most also calls openSums through its
 * printed hook, and runOk closes that second dataset when the run ends.
 */
#include "reports/frmlistefurnizori_perfin.h"

#include "core/dmyrk.h"

#include <QDateEdit>
#include <QScopeGuard>

namespace yrk::reports {

using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

namespace {

const QString kSelectPerFin = QStringLiteral(R"(select * from view_inc_pl_per)");
// The case has no else, so a false or null urm_plata gives null, and a where keeps no such row:
// the result is that of a plain where urm_plata.
const QString kUrmPlataPerFin = QStringLiteral(R"(where case when urm_plata then true end)");
const QString kDatasetPerFin = QStringLiteral("dsView_inc_pl_per");

std::vector<ListCode> perFinCodes()
{
    std::vector<ListCode> t;
    // The returned reference points into t and holds only until the next add, because push_back
    // may move the rows. Finish changing a row before adding another, as is done with caf.
    const auto add = [&t](const char* code, const QString& where, const char* order,
                          const QString& select = kSelectPerFin) -> ListCode& {
        ListCode c;
        c.codes = QStringList{QString::fromLatin1(code)};
        c.dataset = kDatasetPerFin;
        c.normal = ListSql{select, QString::fromLatin1(order), {}, {}};
        c.where = WhereKind::Fixed;
        c.fixedWhere = where;
        t.push_back(std::move(c));
        return t.back();
    };
    add("FZPlatiContZileD", kUrmPlataPerFin,
        R"(order by moneda_fin,conts_doc_com,conta_doc_com,conts_doc,conta_doc,data_doc_fin)");
    add("FZPlatiContFurnD", kUrmPlataPerFin, R"(order by moneda_fin,conts_doc,conta_doc,partener)");
    add("FZPlatiFurnD", kUrmPlataPerFin, R"(order by moneda_fin,partener, data_doc_fin)");
    add("FZPlatiComFurnD", QStringLiteral(R"(where urm_plata)"),
        R"(order by moneda_fin,conts_doc,conta_doc,com_int,partener)");
    add("FZPlatiContModPlC", kUrmPlataPerFin,
        R"(order by moneda_fin,conts_doc_com,conta_doc_com,conts_doc,conta_doc,tip_doc_fin,nr_doc_fin)");
    // The suppliers paid most: the list grouped per currency and partner,
    // and the period's sums beside it.
    ListCode& caf =
        add("FZPlatiFurnCafC", kUrmPlataPerFin, R"(group by moneda_fin,partener order by  sum(val_fin) DESC )",
            QStringLiteral(R"(select moneda_fin,partener,sum(val_fin) from view_inc_pl_per)"));
    // The sums read the period the list has just written.
    caf.printed = [](listbase::TListForm& f) { static_cast<TfrmListeFurnizori_PerFin&>(f).openSums(); };
    // FZPlatiContFurnC is offered by the catalogue for this form too, and
    // has no list here: OK runs nothing.
    return t;
}

} // namespace

listbase::ListFormDescription TfrmListeFurnizori_PerFin::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListeFurnizori_PerFin");
    d.objectName = QStringLiteral("frmListeFurnizori_PerFin");
    d.caption = QStringLiteral("Plati furnizori");
    d.project = QStringLiteral("ListeFurnizori_PerFin");
    d.startCaption = QStringLiteral("Data Inceput DocumentFinanciar");
    d.endCaption = QStringLiteral("Data Sfarsit DocumentFinanciar");
    d.exportBox = false;
    d.period = listbase::PeriodPolicy::LockDateMonth;
    // The view reads the financial pair; the others get today.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        return listbase::ListPeriod{today, today, start, end, today, today};
    };
    d.codes = perFinCodes();
    return d;
}

TfrmListeFurnizori_PerFin::TfrmListeFurnizori_PerFin(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    dsSum_inc_pl_per = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    dsSum_inc_pl_per->setObjectName(QStringLiteral("dsSum_inc_pl_per"));
    dsSum_inc_pl_per->setReadOnly(true);
    dsSum_inc_pl_per->setSql(QStringLiteral(
        R"(select moneda_fin, partener, sum(val_fin) as val_fin, data_incep, data_sf from view_inc_pl_per where urm_plata and data_doc_fin between :data_incep and :data_sf group by moneda_fin, partener, data_incep, data_sf order by sum(val_fin) desc)"));
}

void TfrmListeFurnizori_PerFin::openSums()
{
    // The dataset may still be open from an earlier call, and both dates must be set before open()
    // runs the statement. The between includes both ends: 1 to 31 March takes in documents dated
    // on either day.
    dsSum_inc_pl_per->close();
    dsSum_inc_pl_per->setParam(QStringLiteral("data_incep"), cxDateEdit1->date());
    dsSum_inc_pl_per->setParam(QStringLiteral("data_sf"), cxDateEdit2->date());
    dsSum_inc_pl_per->open();
    reportRun().setDataConnection(connectionName(QStringLiteral("dsSum_inc_pl_per")), dsSum_inc_pl_per);
}

void TfrmListeFurnizori_PerFin::runOk()
{
    // The guard runs on each way out of runOk, an exception included, so the sums stay open
    // through the whole run but not beyond it.
    const auto closeSums = qScopeGuard([this] { dsSum_inc_pl_per->close(); });
    TListForm::runOk();
}

} // namespace yrk::reports
