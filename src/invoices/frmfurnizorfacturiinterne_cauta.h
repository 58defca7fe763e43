#pragma once
// The companion list of the older internal invoice editor. It owns no query:
// its grid shows the editor's own period list, so that moving in the list
// moves the editor. A period search reads the editor's list again; the
// filter box narrows the grid by the chosen column.

#include "platform/ui/form.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::invoices {

class TfrmFurnizorFacturiInterne;

class TfrmFurnizorFacturiInterne_Cauta : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizorFacturiInterne_Cauta(QWidget* parent = nullptr);

    QDateEdit* DataDeLa = nullptr;
    QDateEdit* DataLa = nullptr;
    QToolButton* btnCauta = nullptr; // the magnifier
    QLineEdit* edtFiltru = nullptr;
    QComboBox* cmbColoana = nullptr; // nr_doc, data_doc, partener, moneda
    grid::DataGrid* grid = nullptr;

    // The magnifier: the editor's list for the two dates.
    void Cauta();
    // The filter: the chosen column like the typed text followed by "%".
    void aplicaFiltru();

protected:
    void formShow() override;
    void formActivate() override;

private:
    TfrmFurnizorFacturiInterne* editor();
};

} // namespace yrk::invoices
