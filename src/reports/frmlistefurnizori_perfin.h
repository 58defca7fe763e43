#pragma once
// Payments to suppliers of a period: the financial documents of
// view_inc_pl_per that pay supplier documents, per partner, account, internal
// order and payment method, and the suppliers paid most. Print only. The
// suppliers paid most read, beside the grouped list, the sums of the period
// through a second data connection.

#include "listbase/listform.h"

namespace yrk::reports {

class TfrmListeFurnizori_PerFin : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListeFurnizori_PerFin(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // The sums per currency and partner of the chosen period, largest first.
    db::Dataset* dsSum_inc_pl_per = nullptr; // owned (child)

    // Opens the sums for the chosen period and hands them to the layout.
    void openSums();

protected:
    void runOk() override;
};

} // namespace yrk::reports
