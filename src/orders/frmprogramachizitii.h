#pragma once
// Purchases planned and reported by budget chapter and CPV code: the annual
// acquisition programme, and the lines of the supplier invoices of a period
// given their budget chapters (and their articles CPV codes).

#include "analysisframe/analysisform.h"
#include "nomenclatures/nomenclaturespec.h"

#include <optional>

class QFrame;

namespace yrk::orders {

// "Program achizitii anual".
nomenclatures::NomenclatureSpec specTfrmprogram_achizitii_anual();

class TfrmCapitoleBugetare_DocPoz : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmCapitoleBugetare_DocPoz(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description(TfrmCapitoleBugetare_DocPoz* self);

    db::Dataset* dscapitole_bugetare_doc_poz = nullptr; // owned
    db::Dataset* dsperioada = nullptr;                  // owned: the accounting lock date and its month's end
    QFrame* pnlProgres = nullptr;                       // shown while the lines load

    // The "..." of a line's CPV code: the code goes to the article at once,
    // so that every line of the article shows it.
    void alegeCpv();
    void alegeCapitol();

protected:
    // The chooser's `field` into the current line, put in edit.
    std::optional<QVariant> alege(const char* chooser, const char* field);
    void runSearch() override;
    void formShow() override;
    void formClose() override;
};

void registerProgramForms();

} // namespace yrk::orders
