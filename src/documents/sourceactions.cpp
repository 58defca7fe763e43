/*
 * Fills supplier documents from other documents, links them to an order or contract, and starts
 * their payments. registerActions() stores the handlers by id, and a handler receives the
 * DocumentContext of the editor it acts for. The usual path is to read the document key and header
 * values, refuse what is not allowed, let the user choose in a dialog, then write through
 * core::pg() or the header dataset. Because the server side writes behind the editor's back, the
 * positions are refreshed and the totals recalculated afterwards, in that order.
 */
#include "sourceactions.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/pg.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "frmcontinut_doc.h"
#include "frmdocsursafurnizor.h"
#include "invoices/frmdatalist.h"
#include "nomenclatures/chooser.h"
#include "payments/paymentactions.h"
#include "payments/paymentgenerator.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

#include <QGroupBox>

namespace yrk::documents {

namespace {

using db::ParamType;
using docbase::DocumentContext;
using docbase::DocumentKey;
using docbase::form;
using docbase::requireKey;

// Counts the rows stored in the database under the full three-part key, not the rows of the
// editor's open dataset. The handlers use it to refuse a document that must start without
// positions.
int numarPozitii(const DocumentKey& k)
{
    return core::pg()
        .scalar(QStringLiteral("select count(*) from doc_poz where data_doc = :data_doc and tip_doc = :tip_doc "
                               "and nr_doc = :nr_doc"),
                db::Params()
                    .set(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date)
                    .set(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text)
                    .set(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text))
        .toInt();
}

// "din Avize" / "din Comenzi": the candidates of the document's partner,
// the refusals, then the dialog on this document.
void generareDinSurse(DocumentContext& ctx, const QString& tipDocSursa, const DialogGenerare& how)
{
    // Everything that is not kSursaComenzi is treated as delivery notes from here on, both for the
    // wording and for the dialog's options.
    const bool comenzi = tipDocSursa == kSursaComenzi;
    const DocumentKey k = requireKey(ctx);
    TfrmDocSursaFurnizor* dlg = nullptr;
    {
        // The wait cursor covers only the preparation and the checks; the block closes before
        // showModal(), so the user does not work in the dialog under it.
        ui::WaitCursor wait;
        // The candidates are prepared for the partner and currency of the header before the
        // refusals below, so they are prepared even when the dialog is then not shown.
        pregatesteSelectia(core::pg(), tipDocSursa, ctx.headerValue(QStringLiteral("partener")).toString(),
                           ctx.headerValue(QStringLiteral("moneda")).toString(), how.bifate);
        core::gTipDocSursa = tipDocSursa;
        dlg = form<TfrmDocSursaFurnizor>(how.dialogClass);
        dlg->vDataDoc = k.dataDoc;
        dlg->vTipDoc = k.tipDoc;
        dlg->vNrDoc = k.nrDoc;
        dlg->setTarget(ctx);
        // This test comes before the count, so a document that was already generated and also has
        // positions gets the message about the generation.
        if (dlg->targetGenerat()) {
            // A wording given by the caller wins. Without one, orders show kMesajGenerat followed
            // by a space and notes show kMesajGenerat alone.
            ui::dialogs().information(!how.mesajGenerat.isEmpty() ? how.mesajGenerat
                                      : comenzi                   ? kMesajGenerat + u' '
                                                                  : kMesajGenerat);
            return;
        }
        if (numarPozitii(k) > 0) {
            ui::dialogs().information(kMesajAreDejaPozitii);
            return;
        }
        // The choice between all notes and those not invoiced yet is the
        // notes' own.
        dlg->rgAvize->setVisible(!comenzi);
        // Notes start on the first choice each time the dialog is opened; for orders the group is
        // hidden and its index is left as it was.
        if (!comenzi)
            dlg->setItemIndex(0);
    }
    dlg->showModal();
    // The dialog's result is not looked at, so for orders the document is read again even after a
    // cancel. For notes nothing is refreshed here.
    if (comenzi)
        ctx.refreshAndRecalc();
}

// "din Facturi Furnizori": every position of a previous document of the
// partner, of the same type, appended by the server; refused on a document
// that has positions.
void dinFacturiFurnizori(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    // The refusal belongs to this action alone. pozitiiDinDocumentAnterior() does not count
    // positions and appends to whatever the document holds.
    if (numarPozitii(k) > 0) {
        ui::dialogs().information(QStringLiteral("Factura are deja pozitii"));
        return;
    }
    pozitiiDinDocumentAnterior(ctx);
}

} // namespace

void pozitiiDinDocumentAnterior(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    // The chooser is limited to the partner and the type of the current document, so an invoice is
    // offered only documents of its own type.
    const auto row =
        nomenclatures::choose(QStringLiteral("TfrmAlegeDoc"),
                              {{QStringLiteral("partener"), ctx.headerValue(QStringLiteral("partener")).toString()},
                               {QStringLiteral("tip_doc"), k.tipDoc}});
    // No row and an empty row both count as no choice, and the document stays untouched.
    if (!row || row->isEmpty())
        return;
    ui::WaitCursor wait;
    try {
        db::Connection& conn = core::pg();
        db::Transaction tx(conn);
        // The function is called for its effect on the server and its result rows are ignored. The
        // parameters ending in _sursa name the chosen document and the others the target; swapping
        // them would write into the previous document.
        conn.exec(QStringLiteral(R"(
select * from o_gen_generare_pozitii_document_negru(:data_doc_sursa, :tip_doc_sursa, :nr_doc_sursa,
                                                    :data_doc, :tip_doc, :nr_doc, :emitent,
                                                    false, 'Lei', 1, false, false, false)
)"),
                  db::Params()
                      .set(QStringLiteral("data_doc_sursa"), row->value(QStringLiteral("data_doc")), ParamType::Date)
                      .set(QStringLiteral("tip_doc_sursa"), row->value(QStringLiteral("tip_doc")), ParamType::Text)
                      .set(QStringLiteral("nr_doc_sursa"), row->value(QStringLiteral("nr_doc")), ParamType::Text)
                      .set(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date)
                      .set(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text)
                      .set(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text)
                      .set(QStringLiteral("emitent"), core::gEmitent, ParamType::Text));
        // Without this commit the appended positions are not kept; an error in exec() jumps past
        // it to the handler below.
        tx.commit();
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(e));
    }
    // Reached after a database error too, since the handler only reports it; the editor then shows
    // what the database really holds.
    if (ctx.positions && ctx.positions->isOpen())
        ctx.positions->refresh();
    if (ctx.recalc)
        ctx.recalc();
}

namespace {

// " ...": the order or contract the document is based on.
void docBaza(DocumentContext& ctx)
{
    db::Dataset* h = ctx.header;
    if (!h || !h->isOpen() || h->isEmpty())
        return;
    // One date serves as both ends of the interval given to the chooser, so a document of 15 March
    // asks for 15 March to 15 March.
    const QDate data = ctx.headerValue(QStringLiteral("data_doc")).toDate();
    std::optional<QVariantMap> row;
    {
        ui::WaitCursor wait;
        // The older internal invoice editor keeps its own chooser of the
        // orders and contracts.
        if (ctx.formName == QLatin1String("frmFurnizorFacturiInterne"))
            row = nomenclatures::choose(QStringLiteral("TfrmComanda_ContractF"),
                                        {{QStringLiteral("partener"), ctx.headerValue(QStringLiteral("partener"))},
                                         {QStringLiteral("data_doc_com1"), data},
                                         {QStringLiteral("data_doc_com2"), data}});
        else
            row = nomenclatures::choose(QStringLiteral("TfrmComandaContractFurnizor"),
                                        {{QStringLiteral("vPartener"), ctx.headerValue(QStringLiteral("partener"))},
                                         {QStringLiteral("vDataDocCom1"), data},
                                         {QStringLiteral("vDataDocCom2"), data}});
    }
    if (!row || row->isEmpty())
        return;
    // Edit mode is entered only once a row is chosen, so cancelling does not leave the header in
    // an edit. The three values go into the dataset and are not posted here.
    if (!h->isEditing())
        h->edit();
    h->setValue(QStringLiteral("data_doc_baza"), row->value(QStringLiteral("data_doc")));
    h->setValue(QStringLiteral("tip_doc_baza"), row->value(QStringLiteral("tip_doc")));
    h->setValue(QStringLiteral("nr_doc_baza"), row->value(QStringLiteral("nr_doc")));
}

// "din Vanzari Custodie": the consigned goods of the partner sold in a
// period, one position per article and price, then one discount line per
// VAT rate. The period chosen is kept for the whole program; the positions
// are written together or not at all.
void dinVanzariCustodie(DocumentContext& ctx)
{
    // The count must come first because the insert below numbers its positions from 1 and would
    // repeat numbers already used in a document that has some.
    const DocumentKey k = requireKey(ctx);
    if (numarPozitii(k) > 0) {
        ui::dialogs().information(kMesajAreDejaPozitii);
        return;
    }
    auto* perioada = form<invoices::TfrmDataList>("TfrmDataList");
    perioada->vDataDoc = k.dataDoc;
    if (perioada->showModal() != ui::ModalResult::Ok)
        return;
    ui::WaitCursor wait;
    // Must run before the inserts: they carry no dates of the period themselves.
    perioada->scriePerioada();
    const db::Params cheie = db::Params()
                                 .set(QStringLiteral("pdata_doc"), k.dataDoc, ParamType::Date)
                                 .set(QStringLiteral("ptip_doc"), k.tipDoc, ParamType::Text)
                                 .set(QStringLiteral("pnr_doc"), k.nrDoc, ParamType::Text);
    // A copy, because the first insert needs the supplier as well while the discount insert uses
    // the key alone.
    db::Params pozitii = cheie;
    pozitii.set(QStringLiteral("pfurnizor"), ctx.headerValue(QStringLiteral("partener")).toString(), ParamType::Text);
    // The first insert groups on the price rounded to two decimals and the discount rounded to a
    // whole percent, so stock lines at 12.301 and 12.304 with equal other fields become one
    // position at 12.30. Unit, VAT rate and the two accounts are grouping fields too, so one
    // article at one price can still give several positions. Groups whose quantities add up to
    // zero are dropped.
    db::Connection& conn = core::pg();
    {
        // Both inserts share this transaction because the second reads the positions written by
        // the first. A position of 10 pieces at 5.00 with 20 percent discount adds 10.00 to its
        // VAT rate's line, stored with quantity -1 and price 10.00. That line is numbered 1000
        // above the highest position of its rate: rates ending at 3 and 5 give 1003 and 1005,
        // distinct because a position has one rate. If no article name contains RABAT, no discount
        // line is written.
        db::Transaction tx(conn);
        // the goods that came with the partner's delivery notes
        conn.exec(QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, proc_tva, cant, pret, conts, conta,
                     proc_discont_emitent)
select :pdata_doc, :ptip_doc, :pnr_doc, (row_number() over (order by g.articol, g.pret))::integer,
       g.articol, g.um, o_cota_tva_preluata(g.proc_tva, null, :pdata_doc, o_grupa_tva_articol(g.articol)), g.cant, g.pret, g.conts, g.conta, g.rabat
  from (select v.articol, v.um, v.proc_tva, sum(v.cant_stoc) as cant, v.pret_vanz_lei::numeric(18,2) as pret,
               av.conts_doc as conts, av.conta_doc as conta, v.rabat_i::numeric(18,0) as rabat
          from view_adaos v
          join doc_creare c on c.data_doc = v.data_doc_i and c.tip_doc = v.tip_doc_i and c.nr_doc = v.nr_doc_i
                           and c.tip_doc_sursa = 'AVZ_F'
          join doc av on av.data_doc = c.data_doc_sursa and av.tip_doc = c.tip_doc_sursa
                     and av.nr_doc = c.nr_doc_sursa
         where v.furnizor = :pfurnizor and v.da_nu_stocabil
         group by v.articol, v.pret_vanz_lei::numeric(18,2), v.rabat_i::numeric(18,0), av.conts_doc, av.conta_doc,
                  v.proc_tva, v.um
        having sum(v.cant_stoc) <> 0) g
)"),
                  pozitii);
        // the discount granted on them, per VAT rate
        conn.exec(QStringLiteral(R"(
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
select :pdata_doc, :ptip_doc, :pnr_doc, max(p.scv) + 1000, r.articol, '-', -1,
       sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_discont_emitent, 0) / 100)::numeric(18,2),
       p.proc_tva
  from doc_poz p
 cross join (select articol from articol where articol ilike '%RABAT%' order by articol limit 1) r
 where p.data_doc = :pdata_doc and p.tip_doc = :ptip_doc and p.nr_doc = :pnr_doc
 group by p.proc_tva, r.articol
)"),
                  cheie);
        // A database error is not caught in this function: it leaves before the commit, and the
        // refresh and recalculation below are skipped.
        tx.commit();
    }
    if (ctx.positions && ctx.positions->isOpen())
        ctx.positions->refresh();
    if (ctx.recalc)
        ctx.recalc();
}

void continutDocument(DocumentContext& ctx)
{
    form<TfrmContinut_Doc>("TfrmContinut_Doc")->deschide(requireKey(ctx));
}

// A direct payment: the invoice is read again when the generator closes,
// whatever it did, its totals and rest with it, as the database holds them;
// it changed the invoice alone, so a header that lists many reads its row.
void plataDirecta(DocumentContext& ctx, const char* className)
{
    // The callback holds ctx by reference, so the context must still exist when the generator
    // closes.
    payments::runGeneratorOnInvoice(className, ctx, {}, [&ctx] {
        // A full reread is preferred to a refresh, and both are followed by the recalculation.
        // With neither callback, the header dataset is refreshed itself, but not during an edit,
        // whose unsaved values a refresh could disturb.
        if (ctx.reread || ctx.refresh) {
            if (ctx.reread)
                ctx.reread();
            else
                ctx.refresh();
            if (ctx.recalc)
                ctx.recalc();
        } else if (ctx.header && ctx.header->isOpen() && !ctx.header->isEditing()) {
            ctx.header->refresh();
        }
    });
}

// The older internal invoice editor pays through the older twins.
bool dinEditorulVechi(const DocumentContext& ctx)
{
    return ctx.formName == QLatin1String("frmFurnizorFacturiInterne");
}

void dinCasa(DocumentContext& ctx)
{
    if (dinEditorulVechi(ctx))
        plataDirecta(ctx, "TfrmFactPlata");
    else
        plataDirecta(ctx, "TfrmFactPlataChitanta");
}

void dinDeconturi(DocumentContext& ctx)
{
    // The comparison is exact and case-sensitive, so an empty currency is refused just like a
    // foreign one. The check stands before the choice of generator and holds for both editors.
    if (ctx.headerValue(QStringLiteral("moneda")).toString() != QLatin1String("Lei")) {
        ui::dialogs().information(QStringLiteral("Functia este permisa numai pe documente in Lei"));
        return;
    }
    if (dinEditorulVechi(ctx))
        plataDirecta(ctx, "TfrmFactPlata_Decont");
    else
        plataDirecta(ctx, "TfrmFactPlataDecont");
}

} // namespace

// The entry point for other editors; it applies the same refusals and refresh as the registered
// actions, since both go through generareDinSurse().
void generarePozitiiDinSurse(DocumentContext& ctx, const QString& tipDocSursa, const DialogGenerare& dialog)
{
    generareDinSurse(ctx, tipDocSursa, dialog);
}

void registerActions()
{
    // The ids are the strings the editors list, so changing one here without the editor breaks the
    // link between them. The empty braces passed below take the defaults of DialogGenerare: the
    // newer dialog, the standard wording and unticked candidates.
    auto& r = docbase::ActionRegistry::instance();
    r.add(
        QStringLiteral("din Avize"), [](DocumentContext& c) { generareDinSurse(c, kSursaAvize, {}); }, true);
    r.add(
        QStringLiteral("din Comenzi"), [](DocumentContext& c) { generareDinSurse(c, kSursaComenzi, {}); }, true);
    // The older invoice editor generates through the older dialog.
    r.add(
        QStringLiteral("FacturiInterne/din Avize"),
        [](DocumentContext& c) {
            // The empty wording falls back to kMesajGenerat, whereas the older orders action below
            // brings its own text.
            generareDinSurse(c, kSursaAvize, {.dialogClass = "TfrmDoc_SursaF", .mesajGenerat = {}, .bifate = false});
        },
        true);
    r.add(
        QStringLiteral("FacturiInterne/din Comenzi"),
        [](DocumentContext& c) {
            generareDinSurse(c, kSursaComenzi,
                             {.dialogClass = "TfrmDoc_SursaF", .mesajGenerat = kMesajGeneratVechi, .bifate = false});
        },
        true);
    r.add(QStringLiteral("din Facturi Furnizori"), dinFacturiFurnizori, true);
    r.add(QStringLiteral("din Vanzari Custodie"), dinVanzariCustodie, true);
    r.add(QStringLiteral("..."), docBaza, false);
    r.add(QStringLiteral("Continut Document"), continutDocument, false);
    r.add(QStringLiteral("Din casa"), dinCasa, true);
    r.add(QStringLiteral("Din Deconturi"), dinDeconturi, false);
}

} // namespace yrk::documents
