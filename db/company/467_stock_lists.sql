-- Company database: the stock lists.
--
-- Every view here reads its date or period from the one row of data_list,
-- which the list's run writes inside its own transaction just before it
-- reads: stock at data_list.data_sf, movements and balances between
-- data_list.data_incep and data_list.data_sf.
--
-- A lot is a row of stoc (one entering document line); its quantity at a date
-- is the sum of its movements (stoc_miscare: positive in, negative out) up to
-- that date, so a lot consumed after the date still shows at the date.

set client_min_messages = warning;

-- The period views read the movements of one lot and of one document line.
create index if not exists stoc_miscare_stoc_data_ix on stoc_miscare (id_stoc, data_doc) include (cant);

-- ---------------------------------------------------------------------------
-- Stock at a date, one row per lot that holds something at data_list.data_sf:
-- the warehouse and its work point, the article, the entering document and
-- line (partner, stock account), the unit cost and what is left at the date.
-- ---------------------------------------------------------------------------
create view view_stoc_la_data as
select s.id_stoc,
       s.magazie as magazie_sursa, m.den_magazie, m.eu_punct_lucru, m.tip_mag, m.aq,
       s.articol, a.cod_art, a.grupa_articol, coalesce(dp.um, a.um) as um,
       s.data_doc_intrare as data_doc, s.tip_doc_intrare as tip_doc, s.nr_doc_intrare as nr_doc,
       s.scv_intrare as scv,
       d.partener, dp.conts as conts_db, dp.conta as conta_db, dp.data_expirare, dp.com_int,
       s.pret_lei as pret, s.pret_vanz_lei,
       s.cant_intrata as cant,
       q.cant_sold,
       round(q.cant_sold * s.pret_lei, 2) as valoare_sold,
       l.data_sf
  from data_list l
  join (select sm.id_stoc, sum(sm.cant) as cant_sold
          from stoc_miscare sm, data_list dl
         where sm.data_doc <= dl.data_sf
         group by sm.id_stoc) q on true
  join stoc s on s.id_stoc = q.id_stoc
  join magazie m on m.magazie = s.magazie
  join articol a on a.articol = s.articol
  left join doc d on d.data_doc = s.data_doc_intrare and d.tip_doc = s.tip_doc_intrare
                 and d.nr_doc = s.nr_doc_intrare
  left join doc_poz dp on dp.data_doc = s.data_doc_intrare and dp.tip_doc = s.tip_doc_intrare
                      and dp.nr_doc = s.nr_doc_intrare and dp.scv = s.scv_intrare
 where q.cant_sold <> 0;

-- Per warehouse, article and unit: the quantity, its value at cost, the
-- average cost and the article's sale prices.
create view view_stoc_la_data_amu as
select v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.articol, v.cod_art, v.grupa_articol, v.um,
       sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold,
       round(sum(v.valoare_sold) / nullif(sum(v.cant_sold), 0), 4) as pret,
       a.proc_tva, a.pret_vanz_lei, a.pret_ridicata, a.pret_amanunt, a.stoc_min, v.data_sf
  from view_stoc_la_data v
  join articol a on a.articol = v.articol
 group by v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.articol, v.cod_art, v.grupa_articol, v.um,
          a.proc_tva, a.pret_vanz_lei, a.pret_ridicata, a.pret_amanunt, a.stoc_min, v.data_sf;

-- Per warehouse, supplier, article, unit and cost.
create view view_stoc_la_data_ampu as
select v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.partener, v.articol, v.cod_art, v.um, v.pret,
       sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold, v.data_sf
  from view_stoc_la_data v
 group by v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.partener, v.articol, v.cod_art, v.um, v.pret,
          v.data_sf;

-- Per warehouse and supplier: the value at cost.
create view view_stoc_la_data_mp as
select v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.partener,
       sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold, v.data_sf
  from view_stoc_la_data v
 group by v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.partener, v.data_sf;

-- Per article, warehouse, cost, unit and stock account, with the sale prices
-- and the values with and without VAT.
create view view_stoc_la_data_ampuc as
select b.*,
       cast(b.pret * (1 + b.proc_tva / 100) as numeric(18,5)) as pret_tva,
       cast(b.valoare_sold * (1 + b.proc_tva / 100) as numeric(18,5)) as valoare_sold_tva,
       cast(b.pret_vanz_lei * (1 + b.proc_tva / 100) as numeric(18,5)) as pret_vanz_lei_tva,
       cast(b.pret_ridicata * (1 + b.proc_tva / 100) as numeric(18,5)) as pret_ridicata_tva,
       cast(b.pret_amanunt * (1 + b.proc_tva / 100) as numeric(18,5)) as pret_amanunt_tva,
       cast(b.cant_sold * b.pret_vanz_lei as numeric(18,5)) as valoare_vanz_lei,
       cast(b.cant_sold * b.pret_vanz_lei * (1 + b.proc_tva / 100) as numeric(18,5)) as valoare_vanz_lei_tva,
       cast(b.cant_sold * b.pret_ridicata as numeric(18,5)) as valoare_ridicata,
       cast(b.cant_sold * b.pret_ridicata * (1 + b.proc_tva / 100) as numeric(18,5)) as valoare_ridicata_tva,
       cast(b.cant_sold * b.pret_amanunt as numeric(18,5)) as valoare_amanunt,
       cast(b.cant_sold * b.pret_amanunt * (1 + b.proc_tva / 100) as numeric(18,5)) as valoare_amanunt_tva
  from (select v.articol::varchar(80) as articol, v.magazie_sursa, v.pret, v.um::varchar(4) as um,
               v.eu_punct_lucru, v.conts_db::varchar(7) as conts_db, v.conta_db::varchar(25) as conta_db,
               sum(v.cant) as cant, v.data_sf,
               0::numeric as cant_refuzata, sum(v.cant - v.cant_sold) as cant_scazuta,
               sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold,
               a.cod_art, a.grupa_articol::varchar(30) as grupa_articol, coalesce(a.proc_tva, 0)::numeric as proc_tva,
               a.pret_vanz_lei::numeric as pret_vanz_lei, a.pret_ridicata::numeric as pret_ridicata,
               a.pret_amanunt::numeric as pret_amanunt, a.ordin_pret::varchar(30) as ordin_pret, a.data_pret,
               a.stoc_min, v.den_magazie, v.aq, v.tip_mag
          from view_stoc_la_data v
          join articol a on a.articol = v.articol
         group by v.articol, v.magazie_sursa, v.pret, v.um, v.eu_punct_lucru, v.conts_db, v.conta_db, v.data_sf,
                  a.cod_art, a.grupa_articol, a.proc_tva, a.pret_vanz_lei, a.pret_ridicata, a.pret_amanunt,
                  a.ordin_pret, a.data_pret, a.stoc_min, v.den_magazie, v.aq, v.tip_mag) b;

-- The age of a lot at the date, in bands that sort in their own order.
create function o_stoc_per_vechime(pzile integer)
returns text
language sql
immutable
as $$
    select case when pzile <= 30 then '1. 0-30 zile'
                when pzile <= 90 then '2. 31-90 zile'
                when pzile <= 180 then '3. 91-180 zile'
                when pzile <= 365 then '4. 181-365 zile'
                else '5. peste 365 zile' end;
$$;

-- Stock by age: per warehouse, article and age band.
create view view_stoc_la_data_per_vechime as
select v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.articol, v.cod_art, v.um,
       o_stoc_per_vechime(v.data_sf - v.data_doc) as per_vechime,
       sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold, v.data_sf
  from view_stoc_la_data v
 group by v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.articol, v.cod_art, v.um,
          o_stoc_per_vechime(v.data_sf - v.data_doc), v.data_sf;

-- Stock by age and by the way it came in: the entering document type and
-- whether it was a transfer between warehouses.
create view view_stoc_la_data_per_vechime_uj as
select v.tip_doc as tip_intrare,
       case when v.tip_doc = 'BT' then 'Transfer' else 'Intrare' end as tip_transfer,
       v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.articol, v.cod_art, v.um,
       o_stoc_per_vechime(v.data_sf - v.data_doc) as per_vechime,
       sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold, v.data_sf
  from view_stoc_la_data v
 group by v.tip_doc, v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.articol, v.cod_art, v.um,
          o_stoc_per_vechime(v.data_sf - v.data_doc), v.data_sf;

-- Stock by age per warehouse and stock account.
create view view_stoc_la_data_per_vechime_mag_cont as
select v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.conts_db, v.conta_db, v.articol, v.cod_art, v.um,
       o_stoc_per_vechime(v.data_sf - v.data_doc) as per_vechime,
       sum(v.cant_sold) as cant_sold, sum(v.valoare_sold) as valoare_sold, v.data_sf
  from view_stoc_la_data v
 group by v.magazie_sursa, v.den_magazie, v.eu_punct_lucru, v.conts_db, v.conta_db, v.articol, v.cod_art, v.um,
          o_stoc_per_vechime(v.data_sf - v.data_doc), v.data_sf;

-- ---------------------------------------------------------------------------
-- Movements of the period, one row per movement of a lot: entries ('I') and
-- exits ('E') with the moving document and line, the lot's entering line and
-- stock account, the corresponding account of the moving line, quantity and
-- value at the lot's cost. Exits are shown with a positive quantity.
-- ---------------------------------------------------------------------------
create view view_stoc_misc as
select sm.id_stoc_miscare,
       s.magazie as magazie_sursa, m.den_magazie, coalesce(d.eu_punct_lucru, m.eu_punct_lucru) as eu_punct_lucru,
       sm.data_doc, sm.tip_doc, sm.nr_doc, sm.scv,
       case when sm.cant > 0 then 'I' else 'E' end as ie,
       s.articol, a.cod_art, a.grupa_articol, coalesce(dp.um, a.um) as um,
       sm.pret_lei as pret, abs(sm.cant) as cant,
       round(abs(sm.cant) * sm.pret_lei, 2) as valoare_stoc,
       greatest(sm.cant, 0) as cant_i, greatest(-sm.cant, 0) as cant_e,
       case when sm.cant > 0 then round(sm.cant * sm.pret_lei, 2) else 0 end as valoare_stoc_i,
       case when sm.cant < 0 then round(-sm.cant * sm.pret_lei, 2) else 0 end as valoare_stoc_e,
       d.partener, coalesce(dp.com_int, d.com_int) as com_int, c.den_comanda,
       coalesce(dp.loc, d.loc) as loc, coalesce(dp.gr_chelt_ven_postc, d.gr_chelt_ven_postc) as gr_chelt_ven_postc,
       di.conts as conts_stoc, di.conta as conta_stoc,
       case when sm.cant > 0 then coalesce(d.conts_doc, case sm.tip_doc when 'NP' then '711' else '401' end) else dp.conts end as conts_coresp,
       case when sm.cant > 0 then coalesce(d.conta_doc, d.conts_doc, case sm.tip_doc when 'NP' then '711' else '401' end) else dp.conta end as conta_coresp,
       case when sm.cant > 0 then di.conts else dp.conts end as conts_db,
       case when sm.cant > 0 then di.conta else dp.conta end as conta_db,
       case when sm.cant > 0 then coalesce(d.conts_doc, case sm.tip_doc when 'NP' then '711' else '401' end) else di.conts end as conts_cr,
       case when sm.cant > 0 then coalesce(d.conta_doc, d.conts_doc, case sm.tip_doc when 'NP' then '711' else '401' end) else di.conta end as conta_cr,
       s.data_doc_intrare as data_doc_i, s.tip_doc_intrare as tip_doc_i, s.nr_doc_intrare as nr_doc_i,
       s.scv_intrare as scv_i,
       l.data_incep, l.data_sf
  from data_list l
  join stoc_miscare sm on sm.data_doc between l.data_incep and l.data_sf
  join stoc s on s.id_stoc = sm.id_stoc
  join magazie m on m.magazie = s.magazie
  join articol a on a.articol = s.articol
  left join doc d on d.data_doc = sm.data_doc and d.tip_doc = sm.tip_doc and d.nr_doc = sm.nr_doc
  left join doc_poz dp on dp.data_doc = sm.data_doc and dp.tip_doc = sm.tip_doc and dp.nr_doc = sm.nr_doc
                      and dp.scv = sm.scv
  left join doc_poz di on di.data_doc = s.data_doc_intrare and di.tip_doc = s.tip_doc_intrare
                      and di.nr_doc = s.nr_doc_intrare and di.scv = s.scv_intrare
  left join com_int c on c.com_int = coalesce(dp.com_int, d.com_int);

-- The exits of the period alone.
create view view_stoc_misc_e as
select * from view_stoc_misc where ie = 'E';

-- ---------------------------------------------------------------------------
-- Balance of the period per stock account, warehouse, article, unit and
-- cost: opening stock (before data_incep), entries, exits and closing stock
-- (at data_sf), quantities and values at cost.
--
-- Each value is the sum of the lots' own values, each rounded to the ban as
-- the stock at a date values a lot (view_stoc_la_data): the closing value of
-- a month is the stock's value at the month's end, and the opening the one
-- at the day before, whichever lots share a cost. Rounding the group's
-- quantity times the cost instead drifted from it by a ban for every two lots
-- of one cost (two lines of one receipt at the same cost).
-- ---------------------------------------------------------------------------
create view view_stoc_la_data_balanta_ampuc as
select b.conts_stoc, b.conta_stoc, b.magazie_sursa, m.eu_punct_lucru, b.articol, a.cod_art, a.grupa_articol,
       b.um, b.pret, a.pret_amanunt::numeric as pret_amanunt,
       b.cant_sold_init, b.valoare_sold_init,
       b.cant_i, b.valoare_stoc_i,
       b.cant_e, b.valoare_stoc_e,
       b.cant_sold_init + b.cant_i - b.cant_e as cant_sold_final,
       b.valoare_stoc_final,
       b.data_ies, b.data_incep, b.data_sf
  from (select lot.conts_stoc, lot.conta_stoc, lot.magazie_sursa, lot.articol, lot.um, lot.pret,
               sum(lot.cant_sold_init) as cant_sold_init,
               sum(round(lot.cant_sold_init * lot.pret, 2)) as valoare_sold_init,
               sum(lot.cant_i) as cant_i, sum(round(lot.cant_i * lot.pret, 2)) as valoare_stoc_i,
               sum(lot.cant_e) as cant_e, sum(round(lot.cant_e * lot.pret, 2)) as valoare_stoc_e,
               sum(round((lot.cant_sold_init + lot.cant_i - lot.cant_e) * lot.pret, 2)) as valoare_stoc_final,
               max(lot.data_ies) as data_ies, lot.data_incep, lot.data_sf
          from (select s.id_stoc, di.conts as conts_stoc, di.conta as conta_stoc, s.magazie as magazie_sursa,
                       s.articol, coalesce(di.um, ar.um) as um, s.pret_lei as pret,
                       sum(case when sm.data_doc < l.data_incep then sm.cant else 0 end) as cant_sold_init,
                       sum(case when sm.data_doc >= l.data_incep and sm.cant > 0 then sm.cant else 0 end) as cant_i,
                       sum(case when sm.data_doc >= l.data_incep and sm.cant < 0 then -sm.cant else 0 end) as cant_e,
                       max(case when sm.data_doc >= l.data_incep and sm.cant < 0 then sm.data_doc end) as data_ies,
                       l.data_incep, l.data_sf
                  from data_list l
                  join stoc_miscare sm on sm.data_doc <= l.data_sf
                  join stoc s on s.id_stoc = sm.id_stoc
                  join articol ar on ar.articol = s.articol
                  left join doc_poz di on di.data_doc = s.data_doc_intrare and di.tip_doc = s.tip_doc_intrare
                                      and di.nr_doc = s.nr_doc_intrare and di.scv = s.scv_intrare
                 group by s.id_stoc, di.conts, di.conta, s.magazie, s.articol, coalesce(di.um, ar.um), s.pret_lei,
                          l.data_incep, l.data_sf) lot
         group by lot.conts_stoc, lot.conta_stoc, lot.magazie_sursa, lot.articol, lot.um, lot.pret,
                  lot.data_incep, lot.data_sf) b
  join magazie m on m.magazie = b.magazie_sursa
  join articol a on a.articol = b.articol
 where b.cant_sold_init <> 0 or b.cant_i <> 0 or b.cant_e <> 0;

-- The same balance with the date of the period's last exit.
create view view_stoc_la_data_balanta_data_ies as
select * from view_stoc_la_data_balanta_ampuc;

-- The stock sheet: per warehouse, article, unit, cost and stock account an
-- opening line (sortare 0, the stock before the period) and one line per
-- movement of the period (sortare 1).
create view view_stoc_la_data_balanta_fisa as
select b.magazie_sursa, b.articol, b.um, b.pret, b.conts_stoc, b.conta_stoc, 0 as sortare,
       null::date as data_doc, null::varchar(7) as tip_doc, null::varchar(15) as nr_doc,
       b.cant_sold_init, b.valoare_sold_init, null::numeric as cant_i, null::numeric as valoare_stoc_i,
       null::numeric as cant_e, null::numeric as valoare_stoc_e, b.data_incep, b.data_sf
  from view_stoc_la_data_balanta_ampuc b
union all
select v.magazie_sursa, v.articol, v.um, v.pret, v.conts_stoc, v.conta_stoc, 1 as sortare,
       v.data_doc, v.tip_doc, v.nr_doc,
       null, null, nullif(v.cant_i, 0), nullif(v.valoare_stoc_i, 0), nullif(v.cant_e, 0), nullif(v.valoare_stoc_e, 0),
       v.data_incep, v.data_sf
  from view_stoc_misc v;

-- The stock sheet per warehouse with the warehouse's name and the running
-- quantity and value after each line.
create view view_stoc_la_data_balanta_gest as
select f.*, m.den_magazie,
       sum(coalesce(f.cant_sold_init, 0) + coalesce(f.cant_i, 0) - coalesce(f.cant_e, 0))
           over w as cant_sold_final,
       sum(coalesce(f.valoare_sold_init, 0) + coalesce(f.valoare_stoc_i, 0) - coalesce(f.valoare_stoc_e, 0))
           over w as val_sold_final
  from view_stoc_la_data_balanta_fisa f
  join magazie m on m.magazie = f.magazie_sursa
window w as (partition by f.magazie_sursa, f.articol, f.um, f.pret, f.conts_stoc, f.conta_stoc
             order by f.sortare, f.data_doc, f.tip_doc desc, f.nr_doc
             rows between unbounded preceding and current row);

-- ---------------------------------------------------------------------------
-- Inventory objects: the low-value items each issuer (user) holds, by cost
-- centre, with the document that handed them over.
-- ---------------------------------------------------------------------------
create table locm (
    cod_locm                         varchar(10) not null,
    den_locm                         varchar(100),
    constraint locm_pk primary key (cod_locm)
);

create table ob_inventar (
    id_ob_inv                        bigint generated by default as identity,
    emitent                          varchar(100) not null,
    cod_locm                         varchar(10),
    nr_ob_inv                        varchar(20),
    articol                          varchar(200) not null,
    um                               varchar(5),
    pret                             double precision not null default 0,
    cant                             double precision not null default 0,
    data_expirare                    date,
    obs                              varchar(255),
    -- the document that handed the object over
    data_doc                         date,
    tip_doc                          varchar(7),
    nr_doc                           varchar(15),
    scv_doc                          integer,
    constraint ob_inventar_pk primary key (id_ob_inv),
    constraint ob_inventar_emitent_fk foreign key (emitent) references emitent (emitent) on update cascade,
    constraint ob_inventar_locm_fk foreign key (cod_locm) references locm (cod_locm) on update cascade
);
create index ob_inventar_emitent_ix on ob_inventar (emitent, articol, pret);

-- The objects moved between issuers: the operated lines of the documents
-- that name both the issuer handing over and the one receiving.
create view view_ob_inventar as
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, p.articol, p.um, p.cant, d.cine_preda, d.cine_primeste, p.pret,
       cast(coalesce(e.loc, '-locatie necompletata') as varchar(100)) as loc, d.eu_punct_lucru
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  left join emitent e on e.emitent = d.cine_primeste
 where d.cine_preda is not null and d.cine_primeste is not null and d.data_stoc is not null
   and d.data_anulare is null;

-- The objects each issuer held at data_list.data_sf, per article and price:
-- what is held now less the objects received after that date plus those
-- handed over after it.
create view view_ob_inv_sold as
select o.emitent, o.articol, o.pret,
       o.cant_curenta - coalesce(m.cant_misc, 0) as cant_sold_initial,
       coalesce(m.cant_misc, 0) as cant_misc,
       o.cant_curenta,
       l.data_sf as data_sold,
       cast((o.cant_curenta - coalesce(m.cant_misc, 0)) * o.pret as float8) as valoare,
       o.obs
  from (select emitent, articol, pret, sum(cant) as cant_curenta, max(obs)::varchar(255) as obs
          from (select emitent, articol, pret, cant, obs from ob_inventar
                union all
                -- an issuer who has since handed over all he held still had it then
                select cine_preda, articol, pret, 0, null from view_ob_inventar
                union all
                select cine_primeste, articol, pret, 0, null from view_ob_inventar) h
         group by emitent, articol, pret) o
  cross join data_list l
  left join lateral (select sum(case when v.cine_primeste = o.emitent then v.cant else -v.cant end) as cant_misc
                       from view_ob_inventar v
                      where v.data_doc > l.data_sf and v.articol = o.articol and v.pret = o.pret
                        and (v.cine_primeste = o.emitent or v.cine_preda = o.emitent)) m on true;
