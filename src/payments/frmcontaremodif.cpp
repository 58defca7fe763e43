/*
 * Describes, as plain data, an editor for the posting attributes of one document and hands that
 * description to AttributeEditorForm, which does the work. The header row comes from doc, and two
 * detail grids show its positions from doc_poz and its free posting lines from doc_contare. All
 * three queries take the same parameters, data_doc, tip_doc and nr_doc, so they stay on one
 * document. The only rule added in code is verificaValoriLei, which runs before a free posting
 * line is posted.
 */
#include "frmcontaremodif.h"

#include "frmdoccontare.h"

namespace yrk::payments {

namespace {

using B = ui::RecordNavigator::Button;

// Builds the whole description by value, touching no form. The field names are plain strings that
// must agree between the queries, boxes, columns and lookups; the compiler checks none of them, so
// a renamed column has to be changed in each place.
AttributeEditorDescription description()
{
    AttributeEditorDescription d;
    d.caption = QStringLiteral("Modificare contare document");
    d.connection = AttributeConnection::ConYRK;
    d.headerName = QStringLiteral("dsdoc");
    // The boxes below use each column of this select, the conta_ ones as the second field of an
    // account box. A new box needs its column added here too.
    d.headerSql = QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, conts_doc, conta_doc, da_nu_contare, partener, com_int, reprezentind, loc,
       gr_chelt_ven_postc, conts_doc_tva, conta_doc_tva, conts_gar, conta_gar, conts_direct_coresp,
       conta_direct_coresp, da_nu_direct, conts_gar_tva, conta_gar_tva, emitent, conts_avans, conta_avans, moneda,
       activitate, tip_tratare_tva, nr_nir_client
  from doc
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
)");
    d.headerTable = QStringLiteral("doc");
    // The key columns have the same names as the query's parameters, so one list, in one order,
    // serves both for finding the row and for saving it.
    d.headerKey = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
    d.keyParams = d.headerKey;
    // Each entry gives the field and its caption. An account box adds the analytic field as a
    // third value, so Cont_doc covers conts_doc and conta_doc together. The two da_nu_ entries
    // pass an empty third value only to reach the fourth, which is set for them alone.
    d.boxes = {{"data_doc", "Data_doc"},
               {"tip_doc", "Tip_doc"},
               {"nr_doc", "Nr_doc"},
               {"partener", "Partener"},
               {"conts_doc", "Cont_doc", "conta_doc"},
               {"conts_doc_tva", "Cont_tva", "conta_doc_tva"},
               {"conts_gar", "Cont_gar", "conta_gar"},
               {"conts_gar_tva", "Cont_tva_gar", "conta_gar_tva"},
               {"conts_direct_coresp", "Cont_coresp", "conta_direct_coresp"},
               {"conts_avans", "Cont_av", "conta_avans"},
               {"com_int", "Comanda"},
               {"loc", "Loc"},
               {"activitate", "Activitate"},
               {"tip_tratare_tva", "Tip_tva"},
               {"gr_chelt_ven_postc", "GrChelt"},
               {"nr_nir_client", "MT940"},
               {"reprezentind"},
               {"emitent"},
               {"moneda"},
               {"da_nu_contare", "D/N Contare", {}, true},
               {"da_nu_direct", "D/N Direct", {}, true}};
    // Builds the names of six account pairs from their endings: "gar_tva" gives conts_gar_tva and
    // conta_gar_tva. The lookup is filed under the conts_ name only, but its chooser fills both
    // halves, so that an account is not left with a new synthetic part and an old analytic one.
    for (const char* pair : {"doc", "doc_tva", "gar", "gar_tva", "direct_coresp", "avans"}) {
        const QByteArray s = QByteArray("conts_") + pair;
        const QByteArray a = QByteArray("conta_") + pair;
        d.headerLookups[QString::fromLatin1(s)] =
            picker("TfrmConta", {{"conts", s.constData()}, {"conta", a.constData()}});
    }
    // Here the chooser fills com_int alone. The lookup table of the posting lines form also takes
    // loc from the same chooser, so the two windows differ on this point.
    d.headerLookups[QStringLiteral("com_int")] = picker("TfrmCom_int", {{"com_int", "com_int"}});
    d.headerLookups[QStringLiteral("loc")] = picker("TfrmLoc", {{"loc", "loc"}});
    d.headerLookups[QStringLiteral("activitate")] = picker("TfrmActivitate", {{"activitate", "activitate"}});
    d.headerLookups[QStringLiteral("tip_tratare_tva")] =
        picker("TfrmTip_tratare_tva", {{"tip_tratare_tva", "tip_tratare_tva"}});
    d.headerLookups[QStringLiteral("gr_chelt_ven_postc")] =
        picker("TfrmGr_Chelt_Ven_Postc", {{"gr_chelt_ven_postc", "gr_chelt_ven_postc"}});
    // Insert and Delete are not among the buttons: the window is meant for changing the header of
    // a document that already exists.
    d.navigatorButtons = {B::First, B::Prior, B::Next, B::Last, B::Edit, B::Post, B::Cancel, B::Refresh};
    d.hints = {{B::First, QStringLiteral("Prima inregistrare")},
               {B::Prior, QStringLiteral("Inregistrarea anterioara")},
               {B::Next, QStringLiteral("Inregistrarea urmatoare")},
               {B::Last, QStringLiteral("Ultima inregistrare")},
               {B::Insert, QStringLiteral("Adaugare")},
               {B::Delete, QStringLiteral("Stergere")},
               {B::Edit, QStringLiteral("Modificare")},
               {B::Post, QStringLiteral("Salvare")},
               {B::Cancel, QStringLiteral("Anulare")},
               {B::Refresh, QStringLiteral("Refresh")}};

    AttributeGrid poz;
    poz.datasetName = QStringLiteral("dsdoc_poz");
    // The last two columns are read under aliases, data_tina for data_expirare and decont_tina for
    // locatie_magazie. The column list below must use the aliases, since those are the names the
    // result carries.
    poz.sql = QStringLiteral(R"(
select data_doc, tip_doc, nr_doc, scv, articol, cant, pret, conts, conta, conts_venit, conta_venit, proc_tva, com_int,
       loc, gr_chelt_ven_postc, da_nu_repartizabil_marfa, tip_tratare_tva, activitate, lot, detaliu_articol,
       data_confirmare, data_sf, da_nu_avans, cod_rezervare_furn, val_furn_previz, furnizor,
       data_expirare as data_tina, locatie_magazie as decont_tina
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)");
    poz.updateTable = QStringLiteral("doc_poz");
    // A position is found by the document's three key fields plus scv, so scv has to be unique
    // within its document for a save to reach one row.
    poz.keyFields = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc"),
                     QStringLiteral("scv")};
    poz.links = documentKeyLinks();
    poz.columns = columns({"data_doc",
                           "tip_doc",
                           "nr_doc",
                           "scv",
                           "articol",
                           "cant",
                           "pret",
                           "conts",
                           "conta",
                           "conts_venit",
                           "conta_venit",
                           "proc_tva",
                           "com_int",
                           "loc",
                           "gr_chelt_ven_postc",
                           "da_nu_repartizabil_marfa",
                           "tip_tratare_tva",
                           "activitate",
                           "lot",
                           "detaliu_articol",
                           "data_confirmare",
                           "data_sf",
                           "da_nu_avans",
                           "cod_rezervare_furn",
                           "val_furn_previz",
                           "furnizor",
                           "data_tina",
                           "decont_tina"});
    // The columns are built from bare names, so a column that needs its own caption or visibility
    // is adjusted afterwards. The field data_sf stays in the grid, hidden, under a caption that
    // differs from its name.
    for (grid::ColumnSpec& c : poz.columns) {
        if (c.field == QLatin1String("data_sf")) {
            c.caption = QStringLiteral("data_sf_bilet");
            c.visible = false;
        }
    }
    // In each pair the first name is the chooser's field and the second the field of the position.
    // The chooser's conts therefore goes into conts for the first entry and into conts_venit for
    // the second, each with its analytic half.
    poz.lookups = {
        {QStringLiteral("conts"), picker("TfrmConta", {{"conts", "conts"}, {"conta", "conta"}})},
        {QStringLiteral("conts_venit"), picker("TfrmConta", {{"conts", "conts_venit"}, {"conta", "conta_venit"}})},
        {QStringLiteral("tip_tratare_tva"), picker("TfrmTip_tratare_tva", {{"tip_tratare_tva", "tip_tratare_tva"}})},
        {QStringLiteral("com_int"), picker("TfrmCom_int", {{"com_int", "com_int"}})},
        {QStringLiteral("loc"), picker("TfrmLoc", {{"loc", "loc"}})},
        {QStringLiteral("gr_chelt_ven_postc"),
         picker("TfrmGr_Chelt_Ven_Postc", {{"gr_chelt_ven_postc", "gr_chelt_ven_postc"}})}};

    AttributeGrid contare;
    contare.datasetName = QStringLiteral("dsDoc_contare");
    // Several lines may share one scv, so id_doc_contare is the second sort key and keeps their
    // order the same at each reading. The star also brings that key, which the grid does not show
    // but the save needs.
    contare.sql = QStringLiteral(R"(
select * from doc_contare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv, id_doc_contare
)");
    contare.updateTable = QStringLiteral("doc_contare");
    // Unlike a position, a posting line has a key of its own, so its scv can be edited without
    // losing the row being saved.
    contare.keyFields = {QStringLiteral("id_doc_contare")};
    contare.links = documentKeyLinks();
    contare.columns = columns(
        {"scv",      "explicatie", "valoare_lei", "conts_db",   "conta_db",   "moneda_db",          "valoare_db",
         "conts_cr", "conta_cr",   "moneda_cr",   "valoare_cr", "jurnal",     "aplicatie",          "curs_db",
         "curs_cr",  "proc_tva",   "com_int",     "loc",        "activitate", "gr_chelt_ven_postc", "partener"});
    // This check only accepts or refuses the line. It does not set aplicatie, dbcr or the two
    // rates, as verificaLinieContare does, so what the user entered there is kept.
    contare.beforePost = verificaValoriLei;
    // The order matters: dsdoc_poz() returns detail 0 and dsDoc_contare() returns detail 1.
    // Swapping the two grids would make each accessor return the other's dataset.
    d.grids = {poz, contare};
    return d;
}

} // namespace

// The description is built before the base class is constructed, which works because description()
// is a free function and uses no member of the form.
TfrmContare_modif::TfrmContare_modif(QWidget* parent) : AttributeEditorForm(description(), parent)
{
    setObjectName(QStringLiteral("frmContare_modif"));
}

} // namespace yrk::payments
