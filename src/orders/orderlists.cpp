/*
 * Describes the choosers and browse lists used around supplier orders as NomenclatureSpec values,
 * and adds three forms that do more than show rows. TfrmDocSursa and TfrmArticol_component_aleg
 * work over temporary tables: the matching pregateste function must fill the table on the same
 * connection before the form's query runs, and the user's ticks are then posted back into it. The
 * first form leaves its ticks there for a later reader, while the second reads them itself when Ok
 * is pressed. The spec functions at the end hold no state; their queries take bound parameters
 * that the caller supplies.
 */
#include "orderlists.h"

#include "core/globals.h"
#include "documents/documentlists.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QPushButton>

namespace yrk::orders {

using documents::pickList;

using nomenclatures::col;
using nomenclatures::colReadOnly;
using nomenclatures::NomenclatureSpec;

// ================================================================ routes

NomenclatureSpec TfrmRuta::description()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmRuta");
    s.caption = QStringLiteral("Rute");
    s.datasetName = QStringLiteral("dsRuta");
    s.sql = QStringLiteral("select * from ruta order by ruta");
    s.updateTable = QStringLiteral("ruta");
    s.keyFields = {QStringLiteral("ruta")};
    s.columns = {col(QStringLiteral("ruta"), QStringLiteral("Ruta")),
                 col(QStringLiteral("den_ruta"), QStringLiteral("DenumireRuta")),
                 col(QStringLiteral("eu_punct_lucru"), QStringLiteral("EuPunctLucru")),
                 col(QStringLiteral("discontinued"), QStringLiteral("Inactiv"))};
    s.guard = nomenclatures::CloseGuard::State;
    s.inactiveFilter = nomenclatures::InactiveFilter::OnCreate;
    s.defaults = {nomenclatures::defaultActive()};
    // The chooser name given here is the string prepareLookup compares against; renaming it in one
    // place alone would switch off the permission check.
    s.lookups = {nomenclatures::lookup(QStringLiteral("eu_punct_lucru"), QStringLiteral("TfrmEu_punct_lucru"))};
    s.okObjectName = QStringLiteral("btnOk");
    return s;
}

TfrmRuta::TfrmRuta(QWidget* parent) : NomenclatureForm(description(), parent) {}

// Throwing here stops the lookup before its chooser opens. A lookup with another chooser name
// passes through untouched, whatever the issuer's right.
void TfrmRuta::prepareLookup(const nomenclatures::Lookup& lookup)
{
    // Asked before the work points are shown, in the routes' own words.
    if (lookup.chooser == QLatin1String("TfrmEu_punct_lucru") && !core::gSchimbarePunctLucru)
        throw db::UserError(QStringLiteral("Nu sunteti un emitent cu drept de schimbare punct de lucru pe document"));
}

// ================================================================ customer orders to order

void pregatesteDocSursa(db::Connection& conn)
{
    db::Transaction tx(conn);
    // The table outlives this call for as long as the connection does, so a second opening finds
    // it already there and needs "if not exists".
    conn.exec(QStringLiteral(R"(
create temp table if not exists temp_doc_sursa (
    data_doc date, tip_doc varchar(7), nr_doc varchar(15), partener varchar(100), selectat boolean)
)"));
    // Rows and ticks of an earlier opening must go first. Otherwise each order still open would be
    // inserted a second time, and the three key fields of the list would match two rows.
    conn.exec(QStringLiteral("delete from temp_doc_sursa"));
    // Open customer orders with at least one line no supplier-order line
    // names as its source.
    conn.exec(QStringLiteral(R"(
insert into temp_doc_sursa (data_doc, tip_doc, nr_doc, partener, selectat)
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, false
  from doc d
 where d.tip_doc = 'Cmd_C' and d.data_anulare is null and d.data_inchidere is null
   and exists (select 1 from doc_poz c
                where c.data_doc = d.data_doc and c.tip_doc = d.tip_doc and c.nr_doc = d.nr_doc
                  and not exists (select 1 from doc_poz f
                                   where f.tip_doc = 'Cmd_F' and f.tip_doc_initial is not null
                                     and f.data_doc_initial = c.data_doc and f.tip_doc_initial = c.tip_doc
                                     and f.nr_doc_initial = c.nr_doc and f.scv_initial = c.scv))
)"));
    // Emptying and refilling take effect together here; if a statement above throws, this commit
    // is not reached.
    tx.commit();
}

NomenclatureSpec TfrmDocSursa::description()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDocSursa");
    s.caption = QStringLiteral("Comenzi clienti");
    s.datasetName = QStringLiteral("dsDocSursa");
    // A temporary table is visible only to the connection that made it, so pregatesteDocSursa has
    // to run on this dataset's connection before the list opens.
    s.sql = QStringLiteral("select * from temp_doc_sursa order by tip_doc, data_doc, nr_doc");
    s.updateTable = QStringLiteral("temp_doc_sursa");
    s.keyFields = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
    s.appendBelowLast = false;
    // The buttons offer neither insert nor delete: the rows are candidates computed by
    // pregatesteDocSursa, and the user is only meant to change their ticks.
    s.navigatorButtons =
        nomenclatures::NavMoves | nomenclatures::NavEdit | nomenclatures::NavPost | nomenclatures::NavCancel;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    // The columns that identify the order are read-only because they are also the update key;
    // selectat alone accepts input.
    s.columns = {colReadOnly(QStringLiteral("data_doc")), colReadOnly(QStringLiteral("tip_doc")),
                 colReadOnly(QStringLiteral("nr_doc")), colReadOnly(QStringLiteral("partener")),
                 col(QStringLiteral("selectat"))};
    s.okObjectName = QStringLiteral("btnGenereaza");
    return s;
}

TfrmDocSursa::TfrmDocSursa(QWidget* parent) : NomenclatureForm(description(), parent)
{
    if (QPushButton* ok = okButton())
        ok->setText(QStringLiteral("Genereaza Pozitii Cmd_F"));
}

void TfrmDocSursa::pressOk()
{
    // A tick just changed may still sit in the dataset's edit buffer. Posting it before the base
    // class handles Ok puts it into temp_doc_sursa, where code that reads the table by SQL can see
    // it.
    if (dataset()->isEditing())
        dataset()->post();
    NomenclatureForm::pressOk();
}

// ================================================================ an article's components

void pregatesteComponente(db::Connection& conn)
{
    // Same pattern as pregatesteDocSursa: create once per connection, empty, refill, and commit
    // the three steps together.
    db::Transaction tx(conn);
    conn.exec(
        QStringLiteral("create temp table if not exists temp_componenta (articol varchar(80), selectat boolean)"));
    conn.exec(QStringLiteral("delete from temp_componenta"));
    // An article with four rows in articol_component must give one row here, since articol is the
    // list's key; "distinct" ensures that. The display order comes from the form's own query, not
    // from this insert.
    conn.exec(QStringLiteral("insert into temp_componenta (articol, selectat) "
                             "select distinct articol, false from articol_component order by articol"));
    tx.commit();
}

NomenclatureSpec TfrmArticol_component_aleg::description()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticol_component_aleg");
    s.caption = QStringLiteral("Alegere componenta");
    s.datasetName = QStringLiteral("dsComponenta");
    // This must lead to the connection on which pregatesteComponente built temp_componenta; on
    // another one the query would not find the table.
    s.connection = nomenclatures::Connection::ConYRK;
    s.sql = QStringLiteral("select *  from temp_componenta  order by articol ");
    s.updateTable = QStringLiteral("temp_componenta");
    s.keyFields = {QStringLiteral("articol")};
    s.appendBelowLast = false;
    s.navigatorButtons =
        nomenclatures::NavMoves | nomenclatures::NavEdit | nomenclatures::NavPost | nomenclatures::NavCancel;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.columns = {colReadOnly(QStringLiteral("articol"), QStringLiteral("Articol")),
                 col(QStringLiteral("selectat"), QStringLiteral("Selectat"))};
    s.fitColumnsOnShow = true;
    s.okObjectName = QStringLiteral("btnOk");
    return s;
}

TfrmArticol_component_aleg::TfrmArticol_component_aleg(QWidget* parent) : NomenclatureForm(description(), parent)
{
    if (QPushButton* ok = okButton())
        ok->setText(QStringLiteral("Ok"));
}

void TfrmArticol_component_aleg::pressOk()
{
    // Unlike TfrmDocSursa, an unfinished edit is refused rather than posted. The ticks are counted
    // in the table below, so a pending one would be missed; returning early leaves the form open
    // for the user to commit or cancel.
    if (dataset()->isEditing()) {
        ui::dialogs().information(nomenclatures::kTastatiCommitModificat);
        return;
    }
    // The dataset's own connection is used because the temporary table with the ticks exists only
    // there.
    db::Connection& conn = *dataset()->connection();
    const db::Result ticked = conn.exec(QStringLiteral("select articol from temp_componenta where selectat"));
    // Two or more ticks stop with a message and keep the form open. One tick passes its article
    // on, and none goes on with an empty one.
    if (ticked.rowCount() > 1) {
        ui::dialogs().information(QStringLiteral("trebuie sa alegeti doar un articol, al carui componenta va fi "
                                                 "copiata la pozitia comenzii!"));
        return;
    }
    // No tick copies nothing: the server makes no component of an empty article.
    const QString articol = ticked.rowCount() == 1 ? ticked.value(0, 0).toString() : QString();
    // The article is the source and the other four values are the key of the receiving order line,
    // so the opener must set dataDoc, tipDoc, nrDoc and scv before Ok can be pressed. The copy
    // runs before the base pressOk: if the server raises an error, the exception skips the closing
    // step.
    conn.exec(QStringLiteral("select o_gen_generare_componenta(:articol, :data_doc, :tip_doc, :nr_doc, :scv)"),
              db::Params()
                  .set(QStringLiteral("articol"), articol, db::ParamType::Text)
                  .set(QStringLiteral("data_doc"), dataDoc, db::ParamType::Date)
                  .set(QStringLiteral("tip_doc"), tipDoc, db::ParamType::Text)
                  .set(QStringLiteral("nr_doc"), nrDoc, db::ParamType::Text)
                  .set(QStringLiteral("scv"), scv, db::ParamType::Int4));
    NomenclatureForm::pressOk();
}

// ================================================================ choosers

NomenclatureSpec specTfrmComanda_ContractF()
{
    // Starts from the documents module's spec and replaces only what differs; a field not assigned
    // below keeps that spec's value, so changes made there reach this list too.
    NomenclatureSpec s = documents::specTfrmComandaContractFurnizor();
    s.className = QStringLiteral("TfrmComanda_ContractF");
    s.caption = QStringLiteral("Comenzi / Contracte");
    // Both bounds are inclusive and a null bound is open. With both date parameters set to 15 May,
    // a contract running from 1 March to 30 June is kept, since 30 June is not before 15 May and 1
    // March is not after it; at 1 July it drops out. Two different dates turn the test into an
    // overlap with that period.
    s.sql = QStringLiteral(R"(
select * from doc
 where partener = :partener and (tip_doc = 'Contr_F' or tip_doc = 'Cmd_F') and data_anulare is null
   and (data_sf is null or data_sf >= :data_doc_com1)
   and (data_incep is null or data_incep <= :data_doc_com2)
 order by data_doc desc, tip_doc desc, nr_doc desc
)");
    s.guard = nomenclatures::CloseGuard::State;
    s.guardMessage = nomenclatures::kApasatiCommit;
    return s;
}

NomenclatureSpec specTfrmDocGenerateCmdF()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmDocGenerateCmdF");
    s.caption = QStringLiteral("Documente generate din comanda");
    s.datasetName = QStringLiteral("dsDocCmdF");
    // The outer join keeps a link whose document is not found in doc; it is listed with its key
    // and empty amounts.
    s.sql = QStringLiteral(R"(
select doc_creare.data_doc, doc_creare.tip_doc, doc_creare.nr_doc, val_mon, val_mon_inc, val_mon_inc_previz, val_mon_pl,
       val_mon_pl_previz, data_doc_sursa, tip_doc_sursa, nr_doc_sursa
  from doc_creare
  left outer join doc on doc_creare.data_doc = doc.data_doc and doc_creare.tip_doc = doc.tip_doc
                     and doc_creare.nr_doc = doc.nr_doc
 where data_doc_sursa = :pDataDocBaza and tip_doc_sursa = :pTipDocBaza and nr_doc_sursa = :pNrDocBaza
 order by data_doc, tip_doc, nr_doc
)");
    // A delete takes away the link, never the document.
    s.updateTable = QStringLiteral("doc_creare");
    // The key needs both ends of the link. A document generated from two orders has two rows in
    // doc_creare, and the first three fields alone would match both, so a delete would also remove
    // the link to the other order.
    s.keyFields = {QStringLiteral("data_doc"),       QStringLiteral("tip_doc"),       QStringLiteral("nr_doc"),
                   QStringLiteral("data_doc_sursa"), QStringLiteral("tip_doc_sursa"), QStringLiteral("nr_doc_sursa")};
    s.appendBelowLast = false;
    s.navigatorButtons = nomenclatures::NavMoves | nomenclatures::NavDelete;
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    // The three source columns have no column here, yet they must stay in the select because the
    // key fields above use them.
    s.columns = {colReadOnly(QStringLiteral("data_doc"), QStringLiteral("DataDoc")),
                 colReadOnly(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 colReadOnly(QStringLiteral("nr_doc"), QStringLiteral("NrDoc")),
                 colReadOnly(QStringLiteral("val_mon"), QStringLiteral("ValMon")),
                 colReadOnly(QStringLiteral("val_mon_inc"), QStringLiteral("ValMonInc")),
                 colReadOnly(QStringLiteral("val_mon_inc_previz"), QStringLiteral("ValMonIncPreviz")),
                 colReadOnly(QStringLiteral("val_mon_pl"), QStringLiteral("ValMonPl")),
                 colReadOnly(QStringLiteral("val_mon_pl_previz"), QStringLiteral("ValMonPlPreviz"))};
    s.okButton = false;
    return s;
}

NomenclatureSpec specTfrmPreturi_Furnizor_show()
{
    // The supplier is a bound value: a name with an apostrophe is only a name.
    NomenclatureSpec s = pickList(QStringLiteral("TfrmPreturi_Furnizor_show"), QStringLiteral("Preturi furnizor"),
                                  QStringLiteral("dsPreturiFurnizor"), QStringLiteral(R"(
select partener_articol.*, articol.um, articol.proc_tva
  from partener_articol
  left join partener on partener_articol.partener = partener.partener
  left join articol on articol.articol = partener_articol.articol
 where partener.da_nu_furnizor and not partener.discontinued and partener_articol.partener = :partener
 order by partener_articol.articol
)"));
    // These columns all come from partener_articol; um and proc_tva are fetched from articol
    // without being shown. The query's conditions on partener also discard rows for which the left
    // join finds no partner.
    s.columns = {col(QStringLiteral("partener")),
                 col(QStringLiteral("articol")),
                 col(QStringLiteral("um_la_furnizor")),
                 col(QStringLiteral("coef_um_coresp_furn")),
                 col(QStringLiteral("cod_art_la_furnizor")),
                 col(QStringLiteral("pret_la_furnizor")),
                 col(QStringLiteral("pret_la_furnizor_lei")),
                 col(QStringLiteral("moneda")),
                 col(QStringLiteral("curs")),
                 col(QStringLiteral("emitent")),
                 col(QStringLiteral("data_pret"))};
    return s;
}

NomenclatureSpec specTfrmAlegeDoc_de_copiat()
{
    // The left join gives an order without lines one row with a null scv, which count() ignores,
    // so its count is 0 and "having" drops it. An order with three lines counts 3 and, thanks to
    // the grouping, still appears once.
    NomenclatureSpec s = pickList(QStringLiteral("TfrmAlegeDoc_de_copiat"), QStringLiteral("Alegeti comanda de copiat"),
                                  QStringLiteral("dsAlegeDoc"), QStringLiteral(R"(
select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener
  from doc
  left join doc_poz on doc.data_doc = doc_poz.data_doc and doc.tip_doc = doc_poz.tip_doc
                   and doc.nr_doc = doc_poz.nr_doc
 group by doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener
having doc.tip_doc = :tip_doc and count(doc_poz.scv) <> 0
 order by data_doc desc
)"));
    s.filterRow = true;
    s.columns = {col(QStringLiteral("data_doc"), QStringLiteral("DataDoc")),
                 col(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 col(QStringLiteral("nr_doc"), QStringLiteral("NrDoc")),
                 col(QStringLiteral("partener"), QStringLiteral("Partener"))};
    return s;
}

} // namespace yrk::orders
