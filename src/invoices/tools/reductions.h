#pragma once
// Reductions: a red invoice (negative total, a credit from the supplier) set
// off against what is still owed on black invoices of the same supplier. The
// dialog lists the doc_dimin rows of the red invoice; each black document is
// picked from the supplier's documents with their rests, and the amount
// proposed is the smaller of the two rests. The server keeps the reduced
// figures of both documents from these rows.
//
// Two generations share the dialog: the newer one (TfrmDocDimin, chooser
// TfrmDocLookUp) and the older one (TfrmDoc_Dimin, chooser TfrmDoc_LookUp),
// which lists only documents still owed and has its editor recompute the
// invoice after every change.

#include "nomenclatures/nomenclatureform.h"

#include <functional>

namespace yrk::docbase {
struct DocumentContext;
}

namespace yrk::invoicetools {

inline const QString kDiminuariDoarRosu = QStringLiteral("Diminuarile se fac doar de pe facturi in rosu! ");
inline const QString kDiminuariDoarRosuVechi = QStringLiteral("Diminuarile se fac doar de pe facturi in rosu ! ");

class TfrmDocDimin : public nomenclatures::NomenclatureForm {
    Q_OBJECT
public:
    // The generation: the newer dialog, or the older one.
    enum class Generation { Newer, Older };
    explicit TfrmDocDimin(Generation g = Generation::Newer, QWidget* parent = nullptr);

    Generation generation() const { return m_generation; }
    // The chooser of black documents ("TfrmDocLookUp" / "TfrmDoc_LookUp").
    QString lookupClass() const;

    // The red invoice: its key becomes the query's parameters, its partner
    // the chooser's. The dialog stays on it whatever the editor shows next.
    void setRedInvoice(const docbase::DocumentContext& ctx);
    // Runs after every post and delete of a row (the older editor's
    // recalculation); none for the newer dialog.
    std::function<void()> afterChange;

protected:
    void prepareLookup(const nomenclatures::Lookup& lookup) override;

private:
    void propose(const QVariantMap& chosen);

    Generation m_generation;
    QString m_partener;
};

// The reduction actions of the invoice editors: "Diminueaza" and
// "Este Diminuata".
void registerReductions();

} // namespace yrk::invoicetools
