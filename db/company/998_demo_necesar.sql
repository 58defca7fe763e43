-- Demo: procurement needs. The run for January 2027 analysed on December
-- 2026, with its lines reviewed and a supplier chosen for each; no order was
-- generated from it yet.

insert into nec_aprov_statistic_m (data_incep_crt, data_sf_crt, data_incep_analiza, data_sf_analiza, emitent, obs)
values (date '2027-01-01', date '2027-01-31', date '2026-12-01', date '2026-12-31', 'YRK', null);

insert into nec_aprov_statistic (data_incep_crt, data_sf_crt, eu_punct_lucru, articol, nec_aprov_aprobat,
                                 nec_aprov_propus, cant_comandata, stoc_crt, cant_statistica, furnizor, stoc_crt_pl,
                                 stoc_crt_sediu, pret_intrare, data_intrare, cant_stoc_recomandat)
values (date '2027-01-01', date '2027-01-31', 'Sediu Bucuresti', 'Cafea boabe Zarivo 1kg', 40, 45, 0, 10, 55,
        'ALFA DISTRIBUTIE SRL', 10, 0, 60, date '2025-03-01', 200),
       (date '2027-01-01', date '2027-01-31', 'Sediu Bucuresti', 'Apa minerala Montebrun 0.5L', 400, 400, 0, 80, 480,
        'ALFA DISTRIBUTIE SRL', 80, 0, 2.1, date '2025-03-01', 400),
       (date '2027-01-01', date '2027-01-31', 'Punct Lucru Ploiesti', 'Ceai d''Orient 50g', 60, 60, 0, 0, 60,
        'BETA IMPORT SRL', 0, 0, 6.4, date '2025-03-01', null);
