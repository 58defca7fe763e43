#pragma once
// A screen's long work made long on purpose, to watch its progress bar: an
// other session holds a table the work reads, and lets it go only once a
// timer of the UI thread has seen the bar on the panel move a number of
// frames. Work run off the UI thread waits those frames and goes on; work run
// on the UI thread stops the timer with it, so the table is let go after a
// patience instead and the frames seen stay at none.

#include "support/testdatabase.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace yrk::test {

class HeldTable {
public:
    HeldTable(const TestDatabase& db, const QString& table, QWidget* panel, int frames = 10, int patienceMs = 5000);
    ~HeldTable(); // lets the table go, if the bar never did
    HeldTable(const HeldTable&) = delete;
    HeldTable& operator=(const HeldTable&) = delete;

    // The most frames the UI thread saw the bar at while the table was held.
    int framesSeen() const { return m_seen; }
    // Whether the table was let go for the bar (not for the patience).
    bool letGoForTheBar() const { return m_forTheBar; }

private:
    void watch();
    void letGo(bool forTheBar);

    QPointer<QWidget> m_panel;
    int m_frames;
    int m_seen = 0;
    std::atomic<bool> m_forTheBar = false;
    QTimer m_timer;
    std::unique_ptr<db::Connection> m_other;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_barMoved = false;
    bool m_done = false;
    std::thread m_keeper;
};

} // namespace yrk::test
