#pragma once
// What was sold to customers in a period: by article, customer, customer
// group, commission agent, county and locality, place or supplier, the
// philatelic and the unsubsidised sales, the margins on what left the stock,
// the top sellers by value and the discounts granted.
//
// Each code is a row of the table in the source: builder, dataset, select,
// order, layout and its workbook list. The lists by customer, the margins
// and the discounts are narrowed by partners, groups and places; the sales
// of a kind, by supplier and the top sellers by partners and groups, a top
// list's grouping placed after the chooser's condition. A workbook holds
// the code's own list for the chosen period, never narrowed by a chooser.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmList_Clienti_Vinzari : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Clienti_Vinzari(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
