#include "currencypick.h"

#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

namespace yrk::docbase {

void leiByDefault(db::Dataset& d)
{
    if (db::isEmptyValue(d.value(QStringLiteral("moneda"))))
        d.setValue(QStringLiteral("moneda"), QStringLiteral("Lei"));
    if (d.value(QStringLiteral("moneda")).toString() == QLatin1String("Lei"))
        d.setValue(QStringLiteral("curs"), 1.0);
}

void pickCurrencyAndRate(db::Dataset& d, const CurrencyPick& how)
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmMoneda"));
    if (!row)
        return;
    const QString moneda = row->value(QStringLiteral("moneda")).toString();
    const auto take = [&d](const QVariant& currency, const QVariant& rate) {
        d.edit();
        if (currency.isValid())
            d.setValue(QStringLiteral("moneda"), currency);
        d.setValue(QStringLiteral("curs"), rate);
    };
    if (how.currencyFirst || moneda == QLatin1String("Lei"))
        take(moneda, 1.0);
    if (moneda == QLatin1String("Lei"))
        return;
    const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
    core::gDataCurs = dataDoc;
    const auto rate = nomenclatures::choose(QStringLiteral("TfrmMonedaCurs"),
                                            {{QStringLiteral("data_curs"), dataDoc}, {QStringLiteral("moneda"), moneda}});
    if (!rate)
        return;
    const QVariant curs = rate->value(QStringLiteral("curs_bnr"));
    if (curs.isNull() || !curs.isValid() || curs.toDouble() <= 0) {
        switch (how.onMissing) {
        case CurrencyPick::KeepBoth:
            break;
        case CurrencyPick::CurrencyWithRateOne:
            take(moneda, 1.0);
            break;
        case CurrencyPick::RateOne:
            take(QVariant(), 1.0);
            break;
        }
        ui::dialogs().information(how.missingRate);
        return;
    }
    take(moneda, curs.toDouble());
}

} // namespace yrk::docbase
