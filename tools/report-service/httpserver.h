#pragma once
// A minimal HTTP/1.1 server for the report service: one POST per connection
// (answered, then closed), to the service's path only.
//
// Requests are served side by side: the connections are read on the
// server's thread, and each complete request is handed to a pool of worker
// threads, so a request that waits on the database never delays another.
// What a connection may hold is bounded: the number of open connections, the
// bytes all of them have buffered, and the time a request may take to
// arrive. A connection past a bound is answered at once and closed; so is a
// request that is not plain HTTP/1.1 (bare line feeds, repeated or
// unreadable lengths, folded or nameless header lines).

#include "reportservice.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QThreadPool>

class QTcpSocket;
class QTimer;

namespace yrk::reportservice {

struct ServerLimits {
    int workers = 8;                           // requests served at the same time
    int maxConnections = 64;                   // open at once; the next is refused
    qint64 maxBuffered = 64LL * 1024 * 1024;   // bytes of requests held, all connections together
    int readTimeoutMs = 15000;                 // for a whole request to arrive
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    static inline const QString Path = QStringLiteral("/ZaruZovivaRivizod/YrkWebReportService");
    static constexpr qint64 MaxBody = 16 * 1024 * 1024;

    // `service` is not owned and must outlive the server.
    explicit HttpServer(const ReportService& service, ServerLimits limits = {}, QObject* parent = nullptr);
    // Waits for the requests under way: their answers go nowhere.
    ~HttpServer() override;

    bool listen(const QHostAddress& address, quint16 port); // 0: any free port
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    // Writes one line per request to stderr.
    void setLogging(bool on) { m_logging = on; }
    // Connections open now (read, waiting for their answer, or being written).
    int connectionCount() const { return int(m_connections.size()); }

private:
    struct Connection {
        QByteArray buffer;
        QTimer* readTimer = nullptr; // owned by the socket
        bool dispatched = false;
        bool continued = false; // "100 Continue" sent
    };

    void accept(QTcpSocket* socket);
    void onReadyRead(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, QByteArray body);
    void forget(QTcpSocket* socket);
    void reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders = {});
    void log(int status, const QString& summary, qint64 ms) const;

    const ReportService& m_service;
    ServerLimits m_limits;
    // Declared before the server, whose sockets forget themselves here as
    // they go.
    QHash<QTcpSocket*, Connection> m_connections;
    qint64 m_buffered = 0;
    bool m_logging = false;
    QThreadPool m_pool;
    QTcpServer m_server;
};

} // namespace yrk::reportservice
