-- Company database: what the cost-accounting period lists read besides the
-- stored turnover (postcalcul_rulaj, made by the postings' file before this
-- one): the turnover of any period, the results per internal order with the
-- overheads spread over the orders, and the orders' expenses and revenues
-- with the overhead rate.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The cost-accounting turnover of a period: an expense (C) for every posting
-- line debiting a class 6 account, a revenue (V) for every line crediting a
-- class 7 account, each split over the position's cost-accounting detail
-- lines when it has them; and each fixed asset's monthly depreciation (its
-- yearly percentage of the inventory value, over twelve) as an expense of the
-- allocation rows in force at the period's end. The rows have the columns of
-- postcalcul_rulaj, in its order.
-- ---------------------------------------------------------------------------
create or replace function o_postc_rulaj_det(pdata_incep date, pdata_sf date)
returns setof postcalcul_rulaj
language sql stable as $$
with per as (
    select pdata_incep as data_incep, pdata_sf as data_sf
), cv as (
    select case when left(v.conts, 1) = '6' then 'C' else 'V' end as chelt_ven,
           case when left(v.conts, 1) = '6' then v.conts else v.conts_coresp end as pconts,
           case when left(v.conts, 1) = '6' then v.conta else v.conta_coresp end as pconta,
           v.*
      from o_contab_det(pdata_incep, pdata_sf) v
     where (left(v.conts, 1) = '6' or left(v.conts_coresp, 1) = '7')
       and not coalesce(v.da_nu_in_postcalcul, false)
), lin as (
    select cv.chelt_ven, coalesce(det.com_int, cv.com_int) as com_int, coalesce(det.loc, cv.loc) as loc,
           coalesce(det.gr_chelt_ven_postc, cv.gr_chelt_ven_postc) as gr_chelt_ven_postc,
           coalesce(det.nr_obiect, cv.nr_obiect) as nr_obiect,
           case when det.scv_det is null then cv.valoare_lei
                else coalesce(det.val_mon, 0) * coalesce(d.curs, 1) end as valoare_lei,
           cv.valoare_lei as valoare_lei_totala, det.scv_det,
           cv.partener, cv.data_doc, cv.tip_doc, cv.nr_doc, cv.scv, cv.pconts as conts, cv.pconta as conta, d.emitent,
           cv.articol, cv.detaliu_articol, left(cv.reprezentind, 200) as explicatie, cv.magazie_sursa,
           cv.activitate, cv.eu_punct_lucru, cv.da_nu_in_postcalcul, null::numeric(19,0) as nr_inv,
           cv.data_incep, cv.data_sf
      from cv
      join doc d on d.data_doc = cv.data_doc and d.tip_doc = cv.tip_doc and d.nr_doc = cv.nr_doc
      left join doc_poz_det_postc det
        on det.data_doc = cv.data_doc and det.tip_doc = cv.tip_doc and det.nr_doc = cv.nr_doc
       and det.scv = cv.scv and cv.articol is distinct from 'TVA'
    union all
    select 'C', a.com_int, a.loc, a.gr_chelt_ven_postc, null,
           round((m.val_inv * a.proc_cota_amortizare / 100.0 / 12.0)::numeric, 2)::double precision,
           round((m.val_inv * a.proc_cota_amortizare / 100.0 / 12.0)::numeric, 2)::double precision, null,
           null, per.data_sf, null, null, null, '6811', '6811', null,
           null, null, left(m.den_mif, 200), null, null, null, false, m.nr_inv, per.data_incep, per.data_sf
      from mifix m
     cross join per
      join mif_postc a on a.nr_inv = m.nr_inv
       and a.data_aplicare = (select max(x.data_aplicare) from mif_postc x
                               where x.nr_inv = m.nr_inv and x.data_aplicare <= per.data_sf)
     where m.data_doc_ies is null and coalesce(m.data_doc_intr, per.data_sf) <= per.data_sf
)
select lin.chelt_ven::varchar(1), lin.com_int::varchar(25), lin.loc::varchar(25),
       lin.gr_chelt_ven_postc::varchar(25), o.tip_obiect_urm_chelt::varchar(25), lin.valoare_lei,
       lin.partener::varchar(100), lin.data_doc, lin.tip_doc::varchar(7), lin.nr_doc::varchar(15),
       ci.data_sf as data_inchid_comanda, lin.scv, lin.conts::varchar(7), lin.conta::varchar(25), l.conts_gest,
       l.conta_gest, lin.emitent::varchar(100), lin.articol::varchar(200), lin.explicatie::varchar(200),
       lin.magazie_sursa::varchar(5), ci.da_nu_regie, lin.activitate::varchar(50), g.da_nu_chelt_postc,
       g.gr_chelt_ven_postc_sup, lin.eu_punct_lucru::varchar(50), lin.data_sf, lin.data_incep,
       lin.valoare_lei_totala, lin.scv_det, null::double precision as coef_ore, null::double precision as ore,
       ci.com_int_sup, lin.nr_inv, lin.detaliu_articol::varchar(100), lin.nr_obiect::varchar(20),
       lin.da_nu_in_postcalcul
  from lin
  left join com_int ci on ci.com_int = lin.com_int
  left join loc l on l.loc = lin.loc
  left join gr_chelt_ven_postc g on g.gr_chelt_ven_postc = lin.gr_chelt_ven_postc
  left join obiect_urm_chelt o on o.nr_obiect = lin.nr_obiect
$$;

-- The month's turnover of data_list's period is the function's: one
-- definition of the cost lines for the stored turnover and for the earlier
-- months the results per order carry. Each column keeps the name and type
-- the view had, so that what reads it reads the same.
do $$
declare
    cols text;
begin
    select string_agg(format('f.%I::%s as %I', a.attname, format_type(a.atttypid, a.atttypmod), a.attname), ', '
                      order by a.attnum)
      into cols
      from pg_attribute a
     where a.attrelid = 'view_postc_rulaj_det'::regclass and a.attnum > 0 and not a.attisdropped;
    execute 'create or replace view view_postc_rulaj_det as select ' || cols
         || ' from (select data_incep, data_sf from data_list limit 1) l'
         || ' cross join lateral o_postc_rulaj_det(l.data_incep, l.data_sf) f';
end
$$;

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

