-- Demo: delivery notes of DELTA CONSTRUCT SRL in April 2024, with lines in
-- two warehouses. AV-301 was received (goods receipt N-301) and invoiced
-- whole by DF-301; AV-302 is invoiced for one line of two and not received.

set client_min_messages = warning;

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru,
                 magazie_sursa, moneda, curs, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal,
                 da_nu_contare, data_crono)
values (date '2024-04-02', 'AVZ_F', 'AV-301', 'Urmeaza factura', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL',
        'Sediu Bucuresti', 'M01', 'Lei', 1, '408', '408', '4428', '4428', null, true, timestamp '2024-04-02 11:00'),
       (date '2024-04-10', 'AVZ_F', 'AV-302', 'Urmeaza factura', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL',
        'Punct Lucru Ploiesti', 'M02', 'Lei', 1, '408', '408', '4428', '4428', null, true,
        timestamp '2024-04-10 11:00'),
       (date '2024-04-03', 'NIR', 'N-301', null, 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti',
        'M01', 'Lei', 1, null, null, null, null, null, true, timestamp '2024-04-03 09:00'),
       (date '2024-04-15', 'FactFI', 'DF-301', 'Marfa din aviz', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL',
        'Sediu Bucuresti', 'M01', 'Lei', 1, '401', '401', '4426', '4426', null, true,
        timestamp '2024-04-15 10:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, magazie,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (date '2024-04-02', 'AVZ_F', 'AV-301', 1, 'Cafea boabe Zarivo 1kg', 'KG', 10, 55, 9, '371', '371.01', 'M01',
        null, null, null, null),
       (date '2024-04-02', 'AVZ_F', 'AV-301', 2, 'Mouse Nordica fara fir', 'BUC', 8, 6.25, 19, '371', '371.02', 'M02',
        null, null, null, null),
       (date '2024-04-10', 'AVZ_F', 'AV-302', 1, 'Laptop Nordica 15', 'BUC', 2, 3100, 19, '371', '371.01', 'M02',
        null, null, null, null),
       (date '2024-04-10', 'AVZ_F', 'AV-302', 2, 'Cafea boabe Zarivo 1kg', 'KG', 4, 56, 9, '371', '371.01', 'M01',
        null, null, null, null),
       (date '2024-04-15', 'FactFI', 'DF-301', 1, 'Cafea boabe Zarivo 1kg', 'KG', 6, 55, 9, '408', '408', 'M01',
        date '2024-04-02', 'AVZ_F', 'AV-301', 1),
       (date '2024-04-15', 'FactFI', 'DF-301', 2, 'Cafea boabe Zarivo 1kg', 'KG', 4, 55, 9, '408', '408', 'M01',
        date '2024-04-02', 'AVZ_F', 'AV-301', 1),
       (date '2024-04-15', 'FactFI', 'DF-301', 3, 'Mouse Nordica fara fir', 'BUC', 8, 6.25, 19, '408', '408', 'M02',
        date '2024-04-02', 'AVZ_F', 'AV-301', 2),
       (date '2024-04-15', 'FactFI', 'DF-301', 4, 'Laptop Nordica 15', 'BUC', 2, 3100, 19, '408', '408', 'M02',
        date '2024-04-10', 'AVZ_F', 'AV-302', 1);

insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (date '2024-04-03', 'NIR', 'N-301', date '2024-04-02', 'AVZ_F', 'AV-301'),
       (date '2024-04-15', 'FactFI', 'DF-301', date '2024-04-02', 'AVZ_F', 'AV-301'),
       (date '2024-04-15', 'FactFI', 'DF-301', date '2024-04-10', 'AVZ_F', 'AV-302');

-- The notes state the values of their lines.
update doc d
   set val_mon_marfa = s.marfa, val_mon_tva = s.tva, val_mon = s.marfa + s.tva
  from (select data_doc, tip_doc, nr_doc, sum(o_linie_baza(cant, pret)) as marfa,
               sum(o_linie_tva(cant, pret, proc_tva)) as tva
          from doc_poz
         where tip_doc = 'AVZ_F' and nr_doc in ('AV-301', 'AV-302')
         group by data_doc, tip_doc, nr_doc) s
 where d.data_doc = s.data_doc and d.tip_doc = s.tip_doc and d.nr_doc = s.nr_doc;
