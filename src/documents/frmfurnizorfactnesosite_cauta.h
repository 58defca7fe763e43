#pragma once
// The companion list of the older delivery-note editor. It owns no query:
// its grid shows the editor's own list, so that moving in the list moves the
// editor. The magnifier reads the editor's list again from the chosen date;
// the filter narrows the grid by the chosen column.

#include "platform/ui/form.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::documents {

class TfrmFurnizorFactNesosite;

class TfrmFurnizorFactNesosite_Cauta : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizorFactNesosite_Cauta(QWidget* parent = nullptr);

    QDateEdit* DataDeLa = nullptr;   // "De la:"
    QToolButton* btnCauta = nullptr; // the magnifier "cauta"
    QLineEdit* edtFiltru = nullptr;
    QComboBox* cmbColoana = nullptr; // nr_doc, data_doc, partener, moneda
    grid::DataGrid* grid = nullptr;

    void Cauta();
    // The chosen column like the trimmed text followed by "%", in any case.
    void aplicaFiltru();

protected:
    void formShow() override;
    void formActivate() override;

private:
    TfrmFurnizorFactNesosite* editor();
};

} // namespace yrk::documents
