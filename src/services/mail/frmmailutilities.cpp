/*
 * Turns a call to send a mail into a message, a delivery and a readable log. Both public senders
 * clear the log, validate their arguments and then go through the same send(), differing in how
 * the TLS mode is picked and whether a closing "Deconectat" line is written. send() builds the
 * MIME text, hands it to the transport and converts a std::exception from either step into log
 * lines and a false da_nu_transmis. The doc_email insert stands apart: it uses a database
 * connection instead of the transport and lets its exceptions through.
 */
#include "services/mail/frmmailutilities.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/ui/services.h"
#include "services/mail/mimemessage.h"

#include <QCoreApplication>

namespace yrk::services::mail {

TfrmMailUtilities::TfrmMailUtilities(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmMailUtilities"));
    // Puts the curl transport in place from the start, so that send() can use m_transport without
    // testing it.
    setTransport(nullptr);
}

void TfrmMailUtilities::setTransport(std::shared_ptr<SmtpTransport> transport)
{
    m_transport = transport ? std::move(transport) : std::make_shared<CurlSmtpTransport>();
}

void TfrmMailUtilities::setBoundaryGenerator(std::function<QByteArray()> gen)
{
    m_boundary = std::move(gen);
}

bool TfrmMailUtilities::validate(const QString& Host, int Port, const QString& Destination, const QString& Subject,
                                 const QString& Body)
{
    bool ok = true;
    // Each check runs even after one has failed, so a single call reports everything that is
    // missing: an empty Host and an empty Body give two lines and one false result.
    auto check = [&](bool missing, const char* line) {
        if (missing) {
            emailServerMessage << QString::fromUtf8(line);
            ok = false;
        }
    };
    check(Host.isEmpty(), "Lipseste denumire serviciu SMTP");
    check(Port == 0, "Lipseste portul de iesire pentru serviciul SMTP");
    check(Destination.isEmpty(), "Lipseste destinatarul mail-ului");
    check(Subject.isEmpty(), "Lipseste subiectul mail-lului");
    check(Body.isEmpty(), "Lipseste textul mail-lului");
    if (!ok)
        da_nu_transmis = false;
    return ok;
}

void TfrmMailUtilities::send(SmtpTls tls, const QString& Host, int Port, bool sslOption, const QString& Password,
                             const QString& User, const QString& From, const QString& Destination,
                             const QString& Subject, const QString& Body, const QString& fileAttachment,
                             bool logDisconnect)
{
    // Assumed sent until an error proves otherwise: only the error block below sets it back to
    // false.
    da_nu_transmis = true;
    bool connected = false;
    QString error;
    try {
        MailContent content{From, Destination, Subject, Body, fileAttachment};
        SmtpDelivery d;
        d.host = Host;
        d.port = Port;
        d.tls = tls;
        d.verifyPeer = false;
        d.user = User;
        d.password = Password;
        // The envelope needs bare addresses, while the headers keep the text as typed. When From
        // lists several addresses, the first becomes the envelope sender; with none it stays
        // empty.
        const QList<QByteArray> sender = mailAddresses(From);
        d.mailFrom = sender.isEmpty() ? QByteArray() : sender.first();
        d.recipients = mailAddresses(Destination);
        // The message is complete before the transport is called, so an unreadable attachment
        // throws here with `connected` still false, and the log gets error lines but no
        // "Conectat".
        d.message = buildMimeMessage(content, ui::clock().now(), m_boundary ? m_boundary() : newBoundary());
        d.timeoutMs = m_timeoutMs;
        m_transport->deliver(d);
        connected = true;
    } catch (const SmtpError& e) {
        // SmtpError must be caught before std::exception, its base class, because only it tells
        // whether the server had been reached before the failure.
        connected = e.connected();
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }

    if (connected)
        emailServerMessage << QStringLiteral("Conectat");
    // Tests for null rather than empty: an exception whose text is empty still has to count as a
    // failed send.
    if (!error.isNull()) {
        // The password never goes into the log.
        emailServerMessage << QStringLiteral("ERROR: ") + error << QStringLiteral("ERROR: HOST ") + Host
                           << QStringLiteral("ERROR: PORT ") + QString::number(Port)
                           << QStringLiteral("ERROR: SSL  ") + (sslOption ? QStringLiteral("-1") : QStringLiteral("0"))
                           << QStringLiteral("ERROR: USER ") + User << QStringLiteral("ERROR: FROM ") + From
                           << QStringLiteral("ERROR: DESTINATION ") + Destination;
        // Joined after the error lines are in the log and before "Deconectat" is added, so the
        // text can begin with "Conectat ERROR: ..." but never holds the closing line.
        msgErrSendMail.clear();
        for (const QString& line : std::as_const(emailServerMessage))
            msgErrSendMail += line + u' ';
        da_nu_transmis = false;
    }
    if (connected && logDisconnect)
        emailServerMessage << QStringLiteral("Deconectat");
}

void TfrmMailUtilities::SendMail(const QString& Host, int Port, bool sslOption, const QString& Password,
                                 const QString& User, const QString& From, const QString& Destination,
                                 const QString& Subject, const QString& Body, const QString& fileAttachment)
{
    emailServerMessage = QStringList();
    if (!validate(Host, Port, Destination, Subject, Body))
        return;
    send(sslOption ? SmtpTls::StartTlsRequired : SmtpTls::None, Host, Port, sslOption, Password, User, From,
         Destination, Subject, Body, fileAttachment, true);
}

void TfrmMailUtilities::SendMail_New(const QString& Host, int Port, bool sslOption, const QString& Password,
                                     const QString& User, const QString& From, const QString& Destination,
                                     const QString& Subject, const QString& Body, const QString& fileAttachment)
{
    emailServerMessage = QStringList();
    if (!validate(Host, Port, Destination, Subject, Body))
        return;
    // The mode lives in a member and other ports leave it alone: after a call on 465, a call on
    // port 25 still uses implicit TLS, while on a new object it would use none.
    if (Port == 465)
        m_newClientTls = SmtpTls::Implicit;
    else if (Port == 587)
        m_newClientTls = SmtpTls::StartTlsRequired;
    send(m_newClientTls, Host, Port, sslOption, Password, User, From, Destination, Subject, Body, fileAttachment,
         false);
}

void TfrmMailUtilities::InsertDocEmail(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc,
                                       const QString& pEmitent, const QString& pEmailAdr)
{
    // The shared connection is looked up at each call and only when none was set, so dmYRK need
    // not exist for an object given its own connection.
    db::Connection* conn = m_conn ? m_conn : core::dmYRK->pgConn;
    conn->exec(
        QStringLiteral(
            R"(insert into doc_email (data_doc, tip_doc, nr_doc, emitent, email_adr) values (:pDataDoc, :pTipDoc, :pNrDoc, :pEmitent, :pEmailAdr))"),
        db::Params()
            .set(QStringLiteral("pDataDoc"), pDataDoc, db::ParamType::Date)
            .set(QStringLiteral("pTipDoc"), pTipDoc)
            .set(QStringLiteral("pNrDoc"), pNrDoc)
            .set(QStringLiteral("pEmitent"), pEmitent)
            .set(QStringLiteral("pEmailAdr"), pEmailAdr));
}

TfrmMailUtilities& mailUtilities()
{
    // The application object becomes the parent and deletes the instance, so it should exist
    // before the first call; without one the instance has no parent.
    if (!frmMailUtilities)
        frmMailUtilities = new TfrmMailUtilities(QCoreApplication::instance());
    return *frmMailUtilities;
}

} // namespace yrk::services::mail
