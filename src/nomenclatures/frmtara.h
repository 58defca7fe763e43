#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The countries, with links to this screen's help page and to the list of
// the ISO country codes.
class TfrmTara : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmTara(QWidget* parent = nullptr);

    db::Dataset* dsTara() const { return dataset(); }

    // Where the two links lead.
    static QString helpAddress();
    static QString isoCodesAddress();
};

} // namespace yrk::nomenclatures
