#pragma once
// Supplier orders by shipment week: the user ticks the weeks (a selection
// table made when the form is shown) and prints or exports the lines of the
// orders of those weeks.

#include "platform/db/dataset.h"
#include "platform/report/reportrun.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::reports {

class TfrmComF_select : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmComF_select(QWidget* parent = nullptr);

    // "Accepta": prints (or exports) and closes.
    void accepta();

    db::Dataset* dsTemp_comf_list = nullptr; // owned (child)
    db::Dataset* dsdoc = nullptr;            // owned (child)
    db::Dataset* dseu = nullptr;             // owned (child)
    grid::DataGrid* grid = nullptr;
    QCheckBox* chbxls = nullptr;
    QLabel* lblexport = nullptr;
    QPushButton* btnAccepta = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    void run();
    void dropSelection();
};

} // namespace yrk::reports
