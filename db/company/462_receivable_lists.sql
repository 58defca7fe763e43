-- Company database: what the customers' receivable lists read beyond the
-- views of their documents: the remainder without the expected collections
-- and the revaluation rate of every document, the advances beside them with
-- the same, the customers' documents in the partners' balance, and the
-- forecast list's follow-up flag. Existing views keep their columns (those the
-- suppliers' rest-to-pay lists added before these included); the new ones come
-- last.

set client_min_messages = warning;

create or replace view view_doc_com_rest as
with dl as (select data_sf as sf, data_sf_f as sf_f from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, d.partener, p.gr_partener, j.zona, p.adr_judet as judet, p.localit,
       p.comisionar_default,
       coalesce(d.moneda, 'Lei')::varchar(3) as moneda, coalesce(d.curs, 1) as curs,
       coalesce(o_curs_la_data(d.moneda, (date_trunc('month', dl.sf) + interval '1 month - 1 day')::date),
                d.curs, 1) as curs_sf_luna,
       coalesce(d.conts_doc, case when t.urm_incasare then '411' else '401' end)::varchar(7) as conts_doc,
       coalesce(d.conta_doc, d.conts_doc, case when t.urm_incasare then '411' else '401' end)::varchar(25)
           as conta_doc,
       coalesce(d.conts_gar, '267')::varchar(7) as conts_gar,
       coalesce(d.conta_gar, d.conts_gar, '267.GAR')::varchar(25) as conta_gar,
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
       dl.sf as data_sf, dl.sf_f as data_sf_f,
       coalesce(o_curs_la_data(d.moneda, dl.sf_f), d.curs, 1) as curs_reevaluare,
       (v.valoare - coalesce(d.val_mon_gar, 0))::numeric(18,2) as val_mon_fara_gar,
       -- The remainder less the collections expected on bills not yet due.
       (v.valoare - coalesce(m.achitat, 0) - coalesce(d.val_mon_inc_previz, 0))::numeric(18,2)
           as rest_mon_com_fara_previz
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc
  -- The value as view_doc_valoare gives it, taken from the document itself:
  -- joined back to doc by its key, the planner expected a single document
  -- and scanned the partners once per document.
  cross join lateral (
      select coalesce(d.val_mon,
                      (select sum(coalesce(pz.cant, 0) * coalesce(pz.pret, 0) * (1 + coalesce(pz.proc_tva, 0) / 100))
                         from doc_poz pz
                        where pz.data_doc = d.data_doc and pz.tip_doc = d.tip_doc and pz.nr_doc = d.nr_doc),
                      0)::numeric(18,2) as valoare) v
  left join partener p on p.partener = d.partener
  left join judet j on j.judet = p.adr_judet
  cross join dl
  left join lateral (
      select sum(x.achitat) as achitat, sum(x.achitat_gar) as achitat_gar
        from (select coalesce(f.val_com, 0) as achitat,
                     case when f.da_nu_garantie then coalesce(f.val_com, 0) else 0 end as achitat_gar
                from doc_fin f
                join doc fd on fd.data_doc = f.data_doc_fin and fd.tip_doc = f.tip_doc_fin and fd.nr_doc = f.nr_doc_fin
               where f.data_doc_com = d.data_doc and f.tip_doc_com = d.tip_doc and f.nr_doc_com = d.nr_doc
                 and fd.data_anulare is null and fd.data_doc <= dl.sf_f
              union all
              select coalesce(r.val_dimin, 0), 0
                from doc_dimin r
               where r.data_doc_negru = d.data_doc and r.tip_doc_negru = d.tip_doc and r.nr_doc_negru = d.nr_doc
                 and coalesce(r.data_repartizare, r.data_doc_rosu) <= dl.sf_f) x) m on true
 where (t.urm_incasare or t.urm_plata) and d.data_anulare is null and d.data_doc <= dl.sf;


create or replace view view_doc_com_rest_cu_avans as
select r.data_doc, r.tip_doc, r.nr_doc, r.partener, r.gr_partener, r.moneda, r.val_mon, r.rest_mon_com,
       r.nr_zile_scadenta_intirz, r.data_scadenta, r.com_int, r.urm_incasare, r.data_sf, r.data_sf_f,
       r.urm_plata, r.conts_doc, r.conta_doc, r.curs, r.val_mon_gar, r.rest_mon_com_fara_previz, r.rest_mon_com_gar,
       r.curs_reevaluare
  from view_doc_com_rest r
union all
select a.data_doc, a.tip_doc, a.nr_doc, a.partener, p.gr_partener, coalesce(a.moneda, 'Lei')::varchar(3),
       (-coalesce(a.val_mon, 0))::numeric(18,2),
       (-(coalesce(a.val_mon, 0) - coalesce(l.legat, 0)))::numeric(18,2),
       0, a.data_doc, a.com_int, true, dl.data_sf, dl.data_sf_f,
       false, coalesce(a.conts_doc, '411')::varchar(7), coalesce(a.conta_doc, a.conts_doc, '411')::varchar(25),
       coalesce(a.curs, 1), null::double precision,
       (-(coalesce(a.val_mon, 0) - coalesce(l.legat, 0)))::numeric(18,2), null::numeric(18,2), coalesce(a.curs, 1)
  from doc a
  join tip_doc t on t.tip_doc = a.tip_doc and (t.incasare_b or t.incasare_c)
  cross join data_list dl
  left join partener p on p.partener = a.partener
  left join lateral (select sum(coalesce(f.val_fin, f.val_com, 0)) as legat
                       from doc_fin f
                      where f.data_doc_fin = a.data_doc and f.tip_doc_fin = a.tip_doc and f.nr_doc_fin = a.nr_doc
                        and f.data_doc_com <= dl.data_sf) l on true
 where a.data_anulare is null and a.data_doc <= dl.data_sf_bal
union all
-- Advances paid: a payment to a supplier not taken up (in full) by the
-- invoices issued up to data_sf, as a negative rest on the supplier's
-- advance account.
select a.data_doc, a.tip_doc, a.nr_doc, a.partener, p.gr_partener, coalesce(a.moneda, 'Lei')::varchar(3),
       (-coalesce(a.val_mon, 0))::numeric(18,2),
       (-(coalesce(a.val_mon, 0) - coalesce(l.legat, 0)))::numeric(18,2),
       0, a.data_doc, a.com_int, false, dl.data_sf, dl.data_sf_f,
       true, '409'::varchar(7), '409'::varchar(25),
       coalesce(a.curs, 1), null::double precision,
       (-(coalesce(a.val_mon, 0) - coalesce(l.legat, 0)))::numeric(18,2), null::numeric(18,2), coalesce(a.curs, 1)
  from doc a
  join tip_doc t on t.tip_doc = a.tip_doc and (t.plata_b or t.plata_c)
  cross join data_list dl
  left join partener p on p.partener = a.partener
  left join lateral (select sum(coalesce(f.val_fin, f.val_com, 0)) as legat
                       from doc_fin f
                      where f.data_doc_fin = a.data_doc and f.tip_doc_fin = a.tip_doc and f.nr_doc_fin = a.nr_doc
                        and f.data_doc_com <= dl.data_sf) l on true
 where a.data_anulare is null and a.data_doc <= dl.data_sf_bal
   and coalesce(a.val_mon, 0) - coalesce(l.legat, 0) <> 0;

-- ---------------------------------------------------------------------------
-- The partners' balance per document now holds the customers' documents too
-- (urm_incasare): for them a collection lowers the balance and a payment back
-- raises it, the other way round from the suppliers' documents. The lists of
-- suppliers keep to urm_plata.
-- ---------------------------------------------------------------------------
create or replace view view_partener_bal as
with dl as (select data_incep_bal as incep, data_sf_bal as sf from data_list limit 1),
b as (
    select d.data_doc, d.tip_doc, d.nr_doc, d.partener, coalesce(d.moneda, 'Lei') as moneda,
           coalesce(d.curs, 1) as curs, d.conts_doc, d.conta_doc, d.eu_punct_lucru, d.com_int,
           coalesce(d.tip_doc_fel, t.denumire_doc, d.tip_doc)::varchar(50) as gr_doc, t.urm_plata, t.urm_incasare,
           dl.incep, dl.sf,
           (case when d.data_doc < dl.incep then v.valoare else 0 end
            + case when t.urm_plata then - coalesce(m.plata_ant, 0) + coalesce(m.incasare_ant, 0)
                   else coalesce(m.plata_ant, 0) - coalesce(m.incasare_ant, 0) end)::numeric(18,2) as sold_initial,
           (case when d.data_doc between dl.incep and dl.sf then v.valoare else 0 end)::numeric(18,2) as val_mon,
           coalesce(m.plata, 0)::numeric(18,2) as plata,
           coalesce(m.incasare, 0)::numeric(18,2) as incasare,
           (coalesce(m.plata_ant, 0) - coalesce(m.incasare_ant, 0))::numeric(18,2) as val_fin_initial
      from doc d
      join tip_doc t on t.tip_doc = d.tip_doc
      join view_doc_valoare v on v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
      cross join dl
      left join lateral (
          select sum(x.plata) filter (where x.data_miscare < dl.incep) as plata_ant,
                 sum(x.incasare) filter (where x.data_miscare < dl.incep) as incasare_ant,
                 sum(x.plata) filter (where x.data_miscare between dl.incep and dl.sf) as plata,
                 sum(x.incasare) filter (where x.data_miscare between dl.incep and dl.sf) as incasare
            from view_doc_com_miscari x
           where x.data_doc_com = d.data_doc and x.tip_doc_com = d.tip_doc and x.nr_doc_com = d.nr_doc) m on true
     where (t.urm_plata or t.urm_incasare) and d.data_anulare is null and d.data_doc <= dl.sf
),
s as (
    select b.*,
           (b.sold_initial + b.val_mon + case when b.urm_plata then - b.plata + b.incasare
                                              else b.plata - b.incasare end)::numeric(18,2) as sold_final
      from b
)
select s.data_doc, s.tip_doc, s.nr_doc, s.partener, s.moneda, s.curs, s.gr_doc, s.urm_plata,
       s.conts_doc, s.conta_doc, s.eu_punct_lucru, s.com_int,
       s.sold_initial, s.val_mon, s.plata, s.incasare,
       s.sold_final,
       (s.sold_initial * s.curs)::numeric(18,2) as sold_initial_lei,
       (s.val_mon * s.curs)::numeric(18,2) as val_mon_lei,
       (s.plata * s.curs)::numeric(18,2) as plata_lei,
       (s.incasare * s.curs)::numeric(18,2) as incasare_lei,
       (s.sold_final * s.curs)::numeric(18,2) as sold_final_lei,
       s.data_doc as data_sortare, s.nr_doc as nr_sortare, s.incep as data_incep, s.sf as data_sf,
       s.val_fin_initial, s.urm_incasare
  from s
 where s.sold_initial <> 0 or s.val_mon <> 0 or s.plata <> 0 or s.incasare <> 0;

-- The forecast list reads the customers' documents only.
create or replace view view_doc_com_rest_curent_cu_previz as
select r.data_doc, r.tip_doc, r.nr_doc, d.val_mon, d.val_mon_inc, d.val_mon_pl, d.val_mon_inc_previz,
       d.val_mon_pl_previz, r.partener, p.gr_partener, coalesce(r.moneda, 'Lei') as moneda, r.rest_mon_com,
       t.urm_plata, t.urm_incasare
  from view_doc_com_rest_curent r
  join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
  join tip_doc t on t.tip_doc = r.tip_doc
  left join partener p on p.partener = r.partener;
