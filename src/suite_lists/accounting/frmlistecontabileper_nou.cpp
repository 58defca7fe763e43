/*
 * Runs the accounting lists of a period from one table, in which each row names its datasets with
 * their SQL, the way the period is written, the report project, the layouts and the workbook's
 * dataset. A run finds the row of the catalogue code, writes data_list, fills in and binds the
 * statements in prepare(), and then exports, prints or hands over to the account chooser. Account
 * sheets take a path of their own, runSheets. The same table also feeds the base form's
 * description, so a code is added in one place. Many codes share a dataset under different SQL,
 * which is why a statement is set anew for each run.
 */
#include "suite_lists/accounting/frmlistecontabileper_nou.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "listbase/reportcontext.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/datebox.h"
#include "platform/ui/services.h"
#include "suite_lists/accounting/accountchoosers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

// The condition on the chosen orders and the kind of orders
// DecontTurismVC lists are put into the statements where they stand.
const QString kW = QStringLiteral("{W}");
// Neither marker is valid SQL. A statement that holds one, such as the stored text of the group's
// register, can be opened only after prepare() has replaced it.
const QString kIntern = QStringLiteral("{INTERN}");

// Each name is a key used in several tables: the rows of makeCodes(), the stored statements and,
// for the datasets that layouts print, kConnections. kCheltSum has no report connection because it
// serves a workbook alone.
const QString kRulajPer = QStringLiteral("dsView_contab_rulaj_per");
const QString kRegHolding = QStringLiteral("dsRegJurnalHolding");
const QString kRegJurnal = QStringLiteral("dsreg_jurnal");
const QString kNote = QStringLiteral("dsdoc_contareper");
const QString kFisa = QStringLiteral("dsview_contab_fisa_cont");
const QString kSahIncep = QStringLiteral("dssah_incep");
const QString kSahRulaj = QStringLiteral("dssahrulaj");
const QString kRulajReg = QStringLiteral("dsview_contab_rulaj_reg_per");
const QString kChVen = QStringLiteral("dsChVen");
const QString kChelt = QStringLiteral("dschelt");
const QString kCheltSum = QStringLiteral("dschelt_sum");
const QString kAnticipate = QStringLiteral("dscheltanticipate");
const QString kSold = QStringLiteral("dsSoldChVen");
const QString kDecont = QStringLiteral("dsDecontTurism");
const QString kDecontVerif = QStringLiteral("dsDecontTurismVerif");
const QString kDecontTK = QStringLiteral("dsdecontTurismTK");
const QString kRegulaSpec = QStringLiteral("dsDecontTurismRegulaSpec");
const QString kDecontSum = QStringLiteral("dsDecontTurismSum");
const QString kChVenTurism = QStringLiteral("dsChVenTurism");
const QString kReportingVC = QStringLiteral("dsReportingVC");
const QString kComision = QStringLiteral("dsComisionEmitenti");

// Project names without folder or extension; runOk adds both.
const QString kRegistru = QStringLiteral("Lista_Registru_Jurnal");
const QString kFise = QStringLiteral("Lista_Fise_Analitice");
const QString kSah = QStringLiteral("Lista_Fisa_Sah");
const QString kNoteProject = QStringLiteral("Rv_NoteContabilePer");
const QString kTurism = QStringLiteral("Rv_DecontTurism");
const QString kReporting = QStringLiteral("Rv_ReportingTurism");

// Lines of a posting that hold the same document, line number and accounts
// are the same line twice: their order among themselves does not matter.
const QString kSqlRulajPer = QStringLiteral(
    R"(select  * from view_contab_rulaj_per  where valoare_db_lei is not null  and {W} order by data_doc,tip_doc,nr_doc, scv, conts_db, conta_db, conts_cr, conta_cr, valoare_db_lei )");

// Several companies can hold a document with the same date, type and number. Ordering by firma
// before the line number keeps each company's lines of such a document together.
const QString kSqlRegHolding = QStringLiteral(
    R"(select  * from o_holding_reg_jurnal(:gl_schema, :data_incep, :data_sf)  where {W} order by data_doc,tip_doc,nr_doc, firma, scv, conts_db, conta_db, conts_cr, conta_cr, valoare_db_lei )");

// A line registered in its document's month is dated by the document, one
// registered later by its registration.
const QString kSqlRegJurnal = QStringLiteral(
    R"(select * from (select case when date_trunc('month',data_doc) =  date_trunc('month',data_reg_jurnal) then data_doc else data_reg_jurnal end as data_inregistrare, data_reg_jurnal, data_doc, tip_doc, nr_doc, scv, conts_db, conta_db, moneda_db, val_mon_db, valoare_lei, conts_cr, conta_cr, moneda_cr, val_mon_cr, explicatie, com_int, eu_punct_lucru, eu_punct_lucru_coresp from reg_jurnal ) as a  where data_reg_jurnal between :data_incep and :data_sf order by data_inregistrare,data_doc,tip_doc,nr_doc, scv, conts_db, conta_db, conts_cr, conta_cr, valoare_lei )");

// The dates are bound directly instead of being read from data_list, so this code's row has
// PeriodWrite::None. Both end days are included.
const QString kSqlNote = QStringLiteral(
    R"(select * from doc_contare where tip_doc = 'NotaC' and (data_doc between :data_incep and :data_sf) order by data_doc, nr_doc, scv, id_doc_contare)");

// The workbook: the movements and the opening of the day before the period.
const QString kSqlFisaExcel = QStringLiteral(
    R"( select conts,conta,conts_coresp,conta_coresp,moneda,den_conta,sold_db_lei,sold_cr_lei, data_doc,tip_doc,nr_doc,explicatie,valoare_db,valoare_db_lei,valoare_cr,valoare_cr_lei, sold_final_db_lei,sold_final_cr_lei ,data_sf_bal from  (select * from view_contab_fisa_cont where (sortare='2' or data_sold=data_incep_bal-1)  order by conts, conta, an, luna,sortare,data_doc,tip_doc,nr_doc, scv, conts_coresp, conta_coresp) as view_contab_fisa_cont  )");
// The print takes all the rows of the view, and the workbook a narrower choice of them; runSheets
// picks between the two.
const QString kSqlFisa = QStringLiteral(
    R"(select * from view_contab_fisa_cont  order by conts, conta, an, luna,sortare,data_doc,tip_doc,nr_doc, scv, conts_coresp, conta_coresp)");

const QString kSqlSahIncep =
    QStringLiteral(R"(select * from view_conta_sold_per_incep  where {W} order by conts, conta,moneda )");
// Accounts and currency lead the order here as they do in the opening balances above, so the two
// lists run in the same sequence of accounts.
const QString kSqlSahRulaj = QStringLiteral(
    R"(select * from view_conta_rulaj_per  where {W} order by conts,conta,moneda,conts_coresp,conta_coresp,data_doc,tip_doc,nr_doc,scv  )");
const QString kSqlRulajReg = QStringLiteral(
    R"(select * from view_contab_rulaj_reg_per where {W} order by conts,conta,moneda,conts_coresp,conta_coresp,data_doc,tip_doc,nr_doc  )");

// The two periods side by side: an account of only one of them is listed
// with nothing in the other.
const QString kSqlChVen = QStringLiteral(
    R"(select coalesce(a.conts, b.conts) as conts, coalesce(a.conta, b.conta) as conta, a.valoare_lei, b.valoare_lei as valoare_lei_ant, coalesce(a.chven, b.chven) as chven, coalesce(a.den_conta, b.den_conta) as den_conta, l.data_incep, l.data_sf, l.data_incep_bal, l.data_sf_bal
  from view_ch_ven_per a
  full outer join view_ch_ven_per_ant b on a.conts = b.conts and a.conta = b.conta and a.chven = b.chven
 cross join data_list l
 order by  chven,conts,conta)");

// Only expense lines are kept, those whose chelt_ven begins with C. The inner join supplies the
// account's name and drops a line whose account is not in conta. The long order ends with line
// details and the amount, to keep the sequence steady between runs.
const QString kSqlChelt = QStringLiteral(
    R"(select p.nr_obiect, p.articol, p.valoare_lei as valoare, p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.scv_det, p.nr_inv, p.eu_punct_lucru, p.com_int, p.loc, p.gr_chelt_ven_postc, p.data_incep, p.data_sf, p.conts, p.conta, c.den_conta
  from view_postc_rulaj_det p
  join conta c on c.conts = p.conts and c.conta = p.conta
 where left(p.chelt_ven, 1) = 'C'
 order by  loc,com_int,conts,conta,data_doc,tip_doc,nr_doc, scv, scv_det, nr_inv, nr_obiect, articol, valoare)");
// Has the same source and filter as the detailed list, added up by place and account. Document and
// order columns are absent, so it can fill the workbook but not stand in for the detailed print.
const QString kSqlCheltSum = QStringLiteral(
    R"(select p.loc, p.data_incep, p.data_sf, cast(p.conts as varchar(7)) as conts, cast(p.conta as varchar(25)) as conta, c.den_conta, sum(p.valoare_lei) as valoare
  from view_postc_rulaj_det p
  join conta c on c.conts = p.conts and c.conta = p.conta
 where left(p.chelt_ven, 1) = 'C'
 group by p.loc, p.data_incep, p.data_sf, p.conts, p.conta, c.den_conta
 order by  loc,conts,conta)");

const QString kSqlAnticipate = QStringLiteral(
    R"(select * from view_balanta_ch_ven_anticipate order by conts, conta, partener, data_doc, tip_doc, nr_doc)");

const QString kSqlSoldStored = QStringLiteral(
    R"(select *, cast(null as varchar(25)) as com_int_sup from view_sold_471_472 order by com_int, data_doc, tip_doc, nr_doc, conts, conta)");
const QString kSqlSold =
    QStringLiteral(R"(select * from view_sold_471_472 order by com_int, data_doc, tip_doc, nr_doc, conts, conta )");
const QString kSqlSoldC = QStringLiteral(
    R"(select com_int,data_sf,sum(valoare471) as valoare471,sum(valoare472) as valoare472, sum(profit) as profit from view_sold_471_472 group by com_int,data_sf order by com_int)");
// Both accounts' amounts are added into one column. Each part is made 0 when missing, because a
// sum with a null is null: 100 and null give 100. The left join keeps balances whose order is not
// in com_int.
const QString kSqlSoldCont = QStringLiteral(
    R"(select conts,conta,com_int_bilet,view_sold_471_472.com_int,view_sold_471_472.loc,com_int_sup,com_int.gr_com_int,data_doc,tip_doc,nr_doc,data_incep_comanda,data_sf_comanda,view_sold_471_472.partener,  sum(coalesce(valoare471,0)+coalesce(valoare472,0)) as valoare471, sum(coalesce(valoare471_lei,0)+coalesce(valoare472_lei,0)) as valoare471_lei,sum(view_sold_471_472.val_furn_previz_lei) as val_furn_previz_lei,mon_furn,view_sold_471_472.data_sf   from view_sold_471_472 left join com_int on view_sold_471_472.com_int_bilet = com_int.com_int  group by conts,conta,com_int_bilet,view_sold_471_472.com_int,view_sold_471_472.loc,mon_furn,com_int_sup,com_int.gr_com_int,data_doc,tip_doc,nr_doc,view_sold_471_472.partener,view_sold_471_472.data_sf ,data_incep_comanda,data_sf_comanda order by conts,conta,com_int_bilet, data_doc, tip_doc, nr_doc )");
// Reads other accounts' balances but names its amounts valoare471 and valoare471_lei, as the
// statement above does, and so can print through the same layout, LSoldChVenCont.
const QString kSqlSoldDocCont = QStringLiteral(
    R"(select conts,conta,com_int_bilet,view_sold_408_418.loc,com_int_sup,data_doc,tip_doc,nr_doc,data_incep_comanda,data_sf_comanda,view_sold_408_418.partener,sum(coalesce(valoare471,0)+coalesce(valoare472,0)) as valoare471, sum(coalesce(valoare471_lei,0)+coalesce(valoare472_lei,0)) as valoare471_lei,view_sold_408_418.data_sf   from view_sold_408_418 left join com_int on view_sold_408_418.com_int_bilet = com_int.com_int  group by conts,conta,com_int_bilet,view_sold_408_418.loc,com_int_sup,data_doc,tip_doc,nr_doc,view_sold_408_418.partener,view_sold_408_418.data_sf ,data_incep_comanda,data_sf_comanda order by conts,conta,com_int_bilet, data_doc, tip_doc, nr_doc )");

// The expense reports. The lines of one document, line number and account
// are ordered by their amounts at the end.
const QString kSqlDecontStored = QStringLiteral(
    R"(select view_decont_turism.*, com_int.com_int_sup, com_int.den_comanda as den_comanda_sup from view_decont_turism left join com_int on view_decont_turism.com_int = com_int.com_int order by com_int, data_doc, tip_doc, nr_doc, scv, conts, conta, cheltuieli, venituri)");
// The filter on accounts also drops lines with no account at all, since a null passes no "not in"
// test.
const QString kSqlDecontDet = QStringLiteral(
    R"(select * from (select * from view_decont_turism where conts not in ('408','418') ) as a where {W} order by com_int,data_doc,tip_doc,nr_doc, scv, conts, conta, cheltuieli, venituri )");
// com_int is joined twice: first to find the superior order of the line's order, then to fetch
// that superior order's description. The joins sit in a subquery so that the condition on
// com_int_sup can name the joined column from outside.
const QString kSqlDecontSup = QStringLiteral(
    R"(select * from (select view_decont_turism.*,com_int.com_int_sup, com_int1.den_comanda as den_comanda_sup from view_decont_turism  left join com_int on view_decont_turism.com_int = com_int.com_int  left join com_int as com_int1 on com_int.com_int_sup = com_int1.com_int) as a  where conts not in ('408','418') and {W} order by com_int_sup,com_int,data_doc,tip_doc,nr_doc, scv, conts, conta, cheltuieli, venituri )");
const QString kSqlVerif = QStringLiteral(
    R"(select * from view_verif_decont_turism  where {W} order by grup_tip_tva,com_int,data_doc,tip_doc,nr_doc, scv, conts, conta, cheltuieli, venituri )");
// Reads the same view as the check above, in order of date instead of by VAT group and order.
const QString kSqlVerifCrono = QStringLiteral(
    R"(select * from view_verif_decont_turism  where {W} order by data_doc,tip_doc,nr_doc, scv, conts, conta, cheltuieli, venituri )");
// An order of no group is not an internal one.
const QString kSqlDecontVC = QStringLiteral(
    R"(select * from (select * from view_decont_turism where coalesce(activitate,'')<>'TK' and {INTERN} and (conts='471' or conts='472')) as a where {W} order by gr_com_int,com_int,chelt_ven desc,data_doc,tip_doc,nr_doc, scv, conts, conta, cheltuieli, venituri )");
// The period is tested on the confirmation date, not on the document's: a document of January
// confirmed in March belongs to March. The lines of a document are summed for each lot, account,
// currency and partner.
const QString kSqlDecontTK = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,lot,moneda,partener,sum(cheltuieli) as cheltuieli,sum(venituri) as venituri,sum(profit) as profit,data_confirmare_decont,conts,conta,activitate,data_incep,data_sf
  from view_decont_tk, data_list
 where data_confirmare_decont between data_incep and data_sf
 group by data_doc,tip_doc,nr_doc,lot,moneda,partener,data_confirmare_decont,conts,conta,activitate,data_incep,data_sf
 order by activitate desc,lot,data_doc,tip_doc,nr_doc, conts, conta, moneda, partener, data_confirmare_decont)");
const QString kSqlRegulaSpec = QStringLiteral(
    R"(select * from (select * from view_decont_turism_TVA_inclus ) as a  where {W} order by tip_decont, com_int,tip_doc,data_doc,nr_doc )");
const QString kSqlDecontSum = QStringLiteral(
    R"(select grup_tip_tva, grup_detaliu, data_incep, data_sf, sum(cheltuieli_doc) as cheltuieli, sum(venituri_doc) as venituri, sum(cheltuieli_doc_moneda) as cheltuieli_moneda, sum(venituri_doc_moneda) as venituri_moneda, sum(profit_doc) as profit
  from view_decont_turism
 group by grup_tip_tva, grup_detaliu, data_incep, data_sf
 order by grup_tip_tva, grup_detaliu)");
// The accounts come from cont_fix by their function, so a change of the advance accounts there
// needs no change here. The join with data_list both limits the documents and brings the period
// into the rows.
const QString kSqlChVenTurism = QStringLiteral(
    R"(select data_doc, tip_doc, nr_doc, com_int, partener, moneda, curs, conts, conta, data_incep, data_sf, sum(valoare) as valoare, sum(valoare_lei) as valoare_lei
  from view_decont_turism1
  join data_list on data_doc between data_incep and data_sf
 where conts  in (select conts from cont_fix  where (functionalitate_conts='Cheltuieli in Avans' or functionalitate_conts='Venituri in Avans'))
 group by data_doc, tip_doc, nr_doc, com_int, partener, moneda, curs, conts, conta, data_incep, data_sf
 order by conts, conta, data_doc, tip_doc, nr_doc, com_int, partener, moneda, curs)");

// Revenues and costs are grouped apart, each by year: a total adding the
// two together would mean nothing.
const QString kSqlReportingVC =
    QStringLiteral(R"(select * from  view_reporting_turism_ani_grupe_activitati order by cv desc, an, scv)");

// The issuers' commissions on the customer invoices listed and not
// cancelled: the gross commission, the VAT it holds (none for the special
// rules, the standard rate of the invoice's day when VAT is included, else
// the line's rate) and the net commission, 84% of the commission without its
// VAT.
const QString kSqlComision = QStringLiteral(
    R"(select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol, doc.emitent as agent, doc.partener,
       cast(coalesce(doc_poz.lot, doc_poz.com_int) as varchar(25)) as nr_bilet_cod,
       cast(doc_poz.comision_furnizor as numeric(18,2)) as comisoin_brut,
       case when doc_poz.tip_tratare_tva in ('SDD', 'SFDD') then 0
            when doc_poz.tip_tratare_tva = 'TVAInclus' then o_cota_tva_standard(doc_poz.data_doc)
            when doc_poz.tip_tratare_tva is null and doc_poz.proc_tva is not null then doc_poz.proc_tva
       end as tva_la_comision,
       cast(case when doc_poz.tip_tratare_tva in ('SDD', 'SFDD') then coalesce(doc_poz.comision_furnizor,0)*0.84
                 when doc_poz.tip_tratare_tva = 'TVAInclus'
                      then coalesce(doc_poz.comision_furnizor,0) / ((100+o_cota_tva_standard(doc_poz.data_doc))/100)*0.84
                 when doc_poz.tip_tratare_tva is null and doc_poz.proc_tva is not null
                      then coalesce(doc_poz.comision_furnizor,0) / ((100+coalesce(doc_poz.proc_tva,0))/100)*0.84
            end as numeric(18,2)) as comision_net
  from doc_poz
  join doc on doc.data_doc = doc_poz.data_doc and doc.tip_doc = doc_poz.tip_doc and doc.nr_doc = doc_poz.nr_doc
 where doc_poz.tip_doc='FactCI'
   and doc.data_listare is not null
   and doc.data_anulare is null
   and doc.data_doc between :pdata_incep and :pdata_sf
 order by doc.emitent, doc_poz.data_doc, doc_poz.nr_doc, doc_poz.scv)");

// Feeds the grid from which orders are chosen; com_int is the column that orderCondition compares.
const QString kSqlComInt =
    QStringLiteral(R"(select com_int,com_int_sup,data_incep,data_sf from com_int order by com_int)");
// A superior order appears once for each distinct end date among its orders: ends on 30 June and
// 31 July make two rows. Choosing either has the same effect, because the condition compares
// com_int_sup alone.
const QString kSqlComIntSup = QStringLiteral(
    R"(select distinct com_int_sup, data_sf from com_int where com_int_sup is not null order by com_int_sup, data_sf)");

using Ds = QPair<QString, QString>;

// Builds a table row from the values nearly all codes need; the rest is added by orders() and
// kind() or set by hand. Neither datasets nor layouts may be empty, since accountingLists() takes
// the first of each. An empty exportDataset means the code has no workbook.
PeriodListCode row(QStringList codes, PeriodWrite write, QList<Ds> datasets, const QString& project,
                   QStringList layouts, const QString& exportDataset = {}, bool abort = false)
{
    PeriodListCode c;
    c.codes = std::move(codes);
    c.write = write;
    c.datasets = std::move(datasets);
    c.project = project;
    c.layouts = std::move(layouts);
    c.exportDataset = exportDataset;
    c.abortAfterExport = abort;
    return c;
}

// Takes the row by value and returns the changed copy, so that it can wrap row() inside the
// table's initializer list, as kind() does.
PeriodListCode orders(PeriodListCode c, OrderPick pick)
{
    c.orders = pick;
    return c;
}

PeriodListCode kind(PeriodListCode c, PeriodListKind k)
{
    c.kind = k;
    return c;
}

QList<PeriodListCode> makeCodes()
{
    using W = PeriodWrite;
    // The workbook goes to a dataset that is not among those the code prints, so its SQL has to be
    // given separately in exportSql; that is why this row is built ahead of the table.
    PeriodListCode cheltC = row({QStringLiteral("ListaCheltuieliC")}, W::Period, {{kChelt, kSqlChelt}}, kRegistru,
                                {QStringLiteral("ListaCheltuieliC")}, kCheltSum);
    // The workbook sums by place and account; the print lists the lines.
    cheltC.exportSql = kSqlCheltSum;
    PeriodListCode tk = row({QStringLiteral("DecontTurismTK")}, W::Period, {{kDecontTK, kSqlDecontTK}}, kTurism,
                            {QStringLiteral("DecontTurismTK")}, kDecontTK, true);
    // A code's dataset also decides which report connection its layout reads, so codes with
    // different SQL can share one: VerifDecontCrono lists the checking view through the dataset of
    // the expense reports. The write kind must suit the statement: those that bind their own dates
    // use None, the others rely on columns of data_list. Where a row has several layouts, they
    // print in the order given.
    return {
        // The journal registers.
        row({QStringLiteral("ListRegJn")}, W::Period, {{kRulajPer, kSqlRulajPer}}, kRegistru,
            {QStringLiteral("Registru_Jurnal_Lei")}, kRulajPer, true),
        row({QStringLiteral("ListRegJnHold")}, W::Period, {{kRegHolding, kSqlRegHolding}}, kRegistru,
            {QStringLiteral("Reg_Jurnal_Lei_Holding")}, kRegHolding),
        row({QStringLiteral("ListRegJn_Det")}, W::Period, {{kRegJurnal, kSqlRegJurnal}}, kRegistru,
            {QStringLiteral("Reg_Jurnal_det")}, kRegJurnal, true),
        row({QStringLiteral("NoteContabile")}, W::None, {{kNote, kSqlNote}}, kNoteProject, {QStringLiteral("Report1")},
            kNote, true),
        // The expense reports of the orders.
        orders(row({QStringLiteral("DecontTurismDet")}, W::Period, {{kDecont, kSqlDecontDet}}, kTurism,
                   {QStringLiteral("DecontTurismDet")}, kDecont, true),
               OrderPick::Orders),
        orders(row({QStringLiteral("DecontTurismSup")}, W::Period, {{kDecont, kSqlDecontSup}}, kTurism,
                   {QStringLiteral("DecontTurismSup")}, kDecont, true),
               OrderPick::SuperiorOrders),
        row({QStringLiteral("VerifDecontTurism")}, W::Period, {{kDecontVerif, kSqlVerif}}, kTurism,
            {QStringLiteral("VerifDecontTurism")}, kDecontVerif, true),
        row({QStringLiteral("VerifDecontCrono")}, W::Period, {{kDecont, kSqlVerifCrono}}, kTurism,
            {QStringLiteral("VerifDecontCrono")}, kDecont, true),
        orders(row({QStringLiteral("DecontTurismVC")}, W::Period, {{kDecont, kSqlDecontVC}}, kTurism,
                   {QStringLiteral("DecontTurismVC")}, kDecont, true),
               OrderPick::Orders),
        tk,
        row({QStringLiteral("DecontTurismRegulaSpec")}, W::Period, {{kRegulaSpec, kSqlRegulaSpec}}, kTurism,
            {QStringLiteral("DecontTurismRegulaSpec")}, kRegulaSpec, true),
        row({QStringLiteral("DecontTurismC")}, W::Period, {{kDecontSum, kSqlDecontSum}}, kTurism,
            {QStringLiteral("DecontTurismC")}),
        row({QStringLiteral("ChVenTurismPer")}, W::Period, {{kChVenTurism, kSqlChVenTurism}}, kTurism,
            {QStringLiteral("ChVenTurismPer")}),
        row({QStringLiteral("ReportingVCCcAct")}, W::Period, {{kReportingVC, kSqlReportingVC}}, kReporting,
            {QStringLiteral("ReportingVCCcAct")}),
        row({QStringLiteral("ComisionEmitenti")}, W::None, {{kComision, kSqlComision}}, kTurism,
            {QStringLiteral("ComisionEmitenti")}, kComision, true),
        // The account sheets.
        kind(row({QStringLiteral("FiseAnalitice")}, W::Balance, {{kFisa, kSqlFisa}}, kFise,
                 {QStringLiteral("FisaContDet")}, kFisa),
             PeriodListKind::AnalyticSheet),
        kind(row({QStringLiteral("FiseAnaliticeFSPg")}, W::Balance, {{kFisa, kSqlFisa}}, kFise,
                 {QStringLiteral("FisaContFSPg")}, kFisa),
             PeriodListKind::AnalyticSheet),
        kind(row({QStringLiteral("FiseSahCentralizate")}, W::Period,
                 {{kSahIncep, kSqlSahIncep}, {kSahRulaj, kSqlSahRulaj}}, kSah, {QStringLiteral("Fisa_sah")}, kSahRulaj),
             PeriodListKind::ChessSheet),
        kind(row({QStringLiteral("Fise Sah")}, W::Period,
                 {{kSahIncep, kSqlSahIncep}, {kRulajReg, kSqlRulajReg}, {kSahRulaj, kSqlSahRulaj}}, kSah,
                 {QStringLiteral("Fisa_Sah_Reg"), QStringLiteral("Report1")}, kRulajReg),
             PeriodListKind::ChessSheet),
        // Revenues and expenses.
        row({QStringLiteral("ContabLChVen")}, W::Compare, {{kChVen, kSqlChVen}}, kRegistru,
            {QStringLiteral("CheltVen")}, kChVen),
        row({QStringLiteral("ContabLChVenPer")}, W::Balance, {{kChVen, kSqlChVen}}, kRegistru,
            {QStringLiteral("CheltVenPer")}, kChVen),
        row({QStringLiteral("SoldChVen")}, W::Period, {{kSold, kSqlSold}}, kTurism, {QStringLiteral("LSoldChVen")},
            kSold),
        row({QStringLiteral("SoldChVenCentralizat")}, W::Period, {{kSold, kSqlSoldC}}, kTurism,
            {QStringLiteral("LSoldChVenC")}, kSold),
        row({QStringLiteral("SoldChVenCont")}, W::Period, {{kSold, kSqlSoldCont}}, kTurism,
            {QStringLiteral("LSoldChVenCont")}, kSold),
        row({QStringLiteral("SoldDocAnticipateCont")}, W::Period, {{kSold, kSqlSoldDocCont}}, kTurism,
            {QStringLiteral("LSoldChVenCont")}, kSold),
        row({QStringLiteral("ListaCheltuieliD")}, W::Period, {{kChelt, kSqlChelt}}, kRegistru,
            {QStringLiteral("ListaCheltuieliD")}, kChelt),
        cheltC,
        row({QStringLiteral("LBalChVenAnticipate")}, W::Advance, {{kAnticipate, kSqlAnticipate}}, kRegistru,
            {QStringLiteral("LBalChVenAnticipate")}, kAnticipate),
    };
}

// The codes that show "Selectie cont": the sheets the chooser narrows, and
// two that show it and do not read it.
const QStringList kAccountBox{QStringLiteral("FiseAnalitice"), QStringLiteral("FiseAnaliticeFSPg"),
                              QStringLiteral("Fise Sah"),      QStringLiteral("FiseSahCentralizate"),
                              QStringLiteral("ListRegJnHold"), QStringLiteral("DecontTurismRegulaSpec")};
// The balances of one date show only the end picker.
const QStringList kEndOnly{QStringLiteral("SoldChVen"), QStringLiteral("SoldChVenCont"),
                           QStringLiteral("SoldChVenCentralizat")};

// The report connection of each dataset, by which the layouts find it.
const QHash<QString, QString> kConnections{
    {kRulajPer, QStringLiteral("RVDSCView_contab_rulaj_per")},
    {kRegHolding, QStringLiteral("RvDSCRegJurnalHolding")},
    {kRegJurnal, QStringLiteral("RvDSreg_jurnal")},
    {kNote, QStringLiteral("RvDSCdoc_contareper")},
    {kFisa, QStringLiteral("rvdsview_contab_fisa_cont")},
    {kSahIncep, QStringLiteral("RDSCdssah_incep")},
    {kSahRulaj, QStringLiteral("RvDsdssahrulaj")},
    {kRulajReg, QStringLiteral("RDSCdsview_contab_rulaj_reg_per")},
    {kChVen, QStringLiteral("RDSCChVen")},
    {kChelt, QStringLiteral("RDSCChelt")},
    {kAnticipate, QStringLiteral("RvDSCCheltAnticipate")},
    {kSold, QStringLiteral("RDSSoldChVen")},
    {kDecont, QStringLiteral("RDCSDecontTurism")},
    {kDecontVerif, QStringLiteral("RDCSDecontTurismVerif")},
    {kDecontTK, QStringLiteral("RvDSCDecontTurismTK")},
    {kRegulaSpec, QStringLiteral("RDSCDecontTurismRegulaSpec")},
    {kDecontSum, QStringLiteral("RDCSDecontTurismsum")},
    {kChVenTurism, QStringLiteral("RVDSCChVenTurism")},
    {kReportingVC, QStringLiteral("RvDSCdsReportingVC")},
    {kComision, QStringLiteral("RvDSComisionEmitenti")},
};

// Gives the base class its own view of the table, with the first dataset and first layout standing
// for the code. The remaining datasets and layouts are reached through periodCodeFor, which the
// run here uses.
QList<AccountingList> accountingLists()
{
    QList<AccountingList> lists;
    for (const PeriodListCode& c : TfrmListeContabilePer_nou::codes()) {
        AccountingList l;
        l.codes = c.codes;
        l.dataset = c.datasets.first().first;
        l.project = c.project;
        l.layout = c.layouts.first();
        l.exportable = !c.exportDataset.isEmpty();
        // The sheet kinds are the ones whose run can end in the account chooser.
        if (c.kind != PeriodListKind::Plain)
            l.chooser = QStringLiteral("TfrmConta_select");
        lists << l;
    }
    return lists;
}

// The text each dataset starts with. prepare() overwrites it for a run, so for many codes it
// differs from what is finally listed: the journal register, for example, gains a filter on
// missing amounts and a longer order. The map is built at the first call and kept, so the
// reference stays valid.
const QHash<QString, QString>& storedStatements()
{
    static const QHash<QString, QString> stored{
        {kRulajPer, QStringLiteral(R"(select * from view_contab_rulaj_per order by data_doc,tip_doc,nr_doc, scv)")},
        {kRegHolding, kSqlRegHolding},
        {kRegJurnal, QStringLiteral(R"(select * from reg_jurnal)")},
        {kNote, kSqlNote},
        {kFisa, kSqlFisa},
        {kSahIncep, QStringLiteral(R"(select * from View_conta_sold_per_incep order by conts, conta,moneda)")},
        {kSahRulaj,
         QStringLiteral(
             R"(select * from View_conta_rulaj_per order by conts,conta,moneda,conts_coresp,conta_coresp,data_doc,tip_doc,nr_doc,scv)")},
        {kRulajReg,
         QStringLiteral(
             R"(select * from view_contab_rulaj_reg_per order by conts,conta,moneda,conts_coresp,conta_coresp,data_doc,tip_doc,nr_doc)")},
        {kChVen, kSqlChVen},
        {kChelt, kSqlChelt},
        {kCheltSum, kSqlCheltSum},
        {kAnticipate, kSqlAnticipate},
        {kSold, kSqlSoldStored},
        {kDecont, kSqlDecontStored},
        {kDecontVerif,
         QStringLiteral(
             R"(select * from view_verif_decont_turism order by com_int, data_doc, tip_doc, nr_doc, scv, conts, conta, cheltuieli, venituri)")},
        {kDecontTK, kSqlDecontTK},
        {kRegulaSpec, kSqlRegulaSpec},
        {kDecontSum, kSqlDecontSum},
        {kChVenTurism, kSqlChVenTurism},
        {kReportingVC, kSqlReportingVC},
        {kComision, kSqlComision},
    };
    return stored;
}

// Follows the default locale, for dates that go into a report as text.
QString shortDate(const QDate& d)
{
    return QLocale().toString(d, QLocale::ShortFormat);
}

} // namespace

// The table is built at the first call and then kept unchanged, so pointers and references to its
// rows stay valid after the call.
const QList<PeriodListCode>& TfrmListeContabilePer_nou::codes()
{
    static const QList<PeriodListCode> table = makeCodes();
    return table;
}

// The code must match exactly, including case and the blank in "Fise Sah". An unknown code gives
// null, which callers have to test.
const PeriodListCode* TfrmListeContabilePer_nou::periodCodeFor(const QString& raport)
{
    for (const PeriodListCode& c : codes())
        if (c.codes.contains(raport))
            return &c;
    return nullptr;
}

// Widens the dates to whole months, with the end one day short of the last: 15 March to 10 April
// 2024 becomes 1 March 00:00 to 29 April 23:59:59.999.
QPair<QDateTime, QDateTime> TfrmListeContabilePer_nou::holdingPeriod(const QDate& start, const QDate& end)
{
    const QDate first(start.year(), start.month(), 1);
    const QDate last = QDate(end.year(), end.month(), end.daysInMonth()).addDays(-1);
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59, 999))};
}

// Has to be static, because the constructor calls it to build the argument of the base class
// before the form itself exists.
listbase::ListFormDescription TfrmListeContabilePer_nou::describeForm()
{
    listbase::ListFormDescription d =
        describe(QStringLiteral("TfrmListeContabilePer_nou"), QStringLiteral("Liste contabile pe perioada"),
                 accountingLists(), storedStatements());
    d.startCaption = QStringLiteral("Data Incep  ");
    d.endCaption = QStringLiteral("Data Sf   ");
    d.connections = kConnections;
    return d;
}

TfrmListeContabilePer_nou::TfrmListeContabilePer_nou(QWidget* parent)
    : TListeContabile(describeForm(), accountingLists(), parent)
{
    // The form can be built without the data module; the connections are then null. Running a list
    // does need it, since runOk dereferences conYRK.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    // The group's register is read on the management database.
    if (db::Dataset* ds = dataset(kRegHolding))
        ds->setConnection(core::dmYRK ? core::dmYRK->conYrk_mgm : nullptr);

    Label3 = new QLabel(QStringLiteral("Data Incep Ant "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("Data Sf Ant   "), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    cxDateEdit3 = ui::dateBox(this, "cxDateEdit3");
    cxDateEdit4 = ui::dateBox(this, "cxDateEdit4");
    // Puts the second period on rows 2 and 3 of the first grid layout found in the form. Without
    // such a layout the labels and pickers still exist, so the code that shows or reads them needs
    // no check for null.
    if (auto* grid = findChild<QGridLayout*>()) {
        grid->addWidget(Label3, 2, 0);
        grid->addWidget(cxDateEdit3, 2, 1);
        grid->addWidget(Label4, 3, 0);
        grid->addWidget(cxDateEdit4, 3, 1);
    }
    ChbIntern = new QCheckBox(QStringLiteral("interne"), this);
    ChbIntern->setObjectName(QStringLiteral("ChbIntern"));
    addBox(ChbIntern);

    // The form is the parent and owns these datasets. They serve only the grid of orders, are
    // absent from the form's description and are opened by showOrders.
    const auto makeDataset = [&](const char* name, const QString& sql) {
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(sql);
        ds->setReadOnly(true);
        return ds;
    };
    dscom_int = makeDataset("dscom_int", kSqlComInt);
    dscom_int_sup = makeDataset("dscom_int_sup", kSqlComIntSup);
    lblcom_int = new QLabel(QStringLiteral("Selectati comanda"), this);
    lblcom_int->setObjectName(QStringLiteral("lblcom_int"));
    cxGrid1 = new grid::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Above the export label, in the frame's column.
    for (QVBoxLayout* column : findChildren<QVBoxLayout*>()) {
        // The export label tells which column is the right one: indexOf gives -1 for a layout that
        // does not hold it, and the search goes on.
        const int at = column->indexOf(lblexport);
        if (at < 0)
            continue;
        // Each insertion pushes the export label down. If it stood at position 3, the caption
        // takes 3, the grid 4 and the label ends at 5. The stretch of 1 lets the grid take the
        // spare height.
        column->insertWidget(at, lblcom_int);
        column->insertWidget(at + 1, cxGrid1, 1);
        break;
    }
    lblcom_int->setVisible(false);
    cxGrid1->setVisible(false);
}

// Shows and fills the grid of orders for the codes that filter by them, and hides it for the
// others. orderCondition() later reads the selection from the same dataset and relies on the
// grid's visibility, so both must pick the dataset by the same rule.
void TfrmListeContabilePer_nou::showOrders(const QString& raport)
{
    const PeriodListCode* c = periodCodeFor(raport);
    const bool shown = c && c->orders != OrderPick::None;
    lblcom_int->setVisible(shown);
    cxGrid1->setVisible(shown);
    if (!shown)
        return;
    db::Dataset* ds = c->orders == OrderPick::SuperiorOrders ? dscom_int_sup : dscom_int;
    // Closed first, so that the open further down reads the orders afresh at each showing,
    // including those added since the last one.
    ds->close();
    grid::GridDescription g;
    g.columns = c->orders == OrderPick::SuperiorOrders
                    ? std::vector<grid::ColumnSpec>{grid::column("com_int_sup", "com_int_sup"),
                                                    grid::column("data_sf", "data_sf")}
                    : std::vector<grid::ColumnSpec>{grid::column("com_int", "com_int"),
                                                    grid::column("com_int_sup", "com_int_sup"),
                                                    grid::column("data_sf", "data_sf")};
    for (grid::ColumnSpec& col : g.columns)
        col.readOnly = true;
    g.options.editable = false;
    g.options.appendAllowed = false;
    g.options.deleteAllowed = false;
    // Several orders can be chosen at once; orderCondition joins them with "or".
    g.options.multiSelect = true;
    g.options.filterRow = true;
    cxGrid1->setDataset(ds);
    cxGrid1->setup(g);
    ds->open();
    // Nothing is chosen until the user chooses.
    cxGrid1->view()->clearSelection();
    // Only the superior orders are required. An empty list of ordinary orders leaves the form
    // open, and the report then runs without a condition on them.
    if (c->orders == OrderPick::SuperiorOrders && ds->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Nu aveti declarate comenzi superioare!"));
        // The closing waits for the event loop, because formShow is still running at this point.
        // Passing the form as context drops the call if the form is destroyed first.
        QTimer::singleShot(0, this, [this] {
            setModalResult(ui::ModalResult::Cancel);
            // The modal result ends a modal showing; a form shown otherwise has to be closed
            // explicitly.
            if (!isModal())
                close();
        });
    }
}

// Sets the dates and visible controls anew for the catalogue code, as one form object may be shown
// for several. The base runs first and its choice for the account box is then overridden. Later
// assignments win: catalogue dates are set for all codes, then replaced for the few with a period
// of their own.
void TfrmListeContabilePer_nou::formShow()
{
    TListeContabile::formShow();
    const QString raport = listbase::currentCatalogueRow().raport;
    const QDate today = ui::clock().today();
    // The period the catalogue shows, read at every showing.
    QDate start = today, end = today;
    // Without a report context, or without a period dataset in it, both dates stay at today.
    if (listbase::ReportContext* ctx = listbase::reportContext(); ctx && ctx->dsPerioada()) {
        db::Dataset* p = ctx->dsPerioada();
        p->requery();
        if (!p->isEmpty()) {
            start = p->value(QStringLiteral("data_co")).toDate();
            end = p->value(QStringLiteral("data_end")).toDate();
        }
        p->close();
    }
    // A row may be there with an empty date; each end falls back to today separately.
    if (!start.isValid())
        start = today;
    if (!end.isValid())
        end = today;
    cxDateEdit1->setDate(start);
    cxDateEdit2->setDate(end);
    if (raport == QLatin1String("ComisionEmitenti")) {
        cxDateEdit2->setDate(today);
        // Thirty days back with both ends included: on 31 March 2024 the period offered is 1 to 31
        // March.
        cxDateEdit1->setDate(today.addDays(-30));
    }
    setBoxShown(ChbIntern, raport == QLatin1String("DecontTurismVC"));
    setBoxShown(chbxls, raport != QLatin1String("ReportingVCCcAct"));
    // Goes by the list of codes instead of the chooser name that the base tests, because two codes
    // show the box without having a chooser.
    setBoxShown(chcont, kAccountBox.contains(raport));
    const bool compare = raport == QLatin1String("ContabLChVen");
    for (QWidget* w : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4), static_cast<QWidget*>(cxDateEdit3),
                       static_cast<QWidget*>(cxDateEdit4)})
        w->setVisible(compare);
    // The earlier period starts out equal to the main one; it is for the user to move it back.
    if (compare) {
        cxDateEdit3->setDate(start);
        cxDateEdit4->setDate(end);
    }
    // Hiding the start picker does not take it out of the run: its date is still written as
    // data_incep.
    const bool endOnly = kEndOnly.contains(raport);
    Label1->setVisible(!endOnly);
    cxDateEdit1->setVisible(!endOnly);
    Label2->setVisible(true);
    cxDateEdit2->setVisible(true);
    // Offers the whole calendar year, whatever period the catalogue shows.
    if (raport == QLatin1String("ReportingVCCcAct")) {
        cxDateEdit1->setDate(QDate(today.year(), 1, 1));
        cxDateEdit2->setDate(QDate(today.year(), 12, 31));
        lblexport->setVisible(false);
    }
    showOrders(raport);
    // The boxes and pickers shown differ per code: the window takes the room
    // they need, the grid of orders a larger one.
    if (layout())
        layout()->activate();
    // isVisibleTo asks whether the grid would show once the form does; isVisible would still be
    // false while the window is hidden.
    if (cxGrid1->isVisibleTo(this))
        resize(460, 520);
    else
        resize(420, sizeHint().height());
}

// Builds the SQL that replaces {W} and adds the values it refers to into params. Two chosen orders
// give " (com_int = :comanda_1 or com_int = :comanda_2 )". The codes travel as parameters, so
// quotes inside them cannot break the statement. With nothing to filter by, the result is "true",
// which keeps "where {W}" and "and {W}" valid and lists everything.
QString TfrmListeContabilePer_nou::orderCondition(OrderPick pick, db::Params& params) const
{
    if (pick == OrderPick::None || !cxGrid1->isVisibleTo(this))
        return QStringLiteral("true");
    db::Dataset* ds = pick == OrderPick::SuperiorOrders ? dscom_int_sup : dscom_int;
    const QString column =
        pick == OrderPick::SuperiorOrders ? QStringLiteral("com_int_sup") : QStringLiteral("com_int");
    if (!ds->isOpen())
        return QStringLiteral("true");
    QStringList terms;
    // The selection gives row numbers of the dataset, so values are read by row and column index
    // and the dataset's current row is not moved.
    const int col = ds->field(column).index();
    for (int row : cxGrid1->selectedDatasetRows()) {
        // Numbered from the terms already made, so names start at 1, have no gaps and do not
        // repeat.
        const QString name = QStringLiteral("comanda_%1").arg(terms.size() + 1);
        params.set(name, ds->valueAt(row, col).toString(), db::ParamType::Text);
        terms << column + QStringLiteral(" = :") + name;
    }
    // The grid is shown but nothing is selected: this means all orders, not none.
    if (terms.isEmpty())
        return QStringLiteral("true");
    return QStringLiteral(" (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(" )");
}

// Meets the base's pure virtual method with the commonest kind; runOk in this form calls the
// overload that takes the kind from the code's row.
void TfrmListeContabilePer_nou::writePeriod(db::Connection& conn)
{
    writePeriod(conn, PeriodWrite::Period);
}

// Writes into data_list the columns that a kind of list reads. A column not named in a case is not
// passed on, so a statement that starts to use another column needs a kind that writes it.
void TfrmListeContabilePer_nou::writePeriod(db::Connection& conn, PeriodWrite kind)
{
    const QDate d1 = cxDateEdit1->date();
    const QDate d2 = cxDateEdit2->date();
    const auto write = [&conn](db::Params p) { core::ListReading::writePeriod(conn, p); };
    switch (kind) {
    case PeriodWrite::None:
        break;
    case PeriodWrite::Period:
        write({{"data_incep", d1}, {"data_sf", d2}});
        break;
    // The balance columns repeat the period. The workbook of the analytic sheets depends on this,
    // as it finds the opening row from data_incep_bal.
    case PeriodWrite::Balance:
        write({{"data_incep", d1}, {"data_sf", d2}, {"data_incep_bal", d1}, {"data_sf_bal", d2}});
        break;
    // The balance columns carry the second pair of pickers, which formShow displays for the same
    // code that uses this kind.
    case PeriodWrite::Compare:
        write({{"data_incep", d1},
               {"data_sf", d2},
               {"data_incep_bal", cxDateEdit3->date()},
               {"data_sf_bal", cxDateEdit4->date()}});
        break;
    // The period goes into the balance columns, and data_sf is the day before it begins: a period
    // starting on 1 March 2024 writes 29 February.
    case PeriodWrite::Advance:
        write({{"data_incep_bal", d1}, {"data_sf_bal", d2}, {"data_sf", d1.addDays(-1)}});
        break;
    }
}

// Makes a dataset ready to open: replaces the markers, sets the SQL and binds the dates the text
// asks for. It leaves the dataset closed, so the caller decides whether and when the query runs.
// What to bind is found by searching the text, so a new statement has only to use the parameter
// names known here.
void TfrmListeContabilePer_nou::prepare(db::Dataset* ds, const QString& sql, const PeriodListCode& code)
{
    ds->close();
    // Must come before the condition is built, which puts its own values into these same
    // parameters. Without it, a run with one order after a run with three would still carry
    // :comanda_2 and :comanda_3.
    ds->params().clear();
    QString text = sql;
    if (text.contains(kW))
        text.replace(kW, orderCondition(code.orders, ds->params()));
    // Fixed text is put in here, with no value from the user, so no parameter is needed.
    if (text.contains(kIntern))
        text.replace(kIntern, ChbIntern->isChecked() ? QStringLiteral("gr_com_int='intern'")
                                                     : QStringLiteral("coalesce(gr_com_int,'')<>'intern'"));
    ds->setSql(text);
    const QDate d1 = cxDateEdit1->date();
    const QDate d2 = cxDateEdit2->date();
    // The group's register wants whole months as timestamps, from holdingPeriod.
    if (text.contains(QLatin1String(":gl_schema"))) {
        const auto [from, to] = holdingPeriod(d1, d2);
        // The whole name of the company database, however long.
        ds->setParam(QStringLiteral("gl_schema"), core::gBazaDate, db::ParamType::Text);
        ds->setParam(QStringLiteral("data_incep"), from, db::ParamType::Timestamp);
        ds->setParam(QStringLiteral("data_sf"), to, db::ParamType::Timestamp);
        // Leaves here because this statement also contains :data_incep, and the next test would
        // bind the picked days over the month's limits.
        return;
    }
    // The colon belongs to the search: ":pdata_incep" does not contain ":data_incep", so the
    // commission statement is not caught here.
    if (text.contains(QLatin1String(":data_incep"))) {
        ds->setParam(QStringLiteral("data_incep"), d1, db::ParamType::Date);
        ds->setParam(QStringLiteral("data_sf"), d2, db::ParamType::Date);
    }
    // These two are bound as timestamps at midnight of the days picked.
    if (text.contains(QLatin1String(":pdata_incep"))) {
        ds->setParam(QStringLiteral("pdata_incep"), QDateTime(d1, QTime(0, 0)), db::ParamType::Timestamp);
        ds->setParam(QStringLiteral("pdata_sf"), QDateTime(d2, QTime(0, 0)), db::ParamType::Timestamp);
    }
}

// Adds the earlier period to the base's pairs, but only while its pickers are shown, so dates in
// hidden pickers do not count as a period of the run.
QList<std::pair<const QDateEdit*, const QDateEdit*>> TfrmListeContabilePer_nou::periodPickers() const
{
    QList<std::pair<const QDateEdit*, const QDateEdit*>> out = TListeContabile::periodPickers();
    if (cxDateEdit3->isVisibleTo(this) && cxDateEdit4->isVisibleTo(this))
        out.emplace_back(cxDateEdit3, cxDateEdit4);
    return out;
}

// Replaces the base's run entirely. The order matters: the period is written before the statements
// that read it are opened, and the report run is created before runPeriodCode sets parameters or
// connections on it.
void TfrmListeContabilePer_nou::runOk()
{
    const QString raport = listbase::currentCatalogueRow().raport;
    const PeriodListCode* code = periodCodeFor(raport);
    if (!code)
        return;
    // Remembered so that the guard can put back the working folder, whatever the run does to it.
    const QString folder = QDir::currentPath();
    core::ListReading reading(periodRowReader());
    // Declared after the reading, so it acts first on leaving: the datasets are closed and the
    // folder is restored before the reading is destroyed.
    const auto finalStep = qScopeGuard([&] {
        closeDatasets();
        QDir::setCurrent(folder);
    });
    db::Connection& conn = *core::dmYRK->conYRK;
    writePeriod(conn, code->write);
    // The group's register reads every company of the group, this one among
    // them, over sessions of their own that write their period: this run's
    // period is committed first, or their writes would wait on it.
    if (code->datasets.first().first == kRegHolding)
        core::ListReading::end();
    dseu()->requery();
    // For DecontTurismDet this gives rpt_yrk\Rv_DecontTurism.rav.
    reportRun() = report::ReportRun(QStringLiteral("rpt_yrk\\") + code->project + QStringLiteral(".rav"));
    runPeriodCode(*code);
    // Reached after the workbook and chooser paths too, because runPeriodCode returns normally
    // from them. For the group's register and after a chooser the reading has already been ended
    // once.
    core::ListReading::end();
}

// Handles the plain lists and passes the sheets on. The statements are all prepared first but
// opened only for a print; a workbook opens just the dataset it exports.
void TfrmListeContabilePer_nou::runPeriodCode(const PeriodListCode& code)
{
    if (code.kind != PeriodListKind::Plain) {
        runSheets(code);
        return;
    }
    QList<db::Dataset*> opened;
    for (const auto& [name, sql] : code.datasets) {
        db::Dataset* ds = dataset(name);
        prepare(ds, sql, code);
        opened << ds;
    }
    // All three must hold. A code without an export dataset prints even when the box is ticked,
    // and a tick in a hidden box is ignored.
    if (!code.exportDataset.isEmpty() && chbxls->isChecked() && chbxls->isVisibleTo(this)) {
        db::Dataset* ds = dataset(code.exportDataset);
        // With its own SQL the export dataset may be one the loop above did not prepare. For
        // ListaCheltuieliC that is kCheltSum, while kChelt stays prepared but closed.
        if (!code.exportSql.isEmpty())
            prepare(ds, code.exportSql, code);
        listbase::exportToWorkbook(
            this, ds,
            [ds] {
                ds->open();
                return true;
            },
            lblexport);
        return;
    }
    for (db::Dataset* ds : std::as_const(opened))
        ds->open();
    // This code writes nothing into data_list, so the report receives the period as text
    // parameters instead.
    if (code.codes.contains(QStringLiteral("ComisionEmitenti"))) {
        reportRun().setParam(QStringLiteral("pdata_incep"), shortDate(cxDateEdit1->date()));
        reportRun().setParam(QStringLiteral("pdata_sf"), shortDate(cxDateEdit2->date()));
    }
    printLayouts(code);
}

// All the layouts go through the same report run, in table order: "Fise Sah" prints Fisa_Sah_Reg
// and then Report1.
void TfrmListeContabilePer_nou::printLayouts(const PeriodListCode& code)
{
    for (const QString& layout : code.layouts)
        runLayout(layout);
}

// Unlike the plain lists, the sheets open all their datasets before it is decided where the rows
// go, since the chooser, the workbook and the print each start from opened data. The chooser is
// tested first, so when both boxes are ticked the export is left to it.
void TfrmListeContabilePer_nou::runSheets(const PeriodListCode& code)
{
    const bool workbook = chbxls->isChecked() && chbxls->isVisibleTo(this);
    const bool chooser = chcont->isChecked() && chcont->isVisibleTo(this);
    for (const auto& [name, sql] : code.datasets) {
        // The stored row of the table must stay as it is, so the change is made on a copy. For a
        // period from 1 March 2024 the workbook's statement keeps the movements and the opening
        // dated 29 February, dropping other opening rows.
        QString text = sql;
        // The workbook of the analytic sheets holds the movements and the
        // opening of the day before the period only.
        if (code.kind == PeriodListKind::AnalyticSheet && workbook)
            text = kSqlFisaExcel;
        prepare(dataset(name), text, code);
        dataset(name)->open();
    }
    // For each sheet code the export dataset is also one of its listed datasets, so it is prepared
    // and open by now.
    db::Dataset* exported = dataset(code.exportDataset);
    if (chooser) {
        // The chooser narrows the sheets and prints (or exports) them through
        // this form's run, once per "Ok", until it is closed; it finds the
        // heading's lists there.
        dsdata_list()->requery();
        // Ended after the heading's row is read and before the chooser opens, so that the reading
        // is not held while the user chooses accounts.
        core::ListReading::end();
        // The chooser prints through this form's run, so both heading lists are attached under the
        // names the layouts look for.
        reportRun().setDataConnection(connectionName(QStringLiteral("dseu")), dseu());
        reportRun().setDataConnection(connectionName(QStringLiteral("dsdata_list")), dsdata_list());
        TAccountChooser::handOver(QStringLiteral("TfrmConta_select"));
        // The chooser has done the printing or exporting itself; going on would produce the
        // unfiltered sheets as well.
        return;
    }
    if (workbook) {
        // The dataset is already open, so the opening function has nothing to do but report
        // success. The export label is passed for the analytic sheets alone.
        listbase::exportToWorkbook(
            this, exported, [] { return true; }, code.kind == PeriodListKind::AnalyticSheet ? lblexport : nullptr);
        return;
    }
    printLayouts(code);
}

} // namespace yrk::suite_lists
