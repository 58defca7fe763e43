-- Demo: the customer balance lists in the catalogue of the customers'
-- application, by class: the balances of the documents ("Balanta clienti")
-- and of the advances received ("Avansuri").

set client_min_messages = warning;

insert into raport (raport, den_raport, aplicatie, clasa, grupa, discontinued)
values ('CLBalCCli31R3', 'Balanta clienti centralizat', 'Clienti', 'Balanta clienti', 'Balante clienti', false),
       ('CLBalD31R2', 'Balanta clienti detaliat', 'Clienti', 'Balanta clienti', 'Balante clienti', false),
       ('CLBalSocCli31R4', 'Solduri clienti pe documente', 'Clienti', 'Balanta clienti', 'Balante clienti', false),
       ('CLBalCIncas', 'Balanta clienti cu incasari', 'Clienti', 'Balanta clienti', 'Balante clienti', false),
       ('CLBalGrFactD', 'Balanta clienti pe grupe de documente detaliat', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalGrFactC', 'Balanta clienti pe grupe de documente centralizat', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalDGrup', 'Balanta clienti pe grupe de conversie', 'Clienti', 'Balanta clienti', 'Balante clienti',
        false),
       ('CLBalCCont31R7', 'Balanta clienti pe conturi centralizat', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalDCont31R6', 'Balanta clienti pe conturi detaliat', 'Clienti', 'Balanta clienti', 'Balante clienti',
        false),
       ('CLBalSocCont31R5', 'Balanta clienti pe conturi la nivel de societate', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalCContGrup', 'Balanta clienti pe conturi si grupe centralizat', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalDContGrup', 'Balanta clienti pe conturi si grupe detaliat', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalDContPL', 'Balanta clienti pe conturi si puncte de lucru', 'Clienti', 'Balanta clienti',
        'Balante clienti', false),
       ('CLBalAvansD', 'Balanta avansuri clienti detaliat', 'Clienti', 'Avansuri', 'Balante clienti', false),
       ('CLBalAvansC', 'Balanta avansuri clienti centralizat', 'Clienti', 'Avansuri', 'Balante clienti', false),
       ('CLBalAvansCont', 'Balanta avansuri clienti pe conturi', 'Clienti', 'Avansuri', 'Balante clienti', false),
       ('CLSoldAvansD', 'Sold avansuri clienti la data detaliat', 'Clienti', 'Avansuri', 'Balante clienti', false),
       ('CLSoldAvansC', 'Sold avansuri clienti la data centralizat', 'Clienti', 'Avansuri', 'Balante clienti', false)
on conflict do nothing;
