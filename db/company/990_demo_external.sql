-- Company database: demo external supplier invoices and a customs import
-- declaration. A German supplier invoices goods and a consultancy service in
-- euro, an American one goods in dollars; the dollar invoice's goods were
-- declared at the customs office, which charged a duty and the import VAT.
-- Dates run back from the day the database is built.

set client_min_messages = warning;

insert into partener (partener, cod_cci, atribut_fiscal, da_nu_furnizor, da_nu_client, da_nu_persoana_juridica,
                      da_nu_platitor_tva, da_nu_benef_taxe, tara, localit, adresa, moneda_default,
                      nr_zile_scadenta_default, politica_pret, discontinued, data_ins)
values ('PACIFIC TRADING INC', '94-1234567', null, true, false, true, false, false, 'USA', 'San Francisco',
        '500 Market Street', 'USD', 60, null, false, date '2024-06-01'),
       ('BIROUL VAMAL CONSTANTA', '4266456', null, false, false, true, false, true, 'ROU', 'Constanta',
        'Incinta Port Constanta', 'Lei', null, null, false, date '2024-06-01')
on conflict (partener) do nothing;

insert into part_mon_conta (partener, moneda, conts_client, conta_client, conts_furn, conta_furn, conts_avzf, conta_avzf)
values ('PACIFIC TRADING INC', 'USD', null, null, '401', '401.USD', null, null)
on conflict do nothing;

-- Dollar rates of the days the demo documents use.
insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
select current_date - d, 'USD', 4.58, 4.58, 4.63, 4.58
  from unnest(array[5, 12, 25, 40]) d
on conflict do nothing;
insert into curs (data_curs, moneda, curs_bnr, curs_contabil, curs_vinzare, curs_vama)
select current_date - d, 'EUR', 4.97, 4.97, 5.02, 4.97
  from unnest(array[5, 12, 25, 40]) d
on conflict do nothing;

insert into doc (data_doc, tip_doc, nr_doc, tip_doc_fel, emitent, operator, partener, eu_punct_lucru, magazie_sursa,
                 moneda, curs, data_emitere, data_scadenta, data_incarcare, data_crono, da_nu_contare, da_nu_jurnal_tva,
                 conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, conts_gar, conta_gar, conts_gar_tva, conta_gar_tva,
                 jurnal, obs_txt)
values (current_date - 40, 'FactFE', 'DE-2024-118', null, 'YRK', 'YRK', 'EUROTECH GMBH', 'Sediu Bucuresti', 'M01',
        'EUR', (select curs_bnr from curs where data_curs = current_date - 40 and moneda = 'EUR'),
        current_date - 40, current_date - 10, current_date - 42, current_date - 40 + time '10:00', true, true,
        '401', '401.EUR', '4426', '4426', '401', '401.EUR', '4426', '4426', 'JC', 'Laptopuri, livrare intracomunitara'),
       (current_date - 25, 'FactFE', 'DE-2024-131', null, 'YRK', 'YRK', 'EUROTECH GMBH', 'Sediu Bucuresti', 'M01',
        'EUR', (select curs_bnr from curs where data_curs = current_date - 25 and moneda = 'EUR'),
        current_date - 25, current_date + 5, null, current_date - 25 + time '11:00', true, true,
        '401', '401.EUR', '4426', '4426', '401', '401.EUR', '4426', '4426', 'JC', 'Consultanta, servicii din UE'),
       (current_date - 12, 'FactFE', 'PT-77801', null, 'YRK', 'YRK', 'PACIFIC TRADING INC', 'Sediu Bucuresti', 'M01',
        'USD', (select curs_bnr from curs where data_curs = current_date - 12 and moneda = 'USD'),
        current_date - 12, current_date + 48, current_date - 30, current_date - 12 + time '09:30', true, true,
        '401', '401.USD', '4426', '4426', '401', '401.USD', '4426', '4426', 'JC', 'Monitoare, import din SUA');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, greutate_neta,
                     proc_taxa_vamala, tara_vanzare, conts, conta, da_nu_repartizabil_marfa, da_nu_nevoi_firma)
values (current_date - 40, 'FactFE', 'DE-2024-118', 1, 'Laptop Nordica 15', 'BUC', 4, 500, 0, 1.8, 0, 'DEU',
        '371', '371.01', false, true),
       (current_date - 40, 'FactFE', 'DE-2024-118', 2, 'Mouse Nordica fara fir', 'BUC', 10, 8.5, 0, 0.1, null, 'DEU',
        '371', '371.01', false, true),
       (current_date - 25, 'FactFE', 'DE-2024-131', 1, 'Consultanta fiscala', 'ORE', 6, 90, 0, 1, null, 'DEU',
        '628', '628.01', false, true),
       (current_date - 12, 'FactFE', 'PT-77801', 1, 'Monitor Nordica 24', 'BUC', 20, 100, 0, 3.2, 0, 'USA',
        '371', '371.01', false, true),
       (current_date - 12, 'FactFE', 'PT-77801', 2, 'Transport marfa intern', 'ORE', 1, 150, 0, 1, null, 'USA',
        '628', '628.01', true, true);

-- The declaration of the dollar invoice's goods: base 2150 USD at 4.58.
insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_sursa, moneda, curs,
                 data_emitere, data_scadenta, data_crono, da_nu_contare, da_nu_jurnal_tva,
                 val_baza_impozitare_dvi, proc_comis_vamal, conts_doc, conta_doc, conts_doc_tva, conta_doc_tva, jurnal,
                 da_nu_repartiz_transp_greutate, obs_txt)
values (current_date - 5, 'DVI', '10RO-CT-4471', 'YRK', 'YRK', 'BIROUL VAMAL CONSTANTA', 'Sediu Bucuresti', 'M01',
        'Lei', 1, current_date - 5, current_date - 5, current_date - 5 + time '14:00', true, true,
        9847, 0, '446', '446.03', '4426', '4426', 'JC', false, 'Monitoare PACIFIC TRADING');

-- The duty's line takes its accounts from the tax, as the tax picker copies
-- them: it debits the goods' cost and credits the declaration's 446.03.
insert into dvi_chelt (data_doc, tip_doc, nr_doc, imp_taxa, valoare, conts, conta)
select current_date - 5, 'DVI', '10RO-CT-4471', t.imp_taxa, 984.70, t.conts, t.conta
  from imp_taxa t
 where t.imp_taxa = 'Taxa vamala';
insert into dvi_tva (data_doc, tip_doc, nr_doc, proc_tva, val_baza_impozitare_tva, val_tva, conts, conta)
values (current_date - 5, 'DVI', '10RO-CT-4471', 19, 10831.70, 2058.02, '4426', '4426');

insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (current_date - 5, 'DVI', '10RO-CT-4471', current_date - 12, 'FactFE', 'PT-77801');
update doc set da_nu_dvi = true where data_doc = current_date - 12 and tip_doc = 'FactFE' and nr_doc = 'PT-77801';
