#pragma once
// The read-only views over the supplier contracts: what each contract has
// left to invoice (the contract, its lines, the lines that took each of them
// over), every contract with its attached documents, and the periodic
// services contracts beside their partners' invoices of a period.

#include "analysisframe/analysisform.h"

namespace yrk::orders {

class TfrmContr_Cmd_FactFI : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmContr_Cmd_FactFI(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    // The three levels (owned).
    db::Dataset* dsDoc = nullptr;
    db::Dataset* dsDoc_Poz = nullptr;
    db::Dataset* dsDoc_Poz_Fact = nullptr;
    grid::DataGrid* gridPoz = nullptr;     // the current contract's lines
    grid::DataGrid* gridPozFact = nullptr; // the lines that refer to the current line
    QDateEdit* DataDeLa = nullptr;         // "De la:"

protected:
    void runSearch() override;
    void formShow() override;
    void formClose() override;
};

class TfrmVizualizareContracteFurnizori : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmVizualizareContracteFurnizori(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description(TfrmVizualizareContracteFurnizori* self);

    db::Dataset* dsContracte = nullptr; // owned

    // "Vizualizeaza": the row's attached file, written to the user's own
    // folder and opened; returns the file written (empty: no file).
    QString Vizualizeaza();

protected:
    void runSearch() override;
    void formShow() override;
};

class TfrmAnalizaFacturareContrServInPer : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaFacturareContrServInPer(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsAnaliza = nullptr; // owned

protected:
    void runSearch() override;
};

// The period of the lists' period table (data_list), as the analyses set it.
void scriePerioadaListe(const QDate& start, const QDateTime& end);

void registerContractAnalyses();

} // namespace yrk::orders
