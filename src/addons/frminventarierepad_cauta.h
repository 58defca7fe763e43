#pragma once
// The search list of the hand-terminal inventories: the editor's own list,
// read again from the date chosen.

#include "docbase/editorlistcompanion.h"

namespace yrk::addons {

class TfrmInventarierePad_Cauta : public docbase::EditorListCompanion {
    Q_OBJECT
public:
    explicit TfrmInventarierePad_Cauta(QWidget* parent = nullptr);

protected:
    void readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate& to) override;
    void formShow() override;
};

} // namespace yrk::addons
