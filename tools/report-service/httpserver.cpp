#include "httpserver.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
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
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

QByteArray answerBytes(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += status == 200 || status == 500 ? QByteArray("Content-Type: text/xml; charset=utf-8\r\n")
                                           : QByteArray("Content-Type: text/plain; charset=utf-8\r\n");
    head += extraHeaders;
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
}

const QByteArray kBusy = "Serviciul de rapoarte este ocupat; incercati din nou.\n";

// A header name is a token: letters, digits and a few marks, nothing else.
bool isToken(const QByteArray& name)
{
    static const QByteArray marks = "!#$%&'*+-.^_`|~";
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && !marks.contains(c))
            return false;
    }
    return true;
}

// Whether every line of `head` ends in CR LF; a CR at the very end may be
// waiting for its LF.
bool plainLineEnds(const QByteArray& head)
{
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
            return false;
        if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] != '\n')
            return false;
    }
    return true;
}

struct Parsed {
    int status = 0; // an answer given at once; 0 when the request is good so far
    QByteArray text;
    QByteArray extraHeaders;
    qint64 length = -1;
    bool expectContinue = false;
};

Parsed refused(int status, const char* text, const QByteArray& extra = {})
{
    Parsed p;
    p.status = status;
    p.text = text;
    p.extraHeaders = extra;
    return p;
}

// The request line and headers, CR LF at the end of each line.
Parsed parseHead(const QByteArray& head, const QString& path)
{
    const QList<QByteArray> lines = head.split('\n');
    const auto line = [&](qsizetype i) { return lines[i].chopped(1); }; // without its CR
    const QList<QByteArray> requestLine = line(0).split(' ');
    if (requestLine.size() != 3 || requestLine[0].isEmpty() || requestLine[1].isEmpty()
        || (requestLine[2] != "HTTP/1.1" && requestLine[2] != "HTTP/1.0"))
        return refused(400, "Cerere HTTP nevalida.\n");
    Parsed p;
    bool chunked = false;
    bool host = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray l = line(i);
        if (l.isEmpty())
            continue; // the empty line that ends the head
        if (l.startsWith(' ') || l.startsWith('\t'))
            return refused(400, "Cerere HTTP nevalida: antet continuat pe alta linie.\n");
        const qsizetype colon = l.indexOf(':');
        const QByteArray name = colon > 0 ? l.left(colon).toLower() : QByteArray();
        if (!isToken(name))
            return refused(400, "Cerere HTTP nevalida: antet fara nume.\n");
        const QByteArray value = l.mid(colon + 1).trimmed();
        if (name == "content-length") {
            if (p.length >= 0)
                return refused(400, "Cerere HTTP nevalida: Content-Length repetat.\n");
            bool digits = !value.isEmpty() && value.size() <= 15;
            for (const char c : value)
                digits = digits && c >= '0' && c <= '9';
            if (!digits)
                return refused(400, "Content-Length nevalid.\n");
            p.length = value.toLongLong();
        } else if (name == "transfer-encoding") {
            chunked = true;
        } else if (name == "host") {
            if (host)
                return refused(400, "Cerere HTTP nevalida: Host repetat.\n");
            host = true;
        } else if (name == "expect" && value.toLower() == "100-continue") {
            p.expectContinue = true;
        }
    }
    // A length and a transfer coding together could be read two ways.
    if (chunked && p.length >= 0)
        return refused(400, "Cerere HTTP nevalida: Content-Length si Transfer-Encoding impreuna.\n");
    const QByteArray method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype query = target.indexOf('?');
    if (QString::fromUtf8(target.left(query < 0 ? target.size() : query)) != path)
        return refused(404, "Adresa nu este a serviciului de rapoarte.\n");
    if (method != "POST")
        return refused(405, "Serviciul primeste doar cereri POST.\n", "Allow: POST\r\n");
    if (p.length < 0 || chunked)
        return refused(411, "Cererea trebuie sa aiba Content-Length.\n");
    if (p.length > HttpServer::MaxBody)
        return refused(413, "Cererea este prea mare.\n");
    return p;
}

} // namespace

HttpServer::HttpServer(const ReportService& service, ServerLimits limits, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_limits(limits)
{
    m_pool.setMaxThreadCount(std::max(1, m_limits.workers));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            accept(socket);
    });
}

HttpServer::~HttpServer()
{
    m_server.close();
    m_pool.waitForDone();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    // The cap is ours: the connections past it are answered, not left queued.
    m_server.setMaxPendingConnections(std::max(30, m_limits.maxConnections));
    return m_server.listen(address, port);
}

void HttpServer::accept(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (m_connections.size() >= m_limits.maxConnections) {
        log(503, QStringLiteral("conexiune refuzata: prea multe conexiuni deschise"), 0);
        socket->write(answerBytes(503, kBusy));
        socket->disconnectFromHost();
        QTimer::singleShot(m_limits.readTimeoutMs, socket, [socket] { socket->abort(); });
        return;
    }
    Connection& c = m_connections[socket];
    c.readTimer = new QTimer(socket);
    c.readTimer->setSingleShot(true);
    // A request that has not arrived whole in time is answered and closed;
    // an answer the caller does not take in the same time is dropped.
    connect(c.readTimer, &QTimer::timeout, this, [this, socket] {
        const auto it = m_connections.constFind(socket);
        if (it == m_connections.cend())
            return;
        if (it->dispatched) {
            socket->abort();
        } else {
            log(408, QStringLiteral("cererea nu a sosit intreaga la timp"), m_limits.readTimeoutMs);
            reply(socket, 408, "Cererea nu a sosit intreaga la timp.\n");
        }
    });
    c.readTimer->start(m_limits.readTimeoutMs);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
}

void HttpServer::forget(QTcpSocket* socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    m_buffered -= it->buffer.size();
    m_connections.erase(it);
}

void HttpServer::reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders)
{
    // Nothing more is read from this connection.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const auto it = m_connections.find(socket);
    if (it != m_connections.end()) {
        it->dispatched = true;
        m_buffered -= it->buffer.size();
        it->buffer.clear();
        it->readTimer->start(m_limits.readTimeoutMs);
    }
    socket->write(answerBytes(status, body, extraHeaders));
    socket->disconnectFromHost();
}

void HttpServer::onReadyRead(QTcpSocket* socket)
{
    const auto it = m_connections.find(socket);
    if (it == m_connections.end() || it->dispatched)
        return;
    const QByteArray chunk = socket->readAll();
    if (m_buffered + chunk.size() > m_limits.maxBuffered) {
        log(503, QStringLiteral("cerere refuzata: prea multi octeti in asteptare"), 0);
        reply(socket, 503, kBusy);
        return;
    }
    QByteArray& buffer = it->buffer;
    buffer += chunk;
    m_buffered += chunk.size();

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (!plainLineEnds(headEnd < 0 ? buffer.left(kMaxHead + 1) : buffer.left(headEnd + 4))) {
        reply(socket, 400, "Cerere HTTP nevalida: liniile se termina cu CR LF.\n");
        return;
    }
    if (headEnd < 0) {
        if (buffer.size() > kMaxHead)
            reply(socket, 431, "Antetul cererii este prea mare.\n");
        return;
    }
    if (headEnd > kMaxHead) {
        reply(socket, 431, "Antetul cererii este prea mare.\n");
        return;
    }
    const Parsed p = parseHead(buffer.left(headEnd + 2), Path);
    if (p.status != 0) {
        reply(socket, p.status, p.text, p.extraHeaders);
        return;
    }
    if (buffer.size() < headEnd + 4 + p.length) {
        if (p.expectContinue && !it->continued) {
            it->continued = true;
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;
    }
    dispatch(socket, buffer.mid(headEnd + 4, p.length));
}

void HttpServer::dispatch(QTcpSocket* socket, QByteArray body)
{
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    Connection& c = m_connections[socket];
    c.dispatched = true;
    c.readTimer->stop();

    struct Done {
        ServiceAnswer answer;
        qint64 ms = 0;
    };
    const ReportService* service = &m_service;
    auto* watcher = new QFutureWatcher<Done>(this);
    const QPointer<QTcpSocket> caller(socket);
    connect(watcher, &QFutureWatcher<Done>::finished, this, [this, watcher, caller] {
        const Done done = watcher->result();
        watcher->deleteLater();
        log(done.answer.status, done.answer.summary, done.ms);
        // The caller may have gone meanwhile.
        if (caller && caller->state() == QAbstractSocket::ConnectedState)
            reply(caller, done.answer.status, done.answer.body);
    });
    watcher->setFuture(QtConcurrent::run(&m_pool, [service, body = std::move(body)] {
        QElapsedTimer clock;
        clock.start();
        Done done;
        done.answer = service->handle(body);
        done.ms = clock.elapsed();
        return done;
    }));
}

void HttpServer::log(int status, const QString& summary, qint64 ms) const
{
    if (!m_logging)
        return;
    std::fprintf(stderr, "%s %d %s (%lld ms)\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                 status, qPrintable(summary), static_cast<long long>(ms));
    std::fflush(stderr);
}

} // namespace yrk::reportservice
