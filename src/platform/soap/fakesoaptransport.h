#pragma once
#include "platform/soap/soaperror.h"
#include "platform/soap/soaptransport.h"

#include <QList>
#include <QQueue>
#include <functional>
#include <variant>

namespace yrk::soap {

// A transport for tests: records every request and answers from a script.
// A request with nothing scripted fails with a TransportError that says so.
class FakeSoapTransport : public SoapTransport {
public:
    struct Request {
        QUrl url;
        QString soapAction;
        QByteArray envelope;
        int timeoutMs = 0;
        SoapVersion version = SoapVersion::Soap11;
    };

    QByteArray post(const QUrl& url, const QString& soapAction, const QByteArray& envelope, int timeoutMs,
                    SoapVersion version = SoapVersion::Soap11) override;

    // Scripted outcomes, used in order.
    void answer(const QByteArray& body) { m_script.enqueue(body); }
    void fail(const TransportError& error) { m_script.enqueue(error); }

    const QList<Request>& requests() const { return m_requests; }
    const Request& lastRequest() const { return m_requests.last(); }
    int pending() const { return int(m_script.size()); }
    void clear()
    {
        m_requests.clear();
        m_script.clear();
    }

private:
    QList<Request> m_requests;
    QQueue<std::variant<QByteArray, TransportError>> m_script;
};

} // namespace yrk::soap
