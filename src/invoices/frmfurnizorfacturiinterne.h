#pragma once
// The older editor of the same internal supplier invoice. Its header is not
// one invoice but the list of the invoices of a period, walked with the
// header navigator or the companion list; the rest is the newer editor with
// the older policies: the cancel question, the reverse-charge test on any
// treatment that names it, line totals rounded before they are added, totals
// kept to four decimals, and a list that is not read again after a save.

#include "frmfurnizorfactfi.h"

class QDateEdit;

namespace yrk::invoices {

class TfrmFurnizorFacturiInterne : public TfrmFurnizorFactFI {
    Q_OBJECT
public:
    explicit TfrmFurnizorFacturiInterne(QWidget* parent = nullptr);
    ~TfrmFurnizorFacturiInterne() override;

    static docbase::EditorSpec description();

    // The totals of the older editor (CalcValFacturiInterne): each value
    // rounded to four decimals, an exact half to the even neighbour.
    void CalcValFact() override;

    // Reads the invoices of [from, to] (of the issuer's work point unless he
    // may change work points) and stands on the first.
    void citestePerioada(const QDate& from, const QDate& to);
    QDate perioadaDeLa() const { return m_from; }
    QDate perioadaLa() const { return m_to; }

    QDateEdit* dtpData = nullptr;      // the picker beside "Data"
    QDateEdit* dtpIncoterms = nullptr; // the picker beside "DataINCOTERMS"

    // The pickers' rules: a date picked beside "Data" fills the new invoice's
    // three dates and leaves a saved one alone; beside "DataINCOTERMS" it is
    // the loading date in any state.
    void dataAleasa(const QDate& d);
    void dataIncotermsAleasa(const QDate& d);
    void informatiiBuget();

    void openDocument() override;

protected:
    void afterOpenDocument() override;
    std::optional<db::Params> showingListParams() override;
    void formClose() override;

private:
    // The period list's parameters for [from, to].
    static db::Params perioada(const QDate& from, const QDate& to);
    void positionSaved();
    void captiiVechi();

    QDate m_from;
    QDate m_to;
};

inline TfrmFurnizorFacturiInterne* frmFurnizorFacturiInterne = nullptr;

} // namespace yrk::invoices
