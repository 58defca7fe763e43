/*
 * Checks the progress strip at three levels: the arithmetic of its moving edges, the widget that
 * paints them on a panel, and work run on another thread while the bar moves. ProgressBarMotion is
 * stepped alone, whereas the painting tests use a very long timer interval so that only their own
 * advance() calls count. The runWithProgress tests check that the value or exception of the work
 * reaches the calling thread and that no bar stays on the panel afterwards.
 */
#include "platform/ui/progress.h"
#include "support/testmain.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <stdexcept>
#include <thread>

using yrk::ui::ProgressBarMotion;
using yrk::ui::ProgressBarWidget;
using yrk::ui::TAnimationThread;

namespace {

// Carries a code that a plain runtime_error lacks, so a test can tell whether the exact type
// survived the trip between threads.
struct ExportFailed : std::runtime_error {
    ExportFailed(int code) : std::runtime_error("export failed"), code(code) {}
    int code;
};

// A panel with a bevel, as the screens use.
std::unique_ptr<QFrame> makePanel(int width = 240, int height = 30)
{
    auto panel = std::make_unique<QFrame>();
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The bevel takes 2 pixels on each side, so a 240 x 30 panel has contents of 236 x 26 starting
    // at (2, 2).
    panel->setLineWidth(2);
    panel->resize(width, height);
    QPalette palette = panel->palette();
    // A fixed colour, independent of the desktop style, lets tests compare pixels exactly.
    palette.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    // Shown here because a child bar counts as visible only while its panel is.
    panel->show();
    return panel;
}

QImage frameOf(ProgressBarWidget* bar)
{
    // grab() renders the widget at once, without waiting for a paint event. Coordinates in the
    // image are the bar's own, so (0, 0) lies inside the bevel.
    return bar->grab().toImage();
}

} // namespace

class TstUiProgress : public QObject {
    Q_OBJECT

private slots:
    void motion_data();
    void motion();

    void barCoversThePanelContentsAndPaintsTheFrame();
    void narrowStripShowsNoBar();
    void animationGoesWithItsScopeOrItsPanel();

    void workRunsOffTheUiThreadWhileTheBarMoves();
    void workReturnsItsValue();
    void workErrorIsRethrownWithItsTypeAndTheBarGoes();
    void withoutPanelOrOffTheUiThreadTheWorkStillRuns();
};

void TstUiProgress::motion_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("phase");

    // 100 pixels, 2 a frame: a full cycle takes 201 frames.
    QTest::newRow("first frame") << 100 << 1 << 0 << 2 << 0;
    QTest::newRow("full width, still growing") << 100 << 50 << 0 << 100 << 0;
    // Frame 50 brought the right edge to exactly 100 without turning; the next step would give
    // 102, so it is held at 100 and the phase changes.
    QTest::newRow("passing the right edge turns") << 100 << 51 << 0 << 100 << 1;
    QTest::newRow("shrinking towards the right") << 100 << 52 << 2 << 100 << 1;
    // The other phases turn on the frame that reaches the edge, so they take 50 frames each: 51 +
    // 50 + 50 + 50 = 201.
    QTest::newRow("shrunk to nothing at the right") << 100 << 101 << 100 << 100 << 2;
    QTest::newRow("growing back leftwards") << 100 << 102 << 98 << 100 << 2;
    QTest::newRow("full width again") << 100 << 151 << 0 << 100 << 3;
    QTest::newRow("shrinking towards the left") << 100 << 152 << 0 << 98 << 3;
    QTest::newRow("cycle closes at the left edge") << 100 << 201 << 0 << 0 << 0;
    QTest::newRow("second cycle") << 100 << 202 << 0 << 2 << 0;
    // A width the step does not divide: the edges are clamped.
    QTest::newRow("right edge clamped") << 125 << 63 << 0 << 125 << 1;
    // After the turn at frame 63, another 63 steps of 2 would put the left edge at 126; it stops
    // at 125.
    QTest::newRow("left edge clamped to the right one") << 125 << 126 << 125 << 125 << 2;
    // 63 steps back from 125 would end at -1, so the edge is held at 0.
    QTest::newRow("left edge clamped at zero") << 125 << 189 << 0 << 125 << 3;
    QTest::newRow("exactly 50 pixels moves 1 a frame") << 50 << 3 << 0 << 3 << 0;
    // The step is the width divided by 50 in whole numbers: 236 gives 4, 125 gives 2, 50 gives 1
    // and 49 gives 0, so no number of frames moves it.
    QTest::newRow("under 50 pixels never moves") << 49 << 500 << 0 << 0 << 0;
    QTest::newRow("empty strip") << 0 << 10 << 0 << 0 << 0;
    QTest::newRow("negative width is empty") << -20 << 10 << 0 << 0 << 0;
}

void TstUiProgress::motion()
{
    QFETCH(int, width);
    QFETCH(int, frames);
    ProgressBarMotion m(width);
    for (int i = 0; i < frames; ++i)
        m.advance();
    // QTEST compares with the current row's column of that name, so the expected values need no
    // QFETCH.
    QTEST(m.left(), "left");
    QTEST(m.right(), "right");
    QTEST(m.phase(), "phase");
}

void TstUiProgress::barCoversThePanelContentsAndPaintsTheFrame()
{
    auto panel = makePanel(240, 30);
    // Frames are advanced by hand here: the timer is far too slow to interfere.
    TAnimationThread animation(panel.get(), yrk::ui::progressBlue(), 1'000'000);
    ProgressBarWidget* bar = animation.bar();
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), panel.get());
    QCOMPARE(bar->geometry(), panel->contentsRect()); // inside the bevel
    QCOMPARE(bar->geometry(), QRect(2, 2, 236, 26));
    QVERIFY(bar->isVisible());
    // Mouse events go through the bar to what lies beneath it.
    QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(bar->frames(), 1); // the first frame at once

    // 236 pixels move 4 a frame; after 10 frames the bar spans 0..40.
    for (int i = 1; i < 10; ++i)
        bar->advance();
    // The constructor drew frame 1 and the loop added nine: 10 frames of 4 pixels.
    QCOMPARE(bar->motion().right(), 40);
    const QImage image = frameOf(bar);
    const QColor panelColour(0xD4, 0xD0, 0xC8);
    QCOMPARE(image.pixelColor(0, 0), yrk::ui::progressBlue());
    // The right edge is exclusive: with right() at 40, column 39 is the last coloured one and
    // column 40 already shows the panel. Row 25 is the bottom of the 26-pixel bar.
    QCOMPARE(image.pixelColor(39, 25), yrk::ui::progressBlue());
    QCOMPARE(image.pixelColor(40, 0), panelColour);
    QCOMPARE(image.pixelColor(235, 25), panelColour);

    QCOMPARE(yrk::ui::progressOrange(), QColor(255, 128, 64));
}

void TstUiProgress::narrowStripShowsNoBar()
{
    auto panel = makePanel();
    const QColor background(Qt::white);
    // The strip is given its own rectangle and background here. At 49 pixels wide its step is 0,
    // so every column must stay white however often it advances.
    TAnimationThread animation(panel.get(), QRect(5, 5, 49, 10), background, yrk::ui::progressOrange(), 1'000'000);
    for (int i = 0; i < 20; ++i)
        animation.bar()->advance();
    const QImage image = frameOf(animation.bar());
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(image.pixelColor(x, 5), background);
}

void TstUiProgress::animationGoesWithItsScopeOrItsPanel()
{
    auto panel = makePanel();
    {
        TAnimationThread animation(panel.get(), yrk::ui::progressOrange());
        QVERIFY(panel->findChild<ProgressBarWidget*>());
        animation.stop();
        QVERIFY(!animation.bar());
        // No event loop has run since stop(), so the bar must be deleted at once rather than
        // scheduled for later.
        QVERIFY(!panel->findChild<ProgressBarWidget*>());
    } // stopping twice is harmless
    {
        TAnimationThread animation(panel.get(), yrk::ui::progressOrange());
    }
    QVERIFY(!panel->findChild<ProgressBarWidget*>());

    // The panel going first takes the bar with it.
    auto doomed = makePanel();
    // This animation outlives its panel. It must notice that the bar is gone, both for bar() and
    // for its own destructor at the end of the test.
    TAnimationThread animation(doomed.get(), yrk::ui::progressOrange());
    doomed.reset();
    QVERIFY(!animation.bar());
}

void TstUiProgress::workRunsOffTheUiThreadWhileTheBarMoves()
{
    auto panel = makePanel();
    QThread* workThread = nullptr;
    QSemaphore uiSawBarMoving;
    int framesSeen = 0;

    // The UI thread watches the bar from a timer; the work only finishes once
    // the UI thread has seen it move, which it could not if it were blocked.
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        // Looked up on each tick because the bar exists only while runWithProgress is running.
        if (auto* bar = panel->findChild<ProgressBarWidget*>()) {
            framesSeen = bar->frames();
            // The first frame is drawn on creation, so a count of 4 proves that the bar has moved
            // since. Later ticks may release again; the work takes just one.
            if (framesSeen >= 4)
                uiSawBarMoving.release();
        }
    });
    watcher.start();

    const bool released = yrk::ui::runWithProgress(panel.get(), yrk::ui::progressOrange(), [&] {
        workThread = QThread::currentThread();
        // The wait is limited to 10 seconds, so a blocked UI thread makes the test fail instead of
        // hanging it.
        return uiSawBarMoving.tryAcquire(1, 10'000);
    });
    watcher.stop();

    QVERIFY(released);
    QVERIFY(framesSeen >= 4);
    QVERIFY(workThread);
    QVERIFY(workThread != QThread::currentThread());
    QVERIFY(!panel->findChild<ProgressBarWidget*>());
}

void TstUiProgress::workReturnsItsValue()
{
    auto panel = makePanel();
    QCOMPARE(yrk::ui::runWithProgress(panel.get(), yrk::ui::progressBlue(), [] { return QString("gata"); }),
             QString("gata"));
    // A move-only result comes back too.
    auto owned =
        yrk::ui::runWithProgress(panel.get(), yrk::ui::progressBlue(), [] { return std::make_unique<int>(7); });
    // unique_ptr cannot be copied, so the result must have been moved across the threads.
    QCOMPARE(*owned, 7);
    // A reference result is handed back as a copy: the work's objects are gone.
    const QStringList names{"a", "b"};
    QStringList copy =
        yrk::ui::runWithProgress(panel.get(), yrk::ui::progressBlue(), [&]() -> const QStringList& { return names; });
    QCOMPARE(copy, names);
    int ran = 0;
    // Work that returns nothing is accepted as well, and runs exactly once.
    yrk::ui::runWithProgress(panel.get(), yrk::ui::progressBlue(), [&] { ++ran; });
    QCOMPARE(ran, 1);
}

void TstUiProgress::workErrorIsRethrownWithItsTypeAndTheBarGoes()
{
    auto panel = makePanel();
    QThread* thrownOn = nullptr;
    try {
        // The return type is given because a body that only throws would deduce void; this way the
        // value-returning form is tested.
        yrk::ui::runWithProgress(panel.get(), yrk::ui::progressOrange(), [&]() -> int {
            thrownOn = QThread::currentThread();
            throw ExportFailed(5);
        });
        QFAIL("the work's error was swallowed");
    } catch (const ExportFailed& e) {
        // The code is readable only if the original type arrived, not a copy cut down to its base
        // class.
        QCOMPARE(e.code, 5);
        QCOMPARE(QThread::currentThread(), qApp->thread());
    }
    QVERIFY(thrownOn != qApp->thread());
    QVERIFY(!panel->findChild<ProgressBarWidget*>());

    // A second run after a failure works normally.
    QCOMPARE(yrk::ui::runWithProgress(panel.get(), yrk::ui::progressOrange(), [] { return 1; }), 1);
}

void TstUiProgress::withoutPanelOrOffTheUiThreadTheWorkStillRuns()
{
    QCOMPARE(yrk::ui::runWithProgress(nullptr, yrk::ui::progressBlue(), [] { return 3; }), 3);

    auto panel = makePanel();
    QThread* caller = nullptr;
    QThread* ranOn = nullptr;
    // Starts true so that the check below passes only if the other thread really found no bar.
    bool barCreated = true;
    std::thread other([&] {
        caller = QThread::currentThread();
        TAnimationThread animation(panel.get(), yrk::ui::progressBlue());
        barCreated = animation.bar() != nullptr;
        yrk::ui::runWithProgress(panel.get(), yrk::ui::progressBlue(), [&] { ranOn = QThread::currentThread(); });
    });
    // Join before reading the variables that thread writes. The UI thread is blocked here and runs
    // no events, so off-thread work that waited for it would never finish.
    other.join();
    QVERIFY(!barCreated);    // widgets belong to the UI thread
    // Only the addresses are compared, since the QThread object Qt made for the std::thread may be
    // gone after the join.
    QCOMPARE(ranOn, caller); // run in place
    QVERIFY(!panel->findChild<ProgressBarWidget*>());
}

YRK_TEST_MAIN(TstUiProgress)
#include "tst_ui_progress.moc"
