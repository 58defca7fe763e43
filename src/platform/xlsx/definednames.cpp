/*
 * Lists a workbook's named ranges by loading xl/workbook.xml whole into memory and walking it with
 * Qt's XML reader. definedNames() gets the bytes from readEntry() and hands each name's reference
 * text to parseRangeReference(). A reference that does not parse drops only that name, while a
 * failed open, read or XML parse throws Error.
 */
#include "definednames.h"

#include "platform/xlsx/reader.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <zip.h>

namespace yrk::xlsx {

namespace {

QByteArray readEntry(const QString& path, const char* entry)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        throw Error(
            QStringLiteral("Fisierul %1 nu este un registru Excel (.xlsx)").arg(QDir::toNativeSeparators(path)));
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry of 64 MiB (64 << 20 = 67108864 bytes) or more is not read and, like an absent one,
    // leaves the result empty.
    if (zip_stat(z, entry, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size < (64u << 20)) {
        if (zip_file_t* f = zip_fopen(z, entry, 0)) {
            out.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, out.data(), st.size);
            zip_fclose(f);
            // A short or failed read is dropped whole, so that cut XML never reaches the parser.
            if (n != zip_int64_t(st.size))
                out.clear();
        }
    }
    zip_close(z);
    if (out.isEmpty())
        throw Error(
            QStringLiteral("Fisierul %1 nu are lista foilor (xl/workbook.xml)").arg(QDir::toNativeSeparators(path)));
    return out;
}

} // namespace

bool parseRangeReference(const QString& text, DefinedName& out)
{
    QString t = text.trimmed();
    if (t.startsWith(u'='))
        t.remove(0, 1);
    // The last '!' splits, since a quoted sheet name may hold one itself: 'A!B'!$C$1.
    const qsizetype bang = t.lastIndexOf(u'!');
    if (bang <= 0)
        return false;
    QString sheet = t.left(bang);
    if (sheet.size() >= 2 && sheet.startsWith(u'\'') && sheet.endsWith(u'\''))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    QString cells = t.mid(bang + 1);
    cells.remove(u'$');
    const QStringList ends = cells.split(u':');
    if (ends.size() > 2 || sheet.isEmpty())
        return false;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parseCellReference(ends.first(), r1, c1))
        return false;
    if (ends.size() == 2) {
        if (!parseCellReference(ends.last(), r2, c2))
            return false;
    } else {
        r2 = r1;
        c2 = c1;
    }
    out.sheet = sheet;
    // The corners may come in either order: C5:A2 gives rows 1 to 4 and columns 0 to 2.
    out.firstRow = std::min(r1, r2);
    out.lastRow = std::max(r1, r2);
    out.firstColumn = std::min(c1, c2);
    out.lastColumn = std::max(c1, c2);
    return true;
}

std::vector<DefinedName> definedNames(const QString& path)
{
    const QByteArray xml = readEntry(path, "xl/workbook.xml");
    std::vector<DefinedName> names;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("definedName"))
            continue;
        const QString name = r.attributes().value(QStringLiteral("name")).toString();
        const bool hidden = r.attributes().value(QStringLiteral("hidden")) == QLatin1String("1");
        // This moves the reader to the end tag, so the attributes must be read before it.
        const QString ref = r.readElementText();
        if (hidden || name.startsWith(QLatin1String("_xlnm."), Qt::CaseInsensitive))
            continue;
        DefinedName d;
        if (!parseRangeReference(ref, d))
            continue;
        d.name = name;
        names.push_back(d);
    }
    // atEnd() is also true after a parse error; without this check a cut file would return a
    // partial list.
    if (r.hasError())
        throw Error(
            QStringLiteral("Fisierul %1 este deteriorat: %2").arg(QDir::toNativeSeparators(path), r.errorString()));
    return names;
}

} // namespace yrk::xlsx
