#pragma once
// The article search list: the window through which every screen picks an
// article, and from which articles are opened for editing.
//
// Picking an article from any screen:
//
//   if (auto art = yrk::nomenclatures::choose("TfrmArticol"))
//       ds.setValue("articol", art->value("articol")); // every column of articol
//
// After OK the chosen row is also loaded in frmArticolForma().dsArticol.

#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/ui/form.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::articol {

class TfrmArticol : public ui::Form, public Chooser {
    Q_OBJECT
public:
    explicit TfrmArticol(QWidget* parent = nullptr);
    ~TfrmArticol() override;

    db::Dataset* dsArticol = nullptr; // owned; rebuilt by every search
    grid::DataGrid* cxGrid1DBTableView1 = nullptr;

    // The searched column, where the text must occur and which articles.
    QComboBox* cxComboBox_Criteriu = nullptr; // articol, cod_art, isbn_carte, cod_bare, grupa_articol, articol_lang
    QComboBox* cxComboBox_Cauta = nullptr;    // Inceput, Mijloc, Sfarsit
    QLineEdit* cxTextEdit1 = nullptr;
    QRadioButton* rbActive = nullptr;
    QRadioButton* rbInactive = nullptr;
    QRadioButton* rbToate = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // The statement of a search on `criteriu` among `produse` ("active",
    // "inactive", "toate"); the pattern is the parameter :pModel, the
    // issuer's language :pLang. An unknown column raises db::UserError.
    static QString sqlCautare(const QString& criteriu, const QString& produse);
    // The pattern of the typed text: "Inceput" t%, "Mijloc" %t%, "Sfarsit" %t.
    // % and _ typed by the user stay wildcards.
    static QString modelCautare(const QString& pozitie, const QString& text);

    // ------------------------------------------------------------ actions
    void cxButton_CautaClick();
    // Loads the current row into the article form and closes with OK; with
    // no row, or when the row cannot be loaded, the list stays open.
    void cxButton_OkClick();
    void cxButton_ActualizareDetaliataClick();
    void cxButton_ActualizarePersonalizataClick();
    void cxButton_PersonalizareCautareClick();
    void cxButton1Click();     // "PrintCodBare"
    void articolGarSgrClick(); // "..." of ArticolGarantatSGR
    // An item of " Meniu Alte Functiuni", by its caption.
    void meniuClick(const QString& caption);

    // The article of the current row; empty when the list has none.
    QString articolCurent() const;

    // Chooser
    void setChooserContext(const QVariantMap& context) override;
    QVariantMap chosenRow() const override;

protected:
    void formShow() override;
    void formActivate() override;

private:
    void construiesteInterfata();
    void restaureazaStilul();
    void arataEroare(const std::exception& e);
    QString produse() const;
};

TfrmArticol& frmArticol();

} // namespace yrk::nomenclatures::articol
