#pragma once
// What the tests of the list builders, choosers and template chooser share:
// a data module on a fresh test database and a script that answers the
// modal dialogs a step shows, in order.

#include "core/choosers/multiselect.h"
#include "core/dmyrk.h"
#include "platform/ui/form.h"
#include "support/testdatabase.h"
#include "support/ui_doubles.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace yrk::test {

// The data module with conYRK, pgConn and pgConnGrid on `db` (three
// separate sessions), the choosers registered, the UI doubles installed.
//
// Every test gets a data module and forms of its own. While the tests of a
// program get the same database (one that only lists read), the module's
// three sessions are those of the test before, each left as a new session
// starts (support/sessionkeeper.h); new ones are opened when the database
// changes.
class ListsFixture {
public:
    ListsFixture();
    ~ListsFixture();

    TestDatabase& database() { return *m_db; }
    DialogsDouble& dialogs() { return m_ui->dialogs(); }
    ShellDouble& shell() { return m_ui->shell(); }

private:
    std::unique_ptr<InstallDoubles> m_ui;
    std::unique_ptr<TestDatabase> m_db;
};

// Answers the modal forms as they appear. Each step names the form it
// expects and acts on it (ticks rows, presses a button). A modal form that
// is not the next expected one is cancelled and recorded, so a wrong path
// fails the test instead of hanging it. A script made while a modal form
// waits (inside another script's step, whose own script cannot answer
// again until the step returns) answers only the forms shown after it.
class ModalScript : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(ui::Form&)>;

    ModalScript();
    void expect(const QString& formName, Action action);

    // What the step saw when the form was shown: its name and, for a chooser,
    // the creation statement and list query it ran.
    struct Shown {
        QString formName;
        QString createSql;
        QString listSql;
        QStringList listed; // the key of every row the chooser offered
    };
    const QList<Shown>& shown() const { return m_shown; }
    QStringList shownNames() const;
    const QStringList& unexpected() const { return m_unexpected; }
    int pending() const { return int(m_steps.size()); }

private:
    void poll();

    struct Step {
        QString formName;
        Action action;
    };
    QQueue<Step> m_steps;
    QList<Shown> m_shown;
    QStringList m_unexpected;
    QTimer m_timer;
    QPointer<ui::Form> m_handled;
};

// Chooser actions for a script step.
// Ticks the rows whose key is one of `keys` (the last tick is left unposted,
// as when the user presses "Accepta" with the cursor still on the row) and
// accepts.
ModalScript::Action tickAndAccept(const QStringList& keys);
ModalScript::Action accept();
ModalScript::Action cancel();

// Ticks rows of a chooser by key; with `postLast` false the last tick stays
// in the edit buffer.
void tick(core::TfrmMultiSelect& chooser, const QStringList& keys, bool postLast = true);

// The rows a dataset holds, one text per row: the given columns joined by "|".
QStringList rows(db::Dataset& ds, const QStringList& columns);

} // namespace yrk::test
