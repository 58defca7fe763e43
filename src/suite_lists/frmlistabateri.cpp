/*
 * Defines one list as data: the captions, the period rule, the report connections and a single
 * code that reads view_doc_poz_abatere. describe() builds the description and the constructor
 * hands it to TListForm, adding just the Cancel wiring.
 */
#include "suite_lists/frmlistabateri.h"

#include "platform/report/reportrun.h"

#include <QDateEdit>
#include <QLocale>
#include <QPushButton>

namespace yrk::suite_lists {

namespace {

// Used both as a connection key and as the code's dataset; the two must stay the same text. In the
// filter below, a null in either price makes the comparison null, so such a line is listed only
// through its discount.
const QString kDatasetAbateri = QStringLiteral("dsView_discount_abateri");
// One term, so that the choosers' conditions, added with "and", narrow every
// line and not only the repriced ones.
const QString kWhereAbateri =
    QStringLiteral(R"(where ((proc_discount_aplicat<>0 and proc_discount_aplicat is not null) or pret_corect<>pret))");

} // namespace

listbase::ListFormDescription TfrmListAbateri::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListAbateri");
    d.objectName = QStringLiteral("frmListAbateri");
    d.caption = QStringLiteral("Abateri de la preturi");
    d.project = QStringLiteral("Rv_AbateriAdaosDiscount");
    d.startCaption = QStringLiteral("Data Inceput");
    d.endCaption = QStringLiteral("Data Sfarsit");
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    d.partnerFilter = QStringLiteral("da_nu_client");
    // The first two dates follow the pickers; the other four are today.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        return listbase::ListPeriod{start, end, today, today, today, today};
    };
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("rvdseu")},
        {kDatasetAbateri, QStringLiteral("RvdsView_discount_abateri")},
    };
    listbase::ListCode c;
    c.codes = {QStringLiteral("CLAbateriPreturi")};
    c.dataset = kDatasetAbateri;
    c.normal = listbase::ListSql{QStringLiteral(R"(select * from view_doc_poz_abatere)"),
                                 QStringLiteral(R"( order by data_doc,tip_doc,nr_doc,scv)"),
                                 {},
                                 {}};
    c.where = listbase::WhereKind::Fixed;
    c.fixedWhere = kWhereAbateri;
    c.layout = QStringLiteral("Report1");
    c.exportKind = listbase::ExportKind::Same;
    // Runs as a callback, so the two parameters take the pickers' dates at that moment and not
    // those at construction. They are passed as text in the default locale's short format.
    c.printed = [](listbase::TListForm& f) {
        f.reportRun().setParam(QStringLiteral("Data_Incep"),
                               QLocale().toString(f.cxDateEdit1->date(), QLocale::ShortFormat));
        f.reportRun().setParam(QStringLiteral("Data_Sf"),
                               QLocale().toString(f.cxDateEdit2->date(), QLocale::ShortFormat));
    };
    d.codes.push_back(c);
    return d;
}

TfrmListAbateri::TfrmListAbateri(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // Beside the catalogue the form is not a dialog: Cancel closes it.
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace yrk::suite_lists
