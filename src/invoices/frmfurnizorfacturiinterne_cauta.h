#pragma once
// The companion list of the older internal invoice editor: the invoices of
// the editor's period, between two dates, exported and imported rows in
// their colours.

#include "docbase/editorlistcompanion.h"

namespace yrk::invoices {

class TfrmFurnizorFacturiInterne_Cauta : public docbase::EditorListCompanion {
    Q_OBJECT
public:
    explicit TfrmFurnizorFacturiInterne_Cauta(QWidget* parent = nullptr);

protected:
    void readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate& to) override;
};

} // namespace yrk::invoices
