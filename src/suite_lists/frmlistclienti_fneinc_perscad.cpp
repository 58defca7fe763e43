/*
 * Lists the customer documents with money left to collect whose due date falls in a chosen
 * interval. The static description carries the query and a fill callback, the constructor passes
 * it to the base form and adds the two due-date boxes, and showing the form presets them. When the
 * list is filled, the callback writes the document, collection and due dates to the period table,
 * binds the due dates to the query and opens the dataset, in that order.
 */
#include "suite_lists/frmlistclienti_fneinc_perscad.h"

#include "platform/db/dataset.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"
#include "suite_lists/datalistdates.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

const QString kDatasetPerScad = QStringLiteral("dsview_doc_com_rest");
// Both ends of the interval count. A document with no data_scadenta is left out, since a
// comparison with null does not hold.
const QString kSqlPerScad = QStringLiteral(
    R"(select * from view_doc_com_rest where urm_incasare and rest_mon_com >0 and (data_scadenta between :data_incep_sc and :data_sf_sc) order by tip_doc,moneda,partener,data_doc,nr_doc)");

} // namespace

listbase::ListFormDescription TfrmListClienti_FNeinc_PerScad::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListClienti_FNeinc_PerScad");
    d.objectName = QStringLiteral("frmListClienti_FNeinc_PerScad");
    d.caption = QStringLiteral("frmListClienti_FNeinc_PerScad");
    d.project = QStringLiteral("Rv_FNeincPerSc");
    d.partners = false;
    d.groups = false;
    d.exportBox = false;
    d.twoEndDates = true;
    d.startCaption = QStringLiteral("Data Sfarsit Document Comercial");
    d.endCaption = QStringLiteral("Data Sfarsit Document Financiar");
    d.period = listbase::PeriodPolicy::Today;
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RvConSc_eu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvConSc_data_list")},
        {kDatasetPerScad, QStringLiteral("RvConSc_view_doc_com_rest")},
    };
    d.storedSql = {{kDatasetPerScad, kSqlPerScad}};
    listbase::ListCode c;
    c.codes = {QStringLiteral("CLFNeincPerSc")};
    c.dataset = kDatasetPerScad;
    c.where = listbase::WhereKind::None;
    c.builder = listbase::Builder::Plain;
    c.layout = QStringLiteral("FNeincPerSc");
    // The cast holds only for this class, whose constructor passes this description to the base;
    // another form class given it would be read as the wrong type.
    c.fill = [](listbase::TListForm& form, db::Dataset* ds) {
        auto& f = static_cast<TfrmListClienti_FNeinc_PerScad&>(form);
        const QDate first = f.DateTimePicker3->date();
        const QDate last = f.DateTimePicker4->date();
        writeDataListDates({{"data_sf", f.cxDateEdit1->date()},
                            {"data_sf_f", f.cxDateEdit2->date()},
                            {"data_incep_bal", first},
                            {"data_sf_bal", last}});
        ds->setParam(QStringLiteral("data_incep_sc"), first, db::ParamType::Date);
        ds->setParam(QStringLiteral("data_sf_sc"), last, db::ParamType::Date);
        ds->open();
        return true;
    };
    d.codes.push_back(c);
    return d;
}

TfrmListClienti_FNeinc_PerScad::TfrmListClienti_FNeinc_PerScad(QWidget* parent)
    : listbase::TListForm(describe(), parent)
{
    Label3 = new QLabel(QStringLiteral("Data Inceput Scadenta"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("Data Sfarsit Scadenta"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    DateTimePicker3 = ui::dateBox(this, "DateTimePicker3");
    DateTimePicker4 = ui::dateBox(this, "DateTimePicker4");
    auto* grid = new QGridLayout;
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(DateTimePicker3, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(DateTimePicker4, 1, 1);
    // The base form's layout must be a QVBoxLayout for this cast; index 1 puts the boxes after its
    // first item.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, grid);
}

void TfrmListClienti_FNeinc_PerScad::formShow()
{
    listbase::TListForm::formShow();
    const QDate today = ui::clock().today();
    // With today at 10 March the interval becomes 10 to 17 March, eight due days since both ends
    // count.
    DateTimePicker3->setDate(today);
    DateTimePicker4->setDate(today.addDays(7));
}

} // namespace yrk::suite_lists
