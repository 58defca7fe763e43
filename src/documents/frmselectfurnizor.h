#pragma once
// The suppliers named on document lines, to tick one or more: the list is
// rebuilt in the connection's temporary table temp_furnizor at every
// showing; "Selectie Multipla" ticks every supplier that begins with the
// typed text and keeps only the ticked ones in view.

#include "nomenclatures/nomenclatureform.h"

class QPushButton;

namespace yrk::documents {

class TfrmSelectFurnizor : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmSelectFurnizor(QWidget* parent = nullptr);
    // The same list under another screen's description.
    TfrmSelectFurnizor(nomenclatures::NomenclatureSpec spec, QWidget* parent);
    static nomenclatures::NomenclatureSpec description();

    QPushButton* btnSelectieMultipla = nullptr;

    void selectieMultipla();
    // "Accepta": a pending tick is saved, then the form closes with OK.
    void pressOk() override;

protected:
    void formShow() override;
};

} // namespace yrk::documents
