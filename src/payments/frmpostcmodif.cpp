/*
 * Describes two attribute editors as plain data and leaves the work of loading, editing and saving
 * to AttributeEditorForm. The document's description has a header row from doc and three grids,
 * the fixed asset's a header row from mifix and one grid. Shared pickers and grid settings come
 * from two small helpers, so a change there reaches several grids at once. The field names in the
 * SQL, the keys, the boxes and the pickers have to agree, because they are tied together only as
 * strings.
 */
#include "frmpostcmodif.h"

namespace yrk::payments {

namespace {

using B = ui::RecordNavigator::Button;

const std::vector<B> kSaveCancelRefresh = {B::Post, B::Cancel, B::Refresh};

// Order, place, group and object of a row: an order brings its own place.
docbase::LookupTable costLookups()
{
    // In each pair the first name is the picker's field and the second the field of the edited
    // row. Picking an order therefore fills both com_int and loc, while the other pickers fill one
    // field each.
    return {{QStringLiteral("com_int"), picker("TfrmCom_int", {{"com_int", "com_int"}, {"loc", "loc"}})},
            {QStringLiteral("loc"), picker("TfrmLoc", {{"loc", "loc"}})},
            {QStringLiteral("gr_chelt_ven_postc"),
             picker("TfrmGr_Chelt_Ven_Postc", {{"gr_chelt_ven_postc", "gr_chelt_ven_postc"}})},
            {QStringLiteral("nr_obiect"), picker("TfrmObiect_urm_chelt", {{"nr_obiect", "nr_obiect"}})}};
}

// Fills in what the document's three grids have in common: the links to the document key and the
// cost pickers. The key list is taken by value and moved into the grid, so the caller can go on
// using its own copy.
AttributeGrid documentRows(const char* name, const char* table, const QString& sql, QStringList key,
                           std::initializer_list<const char*> shown)
{
    AttributeGrid g;
    g.datasetName = QString::fromLatin1(name);
    g.sql = sql;
    g.updateTable = QString::fromLatin1(table);
    g.keyFields = std::move(key);
    g.links = documentKeyLinks();
    g.columns = columns(shown);
    g.lookups = costLookups();
    return g;
}

AttributeEditorDescription documentDescription()
{
    AttributeEditorDescription d;
    d.caption = QStringLiteral("Modificare postcalcul document");
    d.headerName = QStringLiteral("dsdoc");
    d.headerSql = QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, partener, com_int, reprezentind, loc, gr_chelt_ven_postc, emitent, nr_obiect
  from doc
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)");
    d.headerTable = QStringLiteral("doc");
    d.headerKey = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
    // The key fields double as the names of the SQL parameters. Whoever calls setKey has to supply
    // data_doc, tip_doc and nr_doc under exactly these names, as the turnover window does.
    d.keyParams = d.headerKey;
    d.boxes = {
        {"data_doc", "DataDoc"},        {"tip_doc", "TipDoc"}, {"nr_doc", "NrDoc"}, {"partener", "Partener"},
        {"reprezentind", "Explicatie"}, {"com_int", "ComInt"}, {"loc", "Loc"},      {"gr_chelt_ven_postc", "GrChelt"},
        {"nr_obiect", "NrObiect"}};
    d.headerLookups = costLookups();
    d.navigatorButtons = kSaveCancelRefresh;
    // Turned on for the document alone; the fixed asset's description leaves this setting at its
    // default.
    d.guardHeaderEdit = true;

    const QStringList key = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                             QStringLiteral("scv")};
    AttributeGrid poz =
        documentRows("dsdoc_poz", "doc_poz", QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, scv, articol, cant, pret, com_int, loc, nr_obiect, gr_chelt_ven_postc
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)"),
                     key, {"scv", "articol", "cant", "pret", "com_int", "loc", "gr_chelt_ven_postc", "nr_obiect"});
    // A posting line is found by id_doc_contare alone, so the select has to read that column
    // although the grid does not show it. The same id settles the order of lines that share one
    // scv.
    AttributeGrid contare =
        documentRows("dsdoc_contare", "doc_contare", QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, scv, explicatie, valoare_lei, com_int, loc, gr_chelt_ven_postc, nr_obiect,
       id_doc_contare
  from doc_contare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv, id_doc_contare
)"),
                     {QStringLiteral("id_doc_contare")},
                     {"scv", "explicatie", "valoare_lei", "com_int", "loc", "gr_chelt_ven_postc", "nr_obiect"});
    // The key is the position's four fields plus scv_det, five in all, because one position can
    // have several detail lines.
    AttributeGrid det =
        documentRows("dsdoc_poz_det_postc", "doc_poz_det_postc", QStringLiteral(R"(
select * from doc_poz_det_postc
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv
 order by scv_det
)"),
                     key + QStringList{QStringLiteral("scv_det")},
                     {"scv_det", "val_mon", "com_int", "loc", "gr_chelt_ven_postc", "nr_obiect", "proc"});
    // The 0 is the place of poz in d.grids below, which makes these lines follow the current
    // position. The links set by documentRows are replaced because this query also needs :scv,
    // which the other two do not take.
    det.master = 0;
    det.links = documentKeyLinks(true);
    // The order is relied on elsewhere: detail(0), detail(1) and detail(2) in the class, the
    // master index above, and the turnover window's openOn with {0, 1}, meaning positions and
    // posting lines. A new grid belongs at the end.
    d.grids = {poz, contare, det};
    return d;
}

AttributeEditorDescription fixedAssetDescription()
{
    AttributeEditorDescription d;
    d.caption = QStringLiteral("Modificare postcalcul mijloc fix");
    d.headerName = QStringLiteral("dsmifix");
    // The turnover window hands over nr_inv as text, hence the cast back to numeric for the
    // comparison.
    d.headerSql = QStringLiteral(R"(
select nr_inv, den_mif, com_int, loc_chelt_postcalc, gr_chelt_ven_postc
  from mifix
 where nr_inv = cast(:nr_inv as numeric)
)");
    d.headerTable = QStringLiteral("mifix");
    d.headerKey = {QStringLiteral("nr_inv")};
    d.keyParams = d.headerKey;
    d.boxes = {{"nr_inv", "NrINV", {}, false, true},
               {"den_mif", "DenMIF"},
               {"com_int", "ComINT"},
               {"loc_chelt_postcalc", "LocChelt"},
               {"gr_chelt_ven_postc", "GrChelt"}};
    // The place picker's loc is stored under another name here, loc_chelt_postcalc, so costLookups
    // cannot be reused. Unlike in the document editor, picking an order fills only com_int and
    // leaves the place as it was.
    d.headerLookups = {{QStringLiteral("com_int"), picker("TfrmCom_int", {{"com_int", "com_int"}})},
                       {QStringLiteral("loc_chelt_postcalc"), picker("TfrmLoc", {{"loc", "loc_chelt_postcalc"}})},
                       {QStringLiteral("gr_chelt_ven_postc"),
                        picker("TfrmGr_Chelt_Ven_Postc", {{"gr_chelt_ven_postc", "gr_chelt_ven_postc"}})}};
    d.navigatorButtons = kSaveCancelRefresh;

    AttributeGrid alocare;
    alocare.datasetName = QStringLiteral("dsmif_postc");
    alocare.sql = QStringLiteral("select * from mif_postc where nr_inv=:nr_inv order by data_aplicare, loc");
    alocare.updateTable = QStringLiteral("mif_postc");
    // One asset may have many allocation rows, told apart by the date they apply from and by
    // place.
    alocare.keyFields = {QStringLiteral("nr_inv"), QStringLiteral("data_aplicare"), QStringLiteral("loc")};
    alocare.links = {{QStringLiteral("nr_inv"), QStringLiteral("nr_inv"), QStringLiteral("nr_inv")}};
    alocare.columns = columns({"data_aplicare", "loc", "gr_chelt_ven_postc", "com_int", "proc_cota_amortizare"});
    alocare.lookups = {{QStringLiteral("com_int"), picker("TfrmCom_int", {{"com_int", "com_int"}})},
                       {QStringLiteral("loc"), picker("TfrmLoc", {{"loc", "loc"}})},
                       {QStringLiteral("gr_chelt_ven_postc"),
                        picker("TfrmGr_Chelt_Ven_Postc", {{"gr_chelt_ven_postc", "gr_chelt_ven_postc"}})}};
    d.grids = {alocare};
    return d;
}

} // namespace

// The base class is built from the finished description before this body runs, so the object name
// is not yet set while the base constructor works.
TfrmPostc_modif::TfrmPostc_modif(QWidget* parent) : AttributeEditorForm(documentDescription(), parent)
{
    setObjectName(QStringLiteral("frmPostc_modif"));
}

Tfrmpostc_modif_mifix::Tfrmpostc_modif_mifix(QWidget* parent) : AttributeEditorForm(fixedAssetDescription(), parent)
{
    setObjectName(QStringLiteral("frmpostc_modif_mifix"));
}

} // namespace yrk::payments
