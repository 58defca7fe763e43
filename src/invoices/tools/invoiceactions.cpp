/*
 * Runs the invoice editor's operations on a whole document, leaving the heavy work to server
 * functions and keeping the checks, messages and refreshes here. registerInvoiceActions ties each
 * menu caption either to a function that receives the editor's DocumentContext or to a factory
 * around a MessageGenerator, which pairs a query with the code that fills its parameters. The
 * functions take the document's key and header fields from the context, call the server on a
 * shared connection, then reread what the editor shows where that is needed. generateSelfInvoice
 * is public, so that a caller can add its own step to the transaction that makes the self-invoice.
 */
#include "invoiceactions.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/pg.h"
#include "formhelpers.h"
#include "invoices/frmemitnir.h"
#include "invoices/receiptactions.h"
#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errortext.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/services.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace yrk::invoicetools {

namespace {

using docbase::DocumentContext;
using docbase::DocumentKey;

// ------------------------------------------------------------------ generation undone

// "Anulare Generare Factura": the invoice's generation links and every one
// of its positions go, after a question and in one transaction, so that a
// failure leaves the invoice as it was. Positions typed by hand after the
// generation go too: the question says so.
void anulareGenerare(DocumentContext& ctx)
{
    docbase::UndoGeneration how;
    how.notGenerated = mesaj(ctx, "Pozitiile acestei facturi nu au fost create prin generare!",
                             "Pozitiile acestei facturi nu au fost create prin generare");
    how.question = QStringLiteral("Se sterg legaturile cu documentele sursa si TOATE pozitiile facturii "
                                  "(si cele adaugate manual). Continuati?");
    try {
        // A false result ends the action here without a further message, and the list of sources
        // below is not reread. A database error leaves by the same early way, after the server's
        // text has been shown with its prefix.
        if (!docbase::undoGeneration(ctx, how))
            return;
    } catch (const db::DbError& e) {
        ui::dialogs().error(db::userMessage(QStringLiteral("Anularea generarii nu s-a facut: "), e));
        return;
    }
    // An open list of the invoice's sources no longer shows the links.
    if (ui::Form* view = ui::FormRegistry::instance().existing(QStringLiteral("TfrmDocCreare")))
        if (auto* list = view->findChild<db::Dataset*>(QStringLiteral("dsDocCreare")); list && list->isOpen())
            list->refresh();
}

// ------------------------------------------------------------------ VAT

invoices::MessageGenerator generareTva()
{
    // The query and the function that binds it travel together: each setParam name has to match a
    // placeholder in the SQL text. The source document comes from the key handed over at run time,
    // the issuer from the global core::gEmitent, read when the parameters are bound and not when
    // the action is registered. The last text is the message for a run that yields nothing.
    return {QStringLiteral("select mesaj  from o_generare_factfi_tva_valuta(:pdata_doc_sursa,:ptip_doc_sursa,"
                           ":pnr_doc_sursa,:pemitent)"),
            [](const DocumentContext&, const DocumentKey& k, db::Dataset& ds) {
                ds.setParam(QStringLiteral("pdata_doc_sursa"), k.dataDoc, db::ParamType::Date);
                ds.setParam(QStringLiteral("ptip_doc_sursa"), k.tipDoc, db::ParamType::Text);
                ds.setParam(QStringLiteral("pnr_doc_sursa"), k.nrDoc, db::ParamType::Text);
                ds.setParam(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text);
            },
            QStringLiteral("Nu s-a generat nici un document")};
}

// Built like generareTva, but this server function takes the source document alone, without an
// issuer, so three parameters are bound instead of four.
invoices::MessageGenerator anulareTva()
{
    return {QStringLiteral("select mesaj  from o_anulare_factfi_tva_valuta(:pdata_doc_sursa,:ptip_doc_sursa,"
                           ":pnr_doc_sursa)"),
            [](const DocumentContext&, const DocumentKey& k, db::Dataset& ds) {
                ds.setParam(QStringLiteral("pdata_doc_sursa"), k.dataDoc, db::ParamType::Date);
                ds.setParam(QStringLiteral("ptip_doc_sursa"), k.tipDoc, db::ParamType::Text);
                ds.setParam(QStringLiteral("pnr_doc_sursa"), k.nrDoc, db::ParamType::Text);
            },
            QStringLiteral("Nu s-a anulat nici un document")};
}

// " Extragere TVA": once per invoice; the document is read again whatever
// happened.
void extragereTva(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    // The guard is declared before the first return, so the invoice already extracted, the
    // server's refusal and the normal end all pass through its refresh.
    RefreshOnExit refresh{ctx};
    ui::WaitCursor wait;
    // A date in data_extragere_tva marks an invoice whose VAT was extracted before; the action
    // then reports that date and never reaches the server function.
    const QVariant extras = ctx.headerValue(QStringLiteral("data_extragere_tva"));
    if (!extras.isNull() && extras.isValid()) {
        ui::dialogs().information(QStringLiteral("TVA extras deja la data ")
                                  + ui::fieldText(extras.toDateTime().date(), db::FieldType::Date));
        return;
    }
    db::Dataset ds(core::dmYRK->pgConn);
    ds.setSql(QStringLiteral("select * from o_extragere_tva(:pDataDoc, :pTipDoc, :pNrDoc)"));
    ds.setReadOnly(true);
    ds.setParam(QStringLiteral("pDataDoc"), key.dataDoc, db::ParamType::Date);
    ds.setParam(QStringLiteral("pTipDoc"), key.tipDoc, db::ParamType::Text);
    ds.setParam(QStringLiteral("pNrDoc"), key.nrDoc, db::ParamType::Text);
    try {
        // Opening the dataset is what runs the server function. Its rows are not looked at, so the
        // dataset is closed at once, and a refusal is shown as plain information.
        ds.open();
        ds.close();
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(e));
    }
}

// "Completare TipTratareTVA": one treatment on every position.
void completareTipTratareTva(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    ui::WaitCursor wait;
    // An empty result means that no treatment was chosen, and the action ends before anything is
    // written.
    const std::optional<QVariantMap> ales = nomenclatures::choose(QStringLiteral("TfrmTip_tratare_tva"));
    if (!ales)
        return;
    try {
        // One statement covers the whole document: the condition is the document key alone, so
        // positions that already had another treatment are overwritten too. keyParams supplies the
        // three key values under the placeholder names given here, and the chosen treatment is
        // added to the same parameter set.
        core::dmYRK->pgConn->exec(
            QStringLiteral("update doc_poz set tip_tratare_tva=:ptip_tratare_tva where data_doc = :pdata_doc and "
                           "tip_doc = :ptip_doc and nr_doc = :pnr_doc"),
            keyParams(key, "pdata_doc", "ptip_doc", "pnr_doc")
                .set(QStringLiteral("ptip_tratare_tva"), ales->value(QStringLiteral("tip_tratare_tva")),
                     db::ParamType::Text));
    } catch (const db::DbError& e) {
        // refused: the server's text alone, nothing changed
        ui::dialogs().information(db::userMessage(e));
        return;
    }
    ui::dialogs().information(QStringLiteral("OK"));
    // A refresh during editing would disturb the line being typed, so the positions are reread
    // only when they are open and not in edit. The recalculation does not depend on that test and
    // runs whenever the context provides one.
    if (ctx.positions && ctx.positions->isOpen() && !ctx.positions->isEditing())
        ctx.positions->refresh();
    if (ctx.recalc)
        ctx.recalc();
}

// ------------------------------------------------------------------ self-invoice

// "Autofacturare": the customer invoice the company issues to itself for an
// invoice from the European Union, numbered by the server and confirmed in
// the emission dialog.
void autofacturare(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    // The older editor first stops on an unsaved invoice or line.
    if (olderEditor(ctx)
        && ((ctx.header && ctx.header->isEditing()) || (ctx.positions && ctx.positions->isEditing()))) {
        ui::dialogs().information(QStringLiteral("Apasati Commit sau RollBack.."));
        return;
    }
    // A missing or null da_nu_ue converts to false, so an invoice without this mark is refused
    // just like one marked as not coming from the Union.
    if (!ctx.headerValue(QStringLiteral("da_nu_ue")).toBool()) {
        ui::dialogs().information(mesaj(ctx, "Functie permisa pentru facturi din Uniunea Europeana!",
                                        "Functie permisa pentru facturi din Uniunea Europeana!!"));
        return;
    }
    // The result is not needed, since generateSelfInvoice tells the user about a blank number and
    // about success itself. No extra step is passed, so its transaction holds the server call
    // alone.
    generateSelfInvoice(ctx, key, mesaj(ctx, "Numar document necompletat!", "Numar document necompletat"));
}

// ------------------------------------------------------------------ small tools

// "Valoare factura in pret vinzare": the positions at sale price with VAT,
// every digit shown.
void valoareInPretVinzare(DocumentContext& ctx)
{
    requireInvoice(ctx);
    ui::WaitCursor wait;
    // Each line counts as (cant * pret + adaos) * (1 + proc_tva / 100), with adaos an amount for
    // the whole line and not per unit. For cant 10, pret 5, adaos 8 and proc_tva 19 that is (50 +
    // 8) * 1.19 = 69.02. Null values count as 0, and with no open positions the message shows 0.
    double total = 0;
    if (db::Dataset* p = ctx.positions; p && p->isOpen()) {
        // The column indexes are looked up once, before the loop, and reused for each row; reading
        // by row number leaves the editor's current position where it is.
        const int cant = p->field(QStringLiteral("cant")).index();
        const int pret = p->field(QStringLiteral("pret")).index();
        const int adaos = p->field(QStringLiteral("adaos")).index();
        const int tva = p->field(QStringLiteral("proc_tva")).index();
        for (int row = 0; row < p->recordCount(); ++row)
            total += (p->valueAt(row, cant).toDouble() * p->valueAt(row, pret).toDouble()
                      + p->valueAt(row, adaos).toDouble())
                     * (1 + p->valueAt(row, tva).toDouble() / 100);
    }
    ui::dialogs().information(QString::number(total, 'g', 15));
}

// The folder of the scanned invoices: the company's setting, else the
// folder "scan_pdf" in the user's home.
QString folderDocumenteScanate()
{
    // Trimming comes before the test, so a setting made of spaces counts as not set and the home
    // folder is used.
    const QString setat = core::dmYRK->pgConn->scalar(QStringLiteral("select path_doc_scanat from config_yrk limit 1"))
                              .toString()
                              .trimmed();
    return setat.isEmpty() ? QDir::home().filePath(QStringLiteral("scan_pdf")) : setat;
}

// "Vizualizare document scanat": the file named by nr_doc_scanat, its ".txt"
// read as ".tif".
void documentScanat(DocumentContext& ctx)
{
    requireInvoice(ctx);
    const QString nr = ctx.headerValue(QStringLiteral("nr_doc_scanat")).toString();
    if (nr.trimmed().isEmpty()) {
        ui::dialogs().information(mesaj(ctx, "Factura nu are completat numarul de document scanat!",
                                        "Factura nu are completat numar document scanat"));
        return;
    }
    // Matches ".txt" in any letter case, so "F12.TXT" becomes "F12.tif"; a name without it is
    // looked up unchanged. Being static, the expression is compiled once.
    static const QRegularExpression txt(QStringLiteral("\\.txt"), QRegularExpression::CaseInsensitiveOption);
    const QString folder = folderDocumenteScanate();
    // replace works in place, hence the copy of the constant nr.
    const QString fisier = QDir(folder).filePath(QString(nr).replace(txt, QStringLiteral(".tif")));
    if (!QFileInfo::exists(fisier)) {
        ui::dialogs().information(mesaj(ctx, "Document scanat inexistent!", "Document scanat inexistent"));
        return;
    }
    ui::shell().execute(QStringLiteral("Open"), fisier, {}, folder);
}

// "Propagare preturi pe pozitii avize cu pret 0".
void propagarePreturi(DocumentContext& ctx)
{
    const DocumentKey key = requireInvoice(ctx);
    // The statement runs without a local handler: a database error leaves this function, and the
    // closing message appears only after the call has succeeded.
    core::dmYRK->pgConn->exec(QStringLiteral("select * from o_gen_modif_pret_avz_si_nir(:data_doc, :tip_doc, :nr_doc)"),
                              keyParams(key));
    ui::dialogs().information(QStringLiteral("Functie de modificare preturi, incheaiata!"));
}

// "Articole facturate anterior pe comanda": the list of the internal order.
void articoleComanda(DocumentContext& ctx)
{
    requireInvoice(ctx);
    QString comInt;
    {
        // The inner block ends the wait cursor before the message or the modal list appears.
        ui::WaitCursor wait;
        comInt = ctx.headerValue(QStringLiteral("com_int")).toString();
    }
    if (comInt.trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Completati com_int pe document!"));
        return;
    }
    auto* f = form<nomenclatures::NomenclatureForm>("TfrmArtCom");
    // The list is closed before it gets its new context, so that rows of an order shown earlier
    // are not kept, and closed again once the modal window ends. The context key pComInt has the
    // name of the placeholder in the query of artComSpec.
    f->dataset()->close();
    f->setChooserContext({{QStringLiteral("pComInt"), comInt}});
    f->showModal();
    f->dataset()->close();
}

nomenclatures::NomenclatureSpec artComSpec()
{
    nomenclatures::NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArtCom");
    s.caption = QStringLiteral("Articole facturate anterior pe comanda");
    s.datasetName = QStringLiteral("dsArtCom");
    // A position's own com_int wins over the header's; an empty string is first turned into null,
    // so that it falls back too. With 'C7' on the header, a line with '' is listed for C7, while a
    // line with 'C9' is listed for C9 instead. The distinct keeps one row per document type and
    // article, however many invoices carried it.
    s.sql = QStringLiteral(R"(
select distinct p.tip_doc, p.articol, a.da_nu_servicii_turism
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  left join articol a on a.articol = p.articol
 where coalesce(nullif(p.com_int, ''), d.com_int) = :pComInt
 order by p.articol, p.tip_doc
)");
    s.readOnly = true;
    s.columns = {nomenclatures::colReadOnly(QStringLiteral("tip_doc"), QStringLiteral("TipDoc")),
                 nomenclatures::colReadOnly(QStringLiteral("articol"), QStringLiteral("Articol")),
                 nomenclatures::colReadOnly(QStringLiteral("da_nu_servicii_turism"), QStringLiteral("Servicii"))};
    s.navigatorButtons = nomenclatures::NavMoves;
    s.inactiveFilter = nomenclatures::InactiveFilter::None;
    s.showRefresh = nomenclatures::ShowRefresh::Requery;
    s.okButton = false;
    return s;
}

} // namespace

bool generateSelfInvoice(const DocumentContext& ctx, const DocumentKey& key, const QString& blankNumber,
                         const std::function<void(db::Connection&, const QDate&, const QString&)>& inSameStep)
{
    const QString emitent = ctx.headerValue(QStringLiteral("emitent")).toString();
    const QString tipCi = QStringLiteral("FactCI");
    // The proposal goes into the global before the number dialog is shown. It is drawn from the
    // FactCI series for the source invoice's issuer, source warehouse and date, while the document
    // itself takes the date and number that stand in the dialog at the end.
    core::gNrDocGenerat = core::dmYRK->nextDocumentNumber(
        tipCi, emitent, ctx.headerValue(QStringLiteral("magazie_sursa")).toString(), key.dataDoc);
    invoices::TfrmEmitNIR& dlg = invoices::emitNir();
    dlg.setMarkupVisible(false);
    dlg.setDateVisible(true);
    // Up to this point nothing has been generated, so leaving the dialog otherwise than by Ok
    // simply returns false.
    if (dlg.showModal() != ui::ModalResult::Ok)
        return false;
    const QString nr = dlg.nrNir();
    if (nr.isEmpty()) {
        ui::dialogs().information(blankNumber);
        return false;
    }
    {
        ui::WaitCursor wait;
        db::Connection& conn = core::pg();
        const QVariant eu = conn.scalar(QStringLiteral("select eu from eu limit 1"));
        // The server call and the caller's inSameStep share this transaction. An exception from
        // either one skips the commit, so a self-invoice is never kept without its accompanying
        // step.
        db::Transaction tx(conn);
        // Two keys go in: the plain names are the new self-invoice, the names ending in _sursa the
        // supplier invoice it is made from. The partner is the company's own code, read from table
        // eu just before.
        conn.exec(QStringLiteral(R"(select o_cl_gen_factci_din_factce(:data_doc, :tip_doc, :nr_doc, :emitent, :operator,
                                   :data_doc_sursa, :tip_doc_sursa, :nr_doc_sursa, :tip_doc_fel, :partener))"),
                  keyParams(key, "data_doc_sursa", "tip_doc_sursa", "nr_doc_sursa")
                      .set(QStringLiteral("data_doc"), dlg.dataDoc(), db::ParamType::Date)
                      .set(QStringLiteral("tip_doc"), tipCi, db::ParamType::Text)
                      .set(QStringLiteral("nr_doc"), nr, db::ParamType::Text)
                      .set(QStringLiteral("emitent"), emitent, db::ParamType::Text)
                      .set(QStringLiteral("operator"), ctx.headerValue(QStringLiteral("operator")), db::ParamType::Text)
                      .set(QStringLiteral("tip_doc_fel"), QStringLiteral("Autofacturare"), db::ParamType::Text)
                      .set(QStringLiteral("partener"), eu, db::ParamType::Text));
        // An empty std::function tests false, so the default argument means no extra step. The
        // step must use the connection it is given, or its work would fall outside the
        // transaction.
        if (inSameStep)
            inSameStep(conn, dlg.dataDoc(), nr);
        tx.commit();
    }
    ui::dialogs().information(QStringLiteral("S-a generat Factura Client ") + nr);
    return true;
}

// The nomenclature is registered along with the actions because articoleComanda asks for the form
// "TfrmArtCom" by name. The two VAT captions get factories that build a new
// MessageGeneratorAction, with its own query and binder, on each call; the others point straight
// at their functions.
void registerInvoiceActions()
{
    nomenclatures::registerNomenclature(artComSpec());
    auto& r = docbase::ActionRegistry::instance();
    r.add(QStringLiteral("Anulare Generare Factura"), anulareGenerare, false);
    r.add(QStringLiteral("Emitere documente pentru TVA"),
          [] { return std::make_unique<invoices::MessageGeneratorAction>(generareTva()); });
    r.add(QStringLiteral("Anulare documente emise pentru TVA"),
          [] { return std::make_unique<invoices::MessageGeneratorAction>(anulareTva()); });
    r.add(QStringLiteral("Extragere TVA"), extragereTva, false);
    r.add(QStringLiteral("Completare TipTratareTVA"), completareTipTratareTva, false);
    r.add(QStringLiteral("Autofacturare"), autofacturare, false);
    r.add(QStringLiteral("Valoare factura in pret vinzare"), valoareInPretVinzare, false);
    r.add(QStringLiteral("Vizualizare document scanat"), documentScanat, false);
    r.add(QStringLiteral("Propagare preturi pe pozitii avize cu pret 0"), propagarePreturi, false);
    r.add(QStringLiteral("Articole facturate anterior pe comanda"), articoleComanda, false);
}

} // namespace yrk::invoicetools
