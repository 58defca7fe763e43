-- Demo: consignment notes. A note in Lei and one in euro in the days before
-- 15.03.2024, each with its lines (the database keeps their totals), and an
-- older note the default search does not reach. No invoice was generated
-- from them yet.

insert into doc (data_doc, tip_doc, nr_doc, partener, moneda, curs, obs_txt, emitent, operator, data_crono)
values (date '2024-02-20', 'CMR', 'CMR-0990', 'DELTA CONSTRUCT SRL', 'Lei', 1, 'Materiale santier Brasov', 'YRK', 'YRK',
        timestamp '2024-02-20 08:00'),
       (date '2024-03-08', 'CMR', 'CMR-1001', 'ALFA DISTRIBUTIE SRL', 'Lei', 1, 'Marfa Bucuresti - Ploiesti', 'YRK',
        'YRK', timestamp '2024-03-08 09:00'),
       (date '2024-03-11', 'CMR', 'CMR-1002', 'BETA IMPORT SRL', 'EUR', 4.9735, 'Import Viena - Ploiesti', 'YRK',
        'YRK', timestamp '2024-03-11 10:00');

insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, um, cant, pret, proc_tva)
values (date '2024-02-20', 'CMR', 'CMR-0990', 1, 'Transport marfa intern', 'ORE', 4, 120, o_cota_tva_standard(date '2024-02-20')),
       (date '2024-03-08', 'CMR', 'CMR-1001', 1, 'Cafea boabe Zarivo 1kg', 'KG', 20, 75, 9),
       (date '2024-03-08', 'CMR', 'CMR-1001', 2, 'Apa minerala Montebrun 0.5L', 'BUC', 120, 2.5, 9),
       (date '2024-03-11', 'CMR', 'CMR-1002', 1, 'Laptop Nordica 15', 'BUC', 3, 610, o_cota_tva_standard(date '2024-03-11')),
       (date '2024-03-11', 'CMR', 'CMR-1002', 2, 'Monitor Nordica 24', 'BUC', 5, 120.5, o_cota_tva_standard(date '2024-03-11'));
