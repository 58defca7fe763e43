#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

class QEventLoop;
class QPushButton;

namespace yrk::db {
class Dataset;
}

namespace yrk::ui {

enum class ModalResult { None = 0, Ok = 1, Cancel = 2 };

// A part of a window holding typing not yet in its record (the open cell of
// a grid). The window's guards hand it over before they look at the records,
// so that text on screen counts as an unsaved edit wherever a record in edit
// does.
class PendingTyping {
public:
    virtual ~PendingTyping() = default;
    // Puts the typed text into its record; throws when the record refuses
    // it, the text staying on screen.
    virtual void commitTyping() = 0;
};

// Base of every screen window. A form is created once, on first use, and lives
// until the process ends; closing it only hides it. A form shown modally
// returns OK or Cancel; the close box means Cancel.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // The class name the screens use to find each other ("TfrmPartener").
    // Taken from the meta-object, so every form class needs Q_OBJECT (without
    // it a form reports its base class's name).
    virtual QString formName() const;

    // Shows the form application-modal and waits until it closes. Anything but
    // OK (the close box, a hide, a deleted form) comes back as Cancel. Calling
    // it on a form already shown modally returns None at once.
    ModalResult showModal();
    // Closes a modal form (formCloseQuery may refuse; the result then goes back
    // to None). On a form not shown modally it is only recorded.
    void setModalResult(ModalResult r);
    ModalResult modalResult() const { return m_modalResult; }
    bool isModal() const { return m_modal; }

    // The button Enter presses, as a dialog's default button: Enter typed in
    // a box of the form that leaves the key unused (a date box once it has
    // read its date, a text box) clicks it when it is visible and enabled.
    // A list and its filter row keep their Enter. Without one named here, a
    // button of the form marked default (QPushButton::setDefault) is the
    // one. nullptr: none.
    void setDefaultButton(QPushButton* button);
    QPushButton* defaultButton() const;

    // What is typed in this window and not yet in its record (the open cell
    // of any of its grids) goes into the record, so that a guard asking for
    // records in edit sees it; throws what a record refuses, the text staying
    // where it was typed. Closing the window does it before formCloseQuery.
    virtual void commitTyping();
    // Whether the record `records` stands on may be left now, by a move the
    // clerk did not make himself (a filter's typing that paused): a window
    // whose guard keeps an unsaved edit of that record, or of what follows
    // it, asks its question and says no. Yes by default.
    virtual bool mayLeaveRecord(const db::Dataset& records);

protected:
    // Hooks that subclasses override instead of Qt's events.
    virtual void formShow() {}
    virtual void formActivate() {}
    // Return false to keep the form open (for example an unposted edit).
    virtual bool formCloseQuery() { return true; }
    virtual void formClose() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<QPushButton> m_defaultButton;
    ModalResult m_modalResult = ModalResult::None;
    bool m_modal = false;
    QEventLoop* m_loop = nullptr; // the running modal wait, not owned
};

// Runs for every window that becomes active (caption prefix, translation):
// forms and any other top-level window (message boxes, file dialogs), once per
// activation, hooks in the order they were added. A hook that throws is
// logged and the others still run. UI thread only.
using ActivationHook = std::function<void(QWidget*)>;
int addActivationHook(ActivationHook hook); // returns a handle
void removeActivationHook(int handle);
// Called on activation; tests may call it directly. Does nothing for nullptr.
void notifyActivated(QWidget* w);

// Receives what a form hook or an activation hook throws: Qt cannot carry an
// exception through its event handling, so those are caught at the event and
// handed here. The program installs the reporter that shows the message box
// (and stays silent for a deliberate abort); the default only logs it.
// A formCloseQuery that throws keeps the form open.
using ExceptionReporter = std::function<void(std::exception_ptr)>;
void setExceptionReporter(ExceptionReporter reporter);
// Hands `error` to the installed reporter; without one, or when the reporter
// itself fails, it is logged with `where` (what was running). UI thread only.
void reportUnhandledException(std::exception_ptr error, const char* where);

// Creates each registered form on first use and keeps it until the process
// ends. The menu and the screens find each other here by class name.
class FormRegistry {
public:
    static FormRegistry& instance();
    using Factory = std::function<Form*()>;

    void registerForm(const QString& className, Factory factory);
    bool isRegistered(const QString& className) const;
    Form* existing(const QString& className) const; // nullptr when not yet created
    Form* get(const QString& className);            // creates on first use; nullptr when unknown
    template <class T> T* get(const QString& className) { return qobject_cast<T*>(get(className)); }
    QStringList registeredNames() const;
    // Drops every created form (tests only; the program never frees forms).
    void destroyAll();

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, QPointer<Form>> m_instances;
};

// Static libraries drop objects nobody references, so forms are not
// registered from static initialisers: each subsystem library exposes
// `void registerForms()` (for example yrk::nomenclatures::registerForms()),
// which registers its classes, and the program calls them all at start-up.
template <class T> void registerFormClass(const QString& className)
{
    FormRegistry::instance().registerForm(className, [] { return new T(); });
}

} // namespace yrk::ui
