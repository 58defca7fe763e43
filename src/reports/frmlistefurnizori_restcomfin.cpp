/*
 * Lists what is still owed to suppliers at a commercial and a financial end date, together with
 * balance confirmations and supplier lists. restComFinCodes builds one row of statements per
 * report code, departures() holds what a row cannot express, and describe() gives the table to the
 * listbase frame. On a run, runCode checks the dates, opens the signature lines, adjusts a copy of
 * the row and sends it to a special export, a template print or the frame's own path. The
 * statements name no dates in their conditions, so the period has to be set before a view is read.
 */
#include "reports/frmlistefurnizori_restcomfin.h"

#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/globals.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace yrk::reports {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListPeriod;
using listbase::ListSql;
using listbase::WhereKind;

namespace {

const QString kProject = QStringLiteral("ListeFurnizori_RestComFin");
// Stands for a date not filled in. It is also the editors' minimum date, and formShow and
// datesFilled compare against it, so all three uses must keep the same value.
const QDate kEmpty(1900, 1, 1);

// The document type is followed for payment; its rest is not nil.
const QString kP = QStringLiteral(R"(where case when urm_plata then true end )");
// A null rest_mon_com fails the comparison just as a zero does, so documents without a computed
// rest stay out of the list.
const QString kPRest = QStringLiteral(R"(where case when urm_plata then true end  and rest_mon_com <> 0 )");
// Nulls count as 0 and differences up to 0.1 are ignored. A rest of 150 with 100 of guarantee
// leaves 50 and is listed; 100.05 with 100 leaves 0.05 and is not.
const QString kPFaraGar = QStringLiteral(
    R"(where case when urm_plata then true end  and abs(coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0)) >0.1 )");

const QString kS0 = QStringLiteral(
    R"(select view_doc_com_rest.*,coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0) as rest_mon_com_fara_gar from view_doc_com_rest )");
// The converted columns come first: they carry the view's names, and a
// column is found by its first occurrence. A document's value and rest in
// Lei are the books' (val_lei_contabil, rest_lei_contabil: each line rounded).
const QString kLeiCols = QStringLiteral(
    R"(select val_lei_contabil as val_mon,val_mon_gar*curs as val_mon_gar,val_mon_fara_gar*curs as val_mon_fara_gar,rest_lei_contabil as rest_mon_com,rest_mon_com_gar*curs as rest_mon_com_gar,)");
const QString kS1 =
    kLeiCols
    + QStringLiteral(
        R"(coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0) as rest_mon_com_fara_gar,view_doc_com_rest.* from view_doc_com_rest )");
// Inside the expressions rest_mon_com and val_mon_gar are the view's own columns, not the
// converted aliases selected before them, so the rate is applied once. A rest of 100 with a
// guarantee value of 40 at a rate of 5 gives 300.
const QString kS2 =
    kLeiCols
    + QStringLiteral(
        R"((coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0))*curs as rest_mon_com_fara_gar,view_doc_com_rest.* from view_doc_com_rest )");
// Differs from kS2 in what it takes off: the guarantee still owed (rest_mon_com_gar) instead of
// the guarantee's value (val_mon_gar). With 30 of a guarantee of 40 still owed, a rest of 100
// gives 70 here and 60 there, before the rate.
const QString kS3 =
    kLeiCols
    + QStringLiteral(
        R"((coalesce(rest_mon_com,0)-coalesce(rest_mon_com_gar,0))*curs as rest_mon_com_fara_gar,view_doc_com_rest.* from view_doc_com_rest )");
// Only foreign currency is revalued; rows in Lei get null, which keeps them out of any sum of the
// column. A rest of 100 at a month-end rate of 4.9763 gives 497.63.
const QString kRV = QStringLiteral(
    R"(select view_doc_com_rest_ps.*,cast(case when moneda<>'Lei' then coalesce(rest_mon_com,0)*curs_sf_luna else null end as numeric(18,2)) as rest_reevaluat from view_doc_com_rest_ps )");
const QString kPs = QStringLiteral(R"(select * from view_doc_com_rest_ps )");
const QString kAvans = QStringLiteral(
    R"(select view_doc_com_rest_cu_avans.*,coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0) as rest_mon_com_fara_gar from view_doc_com_rest_cu_avans )");

// The guarantee split: the documents' own debt on their accounts and the
// guarantees still owed on the guarantee accounts, as one list. The
// centralised account list dates the guarantees by their document.
QString su(bool guaranteeDatedByDocument)
{
    // Both variants end under the same column name. A union matches columns by position and takes
    // its names from the first select, so these two must stay in the places of
    // nr_zile_scadenta_intirz and data_scadenta there.
    const QString days = guaranteeDatedByDocument
                             ? QStringLiteral("nr_zile_scadenta_intirz")
                             : QStringLiteral("nr_zile_scadenta_gar_intirz as nr_zile_scadenta_intirz");
    const QString due = guaranteeDatedByDocument ? QStringLiteral("data_scadenta")
                                                 : QStringLiteral("data_scadenta_gar as data_scadenta");
    // A rest of 1000 that includes 100 of guarantee becomes 900 on conts_doc and 100 on conts_gar,
    // so the total is unchanged. The guarantee accounts are renamed to conts_doc and conta_doc,
    // which lets the outer where and the account filter treat both halves alike. When the whole
    // rest is guarantee the first half yields 0, and the outer test on rest_mon_com drops that
    // row.
    return QStringLiteral(
               R"(select * from (select conts_doc,conta_doc,moneda,curs_reevaluare,curs_sf_luna,partener,nr_doc,tip_doc,data_doc,val_mon-coalesce(val_mon_gar,0) as val_mon,rest_mon_com-coalesce(rest_mon_com_gar,0) as rest_mon_com,nr_zile_scadenta_intirz,data_scadenta,cast(case when moneda<>'Lei' then (rest_mon_com-coalesce(rest_mon_com_gar,0))*curs_sf_luna else null end as numeric(18,2)) as rest_reevaluat,coalesce(rest_mon_com-coalesce(rest_mon_com_gar,0),0) as rest_mon_com_fara_gar,data_sf_f,data_sf,urm_incasare,urm_plata from view_doc_com_rest where case when urm_plata then true end and rest_mon_com <> 0 )"
               R"(union all select conts_gar as conts_doc,conta_gar as conta_doc,moneda,curs_reevaluare,curs_sf_luna,partener,nr_doc,tip_doc,data_doc,coalesce(val_mon_gar,0) as val_mon,coalesce(rest_mon_com_gar,0) as rest_mon_com,%1,%2,cast(case when moneda<>'Lei' then coalesce(rest_mon_com_gar,0)*curs_sf_luna else null end as numeric(18,2)) as rest_reevaluat,coalesce(rest_mon_com-coalesce(rest_mon_com_gar,0),0) as rest_mon_com_fara_gar,data_sf_f,data_sf,urm_incasare,urm_plata from view_doc_com_rest where case when urm_plata then true end and coalesce(rest_mon_com_gar,0) <> 0) as a )")
        .arg(days, due);
}

const char* const kOrderDoc = "order by moneda,partener,data_doc,tip_doc,nr_doc";
const char* const kOrderCont = "order by moneda,conts_doc,conta_doc,partener,data_doc,tip_doc,nr_doc";
const char* const kOrderPer = "order by moneda,per_scad,partener,data_doc,tip_doc,nr_doc";

const QString kBalWhere = QStringLiteral(R"(where case when urm_plata then true else false end )");
// The converted columns stand before view_partener_bal.* for the same reason as in kLeiCols: the
// first column of a name is the one found. Moving the star to the front would bring the
// unconverted amounts back.
const QString kBalLei = QStringLiteral(
    R"(select view_partener_bal.sold_initial*view_partener_bal.curs as sold_initial,view_partener_bal.sold_final*view_partener_bal.curs as sold_final,view_partener_bal.val_mon*view_partener_bal.curs as val_mon,view_partener_bal.incasare*view_partener_bal.curs as incasare,view_partener_bal.plata*view_partener_bal.curs as plata,view_partener_bal.val_fin_initial*view_partener_bal.curs as val_fin_initial,view_partener_bal.* from view_partener_bal )");
const QString kBalLeiOrder = QStringLiteral("order by moneda,partener,data_sortare,nr_sortare,data_doc,tip_doc,nr_doc");

const QString kConfirmationWithTurnover = QStringLiteral("FZExtrConfirmSoldC_R");

// What a code does beyond its row of the frame's table.
struct Departure {
    // Replaces the row's whole where, anything appended to it included. An empty text means the
    // row's own where is kept.
    QString leiWhere;                 // the lei variant's own where
    std::optional<ListSql> leiExport; // the lei variant's own export
    QString templateKind;             // printed through a print template of this kind
    QString defaultLayout;            // ... or this layout when there is none
    QString defaultLeiLayout;
};

// Built once, on the first call. Callers read it with value(), which returns an empty Departure
// for a code that has no entry, so a missing code simply follows its table row.
const QHash<QString, Departure>& departures()
{
    static const QHash<QString, Departure> d = [] {
        QHash<QString, Departure> h;
        const QString pRestGar =
            QStringLiteral(R"(where case when urm_plata then true end  and rest_mon_com_gar <> 0 )");
        // In Lei any guarantee rest other than 0 is listed, while the table row asks for more than
        // 0.1: a rest of 0.05 shows up only in the Lei variant.
        h[QStringLiteral("FZFNeplGarD")].leiWhere = pRestGar;
        for (const char* c : {"FZFNeplFurnFaraGarD", "FZFNeplGrFactD", "FZFNeplGrFactC"})
            h[QString::fromLatin1(c)].leiWhere = kPRest;
        h[QStringLiteral("FZFNeplContFurnC")].leiExport = ListSql{
            QStringLiteral(
                R"(select conts_doc,conta_doc,moneda,curs,partener,nr_doc,data_doc,val_mon*curs_reevaluare as val_mon,rest_mon_com*curs_reevaluare as rest_mon_com,curs_reevaluare,data_scadenta,data_sf,data_sf_f from view_doc_com_rest )"),
            QString::fromLatin1(kOrderCont),
            {},
            {}};
        h[QStringLiteral("FZExtrConfirmSold")].templateKind = QStringLiteral("Extr_CS_F");
        h[QStringLiteral("FZExtrConfirmSold")].defaultLayout = QStringLiteral("FExtrConfirmSold");
        h[QStringLiteral("FZExtrConfirmSoldC")].templateKind = QStringLiteral("Extr_CSC_F");
        h[QStringLiteral("FZExtrConfirmSoldC")].defaultLayout = QStringLiteral("FZExtrConfirmSoldC");
        Departure& r = h[kConfirmationWithTurnover];
        r.templateKind = QStringLiteral("Extr_CSC_F_R");
        r.defaultLayout = QStringLiteral("FZExtrConfSoldC_Rulaje");
        r.defaultLeiLayout = QStringLiteral("ExtrConfSoldC_Rulaje");
        return h;
    }();
    return d;
}

// The period of the lists that read the advances up to the financial end.
ListPeriod withAdvances(const QDate& commercial, const QDate& financial, const QDate& today)
{
    // Unlike the form's usual period, the sixth value is the financial end instead of today, so
    // that the advances stop at the same day as the payments.
    return ListPeriod{today, commercial, today, financial, today, financial};
}

// The confirmation with the year's turnover: the rests at the end of the
// year before, the turnover from 1 January to the end of the end date's
// month.
ListPeriod yearTurnover(const QDate&, const QDate& end, const QDate& today)
{
    // For an end date of 15.05.2024 this gives 31.12.2023 for the rests and 01.01.2024 to
    // 31.05.2024 for the turnover. Starting from the first of the month keeps addMonths from
    // shortening the day, and in December it steps into January and back to the 31st. The
    // commercial date is ignored, which is why runConfirmationWithTurnover insists on equal dates.
    const QDate yearBefore(end.year() - 1, 12, 31);
    const QDate monthEnd = QDate(end.year(), end.month(), 1).addMonths(1).addDays(-1);
    return ListPeriod{today, yearBefore, today, yearBefore, QDate(end.year(), 1, 1), monthEnd};
}

// Rows are added first and a last pass gives their statements separate datasets, so dataset names
// set while adding are only base names. A row added after that pass would share its dataset with
// others and miss the signature lines.
std::vector<ListCode> restComFinCodes()
{
    std::vector<ListCode> t;
    // The reference returned points into t and is valid until the next add, since push_back may
    // move the rows. Each row is therefore completed, with lei, own and its export kind, before
    // the following one is added.
    const auto add = [&t](const char* code, const char* dataset, const QString& select, const QString& where,
                          const char* order, bool besideProgram = false, const char* layout = "") -> ListCode& {
        ListCode c;
        c.codes = QStringList{QString::fromLatin1(code)};
        c.dataset = QString::fromLatin1(dataset);
        c.normal = ListSql{select, QString::fromLatin1(order), {}, {}};
        c.where = WhereKind::Fixed;
        c.fixedWhere = where;
        c.layout = QString::fromLatin1(layout);
        if (besideProgram) {
            c.project = kProject;
            c.projectBesideProgram = true;
        }
        t.push_back(std::move(c));
        return t.back();
    };
    const auto lei = [](ListCode& c, const QString& select, const char* order = nullptr) {
        // Without an order of its own the Lei variant copies the normal one, so normal must
        // already be filled. For grouped rows that copied text also holds the group by.
        c.lei = ListSql{select, order ? QString::fromLatin1(order) : c.normal.order, {}, {}};
    };
    const auto own = [](ListCode& c, const QString& select, const char* order, const char* dataset = "") {
        // The export has its own select and order but reuses the row's fixed where, so print and
        // export keep the same condition unless runCode changes it.
        c.exportKind = ExportKind::Own;
        c.exportSql = ListSql{select, QString::fromLatin1(order), {}, QString::fromLatin1(dataset)};
        c.exportWhere = WhereKind::Fixed;
    };
    const char* rest = "dsview_doc_com_rest";
    const char* ps = "dsview_doc_com_rest_ps";

    // Rests per document.
    ListCode& garD = add("FZFNeplFurnGarD", rest, kS0, kPRest, kOrderDoc);
    lei(garD, kS1);
    garD.exportKind = ExportKind::Same;
    lei(add("FZFNeplGarD", rest, kS0,
            QStringLiteral(R"(where case when urm_plata then true end  and abs(rest_mon_com_gar)> 0.1 )"), kOrderDoc),
        kS2);
    lei(add("FZFNeplFurnFaraGarD", rest, kS0, kPFaraGar, kOrderDoc), kS3);
    for (const char* c : {"FZFNeplGrFactD", "FZFNeplGrFactC"})
        lei(add(c, rest, kS0, kPFaraGar, "order by moneda,gr_doc,partener,data_doc,tip_doc,nr_doc"), kS3);
    own(add("FZFNeplFurnD", rest, kS0, kPRest, kOrderDoc, true),
        QStringLiteral(
            R"(select conts_doc,conta_doc,moneda,curs,partener,nr_doc,tip_doc,data_doc,val_mon,rest_mon_com,coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0) as rest_mon_com_fara_gar,data_sf_f,data_sf from view_doc_com_rest )"),
        kOrderCont);
    add("FZFNeplFurnComD", rest, kS0, kPRest, "order by moneda,partener,com_int,data_doc,tip_doc,nr_doc");
    // The export keeps what the print keeps: the rests above half a unit.
    add("FZFNeplNrZileScD", rest, QStringLiteral(R"(select * from view_doc_com_rest )"),
        QStringLiteral(
            R"(where case when urm_plata then true end  and (abs(cast(rest_mon_com as numeric(18,2))) > 0.5) )"),
        "order by moneda,nr_zile_scadenta_intirz desc,partener,data_doc,tip_doc,nr_doc", true, "FZNeplNrZileScD")
        .exportKind = ExportKind::Same;
    // The print reads one row per document while the export sums them: rests of 100 and 250 to one
    // partner in one currency print as two documents and export as a single 350.
    own(add("FZFNeplValFurnC", rest, QStringLiteral(R"(select * from view_doc_com_rest )"), kPRest, kOrderDoc),
        QStringLiteral(R"(select moneda,partener,sum(rest_mon_com) as rest_mon_com from view_doc_com_rest_ps )"),
        "group by moneda,partener order by moneda,partener", ps);
    // The view carries the year and month of the document (an, luna).
    own(add("FZFNeplLunD", "dsview_doc_com_rest_l", kS0, kPRest, "order by moneda,an,luna,partener,data_doc"), kS0,
        "order by moneda,an,luna");

    // Account lists: the filter of the chosen accounts is added by the form.
    const QString pRestParen = QStringLiteral(R"(where (case when urm_plata then true end  and rest_mon_com <> 0) )");
    add("FZFNeplContFurnD", rest, su(false), pRestParen, kOrderCont, true).exportKind = ExportKind::Same;
    // The normal statement splits off the guarantees through su(true). The Lei variant and the
    // exports read view_doc_com_rest directly, so there a document stays one row under its own
    // account.
    ListCode& contC = add("FZFNeplContFurnC", rest, su(true), kPRest, kOrderCont, true);
    lei(contC,
        QStringLiteral(
            R"(select val_mon*curs_reevaluare as val_mon,rest_mon_com*curs_reevaluare as rest_mon_com,coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0) as rest_mon_com_fara_gar,view_doc_com_rest.* from view_doc_com_rest )"));
    own(contC,
        QStringLiteral(
            R"(select conts_doc,conta_doc,moneda,curs,partener,nr_doc,data_doc,val_mon,rest_mon_com,curs_reevaluare,data_sf,data_sf_f from view_doc_com_rest )"),
        kOrderCont);
    add("FZFNepl30Orizontal", "dsview_doc_com_rest_ps_oriz",
        QStringLiteral(R"(select * from view_doc_com_rest_ps_orizontal )"), kP, "order by conts_doc,conta_doc,partener",
        true, "FZNepl30Orizontal")
        .exportKind = ExportKind::Same;

    // Due-date bands.
    ListCode& dataEm =
        add("FZFNepl30DataEmD", ps, kPs, kPRest, "order by moneda,per_scad,data_doc,tip_doc,nr_doc,partener", true);
    lei(dataEm,
        QStringLiteral(
            R"(select moneda,curs,partener,nr_doc,data_doc,rest_lei_contabil as rest_mon_com,per_scad,data_scadenta,nr_zile_scadenta_intirz,data_sf,data_sf_f from view_doc_com_rest_ps )"));
    own(dataEm,
        QStringLiteral(
            R"(select moneda,curs,nr_doc,data_doc,partener,rest_mon_com,data_scadenta,nr_zile_scadenta_intirz,data_sf,data_sf_f from view_doc_com_rest_ps )"),
        "order by moneda,per_scad,data_doc,tip_doc,nr_doc,partener");
    const QString bandExport = QStringLiteral(
        R"(select moneda,curs,partener,nr_doc,data_doc,rest_mon_com,nr_zile_scadenta_intirz,data_sf,data_sf_f from view_doc_com_rest_ps )");
    ListCode& furnD = add("FZFNepl30FurnD", ps, kRV, kPRest, kOrderPer, true);
    // In lei the rest is already revalued: the layout's revalued column stays
    // empty.
    lei(furnD,
        QStringLiteral(
            R"(select moneda,curs,partener,nr_doc,data_doc,rest_mon_com*curs_reevaluare as rest_mon_com,per_scad,data_scadenta,nr_zile_scadenta_intirz,data_sf,data_sf_f,cast(null as numeric(18,2)) as rest_reevaluat from view_doc_com_rest_ps )"));
    own(furnD, bandExport, kOrderPer);
    ListCode& furnC = add("FZFNepl30FurnC", ps, kRV, kPRest, kOrderPer, true);
    lei(furnC,
        QStringLiteral(
            R"(select moneda,per_scad,partener,data_doc,tip_doc,nr_doc,nr_zile_scadenta_intirz,data_scadenta,data_sf,data_sf_f,rest_mon_com*curs_sf_luna as rest_mon_com from view_doc_com_rest_ps )"));
    own(furnC, bandExport, kOrderPer);
    // The grouping travels in the order text because it has to follow the where. Every selected
    // column that is not summed must be named in it, and as both the normal and the Lei select
    // return the same columns, one text serves both.
    const char* csOrder = "group by partener,moneda,per_scad,data_sf,data_sf_f order by partener,moneda,per_scad";
    ListCode& furnCS = add(
        "FZFNepl30FurnCS", ps,
        QStringLiteral(
            R"(select moneda,partener,per_scad,sum(rest_mon_com) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest_ps )"),
        kPRest, csOrder, true);
    lei(furnCS,
        QStringLiteral(
            R"(select moneda,partener,per_scad,sum(rest_lei_contabil) as rest_mon_com,data_sf,data_sf_f from view_doc_com_rest_ps )"));
    furnCS.exportKind = ExportKind::Same;
    add("FurnRestPlMScadFD2R4", ps, kPs, kPRest, kOrderPer, false, "FurnRestPlMScadFDR4").exportKind = ExportKind::Same;
    add("FZFNeplScadente", "dsview_doc_com_rest_scadente_prompt",
        QStringLiteral(R"(select * from view_doc_com_rest_scadente_prompt )"), kP, "order by moneda,partener", true)
        .exportKind = ExportKind::Same;

    // Advances and balance confirmations.
    ListCode& avD = add("FZFNeplFurnDAvans", rest, kAvans, kPRest, kOrderDoc, true);
    own(avD,
        QStringLiteral(
            R"(select conts_doc,conta_doc,moneda,curs,partener,nr_doc,tip_doc,data_doc,val_mon,rest_mon_com,coalesce(rest_mon_com,0)-coalesce(val_mon_gar,0) as rest_mon_com_fara_gar,com_int,data_sf_f,data_sf from view_doc_com_rest_cu_avans )"),
        kOrderDoc);
    ListCode& avC = add("FZFNeplFurnCAvans", rest, kAvans, kPRest, kOrderDoc, true);
    // Sums the documents per currency, account pair and partner, where the print reads them one by
    // one. The two date columns are in the group by only because they are selected.
    own(avC,
        QStringLiteral(
            R"(select conts_doc,conta_doc,moneda,partener,sum(val_mon) as val_mon,sum(rest_mon_com) as rest_mon_com,data_sf_f,data_sf from view_doc_com_rest_cu_avans )"),
        "group by moneda,conts_doc,conta_doc,partener,data_sf,data_sf_f order by moneda,partener");
    add("FZExtrConfirmSold", rest, kAvans, kPRest, kOrderDoc).exportKind = ExportKind::Same;
    ListCode& confC = add(
        "FZExtrConfirmSoldC", rest,
        QStringLiteral(
            R"(select partener,moneda,data_sf,sum(rest_mon_com) as rest_mon_com,sum(rest_mon_com_fara_previz) as rest_mon_com_fara_previz from view_doc_com_rest_cu_avans )"),
        kPRest, "group by partener,moneda,data_sf order by partener,moneda");
    confC.normal.view = QStringLiteral("view_doc_com_rest_cu_avans");
    confC.exportKind = ExportKind::Same;
    // Reaches the rows added so far: the two advance lists and the first two confirmations. It has
    // to stay above the confirmation with turnover, whose code also starts with FZExtr; run later,
    // it would overwrite yearTurnover.
    for (ListCode& c : t) {
        if (c.codes.first().contains(QLatin1String("Avans")) || c.codes.first().startsWith(QLatin1String("FZExtr")))
            c.dataList = withAdvances;
    }
    ListCode& confR =
        add("FZExtrConfirmSoldC_R", "dsview_partener_bal", QStringLiteral(R"(select * from view_partener_bal )"),
            kBalWhere, "order by partener,moneda,data_sortare,nr_sortare");
    confR.normal.view = QStringLiteral("view_partener_bal");
    confR.lei = ListSql{kBalLei, kBalLeiOrder, QStringLiteral("view_partener_bal"), {}};
    confR.dataList = yearTurnover;
    confR.exportKind = ExportKind::Own;
    confR.exportSql = ListSql{
        QStringLiteral(
            R"(select moneda,partener,sum(sold_initial) as sold_initial,sum(val_mon) as val_mon,sum(incasare) as incasare,sum(sold_final) as sold_final from view_partener_bal )"),
        QStringLiteral("group by moneda,partener order by moneda,partener"),
        {},
        {}};

    // Supplier lists.
    ListCode& furnF = add("FurnF", "dsPartener", QStringLiteral(R"(select * from partener)"),
                          QStringLiteral(R"(where da_nu_furnizor)"), "order by partener");
    furnF.exportKind = ExportKind::Own; // the stored list, written by the form
    ListCode& furnYRK = add("FurnYRK", "dspartener_contact", QString(), QString(), "");
    // The select is left empty here and filled in by describe() with the stored statement, which
    // already has its own condition and order. That is why no where is added and the partner
    // choosers are off.
    furnYRK.where = WhereKind::None;
    furnYRK.builder = Builder::Plain;
    furnYRK.partnerChoosers = false;
    furnYRK.exportKind = ExportKind::Same;

    // A dataset keeps the fields of the statement it last ran: each
    // statement of a code reads into a dataset of its own, which reaches the
    // layout under the code's connection. The contact list keeps its one.
    for (ListCode& c : t) {
        c.opens << QStringLiteral("dsraport_semnaturi");
        if (c.builder == Builder::Plain)
            continue;
        // For FZFNeplFurnGarD this makes dsview_doc_com_rest_FZFNeplFurnGarD and, for Lei, the
        // same name ending in _lei; separate exports end in _xls. c.dataset itself keeps the base
        // name, because the data connection is looked up by it.
        const QString own = c.dataset + u'_' + c.codes.first();
        c.normal.dataset = own;
        if (c.lei)
            c.lei->dataset = own + QStringLiteral("_lei");
        if (c.exportKind == ExportKind::Own)
            c.exportSql.dataset = own + QStringLiteral("_xls");
    }
    return t;
}

// Doubles each apostrophe and wraps the text in a pair, so D'Or becomes 'D''Or'. An empty value
// gives a valid empty literal.
QString quoted(const QString& value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

// Chooses partners by the documents they appear on, not by the da_nu_furnizor flag that the
// printed FurnF uses, so the two can differ. The in condition returns a partner once however many
// documents it has.
const QString kStoredPartener = QStringLiteral(
    R"(select * from partener where partener in (select partener from doc where tip_doc in ('AVZ_F','FactFI','FactFE')) order by partener)");
// The left join keeps a supplier without contacts as one row with empty contact columns, and a
// supplier with two contacts appears twice. The contact's telephone and e-mail are renamed so they
// do not hide the partner's own.
const QString kStoredContact = QStringLiteral(
    R"(select p.partener,p.telefon,p.adresa,p.email_adr,c.persoana_contact,c.telefon as telefon_contact,c.functie,c.email_adr as email_adr_contact from partener p left join partener_contact c on c.partener = p.partener where p.da_nu_furnizor and not p.discontinued order by p.partener,c.persoana_contact)");

} // namespace

// One list decides both whether the account pickers are shown and filled and whether runCode
// applies their selection. A code added here needs conts_doc and conta_doc in each statement the
// filter reaches.
const QStringList& TfrmListeFurnizori_RestComFin::accountCodes()
{
    static const QStringList c{"FZFNeplContFurnD", "FZFNeplContFurnC", "FZFNepl30Orizontal"};
    return c;
}

// Returns text to append to an existing where, or nothing when no account is selected, which
// leaves the list unfiltered. 401 and 404 with analytic 01 give: and (conts_doc='401' or
// conts_doc='404' ) and ( conta_doc='01' ). The brackets matter: and binds tighter than or, so
// without them the second account would escape the other conditions.
QString TfrmListeFurnizori_RestComFin::accountFilter(const QStringList& synthetic, const QStringList& analytic)
{
    // The accounts are the user's data: quoted, so that an apostrophe in one
    // lists its rows instead of breaking the statement.
    QString w;
    if (!synthetic.isEmpty()) {
        w = QStringLiteral(" and ");
        for (int i = 0; i < synthetic.size(); ++i)
            w += (i == 0 ? QStringLiteral(" (conts_doc=") : QStringLiteral(" or conts_doc=")) + quoted(synthetic.at(i));
        w += QStringLiteral(" )");
    }
    if (!analytic.isEmpty()) {
        w += w.isEmpty() ? QStringLiteral(" and ( ") : QStringLiteral(" and (");
        for (int i = 0; i < analytic.size(); ++i)
            w += (i == 0 ? QStringLiteral(" conta_doc=") : QStringLiteral(" or conta_doc=")) + quoted(analytic.at(i));
        w += QStringLiteral(" )");
    }
    return w;
}

listbase::ListFormDescription TfrmListeFurnizori_RestComFin::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListeFurnizori_RestComFin");
    d.objectName = QStringLiteral("frmListeFurnizori_RestComFin");
    d.caption = QStringLiteral("Rest de plata furnizori");
    d.project = kProject;
    d.twoEndDates = true;
    d.startCaption = QStringLiteral("Data Sfarsit DocumentComercial");
    d.endCaption = QStringLiteral("Data Sfarsit Document Financiar");
    d.period = listbase::PeriodPolicy::CatalogueEndOnce;
    // The invoices up to the commercial end, the payments up to the
    // financial end; today where a list reads nothing.
    d.dataList = [](const QDate& commercial, const QDate& financial, const QDate& today) {
        return ListPeriod{today, commercial, today, financial, today, today};
    };
    d.connections = {{QStringLiteral("dsview_doc_com_rest"), QStringLiteral("RvDSCView_doc_com_rest")},
                     {QStringLiteral("dsview_doc_com_rest_ps"), QStringLiteral("RvDSCview_doc_com_rest_ps")},
                     {QStringLiteral("dsview_doc_com_rest_l"), QStringLiteral("RvDSCView_doc_com_rest_l")},
                     {QStringLiteral("dsview_doc_com_rest_ps_oriz"), QStringLiteral("RvDSCview_doc_com_rest_ps_oriz")},
                     {QStringLiteral("dsview_doc_com_rest_scadente_prompt"),
                      QStringLiteral("RvDSCview_doc_com_rest_scadente_prompt")},
                     {QStringLiteral("dsview_partener_bal"), QStringLiteral("RvDSCview_partener_bal1")},
                     {QStringLiteral("dsPartener"), QStringLiteral("RvDSCPartener")},
                     {QStringLiteral("dspartener_contact"), QStringLiteral("RvDSCpartener_contact")},
                     {QStringLiteral("dsraport_semnaturi"), QStringLiteral("RvDSCraport_semnatura")}};
    d.storedSql = {
        {QStringLiteral("dsPartener"), kStoredPartener},
        {QStringLiteral("dspartener_contact"), kStoredContact},
        {QStringLiteral("dsraport_semnaturi"),
         QStringLiteral(R"(select * from raport_semnatura where den_raport = :denumire_raport order by scv)")}};
    // The contact row comes back without a select; the loop below supplies it before the
    // description is used.
    d.codes = restComFinCodes();
    // The contact list is its stored statement.
    for (ListCode& c : d.codes)
        if (c.codes.first() == QLatin1String("FurnYRK"))
            c.normal.select = kStoredContact;
    return d;
}

TfrmListeFurnizori_RestComFin::TfrmListeFurnizori_RestComFin(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    dsraport_semnaturi = dataset(QStringLiteral("dsraport_semnaturi"));
    dsPartener = dataset(QStringLiteral("dsPartener"));
    dspartener_contact = dataset(QStringLiteral("dspartener_contact"));
    // Serves only the Lei export held in departures(), which runs outside the frame's table and so
    // has no dataset made for it by restComFinCodes.
    m_leiExport = new db::Dataset(core::dmYRK ? core::dmYRK->conYRK : nullptr, this);
    m_leiExport->setObjectName(QStringLiteral("dsview_doc_com_rest_lei_xls"));
    m_leiExport->setReadOnly(true);
    // An empty end date reads 01.01.1900.
    for (QDateEdit* e : {cxDateEdit1, cxDateEdit2}) {
        // Qt shows the special text only while the editor stands at its minimum, so minimum and
        // initial date must both be kEmpty for the field to look blank. The text is a space
        // because an empty one switches the feature off.
        e->setMinimumDate(kEmpty);
        e->setSpecialValueText(QStringLiteral(" "));
        e->setDate(kEmpty);
    }

    const auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setToolTip(QStringLiteral("Pt selectare multipla tineti apasat tasta CTRL"));
        l->setMaximumHeight(110);
        return l;
    };
    lblConts = new QLabel(QStringLiteral("Filtru Conts"), this);
    lblConts->setObjectName(QStringLiteral("lblConts"));
    lblConta = new QLabel(QStringLiteral("Filtru Conta"), this);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lstconts = list("lstconts");
    lstconta = list("lstconta");
    // The pickers are placed only when the frame's main layout is a vertical box; they go in as
    // its second entry, above whatever followed the first.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
        auto* accounts = new QGridLayout;
        accounts->addWidget(lblConts, 0, 0);
        accounts->addWidget(lblConta, 0, 1);
        accounts->addWidget(lstconts, 1, 0);
        accounts->addWidget(lstconta, 1, 1);
        main->insertLayout(1, accounts);
    }
    resize(420, 400);
}

void TfrmListeFurnizori_RestComFin::formShow()
{
    // The base runs first, so any date it fills in is kept and only editors still empty afterwards
    // trigger the default below.
    TListForm::formShow();
    // A date left empty takes the catalogue's period end, in both editors.
    if (cxDateEdit1->date() == kEmpty || cxDateEdit2->date() == kEmpty) {
        if (listbase::ReportContext* ctx = listbase::reportContext(); ctx && ctx->dsPerioada()) {
            db::Dataset* p = ctx->dsPerioada();
            p->requery();
            // With no period row the editors stay empty, and datesFilled then stops the run with a
            // message. When just one date is missing, the filled one is overwritten too, so both
            // end on the same day.
            if (!p->isEmpty()) {
                const QDate end = p->value(QStringLiteral("data_end")).toDate();
                cxDateEdit1->setDate(end);
                cxDateEdit2->setDate(end);
            }
            p->close();
        }
    }
    const bool accounts = accountCodes().contains(listbase::currentCatalogueRow().raport);
    for (QWidget* w : {static_cast<QWidget*>(lblConts), static_cast<QWidget*>(lblConta),
                       static_cast<QWidget*>(lstconts), static_cast<QWidget*>(lstconta)})
        w->setVisible(accounts);
    if (accounts)
        fillAccounts();
}

void TfrmListeFurnizori_RestComFin::fillAccounts()
{
    // Needs the data module and its connection: unlike the constructor, this does not check for
    // null. It is called from formShow for the account codes only, so other lists skip these
    // queries.
    db::Connection& c = *core::dmYRK->conYRK;
    // An account that is both a document and a guarantee account is offered
    // twice: once for each.
    const db::Result conts = c.exec(QStringLiteral(
        R"(select * from (select distinct conts_doc as conts from doc where tip_doc in ('FactFI','FactFE') and conts_doc is not null) a union all select * from (select distinct conts_gar from doc where tip_doc in ('FactFI','FactFE') and conts_gar is not null) b)"));
    // Clearing first avoids double entries when the form is shown again; it also drops the earlier
    // selection.
    lstconts->clear();
    for (int i = 0; i < conts.rowCount(); ++i)
        lstconts->addItem(conts.text(i, 0));
    const db::Result conta = c.exec(QStringLiteral(
        R"(select distinct conta_doc as conta from doc where tip_doc in ('FactFI','FactFE') and conta_doc is not null order by conta_doc)"));
    lstconta->clear();
    for (int i = 0; i < conta.rowCount(); ++i)
        lstconta->addItem(conta.text(i, 0));
}

// Returns the texts in list order, not in the order they were clicked. An empty result means no
// filter to accountFilter.
QStringList TfrmListeFurnizori_RestComFin::selected(const QListWidget* list) const
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

bool TfrmListeFurnizori_RestComFin::datesFilled(const QString& code) const
{
    // The contact list reads no period.
    if (code == QLatin1String("FurnYRK"))
        return true;
    if (cxDateEdit1->date() != kEmpty && cxDateEdit2->date() != kEmpty)
        return true;
    ui::dialogs().information(QStringLiteral("Data de sfarsit trebuie completata..."));
    return false;
}

// The order of the branches matters: the Lei export of departures() comes first, then the
// confirmation with turnover, the stored supplier export and the template print. Whatever none of
// them takes goes to the frame with the adjusted copy of the row.
void TfrmListeFurnizori_RestComFin::runCode(const ListCode& table)
{
    const listbase::CatalogueRow row = listbase::currentCatalogueRow();
    // Stops before any dataset is opened, so a refused run leaves the earlier signature lines as
    // they were.
    if (!datesFilled(row.raport))
        return;
    // The layouts print the signature lines of the report's class.
    dsraport_semnaturi->close();
    dsraport_semnaturi->setParam(QStringLiteral("denumire_raport"), row.clasa);
    dsraport_semnaturi->open();

    const Departure d = departures().value(row.raport);
    // Working on a copy keeps the table row unchanged. Appending the account filter to the row
    // itself would pile up the selections of successive runs.
    ListCode code = table;
    if (accountCodes().contains(row.raport)) {
        code.fixedWhere += accountFilter(selected(lstconts), selected(lstconta));
    }
    // This replaces the where after the account filter was appended and would discard it. That
    // does not happen with the present codes, since no code in accountCodes() has a leiWhere; a
    // code with both would need them combined.
    if (lei() && !d.leiWhere.isEmpty())
        code.fixedWhere = d.leiWhere;
    // A ticked box counts only while it is shown on the form, so a tick left in a hidden box does
    // not turn a print into an export.
    const bool exporting = chbxls->isChecked() && chbxls->isVisibleTo(this) && code.exportKind != ExportKind::None;
    if (exporting && lei() && d.leiExport) {
        listbase::exportToWorkbook(
            this, m_leiExport,
            [&] { return build(code, *d.leiExport, whereFor(code, code.where), m_leiExport, code.exportDates); },
            lblexport);
        return;
    }
    // Must come before the template branch below: this code has a templateKind too, but it also
    // needs the check on equal dates and a different default layout in Lei.
    if (row.raport == kConfirmationWithTurnover) {
        runConfirmationWithTurnover(code);
        return;
    }
    if (exporting && row.raport == QLatin1String("FurnF")) {
        exportStoredSuppliers();
        return;
    }
    // Reached by the two plain confirmations when they print; their exports fall through to the
    // frame.
    if (!exporting && !d.templateKind.isEmpty()) {
        printThroughTemplate(code, d.templateKind, d.defaultLayout);
        return;
    }
    TListForm::runCode(code);
}

void TfrmListeFurnizori_RestComFin::printThroughTemplate(const ListCode& code, const QString& kind,
                                                         const QString& defaultLayout)
{
    // The template is chosen before the list is read: no other user's list
    // waits while the clerk picks it.
    const std::optional<QString> chosen = core::layoutByTemplateCount(kind, false, defaultLayout);
    // No layout chosen means the run ends here, before any statement is executed.
    if (!chosen)
        return;
    const QString layout = *chosen;
    // A row without a Lei statement prints its normal one even when Lei is selected, as
    // FZExtrConfirmSold does.
    const bool useLei = lei() && code.lei;
    const ListSql& sql = useLei ? *code.lei : code.normal;
    db::Dataset* ds = dataset(sql.dataset.isEmpty() ? code.dataset : sql.dataset);
    if (!build(code, sql, whereFor(code, code.where), ds, code.dates))
        return;
    reportRun().setParam(QStringLiteral("Rpt_filtrat"), core::gFiltrat);
    // The rows come from the statement's own dataset, but the connection is found through the
    // row's base name, so the layout meets the same connection whichever statement ran.
    reportRun().setDataConnection(connectionName(code.dataset), ds);
    runLayout(layout);
}

// Both end dates must be the same day; the period is the year's (see
// yearTurnover). The export offers no chooser.
void TfrmListeFurnizori_RestComFin::runConfirmationWithTurnover(const ListCode& code)
{
    if (cxDateEdit1->date() != cxDateEdit2->date()) {
        ui::dialogs().information(
            QStringLiteral("Data Sfarsit Document trebuie sa fie egala cu Data Sfarsit Document Financiar "));
        return;
    }
    if (!(chbxls->isChecked() && chbxls->isVisibleTo(this))) {
        const Departure d = departures().value(kConfirmationWithTurnover);
        printThroughTemplate(code, d.templateKind, lei() ? d.defaultLeiLayout : d.defaultLayout);
        return;
    }
    const QDate end = cxDateEdit2->date();
    const ListPeriod p = yearTurnover(end, end, ui::clock().today());
    // The Lei export writes the detail rows of the Lei statement, while the normal one is summed
    // per currency and partner. The dereference relies on the table giving this code a Lei
    // statement.
    const ListSql& sql = lei() ? *code.lei : code.exportSql;
    const QString order = lei() ? kBalLeiOrder : code.exportSql.order;
    db::Dataset* ds = dataset(sql.dataset);
    listbase::exportToWorkbook(
        this, ds,
        [&] {
            // The dataset is closed before its text changes, and the period is written before
            // open() because the view's figures depend on it. The three parts are joined without
            // separators, so the select and kBalWhere must each keep their trailing space.
            ds->close();
            ds->setSql(sql.select + kBalWhere + order);
            core::dmYRK->scrie_data_list(p.incep, p.sf, p.incepF, p.sfF, p.incepBal, p.sfBal);
            ds->open();
            return true;
        },
        lblexport);
}

// The supplier list's export writes the stored list (the suppliers on the
// purchase documents), whatever an earlier print left in the dataset.
void TfrmListeFurnizori_RestComFin::exportStoredSuppliers()
{
    listbase::exportToWorkbook(
        this, dsPartener,
        [this] {
            // No period is written here, since the stored statement reads no dates. The printed
            // list uses a dataset of its own, so changing the text of dsPartener does not disturb
            // it.
            dsPartener->close();
            dsPartener->setSql(kStoredPartener);
            dsPartener->open();
            return true;
        },
        lblexport);
}

} // namespace yrk::reports
