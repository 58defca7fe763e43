#include "reports/exportexcel_fixed_assets.h"

namespace yrk::reports {

namespace {

ExportExcelSpec fixedAssetMember(const char* className, const char* sql)
{
    ExportExcelSpec s;
    s.className = QString::fromLatin1(className);
    s.pattern = PeriodPattern::A;
    s.show = ShowRule::LT;
    s.gridConnection = false;
    s.sql = QString::fromLatin1(sql);
    return s;
}

} // namespace

void addFixedAssetMembers(QList<ExportExcelSpec>& l)
{
    // The balance of the assets whose account begins with the prefix, with
    // the differences between the booked and the linear depreciation. An
    // asset without an account is listed when the prefix is left empty.
    ExportExcelSpec bal = fixedAssetMember("TfrmExportBalMiFix_Cont", R"(select b.*,
       cast(b.sum_val_amortiz_inc_per - b.sum_val_amortiz_liniara_inc_per as numeric(18,2)) as dif_sold_initial,
       cast(b.sum_val_amortiz_per - b.sum_val_amortiz_liniara_per as numeric(18,2)) as dif_val_amortiz,
       cast(b.val_amo_ies_in_per - b.val_amo_liniara_ies_in_per as numeric(18,2)) as dif_val_amortiz_ies,
       cast(b.val_amo_sf_per - b.val_amo_liniara_sf_per as numeric(18,2)) as dif_val_amo_sf_per
  from view_mifix_amo_bal b
 where coalesce(b.conts_db_mif, '') ilike :pContS
 order by b.conts_db_mif, b.conta_db_mif, b.gr_mif, b.nr_inv)");
    bal.accountPrefix = true;
    bal.closeOnCreate = true;
    bal.sums = {"sold_initial_inc_per", "val_intrari_in_per",  "val_iesire_per",
                "sum_sold_final",       "sum_val_amortiz_per", "val_amo_sf_per",
                "val_ramasa_sf_per",    "dif_val_amortiz",     "dif_val_amo_sf_per"};
    l << bal;

    // The inventory by place of work: the months depreciated by the period's
    // end and the months left (a month counts 30.5 days), with the
    // classification code's name.
    ExportExcelSpec inventar = fixedAssetMember(
        "TfrmExportInventarMiFix_LM",
        R"(select a.cod_locm, a.den_locm, a.nr_inv, a.den_mif, a.gr_mif, a.cod_clas, c.den_cod_clas, a.respons_mif,
       a.data_punere_funct, a.dn_in_luni, a.data_sf_amortizare,
       case when a.data_sf_amortizare > a.data_sf then cast((a.data_sf - a.data_punere_funct)/30.5 as numeric(18,0))
            else a.dn_in_luni end as luni_amo,
       case when a.data_sf_amortizare > a.data_sf then cast(a.dn_in_luni - (a.data_sf - a.data_punere_funct)/30.5 as numeric(18,0))
            else 0 end as luni_amo_ramase,
       a.val_inventar_sold, a.val_amortizare_sold, a.rest_amortiz_sold
  from view_mifix_amo a
  left join cod_clas c on c.cod_clas = a.cod_clas
 order by a.cod_locm, a.nr_inv)");
    inventar.closeOnClose = true;
    inventar.sums = {"val_inventar_sold", "val_amortizare_sold", "rest_amortiz_sold"};
    inventar.groupBy = {"cod_locm"};
    l << inventar;
}

} // namespace yrk::reports
