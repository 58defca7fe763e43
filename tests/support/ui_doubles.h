#pragma once
#include "platform/ui/services.h"

#include <QDateTime>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace yrk::test {

// One call of a dialog: `kind` is "information", "warning", "error",
// "question", "input", "openFile", "openFiles", "saveFile" or "chooseFolder";
// `text` the message, the input prompt, or the folder / suggested name of a
// file dialog; `filter` the file dialog's filter.
struct DialogCall {
    QString kind;
    QString text;
    QString title;
    QString filter;
};

// Records every dialog in order and answers from a script. A question, input
// box or file dialog with no scripted answer fails the running test (and
// answers No / Cancel), so a screen never silently takes a path the test did
// not plan for.
class DialogsDouble : public ui::Dialogs {
public:
    void information(const QString& text, const QString& title = {}) override;
    void warning(const QString& text, const QString& title = {}) override;
    void error(const QString& text, const QString& title = {}) override;
    bool question(const QString& text, const QString& title = {}) override;
    bool inputBox(const QString& title, const QString& prompt, QString& value) override;
    QString openFile(const QString& title, const QString& dir = {}, const QString& filter = {}) override;
    QStringList openFiles(const QString& title, const QString& dir = {}, const QString& filter = {}) override;
    QString saveFile(const QString& title, const QString& suggested = {}, const QString& filter = {}) override;
    QString chooseFolder(const QString& title, const QString& dir = {}) override;

    // Scripted answers, used in order.
    void answerQuestion(bool yes) { m_questions.enqueue(yes); }
    void answerInput(std::optional<QString> value) { m_inputs.enqueue(std::move(value)); } // nullopt: Cancel
    void answerFile(const QString& path) { m_files.enqueue(path); } // openFile, saveFile, chooseFolder; "" cancels
    void answerFiles(const QStringList& paths) { m_fileLists.enqueue(paths); }
    // Scripted answers not used yet (a test can check that all were asked).
    int pendingAnswers() const;
    // Runs as each dialog is asked, before it is answered: what happens while
    // the clerk is asked (another clerk's work) happens there.
    void whileAsked(std::function<void(const DialogCall&)> step) { m_whileAsked = std::move(step); }

    const QList<DialogCall>& calls() const { return m_calls; }
    // Texts of the message boxes and questions, in order.
    QStringList messages() const;
    QString lastMessage() const; // empty when none
    // Forgets the recorded calls and any answers not used.
    void clear();

private:
    void record(const QString& kind, const QString& text, const QString& title, const QString& filter = {});
    void unscripted(const QString& kind, const QString& text);

    QList<DialogCall> m_calls;
    QQueue<bool> m_questions;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    QQueue<QStringList> m_fileLists;
    std::function<void(const DialogCall&)> m_whileAsked;
};

struct ShellCall {
    QString verb;
    QString file;
    QString parameters;
    QString directory;
};

// Records what would have been opened and answers with a fixed code (42,
// success, unless set).
class ShellDouble : public ui::Shell {
public:
    int execute(const QString& verb, const QString& file, const QString& parameters = {},
                const QString& directory = {}) override;
    void setResult(int code) { m_result = code; }
    const QList<ShellCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<ShellCall> m_calls;
    int m_result = 42;
};

// A clock that stands still until the test moves it: its single shots run
// only when advance() passes their time, never by the event loop.
class FixedClock : public ui::Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
    QDateTime now() const override;
    void setNow(const QDateTime& now);
    std::unique_ptr<ui::SingleShot> singleShot(int pauseMs, std::function<void()> action) override;
    // Moves the time on by `ms`, running the single shots whose pause ends
    // meanwhile, the earliest first.
    void advance(int ms);
    // Single shots started and not yet run.
    int pendingShots() const;

    struct State; // shared with the shots, which may outlive the clock

private:
    std::shared_ptr<State> m_state;
};

// Records the waits shown, and presses their "Anuleaza" when told: at once,
// or after a time of the running event loop.
class WaitsDouble : public ui::Waits {
public:
    std::unique_ptr<ui::WaitBox> show(const QString& text, std::function<void()> cancel) override;
    // The next waits are cancelled `afterMs` after they are shown (-1: never).
    void cancelAfter(int afterMs) { m_cancelAfterMs = afterMs; }
    const QStringList& texts() const { return m_texts; }
    int open() const { return m_open; } // shown and not yet closed
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    int m_open = 0;
    int m_cancelAfterMs = -1;
};

// Installs the doubles for its lifetime and puts back whatever was
// installed before.
class InstallDoubles {
public:
    InstallDoubles();
    ~InstallDoubles();
    InstallDoubles(const InstallDoubles&) = delete;
    InstallDoubles& operator=(const InstallDoubles&) = delete;

    DialogsDouble& dialogs() { return *m_dialogs; }
    ShellDouble& shell() { return *m_shell; }
    FixedClock& clock() { return *m_clock; }
    WaitsDouble& waits() { return *m_waits; }

private:
    std::shared_ptr<DialogsDouble> m_dialogs = std::make_shared<DialogsDouble>();
    std::shared_ptr<ShellDouble> m_shell = std::make_shared<ShellDouble>();
    std::shared_ptr<FixedClock> m_clock = std::make_shared<FixedClock>();
    std::shared_ptr<WaitsDouble> m_waits = std::make_shared<WaitsDouble>();
    std::shared_ptr<ui::Dialogs> m_previousDialogs;
    std::shared_ptr<ui::Shell> m_previousShell;
    std::shared_ptr<ui::Clock> m_previousClock;
    std::shared_ptr<ui::Waits> m_previousWaits;
};

} // namespace yrk::test
