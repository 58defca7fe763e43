-- Company database: demo data of the importers.
-- Which partner each travel wholesaler's statements are booked on. TRAVCO
-- has no row: its statements cannot be generated until one is set.

set client_min_messages = warning;

insert into furnizori_import_facturi (cod_furnizor, furnizor)
values ('GTA', 'EUROTECH GMBH'),
       ('HOTELBEDS', 'AUSTRIA PAPIER AG'),
       ('HOTELSPRO', 'BETA IMPORT SRL');
