#pragma once
// Every travel voucher of a period beside its details, in one read-only
// grid, for checking and export; the period starts as the accounting one
// and then keeps what the user chose.

#include "analysisframe/analysisform.h"

class QComboBox;
class QFrame;
class QLineEdit;

namespace yrk::addons {

class TfrmAnalizaVouchere_turism : public analysisframe::AnalysisForm {
    Q_OBJECT
public:
    explicit TfrmAnalizaVouchere_turism(QWidget* parent = nullptr);
    static analysisframe::AnalysisSpec description();

    db::Dataset* dsperioada = nullptr;               // owned
    db::Dataset* dsanalizavouchere_turism = nullptr; // owned
    QFrame* Panel1 = nullptr;                        // the progress animation, hidden between searches
    QComboBox* cmbColoana = nullptr;
    QLineEdit* edtFiltru = nullptr;

    // The grid narrowed to the rows whose chosen column begins with the text.
    void aplicaFiltru();

protected:
    void runSearch() override;
    void formShow() override;
};

} // namespace yrk::addons
