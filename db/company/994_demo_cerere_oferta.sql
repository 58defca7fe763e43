-- Demo: the procurement of the latest internal order. Two requests of the
-- same water and one of coffee nobody offered; two offers for the water and
-- one for a tea nobody asked for; one message.

insert into aproviz_cerere (com_int, scv, articol, data_cerere_aproviz, calitate, stas_norma, obs, cant_necesara)
values ('TUR-ANTALYA-09', 1, 'Apa minerala Montebrun 0.5L', date '2025-08-01', 'Standard', 'SR 1342', 'Pentru autocar',
        240),
       ('TUR-ANTALYA-09', 2, 'Apa minerala Montebrun 0.5L', date '2025-08-05', 'Standard', 'SR 1342', 'Pentru hotel',
        120),
       ('TUR-ANTALYA-09', 3, 'Cafea boabe Zarivo 1kg', date '2025-08-05', 'Premium', null, null, 10);

insert into aproviz_oferta (com_int, furnizor, articol, data_oferta_aproviz, cant_oferta, pret_oferta,
                            conditii_financiare, conditii_comerciale, cant_acceptata, calitate, stas_norma)
values ('TUR-ANTALYA-09', 'ALFA DISTRIBUTIE SRL', 'Apa minerala Montebrun 0.5L', date '2025-08-07', 400, 2.10,
        'Plata la 30 de zile', 'Livrare franco depozit', 360, 'Standard', 'SR 1342'),
       ('TUR-ANTALYA-09', 'BETA IMPORT SRL', 'Apa minerala Montebrun 0.5L', date '2025-08-08', 360, 2.25,
        'Plata in avans', 'Livrare in 3 zile', null, 'Standard', 'SR 1342'),
       ('TUR-ANTALYA-09', 'ALFA DISTRIBUTIE SRL', 'Ceai d''Orient 50g', date '2025-08-08', 50, 6.40,
        'Plata la 30 de zile', null, null, null, null);

insert into aproviz_msg (data_msg, de_la_cine, catre_cine, msg_aproviz, com_int)
values (timestamp '2025-08-06 09:30', 'YRK', 'OPERATOR2', 'Cereti oferte pentru apa pana vineri.', 'TUR-ANTALYA-09');
