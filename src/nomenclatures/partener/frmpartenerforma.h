#pragma once
// The partner detail form: one row of partener shown and edited in labelled
// boxes, the fiscal code's validity colour, the take-over of the tax
// authority's data, outside pages and the partner's satellites. It is also
// the carrier of the partner a picker returns: the list's "Ok" loads the
// chosen partner into dsPartener without showing the form.

#include "platform/ui/form.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::ui {
class FieldBinder;
}
namespace yrk::services::fiscal {
class CuiLookup;
class TfrmCuiRezultat;
} // namespace yrk::services::fiscal

namespace yrk::nomenclatures::partener {

class TfrmPartenerForma : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmPartenerForma(QWidget* parent = nullptr);
    ~TfrmPartenerForma() override;

    QString formName() const override { return QStringLiteral("TfrmPartenerForma"); }

    // select * from partener where partener = :ppartener (owned). The
    // satellites and every picker caller read the partner from here.
    db::Dataset* dsPartener = nullptr;

    // Loads the partner named `partener` (nothing for a null or unknown name).
    void incarca(const QVariant& partener);
    // The current partner's row by field name; empty when none is loaded.
    QVariantMap randCurent() const;
    QString partenerCurent() const; // empty when none

    // ------------------------------------------------------------ what the controls do
    // Recomputes the colour of the "CUI" box; true when the code counts as
    // valid (black), false when red.
    bool verificaCui();
    bool cuiValid() const { return m_cuiValid; }
    // "ANAF" in " Fiscalitate ": the tax authority's data taken over.
    void preluareAnaf();
    // The "YRK" label: VAT on collection checked in the own database.
    void verificareTvaLaIncasare();
    // "OpenApi" and "M. FinanteVechi" (kept hidden): the companies registry's
    // or the ministry page's data for the partner's fiscal code, shown with
    // a copy tick per value; on OK the ticked values go into the partner row,
    // which is left in edit for the user to save.
    void preluareOpenApi();
    void preluareMFinante();
    // The fiscal-code look-ups (made on first use; tests give their own).
    std::shared_ptr<services::fiscal::CuiLookup> cuiLookup;
    // A lookup button by its caption ("MonedaDefault", "AgentVanzari", ...).
    void cautare(const QString& buton);
    // A satellite button by its caption ("Conturi Bancare", ...).
    void deschideSatelit(const QString& buton);
    // An outside page by its control ("mFinante", "ONRC", "ANAF TVA incasare",
    // "ANAF inactivi", "Aplica", "Iban") and the e-mail picture ("Mailto").
    void deschidePagina(const QString& control);
    // The navigator: insert, edit, post, cancel, delete, refresh.
    void inserare();
    void editare();
    void salvare();
    void anulare();
    void stergere();
    void reimprospatare();

    // Controls tests and the satellites reach.
    QLineEdit* editCui() const { return m_editCui; }
    QLineEdit* edit(const QString& field) const;
    QCheckBox* checkBox(const QString& field) const;
    QPushButton* buton(const QString& caption) const; // lookup, satellite and action buttons
    ui::FieldBinder* legaturi() const { return m_legaturi; }

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void buildUi();
    QString cuiDeCautat(); // empty (the user told) when the partner has no code
    services::fiscal::CuiLookup& cautareCui();
    void copiazaRezultat(const services::fiscal::TfrmCuiRezultat& dialog, bool registru);
    void afterPartnerPost();

    ui::FieldBinder* m_legaturi = nullptr; // owned (child)
    QLineEdit* m_editCui = nullptr;
    QHash<QString, QPushButton*> m_butoane;
    bool m_cuiValid = true;
};

// The one instance, created on first use through the form registry.
TfrmPartenerForma* frmPartenerForma();

// The hosts of the outside pages the partner screens open.
QString adresaPagina(const QString& control);

} // namespace yrk::nomenclatures::partener
