#include "datebox.h"

#include "fieldcaption.h"
#include "platform/db/typedtext.h"
#include "services.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

namespace yrk::ui {

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    // A text the program or the calendar puts into the box ends the typing
    // (the clerk's own keys reach the text unseen: applyToText).
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (m_typing)
            stopTyping();
    });
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_reading || hasFocus() || (calendarPopup() && calendarWidget()->isVisible()))
            emit dateEdited(d);
    });
}

QString DateBox::caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    if (QString label = labelOf(this); !label.isEmpty())
        return label;
    if (!accessibleName().isEmpty())
        return accessibleName();
    return objectName();
}

bool DateBox::showsWholeDate() const
{
    const Sections s = displayedSections();
    return (s & DaySection) && (s & MonthSection) && (s & YearSection);
}

bool DateBox::isBlank() const
{
    return lineEdit()->text().trimmed().isEmpty();
}

void DateBox::startTyping(const QString& text)
{
    m_typing = true;
    applyToText([&] { lineEdit()->setText(text); });
    // A click on a button that takes no focus must find the date read.
    qApp->installEventFilter(this);
}

void DateBox::stopTyping()
{
    m_typing = false;
    qApp->removeEventFilter(this);
}

void DateBox::applyToText(const std::function<void()>& edit)
{
    // The date edit watches its text and cursor to keep them on its parts: a
    // text typed whole is none of its business until it is read.
    const QSignalBlocker quiet(lineEdit());
    edit();
}

namespace {
// The key being handed to the text: a key the text does not take (Shift
// alone) comes back to the box as its parent, and goes on to the window.
const QKeyEvent* g_forwarded = nullptr;
} // namespace

void DateBox::forward(QKeyEvent* event)
{
    const QScopedValueRollback<const QKeyEvent*> handing(g_forwarded, event);
    applyToText([&] { QCoreApplication::sendEvent(lineEdit(), event); });
}

bool DateBox::finishTyping()
{
    if (!m_typing)
        return true;
    const QString asTyped = lineEdit()->text();
    const QString typed = asTyped.trimmed();
    stopTyping();
    QString refusal;
    if (typed.isEmpty()) {
        // A box that shows its lowest date as empty may be left empty.
        if (!specialValueText().isEmpty()) {
            const QScopedValueRollback reading(m_reading, true);
            setDate(minimumDate());
            return true;
        }
        refusal = QStringLiteral("Completati data in campul %1").arg(caption());
    } else {
        const QDate d = db::readDate(typed, clock().today());
        if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
            const QScopedValueRollback reading(m_reading, true);
            setDate(d);
            return true;
        }
        refusal = QStringLiteral("'%1' nu este o data valida pentru campul %2").arg(typed, caption());
    }
    // The box keeps the date it held; the text typed stays, selected for
    // correction, and the keyboard stays with it (Escape drops it).
    dialogs().error(refusal);
    startTyping(asTyped);
    applyToText([this] { lineEdit()->selectAll(); });
    if (isVisible() && !hasFocus())
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || !isEnabled() || !m_typing)
                return;
            setFocus(Qt::OtherFocusReason);
            applyToText([this] { lineEdit()->selectAll(); });
        });
    return false;
}

QValidator::State DateBox::validate(QString& input, int& pos) const
{
    // Free text while a whole date is typed: it is read when the clerk is done.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateBox::fixup(QString& input) const
{
    if (!m_typing)
        QDateEdit::fixup(input);
}

void DateBox::stepBy(int steps)
{
    if (finishTyping())
        QDateEdit::stepBy(steps);
}

bool DateBox::event(QEvent* event)
{
    if (m_typing && event->type() == QEvent::ShortcutOverride) {
        // Keys the text takes stay with it; a shortcut of the window acts on
        // the date read, or not at all when the date was refused.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->accept();
            return true; // the box reads the date itself
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            // A modifier pressed alone is the start of a key (Shift for ":"),
            // never a shortcut: the typing goes on.
            return QDateEdit::event(event);
        default:
            break;
        }
        const bool handled = QDateEdit::event(event);
        if (event->isAccepted())
            return handled;
        if (!finishTyping()) {
            event->accept();
            return true;
        }
        return handled;
    }
    if (m_typing && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            // Tab leaves the box (no moving between the parts of a text typed whole).
            if (finishTyping())
                QWidget::focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    if (m_typing) {
        switch (event->key()) {
        case Qt::Key_Escape:
            stopTyping();
            setDate(date());
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Enter and the steps act on the date typed; a refused date steps
            // nothing and does not press the window's default button.
            if (finishTyping())
                QDateEdit::keyPressEvent(event);
            else
                event->accept();
            return;
        default:
            if (event == g_forwarded)
                event->ignore();
            else
                forward(event);
            return;
        }
    }
    if (showsWholeDate() && !isReadOnly()) {
        QLineEdit* e = lineEdit();
        const bool whole = isBlank() || (e->hasSelectedText() && e->selectedText() == e->text());
        if (event->matches(QKeySequence::Paste)) {
            // A pasted date is read whole, whatever it brings with it.
            const QString pasted = QGuiApplication::clipboard()->text();
            QString text = e->text();
            if (whole)
                text = pasted;
            else if (e->hasSelectedText())
                text.replace(e->selectionStart(), e->selectedText().size(), pasted);
            else
                text.insert(e->cursorPosition(), pasted);
            startTyping(text);
            event->accept();
            return;
        }
        const QString t = event->text();
        const bool character = !t.isEmpty() && t.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (whole && character) {
            startTyping(t);
            event->accept();
            return;
        }
        if (whole && !isBlank() && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
            startTyping(QString());
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    const bool read = finishTyping();
    const QString kept = read ? QString() : lineEdit()->text();
    QDateEdit::focusOutEvent(event);
    // The date edit shows its date again as it loses the focus: a refused
    // text stays typed all the same.
    if (!read && m_typing)
        applyToText([&] {
            lineEdit()->setText(kept);
            lineEdit()->selectAll();
        });
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    // the arrows and the calendar's button start from the date typed
    if (!finishTyping()) {
        event->accept();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (m_typing && !isVisible()) {
        // a box gone from the screen keeps no typing that holds the clicks
        stopTyping();
        setDate(date());
        return QDateEdit::eventFilter(watched, event);
    }
    if (m_typing && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && !isAncestorOf(w) && !finishTyping())
            return true; // the click waits for a date that is one
    }
    return QDateEdit::eventFilter(watched, event);
}

DateBox* dateBox(QWidget* parent, const QString& name, const char* format)
{
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QString::fromLatin1(format));
    return d;
}

DateBox* dateBox(QWidget* parent, const char* name, const char* format)
{
    return dateBox(parent, QString::fromLatin1(name), format);
}

} // namespace yrk::ui
