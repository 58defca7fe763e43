-- Company database: the views of the customers' receivable lists. Each takes
-- its dates from the one row of data_list, which the list writes in the same
-- transaction in which it reads the view:
--   documents issued up to data_sf;
--   what settled them (collections, payments, reductions) up to data_sf_f,
--     and their days past due counted at data_sf_f;
--   advances received up to data_sf_bal.
-- Amounts are in the document's currency; curs_sf_luna is the national
-- bank's rate at the end of data_sf's month.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The band of days past due a remainder falls in, as the lists group and sort
-- it (the letter keeps the bands in order).
-- ---------------------------------------------------------------------------
create function o_per_scad(pzile integer) returns varchar
language sql immutable as $$
    select case when pzile is null or pzile <= 0 then 'a. Nescadente'
                when pzile <= 30 then 'b. 1-30 zile'
                when pzile <= 60 then 'c. 31-60 zile'
                when pzile <= 90 then 'd. 61-90 zile'
                when pzile <= 180 then 'e. 91-180 zile'
                when pzile <= 360 then 'f. 181-360 zile'
                else 'g. Peste 360 zile' end::varchar
$$;

-- ---------------------------------------------------------------------------
-- Every commercial document followed for collection or payment, issued up to
-- data_sf, with what is left of it at data_sf_f: the whole remainder
-- (rest_mon_com, the guarantee included) and the guarantee's own
-- (rest_mon_com_gar, rest_inc_gar). The guarantee is kept on its own account
-- (conts_gar, conta_gar) with its own due date.
-- ---------------------------------------------------------------------------
create view view_doc_com_rest as
with dl as (select data_sf as sf, data_sf_f as sf_f from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, p.gr_partener, j.zona, p.adr_judet as judet, p.localit,
       p.comisionar_default,
       coalesce(d.moneda, 'Lei')::varchar(3) as moneda, coalesce(d.curs, 1) as curs,
       coalesce(o_curs_la_data(d.moneda, (date_trunc('month', dl.sf) + interval '1 month - 1 day')::date),
                d.curs, 1) as curs_sf_luna,
       coalesce(d.conts_doc, case when t.urm_incasare then '411' else '401' end)::varchar(7) as conts_doc,
       coalesce(d.conta_doc, d.conts_doc, case when t.urm_incasare then '411' else '401' end)::varchar(25)
           as conta_doc,
       '267'::varchar(7) as conts_gar, '267.GAR'::varchar(25) as conta_gar,
       coalesce(d.tip_doc_fel, t.denumire_doc, d.tip_doc)::varchar(50) as gr_doc,
       d.loc, d.com_int, d.magazie_sursa, d.comisionar, d.eu_punct_lucru, d.partener_punct_lucru,
       t.urm_incasare, t.urm_plata,
       v.valoare as val_mon,
       d.val_mon_gar,
       (v.valoare - coalesce(m.achitat, 0))::numeric(18,2) as rest_mon_com,
       case when d.val_mon_gar is not null
            then (d.val_mon_gar - coalesce(m.achitat_gar, 0))::numeric(18,2) end as rest_mon_com_gar,
       (coalesce(d.val_mon_gar, 0) - coalesce(m.achitat_gar, 0))::numeric(18,2) as rest_inc_gar,
       coalesce(d.data_scadenta, d.data_doc) as data_scadenta,
       coalesce(d.data_scadenta_gar, d.data_scadenta, d.data_doc) as data_scadenta_gar,
       (dl.sf_f - coalesce(d.data_scadenta, d.data_doc))::integer as nr_zile_scadenta_intirz,
       (dl.sf_f - coalesce(d.data_scadenta_gar, d.data_scadenta, d.data_doc))::integer as nr_zile_scadenta_gar_intirz,
       extract(year from d.data_doc)::integer as an_doc, extract(month from d.data_doc)::integer as luna_doc,
       extract(year from d.data_doc)::integer as an, extract(month from d.data_doc)::integer as luna,
       dl.sf as data_sf, dl.sf_f as data_sf_f
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc
  join view_doc_valoare v on v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
  left join partener p on p.partener = d.partener
  left join judet j on j.judet = p.adr_judet
  cross join dl
  left join lateral (
      -- What settled the document up to the financial end date: its links
      -- to collections and payments, its guarantee links apart, and the
      -- reductions it took.
      select sum(x.achitat) as achitat, sum(x.achitat_gar) as achitat_gar
        from (select coalesce(f.val_com, 0) as achitat,
                     case when f.da_nu_garantie then coalesce(f.val_com, 0) else 0 end as achitat_gar
                from doc_fin f
                join doc fd on fd.data_doc = f.data_doc_fin and fd.tip_doc = f.tip_doc_fin and fd.nr_doc = f.nr_doc_fin
               where f.data_doc_com = d.data_doc and f.tip_doc_com = d.tip_doc and f.nr_doc_com = d.nr_doc
                 and fd.data_anulare is null
                 and o_data_repartizare(f.data_repartizare, fd.data_doc, f.data_doc_com) <= dl.sf_f
              union all
              select coalesce(r.val_dimin, 0), 0
                from doc_dimin r
               where r.data_doc_negru = d.data_doc and r.tip_doc_negru = d.tip_doc and r.nr_doc_negru = d.nr_doc
                 and o_data_repartizare(r.data_repartizare, r.data_doc_rosu, r.data_doc_negru) <= dl.sf_f) x) m on true
 where (t.urm_incasare or t.urm_plata) and d.data_anulare is null and d.data_doc <= dl.sf;

-- The same with the band of days past due of each remainder.
create view view_doc_com_rest_ps as
select r.*, o_per_scad(r.nr_zile_scadenta_intirz) as per_scad
  from view_doc_com_rest r;

-- The bands side by side: one row per account, partner and currency.
create view view_doc_com_rest_ps_orizontal as
select r.conts_doc, r.conta_doc, r.partener, r.gr_partener, r.moneda, r.urm_incasare, r.data_sf, r.data_sf_f,
       sum(r.rest_mon_com) filter (where r.per_scad = 'a. Nescadente')::numeric(18,2) as nescadent,
       sum(r.rest_mon_com) filter (where r.per_scad = 'b. 1-30 zile')::numeric(18,2) as zile_1_30,
       sum(r.rest_mon_com) filter (where r.per_scad = 'c. 31-60 zile')::numeric(18,2) as zile_31_60,
       sum(r.rest_mon_com) filter (where r.per_scad = 'd. 61-90 zile')::numeric(18,2) as zile_61_90,
       sum(r.rest_mon_com) filter (where r.per_scad = 'e. 91-180 zile')::numeric(18,2) as zile_91_180,
       sum(r.rest_mon_com) filter (where r.per_scad = 'f. 181-360 zile')::numeric(18,2) as zile_181_360,
       sum(r.rest_mon_com) filter (where r.per_scad = 'g. Peste 360 zile')::numeric(18,2) as peste_360,
       sum(r.rest_mon_com)::numeric(18,2) as rest_mon_com
  from view_doc_com_rest_ps r
 where abs(r.rest_mon_com) > 0.5
 group by r.conts_doc, r.conta_doc, r.partener, r.gr_partener, r.moneda, r.urm_incasare, r.data_sf, r.data_sf_f;

-- ---------------------------------------------------------------------------
-- The guarantees retained on the documents, by the guarantee's account and
-- due date; the _ps twin with the band of days past its due date.
-- ---------------------------------------------------------------------------
create view view_rest_gar_termen_scadent as
select r.data_doc, r.tip_doc, r.nr_doc, r.partener, r.gr_partener, r.moneda, r.curs, r.conts_gar, r.conta_gar,
       r.conts_doc, r.conta_doc, r.val_mon, r.val_mon_gar, r.rest_mon_com_gar, r.rest_inc_gar, r.data_scadenta_gar,
       r.nr_zile_scadenta_gar_intirz,
       extract(year from r.data_scadenta_gar)::integer as an_sc_gar,
       extract(month from r.data_scadenta_gar)::integer as luna_sc_gar,
       r.urm_incasare, r.data_sf, r.data_sf_f
  from view_doc_com_rest r
 where r.val_mon_gar is not null;

create view view_rest_gar_termen_scadent_ps as
select g.*, o_per_scad(g.nr_zile_scadenta_gar_intirz) as per_scad
  from view_rest_gar_termen_scadent g;

-- ---------------------------------------------------------------------------
-- The open documents beside the advances: a partner's document of a
-- financial kind that credits the partner's account (tip_doc.sens_partener
-- 'C', whatever means it collects by) up to data_sf_bal that no document
-- took up (in full) stands as a negative remainder of its own.
-- ---------------------------------------------------------------------------
create view view_doc_com_rest_cu_avans as
select r.data_doc, r.tip_doc, r.nr_doc, r.partener, r.gr_partener, r.moneda, r.val_mon, r.rest_mon_com,
       r.nr_zile_scadenta_intirz, r.data_scadenta, r.com_int, r.urm_incasare, r.data_sf, r.data_sf_f
  from view_doc_com_rest r
union all
select a.data_doc, a.tip_doc, a.nr_doc, a.partener, p.gr_partener, coalesce(a.moneda, 'Lei')::varchar(3),
       (-coalesce(a.val_mon, 0))::numeric(18,2),
       (-(coalesce(a.val_mon, 0) - coalesce(l.legat, 0)))::numeric(18,2),
       0, a.data_doc, a.com_int, true, dl.data_sf, dl.data_sf_f
  from doc a
  join tip_doc t on t.tip_doc = a.tip_doc and t.clasa = 'Financiar' and t.sens_partener = 'C'
  cross join data_list dl
  left join partener p on p.partener = a.partener
  left join lateral (select sum(coalesce(f.val_fin, f.val_com, 0)) as legat
                       from doc_fin f
                      where f.data_doc_fin = a.data_doc and f.tip_doc_fin = a.tip_doc and f.nr_doc_fin = a.nr_doc
                        and o_data_repartizare(f.data_repartizare, f.data_doc_fin, f.data_doc_com)
                            <= dl.data_sf_f) l on true
 where a.data_anulare is null and a.partener is not null and a.data_doc <= dl.data_sf_bal;

-- ---------------------------------------------------------------------------
-- The due dates of the open documents: how many days are left to each (a
-- negative number: past due) and whether it is due at data_sf_f.
-- ---------------------------------------------------------------------------
create view view_doc_com_rest_scadente_prompt as
select r.data_doc, r.tip_doc, r.nr_doc, r.partener, r.gr_partener, r.moneda, r.val_mon, r.rest_mon_com,
       r.data_scadenta, (-r.nr_zile_scadenta_intirz) as nr_zile_pana_la_scadenta,
       (case when r.nr_zile_scadenta_intirz >= 0 then 'Scadent' else 'Nescadent' end)::varchar(10) as stare,
       r.urm_incasare, r.data_sf, r.data_sf_f
  from view_doc_com_rest r
 where abs(r.rest_mon_com) > 0.5;
