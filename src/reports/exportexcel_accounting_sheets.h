#pragma once
// The Excel-export members over the accounting period views: the account
// sheets of a period (opening, movements with their running sums, final
// balance) and the balances of the costs and revenues booked in advance.

#include "reports/frmexportexcel.h"

#include <QList>

class QPushButton;

namespace yrk::reports {

void addAccountingSheetMembers(QList<ExportExcelSpec>& specs);

// The balances of 471 or 472 at the end date: a button per account in place
// of "Cauta", each listing its own account.
class TfrmExpExcelCheltVenAvans : public TfrmExportExcel {
    Q_OBJECT
public:
    explicit TfrmExpExcelCheltVenAvans(const ExportExcelSpec& spec, QWidget* parent = nullptr);

    QPushButton* btn471 = nullptr; // "471"
    QPushButton* btn472 = nullptr; // "472"
    // Lists the account: writes the end date and opens the list.
    void searchAccount(const QString& account);

protected:
    void runSearch() override;

private:
    QString m_account;
};

} // namespace yrk::reports
