#pragma once
#include "nomenclatures/nomenclatureform.h"

class QDateEdit;

namespace yrk::nomenclatures {

// The currencies, also the currency chooser of every screen, and the place
// where the national bank's rates of a date are imported.
class TfrmMoneda : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmMoneda(QWidget* parent = nullptr);

    db::Dataset* dsMoneda() const { return dataset(); }

    // The date whose rates "PreluareCursBNR" imports; a null date empties it.
    QDateEdit* cxDataCurs() const { return m_dataCurs; }
    void setDataCurs(const QDate& date);
    QDate dataCurs() const; // null when empty

    // "Curs": the rate history of the current currency, shown without waiting.
    void showRateHistory();
    // "PreluareCursBNR": stores the national bank's rates of the chosen date
    // for the currencies of this list.
    void importNationalBankRates();

protected:
    void formShow() override;

private:
    QDateEdit* m_dataCurs = nullptr;
};

} // namespace yrk::nomenclatures
