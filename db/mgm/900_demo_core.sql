-- Management database: demo data.

set client_min_messages = warning;

insert into firma (firma, baza_date, server, port)
values ('ZARIVO COMERT SRL', 'yrk1', '127.0.0.1', 54329);
