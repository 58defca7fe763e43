-- Management database: demo data.

set client_min_messages = warning;

-- The demo company's database lives on the same server as this one, at the
-- address the database is built through (127.0.0.1 over a local socket) and
-- on the server's own port.
insert into firma (firma, baza_date, server, port)
values ('ZARIVO COMERT SRL', 'yrk1', coalesce(host(inet_server_addr()), '127.0.0.1'), current_setting('port')::integer);
