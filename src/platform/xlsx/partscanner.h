#pragma once
// The byte scanner every part of a workbook is read with, and the texts of
// string items (shared strings, inline strings) read through it.

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>

namespace yrk::xlsx {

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
    bool nameIs(QByteArrayView name) const { return nameIs(name.data(), name.size()); }
    template <size_t N> bool nameIs(const char (&name)[N]) const { return nameIs(name, qsizetype(N - 1)); }
    // An attribute of the current start tag by local name, decoded; null
    // when absent.
    template <size_t N> QString attribute(const char (&name)[N])
    {
        qsizetype b = 0, e = 0;
        return findAttribute(name, qsizetype(N - 1), b, e) ? decode(b, e) : QString();
    }
    QString text() { return decode(m_tokBegin, m_tokEnd, !m_raw); }
    // The same text as UTF-8: the part's own bytes (valid until the next
    // token) when they hold nothing to resolve, else the text in SCRATCH.
    QByteArrayView textUtf8(QByteArray& scratch)
    {
        const QByteArrayView raw = textBytes();
        if (std::none_of(raw.begin(), raw.end(), [](char c) { return uchar(c) >= 0x80 || c == '&'; }))
            return raw;
        scratch = text().toUtf8();
        return scratch;
    }

    // The content of an element written the usual plain way, OPEN, text
    // without markup, CLOSE (for a cell "<v>", "</v></c>"), read in one step
    // right after the start tag that holds it: the text becomes the current
    // text token (text(), textBytes()) and the scanner stands past CLOSE.
    // False, with nothing read, for anything else (a formula, rich text,
    // spaces between the tags), which the tokens read as before.
    template <size_t O, size_t C> bool plainContent(const char (&open)[O], const char (&close)[C])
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
            case End:
                --depth;
                break;
            case Text:
                break;
            case Eof:
                incomplete();
            }
        }
    }
    [[noreturn]] void incomplete() const { throw Malformed{QStringLiteral("partea %1 este incompleta").arg(m_part)}; }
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
    template <typename On> void forEachAttribute(On on) const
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

// Texts may carry characters XML cannot hold as "_xHHHH_".
QString decodeEscapes(const QString& s);

// The text of a string item (a shared string "si", an inline string "is")
// whose start tag was just read: plain <t> or the runs of rich text, without
// the phonetic hints; the scanner stands past the item's end tag END.
QString readStringItem(PartScanner& sc, const char* end);

// The text of a string item whose plain content the scanner has just read
// (PartScanner::plainContent), as readStringItem() reads it.
QString plainItemText(PartScanner& sc);

} // namespace yrk::xlsx
