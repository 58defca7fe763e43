#pragma once
// The shape of the screens that make supplier invoices from payment orders:
// one list of payments in a grid with a filter row, the screen's own buttons,
// and the grid export pair ("E&xportGrid" and "&Deschide" with the name of
// the last exported file). A screen gives its query and columns and adds its
// buttons.

#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/ui/form.h"

#include <QString>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::documents::holding {

class PaymentOrderListForm : public ui::Form {
    Q_OBJECT
public:
    // The list (owned), on the company connection.
    db::Dataset* list() const { return m_list; }
    grid::DataGrid* grid() const { return m_grid; }

    QPushButton* btnExportGrid = nullptr;
    QPushButton* btnDeschide = nullptr;
    QLabel* lblUltimulFisier = nullptr; // name of the last exported file

    void ExportGrid();
    // Opens the last exported file; nothing when none was exported yet.
    void Deschide();

protected:
    PaymentOrderListForm(const char* objectName, const QString& caption, const QString& sql,
                         std::vector<grid::ColumnSpec> columns, bool editable, QWidget* parent);

    // A button of the screen, in the row above the grid.
    QPushButton* addButton(const QString& caption, const char* name, const std::function<void()>& action);

    void formActivate() override;

private:
    db::Dataset* m_list = nullptr;
    grid::DataGrid* m_grid = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};

} // namespace yrk::documents::holding
