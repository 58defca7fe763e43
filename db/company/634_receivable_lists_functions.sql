-- Company database: the margins of what left the stock, as the customers'
-- margin list in a reporting currency reads them. view_adaos is extended
-- here, after its definition, with the columns that list needs (added at its
-- end, so that its readers keep theirs): the entry price, the customer of
-- the exit document, the article's codes and group with the groups above it
-- (up to four levels), and the reporting currency of data_list with the rate
-- it is converted at: the rate of the exit day, or the one of data_sf_bal
-- when that date is set (the list writes 01.01.1900 for "curs istoric").

set client_min_messages = warning;

create or replace view view_adaos as
select s.articol,
       -m.cant::double precision as cant_stoc,
       coalesce(s.pret_vanz_lei, a.pret_vanz_lei, s.pret_lei)::double precision as pret_vanz_lei,
       coalesce(pi.proc_tva, a.proc_tva) as proc_tva,
       coalesce(pi.um, a.um) as um,
       coalesce(pi.proc_discont_emitent, 0) as rabat_i,
       di.partener as furnizor,
       a.da_nu_stocabil,
       s.data_doc_intrare as data_doc_i, s.tip_doc_intrare as tip_doc_i, s.nr_doc_intrare as nr_doc_i,
       m.data_doc, m.tip_doc, m.nr_doc,
       s.pret_lei::double precision as pret_intrare_lei,
       de.partener,
       a.cod_art, a.cod_bare,
       a.grupa_articol, g0.den_grupa_articol,
       g0.grupa_articol_sup, g1.grupa_articol_sup as grupa_articol_sup1,
       g2.grupa_articol_sup as grupa_articol_sup2, g3.grupa_articol_sup as grupa_articol_sup3,
       coalesce(pi.proc_tva, a.proc_tva) as proc_impozitare_adaos,
       l.data_incep as data_incep_list, l.data_sf as data_sf_list,
       case when l.data_sf_bal > date '1900-01-01' then l.data_sf_bal end as data_curs_impus,
       coalesce(l.moneda_raportare, 'Lei')::varchar(3) as moneda_raportare,
       o_curs_la_data(l.moneda_raportare,
                      case when l.data_sf_bal > date '1900-01-01' then l.data_sf_bal else m.data_doc end)
           as curs_raportare,
       -- the sale line that took the goods out of this lot: its key, place
       -- and agent, whether it awaits a collection, and the quantity, value
       -- and margin in lei of what it took from the lot
       m.scv, m.id_stoc_miscare, pe.loc, de.comisionar, coalesce(te.urm_incasare, false) as urm_incasare,
       -m.cant::double precision as cant,
       round(-m.cant * coalesce(pe.pret, 0)::numeric * coalesce(de.curs, 1)::numeric, 2)::numeric(18,2)
           as val_poz_lei,
       (round(-m.cant * coalesce(pe.pret, 0)::numeric * coalesce(de.curs, 1)::numeric, 2)
        + round(round(-m.cant * coalesce(pe.pret, 0)::numeric * coalesce(de.curs, 1)::numeric, 2)
                * coalesce(pe.proc_tva, 0)::numeric / 100, 2))::numeric(18,2) as val_poz_tot_lei,
       (round(-m.cant * coalesce(pe.pret, 0)::numeric * coalesce(de.curs, 1)::numeric, 2)
        - round(-m.cant * m.pret_lei, 2))::numeric(18,2) as val_adaos_lei
  from stoc_miscare m
  join stoc s on s.id_stoc = m.id_stoc
  join articol a on a.articol = s.articol
  join doc di on di.data_doc = s.data_doc_intrare and di.tip_doc = s.tip_doc_intrare and di.nr_doc = s.nr_doc_intrare
  left join doc de on de.data_doc = m.data_doc and de.tip_doc = m.tip_doc and de.nr_doc = m.nr_doc
  left join tip_doc te on te.tip_doc = m.tip_doc
  left join doc_poz pe on pe.data_doc = m.data_doc and pe.tip_doc = m.tip_doc and pe.nr_doc = m.nr_doc
                      and pe.scv = m.scv
  left join doc_poz pi on pi.data_doc = s.data_doc_intrare and pi.tip_doc = s.tip_doc_intrare
                      and pi.nr_doc = s.nr_doc_intrare and pi.scv = s.scv_intrare
  left join grupa_articol g0 on g0.grupa_articol = a.grupa_articol
  left join grupa_articol g1 on g1.grupa_articol = g0.grupa_articol_sup
  left join grupa_articol g2 on g2.grupa_articol = g1.grupa_articol_sup
  left join grupa_articol g3 on g3.grupa_articol = g2.grupa_articol_sup
 cross join (select data_incep, data_sf, data_sf_bal, moneda_raportare from data_list limit 1) l
 where m.cant < 0
   and m.data_doc >= coalesce(l.data_incep, m.data_doc)
   and m.data_doc <= coalesce(l.data_sf, m.data_doc);
