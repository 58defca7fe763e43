-- Company database: the customers' price deviations and their yearly
-- subscription sales. Both read their period from the one row of data_list,
-- which the list writes in the transaction in which it reads them.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The lines of the customer invoices issued between data_incep and data_sf,
-- each beside the article's list price (pret_corect) and the discount the
-- line was given (proc_discount_aplicat, the document's when the line has
-- none). The deviation is what the line sold below (or above) the list price.
-- ---------------------------------------------------------------------------
create view view_doc_poz_abatere as
select p.data_doc, p.tip_doc, p.nr_doc, p.scv, d.partener, d.comisionar, d.eu_punct_lucru, d.moneda,
       p.articol, a.cod_art, p.um, p.cant, p.pret, a.pret_vanz_lei as pret_corect,
       coalesce(p.proc_discont_emitent, d.proc_discount_aplicat) as proc_discount_aplicat,
       (coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric(18,2) as valoare,
       (coalesce(p.cant, 0) * coalesce(a.pret_vanz_lei, 0))::numeric(18,2) as valoare_corecta,
       (coalesce(p.cant, 0) * (coalesce(p.pret, 0) - coalesce(a.pret_vanz_lei, 0)))::numeric(18,2) as abatere,
       l.data_incep, l.data_sf
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  join tip_doc t on t.tip_doc = d.tip_doc
  left join articol a on a.articol = p.articol
 cross join (select data_incep, data_sf from data_list limit 1) l
 where t.urm_incasare and d.data_anulare is null
   and p.data_doc between l.data_incep and l.data_sf;

-- ---------------------------------------------------------------------------
-- The subscriptions sold in the year of data_sf: the invoiced value of each
-- article billed in advance (da_nu_serviciu_anticipat), in Lei at each
-- invoice's rate, per customer and article, month by month, and the year's
-- total.
-- ---------------------------------------------------------------------------
create view view_vanzari_abonamente_an as
select d.partener, p.articol,
       extract(year from l.data_sf)::integer as an,
       sum(v.val) filter (where extract(month from p.data_doc) = 1)::numeric(18,2) as ian,
       sum(v.val) filter (where extract(month from p.data_doc) = 2)::numeric(18,2) as feb,
       sum(v.val) filter (where extract(month from p.data_doc) = 3)::numeric(18,2) as mar,
       sum(v.val) filter (where extract(month from p.data_doc) = 4)::numeric(18,2) as apr,
       sum(v.val) filter (where extract(month from p.data_doc) = 5)::numeric(18,2) as mai,
       sum(v.val) filter (where extract(month from p.data_doc) = 6)::numeric(18,2) as iun,
       sum(v.val) filter (where extract(month from p.data_doc) = 7)::numeric(18,2) as iul,
       sum(v.val) filter (where extract(month from p.data_doc) = 8)::numeric(18,2) as aug,
       sum(v.val) filter (where extract(month from p.data_doc) = 9)::numeric(18,2) as sep,
       sum(v.val) filter (where extract(month from p.data_doc) = 10)::numeric(18,2) as oct,
       sum(v.val) filter (where extract(month from p.data_doc) = 11)::numeric(18,2) as nov,
       sum(v.val) filter (where extract(month from p.data_doc) = 12)::numeric(18,2) as dec,
       sum(v.val)::numeric(18,2) as total
  from doc_poz p
  join doc d on d.data_doc = p.data_doc and d.tip_doc = p.tip_doc and d.nr_doc = p.nr_doc
  join tip_doc t on t.tip_doc = d.tip_doc
  join articol a on a.articol = p.articol
 cross join (select data_sf from data_list limit 1) l
 cross join lateral (select coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(d.curs, 1) as val) v
 where t.urm_incasare and d.data_anulare is null and a.da_nu_serviciu_anticipat
   and extract(year from p.data_doc) = extract(year from l.data_sf)
 group by d.partener, p.articol, extract(year from l.data_sf);
