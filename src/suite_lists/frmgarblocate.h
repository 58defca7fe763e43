#pragma once
// The guarantees kept on account whose due date has come by a date: what
// is left of each to release. The documents and their collections are read
// as of today; the date proposed the first time is the accounting closing
// date, then the user's last.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmGarBlocate : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmGarBlocate(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();

protected:
    void formShow() override;

private:
    bool m_dateProposed = false;
};

} // namespace yrk::suite_lists
