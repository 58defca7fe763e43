/*
 * Talks FTP through libcurl and lets the program swap the transport behind one access point.
 * ftpTransport hands out the installed transport or the built-in curl one, whose connect makes a
 * session that logs in at once. Every session call then has the same shape: reset the options, set
 * those of this call, and let perform build the address, run the transfer and turn a failure into
 * FtpError. The session's calls share one curl handle and one error buffer, so a session serves
 * one call at a time.
 */
#include "ftptransport.h"

#include <curl/curl.h>

#include <QUrl>
#include <mutex>

namespace yrk::services::ftp {

// The base class gets the UTF-8 bytes for what(); the QString is kept beside it so that message()
// needs no conversion back.
FtpError::FtpError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

// curl calls this once per block received, so it must append. Returning anything but the full
// block size would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * n));
    return size * n;
}

// The bytes of an upload and how many were already handed over. The data is borrowed and must
// outlive the transfer.
struct Upload {
    const QByteArray* data;
    qsizetype at = 0;
};

// Hands curl the next block, at most as much as its buffer holds. With 10 bytes and a buffer of 4
// the calls give 4, 4 and 2; a further call gives 0, which curl reads as the end of the data.
size_t feed(char* buffer, size_t size, size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype take = std::min<qsizetype>(qsizetype(size * n), u->data->size() - u->at);
    memcpy(buffer, u->data->constData() + u->at, size_t(take));
    u->at += take;
    return size_t(take);
}

class CurlSession : public FtpSession {
public:
    explicit CurlSession(const FtpSettings& s) : m_settings(s)
    {
        // curl's global set-up must come before the first handle and run once per process, even
        // when sessions are opened from several threads.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_curl = curl_easy_init();
        if (!m_curl)
            throw FtpError(QStringLiteral("Nu se poate initializa conexiunea FTP"));
        // Log in and stay in the root: a server that refuses is known now.
        reset();
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        perform(QStringLiteral("/"));
    }

    ~CurlSession() override { curl_easy_cleanup(m_curl); }

    QStringList list(const QString& folder) override
    {
        QByteArray out;
        reset();
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &out);
        // The closing slash makes curl list the folder; without it the path would be fetched as a
        // file.
        perform(folder.endsWith(u'/') ? folder : folder + u'/');
        QStringList names;
        for (const QByteArray& line : out.split('\n')) {
            QByteArray name = line;
            if (name.endsWith('\r'))
                name.chop(1);
            if (name.isEmpty())
                continue;
            // Some servers list names with the folder in front.
            const QString n = QString::fromUtf8(name);
            // "/TLOGXML/a.xml" becomes "a.xml". A name without a slash gives index -1, so the cut
            // starts at 0 and keeps it whole.
            names << n.mid(n.lastIndexOf(u'/') + 1);
        }
        return names;
    }

    QByteArray get(const QString& path) override
    {
        QByteArray out;
        reset();
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &out);
        perform(path);
        return out;
    }

    // curl has no rename of its own, so the two raw commands ride on a request for the root that
    // transfers nothing. RNTO must follow RNFR directly. The paths go out as plain text, not
    // percent-encoded as in perform.
    void rename(const QString& from, const QString& to) override
    {
        const QByteArray rnfr = "RNFR " + from.toUtf8();
        const QByteArray rnto = "RNTO " + to.toUtf8();
        curl_slist* cmds = curl_slist_append(nullptr, rnfr.constData());
        cmds = curl_slist_append(cmds, rnto.constData());
        reset();
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, cmds);
        try {
            perform(QStringLiteral("/"));
        } catch (...) {
            // curl keeps only a pointer to the command list, so the option is cleared before the
            // list is freed, on this path as on the normal one.
            curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
            curl_slist_free_all(cmds);
            throw;
        }
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(cmds);
    }

    void put(const QString& path, const QByteArray& data) override
    {
        // Lives on the stack, which is enough because perform returns only when the transfer is
        // over.
        Upload u{&data};
        reset();
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &feed);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, &u);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
        perform(path);
    }

private:
    // Every call starts from the same options, so that one call's settings
    // never leak into the next; the connection itself is kept.
    void reset()
    {
        // Clears the options but not the open connection. The login, the error buffer and the
        // timeouts are lost too, so they are set again below, and a call must set its own options
        // after this, not before.
        curl_easy_reset(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_settings.user.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        curl_easy_setopt(m_curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curl_easy_setopt(m_curl, CURLOPT_FTP_USE_EPSV, 0L);
        curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_PROXY, "");
        curl_easy_setopt(m_curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
        if (m_settings.timeoutMs > 0) {
            curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_settings.timeoutMs));
            // This option takes whole seconds, so the value is rounded up: 1500 ms gives 2, and
            // 500 ms gives 1 rather than 0. A timeoutMs of 0 or less skips all three limits and
            // leaves curl's defaults.
            curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((m_settings.timeoutMs + 999) / 1000));
            curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, long(m_settings.timeoutMs));
        }
    }

    // Runs the prepared transfer on the given path. "server:2121" is split at the last colon into
    // host and port; without a colon the port is left to the FTP default. Going through QUrl
    // encodes the path, so that a space becomes %20.
    void perform(const QString& path)
    {
        QUrl url;
        url.setScheme(QStringLiteral("ftp"));
        const QString host = m_settings.host.trimmed();
        const qsizetype colon = host.lastIndexOf(u':');
        url.setHost(colon >= 0 ? host.left(colon) : host);
        if (colon >= 0) {
            // A port the settings name but no server can have is refused,
            // not replaced by the standard one.
            bool portOk = false;
            const int port = host.mid(colon + 1).toInt(&portOk);
            if (!portOk || port < 1 || port > 65535) {
                throw FtpError(QStringLiteral("Portul \"%1\" din adresa serverului FTP \"%2\" nu este un numar intre "
                                              "1 si 65535.")
                                   .arg(host.mid(colon + 1), host));
            }
            url.setPort(port);
        }
        url.setPath(path);
        const QByteArray u = url.toEncoded();
        curl_easy_setopt(m_curl, CURLOPT_URL, u.constData());
        // The buffer is shared by all calls, so an earlier message is wiped first. If it is still
        // empty after a failure, curl's general text for the code is used.
        m_error[0] = 0;
        const CURLcode rc = curl_easy_perform(m_curl);
        if (rc != CURLE_OK) {
            const QString detail = QString::fromUtf8(m_error[0] ? m_error : curl_easy_strerror(rc));
            throw FtpError(detail);
        }
    }

    FtpSettings m_settings;
    CURL* m_curl = nullptr;
    char m_error[CURL_ERROR_SIZE] = {};
};

// Holds the replacement transport, null until one is set. The reference lets setFtpTransport
// assign to the same pointer that ftpTransport reads.
std::shared_ptr<FtpTransport>& installed()
{
    static std::shared_ptr<FtpTransport> t;
    return t;
}

} // namespace

std::unique_ptr<FtpSession> CurlFtpTransport::connect(const FtpSettings& settings)
{
    return std::make_unique<CurlSession>(settings);
}

// The choice is made on each call. Do not keep the reference across setFtpTransport, which may
// release the last owner of the replaced transport.
FtpTransport& ftpTransport()
{
    static CurlFtpTransport curl;
    if (installed())
        return *installed();
    return curl;
}

void setFtpTransport(std::shared_ptr<FtpTransport> transport)
{
    installed() = std::move(transport);
}

} // namespace yrk::services::ftp
