-- Demo: an invoice from the European Union with its self-invoice. EUROTECH
-- GMBH invoices a year's maintenance (a service, 300 EUR at 4.40) on
-- 14.05.2012 and is paid on 24.05.2012; the company issues the
-- self-invoice AF-1201 to itself for it the same day, as the external
-- invoice editor's "Autofacturare" does (o_cl_gen_factci_din_factce): the
-- VAT it owes and deducts, 1,320.00 at the standard 24% = 316.80, posts
-- through the self-invoice alone. JC-1303C (March 2013) stands without a
-- self-invoice and posts its VAT itself.

set client_min_messages = warning;

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, da_nu_tva_la_incasare, da_nu_ue,
                 da_nu_jurnal_tva, conts_doc, conta_doc, jurnal, emitent, operator, data_emitere, data_scadenta,
                 data_crono, val_mon_marfa, val_mon_tva, val_mon)
values (date '2012-05-14', 'FactFI', 'JC-1205E', 'EUROTECH GMBH', 'Sediu Bucuresti', 'EUR', 4.40, false, true, true,
        '401', '401', 'JC', 'YRK', 'YRK', date '2012-05-14', date '2012-06-13', timestamp '2012-05-14 10:00',
        300, 0, 300);
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, conts, conta)
values (date '2012-05-14', 'FactFI', 'JC-1205E', 1, 'Abonament mentenanta anual', 'BUC', 1, 300, 0, '628', '628');

select o_cl_gen_factci_din_factce(date '2012-05-14', 'FactCI', 'AF-1201', 'YRK', 'YRK', date '2012-05-14', 'FactFI',
                                  'JC-1205E', 'Autofacturare', (select eu from eu limit 1));

insert into doc (data_doc, tip_doc, nr_doc, partener, eu_punct_lucru, moneda, curs, val_mon, conts_doc, conta_doc,
                 jurnal, emitent, operator, data_crono)
values (date '2012-05-24', 'OP_PL', 'OPJ-1205', 'EUROTECH GMBH', 'Sediu Bucuresti', 'EUR', 4.40, 300, '5121', '5121',
        'JB', 'YRK', 'YRK', timestamp '2012-05-24 10:00');
insert into doc_fin (data_doc_fin, tip_doc_fin, nr_doc_fin, data_doc_com, tip_doc_com, nr_doc_com, val_fin, val_com,
                     data_repartizare)
values (date '2012-05-24', 'OP_PL', 'OPJ-1205', date '2012-05-14', 'FactFI', 'JC-1205E', 300, 300, date '2012-05-24');
