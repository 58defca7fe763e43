#pragma once
// The text of the files suppliers and outside systems send: a byte-order
// mark says how the bytes are encoded (UTF-8, UTF-16 either way round), an
// XML document may name its encoding in its declaration, and anything else
// was written by a Windows program set up for Romanian (code page 1250).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace yrk::importers {

QString decodeText(const QByteArray& bytes);
// As decodeText, then the encoding of the XML declaration.
QString decodeXml(const QByteArray& bytes);

// The lines of a text: "\r\n", "\n" and "\r" end a line; a break at the end
// starts no line of its own.
QStringList splitLines(const QString& text);

// The lines of a file; raises db::UserError naming the file when it cannot be
// read.
QStringList readFileLines(const QString& path);

} // namespace yrk::importers
