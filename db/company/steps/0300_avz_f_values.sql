-- The supplier delivery notes saved before their value followed their lines
-- kept no value: each takes its lines' goods value, VAT and total, at cents,
-- as the notes' lists and their trigger read them from now on.
-- Transforms: doc.
-- Rewrites: doc. Delivery notes without a value take their lines' value, and
-- totals of Cmd_F, CMR and AVZ_F that carry a float remainder are rounded to the cent.
update doc d
   set val_mon_marfa = x.baza, val_mon_tva = x.tva,
       val_mon = round((x.baza::numeric + x.tva::numeric), 2)::double precision
  from (select p.data_doc, p.tip_doc, p.nr_doc,
               coalesce(round(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0))::numeric, 2), 0)::double precision as baza,
               coalesce(round(sum(coalesce(p.cant, 0) * coalesce(p.pret, 0) * coalesce(p.proc_tva, 0) / 100)::numeric, 2),
                        0)::double precision as tva
          from doc_poz p
         where p.tip_doc = 'AVZ_F'
         group by p.data_doc, p.tip_doc, p.nr_doc) x
 where d.data_doc = x.data_doc and d.tip_doc = x.tip_doc and d.nr_doc = x.nr_doc
   and d.tip_doc = 'AVZ_F' and d.val_mon is null;

-- The orders' and consignment notes' totals stored with a float remainder
-- (41.290000000000006) are brought to the cent they stand for.
update doc
   set val_mon = round(val_mon::numeric, 2)::double precision
 where tip_doc in ('Cmd_F', 'CMR', 'AVZ_F')
   and val_mon is not null and val_mon <> round(val_mon::numeric, 2)::double precision;
