/*
 * Runs the fixed-asset lists: the catalogue's current report code picks a row of a table, and that
 * row supplies the dataset, query, report project, layout and options. Each showing sets the
 * period to the latest depreciation month and loads the filter lists that belong to the code.
 * Pressing "Ok" writes the period, fills the selected filter values into the query as parameters,
 * and then prints, exports to a workbook or opens an account chooser. The filter tables and the
 * query texts depend on each other: a filtered code needs the {F1} or {F2} placeholder in its
 * query, and filtered columns are reached through the alias a.
 */
#include "suite_lists/accounting/frmliste_intr_mifix.h"

#include "core/dmyrk.h"
#include "core/listsql.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"
#include "suite_lists/accounting/accountchoosers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace yrk::suite_lists {

namespace {

// These names tie the tables together: a row names its dataset by them, and describeLists() uses
// the same constants as keys for the dataset texts and the report connections.
const QString kAmo = QStringLiteral("dsView_MiFix_Amo");
const QString kCurent = QStringLiteral("dsView_Mif_Curent");
const QString kBal = QStringLiteral("dsView_MiFix_Amo_Bal");
const QString kValad = QStringLiteral("dsValad");
const QString kInventar = QStringLiteral("dsMiFixInventar");

// The starting text of the dataset; a row with its own SQL replaces it in prepare(), so this order
// holds only for rows that bring none.
const QString kSqlAmo = QStringLiteral(R"(select * from view_mifix_amo order by gr_mif, nr_inv)");
const QString kSqlCurent = QStringLiteral(R"(select * from view_mif_curent order by data_intrare, nr_inv)");
// The balances with the differences between the booked and the linear
// depreciation.
const QString kSqlBal = QStringLiteral(
    R"(select view_mifix_amo_bal.*,
       cast(sum_val_amortiz_inc_per - sum_val_amortiz_liniara_inc_per as numeric(18,2)) as dif_sold_initial,
       cast(sum_val_amortiz_per - sum_val_amortiz_liniara_per as numeric(18,2)) as dif_val_amortiz,
       cast(val_amo_ies_in_per - val_amo_liniara_ies_in_per as numeric(18,2)) as dif_val_amortiz_ies,
       cast(val_amo_sf_per - val_amo_liniara_sf_per as numeric(18,2)) as dif_val_amo_sf_per
  from view_mifix_amo_bal
 order by gr_mif, nr_inv)");
const QString kSqlValad = QStringLiteral(R"(select * from valad order by data_adaug, nr_inv )");
// The first and last day of the month of the latest data_amo: for 17 May, 1 May plus one month is
// 1 June, less one day is 31 May. On an empty table max() still yields one row, with both dates
// null.
const QString kSqlDataAmo = QStringLiteral(
    R"(select cast(date_trunc('month', max(data_amo)) as date) as data_incep,
       cast(cast(date_trunc('month', max(data_amo)) as date)  + interval '1 month'  as date) - 1 as data_sf
  from data_amo)");

// The entries of the period: the assets entered and the value additions.
const QString kEntries = QStringLiteral(
    R"((select * from view_mif_valad_curent  where data_intrare between :data_incep and :data_sf  union all  select * from view_mif_curent  where data_intrare between :data_incep1 and :data_sf1 ))");
// An asset without an exit date has a null data_doc_ies, which "between" never matches, so it
// stays out. The rows append their own "order by", so this text must end with the condition.
const QString kExits =
    QStringLiteral(R"(select * from view_mif_curent where data_doc_ies between :data_incep and :data_sf)");

// The months depreciated by the period's end (a month counts 30.5 days) and
// the months left, with the classification code's name.
const QString kAmoCodClas = QStringLiteral(
    R"(select * from (select view_mifix_amo.*,
       case when data_sf_amortizare > data_sf then cast((data_sf - data_punere_funct)/30.5 - 1 as numeric(18,0))
            else dn_in_luni end as luni_amo,
       case when data_sf_amortizare > data_sf then cast(dn_in_luni - (data_sf - data_punere_funct)/30.5 + 1 as numeric(18,0))
            else 0 end as luni_amo_ramase,
       coalesce(data_doc_ies, data_sf_amortizare) as data_finalizare, cod_clas.den_cod_clas
  from view_mifix_amo left join cod_clas on cod_clas.cod_clas = view_mifix_amo.cod_clas) as a  where {F1} order by gr_mif,cod_clas,nr_inv)");

// The assets in use of the period with their value at its end: the value
// additions made after it do not count.
const QString kInventarSql = QStringLiteral(
    R"(select * from (select mifix.nr_inv, den_mif, data_doc_intr, data_doc_ies, mifix.val_inv as val_initiala, moneda,
       mifix.cod_locm, den_locm, respons_mif, sum(val_adaug) as valoare_adaugata,
       coalesce(mifix.val_inv,0)+coalesce(sum(val_adaug),0) as val_inventar
  from mifix
 cross join data_list
  left join valad on valad.nr_inv = mifix.nr_inv and valad.data_adaug <= data_list.data_sf
  left join locm on locm.cod_locm = mifix.cod_locm
 where stare_mif = 'Activ' and data_doc_intr <= data_list.data_sf
   and (data_doc_ies is null or data_doc_ies > data_list.data_incep)
 group by mifix.nr_inv, den_mif, data_doc_intr, data_doc_ies, mifix.val_inv, moneda, mifix.cod_locm, den_locm, respons_mif
 order by respons_mif,cod_locm,den_mif) as a where {F1} order by respons_mif,cod_locm,den_mif,nr_inv)");

// Report projects, handed to row() as the project of a list; several lists share one project and
// differ by layout.
const char* kIntrari = "Liste_Intrari_MiFix";
const char* kAmortizari = "Liste_Amortizari_MiFix";
const char* kIesiri = "Liste_Iesiri_MiFix";
const char* kEvidenta = "Liste_Evidenta_Mifix";
const char* kBalante = "MiFix_Balante";

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* c : list)
        out << QString::fromLatin1(c);
    return out;
}

// A row; an empty layout prints the layout named after the code.
FixedAssetList row(std::initializer_list<const char*> codes, const QString& dataset, const QString& sql,
                   const char* project, const char* layout, bool exportable)
{
    // An empty sql is kept as such and tells prepare() to work from the dataset's own text.
    FixedAssetList r;
    r.list.codes = names(codes);
    r.list.dataset = dataset;
    r.list.project = QString::fromLatin1(project);
    r.list.layout = QString::fromLatin1(layout);
    r.list.exportable = exportable;
    r.sql = sql;
    return r;
}

// A row over the depreciation view's dataset with a query of its own. Where the code has a filter,
// the query must carry {F1} in its condition and name its source a, since filterCondition() writes
// "a.column".
FixedAssetList amo(std::initializer_list<const char*> codes, const char* sql, const char* project, const char* layout,
                   bool exportable)
{
    return row(codes, kAmo, QString::fromLatin1(sql), project, layout, exportable);
}

// Marks a row whose query names the period parameters; prepare() binds them only for marked rows,
// so a query built on kEntries or kExits has to be wrapped in this.
FixedAssetList dated(FixedAssetList r)
{
    r.periodParams = true;
    return r;
}

// The balance rows pass no SQL, and kSqlBal has no placeholder, so prepare() leaves the dataset's
// text as it is.
FixedAssetList balance(std::initializer_list<const char*> codes, const char* layout, bool exportable)
{
    return row(codes, kBal, QString(), kBalante, layout, exportable);
}

// Readable values for the exportable argument. Even with Xls, runOk() exports only when the export
// box is both ticked and shown.
constexpr bool Xls = true;
constexpr bool NoXls = false;

// The query must return its values in a column named filtru, which loadItems() reads. The column
// name is pasted into the SQL text as it stands, so it has to be a fixed name from this code and
// not user input.
FixedAssetFilter filter(std::initializer_list<const char*> codes, const char* sql, const char* column,
                        const char* caption)
{
    return FixedAssetFilter{names(codes), QString::fromLatin1(sql), QString::fromLatin1(column),
                            QString::fromLatin1(caption)};
}

// The first filter that lists the code, or null when the code has none. The pointer goes into the
// given list, so that list must outlive it; firstFilters() and secondFilters() return static lists
// for this.
const FixedAssetFilter* filterFor(const QList<FixedAssetFilter>& filters, const QString& raport)
{
    for (const FixedAssetFilter& f : filters)
        if (f.codes.contains(raport))
            return &f;
    return nullptr;
}

// Takes the base form's part out of each row, in the same order, for the base class, which knows
// nothing of the SQL and filter fields.
QList<AccountingList> accountingLists(const QList<FixedAssetList>& rows)
{
    QList<AccountingList> out;
    for (const FixedAssetList& r : rows)
        out << r.list;
    return out;
}

} // namespace

// Turns selected values into a condition and its parameters. For column gr_mif, prefix filtru1_
// and the items A and B it gives "(a.gr_mif = :filtru1_0 or a.gr_mif = :filtru1_1)", with A and B
// bound to the two names.
FilterCondition filterCondition(const QString& column, const QStringList& items, const QString& prefix)
{
    FilterCondition c;
    if (items.isEmpty()) {
        // Nothing selected means no narrowing; "true" keeps the query valid where the placeholder
        // stands after "where" or next to "and".
        c.sql = QStringLiteral(" true ");
        return c;
    }
    QStringList terms;
    for (int i = 0; i < items.size(); ++i) {
        // The prefix keeps the names of the two filters apart when both conditions stand in one
        // query.
        const QString name = prefix + QString::number(i);
        // Untyped: the server reads the text as the column's type (the
        // inventory numbers keep the blanks of their formatting).
        terms << QStringLiteral("a.") + column + QStringLiteral(" = :") + name;
        c.params.set(name, items.at(i));
    }
    // The parentheses are needed because "and" binds tighter than "or": without them "x or y and
    // z" would apply the second filter to y alone.
    c.sql = QStringLiteral(" (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(") ");
    return c;
}

// Builds the table of lists anew at each call. A code should stand in one row only, since rowFor()
// returns the first match. A new filtered list needs its placeholder here and its code in
// firstFilters() or secondFilters().
QList<FixedAssetList> TfrmListe_Intr_MiFix::lists()
{
    FixedAssetList amoGD =
        amo({"MiFixAmoGD"}, "select * from view_mifix_amo  order by gr_mif,nr_inv", kAmortizari, "MiFixAmoGD", Xls);
    // Makes runOk() pass the two dates to the layout as text parameters.
    amoGD.dateTexts = true;
    FixedAssetList fisa = amo({"MiFixFisaMF"}, "select * from view_mifix_amo as a where {F1} order by nr_inv ",
                              kEvidenta, "MiFixFisaMF", Xls);
    // Opened by runOk() next to the main dataset, so that the layout finds the value additions as
    // well.
    fisa.opens = {kValad};
    // The view's account columns are given the names conts and conta because the chooser narrows
    // the list by column name, and AccountSelection::applyTo() raises an error when a column is
    // missing.
    FixedAssetList cont = amo({"MiFixContInvD"},
                              "select view_mifix_amo.*,conts_db_mif as conts,conta_db_mif as conta from view_mifix_amo "
                              "order by conts_db_mif,conta_db_mif, nr_inv",
                              kEvidenta, "MiFixContInvD", Xls);
    // The chooser is used only when its box is ticked and shown; otherwise this list prints whole
    // like the others.
    cont.list.chooser = QStringLiteral("TfrmConta_select");
    return {
        dated(row({"MiFixIntrAniLuniGC", "MiFixIntrAniLuniGD"}, kCurent,
                  kEntries + QStringLiteral(" order by an_intr, luna_intr, gr_mif, nr_inv, data_intrare, tip_intrare "),
                  kIntrari, "", Xls)),
        dated(
            row({"MiFixIntrLD"}, kCurent,
                kEntries
                    + QStringLiteral(
                        " order by data_punere_funct, conts_db_mif, conta_db_mif, nr_inv, data_intrare, tip_intrare "),
                kIntrari, "MiFixIntrLD", NoXls)),
        amoGD,
        row({"MiFixAmoCodClas"}, kAmo, kAmoCodClas, kAmortizari, "MiFixAmoCodClas", Xls),
        amo({"MiFixAmoObiectD"}, "select * from view_mifix_amo order by tip_obiect_urm_chelt,nr_obiect,nr_inv",
            kAmortizari, "MiFixAmoObiectD", Xls),
        amo({"MiFixAmoGC"}, "select * from view_mifix_amo order by gr_mif,nr_inv", kAmortizari, "MiFixAmoGC", Xls),
        amo({"MiFixAmoRSGC"}, "select * from view_mifix_amo order by cod_locm, respons_mif, sursa_mif, gr_mif,nr_inv",
            kAmortizari, "MiFixAmoRSGC", Xls),
        amo({"MiFixAmoLCodClsC"}, "select * from view_mifix_amo order by cod_locm, cod_clas,nr_inv", kAmortizari,
            "MiFixAmoLCodClsC", Xls),
        amo({"MiFixAmoSGC"}, "select * from view_mifix_amo order by sursa_mif, gr_mif,nr_inv", kAmortizari,
            "MiFixAmoSGC", Xls),
        amo({"MiFixAmoCSGC"}, "select * from view_mifix_amo order by loc_chelt_postcalc, sursa_mif, gr_mif,nr_inv",
            kAmortizari, "MiFixAmoCSGC", Xls),
        amo({"MiFixAmoLD", "MiFixAmoLC"}, "select * from view_mifix_amo order by cod_locm, data_doc_intr, nr_inv",
            kAmortizari, "", Xls),
        dated(row({"MiFixIesLD"}, kCurent, kExits + QStringLiteral(" order by cod_locm, gr_mif,nr_inv"), kIesiri,
                  "MiFixIesLD", NoXls)),
        dated(row({"MiFixIesAniLuniGC", "MiFixIesAniLuniGD"}, kCurent,
                  kExits + QStringLiteral(" order by an_ies, luna_ies, gr_mif,nr_inv"), kIesiri, "", Xls)),
        fisa,
        // Both print through the layout by groups; only their order differs.
        amo({"MiFixDNrInvD"}, "select * from view_mifix_amo as a where {F1} order by da_nu_ob_inv,den_mif, nr_inv",
            kEvidenta, "MiFixGNrInvD", Xls),
        amo({"MiFixGNrInvD"}, "select * from view_mifix_amo  as a where {F1} order by da_nu_ob_inv,gr_mif, nr_inv",
            kEvidenta, "MiFixGNrInvD", Xls),
        amo({"MiFixGNrInv1D"}, "select * from view_mifix_amo  as a where {F1} order by gr_mif, nr_inv", kEvidenta,
            "MiFixGNrInv1D", Xls),
        cont,
        amo({"MiFixInvLD"}, "select * from view_mifix_amo as a where {F1} order by cod_locm, nr_inv", kEvidenta,
            "MiFixInvLD", NoXls),
        amo({"MiFixInvLpostc"},
            "select * from view_mifix_amo as a  where {F1} order by gr_mif,conts_db_mif,conta_db_mif, nr_inv",
            kEvidenta, "MiFixInvLpostc", NoXls),
        amo({"MiFixInvLRD"},
            "select * from view_mifix_amo as a where {F1} and {F2} order by cod_locm, respons_mif, nr_inv", kEvidenta,
            "MiFixInvLRD", NoXls),
        amo({"MiFixInvRLD"},
            "select * from view_mifix_amo as a where {F1} and {F2} order by respons_mif, cod_locm, nr_inv", kEvidenta,
            "MiFixInvRLD", Xls),
        amo({"MiFixInvLGC"}, "select * from view_mifix_amo  order by cod_locm, gr_mif,nr_inv", kEvidenta, "MiFixInvLGC",
            NoXls),
        row({"MiFixInventar"}, kInventar, QString(), kEvidenta, "MiFixInventar", Xls),
        amo({"MiFixNeaAmoLD"},
            "select * from view_mifix_amo where rest_amortiz_sold <> 0 order by cod_locm, gr_mif,nr_inv", kEvidenta,
            "MiFixNeaAmoLD", NoXls),
        amo({"MiFixLGDD"}, "select * from view_mifix_amo  as a where {F1} order by den_mif, cod_locm, gr_mif,nr_inv",
            kEvidenta, "MiFixLGDD", NoXls),
        amo({"MiFixLGNrInvD"}, "select * from view_mifix_amo order by cod_locm, gr_mif, nr_inv", kEvidenta,
            "MiFixLGNrInvD", Xls),
        balance({"MiFixBalIEGC", "MiFixBalIEGD", "MiFixBalIEAGC"}, "", NoXls),
        balance({"MiFixBalIEAGD"}, "MiFixBalIEAGD", Xls),
        balance({"MiFixBalAmo"}, "MiFixBalAmo", NoXls),
        balance({"MiFixBalAmoDiferente"}, "MiFixBalAmoDiferente", NoXls),
        balance({"MiFixBalAmoDifDet"}, "MiFixBalAmoDiferenteDet", NoXls),
    };
}

// The filter behind {F1}, by report code. The values come from mifix itself, so only those that
// occur on an asset are offered. A code listed here whose query lacks {F1} would show a list that
// narrows nothing.
const QList<FixedAssetFilter>& TfrmListe_Intr_MiFix::firstFilters()
{
    static const QList<FixedAssetFilter> filters{
        filter({"MiFixInvLD"}, "select distinct cod_locm as filtru from mifix order by cod_locm ", "cod_locm",
               "Filtru LocMunca"),
        filter({"MiFixInvRLD", "MiFixInvLRD", "MiFixInventar"},
               "select distinct respons_mif as filtru from mifix order by respons_mif ", "respons_mif",
               "Filtru ResponsabilMifix"),
        filter({"MiFixFisaMF"},
               "select distinct to_char(nr_inv,'99999999999999999') as filtru from mifix order by "
               "to_char(nr_inv,'99999999999999999') ",
               "nr_inv", "Filtru NumarInventar"),
        filter({"MiFixGNrInvD", "MiFixGNrInv1D", "MiFixAmoCodClas", "MiFixLGDD", "MiFixDNrInvD"},
               "select distinct gr_mif as filtru from mifix order by gr_mif ", "gr_mif", "Filtru GrupaMifix"),
        filter({"MiFixInvLpostc"},
               "select distinct loc_chelt_postcalc as filtru from mifix order by loc_chelt_postcalc",
               "loc_chelt_postcalc", "Filtru LocCheltPostcalc"),
    };
    return filters;
}

// The filter behind {F2}, for the two lists by responsible person and workplace. It reads the
// gr_mif table and not mifix, so a group without assets can appear too.
const QList<FixedAssetFilter>& TfrmListe_Intr_MiFix::secondFilters()
{
    static const QList<FixedAssetFilter> filters{
        filter({"MiFixInvRLD", "MiFixInvLRD"}, "select distinct gr_mif as filtru from gr_mif order by gr_mif ",
               "gr_mif", "Filtru GrMif"),
    };
    return filters;
}

// Describes the form to the base class: the datasets with their starting texts, the captions of
// the period and the names under which the layouts see the data.
listbase::ListFormDescription TfrmListe_Intr_MiFix::describeLists(const QList<FixedAssetList>& rows)
{
    listbase::ListFormDescription d = describe(
        QStringLiteral("TfrmListe_Intr_MiFix"), QStringLiteral("Liste Mijloace Fixe"), accountingLists(rows),
        {{kAmo, kSqlAmo}, {kCurent, kSqlCurent}, {kBal, kSqlBal}, {kValad, kSqlValad}, {kInventar, kInventarSql}});
    d.startCaption = QStringLiteral("Data Inceput");
    d.endCaption = QStringLiteral("Data Sfarsit");
    // The layouts find their lists by these names.
    d.connections = {{QStringLiteral("dseu"), QStringLiteral("RDSCEu")},
                     {QStringLiteral("dsdata_list"), QStringLiteral("RDSCData_list")},
                     {kAmo, QStringLiteral("RDSCView_MiFix_Amo")},
                     {kCurent, QStringLiteral("RDSCView_Mif_Curent")},
                     {kBal, QStringLiteral("RDSCView_MiFix_Amo_Bal")},
                     {kValad, QStringLiteral("RDSCValad")},
                     {kInventar, QStringLiteral("RvDSC_MiFixInventar")}};
    return d;
}

// lists() is called three times, for the description, the base class and m_rows; the calls must
// give the same rows, because runOk() looks a code up both in m_rows and in the base class.
TfrmListe_Intr_MiFix::TfrmListe_Intr_MiFix(QWidget* parent)
    : TListeContabile(describeLists(lists()), accountingLists(lists()), parent), m_rows(lists())
{
    chcont->setText(QStringLiteral("Selectie Cont"));
    // The form can be constructed without the data module, but depreciationMonth() and runOk()
    // dereference it, so it must exist before the form is shown.
    db::Connection* conn = core::dmYRK ? core::dmYRK->conYRK : nullptr;
    const auto makeDataset = [&](const char* name, const QString& sql) {
        auto* ds = new db::Dataset(conn, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSql(sql);
        ds->setReadOnly(true);
        return ds;
    };
    // The two filter datasets start without SQL; showFilter() gives them the query of the current
    // code at each showing.
    dsfiltru = makeDataset("dsfiltru", QString());
    dsfiltru2 = makeDataset("dsfiltru2", QString());
    dsData_amo = makeDataset("dsData_amo", kSqlDataAmo);

    const auto makeList = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QString::fromLatin1(name));
        // Each click toggles one item, so several values can be picked; filterCondition() joins
        // them with "or".
        l->setSelectionMode(QAbstractItemView::MultiSelection);
        l->setMinimumHeight(120);
        return l;
    };
    Label3 = new QLabel(QStringLiteral("Filtru NumarInventar"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    lstFiltru = makeList("lstFiltru");
    Label4 = new QLabel(QStringLiteral("Filtru2"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    LstFiltru2 = makeList("LstFiltru2");
    auto* filters = new QGridLayout;
    filters->addWidget(Label3, 0, 0);
    filters->addWidget(Label4, 0, 1);
    filters->addWidget(lstFiltru, 1, 0);
    filters->addWidget(LstFiltru2, 1, 1);
    // Position 1 puts the filters right after the first item of the base form's layout. This
    // depends on that layout being a QVBoxLayout; with another kind they are not inserted.
    if (auto* main = qobject_cast<QVBoxLayout*>(layout()))
        main->insertLayout(1, filters);
    lblexport->setStyleSheet(QStringLiteral("color: red"));
    resize(480, 420);
}

// The row of a code, or null when the code has none. The pointer goes into m_rows and stays valid
// as long as that list is not changed.
const FixedAssetList* TfrmListe_Intr_MiFix::rowFor(const QString& raport) const
{
    for (const FixedAssetList& r : m_rows)
        if (r.list.codes.contains(raport))
            return &r;
    return nullptr;
}

// Reads the month afresh through a local dataset, so a depreciation run made since the last
// showing counts. The dates come back invalid when there is no run yet, and the caller must check
// them.
QPair<QDate, QDate> TfrmListe_Intr_MiFix::depreciationMonth()
{
    db::Dataset ds(core::dmYRK->conYRK);
    ds.setSql(kSqlDataAmo);
    ds.open();
    if (ds.isEmpty())
        return {};
    return {ds.value(QStringLiteral("data_incep")).toDate(), ds.value(QStringLiteral("data_sf")).toDate()};
}

// Walks the items from top to bottom, so the values come in list order whatever the order of the
// clicks. The text is passed on untrimmed, because it becomes the value compared in the query.
QStringList TfrmListe_Intr_MiFix::selectedItems(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

// Sets up one filter for the current code, or hides and empties it when filter is null. The column
// is stored for prepare(), where an empty column means that no filter applies; load fills the list
// from ds and therefore has to run after the new SQL is set.
void TfrmListe_Intr_MiFix::showFilter(const FixedAssetFilter* filter, QLabel* label, QListWidget* list, db::Dataset* ds,
                                      QString& column, void (TfrmListe_Intr_MiFix::*load)())
{
    label->setVisible(filter != nullptr);
    list->setVisible(filter != nullptr);
    if (!filter) {
        // A selection left by another code does not narrow this one.
        list->clear();
        column.clear();
        return;
    }
    ds->close();
    ds->setSql(filter->sql);
    column = filter->column;
    label->setText(filter->caption);
    (this->*load)();
}

namespace {

// Fills the list from the dataset's filtru column and drops the earlier items together with their
// selection. The guard closes the dataset on every way out, also when reading raises an error.
void loadItems(db::Dataset* ds, QListWidget* list)
{
    ui::WaitCursor wait;
    const auto closeAfter = qScopeGuard([ds] { ds->close(); });
    ds->close();
    // Opened before the list is cleared, so if the query raises an error the former items stay.
    ds->open();
    list->clear();
    for (ds->first(); !ds->eof(); ds->next())
        list->addItem(ds->value(QStringLiteral("filtru")).toString());
}

} // namespace

// Expects dsfiltru to hold the SQL of the current filter already, as showFilter() arranges;
// IncarcaFiltru2() does the same for the second list.
void TfrmListe_Intr_MiFix::IncarcaFiltru()
{
    loadItems(dsfiltru, lstFiltru);
}

void TfrmListe_Intr_MiFix::IncarcaFiltru2()
{
    loadItems(dsfiltru2, LstFiltru2);
}

// Fits the form to the current report code at every showing, since the same form serves all the
// codes. The base class goes first, so the dates and boxes set here are the ones that stand.
void TfrmListe_Intr_MiFix::formShow()
{
    TListeContabile::formShow();
    // The month of the latest depreciation run, at every showing.
    const auto [start, end] = depreciationMonth();
    // setDate() ignores an invalid date, which would leave the dates of an earlier showing in
    // place; the editor's minimum is set instead.
    cxDateEdit1->setDate(start.isValid() ? start : cxDateEdit1->minimumDate());
    cxDateEdit2->setDate(end.isValid() ? end : cxDateEdit2->minimumDate());
    const QString raport = listbase::currentCatalogueRow().raport;
    // The list by cost places has no workbook.
    setBoxShown(chbxls, raport != QLatin1String("MiFixInvLpostc"));
    lblexport->setVisible(false);
    showFilter(filterFor(firstFilters(), raport), Label3, lstFiltru, dsfiltru, m_coloanaFiltru,
               &TfrmListe_Intr_MiFix::IncarcaFiltru);
    showFilter(filterFor(secondFilters(), raport), Label4, LstFiltru2, dsfiltru2, m_coloanaFiltru2,
               &TfrmListe_Intr_MiFix::IncarcaFiltru2);
}

// Must run before a list is opened: kInventarSql, for one, takes its period from data_list and not
// from parameters.
void TfrmListe_Intr_MiFix::writePeriod(db::Connection& conn)
{
    core::ListReading::writePeriod(conn, db::Params{{QStringLiteral("data_incep"), cxDateEdit1->date()},
                                                    {QStringLiteral("data_sf"), cxDateEdit2->date()}});
}

db::Dataset* TfrmListe_Intr_MiFix::prepare(const FixedAssetList& r)
{
    db::Dataset* ds = freshDataset(r.list.dataset);
    // The number of filter parameters changes with the selection, so those of an earlier run are
    // dropped first.
    ds->params().clear();
    // The second test is for the inventory list, which has no SQL in its row but a {F1} in the
    // dataset's own text. It needs freshDataset() to bring that text back with the placeholder, or
    // an earlier selection would stay in it.
    if (!r.sql.isEmpty() || ds->sql().contains(QLatin1String("{F1}"))) {
        QString sql = r.sql.isEmpty() ? ds->sql() : r.sql;
        if (sql.contains(QLatin1String("{F1}"))) {
            // Without a filter column no items are passed, and the placeholder becomes "true".
            const FilterCondition f1 =
                filterCondition(m_coloanaFiltru, m_coloanaFiltru.isEmpty() ? QStringList() : selectedItems(lstFiltru),
                                QStringLiteral("filtru1_"));
            sql.replace(QLatin1String("{F1}"), f1.sql.trimmed());
            for (const db::Param& p : f1.params.items())
                ds->setParam(p.name, p.value, p.type);
        }
        if (sql.contains(QLatin1String("{F2}"))) {
            const FilterCondition f2 = filterCondition(
                m_coloanaFiltru2, m_coloanaFiltru2.isEmpty() ? QStringList() : selectedItems(LstFiltru2),
                QStringLiteral("filtru2_"));
            sql.replace(QLatin1String("{F2}"), f2.sql.trimmed());
            for (const db::Param& p : f2.params.items())
                ds->setParam(p.name, p.value, p.type);
        }
        ds->setSql(sql);
    }
    if (r.periodParams) {
        // Both halves of the union in kEntries name their own pair of parameters, so each date is
        // bound twice; kExits uses only the first pair.
        for (const char* name : {"data_incep", "data_incep1"})
            ds->setParam(QString::fromLatin1(name), cxDateEdit1->date().startOfDay(), db::ParamType::Timestamp);
        // The end is midnight at the start of the last day, so with "between" that day is included
        // for columns that hold plain dates.
        for (const char* name : {"data_sf", "data_sf1"})
            ds->setParam(QString::fromLatin1(name), cxDateEdit2->date().startOfDay(), db::ParamType::Timestamp);
    }
    return ds;
}

// Runs the list of the current code: it settles export or chooser first, then writes the period,
// prepares the dataset and takes one of three ways out: workbook, chooser or printed layout. The
// period has to be written before any dataset is opened.
void TfrmListe_Intr_MiFix::runOk()
{
    const QString raport = listbase::currentCatalogueRow().raport;
    const FixedAssetList* r = rowFor(raport);
    const listbase::ListCode* code = codeFor(raport);
    // A code of the branch without a row prints nothing.
    if (!r || !code)
        return;
    // A box hidden for this code may still carry a tick from another one, so its visibility counts
    // too. isVisibleTo(this) asks about the box within the form, whether or not the form itself is
    // on screen.
    const bool toWorkbook = r->list.exportable && chbxls->isChecked() && chbxls->isVisibleTo(this);
    const bool chooser = !r->list.chooser.isEmpty() && chcont->isChecked() && chcont->isVisibleTo(this);
    // With the chooser the workbook holds the chosen accounts: the chooser
    // exports it. The workbook's name is asked before the period is written.
    const bool exportHere = toWorkbook && !chooser;
    const QString file = exportHere ? listbase::askWorkbookFile() : QString();
    // No file name means that the export was given up; nothing has been written or opened at this
    // point.
    if (exportHere && file.isEmpty())
        return;
    const QString folder = QDir::currentPath();
    core::ListReading reading(periodRowReader());
    // Runs on every way out from here on, errors included. As it is declared after reading, it is
    // destroyed first, so the datasets are closed before the reading goes.
    const auto finalStep = qScopeGuard([&] {
        closeDatasets();
        QDir::setCurrent(folder);
    });
    db::Connection& conn = *core::dmYRK->conYRK;
    writePeriod(conn);
    dseu()->requery();
    db::Dataset* ds = prepare(*r);
    if (exportHere) {
        listbase::writeWorkbook(
            this, ds, file,
            [ds] {
                // The dataset is opened inside writeWorkbook(), through this callback, and not
                // before it.
                ds->open();
                return true;
            },
            lblexport);
        return;
    }
    ds->open();
    for (const QString& name : r->opens)
        freshDataset(name)->open();
    // A new run replaces the former one, so parameters and connections set for an earlier list do
    // not carry over.
    reportRun() = report::ReportRun(projectPath(*code));
    if (r->dateTexts) {
        reportRun().setParam(QStringLiteral("data_incep"),
                             QLocale().toString(cxDateEdit1->date(), QLocale::ShortFormat));
        reportRun().setParam(QStringLiteral("data_sf"), QLocale().toString(cxDateEdit2->date(), QLocale::ShortFormat));
    }
    if (chooser) {
        // The chooser narrows the list to the chosen accounts and prints or
        // exports it itself, through this form's run, until it is closed.
        dsdata_list()->requery();
        core::ListReading::end();
        // This branch does not go through runLayout(), so the two connections are set by hand; the
        // chooser prints through this same run.
        reportRun().setDataConnection(connectionName(QStringLiteral("dseu")), dseu());
        reportRun().setDataConnection(connectionName(QStringLiteral("dsdata_list")), dsdata_list());
        TAccountChooser::handOver(r->list.chooser);
    } else {
        ds->clearFilter();
        // MiFixAmoLC has an empty layout and prints the layout "MiFixAmoLC", while MiFixDNrInvD
        // names another one and prints "MiFixGNrInvD".
        runLayout(r->list.layout.isEmpty() ? raport : r->list.layout);
    }
    // After the chooser branch this is the second call to end(), so end() has to bear being called
    // again.
    core::ListReading::end();
}

} // namespace yrk::suite_lists
