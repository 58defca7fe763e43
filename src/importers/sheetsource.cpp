/*
 * Opens a sheet file and hands its rows to a callback, whether it is a workbook or delimited text.
 * openSheetFile() looks at the first bytes, then at the suffix, and returns one of two sources;
 * the text one draws lines from TextLineReader and cuts them at TABs or with splitCsvLine().
 * TextLineReader also works alone, through next() or in bulk through copyLines(); both move the
 * same file position and line count, so copyLines() goes on where next() stopped. Rows count from
 * 0, lines from 1.
 */
#include "sheetsource.h"

#include "copystream.h"

#include "platform/db/error.h"
#include "platform/xlsx/reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace yrk::importers {

namespace {

// A record of a .csv longer than this has a quote that never closes.
constexpr qsizetype kMaxCsvRecordChars = 4 * 1024 * 1024;

// For messages only: the path is shown with the platform's own separators.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Reads a workbook through xlsx::Reader, turning its xlsx::Error into the db::UserError that
// callers expect.
class XlsxSource : public SheetSource {
public:
    explicit XlsxSource(const QString& path) : m_path(path)
    {
        try {
            m_reader = std::make_unique<xlsx::Reader>(path);
        } catch (const xlsx::Error& e) {
            throw db::UserError(e.message());
        }
    }

    // The reverse of the base class: here the cells are the source and the values are made from
    // them, one row per call.
    void forEachRow(const std::function<bool(int, const QVariantList&)>& onRow) override
    {
        forEachCells([&](const xlsx::CellRows& cells) { return onRow(cells.rowNumber(0), cells.values(0)); });
    }
    void forEachCells(const std::function<bool(const xlsx::CellRows&)>& onRow) override
    {
        // Starts below row 0, so that the first row passes the order check whatever its number.
        int last = -1;
        try {
            // The sheet the user left the workbook on is the one staged.
            m_reader->forEachCells(m_reader->activeSheet(), [&](const xlsx::CellRows& cells) {
                const int row = cells.rowNumber(0);
                // Rows must strictly increase, so a repeated number is refused too. Index 4 after
                // index 6 is reported as row 5 after row 7, counted as the user sees them.
                if (row <= last)
                    throw db::UserError(QStringLiteral("Fisierul %1 nu este un fisier Excel (.xlsx) valid: randul %2 "
                                                       "apare dupa randul %3")
                                            .arg(native(m_path))
                                            .arg(row + 1)
                                            .arg(last + 1));
                last = row;
                return onRow(cells);
            });
        } catch (const xlsx::Error& e) {
            throw db::UserError(e.message());
        }
    }

private:
    QString m_path;
    std::unique_ptr<xlsx::Reader> m_reader;
};

// Reads delimited text; the suffix alone decides whether quotes are honoured, as only a .csv goes
// through splitCsvLine().
class DelimitedSource : public SheetSource {
public:
    explicit DelimitedSource(const QString& path)
        : m_path(path), m_csv(QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
    {
    }

    void forEachRow(const std::function<bool(int, const QVariantList&)>& onRow) override
    {
        TextLineReader reader(m_path);
        QString line;
        QChar delimiter = u'\t';
        bool first = true;
        // the lines that continued a quoted field: they start no row
        int continued = 0;
        while (reader.next(line)) {
            // The first line settles the delimiter for the whole file, ";" before TAB before ",":
            // "a;b,c" is cut at ";" and its comma stays in the second cell.
            if (first && m_csv) {
                // A .csv written with the regional list separator uses ";".
                delimiter = line.contains(u';') ? u';' : line.contains(u'\t') ? u'\t' : u',';
            }
            first = false;
            // An empty line yields no row but still counts in the numbering, so the rows after it
            // keep their place.
            if (line.isEmpty())
                continue;
            const int firstLine = reader.lineNumber();
            const int row = firstLine - 1 - continued;
            QStringList parts;
            if (m_csv) {
                // A quoted field may hold line breaks: the record goes on
                // until its quotes close.
                bool open = false;
                parts = splitCsvLine(line, delimiter, &open);
                // Each added line makes the whole record be split again from its start; the length
                // limit stops one stray quote from swallowing a long file.
                while (open) {
                    QString more;
                    if (!reader.next(more) || line.size() > kMaxCsvRecordChars)
                        throw db::UserError(QStringLiteral("Fisierul %1, linia %2: ghilimelele unui camp nu se "
                                                           "inchid")
                                                .arg(native(m_path))
                                                .arg(firstLine));
                    // next() has removed the break, so it is put back as part of the cell's text.
                    line += u'\n';
                    line += more;
                    ++continued;
                    parts = splitCsvLine(line, delimiter, &open);
                }
            } else {
                // Quotes are ordinary characters here, and two TABs in a row give an empty piece,
                // so the columns keep their positions.
                parts = line.split(u'\t');
            }
            QVariantList cells;
            cells.reserve(parts.size());
            // An empty piece becomes a null value, not an empty text: "a;;b" gives a, null, b.
            for (const QString& p : parts)
                cells << (p.isEmpty() ? QVariant() : QVariant(p));
            if (!onRow(row, cells))
                return;
        }
    }

private:
    QString m_path;
    bool m_csv;
};

} // namespace

// The one CellRows is cleared and refilled for every row, so a callback must copy what it wants to
// keep.
void SheetSource::forEachCells(const std::function<bool(const xlsx::CellRows&)>& onRow)
{
    xlsx::CellRows one;
    forEachRow([&](int row, const QVariantList& cells) {
        one.clear();
        one.appendRow(row, cells);
        return onRow(one);
    });
}

// The content is tested before the name: a workbook saved as .txt still opens as a workbook. An
// empty file without a workbook's suffix passes as text and yields no rows.
std::unique_ptr<SheetSource> openSheetFile(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw db::UserError(QStringLiteral("Fisierul %1 nu exista").arg(native(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw db::UserError(QStringLiteral("Fisierul %1 nu poate fi deschis: %2").arg(native(path), f.errorString()));
    const QByteArray magic = f.read(8);
    f.close();
    if (magic.startsWith("PK"))
        return std::make_unique<XlsxSource>(path);
    if (magic.startsWith("\xD0\xCF\x11\xE0"))
        throw db::UserError(QStringLiteral("Fisierul %1 este in formatul Excel 97-2003 (.xls), care nu se poate citi. "
                                           "Salvati-l ca registru Excel (.xlsx) sau ca text delimitat prin TAB (.txt).")
                                .arg(native(path)));
    // a text is read as a sheet only under its own name: a file named as a
    // workbook that is none was renamed, or is not what the clerk meant
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls") || suffix == QLatin1String("xlsm"))
        throw db::UserError(QStringLiteral("Fisierul %1 nu este un registru Excel, desi are numele unuia. Salvati-l "
                                           "din Excel ca registru (.xlsx) sau ca text delimitat prin TAB (.txt).")
                                .arg(native(path)));
    return std::make_unique<DelimitedSource>(path);
}

TextLineReader::TextLineReader(const QString& path) : m_file(std::make_unique<QFile>(path)), m_path(path)
{
    if (!m_file->exists())
        throw db::UserError(QStringLiteral("Fisierul %1 nu exista").arg(native(path)));
    if (!m_file->open(QIODevice::ReadOnly))
        throw db::UserError(
            QStringLiteral("Fisierul %1 nu poate fi deschis: %2").arg(native(path), m_file->errorString()));
}

// Defined here, where QFile is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TextLineReader::~TextLineReader() = default;

QString TextLineReader::notUtf8() const
{
    return QStringLiteral(
               "Fisierul %1, linia %2: textul nu este scris in UTF-8. Salvati fisierul cu codificarea UTF-8.")
        .arg(native(m_path))
        .arg(m_line);
}

QString TextLineReader::notText() const
{
    return QStringLiteral("Fisierul %1, linia %2: fisierul nu este un fisier text.").arg(native(m_path)).arg(m_line);
}

bool TextLineReader::next(QString& line)
{
    if (m_file->atEnd())
        return false;
    QByteArray bytes = m_file->readLine();
    if (bytes.isEmpty() && m_file->atEnd())
        return false;
    // Counted before the checks below, since notUtf8() and notText() name the line by m_line.
    ++m_line;
    if (m_line == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The "\n" has to go first, so that the "\r" of a "\r\n" is then the last byte.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder decode(QStringDecoder::Utf8);
    line = decode(bytes);
    if (decode.hasError())
        throw db::UserError(notUtf8());
    if (line.contains(QChar(0)))
        throw db::UserError(notText());
    return true;
}

// Works in blocks: each pass reads behind the unfinished line left by the pass before, escapes the
// whole lines into one buffer and sends that buffer in a single call. The count returned covers
// only the lines read here, while m_line goes on from next().
long TextLineReader::copyLines(CopyStream& copy, QByteArray* kept)
{
    constexpr qsizetype kRead = 1 << 18;
    QByteArray block; // the bytes read and not yet cut into lines
    block.reserve(2 * kRead);
    QByteArray out; // a block's lines in COPY's text format, written in place
    // Room for the rest of the file plus an eighth for escapes, a guess that saves regrowing: 8000
    // bytes reserve 9016 more.
    if (kept)
        kept->reserve(kept->size() + m_file->size() + m_file->size() / 8 + 16);
    long lines = 0;
    char* o = nullptr;
    // One line [b, e) without its break, checked as next() checks it and
    // written whole; a line of plain ASCII (most of a terminal's file) goes
    // through without being decoded.
    auto line = [&](const char* b, const char* e) {
        ++m_line;
        ++lines;
        if (m_line == 1 && e - b >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0)
            b += 3;
        if (e > b && e[-1] == '\r')
            --e;
        // Stops at the first byte that may need work: a control character, a backslash or a byte
        // beyond ASCII. What lies before it is copied as it stands.
        const char* p = b;
        while (p < e && uchar(*p) >= 0x20 && uchar(*p) < 0x80 && *p != '\\')
            ++p;
        if (p < e) {
            if (std::any_of(p, e, [](char c) { return uchar(c) >= 0x80; })) {
                QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString decoded = decode(QByteArrayView(b, e - b));
                if (decode.hasError())
                    throw db::UserError(notUtf8());
            }
            // Searching from p is enough, as the bytes skipped above are all 0x20 or higher.
            if (std::memchr(p, 0, size_t(e - p)))
                throw db::UserError(notText());
        }
        std::memcpy(o, b, size_t(p - b));
        o += p - b;
        // Escaping byte by byte cannot split a character, because the bytes of a multi-byte UTF-8
        // character are all 0x80 or higher. A TAB is written as a backslash and "t", which keeps
        // the line in one column; no "\n" can turn up, since the lines were cut at it.
        for (; p < e; ++p) {
            switch (*p) {
            case '\\':
                *o++ = '\\';
                *o++ = '\\';
                break;
            case '\t':
                *o++ = '\\';
                *o++ = 't';
                break;
            case '\r':
                *o++ = '\\';
                *o++ = 'r';
                break;
            default:
                *o++ = *p;
            }
        }
        *o++ = '\n';
    };
    for (;;) {
        const qsizetype have = block.size();
        block.resize(have + kRead);
        const qint64 n = m_file->read(block.data() + have, kRead);
        if (n < 0)
            throw db::UserError(
                QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(native(m_path), m_file->errorString()));
        // Drops the part of the buffer the read did not fill, which would otherwise be taken for
        // text.
        block.resize(have + n);
        // every byte doubled by its escape at the most, and the last break
        out.resize(2 * block.size() + 1);
        // Taken again on every pass, because the resize may have moved the buffer.
        o = out.data();
        const char* p = block.constData();
        const char* const end = p + block.size();
        for (const char* nl; (nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr;
             p = nl + 1)
            line(p, nl);
        // Only a read of 0 bytes proves that the remainder is a whole line; before that it may go
        // on in the next block. A file that ends in a break leaves nothing here.
        if (n == 0 && p < end) { // the last line, without a break
            line(p, end);
            p = end;
        }
        const qsizetype written = o - out.constData();
        copy.addRaw(out.constData(), written);
        if (kept)
            kept->append(out.constData(), written);
        if (n == 0)
            break;
        // the start of a line that goes on in the next read
        const qsizetype rest = end - p;
        // The two ranges may overlap when the remainder is long, hence memmove and not memcpy.
        std::memmove(block.data(), p, size_t(rest));
        block.resize(rest);
    }
    return lines;
}

QStringList readTextLines(const QString& path)
{
    TextLineReader reader(path);
    QStringList lines;
    QString line;
    while (reader.next(line))
        lines << line;
    return lines;
}

// Walks the record once, with `quoted` telling whether a delimiter is text: "a;b" in quotes
// followed by ;c gives the two fields a;b and c.
QStringList splitCsvLine(const QString& line, QChar delimiter, bool* open)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                // Skips the second quote of a pair, which would otherwise be read as the closing
                // one.
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cur += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == u'"' && cur.isEmpty()) {
            // A quote opens a field only at its start; in 5"x it is kept as a character.
            quoted = true;
        } else if (c == delimiter) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last field has no delimiter after it, so it is added here: "a;" gives two fields, the
    // second empty.
    out << cur;
    if (open)
        *open = quoted;
    return out;
}

} // namespace yrk::importers
