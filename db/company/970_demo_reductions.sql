-- Company database: demo data of the reductions and the invoice tools.
-- A price-difference credit note of the second supplier set off against
-- two of its invoices (the second only in part), a credit note of the
-- third supplier still to be set off, and a transport invoice linked to
-- the goods invoice whose cost it carries.

set client_min_messages = warning;

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_crono,
                 da_nu_contare, da_nu_jurnal_tva, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal, obs_txt)
values (current_date - 3, 'FactFI', 'BIM-R0001', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'M01',
        'EUR', 4.97, -200 - 2 * o_cota_tva_standard(current_date - 3), -2 * o_cota_tva_standard(current_date - 3), -200,
        current_date - 3, current_date - 3, (current_date - 3) + time '09:00',
        true, true, '401', '401.EUR', '4426', '4426', 'JC', 'Diferenta de pret'),
       (current_date - 2, 'FactFI', 'DLC-R0001', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', 'M01',
        'Lei', 1, -500, 0, -500, current_date - 2, current_date - 2, (current_date - 2) + time '12:00',
        true, true, '401', '401', '4426', '4426', 'JC', 'Discount de volum');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie)
values (current_date - 3, 'FactFI', 'BIM-R0001', 1, 'Laptop Nordica 15', 'BUC', -1, 200, o_cota_tva_standard(current_date - 3),
        '371', '371.01', 'M01'),
       (current_date - 2, 'FactFI', 'DLC-R0001', 1, 'Transport marfa intern', 'ORE', -1, 500, 0, '628', '628.01', 'M01');

-- The credit note of the second supplier (200 EUR and its VAT at the
-- standard rate of its day: 242 EUR at 21 %) reduces its two latest
-- invoices that are still owed and were entered with their totals (those
-- valued by their lines are the postings' examples, which other checks
-- rewrite): 150 of the newest, the rest of the note of the one before. The
-- note is in euro at 4.97, the invoices at their own rates, so the clerk
-- types each set-off's exchange difference: the amount at the note's rate
-- less the amount at the invoice's, on the fixed account of its kind (a
-- positive one is a loss on a supplier's debt: the euro rose since the
-- invoice). With the invoices the demo gives it (the newest at 4.9434, the
-- one before at 4.9859), at 21 %:
--   150 EUR: 150 x 4.97 = 745.50 less 150 x 4.9434 = 741.51: +3.99, a loss
--            (665 debited, 401.EUR credited);
--    92 EUR:  92 x 4.97 = 457.24 less  92 x 4.9859 = 458.70: -1.46, a gain
--            (401.EUR debited, 765 credited);
-- together 2.53 Lei more on 401.EUR: the note took 242 x 4.97 = 1,202.74
-- off it, the two invoices it settles stood there at 741.51 + 458.70 =
-- 1,200.21.
insert into doc_dimin (data_doc_rosu, tip_doc_rosu, nr_doc_rosu, data_doc_negru, tip_doc_negru, nr_doc_negru,
                       val_dimin, data_repartizare, val_dif_curs, conts_dif_curs, conta_dif_curs, emitent,
                       data_crono)
select current_date - 3, 'FactFI', 'BIM-R0001', d.data_doc, d.tip_doc, d.nr_doc, d.val_dimin, current_date - 3,
       d.dif, f.conts, f.conta, 'YRK', (current_date - 3) + time '09:30'
  from (select d.data_doc, d.tip_doc, d.nr_doc, d.val_dimin,
               round((d.val_dimin * 4.97)::numeric, 2) - round((d.val_dimin * h.curs)::numeric, 2) as dif
          from (select d.*, case when row_number() over (order by d.data_doc desc, d.nr_doc desc) = 1 then 150
                                 else 50 + 2 * o_cota_tva_standard(current_date - 3) end as val_dimin,
                       row_number() over (order by d.data_doc desc, d.nr_doc desc) as n
                  from view_doc_com_rest_curent d
                 where d.tip_doc = 'FactFI' and d.partener = 'BETA IMPORT SRL' and d.rest_mon_com > 150
                   and exists (select 1 from doc h where h.data_doc = d.data_doc and h.tip_doc = d.tip_doc
                                                    and h.nr_doc = d.nr_doc and h.val_mon is not null)) d
          join doc h on h.data_doc = d.data_doc and h.tip_doc = d.tip_doc and h.nr_doc = d.nr_doc
         where d.n <= 2) d
  left join cont_fix f on f.functionalitate_conts = case when d.dif > 0 then 'Diferente de curs nefavorabile'
                                                          else 'Diferente de curs favorabile' end;

-- The latest transport invoice of the first supplier carries cost of its
-- latest goods invoice.
insert into doc_ierarh (data_doc, tip_doc, nr_doc, data_doc_sup, tip_doc_sup, nr_doc_sup)
select t.data_doc, t.tip_doc, t.nr_doc, g.data_doc, g.tip_doc, g.nr_doc
  from (select d.data_doc, d.tip_doc, d.nr_doc from doc d
         where d.tip_doc = 'FactFI' and d.val_mon > 0
           and exists (select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc
                                                 and p.nr_doc = d.nr_doc and p.articol = 'Transport marfa intern')
         order by d.data_doc desc, d.nr_doc desc limit 1) t
 cross join lateral
       (select d.data_doc, d.tip_doc, d.nr_doc from doc d
         where d.tip_doc = 'FactFI' and d.val_mon > 0 and (d.data_doc, d.nr_doc) <> (t.data_doc, t.nr_doc)
           and exists (select 1 from doc_poz p join articol a on a.articol = p.articol
                        where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc and p.nr_doc = d.nr_doc
                          and a.da_nu_stocabil)
         order by d.data_doc desc, d.nr_doc desc limit 1) g;
