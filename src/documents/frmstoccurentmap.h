#pragma once
// The current-stock picker of the delivery-note positions: the lots of the
// note's source warehouse, of its sub-warehouses and of the destination
// warehouse, grouped by article and price, first filtered to the source
// warehouse itself; beside the current article, what of it is held in
// custody for the source warehouse.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QVariantMap>

class QLineEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::documents {

class TfrmStocCurentMAP : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmStocCurentMAP(QWidget* parent = nullptr);

    // ------------------------------------------------------------ public fields
    QString vMagSursa;
    QString vMagDest;

    db::Dataset* dsview_stoc_curent_map = nullptr;    // the stock (owned)
    db::Dataset* dsview_stoc_curent_map_pl = nullptr; // custody of the current article (owned)
    grid::DataGrid* grid = nullptr;
    QLineEdit* StocInCustodie = nullptr; // "Stoc in custodie"
    QPushButton* btnOk = nullptr;

    // The stock row that was current when "Ok" was pressed.
    QVariantMap chosenRow() const { return m_chosen; }

protected:
    void formShow() override;
    void formClose() override;
    void formActivate() override;
    // The list's first filter: the source warehouse itself, set afresh at
    // every showing.
    virtual void filtruInitial();

private:
    void showCustodie();
    QVariantMap currentRow() const;
    QVariantMap m_chosen;
};

} // namespace yrk::documents
