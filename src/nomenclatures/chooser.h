#pragma once
// How a screen picks a value from another screen shown modally: the chooser
// protocol every document editor uses with the master-data screens.
//
//   if (auto row = yrk::nomenclatures::choose("TfrmJurnal")) {
//       ds.edit();
//       ds.setValue("jurnal", row->value("jurnal"));
//   }
//
// Context is handed over before the chooser is shown, by name: a parameter of
// its main query (the currency of the rates list) or one of its public fields
// whose name begins with "v" (vConts):
//
//   auto acc = choose("TfrmConta_part", {{"conts", "401%"}, {"moneda", moneda}});

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace yrk::nomenclatures {

// Implemented by every screen that can serve as a chooser.
class Chooser {
public:
    virtual ~Chooser() = default;
    // Takes the context before the screen is shown. A name the screen does not
    // know raises std::invalid_argument: a misspelt parameter would otherwise
    // list the wrong rows without a word.
    virtual void setChooserContext(const QVariantMap& context) = 0;
    // The row the caller takes after OK: the fields of the current record of
    // the screen's main dataset (an unposted edit included), by field name.
    // Empty when the list has no current row.
    virtual QVariantMap chosenRow() const = 0;
};

// Creates the chooser on first use, hands over the context, shows it modally
// and returns its current row when it closes with OK; nothing when it closes
// any other way (Cancel, the close box). A class name nobody registered, or
// a screen that is not a chooser, raises db::UserError.
std::optional<QVariantMap> choose(const QString& className, const QVariantMap& context = {});

// A document's currency and rate, as picked by chooseCurrencyAndRate().
struct CurrencyRate {
    QString moneda;
    double curs = 1;
};

// The currency and rate of a document dated `documentDate`: the currency
// chooser, then, for any currency but "Lei", the rate chooser on that date,
// which offers a new rate row when none is stored. Nothing when the user
// closes either chooser without OK. When the rate chooser returns OK without
// a rate row the rate is 1 and "Completati cursul valutar al monedei la data
// documentului!" is shown.
std::optional<CurrencyRate> chooseCurrencyAndRate(const QDate& documentDate);

// Only the rate chooser, for a currency already on the document: the rate of
// `moneda` at `documentDate` ("Lei" gives 1 without asking). Nothing when the
// chooser is closed without OK; 1 after showing `missingRateMessage` when it
// returns OK with no rate row.
std::optional<double> chooseRate(const QString& moneda, const QDate& documentDate, const QString& missingRateMessage);

} // namespace yrk::nomenclatures
