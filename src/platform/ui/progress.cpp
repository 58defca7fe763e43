/*
 * Keeps a bar moving over a panel while long work runs on another thread. A TAnimationThread owns
 * a ProgressBarWidget, whose timer advances a ProgressBarMotion one step and asks for a repaint.
 * runOffUiThread gives the work to QtConcurrent and turns a local event loop, without which that
 * timer would not fire during the wait.
 */
#include "platform/ui/progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

namespace yrk::ui {

// m_width is declared before m_step, so the step is taken from the width already raised to at
// least 0. The division drops the remainder: 120 pixels give 2 a frame.
ProgressBarMotion::ProgressBarMotion(int width) : m_width(std::max(width, 0)), m_step(m_width / 50) {}

// Each phase moves one edge, clamps it at its limit and passes to the next. For width 100 (step
// 2), m_right reaches 100 on frame 50, but phase 0 turns only when it passes the width, so frame
// 51 is clamped to 100 and starts phase 1.
void ProgressBarMotion::advance()
{
    switch (m_phase) {
    case 0:
        m_right += m_step;
        if (m_right > m_width) {
            m_right = m_width;
            m_phase = 1;
        }
        break;
    case 1:
        m_left += m_step;
        if (m_left >= m_right) {
            m_left = m_right;
            m_phase = 2;
        }
        break;
    case 2:
        m_left -= m_step;
        if (m_left <= 0) {
            m_left = 0;
            m_phase = 3;
        }
        break;
    default:
        m_right -= m_step;
        if (m_right <= 0) {
            m_right = 0;
            m_phase = 0;
        }
        break;
    }
}

ProgressBarWidget::ProgressBarWidget(QWidget* panel, const QRect& paintRect, const QColor& background,
                                     const QColor& bar, int intervalMs)
    : QWidget(panel), m_motion(paintRect.width()), m_background(background), m_bar(bar)
{
    setObjectName(QStringLiteral("progressBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(paintRect);
    // An interval of 0 would fire on every pass of the event loop, so the least is 1 ms.
    m_timer.setInterval(std::max(intervalMs, 1));
    connect(&m_timer, &QTimer::timeout, this, &ProgressBarWidget::advance);
    // Takes the first step before the widget is shown, so the first paint already has a bar when
    // the step is not 0.
    advance();
    m_timer.start();
    show();
    raise();
}

void ProgressBarWidget::advance()
{
    m_motion.advance();
    ++m_frames;
    update();
}

void ProgressBarWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (m_motion.right() > m_motion.left())
        painter.fillRect(QRect(m_motion.left(), 0, m_motion.right() - m_motion.left(), height()), m_bar);
}

TAnimationThread::TAnimationThread(QWidget* panel, const QColor& bar, int intervalMs)
    : TAnimationThread(panel, panel ? panel->contentsRect() : QRect(),
                       panel ? panel->palette().color(panel->backgroundRole()) : QColor(), bar, intervalMs)
{
}

TAnimationThread::TAnimationThread(QWidget* panel, const QRect& paintRect, const QColor& background, const QColor& bar,
                                   int intervalMs)
{
    // Widgets live on the UI thread; elsewhere there is simply no bar.
    if (panel && detail::onUiThread())
        m_bar = new ProgressBarWidget(panel, paintRect, background, bar, intervalMs);
}

TAnimationThread::~TAnimationThread()
{
    stop();
}

void TAnimationThread::stop()
{
    // The panel may have gone first, taking its child with it.
    delete m_bar.data();
    m_bar.clear();
}

namespace detail {

// Without an application object this is false, so no bar is created and runOffUiThread runs its
// task in place.
bool onUiThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

namespace {

// While the work runs, the window system's close requests are turned down:
// a screen closing under the work could free what it is using.
class CloseRequestBlocker final : public QObject {
public:
    CloseRequestBlocker() { QCoreApplication::instance()->installEventFilter(this); }
    ~CloseRequestBlocker() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only closes coming from the window system are spontaneous; a close() called by the
        // program still goes through.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void runOffUiThread(const std::function<void()>& task)
{
    if (!onUiThread()) {
        task();
        return;
    }
    CloseRequestBlocker blocker;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    // Connected before setFuture, so a task that ends at once cannot finish unnoticed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(task));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits: the work still has to
    // finish before its captures go out of scope.
    watcher.waitForFinished();
}

} // namespace detail

} // namespace yrk::ui
