#pragma once
// The shared strings of a workbook: the table itself, and its reading on a
// thread of its own while a sheet is read.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTemporaryFile;

namespace yrk::xlsx {

// The shared strings of a workbook, kept flat: every text one after the
// other in one buffer and only their offsets apart. A table larger than the
// buffer may hold goes on in a temporary file of the user's own, in whole
// blocks, read back a block at a time: a sheet that uses few of a workbook's
// texts does not hold them all; the blocks read last are kept for the texts a
// sheet repeats. The block still being filled stays in memory, so texts can
// be read while the table grows.
class SharedStrings {
public:
    SharedStrings();
    ~SharedStrings();
    SharedStrings(SharedStrings&&) noexcept;
    SharedStrings& operator=(SharedStrings&&) noexcept;

    qsizetype size() const { return qsizetype(m_offsets.size()) - 1; }
    // False when the temporary file cannot be written (WHY says why).
    bool add(QStringView text, QString& why);
    // Text I (0 <= I < size()).
    QString at(qsizetype i) const;
    // Text I as UTF-8 at the end of OUT, without a copy of its own; false,
    // with nothing appended, for a text holding a surrogate (read it by at()).
    bool appendUtf8(qsizetype i, QByteArray& out) const;

private:
    QString read(qint64 from, qint64 chars) const;
    const QString& block(qint64 blk) const;
    bool writeAll(QStringView text, QString& why); // at the end of the file

    std::deque<qint64> m_offsets{0}; // grows without moving: no large block left behind
    QString m_memory;                // the texts past those in the file
    qint64 m_inFile = 0;             // characters in the file, whole blocks
    std::unique_ptr<QTemporaryFile> m_file;
    mutable std::vector<std::pair<qint64, QString>> m_blocks; // the most recent last
};

// Reads the shared strings of the workbook PATH (its part PART) into a table
// on a thread of its own, with an archive handle of its own, so that a sheet
// can be read meanwhile: the sheet's reader asks for a text by its index and
// waits only when the table has not come that far. The thread stays a few
// blocks of texts ahead of what was asked for, so memory stays flat. An
// error of the table is raised, as the reader raises it, where a text past
// it is asked for, or at finish().
class SharedStringsAhead {
public:
    SharedStringsAhead(const QString& path, const QString& part, SharedStrings& table);
    ~SharedStringsAhead(); // stops the thread
    SharedStringsAhead(const SharedStringsAhead&) = delete;
    SharedStringsAhead& operator=(const SharedStringsAhead&) = delete;

    // Whether the table has a text I, reading on as far as that.
    bool has(qsizetype i)
    {
        while (i >= m_table.size())
            if (!takeBatch())
                return false;
        return true;
    }
    // Reads the table to its end.
    void finish()
    {
        while (takeBatch()) {
        }
    }

private:
    struct Stopped {};
    void readAll(const QString& path, const QString& part);
    void handOn(std::vector<QString>& batch);
    bool takeBatch();

    SharedStrings& m_table; // not owned
    QString m_path, m_part;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<QString>> m_ready;
    bool m_ended = false;
    bool m_stop = false;
    QString m_failure;
    std::thread m_thread;
};

} // namespace yrk::xlsx
