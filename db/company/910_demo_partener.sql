-- Company database: demo partners and their satellites.
-- Romanian suppliers and customers with valid and invalid fiscal codes,
-- persons with valid and invalid personal codes, EU suppliers, bank accounts
-- with valid and invalid IBANs, work points, contacts, delegates and
-- accounts per currency.

set client_min_messages = warning;

insert into gr_partener (gr_partener, gr_partener_den, gr_partener_sup, discontinued)
values ('FURNIZORI', 'Furnizori', null, false),
       ('CLIENTI', 'Clienti', null, false),
       ('DISTRIBUITORI', 'Distribuitori nationali', 'FURNIZORI', false),
       ('IMPORTATORI', 'Furnizori UE', 'FURNIZORI', false),
       ('RETAIL', 'Clienti retail', 'CLIENTI', false),
       ('VECHI', 'Grupare veche', null, true);

insert into politica_pret (politica_pret, politica_pret_den, discontinued)
values ('STANDARD', 'Pret de lista', false),
       ('VIP', 'Pret redus pentru clienti fideli', false),
       ('VECHE', 'Politica 2019', true);

insert into comis_volum_vinz_client (comis_volum_vinz_client, proc_comis, discontinued)
values ('VOLUM_MIC', 1.5, false),
       ('VOLUM_MARE', 3, false),
       ('VOLUM_2019', 2, true);

insert into comis_nr_zile_int (nr_zile_int, proc_comis, discontinued)
values (30, 0.5, false),
       (60, 1, false),
       (90, 2, true);

insert into tip_transfer_marfa (tip_transfer_marfa, discontinued)
values ('Vanzare', false),
       ('Consignatie', false),
       ('Transfer intracomunitar', false),
       ('Custodie', true);

-- Fiscal codes: RO16549219, 18473958, RO32715062, RO28601426 and 40112500
-- are valid company codes; RO14520915 has a wrong check digit;
-- 1800101410013 is a valid personal code, 2851215400125 has a wrong check
-- digit; the EU suppliers keep their own VAT numbers.
insert into partener (partener, cod_cci, atribut_fiscal, reg_comert_jud, reg_comert_nr, reg_comert_data,
                      da_nu_furnizor, da_nu_client, da_nu_persoana_juridica, da_nu_platitor_tva, da_nu_deb_cred,
                      da_nu_producator, da_nu_bugetar,
                      gr_partener, tara, localit, adresa, telefon, email_adr, web_adr, cod_postal_adresa,
                      adr_localitate, adr_judet, adr_cod_iso_judet, adr_cod_iso_tara, adr_strada, adr_nr_strada,
                      nr_zile_scadenta_default, moneda_default, politica_pret, comis_volum_vinz_client,
                      cod_partener, cod_eu_la_partener, discontinued, data_ins)
values ('ALFA DISTRIBUTIE SRL', 'RO16549219', 'RO', 'J40', '5567', date '2005-01-01',
        true, true, true, true, false, false, false,
        'DISTRIBUITORI', 'ROU', 'Bucuresti', 'Str. Depozitelor nr. 3', '021 300 40 50', 'comenzi@alfa-distributie.ro',
        'www.alfa-distributie.ro', '060011',
        'Bucuresti', 'Bucuresti', 'B', 'RO', 'Str. Depozitelor', '3',
        30, 'Lei', 'STANDARD', 'VOLUM_MARE', 'P0001', 'C-778', false, date '2024-01-10'),
       ('BETA IMPORT SRL', '18473958', null, 'J29', '877', date '2006-01-01',
        true, false, true, false, false, false, false,
        'IMPORTATORI', 'ROU', 'Ploiesti', 'Bd. Bucuresti nr. 40', '0244 510 200', 'office@beta-import.ro',
        null, '100520',
        'Ploiesti', 'Prahova', 'PH', 'RO', 'Bd. Bucuresti', '40',
        45, 'EUR', null, null, 'P0002', null, false, date '2024-01-12'),
       ('GAMMA RETAIL SRL', 'RO32715062', 'RO', 'J33', '450', date '2014-01-01',
        false, true, true, true, false, false, false,
        'RETAIL', 'ROU', 'Suceava', 'Str. Mare nr. 1', '0230 200 100', 'achizitii@gamma-retail.ro',
        null, '720001',
        'Suceava', 'Suceava', 'SV', 'RO', 'Str. Mare', '1',
        15, 'Lei', 'VIP', 'VOLUM_MIC', 'P0003', null, false, date '2024-02-01'),
       ('DELTA CONSTRUCT SRL', 'RO14520915', 'RO', null, null, null,
        true, false, true, true, false, false, false,
        'FURNIZORI', 'ROU', 'Brasov', 'Calea Bucuresti nr. 7', null, null,
        null, null,
        'Brasov', 'Brasov', 'BV', 'RO', 'Calea Bucuresti', '7',
        null, null, null, null, 'P0004', null, false, date '2024-02-05'),
       ('O''BRIEN TRADING SRL', 'RO28601426', 'RO', 'J12', '3001', date '2011-01-01',
        true, true, true, true, false, false, false,
        'FURNIZORI', 'ROU', 'Cluj-Napoca', 'Str. Fabricii nr. 9', '0264 400 400', 'sales@obrien.ro',
        null, '400632',
        'Cluj-Napoca', 'Cluj', 'CJ', 'RO', 'Str. Fabricii', '9',
        60, 'Lei', null, null, 'P0005', null, false, date '2024-03-01'),
       ('EUROTECH GMBH', 'DE811907980', null, null, null, null,
        true, false, true, false, false, true, false,
        'IMPORTATORI', 'DEU', 'Munchen', 'Leopoldstrasse 10', '+49 89 123456', 'orders@eurotech.de',
        'www.eurotech.de', null,
        'Munchen', null, null, 'DE', 'Leopoldstrasse', '10',
        30, 'EUR', null, null, 'P0006', 'RO-44', false, date '2024-03-02'),
       ('AUSTRIA PAPIER AG', 'ATU12345678', null, null, null, null,
        true, false, true, false, false, false, false,
        'IMPORTATORI', 'AUT', 'Wien', 'Ringstrasse 5', null, 'office@papier.at',
        null, null,
        'Wien', null, null, 'AT', 'Ringstrasse', '5',
        30, 'EUR', null, null, 'P0007', null, false, date '2024-03-03'),
       ('ASOCIATIA PROPRIETARILOR BL. 12', '40112500', null, null, null, null,
        false, true, true, false, true, false, false,
        'CLIENTI', 'ROU', 'Bucuresti', 'Str. Lunga nr. 12', null, null,
        null, null,
        'Bucuresti', 'Bucuresti', 'B', 'RO', 'Str. Lunga', '12',
        null, null, null, null, 'P0008', null, false, date '2024-03-04'),
       ('POPESCU ION', '1800101410013', null, null, null, null,
        true, false, false, false, true, false, false,
        null, 'ROU', 'Bucuresti', 'Str. Teilor nr. 4', '0722 000 111', 'ion.popescu@example.ro',
        null, null,
        'Bucuresti', 'Bucuresti', 'B', 'RO', 'Str. Teilor', '4',
        null, null, null, null, 'P0009', null, false, date '2024-03-05'),
       ('VASILESCU ANA', '2851215400125', null, null, null, null,
        true, false, false, false, true, false, false,
        null, null, 'Ploiesti', 'Str. Florilor nr. 2', null, null,
        null, null,
        'Ploiesti', 'Prahova', 'PH', 'RO', 'Str. Florilor', '2',
        null, null, null, null, 'P0010', null, false, date '2024-03-06'),
       ('OMEGA VECHI SRL', 'RO15987326', 'RO', null, null, null,
        true, false, true, true, false, false, false,
        'VECHI', 'ROU', 'Iasi', 'Str. Veche nr. 1', null, null,
        null, null,
        'Iasi', 'Iasi', 'IS', 'RO', 'Str. Veche', '1',
        null, null, null, null, 'P0011', null, true, date '2019-05-01');

-- Valid IBANs: RO07RNCB0082044123450099, RO45BTRLRONCRT0099887701,
-- RO45INGB0000999900112233, DE89370400440532013000, AT611904300234573201;
-- RO12BTRL0000000000000000 fails the check.
insert into partener_banca (partener, banca, cont_banca, moneda, da_nu_implicit, discontinued)
values ('ALFA DISTRIBUTIE SRL', 'BCR Sucursala Unirii', 'RO07RNCB0082044123450099', 'Lei', true, false),
       ('ALFA DISTRIBUTIE SRL', 'Banca Transilvania Sucursala Bucuresti', 'RO45BTRLRONCRT0099887701', 'EUR', false, false),
       ('ALFA DISTRIBUTIE SRL', 'ING Bank Bucuresti', 'RO45INGB0000999900112233', 'Lei', false, true),
       ('BETA IMPORT SRL', 'Banca Transilvania Sucursala Ploiesti', 'RO12BTRL0000000000000000', 'Lei', true, false),
       ('EUROTECH GMBH', 'Deutsche Bank Munchen', 'DE89370400440532013000', 'EUR', true, false),
       ('AUSTRIA PAPIER AG', 'Erste Bank Wien', 'AT611904300234573201', 'EUR', true, false);

insert into part_mon_conta (partener, moneda, conts_client, conta_client, conts_furn, conta_furn, conts_avzf, conta_avzf)
values ('ALFA DISTRIBUTIE SRL', 'Lei', '4111', '4111', '401', '401', '408', '408'),
       ('ALFA DISTRIBUTIE SRL', 'EUR', null, null, '401', '401.EUR', '408', '408'),
       ('EUROTECH GMBH', 'EUR', null, null, '401', '401.EUR', null, null);

insert into partener_punct_lucru (partener, partener_punct_lucru, localit_punct_lucru, strada_pl, nr_strada_pl,
                                  adresa_punct_lucru, cod_postal_adresa_pl, telefon_pl, email_adr_pl,
                                  adr_pl_localitate, adr_pl_judet, adr_pl_cod_iso_tara, adr_pl_cod_iso_judet,
                                  gr_partener_pl, orar_receptie_marfa, discontinued)
values ('ALFA DISTRIBUTIE SRL', 'Depozit Chitila', 'Chitila', 'Sos. Banatului', '12', 'Sos. Banatului nr. 12',
        '077045', '021 300 40 51', 'depozit@alfa-distributie.ro', 'Chitila', 'Ilfov', 'RO', 'IF',
        'DISTRIBUITORI', '08:00-16:00', false),
       ('ALFA DISTRIBUTIE SRL', 'Magazin Ploiesti', 'Ploiesti', 'Str. Gheorghe Doja', '5', 'Str. Gheorghe Doja nr. 5',
        '100030', null, null, 'Ploiesti', 'Prahova', 'RO', 'PH', null, null, true),
       ('GAMMA RETAIL SRL', 'Magazin Centru', 'Suceava', 'Str. Mare', '1', 'Str. Mare nr. 1',
        '720001', '0230 200 101', null, 'Suceava', 'Suceava', 'RO', 'SV', 'RETAIL', '07:00-11:00', false),
       ('GAMMA RETAIL SRL', 'Magazin Burdujeni', 'Suceava', 'Str. Burdujeni', '40', 'Str. Burdujeni nr. 40',
        '720002', null, null, 'Suceava', 'Suceava', 'RO', 'SV', 'RETAIL', null, false);

insert into partener_delegat (partener, nume, ci_serie, ci_nr, ci_elib, transport_mijloc, transport_nr)
values ('ALFA DISTRIBUTIE SRL', 'Ionescu Mihai', 'RX', '123456', 'SPCEP S1', 'Autoutilitara', 'B-100-ALF'),
       ('GAMMA RETAIL SRL', 'Dumitru Elena', 'SV', '654321', 'SPCLEP Suceava', 'Autoturism', 'SV-10-GAM');

insert into partener_contact (partener, scv, persoana_contact, functie, telefon, email_adr, partener_punct_lucru,
                              data_ins, discontinued)
values ('ALFA DISTRIBUTIE SRL', 1, 'Georgescu Dan', 'Director vanzari', '0722 111 222', 'dan.georgescu@alfa-distributie.ro',
        null, date '2024-01-10', false),
       ('ALFA DISTRIBUTIE SRL', 2, 'Marin Ioana', 'Gestionar', '0722 333 444', 'depozit@alfa-distributie.ro',
        'Depozit Chitila', date '2024-01-10', false),
       ('ALFA DISTRIBUTIE SRL', 3, 'Stan Victor', 'Agent', null, null, null, date '2023-05-01', true),
       ('GAMMA RETAIL SRL', 1, 'Radu Maria', 'Achizitii', '0744 555 666', 'achizitii@gamma-retail.ro',
        'Magazin Centru', date '2024-02-01', false);

insert into clienti_nesolvabili (partener, obs, emitent, data_ins)
values ('GAMMA RETAIL SRL', 'Intarzieri repetate la plata in 2023', 'YRK', date '2024-02-10');

insert into partener_eu_banca (partener, banca, cont_banca)
values ('ALFA DISTRIBUTIE SRL', 'Banca Transilvania Sucursala Bucuresti', 'RO12BTRLRONCRT0012345601');

insert into partener_cifra_afaceri (partener, data_schimbare_plafon, da_nu_tva_la_incasare, cifra_afaceri)
values ('ALFA DISTRIBUTIE SRL', date '2024-01-01', false, 12500000);

insert into cron_mail_log (data_log, lista, email_adr, partener, periodicitate, eroare)
values (timestamp '2024-03-01 09:15:00', 'FisaFurnizor', 'comenzi@alfa-distributie.ro', 'ALFA DISTRIBUTIE SRL',
        'Manual', null),
       (timestamp '2024-03-01 09:16:00', 'FisaFurnizor', 'office@beta-import.ro', 'BETA IMPORT SRL',
        'Manual', 'eroare'),
       (timestamp '2024-02-01 06:00:00', 'ConfirmareSold', 'achizitii@gamma-retail.ro', 'GAMMA RETAIL SRL',
        'Lunar', null);
