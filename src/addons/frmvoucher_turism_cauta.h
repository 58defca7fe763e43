#pragma once
// The list of the vouchers beside their editor: the editor's own list,
// narrowed by the filter; moving in it moves the editor.

#include "docbase/editorlistcompanion.h"

namespace yrk::addons {

class TfrmVoucher_turism_Cauta : public docbase::EditorListCompanion {
    Q_OBJECT
public:
    explicit TfrmVoucher_turism_Cauta(QWidget* parent = nullptr);

protected:
    // The list is the one the editor read when it first opened: the
    // start date and the magnifier do not read it again.
    void readPeriod(docbase::DocumentEditorForm&, const QDate&, const QDate&) override {}
};

} // namespace yrk::addons
