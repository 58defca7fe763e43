/*
 * Opens a read-only list of stock on hand and hands back the row the user confirms. The caller
 * sets vMagSursa and vMagDest before showing, because formShow binds them as query parameters
 * before it opens the data. The list is the master of a second, one-figure query, which follows
 * the current article and is written into a text field when its dataset resets. Ok copies the
 * current row into m_chosen, which survives the closing of the datasets and is emptied at the next
 * showing.
 */
#include "frmstoccurentmap.h"

#include "core/dmyrk.h"
#include "core/errorreport.h"
#include "core/globals.h"
#include "core/traducere.h"
#include "platform/grid/columntraits.h"
#include "platform/grid/datagrid.h"
#include "platform/grid/formatfloat.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yrk::documents {

using db::Dataset;
using db::ParamType;

namespace {

// The quantity is summed per distinct combination of the other columns, so supplier and discount
// split a row as well as warehouse, article and price. Lots of 3 and 4 at one price make one row
// of 7 when supplier and discount agree, and two rows when the discounts are 5 and 10. A column
// added to the select must go into the group by too, and may split rows further. The left joins
// keep stock whose article, translation or entry document is not found, with nulls in those
// columns.
const char* const kStoc = R"(
select v.articol, articol.conts_cump, articol.conta_cump, articol_lang.articol_lang, sum(v.cant_sold) as cant_sold,
       v.magazie_sursa, v.pret, articol.isbn_carte, articol.an_aparitie_carte, articol.um, articol.proc_tva,
       articol.conts_chelt, articol.conta_chelt, articol.conts_venit, articol.conta_venit, articol.cod_bare,
       articol.locatie_linie, articol.grupa_articol, articol.producator, doc.partener, articol.cod_art,
       articol.pret_amanunt, articol.pret_vanz_lei, sursa.proc_discont_emitent as rabat,
       articol.gr_chelt_ven_postc, articol.categorie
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
 group by v.magazie_sursa, v.articol, articol.conts_cump, articol.conta_cump, v.pret, articol_lang.articol_lang,
          articol.isbn_carte, articol.an_aparitie_carte, articol.um, articol.proc_tva, articol.conts_chelt,
          articol.conta_chelt, articol.conts_venit, articol.conta_venit, articol.cod_bare, articol.locatie_linie,
          articol.grupa_articol, articol.producator, doc.partener, articol.cod_art, articol.pret_amanunt,
          articol.pret_vanz_lei, sursa.proc_discont_emitent, articol.gr_chelt_ven_postc, articol.categorie
 order by v.articol
)";

// What of the article is in the source warehouse and what is held in
// custody for it.
const char* const kCustodie = R"(
select articol, sum(cant_sold) as cant_sold
  from (select articol, cant_sold from view_stoc_curent_map where magazie_sursa = :magazie and articol = :articol
        union all
        select articol, cant_sold from view_stoc_curent_map_0 where magazie_sursa = :magazie1 and articol = :articol) s
 group by articol
)";

} // namespace

TfrmStocCurentMAP::TfrmStocCurentMAP(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("frmStocCurentMAP"));
    setWindowTitle(QStringLiteral("Stoc curent"));
    db::Connection* conn = core::dmYRK ? core::dmYRK->pgConn : nullptr;
    dsview_stoc_curent_map = new Dataset(conn, this);
    dsview_stoc_curent_map->setObjectName(QStringLiteral("dsview_stoc_curent_map"));
    dsview_stoc_curent_map->setSql(QString::fromUtf8(kStoc));
    dsview_stoc_curent_map->setReadOnly(true);
    dsview_stoc_curent_map_pl = new Dataset(conn, this);
    dsview_stoc_curent_map_pl->setObjectName(QStringLiteral("dsview_stoc_curent_map_pl"));
    // The query joins its halves with union all, so equal quantities are both counted: 5 in stock
    // and 5 in custody give 10, where a plain union would drop one and give 5.
    dsview_stoc_curent_map_pl->setSql(QString::fromUtf8(kCustodie));
    dsview_stoc_curent_map_pl->setReadOnly(true);
    // The custody stock follows the article the list stands on.
    dsview_stoc_curent_map_pl->setMaster(dsview_stoc_curent_map,
                                         {{QStringLiteral("articol"), QStringLiteral("articol")}});
    dsview_stoc_curent_map_pl->setParam(QStringLiteral("articol"), QVariant(), ParamType::Text);

    grid = new grid::DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dsview_stoc_curent_map);
    grid::GridDescription d;
    // The columns only decide what is seen: currentRow reads the dataset's fields, so conta_venit,
    // hidden here, is still in the chosen row.
    d.columns = {grid::column("cod_art", "Cod"),
                 grid::column("articol", "Articol"),
                 grid::column("cant_sold", "Cant"),
                 grid::column("pret_vanz_lei", "PretVanzLei"),
                 grid::column("magazie_sursa", "Magazie"),
                 grid::column("pret_amanunt", "PretAm"),
                 grid::column("isbn_carte", "ISBN"),
                 grid::column("categorie", "ObsDistributie"),
                 grid::column("an_aparitie_carte", "An"),
                 grid::column("rabat", "Rabat"),
                 grid::column("grupa_articol", "GrupaArticol"),
                 grid::column("producator", "Producator"),
                 grid::column("partener", "Furnizor"),
                 grid::column("um", "UM"),
                 grid::column("locatie_linie", "Locatie"),
                 grid::column("cod_bare", "CodBare"),
                 grid::column("pret", "Pret"),
                 grid::column("gr_chelt_ven_postc", "GrCheltVenPostc"),
                 grid::column("proc_tva", "proc_tva"),
                 grid::column("conts_venit", "conts_venit"),
                 grid::column("conta_venit", "conta_venit", {.visible = false}),
                 grid::column("conts_chelt", "ContsChelt"),
                 grid::column("conta_chelt", "ContaChelt"),
                 grid::column("articol_lang", "ArticolLang"),
                 grid::column("conts_cump", "ContsCump"),
                 grid::column("conta_cump", "ContaCump")};
    d.options.editable = false;
    d.options.appendAllowed = false;
    d.options.deleteAllowed = false;
    d.options.filterRow = true;
    grid->setup(d);

    StocInCustodie = new QLineEdit(this);
    StocInCustodie->setObjectName(QStringLiteral("StocInCustodie"));
    StocInCustodie->setReadOnly(true);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // If committing the typed filter fails, the form stays open and nothing is chosen. With no
    // current row Ok still closes the form, and the chosen row is then an empty map.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // a filter still being typed leads to the row the list shows
        if (!core::runReported([this] { commitTyping(); }))
            return;
        m_chosen = currentRow();
        setModalResult(ui::ModalResult::Ok);
    });
    connect(dsview_stoc_curent_map_pl, &Dataset::reset, this, [this] { showCustodie(); });

    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Stoc in custodie"), StocInCustodie);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grid, 1);
    l->addLayout(f);
    l->addWidget(btnOk, 0, Qt::AlignRight);
    resize(1000, 600);
}

// Reruns both queries at every showing, as the warehouses may have changed. The detail is closed
// first, so that it does not follow the master while that is reopened, and opened last, when the
// filter has settled the current article.
void TfrmStocCurentMAP::formShow()
{
    m_chosen.clear();
    dsview_stoc_curent_map_pl->close();
    dsview_stoc_curent_map->close();
    dsview_stoc_curent_map->setParam(QStringLiteral("pLang"), core::gLimbaEmitent, ParamType::Text);
    dsview_stoc_curent_map->setParam(QStringLiteral("magazie"), vMagSursa, ParamType::Text);
    dsview_stoc_curent_map->setParam(QStringLiteral("magazie1"), vMagSursa, ParamType::Text);
    dsview_stoc_curent_map->setParam(QStringLiteral("magazie2"), vMagDest, ParamType::Text);
    dsview_stoc_curent_map->open();
    filtruInitial();
    dsview_stoc_curent_map_pl->setParam(QStringLiteral("magazie"), vMagSursa, ParamType::Text);
    dsview_stoc_curent_map_pl->setParam(QStringLiteral("magazie1"), vMagSursa, ParamType::Text);
    // With no row there is no article to ask about, so the detail stays closed.
    if (dsview_stoc_curent_map->currentRow() >= 0)
        dsview_stoc_curent_map_pl->open();
    showCustodie();
}

// The list first shows the source warehouse itself; the user may widen it.
void TfrmStocCurentMAP::filtruInitial()
{
    // Conditions from an earlier showing go first; with the one for warehouse A still there,
    // asking for B as well could leave the list empty.
    grid->clearFilter();
    grid->addFilterCondition(QStringLiteral("magazie_sursa"), grid::FilterOperator::Equal, vMagSursa);
    grid->setFilterActive(true);
}

void TfrmStocCurentMAP::showCustodie()
{
    // Both halves read the source warehouse: its own stock and what is held
    // in custody for it (the parameters the showing set).
    const Dataset& c = *dsview_stoc_curent_map_pl;
    // Cleared first, so an article without a result shows a blank and not the previous article's
    // figure. The format allows up to four decimals and drops trailing zeros, so a quantity of
    // 12.50 shows one decimal.
    StocInCustodie->clear();
    if (c.isOpen() && !c.isEmpty())
        StocInCustodie->setText(
            grid::formatFloat(QStringLiteral("#,##0.####"), c.value(QStringLiteral("cant_sold")).toDouble()));
}

// Copies the fields of the current row by name, independent of the dataset from then on. The map
// is empty when the list is closed or has no current row.
QVariantMap TfrmStocCurentMAP::currentRow() const
{
    QVariantMap row;
    if (!dsview_stoc_curent_map->isOpen() || dsview_stoc_curent_map->currentRow() < 0)
        return row;
    for (const QString& f : dsview_stoc_curent_map->fieldNames())
        row.insert(f, dsview_stoc_curent_map->value(f));
    return row;
}

// The detail closes before its master, the reverse of the opening. m_chosen is left alone, so the
// caller can still read it afterwards.
void TfrmStocCurentMAP::formClose()
{
    dsview_stoc_curent_map_pl->close();
    dsview_stoc_curent_map->close();
}

void TfrmStocCurentMAP::formActivate()
{
    core::traducereLaActivare(this);
}

} // namespace yrk::documents
