#pragma once
#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

namespace yrk::test {

// A one-request-at-a-time HTTP server on 127.0.0.1 with a port of the
// system's choosing, on its own thread (the clients under test block the
// test's thread while they wait). It records every request as received and
// answers each with the canned bytes, or keeps silent for `silenceMs`.
class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();

    int port() const { return m_port; }
    QByteArray url(const QByteArray& path) const;

    // The answer: status line, Content-Type (omitted when empty), the
    // Content-Length of the body, the body.
    void answer(int status, const QByteArray& contentType, const QByteArray& body);
    // Raw bytes sent as they are (a broken answer).
    void answerRaw(const QByteArray& bytes);
    // Wait this long before answering (a time-out test).
    void setSilenceMs(int ms) { m_silenceMs = ms; }

    QList<QByteArray> requests() const;

private:
    void run();
    void serve(int client);

    int m_listen = -1;
    int m_port = 0;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<int> m_silenceMs{0};
    mutable std::mutex m_mutex;
    QByteArray m_answer;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

} // namespace yrk::test
