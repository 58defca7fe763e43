#pragma once
// The companion list of the older order editor: its orders after a date, in
// a grid that moves the editor.

#include "docbase/editorlistcompanion.h"

namespace yrk::orders {

class TfrmFurnizorComanda_Cauta : public docbase::EditorListCompanion {
    Q_OBJECT
public:
    explicit TfrmFurnizorComanda_Cauta(QWidget* parent = nullptr);

protected:
    void readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate& to) override;
};

} // namespace yrk::orders
