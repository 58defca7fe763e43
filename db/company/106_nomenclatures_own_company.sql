-- Company database: the settings lists of the own company (accounting
-- types, stock methods, payroll formulas, health insurance houses, the
-- employer-registry code lists, SIRUTA locality codes), its turnover
-- thresholds and VAT pro-rata, the functions printed on forms, and the
-- economic-activity codes (CAEN) with the company's own activities.

set client_min_messages = warning;

create table tip_contabilitate (
    tip_contabilitate                text not null,
    tip_contabilitate_den            varchar(200),
    data_incep_utiliz                date,
    cifra_cont_chelt                 varchar(1),
    cifra_cont_venit                 varchar(1),
    discontinued                     boolean not null default false,
    constraint tip_contabilitate_pk primary key (tip_contabilitate)
);

-- How stock is discharged: FIFO, LIFO, weighted average (CMP).
create table metoda_stoc (
    metoda_stoc                      varchar(4) not null,
    discontinued                     boolean not null default false,
    constraint metoda_stoc_pk primary key (metoda_stoc)
);

create table formula_calcul_co (
    formula_calcul_co                varchar(30) not null,
    obs                              varchar(100),
    constraint formula_calcul_co_pk primary key (formula_calcul_co)
);

create table formula_calcul_avans_q (
    formula_calcul_avans_q           varchar(30) not null,
    obs                              varchar(100),
    constraint formula_calcul_avans_q_pk primary key (formula_calcul_avans_q)
);

create table casa_asig_sanatate (
    casa_asig_sanatate               varchar(2) not null,
    den_casa_asig_sanatate           varchar(100) not null,
    constraint casa_asig_sanatate_pk primary key (casa_asig_sanatate)
);

-- ---------------------------------------------------------------------------
-- Code lists of the employer registry (REGES), kept as the registry gives them.
-- ---------------------------------------------------------------------------
create table reges_forma_organizare (
    reges_cod_forma_organizare       varchar(70) not null,
    reges_forma_organizare           text,
    reges_cod_forma_juridica         varchar(48),
    cod_forma_organizare             numeric(2),
    constraint reges_forma_organizare_pk primary key (reges_cod_forma_organizare)
);

create table reges_forma_proprietate (
    reges_cod_forma_proprietate      varchar(8) not null,
    reges_forma_proprietate          text,
    cod_forma_proprietate            numeric(1),
    constraint reges_forma_proprietate_pk primary key (reges_cod_forma_proprietate)
);

create table reges_tip_societate (
    reges_cod_tip_societate          varchar(30) not null,
    reges_tip_societate              text,
    cod_tip_societate                numeric(1),
    constraint reges_tip_societate_pk primary key (reges_cod_tip_societate)
);

create table reges_tip_angajator (
    reges_cod_tip_angajator          text not null,
    reges_tip_angajator              text,
    constraint reges_tip_angajator_pk primary key (reges_cod_tip_angajator)
);

create table reges_tip_act_identitate_pf (
    reges_cod_act_id_pf              varchar(25) not null,
    reges_act_id_pf                  text,
    constraint reges_tip_act_identitate_pf_pk primary key (reges_cod_act_id_pf)
);

-- Locality codes of the national statistics register.
create table siruta (
    cod_siruta                       numeric(6) not null,
    denumire_localitate              varchar(39) not null,
    mediu                            varchar(6),
    cod_judet                        varchar(2),
    den_loc_sup                      varchar(39),
    constraint siruta_pk primary key (cod_siruta)
);

-- ---------------------------------------------------------------------------
-- The own company's turnover thresholds (VAT on collection from a date) and
-- its VAT deduction pro-rata. Every change leaves an audit row written by
-- the change's own statement (see o_trg_eu_cifra_afaceri_actiune).
-- ---------------------------------------------------------------------------
create table eu_cifra_afaceri (
    data_schimbare_plafon            date not null,
    da_nu_tva_la_incasare            boolean not null default false,
    cifra_afaceri                    bigint,
    constraint eu_cifra_afaceri_pk primary key (data_schimbare_plafon)
);

create table eu_prorata (
    data_prorata                     date not null,
    prorata                          double precision,
    constraint eu_prorata_pk primary key (data_prorata)
);

-- Functions printed on forms and the person holding each.
create table functie_tipizat (
    functie                          text not null,
    nume_prenume                     text,
    constraint functie_tipizat_pk primary key (functie)
);

-- Economic-activity codes and the company's own activities.
create table caen (
    cod_caen                         varchar(6) not null,
    descriere                        varchar(127) not null,
    tarif                            numeric(7,5) not null,
    constraint caen_pk primary key (cod_caen)
);

create table eu_caen (
    cod_cci                          text not null,
    cod_caen                         varchar(6) not null,
    constraint eu_caen_pk primary key (cod_cci, cod_caen),
    constraint eu_caen_caen_fk foreign key (cod_caen)
        references caen (cod_caen) on update cascade
);
