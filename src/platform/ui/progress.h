#pragma once
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace yrk::ui {

// Bar colours the screens use: orange for postings and analyses, blue for the
// grid export.
inline QColor progressOrange()
{
    return QColor(0xFF, 0x80, 0x40);
}
inline QColor progressBlue()
{
    return QColor(0x00, 0x00, 0xFF);
}

// Where the bar is, frame by frame, over a strip `width` pixels wide. It grows
// from the left edge to full width, shrinks towards the right edge, grows back
// leftwards to full width and shrinks towards the left edge, moving
// width / 50 pixels a frame (so a strip narrower than 50 pixels never moves
// and shows no bar).
class ProgressBarMotion {
public:
    explicit ProgressBarMotion(int width);
    void advance();
    int width() const { return m_width; }
    int step() const { return m_step; }
    int left() const { return m_left; }
    int right() const { return m_right; }
    int phase() const { return m_phase; } // 0 growing right, 1 shrinking right, 2 growing left, 3 shrinking left

private:
    int m_width;
    int m_step;
    int m_left = 0;
    int m_right = 0;
    int m_phase = 0;
};

// The bar itself: a child of the panel covering `paintRect`, painted in the
// background colour with the bar over it, one frame every interval. It never
// takes mouse input. Deleting it leaves the panel to repaint itself.
class ProgressBarWidget : public QWidget {
    Q_OBJECT
public:
    ProgressBarWidget(QWidget* panel, const QRect& paintRect, const QColor& background, const QColor& bar,
                      int intervalMs);
    const ProgressBarMotion& motion() const { return m_motion; }
    int frames() const { return m_frames; }
    void advance(); // one frame: move the bar and schedule the repaint

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    ProgressBarMotion m_motion;
    QColor m_background;
    QColor m_bar;
    QTimer m_timer;
    int m_frames = 0;
};

// The progress animation of the screens: shows the moving bar on `panel` for
// its lifetime (a scope guard, so the bar also goes when the operation
// throws). The bar is painted on the UI thread; what runs on a worker thread
// is the long operation itself (runWithProgress), which keeps the UI thread
// free to paint. The panel must be visible for the bar to be seen; making it
// so is the caller's business.
class TAnimationThread {
public:
    // Over the panel's contents (inside its frame), on the panel's own colour.
    TAnimationThread(QWidget* panel, const QColor& bar, int intervalMs = 25);
    TAnimationThread(QWidget* panel, const QRect& paintRect, const QColor& background, const QColor& bar,
                     int intervalMs = 25);
    ~TAnimationThread();
    TAnimationThread(const TAnimationThread&) = delete;
    TAnimationThread& operator=(const TAnimationThread&) = delete;

    void stop();                                            // removes the bar now
    ProgressBarWidget* bar() const { return m_bar.data(); } // nullptr once stopped or without a panel

private:
    QPointer<ProgressBarWidget> m_bar;
};

namespace detail {
bool onUiThread();
// Runs `task` on a worker thread and keeps the UI thread's event loop turning
// (painting and timers; user input waits) until it has finished. The window
// system's close requests are refused meanwhile, so no screen closes under
// the work. `task` must not throw.
void runOffUiThread(const std::function<void()>& task);
} // namespace detail

// Runs `work` on a worker thread while the bar moves on `panel` (nullptr: no
// bar), and returns its result on the UI thread; what `work` throws is thrown
// again here, the bar being gone by then. Meanwhile the UI thread only paints
// and runs timers: user input is held back until the work ends.
//
// `work` runs on another thread, so it must not touch widgets or other objects
// of the UI thread. Database connections are not thread-safe: `work` may use
// the caller's connection because the UI thread leaves it alone meanwhile, but
// nothing on the UI thread (a timer, a queued call) may use that connection
// until runWithProgress returns. Called off the UI thread, `work` simply runs
// in place.
template <class F> auto runWithProgress(QWidget* panel, const QColor& bar, F&& work)
    -> std::decay_t<std::invoke_result_t<F&>>
{
    using R = std::decay_t<std::invoke_result_t<F&>>;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
    {
        TAnimationThread animation(panel, bar);
        detail::runOffUiThread([&] {
            try {
                if constexpr (std::is_void_v<R>)
                    work();
                else
                    result.emplace(work());
            } catch (...) {
                error = std::current_exception();
            }
        });
    }
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<R>)
        return std::move(*result);
}

} // namespace yrk::ui
