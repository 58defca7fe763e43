-- Demo: the supplier lists of the report catalogue and what they show.
-- Two suppliers without documents of their own elsewhere in the demo:
-- TAROM SA (lei) leases a car, was paid an advance that an
-- invoice partly used and has an invoice with a bill of exchange pending;
-- HOTELBEDS SL (Spain, EUR) delivers goods this month and last
-- month, for the Intrastat declaration. The orders get shipment weeks.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The catalogue of the supplier lists
-- ---------------------------------------------------------------------------
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('FurnBalContFC6R3', 'Balanta furnizori pe conturi centralizat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalContFD6R1', 'Balanta furnizori pe conturi detaliat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalContDPL', 'Balanta furnizori pe conturi si platitori detaliat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalContCPL', 'Balanta furnizori pe conturi si platitori centralizat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalC6R5', 'Balanta furnizori pe conturi sintetic', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalFD6R2', 'Balanta furnizori detaliat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalFC6R4', 'Balanta furnizori centralizat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalSocR3', 'Balanta furnizori in lei la cursul documentului', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalGrFactD', 'Balanta furnizori pe grupe de documente detaliat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalGrFactC', 'Balanta furnizori pe grupe de documente centralizat', 'Furnizori', 'Balanta Furnizori', 'Balante', false),
       ('FurnBalAvansD', 'Balanta avansuri furnizori detaliat', 'Furnizori', 'Avansuri', 'Balante', false),
       ('FurnBalAvansC', 'Balanta avansuri furnizori centralizat', 'Furnizori', 'Avansuri', 'Balante', false),
       ('FurnBalAvansCont', 'Balanta avansuri furnizori pe conturi', 'Furnizori', 'Avansuri', 'Balante', false),
       ('FurnSoldAvansD', 'Sold avansuri furnizori la data detaliat', 'Furnizori', 'Avansuri', 'Balante', false),
       ('FurnSoldAvansC', 'Sold avansuri furnizori la data centralizat', 'Furnizori', 'Avansuri', 'Balante', false),
       ('FurnBal408D', 'Balanta facturi nesosite (408) detaliat', 'Furnizori', 'Facturi nesosite', 'Balante', false),
       ('FurnBal408C', 'Balanta facturi nesosite (408) centralizat', 'Furnizori', 'Facturi nesosite', 'Balante', false),
       ('FurnSold408', 'Avize nefacturate la data', 'Furnizori', 'Liste la data', 'Solduri', false),
       ('FurnRestLeasingC', 'Rest contracte leasing pe furnizori', 'Furnizori', 'Liste la data', 'Solduri', false),
       ('ContRestLeasingC', 'Rest contracte leasing pe conturi', 'Furnizori', 'Liste la data', 'Solduri', false),
       ('FurnCmdTr', 'Comenzi furnizori pe saptamani de expediere', 'Furnizori', 'Comenzi', 'Comenzi', false),
       ('FZFNeplFurnEfecteD', 'Rest de plata dupa efecte detaliat', 'Furnizori', 'Rest de plata', 'Solduri', false),
       ('FZFNeplFurnEfecteC', 'Rest de plata dupa efecte centralizat', 'Furnizori', 'Rest de plata', 'Solduri', false),
       ('DeclaratieIntrastat', 'Declaratie Intrastat introduceri', 'Furnizori', 'Intrastat', 'Declaratii', false),
       ('FurnComenziD', 'Comenzi furnizori detaliat', 'Furnizori', 'Comenzi', 'Comenzi', false),
       ('FurnComenziC', 'Comenzi furnizori centralizat', 'Furnizori', 'Comenzi', 'Comenzi', false),
       ('FZPlatiFurnD', 'Plati furnizori detaliat', 'Furnizori', 'Plati', 'Plati', false),
       ('LBalD', 'Balanta debitori', 'Furnizori', 'Debitori', 'Balante', false),
       ('FurnBalVeche', 'Balanta furnizori (model vechi)', 'Furnizori', 'Arhiva', 'Balante', true);

-- ---------------------------------------------------------------------------
-- TAROM SA: a leasing contract of three instalments, the first one
-- invoiced; an advance of 1000 lei, 400 of it used by an invoice; an
-- invoice with a bill of exchange of 300 lei to pay pending and one whose
-- whole rest a bill of exchange of 300 lei covers.
-- ---------------------------------------------------------------------------
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                 val_mon, conts_doc, conta_doc, data_incep, data_sf, obs_txt, data_crono)
values (current_date - 90, 'Contr_F', 'LS-2024-01', 'Leasing', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti',
        'Lei', 1, 7140, '167', '167.01', current_date - 90, current_date + 60, 'Leasing autoturism',
        (current_date - 90) + time '09:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
select current_date - 90, 'Contr_F', 'LS-2024-01', s, 'Abonament mentenanta anual', 'BUC', 1, 2000, 19
  from generate_series(1, 3) s;

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs, val_mon,
                 val_mon_tva, data_emitere, data_scadenta, conts_doc, conta_doc, jurnal, obs_txt, data_crono,
                 val_mon_pl_previz, val_mon_inc_previz)
values (current_date - 60, 'FactFI', 'OL-1001', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti', 'Lei', 1,
        2380, 380, current_date - 60, current_date - 30, '401', '401', 'JC', 'Rata 1 leasing',
        (current_date - 60) + time '10:00', 0, 0),
       (current_date - 20, 'FactFI', 'OL-1002', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti', 'Lei', 1,
        595, 95, current_date - 20, current_date + 10, '401', '401', 'JC', 'Asigurare autoturism',
        (current_date - 20) + time '10:00', 300, 0),
       (current_date - 10, 'FactFI', 'OL-1003', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti', 'Lei', 1,
        300, 0, current_date - 10, current_date + 20, '401', '401', 'JC', 'Comision administrare',
        (current_date - 10) + time '10:00', 0, 300);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (current_date - 60, 'FactFI', 'OL-1001', 1, 'Abonament mentenanta anual', 'BUC', 1, 2000, 19,
        current_date - 90, 'Contr_F', 'LS-2024-01', 1);

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs, val_mon,
                 conts_doc, conta_doc, conts_avans, conta_avans, jurnal, reprezentind, data_doc_baza, tip_doc_baza,
                 nr_doc_baza, data_crono)
values (current_date - 50, 'OP_PL', 'OL-AV01', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti', 'Lei', 1,
        1000, '5121', '5121.01', '4091', '4091.01', 'JB', 'Avans contract leasing', current_date - 90, 'Contr_F',
        'LS-2024-01', (current_date - 50) + time '11:00');
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (current_date - 50, 'OP_PL', 'OL-AV01', current_date - 60, 'FactFI', 'OL-1001', 400, 400, current_date - 15,
        false);

-- ---------------------------------------------------------------------------
-- HOTELBEDS SL: goods from Austria this month and last month, with
-- transport on the older invoice; an advance in EUR.
-- ---------------------------------------------------------------------------
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_transport, transport, transport_mijloc, tara_origine, data_emitere, data_scadenta,
                 conts_doc, conta_doc, jurnal, obs_txt, data_crono, da_nu_ue)
values ((date_trunc('month', current_date) - interval '1 month' + interval '9 days')::date, 'FactFE', 'AT-5501', 'YRK',
        'YRK', 'HOTELBEDS SL', 'Sediu Bucuresti', 'M01', 'EUR', 4.97, 465, 40, 'Rutier', '3', 'ESP',
        (date_trunc('month', current_date) - interval '1 month' + interval '9 days')::date,
        (date_trunc('month', current_date) + interval '9 days')::date, '401', '401.EUR', 'JC',
        'Laptopuri & mouse "A-42"', current_date - 30 + time '09:00', true),
       (date_trunc('month', current_date)::date, 'FactFE', 'AT-5502', 'YRK', 'YRK', 'HOTELBEDS SL',
        'Sediu Bucuresti', 'M01', 'EUR', 4.97, 110, 0, 'Rutier', '3', 'ESP', date_trunc('month', current_date)::date,
        (date_trunc('month', current_date) + interval '30 days')::date, '401', '401.EUR', 'JC', 'Laptopuri',
        current_date + time '09:00', true);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, poz_tarifara)
values ((date_trunc('month', current_date) - interval '1 month' + interval '9 days')::date, 'FactFE', 'AT-5501', 1,
        'Laptop Nordica 15', 'BUC', 100, 2.5, 0, '84821010'),
       ((date_trunc('month', current_date) - interval '1 month' + interval '9 days')::date, 'FactFE', 'AT-5501', 2,
        'Mouse Nordica fara fir', 'BUC', 40, 5.375, 0, '40103100'),
       (date_trunc('month', current_date)::date, 'FactFE', 'AT-5502', 1, 'Laptop Nordica 15', 'BUC', 44,
        2.5, 0, '84821010');

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs, val_mon,
                 conts_doc, conta_doc, conts_avans, conta_avans, jurnal, reprezentind, data_crono)
values (current_date - 35, 'OP_PL', 'AT-AV01', 'YRK', 'YRK', 'HOTELBEDS SL', 'Sediu Bucuresti', 'EUR', 4.97,
        200, '5124', '5124.EUR', '4091', '4091.EUR', 'JB', 'Avans comanda rulmenti', (current_date - 35) + time '11:00');

-- ---------------------------------------------------------------------------
-- Shipment weeks of the supplier orders.
-- ---------------------------------------------------------------------------
update doc set scr_gar = '2024-S10', data_expediere = timestamp '2024-03-08 08:00'
 where tip_doc = 'Cmd_F' and nr_doc in ('CF-101', 'CB-101');
update doc set scr_gar = '2024-S11', data_expediere = timestamp '2024-03-15 08:00', transport_nr = 'B-101-YRK'
 where tip_doc = 'Cmd_F' and nr_doc in ('CF-103', 'CE-101');

-- The accounts the clerk sets: the leasing instalment, the car's insurance
-- and the administration fee are third-party services; the goods from
-- Austria are goods for resale.
update doc_poz set conts = '628', conta = '628.01' where tip_doc = 'FactFI' and nr_doc = 'OL-1001';
update doc set conts_direct_coresp = '628', conta_direct_coresp = '628.01'
 where tip_doc = 'FactFI' and nr_doc in ('OL-1002', 'OL-1003');
update doc_poz set conts = '371', conta = '371.01' where tip_doc = 'FactFE' and nr_doc in ('AT-5501', 'AT-5502');
