-- Company database: what the cost-accounting period lists read besides the
-- stored turnover (postcalcul_rulaj and o_postc_rulaj_det, made by the
-- postings' file before this one): the results per internal order with the
-- overheads spread over the orders, and the orders' expenses and revenues
-- with the overhead rate.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The results per internal order, one row per cost line: the stored
-- turnover of data_list's period and, as the carried balance (the *_sold
-- columns), the turnover from data_incep_bal to the day before the period.
-- The expenses of the overhead orders (com_int.da_nu_regie) are not listed
-- themselves: each is spread over the direct expenses, those of a cost
-- centre with direct expenses over that centre's direct expenses (simple
-- overheads, val_chelt_regie), the others over every direct expense (general
-- overheads, val_chelt_regie_gen), in proportion to the line's value.
-- da_nu_in_postcalcul is true for the lines the cost accounting counts.
-- ---------------------------------------------------------------------------
create or replace view view_postc as
with per as (
    select data_incep, data_sf, least(coalesce(data_incep_bal, data_incep), data_incep) as data_incep_bal
      from data_list
     limit 1
), lin as (
    select true as in_perioada, r.* from postcalcul_rulaj r
    union all
    select false, s.*
      from per cross join lateral o_postc_rulaj_det(per.data_incep_bal, per.data_incep - 1) s
     where per.data_incep_bal < per.data_incep
), cls as (
    select lin.*, lin.chelt_ven = 'C' and not coalesce(lin.da_nu_regie, false) as directa,
           lin.chelt_ven = 'C' and coalesce(lin.da_nu_regie, false) as regie
      from lin
), baza_loc as (
    select in_perioada, loc, sum(valoare_lei) as baza
      from cls where directa and loc is not null
     group by in_perioada, loc having sum(valoare_lei) <> 0
), baza as (
    select in_perioada, sum(valoare_lei) as baza
      from cls where directa
     group by in_perioada having sum(valoare_lei) <> 0
), regie_loc as (
    select c.in_perioada, c.loc, sum(c.valoare_lei) as regie
      from cls c join baza_loc b on b.in_perioada = c.in_perioada and b.loc = c.loc
     where c.regie
     group by c.in_perioada, c.loc
), regie_gen as (
    select c.in_perioada, sum(c.valoare_lei) as regie
      from cls c
     where c.regie
       and not exists (select 1 from baza_loc b where b.in_perioada = c.in_perioada and b.loc = c.loc)
     group by c.in_perioada
), alocat as (
    select c.*,
           case when c.directa and bl.baza is not null
                then c.valoare_lei * coalesce(rl.regie, 0) / bl.baza else 0 end as regie_simpla,
           case when c.directa and b.baza is not null
                then c.valoare_lei * coalesce(rg.regie, 0) / b.baza else 0 end as regie_generala
      from cls c
      left join baza_loc bl on bl.in_perioada = c.in_perioada and bl.loc = c.loc
      left join regie_loc rl on rl.in_perioada = c.in_perioada and rl.loc = c.loc
      left join baza b on b.in_perioada = c.in_perioada
      left join regie_gen rg on rg.in_perioada = c.in_perioada
     where not c.regie
)
select a.eu_punct_lucru, a.com_int_sup, a.com_int, ci.val_comanda,
       ci.val_comanda * case when coalesce(ci.moneda, 'Lei') in ('Lei', 'RON') then 1
                             else (select k.curs_bnr from curs k
                                    where k.moneda = ci.moneda and k.data_curs <= per.data_sf
                                      and k.curs_bnr is not null
                                    order by k.data_curs desc limit 1) end as val_comanda_lei,
       ci.den_comanda, ci.moneda, ci.data_sf as data_sf_comanda, ci.partener, ci.nr_ore_manopera,
       coalesce((select sum(x.ore) from postcalcul_rulaj x where x.com_int = a.com_int), 0) as nr_ore_efective,
       a.gr_chelt_ven_postc_sup, a.gr_chelt_ven_postc, not coalesce(a.da_nu_in_postcalcul, false) as da_nu_in_postcalcul,
       a.in_perioada, a.chelt_ven, a.conts, a.conta, a.loc,
       case when a.in_perioada and a.chelt_ven = 'C' and a.conts like '607%' then a.valoare_lei else 0 end as val_marfa,
       case when a.in_perioada and a.chelt_ven = 'V' and a.conts like '711%' then a.valoare_lei else 0 end
           as val_neterminata,
       case when a.in_perioada and a.directa then a.valoare_lei else 0 end as val_chelt,
       case when a.in_perioada then a.regie_simpla else 0 end as val_chelt_regie,
       case when a.in_perioada then a.regie_generala else 0 end as val_chelt_regie_gen,
       case when a.in_perioada and a.chelt_ven = 'V' then a.valoare_lei else 0 end as val_venit,
       case when not a.in_perioada and a.directa then a.valoare_lei else 0 end as val_chelt_sold,
       case when not a.in_perioada then a.regie_simpla else 0 end as val_chelt_regie_sold,
       case when not a.in_perioada then a.regie_generala else 0 end as val_chelt_regie_gen_sold,
       case when not a.in_perioada and a.chelt_ven = 'V' then a.valoare_lei else 0 end as val_venit_sold,
       per.data_incep, per.data_sf, per.data_incep_bal
  from alocat a
 cross join per
  left join com_int ci on ci.com_int = a.com_int;

-- ---------------------------------------------------------------------------
-- The period's expenses and revenues (706 services, 708 other activities)
-- per order and expense group, with the order's share of the overheads, the
-- overhead rate (overheads over direct expenses, in percent) and the
-- period's overheads in all.
-- ---------------------------------------------------------------------------
create or replace view view_postc_chelt_bcr as
with regie as (
    select sum(valoare_lei) filter (where coalesce(da_nu_regie, false)) as regie_totala,
           sum(valoare_lei) filter (where not coalesce(da_nu_regie, false)) as baza
      from postcalcul_rulaj
     where chelt_ven = 'C'
)
select v.data_incep, v.data_sf, v.com_int, v.gr_chelt_ven_postc,
       sum(v.val_chelt) as cheltuieli,
       sum(case when v.chelt_ven = 'V' and v.conts like '706%' then v.val_venit else 0 end) as valoare706,
       sum(case when v.chelt_ven = 'V' and v.conts like '708%' then v.val_venit else 0 end) as valoare708,
       sum(v.val_chelt_regie + v.val_chelt_regie_gen) as valoare_regie,
       case when coalesce(r.baza, 0) <> 0 then coalesce(r.regie_totala, 0) * 100.0 / r.baza else 0 end as proc_regie,
       coalesce(r.regie_totala, 0) as regie_totala,
       v.den_comanda
  from view_postc v
 cross join regie r
 where v.in_perioada and v.da_nu_in_postcalcul
 group by v.data_incep, v.data_sf, v.com_int, v.gr_chelt_ven_postc, v.den_comanda, r.regie_totala, r.baza;

