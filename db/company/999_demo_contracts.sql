-- Company database, demo: supplier contracts of every kind, all of them
-- signed in 2022 and ended that year, so that the lists of later dates do
-- not see them.
--   CL-2201  delivery, DELTA CONSTRUCT SRL, in Lei with the reference
--            currency EUR, partly invoiced by FC-2201 (also in Lei, EUR
--            reference); two attached files
--   CL-2202E delivery, O'BRIEN TRADING SRL, in EUR, closed
--   CL-2203X delivery, DELTA CONSTRUCT SRL, cancelled
--   CS-2201  periodic services, TAROM SA (whose invoices fall in and out of
--            any recent period); CS-2202 services, DELTA CONSTRUCT SRL, closed
--   CC-2201  clauses, TAROM SA
--   LS-2201  leasing, DELTA CONSTRUCT SRL, with a schedule of four instalments
-- and the acquisition programme of 2022.

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                 moneda_ref, curs_ref, val_mon, data_emitere, data_incep, data_sf, data_inchidere, data_anulare,
                 cine_preda, obs_txt, data_crono, da_nu_contare, da_nu_jurnal_tva)
values
    (date '2022-02-01', 'Contr_F', 'CL-2201', 'Livrari', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti',
     'Lei', 1, 'EUR', 4.94, 32250, timestamp '2022-02-01 09:00', date '2022-02-01', date '2022-12-31', null, null,
     'YRK', 'Laptopuri si mouse-uri pentru 2022', timestamp '2022-02-01 09:00', false, false),
    (date '2022-02-15', 'Contr_F', 'CL-2202E', 'Livrari', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti',
     'EUR', 4.95, 'Lei', 1, 1150, timestamp '2022-02-15 09:00', date '2022-02-15', date '2022-12-31',
     date '2022-06-30', null, 'YRK', 'Cafea, contract incheiat', timestamp '2022-02-15 09:00', false, false),
    (date '2022-01-10', 'Contr_F', 'CL-2203X', 'Livrari', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti',
     'Lei', 1, 'Lei', 1, 500, timestamp '2022-01-10 09:00', date '2022-01-10', date '2022-12-31', null,
     timestamp '2022-01-20 10:00', 'YRK', 'Anulat', timestamp '2022-01-10 09:00', false, false),
    (date '2022-01-05', 'Contr_F', 'CS-2201', 'ServiciiPer', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti',
     'Lei', 1, 'Lei', 1, 24000, timestamp '2022-01-05 09:00', date '2022-01-05', date '2022-12-31', null, null,
     'YRK', 'Mentenanta lunara', timestamp '2022-01-05 09:00', false, false),
    (date '2022-01-06', 'Contr_F', 'CS-2202', 'ServiciiPer', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti',
     'Lei', 1, 'Lei', 1, 6000, timestamp '2022-01-06 09:00', date '2022-01-06', date '2022-12-31',
     date '2022-06-30', null, 'YRK', 'Curatenie depozit, incheiat', timestamp '2022-01-06 09:00', false, false),
    (date '2022-01-20', 'Contr_F', 'LS-2201', 'Leasing', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti',
     'Lei', 1, 'EUR', 4.94, 45000, timestamp '2022-01-20 09:00', date '2022-01-20', date '2022-12-31', null, null,
     'YRK', 'Leasing utilaj', timestamp '2022-01-20 09:00', false, false);

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                 cine_preda, delegat_nume, obs_txt, banca, cont_banca, termeni_livrare, conditii_plata,
                 val_asigurare, proc_penaliz_intirziere, nr_aprobare_scutire, val_mon, data_emitere, data_incep,
                 data_sf, data_inchidere, data_crono)
values (date '2022-01-05', 'Contr_F', 'CC-2201', 'Clauze', 'YRK', 'YRK', 'TAROM SA', 'Sediu Bucuresti', 'Lei', 1,
        'YRK', 'Ion Popa', 'Clauze contract mentenanta', 'BCR', 'RO49RNCB0072049715390001', '30 zile',
        'OP, CEC', 50000, 0.1, 'Act aditional 1/2022', 24000, timestamp '2022-01-05 09:00', date '2022-01-05',
        date '2022-12-31', date '2022-12-31', timestamp '2022-01-05 09:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, periodicitate_in_luni,
                     data_incep, data_sf)
values (date '2022-02-01', 'Contr_F', 'CL-2201', 1, 'Laptop Nordica 15', 'BUC', 10, 3200, 19, null, null, null),
       (date '2022-02-01', 'Contr_F', 'CL-2201', 2, 'Mouse Nordica fara fir', 'BUC', 50, 5, 19, null, null, null),
       (date '2022-02-15', 'Contr_F', 'CL-2202E', 1, 'Cafea boabe Zarivo 1kg', 'KG', 100, 11.5, 9, null, null, null),
       (date '2022-01-10', 'Contr_F', 'CL-2203X', 1, 'Mouse Nordica fara fir', 'BUC', 100, 5, 19, null, null, null),
       (date '2022-01-05', 'Contr_F', 'CS-2201', 1, 'Abonament mentenanta anual', 'BUC', 12, 2000, 19, 1,
        date '2022-01-01', date '2022-12-31'),
       (date '2022-01-06', 'Contr_F', 'CS-2202', 1, 'Abonament mentenanta anual', 'BUC', 6, 1000, 19, 1,
        date '2022-01-01', date '2022-06-30');

-- FC-2201 takes four of the ten laptops of CL-2201, billed in lei at the
-- reference rate of its own date.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs, moneda_ref,
                 curs_ref, val_mon, val_mon_tva, data_emitere, data_scadenta, conts_doc, conta_doc, jurnal, obs_txt,
                 data_crono)
values (date '2022-03-10', 'FactFI', 'FC-2201', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', 'Lei', 1,
        'EUR', 4.95, 15232, 2432, date '2022-03-10', date '2022-04-09', '401', '401', 'JC',
        'Livrare partiala contract CL-2201', timestamp '2022-03-10 10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (date '2022-03-10', 'FactFI', 'FC-2201', 1, 'Laptop Nordica 15', 'BUC', 4, 3200, 19,
        date '2022-02-01', 'Contr_F', 'CL-2201', 1);

insert into doc_scadentar_leasing (data_doc, tip_doc, nr_doc, numar_rata, capital_rata, dobanda_rata, asigurare,
                                   val_reziduala, data_scadenta_rata)
values (date '2022-01-20', 'Contr_F', 'LS-2201', 1, 3600, 380.5, 90, null, date '2022-02-20'),
       (date '2022-01-20', 'Contr_F', 'LS-2201', 2, 3630, 350.1, 90, null, date '2022-03-20'),
       (date '2022-01-20', 'Contr_F', 'LS-2201', 3, 3660, 319.4, 90, null, date '2022-04-20'),
       (date '2022-01-20', 'Contr_F', 'LS-2201', 4, 3690, 288.2, 90, 9000, date '2022-05-20');

insert into doc_text (data_doc, tip_doc, nr_doc, data_text, descriere, extensie, continut)
values (date '2022-02-01', 'Contr_F', 'CL-2201', date '2022-02-01', 'Contract semnat', 'txt',
        convert_to('Contract CL-2201 semnat de ambele parti.', 'UTF8')),
       (date '2022-02-01', 'Contr_F', 'CL-2201', date '2022-04-01', 'Act aditional 1', 'txt',
        convert_to('Act aditional 1 la contractul CL-2201.', 'UTF8')),
       (date '2022-01-05', 'Contr_F', 'CC-2201', date '2022-01-05', 'Clauze semnate', 'txt',
        convert_to('Clauzele contractului de mentenanta.', 'UTF8'));

insert into program_achizitii_anual (an, capitol_bugetar, poz, obiect_contract, cod_cpv, cant, pret_lei,
                                     procedura_aplicata, responsabil)
values (2022, '51.01', '1', 'Computere portabile pentru birouri', '30213100-6', 10, 3200, 'Achizitie directa',
        'Ion Popa'),
       (2022, '65.02', '2', 'Cafea pentru protocol', '15861000-1', 100, 58, 'Achizitie directa', 'Maria Ionescu');

-- The laptops FC-2201 brings are goods for resale.
update doc_poz set conts = '371', conta = '371.01' where tip_doc = 'FactFI' and nr_doc = 'FC-2201';
