/*
 * Runs an FTP server script as a child process over a temporary folder and gives the test direct
 * access to that folder. start() launches the script and takes the port from the first line it
 * prints. The file methods work on the disk, not through FTP, so they need no running server.
 * stop() does nothing when no process is running, so the destructor can call it again.
 */
#include "ftpfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace yrk::test {

bool FtpServerFixture::start(const QString& user, const QString& password, const QString& perms)
{
    // Debian's interpreter: the package is installed for it, whatever else
    // the PATH holds.
    m_server.setProgram(QStringLiteral("/usr/bin/python3"));
    m_server.setArguments(
        {QStringLiteral(YRK_SOURCE_DIR "/tests/importers/ftpserver.py"), m_root.path(), user, password, perms});
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start();
    if (!m_server.waitForStarted(10000)) {
        m_error = m_server.errorString();
        return false;
    }
    // The line may arrive in pieces. Reading ends at the newline, or when no more output comes.
    QByteArray line;
    while (!line.contains('\n') && m_server.waitForReadyRead(30000))
        line += m_server.readAllStandardOutput();
    m_port = line.trimmed().toInt();
    // Empty or non-numeric text converts to 0, which marks a failed start. The reason is read
    // before stop() ends the process.
    if (m_port <= 0) {
        m_error = QString::fromUtf8(m_server.readAllStandardError());
        stop();
        return false;
    }
    return true;
}

void FtpServerFixture::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.closeWriteChannel(); // the server stops when its input closes
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(2000);
    }
}

void FtpServerFixture::put(const QString& relative, const QByteArray& bytes)
{
    const QString path = m_root.filePath(relative);
    // Creates the parent folders, so "TLOGXML/a.xml" works without mkdir().
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

void FtpServerFixture::mkdir(const QString& relative)
{
    QDir().mkpath(m_root.filePath(relative));
}

bool FtpServerFixture::exists(const QString& relative) const
{
    return QFileInfo::exists(m_root.filePath(relative));
}

QByteArray FtpServerFixture::read(const QString& relative) const
{
    QFile f(m_root.filePath(relative));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QStringList FtpServerFixture::list(const QString& folder) const
{
    QStringList names = QDir(m_root.filePath(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace yrk::test
