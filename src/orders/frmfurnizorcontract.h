#pragma once
// The supplier contracts kept as documents of type Contr_F: the delivery
// contracts, and as its members the periodic services contracts (lines with
// a period) and the contract clauses (no lines). Each editor's header is the
// list of the contracts of its kind signed after a date, walked with the
// header navigator or its companion list.

#include "contracteditorform.h"
#include "docbase/editorlistcompanion.h"

#include <vector>

class QDateEdit;

namespace yrk::orders {

// What one kind of contract changes in the delivery editor.
struct ContractKind {
    QString tipDocFel;       // "Livrari"
    bool rateRules = true;   // the currency and rate rules before a header post
    bool datePickers = true; // unbound pickers beside the list counter
    bool hasLines = true;
    bool opensContacts = true; // showing the editor reads the partner's contact persons
    // Closing the editor and " Cautare" refused while the header is edited.
    bool guardsLeaving = false;
    std::vector<std::vector<ContractBox>> boxes = {}; // the header, row by row
};

class TfrmFurnizorContract_Livrari : public ContractEditorForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorContract_Livrari(QWidget* parent = nullptr);
    ~TfrmFurnizorContract_Livrari() override;

    static docbase::EditorSpec description();
    const ContractKind& kind() const { return m_kind; }

    // Reads the contracts of the kind signed after `from` (the companion's
    // date); keeps the contract of the handed key current when it is listed.
    void citesteDupa(const QDate& from);
    QDate dupa() const { return m_from; }
    void openDocument() override;
    std::optional<db::Params> showingListParams() override;

    // "Listare": the contract through the report project, or the template
    // the user picks.
    void Listare();
    // "Efecte in alb": the blank bills of the current contract.
    void EfecteInAlb();

    // The unbound pickers, by field (delivery and services).
    std::vector<std::pair<QString, QDateEdit*>> pickers;

protected:
    TfrmFurnizorContract_Livrari(docbase::EditorSpec spec, ContractKind kind, QWidget* parent);

    // The delivery contract's kind: its header boxes and rules.
    static ContractKind livrari();
    const docbase::LookupTable& lookups() const override;
    void buildHeader() override;
    void afterOpenDocument() override;
    bool formCloseQuery() override;

    // The pre-post rules of the header.
    virtual void headerBeforePost(db::Dataset& d);

private:
    void onNewContract(db::Dataset& d);
    void onNewLine(db::Dataset& d);
    // "Tastati Commit sau RollBack" with the focus on what is being edited.
    void verificaEditare();

    ContractKind m_kind;
    QDate m_from; // invalid: the list is read with no date and stays empty
};

class TfrmFurnizorContractServicii : public TfrmFurnizorContract_Livrari {
    Q_OBJECT
public:
    explicit TfrmFurnizorContractServicii(QWidget* parent = nullptr);
    static docbase::EditorSpec description();
};

class TfrmFurnizorContract_Clauze : public TfrmFurnizorContract_Livrari {
    Q_OBJECT
public:
    explicit TfrmFurnizorContract_Clauze(QWidget* parent = nullptr);
    static docbase::EditorSpec description();

    // The list is read by the companion, never by a showing.
    void openDocument() override;
    static std::vector<std::vector<ContractBox>> clauze(); // the header, row by row

protected:
    void headerBeforePost(db::Dataset&) override {}
};

// The companion list of a contract editor; one class, a description per kind.
class ContractCompanion : public docbase::EditorListCompanion {
    Q_OBJECT
public:
    ContractCompanion(docbase::CompanionSpec spec, QWidget* parent = nullptr);
    static docbase::CompanionSpec livrari();
    static docbase::CompanionSpec servicii();
    static docbase::CompanionSpec clauze();

protected:
    void readPeriod(docbase::DocumentEditorForm& editor, const QDate& from, const QDate& to) override;
};

void registerContractForms();

} // namespace yrk::orders
