-- ---------------------------------------------------------------------------
-- Demo rows of the accounting lists: the chart of synthetic accounts, an
-- off-balance-sheet account, the signatures of the trial balance, the
-- catalogue's accounting codes, and a first quarter of 2014 posted by notes
-- (no other demo uses that year): the year opens from the closing of 2013,
-- January has a note at each of two work points (one on the month's last
-- day) and a euro line, February and March one note each. The closings of
-- the three months are computed from the postings once every demo row is
-- loaded (1010_demo_closings.sql).
-- ---------------------------------------------------------------------------

insert into lang (lang, lang_den, da_nu_traducere_articol)
values ('engleza', 'Engleza', false)
on conflict (lang) do nothing;

insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('8035', '8035', 'Lei', 'Obiecte de inventar in folosinta', false),
       ('121', '121', 'Lei', 'Profit sau pierdere', false)
on conflict (conts, conta) do nothing;

-- Every synthetic account of the chart: its kind by the class of the
-- account (assets debit, equity and revenue credit, the third-party and
-- treasury classes and the year's result, a profit or a loss, by their
-- sign), class 8 off the balance sheet.
insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts, da_nu_disponibilitati)
select distinct on (c.conts) c.conts,
       coalesce(n.den_conts, c.den_conta),
       case when c.conts = '121' then 'Bifunctional'
            when left(c.conts, 1) in ('2', '3', '6', '8') then 'Activ'
            when left(c.conts, 1) in ('1', '7') then 'Pasiv' else 'Bifunctional' end,
       case when c.conts = '121' then 'B'
            when left(c.conts, 1) in ('2', '3', '6', '8') then 'D'
            when left(c.conts, 1) in ('1', '7') then 'C' else 'B' end,
       case when left(c.conts, 1) = '8' then 'Special' else 'Financiar' end,
       left(c.conts, 1) = '5'
  from conta c
  left join (values ('371', 'Marfuri'), ('401', 'Furnizori'), ('411', 'Clienti'), ('446', 'Alte impozite si taxe'),
                    ('5121', 'Conturi la banci in lei'), ('5311', 'Casa in lei'))
            as n(conts, den_conts) on n.conts = c.conts
 order by c.conts, c.conta
on conflict (conts) do nothing;

insert into conta_lang (conts, conta, lang, den_conta)
values ('371', '371.01', 'engleza', 'Goods - central warehouse'),
       ('5121', '5121.01', 'engleza', 'Bank account in lei'),
       ('101', '101', 'engleza', 'Subscribed capital paid'),
       ('401', '.', 'engleza', 'Suppliers'),
       ('411', '.', 'engleza', 'Customers'),
       ('707', '.', 'engleza', 'Revenue from sale of goods')
on conflict do nothing;

insert into functie_tipizat (functie, nume_prenume)
values ('Intocmit Balanta Contabila', 'Popa Elena'),
       ('Director Economic', 'Georgescu Ana')
on conflict (functie) do nothing;

insert into raport_semnatura (den_raport, scv, functie, nume, nume_coloana1, nume_prenume1, nume_coloana2,
                              nume_prenume2, nume_coloana3, nume_prenume3)
values ('Balante', 1, 'Administrator', 'Ionescu Mihai', 'Administrator', 'Ionescu Mihai', 'Director economic',
        'Georgescu Ana', 'Intocmit', 'Popa Elena');

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Contabilitate', 'Balante', r.grupa, false
  from (values ('ListaBalA', 'Balanta analitica', 'Analitice'),
               ('ListaBalA1', 'Balanta analitica fara recalculare', 'Analitice'),
               ('ListaBalASoldAnt', 'Balanta analitica cu solduri precedente', 'Analitice'),
               ('ListaBalARulajeAnt', 'Balanta analitica cu rulaje precedente', 'Analitice'),
               ('ListaBalALei', 'Balanta analitica in lei', 'Analitice'),
               ('ListBalAValuta', 'Balanta analitica in valuta', 'Valuta'),
               ('ListBalAValuta1', 'Balanta analitica in valuta fara recalculare', 'Valuta'),
               ('ListBalAValuta_FGCR', 'Balanta analitica in valuta FGCR', 'Valuta'),
               ('ListBalAValuta_FGCR1', 'Balanta analitica in valuta FGCR fara recalculare', 'Valuta'),
               ('ListBalAValutaCS', 'Balanta analitica in valuta cu cont sintetic', 'Valuta'),
               ('ListBalValuta', 'Balanta in valuta', 'Valuta'),
               ('ListaBalValutaRulajeAnt', 'Balanta in valuta cu rulaje precedente', 'Valuta'),
               ('ListBalAValutaSpecial', 'Balanta analitica in valuta speciala', 'Valuta'),
               ('ListBalAValutaObiective', 'Balanta analitica pe puncte de lucru', 'Valuta'),
               ('ListaBal', 'Balanta sintetica', 'Sintetice'),
               ('ListaBalSpecial', 'Balanta sintetica speciala', 'Sintetice'),
               ('ListaBalGr', 'Balanta pe grupe de conturi', 'Sintetice'),
               ('ListaBalClase', 'Balanta pe clase de conturi', 'Sintetice'),
               ('ListaBalGrSpecial', 'Balanta pe grupe de conturi speciala', 'Sintetice'),
               ('ListaBalA_Holding', 'Balanta analitica a grupului', 'Grup'),
               ('ListaBalALei_Holding', 'Balanta analitica a grupului in lei', 'Grup'),
               ('ListaBalA_Holding_cum', 'Balanta analitica a grupului cumulata', 'Grup'),
               ('ListBalAValuta_Holdi', 'Balanta analitica a grupului in valuta', 'Grup'),
               ('ListaBal_Holding', 'Balanta sintetica a grupului', 'Grup'),
               ('ListaBal_Holding_cum', 'Balanta sintetica a grupului cumulata', 'Grup'),
               ('ListaBalGr_Holding', 'Balanta pe grupe a grupului', 'Grup'))
       as r(raport, den_raport, grupa)
on conflict do nothing;

-- The capital paid in December 2013, in cash to the bank and in goods; the
-- closing of 2013 that opens 2014 is computed from the postings with the
-- rest of the demo's closings (1010_demo_closings.sql).
insert into doc (data_doc, tip_doc, nr_doc, emitent, reprezentind, moneda, curs, da_nu_contare, data_contab,
                 eu_punct_lucru)
values (date '2013-12-02', 'NC', 'BAL-1312', 'YRK', 'Aport la capital', 'Lei', 1, true, date '2013-12-02',
        'Sediu Bucuresti'),
       (date '2014-01-10', 'NC', 'BAL-1401', 'YRK', 'Note ianuarie', 'Lei', 1, true, date '2014-01-10',
        'Sediu Bucuresti'),
       (date '2014-01-31', 'NC', 'BAL-1401P', 'YRK', 'Note ianuarie Ploiesti', 'Lei', 1, true, date '2014-01-31',
        'Punct Lucru Ploiesti'),
       (date '2014-02-14', 'NC', 'BAL-1402', 'YRK', 'Note februarie', 'Lei', 1, true, date '2014-02-14',
        'Sediu Bucuresti'),
       (date '2014-03-20', 'NC', 'BAL-1403', 'YRK', 'Note martie', 'Lei', 1, true, date '2014-03-20',
        'Sediu Bucuresti');

insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, data_contare)
select x.data_doc, 'NC', x.nr_doc, x.scv, x.explicatie, 'JD', x.cdb, x.adb, x.moneda, x.valoare, x.curs, x.ccr, x.acr,
       x.moneda, x.valoare, x.curs, x.lei, 'Contabilitate', x.data_doc
  from (values (date '2013-12-02', 'BAL-1312', 1, 'Aport in numerar', '5121', '5121.01', '101', '101',
                'Lei', 8000.0, 1.0, 8000.0),
               (date '2013-12-02', 'BAL-1312', 2, 'Aport in natura: marfuri', '371', '371.01', '101', '101',
                'Lei', 2000.0, 1.0, 2000.0),
               (date '2014-01-10', 'BAL-1401', 1, 'Marfuri receptionate', '371', '371.01', '401', '401',
                'Lei', 3000.0, 1.0, 3000.0),
               (date '2014-01-10', 'BAL-1401', 2, 'TVA deductibila', '4426', '4426', '401', '401',
                'Lei', 570.0, 1.0, 570.0),
               (date '2014-01-10', 'BAL-1401', 3, 'Marfuri vandute', '411', '411', '707', '707',
                'Lei', 5000.0, 1.0, 5000.0),
               (date '2014-01-10', 'BAL-1401', 4, 'TVA colectata', '411', '411', '4427', '4427',
                'Lei', 950.0, 1.0, 950.0),
               (date '2014-01-10', 'BAL-1401', 5, 'Incasare client', '5121', '5121.01', '411', '411',
                'Lei', 4000.0, 1.0, 4000.0),
               (date '2014-01-10', 'BAL-1401', 6, 'Incasare in euro', '5124', '5124.EUR', '411', '411.EUR',
                'EUR', 100.0, 4.5, 450.0),
               (date '2014-01-31', 'BAL-1401P', 1, 'Descarcare marfuri', '607', '607', '371', '371.01',
                'Lei', 2500.0, 1.0, 2500.0),
               (date '2014-01-31', 'BAL-1401P', 2, 'Servicii Ploiesti', '628', '628.01', '401', '401',
                'Lei', 300.0, 1.0, 300.0),
               (date '2014-02-14', 'BAL-1402', 1, 'Plata furnizor', '401', '401', '5121', '5121.01',
                'Lei', 3570.0, 1.0, 3570.0),
               (date '2014-02-14', 'BAL-1402', 2, 'Marfuri vandute', '411', '411', '707', '707',
                'Lei', 2000.0, 1.0, 2000.0),
               (date '2014-03-20', 'BAL-1403', 1, 'Incasare client', '5121', '5121.01', '411', '411',
                'Lei', 1500.0, 1.0, 1500.0))
       as x(data_doc, nr_doc, scv, explicatie, cdb, adb, ccr, acr, moneda, valoare, curs, lei);

-- The ledger, the special accounts and the exchange differences in the
-- catalogue.
insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select r.raport, r.den_raport, 'Contabilitate', r.clasa, r.clasa, false
  from (values ('ListCM', 'Cartea mare', 'Registre'),
               ('ListBalSpec', 'Balanta conturilor speciale', 'Conturi speciale'),
               ('ListBalSpecMoneda', 'Balanta conturilor speciale pe monede', 'Conturi speciale'),
               ('ListFisaContSpec', 'Fisa cont special', 'Conturi speciale'),
               ('ListBalantaParteneri', 'Balanta conturilor speciale pe parteneri', 'Conturi speciale'),
               ('ListRegJnSpec', 'Registru jurnal conturi speciale', 'Conturi speciale'),
               ('RealizPSTC', 'Realizari emitenti', 'Conturi speciale'),
               ('LDifCurs', 'Diferente de curs la sfarsit de luna', 'Diferente de curs'))
       as r(raport, den_raport, clasa)
on conflict do nothing;

-- The inventory objects in use, off the balance sheet: one received in
-- December 2013, two movements in January 2014 (one in euro at 4.5) and one
-- in February.
insert into conta_spec (conts, conta, data_doc, tip_doc, nr_doc, partener, explicatie, curs, val_db, val_cr)
values ('8035', '8035', date '2013-12-20', 'NC', 'SPEC-1312', 'Depozit Spec SRL', 'Obiecte primite', 1, 1200, null),
       ('8035', '8035', date '2014-01-12', 'NC', 'SPEC-1401', 'Depozit Spec SRL', 'Obiecte primite', 4.5, 100, null),
       ('8035', '8035', date '2014-01-25', 'NC', 'SPEC-1402', 'Atelier Spec SRL', 'Obiecte casate', 1, null, 300),
       ('8035', '8035', date '2014-02-05', 'NC', 'SPEC-1403', 'Atelier Spec SRL', 'Obiecte casate', 1, null, 100);
