#pragma once
// The search list of the internal supplier invoices: the entry of the
// invoices from the main menu, and the list the editor's "Cautare" shows.

#include "docbase/searchlistform.h"

namespace yrk::invoices {

class TfrmFurnizorFactFI_Cauta : public docbase::SearchListForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorFactFI_Cauta(QWidget* parent = nullptr);
    ~TfrmFurnizorFactFI_Cauta() override;

    static docbase::SearchListSpec description();
    db::Dataset* dsFactFI() const { return list(); }
};

// The form, once created (not owned).
inline TfrmFurnizorFactFI_Cauta* frmFurnizorFactFI_Cauta = nullptr;

} // namespace yrk::invoices
