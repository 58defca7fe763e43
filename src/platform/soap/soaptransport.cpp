#include "platform/soap/soaptransport.h"

#include "platform/soap/soaperror.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <cstring>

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

// The text a web server wrote for people with an error status: plain text,
// short, one sentence or a few; anything else (a page, XML, binary) is not.
QString textForPeople(const QString& contentType, const QByteArray& body)
{
    const QString type = contentType.section(u';', 0, 0).trimmed();
    if (type.compare(QLatin1String("text/plain"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 1000 || trimmed.startsWith('<'))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(trimmed);
    if (utf8.hasError())
        return {};
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && !c.isSpace())
            return {};
    }
    return text.simplified();
}

// What the clerk reads when no answer came: the network's own words (and
// the address) are not for him.
QString noAnswerText(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return QStringLiteral("Serviciul web a inchis legatura fara sa raspunda; cererea nu a fost trimisa din nou. "
                              "Incercati din nou peste putin timp.");
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Serviciul web nu poate fi contactat: nu este pornit sau adresa lui nu este corecta.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Legatura securizata cu serviciul web nu a putut fi stabilita (certificatul lui nu este "
                              "acceptat).");
    default:
        return QStringLiteral("Legatura cu serviciul web s-a intrerupt inainte de raspuns.");
    }
}

// The envelope, read once: a connection that closes before its answer
// fails the call instead of being sent again unseen.
class SendOnce : public QIODevice {
public:
    explicit SendOnce(QByteArray bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min(max, qint64(m_bytes.size()) - m_at);
        memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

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

Cancellation::Cancellation() : m_outer(innermost())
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
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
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
    // How long this call waits: a service that reads it ends its work within.
    if (timeoutMs > 0)
        request.setRawHeader(QByteArrayLiteral("X-Client-Timeout-Ms"), QByteArray::number(timeoutMs));
    // Sent as it is read, never kept for a second sending.
    request.setHeader(QNetworkRequest::ContentLengthHeader, envelope.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* body = new SendOnce(envelope, &manager);

    QPointer<QNetworkReply> reply = manager.post(request, body);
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
                             QStringLiteral("Serviciul web nu a raspuns in %1 secunde.").arg(seconds));
    }
    const int status = owned->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = owned->readAll();
    if (status == 0)
        throw TransportError(TransportError::Unreachable, noAnswerText(owned->error()));
    if (status >= 200 && status < 300)
        return answer;
    const QString contentType = owned->header(QNetworkRequest::ContentTypeHeader).toString();
    if (carriesFault(status, contentType, answer))
        return answer;
    // The service's own sentence, when it wrote one for people; else the
    // status alone, never the server's English reason.
    const QString text = textForPeople(contentType, answer);
    throw TransportError(
        TransportError::HttpStatus,
        text.isEmpty() ? QStringLiteral("Serviciul web a raspuns cu o eroare (cod HTTP %1).").arg(status) : text,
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
