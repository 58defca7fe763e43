-- ---------------------------------------------------------------------------
-- The analytic balance with its totals, and the launcher's Excel-export
-- reports.
--
-- The view comes after the balances it reads (636): each analytic
-- account of data_list's balance period with, on every row, the totals of
-- its synthetic account (_s), of its class (_c, the account's first digit)
-- and of the whole balance (_t). The totals are those of the balance, not
-- of the rows a list keeps of it.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create view view_contab_balanta_analitica_totaluri_s_c_t as
select left(b.conts, 1)::varchar(1) as clasa, b.conts, s.den_conts, b.conta, b.den_conta, b.moneda, b.tip_conts,
       b.sold_db_init_lei, b.sold_cr_init_lei, b.rulaj_db_lei, b.rulaj_cr_lei, b.total_rulaj_db_ant_lei,
       b.total_rulaj_cr_ant_lei, b.total_rulaj_db_lei, b.total_rulaj_cr_lei, b.total_sume_db_lei, b.total_sume_cr_lei, b.sold_db_lei, b.sold_cr_lei,
       sum(b.sold_db_init_lei) over s_ as sold_db_init_lei_s, sum(b.sold_cr_init_lei) over s_ as sold_cr_init_lei_s,
       sum(b.rulaj_db_lei) over s_ as rulaj_db_lei_s, sum(b.rulaj_cr_lei) over s_ as rulaj_cr_lei_s,
       sum(b.total_sume_db_lei) over s_ as total_sume_db_lei_s, sum(b.total_sume_cr_lei) over s_ as total_sume_cr_lei_s,
       sum(b.sold_db_lei) over s_ as sold_db_lei_s, sum(b.sold_cr_lei) over s_ as sold_cr_lei_s,
       sum(b.sold_db_init_lei) over c_ as sold_db_init_lei_c, sum(b.sold_cr_init_lei) over c_ as sold_cr_init_lei_c,
       sum(b.rulaj_db_lei) over c_ as rulaj_db_lei_c, sum(b.rulaj_cr_lei) over c_ as rulaj_cr_lei_c,
       sum(b.total_sume_db_lei) over c_ as total_sume_db_lei_c, sum(b.total_sume_cr_lei) over c_ as total_sume_cr_lei_c,
       sum(b.sold_db_lei) over c_ as sold_db_lei_c, sum(b.sold_cr_lei) over c_ as sold_cr_lei_c,
       sum(b.sold_db_init_lei) over t_ as sold_db_init_lei_t, sum(b.sold_cr_init_lei) over t_ as sold_cr_init_lei_t,
       sum(b.rulaj_db_lei) over t_ as rulaj_db_lei_t, sum(b.rulaj_cr_lei) over t_ as rulaj_cr_lei_t,
       sum(b.total_sume_db_lei) over t_ as total_sume_db_lei_t, sum(b.total_sume_cr_lei) over t_ as total_sume_cr_lei_t,
       sum(b.sold_db_lei) over t_ as sold_db_lei_t, sum(b.sold_cr_lei) over t_ as sold_cr_lei_t,
       b.data_incep_bal, b.data_sf
  from view_contab_bal_balanta_a_listare b
  left join conts s on s.conts = b.conts
window s_ as (partition by b.conts), c_ as (partition by left(b.conts, 1)), t_ as ();

