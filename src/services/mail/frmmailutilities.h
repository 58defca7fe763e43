#pragma once
// The mail routines the order editors and the statement screen call: two
// SMTP senders that log what happened in emailServerMessage, and the record
// of a mailed document in doc_email.

#include "services/mail/smtptransport.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace yrk::db {
class Connection;
}

namespace yrk::services::mail {

class TfrmMailUtilities : public QObject {
    Q_OBJECT
public:
    explicit TfrmMailUtilities(QObject* parent = nullptr);

    // Results of the last call, kept until the next one.
    QStringList emailServerMessage; // validation lines, "Conectat", "Deconectat", error lines
    bool da_nu_transmis = false;    // the last call sent the message
    QString msgErrSendMail;         // after a failed send: every log line followed by a space

    // Sends `Body` from `From` to `Destination` (addresses separated by ","
    // or ";") with `fileAttachment` attached when not empty. With
    // `sslOption` the plain connection must be upgraded to TLS (certificates
    // are not checked). Never throws: the outcome is in the fields above.
    void SendMail(const QString& Host, int Port, bool sslOption, const QString& Password, const QString& User,
                  const QString& From, const QString& Destination, const QString& Subject, const QString& Body,
                  const QString& fileAttachment);

    // As SendMail, with the TLS mode taken from the port: 465 implicit TLS,
    // 587 STARTTLS required, any other port the mode the last 465 or 587
    // call set (none before). `sslOption` only appears in the error lines.
    void SendMail_New(const QString& Host, int Port, bool sslOption, const QString& Password, const QString& User,
                      const QString& From, const QString& Destination, const QString& Subject, const QString& Body,
                      const QString& fileAttachment);

    // Records that a document was mailed to an address; commits at once.
    // A database error reaches the caller.
    void InsertDocEmail(const QDate& pDataDoc, const QString& pTipDoc, const QString& pNrDoc, const QString& pEmitent,
                        const QString& pEmailAdr);

    // ---- seams
    void setTransport(std::shared_ptr<SmtpTransport> transport); // nullptr: the real one
    void setConnection(db::Connection* conn) { m_conn = conn; }  // nullptr: dmYRK->pgConn; not owned
    void setBoundaryGenerator(std::function<QByteArray()> gen);  // empty: random
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    bool validate(const QString& Host, int Port, const QString& Destination, const QString& Subject,
                  const QString& Body);
    void send(SmtpTls tls, const QString& Host, int Port, bool sslOption, const QString& Password, const QString& User,
              const QString& From, const QString& Destination, const QString& Subject, const QString& Body,
              const QString& fileAttachment, bool logDisconnect);

    std::shared_ptr<SmtpTransport> m_transport;
    db::Connection* m_conn = nullptr;
    std::function<QByteArray()> m_boundary;
    SmtpTls m_newClientTls = SmtpTls::None; // the second client keeps its mode between calls
    int m_timeoutMs = 60000;
};

// The shared instance, created on first use (owned by the application object).
inline TfrmMailUtilities* frmMailUtilities = nullptr;
TfrmMailUtilities& mailUtilities();

} // namespace yrk::services::mail
