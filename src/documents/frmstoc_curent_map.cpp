/*
 * Offers the warehouse stock picker of TfrmStocCurentMAP with a query that keeps lots and expiry
 * dates apart. The constructor replaces the parent's SQL and grid columns, while opening and the
 * rest of the behaviour stay with the parent. At showing, a setting in config_yrk decides whether
 * the purchase price can be seen, and a filter left in the grid takes precedence over the parent's
 * initial one.
 */
#include "frmstoc_curent_map.h"

#include "core/dmyrk.h"
#include "platform/db/connection.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"

namespace yrk::documents {

namespace {

// The stock of the warehouses by article, accounts, price, lot and expiry
// date; the lot and its expiry date are those of the lot's entering line,
// the supplier, discount and order those of one of the lots so grouped.
const char* const kStocPeLot = R"(
select v.articol, articol.conts_cump, articol.conta_cump, articol_lang.articol_lang, sum(v.cant_sold) as cant_sold,
       v.magazie_sursa, v.pret, articol.isbn_carte, articol.an_aparitie_carte, articol.um, articol.proc_tva,
       articol.conts_chelt, articol.conta_chelt, articol.cod_bare, articol.cod_ean, articol.locatie_linie,
       articol.grupa_articol, articol.producator, max(doc.partener) as partener, articol.cod_art,
       articol.pret_amanunt, articol.pret_vanz_lei, max(sursa.proc_discont_emitent) as rabat,
       articol.gr_chelt_ven_postc, articol.categorie, sursa.lot, sursa.data_expirare, max(sursa.com_int) as com_int
  from view_stoc_curent_map v
  left join articol on articol.articol = v.articol
  left join articol_lang on articol_lang.articol = v.articol and articol_lang.lang = :pLang
  left join doc on doc.data_doc = v.data_doc_initial and doc.tip_doc = v.tip_doc_initial
                and doc.nr_doc = v.nr_doc_initial
  left join doc_poz sursa on sursa.data_doc = v.data_doc_initial and sursa.tip_doc = v.tip_doc_initial
                         and sursa.nr_doc = v.nr_doc_initial and sursa.scv = v.scv_initial
 where v.magazie_sursa = :magazie
    or v.magazie_sursa in (select magazie from magazie where magazie_sup = :magazie1)
    or v.magazie_sursa = :magazie2
 group by v.magazie_sursa, v.articol, articol.conts_cump, articol.conta_cump, v.pret, sursa.lot, sursa.data_expirare,
          articol_lang.articol_lang, articol.isbn_carte, articol.an_aparitie_carte, articol.um, articol.proc_tva,
          articol.conts_chelt, articol.conta_chelt, articol.cod_bare, articol.cod_ean, articol.locatie_linie,
          articol.grupa_articol, articol.producator, articol.cod_art, articol.pret_amanunt, articol.pret_vanz_lei,
          articol.gr_chelt_ven_postc, articol.categorie
 order by v.articol, v.magazie_sursa, v.pret, sursa.lot nulls first, sursa.data_expirare nulls first
)";

} // namespace

TfrmStoc_curent_map::TfrmStoc_curent_map(QWidget* parent) : TfrmStocCurentMAP(parent)
{
    setObjectName(QStringLiteral("frmStoc_curent_map"));
    // Lot and expiry date are part of the grouping: 5 and 3 pieces of one article at the same
    // warehouse, price, lot and date make one row of 8, while a different expiry date makes a
    // second row. The query expects pLang, magazie, magazie1 and magazie2, which are not bound
    // here, so they must have values before the dataset opens.
    dsview_stoc_curent_map->setSql(QString::fromUtf8(kStocPeLot));
    // Each field name must match a result column of the query above, aliases included, such as
    // "rabat" for the largest discount in the group. The query also returns proc_tva, which has no
    // column here but remains readable from the dataset.
    grid->setColumns({grid::column("cod_art", "Cod"),
                      grid::column("articol", "Articol"),
                      grid::column("cant_sold", "Cant"),
                      grid::column("magazie_sursa", "Magazie"),
                      grid::column("pret_amanunt", "PretAmanunt"),
                      grid::column("pret_vanz_lei", "PretVanzLei"),
                      grid::column("isbn_carte", "ISBN"),
                      grid::column("categorie", "ObsDistributie"),
                      grid::column("cod_ean", "CodEAN"),
                      grid::column("an_aparitie_carte", "An"),
                      grid::column("rabat", "Rabat"),
                      grid::column("grupa_articol", "GrupaArticol"),
                      grid::column("producator", "Producator"),
                      grid::column("partener", "Furnizor"),
                      grid::column("pret", "Pret"),
                      grid::column("lot", "Lot"),
                      grid::column("data_expirare", "DataExpirare"),
                      grid::column("um", "UM"),
                      grid::column("locatie_linie", "Locatie"),
                      grid::column("cod_bare", "CodBare"),
                      grid::column("gr_chelt_ven_postc", "GrCheltVenPostc"),
                      grid::column("conts_chelt", "ContsChelt"),
                      grid::column("conta_chelt", "ContaChelt"),
                      grid::column("articol_lang", "ArticolLang"),
                      grid::column("conts_cump", "ContsCump"),
                      grid::column("conta_cump", "ContaCump"),
                      grid::column("com_int", "com_int")});
}

void TfrmStoc_curent_map::formShow()
{
    // The parent's showing comes first, so the visibility set at the end of this method is the one
    // that remains.
    TfrmStocCurentMAP::formShow();
    // The purchase price is shown only where the installation asks for it.
    const bool pret = core::dmYRK && core::dmYRK->pgConn
                      && core::dmYRK->pgConn
                             ->scalar(QStringLiteral("select coalesce(bool_or(da_nu_pret_stoc_curent), false) "
                                                     "from config_yrk"))
                             .toBool();
    // One true row in config_yrk is enough to show the price. An empty table or only null values
    // give false through coalesce, and so does a missing data module or connection. Hiding affects
    // the grid column only; pret is still fetched and still separates the groups.
    grid->setColumnVisibleByField(QStringLiteral("pret"), pret);
}

// A filter the user set stays for the next showing.
void TfrmStoc_curent_map::filtruInitial()
{
    // Only an empty filter gets the parent's initial one. Otherwise the existing filter is kept
    // and switched on, since its text can still be there while the filter is inactive.
    if (grid->filter().isEmpty())
        TfrmStocCurentMAP::filtruInitial();
    else
        grid->setFilterActive(true);
}

} // namespace yrk::documents
