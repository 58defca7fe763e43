#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The own bank accounts the issuer may use (those forbidden to him in
// emitent_eu_banca_interzis never show), also the chooser of the own account
// of documents and payments.
class TfrmEu_Banca : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmEu_Banca(QWidget* parent = nullptr);

    db::Dataset* dsEu_Banca() const { return dataset(); }

protected:
    void formShow() override;

private:
    void watchAccountNumber();
};

} // namespace yrk::nomenclatures
