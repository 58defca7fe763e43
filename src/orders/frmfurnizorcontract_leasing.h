#pragma once
// The leasing contracts: one contract at a time in the editor (chosen in its
// search list), its leased goods as lines, and its instalment schedule,
// typed in the schedule window or imported from a text file.

#include "contracteditorform.h"
#include "docbase/searchlistform.h"
#include "nomenclatures/nomenclatureform.h"

namespace yrk::orders {

class TfrmFurnizorContract_Leasing : public ContractEditorForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorContract_Leasing(QWidget* parent = nullptr);
    ~TfrmFurnizorContract_Leasing() override;

    static docbase::EditorSpec description();

    // "Scadentar": the schedule of the current contract, not modal.
    void Scadentar();
    // "Import Scadentar": the schedule from a text file, through the server.
    void ImportScadentar();

    // The currency with its rate at the contract's date; the rest as every
    // contract.
    void lookupHeader(const QString& field) override;

protected:
    void buildHeader() override;
    const docbase::LookupTable& lookups() const override;
    void afterOpenDocument() override;
    // These forms keep their captions as written.
    void formActivate() override {}

private:
    void onNewContract(db::Dataset& d);
    void beforePostContract(db::Dataset& d);
};

inline TfrmFurnizorContract_Leasing* frmFurnizorContract_Leasing = nullptr;

class TfrmFurnizorContract_LeasingCauta : public docbase::SearchListForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorContract_LeasingCauta(QWidget* parent = nullptr);
    static docbase::SearchListSpec description();

protected:
    void formActivate() override {}
};

// The instalments of the editor's current contract.
class TfrmDocScadentarLeasing : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmDocScadentarLeasing(QWidget* parent = nullptr);
    static nomenclatures::NomenclatureSpec description(TfrmDocScadentarLeasing* self);

    // "DuplicarePozitie": a copy of the current instalment, left in insert.
    void DuplicarePozitie();

protected:
    void formShow() override;
};

void registerLeasingForms();

} // namespace yrk::orders
