#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The rate of one currency at one date, through which a document obtains
// its rate; when none is stored it offers a new rate row to fill in.
class TfrmMonedaCurs : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmMonedaCurs(QWidget* parent = nullptr);

    db::Dataset* dsMonedaCurs() const { return dataset(); }

protected:
    void formShow() override;
};

} // namespace yrk::nomenclatures
