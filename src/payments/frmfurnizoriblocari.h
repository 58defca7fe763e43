#pragma once
// The three period locks (accounting, cost accounting, this application) as
// the menu read them, and "Query" to read them again from `aplicatie`.

#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace yrk::payments {

class TfrmFurnizoriBlocari : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizoriBlocari(QWidget* parent = nullptr);

    QLabel* DBText1 = nullptr; // accounting: last closed day
    QLabel* DBText2 = nullptr; // cost accounting: last closed day
    QLabel* DBText3 = nullptr; // this application's lock date
    QPushButton* btnQuery = nullptr;

    // Re-derives the three lock-date globals from the application rows and
    // shows them.
    void query();
    void afiseaza();

protected:
    void formShow() override;
    void formActivate() override;
};

} // namespace yrk::payments
