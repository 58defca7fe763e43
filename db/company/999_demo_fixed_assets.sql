-- Fixed assets: the groups and classification codes, the register's details
-- of the van and the forklift in use, a bottling line bought in 2019 and
-- sold in 2020 and a computer bought and scrapped within 2019, the
-- depreciation of the two in use over 2025 and a value addition of the
-- forklift, and the fixed-asset lists in the catalogue.

set client_min_messages = warning;

insert into gr_mif (gr_mif, den_gr_mif)
values ('1', 'Constructii'), ('2', 'Instalatii tehnice, mijloace de transport'),
       ('21', 'Echipamente tehnologice'), ('3', 'Mobilier, aparatura birotica');

insert into cod_clas (cod_clas, den_cod_clas, dn_min_ani, dn_max_ani)
values ('2.1.1.', 'Masini si echipamente de prelucrare', 6, 10),
       ('2.2.9.', 'Masini de ridicat si transportat', 8, 12),
       ('2.3.2.1.1.', 'Autoturisme si autoutilitare', 4, 6),
       ('2.2.8.', 'Calculatoare electronice si echipamente periferice', 2, 4);

update mifix
   set cod_clas = '2.3.2.1.1.', tip_doc_intr = 'FactFI', nr_doc_intr = 'F-2105', data_punere_funct = date '2021-05-10',
       dn_in_luni = 60, dn_fiscala_in_luni = 60, tip_amo = 'Liniara', tip_amo_fiscala = 'Liniara', sursa_mif = 'Surse proprii',
       tara = 'ROU', conts_db_mif = '2133', conta_db_mif = '2133', conts_db_amo = '6811', conta_db_amo = '6811',
       conts_cr_amo = '2813', conta_cr_amo = '2813', data_crono = timestamp '2021-05-10 10:00'
 where nr_inv = 1001;
update mifix
   set cod_clas = '2.2.9.', tip_doc_intr = 'FactFI', nr_doc_intr = 'F-2404', data_punere_funct = date '2024-04-02',
       dn_in_luni = 96, dn_fiscala_in_luni = 96, tip_amo = 'Liniara', tip_amo_fiscala = 'Degresiva',
       sursa_mif = 'Leasing', tara = 'DEU', da_nu_investitie = true, conts_db_mif = '2131', conta_db_mif = '2131',
       conts_db_amo = '6811', conta_db_amo = '6811', conts_cr_amo = '2813', conta_cr_amo = '2813',
       data_crono = timestamp '2024-04-02 09:30'
 where nr_inv = 1002;

insert into mifix (nr_inv, den_mif, gr_mif, stare_mif, cod_locm, respons_mif, loc_chelt_postcalc, com_int, producator,
                   data_doc_intr, val_inv, data_doc_ies, tip_doc_ies, nr_doc_ies, cod_clas, tip_doc_intr, nr_doc_intr,
                   data_punere_funct, dn_in_luni, dn_fiscala_in_luni, tip_amo, tip_amo_fiscala, sursa_mif, tara,
                   tip_ies_mif, conts_db_mif, conta_db_mif, conts_db_amo, conta_db_amo, conts_cr_amo, conta_cr_amo)
values (9101, 'Linie de imbuteliere', '21', 'Vandut', 'OI-DEP', 'Marin Elena', 'DEPOZIT', 'CHELT-GENERALE',
        'Krones', date '2019-03-15', 120000, date '2020-06-30', 'FactCI', 'V-2006', '2.1.1.', 'FactFI', 'F-1903',
        date '2019-03-15', 96, 96, 'Liniara', 'Liniara', 'Surse proprii', 'DEU', 'Vanzare', '2131', '2131',
        '6811', '6811', '2813', '2813'),
       (9102, 'Server birou', '3', 'Casat', 'OI-ADM', 'Ionescu Mihai', 'ADMINISTRATIV', 'CHELT-GENERALE', 'Dell',
        date '2019-01-20', 9600, date '2019-12-20', 'PV_CAS', 'C-1912', '2.2.8.', 'FactFI', 'F-1901',
        date '2019-01-20', 36, 36, 'Liniara', 'Liniara', 'Surse proprii', 'ROU', 'Casare', '214', '214',
        '6811', '6811', '2814', '2814');

-- The line's depreciation until it was sold and the server's until it was
-- scrapped, with a modernisation of the line in October 2019.
insert into data_amo (nr_inv, data_amo, val_amortiz, val_amortiz_fiscala, val_amortiz_liniara)
select 9101, (date_trunc('month', d) + interval '1 month' - interval '1 day')::date, 1250, 1250, 1250
  from generate_series(date '2019-04-01', date '2020-06-01', interval '1 month') d;
insert into data_amo (nr_inv, data_amo, val_amortiz, val_amortiz_fiscala, val_amortiz_liniara)
select 9102, (date_trunc('month', d) + interval '1 month' - interval '1 day')::date, 266.67, 266.67, 266.67
  from generate_series(date '2019-02-01', date '2019-11-01', interval '1 month') d;
insert into valad (nr_inv, data_adaug, val_adaug, obs)
values (9101, date '2019-10-15', 6000, 'Modul de etichetare'),
       (1002, date '2025-06-20', 4800, 'Baterie noua');

-- A year of depreciation of the van and the forklift: the forklift's fiscal
-- depreciation is declining (twice the linear rate in its first year).
insert into data_amo (nr_inv, data_amo, val_amortiz, val_amortiz_fiscala, val_amortiz_liniara)
select 1001, (date_trunc('month', d) + interval '1 month' - interval '1 day')::date, 866.67, 866.67, 866.67
  from generate_series(date '2025-01-01', date '2025-12-01', interval '1 month') d;
insert into data_amo (nr_inv, data_amo, val_amortiz, val_amortiz_fiscala, val_amortiz_liniara)
select 1002, (date_trunc('month', d) + interval '1 month' - interval '1 day')::date,
       case when d < date '2025-07-01' then 895.83 else 945.83 end, 1791.67, 895.83
  from generate_series(date '2025-01-01', date '2025-12-01', interval '1 month') d;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Mijloace Fixe', r.clasa, r.clasa, false
  from (values ('MiFixIntrAniLuniGC', 'Intrari pe ani, luni si grupe - centralizat', 'Intrari'),
               ('MiFixIntrAniLuniGD', 'Intrari pe ani, luni si grupe - detaliat', 'Intrari'),
               ('MiFixIntrLD', 'Intrari pe date de punere in functiune si conturi', 'Intrari'),
               ('MiFixIesLD', 'Iesiri pe locuri de munca', 'Iesiri'),
               ('MiFixIesAniLuniGC', 'Iesiri pe ani, luni si grupe - centralizat', 'Iesiri'),
               ('MiFixIesAniLuniGD', 'Iesiri pe ani, luni si grupe - detaliat', 'Iesiri'),
               ('MiFixAmoGD', 'Amortizari pe grupe - detaliat', 'Amortizari'),
               ('MiFixAmoCodClas', 'Amortizari pe coduri de clasificare', 'Amortizari'),
               ('MiFixAmoObiectD', 'Amortizari pe obiecte de cost', 'Amortizari'),
               ('MiFixAmoGC', 'Amortizari pe grupe - centralizat', 'Amortizari'),
               ('MiFixAmoRSGC', 'Amortizari pe locuri, responsabili, surse si grupe', 'Amortizari'),
               ('MiFixAmoLCodClsC', 'Amortizari pe locuri si coduri de clasificare', 'Amortizari'),
               ('MiFixAmoSGC', 'Amortizari pe surse si grupe', 'Amortizari'),
               ('MiFixAmoCSGC', 'Amortizari pe locuri de cost, surse si grupe', 'Amortizari'),
               ('MiFixAmoLD', 'Amortizari pe locuri de munca - detaliat', 'Amortizari'),
               ('MiFixAmoLC', 'Amortizari pe locuri de munca - centralizat', 'Amortizari'),
               ('MiFixFisaMF', 'Fisa mijlocului fix', 'Evidenta'),
               ('MiFixDNrInvD', 'Mijloace fixe pe denumiri', 'Evidenta'),
               ('MiFixGNrInvD', 'Mijloace fixe pe grupe', 'Evidenta'),
               ('MiFixGNrInv1D', 'Registrul mijloacelor fixe pe grupe', 'Evidenta'),
               ('MiFixContInvD', 'Mijloace fixe pe conturi', 'Evidenta'),
               ('MiFixInvLD', 'Mijloace fixe pe locuri de munca', 'Evidenta'),
               ('MiFixInvLpostc', 'Mijloace fixe pe locuri de cost', 'Evidenta'),
               ('MiFixInvLRD', 'Mijloace fixe pe locuri si responsabili', 'Evidenta'),
               ('MiFixInvRLD', 'Mijloace fixe pe responsabili si locuri', 'Evidenta'),
               ('MiFixInvLGC', 'Mijloace fixe pe locuri si grupe - centralizat', 'Evidenta'),
               ('MiFixInventar', 'Lista de inventariere', 'Evidenta'),
               ('MiFixNeaAmoLD', 'Mijloace fixe neamortizate', 'Evidenta'),
               ('MiFixLGDD', 'Mijloace fixe pe denumiri, locuri si grupe', 'Evidenta'),
               ('MiFixLGNrInvD', 'Mijloace fixe pe locuri si grupe', 'Evidenta'),
               ('MiFixBalIEGC', 'Balanta intrari-iesiri pe grupe - centralizat', 'Balante'),
               ('MiFixBalIEGD', 'Balanta intrari-iesiri pe grupe - detaliat', 'Balante'),
               ('MiFixBalIEAGC', 'Balanta intrari-iesiri-amortizari pe grupe - centralizat', 'Balante'),
               ('MiFixBalIEAGD', 'Balanta intrari-iesiri-amortizari pe grupe - detaliat', 'Balante'),
               ('MiFixBalAmo', 'Balanta amortizarilor', 'Balante'),
               ('MiFixBalAmoDiferente', 'Diferente amortizare contabila - liniara', 'Balante'),
               ('MiFixBalAmoDifDet', 'Diferente amortizare contabila - liniara, detaliat', 'Balante'))
       as r(raport, den_raport, clasa)
on conflict do nothing;
