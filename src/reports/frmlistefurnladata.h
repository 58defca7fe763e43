#pragma once
// Supplier positions at a date: the delivery notes not yet invoiced at that
// date (408/418) and the rest of the leasing contracts. A member of the
// list-form frame: one date, the partner box only for the notes.

#include "listbase/listform.h"

namespace yrk::reports {

class TfrmListeFurnLaData : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListeFurnLaData(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::reports
