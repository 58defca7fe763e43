#pragma once
// Collections from customers of a period: the financial documents of
// view_inc_pl_per that collect customer documents, per customer, account,
// internal order, payment method, guarantee and commission agent, and the
// payments of subcontracting. Every list is also exported to a workbook.
// The run writes the financial period before any chooser opens, so a
// cancelled chooser still leaves it in data_list.

#include "listbase/listform.h"

namespace yrk::reports {

class TfrmList_Clienti_Incasari : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Clienti_Incasari(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::reports
