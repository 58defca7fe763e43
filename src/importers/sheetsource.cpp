#include "sheetsource.h"

#include "platform/db/error.h"
#include "platform/xlsx/reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace yrk::importers {

namespace {

// A record of a .csv longer than this has a quote that never closes.
constexpr qsizetype kMaxCsvRecordChars = 4 * 1024 * 1024;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

class XlsxSource : public SheetSource {
public:
    explicit XlsxSource(const QString& path)
        : m_path(path)
    {
        try {
            m_reader = std::make_unique<xlsx::Reader>(path);
        } catch (const xlsx::Error& e) {
            throw db::UserError(e.message());
        }
    }

    void forEachRow(const std::function<bool(int, const QVariantList&)>& onRow) override
    {
        int last = -1;
        try {
            // The sheet the user left the workbook on is the one staged.
            m_reader->forEachRow(m_reader->activeSheet(), [&](int row, const QVariantList& cells) {
                if (row <= last)
                    throw db::UserError(QStringLiteral("Fisierul %1 nu este un fisier Excel (.xlsx) valid: randul %2 "
                                                       "apare dupa randul %3")
                                            .arg(native(m_path))
                                            .arg(row + 1)
                                            .arg(last + 1));
                last = row;
                return onRow(row, cells);
            });
        } catch (const xlsx::Error& e) {
            throw db::UserError(e.message());
        }
    }

private:
    QString m_path;
    std::unique_ptr<xlsx::Reader> m_reader;
};

class DelimitedSource : public SheetSource {
public:
    explicit DelimitedSource(const QString& path)
        : m_path(path)
        , m_csv(QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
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
            if (first && m_csv) {
                // A .csv written with the regional list separator uses ";".
                delimiter = line.contains(u';') ? u';' : line.contains(u'\t') ? u'\t' : u',';
            }
            first = false;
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
                while (open) {
                    QString more;
                    if (!reader.next(more) || line.size() > kMaxCsvRecordChars)
                        throw db::UserError(QStringLiteral("Fisierul %1, linia %2: ghilimelele unui camp nu se "
                                                           "inchid")
                                                .arg(native(m_path))
                                                .arg(firstLine));
                    line += u'\n';
                    line += more;
                    ++continued;
                    parts = splitCsvLine(line, delimiter, &open);
                }
            } else {
                parts = line.split(u'\t');
            }
            QVariantList cells;
            cells.reserve(parts.size());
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
    return std::make_unique<DelimitedSource>(path);
}

TextLineReader::TextLineReader(const QString& path)
    : m_file(std::make_unique<QFile>(path))
    , m_path(path)
{
    if (!m_file->exists())
        throw db::UserError(QStringLiteral("Fisierul %1 nu exista").arg(native(path)));
    if (!m_file->open(QIODevice::ReadOnly))
        throw db::UserError(
            QStringLiteral("Fisierul %1 nu poate fi deschis: %2").arg(native(path), m_file->errorString()));
}

TextLineReader::~TextLineReader() = default;

bool TextLineReader::next(QString& line)
{
    if (m_file->atEnd())
        return false;
    QByteArray bytes = m_file->readLine();
    if (bytes.isEmpty() && m_file->atEnd())
        return false;
    ++m_line;
    if (m_line == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    QStringDecoder decode(QStringDecoder::Utf8);
    line = decode(bytes);
    if (decode.hasError())
        throw db::UserError(QStringLiteral("Fisierul %1, linia %2: textul nu este scris in UTF-8. Salvati fisierul cu "
                                           "codificarea UTF-8.")
                                .arg(native(m_path))
                                .arg(m_line));
    if (line.contains(QChar(0)))
        throw db::UserError(
            QStringLiteral("Fisierul %1, linia %2: fisierul nu este un fisier text.").arg(native(m_path)).arg(m_line));
    return true;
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

QStringList splitCsvLine(const QString& line, QChar delimiter, bool* open)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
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
            quoted = true;
        } else if (c == delimiter) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    if (open)
        *open = quoted;
    return out;
}

} // namespace yrk::importers
