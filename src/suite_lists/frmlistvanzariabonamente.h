#pragma once
// The subscriptions sold in a year, printed by the report service: one date,
// whose year is listed. The form stays open beside the catalogue and closes
// after OK.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmListVanzariAbonamente : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListVanzariAbonamente(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

protected:
    void formActivate() override {}
    void runCode(const listbase::ListCode& code) override;
};

} // namespace yrk::suite_lists
