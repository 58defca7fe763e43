/*
 * Sends HTTP requests through libcurl, or plays back prepared answers, and holds the helpers that
 * build queries, forms and headers. Both send methods first check the headers, then give back an
 * HttpResponse or throw HttpTransportError. An HTTP error status is still an answer at that level;
 * requireSuccess is the separate step that turns it into an exception. Messages that name the
 * address go through shownUrl, which blanks the secrets listed in the request. UrlQuery collects
 * such secrets while it builds the query text.
 */
#include "services/http/httptransport.h"

#include <QRandomGenerator>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace yrk::services {

HttpTransportError::HttpTransportError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

// Appends without looking for an earlier Authorization entry, as setBasicAuth does too, so use one
// of them, once per request.
void HttpRequest::setBearer(const QString& token)
{
    headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token.toUtf8()});
}

// User "ab" with password "c" gives "ab:c", sent as "Basic YWI6Yw==". The receiver splits at the
// first colon, so the user name cannot hold one.
void HttpRequest::setBasicAuth(const QString& user, const QString& password)
{
    headers.append({QByteArrayLiteral("Authorization"), "Basic " + (user + u':' + password).toUtf8().toBase64()});
}

// Gives the first match, ignoring case as HTTP does. A missing header and one with an empty value
// both come back empty.
QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

// Replaces a secret both as written and as it looks inside a URL: "a b" is also found as "a%20b".
// Works on its own copy of the text.
QString maskSecrets(QString text, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        // An empty search text would match at every position and scatter asterisks through the
        // result.
        if (secret.isEmpty())
            continue;
        text.replace(secret, QStringLiteral("***"));
        const QString encoded = UrlQuery::encode(secret);
        if (encoded != secret)
            text.replace(encoded, QStringLiteral("***"));
    }
    return text;
}

QString HttpRequest::shownUrl() const
{
    return maskSecrets(url, secrets);
}

namespace {

bool holdsControl(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // Plain char may be signed; without the cast the bytes of accented UTF-8 letters would be
        // negative and pass for control characters.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return true;
    }
    return false;
}

} // namespace

// A line break in a header would end it early and start another one, so the request is refused
// before anything is sent. A colon is refused in names alone, because the first colon is where the
// value begins. The message names the header but does not show its value.
void HttpRequest::requireSafeHeaders() const
{
    const auto refuse = [&](const QByteArray& name) {
        throw HttpTransportError(HttpTransportError::Other,
                                 QStringLiteral("Antetul HTTP \"%1\" al cererii catre %2 contine caractere de control "
                                                "si nu poate fi trimis.")
                                     .arg(maskSecrets(QString::fromLatin1(name), secrets), shownUrl()));
    };
    if (holdsControl(contentType))
        refuse(QByteArrayLiteral("Content-Type"));
    for (const auto& [name, value] : headers) {
        if (holdsControl(name) || holdsControl(value) || name.contains(':'))
            refuse(name);
    }
}

namespace {

void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// May run several times for one answer, so it appends; a return other than the full size makes
// curl stop with an error.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Owns the curl handle and header list so that both are freed on every way out of send, the throws
// included. The list must live until the transfer ends, because curl does not copy it.
struct CurlHandle {
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(headers);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

HttpResponse CurlHttpTransport::send(const HttpRequest& request)
{
    request.requireSafeHeaders();
    // Must come before the CurlHandle below, whose member initialiser already calls
    // curl_easy_init.
    ensureCurlInitialised();
    CurlHandle h;
    if (!h.curl)
        throw HttpTransportError(HttpTransportError::Other, QStringLiteral("Nu se poate initializa clientul HTTP."));

    const QByteArray url = request.url.toUtf8();
    QByteArray answer;
    char errorText[CURL_ERROR_SIZE] = {0};

    // Only what the service needs: curl's own Accept and Expect headers
    // are switched off so the request is the same on every machine.
    if (!request.contentType.isEmpty())
        h.headers = curl_slist_append(h.headers, ("Content-Type: " + request.contentType).constData());
    // A name with nothing after the colon tells curl to leave out its own header. An Accept given
    // in request.headers is a separate entry with a value and is still sent.
    h.headers = curl_slist_append(h.headers, "Accept:");
    h.headers = curl_slist_append(h.headers, "Expect:");
    for (const auto& [name, value] : request.headers)
        h.headers = curl_slist_append(h.headers, (name + ": " + value).constData());

    curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
    switch (request.method) {
    case HttpMethod::Get:
        curl_easy_setopt(h.curl, CURLOPT_HTTPGET, 1L);
        break;
    case HttpMethod::Delete:
        // Changes just the verb; request.body is sent for Post alone.
        curl_easy_setopt(h.curl, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    case HttpMethod::Post:
        curl_easy_setopt(h.curl, CURLOPT_POST, 1L);
        // curl does not copy the body, so request must stay alive until perform returns. The
        // explicit size lets a body with zero bytes go out whole instead of ending at the first
        // one.
        curl_easy_setopt(h.curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h.curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        break;
    }
    curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h.curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    // Calls to the local machine skip any proxy set in the environment; other hosts still follow
    // it.
    curl_easy_setopt(h.curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(h.curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // With 0 or less, no limit is put on the whole transfer.
    if (request.timeoutMs > 0)
        curl_easy_setopt(h.curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));

    // Neither redirects nor error statuses are handled by curl here: a 302 or a 404 counts as
    // success at this point and reaches the caller as response.status.
    const CURLcode rc = curl_easy_perform(h.curl);
    if (rc != CURLE_OK) {
        const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
        // Tested first so that a timeout while connecting also counts as Timeout. The limit is
        // shown in seconds, rounded up: 1500 ms reads as 2.
        if (rc == CURLE_OPERATION_TIMEDOUT) {
            throw HttpTransportError(HttpTransportError::Timeout,
                                     QStringLiteral("Serviciul web %1 nu a raspuns in %2 secunde.")
                                         .arg(request.shownUrl())
                                         .arg((request.timeoutMs + 999) / 1000));
        }
        // These codes mean that no connection was made, so the service cannot have seen the
        // request. With Other it may have, which matters before repeating a Post.
        const bool unreachable = rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST
                                 || rc == CURLE_COULDNT_RESOLVE_PROXY || rc == CURLE_URL_MALFORMAT
                                 || rc == CURLE_UNSUPPORTED_PROTOCOL;
        throw HttpTransportError(unreachable ? HttpTransportError::Unreachable : HttpTransportError::Other,
                                 QStringLiteral("Serviciul web %1 nu poate fi contactat: %2")
                                     .arg(request.shownUrl(), maskSecrets(detail, request.secrets)));
    }

    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    char* contentType = nullptr;
    curl_easy_getinfo(h.curl, CURLINFO_CONTENT_TYPE, &contentType);
    // Null when the answer had no Content-Type. The text belongs to the curl handle, so it is
    // copied before the handle goes.
    if (contentType)
        response.contentType = QByteArray(contentType);
    response.body = answer;
    return response;
}

// Records the request before looking at the script, so a test can inspect requests that end in an
// error as well; one refused for its headers is not recorded. Prepared entries are used once each,
// in order, and an empty script acts like an unreachable service.
HttpResponse FakeHttpTransport::send(const HttpRequest& request)
{
    request.requireSafeHeaders();
    m_requests.append(request);
    if (m_script.isEmpty()) {
        throw HttpTransportError(
            HttpTransportError::Unreachable,
            QStringLiteral("Serviciul web %1 nu poate fi contactat: niciun raspuns pregatit").arg(request.shownUrl()));
    }
    auto next = m_script.dequeue();
    if (auto* error = std::get_if<HttpTransportError>(&next))
        throw *error;
    return std::get<HttpResponse>(next);
}

// Leaves letters, digits and "-._~" as they are and encodes the rest byte by byte from UTF-8:
// "a&b" gives "a%26b", and a space gives %20, not a plus.
QString UrlQuery::encode(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Adding a=1 and then b="x y" gives "a=1&b=x%20y". The name is written as it is, so it must
// already fit in a URL.
UrlQuery& UrlQuery::add(const QString& name, const QString& value)
{
    if (!m_text.isEmpty())
        m_text += u'&';
    m_text += name + u'=' + encode(value);
    return *this;
}

// Remembers the unencoded value, the form from which maskSecrets derives the encoded one.
UrlQuery& UrlQuery::addSecret(const QString& name, const QString& value)
{
    if (!value.isEmpty())
        m_secrets.append(value);
    return add(name, value);
}

// The boundary must not occur inside a part. Without a given one, 16 random hex digits make a
// clash very unlikely; a given one makes the body repeatable.
MultipartForm::MultipartForm(QByteArray boundary) : m_boundary(std::move(boundary))
{
    if (m_boundary.isEmpty()) {
        m_boundary = QByteArrayLiteral("----YrkFormBoundary");
        for (int i = 0; i < 16; ++i)
            m_boundary += "0123456789abcdef"[QRandomGenerator::global()->bounded(16)];
    }
}

namespace {

// A name inside a Content-Disposition value: quotes and line breaks would
// end the header early.
QByteArray dispositionText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

} // namespace

// The line break after the value belongs to the next boundary, not to the value, so a receiver
// gets the text back without it.
MultipartForm& MultipartForm::addField(const QString& name, const QString& value)
{
    m_parts += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + dispositionText(name) + "\"\r\n\r\n"
               + value.toUtf8() + "\r\n";
    return *this;
}

// Works like addField, but the bytes go in unchanged, with no text conversion, and contentType is
// written as given.
MultipartForm& MultipartForm::addFile(const QString& name, const QString& fileName, const QByteArray& contentType,
                                      const QByteArray& bytes)
{
    m_parts += "--" + m_boundary + "\r\nContent-Disposition: form-data; name=\"" + dispositionText(name)
               + "\"; filename=\"" + dispositionText(fileName) + "\"\r\nContent-Type: " + contentType + "\r\n\r\n"
               + bytes + "\r\n";
    return *this;
}

// Must come from the same form as the body, since the receiver finds the parts by this boundary.
QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

// Adds the closing boundary to a copy, so the form can take more parts afterwards and be read
// again.
QByteArray MultipartForm::body() const
{
    return m_parts + "--" + m_boundary + "--\r\n";
}

// Call it after send when anything but a 2xx status is a failure: 204 passes, 302 and 404 throw.
// The response body is not part of the message.
void requireSuccess(const HttpRequest& request, const HttpResponse& response)
{
    if (response.status >= 200 && response.status < 300)
        return;
    throw HttpTransportError(
        HttpTransportError::Other,
        QStringLiteral("Serviciul web %1 a raspuns cu eroarea HTTP %2.").arg(request.shownUrl()).arg(response.status));
}

} // namespace yrk::services
