/*
 * Opens a workbook's zip container read-only and hands one member at a time to a callback through
 * a PartScanner. scanPart finds the member, wraps it in a ZipEntryDevice and runs the callback
 * over it; the device either unzips on demand or takes blocks from a worker thread through a
 * bounded queue. libzip's errors become Romanian reasons: a read failure is kept in the device and
 * thrown as an Error once the callback has ended.
 */
#include "platform/xlsx/archive.h"

#include "platform/xlsx/error.h"

#include <QDir>
#include <QFile>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <zip.h>

namespace yrk::xlsx {

namespace {

// libzip's reasons are English: the clerk reads what it means for his file.
QString zipReason(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("nu este o arhiva zip, cum este orice fisier .xlsx");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
        return QStringLiteral("arhiva este deteriorata");
    case ZIP_ER_READ:
    case ZIP_ER_EOF:
    case ZIP_ER_SEEK:
        return QStringLiteral("fisierul nu poate fi citit pana la capat");
    case ZIP_ER_OPEN:
        return QStringLiteral("fisierul nu poate fi deschis");
    case ZIP_ER_MEMORY:
        return QStringLiteral("memoria nu ajunge");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("arhiva este comprimata intr-un fel necunoscut");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("fisierul este protejat cu parola");
    default:
        return QStringLiteral("eroare la citirea arhivei (cod %1)").arg(code);
    }
}

QString zipReason(zip_error_t* e)
{
    return zipReason(e ? zip_error_code_zip(e) : ZIP_ER_INTERNAL);
}

// One member of the archive as a sequential device, so that the XML reader
// pulls it in small pieces however large the sheet is. A large member (a
// sheet's cells, the shared strings) is unzipped ahead of its reader on a
// thread of its own, a few blocks at the most: unzipping is a good part of
// reading a workbook, and the scanner need not wait for it. The member is
// read by that thread alone until it ends.
class ZipEntryDevice final : public QIODevice {
public:
    explicit ZipEntryDevice(zip_file_t* file, bool readAhead = false) : m_file(file)
    {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // Started in the body because m_thread is declared ahead of the mutex, the queue and the
        // flags the thread uses; here they are all constructed.
        if (readAhead && m_file)
            m_thread = std::thread([this] { unzipAhead(); });
    }
    ~ZipEntryDevice() override
    {
        if (m_thread.joinable()) {
            {
                // Set under the lock, so that the thread can't test m_stop, miss the change and
                // then sleep on a full queue. The join must come before zip_fclose, as the thread
                // may still be inside zip_fread on m_file.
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
        // A thread stays joinable after its function has returned, until the destructor joins it,
        // so a device keeps to one way of reading for life.
        if (!m_thread.joinable()) {
            const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
            if (n < 0) {
                fail(zipReason(zip_file_get_error(m_file)));
                return -1;
            }
            return n;
        }
        if (m_at == m_current.size()) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_ready.empty() || m_ended; });
            // The queue is looked at before the end: blocks unzipped ahead of a failure are still
            // delivered, and the failure is reported only when the reader gets that far.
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
        // May give less than asked: with 260000 bytes of a 262144 byte block used, a request for
        // 16384 returns 2144, and the next call fetches a new block.
        const qint64 n = std::min<qint64>(maxSize, m_current.size() - m_at);
        std::memcpy(data, m_current.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // At most four blocks of 256 KiB wait in the queue; with the one being read and the one the
    // thread holds, a member takes up to 1.5 MiB.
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
            // Unzipped outside the lock, so that the reader can take blocks meanwhile.
            const zip_int64_t n = zip_fread(m_file, block.data(), zip_uint64_t(block.size()));
            std::unique_lock lock(m_mutex);
            if (n <= 0) {
                if (n < 0)
                    m_aheadFailure = zipReason(zip_file_get_error(m_file));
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
    // Written by the thread under m_mutex. The reader copies it into m_failure, so m_failed and
    // m_failure stay on the reader's side and failed() needs no lock.
    QString m_aheadFailure;
    QByteArray m_current;
    qsizetype m_at = 0;
};

} // namespace

Archive::Archive(const QString& path) : m_path(path)
{
    if (!QFile::exists(path))
        throw Error(QStringLiteral("Fisierul %1 nu exista").arg(QDir::toNativeSeparators(path)));
    int err = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!m_zip) {
        const QString why = zipReason(err);
        if (err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS)
            malformed(why);
        throw Error(QStringLiteral("Fisierul %1 nu poate fi deschis: %2").arg(QDir::toNativeSeparators(path), why));
    }
}

Archive::~Archive()
{
    if (m_zip)
        zip_discard(m_zip);
}

// Always throws; scanPart counts on this to leave when a required part is missing or a member
// can't be opened.
void Archive::malformed(const QString& why) const
{
    throw Error(QStringLiteral("Fisierul %1 nu este un fisier Excel (.xlsx) valid: %2")
                    .arg(QDir::toNativeSeparators(m_path), why));
}

bool Archive::scanPart(const QString& part, bool required, const std::function<void(PartScanner&)>& read) const
{
    const QByteArray name = part.toUtf8();
    // The exact name wins; a member whose name differs in letter case counts only when there is
    // none.
    zip_int64_t i = zip_name_locate(m_zip, name.constData(), 0);
    if (i < 0)
        i = zip_name_locate(m_zip, name.constData(), ZIP_FL_NOCASE);
    if (i < 0) {
        if (required)
            malformed(QStringLiteral("lipseste partea %1").arg(part));
        return false;
    }
    zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
    if (!f)
        malformed(QStringLiteral("partea %1 nu poate fi citita: %2").arg(part, zipReason(zip_get_error(m_zip))));
    // a member of a megabyte or more is unzipped ahead (its size is
    // trusted for this choice only)
    zip_stat_t st;
    zip_stat_init(&st);
    const bool large =
        zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size >= (1u << 20);
    ZipEntryDevice dev(f, large);
    PartScanner sc(dev, part);
    auto unzipFailed = [&] {
        malformed(QStringLiteral("partea %1 nu poate fi dezarhivata: %2").arg(part, dev.failure()));
    };
    try {
        read(sc);
    } catch (const PartScanner::Malformed& m) {
        // Data that breaks off can look like bad XML to the scanner, so a failure of the device is
        // named first, as the cause.
        if (dev.failed())
            unzipFailed();
        malformed(m.why);
    }
    // The callback may also return normally after a failed read. A failure the thread met beyond
    // the point where reading stopped doesn't count, since only readData sets m_failed.
    if (dev.failed())
        unzipFailed();
    return true;
}

} // namespace yrk::xlsx
