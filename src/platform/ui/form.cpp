#include "platform/ui/form.h"

#include "platform/db/dataset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QtDebug>
#include <algorithm>
#include <exception>
#include <utility>

namespace yrk::ui {

namespace {

ExceptionReporter& reporterSlot()
{
    static ExceptionReporter reporter;
    return reporter;
}

// Qt cannot carry an exception through its event dispatch, so whatever a hook
// throws from inside an event handler ends here.
void reportCurrentException(const char* where)
{
    reportUnhandledException(std::current_exception(), where);
}

struct HookList {
    int nextHandle = 1;
    std::vector<std::pair<int, ActivationHook>> hooks;
};

HookList& hookList()
{
    static HookList list;
    return list;
}

// Reports the activation of top-level windows that are not forms (message
// boxes, file dialogs, plain widgets); forms report their own in Form::event.
class ActivationWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // Windows that share the activation of the active one get the
            // event too; only the window that became active counts.
            if (w->isWindow() && !qobject_cast<Form*>(w) && w == QApplication::activeWindow())
                notifyActivated(w);
        }
        return false;
    }
};

// A record being written shows the busy cursor for as long as the server
// makes it wait (a row another clerk holds is waited for up to the session's
// bound, then refused).
void ensureWriteWaitCursor()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    db::Dataset::setWaitIndicator([](bool waiting) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

void ensureActivationWatcher()
{
    static QPointer<ActivationWatcher> watcher;
    auto* app = QCoreApplication::instance();
    if (!watcher && app) {
        watcher = new ActivationWatcher(app);
        app->installEventFilter(watcher);
    }
}

} // namespace

void setExceptionReporter(ExceptionReporter reporter)
{
    reporterSlot() = std::move(reporter);
}

void reportUnhandledException(std::exception_ptr error, const char* where)
{
    if (!error)
        return;
    if (const auto& reporter = reporterSlot()) {
        try {
            reporter(error);
            return;
        } catch (...) {
            qWarning("yrk::ui: the exception reporter itself failed");
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("yrk::ui: %s failed: %s", where, e.what());
    } catch (...) {
        qWarning("yrk::ui: %s failed with an unknown exception", where);
    }
}

// ---------------------------------------------------------------------------

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ensureActivationWatcher();
    ensureWriteWaitCursor();
}

Form::~Form()
{
    // A form deleted while shown modally ends its wait (showModal notices).
    if (m_loop)
        m_loop->exit();
}

QString Form::formName() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype sep = name.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? name : name.mid(sep + 2);
}

ModalResult Form::showModal()
{
    if (m_modal) {
        qWarning("yrk::ui: %s is already shown modally", qPrintable(formName()));
        return ModalResult::None;
    }
    // Modality can only change while the window is hidden.
    if (isVisible())
        hide();

    QPointer<Form> self(this);
    QEventLoop loop;
    m_modalResult = ModalResult::None;
    m_modal = true;
    setWindowModality(Qt::ApplicationModal);
    m_loop = &loop;
    show();
    if (self && isVisible()) {
        activateWindow();
        loop.exec(QEventLoop::DialogExec);
    }
    if (!self)
        return ModalResult::Cancel;

    m_loop = nullptr;
    // The loop also ends when the whole application quits.
    if (isVisible())
        hide();
    m_modal = false;
    setWindowModality(Qt::NonModal);
    if (m_modalResult != ModalResult::Ok)
        m_modalResult = ModalResult::Cancel;
    return m_modalResult;
}

void Form::setModalResult(ModalResult r)
{
    m_modalResult = r;
    if (m_modal && r != ModalResult::None)
        close();
}

void Form::showEvent(QShowEvent* e)
{
    // A window opened from a modal one (a picker's menu) would sit behind
    // it, taking no click until the modal one closes: it is shown modal
    // itself, above it, for that showing. Told before the window system
    // shows it, the modality still counts.
    if (!e->spontaneous() && !m_modal && isWindow()) {
        QWidget* blocking = QApplication::activeModalWidget();
        const Qt::WindowModality wanted =
            blocking && blocking != this && !isAncestorOf(blocking) ? Qt::ApplicationModal : Qt::NonModal;
        if (windowModality() != wanted)
            setWindowModality(wanted);
    }
    QWidget::showEvent(e);
    // A window restored by the window system is not shown anew.
    if (e->spontaneous())
        return;
    try {
        formShow();
    } catch (...) {
        reportCurrentException("formShow");
    }
}

void Form::commitTyping()
{
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* typing = dynamic_cast<PendingTyping*>(w); typing && w->window() == this)
            typing->commitTyping();
}

bool Form::mayLeaveRecord(const db::Dataset&)
{
    return true;
}

void Form::closeEvent(QCloseEvent* e)
{
    bool allowed = false;
    try {
        // Text still in a cell is an edit the guard must see.
        commitTyping();
        allowed = formCloseQuery();
    } catch (...) {
        // A refusal that explains itself by raising keeps the form open too.
        reportCurrentException("formCloseQuery");
    }
    if (!allowed) {
        e->ignore();
        if (m_modal)
            m_modalResult = ModalResult::None;
        return;
    }
    if (m_modal && m_modalResult == ModalResult::None)
        m_modalResult = ModalResult::Cancel;
    try {
        formClose();
    } catch (...) {
        reportCurrentException("formClose");
    }
    // Accepted: Qt hides the window; forms are never deleted on close.
    e->accept();
}

void Form::setDefaultButton(QPushButton* button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

QPushButton* Form::defaultButton() const
{
    if (m_defaultButton)
        return m_defaultButton.data();
    // A button the window marked default by itself (QPushButton::setDefault):
    // Qt honours the mark only in dialogs, and the clerk expects Enter to
    // press it here too. A button of a form embedded in this one is that
    // form's.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (!b->isDefault())
            continue;
        QWidget* w = b->parentWidget();
        while (w && w != this && !qobject_cast<Form*>(w))
            w = w->parentWidget();
        if (w == this)
            return b;
    }
    return nullptr;
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // Escape closes a form shown modally as its Cancel does: a picker left
    // without a choice gives nothing
    if (m_modal && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        setModalResult(ModalResult::Cancel);
        return;
    }
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
                       && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Enter presses the button the keyboard is on, as Space does: the clerk
    // who tabs to "Cauta" presses it with Enter, as on the suite's other
    // screens (Qt presses a focused button with Enter only in dialogs).
    if (enter) {
        QWidget* const focus = QApplication::focusWidget();
        auto* const button = qobject_cast<QAbstractButton*>(focus);
        if (button && (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) && button->isVisible()
            && button->isEnabled()) {
            e->accept();
            button->click();
            return;
        }
    }
    QPushButton* const def = enter ? defaultButton() : nullptr;
    if (def && def->isVisible() && def->isEnabled()) {
        bool inList = false;
        for (QWidget* w = QApplication::focusWidget(); w && w != this && !inList; w = w->parentWidget())
            inList = qobject_cast<QAbstractItemView*>(w) != nullptr;
        if (!inList) {
            e->accept();
            def->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool Form::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (isWindow() && this == QApplication::activeWindow()) {
            notifyActivated(this);
            try {
                formActivate();
            } catch (...) {
                reportCurrentException("formActivate");
            }
        }
        break;
    case QEvent::Hide:
        // However a modal form disappears (closed, hidden by code), its wait
        // ends; a minimised window (a spontaneous hide) is still open.
        if (m_loop && !e->spontaneous()) {
            if (m_modalResult == ModalResult::None)
                m_modalResult = ModalResult::Cancel;
            m_loop->exit();
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

// ---------------------------------------------------------------------------

int addActivationHook(ActivationHook hook)
{
    ensureActivationWatcher();
    auto& list = hookList();
    const int handle = list.nextHandle++;
    list.hooks.emplace_back(handle, std::move(hook));
    return handle;
}

void removeActivationHook(int handle)
{
    auto& hooks = hookList().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [handle](const auto& h) { return h.first == handle; }),
                hooks.end());
}

void notifyActivated(QWidget* w)
{
    if (!w)
        return;
    // A hook may add or remove hooks while running.
    const auto snapshot = hookList().hooks;
    for (const auto& [handle, hook] : snapshot) {
        const auto& current = hookList().hooks;
        const bool stillThere =
            std::any_of(current.begin(), current.end(), [h = handle](const auto& entry) { return entry.first == h; });
        if (!stillThere || !hook)
            continue;
        try {
            hook(w);
        } catch (...) {
            reportCurrentException("activation hook");
        }
    }
}

// ---------------------------------------------------------------------------

FormRegistry& FormRegistry::instance()
{
    static FormRegistry registry;
    return registry;
}

void FormRegistry::registerForm(const QString& className, Factory factory)
{
    m_factories.insert(className, std::move(factory));
}

bool FormRegistry::isRegistered(const QString& className) const
{
    return m_factories.contains(className);
}

Form* FormRegistry::existing(const QString& className) const
{
    return m_instances.value(className).data();
}

Form* FormRegistry::get(const QString& className)
{
    if (Form* form = existing(className))
        return form;
    const auto factory = m_factories.constFind(className);
    if (factory == m_factories.constEnd() || !*factory) {
        qWarning("yrk::ui: no form is registered as %s", qPrintable(className));
        return nullptr;
    }
    Form* form = (*factory)();
    if (form)
        m_instances.insert(className, form);
    return form;
}

QStringList FormRegistry::registeredNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

void FormRegistry::destroyAll()
{
    const auto instances = std::exchange(m_instances, {});
    for (const QPointer<Form>& form : instances)
        delete form.data();
}

} // namespace yrk::ui
