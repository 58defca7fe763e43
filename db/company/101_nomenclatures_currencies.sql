-- Company database: currencies and exchange rates.

set client_min_messages = warning;

-- "Lei" is the national currency; a document in Lei has the rate 1.
create table moneda (
    moneda                           varchar(3) not null,
    den_moneda                       varchar(30),
    -- upper limit of the settlement adjustment of collections and payments
    lim_sup_reg_inc_pl               double precision,
    discontinued                     boolean not null default false,
    constraint moneda_pk primary key (moneda)
);

-- One rate row per currency and date; curs_bnr is the rate documents use.
create table curs (
    data_curs                        date not null,
    moneda                           varchar(3) not null,
    curs_bnr                         double precision,
    curs_contabil                    double precision,
    curs_vinzare                     double precision,
    curs_vama                        double precision,
    constraint curs_pk primary key (data_curs, moneda),
    constraint curs_moneda_fk foreign key (moneda) references moneda (moneda) on update cascade
);
create index curs_moneda_ix on curs (moneda, data_curs desc);

-- Where o_curs_bnr() reads the national bank's rates: a file on the database
-- server (absolute, or relative to the server's data folder) or an http(s)
-- address the server downloads with curl.
alter table config_yrk add column sursa_curs_bnr text;
