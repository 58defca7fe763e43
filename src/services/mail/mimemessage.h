#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace yrk::services::mail {

// A plain-text mail with at most one file attached.
struct MailContent {
    QString from;
    QString to; // the recipients as typed: addresses separated by "," or ";"
    QString subject;
    QString body;
    QString attachment; // full file name, or empty
};

// The bare addresses of a recipient list: separated by commas or
// semicolons, each either bare or written as "Name <address>"; empty
// pieces are dropped.
QList<QByteArray> mailAddresses(const QString& list);

// The message in Internet format (CRLF lines): headers (non-ASCII subject
// encoded as UTF-8 words), a UTF-8 text part and, when there is an
// attachment, the file's content in base64 in a multipart/mixed message
// separated by `boundary`. Throws std::runtime_error when the attachment
// cannot be read.
QByteArray buildMimeMessage(const MailContent& content, const QDateTime& now, const QByteArray& boundary);

// A boundary that cannot occur in base64 or in ordinary text.
QByteArray newBoundary();

} // namespace yrk::services::mail
