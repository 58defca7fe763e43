-- Demo: a publisher's royalties in 2018, a year no other demo uses. The
-- demo's two private persons are the authors: a title with two authors, one
-- with a single fixed-amount author whose contract runs out next month, and
-- one without authors; their print notes and print orders, two author
-- contracts, sales over three months with a return, and the advances,
-- statements and payments on 462 ".AUT".

set client_min_messages = warning;

insert into articol (articol, um, proc_tva, cod_art, grupa_articol, producator, pret_amanunt, pret_vanz_lei,
                     data_aparitie, an_aparitie_carte, nr_pagini_carte, isbn_carte,
                     nr_contract_drept_autor, data_contract_drept_autor, data_semnare_contract_drept_autor,
                     nr_ani_valabilitate_contract, data_valabilitate_contract_drept_autor,
                     procent_drept_autor_carte, procent_deducere_editor, da_nu_stocabil, emitent)
values ('Carte Nopti de Iarna', 'BUC', 5, 'CDA101', null, 'Editura YRK', 42, 40,
        date '2018-02-10', 2018, 256, '978-973-0-10101-5', 'DA-101', date '2018-01-15', date '2018-01-16',
        3, date '2021-02-04', 10, 20, true, 'YRK'),
       ('Carte Ecouri', 'BUC', 5, 'CDA102', null, 'Editura YRK', 31.5, 30,
        date '2018-03-05', 2018, 144, '978-973-0-10102-8', 'DA-102', date '2018-01-20', null,
        null, (date_trunc('month', current_date) + interval '1 month 9 days')::date, 8, 25, true, 'YRK'),
       ('Carte Fara Autor', 'BUC', 5, 'CDA103', null, 'Editura YRK', 21, 20,
        date '2018-04-01', 2018, 96, null, null, null, null,
        null, null, 5, 10, true, 'YRK');

insert into articol_autor_carte (articol, autor_carte, regula_calcul, proc_drept_autor_pret_net, avans_autor,
                                 drept_autor_pe_carte, tiraj_contractat, moneda, obs)
values ('Carte Nopti de Iarna', 'POPESCU ION', 'PRET_NET', 60, 300, null, 2000, 'Lei', null),
       ('Carte Nopti de Iarna', 'VASILESCU ANA', 'PRET_NET', 40, 200, null, 2000, 'Lei', 'Coautor'),
       ('Carte Ecouri', 'VASILESCU ANA', 'SUMA_FIXA', 100, 0, 1500, 500, 'Lei', null);

insert into com_int_tipografie (articol, com_int, tiraj, nr_pagini, termen_aparitie, redactor)
values ('Carte Nopti de Iarna', 'TIP-2018-01', 2000, '256', 'februarie 2018', 'Stan Dan');

-- Print notes: the earliest one is a title's publication date.
insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, emitent, operator, data_crono)
values (date '2018-02-05', 'NP', 'NP-DA1', 'M01', 'Lei', 'YRK', 'YRK', timestamp '2018-02-05 09:00'),
       (date '2018-02-20', 'NP', 'NP-DA2', 'M01', 'Lei', 'YRK', 'YRK', timestamp '2018-02-20 09:00'),
       (date '2018-03-01', 'NP', 'NP-DA3', 'M01', 'Lei', 'YRK', 'YRK', timestamp '2018-03-01 09:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, magazie)
values (date '2018-02-05', 'NP', 'NP-DA1', 1, 'Carte Nopti de Iarna', 'BUC', 1500, 15, 'M01'),
       (date '2018-02-20', 'NP', 'NP-DA2', 1, 'Carte Nopti de Iarna', 'BUC', 500, 15, 'M01'),
       (date '2018-03-01', 'NP', 'NP-DA3', 1, 'Carte Ecouri', 'BUC', 500, 12, 'M01');

-- Author contracts: the first covers one title, the second two.
insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, partener, data_pvr, moneda, curs, eu_punct_lucru,
                 emitent, operator, obs_txt)
values (date '2018-01-15', 'Contr_F', 'CDA-1', 'AUTOR', 'POPESCU ION', date '2018-01-16', 'Lei', 1,
        'Sediu Bucuresti', 'YRK', 'YRK', null),
       (date '2018-01-20', 'Contr_F', 'CDA-2', 'AUTOR', 'VASILESCU ANA', date '2018-01-22', 'Lei', 1,
        'Sediu Bucuresti', 'YRK', 'YRK', 'Coautor');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, com_int, cant, pret, proc_tva,
                     comision_furnizor, bvc_val_trim1, proc_vinzator_init, penalizare)
values (date '2018-01-15', 'Contr_F', 'CDA-1', 1, 'Carte Nopti de Iarna', 'BUC', 'TIP-2018-01', 2000, 40, 5,
        300, null, 6, 20),
       (date '2018-01-20', 'Contr_F', 'CDA-2', 1, 'Carte Nopti de Iarna', 'BUC', 'TIP-2018-01', 2000, 40, 5,
        200, null, 4, 20),
       (date '2018-01-20', 'Contr_F', 'CDA-2', 2, 'Carte Ecouri', 'BUC', null, 500, 30, 5,
        0, 1500, 0, 25);

-- Sales: March, April (with the fixed-amount title) and a return in April.
insert into doc (data_doc, tip_doc, nr_doc, magazie_sursa, moneda, curs, emitent, operator,
                 data_stoc, data_listare, data_crono)
values (date '2018-03-10', 'FactCI', 'FDA-1', 'M01', 'Lei', 1, 'YRK', 'YRK',
        timestamp '2018-03-10 10:00', timestamp '2018-03-10 10:05', timestamp '2018-03-10 10:00'),
       (date '2018-04-12', 'FactCI', 'FDA-2', 'M01', 'Lei', 1, 'YRK', 'YRK',
        timestamp '2018-04-12 10:00', timestamp '2018-04-12 10:05', timestamp '2018-04-12 10:00'),
       (date '2018-04-20', 'FactCI', 'FDA-3', 'M01', 'Lei', 1, 'YRK', 'YRK',
        timestamp '2018-04-20 10:00', timestamp '2018-04-20 10:05', timestamp '2018-04-20 10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, magazie)
values (date '2018-03-10', 'FactCI', 'FDA-1', 1, 'Carte Nopti de Iarna', 'BUC', 100, 40, 5, 'M01'),
       (date '2018-04-12', 'FactCI', 'FDA-2', 1, 'Carte Nopti de Iarna', 'BUC', 50, 40, 5, 'M01'),
       (date '2018-04-12', 'FactCI', 'FDA-2', 2, 'Carte Ecouri', 'BUC', 20, 30, 5, 'M01'),
       (date '2018-04-20', 'FactCI', 'FDA-3', 1, 'Carte Nopti de Iarna', 'BUC', -10, 40, 5, 'M01');

-- 462 ".AUT": advances paid at signing, a statement of rights, a payment.
insert into doc (data_doc, tip_doc, nr_doc, deb_cred, cod_carte, conts_direct_coresp, conta_direct_coresp,
                 val_mon, curs, moneda, reprezentind, emitent, operator)
values (date '2018-01-20', 'DA_Obl', 'OB-DA1', 'POPESCU ION', 'CDA101', '462', '.AUT', 300, 1, 'Lei',
        'Avans contract CDA-1', 'YRK', 'YRK'),
       (date '2018-01-22', 'DA_Pl', 'PL-DA1', 'POPESCU ION', 'CDA101', '462', '.AUT', 300, 1, 'Lei',
        'Plata avans CDA-1', 'YRK', 'YRK'),
       (date '2018-05-05', 'DA_Obl', 'OB-DA2', 'VASILESCU ANA', 'CDA102', '462', '.AUT', 1500, 1, 'Lei',
        'Suma fixa Ecouri', 'YRK', 'YRK'),
       (date '2018-05-10', 'DA_Pl', 'PL-DA2', 'VASILESCU ANA', 'CDA102', '462', '.AUT', 1000, 1, 'Lei',
        'Plata partiala Ecouri', 'YRK', 'YRK');

-- The accounts the clerk sets: the books are sold over the counter of the
-- shop, cash (5311) against the revenue (707); what is owed to an author
-- is an expense of the publisher (628 "Drepturi de autor") against his
-- 462 ".AUT", and he is paid through the bank (5121).
update doc set conts_doc = '5311', conta_doc = '5311.01' where tip_doc = 'FactCI' and nr_doc like 'FDA-%';
update doc_poz set conts_venit = '707', conta_venit = '707' where tip_doc = 'FactCI' and nr_doc like 'FDA-%';
update doc set conts_doc = '628', conta_doc = '628.DA' where tip_doc = 'DA_Obl';
update doc set conts_doc = '5121', conta_doc = '5121.01' where tip_doc = 'DA_Pl';
