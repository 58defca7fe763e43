/*
 * Each post logs its request, then takes one outcome off the queue that answer() and fail() fill,
 * and returns or throws it.
 */
#include "platform/soap/fakesoaptransport.h"

namespace yrk::soap {

QByteArray FakeSoapTransport::post(const QUrl& url, const QString& soapAction, const QByteArray& envelope,
                                   int timeoutMs, SoapVersion version)
{
    // Logged before the script is consulted, so a call that throws still appears in requests().
    m_requests.append(Request{url, soapAction, envelope, timeoutMs, version});
    if (m_script.isEmpty()) {
        throw TransportError(
            TransportError::Unreachable,
            QStringLiteral("FakeSoapTransport: niciun raspuns pregatit pentru %1.").arg(url.toString()));
    }
    auto next = m_script.dequeue();
    if (auto* error = std::get_if<TransportError>(&next))
        throw *error;
    return std::get<QByteArray>(next);
}

} // namespace yrk::soap
