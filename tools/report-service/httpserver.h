#pragma once
// A minimal HTTP/1.1 server for the report service: one POST per connection
// (answered, then closed), to the service's path only.
//
// Requests are served side by side: the connections are read on the
// server's thread, and each complete request waits in a bounded queue for
// one of a fixed number of worker threads, so a request that waits on the
// database never delays another. What a connection may hold is bounded: the
// number of open connections (counted until the connection is really done,
// its request's work included), the bytes all of them have buffered, and the
// time a request may take to arrive. A connection past a bound is answered
// at once and closed; so is a request that is not plain HTTP/1.1 (bare line
// feeds, repeated or unreadable lengths, folded or nameless header lines).
//
// The queue is fair to its callers: one address may hold only part of it,
// and a worker takes the oldest request of the address that has the fewest
// under way. A request whose caller closed the connection before a worker
// took it is dropped unrun; one being served has its statement cancelled. Failed logins slow the next tries: after a
// few failures in a row by one issuer, or from one address, each further try of it waits a delay that doubles with each
// failure (up to a bound), and tries of it are taken one at a time; a success ends the delay. The tries one address may
// have waiting out a delay are few: the next is refused at once, so that waiting tries never hold the connections of
// others.

#include "reportservice.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

namespace yrk::reportservice {

struct ServerLimits {
    int workers = 8;                         // requests served at the same time
    int maxConnections = 64;                 // open at once; the next is refused
    qint64 maxBuffered = 64LL * 1024 * 1024; // bytes of requests held, all connections together
    int readTimeoutMs = 15000;               // for a whole request to arrive
    int maxQueued = 48;                      // requests waiting for a worker; the next is refused
    int maxQueuedPerAddress = 24;            // of them from one address
    int maxDelayedPerAddress = 4;            // tries of one address waiting out a login delay
    // Failed logins: failures in a row allowed without delay, by one issuer
    // and from one address; the first delay after them, doubled with each
    // further failure up to the longest. An address's longest delay is
    // shorter: the clerks of this very machine share one address with
    // whoever guesses from it.
    int freeFailuresPerIssuer = 3;
    int freeFailuresPerAddress = 10;
    int loginDelayMs = 250;
    int loginDelayMaxMs = 8000;
    int addressDelayMaxMs = 1000;
};

// The delay of failed logins, by issuer and by address. Server thread only.
class LoginDelays {
public:
    explicit LoginDelays(const ServerLimits& limits);
    // How long a try of `issuer` from `address` must still wait (0: none):
    // a try that comes now waits at least the whole delay of its failures,
    // one already waiting until no other try of its keys is due.
    qint64 waitFor(const QString& issuer, const QString& address, bool comesNow) const;
    // A try is taken: a key under delay takes no other try before its delay
    // passes again.
    void taken(const QString& issuer, const QString& address);
    void failed(const QString& issuer, const QString& address);
    void succeeded(const QString& issuer, const QString& address);
    // The delay after `failures` failures in a row, `free` of them allowed,
    // at most `longest`.
    qint64 delayAfter(int failures, int free, int longest) const;

private:
    struct Record {
        int failures = 0;
        qint64 notBefore = 0; // on m_clock
        qint64 lastFailure = 0;
    };
    // The delay of an issuer's, of an address's failures, by its limits.
    qint64 issuerDelay(int failures) const;
    qint64 addressDelay(int failures) const;
    void prune();
    const ServerLimits& m_limits;
    QElapsedTimer m_clock;
    QHash<QString, Record> m_issuers;
    QHash<QString, Record> m_addresses;
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    static inline const QString Path = QStringLiteral("/ZaruZovivaRivizod/YrkWebReportService");
    static constexpr qint64 MaxBody = 16 * 1024 * 1024;
    // The header in which a caller says how long it waits for the answer,
    // in milliseconds; the service's statements end within it.
    static inline const QByteArray WaitHeader = QByteArrayLiteral("x-client-timeout-ms");
    static inline const QByteArray BusyText =
        QByteArrayLiteral("Serviciul de rapoarte este ocupat; incercati din nou.\n");

    // `service` is not owned and must outlive the server.
    explicit HttpServer(const ReportService& service, ServerLimits limits = {}, QObject* parent = nullptr);
    // Stops the requests under way and waits for them: their answers go
    // nowhere.
    ~HttpServer() override;

    bool listen(const QHostAddress& address, quint16 port); // 0: any free port
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    // Writes one line per request to stderr.
    void setLogging(bool on);
    // Hands each log line (without its line end) to `sink` instead.
    void setLogSink(std::function<void(const QString&)> sink) { m_sink = std::move(sink); }
    // Connections open now (read, waiting for a worker or their delay, being
    // served even if their caller has gone, or being answered).
    int connectionCount() const { return int(m_connections.size()); }

private:
    enum class Stage { Reading, Delayed, Queued, Running, Answering };
    struct Connection {
        QPointer<QTcpSocket> socket;
        QString address;
        QByteArray buffer;
        QTimer* readTimer = nullptr; // owned by the socket
        Stage stage = Stage::Reading;
        bool continued = false; // "100 Continue" sent
        QByteArray body;
        QString issuer;
        qint64 callerWaitMs = 0;
        bool held = false;                     // waiting out a login delay
        std::shared_ptr<RequestCancel> cancel; // while a worker serves it
        QElapsedTimer arrived;                 // since the request came whole
    };

    void accept(QTcpSocket* socket);
    void onReadyRead(quint64 id);
    void onGone(quint64 id);
    void requestComplete(quint64 id, QByteArray body, qint64 callerWaitMs);
    void admit(quint64 id);
    void pump();
    void run(quint64 id);
    void finished(quint64 id, const ServiceAnswer& answer, qint64 ms);
    void dropUnrun(quint64 id, const QString& why);
    void unqueue(quint64 id);
    void reply(quint64 id, int status, const QByteArray& body, const QByteArray& extraHeaders = {});
    void log(int status, const QString& summary, qint64 ms) const;
    void logLine(const QString& line) const;

    const ReportService& m_service;
    ServerLimits m_limits;
    LoginDelays m_delays;
    QHash<quint64, Connection> m_connections;
    quint64 m_nextId = 1;
    std::deque<quint64> m_queue;     // in the order the requests came
    QHash<QString, int> m_queuedBy;  // per address
    QHash<QString, int> m_runningBy; // per address
    int m_running = 0;
    qint64 m_buffered = 0;
    std::function<void(const QString&)> m_sink;
    QThreadPool m_pool;
    QTcpServer m_server;
};

} // namespace yrk::reportservice
