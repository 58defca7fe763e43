#pragma once
// The reports the supplier document editors open on their current
// document: the bar-code labels of an invoice's goods, the lines an
// outsourced warehouse receives, the invoice revalued at new exchange
// rates, and the purchase prices beside each article's previous purchase.
// Their editor entries switch on through the actions registered here.

#include "analyses/articleanalyses.h"
#include "analyses/queryanalysis.h"
#include "docbase/documentcontext.h"

class QMenu;
class QPushButton;
class QToolButton;

namespace yrk::analyses {

// The labels of an invoice's goods: one row per article, bar code, week,
// package count and location, with the number of labels typed per row.
class TfrmListare_etichete_cod_bare : public LabelGridForm {
    Q_OBJECT
public:
    explicit TfrmListare_etichete_cod_bare(QWidget* parent = nullptr);

    QToolButton* btnZezezo = nullptr; // "Listeaza etichete Zezezo", with its menu of layouts
    QMenu* menuZezezo = nullptr;

    // Builds the label rows of the document in a temporary table of the
    // grid's connection and opens the grid on them.
    void pregateste(const docbase::DocumentKey& key);
    // One of "ZezezoS" (nr_perechi labels per row, by article),
    // "ZezezoS1mic" and "ZezezoS1M" (nr_etichete labels per row).
    void listeaza(const QString& layout);
};

// The stockable lines of a document as the outsourced warehouse receives them.
class TfrmReceptieDepozitExternalizat : public QueryAnalysis {
    Q_OBJECT
public:
    explicit TfrmReceptieDepozitExternalizat(QWidget* parent = nullptr);
    static QueryAnalysisSpec description();

    QDate pDataDoc;
    QString pTipDoc;
    QString pNrDoc;

protected:
    void formShow() override;
};

// The purchase prices of an internal invoice beside each supplier's previous
// price of the same article.
class TfrmDiferentePreturiAchizitie : public QueryAnalysis {
    Q_OBJECT
public:
    explicit TfrmDiferentePreturiAchizitie(QWidget* parent = nullptr);
    static QueryAnalysisSpec description();

    QDate vDataDoc;
    QString vNrDoc;

protected:
    void formShow() override;
};

// The invoice revalued at a new rate per currency of its articles.
class TfrmFurnizor_dif_curs : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmFurnizor_dif_curs(QWidget* parent = nullptr);

    // The invoice to revalue and the editor's header (not owned), set
    // before showing.
    void setInvoice(const docbase::DocumentKey& key, db::Dataset* header);

    db::Dataset* dsTempFl = nullptr;    // the currencies and their new rates (owned)
    db::Dataset* ADODataSet2 = nullptr; // the revalued lines (owned)
    grid::DataGrid* cxGrid1 = nullptr;
    QPushButton* btnAccepta = nullptr;

    // "Accepta": the revalued lines read again and printed.
    void accepta();

protected:
    void formShow() override;
    void formClose() override;
    void formActivate() override;

private:
    docbase::DocumentKey m_key;
    db::Dataset* m_header = nullptr;
};

void registerDocumentReports();

} // namespace yrk::analyses
