/*
 * Sets a document header's currency and rate together, so that a change of one does not leave the
 * other behind. pickCurrencyAndRate asks the user through one or two choosers,
 * takeCurrencyWithRate gets the rate from rateOn without asking for it, and leiByDefault completes
 * a header at saving. The chooser path calls edit itself; the other two only set values and leave
 * edit to their caller.
 */
#include "currencypick.h"

#include "core/dmyrk.h"
#include "core/globals.h"
#include "nomenclatures/chooser.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/services.h"

namespace yrk::docbase {

void leiByDefault(db::Dataset& d)
{
    if (db::isEmptyValue(d.value(QStringLiteral("moneda"))))
        d.setValue(QStringLiteral("moneda"), QStringLiteral("Lei"));
    // Tested after the default is filled in, so an empty currency with a rate of 4.5 ends as "Lei"
    // at 1. A foreign currency keeps its rate.
    if (d.value(QStringLiteral("moneda")).toString() == QLatin1String("Lei"))
        d.setValue(QStringLiteral("curs"), 1.0);
}

void pickCurrencyAndRate(db::Dataset& d, const CurrencyPick& how)
{
    const auto row = nomenclatures::choose(QStringLiteral("TfrmMoneda"));
    if (!row)
        return;
    const QString moneda = row->value(QStringLiteral("moneda")).toString();
    // Read before the first take, which overwrites both fields; the refusal below needs them to go
    // back.
    const QVariant monedaDoc = d.value(QStringLiteral("moneda"));
    const QVariant cursDoc = d.value(QStringLiteral("curs"));
    const auto take = [&d](const QVariant& currency, const QVariant& rate) {
        d.edit();
        d.setValue(QStringLiteral("moneda"), currency);
        d.setValue(QStringLiteral("curs"), rate);
    };
    // For "Lei" and for a typed rate this is the final write. For a currency-first editor it is
    // provisional: EUR stands at 1 until a chosen rate of 4.5 is taken at the end.
    if (how.currencyFirst || how.rateTyped || moneda == QLatin1String("Lei"))
        take(moneda, 1.0);
    if (how.rateTyped || moneda == QLatin1String("Lei"))
        return;
    const QDate dataDoc = d.value(QStringLiteral("data_doc")).toDate();
    core::gDataCurs = dataDoc;
    const auto rate = nomenclatures::choose(
        QStringLiteral("TfrmMonedaCurs"), {{QStringLiteral("data_curs"), dataDoc}, {QStringLiteral("moneda"), moneda}});
    if (!rate)
        return;
    const QVariant curs = rate->value(QStringLiteral("curs_bnr"));
    // A value that is not a number converts to 0 and is refused here as well.
    if (curs.isNull() || !curs.isValid() || curs.toDouble() <= 0) {
        // What the currency-first editors took before asking goes back.
        if (how.currencyFirst)
            take(monedaDoc, cursDoc);
        ui::dialogs().information(how.missingRate);
        return;
    }
    take(moneda, curs.toDouble());
}

std::optional<double> rateOn(const QString& moneda, const QDate& date)
{
    // Comes before the date test, so "Lei" has its rate even on a document without a date.
    if (moneda == QLatin1String("Lei"))
        return 1.0;
    if (!date.isValid())
        return std::nullopt;
    // Looks for that exact day and does not fall back to an earlier one: a day without a row
    // yields no rate.
    const QVariant v = core::dmYRK->pgConn->scalar(
        QStringLiteral("select curs_bnr from curs where moneda = :moneda and data_curs = :data_curs and curs_bnr > 0"),
        db::Params()
            .set(QStringLiteral("moneda"), moneda, db::ParamType::Text)
            .set(QStringLiteral("data_curs"), date, db::ParamType::Date));
    if (db::isEmptyValue(v))
        return std::nullopt;
    return v.toDouble();
}

void takeCurrencyWithRate(db::Dataset& d, const QString& moneda, const QString& missingRate)
{
    if (moneda == d.value(QStringLiteral("moneda")).toString())
        return;
    // The rate is looked up before either field is touched, so a missing one leaves the header
    // unchanged.
    const std::optional<double> curs = rateOn(moneda, d.value(QStringLiteral("data_doc")).toDate());
    if (!curs) {
        ui::dialogs().information(missingRate);
        return;
    }
    d.setValue(QStringLiteral("moneda"), moneda);
    d.setValue(QStringLiteral("curs"), *curs);
}

} // namespace yrk::docbase
