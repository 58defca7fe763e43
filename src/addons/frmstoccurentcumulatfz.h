#pragma once
// Per supplier and article: what came in, what went out, the current stock
// against its minimum, what remains to be ordered and what sold in a period.
// The server computes it into asold_curent_final; the window shows it.

#include "analysisframe/analysisform.h"

namespace yrk::addons {

class TfrmStocCurentCumulatFz : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmStocCurentCumulatFz(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsStocCurentCumFz = nullptr; // owned

protected:
    // "Prezinta stoc curent cumulat pe furnizor".
    void runSearch() override;
};

} // namespace yrk::addons
