-- Demo of the Intrastat detail: the receipt of this month's Spanish invoice,
-- its line made from the invoice's line, and part of the transport line of
-- the American invoice spread over it.

set client_min_messages = warning;

insert into doc (data_doc, tip_doc, nr_doc, emitent, operator, partener, eu_punct_lucru, magazie_dest, moneda, curs,
                 data_crono)
values (date_trunc('month', current_date)::date, 'NIR', 'NIR-AT2', 'YRK', 'YRK', 'HOTELBEDS SL', 'Sediu Bucuresti',
        'M01', 'Lei', 1, current_date + time '10:00');
insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva, data_doc_initial,
                     tip_doc_initial, nr_doc_initial, scv_initial)
values (date_trunc('month', current_date)::date, 'NIR', 'NIR-AT2', 1, 'Laptop Nordica 15', 'BUC', 44, 12.425, 0,
        date_trunc('month', current_date)::date, 'FactFE', 'AT-5502', 1);
insert into doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
values (date_trunc('month', current_date)::date, 'NIR', 'NIR-AT2', date_trunc('month', current_date)::date, 'FactFE',
        'AT-5502');
insert into nir_poz_alte_chelt (data_doc, tip_doc, nr_doc, scv, data_doc_chelt, tip_doc_chelt, nr_doc_chelt, scv_chelt,
                                val_lei)
values (date_trunc('month', current_date)::date, 'NIR', 'NIR-AT2', 1, current_date - 12, 'FactFE', 'PT-77801', 2,
        100);
