#pragma once
// The search list of the external invoices: the editor's own list from
// "De la:" on, with the rest of payment of the external invoice, the grid
// export and a button to the list of invoices with their customs
// declarations.

#include "docbase/editorlistcompanion.h"

class QPushButton;

namespace yrk::documents::external {

class TfrmFurnizorFacturiExterne_Cauta : public docbase::FromDateListCompanion {
    Q_OBJECT
public:
    explicit TfrmFurnizorFacturiExterne_Cauta(QWidget* parent = nullptr);
    QPushButton* btnFactFEDVI = nullptr; // "FactFE - DVI asociat"
    void FactFEDVIAsociat();
};

} // namespace yrk::documents::external
