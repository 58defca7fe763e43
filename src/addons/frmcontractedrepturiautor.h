#pragma once
// Author-rights contracts kept as supplier contract documents: a "Contr_F"
// header of kind "AUTOR" with the author as partner, one position per title
// with its print run, net price, the author's percentage, the publisher's
// deduction and the advance. The header grid shows a row per title; the
// positions grid below edits the current contract's titles.

#include "analysisframe/analysisform.h"
#include "nomenclatures/nomenclatureform.h"

namespace yrk::addons {

class TfrmContracteDrepturiAutor_Nou : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmContracteDrepturiAutor_Nou(QWidget* parent = nullptr);

    db::Dataset* dsDoc = nullptr;      // owned; writes doc
    db::Dataset* dsDocPoz = nullptr;   // owned; writes doc_poz, a detail of dsDoc
    grid::DataGrid* cxGrid2 = nullptr; // the headers; cxGrid1 holds the positions

    // The ellipsis buttons.
    void alegeAutor();
    void alegeMoneda();
    void alegeArticol();
    void alegeTiraj();

    // The line number a new position of the current contract takes.
    int urmatorulScv() const;

protected:
    void formShow() override;
    void runSearch() override;
};

// The print orders of every title, to take a contracted print run from.
class TfrmComenziInterneTipografie : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmComenziInterneTipografie(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description();

protected:
    // The list is read at the first showing only.
    void formShow() override;
};

} // namespace yrk::addons
