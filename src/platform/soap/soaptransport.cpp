#include "platform/soap/soaptransport.h"

#include "platform/soap/soaperror.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace yrk::soap {

namespace {

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A fault comes with 500 (SOAP 1.1, and SOAP 1.2 for the receiver's
// faults) or 400 (SOAP 1.2, the sender's faults), in an XML body; an HTML
// page with the same status is the web server's own error, not a fault.
bool carriesFault(int status, const QString& contentType, const QByteArray& body)
{
    if (status != 500 && status != 400)
        return false;
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (contentType.contains(QLatin1String("html"), Qt::CaseInsensitive))
        return false;
    if (contentType.contains(QLatin1String("xml"), Qt::CaseInsensitive))
        return true;
    return contentType.isEmpty() && trimmed.startsWith('<') && body.contains("Envelope");
}

QString addressText(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

std::shared_ptr<SoapTransport>& installedSlot()
{
    static std::shared_ptr<SoapTransport> slot;
    return slot;
}

Cancellation*& innermost()
{
    static Cancellation* current = nullptr;
    return current;
}

const QString kCancelled = QStringLiteral("Apelul serviciului web a fost anulat.");

} // namespace

Cancellation::Cancellation()
    : m_outer(innermost())
{
    innermost() = this;
}

Cancellation::~Cancellation()
{
    innermost() = m_outer;
}

void Cancellation::cancel()
{
    m_cancelled = true;
    if (m_end)
        m_end();
}

Cancellation* Cancellation::current()
{
    return innermost();
}

QByteArray HttpSoapTransport::post(const QUrl& url, const QString& soapAction, const QByteArray& envelope,
                                   int timeoutMs, SoapVersion version)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw TransportError(TransportError::NotConfigured,
                             QStringLiteral("Adresa serviciului web nu este completa: \"%1\".").arg(url.toString()));
    }

    Cancellation* cancellation = Cancellation::current();
    if (cancellation && cancellation->isCancelled())
        throw TransportError(TransportError::Cancelled, kCancelled);

    QNetworkAccessManager manager;
    // A proxy taken from the environment must not swallow calls to a
    // service on this very machine.
    if (isLoopback(url.host()))
        manager.setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, EnvelopeWriter::contentType(version, soapAction));
    if (version == SoapVersion::Soap11)
        request.setRawHeader(QByteArrayLiteral("SOAPAction"), '"' + soapAction.toUtf8() + '"');
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirected POST would lose its body or change method: report it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QPointer<QNetworkReply> reply = manager.post(request, envelope);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (reply)
            reply->abort();
        loop.quit();
    });
    bool cancelled = false;
    if (cancellation) {
        cancellation->onCancel([&] {
            cancelled = true;
            if (reply)
                reply->abort();
            loop.quit();
        });
    }
    if (timeoutMs > 0)
        timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(cancellation ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (cancellation)
        cancellation->onCancel({});

    std::unique_ptr<QNetworkReply> owned(reply.data());
    if (cancelled)
        throw TransportError(TransportError::Cancelled, kCancelled);
    if (timedOut) {
        const int seconds = (timeoutMs + 999) / 1000;
        throw TransportError(TransportError::Timeout,
                             QStringLiteral("Serviciul web %1 nu a raspuns in %2 secunde.")
                                 .arg(addressText(url))
                                 .arg(seconds));
    }
    const int status = owned->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = owned->readAll();
    if (status == 0) {
        throw TransportError(TransportError::Unreachable,
                             QStringLiteral("Serviciul web %1 nu poate fi contactat: %2.")
                                 .arg(addressText(url), owned->errorString()));
    }
    if (status >= 200 && status < 300)
        return body;
    const QString contentType = owned->header(QNetworkRequest::ContentTypeHeader).toString();
    if (carriesFault(status, contentType, body))
        return body;
    const QString reason = owned->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    throw TransportError(TransportError::HttpStatus,
                         QStringLiteral("Serviciul web %1 a raspuns cu eroarea HTTP %2%3.")
                             .arg(addressText(url))
                             .arg(status)
                             .arg(reason.isEmpty() ? QString() : u' ' + reason),
                         status);
}

SoapTransport& transport()
{
    return *installedTransport();
}

std::shared_ptr<SoapTransport> installedTransport()
{
    auto& slot = installedSlot();
    if (!slot)
        slot = std::make_shared<HttpSoapTransport>();
    return slot;
}

void setTransport(std::shared_ptr<SoapTransport> transport)
{
    installedSlot() = std::move(transport);
}

} // namespace yrk::soap
