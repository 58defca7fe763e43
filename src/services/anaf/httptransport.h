#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <stdexcept>

namespace yrk::services::anaf {

struct HttpRequest {
    QString url;
    QByteArray contentType;
    QByteArray body;
    int timeoutMs = 0; // 0 or less: no limit
};

struct HttpResponse {
    int status = 0;
    QByteArray contentType; // as the server sent it, parameters included
    QByteArray body;
};

// The network could not carry the request: no connection, TLS failure,
// time-out. `message()` says which, in the user's terms.
class HttpTransportError : public std::runtime_error {
public:
    enum Kind { Unreachable, Timeout, Other };
    HttpTransportError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Carries one POST and brings back the answer whatever its status. Clients
// take a transport so that tests can assert what is sent and feed answers.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse post(const HttpRequest& request) = 0;
};

// The real transport: libcurl, blocking until the answer is complete or the
// time runs out. Sends only Host, Content-Type and Content-Length headers;
// certificates are verified; a proxy from the environment is bypassed for
// this machine's own addresses.
class CurlHttpTransport : public HttpTransport {
public:
    HttpResponse post(const HttpRequest& request) override;
};

} // namespace yrk::services::anaf
