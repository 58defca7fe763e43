#pragma once
// The older current-stock picker of the older delivery-note editor: the same
// warehouses, but one row per lot and expiry date, with the bar and EAN codes
// and the order reference; the purchase price shown only where the suite's
// configuration asks for it, and a filter the user set kept for the next
// showing.

#include "frmstoccurentmap.h"

namespace yrk::documents {

class TfrmStoc_curent_map : public TfrmStocCurentMAP {
    Q_OBJECT
public:
    explicit TfrmStoc_curent_map(QWidget* parent = nullptr);

protected:
    void formShow() override;
    void filtruInitial() override;
};

} // namespace yrk::documents
