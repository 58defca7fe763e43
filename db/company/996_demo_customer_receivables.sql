-- Demo: the customers' receivables of 2021 (no other demo row is dated that
-- year), seen at 31.12.2021:
--   ALFA DISTRIBUTIE SRL: seven invoices in lei, one in each band of days past
--     due (not due yet, 1-30, 31-60, 61-90, 91-180, 181-360, over 360 days),
--     one of them half collected; an eighth fully collected and a ninth with
--     30 bani left, both off the lists of open documents;
--   GAMMA RETAIL SRL: two invoices in euro (not due, 31-60 days) and an
--     advance of 500 euro that no invoice took up;
--   O'BRIEN TRADING SRL: an invoice with a guarantee of 119 lei retained by
--     the customer, 19 of it collected, and one whose guarantee has 80 bani
--     left.
-- The euro's rate at the end of December 2021 is 4.9481.

set client_min_messages = warning;

insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
values (date '2021-12-31', 'EUR', 4.9481, 4.9481, 4.9976, 4.9481)
on conflict (data_curs, moneda) do nothing;

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, val_mon_gar, data_emitere, data_scadenta, data_scadenta_gar,
                 conts_doc, conta_doc, jurnal, comisionar, com_int, loc, obs_txt, da_nu_contare, data_crono)
values (date '2021-12-16', 'FactCI', 'CR-21001', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 1190, 190, 1000, null, date '2021-12-16', date '2022-01-15', null, '411', '411', 'JC', null, 'CMD-CR1',
        'MAGAZIN', 'Nescadenta', true, timestamp '2021-12-16 09:00'),
       (date '2021-11-15', 'FactCI', 'CR-21002', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 2380, 380, 2000, null, date '2021-11-15', date '2021-12-15', null, '411', '411', 'JC', null, 'CMD-CR1',
        'MAGAZIN', '16 zile', true, timestamp '2021-11-15 09:00'),
       (date '2021-10-16', 'FactCI', 'CR-21003', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 3570, 570, 3000, null, date '2021-10-16', date '2021-11-15', null, '411', '411', 'JC', null, 'CMD-CR2',
        'MAGAZIN', '46 zile', true, timestamp '2021-10-16 09:00'),
       (date '2021-09-15', 'FactCI', 'CR-21004', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 595, 95, 500, null, date '2021-09-15', date '2021-10-15', null, '411', '411', 'JC', null, 'CMD-CR2',
        'DEPOZIT', '77 zile', true, timestamp '2021-09-15 09:00'),
       (date '2021-07-02', 'FactCI', 'CR-21005', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 1785, 285, 1500, null, date '2021-07-02', date '2021-08-01', null, '411', '411', 'JC', null, null,
        'DEPOZIT', '152 zile', true, timestamp '2021-07-02 09:00'),
       (date '2021-01-30', 'FactCI', 'CR-21006', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 238, 38, 200, null, date '2021-01-30', date '2021-03-01', null, '411', '411', 'JC', null, null,
        'DEPOZIT', '305 zile', true, timestamp '2021-01-30 09:00'),
       (date '2021-01-04', 'FactCI', 'CR-21007', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 119, 19, 100, null, date '2021-01-04', date '2020-11-01', null, '411', '411', 'JC', null, null,
        'DEPOZIT', '425 zile', true, timestamp '2021-01-04 09:00'),
       (date '2021-06-01', 'FactCI', 'CR-21008', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 476, 76, 400, null, date '2021-06-01', date '2021-07-01', null, '411', '411', 'JC', null, null,
        'DEPOZIT', 'Incasata', true, timestamp '2021-06-01 09:00'),
       (date '2021-06-02', 'FactCI', 'CR-21009', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 100.30, 16.01, 84.29, null, date '2021-06-02', date '2021-07-02', null, '411', '411', 'JC', null, null,
        'DEPOZIT', 'Rest 0,30', true, timestamp '2021-06-02 09:00'),
       (date '2021-12-01', 'FactCI', 'CR-21010', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'M01', 'EUR',
        4.9490, 1000, 160, 840, null, date '2021-12-01', date '2022-01-31', null, '411', '411.EUR', 'JC',
        'POPESCU ION', null, 'MAGAZIN', 'Nescadenta in euro', true, timestamp '2021-12-01 09:00'),
       (date '2021-10-01', 'FactCI', 'CR-21011', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'M01', 'EUR',
        4.9470, 2000, 320, 1680, null, date '2021-10-01', date '2021-11-10', null, '411', '411.EUR', 'JC',
        'POPESCU ION', null, 'MAGAZIN', '51 zile in euro', true, timestamp '2021-10-01 09:00'),
       (date '2021-12-10', 'Ch_INC', 'CR-21A01', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', null, 'EUR',
        4.9480, 500, null, null, null, null, null, null, '5314', '5314', 'JCS', null, null, null, 'Avans', true,
        timestamp '2021-12-10 11:00'),
       (date '2021-08-10', 'FactCI', 'CR-21012', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 1190, 190, 1000, 119, date '2021-08-10', date '2021-09-09', date '2022-02-10', '411', '411', 'JC', null,
        'CMD-OB1', 'MAGAZIN', 'Cu garantie', true, timestamp '2021-08-10 09:00'),
       (date '2021-05-10', 'FactCI', 'CR-21013', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti', 'M01', 'Lei',
        1, 595, 95, 500, 59.50, date '2021-05-10', date '2021-06-09', date '2021-11-10', '411', '411', 'JC', null,
        'CMD-OB1', 'MAGAZIN', 'Garantie aproape incasata', true, timestamp '2021-05-10 09:00'),
       (date '2021-11-20', 'OP_INC', 'CR-21P01', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        1741.30, null, null, null, null, null, null, '5121', '5121', 'JCS', null, null, null, 'Incasari', true,
        timestamp '2021-11-20 11:00'),
       (date '2021-12-20', 'OP_INC', 'CR-21P02', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        1684.20, null, null, null, null, null, null, '5121', '5121', 'JCS', null, null, null, 'Incasari', true,
        timestamp '2021-12-20 11:00');

-- The collections: CR-21008 in full, CR-21009 up to 30 bani, 1165.30 of
-- CR-21003 (2404.70 left); O'BRIEN: CR-21012 without its guarantee (1071) and 19 of
-- the guarantee, CR-21013 all but 80 bani of its guarantee (535.50 + 58.70).
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2021-11-20', 'OP_INC', 'CR-21P01', date '2021-06-01', 'FactCI', 'CR-21008', 476, 476,
        date '2021-11-20', false),
       (date '2021-11-20', 'OP_INC', 'CR-21P01', date '2021-06-02', 'FactCI', 'CR-21009', 100, 100,
        date '2021-11-20', false),
       (date '2021-11-20', 'OP_INC', 'CR-21P01', date '2021-10-16', 'FactCI', 'CR-21003', 1165.30, 1165.30,
        date '2021-11-20', false),
       (date '2021-12-20', 'OP_INC', 'CR-21P02', date '2021-08-10', 'FactCI', 'CR-21012', 1071, 1071,
        date '2021-12-20', false),
       (date '2021-12-20', 'OP_INC', 'CR-21P02', date '2021-08-10', 'FactCI', 'CR-21012', 19, 19,
        date '2021-12-20', true),
       (date '2021-12-20', 'OP_INC', 'CR-21P02', date '2021-05-10', 'FactCI', 'CR-21013', 535.50, 535.50,
        date '2021-12-20', false),
       (date '2021-12-20', 'OP_INC', 'CR-21P02', date '2021-05-10', 'FactCI', 'CR-21013', 58.70, 58.70,
        date '2021-12-20', true);

-- The catalogue: the customers' receivable lists and the other customer
-- lists the catalogue routes.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r, 'Creante clienti ' || r, 'Clienti', 'Creante clienti', 'Neincasate', false
  from unnest(array['CLFNeinc30CliD', 'CLFNeinc30CliC', 'CLFNeinc30CliCS', 'CLFNeinc30Orizontal',
                    'CLFNeincCliDAvans', 'CLFNeincGrCliCliCAvans', 'CLFNeincScadente', 'CLFNeincFaraGar30C',
                    'CLFNeincFaraGar30D', 'CLGarNeinc30CliC', 'CLGarNeinc30CliD', 'CLFNeinc30DataEmD',
                    'CLFNeincCliD', 'CLFNeincCliPLD', 'CLFNeincCliDProd', 'CLFNeincCliCProd', 'CLFNeincCliDCont',
                    'CLFNeincCliCCont', 'CLNotificareSold', 'CLExtrConfirmSold', 'ExtrConfirmSold',
                    'CLExtrConfirmSoldC', 'CLExtrConfirmSoldC_R', 'CLFNeincGrCliCliD', 'CLFNeincGrCliCliC',
                    'CLFNeincNrZileScD', 'CLFNeincJudLocCliD', 'CLFNeincJudLocCliC', 'CLFNeincLunD', 'CLFNeincGrup',
                    'CLFNeincCsDataFactD', 'CLFNeincCsCliD', 'CLFNeincCdCsCliD', 'CLFNeincCsCliC',
                    'CLFNeincCsGrFactCliC', 'CLFNeincDestComD', 'CLFNeincGar', 'CLFNeincFaraGar',
                    'CLFNeincFaraGarLunD', 'CLGarNeinc', 'CLGarNeincTermenSc', 'CLFNeincValCliC', 'CLFNeincGestD',
                    'CLFNeincLocD', 'CLFNeincSupraincasD', 'CLFNeincCliDestComD', 'CLFNeincGrFactCliD',
                    'CLFNeincGrFactCliDScadente', 'CLFNeincComCliD', 'CLFNeincDestGrClComD', 'CLFNeincGarDestComD',
                    'CLFNeincGrFactC', 'CLFNeincGrFactCliC', 'CLCreanteBanci']) r
on conflict do nothing;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('CLVanzCsC25R17', 'Vanzari pe comisionari cu facturi neincasate', 'Clienti', 'Vanzari', 'Vanzari', false),
       ('CLFNeincPerSc', 'Facturi neincasate pe perioade de scadenta alese', 'Clienti', 'Creante clienti',
        'Neincasate', false),
       ('CLGarDeDeblocat', 'Garantii de deblocat', 'Clienti', 'Creante clienti', 'Garantii', false),
       ('CLAbateriPreturi', 'Abateri de la preturi', 'Clienti', 'Vanzari', 'Preturi', false),
       ('rVanzariAbonamentePeAn_UJ', 'Vanzari abonamente pe an', 'Clienti', 'Vanzari', 'Abonamente', false),
       ('CLFNeincCliEfecteC', 'Rest de incasat dupa efecte - centralizat', 'Clienti', 'Creante clienti', 'Efecte',
        false),
       ('CLFNeincCliEfecteD', 'Rest de incasat dupa efecte - detaliat', 'Clienti', 'Creante clienti', 'Efecte',
        false)
on conflict do nothing;

-- The invoices are kept by their header: the goods they sell are credited
-- to the revenue the clerk sets on each (707).
update doc d set conts_direct_coresp = '707', conta_direct_coresp = '707'
 where d.tip_doc = 'FactCI' and d.nr_doc like 'CR-21%' and d.conts_direct_coresp is null
   and not exists (select 1 from doc_poz p where p.data_doc = d.data_doc and p.tip_doc = d.tip_doc
                                             and p.nr_doc = d.nr_doc);
