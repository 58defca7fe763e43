/*
 * Builds the table of lists of documents followed for collection: for each code a select, a
 * filter, an order, a report project and a layout, with separate forms for lei and for the
 * workbook where they differ. fneincCodes() assembles the rows from shared SQL fragments through
 * small helpers, and describe() joins them to the default dates, the connections and the stored
 * SQL before the constructor hands all of it to TListForm. Rows that need more carry callbacks for
 * dates, checks, template choice or filling. formShow() then fits the boxes and dates to the
 * catalogue's code.
 */
#include "suite_lists/frmlistclienti_fneinc.h"

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/db/params.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"
#include "suite_lists/frmselect_conta.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <tuple>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListFormDescription;
using listbase::ListPeriod;
using listbase::ListSql;
using listbase::WhereKind;

// The documents followed for collection, with what is left of them.
const QString G0 = QStringLiteral(R"(where case when urm_incasare then true end )");
// The case gives null when urm_incasare is false or null, so such rows drop out. The remainder is
// rounded to two decimals before the test and may have either sign: 0.504 becomes 0.50 and is left
// out, while 0.51 and -0.75 are kept.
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
// Keeps a guarantee remainder that is not zero once rounded: 0.01 stays, 0.004 becomes 0.00 and
// goes. A null remainder also goes.
const QString G7 = QStringLiteral(
    R"(where case when urm_incasare then true end and abs(cast(rest_mon_com_gar as numeric(18,2))) <>0)");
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

// The amounts are in the document's own currency. Its columns keep the same names as those of the
// lei select below, so the order text written for one also fits the other.
const QString k30CliD = QStringLiteral(
    R"(select moneda,curs,conts_doc,conta_doc,per_scad,partener,nr_doc,data_doc,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f from view_doc_com_rest_ps)");
// The converted amounts keep the names val_mon and rest_mon_com: 100 at a curs_sf_luna of 5 is
// returned as 500. An order on rest_mon_com therefore sorts the converted figure, because a bare
// name in the order clause means the output column. A null remainder counts as zero, but a null
// val_mon stays null, and moneda still names the original currency.
const QString k30CliDLei = QStringLiteral(
    R"(select moneda,curs,curs_sf_luna,conts_doc,conta_doc,per_scad,partener,nr_doc,data_doc,val_mon*curs_sf_luna as val_mon,coalesce(rest_mon_com,0)*curs_sf_luna as rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f from view_doc_com_rest_ps)");
// Has to be followed by a group by of moneda, per_scad, partener, data_sf and data_sf_f, which the
// code's order text supplies. Since moneda is grouped, the case may test it outside a sum. Rows in
// 'Lei' get a null revalued total and not a copy of the plain one.
const QString k30CliC = QStringLiteral(
    R"(select moneda,per_scad,partener, sum(rest_mon_com) as rest_mon_com,case when moneda <>'Lei' then sum(rest_mon_com*curs_sf_luna) else null end as rest_mon_com_reevaluat,data_sf,data_sf_f from view_doc_com_rest_ps)");
// Each document is converted before the sum: remainders of 100 and 40 at a rate of 5 give 700.
// Both lists by due band and partner use it, and their order texts group by the same five columns
// in a different sequence.
const QString k30CliCLei = QStringLiteral(
    R"(select moneda,per_scad,partener, sum(rest_mon_com*curs_sf_luna) as rest_mon_com, data_sf,data_sf_f from view_doc_com_rest_ps)");
const QString k30DataEm = QStringLiteral(
    R"(select moneda,curs_sf_luna,conts_doc,conta_doc,per_scad,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)");
// Here a null remainder stays null, where k30CliDLei turns it into zero.
const QString k30DataEmLei = QStringLiteral(
    R"(select moneda,curs,curs_sf_luna,conts_doc,conta_doc,per_scad,nr_doc,data_doc,partener,val_mon*curs_sf_luna as val_mon,rest_mon_com*curs_sf_luna as rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)");
const QString kAvansD = QStringLiteral(
    R"(select moneda,tip_doc,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta,com_int from view_doc_com_rest_cu_avans)");
// Needs a group by of moneda, gr_partener, partener and the two end dates, which the row using it
// carries in its order text. A column added here without a sum must be added there too.
const QString kAvansC = QStringLiteral(
    R"(select moneda,gr_partener,partener,sum(val_mon) as val_mon,sum(rest_mon_com) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest_cu_avans)");

// The receivable filters of the lists by partner, group and place.
const QString F2 = G8;
// A finer limit than G1: 0.10 is left out and 0.11 is kept. F2 above and F6 below are built from
// G8 and G1, so those must stay defined earlier; objects at namespace scope in one source file are
// initialised in the order they are defined.
const QString F3 =
    QStringLiteral(R"(where case when urm_incasare then true end and abs(cast(rest_mon_com as numeric(18,2))) >0.1)");
// Any remainder, not rounded.
const QString F4 = QStringLiteral(R"(where case when urm_incasare then true end and rest_mon_com <>0)");
// Overpaid documents.
const QString F5 = QStringLiteral(R"(where case when urm_incasare then true end and val_mon > 0 and rest_mon_com < 0)");
// At or past their due date.
const QString F6 = G1 + QStringLiteral(" and nr_zile_scadenta_intirz >=0");

// Takes all columns of the view, so a row that uses it may sort on whichever of them it needs
// without changing the select.
const QString kPlain = QStringLiteral(R"(select * from view_doc_com_rest)");
// The partner's conversion group (the partner itself when it has none); the
// view carries the year and month of issue (an, luna) itself.
const QString kMonth = QStringLiteral(
    R"(select view_doc_com_rest.*,  coalesce(partener_nou,partener) as partener_grup  from view_doc_com_rest left join partener_conversie on partener=partener_vechi )");

// The balance notice: each document with its remainders, whether it is past
// due, and what of it is owed now (past due, or a collection or payment).
// Every column of the view is named through it: the document types' table
// beside it has columns of the same names.
QString noticeSql(const char* text)
{
    // Replaces each capital "V." in the text, so "V.moneda" becomes
    // "view_doc_com_rest_cu_avans.moneda". The search respects case and knows nothing of SQL, so a
    // fragment must not hold those two characters for another purpose, not even inside a quoted
    // literal.
    return QString::fromLatin1(text).replace(QLatin1String("V."), QLatin1String("view_doc_com_rest_cu_avans."));
}
// Ends in a comma and is no statement by itself: kNoticeTail has to follow, with kNoticeIntirz
// between them if wanted. The casts to numeric(10,2) set the range of the amounts, which must stay
// below 100,000,000.
const QString kNoticeColumns = noticeSql(
    R"(select V.partener,V.moneda,V.tip_doc,V.nr_doc,V.data_doc,cast(V.val_mon as numeric(10,2)) as val_mon,cast(V.rest_mon_com as numeric(10,2)) as rest_mon_com,cast(V.rest_mon_com_fara_previz as numeric(10,2)) as rest_mon_com_fara_previz,cast(coalesce(V.rest_mon_com_gar,0) as numeric(10,2)) as rest_mon_com_gar,cast(coalesce(V.rest_mon_com,0)-coalesce(V.rest_mon_com_gar,0) as numeric(10,2)) as rest_mon_com_fara_gar,V.nr_zile_scadenta_intirz,)");
// A document counts as owed now when it is at least one day past due or its type is a collection
// or payment. With 100 left and five days still to go it adds 0, five days late it adds 100, and a
// collection of -30 adds -30 whatever its due date. Due today is day 0 and does not count, unlike
// in F6. The inner join drops documents whose type has no row in tip_doc.
const QString kNoticeTail = noticeSql(
    R"(V.data_sf,V.data_sf_f,V.data_scadenta,cast(sum(case when V.nr_zile_scadenta_intirz>0 or tip_doc.incasare_b or tip_doc.incasare_c or tip_doc.plata_b or tip_doc.plata_c then V.rest_mon_com else 0 end) as numeric(10,2)) as rest_mon_com_restant,cast(sum(case when V.nr_zile_scadenta_intirz>0 or tip_doc.incasare_b or tip_doc.incasare_c or tip_doc.plata_b or tip_doc.plata_c then V.rest_mon_com_fara_previz else 0 end) as numeric(10,2)) as rest_mon_com_fara_previz_restant from view_doc_com_rest_cu_avans inner join tip_doc on view_doc_com_rest_cu_avans.tip_doc=tip_doc.tip_doc )");
// The two texts also serve as a sort key: 'scadenta depasita' comes before 'scadenta nedepasita',
// so late documents are listed first. The longer text has 19 characters and fits the varchar(20).
// Only the days decide here, so a collection that is not past due falls in the second band
// although its remainder counts as owed now.
const QString kNoticeIntirz = noticeSql(
    R"(cast(case when V.nr_zile_scadenta_intirz>0 then 'scadenta depasita' else 'scadenta nedepasita' end as varchar(20)) as intirz,)");
// No rounding and no lower limit: a remainder of 0.001 is still listed, and the cast in the select
// shows it as 0.00.
const QString kNoticeWhere = noticeSql(R"(where case when V.urm_incasare then true end and V.rest_mon_com <> 0)");
// Must name each view column that the select uses outside a sum; a column added to kNoticeColumns
// needs its place here too. The text from kNoticeIntirz needs no entry, because it depends on
// nr_zile_scadenta_intirz alone, and the flags of tip_doc need none, because they are read inside
// the sums.
const QString kNoticeGroup = noticeSql(
    R"( group by V.partener,V.moneda,V.nr_doc,V.tip_doc,V.data_doc,V.val_mon,V.rest_mon_com,V.rest_mon_com_fara_previz,V.rest_mon_com_gar,V.nr_zile_scadenta_intirz,V.data_sf,V.data_sf_f,V.data_scadenta)");

const QString kConfirm = QStringLiteral(
    R"(select partener,moneda,tip_doc,nr_doc,data_doc,val_mon,rest_mon_com,rest_mon_com_fara_previz,coalesce(rest_mon_com_gar,0) as rest_mon_com_gar,  coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0) as rest_mon_com_fara_gar,nr_zile_scadenta_intirz,com_int,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_cu_avans)");
// Either remainder is enough to keep a document. With 0.00 left but 0.01 in
// rest_mon_com_fara_previz it is listed; with 0.30 and 0.00 it is not, since the first test wants
// more than 0.5.
const QString kConfirmWhere = QStringLiteral(
    R"(where case when urm_incasare then true end and (abs(cast(rest_mon_com as numeric(18,2)))>0.5 or abs(cast(rest_mon_com_fara_previz as numeric(18,2)))<>0))");
const QString kConfirmOrder = QStringLiteral(" order by partener,moneda,data_doc,nr_doc");
// Has the same effect as G0: a row passes when urm_incasare is true, and both false and null are
// left out.
const QString kPartnerBalWhere = QStringLiteral(R"(where case when urm_incasare then true else false end )");

// The end dates of a statement must be one date.
bool sameEndDates(listbase::TListForm& f)
{
    // The pickers are compared as the text the user reads, both written in the same locale format.
    // On a difference the user is told which rule was broken and the result is false.
    if (QLocale().toString(f.cxDateEdit1->date(), QLocale::ShortFormat)
        == QLocale().toString(f.cxDateEdit2->date(), QLocale::ShortFormat))
        return true;
    ui::dialogs().information(
        QStringLiteral("Data Sfarsit Document trebuie sa fie egala cu Data Sfarsit Document Financiar "));
    return false;
}

// The statements print one of the suite's templates of their kind: none
// listed prints the code's own layout, one prints without asking, several
// are offered; closing the offer prints nothing.
std::function<QString(listbase::TListForm&, const QString&)> templateOf(const char* kind)
{
    // The kind is copied into a QString that the lambda holds by value, so the returned function
    // stays valid inside a code row long after this call has ended.
    const QString tipizat = QString::fromLatin1(kind);
    return [tipizat](listbase::TListForm&, const QString& layout) {
        // The code's own layout goes in as the fallback. A result without a value, which is what a
        // closed offer gives, becomes an empty layout name, and that is how the caller learns that
        // nothing is to be printed.
        return core::layoutByTemplateCount(tipizat, false, layout).value_or(QString());
    };
}

// The documents of the articles of one producer: the chooser names him;
// closed without a choice, the block stops (nothing is printed or written).
bool fillForProducer(listbase::TListForm& f, db::Dataset* ds)
{
    core::ListReading::end();
    auto& chooser = core::multiSelect(QStringLiteral("TfrmSelect_Producator"));
    // Leaves before the dataset is touched, so a cancelled choice changes neither its parameters
    // nor its rows.
    if (chooser.showModal() != ui::ModalResult::Ok)
        return false;
    const QString producer = chooser.currentValue(QStringLiteral("producator")).toString();
    // Closed first and opened after both parameters are set, so that the select runs with the new
    // producer. The stored SQL names the producer once in each half of its union, under two
    // parameter names, and both must get the same value; with different values the invoice rows
    // and the article rows would belong to different producers.
    ds->close();
    ds->setParam(QStringLiteral("pproducator"), producer);
    ds->setParam(QStringLiteral("pproducator1"), producer);
    ds->open();
    // Gives the layout the producer's name, which the user picked in the chooser and not in a
    // field of this form.
    f.reportRun().setParam(QStringLiteral("producator"), producer);
    return true;
}

// The bank list ages the invoices at the first date, which it writes as both
// end dates; the other dates of data_list keep theirs.
bool fillBankList(listbase::TListForm& f, db::Dataset* ds)
{
    // Has to be written before the dataset opens, because the select takes each invoice's age from
    // data_sf_f. The second picker is not read here.
    core::ListReading::writePeriod(*core::dmYRK->conYRK, db::Params()
                                                             .set(QStringLiteral("data_sf"), f.cxDateEdit1->date())
                                                             .set(QStringLiteral("data_sf_f"), f.cxDateEdit1->date()));
    // Closing first makes open() run the select again on the dates just written.
    ds->close();
    ds->open();
    return true;
}

// The open invoices that hold articles of the chosen producer, where what
// was collected differs from the value of those articles: a row per
// invoice, then a row per article of the producer on it.
const QString kProducerParts = QStringLiteral(R"(
from view_doc_com_rest r
join doc_poz p on p.data_doc = r.data_doc and p.tip_doc = r.tip_doc and p.nr_doc = r.nr_doc
join articol a on a.articol = p.articol
join data_list dl on true
join lateral (select cast(sum(pp.pret*pp.cant*(1+coalesce(pp.proc_tva,0)/100)) as numeric(18,2)) as val_art_producatori
                from doc_poz pp join articol aa on aa.articol = pp.articol
               where pp.data_doc = r.data_doc and pp.tip_doc = r.tip_doc and pp.nr_doc = r.nr_doc
                 and pp.tip_doc = 'FactCI' and aa.producator is not null) vp on true
where r.rest_mon_com > 0 and p.tip_doc = 'FactCI' and a.producator = )");
// The row for the invoice itself. The joins repeat an invoice for each matching article line, and
// distinct folds the repeats into one. With a value of 1000 and 400 left, 600 was collected; if
// its articles that have a producer are worth 750, rest_val_art_producatori is 150. The article
// columns are typed nulls, so that they match the second half of the union, and scv is 0, which
// sorts this row before article lines numbered from 1. %1 takes the extra columns.
const QString kProducerDoc = QStringLiteral(R"(
select distinct r.eu_punct_lucru, r.comisionar, a.producator, r.data_doc, r.tip_doc, r.nr_doc, r.partener,%1
       r.data_scadenta, r.nr_zile_scadenta_intirz, cast(r.val_mon as numeric(18,2)) as val_mon,
       cast(r.rest_mon_com as numeric(18,2)) as rest_mon_com,
       cast(r.val_mon - r.rest_mon_com as numeric(18,2)) as incasari,
       cast(vp.val_art_producatori - (r.val_mon - r.rest_mon_com) as numeric(18,2)) as rest_val_art_producatori,
       vp.val_art_producatori, 0 as scv, cast(null as varchar(80)) as articol, cast(null as double precision) as pret,
       cast(null as double precision) as cant, cast(null as numeric(18,5)) as val_poz,
       cast(null as double precision) as proc_tva, dl.data_sf, dl.data_sf_f)");
// The row for one article line. The union matches columns by position, so number, order and types
// must follow kProducerDoc, which also gives the names. The five invoice amounts are 0 here, so a
// total over both kinds of rows counts each invoice once. val_poz includes VAT: 3 pieces at 10
// with a rate of 20 give 36, and a null rate counts as 0.
const QString kProducerPoz = QStringLiteral(R"(
select r.eu_punct_lucru, r.comisionar, a.producator, r.data_doc, r.tip_doc, r.nr_doc, r.partener,%1
       r.data_scadenta, r.nr_zile_scadenta_intirz, cast(0 as numeric(18,2)), cast(0 as numeric(18,2)),
       cast(0 as numeric(18,2)), cast(0 as numeric(18,2)), cast(0 as numeric(18,2)), p.scv, cast(p.articol as varchar(80)),
       p.pret, p.cant, cast(p.pret*p.cant*(1+coalesce(p.proc_tva,0)/100) as numeric(18,5)), p.proc_tva,
       dl.data_sf, dl.data_sf_f)");
// Compares what was collected with the value of the articles that have a producer: 600 against 750
// is listed, 750.05 against 750 is not. The leading space separates it from the parameter name it
// follows and the line end separates it from the next clause, so both must stay.
const QString kProducerCheck = QStringLiteral(" and abs(r.val_mon - r.rest_mon_com - vp.val_art_producatori) > 0.1\n");

// Each row's amounts are in its invoice's currency, which it names.
QString producerSql()
{
    // The same extra column goes into both halves, which keeps the union's columns aligned. The
    // two halves also share joins and conditions, so an article row appears only for an invoice
    // that has its own row.
    const QString extra = QStringLiteral(" r.moneda,");
    return kProducerDoc.arg(extra) + kProducerParts + QStringLiteral(":pproducator") + kProducerCheck
           + QStringLiteral("union all") + kProducerPoz.arg(extra) + kProducerParts + QStringLiteral(":pproducator1")
           + kProducerCheck + QStringLiteral("order by eu_punct_lucru, comisionar, partener, data_doc, nr_doc, scv");
}

// Wraps the same union and adds it up per invoice. The invoice row brings the invoice amounts and
// the article rows bring val_poz: an invoice of 1000 with producer lines of 300 and 450 gives one
// row with val_mon 1000 and val_poz 750. The null val_poz of the invoice row is ignored by the
// sum.
QString producerSumSql()
{
    // The outer select and its group by name these three columns too, so an addition here has to
    // be made in both of those lists as well.
    const QString extra = QStringLiteral(" r.gr_partener, r.conts_doc, r.moneda,");
    return QStringLiteral("select eu_punct_lucru, comisionar, gr_partener, data_scadenta, producator, data_doc, "
                          "tip_doc, nr_doc, partener, conts_doc, moneda, data_sf, data_sf_f, sum(val_mon) as val_mon, "
                          "sum(rest_mon_com) as rest_mon_com, sum(incasari) as incasari, "
                          "sum(val_art_producatori) as val_art_producatori, "
                          "sum(rest_val_art_producatori) as rest_val_art_producatori, sum(val_poz) as val_poz from (")
           + kProducerDoc.arg(extra) + kProducerParts + QStringLiteral(":pproducator") + kProducerCheck
           + QStringLiteral("union all") + kProducerPoz.arg(extra) + kProducerParts + QStringLiteral(":pproducator1")
           + kProducerCheck
           + QStringLiteral(
               ") x group by eu_punct_lucru, comisionar, gr_partener, data_scadenta, producator, data_doc, "
               "tip_doc, nr_doc, partener, conts_doc, moneda, data_sf, data_sf_f "
               "order by conts_doc, eu_punct_lucru, comisionar, producator, data_doc, tip_doc, nr_doc");
}

// The customers' invoices for the banks: revalued at the financial end and
// aged from their issue in three bands (under 50 days, 50 to 90, over 90).
const QString kCreanteBanci = QStringLiteral(R"(
select p.cod_eu_la_partener, r.partener, p.cod_cci, r.nr_doc, r.data_doc, r.data_scadenta, r.nr_zile_scadenta_intirz,
       cast(r.val_mon*r.curs_reevaluare as numeric(18,2)) as val_fact_reev,
       cast(r.rest_mon_com*r.curs_reevaluare as numeric(18,2)) as rest_fact_reev,
       r.moneda, cast(r.val_mon as numeric(18,2)) as val_fact, cast(r.rest_mon_com as numeric(18,2)) as rest_fact,
       (r.data_sf_f - r.data_doc) as nr_zile_de_la_data_doc,
       cast(case when r.data_sf_f - r.data_doc < 50 then r.rest_mon_com*r.curs_reevaluare else 0 end as numeric(18,2))
           as rest_fact_reev_sub50,
       cast(case when r.data_sf_f - r.data_doc between 50 and 90 then r.rest_mon_com*r.curs_reevaluare else 0 end
            as numeric(18,2)) as rest_fact_reev_50_90,
       cast(case when r.data_sf_f - r.data_doc > 90 then r.rest_mon_com*r.curs_reevaluare else 0 end as numeric(18,2))
           as rest_fact_reev_peste90,
       cast(coalesce(r.conts_doc, '-') as varchar(7)) as conts_doc, r.data_sf, r.data_sf_f
  from view_doc_com_rest r
  join partener p on p.partener = r.partener
 where r.tip_doc = 'FactCI' and r.val_mon > 0
   and abs(round(cast(r.rest_mon_com*r.curs_reevaluare as numeric), 2)) > 0.05
 order by conts_doc, p.cod_eu_la_partener, r.partener, r.data_doc, r.nr_doc)");

// The dataset names act as keys: describe() ties the same texts to the report connections, so a
// name changed here must be changed there too.
const QString kRest = QStringLiteral("dsview_doc_com_rest");
const QString kRestPs = QStringLiteral("dsview_doc_com_rest_ps");

// One code: its dataset, plain select, filter and order (the partner column
// qualified by `view`), its project (set beside the program when `set`) and
// layout. The Excel path lists the same unless the code says otherwise.
ListCode fneincCode(const char* raport, const QString& dataset, const char* view, const QString& select,
                    const QString& where, const QString& order, const char* project, bool set, const char* layout)
{
    // The row comes back by value for the caller to adjust. Whatever is not set here keeps the
    // defaults of ListCode, among them the builder, the date rule and the callbacks.
    ListCode c;
    c.codes = {QString::fromLatin1(raport)};
    c.dataset = dataset;
    // The fields are select, order, view and dataset, in that sequence. They are all strings, so
    // two arguments in the wrong places would still compile. The last is left empty here and
    // filled where a select has to be read through a dataset other than the code's.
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
    // Takes the print's texts as they are at the moment of the call, so a later change to c.normal
    // does not reach the workbook. The view is copied as well and exportSql is replaced whole: a
    // row that needs another view or dataset for the workbook must set it after this call. Since
    // an empty text stands for the print's, an export without any order cannot be asked for this
    // way.
    c.exportKind = ExportKind::Own;
    c.exportSql = ListSql{
        select.isEmpty() ? c.normal.select : select, order.isEmpty() ? c.normal.order : order, c.normal.view, {}};
    c.exportWhere = WhereKind::Fixed;
    c.exportFixedWhere = where;
    return c;
}

// The lei list has columns of its own: it is read through its own dataset
// and reaches the layout under the code's connection as well.
ListCode& withLei(ListCode& c, const QString& select)
{
    // Reuses the print's order, including a group by when that text holds one, so the lei select
    // must offer the columns it names. Like exportAs it has to come after c.normal is filled.
    c.lei = ListSql{select, c.normal.order, c.normal.view, QStringLiteral("dsview_doc_com_rest_lei")};
    return c;
}

// The chooser narrows the built list to one account, for this print.
void chooseAccount(listbase::TListForm& form)
{
    // The callback receives the base form, while the account box belongs to this class, hence the
    // cast. For a form of another class it does nothing.
    if (auto* f = qobject_cast<TfrmListClienti_FNeinc*>(&form))
        chooseAccountForPrint(f, f->ChCont);
}

// Fills the row's single printed callback, so it would replace one set earlier. It returns the row
// it was given, which lets the call sit directly inside push_back.
ListCode& withAccount(ListCode& c)
{
    c.printed = chooseAccount;
    return c;
}

// Builds the rows one after another: fneincCode lays down the common fields, the helpers and plain
// assignments change what differs, and push_back copies the result. A change made to a local row
// after its push_back no longer reaches the table. Order texts often begin with a group by,
// because the filter has to stand between the select and the grouping.
std::vector<ListCode> fneincCodes()
{
    const QString o30 =
        QStringLiteral(" order by moneda,per_scad,nr_zile_scadenta_intirz, partener, rest_mon_com desc");
    const QString oGar = QStringLiteral(" order by  moneda,gr_doc,  partener, data_doc, nr_doc ");
    const QString oGarExcel = QStringLiteral(" order by  moneda, gr_doc, partener, data_doc, nr_doc ");
    const QString oCont = QStringLiteral(" order by  moneda,conts_doc,conta_doc,partener,data_doc,nr_doc");
    std::vector<ListCode> v;

    ListCode c30D = fneincCode("CLFNeinc30CliD", kRestPs, "view_doc_com_rest_ps", k30CliD, G1, o30, "Rv_FNeinc30CliD",
                               true, "FNeinc30CliD");
    // The lei select is attached after the row is built, because it takes over the row's order.
    // The workbook order set next sorts by the same columns.
    withLei(c30D, k30CliDLei);
    exportAs(c30D, {},
             QStringLiteral(" order by moneda, per_scad, nr_zile_scadenta_intirz, partener, rest_mon_com desc"));
    v.push_back(c30D);

    // The grouping leaves one row per currency, due band and partner. The workbook select drops
    // rest_mon_com_reevaluat, which the print keeps for the currencies other than 'Lei'.
    ListCode c30C = fneincCode(
        "CLFNeinc30CliC", kRestPs, "view_doc_com_rest_ps", k30CliC, G1,
        QStringLiteral("group by moneda,per_scad,partener,data_sf,data_sf_f order by moneda,per_scad,partener"),
        "Rv_FNeinc30CliC", true, "FNeinc30CliC");
    withLei(c30C, k30CliCLei);
    exportAs(
        c30C,
        QStringLiteral(
            R"(select moneda,per_scad,partener, sum(rest_mon_com) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest_ps)"),
        {});
    v.push_back(c30C);

    // The totals of CLFNeinc30CliC with the partner first and the currency second, so that all of
    // one partner's rows stand together. It uses the same project with another layout, and the
    // workbook follows the print.
    ListCode c30CS = fneincCode(
        "CLFNeinc30CliCS", kRestPs, "view_doc_com_rest_ps",
        QStringLiteral(
            R"(select moneda,per_scad,partener, sum(rest_mon_com) as rest_mon_com, data_sf,data_sf_f from view_doc_com_rest_ps)"),
        G1, QStringLiteral("group by partener,moneda,per_scad,data_sf,data_sf_f order by partener,moneda,per_scad"),
        "Rv_FNeinc30CliC", true, "FNeinc30CliCS");
    withLei(c30CS, k30CliCLei);
    v.push_back(c30CS);

    // G0 tests only the collection flag, so no lower limit on the remainder is applied here as it
    // is in the lists around it.
    v.push_back(fneincCode(
        "CLFNeinc30Orizontal", QStringLiteral("dsview_doc_com_rest_ps_oriz"), "view_doc_com_rest_ps_orizontal",
        QStringLiteral(R"(select * from view_doc_com_rest_ps_orizontal )"), G0,
        QStringLiteral(" order by conts_doc,conta_doc,partener"), "Rv_FNeinc30CliC", true, "FNeinc30Orizontal"));

    // With the advances: the balance end is the collections' end.
    const auto advances = [](const QDate& start, const QDate& end, const QDate& today) {
        // Differs from the form's general date rule in the last date alone, which is the second
        // picker's and not today. The first picker still gives the second date.
        return ListPeriod{today, start, today, end, today, end};
    };
    ListCode avD = fneincCode(
        "CLFNeincCliDAvans", QStringLiteral("dsview_doc_com_rest_avans"), "view_doc_com_rest_cu_avans", kAvansD, G1,
        QStringLiteral(" order by  moneda, partener, data_doc,nr_doc"), "Rv_FNeincCliD", false, "FNeincCliDAvans");
    avD.dataList = advances;
    exportAs(avD, {}, QStringLiteral(" order by  moneda, partener, data_doc"));
    v.push_back(avD);
    // One total per currency and partner from the view with advances. G1 is applied to the single
    // documents before they are summed, so each one of 0.50 or less is left out of the total.
    ListCode avC = fneincCode(
        "CLFNeincGrCliCliCAvans", QStringLiteral("dsview_doc_com_rest_avans"), "view_doc_com_rest_cu_avans", kAvansC,
        G1, QStringLiteral(" group by moneda,gr_partener,partener,data_sf,data_sf_f order by  moneda, partener"),
        "Rv_FNeincGrCliCliC", false, "FNeincGrCliCliCAvans");
    avC.dataList = advances;
    v.push_back(avC);

    v.push_back(fneincCode("CLFNeincScadente", QStringLiteral("dsview_doc_com_rest_scadente"),
                           "view_doc_com_rest_scadente_prompt",
                           QStringLiteral(R"(select * from view_doc_com_rest_scadente_prompt )"), G0,
                           QStringLiteral(" order by moneda,partener"), "Rv_FNeincCliD", true, "FNeincScadente"));

    // In a where clause a bare name means the view's column and not the select's alias, so G2 sees
    // the gross remainder and takes the guarantee off once, just as the select does: 100 with 10
    // of guarantee is tested and listed as 90. The print is sorted by account; the workbook has no
    // account columns and sorts by currency.
    ListCode fg30C = fneincCode("CLFNeincFaraGar30C", kRestPs, "view_doc_com_rest_ps", kNet, G2,
                                QStringLiteral(" order by conts_doc,conta_doc,per_scad, partener "), "Rv_FNeinc30CliC",
                                true, "FNeincFaraGar30C");
    exportAs(
        fg30C,
        QStringLiteral(
            R"(select moneda,per_scad,partener,nr_doc,data_doc,val_mon-coalesce(val_mon_gar,0) as val_mon,rest_mon_com-coalesce(rest_mon_com_gar,0) as rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f from view_doc_com_rest_ps)"),
        QStringLiteral(" order by moneda,per_scad, partener "));
    v.push_back(fg30C);
    // The rows of CLFNeincFaraGar30C with date and number added to the order, so the documents of
    // one partner come in a fixed sequence. The workbook keeps the print's select here, account
    // columns included.
    ListCode fg30D = fneincCode("CLFNeincFaraGar30D", kRestPs, "view_doc_com_rest_ps", kNet, G2,
                                QStringLiteral(" order by conts_doc,conta_doc,per_scad, partener,data_doc,nr_doc "),
                                "Rv_FNeinc30CliD", true, "FNeincFaraGar30D");
    exportAs(fg30D, {}, QStringLiteral(" order by moneda,per_scad, partener,data_doc,nr_doc "));
    v.push_back(fg30D);

    const QString garPs = QStringLiteral("dsview_rest_gar_termen_scadent_ps");
    // The print uses G3, so a guarantee with exactly 1.00 left is not on paper, though it is in
    // the workbook, which is filtered by G0.
    ListCode gar30C = fneincCode("CLGarNeinc30CliC", garPs, "view_rest_gar_termen_scadent_ps",
                                 QStringLiteral(R"(select *  from view_rest_gar_termen_scadent_ps)"), G3,
                                 QStringLiteral("order by conts_gar,conta_gar,per_scad,partener"), "Rv_FNeinc30CliC",
                                 true, "GarNeinc30CliC");
    // The workbook holds every guarantee, whatever is left of it.
    exportAs(gar30C, QStringLiteral(R"(select * from view_rest_gar_termen_scadent_ps)"),
             QStringLiteral("order by moneda,per_scad,partener"), G0);
    v.push_back(gar30C);
    ListCode gar30D = fneincCode("CLGarNeinc30CliD", garPs, "view_rest_gar_termen_scadent_ps",
                                 QStringLiteral(R"(select *  from view_rest_gar_termen_scadent_ps)"), G3,
                                 QStringLiteral(" order by conts_gar,conta_gar,per_scad,partener"), "Rv_FNeinc30CliD",
                                 true, "GarNeinc30CliD");
    // No filter is passed here, so the workbook keeps G3 and leaves out guarantees with 1 or less
    // to collect, unlike the one of CLGarNeinc30CliC.
    exportAs(gar30D, {}, QStringLiteral("order by moneda,per_scad,partener"));
    v.push_back(gar30D);

    // Sorted by issue date inside each due band and not by partner. The workbook keeps this order,
    // and its select adds curs, the document's rate, beside the month-end one.
    ListCode c30Em = fneincCode("CLFNeinc30DataEmD", kRestPs, "view_doc_com_rest_ps", k30DataEm, G1,
                                QStringLiteral(" order by moneda,per_scad, data_doc, nr_doc"), "Rv_FNeinc30DataEmD",
                                true, "FNeinc30DataEmD");
    withLei(c30Em, k30DataEmLei);
    exportAs(
        c30Em,
        QStringLiteral(
            R"(select moneda,curs,curs_sf_luna,conts_doc,conta_doc,per_scad,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)"),
        {});
    v.push_back(c30Em);

    // The union is itself named view_doc_com_rest, so a partner condition qualified with that name
    // still fits. With 1000 left, 100 of it guarantee, the document shows as 900 on its own
    // account and 100 on the guarantee's. Without a guarantee the second row has 0 left and G8
    // removes it. val_mon stands in full on both rows, so adding it up across accounts would count
    // it twice.
    ListCode contD = fneincCode("CLFNeincCliDCont", kRest, "view_doc_com_rest", kAccountUnion, G8, oCont,
                                "Rv_FNeincCliD", false, "FNeincCliDCont");
    v.push_back(withAccount(contD));
    // Reads the same rows as CLFNeincCliDCont and differs in layout and workbook. The workbook's
    // remainder includes the guarantee: a document printed as 900 and 100 on two accounts is one
    // row of 1000 there.
    ListCode contC = fneincCode("CLFNeincCliCCont", kRest, "view_doc_com_rest", kAccountUnion, G8, oCont,
                                "Rv_FNeincCliD", false, "FNeincCliCCont");
    // The workbook lists every document once, on its receivable account.
    exportAs(
        contC,
        QStringLiteral(
            R"(select moneda,conts_doc,conta_doc,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest)"),
        {});
    v.push_back(withAccount(contC));

    // Filtered on the whole remainder, guarantee included, with the net figure in a column beside
    // it. A document with only its guarantee left to collect is therefore listed here, and is
    // absent from CLFNeincFaraGar below.
    ListCode gar = fneincCode("CLFNeincGar", kRest, "view_doc_com_rest", kGuarantee, G1, oGar, "Rv_FNeincDestComD",
                              false, "FNeincGar");
    exportAs(gar, {}, oGarExcel);
    v.push_back(withAccount(gar));
    // G5 tests the same unrounded difference that kGuarantee returns as rest_mon_com_fara_gar, so
    // the filter and the column shown agree.
    ListCode fGar = fneincCode("CLFNeincFaraGar", kRest, "view_doc_com_rest", kGuarantee, G5, oGar, "Rv_FNeincDestComD",
                               false, "FNeincFaraGar");
    exportAs(fGar, {}, oGarExcel);
    v.push_back(withAccount(fGar));
    // The print goes by document group and then by month, the workbook by month and then by group,
    // each read through its own dataset.
    ListCode fGarL = fneincCode(
        "CLFNeincFaraGarLunD", QStringLiteral("dsview_doc_com_rest_farag_l"), "view_doc_com_rest", kGuarantee, G5,
        QStringLiteral(" order by  moneda,gr_doc, an_doc,luna_doc, partener, data_doc, nr_doc "), "Rv_FNeincDestComD",
        false, "FNeincFaraGarLunD");
    exportAs(fGarL, {}, QStringLiteral(" order by  moneda, an,luna,gr_doc, partener, data_doc, nr_doc "));
    // Set after exportAs, which replaces exportSql as a whole and would wipe a dataset assigned
    // before it.
    fGarL.exportSql.dataset = QStringLiteral("dsview_doc_com_rest_l");
    v.push_back(withAccount(fGarL));
    // G6 wants two things at once: more than 0.5 left on the document and a guarantee value other
    // than zero. What is left of the guarantee itself is not tested.
    ListCode garN = fneincCode("CLGarNeinc", kRest, "view_doc_com_rest", kGuarantee, G6,
                               QStringLiteral(" order by  moneda,  partener, data_doc, nr_doc "), "Rv_FNeincDestComD",
                               false, "GarNeinc");
    exportAs(garN, {}, oGarExcel);
    v.push_back(withAccount(garN));
    // Sorted by the guarantee's due year and month inside each account. G4 rounds first, so a
    // guarantee with 0.80 left is listed here, though CLGarNeinc30CliC does not print it.
    ListCode garT = fneincCode(
        "CLGarNeincTermenSc", QStringLiteral("dsview_rest_gar_termen_scadent"), "view_rest_gar_termen_scadent",
        QStringLiteral(R"(select * from view_rest_gar_termen_scadent  )"), G4,
        QStringLiteral(" order by  conts_gar,conta_gar,an_sc_gar,luna_sc_gar, partener, data_doc, nr_doc "),
        "Rv_FNeincDestComD", false, "GarNeincTermenSc");
    v.push_back(withAccount(garT));

    // The print takes each guarantee remainder that is not zero at two decimals, while the
    // workbook wants more than 0.5: one of 0.30 is on paper and not in the workbook.
    ListCode garDC = fneincCode("CLFNeincGarDestComD", kRest, "view_doc_com_rest",
                                QStringLiteral(R"(select * from view_doc_com_rest)"), G7,
                                QStringLiteral(" order by moneda,loc,com_int,data_doc, nr_doc"), "Rv_FNeincGarDestComD",
                                false, "FNeincGarDestComD");
    exportAs(
        garDC, {}, {},
        QStringLiteral(
            R"(where case when urm_incasare then true end and abs(cast(rest_mon_com_gar as numeric(18,2))) >0.5)"));
    v.push_back(garDC);

    // ---------------------------------------------------------------- by partner, group and place
    ListCode cliD = fneincCode(
        "CLFNeincCliD", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select moneda,nr_doc,data_doc,partener,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta,com_int from view_doc_com_rest)"),
        F2, QStringLiteral(" order by  moneda, partener, data_doc,nr_doc"), "Rv_FNeincCliD", false, "FNeincCliD");
    // The workbook order stops at the date, so documents of one partner issued on the same day
    // have no fixed sequence there; the print adds the number.
    v.push_back(exportAs(cliD, {}, QStringLiteral(" order by  moneda, partener, data_doc")));
    ListCode cliPL = fneincCode(
        "CLFNeincCliPLD", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select moneda,nr_doc,data_doc,partener,partener_punct_lucru,eu_punct_lucru,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest)"),
        F3, QStringLiteral(" order by moneda,partener,partener_punct_lucru,data_doc,nr_doc"), "Rv_FNeincCliD", false,
        "FNeincCliPLD");
    // The workbook is the list by due band.
    exportAs(
        cliPL,
        QStringLiteral(
            R"(select moneda,per_scad,partener,nr_doc,data_doc,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest_ps)"),
        QStringLiteral(" order by moneda,per_scad, partener, rest_mon_com desc"), F3);
    // The workbook select reads another view than the print. exportAs has copied the print's view,
    // so the name that qualifies the partner condition is changed here together with the dataset.
    cliPL.exportSql.view = QStringLiteral("view_doc_com_rest_ps");
    cliPL.exportSql.dataset = kRestPs;
    v.push_back(cliPL);

    const QString kLei = QStringLiteral("dsview_doc_com_rest_lei");
    // The print lists each remainder other than zero, without rounding, while the workbook applies
    // G1: a document with 0.30 left is printed and does not reach the workbook.
    ListCode grD = fneincCode("CLFNeincGrCliCliD", kRest, "view_doc_com_rest", kPlain, F4,
                              QStringLiteral(" order by  moneda,gr_partener,partener,data_doc"), "Rv_FNeincGrCliCliD",
                              true, "FNeincGrCliCliD");
    exportAs(
        grD,
        QStringLiteral(
            R"(select gr_partener,partener,moneda,nr_doc,data_doc,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta from view_doc_com_rest)"),
        QStringLiteral(" order by  moneda,gr_partener,partener,data_doc,nr_doc"), G1);
    // Keeps the amounts in the document's currency and sets the converted remainder beside them as
    // rest_lei_com: 100 at a rate of 5 shows 100 and 500. The currency moves to the end of the
    // order, after the partner, so that a partner's rows in different currencies stay together.
    grD.lei =
        ListSql{QStringLiteral(
                    R"(select *,(curs_sf_luna*rest_mon_com) as rest_lei_com,data_sf,data_sf_f from view_doc_com_rest)"),
                QStringLiteral(" order by  gr_partener,partener,moneda,data_doc"), grD.normal.view, kLei};
    grD.exportLei = ListSql{
        QStringLiteral(
            R"(select gr_partener,partener,moneda,nr_doc,data_doc,val_mon,rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f,(curs_sf_luna*rest_mon_com) as rest_lei_com from view_doc_com_rest)"),
        QStringLiteral(" order by  gr_partener,partener,moneda,data_doc,nr_doc"), grD.normal.view, kLei};
    // The lei list uses G1 where the print in currency uses F4, so a remainder of 0.30 is in the
    // second and not in the first.
    grD.leiWhere = G1;
    // The layout for lei lives in another project than the plain one, so project and layout have
    // to be changed together. The totals by group below take this same project with a layout of
    // their own.
    grD.leiProject = QStringLiteral("Rv_FNeincGrCliCli_DC_lei");
    grD.leiProjectBesideProgram = true;
    grD.leiLayout = QStringLiteral("Rv_FNeincGrCliCli_D_Lei");
    v.push_back(grD);
    ListCode grC = fneincCode(
        "CLFNeincGrCliCliC", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select moneda,gr_partener,partener, sum(val_mon) as val_mon, sum(rest_mon_com) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest)"),
        G1,
        QStringLiteral(" group by moneda,gr_partener,partener,data_sf,data_sf_f order by  moneda,gr_partener,partener"),
        "Rv_FNeincGrCliCliC", true, "FNeincGrCliCliC");
    // The document's rate is part of the grouping, so one partner may have several rows in one
    // currency: documents at 4.90 and 5.00 give two rows. The conversion itself uses curs_sf_luna,
    // not the rate shown.
    grC.lei = ListSql{
        QStringLiteral(
            R"(select curs,moneda,gr_partener,partener, sum(val_mon) as val_mon, sum(rest_mon_com) as rest_mon_com,(sum(rest_mon_com*curs_sf_luna)) as rest_lei_com,data_sf,data_sf_f from view_doc_com_rest)"),
        QStringLiteral(
            " group by gr_partener,partener,moneda,curs,data_sf,data_sf_f order by  gr_partener,partener,moneda"),
        grC.normal.view, kLei};
    grC.exportLei = grC.lei;
    grC.leiProject = grD.leiProject;
    grC.leiProjectBesideProgram = true;
    grC.leiLayout = QStringLiteral("Rv_FNeincGrCliCli_C_Lei");
    v.push_back(grC);

    // Converted at the month-end rate; the workbook of the days-past-due list
    // at the document's own rate.
    const QString oZile = QStringLiteral(" order by  moneda, nr_zile_scadenta_intirz desc,partener, data_doc,nr_doc");
    ListCode zile = fneincCode("CLFNeincNrZileScD", kRest, "view_doc_com_rest", kPlain, G1, oZile, "Rv_FNeincNrZileScD",
                               false, "FNeincNrZileScD");
    exportAs(zile, {}, QStringLiteral(" order by  moneda, nr_zile_scadenta_intirz desc,partener, data_doc"));
    // The view's own val_mon and rest_mon_com follow the converted ones under the same names, so
    // the result has each name twice, the converted one first. The order text must not sort by
    // either of them, because a name that stands for two different output columns is ambiguous.
    zile.lei = ListSql{
        QStringLiteral(
            R"(select (val_mon*curs_sf_luna) as val_mon, (rest_mon_com*curs_sf_luna) as rest_mon_com, view_doc_com_rest.* from view_doc_com_rest)"),
        oZile, zile.normal.view, kLei};
    // For 100 with a document rate of 4.90 and a month-end rate of 5.00 the print shows 500 and
    // the workbook 490. The two totals are not meant to match.
    zile.exportLei = ListSql{
        QStringLiteral(
            R"(select (val_mon*curs) as val_mon, (rest_mon_com*curs) as rest_mon_com, view_doc_com_rest.* from view_doc_com_rest)"),
        oZile, zile.normal.view, kLei};
    v.push_back(zile);

    const QString oGrFact = QStringLiteral(" order by  moneda, gr_doc, partener, data_doc, nr_doc");
    // Shared by the print and the workbook of the next code. It converts val_mon_gar and
    // rest_mon_com; the document's val_mon comes from the view's columns and stays in the
    // document's currency.
    const ListSql grFactLei{
        QStringLiteral(
            R"(select (val_mon_gar*curs_sf_luna) as val_mon_gar, (rest_mon_com*curs_sf_luna) as rest_mon_com, view_doc_com_rest.* from view_doc_com_rest)"),
        oGrFact, QStringLiteral("view_doc_com_rest"), kLei};
    ListCode grFactD = fneincCode("CLFNeincGrFactCliD", kRest, "view_doc_com_rest", kPlain, G1, oGrFact,
                                  "Rv_FNeincGrFactCliD", false, "FNeincGrFactCliD");
    grFactD.lei = grFactLei;
    grFactD.exportLei = grFactLei;
    v.push_back(grFactD);
    // The box is hidden for the due documents: they print as they stand.
    v.push_back(fneincCode("CLFNeincGrFactCliDScadente", kRest, "view_doc_com_rest", kPlain, F6, oGrFact,
                           "Rv_FNeincGrFactCliD", false, "FNeincGrFactCliDScadente"));

    const QString oJud = QStringLiteral(" order by  moneda,zona,judet,localit,partener,data_doc,nr_doc");
    v.push_back(fneincCode("CLFNeincJudLocCliD", kRest, "view_doc_com_rest", kPlain, G1, oJud, "Rv_FNeincJudLocCliD",
                           false, "FNeincJudLocCliD"));
    // G1 works on documents and not on the totals, so what is summed here are the same documents
    // that CLFNeincJudLocCliD prints.
    ListCode judC = fneincCode(
        "CLFNeincJudLocCliC", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select data_sf, data_sf_f, moneda,zona,judet,localit,partener,sum(val_mon) as val_mon,sum(rest_mon_com) as rest_mon_com from view_doc_com_rest)"),
        G1,
        QStringLiteral(" group by moneda,zona,judet,localit,partener, data_sf, data_sf_f order by "
                       "moneda,zona,judet,localit,partener"),
        "Rv_FNeincJudLocCliC", false, "FNeincJudLocCliC");
    // The workbook holds the documents, not the totals.
    v.push_back(exportAs(judC, kPlain, oJud));

    const QString kMonthDs = QStringLiteral("dsview_doc_com_rest_l");
    const QString oMonthExcel = QStringLiteral(" order by moneda,an,luna,partener_grup,partener,data_doc,nr_doc");
    // The left join keeps partners that have no conversion row. It would repeat a document for a
    // partner with two such rows, so partener_conversie has to hold at most one for each
    // partener_vechi. The print is sorted by account and partner, while the workbook places the
    // conversion group ahead of the partner.
    ListCode lun = fneincCode("CLFNeincLunD", kMonthDs, "view_doc_com_rest", kMonth, G1,
                              QStringLiteral(" order by conts_doc,conta_doc,moneda,an,luna,partener,data_doc,nr_doc"),
                              "Rv_FNeincLunD", true, "FNeincLunD");
    v.push_back(exportAs(lun, {}, oMonthExcel));
    // Its group chooser offers the conversion groups.
    ListCode grup = fneincCode("CLFNeincGrup", kMonthDs, "view_doc_com_rest", kMonth, G1,
                               QStringLiteral(" order by moneda,an,luna,partener_grup,data_doc,nr_doc"),
                               "Rv_FNeincLunD", true, "FNeincGrup");
    v.push_back(exportAs(grup, {}, oMonthExcel));

    // ---------------------------------------------------------------- by agent
    const auto agent = [&](const char* raport, const char* order, const char* project, const char* layout) {
        // The agent lists share dataset, select and filter, and differ in order, project and
        // layout. They are built with the agent builder and offer no partner choosers.
        ListCode c = fneincCode(raport, kRest, "view_doc_com_rest", kPlain, G1, QString::fromLatin1(order), project,
                                false, layout);
        c.builder = Builder::Agent;
        c.partnerChoosers = false;
        return c;
    };
    v.push_back(agent("CLFNeincCsDataFactD", " order by  moneda, comisionar,partener,data_doc,nr_doc",
                      "Rv_FNeincCsDataFactD", "FNeincCsDataFactD"));
    v.push_back(agent("CLFNeincCsCliD", " order by  moneda, comisionar, partener, data_doc,nr_doc", "Rv_FNeincCsCliD",
                      "FNeincCsCliD"));
    // The print is sorted by comisionar_default and the workbook by comisionar, so the same
    // documents may come in a different sequence in the two.
    ListCode cdCs = agent("CLFNeincCdCsCliD", " order by  moneda, comisionar_default, partener, data_doc,nr_doc",
                          "Rv_FNeincCsCliD", "FNeincCdCsCliD");
    v.push_back(exportAs(cdCs, {}, QStringLiteral(" order by  moneda, comisionar, partener, data_doc,nr_doc")));
    v.push_back(agent("CLFNeincCsCliC", " order by  moneda, comisionar, partener, data_doc,nr_doc", "Rv_FNeincCsCliC",
                      "FNeincCsCliC"));
    v.push_back(agent("CLFNeincCsGrFactCliC", " order by  moneda, comisionar, gr_doc , partener ",
                      "Rv_FNeincCsGrFactCliC", "FNeincCsGrFactCliC"));

    // ---------------------------------------------------------------- by place, order and document group
    v.push_back(fneincCode(
        "CLFNeincDestComD", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select view_doc_com_rest.*,coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0) as rest_mon_com_fara_gar from view_doc_com_rest)"),
        G1, QStringLiteral(" order by  moneda, loc, com_int, partener, data_doc, nr_doc "), "Rv_FNeincDestComD", false,
        "FNeincDestComD"));
    // Today's remainders beside the expected collections.
    v.push_back(fneincCode(
        "CLFNeincValCliC", QStringLiteral("dsSum_view_doc_com_rest"), "view_doc_com_rest_curent_cu_previz",
        QStringLiteral(
            R"(select moneda,partener,sum(val_mon) as tot_val_mon,sum(rest_mon_com) as tot_rest_mon_com from view_doc_com_rest_curent_cu_previz)"),
        G1, QStringLiteral(" group by moneda,partener order by moneda,sum(rest_mon_com) desc "), "Rv_FNeincValCliC",
        false, "FNeincValCliC"));
    // Shares its project with CLFNeincLocD below; the two differ in the layout and in the second
    // sort column, magazie_sursa here and loc there.
    v.push_back(fneincCode("CLFNeincGestD", kRest, "view_doc_com_rest", kPlain, G1,
                           QStringLiteral(" order by moneda,magazie_sursa,partener,data_scadenta,nr_doc "),
                           "Rv_FNeincGestD", false, "FNeincGestD"));
    v.push_back(fneincCode("CLFNeincLocD", kRest, "view_doc_com_rest", kPlain, G1,
                           QStringLiteral(" order by moneda,loc,partener,data_scadenta,nr_doc "), "Rv_FNeincGestD",
                           false, "FNeincLocD"));
    // An invoice of 100 with 120 collected has -20 left and is listed. A document whose own value
    // is negative is left out, since its negative remainder is no overpayment.
    v.push_back(fneincCode("CLFNeincSupraincasD", kRest, "view_doc_com_rest", kPlain, F5,
                           QStringLiteral(" order by moneda,partener,data_scadenta,nr_doc"), "Rv_FNeincSupraincasD",
                           false, "FNeincSupraincasD"));
    v.push_back(fneincCode("CLFNeincCliDestComD", kRest, "view_doc_com_rest", kPlain, G1,
                           QStringLiteral(" order by moneda,partener,loc,com_int,nr_doc"), "Rv_FNeincCliDestComD",
                           false, "FNeincCliDestComD"));
    v.push_back(fneincCode("CLFNeincComCliD", kRest, "view_doc_com_rest", kPlain, G1,
                           QStringLiteral(" order by  moneda,partener,com_int,nr_doc"), "Rv_FNeincComCliD", false,
                           "FNeincComCliD"));
    v.push_back(fneincCode("CLFNeincDestGrClComD", kRest, "view_doc_com_rest", kPlain, G1,
                           QStringLiteral(" order by  moneda,loc, gr_partener, com_int, partener, data_doc, nr_doc"),
                           "Rv_FNeincDestGrCliComD", false, "FNeincDestGrCliComD"));
    // The totals in the order the database gives them.
    v.push_back(fneincCode(
        "CLFNeincGrFactC", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select moneda,gr_doc, sum(coalesce(rest_mon_com,0)) as rest_mon_com,sum(coalesce(rest_mon_com_gar,0)) as rest_mon_com_gar,data_sf,data_sf_f from view_doc_com_rest)"),
        G0, QStringLiteral(" group by moneda,gr_doc,data_sf,data_sf_f"), "Rv_FNeincGrFactC", false, "FNeincGrFactC"));
    // G1 drops small remainders before the sum: two documents with 0.40 left each give no row at
    // all. CLFNeincGrFactC above is filtered by G0 and counts them, so the totals of the two lists
    // may differ by such amounts.
    v.push_back(fneincCode(
        "CLFNeincGrFactCliC", kRest, "view_doc_com_rest",
        QStringLiteral(
            R"(select moneda,gr_doc, partener,sum(coalesce(rest_mon_com,0)) as rest_mon_com, sum(coalesce(val_mon,0)) as val_mon,data_sf,data_sf_f from view_doc_com_rest)"),
        G1, QStringLiteral(" group by moneda,gr_doc,partener,data_sf,data_sf_f order by moneda,gr_doc,partener"),
        "Rv_FNeincGrFactCliC", false, "FNeincGrFactCliC"));

    // ---------------------------------------------------------------- statements
    // The dates of the statements: documents and collections up to the end
    // date, the advances too.
    const auto statementDates = [](const QDate& start, const QDate& end, const QDate& today) {
        // The first picker gives the second date, and the other picker the fourth and the last.
        // sameEndDates keeps the two pickers equal, so a statement has a single end date for all
        // three.
        return ListPeriod{today, start, today, end, today, end};
    };
    // The fragments have to be joined in this sequence: the columns, the band text, then the tail
    // with its from clause. The band is part of the order and splits each currency of a partner
    // into late and not yet due.
    ListCode notice = fneincCode("CLNotificareSold", QStringLiteral("ViewDocComRest"), "view_doc_com_rest_cu_avans",
                                 kNoticeColumns + kNoticeIntirz + kNoticeTail, kNoticeWhere,
                                 kNoticeGroup + QStringLiteral(" order by partener,moneda,intirz,data_doc,nr_doc"),
                                 "Rv_FNeincCliD", false, "CLNotificareSold");
    // The workbook leaves out the band text, so its order must leave it out too; otherwise it
    // would sort by a column that the select does not have.
    exportAs(notice, kNoticeColumns + kNoticeTail,
             kNoticeGroup + QStringLiteral(" order by partener,moneda,data_doc,nr_doc"), kNoticeWhere);
    notice.dataList = statementDates;
    notice.check = sameEndDates;
    notice.chooseLayout = templateOf("ExtrasCLD");
    v.push_back(notice);

    ListCode confirm = fneincCode("CLExtrConfirmSold", kRest, "view_doc_com_rest_cu_avans", kConfirm, kConfirmWhere,
                                  kConfirmOrder, "Rv_FNeincCliD", false, "ExtrConfirmSold");
    // A second name for the same row, so both codes run the same list with the same checks.
    confirm.codes << QStringLiteral("ExtrConfirmSold");
    confirm.dataList = statementDates;
    confirm.check = sameEndDates;
    confirm.chooseLayout = templateOf("ExtrasCLD");
    // The workbook's chooser offers the customers only.
    confirm.exportPartnerFilter = QStringLiteral("da_nu_client");
    v.push_back(confirm);

    // The printed filter has no lower limit, so a partner whose documents cancel out still gets a
    // row with a total of 0. The view's columns are qualified by its name where the joined
    // partener table has one of the same name.
    ListCode confirmC = fneincCode(
        "CLExtrConfirmSoldC", kRest, "view_doc_com_rest_cu_avans",
        QStringLiteral(
            R"( select view_doc_com_rest_cu_avans.partener,view_doc_com_rest_cu_avans.moneda,data_sf, sum(rest_mon_com) as rest_mon_com,sum(rest_mon_com_fara_previz) as rest_mon_com_fara_previz from view_doc_com_rest_cu_avans join partener on view_doc_com_rest_cu_avans.partener=partener.partener )"),
        QStringLiteral(R"( where case when urm_incasare then true end and partener.da_nu_persoana_juridica )"),
        QStringLiteral("group by view_doc_com_rest_cu_avans.partener,view_doc_com_rest_cu_avans.moneda,data_sf order "
                       "by view_doc_com_rest_cu_avans.partener,view_doc_com_rest_cu_avans.moneda,data_sf"),
        "Rv_FNeincCliD", false, "ExtrConfirmSoldC");
    // Totals for the legal persons on paper; every partner's documents in
    // the workbook.
    exportAs(
        confirmC,
        QStringLiteral(
            R"(select moneda,nr_doc,data_doc,partener,val_mon,rest_mon_com,rest_mon_com_fara_previz,nr_zile_scadenta_intirz,data_sf,data_sf_f,data_scadenta,  coalesce(rest_mon_com_gar,0) as rest_mon_com_gar,coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0) as rest_mon_com_fara_gar from view_doc_com_rest_cu_avans)"),
        kConfirmOrder, kConfirmWhere);
    confirmC.dataList = statementDates;
    confirmC.check = sameEndDates;
    confirmC.chooseLayout = templateOf("ExtrasCLC");
    v.push_back(confirmC);

    // The statement with the year's opening balance and the turnover up to
    // the end of the month of the first date.
    ListCode rulaje = fneincCode("CLExtrConfirmSoldC_R", QStringLiteral("dsview_partener_bal"), "view_partener_bal",
                                 QStringLiteral(R"(select * from view_partener_bal)"), kPartnerBalWhere,
                                 QStringLiteral(" order by partener, moneda, data_sortare , nr_sortare"),
                                 "Rv_FNeincCliD", false, "ExtrConfSoldC_Rulaje");
    // For a first date of 15 March the dates are today, 31 December of the year before, today, 31
    // December again, 1 January and 31 March. The day chosen inside the month makes no difference.
    // The second picker is ignored, as the check requires it to equal the first.
    rulaje.dataList = [](const QDate& start, const QDate&, const QDate& today) {
        const QDate yearStart(start.year(), 1, 1);
        const QDate monthEnd(start.year(), start.month(), start.daysInMonth());
        return ListPeriod{today, yearStart.addDays(-1), today, yearStart.addDays(-1), yearStart, monthEnd};
    };
    // The workbook: the totals per partner, without a chooser.
    exportAs(
        rulaje,
        QStringLiteral(
            R"(select moneda,partener, sum(sold_initial) as sold_initial,sum(val_mon) as val_mon,sum(incasare) as incasare,sum(sold_final) as sold_final from view_partener_bal)"),
        QStringLiteral(" group by moneda,partener order by moneda,partener"), kPartnerBalWhere);
    // The totals are read through a dataset of their own, set after exportAs because that call
    // replaces exportSql. The period builder is chosen for the workbook alone; the print keeps the
    // row's usual one.
    rulaje.exportSql.dataset = QStringLiteral("dsview_partener_bal_c");
    rulaje.exportBuilder = Builder::Period;
    rulaje.check = sameEndDates;
    rulaje.chooseLayout = templateOf("ExtrasCLC_R");
    v.push_back(rulaje);

    // ---------------------------------------------------------------- producer split and bank ageing
    for (const auto& [raport, ds, layout] :
         {std::tuple{"CLFNeincCliDProd", "dsdoc_com_rest_prod", "FNeincCliDProd"},
          std::tuple{"CLFNeincCliCProd", "dsdoc_com_rest_prod_sum", "FNeincCliCProd"}}) {
        // Select, filter and order are empty because the SQL is stored in describe() under the
        // dataset's name. Both stored texts use the same two parameters, so one fill function
        // serves the pair.
        ListCode prod = fneincCode(raport, QString::fromLatin1(ds), "", {}, {}, {}, "Rv_FNeincCliD", false, layout);
        prod.builder = Builder::Plain;
        prod.fill = fillForProducer;
        prod.partnerChoosers = false;
        v.push_back(prod);
    }
    // The stored select puts each revalued remainder in one band by its age: 49 days goes in the
    // first, 50 and 90 in the second, 91 in the third. The other two columns hold 0, so the three
    // bands add up to the whole. Nothing is built from this row; fillBankList writes the dates and
    // opens the dataset.
    ListCode banci = fneincCode("CLCreanteBanci", QStringLiteral("dscreante_banci"), "", {}, {}, {}, "Rv_CreanteBanci",
                                false, "CLCreanteBanci");
    banci.builder = Builder::Plain;
    banci.fill = fillBankList;
    banci.partnerChoosers = false;
    v.push_back(banci);
    return v;
}

} // namespace

// Decides for which codes formShow() shows the account box. The chooser itself is attached in
// fneincCodes() through withAccount, so a new code that offers accounts needs both places. The set
// is built on first use and lives as long as the program, so the reference stays valid.
const QSet<QString>& TfrmListClienti_FNeinc::accountCodes()
{
    static const QSet<QString> fneincCodes{"CLFNeincGar", "CLGarNeinc", "CLFNeincFaraGar", "CLFNeincCliDCont",
                                           "CLFNeincCliCCont"};
    return fneincCodes;
}

// Collects what holds for the form as a whole; the rows from fneincCodes() override parts of it,
// such as the project or the date rule. Being static and free of any form, it can run before the
// base class is constructed, and the constructor depends on that.
ListFormDescription TfrmListClienti_FNeinc::describe()
{
    ListFormDescription d;
    d.className = QStringLiteral("TfrmListClienti_FNeinc");
    d.objectName = QStringLiteral("frmListClienti_FNeinc");
    d.caption = QStringLiteral("frmListClienti_FNeinc");
    d.project = QStringLiteral("Rv_FNeincCliD");
    d.twoEndDates = true;
    d.startCaption = QStringLiteral("Data Sfarsit Document");
    d.endCaption = QStringLiteral("Data Sfarsit Document Financiar");
    d.period = listbase::PeriodPolicy::CatalogueEndOnce;
    // The documents up to the first date, what settled them up to the
    // second; today for the rest.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        // The first picker is the second date and the other picker the fourth. A row with no
        // dataList of its own follows this rule.
        return ListPeriod{today, start, today, end, today, today};
    };
    // Every partner may be chosen, customer or not.
    d.partnerFilter = QStringLiteral("true");
    // Pairs each dataset with the connection name its layouts use. A dataset added to a printed
    // row needs an entry here. dsview_partener_bal_c has none because it feeds a workbook and no
    // layout.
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
    // Holds the full SQL of the datasets whose rows use the plain builder. The keys must equal the
    // dataset names in those rows, since that is how the fill functions get a dataset with a
    // select to open.
    d.storedSql = {
        {QStringLiteral("dsdoc_com_rest_prod"), producerSql()},
        {QStringLiteral("dsdoc_com_rest_prod_sum"), producerSumSql()},
        {QStringLiteral("dscreante_banci"), kCreanteBanci},
    };
    d.codes = fneincCodes();
    return d;
}

// The base constructor takes the description first, and the body then changes the captions of the
// boxes it inherits. The account box has this form as its parent, which deletes it, and it starts
// hidden because the code to run is not examined until formShow().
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
    // The base goes first, so that the dates set further down for two of the codes are the ones
    // that remain.
    listbase::TListForm::formShow();
    const QString raport = listbase::currentCatalogueRow().raport;
    setBoxShown(ChCont, accountCodes().contains(raport));
    const QDate today = ui::clock().today();
    // The bank list is of the month just closed.
    if (raport == QLatin1String("CLCreanteBanci")) {
        // The day before the first of this month: in the middle of March it gives the last day of
        // February, in January 31 December of the year before. Both pickers get it.
        const QDate end = QDate(today.year(), today.month(), 1).addDays(-1);
        cxDateEdit1->setDate(end);
        cxDateEdit2->setDate(end);
    }
    // The list with the expected collections is of today.
    const bool today_ = raport == QLatin1String("CLFNeincValCliC");
    // Sets the visibility both ways, so the pickers come back when the form is next shown for
    // another code.
    for (QWidget* w : std::initializer_list<QWidget*>{cxDateEdit1, cxDateEdit2, Label1, Label2})
        w->setVisible(!today_);
    if (today_) {
        // The pickers are hidden but still feed the date rule, so they are set to today and not
        // left on an earlier choice the user could no longer see.
        cxDateEdit1->setDate(today);
        cxDateEdit2->setDate(today);
    }
}

} // namespace yrk::suite_lists
