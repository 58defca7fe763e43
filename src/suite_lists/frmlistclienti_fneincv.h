#pragma once
// Sales by commission agent with what is still to collect of them: every
// document of the receivables at the end dates, ordered by agent. The two
// dates are the end of the documents and of the collections; the other
// dates of the period table are left as they are.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmListClienti_FNeincV : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListClienti_FNeincV(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
