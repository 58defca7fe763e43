#pragma once
// Customer balances over a balance period: per document, per partner, per
// partner group, per document group, per receivable account and per work
// point (opening balance, invoiced, collected, closing balance and the
// closing balance revalued), and the balances of the advances received
// from customers.
//
// Each code is a row of the table in the source: dataset, select (and its
// lei variant), where, order, account chooser and workbook. The class holds
// what the table cannot say: which boxes each code shows and the trial of
// the choosers behind "OK ListariNoi".

#include "listbase/listform.h"

class QPushButton;

namespace yrk::suite_lists {

class TfrmList_Clienti_Balante : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Clienti_Balante(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

    // "OK ListariNoi": for the account balance list only, shows the
    // condition the ticked choosers would add ("vwhere=" and the condition);
    // nothing is printed or opened.
    void tryChoosers();

    QPushButton* cxButton1 = nullptr;

protected:
    void formShow() override;
    void runCode(const listbase::ListCode& code) override;
};

} // namespace yrk::suite_lists
