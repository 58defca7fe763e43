#pragma once
// The search list of the external invoices: the shared search-list shape
// with the rest of payment of the external invoice and a button to the list
// of invoices with their customs declarations.

#include "docbase/searchlistform.h"

namespace yrk::documents::external {

class TfrmFurnizorFacturiExterne_Cauta : public docbase::SearchListForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorFacturiExterne_Cauta(QWidget* parent = nullptr);
    static docbase::SearchListSpec description();
    QPushButton* btnFactFEDVI = nullptr; // "FactFE - DVI asociat"
    void FactFEDVIAsociat();
};

} // namespace yrk::documents::external
