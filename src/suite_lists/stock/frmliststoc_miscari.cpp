/*
 * Serves many stock reports from one form: movements, transfers, traceability, balances, stock
 * cards and lines without movement. describe() builds the table of codes through small helpers
 * that set the print query, the workbook query and the step that stores the period. Predicates on
 * the code decide which pick lists it offers. The visible lists feed filterCondition(), whose text
 * and parameters join the code's own suffix in the query. Visibility is the shared state:
 * formShow() sets it, runOk() sets it again for the current catalogue row, and runCode() reads it.
 */
#include "suite_lists/stock/frmliststoc_miscari.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/report/launcherqueries.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"
#include "suite_lists/stock/stocklists.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

// These names serve twice in describe(): as keys of the report connections and as the datasets
// that codes fill. A dataset name does not fix the source of its rows: LMiscR fills kMiscE from
// view_stoc_misc.
const QString kMisc = QStringLiteral("dsview_stoc_misc");
const QString kMiscE = QStringLiteral("dsview_stoc_misc_e");
const QString kNirAdaos = QStringLiteral("dsview_nir_adaos_comercial");
const QString kTrasabilitate = QStringLiteral("dsTrasabilitate");
const QString kBal = QStringLiteral("dsview_stoc_la_data_balanta_ampuc");
const QString kBalIes = QStringLiteral("dsview_stoc_la_data_balanta_data_ies");
const QString kFisa = QStringLiteral("dsview_stoc_la_data_balanta_fisa");
const QString kFisaGest = QStringLiteral("dsview_stoc_la_data_balanta");
const QString kNeMisc = QStringLiteral("dsstoc_fara_miscari");

// ---------------------------------------------------------------- movements

const QString kMiscESelect = QStringLiteral(R"(select * from view_stoc_misc_e )");
const QString kMiscSelect = QStringLiteral(R"(select * from view_stoc_misc )");
// The transfers with their month and the destination warehouse.
const QString kTransferSelect = QStringLiteral(
    R"(select date_trunc('month',view_stoc_misc_e.data_doc) as luna,view_stoc_misc_e.*,magazie_dest from view_stoc_misc_e  left join doc on doc.data_doc = view_stoc_misc_e.data_doc and doc.tip_doc = view_stoc_misc_e.tip_doc and doc.nr_doc = view_stoc_misc_e.nr_doc )");
// The table name is needed because the joined doc has a tip_doc column too. This text stands in
// for the picked condition instead of extending it, so it begins with where.
const QString kTransferWhere = QStringLiteral(R"(where view_stoc_misc_e.tip_doc = 'BT')");
// Naming the columns fixes their order in the workbook as well as in the print, since LMiscR
// writes this same select to both.
const QString kMiscRSelect = QStringLiteral(
    R"(select magazie_sursa, den_magazie, data_doc, tip_doc, nr_doc, articol, cod_art, um, pret, cant, valoare_stoc, ie, eu_punct_lucru, partener, com_int, loc, scv, gr_chelt_ven_postc, conts_db, conta_db, conts_cr, conta_cr, data_incep, data_sf from view_stoc_misc )");
// The workbook side of LMiscR13. The print select below has the same columns in the same order
// plus data_incep and data_sf, so a change to the shared columns has to be made in both to keep
// them alike.
const QString kMiscR13Export = QStringLiteral(
    R"(select data_doc, scv, data_doc_i, scv_i, valoare_stoc_i, valoare_stoc_e, valoare_stoc, cant, pret, cant_i, cant_e, tip_doc, nr_doc, tip_doc_i, nr_doc_i, magazie_sursa, den_magazie, partener, articol, cod_art, um, conts_stoc, conta_stoc, conts_coresp, conta_coresp from view_stoc_misc )");
const QString kMiscR13Print = QStringLiteral(
    R"(select data_doc, scv, data_doc_i, scv_i, valoare_stoc_i, valoare_stoc_e, valoare_stoc, cant, pret, cant_i, cant_e, tip_doc, nr_doc, tip_doc_i, nr_doc_i, magazie_sursa, den_magazie, partener, articol, cod_art, um, conts_stoc, conta_stoc, conts_coresp, conta_coresp, data_incep, data_sf from view_stoc_misc )");
// The products handed over in the period by lot, with the materials the
// consumption vouchers of that lot (their bsi) took, per input lot.
const QString kTrasabilitateSql = QStringLiteral(
    R"(select p.articol as produs, sum(p.cant) as cantp, p.lot, p.um as ump, coalesce(p.com_int, d.com_int) as com_int, m.lotm, m.articol, m.um, m.grupa_articol, sum(m.cantm) as cantm, l.data_incep, l.data_sf
  from doc d
  join doc_poz p on p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
  cross join data_list l
  left join (select e.bsi, coalesce(i.lot, s.nr_doc_i) as lotm, s.articol, a.um, a.grupa_articol, sum(s.cant) as cantm
               from doc_poz_stoc s
               join doc e on e.data_doc = s.data_doc_e and e.tip_doc = s.tip_doc_e and e.nr_doc = s.nr_doc_e
               join articol a on a.articol = s.articol
               left join doc_poz i on i.data_doc = s.data_doc_i and i.tip_doc = s.tip_doc_i and i.nr_doc = s.nr_doc_i
                                  and i.scv = s.scv_i
              where e.bsi is not null
              group by e.bsi, coalesce(i.lot, s.nr_doc_i), s.articol, a.um, a.grupa_articol) m on m.bsi = p.lot
 where d.tip_doc = 'NP' and d.data_doc between l.data_incep and l.data_sf and p.lot is not null
 group by p.articol, p.lot, p.um, coalesce(p.com_int, d.com_int), m.lotm, m.articol, m.um, m.grupa_articol, l.data_incep, l.data_sf
 order by produs, com_int, lot, grupa_articol, m.articol, m.lotm, m.um)");

// ---------------------------------------------------------------- balances

const QString kB0 = QStringLiteral(R"(select * from view_stoc_la_data_balanta_ampuc )");
const QString kB0n = QStringLiteral(R"(select * from view_stoc_la_data_balanta_ampuc)");
// The warehouse name comes by a left join, so a balance line whose warehouse has no row in magazie
// stays, with an empty name. Wrapping the join as `a` lets the condition and the order use bare
// column names.
const QString kB1 = QStringLiteral(
    R"(select * from (select view_stoc_la_data_balanta_ampuc.*,den_magazie from view_stoc_la_data_balanta_ampuc left join magazie on magazie = magazie_sursa) as a )");
// The workbook columns of LBalV_SUMCANT, whose print takes the whole view.
const QString kB2 = QStringLiteral(
    R"(select conts_stoc,conta_stoc,magazie_sursa,articol,um,pret,cant_sold_init,valoare_sold_init,cant_i,valoare_stoc_i,cant_e,valoare_stoc_e,cant_sold_final,valoare_stoc_final from view_stoc_la_data_balanta_ampuc )");
// The balance at retail prices: the quantities at two decimals, each valued
// at the article's retail price, the code (the article when it has none).
const QString kB3 = QStringLiteral(
    R"(select view_stoc_la_data_balanta_ampuc.*, cast(pret as numeric(18,6)) as pret1, cast(cant_sold_init as numeric(18,2)) as init1, cast(cant_i as numeric(18,2)) as i1, cast(cant_e as numeric(18,2)) as e1, cast(cant_sold_final as numeric(18,2)) as final1, cast(cant_sold_init*pret_amanunt as numeric(18,2)) as val_init_amanunt, cast(cant_i*pret_amanunt as numeric(18,2)) as val_i_amanunt, cast(cant_e*pret_amanunt as numeric(18,2)) as val_e_amanunt, cast(cant_sold_final*pret_amanunt as numeric(18,2)) as val_final_amanunt, coalesce(cod_art,articol) as cod, den_magazie from view_stoc_la_data_balanta_ampuc join (select magazie,den_magazie from magazie) as a on magazie_sursa = magazie )");
// The columns of kB3 with most view columns qualified, for the two codes sorted by numeric article
// code. Amounts come from the full quantity and not from the rounded one: 0.126 at a retail price
// of 10 shows a quantity of 0.13 and a value of 1.26. The inner join leaves out lines whose
// warehouse is not in magazie.
const QString kB3q = QStringLiteral(
    R"(select view_stoc_la_data_balanta_ampuc.*, cast(view_stoc_la_data_balanta_ampuc.pret as numeric(18,6)) as pret1, cast(view_stoc_la_data_balanta_ampuc.cant_sold_init as numeric(18,2)) as init1, cast(view_stoc_la_data_balanta_ampuc.cant_i as numeric(18,2)) as i1, cast(view_stoc_la_data_balanta_ampuc.cant_e as numeric(18,2)) as e1, cast(view_stoc_la_data_balanta_ampuc.cant_sold_final as numeric(18,2)) as final1, cast(view_stoc_la_data_balanta_ampuc.cant_sold_init*view_stoc_la_data_balanta_ampuc.pret_amanunt as numeric(18,2)) as val_init_amanunt, cast(view_stoc_la_data_balanta_ampuc.cant_i*view_stoc_la_data_balanta_ampuc.pret_amanunt as numeric(18,2)) as val_i_amanunt, cast(cant_e*pret_amanunt as numeric(18,2)) as val_e_amanunt, cast(view_stoc_la_data_balanta_ampuc.cant_sold_final*view_stoc_la_data_balanta_ampuc.pret_amanunt as numeric(18,2)) as val_final_amanunt, coalesce(view_stoc_la_data_balanta_ampuc.cod_art,view_stoc_la_data_balanta_ampuc.articol) as cod, den_magazie from view_stoc_la_data_balanta_ampuc join (select magazie,den_magazie from magazie) as a on view_stoc_la_data_balanta_ampuc.magazie_sursa = a.magazie )");
// Adds the partner and the partner's work point attached to the warehouse. The left join keeps
// warehouses that have none; a warehouse matched by two rows of partener_punct_lucru would list
// its balance lines twice.
const QString kB3p = QStringLiteral(
    R"(select view_stoc_la_data_balanta_ampuc.*, cast(pret as numeric(18,6)) as pret1, cast(cant_sold_init as numeric(18,2)) as init1, cast(cant_i as numeric(18,2)) as i1, cast(cant_e as numeric(18,2)) as e1, cast(cant_sold_final as numeric(18,2)) as final1, cast(cant_sold_init*pret_amanunt as numeric(18,2)) as val_init_amanunt, cast(cant_i*pret_amanunt as numeric(18,2)) as val_i_amanunt, cast(cant_e*pret_amanunt as numeric(18,2)) as val_e_amanunt, cast(cant_sold_final*pret_amanunt as numeric(18,2)) as val_final_amanunt, coalesce(cod_art,view_stoc_la_data_balanta_ampuc.articol) as cod, den_magazie, partener_punct_lucru.partener, partener_punct_lucru.partener_punct_lucru from view_stoc_la_data_balanta_ampuc join (select magazie,den_magazie from magazie) as a on magazie_sursa = magazie left join partener_punct_lucru on magazie_sursa = magazie_pl )");
// One total line per stock account and warehouse, for the workbooks of codes whose print query
// reads the single balance lines. The select has to stop before where, as the group by is in the
// order constant.
const QString kB4 = QStringLiteral(
    R"(select conts_stoc, conta_stoc, magazie_sursa, sum(valoare_sold_init) as val_sold_init, sum(valoare_stoc_i) as val_intr, sum(valoare_stoc_e) as val_ies, sum(valoare_stoc_final) as val_sold_fin from view_stoc_la_data_balanta_ampuc )");
const QString kB4Order =
    QStringLiteral(R"(group by conts_stoc, conta_stoc, magazie_sursa order by conts_stoc, conta_stoc,magazie_sursa )");
// The same totals as kB4 with the warehouse leading, both in the columns and in the sort.
const QString kB5 = QStringLiteral(
    R"(select magazie_sursa, conts_stoc, conta_stoc, sum(valoare_sold_init) as val_sold_init, sum(valoare_stoc_i) as val_intr, sum(valoare_stoc_e) as val_ies, sum(valoare_stoc_final) as val_sold_fin from view_stoc_la_data_balanta_ampuc )");
const QString kB5Order =
    QStringLiteral(R"(group by magazie_sursa, conts_stoc, conta_stoc order by magazie_sursa, conts_stoc, conta_stoc )");
// The stock card: the rows the launcher prints (launcherqueries.h), under the
// view's name for the list's where and order.
QString stockCardRows()
{
    // Fetched when describe() runs, not while the constants of this source file are initialised.
    // The alias has to stay equal to the table name that fisaOrder writes before articol, or the
    // statement would not resolve.
    return report::launcherRowsAs(QStringLiteral("rStocFisaMagazie"), QStringLiteral("view_stoc_la_data_balanta_fisa"));
}
// Sums the card per article, unit and document. Nulls become 0 before the addition, since a single
// null would void the line's balance: 10 opening, 4 in and a null out give 14, not null. The group
// by written with LFisaCantArt has to list the columns that are not summed.
const QString kF2 = QStringLiteral(
    R"(select magazie_sursa,sortare,articol,um,sum(coalesce(cant_sold_init,0)) as cant_sold_init,sum(coalesce(cant_i,0)) as cant_i,sum(coalesce(cant_e,0)) as cant_e,data_doc,tip_doc,nr_doc,data_incep,data_sf, sum(coalesce(cant_sold_init,0) + coalesce(cant_i,0) - coalesce(cant_e,0)) as cant_sold_final,den_magazie from view_stoc_la_data_balanta_fisa left join magazie on magazie_sursa = magazie )");
// The workbook query of both stock card codes. It reads another view than their print, so these
// codes pass kFisaGest as the dataset of the export.
const QString kF3 = QStringLiteral(R"(select * from view_stoc_la_data_balanta_gest)");
const QString kF3Order = QStringLiteral(
    R"(order by magazie_sursa, view_stoc_la_data_balanta_gest.articol, um, pret, conts_stoc, conta_stoc,data_doc,tip_doc desc,nr_doc)");
// The stock lines with no consumption in the period: a line consumed both
// inside and outside the period moved in it, so one consumption outside the
// period does not make it a line without movement.
const QString kN1 = QStringLiteral(
    R"(SELECT distinct * from(select view_stoc_la_data.magazie_sursa, den_magazie, view_stoc_la_data.articol, cod_art, data_doc, tip_doc, nr_doc, scv, cant_sold, pret, data_expirare, cant_sold*pret as valoare from view_stoc_la_data cross join data_list where not exists (select 1 from doc_poz_stoc where doc_poz_stoc.data_doc_i = view_stoc_la_data.data_doc and doc_poz_stoc.tip_doc_i = view_stoc_la_data.tip_doc and doc_poz_stoc.nr_doc_i = view_stoc_la_data.nr_doc and doc_poz_stoc.scv_i = view_stoc_la_data.scv and doc_poz_stoc.data_doc_e between data_list.data_incep and data_list.data_sf)) as a )");

// One code: print select and order on `dataset` with W followed by `suffix`;
// the project's layout (empty: the code).
ListCode row(QStringList codes, const QString& dataset, const QString& select, const QString& order,
             const char* project, const char* layout, const char* suffix = "")
{
    ListCode c;
    c.codes = std::move(codes);
    c.dataset = dataset;
    c.normal = ListSql{select, order, {}, {}};
    c.where = WhereKind::Base;
    // The picked condition is never empty, so a suffix can start with " and". With nothing picked,
    // LBCDest runs on "where true   and tip_doc = 'BC'".
    c.fixedWhere = QString::fromLatin1(suffix);
    c.project = QString::fromLatin1(project);
    // When this is empty, runCode() takes the catalogue row's code as the layout, which lets one
    // entry serve LBalMagCodPID and LBalMagCodPVD with a layout each.
    c.layout = QString::fromLatin1(layout);
    c.builder = Builder::Article;
    return c;
}

// The workbook writes the print's list.
ListCode sameExport(ListCode c)
{
    // The helpers take an entry by value and return the changed copy, so they can be nested around
    // row(). The export helpers and periodFirst() set different fields, so their order among
    // themselves does not matter.
    c.exportKind = ExportKind::Same;
    return c;
}

// The workbook writes its own list (W followed by `suffix`).
ListCode ownExport(ListCode c, const QString& select, const QString& order, const QString& dataset = {},
                   const char* suffix = "")
{
    c.exportKind = ExportKind::Own;
    // An empty `dataset` means the one the print uses, as runCode() falls back to code.dataset.
    c.exportSql = ListSql{select, order, {}, dataset};
    c.exportWhere = WhereKind::Base;
    // The print's suffix is not carried over: without a suffix of its own the workbook takes the
    // picked condition alone.
    c.exportFixedWhere = QString::fromLatin1(suffix);
    return c;
}

// The period is written into data_list before the list is built.
ListCode periodFirst(ListCode c)
{
    // Takes the place of a `before` set earlier on the entry. The hook needs core::dmYRK and its
    // connection to be set when the code runs, although the form can be built without them.
    c.before = [](listbase::TListForm& f) {
        core::ListReading::writePeriod(*core::dmYRK->conYRK,
                                       db::Params{{QStringLiteral("data_incep"), f.cxDateEdit1->date()},
                                                  {QStringLiteral("data_sf"), f.cxDateEdit2->date()}});
    };
    return c;
}

// Codes that hide the workbook box. Hiding it is enough to force the print, because runCode() asks
// for a box that is both checked and visible.
const QStringList kNoExcelBox{"Lcontrt", "LContContrC", "LContrC", "LMagContrC", "LTransferuriD", "LTransferuriC"};

} // namespace

bool TfrmListStoc_Miscari::showsLists(const QString& code)
{
    // showsLists(), showsTypes() and showsOrders() answer yes for a code they do not name, so a
    // new code gets these lists unless it is added as an exception. showsAccounts() works the
    // other way round.
    return code != QLatin1String("LTrasabilitate");
}

bool TfrmListStoc_Miscari::showsTypes(const QString& code)
{
    // LBCDest and LMiscR14 already fix tip_doc in their own suffix.
    return code != QLatin1String("LBCDest") && code != QLatin1String("LMiscR14") && code != QLatin1String("LBalV");
}

bool TfrmListStoc_Miscari::showsOrders(const QString& code)
{
    return code != QLatin1String("LBalV");
}

bool TfrmListStoc_Miscari::showsAccounts(const QString& code)
{
    // A code has to be named here to offer the account list, and its query needs a conts_stoc
    // column for the filter to resolve.
    static const QStringList balances{"LBalV",         "LBalMagContC",  "LBalContMagC",  "LBalContMagPI_PA",
                                      "LBalMagCodPID", "LBalMagCodPVD", "LBalV_Data_Ies"};
    return balances.contains(code);
}

listbase::ListFormDescription TfrmListStoc_Miscari::describe()
{
    listbase::ListFormDescription d =
        stockPeriodDescription("TfrmListStoc_Miscari", "frmListStoc_Miscari", "Miscari stocuri");
    d.connections.insert(QHash<QString, QString>{
        {kMisc, QStringLiteral("RvDSCview_stoc_misc")},
        {kMiscE, QStringLiteral("RvDSCview_stoc_misc_e")},
        {kNirAdaos, QStringLiteral("RvDSCview_nir_adaos_comercial")},
        {kTrasabilitate, QStringLiteral("RvDSCTrasabilitate")},
        {kBal, QStringLiteral("RvDSCview_stoc_la_data_balanta_ampuc")},
        {kBalIes, QStringLiteral("Rvview_stoc_la_data_balanta_data_ies")},
        {kFisa, QStringLiteral("RVDSCview_stoc_la_data_balanta_fisa")},
        {kFisaGest, QStringLiteral("RvDSCview_stoc_la_data_balanta")},
        {kNeMisc, QStringLiteral("Rvdsstoc_fara_miscari")},
    });
    // Registers the SQL under the dataset's name, since the entry below gives no select or order
    // of its own.
    d.storedSql = {{kTrasabilitate, kTrasabilitateSql}};

    // In the stored SQL the product quantity is grouped together with each material, so a lot made
    // from three materials shows the same cantp on three lines; those lines must not be added up.
    // A product lot without vouchers still appears, with its material columns empty. Where an
    // input line has no lot, the number of its document stands in for it.
    ListCode trasabilitate;
    trasabilitate.codes = {QStringLiteral("LTrasabilitate")};
    trasabilitate.dataset = kTrasabilitate;
    trasabilitate.where = WhereKind::None;
    trasabilitate.project = QStringLiteral("Rv_Trasabilitate");
    trasabilitate.layout = QStringLiteral("Report1");
    trasabilitate.exportKind = ExportKind::Same;
    // Read as stored, for the period written first.
    trasabilitate.fill = [](listbase::TListForm&, db::Dataset* ds) {
        // Opens the dataset with its stored SQL and adds nothing to it, which fits WhereKind::None
        // above.
        ds->open();
        return true;
    };

    ListCode transfersD = periodFirst(row(
        {"LTransferuriD"}, kMiscE, kTransferSelect,
        QStringLiteral(
            R"( order by  view_stoc_misc_e.magazie_sursa,view_stoc_misc_e.data_doc,view_stoc_misc_e.nr_doc, conts_db,conta_db )"),
        "Rv_Stoc_Miscari", "Report5"));
    ListCode transfersC =
        periodFirst(row({"LTransferuriC"}, kMiscE, kTransferSelect,
                        QStringLiteral(R"( order by  view_stoc_misc_e.magazie_sursa, conts_db,conta_db )"),
                        "Rv_Stoc_Miscari", "Report6"));
    // The transfers list every transfer of the period: the picks do not apply.
    for (ListCode* t : {&transfersD, &transfersC}) {
        // This has to happen before d.codes takes its copies, as a later change would not reach
        // the form. The hook set by periodFirst() stays, since the loop replaces the condition
        // alone.
        t->where = WhereKind::Fixed;
        t->fixedWhere = kTransferWhere;
    }

    const QString byDoc = QStringLiteral(
        R"(order by magazie_sursa, conts_db, conta_db, conts_cr, conta_cr, data_doc, tip_doc, nr_doc, articol)");
    const QString balOrder = QStringLiteral(R"(order by conts_stoc, conta_stoc,magazie_sursa,articol, um, pret)");
    // Sorts down to the warehouse and no further, so the articles inside one warehouse come in no
    // fixed order.
    const QString accountOrder = QStringLiteral(R"(order by conts_stoc, conta_stoc,magazie_sursa )");
    // Within one date tip_doc runs in descending order, which puts NIR before BC. articol carries
    // the table name that stockCardRows() gives to its rows.
    const QString fisaOrder = QStringLiteral(
        R"( order by magazie_sursa, view_stoc_la_data_balanta_fisa.articol, um, pret, conts_stoc, conta_stoc,sortare,data_doc,tip_doc desc,nr_doc)");
    // kN1 reads the period from data_list, so the dates have to be written before it runs. The
    // order uses a.articol, where `a` is the alias that closes kN1.
    ListCode neMisc = periodFirst(sameExport(row(
        {"LNeMisc"}, kNeMisc, kN1, QStringLiteral(R"( order by den_magazie,a.articol)"), "rv_Stoc_NeMisc", "LNeMisc")));

    // The calls read from the inside out: row() sets the print, an export helper the workbook, and
    // periodFirst() the write that precedes either. In the sort of LBalMagCodPID the '0' put
    // before the article code lets an empty code read as 0, and comparing numbers places 9 before
    // 10, which a text sort would reverse.
    d.codes = {
        notYetCode({"LBCGrupe", "LMiscMg", "Ldoc"}),
        ownExport(
            row({"Lcontr"}, kMiscE, kMiscESelect,
                QStringLiteral(R"(order by com_int, conts_db, conta_db, magazie_sursa, articol)"), "Rv_LContr",
                "Report1"),
            QStringLiteral(
                R"(select magazie_sursa,den_magazie,articol,um,tip_doc,nr_doc,data_doc,cant,pret,valoare_stoc, com_int, den_comanda from view_stoc_misc_e )"),
            QStringLiteral(R"(order by com_int, conts_db, conta_db, magazie_sursa, articol)")),
        periodFirst(row({"Lcontrt"}, kMiscE, kMiscESelect,
                        QStringLiteral(R"( order by com_int, conts_db, conta_db, magazie_sursa, articol)"),
                        "Rv_Stoc_Miscari", "Report1")),
        periodFirst(row({"LContContrC"}, kMiscE, kMiscESelect,
                        QStringLiteral(R"( order by conts_db, conta_db, com_int,magazie_sursa, articol)"),
                        "Rv_Stoc_Miscari", "Report2")),
        periodFirst(row({"LMagContrC"}, kMiscE, kMiscESelect, QStringLiteral(R"( order by magazie_sursa,com_int)"),
                        "Rv_Stoc_Miscari", "Report3")),
        periodFirst(row(
            {"LContrC"}, kMiscE,
            QStringLiteral(R"(select date_trunc('month',data_doc) as luna,view_stoc_misc_e.* from view_stoc_misc_e )"),
            QStringLiteral(R"( order by  date_trunc('month',data_doc),com_int)"), "Rv_Stoc_Miscari", "Report4")),
        transfersD,
        transfersC,
        row({"LBCDest"}, kMiscE, kMiscESelect,
            QStringLiteral(R"(order by loc, magazie_sursa, conts_db, conta_db, articol)"), "Rv_LBcdestD", "Report1",
            " and tip_doc = 'BC'"),
        row({"LCentrConsMatDest"}, kMiscE, QStringLiteral(R"(select * from view_stoc_misc_e)"),
            QStringLiteral(R"(order by loc, conts_db, conta_db)"), "Rv_LCentrConsMatDest", "Report1",
            " and tip_doc = 'BC'"),
        row({"LConsMatDestCom"}, kMisc, kMiscSelect,
            QStringLiteral(R"(order by loc,com_int,articol,um,magazie_sursa, data_doc, tip_doc, nr_doc, pret)"),
            "Rv_LConsMatDestCom", "Report1"),
        row({"LMiscR3"}, kMisc, kMiscSelect, byDoc, "Rv_LSahContMatCentr", "Report1"),
        row({"LMiscR1"}, kMisc, kMiscSelect, byDoc, "Rv_LSahContMat", "Report1"),
        row({"LMiscR9"}, kMisc, kMiscSelect,
            QStringLiteral(R"(order by ie, conts_stoc, conta_stoc, magazie_sursa, conts_coresp, conta_coresp)"),
            "Rv_LMiscR9", "Report1"),
        periodFirst(sameExport(row({"LMiscR11"}, kMisc, kMiscSelect,
                                   QStringLiteral(R"(order by magazie_sursa, articol, um, tip_doc)"), "Rv_LMiscR11",
                                   "Report1"))),
        row({"LMiscR10"}, kMisc, kMiscSelect,
            QStringLiteral(R"(order by magazie_sursa, articol, data_doc, tip_doc, nr_doc, pret, um)"), "Rv_LMiscR10",
            "Report1"),
        row({"LMiscR5"}, kMisc, kMiscSelect, QStringLiteral(R"(order by magazie_sursa, tip_doc, data_doc, nr_doc)"),
            "Rv_LMiscR5", "Report1"),
        row({"LMiscR6"}, kMisc, kMiscSelect, QStringLiteral(R"(order by magazie_sursa, tip_doc)"), "Rv_LMiscR6",
            "Report1"),
        row({"LMiscR14"}, kMisc, kMiscSelect,
            QStringLiteral(R"(order by magazie_sursa, conts_cr, conta_cr, conts_db, conta_db)"), "Rv_LMiscR14",
            "Report1", " and (tip_doc = 'NIR' or tip_doc = 'NP')"),
        sameExport(row(
            {"LMiscR"}, kMiscE, kMiscRSelect,
            QStringLiteral(R"(order by magazie_sursa, tip_doc,data_doc, nr_doc, conts_cr, conta_cr, articol, pret)"),
            "Rv_LMiscR", "Report1")),
        periodFirst(ownExport(
            row({"LMiscR2"}, kMiscE, kMiscESelect,
                QStringLiteral(
                    R"(order by magazie_sursa, articol, conts_db, conta_db, conts_cr, conta_cr, data_doc, tip_doc, nr_doc)"),
                "Rv_LMiscR2", "Report1"),
            kMiscESelect,
            QStringLiteral(
                R"(order by magazie_sursa,data_doc, tip_doc, nr_doc, articol, conts_db, conta_db, conts_cr, conta_cr )"))),
        // Printed: the receipts and handovers with the period; the workbook
        // holds every document type.
        periodFirst(ownExport(
            row({"LMiscR13"}, kMisc, kMiscR13Print,
                QStringLiteral(
                    R"( order by magazie_sursa, tip_doc,data_doc,nr_doc,conts_coresp,conta_coresp,conts_stoc,conta_stoc,articol,pret,um )"),
                "Rv_LMiscR13", "Report1", " and (tip_doc='NIR' or tip_doc='NP') "),
            kMiscR13Export,
            QStringLiteral(
                R"( order by magazie_sursa, tip_doc,data_doc,nr_doc,conts_coresp,conta_coresp,conts_stoc,conta_stoc,articol,pret,um )"))),
        periodFirst(row({"LNirAdMag"}, kNirAdaos, QStringLiteral(R"(select * from view_nir_adaos_comercial )"),
                        QStringLiteral(R"(order by eu_punct_lucru,magazie_sursa,proc_tva,data_doc,tip_doc,nr_doc )"),
                        "Rv_Nir_Adaos_comercial", "LNirAdMag",
                        " and (tip_doc = 'NIR' and tip_doc_fel = 'Adaos Comercial')")),
        periodFirst(trasabilitate),

        // Balances and stock sheets.
        ownExport(row({"LBalV"}, kBal, kB1, balOrder, "Rv_lStocBalVer", "LBalV"), kB0, balOrder),
        ownExport(row({"LBalV_SUMCANT"}, kBal, kB0, balOrder, "Rv_lStocBalVer", "LBalV_SUMCANT"), kB2, balOrder),
        sameExport(row({"LBalV_Data_Ies"}, kBalIes,
                       QStringLiteral(R"(select * from view_stoc_la_data_balanta_data_ies )"),
                       QStringLiteral(R"(order by magazie_sursa,conts_stoc, conta_stoc,articol, um, pret)"),
                       "Rv_lStocBalVer", "LBalV_Data_Ies")),
        // Article codes in their numeric order, every digit read (a code of
        // more than six digits sorts after the shorter ones); the layout is the code.
        ownExport(
            row({"LBalMagCodPID", "LBalMagCodPVD"}, kBal, kB3q,
                QStringLiteral(
                    R"(order by magazie_sursa,conts_stoc, conta_stoc,to_number('0'||view_stoc_la_data_balanta_ampuc.cod_art,'999999999999999999'),view_stoc_la_data_balanta_ampuc.articol, view_stoc_la_data_balanta_ampuc.um, pret)"),
                "Rv_lStocBalVer", ""),
            kB0, QStringLiteral(R"(order by magazie_sursa,conts_stoc, conta_stoc,cod_art,articol, um, pret)")),
        ownExport(row({"LBalContMagC"}, kBal, kB0, accountOrder, "Rv_lStocBalVer", "LBalContMagC"), kB4, kB4Order),
        ownExport(row({"LBalContMagPI_PA"}, kBal, kB3, accountOrder, "Rv_lStocBalVer", "LBalContMagPI_PA"), kB4,
                  kB4Order),
        ownExport(row({"LBalMagPI_PA"}, kBal, kB3p, accountOrder, "Rv_lStocBalVer", "LBalMagPI_PA"), kB4, kB4Order),
        ownExport(row({"LBalMagContC"}, kBal, kB0,
                      QStringLiteral(R"(order by magazie_sursa,conts_stoc, conta_stoc,articol, um, pret)"),
                      "Rv_lStocBalVer", "LBalMagContC"),
                  kB5, kB5Order),
        row({"LCentrCont"}, kBal, kB0n, QStringLiteral(R"(order by conts_stoc, conta_stoc,magazie_sursa)"),
            "Rv_LCentrCont", "Report1"),
        ownExport(row({"LFisaMg"}, kFisa, stockCardRows(), fisaOrder, "Rv_LFisaMagArtPret", "Report3"), kF3, kF3Order,
                  kFisaGest),
        ownExport(
            row({"LFisaCantArt"}, kFisa, kF2,
                QStringLiteral(
                    R"(group by magazie_sursa,den_magazie,articol,um,sortare,data_doc,tip_doc,nr_doc,data_incep,data_sf order by magazie_sursa,articol,um,sortare,data_doc)"),
                "Rv_LFisaMagArtPret", "FisaCantArt"),
            kF3, kF3Order, kFisaGest),
        neMisc,
    };
    return d;
}

TfrmListStoc_Miscari::TfrmListStoc_Miscari(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // These members, and cha and chgra below, are further names for inherited controls, not new
    // ones. Object names and captions set here therefore change the base form's own widgets.
    DateTimePicker1 = cxDateEdit1;
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = cxDateEdit2;
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    cha = chp;
    cha->setObjectName(QStringLiteral("cha"));
    cha->setText(QStringLiteral("Filtru articol"));
    chgra = chgrp;
    chgra->setObjectName(QStringLiteral("chgra"));
    chgra->setText(QStringLiteral("Filtru grupe articol"));

    // The form stays open beside the catalogue: OK runs the current code
    // and leaves it shown.
    keepOpenAfterOk(this);

    // Null while there is no data module, so the form can be built without one. The lookup
    // datasets are prepared here but not opened.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    auto* grid = new QGridLayout;
    // Creates a caption, a list and a lookup dataset as children of the form and puts the caption
    // above the list in grid column `column`. `field` has to be a column of `sql`, because its
    // values become the list entries and later the filter values.
    const auto add = [&](const char* label, const char* caption, const char* name, const char* dsName, const char* sql,
                         const char* field, int column) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setObjectName(QString::fromLatin1(label));
        QListWidget* list = makePickList(this, name);
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(QString::fromLatin1(dsName));
        ds->setSql(QString::fromLatin1(sql));
        ds->setReadOnly(true);
        // This record is what makes formShow() fill the list; a list left out of m_lookups would
        // stay empty.
        m_lookups.append({ds, list, QString::fromLatin1(field)});
        grid->addWidget(l, 0, column);
        grid->addWidget(list, 1, column);
        return std::pair{l, list};
    };
    // std::tie stores the returned pair in the two members. The query also reads den_magazie, but
    // the entries come from magazie, the code that runCode() compares with magazie_sursa.
    std::tie(Label3, lstmagazie) =
        add("Label3", "Filtru Magazie", "lstmagazie", "dsmagazie",
            R"(select magazie, den_magazie from magazie where not discontinued order by magazie)", "magazie", 0);
    // Offers the document types marked as moving stock in or out, not the whole table.
    std::tie(Label4, lstTip_doc) =
        add("Label4", "Filtru tip_doc", "lstTip_doc", "dstip_doc",
            R"(select tip_doc from tip_doc where stoc_iesire or stoc_intrare order by tip_doc)", "tip_doc", 1);
    std::tie(Label5, lstPunct_lucru) =
        add("Label5", "Filtru Punct Lucru", "lstPunct_lucru", "dspl",
            R"(select eu_punct_lucru from eu_punct_lucru where not discontinued order by eu_punct_lucru)",
            "eu_punct_lucru", 2);
    std::tie(Label6, lstcom_int) = add("Label6", "Filtru Comanda/Lucrare", "lstcom_int", "dscom_int",
                                       R"(select com_int from com_int order by com_int)", "com_int", 3);
    // Reads the accounts from the balance view itself, so the list holds those that occur there,
    // once each.
    std::tie(Label7, lstcont) =
        add("Label7", "Filtru Cont", "lstcont", "dsCont",
            R"(select distinct conts_stoc  from view_stoc_la_data_balanta_ampuc order by conts_stoc)", "conts_stoc", 4);
    // Index 1 puts the grid of lists after the first item of the inherited layout.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, grid, 1);
    resize(900, 480);
}

// Joins the values of one column with "or" and the columns with "and". Warehouses M1 and M2 with
// type NIR give "where (magazie_sursa=:magazie_sursa1 or magazie_sursa=:magazie_sursa2 ) and (
// tip_doc=:tip_doc1 )". Column names enter the text unchanged and must come from code, while the
// values are bound. A column may appear once in `filters`, as a second entry would reuse its
// parameter names.
QString TfrmListStoc_Miscari::filterCondition(const QList<Filter>& filters, db::Params& params)
{
    QString w;
    for (const Filter& f : filters) {
        // A list with nothing picked does not restrict the rows; writing its brackets with no term
        // inside would be invalid SQL.
        if (f.values.isEmpty())
            continue;
        QStringList terms;
        for (int i = 0; i < f.values.size(); ++i) {
            const QString name = QStringLiteral("%1%2").arg(f.column).arg(i + 1);
            params.set(name, f.values.at(i), db::ParamType::Text);
            terms << f.column + QStringLiteral("=:") + name;
        }
        // Both branches can open the condition with where and differ there in blanks alone. The
        // second one also attaches the later columns with "and".
        if (w.isEmpty() && f.column == QLatin1String("magazie_sursa"))
            w = QStringLiteral("where (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(" )");
        else
            w += (w.isEmpty() ? QStringLiteral("where ( ") : QStringLiteral(" and (")) + u' '
                 + terms.join(QStringLiteral(" or ")) + QStringLiteral(" )");
    }
    // The where has to be there even without filters, because the suffixes of the codes continue
    // it with " and".
    return w.isEmpty() ? QStringLiteral("where true  ") : w;
}

// Applies what `code` offers; called when the form is shown and again before a run. Hiding a list
// also clears its selection, so a pick made for one code does not come back when the list
// reappears for another.
void TfrmListStoc_Miscari::showListsFor(const QString& code)
{
    const auto show = [](QLabel* label, QListWidget* list, bool shown) {
        label->setVisible(shown);
        list->setVisible(shown);
        list->setEnabled(shown);
        if (!shown)
            list->clearSelection();
    };
    // `lists` gates the rest: for LTrasabilitate the five lists and both article boxes are off,
    // whatever the other predicates answer.
    const bool lists = showsLists(code);
    show(Label3, lstmagazie, lists);
    show(Label5, lstPunct_lucru, lists);
    show(Label4, lstTip_doc, lists && showsTypes(code));
    show(Label6, lstcom_int, lists && showsOrders(code));
    show(Label7, lstcont, lists && showsAccounts(code));
    setBoxShown(cha, lists);
    setBoxShown(chgra, lists);
    cha->setEnabled(lists);
    chgra->setEnabled(lists);
}

void TfrmListStoc_Miscari::formShow()
{
    TListForm::formShow();
    const QString code = listbase::currentCatalogueRow().raport;
    chbxls->setVisible(!kNoExcelBox.contains(code));
    showListsFor(code);
    ui::WaitCursor wait;
    // Hidden lists are filled too, because runOk() may reveal one for another code and does not
    // fill it.
    for (const Lookup& l : std::as_const(m_lookups))
        fillPickList(l.ds, l.list, l.field);
}

void TfrmListStoc_Miscari::runOk()
{
    // The catalogue's row may have changed since the form was shown: the
    // lists this code does not offer are set aside before the run.
    const QString code = listbase::currentCatalogueRow().raport;
    // Comes before TListForm::runOk() because runCode() goes by the visibility of the lists and of
    // the workbook box; both have to match the current code by then.
    showListsFor(code);
    chbxls->setVisible(!kNoExcelBox.contains(code));
    TListForm::runOk();
}

void TfrmListStoc_Miscari::runCode(const ListCode& code)
{
    // A refused check ends the run before the period is written or a dataset is prepared.
    if (code.check && !code.check(*this))
        return;
    // Read apart from `code`, whose entry may cover several codes; it names the layout when the
    // entry gives none.
    const QString raport = listbase::currentCatalogueRow().raport;
    db::Params params;
    const auto picked = [this](QListWidget* list) {
        // isVisibleTo(this) does not depend on the form itself being on screen. A hidden list
        // counts as having nothing picked.
        return list->isVisibleTo(this) ? selectedItems(list) : QStringList();
    };
    // The names enter the SQL without a table, so a select used with this condition must let them
    // resolve unqualified. `params` receives the bound values during this call and is copied to
    // the dataset later.
    const QString w = filterCondition({{QStringLiteral("magazie_sursa"), picked(lstmagazie)},
                                       {QStringLiteral("tip_doc"), picked(lstTip_doc)},
                                       {QStringLiteral("eu_punct_lucru"), picked(lstPunct_lucru)},
                                       {QStringLiteral("com_int"), picked(lstcom_int)},
                                       {QStringLiteral("conts_stoc"), picked(lstcont)}},
                                      params);
    // Base appends the code's text to the picked condition, Fixed takes the text alone and None
    // gives no condition. LTransferuriD therefore runs on kTransferWhere whatever is picked.
    const auto whereOf = [&](WhereKind kind, const QString& text) {
        switch (kind) {
        case WhereKind::Base:
            return w + text;
        case WhereKind::Fixed:
            return text;
        case WhereKind::None:
            break;
        }
        return QString();
    };
    // Has to precede fill(), since queries such as kN1 read the period from data_list.
    if (code.before)
        code.before(*this);
    const bool workbook = code.exportKind != ExportKind::None && chbxls->isChecked() && chbxls->isVisibleTo(this);
    // With Same the workbook gets the print's query. Own switches the query, its condition and,
    // where one is named, the dataset, so the lines below have to choose by this one flag to stay
    // consistent.
    const bool own = workbook && code.exportKind == ExportKind::Own;
    const ListSql& sql = own ? code.exportSql : code.normal;
    const QString where = own ? whereOf(code.exportWhere, code.exportFixedWhere) : whereOf(code.where, code.fixedWhere);
    // LFisaMg prints from kFisa but exports through kFisaGest, which its exportSql names.
    db::Dataset* ds = freshDataset(sql.dataset.isEmpty() ? code.dataset : sql.dataset);
    // Binds the values right before the build. It refers to locals of this method, so
    // exportToWorkbook() has to call it before returning.
    const auto fill = [&] {
        ds->params() = params;
        return build(code, sql, where, ds, code.dates);
    };
    if (workbook) {
        listbase::exportToWorkbook(this, ds, fill, lblexport);
        return;
    }
    // A false result ends the run without opening a layout.
    if (!fill())
        return;
    // Read after the fill, so a change made to gFiltrat while the list is built still reaches the
    // report, and set before runLayout() so that the layout finds it.
    reportRun().setParam(QStringLiteral("Rpt_filtrat"), core::gFiltrat);
    runLayout(code.layout.isEmpty() ? raport : code.layout);
}

} // namespace yrk::suite_lists
