-- Company database: what the supplier delivery notes are read through.
--
-- A delivery note (AVZ_F) brings goods in before the supplier's invoice; the
-- invoice later takes over its lines, each invoice line keeping its source
-- line in data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial.

set client_min_messages = warning;

-- Every delivery-note line issued up to the end date of the period table,
-- beside each invoice line that took it over (none: the invoice columns are
-- empty). aviz_pl and fact_pl are the work points of the note and of the
-- invoice. A note line taken over by several invoice lines carries its own
-- quantity and values on the first of them only (by invoice date, number and
-- line), so that a sum over the rows counts each note line once.
create view view_verif_avz_f as
select v.data_aviz, v.nr_aviz, v.scv_aviz, v.data_fact, v.nr_fact, v.scv_fact,
       case when v.prima then v.val_marfa_aviz end as val_marfa_aviz, v.val_marfa_fact,
       case when v.prima then v.cant_aviz end as cant_aviz, v.cant_fact, v.pret_aviz, v.pret_fact,
       v.aviz_pl, v.fact_pl, v.tva_aviz, v.tva_fact, v.val_tva_fact,
       case when v.prima then v.val_tva_aviz end as val_tva_aviz,
       v.articol_aviz, v.articol_fact, v.moneda_aviz, v.moneda_fact, v.curs_aviz, v.curs_fact,
       v.partener_aviz, v.partener_fact, v.emitent, v.data_sf, v.tip_aviz, v.tip_fact
  from (
select a.data_doc as data_aviz, a.nr_doc as nr_aviz, ap.scv as scv_aviz,
       f.data_doc as data_fact, f.nr_doc as nr_fact, fp.scv as scv_fact,
       round((coalesce(ap.cant, 0) * coalesce(ap.pret, 0))::numeric, 2) as val_marfa_aviz,
       round((coalesce(fp.cant, 0) * coalesce(fp.pret, 0))::numeric, 2) as val_marfa_fact,
       ap.cant as cant_aviz, fp.cant as cant_fact, ap.pret as pret_aviz, fp.pret as pret_fact,
       a.eu_punct_lucru as aviz_pl, f.eu_punct_lucru as fact_pl,
       ap.proc_tva as tva_aviz, fp.proc_tva as tva_fact,
       round((coalesce(fp.cant, 0) * coalesce(fp.pret, 0) * coalesce(fp.proc_tva, 0) / 100)::numeric, 2) as val_tva_fact,
       round((coalesce(ap.cant, 0) * coalesce(ap.pret, 0) * coalesce(ap.proc_tva, 0) / 100)::numeric, 2) as val_tva_aviz,
       ap.articol as articol_aviz, fp.articol as articol_fact,
       a.moneda as moneda_aviz, f.moneda as moneda_fact, a.curs as curs_aviz, f.curs as curs_fact,
       a.partener as partener_aviz, f.partener as partener_fact,
       a.emitent, dl.data_sf,
       a.tip_doc as tip_aviz, f.tip_doc as tip_fact,
       row_number() over (partition by ap.data_doc, ap.tip_doc, ap.nr_doc, ap.scv
                          order by f.data_doc, f.nr_doc, fp.scv) = 1 as prima
  from doc a
  join doc_poz ap on ap.data_doc = a.data_doc and ap.tip_doc = a.tip_doc and ap.nr_doc = a.nr_doc
  cross join (select data_sf from data_list limit 1) dl
  left join doc_poz fp on fp.data_doc_initial = ap.data_doc and fp.tip_doc_initial = ap.tip_doc
                      and fp.nr_doc_initial = ap.nr_doc and fp.scv_initial = ap.scv
  left join doc f on f.data_doc = fp.data_doc and f.tip_doc = fp.tip_doc and f.nr_doc = fp.nr_doc
 where a.tip_doc = 'AVZ_F' and a.data_doc <= dl.data_sf
       ) v;
