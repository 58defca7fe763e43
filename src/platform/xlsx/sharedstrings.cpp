#include "platform/xlsx/sharedstrings.h"

#include "platform/xlsx/archive.h"
#include "platform/xlsx/error.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

namespace yrk::xlsx {

namespace {

constexpr qsizetype kInMemoryChars = 4 * 1024 * 1024; // 8 MB
constexpr qint64 kBlockChars = 16 * 1024;
constexpr size_t kBlocks = 64; // 2 MB kept

// What the reading thread hands on at a time, and how many such batches it
// may be ahead of the sheet.
constexpr size_t kBatchTexts = 1024;
constexpr qsizetype kBatchChars = 64 * 1024;
constexpr size_t kBatchesAhead = 8;

} // namespace

SharedStrings::SharedStrings() = default;
SharedStrings::~SharedStrings() = default;
SharedStrings::SharedStrings(SharedStrings&&) noexcept = default;
SharedStrings& SharedStrings::operator=(SharedStrings&&) noexcept = default;

bool SharedStrings::add(QStringView text, QString& why)
{
    // what memory may hold is set aside at once: the table grows while a
    // sheet is read, and a buffer grown step by step among the rows' values
    // would leave its earlier places unused
    if (!m_file && m_memory.capacity() < kInMemoryChars)
        m_memory.reserve(kInMemoryChars);
    if (!m_file && m_memory.size() + text.size() > kInMemoryChars) {
        m_file = std::make_unique<QTemporaryFile>();
        if (!m_file->open()) {
            why = m_file->errorString();
            return false;
        }
    }
    m_memory += text;
    m_offsets.push_back(m_offsets.back() + text.size());
    // the file takes whole blocks; the last one, still growing, stays here
    if (m_file && m_memory.size() >= kBlockChars) {
        const qsizetype whole = m_memory.size() / kBlockChars * kBlockChars;
        if (!writeAll(QStringView(m_memory).first(whole), why))
            return false;
        m_inFile += whole;
        m_memory.remove(0, whole);
        if (m_memory.capacity() > 4 * kBlockChars)
            m_memory.squeeze();
    }
    return true;
}

QString SharedStrings::at(qsizetype i) const
{
    const qint64 b = m_offsets[size_t(i)], e = m_offsets[size_t(i) + 1];
    if (m_file && e == b)
        return QString();
    if (b >= m_inFile)
        return m_memory.mid(b - m_inFile, e - b);
    if (e > m_inFile) // the end still in memory
        return read(b, m_inFile - b) + m_memory.first(e - m_inFile);
    const qint64 blk = b / kBlockChars;
    if ((e - 1) / kBlockChars != blk)
        return read(b, e - b); // across two blocks: read on its own
    return block(blk).mid(b - blk * kBlockChars, e - b);
}

namespace {

// TEXT as UTF-8 at the end of OUT; false, with OUT as it was, when it holds a
// surrogate.
bool appendUtf8Of(QStringView text, QByteArray& out)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 3); // the most UTF-8 can take
    char* o = out.data() + at;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (ch.isSurrogate()) {
            out.resize(at);
            return false;
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    out.resize(o - out.constData());
    return true;
}

} // namespace

bool SharedStrings::appendUtf8(qsizetype i, QByteArray& out) const
{
    const qint64 b = m_offsets[size_t(i)], e = m_offsets[size_t(i) + 1];
    if (e == b)
        return true;
    if (b >= m_inFile)
        return appendUtf8Of(QStringView(m_memory).sliced(b - m_inFile, e - b), out);
    const qint64 blk = b / kBlockChars;
    if (e > m_inFile || (e - 1) / kBlockChars != blk)
        return appendUtf8Of(at(i), out); // across two blocks, or the end still in memory
    const QString& texts = block(blk);
    if (e - blk * kBlockChars > texts.size())
        return appendUtf8Of(at(i), out); // a block read back short
    return appendUtf8Of(QStringView(texts).sliced(b - blk * kBlockChars, e - b), out);
}

QString SharedStrings::read(qint64 from, qint64 chars) const
{
    QString out(chars, Qt::Uninitialized);
    m_file->seek(from * 2);
    const qint64 n = m_file->read(reinterpret_cast<char*>(out.data()), chars * 2);
    out.resize(std::max<qint64>(n, 0) / 2);
    return out;
}

// The texts of block BLK; the blocks read last are kept, since a sheet
// goes back to the same few texts (codes, units) on every row.
const QString& SharedStrings::block(qint64 blk) const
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

bool SharedStrings::writeAll(QStringView text, QString& why)
{
    // texts are read back between the writes, from the same file
    if (m_file->pos() != m_inFile * 2 && !m_file->seek(m_inFile * 2)) {
        why = m_file->errorString();
        return false;
    }
    const qint64 bytes = qint64(text.size()) * 2;
    if (m_file->write(reinterpret_cast<const char*>(text.utf16()), bytes) != bytes) {
        why = m_file->errorString();
        return false;
    }
    return true;
}

SharedStringsAhead::SharedStringsAhead(const QString& path, const QString& part, SharedStrings& table)
    : m_table(table), m_path(path), m_part(part)
{
    m_thread = std::thread([this] { readAll(m_path, m_part); });
}

SharedStringsAhead::~SharedStringsAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void SharedStringsAhead::readAll(const QString& path, const QString& part)
{
    QString failure;
    try {
        // libzip's archive is read by one thread at a time: this one has
        // its own
        const Archive archive(path);
        std::vector<QString> batch;
        qsizetype chars = 0;
        archive.scanStartTags(part, false, "sst", [&](PartScanner& sc) {
            if (!sc.nameIs("si"))
                return;
            // most items are one plain text, read at once
            batch.push_back(sc.selfClosing()                      ? QString()
                            : sc.plainContent("<t>", "</t></si>") ? plainItemText(sc)
                                                                  : readStringItem(sc, "si"));
            chars += batch.back().size();
            if (batch.size() >= kBatchTexts || chars >= kBatchChars) {
                handOn(batch);
                chars = 0;
            }
        });
        handOn(batch);
    } catch (const Stopped&) {
    } catch (const Error& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QStringLiteral("Fisierul %1 nu poate fi citit: %2")
                      .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what()));
    }
    {
        std::lock_guard lock(m_mutex);
        m_failure = failure;
        m_ended = true;
    }
    m_changed.notify_all();
}

void SharedStringsAhead::handOn(std::vector<QString>& batch)
{
    if (batch.empty())
        return;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_ready.size() < kBatchesAhead || m_stop; });
    if (m_stop)
        throw Stopped{};
    m_ready.push_back(std::move(batch));
    batch = {};
    lock.unlock();
    m_changed.notify_all();
}

bool SharedStringsAhead::takeBatch()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_ready.empty() || m_ended; });
    if (m_ready.empty()) {
        if (!m_failure.isEmpty())
            throw Error(m_failure);
        return false;
    }
    const std::vector<QString> batch = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    QString why;
    for (const QString& text : batch)
        if (!m_table.add(text, why))
            throw Error(QStringLiteral("Fisierul %1 nu este un fisier Excel (.xlsx) valid: partea %2 nu poate fi "
                                       "pastrata intr-un fisier temporar: %3")
                            .arg(QDir::toNativeSeparators(m_path), m_part, why));
    return true;
}

} // namespace yrk::xlsx
