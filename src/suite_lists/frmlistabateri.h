#pragma once
// The customer invoice lines sold at another price than the article's list
// price, or with a discount, in a period; printed or written to a workbook.
// The form stays open beside the catalogue.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmListAbateri : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListAbateri(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
