/*
 * Registers the goods-receipt actions of the supplier document editors and runs them against the
 * current document. Receipt emission checks the lock dates, asks the server for a number, shows a
 * dialog, then generates the receipt and operates it in stock, in that order, because each step
 * needs what the one before it produced. A ReceiptVariant picks the markup path, the checks and
 * the wording, so one class serves both the newer and the older editors. The one-call generators
 * share a single action that takes its SQL and parameter binding from a MessageGenerator. The
 * registration function must run before any of these actions, since it also registers the forms
 * they open.
 */
#include "receiptactions.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/lockdates.h"
#include "docbase/actionsteps.h"
#include "docbase/documentaction.h"
#include "frmemitnir.h"
#include "frmfurnizornirasociat.h"
#include "platform/db/error.h"
#include "platform/db/errortext.h"
#include "platform/ui/services.h"

namespace yrk::invoices {

namespace {

using docbase::DocumentAction;
using docbase::DocumentContext;
using docbase::DocumentKey;
using docbase::requireKey;

// This one constant is the document type used to ask for the number, to generate the receipt and
// to operate it in stock. The three uses must agree, or the stock step would look for a different
// key than the one generated.
const QString kNir = QStringLiteral("NIR");

QString headerText(const DocumentContext& ctx, const QString& field)
{
    return ctx.headerValue(field).toString();
}

// Comparing two dates through this compares year and month together, so January 2023 and January
// 2024 count as different months, which comparing month() alone would miss.
QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// A receipt dated before the accounting lock date, or not after the stock
// lock date, is refused before a number is asked of the server: the dates in
// force, as the database guards the writes by the accounting one.
bool dataPermisa(const QDate& dataDoc, const QString& suffix = {})
{
    // Refreshes the two global lock dates that the next lines read; without it the test would use
    // whatever was loaded earlier.
    core::readLockDates();
    // An invalid lock date means no lock of that kind. The two limits differ on the day itself:
    // with both locks at 31 March, a document of 31 March passes the accounting test (<) but is
    // refused by the stock test (<=), and one of 1 April passes both.
    const bool blocatContabil = core::gDataCoContabilitate.isValid() && dataDoc < core::gDataCoContabilitate;
    const bool blocatStoc = core::gDataBlocareStoc.isValid() && dataDoc <= core::gDataBlocareStoc;
    if (blocatContabil || blocatStoc) {
        ui::dialogs().information(
            QStringLiteral("Operatiune refuzata! Data Document anterioara datelor de blocare (contabila/stocuri)")
            + suffix);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ receipt emission

// The receipt of the current supplier document: guards, a number proposed by
// the server, the dialog, then two server steps that commit separately —
// generation (one transaction on the server: it either makes the whole
// receipt or nothing) and the stock operation. A receipt whose stock step
// fails stays generated and can be operated later; the user is told which of
// the two states was reached.
class ReceiptEmission : public DocumentAction {
public:
    explicit ReceiptEmission(ReceiptVariant v) : m_v(std::move(v)) {}

    void run(DocumentContext& ctx) override
    {
        const DocumentKey sursa = requireKey(ctx);
        if (!dataPermisa(sursa.dataDoc, m_v.lockSuffix))
            return;
        // The header's values are taken once, before the dialog, so the number request and the
        // generation work with the same issuer and warehouse.
        const QString emitent = headerText(ctx, QStringLiteral("emitent"));
        const QString magazie = headerText(ctx, QStringLiteral("magazie_sursa"));
        const QString operatorDoc = headerText(ctx, QStringLiteral("operator"));

        // The proposal is stored in the global before the dialog is fetched and shown. From there
        // on the code uses only the number read back from the dialog, which may differ from the
        // proposal.
        core::gNrDocGenerat = core::dmYRK->nextDocumentNumber(kNir, emitent, magazie, sursa.dataDoc);

        // A receipt with markup asks for the percentage and hides the date, because its date is
        // fixed to the source document's below; a plain receipt does the reverse.
        TfrmEmitNIR& dlg = emitNir();
        dlg.setMarkupVisible(m_v.markup);
        dlg.setDateVisible(!m_v.markup);
        if (dlg.showModal() != ui::ModalResult::Ok)
            return;

        const QString nrNir = dlg.nrNir();
        // Cancelling the dialog or leaving the number empty ends the run here, before anything is
        // generated.
        if (nrNir.isEmpty()) {
            ui::dialogs().information(m_v.emptyNumber);
            return;
        }
        // The receipt with markup always carries the invoice's date.
        const QDate dataNir = m_v.markup ? sursa.dataDoc : dlg.dataDoc();
        // An invoice of 31 March with a receipt of 2 April compares 1 March with 1 April and is
        // refused, unless the header's tip_doc_fel is "In Curs". Receipts with markup skip the
        // test, as their date equals the source's.
        if (!m_v.markup && m_v.sameMonth && firstOfMonth(dataNir) != firstOfMonth(sursa.dataDoc)
            && headerText(ctx, QStringLiteral("tip_doc_fel")) != QLatin1String("In Curs")) {
            ui::dialogs().information(QStringLiteral("Factura si NIR-ul trebuie sa fie in aceeasi luna")
                                      + m_v.monthSuffix);
            return;
        }
        const double procAdaos = m_v.markup ? dlg.procAdaos() : 0.0;

        // No exception is caught around this call, so an error thrown by the generation leaves
        // run() and the stock step is never tried for a receipt that was not made.
        genereaza(sursa, dataNir, nrNir, magazie, emitent, operatorDoc, procAdaos);

        QString eroareStoc;
        if (!opereazaInStoc(dataNir, nrNir, eroareStoc)) {
            if (m_v.markup) {
                ui::dialogs().information(
                    QStringLiteral("S-a generat NIR-ul cu Adaos %1, dar nu s-a operat in stoc: %2")
                        .arg(nrNir, eroareStoc));
            } else if (m_v.invoiceTexts) {
                // With the invoice wording, a failed stock step shows only in the missing "si
                // operat in stoc" of the success text; the server's reason is not displayed in
                // this branch.
                ui::dialogs().information(QStringLiteral("S-a emis  NIR-ul:") + nrNir);
            } else {
                ui::dialogs().information(
                    QStringLiteral("S-a generat NIR-ul %1, dar nu s-a operat in stoc: %2").arg(nrNir, eroareStoc));
            }
            return;
        }
        if (!m_v.markup) {
            ui::dialogs().information(m_v.invoiceTexts ? QStringLiteral("S-a emis si operat in stoc NIR-ul:") + nrNir
                                                       : QStringLiteral("S-a generat si operat NIR-ul ") + nrNir);
            return;
        }
        ui::dialogs().information(QStringLiteral("S-a generat si operat NIR-ul cu Adaos ") + nrNir);
        if (!m_v.lifeStyle)
            return;
        // Reached only after a receipt with markup was both generated and operated in stock, and
        // only for variants with lifeStyle set. The source's date serves as the receipt's, since
        // the two are equal with markup. The issuer here is the global gEmitent, while the
        // generation used the header's.
        db::Command update(
            core::dmYRK->pgConn,
            QStringLiteral("SELECT o_life_style_update_eu_punct_lucru_articol(:pdata, :ptip, :pnrdoc, :pemitent)"));
        update.bind(QStringLiteral("pdata"), sursa.dataDoc, db::ParamType::Date)
            .bind(QStringLiteral("ptip"), kNir, db::ParamType::Text)
            .bind(QStringLiteral("pnrdoc"), nrNir, db::ParamType::Text)
            .bind(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text);
        update.execute();
    }

private:
    void genereaza(const DocumentKey& sursa, const QDate& dataNir, const QString& nrNir, const QString& magazie,
                   const QString& emitent, const QString& operatorDoc, double procAdaos) const
    {
        // The two server functions take the same first nine arguments; the markup one adds
        // :proc_adaos. The SQL chosen here and the conditional bind below must stay in step.
        db::Command gen(core::dmYRK->pgConn,
                        m_v.markup
                            ? QStringLiteral("select o_gen_generare_nir_adaos(:data_doc, :tip_doc, :nr_doc, :mag, "
                                             ":emitent, :operator, :data_doc_sursa, :tip_doc_sursa, "
                                             ":nr_doc_sursa, :proc_adaos)")
                            : QStringLiteral("select o_gen_generare_NIR(:data_doc, :tip_doc, :nr_doc, :mag, "
                                             ":emitent, :operator, :data_doc_sursa, :tip_doc_sursa, "
                                             ":nr_doc_sursa)"));
        // data_doc, tip_doc and nr_doc are the key of the receipt to be made; the three names
        // ending in _sursa are the key of the document it is made from.
        gen.bind(QStringLiteral("data_doc"), dataNir, db::ParamType::Date)
            .bind(QStringLiteral("tip_doc"), kNir, db::ParamType::Text)
            .bind(QStringLiteral("nr_doc"), nrNir, db::ParamType::Text)
            .bind(QStringLiteral("mag"), magazie, db::ParamType::Text)
            .bind(QStringLiteral("emitent"), emitent, db::ParamType::Text)
            .bind(QStringLiteral("operator"), operatorDoc, db::ParamType::Text)
            .bind(QStringLiteral("data_doc_sursa"), sursa.dataDoc, db::ParamType::Date)
            .bind(QStringLiteral("tip_doc_sursa"), sursa.tipDoc, db::ParamType::Text)
            .bind(QStringLiteral("nr_doc_sursa"), sursa.nrDoc, db::ParamType::Text);
        if (m_v.markup)
            gen.bind(QStringLiteral("proc_adaos"), procAdaos, db::ParamType::Float8);
        gen.execute();
    }

    // The stock query of the data module; false with the server's text when
    // the server refused.
    static bool opereazaInStoc(const QDate& dataNir, const QString& nrNir, QString& eroare)
    {
        // This dataset belongs to the data module and is shared, so it is closed before its
        // parameters change and closed again on both the success and the DbError path. Opening it
        // is what performs the stock operation; no row is read from it.
        db::Dataset& st = *core::dmYRK->dso_scad_stoc;
        st.close();
        st.setParam(QStringLiteral("data_doc"), dataNir, db::ParamType::Date);
        st.setParam(QStringLiteral("tip_doc"), kNir, db::ParamType::Text);
        st.setParam(QStringLiteral("nr_doc"), nrNir, db::ParamType::Text);
        try {
            st.open();
        } catch (const db::DbError& e) {
            // Only DbError becomes a false result with a text for the user; another exception type
            // would pass through to the caller.
            st.close();
            eroare = db::userMessage(e);
            return false;
        }
        st.close();
        return true;
    }

    ReceiptVariant m_v;
};

// Binds a document key under the parameter names given, since the server functions name the same
// three values differently. The names must match the placeholders in the generator's SQL.
void setKey(db::Dataset& ds, const QString& data, const QString& tip, const QString& nr, const DocumentKey& key)
{
    ds.setParam(data, key.dataDoc, db::ParamType::Date);
    ds.setParam(tip, key.tipDoc, db::ParamType::Text);
    ds.setParam(nr, key.nrDoc, db::ParamType::Text);
}

MessageGenerator generareDocUj()
{
    return {QStringLiteral(
                "select mesaj  from o_generare_doc_uj(:pdata_doc_sursa,:ptip_doc_sursa,:pnr_doc_sursa,:pemitent)"),
            [](const DocumentContext&, const DocumentKey& key, db::Dataset& ds) {
                setKey(ds, QStringLiteral("pdata_doc_sursa"), QStringLiteral("ptip_doc_sursa"),
                       QStringLiteral("pnr_doc_sursa"), key);
                ds.setParam(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text);
            },
            QStringLiteral("Nu s-a generat nici un document")};
}

// The anticipated date is found by going to the first of the invoice's month and back one day,
// which also handles short months and the turn of the year: 15 March 2024 gives 29 February 2024,
// and 10 January 2024 gives 31 December 2023.
MessageGenerator generareAvzF()
{
    return {QStringLiteral("select mesaj  from o_turism_doc_anticipate(:pdata_doc,:ptip_doc,:pnr_doc,:pdata_anticipata,"
                           ":pemitent,:pnr_bilet,:pcom_int)"),
            [](const DocumentContext&, const DocumentKey& key, db::Dataset& ds) {
                setKey(ds, QStringLiteral("pdata_doc"), QStringLiteral("ptip_doc"), QStringLiteral("pnr_doc"), key);
                // the last day of the month before the invoice's
                ds.setParam(QStringLiteral("pdata_anticipata"), firstOfMonth(key.dataDoc).addDays(-1),
                            db::ParamType::Date);
                ds.setParam(QStringLiteral("pemitent"), core::gEmitent, db::ParamType::Text);
                ds.setParam(QStringLiteral("pnr_bilet"), QStringLiteral(""), db::ParamType::Text);
                ds.setParam(QStringLiteral("pcom_int"), QStringLiteral(""), db::ParamType::Text);
            },
            QStringLiteral("Nu s-a generat nici un document!")};
}

MessageGenerator anulareAvzF()
{
    return {QStringLiteral("select mesaj  from o_gen_anulare_doc_anticipate(:pdata_doc,:ptip_doc,:pnr_doc)"),
            [](const DocumentContext&, const DocumentKey& key, db::Dataset& ds) {
                setKey(ds, QStringLiteral("pdata_doc"), QStringLiteral("ptip_doc"), QStringLiteral("pnr_doc"), key);
            },
            QStringLiteral("Nu s-a anulat nici un document!")};
}

// ------------------------------------------------------------------ associated receipts

void nirAsociat(DocumentContext& ctx)
{
    const DocumentKey key = requireKey(ctx);
    // The form comes from the registry and is not owned here; a null result means its class was
    // not registered, and is told to the user as an error.
    auto* view = ui::FormRegistry::instance().get<TfrmFurnizorNirAsociat>(QStringLiteral("TfrmFurnizorNirAsociat"));
    if (!view)
        throw db::UserError(QStringLiteral("Fereastra TfrmFurnizorNirAsociat nu este inregistrata"));
    // The source key is handed over through the form's fields, so all three must be set before
    // showModal().
    view->vDataDocSursa = key.dataDoc;
    view->vTipDocSursa = key.tipDoc;
    view->vNrDocSursa = key.nrDoc;
    ui::WaitCursor wait;
    view->showModal();
}

} // namespace

MessageGeneratorAction::MessageGeneratorAction(MessageGenerator g) : m_g(std::move(g)) {}

void MessageGeneratorAction::run(DocumentContext& ctx)
{
    const DocumentKey key = ctx.key();
    if (!key.isValid())
        throw db::UserError(QStringLiteral("Nu exista document curent"));
    // Declared outside the block so that the dataset and the hourglass are gone before the answer
    // is shown. It stays null when the query gives no row or throws.
    QVariant mesaj;
    {
        ui::WaitCursor wait;
        db::Dataset ds(core::dmYRK->pgConn);
        ds.setSql(m_g.sql);
        ds.setReadOnly(true);
        // The generator binds its own parameters, after the SQL is set and before the dataset is
        // opened.
        m_g.params(ctx, key, ds);
        try {
            ds.open();
            if (!ds.isEmpty())
                mesaj = ds.value(QStringLiteral("mesaj"));
        } catch (const db::DbError& e) {
            // The refusal is shown and the run continues with a null answer, so a generator that
            // has an emptyResult also shows that text afterwards.
            ui::dialogs().information(db::userMessage(e));
        } catch (const db::UserError& e) {
            ui::dialogs().information(e.message());
        }
    }
    // A generator without a text for "nothing done" stays silent then.
    if (mesaj.isNull() && m_g.emptyResult.isEmpty())
        return;
    ui::dialogs().information(mesaj.isNull() ? m_g.emptyResult : mesaj.toString());
}

std::unique_ptr<docbase::DocumentAction> makeReceiptEmission(ReceiptVariant v)
{
    return std::make_unique<ReceiptEmission>(std::move(v));
}

// Reuses the standard SQL and binding and replaces only the text for an empty outcome; passing an
// empty string makes that outcome silent.
MessageGenerator generareDocUjGenerator(QString emptyResult)
{
    MessageGenerator g = generareDocUj();
    g.emptyResult = std::move(emptyResult);
    return g;
}

void registerReceiptActions()
{
    // The second form is also fetched by name by the receipt printing, so the names given here
    // must match those used at each lookup.
    ui::registerFormClass<TfrmEmitNIR>(QStringLiteral("TfrmEmitNIR"));
    ui::registerFormClass<TfrmFurnizorNirAsociat>(QStringLiteral("TfrmFurnizorNirAsociat"));

    auto& registry = docbase::ActionRegistry::instance();
    // Only markup and the empty-number text are given; the rest keeps the defaults of
    // ReceiptVariant: same-month check, invoice wording, work point update after markup, and "!"
    // at the end of the month refusal.
    registry.add(QStringLiteral("Emitere NIR"), [] {
        return std::make_unique<ReceiptEmission>(ReceiptVariant{false, QStringLiteral("Numar NIR necompletat!")});
    });
    registry.add(QStringLiteral("Emitere NIR cu Adaos"), [] {
        return std::make_unique<ReceiptEmission>(
            ReceiptVariant{true, QStringLiteral("Numar NIR cu Adaos necompletat")});
    });
    // The older invoice editor's receipts: its own guard and words, and no
    // sale prices handed to the work point after a receipt with markup.
    const QString olderGuard = QStringLiteral("Apasati Commit sau RollBack..");
    // The values are positional: markup, emptyNumber, lockSuffix, sameMonth, invoiceTexts,
    // lifeStyle, monthSuffix. A field inserted in the middle of ReceiptVariant would shift them,
    // and two adjacent bools could swap meaning without a compile error.
    registry.add(
        QStringLiteral("FacturiInterne/Emitere NIR"), docbase::withOwnGuard(olderGuard, [] {
            return makeReceiptEmission({false, QStringLiteral("Numar NIR necompletat"), {}, true, true, false, {}});
        }));
    registry.add(QStringLiteral("FacturiInterne/Emitere NIR cu Adaos"), docbase::withOwnGuard(olderGuard, [] {
                     return makeReceiptEmission(
                         {true, QStringLiteral("Numar NIR cu Adaos necompletat"), {}, true, true, false, {}});
                 }));
    registry.add(QStringLiteral("Emitere NIR,BC,NP"),
                 [] { return std::make_unique<MessageGeneratorAction>(generareDocUj()); });
    registry.add(QStringLiteral("Emitere AVZ_F"),
                 [] { return std::make_unique<MessageGeneratorAction>(generareAvzF()); });
    registry.add(QStringLiteral("Anulare generare AVZ_F"),
                 [] { return std::make_unique<MessageGeneratorAction>(anulareAvzF()); });
    registry.add(QStringLiteral("Nir Asociat"), nirAsociat, false);
    // The older editor's generators say "nothing done" without the "!".
    auto withoutBang = [](MessageGenerator g) {
        // The generator is received by value, so trimming its text leaves the newer editors'
        // actions unchanged; a text without the mark is kept whole.
        if (g.emptyResult.endsWith(u'!'))
            g.emptyResult.chop(1);
        return g;
    };
    // The helper is captured by copy because the registered factory can be called after this
    // function has returned, when a reference to the local would dangle.
    registry.add(QStringLiteral("FacturiInterne/Emitere AVZ_F"),
                 [withoutBang] { return std::make_unique<MessageGeneratorAction>(withoutBang(generareAvzF())); });
    registry.add(QStringLiteral("FacturiInterne/Anulare generare AVZ_F"),
                 [withoutBang] { return std::make_unique<MessageGeneratorAction>(withoutBang(anulareAvzF())); });
}

} // namespace yrk::invoices
