#pragma once
// The analyses of one partner that the partner list opens on its current
// row: the current rest revalued into a reporting currency, the account
// sheet and the articles delivered to, sold by and returned by the partner.
// The list sets ppartener on the window's dataset (found by name) and opens
// it; the sheet's server function runs first.

#include "analyses/queryanalysis.h"

class QLineEdit;
class QPushButton;

namespace yrk::analyses {

// "RestDeIncasatCurent": the partner's open documents with their amounts in
// lei and in the reporting currency written into data_list.
class TfrmRestIncPlCrt : public QueryAnalysis {
    Q_OBJECT
public:
    explicit TfrmRestIncPlCrt(QWidget* parent = nullptr);
    static QueryAnalysisSpec description();

    QLineEdit* Edit2 = nullptr;       // "MonedaReferinta"
    QLineEdit* Edit3 = nullptr;       // "CursReferinta"
    QPushButton* btnMoneda = nullptr; // "..."

    // "...": the currency list; on OK its currency.
    void alegeMoneda();

protected:
    // "Cauta": checks the currency and the rate, writes them into data_list
    // and reads the partner's documents again.
    void runSearch() override;
    void formShow() override;
};

QueryAnalysisSpec specFisaClientS();
QueryAnalysisSpec specProduseVandute();

void registerPartnerAnalyses();

} // namespace yrk::analyses
