// Written without a blank after #include on purpose: AUTOUIC takes any
// `#include "ui_*.h"` for the header of a designer form and fails the build
// when it finds no matching .ui file.
#include "ui_doubles.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

namespace yrk::test {

namespace {
// The kinds that messages() and lastMessage() count as shown texts. Input boxes and file dialogs
// are recorded under other kinds, so they stay out; the spellings must match those passed to
// record().
const QStringList kMessageKinds = {QStringLiteral("information"), QStringLiteral("warning"), QStringLiteral("error"),
                                   QStringLiteral("question")};
}

// Runs before the caller looks into its answer queue, so the m_whileAsked step can still script
// the answer to the very dialog that triggered it, and a dialog the step opens itself takes its
// answer first.
void DialogsDouble::record(const QString& kind, const QString& text, const QString& title, const QString& filter)
{
    m_calls.append({kind, text, title, filter});
    if (m_whileAsked) {
        const DialogCall call = m_calls.constLast(); // the step may ask more
        m_whileAsked(call);
    }
}

// qFail marks the test failed but does not leave the function, so each caller goes on to return
// false or an empty result, as if the user had cancelled. Outside a running test function only the
// warning is printed.
void DialogsDouble::unscripted(const QString& kind, const QString& text)
{
    const QByteArray message =
        QStringLiteral("DialogsDouble: no scripted answer for %1 \"%2\"").arg(kind, text).toUtf8();
    qWarning("%s", message.constData());
    if (QTest::currentTestFunction())
        QTest::qFail(message.constData(), __FILE__, __LINE__);
}

void DialogsDouble::information(const QString& text, const QString& title)
{
    record(QStringLiteral("information"), text, title);
}

void DialogsDouble::warning(const QString& text, const QString& title)
{
    record(QStringLiteral("warning"), text, title);
}

void DialogsDouble::error(const QString& text, const QString& title)
{
    record(QStringLiteral("error"), text, title);
}

bool DialogsDouble::question(const QString& text, const QString& title)
{
    record(QStringLiteral("question"), text, title);
    if (m_questions.isEmpty()) {
        unscripted(QStringLiteral("question"), text);
        return false;
    }
    return m_questions.dequeue();
}

// A queued nullopt stands for a cancelled box: false, with value left untouched. A queued empty
// string is an accepted answer and overwrites value.
bool DialogsDouble::inputBox(const QString& title, const QString& prompt, QString& value)
{
    record(QStringLiteral("input"), prompt, title);
    if (m_inputs.isEmpty()) {
        unscripted(QStringLiteral("input"), prompt);
        return false;
    }
    const std::optional<QString> answer = m_inputs.dequeue();
    if (!answer)
        return false;
    value = *answer;
    return true;
}

// Shares m_files with saveFile() and chooseFolder(), so answers must be queued in the order the
// dialogs open across all three: with "a" and "b" queued, openFile() followed by saveFile() gets
// "a", then "b".
QString DialogsDouble::openFile(const QString& title, const QString& dir, const QString& filter)
{
    record(QStringLiteral("openFile"), dir, title, filter);
    if (m_files.isEmpty()) {
        unscripted(QStringLiteral("openFile"), title);
        return {};
    }
    return m_files.dequeue();
}

// Has a queue of its own; one entry is the whole selection of one dialog.
QStringList DialogsDouble::openFiles(const QString& title, const QString& dir, const QString& filter)
{
    record(QStringLiteral("openFiles"), dir, title, filter);
    if (m_fileLists.isEmpty()) {
        unscripted(QStringLiteral("openFiles"), title);
        return {};
    }
    return m_fileLists.dequeue();
}

QString DialogsDouble::saveFile(const QString& title, const QString& suggested, const QString& filter)
{
    record(QStringLiteral("saveFile"), suggested, title, filter);
    if (m_files.isEmpty()) {
        unscripted(QStringLiteral("saveFile"), title);
        return {};
    }
    return m_files.dequeue();
}

QString DialogsDouble::chooseFolder(const QString& title, const QString& dir)
{
    record(QStringLiteral("chooseFolder"), dir, title);
    if (m_files.isEmpty()) {
        unscripted(QStringLiteral("chooseFolder"), title);
        return {};
    }
    return m_files.dequeue();
}

// Above zero at the end of a test, some scripted answer was never asked for.
int DialogsDouble::pendingAnswers() const
{
    return int(m_questions.size() + m_inputs.size() + m_files.size() + m_fileLists.size());
}

QStringList DialogsDouble::messages() const
{
    QStringList texts;
    for (const DialogCall& call : m_calls) {
        if (kMessageKinds.contains(call.kind))
            texts.append(call.text);
    }
    return texts;
}

QString DialogsDouble::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

// Drops the log and the unused answers; the m_whileAsked step stays installed.
void DialogsDouble::clear()
{
    m_calls.clear();
    m_questions.clear();
    m_inputs.clear();
    m_files.clear();
    m_fileLists.clear();
}

// Starts nothing: the call is logged and the preset result returned.
int ShellDouble::execute(const QString& verb, const QString& file, const QString& parameters, const QString& directory)
{
    m_calls.append({verb, file, parameters, directory});
    return m_result;
}

namespace {

// Counts itself in the owner's m_open through a reference, so the WaitsDouble must outlive its
// boxes.
class RecordedWait final : public ui::WaitBox {
public:
    RecordedWait(int& open, int cancelAfterMs, std::function<void()> cancel) : m_open(open)
    {
        ++m_open;
        // A negative delay means no cancel is pressed. Even 0 fires only once the event loop runs,
        // never inside the constructor.
        if (cancelAfterMs >= 0)
            QTimer::singleShot(cancelAfterMs, &m_context, std::move(cancel));
    }
    ~RecordedWait() override { --m_open; }

private:
    int& m_open;
    QObject m_context; // the pending press goes with the box
};

} // namespace

// Held by shared_ptr from the clock and from each shot, so a shot that outlives its clock can
// still be started, stopped and erased.
struct FixedClock::State {
    QDateTime now;
    struct Shot {
        qint64 due = 0; // ms since the epoch; 0: not started
        std::function<void()> action;
    };
    // by a number of their own, for a shot that goes while another runs
    std::map<int, Shot> shots;
    int nextId = 0;
};

namespace {

class FixedClockShot final : public ui::SingleShot {
public:
    FixedClockShot(std::shared_ptr<FixedClock::State> state, int pauseMs, std::function<void()> action)
        : m_state(std::move(state)), m_pause(pauseMs), m_id(m_state->nextId++)
    {
        m_state->shots[m_id].action = std::move(action);
    }
    ~FixedClockShot() override { m_state->shots.erase(m_id); }
    // Starting again replaces the deadline: with a pause of 300, a start at 1000 is due at 1300,
    // and another at 1200 moves it to 1500.
    void start() override { m_state->shots[m_id].due = m_state->now.toMSecsSinceEpoch() + m_pause; }
    void stop() override { m_state->shots[m_id].due = 0; }
    bool isActive() const override
    {
        const auto it = m_state->shots.find(m_id);
        return it != m_state->shots.end() && it->second.due != 0;
    }

private:
    std::shared_ptr<FixedClock::State> m_state;
    int m_pause;
    int m_id;
};

} // namespace

FixedClock::FixedClock(QDateTime now) : m_state(std::make_shared<State>())
{
    m_state->now = std::move(now);
}

QDateTime FixedClock::now() const
{
    return m_state->now;
}

// Runs no shot: deadlines are absolute, and those now passed wait for the next advance().
void FixedClock::setNow(const QDateTime& now)
{
    m_state->now = now;
}

std::unique_ptr<ui::SingleShot> FixedClock::singleShot(int pauseMs, std::function<void()> action)
{
    return std::make_unique<FixedClockShot>(m_state, pauseMs, std::move(action));
}

// From 1000 with shots due at 1300 and 1500, advance(600) runs them at those times and ends at
// 1600. A shot whose action restarts it runs again if its new deadline is still within the end.
// Equal deadlines run in order of creation, since the comparison is strict and the map is sorted
// by id.
void FixedClock::advance(int ms)
{
    const qint64 end = m_state->now.toMSecsSinceEpoch() + ms;
    for (;;) {
        // the earliest shot due by the end; what it runs may start or drop others
        auto next = m_state->shots.end();
        for (auto it = m_state->shots.begin(); it != m_state->shots.end(); ++it)
            if (it->second.due != 0 && it->second.due <= end
                && (next == m_state->shots.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_state->shots.end())
            break;
        // Time moves before the action runs, so now() inside it reads the deadline and a start()
        // there counts from it.
        m_state->now = m_state->now.addMSecs(next->second.due - m_state->now.toMSecsSinceEpoch());
        // Cleared before the action, so that a start() made by the action is not wiped afterwards.
        next->second.due = 0;
        const std::function<void()> action = next->second.action; // the shot may go while it runs
        if (action)
            action();
    }
    m_state->now = m_state->now.addMSecs(end - m_state->now.toMSecsSinceEpoch());
}

// Shots that have run or were stopped keep their entry with due 0, so the map's size would count
// too many.
int FixedClock::pendingShots() const
{
    return int(
        std::count_if(m_state->shots.begin(), m_state->shots.end(), [](const auto& s) { return s.second.due != 0; }));
}

// The cancel delay is read here, so changing it later affects only boxes shown afterwards.
std::unique_ptr<ui::WaitBox> WaitsDouble::show(const QString& text, std::function<void()> cancel)
{
    m_texts << text;
    return std::make_unique<RecordedWait>(m_open, m_cancelAfterMs, std::move(cancel));
}

// The installed objects are remembered before the body replaces them. Nested instances must go in
// reverse order, or a destructor would put back the wrong ones.
InstallDoubles::InstallDoubles()
    : m_previousDialogs(ui::installedDialogs()), m_previousShell(ui::installedShell()),
      m_previousClock(ui::installedClock()), m_previousWaits(ui::installedWaits())
{
    ui::setDialogs(m_dialogs);
    ui::setShell(m_shell);
    ui::setClock(m_clock);
    ui::setWaits(m_waits);
}

InstallDoubles::~InstallDoubles()
{
    ui::setDialogs(m_previousDialogs);
    ui::setShell(m_previousShell);
    ui::setClock(m_previousClock);
    ui::setWaits(m_previousWaits);
}

} // namespace yrk::test
