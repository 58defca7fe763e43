// The partners' codes and prices of articles: the supplier price list of the
// menu, and the picker of one partner's articles used by the documents.

#include "core/dmyrk.h"
#include "core/globals.h"
#include "nomenclatures/articol/formasatelit.h"
#include "nomenclatures/articol/registerforms.h"
#include "nomenclatures/nomenclatureform.h"
#include "platform/db/dataset.h"
#include "platform/grid/datagrid.h"

namespace yrk::nomenclatures::articol {

namespace {

NomenclatureSpec specPreturiFurnizor()
{
    NomenclatureSpec s;
    s.className = QStringLiteral("TfrmPreturi_Furnizor");
    s.caption = QStringLiteral("Preturi la furnizori");
    s.datasetName = QStringLiteral("dsPartener_articol");
    s.sql = QStringLiteral(
        R"(select * from partener_articol where pret_la_furnizor is not null order by partener, articol)");
    s.updateTable = QStringLiteral("partener_articol");
    s.keyFields = {QStringLiteral("partener"), QStringLiteral("articol")};
    s.columns = {col("partener"),         col("articol"),       col("cod_art_la_furnizor"),
                 col("pret_la_furnizor"), col("pret_la_furnizor_lei"), col("um_la_furnizor"),
                 col("coef_um_coresp_furn"), col("moneda"),     col("curs"),
                 col("emitent"),          col("data_pret")};
    s.inactiveFilter = InactiveFilter::None;
    s.guard = CloseGuard::State;
    s.exportButtons = true;
    s.exportCaption = QStringLiteral("E&xportGrid");
    s.openCaption = QStringLiteral("&Deschide");
    s.lookups = {lookup("partener", "TfrmPartener"),
                 lookup("articol", "TfrmArticol"),
                 Lookup{{QStringLiteral("um_la_furnizor")},
                        QStringLiteral("TfrmUm"),
                        {{QStringLiteral("um"), QStringLiteral("um_la_furnizor")}},
                        {},
                        {}},
                 lookup("moneda", "TfrmMoneda")};
    return s;
}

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

// One partner's articles, for the documents that take an article with the
// partner's price. Callers set the partner, show it and read the current
// row; the article's own columns come from dsArticol, which callers open.
class TfrmArticolPartener_articol : public NomenclatureForm {
public:
    TfrmArticolPartener_articol()
        : NomenclatureForm(specArticolPartenerArticol())
    {
        dsArticol = new db::Dataset(dataset()->connection(), this);
        dsArticol->setObjectName(QStringLiteral("dsArticol"));
        dsArticol->setSql(QStringLiteral(R"(select * from articol where articol = :articol)"));
        dsArticol->setReadOnly(true);
        const int c = grid()->columnOfField(QStringLiteral("articol"));
        if (c >= 0)
            grid()->column(c).onEllipsis = [this] { grid()->guarded([this] { alegeArticol(); }); };
    }

    db::Dataset* dsArticol = nullptr; // owned

private:
    // The article always; its currency, rate, price date and codes only where
    // it has them.
    void alegeArticol()
    {
        const auto rand = choose(QStringLiteral("TfrmArticol"));
        if (!rand)
            return;
        db::Dataset* ds = dataset();
        ds->edit();
        ds->setValue(QStringLiteral("articol"), valoareDin(*rand, QStringLiteral("articol")));
        const std::pair<const char*, const char*> dacaExista[] = {
            {"moneda", "moneda"}, {"curs_de_schimb", "curs"}, {"data_pret", "data_pret"},
            {"cod_ean", "cod_ean"}, {"cod_bare", "cod_bare"}};
        for (const auto& [sursa, tinta] : dacaExista) {
            const QVariant v = valoareDin(*rand, QLatin1String(sursa));
            if (v.isValid() && !v.isNull() && !v.toString().isEmpty())
                ds->setValue(QLatin1String(tinta), v);
        }
        ds->setValue(QStringLiteral("emitent"), core::gEmitent);
    }
};

} // namespace

void registerPreturiForms()
{
    registerNomenclature(specPreturiFurnizor());
    ui::registerFormClass<TfrmArticolPartener_articol>(QStringLiteral("TfrmArticolPartener_articol"));
}

} // namespace yrk::nomenclatures::articol
