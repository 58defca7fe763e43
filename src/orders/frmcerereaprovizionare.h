#pragma once
// Procurement of one internal order: what has to be bought (the requests),
// what the suppliers offered for it (the offers), the messages about it and
// the print-out of every request beside every offer for its article.

#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QString>

class QPushButton;

namespace yrk::grid {
class DataGrid;
}
namespace yrk::ui {
class DbEdit;
}

namespace yrk::orders {

class TfrmCerereAprovizionare : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmCerereAprovizionare(QWidget* parent = nullptr);
    ~TfrmCerereAprovizionare() override;

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    db::Dataset* dsComanda = nullptr;       // the internal order shown in "Comanda"
    db::Dataset* dsCerere = nullptr;        // aproviz_cerere of the order
    db::Dataset* dsOferta = nullptr;        // aproviz_oferta of the order
    db::Dataset* dsListareCerere = nullptr; // request x offer of the same article, for the print-out

    grid::DataGrid* gridCerere = nullptr;
    grid::DataGrid* gridOferta = nullptr;
    ui::DbEdit* edtComInt = nullptr;
    ui::DbEdit* edtDenComanda = nullptr;
    ui::DbEdit* edtPunctLucru = nullptr;

    // The code of the order shown; empty when there is no internal order.
    const QString& comanda() const { return FComanda; }
    // Reads the order, its requests and its offers for `comInt`; an empty
    // code reads the order with the latest start date.
    void citesteComanda(const QString& comInt);

    // The buttons.
    void CautaComanda();
    void Mesaje();
    void Listare();

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    void lookupArticol(db::Dataset* ds);
    void lookupFurnizor();

    QString FComanda;
};

// The messages about one internal order's procurement, shown modally.
class TfrmAproviz_msg : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmAproviz_msg(QWidget* parent = nullptr);

    // The order whose messages are listed; set before showing.
    QString fcomanda;

    db::Dataset* dsMsg = nullptr; // owned, on pgConn
    grid::DataGrid* gridMsg = nullptr;

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;
};

inline TfrmCerereAprovizionare* frmCerereAprovizionare = nullptr;

} // namespace yrk::orders
