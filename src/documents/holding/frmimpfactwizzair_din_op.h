#pragma once
// The card payments made to the airline, completed by hand with the
// airline's invoice data, and the supplier invoices generated from them.

#include "paymentorderlistform.h"

class QPushButton;

namespace yrk::documents::holding {

class TfrmImpFactWIZZAIR_din_OP : public PaymentOrderListForm {
    Q_OBJECT
public:
    explicit TfrmImpFactWIZZAIR_din_OP(QWidget* parent = nullptr);

    QPushButton* btnPreiaCarduriNoi = nullptr;
    QPushButton* btnGenerareFacturi = nullptr;

    // Takes the card payments not yet in the work table.
    void PreiaCarduriNoi();
    // Generates the invoices of the completed rows.
    void GenerareFacturi();

protected:
    void formShow() override;
    void formClose() override;
};

} // namespace yrk::documents::holding
