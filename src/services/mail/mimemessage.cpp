/*
 * Builds the full text of a mail in memory and extracts bare addresses from typed recipient lists.
 * Headers come first; then either the text part alone follows, or a multipart body with the text
 * and one base64 file. The helpers return pieces that already end in CRLF, and textPart() also
 * brings its own part headers and blank line, so the builder only joins them in order. Nothing is
 * kept between calls.
 */
#include "services/mail/mimemessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include <stdexcept>

namespace yrk::services::mail {

namespace {

bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // The limit of 0x7E also excludes DEL, and of the control characters only the tab passes.
        // A subject holding a line break therefore goes out as base64 and cannot start a header of
        // its own.
        if (static_cast<unsigned char>(c) > 0x7E || (c < 0x20 && c != '\t'))
            return false;
    }
    return true;
}

// A header value: as it is when printable ASCII, else one RFC 2047 word.
QByteArray headerText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (isAscii(utf8))
        return utf8;
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QByteArray wrapBase64(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // MIME allows at most 76 characters on an encoded line. 100 bytes become 136 characters, cut
    // into lines of 76 and 60; empty data gives no line at all.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// Lines of the text with CRLF endings, whatever the typed endings were.
QByteArray crlfText(const QString& text)
{
    QString t = text;
    // CRLF pairs must be reduced first, or each would turn into two line breaks. "a\r\nb\rc"
    // becomes "a\nb\nc" here and leaves the function as "a\r\nb\r\nc\r\n".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QByteArray out = t.toUtf8();
    out.replace("\n", "\r\n");
    // A boundary line may follow directly, and it has to start on a line of its own.
    if (!out.endsWith("\r\n"))
        out += "\r\n";
    return out;
}

QByteArray textPart(const QString& body)
{
    const QByteArray text = crlfText(body);
    bool ascii = true;
    // isAscii() would not do here: it rejects CR and LF, which this text always contains. Only
    // bytes above 0x7E decide for base64.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7E)
            ascii = false;
    }
    if (ascii) {
        return "Content-Type: text/plain; charset=utf-8\r\n"
               "Content-Transfer-Encoding: 7bit\r\n\r\n"
               + text;
    }
    return "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n"
           + wrapBase64(text);
}

QByteArray mediaTypeFor(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (suffix == QLatin1String("xls"))
        return "application/vnd.ms-excel";
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv"))
        return "text/plain";
    if (suffix == QLatin1String("xml"))
        return "application/xml";
    return "application/octet-stream";
}

// filename="name" for plain names, RFC 2231 UTF-8 form otherwise.
QByteArray fileNameParameter(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // A quote or backslash would need escaping inside the quoted form, so such names are
    // percent-encoded too. "ofertă.pdf" becomes filename*=UTF-8''ofert%C4%83.pdf.
    if (isAscii(utf8) && !utf8.contains('"') && !utf8.contains('\\'))
        return "filename=\"" + utf8 + "\"";
    return "filename*=UTF-8''" + utf8.toPercentEncoding();
}

QByteArray rfc2822Date(const QDateTime& now)
{
    // The moment as the clock gave it, with its own offset from UTC.
    const QDateTime& local = now;
    const QLocale c = QLocale::c();
    // Whole minutes, with the sign written separately and both parts taken as absolute values:
    // -12600 seconds is -210 minutes and gives "-0330".
    const int offset = local.offsetFromUtc() / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+")
                            + QByteArray::number(qAbs(offset) / 60).rightJustified(2, '0')
                            + QByteArray::number(qAbs(offset) % 60).rightJustified(2, '0');
    // The C locale keeps day and month names in English, as the mail date format requires,
    // whatever the user's language.
    return c.toString(local, QStringLiteral("ddd, d MMM yyyy HH:mm:ss")).toLatin1() + ' ' + zone;
}

} // namespace

QList<QByteArray> mailAddresses(const QString& list)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    static const QRegularExpression angle(QStringLiteral("<([^>]*)>"));
    QList<QByteArray> out;
    for (const QString& piece : list.split(separators)) {
        QString address = piece.trimmed();
        const auto m = angle.match(address);
        // With angle brackets, only what stands between them is kept and the display name is
        // dropped; "<>" leaves an empty address, which is skipped.
        if (m.hasMatch())
            address = m.captured(1).trimmed();
        if (!address.isEmpty())
            out << address.toUtf8();
    }
    return out;
}

QByteArray newBoundary()
{
    // The underscore is not in the base64 alphabet, so no line of encoded data can match the
    // boundary.
    return "=_yrk_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
           + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

QByteArray buildMimeMessage(const MailContent& content, const QDateTime& now, const QByteArray& boundary)
{
    QByteArray headers;
    headers += "From: " + headerText(content.from) + "\r\n";
    headers += "To: " + headerText(content.to) + "\r\n";
    headers += "Subject: " + headerText(content.subject) + "\r\n";
    headers += "Date: " + rfc2822Date(now) + "\r\n";
    headers += "MIME-Version: 1.0\r\n";

    // The header block is still open at this point: textPart() adds the content headers and the
    // blank line that ends it.
    if (content.attachment.isEmpty())
        return headers + textPart(content.body);

    QFile file(content.attachment);
    // Thrown as UTF-8 text, which send() in the mail utilities decodes the same way for its log.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Fisierul atasat %1 nu poate fi citit: %2")
                                     .arg(content.attachment, file.errorString())
                                     .toStdString());
    const QByteArray data = file.readAll();
    const QString name = QFileInfo(content.attachment).fileName();

    QByteArray message = headers;
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n" + textPart(content.body);
    message += "--" + boundary + "\r\n";
    message += "Content-Type: " + mediaTypeFor(name) + "; name=\"" + headerText(name) + "\"\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "Content-Disposition: attachment; " + fileNameParameter(name) + "\r\n\r\n";
    message += wrapBase64(data);
    // The two trailing hyphens mark the end of the last part; without them a reader cannot tell
    // that the message is complete.
    message += "--" + boundary + "--\r\n";
    return message;
}

} // namespace yrk::services::mail
