/*
 * Lists the articles of one partner, with the partner's own codes and prices, as an editable grid
 * described by a NomenclatureSpec. The constructor hands that description to the base form, adds a
 * closed read-only dataset for the full article row, and hooks the "..." of the article column to
 * the search list. A choice there puts the grid's row in edit mode and fills it from the chosen
 * article, but does not post it.
 */
#include "nomenclatures/articol/frmarticolpartener_articol.h"

#include "core/globals.h"
#include "nomenclatures/articol/formasatelit.h"
#include "platform/grid/datagrid.h"

namespace yrk::nomenclatures::articol {

namespace {

// Joined article columns are shown read-only because updates go to partener_articol alone, keyed
// by partner and article. The inner join and the discontinued test drop rows whose article is
// missing or inactive.
NomenclatureSpec specArticolPartenerArticol()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmArticolPartener_articol");
    s.caption = QStringLiteral("Articole partener");
    s.datasetName = QStringLiteral("dsPartener_articol");
    s.sql = QStringLiteral(R"(select partener_articol.*, articol.cod_ean, articol.cod_art
  from partener_articol join articol on partener_articol.articol = articol.articol
 where partener_articol.partener = :partener and not articol.discontinued
 order by partener_articol.partener, partener_articol.articol)");
    s.updateTable = QStringLiteral("partener_articol");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("articol")};
    s.columns = {col("partener", "Partener"),
                 col("articol", "Articol"),
                 colReadOnly("cod_art", "CodArtEu"),
                 col("cod_art_la_client", "CodArtLaClient"),
                 col("pret_la_client_lei", "PretLaClient Lei"),
                 col("pret_la_furnizor_lei", "PretLaFurnizor Lei"),
                 col("moneda", "Moneda"),
                 col("curs", "Curs"),
                 col("pret_la_client", "PretLaClient"),
                 col("pret_la_furnizor", "PretLaFurnizor"),
                 col("data_pret", "DataPret"),
                 col("cod_art_la_furnizor", "CodArtLaFurnizor"),
                 colReadOnly("cod_ean", "Cod_ean"),
                 col("cod_bare", "CodBare"),
                 col("emitent", "Emitent")};
    s.filterRow = true;
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.lookups = {lookup("partener", "TfrmPartener"), lookup("articol", "TfrmArticol")};
    return s;
}

} // namespace

TfrmArticolPartener_articol::TfrmArticolPartener_articol() : NomenclatureForm(specArticolPartenerArticol())
{
    dsArticol = new db::Dataset(dataset()->connection(), this);
    dsArticol->setObjectName(QStringLiteral("dsArticol"));
    dsArticol->setSql(QStringLiteral(R"(select * from articol where articol = :articol)"));
    dsArticol->setReadOnly(true);
    // A negative index means the grid has no such column, and then no handler is attached.
    const int c = grid()->columnOfField(QStringLiteral("articol"));
    if (c >= 0)
        grid()->column(c).onEllipsis = [this] { grid()->guarded([this] { alegeArticol(); }); };
}

void TfrmArticolPartener_articol::alegeArticol()
{
    const auto rand = choose(QStringLiteral("TfrmArticol"));
    // A cancelled choice returns before edit(), so the row is left as it was and out of edit mode.
    if (!rand)
        return;
    db::Dataset* ds = dataset();
    ds->edit();
    ds->setValue(QStringLiteral("articol"), valoareDin(*rand, QStringLiteral("articol")));
    // Pairs of source and target names: only curs_de_schimb is renamed, so a chosen rate of 4.97
    // lands in curs.
    const std::pair<const char*, const char*> dacaExista[] = {{"moneda", "moneda"},
                                                              {"curs_de_schimb", "curs"},
                                                              {"data_pret", "data_pret"},
                                                              {"cod_ean", "cod_ean"},
                                                              {"cod_bare", "cod_bare"}};
    for (const auto& [sursa, tinta] : dacaExista) {
        const QVariant v = valoareDin(*rand, QLatin1String(sursa));
        // Missing, null and empty values are skipped, leaving what the row already holds; a zero
        // still passes, since its text is "0".
        if (v.isValid() && !v.isNull() && !v.toString().isEmpty())
            ds->setValue(QLatin1String(tinta), v);
    }
    ds->setValue(QStringLiteral("emitent"), core::gEmitent);
}

} // namespace yrk::nomenclatures::articol
