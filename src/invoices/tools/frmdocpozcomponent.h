#pragma once
// The components of an ordered article: lines under one position of a
// document, each an article with its unit, quantity and warranty months.

#include "platform/ui/form.h"

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoicetools {

class TfrmDoc_poz_component : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDoc_poz_component(QWidget* parent = nullptr);

    db::Dataset* dsDoc_poz_component = nullptr; // owned
    grid::DataGrid* grid = nullptr;

    // The lines follow the current record of `positions` (not owned).
    void follow(db::Dataset* positions);
    // The pickers of the article and the unit columns.
    void lookup(const QString& field);

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::invoicetools
