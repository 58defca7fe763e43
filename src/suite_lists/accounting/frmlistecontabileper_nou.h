#pragma once
// The accounting lists of a period: the journal registers (the company's,
// the group's, as registered, the accounting notes), the analytic and
// chess-board account sheets, the revenue and expense lists, the balances of
// the costs and revenues booked in advance, and the travel agency's expense
// reports of its orders (trips and groups) with the issuers' commissions.
//
// Each code is a row of PeriodListCode: what it writes into data_list, the
// datasets it opens with their statements, the report project and its
// layouts in order, the dataset "Export Excel" writes and whether the run
// ends there. A statement that lists the orders chosen in the grid holds
// {W}: the run puts there a condition on the chosen orders, each a bound
// value ("true" when none is chosen or the grid is not shown). The form
// holds what the rows cannot say: the pickers of each code, the grid of
// orders, the group's register on the management database and the sheets
// the account chooser narrows and prints itself.

#include "platform/db/params.h"
#include "suite_lists/accounting/frmlistecontabile.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QDateEdit;
class QLabel;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::suite_lists {

// What a code writes into data_list from the pickers (1 to 4) before it
// reads.
enum class PeriodWrite {
    None,    // nothing
    Period,  // data_incep, data_sf := 1, 2
    Balance, // the same, and data_incep_bal, data_sf_bal := 1, 2
    Compare, // data_incep, data_sf := 1, 2; data_incep_bal, data_sf_bal := 3, 4
    Advance, // data_incep_bal, data_sf_bal := 1, 2; data_sf := the day before 1
};

// How the code runs once its period is written.
enum class PeriodListKind {
    Plain,         // opens its datasets, exports or prints its layouts
    AnalyticSheet, // the sheets of analytic accounts (the chooser may print them)
    ChessSheet,    // the chess-board sheets (the chooser may print them)
};

// The orders of the grid a code's condition lists.
enum class OrderPick { None, Orders, SuperiorOrders };

struct PeriodListCode {
    QStringList codes;
    PeriodWrite write = PeriodWrite::Period;
    // The datasets opened, in order, each with its statement (empty: the
    // stored one); the first is the list.
    QList<QPair<QString, QString>> datasets;
    QString project;
    QStringList layouts;
    // The dataset "Export Excel" writes (empty: the code does not export)
    // and the statement it is opened with for that (empty: as listed above
    // or stored).
    QString exportDataset;
    QString exportSql;
    bool abortAfterExport = false;
    PeriodListKind kind = PeriodListKind::Plain;
    OrderPick orders = OrderPick::None;
};

class TfrmListeContabilePer_nou : public TListeContabile {
    Q_OBJECT
public:
    explicit TfrmListeContabilePer_nou(QWidget* parent = nullptr);

    static const QList<PeriodListCode>& codes();
    static const PeriodListCode* periodCodeFor(const QString& raport);
    // The holding register's period for the pickers' months: from the first
    // day of the start's month to the end of the day before the last day of
    // the end's month, as the group's other month-end lists read it.
    static QPair<QDateTime, QDateTime> holdingPeriod(const QDate& start, const QDate& end);
    // The condition on the chosen orders and its bound values: "true" for
    // none.
    QString orderCondition(OrderPick pick, db::Params& params) const;

    QDateEdit* cxDateEdit3 = nullptr;
    QDateEdit* cxDateEdit4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* ChbIntern = nullptr; // "interne"
    QLabel* lblcom_int = nullptr;   // "Selectati comanda"
    grid::DataGrid* cxGrid1 = nullptr;
    db::Dataset* dscom_int = nullptr;     // owned (child)
    db::Dataset* dscom_int_sup = nullptr; // owned (child)

protected:
    void formShow() override;
    void runOk() override;
    void writePeriod(db::Connection& conn) override;
    // The comparison period of the revenue and expense list beside the
    // frame's.
    QList<std::pair<const QDateEdit*, const QDateEdit*>> periodPickers() const override;

private:
    static listbase::ListFormDescription describeForm();
    void runPeriodCode(const PeriodListCode& code);
    void writePeriod(db::Connection& conn, PeriodWrite write);
    // The statement of a dataset for this run: the order condition put in
    // and the values it names bound.
    void prepare(db::Dataset* ds, const QString& sql, const PeriodListCode& code);
    void runSheets(const PeriodListCode& code);
    void printLayouts(const PeriodListCode& code);
    void showOrders(const QString& raport);
};

} // namespace yrk::suite_lists
