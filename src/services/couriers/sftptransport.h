#pragma once
// File exchange over SFTP, behind an interface so that tests can replace the
// server.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace yrk::services::couriers {

// Any failure of the connection, the login, the host key or a file
// operation; `message()` says which, in the user's terms.
class SftpError : public std::runtime_error {
public:
    explicit SftpError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// One connected and logged-in session; closed when destroyed.
class SftpSession {
public:
    virtual ~SftpSession() = default;
    virtual void upload(const QString& path, const QByteArray& bytes) = 0;
    // The names in a folder, "." and ".." included when the server lists them.
    virtual QStringList list(const QString& folder) = 0;
    virtual QByteArray download(const QString& path) = 0;
    virtual void rename(const QString& from, const QString& to) = 0;
};

// Decides on the server's host key before the password is sent: throws
// SftpError to refuse it.
using HostKeyCheck = std::function<void(const QString& keyType, const QString& fingerprint)>;

class SftpTransport {
public:
    virtual ~SftpTransport() = default;
    virtual std::unique_ptr<SftpSession> connect(const QString& host, int port, const QString& user,
                                                 const QString& password, const HostKeyCheck& check, int timeoutMs) = 0;
};

// libssh: password login, SHA-256 fingerprint of the host key.
class LibsshSftpTransport : public SftpTransport {
public:
    std::unique_ptr<SftpSession> connect(const QString& host, int port, const QString& user, const QString& password,
                                         const HostKeyCheck& check, int timeoutMs) override;
};

// A server in memory for tests: its files by full path, one host key, a
// password, and failures to inject.
class FakeSftpTransport : public SftpTransport {
public:
    std::unique_ptr<SftpSession> connect(const QString& host, int port, const QString& user, const QString& password,
                                         const HostKeyCheck& check, int timeoutMs) override;

    QMap<QString, QByteArray> files; // "/outbox/a.xml" -> bytes
    QStringList folders{QStringLiteral("/inbox"), QStringLiteral("/outbox"), QStringLiteral("/outbox_archive")};
    QString password = QStringLiteral("dsv_demo");
    QString keyType = QStringLiteral("ssh-ed25519");
    QString fingerprint = QStringLiteral("SHA256:demo-host-key");
    bool unreachable = false;
    QString failUploadWith;  // non-empty: the upload fails with this text
    QString failRenameOf;    // a path whose rename fails
    QStringList connections; // "user@host:port" per connect
};

} // namespace yrk::services::couriers
