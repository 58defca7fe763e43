/*
 * Derives an article's lei and currency prices from one another, the markup and the exchange rate.
 * laIesire() follows one edited column and updates the prices that depend on it, while calcul()
 * starts from the entry price. Both change the caller's PreturiArticol in place, skip a step whose
 * inputs are empty and pass each price through rotunjire(), so a later step reads values that are
 * already rounded.
 */
#include "preturiarticol.h"

#include "platform/db/error.h"

#include <cfenv>
#include <cmath>

namespace yrk::nomenclatures::articol {

double rotunjire(double x, int n)
{
    if (n < -20 || n > 20)
        throw db::UserError(QStringLiteral("Invalid argument"));
    // Scaling by a power of ten in long double keeps 12.50 - 3.125 = 9.375
    // an exact half; dividing (rather than multiplying by 10^-n) keeps the
    // scale exact for the usual positive digits.
    const long double scale = std::pow(10.0L, std::abs(n));
    // A negative n rounds to tens, hundreds and so on: 1250 with n = -2 becomes 12.5, goes to the
    // even 12 and comes back as 1200.
    const long double v = n >= 0 ? static_cast<long double>(x) * scale : static_cast<long double>(x) / scale;
    // nearbyint() obeys the current rounding mode, so round-to-nearest is set for this one call
    // and the caller's mode is put back right after it.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyint(v);
    std::fesetround(previous);
    return static_cast<double>(n >= 0 ? r / scale : r * scale);
}

namespace {

int cifreLei(const PreturiArticol& p)
{
    return p.rotunjireLei.value_or(2);
}
int cifreMon(const PreturiArticol& p, int implicit = 2)
{
    return p.rotunjireMon.value_or(implicit);
}

// The rate that converts currency into lei: 1 when the rate is empty or zero.
double cursEfectiv(const PreturiArticol& p)
{
    return p.cursDeSchimb && *p.cursDeSchimb != 0 ? *p.cursDeSchimb : 1.0;
}

double cuAdaos(double pret, double adaos)
{
    return pret + pret * adaos / 100;
}
double faraAdaos(double pret, double adaos)
{
    return pret - pret * adaos / 100;
}

} // namespace

void laIesire(PreturiArticol& p, CampPret camp)
{
    switch (camp) {
    case CampPret::ProcAdaos:
    case CampPret::GrArticolPret:
        if (p.pretFaraAdaosLei && p.procAdaos)
            p.pretVanzLei = rotunjire(cuAdaos(*p.pretFaraAdaosLei, *p.procAdaos), cifreLei(p));
        if (p.pretFaraAdaosMon && p.procAdaos)
            p.pretVanzMon = rotunjire(cuAdaos(*p.pretFaraAdaosMon, *p.procAdaos), cifreMon(p));
        // Runs last so that the currency price wins over the lei price set above: with 100 lei, 10
        // in currency, a markup of 20 and a rate of 5, pretVanzLei is first 120 and then 12 x 5 =
        // 60.
        if (p.pretVanzMon && p.procAdaos)
            p.pretVanzLei = rotunjire(*p.pretVanzMon * cursEfectiv(p), cifreLei(p));
        break;
    case CampPret::RotunjireLei:
        if (p.pretFaraAdaosLei && p.procAdaos)
            p.pretVanzLei = rotunjire(cuAdaos(*p.pretFaraAdaosLei, *p.procAdaos), cifreLei(p));
        break;
    case CampPret::PretVanzLei:
        if (p.pretVanzLei && p.procAdaos)
            p.pretFaraAdaosLei = rotunjire(faraAdaos(*p.pretVanzLei, *p.procAdaos), cifreLei(p));
        break;
    case CampPret::PretFaraAdaosMon:
        // Here an empty currency rounding means whole currency units.
        if (p.pretFaraAdaosMon && p.procAdaos)
            p.pretVanzMon = rotunjire(cuAdaos(*p.pretFaraAdaosMon, *p.procAdaos), cifreMon(p, 0));
        break;
    case CampPret::PretVanzMon:
        if (p.pretVanzMon && p.procAdaos) {
            p.pretFaraAdaosMon = rotunjire(faraAdaos(*p.pretVanzMon, *p.procAdaos), cifreMon(p));
            p.pretVanzLei = rotunjire(*p.pretVanzMon * cursEfectiv(p), cifreLei(p));
        }
        break;
    case CampPret::CursDeSchimb:
        if (p.pretVanzMon && p.procAdaos)
            p.pretVanzLei = rotunjire(*p.pretVanzMon * cursEfectiv(p), cifreLei(p));
        break;
    case CampPret::Altul:
        break;
    }
}

void calcul(PreturiArticol& p, const QDate& azi)
{
    if (!p.rotunjireLei)
        p.rotunjireLei = 2;
    if (!p.rotunjireMon)
        p.rotunjireMon = 2;
    if (!p.pretIntrareMon) {
        // priced in lei; a rate of 0 gives 0 here, the rate is used as it is
        if (p.cursDeSchimb && p.pretVanzMon)
            p.pretVanzLei = rotunjire(*p.pretVanzMon * *p.cursDeSchimb, *p.rotunjireLei);
        // Comes second, so the entry price with its markup replaces the value taken from the
        // currency price when both can be computed.
        if (p.pretIntrareLei && p.procAdaos)
            p.pretVanzLei = rotunjire(*p.pretIntrareLei * (1 + *p.procAdaos / 100), *p.rotunjireLei);
    } else {
        // An entry price of 10 with a markup of 25 and a rate of 5 gives pretVanzMon 12.50 and
        // pretIntrareLei 50; pretVanzLei is left as it was.
        if (p.procAdaos)
            p.pretVanzMon = rotunjire(*p.pretIntrareMon * (1 + *p.procAdaos / 100), *p.rotunjireMon);
        if (p.cursDeSchimb)
            p.pretIntrareLei = rotunjire(*p.pretIntrareMon * *p.cursDeSchimb, *p.rotunjireLei);
    }
    p.dataPret = azi;
}

double pretInLei(double pret, const QString& moneda, double curs)
{
    // The match is case-sensitive, so any other spelling of the currency is multiplied by curs.
    return moneda == QLatin1String("Lei") ? rotunjire(pret, 2) : rotunjire(curs * pret, 2);
}

} // namespace yrk::nomenclatures::articol
