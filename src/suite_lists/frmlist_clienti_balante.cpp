/*
 * Builds a table of customer balance and advance lists and hands it to the base form. Constants
 * hold the select, order and account-chooser texts; balanteCode() joins them into a ListCode, and
 * ownWorkbook() or sameWorkbook() adds the Excel side. A statement is the select, then the
 * condition, then the order text, which may open with a group by, so each piece has to fit the
 * next. describe() puts the result of codes() into the form's description, and the balance views
 * depend on the period written to the database beforehand. tryChoosers() stands apart: it composes
 * a condition only to show it.
 */
#include "suite_lists/frmlist_clienti_balante.h"

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/ui/errorreport.h"
#include "platform/ui/services.h"
#include "suite_lists/datalistdates.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace yrk::suite_lists {

namespace {

using listbase::AccountChooser;
using listbase::Builder;
using listbase::DateRule;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListFormDescription;
using listbase::ListPeriod;
using listbase::ListSql;
using listbase::WhereKind;

// These names tie a ListCode to its connection: the same constant is the code's dataset and a key
// in describe()'s connections, so both must change together.
const QString kBal = QStringLiteral("dsview_partener_bal");
const QString kBalCont = QStringLiteral("dsview_partener_bal_cont");
const QString kAvans = QStringLiteral("dsview_balanta_avans");

const QString kVBal = QStringLiteral("view_partener_bal");
// Also the prefix tryChoosers() puts before column names, so it must stay the name the statements
// use in their from part; kCPunctLucru keeps it as the alias of its subselect.
const QString kVBalCont = QStringLiteral("view_partener_bal_cont");

// ------------------------------------------------------------ where parts

// The documents that await a collection; the advances received from
// customers with something left of them.
const QString kUrmIncasare = QStringLiteral(R"(where case when urm_incasare then true end)");
// Null and false both fail a where, so this keeps the same rows as kUrmIncasare, whose case has no
// else and gives null.
const QString kUrmIncasareElse = QStringLiteral(R"(where case when urm_incasare then true else false end )");
// A missing balance counts as 0 and is dropped, as is a remainder of 0.001 or less either way:
// 0.0005 goes, -5.00 stays. On the grouped selects the test meets the summed balance, on the
// others each document's own.
const QString kClienti = QStringLiteral(R"(where clientfurnizor='Clienti' and abs(coalesce(sold_final,0)) >0.001 )");

// ------------------------------------------------------------ account choosers

// The accounts are compared as pairs with the rows the user ticked: two
// accounts whose texts join alike ('411' '1.01' and '4111' '.01') stay apart.
const AccountChooser kConturiClienti{
    kUrmIncasare,
    QStringLiteral(
        R"(create temp table temp_cont_listare as select distinct conts_doc as conts ,conta_doc as conta,moneda,cast(false as  bool) as da_nu_listare from view_partener_bal_cont where case when urm_incasare then true end and conts_doc is not null order by conts_doc,conta_doc)"),
    QStringLiteral(R"(((conts_doc,conta_doc) in (select conts,conta from temp_cont_listare where da_nu_listare)) )")};

// Same shape as kConturiClienti and the same temporary table name, with the advance account
// columns renamed conts and conta. Every row starts with da_nu_listare false, so the last text,
// which keeps the ticked pairs, matches nothing until the user ticks an account.
const AccountChooser kConturiAvans{
    kClienti,
    QStringLiteral(
        R"(create temp table temp_cont_listare as select distinct conts_avans as conts ,conta_avans as conta,moneda,cast(false as  bool) as da_nu_listare from view_balanta_avans where  clientfurnizor='Clienti' and  conts_avans is not null order by conts_avans,conta_avans)"),
    QStringLiteral(
        R"(((conts_avans,conta_avans) in (select conts,conta from temp_cont_listare where da_nu_listare)) )")};

// ------------------------------------------------------------ advances

const QString kA = QStringLiteral(R"(select * from view_balanta_avans)");
// In lei, under the view's own names, so that one layout serves both.
const QString kALeiSold = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,partener,conts_avans,conta_avans,moneda,curs,sold_initial*curs as sold_initial,avans_perioada_lei as avans_perioada,repartizare_avans_perioada_lei as repartizare_avans_perioada,sold_final*curs as sold_final,sold_final_reevaluat,data_doc_com,tip_doc_com,nr_doc_com,data_incep,data_sf,eu_punct_lucru from view_balanta_avans)");
// Differs from kALeiSold in the closing balance alone: sold_final_lei as the view gives it, not
// sold_final at the document's rate. The condition still tests the view's own sold_final, because
// a where does not see the select's aliases.
const QString kALeiBal = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,partener,conts_avans,conta_avans,moneda,curs,sold_initial*curs as sold_initial,avans_perioada_lei as avans_perioada,repartizare_avans_perioada_lei as repartizare_avans_perioada,sold_final_lei as sold_final,sold_final_reevaluat,data_doc_com,tip_doc_com,nr_doc_com,data_incep,data_sf,eu_punct_lucru from view_balanta_avans)");
// Per customer and advance account.
const QString kAPartener = QStringLiteral(
    R"(select * from (select clientfurnizor,partener,conts_avans,conta_avans,moneda,data_incep,data_sf,sum(sold_initial) as sold_initial,sum(avans_perioada) as avans_perioada,sum(repartizare_avans_perioada) as repartizare_avans_perioada,sum(sold_final) as sold_final,sum(sold_final_reevaluat) as sold_final_reevaluat from view_balanta_avans group by clientfurnizor,partener,conts_avans,conta_avans,moneda,data_incep,data_sf) as a)");
const QString kAPartenerLei = QStringLiteral(
    R"(select * from (select clientfurnizor,partener,conts_avans,conta_avans,moneda,data_incep,data_sf,sum(sold_initial*curs) as sold_initial,sum(avans_perioada_lei) as avans_perioada,sum(repartizare_avans_perioada_lei) as repartizare_avans_perioada,sum(sold_final*curs) as sold_final,sum(sold_final_reevaluat) as sold_final_reevaluat from view_balanta_avans group by clientfurnizor,partener,conts_avans,conta_avans,moneda,data_incep,data_sf) as a)");
// Leaves out the period's movement columns and serves the workbook of a balance at a date. Because
// the condition meets the sums, two advances of one customer with +100 and -100 on the same
// account total 0 and the row falls out, though the detailed list shows both documents.
const QString kAPartenerSold = QStringLiteral(
    R"(select * from (select clientfurnizor,partener,conts_avans,conta_avans,moneda,data_incep,data_sf,sum(sold_initial) as sold_initial,sum(sold_final) as sold_final,sum(sold_final_reevaluat) as sold_final_reevaluat from view_balanta_avans group by clientfurnizor,partener,conts_avans,conta_avans,moneda,data_incep,data_sf) as a)");
// Per advance account.
const QString kACont = QStringLiteral(
    R"(select * from (select clientfurnizor,conts_avans,conta_avans,moneda,data_incep,data_sf,sum(sold_initial) as sold_initial,sum(avans_perioada) as avans_perioada,sum(repartizare_avans_perioada) as repartizare_avans_perioada,sum(sold_final) as sold_final,sum(sold_final_reevaluat) as sold_final_reevaluat from view_balanta_avans group by clientfurnizor,conts_avans,conta_avans,moneda,data_incep,data_sf) as a)");

// Currency leads, so rows in different currencies are not interleaved, and the document key comes
// last. The leading space keeps the text apart from whatever it is joined to.
const QString kOrderAvans =
    QStringLiteral(R"( order by moneda,conts_avans,conta_avans,partener,data_doc,tip_doc,nr_doc)");
const QString kOrderAvansPartener = QStringLiteral(R"( order by moneda,conts_avans,conta_avans,partener)");

// ------------------------------------------------------------ accounts

const QString kC = QStringLiteral(R"(select * from view_partener_bal_cont)");
// The converted amounts come first, and the star brings the unconverted columns of the same names
// after them. An order text used with this select must not name such a doubled column, since
// PostgreSQL refuses it as ambiguous; kOrderCont names none of them.
const QString kCLei = QStringLiteral(
    R"(select sold_initial*curs as sold_initial,sold_final*curs as sold_final,val_mon*curs as val_mon,incasare*curs as incasare,plata*curs as plata,val_fin_initial*curs as val_fin_initial, * from view_partener_bal_cont)");
// The left join keeps a document whose partner has no row in partener, with cod_cci null. The
// column partener exists in both tables and has to be qualified. A partner found twice in partener
// would repeat its documents.
const QString kCDetail = QStringLiteral(
    R"(select conts_doc,conta_doc,view_partener_bal_cont.moneda,view_partener_bal_cont.partener,data_doc,tip_doc,nr_doc,sold_initial,val_mon,incasare,nr_doc_com,data_doc_com,sold_final,sold_final_reevaluat,data_incep_bal,data_sf_bal,partener.cod_cci from view_partener_bal_cont left outer join partener on view_partener_bal_cont.partener = partener.partener)");
const QString kCDetailLei = QStringLiteral(
    R"(select view_partener_bal_cont.sold_initial*view_partener_bal_cont.curs as sold_initial,view_partener_bal_cont.sold_final*view_partener_bal_cont.curs as sold_final,view_partener_bal_cont.val_mon*view_partener_bal_cont.curs as val_mon,view_partener_bal_cont.incasare*view_partener_bal_cont.curs as incasare,view_partener_bal_cont.plata*view_partener_bal_cont.curs as plata,view_partener_bal_cont.val_fin_initial*view_partener_bal_cont.curs as val_fin_initial,partener.cod_cci, view_partener_bal_cont.* from view_partener_bal_cont left outer join partener on view_partener_bal_cont.partener = partener.partener)");
// The documents with a balance or a movement, per paying partner. The
// condition stands inside, so that it holds whatever where the list starts
// from (an empty one included).
const QString kCPunctLucru = QStringLiteral(
    R"(select conts_doc,conta_doc,moneda,partener,partenerpl,data_doc,tip_doc,nr_doc,sold_initial,val_mon,incasare,nr_doc_com,data_doc_com,sold_final,sold_final_reevaluat,data_incep_bal,data_sf_bal from (select * from view_partener_bal_cont where coalesce(sold_initial,0)<>0 or coalesce(incasare,0)<>0 or coalesce(plata,0)<>0 or coalesce(val_mon,0)<>0) as view_partener_bal_cont)");

// The document's key ends every order, so that two runs list the same rows
// in the same places.
const QString kOrderCont =
    QStringLiteral(R"( order by conts_doc, conta_doc, partener, data_sortare , nr_sortare, tip_doc)");

// ------------------------------------------------------------ partners

const QString kP = QStringLiteral(R"(select * from view_partener_bal)");
// Doubles the amount names in the same way as kCLei, so the same rule holds for the order text
// used with it.
const QString kPLei = QStringLiteral(
    R"(select sold_initial*curs as sold_initial,sold_final*curs as sold_final,val_mon*curs as val_mon,incasare*curs as incasare,plata*curs as plata,val_fin_initial*curs as val_fin_initial, * from view_partener_bal)");
// Under the partner that took the document's partner over, else its own.
const QString kPConversie = QStringLiteral(
    R"(select view_partener_bal.*, coalesce(partener_nou, partener) as partener_nou from view_partener_bal left join partener_conversie on partener = partener_vechi)");
const QString kOrderPartener = QStringLiteral(R"( order by moneda, partener, data_sortare , nr_sortare, tip_doc)");
const QString kOrderPartenerDoc =
    QStringLiteral(R"( order by moneda, partener, data_sortare, nr_sortare, data_doc, tip_doc, nr_doc)");

// The last member of ListSql stays empty here, and view is left out for the advance lists and for
// the workbooks with their own statement.
ListSql sql(const QString& select, const QString& order, const QString& view = {})
{
    return ListSql{select, order, view, {}};
}

// Sets what the print needs and leaves the workbook members at their defaults, for ownWorkbook()
// or sameWorkbook() to fill. Without lei the optional stays empty and the code has no lei
// statement. WhereKind::Base goes with an empty fixedWhere.
ListCode balanteCode(QStringList names, const QString& dataset, WhereKind where, const QString& fixedWhere,
                     ListSql normal, std::optional<ListSql> lei = std::nullopt)
{
    ListCode c;
    c.codes = std::move(names);
    c.dataset = dataset;
    c.where = where;
    c.fixedWhere = fixedWhere;
    c.normal = std::move(normal);
    c.lei = std::move(lei);
    return c;
}

// A workbook of its own statement: the period written, no chooser shown,
// only the list's where (and its accounts) narrowing it.
ListCode& ownWorkbook(ListCode& c, ListSql s, std::optional<ListSql> lei = std::nullopt)
{
    // The where kind and the dates are copied as they stand now, so both must be set on c before
    // this call; a later change would reach the print only. An omitted lei clears exportLei, also
    // when c was copied from another code.
    c.exportKind = ExportKind::Own;
    c.exportSql = std::move(s);
    c.exportWhere = c.where;
    c.exportBuilder = Builder::Period;
    c.exportLei = std::move(lei);
    c.exportDates = c.dates;
    return c;
}

// A workbook of the list as the print builds it, choosers and lei included.
ListCode& sameWorkbook(ListCode& c)
{
    // Copies lei as it is at this moment, so the row must already carry its lei statement when
    // this is called.
    c.exportKind = ExportKind::Same;
    c.exportLei = c.lei;
    return c;
}

// Collects the rows in one vector: advances first, then receivable accounts, then partners. Most
// rows stand for one code; where two codes need exactly the same list, one row carries both names.
std::vector<ListCode> codes()
{
    std::vector<ListCode> v;
    // The returned reference points into v and holds only until the next add(), which may move the
    // elements. Each block therefore finishes its row before it adds another.
    const auto add = [&v](ListCode c) -> ListCode& {
        v.push_back(std::move(c));
        return v.back();
    };

    // Advances received from customers.
    for (const auto& [name, detail] : {std::pair{"CLSoldAvansD", true}, std::pair{"CLSoldAvansC", false}}) {
        // CLSoldAvansD gets a line per document, CLSoldAvansC one per customer and account. The
        // select and its order are chosen together by detail, because the grouped select has no
        // data_doc, tip_doc or nr_doc left to sort by.
        ListCode& c = add(balanteCode({QString::fromLatin1(name)}, kAvans, WhereKind::Fixed, kClienti,
                                      detail ? sql(kA, kOrderAvans) : sql(kAPartener, kOrderAvansPartener),
                                      detail ? sql(kALeiSold, kOrderAvans) : sql(kAPartenerLei, kOrderAvansPartener)));
        // A pointer to a constant of namespace scope, which outlives the descriptions that hold
        // it.
        c.accounts = &kConturiAvans;
        // The balance at a date: the balance period is the month of the end.
        c.dates = DateRule::MonthOfEnd;
        // Called once dates is set, since the workbook copies that rule. The totals workbook takes
        // kAPartenerSold, without the movement columns that the printed select still carries.
        ownWorkbook(c, detail ? sql(kA, kOrderAvans) : sql(kAPartenerSold, kOrderAvansPartener));
    }
    {
        const QString order =
            QStringLiteral(R"(order by moneda,conts_avans,conta_avans,partener,data_doc,tip_doc,nr_doc)");
        ListCode& c =
            add(balanteCode({QStringLiteral("CLBalAvansC")}, kAvans, WhereKind::Fixed, kClienti,
                            sql(QStringLiteral("select * from view_balanta_avans "), order), sql(kALeiBal, order)));
        c.accounts = &kConturiAvans;
        ownWorkbook(c, sql(kAPartener, kOrderAvansPartener));
        // The copy takes over the print statements, account chooser and period of CLBalAvansC;
        // only the code name and the workbook change. CLBalAvansC exports totals per customer and
        // account, CLBalAvansD a line per document.
        ListCode d = c;
        d.codes = QStringList{QStringLiteral("CLBalAvansD")};
        ownWorkbook(d, sql(QStringLiteral("select * from view_balanta_avans "), order + u' '));
        add(std::move(d));
    }
    {
        // The print reads a row per document, while the workbook gets one summed row per account
        // and currency. No lei statement is given for either.
        ListCode& c = add(
            balanteCode({QStringLiteral("CLBalAvansCont")}, kAvans, WhereKind::Fixed, kClienti, sql(kA, kOrderAvans)));
        c.accounts = &kConturiAvans;
        ownWorkbook(c, sql(kACont, QStringLiteral(R"( order by moneda,conts_avans,conta_avans)")));
    }

    // Balances per receivable account.
    {
        // The print reads a row per document. The workbook sums them per account, currency and
        // partner, and its condition falls before the group by, so documents that await no
        // collection never enter the sums.
        ListCode& c = add(balanteCode({QStringLiteral("CLBalCCont31R7")}, kBalCont, WhereKind::Fixed, kUrmIncasare,
                                      sql(kC, kOrderCont, kVBalCont), sql(kCLei, kOrderCont, kVBalCont)));
        c.accounts = &kConturiClienti;
        ownWorkbook(
            c,
            sql(QStringLiteral(
                    R"(select conts_doc,conta_doc,moneda,partener,sum(sold_initial) as sold_initial, sum(val_mon) as val_mon,sum(incasare) as incasare,sum(sold_final) as sold_final, sum(sold_final_reevaluat) as sold_final_reevaluat from view_partener_bal_cont )"),
                QStringLiteral(
                    R"( group by conts_doc,conta_doc,moneda,partener order by conts_doc, conta_doc, partener, moneda)")));
    }
    {
        // The print mixes the partners of a group by date, while the workbook keeps each partner
        // together. With data_sortare 3 for partner B and 5 for partner A, the print lists B then
        // A, the workbook A then B.
        const QString order = QStringLiteral(
            R"( order by conts_doc, conta_doc, partener_grup, data_sortare , nr_sortare, partener, tip_doc)");
        ListCode& c = add(balanteCode({QStringLiteral("CLBalCContGrup")}, kBalCont, WhereKind::Fixed, kUrmIncasare,
                                      sql(kC, order, kVBalCont)));
        ownWorkbook(
            c,
            sql(QStringLiteral("select * from view_partener_bal_cont "),
                QStringLiteral(
                    R"( order by conts_doc, conta_doc, partener_grup,partener, data_sortare , nr_sortare, tip_doc)")));
        // Has no workbook and no condition of its own. It is added after c is finished, because
        // this add() may invalidate that reference.
        add(balanteCode({QStringLiteral("CLBalDContGrup")}, kBalCont, WhereKind::Base, {}, sql(kC, order, kVBalCont)));
    }
    {
        // The workbook is the print's own list, so the account choice and the lei variant act on
        // both. runCode() has an extra step for this code after an export.
        ListCode& c = add(balanteCode(
            {QStringLiteral("CLBalDCont31R6")}, kBalCont, WhereKind::Fixed, kUrmIncasare,
            sql(kCDetail, kOrderCont, kVBalCont),
            sql(kCDetailLei,
                QStringLiteral(
                    R"( order by conts_doc, conta_doc, view_partener_bal_cont.partener, data_sortare , nr_sortare, tip_doc)"),
                kVBalCont)));
        c.accounts = &kConturiClienti;
        sameWorkbook(c);
    }
    // The condition inside kCPunctLucru drops a document whose sold_initial, incasare, plata and
    // val_mon are all zero or null; a single non-zero amount keeps it. partenerPL in the order is
    // the selected partenerpl, since unquoted names fold to lower case.
    add(balanteCode(
        {QStringLiteral("CLBalDContPL")}, kBalCont, WhereKind::Base, {},
        sql(kCPunctLucru,
            QStringLiteral(
                R"( order by conts_doc, conta_doc, partener,partenerPL, data_sortare , nr_sortare, tip_doc)"),
            kVBalCont)));
    {
        const QString where = QStringLiteral(R"(where case when urm_incasare then true end )");
        ListCode& c = add(balanteCode(
            {QStringLiteral("CLBalSocCont31R5")}, kBalCont, WhereKind::Fixed, where,
            sql(QStringLiteral("select *   from view_partener_bal_cont"),
                QStringLiteral(R"( order by conts_doc,conta_doc, partener, data_sortare, nr_sortare, tip_doc)"),
                kVBalCont)));
        // Sums per account and currency with no partner, so opening balances of 100 and 250 from
        // two partners on one account, in one currency, become a single row of 350.
        ownWorkbook(
            c,
            sql(QStringLiteral(
                    R"(select conts_doc,conta_doc,moneda,sum(sold_initial) as sold_initial,sum(val_mon) as val_mon,sum(incasare) as incasare,sum(sold_final) as sold_final,sum(sold_final_reevaluat) as sold_final_reevaluat from view_partener_bal_cont)"),
                QStringLiteral(R"( group by conts_doc,conta_doc,moneda order by conts_doc,conta_doc,moneda)")));
    }

    // Balances per partner.
    {
        ListCode& c = add(balanteCode({QStringLiteral("CLBalCCli31R3")}, kBal, WhereKind::Fixed, kUrmIncasareElse,
                                      sql(kP, kOrderPartener, kVBal), sql(kPLei, kOrderPartenerDoc, kVBal)));
        const QString order = QStringLiteral(R"( group by moneda,partener order by moneda,partener)");
        // Both statements group by currency, so a partner with EUR and USD documents keeps two
        // rows even in lei. The lei form sums the view's own lei columns; coalesce turns a missing
        // amount into 0, so a group of nulls totals 0 and not null.
        ownWorkbook(
            c,
            sql(QStringLiteral(
                    R"(select moneda,partener,sum(sold_initial) as sold_initial,sum(val_mon) as val_mon,sum(incasare) as incasare,sum(sold_final) as sold_final from view_partener_bal)"),
                order),
            sql(QStringLiteral(
                    R"(select moneda,partener,sum(coalesce(sold_initial_lei,0)) as sold_initial,sum(coalesce(val_mon_lei,0)) as val_mon,sum(coalesce(incasare_lei,0)) as incasare,sum(coalesce(sold_final_lei,0)) as sold_final from view_partener_bal)"),
                order));
    }
    sameWorkbook(add(balanteCode({QStringLiteral("CLBalD31R2")}, kBal, WhereKind::Fixed, kUrmIncasareElse,
                                 sql(kP, kOrderPartenerDoc, kVBal), sql(kPLei, kOrderPartenerDoc, kVBal))));
    // Two catalogue codes share this row, so a change of its select, condition or order affects
    // both.
    add(balanteCode(
        {QStringLiteral("CLBalGrFactD"), QStringLiteral("CLBalGrFactC")}, kBal, WhereKind::Fixed, kUrmIncasareElse,
        sql(kP,
            QStringLiteral(R"( order by moneda, gr_doc,partener, data_sortare, nr_sortare, data_doc, tip_doc, nr_doc)"),
            kVBal)));
    // A bare name in order by means the selected column first, so partener_nou is the coalesced
    // one: with A converted to B, the documents of A sort under B, and a partner with no
    // conversion sorts under its own name. Two conversion rows for one old partner would list its
    // documents twice.
    add(balanteCode(
        {QStringLiteral("CLBalDGrup")}, kBal, WhereKind::Fixed, kUrmIncasareElse,
        sql(kPConversie,
            QStringLiteral(R"( order by moneda, partener_nou, data_sortare, nr_sortare, data_doc, tip_doc, nr_doc)"),
            kVBal)));
    // Reads view_partener_bal_incas through the kBal dataset, so the view name passed along
    // differs from that of the other codes on this dataset.
    sameWorkbook(
        add(balanteCode({QStringLiteral("CLBalCIncas")}, kBal, WhereKind::Fixed, kUrmIncasareElse,
                        sql(QStringLiteral("select * from view_partener_bal_incas "),
                            QStringLiteral(" order by moneda, partener"), QStringLiteral("view_partener_bal_incas")))));
    add(balanteCode({QStringLiteral("CLBalSocCli31R4")}, kBal, WhereKind::Fixed, kUrmIncasareElse,
                    sql(kP, kOrderPartener, kVBal)));
    return v;
}

} // namespace

// Static, so that the constructor can hand the description to the base class before this object is
// built.
ListFormDescription TfrmList_Clienti_Balante::describe()
{
    ListFormDescription d;
    d.className = QStringLiteral("TfrmList_Clienti_Balante");
    d.objectName = QStringLiteral("frmList_Clienti_Balante");
    d.caption = QStringLiteral("Balante Clienti");
    d.project = QStringLiteral("Rv_Balante_Clienti");
    d.startCaption = QStringLiteral("DataInceputBalanta");
    d.endCaption = QStringLiteral("DataSfarsitBalanta");
    d.period = listbase::PeriodPolicy::CataloguePeriodOnce;
    // The views read the balance pair; the opening balance is the one at the
    // day before the start.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        // With 1 to 31 March chosen, the six dates are today and the last day of February, the
        // same two again, then 1 March and 31 March. addDays() crosses month and year ends by
        // itself, so a start on 1 January needs no special case.
        return ListPeriod{today, start.addDays(-1), today, start.addDays(-1), start, end};
    };
    d.partnerFilter = QStringLiteral("da_nu_client");
    // The texts must equal the catalogue's clasa exactly, case included; a row of another class
    // gets an empty condition.
    d.baseWhere = [](const listbase::CatalogueRow& row) {
        if (row.clasa == QLatin1String("Balanta clienti"))
            return kUrmIncasare;
        if (row.clasa == QLatin1String("Avansuri"))
            return kClienti;
        return QString();
    };
    d.connections = {{QStringLiteral("dseu"), QStringLiteral("RvDSCeu")},
                     {QStringLiteral("dsdata_list"), QStringLiteral("RvDscData_list")},
                     {kBal, QStringLiteral("RvDSCview_partener_bal")},
                     {kBalCont, QStringLiteral("RvDSCview_partener_bal_cont")},
                     {kAvans, QStringLiteral("RvConview_balanta_avans")}};
    d.codes = codes();
    return d;
}

TfrmList_Clienti_Balante::TfrmList_Clienti_Balante(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // The catalogue shows and hides the start date by these names.
    cxDateEdit1->setObjectName(QStringLiteral("DateTimePicker1"));
    cxDateEdit2->setObjectName(QStringLiteral("DateTimePicker2"));
    cxButton1 = new QPushButton(QStringLiteral("OK ListariNoi"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    layout()->addWidget(cxButton1);
    // With the form as context object the connection ends when the form does, so the captured this
    // is not used after it.
    connect(cxButton1, &QPushButton::clicked, this, [this] { ui::runReported([this] { tryChoosers(); }); });
}

// The base runs first, then the export box is settled for the current catalogue row. A report with
// no row in the table gives a null c, and the box is hidden for it as well.
void TfrmList_Clienti_Balante::formShow()
{
    listbase::TListForm::formShow();
    // "Export Excel" only where the code has a workbook; hidden, it is
    // unticked, so that a tick left by another code does not export unseen.
    const ListCode* c = codeFor(listbase::currentCatalogueRow().raport);
    setBoxShown(chbxls, c && c->exportKind != ExportKind::None);
}

// The dates are written after the base has run the code, so the export itself still works with the
// balance period. With an end of 31 March, data_sf and data_sf_f both become 31 March. A tick
// counts only while the box is shown for this code; isVisibleTo() does not depend on the form
// itself being on screen.
void TfrmList_Clienti_Balante::runCode(const ListCode& balanteCode)
{
    listbase::TListForm::runCode(balanteCode);
    // The detailed account list's workbook leaves the period table with its
    // dates at the end of the balance period.
    if (balanteCode.codes.contains(QLatin1String("CLBalDCont31R6")) && chbxls->isChecked() && chbxls->isVisibleTo(this))
        writeDataListDates({{"data_sf", cxDateEdit2->date()}, {"data_sf_f", cxDateEdit2->date()}});
}

// Writes the period, then offers groups, partners and accounts in that order; each chooser closed
// with OK adds its part to the condition. Cancelling one leaves its part out and goes on with the
// next.
void TfrmList_Clienti_Balante::tryChoosers()
{
    if (listbase::currentCatalogueRow().raport != QLatin1String("CLBalCCont31R7"))
        return;
    db::Connection& conn = *core::dmYRK->conYRK;
    const QDate start = cxDateEdit1->date();
    const QDate end = cxDateEdit2->date();
    const QDate today = ui::clock().today();
    const ListPeriod p = description().dataList(start, end, today);
    // Has to come before the choosers: the account table is created from view_partener_bal_cont,
    // which reads the period written here.
    core::dmYRK->scrie_data_list(p.incep, p.sf, p.incepF, p.sfF, p.incepBal, p.sfBal);

    // The condition is shown, never run: the chosen groups and partners are
    // named in it by their quoted keys, as the chooser hands them back.
    QString c;
    const auto append = [&c](const QString& condition) {
        c = c.isEmpty() ? QStringLiteral(" ") + condition : c + QStringLiteral(" and ") + condition;
    };
    // The prefix keeps the list's own partener column apart from the partener table and column
    // named in the subselects.
    const QString q = kVBalCont + u'.';
    // Shows a chooser over a fresh selection table of this session; true on OK.
    const auto choose = [&conn](core::TfrmMultiSelect& chooser, const QString& table, const QString& createSql,
                                const QString& listSql) {
        chooser.setConnection(&conn);
        // Creating the table fails while one of that name is left from an earlier try, so the old
        // one goes first. pg_temp limits the drop to this session's table, and if exists covers
        // the first run.
        conn.exec(QStringLiteral("drop table if exists pg_temp.") + table);
        chooser.setCreateSql(createSql);
        chooser.setListSql(listSql);
        return chooser.showModal() == ui::ModalResult::Ok;
    };
    if (chgrp->isChecked() && chgrp->isVisibleTo(this)) {
        // The cast is not checked at run time, so the name asked for and the type cast to must
        // belong together; the cast is what gives access to vGrPartener.
        auto& groups = static_cast<core::TfrmGrupe_partener_select&>(
            core::multiSelect(QStringLiteral("TfrmGrupe_partener_select")));
        if (choose(
                groups, QStringLiteral("temp_grupe_partener_listare"),
                QStringLiteral(
                    R"(create temp table temp_grupe_partener_listare  as select gr_partener, gr_partener_den as grupa_partener , cast(false as  bool) as da_nu_listare from gr_partener order by gr_partener_den )"),
                QStringLiteral(R"(select * from temp_grupe_partener_listare)")))
            append(q + QStringLiteral("partener in (select partener from partener where partener.gr_partener in (")
                   + groups.vGrPartener + QStringLiteral(")) "));
        // Runs after OK and after cancel alike, once vGrPartener has been copied into the
        // condition.
        groups.dropSelectionTable();
    }
    if (chp->isChecked() && chp->isVisibleTo(this)) {
        auto& partners =
            static_cast<core::TfrmPartener_select&>(core::multiSelect(QStringLiteral("TfrmPartener_select")));
        // A table of this session only: two users trying at once keep their
        // own ticks.
        if (choose(
                partners, QStringLiteral("temp_partener_listare"),
                QStringLiteral(
                    R"(create temp table temp_partener_listare  as select partener.partener as partener , cast(false as  bool) as da_nu_listare, partener.gr_partener, partener.cod_cci, partener.localit from partener where not discontinued  order by partener)"),
                QStringLiteral(R"(select * from  temp_partener_listare)")))
            append(q + QStringLiteral("partener in (select partener from partener where partener.partener in (")
                   + partners.vPartener + QStringLiteral(")) "));
        partners.dropSelectionTable();
    }
    if (chc->isChecked() && chc->isVisibleTo(this)) {
        // This part is joined by hand. After a group or partner part, which ends in a space, it
        // adds the word and; otherwise it opens the condition. The two account columns are
        // compared as one pair, each with the view's prefix.
        if (choose(core::multiSelect(QStringLiteral("TfrmContsConta_Select")), QStringLiteral("temp_cont_listare"),
                   kConturiClienti.createSql, QStringLiteral(R"(select * from  temp_cont_listare)")))
            c += (c.isEmpty() ? QStringLiteral(" (") : QStringLiteral("and (")) + q + QStringLiteral("conts_doc,") + q
                 + QStringLiteral("conta_doc) in (select conts,conta from temp_cont_listare where da_nu_listare) ");
    }
    // With nothing ticked, or every chooser cancelled, the condition is empty and the message is
    // the bare vwhere=.
    ui::dialogs().information(QStringLiteral("vwhere=") + c);
}

} // namespace yrk::suite_lists
