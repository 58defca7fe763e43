// The supplier price list of the menu: every partner price of an article
// that has a price at the supplier.

#include "core/dmyrk.h"
#include "nomenclatures/articol/frmarticolpartener_articol.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/nomenclatureform.h"

namespace yrk::nomenclatures::articol {

namespace {

// Describes the list across all articles; it reads the same table as TfrmArticolPretLaFurn, which
// narrows it to one article.
NomenclatureSpec specPreturiFurnizor()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmPreturi_Furnizor");
    s.caption = QStringLiteral("Preturi la furnizori");
    s.datasetName = QStringLiteral("dsPartener_articol");
    // The condition is applied by the query, so a row whose pret_la_furnizor is emptied here drops
    // out at the next reading.
    s.sql = QStringLiteral(
        R"(select * from partener_articol where pret_la_furnizor is not null order by partener, articol)");
    s.updateTable = QStringLiteral("partener_articol");
    // A price row is identified by supplier and article together; neither is unique alone.
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("articol")};
    s.columns = {col("partener"),
                 col("articol"),
                 col("cod_art_la_furnizor"),
                 col("pret_la_furnizor"),
                 col("pret_la_furnizor_lei"),
                 col("um_la_furnizor"),
                 col("coef_um_coresp_furn"),
                 col("moneda"),
                 col("curs"),
                 col("emitent"),
                 col("data_pret")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    // The unit lookup is written out in full because the picked column um goes into a column with
    // another name, um_la_furnizor.
    s.lookups = {lookup("partener", "TfrmPartener"), lookup("articol", "TfrmArticol"),
                 Lookup{{QStringLiteral("um_la_furnizor")},
                        QStringLiteral("TfrmUm"),
                        {{QStringLiteral("um"), QStringLiteral("um_la_furnizor")}},
                        {},
                        {}},
                 lookup("moneda", "TfrmMoneda")};
    return s;
}

} // namespace

// The price list is fully described by its spec, while TfrmArticolPartener_articol has a class of
// its own and is registered through it.
void registerPreturiForms()
{
    registerNomenclature(specPreturiFurnizor());
    ui::registerFormClass<TfrmArticolPartener_articol>(QStringLiteral("TfrmArticolPartener_articol"));
}

} // namespace yrk::nomenclatures::articol
