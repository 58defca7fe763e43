#pragma once
// Supplier balances: per document, per partner and per account, the advances
// paid to suppliers and the account of the invoices not yet received. The
// reference member of the list-form frame: its whole behaviour is its table
// of codes.

#include "listbase/listform.h"

namespace yrk::reports {

class TfrmListeFurnizori_Balante : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListeFurnizori_Balante(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::reports
