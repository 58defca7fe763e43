#pragma once
// Periodic storno delivery notes of a supplier: the server computes the
// lines from the supplier's invoices of a period and a coefficient; the
// screen lists them for export.

#include "nomenclatures/nomenclatureform.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace yrk::documents {

class TfrmGenerareAvizStorno : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmGenerareAvizStorno(QWidget* parent = nullptr);

    QDateEdit* DataInceput = nullptr;
    QDateEdit* DataSfarsit = nullptr;
    QLineEdit* edPartener = nullptr;
    QLineEdit* CoefCalcul = nullptr;
    QPushButton* btnPartener = nullptr;
    QPushButton* btnCauta = nullptr;

    // "Partener": the supplier picker.
    void alegePartener();
    // "Cauta": the server refills the lines, the list shows them.
    void cauta();

protected:
    void formShow() override;
};

} // namespace yrk::documents
