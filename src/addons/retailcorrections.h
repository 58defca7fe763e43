#pragma once
// The two bulk corrections of the article data the retail checks report:
// the retail price of articles received without one, taken from their
// receipts, and bar codes for the articles that lack one, made by the server.

#include "platform/ui/form.h"

class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::addons {

class TfrmCorectarePreturiVanzareLipsa : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCorectarePreturiVanzareLipsa(QWidget* parent = nullptr);

    db::Dataset* dsAPretNir = nullptr; // owned
    grid::DataGrid* cxGrid1 = nullptr;
    QPushButton* btnCauta = nullptr;     // "Cauta"
    QPushButton* btnCorectare = nullptr; // "Corectare preturi vanzare lipsa"

    // "Cauta": apret_nir made again from the receipts, then shown (read
    // again at every search).
    void cauta();
    // "Corectare preturi vanzare lipsa": the retail price of each listed
    // article that still has none, from its receipt line.
    void corecteaza();

protected:
    void formClose() override;
};

class TfrmCorectareCodurideBareLipsa : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCorectareCodurideBareLipsa(QWidget* parent = nullptr);

    QPushButton* btnCorecteaza = nullptr; // "Corecteaza coduri de bare lipsa"
    void corecteaza();
};

} // namespace yrk::addons
