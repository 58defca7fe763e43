/*
 * Holds the actions behind the buttons of the supplier note editors and registers them by caption.
 * A handler receives the DocumentContext of the calling editor, and most take the document key
 * from it with requireKey before doing their work on the company connection or in a dialog.
 * Changes made of several statements run in one transaction, and the editor is refreshed only
 * after the commit. Two families share the code: entries under AVZ_F/ and entries under
 * FactNesosite/ for the older editor, some of which go through olderGuard. registerNoteActions has
 * to run before the editors look their actions up.
 */
#include "noteactions.h"

#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "docbase/documenteditor.h"
#include "docbase/searchlistform.h"
#include "frmcopiereavz_f.h"
#include "frmdocsursafurnizor.h"
#include "invoices/frmfurnizornirasociat.h"
#include "invoices/receiptactions.h"
#include "invoices/tools/frmcopieredocf.h"
#include "payments/frmfurnizoricontare.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"
#include "sourceactions.h"

namespace yrk::documents {

namespace {

using db::ParamType;
using docbase::DocumentContext;
using docbase::DocumentKey;
using docbase::form;
using docbase::keyParams;
using docbase::requireKey;

// The copy action uses this type for both the source and the new note, whatever type the context's
// key carries.
const QString kAviz = QStringLiteral("AVZ_F");

// The list of the notes, when it is open, read again and moved to `key`.
void refreshSearchList(const DocumentContext& ctx, const DocumentKey& key = {})
{
    // For frmFurnizorFactNesosite the name stays empty and the function returns without touching a
    // list.
    const QString listClass =
        ctx.formName == QLatin1String("frmFurnizorFactNesosite") ? QString() : QStringLiteral("TfrmAVZ_F_Cauta");
    if (listClass.isEmpty())
        return;
    auto* list = qobject_cast<docbase::SearchListForm*>(ui::FormRegistry::instance().existing(listClass));
    // The cast gives null both when no such form exists and when it is of another class, so one
    // test covers the two.
    if (!list || !list->list()->isOpen())
        return;
    // The refresh has to come before locate: a note just copied is not among the rows read
    // earlier. Without a valid key the list is only read again.
    list->list()->refresh();
    if (key.isValid())
        list->list()->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                             {key.dataDoc, key.tipDoc, key.nrDoc}, int(db::LocateOption::CaseInsensitive));
}

int asociate(const DocumentKey& k)
{
    // Counts the doc_creare rows that have this note as source and a NIR as result. It counts
    // links, so the caller relies only on zero or more than zero.
    return core::dmYRK->pgConn
        ->scalar(QStringLiteral("select count(*) from doc_creare where data_doc_sursa = :data_doc and "
                                "tip_doc_sursa = :tip_doc and nr_doc_sursa = :nr_doc and tip_doc = 'NIR'"),
                 keyParams(k))
        .toInt();
}

// ------------------------------------------------------------------ deletion

// The invoice lines taken from the note give their link up and take back the
// accounts of the note line each came from; the note's generation links and
// the note itself go. One transaction: a refusal of any step leaves all as
// it was.
const char* const kDezlegare = R"(
update doc_poz f
   set conts = coalesce((select a.conts from doc_poz a
                          where a.data_doc = f.data_doc_initial and a.tip_doc = f.tip_doc_initial
                            and a.nr_doc = f.nr_doc_initial and a.scv = f.scv_initial), f.conts),
       conta = coalesce((select a.conta from doc_poz a
                          where a.data_doc = f.data_doc_initial and a.tip_doc = f.tip_doc_initial
                            and a.nr_doc = f.nr_doc_initial and a.scv = f.scv_initial), f.conta),
       data_doc_initial = null, tip_doc_initial = null, nr_doc_initial = null, scv_initial = null
 where f.data_doc_initial = :data_doc and f.tip_doc_initial = :tip_doc and f.nr_doc_initial = :nr_doc
)";

void stergereDocument(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    ui::WaitCursor wait;
    // Tested before the question, so the user is not asked to confirm a deletion that would be
    // refused anyway.
    if (asociate(k) > 0) {
        ui::dialogs().information(
            QStringLiteral("Stergere avizului nu este posibila! Exista NIR asociat acestui aviz."));
        return;
    }
    if (!ui::dialogs().question(
            QStringLiteral("Aceasta functie este ireversibila! Sunteti sigur ca doriti stergerea avizului?")))
        return;
    db::Connection& conn = *core::dmYRK->pgConn;
    try {
        // The transaction object lives inside the try: an exception from any statement leaves the
        // block before commit, and the object is gone by the time the error dialog opens.
        db::Transaction tx(conn);
        conn.exec(QString::fromUtf8(kDezlegare), keyParams(k));
        conn.exec(QStringLiteral("delete from doc_creare where data_doc_sursa = :data_doc and tip_doc_sursa = :tip_doc "
                                 "and nr_doc_sursa = :nr_doc"),
                  keyParams(k));
        conn.exec(
            QStringLiteral("delete from doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc"),
            keyParams(k));
        tx.commit();
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(QStringLiteral("Avizul nu a fost sters: "), e));
        return;
    }
    // The callback is optional, so it is tested before the call.
    if (ctx.refresh)
        ctx.refresh();
    refreshSearchList(ctx);
}

// ------------------------------------------------------------------ copies

void copiere(DocumentContext& ctx, bool rosu)
{
    // Taken before the dialog opens, so the source stays the note that was current at the click.
    const DocumentKey sursa = requireKey(ctx);
    auto* dlg = form<TfrmCopiereAVZ_F>("TfrmCopiereAVZ_F");
    if (dlg->showModal() != ui::ModalResult::Ok)
        return;
    // The values are tested after the dialog has closed; a missing one ends the action, and the
    // user has to start it again.
    if (!dlg->vDataAVZF.isValid()) {
        ui::dialogs().information(QStringLiteral("Data avizului este necompletata!"));
        return;
    }
    if (dlg->vNrAVZF.isEmpty()) {
        ui::dialogs().information(QStringLiteral("Numarul avizului este necompletat!"));
        return;
    }
    // The new note's key comes first and the source's second. Swapping them would name the
    // existing note as the target. The rosu flag is passed on unchanged and is the only difference
    // between the two copy actions.
    invoicetools::TfrmCopiereDocF::copiaza(dlg->vDataAVZF, kAviz, dlg->vNrAVZF, sursa.dataDoc, kAviz, sursa.nrDoc,
                                           core::gEmitent, core::gPunctLucru, rosu);
    const DocumentKey copie{dlg->vDataAVZF, kAviz, dlg->vNrAVZF};
    // When the calling window is a DocumentEditor, it moves to the copy: the key is set first,
    // then the document is reopened under it. Any other window stays where it is.
    if (auto* editor = dynamic_cast<docbase::DocumentEditor*>(ctx.window)) {
        editor->setDocumentKey(copie.dataDoc, copie.tipDoc, copie.nrDoc);
        editor->reopenDocument();
    }
    refreshSearchList(ctx, copie);
}

// ------------------------------------------------------------------ printing

// " PRINT NIR ": the first receipt made from the note, through the report
// service; without a service template nothing is printed.
void printNir(DocumentContext& ctx)
{
    invoices::printFirstReceipt(ctx, QStringLiteral("Nu exista NIR asociat acestui aviz!"), {});
}

// " PRINT AVZ_F ": the note from its report project.
void printAviz(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    ui::WaitCursor wait;
    // Declared before the report run, which only gets its address; being destroyed in reverse
    // order, the dataset outlives the run.
    db::Dataset print(core::dmYRK->pgConn);
    print.setObjectName(QStringLiteral("dsview_print_doc"));
    print.setSql(QStringLiteral(R"(
select * from view_print_factci_pret_normal
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)"));
    // The rows serve only the report, so the dataset is not open for editing.
    print.setReadOnly(true);
    print.setParam(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date);
    print.setParam(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text);
    print.setParam(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text);
    print.open();
    report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_Listare_aviz.rav"));
    // The connection name is the same as the dataset's object name above; keep the two alike when
    // renaming.
    run.setDataConnection(QStringLiteral("dsview_print_doc"), &print);
    run.execute(QStringLiteral("AvizFurnizori"));
}

// "Contare": the note's posting settings, saved by the dialog itself.
void contare(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    auto* dlg = form<payments::TfrmAVZ_F_Contare>("TfrmAVZ_F_Contare");
    // The dialog learns its note only through these three fields, so they are filled before it is
    // shown. Its result is not looked at, and nothing is refreshed here afterwards.
    dlg->vDataDoc = k.dataDoc;
    dlg->vTipDoc = k.tipDoc;
    dlg->vNrDoc = k.nrDoc;
    dlg->showModal();
}

// ------------------------------------------------------------------ imports

// "Import Pozitii Aviz": the pasted-text importer, on this note.
void importPozitii(DocumentContext& ctx)
{
    // Set before the importer is created and run, so that the calling form's name is already in
    // place when the importer starts.
    core::gFormaImportClipboard = ctx.formName;
    // Looked up by caption at the click, not at registration, so the order in which modules
    // register does not matter. An entry that is not found gives an empty result, refused just
    // below.
    auto action = docbase::ActionRegistry::instance().create(QStringLiteral("Import pozitii factura"));
    if (!action)
        throw db::UserError(QStringLiteral("Importul pozitiilor nu este disponibil"));
    action->run(ctx);
}

// ------------------------------------------------------------------ the older editor

// " Contare": the posting settings on the editor's own record, which the
// editor saves.
void contareNesosite(DocumentContext& ctx)
{
    // Called only for its refusal when there is no current document; the key itself is not needed,
    // since the dialog works on the header dataset.
    requireKey(ctx);
    auto* dlg = form<payments::TfrmFurnizori_Contare_Nesosite>("TfrmFurnizori_Contare_Nesosite");
    dlg->follow(ctx.header);
    // Not modal: the action returns at once while the dialog stays open on ctx.header. The raise
    // brings it forward if it was already showing behind another window.
    dlg->show();
    dlg->raise();
}

// " Stergere Document": the invoice lines taken from the current note line
// give their link up and take back its accounts, and the note's generation
// links go, in one transaction; the user then deletes the note itself.
void stergereNesosite(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    if (!ui::dialogs().question(
            QStringLiteral("Aceasta functie este ireversibila! Sunteti sigur ca doriti stergerea facturii?")))
        return;
    // The order of the tests matters: positions may be null, and a closed list is not asked for
    // its row. A negative currentRow means no line is selected, and then only the generation links
    // are removed.
    const bool arePozitie = ctx.positions && ctx.positions->isOpen() && ctx.positions->currentRow() >= 0;
    db::Connection& conn = *core::dmYRK->pgConn;
    try {
        db::Transaction tx(conn);
        // kDezlegare ends inside its where clause, so one more condition on the alias f can simply
        // be appended. It narrows the update to the current line: with scv 3 current, only invoice
        // lines whose scv_initial is 3 are changed. The delete that follows is not narrowed and
        // covers the whole note.
        if (arePozitie)
            conn.exec(
                QString::fromUtf8(kDezlegare) + QStringLiteral(" and f.scv_initial = :scv"),
                keyParams(k).set(QStringLiteral("scv"), ctx.positions->value(QStringLiteral("scv")), ParamType::Int4));
        conn.exec(QStringLiteral("delete from doc_creare where data_doc_sursa = :data_doc and tip_doc_sursa = :tip_doc "
                                 "and nr_doc_sursa = :nr_doc"),
                  keyParams(k));
        tx.commit();
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
        return;
    }
    ui::dialogs().information(QStringLiteral("Acum puteti sterge Documentul"));
}

// "Generare aviz din comanda": the rest of the note's base order, by the
// server, without a dialog.
void generareDinComanda(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    // The first three parameters name the base order, read from the note's header; the last three
    // name the note that receives the lines. There is no catch here, so a database error goes up
    // to the caller and the refresh below is skipped.
    core::dmYRK->pgConn->exec(
        QStringLiteral(
            "select * from o_gen_generare_doc_poz_din_rest_doc_in_doc_initial(:pData_Doc, :pTip_Doc, :pNr_Doc, "
            ":pData_Doc_FactCI, :pTip_Doc_FactCI, :pNr_Doc_FactCI)"),
        db::Params()
            .set(QStringLiteral("pData_Doc"), ctx.headerValue(QStringLiteral("data_doc_baza")), ParamType::Date)
            .set(QStringLiteral("pTip_Doc"), ctx.headerValue(QStringLiteral("tip_doc_baza")), ParamType::Text)
            .set(QStringLiteral("pNr_Doc"), ctx.headerValue(QStringLiteral("nr_doc_baza")), ParamType::Text)
            .set(QStringLiteral("pData_Doc_FactCI"), k.dataDoc, ParamType::Date)
            .set(QStringLiteral("pTip_Doc_FactCI"), k.tipDoc, ParamType::Text)
            .set(QStringLiteral("pNr_Doc_FactCI"), k.nrDoc, ParamType::Text));
    ctx.refreshAndRecalc();
}

// "Anulare Generare Aviz": the note's generation links and all its lines,
// in one transaction.
void anulareGenerare(DocumentContext& ctx)
{
    docbase::undoGeneration(ctx, {QStringLiteral("Pozitiile acestei facturi nu au fost create prin generare"), {}});
}

// The older editor tests its records itself, in its own words, before the
// action it guards.
docbase::ActionRegistry::Factory olderGuard(docbase::ActionRegistry::Factory inner)
{
    // Takes a factory and returns one, so the result can be registered like any other. In the list
    // below it wraps the two receipt entries and Contare of the older editor; the other
    // FactNesosite entries are registered without it.
    return docbase::withOwnGuard(QStringLiteral("Apasati Commit sau RollBack.."), std::move(inner));
}

} // namespace

// Fills the registry with the note actions. The part before the slash keeps apart entries with the
// same caption in the two editors, such as Contare and Stergere Document, which run different
// code. Some entries are factories that build a new action object at each call, others plain
// functions taking the context.
void registerNoteActions()
{
    // copiere asks for its dialog by this same name, so the two strings have to match.
    ui::registerFormClass<TfrmCopiereAVZ_F>(QStringLiteral("TfrmCopiereAVZ_F"));
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("AVZ_F/Emitere NIR"), [] {
        return invoices::makeReceiptEmission(
            {false, QStringLiteral("Numar NIR necompletat!"), QStringLiteral("!"), false, false, true});
    });
    r.add(QStringLiteral("AVZ_F/Emitere NIR cu Adaos"), [] {
        return invoices::makeReceiptEmission(
            {true, QStringLiteral("Numar NIR cu Adaos necompletat!"), QStringLiteral("!"), false, true, true});
    });
    r.add(QStringLiteral("Emitere NIR, BC, NP"),
          [] { return std::make_unique<invoices::MessageGeneratorAction>(invoices::generareDocUjGenerator({})); });
    r.add(QStringLiteral("AVZ_F/Stergere Document"), stergereDocument, false);
    // The lambda only fixes the rosu argument, so both copy entries share copiere.
    r.add(
        QStringLiteral("Copiere Aviz"), [](DocumentContext& c) { copiere(c, false); }, false);
    r.add(
        QStringLiteral("Copiere Aviz in Rosu"), [](DocumentContext& c) { copiere(c, true); }, false);
    r.add(QStringLiteral("AVZ_F/PRINT NIR"), printNir, true);
    r.add(QStringLiteral("PRINT AVZ_F"), printAviz, true);
    r.add(QStringLiteral("AVZ_F/Contare"), contare, true);
    r.add(QStringLiteral("FactNesosite/Emitere NIR"), olderGuard([] {
              return invoices::makeReceiptEmission(
                  {false, QStringLiteral("Numar NIR necompletat"), {}, false, false, true});
          }));
    r.add(QStringLiteral("FactNesosite/Emitere NIR cu Adaos"), olderGuard([] {
              return invoices::makeReceiptEmission(
                  {true, QStringLiteral("Numar NIR cu Adaos necompletat"), {}, false, true, false});
          }));
    // olderGuard expects a factory, so the plain function is wrapped in a FunctionAction here by
    // hand instead of being passed to add directly.
    r.add(QStringLiteral("FactNesosite/Contare"),
          olderGuard([] { return std::make_unique<docbase::FunctionAction>(contareNesosite, false); }));
    r.add(QStringLiteral("FactNesosite/Stergere Document"), stergereNesosite, false);
    r.add(QStringLiteral("FactNesosite/Print NIR"), invoices::printOlderReceipt, true);
    r.add(QStringLiteral("FactNesosite/Generare aviz din comanda"), generareDinComanda, false);
    r.add(QStringLiteral("FactNesosite/Anulare Generare Aviz"), anulareGenerare, false);
    r.add(QStringLiteral("Import Pozitii Aviz"), importPozitii, false);
    // Binds the shared source-document generator to kSursaComenzi, while the older editor's entry
    // above calls the server without a dialog.
    r.add(
        QStringLiteral("Generare Aviz din Comanda"),
        [](DocumentContext& c) { generarePozitiiDinSurse(c, kSursaComenzi); }, false);
}

} // namespace yrk::documents
