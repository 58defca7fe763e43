#pragma once
// A minimal HTTP/1.1 server for the report service: one POST per connection
// (answered, then closed), to the service's path only.

#include "reportservice.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace yrk::reportservice {

class HttpServer : public QObject {
    Q_OBJECT
public:
    static inline const QString Path = QStringLiteral("/ZaruZovivaRivizod/YrkWebReportService");
    static constexpr qint64 MaxBody = 16 * 1024 * 1024;

    // `service` is not owned and must outlive the server.
    explicit HttpServer(ReportService& service, QObject* parent = nullptr);

    bool listen(const QHostAddress& address, quint16 port); // 0: any free port
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }
    // Writes one line per request to stderr.
    void setLogging(bool on) { m_logging = on; }

private:
    void onReadyRead(QTcpSocket* socket);
    void reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders = {});

    ReportService& m_service;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    bool m_logging = false;
};

} // namespace yrk::reportservice
