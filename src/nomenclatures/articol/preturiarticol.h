#pragma once
// The price chain of an article: sale prices in lei and in the article's
// currency kept consistent with the entry price, the markup and the exchange
// rate. Pure arithmetic, so that the rules can be checked without a screen;
// the article form reads its row into PreturiArticol, applies a rule and
// writes back what changed.

#include <QDate>
#include <QString>
#include <optional>

namespace yrk::nomenclatures::articol {

// x kept to n decimals: x * 10^n rounded to the nearest integer at extended
// precision, exact halves going to the even neighbour, then scaled back.
// n outside -20..20 raises db::UserError("Invalid argument").
double rotunjire(double x, int n);

// The price columns of one article row; an empty optional is an empty column.
struct PreturiArticol {
    std::optional<double> pretIntrareLei;   // pret_intrare_lei
    std::optional<double> pretIntrareMon;   // pret_intrare_mon; filled = priced in currency
    std::optional<double> pretFaraAdaosLei; // pret_fara_adaos_lei
    std::optional<double> pretFaraAdaosMon; // pret_fara_adaos_mon
    std::optional<double> procAdaos;        // proc_adaos (markup percent)
    std::optional<double> pretVanzLei;      // pret_vanz_lei
    std::optional<double> pretVanzMon;      // pret_vanz_mon
    std::optional<double> cursDeSchimb;     // curs_de_schimb (lei per currency unit)
    std::optional<int> rotunjireLei;        // rotunjire_lei (decimals in lei)
    std::optional<int> rotunjireMon;        // rotunjire_mon (decimals in currency)
    std::optional<QDate> dataPret;          // data_pret

    bool operator==(const PreturiArticol&) const = default;
};

// The edit box the user left; each recalculates what depends on it.
enum class CampPret {
    ProcAdaos,        // proc_adaos
    GrArticolPret,    // gr_articol_pret (same rule as the markup)
    RotunjireLei,     // rotunjire_lei
    PretVanzLei,      // pret_vanz_lei
    PretFaraAdaosMon, // pret_fara_adaos_mon
    PretVanzMon,      // pret_vanz_mon
    CursDeSchimb,     // curs_de_schimb
    Altul,            // any other price box: nothing is recalculated
};

// The rule run when the user leaves `camp`. A step whose rounding digits are
// out of range raises "Invalid argument"; the steps before it stay applied
// and the step itself changes nothing. The exit rules never store the
// default digits.
void laIesire(PreturiArticol& p, CampPret camp);

// "&Calcul": stores the default digits (2 and 2) when empty and computes the
// sale price from the entry price; the price date becomes `azi`.
void calcul(PreturiArticol& p, const QDate& azi);

// Price in lei of a partner's price in the row's currency: the price itself
// for "Lei", price x rate otherwise, rounded to 2 decimals (halves to even).
double pretInLei(double pret, const QString& moneda, double curs);

} // namespace yrk::nomenclatures::articol
