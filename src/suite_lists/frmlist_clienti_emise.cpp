/*
 * Defines the lists of documents issued to customers and runs them for a period. emiseRow() builds
 * a code, excel() adds one of the shared workbook groups, and emiseCodes() gathers the rows for
 * describe(). Most codes are a select, a condition and an order for the base to put together; a
 * few use a fill callback instead, which opens its own statement or returns false when the form
 * has nothing to print. runCode() writes the period before the base builds a list, because
 * statements such as the cost list read it from data_list. formShow() settles which boxes apply to
 * the current code.
 */
#include "suite_lists/frmlist_clienti_emise.h"

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/db/params.h"
#include "platform/ui/services.h"
#include "suite_lists/frmselect_conta.h"

#include <QCheckBox>
#include <QDateEdit>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListFormDescription;
using listbase::ListPeriod;
using listbase::ListSql;
using listbase::WhereKind;

// Each of these names is used twice, as the dataset of a code and as a key in describe()'s
// connections. kCost also stands in the rows that have no list of their own.
const QString kDoc = QStringLiteral("dsdoc");
const QString kIncasDataset = QStringLiteral("dsview_doc_com_doc_fin");
const QString kSubc = QStringLiteral("dsdocSubc");
const QString kAvize = QStringLiteral("dsview_avize");
const QString kAdaosDataset = QStringLiteral("dsview_adaos_sum_art");
const QString kSah = QStringLiteral("dsView_doc_poz");
const QString kCost = QStringLiteral("dsavize_pret_cost");

const char* const kEmise = "Rv_Clienti_Emise";
const char* const kAdaosProject = "Rv_Clienti_Adaos_Comercial";
const char* const kSahProject = "Rv_Clienti_Sah";

// The documents that await a collection, dated in the period, not cancelled.
const QString kQDoc = QStringLiteral(
    R"(select doc.*, partener.gr_partener, partener.localit, localit.judet, cast(extract(year from data_doc) as integer) as an_doc, cast(extract(month from data_doc) as integer) as luna_doc, data_list.data_incep as data_incep_list, data_list.data_sf as data_sf_list from doc inner join partener on doc.partener = partener.partener inner join tip_doc on doc.tip_doc = tip_doc.tip_doc left join localit on partener.localit = localit.localit cross join data_list )");
// between includes both ends, so 1 to 31 March takes documents of the 1st and of the 31st. The
// text relies on the joins of kQDoc and cannot be used without them. data_list must hold exactly
// one row: the cross join repeats each document for every row there and gives nothing when the
// table is empty.
const QString kWDoc = QStringLiteral(
    R"(where  tip_doc.urm_incasare and (data_doc between data_list.data_incep and data_list.data_sf) and data_anulare is null )");
// Each settlement of a document, and once more what is still open of the
// documents not settled in full.
const QString kQInc = QStringLiteral(
    R"(select * from (select partener, moneda, data_doc, tip_doc, nr_doc, val_mon as val_fact, urm_incasare, case when val_com <> 0 then val_com else val_mon end as val_mon, case when val_com = 0 then rest_mon_com end as rest_mon_com, tip_doc_fin, nr_doc_fin, data_doc_fin, val_com, val_fin, moneda_fin, data_incep, data_sf from view_doc_com_doc_fin union all select distinct partener, moneda, data_doc, tip_doc, nr_doc, val_mon as val_fact, urm_incasare, rest_mon_com as val_mon, rest_mon_com, cast(null as varchar(7)), cast(null as varchar(15)), cast(null as date), cast(null as numeric(18,2)), cast(null as numeric(18,2)), cast(null as varchar(3)), data_incep, data_sf from view_doc_com_doc_fin where rest_mon_com <> 0 and abs(rest_mon_com - val_mon) > 0.01) as view_doc_com_doc_fin)");
const QString kQAvz = QStringLiteral(R"(select * from view_avize )");
// The join compares partner and work point together, so equal work point names under two partners
// stay apart. The left join keeps notes with no matching work point, their address null.
const QString kQAvzPl = QStringLiteral(
    R"(select view_avize.*,partener_punct_lucru.adresa_punct_lucru from view_avize left join partener_punct_lucru on view_avize.partener = partener_punct_lucru.partener and view_avize.partener_punct_lucru=partener_punct_lucru.partener_punct_lucru )");
// The margin's percentage of the entry value: none without one, or (second
// form) a missing entry value counted as 1.
const QString kQAdaos1 = QStringLiteral(
    R"(select  view_adaos_sum_art.*, val_adaos_lei/nullif(val_stoc_pret_intrare_lei,0) * 100  as proc_adaos from view_adaos_sum_art)");
// A margin of 20 on an entry value of 80 gives 25 in both forms. With the entry value missing, the
// first form gives null and this one 20 / 1 * 100 = 2000. With an entry value of 0, nullif avoids
// a division by zero and both give null.
const QString kQAdaos2 = QStringLiteral(
    R"(select  view_adaos_sum_art.*, val_adaos_lei/nullif(coalesce(val_stoc_pret_intrare_lei,1),0) * 100  as proc_adaos from view_adaos_sum_art)");
// Has sums but no group by of its own: the order text supplies it after the condition. A plain
// column added here must be added to that group by too, or the database refuses the statement.
const QString kQSah = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,conts_venit,conta_venit,partener,conts_doc,conta_doc,eu_punct_lucru,sum(val_poz_lei) as val_poz_lei,sum(val_poz_tva_lei) as val_poz_tva_lei ,data_incep_list,data_sf_list from view_doc_poz  )");
// Gives a separate row for each proc_tva of a document, so it cannot be used with kSahOrder, whose
// group by lacks that column.
const QString kQSahTva = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,conts_venit,conta_venit,partener,conts_doc,conta_doc,proc_tva,eu_punct_lucru,sum(val_poz_lei) as val_poz_lei,sum(val_poz_tva_lei) as val_poz_tva_lei ,data_incep_list,data_sf_list from view_doc_poz  )");
const QString kQSubc = QStringLiteral(R"(select * from view_subcontractari_emise )");
const QString kSahOrder =
    QStringLiteral(" group by data_doc, tip_doc,nr_doc, "
                   "conts_venit,conta_venit,partener,conts_doc,conta_doc,eu_punct_lucru,data_incep_list,data_sf_list "
                   "order by conts_doc, conta_doc, conts_venit, conta_venit,partener,data_doc,tip_doc,nr_doc ");
const QString kNotInvoiced = QStringLiteral(R"(where tip_doc_factura is null and tip_doc = 'AVZ_C' )");

// A workbook group: the list the workbook holds in place of the print's.
struct ExcelGroup {
    Builder builder;
    QString view;
    QString dataset;
    QString select;
    // Empty means that the workbook has no fixed condition, whatever the print has.
    QString where;
    QString order;
};

// Fills what a printed list needs. An empty where gives WhereKind::None; any other text becomes
// the code's fixed condition. layout is passed apart from raport because some codes print under
// another layout name, such as CLAvExpPctLucruCli with CLAvExpClientPctLucruC.
ListCode emiseRow(const char* raport, Builder builder, const char* view, const QString& dataset, const QString& select,
                  const QString& where, const QString& order, const char* project, const char* layout)
{
    ListCode c;
    c.codes = {QString::fromLatin1(raport)};
    c.dataset = dataset;
    c.normal = ListSql{select, order, QString::fromLatin1(view), {}};
    c.builder = builder;
    c.where = where.isEmpty() ? WhereKind::None : WhereKind::Fixed;
    c.fixedWhere = where;
    c.project = QString::fromLatin1(project);
    c.layout = QString::fromLatin1(layout);
    c.exportKind = ExportKind::None; // no workbook: printed even with "Export Excel"
    return c;
}

// Overrides the None that emiseRow() set, so it has to run on a row already built. Only export
// members change; the print stays as it was.
ListCode& excel(ListCode& c, const ExcelGroup& g)
{
    c.exportKind = ExportKind::Own;
    // The dataset is named only when it differs from the code's own. Among the pairs made here
    // that happens once: x8 sends the workbook of CLAvExp to kSubc, while its print reads kAvize.
    c.exportSql = ListSql{g.select, g.order, g.view, g.dataset == c.dataset ? QString() : g.dataset};
    c.exportWhere = g.where.isEmpty() ? WhereKind::None : WhereKind::Fixed;
    // An empty own where stands for "none" (the print's where is not used).
    c.exportFixedWhere = g.where.isEmpty() ? QStringLiteral(" ") : g.where;
    c.exportBuilder = g.builder;
    return c;
}

// The subcontracting list narrowed to one account, for this print, when
// "Selectie cont contabil" is ticked (it is shown for that list only).
void chooseEmiseAccount(listbase::TListForm& form)
{
    // The cast gives null for a form of another type, and then no account is asked for.
    if (auto* f = qobject_cast<TfrmList_Clienti_Emise*>(&form))
        chooseAccountForPrint(f, f->ChCont);
}

// The delivery-note cost list: the period written, the warehouses chosen
// (the chooser closed without OK lists every warehouse), the list opened.
bool fillCostList(listbase::TListForm& form, db::Dataset* ds)
{
    // f is null for a form of another type, so the warehouse step is guarded; the dates below come
    // from form itself and need no such test.
    auto* f = qobject_cast<TfrmList_Clienti_Emise*>(&form);
    db::Connection& conn = *core::dmYRK->conYRK;
    bool chosen = false;
    if (f && f->chmag->isChecked() && f->chmag->isVisibleTo(f)) {
        // The period written for the other lists is not held while the
        // clerk chooses: it is written again below.
        core::ListReading::end();
        auto& chooser = core::multiSelect(QStringLiteral("TfrmMag_select"));
        chooser.setConnection(&conn);
        // Clears a table left by an earlier run in this session, since creating it again would
        // fail. pg_temp keeps the drop away from a permanent table of the same name.
        conn.exec(QStringLiteral(R"(drop table if exists pg_temp.temp_mag_listare)"));
        chooser.setCreateSql(QStringLiteral(
            R"(create temp table temp_mag_listare  as select magazie.magazie as magazie , cast(false as  bool) as da_nu_listare from magazie  where not discontinued order by magazie)"));
        chooser.setListSql(QStringLiteral(R"(select * from temp_mag_listare)"));
        // After OK the temporary table has to stay, because the statement from costListSql(true)
        // reads it when the dataset opens. Without OK it is dropped and the unfiltered statement
        // is used. If OK is given with no row ticked, no warehouse matches and the list is empty.
        chosen = chooser.showModal() == ui::ModalResult::Ok;
        if (!chosen)
            conn.exec(QStringLiteral(R"(drop table if exists pg_temp.temp_mag_listare)"));
    }
    // Must come before open(), as the statement takes its dates from data_list. It runs with and
    // without the chooser, so both paths reach the query with the period in place.
    core::ListReading::writePeriod(conn,
                                   db::Params()
                                       .set(QStringLiteral("data_incep"), form.cxDateEdit1->date(), db::ParamType::Date)
                                       .set(QStringLiteral("data_sf"), form.cxDateEdit2->date(), db::ParamType::Date));
    // Closed first, so that the new text, which differs with and without chosen warehouses, takes
    // the place of the last run's statement.
    ds->close();
    ds->setSql(TfrmList_Clienti_Emise::costListSql(chosen));
    ds->open();
    return true;
}

// The interest notice: rendered by the report service under the
// catalogue row's service name; what the service or the shell answers is
// shown.
bool printInterestNotice(listbase::TListForm& form, db::Dataset*)
{
    const listbase::CatalogueRow emiseRow = listbase::currentCatalogueRow();
    // The service is looked up by raport and aplicatie together, both as bound parameters, so
    // catalogue text is not spliced into the SQL.
    const QString service =
        core::dmYRK->conYRK
            ->scalar(
                QStringLiteral(R"(select r_java_service from raport where raport = :r and aplicatie = :a)"),
                db::Params().set(QStringLiteral("r"), emiseRow.raport).set(QStringLiteral("a"), emiseRow.aplicatie))
            .toString();
    const QDate today = ui::clock().today();
    // The six dates stand in the same order as in describe()'s dataList. An empty answer counts as
    // success; any other text is shown as an error.
    const QString answer = core::procedures().printRaportDataList(
        form.cxDateEdit1->date(), form.cxDateEdit2->date(), today, today, today, today, QStringLiteral("Lei"), 1,
        QString(), QString(), service, service, QStringLiteral("Open"), 1);
    if (!answer.isEmpty())
        ui::dialogs().error(answer);
    return false; // nothing for the form's own project
}

// The workbook groups come first, then the rows that point to them. The groups are local, but
// excel() copies their texts into the row, so nothing in the returned vector refers to them.
std::vector<ListCode> emiseCodes()
{
    // Shared by several lists over view_avize, whose workbooks therefore have the same rows and
    // order however the print is sorted.
    const ExcelGroup x1{Builder::PartnerPlace,
                        QStringLiteral("view_avize"),
                        kAvize,
                        kQAvz,
                        {},
                        QStringLiteral(" order by loc,partener,articol,data_doc,tip_doc,nr_doc,scv")};
    // One row per document and destination warehouse, with both sums taken over its lines. Each
    // plain column of the select is repeated in the group by, which the order text carries.
    const ExcelGroup x2{
        Builder::PartnerPlace,
        QStringLiteral("view_avize"),
        kAvize,
        QStringLiteral(
            R"(select data_doc, tip_doc, nr_doc, magazie_dest, sum(valoare), sum(valoarecutva), loc from view_avize )"),
        {},
        QStringLiteral(" group by data_doc, tip_doc, nr_doc, magazie_dest, loc order by data_doc,tip_doc,nr_doc")};
    // Serves all the codes in docs below, so their workbooks are alike even where the prints sort
    // by locality, document group or account.
    const ExcelGroup x3{Builder::Partner,
                        QStringLiteral("doc"),
                        kDoc,
                        kQDoc,
                        kWDoc,
                        QStringLiteral(" order by moneda, gr_partener, partener, data_doc, tip_doc, nr_doc")};
    const ExcelGroup x4{Builder::Partner,
                        QStringLiteral("view_adaos_sum_art"),
                        kAdaosDataset,
                        kQAdaos1,
                        {},
                        QStringLiteral("order by magazie_sursa, data_doc, tip_doc, nr_doc, scv")};
    // Reads the view as it is, without the extra remainder rows that kQInc adds to the print.
    const ExcelGroup x5{
        Builder::Partner,
        QStringLiteral("view_doc_com_doc_fin"),
        kIncasDataset,
        QStringLiteral(R"(select * from view_doc_com_doc_fin)"),
        QStringLiteral("where  urm_incasare    "),
        QStringLiteral(" order by  partener, moneda,data_doc,tip_doc,nr_doc,data_doc_fin,tip_doc_fin,nr_doc_fin")};
    const ExcelGroup x6{Builder::Partner,
                        QStringLiteral("view_subcontractari_emise"),
                        kSubc,
                        kQSubc,
                        {},
                        QStringLiteral(" order by gr_doc,data_doc,tip_doc,nr_doc")};
    // Sums per document group, partner and currency. CLFEmSubcC exports this, where CLFEmSubc
    // exports the single rows of x6.
    const ExcelGroup x7{
        Builder::Partner,
        QStringLiteral("view_subcontractari_emise"),
        kSubc,
        QStringLiteral(
            R"(select partener,gr_doc,moneda,sum(val_marfa) as val_marfa,sum(val_mon_tva) as val_mon_tva,sum(val_mon) as val_mon, sum(val_subc) as val_subc from view_subcontractari_emise )"),
        {},
        QStringLiteral(" group by gr_doc,partener,moneda order by gr_doc,partener,moneda")};
    // Line values are added up per note and invoice: a note with lines of 30 and 45 on one invoice
    // gives one row of 75.
    const ExcelGroup x8{
        Builder::Partner,
        QStringLiteral("view_avize"),
        kSubc,
        QStringLiteral(
            R"(select loc,data_doc_factura,nr_doc_factura,data_doc,nr_doc,partener,sum(valoare) as valoare from view_avize )"),
        {},
        QStringLiteral(" group by loc,data_doc_factura,nr_doc_factura,data_doc,nr_doc,partener order by "
                       "loc,data_doc,nr_doc,data_doc_factura,nr_doc_factura,partener")};
    // Has no proc_tva, so a document with two such values is still one row per combination of
    // accounts in the sheet, also for CLSahMonContTVA, whose print splits it.
    const ExcelGroup x9{
        Builder::Partner, QStringLiteral("view_doc_poz"), kSah, kQSah, QStringLiteral("where urm_incasare"), kSahOrder};

    std::vector<ListCode> v;
    // Takes the row by value and stores it, so printed, fill and further code names must be set
    // before the row is passed in. A null group leaves the row without a workbook.
    const auto add = [&](ListCode c, const ExcelGroup* g = nullptr) {
        if (g)
            excel(c, *g);
        v.push_back(std::move(c));
    };
    const Builder P = Builder::Partner;
    // kQInc splits a document so that its rows add up to its value. With val_mon 100, settlements
    // of 30 and 30 and 40 left, the first half gives 30 and 30, and the second, made single by
    // distinct, gives 40. Unsettled, with val_com 0 and 100 left, it gives one row of 100: the
    // second half skips it because the remainder equals val_mon.
    add(emiseRow(
            "CLFEmIncas", P, "view_doc_com_doc_fin", kIncasDataset, kQInc, QStringLiteral(" where  urm_incasare    "),
            QStringLiteral(" order by  partener, moneda,data_doc,tip_doc,nr_doc,data_doc_fin,tip_doc_fin,nr_doc_fin"),
            kEmise, "CLFEmIncas"),
        &x5);
    // Each code is also its own layout name here, and only the order differs; select, condition
    // and workbook are common to them.
    const std::pair<const char*, const char*> docs[] = {
        {"CLFEmGrcCliD7R7", " order by moneda, gr_partener, partener, data_doc, tip_doc, nr_doc"},
        {"CLFEmGrfCliC", " order by moneda, gr_doc, partener, data_doc, tip_doc, nr_doc"},
        {"CLFEmDJMCDD7R2", " order by moneda, judet,localit , data_doc, tip_doc, nr_doc"},
        {"CLFEmContCliD11R12", " order by conts_doc,conta_doc,doc.partener,data_doc,tip_doc,nr_doc"},
        {"CLFEmCliD11R11", " order by partener, tip_doc, moneda, data_doc, nr_doc"},
        {"CLFEmCliC", " order by moneda, partener, data_doc, tip_doc, nr_doc"},
        {"CLFEmGrfCliD7R8", " order by moneda, gr_doc, partener, data_doc, tip_doc, nr_doc"},
    };
    for (const auto& [code, order] : docs)
        add(emiseRow(code, P, "doc", kDoc, kQDoc, kWDoc, QString::fromLatin1(order), kEmise, code), &x3);

    // One row of the margin lists below. layout is kept apart from code because
    // CLAdaosGrPartGrProdC prints under a different layout name, and select points to one of the
    // two percentage statements.
    struct Margin {
        const char* code;
        const QString* select;
        const char* order;
        const char* layout;
        // False for the codes that begin with CLImp; add() then gets a null group and they stay
        // without a workbook.
        bool workbook;
    };
    const Margin margins[] = {
        {"CLAdaosGestD", &kQAdaos1, "order by magazie_sursa, data_doc, tip_doc, nr_doc, scv", "CLAdaosGestD", true},
        {"CLAdaosProdusDDen", &kQAdaos1, " order by articol, data_doc, tip_doc, nr_doc, scv", "CLAdaosProdusDDen",
         true},
        {"CLAdaosProdusC", &kQAdaos1, " order by furnizor, articol, data_doc, tip_doc, nr_doc, scv", "CLAdaosProdusC",
         true},
        {"CLAdaosClientC", &kQAdaos1, " order by tip_dealer, partener, data_doc, tip_doc, nr_doc, scv",
         "CLAdaosClientC", true},
        {"CLAdaosGrProdusC", &kQAdaos2, " order by grupa_articol, data_doc, tip_doc, nr_doc, scv", "CLAdaosGrProdusC",
         true},
        {"CLAdaosGrPartGrProdC", &kQAdaos2, " order by gr_partener,grupa_articol, data_doc, tip_doc, nr_doc, scv",
         "CLAdaosGrPartenerGrProdusC", true},
        {"CLAdaosGrCumPrC", &kQAdaos2,
         " order by conts_intrare, conta_intrare, articol, data_doc, tip_doc, nr_doc, scv", "CLAdaosGrCumPrC", true},
        {"CLImpAdComGD28R10", &kQAdaos2, " order by magazie_sursa,data_doc,tip_doc,nr_doc,scv", "CLImpAdComGD28R10",
         false},
        {"CLImpfAdComD28R9", &kQAdaos2, " order by proc_impozitare_adaos,data_doc,tip_doc,nr_doc,scv",
         "CLImpfAdComD28R9", false},
        {"CLImpAdComC28R11", &kQAdaos2, " order by proc_impozitare_adaos,data_doc,tip_doc,nr_doc,scv",
         "CLImpAdComC28R11", false},
    };
    for (const Margin& m : margins)
        add(emiseRow(m.code, P, "view_adaos_sum_art", kAdaosDataset, *m.select, {}, QString::fromLatin1(m.order),
                     kAdaosProject, m.layout),
            m.workbook ? &x4 : nullptr);

    // Both codes read the same rows in the same order; only the layout, named like the code, tells
    // them apart.
    for (const char* code : {"CLSahMonContCliD7R3", "CLSahMonContC7R4"})
        add(emiseRow(code, P, "view_doc_poz", kSah, kQSah, QStringLiteral("where urm_incasare"), kSahOrder, kSahProject,
                     code),
            &x9);
    // Needs its own group by, because kQSahTva also selects proc_tva. The layout name differs from
    // the code in the case of its last letters, so the two cannot be passed as one name.
    add(emiseRow(
            "CLSahMonContTVA", P, "view_doc_poz", kSah, kQSahTva, QStringLiteral("where urm_incasare"),
            QStringLiteral(
                " group by data_doc, tip_doc,nr_doc, "
                "conts_venit,conta_venit,partener,conts_doc,conta_doc,proc_tva,eu_punct_lucru,data_incep_list,data_sf_"
                "list order by conts_doc,conta_doc,proc_tva,conts_venit,conta_venit,partener,data_doc,tip_doc,nr_doc "),
            kSahProject, "CLSahMonContTva"),
        &x9);

    ListCode subc = emiseRow("CLFEmSubc", P, "view_subcontractari_emise", kSubc, kQSubc, {},
                             QStringLiteral(" order by gr_doc,data_doc,tip_doc,nr_doc"), kEmise, "CLFEmSubc");
    // Set before add() copies the row; set afterwards it would not reach the stored code.
    subc.printed = chooseEmiseAccount;
    add(subc, &x6);
    ListCode subcC =
        emiseRow("CLFEmSubcC", P, "view_subcontractari_emise", kSubc, kQSubc, {},
                 QStringLiteral(" order by gr_doc,partener,data_doc,tip_doc,nr_doc"), kEmise, "CLFEmSubcC");
    // formShow() keeps the account box hidden and unticked for this code, so the hook finds no
    // tick.
    subcC.printed = chooseEmiseAccount;
    add(subcC, &x7);

    // The printed lists over view_avize, whose rows carry loc, use this builder in place of P.
    const Builder L = Builder::PartnerPlace;
    for (const char* code : {"CLAvExpClientProdusD", "CLAvExpClientProdusC"})
        add(emiseRow(code, L, "view_avize", kAvize, kQAvz, {},
                     QStringLiteral(" order by loc,partener,articol,data_doc,tip_doc,nr_doc,scv"), kEmise, code),
            &x1);

    // The cost list: no builder, no "(F)" marker, no workbook.
    ListCode cost = emiseRow("CLAvExpMagCost", Builder::Plain, "", kCost, {}, {}, {}, kEmise, "CLAvExpMagCost");
    // The statement and its dates come from the callback, which is why select, view and order are
    // left empty above.
    cost.fill = fillCostList;
    cost.partnerChoosers = false;
    add(cost);

    const QString byPoint =
        QStringLiteral(" order by loc,partener,partener_punct_lucru,articol,data_doc,tip_doc,nr_doc,scv");
    add(emiseRow("CLAvExpPctLucruCli", L, "view_avize", kAvize, kQAvz, {}, byPoint, kEmise, "CLAvExpClientPctLucruC"),
        &x1);
    add(emiseRow("CLAvExpPctLucruCliD", L, "view_avize", kAvize, kQAvz, {}, byPoint, kEmise, "CLAvExpClientPctLucruD"),
        &x1);
    // The print takes kQAvzPl to have the work point's address; the workbook group reads the view
    // without it.
    add(emiseRow("CLAvExpProdusClientD", L, "view_avize", kAvize, kQAvzPl, {},
                 QStringLiteral(" order by loc, articol,partener, data_doc, tip_doc, nr_doc, scv "), kEmise,
                 "CLAvExpProdusClientD"),
        &x1);
    add(emiseRow("CLAvExpProdusClientC", L, "view_avize", kAvize, kQAvz, {},
                 QStringLiteral(" order by loc,articol,partener,data_doc,tip_doc,nr_doc,scv"), kEmise,
                 "CLAvExpProdusClientC"),
        &x1);
    // No group is passed, so this list stays without a workbook, unlike its neighbours.
    add(emiseRow("CLAvExpCritProdusC", L, "view_avize", kAvize, kQAvz, {},
                 QStringLiteral(" order by loc,gr_partener,articol,data_doc,tip_doc,nr_doc,scv"), kEmise,
                 "CLAvExpCritProdusC"));
    ListCode avExp = emiseRow("CLAvExp", L, "view_avize", kAvize, kQAvz, kNotInvoiced,
                              QStringLiteral(" order by loc,data_doc,tip_doc,nr_doc,partener,scv"), kEmise, "CLAvExp");
    add(avExp, &x8);
    // coalesce() with null changes nothing: a missing tip_doc_fel stays null, the like does not
    // hold and the note is left out. The percent sign accepts any ending after Fara factura.
    add(emiseRow("AvFaraFacturare", L, "view_avize", kAvize, QStringLiteral(R"(select * from view_avize)"),
                 QStringLiteral(R"(where coalesce(tip_doc_fel,null) like 'Fara factura%' )"),
                 QStringLiteral(" order by data_doc,tip_doc,nr_doc,scv"), kEmise, "AvFaraFacturare"),
        &x2);
    // Shares the condition and the layout of CLAvExp, but sorts without partener and exports the
    // line-by-line x1 in place of the totals in x8. A change to that layout shows in both prints.
    add(emiseRow("CLAvExpNefacturate", L, "view_avize", kAvize, kQAvz, kNotInvoiced,
                 QStringLiteral(" order by loc,data_doc,tip_doc,nr_doc,scv"), kEmise, "CLAvExp"),
        &x1);

    // Groups by the same columns as kSahOrder, but eu_punct_lucru leads the order, so the rows of
    // one such value stand together.
    add(emiseRow("CLSahContC7R5", P, "view_doc_poz", kSah, kQSah, QStringLiteral("where urm_incasare"),
                 QStringLiteral(" group by data_doc, tip_doc,nr_doc, "
                                "conts_venit,conta_venit,partener,conts_doc,conta_doc,data_incep_list,data_sf_list,eu_"
                                "punct_lucru order by eu_punct_lucru,conts_doc, conta_doc, conts_venit, "
                                "conta_venit,partener,data_doc,tip_doc,nr_doc"),
                 kSahProject, "CLSahContC7R5"),
        &x9);

    ListCode notice = emiseRow("Notificare Dobanda DC", Builder::Plain, "", kCost, {}, {}, {}, kEmise, "");
    // The callback does the printing itself and returns false, so the row needs no select and no
    // layout.
    notice.fill = printInterestNotice;
    notice.partnerChoosers = false;
    add(notice);
    // "CLFEmComandaGrcCR7" and "CLFEmMAnLunaGrfR3" are routed here and have
    // no list: OK writes the period and prints nothing.
    ListCode none = emiseRow("CLFEmComandaGrcCR7", Builder::Plain, "", kCost, {}, {}, {}, kEmise, "");
    none.codes << QStringLiteral("CLFEmMAnLunaGrfR3");
    none.fill = [](listbase::TListForm&, db::Dataset*) { return false; };
    add(none);
    return v;
}

} // namespace

// With a year's price of 5, a new one of 6 and an application date of 1 July, a note of 30 June is
// valued at 5 and one of 1 July at 6. Without a date, 5 holds. When the year's price is null the
// retail price is used, even if a new one is filled in. For the stock cost, 3 pieces from an entry
// line at 2 and 2 pieces with no entry price but a pret_lei of 2.50 give 6 + 5 = 11.
QString TfrmList_Clienti_Emise::costListSql(bool chosenWarehouses)
{
    // The philatelic price of the note's year: the year's price before its
    // application date (none: the day after the note), the new one from it,
    // the article's retail price when the year has none. The stock cost is
    // what the line discharged at its entry lines' prices (0 undischarged).
    QString sql = QStringLiteral(R"(
select coalesce(nullif(d.magazie_sursa, ''), 'fara') as magazie_sursa,
       coalesce(nullif(d.magazie_dest, ''), 'fara') as magazie_dest, d.partener,
       p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.cant, p.um, p.pret as pret_avz,
       cast(coalesce(p.cant, 0) * coalesce(p.pret, 0) as numeric(18,2)) as val_avz,
       f.pret_filatelic, cast(coalesce(p.cant, 0) * coalesce(f.pret_filatelic, 0) as numeric(18,2)) as val_filatelica,
       cast(coalesce(s.val_stoc, 0) as numeric(18,2)) as val_stoc, coalesce(s.cant, 0) as cant_scazuta_stoc,
       d.val_mon as val_avz_doc, d.da_nu_scazut_total_stoc, dl.data_incep, dl.data_sf
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  cross join (select data_incep, data_sf from data_list limit 1) dl
  left join articol a on a.articol = p.articol
  left join rf_preturi_filatelice rf on rf.articol = p.articol and rf.an_filatelic = to_char(p.data_doc, 'YYYY')
  cross join lateral (select case when rf.pret_amanunt_an_filatelic is null then a.pret_amanunt
                                  when p.data_doc < coalesce(rf.data_aplicare_pret, p.data_doc + 1)
                                       then rf.pret_amanunt_an_filatelic
                                  else rf.pret_amanunt_nou end as pret_filatelic) f
  left join lateral (select sum(z.cant) as cant, sum(z.cant * coalesce(i.pret, z.pret_lei)) as val_stoc
                       from doc_poz_stoc z
                       left join doc_poz i on i.data_doc = z.data_doc_i and i.tip_doc = z.tip_doc_i
                                          and i.nr_doc = z.nr_doc_i and i.scv = z.scv_i
                      where z.data_doc_e = p.data_doc and z.tip_doc_e = p.tip_doc and z.nr_doc_e = p.nr_doc
                        and z.scv_e = p.scv) s on true
 where p.tip_doc = 'AVZ_C' and d.data_anulare is null and p.data_doc between dl.data_incep and dl.data_sf)");
    // Can be appended because the statement ends inside its where. It tests the stored
    // magazie_dest, not the displayed fara, so a note with a null destination matches no chosen
    // warehouse. The temporary table must exist in the session that runs the statement.
    if (chosenWarehouses)
        sql += QStringLiteral(" and d.magazie_dest in (select magazie from  temp_mag_listare where da_nu_listare) ");
    // A bare magazie_dest in order by means the selected column, so notes without a destination
    // sort under fara.
    return sql + QStringLiteral(" order by magazie_dest,data_doc,tip_doc,nr_doc,scv");
}

ListFormDescription TfrmList_Clienti_Emise::describe()
{
    ListFormDescription d;
    d.className = QStringLiteral("TfrmList_Clienti_Emise");
    d.objectName = QStringLiteral("frmList_Clienti_Emise");
    d.caption = QStringLiteral("Documente emise clienti");
    d.project = QString::fromLatin1(kEmise);
    d.places = true;
    d.startCaption = QStringLiteral("Data Inceput Document Comercial");
    d.endCaption = QStringLiteral("Data Sfarsit Document Comercial");
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        // The chosen dates fill the first pair and today the rest, unlike the balance lists, where
        // the chosen dates stand in the last pair.
        return ListPeriod{start, end, today, today, today, today};
    };
    d.partnerFilter = QStringLiteral("da_nu_client");
    // A new dataset constant needs an entry here as well as in its codes, since this is where a
    // dataset gets its name in the report project.
    d.connections = {{QStringLiteral("dseu"), QStringLiteral("RvCon_eu")},
                     {QStringLiteral("dsdata_list"), QStringLiteral("RvCon_data_list")},
                     {kDoc, QStringLiteral("RvCon_Doc")},
                     {kIncasDataset, QStringLiteral("Rvview_doc_com_doc_fin")},
                     {kSubc, QStringLiteral("RvDoc_Subc")},
                     {kAvize, QStringLiteral("RvView_avize")},
                     {kAdaosDataset, QStringLiteral("Rvcon_view_adaos_sum_art")},
                     {kSah, QStringLiteral("RvCon_view_doc_poz")},
                     {kCost, QStringLiteral("RvDSC_avize_pret_cost")}};
    d.codes = emiseCodes();
    return d;
}

TfrmList_Clienti_Emise::TfrmList_Clienti_Emise(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // Both boxes are children of the form, which deletes them. They are created here once, so the
    // chooser callbacks can read them without a null test.
    chmag = new QCheckBox(QStringLiteral("Selectie magazie"), this);
    chmag->setObjectName(QStringLiteral("chmag"));
    ChCont = new QCheckBox(QStringLiteral("Selectie cont contabil"), this);
    ChCont->setObjectName(QStringLiteral("ChCont"));
    addBox(chmag);
    addBox(ChCont);
}

void TfrmList_Clienti_Emise::formShow()
{
    listbase::TListForm::formShow();
    // The cost list has only its warehouse chooser; the subcontracting list
    // alone its account chooser. A box hidden is unticked, so that a tick
    // left by another list does not act unseen.
    const QString raport = listbase::currentCatalogueRow().raport;
    const bool cost = raport == QLatin1String("CLAvExpMagCost");
    setBoxShown(chmag, cost);
    // The opposite of chmag: the boxes are shown again for every other list, so a showing for the
    // cost list does not leave them hidden.
    for (QCheckBox* b : {chgrp, chp, chloc, chbxls})
        setBoxShown(b, !cost);
    setBoxShown(ChCont, raport == QLatin1String("CLFEmSubc"));
}

// The period is written for every code that comes through here, also for those with a fill
// callback. fillCostList() writes it once more after the warehouse choice.
void TfrmList_Clienti_Emise::runCode(const ListCode& code)
{
    // The document period, before any list is built.
    core::ListReading::writePeriod(*core::dmYRK->conYRK,
                                   db::Params()
                                       .set(QStringLiteral("data_incep"), cxDateEdit1->date(), db::ParamType::Date)
                                       .set(QStringLiteral("data_sf"), cxDateEdit2->date(), db::ParamType::Date));
    listbase::TListForm::runCode(code);
}

} // namespace yrk::suite_lists
