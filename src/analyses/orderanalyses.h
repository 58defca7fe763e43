#pragma once
// The analyses of supplier orders and due dates that the menu opens: the
// orders with their lines, what is left to deliver, orders against delivery
// notes and invoices, the remainders per due date and the discharge of the
// goods account.

#include "analyses/queryanalysis.h"

class QLabel;
class QTabWidget;

namespace yrk::analysisframe {
class ExportPair;
}

namespace yrk::analyses {

// "Analiza Comenzi Furnizor": the orders from the date "De la:", each with
// its lines below it.
class TfrmAnalizaComenziFurnizor : public QueryAnalysis {
    Q_OBJECT
public:
    explicit TfrmAnalizaComenziFurnizor(QWidget* parent = nullptr);
    static QueryAnalysisSpec description();

    db::Dataset* dsDocPoz = nullptr; // the lines of the current order (owned)
    grid::DataGrid* cxGrid1Level2 = nullptr;

protected:
    void runSearch() override;
};

// "Analiza rest de livrat pe comenzi Furnizor": two versions on two tabs,
// each with its own grid, export label and buttons.
class TfrmAnalizaRestDeLivratPeComenziFurnizor : public QueryAnalysis {
    Q_OBJECT
public:
    explicit TfrmAnalizaRestDeLivratPeComenziFurnizor(QWidget* parent = nullptr);
    static QueryAnalysisSpec description();

    QTabWidget* cxPageControl1 = nullptr;
    db::Dataset* dsVersiune2 = nullptr; // owned
    grid::DataGrid* cxGrid2 = nullptr;
    analysisframe::ExportPair* exportPair2 = nullptr;
    QLabel* Label3 = nullptr; // the last export of the second tab
    QPushButton* searchButton2 = nullptr;
    QPushButton* printButton2 = nullptr;
    QPushButton* layoutButton2 = nullptr;

    void searchVersiune2();
    void printVersiune2();

protected:
    void formClose() override;
};

QueryAnalysisSpec specAnalizaComenziFiAvzFFactFI();
QueryAnalysisSpec specRestdeIncasatScadenteMultiple();
QueryAnalysisSpec specAnaliza371Duduzovuv();

void registerOrderAnalyses();

} // namespace yrk::analyses
