-- Company database: what the customer balance lists read beside the supplier
-- balances. The views keep every column they had, in order (the supplier
-- lists read them), and take the new ones at the end:
--   view_partener_bal_cont: urm_incasare, val_fin_initial, the partner the
--     balance is grouped under (partener_grup: the partner that took it over
--     in partener_conversie, else itself) and the balance period under the
--     names of the period table (data_incep_bal, data_sf_bal); a customer
--     document without an account falls under 4111, no longer under 401;
--   view_partener_bal_incas (new): the customers' balances summed per
--     partner and currency, with what was collected.

set client_min_messages = warning;

create or replace view view_partener_bal_cont as
select coalesce(b.conts_doc, case when b.urm_incasare and not b.urm_plata then '4111' else '401' end)::varchar(7)
           as conts_doc,
       coalesce(b.conta_doc, b.conts_doc, case when b.urm_incasare and not b.urm_plata then '4111' else '401' end)
           ::varchar(25) as conta_doc,
       b.data_doc, b.tip_doc, b.nr_doc, b.partener, b.partener as partenerpl, b.moneda, b.curs, b.gr_doc,
       b.urm_plata, b.eu_punct_lucru, b.sold_initial, b.val_mon, b.plata, b.incasare, b.sold_final,
       b.sold_initial_lei, b.val_mon_lei, b.plata_lei, b.incasare_lei, b.sold_final_lei,
       b.nr_doc as nr_doc_com, b.data_doc as data_doc_com,
       (b.sold_final * coalesce(o_curs_la_data(b.moneda, b.data_sf), b.curs))::numeric(18,2) as sold_final_reevaluat,
       b.data_sortare, b.nr_sortare, b.data_incep, b.data_sf,
       b.urm_incasare, b.val_fin_initial,
       coalesce(pc.partener_nou, b.partener)::varchar(100) as partener_grup,
       b.data_incep as data_incep_bal, b.data_sf as data_sf_bal
  from view_partener_bal b
  left join partener_conversie pc on pc.partener_vechi = b.partener;

-- The customers' balances per partner and currency over the balance period:
-- the balance before it, what was invoiced and collected in it and the final
-- balance, in the currency and in lei.
create or replace view view_partener_bal_incas as
select b.moneda, b.partener,
       sum(b.sold_initial)::numeric(18,2) as sold_initial,
       sum(b.val_mon)::numeric(18,2) as val_mon,
       sum(b.incasare)::numeric(18,2) as incasare,
       sum(b.plata)::numeric(18,2) as plata,
       sum(b.sold_final)::numeric(18,2) as sold_final,
       sum(b.sold_initial_lei)::numeric(18,2) as sold_initial_lei,
       sum(b.val_mon_lei)::numeric(18,2) as val_mon_lei,
       sum(b.incasare_lei)::numeric(18,2) as incasare_lei,
       sum(b.plata_lei)::numeric(18,2) as plata_lei,
       sum(b.sold_final_lei)::numeric(18,2) as sold_final_lei,
       sum(b.val_fin_initial)::numeric(18,2) as val_fin_initial,
       count(*)::integer as nr_documente,
       b.urm_incasare, b.data_incep, b.data_sf
  from view_partener_bal b
 where b.urm_incasare
 group by b.moneda, b.partener, b.urm_incasare, b.data_incep, b.data_sf;
