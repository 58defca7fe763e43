#pragma once
// What the supplier contract editors share beyond the document editor: the
// header laid out as rows of labelled boxes, the partner's contact persons,
// and the lookups every contract makes the same way (the partner as a
// supplier, the article of a line bringing only its filled values, the
// rest from a table of choosers).

#include "docbase/documenteditorform.h"
#include "docbase/lookuptable.h"

#include <vector>

class QGridLayout;

class QComboBox;

namespace yrk::orders {

// One labelled box of a contract's header.
struct ContractBox {
    const char* caption;
    const char* field;
    const char* chooser = nullptr; // "..." opens it
    bool readOnly = false;
    const char* format = nullptr;
};

class ContractEditorForm : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    // The partner's contact persons (owned), read for the current contract.
    db::Dataset* dsPartenerContact = nullptr;
    // "Persoana de Contact Partener": a box that also lists those persons.
    QComboBox* cbPersoanaContact = nullptr;

    // The "..." of a header box and of a line's cell.
    void lookupHeader(const QString& field) override;
    void lookupPosition(const QString& field) override;

protected:
    ContractEditorForm(docbase::EditorSpec spec, QWidget* parent);

    // The plain lookups of the header and of the lines, by field.
    virtual const docbase::LookupTable& lookups() const = 0;
    // Rows of boxes from `row` on, each after its caption, in `parent`
    // (the header panel by default); returns the next free row.
    int addBoxRows(QGridLayout* g, int row, const std::vector<std::vector<ContractBox>>& rows,
                   QWidget* parent = nullptr);
    void citesteContacte();
};

} // namespace yrk::orders
