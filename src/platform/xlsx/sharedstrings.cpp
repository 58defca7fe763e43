#include "platform/xlsx/sharedstrings.h"

#include "platform/xlsx/archive.h"
#include "platform/xlsx/error.h"

#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

namespace yrk::xlsx {

namespace {

constexpr qsizetype kInMemoryChars = 4 * 1024 * 1024; // 8 MB
constexpr qsizetype kBlockChars = 16 * 1024;
constexpr size_t kBlocks = 64; // 2 MB of the file kept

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
    while (!text.isEmpty()) {
        if (m_tail.isEmpty())
            m_tail.reserve(kBlockChars); // filled in place, never moved
        const qsizetype n = std::min<qsizetype>(text.size(), kBlockChars - m_tail.size());
        m_tail += text.first(n);
        text = text.sliced(n);
        if (m_tail.size() == kBlockChars && !storeTail(why))
            return false;
    }
    m_offsets.push_back(m_chars + m_tail.size());
    return true;
}

// The full last block goes to memory while memory may hold it, then to
// the file.
bool SharedStrings::storeTail(QString& why)
{
    if (qsizetype(m_memoryBlocks.size()) * kBlockChars < kInMemoryChars) {
        m_memoryBlocks.push_back(std::move(m_tail));
    } else {
        if (!m_file) {
            m_file = std::make_unique<QTemporaryFile>();
            if (!m_file->open()) {
                why = m_file->errorString();
                return false;
            }
        }
        // texts are read back between the writes, from the same file
        const qint64 end = m_fileBlocks * kBlockChars * 2;
        if ((m_file->pos() != end && !m_file->seek(end))
            || m_file->write(reinterpret_cast<const char*>(m_tail.utf16()), kBlockChars * 2) != kBlockChars * 2) {
            why = m_file->errorString();
            return false;
        }
        ++m_fileBlocks;
    }
    m_tail = QString();
    m_chars += kBlockChars;
    return true;
}

QString SharedStrings::at(qsizetype i) const
{
    const qint64 b = m_offsets[size_t(i)], e = m_offsets[size_t(i) + 1];
    const qint64 blk = b / kBlockChars;
    if (e == b || (e - 1) / kBlockChars == blk)
        return block(blk).mid(b - blk * kBlockChars, e - b);
    QString out; // across blocks
    out.reserve(e - b);
    for (qint64 k = blk; k * kBlockChars < e; ++k) {
        const qint64 from = std::max(b, k * kBlockChars), to = std::min(e, (k + 1) * kBlockChars);
        out += QStringView(block(k)).mid(from - k * kBlockChars, to - from);
    }
    return out;
}

// Block BLK of the texts: in memory, the one being filled, or read from the
// file; the blocks read last are kept, since a sheet goes back to the same
// few texts (codes, units) on every row.
const QString& SharedStrings::block(qint64 blk) const
{
    const qint64 inMemory = qint64(m_memoryBlocks.size());
    if (blk < inMemory)
        return m_memoryBlocks[size_t(blk)];
    if (blk >= inMemory + m_fileBlocks)
        return m_tail;
    for (size_t k = m_read.size(); k-- > 0;)
        if (m_read[k].first == blk) {
            if (k + 1 != m_read.size())
                std::rotate(m_read.begin() + qsizetype(k), m_read.begin() + qsizetype(k) + 1, m_read.end());
            return m_read.back().second;
        }
    if (m_read.size() >= kBlocks)
        m_read.erase(m_read.begin());
    QString text(kBlockChars, Qt::Uninitialized);
    m_file->seek((blk - inMemory) * kBlockChars * 2);
    const qint64 n = m_file->read(reinterpret_cast<char*>(text.data()), kBlockChars * 2);
    text.resize(std::max<qint64>(n, 0) / 2);
    m_read.emplace_back(blk, std::move(text));
    return m_read.back().second;
}

SharedStringsAhead::SharedStringsAhead(const QString& path, const QString& part, SharedStrings& table)
    : m_table(table)
    , m_path(path)
    , m_part(part)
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
