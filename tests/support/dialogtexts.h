#pragma once
// What a dialog shows a clerk, read from its widgets, and the English words
// of Qt's own that must not be among them on a Romanian issuer's screens.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace yrk::test {

// Its title, labels, buttons, frames and tabs, every tip, the choices of its
// boxes and the headings and rows of its lists.
inline QStringList shownTexts(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QLabel* l : dialog->findChildren<QLabel*>())
        texts << l->text();
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        texts << b->text() << b->toolTip();
    for (QComboBox* c : dialog->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        texts << e->placeholderText();
    for (QGroupBox* g : dialog->findChildren<QGroupBox*>())
        texts << g->title();
    for (QTabBar* t : dialog->findChildren<QTabBar*>())
        for (int i = 0; i < t->count(); ++i)
            texts << t->tabText(i);
    for (QWidget* w : dialog->findChildren<QWidget*>())
        texts << w->toolTip();
    for (QAbstractItemView* v : dialog->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (!m)
            continue;
        const QModelIndex root = v->rootIndex();
        for (int c = 0; c < m->columnCount(root); ++c) {
            texts << m->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < m->rowCount(root); ++r)
                texts << m->index(r, c, root).data().toString();
        }
    }
    return texts;
}

// The texts of Qt's that a Romanian screen must not show.
inline const QRegularExpression& englishWords()
{
    static const QRegularExpression english(QStringLiteral(
        "\\b(Look in|File name|File &name|Files of type|Open|Save|Cancel|Name|Size|Type|Date Modified|Back|Forward|"
        "Folder|Directory|Print|Printer|Copies|Pages|Options|Properties|years?|mons?|days?|"
        "Page|Paper|Width|Height|Orientation|Portrait|Landscape|Margins|margin|Advanced|Custom|Layout|Job|Envelope|"
        "Postcard|Fan-fold|"
        "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|AM|PM)\\b"));
    return english;
}

// Runs `open`, which shows a modal dialog, and returns what the dialog
// showed once it had read its contents; the dialog is then closed as by
// Escape.
inline QStringList textsOfModal(const std::function<void()>& open)
{
    QStringList shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        // a file list is read in a thread of its own
        QTimer::singleShot(200, dialog, [dialog, &shown] {
            shown = shownTexts(dialog);
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
    });
    poll.start();
    open();
    return shown;
}

// Runs `open`, which shows a modal dialog, presses its button named
// `button`, which shows another, and returns what that other showed; both
// are then closed as by Escape.
inline QStringList textsOfModalFrom(const std::function<void()>& open, const QString& button)
{
    QStringList shown;
    QPointer<QWidget> first;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        if (!first) {
            first = dialog;
            auto* b = dialog->findChild<QAbstractButton*>(button);
            if (!b || !b->isEnabled()) {
                poll.stop();
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return;
            }
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
            return;
        }
        if (dialog == first)
            return;
        poll.stop();
        QTimer::singleShot(200, dialog, [dialog, &shown, &first] {
            shown = shownTexts(dialog);
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            if (first)
                QMetaObject::invokeMethod(first, "reject", Qt::QueuedConnection);
        });
    });
    poll.start();
    open();
    return shown;
}

} // namespace yrk::test
