#pragma once
// The customer lists: customers with their default bank account, customers
// with their contact persons and work points, and customers with their
// contact persons and their last open contract. No period and no filter:
// the list is printed or written to a workbook.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmListParteneri : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListParteneri(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
