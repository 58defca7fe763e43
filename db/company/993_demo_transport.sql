-- Demo: transport orders of March 2018 (no other demo row is dated that
-- year), carried by LUFTHANSA AG and KUONI AG for PACIFIC TRADING INC:
--   TR-18001 in euro, two pick-up places (the first with two delivery
--     places): the client's invoice 400 of 1000 euro collected and overdue,
--     the carrier's invoice paid in full;
--   TR-18002 in Lei without any invoice;
--   TR-18003 in Lei: the client's invoice of 17.03.2018, a day without a
--     euro rate, collected in full though overdue; the carrier's invoice
--     not paid;
--   TR-18004 issued by YRK_EN, with an unpaid client invoice.
-- The euro's rate is 4.66 Lei on every day of the month but 17.03.2018.

set client_min_messages = warning;

insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
select d::date, 'EUR', 4.66, 4.66, 4.70, 4.66
  from generate_series(date '2018-03-01', date '2018-03-31', interval '1 day') d
 where d::date <> date '2018-03-17'
on conflict (data_curs, moneda) do nothing;

insert into obs (cod_obs, obs, tip_doc)
values ('999', 'Plata in 30 de zile de la primirea facturii si a CMR-ului semnat.', 'Cmd_F')
on conflict (cod_obs) do nothing;

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, eu_punct_lucru, partener, destinatar,
                 cine_preda, moneda, curs, data_emitere, data_scadenta, gr_doc, ruta, val_transport, val_asigurare,
                 proc_gar, adr_livrare_cod_postal, adr_livrare_localitate, adr_livrare_persoana_contact,
                 adr_livrare_persoana_contact_telefon, adr_livrare_strada, adr_livrare_adresa, adr_livrare_nr_strada,
                 data_crono)
values (date '2018-03-01', 'Cmd_F', 'TR-18001', 'Transport', 'YRK', 'YRK', 'Sediu Bucuresti',
        'LUFTHANSA AG', 'PACIFIC TRADING INC', 'YRK_EN', 'EUR', 4.66, date '2018-03-01',
        date '2018-03-31', null, null, 1000, 800, 50, 'OP in EUR, cont RO49AAAA1B31007593840000',
        'HM-2018/117', 'Depozit Horizont Arad', 'SB-12-TCL / Ion Marin / 0744 100 200', 'Prelata 13.6 m, 24 t',
        '12 paleti mobilier, 9.600 kg', 'Plata in 30 de zile de la primirea facturii si a CMR-ului semnat.',
        timestamp '2018-03-01 09:00'),
       (date '2018-03-10', 'Cmd_F', 'TR-18002', 'Transport', 'YRK', 'YRK', 'Sediu Bucuresti',
        'KUONI AG', 'PACIFIC TRADING INC', null, 'Lei', 1, date '2018-03-10', date '2018-03-10',
        null, null, 2330, 1864, null, null, null, null, null, null, '4 paleti', null, timestamp '2018-03-10 09:00'),
       (date '2018-03-12', 'Cmd_F', 'TR-18003', 'Transport', 'YRK', 'YRK', 'Sediu Bucuresti',
        'LUFTHANSA AG', 'PACIFIC TRADING INC', null, 'Lei', 1, date '2018-03-12', date '2018-04-11',
        null, null, 4660, 3728, null, null, null, null, null, null, '20 paleti', null, timestamp '2018-03-12 09:00'),
       (date '2018-03-20', 'Cmd_F', 'TR-18004', 'Transport', 'YRK_EN', 'YRK_EN', 'Sediu Bucuresti',
        'KUONI AG', 'PACIFIC TRADING INC', null, 'Lei', 1, date '2018-03-20', date '2018-03-20',
        null, null, 932, 700, null, null, null, null, null, null, '2 paleti', null, timestamp '2018-03-20 09:00');

insert into doc_poz_transport (data_doc, tip_doc, nr_doc, scv, cine_trimite, tara_incarcare, strada_incarcare,
                               judet_regiune_incarcare, oras_incarcare, cod_postal_incarcare, data_incarcare_incep,
                               ora_incarcare_incep, minut_incarcare_incep, data_incarcare_sf, ora_incarcare_sf,
                               minut_incarcare_sf, obs_incarcare)
values (date '2018-03-01', 'Cmd_F', 'TR-18001', 1, 'LUFTHANSA AG', 'RO', 'Str. Fabricii 3', 'Sibiu',
        'Sibiu', '550018', date '2018-03-05', 8, 0, date '2018-03-05', 12, 30, 'Rampa 2'),
       (date '2018-03-01', 'Cmd_F', 'TR-18001', 2, 'PACIFIC TRADING INC', 'RO', 'Str. Lemnarilor 7', 'Alba',
        'Sebes', '515800', date '2018-03-06', 9, 15, date '2018-03-06', 11, 0, null),
       (date '2018-03-12', 'Cmd_F', 'TR-18003', 1, 'PACIFIC TRADING INC', 'RO', 'Bd. Revolutiei 80', 'Arad',
        'Arad', '310025', date '2018-03-13', 7, 30, date '2018-03-13', 10, 0, null);

insert into doc_poz_transport_livrare (data_doc, tip_doc, nr_doc, scv, scv_det, cine_primeste, tara_livrare,
                                       strada_livrare, judet_regiune_livrare, oras_livrare, cod_postal_livrare,
                                       data_livrare_incep, ora_livrare_incep, minut_livrare_incep, data_livrare_sf,
                                       ora_livrare_sf, minut_livrare_sf, obs_livrare)
values (date '2018-03-01', 'Cmd_F', 'TR-18001', 1, 1, 'PACIFIC TRADING INC', 'RO', 'Bd. Revolutiei 80', 'Arad',
        'Arad', '310025', date '2018-03-06', 14, 0, date '2018-03-06', 17, 45, 'Descarcare cu motostivuitor'),
       (date '2018-03-01', 'Cmd_F', 'TR-18001', 1, 2, 'PACIFIC TRADING INC', 'RO', 'Str. Depozitelor 1', 'Timis',
        'Timisoara', '300011', date '2018-03-07', 8, 0, date '2018-03-07', 10, 30, null),
       (date '2018-03-01', 'Cmd_F', 'TR-18001', 2, 1, 'PACIFIC TRADING INC', 'HU', 'Kossuth utca 5', 'Csongrad',
        'Szeged', '6720', date '2018-03-08', 9, 0, date '2018-03-08', 12, 0, null),
       (date '2018-03-12', 'Cmd_F', 'TR-18003', 1, 1, 'PACIFIC TRADING INC', 'RO', 'Str. Portului 2', 'Constanta',
        'Constanta', '900900', date '2018-03-14', 10, 0, date '2018-03-14', 16, 0, null);

-- The invoices based on the orders, and what was collected and paid on them.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, eu_punct_lucru, partener, moneda, curs, val_mon,
                 val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, data_doc_baza, tip_doc_baza, nr_doc_baza,
                 da_nu_contare, data_crono)
values (date '2018-03-08', 'FactCI', 'CT-18001', 'YRK', 'YRK', 'Sediu Bucuresti', 'PACIFIC TRADING INC', 'EUR',
        4.66, 1000, 0, 1000, date '2018-03-08', date '2018-03-28', date '2018-03-01', 'Cmd_F', 'TR-18001', true,
        timestamp '2018-03-08 10:00'),
       (date '2018-03-09', 'FactFI', 'FT-18001', 'YRK', 'YRK', 'Sediu Bucuresti', 'LUFTHANSA AG', 'EUR',
        4.66, 800, 0, 800, date '2018-03-09', date '2018-04-08', date '2018-03-01', 'Cmd_F', 'TR-18001', true,
        timestamp '2018-03-09 10:00'),
       (date '2018-03-17', 'FactCI', 'CT-18003', 'YRK', 'YRK', 'Sediu Bucuresti', 'PACIFIC TRADING INC', 'Lei', 1,
        4660, 0, 4660, date '2018-03-17', date '2018-03-27', date '2018-03-12', 'Cmd_F', 'TR-18003', true,
        timestamp '2018-03-17 10:00'),
       (date '2018-03-16', 'FactFI', 'FT-18003', 'YRK', 'YRK', 'Sediu Bucuresti', 'LUFTHANSA AG', 'Lei',
        1, 3728, 0, 3728, date '2018-03-16', date '2018-04-15', date '2018-03-12', 'Cmd_F', 'TR-18003', true,
        timestamp '2018-03-16 10:00'),
       (date '2018-03-21', 'FactCI', 'CT-18004', 'YRK_EN', 'YRK_EN', 'Sediu Bucuresti', 'PACIFIC TRADING INC', 'Lei',
        1, 932, 0, 932, date '2018-03-21', date '2018-03-31', date '2018-03-20', 'Cmd_F', 'TR-18004', true,
        timestamp '2018-03-21 10:00'),
       (date '2018-03-20', 'OP_INC', 'IT-18001', 'YRK', 'YRK', 'Sediu Bucuresti', 'PACIFIC TRADING INC', 'EUR',
        4.66, 400, null, null, null, null, null, null, null, true, timestamp '2018-03-20 11:00'),
       (date '2018-03-25', 'OP_PL', 'PT-18001', 'YRK', 'YRK', 'Sediu Bucuresti', 'LUFTHANSA AG', 'EUR',
        4.66, 800, null, null, null, null, null, null, null, true, timestamp '2018-03-25 11:00'),
       (date '2018-03-29', 'OP_INC', 'IT-18003', 'YRK', 'YRK', 'Sediu Bucuresti', 'PACIFIC TRADING INC', 'Lei', 1,
        4660, null, null, null, null, null, null, null, true, timestamp '2018-03-29 11:00');

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2018-03-20', 'OP_INC', 'IT-18001', date '2018-03-08', 'FactCI', 'CT-18001', 400, 400,
        date '2018-03-20', false),
       (date '2018-03-25', 'OP_PL', 'PT-18001', date '2018-03-09', 'FactFI', 'FT-18001', 800, 800,
        date '2018-03-25', false),
       (date '2018-03-29', 'OP_INC', 'IT-18003', date '2018-03-17', 'FactCI', 'CT-18003', 4660, 4660,
        date '2018-03-29', false);

-- The accounts the clerk sets: the customer (411 in euro, 4111 in Lei)
-- against the transport revenue (704), the carrier (401) against the
-- transport bought (628), the collections and the payment on the bank
-- account of their currency.
update doc set conts_doc = case when moneda = 'EUR' then '411' else '4111' end,
               conta_doc = case when moneda = 'EUR' then '411.EUR' else '4111' end,
               conts_direct_coresp = '704', conta_direct_coresp = '704'
 where tip_doc = 'FactCI' and nr_doc in ('CT-18001', 'CT-18003', 'CT-18004');
update doc set conts_doc = '401', conta_doc = case when moneda = 'EUR' then '401.EUR' else '401' end,
               conts_direct_coresp = '628', conta_direct_coresp = '628.01'
 where tip_doc = 'FactFI' and nr_doc in ('FT-18001', 'FT-18003');
update doc set conts_doc = case when moneda = 'EUR' then '5124' else '5121' end,
               conta_doc = case when moneda = 'EUR' then '5124.EUR' else '5121.01' end
 where tip_doc in ('OP_INC', 'OP_PL') and nr_doc in ('IT-18001', 'IT-18003', 'PT-18001');
