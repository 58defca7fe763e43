#pragma once
// The margins of what was sold in a period, by article and article group,
// in lei and in a reporting currency, converted at each sale's rate ("curs
// istoric") or at the rate of a chosen date ("curs impus la data"). The
// reporting currency is the period table's; "..." picks another, written
// by the next OK.

#include "listbase/listform.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace yrk::suite_lists {

class TfrmList_Clienti_Moneda_Raportare : public listbase::TListForm {
    Q_OBJECT
public:
    explicit TfrmList_Clienti_Moneda_Raportare(QWidget* parent = nullptr);
    // `form`: the instance whose rate picker the period reads; not owned.
    static listbase::ListFormDescription describe(TfrmList_Clienti_Moneda_Raportare* form = nullptr);

    // "..." (SpeedButton5): the currency chooser.
    void chooseCurrency();
    // Whether the rate of DateTimePicker3 is imposed (the second item).
    bool imposedRate() const;

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbIstoric = nullptr;
    QRadioButton* rbImpus = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QLabel* Label33 = nullptr;
    QLineEdit* DBEdit33 = nullptr; // the reporting currency
    QToolButton* SpeedButton5 = nullptr;

protected:
    void formShow() override;
    void runCode(const listbase::ListCode& code) override;

private:
    QString m_moneda; // chosen with "...", not yet written
};

} // namespace yrk::suite_lists
