#pragma once
// The editor of one external supplier invoice (FactFE): an invoice from
// abroad in the supplier's currency at a rate, with customs data on its
// positions. The shape is the document editor's; this class holds what the
// external invoice does differently from the internal one: a new header
// gets no currency or rate, a post fills only the due date, the flags and
// the accounts (the shared accounts rule with the rule of "FactFE"), a
// currency change fills the supplier account early, the values come from the
// database, the rest of payment counts neither scheduled payments nor the
// reverse-charge VAT, and a position takes the customs duty of its article.

#include "docbase/documenteditorform.h"
#include "invoices/calculerecord.h"

class QDateEdit;
class QLineEdit;

namespace yrk::documents::external {

class TfrmFurnizorFacturiExterne : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorFacturiExterne(QWidget* parent = nullptr);
    ~TfrmFurnizorFacturiExterne() override;

    static docbase::EditorSpec description();

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    invoices::CalculeRecord* dsCalcule = nullptr; // val_dimin, val_rest, zile_scadenta
    db::Dataset* dsRegula_contare = nullptr;      // posting rule of "FactFE" in a currency
    db::Dataset* dsPart_mon_conta = nullptr;      // the partner's accounts in a currency
    db::Dataset* dsverif_cont_moneda = nullptr;   // currency of the document account
    db::Dataset* dsDoc_DVI_U = nullptr;           // documents based on the invoice
    db::Dataset* dsProc_vama = nullptr;           // customs duty of an article
    db::Dataset* dsConta = nullptr;               // an analytic account's cost group

    QLineEdit* ZileScadenta = nullptr;
    QDateEdit* dtpData = nullptr;      // the picker beside "Data"
    QDateEdit* dtpIncoterms = nullptr; // the picker beside "DataINCOTERMS"

    // The rest of payment into dsCalcule, from the header as it stands.
    void CalcRest();
    void recalcTotals() override { CalcRest(); }

    // ------------------------------------------------------------ rules
    void headerNewRecord();
    void headerBeforePost();
    void monedaChanged();
    void dataScadentaExit();
    void zileScadentaExit();
    void positionNewRecord();
    void positionBeforePost();
    void contaChanged();
    // The position's customs duty from its article's tariff (0 without one).
    void completeazaTaxaVamala();

    void lookupHeader(const QString& field) override;
    const docbase::LookupTable& headerLookupTable() const override;
    void lookupPosition(const QString& field) override;
    void alegeArticol();

protected:
    void buildHeader() override;
    void beforeOpenDocument() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void createDatasets();
    void recalcZile();
};

inline TfrmFurnizorFacturiExterne* frmFurnizorFacturiExterne = nullptr;

} // namespace yrk::documents::external
