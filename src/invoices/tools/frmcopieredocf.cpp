/*
 * Makes a black or red copy of the current invoice. The two registered actions both run copiere,
 * which takes the source key, shows the dialog for the new date and number, checks the typed text
 * and calls the server function through copiaza. Only after that call succeeds is the editor moved
 * to the new key and the recalculation run. The dialog itself never touches the editor.
 */
#include "frmcopieredocf.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "docbase/documenteditor.h"
#include "formhelpers.h"
#include "invoices/frmemitnir.h"
#include "platform/db/connection.h"
#include "platform/db/errortext.h"
#include "platform/db/typedtext.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/fieldcaption.h"
#include "platform/ui/services.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::invoicetools {

namespace {

// A black or red copy of the invoice, of the invoice's type; the editor then
// holds the copy. A refused copy leaves the editor on its invoice.
void copiere(docbase::DocumentContext& ctx, bool rosu)
{
    // The source key is taken as a copy before the dialog opens; its document type serves for the
    // new document too, as the dialog asks only for a date and a number.
    const docbase::DocumentKey sursa = requireInvoice(ctx);
    auto* dlg = form<TfrmCopiereDocF>("TfrmCopiereDocF");
    if (dlg->showModal() != ui::ModalResult::Ok)
        return;
    // The Ok button checks only the length of the number, so a missing or impossible date gets
    // this far and must be stopped before the server call.
    if (const QString refused = dlg->refusal(); !refused.isEmpty()) {
        ui::dialogs().information(refused);
        return;
    }
    const QDate data = dlg->dataDoc();
    const QString nr = dlg->nrDoc();
    try {
        // On a database error the handler shows the server's message, then a general one, and
        // returns before any code that moves the editor.
        TfrmCopiereDocF::copiaza(data, sursa.tipDoc, nr, sursa.dataDoc, sursa.tipDoc, sursa.nrDoc, core::gEmitent,
                                 ctx.headerValue(QStringLiteral("eu_punct_lucru")).toString(), rosu);
    } catch (const db::DbError& e) {
        ui::dialogs().information(db::userMessage(e));
        ui::dialogs().information(QStringLiteral("copierea nu poate fi facuta!"));
        return;
    }
    if (olderEditor(ctx)) {
        // The older editor's list is read again and stands on the copy.
        ctx.header->refresh();
        // Refreshing comes first, because the copy was made on the server and the list read
        // earlier does not hold it.
        ctx.header->locate({QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")},
                           {data, sursa.tipDoc, nr});
    } else if (auto* editor = dynamic_cast<docbase::DocumentEditor*>(ctx.window)) {
        // The newer editor shows one document by key, so it is given the copy's key before it
        // reopens. A window of another kind is left as it is.
        editor->setDocumentKey(data, sursa.tipDoc, nr);
        editor->reopenDocument();
    }
    if (ctx.recalc)
        ctx.recalc();
}

} // namespace

TfrmCopiereDocF::TfrmCopiereDocF(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmCopiereDocF"));
    setWindowTitle(QStringLiteral("Copiere document"));
    cxDateEdit1 = new QLineEdit(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // the copy's number: a longer one is refused, not cut
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Without a modal result the dialog stays open, so the clerk can shorten the number.
        if (!ui::refuseLongerThan(cxTextEdit1, invoices::kNrDocSize))
            setModalResult(ui::ModalResult::Ok);
    });
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("DataDoc"), cxDateEdit1);
    f->addRow(QStringLiteral("NrDoc"), cxTextEdit1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(btnOk, 0, Qt::AlignRight);
}

QDate TfrmCopiereDocF::dataDoc() const
{
    bool ok = true;
    // The same text conversion as for database fields; text it cannot convert comes back as a null
    // date, which refusal then tells apart from an empty box.
    const QVariant v = ui::parseFieldText(cxDateEdit1->text().trimmed(), db::FieldType::Date, ok);
    return ok ? v.toDate() : QDate();
}

QString TfrmCopiereDocF::nrDoc() const
{
    return cxTextEdit1->text().trimmed();
}

QString TfrmCopiereDocF::refusal() const
{
    const QString typed = cxDateEdit1->text().trimmed();
    // A wrong date is reported before a missing number: "abc" with no number gives the date
    // message. Of the two date messages, the calendar one is for text spelled like a date, such as
    // 31.02.2026, and the other for the rest.
    if (!typed.isEmpty() && !dataDoc().isValid()) {
        if (db::isDateSpelling(typed))
            return QStringLiteral("Data %1 nu exista in calendar.").arg(typed);
        return QStringLiteral("'%1' nu este o data valida pentru campul DataDoc").arg(typed);
    }
    if (typed.isEmpty() || nrDoc().isEmpty())
        return QStringLiteral("Data/Numar Factura necompletat");
    return {};
}

void TfrmCopiereDocF::formShow()
{
    // The date is written in the field format that dataDoc reads back. Focus goes to the number,
    // the one box the clerk has to fill.
    cxDateEdit1->setText(ui::fieldText(ui::clock().today(), db::FieldType::Date));
    cxTextEdit1->clear();
    cxTextEdit1->setFocus();
}

void TfrmCopiereDocF::formActivate()
{
    core::traducereLaActivare(this);
}

void TfrmCopiereDocF::copiaza(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc,
                              const QDate& dataDocSursa, const QString& tipDocSursa, const QString& nrDocSursa,
                              const QString& emitent, const QString& euPunctLucru, bool rosu)
{
    db::Command cmd(core::dmYRK->pgConn,
                    QStringLiteral("select o_fact_copiere_doc_rosu_negru(:data_doc, :tip_doc, :nr_doc,:data_doc_sursa,"
                                   ":tip_doc_sursa,:nr_doc_sursa,:emitent,:eu_punct_lucru,:da_nu_rosu)"));
    // Values are bound by name with explicit types. An empty eu_punct_lucru is sent as null rather
    // than as an empty text, while rosu alone tells the server which kind of copy to make.
    cmd.bind(QStringLiteral("data_doc"), dataDoc, db::ParamType::Date)
        .bind(QStringLiteral("tip_doc"), tipDoc, db::ParamType::Text)
        .bind(QStringLiteral("nr_doc"), nrDoc, db::ParamType::Text)
        .bind(QStringLiteral("data_doc_sursa"), dataDocSursa, db::ParamType::Date)
        .bind(QStringLiteral("tip_doc_sursa"), tipDocSursa, db::ParamType::Text)
        .bind(QStringLiteral("nr_doc_sursa"), nrDocSursa, db::ParamType::Text)
        .bind(QStringLiteral("emitent"), emitent, db::ParamType::Text)
        .bind(QStringLiteral("eu_punct_lucru"), euPunctLucru.isEmpty() ? QVariant() : QVariant(euPunctLucru),
              db::ParamType::Text)
        .bind(QStringLiteral("da_nu_rosu"), rosu, db::ParamType::Bool);
    cmd.execute();
}

void registerCopies()
{
    ui::registerFormClass<TfrmCopiereDocF>(QStringLiteral("TfrmCopiereDocF"));
    auto& r = docbase::ActionRegistry::instance();
    // Both actions share copiere and differ only in the flag: false for black, true for red.
    r.add(
        QStringLiteral("Negru"), [](docbase::DocumentContext& c) { copiere(c, false); }, false);
    r.add(
        QStringLiteral("Rosu"), [](docbase::DocumentContext& c) { copiere(c, true); }, false);
}

} // namespace yrk::invoicetools
