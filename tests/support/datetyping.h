#pragma once
// Typing into a date box the way the clerk does: the box takes the focus in
// its active window, the whole date is selected (Ctrl+A), the text is typed
// key by key and the box is left with Tab (or Enter, or not at all).

#include <QApplication>
#include <QDateEdit>
#include <QTest>

namespace yrk::test {

// The focus in `box`, its window shown and the active one.
inline void focusBox(QWidget* box)
{
    QWidget* w = box->window();
    if (!w->isVisible())
        w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    box->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }))
        qWarning("the date box %s took no focus", qPrintable(box->objectName()));
}

// Types `text` key by key as a keyboard sends it: a capital or a sign of the
// upper row (":" of a time) comes with Shift pressed before it and released
// after it.
inline void typeKeys(QWidget* w, const QString& text)
{
    static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    for (const QChar c : text) {
        const bool shift = c.isUpper() || shifted.contains(c);
        QTest::keyClick(w, c.toLatin1(), shift ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// `leaveWith` Qt::Key_unknown leaves the box holding the focus.
inline void typeDate(QDateEdit* box, const QString& text, Qt::Key leaveWith = Qt::Key_Tab)
{
    focusBox(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    typeKeys(box, text);
    if (leaveWith != Qt::Key_unknown)
        QTest::keyClick(box, leaveWith);
}

} // namespace yrk::test
