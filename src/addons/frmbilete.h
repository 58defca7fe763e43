#pragma once
// The air tickets issued from a date on, as the chooser of a position's lot:
// every showing starts from the accounting close date; "Cauta" reads them
// again from the date chosen.

#include "nomenclatures/nomenclatureform.h"

class QDateEdit;
class QPushButton;

namespace yrk::addons {

class TfrmBilete : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmBilete(QWidget* parent = nullptr);

    QDateEdit* cxDateEdit1 = nullptr; // "De la data"
    QPushButton* btnCauta = nullptr;

    // "Cauta": the tickets issued on or after the date in the box.
    void cauta();

protected:
    void formShow() override;
};

} // namespace yrk::addons
