#pragma once
// The SMTP sink of smtpsink.py, started for one test on a free port of
// 127.0.0.1 and stopped with it: every message it accepts is kept as JSON
// (sender, recipients, login, subject, body, attachments).

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace yrk::test {

class SmtpSink {
public:
    // `options` as smtpsink.py takes them ("--auth", "user:password", ...).
    explicit SmtpSink(const QStringList& options = {});
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    // The messages received so far, oldest first.
    QList<QJsonObject> messages() const;
    int port = 0;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

} // namespace yrk::test
