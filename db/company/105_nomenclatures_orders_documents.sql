-- Company database: internal orders and their groups, document groups,
-- standard remarks, blank bills of contracts, cost objects with their
-- classes, and the fixed assets as far as the cost objects read them.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Internal orders: the company's own cost objects (jobs, projects, trips),
-- in a tree through the parent order. An order with no end date, or one
-- ending on or after the accounting close date, is open.
-- ---------------------------------------------------------------------------
create table gr_com_int (
    gr_com_int                       varchar(20) not null,
    discontinued                     boolean not null default false,
    constraint gr_com_int_pk primary key (gr_com_int)
);

create table com_int (
    com_int                          varchar(25) not null,
    den_comanda                      varchar(250),
    data_incep                       date,
    data_sf                          date,
    com_int_sup                      varchar(25),
    gr_com_int                       varchar(20),
    tip_com_int                      varchar(20),
    data_confirmare_decont           timestamp,
    partener                         varchar(100),
    da_nu_voucher                    boolean not null default false,
    conts_gest                       varchar(7),
    conta_gest                       varchar(25),
    tara_destinatie                  text,
    oras_destinatie                  text,
    to_do_list_mod_transport         varchar(30),
    aeroport_destinatie              varchar(10),
    aeroport_plecare                 varchar(10),
    ora_plecare                      varchar(5),
    ora_sosire                       varchar(5),
    zi_din_saptamana                 varchar(10),
    loc                              varchar(25),
    tip_centru_cost                  varchar(10),
    da_nu_regie                      boolean not null default false,
    moneda                           varchar(3),
    eu_punct_lucru                   varchar(50),
    tara_plecare                     text,
    oras_plecare                     text,
    nume_hotel                       text,
    val_comanda                      double precision,
    coef_pret                        double precision,
    proc_regie_controlat             numeric(10,5),
    fire_order                       integer,
    nr_ore_manopera                  double precision,
    stare_aproviz                    varchar(15),
    obs_aproviz                      varchar(1000),
    data_export                      timestamp,
    data_import                      timestamp,
    cant_lans                        double precision,
    da_nu_in_postcalcul              boolean not null default false,
    id_auto                          varchar(25),
    km_bord                          integer,
    da_nu_returnare_piese_inlocuite  boolean not null default false,
    data_sf_estimata                 date,
    data_sf_initiala                 date,
    data_emitere                     date,
    emitent_com_int                  varchar(100),
    discontinued                     boolean not null default false,
    constraint com_int_pk primary key (com_int),
    constraint com_int_sup_fk foreign key (com_int_sup)
        references com_int (com_int) on update cascade
);
create index com_int_sup_ix on com_int (com_int_sup);

-- ---------------------------------------------------------------------------
-- Document groups and the standard remarks a document may carry.
-- ---------------------------------------------------------------------------
create table gr_doc (
    gr_doc                           varchar(20) not null,
    discontinued                     boolean not null default false,
    constraint gr_doc_pk primary key (gr_doc)
);

create table obs (
    cod_obs                          varchar(7) not null,
    obs                              varchar(1000),
    tip_doc                          varchar(7),
    discontinued                     boolean not null default false,
    constraint obs_pk primary key (cod_obs)
);

-- ---------------------------------------------------------------------------
-- Blank bills (cheques, promissory notes) left with a supplier as guarantee
-- under a contract, and the payment document that finally used one.
-- ---------------------------------------------------------------------------
create table doc_in_alb (
    data_doc_contract                date not null,
    tip_doc_contract                 varchar(7) not null,
    nr_doc_contract                  varchar(15) not null,
    data_doc_alb                     date not null,
    tip_doc_alb                      varchar(7) not null,
    nr_doc_alb                       varchar(15) not null,
    val_doc_alb                      numeric(18,2),
    obs                              varchar(200),
    data_sf_valabilitate_doc_alb     date,
    data_restituire_doc_alb          date,
    data_doc_utilizat                date,
    tip_doc_utilizat                 varchar(7),
    nr_doc_utilizat                  varchar(15),
    constraint doc_in_alb_pk primary key (data_doc_contract, tip_doc_contract, nr_doc_contract,
                                          data_doc_alb, tip_doc_alb, nr_doc_alb)
);

-- ---------------------------------------------------------------------------
-- Cost objects (vehicles, machines, rooms) with their class, group and
-- subgroup.
-- ---------------------------------------------------------------------------
create table tip_obiect_urm_chelt (
    tip_obiect_urm_chelt             varchar(20) not null,
    den_tip_obiect_urm_chekt         text,
    tarif                            double precision,
    moneda                           varchar(3),
    emitent_ultima_modif             text,
    data_ultima_modif                timestamp,
    discontinued                     boolean not null default false,
    constraint tip_obiect_urm_chelt_pk primary key (tip_obiect_urm_chelt)
);

create table tip_obiect_urm_chelt_grupa (
    tip_obiect_urm_chelt_grupa       varchar(20) not null,
    discontinued                     boolean not null default false,
    constraint tip_obiect_urm_chelt_grupa_pk primary key (tip_obiect_urm_chelt_grupa)
);

create table tip_obiect_urm_chelt_subgrupa (
    tip_obiect_urm_chelt_subgrupa    varchar(20) not null,
    discontinued                     boolean not null default false,
    constraint tip_obiect_urm_chelt_subgrupa_pk primary key (tip_obiect_urm_chelt_subgrupa)
);

create table obiect_urm_chelt (
    nr_obiect                        varchar(20) not null,
    tip_obiect_urm_chelt             varchar(20),
    tarif                            double precision,
    tip_obiect_urm_chelt_grupa       varchar(20),
    tip_obiect_urm_chelt_subgrupa    varchar(20),
    magazie                          varchar(5),
    loc                              varchar(25),
    com_int                          varchar(25),
    gr_chelt_ven_postc               varchar(25),
    nr_inv                           numeric(19,0),
    den_obiect                       text,
    partener                         varchar(100),
    emitent                          varchar(100),
    coordonata_left                  integer,
    coordonata_top                   integer,
    discontinued                     boolean not null default false,
    constraint obiect_urm_chelt_pk primary key (nr_obiect)
);

-- ---------------------------------------------------------------------------
-- Fixed assets, written by the fixed-asset functions of the suite; an asset
-- with an exit document (data_doc_ies) is out of use.
-- ---------------------------------------------------------------------------
create table mifix (
    nr_inv                           numeric(19,0) not null,
    den_mif                          varchar(140),
    gr_mif                           varchar(2),
    stare_mif                        varchar(15),
    cod_locm                         varchar(10),
    respons_mif                      varchar(100),
    loc_chelt_postcalc               varchar(25),
    gr_chelt_ven_postc               varchar(25),
    com_int                          varchar(25),
    producator                       varchar(100),
    data_doc_intr                    date,
    val_inv                          numeric(15,2),
    data_doc_ies                     date,
    tip_doc_ies                      varchar(7),
    nr_doc_ies                       varchar(15),
    constraint mifix_pk primary key (nr_inv)
);
