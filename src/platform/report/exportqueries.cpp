/*
 * Holds the SQL text of the Excel exports and hands it out by the class name of the export form.
 * Most statements are fixed text in a table; two are produced by restCentralizat, which puts a
 * condition into a shared statement. exportQuery only looks the text up: running it and binding
 * its parameters is left to the caller. The SQL relies on PostgreSQL features such as ilike,
 * lateral joins and :: casts.
 */
#include "platform/report/exportqueries.h"

#include <QHash>
#include <utility>

namespace yrk::reports {

// Lists the documents one by one, where restCentralizat adds them up. The condition goes into the
// SQL as it stands, so it must be a complete boolean expression written by the program, not a
// value typed by a user. Since "and" binds tighter than "or", a condition with "or" needs its own
// parentheses, or the test on rest_mon_com would apply to its last part only. Rows whose
// rest_mon_com is zero or null drop out.
QString restDocumente(const QString& which)
{
    return QStringLiteral(
               R"(select v.* from view_doc_com_rest v where %1 and v.rest_mon_com <> 0 order by v.moneda, v.conts_doc, v.conta_doc, v.partener, v.data_doc, v.tip_doc, v.nr_doc)")
        .arg(which);
}

// One row per currency, account pair and partner, under the same rules for the condition. The
// currency is part of the grouping, so amounts in different currencies are not added together.
// Here nr_doc is a count, not a document number: two documents with 100 and 50 left give nr_doc 2
// and rest_mon_com 150.00. The two dates are the latest in the group.
QString restCentralizat(const QString& which)
{
    return QStringLiteral(
               R"(select v.moneda, v.conts_doc, v.conta_doc, v.partener, count(*) as nr_doc, sum(v.val_mon)::numeric(18,2) as val_mon, sum(v.rest_mon_com)::numeric(18,2) as rest_mon_com, max(v.data_sf) as data_sf, max(v.data_sf_f) as data_sf_f from view_doc_com_rest v where %1 and v.rest_mon_com <> 0 group by v.moneda, v.conts_doc, v.conta_doc, v.partener order by v.moneda, v.conts_doc, v.conta_doc, v.partener)")
        .arg(which);
}

namespace {

// The table is built on the first call and shared by later ones; C++ guarantees that the
// initialisation of a local static runs once, even with several threads. Callers get a const
// reference and can only read it.
const QHash<QString, QString>& queries()
{
    static const QHash<QString, QString> table =
        [] {
            // A statement with :pContS needs that parameter bound before it runs. It is compared
            // with ilike, so it is a pattern without regard to case: "401%" takes each conts that
            // starts with 401, and "%" takes all that are not null. The statements without it
            // accept no parameter. Where "group by 1, 2" is used, the numbers mean the first two
            // selected columns, so moving those columns changes the grouping.
            QHash<QString, QString> t;
            // Balances are netted onto one side: debits of 100 + 50 against credits of 30 + 40
            // give 80 in sold_db_prec_lei and 0 in sold_cr_prec_lei. The columns ending in _conts
            // repeat on each row of the same conts, so they must not be summed. The grouped
            // balance nets after summing, so opposite balances within a group cancel out. In the
            // margin export, proc_adaos is null when the stock value is zero, and 50 over 200
            // gives 25.00; its _cumulat columns are running totals in partner order, so 100 then
            // 50 shows 100 and 150.
            const std::pair<const char*, const char*>
                fixed[] =
                    {
                        {"TfrmExportExcelBalA",
                         R"(with p as (select * from view_contab_bal_prezentare where nivel in (1, 3)) select a.conts, s.den_conts, a.conta, a.den_conta, a.moneda, a.sold_db_init_lei, a.sold_cr_init_lei, round(greatest(a.sold_db_init_lei + a.total_rulaj_db_ant_lei - a.sold_cr_init_lei - a.total_rulaj_cr_ant_lei, 0)::numeric, 2)::double precision as sold_db_prec_lei, round(greatest(a.sold_cr_init_lei + a.total_rulaj_cr_ant_lei - a.sold_db_init_lei - a.total_rulaj_db_ant_lei, 0)::numeric, 2)::double precision as sold_cr_prec_lei, a.total_rulaj_db_ant_lei, a.total_rulaj_cr_ant_lei, a.rulaj_db_lei, a.rulaj_cr_lei, a.total_rulaj_db_lei, a.total_rulaj_cr_lei, a.total_sume_db_lei, a.total_sume_cr_lei, a.sold_db_lei, a.sold_cr_lei, s.sold_db_init_lei as sold_db_init_lei_conts, s.sold_cr_init_lei as sold_cr_init_lei_conts, s.sold_db_lei as sold_db_lei_conts, s.sold_cr_lei as sold_cr_lei_conts, a.data_incep_bal, a.data_sf from p a left join p s on s.nivel = 3 and s.conts = a.conts where a.nivel = 1 and a.conts ilike :pContS order by a.conts, a.conta)"},
                        {"TfrmExportExcelViewContabBalAnTotaluriSCT",
                         R"(select * from view_contab_balanta_analitica_totaluri_s_c_t where conts ilike :pContS order by conts, conta)"},
                        {"TfrmExportExcelViewContabBalAnCumulatGrup",
                         R"(select g.conts, max(s.den_conts) as den_conts, g.conta, max(gc.den_conta) as den_conta, count(*) as nr_conturi, sum(b.sold_db_init_lei) as sold_db_init_lei, sum(b.sold_cr_init_lei) as sold_cr_init_lei, sum(b.rulaj_db_lei) as rulaj_db_lei, sum(b.rulaj_cr_lei) as rulaj_cr_lei, sum(b.total_rulaj_db_ant_lei) as total_rulaj_db_ant_lei, sum(b.total_rulaj_cr_ant_lei) as total_rulaj_cr_ant_lei, sum(b.total_rulaj_db_lei) as total_rulaj_db_lei, sum(b.total_rulaj_cr_lei) as total_rulaj_cr_lei, sum(b.total_sume_db_lei) as total_sume_db_lei, sum(b.total_sume_cr_lei) as total_sume_cr_lei, round(greatest(sum(b.total_sume_db_lei) - sum(b.total_sume_cr_lei), 0)::numeric, 2)::double precision as sold_db_lei, round(greatest(sum(b.total_sume_cr_lei) - sum(b.total_sume_db_lei), 0)::numeric, 2)::double precision as sold_cr_lei from view_contab_bal_balanta_a_listare b left join conta c on c.conts = b.conts and c.conta = b.conta cross join lateral (select coalesce(c.conts_grup, b.conts)::varchar(7) as conts, coalesce(c.conta_grup, c.conts_grup, b.conta)::varchar(25) as conta) g left join conta gc on gc.conts = g.conts and gc.conta = g.conta left join conts s on s.conts = g.conts where g.conts ilike :pContS group by g.conts, g.conta order by g.conts, g.conta)"},
                        {"TfrmExportExcelStocCurent",
                         R"(select v.magazie_sursa, m.den_magazie, v.eu_punct_lucru, v.conts_db, v.conta_db, v.per_vechime, v.articol, v.cod_art, v.um, v.cant_sold, v.valoare_sold, v.data_sf from view_stoc_la_data_per_vechime_mag_cont v left join magazie m on m.magazie = v.magazie_sursa order by v.magazie_sursa, v.conts_db, v.conta_db, v.per_vechime, v.articol, v.um, v.cod_art, v.eu_punct_lucru)"},
                        {"TfrmExportExcelConsumMateriale", R"(select extract(year from v.data_doc)::integer as an, extract(month from v.data_doc)::integer as luna, v.magazie_sursa, v.den_magazie, v.com_int, v.den_comanda, v.loc, v.conts_db, v.conta_db, v.articol, v.cod_art, v.um, sum(v.cant) as cant, sum(v.valoare_stoc) as valoare_stoc from view_stoc_misc v where v.ie = 'E' group by 1, 2, v.magazie_sursa, v.den_magazie, v.com_int, v.den_comanda, v.loc, v.conts_db, v.conta_db, v.articol, v.cod_art, v.um order by 1, 2, v.magazie_sursa, v.com_int, v.loc, v.conts_db, v.conta_db, v.articol, v.um)"},
                        {"TfrmExportAdaosComPer",
                         R"(with a as (select v.partener, sum(v.val_vanzare_lei) as val_vanzare_lei, sum(v.val_stoc_pret_intrare_lei) as val_stoc_lei, sum(v.val_adaos_lei) as val_adaos_lei, max(r.moneda) as moneda, case when bool_and(r.curs > 0) then round(sum(v.val_adaos_lei / r.curs)::numeric, 2) end as val_adaos_mon from view_adaos_sum_art v cross join lateral (select coalesce(dl.moneda_raportare, 'Lei')::varchar(3) as moneda, o_curs_la_data(dl.moneda_raportare, v.data_doc) as curs from data_list dl limit 1) r group by v.partener) select a.partener, a.val_vanzare_lei::numeric(18,2) as val_vanzare_lei, a.val_stoc_lei::numeric(18,2) as val_stoc_lei, a.val_adaos_lei::numeric(18,2) as val_adaos_lei, a.moneda, a.val_adaos_mon::numeric(18,2) as val_adaos_mon, case when a.val_stoc_lei <> 0 then round(a.val_adaos_lei * 100 / a.val_stoc_lei, 2) end::numeric(18,2) as proc_adaos, (sum(a.val_vanzare_lei) over w)::numeric(18,2) as val_vanzare_lei_cumulat, (sum(a.val_adaos_lei) over w)::numeric(18,2) as val_adaos_lei_cumulat from a window w as (order by a.partener nulls last rows between unbounded preceding and current row) order by a.partener nulls last)"},
                        {"TfrmExportExcelCheltVenPeLoc",
                         R"(select r.loc, l.loc_detalii, r.conts, r.conta, sum(case when r.chelt_ven = 'C' then r.valoare_lei else 0 end)::numeric(18,2) as cheltuieli_lei, sum(case when r.chelt_ven = 'V' then r.valoare_lei else 0 end)::numeric(18,2) as venituri_lei, sum(case when r.chelt_ven = 'V' then r.valoare_lei else -r.valoare_lei end)::numeric(18,2) as profit_lei from view_postc_rulaj_det r left join loc l on l.loc = r.loc group by r.loc, l.loc_detalii, r.conts, r.conta order by r.loc nulls last, r.conts, r.conta)"},
                        {"TfrmExportExcelFurnViewBalAvans",
                         R"(select b.*, b.moneda as moneda_fin from view_balanta_avans b where b.clientfurnizor = 'Furnizori' order by b.moneda, b.conts_avans, b.conta_avans, b.partener, b.data_doc, b.tip_doc, b.nr_doc, b.data_doc_com, b.nr_doc_com)"},
                        {"TfrmExportExcelBalCO_Cercetare",
                         R"(select * from abalanta_cercetare_final where conts ilike :pContS and com_int_sup = 'CERCETARE' order by conts, conta, com_int)"},
                        {"TfrmExportExcelFisaCO_Cercetare",
                         R"(select data_doc, tip_doc, nr_doc, partener, reprezentind, conts_db, conta_db, conts_cr, conta_cr, com_int, suma, 'Lei'::varchar(3) as moneda from abal_cercetare_det where conts_db ilike :pContS and com_int_sup = 'CERCETARE' order by conts_db, conta_db, data_doc, tip_doc, nr_doc)"},
                    };
            // Inserting a name that is already present replaces its statement without notice, so
            // each class name should appear once, counting the two added below.
            for (const auto& [name, sql] : fixed)
                t.insert(QString::fromLatin1(name), QString::fromUtf8(sql));
            // A boolean column serves as the whole condition here, while the next entry compares
            // tip_doc; apart from that the two statements are identical.
            t.insert(QStringLiteral("TfrmExportExcelCentrViewDocComRest"),
                     restCentralizat(QStringLiteral("v.urm_incasare")));
            t.insert(QStringLiteral("TfrmExportExcelCentrViewDocComRestFZ"),
                     restCentralizat(QStringLiteral("v.tip_doc = 'FactFI'")));
            return t;
        }();
    return table;
}

} // namespace

// The name must match exactly, including case. An unknown name gives an empty string rather than
// an error, so the caller has to check for that before running the query.
QString exportQuery(const QString& className)
{
    return queries().value(className);
}

} // namespace yrk::reports
