-- Company database: purchases from the other companies of the group, and
-- supplier invoices made from payment orders already sent.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- The accounts an article takes when a generation creates it from another
-- company's master data, and the accounts of the positions it generates.
-- One row.
-- ---------------------------------------------------------------------------
create table regula_contare_articol (
    conts_cump                       varchar(7),
    conta_cump                       varchar(25),
    conts_chelt                      varchar(7),
    conta_chelt                      varchar(25),
    conts_venit                      varchar(7),
    conta_venit                      varchar(25)
);
create unique index regula_contare_articol_un on regula_contare_articol ((true));
insert into regula_contare_articol (conts_cump, conta_cump, conts_chelt, conta_chelt, conts_venit, conta_venit)
values ('371', '371', '607', '607', '707', '707');

-- The sales documents of the group companies that purchases are made from.
insert into tip_doc (tip_doc, clasa, grupa, denumire_doc, urm_plata, urm_incasare, da_nu_contare, aplicatie)
values ('FactCI', 'Comercial', 'Clienti', 'Factura client intern', false, true, true, 'Clienti'),
       ('AVZ_C', 'Comercial', 'Clienti', 'Aviz client', false, false, true, 'Clienti'),
       ('Cmd_C', 'Comercial', 'Comenzi', 'Comanda client', false, false, false, 'Clienti')
on conflict (tip_doc) do nothing;

-- ---------------------------------------------------------------------------
-- Card payments to the airline, one row per payment, completed by hand with
-- the airline's invoice; the invoice generated from a row is recorded in it,
-- so that a row makes its invoice once.
-- ---------------------------------------------------------------------------
create table import_wizz (
    nr_factura                       varchar(15),
    data_factura                     date,
    val_fact                         double precision,
    val_tva_fact                     double precision,
    moneda_fact                      varchar(3),
    pnr                              varchar(20),
    -- the payment (read only)
    moneda_op                        varchar(3),
    data_op                          date,
    val_op                           double precision,
    curs                             double precision,
    detalii_op                       text,
    tip_doc                          varchar(7),
    nr_doc                           varchar(15),
    partener                         varchar(100),
    scv_id                           bigint not null,
    -- the invoice generated from the row
    data_doc_fact                    date,
    tip_doc_fact                     varchar(7),
    nr_doc_fact                      varchar(15),
    constraint import_wizz_pk primary key (scv_id)
);
