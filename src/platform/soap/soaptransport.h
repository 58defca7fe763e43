#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "platform/soap/envelope.h"

namespace yrk::soap {

// Carries one SOAP request over HTTP and brings back the answer. Clients take
// a transport so that tests can replace the network: they assert the exact
// bytes a client sends and feed it canned answers.
class SoapTransport {
public:
    virtual ~SoapTransport() = default;

    // Posts `envelope` to `url` (query included) with the SOAP action (SOAP
    // 1.1: the SOAPAction header; SOAP 1.2: the "action" parameter of the
    // content type) and waits at most `timeoutMs` for the whole answer (0 or less: no
    // limit). Returns the answer's body for a success status, and for status
    // 500 or 400 when it carries XML (the statuses faults come with). Throws
    // TransportError when the address is incomplete, the server cannot be
    // reached, the time runs out, or any other status comes back. Its
    // message is for the clerk: the plain-text sentence the server wrote
    // with an error status, else one of the program's own, never the
    // address, the status's reason phrase or the network's own words. A
    // request is sent once: a connection closed before the answer ends the
    // call. The wait is told to the server (X-Client-Timeout-Ms).
    virtual QByteArray post(const QUrl& url, const QString& soapAction, const QByteArray& envelope, int timeoutMs,
                            SoapVersion version = SoapVersion::Soap11) = 0;
};

// Lets the user end the calls made while it exists (the innermost one
// counts). Whoever creates it shows the wait, modally, with a button that
// calls cancel(): HttpSoapTransport's calls then wait with the user's input
// let through to that box, and a cancelled call ends at once, raising
// TransportError Cancelled. UI thread only.
class Cancellation {
public:
    Cancellation();
    ~Cancellation();
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    void cancel();
    bool isCancelled() const { return m_cancelled; }
    static Cancellation* current(); // nullptr when there is none

    // For the transport: what ends the call under way (empty: none).
    void onCancel(std::function<void()> end) { m_end = std::move(end); }

private:
    Cancellation* m_outer;
    bool m_cancelled = false;
    std::function<void()> m_end;
};

// The real transport: HTTP (or HTTPS, certificates verified) through
// QNetworkAccessManager, run to completion in a local event loop, so the
// caller blocks as a synchronous call would while the windows still repaint.
// The loop leaves out user input, except under a Cancellation, whose box
// takes it. Each call starts afresh; no setting of one call carries over to
// the next. UI thread only.
class HttpSoapTransport : public SoapTransport {
public:
    QByteArray post(const QUrl& url, const QString& soapAction, const QByteArray& envelope, int timeoutMs,
                    SoapVersion version = SoapVersion::Soap11) override;
};

// The installed transport (HttpSoapTransport unless one was installed), which
// clients use when they were not given their own. Installing nullptr brings
// the default back. UI thread only.
SoapTransport& transport();
std::shared_ptr<SoapTransport> installedTransport();
void setTransport(std::shared_ptr<SoapTransport> transport);

} // namespace yrk::soap
