-- ---------------------------------------------------------------------------
-- Management database: the trial balances of a group, read from each company
-- database of the group of gl_schema over the month data_incep .. data_sf
-- (the companies' balance views end the month with its last day whatever
-- day of its last days data_sf names). One row per company and account,
-- with the company (firma) and its fiscal code, read as every group list is
-- read (o_holding_jurnal_grup), the balance's own period starting with the
-- month; each row carries the period its company's balance covers
-- (data_incep_bal .. data_sf), which the print-outs state.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create function o_holding_view_contab_bal_balanta_a_prez_sold(gl_schema text, data_incep timestamp,
                                                              data_sf timestamp)
returns table (firma text, cod_cci text, conts text, conta text, den_conta text, den_conts text, moneda text,
               sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric, rulaj_cr_lei numeric,
               total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric, total_sume_db_lei numeric,
               total_sume_cr_lei numeric, sold_db_lei_recalc numeric, sold_cr_lei_recalc numeric,
               sold_db_init numeric, sold_cr_init numeric, rulaj_db numeric, rulaj_cr numeric,
               sold_db_recalc numeric, sold_cr_recalc numeric, data_incep_bal date, data_sf date)
language sql
volatile
as $$
select *
  from o_holding_jurnal_grup(gl_schema, data_incep, data_sf,
        $q$select (select cod_cci from eu limit 1), a.conts, a.conta, a.den_conta, c.den_conts, a.moneda,
                  sold_db_init_lei, sold_cr_init_lei, rulaj_db_lei, rulaj_cr_lei, total_rulaj_db_lei,
                  total_rulaj_cr_lei, total_sume_db_lei, total_sume_cr_lei, sold_db_lei_recalc,
                  sold_cr_lei_recalc, sold_db_init, sold_cr_init, rulaj_db, rulaj_cr, sold_db_recalc,
                  sold_cr_recalc, a.data_incep_bal, a.data_sf
             from view_contab_bal_balanta_a_prez_sold a
             left join conts c on c.conts = a.conts$q$,
        'cod_cci text, conts text, conta text, den_conta text, den_conts text, moneda text,
         sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric, rulaj_cr_lei numeric,
         total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric, total_sume_db_lei numeric,
         total_sume_cr_lei numeric, sold_db_lei_recalc numeric, sold_cr_lei_recalc numeric,
         sold_db_init numeric, sold_cr_init numeric, rulaj_db numeric, rulaj_cr numeric,
         sold_db_recalc numeric, sold_cr_recalc numeric, data_incep_bal date, data_sf date',
        array['data_incep_bal', 'data_incep'])
       as t(firma text, cod_cci text, conts text, conta text, den_conta text, den_conts text, moneda text,
            sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric, rulaj_cr_lei numeric,
            total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric, total_sume_db_lei numeric,
            total_sume_cr_lei numeric, sold_db_lei_recalc numeric, sold_cr_lei_recalc numeric,
            sold_db_init numeric, sold_cr_init numeric, rulaj_db numeric, rulaj_cr numeric,
            sold_db_recalc numeric, sold_cr_recalc numeric, data_incep_bal date, data_sf date);
$$;

-- The synthetic balance of each company: its analytics summed per synthetic
-- account, the final balance netted on the side of its sign.
create function o_holding_view_contab_bal_balanta_s(gl_schema text, data_incep timestamp, data_sf timestamp)
returns table (firma text, cod_cci text, conts text, den_conts text,
               sold_db_init_lei numeric, sold_cr_init_lei numeric, rulaj_db_lei numeric, rulaj_cr_lei numeric,
               total_rulaj_db_lei numeric, total_rulaj_cr_lei numeric, total_sume_db_lei numeric,
               total_sume_cr_lei numeric, sold_db_lei_recalc numeric, sold_cr_lei_recalc numeric,
               data_incep_bal date, data_sf date)
language sql
volatile
as $$
select a.firma, a.cod_cci, a.conts, max(a.den_conts), sum(a.sold_db_init_lei), sum(a.sold_cr_init_lei),
       sum(a.rulaj_db_lei), sum(a.rulaj_cr_lei), sum(a.total_rulaj_db_lei), sum(a.total_rulaj_cr_lei),
       sum(a.total_sume_db_lei), sum(a.total_sume_cr_lei),
       greatest(sum(a.total_sume_db_lei) - sum(a.total_sume_cr_lei), 0),
       greatest(sum(a.total_sume_cr_lei) - sum(a.total_sume_db_lei), 0), min(a.data_incep_bal), max(a.data_sf)
  from o_holding_view_contab_bal_balanta_a_prez_sold(gl_schema, data_incep, data_sf) a
 group by a.firma, a.cod_cci, a.conts
$$;
