#pragma once
// The FTP server of an outside system: list a folder, fetch a file, move
// (rename) a file, store a file. The importers take a transport, so that
// tests can point them at a local server or at a broken one.
//
// Transfers are in image type (bytes as they are), in passive mode, the data
// connections going to the control connection's address; IPv4 only, no
// proxy.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace yrk::services::ftp {

struct FtpSettings {
    QString host; // "host" or "host:port"
    QString user;
    QString password;
    int timeoutMs = 60000; // connection and each transfer
};

class FtpError : public std::runtime_error {
public:
    explicit FtpError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// One logged-in connection; every call raises FtpError on failure. Paths are
// absolute ("/TLOGXML/a.xml"); a folder ends with "/".
class FtpSession {
public:
    virtual ~FtpSession() = default;
    virtual QStringList list(const QString& folder) = 0; // the names in the folder, in the server's order
    virtual QByteArray get(const QString& path) = 0;
    virtual void rename(const QString& from, const QString& to) = 0;
    virtual void put(const QString& path, const QByteArray& data) = 0;
};

class FtpTransport {
public:
    virtual ~FtpTransport() = default;
    // Connects and logs in; raises FtpError when the server cannot be reached
    // or refuses the login.
    virtual std::unique_ptr<FtpSession> connect(const FtpSettings& settings) = 0;
};

// libcurl; one connection kept for the session's calls.
class CurlFtpTransport : public FtpTransport {
public:
    std::unique_ptr<FtpSession> connect(const FtpSettings& settings) override;
};

// The transport the program uses (the curl one unless replaced); tests
// install their own. Installing nullptr brings the default back.
FtpTransport& ftpTransport();
void setFtpTransport(std::shared_ptr<FtpTransport> transport);

} // namespace yrk::services::ftp
