#pragma once
// The application core against a test database of its own, with every
// nomenclature screen registered and the dialogs, shell and clock replaced.

#include "platform/db/connection.h"
#include "support/testdatabase.h"
#include "support/ui_doubles.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace yrk::ui {
class Form;
}
namespace yrk::nomenclatures {
class NomenclatureForm;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::test {

class NomFixture {
public:
    // Call from the test class's init() and cleanup().
    void setUp(const QString& emitent = QStringLiteral("YRK"));
    void tearDown();

    DialogsDouble& dialogs() { return m_ui->dialogs(); }
    ShellDouble& shell() { return m_ui->shell(); }
    FixedClock& clock() { return m_ui->clock(); }
    const TestDatabase& database() const { return *m_db; }

    // Statements on a connection of the test's own (not the screens').
    void exec(const QString& sql, const db::Params& params = {});
    QVariant scalar(const QString& sql, const db::Params& params = {});
    QStringList column(const QString& sql, const db::Params& params = {});

    // The screen registered under `className`, created on first use.
    nomenclatures::NomenclatureForm* form(const QString& className);

private:
    std::unique_ptr<InstallDoubles> m_ui;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
};

// Runs `action` once the form named `className` is shown modally (from the
// modal loop the test is about to enter); fails the test when it never shows.
void whenModal(const QString& className, std::function<void(ui::Form*)> action);

// The texts the grid shows in one column, in view order.
QStringList gridColumn(grid::DataGrid* grid, const QString& field);
QStringList gridColumn(nomenclatures::NomenclatureForm* form, const QString& field);

} // namespace yrk::test
