-- ---------------------------------------------------------------------------
-- Company database: what the accounting lists read beside the postings.
--   conts          the chart of synthetic accounts: its kind (Activ, Pasiv,
--                  Bifunctional), the side its balance is presented on in the
--                  trial balance (prez_sold_bal: D, C or B for the side of
--                  the balance's sign) and its class ('Financiar', 'Special'
--                  for the off-balance-sheet accounts, ...);
--   conta_sold     the balances of the analytic accounts at a date, as the
--                  closing of a year or a month left them: the trial balance
--                  opens the year with the row dated the day before its first
--                  day and shows the row dated the day before the month as
--                  the previous balance;
--   raport_semnatura  also carries, per list class, up to three signature
--                  columns and the names printed under them.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

create table conts (
    conts                            varchar(7) not null,
    den_conts                        varchar(100) not null,
    tip_conts                        varchar(12) not null default 'Bifunctional',
    prez_sold_bal                    varchar(2) not null default 'B',
    clasa_conts                      varchar(10) not null default 'Financiar',
    da_nu_disponibilitati            boolean not null default false,
    discontinued                     boolean not null default false,
    constraint conts_pk primary key (conts),
    constraint conts_tip_ck check (tip_conts in ('Activ', 'Pasiv', 'Bifunctional')),
    constraint conts_prez_sold_bal_ck check (prez_sold_bal in ('D', 'C', 'B'))
);

create table conta_sold (
    data_sold                        date not null,
    conts                            varchar(7) not null,
    conta                            varchar(25) not null,
    sold_db                          double precision not null default 0,
    sold_cr                          double precision not null default 0,
    sold_db_lei                      double precision not null default 0,
    sold_cr_lei                      double precision not null default 0,
    sold_db_recalc                   double precision not null default 0,
    sold_cr_recalc                   double precision not null default 0,
    sold_db_lei_recalc               double precision not null default 0,
    sold_cr_lei_recalc               double precision not null default 0,
    constraint conta_sold_pk primary key (data_sold, conts, conta)
);
create index conta_sold_cont_ix on conta_sold (conts, conta, data_sold);

alter table raport_semnatura
    add column if not exists nume_coloana1 varchar(100),
    add column if not exists nume_prenume1 varchar(100),
    add column if not exists nume_coloana2 varchar(100),
    add column if not exists nume_prenume2 varchar(100),
    add column if not exists nume_coloana3 varchar(100),
    add column if not exists nume_prenume3 varchar(100);

-- The fiscal code of the one company whose trial balance first checks the
-- month's postings and unlisted invoices (empty: no company does).
alter table config_yrk add column if not exists cod_cci_verif_contare_balanta varchar(20);

-- The movements of the special (off-balance-sheet) accounts, kept apart from
-- the postings: each line a debit or a credit of an analytic account of the
-- class 'Special', in the account's currency at the line's rate.
create table conta_spec (
    id_conta_spec                    serial not null,
    conts                            varchar(7) not null,
    conta                            varchar(25) not null,
    data_doc                         date not null,
    tip_doc                          varchar(10) not null,
    nr_doc                           varchar(20) not null,
    partener                         varchar(100),
    explicatie                       varchar(200),
    curs                             double precision not null default 1,
    val_db                           double precision,
    val_cr                           double precision,
    constraint conta_spec_pk primary key (id_conta_spec)
);
create index conta_spec_cont_ix on conta_spec (conts, conta, data_doc);
