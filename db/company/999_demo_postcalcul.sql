-- Company database demo: the cost-accounting period lists' catalogue rows and
-- a project whose orders have costs, revenues and an error (January to March
-- 2017).

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The catalogue's cost-accounting lists.
-- ---------------------------------------------------------------------------
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Postcalcul', r.clasa, 'Postcalcul', false
  from (values ('LPostPerD', 'Rezultate pe comenzi detaliat', 'Rezultate pe comenzi'),
               ('LPostPerC', 'Rezultate pe comenzi centralizat', 'Rezultate pe comenzi'),
               ('LPostPerDC', 'Rezultate pe comenzi si grupe detaliat', 'Rezultate pe comenzi'),
               ('LPostPerCC', 'Rezultate pe comenzi si grupe centralizat', 'Rezultate pe comenzi'),
               ('LPostPerCS', 'Rezultate pe comenzi cu solduri centralizat', 'Rezultate pe comenzi'),
               ('LPostPerDS', 'Rezultate pe comenzi cu solduri detaliat', 'Rezultate pe comenzi'),
               ('LPostPerFecne', 'Fisa comenzii', 'Rezultate pe comenzi'),
               ('LPostPerComSup', 'Rezultate pe comenzi superioare', 'Rezultate pe comenzi'),
               ('LPostPerDSup', 'Rezultate pe comenzi superioare detaliat', 'Rezultate pe comenzi'),
               ('LPostPerCSup', 'Rezultate pe comenzi superioare centralizat', 'Rezultate pe comenzi'),
               ('LPostPerBCR', 'Cheltuieli, venituri si regie pe comenzi', 'Rezultate pe comenzi'),
               ('LPostContComD', 'Rulaj pe conturi si comenzi detaliat', 'Rulaje'),
               ('LPostContComC', 'Rulaj pe conturi si comenzi centralizat', 'Rulaje'),
               ('LPostComCont', 'Rulaj pe comenzi si conturi', 'Rulaje'),
               ('LPostComLocContD', 'Rulaj pe comenzi, locatii si conturi detaliat', 'Rulaje'),
               ('LPostComLocContC', 'Rulaj pe comenzi, locatii si conturi centralizat', 'Rulaje'),
               ('LPostContComLoc', 'Rulaj pe conturi, comenzi si locatii', 'Rulaje'),
               ('LPostD', 'Cheltuieli pe comenzi si grupe detaliat', 'Rulaje'),
               ('LPostDGrupe', 'Cheltuieli pe comenzi si grupe', 'Rulaje'),
               ('LPostChVObiectD', 'Cheltuieli si venituri pe obiecte detaliat', 'Cheltuieli si venituri'),
               ('LPostChVObiectC', 'Cheltuieli si venituri pe obiecte centralizat', 'Cheltuieli si venituri'),
               ('LPostChVPLD', 'Cheltuieli si venituri pe puncte de lucru detaliat', 'Cheltuieli si venituri'),
               ('LPostChVPLC', 'Cheltuieli si venituri pe puncte de lucru centralizat', 'Cheltuieli si venituri'),
               ('LPostChVD', 'Cheltuieli si venituri pe locatii detaliat', 'Cheltuieli si venituri'),
               ('LPostChVC', 'Cheltuieli si venituri pe locatii centralizat', 'Cheltuieli si venituri'),
               ('LPostChVContD', 'Cheltuieli si venituri pe locatii si conturi detaliat', 'Cheltuieli si venituri'),
               ('LPostChVContC', 'Cheltuieli si venituri pe locatii si conturi centralizat', 'Cheltuieli si venituri'),
               ('LPostChVContDSup', 'Cheltuieli si venituri pe locatii si comenzi sup. detaliat',
                'Cheltuieli si venituri'),
               ('LPostChVContCSup', 'Cheltuieli si venituri pe locatii si comenzi sup. centralizat',
                'Cheltuieli si venituri'),
               ('LPostChVLocComObD', 'Cheltuieli si venituri pe locatii, comenzi si obiecte detaliat',
                'Cheltuieli si venituri'),
               ('LPostChVLocComObC', 'Cheltuieli si venituri pe locatii, comenzi si obiecte centralizat',
                'Cheltuieli si venituri'))
       as r(raport, den_raport, clasa);

-- ---------------------------------------------------------------------------
-- A furnishing project of 2017 for a customer: two stages with direct
-- expenses and revenues (services 706, other activities 708), the
-- warehouse's overhead order, a protocol expense of the administration (no
-- direct expense there: a general overhead) and an order closed in February
-- that a March expense still names (the period's error).
-- ---------------------------------------------------------------------------
insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('706', '706', 'Lei', 'Venituri din prestari de servicii', false),
       ('708', '708', 'Lei', 'Venituri din activitati diverse', false)
on conflict do nothing;

insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
values ('706', 'Venituri din prestari de servicii', 'Pasiv', 'C', 'Financiar'),
       ('708', 'Venituri din activitati diverse', 'Pasiv', 'C', 'Financiar')
on conflict (conts) do nothing;

insert into com_int (com_int, den_comanda, data_incep, data_sf, com_int_sup, partener, loc, moneda, eu_punct_lucru,
                     val_comanda, nr_ore_manopera, da_nu_regie, emitent_com_int, data_emitere)
values ('PC-PROIECT', 'Amenajare sediu client', date '2017-01-01', null, null, 'DELTA CONSTRUCT SRL', 'DEPOZIT',
        'Lei', 'Sediu Bucuresti', 20000, null, false, 'YRK', date '2017-01-01'),
       ('PC-MOBILIER', 'Mobilier birouri', date '2017-01-01', null, 'PC-PROIECT', 'DELTA CONSTRUCT SRL', 'DEPOZIT',
        'Lei', 'Sediu Bucuresti', 12000, 120, false, 'YRK', date '2017-01-01'),
       ('PC-MONTAJ', 'Montaj si punere in functiune', date '2017-03-01', date '2017-06-30', 'PC-PROIECT',
        'DELTA CONSTRUCT SRL', 'DEPOZIT', 'Lei', 'Sediu Bucuresti', 1500, 16, false, 'YRK', date '2017-03-01'),
       ('PC-REGIE', 'Regie depozit', date '2017-01-01', null, null, null, 'DEPOZIT', 'Lei', 'Sediu Bucuresti',
        null, null, true, 'YRK', date '2017-01-01'),
       ('PC-INCHISA', 'Comanda inchisa in februarie', date '2017-01-01', date '2017-02-15', null, null, 'DEPOZIT',
        'Lei', 'Sediu Bucuresti', 500, null, false, 'YRK', date '2017-01-01');

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, moneda, curs, reprezentind,
                 data_contab, data_crono)
values (date '2017-01-20', 'NC', 'PC-0101', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', 'Lei', 1,
        'Materiale mobilier', date '2017-01-20', timestamp '2017-01-20 09:00'),
       (date '2017-02-10', 'NC', 'PC-0201', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', 'Lei', 1,
        'Avans mobilier', date '2017-02-10', timestamp '2017-02-10 09:00'),
       (date '2017-03-06', 'NC', 'PC-0301', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', 'Lei', 1,
        'Consumuri martie', date '2017-03-06', timestamp '2017-03-06 09:00'),
       (date '2017-03-20', 'NC', 'PC-0302', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Punct Lucru Ploiesti', 'Lei', 1,
        'Facturare martie', date '2017-03-20', timestamp '2017-03-20 09:00'),
       (date '2017-03-25', 'NC', 'PC-0303', 'YRK', 'YRK', 'DELTA CONSTRUCT SRL', 'Sediu Bucuresti', 'Lei', 1,
        'Servicii dupa inchidere', date '2017-03-25', timestamp '2017-03-25 09:00');

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, com_int, loc, gr_chelt_ven_postc, nr_obiect, data_contare)
select x.data_doc, 'NC', x.nr_doc, x.scv, x.explicatie, 'JD', x.conts_db, x.conta_db, 'Lei', x.val, 1, x.conts_cr,
       x.conta_cr, 'Lei', x.val, 1, x.val, 'Contabilitate', x.com_int, x.loc, x.gr, x.obiect, x.data_doc
  from (values (date '2017-01-20', 'PC-0101', 1, 'Placi PAL', '602', '602.01', '401', '401', 800.0,
                'PC-MOBILIER', 'DEPOZIT', 'Cheltuieli directe', null),
               (date '2017-01-20', 'PC-0101', 2, 'Paza depozit', '628', '628.01', '401', '401', 200.0,
                'PC-REGIE', 'DEPOZIT', 'Cheltuieli indirecte', null),
               (date '2017-02-10', 'PC-0201', 1, 'Mobilier etapa 1', '411', '411', '706', '706', 3000.0,
                'PC-MOBILIER', 'DEPOZIT', 'Venituri vanzari', null),
               (date '2017-03-06', 'PC-0301', 1, 'Feronerie', '602', '602.01', '401', '401', 1000.0,
                'PC-MOBILIER', 'DEPOZIT', 'Cheltuieli directe', 'B-101-ZRV'),
               (date '2017-03-06', 'PC-0301', 2, 'Echipamente montaj', '607', '607', '401', '401', 500.0,
                'PC-MONTAJ', 'DEPOZIT', 'Cheltuieli directe', null),
               (date '2017-03-06', 'PC-0301', 3, 'Paza depozit', '628', '628.01', '401', '401', 300.0,
                'PC-REGIE', 'DEPOZIT', 'Cheltuieli indirecte', null),
               (date '2017-03-06', 'PC-0301', 4, 'Protocol client', '623', '623', '401', '401', 150.0,
                'PC-REGIE', 'ADMINISTRATIV', 'Protocol', null),
               (date '2017-03-20', 'PC-0302', 1, 'Mobilier etapa 2', '411', '411', '706', '706', 4000.0,
                'PC-MOBILIER', 'DEPOZIT', 'Venituri vanzari', null),
               (date '2017-03-20', 'PC-0302', 2, 'Montaj', '411', '411', '708', '708', 1000.0,
                'PC-MONTAJ', 'DEPOZIT', 'Venituri vanzari', null),
               (date '2017-03-25', 'PC-0303', 1, 'Transport', '628', '628.01', '401', '401', 100.0,
                'PC-INCHISA', 'DEPOZIT', 'Cheltuieli directe', null))
       as x(data_doc, nr_doc, scv, explicatie, conts_db, conta_db, conts_cr, conta_cr, val, com_int, loc, gr, obiect);
