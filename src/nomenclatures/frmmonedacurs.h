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

    // The document's date (data_curs) and currency (moneda): the rates of
    // that day are read before the chooser shows, so that a missing rate is
    // offered as a new row whoever asks, the first time too.
    void setChooserContext(const QVariantMap& context) override;

protected:
    void formShow() override;
};

} // namespace yrk::nomenclatures
