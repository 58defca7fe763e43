-- Company database: demo internal orders, document groups and remarks, blank
-- bills, cost objects, fixed assets, and the own company's settings lists.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Internal orders: a general order, a project with two stages, two trips of
-- the travel business, one order closed long ago and one retired.
-- ---------------------------------------------------------------------------
insert into gr_com_int (gr_com_int, discontinued)
values ('Administrativ', false), ('Investitii', false), ('Grecia', false), ('Turcia', false), ('Vechi', true);

insert into com_int (com_int, den_comanda, data_incep, data_sf, com_int_sup, gr_com_int, tip_com_int, partener,
                     loc, moneda, eu_punct_lucru, emitent_com_int, tara_destinatie, oras_destinatie,
                     to_do_list_mod_transport, da_nu_regie, da_nu_in_postcalcul, data_emitere, discontinued)
values ('CHELT-GENERALE', 'Cheltuieli generale de administratie', date '2024-01-01', null, null, 'Administrativ',
        'Regie', null, 'ADMINISTRATIV', 'Lei', 'Sediu Bucuresti', 'YRK', null, null, null, true, true,
        date '2024-01-01', false),
       ('INV-DEPOZIT', 'Modernizare depozit central', date '2024-03-01', date '2026-06-30', null, 'Investitii',
        'Investitie', null, 'DEPOZIT', 'Lei', 'Sediu Bucuresti', 'YRK', null, null, null, false, true,
        date '2024-03-01', false),
       ('INV-DEPOZIT-E1', 'Etapa 1: rafturi si iluminat', date '2024-03-01', date '2024-09-30', 'INV-DEPOZIT',
        'Investitii', 'Investitie', null, 'DEPOZIT', 'Lei', 'Sediu Bucuresti', 'YRK', null, null, null, false,
        true, date '2024-03-01', false),
       ('INV-DEPOZIT-E2', 'Etapa 2: sistem de stingere', date '2024-10-01', null, 'INV-DEPOZIT', 'Investitii',
        'Investitie', null, 'DEPOZIT', 'Lei', 'Sediu Bucuresti', 'YRK', null, null, null, false, true,
        date '2024-10-01', false),
       ('TUR-THASSOS-07', 'Sejur Thassos iulie', date '2025-07-05', date '2025-07-12', null, 'Grecia', 'Turism',
        null, 'GENERAL', 'EUR', 'Sediu Bucuresti', 'YRK', 'Grecia', 'Thassos', 'Autocar', false, false,
        date '2025-02-10', false),
       ('TUR-ANTALYA-08', 'Sejur Antalya august', date '2025-08-10', date '2025-08-17', null, 'Turcia', 'Turism',
        null, 'GENERAL', 'EUR', 'Sediu Bucuresti', 'YRK', 'Turcia', 'Antalya', 'Avion', false, false,
        date '2025-03-01', false),
       ('TUR-ANTALYA-09', 'Sejur Antalya septembrie', date '2025-09-10', date '2025-09-17', null, 'Turcia',
        'Turism', null, 'GENERAL', 'EUR', 'Sediu Bucuresti', 'YRK', 'turcia', 'antalya', 'Avion', false, false,
        date '2025-03-01', false),
       ('PH-RENOVARE', 'Renovare magazin Ploiesti', date '2023-02-01', date '2023-05-31', null, 'Investitii',
        'Investitie', null, 'MAGAZIN PH', 'Lei', 'Punct Lucru Ploiesti', 'OPERATOR2', null, null, null, false,
        true, date '2023-02-01', false),
       ('VECHE-2019', 'Comanda veche retrasa', date '2019-01-01', null, null, 'Vechi', null, null, null, 'Lei',
        'Sediu Bucuresti', 'YRK', null, null, null, false, false, date '2019-01-01', true);

-- ---------------------------------------------------------------------------
-- Document groups and standard remarks
-- ---------------------------------------------------------------------------
insert into gr_doc (gr_doc, discontinued)
values ('Marfa', false), ('Servicii', false), ('Utilitati', false), ('Investitii', false), ('Diverse 2019', true);

insert into obs (cod_obs, obs, tip_doc, discontinued)
values ('LIVR30', 'Livrare in termen de 30 de zile de la confirmarea comenzii.', 'Cmd_F', false),
       ('PLATA', 'Plata prin ordin de plata in contul indicat pe factura.', 'Cmd_F', false),
       ('GARANT', 'Garantie 24 de luni de la data receptiei.', 'Contr_F', false),
       ('VECHI', 'Text retras.', null, true);

-- A customer contract type, for the blank bills a customer leaves with us.
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, aplicatie)
values ('Contr_C', 'Comercial', 'Contracte', 'Contract client', 'Clienti')
on conflict (tip_doc) do nothing;

-- Two promissory notes left blank under a supplier contract; the first was
-- used by a payment.
insert into doc_in_alb (data_doc_contract, tip_doc_contract, nr_doc_contract, data_doc_alb, tip_doc_alb,
                        nr_doc_alb, val_doc_alb, obs, data_sf_valabilitate_doc_alb, data_restituire_doc_alb,
                        data_doc_utilizat, tip_doc_utilizat, nr_doc_utilizat)
values (date '2025-01-15', 'Contr_F', 'CF-12', date '2025-01-15', 'BO_PL', 'BTR 0012345', 25000.00,
        'Garantie plata marfa', date '2025-12-31', null, date '2025-03-20', 'BO_PL', '45'),
       (date '2025-01-15', 'Contr_F', 'CF-12', date '2025-01-15', 'BO_PL', 'BTR 0012346', 25000.00,
        'Garantie plata marfa', date '2025-12-31', null, null, null, null);

-- ---------------------------------------------------------------------------
-- Cost objects with their classes, and the fixed assets they point to
-- ---------------------------------------------------------------------------
insert into tip_obiect_urm_chelt (tip_obiect_urm_chelt, den_tip_obiect_urm_chekt, tarif, moneda,
                                  emitent_ultima_modif, data_ultima_modif, discontinued)
values ('AUTO', 'Autovehicule', 1.5, 'Lei', 'YRK', timestamp '2025-01-05 10:00:00', false),
       ('UTILAJ', 'Utilaje de depozit', 40, 'Lei', 'YRK', timestamp '2025-01-05 10:00:00', false),
       ('SPATIU', 'Spatii inchiriate', 12, 'EUR', 'YRK', timestamp '2025-01-05 10:00:00', false),
       ('VECHI', 'Clasa retrasa', 0, 'Lei', 'YRK', timestamp '2020-01-05 10:00:00', true);

insert into tip_obiect_urm_chelt_grupa (tip_obiect_urm_chelt_grupa, discontinued)
values ('Transport', false), ('Depozitare', false), ('Administrativ', false), ('Vechi', true);

insert into tip_obiect_urm_chelt_subgrupa (tip_obiect_urm_chelt_subgrupa, discontinued)
values ('Autoutilitare', false), ('Stivuitoare', false), ('Birouri', false), ('Vechi', true);

insert into mifix (nr_inv, den_mif, gr_mif, stare_mif, cod_locm, respons_mif, loc_chelt_postcalc,
                   gr_chelt_ven_postc, com_int, producator, data_doc_intr, val_inv, data_doc_ies, tip_doc_ies,
                   nr_doc_ies)
values (1001, 'Autoutilitara Dacia Logan Van B-101-ZRV', '21', 'In folosinta', 'DEP', 'Popescu Ion', 'DEPOZIT',
        null, 'CHELT-GENERALE', 'Automobile Dacia', date '2021-05-10', 52000, null, null, null),
       (1002, 'Stivuitor electric 1,6 t', '21', 'In folosinta', 'DEP', 'Popescu Ion', 'DEPOZIT', null,
        'INV-DEPOZIT', 'Linde', date '2024-04-02', 86000, null, null, null),
       (1003, 'Autoturism casat', '21', 'Casat', 'ADM', 'Ionescu Mihai', 'ADMINISTRATIV', null, null,
        'Renault', date '2012-02-01', 45000, date '2023-12-20', 'PV_CAS', '12');

insert into obiect_urm_chelt (nr_obiect, tip_obiect_urm_chelt, tarif, tip_obiect_urm_chelt_grupa,
                              tip_obiect_urm_chelt_subgrupa, magazie, loc, com_int, gr_chelt_ven_postc, nr_inv,
                              den_obiect, emitent, discontinued)
values ('B-101-ZRV', 'AUTO', 1.5, 'Transport', 'Autoutilitare', 'M01', 'DEPOZIT', 'CHELT-GENERALE', null, 1001,
        'Dacia Logan Van', 'YRK', false),
       ('STIV-01', 'UTILAJ', 40, 'Depozitare', 'Stivuitoare', 'M01', 'DEPOZIT', 'INV-DEPOZIT', null, 1002,
        'Stivuitor electric', 'YRK', false),
       ('BIROU-ET1', 'SPATIU', 12, 'Administrativ', 'Birouri', null, 'ADMINISTRATIV', null, null, null,
        'Birouri etaj 1', 'YRK', false),
       ('B-99-OLD', 'AUTO', 1, 'Transport', 'Autoutilitare', null, 'ADMINISTRATIV', null, null, 1003,
        'Autoturism casat', 'YRK', true);

-- ---------------------------------------------------------------------------
-- The own company's settings lists
-- ---------------------------------------------------------------------------
insert into tip_contabilitate (tip_contabilitate, tip_contabilitate_den, data_incep_utiliz, cifra_cont_chelt,
                               cifra_cont_venit, discontinued)
values ('COMERCIALA', 'Contabilitate societati comerciale (OMFP 1802/2014)', date '2015-01-01', '6', '7', false),
       ('BUGETARA', 'Contabilitate institutii publice', date '2015-01-01', '6', '7', false),
       ('ONG', 'Contabilitate persoane juridice fara scop lucrativ', date '2015-01-01', '6', '7', false),
       ('VECHE', 'Plan de conturi anterior anului 2015', date '1994-01-01', '6', '7', true);

insert into metoda_stoc (metoda_stoc, discontinued)
values ('FIFO', false), ('LIFO', false), ('CMP', false);

insert into formula_calcul_co (formula_calcul_co, obs)
values ('Standard', 'Media veniturilor din ultimele 3 luni'),
       ('Salariu de baza', 'Salariul de baza si sporurile permanente');

insert into formula_calcul_avans_q (formula_calcul_avans_q, obs)
values ('Standard', 'Procent din salariul de baza'),
       ('Suma fixa', 'Suma fixa pe angajat');

insert into casa_asig_sanatate (casa_asig_sanatate, den_casa_asig_sanatate)
values ('B', 'Casa de Asigurari de Sanatate a Municipiului Bucuresti'),
       ('IF', 'Casa de Asigurari de Sanatate Ilfov'),
       ('PH', 'Casa de Asigurari de Sanatate Prahova'),
       ('_N', 'Casa Nationala de Asigurari de Sanatate');

insert into reges_forma_organizare (reges_cod_forma_organizare, reges_forma_organizare, reges_cod_forma_juridica,
                                    cod_forma_organizare)
values ('SocietateComerciala', 'Societate comerciala', 'SRL', 10),
       ('PersoanaFizicaAutorizata', 'Persoana fizica autorizata', 'PFA', 20),
       ('InstitutiePublica', 'Institutie publica', 'IP', 30);

insert into reges_forma_proprietate (reges_cod_forma_proprietate, reges_forma_proprietate, cod_forma_proprietate)
values ('Privata', 'Proprietate privata', 1),
       ('Publica', 'Proprietate publica', 2),
       ('Mixta', 'Proprietate mixta', 3);

insert into reges_tip_societate (reges_cod_tip_societate, reges_tip_societate, cod_tip_societate)
values ('Sediu', 'Sediu social', 1),
       ('Filiala', 'Filiala', 2),
       ('Sucursala', 'Sucursala', 3);

insert into reges_tip_angajator (reges_cod_tip_angajator, reges_tip_angajator)
values ('PersoanaJuridica', 'Persoana juridica'),
       ('PersoanaFizica', 'Persoana fizica');

insert into reges_tip_act_identitate_pf (reges_cod_act_id_pf, reges_act_id_pf)
values ('CarteIdentitate', 'Carte de identitate'),
       ('Pasaport', 'Pasaport');

insert into siruta (cod_siruta, denumire_localitate, mediu, cod_judet, den_loc_sup)
values (179132, 'BUCURESTI SECTOR 6', 'URBAN', '40', 'MUNICIPIUL BUCURESTI'),
       (179141, 'BUCURESTI SECTOR 1', 'URBAN', '40', 'MUNICIPIUL BUCURESTI'),
       (130534, 'PLOIESTI', 'URBAN', '29', 'MUNICIPIUL PLOIESTI'),
       (100521, 'CHIAJNA', 'RURAL', '23', 'COMUNA CHIAJNA'),
       (100530, 'ROSU', 'RURAL', '23', 'COMUNA CHIAJNA');

insert into eu_cifra_afaceri (data_schimbare_plafon, da_nu_tva_la_incasare, cifra_afaceri)
values (date '2023-01-01', false, 5400000),
       (date '2024-01-01', false, 6100000);

insert into eu_prorata (data_prorata, prorata)
values (date '2024-01-01', 100),
       (date '2025-01-01', 92.5);

insert into functie_tipizat (functie, nume_prenume)
values ('Administrator', 'Ionescu Mihai'),
       ('Director economic', 'Georgescu Ana'),
       ('Gestionar', 'Popescu Ion'),
       ('Intocmit', null);

insert into caen (cod_caen, descriere, tarif)
values ('4690', 'Comert cu ridicata nespecializat', 0.5),
       ('4711', 'Comert cu amanuntul in magazine nespecializate, cu vanzare predominanta de produse alimentare', 0.5),
       ('4941', 'Transporturi rutiere de marfuri', 0.6),
       ('5210', 'Depozitari', 0.6),
       ('7911', 'Activitati ale agentiilor turistice', 0.7),
       ('6201', 'Activitati de realizare a soft-ului la comanda', 0.4);

insert into eu_caen (cod_cci, cod_caen)
select cod_cci, c from eu, unnest(array['4690', '4711', '5210']) c;
