#pragma once
// Invoice positions from what a travel agency sold and what an auction house
// sold for its consignors, as actions of the internal supplier invoice
// editors: "din Clienti Turism" (one position per forecast service line of
// the chosen suppliers), "din Licitatii" (the consignor's self-invoice from
// the lots sold) and "Generare replica factura Turism".

#include "docbase/documentcontext.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::addons {

// The invoice position a forecast service line becomes, for an invoice in
// `moneda`: the sign of the forecast in the quantity, the rest as a price
// that is never negative, the VAT rate of the line's lei values (of its
// currency values when the lei value is 0), halves to the even neighbour.
// A line with VAT but no value to divide it by is refused with a message.
QVariantMap tourismPosition(const QVariantMap& line, const QString& moneda);

// What is kept from a consignor and what is paid to them, worked out with
// four decimals and stored with two; an empty amount counts as 0. The frame
// is kept with its VAT at `standardRate` (percent: the company's standard
// rate on the auction's day).
struct AuctionSettlement {
    double retineri = 0;
    double dePlata = 0;
};
AuctionSettlement auctionSettlement(const QVariant& pretAdjudecat, const QVariant& comision,
                                    const QVariant& comisionTva, const QVariant& suita, const QVariant& rama,
                                    const QVariant& restaurare, double standardRate);

// The forecast service lines of the ticked suppliers, each "Ok" adding the
// current one to the invoice the editor had when the window was opened. The
// newer and the older editor each have a description of their own.
class TourismSupplierLines : public ui::Form {
    Q_OBJECT
public:
    TourismSupplierLines(const QString& className, const QString& caption, QWidget* parent = nullptr);

    QString formName() const override { return m_className; }
    // The invoice the positions go to (the editor's header and positions).
    void setTarget(const docbase::DocumentContext& ctx);

    db::Dataset* dsFurnizor = nullptr; // owned
    grid::DataGrid* cxGrid1 = nullptr;
    QComboBox* cmbColoana = nullptr;
    QLineEdit* edtFiltru = nullptr;
    QPushButton* btnOk = nullptr;

    // "Ok": one position from the current line.
    void adaugaPozitie();
    void aplicaFiltru();

protected:
    void formShow() override;

private:
    QString m_className;
    QPointer<db::Dataset> m_header;
    QPointer<db::Dataset> m_positions;
};

// The consignor's lots sold, with their retentions adjusted and ticked,
// turned by the server into the self-invoice's positions.
class Tfrmdoc_sursa_licitatie : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit Tfrmdoc_sursa_licitatie(QWidget* parent = nullptr);

    QCheckBox* chkDispozitiePlata = nullptr; // "Dispozitie de Plata"
    // The invoice the generation writes into.
    docbase::DocumentKey factura;

    // "OK": a pending edit posted, the positions generated, the dialog
    // closed; an error keeps it open.
    void pressOk() override;

protected:
    void formShow() override;
};

// Registers the windows and the three actions.
void registerTravelActions();

} // namespace yrk::addons
