-- Company database: the views of the lists of payments to suppliers and of
-- collections from customers of a period. Each row is one link of a
-- financial document (payment or collection) to the commercial document it
-- settles; the period is the financial one of data_list
-- (data_incep_f .. data_sf_f), which the list writes in the same
-- transaction in which it reads the view.

set client_min_messages = warning;

-- A customer invoice is followed for collection, whichever file made its
-- type first.
update tip_doc set urm_incasare = true where tip_doc = 'FactCI' and not urm_incasare;

-- ---------------------------------------------------------------------------
-- Payments and collections of the financial period. The commercial
-- document says whether the row is a payment (urm_plata) or a collection
-- (urm_incasare); its accounts are conts_doc_com/conta_doc_com, those of the
-- financial document (bank, cash) conts_doc/conta_doc. nr_zile: the days
-- from the commercial document to its settlement. A link belongs to the
-- period of the day it counts from (o_data_repartizare): an advance set
-- against an invoice later is paid on the invoice in the period of that
-- allocation, as the rests and the advances count it.
-- ---------------------------------------------------------------------------
create view view_inc_pl_per as
with dl as (select data_incep_f as incep, data_sf_f as sf from data_list limit 1)
select f.data_doc as data_doc_fin, f.tip_doc as tip_doc_fin, f.nr_doc as nr_doc_fin,
       coalesce(f.moneda, 'Lei')::varchar(3) as moneda_fin, coalesce(f.curs, 1) as curs_fin,
       coalesce(l.val_fin, 0)::numeric(18,2) as val_fin,
       coalesce(l.val_com, l.val_fin, 0)::numeric(18,2) as val_com,
       (coalesce(l.val_fin, 0) * coalesce(f.curs, 1))::numeric(18,2) as val_fin_lei,
       coalesce(l.da_nu_garantie, false) as da_nu_garantie,
       tf.denumire_doc as den_doc_fin, f.conts_doc, f.conta_doc,
       c.data_doc as data_doc_com, c.tip_doc as tip_doc_com, c.nr_doc as nr_doc_com,
       c.data_scadenta as data_scadenta_com, coalesce(c.moneda, 'Lei')::varchar(3) as moneda_com,
       c.val_mon as val_mon_com, c.val_mon_marfa,
       c.conts_doc as conts_doc_com, c.conta_doc as conta_doc_com,
       c.partener, p.gr_partener, c.eu_punct_lucru, c.magazie_sursa, c.com_int, c.loc, c.comisionar,
       extract(year from c.data_doc)::integer as an_doc_com, extract(month from c.data_doc)::integer as luna_doc_com,
       (f.data_doc - c.data_doc) as nr_zile,
       tc.urm_plata, tc.urm_incasare,
       dl.incep as data_incep, dl.sf as data_sf
  from doc_fin l
  join doc f on f.data_doc = l.data_doc_fin and f.tip_doc = l.tip_doc_fin and f.nr_doc = l.nr_doc_fin
  join doc c on c.data_doc = l.data_doc_com and c.tip_doc = l.tip_doc_com and c.nr_doc = l.nr_doc_com
  join tip_doc tc on tc.tip_doc = c.tip_doc
  join tip_doc tf on tf.tip_doc = f.tip_doc
  left join partener p on p.partener = c.partener
  cross join dl
 where f.data_anulare is null
   -- a link counts on or after its financial document's date: the period's
   -- end reaches the links through their index instead of reading every one
   and l.data_doc_fin <= dl.sf
   and o_data_repartizare(l.data_repartizare, f.data_doc, l.data_doc_com) between dl.incep and dl.sf;

comment on view view_inc_pl_per is
    'Payments and collections of the financial period of data_list, one row per link to a commercial document.';

-- The collections of the invoices sold through a commission agent, with the
-- agent's rate for how soon the invoice was collected: the rate of the
-- shortest term (comis_nr_zile_int) the days to the collection fit in;
-- none after the longest term.
create view view_inc_pl_per_comis as
select v.*,
       coalesce((select c.proc_comis from comis_nr_zile_int c
                  where not c.discontinued and c.nr_zile_int >= v.nr_zile
                  order by c.nr_zile_int limit 1), 0)::numeric(9,4) as proc_comis
  from view_inc_pl_per v
 where v.comisionar is not null and v.urm_incasare;

-- ---------------------------------------------------------------------------
-- Subcontracting: the supplier documents bought for an internal order
-- (com_int), that is work a customer's order is subcontracted to. val: the
-- document's value; val_fin: what was paid of it in the financial period.
-- ---------------------------------------------------------------------------
create view view_subcontractari_plati as
select v.data_doc_com, v.tip_doc_com, v.nr_doc_com, v.data_doc_fin, v.tip_doc_fin, v.nr_doc_fin,
       v.partener, v.conts_doc_com as conts_doc, v.conta_doc_com as conta_doc, v.com_int, v.moneda_fin,
       v.val_fin, v.da_nu_garantie, coalesce(val.valoare, 0)::numeric(18,2) as val,
       v.data_incep, v.data_sf
  from view_inc_pl_per v
  join view_doc_valoare val on val.data_doc = v.data_doc_com and val.tip_doc = v.tip_doc_com
                           and val.nr_doc = v.nr_doc_com
 where v.urm_plata and v.com_int is not null;

-- What is left to pay at the end of the financial period on the
-- subcontracted documents: the value less every payment allocated up to that
-- day.
create view view_subcontractari_rest_plata as
with dl as (select data_incep_f as incep, data_sf_f as sf from data_list limit 1)
select d.data_doc, d.tip_doc, d.nr_doc, d.data_doc as data_doc_fin, d.partener,
       coalesce(d.conts_doc, '401')::varchar(7) as conts_doc, coalesce(d.conta_doc, d.conts_doc, '401')::varchar(25)
           as conta_doc,
       d.com_int, coalesce(d.moneda, 'Lei')::varchar(3) as moneda,
       coalesce(pl.val_fin, 0)::numeric(18,2) as val_fin, v.valoare as val,
       (v.valoare - coalesce(pl.val_fin, 0))::numeric(18,2) as rest_plata,
       dl.incep as data_incep, dl.sf as data_sf
  from doc d
  join tip_doc t on t.tip_doc = d.tip_doc and t.urm_plata
  join view_doc_valoare v on v.data_doc = d.data_doc and v.tip_doc = d.tip_doc and v.nr_doc = d.nr_doc
  cross join dl
  left join lateral (
      select sum(l.val_com) as val_fin
        from doc_fin l
        join doc f on f.data_doc = l.data_doc_fin and f.tip_doc = l.tip_doc_fin and f.nr_doc = l.nr_doc_fin
       where l.data_doc_com = d.data_doc and l.tip_doc_com = d.tip_doc and l.nr_doc_com = d.nr_doc
         and f.data_anulare is null
         and o_data_repartizare(l.data_repartizare, f.data_doc, l.data_doc_com) <= dl.sf) pl on true
 where d.com_int is not null and d.data_anulare is null and d.data_doc <= dl.sf
   and v.valoare - coalesce(pl.val_fin, 0) <> 0;
