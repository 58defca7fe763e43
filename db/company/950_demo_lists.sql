-- Company database: demo data of the print templates and the report
-- catalogues. Every printed document kind has a template rendered by the
-- report service and one printed from the local report project; the
-- internal invoice also has a foreign-currency pair and a withdrawn one.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Print templates
-- ---------------------------------------------------------------------------
insert into raport_tipizate (tipizat, raport, den_raport, r_java_service, da_nu_r_java_service, da_nu_valuta,
                             da_nu_email, cod_tipizat, producator_tipizat, baza_legala, discontinued)
values ('FactFI', null, 'Factura furnizor (serviciu rapoarte)', 'FactFI_Standard', true, false,
        true, '14-4-10/A', 'YRK', 'OMFP 2634/2015', false),
       ('FactFI', 'Report1', 'Factura furnizor (proiect local)', null, false, false,
        false, '14-4-10/A', 'YRK', 'OMFP 2634/2015', false),
       ('FactFI', null, 'Factura furnizor valuta (serviciu rapoarte)', 'FactFI_Valuta', true, true,
        true, '14-4-10/A', 'YRK', 'OMFP 2634/2015', false),
       ('FactFI', 'Report1Valuta', 'Factura furnizor valuta (proiect local)', null, false, true,
        false, '14-4-10/A', 'YRK', 'OMFP 2634/2015', false),
       ('FactFI', 'ReportVechi', 'Factura furnizor (model retras)', null, false, false,
        false, '14-4-10/A', 'YRK', 'OMFP 2634/2015', true),
       ('NIR', null, 'Nota de receptie (serviciu rapoarte)', 'NIR_Standard', true, false,
        false, '14-3-1A', 'YRK', 'OMFP 2634/2015', false),
       ('NIR', 'NirNormal', 'Nota de receptie (proiect local)', null, false, false,
        false, '14-3-1A', 'YRK', 'OMFP 2634/2015', false),
       ('Cmd_F', null, 'Comanda furnizor (serviciu rapoarte)', 'Cmd_F_Standard', true, false,
        true, null, 'YRK', null, false),
       ('Cmd_F', 'Report1', 'Comanda furnizor (proiect local)', null, false, false,
        false, null, 'YRK', null, false);

-- ---------------------------------------------------------------------------
-- Report catalogues
-- ---------------------------------------------------------------------------
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued, r_java_service, da_nu_r_java_service)
values ('CLFNeincGrup', 'Facturi neincasate pe grupe de conversie', 'Furnizori', 'Rest de plata', 'Furnizori',
        false, null, false),
       ('CLBalDGrup', 'Balanta debitori pe grupe de conversie', 'Furnizori', 'Balante', 'Furnizori',
        false, null, false),
       ('CLFEmCliC', 'Facturi emise centralizat pe client', 'Furnizori', 'Documente emise', 'Clienti',
        false, null, false),
       ('CLAvExpNefacturate', 'Avize de expeditie nefacturate', 'Furnizori', 'Documente emise', 'Clienti',
        false, null, false),
       ('CLVanzCliC25R8', 'Vanzari pe clienti centralizat', 'Furnizori', 'Vanzari', 'Clienti',
        false, null, false),
       ('Notificare Dobanda DC', 'Notificare dobanda', 'Furnizori', 'Documente emise', 'Clienti',
        false, 'NotificareDobanda', true);

insert into raport_jr (r_java_service, den_raport, aplicatie, clasa, discontinued)
values ('JurnalCumparari', 'Jurnal de cumparari', 'Furnizori', 'Jurnale', false),
       ('FurnizoriSolduri', 'Solduri furnizori', 'Furnizori', 'Solduri', false),
       ('FurnizoriScadente', 'Scadentar furnizori', 'Furnizori', 'Solduri', true);

-- ---------------------------------------------------------------------------
-- Partner conversion: two old suppliers taken over by current ones.
-- ---------------------------------------------------------------------------
insert into partener_conversie (partener_vechi, partener_nou)
values ('OMEGA VECHI SRL', 'ALFA DISTRIBUTIE SRL'),
       ('POPESCU ION', 'BETA IMPORT SRL'),
       ('ALFA DISTRIBUTIE SRL', 'ALFA DISTRIBUTIE SRL');
