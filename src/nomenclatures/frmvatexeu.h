#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The EU VATEX codes of the suite's general database, as a chooser: "Ok"
// keeps the chosen code in vVatexCode.
class TfrmVatexEU : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmVatexEU(QWidget* parent = nullptr);

    db::Dataset* dsVatexEU() const { return dataset(); }

    QString vVatexCode; // the code chosen; emptied on every show

    void pressOk() override;
    // The current row plus "vVatexCode".
    QVariantMap chosenRow() const override;

protected:
    void formShow() override;
    void formClose() override;
    bool setPublicField(const QString& name, const QVariant& value) override;
};

} // namespace yrk::nomenclatures
