#pragma once
// Panels that edit further columns of the partner row held by the detail
// form (credit limits, reporting partner, other information). Their changes
// belong to the detail form's pending edit and are saved by its post. One
// class, one description per panel.

#include "platform/ui/form.h"

#include <QString>
#include <utility>
#include <vector>

class QLineEdit;

namespace yrk::ui {
class FieldBinder;
}

namespace yrk::nomenclatures::partener {

struct DescrierePanou {
    QString className;
    QString caption;
    std::vector<std::pair<QString, QString>> campuri; // field, caption
    struct Cautare {
        QString buton;   // caption of the button
        QString chooser; // class name of the chooser
        QString din;     // chooser field
        QString in;      // partner field
    };
    std::vector<Cautare> cautari;
    bool traducere = false;
};

class PanouPartener : public ui::Form {
    Q_OBJECT
public:
    explicit PanouPartener(DescrierePanou descriere, QWidget* parent = nullptr);
    QString formName() const override { return m_d.className; }

    QLineEdit* edit(const QString& field) const;
    // A lookup button by its caption.
    void cautare(const QString& buton);

protected:
    void formActivate() override;

private:
    DescrierePanou m_d;
    ui::FieldBinder* m_legaturi = nullptr; // owned (child)
};

void registerPanouri();

} // namespace yrk::nomenclatures::partener
