#pragma once
// The copy dialog of the delivery notes: the shared copy dialog that also
// proposes the next note number of the issuer's default warehouse.

#include "invoices/tools/frmcopieredocf.h"

namespace yrk::documents {

class TfrmCopiereAVZ_F : public invoicetools::TfrmCopiereDocF {
    Q_OBJECT
public:
    explicit TfrmCopiereAVZ_F(QWidget* parent = nullptr);

    // What "Ok" took: an invalid date when the box held none.
    QDate vDataAVZF;
    QString vNrAVZF;

protected:
    void formShow() override;
};

} // namespace yrk::documents
