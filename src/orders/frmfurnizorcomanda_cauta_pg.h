#pragma once
// The supplier orders from a date on, of every issuer and every kind
// (transport orders included), opened in the order editor.

#include "docbase/searchlistform.h"

namespace yrk::orders {

class TfrmFurnizorComanda_Cauta_pg : public docbase::SearchListForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorComanda_Cauta_pg(QWidget* parent = nullptr);
    ~TfrmFurnizorComanda_Cauta_pg() override;

    static docbase::SearchListSpec description();
    db::Dataset* dsCmdF() const { return list(); }
};

inline TfrmFurnizorComanda_Cauta_pg* frmFurnizorComanda_Cauta_pg = nullptr;

} // namespace yrk::orders
