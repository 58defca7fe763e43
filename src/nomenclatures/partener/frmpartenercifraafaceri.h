#pragma once
// The partner's turnover and VAT-on-collection history. Every change and
// every deletion leaves an audit row in actiuni_baza_date, written by the
// same statement as the change itself.

#include "nomenclatures/nomenclatureform.h"

class QLineEdit;

namespace yrk::nomenclatures::partener {

class TfrmPartenerCifraAfaceri : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmPartenerCifraAfaceri(QWidget* parent = nullptr);

    db::Dataset* dsPartenerCifraAfaceri() const { return dataset(); }
    // Who opened the screen: "frmPartenerForma" lists the partner of the
    // detail form.
    QString frm;
    QLineEdit* casetaPartener() const { return m_partener; }

    // The observation an audit row carries for the current record:
    // partner, date (short format), "True"/"False" and the turnover.
    QString observatie() const;

protected:
    void formShow() override;
    bool setPublicField(const QString& name, const QVariant& value) override;

private:
    void anunta(bool stergere);
    QLineEdit* m_partener = nullptr;
};

} // namespace yrk::nomenclatures::partener
