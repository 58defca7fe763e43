#pragma once
// An SFTP server for tests, made with libssh's server side: 127.0.0.1, a
// port of the system's choosing, one password account, a host key made at
// start, and the files of a temporary folder. It serves connections on its
// own thread until it is destroyed.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace yrk::test {

class SftpServer {
public:
    SftpServer(QString user, QString password);
    ~SftpServer();

    int port() const { return m_port; }
    // "SHA256:" + the base64 of the host key's SHA-256 digest.
    const QString& fingerprint() const { return m_fingerprint; }
    // The server's folder as a local path ("/inbox" -> <root>/inbox).
    QString local(const QString& remotePath) const;

private:
    void run();
    void serve(void* session);

    QTemporaryDir m_root;
    QString m_user, m_password, m_fingerprint;
    void* m_bind = nullptr; // ssh_bind, owned
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace yrk::test
