#pragma once
// The plain lookups of an editor's header boxes and position columns, as a
// table: the chooser behind the "..." and which of its columns go into
// which of the record's. An editor keeps code only for the lookups that do
// more (the partner, the currency with its rate, the article picker).

#include "platform/db/dataset.h"

#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace yrk::docbase {

struct FieldCopy {
    QString from;         // the chooser's column
    QString to;           // the record's field
    bool ifEmpty = false; // fills only an empty field, and only with a value
};

struct Lookup {
    QString chooser;
    std::vector<FieldCopy> copy;
};

using LookupTable = std::map<QString, Lookup>;

// The lookups the supplier documents share, by field: a document lists the
// fields it offers and states only the lookups that do otherwise there. A
// header's "loc" brings its cost centre alone; a position's brings the
// internal order too (see positionLoc()).
const LookupTable& commonLookups();
// The common lookups of `fields`, with `own` over them.
LookupTable lookupsOf(std::initializer_list<const char*> fields, const LookupTable& own = {});
// The cost centre of a position: it brings its internal order to a line
// that has none.
Lookup positionLoc();

// The chooser of each field of the table (an editor's positionChoosers).
std::map<QString, QString> choosersOf(const LookupTable& table);

// The chooser of `field` in the table, empty when it has none.
QString lookupChooser(const LookupTable& table, const QString& field);

// The lookup of `field`: its chooser shown with `context`; on OK the record
// of `ds` goes into edit and takes the copies. False when the table has no
// lookup for the field or the chooser was cancelled.
bool runLookup(const LookupTable& table, const QString& field, db::Dataset& ds, const QVariantMap& context = {});

// What an editor says when the issuer may not choose another work point.
inline const QString kMesajPunctLucru =
    QStringLiteral("Nu sunteti un emitent cu drept de schimbare punct de lucru pe document!");

// A header's lookup of the table, with what the header's values add: the
// partner's work points of its partner, the kinds of its document type; the
// issuer's work point changes only for an issuer allowed to (otherwise he is
// told so). False as runLookup().
bool runHeaderLookup(const LookupTable& table, const QString& field, db::Dataset& header);

// The supplier of a document header: the partners' chooser listing
// suppliers; on OK the header enters editing and takes the partner. The
// chosen row comes back for the partner's defaults (currency, days to pay).
std::optional<QVariantMap> chooseSupplier(db::Dataset& header);
// chooseSupplier(), the header then taking the supplier's default currency
// when it has one (not its rate).
std::optional<QVariantMap> chooseSupplierWithCurrency(db::Dataset& header);

// A chosen row goes into the record of `ds`, which enters editing: each
// `from` column into its `to` field. False, and nothing changed, without a
// row (a chooser closed without OK).
bool takeRow(const std::optional<QVariantMap>& row, db::Dataset& ds,
             std::initializer_list<std::pair<const char*, const char*>> fromTo);

// Copies the row's columns into the record of `ds`, each only when it has a
// value (what an article or a price list row brings to a position).
void copyFilled(db::Dataset& ds, const QVariantMap& row,
                std::initializer_list<std::pair<const char*, const char*>> fromTo);
// The current record of `ds` as column -> value.
QVariantMap currentRow(const db::Dataset& ds);

} // namespace yrk::docbase
