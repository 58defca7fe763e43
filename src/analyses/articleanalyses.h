#pragma once
// The analyses the article list opens, the labels of articles with a bar
// code, and the picker of article details that the document lines use.

#include "analyses/queryanalysis.h"
#include "nomenclatures/chooser.h"

class QPushButton;

namespace yrk::analyses {

QueryAnalysisSpec specUJ_SituatieTitlu_art();
QueryAnalysisSpec specUJ_FisaMag_art();
QueryAnalysisSpec specUJ_Stoc_Curent();
QueryAnalysisSpec specArticoleCuGrupa_articolNonFrunza();
QueryAnalysisSpec specArticoleDetaliiAnimale();
QueryAnalysisSpec specExtragereArtUltimaApar();

// The rows of a label grid (ticked or counted by the user) kept in a
// temporary table of the grid's own connection, so that two users preparing
// labels at once never see each other's rows.
class LabelGridForm : public ui::Form {
    Q_OBJECT
public:
    db::Dataset* dsEtichete = nullptr; // owned
    grid::DataGrid* cxGrid1 = nullptr;

    // The label rows the grid asks for, each row repeated `countField` times
    // (numbered by id from 1 within its row).
    QList<QVariantMap> labelRows(const QString& countField, const QString& tickField = {}) const;

protected:
    LabelGridForm(const char* objectName, const QString& caption, QWidget* parent);
    QVBoxLayout* m_layout = nullptr;
};

// "Listare etichete si coduri bare pentru articole cu coduri bare": the
// articles with a bar code, ticked for printing.
class TfrmListareArticol_etichete_cod_bare : public LabelGridForm {
    Q_OBJECT
public:
    explicit TfrmListareArticol_etichete_cod_bare(QWidget* parent = nullptr);

    QPushButton* btnEticheta = nullptr; // "Listeaza Eticheta"
    QPushButton* btnCB = nullptr;       // "Listeaza CB"

    // Prints the ticked articles on "Eticheta" or "EZezezo".
    void listeaza(const QString& layout);

protected:
    void formShow() override;
};

// The details of articles, picked into a document line.
class TfrmDetaliu_articol : public ui::Form, public nomenclatures::Chooser {
    Q_OBJECT
public:
    explicit TfrmDetaliu_articol(QWidget* parent = nullptr);

    db::Dataset* dsDetaliuArticol = nullptr; // owned
    grid::DataGrid* cxGrid1 = nullptr;
    QPushButton* btnOk = nullptr;

    void setChooserContext(const QVariantMap& context) override;
    QVariantMap chosenRow() const override;

protected:
    void formShow() override;
};

// The current row of `ds` by field name; empty when it has none.
QVariantMap currentRecord(const db::Dataset& ds);

void registerArticleAnalyses();

} // namespace yrk::analyses
