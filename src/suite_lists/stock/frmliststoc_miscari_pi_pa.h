#pragma once
// The stock balance of a period per partner and partner work point assigned
// to each warehouse, with values at purchase and at retail price; exported,
// four sums per stock account and warehouse. A member of the list-form frame
// with the partner chooser; it stays open beside the catalogue.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmListStoc_Miscari_PI_PA : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListStoc_Miscari_PI_PA(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
