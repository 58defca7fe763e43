#pragma once
// Payment orders that are pure advances to a supplier, and the self-invoice
// generated for the chosen one.

#include "paymentorderlistform.h"

class QPushButton;

namespace yrk::documents::holding {

class TfrmAutofacturareDinOP : public PaymentOrderListForm {
    Q_OBJECT
public:
    explicit TfrmAutofacturareDinOP(QWidget* parent = nullptr);

    QPushButton* btnGenerareAutofacturare = nullptr;

    // Asks, then generates the self-invoice of the current order.
    void GenerareAutofacturare();

protected:
    void formShow() override;
};

} // namespace yrk::documents::holding
