#pragma once
// A title's book data beside the article form: the book columns of the
// article form's own row, and from there the title's authors and its print
// orders, each read for the article form's current article at every show.

#include "nomenclatures/articol/formasatelit.h"
#include "platform/ui/form.h"

class QPushButton;

namespace yrk::ui {
class FieldBinder;
}

namespace yrk::addons {

class TfrmArticolAlteInformatii : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmArticolAlteInformatii(QWidget* parent = nullptr);

    ui::FieldBinder* legatura = nullptr; // on the article form's dsArticol
    QPushButton* cxButton1 = nullptr;    // "Autori"
    QPushButton* cxButton2 = nullptr;    // "ComenziTipar"
    QWidget* editor(const QString& field) const;

protected:
    void formActivate() override;
};

// The authors of the article form's current article.
class TfrmArtAutoriCarte : public nomenclatures::articol::FormaSatelit {
    Q_OBJECT
public:
    explicit TfrmArtAutoriCarte(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

protected:
    void formShow() override;
    void formClose() override;
};

// The print orders of the article form's current article.
class TfrmArticolComInt : public nomenclatures::articol::FormaSatelit {
    Q_OBJECT
public:
    explicit TfrmArticolComInt(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

protected:
    void formShow() override;
};

} // namespace yrk::addons
