#pragma once
// The master-data screen: one table kept in a grid edited in place, with an
// "Ok" button, that also serves other screens as a modal chooser. Every
// nomenclature is a NomenclatureSpec handed to this class; a screen gets a
// class of its own only for what it adds to the shape.

#include "nomenclatures/chooser.h"
#include "nomenclatures/nomenclaturespec.h"
#include "platform/grid/gridfilter.h"
#include "platform/ui/form.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace yrk::db {
class Dataset;
}
namespace yrk::grid {
class DataGrid;
}

namespace yrk::nomenclatures {

class NomenclatureForm : public ui::Form, public Chooser {
    Q_OBJECT
public:
    explicit NomenclatureForm(NomenclatureSpec spec, QWidget* parent = nullptr);
    ~NomenclatureForm() override;

    QString formName() const override { return m_spec.className; }
    const NomenclatureSpec& spec() const { return m_spec; }

    // The main dataset, named after the screen ("dsJudet"); owned by the form.
    db::Dataset* dataset() const { return m_ds; }
    grid::DataGrid* grid() const { return m_grid; } // "cxGrid1", owned

    // ------------------------------------------------------------ chooser
    // Names a parameter of the main query or a public field ("vConts").
    void setChooserContext(const QVariantMap& context) override;
    QVariantMap chosenRow() const override;

    // ------------------------------------------------------------ what the controls do
    // "Ok": closes with OK (through the close guard).
    virtual void pressOk();
    // The quick search: the text typed and the column chosen in the combo box.
    void setSearchText(const QString& text);
    QString searchText() const;
    void setSearchField(const QString& field);
    QString searchField() const;
    // The ellipsis of a lookup column.
    void runLookup(const QString& column);
    // "Query" and "QueryInactive": the active rows, the retired ones.
    void queryActive();
    void queryInactive();
    // "ExportGrid" and "Deschide".
    void exportGrid();
    void openExportedFile();
    QString lastExportedFile() const;

    // The parameters the main query takes (from its SQL).
    const QStringList& queryParameters() const { return m_queryParams; }

protected:
    void formShow() override;
    void formActivate() override;
    bool formCloseQuery() override;
    void formClose() override;
    void keyPressEvent(QKeyEvent* e) override;

    // Public fields a screen adds (named "v..."): store the value and return
    // true, or false for a name the screen does not have.
    virtual bool setPublicField(const QString& name, const QVariant& value);
    // Before a lookup's chooser is shown: a screen may prepare the chooser
    // for the current row (its statement, its parameters).
    virtual void prepareLookup(const Lookup& lookup);

    // Opens the main dataset, or refreshes it when open (or closes and opens
    // it, as the description says). A database error is shown and leaves an
    // empty grid.
    void openMainDataset();
    // Puts the inactive condition into the grid filter (once per call).
    void applyInactiveFilter();

    // Room for what a screen adds: the row of buttons under the grid, the
    // column of parts (one grid by default) and the top bar.
    QHBoxLayout* buttonRow() const { return m_buttonRow; }
    QVBoxLayout* body() const { return m_body; }
    QPushButton* okButton() const { return m_ok; }
    QLineEdit* searchEdit() const { return m_searchEdit; }
    QComboBox* searchCombo() const { return m_searchCombo; }

private:
    void buildUi();
    void configureDataset();
    void configureGrid();
    void configureNavigator();
    void applyQuickSearch();
    bool guardAllowsClose();

    NomenclatureSpec m_spec;
    QStringList m_queryParams;
    db::Dataset* m_ds = nullptr;      // owned (child)
    grid::DataGrid* m_grid = nullptr; // owned (child)
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    void requeryWith(const QString& sql);
    QGroupBox* m_searchGroup = nullptr;
    QComboBox* m_searchCombo = nullptr; // nullptr for a fixed search column
    QLineEdit* m_searchEdit = nullptr;
    QLabel* m_exportLabel = nullptr; // "lblExportString"
    // The quick search's own condition in the grid filter, replaced on
    // every change of the search text.
    std::optional<grid::FilterHandle> m_fci1;
    bool m_firstShow = true;
};

// The address of a page of the suite's help web site ("help_yrk/frmTara.htm").
QString helpPageAddress(const QString& page);

// Registers a screen that is nothing but its description.
void registerNomenclature(const NomenclatureSpec& spec);

// The screen registered under `className`, created on first use; nullptr
// when there is none or it is not a nomenclature screen.
NomenclatureForm* nomenclatureForm(const QString& className);

} // namespace yrk::nomenclatures
