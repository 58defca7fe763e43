-- Second company database of the demo group (yrk2): built from db/company,
-- then made a company of its own that sells to the first one (yrk1,
-- ZARIVO COMERT SRL, fiscal code 12345674): its own name and fiscal code,
-- the buyer as a customer, an article the buyer does not know, open and
-- closed customer orders, and the customer invoices and delivery notes it
-- issued to the buyer.

set client_min_messages = warning;

-- The first company's demo closed its accounts (1020_demo_lock.sql); this
-- company's own history is written with them open and closed again at the
-- end (db/company2/1020_demo_lock.sql).
update aplicatie set data_co = null, operator_co = null, data_actiune_co = null
 where aplicatie = 'Contabilitate';

-- typed at the rates of the days the rows were written for, as the first
-- company's; 1000_demo_vat_rates.sql takes them to the rates of their days
select o_demo_regula_cote_tva(false);

update eu
   set eu = 'VORANO LOGISTIC SRL', cod_cci = '18547290', eu_cui = '18547290', eu_cif = 'RO18547290',
       eu_sediu = 'Brasov', reg_comert_jud = 'J08', reg_comert_nr = '2157', reg_comert_data = date '2004-06-21',
       reg_comert_nr_ord = 'J08/2157/2004';

-- The buyer, as this company knows it.
insert into partener (partener, cod_cci, atribut_fiscal, da_nu_client, da_nu_persoana_juridica, da_nu_platitor_tva,
                      tara, localit)
values ('ZARIVO COMERT SRL', '12345674', 'RO', true, true, true, 'ROU', 'Bucuresti');

-- An article the buyer lacks, in a unit, group and with a producer the buyer
-- lacks too; its bar code is already another article's at the buyer.
update articol set cod_bare = '5940000009998' where articol = 'Cafea boabe Zarivo 1kg';
insert into um (um) values ('PAL');
insert into grupa_articol (grupa_articol, den_grupa_articol) values ('PALETI', 'Paleti de transport');
insert into partener (partener, da_nu_furnizor, da_nu_producator) values ('LEMNARIA NORD SRL', true, true);
insert into articol (articol, um, proc_tva, moneda, da_nu_stocabil, cod_bare, grupa_articol, producator,
                     conts_cump, conta_cump, conts_venit, conta_venit)
values ('Palet lemn EUR 1200x800', 'PAL', 19, 'Lei', true, '5940000000011', 'PALETI', 'LEMNARIA NORD SRL',
        '371', '371', '707', '707');

-- Customer orders of the buyer: one open, one already closed.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, transport_nr,
                 data_doc_baza, tip_doc_baza, nr_doc_baza, data_crono, data_inchidere)
values (current_date - 2, 'Cmd_C', 'VRN-C0001', 'YRK', 'YRK', 'ZARIVO COMERT SRL', 'Lei', 1, 851.6, 'BV-10-VRN',
        current_date - 3, 'Cmd_F', 'ZRV-F0042', (current_date - 2) + time '09:00', null),
       (current_date - 20, 'Cmd_C', 'VRN-C0000', 'YRK', 'YRK', 'ZARIVO COMERT SRL', 'Lei', 1, 119, 'BV-10-VRN',
        null, null, null, (current_date - 20) + time '09:00', current_date - 15);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva)
values (current_date - 2, 'Cmd_C', 'VRN-C0001', 1, 'Palet lemn EUR 1200x800', 'Palet reutilizabil', 'PAL', 10, 45,
        19),
       (current_date - 2, 'Cmd_C', 'VRN-C0001', 2, 'Cafea boabe Zarivo 1kg', null, 'KG', 5, 58, 9),
       (current_date - 20, 'Cmd_C', 'VRN-C0000', 1, 'Palet lemn EUR 1200x800', null, 'PAL', 2, 50, 19);

-- Sales documents issued to the buyer: an invoice and a delivery note of the
-- open accounting period, an invoice before the close date and a cancelled
-- one, and an invoice of another customer.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, moneda, curs, val_mon, val_mon_tva,
                 val_mon_marfa, data_scadenta, data_crono, data_anulare)
values (current_date - 1, 'FactCI', 'VRN-1001', 'YRK', 'YRK', 'ZARIVO COMERT SRL', 'Lei', 1, 917, 117, 800,
        current_date + 29, (current_date - 1) + time '10:00', null),
       (current_date - 1, 'AVZ_C', 'VRN-A0201', 'YRK', 'YRK', 'ZARIVO COMERT SRL', 'Lei', 1, 238, 38, 200,
        null, (current_date - 1) + time '11:00', null),
       (date '2024-12-15', 'FactCI', 'VRN-0950', 'YRK', 'YRK', 'ZARIVO COMERT SRL', 'Lei', 1, 119, 19, 100,
        date '2025-01-14', timestamp '2024-12-15 10:00', null),
       (current_date - 1, 'FactCI', 'VRN-1002', 'YRK', 'YRK', 'ZARIVO COMERT SRL', 'Lei', 1, 119, 19, 100,
        current_date + 29, (current_date - 1) + time '12:00', (current_date - 1) + time '12:30'),
       (current_date - 1, 'FactCI', 'VRN-1003', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Lei', 1, 119, 19, 100,
        current_date + 29, (current_date - 1) + time '13:00', null);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva)
values (current_date - 1, 'FactCI', 'VRN-1001', 1, 'Palet lemn EUR 1200x800', 'Palet reutilizabil', 'PAL', 10, 45,
        19),
       (current_date - 1, 'FactCI', 'VRN-1001', 2, 'Cafea boabe Zarivo 1kg', null, 'KG', 5, 70, 9),
       (current_date - 1, 'AVZ_C', 'VRN-A0201', 1, 'Palet lemn EUR 1200x800', null, 'PAL', 4, 50, 19),
       (date '2024-12-15', 'FactCI', 'VRN-0950', 1, 'Palet lemn EUR 1200x800', null, 'PAL', 2, 50, 19),
       (current_date - 1, 'FactCI', 'VRN-1002', 1, 'Palet lemn EUR 1200x800', null, 'PAL', 2, 50, 19),
       (current_date - 1, 'FactCI', 'VRN-1003', 1, 'Palet lemn EUR 1200x800', null, 'PAL', 2, 50, 19);
-- The delivery note is not invoiced yet: its goods stand on 418, its VAT not
-- yet due on 4428 (its type's accounts).
update doc set conts_doc = '418', conta_doc = '418', conts_doc_tva = '4428', conta_doc_tva = '4428'
 where tip_doc = 'AVZ_C' and nr_doc = 'VRN-A0201';
-- The accounts the clerk sets on the sales: the buyer's account (4111)
-- against the revenue of the goods (707) on every line.
update doc set conts_doc = '4111', conta_doc = '4111'
 where tip_doc = 'FactCI' and nr_doc in ('VRN-1001', 'VRN-0950', 'VRN-1002', 'VRN-1003');
update doc_poz set conts_venit = '707', conta_venit = '707'
 where tip_doc in ('FactCI', 'AVZ_C') and nr_doc in ('VRN-1001', 'VRN-0950', 'VRN-1002', 'VRN-1003', 'VRN-A0201');
