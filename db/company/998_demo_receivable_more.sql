-- Demo: the catalogue rows of the customers' margin lists in a reporting
-- currency (the other small customer lists have theirs already).

set client_min_messages = warning;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('CLAdaosGrProdusMon', 'Adaos pe grupe de produse si articole in moneda de raportare', 'Clienti', 'Vanzari',
        'Adaos', false),
       ('CLAdaosGrupeCMon', 'Adaos pe grupe de produse in moneda de raportare', 'Clienti', 'Vanzari', 'Adaos', false)
on conflict do nothing;
