-- Demo: procurement needs. Two months of sales to a client in November and
-- December 2026 (at the head office and at Ploiesti), and the run for
-- January 2027 analysed on December 2026, with its lines reviewed and a
-- supplier chosen for each; no order was generated from it yet.

insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, emitent, operator, eu_punct_lucru, data_crono)
values (date '2026-11-12', 'FactCI', 'NEC-V-1101', 'GAMMA RETAIL SRL', 'Lei', 1, 'YRK', 'YRK', 'Sediu Bucuresti',
        timestamp '2026-11-12 10:00'),
       (date '2026-12-03', 'FactCI', 'NEC-V-1201', 'GAMMA RETAIL SRL', 'Lei', 1, 'YRK', 'YRK', 'Sediu Bucuresti',
        timestamp '2026-12-03 10:00'),
       (date '2026-12-09', 'FactCI', 'NEC-V-1202', 'GAMMA RETAIL SRL', 'Lei', 1, 'YRK', 'YRK', 'Punct Lucru Ploiesti',
        timestamp '2026-12-09 10:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2026-11-12', 'FactCI', 'NEC-V-1101', 1, 'Cafea boabe Zarivo 1kg', 'KG', 40, 75, 9),
       (date '2026-11-12', 'FactCI', 'NEC-V-1101', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 300, 3.5, 9),
       (date '2026-12-03', 'FactCI', 'NEC-V-1201', 1, 'Cafea boabe Zarivo 1kg', 'KG', 55, 75, 9),
       (date '2026-12-03', 'FactCI', 'NEC-V-1201', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 480, 3.5, 9),
       (date '2026-12-09', 'FactCI', 'NEC-V-1202', 1, 'Ceai d''Orient 50g', 'BUC', 60, 9.9, 9);

update doc d
   set val_mon_marfa = s.marfa, val_mon_tva = s.tva, val_mon = s.marfa + s.tva
  from (select nr_doc, round(sum(cant * pret)::numeric, 2)::double precision as marfa,
               round(sum(cant * pret * proc_tva / 100)::numeric, 2)::double precision as tva
          from doc_poz where tip_doc = 'FactCI' and nr_doc like 'NEC-V-%' group by nr_doc) s
 where d.tip_doc = 'FactCI' and d.nr_doc = s.nr_doc;

insert into nec_aprov_statistic_m (data_incep_crt, data_sf_crt, data_incep_analiza, data_sf_analiza, emitent, obs)
values (date '2027-01-01', date '2027-01-31', date '2026-12-01', date '2026-12-31', 'YRK', null);

insert into nec_aprov_statistic (data_incep_crt, data_sf_crt, eu_punct_lucru, articol, nec_aprov_aprobat,
                                 nec_aprov_propus, cant_comandata, stoc_crt, cant_statistica, furnizor, stoc_crt_pl,
                                 stoc_crt_sediu, pret_intrare, data_intrare, cant_stoc_recomandat)
values (date '2027-01-01', date '2027-01-31', 'Sediu Bucuresti', 'Cafea boabe Zarivo 1kg', 40, 45, 0, 10, 55,
        'ALFA DISTRIBUTIE SRL', 10, 0, 60, date '2025-03-01', 200),
       (date '2027-01-01', date '2027-01-31', 'Sediu Bucuresti', 'Apa minerala Montebrun 0.5L', 400, 400, 0, 80, 480,
        'ALFA DISTRIBUTIE SRL', 80, 0, 2.1, date '2025-03-01', 400),
       (date '2027-01-01', date '2027-01-31', 'Punct Lucru Ploiesti', 'Ceai d''Orient 50g', 60, 60, 0, 0, 60,
        'BETA IMPORT SRL', 0, 0, 6.4, date '2025-03-01', null);
