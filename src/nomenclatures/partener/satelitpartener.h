#pragma once
// The nomenclature screens that keep rows of one partner (bank accounts,
// work points, delegates, contacts, notes, FTP accounts, accounts per
// currency). The partner comes from whoever opens the screen: the query's
// parameter (context "partener") or the public field vPartener; a new row
// belongs to that partner. The rows listed are always those of the partner
// the caller named, never those of whichever partner the detail form holds.

#include "nomenclatures/nomenclatureform.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace yrk::nomenclatures::partener {

class SatelitPartener : public NomenclatureForm {
    Q_OBJECT
public:
    // How the screen learns its partner.
    enum class Cheie {
        Parametru, // the query's parameter :partener, set through the chooser context
        VPartener, // the public field vPartener, put into :pPartener on every show
    };
    SatelitPartener(NomenclatureSpec spec, Cheie cheie, QWidget* parent = nullptr);

    QString vPartener;         // Cheie::VPartener
    QVariant partener() const; // the partener the screen lists

    // A lookup column whose chooser needs more than a fixed context: `run`
    // is called by its ellipsis instead of the description's lookup.
    void setCautareSpeciala(const QString& column, std::function<void()> run);

protected:
    void formShow() override;
    bool setPublicField(const QString& name, const QVariant& value) override;

private:
    Cheie m_cheie;
};

// TfrmPartener_Banca: the partner's bank accounts; warns when an account
// number is not a valid IBAN, without refusing it.
class TfrmPartener_Banca : public SatelitPartener {
    Q_OBJECT
public:
    explicit TfrmPartener_Banca(QWidget* parent = nullptr);
    db::Dataset* dsPartenerBanca() const { return dataset(); }
};

// TfrmPartenerConta: the accounts per currency; each account column offers
// the accounts of its kind in the row's currency.
class TfrmPartenerConta : public SatelitPartener {
    Q_OBJECT
public:
    explicit TfrmPartenerConta(QWidget* parent = nullptr);
    db::Dataset* dsPart_mon_conta() const { return dataset(); }
    // The ellipsis of an account column ("conts_client", "conta_furn", ...).
    void alegeCont(const QString& column);
};

// TfrmPartenerContact: the contact persons; a picture opens a mail to the
// current contact.
class TfrmPartenerContact : public SatelitPartener {
    Q_OBJECT
public:
    explicit TfrmPartenerContact(QWidget* parent = nullptr);
    db::Dataset* dsPartenerContact() const { return dataset(); }
    void mailto();
};

void registerSateliti();

} // namespace yrk::nomenclatures::partener
