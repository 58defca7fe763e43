#include "suite_lists/frmlistclienti_fneinc.h"

#include "platform/ui/form.h"
#include "suite_lists/frmselect_conta.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListFormDescription;
using listbase::ListPeriod;
using listbase::ListSql;
using listbase::WhereKind;

// The documents followed for collection, with what is left of them.
const QString G0 = QStringLiteral(R"(where case when urm_incasare then true end )");
const QString G1 =
    QStringLiteral(R"(where case when urm_incasare then true end and abs(cast(rest_mon_com as numeric(18,2))) >0.5)");
// Net of the guarantee.
const QString G2 = QStringLiteral(
    R"(where case when urm_incasare then true end and abs(cast(rest_mon_com-coalesce(rest_mon_com_gar,0) as numeric(18,2))) >0.5)");
// Guarantee still to collect above one leu, not rounded.
const QString G3 = QStringLiteral(R"(where case when urm_incasare then true end and abs(rest_inc_gar)>1)");
const QString G4 =
    QStringLiteral(R"(where case when urm_incasare then true end and abs(cast(rest_inc_gar as numeric(18,2))) >0.5)");
const QString G5 = QStringLiteral(
    R"(where case when urm_incasare then true end and abs(coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0)) >0.5)");
// Documents that carry a guarantee.
const QString G6 = QStringLiteral(
    R"(where case when urm_incasare then true end and abs(cast(rest_mon_com as numeric(18,2))) >0.5 and coalesce(val_mon_gar,0)<>0)");
const QString G7 =
    QStringLiteral(R"(where case when urm_incasare then true end and abs(cast(rest_mon_com_gar as numeric(18,2))) <>0)");
const QString G8 =
    QStringLiteral(R"(where case when urm_incasare then true end and abs(cast(rest_mon_com as numeric(18,2))) >0)");

// Value and remainder net of the guarantee, with the account the print
// groups by.
const QString kNet = QStringLiteral(
    R"(select moneda,conts_doc,conta_doc,per_scad,partener,nr_doc,data_doc,val_mon-coalesce(val_mon_gar,0) as val_mon,rest_mon_com-coalesce(rest_mon_com_gar,0) as rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)");
// Every column and the remainder without the guarantee.
const QString kGuarantee = QStringLiteral(
    R"(select view_doc_com_rest.*,coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0) as rest_mon_com_fara_gar from view_doc_com_rest  )");
// Every document on its receivable account, net of the guarantee, and once
// more on its guarantee account with the guarantee's remainder and due date.
const QString kAccountUnion = QStringLiteral(
    R"( select * from (select moneda,conts_doc,conta_doc,nr_doc,data_doc,partener,val_mon,rest_mon_com - coalesce(rest_mon_com_gar,0) as rest_mon_com,  nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta,urm_incasare from view_doc_com_rest  union all select moneda,conts_gar,conta_gar,nr_doc,data_doc,partener,val_mon,coalesce(rest_mon_com_gar,0) as rest_mon_com,  nr_zile_scadenta_gar_intirz,data_sf,data_sf_f,data_scadenta_gar ,urm_incasare from view_doc_com_rest ) as view_doc_com_rest )");

const QString k30CliD = QStringLiteral(
    R"(select moneda,curs,conts_doc,conta_doc,per_scad,partener,nr_doc,data_doc,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f from view_doc_com_rest_ps)");
const QString k30CliDLei = QStringLiteral(
    R"(select moneda,curs,curs_sf_luna,conts_doc,conta_doc,per_scad,partener,nr_doc,data_doc,val_mon*curs_sf_luna as val_mon,coalesce(rest_mon_com,0)*curs_sf_luna as rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f from view_doc_com_rest_ps)");
const QString k30CliC = QStringLiteral(
    R"(select moneda,per_scad,partener, sum(rest_mon_com) as rest_mon_com,case when moneda <>'Lei' then sum(rest_mon_com*curs_sf_luna) else null end as rest_mon_com_reevaluat,data_sf,data_sf_f from view_doc_com_rest_ps)");
const QString k30CliCLei = QStringLiteral(
    R"(select moneda,per_scad,partener, sum(rest_mon_com*curs_sf_luna) as rest_mon_com, data_sf,data_sf_f from view_doc_com_rest_ps)");
const QString k30DataEm = QStringLiteral(
    R"(select moneda,curs_sf_luna,conts_doc,conta_doc,per_scad,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)");
const QString k30DataEmLei = QStringLiteral(
    R"(select moneda,curs,curs_sf_luna,conts_doc,conta_doc,per_scad,nr_doc,data_doc,partener,val_mon*curs_sf_luna as val_mon,rest_mon_com*curs_sf_luna as rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)");
const QString kAvansD = QStringLiteral(
    R"(select moneda,tip_doc,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta,com_int from view_doc_com_rest_cu_avans)");
const QString kAvansC = QStringLiteral(
    R"(select moneda,gr_partener,partener,sum(val_mon) as val_mon,sum(rest_mon_com) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest_cu_avans)");

const QString kRest = QStringLiteral("dsview_doc_com_rest");
const QString kRestPs = QStringLiteral("dsview_doc_com_rest_ps");

// One code: its dataset, plain select, filter and order (the partner column
// qualified by `view`), its project (set beside the program when `set`) and
// layout. The Excel path lists the same unless the code says otherwise.
ListCode code(const char* raport, const QString& dataset, const char* view, const QString& select,
              const QString& where, const QString& order, const char* project, bool set, const char* layout)
{
    ListCode c;
    c.codes = {QString::fromLatin1(raport)};
    c.dataset = dataset;
    c.normal = ListSql{select, order, QString::fromLatin1(view), {}};
    c.where = WhereKind::Fixed;
    c.fixedWhere = where;
    c.project = QString::fromLatin1(project);
    c.projectBesideProgram = set;
    c.layout = QString::fromLatin1(layout);
    c.exportKind = ExportKind::Same;
    return c;
}

// The Excel path's own select, filter or order (empty: the print's).
ListCode& exportAs(ListCode& c, const QString& select, const QString& order, const QString& where = {})
{
    c.exportKind = ExportKind::Own;
    c.exportSql = ListSql{select.isEmpty() ? c.normal.select : select, order.isEmpty() ? c.normal.order : order,
                          c.normal.view, {}};
    c.exportWhere = WhereKind::Fixed;
    c.exportFixedWhere = where;
    return c;
}

// The lei list has columns of its own: it is read through its own dataset
// and reaches the layout under the code's connection as well.
ListCode& withLei(ListCode& c, const QString& select)
{
    c.lei = ListSql{select, c.normal.order, c.normal.view, QStringLiteral("dsview_doc_com_rest_lei")};
    return c;
}

// The chooser narrows the built list to one account, for this print.
void chooseAccount(listbase::TListForm& form)
{
    auto* f = qobject_cast<TfrmListClienti_FNeinc*>(&form);
    if (!f || !f->ChCont->isChecked() || !f->ChCont->isVisibleTo(f))
        return;
    if (auto* chooser = ui::FormRegistry::instance().get<TfrmSelect_Conta>(QStringLiteral("TfrmSelect_Conta")))
        chooser->showModal();
}

ListCode& withAccount(ListCode& c)
{
    c.printed = chooseAccount;
    return c;
}

std::vector<ListCode> codes()
{
    const QString o30 = QStringLiteral(" order by moneda,per_scad,nr_zile_scadenta_intirz, partener, rest_mon_com desc");
    const QString oGar = QStringLiteral(" order by  moneda,gr_doc,  partener, data_doc, nr_doc ");
    const QString oGarExcel = QStringLiteral(" order by  moneda, gr_doc, partener, data_doc, nr_doc ");
    const QString oCont = QStringLiteral(" order by  moneda,conts_doc,conta_doc,partener,data_doc,nr_doc");
    std::vector<ListCode> v;

    ListCode c30D = code("CLFNeinc30CliD", kRestPs, "view_doc_com_rest_ps", k30CliD, G1, o30, "Rv_FNeinc30CliD", true,
                         "FNeinc30CliD");
    withLei(c30D, k30CliDLei);
    exportAs(c30D, {}, QStringLiteral(" order by moneda, per_scad, nr_zile_scadenta_intirz, partener, rest_mon_com desc"));
    v.push_back(c30D);

    ListCode c30C = code("CLFNeinc30CliC", kRestPs, "view_doc_com_rest_ps", k30CliC, G1,
                         QStringLiteral("group by moneda,per_scad,partener,data_sf,data_sf_f order by moneda,per_scad,partener"),
                         "Rv_FNeinc30CliC", true, "FNeinc30CliC");
    withLei(c30C, k30CliCLei);
    exportAs(c30C,
             QStringLiteral(R"(select moneda,per_scad,partener, sum(rest_mon_com) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest_ps)"),
             {});
    v.push_back(c30C);

    ListCode c30CS = code(
        "CLFNeinc30CliCS", kRestPs, "view_doc_com_rest_ps",
        QStringLiteral(R"(select moneda,per_scad,partener, sum(rest_mon_com) as rest_mon_com, data_sf,data_sf_f from view_doc_com_rest_ps)"),
        G1, QStringLiteral("group by partener,moneda,per_scad,data_sf,data_sf_f order by partener,moneda,per_scad"),
        "Rv_FNeinc30CliC", true, "FNeinc30CliCS");
    withLei(c30CS, k30CliCLei);
    v.push_back(c30CS);

    v.push_back(code("CLFNeinc30Orizontal", QStringLiteral("dsview_doc_com_rest_ps_oriz"),
                     "view_doc_com_rest_ps_orizontal", QStringLiteral(R"(select * from view_doc_com_rest_ps_orizontal )"),
                     G0, QStringLiteral(" order by conts_doc,conta_doc,partener"), "Rv_FNeinc30CliC", true,
                     "FNeinc30Orizontal"));

    // With the advances: the balance end is the collections' end.
    const auto advances = [](const QDate& start, const QDate& end, const QDate& today) {
        return ListPeriod{today, start, today, end, today, end};
    };
    ListCode avD = code("CLFNeincCliDAvans", QStringLiteral("dsview_doc_com_rest_avans"), "view_doc_com_rest_cu_avans",
                        kAvansD, G1, QStringLiteral(" order by  moneda, partener, data_doc,nr_doc"), "Rv_FNeincCliD",
                        false, "FNeincCliDAvans");
    avD.dataList = advances;
    exportAs(avD, {}, QStringLiteral(" order by  moneda, partener, data_doc"));
    v.push_back(avD);
    ListCode avC = code("CLFNeincGrCliCliCAvans", QStringLiteral("dsview_doc_com_rest_avans"),
                        "view_doc_com_rest_cu_avans", kAvansC, G1,
                        QStringLiteral(" group by moneda,gr_partener,partener,data_sf,data_sf_f order by  moneda, partener"),
                        "Rv_FNeincGrCliCliC", false, "FNeincGrCliCliCAvans");
    avC.dataList = advances;
    v.push_back(avC);

    v.push_back(code("CLFNeincScadente", QStringLiteral("dsview_doc_com_rest_scadente"),
                     "view_doc_com_rest_scadente_prompt",
                     QStringLiteral(R"(select * from view_doc_com_rest_scadente_prompt )"), G0,
                     QStringLiteral(" order by moneda,partener"), "Rv_FNeincCliD", true, "FNeincScadente"));

    ListCode fg30C = code("CLFNeincFaraGar30C", kRestPs, "view_doc_com_rest_ps", kNet, G2,
                          QStringLiteral(" order by conts_doc,conta_doc,per_scad, partener "), "Rv_FNeinc30CliC", true,
                          "FNeincFaraGar30C");
    exportAs(fg30C,
             QStringLiteral(R"(select moneda,per_scad,partener,nr_doc,data_doc,val_mon-coalesce(val_mon_gar,0) as val_mon,rest_mon_com-coalesce(rest_mon_com_gar,0) as rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f from view_doc_com_rest_ps)"),
             QStringLiteral(" order by moneda,per_scad, partener "));
    v.push_back(fg30C);
    ListCode fg30D = code("CLFNeincFaraGar30D", kRestPs, "view_doc_com_rest_ps", kNet, G2,
                          QStringLiteral(" order by conts_doc,conta_doc,per_scad, partener,data_doc,nr_doc "),
                          "Rv_FNeinc30CliD", true, "FNeincFaraGar30D");
    exportAs(fg30D, {}, QStringLiteral(" order by moneda,per_scad, partener,data_doc,nr_doc "));
    v.push_back(fg30D);

    const QString garPs = QStringLiteral("dsview_rest_gar_termen_scadent_ps");
    ListCode gar30C = code("CLGarNeinc30CliC", garPs, "view_rest_gar_termen_scadent_ps",
                           QStringLiteral(R"(select *  from view_rest_gar_termen_scadent_ps)"), G3,
                           QStringLiteral("order by conts_gar,conta_gar,per_scad,partener"), "Rv_FNeinc30CliC", true,
                           "GarNeinc30CliC");
    // The workbook holds every guarantee, whatever is left of it.
    exportAs(gar30C, QStringLiteral(R"(select * from view_rest_gar_termen_scadent_ps)"),
             QStringLiteral("order by moneda,per_scad,partener"), G0);
    v.push_back(gar30C);
    ListCode gar30D = code("CLGarNeinc30CliD", garPs, "view_rest_gar_termen_scadent_ps",
                           QStringLiteral(R"(select *  from view_rest_gar_termen_scadent_ps)"), G3,
                           QStringLiteral(" order by conts_gar,conta_gar,per_scad,partener"), "Rv_FNeinc30CliD", true,
                           "GarNeinc30CliD");
    exportAs(gar30D, {}, QStringLiteral("order by moneda,per_scad,partener"));
    v.push_back(gar30D);

    ListCode c30Em = code("CLFNeinc30DataEmD", kRestPs, "view_doc_com_rest_ps", k30DataEm, G1,
                          QStringLiteral(" order by moneda,per_scad, data_doc, nr_doc"), "Rv_FNeinc30DataEmD", true,
                          "FNeinc30DataEmD");
    withLei(c30Em, k30DataEmLei);
    exportAs(c30Em,
             QStringLiteral(R"(select moneda,curs,curs_sf_luna,conts_doc,conta_doc,per_scad,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)"),
             {});
    v.push_back(c30Em);

    ListCode contD = code("CLFNeincCliDCont", kRest, "view_doc_com_rest", kAccountUnion, G8, oCont, "Rv_FNeincCliD",
                          false, "FNeincCliDCont");
    v.push_back(withAccount(contD));
    ListCode contC = code("CLFNeincCliCCont", kRest, "view_doc_com_rest", kAccountUnion, G8, oCont, "Rv_FNeincCliD",
                          false, "FNeincCliCCont");
    // The workbook lists every document once, on its receivable account.
    exportAs(contC,
             QStringLiteral(R"(select moneda,conts_doc,conta_doc,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest)"),
             {});
    v.push_back(withAccount(contC));

    ListCode gar = code("CLFNeincGar", kRest, "view_doc_com_rest", kGuarantee, G1, oGar, "Rv_FNeincDestComD", false,
                        "FNeincGar");
    exportAs(gar, {}, oGarExcel);
    v.push_back(withAccount(gar));
    ListCode fGar = code("CLFNeincFaraGar", kRest, "view_doc_com_rest", kGuarantee, G5, oGar, "Rv_FNeincDestComD",
                         false, "FNeincFaraGar");
    exportAs(fGar, {}, oGarExcel);
    v.push_back(withAccount(fGar));
    ListCode fGarL = code("CLFNeincFaraGarLunD", QStringLiteral("dsview_doc_com_rest_farag_l"), "view_doc_com_rest",
                          kGuarantee, G5,
                          QStringLiteral(" order by  moneda,gr_doc, an_doc,luna_doc, partener, data_doc, nr_doc "),
                          "Rv_FNeincDestComD", false, "FNeincFaraGarLunD");
    exportAs(fGarL, {}, QStringLiteral(" order by  moneda, an,luna,gr_doc, partener, data_doc, nr_doc "));
    fGarL.exportSql.dataset = QStringLiteral("dsview_doc_com_rest_l");
    v.push_back(withAccount(fGarL));
    ListCode garN = code("CLGarNeinc", kRest, "view_doc_com_rest", kGuarantee, G6,
                         QStringLiteral(" order by  moneda,  partener, data_doc, nr_doc "), "Rv_FNeincDestComD", false,
                         "GarNeinc");
    exportAs(garN, {}, oGarExcel);
    v.push_back(withAccount(garN));
    ListCode garT = code("CLGarNeincTermenSc", QStringLiteral("dsview_rest_gar_termen_scadent"),
                         "view_rest_gar_termen_scadent", QStringLiteral(R"(select * from view_rest_gar_termen_scadent  )"),
                         G4,
                         QStringLiteral(" order by  conts_gar,conta_gar,an_sc_gar,luna_sc_gar, partener, data_doc, nr_doc "),
                         "Rv_FNeincDestComD", false, "GarNeincTermenSc");
    v.push_back(withAccount(garT));

    ListCode garDC = code("CLFNeincGarDestComD", kRest, "view_doc_com_rest",
                          QStringLiteral(R"(select * from view_doc_com_rest)"), G7,
                          QStringLiteral(" order by moneda,loc,com_int,data_doc, nr_doc"), "Rv_FNeincGarDestComD", false,
                          "FNeincGarDestComD");
    exportAs(garDC, {}, {},
             QStringLiteral(R"(where case when urm_incasare then true end and abs(cast(rest_mon_com_gar as numeric(18,2))) >0.5)"));
    v.push_back(garDC);
    return v;
}

} // namespace

const QSet<QString>& TfrmListClienti_FNeinc::accountCodes()
{
    static const QSet<QString> codes{"CLFNeincGar", "CLGarNeinc", "CLFNeincFaraGar", "CLFNeincCliDCont",
                                     "CLFNeincCliCCont"};
    return codes;
}

ListFormDescription TfrmListClienti_FNeinc::describe()
{
    ListFormDescription d;
    d.className = QStringLiteral("TfrmListClienti_FNeinc");
    d.objectName = QStringLiteral("frmListClienti_FNeinc");
    d.caption = QStringLiteral("frmListClienti_FNeinc");
    d.project = QStringLiteral("Rv_FNeincCliD");
    d.startCaption = QStringLiteral("Data Sfarsit Document");
    d.endCaption = QStringLiteral("Data Sfarsit Document Financiar");
    d.period = listbase::PeriodPolicy::CatalogueEndOnce;
    // The documents up to the first date, what settled them up to the
    // second; today for the rest.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        return ListPeriod{today, start, today, end, today, today};
    };
    // Every partner may be chosen, customer or not.
    d.partnerFilter = QStringLiteral("true");
    d.connections = {
        {QStringLiteral("dseu"), QStringLiteral("RvCon_eu")},
        {QStringLiteral("dsdata_list"), QStringLiteral("RvCon_data_list")},
        {QStringLiteral("dsview_doc_com_rest"), QStringLiteral("RvCon_view_doc_com_rest")},
        {QStringLiteral("dsview_doc_com_rest_ps"), QStringLiteral("RvCon_view_doc_com_rest_ps")},
        {QStringLiteral("dsSum_view_doc_com_rest"), QStringLiteral("RDSCview_sum_doc_com_rest")},
        {QStringLiteral("dsview_doc_com_rest_l"), QStringLiteral("RvCon_view_doc_com_rest_l")},
        {QStringLiteral("dsview_doc_com_rest_lei"), QStringLiteral("Rvdsview_doc_com_rest_lei")},
        {QStringLiteral("dsview_rest_gar_termen_scadent"), QStringLiteral("RVDSCdsview_rest_gar_termen_scadent")},
        {QStringLiteral("dsview_rest_gar_termen_scadent_ps"), QStringLiteral("RvCon_view_rest_gar_termen_scadent_ps")},
        {QStringLiteral("dsview_doc_com_rest_farag_l"), QStringLiteral("RvDSCview_doc_com_rest_farag_l")},
        {QStringLiteral("dscreante_banci"), QStringLiteral("RvDSCreanteBanci")},
        {QStringLiteral("dsview_doc_com_rest_ps_oriz"), QStringLiteral("RvDSCview_doc_com_rest_ps_oriz")},
        {QStringLiteral("dsview_doc_com_rest_scadente"), QStringLiteral("RVDSCview_doc_com_rest_scadente")},
        {QStringLiteral("dsview_doc_com_rest_avans"), QStringLiteral("RvDSCview_doc_com_rest_avans")},
        {QStringLiteral("dsdoc_com_rest_prod"), QStringLiteral("RvDsC_doc_com_rest_prod")},
        {QStringLiteral("dsdoc_com_rest_prod_sum"), QStringLiteral("RvDsC_doc_com_rest_prod_sum")},
        {QStringLiteral("dsview_partener_bal"), QStringLiteral("RvDSCview_partener_bal1")},
        {QStringLiteral("ViewDocComRest"), QStringLiteral("RvConViewDocComRest")},
    };
    d.codes = codes();
    return d;
}

TfrmListClienti_FNeinc::TfrmListClienti_FNeinc(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    chc->setText(QStringLiteral("Selectie Comisionari"));
    chbLei->setText(QStringLiteral("Convesie la lei "));
    ChCont = new QCheckBox(QStringLiteral("Selectie cont contabil"), this);
    ChCont->setObjectName(QStringLiteral("ChCont"));
    ChCont->setVisible(false);
    addBox(ChCont);
    resize(420, 300);
}

void TfrmListClienti_FNeinc::formShow()
{
    listbase::TListForm::formShow();
    setBoxShown(ChCont, accountCodes().contains(listbase::currentCatalogueRow().raport));
}

} // namespace yrk::suite_lists
