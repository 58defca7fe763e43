#pragma once
// The small windows beside the external invoice editor: the documents
// created from the invoice, its goods positions that stand in the way of a
// self-invoice, and the external invoices with their customs declarations.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QDate>

class QDateEdit;
class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::docbase {
class GridListBar;
}

namespace yrk::documents::external {

// A read-only list with "Query" and the "Inreg. n din m" label; a member
// gives its statement and columns.
class ViewerForm : public ui::Form {
    Q_OBJECT
public:
    db::Dataset* list() const { return m_list; } // owned
    grid::DataGrid* grid() const { return m_grid; }
    QLabel* lblInreg = nullptr;
    QPushButton* btnQuery = nullptr;
    // Makes the list follow the current record of a document header (not owned).
    void follow(db::Dataset* header);
    void query();

protected:
    ViewerForm(const QString& title, const char* datasetName, const QString& sql,
               const std::vector<std::pair<const char*, const char*>>& columns, QWidget* parent);
    void formShow() override;
    void formActivate() override;

private:
    db::Dataset* m_list = nullptr;
    grid::DataGrid* m_grid = nullptr;
};

// The documents created from the current invoice.
class TfrmDoc_creat : public ViewerForm {
    Q_OBJECT
public:
    explicit TfrmDoc_creat(QWidget* parent = nullptr);
};

// The invoice's positions spread over the goods or of stock articles.
class TfrmDoc_poz_Marfa : public ViewerForm {
    Q_OBJECT
public:
    explicit TfrmDoc_poz_Marfa(QWidget* parent = nullptr);
};

// The external invoices from a date on, each once per document created
// from it (its customs declarations).
class TfrmFactFE_DVIasociat : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFactFE_DVIasociat(QWidget* parent = nullptr);
    db::Dataset* dsFactFEDVI = nullptr; // owned
    grid::DataGrid* grid = nullptr;
    QDateEdit* DeLa = nullptr;
    QPushButton* btnCauta = nullptr;
    docbase::GridListBar* exportBar = nullptr; // "E&xportGrid", "&Deschide", "PRINT"
    QDate dataInitiala;                        // the search list's date, taken when shown
    void Cauta();

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::documents::external
