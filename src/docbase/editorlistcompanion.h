#pragma once
// The companion list of an older document editor, whose header is not one
// document but the list of the documents of a period. The companion owns no
// query: its grid shows the editor's own list, so that moving in the list
// moves the editor. Its magnifier reads the editor's list again for the
// chosen dates; its filter narrows the grid by the chosen column. A member
// states its editor, its columns, whether the period has an end, and how the
// editor reads a period.

#include "platform/grid/columnspec.h"
#include "platform/ui/form.h"
#include "platform/ui/services.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace yrk::grid {
class DataGrid;
}

namespace yrk::docbase {

class DocumentEditorForm;
class GridListBar;

struct CompanionSpec {
    QString objectName;
    QString title;
    QString editorClass;   // the editor whose list the grid shows
    bool periodEnd = true; // "  la: " beside "De la:"
    // The start chosen stays for the later showings; otherwise every showing
    // starts from today less the issuer's days of documents shown.
    bool keepsStart = false;
    // Exported rows in dark red, imported ones in blue.
    bool stampColours = false;
    std::vector<std::pair<const char*, const char*>> columns; // field, caption
    // The columns the filter may use, the first chosen.
    QStringList filterColumns = {QStringLiteral("nr_doc"), QStringLiteral("data_doc"), QStringLiteral("partener"),
                                 QStringLiteral("moneda")};
    // The start of the first showing: today less this many days; -1 for
    // the issuer's days of documents shown.
    int daysBack = -1;
    // A showing that finds the editor's list closed reads it from the start.
    bool readsClosedList = false;
    bool translate = true;
    // Columns with their display formats, in place of `columns` when given.
    std::vector<grid::ColumnSpec> columnSpecs = {};
    // "E&xportGrid" and "&Deschide" beside the boxes.
    bool exportButtons = false;
    // The list only moves the editor: it deletes nothing.
    bool readOnlyList = false;
};

class EditorListCompanion : public ui::Form {
    Q_OBJECT
public:
    QDateEdit* DataDeLa = nullptr;   // "De la:"
    QDateEdit* DataLa = nullptr;     // "  la: ", when the period has an end
    QToolButton* btnCauta = nullptr; // the magnifier
    QLineEdit* edtFiltru = nullptr;
    QComboBox* cmbColoana = nullptr; // the filter's columns
    grid::DataGrid* grid = nullptr;
    GridListBar* exportBar = nullptr; // with the export buttons

    // The magnifier: the editor's list for the dates of the boxes, once the
    // editor's guard lets its document go (typing is never dropped).
    void Cauta();
    // The chosen column like the trimmed text followed by "%", in any case.
    // The editor stays on its document while the filter is typed; once the
    // typing pauses it goes to the first document the filter lets through
    // (when its own is not let through and its guard lets it go).
    void aplicaFiltru();

protected:
    EditorListCompanion(CompanionSpec spec, QWidget* parent);
    // Reads the editor's list for the period (to is invalid without an end).
    virtual void readPeriod(DocumentEditorForm& editor, const QDate& from, const QDate& to) = 0;

    void formShow() override;
    void formActivate() override;
    // The row of the boxes, where a member adds its buttons.
    QHBoxLayout* topBar() const { return m_top; }

private:
    QHBoxLayout* m_top = nullptr;
    DocumentEditorForm* editor() const;
    // The editor to the first document the typed filter lets through.
    void followFilter();
    CompanionSpec m_spec;
    std::unique_ptr<ui::SingleShot> m_typingPause; // made by the clock when first needed
};

// The companion of an editor whose header lists the documents from a date
// on: its magnifier reads the editor's list from "De la:".
class FromDateListCompanion : public EditorListCompanion {
    Q_OBJECT
public:
    FromDateListCompanion(CompanionSpec spec, QWidget* parent);

protected:
    void readPeriod(DocumentEditorForm& editor, const QDate& from, const QDate& to) override;
};

} // namespace yrk::docbase
