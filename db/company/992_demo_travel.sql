-- Demo: the travel agency and the auction house.
--
-- The agency's tourism licence; the voucher texts (one of each retired);
-- three vouchers of June 2026: one printed, one cancelled, one without
-- country; the voucher print template; tourism sales of May 2026 to
-- VASILESCU ANA, one in lei and one in EUR, whose suppliers have not
-- invoiced yet; tickets, one issued before the accounting close; the lots
-- of POPESCU ION at the auction of April 2026, two sold and handed over,
-- one sold and not handed over.

set client_min_messages = warning;

update eu set nr_licenta_turism = 'Licenta de turism nr. 4512/2019';

insert into vouch_localit (localitate, tara, discontinued)
values ('Palma de Mallorca', 'ESP', false),
       ('Nisipurile de Aur', 'BGR', false),
       ('Rimini', 'ITA', false),
       ('Antalya', 'TUR', false),
       ('Mamaia', 'ROU', true);

insert into vouch_hotel (hotel, localitate, tara, discontinued)
values ('Hotel Playa Azul', 'Palma de Mallorca', 'ESP', false),
       ('Hotel Marina Golden', 'Nisipurile de Aur', 'BGR', false),
       ('Hotel Riviera Rimini', 'Rimini', 'ITA', false),
       ('Hotel Vechi Mamaia', 'Mamaia', 'ROU', true);

insert into vouch_cazare (cazare, discontinued)
values ('Camera dubla', false), ('Camera single', false), ('Apartament', false), ('Camera tripla', true);

insert into vouch_masa (masa, discontinued)
values ('All inclusive', false), ('Demipensiune', false), ('Mic dejun', false), ('Pensiune completa', true);

insert into vouch_transfer (transfer, discontinued)
values ('Aeroport - hotel - aeroport', false), ('Fara transfer', false), ('Autocar', true);

insert into vouch_companie_aeriana (companie_aeriana, discontinued)
values ('Air Carpatia', false), ('Blue Sky Airlines', false), ('Vechi Air', true);

insert into raport_tipizate (tipizat, raport, den_raport, da_nu_valuta, discontinued)
values ('VOUCHER', 'STANDARD', 'Voucher turism', false, false);

insert into doc (data_doc, tip_doc, nr_doc, partener, obs_txt, emitent, operator, eu_punct_lucru, moneda,
                 data_crono, da_nu_emis_calculator, da_nu_dvi, da_nu_contare, data_listare, data_anulare)
values (date '2026-06-02', 'VOUCHER', 'V-9001', 'VASILESCU ANA', 'Plata integrala', 'YRK', 'YRK', null, 'Lei',
        timestamp '2026-06-02 10:00:00', true, true, false, timestamp '2026-06-02 10:05:00', null),
       (date '2026-06-05', 'VOUCHER', 'V-9002', 'POPESCU ION', null, 'YRK', 'YRK', null, 'Lei',
        timestamp '2026-06-05 11:00:00', true, false, false, null, timestamp '2026-06-06 09:00:00'),
       (date '2026-06-08', 'VOUCHER', 'V-9003', 'VASILESCU ANA', null, 'YRK', 'YRK', null, 'Lei',
        timestamp '2026-06-08 12:00:00', false, true, false, null, null);

insert into doc_voucher (data_doc, tip_doc, nr_doc, hotel, localitate, tara, cazare, masa, transfer, companie_aeriana,
                         data_sosire, data_plecare, nr_nopti, nr_persoane, nume_prenume, nr_zbor, nr_tururi,
                         nr_excursii, alte_servicii)
values (date '2026-06-02', 'VOUCHER', 'V-9001', 'Hotel Playa Azul', 'Palma de Mallorca', 'ESP', 'Camera dubla',
        'All inclusive', 'Aeroport - hotel - aeroport', 'Air Carpatia', date '2026-07-01', date '2026-07-08', 7, 2,
        'VASILESCU ANA', 'AC 301', 1, 2, 'Asigurare medicala; excursie Valldemossa'),
       (date '2026-06-05', 'VOUCHER', 'V-9002', 'Hotel Marina Golden', 'Nisipurile de Aur', 'BGR', 'Camera single',
        'Demipensiune', 'Fara transfer', null, date '2026-08-10', date '2026-08-15', 5, 1,
        'POPESCU ION', null, 0, 0, null),
       (date '2026-06-08', 'VOUCHER', 'V-9003', 'Hotel Riviera Rimini', 'Rimini', null, 'Apartament',
        'Mic dejun', 'Aeroport - hotel - aeroport', 'Blue Sky Airlines', date '2026-09-01', date '2026-09-05', 4, 3,
        'VASILESCU ANA', 'BS 118', 0, 1, null);

-- Tourism sales: the customer's invoice lines name the supplier and what it
-- is expected to invoice. Their suppliers are the ones the agency's other
-- documents name too.
insert into doc (data_doc, tip_doc, nr_doc, partener, emitent, operator, moneda, curs, data_crono, da_nu_contare)
values (date '2026-05-12', 'FactCI', 'TUR-9001', 'VASILESCU ANA', 'YRK', 'YRK', 'Lei', 1,
        timestamp '2026-05-12 09:00:00', false),
       (date '2026-05-14', 'FactCI', 'TUR-9002', 'VASILESCU ANA', 'YRK', 'YRK', 'EUR', 5.0,
        timestamp '2026-05-14 09:00:00', false);

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret, proc_tva,
                     tip_tratare_tva, com_int, lot, loc, activitate, furnizor, mon_furn, val_furn_previz,
                     val_tva_furn_previz, cod_rezervare_furn, data_incep, data_sf)
values (date '2026-05-12', 'FactCI', 'TUR-9001', 1, 'Pachet turistic', 'Cazare Rimini', 'Cazare 4 nopti Rimini',
        'BUC', 1, 2600, 0, null, null, null, null, null, 'HOTEL GAMA', 'Lei', 2100,
        round((2100 * o_cota_tva_standard(date '2026-05-12') / 100)::numeric, 2), 'HG-5512',
        date '2026-09-01', date '2026-09-05'),
       (date '2026-05-12', 'FactCI', 'TUR-9001', 2, 'Pachet turistic', 'Anulare excursie', 'Excursie anulata',
        'BUC', -1, 150, 0, null, null, null, null, null, 'HOTEL GAMA', 'Lei', -120, 0, 'HG-5513',
        date '2026-09-02', date '2026-09-02'),
       (date '2026-05-14', 'FactCI', 'TUR-9002', 1, 'Bilet avion', 'Bilet OTP-PMI', 'Bilet dus-intors',
        'BUC', 1, 400, 0, null, null, '0811234567890', null, null, 'AIR ALFA', 'EUR', 350, 0, 'AA-PNR1',
        date '2026-07-01', date '2026-07-08');

insert into ticket (ticket, nume_pasager, tara_destinatie, oras_destinatie, aeroport_destinatie, companie_emitenta,
                    oras_plecare, aeroport_plecare, data_plecare, data_retur, data_emitere, emitent, gr_ticket)
values ('0811234567890', 'VASILESCU ANA', 'Spania', 'Palma de Mallorca', 'PMI', 'Air Carpatia', 'Bucuresti', 'OTP',
        date '2026-07-01', date '2026-07-08', date '2026-05-14', 'YRK', 'LEISURE'),
       ('0811234567891', 'VASILESCU MIHAI', 'Spania', 'Palma de Mallorca', 'PMI', 'Air Carpatia', 'Bucuresti', 'OTP',
        date '2026-07-01', date '2026-07-08', date '2026-05-14', 'YRK', 'LEISURE'),
       ('1254400000017', 'POPESCU ION', 'Bulgaria', 'Varna', 'VAR', 'Blue Sky Airlines', 'Bucuresti', 'OTP',
        date '2024-12-28', date '2025-01-03', date '2024-12-20', 'YRK', 'CORPORATE');

-- The auction house's sales of the lots: the consignor's self-invoice names
-- them line by line, so they are on the books before it.
insert into doc (data_doc, tip_doc, nr_doc, partener, emitent, operator, moneda, curs, data_crono, da_nu_contare)
values (date '2026-04-20', 'FactCI', 'LIC-9001', 'VASILESCU ANA', 'YRK', 'YRK', 'Lei', 1,
        timestamp '2026-04-20 12:00:00', false),
       (date '2026-04-21', 'FactCI', 'LIC-9002', 'VASILESCU ANA', 'YRK', 'YRK', 'Lei', 1,
        timestamp '2026-04-21 12:00:00', false);

insert into licitatie_lot (licitatie, data_licitatie, nr_contract, detalii_contract, articol, autor, deponent,
                           pret_adjudecat_deponent, comision_deponent, comision_deponent_tva, suita_deponent, rama,
                           restaurare, data_doc_iesire, tip_doc_iesire, nr_doc_iesire, scv_doc_iesire, livrat)
values ('L26', date '2026-04-18', 'CD-9001', 'Consignatie 2026', 'Peisaj de iarna, ulei pe panza',
        'Pictor Anonim', 'POPESCU ION', 10000, 1000, 190, 150, 100, 0,
        date '2026-04-20', 'FactCI', 'LIC-9001', 1, 'Livrat'),
       ('L26', date '2026-04-18', 'CD-9001', 'Consignatie 2026', 'Natura statica cu flori',
        'Pictor Anonim', 'POPESCU ION', 4000, 400, 76, 60, 0, 250.5,
        date '2026-04-20', 'FactCI', 'LIC-9001', 2, 'Livrat'),
       ('L26', date '2026-04-18', 'CD-9002', 'Consignatie 2026', 'Vaza de portelan',
        null, 'POPESCU ION', 1500, 150, 28.5, 22.5, 0, 0,
        date '2026-04-21', 'FactCI', 'LIC-9002', 1, 'Nelivrat');
