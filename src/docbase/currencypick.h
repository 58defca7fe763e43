#pragma once
// The currency of a document's header and its rate: the currency chooser,
// then, for a currency other than "Lei", the rate chooser at the document's
// date. A currency without a rate at that date is not taken: the document
// keeps its own currency and rate (a foreign currency at the rate 1 would be
// a wrong value in Lei), and the user is told. The editors differ only in
// what a closed rate chooser leaves and in the words of the message.

#include <QDate>
#include <QString>
#include <optional>

namespace yrk::db {
class Dataset;
}

namespace yrk::docbase {

// What the editors say when the chosen currency has no rate at the
// document's date.
inline const QString kMesajLipsaCurs = QStringLiteral("Completati cursul valutar al monedei la data documentului!");

struct CurrencyPick {
    QString missingRate = kMesajLipsaCurs; // told when the rate chooser gives no rate above 0
    // The currency is taken with the rate 1 before the rate is asked, so that
    // a rate chooser closed without OK leaves it so; a missing rate still
    // puts back the currency and rate the document had.
    bool currencyFirst = false;
    // Only the currency is chosen, at the rate 1; the user types the rate.
    bool rateTyped = false;
};

// A header saved without a currency is in "Lei"; one in "Lei" has the rate 1.
void leiByDefault(db::Dataset& header);

// Runs the choosers on the header's `moneda`, `curs` and `data_doc`; the
// header goes into edit only when it takes something.
void pickCurrencyAndRate(db::Dataset& header, const CurrencyPick& how);

// The rate of `moneda` on `date` in the table of rates: 1 for "Lei", none
// without a rate above 0.
std::optional<double> rateOn(const QString& moneda, const QDate& date);

// The header takes `moneda` with its rate on the document's date; without a
// rate it keeps its own currency and rate, and `missingRate` is told.
// Nothing for the header's own currency.
void takeCurrencyWithRate(db::Dataset& header, const QString& moneda, const QString& missingRate);

} // namespace yrk::docbase
