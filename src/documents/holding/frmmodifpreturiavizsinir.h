#pragma once
// Carries the prices of the group's invoices back to the supplier delivery
// notes of the open accounting month and to the goods receipts made from
// them.

#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace yrk::documents::holding {

class TfrmModifPreturiAvizSiNIR : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmModifPreturiAvizSiNIR(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnModificaPreturile = nullptr;

    // Asks the server for the change and tells how many lines changed; a
    // refusal of the server is shown, followed by the note that nothing
    // changed.
    void ModificaPreturile();

protected:
    void formActivate() override;
};

} // namespace yrk::documents::holding
