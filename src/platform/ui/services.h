#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace yrk::ui {

// Message boxes, questions and file choices. Screens never call QMessageBox or
// QFileDialog themselves: they go through the installed Dialogs, which tests
// replace with a double that records the texts and answers from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void information(const QString& text, const QString& title = {}) = 0;
    virtual void warning(const QString& text, const QString& title = {}) = 0;
    virtual void error(const QString& text, const QString& title = {}) = 0;
    virtual bool question(const QString& text, const QString& title = {}) = 0; // Yes = true
    // Returns false when the user cancels; `value` holds the default on entry.
    virtual bool inputBox(const QString& title, const QString& prompt, QString& value) = 0;
    // Empty string when cancelled. `filter` in Qt's "Excel (*.xlsx)" form.
    virtual QString openFile(const QString& title, const QString& dir = {}, const QString& filter = {}) = 0;
    virtual QStringList openFiles(const QString& title, const QString& dir = {}, const QString& filter = {}) = 0;
    virtual QString saveFile(const QString& title, const QString& suggested = {}, const QString& filter = {}) = 0;
    virtual QString chooseFolder(const QString& title, const QString& dir = {}) = 0;
};

// Opening documents, pages and programs. The result codes are those the
// screens turn into messages: 0 out of resources, 2 file not found, 3 path not
// found, 5 access denied, 8 out of memory, 26 sharing violation, 27
// association incomplete, 31 no associated application; above 32 success.
//
// The desktop implementation knows the verbs "open" (any case, or empty) and
// "print"; others give 31. A page or "mailto:" address goes to the desktop's
// opener. A local file is resolved against `directory` (else the current
// folder; backslashes count as separators): a missing file gives 2, a missing
// folder 3. A program is started detached with `parameters` split at blanks
// outside double quotes ("" is an empty argument); a document ignores them. "print" hands the file to
// the print spooler (lp or lpr), 31 when there is none.
class Shell {
public:
    virtual ~Shell() = default;
    virtual int execute(const QString& verb, const QString& file, const QString& parameters = {},
                        const QString& directory = {}) = 0;
};

// An action run once a pause has passed since the shot was last started:
// started again before then, the pause starts over, so that a burst of
// starts (a clerk's keys) runs it once, after the last. Destroyed or
// stopped, it runs nothing.
class SingleShot {
public:
    virtual ~SingleShot() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The pause after which a clerk's typing counts as done.
inline constexpr int kTypingPauseMs = 300;

// The current date and time, replaceable so that tests are repeatable.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // A single shot of `pauseMs` running `action` on the UI thread, measured
    // by this clock; by default a timer of the event loop.
    virtual std::unique_ptr<SingleShot> singleShot(int pauseMs, std::function<void()> action);
};

// A wait the user sees while another program works for him (the report
// service printing): a box saying what is under way, with a button that
// stops it. The desktop's box is modal, so the windows keep painting and the
// button takes clicks while the other windows take none. Tests install a
// double that records the texts and presses the button when told.
class WaitBox {
public:
    virtual ~WaitBox() = default;
};

class Waits {
public:
    virtual ~Waits() = default;
    // Shows `text` until the returned box is destroyed; `cancel` runs on the
    // UI thread when the user presses "Anuleaza" or closes the box.
    virtual std::unique_ptr<WaitBox> show(const QString& text, std::function<void()> cancel) = 0;
};

// Access to the installed services. The defaults are the real widgets, the
// desktop's opener and the system clock; tests install doubles. Installing
// nullptr brings the default back. UI thread only.
Dialogs& dialogs();
Shell& shell();
Clock& clock();
Waits& waits();
void setDialogs(std::shared_ptr<Dialogs> d);
void setShell(std::shared_ptr<Shell> s);
void setClock(std::shared_ptr<Clock> c);
void setWaits(std::shared_ptr<Waits> w);
// The services currently installed (the defaults when none was), so that
// whoever replaces one can put it back afterwards.
std::shared_ptr<Dialogs> installedDialogs();
std::shared_ptr<Shell> installedShell();
std::shared_ptr<Clock> installedClock();
std::shared_ptr<Waits> installedWaits();

// Shows the hourglass for the lifetime of the object (restored even when the
// operation throws).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_set = false;
};

} // namespace yrk::ui
