/*
 * Builds the period stock balance valued at purchase and at retail prices, as a list form with a
 * single code. describe() puts together two queries over the same balance view: a detailed one by
 * article for the printed layout and a summed one for the workbook. The constructor passes that
 * description to the list-form base, then adjusts the caption and the behaviour after OK.
 */
#include "suite_lists/stock/frmliststoc_miscari_pi_pa.h"

#include "suite_lists/stock/stocklists.h"

#include <QCheckBox>

namespace yrk::suite_lists {

namespace {

using listbase::Builder;
using listbase::ExportKind;
using listbase::ListCode;
using listbase::ListSql;
using listbase::WhereKind;

// Used both as the code's dataset and as the key of its connection, so the two can't drift apart.
const QString kBalance = QStringLiteral("dsview_stoc_la_data_balanta_ampuc");

// The balance with the retail values and the partner of each warehouse's
// work point (none: empty partner columns).
const QString kPrintSelect = QStringLiteral(
    R"(select view_stoc_la_data_balanta_ampuc.*, cast(pret as numeric(18,6)) as pret1, cast(cant_sold_init as numeric(18,2)) as init1, cast(cant_i as numeric(18,2)) as i1, cast(cant_e as numeric(18,2)) as e1, cast(cant_sold_final as numeric(18,2)) as final1, cast(cant_sold_init*pret_amanunt as numeric(18,2)) as val_init_amanunt, cast(cant_i*pret_amanunt as numeric(18,2)) as val_i_amanunt, cast(cant_e*pret_amanunt as numeric(18,2)) as val_e_amanunt, cast(cant_sold_final*pret_amanunt as numeric(18,2)) as val_final_amanunt, coalesce(cod_art,articol) as cod, den_magazie, partener, partener_punct_lucru from view_stoc_la_data_balanta_ampuc join (select magazie,den_magazie from magazie) as a on magazie_sursa = magazie left join (select partener, partener_punct_lucru, magazie_pl from partener_punct_lucru) as b on magazie_sursa = magazie_pl )");
const QString kPrintOrder = QStringLiteral(R"(order by partener, partener_punct_lucru, magazie_sursa, articol )");
// Articles collapse into one row per account pair and warehouse: final values of 100 and 50 under
// the same three keys give 150.
const QString kExportSelect = QStringLiteral(
    R"(select conts_stoc, conta_stoc, magazie_sursa, sum(valoare_sold_init) as val_sold_init, sum(valoare_stoc_i) as val_intr, sum(valoare_stoc_e) as val_ies, sum(valoare_stoc_final) as val_sold_fin from view_stoc_la_data_balanta_ampuc )");
// Each plain column of the select must stay in this group by, or the query is rejected.
const QString kExportOrder =
    QStringLiteral(R"(group by conts_stoc, conta_stoc, magazie_sursa order by conts_stoc, conta_stoc,magazie_sursa )");

} // namespace

listbase::ListFormDescription TfrmListStoc_Miscari_PI_PA::describe()
{
    listbase::ListFormDescription d = stockPeriodDescription("TfrmListStoc_Miscari_PI_PA", "frmListStoc_Miscari_PI_PA",
                                                             "Balanta stocurilor la pret de achizitie si cu amanuntul");
    d.project = QStringLiteral("Rv_LStocBalVerPI_PA");
    d.groups = false;
    d.connections.insert(kBalance, QStringLiteral("RvDSCview_stoc_la_data_balanta_ampuc"));
    ListCode c;
    c.codes = {QStringLiteral("LBalMagPI_PA")};
    c.dataset = kBalance;
    // Retail values are multiplied before rounding: a quantity of 2.344 at 10 prints as 2.34 but
    // is valued 23.44, not 23.40.
    c.normal = ListSql{kPrintSelect, kPrintOrder, {}, {}};
    c.where = WhereKind::Fixed;
    // Matches every row, and leaves a where clause that further "and" conditions can extend.
    c.fixedWhere = QStringLiteral("where true  ");
    c.builder = Builder::PartnerArticle;
    c.layout = QStringLiteral("LBalMagPI_PA");
    c.exportKind = ExportKind::Own;
    c.exportSql = ListSql{kExportSelect, kExportOrder, {}, {}};
    c.exportWhere = WhereKind::Fixed;
    // The summary has no partner detail: the workbook is written without a
    // chooser, for the period alone.
    c.exportBuilder = Builder::Period;
    d.codes = {c};
    return d;
}

TfrmListStoc_Miscari_PI_PA::TfrmListStoc_Miscari_PI_PA(QWidget* parent) : listbase::TListForm(describe(), parent)
{
    // The base constructor has already run, so the box exists here.
    chp->setText(QStringLiteral("Filtru partener"));
    // The form stays open beside the catalogue after OK.
    keepOpenAfterOk(this);
}

} // namespace yrk::suite_lists
