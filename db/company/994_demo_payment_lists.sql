-- Demo: the lists of payments and collections of a period. The rows are of
-- March and April 2019, a period no other list of the demo looks at, and
-- settle in full, so that the balances of later periods do not change:
-- GAMMA RETAIL SRL buys through a commission agent and pays an advance in
-- cash before the invoice, then the rest in cash and by bank; DELTA
-- CONSTRUCT SRL works for an internal order (subcontracting) and is paid by
-- bank in March and May.

set client_min_messages = warning;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('FZPlatiContFurnD', 'Plati furnizori pe conturi detaliat', 'Furnizori', 'Plati', 'Plati', false),
       ('FZPlatiContFurnC', 'Plati furnizori pe conturi centralizat', 'Furnizori', 'Plati', 'Plati', false),
       ('FZPlatiFurnCafC', 'Furnizorii cei mai platiti', 'Furnizori', 'Plati', 'Plati', false),
       ('FZPlatiContZileD', 'Plati furnizori pe conturi si zile', 'Furnizori', 'Plati', 'Plati', false),
       ('FZPlatiComFurnD', 'Plati furnizori pe comenzi interne', 'Furnizori', 'Plati', 'Plati', false),
       ('FZPlatiContModPlC', 'Plati furnizori pe conturi si moduri de plata', 'Furnizori', 'Plati', 'Plati', false);

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, conts_doc, conta_doc, jurnal,
                 comisionar, com_int, loc, obs_txt, da_nu_contare, data_crono)
values (date '2019-03-04', 'FactCI', 'GR-19001', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'M01', 'Lei', 1,
        1190, 190, 1000, date '2019-03-04', date '2019-03-19', '411', '411', 'JC', 'POPESCU ION', 'CMD-GR19',
        'MAGAZIN', 'Marfa prin comisionar', true, timestamp '2019-03-04 09:00'),
       (date '2019-03-05', 'FactFI', 'DC-19001', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', null, 'Lei',
        1, 595, 95, 500, date '2019-03-05', date '2019-03-25', '401', '401', 'JC', null, 'CMD-GR19', 'MAGAZIN',
        'Montaj rafturi subcontractat', true, timestamp '2019-03-05 09:00'),
       (date '2019-03-01', 'Ch_INC', 'CI-19000', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        200, null, null, null, null, '5311', '5311', 'JCS', null, null, null, 'Avans GR-19001', true,
        timestamp '2019-03-01 11:00'),
       (date '2019-03-10', 'Ch_INC', 'CI-19001', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        300, null, null, null, null, '5311', '5311', 'JCS', null, null, null, 'Incasare GR-19001', true,
        timestamp '2019-03-10 11:00'),
       (date '2019-04-20', 'OP_INC', 'OI-19001', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        690, null, null, null, null, '5121', '5121.01', 'JB', null, null, null, 'Incasare GR-19001', true,
        timestamp '2019-04-20 11:00'),
       (date '2019-03-25', 'OP_PL', 'OP-19001', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        295, null, null, null, null, '5121', '5121.01', 'JB', null, null, null, 'Plata DC-19001', true,
        timestamp '2019-03-25 11:00'),
       (date '2019-05-10', 'OP_PL', 'OP-19002', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        300, null, null, null, null, '5121', '5121.01', 'JB', null, null, null, 'Rest plata DC-19001', true,
        timestamp '2019-05-10 11:00');

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2019-03-01', 'Ch_INC', 'CI-19000', date '2019-03-04', 'FactCI', 'GR-19001', 200, 200, date '2019-03-04',
        false),
       (date '2019-03-10', 'Ch_INC', 'CI-19001', date '2019-03-04', 'FactCI', 'GR-19001', 300, 300, date '2019-03-10',
        false),
       (date '2019-04-20', 'OP_INC', 'OI-19001', date '2019-03-04', 'FactCI', 'GR-19001', 690, 690, date '2019-04-20',
        false),
       (date '2019-03-25', 'OP_PL', 'OP-19001', date '2019-03-05', 'FactFI', 'DC-19001', 295, 295, date '2019-03-25',
        false),
       (date '2019-05-10', 'OP_PL', 'OP-19002', date '2019-03-05', 'FactFI', 'DC-19001', 300, 300, date '2019-05-10',
        false);

-- The counter accounts the clerk sets on the two invoices kept by their
-- header: the goods sold through the agent, the shelves' assembly bought.
update doc set conts_direct_coresp = '707', conta_direct_coresp = '707'
 where tip_doc = 'FactCI' and nr_doc = 'GR-19001';
update doc set conts_direct_coresp = '628', conta_direct_coresp = '628.01'
 where tip_doc = 'FactFI' and nr_doc = 'DC-19001';
