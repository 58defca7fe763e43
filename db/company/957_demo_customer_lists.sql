-- Demo: the debtor and creditor lists and the customer lists. Two people
-- followed as debtors and creditors (POPESCU ION of the partners' demo and
-- D'ANGELO MARIA), with documents only in the winter of 2023 (no other demo
-- row is dated then):
--   POPESCU ION got an advance of 1000 lei in December 2022 (sundry
--   debtors, 461), spent 500 of it in January on expenses, and owes 80 lei
--   (on 462 without an analytic) and 120 lei (462.462) to the company for
--   two January expense notes; his expense report of 8-9 February settles 60.
--   D'ANGELO MARIA got 500 lei in cash in January and reported 650 lei of
--   expenses for a trip of 25 January - 5 February, so the company owes her
--   150 lei.
-- Every posting line carries the same value in Lei on both sides.

set client_min_messages = warning;

insert into partener (partener, da_nu_furnizor, da_nu_client, da_nu_persoana_juridica, da_nu_deb_cred, tara,
                      localit, adr_localitate, adr_cod_iso_tara, discontinued, data_ins)
values ('D''ANGELO MARIA', false, false, false, true, 'ROU', 'Cluj-Napoca', 'Cluj-Napoca', 'RO', false,
        date '2022-12-01');

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, deb_cred, eu_punct_lucru, moneda, curs,
                 reprezentind, activitate, loc, data_incep, data_sf, data_doc_baza, tip_doc_baza, nr_doc_baza,
                 data_contab, data_crono)
values (date '2022-12-15', 'NC', 'DC-001', 'YRK', 'YRK', 'POPESCU ION', 'POPESCU ION', 'Sediu Bucuresti', 'Lei', 1,
        'Avans spre decontare', null, null, null, null, null, null, null, date '2022-12-15',
        timestamp '2022-12-15 09:00'),
       (date '2023-01-10', 'NC', 'DC-002', 'YRK', 'YRK', 'POPESCU ION', 'POPESCU ION', 'Sediu Bucuresti', 'Lei', 1,
        'Cheltuieli din avans', 'Comert', 'ADMINISTRATIV', null, null, date '2022-12-15', 'NC', 'DC-001',
        date '2023-01-10', timestamp '2023-01-10 09:00'),
       (date '2023-01-15', 'NC', 'DC-006', 'YRK', 'YRK', 'POPESCU ION', 'POPESCU ION', 'Sediu Bucuresti', 'Lei', 1,
        'Protocol achitat de angajat', 'Comert', 'ADMINISTRATIV', null, null, null, null, null,
        date '2023-01-15', timestamp '2023-01-15 09:00'),
       (date '2023-01-16', 'NC', 'DC-007', 'YRK', 'YRK', 'POPESCU ION', 'POPESCU ION', 'Sediu Bucuresti', 'Lei', 1,
        'Transport achitat de angajat', 'Comert', 'ADMINISTRATIV', null, null, null, null, null,
        date '2023-01-16', timestamp '2023-01-16 09:00'),
       (date '2023-01-20', 'NC', 'DC-003', 'YRK', 'YRK', 'D''ANGELO MARIA', 'D''ANGELO MARIA', 'Sediu Bucuresti',
        'Lei', 1, 'Avans deplasare', null, null, null, null, null, null, null, date '2023-01-20',
        timestamp '2023-01-20 09:00'),
       (date '2023-01-25', 'Decont', 'DC-004', 'YRK', 'YRK', 'D''ANGELO MARIA', 'D''ANGELO MARIA',
        'Sediu Bucuresti', 'Lei', 1, 'Deplasare Cluj', 'Comert en gros', 'ADMINISTRATIV', date '2023-01-25',
        date '2023-02-05', date '2023-01-20', 'NC', 'DC-003', date '2023-01-25', timestamp '2023-01-25 09:00'),
       (date '2023-02-10', 'Decont', 'DC-005', 'YRK', 'YRK', 'POPESCU ION', 'POPESCU ION', 'Sediu Bucuresti', 'Lei',
        1, 'Deplasare Iasi', 'Comert', 'ADMINISTRATIV', date '2023-02-08', date '2023-02-09', date '2022-12-15',
        'NC', 'DC-001', date '2023-02-10', timestamp '2023-02-10 09:00');

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, loc, gr_chelt_ven_postc, data_contare)
values (date '2022-12-15', 'NC', 'DC-001', 1, 'Avans spre decontare', 'JD', '461', '461', 'Lei', 1000, 1,
        '5121', '5121.01', 'Lei', 1000, 1, 1000, 'Contabilitate', null, null, date '2022-12-15'),
       (date '2023-01-10', 'NC', 'DC-002', 1, 'Protocol client', 'JD', '623', '623', 'Lei', 300, 1,
        '461', '461', 'Lei', 300, 1, 300, 'Contabilitate', 'ADMINISTRATIV', 'Protocol', date '2023-01-10'),
       (date '2023-01-10', 'NC', 'DC-002', 2, 'Consumabile birou', 'JD', '628', '628.01', 'Lei', 200, 1,
        '461', '461', 'Lei', 200, 1, 200, 'Contabilitate', 'ADMINISTRATIV', 'Cheltuieli indirecte',
        date '2023-01-10'),
       (date '2023-01-15', 'NC', 'DC-006', 1, 'Protocol achitat de angajat', 'JD', '623', '623', 'Lei', 80, 1,
        '462', null, 'Lei', 80, 1, 80, 'Contabilitate', 'ADMINISTRATIV', 'Protocol', date '2023-01-15'),
       (date '2023-01-16', 'NC', 'DC-007', 1, 'Transport achitat de angajat', 'JD', '628', '628.01', 'Lei', 120, 1,
        '462', '462', 'Lei', 120, 1, 120, 'Contabilitate', 'ADMINISTRATIV', 'Cheltuieli indirecte',
        date '2023-01-16'),
       (date '2023-01-20', 'NC', 'DC-003', 1, 'Avans deplasare', 'JD', '461', '461', 'Lei', 500, 1,
        '5311', '5311.01', 'Lei', 500, 1, 500, 'Contabilitate', null, null, date '2023-01-20'),
       (date '2023-01-25', 'Decont', 'DC-004', 1, 'Cazare Cluj', 'JD', '628', '628.01', 'Lei', 450, 1,
        '461', '461', 'Lei', 450, 1, 450, 'Contabilitate', 'ADMINISTRATIV', 'Cheltuieli indirecte',
        date '2023-01-25'),
       (date '2023-01-25', 'Decont', 'DC-004', 2, 'Diurna', 'JD', '623', '623', 'Lei', 200, 1,
        '461', '461', 'Lei', 200, 1, 200, 'Contabilitate', 'ADMINISTRATIV', 'Protocol', date '2023-01-25'),
       (date '2023-02-10', 'Decont', 'DC-005', 1, 'Transport Iasi', 'JD', '628', '628.01', 'Lei', 60, 1,
        '461', '461', 'Lei', 60, 1, 60, 'Contabilitate', 'ADMINISTRATIV', 'Cheltuieli indirecte',
        date '2023-02-10');

-- The catalogue: the debtor lists serve the customers' application and,
-- through the catalogue's section for every application, the suppliers'.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, a.aplicatie, 'Debitori', 'Balante', false
  from (values ('LBalD', 'Balanta debitori'),
               ('LBalDLoc', 'Balanta debitori pe grupe de parteneri'),
               ('LSoldDeb', 'Sold debitori'),
               ('LBalDC', 'Balanta debitori centralizata'),
               ('Ldecont', 'Rulaj deconturi pe documente de baza'),
               ('LdecontZ', 'Rulaj deconturi pe zile'),
               ('LdecontAC', 'Deconturi pe activitati'),
               ('LdecontNumeAC', 'Deconturi pe persoane'),
               ('LCheltD', 'Cheltuieli debitori detaliat'),
               ('LCheltC', 'Cheltuieli debitori centralizat'),
               ('LRulajDeb', 'Fisa sah debitori')) r (raport, den_raport)
 cross join (values ('Clienti'), ('Furnizori')) a (aplicatie)
 where not (r.raport = 'LBalD' and a.aplicatie = 'Furnizori');

-- The customer lists of the customers' application.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('Clienti', 'Lista clienti', 'Clienti', 'Nomenclatoare', 'Liste', false),
       ('ClientiContacte', 'Lista clienti cu persoane de contact', 'Clienti', 'Nomenclatoare', 'Liste', false),
       ('ClientiContacteYRK', 'Lista clienti cu contacte si contracte', 'Clienti', 'Nomenclatoare', 'Liste', false);
