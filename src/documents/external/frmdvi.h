#pragma once
// The customs import declaration (DVI): the document editor shape with the
// declaration's taxes as its lines, its import VAT lines and the purchase
// invoices it covers beside them. The editor numbers nothing and computes no
// tax: the user types them, the database keeps the totals, the editor fills
// the defaults, the posting accounts and the rest to pay.
//
// Companions: the search list TfrmDVI_Cauta, the chooser of invoices to
// attach TfrmDoc_LookUp_Doc, the tax-base check TfrmVerif_baza_DVI and the
// posting-settings dialog TfrmFurnizori_Contare_DVI.

#include "docbase/documenteditorform.h"
#include "docbase/editorlistcompanion.h"
#include "invoices/calculerecord.h"

#include <QDate>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace yrk::documents::external {

class TfrmDVI : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmDVI(QWidget* parent = nullptr);
    ~TfrmDVI() override;
    static docbase::EditorSpec description();

    // dsDoc is the header, dsDocPoz the tax lines (dvi_chelt). Owned, on pgConn:
    db::Dataset* dsDVI_TVA = nullptr;             // the VAT lines
    db::Dataset* dsDoc_creare = nullptr;          // the invoices the declaration covers
    db::Dataset* dsDoc_fin_sum = nullptr;         // what was paid on it
    db::Dataset* dsRegula_contare = nullptr;      // posting rule of "DVI" in a currency
    invoices::CalculeRecord* dsCalcule = nullptr; // val_doc_rest in totals.valRest
    grid::DataGrid* gridTVA = nullptr;
    grid::DataGrid* gridFacturi = nullptr;
    QLineEdit* Rest = nullptr;
    QDateEdit* dtpData = nullptr; // the picker beside "Data"

    // Rest = taxes − what was paid, to 4 decimals.
    void CalcRest();
    void recalcTotals() override { CalcRest(); }
    void refreshDocument() override;

    void headerNewRecord();
    void headerBeforePost();

    // The editor's own actions.
    void Contare();
    void FacturiExt();
    void FacturiInt();
    void VerifBazaI();
    void ReglarePlati();

    void lookupHeader(const QString& field) override;
    void lookupPosition(const QString& field) override;

protected:
    void buildHeader() override;
    void buildPositionsBar(QHBoxLayout* bar) override;
    void beforeOpenDocument() override;
    void afterOpenDocument() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    void createDatasets();
    void alegeFacturi(bool externe);
    // A tax typed in its cell: the nomenclature's name and accounts.
    void taxaTastata(db::Field& f);
    bool m_alegereTaxa = false; // the tax is being set from its chooser
};

class TfrmDVI_Cauta : public docbase::FromDateListCompanion {
    Q_OBJECT
public:
    explicit TfrmDVI_Cauta(QWidget* parent = nullptr);
};

// The invoices a declaration may cover, not yet the source of any document;
// "OK" links the ticked ones to the declaration, all or none.
class TfrmDoc_LookUp_Doc : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmDoc_LookUp_Doc(QWidget* parent = nullptr);
    // The declaration the links are written for, and which list is offered.
    QDate vDataDoc;
    QString vTipDoc;
    QString vNrDoc;
    void setExterne(bool externe);

    db::Dataset* dsDoc_LookUp = nullptr; // owned; selectat is the invoice's da_nu_dvi
    grid::DataGrid* grid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnQuery = nullptr;

    void query();
    void toggle(); // the current row's selectat
    void ok();

protected:
    void formShow() override;
    void formActivate() override;
};

// Declared against computed taxable base of a declaration.
class TfrmVerif_baza_DVI : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmVerif_baza_DVI(QWidget* parent = nullptr);
    db::Dataset* dsVerif = nullptr; // owned
    grid::DataGrid* grid = nullptr;
    void deschide(const QDate& dataDoc, const QString& tipDoc, const QString& nrDoc);
};

// The posting settings of the current declaration, edited in the editor's
// own record (the editor saves them).
class TfrmFurnizori_Contare_DVI : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizori_Contare_DVI(QWidget* parent = nullptr);
    void follow(db::Dataset* header);        // not owned
    db::Dataset* dsRegula_contare = nullptr; // owned
    QPushButton* btnContareImplicita = nullptr;
    QLineEdit* edit(const QString& field) const;
    // The rule's document account and journal, never its VAT pair.
    void contareImplicita();
    void alege(const QString& field);

protected:
    void formActivate() override;

private:
    db::Dataset* m_header = nullptr;
    QWidget* m_group = nullptr;
    std::map<QString, QLineEdit*> m_edits;
};

} // namespace yrk::documents::external
