// Printing from the supplier document editors: the document itself and the
// first goods receipt made from it through the report service, the
// self-invoice through the local report project, and the older editor's
// receipt through the local receipt project.

#include "receiptactions.h"

#include "core/dmyrk.h"
#include "core/frmalegetipizat.h"
#include "core/frmprocedures.h"
#include "core/sumainlitere.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "frmfurnizornirasociat.h"
#include "platform/db/error.h"
#include "platform/db/periodrow.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportrun.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QComboBox>
#include <QWidget>
#include <cmath>
#include <memory>

namespace yrk::invoices {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;

const QString kTipizatFactura = QStringLiteral("FactFI");

bool inEditare(const db::Dataset* ds)
{
    return ds && ds->isEditing();
}

void showShellError(const QString& error)
{
    if (!error.isEmpty())
        ui::dialogs().information(error);
}

// The report the user picked in the editor's template list; without that
// list, the one it would have preselected.
QString raportFactura(const DocumentContext& ctx)
{
    if (ctx.window) {
        if (const auto* combo = ctx.window->findChild<QComboBox*>(QStringLiteral("cmbTipizat")))
            return combo->currentText().trimmed();
    }
    const bool valuta = ctx.headerValue(QStringLiteral("moneda")).toString() != QLatin1String("Lei");
    const std::optional<core::PrintTemplate> t = core::firstReportServiceTemplate(kTipizatFactura, valuta);
    return t ? t->r_java_service.trimmed() : QString();
}

// "Print": the document with the template chosen in the editor.
void printFactura(DocumentContext& ctx)
{
    ui::WaitCursor wait;
    if (inEditare(ctx.header) || inEditare(ctx.positions)) {
        // The clerk is taken to the lines, where the unsaved edit is ended.
        if (ctx.focusPositions)
            ctx.focusPositions();
        ui::dialogs().information(QStringLiteral("Tastati Commit sau RollBack"));
        return;
    }
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    const QString raport = raportFactura(ctx);
    if (raport.isEmpty())
        throw db::UserError(QStringLiteral("Nu aveti nici un tipizat pentru raport!"));
    showShellError(core::procedures().printDocNume(key.dataDoc, key.tipDoc, key.nrDoc, false, raport, raport,
                                                   QStringLiteral("Open"), 1));
}

// "PRINT NIR": the first receipt made from the document, marked as printed
// by the service once its PDF is made.
void printNir(DocumentContext& ctx)
{
    printFirstReceipt(ctx, QStringLiteral("Nu exista NIR asociat acestei facturi!"),
                      QStringLiteral("In tabela raport_tipizate nu exista raport activ cu JasperReports "
                                     "pentru NIR. Trebuie activat sau adaugat."));
}

// "Print Factura": the invoice printed by the buyer in the supplier's name,
// from the local project, with its payments and its total in words; the
// total is the header's value, or its lines' when the header holds none.
// No template prints the project's default; the one template there is, or
// the one the user picks among several, prints where it is kept: through
// the report service or from the project.
void printAutofacturare(DocumentContext& ctx)
{
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    const QString moneda = ctx.headerValue(QStringLiteral("moneda")).toString();

    db::Dataset fin(core::dmYRK->pgConn);
    fin.setSql(QStringLiteral(R"(
select * from doc_fin where data_doc_com = :data_doc and tip_doc_com = :tip_doc and nr_doc_com = :nr_doc
 order by data_doc_fin, tip_doc_fin, nr_doc_fin
)"));
    db::Dataset print(core::dmYRK->pgConn);
    print.setSql(QStringLiteral(R"(
select * from view_print_doc where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc order by scv
)"));
    for (db::Dataset* ds : {&fin, &print}) {
        ds->setReadOnly(true);
        ds->setParam(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date);
        ds->setParam(QStringLiteral("tip_doc"), key.tipDoc, db::ParamType::Text);
        ds->setParam(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text);
        ds->open();
    }
    // The stored invoice's value, as the print-out's total states it.
    print.first();
    const double valMon = print.value(QStringLiteral("val_mon")).toDouble();
    report::ReportRun run(QStringLiteral("rpt_yrk\\Rv_Furnizori_Autofacturare.rav"));
    run.setDataConnection(QStringLiteral("dsview_print_doc"), &print);
    run.setDataConnection(QStringLiteral("dsDoc_fin_show"), &fin);
    run.setParam(QStringLiteral("SumaInLitere3"), core::ScrieSumaInLitere(valMon, moneda));
    // A currency invoice states its Lei equivalent at the document's rate.
    const double curs = ctx.headerValue(QStringLiteral("curs")).toDouble();
    run.setParam(QStringLiteral("ValoareLei"),
                 report::formatValue(std::round(valMon * curs * 100.0) / 100.0, QStringLiteral("#,##0.00")));
    core::printByTemplateCount(kTipizatFactura, moneda != QLatin1String("Lei"), run, QStringLiteral("Report1"),
                               {key.dataDoc, key.tipDoc, key.nrDoc});
}

// A read-only dataset of one document on the program's connection, by the
// parameters data_doc, tip_doc, nr_doc.
std::unique_ptr<db::Dataset> documentDataset(const QString& sql, const DocumentKey& key)
{
    auto ds = std::make_unique<db::Dataset>(core::dmYRK->pgConn);
    ds->setReadOnly(true);
    ds->setSql(sql);
    ds->setParam(QStringLiteral("data_doc"), key.dataDoc, db::ParamType::Date);
    ds->setParam(QStringLiteral("tip_doc"), key.tipDoc, db::ParamType::Text);
    ds->setParam(QStringLiteral("nr_doc"), key.nrDoc, db::ParamType::Text);
    ds->open();
    return ds;
}

} // namespace

// "Print NIR" of the older editors: the first receipt made from the
// document, from the local receipt project, with its header (the warehouse's name
// beside its code), the document it was made from, its remarks, its
// reception committee and the company. A plain receipt prints its lines with
// the template the user has (the project's "NirNormal" without one); a
// receipt with markup prints from the markup view over the document's day,
// which becomes the period of data_list.
void printOlderReceipt(DocumentContext& ctx)
{
    const QString none = QStringLiteral("Nu exista NIR asociat acestei facturi");
    const DocumentKey key = ctx.key();
    if (!key.isValid()) {
        ui::dialogs().information(none);
        return;
    }
    ui::WaitCursor wait;
    auto* view = docbase::form<TfrmFurnizorNirAsociat>("TfrmFurnizorNirAsociat");
    view->deschide(key.dataDoc, key.tipDoc, key.nrDoc);
    db::Dataset& nir = *view->dsNirAsociat;
    struct Close {
        db::Dataset& ds;
        ~Close() { ds.close(); }
    } close{nir};
    if (nir.isEmpty()) {
        ui::dialogs().information(none);
        return;
    }
    nir.first();
    const DocumentKey receipt{nir.value(QStringLiteral("data_doc")).toDate(),
                              nir.value(QStringLiteral("tip_doc")).toString(),
                              nir.value(QStringLiteral("nr_doc")).toString()};

    const auto doc = documentDataset(QStringLiteral(R"(
select doc.*, magazie.den_magazie
  from doc
  left join magazie on magazie.magazie = doc.magazie_sursa
 where doc.data_doc = :data_doc and doc.tip_doc = :tip_doc and doc.nr_doc = :nr_doc
)"),
                                     receipt);
    const auto creare = documentDataset(QStringLiteral(R"(
select * from doc_creare
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by data_doc_sursa, tip_doc_sursa, nr_doc_sursa
)"),
                                        receipt);
    const auto comisia = documentDataset(QStringLiteral(R"(
select nr_crt, nume, functie, ''::text as semnatura from doc_comisie_receptie
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by nr_crt
)"),
                                         receipt);
    db::Dataset obs(core::dmYRK->pgConn);
    obs.setReadOnly(true);
    obs.setSql(QStringLiteral("select * from obs where cod_obs = :cod_obs and tip_doc = 'NIR'"));
    obs.setParam(QStringLiteral("cod_obs"), doc->value(QStringLiteral("cod_obs")), db::ParamType::Text);
    obs.open();
    db::Dataset eu(core::dmYRK->pgConn);
    eu.setReadOnly(true);
    eu.setSql(QStringLiteral("select * from eu"));
    eu.open();

    report::ReportRun run(QStringLiteral("rpt_yrk\\RVNir.rav"));
    run.setDataConnection(QStringLiteral("dsDoc"), doc.get());
    run.setDataConnection(QStringLiteral("dsDoc_creare"), creare.get());
    run.setDataConnection(QStringLiteral("dsObs"), &obs);
    run.setDataConnection(QStringLiteral("dsComisiaReceptie"), comisia.get());
    run.setDataConnection(QStringLiteral("dseu"), &eu);

    if (doc->value(QStringLiteral("tip_doc_fel")).toString().trimmed().isEmpty()) {
        const auto poz = documentDataset(QStringLiteral(R"(
select doc_poz.*, articol.cod_art,
       coalesce(doc_poz.val_poz_recalc,
                round((coalesce(doc_poz.cant, 0) * coalesce(doc_poz.pret, 0))::numeric, 2)::double precision)
           as valoare,
       round((coalesce(doc_poz.val_poz_recalc, coalesce(doc_poz.cant, 0) * coalesce(doc_poz.pret, 0))
              * coalesce(doc_poz.proc_tva, 0) / 100)::numeric, 2)::double precision as val_tva
  from doc_poz
  left join articol on articol.articol = doc_poz.articol
 where doc_poz.data_doc = :data_doc and doc_poz.tip_doc = :tip_doc and doc_poz.nr_doc = :nr_doc
 order by doc_poz.scv
)"),
                                         receipt);
        run.setDataConnection(QStringLiteral("dsDoc_poz_list"), poz.get());
        // No template prints the project's own receipt; a template prints
        // where it is kept.
        core::printByTemplateCount(QStringLiteral("NIR"), false, run, QStringLiteral("NirNormal"),
                                   {receipt.dataDoc, receipt.tipDoc, receipt.nrDoc});
        return;
    }

    // The markup view reads the period of data_list: the document's day.
    db::writePeriodRow(*core::dmYRK->pgConn,
                       {{QStringLiteral("data_incep"), key.dataDoc}, {QStringLiteral("data_sf"), key.dataDoc}});
    const auto adaos = documentDataset(QStringLiteral(R"(
select * from view_nir_adaos_comercial
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 order by scv
)"),
                                       receipt);
    db::Dataset period(core::dmYRK->pgConn);
    period.setReadOnly(true);
    period.setSql(QStringLiteral("select * from data_list"));
    period.open();
    run.setDataConnection(QStringLiteral("dsview_nir_adaos_comercial"), adaos.get());
    run.setDataConnection(QStringLiteral("dsdata_list"), &period);
    run.execute(QStringLiteral("NirAdaosComercial"));
}

void printFirstReceipt(const DocumentContext& ctx, const QString& none, const QString& noTemplate)
{
    const DocumentKey key = docbase::requireKey(ctx);
    ui::WaitCursor wait;
    auto* view = docbase::form<TfrmFurnizorNirAsociat>("TfrmFurnizorNirAsociat");
    view->deschide(key.dataDoc, key.tipDoc, key.nrDoc);
    db::Dataset& nir = *view->dsNirAsociat;
    // The list is the view's: it is left closed for its next owner.
    struct Close {
        db::Dataset& ds;
        ~Close() { ds.close(); }
    } close{nir};
    if (nir.isEmpty()) {
        ui::dialogs().information(none);
        return;
    }
    nir.first();
    const std::optional<core::PrintTemplate> t = core::firstReportServiceTemplate(QStringLiteral("NIR"), false);
    if (!t) {
        if (!noTemplate.isEmpty())
            ui::dialogs().information(noTemplate);
        return;
    }
    showShellError(core::procedures().printDocNume(nir.value(QStringLiteral("data_doc")).toDate(),
                                                   nir.value(QStringLiteral("tip_doc")).toString(),
                                                   nir.value(QStringLiteral("nr_doc")).toString(), true,
                                                   t->r_java_service, t->r_java_service, QStringLiteral("Open"), 1));
}

void registerPrintActions()
{
    auto& registry = docbase::ActionRegistry::instance();
    const auto guarded = [](void (*print)(DocumentContext&)) {
        return [print](DocumentContext& ctx) { core::guardPrint([&] { print(ctx); }); };
    };
    registry.add(QStringLiteral("Print"), guarded(printFactura), false);
    registry.add(QStringLiteral("PRINT NIR"), guarded(printNir), true);
    registry.add(QStringLiteral("Print Factura"), guarded(printAutofacturare), true);
    registry.add(QStringLiteral("FacturiInterne/Print NIR"), guarded(printOlderReceipt), true);
}

} // namespace yrk::invoices
