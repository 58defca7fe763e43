/*
 * Lists the customer documents with something left to collect, sorted by agent and then by date,
 * under a single report code. The description holds the stored query and a callback that takes the
 * two end dates from the form, writes them to the period table and opens the dataset. The class
 * adds no widgets or behaviour of its own beyond that description.
 */
#include "suite_lists/frmlistclienti_fneincv.h"

#include "platform/db/dataset.h"
#include "suite_lists/datalistdates.h"

#include <QDateEdit>

namespace yrk::suite_lists {

namespace {

// This name keys both the connection and the stored query, and the code's dataset refers to it, so
// the three must agree.
const QString kDatasetFneincv = QStringLiteral("dsview_doc_com_rest");
// The customers' invoices left to collect, by agent: a supplier's debt or a
// settled document has no place under "Rest de incasat".
const QString kSqlFneincv = QStringLiteral(
    R"(select * from view_doc_com_rest where urm_incasare and rest_mon_com > 0 order by comisionar, data_doc, tip_doc, nr_doc)");

} // namespace

listbase::ListFormDescription TfrmListClienti_FNeincV::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListClienti_FNeincV");
    d.objectName = QStringLiteral("frmListClienti_FNeincV");
    d.caption = QStringLiteral("frmListClienti_FNeincV");
    d.project = QStringLiteral("Rv_CLVanzCs");
    d.partners = false;
    d.groups = false;
    d.exportBox = false;
    d.twoEndDates = true;
    d.startCaption = QStringLiteral("Data Sfarsit Document");
    d.endCaption = QStringLiteral("Data Sfarsit Document Financiar");
    d.period = listbase::PeriodPolicy::CatalogueEndOnce;
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RvCon_eu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvCon_data_list")},
        {kDatasetFneincv, QStringLiteral("RvCon_view_doc_com_rest")},
    };
    d.storedSql = {{kDatasetFneincv, kSqlFneincv}};
    listbase::ListCode c;
    c.codes = {QStringLiteral("CLVanzCsC25R17")};
    c.dataset = kDatasetFneincv;
    c.where = listbase::WhereKind::None;
    c.builder = listbase::Builder::Plain;
    // The query takes no parameters: the two dates are passed on through the period table, so they
    // must be written before the open.
    c.fill = [](listbase::TListForm& f, db::Dataset* ds) {
        writeDataListDates({{"data_sf", f.cxDateEdit1->date()}, {"data_sf_f", f.cxDateEdit2->date()}});
        ds->open();
        return true;
    };
    d.codes.push_back(c);
    return d;
}

TfrmListClienti_FNeincV::TfrmListClienti_FNeincV(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::suite_lists
