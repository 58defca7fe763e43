/*
 * Builds the table of report codes for the customer sales lists and the form description that
 * carries it. Three helpers shape a row: vinzariRow sets what is printed, withWorkbook adds a
 * separate statement for the workbook, and top joins the two for the grouped lists. vinzariCodes
 * collects the rows, and describe puts them beside the captions, the period rule and the report
 * connections for the constructor to hand to TListForm. The SQL is only assembled as text here, so
 * an error in a clause or in the blanks between two pieces shows when a list is run, not when the
 * table is built.
 */
#include "suite_lists/frmlist_clienti_vinzari.h"

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListFormDescription;
using listbase::ListPeriod;
using listbase::ListSql;
using listbase::WhereKind;

// The datasets through which the rows list. Four of these names are also keys of the connections
// in describe(), and the shared constants keep the two uses equal.
const QString kDocPoz = QStringLiteral("dsview_doc_poz");
const QString kRabat = QStringLiteral("dsview_doc_poz_rabat");
const QString kTopCli = QStringLiteral("dsTop_Vanzari");
const QString kTopProd = QStringLiteral("dsTop_Vanzari_produse");
const QString kTopMag = QStringLiteral("dsTop_Vanzari_Mag");
const QString kTopFurn = QStringLiteral("dsTop_Vanzari_Furnizor");
const QString kTopComis = QStringLiteral("dsTop_Vanzari_Comis");
const QString kTopComisPart = QStringLiteral("dsTop_Vanzari_Comis_Part");
const QString kAdaosVinzari = QStringLiteral("dsView_adaos");

// Only the top lists name a project of their own. The other rows leave the field empty, beside the
// form-wide project set in describe().
const char* const kTopProject = "Rv_Clienti_Top_Vanzari";

const QString kQCl = QStringLiteral("select * from view_doc_poz_cl ");
// The line's key ends every order, so that two runs list the same rows in the
// same places.
const QString kLine = QStringLiteral(", data_doc, tip_doc, nr_doc, scv");
// A margin row is a lot's discharge by a sale line: one line may take its
// goods from several lots.
const QString kDischarge = QStringLiteral("data_doc, tip_doc, nr_doc, scv, id_stoc_miscare");
const QString kQAdaos = QStringLiteral("select * from view_adaos ");

// Fills a row that is printed and has no workbook yet. An empty `where` gives WhereKind::None,
// while a text is kept as the fixed condition. `order` may also hold a group by, since it is the
// part that comes after the condition.
ListCode vinzariRow(const char* raport, Builder builder, const char* view, const QString& dataset,
                    const QString& select, const QString& where, const QString& order, const char* layout = nullptr,
                    const char* project = nullptr)
{
    ListCode c;
    c.codes = {QString::fromLatin1(raport)};
    c.dataset = dataset;
    c.normal = ListSql{select, order, QString::fromLatin1(view), {}};
    c.builder = builder;
    c.where = where.isEmpty() ? WhereKind::None : WhereKind::Fixed;
    c.fixedWhere = where;
    // A null layout or project becomes an empty string, which marks it as not given.
    c.layout = layout ? QString::fromLatin1(layout) : QString();
    c.project = project ? QString::fromLatin1(project) : QString();
    c.exportKind = ExportKind::None; // no workbook: printed even with "Export Excel"
    return c;
}

// The code's workbook: its own statement for the chosen period, whatever
// the choosers say.
ListCode withWorkbook(ListCode c, const QString& statement)
{
    // The row came in by value, so the caller's own row keeps ExportKind::None and can still be
    // used without a workbook.
    c.exportKind = ExportKind::Own;
    // The statement is complete with its grouping and order, so the order and view beside it stay
    // empty. This replaces exportSql as a whole: anything else a caller wants in it has to be set
    // afterwards.
    c.exportSql = ListSql{statement, {}, {}, {}};
    c.exportWhere = WhereKind::None;
    c.exportFixedWhere = QStringLiteral(" "); // no where of the print's
    c.exportBuilder = Builder::Period;
    return c;
}

// A top-seller list: its select, where and grouping; the workbook, when it
// has one, holds the same statement unnarrowed.
ListCode top(const char* raport, const char* view, const QString& dataset, const QString& select, const QString& where,
             const QString& groupOrder, bool workbook)
{
    // The grouping travels as the row's order because SQL wants the where, with whatever the
    // choosers add to it, before the group by.
    ListCode c = vinzariRow(raport, Builder::Partner, view, dataset, select, where, groupOrder, nullptr, kTopProject);
    // The where texts differ in their outer blanks, so they are trimmed and one blank is put on
    // each side. Without it "urm_incasare" could run into "group by" when the grouping text starts
    // without a blank.
    return workbook ? withWorkbook(c, select + u' ' + where.trimmed() + u' ' + groupOrder) : c;
}

// Adds the rows by family: sale lines, margins, sales of a kind, sales by supplier, top sellers,
// discounts. Each row must bring an order that settles ties, by the line's key or by the columns
// it groups on.
std::vector<ListCode> vinzariCodes()
{
    std::vector<ListCode> v;
    // The rows with this builder are also narrowed by place, which goes with `places` being turned
    // on in describe().
    const Builder L = Builder::PartnerPlace;

    // What differs between the lists that share the view view_doc_poz_cl, the dataset kDocPoz and
    // the select kQCl. A list needing another view or a fixed where can't be put here and gets its
    // own vinzariRow call further down.
    struct Sale {
        const char* code;
        const char* order;
        const char* layout;   // nullptr: the code
        const char* workbook; // nullptr: none
    };
    // A workbook text is a whole statement with its own order. The line key is added to the
    // print's order alone, so a workbook that lists single lines has to spell the key out itself.
    const Sale sales[] = {
        {"CLVanzSubventii", "order by articol", "CLVanzProdC25R3", nullptr},
        {"CLVanzProdC25R3", "order by loc,articol", nullptr, nullptr},
        {"CLVanzCliProdD25R9", "order by partener, articol", nullptr, nullptr},
        {"CLVanzCliC25R8", "order by partener, articol", nullptr, nullptr},
        {"CLVanzCliProdD25R10", "order by articol, partener, data_doc, tip_doc, nr_doc, scv", nullptr,
         "select *  from view_doc_poz_cl where urm_incasare order by partener, "
         "articol, data_doc, tip_doc, nr_doc, scv"},
        {"CLVanzProdCliD", "order by partener, articol, data_doc, tip_doc, nr_doc, scv", nullptr, nullptr},
        {"CLVanzCsGpD25R16", "order by comisionar, grupa_articol, articol", nullptr, nullptr},
        {"CLVanzCsProdC25R12", "order by comisionar, articol", nullptr,
         "select comisionar,articol,sum(cant) as cant,sum(val_poz_tot_lei) as "
         "valCuTva,sum(val_poz_lei) as valFaraTva from view_doc_poz_cl group by "
         "comisionar,articol order by comisionar, articol"},
        {"CLVanzCsCliC25R13", "order by comisionar, partener", nullptr,
         "select comisionar,partener,sum(val_poz_tot_lei) as "
         "val_cu_tva,sum(val_poz_lei) as val_fara_tva from view_doc_poz_cl group "
         "by comisionar,partener order by comisionar, partener"},
        {"CLVanzCsCliProd", "order by comisionar,partener,articol", nullptr,
         "select comisionar, partener, articol, nr_doc, data_doc, scv, cant, "
         "pret, moneda, val_poz_tot_lei, val_poz_lei from view_doc_poz_cl order by "
         "comisionar,partener,articol, data_doc, tip_doc, nr_doc, scv"},
        {"CLVanzCsProdD25R11", "order by comisionar, grupa_articol, articol", nullptr,
         "select comisionar, grupa_articol, articol, data_doc, tip_doc, nr_doc, "
         "partener, cant, pret, moneda, sum(val_poz_tot_lei) as val_cu_tva, sum(val_poz_lei) "
         "as val_fara_tva from view_doc_poz_cl group by comisionar, "
         "grupa_articol, articol, data_doc, tip_doc, nr_doc, partener, cant, "
         "pret, moneda order by comisionar, grupa_articol, articol, data_doc, nr_doc, "
         "partener, tip_doc, cant, pret"},
        {"CLVanzCsProdD25R14", "order by comisionar, grupa_articol, articol", nullptr, nullptr},
        {"CLVanzGrcC25R14", "order by gr_partener, partener, articol", nullptr,
         "select * from view_doc_poz_cl order by gr_partener, partener, articol, "
         "data_doc, tip_doc, nr_doc, scv"},
        {"CLVanzGrcCli24R12", "order by gr_partener, partener, articol", nullptr, nullptr},
        {"CLVanzPJMijTRCD24R8", "order by judet, transport_mijloc, partener, articol", nullptr, nullptr},
        {"CLVanzCsC25R17", "order by comisionar", nullptr, nullptr},
        {"CLVanzProodGrcD25R1", "order by gr_partener, articol, judet, localit, partener", nullptr, nullptr},
        {"CLVanzJudLocCliC", "order by judet, localit, partener", nullptr, nullptr},
        {"CLVanzGrpC25R7", "order by articol, judet, localit, partener", nullptr, nullptr},
        {"CLVanzFurnPretAC30R3", "order by partener, articol", nullptr, nullptr},
        {"CLVanzCsCodD", "order by comisionar, cod_art, articol", nullptr, nullptr},
    };
    for (const Sale& s : sales) {
        // "order by comisionar" becomes "order by comisionar, data_doc, tip_doc, nr_doc, scv",
        // while an order that already ends in scv is left alone. The test looks at the last three
        // characters, so an order with its own key must not end in a blank.
        QString order = QString::fromLatin1(s.order);
        if (!order.endsWith(QLatin1String("scv")))
            order += kLine;
        // The empty where means that only the choosers narrow these lists.
        ListCode c = vinzariRow(s.code, L, "view_doc_poz_cl", kDocPoz, kQCl, {}, order, s.layout);
        v.push_back(s.workbook ? withWorkbook(c, QString::fromLatin1(s.workbook)) : c);
    }

    // The margins of what the sale lines took out of the stock.
    v.push_back(vinzariRow("CLVanzCsGrpC25R15", L, "view_adaos", kAdaosVinzari, kQAdaos, {},
                           QStringLiteral("order by comisionar, grupa_articol, ") + kDischarge));
    // Ordered by document and line alone. A sale line that took its goods from two lots gives two
    // rows with the same data_doc, tip_doc, nr_doc and scv, and id_stoc_miscare is what keeps
    // their order fixed.
    v.push_back(vinzariRow("CLVanzAdaosC28R12", L, "view_adaos", kAdaosVinzari, kQAdaos, {},
                           QStringLiteral("order by ") + kDischarge));

    // Sale lines of a kind, narrowed by partners and groups only: the
    // philatelic articles (their code ends in '*') and what is not
    // subsidised.
    const Builder P = Builder::Partner;
    // These rows read view_doc_poz, not the view_doc_poz_cl of the table above, so a column added
    // to one view is not thereby in the other.
    const QString qDoc = QStringLiteral("select * from view_doc_poz ");
    // In a like pattern only % and _ are wildcards, so the star is matched as itself: 'AB12*' is
    // listed and 'AB*12' is not. An article without a code gives null and drops out.
    const QString philatelic = QStringLiteral(" where urm_incasare and cod_art like '%*' ");
    v.push_back(vinzariRow("CLVanzFilatelice", P, "view_doc_poz", kDocPoz, qDoc, philatelic,
                           QStringLiteral("order by grupa_articol,cod_art,pret_vanz_lei") + kLine));
    // The same rows as CLVanzFilatelice. Here the lines of an article follow the documents, there
    // they are first brought together by selling price.
    v.push_back(vinzariRow("CLVanzFilateliceDet", P, "view_doc_poz", kDocPoz, qDoc, philatelic,
                           QStringLiteral("order by grupa_articol,cod_art,data_doc,tip_doc,nr_doc,scv")));
    // The coalesce keeps the lines where da_nu_subventie is null, which a bare comparison with
    // false would drop. The layout is named like another code: CLVanzSubventii is printed on
    // CLVanzProdC25R3, and this code on CLVanzSubventii.
    v.push_back(vinzariRow("CLVanzProdSubventii", P, "view_doc_poz", kDocPoz, qDoc,
                           QStringLiteral("where urm_incasare and coalesce(da_nu_subventie,false)=false "),
                           QStringLiteral("order by judet, articol, partener, data_doc,nr_doc, tip_doc, scv "),
                           "CLVanzSubventii"));

    // Sales by the supplier of the lots they came from. "CLVanzFurnCodC30R3"
    // lists its rows through the sales dataset, which its layout reads. Both
    // export the supplier and article sums.
    const QString adaosWhere = QStringLiteral("where urm_incasare ");
    // The period columns are selected without being summed, so they have to stand in the group by
    // as well. The same holds for any plain column added here.
    const QString furnSums = QStringLiteral(
        "select furnizor, articol,cod_art,  sum(cant) as cant, sum(cant_stoc) as cant_stoc,sum(val_poz_lei) as "
        "val_poz_lei, sum(val_poz_tot_lei) as val_poz_tot_lei,sum(val_adaos_lei) as "
        "val_adaos_lei,data_incep_list,data_sf_list  from view_adaos  group by furnizor,articol "
        ",cod_art,data_incep_list,data_sf_list  order by furnizor,articol");
    // Both supplier codes share the select, the where and the workbook, and differ in the print's
    // dataset and order.
    const auto bySupplier = [&](const char* code, const QString& dataset, const QString& order) {
        ListCode c = withWorkbook(vinzariRow(code, P, "view_adaos", dataset, kQAdaos, adaosWhere, order), furnSums);
        // Set after withWorkbook, which overwrites exportSql. It matters for the code printed
        // through kDocPoz, whose workbook reads view_adaos all the same.
        c.exportSql.dataset = kAdaosVinzari;
        return c;
    };
    v.push_back(
        bySupplier("CLVanzFurnProdC30R2", kAdaosVinzari, QStringLiteral("order by furnizor, articol, ") + kDischarge));
    // Articles follow their code here and their name in the row above. In both, the discharge key
    // settles the order within an article.
    v.push_back(bySupplier("CLVanzFurnCodC30R3", kDocPoz, QStringLiteral("order by furnizor, cod_art, ") + kDischarge));

    // The top sellers, their grouping after the chooser's condition.
    const QString sums = QStringLiteral("sum(view_doc_poz.cant) as cant_sum, sum(view_doc_poz.val_poz_lei) as "
                                        "val_sum, data_incep_list, data_sf_list from view_doc_poz ");
    // Names the view before the column, as the sums do. The same text serves the lists by
    // customer, by article and by magazie_sursa.
    const QString where = QStringLiteral(" where view_doc_poz.urm_incasare ");
    // The agents' sellers are summed in lei like the other tops: the lines
    // of invoices in several currencies add up only at their lei value.
    v.push_back(top("CLVanzTopCsProC30R10", "view_doc_poz", kTopComis, "select articol, comisionar, " + sums,
                    QStringLiteral("where view_doc_poz.urm_incasare"),
                    QStringLiteral("  group by comisionar, articol,data_incep_list,data_sf_list   "
                                   "order by comisionar, val_sum desc, articol"),
                    false));
    // Ranked within each agent: comisionar comes first in the order, then the value falling.
    // Article and partner, the other grouped columns, settle equal values.
    v.push_back(top("CLVanzTopCsProCl", "view_doc_poz", kTopComisPart, "select partener, articol, comisionar, " + sums,
                    QStringLiteral("where view_doc_poz.urm_incasare "),
                    QStringLiteral("  group by comisionar, articol, partener, data_incep_list,data_sf_list   "
                                   "order by comisionar, val_sum desc, articol, partener"),
                    true));
    v.push_back(top("CLVanzTopCliC30R5", "view_doc_poz", kTopCli, "select partener, " + sums, where,
                    QStringLiteral(" group by partener ,data_incep_list,data_sf_list  "
                                   "order by val_sum desc, partener"),
                    true));
    v.push_back(top("CLVanzTopProd30R9", "view_doc_poz", kTopProd, "select articol, " + sums, where,
                    QStringLiteral("  group by articol ,data_incep_list,data_sf_list  "
                                   "order by val_sum desc, articol"),
                    true));
    // No workbook goes with this list, so the row keeps the ExportKind::None that vinzariRow gave
    // it.
    v.push_back(top("CLVanzTopMagC30R8", "view_doc_poz", kTopMag, "select magazie_sursa, " + sums, where,
                    QStringLiteral("   group by magazie_sursa ,data_incep_list,data_sf_list  "
                                   "order by val_sum desc, magazie_sursa"),
                    false));
    // The margin's percentage of the entry value: a missing entry value
    // counted as 1, none where the entry value is 0.
    const QString furnWhere = QStringLiteral("  where furnizor is not null  ");
    // Orders by the alias `valoare`, so each select used with this text must give a column that
    // name.
    const QString furnOrder = QStringLiteral(" group by furnizor ,data_incep_list,data_sf_list order "
                                             "by valoare desc, furnizor");
    // An entry value of 200 with a margin of 50 gives 50 * 100 / 200 = 25.00. sum() skips nulls,
    // so the 1 comes in only when none of a supplier's rows has an entry value. An entry value of
    // 0 is turned to null by nullif, which leaves the percentage empty instead of stopping the
    // statement with a division by zero.
    v.push_back(top("CLVanzTopFurnAdC30R7", "view_adaos_sum_art", kTopFurn,
                    QStringLiteral("select furnizor, sum(val_stoc_pret_intrare_lei) as "
                                   "val_stoc_pret_intrare_lei, sum(val_adaos_lei) as val_adaos_lei, "
                                   "sum(val_stoc_pret_vinzare_lei) as valoare, cast(sum(val_adaos_lei) "
                                   "* 100 / nullif(coalesce(sum(val_stoc_pret_intrare_lei), 1), 0) as "
                                   "numeric(18,2)) as proc_adaos, data_incep_list, data_sf_list from "
                                   "view_adaos_sum_art "),
                    furnWhere, furnOrder, true));
    // The amounts are summed as float8, but for the percentage both sums are first brought to two
    // decimals. An entry sum of 0.004 would thus become 0.00 and give no percentage.
    v.push_back(top("CLVanzTopFurnC30R6", "view_adaos_sum_art", kTopFurn,
                    QStringLiteral("select furnizor, sum(cast(val_stoc_pret_intrare_lei as float8)) as "
                                   "val_stoc_pret_intrare_lei, sum(cast(val_adaos_lei as float8)) as "
                                   "val_adaos_lei, sum(cast(val_stoc_pret_vinzare_lei as float8)) as "
                                   "valoare, cast(cast(sum(val_adaos_lei) as numeric(18, 2)) * 100 / "
                                   "nullif(cast(coalesce(sum(val_stoc_pret_intrare_lei), 1) as "
                                   "numeric(18, 2)), 0) as numeric(18,2)) as proc_adaos, "
                                   "data_incep_list, data_sf_list from view_adaos_sum_art "),
                    furnWhere, furnOrder, false));

    // The discounts granted, by article and partner.
    v.push_back(withWorkbook(vinzariRow("CLVanzRabat", L, "view_doc_poz_rabat", kRabat,
                                        QStringLiteral("select * from view_doc_poz_rabat "), {},
                                        QStringLiteral("order by articol, partener,data_doc, tip_doc, nr_doc, scv ")),
                             QStringLiteral("select * from view_doc_poz_rabat  order by articol, "
                                            "partener, data_doc, tip_doc, nr_doc, scv ")));
    // One row per article and partner. This view's period columns are data_incep and data_sf,
    // without the _list ending of the other views.
    const QString rabatC = QStringLiteral("select articol, partener, sum(cant) as cant, sum(valoare) as valoare, "
                                          "sum(rabat) as rabat, sum(valoarefararabat) as valoarefararabat, "
                                          "data_incep, data_sf from view_doc_poz_rabat ");
    const QString rabatOrder = QStringLiteral(" group by articol,partener,data_incep,data_sf order by "
                                              "articol, partener ");
    // Print and workbook are made from the same two texts, so they can't drift apart. A column
    // added to the select must be summed or also put in the grouping.
    v.push_back(withWorkbook(vinzariRow("CLVanzRabatC", L, "view_doc_poz_rabat", kRabat, rabatC, {}, rabatOrder),
                             rabatC + rabatOrder));
    return v;
}

} // namespace

// Static because the constructor needs the result before the base, and so the form, exists. It
// can't read any widget or member.
ListFormDescription TfrmList_Clienti_Vinzari::describe()
{
    ListFormDescription d;
    d.className = QStringLiteral("TfrmList_Clienti_Vinzari");
    d.objectName = QStringLiteral("frmList_Clienti_Vinzari");
    d.caption = QStringLiteral("Vanzari clienti");
    d.project = QStringLiteral("Rv_Clienti_Vinzari");
    d.places = true;
    d.startCaption = QStringLiteral("Data Inceput Document");
    d.endCaption = QStringLiteral("Data Sfarsit Document");
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    // Only the first two dates are the user's, the other four are the day of the run. For March
    // listed on 5 April that is 1 March, 31 March and four times 5 April.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        return ListPeriod{start, end, today, today, today, today};
    };
    d.partnerFilter = QStringLiteral("da_nu_client");
    // Pairs a dataset with the name of its connection in the report project. The right-hand names
    // have to match the project's spelling exactly, irregular as it is.
    d.connections = {{QStringLiteral("dseu"), QStringLiteral("RvCon_eu")},
                     {QStringLiteral("dsdata_list"), QStringLiteral("RvCon_data_list")},
                     {kRabat, QStringLiteral("rvconview_doc_poz_rabat")},
                     {kTopMag, QStringLiteral("RvCon_Top_Vanzari_mag")},
                     {kTopFurn, QStringLiteral("RvCTop_Vanzari_Furnizor")},
                     {kTopComisPart, QStringLiteral("RvDSCTop_Vanzari_Comis_Part")}};
    d.codes = vinzariCodes();
    return d;
}

TfrmList_Clienti_Vinzari::TfrmList_Clienti_Vinzari(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::suite_lists
