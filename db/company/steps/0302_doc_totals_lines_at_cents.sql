-- The totals of the documents the database keeps from their lines (delivery
-- notes, orders, consignment notes, external invoices, goods receipts) are
-- brought to the sum of their lines each at cents, as the editors show them
-- and the print-outs print them.
-- Transforms: doc.
-- Rewrites: doc. A goods value, VAT and total that are the lines summed
-- unrounded and rounded once take the lines' values each at cents, added up
-- (24 x 1.55 and 1 x 2.675 at 11 %: 39.88 / 4.38 / 44.26, was 39.88 / 4.39 /
-- 44.27). A value typed otherwise, and every document dated on or before the
-- lock date of the purchases or of the books, stays as it was.
with blocare as (
    select coalesce(max(greatest(case when a.aplicatie = 'Furnizori' then a.data_blocare end,
                                 case when a.aplicatie = 'Contabilitate' then a.data_co end)),
                    '-infinity'::date) as pana_la
      from aplicatie a
), linii as (
    select p.data_doc, p.tip_doc, p.nr_doc,
           round(sum(coalesce(p.cant, 0)::numeric * coalesce(p.pret, 0)::numeric), 2) as baza_veche,
           round(sum(coalesce(p.cant, 0)::numeric * coalesce(p.pret, 0)::numeric
                     * coalesce(p.proc_tva, 0)::numeric / 100), 2) as tva_veche,
           sum(round(coalesce(p.cant, 0)::numeric * coalesce(p.pret, 0)::numeric, 2)) as baza,
           sum(round(coalesce(p.cant, 0)::numeric * coalesce(p.pret, 0)::numeric
                     * coalesce(p.proc_tva, 0)::numeric / 100, 2)) as tva
      from doc_poz p
     where p.tip_doc in ('AVZ_F', 'Cmd_F', 'CMR', 'FactFE', 'NIR')
     group by p.data_doc, p.tip_doc, p.nr_doc
)
update doc d
   set val_mon_marfa = l.baza::double precision, val_mon_tva = l.tva::double precision,
       val_mon = (l.baza + l.tva)::double precision
  from linii l, blocare b
 where d.data_doc = l.data_doc and d.tip_doc = l.tip_doc and d.nr_doc = l.nr_doc
   and d.data_doc > b.pana_la
   and (l.baza, l.tva) is distinct from (l.baza_veche, l.tva_veche)
   and d.val_mon is not null and abs(d.val_mon::numeric - (l.baza_veche + l.tva_veche)) < 0.005
   and (d.val_mon_marfa is null or abs(d.val_mon_marfa::numeric - l.baza_veche) < 0.005)
   and (d.val_mon_tva is null or abs(d.val_mon_tva::numeric - l.tva_veche) < 0.005);
