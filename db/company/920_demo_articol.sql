-- Company database: demo articles with their nomenclatures and satellites.
-- Stock goods, services, articles priced in euro and dollars, articles with
-- EAN codes and pictures (YRK_JPG/CAFEA.JPG, YRK_JPG/LAPTOP.JPG), deposit
-- guarantee articles, a calf with animal details, an inactive article.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Classification
-- ---------------------------------------------------------------------------
insert into um (um, um_inf, putere, da_nu_nr_etichete_cb, da_nu_cant_intreg, discontinued)
values ('BUC', null, null, true, true, false),
       ('KG', 'G', 3, false, false, false),
       ('G', null, null, false, false, false),
       ('L', 'ML', 3, false, false, false),
       ('ML', null, null, false, false, false),
       ('M', 'CM', 2, false, false, false),
       ('CM', null, null, false, false, false),
       ('MP', null, null, false, false, false),
       ('SET', null, null, true, true, false),
       ('ORE', null, null, false, false, false),
       ('CUT', null, null, true, true, false),
       ('BAX', null, null, true, true, true)
on conflict (um) do nothing;

insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol, discontinued)
values ('MARFURI', null, 'Marfuri', false),
       ('SERVICII', null, 'Servicii', false),
       ('ANIMALE', null, 'Animale vii', false);
insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol, discontinued)
values ('ALIMENTE', 'MARFURI', 'Produse alimentare', false),
       ('ELECTRONICE', 'MARFURI', 'Electronice si IT', false),
       ('TRANSPORT', 'SERVICII', 'Servicii de transport', false),
       ('CONSULTANTA', 'SERVICII', 'Consultanta', false),
       ('AMBALAJE', 'MARFURI', 'Ambalaje si garantii', false),
       ('DESFACUTE', 'MARFURI', 'Grupa desfiintata', true);
insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol, discontinued)
values ('BAUTURI', 'ALIMENTE', 'Bauturi', false),
       ('CAFEA', 'ALIMENTE', 'Cafea si ceai', false),
       ('CALCULATOARE', 'ELECTRONICE', 'Calculatoare', false);
insert into grupa_articol (grupa_articol, grupa_articol_sup, den_grupa_articol, discontinued)
values ('NEALCOOLICE', 'BAUTURI', 'Bauturi nealcoolice', false);

insert into brand (brand, discontinued)
values ('Zarivo', false), ('Nordica', false), ('Montebrun', false), ('Vechiul Brand', true);

insert into articol_culoare (cod_culoare, den_culoare, discontinued)
values ('FF0000', 'Rosu', false),
       ('00FF00', 'Verde', false),
       ('0000FF', 'Albastru', false),
       ('FFFFFF', 'Alb', false),
       ('202020', 'Negru mat', false),
       ('C0C0C0', 'Argintiu', true);

insert into activitate (activitate, activitate_superioara, discontinued)
values ('Comert', null, false),
       ('Comert en gros', 'Comert', false),
       ('Comert cu amanuntul', 'Comert', false),
       ('Prestari servicii', null, false),
       ('Productie', null, true);

insert into gr_articol_394 (cod_gr_articol_394, gr_articol_394, discontinued)
values ('1', 'Marfuri', false),
       ('2', 'Servicii', false),
       ('3', 'Cereale si plante tehnice', false),
       ('9', 'Telefoane mobile', false),
       ('99', 'Grupa abrogata', true);

insert into gr_art_contare (gr_art_contare, conts_cump, conta_cump, conts_chelt, conta_chelt, conts_vanz, conta_vanz,
                            da_nu_stocabil, da_nu_produs)
values ('MARFA', '371', '371.01', '607', '607', '707', '707', true, false),
       ('SERVICII', '628', '628.01', '628', '628.01', '707', '707', false, false),
       ('CONSUMABILE', '602', '602.01', '602', '602.01', '707', '707', true, false);

insert into gr_articol_pret (gr_articol_pret, gr_articol_pret_sup, proc_abatere_pret_raft, proc_adaos_preferat, discontinued)
values ('STANDARD', null, 5, 25, false),
       ('PROMOTIE', 'STANDARD', 10, 15, false),
       ('PREMIUM', null, 3, 40, false),
       ('LICHIDARE', null, 20, 5, true);

insert into site_gr_art (partener, gr_art)
values ('ALFA DISTRIBUTIE SRL', 'Cafea'),
       ('ALFA DISTRIBUTIE SRL', 'Bauturi'),
       ('BETA IMPORT SRL', 'Laptopuri');

-- ---------------------------------------------------------------------------
-- Customs, excise, CPV and green tax
-- ---------------------------------------------------------------------------
insert into tarif_vamal (poz_tarifara, den_poz_tarifara, proc_taxa_vamala, saft_poz_tarifara, proc_acciza, val_acciza_hl,
                         discontinued)
values ('09012100', 'Cafea prajita, necofeinizata', 7.5, '09012100', null, null, false),
       ('22021000', 'Ape minerale si gazoase, cu adaos de zahar', 9.6, '22021000', null, null, false),
       ('84713000', 'Masini automate de prelucrare a datelor, portabile', 0, '84713000', null, null, false),
       ('22030001', 'Bere din malt', 0, '22030001', 1.0, 3.82, false),
       ('01022910', 'Bovine domestice vii', 10.2, '01022910', null, null, false),
       ('99999999', 'Pozitie scoasa din uz', 0, null, null, null, true);

insert into acciza (acciza_id, den_acciza, cod_acciza_ro, val_acciza_um, um, saft_acciza, conts, conta, discontinued)
values (1, 'Bere', 'B000', 3.82, 'L', '1201', '446', '446.02', false),
       (2, 'Cafea prajita', 'C100', 1.1, 'KG', '1201', '446', '446.02', false),
       (10, 'Bauturi fermentate', 'F300', 2.5, 'L', '1201', '446', '446.02', false);

insert into cpv (cod_cpv, den_cpv)
values ('15861000-1', 'Cafea'),
       ('30213100-6', 'Computere portabile'),
       ('60100000-9', 'Servicii de transport rutier');

insert into taxa_verde (taxa_verde, den_taxa_verde, temei_legal, um, discontinued)
values ('TV_EEE', 'Taxa verde echipamente electrice si electronice', 'OUG 5/2015', 'BUC', false),
       ('TV_AMB', 'Taxa verde ambalaje', 'Legea 249/2015', 'KG', false),
       ('TV_VECHI', 'Taxa abrogata', null, 'BUC', true);

insert into taxa_verde_val (taxa_verde, data_aplicare, val_taxa_verde)
values ('TV_EEE', date '2023-01-01', 2.5),
       ('TV_EEE', date '2025-01-01', 3.0),
       ('TV_AMB', date '2024-01-01', 0.1);

-- ---------------------------------------------------------------------------
-- Satellite nomenclatures
-- ---------------------------------------------------------------------------
insert into tip_dealer (tip_dealer, proc_dealer, tip_politica_pret, discontinued)
values ('DEALER_A', 10, 'ADAOS', false),
       ('DEALER_B', 5, 'ADAOS', false),
       ('REVANZATOR', 15, 'DISCOUNT', false),
       ('DEALER_VECHI', 20, null, true);

insert into tip_chelt_pr (tip_chelt_pr, discontinued)
values ('TRANSPORT', false), ('VAMA', false), ('ASIGURARE', false), ('DEPOZITARE', true);

insert into comis_vandabilitate_art (comis_vandabilitate_art, proc_comis, discontinued)
values ('RAPID', 2, false), ('MEDIU', 3.5, false), ('LENT', 5, false), ('STOC_MORT', 8, true);

insert into categorie (categorie, categorie_sup)
values ('Bovine', null), ('Vitei', 'Bovine'), ('Juninci', 'Bovine'), ('Ovine', null);

insert into sex (sex, den_sex)
values ('M', 'Mascul'), ('F', 'Femela');

-- ---------------------------------------------------------------------------
-- Articles
-- ---------------------------------------------------------------------------
insert into articol (articol, um, proc_tva, cod_art, cod_bare, den_scurta, detaliu_articol, cod_ean,
                     grupa_articol, gr_art_contare, gr_articol_pret, brand, producator, cod_la_producator,
                     conts_cump, conta_cump, conts_chelt, conta_chelt, conts_venit, conta_venit,
                     poz_tarifara, acciza_id, cod_nc, cod_cpv, cod_gr_articol_394, activitate, cod_culoare, cod_imagine,
                     moneda, curs_de_schimb, pret_intrare_lei, pret_intrare_mon, pret_fara_adaos_lei,
                     pret_fara_adaos_mon, proc_adaos, pret_vanz_lei, pret_vanz_mon, rotunjire_lei, rotunjire_mon,
                     pret_amanunt, data_pret, greutate_neta, greutate_bruta, stoc_min, stoc_max,
                     tip_tratare_tva, magazie_implicita_lansare, nr_luni_garantie, taxa_verde,
                     da_nu_stocabil, da_nu_listare_catalog, da_nu_serial_no, apare_furn, apare_client, apare_cump_casa,
                     da_nu_garantie, discontinued, articol_gar_sgr, nr_articole_gar_sgr, data_ins, emitent)
values
    -- stock goods in lei, with EAN code and picture
    ('Cafea boabe Zarivo 1kg', 'KG', 9, 'CAF001', '5940000000011', 'Cafea boabe 1kg', 'Cafea prajita boabe, punga 1 kg',
     '5940000000011', 'CAFEA', 'MARFA', 'STANDARD', 'Zarivo', 'ALFA DISTRIBUTIE SRL', 'ZR-1000',
     '371', '371.01', '607', '607', '707', '707',
     '09012100', 2, '0901 21 00', '15861000-1', '1', 'Comert en gros', '202020', 'CAFEA',
     'Lei', null, 60, null, 60, null, 25, 75, null, 2, 2,
     81.75, date '2025-03-01', 1, 1.05, 10, 200,
     'N9', 'M01', null, null,
     true, true, true, true, true, true,
     false, false, null, null, timestamp '2025-01-15 09:00:00', 'YRK'),
    ('Apa minerala Montebrun 0.5L', 'BUC', 9, 'APA050', '5940000000028', 'Apa minerala 0.5L', 'Apa minerala carbogazoasa PET 0,5 l',
     '5940000000028', 'NEALCOOLICE', 'MARFA', 'STANDARD', 'Montebrun', 'ALFA DISTRIBUTIE SRL', 'MB-05',
     '371', '371.01', '607', '607', '707', '707',
     '22021000', null, '2202 10 00', null, '1', 'Comert cu amanuntul', '0000FF', null,
     'Lei', null, 1.6, null, 1.6, null, 50, 2.4, null, 2, 2,
     2.62, date '2025-03-01', 0.5, 0.53, 100, 5000,
     'N9', 'M01', null, 'TV_AMB',
     true, true, true, true, true, true,
     false, false, 'Garantie SGR PET', 1, timestamp '2025-01-15 09:05:00', 'YRK'),
    ('Ceai d''Orient 50g', 'BUC', 9, 'CEA050', '5940000000035', 'Ceai d''Orient', 'Ceai negru aromat, cutie 50 g',
     '5940000000035', 'CAFEA', 'MARFA', 'STANDARD', 'Zarivo', 'ALFA DISTRIBUTIE SRL', 'ZR-CEAI',
     '371', '371.01', '607', '607', '707', '707',
     null, null, null, null, '1', 'Comert cu amanuntul', null, null,
     'Lei', null, 8, null, 8, null, 25, 10, null, 2, 2,
     10.9, date '2025-03-01', 0.05, 0.07, 20, 300,
     'N9', 'M01', null, null,
     true, true, true, true, true, true,
     false, false, null, null, timestamp '2025-01-15 09:10:00', 'YRK'),
    -- goods priced in euro and in dollars
    ('Laptop Nordica 15', 'BUC', 21, 'LAP015', '4006381333931', 'Laptop 15"', 'Laptop 15,6", 16 GB RAM, 512 GB SSD',
     '4006381333931', 'CALCULATOARE', 'MARFA', 'PREMIUM', 'Nordica', 'BETA IMPORT SRL', 'NRD-15-16',
     '371', '371.01', '607', '607', '707', '707',
     '84713000', null, '8471 30 00', '30213100-6', '1', 'Comert en gros', 'C0C0C0', 'LAPTOP',
     'EUR', 4.9765, 2488.25, 500, 2488.25, 500, 20, 2985.9, 600, 2, 2,
     3613, date '2025-03-13', 1.8, 2.6, 2, 20,
     'N', 'M01', 24, 'TV_EEE',
     true, true, true, true, true, true,
     true, false, null, null, timestamp '2025-02-01 11:00:00', 'YRK'),
    ('Monitor Nordica 24', 'BUC', 21, 'MON024', '5940000000042', 'Monitor 24"', 'Monitor LED 24", Full HD',
     '5940000000042', 'ELECTRONICE', 'MARFA', 'STANDARD', 'Nordica', 'BETA IMPORT SRL', 'NRD-M24',
     '371', '371.01', '607', '607', '707', '707',
     null, null, '8528 52 91', null, '1', 'Comert en gros', null, null,
     'USD', 4.5632, 456.32, 100, 456.32, 100, 30, 593.22, 130, 2, 2,
     717.8, date '2025-03-12', 3.2, 4.5, 1, 10,
     'N', 'M01', 24, 'TV_EEE',
     true, true, true, true, true, true,
     true, false, null, null, timestamp '2025-02-01 11:10:00', 'YRK'),
    ('Mouse Nordica fara fir', 'BUC', 21, 'MOU001', null, 'Mouse wireless', 'Mouse optic fara fir',
     null, 'ELECTRONICE', 'MARFA', 'STANDARD', 'Nordica', 'BETA IMPORT SRL', 'NRD-MS1',
     '371', '371.01', '607', '607', '707', '707',
     null, null, null, null, '1', 'Comert en gros', null, null,
     'EUR', 4.9771, 49.77, 10, 49.77, 10, 50, 74.66, 15, 2, 2,
     90.34, date '2025-03-10', 0.1, 0.2, 5, 50,
     'N', 'M01', 12, 'TV_EEE',
     true, true, true, true, true, true,
     true, false, null, null, timestamp '2025-02-01 11:20:00', 'YRK'),
    -- services
    ('Transport marfa intern', 'ORE', 21, 'SRV-TR', null, 'Transport', 'Transport rutier marfa pe teritoriul Romaniei',
     null, 'TRANSPORT', 'SERVICII', null, null, null, null,
     '628', '628.01', '628', '628.01', '707', '707',
     null, null, null, '60100000-9', '2', 'Prestari servicii', null, null,
     'Lei', null, null, null, null, null, null, 150, null, 2, 2,
     null, date '2025-01-10', null, null, null, null,
     'N', null, null, null,
     false, false, false, true, true, false,
     false, false, null, null, timestamp '2025-01-10 08:00:00', 'YRK'),
    ('Consultanta fiscala', 'ORE', 21, 'SRV-CF', null, 'Consultanta', 'Consultanta fiscala si contabila',
     null, 'CONSULTANTA', 'SERVICII', null, null, null, null,
     '628', '628.01', '628', '628.01', '707', '707',
     null, null, null, null, '2', 'Prestari servicii', null, null,
     'Lei', null, null, null, null, null, null, 300, null, 2, 2,
     null, date '2025-01-10', null, null, null, null,
     'N', null, null, null,
     false, false, false, true, true, false,
     false, false, null, null, timestamp '2025-01-10 08:05:00', 'YRK'),
    -- deposit guarantees of the deposit-return system
    ('Garantie SGR PET', 'BUC', 0, 'SGR-PET', null, 'SGR PET', 'Garantie ambalaj PET',
     null, 'AMBALAJE', 'MARFA', null, null, null, null,
     null, null, null, null, null, null,
     null, null, null, null, null, null, null, null,
     'Lei', null, 0.5, null, 0.5, null, 0, 0.5, null, 2, 2,
     0.5, date '2023-11-30', null, null, null, null,
     'NI', null, null, null,
     false, false, false, true, true, true,
     false, false, null, null, timestamp '2023-11-30 08:00:00', 'YRK'),
    ('Garantie SGR Doza', 'BUC', 0, 'SGR-DOZ', null, 'SGR Doza', 'Garantie ambalaj doza metalica',
     null, 'AMBALAJE', 'MARFA', null, null, null, null,
     null, null, null, null, null, null,
     null, null, null, null, null, null, null, null,
     'Lei', null, 0.5, null, 0.5, null, 0, 0.5, null, 2, 2,
     0.5, date '2023-11-30', null, null, null, null,
     'NI', null, null, null,
     false, false, false, true, true, true,
     false, false, null, null, timestamp '2023-11-30 08:05:00', 'YRK'),
    -- a code of the own company's bar-code range
    ('Set cafea cadou', 'SET', 9, 'SET001', '2000000000015', 'Set cafea', 'Cafea boabe si ceai, cutie cadou',
     null, 'CAFEA', 'MARFA', 'PREMIUM', 'Zarivo', null, null,
     '371', '371.01', '607', '607', '707', '707',
     null, null, null, null, '1', 'Comert cu amanuntul', 'FF0000', null,
     'Lei', null, 70, null, 70, null, 40, 98, null, 2, 2,
     106.82, date '2025-03-01', 1.1, 1.4, null, null,
     'N9', 'M01', null, null,
     true, true, true, true, true, true,
     false, false, null, null, timestamp '2025-02-20 10:00:00', 'YRK'),
    -- an animal
    ('Vitel Holstein 0001', 'BUC', 9, 'ANM0001', null, 'Vitel 0001', 'Vitel rasa Holstein, crotalia RO0001',
     null, 'ANIMALE', 'MARFA', null, null, null, null,
     '371', '371.01', '607', '607', '707', '707',
     '01022910', null, null, null, '3', 'Productie', null, null,
     'Lei', null, 2500, null, 2500, null, 10, 2750, null, 2, 2,
     null, date '2025-02-01', 120, 120, null, null,
     'N9', 'M01', null, null,
     true, false, true, true, true, false,
     false, false, null, null, timestamp '2025-02-01 07:00:00', 'YRK'),
    -- retired
    ('Cafea macinata veche 250g', 'BUC', 9, 'CAF250', null, 'Cafea macinata', 'Produs retras din vanzare',
     null, 'CAFEA', 'MARFA', 'LICHIDARE', 'Vechiul Brand', null, null,
     '371', '371.01', '607', '607', '707', '707',
     null, null, null, null, '1', 'Comert cu amanuntul', null, null,
     'Lei', null, 12, null, 12, null, 10, 13.2, null, 2, 2,
     14.39, date '2024-06-01', 0.25, 0.27, null, null,
     'N9', 'M01', null, null,
     true, true, true, true, true, true,
     false, true, null, null, timestamp '2024-01-05 12:00:00', 'YRK');

-- Two price changes for the history of the sale price.
update articol set pret_vanz_lei = 72, emitent = 'YRK' where articol = 'Cafea boabe Zarivo 1kg';
update articol set pret_vanz_lei = 75, emitent = 'OPERATOR2' where articol = 'Cafea boabe Zarivo 1kg';
update jurnal_modif_preturi set data_modif = timestamp '2025-02-01 10:00:00' where pret_vanz_lei = 72;
update jurnal_modif_preturi set data_modif = timestamp '2025-03-01 10:00:00' where pret_vanz_lei = 75;
update articol set emitent = 'YRK' where articol = 'Cafea boabe Zarivo 1kg';

-- ---------------------------------------------------------------------------
-- Satellites
-- ---------------------------------------------------------------------------
insert into articol_lang (articol, lang, articol_lang, detaliu_articol_lang, um_lang)
values ('Cafea boabe Zarivo 1kg', 'EN', 'Zarivo coffee beans 1kg', 'Roasted coffee beans, 1 kg bag', 'KG'),
       ('Apa minerala Montebrun 0.5L', 'EN', 'Montebrun mineral water 0.5L', 'Sparkling mineral water, 0.5 l PET', 'PCS'),
       ('Laptop Nordica 15', 'EN', 'Nordica laptop 15', '15.6" laptop, 16 GB RAM, 512 GB SSD', 'PCS'),
       ('Ceai d''Orient 50g', 'EN', 'Orient tea 50g', 'Black flavoured tea, 50 g box', 'PCS');

insert into articol_tip_dealer (articol, tip_dealer, proc_dealer)
values ('Laptop Nordica 15', 'DEALER_A', 8), ('Laptop Nordica 15', 'REVANZATOR', 12);

insert into articol_chelt_pr (articol, tip_chelt_pr, proc_chelt_pr)
values ('Laptop Nordica 15', 'TRANSPORT', 2), ('Laptop Nordica 15', 'VAMA', 1.5);

insert into articol_component (articol, scv, articol_component, cant)
values ('Set cafea cadou', 1, 'Cafea boabe Zarivo 1kg', 1),
       ('Set cafea cadou', 2, 'Ceai d''Orient 50g', 2);

insert into articol_baxare (articol, lot, greutate_neta_box, greutate_bruta_box, uv_box, box_pe_rand_palet,
                            randuri_pe_palet, uv_pe_palet, box_pe_palet, package_type)
values ('Apa minerala Montebrun 0.5L', 'L2025-01', 6, 6.4, 12, 8, 5, 480, 40, 'BAX');

insert into articol_cod_ean (articol, cod_ean, detalii_cod_ean)
values ('Apa minerala Montebrun 0.5L', '5940000000059', 'Bax 12 sticle'),
       ('Cafea boabe Zarivo 1kg', '5941234567899', 'Ambalaj promotional');

insert into articol_detalii_animale (articol, sex, categorie, magazie_sursa, magazie_curenta, data_nastere,
                                     explicatie, informatii_generale)
values ('Vitel Holstein 0001', 'M', 'Vitei', 'M01', 'M01', date '2025-01-20', 'Nascut in ferma', 'Vaccinat');

insert into partener_articol (partener, articol, cod_art_la_furnizor, cod_bare, pret_la_furnizor, pret_la_furnizor_lei,
                              moneda, curs, data_pret, emitent, um_la_furnizor, coef_um_coresp_furn)
values ('ALFA DISTRIBUTIE SRL', 'Cafea boabe Zarivo 1kg', 'ZR-1000', null, 58, 58, 'Lei', 1, date '2025-03-01', 'YRK', 'KG', 1),
       ('ALFA DISTRIBUTIE SRL', 'Apa minerala Montebrun 0.5L', 'MB-05-BX', '5940000000059', 18.6, 18.6, 'Lei', 1,
        date '2025-03-01', 'YRK', 'BAX', 12),
       ('BETA IMPORT SRL', 'Laptop Nordica 15', 'NRD-15-16', null, 495, 2463.37, 'EUR', 4.9765, date '2025-03-13',
        'YRK', 'BUC', 1);
-- a customer's code only: no supplier price
insert into partener_articol (partener, articol, cod_art_la_client, pret_la_client, pret_la_client_lei, moneda, curs,
                              data_pret, emitent)
values ('GAMMA RETAIL SRL', 'Cafea boabe Zarivo 1kg', 'GR-CAF-1', 80, 80, 'Lei', 1, date '2025-03-01', 'YRK');

insert into articol_site_gr_art (articol, partener, gr_art)
values ('Cafea boabe Zarivo 1kg', 'ALFA DISTRIBUTIE SRL', 'Cafea');

insert into catalog_pret_furn (partener, cod_art, articol, articol_romana, detaliu_articol, detaliu_articol_romana,
                               um, grupa_articol, greutate_neta, greutate_bruta, pret, discount, moneda, producator,
                               cod_bare, tip_cod_bare)
values ('ALFA DISTRIBUTIE SRL', 'ZR-500', 'Zarivo coffee beans 500g', 'Cafea boabe Zarivo 500g',
        'Roasted coffee beans, 500 g', 'Cafea prajita boabe, 500 g', 'BUC', 'CAFEA', 0.5, 0.53, 32, 5, 'Lei', 'Zarivo',
        null, 'EAN13'),
       ('BETA IMPORT SRL', 'NRD-17-32', 'Nordica laptop 17', 'Laptop Nordica 17', '17.3" laptop, 32 GB RAM', null,
        'BUC', 'CALCULATOARE', 2.4, 3.3, 900, 0, 'EUR', 'Nordica', null, null);
