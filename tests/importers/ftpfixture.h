#pragma once
// A local FTP server for one test: a folder of the test's own served on
// 127.0.0.1 at a free port by Debian's pyftpdlib, stopped when the fixture
// goes. The test puts files into the folder and reads back what the program
// left there.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace yrk::test {

class FtpServerFixture {
public:
    // Starts the server for USER / PASSWORD; false (with the reason in
    // error()) when it does not come up.
    bool start(const QString& user = QStringLiteral("yrk"), const QString& password = QStringLiteral("parola"),
               const QString& perms = QStringLiteral("elradfmwMT"));
    void stop();
    ~FtpServerFixture() { stop(); }

    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString error() const { return m_error; }

    // Files below the served root ("TLOGXML/a.xml").
    void put(const QString& relative, const QByteArray& bytes);
    void mkdir(const QString& relative);
    bool exists(const QString& relative) const;
    QByteArray read(const QString& relative) const;
    QStringList list(const QString& folder) const; // names, sorted

private:
    QTemporaryDir m_root;
    QProcess m_server;
    int m_port = 0;
    QString m_error;
};

} // namespace yrk::test
