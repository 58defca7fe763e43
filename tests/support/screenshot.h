#pragma once
// With YRK_SCREENSHOTS naming a folder, a test leaves the window it drove
// there as a PNG, so that the window can be looked at as a clerk sees it
// (run under a real display of the clerk's size for the true layout).

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

namespace yrk::test {

inline void keepScreenshot(QWidget* window, const QString& name)
{
    const QByteArray dir = qgetenv("YRK_SCREENSHOTS");
    if (dir.isEmpty() || !window)
        return;
    window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

// The whole screen, popups (menus, calendars) and message boxes included.
inline void keepScreenScreenshot(const QString& name)
{
    const QByteArray dir = qgetenv("YRK_SCREENSHOTS");
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    QTest::qWait(200); // a popup just shown is painted first
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

} // namespace yrk::test
