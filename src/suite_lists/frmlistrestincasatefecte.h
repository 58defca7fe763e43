#pragma once
// Receivables left after the bills of exchange: what is left to collect of
// every customer document once the expected collections and payments are
// counted. The catalogue prints it without showing the form.

#include "listbase/listform.h"

namespace yrk::suite_lists {

class TfrmListRestIncasatEfecte : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmListRestIncasatEfecte(QWidget* parent = nullptr);
    static listbase::ListFormDescription describe();
};

} // namespace yrk::suite_lists
