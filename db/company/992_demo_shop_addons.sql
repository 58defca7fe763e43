-- Demo: the shop in Ploiesti (M02) and the publishing side.
--
-- Shop articles, each showing one check: a margin inside and one outside
-- its price group's range, an article without sale price, bar codes that
-- are missing, 12 digits long, alphanumeric or with a wrong check digit, two
-- articles sharing an EAN code; their receipts operated in stock; a
-- promotion on a sale line; an inventory of M02 with two positions.
-- Titles with their authors, calculation rules and print orders.

set client_min_messages = warning;

insert into magazie_retail_varu (magazie) values ('M02');

insert into articol (articol, um, proc_tva, cod_art, cod_bare, cod_ean, gr_articol_pret, brand, producator,
                     pret_vanz_lei, pret_amanunt, stoc_min, da_nu_stocabil, emitent)
values
    -- 19% VAT; sale price 119 -> 100 without VAT; receipts at 80 give 25%, the preferred margin
    ('Magazin Ciocolata Aurora 100g', 'BUC', 19, 'MAG001', '5940000000103', '5940000000103', 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 119, 119, 10, true, 'YRK'),
    -- receipt at 50: 100% margin against 25% preferred, outside the 5% admitted
    ('Magazin Biscuiti Aurora 200g', 'BUC', 19, 'MAG002', '5940000000110', '5940000000110', 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 119, 119, 50, true, 'YRK'),
    -- no sale price
    ('Magazin Suc Portocale 1L', 'BUC', 19, 'MAG003', '5940000000127', null, 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', null, null, 0, true, 'YRK'),
    -- no bar code
    ('Magazin Napolitane 50g', 'BUC', 19, 'MAG004', null, null, 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 11.9, 11.9, 0, true, 'YRK'),
    -- 12 digits
    ('Magazin Guma Menta', 'BUC', 19, 'MAG005', '594000000013', null, 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 5.95, 5.95, 0, true, 'YRK'),
    -- letters in the code
    ('Magazin Bomboane Fructe', 'BUC', 19, 'MAG006', '59400000A0141', null, 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 5.95, 5.95, 0, true, 'YRK'),
    -- 13 digits, check digit 0 where 8 is due
    ('Magazin Acadele Vanilie', 'BUC', 19, 'MAG007', '5940000000150', '5940000000998', 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 5.95, 5.95, 0, true, 'YRK'),
    -- shares its EAN with the article above
    ('Magazin Acadele Capsuni', 'BUC', 19, 'MAG008', '5940000000165', '5940000000998', 'STANDARD', null,
     'ALFA DISTRIBUTIE SRL', 5.95, 5.95, 0, true, 'YRK');

-- Two receipts of the shop from the supplier, operated in stock.
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, magazie_sursa, moneda, curs, emitent, operator,
                 data_crono)
values (date '2025-03-03', 'NIR', 'MG-1', 'In Curs', 'ALFA DISTRIBUTIE SRL', 'M02', 'Lei', 1, 'YRK', 'YRK',
        timestamp '2025-03-03 10:00'),
       (date '2025-03-10', 'NIR', 'MG-2', 'In Curs', 'ALFA DISTRIBUTIE SRL', 'M02', 'Lei', 1, 'YRK', 'YRK',
        timestamp '2025-03-10 10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, pret_mon, proc_tva, adaos, magazie)
values (date '2025-03-03', 'NIR', 'MG-1', 1, 'Magazin Ciocolata Aurora 100g', 'BUC', 40, 80, 119, 19, 20, 'M02'),
       (date '2025-03-03', 'NIR', 'MG-1', 2, 'Magazin Biscuiti Aurora 200g', 'BUC', 30, 50, 119, 19, 50, 'M02'),
       (date '2025-03-03', 'NIR', 'MG-1', 3, 'Magazin Suc Portocale 1L', 'BUC', 24, 4, 6.5, 19, 1.46, 'M02'),
       (date '2025-03-03', 'NIR', 'MG-1', 4, 'Magazin Napolitane 50g', 'BUC', 100, 8, 11.9, 19, 3, 'M02'),
       (date '2025-03-10', 'NIR', 'MG-2', 1, 'Magazin Guma Menta', 'BUC', 200, 4, 5.95, 19, 1, 'M02'),
       (date '2025-03-10', 'NIR', 'MG-2', 2, 'Magazin Bomboane Fructe', 'BUC', 200, 4, 5.95, 19, 1, 'M02'),
       (date '2025-03-10', 'NIR', 'MG-2', 3, 'Magazin Acadele Vanilie', 'BUC', 150, 4, 5.95, 19, 1, 'M02'),
       (date '2025-03-10', 'NIR', 'MG-2', 4, 'Magazin Acadele Capsuni', 'BUC', 150, 4, 5.95, 19, 1, 'M02');
do $$ begin perform o_stoc_scad(date '2025-03-03', 'NIR', 'MG-1'); end $$;
do $$ begin perform o_stoc_scad(date '2025-03-10', 'NIR', 'MG-2'); end $$;

-- A sale of the shop with a promotion on its first line.
insert into doc (data_doc, tip_doc, nr_doc, partener, magazie_sursa, moneda, curs, emitent, operator, data_crono)
values (date '2025-03-12', 'BC', 'MG-V1', 'GAMMA RETAIL SRL', 'M02', 'Lei', 1, 'YRK', 'YRK',
        timestamp '2025-03-12 12:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, furnizor, magazie)
values (date '2025-03-12', 'BC', 'MG-V1', 1, 'Magazin Ciocolata Aurora 100g', 'BUC', 6, 80, 19,
        'ALFA DISTRIBUTIE SRL', 'M02'),
       (date '2025-03-12', 'BC', 'MG-V1', 2, 'Magazin Biscuiti Aurora 200g', 'BUC', 4, 50, 19,
        'ALFA DISTRIBUTIE SRL', 'M02');
do $$ begin perform o_stoc_scad(date '2025-03-12', 'BC', 'MG-V1'); end $$;
insert into varu_promotie (data_doc, tip_doc, nr_doc, scv, scv_pozitie, articol_promotie, pret_initial,
                           cant_initiala, promotie, tip_promotie_pss, data_incep, data_sf)
values (date '2025-03-12', 'BC', 'MG-V1', 1, 1, 'Magazin Ciocolata Aurora 100g', 119, 6, 119, '5+1 gratuit',
        date '2025-03-01', date '2025-03-31');

-- The inventory of the shop: two positions with their book quantities,
-- one of them already counted.
insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, emitent, operator, obs_txt, data_crono)
values (date '2025-03-31', 'Inv', 'INV-1', 'M02', 'Lei', 'YRK', 'YRK', 'Inventar lunar magazin',
        timestamp '2025-03-31 18:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, cant_refuzata, magazie)
values (date '2025-03-31', 'Inv', 'INV-1', 1, 'Magazin Ciocolata Aurora 100g', 'BUC', 34, 33, 'M02'),
       (date '2025-03-31', 'Inv', 'INV-1', 2, 'Magazin Biscuiti Aurora 200g', 'BUC', 26, null, 'M02');

-- Publishing: two titles with their authors and print orders, and the
-- print note of the first title (the calculation rules come with the
-- royalty functions that read them).

insert into articol (articol, um, proc_tva, cod_art, cod_bare, grupa_articol, producator, pret_amanunt,
                     data_aparitie, an_aparitie_carte, nr_pagini_carte, isbn_carte, categorie,
                     nr_contract_drept_autor, data_contract_drept_autor, nr_ani_valabilitate_contract,
                     procent_drept_autor_carte, procent_deducere_editor, da_nu_stocabil, emitent)
values ('Carte Drumul spre Munte', 'BUC', 5, 'CRT001', '9789730000010', null, null, 45,
        date '2024-10-01', 2024, 320, '978-973-0-00001-0', 'Librarii', 'DA-12', date '2024-05-10', 5, 10, 30, true,
        'YRK'),
       ('Carte Poezii Alese', 'BUC', 5, 'CRT002', '9789730000027', null, null, 30,
        null, null, 120, '978-973-0-00002-7', null, null, null, null, 8, 25, true, 'YRK');

insert into articol_autor_carte (articol, autor_carte, regula_calcul, proc_drept_autor_pret_net, avans_autor,
                                 drept_autor_pe_carte, tiraj_contractat, moneda, obs)
values ('Carte Drumul spre Munte', 'ALFA DISTRIBUTIE SRL', 'PRET_NET', 60, 1000, null, 2000, 'Lei', null),
       ('Carte Drumul spre Munte', 'GAMMA RETAIL SRL', 'PRET_NET', 40, 500, null, 2000, 'Lei', 'Coautor');

insert into com_int_tipografie (articol, com_int, tiraj, nr_pagini, termen_aparitie, redactor,
                                data_validare_redactor_sef)
select 'Carte Drumul spre Munte', c.com_int, 1500, '320', 'octombrie 2024', 'Popescu Ana',
       timestamp '2024-09-15 11:00'
  from com_int c order by c.com_int limit 1;
insert into com_int_tipografie (articol, com_int, tiraj, nr_pagini, termen_aparitie, redactor)
values ('Carte Drumul spre Munte', 'TIPAR-RETIPARIRE', 500, '320', 'martie 2025', 'Popescu Ana');

insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, emitent, operator, data_crono)
values (date '2024-09-28', 'NP', 'NP-CRT1', 'M01', 'Lei', 'YRK', 'YRK', timestamp '2024-09-28 09:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, magazie)
values (date '2024-09-28', 'NP', 'NP-CRT1', 1, 'Carte Drumul spre Munte', 'BUC', 1500, 12, 'M01');

-- The inventory's accounts: the shop's goods (371) against the cost of the
-- goods sold (607), where a difference found would go.
update doc set conts_doc = '607', conta_doc = '607' where tip_doc = 'Inv' and nr_doc = 'INV-1';
update doc_poz set conts = '371', conta = '371.02' where tip_doc = 'Inv' and nr_doc = 'INV-1';
