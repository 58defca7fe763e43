#pragma once
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures {

// The own company's work points, with the emergency periods of the current
// work point in a second grid under the first.
class TfrmEu_punct_lucru : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmEu_punct_lucru(QWidget* parent = nullptr);

    db::Dataset* dsEu_punct_lucru() const { return dataset(); }
    db::Dataset* dsEu_punct_lucru_perioade_covid() const { return m_covid; } // owned
    grid::DataGrid* cxGrid2() const { return m_covidGrid; }                  // owned

protected:
    void formShow() override;

private:
    db::Dataset* m_covid = nullptr;
    grid::DataGrid* m_covidGrid = nullptr;
};

} // namespace yrk::nomenclatures
