/*
 * Serves canned HTTP answers to tests over plain POSIX sockets. The constructor binds a loopback
 * port and starts a thread in run(), which waits for connections and gives them one at a time to
 * serve(), where the request is read, recorded and answered. The mutex guards the answer and the
 * recorded requests, which the test's thread and the server's thread share. A byte in the stop
 * pipe ends the thread.
 */
#include "fakehttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace yrk::test {

FakeHttpServer::FakeHttpServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system for a free port; getsockname() below reads back the one it chose.
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0)
        throw std::runtime_error("fake HTTP server: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    if (::pipe(m_stopPipe) != 0)
        throw std::runtime_error("fake HTTP server: pipe");
    // A test that sets no answer of its own gets status 200 with an empty JSON object.
    answer(200, "application/json", "{}");
    // Started last, because the thread uses the socket, the pipe and the answer at once.
    m_thread = std::thread([this] { run(); });
}

FakeHttpServer::~FakeHttpServer()
{
    // run() polls without a time limit, so this byte is what wakes it. The descriptors are closed
    // only after the join, when the thread no longer uses them.
    const char stop = 'x';
    (void)::write(m_stopPipe[1], &stop, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_stopPipe[0]);
    ::close(m_stopPipe[1]);
}

QByteArray FakeHttpServer::url(const QByteArray& path) const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
}

void FakeHttpServer::answer(int status, const QByteArray& contentType, const QByteArray& body)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    if (!contentType.isEmpty())
        bytes += "Content-Type: " + contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    answerRaw(bytes);
}

void FakeHttpServer::answerRaw(const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_answer = bytes;
}

QList<QByteArray> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeHttpServer::run()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // The byte is never read from the pipe, so a stop that cut short the silence in serve() is
        // seen again here.
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
                serve(client);
                ::close(client);
            }
        }
    }
}

void FakeHttpServer::serve(int client)
{
    QByteArray request;
    // The full size of the request in bytes, or -1 until the end of the headers has arrived.
    qsizetype expected = -1;
    char buffer[4096];
    while (expected < 0 || request.size() < expected) {
        pollfd fd{client, POLLIN, 0};
        if (::poll(&fd, 1, 5000) <= 0)
            break;
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, n);
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (expected < 0 && headerEnd >= 0) {
            qsizetype length = 0;
            for (const QByteArray& line : request.left(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // With 100 bytes of headers and a Content-Length of 20, the request is complete at 100
            // + 4 + 20 = 124 bytes. Without that header it ends at the blank line.
            expected = headerEnd + 4 + length;
        }
    }
    QByteArray reply;
    {
        // The request is recorded before any answer goes out, so a client that has its answer
        // finds it in requests(). The lock is released before the silence and the sending.
        std::lock_guard lock(m_mutex);
        m_requests << request;
        reply = m_answer;
    }
    if (const int silence = m_silenceMs.load(); silence > 0) {
        pollfd fds[2] = {{m_stopPipe[0], POLLIN, 0}, {client, POLLIN, 0}};
        // Ends early when the client gives up (closes) or the test stops.
        ::poll(fds, 2, silence);
        if (fds[0].revents || fds[1].revents)
            return;
    }
    qsizetype sent = 0;
    while (sent < reply.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // client an error here instead of a signal that ends the process.
        const ssize_t n = ::send(client, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
}

} // namespace yrk::test
