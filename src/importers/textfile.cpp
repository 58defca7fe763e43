/*
 * Turns the raw bytes of a text or XML file into a QString and cuts it into lines. A byte-order
 * mark is looked for first and stripped; without one, plain text goes straight to windows-1250,
 * while XML first tries the encoding its declaration names. readFileLines() chains reading,
 * decoding and splitting.
 */
#include "textfile.h"

#include "platform/db/error.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace yrk::importers {

namespace {

QString decodeAs(const QByteArray& bytes, const char* encoding)
{
    // A name Qt has no converter for falls back to Latin-1, which maps every byte to one
    // character, so the text keeps its length and its ASCII part.
    QStringDecoder d(encoding);
    if (!d.isValid())
        return QString::fromLatin1(bytes);
    return d.decode(bytes);
}

// The encoding its byte-order mark names, with the mark's length; none: null.
const char* byteOrderMark(const QByteArray& bytes, int& length)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        length = 3;
        return "UTF-8";
    }
    if (bytes.startsWith("\xFF\xFE")) {
        length = 2;
        return "UTF-16LE";
    }
    if (bytes.startsWith("\xFE\xFF")) {
        length = 2;
        return "UTF-16BE";
    }
    length = 0;
    return nullptr;
}

} // namespace

QString decodeText(const QByteArray& bytes)
{
    int length = 0;
    if (const char* enc = byteOrderMark(bytes, length))
        return decodeAs(bytes.mid(length), enc);
    return decodeAs(bytes, "windows-1250");
}

QString decodeXml(const QByteArray& bytes)
{
    int length = 0;
    if (const char* enc = byteOrderMark(bytes, length))
        return decodeAs(bytes.mid(length), enc);
    // The declaration is ASCII in every encoding it can name here.
    static const QRegularExpression decl(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["'])"));
    const QRegularExpressionMatch m = decl.match(QString::fromLatin1(bytes.left(200)));
    if (m.hasMatch()) {
        const QByteArray name = m.captured(1).toLatin1();
        // A declared name that Qt does not know falls through to windows-1250.
        QStringDecoder d(name.constData());
        if (d.isValid())
            return d.decode(bytes);
    }
    return decodeAs(bytes, "windows-1250");
}

QStringList splitLines(const QString& text)
{
    QString t = text;
    // Pairs go first: replacing a lone "\r" earlier would turn "a\r\nb" into three lines, the
    // middle one empty.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList lines = t.split(u'\n');
    // One empty piece is dropped: "a\n" gives one line, "a\n\n" gives two, and an empty text gives
    // none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList readFileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(path, f.errorString()));
    return splitLines(decodeText(f.readAll()));
}

} // namespace yrk::importers
