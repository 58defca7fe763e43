#include "addons/royaltyperiods.h"

namespace yrk::addons {

namespace {

QDate primaZi(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}
QDate ultimaZi(const QDate& d)
{
    return primaZi(d).addMonths(1).addDays(-1);
}

} // namespace

std::pair<QDate, QDate> perioadaImplicita(PerioadaDrepturi regula, const QDate& zi)
{
    switch (regula) {
    case PerioadaDrepturi::LunaTrecutaPanaAzi:
        return {primaZi(zi).addMonths(-1), zi};
    case PerioadaDrepturi::ScadenteLunaUrmatoare:
        // Ends on the eve of the month that holds this month's last day + 60
        // days: the next month as a rule, two months when February is short.
        return {primaZi(zi).addMonths(1), primaZi(ultimaZi(zi).addDays(60)).addDays(-1)};
    case PerioadaDrepturi::LunaCurenta:
        return {primaZi(zi), ultimaZi(zi)};
    case PerioadaDrepturi::AnulTrecut:
        return {QDate(zi.year() - 1, 1, 1), QDate(zi.year() - 1, 12, 31)};
    case PerioadaDrepturi::LunaDinainteDeCo: {
        const QDate sf = primaZi(zi).addDays(-1);
        return {primaZi(sf), sf};
    }
    }
    return {};
}

std::pair<QDate, QDate> luniIntregi(const QDate& start, const QDate& end)
{
    return {primaZi(start), ultimaZi(end)};
}

} // namespace yrk::addons
