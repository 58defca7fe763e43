/*
 * Takes each connection through a fixed path on the server's thread: accept(), onReadyRead() until
 * the request is whole, requestComplete(), admit() for the login delay and the queue bounds,
 * pump() and run() to hand it to a worker, then finished() and reply(). The entry in
 * m_connections, found by id, carries the request's state, and its stage decides what a timeout, a
 * close or a late timer may still do to it. Workers get only what run() passes them and post their
 * result back to the server's thread, so the maps, counters and LoginDelays need no lock.
 */
#include "httpserver.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace yrk::reportservice {

namespace {

// Bounds the request head and, once a request is whole, what its socket may go on buffering.
constexpr qsizetype kMaxHead = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// Builds the whole answer, head and body. `extraHeaders` must bring its own CR LF after each line,
// as "Allow: POST\r\n" does, because it is pasted in unchanged.
QByteArray answerBytes(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += status == 200 || status == 500 ? QByteArray("Content-Type: text/xml; charset=utf-8\r\n")
                                           : QByteArray("Content-Type: text/plain; charset=utf-8\r\n");
    head += extraHeaders;
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
}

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
        // parseHead() splits at LF and cuts one byte off each line as its CR, so a line ended by
        // LF alone would lose its last character there.
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
            return false;
        if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] != '\n')
            return false;
    }
    return true;
}

// A length of -1 means that no Content-Length was seen, which keeps a missing header apart from a
// length of 0 and lets parseHead() notice a repeated one.
struct Parsed {
    int status = 0; // an answer given at once; 0 when the request is good so far
    QByteArray text;
    QByteArray extraHeaders;
    qint64 length = -1;
    qint64 callerWaitMs = 0; // 0: not said
    bool expectContinue = false;
};

// The status must not be 0: onReadyRead() takes 0 to mean that the head is good.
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
    // Splitting at single spaces makes the check strict: two spaces in a row give an empty fourth
    // part, and the request is refused.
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
        // A line without a colon, or starting with one, gets an empty name and fails isToken(). So
        // does "Host : x", whose name keeps the space before the colon.
        const qsizetype colon = l.indexOf(':');
        const QByteArray name = colon > 0 ? l.left(colon).toLower() : QByteArray();
        if (!isToken(name))
            return refused(400, "Cerere HTTP nevalida: antet fara nume.\n");
        const QByteArray value = l.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // A second length is refused even if it repeats the same number.
            if (p.length >= 0)
                return refused(400, "Cerere HTTP nevalida: Content-Length repetat.\n");
            // Fifteen digits always fit a qint64, so the conversion below cannot overflow.
            // Checking each character also refuses "+5" and "-1", which toLongLong() would take.
            bool digits = !value.isEmpty() && value.size() <= 15;
            for (const char c : value)
                digits = digits && c >= '0' && c <= '9';
            if (!digits)
                return refused(400, "Content-Length nevalid.\n");
            p.length = value.toLongLong();
        } else if (name == "transfer-encoding") {
            // Any transfer coding sets this, whatever its value; a request with one ends below in
            // 400 or 411, as only bodies of a stated length are read.
            chunked = true;
        } else if (name == "host") {
            if (host)
                return refused(400, "Cerere HTTP nevalida: Host repetat.\n");
            host = true;
        } else if (name == HttpServer::WaitHeader) {
            // A wait that is unreadable, zero or negative is ignored rather than refused:
            // callerWaitMs stays 0, as if the header had not been sent.
            bool ok = false;
            const qint64 ms = value.toLongLong(&ok);
            if (ok && ms > 0)
                p.callerWaitMs = ms;
        } else if (name == "expect" && value.toLower() == "100-continue") {
            p.expectContinue = true;
        }
    }
    // A length and a transfer coding together could be read two ways.
    if (chunked && p.length >= 0)
        return refused(400, "Cerere HTTP nevalida: Content-Length si Transfer-Encoding impreuna.\n");
    const QByteArray method = requestLine[0];
    const QByteArray target = requestLine[1];
    // The path is compared without its query, so "/a?b=1" counts as "/a". It is checked before the
    // method: a GET to another path gets 404, not 405.
    const qsizetype query = target.indexOf('?');
    if (QString::fromUtf8(target.left(query < 0 ? target.size() : query)) != path)
        return refused(404, "Adresa nu este a serviciului de rapoarte.\n");
    if (method != "POST")
        return refused(405, "Serviciul primeste doar cereri POST.\n", "Allow: POST\r\n");
    if (p.length < 0 || chunked)
        return refused(411, "Cererea trebuie sa aiba Content-Length.\n");
    // Refused from the head alone, before the body is waited for. A body of exactly MaxBody bytes
    // still passes.
    if (p.length > HttpServer::MaxBody)
        return refused(413, "Cererea este prea mare.\n");
    return p;
}

// Whether the caller has closed its end: the socket's own state changes only
// when the event loop reads the close, and a worker is about to be spent.
bool callerClosed(QTcpSocket* socket)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return true;
#ifdef Q_OS_UNIX
    char byte = 0;
    // MSG_PEEK leaves the byte for Qt to read and MSG_DONTWAIT keeps the server's thread from
    // blocking. A result of 0 is the end of the caller's stream; a waiting byte, or -1 when there
    // is nothing to read yet, counts as still open.
    const auto got = ::recv(int(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0)
        return true;
#endif
    return false;
}

} // namespace

// Keeps a reference to `limits`, not a copy, so they must outlive this object. All times in the
// records are milliseconds on the clock started here.
LoginDelays::LoginDelays(const ServerLimits& limits) : m_limits(limits)
{
    m_clock.start();
}

// With 3 free failures, a first delay of 250 and a longest of 8000, the 4th failure gives 250 ms,
// the 5th 500 and the 9th 250 << 5 = 8000, where it stays. The cap of 30 doublings keeps the shift
// within a qint64 however many failures pile up.
qint64 LoginDelays::delayAfter(int failures, int free, int longest) const
{
    if (failures <= free)
        return 0;
    const int doublings = std::min(failures - free - 1, 30);
    return std::min<qint64>(qint64(m_limits.loginDelayMs) << doublings, longest);
}

qint64 LoginDelays::issuerDelay(int failures) const
{
    return delayAfter(failures, m_limits.freeFailuresPerIssuer, m_limits.loginDelayMaxMs);
}

qint64 LoginDelays::addressDelay(int failures) const
{
    return delayAfter(failures, m_limits.freeFailuresPerAddress, m_limits.addressDelayMaxMs);
}

// The later of the issuer's and the address's times decides. A new try adds its full delay to now;
// a held one must not, or each check would push its end further away and it would never be due. A
// key with no record adds no wait.
qint64 LoginDelays::waitFor(const QString& issuer, const QString& address, bool comesNow) const
{
    const qint64 now = m_clock.elapsed();
    qint64 notBefore = now;
    if (const auto it = m_issuers.constFind(issuer); it != m_issuers.cend()) {
        notBefore = std::max(notBefore, it->notBefore);
        if (comesNow)
            notBefore = std::max(notBefore, now + issuerDelay(it->failures));
    }
    if (const auto it = m_addresses.constFind(address); it != m_addresses.cend()) {
        notBefore = std::max(notBefore, it->notBefore);
        if (comesNow)
            notBefore = std::max(notBefore, now + addressDelay(it->failures));
    }
    return notBefore - now;
}

// Moves the time of both keys forward, so other held tries find a new wait when their timers fire.
// With a delay of 250 ms and two tries due at 1000, the first one taken sets 1250 and the second
// waits again. Looking up with find() avoids making records for keys that never failed.
void LoginDelays::taken(const QString& issuer, const QString& address)
{
    const qint64 now = m_clock.elapsed();
    if (const auto it = m_issuers.find(issuer); it != m_issuers.end())
        it->notBefore = std::max(it->notBefore, now + issuerDelay(it->failures));
    if (const auto it = m_addresses.find(address); it != m_addresses.end())
        it->notBefore = std::max(it->notBefore, now + addressDelay(it->failures));
}

// Counts the failure against both keys, each with its own limits. prune() comes first, before
// references into the tables are taken, since removing entries could invalidate them. The std::max
// keeps a later time already set by taken().
void LoginDelays::failed(const QString& issuer, const QString& address)
{
    prune();
    const qint64 now = m_clock.elapsed();
    Record& i = m_issuers[issuer];
    ++i.failures;
    i.lastFailure = now;
    i.notBefore = std::max(i.notBefore, now + issuerDelay(i.failures));
    Record& a = m_addresses[address];
    ++a.failures;
    a.lastFailure = now;
    a.notBefore = std::max(a.notBefore, now + addressDelay(a.failures));
}

// Dropping a record clears its count and its pending time together, so tries still held for that
// key find no wait from it at their next check.
void LoginDelays::succeeded(const QString& issuer, const QString& address)
{
    m_issuers.remove(issuer);
    m_addresses.remove(address);
}

// Failures older than an hour are forgotten once the records grow many.
void LoginDelays::prune()
{
    constexpr qint64 kForgetMs = 3600 * 1000;
    const qint64 now = m_clock.elapsed();
    for (QHash<QString, Record>* records : {&m_issuers, &m_addresses}) {
        if (records->size() < 4096)
            continue;
        // Age runs from the last failure, not the first, so a key that keeps failing keeps its
        // count.
        records->removeIf([&](const auto& it) { return now - it.value().lastFailure > kForgetMs; });
    }
}

// m_delays is given the member m_limits, not the parameter, because it keeps the reference.
HttpServer::HttpServer(const ReportService& service, ServerLimits limits, QObject* parent)
    : QObject(parent), m_service(service), m_limits(limits), m_delays(m_limits)
{
    // With a zero here pump() would never start anything, or admit() would refuse every request.
    m_limits.workers = std::max(1, m_limits.workers);
    m_limits.maxQueued = std::max(1, m_limits.maxQueued);
    m_limits.maxQueuedPerAddress = std::max(1, m_limits.maxQueuedPerAddress);
    m_pool.setMaxThreadCount(m_limits.workers);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            accept(socket);
    });
}

// The order matters: no new connections, then a cancel for each request that reached a worker,
// then the wait. Workers use the service and post to this object, so neither may go away before
// the pool is done.
HttpServer::~HttpServer()
{
    m_server.close();
    for (const Connection& c : std::as_const(m_connections)) {
        if (c.cancel)
            c.cancel->cancel();
    }
    m_pool.waitForDone();
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    // The cap is ours: the connections past it are answered, not left queued.
    m_server.setMaxPendingConnections(std::max(30, m_limits.maxConnections));
    return m_server.listen(address, port);
}

// Replaces any sink set through setLogSink(); turning logging off removes that one too.
void HttpServer::setLogging(bool on)
{
    if (!on) {
        m_sink = nullptr;
        return;
    }
    m_sink = [](const QString& line) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
    };
}

void HttpServer::accept(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A refused connection gets no entry in m_connections, so none of the handlers below serve it.
    // disconnectFromHost() first sends what was written, and the timer ends a socket whose caller
    // does not take it. The socket is the timer's context, so the call is dropped if the socket is
    // deleted earlier.
    if (m_connections.size() >= m_limits.maxConnections) {
        log(503, QStringLiteral("conexiune refuzata: prea multe conexiuni deschise"), 0);
        socket->write(answerBytes(503, BusyText));
        socket->disconnectFromHost();
        QTimer::singleShot(m_limits.readTimeoutMs, socket, [socket] { socket->abort(); });
        return;
    }
    // The handlers capture the id, not a reference, because a QHash may move its entries when it
    // grows. Ids are not reused, so a late signal finds nothing instead of another caller's
    // connection.
    const quint64 id = m_nextId++;
    Connection& c = m_connections[id];
    c.socket = socket;
    // Kept as text because the per-address counters and the log still need it after the socket is
    // gone.
    c.address = socket->peerAddress().toString();
    c.readTimer = new QTimer(socket);
    c.readTimer->setSingleShot(true);
    // A request that has not arrived whole in time is answered and closed;
    // an answer the caller does not take in the same time is dropped.
    connect(c.readTimer, &QTimer::timeout, this, [this, id] {
        const auto it = m_connections.constFind(id);
        if (it == m_connections.cend() || !it->socket)
            return;
        if (it->stage == Stage::Answering) {
            // abort() emits disconnected, which runs onGone() and erases the entry, so `it` must
            // not be used after this.
            it->socket->abort();
        } else if (it->stage == Stage::Reading) {
            log(408, QStringLiteral("cererea nu a sosit intreaga la timp"), m_limits.readTimeoutMs);
            reply(id, 408, "Cererea nu a sosit intreaga la timp.\n");
        }
    });
    // Started once and not renewed as bytes arrive, so a caller that sends slowly but steadily is
    // still cut off.
    c.readTimer->start(m_limits.readTimeoutMs);
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { onGone(id); });
    connect(socket, &QObject::destroyed, this, [this, id] { onGone(id); });
}

// The caller has gone. What it asked and no worker took yet is dropped; a
// request being served stays counted until its worker is done.
void HttpServer::onGone(quint64 id)
{
    // Both disconnected and destroyed lead here, so a second call for the same id is normal and
    // must do no harm.
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    switch (it->stage) {
    case Stage::Running:
        // Its work is stopped; the connection counts until the worker is done.
        it->socket = nullptr;
        if (it->cancel)
            it->cancel->cancel();
        return;
    case Stage::Delayed:
    case Stage::Queued:
        dropUnrun(id, QStringLiteral("apelantul a inchis conexiunea"));
        return;
    case Stage::Reading:
    case Stage::Answering:
        // Gives back the bytes of a half-read request. For an answered one the buffer is already
        // empty and this subtracts 0.
        m_buffered -= it->buffer.size();
        m_connections.erase(it);
        return;
    }
}

void HttpServer::dropUnrun(quint64 id, const QString& why)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    // Must come before the entry is erased, because unqueue() reads the address from it.
    if (it->stage == Stage::Queued)
        unqueue(id);
    logLine(QStringLiteral("%1 cerere abandonata, nu a fost servita: %2 (%3)")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODate), why, it->address));
    // The socket is copied out and aborted only after the erase, so the onGone() that abort() sets
    // off finds no entry and does not come back here.
    QPointer<QTcpSocket> socket = it->socket;
    m_connections.erase(it);
    if (socket)
        socket->abort();
}

void HttpServer::unqueue(quint64 id)
{
    const auto it = std::find(m_queue.begin(), m_queue.end(), id);
    if (it == m_queue.end())
        return;
    m_queue.erase(it);
    const QString address = m_connections.value(id).address;
    // Counters that reach zero are removed, so the table does not keep every address ever seen.
    if (--m_queuedBy[address] <= 0)
        m_queuedBy.remove(address);
}

// Moves a connection to its last stage and frees what it held. The entry stays, and counts as a
// connection, until the socket closes and onGone() erases it; without a socket it is erased here.
void HttpServer::reply(quint64 id, int status, const QByteArray& body, const QByteArray& extraHeaders)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    QTcpSocket* socket = it->socket;
    it->stage = Stage::Answering;
    m_buffered -= it->buffer.size();
    it->buffer.clear();
    it->body.clear();
    if (!socket) {
        m_connections.erase(it);
        return;
    }
    // Nothing more is read from this connection.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // The read timer now bounds how long the caller may take to receive the answer. It belongs to
    // the socket, so it may be touched only after the check above.
    it->readTimer->start(m_limits.readTimeoutMs);
    socket->write(answerBytes(status, body, extraHeaders));
    socket->disconnectFromHost();
}

void HttpServer::onReadyRead(quint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->stage != Stage::Reading || !it->socket)
        return;
    QTcpSocket* socket = it->socket;
    const QByteArray chunk = socket->readAll();
    // The new chunk is not counted yet, so reply() takes back only what this connection had added
    // before.
    if (m_buffered + chunk.size() > m_limits.maxBuffered) {
        log(503, QStringLiteral("cerere refuzata: prea multi octeti in asteptare"), 0);
        reply(id, 503, BusyText);
        return;
    }
    QByteArray& buffer = it->buffer;
    buffer += chunk;
    m_buffered += chunk.size();

    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // Only the head is checked, since a body may well contain bare line feeds.
    if (!plainLineEnds(headEnd < 0 ? buffer.left(kMaxHead + 1) : buffer.left(headEnd + 4))) {
        reply(id, 400, "Cerere HTTP nevalida: liniile se termina cu CR LF.\n");
        return;
    }
    if (headEnd < 0) {
        if (buffer.size() > kMaxHead)
            reply(id, 431, "Antetul cererii este prea mare.\n");
        return;
    }
    // Catches a head that is too long but whose end has already arrived, which the check above
    // does not see.
    if (headEnd > kMaxHead) {
        reply(id, 431, "Antetul cererii este prea mare.\n");
        return;
    }
    const Parsed p = parseHead(buffer.left(headEnd + 2), Path);
    if (p.status != 0) {
        reply(id, p.status, p.text, p.extraHeaders);
        return;
    }
    // With the empty line found at 100 and a length of 50, the request is whole at 100 + 4 + 50 =
    // 154 bytes. Until then each new chunk parses the head again, and `continued` keeps the
    // interim answer to one.
    if (buffer.size() < headEnd + 4 + p.length) {
        if (p.expectContinue && !it->continued) {
            it->continued = true;
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;
    }
    requestComplete(id, buffer.mid(headEnd + 4, p.length), p.callerWaitMs);
}

void HttpServer::requestComplete(quint64 id, QByteArray body, qint64 callerWaitMs)
{
    Connection& c = m_connections[id];
    disconnect(c.socket, &QTcpSocket::readyRead, this, nullptr);
    // Whatever the caller sends after its request is not kept beyond this;
    // its close is still seen.
    c.socket->setReadBufferSize(kMaxHead);
    c.readTimer->stop();
    // From here the body no longer counts in m_buffered; the number of connections and MaxBody
    // bound it instead.
    m_buffered -= c.buffer.size();
    c.buffer.clear();
    c.body = std::move(body);
    c.callerWaitMs = callerWaitMs;
    // Read now and kept, because run() moves the body away and finished() still needs the issuer.
    c.issuer = ReportService::issuerOf(c.body);
    c.arrived.start();
    c.stage = Stage::Delayed;
    admit(id);
}

// A request passes its login delay, then enters the queue if there is room
// in it for its address.
void HttpServer::admit(quint64 id)
{
    // Also runs from the delay timer, by which time the connection may have been dropped.
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->stage != Stage::Delayed)
        return;
    const qint64 wait = m_delays.waitFor(it->issuer, it->address, !it->held);
    if (wait > 0) {
        if (!it->held) {
            const QString& address = it->address;
            // This request is not marked held yet, so it is not in the count: with a limit of 4,
            // the fifth is refused.
            const auto delayed = std::count_if(m_connections.cbegin(), m_connections.cend(),
                                               [&](const Connection& c) { return c.held && c.address == address; });
            if (delayed >= m_limits.maxDelayedPerAddress) {
                log(503, QStringLiteral("cerere refuzata: prea multe incercari in asteptare (%1)").arg(address), 0);
                reply(id, 503, BusyText);
                return;
            }
            it->held = true;
        }
        // Checks again rather than queueing directly: another try of the same key may have been
        // taken meanwhile, and then this one waits once more.
        QTimer::singleShot(int(std::min<qint64>(wait, INT_MAX)), this, [this, id] { admit(id); });
        return;
    }
    it->held = false;
    if (int(m_queue.size()) >= m_limits.maxQueued || m_queuedBy.value(it->address) >= m_limits.maxQueuedPerAddress) {
        log(503, QStringLiteral("cerere refuzata: prea multe cereri in asteptare (%1)").arg(it->address), 0);
        reply(id, 503, BusyText);
        return;
    }
    // Done only after the room checks, so a request refused for lack of room does not lengthen the
    // delay of its keys.
    m_delays.taken(it->issuer, it->address);
    it->stage = Stage::Queued;
    m_queue.push_back(id);
    ++m_queuedBy[it->address];
    pump();
}

// Free workers take the oldest request of the address with the fewest under
// way; a request whose caller has gone is dropped instead.
void HttpServer::pump()
{
    // If address A has two requests running and B none, B's goes first even if A's has waited
    // longer. The strict comparison keeps the oldest on a tie, because the queue is in order of
    // arrival. Both ways through the loop take the picked id off the queue, so it ends.
    while (m_running < m_limits.workers && !m_queue.empty()) {
        auto pick = m_queue.end();
        int fewest = INT_MAX;
        for (auto q = m_queue.begin(); q != m_queue.end(); ++q) {
            const int running = m_runningBy.value(m_connections.value(*q).address);
            if (running < fewest) {
                fewest = running;
                pick = q;
                if (running == 0)
                    break;
            }
        }
        const quint64 id = *pick;
        if (callerClosed(m_connections.value(id).socket)) {
            dropUnrun(id, QStringLiteral("apelantul a inchis conexiunea"));
            continue;
        }
        unqueue(id);
        run(id);
    }
}

// A caller that said 30000 ms and waited 4000 here has 26000 left. One already past its time gets
// 1, not 0, because 0 stands for a caller that said nothing.
void HttpServer::run(quint64 id)
{
    Connection& c = m_connections[id];
    c.stage = Stage::Running;
    ++m_running;
    ++m_runningBy[c.address];
    // The caller's wait, less what the request spent here before its worker.
    const qint64 callerLeft = c.callerWaitMs > 0 ? std::max<qint64>(1, c.callerWaitMs - c.arrived.elapsed()) : 0;
    const ReportService* service = &m_service;
    // Shared between the connection and the worker, so onGone() can cancel the work and the
    // worker's copy stays valid whatever happens to the entry.
    c.cancel = std::make_shared<RequestCancel>();
    m_pool.start([this, id, service, body = std::move(c.body), callerLeft, cancel = c.cancel] {
        QElapsedTimer clock;
        clock.start();
        ServiceAnswer answer = service->handle(body, int(std::min<qint64>(callerLeft, INT_MAX)), cancel.get());
        const qint64 ms = clock.elapsed();
        // Queued to the server's thread, the only one that may touch the connections. `this` is
        // still alive, as the destructor waits for the workers.
        QMetaObject::invokeMethod(
            this, [this, id, answer = std::move(answer), ms] { finished(id, answer, ms); }, Qt::QueuedConnection);
    });
}

void HttpServer::finished(quint64 id, const ServiceAnswer& answer, qint64 ms)
{
    --m_running;
    const auto it = m_connections.find(id);
    if (it != m_connections.end()) {
        // The entry is still here even if the caller left, since onGone() keeps running ones; that
        // is what lets the address's count be taken back.
        if (--m_runningBy[it->address] <= 0)
            m_runningBy.remove(it->address);
        // Recorded before looking whether the caller is still there, so a login that failed counts
        // even after a hang-up. Any other login result leaves the records as they are.
        if (answer.login == ServiceAnswer::Login::Accepted)
            m_delays.succeeded(it->issuer, it->address);
        else if (answer.login == ServiceAnswer::Login::Refused)
            m_delays.failed(it->issuer, it->address);
        const bool gone = !it->socket || it->socket->state() != QAbstractSocket::ConnectedState;
        log(answer.status, answer.summary + (gone ? QStringLiteral(" (apelantul plecase)") : QString()), ms);
        if (gone)
            m_connections.erase(it);
        else
            reply(id, answer.status, answer.body);
    }
    // A worker is free again, so the next queued request can start.
    pump();
}

void HttpServer::log(int status, const QString& summary, qint64 ms) const
{
    logLine(QStringLiteral("%1 %2 %3 (%4 ms)")
                .arg(QDateTime::currentDateTime().toString(Qt::ISODate))
                .arg(status)
                .arg(summary)
                .arg(ms));
}

void HttpServer::logLine(const QString& line) const
{
    if (m_sink)
        m_sink(line);
}

} // namespace yrk::reportservice
