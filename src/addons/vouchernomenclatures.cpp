/*
 * Builds the descriptions of the six voucher text screens and registers them, with no window code
 * of its own. member() derives every name and both queries from a table suffix and a column list;
 * voucherNomenclatures() supplies those lists with the search fields and lookups, and the
 * registration loop hands each result to the general nomenclature code.
 */
#include "addons/vouchernomenclatures.h"

#include "nomenclatures/nomenclatureform.h"

namespace yrk::addons {

using namespace nomenclatures;

namespace {

// One member: its table's suffix, columns and order, the columns the filter
// offers and the lookups of its cells.
NomenclatureSpec member(const QString& suffix, const QStringList& columns, const QStringList& search = {},
                        std::vector<Lookup> lookups = {})
{
    // The suffix "hotel" gives the table vouch_hotel, the class TfrmVouch_hotel and the order
    // "hotel,localitate,tara". Suffix and columns enter the SQL as plain text, so they must be
    // fixed identifiers, not input.
    const QString table = QStringLiteral("vouch_") + suffix;
    const QString order = columns.join(u',');
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmVouch_") + suffix;
    s.caption = QStringLiteral("frmVouch_") + suffix;
    s.datasetName = QStringLiteral("dsVouch_") + suffix;
    s.sql = QStringLiteral("select * from %1 where not discontinued order by %2").arg(table, order);
    s.inactiveSql = QStringLiteral("select * from %1 where discontinued order by %2").arg(table, order);
    s.updateTable = table;
    // A locality is identified together with its country, so one name may occur in two countries.
    // The other members are keyed by their first column alone, so the list must not be empty and
    // must begin with the key.
    s.keyFields = suffix == QLatin1String("localit") ? QStringList{QStringLiteral("localitate"), QStringLiteral("tara")}
                                                     : QStringList{columns.first()};
    for (const QString& c : columns)
        s.columns.push_back(col(c));
    // Added after the order was joined, so it is shown but does not take part in the sorting.
    s.columns.push_back(col(QStringLiteral("discontinued")));
    s.inactiveFilter = InactiveFilter::None;
    s.showRefresh = ShowRefresh::Requery;
    // Every member, the airline one too: an edit left in the grid would
    // otherwise be copied into the voucher and then dropped.
    s.guard = CloseGuard::State;
    s.defaults = {defaultActive()};
    s.search.fields = search;
    s.search.trimmed = true;
    s.lookups = std::move(lookups);
    return s;
}

} // namespace

std::vector<NomenclatureSpec> voucherNomenclatures()
{
    const QString localitate = QStringLiteral("localitate");
    const QString tara = QStringLiteral("tara");
    // A hotel's locality brings its country, from either cell.
    Lookup localitateHotel{
        {localitate, tara}, QStringLiteral("TfrmVouch_localit"), {{localitate, localitate}, {tara, tara}}};
    // The general locality screen names its column localit while this table has localitate, hence
    // a pair with two different names.
    Lookup localitateGenerala{
        {localitate}, QStringLiteral("TfrmLocalitate"), {{QStringLiteral("localit"), localitate}}};
    return {member(QStringLiteral("localit"), {localitate, tara}, {localitate, tara},
                   {localitateGenerala, lookup(tara, QStringLiteral("TfrmTara"))}),
            member(QStringLiteral("hotel"), {QStringLiteral("hotel"), localitate, tara},
                   {QStringLiteral("hotel"), localitate, tara}, {localitateHotel}),
            member(QStringLiteral("cazare"), {QStringLiteral("cazare")}),
            member(QStringLiteral("masa"), {QStringLiteral("masa")}),
            member(QStringLiteral("transfer"), {QStringLiteral("transfer")}),
            member(QStringLiteral("companie_aeriana"), {QStringLiteral("companie_aeriana")})};
}

void registerVoucherNomenclatures()
{
    for (const NomenclatureSpec& s : voucherNomenclatures())
        registerNomenclature(s);
}

} // namespace yrk::addons
