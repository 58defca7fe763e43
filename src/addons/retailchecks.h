#pragma once
// The shop's checks of its articles and receipts: margins against the price
// group's preferred margin, the promotions of a period, EAN codes held by
// several articles, receipt lines whose bar code, sale price or margin break
// the cash registers, and the articles whose bar code does not conform. The
// server computes every check; these windows choose the period, run it and
// show the rows.

#include "analysisframe/analysisform.h"

class QLabel;

namespace yrk::db {
class Dataset;
}

namespace yrk::addons {

// "Analiza adaosuri": the margins out of range, and below them the article of
// the current row, whose sale price may be corrected in place.
class TfrmAnalizaAdaosuri : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaAdaosuri(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsViewAnalizaAdaosuriVaru = nullptr; // owned
    db::Dataset* dsArticol = nullptr;                 // owned; follows the current row
    grid::DataGrid* cxGrid2 = nullptr;

protected:
    void runSearch() override;
};

// "Analiza Promotii": the promotions of the period written into data_list.
class TfrmAnalizaPromotii : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaPromotii(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsVviewVaruPromotiiInPerioada = nullptr; // owned

protected:
    void runSearch() override;
};

// "Analiza cod_ean dublate": the server's check, then its result table.
class TfrmAnalizaCodEanDublate : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaCodEanDublate(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsPrezCodeanDuble = nullptr; // owned

protected:
    void runSearch() override;
};

// "Monitorizare erori CodBare, PretVanz NIR, %Adaos": the faulty receipt
// lines grouped by their fault.
class TfrmMonitorizareEroriCBPretVanz : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmMonitorizareEroriCBPretVanz(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsMonitorizareEroriVaru = nullptr; // owned
    QLabel* lblCorectare = nullptr;                 // "Va rugam sa utilizati meniurile de corectare!", after a search

protected:
    void runSearch() override;
    void formClose() override;
};

// The articles received into a shop whose bar code or sale price would be
// refused by the cash registers. Opened by the transmission of the article
// nomenclature; reads its list when shown.
class TfrmArticoleCodBareNeconforme : public ui::Form {
    Q_OBJECT
public:
    explicit TfrmArticoleCodBareNeconforme(QWidget* parent = nullptr);

    db::Dataset* dsArtCodBare = nullptr; // owned
    grid::DataGrid* cxGrid1 = nullptr;
    QLabel* lblVerificati = nullptr;

    static const char* const kSql;

protected:
    void formShow() override;
    void formClose() override;
};

} // namespace yrk::addons
