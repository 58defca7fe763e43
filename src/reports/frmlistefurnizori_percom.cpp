/*
 * Prints and exports the purchase lists of one form, choosing the statement, dataset and layout by
 * the report code of the current catalogue row. The codes with plain statements sit in a table
 * that the frame runs; the journals and the sheet per work point have a table row too, but runCode
 * takes them over and composes their SQL from the start date and the chosen work points. runOk
 * comes first and may refuse the period, then the frame calls runCode, which ends in an export or
 * a layout run. The datasets belong to the form and are shared by the runs, so the journal ones
 * are closed after each.
 */
#include "reports/frmlistefurnizori_percom.h"

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::reports {

using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

namespace {

// The document type is followed for payment.
const QString kPPerCom = QStringLiteral(R"(where case when urm_plata then true end )");
// The trailing where and order by are kept out of these selects, because the codes that share them
// differ in just those parts.
const QString kDocPoz = QStringLiteral(R"(select * from view_doc_poz)");
const QString kDocPozTva = QStringLiteral(R"(select * from view_doc_poz_tva)");

// These four names are compared with the raport field of the current catalogue row, so they must
// match it letter for letter. The first three are also spelled out in journalCodes, and a change
// to one has to be made in both places.
const QString kJurnalTVALaPlata = QStringLiteral("FurnJurnalCumpTVALaPlata");
const QString kCentralizator = QStringLiteral("CentralizatorJurnalCump");
const QString kHolding = QStringLiteral("FurnJurnCump_Holding");
const QString kSahPunctLucru = QStringLiteral("FurnSahContFC10R7");

// The journal's export columns, in the order the tax return's workbook has
// them.
const QString kJ07 = QStringLiteral(
    R"(select data_doc, tip_doc, nr_doc, partener, cod_cci, val_doc, val_baza_mare, val_tva_mare, val_baza_mica, val_tva_mica, val_baza_mai_mica, val_tva_mai_mica, val_neimp_tara_import, neimpozabile, val_baza_intracomunitara, val_baza_intracomunitara_servicii, (coalesce(val_baza_intracomunitara, 0) + coalesce(val_baza_intracomunitara_servicii, 0)) as val_baza_intracom_total, (coalesce(val_tva_intracomunitara, 0) + coalesce(val_tva_intracomunitara_servicii, 0)) as val_tva_intracom_total, val_tva_intracomunitara, val_tva_intracomunitara_servicii, val_neimp_intracomunitara, val_baza_regim_special, val_tva_regim_special, val_baza_art_150, val_tva_art_150, val_baza_taxa_inversa, val_tva_taxa_inversa, loc, tip_jurnal_c, gr_proc_tva, tip_achizitie, data_incep_list, data_sf_list, eu_punct_lucru, partener_punct_lucru from view_jurnal_cump2007)");
// The print reads the same view as the export above, but with all its columns, so a layout can use
// a column that the workbook does not carry.
const QString kV07 = QStringLiteral(R"(select * from view_jurnal_cump2007)");
const QString kV00 = QStringLiteral(R"(select * from view_jurnal_cump)");
// The two totals are computed here because persistentFields demands them of this dataset. coalesce
// counts a missing part as zero: 100 goods and null services give 100, where a plain sum would
// give null and lose the 100.
const QString kVP = QStringLiteral(
    R"(select * ,(coalesce(val_baza_intracomunitara, 0) + coalesce(val_baza_intracomunitara_servicii, 0)) as val_baza_intracom_total, (coalesce(val_tva_intracomunitara, 0) +  coalesce(val_tva_intracomunitara_servicii,0)) as val_tva_intracom_total from view_jurnal_cump_plati)");

// The older journal serves periods up to 1 January 2007; the newer layouts
// periods from 1 May 2008 (both by the start date).
const QDate kJournal2007(2007, 1, 1);
// Compared with >=, unlike the date above, which is compared with >. A start of 1 January 2007
// still takes the older journal and 2 January the newer one, while 1 May 2008 itself already takes
// the 2008 layouts.
const QDate kLayouts2008(2008, 5, 1);
// First start date accepted for the two lists under VAT on payment; periodAllowed refuses 31
// December 2012 and accepts 1 January 2013.
const QDate kOnPayment(2013, 1, 1);

// The codes whose where carries the work points.
bool withWorkPoints(const QString& code)
{
    // The sheet per work point is no journal but filters by work point in the same way, so it is
    // added here instead of to journalCodes. A code accepted here bypasses the frame's own run in
    // runCode.
    return TfrmListeFurnizori_PerCom::journalCodes().contains(code) || code == kSahPunctLucru;
}

// Tells formShow for which table codes to offer the account choice and the export tick.
bool withAccountsAndExport(const QString& code)
{
    // These are exactly the codes whose table rows set an exportKind. Giving another row an export
    // takes an entry here too, or its tick box stays hidden.
    static const QStringList perComCodes{"AIC-LIC", "FurnFactPerD", "FurnFactPerC", "FurnTopCumpC"};
    return perComCodes.contains(code);
}

// Builds the table the frame looks codes up in. Rows are appended through add, and the reference
// it returns is used to fill in what differs from a plain print. The last loop then gives the same
// before step to the whole table, so it has to stay after the last append.
std::vector<ListCode> perComCodes()
{
    std::vector<ListCode> t;
    // The returned reference points into the vector and dies when a later append makes it grow.
    // Finish changing a row before calling add again, as the rows below do.
    const auto add = [&t](std::initializer_list<const char*> names, const char* dataset, const QString& select,
                          const QString& where, const char* order, const char* layout = "") -> ListCode& {
        ListCode c;
        for (const char* n : names)
            c.codes << QString::fromLatin1(n);
        c.dataset = QString::fromLatin1(dataset);
        c.normal = ListSql{select, QString::fromLatin1(order), {}, {}};
        // A null QString means a list without a where, while a text, even one that holds for all
        // rows, makes a fixed where. FurnIntrZile passes QString() and gets None; FurnFactPlati
        // passes "where  true" and gets Fixed.
        c.where = where.isNull() ? WhereKind::None : WhereKind::Fixed;
        c.fixedWhere = where;
        c.layout = QString::fromLatin1(layout);
        t.push_back(std::move(c));
        return t.back();
    };
    add({"FurnIntrCPD10R1"}, "dsview_doc_poz", kDocPoz, kPPerCom,
        "order by conts,conta,articol,data_doc,tip_doc,nr_doc");
    add({"FurnIntrFPD10R2"}, "dsview_doc_poz", kDocPoz, kPPerCom,
        "order by partener,conts_doc,conta_doc,articol,data_doc,tip_doc,nr_doc");
    // Two codes in one row share statement, filter and order, so whatever changes here changes
    // both lists.
    add({"FurnIntrCD10R3", "FurnIntrCC10R4"}, "dsview_doc_poz", kDocPoz, kPPerCom,
        "order by conts_doc,conta_doc,partener,data_doc,tip_doc,nr_doc");
    // Expense accounts (class 6) by internal order.
    add({"FurnIntrComD", "FurnIntrComC"}, "dsview_doc_poz", kDocPoz,
        QStringLiteral(R"(where conts ilike '6%' and case when urm_plata then true end )"),
        "order by com_int_doc,partener,data_doc,tip_doc,nr_doc,articol");
    add({"FurnSahD10R5"}, "dsview_doc_poz", kDocPoz, kPPerCom,
        "order by conts_doc,conta_doc,conts,conta,partener,data_doc,tip_doc,nr_doc,articol", "VFurnSahD10R5");
    add({"FurnSahGD10R5"}, "dsview_doc_poz", kDocPoz, kPPerCom,
        "order by magazie_sursa,conts_doc,conta_doc,conts,conta,partener,data_doc,tip_doc,nr_doc,articol",
        "VFurnSahGD10R5");
    ListCode& sah =
        add({"FurnSahContC10R8"}, "dsview_doc_poz_tva", kDocPozTva, QStringLiteral(R"(where urm_plata)"),
            "order by conts_doc,conta_doc,conts,conta,partener,data_doc,tip_doc,nr_doc", "VFurnSahContC10R8");
    // A column missing from the view ends in a DbError that names it. runJournal makes the same
    // check itself for the lists it composes, since those do not pass through this row.
    sah.printed = [](listbase::TListForm& f) {
        TfrmListeFurnizori_PerCom::requireFields(*f.dataset(QStringLiteral("dsview_doc_poz_tva")));
    };
    add({"FurnFactPlati"}, "dsfactplati", QStringLiteral(R"(select * from view_fact_plati)"),
        QStringLiteral(R"(where  true  )"), "order by moneda_com,partener,data_doc,tip_doc,nr_doc");
    add({"FurnIntrZile"}, "dsview_dedadodidevori", QStringLiteral(R"(select * from view_dedadodidevori)"), QString(),
        "order by data_doc");
    add({"FurnIntrDet"}, "dsview_dedadodidevori_det", QStringLiteral(R"(select * from view_dedadodidevori_det)"),
        QString(), "order by data_doc,nr_doc");
    ListCode& aic =
        add({"AIC-LIC"}, "dsAICLIC", QStringLiteral(R"(select * from view_AIC_LIC)"), QStringLiteral(R"(where true  )"),
            "order by tipTranzactie,codFiscal,partener,data_doc,tip_doc,nr_doc", "LAICLIC");
    // Same needs no statement of its own here, in contrast to the Own rows below, which fill in
    // exportSql.
    aic.exportKind = ExportKind::Same;

    // The top suppliers: the print qualifies the chooser's partner column,
    // the export does not.
    const QString top = QStringLiteral(
        R"(select view_doc_poz.partener, sum(view_doc_poz.val_poz_lei) as val_sum, data_incep_list, data_sf_list from view_doc_poz)");
    // The group by travels in the order text because SQL wants it after the where, and the where
    // is placed between select and order. The two period columns are grouped as well, since they
    // are selected without an aggregate. The largest sum comes first: 300 before 120.
    const char* topOrder =
        "group by partener, data_incep_list, data_sf_list order by sum(view_doc_poz.val_poz_lei) desc";
    ListCode& topc =
        add({"FurnTopCumpC"}, "dsTop_cumparari", top, QStringLiteral(R"( where view_doc_poz.urm_plata )"), topOrder);
    // Just the printed statement names the view; exportSql below reuses the same select and order
    // with the view left empty, which is the whole difference between the two.
    topc.normal.view = QStringLiteral("view_doc_poz");
    topc.exportKind = ExportKind::Own;
    topc.exportSql = ListSql{top, QString::fromLatin1(topOrder), {}, {}};
    topc.exportWhere = WhereKind::Fixed;

    // The invoices of the period: the print lists every document, the
    // detailed export the same without the period, the summary's export one
    // line per partner, account and currency; each names its currency.
    const QString docFrom = QStringLiteral(
        R"( from doc join tip_doc on tip_doc.tip_doc = doc.tip_doc join data_list on data_doc between data_list.data_incep and data_list.data_sf)");
    // The period filter is the join in docFrom, not the where. between takes both ends, so a
    // document dated on the first or the last day is listed. A second data_list row covering the
    // same date would list the document twice.
    const QString docSelect = QStringLiteral(
        R"(select data_doc, doc.tip_doc, doc.nr_doc, partener, conts_doc, conta_doc, val_mon, val_mon_marfa, val_mon_tva)");
    // The print-out sums each currency apart, so it names the document's.
    const QString docPrint =
        docSelect
        + QStringLiteral(", coalesce(doc.moneda, 'Lei')::varchar(3) as moneda, data_list.data_incep, data_list.data_sf")
        + docFrom;
    const char* docOrder = "order by conts_doc,conta_doc,partener,data_doc,tip_doc,nr_doc";
    const QString docWhere = QStringLiteral(R"( where case when urm_plata then true end  )");
    // Print and export share the joins, the where and the order. A document without a currency is
    // shown as Lei through the coalesce, so the per currency sums have a name to stand under.
    ListCode& perD = add({"FurnFactPerD"}, "dsdoc", docPrint, docWhere, docOrder);
    perD.exportKind = ExportKind::Own;
    perD.exportSql =
        ListSql{docSelect + QStringLiteral(", coalesce(doc.moneda, 'Lei')::varchar(3) as moneda") + docFrom,
                QString::fromLatin1(docOrder),
                {},
                {}};
    perD.exportWhere = WhereKind::Fixed;
    ListCode& perC = add({"FurnFactPerC"}, "dsdoc", docPrint, docWhere, docOrder);
    perC.exportKind = ExportKind::Own;
    // The print is the same document list as FurnFactPerD; what differs is this grouped export.
    // Two invoices of 100 and 50 from one partner, on the same accounts and in the same currency,
    // become one line of 150. The period columns are in the group by because they are selected
    // plain; with a single period row they split nothing.
    perC.exportSql = ListSql{
        QStringLiteral(
            R"(select partener, conts_doc, conta_doc, coalesce(doc.moneda, 'Lei')::varchar(3) as moneda, sum(val_mon) as val_mon, sum(val_mon_marfa) as val_mon_marfa, sum(val_mon_tva) as val_mon_tva, data_list.data_incep, data_list.data_sf)")
            + docFrom,
        QStringLiteral(
            R"(group by partener, conts_doc, conta_doc, doc.moneda, data_list.data_incep, data_list.data_sf order by conts_doc,conta_doc,partener,moneda)"),
        {},
        {}};
    perC.exportWhere = WhereKind::Fixed;
    // The journals and the sheet per work point: a row of their own, so
    // that the frame sets their run up; the form runs them (runCode).
    ListCode journals;
    journals.codes = TfrmListeFurnizori_PerCom::journalCodes();
    journals.codes << kSahPunctLucru;
    journals.dataset = QStringLiteral("dsview_doc_poz_tva");
    // This statement is not what gets printed for these codes: runJournal and runHolding put
    // together their own select, where and order. A change to a journal therefore belongs there
    // and not here.
    journals.normal = ListSql{kDocPozTva, {}, {}, {}};
    t.push_back(std::move(journals));
    // Every layout of the project may show the standard rate's label.
    for (ListCode& c : t)
        c.before = [](listbase::TListForm& f) {
            // The label depends on the start date of the run, so it is worked out when the
            // callback is called and not when the table is built. runCode sets the same parameter
            // for the codes it runs itself.
            f.reportRun().setParam(QStringLiteral("tvamare"),
                                   TfrmListeFurnizori_PerCom::tvaMare(f.cxDateEdit1->date()));
        };
    return t;
}

// Wraps a text in single quotes and doubles the quotes inside it, as SQL literals require: Depozit
// 'A' becomes 'Depozit ''A'''. The outer quotes are added last, or they would be doubled too.
QString sqlLiteral(const QString& value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

// One statement of a journal run.
struct JournalSql {
    // The parts carry their own keywords: where starts with "where" and order with "order by".
    // Joining them is left to the frame's build.
    QString select;
    QString where;
    QString order;
    // Borrowed from the form, which keeps the dataset. Null means that this statement was not
    // filled in for the code; runJournal leaves the export one so just where it also clears
    // canExport.
    db::Dataset* ds = nullptr;
};

} // namespace

// The one list of journal codes, from which the table row, the visibility in formShow and the
// choice in runCode all follow. A new code also needs a branch in runJournal, or a route of its
// own like the holding's, because runJournal returns without printing a code it does not know. The
// list is built at the first call and shared afterwards.
const QStringList& TfrmListeFurnizori_PerCom::journalCodes()
{
    static const QStringList c{"FurnJurnalCump4R1",        "FurnJurnalCump4R",     "FurnJurnalCumpConsignatie",
                               "FurnJurnalCumpTVALaPlata", "FurnJurnalCump4R1Loc", "CentralizatorJurnalCump",
                               "FurnJurnCump_Holding"};
    return c;
}

// Needs the data module and its main connection to exist, whereas the constructor puts up with a
// missing module. The rate is asked for the start of the period, so a period that spans a change
// of rate is labelled with the earlier one.
QString TfrmListeFurnizori_PerCom::tvaMare(const QDate& start)
{
    return core::standardRateLabel(*core::dmYRK->conYRK, start);
}

// Builds the part of the where that keeps the chosen work points. No choice means no filter and
// gives " true", so callers can append the result after "where" or "and" without testing it.
// Choosing A and B gives " ( eu_punct_lucru='A' or eu_punct_lucru='B' )".
QString TfrmListeFurnizori_PerCom::workPointCondition(const QStringList& selected)
{
    if (selected.isEmpty())
        return QStringLiteral(" true");
    // The names are the user's data: quoted, so that an apostrophe in one
    // lists its rows instead of breaking the statement.
    QString w = QStringLiteral(" ( ");
    // The parentheses around the or chain matter where callers put another condition in front: and
    // binds tighter than or, so without them the second work point's rows would pass without
    // meeting that condition.
    for (int i = 0; i < selected.size(); ++i)
        w += (i == 0 ? QStringLiteral(" eu_punct_lucru=") : QStringLiteral(" or eu_punct_lucru="))
             + sqlLiteral(selected.at(i));
    return w + QStringLiteral(" )");
}

// The columns a dataset must deliver before it is given to a report, found by the dataset's object
// name. The table is built once, at the first call. A column added to a statement for a layout's
// sake is checked only if it is added here as well.
QStringList TfrmListeFurnizori_PerCom::persistentFields(const QString& datasetName)
{
    static const QHash<QString, QStringList> fields{
        {QStringLiteral("dsview_doc_poz_tva"), QStringList{"data_doc",
                                                           "tip_doc",
                                                           "nr_doc",
                                                           "scv",
                                                           "articol",
                                                           "um",
                                                           "cant",
                                                           "pret",
                                                           "proc_tva",
                                                           "greutate_neta",
                                                           "greutate_bruta",
                                                           "cod_colet",
                                                           "volum_colet",
                                                           "conts",
                                                           "conta",
                                                           "conts_venit",
                                                           "conta_venit",
                                                           "data_doc_initial",
                                                           "tip_doc_initial",
                                                           "nr_doc_initial",
                                                           "scv_initial",
                                                           "val_poz",
                                                           "val_poz_tva",
                                                           "val_poz_tot",
                                                           "val_poz_lei",
                                                           "val_poz_tva_lei",
                                                           "val_poz_tot_lei",
                                                           "lot",
                                                           "data_expirare",
                                                           "partener",
                                                           "data_doc_baza",
                                                           "tip_doc_baza",
                                                           "nr_doc_baza",
                                                           "conts_doc",
                                                           "conta_doc",
                                                           "conts_doc_tva",
                                                           "conta_doc_tva",
                                                           "conts_gar",
                                                           "conta_gar",
                                                           "conts_gar_tva",
                                                           "conta_gar_tva",
                                                           "conts_gar_coresp",
                                                           "conta_gar_coresp",
                                                           "gr_doc",
                                                           "magazie_sursa",
                                                           "val_mon",
                                                           "val_mon_lei",
                                                           "val_mon_marfa",
                                                           "val_mon_marfa_lei",
                                                           "val_mon_tva",
                                                           "val_mon_tva_lei",
                                                           "pos",
                                                           "emitent",
                                                           "operator",
                                                           "val_mon_gar",
                                                           "val_mon_gar_tva",
                                                           "val_mon_gar_faratva",
                                                           "loc",
                                                           "com_int_doc",
                                                           "comisionar",
                                                           "da_nu_contare",
                                                           "jurnal",
                                                           "moneda",
                                                           "curs",
                                                           "transport_mijloc",
                                                           "data_listare",
                                                           "eu_punct_lucru",
                                                           "partener_punct_lucru",
                                                           "localit_pl",
                                                           "judet_pl",
                                                           "zona_pl",
                                                           "gr_partener",
                                                           "localit",
                                                           "tip_dealer",
                                                           "judet",
                                                           "zona",
                                                           "cod_judet",
                                                           "eu_punct_lucru_procesare",
                                                           "localit_pl_procesare",
                                                           "judet_pl_procesare",
                                                           "zona_pl_procesare",
                                                           "cod_art",
                                                           "cod_bare",
                                                           "grupa_articol",
                                                           "gr_articol_pret",
                                                           "producator",
                                                           "cod_la_producator",
                                                           "pret_producator",
                                                           "comis_vandabilitate_art",
                                                           "da_nu_stocabil",
                                                           "proc_impozitare_adaos",
                                                           "den_scurta",
                                                           "da_nu_subventie",
                                                           "proc_subventie",
                                                           "val_poz_subventionata",
                                                           "cod_culoare",
                                                           "den_culoare",
                                                           "detaliu_articol",
                                                           "grupa_articol_sup",
                                                           "grupa_articol_sup1",
                                                           "grupa_articol_sup2",
                                                           "grupa_articol_sup3",
                                                           "den_grupa_articol",
                                                           "urm_incasare",
                                                           "urm_plata",
                                                           "curs_bnr_vinzare",
                                                           "data_anulare",
                                                           "data_incep_list",
                                                           "data_sf_list",
                                                           "data_curs_impus",
                                                           "luna",
                                                           "an",
                                                           "moneda_raportare"}},
        {QStringLiteral("dsview_jurnal_cump"), QStringList{"data_doc",
                                                           "tip_doc",
                                                           "nr_doc",
                                                           "tip_doc_fel",
                                                           "val_doc",
                                                           "val_doc_tva",
                                                           "val_baza_neex",
                                                           "val_tva_neex",
                                                           "partener",
                                                           "tip_jurnal_nevoi",
                                                           "tip_jurnal_c",
                                                           "cod_cci",
                                                           "atribut_fiscal",
                                                           "neimpozabile",
                                                           "val_tva1",
                                                           "val_baza1",
                                                           "val_tva2",
                                                           "val_baza2",
                                                           "val_tva_calculata",
                                                           "val_baza_calculata",
                                                           "partener_punct_lucru",
                                                           "loc",
                                                           "eu_punct_lucru"}},
        {QStringLiteral("dsview_jurnal_cump_plati"), QStringList{"data_doc",
                                                                 "tip_doc",
                                                                 "nr_doc",
                                                                 "scv",
                                                                 "tip_doc_fel",
                                                                 "nr_doc_baza",
                                                                 "data_doc_fin",
                                                                 "tip_doc_fin",
                                                                 "nr_doc_fin",
                                                                 "val_fin",
                                                                 "val_doc",
                                                                 "val_doc_tva",
                                                                 "partener",
                                                                 "cod_cci",
                                                                 "tip_jurnal_c",
                                                                 "tip_deductibilitate",
                                                                 "provenienta",
                                                                 "tip_achizitie",
                                                                 "gr_proc_tva",
                                                                 "da_nu_tva_la_incasare",
                                                                 "partener_punct_lucru",
                                                                 "loc",
                                                                 "eu_punct_lucru",
                                                                 "neimpozabile",
                                                                 "val_baza_taxa_inversa",
                                                                 "val_tva_taxa_inversa",
                                                                 "val_baza_calculata",
                                                                 "val_tva_calculata",
                                                                 "val_neimp_tara_import",
                                                                 "val_baza_regim_special",
                                                                 "val_tva_regim_special",
                                                                 "val_baza_intracomunitara",
                                                                 "val_tva_intracomunitara",
                                                                 "val_baza_intracomunitara_servicii",
                                                                 "val_tva_intracomunitara_servicii",
                                                                 "val_baza_intracom_total",
                                                                 "val_tva_intracom_total",
                                                                 "val_neimp_intracomunitara",
                                                                 "val_baza_art_150",
                                                                 "val_tva_art_150",
                                                                 "val_baza_mare",
                                                                 "val_tva_mare",
                                                                 "val_baza_mica",
                                                                 "val_tva_mica",
                                                                 "val_baza_mai_mica",
                                                                 "val_tva_mai_mica",
                                                                 "val_baza_neex",
                                                                 "val_tva_neex",
                                                                 "val_baza_neex_mare",
                                                                 "val_tva_neex_mare",
                                                                 "val_baza_neex_mica",
                                                                 "val_tva_neex_mica",
                                                                 "val_baza_neex_mai_mica",
                                                                 "val_tva_neex_mai_mica",
                                                                 "sold_initial_4428",
                                                                 "rulaj_db_4428",
                                                                 "rulaj_cr_4428",
                                                                 "sold_final_4428",
                                                                 "data_doc_lista",
                                                                 "tip_doc_lista",
                                                                 "nr_doc_lista",
                                                                 "val_doc_lista",
                                                                 "val_baza_lista_mare",
                                                                 "val_baza_lista_mica",
                                                                 "val_tva_lista_mare",
                                                                 "val_tva_lista_mica",
                                                                 "data_incep_list",
                                                                 "data_sf_list"}},
        {QStringLiteral("dseu"),
         QStringList{"cod_cci", "atribut_fiscal", "reg_comert_jud", "reg_comert_nr", "eu", "localit", "adresa"}},
    };
    // A name without an entry yields an empty list, and requireFields then lets the dataset
    // through unchecked. dsview_jurnal_cump2007 is such a case.
    return fields.value(datasetName);
}

// Stops at the first missing column and throws, so the user sees which field of which dataset is
// absent and the layout is not run on incomplete data. The lookup goes by object name, so a
// dataset has to be named before it comes here.
void TfrmListeFurnizori_PerCom::requireFields(const db::Dataset& ds)
{
    for (const QString& f : persistentFields(ds.objectName())) {
        if (!ds.findField(f))
            throw db::DbError(ds.objectName() + QStringLiteral(": Field '") + f + QStringLiteral("' not found"));
    }
}

// Static because the constructor passes the result to the base class, before any member of this
// form exists. For the same reason nothing here may touch the form's widgets or datasets; what
// depends on the run is left to callbacks.
listbase::ListFormDescription TfrmListeFurnizori_PerCom::describe()
{
    listbase::ListFormDescription d;
    d.className = QStringLiteral("TfrmListeFurnizori_PerCom");
    d.objectName = QStringLiteral("frmListeFurnizori_PerCom");
    d.caption = QStringLiteral("Cumparari");
    d.project = QStringLiteral("ListeFurnizori_PerCom");
    d.startCaption = QStringLiteral("Data Inceput DocumentComercial");
    d.endCaption = QStringLiteral("Data Sfarsit DocumentComercial");
    d.period = listbase::PeriodPolicy::LockDateMonth;
    // The journal under VAT on payment reads the day before the period as
    // the end of the financial pair: the balance of 4428 at the start.
    d.dataList = [](const QDate& start, const QDate& end, const QDate& today) {
        // The code is read when the period is asked for, since one description serves all codes of
        // the form. For a start of 1 May 2015 the two lists under VAT on payment get 30 April 2015
        // in the fourth place, while the other codes get today there.
        const QString code = listbase::currentCatalogueRow().raport;
        if (code == kJurnalTVALaPlata || code == kCentralizator)
            return listbase::ListPeriod{start, end, today, start.addDays(-1), today, today};
        return listbase::ListPeriod{start, end, today, today, today, today};
    };
    // Pairs a dataset's object name with the name of its data connection in the report project.
    // The prefixes and the capitals follow no single pattern, so a pair cannot be derived and a
    // new dataset needs its own entry. The run methods look the names up through connectionName.
    d.connections = {{QStringLiteral("dsfactplati"), QStringLiteral("RvConFactPlati")},
                     {QStringLiteral("dsAICLIC"), QStringLiteral("RvConAICLIC")},
                     {QStringLiteral("dsTop_cumparari"), QStringLiteral("RVConTop_Cumparari")},
                     {QStringLiteral("dsdoc"), QStringLiteral("RvDSCDoc")},
                     {QStringLiteral("dsview_dedadodidevori"), QStringLiteral("RvDSCview_dedadodidevori")},
                     {QStringLiteral("dsview_dedadodidevori_det"), QStringLiteral("RvDSCview_dedadodidevori_det")},
                     {QStringLiteral("dsview_doc_poz"), QStringLiteral("RvConview_doc_poz")},
                     {QStringLiteral("dsview_doc_poz_tva"), QStringLiteral("RvConview_doc_poz_tva")},
                     {QStringLiteral("dsview_jurnal_cump"), QStringLiteral("RvConview_jurnal_cump")},
                     {QStringLiteral("dsview_jurnal_cump2007"), QStringLiteral("RvDSCView_jurnal_cump2007")},
                     {QStringLiteral("dsview_jurnal_cump_plati"), QStringLiteral("RvConview_jurnal_cump_plati")},
                     {QStringLiteral("ds4428"), QStringLiteral("RvDSC4428")},
                     {QStringLiteral("dsview_jurnal_cump_holding"), QStringLiteral("RvDSCView_jurnal_cump_holding")}};
    d.codes = perComCodes();
    return d;
}

// Adds to the frame what the journals need: their datasets, created here without being opened, and
// the work point list. Without the data module the datasets are created on a null connection, so
// the form can still be constructed.
TfrmListeFurnizori_PerCom::TfrmListeFurnizori_PerCom(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    // The form is the parent of the dataset, so Qt deletes it with the form. The object name is
    // more than a label: connectionName and persistentFields both look datasets up by it.
    const auto make = [this](db::Connection* c, const char* name, const QString& sql = QString()) {
        auto* ds = new db::Dataset(c, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setReadOnly(true);
        ds->setSql(sql);
        return ds;
    };
    // Taken from the frame instead of created, because the table of codes already names this
    // dataset. The sheet per work point and FurnSahContC10R8 thus use the same one.
    dsview_doc_poz_tva = dataset(QStringLiteral("dsview_doc_poz_tva"));
    dsview_jurnal_cump = make(conn, "dsview_jurnal_cump");
    dsview_jurnal_cump2007 = make(conn, "dsview_jurnal_cump2007");
    dsview_jurnal_cump_plati = make(conn, "dsview_jurnal_cump_plati");
    // Totals the account over the deductible rows of the view that the payment journal also reads.
    // The case turns a null journal type into false, so such rows stay out. The text is fixed, and
    // runJournal reopens the dataset after the period has been written.
    ds4428 = make(
        conn, "ds4428",
        QStringLiteral(
            R"(select sum(sold_initial_4428) as sold_initial_4428, sum(rulaj_db_4428) as rulaj_db_4428, sum(rulaj_cr_4428) as rulaj_cr_4428, sum(sold_final_4428) as sold_final_4428 from view_jurnal_cump_plati where case when tip_jurnal_c='Deductibile' then true else false end)"));
    // Runs on the management connection, unlike the datasets above. The three parameters are
    // filled by runHolding right before opening.
    dsview_jurnal_cump_holding = make(
        core::dmYRK ? core::dmYRK->conYrk_mgm : nullptr, "dsview_jurnal_cump_holding",
        QStringLiteral(
            R"(select * from o_holding_view_jurnal_cump2007(:gl_schema, :data_incep, :data_sf) order by eu_punct_lucru, tip_jurnal_c, gr_proc_tva, tip_achizitie, data_doc, nr_doc)"));

    Label3 = new QLabel(QStringLiteral("Filtru Punct Lucru"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lstPunct_lucru = new QListWidget(this);
    lstPunct_lucru->setObjectName(QStringLiteral("lstPunct_lucru"));
    // Several work points may be marked at once; workPointCondition joins them with or.
    lstPunct_lucru->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstPunct_lucru->setToolTip(QStringLiteral("Pt selectare multipla tineti apasat tasta CTRL"));
    lstPunct_lucru->setMaximumHeight(110);
    // Positions 1 and 2 put the label directly above its list, below the first item of the frame's
    // layout. If the layout were of another class, the cast would give null and both widgets would
    // stay children of the form without a managed place.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) {
        main->insertWidget(1, Label3);
        main->insertWidget(2, lstPunct_lucru);
    }
    resize(380, 400);
}

// Fits the form to the report code after the base class has done its part. The visibility set here
// is more than looks: the run methods count a tick only if its box is visible, so hiding a box
// also switches its function off.
void TfrmListeFurnizori_PerCom::formShow()
{
    TListForm::formShow();
    const QString code = listbase::currentCatalogueRow().raport;
    const bool journal = journalCodes().contains(code) || code == kSahPunctLucru;
    // The centralizer covers all work points. Its list stays unfilled, so selectedWorkPoints
    // returns nothing and the condition becomes " true", without a special case in runJournal.
    if (journal && code != kCentralizator)
        fillWorkPoints();
    const bool workPoints = journal && code != kCentralizator;
    Label3->setVisible(workPoints);
    lstPunct_lucru->setVisible(workPoints);
    // The export tick serves the work point codes and the four table codes alike, while the
    // account choice below belongs to the four alone.
    chbxls->setVisible(workPoints || withAccountsAndExport(code));
    chc->setVisible(withAccountsAndExport(code));
}

void TfrmListeFurnizori_PerCom::fillWorkPoints()
{
    // Emptied first, so that showing the form again does not list the work points twice. This also
    // drops the earlier selection, and a fresh form therefore starts without a filter. A row whose
    // discontinued is null is not offered, since "not null" is not true in SQL.
    lstPunct_lucru->clear();
    const db::Result r = core::dmYRK->conYRK->exec(
        QStringLiteral(R"(select eu_punct_lucru from eu_punct_lucru where not discontinued)"));
    for (int i = 0; i < r.rowCount(); ++i)
        lstPunct_lucru->addItem(r.text(i, 0));
}

// Returns the marked names in list order, whatever the order of clicking, so the same selection
// gives the same SQL text. An empty result stands for all work points, not for none.
QStringList TfrmListeFurnizori_PerCom::selectedWorkPoints() const
{
    QStringList out;
    for (int i = 0; i < lstPunct_lucru->count(); ++i) {
        if (lstPunct_lucru->item(i)->isSelected())
            out << lstPunct_lucru->item(i)->text();
    }
    return out;
}

// Checks the period of the two lists under VAT on payment; the other codes pass at once. It tells
// the user the reason itself, so the caller has nothing to do on false but stop.
bool TfrmListeFurnizori_PerCom::periodAllowed(const QString& code) const
{
    if (code != kJurnalTVALaPlata && code != kCentralizator)
        return true;
    const QDate start = cxDateEdit1->date();
    const QDate end = cxDateEdit2->date();
    if (start < kOnPayment) {
        ui::dialogs().information(
            code == kJurnalTVALaPlata
                ? QStringLiteral("Jurnalul de Cumparari cu TVA la Plata se aplica dupa data de 1.1.2013")
                : QStringLiteral("Centralizatorul Jurnalului de Cumparari se aplica dupa data de 1.1.2013"));
        return false;
    }
    // The end must be one month after the start, less a day. Counting from the start copes with
    // the length of the month: 1 February 2024 plus a month is 1 March, less a day 29 February.
    if (end != start.addMonths(1).addDays(-1)) {
        ui::dialogs().information(code + QStringLiteral("se aplica numai pe o luna intreaga!"));
        return false;
    }
    return true;
}

// "Selectie conturi" offers the accounts of the supplier balances; no list of
// this form reads the choice.
void TfrmListeFurnizori_PerCom::chooseAccounts()
{
    auto& chooser = core::multiSelect(QStringLiteral("TfrmContsConta_Select"));
    chooser.setConnection(core::dmYRK->conYRK);
    // A temporary table lives as long as its database session, so the one from an earlier choice
    // would make the create statement fail. The drop runs on the connection the chooser was given,
    // because another session would not see the table.
    core::dmYRK->conYRK->exec(QStringLiteral(R"(drop table if exists temp_cont_listare)"));
    // Lists the distinct pairs of accounts and currencies of the balances followed for payment,
    // with the da_nu_listare flag false on all rows at the start.
    chooser.setCreateSql(QStringLiteral(
        R"(create temp table temp_cont_listare as select distinct conts_doc as conts ,conta_doc as conta,moneda,cast(false as  bool) as da_nu_listare from view_partener_bal_cont where urm_plata and conts_doc is not null order by conts_doc,conta_doc)"));
    chooser.setListSql(QStringLiteral(R"(select * from  temp_cont_listare)"));
    // The outcome of the dialog is not looked at, so the run goes on whichever way it is closed.
    chooser.showModal();
}

void TfrmListeFurnizori_PerCom::runOk()
{
    const QString code = listbase::currentCatalogueRow().raport;
    // The closed months are refused before anything is written (a period
    // upside down was refused as OK was pressed).
    if (!periodAllowed(code))
        return;
    // isVisibleTo asks whether the box would show if the form were shown, so the answer does not
    // depend on the form being on screen at this moment. A tick left on a hidden box has no
    // effect.
    if (chc->isChecked() && chc->isVisibleTo(this))
        chooseAccounts();
    // The base class carries the run on from here and comes back to this form through runCode.
    TListForm::runOk();
}

// The journals and the sheet per work point run their own step inside the
// frame's set-up (report run, transaction, final step).
void TfrmListeFurnizori_PerCom::runCode(const ListCode& row)
{
    const QString code = listbase::currentCatalogueRow().raport;
    // Codes served entirely by their table row go to the base class, which uses the row passed in.
    // From here on the row is not used, and the code alone decides.
    if (!withWorkPoints(code)) {
        TListForm::runCode(row);
        return;
    }
    // Closes the journal datasets however the method is left, also by an exception such as the one
    // from requireFields. It is set before the run, so the datasets stay open until the layout has
    // finished. dsview_doc_poz_tva is not among them, as it comes from the frame.
    const auto closeJournals = qScopeGuard([this] {
        for (db::Dataset* ds :
             {dsview_jurnal_cump, dsview_jurnal_cump2007, dsview_jurnal_cump_plati, ds4428, dsview_jurnal_cump_holding})
            ds->close();
    });
    reportRun().setParam(QStringLiteral("tvamare"), tvaMare(cxDateEdit1->date()));
    if (code == kHolding)
        runHolding();
    else
        runJournal(code);
}

// Works in two halves. The first picks by code and start date the statement to print, the one to
// export and the layout; the second either exports or opens the dataset and runs the layout.
// Keeping the choice free of side effects means that a new code needs only a branch in the first
// half.
void TfrmListeFurnizori_PerCom::runJournal(const QString& code)
{
    const QDate start = cxDateEdit1->date();
    const QString w = workPointCondition(selectedWorkPoints());
    // Two switches give three ages of journal: a start in 2006 takes the old view, 1 January 2008
    // the newer view with a 2007 layout, and 1 May 2008 the newer view with a 2008 layout.
    // layouts2008 is read only where newer holds.
    const bool newer = start > kJournal2007;
    const bool layouts2008 = start >= kLayouts2008;
    const bool exporting = chbxls->isChecked() && chbxls->isVisibleTo(this);

    JournalSql print, exp;
    QString layout;
    bool canExport = true;
    if (code == kSahPunctLucru) {
        print = {
            kDocPozTva, QStringLiteral("where case when urm_plata then true end  and ") + w,
            QStringLiteral("order by eu_punct_lucru,conts_doc,conta_doc,conts,conta,partener,data_doc,tip_doc,nr_doc"),
            dsview_doc_poz_tva};
        layout = QStringLiteral("VFurnSahContFC10R7");
        // No export statement is filled in for this sheet. With canExport false a ticked export
        // box is passed over and the sheet is printed.
        canExport = false;
    } else if (code == QLatin1String("FurnJurnalCump4R1") || code == QLatin1String("FurnJurnalCumpConsignatie")) {
        if (newer) {
            // The export names its columns one by one and sorts tip_achizitie upwards; the print
            // below reads all columns and sorts it downwards. The two orders are separate texts,
            // so a change to one does not carry over to the other.
            exp = {kJ07, QStringLiteral("where ") + w,
                   QStringLiteral("order by eu_punct_lucru,tip_jurnal_c,tip_achizitie,data_doc,nr_doc"),
                   dsview_jurnal_cump2007};
            print = {kV07, QStringLiteral("where ") + w,
                     QStringLiteral("order by eu_punct_lucru,tip_jurnal_c,tip_achizitie desc,data_doc,nr_doc"),
                     dsview_jurnal_cump2007};
            // The consignment journal has one layout for all newer periods; the other code
            // switches at May 2008. In the older branch both share one layout, so there the two
            // codes print alike.
            layout = code == QLatin1String("FurnJurnalCumpConsignatie")
                         ? QStringLiteral("FurnJurnCumpConsignatie")
                         : (layouts2008 ? QStringLiteral("FurnJurnCump2008PL") : QStringLiteral("FurnJurnCump2007PL"));
        } else {
            print = {kV00, QStringLiteral("where ") + w,
                     QStringLiteral("order by eu_punct_lucru,tip_jurnal_c,tip_jurnal_nevoi,data_doc,nr_doc"),
                     dsview_jurnal_cump};
            // A copy of the whole statement including the dataset pointer, so the older workbook
            // has the rows, columns and order of the print.
            exp = print;
            layout = QStringLiteral("FurnJurnalCump4R1");
        }
    } else if (code == QLatin1String("FurnJurnalCump4R")) {
        if (newer) {
            exp = {kJ07, QStringLiteral("where  ") + w,
                   QStringLiteral("order by tip_jurnal_c,tip_achizitie,data_doc,nr_doc"), dsview_jurnal_cump2007};
            // The print leaves out the documents flagged da_nu_tva_la_incasare, which the journal
            // under VAT on payment prints instead, while the export above keeps them. A null flag
            // fails this test as well, because "not null" is not true.
            print = {kV07, QStringLiteral("where not da_nu_tva_la_incasare and ") + w,
                     QStringLiteral("order by tip_jurnal_c,tip_achizitie,gr_proc_tva,data_doc,nr_doc"),
                     dsview_jurnal_cump2007};
            layout = layouts2008 ? QStringLiteral("FurnJurnCump2008") : QStringLiteral("FurnJurnCump2007");
        } else {
            print = {kV00, QStringLiteral("where ") + w,
                     QStringLiteral("order by tip_jurnal_c,tip_jurnal_nevoi,data_doc,nr_doc"), dsview_jurnal_cump};
            exp = print;
            layout = QStringLiteral("FurnJurnalCump4R1");
        }
    } else if (code == QLatin1String("FurnJurnalCump4R1Loc")) {
        if (newer) {
            print = {kV07, QStringLiteral("where ") + w,
                     QStringLiteral("order by loc,tip_jurnal_c,tip_achizitie,data_doc,nr_doc"), dsview_jurnal_cump2007};
            layout = layouts2008 ? QStringLiteral("FurnJurnCump2008Loc") : QStringLiteral("FurnJurnCump2007Loc");
        } else {
            print = {kV00, QStringLiteral("where ") + w,
                     QStringLiteral("order by loc,tip_jurnal_c,tip_jurnal_nevoi,data_doc,nr_doc"), dsview_jurnal_cump};
            layout = QStringLiteral("FurnJurnalCump4R1Loc");
        }
        // Stands after both ages, so whichever print was chosen is also exported, with all columns
        // of its view and not the shorter list of kJ07.
        exp = print;
    } else if (code == kJurnalTVALaPlata) {
        // The workbook takes flagged and unflagged documents and keeps them apart by sorting on
        // the flag; the print below is limited to the flagged ones.
        exp = {kVP, QStringLiteral("where ") + w,
               QStringLiteral("order by tip_jurnal_c,da_nu_tva_la_incasare,data_doc,nr_doc,nr_doc_fin desc"),
               dsview_jurnal_cump_plati};
        // The coalesce places rows without a rate group among those of group 0. PostgreSQL sorts
        // nulls last in ascending order, so without it they would come after all the other groups.
        print = {
            kVP, QStringLiteral("where da_nu_tva_la_incasare and ") + w,
            QStringLiteral(
                "order by tip_jurnal_c,coalesce(gr_proc_tva, 0),tip_deductibilitate,data_doc,nr_doc,nr_doc_fin desc"),
            dsview_jurnal_cump_plati};
        layout = QStringLiteral("FurnJurnalCumpPlati1");
    } else if (code == kCentralizator) {
        // Takes flagged and unflagged documents together, from the same dataset as the payment
        // journal. The 4428 totals below follow from that choice of dataset, not from the code.
        print = {kVP, QStringLiteral("where ") + w,
                 QStringLiteral("order by tip_jurnal_c,data_doc,nr_doc,nr_doc_fin desc"), dsview_jurnal_cump_plati};
        layout = QStringLiteral("CentralizatorJurnalCump");
        canExport = false;
    } else {
        // Leaves before anything is opened or printed. The holding journal does not come this way,
        // as runCode sends it to runHolding.
        return;
    }

    // The builder of the frame: the partner choosers, the period written.
    ListCode builder;
    // A bare row with just the code, because the statement, the where and the dataset are handed
    // to build separately. The row passed to runCode would bring in the placeholder statement of
    // the table.
    builder.codes = QStringList{code};
    const auto build = [&](const JournalSql& s) {
        return TListForm::build(builder, ListSql{s.select, s.order, {}, {}}, s.where, s.ds,
                                listbase::DateRule::AsChosen);
    };
    if (exporting && canExport) {
        // The callable opens the export's dataset from within the export call. It refers to local
        // variables of this method, so it must not be kept for use after the call returns.
        listbase::exportToWorkbook(
            this, exp.ds, [&] { return build(exp); }, lblexport);
        return;
    }
    // A false result ends the run quietly, before the report is given any data.
    if (!build(print))
        return;
    // Checked after the dataset has been built and before the report sees it, so a missing column
    // ends in a named error instead of a faulty print. The company data in dseu goes through the
    // same check.
    requireFields(*print.ds);
    requireFields(*dseu());
    // Comparing the dataset instead of the code covers both the payment journal and the
    // centralizer, which print from it.
    if (print.ds == dsview_jurnal_cump_plati) {
        // The turnover of 4428 of the period just written.
        ds4428->close();
        // Closed and opened again so that the sums are read afresh. This has to follow build,
        // which writes the period; opened earlier, the totals could belong to the period of the
        // run before.
        ds4428->open();
        reportRun().setDataConnection(connectionName(QStringLiteral("ds4428")), ds4428);
    }
    reportRun().setDataConnection(connectionName(print.ds->objectName()), print.ds);
    // Hands the report the global text of the filter in force. runHolding sets the same parameter
    // to an empty string, so a text from an earlier list cannot show up there.
    reportRun().setParam(QStringLiteral("Rpt_filtrat"), core::gFiltrat);
    runLayout(layout);
}

// The group's journal through the management database: no chooser, no work
// point; the period is the start's month first day to the end's month last
// day, both dates.
void TfrmListeFurnizori_PerCom::runHolding()
{
    const QDate start = cxDateEdit1->date();
    const QDate end = cxDateEdit2->date();
    const QDate first(start.year(), start.month(), 1);
    // Going to the first of the next month and one day back gives the right last day for any
    // month. A period from 10 February to 20 March 2024 is widened to 1 February until 31 March,
    // and for December the step crosses into January and returns to the 31st.
    const QDate last = QDate(end.year(), end.month(), 1).addMonths(1).addDays(-1);
    db::Dataset* ds = dsview_jurnal_cump_holding;
    // Shared by export and print so that both read the same rows. The dataset is closed first, so
    // the new parameters take effect with the opening. The constant true is there for
    // exportToWorkbook, which takes a callable of the same shape as the build in runJournal; the
    // print path ignores it.
    const auto open = [&] {
        ds->close();
        ds->setParam(QStringLiteral("gl_schema"), core::gBazaDate);
        // The dates are passed as date-times at midnight, so the last day arrives as its first
        // moment and not its end.
        ds->setParam(QStringLiteral("data_incep"), QDateTime(first, QTime(0, 0)));
        ds->setParam(QStringLiteral("data_sf"), QDateTime(last, QTime(0, 0)));
        ds->open();
        return true;
    };
    if (chbxls->isChecked() && chbxls->isVisibleTo(this)) {
        listbase::exportToWorkbook(this, ds, open, lblexport);
        return;
    }
    open();
    // This path does not go through build, so the company data for the print is refreshed here by
    // hand. The export returns before it.
    dseu()->requery();
    reportRun().setDataConnection(connectionName(ds->objectName()), ds);
    reportRun().setParam(QStringLiteral("Rpt_filtrat"), QString());
    // The layout goes by the start as chosen, not by the widened first day. The two cannot
    // disagree, because the limit is itself the first of a month: 20 May 2008 and 1 May 2008 both
    // select the 2008 layout.
    runLayout(start >= kLayouts2008 ? QStringLiteral("FurnJurnCump2008_Holding")
                                    : QStringLiteral("FurnJurnCump2007_Holding"));
}

} // namespace yrk::reports
