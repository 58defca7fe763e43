/*
 * Prints or exports cost-accounting lists for a period, with a filter that depends on the report
 * code. Showing the form maps the code to a filter kind, and prepare() shows, clears and loads the
 * matching pick lists. On OK the run asks for a workbook name if one is wanted and splits by
 * dataset: detail lists write the period and read, while the others regenerate the turnover first
 * and check it for errors. Except for the overheads list, picked values go as bound parameters
 * between a code's select and order texts, which must fit together as SQL.
 */
#include "suite_lists/postcalcul/frmlist_postcalcul_per.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "payments/frmpostcrulaj.h"
#include "platform/db/connection.h"
#include "platform/ui/datebox.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"
#include "suite_lists/stock/stocklists.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

using listbase::ListCode;
using listbase::ListSql;
using Filter = TfrmList_postcalcul_per::Filter;

// The dataset of a code says its path.
const QString kResults = QStringLiteral("dsview_postc_c");
const QString kTurnover = QStringLiteral("dspostcalcul_rulaj");
const QString kOverheads = QStringLiteral("dspostc_bcr");
const QString kDetail = QStringLiteral("dsview_postc_rulaj_det");

// Marks a date box that has had no period yet; defaultPeriod() tests for it.
const QDate kUnset(1900, 1, 1);

// ---------------------------------------------------------------- results per order

const QString kResultsSelect = QStringLiteral(
    R"(select com_int, val_comanda, val_comanda_lei, den_comanda, moneda, data_sf_comanda, partener, nr_ore_manopera, nr_ore_efective, gr_chelt_ven_postc_sup, gr_chelt_ven_postc, com_int_sup, eu_punct_lucru,
       sum(coalesce(val_marfa,0)) as val_marfa,
       sum(coalesce(val_neterminata,0)) as val_neterminata,
       sum(coalesce(val_chelt,0)) as val_chelt,
       sum(coalesce(val_chelt_regie_gen,0)) as val_chelt_regie_gen,
       sum(coalesce(val_chelt_regie,0)) as val_chelt_regie_simplu,
       sum(coalesce(val_chelt_regie,0) + coalesce(val_chelt_regie_gen,0)) as val_chelt_regie,
       sum(coalesce(val_chelt,0) + coalesce(val_chelt_regie,0) + coalesce(val_chelt_regie_gen,0)) as total_chelt,
       sum(coalesce(val_venit,0)) as val_venit,
       sum(coalesce(val_venit,0) - coalesce(val_chelt,0) - coalesce(val_chelt_regie,0) - coalesce(val_chelt_regie_gen,0)) as profit,
       sum(coalesce(val_chelt,0) + coalesce(val_chelt_sold,0)) as chelt_dir_sf,
       sum(coalesce(val_chelt_regie,0) + coalesce(val_chelt_regie_sold,0)) as val_chelt_regie_simplu_sf,
       sum(coalesce(val_chelt_regie_gen,0) + coalesce(val_chelt_regie_gen_sold,0)) as val_chelt_regie_gen_sf,
       sum(coalesce(val_chelt_regie,0) + coalesce(val_chelt_regie_sold,0) + coalesce(val_chelt_regie_gen,0) + coalesce(val_chelt_regie_gen_sold,0)) as val_chelt_regie_sf,
       sum(coalesce(val_chelt,0) + coalesce(val_chelt_sold,0) + coalesce(val_chelt_regie,0) + coalesce(val_chelt_regie_sold,0) + coalesce(val_chelt_regie_gen,0) + coalesce(val_chelt_regie_gen_sold,0)) as total_chelt_sf,
       sum(coalesce(val_venit,0) + coalesce(val_venit_sold,0)) as val_venit_sf,
       sum(coalesce(val_venit,0) + coalesce(val_venit_sold,0) - coalesce(val_chelt,0) - coalesce(val_chelt_sold,0) - coalesce(val_chelt_regie,0) - coalesce(val_chelt_regie_sold,0) - coalesce(val_chelt_regie_gen,0) - coalesce(val_chelt_regie_gen_sold,0)) as profit_sf
  from view_postc as a ,data_list where  da_nu_in_postcalcul and )");
// The select above ends in an open "and", so a condition must come between it and this text. Each
// column it does not sum is repeated in the group by. With income 1000, direct costs 600, overhead
// 100 and general overhead 50 the profit is 250; the _sf columns add the matching _sold amounts to
// the same sums.
const QString kResultsOrder = QStringLiteral(
    R"(group by eu_punct_lucru,com_int_sup,com_int,val_comanda,val_comanda_lei,den_comanda,moneda,data_sf_comanda,partener,nr_ore_manopera,nr_ore_efective,gr_chelt_ven_postc_sup,gr_chelt_ven_postc order by eu_punct_lucru,com_int_sup,com_int,gr_chelt_ven_postc_sup,gr_chelt_ven_postc)");

// ---------------------------------------------------------------- turnover

// The stored turnover keeps 'C' and 'V'; the lists name them.
const QString kChelt =
    QStringLiteral(R"(case a.chelt_ven when 'C' then 'Cheltuieli' else 'Venituri' end as chelt_ven)");
// The period must match exactly: rows stored for January to March are not found by asking for
// January to February. The left joins keep turnover whose account or order has no match, with the
// name empty. The text ends in an open "and" that the filter condition completes.
const QString kTurnoverFrom = QStringLiteral(
    R"( from postcalcul_rulaj as a left join conta as b on a.conta = b.conta and a.conts = b.conts left join com_int as c on a.com_int = c.com_int where a.data_incep=:pdata_incep and a.data_sf= :pdata_sf and )");
// The empty loc column is cast so that this query returns the same columns as the one by place.
const QString kByAccount =
    QStringLiteral(
        R"(select %1, a.conts, a.conta, b.den_conta, a.com_int, c.den_comanda, sum(a.valoare_lei) as valoare_lei, cast(null as varchar(25)) as loc)")
        .arg(kChelt);
const QString kByPlace =
    QStringLiteral(
        R"(select %1, a.conts, a.conta, b.den_conta, a.com_int, c.den_comanda, sum(a.valoare_lei) as valoare_lei, a.loc)")
        .arg(kChelt);
// Shared by the place lists, which append their own order by; the trailing space keeps the two
// texts apart.
const QString kByPlaceGroup =
    QStringLiteral(R"(group by a.chelt_ven, a.com_int, a.loc, a.conts, a.conta, c.den_comanda, b.den_conta )");
const QString kExpenses =
    QStringLiteral(
        R"(select a.articol, a.detaliu_articol, a.data_sf, %1, a.gr_chelt_ven_postc, a.gr_chelt_ven_postc_sup, a.conts, a.conta, b.den_conta, a.com_int, c.den_comanda, sum(a.valoare_lei) as valoare_lei, a.data_doc, a.tip_doc, a.nr_doc)")
        .arg(kChelt);

// ---------------------------------------------------------------- detail

// Each empty attribute named, so that the layouts group it under a caption.
const QString kDetailSelect = QStringLiteral(
    R"(select coalesce(a.tip_obiect_urm_chelt, '-fara tip obiect urmarire ch/ven') as tip_obiect_urm_chelt,
       coalesce(a.nr_obiect, '-fara obiect urmarire ch/ven') as nr_obiect,
       coalesce(a.articol, a.detaliu_articol, a.explicatie, '-fara art/explic') as articol,
       coalesce(a.com_int, '-fara comanda') as com_int,
       coalesce(a.com_int_sup, '-fara comanda sup') as com_int_sup,
       coalesce(a.loc, '-fara locatie') as loc,
       coalesce(a.gr_chelt_ven_postc, '-fara gr_chelt_ven_postc') as gr_chelt_ven_postc,
       a.data_doc, a.tip_doc, a.nr_doc, a.scv, a.scv_det, a.nr_inv, coalesce(p.cant, 0) as cant, a.conts, a.conta,
       case when a.chelt_ven = 'C' then a.valoare_lei else 0 end as val_cheltuiala,
       case when a.chelt_ven = 'V' then a.valoare_lei else 0 end as val_venit,
       case when a.chelt_ven = 'C' then -a.valoare_lei else a.valoare_lei end as val_profit,
       coalesce(a.eu_punct_lucru, '-fara eu_punct_lucru') as eu_punct_lucru, a.partener
  from view_postc_rulaj_det as a
  left join doc_poz p on p.data_doc = a.data_doc and p.tip_doc = a.tip_doc and p.nr_doc = a.nr_doc and p.scv = a.scv
                     and a.scv_det is null and a.articol is distinct from 'TVA'
 cross join data_list
 where )");
// Lines of one document and account may only differ in these.
const QString kDetailTie = QStringLiteral(R"(,scv,scv_det,nr_inv,conts,conta,com_int,loc,gr_chelt_ven_postc)");

// An empty layout is a signal: the run then prints the layout named like the report code, so a
// name is given only where the two differ.
ListCode code(QStringList codes, const QString& dataset, const QString& select = {}, const QString& order = {},
              const char* layout = "")
{
    ListCode c;
    c.codes = std::move(codes);
    c.dataset = dataset;
    c.normal = ListSql{select, order, {}, {}};
    c.builder = listbase::Builder::Plain;
    c.exportKind = listbase::ExportKind::Same;
    c.layout = QString::fromLatin1(layout);
    return c;
}

// The tie-breaking columns are appended after the caller's order, so the caller must end its text
// in a column name. The amounts are split by side: a cost of 200 gives val_cheltuiala 200,
// val_venit 0 and val_profit -200. The quantity is joined for lines without scv_det whose article
// is not TVA, and is 0 elsewhere.
ListCode detail(QStringList codes, const QString& order, const char* layout = "")
{
    return code(std::move(codes), kDetail, kDetailSelect, order + kDetailTie, layout);
}

// These sets are read by filterOf() and must agree with the codes in describe(): a code missing
// here falls back to the filter on orders.
const QStringList kObjects{"LPostChVObiectD", "LPostChVObiectC"};
const QStringList kWorkPoints{"LPostChVPLD", "LPostChVPLC"};
const QStringList kPlaces{"LPostChVD", "LPostChVC", "LPostChVContD", "LPostChVContC"};
const QStringList kParentOrders{"LPostPerComSup", "LPostPerDSup", "LPostPerCSup"};

} // namespace

listbase::ListFormDescription TfrmList_postcalcul_per::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmList_postcalcul_per");
    d.objectName = QStringLiteral("frmList_postcalcul_per");
    d.caption = QStringLiteral("frmList_postcalcul_per");
    d.project = QStringLiteral("Rv_PostPer");
    d.partners = false;
    d.groups = false;
    d.startCaption = QStringLiteral("Data Inceput Document");
    d.endCaption = QStringLiteral("Data Sfarsit Document");
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("Rvdseu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvdsData_List")},
        {kResults, QStringLiteral("Rvdsview_postc_c")},
        {kTurnover, QStringLiteral("Rvdspostcalcul_rulaj")},
        {kDetail, QStringLiteral("Rvdsview_postc_rulaj_det")},
        {kOverheads, QStringLiteral("RvDsPostc_bcr")},
    };
    const QString byAccountOrder = QStringLiteral(
        R"(group by a.chelt_ven, a.conts, a.conta, b.den_conta, a.com_int, c.den_comanda order by chelt_ven, a.conts, a.conta, b.den_conta, a.com_int, c.den_comanda)");
    // listOrders() puts the filter between the two texts of an entry. That is why the order text
    // of LPostD can open with a further condition on chelt_ven before its group by.
    d.codes = {
        code({"LPostPerD", "LPostPerC", "LPostPerDC", "LPostPerCC", "LPostPerCS", "LPostPerDS", "LPostPerFecne",
              "LPostPerComSup", "LPostPerDSup", "LPostPerCSup"},
             kResults, kResultsSelect, kResultsOrder),
        code(
            {"LPostPerBCR"}, kOverheads,
            QStringLiteral(
                R"(select data_incep, data_sf, com_int, gr_chelt_ven_postc, cheltuieli, valoare706, valoare708, valoare_regie, proc_regie, regie_totala, den_comanda,
       coalesce(cheltuieli,0) + coalesce(valoare_regie,0) as total_cheltuieli,
       coalesce(valoare706,0) + coalesce(valoare708,0) as total_venituri,
       coalesce(valoare706,0) + coalesce(valoare708,0) - coalesce(cheltuieli,0) - coalesce(valoare_regie,0) as profit
  from view_postc_chelt_bcr)"),
            QStringLiteral(R"(order by com_int, gr_chelt_ven_postc)")),
        code({"LPostContComD", "LPostContComC"}, kTurnover, kByAccount + kTurnoverFrom, byAccountOrder),
        code({"LPostComLocContD"}, kTurnover, kByPlace + kTurnoverFrom,
             kByPlaceGroup + QStringLiteral(R"(order by chelt_ven,a.com_int,c.den_comanda,a.loc,a.conts,a.conta)")),
        // The summary prints through the detailed list's layout.
        code({"LPostComLocContC"}, kTurnover, kByPlace + kTurnoverFrom,
             kByPlaceGroup + QStringLiteral(R"(order by chelt_ven,a.com_int,c.den_comanda,a.loc,a.conts,a.conta)"),
             "LPostComLocContD"),
        code({"LPostContComLoc"}, kTurnover, kByPlace + kTurnoverFrom,
             kByPlaceGroup + QStringLiteral(R"(order by chelt_ven,a.conts,a.conta,a.com_int,c.den_comanda,a.loc)")),
        code(
            {"LPostComCont"}, kTurnover, kByAccount + kTurnoverFrom,
            QStringLiteral(
                R"(group by a.chelt_ven, a.com_int, c.den_comanda, a.conts, a.conta, b.den_conta order by chelt_ven, a.com_int, c.den_comanda, a.conts, a.conta, b.den_conta)")),
        code(
            {"LPostD", "LPostDGrupe"}, kTurnover, kExpenses + kTurnoverFrom,
            QStringLiteral(
                R"( and a.chelt_ven = 'C' group by a.articol, a.detaliu_articol, a.data_sf, a.chelt_ven, a.gr_chelt_ven_postc, a.gr_chelt_ven_postc_sup, a.conts, a.conta, b.den_conta, a.com_int, c.den_comanda, a.data_doc, a.tip_doc, a.nr_doc order by chelt_ven,a.com_int,a.data_sf,c.den_comanda,a.gr_chelt_ven_postc_sup,a.gr_chelt_ven_postc,a.articol,a.conts,a.conta,b.den_conta,data_doc,tip_doc,nr_doc,a.detaliu_articol )")),
        detail(kObjects, QStringLiteral(R"( order by tip_obiect_urm_chelt,nr_obiect,articol,data_doc,tip_doc,nr_doc)")),
        detail(kWorkPoints, QStringLiteral(R"( order by eu_punct_lucru,loc,com_int,articol,data_doc,tip_doc,nr_doc)")),
        detail({"LPostChVD", "LPostChVC"}, QStringLiteral(R"( order by loc,com_int,articol,data_doc,tip_doc,nr_doc)")),
        detail({"LPostChVContD", "LPostChVContC"},
               QStringLiteral(R"( order by loc,com_int,conts,conta,gr_chelt_ven_postc,data_doc,tip_doc,nr_doc)")),
        detail({"LPostChVContDSup", "LPostChVContCSup"},
               QStringLiteral(
                   R"( order by loc,com_int_sup,com_int,conts,conta,gr_chelt_ven_postc,data_doc,tip_doc,nr_doc)")),
        detail({"LPostChVLocComObD"},
               QStringLiteral(R"( order by loc,com_int,tip_obiect_urm_chelt,nr_obiect,data_doc,tip_doc,nr_doc)"),
               "LPostChVLocComObiectD"),
        detail({"LPostChVLocComObC"},
               QStringLiteral(R"( order by loc,com_int,tip_obiect_urm_chelt,nr_obiect,data_doc,tip_doc,nr_doc)"),
               "LPostChVLocComObiectC"),
    };
    return d;
}

// Maps a report code to what the user may narrow it by. LPostPerBCR takes no filter; a code in
// none of the sets, an unknown one included, ends as Orders.
TfrmList_postcalcul_per::Filter TfrmList_postcalcul_per::filterOf(const QString& code)
{
    if (code == QLatin1String("LPostPerBCR"))
        return Filter::None;
    if (kParentOrders.contains(code))
        return Filter::ParentOrders;
    if (kObjects.contains(code))
        return Filter::ObjectTypes;
    if (kWorkPoints.contains(code))
        return Filter::WorkPoints;
    if (kPlaces.contains(code))
        return Filter::Places;
    // The order lists, and the detail lists by parent order or by cost
    // centre and object: these narrow on the orders they show.
    return Filter::Orders;
}

// Turns the picked values into one condition on alias a and adds a text parameter for each. For
// com_int with A1 and B2 it gives ( a.com_int=:com_int1 or a.com_int=:com_int2 ) with A1 and B2
// bound. The column name goes into the SQL as it is, so it must come from the fixed names set in
// prepare().
QString TfrmList_postcalcul_per::listCondition(const QString& column, const QStringList& values, db::Params& params)
{
    // Nothing picked means no narrowing; the word true closes the select's open "and".
    if (values.isEmpty())
        return QStringLiteral(" true ");
    QStringList terms;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = column + QString::number(i + 1);
        params.set(name, values.at(i), db::ParamType::Text);
        terms << QStringLiteral(" a.") + column + QStringLiteral("=:") + name;
    }
    return u'(' + terms.join(QStringLiteral(" or")) + QStringLiteral(" ) ");
}

// Joins on after listCondition(), hence the leading "and". Its parameters are named nr_obiect1,
// nr_obiect2 and so on, which cannot clash with tip_obiect_urm_chelt1 in the same set.
QString TfrmList_postcalcul_per::objectCondition(const QStringList& values, db::Params& params)
{
    if (values.isEmpty())
        return QStringLiteral("and true ");
    QStringList terms;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("nr_obiect%1").arg(i + 1);
        params.set(name, values.at(i), db::ParamType::Text);
        terms << QStringLiteral("  a.nr_obiect  =:") + name;
    }
    return QStringLiteral("and (") + terms.join(QStringLiteral(" or")) + QStringLiteral(" ) ");
}

TfrmList_postcalcul_per::TfrmList_postcalcul_per(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // These are the base form's own widgets under further names, not copies: a change through
    // either pointer reaches the same box.
    DateTimePicker1 = cxDateEdit1;
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = cxDateEdit2;
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    chbXLS = chbxls;
    chbXLS->setObjectName(QStringLiteral("chbXLS"));
    chbXLS->setText(QStringLiteral("Export XLS"));
    // Only the year is shown and used; regenerate() turns it into 1 January.
    DateTimePicker3 = ui::dateBox(this, "DateTimePicker3", "yyyy");
    // Until the first showing sets the catalogue's period.
    for (QDateEdit* e : {DateTimePicker1, DateTimePicker2, DateTimePicker3})
        e->setDate(kUnset);

    const auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label3 = label("Label3", "Filtru Comanda");
    Label4 = label("Label4", "Filtru Nr Obiect");
    Label5 = label("Label5", "Aveti erori  in rulaje postcalcul !");
    Label5->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    Label5->setVisible(false);
    Label6 = label("Label6", "Istorie din anul");
    lstCom_Int = makePickList(this, "lstCom_Int");
    lstFiltru = makePickList(this, "lstFiltru");
    lstFiltruNrObiect = makePickList(this, "lstFiltruNrObiect");

    // These two start without a query because the SQL depends on the filter; prepare() sets it
    // before they are filled.
    dscom_int = makeLookup(this, "dscom_int", "");
    dsfiltru = makeLookup(this, "dsfiltru", "");
    dsfiltruNrObiect = makeLookup(this, "dsfiltruNrObiect",
                                  R"(select distinct nr_obiect as filtru from obiect_urm_chelt order by nr_obiect)");
    dsview_postc_erori = makeLookup(this, "dsview_postc_erori", R"(select * from view_postc_erori)");
    // The cost accounting's own period: its closing month and the next.
    dsPerioada = makeLookup(
        this, "dsPerioada",
        R"(select data_co, cast(date_trunc('month', coalesce(data_co, cast(data_sold_initial + interval '1 day' as date)) + 31) - interval '1 day' as date) as data_end from aplicatie where aplicatie = 'Postcalcul')");

    auto* grid = new QGridLayout;
    grid->addWidget(Label6, 0, 0);
    grid->addWidget(DateTimePicker3, 0, 1);
    grid->addWidget(Label3, 1, 0, 1, 2);
    grid->addWidget(lstCom_Int, 2, 0, 1, 2);
    grid->addWidget(lstFiltru, 3, 0, 1, 2);
    grid->addWidget(Label4, 4, 0, 1, 2);
    grid->addWidget(lstFiltruNrObiect, 5, 0, 1, 2);
    grid->addWidget(Label5, 6, 0, 1, 2);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, grid, 1);
    resize(420, 560);

    // The form stays open beside the catalogue: OK runs the current code.
    keepOpenAfterOk(this);
    // Connected after the boxes got their first dates, so building the form does not load orders.
    for (QDateEdit* e : {DateTimePicker2, DateTimePicker3})
        connect(e, &QDateEdit::dateChanged, this, [this] { ui::runReported([this] { DateTimePicker2Change(); }); });
}

// The base formShow() is not called; the boxes and the period are set here for the catalogue's
// current code.
void TfrmList_postcalcul_per::formShow()
{
    showBoxesForCode();
    prepare(filterOf(listbase::currentCatalogueRow().raport));
}

// Sets the form up for one filter kind: visibility, cleared selections, period, then the queries
// and captions of the lists in use. It runs at showing and again from runOk() when the code has
// moved on to another kind.
void TfrmList_postcalcul_per::prepare(Filter filter)
{
    ui::WaitCursor wait;
    // While this is set, date changes made by defaultPeriod() do not reload the orders, which are
    // loaded once at the end. The guard lowers it on an early return or an exception as well.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    m_shown = filter;
    m_prepared = true;
    const bool orders = filter == Filter::Orders || filter == Filter::ParentOrders;
    const bool values = filter == Filter::ObjectTypes || filter == Filter::WorkPoints || filter == Filter::Places;
    Label5->setVisible(false);
    chbXLS->setVisible(true);
    Label6->setVisible(orders);
    DateTimePicker3->setVisible(orders);
    Label3->setVisible(orders || values);
    lstCom_Int->setVisible(orders);
    lstFiltru->setVisible(values);
    Label4->setVisible(filter == Filter::ObjectTypes);
    lstFiltruNrObiect->setVisible(filter == Filter::ObjectTypes);
    // A list hidden narrows nothing.
    for (QListWidget* l : {lstCom_Int, lstFiltru, lstFiltruNrObiect})
        l->clearSelection();
    // Must come before the orders are loaded, as their query takes the end date from
    // DateTimePicker2.
    defaultPeriod(orders);
    if (orders) {
        // The parent query names com_int_sup as com_int so that the same fill code serves both,
        // while gCampFiltruComanda keeps the real column for the condition.
        if (filter == Filter::ParentOrders) {
            dscom_int->setSql(QStringLiteral(
                R"(select distinct com_int_sup as com_int  from (select com_int,com_int_sup from com_int  where data_sf >= :current_date or data_sf is null) as a where com_int_sup is not null order by com_int_sup)"));
            gCampFiltruComanda = QStringLiteral("com_int_sup");
            Label3->setText(QStringLiteral("Filtru Comanda Sup"));
        } else {
            dscom_int->setSql(QStringLiteral(
                R"(select * from com_int where data_sf >= :current_date or data_sf is null order by com_int)"));
            gCampFiltruComanda = QStringLiteral("com_int");
            Label3->setText(QStringLiteral("Filtru Comanda"));
        }
        IncarcaComenzi();
        return;
    }
    if (!values)
        return;
    // Each query names its value filtru for the shared loader; gCampFiltru keeps the column the
    // detail query is narrowed on. The default branch is Places, the one kind left.
    switch (filter) {
    case Filter::ObjectTypes:
        dsfiltru->setSql(QStringLiteral(
            R"(select distinct tip_obiect_urm_chelt as filtru from obiect_urm_chelt order by tip_obiect_urm_chelt )"));
        gCampFiltru = QStringLiteral("tip_obiect_urm_chelt");
        Label3->setText(QStringLiteral("Filtru Tip Obiect"));
        break;
    case Filter::WorkPoints:
        dsfiltru->setSql(
            QStringLiteral(R"(select distinct eu_punct_lucru as filtru from eu_punct_lucru order by eu_punct_lucru )"));
        gCampFiltru = QStringLiteral("eu_punct_lucru");
        Label3->setText(QStringLiteral("Filtru Punct Lucru"));
        break;
    default:
        dsfiltru->setSql(QStringLiteral(R"(select distinct loc as filtru from loc order by loc )"));
        gCampFiltru = QStringLiteral("loc");
        Label3->setText(QStringLiteral("Filtru Loc"));
        break;
    }
    IncarcaFiltre();
}

// Fills the period once: with both boxes set, later showings keep the dates the user chose. With
// no row for the application the boxes stay as they are.
void TfrmList_postcalcul_per::defaultPeriod(bool withHistory)
{
    if (DateTimePicker1->date() != kUnset && DateTimePicker2->date() != kUnset)
        return;
    const auto closeLookup = qScopeGuard([this] { dsPerioada->close(); });
    dsPerioada->requery();
    if (dsPerioada->isEmpty())
        return;
    DateTimePicker1->setDate(dsPerioada->value(QStringLiteral("data_co")).toDate());
    DateTimePicker2->setDate(dsPerioada->value(QStringLiteral("data_end")).toDate());
    if (withHistory)
        DateTimePicker3->setDate(dsPerioada->value(QStringLiteral("data_end")).toDate());
}

// Reloads the orders for the end date: one with data_sf 15 March is listed for 10 March but not
// for 31 March, and one without data_sf is listed for both.
void TfrmList_postcalcul_per::IncarcaComenzi()
{
    ui::WaitCursor wait;
    // The orders picked stay picked while they are still listed.
    const QStringList picked = selectedItems(lstCom_Int);
    dscom_int->setParam(QStringLiteral("current_date"), DateTimePicker2->date(), db::ParamType::Date);
    fillPickList(dscom_int, lstCom_Int, QStringLiteral("com_int"));
    // Items are matched by text; an order that has dropped out of the list is dropped from the
    // selection too.
    for (int i = 0; i < lstCom_Int->count(); ++i)
        lstCom_Int->item(i)->setSelected(picked.contains(lstCom_Int->item(i)->text()));
}

// Both lists are loaded whichever kind is shown; the object numbers are visible for object types
// alone.
void TfrmList_postcalcul_per::IncarcaFiltre()
{
    ui::WaitCursor wait;
    fillPickList(dsfiltru, lstFiltru, QStringLiteral("filtru"));
    fillPickList(dsfiltruNrObiect, lstFiltruNrObiect, QStringLiteral("filtru"));
}

// Ignored while prepare() is at work, before the first showing, and for kinds that show no orders.
void TfrmList_postcalcul_per::DateTimePicker2Change()
{
    if (m_loading || !m_prepared || !(m_shown == Filter::Orders || m_shown == Filter::ParentOrders))
        return;
    IncarcaComenzi();
}

void TfrmList_postcalcul_per::runOk()
{
    // The catalogue's row may have changed since the form was shown: the
    // lists of another code are set for this one first (nothing picked).
    const Filter filter = filterOf(listbase::currentCatalogueRow().raport);
    // After this m_shown matches the code about to run, which listDetail() relies on to choose its
    // condition.
    if (!m_prepared || filter != m_shown)
        prepare(filter);
    // Cleared before the run and raised by listDetail() at its end, so a cancelled or failed run
    // leaves the form open, as do the lists that regenerate the turnover.
    m_closeAfterRun = false;
    TListForm::runOk();
    if (m_closeAfterRun)
        close();
}

// Sets the report parameters, settles the export file, then splits by dataset. An eroare text left
// from an earlier run is blanked here and set again by regenerate() if needed.
void TfrmList_postcalcul_per::runCode(const ListCode& code)
{
    const QDate incep = DateTimePicker1->date();
    const QDate sf = DateTimePicker2->date();
    reportRun().setParam(QStringLiteral("data_incep"), incep.toString(QStringLiteral("dd.MM.yyyy")));
    reportRun().setParam(QStringLiteral("data_sf"), sf.toString(QStringLiteral("dd.MM.yyyy")));
    reportRun().setParam(QStringLiteral("eroare"), QString());
    // The workbook's name is asked before the turnover is regenerated and the
    // period written: the run's transaction holds the period row and never
    // waits for the clerk.
    m_workbook.clear();
    if (chbXLS->isChecked() && chbXLS->isVisibleTo(this)) {
        m_workbook = listbase::askWorkbookFile();
        // Without a name the run ends here, before anything is written.
        if (m_workbook.isEmpty())
            return;
    }
    if (code.dataset == kDetail) {
        listDetail(code);
        return;
    }
    // The lists must be read after the turnover has been rebuilt, or they would show the previous
    // one.
    regenerate();
    listOrders(code);
}

// Rebuilds the turnover for the form's period, records the history start, then looks for errors in
// the result. The errors do not stop the list: they light the red label and put a note in the
// report.
void TfrmList_postcalcul_per::regenerate()
{
    db::Connection& conn = *core::dmYRK->conYRK;
    const QDate incep = DateTimePicker1->date();
    const QDate sf = DateTimePicker2->date();
    // Inside the run's transaction: the other users keep reading the
    // previous turnover until this run ends, and a second run waits for it
    // at the period row.
    payments::genereazaPostcalculRulaj(conn, incep, sf);
    core::ListReading::writePeriod(conn,
                                   db::Params().set(QStringLiteral("data_incep_bal"),
                                                    QDate(DateTimePicker3->date().year(), 1, 1), db::ParamType::Date));
    dsview_postc_erori->requery();
    const bool erori = !dsview_postc_erori->isEmpty();
    dsview_postc_erori->close();
    Label5->setVisible(erori);
    reportRun().setParam(QStringLiteral("eroare"), erori ? QStringLiteral("-Postcalcul cu erori-") : QString());
}

// Assembles the SQL and parameters for the lists that follow a rebuilt turnover. The parameters
// are collected apart and assigned once the SQL is set.
void TfrmList_postcalcul_per::listOrders(const ListCode& code)
{
    db::Dataset* ds = freshDataset(code.dataset);
    db::Params params;
    // The overheads query has no where clause to extend, so no filter is applied.
    if (code.dataset == kOverheads) {
        ds->setSql(code.normal.select + u' ' + code.normal.order);
    } else {
        const QString condition =
            listCondition(gCampFiltruComanda.isEmpty() ? QStringLiteral("com_int") : gCampFiltruComanda,
                          selectedItems(lstCom_Int), params);
        ds->setSql(code.normal.select + condition + code.normal.order);
        // These must be the same dates regenerate() used, since the turnover is matched on its
        // exact period.
        if (code.dataset == kTurnover) {
            params.set(QStringLiteral("pdata_incep"), DateTimePicker1->date(), db::ParamType::Date);
            params.set(QStringLiteral("pdata_sf"), DateTimePicker2->date(), db::ParamType::Date);
        }
    }
    ds->params() = params;
    exportOrPrint(ds, code.layout.isEmpty() ? listbase::currentCatalogueRow().raport : code.layout);
}

// Reads the detail view without rebuilding the turnover: it writes the period, picks the condition
// by filter kind, and runs. The query has no date parameters; the dates go through the period
// table, which it joins as data_list.
void TfrmList_postcalcul_per::listDetail(const ListCode& code)
{
    core::ListReading::writePeriod(*core::dmYRK->conYRK,
                                   db::Params()
                                       .set(QStringLiteral("data_incep"), DateTimePicker1->date(), db::ParamType::Date)
                                       .set(QStringLiteral("data_sf"), DateTimePicker2->date(), db::ParamType::Date));
    db::Params params;
    QString where;
    // Object lists leave out lines without an object and accept a second narrowing by number:
    // picking type T and numbers 5 and 7 keeps lines of T with number 5 or 7.
    switch (m_shown) {
    case Filter::ObjectTypes:
        where = QStringLiteral("a.nr_obiect is not null and ")
                + listCondition(gCampFiltru, selectedItems(lstFiltru), params)
                + objectCondition(selectedItems(lstFiltruNrObiect), params);
        break;
    case Filter::WorkPoints:
    case Filter::Places:
        where = listCondition(gCampFiltru, selectedItems(lstFiltru), params);
        break;
    default:
        where = listCondition(gCampFiltruComanda, selectedItems(lstCom_Int), params);
        break;
    }
    db::Dataset* ds = freshDataset(code.dataset);
    ds->setSql(code.normal.select + where + code.normal.order);
    ds->params() = params;
    exportOrPrint(ds, code.layout.isEmpty() ? listbase::currentCatalogueRow().raport : code.layout);
    m_closeAfterRun = true;
}

// Sends the prepared dataset to one destination: the workbook named in runCode(), or the printed
// layout. A workbook run does not print.
void TfrmList_postcalcul_per::exportOrPrint(db::Dataset* ds, const QString& layout)
{
    if (!m_workbook.isEmpty()) {
        listbase::writeWorkbook(
            this, ds, m_workbook,
            [ds] {
                ds->open();
                return true;
            },
            lblexport);
        return;
    }
    ds->open();
    runLayout(layout);
}

} // namespace yrk::suite_lists
