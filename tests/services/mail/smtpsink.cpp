/*
 * Runs the Python mail sink as a child process for the object's lifetime: the constructor blocks
 * until the script prints its port, messages() reads 1.json, 2.json and so on up to the first
 * number that cannot be opened, and the destructor kills the process.
 */
#include "smtpsink.h"

#include <QFile>
#include <QJsonDocument>

namespace yrk::test {

SmtpSink::SmtpSink(const QStringList& options)
{
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments(QStringList{QStringLiteral(YRK_SMTPSINK_SCRIPT), m_folder.path()} + options);
    m_process.start();
    if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
        qFatal("SMTP sink did not start: %s", m_process.readAllStandardError().constData());
    port = m_process.readLine().trimmed().toInt();
}

SmtpSink::~SmtpSink()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QList<QJsonObject> SmtpSink::messages() const
{
    QList<QJsonObject> out;
    for (int i = 1;; ++i) {
        QFile f(m_folder.filePath(QStringLiteral("%1.json").arg(i)));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        out << QJsonDocument::fromJson(f.readAll()).object();
    }
}

} // namespace yrk::test
