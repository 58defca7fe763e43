-- Company database: demo data of the importers.
-- The travel wholesalers and airlines whose files are imported, the articles
-- the tourism and airline imports write, the account of tourism suppliers,
-- and which partner each wholesaler's statements are booked on.

set client_min_messages = warning;

insert into partener (partener, cod_cci, cod_partener, da_nu_furnizor, da_nu_persoana_juridica, tara, gr_partener)
values ('GTA TRAVEL LTD', 'GB123456789', 'P0101', true, true, 'GB', 'FURNIZORI'),
       ('HOTELBEDS SL', 'ESB57218372', 'P0102', true, true, 'ES', 'FURNIZORI'),
       ('HOTELSPRO LTD', 'AE100200300', 'P0103', true, true, 'AE', 'FURNIZORI'),
       ('IATA', 'CA1234567', 'IATA', true, true, 'CA', 'FURNIZORI'),
       ('TAROM SA', 'RO1589746', '281', true, true, 'RO', 'FURNIZORI'),
       ('LUFTHANSA AG', 'DE122119035', '220', true, true, 'DE', 'FURNIZORI')
on conflict do nothing;

insert into furnizori_import_facturi (cod_furnizor, furnizor)
values ('GTA', 'GTA TRAVEL LTD'),
       ('HOTELBEDS', 'HOTELBEDS SL'),
       ('HOTELSPRO', 'HOTELSPRO LTD');
-- TRAVCO has no row: its statements cannot be generated until one is set.

-- The travel services' cost account, in the chart as every account the
-- articles and settings post to.
insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('604', '604.TUR', 'Lei', 'Cheltuieli cu servicii turistice', false)
on conflict (conts, conta) do nothing;

insert into cont_fix (functionalitate_conts, conts, conta, discontinued)
values ('Turism Furnizori', '604', '604.TUR', false)
on conflict do nothing;

insert into articol (articol, um, proc_tva, cod_art, conts_cump, conta_cump, tip_tratare_tva, grupa_articol)
values ('Servicii turistice', 'BUC', 0, 'TUR-SRV', '604', '604.TUR', 'TVAInclus', 'TRANSPORT'),
       ('SERVICII TURISTICE', 'BUC', 0, 'TUR-SRV2', '604', '604.TUR', 'TVAInclus', 'TRANSPORT'),
       ('ticketing', 'BUC', 0, 'TK', '604', '604.TUR', 'SDD', 'TRANSPORT'),
       ('Taxa aeroport', 'BUC', 0, 'TK-TAXA', '604', '604.TUR', 'SDD', 'TRANSPORT'),
       ('Taxa lunara sistem IATA BSP', 'BUC', 0, 'TK-BSP', '628', '628', 'SDD', 'TRANSPORT'),
       ('cheltuiala bilete GDS', 'BUC', 0, 'TK-GDS', '628', '628', 'SDD', 'TRANSPORT')
on conflict do nothing;
