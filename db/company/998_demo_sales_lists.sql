-- Demo of the sales lists: invoices of 2006 and 2014 on both work points,
-- printed and collected, so that only the sales journal's periods see them.
--   2006-11: two invoices at 19% (the journal before 2007);
--   2014-03: an invoice at 24%, one at 24% and 9%, an external invoice in
--            EUR with its lei twin (exempt);
--   2014-04: an internal invoice not yet printed;
--   2014-05: an external invoice without its lei twin.
-- Every internal invoice is collected in full in its month.

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 val_mon, val_mon_tva, val_mon_marfa, data_emitere, data_scadenta, conts_doc, conta_doc, jurnal,
                 da_nu_contare, da_nu_emis_calculator, data_listare, tip_doc_fel, data_doc_baza, tip_doc_baza,
                 nr_doc_baza, obs_txt, data_crono)
values (date '2006-11-10', 'FactCI', 'JV-06001', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01',
        'Lei', 1, 119, 19, 100, date '2006-11-10', date '2006-12-10', '4111', '4111', 'JV', true, true,
        timestamp '2006-11-10 10:00', null, null, null, null, 'Jurnal 2006', timestamp '2006-11-10 09:00'),
       (date '2006-11-20', 'FactCI', 'JV-06002', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Punct Lucru Ploiesti', 'M02',
        'Lei', 1, 238, 38, 200, date '2006-11-20', date '2006-12-20', '4111', '4111', 'JV', true, true,
        timestamp '2006-11-20 10:00', null, null, null, null, 'Jurnal 2006', timestamp '2006-11-20 09:00'),
       (date '2014-03-05', 'FactCI', 'JV-14001', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01',
        'Lei', 1, 1240, 240, 1000, date '2014-03-05', date '2014-04-05', '4111', '4111', 'JV', true, true,
        timestamp '2014-03-05 10:00', null, null, null, null, 'Jurnal 2014', timestamp '2014-03-05 09:00'),
       (date '2014-03-12', 'FactCI', 'JV-14002', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Punct Lucru Ploiesti', 'M02',
        'Lei', 1, 838, 138, 700, date '2014-03-12', date '2014-04-12', '4111', '4111', 'JV', true, true,
        timestamp '2014-03-12 10:00', null, null, null, null, 'Jurnal 2014', timestamp '2014-03-12 09:00'),
       (date '2014-03-20', 'FactCE', 'JV-14E01', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'M01',
        'EUR', 4.5, 100, 0, 100, date '2014-03-20', date '2014-04-20', '4111', '4111', 'JV', true, true,
        timestamp '2014-03-20 10:00', null, null, null, null, 'Jurnal 2014', timestamp '2014-03-20 09:00'),
       (date '2014-03-20', 'FactCI', 'JV-14003', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'M01',
        'Lei', 1, 450, 0, 450, date '2014-03-20', date '2014-04-20', '4111', '4111', 'JV', true, true,
        timestamp '2014-03-20 10:05', null, date '2014-03-20', 'FactCE', 'JV-14E01', 'Jurnal 2014',
        timestamp '2014-03-20 09:05'),
       (date '2014-04-08', 'FactCI', 'JV-14004', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01',
        'Lei', 1, 124, 24, 100, date '2014-04-08', date '2014-05-08', '4111', '4111', 'JV', true, true,
        null, null, null, null, null, 'Jurnal 2014, nelistata', timestamp '2014-04-08 09:00'),
       (date '2014-05-14', 'FactCE', 'JV-14E02', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'M01',
        'EUR', 4.4, 50, 0, 50, date '2014-05-14', date '2014-06-14', '4111', '4111', 'JV', true, true,
        timestamp '2014-05-14 10:00', null, null, null, null, 'Jurnal 2014, fara factura in lei',
        timestamp '2014-05-14 09:00'),
       (date '2006-11-30', 'OP_INC', 'JV-06P01', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', null,
        'Lei', 1, 357, null, null, null, null, '5121', '5121', 'JB', true, false, null, null, null, null, null,
        'Incasari jurnal', timestamp '2006-11-30 11:00'),
       (date '2014-03-31', 'OP_INC', 'JV-14P01', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', null,
        'Lei', 1, 2528, null, null, null, null, '5121', '5121', 'JB', true, false, null, null, null, null, null,
        'Incasari jurnal', timestamp '2014-03-31 11:00'),
       (date '2014-04-30', 'OP_INC', 'JV-14P02', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', null,
        'Lei', 1, 124, null, null, null, null, '5121', '5121', 'JB', true, false, null, null, null, null, null,
        'Incasari jurnal', timestamp '2014-04-30 11:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit, magazie)
values (date '2006-11-10', 'FactCI', 'JV-06001', 1, 'Mouse Nordica fara fir', 'BUC', 2, 50, 19,
        '707', '707', '707', '707', 'M01'),
       (date '2006-11-20', 'FactCI', 'JV-06002', 1, 'Mouse Nordica fara fir', 'BUC', 4, 50, 19,
        '707', '707', '707', '707', 'M02'),
       (date '2014-03-05', 'FactCI', 'JV-14001', 1, 'Mouse Nordica fara fir', 'BUC', 10, 100, 24,
        '707', '707', '707', '707', 'M01'),
       (date '2014-03-12', 'FactCI', 'JV-14002', 1, 'Mouse Nordica fara fir', 'BUC', 5, 100, 24,
        '707', '707', '707', '707', 'M02'),
       (date '2014-03-12', 'FactCI', 'JV-14002', 2, 'Mouse Nordica fara fir', 'BUC', 2, 100, 9,
        '707', '707', '707', '707', 'M02'),
       (date '2014-03-20', 'FactCE', 'JV-14E01', 1, 'Mouse Nordica fara fir', 'BUC', 4.5, 22.2222, 0,
        '707', '707', '707', '707', 'M01'),
       (date '2014-03-20', 'FactCI', 'JV-14003', 1, 'Mouse Nordica fara fir', 'BUC', 4.5, 100, 0,
        '707', '707', '707', '707', 'M01'),
       (date '2014-04-08', 'FactCI', 'JV-14004', 1, 'Mouse Nordica fara fir', 'BUC', 1, 100, 24,
        '707', '707', '707', '707', 'M01'),
       (date '2014-05-14', 'FactCE', 'JV-14E02', 1, 'Mouse Nordica fara fir', 'BUC', 1, 50, 0,
        '707', '707', '707', '707', 'M01');

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2006-11-30', 'OP_INC', 'JV-06P01', date '2006-11-10', 'FactCI', 'JV-06001', 119, 119,
        date '2006-11-30', false),
       (date '2006-11-30', 'OP_INC', 'JV-06P01', date '2006-11-20', 'FactCI', 'JV-06002', 238, 238,
        date '2006-11-30', false),
       (date '2014-03-31', 'OP_INC', 'JV-14P01', date '2014-03-05', 'FactCI', 'JV-14001', 1240, 1240,
        date '2014-03-31', false),
       (date '2014-03-31', 'OP_INC', 'JV-14P01', date '2014-03-12', 'FactCI', 'JV-14002', 838, 838,
        date '2014-03-31', false),
       (date '2014-03-31', 'OP_INC', 'JV-14P01', date '2014-03-20', 'FactCI', 'JV-14003', 450, 450,
        date '2014-03-31', false),
       (date '2014-04-30', 'OP_INC', 'JV-14P02', date '2014-04-08', 'FactCI', 'JV-14004', 124, 124,
        date '2014-04-30', false);

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('CLJurnVData', 'Jurnal de vanzari pe data', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnVNrDoc11R2', 'Jurnal de vanzari pe numar document', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnVDataLoc', 'Jurnal de vanzari pe puncte de lucru si data', 'Clienti', 'Jurnale', 'Jurnal vanzari',
        false),
       ('CLJurnVNrDoc11R2Loc', 'Jurnal de vanzari pe puncte de lucru si numar', 'Clienti', 'Jurnale',
        'Jurnal vanzari', false),
       ('CLJurnVMag', 'Jurnal de vanzari pe magazii', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnVMag11R10', 'Jurnal de vanzari pe magazii (export)', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnVTurism', 'Jurnal de vanzari turism', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnVConsignatie', 'Jurnal de vanzari consignatie', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnVTVALaIncasare', 'Jurnal de vanzari cu TVA la incasare', 'Clienti', 'Jurnale', 'Jurnal vanzari',
        false),
       ('CLJurnVClient', 'Jurnal de vanzari pe clienti', 'Clienti', 'Jurnale', 'Jurnal vanzari', false),
       ('CLJurnV2007_Holding', 'Jurnal de vanzari consolidat (grup)', 'Clienti', 'Jurnale', 'Jurnal vanzari', false)
on conflict do nothing;

-- Issued documents, 2014-06: a delivery note invoiced, one not yet, one
-- issued without an invoice (samples), a subcontracting invoice with goods
-- and work; the invoices collected in full. The philatelic prices of 2014
-- change on 15 June.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, magazie_dest,
                 loc, moneda, curs, val_mon, val_mon_tva, val_mon_marfa, conts_doc, conta_doc, jurnal, da_nu_contare,
                 data_listare, tip_doc_fel, obs_txt, data_crono)
values (date '2014-06-05', 'AVZ_C', 'AV-14001', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', 'M02',
        'DEPOZIT', 'Lei', 1, 372, 72, 300, null, null, 'JV', true, timestamp '2014-06-05 10:00', null,
        'Aviz facturat', timestamp '2014-06-05 09:00'),
       (date '2014-06-06', 'FactCI', 'JV-14010', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', null,
        'DEPOZIT', 'Lei', 1, 372, 72, 300, '4111', '4111', 'JV', true, timestamp '2014-06-06 10:00', null,
        'Factura din aviz', timestamp '2014-06-06 09:00'),
       (date '2014-06-12', 'AVZ_C', 'AV-14002', 'YRK', 'YRK', 'GAMMA RETAIL SRL', 'Punct Lucru Ploiesti', 'M02', 'M01',
        'MAGAZIN PH', 'Lei', 1, 248, 48, 200, null, null, 'JV', true, timestamp '2014-06-12 10:00', null,
        'Aviz nefacturat', timestamp '2014-06-12 09:00'),
       (date '2014-06-20', 'AVZ_C', 'AV-14003', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', 'M01', null,
        'DEPOZIT', 'Lei', 1, 62, 12, 50, null, null, 'JV', true, timestamp '2014-06-20 10:00',
        'Fara factura', 'Aviz fara factura', timestamp '2014-06-20 09:00'),
       (date '2014-06-25', 'FactCI', 'JV-14011', 'YRK', 'YRK', 'BETA IMPORT SRL', 'Sediu Bucuresti', 'M01', null,
        'GENERAL', 'Lei', 1, 620, 120, 100, '4111', '4111.01', 'JV', true, timestamp '2014-06-25 10:00',
        'Subcontractare', 'Subcontractare', timestamp '2014-06-25 09:00'),
       (date '2014-06-30', 'OP_INC', 'JV-14P03', 'YRK', 'YRK', 'ALFA DISTRIBUTIE SRL', 'Sediu Bucuresti', null, null,
        null, 'Lei', 1, 992, null, null, '5121', '5121', 'JB', true, null, null, 'Incasari jurnal',
        timestamp '2014-06-30 11:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta, conts_venit,
                     conta_venit, magazie)
values (date '2014-06-05', 'AVZ_C', 'AV-14001', 1, 'Mouse Nordica fara fir', 'BUC', 3, 100, 24, '707', '707', '707',
        '707', 'M01'),
       (date '2014-06-06', 'FactCI', 'JV-14010', 1, 'Mouse Nordica fara fir', 'BUC', 3, 100, 24, '707', '707', '707',
        '707', 'M01'),
       (date '2014-06-12', 'AVZ_C', 'AV-14002', 1, 'Mouse Nordica fara fir', 'BUC', 2, 100, 24, '707', '707', '707',
        '707', 'M02'),
       (date '2014-06-20', 'AVZ_C', 'AV-14003', 1, 'Mouse Nordica fara fir', 'BUC', 1, 50, 24, '707', '707', '707',
        '707', 'M01'),
       (date '2014-06-25', 'FactCI', 'JV-14011', 1, 'Mouse Nordica fara fir', 'BUC', 1, 100, 24, '707', '707', '707',
        '707', 'M01'),
       (date '2014-06-25', 'FactCI', 'JV-14011', 2, 'Consultanta fiscala', 'BUC', 1, 400, 24, '704', '704', '704',
        '704.01', 'M01');

insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (date '2014-06-06', 'FactCI', 'JV-14010', date '2014-06-05', 'AVZ_C', 'AV-14001');

-- A customer delivery note posts the goods delivered and not yet invoiced:
-- its value on 418 against the revenue and the VAT not yet due (4428), as
-- the supplier's note posts to 408 and 4428; the invoice made from it
-- (doc_creare) credits 418 back and moves the VAT to 4427. The notes carry
-- their type's accounts, as the default posting fills them.
insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('418', '418', 'Lei', 'Clienti - facturi de intocmit', false)
on conflict (conts, conta) do nothing;
insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
values ('418', 'Clienti - facturi de intocmit', 'Activ', 'D', 'Financiar')
on conflict (conts) do nothing;
insert into regula_contare (tip_doc, moneda, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva)
values ('AVZ_C', 'Lei', '418', '418', '4428', '4428')
on conflict do nothing;
update doc set conts_doc = '418', conta_doc = '418', conts_doc_tva = '4428', conta_doc_tva = '4428'
 where tip_doc = 'AVZ_C' and nr_doc in ('AV-14001', 'AV-14002', 'AV-14003');

insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare, da_nu_garantie)
values (date '2014-06-30', 'OP_INC', 'JV-14P03', date '2014-06-06', 'FactCI', 'JV-14010', 372, 372,
        date '2014-06-30', false),
       (date '2014-06-30', 'OP_INC', 'JV-14P03', date '2014-06-25', 'FactCI', 'JV-14011', 620, 620,
        date '2014-06-30', false);

insert into rf_preturi_filatelice (articol, an_filatelic, pret_amanunt_an_filatelic, data_aplicare_pret,
                                   pret_amanunt_nou)
values ('Mouse Nordica fara fir', '2014', 150, date '2014-06-15', 180);

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued, r_java_service)
select c, 'Documente emise: ' || c, 'Clienti', 'Documente emise', 'Emise', false,
       case when c = 'Notificare Dobanda DC' then 'rCLNotificareDobanda' end
  from unnest(array['CLFEmIncas', 'CLFEmGrcCliD7R7', 'CLFEmGrfCliC', 'CLFEmDJMCDD7R2', 'CLFEmContCliD11R12',
                    'CLFEmCliD11R11', 'CLFEmCliC', 'CLFEmGrfCliD7R8', 'CLFEmComandaGrcCR7', 'CLFEmMAnLunaGrfR3',
                    'CLFEmSubc', 'CLFEmSubcC', 'CLAdaosGestD', 'CLAdaosProdusDDen', 'CLAdaosProdusC', 'CLAdaosClientC',
                    'CLAdaosGrProdusC', 'CLAdaosGrPartGrProdC', 'CLAdaosGrCumPrC', 'CLImpAdComGD28R10',
                    'CLImpfAdComD28R9', 'CLImpAdComC28R11', 'CLSahMonContCliD7R3', 'CLSahMonContC7R4',
                    'CLSahMonContTVA', 'CLSahContC7R5', 'CLAvExpClientProdusD', 'CLAvExpClientProdusC',
                    'CLAvExpMagCost', 'CLAvExpPctLucruCli', 'CLAvExpPctLucruCliD', 'CLAvExpProdusClientD',
                    'CLAvExpProdusClientC', 'CLAvExpCritProdusC', 'CLAvExp', 'AvFaraFacturare', 'CLAvExpNefacturate',
                    'Notificare Dobanda DC']) c
on conflict do nothing;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
select c, 'Vanzari: ' || c, 'Clienti', 'Vanzari', 'Vanzari', false
  from unnest(array['CLVanzSubventii', 'CLVanzProdC25R3', 'CLVanzCliProdD25R9', 'CLVanzCliC25R8',
                    'CLVanzCliProdD25R10', 'CLVanzProdCliD', 'CLVanzCsGpD25R16', 'CLVanzCsProdC25R12',
                    'CLVanzCsCliC25R13', 'CLVanzCsCliProd', 'CLVanzCsProdD25R11', 'CLVanzCsProdD25R14',
                    'CLVanzGrcC25R14', 'CLVanzGrcCli24R12', 'CLVanzPJMijTRCD24R8', 'CLVanzProodGrcD25R1',
                    'CLVanzJudLocCliC', 'CLVanzGrpC25R7', 'CLVanzFurnPretAC30R3', 'CLVanzCsCodD',
                    'CLVanzTopCliC30R5', 'CLVanzTopProd30R9', 'CLVanzTopMagC30R8', 'CLVanzTopFurnAdC30R7',
                    'CLVanzTopFurnC30R6', 'CLVanzRabat', 'CLVanzRabatC']) c
on conflict do nothing;
