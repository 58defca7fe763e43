#pragma once
// What every test of the article screens starts from: a fresh company
// database with the demo articles, the data module pointed at it (and at the
// general database of the test server), the issuer YRK with every right, the
// dialog, shell and clock doubles, and the article screens registered.

#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "support/testdatabase.h"
#include "support/ui_doubles.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace yrk::test {

class ArticolFixture {
public:
    void init();
    void cleanup();

    DialogsDouble& dialogs() { return m_ui->dialogs(); }
    FixedClock& clock() { return m_ui->clock(); }
    ShellDouble& shell() { return m_ui->shell(); }
    const TestDatabase& database() const { return *m_db; }

    // SQL on the test database through a connection of the test's own.
    void exec(const QString& sql, const db::Params& params = {});
    QVariant scalar(const QString& sql, const db::Params& params = {});
    // First column of every row, as text ("<null>" for NULL).
    QStringList column(const QString& sql, const db::Params& params = {});

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<InstallDoubles> m_ui;
    std::unique_ptr<db::Connection> m_conn;
    QString m_previousDir;
};

// Runs `action` as soon as the form named `formName` waits shown modally
// (the chooser or window the code under test shows), so that the test can
// press its buttons. Fails the test when it never shows; closes the form
// when the action left it open.
void cuFereastraModala(const QString& formName, std::function<void(ui::Form*)> action);

} // namespace yrk::test
