-- ---------------------------------------------------------------------------
-- Demo rows of the accounting period lists and the travel agency's expense
-- reports, in June 2009 (no other demo uses that year): the catalogue's
-- codes, a season of two trips (one of an outside client, one internal)
-- under a superior order, a trip whose name holds an apostrophe and a ticket
-- sale, posted by one accounting note
-- with costs and revenues booked in advance, and the customer invoices of
-- the issuers' commissions (one cancelled, one not listed yet). The
-- partners are names of these documents only, in no nomenclature, so that
-- the partner lists of other periods do not meet them.
-- ---------------------------------------------------------------------------

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Contabilitate', r.clasa, r.clasa, false
  from (values ('ListRegJn', 'Registru jurnal', 'Registre'),
               ('ListRegJnHold', 'Registru jurnal al grupului', 'Registre'),
               ('ListRegJn_Det', 'Registru jurnal pe date de inregistrare', 'Registre'),
               ('NoteContabile', 'Note contabile', 'Registre'),
               ('FiseAnalitice', 'Fise de cont analitice', 'Fise'),
               ('FiseAnaliticeFSPg', 'Fise de cont analitice pe pagini', 'Fise'),
               ('Fise Sah', 'Fise sah pe documente', 'Fise'),
               ('FiseSahCentralizate', 'Fise sah centralizate', 'Fise'),
               ('ContabLChVen', 'Cheltuieli si venituri comparate', 'Cheltuieli si venituri'),
               ('ContabLChVenPer', 'Cheltuieli si venituri', 'Cheltuieli si venituri'),
               ('LBalChVenAnticipate', 'Balanta cheltuieli si venituri in avans', 'Cheltuieli si venituri'),
               ('ListaCheltuieliD', 'Cheltuieli pe locuri detaliat', 'Cheltuieli si venituri'),
               ('ListaCheltuieliC', 'Cheltuieli pe locuri centralizat', 'Cheltuieli si venituri'),
               ('SoldChVen', 'Solduri 471/472 pe comenzi', 'Cheltuieli si venituri'),
               ('SoldChVenCentralizat', 'Solduri 471/472 centralizat', 'Cheltuieli si venituri'),
               ('SoldChVenCont', 'Solduri 471/472 pe conturi', 'Cheltuieli si venituri'),
               ('SoldDocAnticipateCont', 'Solduri 408/418 pe conturi', 'Cheltuieli si venituri'),
               ('DecontTurismDet', 'Decont pe comenzi', 'Turism'),
               ('DecontTurismSup', 'Decont pe comenzi superioare', 'Turism'),
               ('DecontTurismVC', 'Decont pe 471/472', 'Turism'),
               ('DecontTurismTK', 'Decont bilete', 'Turism'),
               ('VerifDecontTurism', 'Verificare deconturi', 'Turism'),
               ('VerifDecontCrono', 'Verificare deconturi cronologic', 'Turism'),
               ('DecontTurismRegulaSpec', 'Decont regim special', 'Turism'),
               ('DecontTurismC', 'Decont centralizat', 'Turism'),
               ('ChVenTurismPer', 'Cheltuieli si venituri in avans', 'Turism'),
               ('ReportingVCCcAct', 'Raportare pe grupe de activitati', 'Turism'),
               ('ComisionEmitenti', 'Comisioane emitenti', 'Turism'))
       as r(raport, den_raport, clasa)
on conflict do nothing;

insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, da_nu_contare, aplicatie)
values ('NotaC', 'Contabilitate', 'Contabilitate', 'Nota contabila', true, 'Contabilitate')
on conflict (tip_doc) do nothing;

insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('471', '471', 'Lei', 'Cheltuieli inregistrate in avans', false),
       ('472', '472', 'Lei', 'Venituri inregistrate in avans', false),
       ('704', '704', 'Lei', 'Venituri din servicii prestate', false)
on conflict (conts, conta) do nothing;

insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
values ('471', 'Cheltuieli inregistrate in avans', 'Activ', 'D', 'Financiar'),
       ('472', 'Venituri inregistrate in avans', 'Pasiv', 'C', 'Financiar'),
       ('704', 'Venituri din servicii prestate', 'Pasiv', 'C', 'Financiar')
on conflict (conts) do nothing;

insert into com_int (com_int, den_comanda, data_incep, data_sf, com_int_sup, gr_com_int, tip_com_int,
                     data_confirmare_decont)
values ('TUR-SUP09', 'Sezon vara 2009', date '2009-06-01', date '2009-08-31', null, null, null, null),
       ('TUR-0901', 'Circuit Grecia', date '2009-06-01', date '2009-06-10', 'TUR-SUP09', 'extern', 'Regim special',
        timestamp '2009-06-20 10:00'),
       ('TUR-0902', 'Grup intern Sinaia', date '2009-06-12', date '2009-06-14', 'TUR-SUP09', 'intern', null,
        timestamp '2009-06-25 12:00'),
       ('TUR-D''OR', 'Excursie Valea d''Or', date '2009-06-20', date '2009-06-21', null, 'extern', null,
        timestamp '2009-06-22 09:00'),
       ('TK-0901', 'Bilete avion iunie 2009', date '2009-06-01', date '2009-06-30', null, null, null,
        timestamp '2009-06-30 18:00');

insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare, data_contab,
                 eu_punct_lucru)
values (date '2009-06-05', 'NotaC', 'TUR-NC1', 'YRK', 'Decontari turism iunie', 'Lei', 1, true, date '2009-06-05',
        'Sediu Bucuresti'),
       -- Registered in July: the register by registration dates lists it then.
       (date '2009-06-28', 'NotaC', 'TUR-NC2', 'YRK', 'Regularizari turism', 'Lei', 1, true, date '2009-07-02',
        'Sediu Bucuresti');

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, com_int, activitate, partener, data_contare)
select x.data_doc, 'NotaC', x.nr_doc, x.scv, x.explicatie, 'JD', x.cdb, x.adb, 'Lei', x.valoare, 1, x.ccr, x.acr,
       'Lei', x.valoare, 1, x.valoare, 'Contabilitate', x.com_int, x.activitate, x.partener, x.data_contare
  from (values (date '2009-06-05', 'TUR-NC1', 1, 'Transport Grecia', '628', '628.01', '401', '401', 2000.0,
                'TUR-0901', null, 'FURNIZOR TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 2, 'Pachet Grecia', '411', '411', '704', '704', 3000.0,
                'TUR-0901', null, 'CLIENT TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 3, 'Cazare Grecia in avans', '471', '471', '401', '401', 500.0,
                'TUR-0901', null, 'FURNIZOR TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 4, 'Transport Sinaia', '628', '628.01', '401', '401', 800.0,
                'TUR-0902', null, 'FURNIZOR TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 5, 'Avans grup Sinaia', '411', '411', '472', '472', 1200.0,
                'TUR-0902', null, 'CLIENT TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 6, 'Pachet Sinaia', '411', '411', '704', '704', 1000.0,
                'TUR-0902', null, 'CLIENT TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 7, 'Bilete cumparate', '607', '607', '401', '401', 400.0,
                'TK-0901', 'TK', 'FURNIZOR TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 8, 'Bilete vandute', '411', '411', '707', '707', 450.0,
                'TK-0901', 'TK', 'CLIENT TURISM 2009', date '2009-06-05'),
               (date '2009-06-05', 'TUR-NC1', 9, 'Ghid Valea d''Or', '628', '628.01', '401', '401', 100.0,
                'TUR-D''OR', null, 'FURNIZOR TURISM 2009', date '2009-06-05'),
               (date '2009-06-28', 'TUR-NC2', 1, 'Cazare Grecia consumata', '628', '628.01', '471', '471', 200.0,
                'TUR-0901', null, 'FURNIZOR TURISM 2009', date '2009-07-02'))
       as x(data_doc, nr_doc, scv, explicatie, cdb, adb, ccr, acr, valoare, com_int, activitate, partener,
            data_contare);

-- The issuers' customer invoices: not posted (their postings are not part
-- of these lists).
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, reprezentind, moneda, curs, da_nu_contare,
                 data_listare, data_anulare)
values (date '2009-06-15', 'FactCI', 'TUR-FC1', 'Agent Ionescu', 'CLIENT TURISM 2009', 'Bilete', 'Lei', 1, false,
        timestamp '2009-06-15 12:00', null),
       (date '2009-06-16', 'FactCI', 'TUR-FC2', 'Agent Popa', 'CLIENT TURISM 2009', 'Pachet', 'Lei', 1, false,
        timestamp '2009-06-16 12:00', null),
       (date '2009-06-17', 'FactCI', 'TUR-FC3', 'Agent Popa', 'CLIENT TURISM 2009', 'Anulata', 'Lei', 1, false,
        timestamp '2009-06-17 12:00', timestamp '2009-06-17 15:00'),
       (date '2009-06-18', 'FactCI', 'TUR-FC4', 'Agent Popa', 'CLIENT TURISM 2009', 'Nelistata', 'Lei', 1, false,
        null, null);

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, tip_tratare_tva,
                     comision_furnizor, lot, com_int)
values (date '2009-06-15', 'FactCI', 'TUR-FC1', 1, 'Bilet avion', 'BUC', 1, 1000, 0, 'TVAInclus', 100, 'TK-771', 'TK-0901'),
       (date '2009-06-15', 'FactCI', 'TUR-FC1', 2, 'Bilet avion', 'BUC', 1, 600, 0, 'SDD', 50, null, 'TK-0901'),
       (date '2009-06-16', 'FactCI', 'TUR-FC2', 1, 'Pachet turistic', 'BUC', 1, 900, 9, null, 80, null, 'TUR-0901'),
       (date '2009-06-16', 'FactCI', 'TUR-FC2', 2, 'Pachet turistic', 'BUC', 1, 100, null, null, 30, null, 'TUR-0901'),
       (date '2009-06-17', 'FactCI', 'TUR-FC3', 1, 'Bilet avion', 'BUC', 1, 500, 0, 'TVAInclus', 40, 'TK-772', null),
       (date '2009-06-18', 'FactCI', 'TUR-FC4', 1, 'Bilet avion', 'BUC', 1, 500, 0, 'TVAInclus', 40, 'TK-773', null);

insert into cont_fix (functionalitate_conts, conts, conta)
values ('Cheltuieli in Avans', '471', '471'), ('Venituri in Avans', '472', '472')
on conflict (functionalitate_conts) do nothing;

-- The euro's rates of June 2009, for the yearly reporting in euro.
insert into curs (data_curs, moneda, curs_bnr)
values (date '2009-06-10', 'EUR', 4.2), (date '2009-06-20', 'EUR', 4.22)
on conflict do nothing;
