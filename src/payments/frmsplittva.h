#pragma once
// The split-VAT views of an invoice: what is left to pay per VAT rate, and
// the payments made split into base and VAT. Both list a work table that
// the server's distribution has just filled.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

namespace yrk::grid {
class DataGrid;
}

namespace yrk::payments {

class SplitTvaView : public ui::Form {
    Q_OBJECT
public:
    db::Dataset* ds = nullptr; // owned
    grid::DataGrid* grid = nullptr;
    // Reads the work table again.
    void deschide();

protected:
    SplitTvaView(const QString& table, QWidget* parent);
    void formClose() override;
};

class TfrmSplitTVA : public SplitTvaView {
    Q_OBJECT
public:
    explicit TfrmSplitTVA(QWidget* parent = nullptr);
};

class TfrmPlatiDetaliat_SplitTVA : public SplitTvaView {
    Q_OBJECT
public:
    explicit TfrmPlatiDetaliat_SplitTVA(QWidget* parent = nullptr);
};

} // namespace yrk::payments
