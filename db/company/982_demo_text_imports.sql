-- Company database: demo data of the article, tourism and text-file imports.
-- The statement issuers of the tourism roads (one per layout, a few airlines
-- and wholesalers) and the articles their documents are booked on.

set client_min_messages = warning;

insert into partener (partener, cod_cci, cod_partener, da_nu_furnizor, da_nu_persoana_juridica, tara, gr_partener)
values ('MIKI TRAVEL LTD', 'GB200300400', 'P0110', true, true, 'GB', 'FURNIZORI'),
       ('JACOBS TRAVEL LTD', 'GB200300401', 'P0111', true, true, 'GB', 'FURNIZORI'),
       ('GULLIVER TRAVEL SRL', 'RO30040050', 'P0112', true, true, 'RO', 'FURNIZORI'),
       ('KUONI AG', 'CHE100200300', 'P0113', true, true, 'CH', 'FURNIZORI'),
       ('MSC CROCIERE SPA', 'IT01234567890', 'P0114', true, true, 'IT', 'FURNIZORI'),
       ('PLANITOUR SRL', 'RO30040051', 'P0115', true, true, 'RO', 'FURNIZORI'),
       ('PARALELA 45 SRL', 'RO30040052', 'P0116', true, true, 'RO', 'FURNIZORI'),
       ('PROMT SERVICE SRL', 'RO30040053', 'P0117', true, true, 'RO', 'FURNIZORI'),
       ('WIZZ AIR HUNGARY LTD', 'HU12345678', 'W6', true, true, 'HU', 'FURNIZORI'),
       ('RYANAIR DAC', 'IE9876543A', 'FR', true, true, 'IE', 'FURNIZORI'),
       ('CHRISTIAN TOUR SRL', 'RO30040054', 'P0118', true, true, 'RO', 'FURNIZORI'),
       ('ZIZERAD SERVICII SRL', 'RO30040055', 'P0119', true, true, 'RO', 'FURNIZORI')
on conflict do nothing;

insert into furnizori_import_facturi (cod_furnizor, furnizor)
values ('Miki Travel', 'MIKI TRAVEL LTD'),
       ('Jacobs Travel', 'JACOBS TRAVEL LTD'),
       ('Gulliver Travel', 'GULLIVER TRAVEL SRL'),
       ('Kuoni', 'KUONI AG'),
       ('MSC CROCIERE', 'MSC CROCIERE SPA'),
       ('Planitour', 'PLANITOUR SRL'),
       ('PARALELA', 'PARALELA 45 SRL'),
       ('PROMTSERVICE', 'PROMT SERVICE SRL'),
       ('PROMPTSERVICE', 'PROMT SERVICE SRL'),
       ('WIZZ AIR', 'WIZZ AIR HUNGARY LTD'),
       ('WIZZ AIR ROMANIA', 'WIZZ AIR HUNGARY LTD'),
       ('RYAN AIR', 'RYANAIR DAC'),
       ('CHRISTIAN', 'CHRISTIAN TOUR SRL'),
       ('AEROVACANTE', 'CHRISTIAN TOUR SRL')
on conflict do nothing;

insert into articol (articol, um, proc_tva, cod_art, conts_cump, conta_cump, tip_tratare_tva, grupa_articol)
values ('CROAZIERA', 'BUC', 0, 'TUR-CRZ', '604', '604.TUR', 'SDD', 'TRANSPORT'),
       ('cazare', 'BUC', 0, 'TUR-CAZ', '604', '604.TUR', 'TVAInclus', 'TRANSPORT'),
       ('Servicii diverse', 'BUC', 19, 'SRV-DIV', '628', '628.01', null, 'TRANSPORT')
on conflict do nothing;

-- Medicine codes of two articles of the demo catalogue.
update articol set cod_cnpm = 'W00001001' where articol = 'Apa minerala Montebrun 0.5L';
update articol set cod_cnpm = 'W00001002' where articol = 'Cafea boabe Zarivo 1kg';

-- The FTP servers of the cash registers and of the shop system.
insert into ws_pss (wsdl_loc, user_n, psw) values ('ftp.pss.example', 'yrk', 'pss-parola');
insert into config_dataklas (wsdl_loc, user_n, psw) values ('ftp.dataklas.example', 'yrk', 'dk-parola');
