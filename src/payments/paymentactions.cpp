/*
 * Connects the actions of the supplier invoice editors to the windows and generators that post,
 * pay or settle an invoice. registerActions enters the actions in the registry; when one runs, it
 * takes the invoice's key or header from the DocumentContext and hands it to the window.
 * fromOlderEditor decides which of two window classes opens. Generators go through
 * runGeneratorOnInvoice, which refreshes the editor and then tells the document listeners. Some
 * actions also leave a value in a global that the window reads when it is shown, so the global
 * must be set first.
 */
#include "paymentactions.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "docbase/documentevents.h"
#include "docbase/resttopay.h"
#include "frmdoccontare.h"
#include "frmdocfinshow.h"
#include "frmdocpozdetpostc.h"
#include "frmfurnizoricontare.h"
#include "frmgarantie.h"
#include "frmsplittva.h"
#include "money.h"
#include "paymentgenerator.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"
#include "services/anaf/anafvat.h"

#include <QLineEdit>

namespace yrk::payments {

namespace {

using docbase::DocumentContext;
using docbase::form;
using docbase::showBeside;

// The older internal invoice editor opens the older twins of the windows
// and generators, which work on its own record.
bool fromOlderEditor(const DocumentContext& ctx)
{
    return ctx.formName == QLatin1String("frmFurnizorFacturiInterne");
}

// A function-local static, so the check exists at its first use whatever the order of static
// initialisation. It comes back by reference because setVerificareAnaf assigns to it; while it is
// empty, splitTva asks the real service.
VerificareAnaf& anafCheck()
{
    static VerificareAnaf check;
    return check;
}

// Raises a message for the user instead of giving back null, so callers can use the reference
// untested. A header whose key is not valid counts as missing.
db::Dataset& header(const DocumentContext& ctx)
{
    if (!ctx.header || !ctx.key().isValid())
        throw db::UserError(QStringLiteral("Nu exista factura curenta"));
    return *ctx.header;
}

// The modal generators: the opener refreshes the invoice afterwards, also
// when the generation failed, so the editor shows what the database holds.
void runGenerator(DocumentContext& ctx, const char* className, const QString& tipDocFin = {})
{
    // The payment changed the invoice alone: a header that lists many reads
    // its row.
    runGeneratorOnInvoice(className, ctx, tipDocFin, [&ctx] {
        // One of the two runs at most: reread when the editor supplies it, else refresh.
        if (ctx.reread)
            ctx.reread();
        else if (ctx.refresh)
            ctx.refresh();
    });
}

// The newer window gets a copy of the key in three fields. The older one is bound to the editor's
// own dataset, so follow() must come before deschideNota().
void contare(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    if (fromOlderEditor(ctx)) {
        // The older window edits the editor's record; its note is opened here.
        auto* older = form<TfrmFurnizori_Contare>("TfrmFurnizori_Contare");
        older->follow(ctx.header);
        older->deschideNota();
        if (older->isVisible())
            older->hide();
        showBeside(older);
        return;
    }
    auto* f = form<TfrmFurnizoriContare>("TfrmFurnizoriContare");
    const docbase::DocumentKey k = ctx.key();
    f->vDataDoc = k.dataDoc;
    f->vTipDoc = k.tipDoc;
    f->vNrDoc = k.nrDoc;
    // A window still open for another invoice is hidden first: in Qt, showing a visible widget
    // raises no new show event, so the window would not go through its showing with the new key.
    if (f->isVisible())
        f->hide();
    showBeside(f);
}

void alteContari(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    // The cast gives both branches of the conditional one type; two different derived pointers
    // have no common one by themselves.
    DocContareForm* f = fromOlderEditor(ctx) ? static_cast<DocContareForm*>(form<TfrmDoc_contare>("TfrmDoc_contare"))
                                             : form<TfrmDocContare>("TfrmDocContare");
    f->follow(ctx.header);
    if (f->isVisible())
        f->hide();
    showBeside(f);
}

// The cost-accounting lines of the editor's current position.
void postcalculNiv3(DocumentContext& ctx)
{
    // Refused without a positions dataset, with a closed one, and with no current row (a negative
    // index), since the window follows the positions and not the header.
    if (!ctx.positions || !ctx.positions->isOpen() || ctx.positions->currentRow() < 0)
        throw db::UserError(QStringLiteral("Alegeti pozitia documentului!"));
    auto* f = form<TfrmDocPozDetPostc>("TfrmDocPozDetPostc");
    f->follow(ctx.positions);
    if (f->isVisible())
        f->hide();
    showBeside(f);
}

void plati(DocumentContext& ctx)
{
    if (fromOlderEditor(ctx)) {
        auto* older = form<TfrmDoc_fin_show>("TfrmDoc_fin_show");
        older->follow(ctx.header);
        if (older->isVisible())
            older->hide();
        showBeside(older);
        return;
    }
    auto* f = form<TfrmDocFinShow>("TfrmDocFinShow");
    f->follow(ctx.header);
    if (f->isVisible())
        f->hide();
    showBeside(f);
}

// The split-VAT views: only for a supplier that applies split VAT, from the
// day it started to.
template <class V> void splitTva(DocumentContext& ctx, const char* className)
{
    // Works in a fixed order: the partner's fiscal code from the database, the authority's answer
    // for that code, the server function that fills the work table, then the view that reads it.
    // The refusals raise UserError before a view is created.
    ui::WaitCursor wait;
    const docbase::DocumentKey k = ctx.key();
    db::Connection& conn = *core::dmYRK->pgConn;
    const QString codCci =
        conn.scalar(QStringLiteral("select cod_cci from partener where partener = :pPartener"),
                    db::Params().set(QStringLiteral("pPartener"), ctx.headerValue(QStringLiteral("partener"))))
            .toString();
    QString message;
    QStringList lines;
    // A check that was set replaces the service and fills the same two outputs, so the tests below
    // hold for both.
    if (anafCheck())
        anafCheck()(message, lines, codCci);
    else
        services::anaf::proc_VerificareANAF(message, lines, codCci);
    if (message != QLatin1String("SUCCESS"))
        throw db::UserError(QStringLiteral("err.apel getMFinanteInformation=") + message);
    // Tested before the list is indexed: with at least 22 lines both last() and at(19), the
    // twentieth line, exist. at() does not check its index in release builds.
    if (lines.size() < 22)
        throw db::UserError(QStringLiteral("err.apel getMFinanteInformation=") + message);
    // The value is everything after the first colon: 'x: True' gives ' True', trimmed to 'True'. A
    // line without a colon gives an empty text, which counts as not applying split VAT.
    const QString status = lines.last().section(u':', 1).trimmed();
    if (status.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0)
        throw db::UserError(QStringLiteral("Partenerul nu  aplica SplitTVA!"));
    // The start date comes as year-month-day; it is read as such, never
    // through the workstation's date format.
    const QDate incep = QDate::fromString(lines.at(19).section(u':', 1).trimmed(), QStringLiteral("yyyy-MM-dd"));
    V* view = form<V>(className);
    try {
        // The select is run for its effect on the work table, which deschide() then reads, so the
        // two must keep this order. A database error is shown as a dialog and the view is not
        // brought up.
        conn.exec(
            QStringLiteral("select o_repartizare_plati_split_tva(:pdatadoc, :ptipdoc, :pnrdoc, :pdataincepsplittva)"),
            db::Params()
                .set(QStringLiteral("pdatadoc"), k.dataDoc)
                .set(QStringLiteral("ptipdoc"), k.tipDoc)
                .set(QStringLiteral("pnrdoc"), k.nrDoc)
                .set(QStringLiteral("pdataincepsplittva"), incep, db::ParamType::Date));
        view->deschide();
        showBeside(view);
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(QStringLiteral("Eroare"), e));
    }
}

void garantii(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    // The class with the trailing underscore is the base of the other, so its pointer holds
    // either.
    TfrmGarantie_* f = fromOlderEditor(ctx) ? form<TfrmGarantie>("TfrmGarantie") : form<TfrmGarantie_>("TfrmGarantie_");
    f->follow(ctx.header, ctx.key());
    // Set before showModal(), which keeps control until the window is closed.
    f->cxTextEdit1->setText(ctx.headerValue(QStringLiteral("val_mon_gar")).toString());
    f->showModal();
}

void scadenteMultiple(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    TfrmDataScadentaFurnizor* f = fromOlderEditor(ctx) ? form<TfrmScadentaF>("TfrmScadentaF")
                                                       : form<TfrmDataScadentaFurnizor>("TfrmDataScadentaFurnizor");
    f->follow(ctx.header, ctx.key());
    if (f->isVisible())
        f->hide();
    showBeside(f);
}

// The rest reaches the window by two ways: the field, and gRestDePlata, from which the older twin
// takes it when shown. Both, and the key fields, must be set before showModal().
void divPl(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    const bool older = fromOlderEditor(ctx);
    // Only the older editor is held back by pending edits, and before a form is opened or a global
    // changed.
    if (older && ctx.header && ctx.header->isEditing())
        throw db::UserError(QStringLiteral("Acceptati/Refuzati intai modificarile de pe factura!"));
    TfrmDIV_PLdinDocCom* f = older ? form<TfrmGenDIV_PLdinDocCom>("TfrmGenDIV_PLdinDocCom")
                                   : form<TfrmDIV_PLdinDocCom>("TfrmDIV_PLdinDocCom");
    const docbase::DocumentKey k = ctx.key();
    // header() raises when there is no current invoice. That happens before the guard below
    // exists, so a refused call refreshes nothing.
    f->rest = docbase::restNeachitat(docbase::InvoiceFigures::fromDataset(header(ctx)));
    core::gRestDePlata = f->rest;
    f->vDataDoc = k.dataDoc;
    f->vTipDoc = k.tipDoc;
    f->vNrDoc = k.nrDoc;
    // A scope guard: the refresh runs when the function is left, whether showModal() returns or
    // throws.
    struct Refresh {
        DocumentContext& c;
        ~Refresh()
        {
            if (c.refresh)
                c.refresh();
        }
    } refresh{ctx};
    f->showModal();
}

// Budget documents: the server generates them and says what it did.
void generareBuget(DocumentContext& ctx, const QString& functie, bool mesajImplicit)
{
    // Stays null when the server has no message. mesajImplicit then chooses the stock text;
    // without it only the older editor gets a dialog.
    QVariant mesaj;
    {
        // The inner block ends the wait cursor before the message dialogs below open.
        ui::WaitCursor wait;
        const docbase::DocumentKey k = ctx.key();
        try {
            // A function name cannot be a bound parameter, so functie becomes part of the SQL
            // text. Pass fixed names only, as registerActions does; the key and the issuer are
            // bound.
            mesaj = core::dmYRK->pgConn->scalar(
                QStringLiteral("select mesaj from %1(:data_doc, :tip_doc, :nr_doc, :pemitent)").arg(functie),
                db::Params()
                    .set(QStringLiteral("data_doc"), k.dataDoc)
                    .set(QStringLiteral("tip_doc"), k.tipDoc)
                    .set(QStringLiteral("nr_doc"), k.nrDoc)
                    .set(QStringLiteral("pemitent"), core::gEmitent));
        } catch (const db::DbError& e) {
            ui::dialogs().error(db::userMessage(e));
        }
    }
    if (!mesaj.isNull())
        ui::dialogs().information(mesaj.toString());
    else if (mesajImplicit)
        ui::dialogs().information(QStringLiteral("Nu s-a importat nimic!"));
    else if (fromOlderEditor(ctx))
        ui::dialogs().information(QString()); // the older editor shows the empty answer too
}

// Prints the newest document of type tipDoc that has this invoice as its base. The first part of
// the query picks that one document by data_crono, and the joins add its budget lines, the
// invoice's partner and bank, and the single row of eu.
void listareBuget(DocumentContext& ctx, const QString& tipDoc, const QString& raport)
{
    ui::WaitCursor wait;
    const docbase::DocumentKey k = ctx.key();
    db::Dataset ds(core::dmYRK->pgConn);
    // Nulls count as 0 in the three differences. With bvc_suma_aprobata 1000, bvc_suma_angajata
    // 300 and bvc_suma_angajata_sold_anterior 500, ddep is 200, bvc_suma_posibil_angajat 700 and
    // bvc_suma_ramas_angajat 1000 - 2 * 300 = 400.
    ds.setSql(QStringLiteral(R"(with b as (
    select d.* from doc d
     where d.tip_doc = :ptipdocbuget and d.data_doc_baza = :pdata_doc and d.tip_doc_baza = :ptip_doc
       and d.nr_doc_baza = :pnr_doc
     order by d.data_crono desc nulls last
     limit 1)
select b.tip_doc, b.nr_doc, b.data_doc, b.data_doc_baza, b.tip_doc_baza, b.nr_doc_baza, b.moneda, b.curs,
       f.partener, f.banca, f.cont_banca, ''::text as articol, v.sursa_finantare, v.capitol_bugetar,
       cb.den_capitol_bugetar, v.bvc_suma_aprobata, v.bvc_suma_angajata, v.bvc_suma_angajata_sold_anterior,
       (coalesce(v.bvc_suma_angajata_sold_anterior, 0) - coalesce(v.bvc_suma_angajata, 0))::numeric(18,2) as ddep,
       (coalesce(v.bvc_suma_aprobata, 0) - coalesce(v.bvc_suma_angajata, 0))::numeric(18,2) as bvc_suma_posibil_angajat,
       (coalesce(v.bvc_suma_aprobata, 0) - 2 * coalesce(v.bvc_suma_angajata, 0))::numeric(18,2) as bvc_suma_ramas_angajat,
       e.eu, p.adresa, p.cod_cci
  from b
  join doc_bvc v on v.data_doc = b.data_doc and v.tip_doc = b.tip_doc and v.nr_doc = b.nr_doc
  join doc f on f.data_doc = b.data_doc_baza and f.tip_doc = b.tip_doc_baza and f.nr_doc = b.nr_doc_baza
  left join capitol_bugetar cb on cb.capitol_bugetar = v.capitol_bugetar
  left join partener p on p.partener = f.partener
  cross join (select eu from eu limit 1) e
 order by v.capitol_bugetar)"));
    ds.setParam(QStringLiteral("ptipdocbuget"), tipDoc);
    ds.setParam(QStringLiteral("pdata_doc"), k.dataDoc);
    ds.setParam(QStringLiteral("ptip_doc"), k.tipDoc);
    ds.setParam(QStringLiteral("pnr_doc"), k.nrDoc);
    ds.open();
    report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_AL_PL.rav"));
    // The run gets the dataset's address, so ds must outlive execute(); being declared before run,
    // it is also destroyed after it.
    run.setDataConnection(QStringLiteral("RvDSC_AL_PL"), &ds);
    run.execute(raport);
}

} // namespace

void setVerificareAnaf(VerificareAnaf check)
{
    anafCheck() = std::move(check);
}

// Fills the generator from the header, gives it the showing step as afterWrite, sets a guard and
// waits in showModal(). When rows are written, genereaza() calls afterWrite itself; otherwise the
// guard does the showing on the way out.
void runGeneratorOnInvoice(const char* className, const DocumentContext& ctx, const QString& tipDocFin,
                           const std::function<void()>& afterwards)
{
    ui::WaitCursor wait;
    auto* g = form<PaymentGenerator>(className);
    g->setFromInvoice(header(ctx));
    if (!tipDocFin.isEmpty())
        g->vTipDocFin = tipDocFin;
    // Written: the editor's refresh, then the lists told, within the write's
    // action (what they read came back with the write).
    bool shown = false;
    // Captures locals by reference, so it is valid only until this function returns.
    const auto show = [&afterwards, g, &shown] {
        if (afterwards)
            afterwards();
        emit docbase::DocumentEvents::instance().saved(QString(), g->vDataDoc, g->vTipDoc, g->vNrDoc);
        // Set last: a callback that throws leaves it false, and the guard shows the invoice once
        // more.
        shown = true;
    };
    g->afterWrite = show;
    struct Afterwards {
        const std::function<void()>& show;
        const bool& shown;
        PaymentGenerator& g;
        ~Afterwards()
        {
            // Cleared before the early return below, since the form can outlive this call and must
            // not keep a function that refers to its locals.
            g.afterWrite = nullptr;
            if (shown)
                return;
            // A destructor may not throw: a failed read is reported instead.
            try {
                // Nothing written (or the showing failed): one action, what
                // shows the invoice (its editor's lines, sums and figures, a
                // list's row) read together in one trip, then shown.
                db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
                const db::Connection::ActionScope action(conn);
                std::vector<std::pair<QString, db::Params>> reads;
                // Listeners add their queries through the pointer during the emit, so they must be
                // connected directly: a queued slot would run after this local is gone.
                emit docbase::DocumentEvents::instance().aboutToBeSaved(QString(), g.vDataDoc, g.vTipDoc, g.vNrDoc,
                                                                        &reads);
                if (conn && conn->isOpen() && !reads.empty()) {
                    try {
                        conn->readAfterCommit(reads);
                    } catch (const db::DbError&) {
                        // read ahead only: the refresh reads what it needs
                    }
                }
                show();
            } catch (...) {
                ui::reportUnhandledException(std::current_exception(), "generator");
            }
        }
    } after{show, shown, *g};
    g->showModal();
}

// Only the newer editor's path writes gSumaPlatiDirecte, and unrounded. For the older editor
// 0.00004 becomes 0 and 0.00006 becomes 0.0001.
double restPlatiDirecte(const DocumentContext& ctx)
{
    double rest = docbase::restNeachitat(docbase::InvoiceFigures::fromDataset(header(ctx)));
    // The older editor tests the rest to four decimals, so that a remainder
    // of a hundred-thousandth counts as paid.
    if (fromOlderEditor(ctx))
        rest = roundHalfEven(rest, 4);
    else
        core::gSumaPlatiDirecte = rest;
    return rest;
}

void registerActions()
{
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("Contare"), contare, true);
    r.add(QStringLiteral("Alte Contari"), alteContari, false);
    r.add(QStringLiteral("Postcalcul Niv3"), postcalculNiv3, true);
    r.add(QStringLiteral("Plati"), plati, true);
    // The template argument and the registered class name must name the same view.
    r.add(
        QStringLiteral("Rest Plata Split TVA"), [](DocumentContext& c) { splitTva<TfrmSplitTVA>(c, "TfrmSplitTVA"); },
        false);
    r.add(
        QStringLiteral("Plati Detaliat pe Split TVA"),
        [](DocumentContext& c) { splitTva<TfrmPlatiDetaliat_SplitTVA>(c, "TfrmPlatiDetaliat_SplitTVA"); }, false);
    r.add(QStringLiteral("Garantii"), garantii, true);
    r.add(
        QStringLiteral("Diverse Plati"),
        [](DocumentContext& c) {
            if (fromOlderEditor(c))
                runGenerator(c, "TfrmFactPlata_Regl");
            else
                runGenerator(c, "TfrmFactPlataRegl");
        },
        true);
    // Both captions run the same code with another document type. The lambda holds its own copy of
    // tipDoc, because it runs long after the loop has ended.
    for (const auto& [caption, tip] : {std::pair{"CEC-uri", "CEC_PL"}, std::pair{"Bilete la Ordin", "BO_PL"}}) {
        const QString tipDoc = QString::fromLatin1(tip);
        r.add(
            QString::fromLatin1(caption),
            [tipDoc](DocumentContext& c) {
                if (fromOlderEditor(c)) {
                    // TfrmFactPlataCEC_PL reads this global in its prepare(), so it must be set
                    // before the generator opens.
                    core::gTipDocPlata = tipDoc;
                    runGenerator(c, "TfrmFactPlataCEC_PL", tipDoc);
                } else {
                    runGenerator(c, "TfrmFactPlataCEC_BO", tipDoc);
                }
            },
            false);
    }
    r.add(QStringLiteral("DIV_PL"), divPl, true);
    r.add(
        QStringLiteral("Generare AL_PL"),
        [](DocumentContext& c) { generareBuget(c, QStringLiteral("o_buget_generare_AL_PL"), true); }, false);
    r.add(
        QStringLiteral("Generare Ordonantare Plata"),
        [](DocumentContext& c) { generareBuget(c, QStringLiteral("o_buget_generare_OrdonPL"), false); }, false);
    r.add(
        QStringLiteral("Listare AL_PL"),
        [](DocumentContext& c) { listareBuget(c, QStringLiteral("AL_PL"), QStringLiteral("AL_PL")); }, false);
    r.add(
        QStringLiteral("Listare Ordonantare Plata"),
        [](DocumentContext& c) { listareBuget(c, QStringLiteral("OrdonPL"), QStringLiteral("OrdonPL")); }, false);
    r.add(QStringLiteral("Scadente multiple"), scadenteMultiple, false);
    // Before the direct-payments popup: nothing left to pay opens nothing.
    r.add(
        QStringLiteral("Rest Plati Directe"),
        [](DocumentContext& c) {
            // A positive rest returns quietly and lets the caller go on; 0 or less, an overpaid
            // invoice included, raises the message.
            if (restPlatiDirecte(c) <= 0)
                throw db::UserError(QStringLiteral("Nu se mai pot face Plati pe aceasta factura!"));
        },
        false);
}

} // namespace yrk::payments
