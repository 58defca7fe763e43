#pragma once
// The companion list of the older delivery-note editor: the notes from a
// date on; the date chosen stays for the later showings.

#include "docbase/editorlistcompanion.h"

namespace yrk::documents {

class TfrmFurnizorFactNesosite_Cauta : public docbase::EditorListCompanion {
    Q_OBJECT
public:
    explicit TfrmFurnizorFactNesosite_Cauta(QWidget* parent = nullptr);

protected:
    void readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate& to) override;
};

} // namespace yrk::documents
