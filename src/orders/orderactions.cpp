/*
 * Carries out the actions of a supplier order on its lines: generating them from source documents,
 * copying the details of another order, choosing components for a line, and opening the translated
 * lines for export. Each action takes the order's key from the DocumentContext first. Generation
 * and copying are done by server functions, after which recitestePozitiile brings the lines on
 * screen up to date. The other two hand the key to a window and leave the rest to it.
 */
#include "orderactions.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/pg.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "documents/sourceactions.h"
#include "frmdocpoztradus.h"
#include "nomenclatures/chooser.h"
#include "orderlists.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

namespace yrk::orders {

using db::ParamType;
using docbase::DocumentContext;
using docbase::DocumentKey;
using docbase::requireKey;

namespace {

void recitestePozitiile(const DocumentContext& ctx)
{
    // Lines in the middle of an edit are not refreshed, so a half-typed one is not lost. The
    // recalculation runs all the same, and both parts are optional in the context.
    if (ctx.positions && ctx.positions->isOpen() && !ctx.positions->isEditing())
        ctx.positions->refresh();
    if (ctx.recalc)
        ctx.recalc();
}

} // namespace

void generarePozitiiDinCmdC(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    db::Connection& conn = core::pg();
    // Must come before the chooser opens, and on the same connection as the query below, as
    // temp_doc_sursa belongs to that connection.
    pregatesteDocSursa(conn);
    ui::Form* chooser = ui::FormRegistry::instance().get(QStringLiteral("TfrmDocSursa"));
    if (!chooser)
        throw db::UserError(QStringLiteral("Fereastra TfrmDocSursa nu este disponibila"));
    if (chooser->showModal() != ui::ModalResult::Ok)
        return;
    int generate = 0;
    {
        // The block ends the wait cursor before the count is announced. On a database error the
        // function returns from inside it, without rereading the lines.
        ui::WaitCursor wait;
        try {
            // The ticks in the connection's temp_doc_sursa are the buyer's choice.
            generate = conn.scalar(QStringLiteral(R"(
select nr_pozitii from o_gen_poz_doc_cmd_f_necumulat_din_cmd_c_furnizor_unic(:pdatadoc, :ptipdoc, :pnrdoc,
                                                                            :ppartener, :pemitent)
)"),
                                   db::Params()
                                       .set(QStringLiteral("pdatadoc"), k.dataDoc, ParamType::Date)
                                       .set(QStringLiteral("ptipdoc"), k.tipDoc, ParamType::Text)
                                       .set(QStringLiteral("pnrdoc"), k.nrDoc, ParamType::Text)
                                       .set(QStringLiteral("ppartener"),
                                            ctx.headerValue(QStringLiteral("partener")).toString(), ParamType::Text)
                                       .set(QStringLiteral("pemitent"), core::gEmitent, ParamType::Text))
                           .toInt();
        } catch (const db::DbError& e) {
            ui::dialogs().information(db::userMessage(e));
            ui::dialogs().information(QStringLiteral("Nu s-a generat numic!"));
            return;
        }
    }
    ui::dialogs().information(QStringLiteral("Numar pozitii generate=") + QString::number(generate));
    recitestePozitiile(ctx);
}

void copiereDetaliuCda(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    const auto row = nomenclatures::choose(QStringLiteral("TfrmAlegeDoc_de_copiat"),
                                           {{QStringLiteral("tip_doc"), QStringLiteral("Cmd_F")}});
    if (!row || row->isEmpty())
        return;
    try {
        ui::WaitCursor wait;
        // The _initial parameters are the chosen source and the plain ones the open order;
        // swapped, the copy would run the other way.
        core::pg().exec(
            QStringLiteral(R"(
select o_gen_copiere_subnivele_doc(:data_doc_initial, :tip_doc_initial, :nr_doc_initial, :data_doc, :tip_doc, :nr_doc)
)"),
            db::Params()
                .set(QStringLiteral("data_doc_initial"), row->value(QStringLiteral("data_doc")), ParamType::Date)
                .set(QStringLiteral("tip_doc_initial"), row->value(QStringLiteral("tip_doc")), ParamType::Text)
                .set(QStringLiteral("nr_doc_initial"), row->value(QStringLiteral("nr_doc")), ParamType::Text)
                .set(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date)
                .set(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text)
                .set(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text));
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(e));
    }
    // Reached after an error too, so the lines are read again whether or not the copy succeeded.
    recitestePozitiile(ctx);
}

void copiereComponenta(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    if (!ctx.positions || !ctx.positions->isOpen() || ctx.positions->currentRow() < 0)
        return;
    const int scv = ctx.positions->value(QStringLiteral("scv")).toInt();
    const db::Params line = db::Params()
                                .set(QStringLiteral("data_doc"), k.dataDoc, ParamType::Date)
                                .set(QStringLiteral("tip_doc"), k.tipDoc, ParamType::Text)
                                .set(QStringLiteral("nr_doc"), k.nrDoc, ParamType::Text)
                                .set(QStringLiteral("scv"), scv, ParamType::Int4);
    // Components already stored for the line block the action, so they are not chosen a second
    // time: with a count of 3 the message appears and no window opens.
    if (core::pg()
            .scalar(QStringLiteral("select count(*) from doc_poz_component where data_doc = :data_doc and "
                                   "tip_doc = :tip_doc and nr_doc = :nr_doc and scv = :scv"),
                    line)
            .toInt()
        > 0) {
        ui::dialogs().information(
            QStringLiteral("Exista componenta pentru articolul de pe aceasta pozitie a comenzii !"));
        return;
    }
    if (!core::dmYRK->conYRK)
        throw db::UserError(QStringLiteral("Nu exista conexiune la baza de date"));
    auto* chooser =
        ui::FormRegistry::instance().get<TfrmArticol_component_aleg>(QStringLiteral("TfrmArticol_component_aleg"));
    if (!chooser)
        throw db::UserError(QStringLiteral("Fereastra TfrmArticol_component_aleg nu este disponibila"));
    {
        ui::WaitCursor wait;
        // Runs on conYRK, not on the connection used for the count, and before the window opens.
        pregatesteComponente(*core::dmYRK->conYRK);
    }
    // The window comes from the registry and may have been used before, so all four key values are
    // set at each call, before showModal blocks.
    chooser->dataDoc = k.dataDoc;
    chooser->tipDoc = k.tipDoc;
    chooser->nrDoc = k.nrDoc;
    chooser->scv = scv;
    chooser->showModal();
}

void exportExcelEngleza(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    auto* f = ui::FormRegistry::instance().get<TfrmDocPozTradus>(QStringLiteral("TfrmDocPozTradus"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmDocPozTradus nu este disponibila"));
    f->paramDataDoc = k.dataDoc;
    f->paramTipDoc = k.tipDoc;
    f->paramNrDoc = k.nrDoc;
    f->paramLang = QStringLiteral("engleza");
    // A window already on screen is closed so that the following show() starts afresh with the
    // parameters just set.
    if (f->isVisible())
        f->close();
    f->show();
    f->raise();
}

void registerOrderActions()
{
    auto& r = docbase::ActionRegistry::instance();
    // The string is the name by which an action is found, so it must match the one used by the
    // forms that offer it. exportExcelEngleza, which itself writes nothing to the order, is the
    // only one added with false.
    r.add(QStringLiteral("GenerarePozitiiDinCmdC"), generarePozitiiDinCmdC, true);
    // Another order of the same supplier, whatever this one holds already.
    r.add(QStringLiteral("CopiazaCdaPartener"), documents::pozitiiDinDocumentAnterior, true);
    r.add(QStringLiteral("CopiereDetaliuCda"), copiereDetaliuCda, true);
    r.add(QStringLiteral("Export Excel Engleza"), exportExcelEngleza, false);
}

} // namespace yrk::orders
