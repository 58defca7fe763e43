-- Company database: what the customers' receivable lists read beyond the
-- views of their documents. The remainder without the expected collections,
-- the revaluation rate, the advances beside them and the customers'
-- documents in the partners' balance are in the one definition of those
-- views (459_rest_to_pay_lists.sql); here the forecast list's follow-up flag.

set client_min_messages = warning;

-- The forecast list reads the customers' documents only, and the guarantees
-- collected and paid back beside the collections: the rest is net of them.
create or replace view view_doc_com_rest_curent_cu_previz as
select r.data_doc, r.tip_doc, r.nr_doc, r.val_mon, d.val_mon_inc, d.val_mon_pl, d.val_mon_inc_previz,
       d.val_mon_pl_previz, r.partener, p.gr_partener, coalesce(r.moneda, 'Lei') as moneda, r.rest_mon_com,
       t.urm_plata, t.urm_incasare, d.val_mon_inc_gar, d.val_mon_pl_gar
  from view_doc_com_rest_curent r
  join doc d on d.data_doc = r.data_doc and d.tip_doc = r.tip_doc and d.nr_doc = r.nr_doc
  join tip_doc t on t.tip_doc = r.tip_doc
  left join partener p on p.partener = r.partener;
