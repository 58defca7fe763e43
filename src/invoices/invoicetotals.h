#pragma once
// The arithmetic of an internal supplier invoice: the totals record that sets the supplier's stated values against the
// sum of the positions, the price derived from a typed line value and the days to the due date (what remains to be paid
// is docbase's restDePlata). Pure functions, so that the rules are checked without a screen; the editor reads its rows
// into these structures.

#include "docbase/currencypick.h"
#include "docbase/lookuptable.h"
#include "docbase/resttopay.h"

#include <QDate>
#include <QString>

namespace yrk::db {
class Dataset;
}

namespace yrk::invoices {

// Document type and the kind that changes the arithmetic.
inline const QString kTipDocFactFI = QStringLiteral("FactFI");
inline const QString kMarfaDinAviz = QStringLiteral("Marfa din aviz"); // kind: goods received on notes
inline const QString kLei = QStringLiteral("Lei");

// What the document editors say when a currency has no rate on the
// document's day, and when the issuer may not choose another work point.
using docbase::kMesajLipsaCurs;
using docbase::kMesajPunctLucru;
// What the invoice editor says of an invoice saved without its supplier.
inline const QString kMesajFaraPartener = QStringLiteral("Completati Partenerul");

// The sums of the positions of one invoice, each rounded to 2 decimals.
struct PositionSums {
    double docSum = 0;
    double tvaSum = 0;
    double tvaSumInvers = 0;
    double marfaSum = 0;

    static PositionSums fromDataset(const db::Dataset& ds); // no row: all 0
};

// A document's sums by its lines (marfa_sum, tva_sum, doc_sum), for the
// header's key :data_doc, :tip_doc, :nr_doc: each line's value and VAT at
// cents, then added up, the rule the database stores the totals by.
inline constexpr const char* kSumeLinii = R"(
select data_doc, tip_doc, nr_doc,
       sum(o_linie_baza(cant, pret))::numeric(18,2) as marfa_sum,
       sum(o_linie_tva(cant, pret, proc_tva))::numeric(18,2) as tva_sum,
       sum(o_linie_baza(cant, pret) + o_linie_tva(cant, pret, proc_tva))::numeric(18,2) as doc_sum
  from doc_poz
 where data_doc = :data_doc and tip_doc = :tip_doc and nr_doc = :nr_doc
 group by data_doc, tip_doc, nr_doc
)";

// The totals record shown beside the header.
struct Totals {
    double difDocCalc = 0;   // stated total - computed total
    double difMarfaCalc = 0; // stated base - computed base
    double difTvaCalc = 0;   // stated VAT - computed VAT
    double valDimin = 0;     // net reductions
    double valIncpl = 0;     // net payments
    double valRest = 0;      // remaining to pay
};

// The header's own amounts are read with docbase::InvoiceFigures::fromDataset;
// the rest is docbase::restDePlata.
Totals calcValFact(const docbase::InvoiceFigures& h, const PositionSums& s);

// The unit price of a line whose value was typed: value / quantity kept to
// 5 decimals, an exact half going to the even neighbour. Nothing when the
// value or the quantity is empty or 0.
bool pretDinValPoz(double valPoz, double cant, double& pret);

// Whole days between two dates, without sign (0 when either is empty).
int zileIntre(const QDate& a, const QDate& b);

} // namespace yrk::invoices
