#pragma once
// Screens of the own company's settings that depart from the plain list:
// the turnover thresholds and the VAT pro-rata, whose every change leaves an
// audit row written by the change's own statement; the company's activity
// codes; and the texts of the outgoing e-mails.

#include "nomenclatures/nomenclatureform.h"
#include "platform/ui/form.h"

#include <functional>

class QPlainTextEdit;

namespace yrk::nomenclatures {

// A settings list whose changes are audited in actiuni_baza_date: one row
// per post ("adaugare/modificare in <table>") and per delete ("stergere in
// <table>"), with the issuer, the work point and an observation of the row.
class TfrmEuSetareAuditata : public NomenclatureForm {
    Q_OBJECT
public:
    // `observatie` describes the current row for the audit row; `cheie` is
    // the key column.
    TfrmEuSetareAuditata(NomenclatureSpec spec, QString cheie, std::function<QString(const db::Dataset&)> observatie,
                         QWidget* parent = nullptr);

    QString observatie() const { return m_observatie(*dataset()); }

private:
    void anunta(bool stergere);
    QString m_cheie;
    std::function<QString(const db::Dataset&)> m_observatie;
};

// The turnover thresholds and the pro-rata, as the screens open them.
TfrmEuSetareAuditata* creeazaEuCifraAfaceri();
TfrmEuSetareAuditata* creeazaEuPRORATA();

// The own company's activity codes: only the own fiscal code is accepted.
class TfrmEu_caen : public NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmEu_caen(QWidget* parent = nullptr);
    db::Dataset* dsEu_caen() const { return dataset(); }
};

// The texts of the e-mails the suite sends, kept on the configuration row
// (the data module's dsConfig_yrk): read on show, changed after
// "Modificare", written together by "Salvare".
class TfrmConfigYrkText : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmConfigYrkText(QWidget* parent = nullptr);
    QPlainTextEdit* memo(const QString& field) const; // nullptr for another field

    void modifica(); // "Modificare"
    void salveaza(); // "Salvare"
    void citeste();  // "Anulare", "Refresh" and every show
    bool inEditare() const;

protected:
    void formShow() override;

private:
    std::vector<std::pair<QString, QPlainTextEdit*>> m_memos;
    bool m_editare = false;
};

} // namespace yrk::nomenclatures
