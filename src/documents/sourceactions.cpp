#include "sourceactions.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "docbase/documentaction.h"
#include "frmcontinut_doc.h"
#include "frmdocsursafurnizor.h"
#include "nomenclatures/chooser.h"
#include "payments/paymentgenerator.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"

#include <QGroupBox>

namespace yrk::documents {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;
using db::ParamType;

db::Connection& pgConn()
{
    if (!core::dmYRK || !core::dmYRK->pgConn)
        throw db::UserError(QStringLiteral("Nu exista conexiune la baza de date"));
    return *core::dmYRK->pgConn;
}

DocumentKey requireKey(const DocumentContext& ctx)
{
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    return key;
}

template <class F> F* form(const char* className)
{
    F* f = ui::FormRegistry::instance().get<F>(QString::fromLatin1(className));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra %1 nu este disponibila").arg(QString::fromLatin1(className)));
    return f;
}

int numarPozitii(const DocumentKey& k)
{
    return pgConn()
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
void generareDinSurse(DocumentContext& ctx, const QString& tipDocSursa)
{
    const bool comenzi = tipDocSursa == kSursaComenzi;
    const DocumentKey k = requireKey(ctx);
    TfrmDocSursaFurnizor* dlg = nullptr;
    {
        ui::WaitCursor wait;
        pregatesteSelectia(pgConn(), tipDocSursa, ctx.headerValue(QStringLiteral("partener")).toString(),
                           ctx.headerValue(QStringLiteral("moneda")).toString());
        core::gTipDocSursa = tipDocSursa;
        dlg = form<TfrmDocSursaFurnizor>("TfrmDocSursaFurnizor");
        dlg->vDataDoc = k.dataDoc;
        dlg->vTipDoc = k.tipDoc;
        dlg->vNrDoc = k.nrDoc;
        dlg->setTarget(ctx);
        if (dlg->targetGenerat()) {
            ui::dialogs().information(comenzi ? kMesajGenerat + u' ' : kMesajGenerat);
            return;
        }
        if (numarPozitii(k) > 0) {
            ui::dialogs().information(kMesajAreDejaPozitii);
            return;
        }
        // The choice between all notes and those not invoiced yet is the
        // notes' own.
        dlg->rgAvize->setVisible(!comenzi);
        if (!comenzi)
            dlg->setItemIndex(0);
    }
    dlg->showModal();
    if (comenzi)
        ctx.refreshAndRecalc();
}

// "din Facturi Furnizori": every position of a previous document of the
// partner, of the same type, appended by the server.
void dinFacturiFurnizori(DocumentContext& ctx)
{
    const DocumentKey k = requireKey(ctx);
    if (numarPozitii(k) > 0) {
        ui::dialogs().information(QStringLiteral("Factura are deja pozitii"));
        return;
    }
    const auto row = nomenclatures::choose(
        QStringLiteral("TfrmAlegeDoc"),
        {{QStringLiteral("partener"), ctx.headerValue(QStringLiteral("partener")).toString()},
         {QStringLiteral("tip_doc"), k.tipDoc}});
    if (!row || row->isEmpty())
        return;
    ui::WaitCursor wait;
    try {
        db::Connection& conn = pgConn();
        db::Transaction tx(conn);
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
        tx.commit();
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
    }
    if (ctx.positions && ctx.positions->isOpen())
        ctx.positions->refresh();
    if (ctx.recalc)
        ctx.recalc();
}

// " ...": the order or contract the document is based on.
void docBaza(DocumentContext& ctx)
{
    db::Dataset* h = ctx.header;
    if (!h || !h->isOpen() || h->isEmpty())
        return;
    const QDate data = ctx.headerValue(QStringLiteral("data_doc")).toDate();
    std::optional<QVariantMap> row;
    {
        ui::WaitCursor wait;
        row = nomenclatures::choose(QStringLiteral("TfrmComandaContractFurnizor"),
                                    {{QStringLiteral("vPartener"), ctx.headerValue(QStringLiteral("partener"))},
                                     {QStringLiteral("vDataDocCom1"), data},
                                     {QStringLiteral("vDataDocCom2"), data}});
    }
    if (!row || row->isEmpty())
        return;
    if (!h->isEditing())
        h->edit();
    h->setValue(QStringLiteral("data_doc_baza"), row->value(QStringLiteral("data_doc")));
    h->setValue(QStringLiteral("tip_doc_baza"), row->value(QStringLiteral("tip_doc")));
    h->setValue(QStringLiteral("nr_doc_baza"), row->value(QStringLiteral("nr_doc")));
}

void continutDocument(DocumentContext& ctx)
{
    form<TfrmContinut_Doc>("TfrmContinut_Doc")->deschide(requireKey(ctx));
}

// The direct payments: the payment dialog on this invoice; the header is
// read again however the dialog ends.
template <class G> void plataDirecta(DocumentContext& ctx, const char* className)
{
    ui::WaitCursor wait;
    G* g = form<G>(className);
    g->setFromInvoice(*ctx.header);
    struct Refresh {
        DocumentContext& c;
        ~Refresh()
        {
            if (c.header && c.header->isOpen() && !c.header->isEditing())
                c.header->refresh();
        }
    } refresh{ctx};
    g->showModal();
}

void dinDeconturi(DocumentContext& ctx)
{
    if (ctx.headerValue(QStringLiteral("moneda")).toString() != QLatin1String("Lei")) {
        ui::dialogs().information(QStringLiteral("Functia este permisa numai pe documente in Lei"));
        return;
    }
    plataDirecta<payments::TfrmFactPlataDecont>(ctx, "TfrmFactPlataDecont");
}

} // namespace

void generarePozitiiDinSurse(DocumentContext& ctx, const QString& tipDocSursa)
{
    generareDinSurse(ctx, tipDocSursa);
}

void registerActions()
{
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("din Avize"), [](DocumentContext& c) { generareDinSurse(c, kSursaAvize); }, true);
    r.add(QStringLiteral("din Comenzi"), [](DocumentContext& c) { generareDinSurse(c, kSursaComenzi); }, true);
    r.add(QStringLiteral("din Facturi Furnizori"), dinFacturiFurnizori, true);
    r.add(QStringLiteral("..."), docBaza, false);
    r.add(QStringLiteral("Continut Document"), continutDocument, false);
    r.add(QStringLiteral("Din casa"),
          [](DocumentContext& c) { plataDirecta<payments::TfrmFactPlataChitanta>(c, "TfrmFactPlataChitanta"); }, true);
    r.add(QStringLiteral("Din Deconturi"), dinDeconturi, false);
}

} // namespace yrk::documents
