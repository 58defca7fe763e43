#pragma once
// The question the sales journal asks when invoices of its period were never
// printed: "Ok" lists them as they stand, "Cancel" stops the journal.

#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace yrk::suite_lists {

class TfrmDaNuListare : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDaNuListare(QWidget* parent = nullptr);
    QString formName() const override { return QStringLiteral("TfrmDaNuListare"); }

    QLabel* lblExport = nullptr;
    QPushButton* cxButton1 = nullptr; // Ok
    QPushButton* cxButton2 = nullptr; // Cancel

protected:
    void formActivate() override;
};

} // namespace yrk::suite_lists
