#include "externalactions.h"

#include "platform/db/errortext.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/lockdates.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "docbase/documenteditorform.h"
#include "documents/frmdocsursafurnizor.h"
#include "documents/sourceactions.h"
#include "invoices/frmemitnir.h"
#include "invoices/tools/formhelpers.h"
#include "invoices/tools/frmcopieredocf.h"
#include "invoices/tools/invoiceactions.h"
#include "nomenclatures/frmdatasourcetoexcel.h"
#include "payments/frmdocfinshow.h"
#include "payments/frmfurnizoricontare.h"
#include "payments/paymentgenerator.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/report/reportrun.h"
#include "platform/ui/services.h"
#include "viewers.h"

namespace yrk::documents::external {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;
using docbase::form;
using docbase::keyParams;
// the external editor's actions speak of the current invoice
using invoicetools::requireInvoice;

void showBeside(ui::Form* f)
{
    if (f->isVisible())
        f->hide();
    f->show();
    f->raise();
}

void plati(DocumentContext& ctx)
{
    requireInvoice(ctx);
    auto* f = form<payments::TfrmDoc_fin_show>("TfrmDoc_fin_show");
    f->follow(ctx.header);
    showBeside(f);
}

void garantii(DocumentContext& ctx)
{
    requireInvoice(ctx);
    auto* f = form<payments::TfrmFurnizoriExt_Garantii>("TfrmFurnizoriExt_Garantii");
    f->follow(ctx.header);
    f->showModal();
}

void conturi(DocumentContext& ctx)
{
    requireInvoice(ctx);
    auto* f = form<payments::TfrmFurnizoriExt_Contare>("TfrmFurnizoriExt_Contare");
    f->follow(ctx.header);
    showBeside(f);
}

void reglariPlati(DocumentContext& ctx)
{
    requireInvoice(ctx);
    auto* g = form<payments::TfrmFactPlata_Reg_Ext>("TfrmFactPlata_Reg_Ext");
    g->setFromInvoice(*ctx.header);
    g->showModal();
    // The settlement changed what is paid: the header is read again and the
    // rest recomputed, whether or not the write went through.
    ctx.refreshAndRecalc();
}

void dviAsociat(DocumentContext& ctx)
{
    requireInvoice(ctx);
    auto* f = form<TfrmDoc_creat>("TfrmDoc_creat");
    f->follow(ctx.header);
    showBeside(f);
}

// The self-invoice of a service invoice from abroad.
void autofacturare(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    db::Connection& conn = *core::dmYRK->pgConn;

    auto* marfa = form<TfrmDoc_poz_Marfa>("TfrmDoc_poz_Marfa");
    marfa->follow(ctx.header);
    marfa->query();
    if (!marfa->list()->isEmpty()) {
        ui::dialogs().information(QStringLiteral("Factura contine pozitii stocabile sau repartizabile in marfa"));
        marfa->showModal();
        return;
    }
    const db::Result asociat = conn.exec(QStringLiteral(R"(
select nr_doc, data_doc from doc
 where data_doc_baza = :data_doc and tip_doc_baza = 'FactFE' and nr_doc_baza = :nr_doc
 order by data_doc, nr_doc limit 1)"),
                                         db::Params()
                                             .set(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date)
                                             .set(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text));
    if (asociat.rowCount()) {
        ui::dialogs().information(QStringLiteral("Aceasta Factura are deja Document asociat ")
                                  + asociat.value(0, 0).toString() + u'/'
                                  + asociat.value(0, 1).toDate().toString(QStringLiteral("dd.MM.yyyy")));
        return;
    }
    try {
        // The self-invoice is based on the external invoice, so that the
        // invoice gets one only once; both steps stand or fall together.
        invoicetools::generateSelfInvoice(
            ctx, key, QStringLiteral("Numar document necompletat"),
            [&key](db::Connection& conn, const QDate& dataDoc, const QString& nr) {
                conn.exec(
                    QStringLiteral(R"(update doc set data_doc_baza = :data_doc_sursa, tip_doc_baza = :tip_doc_sursa,
                                          nr_doc_baza = :nr_doc_sursa
 where data_doc = :data_doc and tip_doc = 'FactCI' and nr_doc = :nr_doc)"),
                    keyParams(key, "data_doc_sursa", "tip_doc_sursa", "nr_doc_sursa")
                        .set(QStringLiteral("data_doc"), dataDoc, db::ParamType::Date)
                        .set(QStringLiteral("nr_doc"), nr, db::ParamType::Text));
            });
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(e));
    }
}

// Undoes a generation: the links, every position and the base document go
// together or not at all, and only after the user agreed.
void anulareGenerare(DocumentContext& ctx)
{
    docbase::undoGeneration(
        ctx,
        {QStringLiteral("Pozitiile acestei facturi nu au fost create prin generare"),
         QStringLiteral("Se sterg legaturile cu documentele de provenienta si toate pozitiile facturii. Continuati?"),
         true});
}

// The documents the invoice was generated from.
void provenienta(DocumentContext& ctx)
{
    requireInvoice(ctx);
    ui::Form* view = form<ui::Form>("TfrmDocCreare");
    if (auto* list = view->findChild<db::Dataset*>(QStringLiteral("dsDocCreare")))
        list->setMaster(ctx.header, docbase::keyLink());
    showBeside(view);
}

// The invoice through its report project, then, on request, its positions
// into a workbook. A workbook that could not be written is reported as such
// and an earlier file of that name is left as it was.
void listare(DocumentContext& ctx)
{
    if ((ctx.positions && ctx.positions->isEditing()) || (ctx.header && ctx.header->isEditing())) {
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack"));
        return;
    }
    const DocumentKey key = requireInvoice(ctx);
    ui::WaitCursor wait;
    db::Dataset poz(core::dmYRK->pgConn);
    poz.setObjectName(QStringLiteral("dsdoc_poz_listare"));
    poz.setReadOnly(true);
    poz.setSql(QStringLiteral(R"(
select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol, doc_poz.cant, doc_poz.um,
       doc_poz.pret, o_linie_baza(doc_poz.cant, doc_poz.pret) as valoare, coalesce(articol.cod_art, '') as cod_art
  from doc_poz
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.scv
)"));
    poz.setParam(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date);
    poz.setParam(QStringLiteral("tip_doc"), key.tipDoc, db::ParamType::Text);
    poz.setParam(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text);
    poz.open();
    db::Dataset eu(core::dmYRK->pgConn);
    eu.setReadOnly(true);
    eu.setSql(QStringLiteral("select * from eu"));
    eu.open();

    report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_Listare_FactFE.rav"));
    run.setDataConnection(QStringLiteral("RvDSCdoc_FE"), ctx.header, report::RowScope::CurrentRow);
    run.setDataConnection(QStringLiteral("RvDSCdoc_poz_listare_FE"), &poz);
    run.setDataConnection(QStringLiteral("RvDSCeu"), &eu);
    run.execute(QStringLiteral("Rv_Listare_FactFE"));

    if (!ui::dialogs().question(QStringLiteral("Doriti crearea unui fisier .xlsx?")))
        return;
    const QString nume = ui::dialogs().saveFile(QString(), QStringLiteral("C:\\ExportDate"), QStringLiteral("*.xlsx"));
    if (nume.isEmpty())
        return;
    auto* excel = form<nomenclatures::TfrmDataSourceToExcel>("TfrmDataSourceToExcel");
    excel->flName = nume;
    excel->DataSource1 = &poz;
    try {
        excel->btnExportClick();
    } catch (const std::exception& e) {
        excel->DataSource1 = nullptr;
        const auto* err = dynamic_cast<const db::UserError*>(&e);
        const auto* dbErr = dynamic_cast<const db::DbError*>(&e);
        const QString why = err ? err->message() : dbErr ? db::userMessage(*dbErr) : db::userMessage(e);
        ui::dialogs().error(QStringLiteral("Nu s-a putut exporta in ")
                            + nomenclatures::TfrmDataSourceToExcel::workbookPath(nume) + QStringLiteral(": ") + why);
        return;
    }
    excel->DataSource1 = nullptr;
    ui::dialogs().information(QStringLiteral("Exportat in ") + excel->exportedFile());
}

// The VAT documents of the invoice, never for an invoice the supplier's or
// the accounts' lock has closed: the dates in force, as the database guards
// the writes by the accounts' one.
void documenteTva(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    core::readLockDates();
    const bool blocatFurnizor = core::gDataBlocare.isValid() && key.dataDoc <= core::gDataBlocare;
    const bool blocatContabil = core::gDataCoContabilitate.isValid() && key.dataDoc < core::gDataCoContabilitate;
    if (blocatFurnizor || blocatContabil) {
        ui::dialogs().information(
            QStringLiteral("Data factura anterioara blocarii furnizorului si/sau contabilitatii!"));
        return;
    }
    docbase::runAction(QStringLiteral("Emitere documente pentru TVA"), ctx);
}

// Reductions are made from a red invoice; the external invoice words the
// refusal its own way, the rest is the shared reduction.
void diminueaza(DocumentContext& ctx)
{
    requireInvoice(ctx);
    if (ctx.headerValue(QStringLiteral("val_mon")).toDouble() >= 0) {
        ui::dialogs().information(QStringLiteral("Diminuarile se fac doar de pe facturi in rosu !"));
        return;
    }
    docbase::runAction(QStringLiteral("Diminueaza"), ctx);
}

// A black or red copy of the invoice; the editor stays on the invoice and
// lists the copy at its next reading.
void copiere(DocumentContext& ctx, bool rosu)
{
    const DocumentKey sursa = requireInvoice(ctx);
    auto* dlg = form<invoicetools::TfrmCopiereDocF>("TfrmCopiereDocF");
    if (dlg->showModal() != ui::ModalResult::Ok)
        return;
    if (const QString refused = dlg->refusal(); !refused.isEmpty()) {
        ui::dialogs().information(refused);
        return;
    }
    const QDate data = dlg->dataDoc();
    const QString nr = dlg->nrDoc();
    try {
        invoicetools::TfrmCopiereDocF::copiaza(data, sursa.tipDoc, nr, sursa.dataDoc, sursa.tipDoc, sursa.nrDoc,
                                               core::gEmitent,
                                               ctx.headerValue(QStringLiteral("eu_punct_lucru")).toString(), rosu);
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(e));
        ui::dialogs().information(QStringLiteral("copierea nu poate fi facuta!"));
        return;
    }
    ui::dialogs().information(QStringLiteral("S-a copiat factura cu nr. ") + nr);
}

// Positions from the partner's delivery notes, through the older dialog:
// every note is offered ticked and a second generation is refused in the
// external invoice's words.
void dinAvize(DocumentContext& ctx)
{
    requireInvoice(ctx);
    generarePozitiiDinSurse(ctx, kSursaAvize,
                            {.dialogClass = "TfrmDoc_SursaF", .mesajGenerat = kMesajGeneratVechi, .bifate = true});
}

} // namespace

void registerExternalActions()
{
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("FactFE/Plati"), plati, true);
    r.add(QStringLiteral("Doc_fin_show"), plati, false);
    r.add(QStringLiteral("FactFE/Garantii"), garantii, true);
    r.add(QStringLiteral("Conturi"), conturi, true);
    r.add(QStringLiteral("Reglari Plati"), reglariPlati, true);
    r.add(QStringLiteral("DVI asociat"), dviAsociat, true);
    r.add(QStringLiteral("FactFE/Autofacturare"), autofacturare, true);
    r.add(QStringLiteral("Anulare generare din documentele de provenienta"), anulareGenerare, true);
    r.add(QStringLiteral("Provenienta"), provenienta, true);
    r.add(QStringLiteral("FactFE/Listare"), listare, false);
    r.add(QStringLiteral("FactFE/Emitere documente pentru TVA"), documenteTva, true);
    r.add(QStringLiteral("FactFE/Diminueaza"), diminueaza, false);
    r.add(
        QStringLiteral("FactFE/Negru"), [](DocumentContext& c) { copiere(c, false); }, false);
    r.add(
        QStringLiteral("FactFE/Rosu"), [](DocumentContext& c) { copiere(c, true); }, false);
    r.add(QStringLiteral("FactFE/din Avize"), dinAvize, true);
}

} // namespace yrk::documents::external
