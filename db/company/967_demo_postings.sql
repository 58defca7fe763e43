-- ---------------------------------------------------------------------------
-- Demo rows of the period posting and the cost-accounting turnover, in the
-- current month: a supplier invoice whose positions lack or mistype their
-- account, an expense invoice with a free posting line, a fixed asset whose
-- depreciation is shared by two places, and a bank deposit in a currency
-- without a rate. (No customer invoice: the company's own customer invoices
-- are only those the self-invoicing of an external invoice makes.)
-- ---------------------------------------------------------------------------

update conta set capitol_bugetar = '51.01' where conts = '628' and conta = '628.01';
update conta set capitol_bugetar = '54.02' where conts = '401' and conta = '401';

insert into conta_lang (conts, conta, lang, den_conta)
values ('401', '401', 'engleza', 'Domestic suppliers'),
       ('4426', '4426', 'engleza', 'Deductible VAT'),
       ('411', '411', 'engleza', 'Domestic customers'),
       ('4427', '4427', 'engleza', 'Output VAT'),
       ('607', '607', 'engleza', 'Cost of goods sold'),
       ('623', '623', 'engleza', 'Protocol expenses'),
       ('628', '628.01', 'engleza', 'Third-party services'),
       ('707', '707', 'engleza', 'Revenue from sale of goods');

-- The accounts the interest of the bank deposits posts to, in the chart.
insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('5187', '5187', 'Lei', 'Dobanzi de incasat', false),
       ('766', '766', 'Lei', 'Venituri din dobanzi', false)
on conflict (conts, conta) do nothing;
insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
values ('5187', 'Dobanzi de incasat', 'Activ', 'D', 'Financiar'),
       ('766', 'Venituri din dobanzi', 'Pasiv', 'C', 'Financiar')
on conflict (conts) do nothing;

insert into canal_vanzare (canal_vanzare, gr_canal_vanzare)
values ('Online', 'Digital'), ('Magazin', 'Retail'), ('Distribuitori', 'En gros');

with m as (select date_trunc('month', current_date)::date as zi1)
insert into doc (data_doc, tip_doc, nr_doc, emitent, partener, reprezentind, moneda, curs, conts_doc, conta_doc,
                 conts_doc_tva, conta_doc_tva, jurnal, da_nu_contare, com_int, loc, gr_chelt_ven_postc,
                 eu_punct_lucru, data_emitere, data_listare, da_nu_emis_calculator)
select m.zi1 + x.zi, x.tip_doc, x.nr_doc, 'YRK', x.partener, x.reprezentind, 'Lei', 1, x.conts, x.conta,
       x.conts_tva, x.conta_tva, x.jurnal, true, x.com_int, x.loc, x.gr, 'Sediu Bucuresti', m.zi1 + x.zi, null,
       x.tip_doc = 'FactCI'
  from m,
       (values (0, 'FactFI', 'CTR-ERR1', 'BETA IMPORT SRL', 'Materiale fara cont', '401', '401', '4426', '4426', 'JC',
                null, null, null),
               (1, 'FactFI', 'CTR-0002', 'DELTA CONSTRUCT SRL', 'Servicii amenajare depozit', '401', '401', '4426',
                '4426', 'JC', 'INV-DEPOZIT', 'DEPOZIT', 'Cheltuieli indirecte'))
           as x(zi, tip_doc, nr_doc, partener, reprezentind, conts, conta, conts_tva, conta_tva, jurnal, com_int, loc, gr);

with m as (select date_trunc('month', current_date)::date as zi1)
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit, com_int, loc, gr_chelt_ven_postc, nr_obiect, canal_vanzare, tara_vanzare)
select m.zi1 + x.zi, x.tip_doc, x.nr_doc, x.scv, x.articol, 'BUC', x.cant, x.pret, 19, x.conts, x.conta, x.cv, x.av,
       x.com_int, x.loc, x.gr, x.obiect, x.canal, x.tara
  from m,
       (values (0, 'FactFI', 'CTR-ERR1', 1, 'Materiale consumabile', 10, 12.5, null, null, null, null, null, null,
                null, null, null, null),
               (0, 'FactFI', 'CTR-ERR1', 2, 'Materiale consumabile', 4, 20, '602', '602.99', null, null, null, null,
                null, null, null, null),
               (1, 'FactFI', 'CTR-0002', 1, 'Servicii amenajare', 1, 2500, '628', '628.01', null, null, 'INV-DEPOZIT',
                'DEPOZIT', 'Cheltuieli indirecte', 'B-101-ZRV', null, null))
           as x(zi, tip_doc, nr_doc, scv, articol, cant, pret, conts, conta, cv, av, com_int, loc, gr, obiect, canal,
                tara);

-- A protocol expense posted by hand on the services invoice: one value on
-- both sides, in Lei.
insert into doc_contare (data_doc, tip_doc, nr_doc, scv, explicatie, jurnal, conts_db, conta_db, moneda_db,
                         valoare_db, curs_db, conts_cr, conta_cr, moneda_cr, valoare_cr, curs_cr, valoare_lei,
                         aplicatie, loc, gr_chelt_ven_postc, com_int)
select date_trunc('month', current_date)::date + 1, 'FactFI', 'CTR-0002', 2, 'Protocol receptie lucrare', 'JC',
       '623', '623', 'Lei', 150, 1, '401', '401', 'Lei', 150, 1, 150, 'Furnizori', 'ADMINISTRATIV', 'Protocol',
       'CHELT-GENERALE';

-- The depreciation of the van split between the warehouse and the
-- administration, the forklift charged to the warehouse order.
insert into mif_postc (nr_inv, data_aplicare, loc, gr_chelt_ven_postc, com_int, proc_cota_amortizare)
values (1001, date '2024-01-01', 'DEPOZIT', 'Cheltuieli indirecte', 'CHELT-GENERALE', 12),
       (1001, date '2024-01-01', 'ADMINISTRATIV', 'Cheltuieli indirecte', 'CHELT-GENERALE', 8),
       (1002, date '2024-05-01', 'DEPOZIT', 'Cheltuieli directe', 'INV-DEPOZIT', 20);

insert into depozit_bancar_fond (fond, banca, conts, conta)
values ('Fond rezerva', 'Banca Transilvania', '5121', '5121.01');
insert into depozit_bancar (id_depozit, fond, moneda, suma, proc_dobanda, data_constituire, data_scadenta)
values (1, 'Fond rezerva', 'Lei', 50000, 5.5, date_trunc('month', current_date)::date - 45,
        (date_trunc('month', current_date) + interval '2 months')::date),
       (2, 'Fond rezerva', 'CHF', 8000, 1.25, date_trunc('month', current_date)::date - 60,
        (date_trunc('month', current_date) + interval '1 month - 1 day')::date);

-- Installation data of the personalised posting: which customers' fiscal
-- codes select which procedure. This company's own code selects none.
insert into contare_personalizata (ordine, cod_cci, procedura, mesaj_rezultat, buton_vizibil)
values (1, 'RO10000008', 'o_dodavevura_update_conturi', false, true),
       (1, 'RO10000016', 'o_dodavevura_update_conturi', false, true),
       (1, 'RO10000024', 'o_dodavevura_update_conturi', false, true),
       (2, 'RO10000032', 'o_varir_adadi_update_conturi', false, true),
       (3, 'RO10000040', 'o_dedo_darir_avireru_update_conturi', false, true),
       (4, 'RO10000059', 'o_vavaro_update_conturi', false, true),
       (5, 'RO10000067', 'o_vazu_update_conturi', false, true),
       (6, 'RO10000075', 'o_virez_izura_update_conturi', true, true),
       (7, 'RO10000083', 'o_dizevaruved_update_conturi', true, true),
       (8, 'RO10000091', 'o_abc_update_conturi', true, true),
       (9, 'RO10000105', 'o_depozitar_update_conturi', true, true),
       (9, '10000105', 'o_depozitar_update_conturi', true, true),
       (10, 'RO10000113', 'o_contab_contare_implicita_rovor', true, true),
       (10, '10000113', 'o_contab_contare_implicita_rovor', true, false);

insert into contare_personalizata_regula (procedura, tip_doc, conts, conta)
select p.procedura, 'FactFI', '602', '602.01'
  from (select distinct procedura from contare_personalizata) p;
