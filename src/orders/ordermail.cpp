/*
 * Prints a supplier order through the report service, or prints it to a file and mails that file
 * to the supplier. Both paths refuse pending edits first and need a document key and a template.
 * Mailing then looks up the supplier's address, prints under a derived attachment name, reads the
 * issuer's mail settings and sends, writing its progress to a log form obtained from the form
 * registry. Refusals made through stop() end in db::Abort, so the steps after them do not run; a
 * failed sending is only logged.
 */
#include "ordermail.h"

#include "core/dmyrk.h"
#include "core/frmprocedures.h"
#include "core/globals.h"
#include "docbase/actionsteps.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/ui/services.h"
#include "services/mail/frmmailutilities.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::orders {

using db::ParamType;
using docbase::DocumentContext;
using docbase::DocumentKey;
using docbase::requireKey;

// ================================================================ the log

TfrmMesajeTransmitereEmail::TfrmMesajeTransmitereEmail(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmMesajeTransmitereEmail"));
    setWindowTitle(QStringLiteral("Transmitere e-mail"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Jurnal transmitere mail"), this));
    memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("memoJurnal"));
    memo->setReadOnly(true);
    // The stretch factor of 1 lets the memo take the extra height when the form is resized.
    l->addWidget(memo, 1);
    btnStergere = new QPushButton(QStringLiteral("Stergere jurnal"), this);
    btnStergere->setObjectName(QStringLiteral("btnStergereJurnal"));
    connect(btnStergere, &QPushButton::clicked, this, [this] { StergereJurnal(); });
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(btnStergere);
    l->addLayout(b);
    resize(560, 360);
}

void TfrmMesajeTransmitereEmail::adauga(const QString& line)
{
    // Appends a new paragraph without touching earlier ones. A text that itself contains line
    // breaks comes back from linii() as several entries.
    memo->appendPlainText(line);
}

QStringList TfrmMesajeTransmitereEmail::linii() const
{
    const QString text = memo->toPlainText();
    // Splitting an empty text would give a list with one empty string, so an empty log is answered
    // separately with an empty list.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TfrmMesajeTransmitereEmail::StergereJurnal()
{
    memo->clear();
}

// ================================================================ names

QString numeAtasamentComanda(const QString& nrDoc, const QString& partener)
{
    QString furnizor = partener;
    // Spaces go before the cut, so they do not use up the six characters: "Alfa Beton SRL" becomes
    // "AlfaBetonSRL", then "AlfaBe", then "ALFABE". A shorter name is used whole, and an empty one
    // leaves the trailing underscore.
    furnizor.remove(u' ');
    return QStringLiteral("CmdF_") + nrDoc + u'_' + furnizor.left(6).trimmed().toUpper();
}

QString caleFisierTiparit(const QString& fileName)
{
    // No separator is added between directory and name, so the directory has to end with one. The
    // name is cleaned here, which lets callers pass the same raw name they gave to the print.
    return core::procedures().fncGetTempDirectory() + core::TfrmProcedures::cleanFileName(fileName)
           + QStringLiteral(".pdf");
}

namespace {

// Does not return normally: the throw ends the caller's work, so code after a call may rely on the
// condition just checked. The focus is moved before the message is shown, and a null widget means
// there is nowhere to send the user.
void stop(QWidget* focus, const QString& text)
{
    if (focus)
        focus->setFocus();
    ui::dialogs().information(text);
    throw db::Abort();
}

// A dataset that is not attached counts as not being edited.
bool editing(const db::Dataset* ds)
{
    return ds && ds->isEditing();
}

TfrmMesajeTransmitereEmail& jurnal()
{
    auto* f =
        ui::FormRegistry::instance().get<TfrmMesajeTransmitereEmail>(QStringLiteral("TfrmMesajeTransmitereEmail"));
    if (!f)
        throw db::UserError(QStringLiteral("Fereastra TfrmMesajeTransmitereEmail nu este disponibila"));
    return *f;
}

struct MailSettings {
    QString host;
    int port = 0;
    bool secure = false;
    QString user;
    QString password;
};

MailSettings setariMail()
{
    // The settings belong to the current issuer, core::gEmitent, and are read afresh for each
    // mailing, so a change in emitent applies from the next one.
    db::Dataset e(core::dmYRK->pgConn);
    e.setSql(QStringLiteral("select * from emitent where emitent = :emitent"));
    e.setReadOnly(true);
    e.setParam(QStringLiteral("emitent"), core::gEmitent, ParamType::Text);
    e.open();
    MailSettings s;
    // Without a matching row the defaults are returned: empty texts, port 0, not secure. No error
    // is raised here.
    if (e.isEmpty())
        return s;
    s.host = e.value(QStringLiteral("em_outgoing_email_server")).toString();
    s.port = e.value(QStringLiteral("em_outgoing_email_port")).toInt();
    s.secure = e.value(QStringLiteral("em_outgoing_email_secure")).toBool();
    s.user = e.value(QStringLiteral("em_outgoing_email_user")).toString();
    s.password = e.value(QStringLiteral("em_outgoing_email_psw")).toString();
    return s;
}

} // namespace

// ================================================================ print and mail

void printComanda(DocumentContext& ctx, const QString& templateName, const OrderPrintOptions& options)
{
    ui::WaitCursor wait;
    // A pending header edit sends the focus to the lines grid as well, unlike in
    // verificaInainteDeTrimitere, which uses the header panel for it.
    if (editing(ctx.header) || editing(ctx.positions))
        stop(options.linesGrid, options.pendingEditsText);
    const DocumentKey key = requireKey(ctx);
    if (templateName.trimmed().isEmpty())
        throw db::UserError(options.noTemplateText);
    // The template name serves as both template and print name here, whereas mailing passes its
    // own attachment name in the second place.
    const QString error = core::procedures().printDocNume(key.dataDoc, key.tipDoc, key.nrDoc, options.markListed,
                                                          templateName, templateName, QStringLiteral("Open"), 1);
    // An empty string means success; an error text is shown to the user and not thrown, so the
    // caller returns normally either way.
    if (!error.isEmpty())
        ui::dialogs().information(error);
}

void verificaInainteDeTrimitere(const DocumentContext& ctx, QWidget* linesGrid, QWidget* headerPanel)
{
    const QString pending = QStringLiteral("Tastati Commit sau RollBack");
    if (editing(ctx.positions))
        stop(linesGrid, pending);
    // A supplier made only of spaces counts as missing. This check comes before the header's, so
    // with both problems present the user hears about the supplier first.
    if (ctx.headerValue(QStringLiteral("partener")).toString().trimmed().isEmpty())
        stop(linesGrid, QStringLiteral("Completati Partenerul"));
    if (editing(ctx.header))
        stop(headerPanel, pending);
}

void emailComanda(DocumentContext& ctx, const QString& templateName, const OrderPrintOptions& options)
{
    // The checks on edits, supplier, template, key and address all come before the log is opened,
    // so a refused mailing leaves neither a print nor a log line.
    verificaInainteDeTrimitere(ctx, options.linesGrid, options.headerPanel);
    const QString partener = ctx.headerValue(QStringLiteral("partener")).toString();
    if (templateName.trimmed().isEmpty())
        stop(nullptr, QStringLiteral("Nu aveti niciun tipizat pentru raport!"));
    const DocumentKey key = requireKey(ctx);

    // The order's own supplier, by its key: no other partner's address.
    const QString adresa = core::dmYRK->pgConn
                               ->scalar(QStringLiteral("select email_adr from partener where partener = :partener"),
                                        db::Params().set(QStringLiteral("partener"), partener, ParamType::Text))
                               .toString()
                               .trimmed();
    if (adresa.isEmpty())
        stop(nullptr, QStringLiteral("Completati e-mail-ul partenerului!"));

    ui::WaitCursor wait;
    TfrmMesajeTransmitereEmail& log = jurnal();
    log.show();
    // One name serves the print, the log, the message body and the attachment path; if the print
    // used a different one, the path built below would point to another file.
    const QString nume = numeAtasamentComanda(key.nrDoc, partener);
    // The print must come before the sending, because the mailer is handed only the path of the
    // file.
    core::procedures().printDocNume(key.dataDoc, key.tipDoc, key.nrDoc, options.markListed, templateName, nume,
                                    QString(), 0);
    log.adauga(QStringLiteral("Se transmite documentul ") + nume);

    const QString subiect = QStringLiteral("Trimitere comanda furnizor email");
    const QString corp = QStringLiteral("Comanda furnizor se gaseste in fisierul atasat - ") + nume;
    const MailSettings s = setariMail();
    services::mail::TfrmMailUtilities& mail = services::mail::mailUtilities();
    // Both calls receive the same arguments; the option changes only which mailer method is used.
    if (options.olderMailer)
        mail.SendMail(s.host, s.port, s.secure, s.password, s.user, s.user, adresa, subiect, corp,
                      caleFisierTiparit(nume));
    else
        mail.SendMail_New(s.host, s.port, s.secure, s.password, s.user, s.user, adresa, subiect, corp,
                          caleFisierTiparit(nume));
    // Read after the call as its outcome. The mailing is recorded only when it is true, under the
    // issuer named in the order's header, who may differ from the one whose mail settings were
    // used.
    if (mail.da_nu_transmis) {
        log.adauga(QStringLiteral("OK"));
        mail.InsertDocEmail(key.dataDoc, key.tipDoc, key.nrDoc, ctx.headerValue(QStringLiteral("emitent")).toString(),
                            adresa);
        return;
    }
    // On failure the mailer's server messages follow the error line in the log. Nothing is
    // recorded or thrown, so the caller cannot tell this from a success.
    log.adauga(QStringLiteral("Eroare"));
    for (const QString& line : mail.emailServerMessage)
        log.adauga(line);
}

} // namespace yrk::orders
