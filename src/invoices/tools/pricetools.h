#pragma once
// Prices of an invoice changed after it was entered and carried to the
// documents that hang on it: a raise by a percentage, and new prices typed
// per position carried to the goods receipts generated from the invoice.

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoicetools {

// The percentage of a raise, "24" on every showing.
class TfrmPreluareProcent : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPreluareProcent(QWidget* parent = nullptr);
    QLineEdit* edtProcent = nullptr;
    QPushButton* btnOk = nullptr;
    // The typed percentage, with a comma or a point for decimals;
    // db::UserError when it is not a number.
    double procent() const;

protected:
    void formShow() override;
};

// The new prices of the invoice's positions, typed into pret_nou of a work
// table (afactfi_conv_pret, or the older editor's temp_FactFI whose current
// price is `pret`); each row is saved as the grid leaves it.
class TfrmModif_pret : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmModif_pret(QWidget* parent = nullptr);
    // The work table the dialog lists on its next showing.
    void useTable(const QString& table, const QString& currentPrice);
    db::Dataset* dsConvPret = nullptr; // owned
    grid::DataGrid* grid = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void formShow() override;
    bool formCloseQuery() override;
};

void registerPriceTools();

} // namespace yrk::invoicetools
