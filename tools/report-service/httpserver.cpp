#include "httpserver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <cstdio>

namespace yrk::reportservice {

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Error";
    }
}

} // namespace

HttpServer::HttpServer(ReportService& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_buffers.insert(socket, QByteArray());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void HttpServer::reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += status == 200 || status == 500 ? QByteArray("Content-Type: text/xml; charset=utf-8\r\n")
                                           : QByteArray("Content-Type: text/plain; charset=utf-8\r\n");
    head += extraHeaders;
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head + body);
    socket->disconnectFromHost();
    m_buffers.remove(socket);
    // Nothing more is read from this connection.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
}

void HttpServer::onReadyRead(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buffer.size() > kMaxHead)
            reply(socket, 431, "Antetul cererii este prea mare.\n");
        return;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        reply(socket, 400, "Cerere HTTP nevalida.\n");
        return;
    }
    qint64 length = -1;
    bool chunked = false;
    bool expectContinue = false;
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            length = value.toLongLong(&ok);
            if (!ok || length < 0) {
                reply(socket, 400, "Content-Length nevalid.\n");
                return;
            }
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            chunked = true;
        } else if (name == "expect" && value.toLower() == "100-continue") {
            expectContinue = true;
        }
    }
    const QByteArray method = requestLine[0];
    const QByteArray target = requestLine[1];
    const QString path = QString::fromUtf8(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    if (path != Path) {
        reply(socket, 404, "Adresa nu este a serviciului de rapoarte.\n");
        return;
    }
    if (method != "POST") {
        reply(socket, 405, "Serviciul primeste doar cereri POST.\n", "Allow: POST\r\n");
        return;
    }
    if (length < 0 || chunked) {
        reply(socket, 411, "Cererea trebuie sa aiba Content-Length.\n");
        return;
    }
    if (length > MaxBody) {
        reply(socket, 413, "Cererea este prea mare.\n");
        return;
    }
    if (buffer.size() < headEnd + 4 + length) {
        if (expectContinue && buffer.size() == headEnd + 4) {
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            expectContinue = false;
        }
        return;
    }
    const QByteArray body = buffer.mid(headEnd + 4, length);
    QElapsedTimer clock;
    clock.start();
    const ServiceAnswer answer = m_service.handle(body);
    if (m_logging) {
        std::fprintf(stderr, "%s %d %s (%lld ms)\n",
                     qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), answer.status,
                     qPrintable(m_service.lastSummary()), static_cast<long long>(clock.elapsed()));
        std::fflush(stderr);
    }
    reply(socket, answer.status, answer.body);
}

} // namespace yrk::reportservice
