#pragma once
// The Intrastat detail of a month: the goods-receipt lines that came from
// documents of EU suppliers, valued at the rate of the receipt's date. Opened
// without waiting; "Export Grid" and "&Deschide" as on the grid analyses.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

class QDateEdit;
class QLabel;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::reports {

class TfrmDeclIntrastat : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDeclIntrastat(QWidget* parent = nullptr);

    // "Cauta": the month of the start date, written into data_list and listed.
    void cauta();
    void exportGrid();
    void deschide();

    QDateEdit* cxDateEdit1 = nullptr;
    QDateEdit* cxDateEdit2 = nullptr;
    db::Dataset* dsDeclaratieIntrastat = nullptr; // owned (child)
    grid::DataGrid* grid = nullptr;
    QLabel* lblFisierExportat = nullptr;
    QPushButton* btnCauta = nullptr;
    QPushButton* btnExportGrid = nullptr;
    QPushButton* btnDeschide = nullptr;
    QPushButton* btnDetalii = nullptr;

protected:
    void formClose() override;
};

} // namespace yrk::reports
