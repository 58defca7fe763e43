-- Demo: what the supplier orders are filled from and mailed with. Routes
-- (one retired), customer orders in every state (open, partly ordered,
-- wholly ordered, cancelled, closed), an order of O'BRIEN TRADING SRL that
-- took lines from two of them, an order of a supplier without an e-mail
-- address, supplier prices (one without a lei price), English article names
-- and a line with components.

set client_min_messages = warning;

insert into ruta (ruta, den_ruta, eu_punct_lucru, discontinued)
values ('Bucuresti - Chitila', 'Depozit central - Chitila', 'Sediu Bucuresti', false),
       ('Bucuresti - Ploiesti', 'Depozit central - magazin Ploiesti', 'Sediu Bucuresti', false),
       ('Ploiesti - Brasov', 'Magazin Ploiesti - Brasov', 'Punct Lucru Ploiesti', false),
       ('Ruta veche', 'Traseu retras', 'Sediu Bucuresti', true);

-- Customer orders (Cmd_C)
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs,
                 data_inchidere, data_anulare, obs_txt, data_crono)
values (date '2024-03-10', 'Cmd_C', 'CC-501', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'Lei', 1,
        null, null, 'Deschisa', timestamp '2024-03-10 09:00'),
       (date '2024-03-10', 'Cmd_C', 'CC-502', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'Lei', 1,
        null, null, 'Comandata partial', timestamp '2024-03-10 09:30'),
       (date '2024-03-11', 'Cmd_C', 'CC-503', 'YRK', 'YRK', 'ASOCIATIA PROPRIETARILOR BL. 12', 'Sediu Bucuresti',
        'Lei', 1, null, null, 'Comandata integral', timestamp '2024-03-11 09:00'),
       (date '2024-03-11', 'Cmd_C', 'CC-504', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'Lei', 1,
        null, date '2024-03-12', 'Anulata', timestamp '2024-03-11 10:00'),
       (date '2024-03-12', 'Cmd_C', 'CC-505', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Sediu Bucuresti', 'Lei', 1,
        date '2024-03-13', null, 'Inchisa', timestamp '2024-03-12 10:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2024-03-10', 'Cmd_C', 'CC-501', 1, 'Cafea boabe Zarivo 1kg', 'KG', 5, 80, 9),
       (date '2024-03-10', 'Cmd_C', 'CC-501', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 48, 2.5, 9),
       (date '2024-03-10', 'Cmd_C', 'CC-502', 1, 'Cafea boabe Zarivo 1kg', 'KG', 3, 80, 9),
       (date '2024-03-10', 'Cmd_C', 'CC-502', 2, 'Mouse Nordica fara fir', 'BUC', 4, 9, 19),
       (date '2024-03-11', 'Cmd_C', 'CC-503', 1, 'Cafea boabe Zarivo 1kg', 'KG', 2, 80, 9),
       (date '2024-03-11', 'Cmd_C', 'CC-504', 1, 'Cafea boabe Zarivo 1kg', 'KG', 7, 80, 9),
       (date '2024-03-12', 'Cmd_C', 'CC-505', 1, 'Mouse Nordica fara fir', 'BUC', 1, 9, 19);

-- Supplier orders (Cmd_F): OB-101 ordered the coffee of CC-502 and CC-503;
-- DC-101 goes to a supplier without an e-mail address.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, ruta, moneda, curs,
                 cod_obs, obs_txt, data_livrare, da_nu_contare, da_nu_jurnal_tva, data_crono)
values (date '2024-03-12', 'Cmd_F', 'OB-101', 'YRK', 'YRK', 'O''BRIEN TRADING SRL', 'Sediu Bucuresti',
        'Bucuresti - Ploiesti', 'Lei', 1, 'LIVR30', 'Cafea pentru clienti', date '2024-03-20', true, true,
        timestamp '2024-03-12 11:00'),
       (date '2024-03-13', 'Cmd_F', 'DC-101', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', null, 'Lei', 1,
        null, 'Seturi cadou', null, true, true, timestamp '2024-03-13 11:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial)
values (date '2024-03-12', 'Cmd_F', 'OB-101', 1, 'Cafea boabe Zarivo 1kg', 'KG', 3, 57, 9,
        date '2024-03-10', 'Cmd_C', 'CC-502', 1),
       (date '2024-03-12', 'Cmd_F', 'OB-101', 2, 'Cafea boabe Zarivo 1kg', 'KG', 2, 57, 9,
        date '2024-03-11', 'Cmd_C', 'CC-503', 1),
       (date '2024-03-13', 'Cmd_F', 'DC-101', 1, 'Set cafea cadou', 'BUC', 10, 45.5, 19,
        null, null, null, null);

insert into doc_poz_component (data_doc, tip_doc, nr_doc, scv, scv_component, articol, um, cant)
values (date '2024-03-13', 'Cmd_F', 'DC-101', 1, 1, 'Cafea boabe Zarivo 1kg', 'KG', 10),
       (date '2024-03-13', 'Cmd_F', 'DC-101', 1, 2, 'Ceai d''Orient 50g', 'BUC', 20);

-- Supplier prices of O'BRIEN TRADING SRL: the mouse is priced in EUR only.
insert into partener_articol (partener, articol, cod_art_la_furnizor, pret_la_furnizor, pret_la_furnizor_lei, moneda,
                              curs, data_pret, emitent, um_la_furnizor, coef_um_coresp_furn)
values ('O''BRIEN TRADING SRL', 'Cafea boabe Zarivo 1kg', 'OB-CAF', 11.5, 57, 'EUR', 4.9565, date '2024-03-01', 'YRK',
        'KG', 1),
       ('O''BRIEN TRADING SRL', 'Mouse Nordica fara fir', 'OB-MS', 1.1, null, 'EUR', null, date '2024-03-01', 'YRK',
        'BUC', 1);

-- The English names the order's export reads.
insert into articol_lang (articol, lang, articol_lang, detaliu_articol_lang, um_lang)
values ('Set cafea cadou', 'engleza', 'Coffee gift set', null, 'PCS');

-- The order's template in foreign currency for the report service.
insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service, da_nu_valuta,
                             da_nu_email, discontinued)
values ('Cmd_F', null, 'Supplier order (report service)', 'Cmd_F_Valuta', true, true, false, false);
