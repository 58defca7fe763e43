#pragma once
// Workbooks put together by hand, part by part, as other programs write them
// (shared strings, styles, 1904 dates...).
#include <QByteArray>
#include <QString>
#include <map>

using Parts = std::map<QString, QByteArray>;

// Writes the parts as a zip archive; false when libzip refuses.
bool writeZip(const QString& path, const Parts& parts);

// A workbook with two sheets ("Facturi" holding `rows`, "Alta" holding one
// number), shared strings "Cod", a rich "Furnizor SRL" with a phonetic hint
// and a text with an escaped carriage return, and five cell styles: 0
// General, 1 built-in date, 2 custom date and time, 3 custom time, 4 a
// number with quoted text.
Parts workbookWith(const QByteArray& rows, bool date1904 = false);
