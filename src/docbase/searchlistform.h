#pragma once
// The search list of a document type: the documents of a period in a
// read-only grid, searched with "Cauta", opened in their editor with
// "Editeaza", exported and laid out. An open editor follows the list: moving
// to another row shows that document in the editor.
//
// Each list is a SearchListSpec (its query, columns and buttons) handed to
// this form; a list class adds only what departs from the shape.

#include "platform/db/dataset.h"
#include "platform/grid/columnspec.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QDateEdit;
class QPushButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::docbase {

class DocumentEditor;

struct SearchListSpec {
    QString className;   // "TfrmFurnizorFactFI_Cauta": how the menu and the editor find it
    QString caption;     // window caption
    QString datasetName; // "dsFactFI"
    // The list over the period :pDataInceput .. :pDataSfarsit; the second
    // form adds ":pEuPunctLucru", the issuer's work point, for an issuer who
    // may see only his own.
    QString sql;
    QString sqlWorkPoint;
    // Table written by the navigator's delete, keyed by the document key.
    QString updateTable = QStringLiteral("doc");
    QStringList keyFields = {QStringLiteral("data_doc"), QStringLiteral("tip_doc"), QStringLiteral("nr_doc")};
    std::vector<grid::ColumnSpec> columns;
    // Calculated fields of each row (for example the rest to pay).
    std::vector<std::pair<QString, db::FieldType>> calculatedFields;
    std::function<void(db::Dataset&)> calcFields;
    // The period box: its captions, and whether the list has an end date.
    QString startCaption = QStringLiteral("DataInceput");
    bool endDate = true;
    // The button that runs the list; the default one takes Enter typed in
    // the period box.
    QString searchCaption = QStringLiteral("Cauta");
    bool searchIsDefault = false;
    QString editorClass;    // the editor "Editeaza" opens ("TfrmFurnizorFactFI")
    QString gridLayoutName; // name of the saved layouts ("FactFICauta")
    // The list of an editor that stays open: "Cauta" reads the list again
    // and the editor follows it, instead of closing the editor first.
    bool editorStaysOnSearch = false;
    bool eFacturaButton = false;
    bool eTransportButton = false;
};

class SearchListForm : public ui::Form {
    Q_OBJECT
public:
    explicit SearchListForm(SearchListSpec spec, QWidget* parent = nullptr);

    const SearchListSpec& spec() const { return m_spec; }
    QString formName() const override { return m_spec.className; }

    // The list's query (owned), named as the description says.
    db::Dataset* list() const { return m_list; }
    grid::DataGrid* grid() const { return m_grid; }

    QDateEdit* DataInceput = nullptr;
    QDateEdit* DataSfarsit = nullptr;
    QPushButton* btnCauta = nullptr;
    QPushButton* btnEditeaza = nullptr;
    QPushButton* btnExportGrid = nullptr;
    QPushButton* btnDeschide = nullptr;
    QLabel* lblUltimulFisier = nullptr; // name of the last exported file
    QPushButton* btnEFactura = nullptr;
    QPushButton* btnETransport = nullptr;
    QPushButton* btnGridStyle = nullptr;

    QDate dataInceput() const;
    QDate dataSfarsit() const;
    void setPeriod(const QDate& from, const QDate& to);

    // The buttons' actions, callable from code; each throws what it refuses
    // with (the buttons report it).
    void Cauta();
    void Editeaza();
    void ExportGrid();
    void Deschide();
    void EFactura();
    void ETransport();
    void GridStyle();

    // The five values handed to the sibling programs, each in double quotes,
    // separated by one blank: server, database, port, issuer, password.
    static QString siblingParameters();
    // The message for a failing result of opening a file, empty for success.
    static QString shellErrorMessage(int code);

protected:
    void formShow() override;
    void formActivate() override;
    void formClose() override;

private:
    DocumentEditor* editor(bool create) const;
    ui::Form* editorForm(bool create) const;
    void followList();
    // A filter being typed moves the list at each key: the editor follows
    // once the typing pauses, to the one document the list then stands on.
    void followWhenTypingPauses();
    // The key of the row the list stands on; empty when none.
    QVariantList currentKey() const;
    // A document its editor has just saved, shown in the list.
    void showSaved(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);

    SearchListSpec m_spec;
    db::Dataset* m_list = nullptr;
    grid::DataGrid* m_grid = nullptr;
    bool m_following = false;
    std::unique_ptr<ui::SingleShot> m_typingPause; // made by the clock when first needed
};

// The saved-layouts window for `grid` under the layout name `name` (not modal).
void showGridLayouts(const QString& name, grid::DataGrid* grid);

} // namespace yrk::docbase
