#pragma once
// The chooser of the source line a position settles or derives from: the
// partner's advance lines still open and the lines of the base documents of
// the partner's documents, built into the connection's own temporary table
// temp_doc_poz_initial.

#include "nomenclatures/nomenclatureform.h"

namespace yrk::invoices {

class TfrmDocPozInitial : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    explicit TfrmDocPozInitial(QWidget* parent = nullptr);

    db::Dataset* dsDocPozInitial() const { return dataset(); }

    // Builds the candidate lines anew for a partner, a currency and a
    // document type. The currency "%" takes advances in every currency.
    void construiesteTabela(const QString& partener, const QString& moneda, const QString& tipDoc);

    static nomenclatures::NomenclatureSpec description();
};

// The document-kind chooser of the invoice editors: the kinds of the type
// given as the query parameter "tip_doc".
nomenclatures::NomenclatureSpec specTfrmTip_doc_fel();

} // namespace yrk::invoices
