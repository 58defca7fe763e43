#pragma once
// What was sold to customers in a period: by article, customer, customer
// group, commission agent, county and locality, place or supplier, the top
// sellers by value and the discounts granted.
//
// Each code is a row of the table in the source: builder, dataset, select,
// order, layout and its workbook list. The lists by customer and the
// discounts are narrowed by partners, groups and places; the top sellers by
// partners and groups, their grouping placed after the chooser's condition.
// A workbook holds the code's own list for the chosen period, never
// narrowed by a chooser.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmList_Clienti_Vinzari : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Clienti_Vinzari(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
