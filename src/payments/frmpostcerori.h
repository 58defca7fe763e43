#pragma once
// The errors of the stored cost-accounting turnover, by kind.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

namespace yrk::grid {
class DataGrid;
}
namespace yrk::docbase {
class GridListBar;
}

namespace yrk::payments {

class TfrmPostc_erori : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPostc_erori(QWidget* parent = nullptr);

    db::Dataset* dsview_postc_erori = nullptr; // owned, on pgConn
    grid::DataGrid* grid = nullptr;
    docbase::GridListBar* bar = nullptr;

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::payments
