/*
 * Describes the supplier balance form: advances, invoices not yet received, and balances per
 * account and per partner. The constants at the top are pieces of SQL; sql() packs them into a
 * ListSql, and codes() combines these into one ListCode per list, with a normal statement, an
 * optional lei statement and mostly a separate export statement. Each block in codes() adds an
 * entry and then completes it through the reference it got back. describe() joins this table to
 * two lambdas, one spreading the chosen period over six dates and one picking the base condition
 * from the catalogue class, and the constructor passes the whole to TListForm.
 */
#include "reports/frmlistefurnizori_balante.h"

namespace yrk::reports {

using listbase::AccountChooser;
using listbase::DateRule;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

namespace {

// ------------------------------------------------------------ select parts

const QString P1 = QStringLiteral(R"(select * from view_partener_bal)");
// Puts the stored lei amounts under the plain column names. The trailing * brings the currency
// columns again under the same names, so the lei ones must stay first for a reader that takes the
// first match by name.
const QString P2 = QStringLiteral(
    R"(select view_partener_bal.sold_initial_lei as sold_initial,view_partener_bal.sold_final_lei as sold_final,view_partener_bal.val_mon_lei as val_mon,view_partener_bal.incasare_lei as incasare,view_partener_bal.plata_lei as plata, * from view_partener_bal)");
// Works the lei amounts out from the rate instead of reading the stored lei columns as P2 does: a
// sold_initial of 100 at a curs of 5 comes out as 500. A null curs makes the amounts null.
const QString P3 = QStringLiteral(
    R"(select view_partener_bal.sold_initial*view_partener_bal.curs as sold_initial,view_partener_bal.sold_final*view_partener_bal.curs as sold_final,view_partener_bal.val_mon*view_partener_bal.curs as val_mon,view_partener_bal.incasare*view_partener_bal.curs as incasare,view_partener_bal.plata*view_partener_bal.curs as plata, * from view_partener_bal)");
// The outer join keeps a balance whose partner has no row in partener; its cod_cci is then null.
// An inner join would drop that balance from the list.
const QString P4 = QStringLiteral(
    R"(select view_partener_bal.*, partener.cod_cci from view_partener_bal left outer join partener on view_partener_bal.partener = partener.partener )");
const QString C1 = QStringLiteral(R"(select * from view_partener_bal_cont)");
const QString C2 = QStringLiteral(
    R"(select view_partener_bal_cont.*, partener.cod_cci from view_partener_bal_cont left outer join partener on view_partener_bal_cont.partener = partener.partener)");
// C2's join together with P3's conversion. The converted columns again stand before the view's own
// columns of the same names.
const QString C3 = QStringLiteral(
    R"(select partener.cod_cci,view_partener_bal_cont.sold_initial*view_partener_bal_cont.curs as sold_initial,view_partener_bal_cont.sold_final*view_partener_bal_cont.curs as sold_final,view_partener_bal_cont.val_mon*view_partener_bal_cont.curs as val_mon,view_partener_bal_cont.incasare*view_partener_bal_cont.curs as incasare,view_partener_bal_cont.plata*view_partener_bal_cont.curs as plata, view_partener_bal_cont.* from view_partener_bal_cont left outer join partener on view_partener_bal_cont.partener = partener.partener)");
// The same conversion as C3 without the join, so the bare column names cannot clash with those of
// partener.
const QString C4 = QStringLiteral(
    R"(select sold_initial*curs as sold_initial,sold_final*curs as sold_final,val_mon*curs as val_mon,incasare*curs as incasare,plata*curs as plata, * from view_partener_bal_cont)");
const QString A1 = QStringLiteral(R"(select * from view_balanta_avans)");
// Names its columns instead of using *, so each amount appears once, already converted. The _lei
// columns and sold_final_reevaluat pass through without being multiplied. A column added to the
// view reaches the lei list only when it is also named here.
const QString A2 = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,partener,conts_avans,conta_avans,moneda,curs,sold_initial*curs as sold_initial,avans_perioada*curs as avans_perioada,repartizare_avans_perioada*curs as repartizare_avans_perioada,avans_perioada_lei,repartizare_avans_perioada_lei,sold_final_lei,clientfurnizor,eu_punct_lucru,com_int,data_sf_comanda,sold_final*curs as sold_final,sold_final_reevaluat,data_doc_com,tip_doc_com,nr_doc_com,data_incep,data_sf from view_balanta_avans)");
// A shorter A2, without the _lei columns, the work point and the order details. It also leaves out
// clientfurnizor, but a where clause can still test that column because it works on the view and
// not on the selected columns.
const QString A3 = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,partener,conts_avans,conta_avans,moneda,curs,sold_initial*curs as sold_initial,avans_perioada*curs as avans_perioada,repartizare_avans_perioada*curs as repartizare_avans_perioada,sold_final*curs as sold_final,data_doc_com,tip_doc_com,nr_doc_com,data_incep,data_sf,sold_final_reevaluat from view_balanta_avans)");
const QString B1 = QStringLiteral(R"(select * from view_balanta_408)");
const QString B2 = QStringLiteral(
    R"(select data_doc,tip_doc,nr_doc,partener,conts,conta,moneda,curs,sold_initial*curs as sold_initial,rulajcr*curs as rulajcr,rulajdb*curs as rulajdb,sold_final*curs as sold_final,data_doc_furn,tip_doc_furn,nr_doc_furn,data_incep,data_sf from view_balanta_408)");

const QString W1 = QStringLiteral(R"(where case when urm_plata then true end)");
// Keeps the same rows as W1: false here and null there are both dropped by a where clause. This
// form serves as the base condition, W1 as the fixed one.
const QString kUrmPlata = QStringLiteral(R"(where (case when urm_plata then true else false end) )");
const QString kFurnizori = QStringLiteral(R"(where clientFurnizor='Furnizori')");

// ------------------------------------------------------------ orders

const QString kOrderAvans =
    QStringLiteral(R"( order by moneda,conts_avans,conta_avans,partener,data_doc,tip_doc,nr_doc)");
const QString kOrderPartener = QStringLiteral(R"(order by moneda,partener,data_sortare,nr_sortare)");
// Each column is qualified because the statements using this order join partener, which has a
// partener column of its own.
const QString kOrderContFD = QStringLiteral(
    R"( order by view_partener_bal_cont.conts_doc,view_partener_bal_cont.conta_doc,view_partener_bal_cont.partener,view_partener_bal_cont.data_sortare,view_partener_bal_cont.nr_sortare)");

// ------------------------------------------------------------ account choosers

const AccountChooser kConturiParteneri{
    kUrmPlata,
    QStringLiteral(
        R"(create temp table temp_cont_listare as select distinct conts_doc as conts ,conta_doc as conta,moneda,cast(false as  bool) as da_nu_listare from view_partener_bal_cont where case when urm_plata then true end and conts_doc is not null order by conts_doc,conta_doc)"),
    QStringLiteral(R"(((conts_doc,conta_doc) in (select conts,conta from temp_cont_listare where da_nu_listare)) )")};

// The rows start with da_nu_listare false, so the last condition matches nothing until an account
// is ticked. The table has one row per account pair and currency, while the condition compares the
// pair alone: ticking a pair's EUR row also brings its rows in other currencies. Both choosers
// create temp_cont_listare under the same name, and the create fails if the table still exists in
// the session. The create statement spells out the 'Furnizori' test, so a change to kFurnizori
// must be repeated there.
const AccountChooser kConturiAvans{
    kFurnizori,
    QStringLiteral(
        R"(create temp table temp_cont_listare as select distinct conts_avans as conts ,conta_avans as conta,moneda,cast(false as  bool) as da_nu_listare from view_balanta_avans where clientFurnizor='Furnizori' and conts_avans is not null order by conts_avans,conta_avans)"),
    QStringLiteral(
        R"(((conts_avans,conta_avans) in (select conts,conta from temp_cont_listare where da_nu_listare)) )")};

const QString dsBal = QStringLiteral("dsview_partener_bal");
const QString dsBalCont = QStringLiteral("dsview_partener_bal_cont");
const QString dsAvans = QStringLiteral("dsview_balanta_avans");
const QString ds408 = QStringLiteral("dsview_balanta_408");

// The view is named when the statement joins partener, and the dataset when the statement reads a
// different view from the code's own dataset.
ListSql sql(const QString& select, const QString& order, const QString& view = {}, const QString& dataset = {})
{
    return ListSql{select, order, view, dataset};
}

std::vector<ListCode> codes()
{
    std::vector<ListCode> t;
    // The returned reference points into the vector and may dangle after the next push_back.
    // Finish one entry before adding another, which is why each block holds its own c. Passing
    // std::nullopt for lei leaves the code without a lei statement.
    const auto add = [&t](QStringList names, QString dataset, ListSql normal, std::optional<ListSql> lei,
                          QString layout = {}) -> ListCode& {
        ListCode c;
        c.codes = std::move(names);
        c.dataset = std::move(dataset);
        c.normal = std::move(normal);
        c.lei = std::move(lei);
        c.layout = std::move(layout);
        t.push_back(std::move(c));
        return t.back();
    };
    // The export has its own condition, independent of c.where. It defaults to Base, so a code
    // with a Fixed or None condition still exports under the base one unless the third argument
    // says otherwise.
    const auto exportOwn = [](ListCode& c, ListSql s, WhereKind where = WhereKind::Base) {
        c.exportKind = ExportKind::Own;
        c.exportSql = std::move(s);
        c.exportWhere = where;
    };

    // Advances
    {
        // The list shows the same statement in both modes. The export sums it to one row per
        // currency and account pair: advances with opening balances of 100 and 250 on one pair
        // give si = 350. The two dates are selected unsummed, so they must be in the group by as
        // well.
        ListCode& c = add({"FurnBalAvansCont"}, dsAvans, sql(A1, kOrderAvans), sql(A1, kOrderAvans));
        exportOwn(
            c,
            sql(QStringLiteral(
                    R"(select moneda,conts_avans,conta_avans,sum(sold_initial) as si,sum(avans_perioada) as avans,sum(repartizare_avans_perioada) as repartiz,sum(sold_final) as sf,sum(sold_final_reevaluat) as sf_reev,data_incep,data_sf from view_balanta_avans)"),
                QStringLiteral(
                    R"( group by moneda,conts_avans,conta_avans,data_incep,data_sf order by moneda,conts_avans,conta_avans)")));
    }
    {
        // Every column that is not summed appears in both the select and the group by, and a new
        // one must go into both. Since curs is among them, the same document at two rates stays on
        // two rows.
        ListCode& c = add({"FurnBalAvansC"}, dsAvans, sql(A1, kOrderAvans), sql(A2, kOrderAvans));
        c.accounts = &kConturiAvans;
        exportOwn(
            c,
            sql(QStringLiteral(
                    R"(select moneda,curs,conts_avans,conta_avans,partener,data_doc,tip_doc,nr_doc,data_doc_com,tip_doc_com,nr_doc_com,eu_punct_lucru,com_int,data_sf_comanda,sum(sold_initial) as sold_initial,sum(avans_perioada) as avans_perioada,sum(repartizare_avans_perioada) as repartizare_avans_perioada,sum(sold_final) as sold_final,sum(sold_final_reevaluat) as sold_final_reevaluat,sum(avans_perioada_lei) as avans_perioada_lei,sum(repartizare_avans_perioada_lei) as repartizare_avans_perioada_lei,sum(sold_final_lei) as sold_final_lei,data_incep,data_sf,clientfurnizor from view_balanta_avans)"),
                QStringLiteral(
                    R"( group by moneda,curs,conts_avans,conta_avans,partener,data_doc,tip_doc,nr_doc,data_doc_com,tip_doc_com,nr_doc_com,eu_punct_lucru,com_int,data_sf_comanda,data_incep,data_sf,clientfurnizor order by moneda,conts_avans,conta_avans,partener)")));
    }
    {
        // Lists exactly what FurnBalAvansC lists; only the export differs, giving the view's rows
        // unsummed.
        ListCode& c = add({"FurnBalAvansD"}, dsAvans, sql(A1, kOrderAvans), sql(A2, kOrderAvans));
        c.accounts = &kConturiAvans;
        exportOwn(c, sql(A1, kOrderAvans));
    }
    for (const char* code : {"FurnSoldAvansC", "FurnSoldAvansD"}) {
        // The lei list uses the shorter A3, while the export stays on A1 with all the view's
        // columns and unconverted amounts.
        ListCode& c = add({code}, dsAvans, sql(A1, kOrderAvans), sql(A3, kOrderAvans));
        c.accounts = &kConturiAvans;
        // The balance at a date: the period is the month of the end date
        // (the export keeps the dates as chosen).
        c.dates = DateRule::MonthOfEnd;
        exportOwn(c, sql(A1, kOrderAvans));
    }

    // Invoices not yet received (408)
    const QString order408 = QStringLiteral(R"( order by moneda,conts,conta,partener,data_doc,tip_doc,nr_doc )");
    // Stops at the partner, so the documents of one partner come in no fixed order.
    const QString order408Lei = QStringLiteral(R"( order by moneda,conts,conta,partener)");
    {
        ListCode& c = add({"FurnBal408C"}, ds408, sql(B1, order408), sql(B2, order408Lei));
        // None is set here for the list and passed again below for the export, because exportOwn
        // would otherwise fall back to Base.
        c.where = WhereKind::None;
        exportOwn(
            c,
            sql(QStringLiteral(
                    R"(select moneda,conts,conta,partener,sum(sold_initial) as si,sum(rulajcr) as cr,sum(rulajdb) as db,sum(sold_final) as sf, data_incep,data_sf from view_balanta_408)"),
                QStringLiteral(
                    R"( group by moneda,conts,conta,partener,data_incep,data_sf order by moneda,conts,conta,partener)")),
            WhereKind::None);
    }
    {
        // Same list as FurnBal408C, but the export keeps one row per document where the other sums
        // per partner.
        ListCode& c = add({"FurnBal408D"}, ds408, sql(B1, order408), sql(B2, order408Lei));
        c.where = WhereKind::None;
        exportOwn(c, sql(B1, order408Lei), WhereKind::None);
    }

    // Balances per account
    const ListSql exportContD = sql(
        QStringLiteral(
            R"(select conts_doc,conta_doc,moneda,view_partener_bal_cont.partener,data_doc,tip_doc,nr_doc,sold_initial,val_mon,plata,nr_doc_com,data_doc_com,sold_final,sold_final_reevaluat,partenerpl,data_sortare,nr_sortare, partener.cod_cci from view_partener_bal_cont left outer join partener on view_partener_bal_cont.partener = partener.partener)"),
        kOrderContFD, QStringLiteral("view_partener_bal_cont"));
    // Sums the documents to one row per currency, account pair, partner and partenerpl: two
    // documents with val_mon 1000 and 400 give cr = 1400. exportContD above keeps them as separate
    // rows.
    const ListSql exportContC = sql(
        QStringLiteral(
            R"(select moneda,conts_doc,conta_doc,partener,partenerpl,sum(sold_initial) as si,sum(val_mon) as cr,sum(plata) as pl,sum(sold_final)as sf,sum(sold_final_reevaluat) as sf_reev  from view_partener_bal_cont )"),
        QStringLiteral(
            R"( group by moneda,conts_doc,conta_doc,partenerpl,partener order by moneda,conts_doc,conta_doc,partener,partenerpl)"));
    {
        // Both statements join partener, hence the view name in each. The layout name is not the
        // code's name, so renaming one does not rename the other.
        ListCode& c =
            add({"FurnBalContFD6R1"}, dsBalCont, sql(C2, kOrderContFD, QStringLiteral("view_partener_bal_cont")),
                sql(C3, kOrderContFD, QStringLiteral("view_partener_bal_cont")), QStringLiteral("FurnBalContFDR1"));
        c.accounts = &kConturiParteneri;
        exportOwn(c, exportContD);
    }
    {
        // Sorting on partenerpl before the date keeps the rows of one partenerpl together within a
        // partner. There is no lei statement for this code.
        ListCode& c = add(
            {"FurnBalContDPL"}, dsBalCont,
            sql(C1, QStringLiteral(R"( order by conts_doc,conta_doc,partener,partenerpl, data_sortare,nr_sortare)")),
            std::nullopt, QStringLiteral("FurnBalContDPL"));
        c.accounts = &kConturiParteneri;
        exportOwn(c, exportContD);
    }
    {
        // Reads the same rows in the same order as FurnBalContDPL; the layout and the summed
        // export set it apart.
        ListCode& c =
            add({"FurnBalContCPL"}, dsBalCont,
                sql(C1, QStringLiteral(R"( order by conts_doc,conta_doc,partener,partenerpl,data_sortare,nr_sortare)")),
                std::nullopt, QStringLiteral("FurnBalContCPL"));
        c.accounts = &kConturiParteneri;
        exportOwn(c, exportContC);
    }
    {
        // The normal statement reads the account view, but the lei one and the export read
        // view_partener_bal, so those two name dsBal to override the code's dataset. The lei list
        // multiplies by curs, while the export takes the stored lei amounts.
        ListCode& c = add({"FurnBalC6R5"}, dsBalCont, sql(C1, QStringLiteral(R"( order by conts_doc,conta_doc)")),
                          sql(P3, QStringLiteral(R"( order by partener,data_sortare,nr_sortare)"), {}, dsBal),
                          QStringLiteral("FurnBalCSoc6R5"));
        c.accounts = &kConturiParteneri;
        exportOwn(c, sql(P2, kOrderPartener, {}, dsBal));
    }
    {
        const QString order = QStringLiteral(R"( order by conts_doc,conta_doc,partener,data_sortare,nr_sortare)");
        ListCode& c =
            add({"FurnBalContFC6R3"}, dsBalCont, sql(C1, order), sql(C4, order), QStringLiteral("FurnBalContFCR2"));
        c.accounts = &kConturiParteneri;
        exportOwn(c, exportContC);
    }

    // Balances per partner
    {
        // Only the normal statement joins partener, so it alone needs qualified order columns and
        // the view name; the lei statement uses the plain order.
        ListCode& c = add(
            {"FurnBalFD6R2"}, dsBal,
            sql(P4,
                QStringLiteral(
                    R"(order by view_partener_bal.moneda,view_partener_bal.partener,view_partener_bal.data_sortare,view_partener_bal.nr_sortare)"),
                QStringLiteral("view_partener_bal")),
            sql(P2, kOrderPartener), QStringLiteral("FurnBalFD6R"));
        // A fixed condition does not depend on the catalogue class, whereas the base condition
        // comes from baseWhere below and is empty for a class it does not know.
        c.where = WhereKind::Fixed;
        c.fixedWhere = W1;
        // The order uses data_sortare and nr_sortare, which are not selected. That is allowed only
        // while the statement has no group by or distinct.
        exportOwn(
            c,
            sql(QStringLiteral(
                    R"(select moneda,partener,data_doc,tip_doc,nr_doc,sold_initial_lei as sold_initial,val_mon_lei as val_mon,plata_lei as plata,incasare_lei as incasare,sold_final_lei as sold_final from view_partener_bal)"),
                kOrderPartener));
    }
    {
        ListCode& c = add({"FurnBalFC6R4"}, dsBal, sql(P1, kOrderPartener), sql(P2, kOrderPartener),
                          QStringLiteral("FurnBalFC6R4"));
        c.where = WhereKind::Fixed;
        c.fixedWhere = W1;
        // The sums are in lei but are still grouped by currency, so a partner with EUR and USD
        // documents gets two rows, both in lei.
        exportOwn(
            c,
            sql(QStringLiteral(
                    R"(select view_partener_bal.partener as Partener,sum(view_partener_bal.sold_initial_lei) as SsoldInitial,sum(view_partener_bal.val_mon_lei) as Facturat,sum(view_partener_bal.plata_lei) as Platit,sum(view_partener_bal.sold_final_lei) as SoldFinal ,view_partener_bal.moneda from view_partener_bal )"),
                QStringLiteral(R"( group by moneda,partener order by moneda,partener)"),
                QStringLiteral("view_partener_bal ")));
    }
    {
        const QString order = QStringLiteral(R"(order by moneda,gr_doc,partener,data_sortare,nr_sortare)");
        // One entry answers to two codes, so a change here affects both lists. It sets no export
        // of its own.
        ListCode& c = add({"FurnBalGrFactD", "FurnBalGrFactC"}, dsBal, sql(P1, order), sql(P2, order));
        c.where = WhereKind::Fixed;
        c.fixedWhere = W1;
    }
    {
        // The list in lei is worked out from curs (P3), while the export reads the stored lei
        // columns (P2).
        ListCode& c = add({"FurnBalSocR3"}, dsBal, sql(P1, kOrderPartener), sql(P3, kOrderPartener),
                          QStringLiteral("FurnBalSocR3"));
        c.where = WhereKind::Fixed;
        c.fixedWhere = W1;
        exportOwn(c, sql(P2, kOrderPartener));
    }
    return t;
}

} // namespace

listbase::ListFormDescription TfrmListeFurnizori_Balante::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListeFurnizori_Balante");
    d.objectName = QStringLiteral("frmListeFurnizori_Balante");
    d.caption = QStringLiteral("Balante Furnizori");
    d.project = QStringLiteral("ListeFurnizori_Balante");
    d.startCaption = QStringLiteral("DataInceputBalanta");
    d.endCaption = QStringLiteral("DataSfarsitBalanta");
    // The balance views read the balance pair; the others get today and the
    // day before the start.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        // For 1 to 31 May run on 10 June the six dates are 10 June, 30 April, 10 June, 30 April, 1
        // May, 31 May. The first two pairs end before they begin whenever the start is not after
        // today, so a range test on them finds nothing.
        return listbase::ListPeriod{today, start.addDays(-1), today, start.addDays(-1), start, end};
    };
    // The class is compared as exact text, so a renamed class in the catalogue falls through to
    // the null string and loses its condition. The last return builds a QString because all
    // returns of the lambda must have one type.
    d.baseWhere = [](const listbase::CatalogueRow& row) {
        if (row.clasa == QLatin1String("Balanta Furnizori"))
            return kUrmPlata;
        if (row.clasa == QLatin1String("Avansuri"))
            return kFurnizori;
        return QString();
    };
    d.codes = codes();
    return d;
}

// The code table is built anew for each form. The chooser pointers in it stay valid because they
// point to constants that live as long as the program.
TfrmListeFurnizori_Balante::TfrmListeFurnizori_Balante(QWidget* parent) : listbase::TListForm(describe(), parent) {}

} // namespace yrk::reports
