#include "platform/xlsx/reader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QTemporaryFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <zip.h>

namespace yrk::xlsx {

namespace {

// A bad value as a message quotes it: a short prefix, whatever its length.
QString quoted(const QString& v)
{
    constexpr int kShown = 40;
    return v.size() <= kShown ? v : v.left(kShown) + QStringLiteral("...");
}

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// A cell holds at most this many characters (the spreadsheet programs' own
// limit); a value or a tag longer than its bytes can take is refused before
// it is held, whatever the file claims.
constexpr int kMaxCellChars = 32767;
constexpr qsizetype kMaxTokenBytes = qsizetype(kMaxCellChars) * 6;

// Equal bytes, for the short words of a tag (names, types): compared in
// place, a call to the library's comparison costs more than the words.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// One member of the archive as a sequential device, so that the XML reader
// pulls it in small pieces however large the sheet is. A large member (a
// sheet's cells, the shared strings) is unzipped ahead of its reader on a
// thread of its own, a few blocks at the most: unzipping is a good part of
// reading a workbook, and the scanner need not wait for it. The member is
// read by that thread alone until it ends.
class ZipEntryDevice final : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t* file, bool readAhead = false)
        : m_file(file)
    {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (readAhead && m_file)
            m_thread = std::thread([this] { unzipAhead(); });
    }
    ~ZipEntryDevice() override
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_stop = true;
            }
            m_changed.notify_all();
            m_thread.join();
        }
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    QString failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_file || maxSize <= 0)
            return 0;
        if (!m_thread.joinable()) {
            const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
            if (n < 0) {
                fail(QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file))));
                return -1;
            }
            return n;
        }
        if (m_at == m_current.size()) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_ready.empty() || m_ended; });
            if (m_ready.empty()) {
                if (!m_aheadFailure.isEmpty()) {
                    fail(m_aheadFailure);
                    return -1;
                }
                return 0;
            }
            m_current = std::move(m_ready.front());
            m_ready.pop_front();
            m_at = 0;
            lock.unlock();
            m_changed.notify_all();
        }
        const qint64 n = std::min<qint64>(maxSize, m_current.size() - m_at);
        std::memcpy(data, m_current.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr qsizetype kAheadBlock = 1 << 18;
    static constexpr size_t kAheadBlocks = 4;

    void fail(const QString& why)
    {
        m_failed = true;
        m_failure = why;
    }

    void unzipAhead()
    {
        for (;;) {
            QByteArray block(kAheadBlock, Qt::Uninitialized);
            const zip_int64_t n = zip_fread(m_file, block.data(), zip_uint64_t(block.size()));
            std::unique_lock lock(m_mutex);
            if (n <= 0) {
                if (n < 0)
                    m_aheadFailure = QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file)));
                m_ended = true;
                lock.unlock();
                m_changed.notify_all();
                return;
            }
            block.resize(qsizetype(n));
            m_changed.wait(lock, [&] { return m_ready.size() < kAheadBlocks || m_stop; });
            if (m_stop)
                return;
            m_ready.push_back(std::move(block));
            lock.unlock();
            m_changed.notify_all();
        }
    }

    zip_file_t* m_file = nullptr;
    bool m_failed = false;
    QString m_failure;
    // read ahead: the blocks unzipped and not yet read, the one being read
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_ready;
    bool m_ended = false;
    bool m_stop = false;
    QString m_aheadFailure;
    QByteArray m_current;
    qsizetype m_at = 0;
};

// Texts may carry characters XML cannot hold as "_xHHHH_".
QString decodeEscapes(const QString& s)
{
    if (s.indexOf(u'_') < 0 || !s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

enum class DateKind { None, Date, DateTime, Time };

// What a number format makes of a number: the date and time letters count
// only outside quoted text, escaped characters and bracketed parts (colours,
// conditions, locales), except the elapsed-time brackets.
DateKind classifyFormatCode(const QString& code)
{
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return DateKind::None;
    bool hasDate = false, hasTime = false, hasMonthOrMinute = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                hasTime = true;
            i = end;
            continue;
        }
        if (c == u';')
            break; // the first section decides
        switch (c.toLower().unicode()) {
        case u'd':
        case u'y': hasDate = true; break;
        case u'h':
        case u's': hasTime = true; break;
        case u'm': hasMonthOrMinute = true; break;
        default: break;
        }
    }
    if (hasDate && hasTime)
        return DateKind::DateTime;
    if (hasDate)
        return DateKind::Date;
    if (hasTime)
        return DateKind::Time;
    if (hasMonthOrMinute)
        return DateKind::Date; // "mmm", "mmmm yyyy" without the year letter
    return DateKind::None;
}

DateKind classifyBuiltin(int id)
{
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17: return DateKind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 45:
    case 46:
    case 47: return DateKind::Time;
    case 22: return DateKind::DateTime;
    default:
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return DateKind::Date;
        return DateKind::None;
    }
}

QVariant serialToDate(double serial, DateKind kind, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) // past 31.12.9999
        return QVariant(serial);
    const double days = std::floor(serial);
    qint64 ms = std::llround((serial - days) * 86400000.0);
    qint64 whole = qint64(days);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++whole;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    if (kind == DateKind::Time && whole == 0)
        return QVariant(time);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(whole);
    } else {
        // Excel counts a 29 February 1900 that never was.
        date = QDate(1899, 12, 30).addDays(whole < 61 ? whole + 1 : whole);
    }
    if (kind == DateKind::Date && ms == 0)
        return QVariant(date);
    return QVariant(QDateTime(date, time));
}

QString joinPath(const QString& baseDir, const QString& target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseDir + target;
    QStringList out;
    for (const QString& part : path.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << part;
    }
    return out.join(u'/');
}

QString dirOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsOf(const QString& part)
{
    return dirOf(part) + QLatin1String("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) + QLatin1String(".rels");
}

// The large parts of a workbook (the cells of a sheet, the shared strings)
// read as bytes: a sheet of a hundred thousand rows is tens of megabytes of
// a small, fixed vocabulary of elements, which a general XML reader walks
// several times slower. The scanner keeps a window of the part in memory,
// never the whole part, and no token longer than a cell can hold. Character
// data sections are read as text; a document type declaration, which no
// workbook carries, is refused.
class PartScanner {
public:
    // What is wrong with the part, for the reader's message.
    struct Malformed {
        QString why;
    };
    enum Kind { Start, End, Text, Eof };

    PartScanner(QIODevice& dev, QString part) : m_dev(dev), m_part(std::move(part)) { m_buf.reserve(1 << 20); }

    // The next token. A start tag's local name and its attributes are read
    // with name() and attribute(); a text token with text().
    Kind next()
    {
        compact();
        if (!ensure(m_pos + 1))
            return Eof;
        m_raw = false;
        if (at(m_pos) != '<') {
            const qsizetype lt = find('<', m_pos);
            m_tokBegin = m_pos;
            m_tokEnd = lt < 0 ? m_buf.size() : lt;
            m_pos = m_tokEnd;
            if (lt < 0 && m_atEnd)
                return Eof; // trailing blanks after the root
            return Text;
        }
        if (!ensure(m_pos + 4))
            incomplete();
        const char c1 = at(m_pos + 1);
        if (c1 == '?') {
            skipPast("?>");
            return next();
        }
        if (c1 == '!') {
            if (m_buf.mid(m_pos, 4) == "<!--") {
                skipPast("-->");
                return next();
            }
            if (ensure(m_pos + 9) && m_buf.mid(m_pos, 9) == "<![CDATA[") {
                // the text as it stands, entities and all
                const qsizetype end = findText("]]>", m_pos + 9);
                m_tokBegin = m_pos + 9;
                m_tokEnd = end;
                m_pos = end + 3;
                m_raw = true;
                return Text;
            }
            throw Malformed{QStringLiteral("partea %1 are o declaratie de tip de document, pe care un registru nu o "
                                           "are")
                                .arg(m_part)};
        }
        const qsizetype gt = find('>', m_pos);
        if (gt < 0)
            incomplete();
        m_tokBegin = m_pos + (c1 == '/' ? 2 : 1);
        m_tokEnd = gt;
        m_pos = gt + 1;
        m_selfClosing = c1 != '/' && at(gt - 1) == '/';
        if (m_selfClosing)
            --m_tokEnd;
        // the local name, whatever the prefix
        qsizetype n = m_tokBegin;
        while (n < m_tokEnd && !isBlank(at(n)) && at(n) != '/')
            ++n;
        m_nameEnd = n;
        m_nameBegin = m_tokBegin;
        for (qsizetype i = m_tokBegin; i < n; ++i)
            if (at(i) == ':')
                m_nameBegin = i + 1;
        return c1 == '/' ? End : Start;
    }

    bool selfClosing() const { return m_selfClosing; }
    bool nameIs(const char* name) const { return nameIs(name, qsizetype(qstrlen(name))); }
    template <size_t N>
    bool nameIs(const char (&name)[N]) const
    {
        return nameIs(name, qsizetype(N - 1));
    }
    // An attribute of the current start tag by local name, decoded; null
    // when absent.
    template <size_t N>
    QString attribute(const char (&name)[N])
    {
        qsizetype b = 0, e = 0;
        return findAttribute(name, qsizetype(N - 1), b, e) ? decode(b, e) : QString();
    }
    // The same, as the bytes of the part (valid until the next token), for
    // the attributes that are plain ASCII (references, types, styles).
    template <size_t N>
    QByteArrayView attributeBytes(const char (&name)[N]) const
    {
        qsizetype b = 0, e = 0;
        return findAttribute(name, qsizetype(N - 1), b, e) ? QByteArrayView(m_buf.constData() + b, e - b)
                                                           : QByteArrayView();
    }
    QString text() { return decode(m_tokBegin, m_tokEnd, !m_raw); }

    // The content of an element written the usual plain way, OPEN, text
    // without markup, CLOSE (for a cell "<v>", "</v></c>"), read in one step
    // right after the start tag that holds it: the text becomes the current
    // text token (text(), textBytes()) and the scanner stands past CLOSE.
    // False, with nothing read, for anything else (a formula, rich text,
    // spaces between the tags), which the tokens read as before.
    template <size_t O, size_t C>
    bool plainContent(const char (&open)[O], const char (&close)[C])
    {
        constexpr qsizetype kOpen = qsizetype(O - 1), kClose = qsizetype(C - 1);
        if (!ensure(m_pos + kOpen + kClose) || std::memcmp(m_buf.constData() + m_pos, open, size_t(kOpen)) != 0)
            return false;
        const qsizetype b = m_pos + kOpen;
        const qsizetype lt = find('<', b);
        if (lt < 0 || !ensure(lt + kClose) || std::memcmp(m_buf.constData() + lt, close, size_t(kClose)) != 0)
            return false;
        m_tokBegin = b;
        m_tokEnd = lt;
        m_raw = false;
        m_pos = lt + kClose;
        return true;
    }
    QByteArrayView textBytes() const { return QByteArrayView(m_buf.constData() + m_tokBegin, m_tokEnd - m_tokBegin); }
    // Skips the element whose start tag was just read, nested ones included.
    void skipElement()
    {
        if (m_selfClosing)
            return;
        for (int depth = 1; depth > 0;) {
            switch (next()) {
            case Start:
                if (!m_selfClosing)
                    ++depth;
                break;
            case End: --depth; break;
            case Text: break;
            case Eof: incomplete();
            }
        }
    }
    [[noreturn]] void incomplete() const
    {
        throw Malformed{QStringLiteral("partea %1 este incompleta").arg(m_part)};
    }
    [[noreturn]] void tooLong() const
    {
        throw Malformed{QStringLiteral("partea %1, linia %2: o valoare are mai mult de %3 caractere")
                            .arg(m_part)
                            .arg(m_lines + 1 + int(linesIn(0, m_pos)))
                            .arg(kMaxCellChars)};
    }
    bool unzipFailed() const { return m_unzipFailed; }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    char at(qsizetype i) const { return m_buf.constData()[i]; }
    // The line breaks in [b, e) of the window; a sheet has few of them.
    int linesIn(qsizetype b, qsizetype e) const
    {
        int n = 0;
        const char* p = m_buf.constData() + b;
        const char* const end = m_buf.constData() + e;
        while (p < end && (p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)))) != nullptr) {
            ++n;
            ++p;
        }
        return n;
    }

    bool nameIs(const char* name, qsizetype len) const
    {
        return m_nameEnd - m_nameBegin == len && at(m_nameBegin) == name[0]
               && std::memcmp(m_buf.constData() + m_nameBegin, name, size_t(len)) == 0;
    }

    bool findAttribute(const char* name, qsizetype len, qsizetype& vb, qsizetype& ve) const
    {
        bool found = false;
        forEachAttribute([&](QByteArrayView local, qsizetype v, qsizetype e) {
            if (local.size() != len || local.front() != name[0] || std::memcmp(local.data(), name, size_t(len)) != 0)
                return true;
            vb = v;
            ve = e;
            found = true;
            return false;
        });
        return found;
    }

    // Calls ON(local name, value begin, value end) for each attribute of the
    // current start tag but the namespace declarations, until it returns
    // false. One pass over the tag, whatever the number of attributes asked.
    template <typename On>
    void forEachAttribute(On on) const
    {
        const char* const buf = m_buf.constData();
        const char* p = buf + m_nameEnd;
        const char* const end = buf + m_tokEnd;
        while (p < end) {
            while (p < end && isBlank(*p))
                ++p;
            const char* const a = p;
            const char* local = p;
            while (p < end && *p != '=' && !isBlank(*p)) {
                if (*p == ':')
                    local = p + 1;
                ++p;
            }
            const char* const nameEnd = p;
            while (p < end && *p != '"' && *p != '\'')
                ++p;
            if (p >= end)
                return;
            const char* const v = ++p;
            p = static_cast<const char*>(std::memchr(p, p[-1], size_t(end - p)));
            if (!p)
                return;
            const bool declaration = nameEnd - a >= 5 && std::memcmp(a, "xmlns", 5) == 0;
            if (!declaration && nameEnd > local && !on(QByteArrayView(local, nameEnd - local), v - buf, p - buf))
                return;
            ++p;
        }
    }

public:
    // The values of the attributes NAMES of the current start tag, as the
    // bytes of the part (valid until the next token); empty when absent.
    template <size_t N>
    void attributesBytes(const std::array<QByteArrayView, N>& names, std::array<QByteArrayView, N>& values) const
    {
        values.fill(QByteArrayView());
        const char* const buf = m_buf.constData();
        forEachAttribute([&](QByteArrayView local, qsizetype v, qsizetype e) {
            for (size_t k = 0; k < N; ++k)
                if (sameBytes(local, names[k]))
                    values[k] = QByteArrayView(buf + v, e - v);
            return true;
        });
    }

private:
    // Drops what was read, counting its lines for the messages.
    void compact()
    {
        if (m_pos < (1 << 18))
            return;
        m_lines += int(linesIn(0, m_pos));
        // moved to the front of the same block, so that the window never
        // grows nor is allocated again
        const qsizetype rest = m_buf.size() - m_pos;
        char* const data = m_buf.data();
        std::memmove(data, data + m_pos, size_t(rest));
        m_buf.resize(rest);
        m_pos = 0;
    }
    bool ensure(qsizetype size)
    {
        while (m_buf.size() < size && !m_atEnd)
            more();
        return m_buf.size() >= size;
    }
    void more()
    {
        const qsizetype have = m_buf.size();
        m_buf.resize(have + (1 << 18));
        const qint64 n = m_dev.read(m_buf.data() + have, 1 << 18);
        if (n < 0) {
            m_unzipFailed = true;
            m_buf.resize(have);
            m_atEnd = true;
            return;
        }
        m_buf.resize(have + n);
        if (n == 0)
            m_atEnd = true;
    }
    // The next C from FROM; a token that runs on past what a cell can hold
    // is refused before more of it is read.
    qsizetype find(char c, qsizetype from)
    {
        const qsizetype start = from;
        for (;;) {
            const char* const data = m_buf.constData();
            const void* hit = from < m_buf.size() ? std::memchr(data + from, c, size_t(m_buf.size() - from)) : nullptr;
            if (hit)
                return static_cast<const char*>(hit) - data;
            if (m_atEnd)
                return -1;
            from = m_buf.size();
            if (from - start > kMaxTokenBytes)
                tooLong();
            more();
        }
    }
    // The end of a character data section from FROM, capped the same way.
    qsizetype findText(const char* end, qsizetype from)
    {
        const qsizetype start = from;
        for (;;) {
            const qsizetype i = m_buf.indexOf(end, from);
            if (i >= 0)
                return i;
            if (m_atEnd)
                incomplete();
            from = std::max(start, m_buf.size() - 3);
            if (from - start > kMaxTokenBytes)
                tooLong();
            more();
        }
    }
    // Past END (a comment's or a declaration's), dropping what it skips
    // as it goes, so that a long comment is not held either.
    void skipPast(const char* end)
    {
        for (;;) {
            const qsizetype i = m_buf.indexOf(end, m_pos);
            if (i >= 0) {
                m_pos = i + qsizetype(qstrlen(end));
                return;
            }
            if (m_atEnd)
                incomplete();
            m_pos = std::max<qsizetype>(m_pos, m_buf.size() - 3);
            compact();
            more();
        }
    }
    // The text of [b, e) with its entities resolved; UTF-8 that is not
    // UTF-8 is refused with the line it stands on.
    QString decode(qsizetype b, qsizetype e, bool entities = true)
    {
        const char* p = m_buf.constData() + b;
        const qsizetype n = e - b;
        bool plain = true;
        for (qsizetype i = 0; i < n; ++i)
            if (uchar(p[i]) >= 0x80 || p[i] == '&') {
                plain = false;
                break;
            }
        if (plain || (!entities && !std::any_of(p, p + n, [](char c) { return uchar(c) >= 0x80; })))
            return QString::fromLatin1(p, n);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString out = utf8(QByteArrayView(p, n));
        if (utf8.hasError())
            throw Malformed{QStringLiteral("partea %1, linia %2: %3")
                                .arg(m_part)
                                .arg(m_lines + 1 + int(linesIn(0, b)))
                                .arg(QStringLiteral("textul nu este UTF-8 valid"))};
        if (!entities || !out.contains(u'&'))
            return out;
        QString r;
        r.reserve(out.size());
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out[i] != u'&') {
                r += out[i];
                continue;
            }
            const qsizetype semi = out.indexOf(u';', i);
            if (semi < 0)
                throw Malformed{QStringLiteral("partea %1: entitate neterminata").arg(m_part)};
            const QStringView ent = QStringView(out).mid(i + 1, semi - i - 1);
            if (ent == u"lt")
                r += u'<';
            else if (ent == u"gt")
                r += u'>';
            else if (ent == u"amp")
                r += u'&';
            else if (ent == u"quot")
                r += u'"';
            else if (ent == u"apos")
                r += u'\'';
            else if (ent.startsWith(u'#')) {
                bool ok = false;
                const uint code = ent.startsWith(u"#x") ? ent.mid(2).toUInt(&ok, 16) : ent.mid(1).toUInt(&ok, 10);
                if (!ok || code > 0x10FFFF)
                    throw Malformed{QStringLiteral("partea %1: caracter invalid &%2;").arg(m_part, ent.toString())};
                const char32_t ch = char32_t(code);
                r += QString::fromUcs4(&ch, 1);
            } else {
                throw Malformed{QStringLiteral("partea %1: entitate necunoscuta &%2;").arg(m_part, ent.toString())};
            }
            i = semi;
        }
        return r;
    }

    QIODevice& m_dev;
    QString m_part;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_unzipFailed = false;
    int m_lines = 0;
    qsizetype m_tokBegin = 0, m_tokEnd = 0, m_nameBegin = 0, m_nameEnd = 0;
    bool m_selfClosing = false;
    bool m_raw = false; // the text token is a character data section
};

} // namespace

namespace {

// "B12" in any string of characters (the cells' references are read from the
// part's bytes, the defined names' from text).
char16_t unit(QChar c)
{
    return c.unicode();
}
char16_t unit(char c)
{
    return char16_t(uchar(c));
}

template <typename View>
bool parseReference(View ref, int& row, int& column)
{
    auto at = [&](qsizetype i) { return unit(ref[i]); };
    auto isUpper = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    auto isLower = [](char16_t c) { return c >= u'a' && c <= u'z'; };
    qsizetype i = 0;
    qint64 col = 0;
    while (i < ref.size() && (isUpper(at(i)) || isLower(at(i)))) {
        col = col * 26 + ((isLower(at(i)) ? at(i) - u'a' + u'A' : at(i)) - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (at(i) < u'0' || at(i) > u'9')
            return false;
        r = r * 10 + (at(i) - u'0');
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    row = int(r - 1);
    column = int(col - 1);
    return true;
}

bool parseCellReference(QByteArrayView ref, int& row, int& column)
{
    return parseReference(ref, row, column);
}

} // namespace

bool parseCellReference(QStringView ref, int& row, int& column)
{
    return parseReference(ref, row, column);
}

// The shared strings of a workbook, kept flat: every text one after the
// other in one buffer and only their offsets apart. A table larger than the
// buffer may hold goes on in a temporary file of the user's own, read back a
// block at a time: a sheet that uses few of a workbook's texts does not hold
// them all; the blocks read last are kept for the texts a sheet repeats.
class SharedStrings {
public:
    qsizetype size() const { return qsizetype(m_offsets.size()) - 1; }

    // False when the temporary file cannot be written (WHY says why).
    bool add(QStringView text, QString& why)
    {
        if (!m_file && m_memory.size() + text.size() > kInMemoryChars) {
            m_file = std::make_unique<QTemporaryFile>();
            if (!m_file->open() || !writeAll(QStringView(m_memory), why)) {
                if (why.isEmpty())
                    why = m_file->errorString();
                return false;
            }
            m_memory = QString();
        }
        if (m_file) {
            if (!writeAll(text, why))
                return false;
        } else {
            m_memory += text;
        }
        m_offsets.push_back(m_offsets.back() + text.size());
        return true;
    }

    // Text I (0 <= I < size()).
    QString at(qsizetype i) const
    {
        const qint64 b = m_offsets[size_t(i)], e = m_offsets[size_t(i) + 1];
        if (!m_file)
            return m_memory.mid(b, e - b);
        if (e == b)
            return QString();
        const qint64 blk = b / kBlockChars;
        if ((e - 1) / kBlockChars != blk)
            return read(b, e - b); // across two blocks: read on its own
        return block(blk).mid(b - blk * kBlockChars, e - b);
    }

private:
    static constexpr qsizetype kInMemoryChars = 4 * 1024 * 1024; // 8 MB
    static constexpr qint64 kBlockChars = 16 * 1024;
    static constexpr size_t kBlocks = 64; // 2 MB kept

    QString read(qint64 from, qint64 chars) const
    {
        QString out(chars, Qt::Uninitialized);
        m_file->seek(from * 2);
        const qint64 n = m_file->read(reinterpret_cast<char*>(out.data()), chars * 2);
        out.resize(std::max<qint64>(n, 0) / 2);
        return out;
    }

    // The texts of block BLK; the blocks read last are kept, since a sheet
    // goes back to the same few texts (codes, units) on every row.
    const QString& block(qint64 blk) const
    {
        for (size_t k = m_blocks.size(); k-- > 0;)
            if (m_blocks[k].first == blk) {
                if (k + 1 != m_blocks.size())
                    std::rotate(m_blocks.begin() + qsizetype(k), m_blocks.begin() + qsizetype(k) + 1, m_blocks.end());
                return m_blocks.back().second;
            }
        if (m_blocks.size() >= kBlocks)
            m_blocks.erase(m_blocks.begin());
        m_blocks.emplace_back(blk, read(blk * kBlockChars, kBlockChars));
        return m_blocks.back().second;
    }

    bool writeAll(QStringView text, QString& why)
    {
        const qint64 bytes = qint64(text.size()) * 2;
        if (m_file->write(reinterpret_cast<const char*>(text.utf16()), bytes) != bytes) {
            why = m_file->errorString();
            return false;
        }
        return true;
    }

    std::vector<qint64> m_offsets{0};
    QString m_memory;
    std::unique_ptr<QTemporaryFile> m_file;
    mutable std::vector<std::pair<qint64, QString>> m_blocks; // the most recent last
};

struct Reader::Impl {
    zip_t* zip = nullptr;
    QString path;
    struct Sheet {
        QString name;
        QString part;
    };
    std::vector<Sheet> sheets;
    SharedStrings sharedStrings;
    bool sharedStringsRead = false;
    QString sharedStringsPart;
    std::vector<DateKind> styleKinds; // by cellXfs index
    bool date1904 = false;
    int activeTab = 0; // the sheet the workbook opens on

    ~Impl()
    {
        if (zip)
            zip_discard(zip);
    }

    [[noreturn]] void malformed(const QString& why) const
    {
        throw Error(QStringLiteral("Fisierul %1 nu este un fisier Excel (.xlsx) valid: %2")
                        .arg(QDir::toNativeSeparators(path), why));
    }

    zip_int64_t locate(const QString& part) const
    {
        const QByteArray name = part.toUtf8();
        zip_int64_t i = zip_name_locate(zip, name.constData(), 0);
        if (i < 0)
            i = zip_name_locate(zip, name.constData(), ZIP_FL_NOCASE);
        return i;
    }

    std::unique_ptr<ZipEntryDevice> openPart(const QString& part, bool required) const
    {
        const zip_int64_t i = locate(part);
        if (i < 0) {
            if (required)
                malformed(QStringLiteral("lipseste partea %1").arg(part));
            return {};
        }
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!f)
            malformed(QStringLiteral("partea %1 nu poate fi citita: %2")
                          .arg(part, QString::fromUtf8(zip_error_strerror(zip_get_error(zip)))));
        // a member of a megabyte or more is unzipped ahead (its size is
        // trusted for this choice only)
        zip_stat_t st;
        zip_stat_init(&st);
        const bool large = zip_stat_index(zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
                           && st.size >= (1u << 20);
        return std::make_unique<ZipEntryDevice>(f, large);
    }

    // Runs READ over a part with the scanner; a part that is damaged, cut
    // short or cannot be unzipped is refused with what is wrong. False when
    // an optional part is absent.
    bool scanPart(const QString& part, bool required, const std::function<void(PartScanner&)>& read) const
    {
        auto dev = openPart(part, required);
        if (!dev)
            return false;
        PartScanner sc(*dev, part);
        try {
            read(sc);
        } catch (const PartScanner::Malformed& m) {
            if (dev->failed())
                malformed(QStringLiteral("partea %1 nu poate fi dezarhivata: %2").arg(part, dev->failure()));
            malformed(m.why);
        }
        if (dev->failed())
            malformed(QStringLiteral("partea %1 nu poate fi dezarhivata: %2").arg(part, dev->failure()));
        return true;
    }

    // Runs ON_START on every start tag of a part and requires its root
    // ROOT to close.
    bool scanStartTags(const QString& part, bool required, const char* root,
                       const std::function<void(PartScanner&)>& onStart) const
    {
        return scanPart(part, required, [&](PartScanner& sc) {
            bool closed = false;
            for (PartScanner::Kind k = sc.next(); k != PartScanner::Eof; k = sc.next()) {
                if (k == PartScanner::Start) {
                    onStart(sc);
                    if (sc.selfClosing() && sc.nameIs(root))
                        closed = true;
                } else if (k == PartScanner::End && sc.nameIs(root)) {
                    closed = true;
                }
            }
            if (!closed)
                sc.incomplete();
        });
    }

    // Id -> (type, resolved target) of a part's relationships.
    QHash<QString, QPair<QString, QString>> relationships(const QString& part) const
    {
        QHash<QString, QPair<QString, QString>> out;
        scanStartTags(relsOf(part), false, "Relationships", [&](PartScanner& sc) {
            if (!sc.nameIs("Relationship") || sc.attribute("TargetMode") == QLatin1String("External"))
                return;
            out.insert(sc.attribute("Id"), {sc.attribute("Type"), joinPath(dirOf(part), sc.attribute("Target"))});
        });
        return out;
    }

    void readWorkbook()
    {
        QString workbookPart;
        for (const auto& [type, target] : relationships(QString())) // package relationships: _rels/.rels
            if (type.endsWith(QLatin1String("/officeDocument")))
                workbookPart = target;
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
        const auto rels = relationships(workbookPart);
        QString stylesPart;
        for (auto it = rels.cbegin(); it != rels.cend(); ++it) {
            if (it->first.endsWith(QLatin1String("/sharedStrings")))
                sharedStringsPart = it->second;
            else if (it->first.endsWith(QLatin1String("/styles")))
                stylesPart = it->second;
        }

        bool seenView = false;
        scanStartTags(workbookPart, true, "workbook", [&](PartScanner& sc) {
            if (sc.nameIs("workbookView")) {
                // the first view is the one a spreadsheet program opens
                bool ok = false;
                const int tab = sc.attribute("activeTab").toInt(&ok);
                if (ok && tab >= 0 && !seenView)
                    activeTab = tab;
                seenView = true;
            } else if (sc.nameIs("workbookPr")) {
                const QString v = sc.attribute("date1904");
                date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (sc.nameIs("sheet")) {
                // the relationship id is the attribute "id" of the
                // relationships' namespace, whatever its prefix
                const QString name = sc.attribute("name");
                const auto rel = rels.find(sc.attribute("id"));
                if (rel == rels.end())
                    malformed(QStringLiteral("foaia %1 nu are continut").arg(name));
                sheets.push_back({name, rel->second});
            }
        });
        if (activeTab >= int(sheets.size()))
            activeTab = 0;
        if (!stylesPart.isEmpty())
            readStyles(stylesPart);
    }

    void readStyles(const QString& part)
    {
        QHash<int, DateKind> custom;
        int depth = 0; // of the cell formats, where the cells' styles are listed
        scanPart(part, false, [&](PartScanner& sc) {
            bool closed = false;
            for (PartScanner::Kind k = sc.next(); k != PartScanner::Eof; k = sc.next()) {
                if (k == PartScanner::End) {
                    if (sc.nameIs("cellXfs"))
                        depth = 0;
                    else if (sc.nameIs("styleSheet"))
                        closed = true;
                    continue;
                }
                if (k != PartScanner::Start)
                    continue;
                if (sc.nameIs("numFmt")) {
                    custom.insert(sc.attribute("numFmtId").toInt(), classifyFormatCode(sc.attribute("formatCode")));
                } else if (sc.nameIs("cellXfs")) {
                    depth = sc.selfClosing() ? 0 : 1;
                } else if (depth > 0 && sc.nameIs("xf")) {
                    const int id = sc.attribute("numFmtId").toInt();
                    styleKinds.push_back(custom.contains(id) ? custom.value(id) : classifyBuiltin(id));
                } else if (sc.nameIs("styleSheet") && sc.selfClosing()) {
                    closed = true;
                }
            }
            if (!closed)
                sc.incomplete();
        });
    }

    void readSharedStrings()
    {
        if (sharedStringsRead)
            return;
        sharedStringsRead = true;
        if (sharedStringsPart.isEmpty())
            sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
        QString why;
        scanStartTags(sharedStringsPart, false, "sst", [&](PartScanner& sc) {
            if (!sc.nameIs("si"))
                return;
            // most items are one plain text, read at once
            const QString item = sc.selfClosing()                      ? QString()
                                 : sc.plainContent("<t>", "</t></si>") ? plainItemText(sc)
                                                                       : stringItem(sc, "si");
            if (!sharedStrings.add(item, why))
                malformed(QStringLiteral("partea %1 nu poate fi pastrata intr-un fisier temporar: %2")
                              .arg(sharedStringsPart, why));
        });
    }

    QVariant cellValue(const QString& type, const QString& v, int style, const QString& inlineText, bool hasInline,
                       const QString& ref) const
    {
        if (type == QLatin1String("inlineStr"))
            return hasInline ? QVariant(inlineText) : QVariant(v);
        if (v.isNull() && !hasInline)
            return {};
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= sharedStrings.size())
                malformed(QStringLiteral("celula %1 trimite la un text inexistent (%2)").arg(ref, quoted(v)));
            return sharedStrings.at(i);
        }
        if (type == QLatin1String("str") || type == QLatin1String("e"))
            return decodeEscapes(v);
        if (type == QLatin1String("b"))
            return QVariant(v.trimmed() == QLatin1String("1") || v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        if (type == QLatin1String("d")) {
            const QString t = v.trimmed();
            if (t.contains(u'T')) {
                const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
                if (dt.isValid())
                    return dt;
            }
            const QDate dd = QDate::fromString(t, Qt::ISODate);
            if (dd.isValid())
                return dd;
            malformed(QStringLiteral("celula %1 are o data invalida (%2)").arg(ref, quoted(v)));
        }
        if (v.trimmed().isEmpty())
            return {};
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        // "inf" and "nan" read as numbers, but no cell of a sheet holds one
        if (!ok || !std::isfinite(d))
            malformed(QStringLiteral("celula %1 are un numar invalid (%2)").arg(ref, quoted(v)));
        const DateKind kind = style >= 0 && size_t(style) < styleKinds.size() ? styleKinds[size_t(style)] : DateKind::None;
        if (kind != DateKind::None)
            return serialToDate(d, kind, date1904);
        return d;
    }

    // The value of a number or a shared string whose <v> holds plain digits;
    // false leaves the cell to cellValue() (and its messages).
    bool fastValue(QByteArrayView type, QByteArrayView raw, int style, QVariant& out) const
    {
        while (!raw.isEmpty() && (raw.front() == ' ' || raw.front() == '\n' || raw.front() == '\r' || raw.front() == '\t'))
            raw = raw.sliced(1);
        while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\n' || raw.back() == '\r' || raw.back() == '\t'))
            raw.chop(1);
        if (raw.isEmpty())
            return false;
        const char* b = raw.data();
        const char* e = b + raw.size();
        if (sameBytes(type, "s")) {
            int i = -1;
            const auto r = std::from_chars(b, e, i);
            if (r.ec != std::errc() || r.ptr != e || i < 0 || i >= sharedStrings.size())
                return false;
            out = sharedStrings.at(i);
            return true;
        }
        if (!type.isEmpty() && !sameBytes(type, "n"))
            return false;
        double d = 0;
        const auto r = std::from_chars(b, e, d);
        if (r.ec != std::errc() || r.ptr != e || !std::isfinite(d))
            return false;
        const DateKind kind = style >= 0 && size_t(style) < styleKinds.size() ? styleKinds[size_t(style)] : DateKind::None;
        out = kind != DateKind::None ? serialToDate(d, kind, date1904) : QVariant(d);
        return true;
    }

    // The text of a string item whose plain content the scanner has just
    // read (PartScanner::plainContent), as stringItem() reads it.
    static QString plainItemText(PartScanner& sc)
    {
        QString text;
        if (!sc.textBytes().isEmpty()) {
            text = sc.text();
            if (text.size() > kMaxCellChars)
                sc.tooLong();
        }
        return decodeEscapes(text);
    }

    // The text of a string item read by the scanner: plain <t> or the runs
    // of rich text, without the phonetic hints.
    QString stringItem(PartScanner& sc, const char* end) const
    {
        QString text;
        int phonetic = 0;
        for (;;) {
            const PartScanner::Kind k = sc.next();
            if (k == PartScanner::Eof)
                sc.incomplete();
            if (k == PartScanner::Start) {
                if (sc.nameIs("rPh")) {
                    if (!sc.selfClosing())
                        ++phonetic;
                } else if (sc.nameIs("t") && !sc.selfClosing()) {
                    for (PartScanner::Kind t = sc.next(); !(t == PartScanner::End && sc.nameIs("t")); t = sc.next()) {
                        if (t == PartScanner::Eof)
                            sc.incomplete();
                        if (t == PartScanner::Text && phonetic == 0) {
                            if (text.isEmpty())
                                text = sc.text();
                            else
                                text += sc.text();
                            if (text.size() > kMaxCellChars)
                                sc.tooLong();
                        }
                        else if (t == PartScanner::Start)
                            sc.skipElement();
                    }
                }
                // runs and their properties: only the texts inside count
            } else if (k == PartScanner::End) {
                if (sc.nameIs("rPh"))
                    --phonetic;
                else if (sc.nameIs(end))
                    break;
            }
        }
        return decodeEscapes(text);
    }

    // The cells of the row being read, put straight in their places; a
    // later cell of the same column replaces an earlier one.
    struct RowCells {
        QVariantList row;
        int last = -1; // the last column with a value
        qsizetype width = 0; // of the row before, to reserve

        void set(int col, QVariant&& v)
        {
            if (v.isValid() && col > last)
                last = col;
            if (col < row.size()) {
                row[col] = std::move(v);
            } else if (v.isValid()) {
                if (row.isEmpty())
                    row.reserve(std::max<qsizetype>(width, col + 1));
                row.resize(col); // the columns skipped are empty
                row.append(std::move(v));
            }
        }
    };

    // Hands the cells read for a row on as one row ending at its last
    // non-empty cell (an empty row is not handed on) and starts the next.
    static bool handOnRow(int& currentRow, RowCells& cells, const std::function<bool(int, const QVariantList&)>& onRow)
    {
        if (currentRow < 0)
            return true;
        bool goOn = true;
        if (cells.last >= 0) {
            cells.row.resize(cells.last + 1);
            cells.width = cells.row.size();
            goOn = onRow(currentRow, cells.row);
        }
        cells.row = QVariantList();
        cells.last = -1;
        currentRow = -1;
        return goOn;
    }

    // The rows of a sheet, read once through the scanner.
    void forEachRow(int index, const std::function<bool(int, const QVariantList&)>& onRow)
    {
        if (index < 0 || size_t(index) >= sheets.size())
            throw Error(QStringLiteral("Fisierul %1 nu are foaia numarul %2").arg(QDir::toNativeSeparators(path)).arg(index + 1));
        readSharedStrings();
        int nextRow = 0;
        int currentRow = -1;
        int nextCol = 0;
        RowCells cells;
        auto flush = [&]() -> bool { return handOnRow(currentRow, cells, onRow); };
        bool stopped = false;
        scanPart(sheets[size_t(index)].part, true, [&](PartScanner& sc) {
            bool inSheetData = false;
            bool closed = false;
            for (PartScanner::Kind k = sc.next(); k != PartScanner::Eof; k = sc.next()) {
                if (k == PartScanner::End) {
                    if (sc.nameIs("row")) {
                        if (!flush()) {
                            stopped = true;
                            return;
                        }
                    } else if (sc.nameIs("sheetData")) {
                        inSheetData = false;
                    } else if (sc.nameIs("worksheet")) {
                        closed = true;
                    }
                    continue;
                }
                if (k != PartScanner::Start)
                    continue;
                if (sc.nameIs("sheetData")) {
                    inSheetData = !sc.selfClosing();
                } else if (!inSheetData) {
                    continue;
                } else if (sc.nameIs("row")) {
                    const QString r = sc.attribute("r");
                    int row = nextRow;
                    if (!r.isEmpty()) {
                        bool ok = false;
                        row = r.toInt(&ok) - 1;
                        if (!ok || row < 0 || row >= kMaxRows)
                            malformed(QStringLiteral("numar de rand invalid (%1)").arg(r));
                    }
                    if (row >= kMaxRows)
                        malformed(QStringLiteral("prea multe randuri"));
                    currentRow = row;
                    nextRow = row + 1;
                    nextCol = 0;
                    if (sc.selfClosing() && !flush()) {
                        stopped = true;
                        return;
                    }
                } else if (sc.nameIs("c")) {
                    if (currentRow < 0) { // a cell outside any row: take it as its own row
                        currentRow = nextRow++;
                        nextCol = 0;
                    }
                    // references, types and styles are ASCII: read in place
                    // (a copy: the scanner's window moves on with the cell's content)
                    static const std::array<QByteArrayView, 3> kCellAttributes{"r", "t", "s"};
                    std::array<QByteArrayView, 3> attrs;
                    sc.attributesBytes(kCellAttributes, attrs);
                    char refBuf[24];
                    const QByteArrayView refAttr = attrs[0];
                    if (refAttr.size() >= qsizetype(sizeof refBuf))
                        malformed(QStringLiteral("referinta de celula invalida (%1)").arg(QString::fromUtf8(refAttr.first(40))));
                    std::memcpy(refBuf, refAttr.data(), size_t(refAttr.size()));
                    const QByteArrayView refBytes(refBuf, refAttr.size());
                    int col = nextCol;
                    if (!refBytes.isEmpty()) {
                        int refRow = 0;
                        if (!parseCellReference(refBytes, refRow, col))
                            malformed(QStringLiteral("referinta de celula invalida (%1)").arg(QString::fromUtf8(refBytes)));
                    }
                    if (col >= kMaxColumns)
                        malformed(QStringLiteral("prea multe coloane"));
                    nextCol = col + 1;
                    // the type is a short word ("s", "n", "str", "inlineStr")
                    char typeBuf[16];
                    QByteArrayView typeAttr = attrs[1];
                    typeAttr = typeAttr.first(std::min<qsizetype>(typeAttr.size(), qsizetype(sizeof typeBuf)));
                    std::memcpy(typeBuf, typeAttr.data(), size_t(typeAttr.size()));
                    const QByteArrayView typeBytes(typeBuf, typeAttr.size());
                    const QByteArrayView styleBytes = attrs[2];
                    int style = -1;
                    if (!styleBytes.isEmpty()) {
                        const auto r = std::from_chars(styleBytes.data(), styleBytes.data() + styleBytes.size(), style);
                        if (r.ec != std::errc())
                            style = 0;
                    }
                    const int row = currentRow;
                    auto cellRef = [&] {
                        return refBytes.isEmpty() ? QStringLiteral("R%1C%2").arg(row + 1).arg(col + 1)
                                                  : QString::fromLatin1(refBytes);
                    };
                    QVariant value;
                    bool hasValue = false;
                    QString inlineText;
                    bool hasInline = false;
                    QString v;
                    if (sc.selfClosing()) {
                    } else if (sc.plainContent("<v>", "</v></c>")) {
                        // the usual cell, its value and its end read at once
                        if (sc.textBytes().isEmpty())
                            v = QLatin1String("");
                        else if (fastValue(typeBytes, sc.textBytes(), style, value))
                            hasValue = true;
                        else
                            v = sc.text();
                    } else if (sc.plainContent("<is><t>", "</t></is></c>")) {
                        inlineText = plainItemText(sc);
                        hasInline = true;
                    } else {
                        for (PartScanner::Kind e = sc.next(); !(e == PartScanner::End && sc.nameIs("c")); e = sc.next()) {
                            if (e == PartScanner::Eof)
                                sc.incomplete();
                            if (e != PartScanner::Start)
                                continue;
                            if (sc.nameIs("v")) {
                                v = QLatin1String("");
                                if (sc.selfClosing())
                                    continue;
                                PartScanner::Kind t = sc.next();
                                if (t == PartScanner::Text) {
                                    // numbers and shared-string indexes straight from the bytes
                                    if (!fastValue(typeBytes, sc.textBytes(), style, value))
                                        v = sc.text();
                                    else
                                        hasValue = true;
                                    t = sc.next();
                                }
                                if (t != PartScanner::End || !sc.nameIs("v"))
                                    malformed(QStringLiteral("celula %1 are o valoare invalida").arg(cellRef()));
                            } else if (sc.nameIs("is")) {
                                inlineText = sc.selfClosing() ? QString() : stringItem(sc, "is");
                                hasInline = true;
                            } else {
                                sc.skipElement(); // formulas, extensions
                            }
                        }
                    }
                    if (hasValue && !hasInline)
                        cells.set(col, std::move(value));
                    else if (hasInline && sameBytes(typeBytes, "inlineStr"))
                        cells.set(col, std::move(inlineText));
                    else
                        cells.set(col, cellValue(QString::fromLatin1(typeBytes), v, style, inlineText, hasInline,
                                                          cellRef()));
                } else {
                    sc.skipElement();
                }
            }
            if (!closed)
                sc.incomplete();
        });
        if (!stopped)
            flush();
    }
};

Reader::Reader(const QString& path)
    : d(std::make_unique<Impl>())
    , m_path(path)
{
    d->path = path;
    int err = 0;
    const QByteArray encoded = QFile::encodeName(path);
    if (!QFile::exists(path))
        throw Error(QStringLiteral("Fisierul %1 nu exista").arg(QDir::toNativeSeparators(path)));
    d->zip = zip_open(encoded.constData(), ZIP_RDONLY, &err);
    if (!d->zip) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        if (err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS)
            throw Error(QStringLiteral("Fisierul %1 nu este un fisier Excel (.xlsx) valid: %2")
                            .arg(QDir::toNativeSeparators(path), why));
        throw Error(QStringLiteral("Fisierul %1 nu poate fi deschis: %2").arg(QDir::toNativeSeparators(path), why));
    }
    d->readWorkbook();
    if (d->sheets.empty())
        d->malformed(QStringLiteral("registrul nu are nicio foaie"));
}

Reader::~Reader() = default;

QStringList Reader::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->sheets)
        names << s.name;
    return names;
}

int Reader::activeSheet() const
{
    return d->activeTab;
}

int Reader::sheetIndex(const QString& name) const
{
    for (size_t i = 0; i < d->sheets.size(); ++i)
        if (d->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Reader::forEachRow(int index, const std::function<bool(int, const QVariantList&)>& onRow) const
{
    d->forEachRow(index, onRow);
}

std::vector<QVariantList> Reader::readSheet(int index) const
{
    std::vector<QVariantList> rows;
    d->forEachRow(index, [&](int row, const QVariantList& cells) {
        if (size_t(row) < rows.size()) {
            // Rows out of order: merge into the row already read.
            QVariantList& have = rows[size_t(row)];
            for (qsizetype c = 0; c < cells.size(); ++c) {
                if (!cells[c].isValid())
                    continue;
                if (c >= have.size())
                    have.resize(c + 1);
                have[c] = cells[c];
            }
            return true;
        }
        rows.resize(size_t(row));
        rows.push_back(cells);
        return true;
    });
    return rows;
}

std::vector<QVariantList> Reader::readSheet(const QString& name) const
{
    const int i = sheetIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("Fisierul %1 nu are foaia %2").arg(QDir::toNativeSeparators(m_path), name));
    return readSheet(i);
}

std::vector<QVariantList> Reader::readFirstSheet(const QString& path)
{
    Reader r(path);
    return r.readSheet(0);
}

} // namespace yrk::xlsx
