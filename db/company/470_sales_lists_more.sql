-- Company database: the sale positions of the period as the customer sales
-- lists read them beside the purchase lists. view_doc_poz is extended here
-- with what those lists group and filter by (added at its end, so that its
-- readers keep their columns): the commission agent, the article's code,
-- group, list price and subsidy flag, and the county and locality of the
-- partner.

set client_min_messages = warning;

create or replace view view_doc_poz as
select v.data_doc, v.tip_doc, v.nr_doc, v.scv, v.articol, v.um, v.cant, v.pret, v.proc_tva, v.conts, v.conta,
       v.conts_doc, v.conta_doc, v.partener, v.gr_partener, v.com_int_doc, v.magazie_sursa, v.eu_punct_lucru, v.loc,
       v.moneda, v.curs, v.val_poz, v.val_poz_tva, v.val_poz_tot, v.val_poz_lei, v.val_poz_tva_lei,
       v.val_poz_tot_lei, v.gr_doc, v.urm_plata, v.urm_incasare, v.data_incep_list, v.data_sf_list, v.conts_venit,
       v.conta_venit,
       v.comisionar, v.cod_art, v.grupa_articol, v.judet, v.localit, v.da_nu_subventie, a.pret_vanz_lei
  from view_doc_poz_tva v
  left join articol a on a.articol = v.articol;

