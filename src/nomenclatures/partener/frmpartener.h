#pragma once
// The partner list and the one partner picker of the application. A search
// loads partners; "Ok" loads the current one into the detail form's
// dsPartener (TfrmPartenerForma), where callers read it.
//
// A caller picks a partner in three lines:
//
//   if (auto p = yrk::nomenclatures::partener::alegePartener(QStringLiteral("furnizor"))) {
//       ds.edit();
//       ds.setValue("partener", p->value("partener"));
//   }
//
// (or, like any chooser, nomenclatures::choose("TfrmPartener",
// {{"lblSourceForm", "furnizor"}})).

#include "nomenclatures/chooser.h"
#include "platform/ui/form.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures::partener {

class TfrmPartener : public ui::Form, public Chooser {
    Q_OBJECT
public:
    explicit TfrmPartener(QWidget* parent = nullptr);
    ~TfrmPartener() override;

    QString formName() const override { return QStringLiteral("TfrmPartener"); }

    // Owned datasets: the list, and the two checks the detail form's
    // validity colour runs.
    db::Dataset* dsPartener = nullptr;
    db::Dataset* dsIs_valid_cui = nullptr;
    db::Dataset* dsIs_valid_cnp = nullptr;

    grid::DataGrid* grid() const { return m_grid; }
    QLabel* lblSourceForm = nullptr;   // what the caller picks ("furnizor", "producator", ...)
    QLabel* lblExportString = nullptr; // the last exported file

    // ------------------------------------------------------------ chooser
    // "lblSourceForm": the caption of that label.
    void setChooserContext(const QVariantMap& context) override;
    // The partner "Ok" loaded into the detail form; empty when none.
    QVariantMap chosenRow() const override;

    // ------------------------------------------------------------ what the controls do
    void setTextCautare(const QString& text); // cxTextEdit_CautaPartener
    void setPozitie(const QString& pozitie);  // cxComboBox_Cauta: "Inceput", "Mijloc", "Sfarsit"
    void setColoana(const QString& coloana);  // cxComboBox_Partener: "partener", "cod_cci"
    void setActiv(bool activ);                // " Partener ": "Activ" or "Discontinued"
    void cauta();                             // Enter in the search box
    void setFiltru(const QString& text);      // cxTextEdit_FiltruPartener
    void query();                             // "Query"
    void detaliuAdaugare();                   // "Detaliu/Adaugare"
    void pressOk();                           // "Ok"
    void exportGrid();                        // "E&xportGrid"
    void deschide();                          // "&Deschide"
    void exportDate();                        // "Export Date"
    // An item of the menu " Meniu Alte Functiuni", by its caption.
    void alteFunctiuni(const QString& item);
    QMenu* meniu() const { return m_meniu; }

    // The statement the last search ran (for the record of what was asked).
    QString ultimaCautare() const { return m_ultimaCautare; }

protected:
    void formShow() override;
    void formActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void configureGrid();
    void buildMenu();
    QVariant partenerCurent() const;

    grid::DataGrid* m_grid = nullptr;
    QLineEdit* m_cauta = nullptr;
    QComboBox* m_pozitie = nullptr;
    QComboBox* m_coloana = nullptr;
    QRadioButton* m_activ = nullptr;
    QRadioButton* m_discontinued = nullptr;
    QLineEdit* m_filtru = nullptr;
    QMenu* m_meniu = nullptr;
    QLabel* m_meniuLabel = nullptr;
    std::optional<int> m_filtruCurent; // the quick filter's condition in the grid filter
    QString m_ultimaCautare;
};

// The one instance, created on first use through the form registry.
TfrmPartener* frmPartener();

// Shows the partner list modally, its label set to `sursa` when given, and
// returns the chosen partner's row as TfrmPartenerForma::dsPartener holds
// it; nothing when the list closes without a partner (Cancel, the close
// box, or "Ok" with nothing to load).
std::optional<QVariantMap> alegePartener(const QString& sursa = {});

} // namespace yrk::nomenclatures::partener
