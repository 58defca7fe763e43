#pragma once
#include "nomenclatures/nomenclatureform.h"

class QLabel;

namespace yrk::nomenclatures {

// The exit types of fixed assets (also of animals): an older screen with a
// plain grid, a "Query" button, a record counter and OK / Cancel.
class TfrmTip_ies_mif : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmTip_ies_mif(QWidget* parent = nullptr);

    db::Dataset* dsTip_ies_mif() const { return dataset(); }
    // "Inreg.3  din 10": the current record and the number of records.
    QString recordCounterText() const;

private:
    void updateCounter();
    QLabel* m_counter = nullptr;
};

} // namespace yrk::nomenclatures
