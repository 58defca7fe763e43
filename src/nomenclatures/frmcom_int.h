#pragma once
// Internal orders: the nomenclature that is also the order picker of the
// document editors, and the parent-order chooser. Both load their rows only
// through the order search (" Cauta "): a pattern on one column and, by
// default, only the orders still open at the accounting close date.

#include "nomenclatures/nomenclatureform.h"

class QButtonGroup;
class QRadioButton;

namespace yrk::nomenclatures {

class CautareComInt : public NomenclatureForm {
    Q_OBJECT
public:
    // Where the typed text must stand in the searched column.
    enum class Pozitie { Niciuna, Inceput, Mijloc, Sfarsit };

    // "Cauta" (and every click on the option group): reads the orders whose
    // chosen column matches the pattern, all of them or only the open ones.
    void cauta();

    // The controls of the search, as the user sets them.
    void setCautare(const QString& text, const QString& camp, Pozitie pozitie);
    // A click on "Comenzile deschise" / "Toate comenzile": searches again.
    void setDoarDeschise(bool doarDeschise);
    bool doarDeschise() const;

    // The LIKE pattern the search uses (lower-cased).
    QString model() const;

protected:
    CautareComInt(NomenclatureSpec spec, const QStringList& campuri, QWidget* parent);
    void formShow() override;
    // After the orders were read.
    virtual void dupaCautare() {}

private:
    QComboBox* m_camp = nullptr;    // "cxComboBoxCamp"
    QComboBox* m_pozitie = nullptr; // "cxComboBoxPozitie"
    QLineEdit* m_text = nullptr;    // "cxTextEditCauta"
    QRadioButton* m_toate = nullptr;
    QRadioButton* m_deschise = nullptr;
};

// The internal-order nomenclature and picker.
class TfrmCom_int : public CautareComInt {
    Q_OBJECT
public:
    explicit TfrmCom_int(QWidget* parent = nullptr);

    db::Dataset* dsCom_int() const { return dataset(); }
    // The transport modes offered in the "ToDoListModTransport" column.
    db::Dataset* dsTo_do_list_mod_transport() const { return m_moduriTransport; }

    // "Corectii Destinatii": the bulk correction of the destinations.
    void corectiiDestinatii();

protected:
    void dupaCautare() override;

private:
    void deschideFereastra(const QString& className);
    db::Dataset* m_moduriTransport = nullptr; // owned (child)
};

// The parent-order chooser: read-only, inactive orders shown too.
class TfrmCom_int_sup : public CautareComInt {
    Q_OBJECT
public:
    explicit TfrmCom_int_sup(QWidget* parent = nullptr);
    db::Dataset* dsCom_int_sup() const { return dataset(); }

protected:
    void dupaCautare() override;
};

} // namespace yrk::nomenclatures
