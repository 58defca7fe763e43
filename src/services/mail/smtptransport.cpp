/*
 * Delivers one finished message through libcurl, blocking until the server has answered or the
 * time runs out. Each delivery uses a fresh handle, and the message bytes are pulled from memory
 * by a read callback during the transfer. A failure is raised as SmtpError after curl's resources
 * are released, together with whether a connection had been made, which the caller needs for its
 * log.
 */
#include "services/mail/smtptransport.h"

#include <curl/curl.h>

#include <mutex>

namespace yrk::services::mail {

SmtpError::SmtpError(const QString& message, bool connected)
    : std::runtime_error(message.toStdString()), m_message(message), m_connected(connected)
{
}

namespace {

void ensureCurlInitialised()
{
    static std::once_flag once;
    // The global set-up must run once before any handle is used; call_once also makes simultaneous
    // first deliveries wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

// libcurl calls this repeatedly until it returns 0, which ends the upload. With room for 16384
// bytes, a message of 40000 goes out as 16384, 16384 and 7232.
size_t feed(char* buffer, size_t size, size_t count, void* source)
{
    auto* upload = static_cast<Upload*>(source);
    const size_t room = size * count;
    const size_t left = size_t(upload->data->size() - upload->offset);
    const size_t n = left < room ? left : room;
    memcpy(buffer, upload->data->constData() + upload->offset, n);
    upload->offset += qsizetype(n);
    return n;
}

} // namespace

void CurlSmtpTransport::deliver(const SmtpDelivery& d)
{
    ensureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (!curl)
        throw SmtpError(QStringLiteral("Nu se poate initializa clientul SMTP."), false);
    curl_slist* recipients = nullptr;
    // libcurl does not copy this list, so it has to stay allocated until the transfer is over.
    for (const QByteArray& r : d.recipients)
        recipients = curl_slist_append(recipients, ('<' + r + '>').constData());

    const QByteArray url = (d.tls == SmtpTls::Implicit ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://"))
                           + d.host.toUtf8() + ':' + QByteArray::number(d.port);
    const QByteArray from = '<' + d.mailFrom + '>';
    const QByteArray user = d.user.toUtf8();
    const QByteArray password = d.password.toUtf8();
    Upload upload{&d.message};
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &feed);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(d.message.size()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    if (d.timeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(d.timeoutMs));
    // CURLUSESSL_ALL makes the transfer fail when the server cannot upgrade to TLS, instead of
    // continuing in plain text. Implicit TLS needs no option here, as the smtps scheme selects it.
    if (d.tls == SmtpTls::StartTlsRequired)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, d.verifyPeer ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, d.verifyPeer ? 2L : 0L);
    if (!d.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const CURLcode rc = curl_easy_perform(curl);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
    // The time stays 0 when the host is not found or refuses the connection. It is set once TCP is
    // up, so a later TLS or login failure still counts as connected. It must be read before the
    // handle is cleaned up.
    const bool connected = connectTime > 0;
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    // The error buffer holds the more detailed text but can be empty, in which case the general
    // text for the code is used.
    if (rc != CURLE_OK)
        throw SmtpError(QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc)), connected);
}

} // namespace yrk::services::mail
