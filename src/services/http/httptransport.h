#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <variant>

namespace yrk::services {

enum class HttpMethod { Get, Post, Delete };

struct HttpRequest {
    QString url;            // every query value already encoded (UrlQuery)
    QByteArray contentType; // empty: no Content-Type header
    QByteArray body;
    int timeoutMs = 60000; // 0 or less: no limit
    HttpMethod method = HttpMethod::Post;
    QList<QPair<QByteArray, QByteArray>> headers; // further headers, in order
    QStringList secrets;                          // values never shown: passwords and keys inside the address

    void setBearer(const QString& token);
    void setBasicAuth(const QString& user, const QString& password);
    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    // The address as messages and logs show it: every secret as "***".
    QString shownUrl() const;
    // Refuses (HttpTransportError, Other) a header whose name or value holds
    // a control character: a line break there would start a header of its
    // own. Every transport checks before it sends.
    void requireSafeHeaders() const;
};

// `text` with every secret of `secrets`, as written and as percent-encoded,
// replaced by "***".
QString maskSecrets(QString text, const QStringList& secrets);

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

// Carries one request and brings back the answer whatever its status.
// Clients take a transport so that tests can assert what is sent and feed
// answers. Each call starts afresh: nothing of one call (headers, cookies,
// credentials) carries over to the next.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;

    HttpResponse post(HttpRequest request)
    {
        request.method = HttpMethod::Post;
        return send(request);
    }
};

// The real transport: libcurl, blocking until the answer is complete or the
// time runs out. Sends Host, the request's Content-Type and headers and, with
// a body, its Content-Length; certificates are verified; redirects are not
// followed; a proxy from the environment is bypassed for this machine's own
// addresses.
class CurlHttpTransport : public HttpTransport {
public:
    HttpResponse send(const HttpRequest& request) override;
};

// A transport for tests: records every request and answers from a script.
// A request with nothing scripted fails as an unreachable server.
class FakeHttpTransport : public HttpTransport {
public:
    HttpResponse send(const HttpRequest& request) override;

    void answer(int status, const QByteArray& contentType, const QByteArray& body)
    {
        m_script.enqueue(HttpResponse{status, contentType, body});
    }
    void answer(const QByteArray& body) { answer(200, QByteArrayLiteral("application/json"), body); }
    void fail(HttpTransportError::Kind kind, const QString& message)
    {
        m_script.enqueue(HttpTransportError(kind, message));
    }

    const QList<HttpRequest>& requests() const { return m_requests; }
    const HttpRequest& lastRequest() const { return m_requests.last(); }
    int pending() const { return int(m_script.size()); }

private:
    QList<HttpRequest> m_requests;
    QQueue<std::variant<HttpResponse, HttpTransportError>> m_script;
};

// A query string built value by value: each value percent-encoded on its
// own, so that "&", "=", "#" or "+" inside a value stay part of it. Names
// are the client's own and go as written.
class UrlQuery {
public:
    UrlQuery& add(const QString& name, const QString& value);
    // A password or key: sent as any value, shown nowhere.
    UrlQuery& addSecret(const QString& name, const QString& value);
    QString text() const { return m_text; } // "a=1&b=2"
    const QStringList& secrets() const { return m_secrets; }
    static QString encode(const QString& value);

private:
    QString m_text;
    QStringList m_secrets;
};

// A multipart/form-data body built by the client, so that its bytes are
// known before they are sent: text fields, and files with their name and
// type. The boundary is random unless given.
class MultipartForm {
public:
    explicit MultipartForm(QByteArray boundary = {});
    MultipartForm& addField(const QString& name, const QString& value);
    MultipartForm& addFile(const QString& name, const QString& fileName, const QByteArray& contentType,
                           const QByteArray& bytes);
    const QByteArray& boundary() const { return m_boundary; }
    QByteArray contentType() const; // multipart/form-data; boundary=...
    QByteArray body() const;        // with the closing delimiter

private:
    QByteArray m_boundary;
    QByteArray m_parts;
};

// Checks an answer's status: a status outside 200..299 raises
// HttpTransportError (Other) naming the address and the status.
void requireSuccess(const HttpRequest& request, const HttpResponse& response);

} // namespace yrk::services
