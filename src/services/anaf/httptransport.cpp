/*
 * Carries one POST over libcurl and turns the outcome into an HttpResponse or an
 * HttpTransportError. Each call makes its own handle, sets it up, runs it and reads the results
 * off it before the handle is freed; only the one-time start of libcurl is shared. An HTTP error
 * status is an answer, not an exception, so callers have to judge it.
 */
#include "services/anaf/httptransport.h"

#include <curl/curl.h>

#include <mutex>

namespace yrk::services::anaf {

HttpTransportError::HttpTransportError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

namespace {

// curl_global_init must run once before other libcurl use; call_once holds to that even when
// several threads make their first post at the same time.
void ensureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl may deliver the body in several pieces, so each is appended. Returning any other count
// than it handed over would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// Frees the header list and the handle on every way out of post(), the exceptions included.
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

HttpResponse CurlHttpTransport::post(const HttpRequest& request)
{
    ensureCurlInitialised();
    CurlHandle h;
    if (!h.curl)
        throw HttpTransportError(HttpTransportError::Other, QStringLiteral("Nu se poate initializa clientul HTTP."));

    const QByteArray url = request.url.toUtf8();
    QByteArray answer;
    char errorText[CURL_ERROR_SIZE] = {0};

    // Only what the service needs: curl's own Accept and Expect headers
    // are switched off so the request is the same on every machine.
    h.headers = curl_slist_append(h.headers, ("Content-Type: " + request.contentType).constData());
    h.headers = curl_slist_append(h.headers, "Accept:");
    h.headers = curl_slist_append(h.headers, "Expect:");

    curl_easy_setopt(h.curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(h.curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body, so request.body has to live until the transfer ends. The
    // explicit size on the next line keeps a body with a zero byte whole.
    curl_easy_setopt(h.curl, CURLOPT_POSTFIELDS, request.body.constData());
    curl_easy_setopt(h.curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h.curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(h.curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    if (request.timeoutMs > 0)
        curl_easy_setopt(h.curl, CURLOPT_TIMEOUT_MS, long(request.timeoutMs));

    const CURLcode rc = curl_easy_perform(h.curl);
    if (rc != CURLE_OK) {
        const QString detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
        if (rc == CURLE_OPERATION_TIMEDOUT) {
            // The limit is rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and
            // 30000 ms gives 30.
            throw HttpTransportError(HttpTransportError::Timeout,
                                     QStringLiteral("Serviciul web %1 nu a raspuns in %2 secunde.")
                                         .arg(request.url)
                                         .arg((request.timeoutMs + 999) / 1000));
        }
        const bool unreachable = rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST
                                 || rc == CURLE_COULDNT_RESOLVE_PROXY;
        throw HttpTransportError(unreachable ? HttpTransportError::Unreachable : HttpTransportError::Other,
                                 QStringLiteral("Serviciul web %1 nu poate fi contactat: %2")
                                     .arg(request.url, detail));
    }

    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    char* contentType = nullptr;
    curl_easy_getinfo(h.curl, CURLINFO_CONTENT_TYPE, &contentType);
    // The text belongs to the handle, so it is copied before the handle goes; it is null when the
    // server sent no Content-Type.
    if (contentType)
        response.contentType = QByteArray(contentType);
    response.body = answer;
    return response;
}

} // namespace yrk::services::anaf
