#pragma once
// The result dialogs of the fiscal-code look-ups: the values found, each in
// a read-only box with a tick saying whether to copy it into the partner.

#include "platform/ui/form.h"
#include "services/fiscal/cuilookup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace yrk::services::fiscal {

class TfrmCuiRezultat : public ui::Form {
    Q_OBJECT
public:
    QLineEdit* edCui = nullptr;
    QLineEdit* edNume = nullptr;
    QLineEdit* edAdresa = nullptr;
    QLineEdit* edLocalitate = nullptr; // registry only
    QLineEdit* edTelefon = nullptr;
    QLineEdit* edNrInmatriculare = nullptr;
    QLineEdit* edJ = nullptr;
    QLineEdit* edNr = nullptr;
    QLineEdit* edData = nullptr;
    QLineEdit* edNrAutorizatie = nullptr;
    QLineEdit* edJudet = nullptr;
    QCheckBox* cbPlatitoareTVA = nullptr; // the value (disabled)
    QLineEdit* edCodPostal = nullptr;

    // Copy ticks.
    QCheckBox* chkNume = nullptr;
    QCheckBox* chkAdresa = nullptr;
    QCheckBox* chkLocalitate = nullptr; // registry only
    QCheckBox* chkTelefon = nullptr;
    QCheckBox* chkNrInmatriculare = nullptr;
    QCheckBox* chkNrAutorizatie = nullptr;
    QCheckBox* chkJudet = nullptr;
    QCheckBox* chkPlatitoareTVA = nullptr;
    QCheckBox* chkCodPostal = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    explicit TfrmCuiRezultat(bool withLocality, QWidget* parent);
    void setRegistration(const QString& nr, const QString& j, const QString& nrPiece, const QDate& date);
};

// Registry answer.
class TfrmCuiOpenApi : public TfrmCuiRezultat {
    Q_OBJECT
public:
    explicit TfrmCuiOpenApi(QWidget* parent = nullptr);
    void fill(const RaspunsOpenApi& r);
};

// Ministry page answer.
class TfrmCuiMinisterulFinantelorPublice : public TfrmCuiRezultat {
    Q_OBJECT
public:
    explicit TfrmCuiMinisterulFinantelorPublice(QWidget* parent = nullptr);
    void fill(const QString& pCui, const RaspunsMfin& r);
};

} // namespace yrk::services::fiscal
