#pragma once
// The editor of one internal supplier invoice: the header in the upper
// panel, the positions in a grid below it and the totals that set what the
// supplier stated against what the positions add up to. It opens the key its
// search list hands it; a new invoice starts with Insert in the header's
// navigator. Saving the header fills dates, currency, accounts and the
// warehouse by fixed rules. Everything a document editor shares (navigators,
// guards, role columns, layouts, templates, the actions) is the base's; this
// class holds the invoice's save rules, totals and lookups.

#include "calculerecord.h"
#include "docbase/documenteditorform.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace yrk::invoices {

class TfrmFurnizorFactFI : public docbase::DocumentEditorForm {
    Q_OBJECT
public:
    explicit TfrmFurnizorFactFI(QWidget* parent = nullptr);
    ~TfrmFurnizorFactFI() override;

    // The editor's description: datasets' statements, grid columns, actions.
    static docbase::EditorSpec description();

    // ------------------------------------------------------------ datasets (owned, on pgConn)
    // dsDoc (the header, with import_anaf and rest_de_plata) and dsDocPoz (the
    // positions with the article's code) are the base's.
    db::Dataset* dsDocPozSum = nullptr;       // the position sums
    db::Dataset* dsDocDiminSum = nullptr;     // reductions of the invoice
    db::Dataset* dsDocFinSum = nullptr;       // payments of the invoice
    db::Dataset* dsDocRest = nullptr;         // the invoice's current rest, as the lists read it
    CalculeRecord* dsCalcule = nullptr;       // the totals record
    db::Dataset* dsRegulaContare = nullptr;   // posting rule of "FactFI" in a currency
    db::Dataset* dsPartMonConta = nullptr;    // the partner's accounts in a currency
    db::Dataset* dsVerifContMoneda = nullptr; // currency of the partner account
    db::Dataset* dsArticol = nullptr;         // an article by its code
    db::Dataset* dsArticolLang = nullptr;     // the translated name of the current position's article
    db::Dataset* dsPret = nullptr;            // the server's price of a picked article
    db::Dataset* dsConta = nullptr;           // an analytic account, for a position's cost group

    // ------------------------------------------------------------ totals
    // Recomputes the totals record from the header row and the position sums.
    virtual void CalcValFact();
    // The rest of the totals: the current rest of the saved invoice, or the
    // header's arithmetic while it is new.
    double restCurent(const docbase::InvoiceFigures& h, double restHeader) const;
    void recalcTotals() override { CalcValFact(); }
    void refreshDocument() override;

    // ------------------------------------------------------------ controls
    QLineEdit* CodArt = nullptr;
    QLabel* lblArticolLang = nullptr;
    QLabel* lblTvaLaIncasare = nullptr; // "Factura cu TVA la Incasare"
    QLineEdit* ZileScadenta = nullptr;
    QTabWidget* pgInformatii = nullptr; // "Scadenta" and "Informatii Buget"
    QWidget* tabBuget = nullptr;
    QPushButton* btnDuplicarePozitie = nullptr;

    // ------------------------------------------------------------ the editor's own actions
    void Provenienta();
    // Leaving the article-code box.
    void CodArtExit();

    // Header lookups, by the field they fill ("partener", "moneda", ...).
    void lookupHeader(const QString& field) override;
    // Grid lookups, by the position field of the column ("articol", "conta", ...).
    void lookupPosition(const QString& field) override;
    // The article picker of the current position.
    void alegeArticol();

    // ------------------------------------------------------------ rules (public for the other invoice screens)
    void headerNewRecord();
    void headerBeforePost();
    void headerAfterPost();
    void headerScrolled();
    void dataDocExit();
    void dataScadentaExit();
    void zileScadentaExit();
    void positionNewRecord();
    void positionBeforePost();
    void positionAfterChange();
    // The saved line read again as the positions' query reads it (its
    // article's code comes from the nomenclature), the grid on that line.
    void rereadSavedPosition();
    void valPozTyped();
    void contaChanged();

protected:
    // The lines of the document whose sums are read (:data_doc, :tip_doc,
    // :nr_doc): each line's base and VAT (none for a partner of the European
    // Union) and whether that VAT is charged in reverse (ti), for the sums
    // of both invoice editors.
    static QString liniiSumePozitii();
    // An editor of the same invoice with another description (the older one).
    TfrmFurnizorFactFI(docbase::EditorSpec spec, QWidget* parent);
    void buildHeader() override;
    const docbase::LookupTable& headerLookupTable() const override;
    void buildPositionsBar(QHBoxLayout* bar) override;
    void beforeOpenDocument() override;
    void afterOpenDocument() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void showArticolLang();

private:
    void createDatasets();
    void applyBudgetVisibility();

    bool m_inPositionPost = false;
};

// The editor, once created (not owned).
inline TfrmFurnizorFactFI* frmFurnizorFactFI = nullptr;

} // namespace yrk::invoices
