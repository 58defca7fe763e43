-- Company database: demo data of the nomenclatures.
-- Zones, counties, localities and streets, countries, VAT rates, banks,
-- currencies with a week of rates, the chart of accounts with analytic
-- accounts, journals, taxes, own bank accounts, cash desks, warehouses,
-- places and the small lookups.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Geography
-- ---------------------------------------------------------------------------
insert into zona (zona, discontinued)
values ('Muntenia', false), ('Moldova', false), ('Transilvania', false), ('Banat', false),
       ('Oltenia', false), ('Dobrogea', false), ('Crisana', false), ('Bucovina', false),
       ('Nedefinita', true);

insert into judet (judet, zona, cod_judet, cod_postal_judet, cod_numeric_judet, reges_cod_judet)
values ('Bucuresti', 'Muntenia', 'B', '0', '40', 'B'),
       ('Ilfov', 'Muntenia', 'IF', '07', '23', 'IF'),
       ('Prahova', 'Muntenia', 'PH', '10', '29', 'PH'),
       ('Arges', 'Muntenia', 'AG', '11', '03', 'AG'),
       ('Buzau', 'Muntenia', 'BZ', '12', '10', 'BZ'),
       ('Dolj', 'Oltenia', 'DJ', '20', '16', 'DJ'),
       ('Timis', 'Banat', 'TM', '30', '35', 'TM'),
       ('Cluj', 'Transilvania', 'CJ', '40', '12', 'CJ'),
       ('Bihor', 'Crisana', 'BH', '41', '05', 'BH'),
       ('Brasov', 'Transilvania', 'BV', '50', '08', 'BV'),
       ('Sibiu', 'Transilvania', 'SB', '55', '32', 'SB'),
       ('Bacau', 'Moldova', 'BC', '60', '04', 'BC'),
       ('Iasi', 'Moldova', 'IS', '70', '22', 'IS'),
       ('Galati', 'Moldova', 'GL', '80', '17', 'GL'),
       ('Constanta', 'Dobrogea', 'CT', '90', '13', 'CT'),
       ('Suceava', 'Bucovina', 'SV', '72', '33', 'SV');

insert into localit (localit, judet, discontinued)
values ('Bucuresti', 'Bucuresti', false),
       ('Chiajna', 'Ilfov', false),
       ('Otopeni', 'Ilfov', false),
       ('Voluntari', 'Ilfov', false),
       ('Ploiesti', 'Prahova', false),
       ('Campina', 'Prahova', false),
       ('Sinaia', 'Prahova', false),
       ('Pitesti', 'Arges', false),
       ('Buzau', 'Buzau', false),
       ('Craiova', 'Dolj', false),
       ('Timisoara', 'Timis', false),
       ('Lugoj', 'Timis', false),
       ('Cluj-Napoca', 'Cluj', false),
       ('Turda', 'Cluj', false),
       ('Oradea', 'Bihor', false),
       ('Brasov', 'Brasov', false),
       ('Sibiu', 'Sibiu', false),
       ('Bacau', 'Bacau', false),
       ('Iasi', 'Iasi', false),
       ('Pascani', 'Iasi', false),
       ('Galati', 'Galati', false),
       ('Constanta', 'Constanta', false),
       ('Mangalia', 'Constanta', false),
       ('Suceava', 'Suceava', false),
       ('Baneasa', 'Bucuresti', true);

insert into strada (localit, strada)
values ('Bucuresti', 'Bd. Unirii'), ('Bucuresti', 'Calea Victoriei'), ('Bucuresti', 'Str. Fabricii'),
       ('Ploiesti', 'Bd. Republicii'), ('Ploiesti', 'Str. Gheorghe Doja'),
       ('Chiajna', 'Str. Industriilor'), ('Cluj-Napoca', 'Str. Memorandumului'),
       ('Iasi', 'Bd. Stefan cel Mare si Sfant'), ('Timisoara', 'Bd. Revolutiei din 1989');

insert into localitate_judet_tara (localitate, judet, cod_postal_localitate, cod_iso_tara)
values ('Bucuresti', 'Bucuresti', '010011', 'RO'),
       ('Chiajna', 'Ilfov', '077040', 'RO'),
       ('Otopeni', 'Ilfov', '075100', 'RO'),
       ('Voluntari', 'Ilfov', '077190', 'RO'),
       ('Ploiesti', 'Prahova', '100001', 'RO'),
       ('Campina', 'Prahova', '105600', 'RO'),
       ('Sinaia', 'Prahova', '106100', 'RO'),
       ('Pitesti', 'Arges', '110001', 'RO'),
       ('Buzau', 'Buzau', '120001', 'RO'),
       ('Craiova', 'Dolj', '200001', 'RO'),
       ('Timisoara', 'Timis', '300001', 'RO'),
       ('Lugoj', 'Timis', '305500', 'RO'),
       ('Cluj-Napoca', 'Cluj', '400001', 'RO'),
       ('Turda', 'Cluj', '401001', 'RO'),
       ('Oradea', 'Bihor', '410001', 'RO'),
       ('Brasov', 'Brasov', '500001', 'RO'),
       ('Sibiu', 'Sibiu', '550001', 'RO'),
       ('Bacau', 'Bacau', '600001', 'RO'),
       ('Iasi', 'Iasi', '700001', 'RO'),
       ('Pascani', 'Iasi', '705200', 'RO'),
       ('Galati', 'Galati', '800001', 'RO'),
       ('Constanta', 'Constanta', '900001', 'RO'),
       ('Mangalia', 'Constanta', '905500', 'RO'),
       ('Suceava', 'Suceava', '720001', 'RO'),
       ('Chisinau', null, 'MD-2001', 'MD');

insert into tara (tara, da_nu_ue, den_tara, tara_2, cod_tara, discontinued)
values ('ROU', true, 'Romania', 'RO', 642, false),
       ('AUT', true, 'Austria', 'AT', 40, false),
       ('BGR', true, 'Bulgaria', 'BG', 100, false),
       ('DEU', true, 'Germania', 'DE', 276, false),
       ('ESP', true, 'Spania', 'ES', 724, false),
       ('FRA', true, 'Franta', 'FR', 250, false),
       ('HUN', true, 'Ungaria', 'HU', 348, false),
       ('ITA', true, 'Italia', 'IT', 380, false),
       ('NLD', true, 'Olanda', 'NL', 528, false),
       ('POL', true, 'Polonia', 'PL', 616, false),
       ('MDA', false, 'Republica Moldova', 'MD', 498, false),
       ('GBR', false, 'Regatul Unit', 'GB', 826, false),
       ('CHE', false, 'Elvetia', 'CH', 756, false),
       ('TUR', false, 'Turcia', 'TR', 792, false),
       ('USA', false, 'Statele Unite ale Americii', 'US', 840, false),
       ('CHN', false, 'China', 'CN', 156, false),
       ('YUG', false, 'Iugoslavia', 'YU', 891, true);

insert into tva (proc_tva, gr_tva, data_aplicare, data_sf_aplicare, discontinued)
values (19, 1, null, date '2010-06-30', true),
       (24, 1, date '2010-07-01', date '2015-12-31', true),
       (20, 1, date '2016-01-01', date '2016-12-31', true),
       (19, 1, date '2017-01-01', date '2025-07-31', false),
       (9, 2, null, date '2025-07-31', false),
       (5, 3, null, date '2025-07-31', false),
       (21, 1, date '2025-08-01', null, false),
       (11, 2, date '2025-08-01', null, false),
       (11, 3, date '2025-08-01', null, false),
       (0, 4, date '2007-01-01', null, false);

insert into banca_centrala (banca_centrala, conta_banca_centrala, format_export_op)
values ('Banca Transilvania', 'BTRL', 'MT103'),
       ('Banca Comerciala Romana', 'RNCB', 'MULTICASH'),
       ('BRD - Groupe Societe Generale', 'BRDE', 'MT103'),
       ('ING Bank', 'INGB', 'CSV'),
       ('Trezoreria Statului', 'TREZ', 'OPT');

insert into banca (banca, da_nu_trezorerie, banca_centrala, localit, swift, cod_bic, cod_bnr, discontinued)
values ('Banca Transilvania Sucursala Bucuresti', false, 'Banca Transilvania', 'Bucuresti', 'BTRLRO22', 'BTRLRO22', 'BTRL', false),
       ('Banca Transilvania Sucursala Ploiesti', false, 'Banca Transilvania', 'Ploiesti', 'BTRLRO22', 'BTRLRO22', 'BTRL', false),
       ('BCR Sucursala Unirii', false, 'Banca Comerciala Romana', 'Bucuresti', 'RNCBROBU', 'RNCBROBU', 'RNCB', false),
       ('BRD Sucursala Suceava', false, 'BRD - Groupe Societe Generale', 'Suceava', 'BRDEROBU', 'BRDEROBU', 'BRDE', false),
       ('ING Bank Bucuresti', false, 'ING Bank', 'Bucuresti', 'INGBROBU', 'INGBROBU', 'INGB', false),
       ('Trezoreria Sector 6', true, 'Trezoreria Statului', 'Bucuresti', null, 'TREZROBU', 'TREZ', false),
       ('Bancpost Ploiesti', false, null, 'Ploiesti', 'BPOSROBU', 'BPOSROBU', 'BPOS', true);

insert into tip_cont_banca (tip_cont_banca, discontinued)
values ('Curent', false), ('Depozit', false), ('Card', false), ('Credit', false), ('Garantii', true);

-- ---------------------------------------------------------------------------
-- Currencies and rates
-- ---------------------------------------------------------------------------
insert into moneda (moneda, den_moneda, lim_sup_reg_inc_pl, discontinued)
values ('Lei', 'Leu romanesc', 0.05, false),
       ('EUR', 'Euro', 1, false),
       ('USD', 'Dolar american', 1, false),
       ('GBP', 'Lira sterlina', 1, false),
       ('CHF', 'Franc elvetian', 1, false),
       ('HUF', 'Forint maghiar', 100, false),
       ('MDL', 'Leu moldovenesc', 10, false),
       ('DEM', 'Marca germana', 1, true);

insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
values (date '2025-03-10', 'EUR', 4.9771, 4.9771, 5.0270, 4.9771),
       (date '2025-03-11', 'EUR', 4.9767, 4.9767, 5.0265, 4.9771),
       (date '2025-03-12', 'EUR', 4.9769, 4.9769, 5.0267, 4.9771),
       (date '2025-03-13', 'EUR', 4.9765, 4.9765, 5.0263, 4.9771),
       (date '2025-03-10', 'USD', 4.5955, 4.5955, 4.6415, 4.5955),
       (date '2025-03-11', 'USD', 4.5614, 4.5614, 4.6070, 4.5955),
       (date '2025-03-12', 'USD', 4.5632, 4.5632, 4.6088, 4.5955),
       (date '2025-03-13', 'USD', 4.5718, 4.5718, 4.6175, 4.5955),
       (date '2025-03-10', 'GBP', 5.9245, 5.9245, 5.9837, 5.9245),
       (date '2025-03-13', 'GBP', 5.9212, 5.9212, 5.9804, 5.9245),
       (date '2025-03-10', 'CHF', 5.2077, 5.2077, 5.2598, 5.2077),
       (date '2025-03-13', 'CHF', 5.1836, 5.1836, 5.2354, 5.2077);

-- The rates import reads the sample of the bank's daily file shipped with
-- the sources (db/samples/curs_bnr.xml), addressed from the folder the
-- database is built from; point it at the bank's address in production.
\set sursa_curs_bnr `realpath db/samples/curs_bnr.xml 2>/dev/null || echo db/samples/curs_bnr.xml`
update config_yrk set sursa_curs_bnr = :'sursa_curs_bnr';

-- ---------------------------------------------------------------------------
-- Accounts
-- ---------------------------------------------------------------------------
insert into gr_chelt_ven_postc (gr_chelt_ven_postc, gr_chelt_ven_postc_sup, da_nu_chelt_postc,
                                proc_deductibilitate, activitate, ordonare, detalii_gr_chelt_ven_postc)
values ('CHELTUIELI', null, true, 100, null, 1, 'Cheltuieli totale'),
       ('VENITURI', null, false, null, null, 2, 'Venituri totale');
insert into gr_chelt_ven_postc (gr_chelt_ven_postc, gr_chelt_ven_postc_sup, da_nu_chelt_postc,
                                proc_deductibilitate, activitate, ordonare, detalii_gr_chelt_ven_postc, discontinued)
values ('Cheltuieli directe', 'CHELTUIELI', true, 100, 'Comert', 10, 'Marfuri si materiale', false),
       ('Cheltuieli indirecte', 'CHELTUIELI', true, 100, 'Comert', 20, 'Regie', false),
       ('Protocol', 'Cheltuieli indirecte', true, 50, 'Comert', 21, 'Deductibile in limita legala', false),
       ('Venituri vanzari', 'VENITURI', false, null, 'Comert', 30, 'Vanzari de marfuri', false),
       ('Cheltuieli vechi', 'CHELTUIELI', true, 100, null, 99, 'Nu se mai folosesc', true);

insert into conta (conts, conta, moneda, den_conta, gr_chelt_ven_postc, proc_deductibilitate, id_ifrs, discontinued)
values ('101', '101', 'Lei', 'Capital subscris varsat', null, null, 'EQ01', false),
       ('301', '301', 'Lei', 'Materii prime', null, null, null, false),
       ('371', '371', 'Lei', 'Marfuri', null, null, 'INV01', false),
       ('371', '371.01', 'Lei', 'Marfuri depozit central', null, null, 'INV01', false),
       ('371', '371.02', 'Lei', 'Marfuri magazin Ploiesti', null, null, 'INV01', false),
       ('371', '371.03', 'Lei', 'Marfuri depozit Chiajna', null, null, 'INV01', true),
       ('401', '401', 'Lei', 'Furnizori interni', null, null, 'AP01', false),
       ('401', '401.EUR', 'EUR', 'Furnizori externi in euro', null, null, 'AP02', false),
       ('401', '401.USD', 'USD', 'Furnizori externi in dolari', null, null, 'AP02', false),
       ('404', '404', 'Lei', 'Furnizori de imobilizari', null, null, 'AP03', false),
       ('404', '404.GAR', 'Lei', 'Furnizori de imobilizari - garantii retinute', null, null, 'AP03', false),
       ('408', '408', 'Lei', 'Furnizori - facturi nesosite', null, null, 'AP04', false),
       ('408', '408.ALFA', 'Lei', 'Furnizori - facturi nesosite ALFA DISTRIBUTIE', null, null, 'AP04', false),
       ('411', '411', 'Lei', 'Clienti interni', null, null, 'AR01', false),
       ('411', '411.EUR', 'EUR', 'Clienti externi in euro', null, null, 'AR02', false),
       ('411', '411.USD', 'USD', 'Clienti externi in dolari', null, null, 'AR02', true),
       ('4111', '4111', 'Lei', 'Clienti', null, null, 'AR01', false),
       ('4111', '4111.01', 'Lei', 'Clienti gestiunea generala', null, null, 'AR01', false),
       ('4426', '4426', 'Lei', 'TVA deductibila', null, null, null, false),
       ('4427', '4427', 'Lei', 'TVA colectata', null, null, null, false),
       ('4428', '4428', 'Lei', 'TVA neexigibila', null, null, null, false),
       ('446', '446.01', 'Lei', 'Taxa de mediu', null, null, null, false),
       ('446', '446.02', 'Lei', 'Accize', null, null, null, false),
       ('446', '446.03', 'Lei', 'Taxe vamale', null, null, null, false),
       ('461', '461', 'Lei', 'Debitori diversi', null, null, null, false),
       ('462', '462', 'Lei', 'Creditori diversi', null, null, null, false),
       ('462', '.AUT', 'Lei', 'Creditori diversi - drepturi de autor', null, null, null, false),
       ('5121', '5121', 'Lei', 'Conturi la banci in lei', null, null, 'CA01', false),
       ('5121', '5121.01', 'Lei', 'Banca Transilvania - lei', null, null, 'CA01', false),
       ('5121', '5121.02', 'Lei', 'BCR - lei', null, null, 'CA01', false),
       ('5124', '5124.EUR', 'EUR', 'Banca Transilvania - euro', null, null, 'CA02', false),
       ('5311', '5311', 'Lei', 'Casa in lei', null, null, 'CA03', false),
       ('5311', '5311.01', 'Lei', 'Casa in lei - sediu', null, null, 'CA03', false),
       ('5311', '5311.02', 'Lei', 'Casa in lei - Ploiesti', null, null, 'CA03', false),
       ('5314', '5314', 'EUR', 'Casa in valuta', null, null, 'CA04', false),
       ('5314', '5314.EUR', 'EUR', 'Casa in valuta - euro', null, null, 'CA04', false),
       ('602', '602.01', 'Lei', 'Cheltuieli cu materialele consumabile', 'Cheltuieli indirecte', 100, null, false),
       ('607', '607', 'Lei', 'Cheltuieli privind marfurile', 'Cheltuieli directe', 100, null, false),
       ('623', '623', 'Lei', 'Cheltuieli de protocol', 'Protocol', 50, null, false),
       ('628', '628', 'Lei', 'Alte cheltuieli cu serviciile executate de terti', 'Cheltuieli indirecte', 100, null,
        false),
       ('628', '628.01', 'Lei', 'Servicii executate de terti', 'Cheltuieli indirecte', 100, null, false),
       ('628', '628.DA', 'Lei', 'Drepturi de autor', 'Cheltuieli directe', 100, null, false),
       ('665', '665', 'Lei', 'Cheltuieli din diferente de curs valutar', 'Cheltuieli indirecte', 100, null, false),
       ('704', '704.01', 'Lei', 'Venituri din servicii prestate', 'Venituri vanzari', null, null, false),
       ('707', '707', 'Lei', 'Venituri din vanzarea marfurilor', 'Venituri vanzari', null, null, false),
       ('765', '765', 'Lei', 'Venituri din diferente de curs valutar', 'VENITURI', null, null, false);

insert into jurnal (jurnal, den_jurnal, discontinued)
values ('JC', 'Jurnal de cumparari', false),
       ('JV', 'Jurnal de vanzari', false),
       ('JB', 'Jurnal de banca', false),
       ('JBV', 'Jurnal de banca in valuta', false),
       ('JCS', 'Jurnal de casa', false),
       ('JD', 'Jurnal diverse', false),
       ('JVECHI', 'Jurnal nefolosit', true);

insert into tip_jurnal_c (tip_jurnal_c, discontinued)
values ('Achizitii interne', false), ('Achizitii intracomunitare', false), ('Importuri', false),
       ('Achizitii cu taxare inversa', false), ('Achizitii scutite', true);

insert into col_jurnal_v (col_jurnal_v, den_col_jurnal_v, den_col_jurnal_c, da_nu_jurn_v, da_nu_jurn_c, discontinued)
values (1, 'Baza impozabila 19%', 'Baza achizitii 19%', true, true, false),
       (2, 'TVA 19%', 'TVA deductibila 19%', true, true, false),
       (3, 'Baza impozabila 9%', 'Baza achizitii 9%', true, true, false),
       (4, 'TVA 9%', 'TVA deductibila 9%', true, true, false),
       (5, 'Livrari scutite cu drept de deducere', null, true, false, false),
       (6, null, 'Achizitii intracomunitare', false, true, false),
       (7, null, 'Achizitii cu taxare inversa', false, true, true),
       (8, 'Baza impozabila 21%', 'Baza achizitii 21%', true, true, false);

insert into imp_taxa (imp_taxa, conts, conta, proc_taxa, data_aplicare, data_abrogare, baza_legala, discontinued)
values ('Taxa de mediu', '446', '446.01', 2, date '2016-01-01', null, 'OUG 196/2005', false),
       ('Accize', '446', '446.02', null, date '2016-01-01', null, 'Codul fiscal, titlul VIII', false),
       -- the duty is part of what the imported goods cost: the tax's line of a
       -- customs declaration debits the cost, the declaration owes it on 446
       ('Taxa vamala', '607', '607', 10, date '2007-01-01', null, 'Codul vamal', false),
       ('Taxa timbru verde', '446', '446.01', 1, date '2008-07-01', date '2013-01-01', 'OUG 50/2008', true);

insert into tip_benef_taxe (tip_benef_taxe, discontinued)
values ('Buget de stat', false), ('Buget local', false), ('Fondul pentru mediu', false), ('Buget asigurari', true);

insert into tip_garantie (tip_garantie, discontinued)
values ('Garantie de buna executie', false), ('Garantie de participare', false),
       ('Scrisoare de garantie bancara', false), ('Cec garantie', true);

insert into cont_fix (functionalitate_conts, conts, conta, discontinued)
values ('Diferente de curs favorabile', '765', '765', false),
       ('Diferente de curs nefavorabile', '665', '665', false),
       ('TVA deductibila', '4426', '4426', false),
       ('TVA colectata', '4427', '4427', false);

insert into deb_cred (partener, conts, conta, jurnal, eu_punct_lucru, discontinued)
values ('POPESCU ION', '461', '461', 'JD', 'Sediu Bucuresti', false),
       ('ASOCIATIA PROPRIETARILOR BL. 12', '462', '462', 'JD', 'Sediu Bucuresti', false),
       ('VASILESCU ANA', '461', '461', 'JCS', 'Punct Lucru Ploiesti', true);

-- ---------------------------------------------------------------------------
-- Work points, bank accounts, cash desks, warehouses, places
-- ---------------------------------------------------------------------------
insert into tip_punct_lucru (tip_punct_lucru, discontinued)
values ('Sediu', false), ('Magazin', false), ('Depozit', false), ('Santier', false), ('Chiosc', true);

insert into eu_punct_lucru_perioade_covid (eu_punct_lucru, data_incep_covid, data_sf_covid, emitent)
values ('Punct Lucru Ploiesti', date '2020-03-16', date '2020-05-14', 'YRK'),
       ('Sediu Bucuresti', date '2020-03-16', date '2020-04-30', 'YRK');

insert into eu_banca (banca, cont_banca, moneda, eu_punct_lucru, conts, conta, jurnal, da_nu_implicit,
                      da_nu_implicit_pos, nr_zile_medie_an_default, zile_decalaj_dobinda_finala, tip_cont_banca,
                      partener_dividende, discontinued)
values ('Banca Transilvania Sucursala Bucuresti', 'RO12BTRLRONCRT0012345601', 'Lei', 'Sediu Bucuresti',
        '5121', '5121.01', 'JB', true, false, 365, 0, 'Curent', null, false),
       ('BCR Sucursala Unirii', 'RO34RNCB0082044123450001', 'Lei', 'Sediu Bucuresti',
        '5121', '5121.02', 'JB', false, true, 360, 1, 'Curent', null, false),
       ('Banca Transilvania Sucursala Bucuresti', 'RO32BTRLEURCRT0012345602', 'EUR', 'Sediu Bucuresti',
        '5124', '5124.EUR', 'JBV', false, false, 360, 0, 'Curent', null, false),
       ('Trezoreria Sector 6', 'RO56TREZ5215069XXX001234', 'Lei', 'Sediu Bucuresti',
        '5121', '5121.01', 'JB', false, false, 365, 0, 'Curent', null, false),
       ('BRD Sucursala Suceava', 'RO55BRDE150SV12345671500', 'Lei', 'Punct Lucru Ploiesti',
        '5121', '5121.02', 'JB', false, false, 365, -1, 'Depozit', null, true);

-- OPERATOR2 may not see the euro account.
insert into emitent_eu_banca_interzis (emitent, banca, cont_banca)
values ('OPERATOR2', 'Banca Transilvania Sucursala Bucuresti', 'RO32BTRLEURCRT0012345602');

insert into casa (casa, moneda, conts, conta, jurnal, eu_punct_lucru, discontinued)
values ('Casa Lei', 'Lei', '5311', '5311.01', 'JCS', 'Sediu Bucuresti', false),
       ('Casa Ploiesti', 'Lei', '5311', '5311.02', 'JCS', 'Punct Lucru Ploiesti', false),
       ('Casa Valuta EUR', 'EUR', '5314', '5314.EUR', 'JCS', 'Sediu Bucuresti', false),
       ('Casa Chiajna', 'Lei', '5311', '5311.01', 'JCS', 'Depozit Chiajna', true);

insert into tip_mag (tip_mag, discontinued)
values ('Depozit', false), ('Magazin', false), ('Consignatie', false), ('Custodie', true);

insert into magazie (magazie, den_magazie, eu_punct_lucru, gestionar, localit, adresa, tip_mag, jurnal,
                     data_blocare, operator_blocare, data_actiune, da_nu_pos, da_nu_modif_pret_pos, da_nu_cod_bare,
                     magazie_sup, da_nu_magazie_rezervare, discontinued)
values ('M01', 'Depozit central', 'Sediu Bucuresti', 'YRK', 'Bucuresti', 'Str. Fabricii nr. 12', 'Depozit', 'JD',
        date '2024-12-31', 'YRK', timestamp '2025-01-10 09:15:00', false, false, true, null, false, false),
       ('M02', 'Magazin Ploiesti', 'Punct Lucru Ploiesti', 'OPERATOR2', 'Ploiesti', 'Bd. Republicii nr. 5', 'Magazin',
        'JD', null, null, null, true, true, true, 'M01', false, false),
       ('MR', 'Rezervari clienti', 'Sediu Bucuresti', 'YRK', 'Bucuresti', 'Str. Fabricii nr. 12', 'Depozit', 'JD',
        null, null, null, false, false, false, 'M01', true, false),
       ('M03', 'Depozit Chiajna', 'Depozit Chiajna', 'YRK', 'Chiajna', 'Str. Industriilor nr. 3', 'Depozit', 'JD',
        null, null, null, false, false, false, null, false, true);

insert into loc (loc, eu_punct_lucru, loc_sup, loc_detalii, com_int, conts_gest, conta_gest, discontinued)
values ('GENERAL', 'Sediu Bucuresti', null, 'Societatea in ansamblu', null, null, null, false),
       ('ADMINISTRATIV', 'Sediu Bucuresti', 'GENERAL', 'Conducere si contabilitate', null, null, null, false),
       ('DEPOZIT', 'Sediu Bucuresti', 'GENERAL', 'Depozitul central', null, '371', '371.01', false),
       ('MAGAZIN PH', 'Punct Lucru Ploiesti', 'GENERAL', 'Magazinul din Ploiesti', null, '371', '371.02', false),
       ('CHIAJNA', 'Depozit Chiajna', 'DEPOZIT', 'Depozit inchis', null, '371', '371.03', true);

-- ---------------------------------------------------------------------------
-- VAT treatment, deductibility, budget, delivery, reservations, fixed assets
-- ---------------------------------------------------------------------------
insert into tip_tratare_tva (tip_tratare_tva, den_tip_tratare_tva, da_nu_jurnal_cump, da_nu_jurnal_vanz,
                             da_nu_tva_mare, da_nu_tva_mic, da_nu_tva_zero, discontinued, tip_tratare_tva_sup,
                             vatex_code, da_nu_taxare_inversa)
values ('N', 'Taxare normala', true, true, true, false, false, false, null, null, false),
       ('N9', 'Taxare normala cota redusa', true, true, false, true, false, false, 'N', null, false),
       ('TI', 'Taxare inversa', true, true, true, false, false, false, null, 'VATEX-EU-AE', true),
       ('IC', 'Livrare intracomunitara scutita', false, true, false, false, true, false, null, 'VATEX-EU-IC', false),
       ('EXP', 'Export scutit', false, true, false, false, true, false, null, 'VATEX-EU-G', false),
       ('NI', 'Neimpozabil', false, false, false, false, true, false, null, 'VATEX-EU-O', false),
       ('V5', 'Cota 5% (abrogata)', true, true, false, true, false, true, 'N', null, false);

insert into tip_deductibilitate (tip_deductibilitate, den_tip_deductibilitate)
values ('T', 'Deductibil integral'), ('P', 'Deductibil 50%'), ('N', 'Nedeductibil');

insert into capitol_bugetar (capitol_bugetar, den_capitol_bugetar, capitol_bugetar_sup, discontinued)
values ('51.01', 'Autoritati executive', null, false),
       ('54.02', 'Alte servicii publice generale', null, false),
       ('65.02', 'Invatamant', null, false),
       ('65.02.03', 'Invatamant prescolar si primar', '65.02', false),
       ('66.02', 'Sanatate', null, false),
       ('70.02', 'Locuinte, servicii si dezvoltare publica', null, true);

-- two yearly budgets; the budget lookup offers the lines of the latest
insert into doc (data_doc, tip_doc, nr_doc)
values (date '2024-01-05', 'BVC_B', '1'), (date '2025-01-08', 'BVC_B', '1');

insert into doc_bvc (data_doc, tip_doc, nr_doc, sursa_finantare, capitol_bugetar, valoare)
values (date '2024-01-05', 'BVC_B', '1', 'Buget local', '51.01', 120000),
       (date '2024-01-05', 'BVC_B', '1', 'Buget local', '65.02', 300000),
       (date '2025-01-08', 'BVC_B', '1', 'Buget local', '51.01', 130000),
       (date '2025-01-08', 'BVC_B', '1', 'Buget local', '65.02.03', 310000),
       (date '2025-01-08', 'BVC_B', '1', 'Venituri proprii', '66.02', 45000),
       (date '2025-01-08', 'BVC_B', '1', 'Venituri proprii', '66.02', 5000);

insert into mod_livrare_marfa (mod_livrare_marfa, discontinued)
values ('Curier', false), ('Ridicare personala', false), ('Transport propriu', false),
       ('Transport furnizor', false), ('Posta', true);

insert into to_do_list_mod_transport (to_do_list_mod_transport, discontinued)
values ('Avion', false), ('Autocar', false), ('Individual', false), ('Tren', true);

insert into to_do_list_tip_op_rezervare (operatie, scv, da_nu_operatie_principala, nr_zile_fata_de_referinta,
                                         da_nu_referinta_data_incep, to_do_list_mod_transport)
values ('Confirmare rezervare hotel', 1, true, -30, true, null),
       ('Plata avans hotel', 2, false, -21, true, null),
       ('Emitere bilete avion', 3, true, -14, true, 'Avion'),
       ('Lista pasageri autocar', 4, false, -7, true, 'Autocar'),
       ('Trimitere voucher client', 5, false, -3, true, null),
       ('Factura finala', 6, false, 2, false, null);

insert into tip_ies_mif (tip_ies_mif, discontinued)
values ('Vanzare', false), ('Casare', false), ('Donatie', false), ('Lipsa la inventar', false),
       ('Aport la capital', true);
