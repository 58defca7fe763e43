#pragma once
// The small lists of the supplier orders: the routes, the partner's orders
// and contracts valid at a date, the documents generated from an order, the
// supplier's prices, the orders whose lines may be copied, and the open
// customer orders a supplier order is filled from.

#include "nomenclatures/nomenclatureform.h"
#include "nomenclatures/nomenclaturespec.h"
#include <QDate>
#include <QString>

namespace yrk::db {
class Connection;
}

namespace yrk::orders {

// The delivery routes: a route's work point is changed only by an issuer
// who may change work points.
class TfrmRuta : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmRuta(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

protected:
    void prepareLookup(const nomenclatures::Lookup& lookup) override;
};

// The open customer orders with an unordered line, in the connection's
// temp_doc_sursa; the ticks the buyer sets are written there, where the
// generation reads them.
class TfrmDocSursa : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmDocSursa(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

    // A tick still being edited is written before the list closes.
    void pressOk() override;
};

// The articles that have components, in the connection's temp_componenta;
// the buyer ticks the one whose components go to an order line. Its Ok
// makes the copy itself and closes.
class TfrmArticol_component_aleg : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmArticol_component_aleg(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

    // The order line the components go to.
    QDate dataDoc;
    QString tipDoc;
    QString nrDoc;
    int scv = 0;

    void pressOk() override;
};

// (Re)builds temp_componenta on `conn`: every article that has components,
// none ticked.
void pregatesteComponente(db::Connection& conn);

// (Re)builds temp_doc_sursa on `conn`: a temporary table of the connection,
// so two buyers never share their candidates or their ticks.
void pregatesteDocSursa(db::Connection& conn);

// The partner's supplier orders and contracts valid at a date (parameters
// `partener`, `data_doc_com1`, `data_doc_com2`).
nomenclatures::NomenclatureSpec specTfrmComanda_ContractF();
// The documents generated from an order (parameters `pDataDocBaza`,
// `pTipDocBaza`, `pNrDocBaza`); a delete removes only the link.
nomenclatures::NomenclatureSpec specTfrmDocGenerateCmdF();
// The prices of one supplier (parameter `partener`).
nomenclatures::NomenclatureSpec specTfrmPreturi_Furnizor_show();
// Every order of a type that has lines (parameter `tip_doc`).
nomenclatures::NomenclatureSpec specTfrmAlegeDoc_de_copiat();

} // namespace yrk::orders
