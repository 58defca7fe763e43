#pragma once
// The list-SQL builders of the data module (TdmYRK::CreateSql and its kin,
// declared in dmyrk.h) and what they need from outside: the report code of
// the catalogue row that started the list.
//
// A builder joins the list's fixed pieces (select, WHERE, ORDER BY), narrows
// them through the multi-select choosers with a subquery on each chooser's
// selection table, writes the period into data_list and opens the list. The
// user's choices reach the server only through those tables, never as text
// spliced into the statement.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace yrk::db {
class Connection;
class Params;
class Transaction;
} // namespace yrk::db
namespace yrk::ui {
class WaitCursor;
}

namespace yrk::core {

// The report code of the catalogue's current row. The report catalogue
// installs the source when it is created; without one the code is empty.
using ReportCodeSource = std::function<QString()>;
void setReportCodeSource(ReportCodeSource source);
QString currentReportCode();

// The four balance and unpaid-document codes whose partner groups are the
// partners of partener_conversie that took others over, not gr_partener.
bool groupsAreConversionPartners(const QString& reportCode);

// The label the journals' layouts head the standard rate with ("Cota de
// 21%"): the company's standard rate (tva, group 1) in force on `day`. A day
// without one raises the server's message naming the day and the group.
QString standardRateLabel(db::Connection& conn, const QDate& day);

// One run of a list. The period it writes into the shared row data_list and
// the rows it reads belong together, and the row stays locked against other
// users until the run's transaction ends, so that transaction is short: the
// first write of the period begins it on that connection (under the
// hourglass), and end() commits it before the run shows anything (a chooser,
// a file dialog, a layout). Whatever the clerk is asked comes before the
// write. Without an active run a period is written on its own.
class ListReading {
public:
    // Becomes the active run; `beforeEnd` reads, inside the transaction,
    // what must still see this run's period (the period row itself).
    explicit ListReading(std::function<void()> beforeEnd = {});
    // A run that did not end (it failed) is rolled back: nothing of it stays.
    ~ListReading();
    ListReading(const ListReading&) = delete;
    ListReading& operator=(const ListReading&) = delete;

    // Writes the named columns of data_list on `conn` (db::writePeriodRow),
    // beginning the active run's transaction there first.
    static void writePeriod(db::Connection& conn, const db::Params& columns);
    // Commits the active run's transactions and restores the cursor; the
    // next write of the period begins a new one. Nothing when none is open.
    static void end();
    // Whether the active run holds a transaction open (on `conn`).
    static bool reading();
    static bool readingOn(const db::Connection* conn);

private:
    void commit();

    struct Open;
    std::vector<std::unique_ptr<Open>> m_open;
    std::function<void()> m_beforeEnd;
    std::unique_ptr<ui::WaitCursor> m_wait;
    ListReading* m_previous = nullptr;
};

} // namespace yrk::core
