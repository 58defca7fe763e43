-- Management database: demo data of the group. Both company databases of the
-- local server belong to one holding.

set client_min_messages = warning;

insert into schema_name (schema_name, firma, grup, holding_name, ip_adr, ip_adr_interna)
values ('yrk1', 'ZARIVO COMERT SRL', 'ZARIVO', 'GRUP ZARIVO', '', '127.0.0.1'),
       ('yrk2', 'VORANO LOGISTIC SRL', 'ZARIVO', 'GRUP ZARIVO', '', '127.0.0.1');
