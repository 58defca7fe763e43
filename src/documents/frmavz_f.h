#pragma once
// The editor of one supplier delivery note (AVZ_F, kind "Urmeaza factura"):
// goods received before the supplier's invoice. The header and the positions
// are the document editor's; this class holds what the note does its own
// way: the note's accounts when it is saved, its totals (summed, then
// rounded once), its number from the note type's numbering rule, and its
// lookups. The actions live beside it (noteactions) and are listed by id.

#include "docbase/documenteditorform.h"

namespace yrk::documents {

class TfrmAVZ_F : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmAVZ_F(QWidget* parent = nullptr);
    ~TfrmAVZ_F() override;

    static docbase::EditorSpec description();

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    db::Dataset* dsDocPozSum = nullptr;       // marfa_sum, tva_sum, doc_sum of the note
    db::Dataset* dsTipDoc = nullptr;          // the note type, with its numbering rule
    db::Dataset* dsPartMonConta = nullptr;    // the partner's accounts, of every currency
    db::Dataset* dsVerifContMoneda = nullptr; // currency of the document account
    db::Dataset* dsRegulaContare = nullptr;   // posting rule of AVZ_F in a currency

    // ------------------------------------------------------------ rules
    void headerNewRecord();
    void headerBeforePost();
    void positionNewRecord();

    void lookupHeader(const QString& field) override;
    const docbase::LookupTable& headerLookupTable() const override;
    void lookupPosition(const QString& field) override;
    void refreshDocument() override;
    void openDocument() override;

protected:
    // An editor of the same notes with another description (the older one).
    TfrmAVZ_F(docbase::EditorSpec spec, QWidget* parent);
    void buildHeader() override;
    void beforeOpenDocument() override;
    void formClose() override;

    // The defaults a saved header gets before its accounts; the older
    // editor adds its own.
    virtual void headerDefaults();
    // The partner-article list serves these price policies.
    virtual QStringList partnerListPolicies() const;
    void alegeArticol();
    // The stock picker of the line number and what of its row the line
    // takes; the older editor has its own picker and keeps the line's VAT.
    virtual void alegeDinStoc();
    void preiaDinStoc(const QString& pickerClass, bool cuTva);

private:
    void createDatasets();
    void aplicaConturi();
};

// The editor, once created (not owned).
inline TfrmAVZ_F* frmAVZ_F = nullptr;

} // namespace yrk::documents
