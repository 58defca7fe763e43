/*
 * Resizes a window, then moves it, since the position limits are worked out from the size it has
 * just been given. With no screen to measure, the wanted size is applied as it is.
 */
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace yrk::ui {

namespace {

// Room the window manager takes around a window: borders and title bar.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

} // namespace

void fitToScreen(QWidget* window, QSize wanted)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize room(std::max(200, area.width() - kFrameWidth), std::max(150, area.height() - kFrameHeight));
    window->resize(wanted.boundedTo(room).expandedTo(window->minimumSize().boundedTo(room)));
    QPoint at = window->pos();
    // On an area from 0, 1024 wide, a 1008 wide window gives 1023 - 1008 - 16 = -1; the inner max
    // keeps std::clamp's upper bound from falling below its lower.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - window->width() - kFrameWidth)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - window->height() - kFrameHeight)));
    window->move(at);
}

} // namespace yrk::ui
