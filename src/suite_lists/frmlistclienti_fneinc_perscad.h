#pragma once
// The customers' open documents falling due between two dates, at the end
// dates of the documents and of the collections. The four dates are today,
// and a week from today for the end of the due dates, at every showing.

#include "listbase/listform.h"

class QDateEdit;
class QLabel;

namespace yrk::suite_lists {

class TfrmListClienti_FNeinc_PerScad : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListClienti_FNeinc_PerScad(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QDateEdit* DateTimePicker3 = nullptr; // first due date
    QDateEdit* DateTimePicker4 = nullptr; // last due date

protected:
    void formShow() override;
};

} // namespace yrk::suite_lists
