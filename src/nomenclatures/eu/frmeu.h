#pragma once
// The own company: the one row of table eu, edited in labelled boxes and
// check boxes, with the choosers of its coded settings and the buttons that
// open the settings lists. No menu shows it; the older document editors open
// its dsEu for the own company's data on a print-out.

#include "platform/ui/form.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::ui {
class FieldBinder;
}

namespace yrk::nomenclatures::eu {

class TfrmEu : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmEu(QWidget* parent = nullptr);

    db::Dataset* dsEu = nullptr; // "select * from eu", owned (child)
    // The employer-registry code lists behind the drop-downs of gbReges.
    db::Dataset* dsRgTipAngajator = nullptr;
    db::Dataset* dsRgFormaOrg = nullptr;
    db::Dataset* dsRgTipSocietate = nullptr;
    db::Dataset* dsRgFormaProprietate = nullptr;
    db::Dataset* dsRgTiipActIdPf = nullptr;

    // The box or check box of a field of eu; nullptr when the form has none.
    QWidget* editor(const QString& field) const;
    QComboBox* listaReges(const QString& field) const;
    QGroupBox* gbReges() const { return m_gbReges; }
    QPushButton* buton(const QString& caption) const;

    // The chooser of a coded setting (a click in its box, or the button of
    // cod_caen): on OK the row goes into edit and takes the value picked.
    void alege(const QString& field);
    // "Reges": shows or hides the registry group just above the button.
    void comutaReges();
    // Opens one of the settings lists ("PuncteLucru", "CifraAfaceri", ...).
    void deschide(const QString& caption);

protected:
    void formShow() override;
    void formActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Dataset* lista(const char* name, const QString& sql);
    ui::FieldBinder* m_legatura = nullptr;
    QHash<QString, QWidget*> m_editoare;
    QHash<QString, QComboBox*> m_reges;
    QHash<QString, QPushButton*> m_butoane;
    QGroupBox* m_gbReges = nullptr;
};

} // namespace yrk::nomenclatures::eu
