/*
 * Holds a table lock on a second connection while a keeper thread sleeps on a condition variable.
 * The constructor takes the lock before starting the thread and the timer; watch() then polls the
 * bar and wakes the keeper, which commits. The destructor sets m_done and joins.
 */
#include "support/heldtable.h"

#include "platform/ui/progress.h"
#include "support/screenshot.h"

#include <chrono>

namespace yrk::test {

HeldTable::HeldTable(const TestDatabase& db, const QString& table, QWidget* panel, int frames, int patienceMs)
    : m_panel(panel), m_frames(frames), m_other(db.connect())
{
    // The lock lasts as long as its transaction, which letGo() ends.
    m_other->exec(QStringLiteral("begin"));
    m_other->exec(QStringLiteral("lock table %1 in access exclusive mode").arg(m_other->quoteIdentifier(table)));
    // Only the keeper's thread touches the other session from here on.
    m_keeper = std::thread([this, patienceMs] {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The flags are tested before sleeping, so an early notify is not lost.
        m_wake.wait_for(lock, std::chrono::milliseconds(patienceMs), [this] { return m_barMoved || m_done; });
        const bool moved = m_barMoved;
        lock.unlock();
        letGo(moved);
    });
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { watch(); });
    m_timer.start();
}

HeldTable::~HeldTable()
{
    m_timer.stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    if (m_keeper.joinable())
        m_keeper.join();
}

void HeldTable::watch()
{
    if (!m_panel)
        return;
    auto* bar = m_panel->findChild<ui::ProgressBarWidget*>();
    if (!bar)
        return;
    // Keeps the highest count, even if the bar starts over.
    if (bar->frames() > m_seen)
        m_seen = bar->frames();
    if (m_seen >= m_frames) {
        // Taken before the flag is set, so later ticks skip the picture.
        if (!m_barMoved && m_panel->window())
            keepScreenshot(m_panel->window(), m_panel->window()->objectName() + QStringLiteral("_working"));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_barMoved = true;
        }
        m_wake.notify_all();
    }
}

void HeldTable::letGo(bool forTheBar)
{
    m_forTheBar = forTheBar;
    m_other->exec(QStringLiteral("commit"));
}

} // namespace yrk::test
