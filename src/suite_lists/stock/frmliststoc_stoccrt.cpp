/*
 * Runs the lists of the stock at one date: a table ties each list code to a dataset, a select, an
 * order and a layout, and the form narrows the result by warehouse and work point. The constructor
 * hands that table to the frame through describe(); formShow() then decides from the catalogue row
 * which controls are visible and refills the pick lists. runCode() turns the picks into a bound
 * condition, lets the frame's build() fill the dataset, and prints or exports it. It relies on the
 * visibility set by formShow(), and data_list has to be on the same connection as the dataset
 * being read.
 */
#include "suite_lists/stock/frmliststoc_stoccrt.h"

#include "suite_lists/stock/stocklists.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <optional>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

// These names link two places: describe() pairs each with a layout connection, and runCode()
// fetches the dataset by the name stored in the code's row. A row and its connection entry
// therefore have to use the same constant.
const QString kAmu = QStringLiteral("dsview_stoc_la_data_amu");
const QString kAmpu = QStringLiteral("dsview_stoc_la_data_ampu");
const QString kLaData = QStringLiteral("dsview_stoc_la_data");
const QString kMp = QStringLiteral("dsview_stoc_la_data_mp");
const QString kVechime = QStringLiteral("dsview_stoc_la_data_per_vechime");
const QString kVechimeUJ = QStringLiteral("dsview_stoc_la_data_per_vechime_UJ");
const QString kVechimeMagCont = QStringLiteral("dsview_stoc_la_data_per_vechime_magcont");
const QString kAmpuc = QStringLiteral("dsview_stoc_la_data_ampuc");

// Codes that share one of these selects also share its dataset and differ only in prefix, order,
// project or layout.
const QString kAmuSelect = QStringLiteral(R"(select * from view_stoc_la_data_amu)");
const QString kMpSelect = QStringLiteral(R"(select * from view_stoc_la_data_mp)");
const QString kLaDataSelect = QStringLiteral(R"(select * from view_stoc_la_data)");
const QString kAmpucSelect = QStringLiteral(R"(select * from view_stoc_la_data_ampuc)");
// The stock with the article's producer (the supplier when it has none) and
// the quantity in the article's corresponding unit; an article without a
// conversion factor has no such quantity.
const QString kFurnCantSelect = QStringLiteral(
    R"(select view_stoc_la_data.*,coalesce(articol.producator,partener) as producator,um_coresp,coef_um_coresp,cast(cant_sold/nullif(coef_um_coresp,0) as numeric(18,3)) as cant_coresp from view_stoc_la_data join articol on view_stoc_la_data.articol = articol.articol)");
// The join adds no column to the result. It puts articol.producator within reach of the "order by"
// of LStCrtPAF, and being an inner join it drops stock rows whose article is not in articol.
const QString kPafSelect = QStringLiteral(
    R"(select view_stoc_la_data.* from view_stoc_la_data join articol on view_stoc_la_data.articol=articol.articol)");
// The selects that join articol name the stock view's article in the
// chooser's condition: articol alone would be ambiguous there.
const QString kStockView = QStringLiteral("view_stoc_la_data");

// Builds the table entry of one code. The defaults suit the common case: the article builder, no
// workbook, and no view name because the select reads a single view. Only the selects that join
// articol pass `view`.
ListCode row(const char* code, const QString& dataset, const QString& select, const char* prefix, const char* order,
             const char* project, const char* layout, Builder builder = Builder::Article,
             ExportKind excel = ExportKind::None, const QString& view = {})
{
    ListCode c;
    c.codes = {QString::fromLatin1(code)};
    c.dataset = dataset;
    c.normal = ListSql{select, QString::fromLatin1(order), view, {}};
    // With a fixed prefix the text of `where` is put together in runCode(), which glues the stock
    // condition straight onto it. The prefix must therefore end in "where " or "and ", blank
    // included.
    c.where = WhereKind::Fixed;
    c.fixedWhere = QString::fromLatin1(prefix);
    c.project = QString::fromLatin1(project);
    c.layout = QString::fromLatin1(layout);
    c.builder = builder;
    c.exportKind = excel;
    return c;
}

} // namespace

// An exact, case-sensitive match on the catalogue's code. formShow() uses it to choose between the
// pick lists and the workbook box, so a further stock-age code has to be added here as well as to
// the table in describe().
bool TfrmListStoc_StocCrt::isAgeCode(const QString& code)
{
    return code == QLatin1String("LStocVechime") || code == QLatin1String("LStocVechimeUJ")
           || code == QLatin1String("LStocVechimeMagCont");
}

// Static because the constructor passes the result to the frame's constructor, before this form
// exists; nothing in here may touch a widget or a member.
listbase::ListFormDescription TfrmListStoc_StocCrt::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListStoc_StocCrt");
    d.objectName = QStringLiteral("frmListStoc_StocCrt");
    d.caption = QStringLiteral("Stocuri curente");
    d.showStart = false;
    d.endCaption = QStringLiteral("Data: ");
    d.period = listbase::PeriodPolicy::Today;
    // The stock date is the end of the list period; every other date is today.
    d.dataList = [](const QDate&, const QDate& end, const QDate& today) {
        // The start date is ignored, as its box is not shown. With 31 March picked on 10 April the
        // period is {10 April, 31 March, 10 April, 10 April, 10 April, 10 April}.
        return listbase::ListPeriod{today, end, today, today, today, today};
    };
    // Every article is offered by the article chooser.
    d.partnerFilter = QStringLiteral("true");
    // Each pair gives a dataset and the name under which the layouts find it. The right-hand names
    // belong to the layouts, so changing one here alone would cut the layout off from its data.
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RDSCEu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvDSCData_list")},
        {kAmu, QStringLiteral("RvDSCview_stoc_la_data_amu")},
        {kAmpu, QStringLiteral("RvDSCview_stoc_la_data_ampu")},
        {kLaData, QStringLiteral("RvDSCview_stoc_la_data")},
        {kMp, QStringLiteral("RvDSCview_stoc_la_data_mp")},
        {kVechime, QStringLiteral("RvDSCview_stoc_la_data_per_vecime")},
        {kVechimeUJ, QStringLiteral("RvDSCview_stoc_la_data_per_vecime_UJ")},
        {kVechimeMagCont, QStringLiteral("RVDSCview_stoc_la_data_per_vechime_magcont")},
        {kAmpuc, QStringLiteral("RvDSCview_stoc_la_data_ampuc")},
    };
    // Used by the two rows on kAmpuc, the dataset that the constructor moves to pgConn; builder
    // and connection have to change together.
    const Builder pg = Builder::ArticlePg;
    const ExportKind xls = ExportKind::Same;
    // The first entry answers its six codes with a message and lists nothing; each row after it
    // holds one code. Rows limited to tip_doc = 'NIR' end their prefix in "and " instead of "where
    // ", since the stock condition follows it directly.
    d.codes = {
        notYetCode({"Lsold", "LStCrtMulti", "LStCrtSig", "LStCrtPAC", "LStCrtPM", "LStCrtPAV"}),
        row("LOferta", kAmu, kAmuSelect, " where ", "order by magazie_sursa, articol", "Rv_StocCrt_Oferta_Pret",
            "Report1"),
        row("LStCrtFurn_cant", kLaData, kFurnCantSelect, " where tip_doc = 'NIR' and ", "order by partener,articol",
            "Rv_StocCurent", "LStCrtFurn_cant", Builder::Article, ExportKind::None, kStockView),
        row("LStCrtCantGestFurn", kAmpu, QStringLiteral(R"(select * from view_stoc_la_data_ampu)"), "where ",
            "order by magazie_sursa, partener, articol", "Rv_StocCrt_Cant_Gest", "Report1"),
        row("LStCrtContArtPA", kLaData, kLaDataSelect, "where ", "order by magazie_sursa, articol", "Rv_StocCurent",
            "LStCrtContArtPA"),
        row("LStocCrtMag", kAmu, kAmuSelect, "where ", "order by magazie_sursa, articol", "Rv_StocCrt", "Report1"),
        row("LStocVechime", kVechime, QStringLiteral(R"(select * from view_stoc_la_data_per_vechime)"), "where ",
            "order by articol", "Rv_StocCrt", "LStocVechime", Builder::Article, xls),
        row("LStocVechimeMagCont", kVechimeMagCont,
            QStringLiteral(R"(select * from view_stoc_la_data_per_vechime_mag_cont)"), "where ",
            "order by magazie_sursa, conts_db, conta_db,per_vechime, articol", "Rv_StocCrt", "Report2",
            Builder::Article, xls),
        row("LStocVechimeUJ", kVechimeUJ, QStringLiteral(R"(select * from view_stoc_la_data_per_vechime_UJ)"), "where ",
            "order by tip_intrare,tip_transfer,articol", "Rv_StocCrt", "LStocVechimeUJ"),
        row("LStocCrt_MagContArtP", kAmpuc, kAmpucSelect, "where ",
            "order by magazie_sursa, conts_db, conta_db, articol, um, pret", "Rv_StocCrt_MagContArtPret", "Report1",
            pg),
        row("LStocCrt_MagCont", kAmpuc, kAmpucSelect, "where ",
            "order by magazie_sursa, grupa_articol, conts_db, conta_db, articol, um", "Rv_StocCrt_MagCont", "Report1",
            pg),
        row("LStCrtMagPretVanz", kAmu, kAmuSelect, "where ", "order by magazie_sursa, articol",
            "Rv_StocCrt_Mag_PretVnz", "Report1"),
        row("LStCrtPAF", kLaData, kPafSelect, " where tip_doc = 'NIR' and ",
            "order by magazie_sursa, producator, articol", "Rv_StocCurent", "LStCrtPAF", Builder::Article,
            ExportKind::None, kStockView),
        row("LStCrtValoric", kLaData, kLaDataSelect, "where tip_doc = 'NIR' and ", "order by partener", "Rv_StocCurent",
            "LStCrtValoric"),
        row("LStocCrtValoricGest", kMp, kMpSelect, "where ", "order by magazie_sursa, partener",
            "Rv_StocCrt_Valoric_Gest", "Report1"),
        row("LStocCrtValoricFurn", kMp, kMpSelect, "where ", "order by partener,magazie_sursa ",
            "Rv_StocCrt_Valoric_Gest", "Report2"),
    };
    return d;
}

// Gives the frame's controls the names used by this form, adds the two pick lists and prepares
// their lookups. Nothing is read here; the lookups are first opened by formShow().
TfrmListStoc_StocCrt::TfrmListStoc_StocCrt(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // Without the data module the lookups are created with a null connection, so the form can
    // still be constructed.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    // The two lists on the newer session read there, with the period they write.
    if (db::Dataset* ds = dataset(kAmpuc); ds && core::dmYRK)
        ds->setConnection(core::dmYRK->pgConn);
    // The datasets are children of the form and are freed with it. They stay closed until
    // fillPickList() opens them, which also closes them again.
    const auto lookup = [&](const char* name, const char* sql) {
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(QString::fromLatin1(sql));
        ds->setReadOnly(true);
        return ds;
    };
    dsmagazie = lookup("dsmagazie", R"(select magazie from magazie where not discontinued order by magazie)");
    dspl =
        lookup("dspl", R"(select eu_punct_lucru from eu_punct_lucru where not discontinued order by eu_punct_lucru)");

    // An alias, not a second control: this pointer and cxDateEdit2 are the same widget, and only
    // its object name changes. The two chooser boxes below are taken over from the frame in the
    // same way.
    DateTimePicker2 = cxDateEdit2;
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    // The frame's start caption is not used here: the name goes to the
    // warehouse list's caption.
    TListForm::Label1->setObjectName(QStringLiteral("lblDataIncep"));
    cha = chp;
    cha->setObjectName(QStringLiteral("cha"));
    cha->setText(QStringLiteral("Filtru articol"));
    chgra = chgrp;
    chgra->setObjectName(QStringLiteral("chgra"));
    chgra->setText(QStringLiteral("Filtru grupe articol"));

    lblMagazie = new QLabel(QStringLiteral("Filtru Magazie"), this);
    lblMagazie->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("Punct Lucru"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lstmagazie = makePickList(this, "lstmagazie");
    lstpunct_lucru = makePickList(this, "lstpunct_lucru");

    auto* grid = new QGridLayout;
    grid->addWidget(lblMagazie, 0, 0);
    grid->addWidget(Label3, 0, 1);
    grid->addWidget(lstmagazie, 1, 0);
    grid->addWidget(lstpunct_lucru, 1, 1);
    // Position 1 puts the lists right after the first item of the frame's layout, and the stretch
    // of 1 gives them a share of any extra height when the form grows.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, grid, 1);
    resize(460, 440);
}

// Returns text that can follow "where " or "and " directly and binds every picked value into
// `params`. For warehouses M01 and M02 and work point P1 it gives " (case when
// magazie_sursa=:magazie_sursa1 or magazie_sursa=:magazie_sursa2 then true else false end ) and (
// eu_punct_lucru=:eu_punct_lucru1 )".
QString TfrmListStoc_StocCrt::stockCondition(const QStringList& warehouses, const QStringList& workPoints,
                                             db::Params& params)
{
    // One "column=:columnN" term per value, numbered from 1. The column name is part of the
    // parameter name, so the numbers of the two lists cannot collide, and picked text never enters
    // the SQL itself.
    const auto terms = [&](const char* column, const QStringList& values) {
        QStringList out;
        for (int i = 0; i < values.size(); ++i) {
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(column)).arg(i + 1);
            params.set(name, values.at(i), db::ParamType::Text);
            out << QLatin1String(column) + QStringLiteral("=:") + name;
        }
        return out;
    };
    QString c;
    // A row without a warehouse makes the comparisons null; the case turns that into a plain
    // false.
    if (!warehouses.isEmpty())
        c = QStringLiteral(" (case when ") + terms("magazie_sursa", warehouses).join(QStringLiteral(" or "))
            + QStringLiteral(" then true else false end )");
    if (!workPoints.isEmpty()) {
        // The work points open the condition when no warehouse was picked and are joined with
        // "and" otherwise. The brackets keep their "or" terms together, so that "and" applies to
        // all of them.
        c += c.isEmpty() ? QStringLiteral(" ( ") : QStringLiteral(" and (");
        c += u' ' + terms("eu_punct_lucru", workPoints).join(QStringLiteral(" or ")) + QStringLiteral(" )");
    }
    // Never empty: the prefix already ends in "where " or "and ", and nothing after it would be a
    // syntax error.
    return c.isEmpty() ? QStringLiteral(" true") : c;
}

// Runs at every show, because the same form serves all the codes and the catalogue row may have
// changed since the last time.
void TfrmListStoc_StocCrt::formShow()
{
    TListForm::formShow();
    const bool age = isAgeCode(listbase::currentCatalogueRow().raport);
    for (QWidget* w : std::initializer_list<QWidget*>{lstmagazie, lstpunct_lucru, lblMagazie, Label3})
        w->setVisible(!age);
    // Hidden, the box keeps its tick; only the stock-age lists read it.
    chbxls->setVisible(age);

    ui::WaitCursor wait;
    // The lists are read again at each show, so a newly added warehouse or work point appears, and
    // earlier picks are lost. They are filled even when hidden.
    fillPickList(dsmagazie, lstmagazie, QStringLiteral("magazie"));
    fillPickList(dspl, lstpunct_lucru, QStringLiteral("eu_punct_lucru"));
}

// Runs one code of the table: its check, the condition from the picks, the date's connection, then
// the workbook or the layout.
void TfrmListStoc_StocCrt::runCode(const ListCode& code)
{
    // The codes made by notYetCode() stop here: their check shows the message and returns false,
    // and they name no dataset to read.
    if (code.check && !code.check(*this))
        return;
    db::Params params;
    // Hidden lists (the stock-age lists) narrow nothing.
    const bool lists = lstmagazie->isVisibleTo(this);
    // With nothing picked, LStCrtValoric gets "where tip_doc = 'NIR' and  true", which keeps the
    // prefix valid without narrowing anything.
    const QString where = code.fixedWhere
                          + stockCondition(lists ? selectedItems(lstmagazie) : QStringList(),
                                           lists ? selectedItems(lstpunct_lucru) : QStringList(), params);
    db::Dataset* ds = freshDataset(code.dataset);
    // A list on another session writes and reads its date there, in the
    // run's reading on that session; the heading reads the date it wrote.
    db::Connection* own = dsdata_list()->connection();
    // Only the lists on kAmpuc normally get here, since the constructor gave that dataset another
    // connection. The switch has to come before fill(), or the views would read a date written on
    // a different session.
    if (ds->connection() != own)
        dsdata_list()->setConnection(ds->connection());
    // Armed before anything is filled, so the frame's own connection comes back on every way out:
    // print, export, a failed fill or an exception. Otherwise the next list would start on the
    // wrong session.
    const auto restore = qScopeGuard([this, own] {
        dsdata_list()->close();
        dsdata_list()->setConnection(own);
    });
    // The parameters are set inside the step, so both ways out below fill the dataset with the
    // same bound values.
    const auto fill = [&] {
        ds->params() = params;
        return build(code, code.normal, where, ds, code.dates);
    };
    // Both tests are needed. The box keeps its tick while hidden, and it is shown for all three
    // stock-age codes although LStocVechimeUJ has no export kind and is printed even when the box
    // is ticked.
    if (code.exportKind != ExportKind::None && chbxls->isChecked()) {
        listbase::exportToWorkbook(this, ds, fill, lblexport);
    } else if (fill()) {
        // Reached only when fill() returned true; otherwise no layout is run. gFiltrat is read
        // after the fill, not before it.
        reportRun().setParam(QStringLiteral("Rpt_filtrat"), core::gFiltrat);
        runLayout(code.layout);
    }
}

} // namespace yrk::suite_lists
