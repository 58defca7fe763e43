#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>

namespace yrk::services::mail {

enum class SmtpTls {
    None,            // plain connection
    Implicit,        // TLS from the first byte (port 465)
    StartTlsRequired // plain connection upgraded with STARTTLS; refused when the server cannot
};

// Everything one delivery needs: the server, how to secure and authenticate,
// the envelope and the finished message (CRLF lines).
struct SmtpDelivery {
    QString host;
    int port = 25;
    SmtpTls tls = SmtpTls::None;
    bool verifyPeer = false; // check the server's certificate and name
    QString user;            // empty: no authentication
    QString password;
    QByteArray mailFrom;          // bare address
    QList<QByteArray> recipients; // bare addresses
    QByteArray message;
    int timeoutMs = 60000;
};

// The delivery failed; `connected` tells whether the server had been reached.
class SmtpError : public std::runtime_error {
public:
    SmtpError(const QString& message, bool connected);
    const QString& message() const { return m_message; }
    bool connected() const { return m_connected; }

private:
    QString m_message;
    bool m_connected;
};

// Hands a message to an SMTP server. The mail routines take a transport so
// that tests can see exactly what would be delivered.
class SmtpTransport {
public:
    virtual ~SmtpTransport() = default;
    // Returns when the server accepted the message; throws SmtpError.
    virtual void deliver(const SmtpDelivery& delivery) = 0;
};

// The real transport: libcurl, one connection per delivery, blocking.
class CurlSmtpTransport : public SmtpTransport {
public:
    void deliver(const SmtpDelivery& delivery) override;
};

} // namespace yrk::services::mail
